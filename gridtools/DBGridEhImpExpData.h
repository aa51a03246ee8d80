#pragma once
// The payloads the grid import reads, checked whole before anything is
// written: the binary interchange format "VCLDBIF" and the TAB-separated,
// CR LF-separated text (8-bit in the ANSI code page, or UTF-16). Both come
// from outside (any program may put them on the clipboard): a malformed
// payload raises EDBGridEhImportFormatError and gives nothing.
//
// VCLDBIF, little-endian: "VCLDBIF", version byte, Int32 column count, per
// column a visible byte and a zero-ended 8-bit name, then records of
// column-count cells (a type byte and its data), then the end byte 0.
// Cell types: 1 no value, 2 null, 3 Int32, 4 double, 5 8-bit text and
// 6 binary (Int32 length and bytes), 7 UTF-16 text (Int32 byte length).

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <vector>

// A payload that is not in its format (the message says which).
class EDBGridEhImportFormatError : public Exception {
 public:
  using Exception::Exception;
};

#pragma pack(push, 1)
struct TVCLDBIF_BOF {
  char Signatura[7];
  std::uint8_t Version;
  std::int32_t ColCount;
};
#pragma pack(pop)
static_assert(sizeof(TVCLDBIF_BOF) == 12);

// The header the writer writes (its column count set before each write).
extern TVCLDBIF_BOF VCLDBIF_BOF;

enum : std::uint8_t {
  VCLDBIF_End = 0,
  VCLDBIF_Unassigned = 1,
  VCLDBIF_Null = 2,
  VCLDBIF_Integer = 3,
  VCLDBIF_Float = 4,
  VCLDBIF_AnsiString = 5,
  VCLDBIF_Binary = 6,
  VCLDBIF_WideString = 7,
};

struct TVCLDBIFColumn {
  String FieldName;
  bool Visible = true;
};

// A whole interchange payload: the header, the column descriptors and the
// cells of every record (an empty Variant for "no value"). Bytes after the
// end byte are ignored.
struct TVCLDBIFData {
  TVCLDBIF_BOF Prefix{};
  std::vector<TVCLDBIFColumn> Columns;
  std::vector<std::vector<Variant>> Records;
};
TVCLDBIFData ReadVCLDBIFData(const QByteArray& Bytes);

// The largest payload the readers take (64 MB, far beyond a copy of the
// largest list); a larger one is refused with a message naming both sizes.
constexpr qint64 DBGridEhImportMaxPayload = qint64(64) << 20;
void CheckImportPayloadSize(qint64 Size);

// What the text reader met at a character: a character of a cell, a TAB
// that ends a cell, a line break (CR LF) that ends a line, or the end of
// the data.
enum TImportTextSreamState { itssChar, itssTab, itssNewLine, itssEof };

// A text payload checked whole: its lines, split into cells on demand.
class TImportTextData {
 public:
  TImportTextData() = default;
  // Raises the text format error for a CR not followed by LF.
  TImportTextData(const QByteArray& Bytes, bool Unicode);
  size_t LineCount() const { return FLines.size(); }
  // The first MaxCells cells of a line (the rest are read and dropped).
  std::vector<String> Cells(size_t Line, size_t MaxCells = size_t(-1)) const;

 private:
  // The state a line's character at Index puts the reader in (the line's
  // end counts as a TAB: it ends the last cell).
  TImportTextSreamState StateAt(qsizetype Index, qsizetype LineEnd) const;
  String FText;
  std::vector<std::pair<qsizetype, qsizetype>> FLines;
};

// The lines of a text payload, each a list of cells. The data ends at the
// first zero character or at the real end; a line break at the very end
// adds no line; an empty cell is the empty text. A CR not followed by LF
// raises the text format error.
using TImportTextLines = std::vector<std::vector<String>>;
TImportTextLines ReadImportTextLines(const QByteArray& Bytes, bool Unicode);
