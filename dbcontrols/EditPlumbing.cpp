/*
 * Connects an edit control with its buttons box, its label and the drop-down form it has open.
 * Button events go from the box to FOwner. For a form, BindDropDownFormParams fills the
 * parameters, ShowDropDownForm opens it and remembers it in FOpenForm and FOpenParams, and both
 * are cleared together when it closes or is freed. The control has to pass on its component
 * notifications and its changes of parent, name, visibility and data. The typing helpers and
 * DefaultPressAction use none of this state.
 */
#include "dbcontrols/EditPlumbing.h"

#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "controls/FreeNotifier.h"
#include "dbcontrols/ControlLabel.h"
#include "dbcontrols/EditButtonsBox.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"

#include <algorithm>
#include <utility>

TEditPlumbingEh::TEditPlumbingEh(TWinControl* AControl, IEditPlumbingOwnerEh* AOwner)
    : TEditPlumbingEh(AControl, AOwner, true) {}

TEditPlumbingEh::TEditPlumbingEh(TWinControl* AControl, IEditPlumbingOwnerEh* AOwner, bool WithLabel)
    : FControl(AControl), FOwner(AOwner), FFormNotifier(std::make_unique<TFreeNotifierEh>([this](TComponent* C) {
        // Covers a form freed without its close handler having run. Both pointers go together,
        // since the destructor uses FOpenParams whenever FOpenForm is set.
        if (C != FOpenForm) return;
        FOpenForm = nullptr;
        FOpenParams = nullptr;
      })) {
  FButtonsBox = new TEditButtonsBoxEh(FControl);
  FButtonsBox->SetBounds(0, 0, 0, 0);
  FButtonsBox->SetVisible(false);
  FButtonsBox->SetParent(FControl);
  FButtonsBox->OnDown = [this](TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
    FOwner->EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
  };
  FButtonsBox->OnClick = [this](TObject* Sender) { FOwner->EditButtonClick(Sender); };
  FButtonsBox->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    FOwner->EditButtonMouseMove(Sender, Shift, X, Y);
  };
  FButtonsBox->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    FOwner->EditButtonMouseUp(Sender, Button, Shift, X, Y);
  };
  FButtonsBox->OnCreateEditButtonControl = [this](TEditButtonControlEh*& C) { FOwner->CreateEditButtonControl(C); };
  if (!WithLabel) return;
  FControlLabelLocation = std::make_unique<TControlLabelLocationEh>(FControl);
  FControlLabel = new TControlLabelEh(FControl);
  // The label may be freed before this object. The control is told of it and must hand that on to
  // Notification, or the destructor would delete the label a second time.
  FControlLabel->FreeNotification(FControl);
}

TEditPlumbingEh::~TEditPlumbingEh() {
  if (TCustomForm* form = std::exchange(FOpenForm, nullptr)) {
    // The form outlives its control (a shared form, or one of another
    // owner): its run ends here, cancelled, and nothing of its closing
    // reaches the control or takes its value.
    TDropDownFormCallParamsEh* params = std::exchange(FOpenParams, nullptr);
    FFormNotifier->SetWatched({});
    // The close handler captures this object, so it has to be gone before Close below could run
    // it.
    params->OnCloseDropDownFormProc = nullptr;
    params->OnSetVarValueProc = nullptr;
    params->OnGetVarValueProc = nullptr;
    params->OnOpenDropDownFormProc = nullptr;
    params->OnGetActualDropDownFormProc = nullptr;
    params->SetDataLink(nullptr);
    params->SetField(nullptr);
    // A form owned by the control is left alone here, as it is freed along with its owner.
    if (form->Owner() != FControl && form->Showing()) {
      form->SetModalResult(mrCancel);
      form->Close();
    }
  }
  // The pointer is cleared before the delete runs, so a Notification arriving meanwhile no longer
  // finds the label in it.
  delete std::exchange(FControlLabel, nullptr);
  delete std::exchange(FButtonsBox, nullptr);
}

void TEditPlumbingEh::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FControlLabel) FControlLabel = nullptr;
}

void TEditPlumbingEh::ReleaseButtons() {
  if (!FButtonsBox) return;
  for (int i = 0; i < FButtonsBox->ButtonsCount(); ++i)
    if (TEditButtonControlEh* c = FButtonsBox->Entry(i).EditButtonControl) c->SetAlwaysDown(false);
}

// ---- the label ------------------------------------------------------------------

void TEditPlumbingEh::AdjustLabelBounds() {
  AdjustControlLabelBoundsEh(FControl, FControlLabel, FControlLabelLocation.get());
}

void TEditPlumbingEh::LabelSpacingChanged() {
  // While the control is being loaded its bounds and settings are still arriving, so nothing is
  // placed yet.
  if (!FControl->ComponentState().Contains(csLoading)) AdjustLabelBounds();
}

void TEditPlumbingEh::ParentChanged() {
  ControlLabelParentChangedEh(FControlLabel);
  AdjustLabelBounds();
}

void TEditPlumbingEh::NameChanged() {
  if (FControlLabel) FControlLabel->UpdateCaption();
  AdjustLabelBounds();
}

void TEditPlumbingEh::VisibleChanged() {
  if (FControlLabel) FControlLabel->UpdateVisibility();
}

void TEditPlumbingEh::DataChanged() {
  if (FControlLabel) FControlLabel->UpdateCaption();
}

// ---- drop-down forms ----------------------------------------------------------------

TDropDownFormCallParamsEh* TEditPlumbingEh::BindDropDownFormParams(TEditButtonEh* EditButton,
                                                                   TEditButtonControlEh* EditButtonControl,
                                                                   TDataLink* DataLink, TField* Field) {
  TDropDownFormCallParamsEh* params =
      BindDropDownFormParams(EditButton->DropDownFormParams(), EditButton, EditButtonControl, DataLink, Field);
  // The read-only check is a grid column's; an edit's form follows its field.
  params->OnCheckDataIsReadOnly = nullptr;
  return params;
}

TDropDownFormCallParamsEh* TEditPlumbingEh::BindDropDownFormParams(TDropDownFormCallParamsEh* Params,
                                                                   TEditButtonEh* EditButton,
                                                                   TEditButtonControlEh* EditButtonControl,
                                                                   TDataLink* DataLink, TField* Field) {
  TDropDownFormCallParamsEh* params = Params;
  params->SetEditControl(FControl);
  params->SetEditButton(EditButton);
  params->SetEditButtonControl(EditButtonControl);
  params->SetDataLink(DataLink);
  params->SetField(Field);
  // Cleared on each binding, so a caller that wants its own handler has to set it after this call.
  params->OnCreateSysParamsProc = nullptr;
  params->OnCloseDropDownFormProc = [this](TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                           TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
    // Comes first so that the owner's handler already finds no open form; a CancelDropDownForm
    // from inside it returns at once.
    FormClosed();
    FOwner->DropDownFormCloseProc(EditControl, Button, Accept, DropDownForm, DynParams);
  };
  return params;
}

void TEditPlumbingEh::ShowDropDownForm(TDropDownFormCallParamsEh* Params, bool& Handled) {
  // The opening step sees the form last: the one that shows is remembered.
  TCustomForm* opened = nullptr;
  TEditControlShowDropDownFormEventEh own = Params->OnOpenDropDownFormProc;
  // The wrapper refers to the local opened, so it must not stay in Params after this method; the
  // scope below puts the previous handler back even when showing raises. That handler runs before
  // opened is set because it may replace Form.
  Params->OnOpenDropDownFormProc = [&opened, own](TControl* EditControl, TEditButtonEh* Button, TCustomForm*& Form,
                                                  TDynVarsEh* DynParams) {
    if (own) own(EditControl, Button, Form, DynParams);
    opened = Form;
  };
  {
    auto restore = ScopeExit([&] { Params->OnOpenDropDownFormProc = own; });
    Params->CheckShowDropDownForm(Handled);
  }
  // A call that was not handled, or a form of another class, is not remembered, so
  // CancelDropDownForm does not act on it.
  if (!Handled || !opened || !dynamic_cast<TCustomDropDownFormEh*>(opened)) return;
  FOpenForm = opened;
  FOpenParams = Params;
  FFormNotifier->SetWatched({FOpenForm});
}

void TEditPlumbingEh::CancelDropDownForm() {
  TCustomForm* form = FOpenForm;
  // A form closed with a result is writing it back (which may hide the
  // control): its run ends by itself.
  if (!form || !form->Showing() || form->ModalResult() != mrNone) return;
  form->SetModalResult(mrCancel);
  form->Close();
}

void TEditPlumbingEh::FormClosed() {
  FOpenForm = nullptr;
  FOpenParams = nullptr;
  FFormNotifier->SetWatched({});
}

// ---- typing and stepping ------------------------------------------------------------

bool TEditPlumbingEh::TypeCharIntoText(String& Text, int SelStart, int SelLength, int MaxLength, QChar Key, int& Caret,
                                       bool Beep) {
  // A selection made leftwards ends at SelStart.
  if (SelLength < 0) {
    // In "abcdef", SelStart 4 with SelLength -2 becomes 2 with 2, the selection "cd"; typing x
    // then gives "abxef" and caret 3.
    SelStart += SelLength;
    SelLength = -SelLength;
  }
  SelStart = std::clamp(SelStart, 0, int(Text.size()));
  SelLength = std::min(SelLength, int(Text.size()) - SelStart);
  // Backspace is handled before the length check, so a full text can still be shortened. Any other
  // key is inserted as it is, so control characters have to be filtered by the caller.
  if (Key == QChar(8)) {
    if (SelLength == 0) {
      if (SelStart == 0) return false;
      --SelStart;
      SelLength = 1;
    }
    Text.remove(SelStart, SelLength);
    Caret = SelStart;
    return true;
  }
  // Counts the text as it will be after the replacement: with MaxLength 5 and 5 characters, one
  // selected character gives 5 and passes, none gives 6 and is refused. A MaxLength of 0 sets no
  // limit.
  if (MaxLength > 0 && Text.size() - SelLength + 1 > MaxLength) {
    if (Beep) MessageBeep(0);
    return false;
  }
  Text.replace(SelStart, SelLength, String(Key));
  Caret = SelStart + 1;
  return true;
}

bool TEditPlumbingEh::TypeCharIntoText(TCustomEdit* Edit, QChar Key) {
  // What changes is decided on the text; the edit replaces its selection
  // itself.
  String text = Edit->GetText();
  int caret = 0;
  if (!TypeCharIntoText(text, Edit->SelStart(), Edit->SelLength(), Edit->MaxLength(), Key, caret)) return false;
  // With nothing selected, the character before the caret is selected first, so that the empty
  // text set below removes it. s is at least 1 here, as a backspace at position 0 has already
  // returned false. SelStart is set before SelLength because setting it collapses the selection.
  if (Key == QChar(8) && Edit->SelLength() == 0) {
    const int s = Edit->SelStart();
    Edit->SetSelStart(s - 1);
    Edit->SetSelLength(1);
  }
  Edit->SetSelText(Key == QChar(8) ? String() : String(Key));
  return true;
}

// Decides by the style alone, not by whether the button is enabled or visible; no button and the
// remaining styles give paNoneEh.
TEditPlumbingEh::TPressActionEh TEditPlumbingEh::DefaultPressAction(const TEditButtonEh* EditButton) {
  if (!EditButton) return paNoneEh;
  switch (EditButton->Style()) {
    case ebsUpDownEh:
    case ebsAltUpDownEh: return paStepEh;
    case ebsDropDownEh:
    case ebsAltDropDownEh: return paDropDownEh;
    default: return paNoneEh;
  }
}
