// System colours, colour conversions and colour names.
#include "platform/ui/Colors.h"

#include "platform/ui/UIConsts.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

// Classic desktop colours, used until a GUI application supplies a palette.
constexpr std::array<TColor, COLOR_ENDCOLORS + 1> kClassic = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0xB4B4B4, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

// The table starts with the classic values and FromPalette false, so each GetSysColor call tries
// the palette again until one load succeeds.
struct SysColors {
  std::array<TColor, COLOR_ENDCOLORS + 1> Values = kClassic;
  bool FromPalette = false;
};

SysColors& Colors() {
  static SysColors c;
  return c;
}

// Alpha is dropped; only the red, green and blue channels reach the TColor.
TColor Rgb(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

void LoadFromPalette(SysColors& s) {
  // Without a GUI application the function leaves both the values and the flag as they are. The
  // cast also gives null when no application object exists at all.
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
  // The one entry read from the Disabled group; the helper above reads the Active group.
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



}  // namespace

TColor GetSysColor(int Index) {
  SysColors& s = Colors();
  if (!s.FromPalette) LoadFromPalette(s);
  // COLOR_ENDCOLORS itself is a valid index, since the table has one entry more than that number.
  if (Index < 0 || Index > COLOR_ENDCOLORS) return clBlack;
  return s.Values[Index];
}

void RefreshSystemColors() {
  // Clearing the flag first matters when no GUI application exists: the old values stay and the
  // next GetSysColor tries again.
  Colors().FromPalette = false;
  LoadFromPalette(Colors());
}

TColor ColorToRGB(TColor Color) {
  // The top byte marks a system colour and the low byte is its index, so clSystemColor + 5 returns
  // table entry 5. An index past the table gives black.
  if ((uint32_t(Color) & 0xFF000000u) == uint32_t(clSystemColor)) return GetSysColor(Color & 0xFF);
  return Color;
}

QColor ToQColor(TColor Color) {
  // clNone has no RGB value and must be caught before the conversion. clDefault becomes clWindow,
  // itself a system colour that ColorToRGB then resolves.
  if (Color == clNone) return QColor(Qt::transparent);
  const TColor c = ColorToRGB(Color == clDefault ? clWindow : Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The way back is not exact: clNone becomes a transparent QColor, which returns here as plain
// black.
TColor FromQColor(const QColor& C) { return Rgb(C); }
