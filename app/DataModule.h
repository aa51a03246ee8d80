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
//   DM->DeleteRow("main", id);          // the row opened through qRemove, its record deleted
//   RequeryAndLocate(DM->tClient, id);  // re-run the list, then stand on that record again
//
// The orders list fetches its first screenful at open and the rest when a
// move, search or count needs it (TCustomADODataSet::InitialFetch).
//
// The lists follow the records: the reference tables the lists look names up
// in (tBrand, tClient, qDevType) tell OnReferenceChanged whenever they hold
// other records (a post or delete through them, a re-query, for qDevType a
// change of the device types), so that a name the program adds shows at
// once; a refresh of the orders list (RequeryOrders) runs them again too, so
// that it shows what other workstations added. Closing the order editor
// reads only that order again (RefreshOrder).

#include "app/Session.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/Classes.h"

class TDM : public TDataModule {
  RTL_CLASS(TDM, TDataModule)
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

  // Who is signed in.
  TSession Session;

  // Deletes the row `Id` of `Table` through qRemove: the statement RowById
  // on Table with the parameter id is opened, its record deleted, the query
  // closed. Table is one of the program's table names. A row
  // another workstation deleted meanwhile raises the data layer's error for
  // an empty dataset.
  void DeleteRow(const String& Table, int Id);

  // A reference table holds other records now (see above).
  RTL_EVENT(TDataSetNotifyEvent, OnReferenceChanged)
  void ReferenceChanged(TDataSet* DataSet);
  // The open reference tables run again, each on the record it stood on.
  void RequeryReferences();
  // The orders list and the reference tables run again; the list stands on
  // the order Id (the first order when it is gone or Id is Null).
  void RequeryOrders(const Variant& Id);
  // The order Id of the orders list read again from the server in its row;
  // the whole list runs again when the order is not there (gone, filtered
  // out, or not among the rows fetched).
  void RefreshOrder(const Variant& Id);
};

extern TDM* DM;

// Re-runs the dataset's statement and makes the record whose `id` is Id
// current again (the first record when Id is Null or the row is gone). A
// reference table tells the data module's OnReferenceChanged.
void RequeryAndLocate(TCustomADODataSet* DataSet, const Variant& Id);
// Opens the dataset, or re-runs it on its current record when another
// window holds it open, so that a list opened shows what the server holds
// now (rows other workstations added included).
void OpenFresh(TCustomADODataSet* DataSet);
// The `id` of the dataset's current record; Null for an empty dataset.
Variant CurrentId(TDataSet* DataSet);
