#pragma once
// TRecordStore: the rows of an in-memory dataset, kept compactly by column
// instead of a Variant per cell. A row is a slot number; slots are never
// reused, so a slot identifies its row for as long as the store lives.
//
//   TRecordStore s;
//   s.Define({TRecordStore::ckInt32, TRecordStore::ckText});
//   int row = s.AddRow();
//   s.SetInt(row, 0, 7);                    // the fetch fills cells directly
//   s.SetText(row, 1, "Иванов", 12);        // UTF-8
//   s.Get(row, 1);                          // Variant("Иванов")
//   s.Set(row, 0, Variant(8));              // edits give Variants
//
// Get gives back the very Variant a cell was given: a value of the column's
// own kind is kept natively, any other (an odd kind a caller chose) as it is.
//
// How the cells are kept (a list of 100,000 orders takes about a tenth of a
// kilobyte a row, less than the database driver's copy of the same rows):
// - whole numbers in cells of one, two, four or eight bytes, as wide as the
//   widest value of their block of rows needs (a block widens when a value
//   does not fit);
// - floats, dates and currency in eight bytes, Booleans in one, a null bit
//   per cell;
// - texts and bytes in their column's own text blocks, a cell holding a
//   four-byte reference: a text of the characters U+0000-U+00FF alone, or of
//   those below U+0080 and one Cyrillic letter page (U+0400-U+047F), takes a
//   byte a character, any other is kept as UTF-8; a text the column already
//   holds from a recent row is not kept twice (statuses, names, notes a list
//   repeats), as long as the column's values do repeat;
// - a value larger than a text block (a memo, a picture) is a value of its
//   own (QByteArray), shared with whoever reads it as bytes.
// A result's first rows are kept in small blocks from the heap, which grow as
// rows come; a large result's memory comes from the system in large blocks
// and goes back to it when the store is cleared or destroyed.

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>

#include <memory>
#include <unordered_map>
#include <vector>

class TRecordStore {
 public:
  // What a column keeps, and the Variant kind of its values.
  enum TCellKind {
    ckVariant,   // anything (Variant)
    ckInt32,     // varInteger
    ckInt64,     // varInt64
    ckDouble,    // varDouble
    ckDate,      // varDate
    ckBool,      // varBoolean
    ckCurrency,  // varCurrency
    ckText,      // varUString
    ckBytes,     // varString, one character per byte (blob values), kept as bytes
  };

  // How the characters of a stored text are written.
  enum TTextCode : unsigned char {
    tcUtf8,      // UTF-8 (or, in a ckBytes column, the bytes themselves)
    tcLatin1,    // a byte a character, U+0000-U+00FF
    tcCyrillic,  // a byte a character: below 0x80 as is, 0x80 + n for U+0400 + n
  };

  // A stored text as it is kept, valid until the store changes.
  struct TTextView {
    const char* Data = nullptr;
    qsizetype Len = 0;  // bytes
    TTextCode Code = tcUtf8;
  };

  TRecordStore();
  ~TRecordStore();
  TRecordStore(const TRecordStore&) = delete;
  TRecordStore& operator=(const TRecordStore&) = delete;

  // Drops every row and sets the columns.
  void Define(const std::vector<TCellKind>& kinds);
  int ColumnCount() const { return int(FColumns.size()); }
  TCellKind Kind(int col) const { return FColumns[size_t(col)].Kind; }
  // Drops every row (the memory goes back to the system).
  void Clear();

  // A new row, every cell null; returns its slot.
  int AddRow();
  int RowCount() const { return FRowCount; }

  bool IsNull(int row, int col) const;
  Variant Get(int row, int col) const;
  // A text cell's characters without making a Variant (searches read many
  // cells and keep none): 1 with View set, 0 for a null cell, -1 when the
  // cell holds a value of another kind (Get gives it).
  int Text(int row, int col, TTextView& View) const;
  // The characters of View in UTF-16 at Out, which has room for View.Len
  // units (a text never takes fewer bytes than UTF-16 units); returns the
  // end. Invalid UTF-8 decodes as String::fromUtf8 decodes it.
  static QChar* Decode(const TTextView& View, QChar* Out);
  static String ToString(const TTextView& View);
  // The bytes of a ckBytes cell, shared with the store for a large value;
  // empty for a null cell.
  QByteArray Bytes(int row, int col) const;
  void Set(int row, int col, const Variant& v);

  // Direct setters for the kinds (the cell must be of that kind).
  void SetNull(int row, int col);
  void SetInt(int row, int col, Int64 v);
  void SetDouble(int row, int col, double v);  // ckDouble and ckDate
  void SetBool(int row, int col, bool v);
  void SetCurrencyRaw(int row, int col, Int64 raw);
  void SetText(int row, int col, const char* utf8, qsizetype len);
  void SetBytes(int row, int col, const char* data, qsizetype len);
  // The same for a value the caller hands over (a long one is kept as it is).
  void SetText(int row, int col, QByteArray&& utf8);
  void SetBytes(int row, int col, QByteArray&& data);

  // Bytes held (blocks of rows and texts, large values), for measuring.
  size_t BytesHeld() const;

 private:
  struct Column;
  struct TextArea;
  class Blocks;
  static constexpr int kShift = 16;  // rows per block: 65536
  static constexpr int kRowsPerBlock = 1 << kShift;
  // The room of the first block at first (a multiple of 64: whole words of
  // null bits).
  static constexpr int kFirstBlockRows = 64;

  unsigned char* Cell(const Column& c, int row) const;
  void MarkNotNull(Column& c, int row);
  bool HasValue(const Column& c, int row) const;
  void WidenBlock(Column& c, size_t block, int width);
  // The rows a block of c has room for (the last one may have less).
  int BlockRows(const Column& c, size_t block) const;
  // Gives the last block room for more rows (it is full).
  void GrowTail();
  // Keeps the text or bytes (Code says how they are written) for the cell.
  void PutText(Column& c, int row, const char* data, qsizetype len, TTextCode code);
  void PutLarge(Column& c, int row, QByteArray&& value);
  void PutUtf8(Column& c, int row, const char* utf8, qsizetype len);
  bool ViewOf(const Column& c, int row, TTextView& View) const;

  struct Column {
    TCellKind Kind = ckVariant;
    int Width = 0;                         // bytes per cell; whole numbers: the widest a block may take
    std::vector<unsigned char*> Cells;     // one block per kRowsPerBlock rows (the last may be smaller)
    std::vector<unsigned char> Widths;     // whole numbers: each block's width
    std::vector<Int64*> Nulls;             // one bit per row, set: has a value
    std::unordered_map<int, Variant> Odd;  // values not of the column's kind, by row
    TOwnedPtr<TextArea> Texts;             // texts and bytes
  };
  std::vector<Column> FColumns;
  int FRowCount = 0;
  int FTailRows = 0;          // the room of the last block, in rows
  TOwnedPtr<Blocks> FBlocks;  // row blocks and text blocks, from the system
};
