// TRecordStore: column blocks, text blocks and the cells' Variants.

#include "platform/data/RecordStore.h"

#include <QStringDecoder>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// Blocks of a large result straight from the system (mmap), so that a closed
// dataset's memory goes back to it at once rather than staying in the heap;
// small blocks (a result of a few rows, the first text of a column) from the
// heap, whose memory is used again. Memory the process has not used before
// is dear here: each of its pages costs a fault when it is first written,
// and a block given back while other threads run costs every processor a
// flush of its address cache. A form's seven small statements took some two
// hundred such pages, each of its whole-number columns a mapping and an
// unmapping more as its block widened.
class TRecordStore::Blocks {
 public:
  ~Blocks() { FreeAll(); }
  unsigned char* Allocate(size_t size) {
    void* p = nullptr;
    if (size <= kHeapBlock) {
      p = std::calloc(1, size);
      if (!p) throw std::bad_alloc();
    } else {
      p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
    }
    FHeld.push_back({static_cast<unsigned char*>(p), size});
    FBytes += size;
    return static_cast<unsigned char*>(p);
  }
  // Gives one block back (a block of cells that was made wider or larger).
  void Release(unsigned char* p) {
    for (size_t i = FHeld.size(); i-- > 0;) {
      if (FHeld[i].Ptr != p) continue;
      Free(FHeld[i]);
      FBytes -= FHeld[i].Size;
      FHeld.erase(FHeld.begin() + qsizetype(i));
      return;
    }
  }
  void FreeAll() {
    for (const Held& h : FHeld) Free(h);
    FHeld.clear();
    FBytes = 0;
  }
  size_t Bytes() const { return FBytes; }

  // The largest block taken from the heap.
  static constexpr size_t kHeapBlock = size_t(64) << 10;

 private:
  struct Held {
    unsigned char* Ptr;
    size_t Size;
  };
  static void Free(const Held& h) {
    if (h.Size <= kHeapBlock)
      std::free(h.Ptr);
    else
      ::munmap(h.Ptr, h.Size);
  }
  std::vector<Held> FHeld;
  size_t FBytes = 0;
};

namespace {

// A text cell holds (text block << 20) | offset, or kLargeRef for a value of
// its own. Text blocks grow from 4 KB to 1 MB; a column has at most
// kMaxTextBlocks of them (4 GB), values beyond are kept on their own.
constexpr uint32_t kLargeRef = 0xFFFFFFFFu;
constexpr int kOffsetBits = 20;
constexpr size_t kFirstTextBlock = size_t(1) << 12;
constexpr size_t kMaxTextBlock = size_t(1) << kOffsetBits;
constexpr size_t kMaxTextBlocks = 4095;
// A value at least this long is kept on its own rather than in a block.
constexpr qsizetype kLargeText = qsizetype(kMaxTextBlock) - 16;
// Bytes at least this long are kept on their own, so that a reader shares
// them (pictures, documents).
constexpr qsizetype kLargeBytes = 4096;
// Texts up to this long are looked up among the column's recent ones.
constexpr qsizetype kSharedTextMax = 256;
// The recent texts of a column: a table of this many entries; after each
// kSharingProbe lookups a column whose values repeat less than once in
// sixteen stops looking.
constexpr uint32_t kRecentTexts = 1024;
constexpr uint32_t kSharingProbe = 1024;

int WidthOf(TRecordStore::TCellKind k) {
  switch (k) {
    case TRecordStore::ckInt32: return 4;
    case TRecordStore::ckInt64: return 8;
    case TRecordStore::ckBool: return 1;
    case TRecordStore::ckText:
    case TRecordStore::ckBytes: return 4;    // a text reference
    case TRecordStore::ckVariant: return 0;  // kept in Odd
    default: return 8;                       // double, date, currency
  }
}

bool IsWhole(TRecordStore::TCellKind k) { return k == TRecordStore::ckInt32 || k == TRecordStore::ckInt64; }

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

// The narrowest cell (1, 2, 4 or 8 bytes) that holds V.
int WidthFor(Int64 v) {
  if (v >= INT8_MIN && v <= INT8_MAX) return 1;
  if (v >= INT16_MIN && v <= INT16_MAX) return 2;
  if (v >= INT32_MIN && v <= INT32_MAX) return 4;
  return 8;
}

Int64 ReadWhole(const unsigned char* p, int width) {
  switch (width) {
    case 1: return *reinterpret_cast<const int8_t*>(p);
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: {
      Int64 v;
      std::memcpy(&v, p, 8);
      return v;
    }
  }
}

void WriteWhole(unsigned char* p, int width, Int64 v) {
  switch (width) {
    case 1: *reinterpret_cast<int8_t*>(p) = int8_t(v); return;
    case 2: {
      const int16_t w = int16_t(v);
      std::memcpy(p, &w, 2);
      return;
    }
    case 4: {
      const int32_t w = int32_t(v);
      std::memcpy(p, &w, 4);
      return;
    }
    default: std::memcpy(p, &v, 8); return;
  }
}

uint32_t ReadRef(const unsigned char* p) {
  uint32_t r;
  std::memcpy(&r, p, 4);
  return r;
}

void WriteRef(unsigned char* p, uint32_t r) { std::memcpy(p, &r, 4); }

// A hash of a text as kept (its bytes and how they are written), eight
// bytes at a time.
uint32_t TextHash(const char* p, qsizetype n, unsigned code) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t(n) << 2) ^ code;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, size_t(n));
  h = (h ^ w) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  return uint32_t(h) ^ uint32_t(h >> 32);
}

// Writes UTF-8 made only of characters of one byte-a-character code as that
// code into Out (room for Len bytes); false at the first character that has
// none (the text stays UTF-8). Out's length is the number of characters. The
// two-byte sequences of both codes map to their byte by their second byte
// alone: C2 xx and D0 xx give xx, C3 xx and D1 xx give xx + 0x40.
bool EncodeOneByte(const char* Data, qsizetype Len, char* Out, qsizetype& OutLen, TRecordStore::TTextCode& Code) {
  const auto* p = reinterpret_cast<const unsigned char*>(Data);
  const unsigned char* const end = p + Len;
  auto* o = reinterpret_cast<unsigned char*>(Out);
  unsigned seen = 0;  // 1: a Latin-1 letter, 2: a Cyrillic one
  while (p < end) {
    // ASCII, eight bytes at a time while they last.
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      std::memcpy(o, p, 8);
      p += 8;
      o += 8;
    }
    while (p < end && *p < 0x80) *o++ = *p++;
    if (p >= end) break;
    // A run of two-byte letters of one page, D0 xx / D1 xx (Cyrillic) or
    // C2 xx / C3 xx (Latin-1), each read as one 16-bit word.
    const unsigned char* const run = p;
    const unsigned lead = p[0] & 0xFE;
    if (lead == 0xD0 || lead == 0xC2) {
      const uint16_t want = uint16_t(0x8000 | lead);
      for (; end - p >= 2; p += 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        if ((w & 0xC0FE) != want) break;
        *o++ = (unsigned char)((w >> 8) + ((w & 1) << 6));
      }
      seen |= lead == 0xD0 ? 2 : 1;
    }
    // Neither ASCII nor such a letter: no code of a byte a character.
    if (p == run) return false;
  }
  if (seen == 3) return false;
  Code = seen == 2 ? TRecordStore::tcCyrillic : TRecordStore::tcLatin1;
  OutLen = qsizetype(o - reinterpret_cast<unsigned char*>(Out));
  return true;
}

// The same from UTF-16 (Out has room for Len bytes, one a character).
bool EncodeOneByte(const QChar* Data, qsizetype Len, char* Out, TRecordStore::TTextCode& Code) {
  const auto* q = reinterpret_cast<const char16_t*>(Data);
  auto* o = reinterpret_cast<unsigned char*>(Out);
  unsigned seen = 0;
  for (qsizetype i = 0; i < Len; ++i) {
    const char16_t c = q[i];
    if (c < 0x80) {
      o[i] = (unsigned char)c;
    } else if (c < 0x100) {
      o[i] = (unsigned char)c;
      seen |= 1;
    } else if (c >= 0x400 && c < 0x480) {
      o[i] = (unsigned char)(0x80 + (c - 0x400));
      seen |= 2;
    } else {
      return false;
    }
  }
  if (seen == 3) return false;
  Code = seen == 2 ? TRecordStore::tcCyrillic : TRecordStore::tcLatin1;
  return true;
}

// Decodes UTF-8 made only of ASCII and two-byte sequences (the Latin,
// Cyrillic and Greek letters) into Out, the common case, without the set-up
// of the general decoder that short texts pay for; false at the first byte
// of any other kind, and the caller decodes the whole text generally.
bool DecodeTwoByteUtf8(const char* Data, qsizetype Len, QChar* Out, QChar*& End) {
  const auto* p = reinterpret_cast<const unsigned char*>(Data);
  const unsigned char* const end = p + Len;
  char16_t* o = reinterpret_cast<char16_t*>(Out);
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      *o++ = char16_t(c);
      ++p;
    } else if (c >= 0xC2 && c <= 0xDF && p + 1 < end && (p[1] & 0xC0) == 0x80) {
      *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else {
      return false;
    }
  }
  End = reinterpret_cast<QChar*>(o);
  return true;
}

}  // namespace

// A column's texts (or bytes): blocks written one after the other, the
// values kept on their own, and the table of its recent texts.
struct TRecordStore::TextArea {
  struct Recent {
    uint32_t Hash = 0;
    uint32_t Ref = kLargeRef;
  };
  std::vector<unsigned char*> Blocks;
  size_t Used = 0;  // bytes used in the last block
  size_t Size = 0;  // its size
  std::unordered_map<int, QByteArray> Large;
  std::unique_ptr<Recent[]> Recents;
  uint32_t Lookups = 0;
  uint32_t Found = 0;
  bool Sharing = true;

  // Where a reference points: the text's bytes, length and code.
  const unsigned char* At(uint32_t ref, qsizetype& len, TTextCode& code) const {
    const unsigned char* p = Blocks[ref >> kOffsetBits] + (ref & ((1u << kOffsetBits) - 1));
    uint32_t head = 0;
    int shift = 0;
    for (;;) {
      const unsigned char b = *p++;
      head |= uint32_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
      shift += 7;
    }
    len = qsizetype(head >> 2);
    code = TTextCode(head & 3);
    return p;
  }
};

TRecordStore::TRecordStore() : FBlocks(std::make_unique<Blocks>()) {}

TRecordStore::~TRecordStore() = default;

void TRecordStore::Define(const std::vector<TCellKind>& kinds) {
  Clear();
  FColumns.clear();
  FColumns.resize(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    FColumns[i].Kind = kinds[i];
    FColumns[i].Width = WidthOf(kinds[i]);
    if (kinds[i] == ckText || kinds[i] == ckBytes) FColumns[i].Texts = std::make_unique<TextArea>();
  }
}

void TRecordStore::Clear() {
  for (Column& c : FColumns) {
    c.Cells.clear();
    c.Widths.clear();
    c.Nulls.clear();
    c.Odd.clear();
    if (c.Texts) c.Texts = std::make_unique<TextArea>();
  }
  FRowCount = 0;
  FTailRows = 0;
  FBlocks->FreeAll();
}

size_t TRecordStore::BytesHeld() const {
  size_t bytes = FBlocks->Bytes();
  for (const Column& c : FColumns)
    if (c.Texts)
      for (const auto& [row, value] : c.Texts->Large) bytes += size_t(value.size());
  return bytes;
}

int TRecordStore::AddRow() {
  const int row = FRowCount;
  const int inBlock = row & (kRowsPerBlock - 1);
  if (inBlock == 0) {
    // A new block for every column: cells (whole numbers a byte wide to
    // start with), and bits that say "has a value" (all clear: every cell
    // starts null). The first block starts with room for a few rows and
    // grows as rows come (most results are small); a result past it is a
    // large one, and its later blocks are whole at once.
    const int rows = row == 0 ? kFirstBlockRows : kRowsPerBlock;
    for (Column& c : FColumns) {
      const int width = IsWhole(c.Kind) ? 1 : c.Width;
      c.Cells.push_back(width ? FBlocks->Allocate(size_t(width) * size_t(rows)) : nullptr);
      if (IsWhole(c.Kind)) c.Widths.push_back(1);
      c.Nulls.push_back(reinterpret_cast<Int64*>(FBlocks->Allocate(size_t(rows) / 8)));
    }
    FTailRows = rows;
  } else if (inBlock == FTailRows) {
    GrowTail();
  }
  ++FRowCount;
  return row;
}

int TRecordStore::BlockRows(const Column& c, size_t block) const {
  return block + 1 == c.Nulls.size() ? FTailRows : kRowsPerBlock;
}

void TRecordStore::GrowTail() {
  // Four times the rows while the widest cells of the block stay a small
  // block; then the whole block's room at once.
  int rows = FTailRows * 4;
  if (size_t(rows) * 8 > Blocks::kHeapBlock) rows = kRowsPerBlock;
  const size_t block = size_t(FRowCount >> kShift);
  const int used = FRowCount & (kRowsPerBlock - 1);
  for (Column& c : FColumns) {
    const int width = IsWhole(c.Kind) ? c.Widths[block] : c.Width;
    if (width) {
      unsigned char* to = FBlocks->Allocate(size_t(width) * size_t(rows));
      std::memcpy(to, c.Cells[block], size_t(width) * size_t(used));
      FBlocks->Release(c.Cells[block]);
      c.Cells[block] = to;
    }
    auto* nulls = reinterpret_cast<Int64*>(FBlocks->Allocate(size_t(rows) / 8));
    std::memcpy(nulls, c.Nulls[block], size_t(FTailRows) / 8);
    FBlocks->Release(reinterpret_cast<unsigned char*>(c.Nulls[block]));
    c.Nulls[block] = nulls;
  }
  FTailRows = rows;
}

unsigned char* TRecordStore::Cell(const Column& c, int row) const {
  const size_t block = size_t(row >> kShift);
  const int width = IsWhole(c.Kind) ? c.Widths[block] : c.Width;
  return c.Cells[block] + size_t(row & (kRowsPerBlock - 1)) * size_t(width);
}

void TRecordStore::MarkNotNull(Column& c, int row) {
  const int i = row & (kRowsPerBlock - 1);
  c.Nulls[size_t(row >> kShift)][i >> 6] |= Int64(1) << (i & 63);
}

bool TRecordStore::HasValue(const Column& c, int row) const {
  const int i = row & (kRowsPerBlock - 1);
  return (c.Nulls[size_t(row >> kShift)][i >> 6] >> (i & 63)) & 1;
}

bool TRecordStore::IsNull(int row, int col) const {
  const Column& c = FColumns[size_t(col)];
  if (HasValue(c, row)) return false;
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
  if (c.Texts && !c.Texts->Large.empty()) c.Texts->Large.erase(row);
}

void TRecordStore::WidenBlock(Column& c, size_t block, int width) {
  const int old = c.Widths[block];
  unsigned char* from = c.Cells[block];
  unsigned char* to = FBlocks->Allocate(size_t(width) * size_t(BlockRows(c, block)));
  // Only the block's rows so far hold anything: the rest of both blocks is
  // untouched zeros (fresh pages), which a copy would only fault in. A
  // result of a few thousand rows widens its block a couple of times.
  const int used = std::min(kRowsPerBlock, FRowCount - int(block) * kRowsPerBlock);
  for (int i = 0; i < used; ++i)
    WriteWhole(to + size_t(i) * size_t(width), width, ReadWhole(from + size_t(i) * size_t(old), old));
  c.Cells[block] = to;
  c.Widths[block] = (unsigned char)width;
  FBlocks->Release(from);
}

void TRecordStore::SetInt(int row, int col, Int64 v) {
  Column& c = FColumns[size_t(col)];
  // An integer column keeps 32 bits, as its field does.
  if (c.Kind == ckInt32) v = int32_t(v);
  const size_t block = size_t(row >> kShift);
  const int need = WidthFor(v);
  if (need > c.Widths[block]) WidenBlock(c, block, std::min(need, c.Width));
  WriteWhole(Cell(c, row), c.Widths[block], v);
  MarkNotNull(c, row);
}

void TRecordStore::SetDouble(int row, int col, double v) {
  Column& c = FColumns[size_t(col)];
  std::memcpy(Cell(c, row), &v, sizeof v);
  MarkNotNull(c, row);
}

void TRecordStore::SetBool(int row, int col, bool v) {
  Column& c = FColumns[size_t(col)];
  *Cell(c, row) = v ? 1 : 0;
  MarkNotNull(c, row);
}

void TRecordStore::SetCurrencyRaw(int row, int col, Int64 raw) {
  Column& c = FColumns[size_t(col)];
  std::memcpy(Cell(c, row), &raw, sizeof raw);
  MarkNotNull(c, row);
}

// ---- texts and bytes -------------------------------------------------------------

void TRecordStore::PutLarge(Column& c, int row, QByteArray&& value) {
  c.Texts->Large[row] = std::move(value);
  WriteRef(Cell(c, row), kLargeRef);
  MarkNotNull(c, row);
}

// A text's bytes go to the column's current text block after a header of
// their length and code (7 bits a byte); a text the column has just kept is
// not kept again.
void TRecordStore::PutText(Column& c, int row, const char* data, qsizetype len, TTextCode code) {
  TextArea& a = *c.Texts;
  if (!a.Large.empty()) a.Large.erase(row);
  TextArea::Recent* recent = nullptr;
  uint32_t hash = 0;
  if (a.Sharing && len <= kSharedTextMax) {
    if (!a.Recents) a.Recents.reset(new TextArea::Recent[kRecentTexts]);
    hash = TextHash(data, len, code);
    recent = &a.Recents[hash & (kRecentTexts - 1)];
    ++a.Lookups;
    if (recent->Ref != kLargeRef && recent->Hash == hash) {
      qsizetype kept = 0;
      TTextCode keptCode;
      const unsigned char* p = a.At(recent->Ref, kept, keptCode);
      if (kept == len && keptCode == code && std::memcmp(p, data, size_t(len)) == 0) {
        ++a.Found;
        WriteRef(Cell(c, row), recent->Ref);
        MarkNotNull(c, row);
        return;
      }
    }
    // Values that hardly repeat are not looked up any more.
    if (a.Lookups % kSharingProbe == 0 && a.Found * 16 < a.Lookups) {
      a.Sharing = false;
      a.Recents.reset();
      recent = nullptr;
    }
  }
  const size_t need = size_t(len) + 5;
  if (a.Blocks.empty() || a.Used + need > a.Size) {
    if (a.Blocks.size() >= kMaxTextBlocks) {
      // The column's blocks are full: the value is kept on its own, as
      // UTF-8 (or bytes).
      if (code == tcUtf8)
        PutLarge(c, row, QByteArray(data, len));
      else
        PutLarge(c, row, ToString(TTextView{data, len, code}).toUtf8());
      return;
    }
    a.Size = std::min(kMaxTextBlock, std::max(a.Blocks.empty() ? kFirstTextBlock : a.Size * 2, need));
    a.Blocks.push_back(FBlocks->Allocate(a.Size));
    a.Used = 0;
  }
  const uint32_t ref = (uint32_t(a.Blocks.size() - 1) << kOffsetBits) | uint32_t(a.Used);
  unsigned char* p = a.Blocks.back() + a.Used;
  uint32_t head = (uint32_t(len) << 2) | code;
  do {
    *p++ = (unsigned char)((head & 0x7F) | (head > 0x7F ? 0x80 : 0));
    head >>= 7;
  } while (head);
  if (len) std::memcpy(p, data, size_t(len));
  a.Used = size_t(p - a.Blocks.back()) + size_t(len);
  WriteRef(Cell(c, row), ref);
  MarkNotNull(c, row);
  if (recent) *recent = TextArea::Recent{hash, ref};
}

void TRecordStore::PutUtf8(Column& c, int row, const char* utf8, qsizetype len) {
  if (len >= kLargeText) {
    PutLarge(c, row, QByteArray(utf8, len));
    return;
  }
  // A byte a character where the text allows it.
  char local[512];
  std::unique_ptr<char[]> heap;
  char* out = local;
  if (len > qsizetype(sizeof local)) {
    heap.reset(new char[size_t(len)]);
    out = heap.get();
  }
  qsizetype outLen = 0;
  TTextCode code;
  if (EncodeOneByte(utf8, len, out, outLen, code))
    PutText(c, row, out, outLen, code);
  else
    PutText(c, row, utf8, len, tcUtf8);
}

void TRecordStore::SetText(int row, int col, const char* utf8, qsizetype len) {
  PutUtf8(FColumns[size_t(col)], row, utf8, len);
}

void TRecordStore::SetText(int row, int col, QByteArray&& utf8) {
  Column& c = FColumns[size_t(col)];
  if (utf8.size() >= kLargeText)
    PutLarge(c, row, std::move(utf8));
  else
    PutUtf8(c, row, utf8.constData(), utf8.size());
}

void TRecordStore::SetBytes(int row, int col, const char* data, qsizetype len) {
  Column& c = FColumns[size_t(col)];
  if (len >= kLargeBytes)
    PutLarge(c, row, QByteArray(data, len));
  else
    PutText(c, row, data, len, tcUtf8);
}

void TRecordStore::SetBytes(int row, int col, QByteArray&& data) {
  Column& c = FColumns[size_t(col)];
  if (data.size() >= kLargeBytes)
    PutLarge(c, row, std::move(data));
  else
    PutText(c, row, data.constData(), data.size(), tcUtf8);
}

bool TRecordStore::ViewOf(const Column& c, int row, TTextView& View) const {
  const uint32_t ref = ReadRef(Cell(c, row));
  if (ref == kLargeRef) {
    auto it = c.Texts->Large.find(row);
    if (it == c.Texts->Large.end()) return false;
    View.Data = it->second.constData();
    View.Len = it->second.size();
    View.Code = tcUtf8;
    return true;
  }
  View.Data = reinterpret_cast<const char*>(c.Texts->At(ref, View.Len, View.Code));
  return true;
}

int TRecordStore::Text(int row, int col, TTextView& View) const {
  const Column& c = FColumns[size_t(col)];
  if (c.Kind != ckText || (!c.Odd.empty() && c.Odd.count(row))) return -1;
  if (!HasValue(c, row)) return 0;
  return ViewOf(c, row, View) ? 1 : 0;
}

QChar* TRecordStore::Decode(const TTextView& View, QChar* Out) {
  const auto* p = reinterpret_cast<const unsigned char*>(View.Data);
  char16_t* o = reinterpret_cast<char16_t*>(Out);
  switch (View.Code) {
    case tcLatin1:
      for (qsizetype i = 0; i < View.Len; ++i) o[i] = p[i];
      return Out + View.Len;
    case tcCyrillic:
      for (qsizetype i = 0; i < View.Len; ++i) o[i] = p[i] < 0x80 ? char16_t(p[i]) : char16_t(0x400 + (p[i] - 0x80));
      return Out + View.Len;
    case tcUtf8: break;
  }
  QChar* end = nullptr;
  if (DecodeTwoByteUtf8(View.Data, View.Len, Out, end)) return end;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  return decoder.appendToBuffer(Out, QByteArrayView(View.Data, View.Len));
}

String TRecordStore::ToString(const TTextView& View) {
  // A non-null string, also when empty.
  if (View.Len == 0) return String(QLatin1String(""));
  String s(View.Len, Qt::Uninitialized);
  QChar* end = Decode(View, s.data());
  s.resize(end - s.constData());
  return s;
}

QByteArray TRecordStore::Bytes(int row, int col) const {
  const Column& c = FColumns[size_t(col)];
  if (!c.Odd.empty()) {
    auto it = c.Odd.find(row);
    if (it != c.Odd.end()) return it->second.IsNull() ? QByteArray() : it->second.AsBytes();
  }
  if (!HasValue(c, row)) return QByteArray();
  if (c.Kind != ckBytes) return Get(row, col).AsString().toUtf8();
  const uint32_t ref = ReadRef(Cell(c, row));
  if (ref == kLargeRef) {
    auto it = c.Texts->Large.find(row);
    return it == c.Texts->Large.end() ? QByteArray() : it->second;
  }
  qsizetype len = 0;
  TTextCode code;
  const unsigned char* p = c.Texts->At(ref, len, code);
  return QByteArray(reinterpret_cast<const char*>(p), len);
}

Variant TRecordStore::Get(int row, int col) const {
  const Column& c = FColumns[size_t(col)];
  if (!c.Odd.empty()) {
    auto it = c.Odd.find(row);
    if (it != c.Odd.end()) return it->second;
  }
  if (!HasValue(c, row)) return Variant::Null();
  const unsigned char* p = Cell(c, row);
  switch (c.Kind) {
    case ckInt32: return Variant(int(ReadWhole(p, c.Widths[size_t(row >> kShift)])));
    case ckInt64: return Variant(static_cast<long long>(ReadWhole(p, c.Widths[size_t(row >> kShift)])));
    case ckDouble:
    case ckDate: {
      double d;
      std::memcpy(&d, p, sizeof d);
      return c.Kind == ckDate ? Variant::FromDateTime(d) : Variant(d);
    }
    case ckBool: return Variant(*p != 0);
    case ckCurrency: {
      Int64 raw;
      std::memcpy(&raw, p, sizeof raw);
      return Variant(Currency::FromRaw(raw));
    }
    case ckText: {
      TTextView view;
      if (!ViewOf(c, row, view)) return Variant::Null();
      return Variant(ToString(view));
    }
    case ckBytes: return Variant::FromBytes(Bytes(row, col));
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
      const String s = v.AsString();
      // A byte a character where the text allows it, else UTF-8.
      if (s.size() < kLargeText / 4) {
        char local[512];
        std::unique_ptr<char[]> heap;
        char* out = local;
        if (s.size() > qsizetype(sizeof local)) {
          heap.reset(new char[size_t(s.size())]);
          out = heap.get();
        }
        TTextCode code;
        if (EncodeOneByte(s.constData(), s.size(), out, code)) {
          PutText(c, row, out, s.size(), code);
          return;
        }
      }
      QByteArray b = s.toUtf8();
      SetText(row, col, std::move(b));
      return;
    }
    case ckBytes: SetBytes(row, col, v.AsBytes()); return;
    case ckVariant: return;
  }
}
