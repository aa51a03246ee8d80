// The data grid's cell drawing in a shown window over an in-memory dataset:
// the indicator (row arrow, record numbers and their step), alternating row
// colours, hidden duplicate values, the required-field mark, sort markers
// and sort indexes in titles, the in-title filter button, footer cells,
// the border rules of each band, the highlight without a look object and
// the loading picture.
#include "controls/ColorFunctions.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhMenus.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridParams.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Opens up two protected members to the tests and counts the loading steps. Both counted steps
// still call the inherited ones, so a test that reads pixels sees the usual picture.
class PaintGrid : public TDBGridEh {
 public:
  explicit PaintGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  using TCustomDBGridEh::CheckDrawCellBorder;
  using TCustomDBGridEh::DataLink;
  // The loading picture's steps as a descendant takes them over.
  int LoadingPaints = 0;
  int LoadingUnpaints = 0;
  // Counted per call of the virtual step, not per start of the loading status, which is how a
  // nested start can be told from the outermost one.
  void PaintLoadingMode(int RenderDuration) override {
    ++LoadingPaints;
    TDBGridEh::PaintLoadingMode(RenderDuration);
  }
  void UnpaintLoadingMode(int RenderDuration) override {
    ++LoadingUnpaints;
    TDBGridEh::UnpaintLoadingMode(RenderDuration);
  }
};

// A look object that notes where sort markers are drawn.
class RecordingStyle : public TDBGridEhStyle {
 public:
  std::vector<TRect> Markers;
  // Notes the rectangle and then draws as usual. Entries pile up from one paint to the next, so a
  // test empties Markers right before the paint it wants to look at.
  void DrawSortMarker(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid, TSortMarkerEh Direction,
                      bool Selected, const TRect& ARect) override {
    Markers.push_back(ARect);
    TDBGridEhStyle::DrawSortMarker(Canvas, SMStyle, Grid, Direction, Selected, ARect);
  }
};

// Base for the pixel tests. The grid is painted into an image of its client size, so a rectangle
// from CellRect can be used on the image without conversion. Raw column 0 is the indicator, which
// makes raw column n the grid's Column(n - 1).
class DBGridPaintTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    // Visual styles are a global setting. They are off here so that cells have plain, countable
    // colours; TearDown switches them on again for the tests that follow.
    SetThemesEnabled(false);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 700, 460);
    DS = new TTestDataSet(Form.get());
    DS->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20).AddFieldDef("amount", ftFloat);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new PaintGrid(Form.get());
    G->SetParent(Form.get());
    // Without a border the client area starts at the grid's own corner and has its full size.
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 660, 420);
    // Fixed cells are drawn flat. Relief edges would count as ink wherever a test compares a title
    // or an indicator cell with a single background colour.
    G->SetOptionsEh(G->OptionsEh() - dghFixed3D);
  }
  // The form owns the grid, the source and the datasets, so resetting it ends them all. Events are
  // handled afterwards, before the next test starts.
  void TearDown() override {
    Form.reset();
    UiTest::ProcessEvents();
    SetThemesEnabled(true);
  }
  // An empty Name counts as false and gives Item 1, Item 2 and so on. The amounts grow by 1.5 per
  // record, so six records add up to 31.5.
  void Fill(int Rows, const std::function<Variant(int)>& Name = {}) {
    for (int i = 1; i <= Rows; ++i)
      DS->AddRecord({i, Name ? Name(i) : Variant(QStringLiteral("Item %1").arg(i)), i * 1.5});
  }
  // The source is bound before the dataset opens, so the grid takes its columns and rows over from
  // the opening, and the form is shown with data already in it.
  void Open() {
    G->SetDataSource(Source);
    DS->Open();
    Form->Show();
    UiTest::ProcessEvents();
  }
  QImage Paint() {
    // Painting to a bitmap leaves out whatever lies over the window on the screen and gives each
    // call a complete new picture.
    TBitmap bmp(G->ClientWidth(), G->ClientHeight());
    G->PaintTo(bmp.Canvas());
    // GRID_PAINT_DUMP=PREFIX: each picture to PREFIX_N.png, to look at.
    if (const char* f = std::getenv("GRID_PAINT_DUMP"))
      bmp.ToImage().save(QStringLiteral("%1_%2.png").arg(QString::fromLocal8Bit(f)).arg(++FDumps));
    return bmp.ToImage();
  }
  // The cell without its right and bottom lines.
  TRect Cell(int Col, int Row) {
    TRect r = G->CellRect(Col, Row);
    // CellRect includes the one-pixel lines on the right and at the bottom. They have colours of
    // their own and would be counted as ink.
    --r.Right;
    --r.Bottom;
    return r;
  }
  // Record counts from 0 at the top of the data rows shown, so it matches the record number less 1
  // only while the grid is not scrolled.
  int DataRow(int Record) { return G->TopDataOffset() + Record; }
  // Pixels of R lighter than a light grey (white text, anti-aliased).
  static int Light(const QImage& Img, const TRect& R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Img.pixelColor(x, y).lightness() > 200) ++n;
    return n;
  }
  // Pixels of R that differ from Background.
  static int Ink(const QImage& Img, const TRect& R, TColor Background) {
    // Everything that is not exactly Background counts, smoothed edges of letters included. A cell
    // of 10 by 5 pixels with 45 in the background colour has an ink of 5.
    return R.Width() * R.Height() - UiTest::CountColor(Img, R, Background);
  }

  // The one owner among these members. The raw pointers below it are no longer valid after
  // Form.reset().
  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  PaintGrid* G = nullptr;
  int FDumps = 0;
};

// ---- the indicator -----------------------------------------------------------------------------

TEST(RecNoIndicatorTextTest, StepShowsEveryNthNumberAndMarksTheRest) {
  const String dot = QStringLiteral("\u00B7");
  struct Case {
    int Step;
    std::vector<std::pair<int, String>> Shown;  // record number -> text (record count 12, current 7)
  };
  // The first record, the current one and the last of the 12 show their numbers besides the
  // multiples of the step, so 1, 7 and 12 appear with a step of 5. An even step marks its half way
  // with a dash: with 4 these are 2, 6 and 10. The others get a dot.
  const Case cases[] = {
      {5, {{1, "1"}, {2, dot}, {5, "5"}, {7, "7"}, {9, dot}, {10, "10"}, {12, "12"}}},
      {4, {{1, "1"}, {2, "-"}, {3, dot}, {4, "4"}, {5, dot}, {6, "-"}, {7, "7"}, {10, "-"}, {11, dot}}},
      // A step of 0 (or below) shows every number.
      {0, {{1, "1"}, {2, "2"}, {3, "3"}, {9, "9"}}},
      {-3, {{2, "2"}, {11, "11"}}},
  };
  for (const Case& c : cases)
    for (const auto& [recNo, text] : c.Shown)
      EXPECT_EQ(RecNoIndicatorText(recNo, c.Step, 12, recNo == 7, false), text)
          << "step " << c.Step << ", record " << recNo;
  EXPECT_EQ(RecNoIndicatorText(7, 1, 12, true, true), String()) << "the record being inserted";
  // A record number of 0 belongs to no record and gives an empty text as well, even when nothing
  // is being inserted.
  EXPECT_EQ(RecNoIndicatorText(0, 1, 12, false, false), String());
}

TEST_F(DBGridPaintTest, IndicatorShowsTheArrowOnTheCurrentRowAndTheRecordNumbers) {
  Fill(12);
  Open();
  // Record numbers count from 1 and the helpers below count rows from 0, so this is row 2 in the
  // checks.
  DS->SetRecNo(3);
  G->SetOptionsEh(G->OptionsEh() + dghShowRecNo);
  UiTest::ProcessEvents();
  const TColor back = G->IndicatorParams()->Color();
  // Step 0 acts as 1: every row shows its number.
  G->IndicatorParams()->SetRecNoShowStep(0);
  QImage img = Paint();
  const int width = Cell(0, 1).Width();
  // The indicator cell has two parts: the last 11 pixels hold the arrow and the rest the number.
  // Both helpers must use the same 11, or a piece of the arrow would count as a digit.
  auto arrowArea = [&](int Record) {
    const TRect c = Cell(0, DataRow(Record));
    return TRect(c.Right - 11, c.Top, c.Right, c.Bottom);
  };
  auto numberArea = [&](int Record) {
    const TRect c = Cell(0, DataRow(Record));
    return TRect(c.Left, c.Top, c.Right - 11, c.Bottom);
  };
  // The cell has to be clearly wider than the arrow's 11 pixels, otherwise the number areas would
  // be empty and the ink counts would mean nothing.
  ASSERT_GT(width, 20);
  EXPECT_GT(Ink(img, arrowArea(2), back), 5) << "the arrow on the current row";
  for (int r : {0, 1, 3, 4}) EXPECT_EQ(Ink(img, arrowArea(r), back), 0) << "row " << r;
  // Kept from the picture with every number shown, as the measure for each row in the next one;
  // numbers differ in ink, so rows are compared with themselves.
  std::vector<int> numberInk;
  for (int r = 0; r < 12; ++r) numberInk.push_back(Ink(img, numberArea(r), back));
  for (int r = 0; r < 12; ++r) EXPECT_GT(numberInk[r], 4) << "number of record " << r + 1;
  // Step 5: records 2..4 show a dot, far less ink than a number.
  G->IndicatorParams()->SetRecNoShowStep(5);
  // The current record always shows its number. Moving to 12 keeps that exception away from
  // records 2, 5 and 10, which are compared below.
  DS->SetRecNo(12);
  UiTest::ProcessEvents();
  img = Paint();
  // A dot has to have less than half the ink of the digit it replaces. For the numbers that stay,
  // three quarters are enough, which leaves room for small differences in drawing.
  EXPECT_LT(Ink(img, numberArea(1), back), numberInk[1] / 2) << "record 2: a dot";
  EXPECT_GE(Ink(img, numberArea(4), back), numberInk[4] * 3 / 4) << "record 5: its number";
  EXPECT_GE(Ink(img, numberArea(9), back), numberInk[9] * 3 / 4) << "record 10: its number";
}

TEST_F(DBGridPaintTest, ASelectedRowsIndicatorShowsTheHighlightAndItsNumber) {
  // The indicator of a selected row is filled in the highlight and its
  // number written on it in white, with and without visual styles; the
  // current row among selected ones shows a white arrow.
  Fill(8);
  G->SetOptions(G->Options() + dgMultiSelect);
  // Fixed cells in relief: with visual styles they are header faces.
  G->SetOptionsEh(G->OptionsEh() + dghShowRecNo + dghFixed3D);
  Open();
  // Moves to each record and selects it, and ends on 4. That record is therefore selected and
  // current at once, the one case in which the arrow is drawn over the highlight.
  for (int recNo : {2, 4}) {
    DS->SetRecNo(recNo);
    G->SelectedRows()->SetCurrentRowSelected(true);
  }
  UiTest::ProcessEvents();
  for (const bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "visual styles" : "classic");
    SetThemesEnabled(themed);
    const QImage img = Paint();
    // The expected fill is a mixture of dark grey and the system highlight, not the highlight
    // itself, so it is computed by the same function instead of being written as a fixed colour.
    const TColor highlight = ApproximateColor(RGB(64, 64, 64), clHighlight, 63);
    for (int record : {1, 3}) {
      const TRect c = Cell(0, DataRow(record));
      // Leaves out two pixels at the edges, where relief is drawn, and the 11 pixels of the arrow,
      // so what remains is the fill and the number.
      const TRect number(c.Left + 2, c.Top + 2, c.Right - 11, c.Bottom - 2);
      const int area = number.Width() * number.Height();
      EXPECT_GT(UiTest::CountColor(img, number, highlight), area / 2) << "record " << record + 1 << ": the highlight";
      EXPECT_GT(Light(img, number), 4) << "record " << record + 1 << ": its number";
    }
    const TRect c = Cell(0, DataRow(3));
    const TRect arrow(c.Right - 11, c.Top, c.Right, c.Bottom);
    EXPECT_GE(Light(img, arrow), 9) << "the white arrow of the current row";
    // An unselected row keeps the indicator's own colour.
    const TRect plain = Cell(0, DataRow(0));
    // Record 1 is neither selected nor current. Not a single pixel of the highlight mixture may
    // show there, in either of the two looks.
    EXPECT_EQ(UiTest::CountColor(img, TRect(plain.Left + 2, plain.Top + 2, plain.Right - 11, plain.Bottom - 2),
                                 highlight),
              0);
  }
}

// A row's data cells show its own record's selection: the rows selected
// share one background, the others another, whichever rows are chosen and
// however the choice changes between two paints.
TEST_F(DBGridPaintTest, EachRowsCellsShowTheirOwnRecordsSelection) {
  Fill(6);
  // The selection has to show even when the grid does not have the focus, since the test does
  // nothing to give it.
  G->SetOptions(G->Options() + dgMultiSelect + dgAlwaysShowSelection);
  Open();
  // Each choice follows another on the same grid: rows with gaps between them, one row, neighbours
  // at the top, and none. A background left over from the paint before would show up as a row with
  // the wrong colour.
  const std::vector<std::vector<int>> choices = {{1, 3}, {2}, {0, 1, 4}, {}};
  for (const std::vector<int>& chosen : choices) {
    SCOPED_TRACE(testing::Message() << "selected " << testing::PrintToString(chosen));
    G->SelectedRows()->Clear();
    for (const int record : chosen) {
      DS->SetRecNo(record + 1);
      G->SelectedRows()->SetCurrentRowSelected(true);
    }
    DS->SetRecNo(6);  // the current row stays out of the rows compared
    UiTest::ProcessEvents();
    const QImage img = Paint();
    // Right of the text, inside the third column's cell.
    auto background = [&](int Record) {
      // The amount column is used, and the point lies three pixels inside the cell's top right
      // corner, away from the lines.
      const TRect c = Cell(3, DataRow(Record));
      return img.pixel(c.Right - 3, c.Top + 3);
    };
    // The first row of each kind sets the colour for its kind and the later ones must equal it. No
    // fixed colours are needed; the two kinds only have to differ from each other.
    std::optional<QRgb> plain, selected;
    for (int record = 0; record < 5; ++record) {
      const bool isChosen = std::find(chosen.begin(), chosen.end(), record) != chosen.end();
      std::optional<QRgb>& same = isChosen ? selected : plain;
      if (!same) same = background(record);
      EXPECT_EQ(background(record), *same) << "record " << record + 1;
    }
    // With nothing chosen no selected colour was ever read, so there is nothing to compare in that
    // case.
    if (plain && selected) {
      EXPECT_NE(*plain, *selected);
    }
  }
}

TEST_F(DBGridPaintTest, WithoutVisualStylesTheIndicatorDrawsTheClassicPictures) {
  Fill(5);
  Open();
  DS->SetRecNo(2);
  UiTest::ProcessEvents();
  const TColor back = G->IndicatorParams()->Color();
  // Counts the picture's own opaque dark pixels. The cell's ink must equal this number exactly, so
  // the picture has to appear whole and nothing else may be drawn in the cell.
  auto dark = [](const QImage& Img) {
    int n = 0;
    for (int y = 0; y < Img.height(); ++y)
      for (int x = 0; x < Img.width(); ++x)
        if (Img.pixelColor(x, y).alpha() > 0 && Img.pixelColor(x, y).lightness() < 60) ++n;
    return n;
  };
  struct Case {
    const char* Name;
    std::function<void()> Act;
    int State;
  };
  // The cases run in this order on one dataset. The last one ends the edit that the one before
  // began, so that the insert starts from browsing.
  const Case cases[] = {
      {"browsing", [] {}, 0},
      {"editing", [this] { DS->Edit(); }, 2},
      {"inserting", [this] { DS->Cancel(); DS->Insert(); }, 3},
  };
  for (const Case& k : cases) {
    k.Act();
    UiTest::ProcessEvents();
    const QImage img = Paint();
    // An inserted record takes a row of its own, so the grid is asked where it is; in the other
    // states the current record is record 2.
    const int row = k.State == 3 ? G->Row() : DataRow(1);
    const QImage picture = DBGridEhIndicators()->Image(RowIndicatorIndex(k.State));
    EXPECT_EQ(Ink(img, Cell(0, row), back), dark(picture)) << k.Name;
  }
  DS->Cancel();
  // The states 1 and 4 are not reached by the cases above, so only the picture numbers they lead
  // to are checked.
  EXPECT_EQ(RowIndicatorIndex(1), 5);
  EXPECT_EQ(RowIndicatorIndex(4), 6);
}

// The box around the pixels of R that differ from Background (empty when
// there are none).
TRect InkBox(const QImage& Img, const TRect& R, TColor Background) {
  const QColor back = ToQColor(Background);
  // Starts inside out, with the left edge at the far right. The first pixel found pulls all four
  // sides into place, and if there is none the result has Left greater than Right, which callers
  // test before they use it.
  TRect box(R.Right, R.Bottom, R.Left - 1, R.Top - 1);
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (Img.pixelColor(x, y).rgb() != back.rgb()) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // Right and Bottom are the last pixels found and not one past them, unlike in the other
        // rectangles here. Distances to a cell's edge have to allow for that one pixel.
        box.Right = std::max(box.Right, x);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

TEST_F(DBGridPaintTest, AWhollySelectedGridShowsItsIndicatorTitleInTheHighlight) {
  Fill(6);
  G->SetOptions(G->Options() + dgMultiSelect);
  G->SetOptionsEh(G->OptionsEh() + dghFixed3D);
  // Adds a sign at the right of the indicator's title cell; the test needs it to see that its
  // colour changes with the highlight.
  G->IndicatorTitle()->SetShowDropDownSign(true);
  Open();
  const TColor highlight = ApproximateColor(RGB(64, 64, 64), clHighlight, 63);
  for (const bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "visual styles" : "classic");
    SetThemesEnabled(themed);
    const TRect c = Cell(0, 0);
    const TRect inside(c.Left + 2, c.Top + 2, c.Right - 2, c.Bottom - 2);
    // The first pass ends with everything selected, so the second one has to clear that before it
    // can check the unselected look.
    G->Selection()->Clear();
    UiTest::ProcessEvents();
    EXPECT_EQ(UiTest::CountColor(Paint(), inside, highlight), 0) << "nothing selected";
    G->Selection()->SelectAll();
    ASSERT_EQ(G->Selection()->SelectionType(), gstAll);
    UiTest::ProcessEvents();
    const QImage img = Paint();
    // More than half of the inner area must be filled; the rest is left to the drop-down sign and
    // to smoothing.
    EXPECT_GT(UiTest::CountColor(img, inside, highlight), inside.Width() * inside.Height() / 2);
    // The drop-down sign turns light on it.
    EXPECT_GT(Light(img, TRect(c.Right - 12, c.Top, c.Right, c.Bottom)), 3);
  }
}

// A grid whose look is a custom style with dark fixed cells.
class CustomStyleGrid : public PaintGrid {
 public:
  using PaintGrid::PaintGrid;
  // Answers yes regardless of any style loaded, which sends the grid down the path for custom
  // styles while the test itself sets the dark colours.
  bool IsCustomStyleActive() override { return true; }
};

TEST_F(DBGridPaintTest, TheEditingSignIsCentredAndTheInsertingSignSitsInTheCorner) {
  Fill(5);
  Open();
  SetThemesEnabled(true);
  DS->SetRecNo(2);
  UiTest::ProcessEvents();
  // The background measured against is the indicator's colour taken towards black by
  // ApproachToColorEh, not the plain colour. If the drawing used another shade, the whole cell
  // would count as ink and the box would fill it.
  const TColor back = ApproachToColorEh(G->IndicatorParams()->Color(), clBlack, 10);
  // The indicator's part of the cell: the 11 pixels before the last one.
  auto place = [&](int Row) {
    const TRect c = G->CellRect(0, Row);
    return TRect(c.Right - 12, c.Top, c.Right - 1, c.Bottom);
  };
  G->SetOptionsEh(G->OptionsEh() - dghFixed3D);
  // A solid fill in a flat cell gives one colour behind the sign, which InkBox needs to find the
  // sign's edges.
  G->IndicatorParams()->SetFillStyle(cfstSolidEh);

  DS->Edit();
  UiTest::ProcessEvents();
  TRect r = place(DataRow(1)), box = InkBox(Paint(), r, back);
  ASSERT_LE(box.Left, box.Right) << "the editing sign";
  // Compares the free space above and below the sign and allows one pixel for an odd difference.
  // The 1 is taken off because box.Bottom is the last inked row: in a cell 17 high, a sign on rows
  // 3 to 13 leaves 3 above and 16 - 13 = 3 below.
  EXPECT_LE(std::abs((box.Top - r.Top) - (r.Bottom - 1 - box.Bottom)), 1) << "centred vertically";
  DS->Cancel();

  DS->Insert();
  UiTest::ProcessEvents();
  // The row is looked up again, since the inserted record is on the grid's current row and no
  // longer on the one that was edited.
  r = place(G->Row());
  box = InkBox(Paint(), r, back);
  ASSERT_LE(box.Left, box.Right) << "the inserting sign";
  // The glyph's own margin is a pixel: the sign ends a pixel or two short
  // of the corner, far below where a centred one would.
  EXPECT_GE(box.Bottom, r.Bottom - 3);
  EXPECT_GE(box.Right, r.Right - 3);
  DS->Cancel();
}

TEST_F(DBGridPaintTest, OverACustomStylesDarkFixedCellsTheSignsAreLight) {
  // The grid from SetUp is replaced before the dataset is opened, so only the new one is ever
  // bound. All settings made in SetUp have to be repeated for it.
  delete G;
  G = new CustomStyleGrid(Form.get());
  G->SetParent(Form.get());
  G->SetBorderStyle(bsNone);
  G->SetBounds(0, 0, 660, 420);
  G->SetOptionsEh(G->OptionsEh() - dghFixed3D);
  // Both the fixed cells and the indicator get the dark colour, and the font is white, so light
  // signs are what can be read here; the colours are turned round for the last part.
  G->SetFixedColor(RGB(0x20, 0x28, 0x40));
  G->IndicatorParams()->SetColor(RGB(0x20, 0x28, 0x40));
  G->IndicatorParams()->SetFillStyle(cfstSolidEh);
  G->Font()->SetColor(clWhite);
  Fill(5);
  Open();
  SetThemesEnabled(true);
  DS->SetRecNo(2);
  UiTest::ProcessEvents();
  auto place = [&](int Row) {
    const TRect c = G->CellRect(0, Row);
    return TRect(c.Right - 12, c.Top, c.Right - 1, c.Bottom);
  };
  // Runs at once and gives back the count. The edit is cancelled inside, so the insert that
  // follows does not begin in the middle of it.
  const int editLight = [&] {
    DS->Edit();
    UiTest::ProcessEvents();
    const int n = Light(Paint(), place(DataRow(1)));
    DS->Cancel();
    return n;
  }();
  EXPECT_GT(editLight, 6) << "the light editing sign";
  DS->Insert();
  UiTest::ProcessEvents();
  EXPECT_GT(Light(Paint(), place(G->Row())), 6) << "the light inserting sign";
  DS->Cancel();
  // Over light fixed cells the signs are the usual dark ones.
  G->SetFixedColor(clBtnFace);
  G->IndicatorParams()->SetColor(clBtnFace);
  G->Font()->SetColor(clWindowText);
  DS->Edit();
  UiTest::ProcessEvents();
  const QImage img = Paint();
  const TRect r = place(DataRow(1));
  // Uses the middle of the lightness range as the limit. On the light button face the background
  // stays above it and only the sign falls below.
  int dark = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (img.pixelColor(x, y).lightness() < 128) ++dark;
  EXPECT_GT(dark, 6);
  DS->Cancel();
}

TEST_F(DBGridPaintTest, TheClassicSortMarkersAreTheirPictures) {
  Fill(4);
  // The test owns the style, not the grid. It must be detached from the grid before it is deleted
  // at the end, because the grid keeps using its pointer for drawing.
  auto* style = new RecordingStyle;
  Open();
  G->SetStyle(style);
  G->TitleParams()->SetSortMarkerStyle(smstClassicEh);
  G->Column(1)->SetWidth(90);
  for (const TSortMarkerEh marker : {smDownEh, smUpEh}) {
    SCOPED_TRACE(marker == smUpEh ? "up" : "down");
    G->Column(1)->Title()->SetSortMarker(marker);
    style->Markers.clear();
    const QImage img = Paint();
    ASSERT_EQ(style->Markers.size(), 1u);
    const TRect at = style->Markers[0];
    // Picture 4 belongs to the up marker and 3 to the down marker. The recorded rectangle tells
    // where in the title the picture must be found pixel by pixel.
    const QImage picture = DBGridEhSortMarkerImages()->Image(marker == smUpEh ? 4 : 3);
    int shown = 0, differ = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        // Where the picture is transparent the title shows through, and its colour says nothing
        // about the marker.
        if (picture.pixelColor(x, y).alpha() == 0) continue;
        ++shown;
        if (img.pixelColor(at.Left + x, at.Top + y).rgb() != picture.pixelColor(x, y).rgb()) ++differ;
      }
    // Without this, a picture that is entirely transparent would pass the comparison with no
    // difference at all.
    EXPECT_GT(shown, 10);
    EXPECT_EQ(differ, 0);
  }
  G->SetStyle(nullptr);
  delete style;
}

// ---- row colours -----------------------------------------------------------------------------

TEST_F(DBGridPaintTest, OddAndEvenRowColoursOnlyWhenRecordsAreNumbered) {
  // Rows are odd or even by their record number, counted from 1. Row1 is the colour expected for
  // record 1, which takes the odd colour, and Row2 the one for record 2.
  struct Case {
    const char* Name;
    bool Sequenced;
    TColor Even, Odd;  // clDefault: left unset
    TColor Row1, Row2;
  };
  const TColor grid = clWindow;
  const Case cases[] = {
      {"both set, sequenced", true, clAqua, clYellow, clYellow, clAqua},
      {"both set, not sequenced", false, clAqua, clYellow, grid, grid},
      {"odd alone", true, clDefault, clYellow, clYellow, grid},
      {"none", true, clDefault, clDefault, grid, grid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a grid on which no row colour was ever set, because the stored flags are
    // checked too. The form is destroyed and SetUp builds everything again within the same test.
    Form.reset();
    SetUp();
    Fill(8);
    // Without record numbers there is no odd or even, so both colours have to be ignored even
    // though they are set and reported as stored.
    DS->SetSequenced(c.Sequenced);
    if (c.Even != clDefault) G->SetEvenRowColor(c.Even);
    if (c.Odd != clDefault) G->SetOddRowColor(c.Odd);
    EXPECT_EQ(G->IsOddRowColorStored(), c.Odd != clDefault);
    EXPECT_EQ(G->IsEvenRowColorStored(), c.Even != clDefault);
    Open();
    DS->Last();  // keep the highlight off the rows looked at
    DS->First();
    // Leads to record 7, well below the three rows that are measured.
    DS->MoveBy(6);
    UiTest::ProcessEvents();
    const QImage img = Paint();
    const TRect r1 = Cell(2, DataRow(0)), r2 = Cell(2, DataRow(1)), r3 = Cell(2, DataRow(2));
    // Half the cell is enough, because the name is written on the colour. The third record must
    // repeat the first one's, which shows that the colours alternate and do not merely differ
    // once.
    EXPECT_GT(UiTest::CountColor(img, r1, c.Row1), r1.Width() * r1.Height() / 2);
    EXPECT_GT(UiTest::CountColor(img, r2, c.Row2), r2.Width() * r2.Height() / 2);
    EXPECT_GT(UiTest::CountColor(img, r3, c.Row1), r3.Width() * r3.Height() / 2);
  }
}

// ---- the search panel's text -----------------------------------------------------------------

TEST_F(DBGridPaintTest, SearchPanelTextIsHighlightedInTheCells) {
  // Only the second record contains the searched letters, so the other rows show that cells
  // without a match stay unmarked.
  Fill(4, [](int i) { return Variant(i == 2 ? QStringLiteral("Battery") : QStringLiteral("Screen")); });
  Open();
  // The current row moves to the end, so that the selection's colour does not mix with the mark in
  // the row being looked at.
  DS->Last();
  const TColor mark = RGB(255, 255, 150);
  G->SearchPanel()->SetLocation(splExternal);
  // Sets the text but leaves the panel inactive. The first picture shows that the text alone marks
  // nothing.
  G->SearchPanel()->InterSetSearchingText(QStringLiteral("TTER"));
  QImage img = Paint();
  EXPECT_EQ(UiTest::CountColor(img, Cell(2, DataRow(1)), mark), 0) << "the panel is not active";
  G->SearchPanel()->SetActive(true);
  ASSERT_TRUE(G->SearchPanel()->Active());
  img = Paint();
  const TRect hit = Cell(2, DataRow(1));
  EXPECT_GT(UiTest::CountColor(img, hit, mark), 20) << "found without regard to case";
  // The mark lies over the found letters, not at the start of the text.
  const TRect start(hit.Left, hit.Top, hit.Left + 8, hit.Bottom);
  EXPECT_EQ(UiTest::CountColor(img, start, mark), 0);
  EXPECT_EQ(UiTest::CountColor(img, Cell(2, DataRow(0)), mark), 0) << "no match";
  // The id cell of the same record has no match; the mark belongs to the cell in which the text
  // was found, not to the row.
  EXPECT_EQ(UiTest::CountColor(img, Cell(1, DataRow(1)), mark), 0);
  // In the selected row the found letters are written in the window text
  // colour on the mark, not in the selection's light text.
  G->SetOptions(G->Options() + dgRowSelect);
  // The row is expected in the colour of a focused selection, so the grid needs the focus before
  // it is painted again.
  G->SetFocus();
  UiTest::WaitFor([&] { return G->Focused(); });
  DS->First();
  DS->Next();
  img = Paint();
  EXPECT_GT(UiTest::CountColor(img, start, ColorToRGB(clHighlight)), 10) << "the row is drawn selected";
  // Collects the smallest rectangle around all mark pixels. Here Right and Bottom are one past the
  // last pixel found, so the loops below can use them as plain upper limits.
  TRect box(hit.Right, hit.Bottom, hit.Left, hit.Top);
  for (int y = hit.Top; y < hit.Bottom; ++y)
    for (int x = hit.Left; x < hit.Right; ++x)
      if (UiTest::PixelAt(img, x, y) == mark) {
        box.Left = std::min(box.Left, x), box.Right = std::max(box.Right, x + 1);
        box.Top = std::min(box.Top, y), box.Bottom = std::max(box.Bottom, y + 1);
      }
  int dark = 0;
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) {
      const QColor c = img.pixelColor(x, y);
      // Each colour channel has to be low, so neither the yellow mark nor the selection's light
      // text is counted as a dark letter.
      dark += c.red() < 90 && c.green() < 90 && c.blue() < 90;
    }
  EXPECT_GT(UiTest::CountColor(img, hit, mark), 20) << "the mark in the selected row";
  EXPECT_GT(dark, 10) << "dark letters on the mark";
  G->SetOptions(G->Options() - dgRowSelect);
  G->SearchPanel()->SetActive(false);
}

// ---- hidden duplicates -----------------------------------------------------------------------

TEST_F(DBGridPaintTest, HiddenDuplicatesShowOnlyTheFirstValueAndJoinTheRows) {
  const char* names[] = {"Same", "Same", "Same", "Other", "Last"};
  Fill(5, [&](int i) { return Variant(QString::fromLatin1(names[i - 1])); });
  Open();
  // The current row goes to record 5, so its highlight does not cover the four rows that are
  // compared.
  DS->Last();
  G->Column(1)->SetHideDuplicates(true);
  UiTest::ProcessEvents();
  const QImage img = Paint();
  const TColor back = G->Column(1)->Color();
  EXPECT_GT(Ink(img, Cell(2, DataRow(0)), back), 10) << "the first shows its text";
  EXPECT_EQ(Ink(img, Cell(2, DataRow(1)), back), 0) << "the second is empty";
  EXPECT_EQ(Ink(img, Cell(2, DataRow(2)), back), 0) << "the third is empty";
  EXPECT_GT(Ink(img, Cell(2, DataRow(3)), back), 10);
  // The lines between the three equal rows take the column colour; the
  // line under the third stays a grid line.
  const TRect full0 = G->CellRect(2, DataRow(0)), full1 = G->CellRect(2, DataRow(1)),
              full2 = G->CellRect(2, DataRow(2));
  // Leaves out the ends of each line, where the vertical grid lines cross it and would add their
  // own colour.
  const int x0 = full0.Left + 1, x1 = full0.Right - 2;
  const TRect line01(x0, full0.Bottom - 1, x1, full0.Bottom), line12(x0, full1.Bottom - 1, x1, full1.Bottom),
      line23(x0, full2.Bottom - 1, x1, full2.Bottom);
  // Every pixel of the two inner lines must have the column's colour. A single pixel in the line
  // colour would mean the rows are not joined.
  EXPECT_EQ(UiTest::CountColor(img, line01, back), line01.Width());
  EXPECT_EQ(UiTest::CountColor(img, line12, back), line12.Width());
  EXPECT_EQ(UiTest::CountColor(img, line23, back), 0);
  // A column that does not hide its duplicates shows every value.
  EXPECT_GT(Ink(img, Cell(1, DataRow(1)), back), 3);
}

// ---- the required-field mark -----------------------------------------------------------------

TEST_F(DBGridPaintTest, RequiredMarkOnlyOnTheRowBeingInserted) {
  // The dataset from SetUp stays with the form but is no longer used. The new one differs in that
  // name is a required field, given by the last argument.
  DS = new TTestDataSet(Form.get());
  DS->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20, true).AddFieldDef("amount", ftFloat);
  // The names are null although the field is required. Existing records with a missing value must
  // still show no mark; that is what the first paint checks.
  for (int i = 1; i <= 4; ++i) DS->AddRecord({i, Null(), 1.0});
  Source->SetDataSet(DS);
  Open();
  G->Column(1)->SetHighlightRequired(true);
  QImage img = Paint();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(UiTest::CountColor(img, Cell(2, DataRow(r)), clRed), 0) << "browsing";
  DS->SetRecNo(2);
  DS->Insert();
  UiTest::ProcessEvents();
  const int current = G->Row();
  img = Paint();
  EXPECT_GT(UiTest::CountColor(img, Cell(2, current), clRed), 5);
  // Walks all data rows from below the title and skips the inserted one, because the mark must not
  // spread to the other records, whose names are just as empty.
  for (int row = G->TopDataOffset(); row < G->RowCount(); ++row)
    if (row != current) { EXPECT_EQ(UiTest::CountColor(img, Cell(2, row), clRed), 0) << "row " << row; }
  EXPECT_EQ(UiTest::CountColor(img, Cell(1, current), clRed), 0) << "only the marked column";
  DS->Cancel();
}

// ---- edit buttons and drawing events ---------------------------------------------------------

TEST_F(DBGridPaintTest, EditButtonsShowWhereTheShowOptionsAllow) {
  Fill(6);
  Open();
  G->Column(1)->SetWidth(120);
  G->Column(1)->SetAlwaysShowEditButton(true);
  G->Column(1)->SetButtonStyle(cbsEllipsis);
  DS->SetRecNo(3);
  UiTest::ProcessEvents();
  const TColor back = G->Column(1)->Color();
  // Measures the strip at the right end of the cell, as wide as the column says its edit button
  // is. Record is counted from 0, so 2 is the current record.
  auto buttonInk = [&](const QImage& Img, int Record) {
    const TRect c = Cell(2, DataRow(Record));
    const TRect b(c.Right - G->Column(1)->InplaceEditorButtonWidth() + 1, c.Top, c.Right, c.Bottom);
    return Ink(Img, b, back);
  };
  struct Case {
    const char* Name;
    TEditButtonsShowOptionsEh Options;
    bool OtherRows, CurrentRow;
  };
  // The dataset is only browsing in all three cases, so the option that waits for editing hides
  // the button on the current row too.
  const Case cases[] = {
      {"always", {}, true, true},
      {"only on the current row", {sebShowOnlyForCurRowEh}, false, true},
      {"only while editing", {sebShowOnlyWhenDataEditingEh}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    G->SetEditButtonsShowOptions(c.Options);
    const QImage img = Paint();
    EXPECT_EQ(buttonInk(img, 0) > 0, c.OtherRows);
    EXPECT_EQ(buttonInk(img, 4) > 0, c.OtherRows);
    EXPECT_EQ(buttonInk(img, 2) > 0, c.CurrentRow);
  }
}

// The two events work differently: the data cell handler can take over the drawing by setting
// Processed, while the footer handler has no such parameter and comes in addition to the grid's
// own drawing.
TEST_F(DBGridPaintTest, AdvancedDrawingHandlerTakesTheCellAndFooterHandlerFollowsTheDefault) {
  Fill(4);
  G->SetFooterRowCount(1);
  Open();
  DS->Last();
  const TColor back = G->Column(1)->Color();
  int footers = 0;
  G->OnDrawFooterCell = [&](TObject*, int DataCol, int Row, TColumnEh* Column, const TRect&, TGridDrawState) {
    // Footer rows are numbered from 0 in the event, apart from the grid's own rows, and DataCol is
    // an index into the grid's columns without the indicator.
    EXPECT_EQ(Row, 0);
    EXPECT_EQ(Column, G->Column(DataCol));
    ++footers;
  };
  G->OnAdvDrawDataCell = [&](TObject*, TGridCoord, TGridCoord AreaCell, TColumnEh* Column, const TRect&,
                             TAxisColCellParamsEh* Params, bool& Processed) {
    // The handler sees the cell's text and takes the first row of the
    // name column.
    if (Column == G->Column(1) && AreaCell.Y == 0) {
      EXPECT_EQ(Params->Text(), QStringLiteral("Item 1"));
      // Takes over the drawing and draws nothing itself, so an empty cell proves that the grid did
      // not draw its text.
      Processed = true;
    }
  };
  const QImage img = Paint();
  EXPECT_EQ(Ink(img, Cell(2, DataRow(0)), back), 0) << "drawn by the handler (which drew nothing)";
  EXPECT_GT(Ink(img, Cell(2, DataRow(1)), back), 10);
  // The handlers are assigned after the grid was opened and shown, and just one picture is painted
  // afterwards, so each visible column accounts for one call in the single footer row.
  EXPECT_EQ(footers, G->VisibleColumnCount());
}

// ---- titles ----------------------------------------------------------------------------------

TEST_F(DBGridPaintTest, SortIndexOnlyWithTwoMarkedColumnsAndNarrowImageTitlesLoseMarkerThenIndex) {
  Fill(4);
  auto* style = new RecordingStyle;
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  Open();
  G->SetStyle(style);
  const TColor back = G->TitleParams()->Color();
  // The index is written at the right end of the title. The strip is 7 pixels wide and leaves out
  // the cell's outermost pixel, so edges are not taken for a digit.
  auto indexArea = [&](int Col) {
    const TRect c = Cell(Col, 0);
    return TRect(c.Right - 8, c.Top + 1, c.Right - 1, c.Bottom - 1);
  };
  // The style records the markers of all titles in one list; a marker is given to a column by
  // lying within its cell.
  auto markersIn = [&](int Col) {
    const TRect c = Cell(Col, 0);
    int n = 0;
    for (const TRect& m : style->Markers)
      if (m.Left >= c.Left && m.Right <= c.Right + 1) ++n;
    return n;
  };
  G->Column(0)->SetWidth(90);
  G->Column(1)->SetWidth(90);
  G->Column(0)->Title()->SetSortMarker(smUpEh);
  style->Markers.clear();
  QImage img = Paint();
  EXPECT_EQ(markersIn(1), 1) << "one sort-marked column: a marker";
  EXPECT_EQ(Ink(img, indexArea(1), back), 0) << "one sort-marked column: no index";
  EXPECT_EQ(markersIn(2), 0);

  // The second mark changes the first title as well: with one column the index has nothing to
  // tell, with two both titles show theirs.
  G->Column(1)->Title()->SetSortMarker(smDownEh);
  ASSERT_EQ(G->SortMarkedColumns().size(), 2u);
  ASSERT_GT(G->Column(1)->Title()->SortIndex(), 0);
  style->Markers.clear();
  img = Paint();
  EXPECT_EQ(markersIn(1), 1);
  EXPECT_EQ(markersIn(2), 1);
  EXPECT_GT(Ink(img, indexArea(1), back), 0) << "two sort-marked columns: the index shows";
  EXPECT_GT(Ink(img, indexArea(2), back), 0);

  // A title whose image replaces its caption, narrowed step by step.
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  G->TitleParams()->SetImages(images);
  G->Column(0)->Title()->SetImageIndex(0);
  struct Case {
    int Width;
    bool Marker, Index;
  };
  // As the title narrows, the marker gives way first and the index after it: 90 pixels hold both,
  // 30 the index alone and 15 neither.
  for (const Case& c : {Case{90, true, true}, Case{30, false, true}, Case{15, false, false}}) {
    SCOPED_TRACE(c.Width);
    G->Column(0)->SetWidth(c.Width);
    UiTest::ProcessEvents();
    style->Markers.clear();
    img = Paint();
    EXPECT_EQ(markersIn(1), c.Marker ? 1 : 0);
    EXPECT_EQ(Ink(img, indexArea(1), back) > 0, c.Index);
  }
  G->TitleParams()->SetImages(nullptr);
  // The style is taken away from the grid before it is deleted, for the grid would otherwise keep
  // drawing with it.
  G->SetStyle(nullptr);
  delete style;
}

TEST_F(DBGridPaintTest, InTitleFilterButtonTakesTheRightOfTheTitle) {
  Fill(4);
  Open();
  G->Column(1)->SetWidth(120);
  const TColor back = G->TitleParams()->Color();
  const TRect title = Cell(2, 0);
  const TRect right(title.Right - 14, title.Top + 2, title.Right - 2, title.Bottom - 2);
  QImage img = Paint();
  // Shows that the strip is plain title background before the filter is turned on, so ink found
  // there later can only come from the button.
  EXPECT_EQ(Ink(img, right, back), 0) << "no filter button";
  G->STFilter()->SetLocation(stflInTitleFilterEh);
  G->STFilter()->SetVisible(true);
  G->STFilter()->SetFilterButtonDrawTime(fbdtAlwaysEh);
  UiTest::ProcessEvents();
  img = Paint();
  EXPECT_GT(
      Ink(img, TRect(Cell(2, 0).Right - 14, Cell(2, 0).Top + 2, Cell(2, 0).Right - 2, Cell(2, 0).Bottom - 2), back), 3)
      << "the button's face";
  // Shown only while the cell is hot: not drawn in a cold cell.
  G->STFilter()->SetFilterButtonDrawTime(fbdtWhenCellHotEh);
  // The mouse is not brought over the title, so with this setting the button has to disappear from
  // the same place.
  img = Paint();
  EXPECT_EQ(
      Ink(img, TRect(Cell(2, 0).Right - 14, Cell(2, 0).Top + 2, Cell(2, 0).Right - 2, Cell(2, 0).Bottom - 2), back), 0);
}

// ---- footers ---------------------------------------------------------------------------------

TEST_F(DBGridPaintTest, FooterRowShowsItsValuesOpaqueWhenSolidAndOverTheGradientOtherwise) {
  Fill(6);
  G->SetFooterRowCount(1);
  Open();
  G->SumList()->SetActive(true);
  // The sum of the six amounts is 31.5 and the count is 6. The name column gets no footer value
  // and serves as the empty cell to compare with.
  G->Column(2)->Footer()->SetValueType(fvtSum);
  G->Column(0)->Footer()->SetValueType(fvtCount);
  G->Column(2)->SetWidth(120);
  UiTest::ProcessEvents();
  // The data rows end at RowCount() - 1, so this index is the first footer.
  const int footerRow = G->RowCount();
  G->FooterParams()->SetColor(clSilver);
  const TColor back = G->FooterParams()->GetColor();
  ASSERT_EQ(back, clSilver);
  // A look that lets gradients show without themes.
  auto style = std::make_unique<TDBGridEhStyle>();
  style->SetGradientEnabledInClassicTheme(true);
  G->SetStyle(style.get());
  G->FooterParams()->SetFillStyle(cfstSolidEh);
  QImage img = Paint();
  // The footer cells below the line that parts them from the data.
  auto footerCell = [&](int Col) {
    TRect r = Cell(Col, footerRow);
    // The top pixel row belongs to the line between data and footers. It has its own colour and
    // would appear as ink in the empty cell.
    ++r.Top;
    return r;
  };
  const TRect sum = footerCell(3), count = footerCell(1), empty = footerCell(2);
  EXPECT_GT(Ink(img, sum, back), 10) << "the sum";
  EXPECT_GT(Ink(img, count, back), 3) << "the count";
  EXPECT_EQ(Ink(img, empty, back), 0) << "no footer value";
  // Solid: the text is written opaque, the cell is its colour around it.
  EXPECT_GT(UiTest::CountColor(img, sum, back), sum.Width() * sum.Height() / 2);
  // Gradient: the background varies from top to bottom, also behind the
  // text, so the text was written transparent.
  G->FooterParams()->SetFillStyle(cfstGradientEh);
  img = Paint();
  // The number is written at the right, so a column of pixels just inside the left edge shows the
  // background alone.
  const int x = sum.Left + 1;
  EXPECT_NE(UiTest::PixelAt(img, x, sum.Top + 1), UiTest::PixelAt(img, x, sum.Bottom - 2));
  EXPECT_NE(UiTest::PixelAt(img, sum.Right - 3, sum.Top + 1), UiTest::PixelAt(img, sum.Right - 3, sum.Bottom - 2))
      << "the gradient also behind the right-aligned number";
  // With a gradient, the cell is no longer one colour: much of its background now differs from the
  // footer colour and counts as ink, which was only the text before.
  EXPECT_GT(Ink(img, sum, back), sum.Width() * sum.Height() / 3);
  // The style is released at the end of this function while the grid lives on until TearDown, so
  // the grid has to let go of it here.
  G->SetStyle(nullptr);
}

// ---- borders ---------------------------------------------------------------------------------

TEST_F(DBGridPaintTest, BorderRulesByBand) {
  Fill(6);
  Open();
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    // A row of -1 stands for the first footer row. Its real index is not known when the table is
    // written, because some cases add the footer in their Setup.
    int Col, Row;
    TGridCellBorderTypeEh Border;
    bool Draw;
    std::function<TColor()> Color;  // empty: any
  };
  TDBGridLineParamsEh* lines = G->GridLineParams();
  // Raw number of the rightmost column, the one whose right border is the edge of the grid and
  // follows the boundary setting instead of the column lines.
  const int last = G->ColCount() - 1;
  // Nothing in the table is carried out while it is built. Setup runs later, once per case, and
  // the expected colours are functions so that they are read after Setup has changed the settings.
  const Case cases[] = {
      {"hidden column, right", [&] { G->SetColWidths(2, 0); }, 2, 2, cbtRightEh, false, {}},
      {"hidden column, left", [&] { G->SetColWidths(2, 0); }, 2, 2, cbtLeftEh, false, {}},
      {"hidden column title", [&] { G->SetColWidths(2, 0); }, 2, 0, cbtRightEh, false, {}},
      {"no column lines: inner column", [&] { G->SetOptions(G->Options() - dgColLines); }, 1, 2, cbtRightEh, false, {}},
      {"no column lines, boundaries: last column",
       [&] {
         G->SetOptions(G->Options() - dgColLines);
         lines->SetGridBoundaries(true);
       },
       last,
       2,
       cbtRightEh,
       true,
       {}},
      {"no column lines, no boundaries: last column",
       [&] {
         G->SetOptions(G->Options() - dgColLines);
         lines->SetGridBoundaries(false);
       },
       last,
       2,
       cbtRightEh,
       false,
       {}},
      {"data lines off: inner data line", [&] { lines->SetDataVertLines(false); }, 1, 2, cbtRightEh, false, {}},
      {"data lines off: horizontal data line", [&] { lines->SetDataHorzLines(false); }, 1, 2, cbtBottomEh, false, {}},
      {"data lines off: the indicator keeps its dark line",
       [&] {
         // Both kinds of data lines are off, yet the border of column 0 must remain: the indicator
         // is a fixed band and does not follow the settings for data lines.
         lines->SetDataVertLines(false);
         lines->SetDataHorzLines(false);
       },
       0, 2, cbtRightEh, true, [&] { return lines->GetDarkColor(); }},
      {"title line in the title's colour",
       [&] {
         G->TitleParams()->SetVertLineColor(clRed);
         G->TitleParams()->SetVertLines(true);
       },
       1, 0, cbtRightEh, true, [] { return clRed; }},
      {"title vertical lines off", [&] { G->TitleParams()->SetVertLines(false); }, 1, 0, cbtRightEh, false, {}},
      {"data line in the data colour",
       [&] {
         lines->SetDataVertLines(true);
         lines->SetDataVertColor(clBlue);
       },
       1, 2, cbtRightEh, true, [] { return clBlue; }},
      {"footer lines off",
       [&] {
         G->SetFooterRowCount(1);
         G->FooterParams()->SetVertLines(false);
       },
       1,
       -1,
       cbtRightEh,
       false,
       {}},
      {"footer top line with row lines", [&] { G->SetFooterRowCount(1); }, 1, -1, cbtTopEh, true,
       [&] { return G->FooterParams()->GetHorzLineColor(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case from the grid's own settings.
    G->SetOptions(DefaultDBGridOptions());
    G->SetFooterRowCount(0);
    lines->SetGridBoundaries(false);
    // Takes back an explicit choice instead of setting another one, so that the lines follow the
    // grid's options again; the cases without column lines depend on that.
    lines->SetDataVertLinesStored(false);
    lines->SetDataHorzLinesStored(false);
    lines->SetDataVertColor(clDefault);
    G->TitleParams()->SetVertLineColor(clDefault);
    G->TitleParams()->SetVertLinesStored(false);
    G->FooterParams()->SetVertLinesStored(false);
    // The cases with a hidden column set a width of 0, which would otherwise stay for all cases
    // after them.
    for (int i = 0; i < G->VisibleColumnCount(); ++i) G->Column(i)->SetWidth(80);
    UiTest::ProcessEvents();
    c.Setup();
    // Has to come after Setup, since adding a footer decides what lies at this index.
    const int row = c.Row < 0 ? G->RowCount() : c.Row;
    bool draw = false, extent = false;
    TColor color = clNone;
    // Asks for the decision without drawing anything. The answer comes back in draw and color;
    // extent has to be passed as well but is not checked.
    G->CheckDrawCellBorder(c.Col, row, c.Border, draw, color, extent);
    EXPECT_EQ(draw, c.Draw);
    if (c.Color) { EXPECT_EQ(color, c.Color()); }
  }
}

// ---- highlight without a look object ---------------------------------------------------------

TEST_F(DBGridPaintTest, WithoutALookObjectOnlyAlwaysShowSelectionHighlightsAnUnfocusedGrid) {
  Fill(6);
  Open();
  // Another control takes the focus.
  auto* other = new TDBGridEh(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 425, 100, 30);
  other->SetFocus();
  // No look object: as when the module's default style is gone (Style :=
  // nil falls back to the default style).
  DBGridEhDefaultStyle()->RemoveChangeNotification(G);
  // The grid has been removed from the style's listeners and is now told that the style is gone,
  // which leaves it with no look object at all. Simply setting the style to null would not do, as
  // it brings back the default one.
  G->StyleGone();
  ASSERT_EQ(G->Style(), nullptr);
  DS->SetRecNo(3);
  // Makes the name cell the current one, so the cell measured below is the one a highlight would
  // have to be on.
  G->SetCol(2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return !G->Focused(); }));
  const TRect current = Cell(2, G->Row());
  QImage img = Paint();
  // Neither the colour of an unfocused selection nor that of a focused one may appear while the
  // option is off.
  EXPECT_EQ(UiTest::CountColor(img, current, clBtnShadow), 0);
  EXPECT_EQ(UiTest::CountColor(img, current, clHighlight), 0);
  EXPECT_GT(UiTest::CountColor(img, current, G->Column(1)->Color()), current.Width() * current.Height() / 2)
      << "lost focus: the column colour";
  G->SetOptions(G->Options() + dgAlwaysShowSelection);
  UiTest::ProcessEvents();
  img = Paint();
  // The option brings back a highlight, in the button shadow colour, which marks the selection of
  // a grid without the focus.
  EXPECT_GT(UiTest::CountColor(img, current, clBtnShadow), current.Width() * current.Height() / 2);
  int light = 0;  // the text in the highlight text colour (white, smoothed)
  for (int y = current.Top; y < current.Bottom; ++y)
    for (int x = current.Left; x < current.Right; ++x)
      if (GetRValue(UiTest::PixelAt(img, x, y)) > 200) ++light;
  EXPECT_GT(light, 5);
  EXPECT_EQ(UiTest::CountColor(img, Cell(1, G->Row()), clBtnShadow), 0) << "only the current cell";
}

// ---- the loading picture ---------------------------------------------------------------------

TEST_F(DBGridPaintTest, LoadingPictureDimsTheGridUntilTheLastFinish) {
  Fill(6);
  Open();
  const TRect cell = Cell(2, DataRow(4));
  // A point near the bottom of the cell, below the text, so that it shows pure background before
  // and after dimming.
  const TPoint at(cell.Left + cell.Width() / 2, cell.Bottom - 2);
  const TColor normal = UiTest::PixelAt(Paint(), at.X, at.Y);
  ASSERT_EQ(normal, ColorToRGB(clWindow));
  G->StartLoadingStatus(String(), 0);
  EXPECT_EQ(G->LoadingModeText(), QStringLiteral("Loading..."));
  // Starts and finishes are counted. Only the outermost start brings up the picture and only the
  // matching last finish takes it down, whatever text or time the inner call names.
  G->StartLoadingStatus(QStringLiteral("Wait"), 40);  // nested: the picture stays
  ASSERT_TRUE(G->ShowingLoadingMode());
  const TColor dimmed = UiTest::PixelAt(Paint(), at.X, at.Y);
  // Grey 128 with the grid's white blended in at 102 of 255.
  EXPECT_NEAR(GetRValue(dimmed), 179, 3);
  // Equal red and blue parts mean the result is still a neutral grey, as white blended with grey
  // has to be.
  EXPECT_EQ(GetRValue(dimmed), GetBValue(dimmed));
  G->FinishLoadingStatus(0);
  EXPECT_TRUE(G->ShowingLoadingMode()) << "an outer call is still open";
  G->FinishLoadingStatus(40);  // fades out over 40 ms
  EXPECT_FALSE(G->ShowingLoadingMode());
  EXPECT_EQ(UiTest::PixelAt(Paint(), at.X, at.Y), normal);
  // The extra finish must not take the count below zero, or the next start would not be seen as
  // the outermost one.
  G->FinishLoadingStatus(0);  // one too many: nothing shows
  EXPECT_FALSE(G->ShowingLoadingMode());
  EXPECT_EQ(UiTest::PixelAt(Paint(), at.X, at.Y), normal);
}

// The loading status draws through the grid's virtual steps, so a
// descendant's own picture is the one shown: once for the outermost start,
// once for the last finish.
TEST_F(DBGridPaintTest, LoadingPictureRunsADescendantsPaintSteps) {
  Fill(3);
  Open();
  G->StartLoadingStatus(QStringLiteral("Wait"), 0);
  G->StartLoadingStatus(QStringLiteral("Wait"), 0);
  // Two starts lead to a single paint, because the second finds the picture already up.
  EXPECT_EQ(G->LoadingPaints, 1);
  EXPECT_EQ(G->LoadingUnpaints, 0);
  G->FinishLoadingStatus(0);
  EXPECT_EQ(G->LoadingUnpaints, 0) << "an outer call is still open";
  G->FinishLoadingStatus(0);
  // The second finish closed the outermost start and took the picture away. This third one has no
  // start to match, so the number of unpaints stays at 1.
  G->FinishLoadingStatus(0);
  EXPECT_EQ(G->LoadingPaints, 1);
  EXPECT_EQ(G->LoadingUnpaints, 1);
}

}  // namespace
