#pragma once
// TfBrandEdit: the brand record dialog (global fBrandEdit), over the brands
// table the brands list binds it to.

#include "app/ListDialog.h"

class TfBrandEdit : public TfRecordDialog {
  RTL_CLASS(TfBrandEdit, TfRecordDialog)
 public:
  explicit TfBrandEdit(TComponent* AOwner);

  TDBEdit* DBEdit1;  // name
};

extern TfBrandEdit* fBrandEdit;
