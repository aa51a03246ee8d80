/*
 * Draws a picture at its own size, stretched to the control, or fitted by aspect ratio. When the
 * picture changes, an auto-sized control takes its dimensions and repaints; painting works out the
 * destination rectangle afresh, so no placement is stored.
 */
#include "platform/ui/std/Image.h"

#include "platform/ui/RasterImages.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  FPicture->OnChange = [this](TObject*) {
    if (AutoSize() && FPicture->Width() > 0) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
  };
}

// The handler captures this, so it is detached before the picture member is destroyed.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(Value);
  Invalidate();
}

TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  if (w <= 0 || h <= 0) return TRect(0, 0, 0, 0);
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional) {
      // Fit the longer side first, then make sure the other one fits too.
      const double xy = double(w) / h;
      // A 200 by 100 picture in a 100 by 30 control first becomes 100 by 50; that is too high, so
      // it ends as 60 by 30.
      if (w > h) {
        w = cw;
        h = int(cw / xy);
        if (h > ch) {
          h = ch;
          w = int(ch * xy);
        }
      } else {
        h = ch;
        w = int(ch * xy);
        if (w > cw) {
          w = cw;
          h = int(cw / xy);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r(0, 0, w, h);
  // A picture larger than the control gets negative offsets and overhangs both sides evenly.
  if (FCenter) {
    const int dx = (cw - w) / 2, dy = (ch - h) / 2;
    r = TRect(dx, dy, dx + w, dy + h);
  }
  return r;
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  Canvas()->StretchDraw(DestRect(), g);
  // A picture that could not be decoded says why in its place.
  if (const String failure = GraphicDecodeError(g); !failure.isEmpty()) {
    Canvas()->Font()->Assign(Font());
    DrawGraphicFailure(Canvas(), ClientRect(), failure);
  }
}

RTL_CLASS_IMPL(TImage)
