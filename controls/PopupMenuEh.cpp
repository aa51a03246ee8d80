/*
 * Lets a menu item run its click while the menu stays open. Popup puts an event filter on the menu
 * and its submenus; on a mouse release or Enter the filter passes the item's id to MenuSelectID,
 * which searches the shared list of menus for it. If the item keeps its menu open, it is clicked
 * there and the filter swallows the event.
 */
#include "controls/PopupMenuEh.h"

#include "platform/ui/Forms.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

TPopupListEh* GPopupList = nullptr;

class TSharedPopupList : public TPopupListEh {
 public:
  using TPopupListEh::TPopupListEh;
  ~TSharedPopupList() override {
    if (GPopupList == this) GPopupList = nullptr;
  }
};

// Takes the release (or Enter) on an item that keeps its menu open before the
// menu closes itself.
class TStayOpenFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    auto* menu = qobject_cast<QMenu*>(Watched);
    if (!menu) return false;
    QAction* a = nullptr;
    if (E->type() == QEvent::MouseButtonRelease) {
      a = menu->actionAt(static_cast<QMouseEvent*>(E)->position().toPoint());
    } else if (E->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(E)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) a = menu->activeAction();
    }
    if (!a || a->menu() || a->isSeparator() || !a->isEnabled()) return false;
    bool canClose = true;
    try {
      PopupListEh()->MenuSelectID(a->data().toInt(), canClose);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
    if (canClose) return false;
    menu->update();
    // Swallowing the event keeps QMenu from closing and from triggering the action a second time.
    return true;
  }
};

}  // namespace

TPopupListEh* PopupListEh() {
  if (!GPopupList) {
    InitApplicationObjects();
    GPopupList = new TSharedPopupList(Application);
  }
  return GPopupList;
}

// The search ends at the first menu that has the item, whatever its kind; CanClose stays true for
// an ordinary item and for an unknown id.
void TPopupListEh::MenuSelectID(int ItemID, bool& CanClose) {
  CanClose = true;
  for (int i = 0; i < Count(); ++i) {
    TPopupMenu* m = Items(i);
    TMenuItem* item = m->FindItem(ItemID, fkCommand);
    if (!item) continue;
    auto* eh = dynamic_cast<TMenuItemEh*>(item);
    if (eh && !eh->CloseMenuOnClick()) {
      eh->Click();
      CanClose = false;
      // The menu shows the item's new check.
      if (QMenu* shown = m->Handle())
        for (QAction* a : shown->actions())
          if (a->data().toInt() == ItemID && a->isCheckable()) a->setChecked(eh->Checked());
    }
    return;
  }
}

TPopupMenuEh::TPopupMenuEh(TComponent* AOwner) : TPopupMenu(AOwner) { PopupListEh()->Add(this); }

TPopupMenuEh::~TPopupMenuEh() {
  // The list may be gone already, its destructor having cleared GPopupList; calling PopupListEh
  // here would make a new one just to remove from it.
  if (GPopupList) GPopupList->Remove(this);
}

void TPopupMenuEh::Popup(int X, int Y) {
  TPopupMenu::Popup(X, Y);
  if (QMenu* m = Handle()) {
    m->installEventFilter(new TStayOpenFilter(m));
    // A submenu is a QMenu of its own and receives its own events, so it needs its own filter,
    // which it owns as parent.
    for (QMenu* sub : m->findChildren<QMenu*>()) sub->installEventFilter(new TStayOpenFilter(sub));
  }
}

RTL_CLASS_IMPL(TMenuItemEh)
RTL_CLASS_IMPL(TPopupListEh)
RTL_CLASS_IMPL(TPopupMenuEh)
