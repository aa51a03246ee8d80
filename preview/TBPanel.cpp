/*
 * Makes a flat, opaque panel that chooses its alignment anew when it is given a parent.
 */
#include "preview/TBPanel.h"

TfrxTBPanel::TfrxTBPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 8, 8);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetCaption(String());
  SetControlStyle(ControlStyle() - csParentBackground + csOpaque);
}

void TfrxTBPanel::SetParent(TWinControl* AParent) {
  TPanel::SetParent(AParent);
  if (ComponentState().Contains(csDestroying) || !AParent) return;
  // A parent that is not a TPanel leaves the alignment as it was, at first the constructor's
  // alLeft.
  if (auto* panel = dynamic_cast<TPanel*>(AParent)) {
    const TWinControl* outer = panel->Parent();
    const bool side = outer && (outer->Align() == alLeft || outer->Align() == alRight);
    SetAlign(side ? alTop : alLeft);
  }
}

RTL_CLASS_IMPL(TfrxTBPanel)
