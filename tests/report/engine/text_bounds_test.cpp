// Texts a report file or its data hand a text object, bounded by what a
// text object keeps: a design text, a field's value or a value made by
// expressions past kMaxMemoLines lines or kMaxMemoLength characters is cut
// there and the report's errors say so; a script text longer than the
// script engine compiles is not handed to it.

#include "engine_fixture.h"
#include "platform/rtl/Streams.h"
#include "report/WideStrings.h"
#include "script/Script.h"

#include <gtest/gtest.h>

namespace {

// A report file with one text object whose Text attribute is Text.
QByteArray MemoFile(const QByteArray& Text) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
         "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"100\" Width=\"700\">"
         "<TfrxMemoView Name=\"Memo1\" Width=\"500\" Height=\"20\" Text=\"" +
         Text + "\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

}  // namespace

TEST(ReportTextBounds, ADesignTextPastTheBoundsIsCutAsItLoads) {
  const struct {
    QByteArray Text;
    int Lines;
    qsizetype Length;
    const char* Error;
  } cases[] = {
      {QByteArray("&#10;").repeated(kMaxMemoLines + 10), kMaxMemoLines, 0,
       "Memo1: the text has 65546 lines, more than the 65536 a text object keeps; the rest is left out"},
      {QByteArray(kMaxMemoLength + 5, 'x'), 1, kMaxMemoLength,
       "Memo1: the text is 1048581 characters long, more than the 1048576 a text object keeps; the rest is left out"},
      {QByteArray("&#10;").repeated(kMaxMemoLines - 1) + "x", kMaxMemoLines, 1, ""},
  };
  for (const auto& c : cases) {
    TfrxReport report(nullptr);
    report.EngineOptions()->SetNewSilentMode(simSilent);
    TMemoryStream s(MemoFile(c.Text));
    report.LoadFromStream(&s);
    EXPECT_EQ(report.Errors()->Text().trimmed().toStdString(), c.Error);
    auto* memo = static_cast<TfrxCustomMemoView*>(report.FindObject(QStringLiteral("Memo1")));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Memo()->Count(), c.Lines);
    EXPECT_EQ(memo->Memo()->Lines().Text.size(), c.Length);
  }
}

TEST(ReportTextBounds, AValuePastTheBoundsIsCutAndTheBuildSaysSo) {
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("note")},
                          {{QStringLiteral("short")}, {String(kMaxMemoLength + 100, QLatin1Char('w'))},
                           {QStringLiteral("a\n").repeated(kMaxMemoLines) + QStringLiteral("a")}}));
  TfrxMemoView* field = r.Memo(data, QStringLiteral("[Rows.\"note\"]"), 0, 0, 300, 20);
  field->SetName(QStringLiteral("Note"));
  r.Build();
  EXPECT_EQ(r.Errors().trimmed(),
            QStringLiteral("Note: the text has 65537 lines, more than the 65536 a text object keeps; the rest is left "
                           "out\r\nNote: the text is 1048676 characters long, more than the 1048576 a text object "
                           "keeps; the rest is left out"));
  const std::vector<String> texts = r.Texts(0, QStringLiteral("Note"));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], QStringLiteral("short"));
  EXPECT_EQ(texts[1].size(), kMaxMemoLength);
  EXPECT_EQ(texts[2].count(QLatin1Char('a')), kMaxMemoLines);
}

// The report keeps its script text compactly; one longer than the script
// engine compiles stays out of it, with the engine's own message.
TEST(ReportTextBounds, AScriptTextLongerThanTheEngineCompilesIsNotHandedToIt) {
  for (const qint64 lines : {qint64(1000), fsMaxSourceLength / 2 + 1}) {
    TEngineReport r;
    r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 20);
    String text = QStringLiteral("begin\r\n");
    text += QStringLiteral("\r\n").repeated(lines);
    text += QStringLiteral("end.");
    r.Report.ScriptText()->SetText(text);
    const bool tooLong = (lines + 2) * 2 + 8 > fsMaxSourceLength;
    // Refused, the build does not start.
    EXPECT_EQ(r.Build(), !tooLong);
    EXPECT_EQ(r.Errors().trimmed(),
              tooLong ? QStringLiteral("Script too large: more than 1048576 characters") : String());
    EXPECT_EQ(r.Report.Script()->Lines()->Count(), tooLong ? 0 : lines + 2);
  }
}
