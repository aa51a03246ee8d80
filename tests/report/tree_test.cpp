// The report object tree: naming, fonts, the object lists, alignment and the
// differences the prepared pages record.

#include "objects_fixture.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/DiffAttr.h"
#include "report/Report.h"
#include "report/WideStrings.h"
#include "report/XMLDocument.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

class ReportTree : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    RegisterTestClasses();
    report = std::make_unique<TfrxReport>(nullptr);
    page = new TTestPage(report.get());
    band = new TTestBand(page);
  }
  std::unique_ptr<TfrxReport> report;
  TTestPage* page = nullptr;
  TTestBand* band = nullptr;
};

TEST_F(ReportTree, UniqueNamesPerReport) {
  auto* m1 = new TTestMemo(band);
  m1->CreateUniqueName();
  auto* m2 = new TTestMemo(band);
  m2->CreateUniqueName();
  EXPECT_EQ(m1->Name(), QStringLiteral("Memo1"));
  EXPECT_EQ(m2->Name(), QStringLiteral("Memo2"));
  delete m1;
  auto* m3 = new TTestMemo(page);
  m3->CreateUniqueName();
  EXPECT_EQ(m3->Name(), QStringLiteral("Memo1"));
  EXPECT_EQ(m3->Owner(), report.get());
  m3->SetName(QStringLiteral("memo1"));  // a change of case alone is not applied
  EXPECT_EQ(m3->Name(), QStringLiteral("Memo1"));
  EXPECT_THROW(m3->SetName(QStringLiteral("MEMO2")), EDuplicateName);
  EXPECT_EQ(m3->Name(), QStringLiteral("Memo1"));
  m2->SetIsAncestor(true);
  EXPECT_THROW(m2->SetName(QStringLiteral("Other")), Exception);
  EXPECT_EQ(report->FindObject(QStringLiteral("memo2")), m2);
}

TEST_F(ReportTree, FontsFollowTheParent) {
  page->Font()->SetName(QStringLiteral("Verdana"));
  page->Font()->SetSize(12);
  EXPECT_FALSE(page->ParentFont());
  auto* child = new TTestMemo(band);
  EXPECT_EQ(child->Font()->Name(), QStringLiteral("Verdana"));
  EXPECT_EQ(child->Font()->Size(), 12);
  EXPECT_TRUE(child->ParentFont());
  auto* own = new TTestMemo(band);
  TfrxFont f;
  f.SetName(QStringLiteral("Courier New"));
  own->SetFont(&f);
  EXPECT_FALSE(own->ParentFont());
  page->Font()->SetStyle(frxFontBold);
  EXPECT_EQ(child->Font()->Style(), frxFontBold);
  EXPECT_EQ(own->Font()->Style(), 0);
  EXPECT_EQ(own->Font()->Name(), QStringLiteral("Courier New"));
  // A new parent's font reaches a child that follows its parent.
  auto* other = new TTestBand(page);
  other->Font()->SetColor(0xFF);
  child->SetParent(other);
  EXPECT_EQ(child->Font()->Color(), 0xFF);
  EXPECT_EQ(band->Objects()->IndexOf(child), -1);
}

TEST_F(ReportTree, ListsBoundsAndClear) {
  auto* v1 = new TTestMemo(band);
  auto* v2 = new TTestMemo(band);
  TList* all = report->AllObjects();
  ASSERT_EQ(all->Count(), 4);
  EXPECT_EQ(all->Items(0), page);
  EXPECT_EQ(all->Items(1), band);
  EXPECT_EQ(all->Items(2), v1);
  EXPECT_EQ(all->Items(3), v2);
  EXPECT_EQ(v1->Page(), page);
  EXPECT_EQ(v1->Report(), report.get());
  page->SetBounds(5, 5, 100, 100);
  band->SetBounds(10, 20, 50, 50);
  v1->SetBounds(1, 2, 3, 4);
  EXPECT_EQ(v1->AbsLeft(), 11 + 5);
  EXPECT_EQ(v1->AbsTop(), 22 + 5);
  v1->SetIsDesigning(true);
  v1->SetRestrictions({rfDontMove});
  v1->SetLeft(50);
  v1->SetWidth(9);
  EXPECT_EQ(v1->Left(), 1);
  EXPECT_EQ(v1->Width(), 9);
  v2->SetIsAncestor(true);
  band->Clear();
  ASSERT_EQ(band->Objects()->Count(), 1);
  EXPECT_EQ(band->Objects()->Items(0), v2);
}

TEST_F(ReportTree, AlignChildren) {
  band->SetBounds(0, 0, 200, 40);
  std::vector<TTestMemo*> views;
  for (double left : {50.0, 10.0, 30.0}) {
    auto* v = new TTestMemo(band);
    v->SetBounds(left, 0, 20, 10);
    v->SetAlign(baLeft);
    views.push_back(v);
  }
  auto* right = new TTestMemo(band);
  right->SetBounds(100, 0, 30, 10);
  right->SetAlign(baRight);
  auto* negative = new TTestMemo(band);
  negative->SetBounds(-40, 20, 10, 10);
  auto* negative2 = new TTestMemo(band);
  negative2->SetBounds(-5, 20, 10, 10);
  negative2->SetAlign(baLeft);
  auto* client = new TTestMemo(page);
  client->SetAlign(baClient);
  band->AlignChildren();
  EXPECT_EQ(views[1]->Left(), 0);   // was 10
  EXPECT_EQ(views[2]->Left(), 20);  // was 30: right of the first
  EXPECT_EQ(views[0]->Left(), 40);  // was 50
  EXPECT_EQ(right->Left(), 170);
  // The view at -40 stands before the one at -5, which moves right of it.
  EXPECT_EQ(negative2->Left(), -30);
  page->SetBounds(0, 0, 300, 400);
  page->AlignChildren();
  EXPECT_EQ(client->Width(), 300);
  EXPECT_EQ(client->Height(), 400);
}

TEST_F(ReportTree, Diffs) {
  auto* a = new TTestMemo(band);
  auto* b = new TTestMemo(band);
  a->SetBounds(1, 2, 3, 4);
  b->SetBounds(1, 2, 3.00005, 4);
  EXPECT_EQ(a->Diff(b), String());
  b->SetBounds(1.5, 2, 3, 4);
  b->SetVisible(false);
  TfrxFont f;
  f.SetName(QStringLiteral("A\"B"));
  f.SetStyle(frxFontBold | frxFontUnderline);
  a->SetFont(&f);
  a->SetTag(7);
  EXPECT_EQ(a->Diff(b), QStringLiteral(" l=\"1\" Visible=\"1\" Font.Name=\"A&#34;B\" Font.Style=\"5\" "
                                       "ParentFont=\"0\" Tag=\"7\""));
  auto* other = new TTestBand(page);
  EXPECT_EQ(band->Diff(other), QStringLiteral(" t=\"0\""));
  b->SetName(QStringLiteral("B1"));
  const String all = b->AllDiff(nullptr);
  EXPECT_TRUE(all.startsWith(QStringLiteral("Left=\"1,5\" Top=\"2\""))) << all.toStdString();
  EXPECT_TRUE(b->AllDiff(a).endsWith(QStringLiteral(" l=\"1,5\" Visible=\"0\" ParentFont=\"1\" Tag=\"0\"")));
}

// A difference writes a text's lines and numbers without the texts of its
// own it once made: the text attribute must be the whole text joined and
// escaped, for any lines (the joins and the ends of lines are where a lone
// half of a surrogate pair or a break could go wrong), and a number is
// written as FloatToStr writes it under the separator of the moment, the
// same value again after the separator changed and among many others.
TEST_F(ReportTree, DifferenceTextsAreTheEscapedTextsAndNumbers) {
  const QChar high(0xD83D), low(0xDE00);
  std::vector<QStringList> texts = {
      {},
      {QString()},
      {QStringLiteral("Итого по кассе:")},
      {QStringLiteral("a&b"), QString()},
      {QString(), QString(), QStringLiteral("x")},
      {QStringLiteral("<tag> \"q\" 'a'"), QStringLiteral("tab\tend\x01")},
      {QStringLiteral("pair ") + high + low, QString(low) + QStringLiteral(" low first"), QString(high)},
      {QStringLiteral("line\r\nwith its own break")},
  };
  // Lines are scanned several characters at a time: a character to escape
  // (or one just beside those ranges) at every place of a line long enough
  // for a few such steps and their remainder.
  const QChar probes[] = {QChar(0x1F),      QChar(0x20),      QLatin1Char('"'), QLatin1Char('&'), QLatin1Char('<'),
                          QLatin1Char('>'), QLatin1Char('='), QLatin1Char('?'), QChar(0x7F),      QChar(0x8000),
                          QChar(0xD7FF),    QChar(0xD800),    QChar(0xDBFF),    QChar(0xDC00),    QChar(0xDFFF),
                          QChar(0xE000),    QChar(0xFFFF),    QChar(0)};
  for (const QChar p : probes)
    for (int at = 0; at < 19; ++at) {
      QString line = QStringLiteral("1234,56 Кассир 12345").left(19);
      line[at] = p;
      texts.push_back({line});
      texts.push_back({line.left(at + 1)});
    }
  for (const QStringList& lines : texts) {
    TfrxWideStrings wide;
    TStringList plain;
    for (const QString& l : lines) {
      wide.Add(l);
      plain.Add(l);
    }
    for (const TStrings* l : {static_cast<const TStrings*>(&wide), static_cast<const TStrings*>(&plain)}) {
      String diff = QStringLiteral(" l=\"1\"");
      frxAddDiffLines(diff, "u", l);
      EXPECT_EQ(diff, QStringLiteral(" l=\"1\" u=\"") + frxStrToXML(frxLinesToText(l)) + QLatin1Char('"'))
          << lines.join(QLatin1Char('|')).toStdString();
    }
  }

  auto number = [](double Value) {
    String s;
    frxAddDiffFloat(s, "t", Value);
    return s;
  };
  EXPECT_EQ(number(1.5), QStringLiteral(" t=\"1,5\""));
  {
    TValueRestorer dot(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(number(1.5), QStringLiteral(" t=\"1.5\""));
  }
  EXPECT_EQ(number(1.5), QStringLiteral(" t=\"1,5\""));
  for (int round = 0; round < 2; ++round)
    for (int i = -3000; i < 3000; ++i) {
      const double v = i * 18.89765 + (round ? 0.001 : 0);
      ASSERT_EQ(number(v), QStringLiteral(" t=\"") + FloatToStr(v) + QLatin1Char('"')) << v;
    }
  EXPECT_EQ(number(0.0), QStringLiteral(" t=\"0\""));
  EXPECT_EQ(number(-0.0), QStringLiteral(" t=\"") + FloatToStr(-0.0) + QLatin1Char('"'));
}

RTL_CLASS_IMPL(TTestPage)
RTL_CLASS_IMPL(TTestBand)
RTL_CLASS_IMPL(TTestMemo)
