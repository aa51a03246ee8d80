/*
 * Cuts one state's picture out of a glyph strip, clears the pixels of the key colour and greys the
 * result when a disabled picture is wanted but not there.
 */
#include "platform/ui/std/ButtonGlyph.h"

#include <algorithm>

QImage GlyphImage(TBitmap* Glyph, int NumGlyphs, TButtonState State) {
  if (!Glyph || Glyph->Empty()) return QImage();
  QImage strip = Glyph->ToImage().convertToFormat(QImage::Format_ARGB32);
  const int n = std::clamp(NumGlyphs, 1, 4);
  // A strip 64 wide with 4 pictures gives w = 16, so bsDown (2) is copied from x = 32.
  const int w = strip.width() / n;
  int index = int(State);
  if (index >= n) index = 0;
  QImage img = strip.copy(index * w, 0, w, strip.height());
  // The bottom-left pixel's colour is transparent.
  const QRgb key = strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == key) img.setPixel(x, y, 0);
  if (State == bsDisabled && n < 2) {
    // No disabled picture: grey the up one.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        // Lifts grey into 128 to 255: black becomes 128, white 255.
        const int g = 128 + qGray(p) / 2;
        img.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
      }
  }
  return img;
}
