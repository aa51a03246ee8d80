// Dates and times to text and back.

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtilsNumber.h"

#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Turns a TDateTime into text by a pattern and reads dates and times back from text. Formatting
// decodes the value into DateParts once, then writes it either through steps kept per thread
// (ReadDatePlan, DatePlanCache, AppendPlan) or, for patterns those steps cannot hold, by reading
// the pattern directly (AppendFormat). Both ways fill a FormattedDateText and have to treat a
// pattern element alike. Parsing moves a Scanner over the text; ScanDate and ScanTime put it back
// where it was when they fail, so that the caller can try another reading.
struct DateParts {
  Word Year = 0, Month = 0, Day = 0, DayOfWeek = 0;
  Word Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

// The text of one call, made in a buffer on the stack (a date of a dozen
// characters is appended piece by piece) and moved into a String once it
// outgrows it or at the end.
class FormattedDateText {
 public:
  // After the spill FCount keeps its old value, so the length has to come from FBig.
  qsizetype size() const { return FSpilled ? FBig.size() : FCount; }
  [[gnu::always_inline]] void append(const QChar* p, qsizetype n) {
    // Once FSpilled is set this test fails even for a short piece. Text going back into FLocal
    // would be lost, because Take() then returns FBig alone.
    if (!FSpilled && FCount + n <= kLocal) {
      std::memcpy(FLocal + FCount, p, size_t(n) * sizeof(char16_t));
      FCount += n;
      return;
    }
    Spill(p, n);
  }
  void append(QChar c) { append(&c, 1); }
  void append(const String& s) { append(s.constData(), s.size()); }
  FormattedDateText& operator+=(QChar c) {
    append(c);
    return *this;
  }
  FormattedDateText& operator+=(const String& s) {
    append(s);
    return *this;
  }
  // Moves the text out after a spill, so the object is not to be read or appended to afterwards.
  String Take() { return FSpilled ? std::move(FBig) : String(reinterpret_cast<const QChar*>(FLocal), FCount); }

 private:
  static constexpr qsizetype kLocal = 64;
  // Copies the local characters to FBig first, so the order of the text is kept, and then adds the
  // new piece. Reserving twice the length needed leaves room for further pieces without another
  // allocation at once.
  [[gnu::noinline]] void Spill(const QChar* p, qsizetype n) {
    if (!FSpilled) {
      FBig.reserve(2 * (FCount + n));
      FBig.append(reinterpret_cast<const QChar*>(FLocal), FCount);
      FSpilled = true;
    }
    FBig.append(p, n);
  }
  // Not cleared: only the first FCount characters are ever read.
  char16_t FLocal[kLocal];
  qsizetype FCount = 0;
  bool FSpilled = false;
  String FBig;
};

// The digits are written from the right into a buffer and appended at once.
void AppendNumber(FormattedDateText& out, int v, int minDigits) {
  QChar buf[16];
  QChar* const end = buf + 16;
  QChar* w = end;
  unsigned u = unsigned(v < 0 ? -v : v);
  // The body runs before the test, so that zero still yields one digit.
  do {
    *--w = QLatin1Char(char('0' + u % 10));
    u /= 10;
  } while (u);
  while (end - w < minDigits && w > buf + 1) *--w = QLatin1Char('0');
  if (v < 0) *--w = QLatin1Char('-');
  out.append(w, end - w);
}

// Upper-cases ASCII only. Any character from 128 up becomes 0, which matches no pattern letter and
// therefore counts as literal text.
inline char Up(QChar c) {
  const char16_t u = c.unicode();
  return u >= 'a' && u <= 'z' ? char(u - 32) : (u < 128 ? char(u) : 0);
}

// `word` has to be in upper case, since only the pattern's side goes through Up. A pattern that
// ends inside the word is no match.
bool StartsWithNoCase(const QChar* p, const QChar* end, const char* word) {
  for (; *word; ++word, ++p) {
    if (p >= end || Up(*p) != *word) return false;
  }
  return true;
}

// Where the pattern's last AM/PM marker outside quotes starts (an hour
// before it is on the 12-hour clock); nullptr when there is none. Found in
// one pass, so that every hour of a long pattern asks in constant time.
const QChar* LastHalfDay(const QChar* p, const QChar* end) {
  const QChar* last = nullptr;
  while (p < end) {
    const QChar c = *p;
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      // Skips the quoted text, so that an "a/p" inside quotes does not switch the hours to the
      // 12-hour clock. A quote that is never closed runs to the end of the pattern.
      ++p;
      while (p < end && *p != c) ++p;
      if (p < end) ++p;
      continue;
    }
    if (Up(c) == 'A' &&
        (StartsWithNoCase(p, end, "AM/PM") || StartsWithNoCase(p, end, "A/P") || StartsWithNoCase(p, end, "AMPM")))
      last = p;
    ++p;
  }
  return last;
}

// The letters whose repeats choose a form ("yy" and "yyyy", "d" to "dddddd").
// Whether the pattern character (upper-cased) is copied as it is.
bool IsDateLiteral(char u) {
  switch (u) {
    case '"':
    case '\'':
    case 'Y':
    case 'M':
    case 'D':
    case 'H':
    case 'N':
    case 'S':
    case 'Z':
    case 'T':
    case 'C':
    case 'A':
    case '/':
    case ':': return false;
    default: return true;
  }
}

// A run of one of these letters is a single element. C and A are left out: "cc" is two elements
// and writes the date and time twice.
bool CountsRepeats(char u) {
  switch (u) {
    case 'Y':
    case 'M':
    case 'D':
    case 'H':
    case 'N':
    case 'S':
    case 'Z':
    case 'T': return true;
    default: return false;
  }
}

void AppendFormat(FormattedDateText& out, const String& format, TDateTime value, const DateParts& t, const TFormatSettings& fs,
                  int depth) {
  // The settings' patterns may name themselves, as a ShortDateFormat holding "ddddd" does. Levels
  // 0 to 2 are written and a deeper one adds nothing, which ends the recursion.
  if (depth > 2) return;
  const QChar* p = format.constData();
  const QChar* end = p + format.size();
  // Looked up anew at each level: a marker in the outer pattern does not change the hours of an
  // expanded LongTimeFormat, nor the other way round.
  const QChar* lastHalfDay = LastHalfDay(p, end);
  // Quoted text, separators, literals and AM/PM markers leave it alone, so in "hh:mm" the M still
  // follows H and means minutes. In "h:mm:mm" the second "mm" follows an M and is the month.
  char last = 0;  // the last date/time letter, for m after h
  while (p < end) {
    // One element adds a bounded piece: the whole text is held to the
    // bound of one call's text (a pattern of 'c' is a date and a time per
    // letter).
    if (depth == 0 && out.size() > kMaxFormatLength)
      rtl_detail::CheckFormatResult(format, out.size(), 0, kMaxFormatLength);
    const QChar c = *p;
    const char u = Up(c);
    int run = 1;
    if (CountsRepeats(u)) {
      while (p + run < end && Up(p[run]) == u) ++run;
    }
    switch (u) {
      case '"':
      case '\'': {
        const QChar* q = p + 1;
        while (q < end && *q != c) ++q;
        // The text goes out without its quotes. p is set past the closing quote here, and
        // `continue` skips the `p += run` at the end of the loop.
        out.append(p + 1, q - (p + 1));
        p = q < end ? q + 1 : q;
        continue;
      }
      case 'Y':
        if (run <= 2)
          AppendNumber(out, t.Year % 100, 2);
        else
          AppendNumber(out, t.Year, 4);
        last = 'Y';
        break;
      case 'M':
        // Only one or two letters can mean minutes; "h mmm" still writes the month's short name.
        if (last == 'H' && run <= 2) {
          AppendNumber(out, t.Min, run);
        } else if (run <= 2) {
          AppendNumber(out, t.Month, run);
        } else if (t.Month >= 1 && t.Month <= 12) {
          out += run == 3 ? fs.ShortMonthNames[t.Month - 1] : fs.LongMonthNames[t.Month - 1];
        }
        last = 'M';
        break;
      case 'D':
        switch (run > 6 ? 6 : run) {
          case 1:
          case 2: AppendNumber(out, t.Day, run); break;
          case 3:
            // DayOfWeek counts from 1, and 0 means there is no day to name; the test keeps the
            // index from becoming -1.
            if (t.DayOfWeek) out += fs.ShortDayNames[t.DayOfWeek - 1];
            break;
          case 4:
            if (t.DayOfWeek) out += fs.LongDayNames[t.DayOfWeek - 1];
            break;
          case 5: AppendFormat(out, fs.ShortDateFormat, value, t, fs, depth + 1); break;
          default: AppendFormat(out, fs.LongDateFormat, value, t, fs, depth + 1); break;
        }
        last = 'D';
        break;
      case 'H': {
        int h = t.Hour;
        // Any marker after this hour counts, not just the next element. In "h a/p h" at 13:00 the
        // first hour is written as 1 and the second as 13.
        if (lastHalfDay && lastHalfDay >= p + run) {
          h %= 12;
          // Midnight and noon both give 0 after the remainder and are written as 12.
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, run > 2 ? 2 : run);
        last = 'H';
        break;
      }
      case 'N':
        AppendNumber(out, t.Min, run > 2 ? 2 : run);
        last = 'N';
        break;
      case 'S':
        AppendNumber(out, t.Sec, run > 2 ? 2 : run);
        last = 'S';
        break;
      case 'Z':
        // With 5 milliseconds "z" writes "5", while "zz" and longer runs write "005".
        AppendNumber(out, t.MSec, run == 1 ? 1 : 3);
        last = 'Z';
        break;
      case 'T':
        if (run >= 2) {
          AppendFormat(out, fs.LongTimeFormat, value, t, fs, depth + 1);
        } else {
          AppendFormat(out, fs.ShortTimeFormat, value, t, fs, depth + 1);
        }
        last = 'T';
        break;
      case 'C':
        run = 1;
        AppendFormat(out, fs.ShortDateFormat, value, t, fs, depth + 1);
        // Milliseconds are not asked: half a second past midnight is still written as a date
        // alone.
        if (t.Hour || t.Min || t.Sec) {
          out += QLatin1Char(' ');
          AppendFormat(out, fs.LongTimeFormat, value, t, fs, depth + 1);
        }
        last = 'C';
        break;
      case 'A': {
        const bool pm = t.Hour >= 12;
        if (StartsWithNoCase(p, end, "AM/PM")) {
          // The case of the marker follows the pattern's.
          const QChar* src = pm ? p + 3 : p;
          out += src[0];
          out += src[1];
          run = 5;
        } else if (StartsWithNoCase(p, end, "A/P")) {
          out += pm ? p[2] : p[0];
          run = 3;
        } else if (StartsWithNoCase(p, end, "AMPM")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          run = 4;
        } else {
          // An A that starts no marker is plain text. It is handled here because IsDateLiteral
          // stops a literal run at each A, so that markers are found.
          run = 1;
          out += c;
        }
        break;
      }
      case '/':
        run = 1;
        // A null separator in the settings stands for none, and nothing is written.
        if (!fs.DateSeparator.isNull()) out += fs.DateSeparator;
        break;
      case ':':
        run = 1;
        if (!fs.TimeSeparator.isNull()) out += fs.TimeSeparator;
        break;
      default:
        // A run of literal text at once.
        run = 1;
        while (p + run < end && IsDateLiteral(Up(p[run]))) ++run;
        out.append(p, run);
        break;
    }
    p += run;
  }
}

DateParts Decode(TDateTime value) {
  DateParts t;
  DecodeDateFully(value, t.Year, t.Month, t.Day, t.DayOfWeek);
  DecodeTime(value, t.Hour, t.Min, t.Sec, t.MSec);
  return t;
}

// ---- parsing ---------------------------------------------------------------

struct Scanner {
  const QChar* p;
  const QChar* end;
  void Blanks() {
    while (p < end && (*p == QLatin1Char(' ') || *p == QChar(0xA0) || *p == QLatin1Char('\t'))) ++p;
  }
  // Blanks before the character are skipped even when it is not there, so a failed try can still
  // move p.
  bool Char(QChar c) {
    Blanks();
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }
  // Up to 9 digits; `digits` tells how many were read.
  bool Number(int& value, int& digits) {
    Blanks();
    value = 0;
    digits = 0;
    while (p < end && *p >= QLatin1Char('0') && *p <= QLatin1Char('9') && digits < 9) {
      value = value * 10 + (p->unicode() - '0');
      ++p;
      ++digits;
    }
    return digits > 0;
  }
  bool AtEnd() {
    Blanks();
    return p >= end;
  }
};

bool MatchWord(Scanner& s, const String& word) {
  // An empty word must not match: with an empty TimeAMString every text would otherwise read as
  // AM.
  if (word.isEmpty() || s.end - s.p < word.size()) return false;
  if (String(s.p, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
  s.p += word.size();
  return true;
}

// The order of day, month and year in a short date pattern.
enum class DateOrder { MDY, DMY, YMD };

// The first of the letters Y, M and D decides: "dd.mm.yyyy" gives DMY and "yyyy-mm-dd" gives YMD.
// A pattern without any of them counts as MDY.
DateOrder OrderOf(const String& pattern) {
  for (QChar c : pattern) {
    switch (Up(c)) {
      case 'Y': return DateOrder::YMD;
      case 'M': return DateOrder::MDY;
      case 'D': return DateOrder::DMY;
      default: break;
    }
  }
  return DateOrder::MDY;
}

bool ScanDate(Scanner& s, TDateTime& date, const TFormatSettings& fs) {
  const DateOrder order = OrderOf(fs.ShortDateFormat);
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  Scanner save = s;
  if (!s.Number(n1, l1) || !s.Char(fs.DateSeparator) || !s.Number(n2, l2)) {
    s = save;
    return false;
  }
  bool three = false;
  {
    Scanner before = s;
    // The third number is optional, but a second separator promises one: "1/2/" fails, where "1/2"
    // is a date in this year.
    if (s.Char(fs.DateSeparator)) {
      if (!s.Number(n3, l3)) {
        s = save;
        return false;
      }
      three = true;
    } else {
      s = before;
    }
  }
  int y, m, d, yLen;
  const int current = YearOf(Now());
  if (three) {
    switch (order) {
      case DateOrder::MDY:
        m = n1;
        d = n2;
        y = n3;
        yLen = l3;
        break;
      case DateOrder::DMY:
        d = n1;
        m = n2;
        y = n3;
        yLen = l3;
        break;
      default:
        y = n1;
        m = n2;
        d = n3;
        yLen = l1;
        break;
    }
  } else {
    y = current;
    // The current year is already complete; a length of 4 keeps it out of the century step below.
    yLen = 4;
    // Without a year, YMD reads like MDY: month first, then day.
    if (order == DateOrder::DMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // The digits typed decide, not the value: "24" gets a century, while "0024" stays the year 24.
  if (yLen <= 2) {
    const int window = fs.TwoDigitYearCenturyWindow;
    if (window > 0) {
      // The year is placed in the hundred years that start at `base`. With 2024 as the current
      // year and a window of 50, base is 1974: 80 becomes 1980, while 30 first becomes 1930, lies
      // below base and moves to 2030. A window of 0 or less takes the current century.
      const int base = current - window;
      y += base / 100 * 100;
      if (y < base) y += 100;
    } else {
      y += current / 100 * 100;
    }
  }
  // Has to come before the casts to Word, which would wrap a large number into a valid one (65537
  // into 1). A day such as 31 April passes here and is left to TryEncodeDate.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) {
    s = save;
    return false;
  }
  if (!TryEncodeDate(Word(y), Word(m), Word(d), date)) {
    s = save;
    return false;
  }
  return true;
}

// 0 no marker, 1 AM, 2 PM.
int ScanHalfDay(Scanner& s, const TFormatSettings& fs) {
  s.Blanks();
  if (MatchWord(s, QStringLiteral("AM")) || MatchWord(s, fs.TimeAMString)) return 1;
  if (MatchWord(s, QStringLiteral("PM")) || MatchWord(s, fs.TimePMString)) return 2;
  return 0;
}

bool ScanTime(Scanner& s, TDateTime& time, const TFormatSettings& fs) {
  Scanner save = s;
  // The marker may stand before the time ("PM 3:15") or after it; the end is looked at only if
  // none was found here.
  int half = ScanHalfDay(s, fs);
  int h, m = 0, sec = 0, ms = 0, len;
  if (!s.Number(h, len)) {
    s = save;
    return false;
  }
  bool minutes = false;
  if (s.Char(fs.TimeSeparator)) {
    if (!s.Number(m, len)) {
      s = save;
      return false;
    }
    minutes = true;
    if (s.Char(fs.TimeSeparator)) {
      if (!s.Number(sec, len)) {
        s = save;
        return false;
      }
      Scanner before = s;
      // A point is accepted for the fraction even where the settings use another decimal
      // separator.
      if (s.Char(fs.DecimalSeparator) || s.Char(QLatin1Char('.'))) {
        if (!s.Number(ms, len)) {
          // A separator without digits is given back, not taken as a zero fraction. The text then
          // has something left over, and the callers' AtEnd test turns it down.
          s = before;
          ms = 0;
        } else {
          // "12:00:00.5" is half a second.
          while (len < 3) {
            ms *= 10;
            ++len;
          }
          // Digits after the third are cut, not rounded: ".1239" gives 123 milliseconds.
          while (len > 3) {
            ms /= 10;
            --len;
          }
        }
      }
    }
  }
  if (half == 0) half = ScanHalfDay(s, fs);
  // An hour alone is a time only with a half-day marker.
  if (!minutes && half == 0) {
    s = save;
    return false;
  }
  if (half) {
    // With a marker the hour must be one of the 12-hour clock, so "0:30 AM" and "15:00 PM" both
    // fail.
    if (h < 1 || h > 12) {
      s = save;
      return false;
    }
    // 12 becomes 0 before the afternoon's 12 hours are added: 12 AM is 0, 12 PM is 12 and 3 PM is
    // 15.
    if (h == 12) h = 0;
    if (half == 2) h += 12;
  }
  // Tested as int, before the casts to Word could wrap a large number into range.
  if (h > 23 || m > 59 || sec > 59 || ms > 999) {
    s = save;
    return false;
  }
  time = EncodeTime(Word(h), Word(m), Word(sec), Word(ms));
  return true;
}

// ---- patterns read once ----------------------------------------------------

// A pattern of plain elements (numbers, names, separators, literal text)
// read into steps once and kept, so that a report's column formats each
// value without reading its pattern again. Patterns that expand the
// settings' own patterns ('c', 't', 'ddddd') or hold an AM/PM marker are
// left to AppendFormat. What a step writes still follows the settings of
// each call (names, separators), so one kept pattern serves any settings.
struct DateStep {
  enum TKind : unsigned char {
    kLiteral, kYear2, kYear4, kMonth, kMonthShort, kMonthLong, kDay, kDayShort, kDayLong,
    kHour, kMinute, kSecond, kMSec, kDateSeparator, kTimeSeparator
  };
  TKind Kind = kLiteral;
  unsigned char Digits = 0;  // the least digits of a number
  // Kept as an offset, not a pointer, because the steps are read from the caller's string but used
  // with the plan's own copy.
  int Begin = 0, Length = 0; // a literal's text in the pattern
};

struct DatePlan {
  String Pattern;
  bool Time = false;  // whether a step needs the time of day
  std::vector<DateStep> Steps;
};

// The steps of `format`; false for a pattern AppendFormat must read.
bool ReadDatePlan(const String& format, DatePlan& plan) {
  const QChar* const begin = format.constData();
  const QChar* p = begin;
  const QChar* end = p + format.size();
  char last = 0;
  const auto add = [&](DateStep::TKind kind, int digits) {
    DateStep step;
    step.Kind = kind;
    step.Digits = (unsigned char)digits;
    plan.Steps.push_back(step);
  };
  const auto literal = [&](const QChar* from, qsizetype n) {
    DateStep step;
    step.Begin = int(from - begin);
    step.Length = int(n);
    plan.Steps.push_back(step);
  };
  while (p < end) {
    const QChar c = *p;
    const char u = Up(c);
    int run = 1;
    if (CountsRepeats(u)) {
      while (p + run < end && Up(p[run]) == u) ++run;
    }
    switch (u) {
      case '"':
      case '\'': {
        const QChar* q = p + 1;
        while (q < end && *q != c) ++q;
        literal(p + 1, q - (p + 1));
        p = q < end ? q + 1 : q;
        continue;
      }
      case 'Y':
        add(run <= 2 ? DateStep::kYear2 : DateStep::kYear4, run <= 2 ? 2 : 4);
        last = 'Y';
        break;
      case 'M':
        if (last == 'H' && run <= 2) {
          add(DateStep::kMinute, run);
          // Each step that reads the time of day has to set this, or FormatDateTime leaves the
          // time undecoded and the step writes zeros.
          plan.Time = true;
        } else if (run <= 2) {
          add(DateStep::kMonth, run);
        } else {
          add(run == 3 ? DateStep::kMonthShort : DateStep::kMonthLong, 0);
        }
        last = 'M';
        break;
      case 'D':
        // Five or more letters expand a pattern of the settings, which may differ from call to
        // call and so cannot be kept as steps.
        if (run >= 5) return false;
        add(run <= 2 ? DateStep::kDay : (run == 3 ? DateStep::kDayShort : DateStep::kDayLong), run);
        last = 'D';
        break;
      case 'H':
        add(DateStep::kHour, run > 2 ? 2 : run);
        plan.Time = true;
        last = 'H';
        break;
      case 'N':
        add(DateStep::kMinute, run > 2 ? 2 : run);
        plan.Time = true;
        last = 'N';
        break;
      case 'S':
        add(DateStep::kSecond, run > 2 ? 2 : run);
        plan.Time = true;
        last = 'S';
        break;
      case 'Z':
        add(DateStep::kMSec, run == 1 ? 1 : 3);
        plan.Time = true;
        last = 'Z';
        break;
      case 'T':
      case 'C':
      // Even a lone A outside quotes, which is only literal text, sends the pattern to
      // AppendFormat.
      case 'A': return false;
      case '/':
        run = 1;
        add(DateStep::kDateSeparator, 0);
        break;
      case ':':
        run = 1;
        add(DateStep::kTimeSeparator, 0);
        break;
      default:
        run = 1;
        while (p + run < end && IsDateLiteral(Up(p[run]))) ++run;
        literal(p, run);
        break;
    }
    p += run;
  }
  plan.Pattern = String(format.constData(), format.size());  // a copy of its own
  return true;
}

// Each thread keeps the last few patterns it read; a pattern that cannot be
// kept is remembered too, so it is not read twice either.
struct DatePlanCache {
  static constexpr int kSize = 8;
  struct Entry {
    String Pattern;
    bool Usable = false;
    DatePlan Plan;
  };
  Entry Entries[kSize];
  int Count = 0;
  int Next = 0;

  // Returns nullptr for a pattern known to be unusable. A returned plan lies inside Entries and
  // holds only until a later miss overwrites that entry, so it is to be used at once and not
  // stored.
  const DatePlan* Find(const String& format) {
    for (int i = 0; i < Count; ++i) {
      const Entry& e = Entries[i];
      if (e.Pattern.size() == format.size() &&
          (e.Pattern.constData() == format.constData() ||
           std::equal(format.constData(), format.constData() + format.size(), e.Pattern.constData())))
        return e.Usable ? &e.Plan : nullptr;
    }
    // Entries are replaced in turn, the one read longest ago first; a hit does not renew an entry.
    // Until all 8 are filled, Next equals Count and points at an unused one.
    Entry& e = Entries[Next];
    Next = (Next + 1) % kSize;
    if (Count < kSize) ++Count;
    // ReadDatePlan appends to Steps, so the former pattern's steps have to go first.
    e.Plan = DatePlan();
    e.Usable = ReadDatePlan(format, e.Plan);
    e.Pattern = String(format.constData(), format.size());
    return e.Usable ? &e.Plan : nullptr;
  }
};

// A number of at most two digits (the common case) written without a loop.
inline void AppendSmall(FormattedDateText& out, int v, int minDigits) {
  // Anything outside 0 to 99, or with more than two digits asked for, takes the general way. Here
  // 7 becomes "7" with minDigits 1 and "07" with 2.
  if (v >= 0 && v < 100 && minDigits <= 2) {
    if (v >= 10 || minDigits == 2) {
      const QChar two[2] = {QLatin1Char(char('0' + v / 10)), QLatin1Char(char('0' + v % 10))};
      out.append(two, 2);
    } else {
      out.append(QLatin1Char(char('0' + v)));
    }
    return;
  }
  AppendNumber(out, v, minDigits);
}

void AppendPlan(FormattedDateText& out, const DatePlan& plan, const DateParts& t, const TFormatSettings& fs) {
  const QChar* const text = plan.Pattern.constData();
  for (const DateStep& step : plan.Steps) {
    // Asked before each step, so that a long pattern is stopped during the writing and not only
    // once the whole text exists.
    if (out.size() > kMaxFormatLength) rtl_detail::CheckFormatResult(plan.Pattern, out.size(), 0, kMaxFormatLength);
    switch (step.Kind) {
      case DateStep::kLiteral: out.append(text + step.Begin, step.Length); break;
      case DateStep::kYear2: AppendSmall(out, t.Year % 100, 2); break;
      case DateStep::kYear4:
        // Years of exactly four digits need no padding; others go through AppendNumber, which
        // writes 33 as "0033".
        if (t.Year >= 1000 && t.Year <= 9999) {
          const QChar four[4] = {QLatin1Char(char('0' + t.Year / 1000)), QLatin1Char(char('0' + t.Year / 100 % 10)),
                                 QLatin1Char(char('0' + t.Year / 10 % 10)), QLatin1Char(char('0' + t.Year % 10))};
          out.append(four, 4);
        } else {
          AppendNumber(out, t.Year, 4);
        }
        break;
      case DateStep::kMonth: AppendSmall(out, t.Month, step.Digits); break;
      case DateStep::kMonthShort:
        if (t.Month >= 1 && t.Month <= 12) out += fs.ShortMonthNames[t.Month - 1];
        break;
      case DateStep::kMonthLong:
        if (t.Month >= 1 && t.Month <= 12) out += fs.LongMonthNames[t.Month - 1];
        break;
      case DateStep::kDay: AppendSmall(out, t.Day, step.Digits); break;
      case DateStep::kDayShort:
        if (t.DayOfWeek) out += fs.ShortDayNames[t.DayOfWeek - 1];
        break;
      case DateStep::kDayLong:
        if (t.DayOfWeek) out += fs.LongDayNames[t.DayOfWeek - 1];
        break;
      case DateStep::kHour: AppendSmall(out, t.Hour, step.Digits); break;
      case DateStep::kMinute: AppendSmall(out, t.Min, step.Digits); break;
      case DateStep::kSecond: AppendSmall(out, t.Sec, step.Digits); break;
      case DateStep::kMSec: AppendNumber(out, t.MSec, step.Digits); break;
      case DateStep::kDateSeparator:
        if (!fs.DateSeparator.isNull()) out += fs.DateSeparator;
        break;
      case DateStep::kTimeSeparator:
        if (!fs.TimeSeparator.isNull()) out += fs.TimeSeparator;
        break;
    }
  }
}

}  // namespace

String FormatDateTime(const String& format, TDateTime value) { return FormatDateTime(format, value, FormatSettings); }

// An empty pattern means "c" and skips the cache. The text is the same whether a kept plan or
// AppendFormat writes it.
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& fs) {
  rtl_detail::CheckFormatLength(format);
  FormattedDateText out;
  // One cache for each thread, so that lookups need no lock.
  thread_local DatePlanCache plans;
  if (const DatePlan* plan = format.isEmpty() ? nullptr : plans.Find(format)) {
    DateParts t;
    DecodeDateFully(value, t.Year, t.Month, t.Day, t.DayOfWeek);
    // Skipped for a pattern of dates alone; the time fields then stay 0 and no step reads them.
    if (plan->Time) DecodeTime(value, t.Hour, t.Min, t.Sec, t.MSec);
    AppendPlan(out, *plan, t, fs);
  } else {
    const DateParts t = Decode(value);
    AppendFormat(out, format.isEmpty() ? QStringLiteral("c") : format, value, t, fs, 0);
  }
  // The checks inside the loops come before an element is added, so what the last one added is
  // measured here.
  rtl_detail::CheckFormatResult(format, out.size(), 0, kMaxFormatLength);
  return out.Take();
}

// Reads the pattern afresh on each call, with neither plan nor cache, and decodes the time in any
// case.
String rtl_detail::FormatDateTimeRead(const String& format, TDateTime value, const TFormatSettings& fs) {
  rtl_detail::CheckFormatLength(format);
  FormattedDateText out;
  const DateParts t = Decode(value);
  AppendFormat(out, format.isEmpty() ? QStringLiteral("c") : format, value, t, fs, 0);
  rtl_detail::CheckFormatResult(format, out.size(), 0, kMaxFormatLength);
  return out.Take();
}

String DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
String DateToStr(TDateTime value, const TFormatSettings& fs) {
  // "ddddd" stands for ShortDateFormat. Like "tt" and "c" below it cannot become a plan; its cache
  // entry records that, and AppendFormat writes the text.
  return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}
String TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }
String TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime(QStringLiteral("tt"), value, fs); }
String DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }
String DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(QStringLiteral("c"), value, fs);
}

bool TryStrToDate(const String& s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }
bool TryStrToDate(const String& str, TDateTime& value, const TFormatSettings& fs) {
  Scanner s{str.constData(), str.constData() + str.size()};
  TDateTime d;
  // The whole text has to be used up, apart from blanks at the end. `value` is assigned only on
  // success, so a caller's default survives a failure.
  if (!ScanDate(s, d, fs) || !s.AtEnd()) return false;
  value = d;
  return true;
}

bool TryStrToTime(const String& s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }
bool TryStrToTime(const String& str, TDateTime& value, const TFormatSettings& fs) {
  Scanner s{str.constData(), str.constData() + str.size()};
  TDateTime t;
  if (!ScanTime(s, t, fs) || !s.AtEnd()) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }
bool TryStrToDateTime(const String& str, TDateTime& value, const TFormatSettings& fs) {
  Scanner s{str.constData(), str.constData() + str.size()};
  TDateTime d = 0, t = 0;
  // The date is tried first. For "12:30" with "/" as DateSeparator it fails after the 12, the
  // scanner returns to the start, and the text is read as a time below.
  if (ScanDate(s, d, fs)) {
    if (!s.AtEnd()) {
      if (!ScanTime(s, t, fs) || !s.AtEnd()) return false;
    }
    // Before day zero the fraction still counts forward in the day but is stored away from zero:
    // day -1 at 06:00 is -1 - 0.25 = -1.25, where adding would give -0.75.
    value = d < 0 ? d - t : d + t;
    return true;
  }
  if (!ScanTime(s, t, fs) || !s.AtEnd()) return false;
  // A time alone leaves the day part at 0.
  value = t;
  return true;
}

TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }
// The raising forms add only the error to the Try forms: `v` is returned once the Try form has
// filled it.
TDateTime StrToDate(const String& s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDate(s, v, fs)) RaiseMsg<EConvertError>(SInvalidDate, rtl_detail::TextForMessage(s));
  return v;
}
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToTime(const String& s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToTime(s, v, fs)) RaiseMsg<EConvertError>(SInvalidTime, rtl_detail::TextForMessage(s));
  return v;
}
TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings); }
TDateTime StrToDateTime(const String& s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDateTime(s, v, fs)) RaiseMsg<EConvertError>(SInvalidDateTime, rtl_detail::TextForMessage(s));
  return v;
}
