#pragma once
// TCustomComboBox and TComboBox: a drop-down list with (csDropDown,
// csSimple) or without (csDropDownList) an edit box, over QComboBox.
//
// Only the user's choices are changes: a pick from the list fires OnSelect
// and OnChange, typing in the box OnChange; setting ItemIndex or Text from
// code fires nothing. A list-only box shows list items only.

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/NativeControl.h"

#include <memory>

class QComboBox;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
RTL_ENUM_INFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")

class TCustomComboBox : public TNativeControl {
  RTL_CLASS(TCustomComboBox, TNativeControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  String GetText() const override;
  RTL_PROPERTY(int, DropDownCount, 8, ApplyDropDownCount())
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  RTL_PUBLISH(Items)
  int ItemIndex() const;
  void SetItemIndex(int Value);
  RTL_PUBLISH(ItemIndex, .Default(-1))
  RTL_PROPERTY(bool, Sorted, false, FItems->SetSorted(FSorted))
  RTL_PROPERTY(TComboBoxStyle, Style, csDropDown, StyleChanged())
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);

  RTL_EVENT(TNotifyEvent, OnChange)
  RTL_EVENT(TNotifyEvent, OnSelect)
  RTL_EVENT(TNotifyEvent, OnDropDown)
  RTL_EVENT(TNotifyEvent, OnCloseUp)

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void SetTextValue(const String& Value) override;
  UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }
  virtual void Change();
  QComboBox* Combo() const;

 private:
  void ItemsChanged();
  void ConnectLineEdit();
  void ApplyDropDownCount();
  void StyleChanged();

  TOwnedPtr<TStringList> FItems;
  QWidget* FLineEdit = nullptr;  // the editable box's line edit, once watched
  String FText;
  int FItemIndex = -1;
  bool FSyncing = false;
};

class TComboBox : public TCustomComboBox {
  RTL_CLASS(TComboBox, TCustomComboBox)
 public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
  RTL_PUBLISH(Text)
};
