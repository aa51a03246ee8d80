#pragma once
// The placeholder's "col:row" texts hold digits and a colon only: their
// glyphs and advances are taken once per font, so that a cell's text costs no
// shaping. The grid owns one (TCustomGridEh::FCellNumberGlyphs).

#include <QFont>
#include <QRawFont>

struct TGridCellNumberGlyphsEh {
  QFont Font;
  QRawFont Raw;
  quint32 Glyphs[11] = {};
  qreal Advances[11] = {};
  qreal Ascent = 0;
  bool Valid = false;
};
