/*
 * Turns an edit format such as DD/MM/YYYY into an edit mask, and the text typed under that mask
 * into a date value. EditFormatToEditMask records where each element stands, DateTimeStrToDate
 * reads the text at those positions into a stamp, and DateTimeStampToVarValue completes or checks
 * the stamp and merges it into the previous value. In a stamp, -1 stands for an element that is
 * absent or unreadable. Positions count from 1 and refer to the edited text, so text, recorded
 * positions and blanked format must come from the same format. Two-digit years depend on
 * CenturyOffset and the current year.
 */
#include "dbcontrols/DateTimeEditFormats.h"

#include "dbcontrols/DBControlsConsts.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Mask.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>

// How many years before the current one the hundred-year window for two-digit years begins.
// ExpandYear reads it at each call, so a change takes effect at once.
int CenturyOffset = 60;

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Knows upper-case letters only, so callers convert the character first.
bool IsElementLetter(QChar U) {
  switch (U.unicode()) {
    case u'D':
    case u'H':
    case u'M':
    case u'N':
    case u'S':
    case u'Y': return true;
    default: return false;
  }
}

constexpr char SEditFormatTooLong[] = "The edit format is %1 characters long, more than the %2 allowed";

// Characters that mean something in an edit mask and are escaped there.
bool IsMaskChar(QChar U) {
  // EditFormatToEditMask passes the upper-cased character, so a literal "a", "c" or "l" is escaped
  // too.
  switch (U.unicode()) {
    case u'!':
    case u'#':
    case u'0':
    case u'9':
    case u';':
    case u'<':
    case u'>':
    case u'A':
    case u'C':
    case u'L':
    case u'\\':  // a literal backslash would escape the character after it
    case u'_':   // a blank in a mask, itself in a format
      return true;
    default: return false;
  }
}

// "/" and ":" of a format, and the locale's separators they stand for.
bool IsSeparator(QChar C) {
  return C == QLatin1Char('/') || C == QLatin1Char(':') || C == FormatSettings.DateSeparator ||
         C == FormatSettings.TimeSeparator;
}

TElementMaskPosEh* ElementOf(TDateTimeElementsMaskPosEh& M, QChar Letter) {
  switch (Letter.unicode()) {
    case u'Y': return &M.Year;
    case u'M': return &M.Month;
    case u'D': return &M.Day;
    case u'H': return &M.Hour;
    case u'N': return &M.Min;
    case u'S': return &M.Sec;
    default: return nullptr;
  }
}

// Completes a date; Expand: a year below 100 goes into the century window.
void CompleteDate(int& Year, int& Month, int& Day, bool Expand) {
  Word ty = 0, tm = 0, td = 0;
  DecodeDate(Date(), ty, tm, td);
  // Parts below 1, whether unread (-1) or typed as zero, are taken from today.
  if (Day < 1) Day = td;
  if (Month < 1) Month = tm;
  if (Year < 1) Year = ty;
  if (Month > 12) Month = 12;
  if (Year > 9999) Year = 9999;
  if (Expand) Year = ExpandYear(Year);
  // The day comes last because its limit depends on the final year and month: 31 February 2023
  // becomes 28 February.
  Day = std::min(Day, DaysPerMonth(Year, Month));
}

int ReadElement(const String& Text, const TElementMaskPosEh& E) {
  if (!E.Present) return -1;
  // Pos counts from 1 and mid from 0. The -1 of unreadable text equals that of an absent element,
  // so callers that must tell them apart also look at Present.
  return StrToWordCheck(Text.mid(E.Pos - 1, E.Length));
}

}  // namespace

int CurrentYear() { return YearOf(Now()); }

// With the offset at 60 and the current year 2024, the window starts at 1964: 70 becomes 1970,
// while 30 first becomes 1930, lies before the window and moves on to 2030. An offset of 0 skips
// that move and keeps the year in the current century. Years from 100 up are returned as they are.
int ExpandYear(int Year) {
  if (Year >= 100) return Year;
  const int n = CurrentYear() - CenturyOffset;
  Year += (n / 100) * 100;
  if (CenturyOffset > 0 && Year < n) Year += 100;
  return Year;
}

int DaysPerMonth(int AYear, int AMonth) {
  // An unknown month allows 31 days, so no day is refused or cut on its account.
  if (AMonth < 1 || AMonth > 12) return 31;
  int d = kDaysInMonth[AMonth - 1];
  if (AMonth == 2 && AYear > 0 && IsLeapYear(Word(AYear))) ++d;
  return d;
}

// Returns true if something had to be changed, which includes a two-digit year being expanded.
bool CorrectDate(int& Year, int& Month, int& Day) {
  const int y = Year, m = Month, d = Day;
  CompleteDate(Year, Month, Day, true);
  return y != Year || m != Month || d != Day;
}

// A missing part (-1) becomes 0 here, not the current time as a missing date part becomes today's.
bool CorrectTime(int& Hour, int& Min, int& Sec) {
  const int h = Hour, m = Min, s = Sec;
  Hour = std::clamp(Hour, 0, 23);
  Min = std::clamp(Min, 0, 59);
  Sec = std::clamp(Sec, 0, 59);
  return h != Hour || m != Min || s != Sec;
}

// The first D, M or Y decides, in either case; a format with none of them counts as day first.
TDateOrderEh GetDateOrder(const String& DateFormat) {
  for (QChar c : DateFormat) {
    switch (c.toUpper().unicode()) {
      case u'D': return doDMYEh;
      case u'M': return doMDYEh;
      case u'Y': return doYMDEh;
      default: break;
    }
  }
  return doDMYEh;
}

String DefDateFormat(bool FourDigitYear) {
  const String y = FourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
  // Only the order is taken from the locale. The separator is written as "/", which a format uses
  // for the locale's own.
  switch (GetDateOrder(FormatSettings.ShortDateFormat)) {
    case doMDYEh: return QStringLiteral("MM/DD/") + y;
    case doYMDEh: return y + QStringLiteral("/MM/DD");
    case doDMYEh: break;
  }
  return QStringLiteral("DD/MM/") + y;
}

String DefTimeFormat() { return QStringLiteral("HH:NN:SS"); }

// Date is written only on success. DaysPerMonth makes 29 February pass in leap years only.
bool DoEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysPerMonth(Year, Month)) return false;
  Date = EncodeDate(Word(Year), Word(Month), Word(Day));
  return true;
}

bool DoEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time) {
  if (Hour < 0 || Hour >= 24 || Min < 0 || Min >= 60 || Sec < 0 || Sec >= 60 || MSec < 0 || MSec >= 1000) return false;
  // The time is a fraction of a day in milliseconds: 12:00 gives 43200000 / 86400000 = 0.5.
  Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / 86400000.0;
  return true;
}

bool DoEncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, TDateTime& Date) {
  TDateTime d = 0, t = 0;
  // Three negative parts mean that there is no date, and the result is the time alone. If only
  // some are missing, the call fails.
  if (!(Year < 0 && Month < 0 && Day < 0)) {
    if (Year <= 0 || Month <= 0 || Day <= 0 || !DoEncodeDate(Year, Month, Day, d)) return false;
  }
  if (!DoEncodeTime(Hour, Min, Sec, 0, t)) return false;
  Date = d + t;
  return true;
}

bool DoEncodeDateTime(const TDateTimeStampEh& S, TDateTime& Date) {
  return DoEncodeDateTime(S.Year, S.Month, S.Day, S.Hour, S.Min, S.Sec, Date);
}

TDateTime EncodeDateTimeEh(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMilliSecond) {
  // Here three zeros mark a time without a date, unlike DoEncodeDateTime, where negative parts do.
  if (AYear == 0 && AMonth == 0 && ADay == 0)
    return EncodeTime(Word(AHour), Word(AMinute), Word(ASecond), Word(AMilliSecond));
  return EncodeDateTime(Word(AYear), Word(AMonth), Word(ADay), Word(AHour), Word(AMinute), Word(ASecond),
                        Word(AMilliSecond));
}

void ReplaceTime(TDateTime& DateTime, TDateTime NewTime) {
  DateTime = TDateTime(Trunc(DateTime));
  const TDateTime t = std::abs(Frac(NewTime));
  // Before day zero the fraction still counts forward as a magnitude, so the time is subtracted:
  // -1.75 given the time 0.25 becomes -1.25, the same day at 6:00.
  DateTime = DateTime >= 0 ? DateTime + t : DateTime - t;
}

TDateTimeStampEh DateTimeToDateTimeStamp(TDateTime ADateTime) {
  Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDateTime(ADateTime, y, m, d, h, n, s, ms);
  return {y, m, d, h, n, s};
}

TDateTimeStampEh VarToDateTimeStamp(const Variant& DateTimeVal) {
  if (VarIsNull(DateTimeVal) || VarIsEmpty(DateTimeVal)) return {};
  return DateTimeToDateTimeStamp(DateTimeVal.AsDateTime());
}

// Blanks are skipped wherever they stand, so "2 " reads as 2 and "1 5" as 15. Text of blanks only,
// another character or a number too large for an int gives -1.
int StrToWordCheck(const String& Str) {
  String digits;
  for (QChar c : Str) {
    if (c == QLatin1Char(' ')) continue;
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    digits += c;
  }
  if (digits.isEmpty()) return -1;
  bool ok = false;
  const int v = digits.toInt(&ok);
  return ok ? v : -1;
}

void ClearElementsMask(TElementMaskPosEh& Element) { Element = TElementMaskPosEh(); }

void ClearDateTimeElementsMask(TDateTimeElementsMaskPosEh& Mask) { Mask = TDateTimeElementsMaskPosEh(); }

// DD/MM/YYYY gives the mask "!99/99/9999;1; " with the day at 1, the month at 4 and the year at 7.
// Raises on a format that is too long, an element of the wrong length or one that occurs twice.
String EditFormatToEditMask(const String& EditFormatStr, TDateTimeElementsMaskPosEh& DateTimeMaskPos) {
  String result;
  ClearDateTimeElementsMask(DateTimeMaskPos);
  // No edit holds more: a longer format is refused before its mask is made.
  if (EditFormatStr.size() > TEditMask::kMaxLength)
    RaiseMsg<Exception>(SEditFormatTooLong, EditFormatStr.size(), TEditMask::kMaxLength);
  QChar cur;  // the letter of the run being read (null: none)
  int n = 0;
  int emPos = 1;
  bool escape = false;
  // Ends the current run of letters. It must run before emPos moves past the character that ends
  // the run: after the leading DD emPos is 3, and 3 - 2 gives position 1.
  auto closeRun = [&] {
    if (cur.isNull()) return;
    // Catches runs that are too short, and YYY; longer ones were already refused in the loop.
    const bool lengthOk = cur == QLatin1Char('Y') ? (n == 2 || n == 4) : n == 2;
    if (!lengthOk) RaiseMsg<Exception>(SInvalidDateTimeElementLength, String(cur));
    TElementMaskPosEh* e = ElementOf(DateTimeMaskPos, cur);
    if (e->Present) RaiseMsg<Exception>(SDuplicateDateTimeElement, String(cur));
    e->Pos = emPos - n;
    e->Length = n;
    e->Present = true;
    result += String(n, QLatin1Char('9'));
    cur = QChar();
    n = 0;
  };
  for (qsizetype i = 0; i < EditFormatStr.size(); ++i) {
    const QChar c = EditFormatStr[i];
    const QChar u = c.toUpper();
    if (IsElementLetter(u) && !escape) {
      if (u == cur) {
        ++n;
        if ((u == QLatin1Char('Y') && n > 4) || (u != QLatin1Char('Y') && n > 2))
          RaiseMsg<Exception>(SEditFormatElementTooLong, EditFormatStr, int(i + 1));
      } else {
        closeRun();
        cur = u;
        n = 1;
      }
    } else {
      closeRun();
      if (c == QLatin1Char('\\') && !escape) {
        escape = true;
        continue;  // the escaping backslash takes no position
      }
      // The mask's own backslash does not advance emPos, since it does not appear in the edited
      // text.
      if (IsMaskChar(u)) result += QLatin1Char('\\');
      result += c;
      escape = false;
    }
    ++emPos;
  }
  // A run at the end of the format has no following character to close it.
  closeRun();
  // The 1 keeps the literals in the edited text, which the recorded positions rely on. The final
  // space is the blank character, which StrToWordCheck skips.
  return QStringLiteral("!") + result + QStringLiteral(";1; ");
}

// All six parts of S are filled even when the result is false, so a caller can still have them
// completed. True means that each element of the format was read as a number.
bool DateTimeStrToDate(const String& DateTimeStr, const TDateTimeElementsMaskPosEh& P, TDateTimeStampEh& S) {
  S.Year = ReadElement(DateTimeStr, P.Year);
  S.Month = ReadElement(DateTimeStr, P.Month);
  S.Day = ReadElement(DateTimeStr, P.Day);
  S.Hour = ReadElement(DateTimeStr, P.Hour);
  S.Min = ReadElement(DateTimeStr, P.Min);
  S.Sec = ReadElement(DateTimeStr, P.Sec);
  // A four-digit year is the year typed: "0025" is year 25.
  if (S.Year >= 0 && P.Year.Length == 2) S.Year = ExpandYear(S.Year);
  auto readable = [](const TElementMaskPosEh& E, int V) { return !E.Present || V != -1; };
  return readable(P.Year, S.Year) && readable(P.Month, S.Month) && readable(P.Day, S.Day) && readable(P.Hour, S.Hour) &&
         readable(P.Min, S.Min) && readable(P.Sec, S.Sec);
}

bool DateTimeStampToVarValue(TDateTimeStampEh S, const TDateTimeElementsMaskPosEh& P, Variant& DateTimeVal,
                             bool AutoCorrect) {
  // Nothing typed at all is a valid entry: it clears the value.
  if (S.Year == -1 && S.Month == -1 && S.Day == -1 && S.Hour == -1 && S.Min == -1 && S.Sec == -1) {
    DateTimeVal = Null();
    return true;
  }
  if (AutoCorrect) {
    // Two-digit years were expanded when read; a year below 100 here is
    // one the user typed in full.
    CompleteDate(S.Year, S.Month, S.Day, false);
    CorrectTime(S.Hour, S.Min, S.Sec);
  } else {
    // Elements the format lacks get neutral values so that the check judges only the typed ones.
    // These values never reach the result, because the merge below tests Present. An element that
    // is in the format but blank stays -1.
    if (!P.Year.Present && S.Year <= 0) S.Year = 1;
    if (!P.Month.Present && S.Month <= 0) S.Month = 1;
    if (!P.Day.Present && S.Day <= 0) S.Day = 1;
    if (!P.Hour.Present && S.Hour < 0) S.Hour = 0;
    if (!P.Min.Present && S.Min < 0) S.Min = 0;
    if (!P.Sec.Present && S.Sec < 0) S.Sec = 0;
  }
  TDateTime check = 0;
  if (!DoEncodeDateTime(S, check)) {
    DateTimeVal = Null();
    return false;
  }
  // The previous value supplies whatever the format does not show. For HH:NN, typing 10:30 over 5
  // March 2020 08:00 keeps the date; without a previous value the result is 1 January 1900 10:30.
  Word y = 1900, m = 1, d = 1, h = 0, n = 0, s = 0, ms = 0;
  if (!VarIsNull(DateTimeVal) && !VarIsEmpty(DateTimeVal))
    DecodeDateTime(DateTimeVal.AsDateTime(), y, m, d, h, n, s, ms);
  if (P.Year.Present && S.Year > 0) y = Word(S.Year);
  if (P.Month.Present && S.Month > 0) m = Word(S.Month);
  if (P.Day.Present && S.Day > 0) d = Word(S.Day);
  if (P.Hour.Present && S.Hour >= 0) h = Word(S.Hour);
  if (P.Min.Present && S.Min >= 0) n = Word(S.Min);
  // Whole seconds typed are whole: no milliseconds of the previous value
  // stay behind them (a server would round them into another second).
  if (P.Sec.Present && S.Sec >= 0) s = Word(S.Sec), ms = 0;
  // The parts kept from the previous value may not fit the new ones (day 31
  // of a format without a month, and a previous value in April).
  TDateTime value = 0;
  // Zeros can come only from decoding the previous value, as typed date parts are merged only
  // above 0. Such a value is encoded as a time alone.
  if (y == 0 && m == 0 && d == 0) {
    if (!TryEncodeTime(h, n, s, ms, value)) {
      DateTimeVal = Null();
      return false;
    }
  } else if (!TryEncodeDateTime(y, m, d, h, n, s, ms, value)) {
    DateTimeVal = Null();
    return false;
  }
  DateTimeVal = VarFromDateTime(value);
  return true;
}

// Literals are gathered into quoted runs so that the display does not read them as format letters:
// DD.MM.YYYY becomes DD'.'MM'.'YYYY. An unescaped "/" or ":" stays outside the quotes and keeps
// its role as a separator.
String DateTimeEditFormatToDisplayFormat(const String& EditFormat) {
  String result;
  bool quoted = false;
  bool escape = false;
  auto literal = [&](QChar c) {
    if (!quoted) {
      result += QLatin1Char('\'');
      quoted = true;
    }
    // A quote inside a quoted run is doubled.
    if (c == QLatin1Char('\'')) result += QLatin1Char('\'');
    result += c;
  };
  for (QChar c : EditFormat) {
    const QChar u = c.toUpper();
    if (escape) {
      literal(c);
      escape = false;
    } else if (c == QLatin1Char('\\')) {
      escape = true;
    } else if (IsElementLetter(u) || c == QLatin1Char('/') || c == QLatin1Char(':')) {
      if (quoted) {
        result += QLatin1Char('\'');
        quoted = false;
      }
      result += u;
    } else {
      literal(c);
    }
  }
  if (quoted) result += QLatin1Char('\'');
  return result;
}

// Gives one character for each position of the edited text, so the result can be indexed with the
// same positions. The escaping backslash takes none, and an escaped letter becomes a blank that
// cannot be mistaken for an element.
String RemoveNonFormatDateTimeText(const String& EditFormat) {
  String result;
  bool escape = false;
  for (QChar c : EditFormat) {
    const QChar u = c.toUpper();
    if (escape) {
      result += QLatin1Char(' ');
      escape = false;
    } else if (c == QLatin1Char('\\')) {
      escape = true;
    } else if (IsElementLetter(u) || c == QLatin1Char('/') || c == QLatin1Char(':')) {
      result += u;
    } else {
      result += QLatin1Char(' ');
    }
  }
  return result;
}

bool GetFormatElementAtPos(const String& BlankedFormat, int& Pos, int& Len) {
  const int n = int(BlankedFormat.size());
  if (n == 0) return false;
  // A position outside the format is moved to its nearest end, so a caret behind the last
  // character still finds the last element.
  int p = std::clamp(Pos, 1, n);
  // On a separator the element after it is meant: in DD/MM, position 3 gives Pos 4 and Len 2. When
  // no element is found, Pos and Len stay as they were.
  if (IsSeparator(BlankedFormat[p - 1])) {
    if (p >= n) return false;
    ++p;
  }
  const QChar letter = BlankedFormat[p - 1];
  if (!IsElementLetter(letter)) return false;
  // Finds the start of the run from anywhere inside it. This relies on each letter having a single
  // run, as EditFormatToEditMask requires.
  const int start = int(BlankedFormat.indexOf(letter)) + 1;
  int len = 0;
  while (start - 1 + len < n && BlankedFormat[start - 1 + len] == letter) ++len;
  Pos = start;
  Len = len;
  return true;
}

bool IncrementStrDateAtPos(const String& Text, const String& DateTimeMask, bool IsIncrease, int& Pos, int& Len,
                           String& Result) {
  // Set first, so that the text comes back unchanged when there is no element at the position.
  Result = Text;
  int p = Pos, len = 0;
  if (!GetFormatElementAtPos(DateTimeMask, p, len)) return false;
  const QChar letter = DateTimeMask[p - 1];
  // Not a number (blanks in it) counts as 0.
  bool ok = false;
  int v = Text.mid(p - 1, len).toInt(&ok);
  if (!ok || Text.mid(p - 1, len).contains(QLatin1Char(' '))) v = 0;
  // Each element wraps within its own range and carries nothing over: day 31 steps up to 1
  // whatever the month, and the month stays. From a blank, counted as 0, a day goes up to 1 or
  // down to 31, an hour up to 1 or down to 23.
  switch (letter.unicode()) {
    case u'D': v = IsIncrease ? (v <= 30 ? v + 1 : 1) : (v > 1 ? v - 1 : 31); break;
    case u'M': v = IsIncrease ? (v < 12 ? v + 1 : 1) : (v > 1 ? v - 1 : 12); break;
    case u'Y': v = IsIncrease ? (v < 9999 ? v + 1 : 1) : (v > 1 ? v - 1 : 9999); break;
    case u'H': v = IsIncrease ? (v < 23 ? v + 1 : 0) : (v <= 0 ? 23 : v - 1); break;
    default: v = IsIncrease ? (v < 59 ? v + 1 : 0) : (v <= 0 ? 59 : v - 1); break;  // N, S
  }
  // Padding and cutting keep the element's width, so later positions hold: 9 is written as "09". A
  // two-digit year wraps this way too, 99 going up to 100 and shown as "00", and "00" going down
  // to 9999 and shown as "99".
  const String number = String::number(v).rightJustified(len, QLatin1Char('0'));
  Result = Text.left(p - 1) + number.right(len) + Text.mid(p - 1 + len);
  Pos = p;
  Len = len;
  return true;
}
