#include "dbcontrols/DBEditEhPaintState.h"

#include "controls/EditOverlay.h"
#include "dbcontrols/DBEditEh.h"

#include <utility>

// The overlay over the edit window and the state of the flat edit's active
// border.

void TDBEditPaintStateEh::AttachOverlay(QWidget* W, std::function<void(TCanvas*)> Paint) {
  DetachOverlay();
  if (W) FOverlay = new TEditOverlayEh(W, &FEdit, std::move(Paint));
}

void TDBEditPaintStateEh::DetachOverlay() {
  if (!FOverlay) return;
  // The overlay goes with the edit window; it must not call back meanwhile.
  FOverlay->Detach();
  FOverlay = nullptr;
}

void TDBEditPaintStateEh::InvalidateOverlay() {
  if (FOverlay) FOverlay->update();
}

bool TDBEditPaintStateEh::UpdateBorderActive(bool Focused) {
  const bool active = Focused || FMouseAboveControl || FEdit.AlwaysShowBorder();
  if (active == FBorderActive) return false;
  FBorderActive = active;
  return true;
}
