// The data grid's row panel in a shown grid: the placement of the columns
// in the panel (lines, spans, hidden columns, the extra first width), the
// tab order, the scaling of widths, the column under a point and the grid's
// rows drawn as panels.
#include "controls/GridDragWindows.h"
#include "controls/InplaceEdit.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhHints.h"
#include "grid/GridRowPanel.h"
#include "platform/ui/Forms.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ColumnSpec {
  const char* Field;
  int Line, Lines, Width;
  bool Visible = true;
};

class RowPanelTest : public ShownGridFixture<TDBGridEh> {
 protected:
  // Columns over the numbered dataset's fields, in the order given.
  std::vector<TColumnEh*> Build(std::initializer_list<ColumnSpec> Specs) {
    // Bound first, so that a width equal to a column's former default is
    // still the column's own.
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    std::vector<TColumnEh*> cols;
    for (const ColumnSpec& s : Specs) {
      TColumnEh* c = G->Columns()->Add();
      c->SetFieldName(QString::fromUtf8(s.Field));
      c->SetWidth(s.Width);
      c->SetInRowLinePos(s.Line);
      c->SetInRowLineHeight(s.Lines);
      c->SetVisible(s.Visible);
      cols.push_back(c);
    }
    return cols;
  }
  void Start() {
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    G->RowPanel()->SetActive(true);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  int H() { return G->InRowPanelLineHeight(); }
};

TEST_F(RowPanelTest, ColumnsArePlacedLineByLineAfterTheWidestLineTheySpan) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 50}, {"amount", 0, 2, 80}, {"created", 1, 1, 60}});
  Start();
  ASSERT_EQ(G->GridLineWidth(), 1);
  struct Want {
    int Left, Top, Height;
  };
  const Want want[] = {{0, 0, H()}, {101, 0, H()}, {152, 0, 2 * (H() + 1) - 1}, {233, H() + 1, H()}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c[i]->RowPlacement().Left, want[i].Left);
    EXPECT_EQ(c[i]->RowPlacement().Top, want[i].Top);
    EXPECT_EQ(c[i]->RowPlacement().Height, want[i].Height);
    EXPECT_EQ(c[i]->RowPlacement().Width, c[i]->Width());
    EXPECT_EQ(c[i]->RowPlacement().DataCellLeft, want[i].Left);
  }
  EXPECT_EQ(G->GridMasterCellWidth(), 293);
  EXPECT_EQ(G->GridMasterCellHeight(), 2 * (H() + 1) - 1);
  // The grid is one master column as wide as the panel and rows as high.
  EXPECT_EQ(G->ColCount(), G->IndicatorOffset() + 1);
  EXPECT_EQ(G->ColWidths(G->IndicatorOffset()), 293 + 1);
  EXPECT_EQ(G->RowHeights(0), 2 * (H() + 1));
  EXPECT_EQ(G->RowHeights(1), 2 * (H() + 1));

  // The column under a point of the panel.
  EXPECT_EQ(G->GetColumnInRowPanelAtPos(TPoint(5, 5), false), c[0]);
  EXPECT_EQ(G->GetColumnInRowPanelAtPos(TPoint(240, H() + 3), false), c[3]);
  EXPECT_EQ(G->GetColumnInRowPanelAtPos(TPoint(160, H() + 3), true), c[2]);
  EXPECT_EQ(G->GetColumnInRowPanelAtPos(TPoint(120, H() + 3), true), nullptr);
  TRect r;
  EXPECT_EQ(G->GetCellRectInRowPanelAtPos(TPoint(240, H() + 3), r, true), c[3]);
  EXPECT_EQ(r, TRect(233, H() + 1, 293 + 1, 2 * (H() + 1) - 1 + 1));
}

TEST_F(RowPanelTest, HiddenColumnsAndStoredZeroLineHeights) {
  // A line height stored as 0 spans one line; a hidden column takes no width
  // but brings the next column of its lines to its own x.
  auto c = Build({{"id", 0, 0, 40}, {"name", 1, 1, 90}, {"amount", 0, 2, 70, false}, {"created", 0, 1, 30}});
  Start();
  EXPECT_EQ(c[0]->InRowLineHeight(), 1);
  EXPECT_EQ(c[0]->RowPlacement().Height, H());
  EXPECT_EQ(c[2]->RowPlacement().Left, 91);
  EXPECT_EQ(c[2]->RowPlacement().Width, 0);
  EXPECT_EQ(c[3]->RowPlacement().Left, 91);
  EXPECT_EQ(G->GridMasterCellWidth(), 121);
  EXPECT_EQ(G->GridMasterCellHeight(), 2 * (H() + 1) - 1);
}

TEST_F(RowPanelTest, TabOrderGoesDownEachXPositionFirst) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 50}, {"amount", 1, 1, 100}});
  Start();
  // A (0, line 0), B (101, line 0), C (0, line 1): A, C, B.
  EXPECT_EQ(c[0]->Index(), 0);
  EXPECT_EQ(c[2]->Index(), 1);
  EXPECT_EQ(c[1]->Index(), 2);
  EXPECT_EQ(c[1]->RowPlacement().Left, 101);
  EXPECT_EQ(c[2]->RowPlacement().Left, 0);
}

TEST_F(RowPanelTest, ScalingMovesEachRightEdgeToItsScaledPlace) {
  struct Case {
    int Width, Divisor, Denominator, Want;
  };
  // 99 + the line ends at 100, scaled by 2 at 200: 199. Halves go to the even
  // neighbour: 5 / 2 = 2.5 gives 2, 7 / 2 = 3.5 gives 4.
  const Case cases[] = {{99, 300, 600, 199}, {4, 200, 100, 1}, {6, 200, 100, 3}, {100, 101, 101, 100}};
  auto c = Build({{"id", 0, 1, 99}, {"name", 1, 1, 50}});
  Start();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Width << " by " << k.Denominator << "/" << k.Divisor);
    c[0]->SetWidth(k.Width);
    G->RelayoutCellsInRowPanel();
    ASSERT_EQ(c[0]->RowPlacement().Left, 0);
    G->ScaleWidths(k.Divisor, k.Denominator);
    EXPECT_EQ(c[0]->Width(), k.Want);
  }
}

TEST_F(RowPanelTest, RecordsAreDrawnAsPanels) {
  auto c = Build({{"name", 0, 1, 120}, {"amount", 1, 1, 80}, {"id", 0, 2, 60}});
  Start();
  UiTest::ProcessEvents();
  const QImage img = UiTest::Grab(G);
  if (const char* dir = getenv("QUORVEL_TEST_SHOTS")) img.save(QString::fromUtf8(dir) + "/rowpanel.png");
  const TRect master = G->CellRect(G->IndicatorOffset(), 2);
  // The line under the first line's cell of a record that is not current
  // runs from the panel's left to the cell's right edge.
  const TColumnEhInRowPanelPlacement& pl = c[0]->RowPlacement();
  const int y = master.Top + pl.Top + pl.Height;
  const TColor bg = UiTest::PixelAt(img, master.Left + 40, y - 3);
  EXPECT_NE(UiTest::PixelAt(img, master.Left + 40, y), bg);
  // Text of both lines is drawn inside its cell.
  const TRect line0(master.Left + 2, master.Top + 1, master.Left + 100, master.Top + H() - 1);
  const TRect line1(master.Left + 2, master.Top + H() + 2, master.Left + 78, master.Top + 2 * H());
  EXPECT_LT(UiTest::CountColor(img, line0, bg), line0.Width() * line0.Height());
  EXPECT_LT(UiTest::CountColor(img, line1, bg), line1.Width() * line1.Height());
  // Switching off gives the ordinary grid back.
  G->RowPanel()->SetActive(false);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->ColCount(), G->IndicatorOffset() + 3);
  EXPECT_EQ(G->CellRowHeights(1), G->StdDefaultRowHeight());
}

// ---- keys, the editor and hints in the panel -------------------------------------------------

// Two lines of two columns: name and created at x 0, amount and active at
// 101; the tab order goes down each x position (name, created, amount,
// active).
class RowPanelKeysTest : public RowPanelTest {
 protected:
  void StartGrid() {
    Build({{"name", 0, 1, 100}, {"amount", 0, 1, 120}, {"created", 1, 1, 100}, {"active", 1, 1, 120}});
    Start();
  }
  void Key(int K, Qt::KeyboardModifiers M = {}) { UiTest::Key(G, K, QString(), M); }
  String Cur() {
    TColumnEh* c = G->InRowPanelColumn();
    return c ? c->FieldName() : String();
  }
  int Rec() { return DS->RecNo(); }
};

TEST_F(RowPanelKeysTest, TabAndTheArrowsGoBetweenThePanelsCells) {
  StartGrid();
  ASSERT_EQ(Cur(), QStringLiteral("name"));
  EXPECT_EQ(G->SelectedIndex(), G->InRowPanelColumn()->Index()) << "the selected column is the panel's";
  // Tab: down each x position, then to the next record's first cell.
  const char* tabs[] = {"created", "amount", "active", "name"};
  for (const char* want : tabs) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cur(), QString::fromUtf8(want));
  }
  EXPECT_EQ(Rec(), 2) << "past the last cell: the next record";
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Rec(), 1);
  // Along the lines first.
  G->RowPanel()->SetTabNavigationType(rpntLeftToRightPriorityEh);
  const char* lineTabs[] = {"amount", "created", "active"};
  for (const char* want : lineTabs) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cur(), QString::fromUtf8(want));
  }
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Cur(), QStringLiteral("created"));
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Cur(), QStringLiteral("amount")) << "back up to the end of the line above";

  // Row to row: Up and Down change the record, Left and Right follow the
  // tab order.
  Key(Qt::Key_Down);
  EXPECT_EQ(Rec(), 2);
  EXPECT_EQ(Cur(), QStringLiteral("amount"));
  Key(Qt::Key_Left);
  EXPECT_EQ(Cur(), QStringLiteral("created"));
  Key(Qt::Key_Right);
  EXPECT_EQ(Cur(), QStringLiteral("amount"));

  // Cell to cell: the arrows move inside the panel and over its edge to the
  // neighbouring record.
  G->RowPanel()->SetNavKeysNavigationType(rpntCellToCellEh);
  Key(Qt::Key_Left);
  EXPECT_EQ(Cur(), QStringLiteral("name"));
  Key(Qt::Key_Left);
  EXPECT_EQ(Cur(), QStringLiteral("name")) << "the line's first cell stays";
  Key(Qt::Key_Right);
  EXPECT_EQ(Cur(), QStringLiteral("amount"));
  Key(Qt::Key_Down);
  EXPECT_EQ(Cur(), QStringLiteral("active"));
  EXPECT_EQ(Rec(), 2);
  Key(Qt::Key_Down);
  EXPECT_EQ(Rec(), 3) << "below the panel: the next record";
  EXPECT_EQ(Cur(), QStringLiteral("amount")) << "its top cell under the column Down started from";
  Key(Qt::Key_Up);
  EXPECT_EQ(Rec(), 2);
  EXPECT_EQ(Cur(), QStringLiteral("active")) << "above the panel: the record before, its bottom cell";
}

TEST_F(RowPanelKeysTest, TheEditorStandsOverTheCurrentCellOfThePanel) {
  G->SetOptions(G->Options() + dgEditing + dgAlwaysShowEditor);
  StartGrid();
  ASSERT_EQ(Cur(), QStringLiteral("name"));
  TInplaceEdit* editor = G->InplaceEditor();
  ASSERT_TRUE(editor && editor->Visible());
  auto cellOf = [&](const char* Field) {
    const TColumnEhInRowPanelPlacement& p = Col(Field)->RowPlacement();
    const TRect master = G->CellRect(G->IndicatorOffset(), G->Row());
    return TRect(master.Left + p.DataCellLeft, master.Top + p.Top, master.Left + p.DataCellLeft + p.DataCellWidth,
                 master.Top + p.Top + p.Height);
  };
  EXPECT_EQ(editor->BoundsRect(), cellOf("name"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Name 1"));
  // Typed text goes to the panel's column, and the editor follows Tab.
  UiTest::Type(editor, QStringLiteral("Zed"));
  Key(Qt::Key_Tab);
  EXPECT_EQ(DS->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Zed"));
  ASSERT_EQ(Cur(), QStringLiteral("created"));
  ASSERT_TRUE(editor->Visible()) << "the editor always shows";
  EXPECT_EQ(editor->BoundsRect(), cellOf("created"));
  EXPECT_EQ(editor->Text(), DS->FieldByName(QStringLiteral("created"))->Text());
}

TEST_F(RowPanelKeysTest, ACutCellOfThePanelHintsItsWholeText) {
  Build({{"id", 0, 1, 40}, {"name", 0, 1, 30}, {"amount", 1, 1, 120}});
  Start();
  Col("name")->SetToolTips(true);
  Col("amount")->SetToolTips(true);
  const TRect master = G->CellRect(G->IndicatorOffset(), 1);
  const TColumnEhInRowPanelPlacement& name = Col("name")->RowPlacement();
  const TPoint overName(master.Left + name.DataCellLeft + 5, master.Top + name.Top + name.Height / 2);
  TDBGridEhDataHintParams info;
  ASSERT_TRUE(G->GetCellHintInfo(overName, info)) << "\"Name 1\" does not fit in 30 pixels";
  EXPECT_EQ(info.HintStr, QStringLiteral("Name 1"));
  EXPECT_EQ(info.CursorRect,
            TRect(master.Left + name.DataCellLeft, master.Top + name.Top,
                  master.Left + name.DataCellLeft + name.DataCellWidth, master.Top + name.Top + name.Height));
  const TColumnEhInRowPanelPlacement& amount = Col("amount")->RowPlacement();
  const TPoint overAmount(master.Left + amount.DataCellLeft + 5, master.Top + amount.Top + amount.Height / 2);
  EXPECT_FALSE(G->GetCellHintInfo(overAmount, info)) << "the amount fits on the line below";
  // Resting on the cut cell shows the tip.
  UiTest::MouseMove(G, overName.X, overName.Y);
  EXPECT_TRUE(UiTest::WaitFor([this] { return G->ToolTipsWindow() && G->ToolTipsWindow()->Visible(); }));
}

// ---- the mouse in the panel ------------------------------------------------------------------

class RowPanelMouseTest : public RowPanelTest {
 protected:
  void StartWithMouse() {
    G->SetOptionsEh(G->OptionsEh() + dghColumnMove + dghColumnResize);
    Start();
  }
  // A client point of the title panel from a point of the panel.
  TPoint Title(int PX, int PY) {
    const TRect r = G->CellRect(G->IndicatorOffset(), 0);
    return TPoint(r.Left + PX, r.Top + PY);
  }
  void Drag(TPoint From, TPoint To, Qt::KeyboardModifiers M = {}) {
    UiTest::MouseDown(G, From.X, From.Y, Qt::LeftButton, M);
    UiTest::MouseMove(G, (From.X + To.X) / 2, (From.Y + To.Y) / 2, Qt::LeftButton, M);
    UiTest::MouseMove(G, To.X, To.Y, Qt::LeftButton, M);
    UiTest::MouseUp(G, To.X, To.Y, Qt::LeftButton, M);
    UiTest::ProcessEvents();
  }
};

TEST_F(RowPanelMouseTest, ATitleDroppedLeftOfEveryOtherOnItsLineGoesFirst) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 50}, {"amount", 1, 1, 100}});
  StartWithMouse();
  // amount's title on line 1 is taken up to line 0, left of id's right edge.
  const TPoint from = Title(50, H() + 1 + H() / 2);
  Drag(from, Title(20, H() / 2));
  EXPECT_FALSE(G->MouseCapture());
  EXPECT_EQ(c[2]->InRowLinePos(), 0);
  EXPECT_EQ(c[2]->Index(), 0);
  EXPECT_EQ(c[2]->RowPlacement().Left, 0);
  EXPECT_EQ(c[0]->RowPlacement().Left, 101);
  EXPECT_EQ(c[1]->RowPlacement().Left, 202);
  EXPECT_EQ(G->GridMasterCellHeight(), H());

  // Dropped on the empty line 1, it is alone there and starts at its left.
  Drag(Title(50, H() / 2), Title(200, H() + 1 + H() / 2));
  EXPECT_EQ(c[2]->InRowLinePos(), 1);
  EXPECT_EQ(c[0]->RowPlacement().Left, 0);
}

TEST_F(RowPanelMouseTest, SizingAColumnMovesTheColumnsSharingItsRightEdgeUnlessShift) {
  struct Case {
    Qt::KeyboardModifiers Mods;
    int WantA, WantB;
  };
  // A (line 0) and B (line 1) both end at 100; the border is dragged by 30.
  for (const Case k : {Case{Qt::ShiftModifier, 130, 100}, Case{Qt::NoModifier, 130, 130}}) {
    SCOPED_TRACE(int(k.Mods));
    G->Columns()->Clear();
    auto c = Build({{"id", 0, 1, 100}, {"name", 1, 1, 100}, {"amount", 0, 2, 60}});
    StartWithMouse();
    Drag(Title(100, H() / 2), Title(130, H() / 2), k.Mods);
    EXPECT_EQ(c[0]->Width(), k.WantA);
    EXPECT_EQ(c[1]->Width(), k.WantB);
    EXPECT_EQ(c[2]->RowPlacement().Left, 131);
  }
}

TEST_F(RowPanelMouseTest, ASizedEdgeSnapsToANeighbourEdgeUnlessCtrl) {
  struct Case {
    int ReleaseX;
    Qt::KeyboardModifiers Mods;
    int Want;
  };
  // B ends at 150 (151 with its line): a release within 3 pixels of it meets
  // it; farther, or with Ctrl, the width follows the mouse.
  const Case cases[] = {{149, Qt::ShiftModifier, 150},
                        {153, Qt::ShiftModifier, 150},
                        {149, Qt::ShiftModifier | Qt::ControlModifier, 148},
                        {145, Qt::ShiftModifier, 144}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.ReleaseX << " " << int(k.Mods));
    G->Columns()->Clear();
    auto c = Build({{"id", 0, 1, 100}, {"name", 1, 1, 150}});
    StartWithMouse();
    Drag(Title(101, H() / 2), Title(k.ReleaseX, H() / 2), k.Mods);
    EXPECT_EQ(c[0]->Width(), k.Want);
    EXPECT_EQ(c[1]->Width(), 150);
  }
}

TEST_F(RowPanelMouseTest, ATitleClickStepsItsSortMarker) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 80}, {"amount", 1, 1, 100}});
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
  StartWithMouse();
  int sorted = 0;
  G->OnSortMarkingChanged = [&](TObject*) { ++sorted; };
  const TPoint name = Title(101 + 40, H() / 2);
  UiTest::Click(G, name.X, name.Y);
  UiTest::ProcessEvents();
  const TSortMarkerEh first = c[1]->Title()->SortMarker();
  EXPECT_NE(first, smNoneEh);
  EXPECT_EQ(sorted, 1) << "a plain click sorts at once";
  // Clear of the first click's place, so that it is no double click.
  UiTest::Click(G, name.X + 20, name.Y);
  const TSortMarkerEh second = c[1]->Title()->SortMarker();
  EXPECT_NE(second, first);
  EXPECT_NE(second, smNoneEh);
  EXPECT_EQ(sorted, 2);
  // Ctrl adds a column and waits for the release of Ctrl.
  const TPoint amount = Title(40, H() + 1 + H() / 2);
  UiTest::Click(G, amount.X, amount.Y, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_NE(c[2]->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(c[1]->Title()->SortMarker(), second);
  EXPECT_TRUE(G->SortMarking());
  EXPECT_EQ(sorted, 2);
  UiTest::KeyUp(G, Qt::Key_Control);
  EXPECT_FALSE(G->SortMarking());
  EXPECT_EQ(sorted, 3);
}

TEST_F(RowPanelMouseTest, SizingShowsALineThatFollowsTheMouse) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 80}, {"amount", 1, 1, 100}});
  G->SetRowSizingAllowed(true);
  StartWithMouse();
  TGridMoveLineEh* line = GetMoveLineEh();
  // The right border of id.
  const TPoint border = Title(100, H() / 2);
  UiTest::MouseDown(G, border.X, border.Y);
  ASSERT_TRUE(line->Visible()) << "the sizing line shows at the press";
  UiTest::MouseMove(G, border.X + 25, border.Y, Qt::LeftButton);
  const TPoint at = G->ScreenToClient(TPoint(line->Left(), line->Top()));
  EXPECT_EQ(at.X + 3, border.X + 25) << "the marker centred on the mouse";
  EXPECT_GT(line->Height(), G->CellRect(G->IndicatorOffset(), 1).Bottom) << "over the titles and the rows";
  UiTest::MouseUp(G, border.X + 25, border.Y);
  UiTest::ProcessEvents();
  EXPECT_FALSE(line->Visible());
  EXPECT_EQ(c[0]->Width(), 125);
  // A line border (the bottom of amount) shows a level line.
  const TPoint bottom = Title(40, 2 * H() + 1);
  UiTest::MouseDown(G, bottom.X, bottom.Y);
  ASSERT_TRUE(line->Visible());
  EXPECT_GT(line->Width(), line->Height()) << "across the panel";
  UiTest::MouseUp(G, bottom.X, bottom.Y);
  EXPECT_FALSE(line->Visible());
}

// With Shift held at the press only the sized cell changes, and the line
// shows just that cell's side.
TEST_F(RowPanelMouseTest, WithShiftTheSizingLineSpansTheSizedCellOnly) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 80}, {"amount", 1, 1, 100}});
  G->SetRowSizingAllowed(true);
  StartWithMouse();
  TGridMoveLineEh* line = GetMoveLineEh();
  const TPoint border = Title(100, H() / 2);
  // Without Shift the line runs down the whole grid; the marker's ends stand
  // out by its own margin.
  UiTest::MouseDown(G, border.X, border.Y);
  ASSERT_TRUE(line->Visible());
  const int margin = line->Height() - G->ClientHeight();
  const int top = G->ScreenToClient(TPoint(line->Left(), line->Top())).Y;
  UiTest::MouseUp(G, border.X, border.Y);
  UiTest::MouseDown(G, border.X, border.Y, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_TRUE(line->Visible());
  UiTest::MouseMove(G, border.X + 20, border.Y, Qt::LeftButton, Qt::ShiftModifier);
  const TRect cell = G->CellRect(G->IndicatorOffset(), 0);
  EXPECT_EQ(line->Height() - margin, c[0]->RowPlacement().Height) << "the height of id's title";
  EXPECT_EQ(G->ScreenToClient(TPoint(line->Left(), line->Top())).Y - top, cell.Top + c[0]->RowPlacement().Top);
  UiTest::MouseUp(G, border.X + 20, border.Y, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_FALSE(line->Visible());
  // amount's bottom: a line as wide as amount's title.
  const TPoint bottom = Title(40, 2 * H() + 1);
  UiTest::MouseDown(G, bottom.X, bottom.Y, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_TRUE(line->Visible());
  EXPECT_EQ(line->Width() - margin, c[2]->RowPlacement().Width);
  UiTest::MouseUp(G, bottom.X, bottom.Y, Qt::LeftButton, Qt::ShiftModifier);
}

TEST_F(RowPanelMouseTest, ATitleDraggedPastTheEdgeScrollsThePanelOnItsTimer) {
  auto c = Build({{"id", 0, 1, 400}, {"name", 0, 1, 400}, {"amount", 0, 1, 400}});
  StartWithMouse();
  ASSERT_GT(G->GridMasterCellWidth(), G->ClientWidth());
  ASSERT_EQ(G->HorzAxis()->RolStartVisPos(), 0);
  const TPoint from = Title(200, H() / 2);
  UiTest::MouseDown(G, from.X, from.Y);
  UiTest::MouseMove(G, from.X + 100, from.Y, Qt::LeftButton);
  ASSERT_TRUE(G->RowPanelTitleDragging());
  UiTest::MouseMove(G, G->ClientWidth() - 5, from.Y, Qt::LeftButton);
  const Int64 first = G->HorzAxis()->RolStartVisPos();
  EXPECT_GT(first, 0) << "the box past the right edge scrolls";
  EXPECT_TRUE(G->TimerActive());
  EXPECT_EQ(G->TimerInterval(), 60);
  // Resting there, the timer goes on.
  EXPECT_TRUE(UiTest::WaitFor([&] { return G->HorzAxis()->RolStartVisPos() > first; }));
  // Back inside, the scrolling stops.
  UiTest::MouseMove(G, from.X + 100, from.Y, Qt::LeftButton);
  EXPECT_FALSE(G->TimerActive());
  UiTest::MouseUp(G, from.X + 100, from.Y);
  UiTest::ProcessEvents();
  EXPECT_FALSE(G->TimerActive());
  EXPECT_FALSE(GetDragBoxEh()->Visible());
}

TEST_F(RowPanelMouseTest, ATitleDraggedIntoTheGroupPanelIsHandedToIt) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 80}, {"amount", 1, 1, 100}});
  G->DataGrouping()->SetGroupPanelVisible(true);
  StartWithMouse();
  ASSERT_GT(G->GroupPanelHeight(), 0);
  const TPoint from = Title(120, H() / 2);
  UiTest::MouseDown(G, from.X, from.Y);
  UiTest::MouseMove(G, from.X, from.Y + 20, Qt::LeftButton);
  ASSERT_TRUE(G->RowPanelTitleDragging());
  UiTest::MouseMove(G, 30, G->GroupPanelHeight() / 2, Qt::LeftButton);
  EXPECT_EQ(G->DBGridEhState(), dgsGroupPanelTitleMoving) << "the group panel's drag goes on";
  EXPECT_FALSE(G->RowPanelTitleDragging());
  EXPECT_FALSE(GetDragBoxEh()->Visible());
  UiTest::MouseUp(G, 30, G->GroupPanelHeight() / 2);
  UiTest::ProcessEvents();
  EXPECT_EQ(G->DBGridEhState(), dgsNormal);
  ASSERT_EQ(G->DataGrouping()->GroupLevels()->Count(), 1);
  EXPECT_EQ(G->DataGrouping()->Levels(0)->GridColumn(), c[1]);
}

// A box of the group panel dragged down into the row panel is a title drag
// there: the level stays while the box moves, and the drop shows the column
// where it lands and ends the level. Dragged back into the group panel, the
// box goes on as a box.
TEST_F(RowPanelMouseTest, AGroupBoxDraggedIntoTheRowPanelReturnsItsColumnThere) {
  auto c = Build({{"id", 0, 1, 100}, {"name", 0, 1, 80}, {"amount", 1, 1, 100}});
  G->DataGrouping()->SetGroupPanelVisible(true);
  StartWithMouse();
  const int panelMiddle = G->GroupPanelHeight() / 2;
  Drag(Title(120, H() / 2), TPoint(30, panelMiddle));
  ASSERT_EQ(G->DataGrouping()->GroupLevels()->Count(), 1);
  ASSERT_FALSE(c[1]->Visible()) << "a grouped column leaves the panel";
  ASSERT_EQ(c[0]->RowPlacement().Left, 0);

  auto dragBox = [&](TPoint To) {
    const TRect box = G->GroupPanelBoxRect(0);
    ASSERT_FALSE(box.IsEmpty());
    const TPoint from((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    UiTest::MouseDown(G, from.X, from.Y);
    UiTest::MouseMove(G, from.X + 6, from.Y, Qt::LeftButton);
    ASSERT_EQ(G->DBGridEhState(), dgsGroupPanelTitleMoving);
    UiTest::MouseMove(G, To.X - 10, To.Y, Qt::LeftButton);
    UiTest::MouseMove(G, To.X, To.Y, Qt::LeftButton);
    UiTest::ProcessEvents();
  };

  // Out and back in: still the box's drag, and a drop there keeps the level.
  dragBox(Title(150, H() + 1 + H() / 2));
  EXPECT_TRUE(G->RowPanelTitleDragging());
  EXPECT_TRUE(GetDragBoxEh()->Visible());
  EXPECT_EQ(G->DataGrouping()->GroupLevels()->Count(), 1) << "the level stays while the box is dragged";
  UiTest::MouseMove(G, 40, panelMiddle, Qt::LeftButton);
  EXPECT_EQ(G->DBGridEhState(), dgsGroupPanelTitleMoving);
  EXPECT_FALSE(G->RowPanelTitleDragging());
  UiTest::MouseUp(G, 40, panelMiddle);
  UiTest::ProcessEvents();
  ASSERT_EQ(G->DataGrouping()->GroupLevels()->Count(), 1);
  EXPECT_FALSE(c[1]->Visible());

  // Dropped on line 1 right of amount: name shows there, the level is gone.
  dragBox(Title(150, H() + 1 + H() / 2));
  ASSERT_TRUE(G->RowPanelTitleDragging());
  UiTest::MouseUp(G, Title(150, 0).X, Title(0, H() + 1 + H() / 2).Y);
  UiTest::ProcessEvents();
  EXPECT_FALSE(G->RowPanelTitleDragging());
  EXPECT_FALSE(GetDragBoxEh()->Visible());
  EXPECT_FALSE(G->MouseCapture());
  EXPECT_EQ(G->DataGrouping()->GroupLevels()->Count(), 0);
  EXPECT_TRUE(c[1]->Visible());
  EXPECT_EQ(c[1]->InRowLinePos(), 1);
  EXPECT_EQ(c[1]->Index(), c[2]->Index() + 1);
  EXPECT_EQ(c[1]->RowPlacement().Left, 101);
  EXPECT_EQ(c[1]->RowPlacement().Top, H() + 1);
}

}  // namespace
