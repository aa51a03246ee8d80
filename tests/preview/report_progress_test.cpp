// A long build with the progress window, the way reportrun --progress runs
// the application's cash report: the window counts the pages, and a click on
// its Cancel stops the build at once.

#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/StdCtrls.h"
#include "preview/PreviewFactories.h"
#include "preview/PreviewPages.h"
#include "preview/Progress.h"
#include "report/DataSet.h"
#include "report/Engine.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

std::unique_ptr<TTestDataSet> Orders(int Rows) {
  auto ds = std::make_unique<TTestDataSet>();
  ds->AddFieldDef(QStringLiteral("id"), ftInteger)
      .AddFieldDef(QStringLiteral("date_end"), ftDateTime)
      .AddFieldDef(QStringLiteral("brand"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("model"), ftWideString, 150)
      .AddFieldDef(QStringLiteral("w_total"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_buyTotal"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_total"), ftFloat);
  const TDateTime start = EncodeDate(2024, 3, 1);
  for (int i = 1; i <= Rows; ++i)
    ds->AddRecord({i, Variant::FromDateTime(start + (i % 31) + 0.5), QStringLiteral("Samsung"),
                   QStringLiteral("Model %1").arg(i % 97), Variant(500.0 + (i % 13) * 150), Variant((i % 5) * 320.0),
                   Variant((i % 5) * 450.0)});
  ds->Open();
  return ds;
}

TfrxProgress* ProgressWindow() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* p = dynamic_cast<TfrxProgress*>(Screen->Forms(i)); p && p->Showing()) return p;
  return nullptr;
}

class ReportProgress : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    FSaved = frxPreviewFactories();
    InstallPreviewFactories();
  }
  void TearDown() override { frxPreviewFactories() = FSaved; }

 private:
  TfrxPreviewFactories FSaved;
};

TEST_F(ReportProgress, TheWindowCountsPagesAndCancelStopsTheBuild) {
  std::unique_ptr<TTestDataSet> table = Orders(100000);
  TfrxDBDataset source(nullptr);
  source.SetUserName(QStringLiteral("kassaReport"));
  source.SetDataSet(table.get());
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  TFileStream in(QStringLiteral(QUORVEL_APP_REPORTS_DIR "/cash.fr3"), fmOpenRead | fmShareDenyWrite);
  report.LoadFromStream(&in);
  report.DataSets()->Add(&source);
  report.EngineOptions()->SetNewSilentMode(simSilent);
  report.SetOldStyleProgress(true);
  report.OnGetValue = [](const String& Name, Variant& Value) {
    if (Name.compare(QLatin1StringView("dateFrom"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-01");
    if (Name.compare(QLatin1StringView("dateTo"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-31");
  };

  QStringList messages;
  QElapsedTimer clicked;
  QImage midBuild;
  // The window shows a page's number after the page's progress event: each
  // event sees the text of the page before.
  report.OnProgress = [&](TfrxReport*, TfrxProgressType, int) {
    TfrxProgress* window = ProgressWindow();
    if (!window) return;
    const String text = window->LMessage()->Caption();
    if (messages.isEmpty() || messages.last() != text) messages << text;
    if (messages.size() == 20 && midBuild.isNull()) {
      midBuild = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      // The user clicks Cancel; the click arrives with the next messages.
      clicked.start();
      UiTest::Click(window->CancelB());
    }
  };
  QElapsedTimer build;
  build.start();
  EXPECT_FALSE(report.PrepareReport(true) && !report.Engine()->Stopped());
  const qint64 afterClick = clicked.isValid() ? clicked.elapsed() : -1;

  ASSERT_GE(messages.size(), 20) << messages.join(QStringLiteral(", ")).toStdString() << " "
                                 << report.Errors()->Text().toStdString();
  EXPECT_EQ(messages[0], String());
  for (int i = 1; i < 20; ++i) EXPECT_EQ(messages[i], QStringLiteral("Preparing page %1").arg(i));
  EXPECT_TRUE(report.Engine()->Stopped());
  EXPECT_TRUE(report.Terminated());
  EXPECT_GE(afterClick, 0);
  EXPECT_LT(afterClick, 100) << "the build went on after the click";
  // Far from the 1,900 pages of the whole report.
  EXPECT_LT(pages.Count(), 100);
  EXPECT_EQ(ProgressWindow(), nullptr);

  const QString dir = QStringLiteral(QUORVEL_PICTURES_DIR);
  QDir().mkpath(dir);
  midBuild.save(dir + QStringLiteral("/report-progress.png"));
}

}  // namespace
