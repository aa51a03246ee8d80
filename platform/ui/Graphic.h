#pragma once
// TGraphic: an image that draws itself on a canvas and loads and saves its
// file format; TRasterGraphic: a graphic held as a QImage, the base of the
// bitmap and the other raster formats (RasterImages.h).

#include "platform/rtl/Classes.h"
#include "platform/ui/Canvas.h"

#include <QByteArray>
#include <QImage>

class TStream;

RTL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
RTL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

using TGraphicClass = TClass;

class TGraphic : public TPersistent {
  RTL_CLASS(TGraphic, TPersistent)
 public:
  TGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual void SetSize(int AWidth, int AHeight) {
    SetWidth(AWidth);
    SetHeight(AHeight);
  }
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  // Set by every change.
  RTL_PUBLIC_PROPERTY(bool, Modified, false, )

  // Reads the image from bytes; raises EInvalidGraphic when they are not an
  // image of this class's format.
  virtual void LoadFromBytes(const QByteArray& Data) = 0;
  virtual QByteArray SaveToBytes() const = 0;
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  // The image as an ARGB or RGB image (empty for an empty graphic).
  virtual QImage ToImage() const = 0;
  // Draws into R on the canvas (scaled when R differs from the size).
  virtual void Draw(TCanvas* Canvas, const TRect& R);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  bool FTransparent = false;
};

enum TTransparentMode { tmAuto, tmFixed };

// An image held as a QImage, drawn by the graphic classes of each format.
class TRasterGraphic : public TGraphic {
  RTL_CLASS(TRasterGraphic, TGraphic)
 public:
  TRasterGraphic() = default;
  ~TRasterGraphic() override;

  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FImage.isNull(); }
  // An empty image still answers the size last asked for, so that setting
  // Width and then Height one at a time makes a picture of both.
  int Width() const override { return FImage.isNull() ? FEmptyWidth : FImage.width(); }
  int Height() const override { return FImage.isNull() ? FEmptyHeight : FImage.height(); }
  void SetWidth(int Value) override { SetSize(Value, Height()); }
  void SetHeight(int Value) override { SetSize(Width(), Value); }
  void SetSize(int AWidth, int AHeight) override;
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() const override;
  QImage ToImage() const override;
  void Draw(TCanvas* Canvas, const TRect& R) override;

  // The colour drawn as transparent: the bottom-left pixel in tmAuto mode.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // Direct access to the image (ends any painting on it first).
  QImage& Image();
  const QImage& Image() const;
  void SetImage(const QImage& Value);

  // The file format Qt writes for this class ("BMP", "PNG", "JPEG", ...).
  virtual const char* FormatName() const = 0;

 protected:
  virtual QImage::Format DefaultFormat() const { return QImage::Format_RGB32; }
  // Image in Format's bytes (Quality -1: the format's default); raises
  // EInvalidGraphicOperation when it cannot be written.
  static QByteArray WriteImage(const QImage& Image, const char* Format, int Quality = -1);
  // Ends painting on the image by the bitmap canvas (TBitmap); a graphic
  // that decodes on demand decodes here (StoreDecoded).
  virtual void FlushCanvas() const {}
  // The image is about to change (written through Image(), replaced,
  // resized or assigned): a graphic that keeps its file lets it go.
  virtual void ImageChanging() {}
  // An image not decoded yet: empty, answering the size given.
  void SetPendingImage(int AWidth, int AHeight);
  // The decoded image of a pending one.
  void StoreDecoded(const QImage& Value) const { FImage = Value; }

 private:
  mutable QImage FImage;
  int FEmptyWidth = 0;
  int FEmptyHeight = 0;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
};
