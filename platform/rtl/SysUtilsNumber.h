#pragma once
// Internal helpers shared by the number formatting files.

#include "platform/rtl/SysUtils.h"

// The longest pattern Format, FormatFloat, FormatCurr and FormatDateTime
// take (16 Mi characters): a longer one raises EConvertError "Format '%s' is
// %d characters long, more than the %d allowed". No real pattern comes near
// it; a hand-edited file's hundred-megabyte one is refused at once rather
// than copied through every pass of the formatter.
constexpr int kMaxFormatLength = 16 * 1024 * 1024;
// The longest text one call of Format makes (64 Mi characters): widths of
// up to 10^8 each in a pattern of many fields would otherwise build
// billions of characters. A longer result raises EConvertError "Format '%s'
// makes a text of more than %d characters" before it is built. The text of
// FormatDateTime is held to kMaxFormatLength likewise: a pattern of 'c'
// makes a whole date and time of each letter.
constexpr int kMaxFormatResult = 64 * 1024 * 1024;

namespace rtl_detail {

// A number as decimal digits: value = 0.D[0]D[1]... * 10^Exp. No trailing
// zeros; zero has N == 0.
struct Dec {
  char D[24];
  int N = 0;
  int Exp = 0;
  bool Neg = false;
  bool NaN = false;
  bool Inf = false;
  bool IsZero() const { return N == 0 && !NaN && !Inf; }
};

// The shortest digits that read back as `v`.
void DecFromDouble(Dec& d, double v);
void DecFromCurrency(Dec& d, Int64 raw);
void DecFromInt(Dec& d, Int64 v);
// Keeps `nd` significant digits, rounding half away from zero.
void RoundSignificant(Dec& d, int nd);
// Keeps at most `decimals` decimal places, rounding half away from zero.
void RoundDecimals(Dec& d, int decimals);

// Writers; `out` grows.
void AppendGeneral(String& out, Dec d, int precision, int expDigits, const TFormatSettings& fs);
void AppendExponent(String& out, Dec d, int precision, int expDigits, const TFormatSettings& fs);
void AppendFixed(String& out, Dec d, int precision, int digits, bool thousands, const TFormatSettings& fs);
void AppendCurrency(String& out, Dec d, int precision, int digits, const TFormatSettings& fs);
// AppendCurrency of a double that is a whole number of hundredths below
// 1e13 (money) with Digits from 2 to 18 decimals, written straight from that
// number; false, with nothing written, for any other value or digits.
bool AppendMoney(String& out, double v, int digits, const TFormatSettings& fs);
// AppendCurrency (Precision 18) of any finite number below 10^13 with
// Digits from 0 to 4, written from its rounded digits; false, with nothing
// written, for any other.
bool AppendRoundedMoney(String& out, Dec d, int digits, const TFormatSettings& fs);
// A text as a conversion error quotes it: at most 100 characters, a longer
// one cut with "…" (a message never holds a whole file's worth of text).
String TextForMessage(const String& text);

// Raises the conversion error of a pattern longer than kMaxFormatLength.
void CheckFormatLength(const String& format);

// Raises the conversion error of a result that would pass Limit with More
// characters added to a text of Size.
void CheckFormatResult(const String& format, qint64 Size, qint64 More, qint64 Limit = kMaxFormatResult);

// FormatDateTime reading its pattern element by element at every call, as
// it does for a pattern it does not keep: the measure of the kept patterns.
String FormatDateTimeRead(const String& format, TDateTime value, const TFormatSettings& fs);

// A picture (FormatFloat/FormatCurr) for a number given as digits.
String FormatDecimal(const String& format, const Dec& value, bool currency, const TFormatSettings& fs);

}  // namespace rtl_detail
