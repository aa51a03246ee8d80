#pragma once
// A popup menu whose items can run their click without closing it:
//
//   auto* menu = new TPopupMenuEh(form);
//   auto* item = new TMenuItemEh(menu);
//   item->SetCaption("Show totals");
//   item->SetAutoCheck(true);
//   item->SetCloseMenuOnClick(false);     // a click toggles it, the menu stays
//   menu->Items()->Add(item);
//   menu->Popup(x, y);
//
// A click (or Enter) on a TMenuItemEh with CloseMenuOnClick off runs its
// Click and redraws the menu, which stays open; every other item closes the
// menu as usual. PopupListEh is the one list of such menus, made on first use
// and owned by the application.

#include "platform/ui/PopupList.h"
#include "platform/ui/std/Menus.h"

#include <vector>

class TPopupMenuEh;

class TMenuItemEh : public TMenuItem {
  RTL_CLASS(TMenuItemEh, TMenuItem)
 public:
  explicit TMenuItemEh(TComponent* AOwner) : TMenuItem(AOwner) {}
  RTL_PUBLIC_PROPERTY(bool, CloseMenuOnClick, true, )
};

// The control library's popup menus, in the order they were made.
class TPopupListEh : public TPopupList {
  RTL_CLASS(TPopupListEh, TPopupList)
 public:
  explicit TPopupListEh(TComponent* AOwner) : TPopupList(AOwner) {}
  // The first menu of the list with an item of command ItemID supplies it:
  // an item that keeps the menu open is clicked here and CanClose becomes
  // false.
  void MenuSelectID(int ItemID, bool& CanClose);
};

// The list of the program's TPopupMenuEh menus.
TPopupListEh* PopupListEh();

class TPopupMenuEh : public TPopupMenu {
  RTL_CLASS(TPopupMenuEh, TPopupMenu)
 public:
  explicit TPopupMenuEh(TComponent* AOwner);
  ~TPopupMenuEh() override;
  void Popup(int X, int Y) override;
};
