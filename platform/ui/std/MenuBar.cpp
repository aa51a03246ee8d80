#include "platform/ui/std/MenuBar.h"

#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/NativeControl.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace {

// The menus the bar opens are its children.
QMenu* OpenMenuOfBar(QMenuBar* Bar) {
  auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  for (QWidget* p = m; p; p = p->parentWidget())
    if (p == Bar) return m;
  return nullptr;
}

void SendBarKey(QWidget* W, int Key) {
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &release);
}

bool Usable(QAction* A) { return A && A->isVisible() && A->isEnabled() && !A->isSeparator(); }

// The bar's keyboard mode with Action highlighted: the bar has the keys
// (the arrows move along it, Enter and Down open a menu or run a command,
// Esc leaves) and gives the focus back where it was when it is done. The
// toolkit enters the mode when Esc closes a menu of the bar, and offers no
// other way in: a menu is opened and closed so, and the highlight moved on
// to Action.
bool EnterMenuBarKeyboard(QMenuBar* Bar, QAction* Action) {
  QAction* withMenu = nullptr;
  for (QAction* a : Bar->actions())
    if (Usable(a) && a->menu()) {
      withMenu = a;
      break;
    }
  if (!withMenu || !Usable(Action)) return false;
  Bar->setActiveAction(withMenu);
  QMenu* menu = OpenMenuOfBar(Bar);
  if (!menu) return false;
  SendBarKey(menu, Qt::Key_Escape);
  if (!Bar->hasFocus()) return false;
  for (qsizetype i = 0; i < Bar->actions().size() && Bar->activeAction() != Action; ++i) SendBarKey(Bar, Qt::Key_Right);
  return Bar->activeAction() == Action;
}

// Leaves the bar's keyboard mode and closes its open menu.
void LeaveMenuBarKeyboard(QMenuBar* Bar) {
  if (QMenu* menu = OpenMenuOfBar(Bar)) SendBarKey(menu, Qt::Key_Escape);
  if (Bar->hasFocus()) SendBarKey(Bar, Qt::Key_Escape);
  if (Bar->activeAction()) Bar->setActiveAction(nullptr);
}

// A command of the bar itself reached by the arrows from an open menu (the
// menu closes and the command is highlighted) keeps the keys in the bar, as
// when the menu was opened by the keyboard, also for a menu the mouse opened.
class TMenuBarKeysWatch : public QObject {
 public:
  explicit TMenuBarKeysWatch(QMenuBar* Bar) : QObject(Bar), FBar(Bar) {
    Bar->installEventFilter(this);
    for (QMenu* m : Bar->findChildren<QMenu*>()) m->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FBar) {
      // The bar's menus are made again when its items change.
      if (E->type() == QEvent::ChildAdded)
        if (auto* m = qobject_cast<QMenu*>(static_cast<QChildEvent*>(E)->child())) m->installEventFilter(this);
      return false;
    }
    if (E->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(E)->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    // Once the menu has handled the key.
    QPointer<QMenuBar> bar = FBar;
    QTimer::singleShot(0, FBar, [bar] {
      QAction* a = bar ? bar->activeAction() : nullptr;
      if (a && !a->menu() && !OpenMenuOfBar(bar) && !bar->hasFocus()) EnterMenuBarKeyboard(bar, a);
    });
    return false;
  }

 private:
  QMenuBar* FBar;
};

// Shows the item the keyboard highlights: styles draw a bar's item raised
// only while its menu is open (or the mouse is over it), which leaves the
// keyboard's place unseen.
class TMenuBarLookStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    if (Element == CE_MenuBarItem && Widget && Widget->hasFocus() && (Option->state & State_Selected))
      if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option)) {
        QStyleOptionMenuItem raised(*item);
        raised.state |= State_Sunken;
        return QProxyStyle::drawControl(Element, &raised, Painter, Widget);
      }
    QProxyStyle::drawControl(Element, Option, Painter, Widget);
  }
};

QStyle* MenuBarLookStyle() {
  // One for every bar, over the application's style.
  static QPointer<TMenuBarLookStyle> style;
  if (!style) {
    style = new TMenuBarLookStyle();
    style->setParent(qApp);
  }
  return style;
}

// The bar: a control aligned to the top whose widget is the menu bar.
class TMenuBarHost : public TNativeControl {
 public:
  TMenuBarHost(TComponent* AOwner, TMainMenu* Menu) : TNativeControl(AOwner), FMenu(Menu) {
    SetAlign(alTop);
    SetHeight(QMenuBar().sizeHint().height());
    FMenu->FreeNotification(this);
  }
  TMainMenu* Menu() const { return FMenu; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TNativeControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMenu) FMenu = nullptr;
  }
  QWidget* CreateNative(QWidget* Parent) override {
    QMenuBar* bar = FMenu ? FMenu->CreateMenuBar(Parent) : new QMenuBar(Parent);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setStyle(MenuBarLookStyle());
    new TMenuBarKeysWatch(bar);
    return bar;
  }
  void NativeCreated() override {
    const int h = NativeWidget()->sizeHint().height();
    if (h > 0 && h != Height()) SetHeight(h);
  }
  int NativeColorRole() const override { return QPalette::Window; }
  // While the bar has the keyboard every key is its own: the arrows, Enter,
  // Esc and Tab are no dialog keys of the window.
  UINT DialogCode() const override { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }

 private:
  TMainMenu* FMenu;
};

TMenuBarHost* HostOf(TWinControl* Form) {
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ControlCount(); ++i)
    if (auto* h = dynamic_cast<TMenuBarHost*>(Form->Controls(i))) return h;
  return nullptr;
}

}  // namespace

void SetFormMenu(TWinControl* Form, TMainMenu* Menu) {
  if (!Form) return;
  if (TMenuBarHost* old = HostOf(Form)) {
    if (old->Menu() == Menu) return;
    delete old;
  }
  if (!Menu) return;
  auto* host = new TMenuBarHost(Form, Menu);
  host->SetParent(Form);
  // First among the top-aligned controls: above tool bars.
  host->SendToBack();
  Form->Realign();
}

TMainMenu* FormMenu(TWinControl* Form) {
  TMenuBarHost* h = HostOf(Form);
  return h ? h->Menu() : nullptr;
}

namespace {

// The shown bar of the window that holds Widget (nullptr when none).
QMenuBar* BarOfWindow(QWidget* Widget) {
  QWidget* top = Widget ? Widget->window() : nullptr;
  // The keys of an open menu of the bar are the bar's window's.
  while (auto* menu = qobject_cast<QMenu*>(top)) {
    QWidget* owner = menu->parentWidget();
    top = owner ? owner->window() : nullptr;
  }
  TMenuBarHost* host = top ? HostOf(dynamic_cast<TWinControl*>(FindControlOfWidget(top))) : nullptr;
  auto* bar = host ? qobject_cast<QMenuBar*>(host->NativeWidget()) : nullptr;
  return bar && bar->isVisible() && bar->isEnabled() ? bar : nullptr;
}

}  // namespace

bool ToggleMenuBarKeyboard(QWidget* Widget) {
  QMenuBar* bar = BarOfWindow(Widget);
  if (!bar) return false;
  if (bar->hasFocus() || OpenMenuOfBar(bar)) {
    LeaveMenuBarKeyboard(bar);
    return true;
  }
  for (QAction* a : bar->actions())
    if (Usable(a)) {
      EnterMenuBarKeyboard(bar, a);
      break;
    }
  return true;
}

bool OpenMenuBarItemByLetter(QWidget* Widget, QChar Letter) {
  QMenuBar* bar = BarOfWindow(Widget);
  if (!bar || Letter.isNull()) return false;
  const QChar want = Letter.toUpper();
  for (QAction* a : bar->actions()) {
    if (!Usable(a) || GetHotkey(a->text()) != want) continue;
    if (!a->menu()) {
      // A command of the bar itself runs.
      if (OpenMenuOfBar(bar) || bar->hasFocus()) LeaveMenuBarKeyboard(bar);
      a->trigger();
      return true;
    }
    bar->setActiveAction(a);
    // Opened by the keyboard, the menu stands on its first item.
    if (QMenu* menu = OpenMenuOfBar(bar))
      for (QAction* i : menu->actions())
        if (Usable(i)) {
          menu->setActiveAction(i);
          break;
        }
    return true;
  }
  return false;
}
