/*
 * Pairs an image with a canvas that is made on the first call of Canvas() and then kept.
 * FlushCanvas ends that canvas's painter but leaves the canvas itself, so a pointer to it stays
 * good as long as the bitmap lives.
 */
#pragma once
// TBitmap: a raster image with a canvas of its own to draw on.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Graphic.h"

#include <memory>

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmapCanvas;

class TBitmap : public TRasterGraphic {
  RTL_CLASS(TBitmap, TRasterGraphic)
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;

  void Assign(TPersistent* Source) override;
  TCanvas* Canvas();
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  RTL_PUBLIC_PROPERTY(TAlphaFormat, AlphaFormat, afIgnored, )
  RTL_PUBLIC_PROPERTY(bool, IgnorePalette, false, )
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  // Start of pixel row Y (32 bits per pixel).
  uint32_t* ScanLine(int Y);
  void FreeImage() {}
  void Dormant() {}
  const char* FormatName() const override { return "BMP"; }
  void SetSize(int AWidth, int AHeight) override;

 protected:
  QImage::Format DefaultFormat() const override;
  void FlushCanvas() const override;

 private:
  friend class TBitmapCanvas;
  // Together with the alpha format it picks the image format; the pixels stay 32 bits wide
  // whatever it says.
  TPixelFormat FPixelFormat = pfDevice;
  mutable TOwnedPtr<TBitmapCanvas> FCanvas;
};
