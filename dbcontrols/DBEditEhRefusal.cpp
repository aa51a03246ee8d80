#include "dbcontrols/DBEditEhRefusal.h"

#include "dbcontrols/DBControlsConsts.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/data/NumericFields.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QHash>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

// What an edit box refused: a typed character the field does not take, and
// a value refused on leaving the edit within the user's current action.

void TDBEditRefusalEh::RefuseKey(QChar Key) {
  MessageBeep(0);
  TField* f = FEdit.Field();
  const String label = FEdit.LabelForMessages();
  String text;
  if (dynamic_cast<TIntegerField*>(f))
    text = RtlMsg(SRefusedWholeNumberChar, label);
  else if (TCustomDBEditEh::TypesDecimals(f))
    text = RtlMsg(SRefusedNumberChar, label);
  else
    text = RtlMsg(SRefusedChar, label, String(Key));
  FRefusedKeyText = text;
  if (QWidget* w = FEdit.Widget(); w && w->isVisible())
    QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), text, w, QRect(), 5000);
}
namespace {

// Counts the key and mouse presses each window of the program is given:
// input reaches a window (QWindow) once, whichever widget then takes it.
class TWindowInputCounterEh : public QObject {
 public:
  using QObject::QObject;
  quint64 Count(const QWindow* W) const { return FCounts.value(W); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (auto* w = qobject_cast<QWindow*>(Watched)) ++FCounts[w];
        break;
      default: break;
    }
    return false;
  }

 private:
  QHash<const QWindow*, quint64> FCounts;
};

}  // namespace

const QWindow* TDBEditRefusalEh::WindowOfEdit() const {
  const QWidget* w = FEdit.NativeWidget();
  return w ? w->window()->windowHandle() : nullptr;
}

quint64 TDBEditRefusalEh::WindowInputCount(const QWindow* W) {
  static TWindowInputCounterEh* counter = [] {
    auto* c = new TWindowInputCounterEh(QApplication::instance());
    QApplication::instance()->installEventFilter(c);
    return c;
  }();
  return W ? counter->Count(W) : 0;
}

bool TDBEditRefusalEh::RefusedOnExit() const {
  return FExitRefused && FRefusedInWindow && FRefusedInWindow == WindowOfEdit() &&
         FRefusedAtInput == WindowInputCount(FRefusedInWindow);
}

void TDBEditRefusalEh::RememberExitRefused() {
  FExitRefused = true;
  FRefusedInWindow = WindowOfEdit();
  FRefusedAtInput = WindowInputCount(FRefusedInWindow);
}

void TDBEditRefusalEh::RegainFocusLater() {
  QWidget* w = FEdit.NativeWidget();
  if (!w) return;
  // Once the focus change is over, and once the message that tells why has
  // closed (the focus it gives back would go where the user clicked).
  QWidget* window = w->window();
  const bool messageShown = QApplication::activeModalWidget() && QApplication::activeModalWidget() != window;
  QTimer::singleShot(messageShown ? 50 : 0, w, [this, window] {
    if (QWidget* m = QApplication::activeModalWidget(); m && m != window) {
      RegainFocusLater();
      return;
    }
    if (FEdit.CanFocus() && !FEdit.Focused()) FEdit.SetFocus();
  });
}
