#pragma once
// What a non-modal run of a drop-down form hands back when the form closes:
// the run's system parameters (callers derive their own) and the callback
// type. Kept apart from the form's header so that edit buttons and grids,
// which only pass these along, do not see the form, its grips and panels.

#include "platform/rtl/Classes.h"

#include <functional>

class TDynVarsEh;
class TCustomDropDownFormEh;

// The system parameters of a run; callers derive their own.
class TDropDownFormSysParams : public TPersistent {
  RTL_CLASS(TDropDownFormSysParams, TPersistent)
 public:
  TDropDownFormSysParams() = default;
  // The form is freed when it closes.
  bool FreeFormOnClose() const { return FFreeFormOnClose; }
  void SetFreeFormOnClose(bool Value) { FFreeFormOnClose = Value; }

 private:
  bool FFreeFormOnClose = false;
};

using TDropDownFormCallbackProcEh = std::function<void(TCustomDropDownFormEh* DropDownForm, bool Accept,
                                                       TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams)>;
