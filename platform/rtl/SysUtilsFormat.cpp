// Format: printf-like formatting with %d u e f g n m p s x directives.

#include "platform/rtl/SysUtilsNumber.h"

#include "platform/rtl/RtlConsts.h"

#include <charconv>
#include <cstring>
#include <vector>

using namespace rtl_detail;

namespace {

[[noreturn]] void InvalidFormat(const String& fmt) { RaiseMsg<EConvertError>(SInvalidFormat, TextForMessage(fmt)); }

[[noreturn]] void MissingArgument(const String& fmt) { RaiseMsg<EConvertError>(SArgumentMissing, TextForMessage(fmt)); }

// The largest width or precision, written or taken from the arguments.
constexpr int kMaxWidth = 100000000;

// Raises the conversion error of a result that would pass kMaxFormatResult
// with More characters added to Out.
void CheckResult(const String& fmt, const String& out, qint64 More) { CheckFormatResult(fmt, out.size(), More); }

void AppendPadded(const String& fmt, String& out, const QChar* s, int n, int width, bool left) {
  const int pad = width > n ? width - n : 0;
  CheckResult(fmt, out, qint64(n) + pad);
  // The blanks are written into the result, not built apart first.
  if (!left && pad) out.resize(out.size() + pad, QLatin1Char(' '));
  out.append(s, n);
  if (left && pad) out.resize(out.size() + pad, QLatin1Char(' '));
}

// The least text Format makes of a pattern: its literal text and the widths
// written in it, as every field is at least as wide as its width. A pattern
// whose fields pass the longest result together is refused from this alone,
// before any of its text is built. Widths taken from the arguments ('*'),
// widths past the widest and anything malformed count nothing here: the
// formatting refuses them as it meets them.
qint64 LeastResult(const QChar* f, int n) {
  qint64 total = 0;
  int i = 0;
  const auto number = [&]() -> qint64 {
    if (i < n && f[i] == QLatin1Char('*')) {
      ++i;
      return 0;
    }
    qint64 v = -1;
    for (; i < n && f[i] >= QLatin1Char('0') && f[i] <= QLatin1Char('9'); ++i)
      v = qMin<qint64>(qMax<qint64>(v, 0) * 10 + (f[i].unicode() - '0'), qint64(kMaxWidth) + 1);
    return v > kMaxWidth ? 0 : v;
  };
  while (i < n) {
    if (f[i++] != QLatin1Char('%')) {
      ++total;
      continue;
    }
    if (i < n && f[i] == QLatin1Char('%')) {
      ++total;
      ++i;
      continue;
    }
    qint64 width = number();
    const bool indexed = i < n && f[i] == QLatin1Char(':');
    if (indexed) ++i;
    if (indexed || width < 0) {
      if (i < n && f[i] == QLatin1Char('-')) ++i;
      width = number();
    }
    total += qMax<qint64>(width, 0);
    if (i < n && f[i] == QLatin1Char('.')) {
      ++i;
      number();
    }
    if (i < n) ++i;  // the type
  }
  return total;
}

// Unsigned digits in a radix, at least `minDigits` of them.
int UnsignedDigits(char* buf, uint64_t u, int radix, int minDigits) {
  char tmp[70];
  int n = 0;
  do {
    const int digit = int(u % unsigned(radix));
    tmp[n++] = char(digit < 10 ? '0' + digit : 'A' + digit - 10);
    u /= unsigned(radix);
  } while (u);
  while (n < minDigits && n < 64) tmp[n++] = '0';
  for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  return n;
}

// One directive's argument, formatted and padded onto Out.
void AppendArgument(const String& fmt, String& out, const TVarRec& a, char type, int width, int prec, bool left,
                    const TFormatSettings& fs) {
  const bool isInt = a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64;
  const bool isFloat = a.VType == TVarRec::vtExtended || a.VType == TVarRec::vtCurrency;
  switch (type) {
    case 'd':
    case 'u':
    case 'x': {
      if (!isInt) InvalidFormat(fmt);
      char buf[72];
      int len = 0;
      uint64_t u;
      bool neg = false;
      if (type == 'd') {
        neg = a.VInt64 < 0;
        u = neg ? uint64_t(0) - uint64_t(a.VInt64) : uint64_t(a.VInt64);
      } else if (a.VType == TVarRec::vtInteger) {
        u = uint32_t(a.VInt64);
      } else {
        u = uint64_t(a.VInt64);
      }
      if (neg) buf[len++] = '-';
      len += UnsignedDigits(buf + len, u, type == 'x' ? 16 : 10, prec);
      QChar wide[72];
      for (int k = 0; k < len; ++k) wide[k] = QLatin1Char(buf[k]);
      AppendPadded(fmt, out, wide, len, width, left);
      break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      if (!isFloat) InvalidFormat(fmt);
      const qsizetype at = out.size();
      // Money in a double (a report's amounts) is written from its whole
      // hundredths, without the digits of the general conversion.
      const bool money = type == 'm' && a.VType == TVarRec::vtExtended &&
                         AppendMoney(out, a.VExtended, prec < 0 ? fs.CurrencyDecimals : qMin(prec, 18), fs);
      if (!money) {
        Dec d;
        if (a.VType == TVarRec::vtCurrency)
          DecFromCurrency(d, a.VInt64);
        else
          DecFromDouble(d, a.VExtended);
        // Currency keeps all its 19 digits.
        const int full = a.VType == TVarRec::vtCurrency ? 19 : 18;
        // The number is written straight onto the result, then padded: no
        // text of its own (a number's text is a few hundred characters at
        // most, so the limit is checked after it as well as before).
        switch (type) {
          case 'e': AppendExponent(out, d, prec < 0 ? 15 : (prec == 0 ? 1 : qMin(prec, full)), 3, fs); break;
          case 'f': AppendFixed(out, d, full, prec < 0 ? 2 : qMin(prec, 18), false, fs); break;
          case 'g': AppendGeneral(out, d, prec <= 0 ? 15 : qMin(prec, full), 0, fs); break;
          case 'n': AppendFixed(out, d, full, prec < 0 ? 2 : qMin(prec, 18), true, fs); break;
          default: AppendCurrency(out, d, full, prec < 0 ? fs.CurrencyDecimals : qMin(prec, 18), fs); break;
        }
      }
      const int n = int(out.size() - at);
      const int pad = width > n ? width - n : 0;
      CheckFormatResult(fmt, at, qint64(n) + pad);
      if (pad) {
        if (left)
          out.resize(out.size() + pad, QLatin1Char(' '));
        else
          out.insert(at, String(pad, QLatin1Char(' ')));
      }
      break;
    }
    case 's': {
      switch (a.VType) {
        case TVarRec::vtUnicodeString: {
          const int len = prec >= 0 && prec < a.VString.size() ? prec : a.VString.size();
          AppendPadded(fmt, out, a.VString.constData(), len, width, left);
          break;
        }
        case TVarRec::vtPChar: {
          const String s = a.VPChar ? QString::fromUtf8(a.VPChar) : String();
          const int len = prec >= 0 && prec < s.size() ? prec : s.size();
          AppendPadded(fmt, out, s.constData(), len, width, left);
          break;
        }
        case TVarRec::vtChar:
        case TVarRec::vtWideChar: {
          const QChar c(a.VWideChar);
          AppendPadded(fmt, out, &c, prec == 0 ? 0 : 1, width, left);
          break;
        }
        default: InvalidFormat(fmt);
      }
      break;
    }
    case 'p': {
      if (a.VType != TVarRec::vtPointer) InvalidFormat(fmt);
      char buf[24];
      const int len =
          UnsignedDigits(buf, uint64_t(reinterpret_cast<uintptr_t>(a.VPointer)), 16, int(sizeof(void*) * 2));
      QChar wide[24];
      for (int k = 0; k < len; ++k) wide[k] = QLatin1Char(buf[k]);
      AppendPadded(fmt, out, wide, len, width, left);
      break;
    }
    default: InvalidFormat(fmt);
  }
}

}  // namespace

String Format(const String& fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args.begin(), int(args.size()), FormatSettings);
}

String Format(const String& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  return Format(fmt, args.begin(), int(args.size()), fs);
}

String Format(const String& fmt, const std::vector<TVarRec>& args) {
  return Format(fmt, args.data(), int(args.size()), FormatSettings);
}

String Format(const String& fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
  return Format(fmt, args.data(), int(args.size()), fs);
}

String FormatMoneyField(double Value, int Width, int Prec) {
  return FormatMoneyField(Value, Width, Prec, FormatSettings);
}

String FormatMoneyField(double Value, int Width, int Prec, const TFormatSettings& fs) {
  String out;
  const int digits = Prec < 0 ? fs.CurrencyDecimals : qMin(Prec, 18);
  if (!AppendMoney(out, Value, digits, fs)) {
    Dec d;
    DecFromDouble(d, Value);
    if (!AppendRoundedMoney(out, d, digits, fs)) AppendCurrency(out, d, 18, digits, fs);
  }
  const qsizetype pad = qMin(Width, 65536) - out.size();
  if (pad > 0) out.insert(0, String(pad, QLatin1Char(' ')));
  return out;
}

namespace {

// A pattern read once: its literal pieces and directives in order. Only a
// pattern that reads whole without an error and takes no width or precision
// from the arguments ('*') is kept; any other goes through the reading loop
// below, which raises its error where it meets it. What a directive prints
// still follows the settings of each call, so one kept pattern serves any
// separators.
struct TFormatPiece {
  int LiteralBegin = 0;
  int LiteralLength = 0;
  bool Checked = true;  // a literal "%%" is appended without the result check
  char Type = 0;        // 0: a literal piece only
  int Index = -1;       // "n:" sets the argument; -1 takes the next
  int Width = -1;
  int Prec = -1;
  bool Left = false;
};

struct TParsedFormat {
  String Text;
  qint64 Least = 0;
  std::vector<TFormatPiece> Pieces;
};

bool ParseFormat(const String& fmt, TParsedFormat& parsed) {
  const QChar* f = fmt.constData();
  const int n = fmt.size();
  parsed.Pieces.clear();
  int i = 0;
  const auto number = [&]() -> int {
    if (i >= n || f[i] < QLatin1Char('0') || f[i] > QLatin1Char('9')) return -1;
    int v = 0;
    while (i < n && f[i] >= QLatin1Char('0') && f[i] <= QLatin1Char('9')) {
      v = v * 10 + (f[i].unicode() - '0');
      if (v > kMaxWidth) return -2;
      ++i;
    }
    return v;
  };
  while (i < n) {
    int j = int(QStringView(fmt).indexOf(QLatin1Char('%'), i));
    if (j < 0) j = n;
    TFormatPiece piece;
    piece.LiteralBegin = i;
    piece.LiteralLength = j - i;
    if (j >= n) {
      if (piece.LiteralLength) parsed.Pieces.push_back(piece);
      break;
    }
    i = j + 1;
    if (i >= n) return false;
    if (f[i] == QLatin1Char('%')) {
      if (piece.LiteralLength) parsed.Pieces.push_back(piece);
      parsed.Pieces.push_back({i, 1, false});
      ++i;
      continue;
    }
    if (f[i] == QLatin1Char('*')) return false;
    int first = number();
    if (first == -2) return false;
    if (i < n && f[i] == QLatin1Char(':')) {
      ++i;
      piece.Index = first < 0 ? 0 : first;
      first = -1;
    }
    piece.Width = first;
    if (first < 0) {
      if (i < n && f[i] == QLatin1Char('-')) {
        piece.Left = true;
        ++i;
      }
      if (i < n && f[i] == QLatin1Char('*')) return false;
      piece.Width = number();
      if (piece.Width == -2) return false;
    }
    if (i < n && f[i] == QLatin1Char('.')) {
      ++i;
      if (i < n && f[i] == QLatin1Char('*')) return false;
      piece.Prec = number();
      if (piece.Prec == -2) return false;
      if (piece.Prec < 0) piece.Prec = 0;
    }
    if (i >= n) return false;
    piece.Type = char(f[i].toLower().toLatin1());
    if (!piece.Type || !std::strchr("duxefgnmsp", piece.Type)) return false;
    ++i;
    parsed.Pieces.push_back(piece);
  }
  parsed.Least = LeastResult(f, n);
  parsed.Text = fmt;
  return true;
}

// The patterns of the last calls on this thread: a report prints the same
// few display formats over and over. A long pattern is not kept (nor held
// alive by the thread): it is read each time as before.
constexpr int kKeptFormats = 8;
constexpr int kLongestKeptFormat = 256;

const TParsedFormat* KeptFormat(const String& fmt) {
  if (fmt.size() > kLongestKeptFormat) return nullptr;
  thread_local TParsedFormat kept[kKeptFormats];
  thread_local int next = 0;
  for (const TParsedFormat& k : kept)
    if (!k.Text.isNull() && k.Text == fmt) return &k;
  TParsedFormat& slot = kept[next];
  if (!ParseFormat(fmt, slot)) {
    slot = TParsedFormat();
    return nullptr;
  }
  next = (next + 1) % kKeptFormats;
  return &slot;
}

}  // namespace

String Format(const String& fmt, const TVarRec* args, int count, const TFormatSettings& fs) {
  CheckFormatLength(fmt);
  if (const TParsedFormat* parsed = KeptFormat(fmt)) {
    CheckFormatResult(fmt, parsed->Least, 0);
    const QChar* f = fmt.constData();
    String out;
    out.reserve(fmt.size() + 16);
    int argIndex = 0;
    for (const TFormatPiece& p : parsed->Pieces) {
      if (p.LiteralLength) {
        if (p.Checked) CheckResult(fmt, out, p.LiteralLength);
        out.append(f + p.LiteralBegin, p.LiteralLength);
      }
      if (!p.Type) continue;
      if (p.Index >= 0) argIndex = p.Index;
      if (argIndex >= count) MissingArgument(fmt);
      AppendArgument(fmt, out, args[argIndex++], p.Type, p.Width, p.Prec, p.Left, fs);
    }
    return out;
  }
  const QChar* f = fmt.constData();
  const int n = fmt.size();
  CheckFormatResult(fmt, LeastResult(f, n), 0);
  String out;
  out.reserve(fmt.size() + 16);
  int argIndex = 0;
  int i = 0;
  while (i < n) {
    // Copy literal text up to the next '%'.
    int j = int(QStringView(fmt).indexOf(QLatin1Char('%'), i));
    if (j < 0) j = n;
    if (j > i) {
      CheckResult(fmt, out, j - i);
      out.append(f + i, j - i);
    }
    if (j >= n) break;
    i = j + 1;
    if (i >= n) InvalidFormat(fmt);
    if (f[i] == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    // A number or '*' (taken from the arguments); -1 when absent.
    auto readNumber = [&]() -> int {
      if (i < n && f[i] == QLatin1Char('*')) {
        ++i;
        if (argIndex >= count) MissingArgument(fmt);
        const TVarRec& a = args[argIndex++];
        if (a.VType != TVarRec::vtInteger && a.VType != TVarRec::vtInt64) InvalidFormat(fmt);
        if (a.VInt64 > kMaxWidth || a.VInt64 < -kMaxWidth) InvalidFormat(fmt);
        return int(a.VInt64);
      }
      if (i >= n || f[i] < QLatin1Char('0') || f[i] > QLatin1Char('9')) return -1;
      int v = 0;
      while (i < n && f[i] >= QLatin1Char('0') && f[i] <= QLatin1Char('9')) {
        v = v * 10 + (f[i].unicode() - '0');
        if (v > kMaxWidth) InvalidFormat(fmt);
        ++i;
      }
      return v;
    };
    int first = readNumber();
    if (i < n && f[i] == QLatin1Char(':')) {
      ++i;
      if (first < 0) first = 0;
      argIndex = first;
      first = -1;
    }
    bool left = false;
    int width = first;
    if (width < 0) {
      if (i < n && f[i] == QLatin1Char('-')) {
        left = true;
        ++i;
      }
      width = readNumber();
    }
    if (width < -1) {  // a negative width from '*' justifies left
      left = true;
      width = -width;
    }
    int prec = -1;
    if (i < n && f[i] == QLatin1Char('.')) {
      ++i;
      prec = readNumber();
      if (prec < 0) prec = 0;
    }
    if (i >= n) InvalidFormat(fmt);
    const char type = char(f[i].toLower().toLatin1());
    ++i;
    if (argIndex >= count) MissingArgument(fmt);
    const TVarRec& a = args[argIndex++];
    AppendArgument(fmt, out, a, type, width, prec, left, fs);
  }
  return out;
}
