/*
 * Maps grid columns to dataset fields and passes dataset events on to the grid. Layout code fills
 * the map, and GetFields resolves an entry against the current dataset on each call. The handlers
 * share FModified: the editor sets it, UpdateData uses it to decide whether the grid must write,
 * and reloading or leaving edit mode clears it.
 */
#include "grid/AxisGridDataLink.h"

#include "grid/DBAxisGrid.h"
#include "grid/GridConsts.h"
#include "platform/rtl/ScopeGuard.h"

TAxisGridDataLinkEh::TAxisGridDataLinkEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid), FHost(AGrid) {
  SetVisualControl(true);
}

TAxisGridDataLinkEh::~TAxisGridDataLinkEh() { ClearMapping(); }

bool TAxisGridDataLinkEh::AddMapping(const String& FieldName) {
  if (FFieldCount >= MaxMapSize) RaiseMsg<EInvalidGridOperationEh>(STooManyColumns);
  TDataSet* ds = DataSet();
  TField* field = nullptr;
  // The lookup comes before any change to the map, so a name that raises leaves no half-made
  // entry.
  if (ds) field = SparseMap() ? ds->FindField(FieldName) : ds->FieldByName(FieldName);
  if (int(FFieldMap.size()) == FFieldCount) {
    Int64 size = FFieldMap.empty() ? 8 : Int64(FFieldMap.size()) * 2;
    if (size < FFieldCount) size = Int64(FFieldCount) + 1;
    // Doubling from 8 reaches 134217728 and then 268435456, one above the limit, so the last
    // growth is cut to MaxMapSize.
    if (size > MaxMapSize) size = MaxMapSize;
    FFieldMap.resize(size_t(size));
  }
  if (field) {
    FFieldMap[size_t(FFieldCount)] = field->Index();
    // Has the field tell the grid when it is destroyed.
    field->FreeNotification(FGrid);
  } else {
    FFieldMap[size_t(FFieldCount)] = -1;
  }
  ++FFieldCount;
  return true;
}

void TAxisGridDataLinkEh::ClearMapping() {
  FFieldMap.clear();
  FFieldMap.shrink_to_fit();
  FFieldCount = 0;
}

int TAxisGridDataLinkEh::GetMappedIndex(int ColIndex) const {
  return ColIndex >= 0 && ColIndex < FFieldCount ? FFieldMap[size_t(ColIndex)] : -1;
}

TField* TAxisGridDataLinkEh::GetFields(int I) const {
  const int index = GetMappedIndex(I);
  TDataSet* ds = DataSet();
  // The dataset may have lost fields since the map was built, so the stored index is checked
  // again.
  if (index < 0 || !ds || index >= ds->FieldCount()) return nullptr;
  return ds->Fields()[index];
}

bool TAxisGridDataLinkEh::DefaultFields() const {
  TDataSet* ds = DataSet();
  if (!ds) return true;
  if (!ds->DefaultFields()) return false;
  if (SparseMap())
    for (int i = 0; i < FFieldCount; ++i)
      if (FFieldMap[size_t(i)] < 0) return false;
  return true;
}

void TAxisGridDataLinkEh::Reset() {
  if (FModified)
    RecordChanged(nullptr);
  else
    FGrid->CancelEditing();
}

void TAxisGridDataLinkEh::RecordBookmark() {
  if (Active() && DataSet()) FLastBookmark = DataSet()->Bookmark();
}

void TAxisGridDataLinkEh::ActiveChanged() {
  FHost->DataLinkActive(Active());
  FModified = false;
  RecordBookmark();
}

void TAxisGridDataLinkEh::CheckBrowseMode() {
  // Read before the inherited call, so it holds the state in which the check began.
  if (DataSet()) FLastDataSetState = DataSet()->State();
  TDataLink::CheckBrowseMode();
}

void TAxisGridDataLinkEh::DataSetChanged() {
  FHost->DataLinkChanged();
  FModified = false;
  RecordBookmark();
}

void TAxisGridDataLinkEh::DataSetScrolled(int Distance) {
  FHost->DataLinkScrolled(Distance);
  RecordBookmark();
}

void TAxisGridDataLinkEh::EditingChanged() {
  if (DataSet() && DataSet()->State() == dsBrowse) FModified = false;
  FHost->DataLinkEditingChanged();
}

void TAxisGridDataLinkEh::FocusControl(TField*& Field) {
  if (!Field) return;
  FGrid->SetSelectedField(Field);
  if (FGrid->SelectedField() == Field && FGrid->AcquireFocus()) {
    // Null tells the caller that the focus request has been met.
    Field = nullptr;
    FGrid->ShowEditor();
  }
}

void TAxisGridDataLinkEh::LayoutChanged() {
  FHost->DataLinkLayoutChanged();
  TDataLink::LayoutChanged();
}

void TAxisGridDataLinkEh::RecordChanged(TField* Field) {
  FHost->DataLinkFieldChanged(Field);
  FModified = false;
}

void TAxisGridDataLinkEh::UpdateData() {
  if (FInUpdateData || !Active()) return;
  FInUpdateData = true;
  // Lowers the flag even when the grid's write raises; FModified then stays set, so the change is
  // still pending.
  const auto done = ScopeExit([&] { FInUpdateData = false; });
  if (FModified) FGrid->UpdateData();
  FModified = false;
}

RTL_CLASS_IMPL(TAxisGridDataLinkEh)
