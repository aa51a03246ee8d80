// The dataset features' text search and find dialog.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/LocateDatasetText.h"
#include "gridtools/DatasetFeatures.h"

// The tree range parameter is unnamed and has no effect here; the other arguments go to the
// default search. A sender that is not a grid gives false.
bool TDatasetFeaturesEh::LocateText(TObject* AGrid, const String& FieldName, const String& Text,
                                    TLocateTextOptionsEh AOptions, TLocateTextDirectionEh Direction,
                                    TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh, unsigned TimeOut) {
  auto* grid = dynamic_cast<TCustomDBGridEh*>(AGrid);
  return grid && DefaultLocateDatasetTextEh(grid, FieldName, Text, AOptions, Direction, Matching, TimeOut);
}

void TDatasetFeaturesEh::ExecuteFindDialog(TObject* Sender, const String& Text, const String&, bool Modal) {
  auto* grid = dynamic_cast<TDBGridEh*>(Sender);
  // The dialog is reached through a function pointer, so nothing opens while that pointer is null
  // or the sender is not a TDBGridEh.
  if (grid && ExecuteDBGridEhFindDialogProc) ExecuteDBGridEhFindDialogProc(grid, Text, String(), Modal);
}
