/*
 * Frees the owned entries, or lets a single one leave the list alive; FItems does the storing.
 */
#include "script/ItemList.h"

TfsItemList::~TfsItemList() { FItems.Clear(); }

void TfsItemList::Remove(TObject* Item) {
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Get(i) == Item) {
      FItems.Extract(i).release();  // handed back to whoever holds it
      return;
    }
}

void TfsItemList::Clear() { FItems.Clear(); }

RTL_CLASS_IMPL(TfsItemList)
