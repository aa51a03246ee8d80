/*
 * Makes a column's lookup settings and drop-down data grid on first request, and deletes the grid
 * when asked or when the lookup goes.
 */
#include "grid/AxisBarLookup.h"

#include "controls/SpecRow.h"
#include "dbcontrols/LookupData.h"
#include "grid/PopupDataGridEh.h"

TAxisBarLookupEh::~TAxisBarLookupEh() { FreeDataList(); }

TDBLookupDataEh* TAxisBarLookupEh::LookupParams() {
  if (!FLookupParams) FLookupParams = FHost.MakeLookupParams();
  return FLookupParams.get();
}

TPopupDataGridEh* TAxisBarLookupEh::DataList() {
  if (!FDataList) {
    FDataList = new TPopupDataGridEh(nullptr);
    FDataList->SetName(QStringLiteral("DataList"));
    if (TSpecRowEh* row = FHost.DataListSpecRow()) FDataList->SetSpecRow(row);
  }
  return FDataList;
}

void TAxisBarLookupEh::FreeDataList() {
  TPopupDataGridEh* list = FDataList;
  // Cleared before the delete, so DataListMade already answers false while the grid is being
  // destroyed.
  FDataList = nullptr;
  delete list;
}
