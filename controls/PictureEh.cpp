/*
 * Works out where a picture goes in a rectangle and draws it there. PaintTo tiles by itself and
 * sends the other placements through GetDestRect, which settles reduce-fit and leaves the
 * arithmetic to CalcImageDestRectEh. That function first chooses the size, then shifts the
 * rectangle by the space left over.
 */
#include "controls/PictureEh.h"

TRect CalcImageDestRectEh(TImagePlacementEh Placement, int W, int H, const TRect& B, int HorzMargin, int VertMargin) {
  const int bw = B.Width(), bh = B.Height();
  const bool empty = W <= 0 || H <= 0;
  int width = W, height = H;
  // Scaled to the bound's height or to its width, keeping the proportions.
  auto byHeight = [&] {
    // The product is taken in 64 bits because bh * W can overflow an int before the division.
    height = bh;
    width = int(Int64(bh) * W / H);
  };
  auto byWidth = [&] {
    width = bw;
    height = int(Int64(bw) * H / W);
  };
  // An empty picture has no proportions, and scaling it could divide by a zero side, so it takes
  // the whole bound.
  if ((Placement == ipFillEh || Placement == ipFitEh) && empty) {
    width = bw;
    height = bh;
  } else if (Placement == ipFillEh) {
    // Covers the bound.
    byHeight();
    // A 200 x 100 picture in a 100 x 100 bound gets height 100 and width 200, which covers it; dx
    // is then -100 and the offset -50, so 50 overflows on each side.
    if (width < bw) byWidth();
  } else if (Placement == ipFitEh) {
    // Stays inside the bound.
    byWidth();
    // The same picture in the same bound becomes 100 x 50 here and is later moved down by 25.
    if (height > bh) byHeight();
  } else if (Placement == ipStretchEh) {
    width = bw;
    height = bh;
  }
  TRect r = Bounds(B.Left + HorzMargin, B.Top + VertMargin, width, height);
  const int dx = bw - width, dy = bh - height;
  switch (Placement) {
    case ipTopCenterEh: r.Offset(dx / 2, 0); break;
    case ipTopRightEh: r.Offset(dx, 0); break;
    case ipCenterLeftEh: r.Offset(0, dy / 2); break;
    case ipCenterCenterEh: r.Offset(dx / 2, dy / 2); break;
    case ipCenterRightEh: r.Offset(dx, dy / 2); break;
    case ipBottomLeftEh: r.Offset(0, dy); break;
    case ipBottomCenterEh: r.Offset(dx / 2, dy); break;
    case ipBottomRightEh: r.Offset(dx, dy); break;
    case ipFillEh:
      // The overflowing side is centred.
      if (height != bh)
        r.Offset(0, dy / 2);
      else
        r.Offset(dx / 2, 0);
      break;
    case ipFitEh:
      if (width == bw)
        r.Offset(0, dy / 2);
      else
        r.Offset(dx / 2, 0);
      break;
    default: break;
  }
  return r;
}

TRect TPictureEh::GetDestRect(const TRect& SrcRect, TImagePlacementEh Placement) const {
  // A picture is reduced to fit only when it does not fit; otherwise it is
  // centred at its own size.
  if (Placement == ipReduceFitEh)
    Placement = Width() > SrcRect.Width() || Height() > SrcRect.Height() ? ipFitEh : ipCenterCenterEh;
  return CalcImageDestRectEh(Placement, Width(), Height(), SrcRect);
}

void TPictureEh::PaintTo(TCanvas* Canvas, const TRect& DestRect, TImagePlacementEh Placement, TPoint, const TRect&) {
  TGraphic* g = Graphic();
  if (!Canvas || !g || g->Empty()) return;
  if (Placement != ipTileEh) {
    g->Draw(Canvas, GetDestRect(DestRect, Placement));
    return;
  }
  const int w = g->Width(), h = g->Height();
  // A zero step would make the loops below endless.
  if (w <= 0 || h <= 0) return;
  for (int y = DestRect.Top; y < DestRect.Bottom; y += h)
    for (int x = DestRect.Left; x < DestRect.Right; x += w) g->Draw(Canvas, Bounds(x, y, w, h));
}

RTL_CLASS_IMPL(TPictureEh)
