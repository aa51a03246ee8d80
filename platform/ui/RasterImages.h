#pragma once
// The raster formats besides the bitmap: PNG, JPEG, GIF and icons.

#include "platform/ui/Graphic.h"

#include <memory>

class TPngImage : public TRasterGraphic {
  RTL_CLASS(TPngImage, TRasterGraphic)
 public:
  TPngImage() = default;
  const char* FormatName() const override { return "PNG"; }

 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};

// A JPEG photo keeps the file it was read from: the pixels are decoded when
// first asked for, a drawing into a rectangle of half the size or less
// decodes at that size (the JPEG decoder's own reduced scales, far cheaper
// than the whole photo), and saving gives back the file itself until the
// picture is changed (no loss from compressing it again).
class TJPEGImage : public TRasterGraphic {
  RTL_CLASS(TJPEGImage, TRasterGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  const char* FormatName() const override { return "JPEG"; }
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FData.isEmpty() && TRasterGraphic::Empty(); }
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() const override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  // The file the picture was read from, empty once the picture changed.
  const QByteArray& JPEGData() const { return FData; }
  // Why the file's pixels could not be decoded (empty while they could, or
  // were not asked for yet): the picture then stays empty.
  const String& DecodeError() const { return FDecodeError; }
  // The quality saved (0..100) and whether the picture is saved grey.
  RTL_PUBLIC_PROPERTY(int, CompressionQuality, 90, ImageChanging())
  RTL_PUBLIC_PROPERTY(bool, Grayscale, false, ImageChanging())

 protected:
  void FlushCanvas() const override;
  void ImageChanging() override;

 private:
  struct TScaled;
  QByteArray FData;
  mutable String FDecodeError;
  // The last reduced decode, shared by the copies of one file.
  std::shared_ptr<TScaled> FScaled;
};

// Why the graphic could not be drawn, once a drawing tried: a JPEG's
// DecodeError; empty for every other graphic and for one that drew.
String GraphicDecodeError(const TGraphic* Graphic);
// What a picture control shows in place of a picture it could not draw:
// Text wrapped and centred in Box, in the canvas's font.
void DrawGraphicFailure(TCanvas* Canvas, const TRect& Box, const String& Text);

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
