/*
 * Turns import payloads taken from outside into memory structures, refusing malformed ones with an
 * exception. The binary reader walks the bytes once through a bounds-checked cursor, taking the
 * header, then the column descriptors, then rows of typed cells up to the end byte. The text
 * reader decodes the bytes first and records each line as a pair of offsets into the decoded text;
 * cells are cut out of those ranges only when a caller asks for a line. Both readers check the
 * payload size before decoding.
 */
#include "gridtools/DBGridEhImpExpData.h"

#include "gridtools/GridToolsConsts.h"
#include "platform/rtl/CodePage.h"

#include <cstring>

TVCLDBIF_BOF VCLDBIF_BOF = {{'V', 'C', 'L', 'D', 'B', 'I', 'F'}, 1, 0};

namespace {

[[noreturn]] void FormatError() {
  throw EDBGridEhImportFormatError(RtlMsg(SVCLDBIFReadPrefix, RtlMsg(SInvalidVCLDBIFFormat)));
}

// Reads the payload from its start; every read past the end is the format
// error.
class TPayloadReader {
 public:
  explicit TPayloadReader(const QByteArray& B) : FData(B.constData()), FSize(B.size()) {}
  qsizetype Left() const { return FSize - FPos; }
  std::uint8_t Byte() {
    if (Left() < 1) FormatError();
    return std::uint8_t(FData[FPos++]);
  }
  template <typename T>
  T Plain() {
    T v;
    if (Left() < qsizetype(sizeof(T))) FormatError();
    // Fields follow one another without padding, so a value may start at an odd address; copying
    // the bytes avoids an unaligned read.
    std::memcpy(&v, FData + FPos, sizeof(T));
    FPos += qsizetype(sizeof(T));
    return v;
  }
  // A length field and its body: a negative length or one beyond the bytes
  // left is refused before anything is allocated.
  QByteArray Body() {
    const std::int32_t n = Plain<std::int32_t>();
    // Left() no longer counts the four length bytes here, so n is compared with what really
    // remains for the body.
    if (n < 0 || n > Left()) FormatError();
    QByteArray b(FData + FPos, n);
    FPos += n;
    return b;
  }

 private:
  const char* FData;
  qsizetype FSize;
  qsizetype FPos = 0;
};

Variant ReadCell(TPayloadReader& R, std::uint8_t Type) {
  switch (Type) {
    case VCLDBIF_Unassigned: return Variant();
    case VCLDBIF_Null: return Variant::Null();
    case VCLDBIF_Integer: return Variant(int(R.Plain<std::int32_t>()));
    case VCLDBIF_Float: return Variant(R.Plain<double>());
    case VCLDBIF_AnsiString: return Variant::FromText(AnsiToUnicode(R.Body()), varString);
    // Latin-1 maps each byte to the character with the same code, so binary data passes through
    // the text without a code page changing it.
    case VCLDBIF_Binary: return Variant::FromText(QString::fromLatin1(R.Body()), varString);
    case VCLDBIF_WideString: {
      const QByteArray b = R.Body();
      if (b.size() % 2 != 0) FormatError();
      String s(b.size() / 2, Qt::Uninitialized);
      // The low byte comes first: bytes 1F 04 give the character 0x041F.
      for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(char16_t(std::uint8_t(b[2 * i]) | (std::uint8_t(b[2 * i + 1]) << 8)));
      return Variant(s);
    }
    default: throw EDBGridEhImportFormatError(RtlMsg(SVCLDBIFUnknownValueType, int(Type)));
  }
}

}  // namespace

TVCLDBIFData ReadVCLDBIFData(const QByteArray& Bytes) {
  CheckImportPayloadSize(Bytes.size());
  TPayloadReader r(Bytes);
  TVCLDBIFData d;
  if (r.Left() < qsizetype(sizeof(TVCLDBIF_BOF))) FormatError();
  d.Prefix = r.Plain<TVCLDBIF_BOF>();
  if (std::memcmp(d.Prefix.Signatura, "VCLDBIF", 7) != 0) FormatError();
  // Each descriptor takes at least two bytes: a count the bytes cannot hold
  // is refused before the list is made.
  const std::int32_t count = d.Prefix.ColCount;
  if (count < 0 || count > r.Left() / 2) FormatError();
  d.Columns.reserve(size_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TVCLDBIFColumn c;
    c.Visible = r.Byte() != 0;
    QByteArray name;
    // The zero byte ends the name and is not part of it. A name without one runs to the end of the
    // payload, where Byte raises the format error.
    for (std::uint8_t b = r.Byte(); b != 0; b = r.Byte()) name.append(char(b));
    c.FieldName = AnsiToUnicode(name);
    d.Columns.push_back(c);
  }
  // Records of whole rows of cells up to the end byte.
  for (;;) {
    // This byte is either the end mark or already the type of the row's first cell, which is why
    // that cell is read apart from the others.
    const std::uint8_t first = r.Byte();
    if (first == VCLDBIF_End) break;
    // Without columns a row would have no cells, so only the end byte may follow the header.
    if (count == 0) FormatError();
    std::vector<Variant> record;
    record.reserve(size_t(count));
    record.push_back(ReadCell(r, first));
    for (std::int32_t i = 1; i < count; ++i) {
      const std::uint8_t type = r.Byte();
      // The end byte is valid only between rows; inside one it means the row is short of cells.
      if (type == VCLDBIF_End) FormatError();
      record.push_back(ReadCell(r, type));
    }
    d.Records.push_back(std::move(record));
  }
  return d;
}

void CheckImportPayloadSize(qint64 Size) {
  if (Size > DBGridEhImportMaxPayload)
    throw EDBGridEhImportFormatError(RtlMsg(SImportPayloadTooLarge, Size, DBGridEhImportMaxPayload));
}

TImportTextData::TImportTextData(const QByteArray& Bytes, bool Unicode) {
  CheckImportPayloadSize(Bytes.size());
  if (Unicode) {
    // An odd last byte is left out: 5 bytes give 2 characters.
    const qsizetype units = Bytes.size() / 2;
    FText.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
      const char16_t u = char16_t(std::uint8_t(Bytes[2 * i]) | (std::uint8_t(Bytes[2 * i + 1]) << 8));
      if (u == 0) break;
      FText.append(QChar(u));
    }
  } else {
    const qsizetype end = Bytes.indexOf('\0');
    FText = AnsiToUnicode(end < 0 ? Bytes : Bytes.left(end));
  }
  const qsizetype n = FText.size();
  const QChar* t = FText.constData();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    // Only CR starts a line break; an LF on its own stays in the cell's text.
    if (t[i] != QLatin1Char('\r')) continue;
    if (i + 1 >= n || t[i + 1] != QLatin1Char('\n'))
      throw EDBGridEhImportFormatError(
          RtlMsg(Unicode ? SUnicodeTextCheckState : STextCheckState, RtlMsg(SInvalidTextFormat)));
    // The range excludes the break itself. For "a", TAB, "b", CR, LF, "c" the lines are (0, 3) and
    // (5, 6).
    FLines.emplace_back(start, i);
    start = i + 2;
    ++i;
  }
  // The rest after the last line break is a line unless it is empty (a
  // break at the very end adds no line); an empty text has no lines.
  if (start < n) FLines.emplace_back(start, n);
}

TImportTextSreamState TImportTextData::StateAt(qsizetype Index, qsizetype LineEnd) const {
  // Must come first: the last line may end at the text's size, where there is no character to look
  // at.
  if (Index >= FText.size()) return itssEof;
  if (Index == LineEnd) return FText[Index] == QLatin1Char('\r') ? itssNewLine : itssEof;
  return FText[Index] == QLatin1Char('\t') ? itssTab : itssChar;
}

std::vector<String> TImportTextData::Cells(size_t Line, size_t MaxCells) const {
  std::vector<String> cells;
  const auto [from, to] = FLines[Line];
  qsizetype start = from;
  // The bound includes the line's end, since that position closes the last cell. An empty line
  // therefore gives one empty cell, and "a" followed by a TAB gives "a" and an empty cell. Line
  // must be below LineCount(); it is not checked here.
  for (qsizetype i = from; i <= to && cells.size() < MaxCells; ++i)
    if (StateAt(i, to) != itssChar) {
      cells.push_back(FText.mid(start, i - start));
      start = i + 1;
    }
  return cells;
}

TImportTextLines ReadImportTextLines(const QByteArray& Bytes, bool Unicode) {
  const TImportTextData data(Bytes, Unicode);
  TImportTextLines lines;
  for (size_t i = 0; i < data.LineCount(); ++i) lines.push_back(data.Cells(i));
  return lines;
}
