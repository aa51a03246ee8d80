#pragma once
// Formatting and parsing of numbers, money and dates, following the format
// settings (FormatSettings, or an explicit TFormatSettings).
//
// Choices where the behaviour could be read more than one way:
// - A double is formatted from the shortest decimal text that reads back as
//   the same double, rounded half away from zero at the requested digit:
//   2.675 with two decimals gives "2.68", 0.125 gives "0.13".
// - A value that rounds to zero is written without a minus sign ("0.00",
//   never "-0.00").
// - Format's e/f/g/n/m take floating point and Currency arguments only; an
//   integer there is an error, as d/u/x take integers only.

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Types.h"

#include <concepts>
#include <initializer_list>
#include <vector>

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// One argument of Format: the stand-in for an element of an "array of const".
struct TVarRec {
  enum : Byte {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtPointer = 5,
    vtPChar = 6,
    vtWideChar = 9,
    vtCurrency = 12,
    vtInt64 = 16,
    vtUnicodeString = 17,
  };
  Byte VType = vtInteger;
  union {
    Int64 VInt64;
    double VExtended;
    const void* VPointer;
    const char* VPChar;
    char16_t VWideChar;
    bool VBoolean;
  };
  String VString;

  TVarRec() : VInt64(0) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>) TVarRec(T v)
      : VType(std::is_signed_v<T> ? (sizeof(T) <= 4 ? vtInteger : vtInt64) : (sizeof(T) < 4 ? vtInteger : vtInt64)),
        VInt64(Int64(v)) {}
  TVarRec(bool v) : VType(vtBoolean), VInt64(0) { VBoolean = v; }
  TVarRec(char v) : VType(vtChar), VInt64(0) { VWideChar = char16_t(uchar(v)); }
  TVarRec(QChar v) : VType(vtWideChar), VInt64(0) { VWideChar = v.unicode(); }
  TVarRec(char16_t v) : VType(vtWideChar), VInt64(0) { VWideChar = v; }
  TVarRec(double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(float v) : VType(vtExtended), VExtended(v) {}
  TVarRec(long double v) : VType(vtExtended), VExtended(double(v)) {}
  TVarRec(Currency v) : VType(vtCurrency), VInt64(v.Raw) {}
  TVarRec(const String& v) : VType(vtUnicodeString), VInt64(0), VString(v) {}
  TVarRec(String&& v) : VType(vtUnicodeString), VInt64(0), VString(std::move(v)) {}
  TVarRec(const char* v) : VType(vtPChar), VPChar(v) {}
  TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
};

// Format(fmt, {a, b, c}): %[index:][-][width][.precision]type with types
// d u e f g n m p s x (and %% for a percent sign); width, precision and
// index may be * to take them from the next argument.
// Raises EConvertError "Format '%s' invalid or incompatible with argument"
// or "No argument for format '%s'".
String Format(const String& fmt, std::initializer_list<TVarRec> args);
String Format(const String& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs);
String Format(const String& fmt, const std::vector<TVarRec>& args);
String Format(const String& fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs);
String Format(const String& fmt, const TVarRec* args, int count, const TFormatSettings& fs);
// Format("%<Width>.<Prec>m", {Value}) without a pattern to read (Width or
// Prec < 0: not written); Width at most 65536. A money column's cell.
String FormatMoneyField(double Value, int Width, int Prec);
String FormatMoneyField(double Value, int Width, int Prec, const TFormatSettings& fs);

// Numbers to text.
String IntToStr(Int64 value);
// 15 significant digits, general format.
String FloatToStr(double value);
String FloatToStr(double value, const TFormatSettings& fs);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// Pictures: sections "positive;negative;zero", digit placeholders 0 and #,
// "." decimal point, "," thousands, E+ E- e+ e- exponents, text in quotes.
String FormatFloat(const String& format, double value);
String FormatFloat(const String& format, double value, const TFormatSettings& fs);
String FormatCurr(const String& format, Currency value);
String FormatCurr(const String& format, Currency value, const TFormatSettings& fs);
String CurrToStr(Currency value);
String CurrToStr(Currency value, const TFormatSettings& fs);
String CurrToStrF(Currency value, TFloatFormat format, int digits);
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs);

// Dates to text. Pattern letters (any case): d dd ddd dddd ddddd dddddd,
// m mm (minutes right after h/hh) mmm mmmm, yy yyyy, h hh, n nn, s ss, z zzz,
// am/pm a/p ampm (12-hour clock), c, t, tt, / and : (separators from the
// settings), text in "" or ''.
String FormatDateTime(const String& format, TDateTime value);
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& fs);
String DateToStr(TDateTime value);
String DateToStr(TDateTime value, const TFormatSettings& fs);
String TimeToStr(TDateTime value);
String TimeToStr(TDateTime value, const TFormatSettings& fs);
// Date and long time; the time is left out when it is midnight.
String DateTimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value, const TFormatSettings& fs);

// Text to numbers. Integers: optional blanks before, a sign, decimal digits
// or hexadecimal after "$", "0x" or "x". Raise EConvertError
// "'%s' is not a valid integer value".
bool TryStrToInt(const String& s, Integer& value);
bool TryStrToInt64(const String& s, Int64& value);
bool TryStrToInt64(const String& s, Int64& value, const TFormatSettings& fs);
Integer StrToInt(const String& s);
Int64 StrToInt64(const String& s);
Integer StrToIntDef(const String& s, Integer def);
Int64 StrToInt64Def(const String& s, Int64 def);

// Floats: blanks around, sign, digits with the settings' decimal separator,
// exponent; no thousands separators. Raise EConvertError
// "'%s' is not a valid floating point value".
bool TryStrToFloat(const String& s, double& value);
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& fs);
double StrToFloat(const String& s);
double StrToFloat(const String& s, const TFormatSettings& fs);
double StrToFloatDef(const String& s, double def);
double StrToFloatDef(const String& s, double def, const TFormatSettings& fs);
bool TryStrToCurr(const String& s, Currency& value);
bool TryStrToCurr(const String& s, Currency& value, const TFormatSettings& fs);
Currency StrToCurr(const String& s);
Currency StrToCurr(const String& s, const TFormatSettings& fs);

// Dates: numbers in the order of ShortDateFormat, split by DateSeparator; a
// missing year is this year; two-digit years follow
// TwoDigitYearCenturyWindow. Times: h:n[:s[.z]] with TimeSeparator and an
// optional AM/PM. Raise EConvertError "'%s' is not a valid date" / time /
// date and time.
bool TryStrToDate(const String& s, TDateTime& value);
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& fs);
bool TryStrToTime(const String& s, TDateTime& value);
bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDateTime(const String& s, TDateTime& value);
bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDate(const String& s);
TDateTime StrToDate(const String& s, const TFormatSettings& fs);
TDateTime StrToTime(const String& s);
TDateTime StrToTime(const String& s, const TFormatSettings& fs);
TDateTime StrToDateTime(const String& s);
TDateTime StrToDateTime(const String& s, const TFormatSettings& fs);

// Booleans: "True"/"False" (any case) or a number (non-zero is True).
// Raises EConvertError "'%s' is not a valid boolean value".
bool TryStrToBool(const String& s, bool& value);
bool StrToBool(const String& s);
bool StrToBoolDef(const String& s, bool def);
// "-1"/"0", or "True"/"False" when useBoolStrs.
String BoolToStr(bool value, bool useBoolStrs = false);

// Low level: a float as decimal digits. Digits hold up to 20 significant
// digits without trailing zeros; the value is 0.Digits * 10^Exponent. Zero has
// no digits and Exponent 0. NaN has Exponent -32768, infinity 32767.
struct TFloatRec {
  short Exponent = 0;
  bool Negative = false;
  char Digits[21] = {};
};
// Rounds to `precision` significant digits and at most `decimals` decimal
// places (half away from zero).
void FloatToDecimal(TFloatRec& result, double value, int precision, int decimals);
void CurrToDecimal(TFloatRec& result, Currency value, int decimals);
