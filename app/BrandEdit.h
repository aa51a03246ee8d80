#pragma once
// TfBrandEdit: the brand record dialog (global fBrandEdit), over the brands
// list's data source.

#include "app/ListDialog.h"

class TfBrandEdit : public TfRecordDialog {
  RTL_CLASS(TfBrandEdit, TfRecordDialog)
 public:
  explicit TfBrandEdit(TComponent* AOwner);

  TDBEdit* DBEdit1;  // name
};

extern TfBrandEdit* fBrandEdit;
