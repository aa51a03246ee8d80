#pragma once
// TDM: the data module. It owns the program's one database connection and
// the datasets several windows share: the orders list qMain, the stock
// documents list qStock, the top-level device types qDevType, the reference
// tables and two scratch queries (qRemove deletes single rows, qRequest
// answers one-off look-ups). Every dataset has persistent fields: a listed
// field the server does not return makes the open fail.
//
// The windows follow two conventions with these datasets:
//
//   DM->DeleteRow("main", id);          // "SELECT * FROM main WHERE id=7", its record deleted
//   RequeryAndLocate(DM->tClient, id);  // re-run the list, then stand on that record again
//
// The orders list fetches its first screenful at open and the rest when a
// move, search or count needs it (TCustomADODataSet::InitialFetch).

#include "platform/ado/ADODataSet.h"
#include "platform/rtl/Classes.h"

class TDM : public TComponent {
  RTL_CLASS(TDM, TComponent)
 public:
  explicit TDM(TComponent* AOwner);
  ~TDM() override;

  // Rows of the orders list fetched at open.
  static constexpr int OrdersInitialFetch = 200;

  TADOConnection* Conn;
  TADOTable* tUsers;
  TADOTable* tFixPrice;  // with the lookup field deviceType (tDevType's name)
  TADOTable* tDevType;
  TADOTable* tBrand;
  TADOTable* tClient;
  TADOTable* tConfig;
  TADOTable* tValue;
  TADOQuery* qMain;
  TADOQuery* qStock;
  TADOQuery* qDevType;
  TADOQuery* qRemove;
  TADOQuery* qRequest;

  // Deletes the row `Id` of `Table` through qRemove: "SELECT * FROM " Table
  // " WHERE id=" Id is opened, its record deleted, the query closed. A row
  // another workstation deleted meanwhile raises the data layer's error for
  // an empty dataset.
  void DeleteRow(const String& Table, int Id);
};

extern TDM* DM;

// Re-runs the dataset's statement and makes the record whose `id` is Id
// current again (the first record when Id is Null or the row is gone).
void RequeryAndLocate(TCustomADODataSet* DataSet, const Variant& Id);
// The `id` of the dataset's current record; Null for an empty dataset.
Variant CurrentId(TDataSet* DataSet);
