#pragma once
// Edit formats of the date-time edit: one string of element letters (D day,
// M month, Y year, H hour, N minute, S second) and literals, such as
// "DD/MM/YYYY HH:NN:SS", gives the edit's mask, its display format and the
// positions of its elements; the edited text is read back element by element
// into a stamp, completed or corrected and encoded; the element under the
// caret steps up and down with wrap-around.
//
//   TDateTimeElementsMaskPosEh pos;
//   String mask = EditFormatToEditMask("DD/MM/YYYY", pos);   // "!99/99/9999;1; "
//   TDateTimeStampEh stamp;
//   DateTimeStrToDate(Edit->EditText(), pos, stamp);           // -1: not given
//   Variant value = old;
//   DateTimeStampToVarValue(stamp, pos, value, true);          // 31.04 -> 30.04
//
// Positions are 1-based, as in the edit text. "/" and ":" stand for the
// locale's date and time separators. A backslash makes the next character a
// literal. Two-digit years are expanded with the century window
// (CenturyOffset, 60 years before the current year); a four-digit year is
// taken as typed, so "0025" stays year 25.
//
// Malformed formats raise (element too long, wrong element length, an element
// twice, a format longer than an edit holds); everything else reports
// failure through its result.

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

struct TElementMaskPosEh {
  int Pos = -1;
  int Length = -1;
  bool Present = false;
};

struct TDateTimeElementsMaskPosEh {
  TElementMaskPosEh Year, Month, Day, Hour, Min, Sec;
};

// -1: not given (absent from the format or not readable).
struct TDateTimeStampEh {
  int Year = -1, Month = -1, Day = -1, Hour = -1, Min = -1, Sec = -1;
};

enum TDateOrderEh { doMDYEh, doDMYEh, doYMDEh };

// Years before the current year where the century window starts.
extern int CenturyOffset;

int CurrentYear();
// A year below 100 put into the century window; others unchanged.
int ExpandYear(int Year);
int DaysPerMonth(int AYear, int AMonth);
// Completes a date: a part below 1 becomes today's, month at most 12, year
// at most 9999, the year expanded, the day at most the month's last.
bool CorrectDate(int& Year, int& Month, int& Day);
// Negative parts become 0, an hour above 23 becomes 23, minutes and seconds
// above 59 become 59; true when anything changed.
bool CorrectTime(int& Hour, int& Min, int& Sec);
TDateOrderEh GetDateOrder(const String& DateFormat);
// "DD/MM/YYYY" and its orders by the locale's short date format
// (two-digit years without FourDigitYear).
String DefDateFormat(bool FourDigitYear);
String DefTimeFormat();

bool DoEncodeDate(int Year, int Month, int Day, TDateTime& Date);
bool DoEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
// No date part when year, month and day are all negative.
bool DoEncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, TDateTime& Date);
bool DoEncodeDateTime(const TDateTimeStampEh& Stamp, TDateTime& Date);
// A time alone when year, month and day are all 0.
TDateTime EncodeDateTimeEh(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMilliSecond);
// Keeps the day of DateTime and takes the time of day of NewTime.
void ReplaceTime(TDateTime& DateTime, TDateTime NewTime);
TDateTimeStampEh DateTimeToDateTimeStamp(TDateTime ADateTime);
// All parts -1 for Null.
TDateTimeStampEh VarToDateTimeStamp(const Variant& DateTimeVal);
// The number of a text of digits and blanks; -1 for an empty or all-blank
// text or any other character.
int StrToWordCheck(const String& Str);

void ClearElementsMask(TElementMaskPosEh& Element);
void ClearDateTimeElementsMask(TDateTimeElementsMaskPosEh& Mask);
// The edit mask of an edit format, with the positions of its elements.
String EditFormatToEditMask(const String& EditFormatStr, TDateTimeElementsMaskPosEh& DateTimeMaskPos);
// Reads the elements of an edit text; true when every present one was
// readable. Only two-digit year elements are expanded.
bool DateTimeStrToDate(const String& DateTimeStr, const TDateTimeElementsMaskPosEh& DateTimeMaskPos,
                       TDateTimeStampEh& DateTimeStamp);
// Encodes a stamp into DateTimeVal, starting from its previous value (parts
// of elements the format lacks keep the previous value's; its milliseconds
// stay only when the format has no seconds). AutoCorrect
// completes and clamps the parts first (without expanding years again).
// Null for an all-empty stamp; false (and Null) when the parts make no
// date-time.
bool DateTimeStampToVarValue(TDateTimeStampEh DateTimeStamp, const TDateTimeElementsMaskPosEh& DateTimeMaskPos,
                             Variant& DateTimeVal, bool AutoCorrect);
// The FormatDateTime format of an edit format ("DD\.MM" -> "DD'.'MM").
String DateTimeEditFormatToDisplayFormat(const String& EditFormat);
// The edit format with element letters, "/" and ":" kept and everything else
// blank: one character per position of the edit text.
String RemoveNonFormatDateTimeText(const String& EditFormat);
// The element at Pos of a blanked format (RemoveNonFormatDateTimeText): a
// separator at Pos moves on by one; on an element letter Pos becomes the
// element's first position and Len its length. False when there is none.
bool GetFormatElementAtPos(const String& BlankedFormat, int& Pos, int& Len);
// Steps the element of the blanked format at Pos in Text (wrapping around);
// Pos and Len give the element's place afterwards. False when Pos is on no
// element (Result is Text then).
bool IncrementStrDateAtPos(const String& Text, const String& DateTimeMask, bool IsIncrease, int& Pos, int& Len,
                           String& Result);
