#pragma once
// The data grid's menu settings, published with the grid: PopupMenuParams
// (which menu a right click shows) and IndicatorTitle (the top-left cell and
// its menu). The menus themselves are in grid/DBGridEhMenus.h.
//
//   grid->PopupMenuParams()->SetUseIndicatorMenu(true);     // right click
//   grid->PopupMenuParams()->SetBuildMenuOnPopup(true);     // own items + grid's

#include "platform/rtl/Classes.h"
#include "platform/rtl/Property.h"

class TCustomDBGridEh;
class TPopupMenu;

// Menu settings of a grid.
class TDBGridEhPopupMenuParams : public TPersistent {
  RTL_CLASS(TDBGridEhPopupMenuParams, TPersistent)
 public:
  explicit TDBGridEhPopupMenuParams(TCustomDBGridEh* AGrid = nullptr) : FGrid(AGrid) {}
  // Stored with the grid; the menus do not read it.
  RTL_PROPERTY(bool, UseGlobalMenu, false, )
  // The chosen menu is copied into the global menu and the grid's own
  // entries (the indicator title menu) are appended after a separator.
  RTL_PROPERTY(bool, BuildMenuOnPopup, false, )
  // Without any other menu, a right click shows the indicator title menu.
  RTL_PROPERTY(bool, UseIndicatorMenu, false, )
  TCustomDBGridEh* Grid() const { return FGrid; }

 private:
  TCustomDBGridEh* FGrid = nullptr;
};

// Settings of the indicator title (the top-left cell) and its menu.
class TDBGridEhIndicatorTitle : public TPersistent {
  RTL_CLASS(TDBGridEhIndicatorTitle, TPersistent)
 public:
  explicit TDBGridEhIndicatorTitle(TCustomDBGridEh* AGrid = nullptr) : FGrid(AGrid) {}
  // The menu lists the global entries (visible columns, cut, copy, ...).
  RTL_PROPERTY(bool, UseGlobalMenu, true, )
  // A press on the cell drops its menu down below it (else the press
  // clears the selection or selects all).
  RTL_PROPERTY(bool, TitleButton, false, )
  // A drop-down sign in the cell; a change repaints that cell alone.
  RTL_PROPERTY(bool, ShowDropDownSign, false, RepaintCell())
  // Shown pressed while its menu is open.
  RTL_PUBLIC_PROPERTY(bool, Down, false, RepaintCell())
  // A menu of the application's own whose items are appended.
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  RTL_PUBLISH(DropdownMenu)
  // The grid's notification that a component goes.
  void Forget(TComponent* AComponent);
  TCustomDBGridEh* Grid() const { return FGrid; }

 private:
  void RepaintCell();
  TCustomDBGridEh* FGrid = nullptr;
  TPopupMenu* FDropdownMenu = nullptr;
};
