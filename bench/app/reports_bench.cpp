// The printed forms and the cash report as the staff make them, over 100,000
// orders of which 10,000 were issued in the period, each with 3 works and 3
// materials:
//   - the cash report: "Сформировать" to the preview's first page and to
//     the last page built, against the mariadb client running qKassa for
//     the same period;
//   - the intake act: the menu command to its first page on the screen
//     (the later of the page built and the window's first picture drawn),
//     against the client running qInReport and qOutReport.
// Before each command the program draws what the step before left (a user
// gives the next command once the screen shows the last one's outcome).
// Each run measures ours and the client's one right after the other, the
// runs alternating which of the two goes first, the program and the client
// on the two processors that run quickest at the run's start, the server
// on the third (Bench::OnQuickProcessors), the client on the processor of
// the program's thread; a line's ratio is the median of the runs' own
// ratios (the two sides of a run meet the same load, the same processors
// and the same server). Each run of the cash report also prints its milestones, the build's
// time on the wall and in the program thread's processor, and what the
// preview's page view drew meanwhile (paints and pixels: the drawing the
// window system must take in, which the load does not move), how long the
// preview window's first picture took (drawn once the build processes
// events) and how long the window's repaints took during the build; each
// run of the intake act prints its milestones and when its window's first
// picture came.
//
// Goals: the cash report's last page and the intake act's first page shown each
// at most 1.5 times the client's run of their statements (RATIO lines: the
// client prints rows, the program also builds pages and draws them); the
// times themselves are printed (TIME lines). The cash report's statement
// groups every order before it picks the period's, so its first page
// cannot come before that: the client's time is the floor of both.
//
// The program's windows are made in this process, signed in as the first
// user; each preview is closed once its last page is built. It needs the X
// display (DISPLAY) and the MariaDB server of scripts/db or scripts/test
// (QUORVEL_DB_PORT, QUORVEL_DB_PASSWORD) with its command-line client;
// without them it says so and measures nothing. Smoke mode: 1,000 orders,
// one run.
//
//   app_bench_ui --suite=app_reports_bench [runs]          (default 11)

#include "app/DataModule.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Report.h"
#include "bench/app/AppBenchSupport.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/OrdersFill.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/Edit.h"
#include "preview/PreviewForm.h"
#include "preview/Workspace.h"
#include "report/Interfaces.h"
#include "report/Report.h"
#include "tests/support/db/TestServer.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace reports_bench {

using namespace AppBench;

// Three works and a write-off document of three materials for every order.
QByteArray LinesSql() {
  return "INSERT INTO works (main_id, fixprice_id, price, quantity) SELECT m.id, s.seq, 300 * s.seq, 1 FROM main m "
         "JOIN seq_1_to_3 s;\n"
         "INSERT INTO stock (`date`, moveIn, main_id, base, user_id) SELECT DATE(m.`date`), 0, m.id, 'Ремонт', 1 "
         "FROM main m;\n"
         "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price) SELECT st.id, s.seq, 1, 100 * s.seq, "
         "250 * s.seq FROM stock st JOIN seq_1_to_3 s WHERE st.main_id IS NOT NULL;\n";
}

struct TTimes {
  double Opened = -1;      // the data set open (statement run, rows fetched)
  double Previewed = -1;   // the preview window made, before it shows
  double BuildStart = -1;  // the build begins
  double FirstPage = -1;
  double LastPage = -1;
  double BuildCpu = -1;  // the program's thread's processor time from the build's start to its end
  int Paints = 0;        // of the page view during the build
  long long PaintedPixels = 0;
  double FirstExpose = -1;   // the preview window's first expose arrived
  double FirstPaint = -1;    // the preview window's first picture, made and sent (on the wall)
  double FirstPaintCpu = -1;  // the same in the thread's processor time
  double BuildPaints = 0;     // the preview window's repaints during the build (on the wall)

  // When the user has the first page before them: the later of the page
  // built and the window's first picture drawn (-1 without a picture).
  double Shown() const {
    return FirstExpose < 0 || FirstPaint < 0 ? -1 : std::max(FirstPage, FirstExpose + FirstPaint);
  }
};

// Counts what the preview's page view draws while a build runs: its paints
// and their pixels, a measure of the drawing the window system must take in
// that the load does not move.
class TPaintCensus : public QObject {
 public:
  bool Active = false;
  int Paints = 0;
  long long Pixels = 0;
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (!Active || Event->type() != QEvent::Paint) return false;
    auto* w = dynamic_cast<TControlWidget*>(Object);
    if (!w || !dynamic_cast<TfrxPreviewWorkspace*>(w->Control())) return false;
    ++Paints;
    for (const QRect& r : static_cast<QPaintEvent*>(Event)->region()) Pixels += (long long)r.width() * r.height();
    return false;
  }
};

// Times the preview window's painting: its first picture (the paint of its
// first expose, every widget drawn and the picture sent to the window
// system) and, while Active, every repaint of it. Each paint of the window
// is delivered from here, between two clock readings.
class TPaintTimer : public QObject {
 public:
  bool Active = false;
  double First = -1, FirstCpu = -1, During = 0;
  double ExposedAt = -1;  // on the monotonic clock
  bool eventFilter(QObject* Object, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (FInside || (type != QEvent::Expose && type != QEvent::UpdateRequest)) return false;
    if (!IsPreviewWindow(Object)) return false;
    if (type == QEvent::Expose && First < 0) {
      const double t = Bench::MonotonicMs(), c = Bench::ThreadCpuMs();
      ExposedAt = t;
      Deliver(Object, Event);
      First = Bench::MonotonicMs() - t;
      FirstCpu = Bench::ThreadCpuMs() - c;
      return true;
    }
    if (!Active) return false;
    const double t = Bench::MonotonicMs();
    Deliver(Object, Event);
    During += Bench::MonotonicMs() - t;
    return true;
  }

 private:
  bool FInside = false;
  void Deliver(QObject* Object, QEvent* Event) {
    FInside = true;
    QCoreApplication::sendEvent(Object, Event);
    FInside = false;
  }
  static bool IsPreviewWindow(QObject* Object) {
    QWidget* w = qobject_cast<QWidget*>(Object);
    if (auto* window = qobject_cast<QWindow*>(Object)) {
      w = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) w = top;
    }
    auto* cw = dynamic_cast<TControlWidget*>(w);
    return cw && cw->isWindow() && dynamic_cast<TfrxPreviewForm*>(cw->Control());
  }
};

// Counts the program's paints: what Settle waits out.
class TPaintWatch : public QObject {
 public:
  int Seen = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::Expose) ++Seen;
    return false;
  }
};

// Lets the program draw what the step before left (a preview just closed
// uncovers the windows under it; the orders list moved to another row):
// a user's next command comes once the screen shows the last one's
// outcome. Looks until three in a row see no paint.
void Settle() {
  TPaintWatch watch;
  qApp->installEventFilter(&watch);
  for (int quiet = 0, looks = 0; quiet < 3 && looks < 400; ++looks) {
    const int before = watch.Seen;
    QTest::qWait(5);
    quiet = watch.Seen == before ? quiet + 1 : 0;
  }
  qApp->removeEventFilter(&watch);
}

// Runs Show (a command that opens Report's preview) and notes, from its
// start, when Data (when given) was open, when the preview window was made,
// when the build began, when the first page was built and when the build
// ended; the preview is closed once its last page is built and its first
// picture drawn.
TTimes Measure(TfrxReport* Report, const std::function<void()>& Show, TDataSet* Data = nullptr) {
  TTimes times;
  TPaintCensus census;
  qApp->installEventFilter(&census);
  TPaintTimer paintTimer;
  qApp->installEventFilter(&paintTimer);
  double start = 0, cpuAtBuild = 0;
  const TfrxProgressEvent progress = Report->OnProgress;
  const TNotifyEvent endDoc = Report->OnEndDoc;
  const TNotifyEvent beginDoc = Report->OnBeginDoc;
  const TNotifyEvent preview = Report->OnPreview;
  TDataSetNotifyEvent afterOpen;
  if (Data) {
    afterOpen = Data->AfterOpen;
    Data->AfterOpen = [&](TDataSet*) { times.Opened = Bench::MonotonicMs() - start; };
  }
  Report->OnPreview = [&](TObject*) { times.Previewed = Bench::MonotonicMs() - start; };
  Report->OnBeginDoc = [&](TObject*) {
    times.BuildStart = Bench::MonotonicMs() - start;
    cpuAtBuild = Bench::ThreadCpuMs();
    census.Active = true;
    paintTimer.Active = true;
  };
  Report->OnProgress = [&](TfrxReport*, TfrxProgressType Type, int) {
    if (Type == ptRunning && times.FirstPage < 0) times.FirstPage = Bench::MonotonicMs() - start;
  };
  Report->OnEndDoc = [&](TObject*) {
    census.Active = false;
    paintTimer.Active = false;
    times.LastPage = Bench::MonotonicMs() - start;
    times.BuildCpu = Bench::ThreadCpuMs() - cpuAtBuild;
    if (times.FirstPage < 0) times.FirstPage = times.LastPage;
  };
  // A window the window manager never shows is closed all the same, a
  // while after the last page (its round then has no picture and fails).
  QTimer closer;
  closer.setInterval(1);
  int ticksAfterBuild = 0;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* form = dynamic_cast<TfrxPreviewForm*>(Report->PreviewForm());
    if (!form || !form->Modal() || times.LastPage < 0) return;
    if (paintTimer.First >= 0 || ++ticksAfterBuild > 5000) form->Close();
  });
  closer.start();
  start = Bench::MonotonicMs();
  Show();
  closer.stop();
  Report->OnProgress = progress;
  Report->OnEndDoc = endDoc;
  Report->OnBeginDoc = beginDoc;
  Report->OnPreview = preview;
  if (Data) Data->AfterOpen = afterOpen;
  qApp->removeEventFilter(&paintTimer);
  qApp->removeEventFilter(&census);
  if (paintTimer.ExposedAt >= 0) times.FirstExpose = paintTimer.ExposedAt - start;
  times.FirstPaint = paintTimer.First;
  times.FirstPaintCpu = paintTimer.FirstCpu;
  times.BuildPaints = paintTimer.During;
  times.Paints = census.Paints;
  times.PaintedPixels = census.Pixels;
  return times;
}

int Run() {
  const int runs = Runs(int(Bench::Size(11, 1)));
  const long long orders = Bench::Size(100000, 1000);
  String error = Server().Probe();
  if (qEnvironmentVariableIsEmpty("DISPLAY") || Server().Client().isEmpty() || !error.isEmpty()) {
    std::printf("app_reports_bench: %s; nothing measured\n",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "no X display" : qPrintable(error));
    return 0;
  }

  const String db = QStringLiteral("qbench_reports_%1").arg(::getpid());
  if (!Server().CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error) ||
      !Server()
           .Run({db},
                "SET FOREIGN_KEY_CHECKS=0; DELETE FROM stockmove; DELETE FROM stock; DELETE FROM works; DELETE FROM "
                "main;\n" +
                    QByteArray::fromStdString(Bench::OrdersFillSql(orders)) + LinesSql(),
                -1)
           .Ok) {
    std::fprintf(stderr, "app_reports_bench: cannot fill %s: %s\n", qPrintable(db), qPrintable(error));
    Server().DropDatabase(db);
    return 1;
  }
  // The period: every eighth order is issued, a minute apart from 1 February
  // on; 10,000 of them (the smoke run's all).
  const int issuedDays = int(Bench::Size(10000, 125) * 8 / (24 * 60));
  const TDateTime from = EncodeDate(2026, 2, 1), to = from + std::max(0, issuedDays - 1);
  const String issued = Server()
                            .Run({db, QStringLiteral("-e"),
                                  QStringLiteral("SELECT COUNT(*) FROM main WHERE date_end BETWEEN '%1 00:00:00' AND "
                                                 "'%2 23:59:59'")
                                      .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), from),
                                           FormatDateTime(QStringLiteral("yyyy-mm-dd"), to))})
                            .Output.trimmed();

  auto session = std::make_unique<TQuorvelSession>("app_reports_bench");
  if (!session->Start(db)) {
    session.reset();
    Server().DropDatabase(db);
    return 1;
  }
  const TMySQLSettings& s = session->Settings();
  fReport->dtpFrom->SetDate(from);
  fReport->dtpTo->SetDate(to);

  const QStringList base = ClientArgs(s, db);
  const String period =
      QStringLiteral("SET @dfrom='%1 00:00:00', @dto='%2 23:59:59';")
          .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), from), FormatDateTime(QStringLiteral("yyyy-mm-dd"), to));
  String kassa = fReport->qKassa->SQL()->Text().trimmed();
  kassa.replace(QStringLiteral(":dfrom"), QStringLiteral("@dfrom"))
      .replace(QStringLiteral(":dto"), QStringLiteral("@dto"));
  const String order =
      Server().Run({db, QStringLiteral("-e"), QStringLiteral("SELECT MAX(id) FROM main")}).Output.trimmed();
  String inReport = fMain->qInReport->SQL()->Text().trimmed(), outReport = fMain->qOutReport->SQL()->Text().trimmed();
  inReport.replace(QStringLiteral(":mid"), order);
  outReport.replace(QStringLiteral(":vmid"), order).replace(QStringLiteral(":smid"), order);

  std::vector<double> cashBuild, cashBuildWall, cashBuildCpu, cashOpened, cashBegun, cashFirst, cashLast, cashClient, actFirst, actClient;
  std::vector<double> cashFirstPaint, cashFirstPaintCpu, cashBuildPaints, actFirstPaint, actShown;
  int failures = 0;
  const int server = LocalServerProcess(db);
  for (int r = 0; r < runs; ++r) {
    const bool oursFirst = r % 2 == 0;
    // The client runs on the processor the program's thread is on (a new
    // process would go to the least busy one, and the processors of a
    // virtual machine need not run alike).
    auto client = [&](const QStringList& Statements) {
      double ms = -1;
      Bench::OnOneProcessor([&] { ms = RunClient("app_reports_bench", base + Statements, s.Password); });
      return ms;
    };
    // Both sides are mostly the server's run of the statements, which
    // takes one of two times with the processor its thread meets: a round
    // keeps the program and the client on the two quickest processors and
    // the server on the third, chosen afresh each round.
    double c1 = 0, c2 = 0;
    TTimes cash, act;
    Bench::OnQuickProcessors(server > 0 ? std::vector<int>{server} : std::vector<int>{}, [&] {
      if (!oursFirst) c1 = client({period + kassa + QLatin1Char(';')});
      Settle();
      cash = Measure(
          fReport->frxKassaReport, [] { fReport->Button1Click(nullptr); }, fReport->qKassa);
      if (oursFirst) c1 = client({period + kassa + QLatin1Char(';')});
      DM->qMain->First();  // the newest order
      Settle();
      if (!oursFirst) c2 = client({inReport + QLatin1Char(';') + outReport + QLatin1Char(';')});
      act = Measure(fMain->frxInReport, [] { fMain->N9Click(nullptr); });
      if (oursFirst) c2 = client({inReport + QLatin1Char(';') + outReport + QLatin1Char(';')});
    });
    if (cash.LastPage < 0 || act.Shown() < 0 || c1 < 0 || c2 < 0) {
      ++failures;
      continue;
    }
    std::printf(
        "run %d: cash report first page %.1f ms, last page %.1f ms (%d pages), client %.1f ms; intake act %.1f "
        "ms, client %.1f ms\n",
        r + 1, cash.FirstPage, cash.LastPage, fReport->frxKassaReport->PreviewPages()->GetCount(), c1, act.FirstPage,
        c2);
    std::printf(
        "  the preview's first picture: cash report %.1f ms (%.1f ms of processor time), intake act %.1f ms (%.1f "
        "ms); the cash report's window repainted for %.1f ms during the build\n",
        cash.FirstPaint, cash.FirstPaintCpu, act.FirstPaint, act.FirstPaintCpu, cash.BuildPaints);
    std::printf(
        "  intake act: preview made %.1f ms, build begun %.1f ms, the window's first expose %.1f ms and its first "
        "picture drawn by %.1f ms, first page %.1f ms; shown %.1f ms\n",
        act.Previewed, act.BuildStart, act.FirstExpose, act.FirstExpose + act.FirstPaint, act.FirstPage, act.Shown());
    std::printf(
        "  cash report: data open %.1f ms, preview made %.1f ms, build begun %.1f ms, first page %.1f ms; the build "
        "%.1f ms on the wall, %.1f ms of the thread's processor time; the page view drawn %d times during it, %.2f M "
        "pixels\n",
        cash.Opened, cash.Previewed, cash.BuildStart, cash.FirstPage, cash.LastPage - cash.BuildStart, cash.BuildCpu,
        cash.Paints, cash.PaintedPixels / 1e6);
    cashOpened.push_back(cash.Opened);
    cashBegun.push_back(cash.BuildStart);
    cashFirst.push_back(cash.FirstPage);
    cashLast.push_back(cash.LastPage);
    cashBuild.push_back(cash.LastPage - cash.FirstPage);
    cashBuildWall.push_back(cash.LastPage - cash.BuildStart);
    cashBuildCpu.push_back(cash.BuildCpu);
    cashClient.push_back(c1);
    cashFirstPaint.push_back(cash.FirstPaint);
    cashFirstPaintCpu.push_back(cash.FirstPaintCpu);
    cashBuildPaints.push_back(cash.BuildPaints);
    actFirstPaint.push_back(act.FirstPaint);
    actFirst.push_back(act.FirstPage);
    actShown.push_back(act.Shown());
    actClient.push_back(c2);
  }
  session.reset();
  Server().DropDatabase(db);
  if (cashFirst.empty()) {
    std::fprintf(stderr, "app_reports_bench: every run failed\n");
    return 1;
  }
  std::printf("%lld orders with 3 works and 3 materials each, %s issued in the period, median of %zu runs%s\n", orders,
              qPrintable(issued), cashFirst.size(), failures ? " (some failed)" : "");
  Bench::Time("cash-report-data-open", Median(cashOpened));
  Bench::Time("cash-report-build-begun", Median(cashBegun));
  Bench::Time("cash-report-first-page", Median(cashFirst));
  Bench::Time("cash-report-last-page", Median(cashLast));
  Bench::Time("cash-report-build-after-the-first-page", Median(cashBuild));
  Bench::Time("cash-report-build-wall", Median(cashBuildWall));
  Bench::Time("cash-report-build-thread-cpu", Median(cashBuildCpu));
  Bench::Time("cash-report-first-picture", Median(cashFirstPaint));
  Bench::Time("cash-report-first-picture-thread-cpu", Median(cashFirstPaintCpu));
  Bench::Time("cash-report-repaints-during-the-build", Median(cashBuildPaints));
  Bench::Time("intake-act-first-picture", Median(actFirstPaint));
  Bench::RoundsRatio("cash-report-last-page-vs-client-qKassa", cashLast, cashClient, 1.5);
  Bench::Time("intake-act-first-page", Median(actFirst));
  Bench::Time("intake-act-shown", Median(actShown));
  Bench::RoundsRatio("intake-act-vs-client-qInReport-qOutReport", actShown, actClient, 1.5);
  return 0;
}

const bool Added = AddAppSuite("app_reports_bench", Run);

}  // namespace reports_bench
