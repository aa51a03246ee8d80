// The tree area of the data grid over a device catalogue (type, brand,
// model) shown as a tree by an in-memory table dataset: the element of every
// level read back from the screen, left-to-right and right-to-left, with and
// without tree lines; the area clipped to a narrow column; presses on a sign
// and on an ancestor line through the window system; and collapsing a node
// over the current record.
#include "grid/DBAxisGridInplaceEdit.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridParams.h"
#include "grouping/MemTableDataSet.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace UiTest;

namespace {

// Opens the grid's tree press to the tests.
class TTreeProbeGrid : public TDBGridEh {
 public:
  using TDBGridEh::CellTreeElementMouseDown;
  using TDBGridEh::TDBGridEh;
};

// The element drawn in Element as read from the screen: the number of the
// tree element kind (0 expanded sign, 4 collapsed sign, 8 leaf cross, 11
// line on, and their variants), -1 for an empty column. Rtl: the element is
// mirrored.
int ReadElement(const QImage& Image, const TRect& E, bool Rtl) {
  const TColor bg = PixelAt(Image, Rtl ? E.Right - 2 : E.Left + 1, E.Top + 1);
  const int cx = Rtl ? E.Right - 1 - (E.Width() / 2) : E.Left + E.Width() / 2;
  const int cy = E.Top + E.Height() / 2;
  auto ink = [&](int L, int T, int R, int B) { return !InkBounds(Image, TRect(L, T, R, B), bg).IsEmpty(); };
  const bool box = ink(cx - 5, cy - 3, cx - 2, cy - 2) && ink(cx + 3, cy - 3, cx + 6, cy - 2);
  const bool up = ink(cx - 1, E.Top, cx + 2, cy - 5);
  const bool down = ink(cx - 1, cy + 6, cx + 2, E.Bottom - 1);
  const bool side = Rtl ? ink(E.Left + 1, cy - 1, cx - 5, cy + 2) : ink(cx + 6, cy - 1, E.Right - 1, cy + 2);
  if (box) {
    const bool plus = ink(cx - 1, cy - 3, cx + 2, cy - 1);
    if (plus) return up && down ? 4 : up ? 5 : 7;
    return up && down ? 0 : up ? 1 : 3;
  }
  if (side) return down ? 8 : 9;
  return up && down ? 11 : -1;
}

class TreeAreaTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 520, 420);
    Catalogue = new TMemTableDataSetEh(Form.get());
    Catalogue->FieldDefs().Add("id", ftInteger);
    Catalogue->FieldDefs().Add("parent", ftInteger);
    Catalogue->FieldDefs().Add("name", ftWideString, 30);
    Catalogue->FieldDefs().Add("note", ftWideString, 30);
    Catalogue->Open();
    Source = new TDataSource(Form.get());
    G = new TTreeProbeGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 500, 400);
    G->TreeViewParams()->SetGlyphStyle(tvgsClassicEh);
  }
  void TearDown() override { Form.reset(); }

  void Add(int Id, int Parent, const char* Name) {
    TMemoryRecordEh* rec = Catalogue->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, Id);
    if (Parent) rec->SetDataValue(1, dvvValueEh, Parent);
    rec->SetDataValue(2, dvvValueEh, QString::fromUtf8(Name));
    rec->Post();
  }
  // Phone: Samsung (Galaxy S10, Galaxy S20), Apple (iPhone 12); Laptop:
  // Lenovo.
  void AddSmallCatalogue() {
    Add(1, 0, "Phone");
    Add(2, 1, "Samsung");
    Add(3, 2, "Galaxy S10");
    Add(4, 2, "Galaxy S20");
    Add(5, 1, "Apple");
    Add(6, 5, "iPhone 12");
    Add(7, 0, "Laptop");
    Add(8, 7, "Lenovo");
  }
  void Start(std::initializer_list<const char*> Fields = {"name", "note"}) {
    Catalogue->TreeList()->SetKeyFieldName("id");
    Catalogue->TreeList()->SetRefParentFieldName("parent");
    Catalogue->TreeList()->SetDefaultNodeExpanded(true);
    Catalogue->TreeList()->SetActive(true);
    Source->SetDataSet(Catalogue);
    G->SetDataSource(Source);
    G->Columns()->Clear();
    for (const char* f : Fields) G->Columns()->Add()->SetFieldName(f);
    if (!Form->Visible()) { ASSERT_TRUE(ShowAndActivate(Form.get())); }
    ProcessEvents();
    Catalogue->First();
    ProcessEvents();
  }
  // The screen rectangle of the tree area's column Level of a data row.
  // The screen rectangle of a cell: a right-to-left grid gives its cells in
  // screen places and paints them there.
  TRect ScreenCell(int ACol, int ARow) { return G->CellRect(ACol, ARow); }
  TRect Element(int DataRow, int Level) {
    const TRect cell = ScreenCell(1, G->TopDataOffset() + DataRow);
    // A right-to-left grid gives its cells in screen places; the area is at
    // the right of the cell.
    if (G->UseRightToLeftAlignment())
      return TRect(cell.Right - 18 * Level, cell.Top, cell.Right - 18 * (Level - 1), cell.Bottom);
    return TRect(cell.Left + 18 * (Level - 1), cell.Top, cell.Left + 18 * Level, cell.Bottom);
  }
  std::vector<int> Elements(const QImage& Image, int DataRow, int Levels) {
    std::vector<int> kinds;
    for (int l = 1; l <= Levels; ++l) kinds.push_back(ReadElement(Image, Element(DataRow, l), G->UseRightToLeftAlignment()));
    return kinds;
  }
  int RowLevel(int DataRow) {
    TGridRowReadEh read(G, DataRow);
    return G->GetCellTreeElmentsAreaWidth() / 18;
  }

  std::unique_ptr<TForm> Form;
  TMemTableDataSetEh* Catalogue = nullptr;
  TDataSource* Source = nullptr;
  TTreeProbeGrid* G = nullptr;
};

struct TExpectedRow {
  std::vector<int> Kinds;
};

TEST_F(TreeAreaTest, EveryLevelShowsItsElementLeftToRightAndRightToLeft) {
  AddSmallCatalogue();
  // Lines to the ancestors that go on (11) or none (-1), then the sign:
  // expanded with a sibling below (0) or last (1), a leaf with a sibling
  // below (8) or last (9).
  const std::vector<std::vector<int>> expected = {
      {0}, {11, 0}, {11, 11, 8}, {11, 11, 9}, {11, 1}, {11, -1, 9}, {1}, {-1, 9}};
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right-to-left" : "left-to-right");
    G->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    Start();
    ASSERT_EQ(G->InstantReadRecordCount(), 8);
    const QImage shot = Grab(G);
    if (qEnvironmentVariableIsSet("TREEAREA_SHOT")) shot.save(qEnvironmentVariable("TREEAREA_SHOT") + (rtl ? "-rtl.png" : ".png"));
    for (int row = 0; row < 8; ++row) {
      ASSERT_EQ(RowLevel(row), int(expected[size_t(row)].size())) << row;
      EXPECT_EQ(Elements(shot, row, RowLevel(row)), expected[size_t(row)]) << "row " << row;
    }
    // The name begins after the area.
    const TRect cell = ScreenCell(1, G->TopDataOffset() + 2);
    const TRect text = InkBounds(shot, rtl ? TRect(cell.Left, cell.Top, cell.Right - 54, cell.Bottom)
                                            : TRect(cell.Left + 54, cell.Top, cell.Right, cell.Bottom),
                                 PixelAt(shot, rtl ? cell.Left + 2 : cell.Right - 2, cell.Top + 2));
    EXPECT_FALSE(text.IsEmpty());
  }
}

TEST_F(TreeAreaTest, WithoutTreeLinesOnlyTheSignsShowAndALeafLeavesItsColumnEmpty) {
  AddSmallCatalogue();
  Catalogue->TreeList()->SetDefaultNodeExpanded(true);
  G->TreeViewParams()->SetShowTreeLines(false);
  Start();
  const QImage shot = Grab(G);
  EXPECT_EQ(Elements(shot, 0, 1), (std::vector<int>{3}));
  EXPECT_EQ(Elements(shot, 2, 3), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(Elements(shot, 7, 2), (std::vector<int>{-1, -1}));
  // A collapsed node shows the plus without lines.
  Catalogue->SetTreeNodeExpanded(6, false);
  ProcessEvents();
  EXPECT_EQ(Elements(Grab(G), 6, 1), (std::vector<int>{7}));
}

TEST_F(TreeAreaTest, AnAreaWiderThanItsCellIsClipped) {
  AddSmallCatalogue();
  Start();
  static_cast<TColumnEh*>(G->Columns()->Items(0))->SetWidth(40);  // level 3 needs 54
  ProcessEvents();
  const QImage shot = Grab(G);
  const TRect next = G->CellRect(2, G->TopDataOffset() + 2);
  // The next cell (an empty note) shows nothing of the third level's sign.
  const TColor bg = PixelAt(shot, next.Right - 2, next.Top + 2);
  EXPECT_TRUE(InkBounds(shot, TRect(next.Left + 1, next.Top, next.Left + 16, next.Bottom - 1), bg).IsEmpty());
  // The first two levels are drawn.
  EXPECT_EQ(Elements(shot, 2, 2), (std::vector<int>{11, 11}));
}

TEST_F(TreeAreaTest, ASignPressTogglesItsNodeAndAnAncestorLineSendsNoDoubleClick) {
  AddSmallCatalogue();
  Start();
  int doubleClicks = 0;
  G->OnDblClick = [&](TObject*) { ++doubleClicks; };
  // The sign of Laptop (row 6, level 1).
  TRect sign = Element(6, 1);
  Click(G, (sign.Left + sign.Right) / 2, (sign.Top + sign.Bottom) / 2);
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 7);
  EXPECT_EQ(Elements(Grab(G), 6, 1), (std::vector<int>{5}));
  Click(G, (sign.Left + sign.Right) / 2, (sign.Top + sign.Bottom) / 2);
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 8);

  // The line of Phone beside Galaxy S10 (row 2, level 1): no toggle, no
  // double click, though it is a press on the tree area.
  const TRect line = Element(2, 1);
  DoubleClick(G, (line.Left + line.Right) / 2, line.Top + 3);
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 8);
  EXPECT_EQ(doubleClicks, 0);
  // A double click on the name still reaches the grid.
  const TRect cell = G->CellRect(1, G->TopDataOffset() + 2);
  DoubleClick(G, cell.Right - 10, cell.Top + 4);
  ProcessEvents();
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(TreeAreaTest, CollapsingOverTheCurrentRecordMakesTheNodeCurrentAndKeepsTheTopRow) {
  // Parts with 12 items, then Phone with 30 models.
  Add(1, 0, "Parts");
  for (int i = 0; i < 12; ++i) Add(100 + i, 1, "Part");
  Add(2, 0, "Phone");
  for (int i = 0; i < 30; ++i) Add(200 + i, 2, "Model");
  Start();
  ASSERT_EQ(G->InstantReadRecordCount(), 44);
  // Phone is row 13; the top shows row 6.
  G->SetTopRow(G->TopDataOffset() + 6);
  ProcessEvents();
  Catalogue->SetRecNo(17);  // a model, row 16
  ProcessEvents();
  const int top = G->TopRow();
  ASSERT_EQ(top, G->TopDataOffset() + 6);
  ASSERT_TRUE(G->IsCurrentRow(16));
  const TRect sign = Element(13, 1);
  Click(G, (sign.Left + sign.Right) / 2, (sign.Top + sign.Bottom) / 2);
  ProcessEvents();
  EXPECT_EQ(G->InstantReadRecordCount(), 14);
  EXPECT_EQ(Catalogue->FieldByName("id")->AsInteger(), 2);
  EXPECT_TRUE(G->IsCurrentRow(13));
  EXPECT_EQ(G->Row(), G->TopDataOffset() + 13);
  EXPECT_EQ(G->TopRow(), top);
}

// A receiver of the table's view changes that fails while armed.
class TFailingReceiver : public IMemTableViewReceiverEh {
 public:
  bool Armed = false;
  void MTViewDataEvent(int, TMTViewEventTypeEh, int) override {
    if (Armed) throw Exception(QStringLiteral("the view change is refused"));
  }
};

TEST_F(TreeAreaTest, AToggleThatRaisesGivesBackTheControlsAndThePainting) {
  AddSmallCatalogue();
  Start();
  TFailingReceiver failing;
  Catalogue->RegisterEventReceiver(&failing);
  failing.Armed = true;
  const TRect sign = Element(6, 1);
  EXPECT_THROW(G->CellTreeElementMouseDown((sign.Left + sign.Right) / 2, (sign.Top + sign.Bottom) / 2, false),
               Exception);
  failing.Armed = false;
  Catalogue->UnregisterEventReceiver(&failing);
  EXPECT_FALSE(Catalogue->ControlsDisabled());
  EXPECT_FALSE(G->PaintLocked());
}

}  // namespace

// The cell editor of the first column starts past the tree area of its
// record; the other columns' editors do not move.
TEST_F(TreeAreaTest, TheCellEditorOfTheFirstColumnStartsPastTheTreeArea) {
  AddSmallCatalogue();
  Start();
  auto* images = new TImageList(Form.get());
  images->SetSize(12, 12);
  for (TAxisBarEh* c : {G->Columns()->Items(0), G->Columns()->Items(1)}) {
    c->SetImageList(images);
    c->SetShowImageAndText(true);
  }
  ASSERT_TRUE(Catalogue->Locate("id", 3, {}));  // Galaxy S10, level 3
  G->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return G->Focused(); }));
  for (int column : {0, 1}) {
    G->SetSelectedIndex(column);
    Key(G, Qt::Key_F2);
    ProcessEvents();
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(G->InplaceEditor());
    ASSERT_TRUE(editor && G->InplaceEditorVisible());
    EXPECT_EQ(editor->EditImageRect().Left, column == 0 ? 2 + 3 * 18 : 2) << column;
    Key(editor, Qt::Key_Escape, QStringLiteral("\x1b"));
    ProcessEvents();
  }
}
