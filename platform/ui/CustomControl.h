#pragma once
// TCustomControl: a windowed control that paints itself. A custom control
// derives from it, overrides Paint (drawing on Canvas()) and the virtual
// methods or named handlers it needs, always calling the inherited one.
// Messages of its own: override WndProc, test Msg, and pass the rest to the
// inherited WndProc.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/ControlCanvas.h"
#include "platform/ui/WinControl.h"

#include <memory>

class TCustomControl : public TWinControl {
  RTL_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

  RTL_EVENT(TNotifyEvent, OnPaint)

 protected:
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  void FontChanged() override;

 private:
  TOwnedPtr<TControlCanvas> FCanvas;
};
