#pragma once
// TPictureEh: a picture that places itself in a rectangle - at one of nine
// anchors at its own size, scaled to fill or to fit (keeping its aspect),
// reduced to fit only when too large, stretched, or tiled:
//
//   TRect r = picture->GetDestRect(cell, ipFitEh);      // where it goes
//   picture->PaintTo(canvas, cell, ipTileEh, TPoint(), cell);
//
// A filled picture overflows one side and is centred on it (the caller
// clips); tiled copies are drawn whole from the top-left.

#include "platform/ui/Picture.h"

enum TImagePlacementEh {
  ipTopLeftEh,
  ipTopCenterEh,
  ipTopRightEh,
  ipCenterLeftEh,
  ipCenterCenterEh,
  ipCenterRightEh,
  ipBottomLeftEh,
  ipBottomCenterEh,
  ipBottomRightEh,
  ipFillEh,
  ipReduceFitEh,
  ipFitEh,
  ipStretchEh,
  ipTileEh
};
RTL_ENUM_INFO(TImagePlacementEh, "ipTopLeftEh", "ipTopCenterEh", "ipTopRightEh", "ipCenterLeftEh", "ipCenterCenterEh",
              "ipCenterRightEh", "ipBottomLeftEh", "ipBottomCenterEh", "ipBottomRightEh", "ipFillEh", "ipReduceFitEh",
              "ipFitEh", "ipStretchEh", "ipTileEh")

class TPictureEh : public TPicture {
  RTL_CLASS(TPictureEh, TPicture)
 public:
  TPictureEh() = default;
  // Where the picture is drawn for the rectangle SrcRect.
  virtual TRect GetDestRect(const TRect& SrcRect, TImagePlacementEh Placement) const;
  // Draws the picture into DestRect as placed; ShiftPoint and ClipRect are
  // not used.
  virtual void PaintTo(TCanvas* Canvas, const TRect& DestRect, TImagePlacementEh Placement, TPoint ShiftPoint,
                       const TRect& ClipRect);
};

// The placement of a PictureWidth x PictureHeight picture in Bound, whose
// top-left is moved in by the margins (a grid's background picture uses
// them). Reduce-fit, stretch and tile keep the picture where it is; the
// picture's own GetDestRect decides reduce-fit first.
TRect CalcImageDestRectEh(TImagePlacementEh Placement, int PictureWidth, int PictureHeight, const TRect& Bound,
                          int HorzMargin = 0, int VertMargin = 0);
