/*
 * Copies a font's height, pitch, style, charset, name and colour into a plain record and back.
 */
#include "grid/FontDataEh.h"

void GetFontData(const TFont* Font, TFontDataEh& FontData) {
  FontData.Height = Font->Height();
  FontData.Pitch = Font->Pitch();
  FontData.Style = Font->Style();
  FontData.Charset = Font->Charset();
  FontData.Name = Font->Name();
  FontData.Color = Font->Color();
}

void SetFontData(const TFontDataEh& FontData, TFont* Font) {
  // Each value is compared first, so putting back the settings just read from the same font calls
  // no setter.
  if (Font->Height() != FontData.Height) Font->SetHeight(FontData.Height);
  if (Font->Pitch() != FontData.Pitch) Font->SetPitch(FontData.Pitch);
  if (Font->Style() != FontData.Style) Font->SetStyle(FontData.Style);
  if (Font->Charset() != FontData.Charset) Font->SetCharset(FontData.Charset);
  if (Font->Name() != FontData.Name) Font->SetName(FontData.Name);
  if (Font->Color() != FontData.Color) Font->SetColor(FontData.Color);
}
