#pragma once
// TCustomDBRichEditEh: a rich-text edit bound to one field. A blob field
// whose text starts with "{\rtf" shows formatted; any other blob text shows
// plain, and a blob is always written back as rich text (RTF). A field that
// is not a blob shows and takes plain text (its display text while the
// control is unfocused, its edit text while focused).
//
//   auto* notes = new TDBRichEditEh(Form);
//   notes->SetDataSource(PartsSource);
//   notes->SetDataField("notes");             // a blob of RTF
//   notes->EditButtons()->Add()->SetStyle(ebsDropDownEh);  // the rich-text window below
//   notes->EditButtons()->Add()->SetStyle(ebsEllipsisEh);  // the same window, modal
//
// Without AutoDisplay a blob is loaded on Enter or a double click; until
// then the window shows "(" + the field's label + ")" and takes no keys.
// The first key, paste, cut or format change puts the dataset into edit
// state; one it cannot enter is refused without a message. Esc shows the
// field's contents again. The contents reach the field when the dataset
// asks (leaving the control, posting) or at once through SetRtfText.
//
// Edit buttons stand in a strip at the right edge (left when right to
// left); without visible buttons the text has the whole width.

#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "controls/EditButtons.h"
#include "dbcontrols/ControlLabel.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/FieldDataLink.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/RichEdit.h"

#include <memory>

class TEditButtonsBoxEh;
class TEditButtonControlEh;

class TCustomDBRichEditEh : public TCustomRichEdit, public IControlLabelOwnerEh, public IEditPlumbingOwnerEh {
  RTL_CLASS(TCustomDBRichEditEh, TCustomRichEdit)
 public:
  explicit TCustomDBRichEditEh(TComponent* AOwner);
  ~TCustomDBRichEditEh() override;

  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }
  // The link's read-only setting (the window's own follows the data).
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  TDynVarsEh* DynProps() const { return FDynProps.get(); }
  void SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
  TEditButtonsEh* EditButtons() const { return FEditButtons.get(); }
  void SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }
  TEditButtonsBoxEh* ButtonsBox() const { return FPlumbing ? FPlumbing->ButtonsBox() : nullptr; }
  TControlLabelEh* ControlLabel() const { return FPlumbing ? FPlumbing->ControlLabel() : nullptr; }
  TControlLabelLocationEh* ControlLabelLocation() const { return FPlumbing->ControlLabelLocation(); }

  // The contents as rich text.
  String RtfText() const;
  // Loads rich or plain text; a bound control puts its dataset into edit
  // state first and writes at once (the field's contents come back and the
  // error passes on when the field refuses).
  void SetRtfText(const String& Value);
  // The window shows the field's contents (not the placeholder).
  bool MemoLoaded() const { return FMemoLoaded; }
  // Loads a blob that is not loaded yet.
  virtual void LoadMemo();
  virtual bool DataIndepended() const { return FDataLink->DataIndepended(); }
  // Puts the link into edit state for a change (true at once when editing).
  bool BeginEditing();

  TEditControlShowDropDownFormEventEh OnOpenDropDownForm;
  TEditControlCloseDropDownFormEventEh OnCloseDropDownForm;

  // IControlLabelOwnerEh
  String GetControlLabelCaption() override;
  int GetControlTextBaseLine() override;
  void AdjustLabelBounds() override;
  void LabelSpacingChanged() override;

  void FormatChanging(bool Paragraph) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const String& NewName) override;

  // Button strip and drop-downs (public for the default action).
  virtual TRect ButtonRect() const;
  virtual TRect CalcEditRect() const;
  virtual void GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose);
  void ShowDropDownEditor(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled);
  void ShowModalEditor(bool& Handled);
  virtual void CloseUp(bool Accept);

 protected:
  virtual TEditButtonsEh* CreateEditButtons();
  void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) override;
  void EditButtonClick(TObject* Sender) override;
  void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
  void EditButtonMouseMove(TObject*, TShiftState, int, int) override {}
  void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                             TDynVarsEh* DynParams) override;
  virtual void CheckShowDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled);
  virtual void SetEnableChangeNotification(bool Value) { FChangeNotification = Value; }

  QWidget* CreateEditor(QWidget* Parent) override;
  void NativeCreated() override;
  void Change() override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void Resize() override;

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void SetFocusedState(bool Value);
  void LoadMemoFromString(const String& Text);
  void EditButtonChanged();
  void UpdateEditButtonControlList();
  void UpdateEditButtonControlsState();
  void SetEditRect();
  TDropDownFormCallParamsEh* BindDropDownFormParams(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl);
  TEditButtonEh* ButtonOfControl(TObject* Sender) const;

  TOwnedPtr<TFieldDataLinkEh> FDataLink;
  TOwnedPtr<TDynVarsEh> FDynProps;
  TOwnedPtr<TEditButtonsEh> FEditButtons;
  // The label, the button box and the drop-down forms' parameters.
  TOwnedPtr<TEditPlumbingEh> FPlumbing;
  TDataSource* FInternalDataSourceRef = nullptr;
  String FDataSave;
  bool FAutoDisplay = true;
  bool FFocused = false;
  bool FMemoLoaded = false;
  bool FDroppedDown = false;
  bool FNoClickCloseUp = false;
  bool FDataPosting = false;
  bool FChangeNotification = true;
};

class TDBRichEditEh : public TCustomDBRichEditEh {
  RTL_CLASS(TDBRichEditEh, TCustomDBRichEditEh)
 public:
  explicit TDBRichEditEh(TComponent* AOwner) : TCustomDBRichEditEh(AOwner) {}
};

// The default action of the rich edit's buttons (set when the program
// starts): a drop-down button pressed opens the rich-text window below the
// control; an ellipsis button clicked opens the same window modally.
extern TEditButtonDefaultActionProcEh DBRichEditEhEditButtonDefaultActionProc;
extern TClass DefaultDBRichEditEhDropDownFormClass;
void DefaultDBRichEditEhEditButtonDefaultAction(TControl* EditControl, TEditButtonEh* EditButton,
                                                TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                                bool& Handled);
