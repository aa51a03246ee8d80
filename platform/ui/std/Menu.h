#pragma once
// Menu items and the menu they form: TMenuItem and TMenu, the base of the
// main menu (MainMenu.h) and the popup menu (PopupMenu.h).
//
// Items form a tree. A caption "-" makes a separator; '&' marks the
// accelerator ("&&" is a plain '&'). A menu finds its items by command number
// or shortcut; DispatchShortCut clicks the item with a shortcut unless it or
// one of its parents is disabled, the parents first, so that they can fill or
// update their sub-items. Hidden items keep their shortcuts. An item linked to
// an action (ActnList.h) shows the action's caption, states and shortcut and
// runs it when clicked.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/ActnList.h"

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TMenu;

using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

RTL_DECLARE_EXCEPTION(EMenuError, Exception)

enum TFindItemKind { fkCommand, fkHandle, fkShortCut };
// Whether captions get accelerators and separators are tidied automatically.
enum TMenuItemAutoFlag { maAutomatic, maManual, maParent };
RTL_ENUM_INFO(TMenuItemAutoFlag, "maAutomatic", "maManual", "maParent")
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
RTL_ENUM_INFO(TMenuBreak, "mbNone", "mbBreak", "mbBarBreak")
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;

class TMenuItem : public TComponent {
  RTL_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // The action the item shows and runs (nullptr: none).
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  RTL_PUBLISH(Action)
  RTL_PROPERTY(bool, AutoCheck, false, )
  // Kept for the items that copy them; the Qt menus lay items out themselves.
  RTL_PROPERTY(TMenuItemAutoFlag, AutoHotkeys, maParent, )
  RTL_PROPERTY(TMenuItemAutoFlag, AutoLineReduction, maParent, )
  // A picture shown when the menu has no image for the item (made when first
  // asked for; nullptr takes it away).
  TBitmap* Bitmap() const;
  void SetBitmap(TBitmap* Value);
  RTL_PUBLISH(Bitmap, .Stored(&TMenuItem::HasBitmap))
  RTL_PROPERTY(TMenuBreak, Break, mbNone, )
  RTL_PROPERTY(String, Caption, String(), Changed())
  // Checking a radio item unchecks the other radio items of its group among
  // its siblings.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  RTL_PUBLISH(Checked, .Default(false))
  // The images of the sub-items (the menu's own when none).
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);
  RTL_PUBLISH(SubMenuImages)
  RTL_PROPERTY(bool, Default, false, Changed())
  RTL_PROPERTY(bool, Enabled, true, Changed())
  RTL_PROPERTY(int, GroupIndex, 0, Changed())
  RTL_PROPERTY(int, HelpContext, 0, )
  RTL_PROPERTY(String, Hint, String(), )
  RTL_PROPERTY(int, ImageIndex, -1, Changed())
  RTL_PROPERTY(bool, RadioItem, false, Changed())
  RTL_PROPERTY(TShortCut, ShortCut, 0, Changed())
  RTL_PROPERTY(bool, Visible, true, Changed())

  // Sub-items (owned by the item's owner, listed here).
  int Count() const { return int(FItems.size()); }
  // Raises EMenuError for a bad index.
  TMenuItem* Items(int Index) const;
  TMenuItem* operator[](int Index) const { return Items(Index); }
  void Add(TMenuItem* Item);
  // Raises EMenuError for a bad index, an item that has a parent already, or
  // an item that is this one or one of its parents.
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out of the list without freeing it.
  void Remove(TMenuItem* Item);
  // Frees the sub-item at Index.
  void Delete(int Index);
  // Frees every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  // The sub-item with that caption, accelerators ignored, any case.
  TMenuItem* Find(const String& ACaption) const;
  // The menu the item belongs to, through its parents.
  TMenu* GetParentMenu() const;
  // A number unique to the item while it lives.
  int Command() const { return FCommand; }
  bool IsLine() const { return FCaption == QLatin1String("-"); }
  // Whether the item has a picture of its own.
  bool HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

  // Runs the item: toggles an auto-check item, then OnClick, or the action
  // when there is no OnClick. Nothing for a disabled item.
  virtual void Click();
  // Items are copied with AssignMenuItem (the sub-items and the place in a
  // menu are no state to copy): Assign refuses another item.
  void Assign(TPersistent* Source) override;

  RTL_EVENT(TAdvancedMenuDrawItemEvent, OnAdvancedDrawItem)
  RTL_EVENT(TNotifyEvent, OnClick)
  RTL_EVENT(TMenuDrawItemEvent, OnDrawItem)
  RTL_EVENT(TMenuMeasureItemEvent, OnMeasureItem)

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenu;
  void Changed();
  void ActionChanged();

  bool FChecked = false;
  int FCommand;
  TBasicAction* FAction = nullptr;
  mutable TOwnedPtr<TBitmap> FBitmap;
  TCustomImageList* FSubMenuImages = nullptr;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item
  std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
  RTL_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  TMenuItem* Items() const { return FItems.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  RTL_PUBLISH(Images)
  // The item found by command number or shortcut, searching the whole tree.
  TMenuItem* FindItem(int Value, TFindItemKind Kind) const;
  // Clicks the item with that shortcut (parents first); false when there is
  // none or it is disabled.
  bool DispatchShortCut(TShortCut ShortCut);

  // Fills a Qt menu with the items below Parent (recreated each time).
  void FillQMenu(QMenu* Menu, TMenuItem* Parent);
  // Called by the items when something they show changes.
  virtual void MenuChanged() {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TOwnedPtr<TMenuItem> FItems;
  TCustomImageList* FImages = nullptr;
};

// "&Файл" -> "Файл"; "&&" -> "&".
String StripHotkey(const String& Text);
// The accelerator character of a caption (upper case), or a null char.
QChar GetHotkey(const String& Text);
// Copies a plain menu item from Src to Dest: its published properties
// (caption, shortcut, states, images, action) and its events; sub-items are
// not copied.
void AssignMenuItem(TMenuItem* Src, TMenuItem* Dest);
// A caption in Qt's form ('&' marks stay, tab and shortcut text appended).
String MenuItemQtText(const TMenuItem* Item);
