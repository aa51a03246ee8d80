#pragma once
// TDropDownFormCallParamsEh: which drop-down form an edit button opens (a
// form, or a form class registered by name), which values travel to it (the
// control's value, the record, named fields, or the opener's own) and which
// come back, and whether the form's size is remembered between openings.
//
// The owner of the button fills in the run-time links before each press and
// asks CheckShowDropDownForm; the form opens under the edit control without
// taking the focus, and when it closes DropDownFormCallbackProc writes the
// results back (only on OK, and only the values the form returned), gives the
// form its own size back and tells the edit that the drop-down ended by
// posting WM_USER to it (wParam: its window, lParam: the edit button or, with
// no button, the edit control). A press that arrives while that marker waits
// is the one that closed the form: it opens nothing.
//
//   params->SetEditControl(edit); params->SetEditButton(button);
//   params->SetEditButtonControl(buttonControl);
//   params->OnGetVarValueProc = [&](Variant& v) { v = edit->Text(); };
//   params->OnSetVarValueProc = [&](const Variant& v) { edit->SetText(VarToStr(v)); };
//   bool handled = false;
//   params->CheckShowDropDownForm(handled);

#include "controls/DropDownFormSysParams.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Controls.h"

#include <memory>

class TDataLink;
class TField;
class TEditButtonEh;
class TEditButtonControlEh;
class TFreeNotifierEh;

enum TDropDownPassParamsEh { pspByFieldNamesEh, pspFieldValueEh, pspRecordValuesEh, pspCustomValuesEh };
RTL_ENUM_INFO(TDropDownPassParamsEh, "pspByFieldNamesEh", "pspFieldValueEh", "pspRecordValuesEh", "pspCustomValuesEh")
// How an editor window was passed its values, by their number: none (by
// field names), one (a field's value) or more (a record's values).
inline TDropDownPassParamsEh PassParamsForCountEh(int Count) {
  return Count == 0 ? pspByFieldNamesEh : Count == 1 ? pspFieldValueEh : pspRecordValuesEh;
}

using TEditControlShowDropDownFormEventEh = std::function<void(TControl* EditControl, TEditButtonEh* Button,
                                                               TCustomForm*& DropDownForm, TDynVarsEh* DynParams)>;
using TEditControlCloseDropDownFormEventEh = std::function<void(
    TControl* EditControl, TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm, TDynVarsEh* DynParams)>;
using TSetVarValueProcEh = std::function<void(const Variant& VarValue)>;
using TGetVarValueProcEh = std::function<void(Variant& VarValue)>;
using TCheckDataIsReadOnlyEventEh = std::function<void(bool& ReadOnly)>;
using TGetDropDownFormEventEh = std::function<void(TCustomForm*& DropDownForm, bool& FreeFormOnClose)>;
class TEditControlDropDownFormSysParams;
// Makes the system parameters of a run (an owner's own kind of them).
using TCreateDropDownFormSysParamsProcEh = std::function<std::unique_ptr<TEditControlDropDownFormSysParams>()>;

// The system parameters of an edit control's run.
class TEditControlDropDownFormSysParams : public TDropDownFormSysParams {
  RTL_CLASS(TEditControlDropDownFormSysParams, TDropDownFormSysParams)
 public:
  TEditControlDropDownFormSysParams() = default;
  TControl* FEditControl = nullptr;
  TEditButtonEh* FEditButton = nullptr;
  TObject* FEditButtonObj = nullptr;
};

class TDropDownFormCallParamsEh : public TPersistent {
  RTL_CLASS(TDropDownFormCallParamsEh, TPersistent)
 public:
  TDropDownFormCallParamsEh();
  ~TDropDownFormCallParamsEh() override;

  // Forgotten when the form is destroyed.
  RTL_PROPERTY(TCustomForm*, DropDownForm, nullptr, DropDownFormChanged())
  RTL_PROPERTY(String, DropDownFormClassName, String(), Changed())
  RTL_PROPERTY(TAlignment, Align, taCenter, )
  RTL_PROPERTY(TDropDownPassParamsEh, PassParams, pspFieldValueEh, )
  RTL_PROPERTY(String, PassFieldNames, String(), )
  RTL_PROPERTY(String, AssignBackFieldNames, String(), )
  RTL_PROPERTY(int, FormWidth, -1, )
  RTL_PROPERTY(int, FormHeight, -1, )
  RTL_PROPERTY(bool, SaveFormSize, true, )

  // Run-time links, set by the owner before each press.
  RTL_PUBLIC_PROPERTY(TControl*, EditControl, nullptr, )
  RTL_PUBLIC_PROPERTY(TEditButtonEh*, EditButton, nullptr, )
  RTL_PUBLIC_PROPERTY(TEditButtonControlEh*, EditButtonControl, nullptr, )
  RTL_PUBLIC_PROPERTY(TDataLink*, DataLink, nullptr, )
  RTL_PUBLIC_PROPERTY(TField*, Field, nullptr, )
  // A result the form returned that cannot be written back: the form stays
  // open with its run (true), or its run ends as a cancelled one.
  RTL_PUBLIC_PROPERTY(bool, KeepFormOnFailedWrite, true, )
  TNotifyEvent OnChanged;
  TCheckDataIsReadOnlyEventEh OnCheckDataIsReadOnly;
  TEditControlShowDropDownFormEventEh OnOpenDropDownFormProc;
  TEditControlCloseDropDownFormEventEh OnCloseDropDownFormProc;
  TSetVarValueProcEh OnSetVarValueProc;
  TGetVarValueProcEh OnGetVarValueProc;
  TGetDropDownFormEventEh OnGetActualDropDownFormProc;
  // The run's system parameters (none: a TEditControlDropDownFormSysParams).
  TCreateDropDownFormSysParamsProcEh OnCreateSysParamsProc;

  virtual void GetControlValue(Variant& Value);
  virtual void SetControlValue(const Variant& Value);
  virtual bool GetControlReadOnly();
  // The form to open; FreeFormOnClose tells whether it is freed when it
  // closes. An unknown class name raises "Class '<name>' is not registered".
  virtual TCustomForm* GetActualDropDownForm(bool& FreeFormOnClose);
  virtual void FillPassParams(TDynVarsEh* DynParams);
  // Writes the values the form returned: to the fields named for it (a
  // field without a returned variable keeps its value), else the first
  // variable to the control.
  virtual void GetDataFromPassParams(TDynVarsEh* DynParams);
  // Opens the form unless this press just closed it; Handled when the press
  // was taken.
  virtual void CheckShowDropDownForm(bool& Handled);
  virtual void DropDownFormCallbackProc(TCustomDropDownFormEh* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                                        TDropDownFormSysParams* SysParams);

 protected:
  void Changed();

 private:
  void DropDownFormChanged();
  // The end of a run: the form hides, gives its size back, the closing
  // step is told and the marker posted.
  void EndRun(TCustomDropDownFormEh* DropDownForm, bool Accept, TDynVarsEh* DynParams,
              TEditControlDropDownFormSysParams* EditSys);
  // The control whose window gets the closing marker, and the marker's lParam.
  TWinControl* MarkerWindow() const;
  LPARAM MarkerParam() const;
  int FOldFormWidth = -1;
  int FOldFormHeight = -1;
  TOwnedPtr<TFreeNotifierEh> FNotifier;
};
