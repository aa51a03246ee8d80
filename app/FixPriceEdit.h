#pragma once
// TfFixPriceEdit: the work record dialog (global fFixPriceEdit): the device
// type chosen from the data module's tDevType, the work's name, its price
// and description.

#include "app/ListDialog.h"

class TfFixPriceEdit : public TfRecordDialog {
  RTL_CLASS(TfFixPriceEdit, TfRecordDialog)
 public:
  explicit TfFixPriceEdit(TComponent* AOwner);

  TDataSource* dsDevType;
  TCustomDBEditEh* DBLookupComboboxEh1;  // deviceType_id
  TDBEdit* DBEdit1;                      // name
  TDBEditEh* DBEdit2;                    // price
  TDBMemo* DBMemo1;                      // description
};

extern TfFixPriceEdit* fFixPriceEdit;
