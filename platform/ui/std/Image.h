#pragma once
// TImage: shows a picture (DestRect says where).

#include "platform/ui/Controls.h"

#include <memory>

class TImage : public TGraphicControl {
  RTL_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  RTL_PROPERTY(bool, Center, false, Invalidate())
  RTL_OWNED_PROPERTY(TPicture, Picture, )
  // With Stretch: the picture keeps its aspect ratio. Without: a picture
  // larger than the control is scaled down to fit, keeping its aspect.
  RTL_PROPERTY(bool, Proportional, false, Invalidate())
  RTL_PROPERTY(bool, Stretch, false, Invalidate())
  // Also makes the picture's graphic transparent (again, when it changed).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  RTL_PUBLISH(Transparent, .Default(false))
  // Where the picture is drawn, client coordinates.
  TRect DestRect() const;

 protected:
  void Paint() override;

 private:
  bool FTransparent = false;
};
