/*
 * Makes a column's pick and key lists on first request and watches its image list for changes. A
 * single change link serves whichever image list is set and reports to the host column.
 */
#include "grid/AxisBarLists.h"

#include "platform/rtl/Lists.h"
#include "platform/ui/ImageList.h"

TAxisBarListsEh::TAxisBarListsEh(IAxisBarListsHostEh& AHost)
    : FHost(AHost), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FImageChangeLink->OnChange = [Host = &AHost](TObject*) { Host->ValueImagesChanged(); };
}

TAxisBarListsEh::~TAxisBarListsEh() = default;

TStrings* TAxisBarListsEh::PickList() {
  if (!FPickList) FPickList = std::make_unique<TStringList>();
  return FPickList.get();
}

TStrings* TAxisBarListsEh::KeyList() {
  if (!FKeyList) {
    FKeyList = std::make_unique<TStringList>();
    // Keys differing only in case, such as "a" and "A", stay distinct.
    FKeyList->SetCaseSensitive(true);
  }
  return FKeyList.get();
}

// Asks without making the list, unlike PickList().
bool TAxisBarListsEh::HasPickList() const { return FPickList && FPickList->Count() > 0; }
bool TAxisBarListsEh::HasKeyList() const { return FKeyList && FKeyList->Count() > 0; }
void TAxisBarListsEh::FreePickList() { FPickList.reset(); }
void TAxisBarListsEh::FreeKeyList() { FKeyList.reset(); }

void TAxisBarListsEh::SetImageList(TCustomImageList* Value) {
  if (FImageList == Value) return;
  // The old list must let go of the link before the pointer is replaced.
  if (FImageList) FImageList->UnRegisterChanges(FImageChangeLink.get());
  FImageList = Value;
  if (Value) {
    Value->RegisterChanges(FImageChangeLink.get());
    if (TComponent* watcher = FHost.ImageListWatcher()) Value->FreeNotification(watcher);
  }
}
