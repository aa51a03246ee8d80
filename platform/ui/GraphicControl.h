#pragma once
// TGraphicControl: a control without a window handle of its own that paints
// itself on its parent (labels, shapes, speed buttons).

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Control.h"
#include "platform/ui/ControlCanvas.h"

#include <memory>

class TGraphicControl : public TControl {
  RTL_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  virtual void Paint() {}
  void WMPaint(TMessage& Message) override;
  void FontChanged() override;

 private:
  TOwnedPtr<TControlCanvas> FCanvas;
};
