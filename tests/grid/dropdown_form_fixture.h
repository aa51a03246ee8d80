#pragma once
// A drop-down form for the cell editor's tests: closed with Ok, it gives back
// "Из формы" for the first variable it was given.
#include "controls/DropDownForm.h"
#include "controls/DynVars.h"

class TReturnForm : public TCustomDropDownFormEh {
 public:
  explicit TReturnForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) { SetBounds(0, 0, 200, 120); }
  void ReturnParams(TComponent* Host, TDynVarsEh* DynParams) override {
    TCustomDropDownFormEh::ReturnParams(Host, DynParams);
    if (DynParams->Count() > 0) DynParams->Items(0)->SetValue(Variant(QStringLiteral("Из формы")));
  }
  void Ok() {
    SetModalResult(mrOk);
    Close();
  }
};
