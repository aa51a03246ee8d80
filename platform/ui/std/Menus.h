#pragma once
// Menus: the main menu of a window, popup menus and their items.
//
// Items form a tree. A caption "-" makes a separator; '&' marks the
// accelerator ("&&" is a plain '&'). Shortcuts are dispatched through the
// window: a key that is the shortcut of an item of the window's main menu or
// of a popup menu of the focused control (or of one of its parents) clicks the
// item, unless the item or one of its parents is disabled; the parents are
// clicked first, so that they can fill or update their sub-items. Hidden
// items keep their shortcuts.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <memory>
#include <map>
#include <vector>

class QMenu;
class QAction;
class QMenuBar;
class QWidget;
class TBasicAction;
class TCustomImageList;
class TControl;
class TWinControl;
class TMenu;

using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

RTL_DECLARE_EXCEPTION(EMenuError, Exception)

enum TFindItemKind { fkCommand, fkHandle, fkShortCut };
// Whether captions get accelerators and separators are tidied automatically.
enum TMenuItemAutoFlag { maAutomatic, maManual, maParent };
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
                           odInactive, odNoAccel, odNoFocusRect };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;

class TMenuItem : public TComponent {
  RTL_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its group among
  // its siblings.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  // The action the item shows and runs (nullptr: none).
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // Kept for the items that copy them; the Qt menus lay items out themselves.
  TMenuItemAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
  TMenuItemAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuItemAutoFlag Value) { FAutoLineReduction = Value; }
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value) { FBreak = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // A picture shown when the menu has no image for the item.
  TBitmap* Bitmap() const;
  void SetBitmap(TBitmap* Value);
  // The images of the sub-items (the menu's own when none).
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);

  // Sub-items (owned by the item's owner, listed here).
  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int Index) const;
  TMenuItem* operator[](int Index) const { return Items(Index); }
  void Add(TMenuItem* Item);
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

  // Runs the item: toggles an auto-check item, then OnClick, or the action
  // when there is no OnClick. Nothing for a disabled item.
  virtual void Click();

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenu;
  friend void AssignMenuItem(TMenuItem* Src, TMenuItem* Dest);
  void Changed();
  void ActionChanged();

  String FCaption, FHint;
  TShortCut FShortCut = 0;
  bool FChecked = false, FRadioItem = false, FAutoCheck = false, FEnabled = true, FVisible = true;
  bool FDefault = false;
  int FGroupIndex = 0;
  int FImageIndex = -1;
  int FCommand;
  TBasicAction* FAction = nullptr;
  TMenuItemAutoFlag FAutoHotkeys = maParent, FAutoLineReduction = maParent;
  TMenuBreak FBreak = mbNone;
  int FHelpContext = 0;
  mutable std::unique_ptr<TBitmap> FBitmap;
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

  TMenuItem* Items() const { return FItems; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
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
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
};

class TMainMenu : public TMenu {
  RTL_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  // A menu bar showing the top items (owned by the caller's widget tree);
  // it follows later changes of the items.
  QMenuBar* CreateMenuBar(QWidget* Parent);
  void MenuChanged() override;

 private:
  std::vector<QMenuBar*> FBars;
  void FillBar(QMenuBar* Bar);
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
  RTL_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Shown by a right click on a control that has this menu.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  // The control the menu was last shown for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // Shows the menu at a screen point (OnPopup first); returns at once, the
  // chosen item is clicked when the user picks it.
  virtual void Popup(int X, int Y);
  // The Qt menu now shown (nullptr when closed).
  QMenu* Handle() const { return FShown; }
  // Closes the shown menu.
  void CloseMenu();

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  TPopupAlignment FAlignment = paLeft;
  QMenu* FShown = nullptr;
};

// "&Файл" -> "Файл"; "&&" -> "&".
String StripHotkey(const String& Text);
// The accelerator character of a caption (upper case), or a null char.
QChar GetHotkey(const String& Text);
// Copies the fields of a plain menu item (caption, shortcut, states, images,
// action, events) from Src to Dest; sub-items are not copied.
void AssignMenuItem(TMenuItem* Src, TMenuItem* Dest);
// A caption in Qt's form ('&' marks stay, tab and shortcut text appended).
String MenuItemQtText(const TMenuItem* Item);

// Offers a key to the menus of the window the focused widget is in: its main
// menus and the popup menus of the focused control and its parents. Used by
// the application-wide key hook; true when an item took the key.
bool DispatchMenuShortCut(TControl* Focused, TShortCut ShortCut);
// Alt and a letter: sends CM_DIALOGCHAR to the controls of the window (labels
// included) until one takes it; true when one did.
bool DispatchAccelerator(TControl* Focused, QChar Key);
// Shows the main menu as the window's menu bar, above everything aligned to
// the window's top; nullptr takes the bar away. The shortcuts of a window's
// main menus work with or without the bar.
void SetFormMenu(TWinControl* Form, TMainMenu* Menu);
// The main menu SetFormMenu gave the window (nullptr when none).
TMainMenu* FormMenu(TWinControl* Form);
// Installs the application-wide key hook once (menus do it when created).
void InstallMenuKeyHook();
