// Colours, fonts, pens and brushes.
#include "platform/ui/Graphics.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <array>
#include <cmath>

namespace {

// Classic desktop colours, used until a GUI application supplies a palette.
constexpr std::array<TColor, COLOR_ENDCOLORS + 1> kClassic = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xB4B4B4, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

// The one table behind GetSysColor. It starts with the classic colours, and FromPalette stays
// false until a GUI application's palette has been read.
struct SysColors {
  std::array<TColor, COLOR_ENDCOLORS + 1> Values = kClassic;
  bool FromPalette = false;
};

SysColors& Colors() {
  static SysColors c;
  return c;
}

// Only red, green and blue are packed; the alpha of the QColor is dropped.
TColor Rgb(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

void LoadFromPalette(SysColors& s) {
  // Without a GUI application the function leaves the table and FromPalette alone, so the next
  // GetSysColor call tries again.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const QPalette p = QGuiApplication::palette();
  auto a = [&](QPalette::ColorRole r) { return Rgb(p.color(QPalette::Active, r)); };
  auto& v = s.Values;
  v[COLOR_SCROLLBAR] = a(QPalette::Button);
  v[COLOR_BACKGROUND] = a(QPalette::Dark);
  v[COLOR_ACTIVECAPTION] = a(QPalette::Highlight);
  v[COLOR_INACTIVECAPTION] = a(QPalette::Mid);
  v[COLOR_MENU] = a(QPalette::Window);
  v[COLOR_WINDOW] = a(QPalette::Base);
  v[COLOR_WINDOWFRAME] = a(QPalette::Shadow);
  v[COLOR_MENUTEXT] = a(QPalette::WindowText);
  v[COLOR_WINDOWTEXT] = a(QPalette::Text);
  v[COLOR_CAPTIONTEXT] = a(QPalette::HighlightedText);
  v[COLOR_ACTIVEBORDER] = a(QPalette::Button);
  v[COLOR_INACTIVEBORDER] = a(QPalette::Button);
  v[COLOR_APPWORKSPACE] = a(QPalette::Dark);
  v[COLOR_HIGHLIGHT] = a(QPalette::Highlight);
  v[COLOR_HIGHLIGHTTEXT] = a(QPalette::HighlightedText);
  v[COLOR_BTNFACE] = a(QPalette::Button);
  v[COLOR_BTNSHADOW] = a(QPalette::Dark);
  // Grey text is the one entry read from the Disabled group; the others come from the Active
  // group.
  v[COLOR_GRAYTEXT] = Rgb(p.color(QPalette::Disabled, QPalette::Text));
  v[COLOR_BTNTEXT] = a(QPalette::ButtonText);
  v[COLOR_INACTIVECAPTIONTEXT] = a(QPalette::Text);
  v[COLOR_BTNHIGHLIGHT] = a(QPalette::Light);
  v[COLOR_3DDKSHADOW] = a(QPalette::Shadow);
  v[COLOR_3DLIGHT] = a(QPalette::Midlight);
  v[COLOR_INFOTEXT] = a(QPalette::ToolTipText);
  v[COLOR_INFOBK] = a(QPalette::ToolTipBase);
  v[25] = a(QPalette::Mid);
  v[COLOR_HOTLIGHT] = a(QPalette::Link);
  v[COLOR_GRADIENTACTIVECAPTION] = a(QPalette::Highlight);
  v[COLOR_GRADIENTINACTIVECAPTION] = a(QPalette::Mid);
  v[COLOR_MENUHILIGHT] = a(QPalette::Highlight);
  v[COLOR_MENUBAR] = a(QPalette::Window);
  s.FromPalette = true;
}

struct ColorName {
  TColor Value;
  const char* Name;
};
// Used in both directions, by ColorToString and StringToColor. A colour added here can be written
// by name and read back.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"}};

}  // namespace

// The palette is read on the first call that finds a GUI application, then served from the table
// until RefreshSystemColors. An index outside the table gives clBlack.
TColor GetSysColor(int Index) {
  SysColors& s = Colors();
  if (!s.FromPalette) LoadFromPalette(s);
  if (Index < 0 || Index > COLOR_ENDCOLORS) return clBlack;
  return s.Values[Index];
}

void RefreshSystemColors() {
  // Clearing the flag first matters when no GUI application exists: the old values stay in use,
  // but later lookups keep trying to load the palette.
  Colors().FromPalette = false;
  LoadFromPalette(Colors());
}

TColor ColorToRGB(TColor Color) {
  // A system colour is recognised by its top byte and carries its table index in the low byte. The
  // unsigned casts keep the comparison free of sign trouble, since a TColor with the top bit set
  // is negative.
  if ((uint32_t(Color) & 0xFF000000u) == uint32_t(clSystemColor)) return GetSysColor(Color & 0xFF);
  return Color;
}

QColor ToQColor(TColor Color) {
  // clNone and clDefault are handled before ColorToRGB, which knows only plain and system colours.
  // clDefault is drawn as the window colour.
  if (Color == clNone) return QColor(Qt::transparent);
  const TColor c = ColorToRGB(Color == clDefault ? clWindow : Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& C) { return Rgb(C); }

String ColorToString(TColor Color) {
  for (const auto& n : kColorNames)
    if (n.Value == Color) return QString::fromLatin1(n.Name);
  // The hexadecimal form is padded to eight digits, so 0xABCDEF becomes $00ABCDEF, which
  // StringToColor can read back.
  return QLatin1Char('$') + QString::number(uint32_t(Color), 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

// Tries the names first, ignoring case, then $ or 0x hexadecimal, then decimal. Surrounding blanks
// are ignored, but the error message quotes the text as it was given.
TColor StringToColor(const String& S) {
  const String t = S.trimmed();
  for (const auto& n : kColorNames)
    if (t.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Value;
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(QLatin1Char('$')))
    v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  // The range covers both signed and unsigned 32-bit spellings. $FF000005 parses as 4278190085,
  // beyond INT32_MAX, yet is accepted and ends up as a negative TColor; 4294967296 is refused.
  if (!ok || v < INT32_MIN || v > qlonglong(UINT32_MAX))
    throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(S));
  return TColor(uint32_t(v));
}

// ---- TGraphicsObject ------------------------------------------------------

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TFont ----------------------------------------------------------------

TFont::TFont() : FName(QStringLiteral("Tahoma")), FHeight(-11) {}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    // Nothing changes: keep the handle and the text caches.
    if (f == this || (IsEqual(f) && f->FQuality == FQuality)) return;
    FName = f->FName;
    FHeight = f->FHeight;
    // The receiver keeps its own pixels per inch, so the height is worked out again from the point
    // size. A height of -11 at 96 is 8 points after rounding, which becomes -21 on a font at 192.
    if (f->FPixelsPerInch != FPixelsPerInch) FHeight = -qRound(f->Size() * FPixelsPerInch / 72.0);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetName(const String& Value) {
  // The fallback name is put in before the comparison, so setting an empty name twice raises only
  // one change.
  const String v = (Value.isEmpty() || Value == QLatin1String("Default")) ? QStringLiteral("MS Sans Serif") : Value;
  if (v == FName) return;
  FName = v;
  Changed();
}

// A negative height is the em height and converts directly: -11 at 96 pixels per inch is 8.25, so
// 8 points. A positive height is the cell height, so the internal leading comes off first: height
// 16 with metrics of 16 and an em of 13 loses 3, and 13 pixels give 10 points.
int TFont::Size() const {
  if (FHeight < 0) return qRound(-FHeight * 72.0 / FPixelsPerInch);
  const QFontMetrics& m = Metrics();
  const int internal = m.height() - Handle().pixelSize();
  return qRound((FHeight - std::max(0, internal)) * 72.0 / FPixelsPerInch);
}

// Point sizes are stored as negative em heights: 8 points at 96 pixels per inch is 10.67, stored
// as -11.
void TFont::SetSize(int Value) { SetHeight(-qRound(Value * FPixelsPerInch / 72.0)); }

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // The colour is not part of the Qt font: keep the handle.
  TGraphicsObject::Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  Changed();
}

void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

// Text measurements and layouts that hold for one state of the font. Map is keyed by the text,
// Elided by the text and the width it was cut to. TFont::Changed drops the whole object, so
// entries never outlive the font they were measured with.
struct TFont::TextCache {
  struct Entry {
    // -1 means not measured yet, because StaticText can create the entry before TextWidth needs
    // it.
    int Width = -1;
    bool HasStatic = false;
    QStaticText Static;
  };
  QHash<QString, Entry> Map;
  QHash<QPair<QString, int>, QString> Elided;
};

namespace {
// A map that reaches this many entries is emptied completely before the next insert, which bounds
// the memory without tracking use.
constexpr int kTextCacheLimit = 4096;
}

int TFont::TextWidth(const String& Text) const {
  if (!FTextCache) FTextCache = std::make_shared<TextCache>();
  auto& map = FTextCache->Map;
  auto it = map.find(Text);
  if (it == map.end()) {
    if (map.size() >= kTextCacheLimit) map.clear();
    it = map.insert(Text, TextCache::Entry());
  }
  if (it->Width < 0) it->Width = Metrics().horizontalAdvance(Text);
  return it->Width;
}

// The reference points into the cache. Use it before the next call that may insert or clear
// entries, and before any change that resets the font.
const QStaticText& TFont::StaticText(const String& Text) const {
  if (!FTextCache) FTextCache = std::make_shared<TextCache>();
  auto& map = FTextCache->Map;
  auto it = map.find(Text);
  if (it == map.end()) {
    if (map.size() >= kTextCacheLimit) map.clear();
    it = map.insert(Text, TextCache::Entry());
  }
  if (!it->HasStatic) {
    it->Static.setText(Text);
    // Plain text keeps markup characters in the string literal; otherwise Qt could interpret them
    // as rich text.
    it->Static.setTextFormat(Qt::PlainText);
    it->Static.setPerformanceHint(QStaticText::AggressiveCaching);
    // The layout is done here, once, with the current handle. Text, format and hint have to be set
    // before it.
    it->Static.prepare(QTransform(), Handle());
    it->HasStatic = true;
  }
  return it->Static;
}

String TFont::EndEllipsis(const String& Text, int Width) const {
  // This call also creates FTextCache when it is missing, which the next line relies on.
  if (TextWidth(Text) <= Width) return Text;
  auto& cache = FTextCache->Elided;
  const QPair<QString, int> key(Text, Width);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  if (cache.size() >= kTextCacheLimit) cache.clear();
  static const QString dots = QStringLiteral("...");
  const QFontMetrics& m = Metrics();
  const int ew = m.horizontalAdvance(dots);
  // Binary search for the longest prefix that fits together with the dots. With ten characters of
  // 6 pixels, dots of 9 and Width 40, mid 5 fits (39), 8 does not (57) and 6 does not (45), so
  // five characters stay.
  int lo = 0, hi = Text.size();
  while (lo < hi) {
    // Rounding up is needed for the loop to end: with lo 3 and hi 4 it tests 4, whereas rounding
    // down would test 3 and could set lo to 3 for ever.
    const int mid = (lo + hi + 1) / 2;
    if (m.horizontalAdvance(Text.left(mid)) + ew <= Width)
      lo = mid;
    else
      hi = mid - 1;
  }
  // If not even one character fits, lo is 0 and the result is the dots alone, even when they are
  // wider than Width.
  return *cache.insert(key, Text.left(lo) + dots);
}

// The caches go before the notification, so an OnChange handler that measures text gets the new
// font. References obtained earlier from Handle, Metrics or StaticText are no longer valid
// afterwards.
void TFont::Changed() {
  FHandle.reset();
  FMetrics.reset();
  FTextCache.reset();
  TGraphicsObject::Changed();
}

// Built on first use and kept until Changed. Metrics and the text caches derive from it, so a
// setter that affects the Qt font has to go through TFont::Changed.
const QFont& TFont::Handle() const {
  if (!FHandle) {
    auto f = std::make_unique<QFont>(FName);
    f->setBold(FStyle.Contains(fsBold));
    f->setItalic(FStyle.Contains(fsItalic));
    f->setUnderline(FStyle.Contains(fsUnderline));
    f->setStrikeOut(FStyle.Contains(fsStrikeOut));
    if (FPitch == fpFixed) {
      f->setFixedPitch(true);
      f->setStyleHint(QFont::TypeWriter);
    }
    if (FQuality == fqNonAntialiased) f->setStyleStrategy(QFont::NoAntialias);
    if (FQuality == fqAntialiased) f->setStyleStrategy(QFont::PreferAntialias);
    f->setKerning(false);
    int px = FHeight < 0 ? -FHeight : FHeight;
    if (FHeight > 0) {
      // A positive height is the cell height: scale the em so that ascent +
      // descent come to it.
      QFont probe(*f);
      // Measuring at 100 pixels gives the ratio of cell height to em. If the probe is 121 high, a
      // requested height of 16 gives 1600 / 121 = 13.2, so an em of 13. Rounding down keeps the
      // cell from exceeding the request, and the minimum of 1 keeps the pixel size valid.
      probe.setPixelSize(100);
      const QFontMetricsF m(probe);
      if (m.height() > 0) px = std::max(1, int(std::floor(FHeight * 100.0 / m.height())));
    }
    // A height of 0 means no size was chosen, and Qt does not accept a pixel size of 0.
    if (px == 0) px = 11;
    f->setPixelSize(px);
    FHandle = std::move(f);
  }
  return *FHandle;
}

const QFontMetrics& TFont::Metrics() const {
  if (!FMetrics) FMetrics = std::make_unique<QFontMetrics>(Handle());
  return *FMetrics;
}

// Quality is not compared here; Assign checks it separately before it decides that nothing
// changes. A null font is never equal.
bool TFont::IsEqual(const TFont* Other) const {
  return Other && FName == Other->FName && FHeight == Other->FHeight && FStyle == Other->FStyle &&
         FColor == Other->FColor && FCharset == Other->FCharset && FPitch == Other->FPitch &&
         FOrientation == Other->FOrientation;
}

// ---- TPen -----------------------------------------------------------------

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    // The fields are written directly, not through the setters, so listeners get one notification
    // for the whole assignment.
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // Negative widths are ignored and the old width stays. 0 is accepted and drawn like 1.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

QPen TPen::Handle() const {
  if (FStyle == psClear) return QPen(Qt::NoPen);
  QColor c = ToQColor(FColor);
  // These two modes replace the pen's colour; the other modes do not affect the pen built here.
  if (FMode == pmBlack) c = Qt::black;
  if (FMode == pmWhite) c = Qt::white;
  QPen p(c);
  // Width 0 is Qt's cosmetic pen, which stays one pixel wide under any scaling of the painter.
  p.setWidth(FWidth <= 1 ? 0 : FWidth);
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  // Qt measures dash patterns in pen widths: {6, 2} on a pen 3 wide draws dashes of 18 pixels with
  // gaps of 6. The flat cap set above keeps the dashes from growing into the gaps.
  switch (FStyle) {
    case psDash: p.setDashPattern({6, 2}); break;
    case psDot:
    case psAlternate: p.setDashPattern({1, 1}); break;
    case psDashDot: p.setDashPattern({6, 2, 1, 2}); break;
    case psDashDotDot: p.setDashPattern({6, 2, 1, 2, 1, 2}); break;
    default: break;
  }
  return p;
}

// ---- TBrush ---------------------------------------------------------------

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // A clear brush passes this test even with an unchanged colour, because choosing a colour also
  // turns it solid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// There is no equality test, so setting the same bitmap again still notifies listeners, for
// instance after its pixels have changed.
void TBrush::SetBitmap(TBitmap* Value) {
  FBitmap = Value;
  Changed();
}

QBrush TBrush::Handle() const {
  // A bitmap with content wins over both style and colour, even on a clear brush. An empty one is
  // ignored and the style decides.
  if (FBitmap && !FBitmap->Empty()) return QBrush(FBitmap->ToImage());
  const QColor c = ToQColor(FColor);
  switch (FStyle) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
  }
}
