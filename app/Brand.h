#pragma once
// TfBrand: the brands list (global fBrand) over the data module's tBrand.

#include "app/ListDialog.h"

class TfBrand : public TfListDialog {
  RTL_CLASS(TfBrand, TfListDialog)
 public:
  explicit TfBrand(TComponent* AOwner);

  TfRecordDialog* RecordDialog() const override;  // fBrandEdit
};

extern TfBrand* fBrand;
