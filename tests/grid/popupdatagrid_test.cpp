// The drop-down data grid shown under an edit that keeps the focus: closing
// clicks, the choice following the pointer, the highlighted filter text, the
// size grip, and a window that never takes the focus or the activation.
#include "tests/grid/lookupgrid_fixture.h"

#include "controls/DropDownForm.h"
#include "controls/GridSizeGripPanel.h"
#include "grid/DBGridParams.h"
#include "grid/PopupDataGridEh.h"
#include "platform/ui/Colors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"

#include <QApplication>
#include <QImage>

#include <QWidget>
#include <cstdlib>

using namespace UiTest;

namespace {

class PopupDataGridTest : public LookupFixtureT<TPopupDataGridEh> {
 protected:
  void SetUp() override {
    LookupFixtureT::SetUp();
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 240, 22);
    Show();
    ASSERT_TRUE(FocusAndWait(Edit));
    G = new ProbeLookup<TPopupDataGridEh>(Form.get());
    G->SetListSource(Source);
    G->SetKeyField(QStringLiteral("id"));
    G->SetListField(QStringLiteral("name;phone"));
    G->SetShowTitles(true);
    DS->Open();
    G->OnMouseCloseUp = [this](TObject*, bool Accept) { CloseUps.push_back(Accept); };
    G->OnUserKeyValueChange = [this](TObject*) { ++UserChanges; };
    G->SetRowCount(6);
    G->SetKeyValue(2);
    G->SetSizeGripResized(false);
  }
  void DropDown() {
    const TPoint p = AlignDropDownWindow(Edit, G, taLeftJustify);
    ShowPopupWindow(G, Bounds(p.X, p.Y, 320, G->Height()));
    ASSERT_TRUE(WaitFor([&] { return G->HandleAllocated() && G->Handle()->isVisible(); }));
    ProcessEvents();
  }
  // The middle of data row N (0: the first record shown).
  TPoint RowPoint(int N) {
    const TRect r = G->CellRect(G->IndicatorOffset(), G->TopDataOffset() + N);
    return TPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
  }
  TEdit* Edit = nullptr;
  std::vector<bool> CloseUps;
  int UserChanges = 0;
};

TEST_F(PopupDataGridTest, ReleasesThatClose) {
  DropDown();
  struct Case {
    const char* What;
    TPoint Down, Up;
    std::vector<bool> Expected;
  } cases[] = {
      {"press and release on a record", RowPoint(2), RowPoint(2), {true}},
      {"release outside the window", RowPoint(1), TPoint(40, G->Height() + 40), {false}},
      {"press and release on a title", TPoint(30, 3), TPoint(30, 3), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    CloseUps.clear();
    MouseDown(G, c.Down.X, c.Down.Y);
    MouseUp(G, c.Up.X, c.Up.Y);
    ProcessEvents();
    EXPECT_EQ(CloseUps, c.Expected);
  }
  // The record pressed is the choice.
  G->SetKeyValue(1);
  CloseUps.clear();
  MouseDown(G, RowPoint(3).X, RowPoint(3).Y);
  MouseUp(G, RowPoint(3).X, RowPoint(3).Y);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 4));
  EXPECT_EQ(G->SelectedItem(), QStringLiteral("abacus"));
}

TEST_F(PopupDataGridTest, HoverMovesTheChoiceAndTellsTheOwner) {
  DropDown();
  MouseMove(G, RowPoint(4).X, RowPoint(4).Y);
  ProcessEvents();
  EXPECT_TRUE(VarEquals(G->KeyValue(), 5));
  EXPECT_EQ(G->SelectedItem(), QStringLiteral("Мария Кузнецова"));
  EXPECT_GE(UserChanges, 1);
  // The owner's own change is not reported back.
  const int before = UserChanges;
  G->SetKeyValue(1);
  EXPECT_EQ(UserChanges, before);
  // A key the owner forwards is the user's.
  Word key = VK_DOWN;
  G->KeyDown(key, TShiftState());
  EXPECT_TRUE(VarEquals(G->KeyValue(), 2));
  EXPECT_EQ(UserChanges, before + 1);
}

TEST_F(PopupDataGridTest, DrawsTheSpecialRowAndTheChoice) {
  G->SpecRow()->SetCellsText(QStringLiteral("(нет);"));
  G->SpecRow()->SetVisible(true);
  G->SetRowCount(6);
  G->SetKeyValue(3);
  DropDown();
  const TColor highlight = ColorToRGB(clHighlight);
  auto rowRect = [&](int GridRow) {
    const TRect c = G->CellRect(G->IndicatorOffset(), GridRow);
    return TRect(c.Left, c.Top, G->GridClientWidth() - 20, c.Bottom);
  };
  const int specRow = G->TopDataOffset() - 1;
  auto highlighted = [&](const QImage& Img, int GridRow) {
    const TRect r = rowRect(GridRow);
    return CountColor(Img, r, highlight) > r.Width() * r.Height() / 2;
  };
  QImage img = Grab(G);
  if (const char* dir = std::getenv("QUORVEL_TEST_SHOTS")) img.save(QString::fromLocal8Bit(dir) + "/popupdatagrid.png");
  // Record 3 is the third data row; the special row shows its text.
  EXPECT_TRUE(highlighted(img, G->TopDataOffset() + 2));
  EXPECT_FALSE(highlighted(img, G->TopDataOffset() + 1));
  EXPECT_FALSE(highlighted(img, specRow));
  const TRect spec = rowRect(specRow);
  EXPECT_GT(spec.Height(), 0);
  EXPECT_FALSE(InkBounds(img, spec, PixelAt(img, spec.Right - 2, spec.Top + 2)).IsEmpty());
  // A key the list does not hold: the special row is the choice.
  G->SetKeyValue(999);
  ProcessEvents();
  img = Grab(G);
  EXPECT_TRUE(highlighted(img, specRow));
  EXPECT_FALSE(highlighted(img, G->TopDataOffset() + 2));
  EXPECT_EQ(G->SelectedItem(), QStringLiteral("(нет)"));
}

TEST_F(PopupDataGridTest, WheelScrollsTheListWithoutChoosing) {
  DropDown();
  auto topId = [&] {
    const TActiveRecordScope first(*G->ListLink(), 0);
    return DS->FieldByName("id")->AsInteger();
  };
  ASSERT_EQ(topId(), 1);
  // Read-only, so that the pointer over the rows chooses nothing.
  const TPoint p = RowPoint(1);
  G->SetReadOnly(true);
  Wheel(G, p.X, p.Y, -120);
  ProcessEvents();
  EXPECT_GT(topId(), 1);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 2));
  const int scrolled = topId();
  Wheel(G, p.X, p.Y, 120);
  ProcessEvents();
  EXPECT_LT(topId(), scrolled);
  EXPECT_TRUE(VarEquals(G->KeyValue(), 2));
}

TEST_F(PopupDataGridTest, HighlightOfTheFilterText) {
  G->ResetHighlightSubstr(QStringLiteral("мар"));
  TGridHighlightTextParamsEh* p = G->HighlightTextParams();
  EXPECT_EQ(p->Text(), QStringLiteral("мар"));
  EXPECT_TRUE(p->CaseInsensitivity());
  EXPECT_EQ(p->Color(), RGB(255, 255, 150));
  ASSERT_EQ(p->ColumnsList()->Count(), 1);
  EXPECT_EQ(p->ColumnsList()->GetAxisBar(0), G->Columns()->Items(0));
  G->ResetHighlightSubstr(String());
  EXPECT_EQ(p->Text(), String());
  EXPECT_EQ(p->ColumnsList()->Count(), 0);

  // Drawn: pale yellow behind "Ab" of Abel and "ab" of abacus in the first
  // column; the phones hold "0" but are not the first column.
  DropDown();
  const TColor pale = RGB(255, 255, 150);
  auto column = [&](int Index) {
    TRect r = G->CellRect(G->IndicatorOffset() + Index, G->TopDataOffset());
    r.Bottom = G->ClientHeight();
    return r;
  };
  G->ResetHighlightSubstr(QStringLiteral("AB"));
  ProcessEvents();
  QImage img = Grab(G);
  EXPECT_GT(CountColor(img, column(0), pale), 20) << "the matches in the names";
  G->ResetHighlightSubstr(QStringLiteral("0"));
  ProcessEvents();
  img = Grab(G);
  EXPECT_EQ(CountColor(img, column(1), pale), 0) << "only the first column";
  G->ResetHighlightSubstr(String());
  ProcessEvents();
  img = Grab(G);
  EXPECT_EQ(CountColor(img, TRect(0, 0, img.width(), img.height()), pale), 0);
}

TEST_F(PopupDataGridTest, SizeGripDragKeepsTheLeastSize) {
  DropDown();
  TSizeGripPanelEh* grip = G->CornerScrollBarPanelControl();
  ASSERT_TRUE(grip && grip->Visible());
  const int x = grip->Width() / 2, y = grip->Height() / 2;
  // Larger by a drag: a whole number of rows more.
  const int h0 = G->Height();
  MouseDown(grip, x, y);
  MouseMove(grip, x + 40, y + 60, Qt::LeftButton);
  MouseUp(grip, x + 40, y + 60);
  ProcessEvents();
  EXPECT_TRUE(G->SizeGripResized());
  EXPECT_GT(G->Height(), h0);
  // Far smaller: never below the border and one row, two scroll bars wide.
  G->SetSizeGripResized(false);
  MouseDown(grip, x, y);
  MouseMove(grip, x - 600, y - 600, Qt::LeftButton);
  MouseUp(grip, x - 600, y - 600);
  ProcessEvents();
  EXPECT_TRUE(G->SizeGripResized());
  EXPECT_GE(G->Width(), 2 * GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_GE(G->Height(), G->GetBorderSize() + G->GetTitleRowHeight() + G->GetDataRowHeight());
  EXPECT_LE(G->RowCount(), 2);
  // The least size itself: two scroll bars wide, one row high.
  G->SetBounds(G->Left(), G->Top(), 1, 1);
  EXPECT_EQ(G->Width(), 2 * GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(G->RowCount(), 1);
  EXPECT_EQ(G->Height(), G->GetBorderSize() + G->GetTitleRowHeight() + G->GetDataRowHeight() +
                             (G->TCustomDBGridEh::Options().Contains(dgRowLines) ? G->GridLineWidth() : 0));
}

TEST_F(PopupDataGridTest, NeverTakesTheFocusOrTheActivation) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus);
  ASSERT_EQ(FocusedControl(), Edit);
  DropDown();
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_FALSE(G->CanFocus());
  MouseDown(G, RowPoint(1).X, RowPoint(1).Y);
  MouseUp(G, RowPoint(1).X, RowPoint(1).Y);
  MouseMove(G, RowPoint(3).X, RowPoint(3).Y);
  ProcessEvents();
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_EQ(QApplication::activeWindow(), Form->Handle());
  EXPECT_EQ(FocusedControl(), Edit);
}

}  // namespace
