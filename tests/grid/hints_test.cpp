// The data grid's hints and tool tips (what a cell shows, where, and when),
// its selection cursors and the wheel over an open editor list, in shown
// grids driven through the window system.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhHints.h"
#include "grid/RowDetailPanel.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The fixture asks for hints in two ways. Hint() calls GetCellHintInfo for a point directly, with
// no mouse, timer or window, which suits exact checks of text and position. Tests about the tip
// window or the cursor move the mouse through UiTest and wait for the result. The points come from
// CellRect, so the grid has to be shown and laid out by Start() before they are taken.
class GridHintsTest : public ShownGridFixture<TDBGridEh> {
 protected:
  // Each test calls this itself instead of relying on SetUp, so that it can first set what the
  // layout depends on, such as the footer row count or dgMultiSelect. It returns void because the
  // ASSERT macros need that.
  void Start() {
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  // CellRect counts grid columns, and the indicator takes column 0 here, so a column's Index can't
  // be passed to it as it stands.
  int GridCol(const char* Name) { return G->ColumnIndexToGridCol(Col(Name)->Index()); }
  // Sizes the column so that its cell is Width pixels wide.
  void SetCellWidth(const char* Name, int Width) {
    TColumnEh* c = Col(Name);
    // The cell may come out wider or narrower than the width set on the column, so the first call
    // only measures the difference and the second takes it off. If asking for 30 gave a cell of
    // 31, the second call would set 30 + (30 - 31) = 29. The final assertion proves that the
    // correction worked.
    c->SetWidth(Width);
    const int got = G->CellRect(GridCol(Name), 1).Width();
    c->SetWidth(Width + (Width - got));
    ASSERT_EQ(G->CellRect(GridCol(Name), 1).Width(), Width);
  }
  int TextWidth(TFont* Font, const String& S) {
    // The width depends on the font, so the canvas gets the column's font before it measures. The
    // canvas keeps that font afterwards.
    G->Canvas()->Font()->Assign(Font);
    return G->Canvas()->TextWidth(S);
  }
  // Gives a point at half the cell's height and Dx pixels from its left edge. Callers raise Dx to
  // get past something drawn before the text.
  TPoint Inside(int ACol, int ARow, int Dx = 4) {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint(r.Left + Dx, (r.Top + r.Bottom) / 2);
  }
  bool Hint(TPoint P, TDBGridEhDataHintParams& Info) { return G->GetCellHintInfo(P, Info); }
};

TEST_F(GridHintsTest, ADataCellHintsOnlyTheTextThatDoesNotFit) {
  Start();
  Col("name")->SetToolTips(true);
  const String text = DS->FieldByName("name")->DisplayText();  // the first record's
  const int w = TextWidth(Col("name")->Font(), text);
  const int col = GridCol("name");
  // The two widths stand on either side of the limit: the text needs 4 pixels besides its own
  // width. For a text of 50 pixels, a cell of 54 shows it whole and a cell of 53 cuts it.
  struct Case {
    const char* What;
    int CellWidth;
    bool Hinted;
  } cases[] = {{"fits with its margins", w + 4, false}, {"one pixel too wide", w + 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SetCellWidth("name", c.CellWidth);
    EXPECT_EQ(G->HintShowPause(Inside(col, 1)), 0) << "tool tips come at once";
    TDBGridEhDataHintParams info;
    ASSERT_EQ(Hint(Inside(col, 1), info), c.Hinted);
    if (!c.Hinted) continue;
    const TRect r = G->CellRect(col, 1);
    EXPECT_EQ(info.HintStr, text);
    EXPECT_EQ(info.HintPos, TPoint(r.Left, r.Top - 1)) << "over the cell's text, Off 1 above";
    EXPECT_EQ(info.CursorRect, r);
  }
  // A flat grid lifts it by 2.
  G->SetFlat(true);
  // The cell is sized again after SetFlat, so that it is surely one pixel too narrow in the flat
  // grid as well and only the lift of the tip differs.
  SetCellWidth("name", w + 3);
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(Hint(Inside(col, 1), info));
  EXPECT_EQ(info.HintPos.Y, G->CellRect(col, 1).Top - 2);
  // Without ToolTips: the application's pause and no hint.
  Col("name")->SetToolTips(false);
  // The text is still cut at this point, so the missing hint is due to the ToolTips switch alone.
  EXPECT_EQ(G->HintShowPause(Inside(col, 1)), Application->HintPause());
  EXPECT_FALSE(Hint(Inside(col, 1), info));
}

// A cut text's tip stands over the text, right of what the cell shows
// before it: the image beside the text, the row detail panel's sign.
TEST_F(GridHintsTest, TheTipStandsOverTheTextRightOfTheImageAndTheDetailSign) {
  Start();
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::red);
  images->AddImage(img);
  G->RowDetailPanel()->SetActive(true);
  const struct {
    const char* Column;
    bool Image;
    int Before, CellWidth;
  } cases[] = {{"id", false, 18, 22}, {"name", true, 16 + 5, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    TColumnEh* column = Col(c.Column);
    column->SetToolTips(true);
    // Only left-justified text starts right after the image or the sign, which is what the
    // expected X relies on.
    column->SetAlignment(taLeftJustify);
    if (c.Image) {
      column->SetImageList(images);
      column->SetShowImageAndText(true);
    }
    SetCellWidth(c.Column, c.CellWidth);
    const int col = GridCol(c.Column);
    TDBGridEhDataHintParams info;
    // The point lies 3 pixels from the cell's right edge, at 19 and 27, and so past the 18 and 21
    // pixels taken by the sign and the image.
    ASSERT_TRUE(Hint(Inside(col, 1, c.CellWidth - 3), info));
    const TRect r = G->CellRect(col, 1);
    EXPECT_EQ(info.HintPos.X, r.Left + c.Before);
  }
}

// The state serves as an index into the pick list: the checked first record takes entry 1, the
// unchecked second one entry 0. With a single entry left, state 1 finds nothing and no hint is
// given.
TEST_F(GridHintsTest, ACheckBoxColumnHintsThePickListEntryOfItsState) {
  Start();
  TColumnEh* c = Col("active");
  ASSERT_EQ(c->GetBarType(), ctCheckboxes);
  c->SetToolTips(true);
  const int col = GridCol("active");
  // The first record is active: state 1.
  c->PickList()->Add(QStringLiteral("Нет"));
  c->PickList()->Add(QStringLiteral("Да"));
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(Hint(Inside(col, 1), info)) << "always offered: the cell shows a box";
  EXPECT_EQ(info.HintStr, QStringLiteral("Да"));
  ASSERT_TRUE(Hint(Inside(col, 2), info));
  EXPECT_EQ(info.HintStr, QStringLiteral("Нет"));
  c->PickList()->Clear();
  c->PickList()->Add(QStringLiteral("Нет"));
  EXPECT_FALSE(Hint(Inside(col, 1), info)) << "no entry for the state: no text, no hint";
}

TEST_F(GridHintsTest, EditButtonsCtrlAndTheRightJustifiedCut) {
  Start();
  TColumnEh* c = Col("amount");
  c->SetToolTips(true);
  c->SetAlwaysShowEditButton(true);
  c->EditButton()->SetVisible(true);
  c->SetAlignment(taRightJustify);
  const int col = GridCol("amount");
  c->SetWidth(120);
  const int buttons = c->EditButtonsWidth();
  ASSERT_GT(buttons, 2);
  // The grid ends in the middle of the column: the right-justified text,
  // drawn left of the buttons, is cut.
  const TRect whole = G->CellRect(col, 1);
  // The grid's edge now falls 64 pixels right of the column's start, while the column stays 120
  // wide. CellRect returns only the visible part, which the check against 70 confirms. It is read
  // again after each change of width, because the old rectangle no longer holds.
  G->SetWidth(whole.Left + 60 + 4);
  UiTest::ProcessEvents();
  TRect r = G->CellRect(col, 1);
  ASSERT_LT(r.Width(), 70);
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(Hint(TPoint(r.Left + 5, r.Top + 5), info)) << "a fitting right-justified text cut by the edge";
  EXPECT_EQ(info.HintStr, DS->FieldByName("amount")->DisplayText());
  G->SetWidth(660);
  UiTest::ProcessEvents();
  r = G->CellRect(col, 1);
  EXPECT_FALSE(Hint(TPoint(r.Left + 5, r.Top + 5), info)) << "shown whole: it fits";
  // Too narrow for the text: a tip left of the buttons, none over them.
  c->SetWidth(buttons + 10);
  UiTest::ProcessEvents();
  r = G->CellRect(col, 1);
  ASSERT_TRUE(Hint(TPoint(r.Left + 2, r.Top + 5), info));
  EXPECT_EQ(info.CursorRect.Right, r.Left + c->Width() - buttons) << "the tip's area stops at the buttons";
  EXPECT_FALSE(Hint(TPoint(r.Right - 2, r.Top + 5), info)) << "none over the buttons";
  // Holding Ctrl: no tool tip.
  UiTest::KeyDown(G, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_FALSE(Hint(TPoint(r.Left + 2, r.Top + 5), info));
  // The same point gives a hint again after the release, so it was the held key that suppressed it
  // and not the place.
  UiTest::KeyUp(G, Qt::Key_Control);
  EXPECT_TRUE(Hint(TPoint(r.Left + 2, r.Top + 5), info));
}

// Row 0 is the title. At 60 pixels the caption is cut, so the tool tip offers it whole, one pixel
// left of and above the cell; a data cell's tip keeps the cell's left edge.
TEST_F(GridHintsTest, TitlesShowTheirCutCaptionOrTheShortPartOfTheirHint) {
  Start();
  TColumnEh* name = Col("name");
  name->Title()->SetCaption(QStringLiteral("Наименование клиента"));
  name->Title()->SetToolTips(true);
  name->SetWidth(60);
  const int col = GridCol("name");
  const TRect r = G->CellRect(col, 0);
  EXPECT_EQ(G->HintShowPause(Inside(col, 0)), 0);
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(Hint(Inside(col, 0), info));
  EXPECT_EQ(info.HintStr, QStringLiteral("Наименование клиента"));
  EXPECT_EQ(info.HintPos, TPoint(r.Left - 1, r.Top - 1));
  // The sort marker's place shows nothing.
  name->Title()->SetSortMarker(smUpEh);
  EXPECT_FALSE(Hint(TPoint(r.Right - 4, r.Top + 5), info));
  EXPECT_TRUE(Hint(Inside(col, 0), info));
  // A title hint: its short part, with the grid's ShowHint.
  name->Title()->SetHint(QStringLiteral("Клиент|Наименование клиента по договору"));
  EXPECT_EQ(G->HintShowPause(Inside(col, 0)), Application->HintPause()) << "a hint waits the usual pause";
  EXPECT_FALSE(Hint(Inside(col, 0), info));
  G->SetShowHint(true);
  ASSERT_TRUE(Hint(Inside(col, 0), info));
  EXPECT_EQ(info.HintStr, QStringLiteral("Клиент"));
}

TEST_F(GridHintsTest, ARightAlignedFooterCutByTheGridsEdgeGetsATip) {
  G->SetFooterRowCount(1);
  Start();
  TColumnEh* c = Col("amount");
  c->Footer()->SetValueType(fvtStaticText);
  c->Footer()->SetValue(QStringLiteral("12 345,00"));
  c->Footer()->SetAlignment(taRightJustify);
  c->Footer()->SetToolTips(true);
  c->SetWidth(150);
  // The grid ends in the middle of the amount column.
  const TRect full = G->CellRect(GridCol("amount"), 1);
  // The text stands at the right end of a 150 pixel column of which about 60 remain visible, so it
  // is cut by the grid's edge although the column has room for it.
  G->SetWidth(full.Left + 60 + 4);
  UiTest::ProcessEvents();
  const int footerRow = G->FullRowCount() - 1;
  const TRect r = G->CellRect(GridCol("amount"), footerRow);
  ASSERT_LT(r.Width(), 150);
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(Hint(TPoint(r.Left + 10, r.Top + 5), info));
  EXPECT_EQ(info.HintStr, QStringLiteral("12 345,00"));
  // Whole in the grid: it fits, no tip.
  G->SetWidth(full.Right + 40);
  UiTest::ProcessEvents();
  const TRect whole = G->CellRect(GridCol("amount"), G->FullRowCount() - 1);
  EXPECT_FALSE(Hint(TPoint(whole.Left + 10, whole.Top + 5), info));
}

TEST_F(GridHintsTest, RestingOnACutCellShowsItWholeOverTheCell) {
  Start();
  Col("name")->SetToolTips(true);
  const String text = DS->FieldByName("name")->DisplayText();
  // Ten pixels less than the bare text means that it can't fit, whatever the margins are.
  SetCellWidth("name", TextWidth(Col("name")->Font(), text) - 10);
  const int col = GridCol("name");
  const TRect r = G->CellRect(col, 1);
  UiTest::MouseMove(G, r.Left + 6, r.Top + 4);
  // The window pointer may be null until a tip has been shown, so the wait tests it before asking
  // for Visible. Later waits can use tip directly.
  ASSERT_TRUE(UiTest::WaitFor([this] { return G->ToolTipsWindow() && G->ToolTipsWindow()->Visible(); }));
  TGridToolTipsWindowEh* tip = G->ToolTipsWindow();
  EXPECT_EQ(tip->Caption(), text);
  const TPoint at = G->ClientToScreen(TPoint(r.Left, r.Top - 1));
  EXPECT_EQ(tip->Widget()->geometry().topLeft(), QPoint(at.X, at.Y)) << "laid exactly over the cell";
  EXPECT_GT(tip->Width(), r.Width()) << "the whole text";
  EXPECT_EQ(tip->Font()->Name(), Col("name")->Font()->Name()) << "in the column's font";
  // Ink of the text inside the window.
  const QImage shot = tip->Widget()->grab().toImage();
  EXPECT_FALSE(UiTest::InkBounds(shot, TRect(0, 0, shot.width(), shot.height()), tip->Color()).IsEmpty());
  // Moving within the cell keeps it; onto the next record's cell it goes.
  UiTest::MouseMove(G, r.Left + 12, r.Top + 6);
  EXPECT_TRUE(tip->Visible());
  // The pointer goes to the "amount" cell of row 3, so both the column and the row change.
  const TRect next = G->CellRect(GridCol("amount"), 3);
  UiTest::MouseMove(G, next.Left + 4, next.Top + 4);
  ASSERT_TRUE(UiTest::WaitFor([tip] { return !tip->Visible(); }));
  // A key ends a shown tip.
  UiTest::MouseMove(G, r.Left + 6, r.Top + 4);
  ASSERT_TRUE(UiTest::WaitFor([tip] { return tip->Visible(); }));
  // The tip had to be brought back first, as the previous move hid it. Its end is checked without
  // a wait, so the key has to hide it at once.
  UiTest::Key(G, Qt::Key_Shift);
  EXPECT_FALSE(tip->Visible());
}

// Each question, first the pause and then the hint, goes to the grid's handler and, while
// Processed stays false, on to the column's. If neither decides, the column's ToolTips setting
// does.
TEST_F(GridHintsTest, AColumnsHintEventsAnswerWhatTheGridsLeaveOpen) {
  Start();
  TColumnEh* c = Col("name");  // no ToolTips: only the events give it a hint
  const int col = GridCol("name");
  const TRect r = G->CellRect(col, 1);
  // The pointer may still stand on that cell where an earlier test left it:
  // it comes from another cell, so that the move below starts a hint.
  const TRect from = G->CellRect(GridCol("amount"), 3);
  UiTest::MouseMove(G, from.Left + 6, from.Top + 4);
  std::vector<std::string> calls;
  c->OnHintShowPause = [&](TCustomDBGridEh*, TPoint, TGridCoord Cell, TPoint InCell, TColumnEh* Column, int& Pause,
                           bool& Processed) {
    calls.push_back("column pause");
    EXPECT_EQ(Column, c);
    EXPECT_EQ(Cell.X, col);
    // These are the offsets of the mouse move below, counted from the cell's top left corner.
    EXPECT_EQ(InCell, TPoint(6, 4));
    Pause = 0;
    Processed = true;
  };
  c->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, TDBGridEhDataHintParams* Params,
                          bool& Processed) {
    calls.push_back("column hint");
    Params->HintStr = QStringLiteral("Подсказка столбца");
    // CursorRect is already filled in when the handler is called, so the handler can place the tip
    // from it, here under the cell's bottom left corner.
    Params->HintPos = TPoint(Params->CursorRect.Left, Params->CursorRect.Bottom);
    Processed = true;
  };
  // The grid's handlers look and leave the decision open.
  G->OnHintShowPause = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh* Column, int&, bool&) {
    // The handler is called for whichever column the pointer is over, so calls for other columns
    // are kept out of the list.
    if (Column == c) calls.push_back("grid pause");
  };
  G->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh* Column, TDBGridEhDataHintParams*,
                          bool&) {
    if (Column == c) calls.push_back("grid hint");
  };
  UiTest::MouseMove(G, r.Left + 6, r.Top + 4);
  ASSERT_TRUE(UiTest::WaitFor([this] { return G->ToolTipsWindow() && G->ToolTipsWindow()->Visible(); }));
  TGridToolTipsWindowEh* tip = G->ToolTipsWindow();
  EXPECT_EQ(tip->Caption(), QStringLiteral("Подсказка столбца"));
  const TPoint at = G->ClientToScreen(TPoint(r.Left, r.Bottom));
  EXPECT_EQ(tip->Widget()->geometry().topLeft(), QPoint(at.X, at.Y)) << "where the column's handler put it";
  ASSERT_GE(calls.size(), 4u);
  // Only the first four calls are compared, since the grid may ask again while the pointer rests
  // on the cell.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
            (std::vector<std::string>{"grid pause", "column pause", "grid hint", "column hint"}));
  const TRect away = G->CellRect(GridCol("amount"), 3);
  UiTest::MouseMove(G, away.Left + 4, away.Top + 4);
  ASSERT_TRUE(UiTest::WaitFor([tip] { return !tip->Visible(); }));

  // A grid handler that decides leaves the column's unasked.
  G->OnHintShowPause = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, int& Pause, bool& Processed) {
    calls.push_back("grid pause");
    Pause = 7;
    Processed = true;
  };
  G->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, TDBGridEhDataHintParams* Params,
                          bool& Processed) {
    calls.push_back("grid hint");
    Params->HintStr = QStringLiteral("Подсказка сетки");
    Processed = true;
  };
  calls.clear();
  EXPECT_EQ(G->HintShowPause(Inside(col, 1)), 7);
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(Hint(Inside(col, 1), info));
  EXPECT_EQ(info.HintStr, QStringLiteral("Подсказка сетки"));
  EXPECT_EQ(calls, (std::vector<std::string>{"grid pause", "grid hint"}));
  // A column handler that leaves it open too: the column's ToolTips decide.
  G->OnHintShowPause = nullptr;
  G->OnDataHintShow = nullptr;
  c->OnHintShowPause = [](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, int&, bool&) {};
  c->OnDataHintShow = [](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, TDBGridEhDataHintParams*, bool&) {};
  EXPECT_EQ(G->HintShowPause(Inside(col, 1)), Application->HintPause());
  EXPECT_FALSE(Hint(Inside(col, 1), info));
}

TEST_F(GridHintsTest, SelectionCursorsShowOverTheIndicatorAndTheTitlesBottomStrip) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  const int col = GridCol("name");
  const TRect title = G->CellRect(col, 0);
  struct Case {
    const char* What;
    TPoint P;
    bool Row, Column;
  } cases[] = {
      {"indicator of a data row", TPoint(4, G->CellRect(0, 2).Top + 3), true, false},
      {"indicator title", TPoint(4, 4), false, false},
      {"title's bottom pixel", TPoint(title.Left + 10, title.Bottom - 1), false, true},
      {"7 pixels up", TPoint(title.Left + 10, title.Bottom - 7), false, true},
      {"8 pixels up", TPoint(title.Left + 10, title.Bottom - 8), false, false},
      {"data cell", TPoint(title.Left + 10, G->CellRect(col, 2).Top + 3), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(G->RowSelectionCursorShown(c.P.X, c.P.Y), c.Row);
    EXPECT_EQ(G->ColSelectionCursorShown(c.P.X, c.P.Y), c.Column);
  }
  // The cursor the mouse gets over the indicator, with its hot spot.
  const TPoint ind = cases[0].P;
  UiTest::MouseMove(G, ind.X, ind.Y);
  // The two selection cursors are told apart by their hot spots, (19, 16) over the indicator and
  // (15, 19) over the title strip.
  ASSERT_TRUE(UiTest::WaitFor([this] { return G->Widget()->cursor().hotSpot() == QPoint(19, 16); }));
  UiTest::MouseMove(G, title.Left + 10, title.Bottom - 2);
  ASSERT_TRUE(UiTest::WaitFor([this] { return G->Widget()->cursor().hotSpot() == QPoint(15, 19); }));
  UiTest::MouseMove(G, title.Left + 10, G->CellRect(col, 2).Top + 3);
  ASSERT_TRUE(UiTest::WaitFor([this] { return G->Widget()->cursor().shape() == Qt::ArrowCursor; }));
  // Without rows to select there is no row cursor; without dgMultiSelect none.
  DS->EmptyTable();
  EXPECT_FALSE(G->RowSelectionCursorShown(ind.X, ind.Y));
  G->SetOptions(G->Options() - dgMultiSelect);
  EXPECT_FALSE(G->ColSelectionCursorShown(title.Left + 10, title.Bottom - 1));
}

// An open editor list that takes the wheel.
class TWheelList : public TWinControl {
 public:
  explicit TWheelList(TComponent* AOwner) : TWinControl(AOwner) {}
  int Wheels = 0;

 protected:
  // Returning true reports the wheel as handled; the counter shows how often the grid passed it
  // on.
  bool DoMouseWheel(TShiftState, int, TPoint) override {
    ++Wheels;
    return true;
  }
};

// Lets a test choose which control the grid takes for the editor's open list; null stands for no
// list. The grid doesn't own the control: the test gives it the form as its owner.
class ListGrid : public TDBGridEh {
 public:
  explicit ListGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  TWinControl* List = nullptr;
  TWinControl* InplaceEditorDropDownList() override { return List; }
};

class GridWheelTest : public ShownGridFixture<ListGrid> {};

// Both wheel events go to the grid at the same cell, so the list can count one only when the grid
// hands it over. List is set from the start, which makes the visible editor the only difference
// between the two steps.
TEST_F(GridWheelTest, TheWheelOverAnOpenEditorListScrollsTheList) {
  G->SetOptions(G->Options() + dgEditing);
  G->SetDataSource(Source);
  DS->Open();
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  ASSERT_TRUE(UiTest::FocusAndWait(G));
  auto* list = new TWheelList(Form.get());
  list->SetParent(Form.get());
  list->SetBounds(600, 380, 30, 20);
  G->List = list;
  const TRect r = G->CellRect(2, 3);
  // In Qt, 120 units are one notch and the minus sign turns the wheel down, so the current record
  // moves from 1 to 2.
  UiTest::Wheel(G, r.Left + 4, r.Top + 4, -120);
  UiTest::ProcessEvents();
  EXPECT_EQ(list->Wheels, 0) << "no editor shown: the records scroll";
  EXPECT_EQ(DS->RecNo(), 2);
  G->ShowEditor();
  ASSERT_TRUE(G->InplaceEditorVisible());
  UiTest::Wheel(G, r.Left + 4, r.Top + 4, -120);
  UiTest::ProcessEvents();
  EXPECT_EQ(list->Wheels, 1);
  EXPECT_EQ(DS->RecNo(), 2) << "the records stay";
}

}  // namespace
