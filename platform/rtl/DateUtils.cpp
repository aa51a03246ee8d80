/*
 * Converts between TDateTime values and calendar fields, with a day number counted from 0001-01-01
 * as the step between them, and supplies the current time and tick. Encoding runs through
 * DayNumber, decoding through Split and FromDayNumber, and DateDelta shifts between the two
 * origins. The Try encoders report bad fields with false; their plain counterparts turn that into
 * an exception. Now and GetTickCount ask an installed function first and the system only when
 * there is none.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cmath>

namespace {

const Word kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Days since 0001-01-01 (day 1) of a proleptic Gregorian date.
Int64 DayNumber(int y, int m, int d) {
  const Word* md = kMonthDays[IsLeapYear(Word(y)) ? 1 : 0];
  Int64 n = d;
  for (int i = 0; i < m - 1; ++i) n += md[i];
  const Int64 py = y - 1;
  // Adds the days of the py full years before y, with their leap days. 1899-12-30 gives 364 +
  // 692770 + 474 - 18 + 4 = 693594, which is DateDelta, so that date encodes as 0.
  return n + py * 365 + py / 4 - py / 100 + py / 400;
}

// The inverse of DayNumber for n >= 1.
void FromDayNumber(Int64 n, int& y, int& m, int& d) {
  // Work with days since 0001-01-01 starting at 0.
  Int64 t = n - 1;
  // The divisors are the days in 400, 100, 4 and 1 years, taken from the largest cycle down.
  const Int64 y400 = t / 146097;
  t %= 146097;
  Int64 y100 = t / 36524;
  t %= 36524;
  if (y100 == 4) {  // the last day of a 400-year cycle
    y100 = 3;
    t += 36524;
  }
  const Int64 y4 = t / 1461;
  t %= 1461;
  Int64 y1 = t / 365;
  t %= 365;
  // December 31 of a leap year: t 1460 divides into 4 years with nothing left, but the block has
  // only years 0 to 3, so it becomes day 365 of the last one.
  if (y1 == 4) {
    y1 = 3;
    t += 365;
  }
  y = int(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  const Word* md = kMonthDays[IsLeapYear(Word(y)) ? 1 : 0];
  m = 1;
  // Ends by December at the latest, because t is below the length of the year.
  while (t >= md[m - 1]) {
    t -= md[m - 1];
    ++m;
  }
  d = int(t + 1);
}

// Splits a TDateTime into its calendar day number and milliseconds of the
// day; a time that rounds up to midnight moves to the next day.
void Split(TDateTime value, Int64& dayNumber, int& msecs) {
  // Outside 0001-01-01 .. 9999-12-31 (or not a number) there is no date.
  if (!(value > -693594.0 && value < 2958466.0)) {
    dayNumber = 0;
    msecs = 0;
    return;
  }
  // Truncating toward zero and taking the size of the rest suits negative values: -1.25 gives day
  // -1 and 0.25, that is 06:00.
  const double whole = std::trunc(value);
  double ms = std::round(std::fabs(value - whole) * MSecsPerDay);
  dayNumber = Int64(whole) + DateDelta;
  // Rounding can reach a full 86400000 ms, which would otherwise decode as hour 24.
  if (ms >= MSecsPerDay) {
    ms = 0;
    ++dayNumber;
  }
  msecs = int(ms);
}

// The static is built on first use, so a clock can be set during the start-up of other files. An
// empty function stands for the system clock.
std::function<TDateTime()>& ClockFunction() {
  static std::function<TDateTime()> clock;
  return clock;
}

std::function<LongWord()>& TickFunction() {
  static std::function<LongWord()> tick;
  return tick;
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
  // Must come before the lookup, which uses month - 1 as its index.
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

Word DaysInMonth(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return DaysInAMonth(y, m);
}

int DaysInMonth(int year, int month) {
  return year < 1 || year > 9999 ? 0 : DaysInAMonth(Word(year), Word(month < 0 ? 0 : month));
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  // On failure `date` is left as it was.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  date = double(DayNumber(year, month, day) - DateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) RaiseMsg<EConvertError>(SDateEncodeError);
  return result;
}

bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow) {
  Int64 n;
  int ms;
  Split(date, n, ms);
  // Without a date all fields are 0, including the day of the week.
  if (n <= 0) {
    year = month = day = dow = 0;
    return false;
  }
  int y, m, d;
  FromDayNumber(n, y, m, d);
  year = Word(y);
  month = Word(m);
  day = Word(d);
  dow = Word(n % 7 + 1);  // 0001-01-01 was a Monday: day number 1 gives 2
  return IsLeapYear(year);
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Word dow;
  DecodeDateFully(date, year, month, day, dow);
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  // 06:00 is 21600000 / 86400000 = 0.25.
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, min, sec, msec, result)) RaiseMsg<EConvertError>(STimeEncodeError);
  return result;
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Int64 n;
  int ms;
  Split(time, n, ms);
  hour = Word(ms / 3600000);
  min = Word(ms / 60000 % 60);
  sec = Word(ms / 1000 % 60);
  msec = Word(ms % 1000);
}

bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec, TDateTime& value) {
  TDateTime d, t;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  // Before day 0 the fraction is subtracted, as Split expects: day -1 at 06:00 is -1.25, not
  // -0.75.
  value = d < 0 ? d - t : d + t;
  return true;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  TDateTime result;
  if (!TryEncodeDateTime(year, month, day, hour, min, sec, msec, result))
    RaiseMsg<EConvertError>(SInvalidDateTimeParts, year, month, day, hour, min, sec, msec);
  return result;
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec, Word& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

Word DayOfWeek(TDateTime date) {
  Word y, m, d, dow;
  DecodeDateFully(date, y, m, d, dow);
  return dow;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

TDateTime IncMonth(TDateTime date, int numberOfMonths) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  // Counts months from year 0 with January as 0, so the division carries across years: January
  // 2023 less one month is 24275, giving year 2022 and month 12.
  int total = int(y) * 12 + (m - 1) + numberOfMonths;
  int ny = total / 12;
  int nm = total % 12 + 1;
  // A negative total can make nm invalid too, but it also makes ny less than 1 and is stopped here
  // before nm is used.
  if (ny < 1 || ny > 9999) RaiseMsg<EConvertError>(SDateEncodeError);
  const Word last = DaysInAMonth(Word(ny), Word(nm));
  TDateTime result = EncodeDate(Word(ny), Word(nm), d > last ? last : d);
  const TDateTime t = TimeOf(date);
  // The time is put back with the sign that the new date needs, which may differ from the old one
  // when the move crosses day 0.
  return result < 0 ? result - t : result + t;
}

TDateTime IncDay(TDateTime value, int numberOfDays) { return value + numberOfDays; }

Word YearOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return y;
}

Word MonthOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return m;
}

Word DayOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return d;
}

TDateTime Now() {
  if (ClockFunction()) return ClockFunction()();
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return EncodeDate(Word(d.year()), Word(d.month()), Word(d.day())) +
         EncodeTime(Word(t.hour()), Word(t.minute()), Word(t.second()), Word(t.msec()));
}

// Date and Time each take their own reading of the clock; code that needs both from one moment
// should call Now once and split it.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

void SetClock(std::function<TDateTime()> clock) { ClockFunction() = std::move(clock); }

void ResetClock() { ClockFunction() = nullptr; }

LongWord GetTickCount() {
  if (TickFunction()) return TickFunction()();
  // The monotonic clock counts from the machine's start.
  QElapsedTimer timer;
  // msecsSinceReference measures from the clock's reference to this start, so a timer started just
  // now reads the clock itself.
  timer.start();
  // The cast keeps the low 32 bits; unsigned subtraction of two ticks still gives the right
  // interval across one wrap.
  return LongWord(timer.msecsSinceReference());
}

void SetTickCountSource(std::function<LongWord()> source) { TickFunction() = std::move(source); }

void ResetTickCountSource() { TickFunction() = nullptr; }
