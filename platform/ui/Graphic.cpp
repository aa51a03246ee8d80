// Graphics and raster graphics: loading, saving and drawing.
#include "platform/ui/Graphic.h"

#include "platform/rtl/Streams.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UIConsts.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

// ---- TGraphic -------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// The flag is set before the handler runs, so OnChange already sees the graphic as modified.
void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromBytes(file.ReadAll());
}

void TGraphic::SaveToFile(const String& FileName) const {
  // Encoding comes first: if it raises, the file has not been opened for creation yet.
  const QByteArray data = SaveToBytes();
  TFileStream file(FileName, fmCreate);
  file.WriteBuffer(data);
}

void TGraphic::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || !Canvas) return;
  Canvas->DrawImage(R, ToImage());
}

void TGraphic::LoadFromStream(TStream* Stream) {
  if (!Stream) RaiseMsg<EInvalidGraphicOperation>(SNoStreamToReadImage);
  LoadFromBytes(Stream->ReadAll());
}

void TGraphic::SaveToStream(TStream* Stream) const {
  if (!Stream) RaiseMsg<EInvalidGraphicOperation>(SNoStreamToWriteImage);
  Stream->WriteBuffer(SaveToBytes());
}

// ---- TRasterGraphic -------------------------------------------------------

TRasterGraphic::~TRasterGraphic() = default;

// A null source clears the image, another graphic is taken over through its ToImage, and a picture
// is unwrapped by a second call with its graphic, where a null graphic clears as well. Other
// sources are left to the base class.
void TRasterGraphic::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    ImageChanging();
    FlushCanvas();
    FImage = QImage();
    FEmptyWidth = FEmptyHeight = 0;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    ImageChanging();
    FlushCanvas();
    if (auto* r = dynamic_cast<TRasterGraphic*>(Source)) {
      FTransparentColor = r->FTransparentColor;
      FTransparentMode = r->FTransparentMode;
    }
    // For a transparent raster source without alpha, ToImage has already turned the key colour
    // into alpha 0, so the copy arrives with an alpha channel and is kept as ARGB32.
    QImage img = g->ToImage();
    FImage =
        img.isNull() ? QImage() : img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : DefaultFormat());
    // The flag is set through the base class, which calls Changed itself when the value differs.
    // OnChange can therefore fire twice in one Assign.
    TGraphic::SetTransparent(g->Transparent());
    Changed();
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    Assign(p->Graphic());
    return;
  }
  TGraphic::Assign(Source);
}

// Existing pixels stay at the top left: they are cropped or extended, not scaled. On a new
// graphic, SetWidth(20) arrives as (20, 0) and only records the size; SetHeight(10) then arrives
// as (20, 10) and creates the image.
void TRasterGraphic::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == Width() && AHeight == Height()) return;
  ImageChanging();
  // This ends painting, or decodes a pending image, while FImage is still the old one. The copy
  // below needs those pixels.
  FlushCanvas();
  FEmptyWidth = AWidth;
  FEmptyHeight = AHeight;
  if (AWidth == 0 || AHeight == 0) {
    FImage = QImage();
  } else {
    QImage n(AWidth, AHeight, FImage.isNull() ? DefaultFormat() : FImage.format());
    // A QImage made from a size starts with undefined pixels, so the area outside the old image
    // needs a fill.
    n.fill(n.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white));
    if (!FImage.isNull()) {
      QPainter p(&n);
      // Source mode replaces the pixels, alpha included, instead of blending them over the fill.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FImage);
    }
    FImage = n;
  }
  Changed();
}

// Changed is not called. Empty() stays true until StoreDecoded supplies the pixels.
void TRasterGraphic::SetPendingImage(int AWidth, int AHeight) {
  FImage = QImage();
  FEmptyWidth = std::max(0, AWidth);
  FEmptyHeight = std::max(0, AHeight);
}

void TRasterGraphic::LoadFromBytes(const QByteArray& Data) {
  QImage img;
  // Its own format first, then whatever the data's header says.
  if (!img.loadFromData(Data, FormatName()) && !img.loadFromData(Data)) RaiseMsg<EInvalidGraphic>(SInvalidBitmap);
  // The current image is touched only after decoding has succeeded, so a failed load leaves it as
  // it was.
  ImageChanging();
  FlushCanvas();
  if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  FImage = img;
  Changed();
}

// An empty graphic saves as zero bytes and does not raise.
QByteArray TRasterGraphic::SaveToBytes() const {
  FlushCanvas();
  return FImage.isNull() ? QByteArray() : WriteImage(FImage, FormatName());
}

QByteArray TRasterGraphic::WriteImage(const QImage& Image, const char* Format, int Quality) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, Format);
  w.setQuality(Quality);
  if (!w.write(Image)) RaiseMsg<EInvalidGraphicOperation>(SCannotSaveImage, w.errorString());
  return out;
}

QImage TRasterGraphic::ToImage() const {
  FlushCanvas();
  if (!Transparent() || FImage.isNull() || FImage.hasAlphaChannel()) return FImage;
  // A transparent colour becomes alpha 0.
  QImage out = FImage.convertToFormat(QImage::Format_ARGB32);
  // Alpha is masked off on both sides, so only the colour counts: with key 0xFF00FF, an RGB32
  // pixel read as 0xFFFF00FF matches and becomes 0. The work is done on the converted copy, and
  // FImage keeps its pixels.
  const QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

void TRasterGraphic::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || !Canvas) return;
  Canvas->DrawImage(R, ToImage());
}

TColor TRasterGraphic::TransparentColor() const {
  // Fixed mode without a chosen colour, as SetTransparentMode(tmFixed) can leave it, falls through
  // to the bottom-left pixel.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  FlushCanvas();
  if (FImage.isNull()) return clDefault;
  return FromQColor(QColor(FImage.pixel(0, FImage.height() - 1)));
}

// Colour and mode move together: clDefault returns to automatic mode, and another colour makes it
// fixed.
void TRasterGraphic::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TRasterGraphic::SetTransparentMode(TTransparentMode Value) {
  FTransparentMode = Value;
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed();
}

// The hooks run before the reference is handed out. The caller's writes come later, so OnChange is
// not raised for them here.
QImage& TRasterGraphic::Image() {
  ImageChanging();
  FlushCanvas();
  return FImage;
}

const QImage& TRasterGraphic::Image() const {
  FlushCanvas();
  return FImage;
}

void TRasterGraphic::SetImage(const QImage& Value) {
  ImageChanging();
  FlushCanvas();
  // The image is stored in the format it has, unlike LoadFromBytes, which settles on RGB32 or
  // ARGB32.
  FImage = Value;
  FEmptyWidth = FEmptyHeight = 0;
  Changed();
}

RTL_CLASS_IMPL(TGraphic)
RTL_CLASS_IMPL(TRasterGraphic)
