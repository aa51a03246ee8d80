/*
 * Converts text between UTF-16 strings and 8-bit bytes through lookup tables, or through Qt's
 * UTF-8 conversion for code page 65001. Every conversion first passes its code page through
 * Resolve, which replaces 0 with the process-wide current page and raises for an unsupported one.
 * UTF-8 is then handled on the spot, because it has no table; the other pages use a table that
 * serves both directions.
 */
#include "platform/rtl/CodePage.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"

#include <QHash>

#include <atomic>

namespace {

// Bytes 0x80..0xFF. Bytes a code page leaves undefined map to the C1 control
// of the same number, so that every byte survives a round trip.
constexpr char16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0: А..
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0: а..
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Only 0x80..0x9F is listed: from 0xA0 up, code page 1252 matches Unicode number for number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

struct Table {
  char16_t ToUnicode[256];
  QHash<char16_t, char> FromUnicode;
};

// Starts from the identity mapping and overrides only the bytes that differ, so 28591 needs no
// data of its own. For 1251, byte 0xC0 reads kCp1251[0x40], which is U+0410.
Table MakeTable(int cp) {
  Table t{};
  for (int b = 0; b < 256; ++b) {
    char16_t u = char16_t(b);
    if (b >= 0x80) {
      if (cp == 1251)
        u = kCp1251[b - 0x80];
      else if (cp == 1252 && b < 0xA0)
        u = kCp1252High[b - 0x80];
    }
    t.ToUnicode[b] = u;
    t.FromUnicode.insert(u, char(b));
  }
  return t;
}

// The first call builds all three tables; later calls share them read-only. Callers must deal with
// 65001 beforehand, since the default branch would give it the 28591 table.
const Table& CodePageTable(int cp) {
  static const Table t1251 = MakeTable(1251);
  static const Table t1252 = MakeTable(1252);
  static const Table t28591 = MakeTable(28591);
  switch (cp) {
    case 1251: return t1251;
    case 1252: return t1252;
    default: return t28591;
  }
}

std::atomic<int> gCodePage{1251};

// Never returns 0, because gCodePage only ever holds values that came through here.
int Resolve(int cp) {
  if (cp == 0) return gCodePage.load();
  if (!IsCodePageSupported(cp)) RaiseMsg<EConvertError>(SCodePageNotSupported, cp);
  return cp;
}

}  // namespace

// A single-byte page added here also needs a case in CodePageTable and its data in MakeTable.
bool IsCodePageSupported(int CodePage) {
  return CodePage == 1251 || CodePage == 1252 || CodePage == 28591 || CodePage == 65001;
}

int AnsiCodePage() { return gCodePage.load(); }

// An unsupported page raises before the store, so the current one stays in force; 0 changes
// nothing.
void SetAnsiCodePage(int CodePage) { gCodePage.store(Resolve(CodePage)); }

String AnsiToUnicode(const AnsiString& Bytes, int CodePage) {
  const int cp = Resolve(CodePage);
  if (cp == 65001) return String::fromUtf8(Bytes);
  const Table& t = CodePageTable(cp);
  String r(Bytes.size(), Qt::Uninitialized);
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (qsizetype i = 0; i < Bytes.size(); ++i) r[i] = QChar(t.ToUnicode[uint8_t(Bytes[i])]);
  return r;
}

AnsiString UnicodeToAnsi(const String& S, int CodePage) {
  const int cp = Resolve(CodePage);
  if (cp == 65001) return S.toUtf8();
  const Table& t = CodePageTable(cp);
  // One byte per UTF-16 unit is the upper limit; surrogate pairs shrink the result, and truncate
  // cuts the unused tail.
  AnsiString r(S.size(), Qt::Uninitialized);
  qsizetype n = 0;
  for (qsizetype i = 0; i < S.size(); ++i) {
    // A surrogate pair is one character: one '?'.
    if (S[i].isHighSurrogate() && i + 1 < S.size() && S[i + 1].isLowSurrogate()) ++i;
    r[n++] = t.FromUnicode.value(S[i].unicode(), '?');
  }
  r.truncate(n);
  return r;
}

char UnicodeCharToAnsi(QChar C, int CodePage) {
  const int cp = Resolve(CodePage);
  // Only ASCII fits in a single UTF-8 byte.
  if (cp == 65001) return C.unicode() < 0x80 ? char(C.unicode()) : '?';
  return CodePageTable(cp).FromUnicode.value(C.unicode(), '?');
}

QChar AnsiCharToUnicode(char C, int CodePage) {
  const int cp = Resolve(CodePage);
  // A byte from 0x80 up is just a fragment of a UTF-8 sequence, so it yields the replacement
  // character.
  if (cp == 65001) return uint8_t(C) < 0x80 ? QChar(C) : QChar(0xFFFD);
  return QChar(CodePageTable(cp).ToUnicode[uint8_t(C)]);
}
