/*
 * Routes the closing of a popup to the combo edit that owns it, found by a cast on the owner, and
 * turns Enter and Esc into that call.
 */
#include "controls/ComboEdit.h"

#include "controls/PopupWatch.h"
#include "platform/ui/Forms.h"

#include <QWidget>

IComboEditEh* ComboEditOf(TComponent* AComponent) {
  return InDestructionEh(AComponent) ? nullptr : dynamic_cast<IComboEditEh*>(AComponent);
}

void CloseUpThroughOwnerEh(TWinControl* Popup, bool Accept) {
  if (InDestructionEh(Popup)) return;
  if (IComboEditEh* edit = ComboEditOf(Popup->Owner()))
    edit->CloseUp(Accept);
  else if (Popup->HandleAllocated())
    Popup->Handle()->hide();
}

bool CloseUpKeyEh(TWinControl* Popup, Word& Key) {
  if (Key != VK_RETURN && Key != VK_ESCAPE) return false;
  const bool accept = Key == VK_RETURN;
  // Cleared only after accept has been read from it.
  Key = 0;
  CloseUpThroughOwnerEh(Popup, accept);
  return true;
}
