// TDM: the connection, the shared datasets with their statements and fields.

#include "app/DataModule.h"

#include "app/FormParts.h"
#include "app/ListDialogDelete.h"
#include "app/ServerWait.h"
#include "app/sql/Statements.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/SysUtils.h"

// Builds the database connection and the tables and queries that several windows share, and gives
// the helpers that rerun them while keeping the current record by its id. Posts and deletes on the
// brand and client tables, and reruns of these two or of qDevType through RequeryAndLocate, end in
// ReferenceChanged, which hands the dataset to the listener on OnReferenceChanged. A change of the
// device types reaches that path through qDevType, when it is open. The constructor sets the
// global DM, which the windows read while they are built, so the module has to come first.
TDM* DM = nullptr;

namespace {

// The module owns the table, and the table is only described here: opening it is left to the code
// that uses it.
TADOTable* NewTable(TDM* Owner, TADOConnection* Conn, const char* Name, const char* Table) {
  auto* t = new TADOTable(Owner);
  t->SetName(QString::fromLatin1(Name));
  t->SetConnection(Conn);
  t->SetTableName(QString::fromLatin1(Table));
  return t;
}

// A query on Conn; Statement, when given, names its text among the program's
// statements.
TADOQuery* NewQuery(TDM* Owner, TADOConnection* Conn, const char* Name, const char* Statement) {
  auto* q = new TADOQuery(Owner);
  q->SetName(QString::fromLatin1(Name));
  q->SetConnection(Conn);
  if (Statement) SetStatement(q, Statement);
  return q;
}

}  // namespace

TDM::TDM(TComponent* AOwner) : TDataModule(AOwner) {
  SetName(QStringLiteral("DM"));
  DM = this;
  Conn = new TADOConnection(this);
  Conn->SetName(QStringLiteral("Conn"));
  Conn->SetLoginPrompt(false);
  Conn->SetProvider(QStringLiteral("MSDASQL.1"));
  // No save stores a reference to a row another workstation deleted.
  KeepReferencesWhole();
  // A wait for the server longer than a moment shows the busy cursor.
  ShowServerWaits();

  tUsers = NewTable(this, Conn, "tUsers", "users");
  AddFields(tUsers, {{"id", ftAutoInc},
                     {"login", ftWideString, 250},
                     {"name", ftWideString, 250},
                     {"password", ftWideString, 250},
                     {"rights", ftSmallint}});

  tDevType = NewTable(this, Conn, "tDevType", "devtype");
  AddFields(tDevType, {{"id", ftAutoInc}, {"name", ftWideString, 250}, {"parent_id", ftInteger}});

  tFixPrice = NewTable(this, Conn, "tFixPrice", "fixprice");
  // In the price entry 0 leaves the size alone, false keeps the field writable and true marks it
  // as money, which AddFields turns into the currency format.
  AddFields(tFixPrice, {{"id", ftAutoInc},
                        {"deviceType_id", ftInteger},
                        {"price", ftFloat, 0, false, true},
                        {"name", ftWideString, 250},
                        {"description", ftWideMemo}});
  // The lookup field is made by hand, as AddFields sets no field kind or keys. It shows the name
  // of the tDevType record whose id equals deviceType_id: a work with deviceType_id 7 shows the
  // name of type 7. tDevType must therefore exist already, and the field joins tFixPrice last,
  // fully described.
  TField* deviceType = CreateFieldForType(ftWideString, tFixPrice);
  deviceType->SetFieldName(QStringLiteral("deviceType"));
  deviceType->SetSize(250);
  deviceType->SetFieldKind(fkLookup);
  deviceType->SetKeyFields(QStringLiteral("deviceType_id"));
  deviceType->SetLookupDataSet(tDevType);
  deviceType->SetLookupKeyFields(QStringLiteral("id"));
  deviceType->SetLookupResultField(QStringLiteral("name"));
  deviceType->SetDataSet(tFixPrice);

  tBrand = NewTable(this, Conn, "tBrand", "brand");
  AddFields(tBrand, {{"id", ftAutoInc}, {"name", ftWideString, 250}});

  tClient = NewTable(this, Conn, "tClient", "client");
  AddFields(tClient, {{"id", ftAutoInc},
                      {"name", ftWideString, 250},
                      {"address", ftWideString, 250},
                      {"phone", ftWideString, 100},
                      {"phone2", ftWideString, 100},
                      {"comment", ftWideMemo}});

  tConfig = NewTable(this, Conn, "tConfig", "config");
  AddFields(tConfig, {{"id", ftAutoInc},
                      {"name", ftWideString, 250},
                      {"inn", ftWideString, 50},
                      {"ogrn", ftWideString, 50},
                      {"address", ftWideString, 250},
                      {"phone", ftWideString, 250},
                      {"smsApi", ftWideString, 250}});

  tValue = NewTable(this, Conn, "tValue", "value");
  tValue->SetIndexFieldNames(QStringLiteral("id"));
  AddFields(tValue, {{"id", ftAutoInc},
                     {"deviceType_id", ftInteger},
                     {"vendor", ftWideString, 50},
                     {"name", ftWideString, 250},
                     {"isFolder", ftSmallint}});

  // The orders list: line 16 is the filter line (it begins with the filter
  // marker), line 17 the sort line; the grid rewrites them.
  qMain = NewQuery(this, Conn, "qMain", "OrdersList");
  qMain->SetInitialFetch(OrdersInitialFetch);
  AddOrderFields(qMain);
  // The trailing true makes these names read-only: an order is changed through its own fields such
  // as client_id, added by AddOrderFields, and not through the texts shown for them.
  AddFields(qMain, {{"devtype", ftWideString, 250, true},
                    {"brand", ftWideString, 250, true},
                    {"client", ftWideString, 250, true},
                    {"address", ftWideString, 250, true},
                    {"phone", ftWideString, 100, true},
                    {"phone2", ftWideString, 100, true},
                    {"user", ftWideString, 250, true}});

  qStock = NewQuery(this, Conn, "qStock", "StockDocuments");
  // moveIn is the writable number, while move_in is a separate read-only text of at most 13
  // characters; the two names differ by more than case, so keep them apart.
  AddFields(qStock, {{"id", ftAutoInc},
                     {"date", ftDate},
                     {"moveIn", ftSmallint},
                     {"main_id", ftInteger},
                     {"base", ftWideString, 250},
                     {"comment", ftWideMemo},
                     {"user_id", ftInteger},
                     {"move_in", ftWideString, 13, true},
                     {"user", ftWideString, 250, true}});

  qDevType = NewQuery(this, Conn, "qDevType", "TopDeviceTypes");
  AddFields(qDevType, {{"id", ftAutoInc}, {"name", ftWideString, 250}, {"parent_id", ftInteger}});

  // Neither query has a text yet. DeleteRow writes the one of qRemove anew on each call.
  qRemove = NewQuery(this, Conn, "qRemove", nullptr);
  qRequest = NewQuery(this, Conn, "qRequest", nullptr);

  // The names the lists look up follow every record posted or deleted.
  for (TDataSet* reference : {static_cast<TDataSet*>(tBrand), static_cast<TDataSet*>(tClient)}) {
    reference->AfterPost = [this](TDataSet* ds) { ReferenceChanged(ds); };
    reference->AfterDelete = [this](TDataSet* ds) { ReferenceChanged(ds); };
  }
  // The top-level device types are a query over the device types table.
  auto devTypesChanged = [this](TDataSet*) {
    // A closed query stays closed. An open one runs again on the record it stood on, and
    // RequeryAndLocate itself then calls ReferenceChanged, so no second call is needed here.
    if (qDevType->Active()) RequeryAndLocate(qDevType, CurrentId(qDevType));
  };
  tDevType->AfterPost = devTypesChanged;
  tDevType->AfterDelete = devTypesChanged;
}

TDM::~TDM() {
  // Only the instance the global points to clears it and stops the wait display. With DM null,
  // RequeryAndLocate skips its notice instead of reaching into a destroyed module.
  if (DM != this) return;
  DM = nullptr;
  StopShowingServerWaits();
}

// The table name is put into the statement's text because an SQL parameter can stand for a value
// but not for a table; the id goes in as a parameter. Closing first also ends a run that an
// exception in Delete left open.
void TDM::DeleteRow(const String& Table, int Id) {
  qRemove->Close();
  qRemove->SQL()->SetText(StatementWith("RowById", {{"table", Table.toUtf8().constData()}}));
  SetParam(qRemove, "id", Id);
  qRemove->Open();
  qRemove->Delete();
  qRemove->Close();
}

// The event is optional: with no handler set, nothing happens.
void TDM::ReferenceChanged(TDataSet* DataSet) {
  if (OnReferenceChanged) OnReferenceChanged(DataSet);
}

void TDM::RequeryReferences() {
  // The list is typed by the common base class since it mixes two tables with a query. Closed
  // datasets are passed over, and each open one raises its own notice through RequeryAndLocate.
  for (TCustomADODataSet* reference : std::initializer_list<TCustomADODataSet*>{tBrand, tClient, qDevType})
    if (reference->Active()) RequeryAndLocate(reference, CurrentId(reference));
}

void TDM::RequeryOrders(const Variant& Id) {
  // The names first: the list's rows may name what other workstations added.
  RequeryReferences();
  RequeryAndLocate(qMain, Id);
}

// Rereads one row where possible and falls back to the whole list. For order 57: if it is current,
// its row is refreshed at once; if not, it is first looked up among the rows held; if it is not
// found, or RefreshRecord returns false, RequeryOrders(57) runs. A Null id or a closed list does
// nothing.
void TDM::RefreshOrder(const Variant& Id) {
  if (Id.IsNull() || Id.IsEmpty() || !qMain->Active()) return;
  // Only the rows already fetched are searched: a search beyond them would
  // fetch the whole list.
  bool there = VarSameValue(CurrentId(qMain), Id);
  // The search is made only when the dataset reports itself sequenced; otherwise the order counts
  // as not there and the full rerun follows.
  if (!there && qMain->IsSequenced()) there = qMain->Locate(QStringLiteral("id"), Id, TLocateOptions());
  if (!there || !qMain->RefreshRecord()) RequeryOrders(Id);
}

// Callers pass an id read before the call, because the rerun does not keep the position by itself.
// The notice goes out last, so a listener finds the dataset already on its final record. Datasets
// other than the three reference ones raise none.
void RequeryAndLocate(TCustomADODataSet* DataSet, const Variant& Id) {
  DataSet->Requery();
  if (!Id.IsNull() && !Id.IsEmpty()) DataSet->Locate(QStringLiteral("id"), Id, TLocateOptions());
  if (DM && (DataSet == DM->tBrand || DataSet == DM->tClient || DataSet == DM->qDevType)) DM->ReferenceChanged(DataSet);
}

void OpenFresh(TCustomADODataSet* DataSet) {
  if (DataSet->Active())
    RequeryAndLocate(DataSet, CurrentId(DataSet));
  else
    DataSet->Open();
}

// A closed dataset gives Null too. That test comes first, so the emptiness check and the field are
// reached only on an open one. The dataset needs a field named id.
Variant CurrentId(TDataSet* DataSet) {
  if (!DataSet->Active() || DataSet->IsEmpty()) return Variant::Null();
  return DataSet->FieldByName(QStringLiteral("id"))->Value();
}

RTL_CLASS_IMPL(TDM)
