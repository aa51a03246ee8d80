// TRecordStore: column blocks, text blocks and the cells' Variants.

#include "platform/data/RecordStore.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

// Blocks straight from the system (mmap), so that a closed dataset's memory
// goes back to it at once rather than staying in the heap.
class TRecordStore::Blocks {
 public:
  ~Blocks() { FreeAll(); }
  unsigned char* Allocate(size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    FHeld.push_back({static_cast<unsigned char*>(p), size});
    FBytes += size;
    return static_cast<unsigned char*>(p);
  }
  void FreeAll() {
    for (const Held& h : FHeld) ::munmap(h.Ptr, h.Size);
    FHeld.clear();
    FBytes = 0;
  }
  size_t Bytes() const { return FBytes; }

 private:
  struct Held {
    unsigned char* Ptr;
    size_t Size;
  };
  std::vector<Held> FHeld;
  size_t FBytes = 0;
};

namespace {

constexpr size_t kTextBlock = size_t(1) << 20;

int WidthOf(TRecordStore::TCellKind k) {
  switch (k) {
    case TRecordStore::ckInt32: return 4;
    case TRecordStore::ckBool: return 1;
    case TRecordStore::ckVariant: return 0;  // kept in Odd
    default: return 8;                       // Int64, double, currency, text reference
  }
}

// The Variant kind a column keeps natively.
bool IsOwnKind(TRecordStore::TCellKind k, const Variant& v) {
  switch (k) {
    case TRecordStore::ckInt32: return v.Kind() == varInteger;
    case TRecordStore::ckInt64: return v.Kind() == varInt64;
    case TRecordStore::ckDouble: return v.Kind() == varDouble;
    case TRecordStore::ckDate: return v.Kind() == varDate;
    case TRecordStore::ckBool: return v.Kind() == varBoolean;
    case TRecordStore::ckCurrency: return v.Kind() == varCurrency;
    case TRecordStore::ckText: return v.Kind() == varUString;
    case TRecordStore::ckBytes: return v.Kind() == varString;
    case TRecordStore::ckVariant: return false;
  }
  return false;
}

}  // namespace

TRecordStore::TRecordStore() : FBlocks(std::make_unique<Blocks>()) {}

TRecordStore::~TRecordStore() = default;

void TRecordStore::Define(const std::vector<TCellKind>& kinds) {
  Clear();
  FColumns.clear();
  FColumns.resize(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    FColumns[i].Kind = kinds[i];
    FColumns[i].Width = WidthOf(kinds[i]);
  }
}

void TRecordStore::Clear() {
  for (Column& c : FColumns) {
    c.Cells.clear();
    c.Nulls.clear();
    c.Odd.clear();
  }
  FText.clear();
  FTextUsed = FTextSize = 0;
  FRowCount = 0;
  FBlocks->FreeAll();
}

size_t TRecordStore::BytesHeld() const { return FBlocks->Bytes(); }

int TRecordStore::AddRow() {
  const int row = FRowCount;
  if ((row & (kRowsPerBlock - 1)) == 0) {
    // A new block for every column: cells, and bits that say "has a value"
    // (all clear: every cell starts null).
    for (Column& c : FColumns) {
      c.Cells.push_back(c.Width ? FBlocks->Allocate(size_t(c.Width) * kRowsPerBlock) : nullptr);
      c.Nulls.push_back(reinterpret_cast<Int64*>(FBlocks->Allocate(kRowsPerBlock / 8)));
    }
  }
  ++FRowCount;
  return row;
}

void* TRecordStore::Cell(const Column& c, int row) const {
  return c.Cells[size_t(row >> kShift)] + size_t(row & (kRowsPerBlock - 1)) * size_t(c.Width);
}

void TRecordStore::MarkNotNull(Column& c, int row) {
  const int i = row & (kRowsPerBlock - 1);
  c.Nulls[size_t(row >> kShift)][i >> 6] |= Int64(1) << (i & 63);
}

bool TRecordStore::IsNull(int row, int col) const {
  const Column& c = FColumns[size_t(col)];
  const int i = row & (kRowsPerBlock - 1);
  if ((c.Nulls[size_t(row >> kShift)][i >> 6] >> (i & 63)) & 1) return false;
  if (!c.Odd.empty()) {
    auto it = c.Odd.find(row);
    if (it != c.Odd.end()) return it->second.IsNull();
  }
  return true;
}

void TRecordStore::SetNull(int row, int col) {
  Column& c = FColumns[size_t(col)];
  const int i = row & (kRowsPerBlock - 1);
  c.Nulls[size_t(row >> kShift)][i >> 6] &= ~(Int64(1) << (i & 63));
  if (!c.Odd.empty()) c.Odd.erase(row);
}

void TRecordStore::SetInt(int row, int col, Int64 v) {
  Column& c = FColumns[size_t(col)];
  if (c.Width == 4)
    *static_cast<int32_t*>(Cell(c, row)) = int32_t(v);
  else
    *static_cast<Int64*>(Cell(c, row)) = v;
  MarkNotNull(c, row);
}

void TRecordStore::SetDouble(int row, int col, double v) {
  Column& c = FColumns[size_t(col)];
  *static_cast<double*>(Cell(c, row)) = v;
  MarkNotNull(c, row);
}

void TRecordStore::SetBool(int row, int col, bool v) {
  Column& c = FColumns[size_t(col)];
  *static_cast<unsigned char*>(Cell(c, row)) = v ? 1 : 0;
  MarkNotNull(c, row);
}

void TRecordStore::SetCurrencyRaw(int row, int col, Int64 raw) {
  Column& c = FColumns[size_t(col)];
  *static_cast<Int64*>(Cell(c, row)) = raw;
  MarkNotNull(c, row);
}

// A text's bytes go to the current text block after their length (7 bits a
// byte); the cell holds block << 32 | offset.
void TRecordStore::PutText(Column& c, int row, const char* data, qsizetype len) {
  const size_t need = size_t(len) + 10;
  if (FText.empty() || FTextUsed + need > FTextSize) {
    FTextSize = std::max(kTextBlock, need);
    FText.push_back(FBlocks->Allocate(FTextSize));
    FTextUsed = 0;
  }
  unsigned char* p = FText.back() + FTextUsed;
  const Int64 ref = (Int64(FText.size() - 1) << 32) | Int64(FTextUsed);
  size_t n = size_t(len);
  do {
    *p++ = (unsigned char)((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
    n >>= 7;
  } while (n);
  if (len) std::memcpy(p, data, size_t(len));
  FTextUsed = size_t(p - FText.back()) + size_t(len);
  *static_cast<Int64*>(Cell(c, row)) = ref;
  MarkNotNull(c, row);
}

const unsigned char* TRecordStore::TextAt(Int64 ref, qsizetype& len) const {
  const unsigned char* p = FText[size_t(ref >> 32)] + size_t(ref & 0xFFFFFFFF);
  size_t n = 0;
  int shift = 0;
  for (;;) {
    const unsigned char b = *p++;
    n |= size_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
    shift += 7;
  }
  len = qsizetype(n);
  return p;
}

void TRecordStore::SetText(int row, int col, const char* utf8, qsizetype len) {
  PutText(FColumns[size_t(col)], row, utf8, len);
}

void TRecordStore::SetBytes(int row, int col, const char* data, qsizetype len) {
  PutText(FColumns[size_t(col)], row, data, len);
}

int TRecordStore::TextBytes(int row, int col, const char*& Data, qsizetype& Len) const {
  const Column& c = FColumns[size_t(col)];
  if (c.Kind != ckText || (!c.Odd.empty() && c.Odd.count(row))) return -1;
  const int i = row & (kRowsPerBlock - 1);
  if (!((c.Nulls[size_t(row >> kShift)][i >> 6] >> (i & 63)) & 1)) return 0;
  Data = reinterpret_cast<const char*>(TextAt(*static_cast<const Int64*>(Cell(c, row)), Len));
  return 1;
}

Variant TRecordStore::Get(int row, int col) const {
  const Column& c = FColumns[size_t(col)];
  if (!c.Odd.empty()) {
    auto it = c.Odd.find(row);
    if (it != c.Odd.end()) return it->second;
  }
  const int i = row & (kRowsPerBlock - 1);
  if (!((c.Nulls[size_t(row >> kShift)][i >> 6] >> (i & 63)) & 1)) return Variant::Null();
  const void* p = Cell(c, row);
  switch (c.Kind) {
    case ckInt32: return Variant(int(*static_cast<const int32_t*>(p)));
    case ckInt64: return Variant(static_cast<long long>(*static_cast<const Int64*>(p)));
    case ckDouble: return Variant(*static_cast<const double*>(p));
    case ckDate: return Variant::FromDateTime(*static_cast<const double*>(p));
    case ckBool: return Variant(*static_cast<const unsigned char*>(p) != 0);
    case ckCurrency: return Variant(Currency::FromRaw(*static_cast<const Int64*>(p)));
    case ckText: {
      qsizetype len;
      const unsigned char* s = TextAt(*static_cast<const Int64*>(p), len);
      return Variant(len ? String::fromUtf8(reinterpret_cast<const char*>(s), len) : String(QLatin1String("")));
    }
    case ckBytes: {
      qsizetype len;
      const unsigned char* s = TextAt(*static_cast<const Int64*>(p), len);
      return Variant::FromText(String::fromLatin1(reinterpret_cast<const char*>(s), len), varString);
    }
    case ckVariant: break;
  }
  return Variant::Null();
}

void TRecordStore::Set(int row, int col, const Variant& v) {
  Column& c = FColumns[size_t(col)];
  if (v.IsNull()) {
    SetNull(row, col);
    return;
  }
  if (!IsOwnKind(c.Kind, v)) {
    // Kept as it is (Empty too: it differs from Null for the callers).
    SetNull(row, col);
    c.Odd[row] = v;
    return;
  }
  if (!c.Odd.empty()) c.Odd.erase(row);
  switch (c.Kind) {
    case ckInt32:
    case ckInt64: SetInt(row, col, v.RawInt()); return;
    case ckDouble:
    case ckDate: SetDouble(row, col, v.RawDouble()); return;
    case ckBool: SetBool(row, col, v.AsBoolean()); return;
    case ckCurrency: SetCurrencyRaw(row, col, v.RawInt()); return;
    case ckText: {
      const QByteArray b = v.AsString().toUtf8();
      PutText(c, row, b.constData(), b.size());
      return;
    }
    case ckBytes: {
      const QByteArray b = v.AsString().toLatin1();
      PutText(c, row, b.constData(), b.size());
      return;
    }
    case ckVariant: return;
  }
}
