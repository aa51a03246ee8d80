#pragma once
// TCustomDBComboBoxEh: the edit box with a list of values below it. It works
// in one of two modes, chosen by its lists alone:
//
//   text mode (KeyItems empty)  the field holds the text; Items are
//                               suggestions, and typing at the end of the text
//                               completes it from them ("в", " ", "р" gives
//                               "В ремонте" with the untyped tail selected)
//   key mode (KeyItems given)   the field holds a key; the edit shows the
//                               Items line at the key's place in KeyItems
//
//   auto* status = new TDBComboBoxEh(Form);
//   status->Items()->SetText("\r\nПринят\r\nВ ремонте\r\n...");
//   status->SetDataSource(OrdersSource);
//   status->SetDataField("status");
//
// LimitTextToListValues (on by default in key mode without OnNotInList)
// keeps the text to list values: the edit window is read-only and typed
// characters, backspace and paste search the list instead. Up and Down (and
// the wheel, and up-down buttons) step through the list; Delete empties an
// optional value.
//
// The list drops down below the edit from its main button (or typing with
// DropDownBox.AutoDrop) in a TPopupListboxEh that leaves the focus in the
// edit: a click on a line or Enter takes the line, Esc or a click elsewhere
// closes it without a change. A list the user resized keeps its size.

#include "controls/Listbox.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/DropDownAlign.h"

using TNotInListEventEh = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
using TAcceptEventEh = std::function<void(TObject* Sender, bool& Accept)>;

// The settings of the drop-down list.
class TDropDownBoxEh : public TPersistent {
  RTL_CLASS(TDropDownBoxEh, TPersistent)
 public:
  TDropDownBoxEh() = default;
  RTL_PROPERTY(TDropDownAlign, Align, daLeft, )
  // Typing a character drops the list down.
  RTL_PROPERTY(bool, AutoDrop, false, )
  RTL_PROPERTY(int, Rows, 7, )
  RTL_PROPERTY(bool, Sizable, false, )
  // -1 fits the widest item, 0 (or below) the edit's width, else pixels.
  RTL_PROPERTY(int, Width, 0, )
};

class TCustomDBComboBoxEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBComboBoxEh, TCustomDBEditEh)
 public:
  explicit TCustomDBComboBoxEh(TComponent* AOwner);
  ~TCustomDBComboBoxEh() override;

  RTL_PROPERTY(bool, CaseInsensitiveTextSearch, true, )
  TDropDownBoxEh* DropDownBox() const { return FDropDownBox.get(); }
  void SetDropDownBox(TDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
  // The shown texts (not case-sensitive).
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // The stored values of key mode (case-sensitive).
  TStrings* KeyItems() const { return FKeyItems.get(); }
  void SetKeyItems(TStrings* Value) { FKeyItems->Assign(Value); }
  // The place of the value in Items; -1 for none. Setting it writes at once.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The assigned value, else true exactly in key mode without OnNotInList.
  bool LimitTextToListValues() const;
  void SetLimitTextToListValues(bool Value);
  bool LimitTextToListValuesStored() const { return FLimitTextToListValuesStored; }
  void SetLimitTextToListValuesStored(bool Value);
  bool ListVisible() const { return FListVisible; }
  // The drop-down list (made on first use).
  TPopupListboxEh* GetPopupListbox();
  // Items usable: all of them, or as many as KeyItems has in key mode.
  int ItemsCount() const { return FItemsCount; }
  bool KeyBased() const { return FKeyBased; }

  void Clear();
  // The list's width (never narrower than the edit) and its rows.
  int PopupListboxWidth() const;
  int PopupListboxRowCount() const;
  // The widest usable item in the edit's font, plus the image and a margin.
  virtual int GetItemsMaxWidth() const;
  // OnNotInList for a text in no line, then the value written.
  void UpdateData() override;
  // Drops the list down (nothing while it is shown).
  virtual void DropDown(TEditButtonEh* AEditButton = nullptr);
  // Closes the list; Accept takes its line.
  void CloseUp(bool Accept) override;

  RTL_EVENT(TCloseUpEventEh, OnCloseUp)
  RTL_EVENT(TAcceptEventEh, OnClosingUp)
  RTL_EVENT(TNotifyEvent, OnDropDown)
  RTL_EVENT(TListGetImageIndexEventEh, OnGetItemImageIndex)
  // Fills Items when they are empty, before they are searched or shown.
  RTL_EVENT(TNotifyEvent, OnGetItemsList)
  // The text is in no line of Items when the value is written.
  TNotInListEventEh OnNotInList() const { return FOnNotInList; }
  void SetOnNotInList(TNotInListEventEh Value) { FOnNotInList = std::move(Value); }

 protected:
  virtual TDropDownBoxEh* CreateDropDownBox() { return new TDropDownBoxEh(); }
  // Looks Str up in Items (its beginning with PartialKey) and shows the line
  // found with the rest of it selected; true when the item index changed.
  virtual bool LocateStr(const String& Str, bool PartialKey);
  // Typing under LimitTextToListValues (and completing typed text).
  virtual bool ProcessSearchStr(const String& Str);
  virtual void GetItemsList();
  virtual void InternalSetItemIndex(int Value);
  virtual void UpdateItemIndex();
  virtual void UpdatePopupListboxItemIndex();
  virtual TColor GetPopupListboxColor() const { return Color(); }
  virtual TFont* SelfPopupListboxFont() const { return Font(); }
  // Steps to the previous or next usable item.
  virtual void SelectNextValue(bool IsPrior);

  // The popup list box below the edit: shows it over Items (true when it
  // shows) and hides it (a list the user resized gives its rows and width to
  // DropDownBox).
  virtual bool ShowPopupListbox();
  virtual void HidePopupListbox();
  // The line the list box has selected (-1: none).
  virtual int PopupListboxItemIndex() const;
  // A left-button release on a line that closes the list takes it.
  void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TEditButtonEh* CreateEditButton() override { return new TVisibleEditButtonEh(this); }
  TAlignment DefaultAlignment() const override;
  int DefaultImageIndex() const override { return FDefaultItemIndex; }
  Variant GetVariantValue() const override;
  bool IsValidChar(QChar InputChar) const override;
  void DataChanged() override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void InternalUpdatePostData() override;
  void ResetMaxLength() override;
  void UpdateControlReadOnly() override;
  void UpdateImageIndex() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void WndProc(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void EditButtonDownDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool TopButton,
                                   bool& AutoRepeat, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled) override;

 private:
  void ItemsChanged();
  void KeyItemsChanged();
  void UpdateItems();
  // Types a character (or a backspace) into the text as the edit window
  // does, then completes the text from Items (free typing in text mode).
  void TypeAndComplete(QChar Key);
  void PasteText();
  bool DefaultLimitTextToListValues() const;

  TOwnedPtr<TDropDownBoxEh> FDropDownBox;
  int FItemIndex = -1;
  TOwnedPtr<TStringList> FItems;
  TOwnedPtr<TStringList> FKeyItems;
  bool FListVisible = false;
  TPopupListboxEh* FPopupListbox = nullptr;
  TNotInListEventEh FOnNotInList;
  bool FLimitTextToListValues = false;
  bool FLimitTextToListValuesStored = false;
  int FItemsCount = 0;
  bool FKeyBased = false;
  Variant FVarValue = Null();
  int FDefaultItemIndex = 0;
};

class TDBComboBoxEh : public TCustomDBComboBoxEh {
  RTL_CLASS(TDBComboBoxEh, TCustomDBComboBoxEh)
 public:
  explicit TDBComboBoxEh(TComponent* AOwner) : TCustomDBComboBoxEh(AOwner) {}

  RTL_PUBLISH(Alignment, .Stored(&TDBComboBoxEh::IsAlignmentStored))
  RTL_PUBLISH(AlwaysShowBorder, .Default(false))
  RTL_PUBLISH(CaseInsensitiveTextSearch, .Default(true))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DropDownBox)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButton)
  RTL_PUBLISH(EditButtons)
  RTL_PUBLISH(EmptyDataInfo)
  RTL_PUBLISH(Flat, .Default(false))
  RTL_PUBLISH(HighlightRequired, .Default(false))
  RTL_PUBLISH(Images)
  RTL_PUBLISH(Items)
  RTL_PUBLISH(KeyItems)
  RTL_PUBLISH(LimitTextToListValues, .Stored(&TDBComboBoxEh::LimitTextToListValuesStored))
  RTL_PUBLISH(MRUList)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(Text, .Stored(&TDBComboBoxEh::IsTextStored))
  RTL_PUBLISH(ControlLabelLocation)

  bool IsAlignmentStored() const { return AssignedValues().Contains(evAlignmentEh); }
  bool IsTextStored() const { return DataIndepended() && !GetText().isEmpty(); }
};
