// The published properties of the ADO datasets: the grids' SQL rewrite finds
// a query's SQL and a dataset's CommandText by name.

#include "platform/ado/ADODataSet.h"
#include "platform/rtl/TypInfo.h"

void TCustomADODataSet::Published(TPublisher& P) {
  P.Prop<TCustomADODataSet>("CommandText", [](TCustomADODataSet* D) { return D->CommandText(); },
                            [](TCustomADODataSet* D, const String& V) { D->SetCommandText(V); });
}

void TADOQuery::Published(TPublisher& P) {
  P.Prop<TADOQuery>("SQL", [](TADOQuery* Q) -> TStrings* { return Q->SQL(); },
                    [](TADOQuery* Q, TStrings* V) { Q->SetSQL(V); });
}

void TADOTable::Published(TPublisher& P) {
  P.Prop<TADOTable>("TableName", &TADOTable::TableName, &TADOTable::SetTableName);
  P.Prop<TADOTable>("IndexFieldNames", &TADOTable::IndexFieldNames, &TADOTable::SetIndexFieldNames);
}
