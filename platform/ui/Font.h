#pragma once
// TFont: the typeface, size, style and colour text is drawn in, with the Qt
// font it stands for and cached measurements of the texts drawn in it.

#include "platform/rtl/CharsetValues.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Colors.h"
#include "platform/ui/GraphicsObject.h"

#include <memory>

class QFont;
class QFontMetrics;
class QStaticText;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };

RTL_ENUM_INFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
RTL_SET_INFO(TFontStyles, TFontStyle)
RTL_ENUM_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
RTL_ENUM_INFO(TFontQuality, "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
              "fqClearTypeNatural")

class TFont : public TGraphicsObject {
  RTL_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  ~TFont() override;

  // Copies another font's settings with one change report; a font at
  // another PixelsPerInch keeps its point size. Copying an equal font keeps
  // the handle and the text caches.
  void Assign(TPersistent* Source) override;

  RTL_PROPERTY(TFontCharset, Charset, DEFAULT_CHARSET, Changed())
  // The colour is not part of the Qt font: changing it keeps the handle.
  RTL_PROPERTY(TColor, Color, clWindowText, TGraphicsObject::Changed())
  // Pixels: negative is the character (em) height, positive the cell height.
  RTL_PROPERTY(int, Height, -11, Changed())
  // An empty name or "Default" is the default face.
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  RTL_PUBLISH(Name)
  // Angle of the text's base line in tenths of a degree (900: bottom to top).
  RTL_PROPERTY(int, Orientation, 0, Changed())
  RTL_PROPERTY(TFontPitch, Pitch, fpDefault, Changed())
  // Points at PixelsPerInch. Setting it sets a negative Height.
  int Size() const;
  void SetSize(int Value);
  RTL_PUBLISH(Size, .Stored(false))
  RTL_PROPERTY(TFontStyles, Style, TFontStyles(), Changed())
  RTL_PROPERTY(TFontQuality, Quality, fqDefault, Changed())
  RTL_PUBLIC_PROPERTY(int, PixelsPerInch, 96, )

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
  String FName = QStringLiteral("Tahoma");
  mutable TOwnedPtr<QFont> FHandle;
  mutable TOwnedPtr<QFontMetrics> FMetrics;
  struct TextCache;
  TextCache& Cache() const;
  mutable std::shared_ptr<TextCache> FTextCache;
};
