#include "platform/ui/RasterImages.h"

QByteArray TJPEGImage::SaveToBytes() const {
  const QImage& image = Image();
  if (image.isNull()) return QByteArray();
  return WriteImage(FGrayscale ? image.convertToFormat(QImage::Format_Grayscale8) : image, "JPEG", FCompressionQuality);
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
