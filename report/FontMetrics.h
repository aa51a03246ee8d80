#pragma once
// Character advances of report fonts, measured once per font face and kept
// for the life of the process: the text layout asks for thousands of
// characters per report, and measuring through the font engine each time
// would dominate the build.
//
//   const TfrxFontFace& face = TfrxFontFace::Get("Arial", frxFontBold);
//   double w = face.Advance(u'Ж') * 83;       // pixels at a pixel size of 83
//   QRawFont raw = face.RawFont(40);          // glyphs to draw at 40 pixels
//
// Advances are the face's design advances (no hinting, no kerning), so they
// scale linearly with the pixel size and one table serves the layout at 600
// pixels per inch and every device. Characters the face has no glyph for are
// measured through Qt's font fallback and drawn with the glyph of the font Qt
// falls back to (`HasGlyph` false, `Fallback`), so that they stay glyphs of
// an embedded font in a PDF and not outlines.
// Needs a QGuiApplication (the font database).

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

#include <QFont>
#include <QRawFont>

#include <array>
#include <memory>

class TfrxFontFace {
 public:
  // The face of a family and style bits (bold, italic; underline and
  // strike-out do not change advances). The same object for the same pair.
  static const TfrxFontFace& Get(const String& Family, int Style);

  // Advance of a UTF-16 unit as a fraction of the pixel size. A high
  // surrogate carries the advance of its whole pair, a low one none.
  double Advance(char16_t C) const {
    const Page* page = FPages[C >> 8].get();
    if (!page) page = FillPage(C >> 8);
    return page->Advance[C & 0xFF];
  }
  // Whether the face itself draws C (its glyph index is then Glyph(C)).
  bool HasGlyph(char16_t C) const { return Glyph(C) != 0; }
  quint32 Glyph(char16_t C) const {
    const Page* page = FPages[C >> 8].get();
    if (!page) page = FillPage(C >> 8);
    return page->Glyph[C & 0xFF];
  }
  // The face at a pixel size, for drawing (cached per size; a size is taken
  // to 1/64 of a pixel).
  QRawFont RawFont(double PixelSize) const;
  // The glyph another font draws for a character the face lacks (a code
  // point; a surrogate pair whole), as Qt's font fallback chooses it; Font
  // is -1 when no font has it.
  struct TFallback {
    int Font = -1;
    quint32 Glyph = 0;
  };
  TFallback Fallback(char32_t Code) const;
  // A fallback font at a pixel size, for drawing (cached per size).
  QRawFont FallbackFont(int Font, double PixelSize) const;
  // The ink of one of the face's glyphs at a pixel size, from the baseline
  // point (measured once, unhinted, and scaled).
  QRectF InkBounds(quint32 Glyph, double PixelSize) const;
  // A QFont of the face at a pixel size (for characters drawn by fallback).
  QFont Font(int PixelSize) const;
  // Ascent as a fraction of the pixel size.
  double Ascent() const { return FAscent; }

  TfrxFontFace(const String& Family, int Style);
  ~TfrxFontFace();
  TfrxFontFace(const TfrxFontFace&) = delete;
  TfrxFontFace& operator=(const TfrxFontFace&) = delete;

 private:
  struct Page {
    std::array<double, 256> Advance{};
    std::array<quint32, 256> Glyph{};
  };
  const Page* FillPage(int Index) const;

  QFont FFont;
  QRawFont FRaw;
  double FAscent = 0.8;
  mutable std::array<std::unique_ptr<Page>, 256> FPages;
  struct SizeCache;
  TOwnedPtr<SizeCache> FSizes;
};
