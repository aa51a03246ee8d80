/*
 * Translates TColor values to text and back, using one table of value and name pairs that the
 * lookups in both directions and the enumeration share. ColorToString looks for a name first and
 * falls back to a hexadecimal number. StringToColor also tries the name first and then a number,
 * so text written by the one is read back by the other as the same value.
 */
#include "platform/rtl/ColorValues.h"

#include "platform/rtl/IdentMaps.h"
#include "platform/rtl/RtlConsts.h"

#include <cstdint>

namespace {

// Each value appears once, so a number has a single name. clLtGray and clDkGray equal clSilver and
// clGray and have no entry: 0xC0C0C0 is reported as clSilver. The order of the entries is visible
// to callers through GetColorValues.
constexpr TIdentMapEntry kColorNames[] = {{clBlack, "clBlack"},
                                          {clMaroon, "clMaroon"},
                                          {clGreen, "clGreen"},
                                          {clOlive, "clOlive"},
                                          {clNavy, "clNavy"},
                                          {clPurple, "clPurple"},
                                          {clTeal, "clTeal"},
                                          {clGray, "clGray"},
                                          {clSilver, "clSilver"},
                                          {clRed, "clRed"},
                                          {clLime, "clLime"},
                                          {clYellow, "clYellow"},
                                          {clBlue, "clBlue"},
                                          {clFuchsia, "clFuchsia"},
                                          {clAqua, "clAqua"},
                                          {clWhite, "clWhite"},
                                          {clMoneyGreen, "clMoneyGreen"},
                                          {clSkyBlue, "clSkyBlue"},
                                          {clCream, "clCream"},
                                          {clMedGray, "clMedGray"},
                                          {clScrollBar, "clScrollBar"},
                                          {clBackground, "clBackground"},
                                          {clActiveCaption, "clActiveCaption"},
                                          {clInactiveCaption, "clInactiveCaption"},
                                          {clMenu, "clMenu"},
                                          {clWindow, "clWindow"},
                                          {clWindowFrame, "clWindowFrame"},
                                          {clMenuText, "clMenuText"},
                                          {clWindowText, "clWindowText"},
                                          {clCaptionText, "clCaptionText"},
                                          {clActiveBorder, "clActiveBorder"},
                                          {clInactiveBorder, "clInactiveBorder"},
                                          {clAppWorkSpace, "clAppWorkSpace"},
                                          {clHighlight, "clHighlight"},
                                          {clHighlightText, "clHighlightText"},
                                          {clBtnFace, "clBtnFace"},
                                          {clBtnShadow, "clBtnShadow"},
                                          {clGrayText, "clGrayText"},
                                          {clBtnText, "clBtnText"},
                                          {clInactiveCaptionText, "clInactiveCaptionText"},
                                          {clBtnHighlight, "clBtnHighlight"},
                                          {cl3DDkShadow, "cl3DDkShadow"},
                                          {cl3DLight, "cl3DLight"},
                                          {clInfoText, "clInfoText"},
                                          {clInfoBk, "clInfoBk"},
                                          {clHotLight, "clHotLight"},
                                          {clGradientActiveCaption, "clGradientActiveCaption"},
                                          {clGradientInactiveCaption, "clGradientInactiveCaption"},
                                          {clMenuHighlight, "clMenuHighlight"},
                                          {clMenuBar, "clMenuBar"},
                                          {clNone, "clNone"},
                                          {clDefault, "clDefault"}};

}  // namespace

bool ColorToIdent(TColor Color, String& Ident) { return IntToIdent(Color, Ident, kColorNames); }

// The blanks are stripped here, so StringToColor can pass its text on as it came.
bool IdentToColor(const String& Ident, TColor& Color) { return IdentToInt(Ident.trimmed(), Color, kColorNames); }

void GetColorValues(const std::function<void(const String&)>& Proc) { GetIdentValues(kColorNames, Proc); }

String ColorToString(TColor Color) {
  String ident;
  if (ColorToIdent(Color, ident)) return ident;
  // The value is printed as its unsigned 32-bit pattern, padded to eight digits. System index 25
  // has no name, for example, and gives "$80000019".
  return QLatin1Char('$') + QString::number(uint32_t(Color), 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const String& S) {
  TColor color = 0;
  // A name wins; only text that is not in the table is tried as a number.
  if (IdentToColor(S, color)) return color;
  const String t = S.trimmed();
  bool ok = false;
  // Parsed in 64 bits, so that a number too large for a colour is still seen whole by the range
  // check below.
  qlonglong v = 0;
  // "$FF", "0xFF" and "255" all give 255, which is clRed. Empty text or a lone "$" leaves ok
  // false.
  if (t.startsWith(QLatin1Char('$')))
    v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  // The range covers both the signed and the unsigned reading of 32 bits: -1 and 4294967295 are
  // accepted and mean the same colour, while 4294967296 raises. The message quotes the text as the
  // caller gave it, blanks included.
  if (!ok || v < INT32_MIN || v > qlonglong(UINT32_MAX)) RaiseMsg<EConvertError>(SInvalidColor, S);
  // Going through uint32_t folds the upper half onto the negative TColor values that system
  // colours have: "$80000005" is read as 2147483653 and becomes clWindow.
  return TColor(uint32_t(v));
}
