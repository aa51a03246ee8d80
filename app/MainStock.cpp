// TfMain: the commands of the stock tab and the items catalogue.

#include "app/Main.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/ListDialogDelete.h"
#include "app/StockEdit.h"
#include "app/Value.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// The document in the database the editor left current, else Fallback.
Variant PostedDocument(const Variant& Fallback) {
  const int id = fStockEdit->DocumentId();
  return id > 0 ? Variant(id) : Fallback;
}

}  // namespace

void TfMain::NewStockDocument(int MoveIn) {
  TADOQuery* stock = DM->qStock;
  const Variant previous = CurrentId(stock);
  Variant id = previous;
  stock->Append();
  {
    auto done = ScopeExit([stock] {
      fStockEdit->CloseLines();
      // A document the save-first question posted stays; what is left of
      // the header is dropped.
      if (Editing(stock)) stock->Cancel();
    });
    stock->FieldByName(QStringLiteral("moveIn"))->SetAsInteger(MoveIn);
    stock->FieldByName(QStringLiteral("user_id"))->SetAsInteger(DM->Session.UserId());
    fStockEdit->OpenLines(0);
    fStockEdit->Execute();
    id = PostedDocument(previous);
  }
  // The list shows the operation the server names and stands on the new
  // document (wherever the server's order puts it).
  RequeryAndLocate(stock, id);
}

void TfMain::ToolButton22Click(TObject*) { NewStockDocument(1); }

void TfMain::ToolButton23Click(TObject*) { NewStockDocument(0); }

void TfMain::ToolButton24Click(TObject*) {
  TADOQuery* stock = DM->qStock;
  // An empty list has no document to edit.
  if (!stock->Active() || stock->IsEmpty()) return;
  const Variant id = CurrentId(stock);
  {
    auto done = ScopeExit([stock] {
      fStockEdit->CloseLines();
      if (Editing(stock)) stock->Cancel();
    });
    fStockEdit->OpenLines(id.AsInteger());
    stock->Edit();
    fStockEdit->Execute();
  }
  RequeryAndLocate(stock, id);
}

void TfMain::gStockDblClick(TObject* Sender) { ToolButton24Click(Sender); }

void TfMain::DeleteStockDocuments() {
  TADOQuery* stock = DM->qStock;
  if (!stock->Active() || stock->IsEmpty()) return;
  const int recNo = stock->RecNo();
  if (DeleteListRecords(gStock, QStringLiteral("stock"))) RequeryAfterDelete(stock, recNo);
}

void TfMain::miValuesClick(TObject*) {
  // The device types first (the item dialog's type list and the tree read
  // them), then the items; closed in the reverse order.
  OpenFresh(DM->tDevType);
  auto closeTypes = ScopeExit([] { DM->tDevType->Close(); });
  fValue->qValue->Open();
  auto closeItems = ScopeExit([] { fValue->qValue->Close(); });
  ShowBook(fValue, SCaptionValue);
}
