#include "dbcontrols/EditPlumbing.h"

#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "controls/FreeNotifier.h"
#include "dbcontrols/ControlLabel.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/EditButtonsBox.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"

#include <cstdlib>
#include <utility>

TEditPlumbingEh::TEditPlumbingEh(TWinControl* AControl, IEditPlumbingOwnerEh* AOwner)
    : FControl(AControl), FOwner(AOwner), FFormNotifier(std::make_unique<TFreeNotifierEh>([this](TComponent* C) {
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
  FControlLabelLocation = std::make_unique<TControlLabelLocationEh>(FControl);
  FControlLabel = new TControlLabelEh(FControl);
  FControlLabel->FreeNotification(FControl);
}

TEditPlumbingEh::~TEditPlumbingEh() {
  if (TCustomForm* form = std::exchange(FOpenForm, nullptr)) {
    // The form outlives its control (a shared form, or one of another
    // owner): its run ends here, cancelled, and nothing of its closing
    // reaches the control or takes its value.
    TDropDownFormCallParamsEh* params = std::exchange(FOpenParams, nullptr);
    FFormNotifier->SetWatched({});
    params->OnCloseDropDownFormProc = nullptr;
    params->OnSetVarValueProc = nullptr;
    params->OnGetVarValueProc = nullptr;
    params->OnOpenDropDownFormProc = nullptr;
    params->OnGetActualDropDownFormProc = nullptr;
    params->SetDataLink(nullptr);
    params->SetField(nullptr);
    if (form->Owner() != FControl && form->Showing()) {
      form->SetModalResult(mrCancel);
      form->Close();
    }
  }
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
  TDropDownFormCallParamsEh* params = EditButton->DropDownFormParams();
  params->SetEditControl(FControl);
  params->SetEditButton(EditButton);
  params->SetEditButtonControl(EditButtonControl);
  params->SetDataLink(DataLink);
  params->SetField(Field);
  // The read-only check is a grid column's; an edit's form follows its field.
  params->OnCheckDataIsReadOnly = nullptr;
  params->OnCloseDropDownFormProc = [this](TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                           TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
    FormClosed();
    FOwner->DropDownFormCloseProc(EditControl, Button, Accept, DropDownForm, DynParams);
  };
  return params;
}

void TEditPlumbingEh::ShowDropDownForm(TDropDownFormCallParamsEh* Params, bool& Handled) {
  // The opening step sees the form last: the one that shows is remembered.
  TCustomForm* opened = nullptr;
  TEditControlShowDropDownFormEventEh own = Params->OnOpenDropDownFormProc;
  Params->OnOpenDropDownFormProc = [&opened, own](TControl* EditControl, TEditButtonEh* Button, TCustomForm*& Form,
                                                  TDynVarsEh* DynParams) {
    if (own) own(EditControl, Button, Form, DynParams);
    opened = Form;
  };
  {
    auto restore = ScopeExit([&] { Params->OnOpenDropDownFormProc = own; });
    Params->CheckShowDropDownForm(Handled);
  }
  if (!Handled || !opened || !dynamic_cast<TCustomDropDownFormEh*>(opened)) return;
  FOpenForm = opened;
  FOpenParams = Params;
  FFormNotifier->SetWatched({FOpenForm});
}

void TEditPlumbingEh::FormClosed() {
  FOpenForm = nullptr;
  FOpenParams = nullptr;
  FFormNotifier->SetWatched({});
}

// ---- typing and stepping ------------------------------------------------------------

bool TEditPlumbingEh::TypeCharIntoText(TCustomEdit* Edit, QChar Key) {
  if (Key == QChar(8)) {
    if (Edit->SelLength() == 0) {
      if (Edit->SelStart() == 0) return false;
      const int s = Edit->SelStart();
      Edit->SetSelStart(s - 1);
      Edit->SetSelLength(1);
    }
    Edit->SetSelText(String());
    return true;
  }
  // A selection made leftwards has a negative length: it is replaced all the same.
  if (Edit->MaxLength() > 0 && Edit->GetText().size() - std::abs(Edit->SelLength()) + 1 > Edit->MaxLength()) {
    MessageBeep(0);
    return false;
  }
  Edit->SetSelText(String(Key));
  return true;
}

void TEditPlumbingEh::StepOrDropDown(TCustomDBEditEh* Edit, TEditButtonEh* EditButton,
                                     TEditButtonControlEh* EditButtonControl, bool TopButton, bool& Handled,
                                     const std::function<void(bool TopButton)>& Step, UINT ClosedMsg) {
  if (IsUpDownStyleEh(EditButton->Style())) {
    Step(TopButton);
    Handled = true;
    return;
  }
  // The press that just closed the popup (it closes on any press outside
  // itself) does not open it again.
  if (ClosedMsg && Edit->PopupClosedByPress(ClosedMsg, EditButtonControl)) {
    Handled = true;
    return;
  }
  if (!Edit->DroppedDown()) {
    Edit->DropDownAction(EditButton, EditButtonControl, Handled);
    Edit->SetNoClickCloseUp(true);
  }
}

bool TEditPlumbingEh::KeyClosesPopup(TCustomDBEditEh* Edit, QChar& Key, bool PopupShows, bool MoveOn) {
  if (!PopupShows || (Key != QChar(13) && Key != QChar(27))) return false;
  const bool enter = Key == QChar(13);
  Edit->CloseUp(enter);
  Key = QChar();
  if (enter && MoveOn) Edit->SelectNextByEnter();
  return true;
}

bool TEditPlumbingEh::PressDropsDown(TCustomDBEditEh* Edit, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft || Shift.Contains(ssDouble) || Edit->DroppedDown()) return false;
  if (PtInRect(Edit->ButtonRect(), TPoint(X, Y))) return false;
  if (Edit->DropDownFormClosedMarkerPending(Edit->GetFirstDefaultActionEditButton())) return false;
  if (!Edit->Focused() && Edit->CanFocus()) Edit->SetFocus();
  Edit->SetNoClickCloseUp(true);
  return true;
}

void TEditPlumbingEh::DropDownFromButton(TCustomDBEditEh* Edit, TEditButtonEh* EditButton,
                                         TEditButtonControlEh* EditButtonControl, bool& Handled,
                                         const std::function<bool()>& ShowPopup) {
  if (EditButtonControl) EditButtonControl->SetAlwaysDown(true);
  Edit->TCustomDBEditEh::DropDownAction(EditButton, EditButtonControl, Handled);
  if (ShowPopup())
    Edit->SetEditButtonDroppedDown(EditButton, EditButtonControl);
  else if (EditButtonControl)
    EditButtonControl->SetAlwaysDown(false);
  Handled = true;
}
