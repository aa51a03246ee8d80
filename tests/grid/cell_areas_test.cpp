// The data grid's cell areas with the filter row under the titles, the 3-D
// frame and multi-selection answers per area, the filter cells as drawn,
// and the small signs of the fixed cells, pixel by pixel.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/GridSizeGripPanel.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSigns.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives a real grid on a shown form and checks it in two ways: by asking which area, selection
// state or frame a cell has, and by painting it and counting pixels. SetUp builds a fresh form,
// data set and grid for each test, so a test may change options, widths or records freely. Changes
// to the grid take effect through the event queue, so tests call ProcessEvents before they measure
// or paint. The sign tests need no grid: DrawSign paints one sign on white and Rows reduces the
// picture to row lengths and colours.
class CellAreas : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    // The theme switch is not part of the form and outlives it, so TearDown has to turn it back on
    // for the tests that follow.
    SetThemesEnabled(false);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 700, 400);
    // The form owns the data set, the source and the grid; the fixture's raw pointers only borrow
    // them and must not be deleted separately.
    DS = new TTestDataSet(Form.get());
    DS->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20).AddFieldDef("amount", ftFloat);
    for (int i = 1; i <= 3; ++i) DS->AddRecord({i, QStringLiteral("Item %1").arg(i), i * 1.5});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 660, 360);
    G->SetDataSource(Source);
    G->STFilter()->SetVisible(true);
    G->SetFooterRowCount(1);
    DS->Open();
    Form->Show();
    UiTest::ProcessEvents();
  }
  void TearDown() override {
    // Frees DS, Source and G along with the form, so none of the three pointers may be used after
    // this line.
    Form.reset();
    UiTest::ProcessEvents();
    SetThemesEnabled(true);
  }
  // The bitmap has exactly the client size, so a rectangle from CellRect can be used on the image
  // without any offset.
  QImage Paint() {
    TBitmap bmp(G->ClientWidth(), G->ClientHeight());
    G->PaintTo(bmp.Canvas());
    return bmp.ToImage();
  }

  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
};

// One cell by its grid position and the answer expected for it: the two area types, and the
// position counted from the start of that area.
struct AreaCase {
  bool titles;
  int col, row;
  THorzCellAreaTypeEh horz;
  TVertCellAreaTypeEh vert;
  int areaCol, areaRow;
};

// The rows of each colour in a picture of a sign: per row the count of
// non-background pixels and the colour of its first one.
std::vector<std::pair<int, TColor>> Rows(const QImage& Img, TColor Background) {
  std::vector<std::pair<int, TColor>> rows;
  for (int y = 0; y < Img.height(); ++y) {
    int n = 0;
    TColor first = Background;
    for (int x = 0; x < Img.width(); ++x) {
      // Only the first colour of a row is kept, so a row of mixed colours is judged by its
      // leftmost drawn pixel.
      const TColor c = UiTest::PixelAt(Img, x, y);
      if (c == Background) continue;
      if (n++ == 0) first = c;
    }
    // Blank rows are dropped, so an index into the result counts drawn rows and is not a y
    // coordinate.
    if (n > 0) rows.push_back({n, first});
  }
  return rows;
}

// The white fill is what lets Rows tell the sign from its surroundings with clWhite as background;
// a sign drawn in white would not be counted.
QImage DrawSign(const std::function<void(TCanvas*)>& Draw, int W = 20, int H = 20) {
  TBitmap bmp(W, H);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect(0, 0, W, H));
  Draw(bmp.Canvas());
  return bmp.ToImage();
}

}  // namespace

TEST_F(CellAreas, TheFilterRowIsTheSubTitleRowAndFootersCountFromTheData) {
  // With titles, row 0 is the title, 1 the filter, 2 to 4 the records and 5 the footer; without
  // them everything moves up one and the footer is row 4.
  const int footer = 2 + 3;  // the filter row, three records (with titles: one more)
  const AreaCase cases[] = {
      {false, 0, 0, hctIndicatorEh, vctSubTitleEh, 0, 0}, {false, 1, 0, hctDataEh, vctSubTitleEh, 0, 0},
      {false, 2, 1, hctDataEh, vctDataEh, 1, 0},          {false, 1, 3, hctDataEh, vctDataEh, 0, 2},
      {false, 1, 4, hctDataEh, vctFooterEh, 0, 0},        {true, 1, 0, hctDataEh, vctTitleEh, 0, 0},
      {true, 1, 1, hctDataEh, vctSubTitleEh, 0, 0},       {true, 3, 2, hctDataEh, vctDataEh, 2, 0},
      {true, 1, footer, hctDataEh, vctFooterEh, 0, 0},    {true, 0, footer, hctIndicatorEh, vctFooterEh, 0, 0},
  };
  for (const AreaCase& c : cases) {
    G->SetOptions(c.titles ? G->Options() + dgTitles : G->Options() - dgTitles);
    UiTest::ProcessEvents();
    int col = -1, row = -1;
    const TCellAreaTypeEh t = G->GetCellAreaType(c.col, c.row, col, row);
    SCOPED_TRACE(::testing::Message() << "titles " << c.titles << " cell " << c.col << "," << c.row);
    EXPECT_EQ(c.horz, t.HorzType);
    EXPECT_EQ(c.vert, t.VertType);
    // The column within the area is compared for data cells only; for indicator cells the table's
    // areaCol is not checked.
    if (c.horz == hctDataEh) { EXPECT_EQ(c.areaCol, col); }
    EXPECT_EQ(c.areaRow, row);
  }
  // Without records the row below the data box is still footer row 0.
  DS->Close();
  UiTest::ProcessEvents();
  int col = -1, row = -1;
  EXPECT_EQ(vctFooterEh, G->GetCellAreaType(1, G->RowCount(), col, row).VertType);
  EXPECT_EQ(0, row);
}

TEST_F(CellAreas, ASelectionOfEverythingCoversEveryArea) {
  G->SetOptions(G->Options() + dgMultiSelect);
  G->Selection()->SelectAll();
  ASSERT_EQ(gstAll, G->Selection()->SelectionType());
  const int footer = G->RowCount();
  // The data column is the grid column less one for the indicator, so the indicator cells pass -1.
  // Every cell gets the current record's bookmark, titles and footers included.
  for (const auto& [c, r] : std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 0}, {1, 1}, {2, footer}, {0, footer}})
    EXPECT_TRUE(G->CellIsMultiSelected(c, r, c - 1, DS->Bookmark())) << c << "," << r;
}

TEST_F(CellAreas, ThreeDFramesByAreaAndNeverForAFilterCell) {
  // All four 3-D options are taken out first, so each case below shows the effect of the single
  // one it adds.
  const TDBGridEhOptions none = G->OptionsEh() - dghFixed3D - dghFooter3D - dghData3D - dghFrozen3D;
  const struct {
    TDBGridEhOptions options;
    int col, row;
    bool fixed;
    bool frame;
  } cases[] = {
      {none + dghFixed3D, 0, 0, true, true},     // the indicator title
      {none + dghFixed3D, 1, 0, true, true},     // a title
      {none + dghFixed3D, 1, 1, true, false},    // a filter cell
      {none + dghFixed3D, 0, 1, true, true},     // the indicator's filter-row cell
      {none + dghFixed3D, 1, 2, false, false},   // a data cell
      {none + dghData3D, 1, 2, false, true},     // a data cell
      {none + dghData3D, 1, 1, true, false},     // a filter cell still not
      {none + dghFooter3D, 1, 5, true, true},    // a footer cell
      {none + dghFooter3D, 1, 2, false, false},  // a data cell
  };
  for (const auto& c : cases) {
    G->SetOptionsEh(c.options);
    TGridDrawState state;
    // The fixed flag is an input, handed over as the draw state; only frame is the expected
    // answer.
    if (c.fixed) state.Include(gdFixed);
    EXPECT_EQ(c.frame, G->CellHave3DRect(GridCoord(c.col, c.row), G->CellRect(c.col, c.row), state))
        << c.col << "," << c.row;
  }
}

TEST_F(CellAreas, AFilterCellShowsItsTextAndButtonAndANarrowOneOnlyTheButton) {
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  // The filter colour may be a system colour, which has to be resolved to RGB before it can match
  // a pixel.
  const TColor back = ColorToRGB(G->STFilter()->GetColor());
  // The cell without and with a filter text: the text shows left of the
  // button, which covers its own part.
  auto cellPicture = [&](const char* Text) {
    // Column(1) is grid column 2 in the CellRect call below, because the indicator takes grid
    // column 0.
    G->Column(1)->STFilter()->SetExpressionStr(QString::fromUtf8(Text));
    UiTest::ProcessEvents();
    const TRect r = G->CellRect(2, 1);
    return Paint().copy(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  };
  QImage empty = cellPicture(""), text = cellPicture("Item");
  ASSERT_EQ(empty.size(), text.size());
  const TRect textPart(0, 0, empty.width() - button - 1, empty.height());
  // More than the area less 2 means that at most one pixel may differ from the filter colour.
  EXPECT_GT(UiTest::CountColor(empty, textPart, back), textPart.Width() * textPart.Height() - 2);
  EXPECT_LT(UiTest::CountColor(text, textPart, back), UiTest::CountColor(empty, textPart, back));
  // Trimmed by a few pixels on each side, so the check covers the inside of the button and not its
  // outer edge.
  const TRect buttonPart(empty.width() - button + 2, 2, empty.width() - 2, empty.height() - 3);
  EXPECT_EQ(0, UiTest::CountColor(empty, buttonPart, back)) << "the button covers its part";
  // Narrower than the button: only the button, whatever the text.
  G->Column(1)->SetWidth(button - 4);
  // The helper reads CellRect anew on each call, so both pictures are cut to the new, narrower
  // width.
  empty = cellPicture("");
  text = cellPicture("Item");
  EXPECT_EQ(empty, text);
}

TEST(GridSigns, TheArrowTriangleAndFunnelAreStacksOfStepColouredRows) {
  UiTest::EnsureApplication();
  const TColor from = RGB(0, 0, 0), to = RGB(160, 160, 160);
  std::vector<std::pair<int, TColor>> rows =
      Rows(DrawSign([&](TCanvas* C) { DrawIndicatorArrowEh(C, 4, 3, from, to); }), clWhite);
  ASSERT_EQ(9u, rows.size());
  const int lengths[] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(lengths[i], rows[size_t(i)].first) << "row " << i;
    // Nine rows make eight steps from 0 to 160, so each row is 20 lighter: row 4 is 80 and row 8
    // reaches 160.
    EXPECT_EQ(RGB(20 * i, 20 * i, 20 * i), rows[size_t(i)].second) << "row " << i;
  }
  rows = Rows(DrawSign([&](TCanvas* C) { DrawDropDownTriangleEh(C, TRect(0, 0, 20, 8), from, to); }), clWhite);
  ASSERT_EQ(4u, rows.size());
  const int widths[] = {7, 5, 3, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(widths[i], rows[size_t(i)].first);
  // Only the end colours are compared: 160 over three steps is not a whole number, so the middle
  // rows would depend on rounding.
  EXPECT_EQ(from, rows.front().second);
  EXPECT_EQ(to, rows.back().second);
  EXPECT_TRUE(
      Rows(DrawSign([&](TCanvas* C) { DrawDropDownTriangleEh(C, TRect(0, 0, 20, 6), from, to); }), clWhite).empty())
      << "nothing under 7 pixels";
  rows = Rows(DrawSign([&](TCanvas* C) { DrawFilterFunnelEh(C, TRect(0, 0, 12, 12), from, to); }), clWhite);
  ASSERT_EQ(5u, rows.size());
  const int funnel[] = {5, 3, 1, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(funnel[i], rows[size_t(i)].first);
  EXPECT_EQ(from, rows.front().second);
  EXPECT_EQ(to, rows.back().second);
}

namespace {

// The bounding box of the bluish pixels of Img in R (the filter row's text).
QRect BlueInk(const QImage& Img, const TRect& R) {
  // Uniting with a null rectangle gives the other one, so the first pixel found starts the box;
  // without any ink it stays empty.
  QRect box;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const QColor c = Img.pixelColor(x, y);
      // Grey has equal channels and fails, while a half-blended edge of blue on white, about (128,
      // 128, 255), still counts as text.
      if (c.blue() > c.red() + 60) box |= QRect(x, y, 1, 1);
    }
  return box;
}

}  // namespace

TEST_F(CellAreas, RightToLeftAFilterCellIsMirroredButItsTextIsNot) {
  G->STFilter()->Font()->SetColor(clBlue);
  G->Column(1)->STFilter()->SetExpressionStr(QStringLiteral("Item"));
  UiTest::ProcessEvents();
  const TRect cell = G->CellRect(2, 1);
  // The strip spans the whole client width because the cell changes sides; one strip then serves
  // both pictures.
  const TRect row(0, cell.Top, G->ClientWidth(), cell.Bottom - 1);
  // The cell rectangle and this picture must be taken before the mode switch, as the mirrored
  // position is computed from them.
  const QImage ltr = Paint();
  G->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(G->UseRightToLeftAlignment());
  UiTest::ProcessEvents();
  const QImage rtl = Paint();
  const QRect a = BlueInk(ltr, row), b = BlueInk(rtl, row);
  ASSERT_FALSE(a.isEmpty());
  // The cell stands mirrored: the text within the mirrored cell, right-aligned
  // there, left of the drop-down button on the left of the cell.
  const int mirroredLeft = G->ClientWidth() - cell.Right, mirroredRight = G->ClientWidth() - cell.Left;
  // Mirroring maps x to the client width less x: in a width of 660, a cell from 100 to 200 would
  // land at 460 to 560.
  EXPECT_GE(b.left(), mirroredLeft + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_LE(b.right(), mirroredRight);
  EXPECT_GT(b.left(), (mirroredLeft + mirroredRight) / 2) << "right-aligned";
  // The same glyphs, not their mirror image.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(ltr.copy(a), rtl.copy(b));
  // Shows that the glyphs are not symmetric; otherwise the equality above would hold for mirrored
  // text too.
  EXPECT_NE(ltr.copy(a), rtl.copy(b).mirrored(true, false));
}

TEST_F(CellAreas, TheCornerBetweenTheScrollBarsIsButtonFace) {
  DS->Close();
  // Continues the ids of the first three records to make 60 rows, too many for the height, while
  // the 300-pixel columns below overflow the width.
  for (int i = 4; i <= 60; ++i) DS->AddRecord({i, QStringLiteral("Item %1").arg(i), i * 1.5});
  DS->Open();
  for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->SetWidth(300);
  G->SetBorderStyle(bsSingle);
  UiTest::ProcessEvents();
  TSizeGripPanelEh* panel = G->CornerScrollBarPanelControl();
  ASSERT_TRUE(panel && panel->Visible());
  const TRect corner = panel->BoundsRect();
  ASSERT_GT(corner.Width(), 4) << "both bars show";
  ASSERT_GT(corner.Height(), 4);
  const QImage img = UiTest::Grab(G);
  // The count must equal the full area, so a single pixel of another colour in the corner fails
  // the test.
  EXPECT_EQ(UiTest::CountColor(img, corner, ColorToRGB(clBtnFace)), corner.Width() * corner.Height());
}
