#pragma once
// TCustomDBCheckBoxEh: a check box bound to one field. The field's value
// gives one of three states through two lists of texts: ValueChecked
// ("True" by default) and ValueUnchecked ("False"), items separated by ";"
// and matched in any case; a text in neither list shows grayed. A Boolean
// field with the default lists is read and written as a Boolean (Null
// grayed).
//
//   auto* paid = new TDBCheckBoxEh(Form);
//   paid->SetCaption("Оплачен");
//   paid->SetDataSource(OrdersSource);
//   paid->SetDataField("paid");           // a string field holding "Y" or "N"
//   paid->SetValueChecked("Y;YES");
//   paid->SetValueUnchecked("N;NO;");      // the trailing ";": an empty text too
//
// A click, the space bar (the box shows pressed while it is held; the
// toggle comes on release) or the caption's accelerator toggles it:
// unchecked, (grayed when AllowGrayed,) checked. The state reaches the field
// when the link writes (leaving the control, posting): the first item of
// the list, a Boolean, or a cleared field for grayed. Esc after a toggle
// shows the field's state again and does not close the dialog. Setting
// State or Checked in code writes at once.
//
// Unbound (no data source, no field) it keeps True, False or Null itself.
// The box and caption are drawn by the control: flat or raised, themed,
// with a hot border while the mouse is over it.

#include "controls/DynVars.h"
#include "dbcontrols/FieldDataLink.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Controls.h"

#include <functional>
#include <memory>

using TUpdateDataEventEh = std::function<void(TObject* Sender, bool& Handled)>;

// True when Value is one of the ";"-separated items of ValueList (trimmed,
// any case); an empty Value also matches an empty list or one that ends
// with ";".
bool CheckBoxValueMatchEh(const String& ValueList, const String& Value);

class TCustomDBCheckBoxEh : public TCustomControl {
  RTL_CLASS(TCustomDBCheckBoxEh, TCustomControl)
 public:
  explicit TCustomDBCheckBoxEh(TComponent* AOwner);
  ~TCustomDBCheckBoxEh() override;

  // taRightJustify: the caption right of the box; taLeftJustify: left of it.
  RTL_PROPERTY(TLeftRight, Alignment, taRightJustify, Invalidate())
  RTL_PROPERTY(bool, AllowGrayed, false, )
  // The hot border also when the mouse is elsewhere (classic looks only).
  RTL_PROPERTY(bool, AlwaysShowBorder, false, Invalidate())
  RTL_PROPERTY(bool, Flat, false, Invalidate())
  TCheckBoxState State() const { return FState; }
  // Writes at once (a bound box first puts its dataset into edit state); a
  // write the field refuses shows the field's state again and raises.
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  const String& ValueChecked() const { return FValueCheck; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUncheck; }
  void SetValueUnchecked(const String& Value);

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }
  TDynVarsEh* DynProps() const { return FDynProps.get(); }
  void SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
  // The state changed since the data was last read.
  bool Modified() const { return FModified; }
  // Unbound: no data source and no field name.
  virtual bool DataIndepended() const { return FDataLink->DataIndepended(); }
  // Writes the state (OnUpdateData may do it instead).
  virtual void UpdateData();
  // The state the data gives.
  TCheckBoxState GetFieldState() const;

  RTL_EVENT(TUpdateDataEventEh, OnUpdateData)

  // The default texts of the lists ("True", "False").
  static String DefaultValueChecked();
  static String DefaultValueUnchecked();
  bool IsStateStored() const { return DataIndepended() && FState != cbUnchecked; }

 protected:
  void Paint() override;
  virtual void DrawState(TCheckBoxState AState, bool AFocused, bool AMouseAboveControl, bool ADown);
  virtual void DrawCaptionRect(const TRect& ARect, bool AFocused, bool AMouseAboveControl, bool ADown);
  virtual void DrawCheckBoxRect(const TRect& ARect, TCheckBoxState AState, bool AFocused, bool AMouseAboveControl,
                                bool ADown);
  // Shows a state: repaints, clicks (unless clicks are disabled), marks the
  // box modified.
  virtual void InternalSetState(TCheckBoxState Value);
  virtual void InternalUpdatePostData();
  // Unchecked, (grayed,) checked, unchecked ... when the link may edit.
  virtual void Toggle();
  // Toggles and reports the change (a click from code or an action).
  void Click() override;

  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void Resize() override;

 private:
  void DataChange();
  bool DownNow() const;

  TOwnedPtr<TFieldDataLinkEh> FDataLink;
  TOwnedPtr<TDynVarsEh> FDynProps;
  TCheckBoxState FState = cbUnchecked;
  String FValueCheck;
  String FValueUncheck;
  TDataSource* FInternalDataSourceRef = nullptr;
  bool FClicksDisabled = false;
  bool FModified = false;
  bool FMouseAboveControl = false;
  bool FDataPosting = false;
  bool FToggleKeyDown = false;
  bool FPressedOnControl = false;
};

class TDBCheckBoxEh : public TCustomDBCheckBoxEh {
  RTL_CLASS(TDBCheckBoxEh, TCustomDBCheckBoxEh)
 public:
  explicit TDBCheckBoxEh(TComponent* AOwner) : TCustomDBCheckBoxEh(AOwner) {}

  RTL_PUBLISH(Caption)
  RTL_PUBLISH(Checked, .Stored(false))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(State, .Stored(&TDBCheckBoxEh::IsStateStored))
};
