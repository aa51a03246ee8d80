#pragma once
// TBevel: a box, a frame or a line that looks lowered or raised.

#include "platform/ui/Controls.h"

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
RTL_ENUM_INFO(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer")
enum TBevelStyle { bsLowered, bsRaised };
RTL_ENUM_INFO(TBevelStyle, "bsLowered", "bsRaised")

class TBevel : public TGraphicControl {
  RTL_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* AOwner);
  RTL_PROPERTY(TBevelShape, Shape, bsBox, Invalidate())
  RTL_PROPERTY(TBevelStyle, Style, bsLowered, Invalidate())

 protected:
  void Paint() override;
};
