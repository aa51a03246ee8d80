// Band output and pagination: the free-space test, stretching and shifting,
// splitting, keeping blocks together, page headers, footers and overlays,
// page columns, new pages with new page numbers, pages of endless height.

#include "engine_fixture.h"
#include "platform/rtl/RtlMath.h"
#include "preview/Outline.h"
#include "report/Engine.h"
#include "report/XMLDocument.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// A view that needs Grow pixels more than it has.
class TGrowView : public TfrxStretcheable {
  RTL_CLASS(TGrowView, TfrxStretcheable)
 public:
  using TfrxStretcheable::TfrxStretcheable;
  double CalcHeight() override { return Height() + Grow; }
  double Grow = 0;
};

RTL_CLASS_IMPL(TGrowView)

namespace {

void RegisterGrowView() {
  static const bool done = [] {
    RegisterClass(TGrowView::StaticClass());
    return true;
  }();
  (void)done;
}

// The printable height of an A4 page with 10 mm margins, as the engine
// computes it.
double BodyHeight() { return 297 * fr01cm - 10 * fr01cm - 10 * fr01cm; }

// Rows 1..N of one field "n".
std::vector<std::vector<Variant>> Numbers(int N) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 1; i <= N; ++i) rows.push_back({i});
  return rows;
}

// A master band over rows 1..N of "Rows" with one text object "Cell" of
// Text as wide as 200 and as high as the band.
TfrxMemoView* CellOverRows(TEngineReport& R, int N, const String& Text, double Height) {
  auto* data = R.Add<TfrxMasterData>(QStringLiteral("Data"), 0, Height);
  data->SetDataSet(R.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, Numbers(N)));
  TfrxMemoView* cell = R.Memo(data, Text, 0, 0, 200, Height);
  cell->SetName(QStringLiteral("Cell"));
  return cell;
}

// The objects of a prepared page named Name: "left,top height" each.
Lines Places(TEngineReport& R, int PageIndex, const String& Name) {
  Lines places;
  TfrxReportPage* page = R.Pages.GetPage(PageIndex);
  TList* all = page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    if (c->Name() == Name)
      places.push_back(QStringLiteral("%1,%2 %3")
                           .arg(Round(c->AbsLeft()))
                           .arg(Round(c->AbsTop()))
                           .arg(Round(c->Height()))
                           .toStdString());
  }
  return places;
}

}  // namespace

TEST(EngineOutput, ABandThatFitsExactlyStaysOnePixelMoreMoves) {
  for (double extra : {0.0, 1.0}) {
    TEngineReport r;
    r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 100);
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 150, BodyHeight() - 100 + extra);
    data->SetRowCount(1);
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    if (extra == 0)
      EXPECT_EQ(Std(r.AllBands()), (Lines{"Title 0", "Data 100"}));
    else
      EXPECT_EQ(Std(r.AllBands()), (Lines{"Title 0", "--", "Data 0"}));
  }
}

TEST(EngineOutput, GrownObjectsMoveTheObjectsBelowThemByTheirShiftMode) {
  RegisterGrowView();
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 200);
  data->SetRowCount(1);
  auto view = [&](const char* Name, double Left, double Top, double Grow, TfrxShiftMode Mode, double Width = 100) {
    auto* v = new TGrowView(data);
    v->SetName(QLatin1StringView(Name));
    v->SetBounds(Left, Top, Width, 20);
    v->Grow = Grow;
    v->SetStretchMode(Grow > 0 ? smActualHeight : smDontStretch);
    v->SetShiftMode(Mode);
    return v;
  };
  view("A", 0, 0, 40, smAlways);
  view("Always", 0, 30, 0, smAlways);  // moves by the growth
  view("A2", 200, 0, 40, smAlways);
  view("Overlapped", 200, 30, 0, smWhenOverlapped);  // now under A2: just below it
  view("A3", 400, 0, 40, smAlways);
  view("Clear", 400, 100, 0, smWhenOverlapped);  // A3 ends at 60: stays
  view("A4", 600, 0, 40, smAlways);
  view("Stays", 600, 30, 0, smDontShift);  // stays...
  view("Below", 600, 60, 0, smAlways);     // ...but what is under it moves
  view("Wide", 0, 150, 0, smAlways, 300);  // under Always and Overlapped: the larger move
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"A", "0,0 60"},        {"Always", "0,70 20"},   {"Overlapped", "200,60 20"}, {"Clear", "400,100 20"},
      {"Stays", "600,30 20"}, {"Below", "600,100 20"}, {"Wide", "0,190 20"}};
  for (const auto& [name, place] : expected) EXPECT_EQ(Places(r, 0, QLatin1StringView(name)), Lines{place}) << name;
}

TEST(EngineOutput, AStretchedBandShrinksToItsObjects) {
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 100);
  data->SetRowCount(2);
  data->SetStretched(true);
  r.Memo(data, QStringLiteral("[Line#]"), 0, 0, 100, 30);
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.AllBands()), (Lines{"Data 0 1", "Data 30 2"}));
}

TEST(EngineOutput, ASplitBandContinuesItsTextOverThreePages) {
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 40);
  data->SetRowCount(1);
  data->SetAllowSplit(true);
  data->SetStretched(true);
  QStringList lines;
  for (int i = 1; i <= 170; ++i) lines << QStringLiteral("Строка %1").arg(i);
  auto* text = r.Memo(data, lines.join(QStringLiteral("\r\n")), 0, 0, 300, 20);
  text->SetName(QStringLiteral("Text"));
  text->SetStretchMode(smActualHeight);
  auto* tail = r.Memo(data, QStringLiteral("tail"), 0, 20, 300, 20);
  tail->SetName(QStringLiteral("Tail"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  ASSERT_EQ(r.PageCount(), 3);
  QStringList printed;
  for (int p = 0; p < 3; ++p) {
    const std::vector<String> parts = r.Texts(p, QStringLiteral("Text"));
    ASSERT_EQ(parts.size(), 1u) << p;
    printed << parts[0].split(QStringLiteral("\r\n"));
  }
  EXPECT_EQ(printed.join(QLatin1Char('/')).toStdString(), lines.join(QLatin1Char('/')).toStdString());
  EXPECT_TRUE(r.Texts(0, QStringLiteral("Tail")).empty());
  EXPECT_TRUE(r.Texts(1, QStringLiteral("Tail")).empty());
  ASSERT_EQ(r.Texts(2, QStringLiteral("Tail")).size(), 1u);
  // The tail is under the text's last part.
  const Lines textPlace = Places(r, 2, QStringLiteral("Text"));
  const Lines tailPlace = Places(r, 2, QStringLiteral("Tail"));
  const QStringList t = QString::fromStdString(textPlace.at(0)).split(QRegularExpression(QStringLiteral("[, ]")));
  const QStringList u = QString::fromStdString(tailPlace.at(0)).split(QRegularExpression(QStringLiteral("[, ]")));
  EXPECT_GE(u[1].toInt(), t[1].toInt() + t[2].toInt() - 1);
}

// A value too wide for its cell prints a point smaller at a time until it
// fits, row by row: the next row starts from the design size again, and a
// wrapping text shrinks until its lines fit the box's height.
TEST(EngineOutput, AShrinkingTextShowsItsWholeValueInItsCell) {
  const struct {
    bool Wrap;
    double Width, Height;
    std::vector<Variant> Values;
  } cases[] = {
      // Money in a cell of 21 mm, as the cash report prints it.
      {false, 79.37, 18.9, {Variant(4729400.0), Variant(1.5), Variant(999999999.99), Variant(12.0)}},
      // A wrapping text of two lines' room.
      {true, 200, 34, {Variant(QStringLiteral("Замена дисплея")),
                       Variant(QStringLiteral("Замена дисплейного модуля в сборе с рамкой, тачскрином и шлейфом, "
                                              "оригинал"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Wrap);
    TEngineReport r;
    std::vector<std::vector<Variant>> rows;
    for (const Variant& v : c.Values) rows.push_back({v});
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, c.Height);
    data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("v")}, rows));
    TfrxMemoView* cell = r.Memo(data, c.Wrap ? QStringLiteral("[Rows.\"v\"]") : QStringLiteral("[Rows.\"v\" #n%2,2m]"),
                                0, 0, c.Width, c.Height);
    cell->SetName(QStringLiteral("Cell"));
    cell->Font()->SetName(QStringLiteral("Arial"));
    cell->Font()->SetHeight(-13);
    cell->SetWordWrap(c.Wrap);
    cell->SetShrinkToFit(true);
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    // The design font is back after the build.
    EXPECT_EQ(cell->Font()->Height(), -13);
    std::vector<int> sizes;
    TList* all = r.Pages.GetPage(0)->AllObjects();
    for (int i = 0; i < all->Count(); ++i) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(all->Items(i)));
      if (!memo || memo->Name() != QLatin1String("Cell")) continue;
      sizes.push_back(memo->Font()->Size());
      // The printed object holds its whole text within its box.
      if (c.Wrap)
        EXPECT_LE(memo->CalcHeight(), memo->Height() + 0.5) << memo->Text().toStdString();
      else
        EXPECT_LE(memo->CalcWidth(), memo->Width() + 0.5) << memo->Text().toStdString();
      EXPECT_GE(memo->Font()->Size(), frxMinShrinkSize);
    }
    ASSERT_EQ(sizes.size(), c.Values.size());
    if (!c.Wrap) {
      EXPECT_LT(sizes[0], 10);        // seven digits: smaller than the design's 10 points
      EXPECT_EQ(sizes[1], 10);        // a short value at the design size again
      EXPECT_LT(sizes[2], sizes[0]);  // ten digits: smaller still
      EXPECT_EQ(sizes[3], 10);
    } else {
      EXPECT_EQ(sizes[0], 10);
      EXPECT_LT(sizes[1], 10);
    }
  }
}

// A text object prints its design text anew on each row: a text of several
// lines (an empty one among them) and, on one row, a text of as many lines
// that the build put in its place, after which the design text comes back.
TEST(EngineOutput, EachRowPrintsTheDesignTextEvenAfterARowChangedIt) {
  TEngineReport r;
  TfrxMemoView* cell = CellOverRows(r, 5, QStringLiteral("N[Rows.\"n\"]\r\n\r\nend [Rows.\"n\"]"), 60);
  r.Report.OnBeforePrint = [&](TfrxReportComponent* Sender) {
    if (Sender == cell && r.Report.Calc(QStringLiteral("<Rows.\"n\">")).AsInteger() == 3)
      cell->SetText(QStringLiteral("row [Rows.\"n\"]\r\n\r\nchanged"));
  };
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.Texts(0, QStringLiteral("Cell"))),
            (Lines{"N1\r\n\r\nend 1", "N2\r\n\r\nend 2", "row 3\r\n\r\nchanged", "N4\r\n\r\nend 4", "N5\r\n\r\nend 5"}));
  EXPECT_EQ(cell->Text().toStdString(), "N[Rows.\"n\"]\r\n\r\nend [Rows.\"n\"]\r\n");
}

// A row whose handler changes the text object's colour and frame after rows
// that did not is stored with them, and the rows after it that set them back
// are stored without them: the part of a difference that rows share is not
// kept past a change.
TEST(EngineOutput, ARowsChangedFrameAndColourAreStoredWithThatRow) {
  TEngineReport r;
  TfrxMemoView* cell = CellOverRows(r, 6, QStringLiteral("[Rows.\"n\"]"), 20);
  r.Report.OnBeforePrint = [&](TfrxReportComponent* Sender) {
    if (Sender != cell) return;
    const int n = r.Report.Calc(QStringLiteral("<Rows.\"n\">")).AsInteger();
    if (n == 3) {
      cell->SetColor(clRed);
      cell->Frame()->SetWidth(3);
    } else if (n == 5) {
      cell->Frame()->LeftLine()->SetColor(0xFF0000);
    } else {
      cell->SetColor(clTransparent);
      cell->Frame()->SetWidth(1);
      cell->Frame()->LeftLine()->SetColor(0);
    }
  };
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  TfrxReportPage* page = r.Pages.GetPage(0);
  ASSERT_NE(page, nullptr);
  Lines printed;
  TList* all = page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(all->Items(i)));
    if (!memo || memo->Name() != QStringLiteral("Cell")) continue;
    printed.push_back(QStringLiteral("%1 %2 %3 %4")
                          .arg(memo->Text().trimmed())
                          .arg(memo->Color() == clTransparent ? QStringLiteral("none") : QString::number(memo->Color()))
                          .arg(memo->Frame()->Width())
                          .arg(memo->Frame()->LeftLine()->Color())
                          .toStdString());
  }
  // clRed is $0000FF, clBlue $FF0000.
  EXPECT_EQ(printed, (Lines{"1 none 1 0", "2 none 1 0", "3 255 3 0", "4 none 1 0", "5 none 1 16711680", "6 none 1 0"}));
}

// A row's text has the lines its design text would have with the values in
// place: one line break at the end makes no line, two make an empty one.
TEST(EngineOutput, ARowsTextHasTheLinesOfItsDesignText) {
  struct TCase {
    const char* Design;
    Lines Expected;
  };
  const TCase cases[] = {
      {"[Rows.\"n\"]", {"1"}},
      {"[Rows.\"n\"]\r\n", {"1"}},
      {"[Rows.\"n\"]\r\n\r\n", {"1", ""}},
      {"[Rows.\"n\"]\r\r\n", {"1", ""}},
      {"[Rows.\"n\"]\n\r\n", {"1", ""}},
      {"\r\n[Rows.\"n\"]\r\n", {"", "1"}},
      {"[Rows.\"n\"]\r\nend\r\n", {"1", "end"}},
      {"x [Rows.\"n\"] y", {"x 1 y"}},
  };
  for (const TCase& c : cases) {
    TEngineReport r;
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 60);
    data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, Numbers(1)));
    TfrxMemoView* cell = r.Memo(data, QString::fromUtf8(c.Design), 0, 0, 200, 60);
    Lines printed;
    r.Report.OnAfterPrint = [&](TfrxReportComponent* Sender) {
      if (Sender != cell) return;
      // The host's handler is told the object it is called for.
      EXPECT_EQ(r.Report.CurObject(), cell->Name());
      for (int i = 0; i < cell->Memo()->Count(); ++i) printed.push_back(cell->Memo()->Get(i).toStdString());
    };
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    EXPECT_EQ(printed, c.Expected) << c.Design;
  }
}

TEST(EngineOutput, AKeptRowMovesWithItsDetailsOutlineAndAnchors) {
  for (bool keep : {false, true}) {
    TEngineReport r;
    r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 100);
    auto* master = r.Add<TfrxMasterData>(QStringLiteral("Master"), 150, 20);
    master->SetDataSet(r.Rows(QStringLiteral("M"), {QStringLiteral("id")}, Numbers(13)));
    master->SetKeepTogether(keep);
    master->SetOutlineText(QStringLiteral("<M.\"id\">"));
    r.Memo(master, QStringLiteral("M[M.\"id\"]"));
    auto* detail = r.Add<TfrxDetailData>(QStringLiteral("Detail"), 200, 20);
    detail->SetRowCount(3);
    r.Memo(detail, QStringLiteral("D[Line]"));
    r.Report.OnBeforePrint = [&](TfrxReportComponent* Obj) {
      if (Obj == master)
        r.Pages.AddAnchor(QStringLiteral("row") + VarToStr(r.Report.Calc(QStringLiteral("<M.\"id\">"))));
    };
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    ASSERT_EQ(r.PageCount(), 2);
    // Rows of 80 pixels from 100: row 12 starts at 980 and ends at 1060,
    // below the page body of 1046.9.
    const std::vector<String> page2 = r.Bands(1);
    if (keep)
      EXPECT_EQ(Std(page2), (Lines{"Master 0 M12", "Detail 20 D1", "Detail 40 D2", "Detail 60 D3", "Master 80 M13",
                                   "Detail 100 D1", "Detail 120 D2", "Detail 140 D3"}));
    else
      EXPECT_EQ(Std(page2).front(), "Detail 0 D3");
    TfrxCustomOutline* outline = r.Pages.Outline();
    outline->LevelRoot();
    ASSERT_EQ(outline->GetCount(), 13);
    String text;
    int page = 0, top = 0;
    outline->GetItem(11, text, page, top);
    EXPECT_EQ(text, QStringLiteral("12"));
    EXPECT_EQ(page, keep ? 1 : 0);
    EXPECT_EQ(top, keep ? 0 : 980);
    EXPECT_EQ(r.Pages.GetAnchorPage(QStringLiteral("row12")), keep ? 2 : 1);
    EXPECT_EQ(r.Pages.FindAnchor(QStringLiteral("row12"))->GetProp(QStringLiteral("top")).toStdString(),
              keep ? "0" : "980");
    EXPECT_EQ(r.Pages.GetAnchorPage(QStringLiteral("row11")), 1);
  }
}

TEST(EngineOutput, PageFootersOnTheFirstAndLastPages) {
  struct TCase {
    bool First, Last;
    int Rows;
    const char* Footers;  // the pages that carry the footer
  };
  const std::vector<TCase> cases = {
      {true, true, 120, "123"}, {false, true, 120, "23"}, {true, false, 120, "12"},
      {true, false, 10, ""},    {false, false, 120, "2"},
  };
  for (const TCase& c : cases) {
    TEngineReport r;
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
    data->SetRowCount(c.Rows);
    auto* footer = r.Add<TfrxPageFooter>(QStringLiteral("Foot"), 900, 20);
    footer->SetPrintOnFirstPage(c.First);
    footer->SetPrintOnLastPage(c.Last);
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    String pages;
    for (int p = 0; p < r.PageCount(); ++p)
      for (const String& band : r.Bands(p))
        if (band.startsWith(QStringLiteral("Foot "))) pages += QString::number(p + 1);
    EXPECT_EQ(pages.toStdString(), c.Footers) << c.First << c.Last << c.Rows;
  }
}

TEST(EngineOutput, OverlaysLieUnderOrOverEverything) {
  for (bool onTop : {false, true}) {
    TEngineReport r;
    auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
    data->SetRowCount(60);
    r.Add<TfrxPageFooter>(QStringLiteral("Foot"), 900, 20);
    auto* overlay = r.Add<TfrxOverlay>(QStringLiteral("Stamp"), 500, 300);
    overlay->SetPrintOnTop(onTop);
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    ASSERT_EQ(r.PageCount(), 2);
    for (int p = 0; p < 2; ++p) {
      const std::vector<String> bands = r.Bands(p);
      const String expected = QStringLiteral("Stamp 0");
      EXPECT_EQ((onTop ? bands.back() : bands.front()).toStdString(), expected.toStdString()) << onTop << p;
      if (onTop) {
        EXPECT_EQ(bands[bands.size() - 2].toStdString(), "Foot 1027");
      }
    }
  }
}

TEST(EngineOutput, PageColumnsWithTheirHeadersAndFooters) {
  TEngineReport r;
  r.Page->SetColumns(2);
  ASSERT_EQ(r.Page->ColumnPositions()->Count(), 2);
  ASSERT_EQ(r.Page->ColumnPositions()->Get(1).toStdString(), "95");
  r.Memo(r.Add<TfrxColumnHeader>(QStringLiteral("ColHead"), 0, 30), QStringLiteral("head"));
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 40, 100);
  data->SetRowCount(25);
  r.Memo(data, QStringLiteral("[Line#]"), 0, 0, 100, 20);
  r.Memo(r.Add<TfrxColumnFooter>(QStringLiteral("ColFoot"), 300, 16), QStringLiteral("foot"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  // A column holds the header (30), 10 rows (1000) and the footer (16).
  ASSERT_EQ(r.PageCount(), 2);
  const int x2 = int(Round(95 * fr01cm));
  TfrxReportPage* first = r.Pages.GetPage(0);
  Lines bands;
  for (int i = 0; i < first->Objects()->Count(); ++i) {
    auto* b = static_cast<TfrxBand*>(first->Objects()->Items(i));
    if (b->Name() != QLatin1StringView("Data") || BandTexts(b) == QLatin1StringView("1") ||
        BandTexts(b) == QLatin1StringView("10") || BandTexts(b) == QLatin1StringView("11") ||
        BandTexts(b) == QLatin1StringView("20"))
      bands.push_back(QStringLiteral("%1 %2,%3 %4")
                          .arg(b->Name())
                          .arg(Round(b->Left()))
                          .arg(Round(b->Top()))
                          .arg(BandTexts(b))
                          .toStdString());
  }
  EXPECT_EQ(bands, (Lines{"ColHead 0,0 head", "Data 0,30 1", "Data 0,930 10", "ColFoot 0,1030 foot",
                          QStringLiteral("ColHead %1,0 head").arg(x2).toStdString(),
                          QStringLiteral("Data %1,30 11").arg(x2).toStdString(),
                          QStringLiteral("Data %1,930 20").arg(x2).toStdString(),
                          QStringLiteral("ColFoot %1,1030 foot").arg(x2).toStdString()}));
  // The last column of the report: its footer right under its last row.
  EXPECT_EQ(Std(r.Bands(1)), (Lines{"ColHead 0 head", "Data 30 21", "Data 130 22", "Data 230 23", "Data 330 24",
                                    "Data 430 25", "ColFoot 530 foot"}));
}

TEST(EngineOutput, EachGroupOnANewPageNumberedFromOne) {
  TEngineReport r;
  std::vector<std::vector<Variant>> rows = {{"A"}};
  for (int i = 0; i < 60; ++i) rows.push_back({"B"});
  rows.push_back({"C"});
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 30, 20);
  data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("g")}, rows));
  auto* header = r.Add<TfrxGroupHeader>(QStringLiteral("GH"), 0, 20);
  header->SetCondition(QStringLiteral("Rows.\"g\""));
  header->SetStartNewPage(true);
  header->SetResetPageNumbers(true);
  r.Memo(header, QStringLiteral("[Rows.\"g\"]"));
  r.Memo(r.Add<TfrxPageFooter>(QStringLiteral("Foot"), 900, 20), QStringLiteral("[Page] [Page#]"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  ASSERT_EQ(r.PageCount(), 4);
  Lines footers, firsts;
  for (int p = 0; p < 4; ++p) {
    footers.push_back(r.Texts(p, QStringLiteral("Memo2")).at(0).toStdString());
    firsts.push_back(r.Bands(p).front().toStdString());
  }
  EXPECT_EQ(footers, (Lines{"1 1", "1 2", "2 3", "1 4"}));
  EXPECT_EQ(firsts, (Lines{"GH 0 A", "GH 0 B", "Data 0", "GH 0 C"}));
}

TEST(EngineOutput, ADataBandThatStartsNewPagesKeepsItsFirstRowOnThePageOfItsHeader) {
  TEngineReport r;
  r.Add<TfrxHeader>(QStringLiteral("Head"), 0, 20);
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 30, 20);
  data->SetRowCount(3);
  data->SetStartNewPage(true);
  r.Memo(data, QStringLiteral("[Line#]"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.AllBands()), (Lines{"Head 0", "Data 20 1", "--", "Data 0 2", "--", "Data 0 3"}));
}

TEST(EngineOutput, APageOfEndlessHeightEndsAtItsContent) {
  TEngineReport r;
  r.Page->SetEndlessHeight(true);
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetRowCount(200);
  r.Add<TfrxPageFooter>(QStringLiteral("Foot"), 900, 30);
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  ASSERT_EQ(r.PageCount(), 1);
  TfrxReportPage* page = r.Pages.GetPage(0);
  EXPECT_EQ(page->PaperSize(), 256);
  EXPECT_NEAR(page->PaperHeight(), (200 * 20 + 30) / fr01cm + 20, 0.001);
  EXPECT_NEAR(page->PaperWidth(), 210, 0.001);
  EXPECT_EQ(r.Bands(0).back().toStdString(), "Foot 4000");
}
