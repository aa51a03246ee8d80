// TfMain: the commands that open the order editor.

#include "app/Main.h"

#include "app/DataModule.h"
#include "app/MainEdit.h"
#include "app/Timing.h"
#include "platform/rtl/ScopeGuard.h"

void TfMain::tbAddClick(TObject*) {
  const Variant previous = CurrentId(DM->qMain);
  Variant id;
  {
    auto close = ScopeExit([] { fMainEdit->CloseAll(); });
    fMainEdit->OpenNew();
    id = fMainEdit->Execute();
  }
  // The list stands on the new order (posted on OK or by a line added).
  RequeryAndLocate(DM->qMain, id.IsNull() ? previous : id);
}

void TfMain::tbEditClick(TObject*) {
  TimingMilestone("order-edit-start");
  TADOQuery* orders = DM->qMain;
  const Variant id = CurrentId(orders);
  if (id.IsNull()) return;
  // The order chosen, found again by its id: rows another workstation added
  // meanwhile do not make this another order.
  orders->Requery();
  if (!orders->Locate(QStringLiteral("id"), id, TLocateOptions())) return;
  {
    auto close = ScopeExit([] { fMainEdit->CloseAll(); });
    fMainEdit->OpenOrder(id.AsInteger());
    if (fMainEdit->OrderId() != id.AsInteger()) return;
    fMainEdit->Execute();
  }
  RequeryAndLocate(orders, id);
}

void TfMain::gFixDblClick(TObject* Sender) { tbEditClick(Sender); }
