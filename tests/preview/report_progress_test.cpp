// The report's own windows over the preview library's factories: a long
// build with the progress window, the way reportrun --progress runs the
// application's cash report (the window counts the pages, and a click on its
// Cancel stops the build at once), the preview window made while the
// report's data is made on another thread, and the password window of a
// protected report.

#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/StdCtrls.h"
#include "preview/PasswordForm.h"
#include "preview/PreviewForm.h"
#include "preview/PreviewFactories.h"
#include "preview/PreviewPages.h"
#include "preview/Progress.h"
#include "report/DataSources.h"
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
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <thread>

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

template <typename T>
T* ShownForm() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<T*>(Screen->Forms(i)); f && f->Showing()) return f;
  return nullptr;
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
  // The build stopped at the click: far from the 1,900 pages of the whole
  // report (a count of pages, which the machine's load does not move).
  EXPECT_LT(pages.Count(), 100);
  EXPECT_EQ(ProgressWindow(), nullptr);

  const QString dir = QStringLiteral(QUORVEL_PICTURES_DIR);
  QDir().mkpath(dir);
  midBuild.save(dir + QStringLiteral("/report-progress.png"));
}

// The cash report over Rows orders, its table closed: ShowReport's Prepare
// opens it.
struct TCashReport {
  std::unique_ptr<TTestDataSet> Table;
  TfrxDBDataset Source{nullptr};
  TfrxReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};
  explicit TCashReport(int Rows) : Table(Orders(Rows)) {
    Table->Close();
    Source.SetUserName(QStringLiteral("kassaReport"));
    Source.SetDataSet(Table.get());
    TFileStream in(QStringLiteral(QUORVEL_APP_REPORTS_DIR "/cash.fr3"), fmOpenRead | fmShareDenyWrite);
    Report.LoadFromStream(&in);
    Report.DataSets()->Add(&Source);
    Report.EngineOptions()->SetNewSilentMode(simSilent);
    Report.OnGetValue = [](const String& Name, Variant& Value) {
      if (Name.compare(QLatin1StringView("dateFrom"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-01");
      if (Name.compare(QLatin1StringView("dateTo"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-31");
    };
  }
};

TfrxPreviewForm* ExposedPreview() {
  TfrxPreviewForm* form = ShownForm<TfrxPreviewForm>();
  QWidget* w = form ? form->Handle() : nullptr;
  return w && w->windowHandle() && w->windowHandle()->isExposed() ? form : nullptr;
}

// Waits on Prepare's thread for a condition of the program's thread; gives
// up after a minute, so that a build that never comes fails the test rather
// than hanging it.
bool AwaitFlag(const std::atomic<bool>& Flag) {
  for (int i = 0; i < 60000 && !Flag.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Flag.load();
}

TEST_F(ReportProgress, ThePreviewIsUpWhileTheDataIsMadeAndTheBuildWaitsForIt) {
  TCashReport cash(300);
  const std::thread::id ui = std::this_thread::get_id();
  std::atomic<bool> exposed{false}, escaped{false};
  bool prepareElsewhere = false, sawWindow = false, stayedOpen = false, builtAfterData = false;
  int rowsAtBuild = -1;
  cash.Report.OnBeginDoc = [&](TObject*) { rowsAtBuild = cash.Table->Active() ? cash.Table->RecordCount() : -1; };
  // The program's side: once the preview window is on the screen (the data
  // still coming), the user presses Esc, which a waiting build refuses like
  // a running one; once the pages are built, Esc closes the window.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    TfrxPreviewForm* form = ExposedPreview();
    if (!form) return;
    if (!escaped && cash.Report.WaitingForData()) {
      exposed = true;
      UiTest::Key(form, Qt::Key_Escape);
      stayedOpen = form->Showing();
      escaped = true;
    } else if (!cash.Report.WaitingForData() && cash.Pages.Count() > 0 && !cash.Report.Engine()->Running()) {
      user.stop();
      UiTest::Key(form, Qt::Key_Escape);
    }
  });
  user.start(5);
  cash.Report.ShowReport(true, [&] {
    prepareElsewhere = std::this_thread::get_id() != ui;
    // On the program's own thread the window cannot come while this waits.
    if (prepareElsewhere) sawWindow = AwaitFlag(exposed) && AwaitFlag(escaped);
    cash.Table->Open();
    builtAfterData = rowsAtBuild < 0;
  });
  user.stop();

  EXPECT_TRUE(prepareElsewhere);
  EXPECT_TRUE(sawWindow);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(builtAfterData);
  EXPECT_EQ(rowsAtBuild, 300);
  EXPECT_GT(cash.Pages.Count(), 1);
  EXPECT_EQ(cash.Report.Errors()->Count(), 0) << cash.Report.Errors()->Text().toStdString();
  EXPECT_FALSE(cash.Report.WaitingForData());
  EXPECT_EQ(ShownForm<TfrxPreviewForm>(), nullptr);
}

TEST_F(ReportProgress, DataThatCannotBeMadeClosesThePreviewAndItsErrorComesBack) {
  TCashReport cash(300);
  bool built = false;
  cash.Report.OnBeginDoc = [&](TObject*) { built = true; };
  String message;
  try {
    cash.Report.ShowReport(true, [] { throw Exception(QStringLiteral("Lost connection to the server")); });
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, QStringLiteral("Lost connection to the server"));
  EXPECT_FALSE(built);
  EXPECT_EQ(cash.Pages.Count(), 0);
  EXPECT_EQ(cash.Report.Errors()->Count(), 0);
  EXPECT_FALSE(cash.Table->Active());
  EXPECT_EQ(ShownForm<TfrxPreviewForm>(), nullptr);
  EXPECT_FALSE(cash.Report.WaitingForData());
}

// The report keeps its preview window, hidden, from one preview to the
// next: the next opens in it as in a new window. Before the data comes, the
// window the user sees is the same picture each time, at its maximised size
// from the start, whatever the user did in it before (the last page shown).
// Full screen (F11) keeps the window modal until the user closes it; a
// window closed in full screen is not kept, and the next preview is a new
// window that looks the same.
TEST_F(ReportProgress, TheNextPreviewOpensInTheKeptWindowAsInANewOne) {
  TCashReport cash(300);
  struct TLook {
    TfrxPreviewForm* Form = nullptr;
    WId Window = 0;
    QSize Size;
    QImage Picture;
    bool FullScreen = true;
    String Page;
    int Frames = -1;
    bool ModalAtClose = false;
  };
  TLook looks[3];
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::atomic<bool> looked{false};
    TLook& look = looks[round];
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      TfrxPreviewForm* form = ExposedPreview();
      if (!form) return;
      if (!looked && cash.Report.WaitingForData()) {
        look.Form = form;
        look.Window = form->Handle()->winId();
        look.Size = form->Handle()->size();
        look.Picture = QGuiApplication::primaryScreen()->grabWindow(look.Window).toImage();
        look.FullScreen = form->FullScreen();
        look.Page = form->PageE()->Text();
        look.Frames = form->Preview()->Workspace()->PageList().Count();
        looked = true;
      } else if (looked && !cash.Report.WaitingForData() && cash.Pages.Count() > 0 &&
                 !cash.Report.Engine()->Running()) {
        // What the user leaves behind: the last page, then full screen.
        if (form->PageE()->Text() == QStringLiteral("1")) {
          UiTest::Key(form->Preview(), Qt::Key_End);
          return;
        }
        if (round == 1 && !form->FullScreen()) {
          UiTest::Key(form, Qt::Key_F11);
          return;
        }
        look.ModalAtClose = form->Modal();
        user.stop();
        UiTest::Key(form, Qt::Key_Escape);
      }
    });
    user.start(5);
    cash.Report.ShowReport(true, [&] {
      AwaitFlag(looked);
      cash.Table->Open();
    });
    user.stop();
    cash.Table->Close();
    EXPECT_EQ(ShownForm<TfrxPreviewForm>(), nullptr);
    EXPECT_EQ(cash.Report.Errors()->Count(), 0) << cash.Report.Errors()->Text().toStdString();
  }
  ASSERT_NE(looks[0].Form, nullptr);
  for (const TLook& look : looks) {
    EXPECT_FALSE(look.FullScreen);
    EXPECT_EQ(look.Page, looks[0].Page);
    EXPECT_EQ(look.Frames, 0);
    EXPECT_EQ(look.Size, looks[0].Size);
    EXPECT_EQ(look.Picture, looks[0].Picture);
  }
  for (const TLook& look : looks) EXPECT_TRUE(look.ModalAtClose);
  // The window itself is kept.
  EXPECT_EQ(looks[1].Form, looks[0].Form);
  EXPECT_EQ(looks[1].Window, looks[0].Window);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_GT(looks[0].Size.width(), screen.width() * 9 / 10);
}

// A kept window the application frees first (as it frees its windows when
// it ends) is not freed again with the report, and the next preview makes
// a new one; the report frees the one it keeps.
TEST_F(ReportProgress, AKeptWindowFreedElsewhereIsLetGo) {
  auto hiddenPreviews = [] {
    int n = 0;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f && !f->Showing()) ++n;
    return n;
  };
  ASSERT_EQ(hiddenPreviews(), 0);
  {
    TCashReport cash(30);
    auto showOnce = [&] {
      QTimer user;
      QObject::connect(&user, &QTimer::timeout, [&] {
        TfrxPreviewForm* form = ExposedPreview();
        if (!form || cash.Report.WaitingForData() || cash.Pages.Count() == 0 || cash.Report.Engine()->Running())
          return;
        user.stop();
        UiTest::Key(form, Qt::Key_Escape);
      });
      user.start(5);
      cash.Report.ShowReport(true, [&] { cash.Table->Open(); });
      cash.Table->Close();
    };
    showOnce();
    ASSERT_EQ(hiddenPreviews(), 1);
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f && !f->Showing()) {
        delete f;
        break;
      }
    EXPECT_EQ(hiddenPreviews(), 0);
    showOnce();
    EXPECT_GT(cash.Pages.Count(), 0);
    EXPECT_EQ(hiddenPreviews(), 1);
  }
  EXPECT_EQ(hiddenPreviews(), 0);
}

TEST_F(ReportProgress, AProtectedReportAsksForItsPasswordMasked) {
  TfrxReport source(nullptr);
  source.ReportOptions()->SetPassword(QStringLiteral("abc"));
  TMemoryStream file;
  source.SaveToStream(&file);

  for (const char* typed : {"abc", "abd"}) {
    SCOPED_TRACE(typed);
    bool masked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      TfrxPasswordForm* form = ShownForm<TfrxPasswordForm>();
      if (!form) return;
      answer.stop();
      EXPECT_EQ(form->Caption(), QStringLiteral("Password"));
      EXPECT_EQ(form->PasswordL()->Caption(), QStringLiteral("Enter the password:"));
      UiTest::Type(form->PasswordE(), QLatin1StringView(typed));
      masked = form->PasswordE()->PasswordChar() == QLatin1Char('*') &&
               form->PasswordE()->Text() == QLatin1StringView(typed);
      UiTest::Key(form->PasswordE(), Qt::Key_Return);
    });
    answer.start(20);
    TfrxReport report(nullptr);
    report.EngineOptions()->SetNewSilentMode(simSilent);
    file.SetPosition(0);
    report.LoadFromStream(&file);
    EXPECT_TRUE(masked);
    if (QLatin1StringView(typed) == QLatin1StringView("abc")) {
      EXPECT_EQ(report.ReportOptions()->Password(), QStringLiteral("abc"));
      EXPECT_EQ(report.Errors()->Count(), 0);
    } else {
      EXPECT_EQ(report.Errors()->Text().trimmed(), QStringLiteral("Invalid password"));
    }
  }
}

}  // namespace
