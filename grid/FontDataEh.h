#pragma once
// TFontDataEh: a font's settings as a plain record, so that a font can be
// remembered and put back without a font object: GetFontData copies them
// out, SetFontData sets back only those that differ (an unchanged font
// raises no change).

#include "platform/ui/Font.h"

struct TFontDataEh {
  int Height = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  String Name;
  TColor Color = clWindowText;
};

void GetFontData(const TFont* Font, TFontDataEh& FontData);
void SetFontData(const TFontDataEh& FontData, TFont* Font);
