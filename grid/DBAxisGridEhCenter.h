#pragma once
// TDBAxisGridEhCenter: the one behaviour object of all axis grids (a grid
// reaches it through GetCenter). It performs the default action of a
// column's edit button and builds the column's system popup menu:
//
//   EditButtonDefaultAction   a picture column without text editing pops up
//                             its menu (drop-down press) or opens the
//                             picture editor (ellipsis click); a text column
//                             opens the default drop-down form through the
//                             cell editor (press of a drop-down or
//                             alternative drop-down button) or the memo
//                             editor (ellipsis click)
//   FormSystemPopupMenuForColumn  "Cut", "Copy", "Paste", "Delete", "-",
//                             "Load...", "Save..." as the column allows them
//
// The menu items are TAxisBarEhMenuItem: each knows the column it acts on.
// A descendant of the centre replaces single steps; a program installs it
// with SetDBAxisGridEhCenter (the old one is freed).

#include "controls/PopupMenuEh.h"
#include "platform/rtl/Classes.h"

class TAxisBarEh;
class TControl;
class TCustomDBAxisGridEh;
class TEditButtonControlEh;
class TEditButtonEh;
class TPopupMenu;

class TAxisBarEhMenuItem : public TMenuItemEh {
  RTL_CLASS(TAxisBarEhMenuItem, TMenuItemEh)
 public:
  explicit TAxisBarEhMenuItem(TComponent* AOwner) : TMenuItemEh(AOwner) {}
  // The column the item acts on (not owned).
  TAxisBarEh* AxisBar = nullptr;
};

class TDBAxisGridEhCenter : public TPersistent {
  RTL_CLASS(TDBAxisGridEhCenter, TPersistent)
 public:
  TDBAxisGridEhCenter() = default;

  virtual void Changed() {}
  // EditControl is the grid's cell editor, EditButton the pressed button,
  // IsMouseDown true on the press and false on the click that follows.
  virtual void EditButtonDefaultAction(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TControl* EditControl,
                                       TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                       bool IsMouseDown, bool& Handled);
  virtual void EditButtonDefaultActionForImage(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TControl* EditControl,
                                               TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                               bool IsMouseDown, bool& Handled);
  // EditControl must be the grid's cell editor (else EInvalidCast).
  virtual void EditButtonDefaultActionText(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TControl* EditControl,
                                           TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                           bool IsMouseDown, bool& Handled);
  // Appends the column's items to APopupMenu (owned by the menu).
  virtual void FormSystemPopupMenuForColumn(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TPopupMenu* APopupMenu);
  virtual void MenuItemCopy(TObject* Sender);
  virtual void MenuItemCut(TObject* Sender);
  virtual void MenuItemPaste(TObject* Sender);
  virtual void MenuItemDelete(TObject* Sender);
  virtual void MenuItemLoad(TObject* Sender);
  virtual void MenuItemSave(TObject* Sender);
};

// The centre of all axis grids (made on first use, lives to the end).
TDBAxisGridEhCenter* DBAxisGridEhCenter();
// Installs another centre; the grid library frees it at the end.
void SetDBAxisGridEhCenter(TDBAxisGridEhCenter* Value);
