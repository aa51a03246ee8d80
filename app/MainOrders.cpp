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
  DM->RequeryOrders(id.IsNull() ? previous : id);
}

void TfMain::tbEditClick(TObject*) {
  TimingMilestone("order-edit-start");
  TADOQuery* orders = DM->qMain;
  const Variant id = CurrentId(orders);
  if (id.IsNull()) return;
  // The editor reads the order chosen, by its id, as the server holds it
  // now; the list is not run again for it.
  {
    auto close = ScopeExit([] { fMainEdit->CloseAll(); });
    fMainEdit->OpenOrder(id.AsInteger());
    if (fMainEdit->OrderId() != id.AsInteger()) {
      // Another workstation deleted it: the list lets it go.
      DM->RequeryOrders(id);
      return;
    }
    fMainEdit->Execute();
  }
  // The list shows the order as it was saved.
  DM->RefreshOrder(id);
  TimingMilestone("order-list-refreshed");
}

void TfMain::gFixDblClick(TObject* Sender) { tbEditClick(Sender); }
