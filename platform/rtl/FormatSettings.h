#pragma once
// Locale settings the formatting and parsing functions follow: separators,
// currency, date and time formats, month and day names.

#include "platform/rtl/Types.h"

class QLocale;

struct TFormatSettings {
  // Position of the currency string: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  Byte CurrencyFormat = 0;
  // Negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
  // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
  // 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  Byte NegCurrFormat = 1;
  QChar ThousandSeparator = QLatin1Char(',');
  QChar DecimalSeparator = QLatin1Char('.');
  Byte CurrencyDecimals = 2;
  QChar DateSeparator = QLatin1Char('/');
  QChar TimeSeparator = QLatin1Char(':');
  QChar ListSeparator = QLatin1Char(',');
  String CurrencyString = QStringLiteral("\u00A4");
  String ShortDateFormat = QStringLiteral("MM/dd/yyyy");
  String LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy");
  String TimeAMString = QStringLiteral("AM");
  String TimePMString = QStringLiteral("PM");
  String ShortTimeFormat = QStringLiteral("hh:nn");
  String LongTimeFormat = QStringLiteral("hh:nn:ss");
  // Index 0 is January / Sunday.
  String ShortMonthNames[12];
  String LongMonthNames[12];
  String ShortDayNames[7];
  String LongDayNames[7];
  // Two-digit years typed in a date: 0 puts them in the current century;
  // N > 0 puts them in the hundred years that start N years before now.
  Word TwoDigitYearCenturyWindow = 50;

  // Settings that never depend on the machine: "." and ",", "MM/dd/yyyy",
  // "hh:nn:ss", English names.
  static TFormatSettings Invariant();
  // Settings of a locale, as the system gives them.
  static TFormatSettings Create(const QLocale& locale);
};

// Settings of `locale`, converted to this library's format patterns.
TFormatSettings GetLocaleFormatSettings(const QLocale& locale);

// The settings every function without an explicit TFormatSettings follows.
// Initialised from the system locale at start-up.
extern TFormatSettings FormatSettings;

// Sets FormatSettings again from the system locale.
void InitFormatSettings();
