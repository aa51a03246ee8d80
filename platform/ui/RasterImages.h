#pragma once
// The raster formats besides the bitmap: PNG, JPEG, GIF and icons.

#include "platform/ui/Graphic.h"

class TPngImage : public TRasterGraphic {
  RTL_CLASS(TPngImage, TRasterGraphic)
 public:
  TPngImage() = default;
  const char* FormatName() const override { return "PNG"; }

 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};

class TJPEGImage : public TRasterGraphic {
  RTL_CLASS(TJPEGImage, TRasterGraphic)
 public:
  TJPEGImage() = default;
  const char* FormatName() const override { return "JPEG"; }
  QByteArray SaveToBytes() const override;
  // The quality saved (0..100) and whether the picture is saved grey.
  RTL_PUBLIC_PROPERTY(int, CompressionQuality, 90, )
  RTL_PUBLIC_PROPERTY(bool, Grayscale, false, )
};

class TGIFImage : public TRasterGraphic {
  RTL_CLASS(TGIFImage, TRasterGraphic)
 public:
  TGIFImage() = default;
  const char* FormatName() const override { return "GIF"; }
  QByteArray SaveToBytes() const override;

 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};

class TIcon : public TRasterGraphic {
  RTL_CLASS(TIcon, TRasterGraphic)
 public:
  TIcon() = default;
  const char* FormatName() const override { return "ICO"; }

 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};
