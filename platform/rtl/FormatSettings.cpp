/*
 * Builds TFormatSettings from the English tables below and, for a locale other than C, from what
 * QLocale reports. The locale path starts with a complete invariant record and overwrites it, so
 * fields it leaves alone, such as the two-digit year window, keep their defaults. Date and time
 * patterns pass through a converter, while the separators are picked from Qt's unconverted
 * patterns. The system locale's result fills the global FormatSettings during static
 * initialisation, and InitFormatSettings later replaces that whole record.
 */
#include "platform/rtl/FormatSettings.h"

#include <QLocale>

#include <cstring>

namespace {

const char* const kEnglishShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kEnglishLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
const char* const kEnglishShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kEnglishLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Qt's date/time pattern letters to ours: M is the month, m the minute
// (ours: n), H/h the hour, AP/ap the half of the day (ours: AMPM).
String FromQtPattern(const String& qt) {
  // Each turn takes one quoted text or one run of the same character, and i moves past all of it.
  // "d MMM yyyy HH:mm" becomes "d mmm yyyy hh:nn".
  String out;
  const int n = qt.size();
  for (int i = 0; i < n;) {
    const QChar c = qt[i];
    if (c == QLatin1Char('\'')) {
      // Quoted text; '' inside quotes is a quote.
      int j = i + 1;
      String lit;
      while (j < n) {
        if (qt[j] == QLatin1Char('\'')) {
          if (j + 1 < n && qt[j + 1] == QLatin1Char('\'')) {
            lit += QLatin1Char('\'');
            j += 2;
            continue;
          }
          break;
        }
        lit += qt[j++];
      }
      // The loop stopped at once, so the quotes are an empty pair, which stands for one
      // apostrophe. An unclosed quote ends with j == n and its text is still kept.
      if (j == i + 1 && j < n) {  // '' outside quotes
        out += QStringLiteral("\"'\"");
      } else if (!lit.isEmpty()) {
        out += QLatin1Char('"') + lit + QLatin1Char('"');
      }
      i = j + 1;
      continue;
    }
    int run = 1;
    while (i + run < n && qt[i + run] == c) ++run;
    switch (c.unicode()) {
      case 'M': out += String(qMin(run, 4), QLatin1Char('m')); break;
      case 'L': out += String(qMin(run, 4), QLatin1Char('m')); break;
      case 'm': out += String(qMin(run, 2), QLatin1Char('n')); break;
      case 'H':
      case 'h':
      case 'k': out += String(qMin(run, 2), QLatin1Char('h')); break;
      case 's': out += String(qMin(run, 2), QLatin1Char('s')); break;
      case 'z': out += String(run >= 3 ? 3 : 1, QLatin1Char('z')); break;
      case 'd': out += String(qMin(run, 4), QLatin1Char('d')); break;
      case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
      case 'A':
      case 'a': {
        // "AP"/"ap" and "A"/"a" are the half of the day.
        int k = i + run;
        // The run grows over the P, so that the step at the loop's end skips both letters: "AP"
        // gives run 2 and a single AMPM.
        if (k < n && (qt[k] == QLatin1Char('P') || qt[k] == QLatin1Char('p'))) run = k + 1 - i;
        out += QStringLiteral("AMPM");
        break;
      }
      case 't': break;  // time zone: not kept
      default:
        // An unknown letter is quoted so that it stays literal text instead of being taken for a
        // field.
        if (c.isLetter())
          out += QLatin1Char('"') + String(run, c) + QLatin1Char('"');
        else
          out += String(run, c);
        break;
    }
    i += run;
  }
  // A dropped time zone can leave its blank behind: "HH:mm:ss t" arrives here as "hh:nn:ss ".
  return out.trimmed();
}

String Capitalized(String s) {
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

String WithoutDot(String s) {
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

// The separator that a date or time pattern puts between its fields.
QChar PatternSeparator(const String& pattern, const char* fields, QChar fallback) {
  // Only a mark after the first field counts, and blanks are passed over: "d. M. yyyy" with the
  // fields "dMy" gives the dot.
  bool seenField = false;
  bool quoted = false;
  for (QChar c : pattern) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (quoted) continue;
    // toLatin1 gives 0 for a character outside Latin-1, and strchr would find that 0 at the end of
    // fields; the second test rules this out.
    if (strchr(fields, c.toLatin1()) && c.toLatin1() != 0) {
      seenField = true;
    } else if (seenField && !c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('\'')) {
      return c;
    }
  }
  return fallback;
}

}  // namespace

TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings fs;
  for (int i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = QLatin1String(kEnglishShortMonths[i]);
    fs.LongMonthNames[i] = QLatin1String(kEnglishLongMonths[i]);
  }
  for (int i = 0; i < 7; ++i) {
    fs.ShortDayNames[i] = QLatin1String(kEnglishShortDays[i]);
    fs.LongDayNames[i] = QLatin1String(kEnglishLongDays[i]);
  }
  return fs;
}

TFormatSettings TFormatSettings::Create(const QLocale& locale) { return GetLocaleFormatSettings(locale); }

TFormatSettings GetLocaleFormatSettings(const QLocale& locale) {
  TFormatSettings fs = TFormatSettings::Invariant();
  if (locale.language() == QLocale::C) return fs;
  fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint()[0];
  fs.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(0xA0) : locale.groupSeparator()[0];
  // A plain blank as thousands separator becomes a no-break space, as the
  // system shows it, so that a number never wraps.
  if (fs.ThousandSeparator == QLatin1Char(' ') || fs.ThousandSeparator == QChar(0x202F))
    fs.ThousandSeparator = QChar(0xA0);
  // With a decimal comma the list needs another mark, or "1,5" could be one number or two items.
  fs.ListSeparator = fs.DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');

  // Currency: where the symbol stands follows the locale's own money text.
  fs.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
  if (fs.CurrencyString.isEmpty()) fs.CurrencyString = QStringLiteral("\u00A4");
  // A sample amount shows the layout. In "1,00 ¤" the digit is at 0 and the symbol at 5 with a
  // blank between, which gives formats 3 and 8; "¤1.00" gives 0 and 1.
  const String money = locale.toCurrencyString(1.0, QStringLiteral("\u00A4"));
  const int sym = money.indexOf(QChar(0xA4));
  const int digit = money.indexOf(QLatin1Char('1'));
  const bool after = sym > digit;
  bool blank = false;
  if (sym >= 0 && digit >= 0) {
    const int from = qMin(sym, digit) + 1;
    const int to = qMax(sym, digit);
    for (int i = from; i < to && i < money.size(); ++i)
      if (money[i].isSpace() || money[i] == QChar(0xA0) || money[i] == QChar(0x202F)) blank = true;
  }
  fs.CurrencyFormat = after ? (blank ? 3 : 1) : (blank ? 2 : 0);
  fs.NegCurrFormat = after ? (blank ? 8 : 5) : (blank ? 9 : 1);
  fs.CurrencyDecimals = 2;

  // The year is now "yy" or "yyyy"; the test for "yyyy" below keeps a four-letter year from being
  // doubled to eight.
  fs.ShortDateFormat = FromQtPattern(locale.dateFormat(QLocale::ShortFormat));
  // Short dates show the full year, as the system's short date does.
  if (!fs.ShortDateFormat.contains(QStringLiteral("yyyy")))
    fs.ShortDateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  fs.LongDateFormat = FromQtPattern(locale.dateFormat(QLocale::LongFormat));
  fs.ShortTimeFormat = FromQtPattern(locale.timeFormat(QLocale::ShortFormat));
  fs.LongTimeFormat = FromQtPattern(locale.timeFormat(QLocale::LongFormat));
  // Qt's long time carries the time zone; keep the fields only.
  if (!fs.LongTimeFormat.contains(QLatin1Char('s'))) fs.LongTimeFormat = fs.ShortTimeFormat + QStringLiteral(":ss");
  // Qt's own patterns are searched, because PatternSeparator knows single quotes and Qt's letters,
  // while the converted ones use double quotes and n for minutes.
  fs.DateSeparator = PatternSeparator(locale.dateFormat(QLocale::ShortFormat), "dMy", QLatin1Char('/'));
  fs.TimeSeparator = PatternSeparator(locale.timeFormat(QLocale::ShortFormat), "hHm", QLatin1Char(':'));
  if (!locale.amText().isEmpty()) fs.TimeAMString = locale.amText();
  if (!locale.pmText().isEmpty()) fs.TimePMString = locale.pmText();

  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = Capitalized(locale.standaloneMonthName(i + 1, QLocale::LongFormat));
    fs.ShortMonthNames[i] = WithoutDot(locale.standaloneMonthName(i + 1, QLocale::ShortFormat));
  }
  for (int i = 0; i < 7; ++i) {
    const int qtDay = i == 0 ? 7 : i;  // Qt: 1 Monday .. 7 Sunday
    fs.LongDayNames[i] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    fs.ShortDayNames[i] = Capitalized(WithoutDot(locale.standaloneDayName(qtDay, QLocale::ShortFormat)));
  }
  return fs;
}

// Static initialisers in other source files may run before this one, so they cannot count on these
// values.
TFormatSettings FormatSettings = GetLocaleFormatSettings(QLocale::system());

// Changes made to FormatSettings by hand are lost here, and no other thread may be reading it
// during the assignment.
void InitFormatSettings() { FormatSettings = GetLocaleFormatSettings(QLocale::system()); }
