// TfBrand: the brands list.

#include "app/Brand.h"

#include "app/AppConsts.h"
#include "app/BrandEdit.h"
#include "app/DataModule.h"

// Sets up a list over DM->tBrand, so DM must exist first.
TfBrand* fBrand = nullptr;

TfBrand::TfBrand(TComponent* AOwner) : TfListDialog(AOwner) {
  fBrand = this;
  SetName(QStringLiteral("fBrand"));
  SetupList(SCaptionBrand, 660, 420, DM->tBrand, {{"id", SColId, 60}, {"name", SColName, 550}});
}

// Read at each call, so fBrandEdit may be created after the list.
TfRecordDialog* TfBrand::RecordDialog() const { return fBrandEdit; }

RTL_CLASS_IMPL(TfBrand)
