/*
 * Reports presses outside a popup and the loss of activation, and routes the popup's keys, all
 * through Qt event filters. Attach puts the watch on the popup's widget, whose Show and Hide
 * events call Start and Stop; between these the watch also filters the whole application and the
 * widget grabs the keyboard. The free functions beside it draw a popup's border, set its window
 * style and test whether a component is being freed.
 */
#include "controls/PopupWatch.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

void DrawPopupBorderEh(TCanvas* Canvas, const TRect& R) {
  TRect r = R;
  DrawEdge(Canvas, r, BDR_RAISEDOUTER, BF_RECT);
  r.Inflate(-1, -1);
  DrawEdge(Canvas, r, BDR_RAISEDINNER, BF_RECT);
}

void PopupCreateParamsEh(TCreateParams& Params, bool Ctl3D) {
  Params.Style = WS_POPUP;
  if (!Ctl3D) Params.Style |= WS_BORDER;
  Params.ExStyle = (Params.ExStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST) & ~DWORD(WS_EX_CLIENTEDGE);
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

bool InDestructionEh(TComponent* AComponent) {
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (c->ComponentState().Contains(csDestroying)) return true;
  return false;
}

TPopupWatchEh::~TPopupWatchEh() { Stop(); }

void TPopupWatchEh::Attach(QWidget* W) {
  if (W == FWidget) return;
  // Stop has to run while FWidget is still the old widget, because it releases that widget's
  // keyboard grab.
  Stop();
  if (FWidget) FWidget->removeEventFilter(this);
  FWidget = W;
  if (!W) return;
  W->installEventFilter(this);
  // A widget that is already visible has sent its Show event, so the watch starts at once.
  if (W->isVisible()) Start();
}

bool TPopupWatchEh::Inside(QWidget* W) const {
  // Windows opened from the popup (a calendar's month menu) count as its own.
  for (QWidget* p = W; p; p = p->parentWidget())
    if (p == FWidget) return true;
  return false;
}

void TPopupWatchEh::Start() {
  if (FActive || !FWidget) return;
  FActive = true;
  FActiveWindow = QApplication::activeWindow();
  FWidget->grabKeyboard();
  qApp->installEventFilter(this);
}

void TPopupWatchEh::Stop() {
  if (!FActive) return;
  FActive = false;
  qApp->removeEventFilter(this);
  // Another widget may have taken the keyboard since Start, and its grab must stay.
  if (FWidget && QWidget::keyboardGrabber() == FWidget) FWidget->releaseKeyboard();
  FActiveWindow = nullptr;
}

bool TPopupWatchEh::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FWidget) {
    if (Event->type() == QEvent::Show) Start();
    if (Event->type() == QEvent::Hide) Stop();
  }
  // While OnOutside runs, further events pass through, so a handler that opens a dialog is not
  // called again from inside itself. Show and Hide are handled above this test, so a handler that
  // hides the popup still stops the watch.
  if (!FActive || FInOutside) return false;
  auto outside = [this](bool Press) {
    TValueRestorer<bool> busy(FInOutside, true);
    try {
      if (OnOutside) OnOutside(Press);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  };
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* w = qobject_cast<QWidget*>(Watched);
      if (w && !Inside(w)) outside(true);
      break;
    }
    case QEvent::WindowDeactivate:
      if (Watched == FActiveWindow) outside(false);
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (Watched == FWidget && KeyTarget) {
        QWidget* target = KeyTarget();
        if (target && target != FWidget) {
          std::unique_ptr<QEvent> copy(Event->clone());
          // The copy arrives with the target as Watched, not FWidget, so this filter does not
          // forward it again; returning true keeps the original from the popup's window.
          QCoreApplication::sendEvent(target, copy.get());
          return true;
        }
      }
      break;
    default: break;
  }
  return false;
}
