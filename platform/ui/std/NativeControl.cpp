#include "platform/ui/std/NativeControl.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/MenuKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <vector>

class TNativeEventFilter : public QObject {
 public:
  explicit TNativeEventFilter(TNativeControl* C) : FControl(C) {}
  TNativeControl* FControl;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (!FControl) return false;
    try {
      return FControl->NativeEvent(Watched, E);
    } catch (...) {
      if (Application) Application->HandleException(FControl);
      return true;
    }
  }
};

// The filter may be inside one of its own event calls when the control lets it
// go: Qt frees it once that is over.
void TNativeControl::TFilterDeleter::operator()(TNativeEventFilter* Filter) const { Filter->deleteLater(); }

TNativeControl::TNativeControl(TComponent* AOwner) : TWinControl(AOwner) {
  // The Qt widget tracks the mouse itself; the control must not grab it.
  SetControlStyle(ControlStyle() - csCaptureMouse);
  // Shortcuts and accelerators reach the window's menus and controls.
  InstallMenuKeyHook();
}

TNativeControl::~TNativeControl() {
  Destroying();
  DetachNative();
}

QWidget* TNativeControl::NativeNeeded() {
  HandleNeeded();
  return FNative;
}

void TNativeControl::CreateWindowHandle(const TCreateParams& Params) {
  TWinControl::CreateWindowHandle(Params);
  QWidget* window = Widget();
  auto* layout = new QHBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TNativeUpdate upd(this);
  FNative = CreateNative(window);
  layout->addWidget(FNative);
  // Shown now, not by the layout's queued call: a control made on a shown
  // window takes the focus and the mouse at once.
  FNative->show();
  FFilter.reset(new TNativeEventFilter(this));
  FNative->installEventFilter(FFilter.get());
  window->installEventFilter(FFilter.get());
  // Inner widgets of compound Qt widgets (the spin box's line edit, the
  // viewport of item views) pass their input through too.
  for (QWidget* w : FNative->findChildren<QWidget*>()) w->installEventFilter(FFilter.get());
  if (FNative->focusPolicy() != Qt::NoFocus) window->setFocusProxy(FNative);
  ApplyNativeColor();
  ImeChanged();
  NativeCreated();
}

namespace {

// Whether W takes typed text, and whether Qt would give it an input method
// (an editable editor); widgets that take no text are left alone.
bool TakesText(QWidget* W, bool& Editable) {
  if (auto* e = qobject_cast<QLineEdit*>(W)) {
    Editable = !e->isReadOnly();
    return true;
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(W)) {
    Editable = !e->isReadOnly();
    return true;
  }
  if (auto* e = qobject_cast<QTextEdit*>(W)) {
    Editable = !e->isReadOnly();
    return true;
  }
  return false;
}

}  // namespace

void TNativeControl::ImeChanged() {
  if (!FNative) return;
  const bool disabled = ImeMode() == imDisable;
  std::vector<QWidget*> widgets{FNative};
  for (QWidget* w : FNative->findChildren<QWidget*>()) widgets.push_back(w);
  for (QWidget* w : widgets) {
    bool editable = false;
    if (TakesText(w, editable)) w->setAttribute(Qt::WA_InputMethodEnabled, editable && !disabled);
  }
}

void TNativeControl::WatchNative(QWidget* W) {
  if (W && FFilter) W->installEventFilter(FFilter.get());
}

void TNativeControl::DetachNative() {
  if (FFilter) {
    FFilter->FControl = nullptr;
    FFilter.reset();
  }
  FNative = nullptr;
}

void TNativeControl::DestroyWnd() {
  if (FNative) {
    TNativeUpdate upd(this);
    NativeDestroying();
  }
  DetachNative();
  TWinControl::DestroyWnd();
}

int TNativeControl::NativeColorRole() const { return QPalette::Base; }

void TNativeControl::ApplyNativeColor() {
  if (!FNative) return;
  QPalette p = FNative->palette();
  const QColor c = ToQColor(Color());
  const auto role = QPalette::ColorRole(NativeColorRole());
  p.setColor(QPalette::Active, role, c);
  p.setColor(QPalette::Inactive, role, c);
  FNative->setPalette(p);
}

void TNativeControl::CMColorChanged(TMessage& Message) {
  ApplyNativeColor();
  TWinControl::CMColorChanged(Message);
}

void TNativeControl::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  if (FNative) FNative->setFont(Font()->Handle());
}

void TNativeControl::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  if (FNative) FNative->setEnabled(Enabled());
}

void TNativeControl::WMGetDlgCode(TMessage& Message) { Message.Result = DialogCode(); }

void TNativeControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Keys without text end here: the Qt widget gets them.
      if (FKeyPending && FKeyText.isEmpty()) FKeyPassed = true;
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (FKeyPending) FKeyPassed = true;
      return;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (FKeyPending) {
        FKeyPassed = true;
        FKeyText = QString(QChar(char16_t(Message.CharCode())));
      }
      return;
    default: TWinControl::DefaultHandler(Message);
  }
}

bool TNativeControl::IsPassedKey(const QEvent* E) const {
  const auto* ke = static_cast<const QKeyEvent*>(E);
  return FPassedKey.Event == E && FPassedKey.Type == int(E->type()) && FPassedKey.Key == ke->key() &&
         FPassedKey.Time == ke->timestamp();
}

void TNativeControl::SetPassedKey(const QEvent* E) {
  FPassedKey = TPassedKey();
  if (!E) return;
  const auto* ke = static_cast<const QKeyEvent*>(E);
  FPassedKey = TPassedKey{E, int(E->type()), ke->key(), ke->timestamp()};
}

bool TNativeControl::NativeEvent(QObject* Watched, QEvent* E) {
  auto* w = qobject_cast<QWidget*>(Watched);
  // Text editors answer whether they take an input method by themselves
  // (editable or not); imDisable has the last word.
  if (E->type() == QEvent::InputMethodQuery && ImeMode() == imDisable) {
    auto* query = static_cast<QInputMethodQueryEvent*>(E);
    if (query->queries() & Qt::ImEnabled) {
      query->setValue(Qt::ImEnabled, false);
      query->accept();
      return true;
    }
  }
  const bool key = E->type() == QEvent::KeyPress || E->type() == QEvent::KeyRelease;
  // A key the Qt widget left ends at the control's window, as keys do not go
  // on to the windows around a control: the control and its form had it.
  if (w == Widget() && key && IsPassedKey(E)) {
    SetPassedKey(nullptr);
    E->accept();
    return true;
  }
  if (FReplaying || UpdatingNative()) return false;
  if (w == Widget()) {
    // Keys sent to the control's window belong to its Qt widget (not those
    // that come back up from it while it has them).
    if (key && FNative && !FForwarding) {
      QWidget* target = FNative->focusProxy() ? FNative->focusProxy() : FNative;
      TValueRestorer forwarding(FForwarding, true);
      QApplication::sendEvent(target, E);
      return true;
    }
    return false;
  }
  switch (E->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(E);
      const String original = ke->text();
      FKeyPassed = false;
      FKeyText = original;
      QPointer<QWidget> alive = w;
      {
        TValueRestorer pending(FKeyPending, true);
        UiPrivate::DeliverKey(this, ke->key(), ke->modifiers(), original, E->type() == QEvent::KeyPress,
                              ke->isAutoRepeat());
      }
      if (!FKeyPassed || !alive) return true;
      if (FKeyText == original) {
        SetPassedKey(E);
        return false;
      }
      // KeyPress changed the character: the widget gets the new one.
      QKeyEvent copy(E->type(), ke->key(), ke->modifiers(), FKeyText, ke->isAutoRepeat());
      TValueRestorer replaying(FReplaying, true);
      SetPassedKey(&copy);
      QApplication::sendEvent(alive, &copy);
      SetPassedKey(nullptr);
      return true;
    }
    case QEvent::FocusIn: {
      TMessage m(WM_SETFOCUS, 0, 0);
      WndProc(m);
      return false;
    }
    case QEvent::FocusOut: {
      TMessage m(WM_KILLFOCUS, WPARAM(QApplication::focusWidget()), 0);
      WndProc(m);
      return false;
    }
    case QEvent::ContextMenu: {
      if (!PopupMenu() && !OnContextPopup) return false;
      auto* ce = static_cast<QContextMenuEvent*>(E);
      const QPoint g = ce->globalPos();
      TMessage m(WM_CONTEXTMENU, WPARAM(Widget()), MAKELPARAM(g.x(), g.y()));
      WndProc(m);
      return m.Result != 0;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(E);
      const QPoint p = Widget() ? Widget()->mapFromGlobal(me->globalPosition().toPoint()) : QPoint();
      UINT msg = 0;
      const bool press = E->type() != QEvent::MouseButtonRelease;
      const bool dbl = E->type() == QEvent::MouseButtonDblClick;
      if (me->button() == Qt::LeftButton)
        msg = dbl ? WM_LBUTTONDBLCLK : press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (me->button() == Qt::RightButton)
        msg = dbl ? WM_RBUTTONDBLCLK : press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      if (!msg) return false;
      Word keys = 0;
      if (me->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
      if (me->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
      if (me->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
      if (me->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
      TMessage m(msg, keys, MAKELPARAM(p.x(), p.y()));
      QPointer<QWidget> alive = w;
      WndProc(m);
      return !alive;
    }
    default: return false;
  }
}

RTL_CLASS_IMPL(TNativeControl)
