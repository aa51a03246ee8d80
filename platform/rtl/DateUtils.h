#pragma once
// Dates and times as TDateTime: days since 1899-12-30, the fraction is the
// time of day. Dates before 1899-12-30 are negative; their fraction still
// counts forward from midnight (-1.25 is 1899-12-29 06:00).
//
// The clock (Now, Date, Time) and the millisecond tick (GetTickCount) are
// replaceable, so that tests can pin them.

#include "platform/rtl/Types.h"

#include <functional>

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;
// Days between 0001-01-01 and 1899-12-30.
constexpr int DateDelta = 693594;

bool IsLeapYear(Word year);
// Days in a month of a year (0 for a month outside 1..12).
Word DaysInAMonth(Word year, Word month);
// Days in the month that holds `value`.
Word DaysInMonth(TDateTime value);
// Days in a month of a year, as DaysInAMonth.
int DaysInMonth(int year, int month);

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
// Raises EConvertError "Invalid argument to date encode" on a date that does
// not exist (year 1..9999).
TDateTime EncodeDate(Word year, Word month, Word day);
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
// Also gives the day of the week (1 Sunday .. 7 Saturday); returns whether the
// year is a leap year.
bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow);

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
// Raises EConvertError "Invalid argument to time encode" outside 0..23:59:59.999.
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);

bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec, TDateTime& value);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec, Word& msec);

// 1 Sunday .. 7 Saturday.
Word DayOfWeek(TDateTime date);
// The date without the time of day, and the time of day alone.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// Moves by whole months keeping the time; the day is clipped to the last day
// of the target month (Jan 31 + 1 month is Feb 28 or 29).
TDateTime IncMonth(TDateTime date, int numberOfMonths = 1);
TDateTime IncDay(TDateTime value, int numberOfDays = 1);
Word YearOf(TDateTime value);
Word MonthOf(TDateTime value);
Word DayOf(TDateTime value);

// The replaceable clock: local date and time now.
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Installs a clock for Now/Date/Time; an empty function puts back the system
// clock.
void SetClock(std::function<TDateTime()> clock);
void ResetClock();

// Milliseconds of a monotonic clock since the machine started; wraps at 2^32.
LongWord GetTickCount();
// Installs a tick source; an empty function puts back the monotonic clock.
void SetTickCountSource(std::function<LongWord()> source);
void ResetTickCountSource();
