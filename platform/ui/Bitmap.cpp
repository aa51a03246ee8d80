// The bitmap and the canvas that draws on its image.
#include "platform/ui/Bitmap.h"

#include "platform/ui/UIConsts.h"

#include <QPainter>

// Paints on the bitmap's image through a painter made at the first drawing call and ended by
// Release.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* B) : FBitmap(B) {}
  ~TBitmapCanvas() override { Release(); }
  void Release() { ReleasePainter(); }

 protected:
  void CreateHandle() override {
    QImage& image = FBitmap->Image();
    // An empty bitmap gets no painter, so HandleNeeded answers false and the drawing calls do
    // nothing.
    if (image.isNull()) return;
    SetPainter(std::make_unique<QPainter>(&image));
  }

 private:
  TBitmap* FBitmap;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() { FCanvas.reset(); }

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Set before the base class copies, so DefaultFormat already answers for the new settings
    // meanwhile.
    FPixelFormat = b->FPixelFormat;
    FAlphaFormat = b->FAlphaFormat;
  }
  TRasterGraphic::Assign(Source);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::FlushCanvas() const {
  if (FCanvas) FCanvas->Release();
}

// Both results take 32 bits per pixel, which ScanLine relies on: pf1bit also gives RGB32.
QImage::Format TBitmap::DefaultFormat() const {
  return FPixelFormat == pf32bit && FAlphaFormat != afIgnored ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32;
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  QImage& image = Image();
  if (!image.isNull()) image = image.convertToFormat(DefaultFormat());
  Changed();
}

void TBitmap::SetSize(int AWidth, int AHeight) { TRasterGraphic::SetSize(AWidth, AHeight); }

// Rows run from 0 to height - 1, so an empty bitmap raises for every Y. The pointer is good only
// until the image is replaced, as SetPixelFormat may do.
uint32_t* TBitmap::ScanLine(int Y) {
  QImage& image = Image();
  if (Y < 0 || Y >= image.height()) RaiseMsg<EInvalidGraphicOperation>(SScanLine);
  return reinterpret_cast<uint32_t*>(image.scanLine(Y));
}

RTL_CLASS_IMPL(TBitmap)
