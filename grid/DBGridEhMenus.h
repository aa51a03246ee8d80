#pragma once
// The data grid's popup menus: the items of the indicator title menu and of
// the group footer's function menu, and the routines that copy one menu into
// another. The grid's menu settings (PopupMenuParams, IndicatorTitle) are in
// grid/DBGridEhMenuParams.h.
//
//   grid->PopupMenuParams()->SetUseIndicatorMenu(true);     // right click
//   grid->PopupMenuParams()->SetBuildMenuOnPopup(true);     // own items + grid's
//
// A right click (or the menu key) on a grid shows the menu chosen for the
// cell under the mouse (TCustomDBGridEh::DoContextPopup). Menus built on
// popup are copied into one global menu, DBGridEhGlobalPopupMenu(); the
// indicator title menu without a menu of the user's own is the global
// DBGridEhIndicatorTitlePopupMenu(). Both, and the six global indicator
// items, are made on first use, owned by the screen and shared by every grid.

#include "controls/PopupMenuEh.h"
#include "grid/DBGridEhMenuParams.h"

class TCustomDBGridEh;
class TColumnEh;

// An item of the grid's menus: the indicator title's commands (TitleMenu:
// 1 cut, 2 copy, 3 paste, 4 delete, 5 select all) and the group footer's
// functions (TagObject the footer item, Tag the value type).
class TDBGridEhMenuItem : public TMenuItem {
  RTL_CLASS(TDBGridEhMenuItem, TMenuItem)
 public:
  explicit TDBGridEhMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
  TCustomDBGridEh* Grid() const { return FGrid; }
  void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
  TObject* TagObject() const { return FTagObject; }
  void SetTagObject(TObject* Value) { FTagObject = Value; }
  RTL_PUBLIC_PROPERTY(int, TitleMenu, 0, )

 private:
  TCustomDBGridEh* FGrid = nullptr;
  TObject* FTagObject = nullptr;
};

// A check item of the visible-columns list: its column; a click keeps the
// menu open.
class TColumnEhMenuItem : public TMenuItemEh {
  RTL_CLASS(TColumnEhMenuItem, TMenuItemEh)
 public:
  explicit TColumnEhMenuItem(TComponent* AOwner) : TMenuItemEh(AOwner) {}
  TColumnEh* ColumnEh() const { return FColumnEh; }
  void SetColumnEh(TColumnEh* Value) { FColumnEh = Value; }

 private:
  TColumnEh* FColumnEh = nullptr;
};

// The global menus and items (made on first use, owned by the screen).
TPopupMenuEh* DBGridEhGlobalPopupMenu();
TPopupMenuEh* DBGridEhIndicatorTitlePopupMenu();
TMenuItem* DBGridEhVisibleColumnsIndicatorMenuItem();
TDBGridEhMenuItem* DBGridEhCutIndicatorMenuItem();
TDBGridEhMenuItem* DBGridEhCopyIndicatorMenuItem();
TDBGridEhMenuItem* DBGridEhPasteIndicatorMenuItem();
TDBGridEhMenuItem* DBGridEhDeleteIndicatorMenuItem();
TDBGridEhMenuItem* DBGridEhSelectAllIndicatorMenuItem();

// Copies every top item of SrcMenu into DestMenu at DescPos + its index;
// with AddDivLine a separator follows at the position SrcMenu's item count.
void CopyMenu(TPopupMenu* SrcMenu, TPopupMenu* DestMenu, int DescPos, bool AddDivLine);
// Copies SrcMenuItem (an item of its own class, owned by the global popup
// menu) into DestMenuItem at DescPos, with its sub-items.
void CopyMenuItem(TMenuItem* SrcMenuItem, TMenuItem* DestMenuItem, int DescPos);
// Removes every item of a menu, freeing those the menu owns; items owned
// elsewhere (the global indicator items) are only taken out.
void ClearMenuItems(TMenuItem* Items, TComponent* MenuOwner);
