#pragma once
// TAxisGridDropDownFormSysParams: the system parameters of a drop-down form
// opened from a grid's cell editor: besides the editor and the button whose
// press opened it (none for the column's main button), the column the form
// was opened for, which the form finds through its SysParams while it is
// open.

#include "controls/DropDownFormCallParams.h"

class TAxisBarEh;

class TAxisGridDropDownFormSysParams : public TEditControlDropDownFormSysParams {
  RTL_CLASS(TAxisGridDropDownFormSysParams, TEditControlDropDownFormSysParams)
 public:
  TAxisGridDropDownFormSysParams() = default;
  TAxisBarEh* FAxisBar = nullptr;
};
