// The runtime library's number and date texts on mutated and hostile input:
// Format, FormatFloat and FormatDateTime on mutated patterns, StrToFloat,
// StrToCurr, StrToInt64 and StrToDateTime on mutated texts, each under the
// invariant settings and under settings with a decimal comma. Every call
// gives a text or raises a conversion error with a message.
//
//   rtl_formats_fuzz [INPUTS] [SEED]

#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsNumber.h"
#include "tests/support/fuzz/Fuzz.h"

#include <cmath>
#include <limits>

namespace {

TFormatSettings CommaSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QChar(0xA0);
  fs.DateSeparator = QLatin1Char('.');
  fs.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  fs.LongDateFormat = QStringLiteral("d MMMM yyyy 'г.'");
  fs.CurrencyString = QStringLiteral("₽");
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  return fs;
}

const TFormatSettings kSettings[] = {TFormatSettings::Invariant(), CommaSettings()};

// The patterns and texts the mutations start from.
const char* const kFormats[] = {"%d|%5d|%-5d|%.3d|%x|%u", "%s and %10.2s|%-*s", "%.2f|%9.2f|%e|%.3e|%g|%n|%m",
                                "%1:s %0:s %*.*f %%", "%p|%.0n|%12.2m"};
const char* const kPictures[] = {"#,##0.00;(#,##0.00);'zero'", "0.00E+00", "0.0e-000", "#.##", "\"$\"0.00 'шт.'",
                                 "00000;-0;"};
const char* const kDatePatterns[] = {"dd.mm.yyyy hh:nn:ss.zzz", "ddddd dddddd c t tt", "h:nn am/pm \"text\" 'q'",
                                     "yy/m/d h a/p ampm", "mmmm mmm ddd dddd"};
const char* const kNumbers[] = {"1234,56", "-1.5e10", " 7 ", "$FF", "0x7FFFFFFF", "922337203685477,5807", "1e-400"};
const char* const kDates[] = {"12.03.2024 14:15:16", "3/12/24", "14:15:16.5", "12.03.2024", "2:15 PM", "1/1"};

// The arguments every mutated Format pattern is given.
std::vector<TVarRec> Arguments() {
  return {TVarRec(42), TVarRec(Int64(-9000000000LL)), TVarRec(3.25), TVarRec("text"), TVarRec(String("строка")),
          TVarRec(Currency::FromRaw(123456)), TVarRec(7), TVarRec(2)};
}

void Formats(const String& Pattern) {
  const std::vector<TVarRec> args = Arguments();
  for (const TFormatSettings& fs : kSettings) {
    try {
      Format(Pattern, args, fs);
    } catch (const EConvertError& e) {
      if (e.Message().isEmpty()) throw;
    }
    for (double v : {-1234.5678, 0.0, 1e300, 5e-324, std::numeric_limits<double>::quiet_NaN()}) {
      FormatFloat(Pattern, v, fs);
    }
    FormatCurr(Pattern, Currency::FromRaw(std::numeric_limits<Int64>::min()), fs);
    FormatDateTime(Pattern, EncodeDateTime(2024, 3, 12, 14, 15, 16, 500), fs);
  }
}

// Texts to numbers and dates: a value or a conversion error.
void Parses(const String& Text) {
  for (const TFormatSettings& fs : kSettings) {
    double d;
    Currency c;
    TDateTime t;
    Int64 i;
    TryStrToFloat(Text, d, fs);
    TryStrToCurr(Text, c, fs);
    TryStrToDateTime(Text, t, fs);
    TryStrToInt64(Text, i);
  }
  for (auto parse : {+[](const String& s) { StrToFloat(s); }, +[](const String& s) { StrToCurr(s); },
                     +[](const String& s) { StrToDateTime(s); }, +[](const String& s) { StrToInt64(s); }}) {
    try {
      parse(Text);
    } catch (const EConvertError& e) {
      if (e.Message().isEmpty()) throw;
    }
  }
}

void Both(const QByteArray& Input) {
  const String text = String::fromUtf8(Input);
  Formats(text);
  Parses(text);
}

// A structured case, timed per reader: the text decoded beforehand, then
// each format and the parsers as a case of their own (a large text once,
// with one value under one settings).
void Parts(fuzz::TFuzz& F, const fuzz::TCase& Case) {
  const String text = String::fromUtf8(Case.Input);
  const bool light = text.size() > 10000000;
  const std::vector<TVarRec> args = Arguments();
  const Currency minCurr = Currency::FromRaw(std::numeric_limits<Int64>::min());
  const TDateTime when = EncodeDateTime(2024, 3, 12, 14, 15, 16, 500);
  const TFormatSettings* const last = light ? kSettings : kSettings + std::size(kSettings) - 1;
  F.Run(Case.Name + ": Format", [&] {
    for (const TFormatSettings* fs = kSettings; fs <= last; ++fs) {
      try {
        Format(text, args, *fs);
      } catch (const EConvertError& e) {
        if (e.Message().isEmpty()) throw;
      }
    }
  });
  F.Run(Case.Name + ": FormatFloat", [&] {
    for (const TFormatSettings* fs = kSettings; fs <= last; ++fs)
      for (double v : {-1234.5678, 0.0, 1e300, 5e-324, std::numeric_limits<double>::quiet_NaN()}) {
        FormatFloat(text, v, *fs);
        if (light) break;
      }
  });
  F.Run(Case.Name + ": FormatCurr", [&] {
    for (const TFormatSettings* fs = kSettings; fs <= last; ++fs) FormatCurr(text, minCurr, *fs);
  });
  F.Run(Case.Name + ": FormatDateTime", [&] {
    for (const TFormatSettings* fs = kSettings; fs <= last; ++fs) FormatDateTime(text, when, *fs);
  });
  F.Run(Case.Name + ": parsed", [&] { Parses(text); });
}

constexpr char kSpecial[] = "%*-.:0123456789#,;E+e\"'dmyhnsztcap/\\ ";

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261101u);
  FormatSettings = CommaSettings();
  const auto cases = fuzz::Hostile(
      "%0#,.E+-;'\"dmyhnsz<1 ", [](const QByteArray& Text) { return Text; },
      [](int Depth) { return fuzz::Nest("\"'", "d", "'\"", Depth); });
  for (const fuzz::TCase& c : cases) Parts(f, c);
  // Counts and sizes as widths, precisions, exponent and digit counts.
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray number(n);
    for (const QByteArray& pattern : {"%" + number + "d", "%." + number + "f", "%-" + number + ".2s"})
      f.Run("the pattern " + pattern.toStdString(), [&] { Both(pattern); });
    Int64 value = 0;
    TryStrToInt64(String::fromLatin1(n), value);
    for (Int64 v : {value, -value, Int64(-2147483647 - 1)}) {
      f.Run("widths from the arguments: " + std::to_string(v), [&] {
        try {
          Format(QStringLiteral("%*d|%.*f|%-*s"), {v, 1, v, 2.5, v, "s"});
        } catch (const EConvertError& e) {
          if (e.Message().isEmpty()) throw;
        }
      });
    }
  }
  if (fuzz::Full()) {
    f.Run("a picture with a million exponent digits", [] { FormatFloat(QStringLiteral("0E+") + String(1000000, QLatin1Char('0')), 1.5); });
    f.Run("a picture with a million digits", [] { FormatFloat(QStringLiteral("0.") + String(1000000, QLatin1Char('0')), 1.5); });
    // The longest pattern taken: literal text, a digit per character and
    // quoted text, each formatted within the limits.
    for (const char* fill : {"v", "0", "'"}) {
      const String longest = String(kMaxFormatLength, QLatin1Char(*fill));
      const fuzz::TCase c{std::string("a pattern of the longest length of '") + fill + "'", QByteArray()};
      f.Run(c.Name + ": FormatFloat", [&] { FormatFloat(longest, -1234.5); });
      f.Run(c.Name + ": FormatDateTime", [&] { FormatDateTime(longest, 45000.5); });
      f.Run(c.Name + ": Format", [&] { Format(longest, std::vector<TVarRec>()); });
    }
  }
  // Fields each within the widest width whose text together is far longer
  // than one call may make.
  Parts(f, {"twelve fields of the widest width", QByteArray("%0:99999999d").repeated(12)});
  Parts(f, {"a thousand fields of a million characters", QByteArray("%0:1000000d%3:-1000000s").repeated(500)});
  // A date and a time for each letter: far past one call's text (a large
  // text, formatted under one settings).
  if (fuzz::Full()) Parts(f, {"a pattern of eleven million 'c'", QByteArray(11 << 20, 'c')});
  f.Run("an exponent near the integer limit", [] { Parses(QStringLiteral("1e2147483646")); });

  std::vector<QByteArray> seeds;
  for (const char* s : kFormats) seeds.push_back(s);
  for (const char* s : kPictures) seeds.push_back(s);
  for (const char* s : kDatePatterns) seeds.push_back(s);
  for (const char* s : kNumbers) seeds.push_back(s);
  for (const char* s : kDates) seeds.push_back(s);
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    f.Run("mutated input " + std::to_string(i), [&] { Both(input); }, input);
  }
  return f.Finish();
}
