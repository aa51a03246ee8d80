#include "platform/ui/RasterImages.h"

QByteArray TJPEGImage::SaveToBytes() const {
  FlushCanvas();
  if (FImage.isNull()) return QByteArray();
  return WriteImage(FGrayscale ? FImage.convertToFormat(QImage::Format_Grayscale8) : FImage, "JPEG", FQuality);
}

QByteArray TGIFImage::SaveToBytes() const {
  // Qt reads GIF but has no GIF writer: keep the picture as PNG data.
  FlushCanvas();
  return FImage.isNull() ? QByteArray() : WriteImage(FImage, "PNG");
}
