/*
 * Keeps a child widget stretched over its parent and hands each repaint to a stored callback,
 * until Detach drops it.
 */
#include "controls/EditOverlay.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlCanvas.h"

#include <QEvent>
#include <QPainter>

TEditOverlayEh::TEditOverlayEh(QWidget* Parent, TWinControl* Control, TPainter Painter)
    : QWidget(Parent), FControl(Control), FPainter(std::move(Painter)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  Parent->installEventFilter(this);
  setGeometry(Parent->rect());
  show();
  raise();
}

void TEditOverlayEh::Detach() {
  FControl = nullptr;
  FPainter = nullptr;
}

bool TEditOverlayEh::eventFilter(QObject* Watched, QEvent* E) {
  if (Watched == parent() && E->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // False lets the parent handle its own resize as well.
  return false;
}

void TEditOverlayEh::paintEvent(QPaintEvent*) {
  if (!FControl || !FPainter) return;
  QPainter p(this);
  TControlCanvas canvas;
  canvas.SetControl(FControl);
  // An Exception thrown by the painter has to end here, because Qt does not support exceptions
  // unwinding through its event dispatch.
  try {
    TControlPaint paint(&canvas, &p);
    FPainter(&canvas);
  } catch (const Exception&) {
    if (Application) Application->HandleException(FControl);
  }
}
