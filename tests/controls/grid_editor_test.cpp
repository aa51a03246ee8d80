// The base grid's in-place editor driven through the window's keyboard: a
// typed character opens it holding that character, Enter and F2 open it, Esc
// cancels, the text goes back through the grid's set-text step, the keys the
// grid takes from it, an edit limit of -1, and the editor following its cell.
#include "tests/controls/grid_window_fixture.h"


using namespace UiTest;

namespace {

class GridEditorTest : public GridWindowTest {
 protected:
  void SetUp() override {
    GridWindowTest::SetUp();
    G->SetRowCount(41);
  }
  String EditorText() { return EditorLine() ? EditorLine()->text() : String(); }
  void StartAt(int Col, int Row) {
    G->SetCol(Col);
    G->SetRow(Row);
  }
};

}  // namespace

TEST_F(GridEditorTest, TypingOpensTheEditorWithTheCharacter) {
  ShowFocused();
  StartAt(2, 3);
  Type(QStringLiteral("q"));
  ASSERT_TRUE(EditorShows());
  EXPECT_EQ(EditorText(), "q");
  // The editor has the keys now; the grid stays the form's active control.
  EXPECT_EQ(QApplication::focusWidget(), EditorLine());
  EXPECT_EQ(Form->ActiveControl(), G);
  Type(QStringLiteral("uo"));
  EXPECT_EQ(EditorText(), "quo");
  // Each change went back to the cell.
  EXPECT_EQ(G->TextOf(2, 3), "quo");
  // The editor covers the cell less its right and bottom lines.
  const TRect cell = G->CellRect(2, 3);
  EXPECT_EQ(G->InplaceEditor()->BoundsRect(), TRect(cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1));
  // Enter in the editor closes it; the grid has the keys again.
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_FALSE(EditorShows());
  EXPECT_TRUE(G->Focused());
  EXPECT_FALSE(G->EditorMode());
  EXPECT_EQ(G->TextOf(2, 3), "quo");
}

TEST_F(GridEditorTest, EnterAndF2OpenTheEditorAndEscCancels) {
  ShowFocused();
  StartAt(2, 3);
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  ASSERT_TRUE(EditorShows());
  EXPECT_EQ(EditorText(), "2:3");
  EXPECT_EQ(EditorLine()->selectedText(), "2:3");  // all selected
  Type(QStringLiteral("new"));
  EXPECT_EQ(G->TextOf(2, 3), "new");
  // Esc: the cell gets its text back and the editor goes.
  Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  EXPECT_FALSE(EditorShows());
  EXPECT_EQ(G->TextOf(2, 3), "2:3");
  EXPECT_TRUE(G->Focused());
  // F2 opens it with the caret after the text.
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShows());
  EXPECT_FALSE(EditorLine()->hasSelectedText());
  EXPECT_EQ(EditorLine()->cursorPosition(), 3);
  // F2 inside the editor: the caret goes to the end of the text again.
  EditorLine()->selectAll();
  Key(Qt::Key_F2);
  EXPECT_TRUE(EditorShows());
  EXPECT_FALSE(EditorLine()->hasSelectedText());
  // Up goes to the grid: the current cell moves, the editor closes.
  Key(Qt::Key_Up);
  EXPECT_EQ(G->CurCell(), GridCoord(2, 2));
  EXPECT_FALSE(EditorShows());
}

TEST_F(GridEditorTest, AlwaysShownEditorPassesArrowsAtTheTextEnds) {
  G->SetOptions(G->Options() + goAlwaysShowEditorEh);
  ShowFocused();
  StartAt(2, 3);
  ASSERT_TRUE(EditorShows());
  QLineEdit* e = EditorLine();
  ASSERT_NE(e, nullptr);
  e->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == e; }));
  e->deselect();
  e->setCursorPosition(1);  // in the middle: Right moves the caret
  Key(Qt::Key_Right);
  EXPECT_EQ(G->CurCell(), GridCoord(2, 3));
  EXPECT_EQ(e->cursorPosition(), 2);
  e->setCursorPosition(3);  // at the end: Right moves to the next cell
  Key(Qt::Key_Right);
  EXPECT_EQ(G->CurCell(), GridCoord(3, 3));
  ASSERT_TRUE(EditorShows());  // still shown, now on the new cell
  EXPECT_EQ(EditorText(), "3:3");
  // Enter toggles between all selected and the caret at the end.
  e = EditorLine();
  e->selectAll();
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_FALSE(e->hasSelectedText());
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_EQ(e->selectedText(), "3:3");
  // Home at the start: the first column.
  e->deselect();
  e->setCursorPosition(0);
  Key(Qt::Key_Home);
  EXPECT_EQ(G->Col(), 1);
}

TEST_F(GridEditorTest, CellsWithAnEditLimitOfMinusOneCannotChange) {
  G->EditLimit = -1;
  ShowFocused();
  StartAt(2, 3);
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShows());
  const int calls = G->SetTextCalls;
  Type(QStringLiteral("xy"));
  Key(Qt::Key_Backspace, {}, QStringLiteral("\b"));
  Key(Qt::Key_Delete);
  EditorLine()->selectAll();
  Key(Qt::Key_Delete);
  EXPECT_EQ(EditorText(), "2:3");
  EXPECT_EQ(G->SetTextCalls, calls);
}

TEST_F(GridEditorTest, EditorFollowsItsCellWhenTheGridScrolls) {
  ShowFocused();
  StartAt(2, 8);
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShows());
  G->SetRolStartVisPosY(60);
  ProcessEvents();
  const TRect cell = G->CellRect(2, 8);
  EXPECT_EQ(G->InplaceEditor()->Top(), cell.Top);
  EXPECT_TRUE(EditorShows());
  // Scrolled out of view: the editor hides; back, it shows again.
  G->SetRolStartVisPosY(400);
  EXPECT_FALSE(EditorShows());
  G->SetRolStartVisPosY(0);
  EXPECT_TRUE(EditorShows());
}

TEST_F(GridEditorTest, PressOnTheGridHidesTheEditorAndWritesItsText) {
  ShowFocused();
  StartAt(2, 3);
  Type(QStringLiteral("abc"));
  ASSERT_TRUE(EditorShows());
  Click(175, 130);  // cell (3, 6)
  EXPECT_FALSE(EditorShows());
  EXPECT_EQ(G->CurCell(), GridCoord(3, 6));
  EXPECT_EQ(G->TextOf(2, 3), "abc");
  // A click on the current cell opens the editor there.
  Click(175, 130);
  EXPECT_TRUE(EditorShows());
  EXPECT_EQ(EditorText(), "3:6");
}

TEST_F(GridEditorTest, ClickOnTheEditorSoonAfterAClickOnTheGridIsADoubleClick) {
  ShowFocused();
  StartAt(2, 3);
  int doubles = 0;
  G->OnDblClick = [&](TObject*) { ++doubles; };
  const TRect r = G->CellRect(2, 3);
  // A press on the current cell at a known time shows the editor.
  const QPoint cell(r.Left + 10, r.Top + 5);
  const ulong t0 = UiTest::InputTime() + 10000;
  UiTest::ClickAtTime(G->Handle(), cell, t0);
  ASSERT_TRUE(EditorShows());
  UiTest::ClickAtTime(EditorLine(), QPoint(10, 5), t0 + GetDoubleClickTime() / 2);
  EXPECT_EQ(doubles, 1);
  // Later than the double-click time: a plain press.
  const ulong t1 = t0 + 100000;
  UiTest::ClickAtTime(G->Handle(), cell, t1);
  UiTest::ClickAtTime(EditorLine(), QPoint(10, 5), t1 + GetDoubleClickTime() + 50);
  EXPECT_EQ(doubles, 1);
}
