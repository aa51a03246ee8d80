#include "platform/rtl/XmlScanner.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int BufferSize = 4096;

}  // namespace

// ---- tags -------------------------------------------------------------------

TXmlScanner::TXmlScanner(TStream* AStream) : FStream(AStream) {
  FBuffer.resize(BufferSize);
  FBufStart = FStream->Position();
  FSize = FStream->Size();
}

TXmlScanner::~TXmlScanner() {
  try {
    FStream->Seek(Position(), soBeginning);
  } catch (...) {  // a destructor gives the position back or leaves it
  }
}

void TXmlScanner::SetPosition(Int64 Value) {
  FBufStart = Value;
  FBufPos = FBufEnd = 0;
  FStream->Seek(Value, soBeginning);
}

bool TXmlScanner::Fill() {
  const Int64 next = FBufStart + FBufEnd;
  if (next >= FSize) return false;
  const int want = int(std::min<Int64>(BufferSize, FSize - next));
  const Int64 got = FStream->Read(FBuffer.data(), want);
  if (got <= 0) return false;
  FBufStart = next;
  FBufPos = 0;
  FBufEnd = int(got);
  return true;
}

bool TXmlScanner::SkipComment() {
  int dashes = 0;
  for (;;) {
    if (FBufPos >= FBufEnd && !Fill()) return false;
    const char c = FBuffer.at(FBufPos++);
    if (c == '-') {
      ++dashes;
    } else {
      if (c == '>' && dashes == 2) return true;
      dashes = 0;
    }
  }
}

TXmlScanner::TResult TXmlScanner::ReadTag(QByteArray& Tag) {
  FTooLong = false;
  for (;;) {
    // The text before the tag.
    for (;;) {
      if (FBufPos >= FBufEnd && !Fill()) return xsEnd;
      const char* data = FBuffer.constData();
      const void* lt = std::memchr(data + FBufPos, '<', size_t(FBufEnd - FBufPos));
      if (lt) {
        FBufPos = int(static_cast<const char*>(lt) - data) + 1;
        break;
      }
      FBufPos = FBufEnd;
    }
    // The tag, in runs up to the next "<" or ">"; its first three bytes one
    // by one, to see a comment start.
    Tag.clear();
    bool comment = false;
    for (;;) {
      if (FBufPos >= FBufEnd && !Fill()) return xsBroken;
      const char* data = FBuffer.constData();
      if (Tag.size() < 3) {
        const char c = data[FBufPos++];
        if (c == '>') return xsTag;
        if (c == '<') return xsBroken;
        if (FMaxTagLength > 0 && Tag.size() >= FMaxTagLength) {
          FTooLong = true;
          return xsBroken;
        }
        Tag.append(c);
        if (Tag.size() == 3 && Tag == "!--") {
          comment = true;
          break;
        }
        continue;
      }
      int end = FBufPos;
      while (end < FBufEnd && data[end] != '>' && data[end] != '<') ++end;
      if (FMaxTagLength > 0 && Tag.size() + (end - FBufPos) > FMaxTagLength) {
        FBufPos = end;
        FTooLong = true;
        return xsBroken;
      }
      Tag.append(data + FBufPos, end - FBufPos);
      FBufPos = end;
      if (end < FBufEnd) {
        ++FBufPos;
        if (data[end] == '<') return xsBroken;
        return xsTag;
      }
    }
    if (comment && !SkipComment()) return xsBroken;
  }
}

TXmlTagParts SplitXmlTag(QByteArray Tag) {
  TXmlTagParts parts;
  if (Tag.endsWith(' ')) Tag.chop(1);
  const qsizetype blank = Tag.indexOf(' ');
  if (blank < 0) {
    parts.Name = std::move(Tag);
  } else {
    parts.Name = Tag.left(blank);
    Tag.remove(0, blank + 1);
    parts.Attrs = std::move(Tag);
  }
  if (parts.Name.startsWith('/')) {
    parts.Closing = true;
  } else if (parts.Name.endsWith('/')) {
    parts.Name.chop(1);
    parts.Empty = true;
  } else if (parts.Attrs.endsWith('/')) {
    parts.Attrs.chop(1);
    parts.Empty = true;
  }
  return parts;
}

// ---- escapes ------------------------------------------------------------------

namespace {

// Whether the character at I is written as a reference.
bool XmlEscaped(const QChar* P, qsizetype N, qsizetype I) {
  const QChar ch = P[I];
  const char16_t c = ch.unicode();
  if (c < 0x20 || c == u'"' || c == u'&' || c == u'<' || c == u'>') return true;
  if (!ch.isSurrogate()) return false;
  // A whole pair goes out as it is; only a lone half is escaped.
  if (ch.isHighSurrogate()) return !(I + 1 < N && P[I + 1].isLowSurrogate());
  return !(I > 0 && P[I - 1].isHighSurrogate());
}

// The characters a reference adds in place of the character C: "&#", its
// decimal digits and ";", less the character itself.
int ReferenceGrowth(char16_t C) { return 2 + (C < 10 ? 1 : C < 100 ? 2 : C < 1000 ? 3 : C < 10000 ? 4 : 5); }

// Appends S to Out, its escaped characters as references ("&#" and ";"
// around at most five digits), written in place. Growth is what the
// references add: Out grows at most once, at least twofold, and with Room
// for what follows (an attribute's closing quote and the next short ones).
void AppendEscaped(String& Out, const String& S, qsizetype Growth, qsizetype Room) {
  const qsizetype n = S.size();
  const QChar* p = S.constData();
  const qsizetype at = Out.size();
  const qsizetype need = at + n + Growth;
  if (need > Out.capacity()) Out.reserve(std::max(need + Room, Out.capacity() * 2));
  Out.resize(need);
  QChar* to = Out.data() + at;
  qsizetype run = 0;  // the start of the text not yet copied
  for (qsizetype i = 0; i < n; ++i) {
    if (!XmlEscaped(p, n, i)) continue;
    to = std::copy(p + run, p + i, to);
    run = i + 1;
    const unsigned c = p[i].unicode();
    const int digits = ReferenceGrowth(char16_t(c)) - 2;
    *to++ = QLatin1Char('&');
    *to++ = QLatin1Char('#');
    unsigned rest = c;
    for (int k = digits - 1; k >= 0; --k, rest /= 10) to[k] = QLatin1Char(char('0' + rest % 10));
    to += digits;
    *to++ = QLatin1Char(';');
  }
  to = std::copy(p + run, p + n, to);
  Out.truncate(to - Out.constData());
}

// The characters escaping S adds (0: S needs no escape).
qsizetype XmlEscapeGrowth(const String& S) {
  const qsizetype n = S.size();
  const QChar* p = S.constData();
  qsizetype growth = 0;
  for (qsizetype i = 0; i < n; ++i)
    if (XmlEscaped(p, n, i)) growth += ReferenceGrowth(p[i].unicode());
  return growth;
}

}  // namespace

String XmlEscape(const String& S) {
  // Most texts need no escape: they are returned shared.
  const qsizetype growth = XmlEscapeGrowth(S);
  if (growth == 0) return S;
  String result;
  AppendEscaped(result, S, growth, 0);
  return result;
}

void XmlEscapeTo(String& Out, const String& S) { AppendEscaped(Out, S, XmlEscapeGrowth(S), 256); }

String XmlUnescape(const String& S, bool StrictNumbers) {
  const qsizetype n = S.size();
  if (S.indexOf(QLatin1Char('&')) < 0) return S;
  String result;
  result.reserve(n);
  // The next ";" and the next "&" at or after a position, each looked for
  // again only once the reading has passed it (-1: none is left), so that a
  // run of "&#" before one far ";" is read once.
  qsizetype nextSemi = -2, nextAmp = -2;
  auto next = [&S](QChar C, qsizetype From, qsizetype& Cache) {
    if (Cache == -2 || (Cache >= 0 && Cache < From)) Cache = S.indexOf(C, From);
    return Cache;
  };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = S.at(i);
    if (c != QLatin1Char('&')) {
      // The text up to the next "&" at once.
      qsizetype amp = S.indexOf(QLatin1Char('&'), i);
      if (amp < 0) amp = n;
      result.append(S.constData() + i, amp - i);
      i = amp;
      continue;
    }
    if (n - i - 1 < 3) {
      result.append(c);
      ++i;
      continue;
    }
    if (S.at(i + 1) == QLatin1Char('#')) {
      const qsizetype semi = next(QLatin1Char(';'), i + 2, nextSemi);
      // No ";" left, or another "&" before it: no number holds one (strict
      // reading raises for it below, once).
      const qsizetype amp = semi < 0 || StrictNumbers ? -1 : next(QLatin1Char('&'), i + 2, nextAmp);
      if (semi < 0 || (amp >= 0 && amp < semi)) {
        result.append(c);
        ++i;
        continue;
      }
      // Plain decimal digits (what the writer writes) are read in place; any
      // other number goes through the conversion, with its errors.
      const qsizetype digits = semi - i - 2;
      if (digits >= 1 && digits <= 9) {
        int code = 0;
        qsizetype k = i + 2;
        for (; k < semi && S.at(k) >= QLatin1Char('0') && S.at(k) <= QLatin1Char('9'); ++k)
          code = code * 10 + (S.at(k).unicode() - u'0');
        if (k == semi) {
          result.append(QChar(char16_t(code & 0xFFFF)));
          i = semi + 1;
          continue;
        }
      }
      const String number = S.mid(i + 2, digits);
      Integer code = 0;
      if (StrictNumbers) {
        code = StrToInt(number);
      } else if (!TryStrToInt(number, code)) {
        result.append(c);
        ++i;
        continue;
      }
      result.append(QChar(char16_t(code & 0xFFFF)));
      i = semi + 1;
      continue;
    }
    static const struct {
      QLatin1StringView Ref;
      char16_t Ch;
    } named[] = {{QLatin1StringView("quot;"), u'"'},
                 {QLatin1StringView("amp;"), u'&'},
                 {QLatin1StringView("lt;"), u'<'},
                 {QLatin1StringView("gt;"), u'>'}};
    bool done = false;
    const QChar after = S.at(i + 1);
    for (const auto& ref : named) {
      if (after != QLatin1Char(ref.Ref.front())) continue;
      if (QStringView(S).mid(i + 1).startsWith(ref.Ref)) {
        result.append(QChar(ref.Ch));
        i += 1 + ref.Ref.size();
        done = true;
        break;
      }
    }
    if (!done) {
      result.append(c);
      ++i;
    }
  }
  return result;
}
