#include "platform/ui/RasterImages.h"

#include "platform/ui/UIConsts.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray TJPEGImage::SaveToBytes() const {
  FlushCanvas();
  QByteArray out;
  if (FImage.isNull()) return out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, "JPEG");
  w.setQuality(FQuality);
  const QImage src = FGrayscale ? FImage.convertToFormat(QImage::Format_Grayscale8) : FImage;
  if (!w.write(src)) RaiseMsg<EInvalidGraphicOperation>(SCannotSaveImage, w.errorString());
  return out;
}

QByteArray TGIFImage::SaveToBytes() const {
  // Qt reads GIF but has no GIF writer: keep the picture as PNG data.
  FlushCanvas();
  QByteArray out;
  if (FImage.isNull()) return out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  FImage.save(&buf, "PNG");
  return out;
}
