// TfFixPrice: the price list of works.

#include "app/FixPrice.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FixPriceEdit.h"

// Lists the works with their prices over tFixPrice and, each time it is shown, reloads the device
// types that its lookup column reads.
TfFixPrice* fFixPrice = nullptr;

TfFixPrice::TfFixPrice(TComponent* AOwner) : TfListDialog(AOwner) {
  fFixPrice = this;
  SetName(QStringLiteral("fFixPrice"));
  SetupList(SCaptionFixPrice, 640, 460, DM->tFixPrice,
            {{"deviceType", SColDeviceType, 200}, {"name", SColName, 300}, {"price", SColPrice}});
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TfFixPrice::FormShow(TObject*) {
  // Closing first makes Open read the table again even when another window holds it open. The
  // types must come before the refresh of the prices.
  DM->tDevType->Close();
  DM->tDevType->Open();
  // The lookup column reads the types just opened.
  if (DM->tFixPrice->Active()) DM->tFixPrice->Refresh();
}

TfRecordDialog* TfFixPrice::RecordDialog() const { return fFixPriceEdit; }

RTL_CLASS_IMPL(TfFixPrice)
