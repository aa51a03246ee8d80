// The grid's description for the dataset features.

#include "grid/GridFeaturesState.h"

#include "grid/AxisBar.h"
#include "grid/GridAxisBars.h"
#include "grid/STFilter.h"
#include "platform/data/Field.h"
#include "platform/rtl/Object.h"

// The cast looks for the interface, so Sender may be an object of whatever class implements it.
// For nullptr or another object the result is false and State keeps what the caller had in it.
bool GetDBGridFeaturesState(TObject* Sender, TDBGridFeaturesStateEh& State) {
  const auto* source = dynamic_cast<const IDBGridFeaturesSourceEh*>(Sender);
  if (!source) return false;
  // Cleared first, so column filters appended by an earlier call do not pile up.
  State = TDBGridFeaturesStateEh();
  source->GetDataSetFeaturesState(State);
  return true;
}

void AddColumnFiltersToFeaturesState(TGridAxisBarsEh* Columns, TDBGridFeaturesStateEh& State) {
  if (!Columns) return;
  for (int i = 0; i < Columns->Count(); ++i) {
    auto* column = dynamic_cast<TBaseColumnEh*>(Columns->Items(i));
    if (!column) continue;
    TDBLookupDataEh* lookup = column->LookupParams();
    // An active lookup column is described by the first of its key fields, otherwise by its own
    // field.
    TField* field =
        lookup->LookupActive() && !lookup->KeyFields().empty() ? lookup->KeyFields().front() : column->Field();
    if (!field) continue;
    TSTColumnFilterEh* filter = column->STFilter();
    TSTFieldFilterEh f;
    f.FieldName = filter->GetFilterFieldName();
    if (filter->DataField().isEmpty()) f.FieldOrigin = field->Origin();
    f.Expression = filter->Expression();
    State.ColumnFilters.push_back(f);
  }
}
