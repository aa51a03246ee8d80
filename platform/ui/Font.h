#pragma once
// TFont: the typeface, size, style and colour text is drawn in, with the Qt
// font it stands for and cached measurements of the texts drawn in it.

#include "platform/ui/Colors.h"
#include "platform/ui/GraphicsObject.h"

#include <QFont>
#include <QFontMetrics>
#include <QStaticText>

#include <memory>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset OEM_CHARSET = 255;

class TFont : public TGraphicsObject {
  RTL_CLASS(TFont, TGraphicsObject)
 public:
  TFont();

  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  // Points at PixelsPerInch. Setting it sets a negative Height.
  int Size() const;
  void SetSize(int Value);
  // Pixels: negative is the character (em) height, positive the cell height.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  // Angle of the text's base line in tenths of a degree (900: bottom to top).
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

  // The Qt font this font stands for (built once per change).
  const QFont& Handle() const;
  const QFontMetrics& Metrics() const;
  // Advance width of Text, cached per font (texts repaint often).
  int TextWidth(const String& Text) const;
  // Text laid out once for repeated drawing in this font.
  const QStaticText& StaticText(const String& Text) const;
  // Text cut to fit Width with "..." at its end (Text itself when it fits), cached.
  String EndEllipsis(const String& Text, int Width) const;
  bool IsEqual(const TFont* Other) const;

 protected:
  void Changed() override;

 private:
  String FName;
  int FHeight;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  int FOrientation = 0;
  int FPixelsPerInch = 96;
  mutable std::unique_ptr<QFont> FHandle;
  mutable std::unique_ptr<QFontMetrics> FMetrics;
  struct TextCache;
  TextCache& Cache() const;
  mutable std::shared_ptr<TextCache> FTextCache;
};
