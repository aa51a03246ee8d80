// TfMainEdit: the materials tab and the order's write-off document.

#include "app/MainEdit.h"

#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/Main.h"
#include "app/StockMoveEdit.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

int TfMainEdit::addStock(int MainId) {
  TADOQuery* request = DM->qRequest;
  if (request->Active()) request->Close();
  SetStatement(request, "OrderStockDocument");
  SetParam(request, "mid", MainId);
  int id = 0;
  {
    auto close = ScopeExit([request] {
      if (request->State() == dsInsert) request->Cancel();
      request->Close();
    });
    request->Open();
    if (request->IsEmpty()) {
      request->Append();
      // The column keeps the date: the date part is what is written.
      request->FieldByName(QStringLiteral("date"))->SetAsDateTime(Date());
      request->FieldByName(QStringLiteral("moveIn"))->SetAsInteger(0);
      request->FieldByName(QStringLiteral("main_id"))->SetAsInteger(MainId);
      request->FieldByName(QStringLiteral("user_id"))->SetAsInteger(DM->Session.UserId());
      request->Post();
    } else {
      request->First();
    }
    id = request->FieldByName(QStringLiteral("id"))->AsInteger();
  }
  // The stock tab lists the new document.
  if (DM->qStock->Active()) RequeryAndLocate(DM->qStock, CurrentId(DM->qStock));
  return id;
}

void TfMainEdit::tbAddValueClick(TObject*) {
  AddLine(qStockMove, fMainStockMoveEdit, [this](TDataSet* Line) {
    // The document is made before the line's dialog opens: a cancelled
    // first line leaves it empty.
    Line->FieldByName(QStringLiteral("stock_id"))->SetAsInteger(addStock(OrderId()));
  });
}

void TfMainEdit::tbEditValueClick(TObject*) { EditLine(qStockMove, fMainStockMoveEdit); }

void TfMainEdit::tbDelValueClick(TObject*) {
  if (!qStockMove->Active() || qStockMove->IsEmpty()) return;
  DeleteLine(qStockMove, "stockmove");
  RequerySumma();
}
