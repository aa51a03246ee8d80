/*
 * Keeps ARGB pictures of one common size and draws them or hands them out by index. The bitmap
 * entry points turn masked or key-coloured pixels transparent, then go through the same step that
 * scales and stores. Edits to the stored pictures raise the change event afterwards, so a handler
 * sees the finished list.
 */
#include "platform/ui/std/ImgList.h"

#include <QPainter>

// Stored pictures have the old width, so a new one drops them; an unchanged or non-positive value
// leaves the list alone.
void TCustomImageList::SetWidth(int Value) {
  if (Value == FWidth || Value <= 0) return;
  FWidth = Value;
  Clear();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value == FHeight || Value <= 0) return;
  FHeight = Value;
  Clear();
}

int TCustomImageList::AddImage(const QImage& Image) {
  QImage img = Image.convertToFormat(QImage::Format_ARGB32);
  if (img.size() != QSize(FWidth, FHeight))
    img = img.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  FImages.push_back(img);
  Changed();
  return Count() - 1;
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) throw EInvalidOperation(QStringLiteral("Invalid image size"));
  QImage img = Image->ToImage().convertToFormat(QImage::Format_ARGB32);
  if (Mask && !Mask->Empty()) {
    // Mask pixels that are not black are transparent.
    const QImage m = Mask->ToImage().scaled(img.size());
    // The mask is judged by brightness: grey 200 clears the pixel, grey 100 keeps it.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(m.pixel(x, y)) > 127) img.setPixel(x, y, 0);
  }
  return AddImage(img);
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) throw EInvalidOperation(QStringLiteral("Invalid image size"));
  QImage img = Image->ToImage().convertToFormat(QImage::Format_ARGB32);
  // The key is read before the loop because clearing overwrites pixels, the bottom-left one
  // included. The comparison drops the alpha byte, so only red, green and blue must match.
  const QRgb key = MaskColor == clDefault ? img.pixel(0, img.height() - 1) : ToQColor(MaskColor).rgb();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) img.setPixel(x, y, 0);
  return AddImage(img);
}

void TCustomImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(QStringLiteral("Image list index out of bounds"));
  // Later pictures move down one index.
  FImages.erase(FImages.begin() + Index);
  Changed();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Changed();
}

QImage TCustomImageList::Image(int Index) const {
  return Index >= 0 && Index < Count() ? FImages[size_t(Index)] : QImage();
}

QIcon TCustomImageList::Icon(int Index) const {
  const QImage img = Image(Index);
  if (img.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(img));
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  QImage img = Image(Index);
  if (img.isNull() || !Canvas) return;
  if (!Enabled) {
    // Grey, lighter: the disabled look.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        // Brightness 0 becomes 128 and 255 stays 255, with alpha kept. The loop writes to a copy,
        // so the stored picture is unchanged.
        const int g = 128 + qGray(p) / 2;
        img.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
      }
  }
  Canvas->DrawImage(TRect(X, Y, X + img.width(), Y + img.height()), img);
}

void TCustomImageList::Changed() {
  if (OnChange) OnChange(this);
}
