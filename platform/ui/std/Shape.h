#pragma once
// TShape: a rectangle, square, rounded rectangle or square, ellipse or circle
// drawn with its Pen and filled with its Brush.

#include "platform/ui/Controls.h"

#include <memory>

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
RTL_ENUM_INFO(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle")

class TShape : public TGraphicControl {
  RTL_CLASS(TShape, TGraphicControl)
 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;
  RTL_OWNED_PROPERTY(TBrush, Brush, )
  RTL_OWNED_PROPERTY(TPen, Pen, )
  RTL_PROPERTY(TShapeType, Shape, stRectangle, Invalidate())

 protected:
  void Paint() override;
};
