#pragma once
// Edit buttons: the buttons attached to an edit control or a grid column.
//
//   TEditButtonEh         the settings of one button (style, glyph, images per
//                         state, width, hint, shortcut, action); an owner has
//                         one main button (made with its edit control) and a
//                         TEditButtonsEh collection of further ones
//   TEditButtonImagesEh   the image lists and indexes per state
//   TEditButtonActionLinkEh  follows a linked action's Enabled, Hint,
//                         ShortCut and Visible
//
// What a press does (drop a list down, step a number) is the owner's: the
// owner creates one TEditButtonControlEh (EditButtonControl.h) per visible
// button through CreateEditButtonControl, listens to OnChanged and
// OnRefComponentChanged, and writes ParentDefinedDefaultAction when its own
// settings change. A click runs OnClick, or else the linked action.
//
// A button forgets its action, drop-down menu and image lists when they are
// destroyed.

#include "controls/DropDownFormCallParams.h"
#include "controls/FreeNotifier.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"

#include <functional>
#include <memory>

class TEditButtonEh;
class TEditButtonControlEh;
class TBasicAction;
class TPopupMenu;

enum TEditButtonStyleEh {
  ebsDropDownEh,
  ebsEllipsisEh,
  ebsGlyphEh,
  ebsUpDownEh,
  ebsPlusEh,
  ebsMinusEh,
  ebsAltDropDownEh,
  ebsAltUpDownEh
};
RTL_ENUM_INFO(TEditButtonStyleEh, "ebsDropDownEh", "ebsEllipsisEh", "ebsGlyphEh", "ebsUpDownEh", "ebsPlusEh",
              "ebsMinusEh", "ebsAltDropDownEh", "ebsAltUpDownEh")
enum TEditButtonStateEh { ebstNormalEh, ebstControlHotEh, ebstHotEh, ebstPressedEh, ebstDisabledEh };

// The two halves of the up-down styles.
inline bool IsUpDownStyleEh(TEditButtonStyleEh Style) { return Style == ebsUpDownEh || Style == ebsAltUpDownEh; }

using TButtonClickEventEh = std::function<void(TObject* Sender, bool& Handled)>;
using TButtonDownEventEh = std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;
using TRefComponentChangedEventEh = std::function<void(TObject* Sender, TComponent* RefComponent)>;

// ---- images per state --------------------------------------------------------

class TEditButtonImagesEh : public TPersistent {
  RTL_CLASS(TEditButtonImagesEh, TPersistent)
 public:
  explicit TEditButtonImagesEh(TEditButtonEh* AOwner);

  TCustomImageList* NormalImages() const { return FNormalImages; }
  void SetNormalImages(TCustomImageList* Value) { SetList(FNormalImages, Value); }
  RTL_PUBLISH(NormalImages)
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* Value) { SetList(FHotImages, Value); }
  RTL_PUBLISH(HotImages)
  TCustomImageList* PressedImages() const { return FPressedImages; }
  void SetPressedImages(TCustomImageList* Value) { SetList(FPressedImages, Value); }
  RTL_PUBLISH(PressedImages)
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value) { SetList(FDisabledImages, Value); }
  RTL_PUBLISH(DisabledImages)
  RTL_PROPERTY(int, NormalIndex, 0, IndexChanged())
  RTL_PROPERTY(int, HotIndex, 0, IndexChanged())
  RTL_PROPERTY(int, PressedIndex, 0, IndexChanged())
  RTL_PROPERTY(int, DisabledIndex, 0, IndexChanged())

  // The list of the state (the normal list when the state has none; none for
  // the control-hot state).
  TCustomImageList* GetStateImages(TEditButtonStateEh State) const;
  // The index of the state, -1 for the control-hot state. It does not fall
  // back: a hot button without a hot list shows the normal list's HotIndex.
  int GetStateIndex(TEditButtonStateEh State) const;
  TEditButtonEh* Button() const { return FOwner; }
  TPersistent* GetOwner() const override;

  // The list was destroyed: every reference to it is cleared.
  void Forget(TComponent* List);

 private:
  void SetList(TCustomImageList*& Field, TCustomImageList* Value);
  void IndexChanged();

  TCustomImageList* FNormalImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  TCustomImageList* FPressedImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TEditButtonEh* FOwner;
};

// ---- action link -------------------------------------------------------------

// Links an edit button to an action. The action tells the link of every
// change; the button then takes the action's values (ActionChange).
class TEditButtonActionLinkEh : public TObject {
  RTL_CLASS(TEditButtonActionLinkEh, TObject)
 public:
  // AClient must be an edit button (else "Invalid class typecast").
  explicit TEditButtonActionLinkEh(TObject* AClient);
  ~TEditButtonActionLinkEh() override;

  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // Runs the action; false without one.
  bool Execute(TComponent* Target = nullptr);
  // Lets the action compute its state (its OnUpdate).
  bool Update();

  // A value is linked while the action is a custom action holding the same
  // value as the button.
  virtual bool IsEnabledLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsShortCutLinked() const;
  virtual bool IsVisibleLinked() const;
  // Pass a new value to the button while linked.
  virtual void SetEnabled(bool Value);
  virtual void SetHint(const String& Value);
  virtual void SetShortCut(TShortCut Value);
  virtual void SetVisible(bool Value);

  TEditButtonEh* Client() const { return FClient; }
  // Called after the action changed.
  TNotifyEvent OnChange;

 protected:
  virtual void AssignClient(TObject* AClient);

 private:
  TEditButtonEh* FClient = nullptr;
  TBasicAction* FAction = nullptr;
};

// ---- the button --------------------------------------------------------------

class TEditButtonEh : public TCollectionItem {
  RTL_CLASS(TEditButtonEh, TCollectionItem)
 public:
  // An item of a TEditButtonsEh collection.
  explicit TEditButtonEh(TCollection* ACollection);
  // The main button of EditControl.
  explicit TEditButtonEh(TWinControl* AEditControl);
  ~TEditButtonEh() override;

  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  RTL_PUBLISH(Action)
  // The user's setting once set (stored then), else the owner's.
  bool DefaultAction() const { return FDefaultActionStored ? FDefaultAction : FParentDefinedDefaultAction; }
  void SetDefaultAction(bool Value);
  RTL_PUBLISH(DefaultAction, .Stored(&TEditButtonEh::IsDefaultActionStored))
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  RTL_PUBLISH(DropdownMenu)
  // The drop-down form the button opens and the values that travel to it.
  RTL_OWNED_PROPERTY(TDropDownFormCallParamsEh, DropDownFormParams, )
  RTL_PROPERTY(bool, Enabled, true, Changed(), .Stored(&TEditButtonEh::IsEnabledStored))
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Copies the picture; reports a change every time.
  void SetGlyph(TBitmap* Value);
  RTL_PUBLISH(Glyph)
  RTL_PROPERTY(String, Hint, String(), Changed(), .Stored(&TEditButtonEh::IsHintStored))
  RTL_OWNED_PROPERTY(TEditButtonImagesEh, Images, Changed())
  int NumGlyphs() const { return FNumGlyphs; }
  // Kept within 1..4.
  void SetNumGlyphs(int Value);
  RTL_PUBLISH(NumGlyphs, .Default(1))
  RTL_PROPERTY(TShortCut, ShortCut, TShortCut(0), Changed(), .Stored(&TEditButtonEh::IsShortCutStored))
  RTL_PROPERTY(TEditButtonStyleEh, Style, ebsDropDownEh, Changed())
  virtual bool GetVisible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Visible() const { return GetVisible(); }
  RTL_PUBLISH(Visible, .Default(false).Stored(&TEditButtonEh::IsVisibleStored))
  // 0: the owner's default width.
  RTL_PROPERTY(int, Width, 0, Changed())
  RTL_EVENT(TButtonClickEventEh, OnClick)
  RTL_EVENT(TButtonDownEventEh, OnDown)

  // Set by the owning control.
  TNotifyEvent OnChanged;
  TRefComponentChangedEventEh OnRefComponentChanged;
  void SetParentDefinedDefaultAction(bool Value) { FParentDefinedDefaultAction = Value; }
  bool ParentDefinedDefaultAction() const { return FParentDefinedDefaultAction; }

  TWinControl* EditControl() const { return FEditControl; }
  TEditButtonActionLinkEh* ActionLink() const { return FActionLink.get(); }

  // Action, menu, enabled, glyph, hint, glyph count, shortcut, style,
  // visible, width, the events, the images and the drop-down form parameters
  // of another button (not the default action).
  void Assign(TPersistent* Source) override;

  // A new button control owned and parented by the edit control (10 x 17).
  virtual TEditButtonControlEh* CreateEditButtonControl();
  // OnClick when set; else the linked action (Handled then true).
  virtual void Click(TObject* Sender, bool& Handled);
  // Lets the linked action update itself.
  virtual void InitiateAction();

  // Reports a change to the owner (OnChanged), else to the collection.
  void Changed();
  // Reports that a referenced component (an image list) changed.
  void RefComponentChanged(TComponent* RefComponent);
  // An image list of Images was set (Value; nullptr when one was taken
  // away): the button watches the lists it holds now for their freeing and
  // reports the change.
  void ImageListSet(TCustomImageList* Value);

  bool IsDefaultActionStored() const { return FDefaultActionStored; }
  bool IsEnabledStored() const;
  bool IsHintStored() const;
  bool IsShortCutStored() const;
  bool IsVisibleStored() const;

 protected:
  virtual TEditButtonActionLinkEh* CreateActionLink();
  // Takes the action's values; with CheckDefaults only where the button still
  // holds its default (enabled, no hint, no shortcut, visible).
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);

 private:
  void Init();
  void UpdateWatched();
  void Forget(TComponent* Removed);

  TOwnedPtr<TEditButtonActionLinkEh> FActionLink;
  TPopupMenu* FDropdownMenu = nullptr;
  TWinControl* FEditControl = nullptr;
  TOwnedPtr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  bool FVisible = false;
  bool FDefaultAction = false;
  bool FDefaultActionStored = false;
  bool FParentDefinedDefaultAction = false;
  TOwnedPtr<TFreeNotifierEh> FNotifier;
};

// A button whose shortcut is Alt+Down.
class TDropDownEditButtonEh : public TEditButtonEh {
  RTL_CLASS(TDropDownEditButtonEh, TEditButtonEh)
 public:
  explicit TDropDownEditButtonEh(TCollection* ACollection);
  explicit TDropDownEditButtonEh(TWinControl* AEditControl);
  RTL_REPUBLISH(ShortCut, .Default(TShortCut(scAlt | VK_DOWN)))
};

// A visible button whose shortcut is Alt+Down.
class TVisibleEditButtonEh : public TEditButtonEh {
  RTL_CLASS(TVisibleEditButtonEh, TEditButtonEh)
 public:
  explicit TVisibleEditButtonEh(TCollection* ACollection);
  explicit TVisibleEditButtonEh(TWinControl* AEditControl);
  RTL_REPUBLISH(ShortCut, .Default(TShortCut(scAlt | VK_DOWN)))
  RTL_REPUBLISH(Visible, .Default(true))
};

// ---- the collection ----------------------------------------------------------

class TEditButtonsEh : public TCollection {
  RTL_CLASS(TEditButtonsEh, TCollection)
 public:
  // EditButtonClass: TEditButtonEh or a descendant.
  explicit TEditButtonsEh(TPersistent* AOwner, TClass EditButtonClass = TEditButtonEh::StaticClass());

  TEditButtonEh* Add() { return static_cast<TEditButtonEh*>(TCollection::Add()); }
  TEditButtonEh* Items(int Index) const { return static_cast<TEditButtonEh*>(TCollection::Items(Index)); }
  void SetItems(int Index, TEditButtonEh* Value) { TCollection::SetItems(Index, Value); }
  TPersistent* GetOwner() const override { return FOwner; }

  // Called with the changed button (nullptr: the whole collection).
  std::function<void(TCollectionItem* Item)> OnChanged;
  TRefComponentChangedEventEh OnRefComponentChanged;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TPersistent* FOwner;
};

// Drops Menu down from the button control Control that was pressed: under
// it, at its left edge (its right edge for a right-aligned menu), as the
// menu of PopupComponent. The press ends with the menu: the control's
// pending release is dropped and the control is told the button is up.
void DropDownEditButtonMenu(TPopupMenu* Menu, TEditButtonControlEh* Control, TComponent* PopupComponent);

// A press of an edit button, as each owner of buttons (an edit box, a rich
// edit, a grid column, the grid's cell editor) runs it: its steps in order,
// each only while the press is not handled.
struct TEditButtonPressEh {
  // Sees the press first: the owner's event for its main button, the
  // button's own OnDown for another (empty: none).
  TButtonDownEventEh OnDown;
  // Opens the drop-down form configured on the button (empty: the owner
  // opens none on a press).
  std::function<void(bool& Handled)> DropDownForm;
  // The button's drop-down menu, dropped from its control as the menu of
  // MenuComponent (DropDownEditButtonMenu; nullptr: none, or the owner shows
  // none for this button).
  TPopupMenu* Menu = nullptr;
  TComponent* MenuComponent = nullptr;
  // The menu is the whole press, which it handles; otherwise the default
  // action follows it.
  bool MenuEndsPress = true;
  // The owner's default action of the button (empty: it has none).
  std::function<void(bool& Handled)> DefaultAction;
};
// Runs Press of the button control Control (Sender of the owner's
// EditButtonDown); Handled starts false.
void PressEditButtonEh(TEditButtonControlEh* Control, bool TopButton, bool& AutoRepeat, bool& Handled,
                       const TEditButtonPressEh& Press);
