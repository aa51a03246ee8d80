#pragma once
// The base of the library's custom-drawn controls.

#include "platform/ui/Controls.h"

class TCustomControlEh : public TCustomControl {
  RTL_CLASS(TCustomControlEh, TCustomControl)
 public:
  explicit TCustomControlEh(TComponent* AOwner) : TCustomControl(AOwner) {}
  // Destroys and re-creates the control's window.
  void RecreateWndHandle() { RecreateWnd(); }
};

// The control's client origin on the screen with the control's width and
// height.
inline TRect ClientToScreenRect(TControl* Control) {
  const TPoint o = Control->ClientOrigin();
  return Bounds(o.X, o.Y, Control->Width(), Control->Height());
}
