#pragma once
// TEditPlumbingEh: what every data-aware edit control (the edit box and its
// descendants, the image, the rich edit) keeps around its text in the same
// way, owned by the control:
//
//   - the attached label and its location: the label follows the control's
//     bounds, parent, name, font, visibility and data (a control made
//     without a label, the grid's cell editor, has neither);
//   - the edit-button box at the control's edge, whose presses, clicks and
//     mouse moves go to the control (IEditPlumbingOwnerEh);
//   - the call parameters of a button's drop-down form, pointed at the
//     control, its data and the button; a form still open from the control
//     when the control goes is closed without its value being taken, so that
//     its closing never reaches the freed control; a control that hides
//     closes its form the same way (CancelDropDownForm).
//
// And two steps every editor of text shares (the combo box, the date-time
// and number edits, the lookup combo box, the grid's cell editor and the
// grid's default button action): a typed character put into the text as the
// edit window types it, and what the press of a button with the default
// action does (DefaultPressAction). The steps of the edit box's descendants
// with a popup of their own (stepping or dropping down on a press, Enter
// and Esc closing the popup) are the edit box's (TCustomDBEditEh).
//
//   FPlumbing = std::make_unique<TEditPlumbingEh>(this, this);
//   void TMyEdit::SetBounds(...) { ...; FPlumbing->AdjustLabelBounds(); }
//   FPlumbing->BindDropDownFormParams(button, control, DataLink(), Field())->...;

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Controls.h"

class TControlLabelEh;
class TControlLabelLocationEh;
class TCustomEdit;
class TCustomForm;
class TDataLink;
class TDropDownFormCallParamsEh;
class TDynVarsEh;
class TEditButtonControlEh;
class TEditButtonEh;
class TEditButtonsBoxEh;
class TField;
class TFreeNotifierEh;

// What the part needs of its control: the events of the button box and the
// end of a drop-down form. The control implements it (and
// IControlLabelOwnerEh for its label).
class IEditPlumbingOwnerEh {
 public:
  virtual ~IEditPlumbingOwnerEh() = default;
  virtual void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) = 0;
  virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) = 0;
  virtual void EditButtonClick(TObject* Sender) = 0;
  virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) = 0;
  virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  // A drop-down form opened from a button of the control has closed.
  virtual void DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                     TCustomForm* DropDownForm, TDynVarsEh* DynParams) = 0;
};

class TEditPlumbingEh {
 public:
  // AControl: the control, its label's owner and its button box's parent.
  TEditPlumbingEh(TWinControl* AControl, IEditPlumbingOwnerEh* AOwner);
  // WithLabel false: the control has no label (nor its location); the label
  // steps below then do nothing.
  TEditPlumbingEh(TWinControl* AControl, IEditPlumbingOwnerEh* AOwner, bool WithLabel);
  // Closes a drop-down form still open from the control, then frees the
  // label and the button box.
  ~TEditPlumbingEh();
  TEditPlumbingEh(const TEditPlumbingEh&) = delete;
  TEditPlumbingEh& operator=(const TEditPlumbingEh&) = delete;

  // nullptr once the label was freed (or when the control has none).
  TControlLabelEh* ControlLabel() const { return FControlLabel; }
  TControlLabelLocationEh* ControlLabelLocation() const { return FControlLabelLocation.get(); }
  TEditButtonsBoxEh* ButtonsBox() const { return FButtonsBox; }
  // Every button control of the box stops being held down (a drop-down
  // form closed).
  void ReleaseButtons();

  // The control's Notification: a freed label is forgotten.
  void Notification(TComponent* AComponent, TOperation Operation);

  // ---- the label follows the control ----
  // Places the label beside the control (IControlLabelOwnerEh::AdjustLabelBounds).
  void AdjustLabelBounds();
  // The location changed: the label moves unless the control is loading.
  void LabelSpacingChanged();
  // After the control's SetBounds and font changes.
  void BoundsChanged() { AdjustLabelBounds(); }
  void FontChanged() { AdjustLabelBounds(); }
  // The label goes to the control's new parent and takes its visibility and
  // caption again.
  void ParentChanged();
  void NameChanged();
  void VisibleChanged();
  // The control's data was loaded: the label shows the field's name.
  void DataChanged();

  // ---- drop-down forms ----
  // The call parameters of a button's drop-down form, pointed at the
  // control, its data and the button, with the closing step that goes to the
  // control's DropDownFormCloseProc. The caller sets the value and opening
  // steps of its own, then opens the form with ShowDropDownForm.
  TDropDownFormCallParamsEh* BindDropDownFormParams(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                    TDataLink* DataLink, TField* Field);
  // The same for call parameters of the control's own rather than the
  // button's (a grid column's, for its main button: EditButton nullptr, the
  // closing marker then names the control); they keep their read-only check.
  TDropDownFormCallParamsEh* BindDropDownFormParams(TDropDownFormCallParamsEh* Params, TEditButtonEh* EditButton,
                                                    TEditButtonControlEh* EditButtonControl, TDataLink* DataLink,
                                                    TField* Field);
  // Opens the form configured on the parameters (CheckShowDropDownForm),
  // remembering it while it shows.
  void ShowDropDownForm(TDropDownFormCallParamsEh* Params, bool& Handled);
  // The drop-down form open from the control (nullptr: none).
  TCustomForm* OpenDropDownForm() const { return FOpenForm; }
  // Closes the form open from the control as cancelled: nothing of it is
  // taken, and its closing reaches the control as a cancel. A form whose
  // run is already ending (closed with a result being written back) is
  // left to end it.
  void CancelDropDownForm();

  // ---- typing and pressing in an editor of text ----
  // Puts Key into Edit's text as the edit window types it: over the
  // selection (whichever way it was made), Backspace taking the selection
  // or the character before the caret. False when nothing changed: a
  // Backspace at the start, or a character past MaxLength (with a beep).
  static bool TypeCharIntoText(TCustomEdit* Edit, QChar Key);
  // The same on a text and its selection (SelStart, SelLength; a leftward
  // selection has a negative length) without an edit: Text becomes what the
  // edit would show and Caret where its caret would stand. False when
  // nothing changes (Beep: with the beep of a character past MaxLength).
  static bool TypeCharIntoText(String& Text, int SelStart, int SelLength, int MaxLength, QChar Key, int& Caret,
                               bool Beep = true);
  // A character typed into an editor's text (DEL, the Delete key's character
  // on X11, is none).
  static bool IsTextChar(QChar Key) { return Key.unicode() >= 32 && Key.unicode() != 127; }
  // What the press of a button with the default action does in an editor
  // of text: an up-down button steps the value, a drop-down button drops
  // the editor's list or form down; another acts on its click, if at all.
  enum TPressActionEh { paNoneEh, paStepEh, paDropDownEh };
  static TPressActionEh DefaultPressAction(const TEditButtonEh* EditButton);

 private:
  void FormClosed();

  TWinControl* FControl;
  IEditPlumbingOwnerEh* FOwner;
  TOwnedPtr<TControlLabelLocationEh> FControlLabelLocation;
  TControlLabelEh* FControlLabel = nullptr;
  TEditButtonsBoxEh* FButtonsBox = nullptr;
  // The form open from the control and the parameters that opened it.
  TCustomForm* FOpenForm = nullptr;
  TDropDownFormCallParamsEh* FOpenParams = nullptr;
  TOwnedPtr<TFreeNotifierEh> FFormNotifier;
};
