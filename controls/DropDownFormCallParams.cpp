/*
 * Opens a drop-down form for an edit control or its button and carries values there and back.
 * CheckShowDropDownForm picks the form, fills a set of variables from the dataset or the control
 * and starts a non-modal run. When the form closes, the callback writes accepted values back and
 * EndRun hides the form and posts a marker message to the control. The next CheckShowDropDownForm
 * looks for that marker, so the press that closed the form does not open it again.
 */
#include "controls/DropDownFormCallParams.h"

#include "controls/ControlsConsts.h"
#include "controls/DropDownForm.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "controls/FreeNotifier.h"
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"

#include <memory>
#include <vector>

// Forgets the assigned form when it is destroyed, so FDropDownForm does not dangle.
TDropDownFormCallParamsEh::TDropDownFormCallParamsEh()
    : FNotifier(std::make_unique<TFreeNotifierEh>([this](TComponent* C) {
        if (C == FDropDownForm) FDropDownForm = nullptr;
      })) {}

TDropDownFormCallParamsEh::~TDropDownFormCallParamsEh() = default;

void TDropDownFormCallParamsEh::Changed() {
  if (OnChanged) OnChanged(this);
}

// Has to run after each assignment of FDropDownForm, or the notifier goes on watching the old
// form.
void TDropDownFormCallParamsEh::DropDownFormChanged() {
  FNotifier->SetWatched({FDropDownForm});
  Changed();
}

// Without a getter the caller's variable is cleared, so no earlier value passes for the control's.
void TDropDownFormCallParamsEh::GetControlValue(Variant& Value) {
  if (OnGetVarValueProc)
    OnGetVarValueProc(Value);
  else
    Value = Variant();
}

void TDropDownFormCallParamsEh::SetControlValue(const Variant& Value) {
  if (OnSetVarValueProc) OnSetVarValueProc(Value);
}

// The hook starts from the field's own state and may change it either way; without a field it is
// not asked and the result is false.
bool TDropDownFormCallParamsEh::GetControlReadOnly() {
  bool readOnly = FField && FField->ReadOnly();
  if (FField && OnCheckDataIsReadOnly) OnCheckDataIsReadOnly(readOnly);
  return readOnly;
}

// The sources are tried in order: the hook, the assigned form, then the class name. Only the hook
// or a newly made form can ask to be freed on close; an empty class name gives nullptr, an
// unregistered one raises.
TCustomForm* TDropDownFormCallParamsEh::GetActualDropDownForm(bool& FreeFormOnClose) {
  if (OnGetActualDropDownFormProc) {
    TCustomForm* form = nullptr;
    OnGetActualDropDownFormProc(form, FreeFormOnClose);
    return form;
  }
  FreeFormOnClose = false;
  if (FDropDownForm) return FDropDownForm;
  if (FDropDownFormClassName.isEmpty()) return nullptr;
  TClass cls = GetClass(FDropDownFormClassName);
  if (!cls) RaiseMsg<Exception>(SClassNotRegistered, FDropDownFormClassName);
  if (TCustomDropDownFormEh* shared = TCustomDropDownFormEh::GlobalRefOf(cls)) return shared;
  auto* form = cls->CreateAs<TCustomForm>(dynamic_cast<TComponent*>(FEditControl));
  // A class that shares its instance has registered it during construction, and such a form must
  // outlive the run. Any other form was made for this run alone.
  if (!TCustomDropDownFormEh::GlobalRefOf(cls)) FreeFormOnClose = true;
  return form;
}

void TDropDownFormCallParamsEh::FillPassParams(TDynVarsEh* DynParams) {
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  // Named fields take precedence over FPassParams, but only with a dataset; without one the names
  // are ignored.
  if (!FPassFieldNames.isEmpty() && ds) {
    std::vector<TField*> fields;
    ds->GetFieldList(fields, FPassFieldNames);
    for (TField* f : fields) DynParams->CreateDynVar(f->FieldName(), f->Value());
    return;
  }
  switch (FPassParams) {
    case pspFieldValueEh: {
      Variant v;
      GetControlValue(v);
      // Without a field the single variable has an empty name.
      DynParams->CreateDynVar(FField ? FField->FieldName() : String(), v);
      break;
    }
    case pspRecordValuesEh:
      if (ds)
        for (int i = 0; i < ds->FieldCount(); ++i) {
          TField* f = ds->Fields()[i];
          DynParams->CreateDynVar(f->FieldName(), f->Value());
        }
      break;
    default: break;
  }
}

void TDropDownFormCallParamsEh::GetDataFromPassParams(TDynVarsEh* DynParams) {
  // These modes have no default target, so without names there is nothing to write. Leaving here
  // avoids putting the dataset into edit for nothing.
  if ((FPassParams == pspByFieldNamesEh || FPassParams == pspCustomValuesEh) && FAssignBackFieldNames.isEmpty()) return;
  TDataSet* ds = FDataLink ? FDataLink->DataSet() : nullptr;
  bool putInEdit = false;
  // Only an edit begun here is posted below; one the user already had open stays pending.
  if (ds && ds->State() != dsEdit && ds->State() != dsInsert) {
    ds->Edit();
    putInEdit = true;
  }
  if (!FAssignBackFieldNames.isEmpty()) {
    if (ds) {
      std::vector<TField*> fields;
      ds->GetFieldList(fields, FAssignBackFieldNames);
      // Only the values the form returned: a field without a variable keeps
      // its value.
      for (TField* f : fields)
        if (TCustomDynVarEh* v = DynParams->FindDynVar(f->FieldName())) f->SetValue(v->Value());
    }
  } else {
    // Without names to assign back, the first variable goes to the control. In field value mode
    // that is the one FillPassParams made from the control's value.
    SetControlValue(DynParams->Items(0)->Value());
  }
  if (putInEdit) ds->Post();
}

TWinControl* TDropDownFormCallParamsEh::MarkerWindow() const { return dynamic_cast<TWinControl*>(FEditControl); }

// Identifies the button, or the control if there is none, so one edit with two buttons can tell
// whose form has just closed. EndRun must post the same value.
LPARAM TDropDownFormCallParamsEh::MarkerParam() const {
  return FEditButton ? LPARAM(FEditButton) : LPARAM(FEditControl);
}

void TDropDownFormCallParamsEh::CheckShowDropDownForm(bool& Handled) {
  // A button held down stands for a form that is already open.
  if (FEditButtonControl && FEditButtonControl->AlwaysDown()) return;
  if (TWinControl* w = MarkerWindow(); w && w->HandleAllocated()) {
    TMsg msg;
    // A marker still in the queue means the form closed during the input now being handled. The
    // request counts as handled and nothing opens; the message is left in the queue.
    if (PeekMessage(msg, w->Handle(), WM_USER, WM_USER, PM_NOREMOVE) && msg.wParam == WPARAM(w->Handle()) &&
        msg.lParam == MarkerParam()) {
      Handled = true;
      return;
    }
  }
  bool freeOnClose = false;
  TCustomForm* form = GetActualDropDownForm(freeOnClose);
  auto vars = std::make_unique<TDynVarsEh>(dynamic_cast<TPersistent*>(FEditControl));
  std::unique_ptr<TEditControlDropDownFormSysParams> sys =
      OnCreateSysParamsProc ? OnCreateSysParamsProc() : std::make_unique<TEditControlDropDownFormSysParams>();
  sys->SetFreeFormOnClose(freeOnClose);
  sys->FEditControl = FEditControl;
  sys->FEditButton = FEditButton;
  FillPassParams(vars.get());
  // Set before the open hook runs, so the hook has the last word.
  if (auto* dd = dynamic_cast<IDropDownFormEh*>(form)) dd->SetReadOnly(GetControlReadOnly());
  if (OnOpenDropDownFormProc) OnOpenDropDownFormProc(FEditControl, FEditButton, form, vars.get());
  auto* dropDown = dynamic_cast<TCustomDropDownFormEh*>(form);
  // Other kinds of form are left to the hook. The variables and parameters are freed here and
  // Handled is unchanged.
  if (!dropDown) return;
  if (FSaveFormSize) {
    // The form's own size is kept so that EndRun can restore it; a stored size of 0 means none
    // yet.
    FOldFormWidth = form->Width();
    FOldFormHeight = form->Height();
    form->SetBounds(form->Left(), form->Top(), FFormWidth > 0 ? FFormWidth : form->Width(),
                    FFormHeight > 0 ? FFormHeight : form->Height());
  }
  if (FEditButtonControl) FEditButtonControl->SetAlwaysDown(true);
  // The callback owns both from now on.
  dropDown->ExecuteNomodal(ClientToScreenRect(FEditControl), nullptr, FAlign, vars.release(), sys.release(),
                           [this](TCustomDropDownFormEh* F, bool Accept, TDynVarsEh* V, TDropDownFormSysParams* S) {
                             DropDownFormCallbackProc(F, Accept, V, S);
                           });
  Handled = true;
}

void TDropDownFormCallParamsEh::DropDownFormCallbackProc(TCustomDropDownFormEh* DropDownForm, bool Accept,
                                                         TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams) {
  // The run's variables and system parameters end with the run: here, unless
  // the form stays open because its values could not be written back.
  std::unique_ptr<TDynVarsEh> vars(DynParams);
  std::unique_ptr<TDropDownFormSysParams> sys(SysParams);
  auto* editSys = dynamic_cast<TEditControlDropDownFormSysParams*>(SysParams);
  try {
    // Writing comes before EndRun, so a failed write finds the form still showing.
    if (Accept) GetDataFromPassParams(DynParams);
    EndRun(DropDownForm, Accept, DynParams, editSys);
  } catch (...) {
    // The message shows while the form stays.
    {
      const bool kept = DropDownForm->KeepFormVisible();
      // Otherwise a press on the message would count as one outside the form and close it.
      DropDownForm->SetKeepFormVisible(true);
      auto restore = ScopeExit([&] { DropDownForm->SetKeepFormVisible(kept); });
      if (Application) Application->HandleException(DropDownForm);
    }
    // A form still open goes on with its run (the user may correct the
    // values and accept again): the variables stay its own until it closes.
    if (DropDownForm->Showing() && FKeepFormOnFailedWrite) {
      // Ownership goes back to the form: KeepRunOpen makes DoClose restore both pointers and the
      // callback once this returns, so they must not be deleted here.
      vars.release();
      sys.release();
      DropDownForm->KeepRunOpen();
    } else if (DropDownForm->Showing()) {
      // The failed run ends as not accepted. An error raised in EndRun after its Hide reaches
      // neither branch, so the run is not ended twice.
      EndRun(DropDownForm, false, DynParams, editSys);
    }
  }
}

void TDropDownFormCallParamsEh::EndRun(TCustomDropDownFormEh* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                                       TEditControlDropDownFormSysParams* EditSys) {
  DropDownForm->Hide();
  if (FSaveFormSize) {
    // The user's size is stored here and the form gets its own back, as it may serve other
    // controls. A form of 200 dragged to 260 stores 260, returns to 200, and opens at 260 next
    // time for this control.
    FFormWidth = DropDownForm->Width();
    FFormHeight = DropDownForm->Height();
    DropDownForm->SetBounds(DropDownForm->Left(), DropDownForm->Top(),
                            FOldFormWidth > 0 ? FOldFormWidth : DropDownForm->Width(),
                            FOldFormHeight > 0 ? FOldFormHeight : DropDownForm->Height());
  }
  if (OnCloseDropDownFormProc) OnCloseDropDownFormProc(FEditControl, nullptr, Accept, DropDownForm, DynParams);
  // The control recorded when the run began comes first, as FEditControl may have changed since.
  TControl* edit = EditSys && EditSys->FEditControl ? EditSys->FEditControl : FEditControl;
  if (auto* w = dynamic_cast<TWinControl*>(edit); w && w->HandleAllocated()) {
    const LPARAM marker = EditSys && EditSys->FEditButton ? LPARAM(EditSys->FEditButton) : LPARAM(edit);
    // Posted, not sent, so that it waits in the queue for CheckShowDropDownForm to find; once
    // dispatched, a later press opens the form normally.
    PostMessage(w->Handle(), WM_USER, WPARAM(w->Handle()), marker);
  }
}

RTL_CLASS_IMPL(TEditControlDropDownFormSysParams)
RTL_CLASS_IMPL(TDropDownFormCallParamsEh)
