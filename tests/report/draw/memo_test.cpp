// The text object: expressions with format suffixes, display formats,
// hidden zeros, suppressed repeats, splitting across pages, automatic width,
// page-count macros and the delta the prepared pages keep.

#include "draw_fixture.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <map>
#include <memory>

namespace {

// A report whose expressions are names the host answers from a table.
class TTableReport : public TfrxReport {
 public:
  TTableReport() : TfrxReport(nullptr) {
    OnGetValue = [this](const String& Expr, Variant& Value) {
      Asked.push_back(Expr);
      auto it = Values.find(Expr);
      if (it == Values.end()) throw Exception(QStringLiteral("Unknown: ") + Expr);
      Value = it->second;
    };
  }
  std::map<String, Variant> Values;
  QStringList Asked;
};

class ReportMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    page = new TfrxReportPage(&report);
    band = new TfrxMasterData(page);
    band->SetBounds(0, 0, 700, 200);
    memo = new TfrxMemoView(band);
    memo->Font()->SetName(QStringLiteral("DejaVu Sans"));
    memo->SetBounds(10, 10, 200, 100);
  }
  String Output(const String& Text) {
    memo->SetText(Text);
    memo->BeforePrint();
    memo->GetData();
    const String out = memo->Text();
    memo->AfterPrint();
    return out;
  }
  TTableReport report;
  TfrxReportPage* page = nullptr;
  TfrxMasterData* band = nullptr;
  TfrxMemoView* memo = nullptr;
};

}  // namespace

TEST_F(ReportMemo, CalcAndFormat) {
  report.Values = {{QStringLiteral("Sum"), Variant(1234.5)},
                   {QStringLiteral("N"), Variant(42)},
                   {QStringLiteral("x #d)"), Variant(QStringLiteral("whole"))},
                   {QStringLiteral("Day"), Variant::FromDateTime(EncodeDate(2024, 3, 5))},
                   {QStringLiteral("Yes"), Variant(true)},
                   {QStringLiteral("Zero"), Variant(0)},
                   {QStringLiteral("ZeroText"), Variant(QStringLiteral("0"))}};
  struct TCase {
    const char* Expr;
    String Expected;
  };
  const TCase cases[] = {
      {"Sum", QStringLiteral("1234,5")},                           // plain text of the value
      {"Sum #n%2,2m", Format(QStringLiteral("%2.2m"), {1234.5})},  // money, comma decimals
      {"Sum #n%2.2f", QStringLiteral("1234.50")},                  // the separator the suffix names
      {"Sum #n#0.00", QStringLiteral("1234.50")},                  // a picture format
      {"N #n%d", QStringLiteral("42")},
      {"x #d)", QStringLiteral("whole")},  // " #" before a ")" belongs to the expression
      {"Day #ddd.mm.yyyy", QStringLiteral("05.03.2024")},
      {"Yes #bno,yes", QStringLiteral("yes")},
      {"Sum #n%q", QStringLiteral("1234,5")},  // a wrong format prints the value as it is
      {"TOTALPAGES#", QStringLiteral("[TotalPages#]")},
      {"copyname#", QStringLiteral("[CopyName#]")},
  };
  for (const TCase& c : cases) EXPECT_EQ(memo->CalcAndFormat(QString::fromUtf8(c.Expr)), c.Expected) << c.Expr;
  EXPECT_TRUE(Format(QStringLiteral("%2.2m"), {1234.5}).contains(QStringLiteral("234,50")));
  EXPECT_EQ(report.Asked.back(), QStringLiteral("Sum"));

  // HideZeros: a number 0 prints nothing, the text "0" prints.
  memo->SetHideZeros(true);
  EXPECT_EQ(memo->CalcAndFormat(QStringLiteral("Zero")), String());
  EXPECT_EQ(memo->CalcAndFormat(QStringLiteral("ZeroText")), QStringLiteral("0"));
  memo->SetHideZeros(false);
  EXPECT_EQ(memo->CalcAndFormat(QStringLiteral("Zero")), QStringLiteral("0"));

  // A Boolean display format: the text for false, then for true.
  memo->DisplayFormat()->SetKind(fkBoolean);
  memo->DisplayFormat()->SetFormatStr(QStringLiteral("no,yes"));
  EXPECT_EQ(memo->FormatData(Variant(true)), QStringLiteral("yes"));
  EXPECT_EQ(memo->FormatData(Variant(false)), QStringLiteral("no"));
  EXPECT_EQ(memo->FormatData(Variant::Null()), String());
  // Separators of a numeric display format replace the system's.
  memo->DisplayFormat()->SetKind(fkNumeric);
  memo->DisplayFormat()->SetFormatStr(QStringLiteral("#,##0.00"));
  memo->DisplayFormat()->SetThousandSeparator(QStringLiteral("'"));
  memo->DisplayFormat()->SetDecimalSeparator(QStringLiteral("."));
  EXPECT_EQ(memo->FormatData(Variant(1234567.5)), QStringLiteral("1'234'567.50"));
}

// A display format may ask for as wide a text as a text object shows and
// no wider: beyond it (or with a width taken from the value) the value is
// printed as it is and the report's errors name the object and the format.
TEST_F(ReportMemo, ADisplayFormatWiderThanATextIsRefusedWithAMessage) {
  memo->SetName(QStringLiteral("Amount"));
  memo->DisplayFormat()->SetKind(fkNumeric);
  const struct {
    const char* Format;
    int Length;  // of the text made; 0: refused
  } cases[] = {
      {"%65536d", 65536}, {"%-65536.2f", 65536}, {"%0:5d", 5},
      {"%65537d", 0},     {"%.65537d", 0},     {"%60000000d", 0},     {"%-1.99999999999999999999f", 0},
      {"%0:65537d", 0},   {"%*d", 0},          {"%% %65537d", 0},
  };
  for (const auto& c : cases) {
    report.Errors()->Clear();
    memo->DisplayFormat()->SetFormatStr(QString::fromLatin1(c.Format));
    const String text = memo->FormatData(Variant(42));
    if (c.Length) {
      EXPECT_EQ(text.size(), c.Length) << c.Format;
      EXPECT_EQ(report.Errors()->Count(), 0) << c.Format;
    } else {
      EXPECT_EQ(text, QStringLiteral("42")) << c.Format;
      ASSERT_EQ(report.Errors()->Count(), 1) << c.Format;
      EXPECT_EQ(report.Errors()->Get(0), QStringLiteral("Amount: the display format \"%1\" is wider than a text "
                                                         "object shows (65536 characters)")
                                             .arg(QString::fromLatin1(c.Format)));
    }
  }
}

// The bound holds for the whole text a format makes, of every kind: fields
// each within it but past it together ("%0:65536d" a thousand times made 64
// Mi characters), a picture of millions of zeros, a date-time or boolean
// pattern longer than a text shows. Each refusal names the object.
TEST_F(ReportMemo, TheDisplayFormatBoundHoldsForTheWholeTextOfEveryKind) {
  memo->SetName(QStringLiteral("Amount"));
  const struct {
    TfrxFormatKind Kind;
    String Format;
    Variant Value;
    int Length;  // of the text made; 0: refused
  } cases[] = {
      {fkNumeric, QStringLiteral("%0:30000d%0:30000d"), Variant(7), 60000},
      {fkNumeric, QStringLiteral("%0:40000d%0:40000d"), Variant(7), 0},
      {fkNumeric, QStringLiteral("%0:65536d").repeated(1024), Variant(7), 0},
      {fkNumeric, QStringLiteral("%0:f").repeated(100), Variant(1.5), 400},
      {fkNumeric, QStringLiteral("%0:f").repeated(200), Variant(1.5), 0},
      {fkNumeric, String(32000, QLatin1Char('0')), Variant(12.0), 32000},
      {fkNumeric, String(16 << 20, QLatin1Char('0')), Variant(12.0), 0},
      {fkNumeric, QStringLiteral("#,##0.").append(String(40000, QLatin1Char('0'))), Variant(12.0), 0},
      {fkDateTime, QStringLiteral("dd.mm.yyyy"), Variant::FromDateTime(EncodeDate(2024, 3, 12)), 10},
      {fkDateTime, QStringLiteral("'%1'").arg(String(4094, QLatin1Char('y'))),
       Variant::FromDateTime(EncodeDate(2024, 3, 12)), 4094},
      {fkDateTime, QStringLiteral("'%1'").arg(String(4095, QLatin1Char('y'))),
       Variant::FromDateTime(EncodeDate(2024, 3, 12)), 0},
      {fkBoolean, QStringLiteral("no,") + String(65536, QLatin1Char('y')), Variant(true), 65536},
      {fkBoolean, QStringLiteral("no,") + String(65537, QLatin1Char('y')), Variant(true), 0},
  };
  for (const auto& c : cases) {
    const std::string what = c.Format.left(40).toStdString();
    report.Errors()->Clear();
    memo->DisplayFormat()->SetKind(c.Kind);
    memo->DisplayFormat()->SetFormatStr(c.Format);
    const String text = memo->FormatData(c.Value);
    if (c.Length) {
      EXPECT_EQ(text.size(), c.Length) << what;
      EXPECT_EQ(report.Errors()->Count(), 0) << what;
    } else {
      EXPECT_EQ(text, VarToStr(c.Value)) << what;
      ASSERT_EQ(report.Errors()->Count(), 1) << what;
      EXPECT_EQ(report.Errors()->Get(0), QStringLiteral("Amount: the display format \"%1\" is wider than a text "
                                                        "object shows (65536 characters)")
                                             .arg(c.Format.left(100)));
    }
  }
}

TEST_F(ReportMemo, ExpressionsInTheText) {
  report.Values = {{QStringLiteral("A"), Variant(QStringLiteral("[B]"))},
                   {QStringLiteral("B"), Variant(2)},
                   {QStringLiteral("Sum"), Variant(10.25)}};
  // An inserted value is not evaluated again; the next expression is.
  EXPECT_EQ(Output(QStringLiteral("[A][B]")), QStringLiteral("[B]2\r\n"));
  EXPECT_EQ(Output(QStringLiteral("Итого: [Sum #n%2,2f]\r\n")), QStringLiteral("Итого: 10,25\r\n"));
  // The design text comes back after printing; a trailing empty line stays.
  memo->SetText(QStringLiteral("[B]\r\n\r\n"));
  memo->BeforePrint();
  memo->GetData();
  EXPECT_EQ(memo->Memo()->Count(), 2);
  memo->AfterPrint();
  EXPECT_EQ(memo->Text(), QStringLiteral("[B]\r\n\r\n"));
  // Other delimiters.
  memo->SetExpressionDelimiters(QStringLiteral("<%,%>"));
  EXPECT_EQ(Output(QStringLiteral("<%B%> [B]")), QStringLiteral("2 [B]\r\n"));
  memo->SetAllowExpressions(false);
  EXPECT_EQ(Output(QStringLiteral("<%B%>")), QStringLiteral("<%B%>\r\n"));
  // A failing expression reaches the caller with its message.
  memo->SetAllowExpressions(true);
  EXPECT_THROW(Output(QStringLiteral("<%Nope%>")), Exception);
}

// The text is cut into its parts once and only its expressions are
// computed for each row; another text or other delimiters are cut anew.
TEST_F(ReportMemo, EachRowComputesTheExpressionsOfTheTextItHasNow) {
  report.Values = {{QStringLiteral("X"), Variant(1)}, {QStringLiteral("Y"), Variant(QStringLiteral("y"))}};
  EXPECT_EQ(Output(QStringLiteral("a [X] b")), QStringLiteral("a 1 b\r\n"));
  report.Values[QStringLiteral("X")] = Variant(2);
  EXPECT_EQ(Output(QStringLiteral("a [X] b")), QStringLiteral("a 2 b\r\n"));
  EXPECT_EQ(Output(QStringLiteral("[Y]-[X #n%2.1f]")), QStringLiteral("y-2.0\r\n"));
  EXPECT_EQ(Output(QStringLiteral("[Y]-[X]")), QStringLiteral("y-2\r\n"));
  // The same text under other delimiters, and back.
  memo->SetExpressionDelimiters(QStringLiteral("<,>"));
  EXPECT_EQ(Output(QStringLiteral("[X] <X>")), QStringLiteral("[X] 2\r\n"));
  memo->SetExpressionDelimiters(QStringLiteral("[,]"));
  EXPECT_EQ(Output(QStringLiteral("[X] <X>")), QStringLiteral("2 <X>\r\n"));
  // A text without expressions is left as it is.
  EXPECT_EQ(Output(QStringLiteral("plain")), QStringLiteral("plain\r\n"));
  // Every row asked the host again.
  EXPECT_EQ(report.Asked.count(QStringLiteral("X")), 6);
}

// A text that is one expression is its value: its lines are the lines of
// the same value put together with another one (empty) beside it, whatever
// line breaks the value ends in.
TEST_F(ReportMemo, ATextOfOneExpressionHasTheLinesOfItsValue) {
  report.Values[QStringLiteral("E")] = Variant(String());
  auto lines = [&](const String& Design) {
    memo->SetText(Design);
    memo->BeforePrint();
    memo->GetData();
    const std::pair<int, String> out{memo->Memo()->Count(), memo->Text()};
    memo->AfterPrint();
    return out;
  };
  const String values[] = {QStringLiteral("v"),      String(),
                           QStringLiteral("a\r\n"),  QStringLiteral("a\n"),
                           QStringLiteral("a\r"),     QStringLiteral("a\r\nb"),
                           QStringLiteral("a\u2028"), QStringLiteral("\r\n"),
                           QStringLiteral("a\r\n\r\n")};
  for (const String& v : values) {
    report.Values[QStringLiteral("V")] = Variant(v);
    for (const String& after : {String(), QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n")}) {
      const auto one = lines(QStringLiteral("[V]") + after);
      const auto two = lines(QStringLiteral("[V][E]") + after);
      EXPECT_EQ(one.first, two.first) << v.toStdString() << " + " << after.size();
      EXPECT_EQ(one.second, two.second) << v.toStdString() << " + " << after.size();
    }
  }
}

TEST_F(ReportMemo, SuppressedRepeatsAndHighlight) {
  memo->SetSuppressRepeated(true);
  QStringList printed;
  for (const char* row : {"A", "A", "B", "B"}) printed << Output(QString::fromLatin1(row)).trimmed();
  EXPECT_EQ(printed, (QStringList{"A", "", "B", ""}));
  // A new page prints the value again.
  memo->ResetSuppress();
  EXPECT_EQ(Output(QStringLiteral("B")).trimmed(), QStringLiteral("B"));

  report.Values = {{QStringLiteral("Big"), Variant(true)}};
  memo->Highlight()->SetCondition(QStringLiteral("Big"));
  memo->Highlight()->SetColor(clYellow);
  memo->SetSuppressRepeated(false);
  Output(QStringLiteral("x"));
  EXPECT_TRUE(memo->Highlight()->Active());
  // The highlight's colour fills the object while it is drawn, then the
  // object's own colour is back.
  memo->SetText(QStringLiteral("x"));
  QImage image = DrawTest::WhiteImage(240, 130);
  {
    QPainter p(&image);
    memo->Draw(&p, 1, 1, 0, 0);
  }
  EXPECT_EQ(QColor(image.pixel(150, 80)), QColor(Qt::yellow));
  EXPECT_EQ(memo->Color(), clTransparent);
}

TEST_F(ReportMemo, SplittingAcrossPages) {
  QStringList lines;
  for (int i = 1; i <= 10; ++i) lines << QStringLiteral("line %1").arg(i);
  memo->SetText(lines.join(QStringLiteral("\r\n")));
  const double lineHeight = 10 * 600 / 72 / 6.25 + 2;          // Round(83.3) / 6.25 + LineSpacing
  memo->SetHeight(std::floor(83 / 6.25 + 2) * 4 + 2 + 1 + 2);  // room for four lines with the gaps
  memo->InitPart();
  const double unused = memo->DrawPart();
  EXPECT_EQ(memo->Memo()->Count(), 4);
  EXPECT_EQ(memo->Memo()->Get(3), QStringLiteral("line 4"));
  EXPECT_GT(unused, 0);
  EXPECT_LT(unused, lineHeight);
  memo->SetHeight(500);
  memo->DrawPart();
  EXPECT_EQ(memo->Memo()->Get(0), QStringLiteral("line 5"));
  EXPECT_EQ(memo->Memo()->Count(), 6);
  // Not even one line fits: the whole object moves on.
  memo->SetText(QStringLiteral("a"));
  memo->SetHeight(5);
  memo->InitPart();
  EXPECT_EQ(memo->DrawPart(), 5);

  // A cut inside a paragraph: the next part continues it (no indent).
  memo->SetText(QStringLiteral("один два три четыре пять шесть семь восемь девять десять одиннадцать"));
  memo->SetWidth(80);
  memo->SetHeight(std::floor(83 / 6.25 + 2) * 2 + 2 + 1);
  memo->InitPart();
  memo->DrawPart();
  EXPECT_TRUE(memo->LastParaBreak());
  TfrxMemoView source(nullptr);
  const String delta = memo->Diff(&source);
  EXPECT_TRUE(delta.contains(QStringLiteral(" LastParaBreak=\"1\""))) << delta.toStdString();
  EXPECT_TRUE(memo->FirstParaBreak());  // carried to the next part
  EXPECT_FALSE(memo->LastParaBreak());
}

TEST_F(ReportMemo, AutoWidthMacrosAndDeltas) {
  // Automatic width with right alignment grows to the left.
  memo->SetAutoWidth(true);
  memo->SetHAlign(haRight);
  memo->SetText(QStringLiteral("a rather long line of text that needs room"));
  const double right = memo->Left() + memo->Width();
  QImage image = DrawTest::WhiteImage(700, 130);
  {
    QPainter p(&image);
    memo->Draw(&p, 1, 1, 300, 0);
  }
  DrawTest::Keep(image, QStringLiteral("memo_autowidth_right"));
  EXPECT_GT(memo->Width(), 200);
  EXPECT_NEAR(memo->Left() + memo->Width(), right, 1e-9);
  EXPECT_NEAR(memo->Width(), memo->CalcWidth(), 1);

  // Every page-count macro of the text is replaced when it is drawn.
  memo->SetAutoWidth(false);
  memo->SetBounds(10, 10, 300, 40);
  memo->SetText(QStringLiteral("Page of [TotalPages#], [TOTALPAGES#] in all"));
  memo->SetTotalPages(7);
  {
    QPainter p(&image);
    memo->Draw(&p, 1, 1, 0, 0);
  }
  EXPECT_EQ(memo->Text(), QStringLiteral("Page of 7, 7 in all\r\n"));
  memo->SetText(QStringLiteral("[TOTALPAGES] pages"));
  EXPECT_EQ(memo->GetComponentText(), QStringLiteral("7 pages\r\n"));

  // The delta always carries the text, also when it is empty, and keeps a
  // trailing empty line.
  TfrxMemoView source(nullptr);
  memo->Memo()->Clear();
  EXPECT_TRUE(memo->Diff(&source).contains(QStringLiteral(" u=\"\"")));
  memo->Memo()->Add(QStringLiteral("a&b"));
  memo->Memo()->Add(String());
  const String delta = memo->Diff(&source);
  EXPECT_TRUE(delta.contains(QStringLiteral(" u=\"a&#38;b&#13;&#10;&#13;&#10;\""))) << delta.toStdString();
  memo->SetGapX(3);
  memo->DisplayFormat()->SetKind(fkNumeric);
  EXPECT_TRUE(memo->Diff(&source).contains(QStringLiteral(" GapX=\"3\"")));
  EXPECT_TRUE(memo->Diff(&source).contains(QStringLiteral(" DisplayFormat.Kind=\"1\"")));
}

TEST_F(ReportMemo, HeightTheTextNeeds) {
  memo->SetText(QStringLiteral("one\r\ntwo\r\nthree"));
  // Three lines of 83/6.25 + 2 plus the gaps above and below.
  EXPECT_EQ(memo->CalcHeight(), std::round((83 / 6.25 + 2) * 3 + 2));
  memo->Frame()->SetTyp(TfrxFrameTypes{ftTop, ftBottom});
  memo->Frame()->SetWidth(3);
  EXPECT_EQ(memo->CalcHeight(), std::round((83 / 6.25 + 2) * 3 + 2 + 1 + 1.5));
  memo->SetText(QStringLiteral("Квитанция о приёме устройства в ремонт"));
  memo->SetWidth(100);
  EXPECT_GT(memo->CalcHeight(), (83 / 6.25 + 2) * 2);
}

// A clipped text is held to its box whether it is placed before drawing
// (unrotated) or drawn line by line (rotated); a text inside its box looks
// the same clipped or not.
TEST_F(ReportMemo, ClippingHoldsTheTextToItsBox) {
  auto draw = [&](const String& Text, bool Clipped, int Rotation) {
    memo->SetText(Text);
    memo->SetClipped(Clipped);
    memo->SetWordWrap(false);
    memo->SetRotation(Rotation);
    memo->SetBounds(10, 10, 40, 40);
    QImage image = DrawTest::WhiteImage(240, 240);
    QPainter p(&image);
    memo->Draw(&p, 1, 1, 0, 0);
    return image;
  };
  auto inkOutside = [](const QImage& Image) {
    for (int y = 0; y < Image.height(); ++y)
      for (int x = 0; x < Image.width(); ++x)
        if ((x < 10 || x > 50 || y < 10 || y > 50) && DrawTest::Ink(Image, x, y)) return true;
    return false;
  };
  const String wide = QStringLiteral("WWWWWWWWWWWW");
  for (int rotation : {0, 90}) {
    SCOPED_TRACE(rotation);
    EXPECT_FALSE(inkOutside(draw(wide, true, rotation)));
    EXPECT_TRUE(inkOutside(draw(wide, false, rotation)));
  }
  const QImage fits = draw(QStringLiteral("Wi"), true, 0);
  EXPECT_FALSE(inkOutside(fits));
  EXPECT_EQ(fits, draw(QStringLiteral("Wi"), false, 0));
  // Underlined text is clipped as well: Qt places the line itself.
  memo->Font()->SetStyle(frxFontUnderline);
  EXPECT_FALSE(inkOutside(draw(wide, true, 0)));
}

// A printed text object keeps the part of its difference that does not change
// from row to row. A change of any property written there, to the object or
// to its design copy, after rows that did not change it, is in the next
// difference; so is the change back. A twin that never wrote a difference
// tells what the text must be.
TEST(ReportMemoDiff, APropertyChangedAfterRowsThatKeptItIsWritten) {
  using TChange = std::function<void(TfrxMemoView*)>;
  struct TCase {
    const char* Name;
    bool OnSource;  // the design copy changes, not the printed object
    TChange Change;
    TChange Undo;
  };
  auto frame = [](TfrxMemoView* M) { return M->Frame(); };
  const TCase cases[] = {
      {"Color", false, [](TfrxMemoView* M) { M->SetColor(clRed); },
       [](TfrxMemoView* M) { M->SetColor(clTransparent); }},
      {"BrushStyle", false, [](TfrxMemoView* M) { M->SetBrushStyle(TfrxBrushStyle::bsCross); },
       [](TfrxMemoView* M) { M->SetBrushStyle(TfrxBrushStyle::bsSolid); }},
      {"Align", false, [](TfrxMemoView* M) { M->SetAlign(baRight); }, [](TfrxMemoView* M) { M->SetAlign(baNone); }},
      {"Cursor", false, [](TfrxMemoView* M) { M->SetCursor(3); }, [](TfrxMemoView* M) { M->SetCursor(0); }},
      {"Printable", false, [](TfrxMemoView* M) { M->SetPrintable(false); },
       [](TfrxMemoView* M) { M->SetPrintable(true); }},
      {"TagStr", false, [](TfrxMemoView* M) { M->SetTagStr(QStringLiteral("t<1>")); },
       [](TfrxMemoView* M) { M->SetTagStr(String()); }},
      {"URL", false, [](TfrxMemoView* M) { M->SetURL(QStringLiteral("#p2")); },
       [](TfrxMemoView* M) { M->SetURL(String()); }},
      {"Frame.Typ", false,
       [&](TfrxMemoView* M) {
         frame(M)->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
       },
       [&](TfrxMemoView* M) { frame(M)->SetTyp(TfrxFrameTypes()); }},
      {"Frame.Color", false, [&](TfrxMemoView* M) { frame(M)->SetColor(clRed); },
       [&](TfrxMemoView* M) { frame(M)->SetColor(0); }},
      {"Frame.Style", false, [&](TfrxMemoView* M) { frame(M)->SetStyle(fsDot); },
       [&](TfrxMemoView* M) { frame(M)->SetStyle(fsSolid); }},
      {"Frame.Width", false, [&](TfrxMemoView* M) { frame(M)->SetWidth(2.5); },
       [&](TfrxMemoView* M) { frame(M)->SetWidth(1); }},
      {"Frame.DropShadow", false, [&](TfrxMemoView* M) { frame(M)->SetDropShadow(true); },
       [&](TfrxMemoView* M) { frame(M)->SetDropShadow(false); }},
      {"Frame.ShadowColor", false, [&](TfrxMemoView* M) { frame(M)->SetShadowColor(clRed); },
       [&](TfrxMemoView* M) { frame(M)->SetShadowColor(0); }},
      {"Frame.ShadowWidth", false, [&](TfrxMemoView* M) { frame(M)->SetShadowWidth(6); },
       [&](TfrxMemoView* M) { frame(M)->SetShadowWidth(4); }},
      {"Frame.LeftLine.Color", false, [&](TfrxMemoView* M) { frame(M)->LeftLine()->SetColor(clRed); },
       [&](TfrxMemoView* M) { frame(M)->LeftLine()->SetColor(0); }},
      {"Frame.TopLine.Style", false, [&](TfrxMemoView* M) { frame(M)->TopLine()->SetStyle(fsDash); },
       [&](TfrxMemoView* M) { frame(M)->TopLine()->SetStyle(fsSolid); }},
      {"Frame.BottomLine.Width", false, [&](TfrxMemoView* M) { frame(M)->BottomLine()->SetWidth(3); },
       [&](TfrxMemoView* M) { frame(M)->BottomLine()->SetWidth(1); }},
      {"Frame assigned", false,
       [&](TfrxMemoView* M) {
         TfrxFrame other;
         other.SetTyp(TfrxFrameTypes{ftTop});
         other.SetWidth(2);
         M->SetFrame(&other);
       },
       [&](TfrxMemoView* M) {
         TfrxFrame plain;
         M->SetFrame(&plain);
       }},
      {"AutoWidth", false, [](TfrxMemoView* M) { M->SetAutoWidth(true); },
       [](TfrxMemoView* M) { M->SetAutoWidth(false); }},
      {"CharSpacing", false, [](TfrxMemoView* M) { M->SetCharSpacing(1.5); },
       [](TfrxMemoView* M) { M->SetCharSpacing(0); }},
      {"GapX", false, [](TfrxMemoView* M) { M->SetGapX(4); }, [](TfrxMemoView* M) { M->SetGapX(2); }},
      {"GapY", false, [](TfrxMemoView* M) { M->SetGapY(4); }, [](TfrxMemoView* M) { M->SetGapY(1); }},
      {"HAlign", false, [](TfrxMemoView* M) { M->SetHAlign(haRight); }, [](TfrxMemoView* M) { M->SetHAlign(haLeft); }},
      {"Highlight.Active", false, [](TfrxMemoView* M) { M->Highlight()->SetActive(true); },
       [](TfrxMemoView* M) { M->Highlight()->SetActive(false); }},
      {"LineSpacing", false, [](TfrxMemoView* M) { M->SetLineSpacing(5); },
       [](TfrxMemoView* M) { M->SetLineSpacing(2); }},
      {"UseDefaultCharset", false, [](TfrxMemoView* M) { M->SetUseDefaultCharset(true); },
       [](TfrxMemoView* M) { M->SetUseDefaultCharset(false); }},
      {"ParagraphGap", false, [](TfrxMemoView* M) { M->SetParagraphGap(3); },
       [](TfrxMemoView* M) { M->SetParagraphGap(0); }},
      {"Rotation", false, [](TfrxMemoView* M) { M->SetRotation(90); }, [](TfrxMemoView* M) { M->SetRotation(360); }},
      {"RTLReading", false, [](TfrxMemoView* M) { M->SetRTLReading(true); },
       [](TfrxMemoView* M) { M->SetRTLReading(false); }},
      {"Underlines", false, [](TfrxMemoView* M) { M->SetUnderlines(true); },
       [](TfrxMemoView* M) { M->SetUnderlines(false); }},
      {"VAlign", false, [](TfrxMemoView* M) { M->SetVAlign(vaBottom); }, [](TfrxMemoView* M) { M->SetVAlign(vaTop); }},
      {"WordWrap", false, [](TfrxMemoView* M) { M->SetWordWrap(false); },
       [](TfrxMemoView* M) { M->SetWordWrap(true); }},
      {"DisplayFormat.Kind", false, [](TfrxMemoView* M) { M->DisplayFormat()->SetKind(fkNumeric); },
       [](TfrxMemoView* M) { M->DisplayFormat()->SetKind(fkText); }},
      {"DisplayFormat.FormatStr", false,
       [](TfrxMemoView* M) { M->DisplayFormat()->SetFormatStr(QStringLiteral("%2.2f")); },
       [](TfrxMemoView* M) { M->DisplayFormat()->SetFormatStr(String()); }},
      {"DisplayFormat.DecimalSeparator", false,
       [](TfrxMemoView* M) { M->DisplayFormat()->SetDecimalSeparator(QStringLiteral(",")); },
       [](TfrxMemoView* M) { M->DisplayFormat()->SetDecimalSeparator(String()); }},
      {"DisplayFormat.ThousandSeparator", false,
       [](TfrxMemoView* M) { M->DisplayFormat()->SetThousandSeparator(QStringLiteral(" ")); },
       [](TfrxMemoView* M) { M->DisplayFormat()->SetThousandSeparator(String()); }},
      {"DisplayFormat assigned", false,
       [](TfrxMemoView* M) {
         TfrxFormat f;
         f.SetKind(fkDateTime);
         f.SetFormatStr(QStringLiteral("dd.mm.yyyy"));
         M->SetDisplayFormat(&f);
       },
       [](TfrxMemoView* M) {
         TfrxFormat f;
         M->SetDisplayFormat(&f);
       }},
      {"source Color", true, [](TfrxMemoView* M) { M->SetColor(clRed); },
       [](TfrxMemoView* M) { M->SetColor(clTransparent); }},
      {"source Frame.Typ", true, [&](TfrxMemoView* M) { frame(M)->SetTyp(TfrxFrameTypes{ftRight}); },
       [&](TfrxMemoView* M) { frame(M)->SetTyp(TfrxFrameTypes()); }},
      {"source HAlign", true, [](TfrxMemoView* M) { M->SetHAlign(haCenter); },
       [](TfrxMemoView* M) { M->SetHAlign(haLeft); }},
      {"source DisplayFormat.FormatStr", true,
       [](TfrxMemoView* M) { M->DisplayFormat()->SetFormatStr(QStringLiteral("%g")); },
       [](TfrxMemoView* M) { M->DisplayFormat()->SetFormatStr(String()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxMemoView source(nullptr), printed(nullptr);
    // What an object changed the same way writes when it never wrote a
    // difference before (made first: the rows below make no object).
    auto fresh = [&](const String& Text) {
      TfrxMemoView twin(nullptr);
      c.Change(c.OnSource ? &source : &twin);
      twin.SetText(Text);
      const String d = twin.Diff(&source);
      if (c.OnSource) c.Undo(&source);
      return d;
    };
    const String expected3 = fresh(QStringLiteral("row 3"));
    const String expected4 = fresh(QStringLiteral("row 4"));
    auto row = [&](const String& Text) {
      printed.SetText(Text);
      return printed.Diff(&source);
    };
    // Rows that change nothing but the text.
    EXPECT_EQ(row(QStringLiteral("row 1")), QStringLiteral(" u=\"row 1\""));
    EXPECT_EQ(row(QStringLiteral("row 2")), QStringLiteral(" u=\"row 2\""));
    c.Change(c.OnSource ? &source : &printed);
    const String changed = row(QStringLiteral("row 3"));
    EXPECT_EQ(changed, expected3);
    EXPECT_NE(changed, QStringLiteral(" u=\"row 3\"")) << changed.toStdString();
    // The next row keeps the change.
    EXPECT_EQ(row(QStringLiteral("row 4")), expected4);
    // And a row after the change is undone is plain again.
    c.Undo(c.OnSource ? &source : &printed);
    EXPECT_EQ(row(QStringLiteral("row 5")), QStringLiteral(" u=\"row 5\""));
  }
}
