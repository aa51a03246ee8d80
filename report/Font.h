#pragma once
// TfrxFont: the font of a report object, as a value the report model keeps
// without a display: name, size (through Height at PixelsPerInch), colour,
// style bits and character set. Drawing code turns it into a device font.
//
//   Font->SetName("Verdana");
//   Font->SetSize(12);                  // Height -16 at 96 pixels per inch
//   Font->SetStyle(frxFontBold | frxFontItalic);
//
// Published (and so written as Font.Charset, Font.Color, Font.Height,
// Font.Name, Font.Style): every one of them always; Size is readable and
// writable by name but not stored. A change calls OnChange.

#include "platform/rtl/Classes.h"
#include "platform/rtl/ColorValues.h"
#include "report/ObjectPool.h"

// Style bits of a report font, as Font.Style is stored.
enum : int { frxFontBold = 1, frxFontItalic = 2, frxFontUnderline = 4, frxFontStrikeOut = 8 };

// The character set of new report fonts (the platform's default).
constexpr int frxCharset = 1;

class TfrxFont : public TPersistent {
  RTL_CLASS(TfrxFont, TPersistent)
  FRX_POOLED_OBJECT
 public:
  TfrxFont() = default;

  // Copies name, character set, colour, style and size (kept in points, so
  // the height follows this font's PixelsPerInch); one change notification.
  void Assign(TPersistent* Source) override;
  bool IsEqual(const TfrxFont* Other) const;

  RTL_PROPERTY(int, Charset, frxCharset, Changed(), .NoDefault())
  RTL_PROPERTY(TColor, Color, 0, Changed(), .NoDefault())
  RTL_PROPERTY(int, Height, -13, Changed(), .NoDefault())
  RTL_PROPERTY(String, Name, QStringLiteral("Arial"), Changed())
  // Points at PixelsPerInch.
  int Size() const;
  void SetSize(int Value);
  RTL_PUBLISH(Size, .Stored(false))
  RTL_PROPERTY(int, Style, 0, Changed(), .NoDefault())

  int PixelsPerInch() const { return FPixelsPerInch; }
  // Keeps the height: the size in points changes with it.
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : 96; }

  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  int FPixelsPerInch = 96;
  int FUpdating = 0;
};
