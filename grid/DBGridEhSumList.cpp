/*
 * Lets the grid's sum list hook and release dataset events through the producer, or only flip the
 * taken-over flag while the owner grid is being designed. Both calls ask the grid afresh, so the
 * design state must be the same at hooking and release.
 */
#include "grid/DBGridEhSumList.h"

#include "grid/DBGridEh.h"

TDBGridEhSumList::TDBGridEhSumList(TComponent* AOwner) : TDBSumListProducer(AOwner) {
  SetDesignTimeWork(true);
  SetActive(false);
}

TCustomDBGridEh* TDBGridEhSumList::Grid() const { return dynamic_cast<TCustomDBGridEh*>(Owner()); }

bool TDBGridEhSumList::GridDesigning() const {
  TCustomDBGridEh* g = Grid();
  return g && g->ComponentState().Contains(csDesigning);
}

void TDBGridEhSumList::SetDataSetEvents() {
  // No handler of the designer's making is left in the dataset.
  if (GridDesigning())
    SetEventsOverloaded(true);
  else
    TDBSumListProducer::SetDataSetEvents();
}

void TDBGridEhSumList::ReturnEvents() {
  if (GridDesigning())
    SetEventsOverloaded(false);
  else
    TDBSumListProducer::ReturnEvents();
}

void TDBGridEhSumList::RecalcAll() {
  TCustomDBGridEh* g = Grid();
  // Without an owning grid there is no recount either.
  if (!g || g->ComponentState().Contains(csLoading)) return;
  TDBSumListProducer::RecalcAll();
}

RTL_CLASS_IMPL(TDBGridEhSumList)
