#include "controls/PictureEh.h"

TRect PlacePictureEh(int W, int H, const TRect& R, TImagePlacementEh Placement) {
  const int cw = R.Width(), ch = R.Height();
  if (Placement == ipReduceFitEh) Placement = W > cw || H > ch ? ipFitEh : ipCenterCenterEh;
  int w = W, h = H;
  switch (Placement) {
    case ipFillEh:
      if (w <= 0 || h <= 0) {
        w = cw;
        h = ch;
      } else {
        // Covers the rectangle: as high as it, or as wide when that is short.
        const double a = double(h) / w;
        w = int(ch / a);
        h = ch;
        if (w < cw) {
          h = int(a * cw);
          w = cw;
        }
      }
      break;
    case ipFitEh:
      if (w <= 0 || h <= 0) {
        w = cw;
        h = ch;
      } else {
        // Inside the rectangle: as wide as it, or as high when that is too high.
        const double a = double(w) / h;
        h = int(cw / a);
        w = cw;
        if (ch < h) {
          w = int(ch * a);
          h = ch;
        }
      }
      break;
    case ipStretchEh:
      w = cw;
      h = ch;
      break;
    default: break;
  }
  int dx = 0, dy = 0;
  switch (Placement) {
    case ipTopCenterEh: dx = (cw - w) / 2; break;
    case ipTopRightEh: dx = cw - w; break;
    case ipCenterLeftEh: dy = (ch - h) / 2; break;
    case ipCenterCenterEh:
      dx = (cw - w) / 2;
      dy = (ch - h) / 2;
      break;
    case ipCenterRightEh:
      dx = cw - w;
      dy = (ch - h) / 2;
      break;
    case ipBottomLeftEh: dy = ch - h; break;
    case ipBottomCenterEh:
      dx = (cw - w) / 2;
      dy = ch - h;
      break;
    case ipBottomRightEh:
      dx = cw - w;
      dy = ch - h;
      break;
    case ipFillEh:
      // The overflowing side is centred.
      if (h != ch)
        dy = (ch - h) / 2;
      else
        dx = (cw - w) / 2;
      break;
    case ipFitEh:
      if (w == cw)
        dy = (ch - h) / 2;
      else
        dx = (cw - w) / 2;
      break;
    default: break;
  }
  return Bounds(R.Left + dx, R.Top + dy, w, h);
}

TRect TPictureEh::GetDestRect(const TRect& SrcRect, TImagePlacementEh Placement) const {
  return PlacePictureEh(Width(), Height(), SrcRect, Placement);
}

void TPictureEh::PaintTo(TCanvas* Canvas, const TRect& DestRect, TImagePlacementEh Placement, TPoint, const TRect&) {
  TGraphic* g = Graphic();
  if (!Canvas || !g || g->Empty()) return;
  if (Placement != ipTileEh) {
    g->Draw(Canvas, GetDestRect(DestRect, Placement));
    return;
  }
  const int w = g->Width(), h = g->Height();
  if (w <= 0 || h <= 0) return;
  for (int y = DestRect.Top; y < DestRect.Bottom; y += h)
    for (int x = DestRect.Left; x < DestRect.Right; x += w) g->Draw(Canvas, Bounds(x, y, w, h));
}

RTL_CLASS_IMPL(TPictureEh)
