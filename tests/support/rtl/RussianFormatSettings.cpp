/*
 * Swaps the global FormatSettings for Russian ones, or for a given set, and puts the former value
 * back afterwards. Each holder keeps its own copy in FSaved, so nested holders must end in the
 * reverse order of their start, or an outer value is lost.
 */
#include "tests/support/rtl/RussianFormatSettings.h"

// Starts from the invariant settings, so a field not set here keeps its invariant value.
TFormatSettings RussianSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = QLatin1Char(',');
  // A no-break space, so text compared with a formatted number must hold U+00A0, not a plain
  // space.
  fs.ThousandSeparator = QChar(0x00A0);
  fs.ListSeparator = QLatin1Char(';');
  fs.CurrencyString = QStringLiteral("₽");
  fs.CurrencyFormat = 3;  // "1 ₽"
  fs.NegCurrFormat = 8;   // "-1 ₽"
  fs.CurrencyDecimals = 2;
  fs.DateSeparator = QLatin1Char('.');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  fs.LongDateFormat = QStringLiteral("d mmmm yyyy \"г.\"");
  // Minutes are nn, as mm means the month: five past nine is "9:05" here and "09:05:00" in the
  // long format.
  fs.ShortTimeFormat = QStringLiteral("h:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  fs.TimeAMString = QStringLiteral("AM");
  fs.TimePMString = QStringLiteral("PM");
  fs.TwoDigitYearCenturyWindow = 50;
  const char16_t* longMonths[12] = {u"Январь", u"Февраль", u"Март",     u"Апрель",  u"Май",    u"Июнь",
                                    u"Июль",   u"Август",  u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};
  const char16_t* shortMonths[12] = {u"янв", u"фев", u"мар", u"апр", u"май", u"июн",
                                     u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
  // Both day lists start with Sunday at index 0, not Monday.
  const char16_t* longDays[7] = {u"воскресенье", u"понедельник", u"вторник", u"среда",
                                 u"четверг",     u"пятница",     u"суббота"};
  const char16_t* shortDays[7] = {u"Вс", u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб"};
  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = QString::fromUtf16(longMonths[i]);
    fs.ShortMonthNames[i] = QString::fromUtf16(shortMonths[i]);
  }
  for (int i = 0; i < 7; ++i) {
    fs.LongDayNames[i] = QString::fromUtf16(longDays[i]);
    fs.ShortDayNames[i] = QString::fromUtf16(shortDays[i]);
  }
  return fs;
}

void RussianFormatSettings::SetUp() {
  FSaved = FormatSettings;
  FormatSettings = RussianSettings();
}

void RussianFormatSettings::TearDown() { FormatSettings = FSaved; }

void RussianFormatSettingsEnvironment::SetUp() {
  FSaved = FormatSettings;
  FormatSettings = RussianSettings();
}

void RussianFormatSettingsEnvironment::TearDown() { FormatSettings = FSaved; }

// FSaved is initialized before the body runs, so it holds the settings from before the change.
PinnedFormatSettings::PinnedFormatSettings(const TFormatSettings& fs) : FSaved(FormatSettings) { FormatSettings = fs; }

PinnedFormatSettings::~PinnedFormatSettings() { FormatSettings = FSaved; }
