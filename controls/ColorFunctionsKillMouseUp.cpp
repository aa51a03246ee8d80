// Removing a pending click (KillMouseUp).
#include "controls/ColorFunctions.h"
#include "platform/ui/Controls.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Watches the application's input until the press arrives or the events that
// were waiting are done.
class TKillMouseUpFilter : public QObject {
 public:
  TKillMouseUpFilter(TControl* Control, QWidget* Window, bool ClientTest)
      : FControl(Control), FWindow(Window), FClientTest(ClientTest) {
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* d = QAbstractEventDispatcher::instance())
      connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TKillMouseUpFilter::Done);
    // Queued behind what is waiting now.
    QMetaObject::invokeMethod(this, &TKillMouseUpFilter::Done, Qt::QueuedConnection);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    const QEvent::Type t = E->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
      return false;
    if (!FWindow || Watched != FWindow.data()) return false;
    auto* me = static_cast<QMouseEvent*>(E);
    if (me->button() != Qt::LeftButton) return false;
    // The first left-button message decides.
    Done();
    if (t == QEvent::MouseButtonRelease) return false;
    // The window's control is alive while its window is; a control without
    // a window is looked up among its children before it is touched.
    TWinControl* window = FindControl(FWindow.data());
    if (!window) return false;
    const TPoint screen = TPoint::From(me->globalPosition().toPoint());
    if (window != FControl && window->ControlAtPos(window->ScreenToClient(screen), true) != FControl) return false;
    if (FClientTest && !PtInRect(FControl->ClientRect(), FControl->ScreenToClient(screen))) return false;
    return true;
  }

 private:
  void Done() {
    if (FDone) return;
    FDone = true;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
  }

  TControl* FControl;
  QPointer<QWidget> FWindow;
  bool FClientTest;
  bool FDone = false;
};

bool ArmKillMouseUp(TControl* Control, bool ClientTest) {
  if (!Control || !QCoreApplication::instance()) return false;
  TWinControl* win = dynamic_cast<TWinControl*>(Control);
  if (!win) win = Control->Parent();
  if (!win || !win->HandleAllocated()) return false;
  // A windowed control can only be the target of the first form.
  if (!ClientTest && win == Control) return false;
  new TKillMouseUpFilter(Control, win->Handle(), ClientTest);
  return true;
}

}  // namespace

bool KillMouseUp(TControl* Control, const TRect&) { return ArmKillMouseUp(Control, true); }

bool KillMouseUp(TControl* Control) { return ArmKillMouseUp(Control, false); }
