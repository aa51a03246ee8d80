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

#include <map>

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
