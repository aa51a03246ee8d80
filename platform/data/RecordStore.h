#pragma once
// TRecordStore: the rows of an in-memory dataset, kept compactly by column
// (whole numbers, floats, dates, Booleans and currency as plain values,
// texts as UTF-8 and bytes in large blocks, a null bit per cell) instead of
// a Variant per cell. A row is a slot number; slots are never reused, so a
// slot identifies its row for as long as the store lives.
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
// Memory comes from the system in large blocks and goes back to it when the
// store is cleared or destroyed.

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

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
    ckText,      // varUString, kept as UTF-8
    ckBytes,     // varString, one character per byte (blob values), kept as bytes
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
  // The UTF-8 bytes of a text kept natively in a ckText cell, without making
  // a Variant (searches read many cells and keep none): 1 with Data and Len
  // set, 0 for a null cell, -1 when the cell holds a value of another kind
  // (Get gives it).
  int TextBytes(int row, int col, const char*& Data, qsizetype& Len) const;
  void Set(int row, int col, const Variant& v);

  // Direct setters for the kinds (the cell must be of that kind).
  void SetNull(int row, int col);
  void SetInt(int row, int col, Int64 v);
  void SetDouble(int row, int col, double v);  // ckDouble and ckDate
  void SetBool(int row, int col, bool v);
  void SetCurrencyRaw(int row, int col, Int64 raw);
  void SetText(int row, int col, const char* utf8, qsizetype len);
  void SetBytes(int row, int col, const char* data, qsizetype len);

  // Bytes held (blocks of rows and texts), for measuring.
  size_t BytesHeld() const;

 private:
  struct Column;
  class Blocks;
  static constexpr int kShift = 16;  // rows per block: 65536
  static constexpr int kRowsPerBlock = 1 << kShift;

  void* Cell(const Column& c, int row) const;
  void MarkNotNull(Column& c, int row);
  void PutText(Column& c, int row, const char* data, qsizetype len);
  const unsigned char* TextAt(Int64 ref, qsizetype& len) const;

  struct Column {
    TCellKind Kind = ckVariant;
    int Width = 0;                         // bytes per cell
    std::vector<unsigned char*> Cells;     // one block per kRowsPerBlock rows
    std::vector<Int64*> Nulls;             // one bit per row, set: null
    std::unordered_map<int, Variant> Odd;  // values not of the column's kind, by row
  };
  std::vector<Column> FColumns;
  int FRowCount = 0;
  std::unique_ptr<Blocks> FBlocks;    // row blocks and text blocks, from the system
  std::vector<unsigned char*> FText;  // text blocks
  size_t FTextUsed = 0;               // bytes used in the last text block
  size_t FTextSize = 0;               // its size
};
