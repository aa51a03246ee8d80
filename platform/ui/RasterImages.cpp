#include "platform/ui/RasterImages.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UIConsts.h"

#include <QBuffer>
#include <QImageReader>

struct TJPEGImage::TScaled {
  QSize Size;
  QImage Image;
};

TJPEGImage::TJPEGImage() : FScaled(std::make_shared<TScaled>()) {}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source) {
  auto* j = dynamic_cast<TJPEGImage*>(Source);
  if (!j || j == this || j->FData.isEmpty()) {
    TRasterGraphic::Assign(Source);
    return;
  }
  // The same file, decoded or not, and the decodes made of it.
  TRasterGraphic::Assign(nullptr);
  FData = j->FData;
  FDecodeError = j->FDecodeError;
  FScaled = j->FScaled;
  SetPendingImage(j->Width(), j->Height());
  if (const TJPEGImage* source = j; !source->TRasterGraphic::Empty()) StoreDecoded(source->Image());
  FCompressionQuality = j->FCompressionQuality;
  FGrayscale = j->FGrayscale;
  SetTransparentMode(j->TransparentMode());
  if (j->TransparentMode() == tmFixed) SetTransparentColor(j->TransparentColor());
  TGraphic::SetTransparent(j->Transparent());
  Changed();
}

void TJPEGImage::LoadFromBytes(const QByteArray& Data) {
  // The header tells the size; the pixels wait until they are needed.
  QBuffer buffer;
  buffer.setData(Data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  const QSize size = reader.canRead() ? reader.size() : QSize();
  if (!size.isValid() || size.isEmpty()) {
    // Not a JPEG file after all (or a damaged one): whatever Qt reads.
    TRasterGraphic::LoadFromBytes(Data);
    return;
  }
  ImageChanging();
  FData = Data;
  FDecodeError.clear();
  SetPendingImage(size.width(), size.height());
  Changed();
}

void TJPEGImage::FlushCanvas() const {
  if (FData.isEmpty() || !TRasterGraphic::Empty() || !FDecodeError.isEmpty()) return;
  QBuffer buffer;
  buffer.setData(FData);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  QImage img = reader.read();
  if (img.isNull()) {
    // Damaged past the header, or larger than the decoder takes (a header
    // may claim 65535 pixels a side in a few hundred bytes): the picture
    // stays empty, and says why. Never a picture of the claimed size.
    FDecodeError = RtlMsg(SJPEGCannotDecode, Width(), Height(), reader.errorString());
    return;
  }
  if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  StoreDecoded(img);
}

void TJPEGImage::ImageChanging() {
  if (FData.isEmpty()) return;
  FlushCanvas();
  FData.clear();
  FDecodeError.clear();
  FScaled = std::make_shared<TScaled>();
}

void TJPEGImage::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || !Canvas) return;
  const QSize target(R.Width(), R.Height());
  // A file that could not be decoded is not tried again at every paint.
  if (FData.isEmpty() || !FDecodeError.isEmpty() || Transparent() || target.width() <= 0 || target.height() <= 0 ||
      target.width() * 2 > Width() || target.height() * 2 > Height()) {
    TRasterGraphic::Draw(Canvas, R);
    return;
  }
  QImage scaled;
  if (FScaled->Size != target || FScaled->Image.isNull()) {
    QBuffer buffer;
    buffer.setData(FData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setScaledSize(target);
    FScaled->Image = reader.read();
    FScaled->Size = target;
  }
  scaled = FScaled->Image;
  if (scaled.isNull()) {
    TRasterGraphic::Draw(Canvas, R);
    return;
  }
  Canvas->DrawImage(R, scaled);
}

QByteArray TJPEGImage::SaveToBytes() const {
  if (!FData.isEmpty()) return FData;
  const QImage& image = Image();
  if (image.isNull()) return QByteArray();
  return WriteImage(FGrayscale ? image.convertToFormat(QImage::Format_Grayscale8) : image, "JPEG", FCompressionQuality);
}

String GraphicDecodeError(const TGraphic* Graphic) {
  const auto* jpeg = dynamic_cast<const TJPEGImage*>(Graphic);
  return jpeg ? jpeg->DecodeError() : String();
}

void DrawGraphicFailure(TCanvas* Canvas, const TRect& Box, const String& Text) {
  if (!Canvas || Text.isEmpty()) return;
  constexpr int kMargin = 4;
  TRect r(Box.Left + kMargin, Box.Top + kMargin, Box.Right - kMargin, Box.Bottom - kMargin);
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  TRect measured = r;
  Canvas->TextRect(measured, Text, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
  // Centred up and down too, as far as it fits.
  const int height = measured.Bottom - measured.Top;
  if (height < r.Bottom - r.Top) r.Top += (r.Bottom - r.Top - height) / 2;
  const int bkMode = Canvas->BkMode();
  Canvas->SetBkMode(TRANSPARENT);
  Canvas->TextRect(r, Text, DT_CENTER | DT_WORDBREAK);
  Canvas->SetBkMode(bkMode);
}

QByteArray TGIFImage::SaveToBytes() const {
  // Qt reads GIF but has no GIF writer: keep the picture as PNG data.
  const QImage& image = Image();
  return image.isNull() ? QByteArray() : WriteImage(image, "PNG");
}

RTL_CLASS_IMPL(TPngImage)
RTL_CLASS_IMPL(TJPEGImage)
RTL_CLASS_IMPL(TGIFImage)
RTL_CLASS_IMPL(TIcon)
