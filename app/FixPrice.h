#pragma once
// TfFixPrice: the price list of works (global fFixPrice) over the data
// module's tFixPrice. Shown, it opens tDevType afresh (closing it first when
// open) so that the device-type column and list are current.

#include "app/ListDialog.h"

class TfFixPrice : public TfListDialog {
  RTL_CLASS(TfFixPrice, TfListDialog)
 public:
  explicit TfFixPrice(TComponent* AOwner);

  TfRecordDialog* RecordDialog() const override;  // fFixPriceEdit

  void FormShow(TObject* Sender);
};

extern TfFixPrice* fFixPrice;
