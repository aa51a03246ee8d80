/*
 * Keeps the popup's state in fields that are set and cleared as one, and uses the edit window's
 * message queue to remember a popup that has just closed. PostClosedMarker leaves a message there;
 * the queries peek without removing, so asking does not consume the marker.
 */
#include "dbcontrols/DBEditEhDropDown.h"

#include "controls/EditButtonControl.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ui/MessageQueue.h"

// The drop-down of an edit box's buttons: the button whose popup is open,
// and the markers a closed popup leaves in the edit's message queue.

void TDBEditDropDownEh::SetDroppedDown(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl) {
  FDroppedDown = true;
  FDroppedDownButton = EditButton;
  FDroppedDownButtonControl = EditButtonControl;
  if (EditButtonControl) EditButtonControl->SetAlwaysDown(true);
}

void TDBEditDropDownEh::SetClosedUp() {
  // The control is let up first, while its pointer is still known.
  if (FDroppedDownButtonControl) FDroppedDownButtonControl->SetAlwaysDown(false);
  FDroppedDown = false;
  FDroppedDownButton = nullptr;
  FDroppedDownButtonControl = nullptr;
}

bool TDBEditDropDownEh::ClickClosesUp(const TObject* Sender) const {
  return FDroppedDown && !FNoClickCloseUp && Sender == FDroppedDownButtonControl;
}

void TDBEditDropDownEh::PostClosedMarker(TEditButtonEh* EditButton) {
  HWND h = FEdit.Handle();
  // The edit's own address stands for a popup without a button; ClosedMarkerPending builds the
  // same value to compare.
  PostMessage(h, CM_DROPDOWNFORMCLOSEDEH, WPARAM(h), EditButton ? LPARAM(EditButton) : LPARAM(&FEdit));
}

bool TDBEditDropDownEh::ClosedMarkerPending(TEditButtonEh* EditButton) const {
  if (!FEdit.HandleAllocated()) return false;
  TMsg msg;
  if (!PeekMessage(msg, FEdit.Widget(), CM_DROPDOWNFORMCLOSEDEH, CM_DROPDOWNFORMCLOSEDEH, PM_NOREMOVE)) return false;
  return msg.lParam == (EditButton ? LPARAM(EditButton) : LPARAM(&FEdit));
}

bool TDBEditDropDownEh::ClosedByPress(UINT Msg, const TEditButtonControlEh* EditButtonControl) const {
  if (!FEdit.HandleAllocated() || !EditButtonControl) return false;
  TMsg msg;
  // The press is matched by the Tag its message carries in wParam.
  return PeekMessage(msg, FEdit.Widget(), Msg, Msg, PM_NOREMOVE) && msg.wParam == WPARAM(EditButtonControl->Tag());
}
