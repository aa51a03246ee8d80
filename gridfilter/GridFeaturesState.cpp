// The grid's description for the dataset features.

#include "gridfilter/GridFeaturesState.h"

#include "platform/rtl/Object.h"

// Cross-casts Sender to the description interface; State stays untouched on False and is reset
// before the grid fills it.
bool GetDBGridFeaturesState(TObject* Sender, TDBGridFeaturesStateEh& State) {
  const auto* source = dynamic_cast<const IDBGridFeaturesSourceEh*>(Sender);
  if (!source) return false;
  State = TDBGridFeaturesStateEh();
  source->GetDataSetFeaturesState(State);
  return true;
}
