/*
 * Keeps a grid's collection of columns and tells the grid when they come and go. The Stored mark
 * on a bar separates columns set up explicitly from default ones, and the state of the whole
 * collection is read from it. Larger changes run between BeginLayout and EndLayout, so the grid is
 * laid out once at the end. Saving and loading pass through a wrapper component, and a plain list
 * class for bars closes the code.
 */
#include "grid/GridAxisBars.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

TGridAxisBarsEh::TGridAxisBarsEh(TCustomDBAxisGridEh* AGrid, TClass AItemClass)
    : TCollection(AItemClass), FGrid(AGrid) {}

TPersistent* TGridAxisBarsEh::GetOwner() const { return FGrid; }

TAxisBarEh* TGridAxisBarsEh::Add() {
  // A column added outside an update lays the grid out once it is whole.
  const bool layout = FGrid && UpdateCount() == 0;
  if (layout) FGrid->BeginLayout();
  const auto done = ScopeExit([&] {
    if (layout) FGrid->EndLayout();
  });
  auto* bar = static_cast<TAxisBarEh*>(TCollection::Add());
  // The mark is set before the scope ends, so EndLayout already sees a stored bar.
  bar->SetStored(true);
  return bar;
}

TAxisBarEh* TGridAxisBarsEh::InternalAdd() {
  auto* bar = static_cast<TAxisBarEh*>(TCollection::Add());
  // A bar that is not stored leaves State at csDefault when it comes first.
  bar->SetStored(false);
  return bar;
}

// The first bar decides for all of them, and an empty collection counts as default.
TDBGridBarsState TGridAxisBarsEh::State() const { return Count() > 0 && Items(0)->Stored() ? csCustomized : csDefault; }

void TGridAxisBarsEh::SetState(TDBGridBarsState NewState) {
  if (NewState == State()) return;
  if (NewState == csCustomized)
    RebuildBars();
  else
    Clear();
}

void TGridAxisBarsEh::AddAllBars(bool DeleteExisting) {
  TDataSet* ds = FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  if (!ds) {
    if (DeleteExisting) Clear();
    return;
  }
  FGrid->BeginLayout();
  const auto done = ScopeExit([&] { FGrid->EndLayout(); });
  // The old bars go inside the layout bracket, so the grid is not laid out while it is empty.
  // Without DeleteExisting the new bars are appended, with no check whether a field already has
  // one.
  if (DeleteExisting) Clear();
  std::vector<TField*> fields;
  FGrid->GetDatasetFieldList(fields);
  for (TField* f : fields) {
    TAxisBarEh* bar = static_cast<TAxisBarEh*>(TCollection::Add());
    bar->SetStored(true);
    bar->SetFieldName(f->FieldName());
  }
}

void TGridAxisBarsEh::RestoreDefaults() {
  BeginUpdate();
  const auto done = ScopeExit([&] { EndUpdate(); });
  for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
}

void TGridAxisBarsEh::Assign(TPersistent* Source) {
  // A collection made without a grid, as LoadFromStream can make, is assigned without a layout.
  if (FGrid) FGrid->BeginLayout();
  const auto done = ScopeExit([&] {
    if (FGrid) FGrid->EndLayout();
  });
  TCollection::Assign(Source);
}

void TGridAxisBarsEh::SaveToStream(TStream* S) {
  // Component streaming needs a component, which a collection is not, so the wrapper carries it.
  TColumnsWrapper wrapper(nullptr);
  wrapper.SetAxisBars(this);
  WriteComponentToStream(S, &wrapper);
}

void TGridAxisBarsEh::LoadFromStream(TStream* S) {
  TColumnsWrapper wrapper(nullptr);
  std::unique_ptr<TGridAxisBarsEh> loaded =
      FGrid ? FGrid->CreateAxisBars() : std::make_unique<TGridAxisBarsEh>(nullptr, ItemClass());
  wrapper.SetAxisBars(loaded.get());
  // Reading goes into a separate collection. If it throws, Assign is not reached and the present
  // bars stay as they were.
  ReadComponentFromStream(S, &wrapper);
  Assign(loaded.get());
}

void TGridAxisBarsEh::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TGridAxisBarsEh::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  LoadFromStream(&stream);
}

TAxisBarEh* TGridAxisBarsEh::FindBarByName(const String& ColumnName) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetName() == ColumnName) return Items(i);
  return nullptr;
}

void TGridAxisBarsEh::GetBarNames(TStrings* List) const {
  for (int i = 0; i < Count(); ++i) List->Add(Items(i)->GetName());
}

bool TGridAxisBarsEh::CheckItemInList(TAxisBarEh* AxisBar) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == AxisBar) return true;
  return false;
}

void TGridAxisBarsEh::ActiveChanged() {
  for (int i = 0; i < Count(); ++i) Items(i)->LookupParams()->UpdateLookupState();
}

void TGridAxisBarsEh::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // The item leaving is compared by address (it may be half destroyed).
  auto* bar = static_cast<TAxisBarEh*>(Item);
  // The grid hears of the leaving bar before the general notification goes out.
  if (Action == cnExtracting && FGrid) FGrid->ColumnDeleting(bar);
  if (Action == cnAdded) BarsNotify(bar, gabnAddedEh);
  if (Action == cnExtracting) BarsNotify(bar, gabnExtractingEh);
}

// ---- TAxisBarsEhList ----------------------------------------------------------------------

TAxisBarEh* TAxisBarsEhList::GetAxisBar(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

void TAxisBarsEhList::SetAxisBar(int Index, TAxisBarEh* Value) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FItems[size_t(Index)] = Value;
}

void TAxisBarsEhList::Remove(TAxisBarEh* Value) {
  // Only the first occurrence is removed, and a bar that is not in the list is ignored.
  auto it = std::find(FItems.begin(), FItems.end(), Value);
  if (it != FItems.end()) FItems.erase(it);
}

int TAxisBarsEhList::IndexOf(TAxisBarEh* Value) const {
  auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

RTL_CLASS_IMPL(TGridAxisBarsEh)
RTL_CLASS_IMPL(TBaseColumnsEh)
RTL_CLASS_IMPL(TColumnsWrapper)
