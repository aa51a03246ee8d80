// Drawing one prepared page onto a canvas.

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "preview/PreviewPages.h"
#include "report/MemoView.h"
#include "report/Pages.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// The canvas's clip in its own coordinates; a canvas without a clip gives
// its whole device (a printer's page at 1200 dpi is far more than 10000
// pixels high), or 10000 x 10000 pixels from the origin without a device.
QRectF ClipBounds(QPainter* Canvas) {
  if (Canvas->hasClipping()) return Canvas->clipBoundingRect();
  if (QPaintDevice* device = Canvas->device()) {
    bool invertible = false;
    const QTransform back = Canvas->transform().inverted(&invertible);
    // The device's size is in device pixels, so it is mapped back through the transform: 2000
    // pixels at a scale of 2 are 1000 canvas units.
    if (invertible) return back.mapRect(QRectF(0, 0, device->width(), device->height()));
  }
  return QRectF(0, 0, 10000, 10000);
}

}  // namespace

void TfrxPreviewPages::DrawPage(int Index, QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX,
                                double OffsetY) {
  TfrxReportPage* page = GetPage(Index);
  if (!page || !Canvas) return;
  // Index counts from zero, so the second, fourth and later even pages are the mirrored ones.
  const bool mirror = page->MirrorMargins() && Index % 2 == 1;
  auto swapMargins = [page] {
    const double left = page->LeftMargin();
    page->SetLeftMargin(page->RightMargin());
    page->SetRightMargin(left);
  };
  if (mirror) swapMargins();
  // The page object outlives this call, so the margins are swapped back on leaving, also by an
  // exception; otherwise the next drawing would start from swapped ones.
  auto restoreMargins = ScopeExit([&] {
    if (mirror) swapMargins();
  });

  const bool printing = Canvas->device() && Canvas->device()->devType() == QInternal::Printer;
  if (!printing) {
    Canvas->save();
    const QPoint topLeft(int(Round(OffsetX)), int(Round(OffsetY)));
    // QRect includes its bottom right corner, hence the -1: paper 100 pixels wide at offset 10
    // covers 10 to 109.
    const QPoint bottomRight(int(Round(page->PaperWidth() * fr01cm * ScaleX + OffsetX)) - 1,
                             int(Round(page->PaperHeight() * fr01cm * ScaleY + OffsetY)) - 1);
    Canvas->setClipRect(QRect(topLeft, bottomRight), Canvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  auto restoreClip = ScopeExit([&] {
    if (!printing) Canvas->restore();
  });

  page->SetIsPrinting(printing);
  page->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  // Moved only after the page has drawn itself: the page starts at the paper's corner, its objects
  // at the margins.
  OffsetX += page->LeftMargin() * fr01cm * ScaleX;
  OffsetY += page->TopMargin() * fr01cm * ScaleY;

  // Read after the paper's clip is set, so on screen objects wholly off the paper are skipped too.
  const QRectF clip = ClipBounds(Canvas);
  TList* all = page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* object = static_cast<TfrxComponent*>(all->Items(i));
    if (!object->InheritsFrom(TfrxView::StaticClass())) continue;
    auto* view = static_cast<TfrxView*>(object);
    if (printing && !view->Printable()) continue;
    // The rectangle is 20 pixels larger on each side, so that a view reaching a little beyond its
    // bounds is not dropped at the clip's edge. At scale 1 a view from 100 to 150 is tested as 80
    // to 170.
    QRect r(QPoint(int(Round(view->AbsLeft() * ScaleX)) - 20, int(Round(view->AbsTop() * ScaleY)) - 20),
            QPoint(int(Round((view->AbsLeft() + view->Width()) * ScaleX + 20)),
                   int(Round((view->AbsTop() + view->Height()) * ScaleY + 20))));
    r.translate(int(Round(OffsetX)), int(Round(OffsetY)));
    if (!clip.intersects(QRectF(r))) continue;
    view->SetIsPrinting(printing);
    if (view->InheritsFrom(TfrxCustomMemoView::StaticClass())) {
      auto* memo = static_cast<TfrxCustomMemoView*>(view);
      memo->SetTotalPages(GetCount());
      memo->SetCopyNo(CopyNo());
      memo->SetPrintScale(PrintScale());
    }
    // Declared inside the loop, so the flag is cleared after each view, even if its drawing
    // throws.
    auto done = ScopeExit([view] { view->SetIsPrinting(false); });
    view->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  }
}
