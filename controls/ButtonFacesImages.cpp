// Button faces: images of an image list drawn centred or aligned in a cell.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"

#include <optional>

// Centres the image and clips only when it sticks out of the cell. A 16-pixel image in a 10-pixel
// cell starts at (10 - 16) / 2 = -3 and loses three pixels on each side.
void DrawImage(TCanvas* DC, const TRect& ARect, TCustomImageList* Images, int ImageIndex, bool Selected) {
  if (!Images || !Images->HandleAllocated() || ImageIndex < 0 || ImageIndex >= Images->Count()) return;
  const int x = ARect.Left + (ARect.Width() - Images->Width()) / 2;
  const int y = ARect.Top + (ARect.Height() - Images->Height()) / 2;
  const TRect image = Bounds(x, y, Images->Width(), Images->Height());
  TRect inside;
  const bool fits = IntersectRect(inside, image, ARect) && inside == image;
  std::optional<TClipRectangleEh> clip;
  if (!fits) clip.emplace(DC, ARect);
  unsigned style = Images->ImageType() == itMask ? ILD_MASK : ILD_NORMAL;
  if (Selected) style |= ILD_SELECTED;
  // A selected image is blended with the highlight colour in place of the list's own blend colour.
  const TColorRef blend = Selected ? GetRGBColor(clHighlight) : GetRGBColor(Images->BlendColor());
  ImageList_DrawEx(Images, ImageIndex, DC, x, y, 0, 0, GetRGBColor(Images->BkColor()), blend, style);
}

// ClipRect only decides whether anything is drawn; the clip set further down is ARect. An image
// list takes precedence over Bitmap, and a bad Index draws nothing instead of falling back to the
// bitmap.
void DrawClipped(TCustomImageList* imList, TBitmap* Bitmap, TCanvas* ACanvas, const TRect& ARect, int Index,
                 int ALeftMarg, TAlignment Align, const TRect& ClipRect) {
  TRect meet;
  if (!IntersectRect(meet, ARect, ClipRect)) return;
  int w = 0, h = 0;
  if (imList) {
    if (Index < 0 || Index >= imList->Count()) return;
    w = imList->Width();
    h = imList->Height();
  } else if (Bitmap && !Bitmap->Empty()) {
    w = Bitmap->Width();
    h = Bitmap->Height();
  } else {
    return;
  }
  int x;
  if (Align == taRightJustify)
    x = ARect.Right - w;
  else if (Align == taCenter)
    x = (ARect.Left + ARect.Right - w) / 2;
  else
    x = ARect.Left;
  // Added after the alignment, so a positive margin moves a right-aligned image past the cell's
  // right edge, where the clip cuts it.
  x += ALeftMarg;
  const int y = ARect.Top + (ARect.Height() - h) / 2;
  const TRect image = Bounds(x, y, w, h);
  TRect inside;
  const bool fits = IntersectRect(inside, image, ARect) && inside == image;
  std::optional<TClipRectangleEh> clip;
  if (!fits) clip.emplace(ACanvas, ARect);
  if (imList)
    imList->Draw(ACanvas, x, y, Index, true);
  else
    ACanvas->Draw(x, y, Bitmap);
}
