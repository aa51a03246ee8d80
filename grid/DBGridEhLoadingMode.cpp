// The loading status of a data grid (grid/DBGridEhLoadingMode.h): the
// nested start and finish calls, the picture rendered over the grid's image
// and the cross-fades in and out.
#include "controls/ColorFunctions.h"
#include "controls/TextOutput.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhLoadingMode.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Bitmap.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

// Shows a loading picture over a data grid while nested start and finish calls are outstanding,
// fading it in and out. The first Start and the balancing Finish go through the host's paint
// calls, and the inner pairs only move the counter. The fades work on snapshots of the grid and
// share one bitmap and one showing flag, which CrossFade overwrites frame by frame. Each fade
// therefore leaves its callers to settle the final bitmap and flag.
TDBGridLoadingModeEh::TDBGridLoadingModeEh(TCustomDBGridEh& AGrid, IDBGridLoadingModeHostEh& AHost)
    : FGrid(AGrid), FHost(AHost) {}

TDBGridLoadingModeEh::~TDBGridLoadingModeEh() = default;

namespace {
constexpr int StartLoadingStatusRenderDuration = 300;
constexpr int FinishLoadingStatusRenderDuration = 500;
}  // namespace

// The showing flag is held at false while the grid paints itself, because FadeOut takes its
// snapshot before Finish clears the flag. An empty client area still gives a 1x1 image.
QImage TDBGridLoadingModeEh::GridImage() {
  TBitmap bmp(std::max(1, FGrid.ClientWidth()), std::max(1, FGrid.ClientHeight()));
  const TValueRestorer showing(FShowingLoadingMode, false);
  FGrid.PaintTo(bmp.Canvas());
  return bmp.ToImage();
}

void TDBGridLoadingModeEh::Start(const String& LoadingCaption, int RenderDuration) {
  FLoadingModeText = LoadingCaption.isEmpty() ? QStringLiteral("Loading...") : LoadingCaption;
  const bool first = FLoadingModeCallCount <= 0;
  ++FLoadingModeCallCount;
  if (!first && FShowingLoadingMode) return;
  if (FLoadingModeCallCount != 1) return;
  // A negative duration selects the default; 0 is passed on as it is, and CrossFade then draws no
  // frames.
  FHost.PaintLoadingMode(RenderDuration < 0 ? StartLoadingStatusRenderDuration : RenderDuration);
  FShowingLoadingMode = true;
  FGrid.Invalidate();
}

void TDBGridLoadingModeEh::Finish(int RenderDuration) {
  --FLoadingModeCallCount;
  if (FLoadingModeCallCount != 0 || !FShowingLoadingMode) return;
  // Must run before the flag and bitmap are cleared: FadeOut starts from that bitmap and returns
  // at once without it.
  FHost.UnpaintLoadingMode(RenderDuration < 0 ? FinishLoadingStatusRenderDuration : RenderDuration);
  FShowingLoadingMode = false;
  FLoadingModeBitmap.reset();
  FGrid.Invalidate();
  FGrid.UpdateScrollBars();
}

void TDBGridLoadingModeEh::FadeIn(int RenderDuration) {
  const int w = std::max(1, FGrid.ClientWidth()), h = std::max(1, FGrid.ClientHeight());
  const QImage gridImage = GridImage();
  auto picture = std::make_unique<TBitmap>(w, h);
  TCanvas* C = picture->Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(RGB(128, 128, 128));
  C->FillRect(TRect(0, 0, w, h));
  {
    TCanvasPainter p{C};
    // The grid at 40% over the grey: a white pixel becomes about 0.4 * 255 + 0.6 * 128 = 179.
    p->setOpacity(102.0 / 255.0);
    p->drawImage(0, 0, gridImage);
    p->setOpacity(1.0);
  }
  C->Font()->Assign(FGrid.Font());
  const TSize ext = C->TextExtent(FLoadingModeText);
  TRect box = Bounds((w - ext.cx) / 2, (h - ext.cy - 2) / 2, ext.cx, ext.cy + 2);
  box.Inflate(5, 5);
  C->Brush()->SetColor(FGrid.Color());
  C->FillRect(box);
  WriteTextEh(C, box, false, 0, 0, FLoadingModeText, taCenter, tlCenter, false, false, 0, 0,
              FGrid.UseRightToLeftReading(), true);
  TRect frame = box;
  frame.Inflate(1, 1);
  C->Brush()->SetColor(ApproximateColor(FGrid.Font()->Color(), FGrid.Color(), 128));
  C->FrameRect(frame);
  const QImage target = picture->ToImage();
  FLoadingModeBitmap = std::move(picture);
  CrossFade(gridImage, target, RenderDuration);
  // CrossFade has replaced the bitmap with its own frames, the last of them short of the full
  // blend, so the finished picture is built again from target.
  FLoadingModeBitmap = std::make_unique<TBitmap>(w, h);
  FLoadingModeBitmap->Canvas()->DrawImage(TRect(0, 0, w, h), target);
}

void TDBGridLoadingModeEh::FadeOut(int RenderDuration) {
  if (!FLoadingModeBitmap) return;
  const QImage from = FLoadingModeBitmap->ToImage();
  const QImage to = GridImage();
  CrossFade(from, to, RenderDuration);
}

// Shows blends of From and To over Duration milliseconds: the step follows
// the measured time, so the fade ends after about Duration however slow
// the drawing is. The event loop runs between the frames, so nothing waits
// busily.
void TDBGridLoadingModeEh::CrossFade(const QImage& From, const QImage& To, int Duration) {
  if (Duration <= 0 || !FGrid.HandleAllocated() || !FGrid.Showing()) return;
  const int w = From.width(), h = From.height();
  const bool wasShowing = FShowingLoadingMode;
  // The loop forces the flag on to show its frames; the caller's value returns on every exit.
  const auto restore = ScopeExit([&] { FShowingLoadingMode = wasShowing; });
  QElapsedTimer clock;
  clock.start();
  int step = 1, done = 0;
  while (step < Duration) {
    auto frame = std::make_unique<TBitmap>(w, h);
    TCanvas* C = frame->Canvas();
    C->Brush()->SetColor(clWindow);
    C->FillRect(TRect(0, 0, w, h));
    {
      TCanvasPainter p{C};
      const double a = std::round(step * 255.0 / Duration) / 255.0;
      p->setOpacity(1.0 - a);
      p->drawImage(0, 0, From);
      p->setOpacity(a);
      p->drawImage(0, 0, To);
    }
    FLoadingModeBitmap = std::move(frame);
    FShowingLoadingMode = true;
    FGrid.Repaint();
    ++done;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    // User input waits, but timers and other events are handled here, so other code can run in
    // mid-fade.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Advances by the average milliseconds per frame so far, at least 1. With 20 ms frames and a
    // Duration of 300, step runs 1, 21, 41 up to 281, then 301 ends the loop.
    step += std::max(1, int(std::lround(double(clock.elapsed()) / done)));
  }
}
