#include "platform/ui/std/MenuKeys.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/MenuBar.h"
#include "platform/ui/std/PopupMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool DispatchMenuShortCut(TControl* Focused, TShortCut ShortCut) {
  if (!Focused || !ShortCut) return false;
  // Popup menus of the focused control and its parents.
  for (TControl* c = Focused; c; c = c->Parent())
    if (TPopupMenu* pm = c->PopupMenu())
      if (pm->DispatchShortCut(ShortCut)) return true;
  // Main menus and action lists of the window.
  TCustomForm* form = GetParentForm(Focused);
  if (!form) return false;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* mm = dynamic_cast<TMainMenu*>(form->Components(i)))
      if (mm->DispatchShortCut(ShortCut)) return true;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* al = dynamic_cast<TActionList*>(form->Components(i)))
      if (al->IsShortCut(ShortCut)) return true;
  return false;
}

namespace {

bool BroadcastUntilHandled(TWinControl* Parent, TMessage& M) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (w->ControlCount() > 0 && BroadcastUntilHandled(w, M)) return true;
    }
    c->WndProc(M);
    if (M.Result) return true;
  }
  return false;
}

}  // namespace

bool DispatchAccelerator(TControl* Focused, QChar Key) {
  TCustomForm* form = Focused ? GetParentForm(Focused) : nullptr;
  if (!form) return false;
  TMessage m(CM_DIALOGCHAR, Key.toUpper().unicode(), 0);
  return BroadcastUntilHandled(form, m);
}

namespace {

class TMenuKeyHook : public QObject {
 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (MenuBarKey(Watched, E)) return true;
    if (E->type() != QEvent::KeyPress && E->type() != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(Watched);
    if (!w) return false;
    auto* ke = static_cast<QKeyEvent*>(E);
    const Word vk = QtKeyToVirtualKey(ke->key());
    const bool letter = ke->text().size() == 1 && ke->text()[0].isLetterOrNumber();
    if ((!vk && !letter) || vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return false;
    TShiftState shift;
    if (ke->modifiers() & Qt::ShiftModifier) shift.Include(ssShift);
    if (ke->modifiers() & Qt::ControlModifier) shift.Include(ssCtrl);
    if (ke->modifiers() & Qt::AltModifier) shift.Include(ssAlt);
    const TShortCut sc = vk ? ::ShortCut(vk, shift) : 0;
    // Typing keys are never shortcuts.
    if (!(shift.Contains(ssCtrl) || shift.Contains(ssAlt)) && ke->key() < Qt::Key_Escape) return false;
    if (E->type() == QEvent::ShortcutOverride || FInDispatch) return false;
    TControl* c = nullptr;
    for (QWidget* p = w; !c && p; p = p->parentWidget()) c = FindControlOfWidget(p);
    if (!c) return false;
    TValueRestorer dispatching(FInDispatch, true);
    bool done = false;
    try {
      done = sc && DispatchMenuShortCut(c, sc);
      // Alt and a letter: the control whose caption has it as accelerator,
      // else the menu of the window's bar that has it.
      if (!done && shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && letter)
        done = DispatchAccelerator(c, ke->text()[0]) || OpenMenuBarItemByLetter(w, ke->text()[0]);
    } catch (...) {
      // Exceptions must not cross Qt: the application reports them.
      done = true;
      if (Application) Application->HandleException(c);
    }
    if (!done && E->type() == QEvent::KeyPress && ke->key() == Qt::Key_F10 && shift.Empty() && !ke->isAutoRepeat())
      done = ToggleMenuBarKeyboard(w);
    return done;
  }

 private:
  // Alt pressed and released with nothing between works the window's menu
  // bar (F10 is a key of its own, above, after the menus' shortcuts).
  bool MenuBarKey(QObject* Watched, QEvent* E) {
    switch (E->type()) {
      case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(E);
        if (ke->isAutoRepeat()) return false;
        FAltAlone = ke->key() == Qt::Key_Alt && (ke->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        return false;
      }
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(E);
        // Seen by the window system's window first, then by the widgets.
        auto* w = qobject_cast<QWidget*>(Watched);
        if (ke->key() != Qt::Key_Alt || !FAltAlone || !w) return false;
        FAltAlone = false;
        if (FInDispatch) return false;
        TValueRestorer dispatching(FInDispatch, true);
        return ToggleMenuBarKeyboard(w);
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::FocusOut:
      case QEvent::WindowDeactivate: FAltAlone = false; return false;
      default: return false;
    }
  }

  bool FInDispatch = false;
  bool FAltAlone = false;
};

}  // namespace

void InstallMenuKeyHook() {
  static TMenuKeyHook* hook = nullptr;
  if (hook || !QCoreApplication::instance()) return;
  hook = new TMenuKeyHook();
  hook->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(hook);
  // A right click on a control with a popup menu shows it.
  TPopupMenuHooks::Popup = [](TPopupMenu* Menu, TControl* Control, TPoint ScreenPos) {
    if (!Menu || !Menu->AutoPopup()) return;
    Menu->SetPopupComponent(Control);
    Menu->Popup(ScreenPos.X, ScreenPos.Y);
  };
}
