/*
 * Holds the host control and its interface as a pair that changes together, so a null holder
 * clears both.
 */
#include "dbcontrols/DBEditEhInplace.h"

#include "dbcontrols/DBControlsConsts.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/InplaceEditHolder.h"

// The grid that hosts an edit box as its in-place editor.

void TDBEditInplaceEh::SetHolder(TWinControl* AHolder) {
  if (AHolder == FInplaceEditHolder) return;
  IInplaceEditHolderEh* intf = nullptr;
  if (AHolder) {
    intf = dynamic_cast<IInplaceEditHolderEh*>(AHolder);
    if (!intf) RaiseMsg<Exception>(SInplaceEditHolderNoIntf);
  }
  // Nothing is stored until the cast has succeeded, so a raise cannot leave the two fields
  // pointing at different holders.
  FInplaceEditHolder = AHolder;
  FIntfInplaceEditHolder = intf;
}

bool TDBEditInplaceEh::HolderAllowsChange() const {
  return FIntfInplaceEditHolder && FIntfInplaceEditHolder->InplaceEditCanModify(&FEdit);
}
