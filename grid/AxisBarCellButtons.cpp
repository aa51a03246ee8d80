/*
 * Makes a cell editor's main button and further buttons through the host on first reading, returns
 * the same objects afterwards, and passes their change events to the host.
 */
#include "grid/AxisBarCellButtons.h"

#include "controls/EditButtons.h"
#include "grid/AxisBarEditButtons.h"

TAxisBarCellButtonsEh::~TAxisBarCellButtonsEh() {
  // The column is going: it hears no more of its buttons.
  if (FEditButton) FEditButton->OnChanged = nullptr;
  if (FEditButtons) FEditButtons->OnChanged = nullptr;
}

TAxisBarMainEditButtonEh* TAxisBarCellButtonsEh::EditButton() {
  if (!FEditButton) {
    FEditButton = FHost.MakeEditButton();
    // Holds the host's address, so the host must not move while the button lives.
    FEditButton->OnChanged = [Host = &FHost](TObject* Sender) { Host->CellButtonChanged(Sender); };
  }
  return FEditButton.get();
}

TEditButtonsEh* TAxisBarCellButtonsEh::EditButtons() {
  if (!FEditButtons) {
    FEditButtons = FHost.MakeEditButtons();
    FEditButtons->OnChanged = [Host = &FHost](TCollectionItem*) { Host->CellButtonChanged(nullptr); };
  }
  return FEditButtons.get();
}
