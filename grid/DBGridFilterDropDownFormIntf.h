#pragma once
// The filter drop-down form that a data grid opens from a column title when
// its filter sits in the titles (STFilter()->Location() == stflInTitleFilterEh).
// The form itself belongs to the grid tools (gridtools/DBGridFilterDropDownForms.h),
// which install its factory at start:
//
//   DBGridFilterDropDownFormProc = GetDefaultDBGridFilterDropDownForm;
//
// The grid fills the form's value list, lets the column filter check the
// values its expression holds, shows the form and, when the form closes with
// OK, rebuilds the column filter from the checks and applies the filter.

#include "platform/rtl/Types.h"

#include <vector>

class TColumnEh;
class TCustomDropDownFormEh;
class TStringList;

class IDBGridFilterDropDownFormEh {
 public:
  virtual ~IDBGridFilterDropDownFormEh() = default;
  virtual TCustomDropDownFormEh* DropDownForm() = 0;
  virtual void SetColumn(TColumnEh* Column) = 0;
  // The value texts in the caller's order, and one check per value.
  virtual TStringList* BaseList() = 0;
  virtual TBooleanDynArray& ListValuesCheckingState() = 0;
  // Tells the form that BaseList changed: every value starts unchecked.
  virtual void InitDataForBaseList() = 0;
};

using TDBGridFilterDropDownFormProcEh = IDBGridFilterDropDownFormEh* (*)();
// nullptr until the grid tools are installed: the title's filter button then does nothing.
extern TDBGridFilterDropDownFormProcEh DBGridFilterDropDownFormProc;
