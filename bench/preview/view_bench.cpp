// The preview as the user works in it: a cash report of 1,000 pages in the
// preview window at 1280 x 1024. Each step turns to another page (most of
// them not in the page cache, so they are built from the store first) or
// changes the zoom by a notch, and the window is drawn again at once; 200
// steps of each, the 95th percentile must stay under 16 ms (one frame) of
// the thread's processor time (the wall clock is printed beside it: on a
// shared machine it holds the other processes' turns too).
// Printed beside it: the floor of the same drawing, the already-built
// objects of the page painted straight into an image with QPainter, and
// our time as a multiple of it (at most 4). Each turn's floor is measured
// right after the turn, on the page it turned to, so that a change in the
// machine's load falls on both alike.

#include "bench/support/BenchSupport.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "preview/Preview.h"
#include "preview/PreviewForm.h"
#include "preview/Workspace.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "tests/support/preview/CashSample.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace view_bench {

// 1,000 pages of 52 rows; a few pages in smoke mode.
const int Pages = int(Bench::Size(1000, 20));
const int Steps = int(Bench::Size(200, 20));

double Percentile(std::vector<double> V, double P) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  return V[std::min(V.size() - 1, size_t(P * double(V.size() - 1) + 0.5))];
}

// The window drawn now, as the event loop's next pass draws it: what the
// step posted (layout requests, the repaint request) delivered at once, so
// that only what the step invalidated is painted.
void Redraw(TfrxPreviewWorkspace* W) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(W->Widget()->window(), QEvent::UpdateRequest);
}

// The page's objects, already built, painted at the zoom: no store, no
// layout, no window. The thread's processor time, as for the steps.
double FloorMs(TfrxReportPage* Page, double Zoom, int Width, int Height) {
  QImage image(Width, Height, QImage::Format_RGB32);
  const double cpu = Bench::ThreadCpuMs();
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::gray);
  const double ox = Page->LeftMargin() * fr01cm * Zoom, oy = Page->TopMargin() * fr01cm * Zoom;
  Page->Draw(&p, Zoom, Zoom, 0, 0);
  TList* all = Page->AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* v = dynamic_cast<TfrxView*>(static_cast<TfrxComponent*>(all->Items(i)))) v->Draw(&p, Zoom, Zoom, ox, oy);
  p.end();
  return Bench::ThreadCpuMs() - cpu;
}

void BM_TurnAndZoom(benchmark::State& State) {
  for (auto _ : State) {
    TCashSample sample(52 * Pages);
    auto* form = new TfrxPreviewForm(Application);
    sample.Report.PreviewOptions()->SetMaximized(false);
    sample.Report.SetPreview(form->Preview());
    sample.Report.SetPreviewForm(form);
    form->Init();
    form->SetBounds(0, 0, 1280, 1024);
    form->Show();
    QElapsedTimer build;
    build.start();
    sample.Report.PrepareReport(true);
    const double buildS = build.nsecsElapsed() / 1e9;
    TfrxPreview* preview = form->Preview();
    TfrxPreviewWorkspace* w = preview->Workspace();
    const int pages = preview->PageCount();
    preview->SetZoom(1);
    Redraw(w);

    // Each step timed from the change to the window drawn again: the
    // thread's processor time (what the goal reads: other builders on a
    // shared machine do not count) and the wall clock beside it.
    std::vector<double> wall;
    auto timed = [&](const std::function<void(int Step)>& Change) {
      std::vector<double> ms;
      wall.clear();
      for (int i = 0; i < Steps; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpu = Bench::ThreadCpuMs();
        Change(i);
        Redraw(w);
        ms.push_back(Bench::ThreadCpuMs() - cpu);
        wall.push_back(t.nsecsElapsed() / 1e6);
      }
      return ms;
    };
    // Page turns spread over the report (the page cache keeps 50); the part
    // of each that builds the page from the store is timed on its own. The
    // floor of each turn (the page it turned to, built already, painted into
    // an image) is measured right after it, so that a change in the
    // machine's load falls on both alike.
    std::vector<double> builds, floors, turns;
    wall.clear();
    for (int i = 0; i < Steps; ++i) {
      const int page = 1 + int((i * 997LL) % pages);
      QElapsedTimer t;
      t.start();
      const double cpu = Bench::ThreadCpuMs();
      sample.Pages.GetPage(page - 1);
      builds.push_back(Bench::ThreadCpuMs() - cpu);
      preview->SetPageNo(page);
      Redraw(w);
      turns.push_back(Bench::ThreadCpuMs() - cpu);
      wall.push_back(t.nsecsElapsed() / 1e6);
      floors.push_back(FloorMs(sample.Pages.GetPage(page - 1), 1, w->ClientWidth(), w->ClientHeight()));
    }
    const double turnWall95 = Percentile(wall, 0.95);
    // The same turns among pages the cache holds: the drawing alone.
    for (int i = 0; i < 10; ++i) preview->SetPageNo(1 + i);
    const std::vector<double> cachedTurns = timed([&](int i) { preview->SetPageNo(1 + (i * 7) % 10); });
    // Zoom steps, in and out around 1.
    double zoom = 1;
    const std::vector<double> zooms = timed([&](int i) {
      zoom += (i / 5) % 2 == 0 ? 0.1 : -0.1;
      preview->SetZoom(zoom);
    });
    const double zoomWall95 = Percentile(wall, 0.95);
    const double turn95 = Percentile(turns, 0.95), zoom95 = Percentile(zooms, 0.95);
    const double floor95 = Percentile(floors, 0.95);
    const double cached95 = Percentile(cachedTurns, 0.95);
    const double build95 = Percentile(builds, 0.95), turn50 = Percentile(turns, 0.5);
    State.counters["pages"] = pages;
    State.counters["turn_p95_ms"] = turn95;
    State.counters["zoom_p95_ms"] = zoom95;
    State.counters["floor_p95_ms"] = floor95;
    State.counters["cached_turn_p95_ms"] = cached95;
    State.counters["page_build_p95_ms"] = build95;
    State.counters["turn_wall_p95_ms"] = turnWall95;
    State.counters["zoom_wall_p95_ms"] = zoomWall95;
    std::printf(
        "%d pages built in %.2f s; over %d steps (thread CPU time): page turn p95 %.2f ms (median %.2f ms; "
        "the page's objects built from the store p95 %.2f ms; %.2f ms among cached pages), zoom step p95 "
        "%.2f ms; the floor (built objects painted into an image) p95 %.2f ms; wall clock: page turn p95 "
        "%.2f ms, zoom step p95 %.2f ms\n",
        pages, buildS, Steps, turn95, turn50, build95, cached95, zoom95, floor95, turnWall95, zoomWall95);
    sample.Report.SetPreview(nullptr);
    delete form;
  }
}

void Register() {
  QApplication::setStyle("Fusion");
  InitApplicationObjects();
  Application->Initialize();
  benchmark::RegisterBenchmark("BM_TurnAndZoom", BM_TurnAndZoom)->Iterations(1)->Unit(benchmark::kSecond);
}

const bool Added = Bench::AddSuite(
    "preview_view_bench", Register,
    [](const Bench::Reporter& R) {
      const char* const run = "BM_TurnAndZoom";
      const double turn = R.Counter(run, "turn_p95_ms"), zoom = R.Counter(run, "zoom_p95_ms");
      const double floor = R.Counter(run, "floor_p95_ms");
      Bench::Time("preview-page-turn-p95", turn);
      Bench::Time("preview-zoom-step-p95", zoom);
      // The window's drawing (page frames, shadows, the store's page cache and
      // the layout) against painting the objects alone.
      Bench::Ratio("preview-page-turn-vs-qpainter", turn, floor, 4.0);
      Bench::Ratio("preview-zoom-step-vs-qpainter", zoom, floor, 4.0);
    },
    [] { delete Application; });

}  // namespace view_bench
