// TCustomInMemoryDataSet: rows, view, cursor and write-back.

#include "platform/data/InMemoryDataSet.h"

#include "platform/data/Bcd.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/VariantInternal.h"

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>

namespace {

// Rows from which clearing the rows gives the heap's free memory back to the
// system (the lists of so many rows take a quarter of a megabyte and more).
constexpr size_t kTrimAfterRows = 16384;

TRecordStore::TCellKind CellKindOf(TFieldType t) {
  if (IsIntegerFieldType(t)) return t == ftLargeint || t == ftLongWord ? TRecordStore::ckInt64 : TRecordStore::ckInt32;
  switch (t) {
    case ftFloat:
    case ftCurrency:  // a float field shown as money
    case ftExtended:
    case ftSingle: return TRecordStore::ckDouble;
    case ftBCD: return TRecordStore::ckCurrency;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp: return TRecordStore::ckDate;
    case ftBoolean: return TRecordStore::ckBool;
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftGuid:
    case ftFMTBcd: return TRecordStore::ckText;
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob: return TRecordStore::ckBytes;
    default: return TRecordStore::ckVariant;
  }
}

// Whether two stored values are the very same (kind and value).
bool SameStored(const Variant& a, const Variant& b) {
  if (a.Kind() != b.Kind()) return false;
  if (a.IsText()) return a.AsString() == b.AsString();
  if (a.IsArray() || a.IsObject()) return false;
  if (a.IsNull() || a.IsEmpty()) return true;
  return a.RawInt() == b.RawInt();
}

}  // namespace

TCustomInMemoryDataSet::TCustomInMemoryDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FStore(std::make_unique<TRecordStore>()) {}

TCustomInMemoryDataSet::~TCustomInMemoryDataSet() { CloseForDestruction(); }

// ---- rows --------------------------------------------------------------------------

void TCustomInMemoryDataSet::FitStore() {
  const int n = FieldDefs().Count();
  bool same = FStore->ColumnCount() == n;
  for (int i = 0; same && i < n; ++i) same = FStore->Kind(i) == CellKindOf(FieldDefs()[i]->DataType());
  if (same) return;
  DecodeAllBuffers();
  // The definitions changed under rows: they move to a store of the new
  // shape.
  std::vector<TMemRow> rows;
  rows.reserve(FRows.size());
  for (int slot : FRows) rows.push_back(MakeRow(slot));
  std::vector<TRecordStore::TCellKind> kinds;
  for (int i = 0; i < n; ++i) kinds.push_back(CellKindOf(FieldDefs()[i]->DataType()));
  FStore->Define(kinds);
  FLive.clear();
  FRows.clear();
  FView.clear();
  FViewPosValid = false;
  for (TMemRow& r : rows) AddRow(std::move(r.Values));
}

std::unique_ptr<TRecordStore> TCustomInMemoryDataSet::NewStore() const {
  std::vector<TRecordStore::TCellKind> kinds;
  for (int i = 0; i < FieldDefs().Count(); ++i) kinds.push_back(CellKindOf(FieldDefs()[i]->DataType()));
  auto store = std::make_unique<TRecordStore>();
  store->Define(kinds);
  return store;
}

void TCustomInMemoryDataSet::ReplaceRows(std::unique_ptr<TRecordStore> store) {
  ClearRows();
  FRowsPending = false;
  FStore = std::move(store);
  FLive.assign(size_t(FStore->RowCount()), true);
  FRows.resize(size_t(FStore->RowCount()));
  std::iota(FRows.begin(), FRows.end(), 0);
  ReloadRows();
}

void TCustomInMemoryDataSet::SetRowsPending(bool value, Int64 Total) {
  FRowsPending = value;
  FPendingMore = value && Total >= 0 ? int(std::clamp<Int64>(Total - RowCount(), 0, INT_MAX / 2)) : -1;
}

int TCustomInMemoryDataSet::KnownRecordCount() const {
  if (!Active()) return -1;
  // A dataset that cannot number its records does not give a count either.
  if (!FRowsPending) return IsSequenced() ? int(FView.size()) : -1;
  // Rows deleted from those held take their part off.
  return FPendingMore < 0 ? -1 : int(FView.size()) + FPendingMore;
}

void TCustomInMemoryDataSet::FetchAllRows() const {
  if (!FRowsPending || FFetchingPending) return;
  auto* self = const_cast<TCustomInMemoryDataSet*>(this);
  TValueRestorer fetching(self->FFetchingPending, true);
  self->FetchPendingRows();
}

void TCustomInMemoryDataSet::AdoptRows(int first, const std::function<bool(int slot)>& keep) {
  const int count = FStore->RowCount();
  const size_t held = FRows.size();
  for (int slot = first; slot < count; ++slot) {
    const bool live = !keep || keep(slot);
    if (int(FLive.size()) <= slot) FLive.resize(size_t(slot) + 1, false);
    FLive[size_t(slot)] = live;
    if (live) FRows.push_back(slot);
  }
  if (!FCursorOpen) return;
  const bool filtering = Filtered() && (!Filter().trimmed().isEmpty() || OnFilterRecord());
  if (filtering || !FSortKeys.empty()) {
    ReloadRows();
    return;
  }
  FView.insert(FView.end(), FRows.begin() + qsizetype(held), FRows.end());
  FViewPosValid = false;
}

Int64 TCustomInMemoryDataSet::AddRow(std::vector<Variant> values) {
  FitStore();
  const int slot = FStore->AddRow();
  const int n = std::min(int(values.size()), FStore->ColumnCount());
  for (int i = 0; i < n; ++i) FStore->Set(slot, i, values[size_t(i)]);
  FLive.push_back(true);
  FRows.push_back(slot);
  return slot + 1;
}

void TCustomInMemoryDataSet::ClearRows() {
  // Buffers that still decode from the rows get their values first.
  DecodeAllBuffers();
  // The store's blocks go back to the system as they are freed; the lists
  // of a large dataset's rows come from the heap, which keeps freed memory
  // for later use unless told to give it back (it would stay with the
  // process after a large dataset is closed).
  const bool large = FRows.size() >= kTrimAfterRows;
  auto trim = ScopeExit([large] {
    if (large) malloc_trim(0);
  });
  FView.clear();
  FView.shrink_to_fit();
  FRows.clear();
  FRows.shrink_to_fit();
  FLive.clear();
  FLive.shrink_to_fit();
  FViewPos.clear();
  FViewPos.shrink_to_fit();
  FViewPosValid = false;
  FCursor = -1;
  FRowsPending = false;
  FStore->Clear();
}

TMemRow TCustomInMemoryDataSet::MakeRow(int slot) const {
  TMemRow row;
  row.Id = slot + 1;
  const int n = FieldDefs().Count();
  row.Values.reserve(size_t(n));
  for (int i = 0; i < n; ++i) row.Values.push_back(i < FStore->ColumnCount() ? FStore->Get(slot, i) : Variant::Null());
  return row;
}

// Writes the row's values to its slot; with the values it had (Old), only
// those that changed, so that what the store keeps finer than a Variant
// stays.
void TCustomInMemoryDataSet::WriteRow(int slot, const TMemRow& row, const TMemRow* old) {
  // Buffers of the row keep the values they showed until they are refilled.
  DecodeAllBuffers(slot + 1);
  const int n = std::min(int(row.Values.size()), FStore->ColumnCount());
  for (int i = 0; i < n; ++i)
    if (!old || !SameStored(old->Values[size_t(i)], row.Values[size_t(i)])) FStore->Set(slot, i, row.Values[size_t(i)]);
}

void TCustomInMemoryDataSet::ChangeRow(Int64 id, const std::vector<Variant>& values) {
  const int slot = SlotOf(id);
  if (!SlotLive(slot)) DatabaseErrorMsg(this, SRecordNotFound);
  const TMemRow old = MakeRow(slot);
  TMemRow row = old;
  for (size_t i = 0; i < std::min(values.size(), row.Values.size()); ++i) row.Values[i] = values[i];
  WriteRow(slot, row, &old);
}

bool TCustomInMemoryDataSet::FindRow(Int64 id, TMemRow& row) const {
  if (!SlotLive(SlotOf(id))) return false;
  row = MakeRow(SlotOf(id));
  return true;
}

bool TCustomInMemoryDataSet::ActiveRow(TMemRow& row) const {
  const TRecordBuffer* buf = ActiveRecBuf();
  if (!buf || buf->Flag != bfCurrent) return false;
  return FindRow(buf->BookmarkId, row);
}

bool TCustomInMemoryDataSet::CursorRow(TMemRow& row) const {
  if (FCursor < 0 || FCursor >= int(FView.size())) return false;
  row = MakeRow(FView[size_t(FCursor)]);
  return true;
}

void TCustomInMemoryDataSet::ReloadRows() {
  if (!FCursorOpen) return;
  int current = -1;
  if (FCursor >= 0 && FCursor < int(FView.size())) current = FView[size_t(FCursor)];
  RebuildView();
  const int pos = current >= 0 ? ViewPos(current + 1, -1) : -1;
  FCursor = pos >= 0 ? pos : std::min(FCursor, int(FView.size()));
  CursorPosChanged();
}

// ---- view --------------------------------------------------------------------------

void TCustomInMemoryDataSet::ParseSort() {
  FSortKeys.clear();
  for (String part : FSortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    part = part.trimmed();
    if (part.isEmpty()) continue;
    SortKey key;
    const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    String name = part;
    if (words.size() > 1) {
      const String last = words.last();
      if (last.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ||
          last.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
        key.desc = last.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        name = part.left(part.size() - last.size()).trimmed();
      }
    }
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
    key.name = name;
    key.def = FieldDefs().IndexOf(name);
    if (key.def < 0) DatabaseErrorMsg(this, SFieldNotFound, name);
    FSortKeys.push_back(key);
  }
}

int TCustomInMemoryDataSet::CompareValues(int def, const Variant& va, const Variant& vb) const {
  const bool na = va.IsNull() || va.IsEmpty(), nb = vb.IsNull() || vb.IsEmpty();
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  TBcd ba, bb;
  if (FieldDefs()[def]->DataType() == ftFMTBcd && va.IsText() && vb.IsText() && TryStrToBcd(va.AsString(), ba) &&
      TryStrToBcd(vb.AsString(), bb))
    return BcdCompare(ba, bb);  // exact decimals, kept as their digits
  if (va.IsText() && vb.IsText()) return va.AsString().compare(vb.AsString(), Qt::CaseInsensitive);
  try {
    return VarCompare(va, vb);
  } catch (const Exception&) {
    return VarToStr(va).compare(VarToStr(vb));
  }
}

void TCustomInMemoryDataSet::RebuildView() {
  FView.clear();
  FView.reserve(FRows.size());
  const bool filtering = Filtered() && (!Filter().trimmed().isEmpty() || OnFilterRecord());
  for (int slot : FRows) {
    if (filtering) {
      FillBuffer(FTempBuffer, slot);
      if (!RecordPassesFilter(FTempBuffer)) continue;
    }
    FView.push_back(slot);
  }
  if (!FSortKeys.empty()) {
    // The keys are read once per row, then the positions sorted.
    const size_t n = FView.size();
    std::vector<std::vector<Variant>> keys(FSortKeys.size());
    for (size_t k = 0; k < FSortKeys.size(); ++k) {
      keys[k].reserve(n);
      for (int slot : FView) keys[k].push_back(FStore->Get(slot, FSortKeys[k].def));
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      for (size_t k = 0; k < FSortKeys.size(); ++k) {
        const int c = CompareValues(FSortKeys[k].def, keys[k][size_t(a)], keys[k][size_t(b)]);
        if (c != 0) return (FSortKeys[k].desc ? -c : c) < 0;
      }
      return false;
    });
    std::vector<int> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = FView[size_t(order[i])];
    FView.swap(sorted);
  }
  FViewPosValid = false;
}

int TCustomInMemoryDataSet::ViewPos(Int64 id, NativeInt hint) const {
  const int slot = SlotOf(id);
  if (hint >= 0 && hint < NativeInt(FView.size()) && FView[size_t(hint)] == slot) return int(hint);
  if (!SlotLive(slot)) return -1;
  if (!FViewPosValid) {
    FViewPos.assign(FLive.size(), -1);
    for (size_t i = 0; i < FView.size(); ++i) FViewPos[size_t(FView[i])] = int(i);
    FViewPosValid = true;
  }
  return slot < int(FViewPos.size()) ? FViewPos[size_t(slot)] : -1;
}

namespace {

// Fills V with the text of a non-empty text cell as Get would give it,
// writing into the string V already holds when nobody shares it and it has
// room. A buffer refilled record after record then makes and frees no string
// per text. False leaves V as it was: the cell is null, empty or of another
// kind.
bool FillText(const TRecordStore& Store, int Row, int Col, Variant& V) {
  TRecordStore::TTextView view;
  if (Store.Text(Row, Col, view) != 1 || view.Len == 0) return false;
  // A text never takes fewer bytes than UTF-16 units.
  if (V.Kind() == varUString) {
    // The buffer owns V; only the string's characters are changed, as an
    // assignment would.
    String& s = const_cast<String&>(VariantAccess::Str(V));
    if (s.isDetached() && s.capacity() >= view.Len) {
      s.resize(view.Len);
      s.resize(TRecordStore::Decode(view, s.data()) - s.constData());
      return true;
    }
  }
  // A new string, with room for a somewhat longer text of a later record.
  String s;
  s.reserve(view.Len + 8);
  s.resize(view.Len);
  s.resize(TRecordStore::Decode(view, s.data()) - s.constData());
  V = Variant(std::move(s));
  return true;
}

}  // namespace

// A buffer holds only the record's slot; each value is decoded from the
// store when it is first read (DecodeRecordValue), so that a step through
// the records costs what is read of them.
void TCustomInMemoryDataSet::FillBuffer(TRecordBuffer& buf, int slot) {
  if (buf.ValueCount() != SlotCount()) buf.ResetValues(SlotCount());
  buf.BookmarkId = slot + 1;
  buf.Flag = bfCurrent;
  buf.DecodeLater(this);
  if (HasCalcFields() || HasLookupFields()) GetCalcFields(buf);
}

void TCustomInMemoryDataSet::DecodeRecordValue(const TRecordBuffer& buf, int slot, Variant& value) const {
  const std::vector<int>& defs = SlotDefs();
  const int col = slot >= 0 && slot < int(defs.size()) ? defs[size_t(slot)] : -1;
  const int row = SlotOf(buf.BookmarkId);
  if (col < 0 || col >= FStore->ColumnCount() || row < 0 || row >= FStore->RowCount()) {
    value = Variant::Null();
    return;
  }
  if (FStore->Kind(col) == TRecordStore::ckText && FillText(*FStore, row, col, value)) return;
  value = FStore->Get(row, col);
}

void TCustomInMemoryDataSet::DecodeAllBuffers(Int64 bookmarkId) {
  DecodeBuffers(bookmarkId);
  if (bookmarkId == 0 || FTempBuffer.BookmarkId == bookmarkId) FTempBuffer.DecodeAll();
}

void TCustomInMemoryDataSet::RowFromBuffer(const TRecordBuffer& buf, TMemRow& row) const {
  const std::vector<int>& slotMap = FieldSlots();
  row.Values.resize(size_t(FieldDefs().Count()), Variant::Null());
  for (size_t i = 0; i < slotMap.size() && i < row.Values.size(); ++i)
    if (slotMap[i] >= 0 && slotMap[i] < buf.ValueCount()) row.Values[i] = buf.Value(slotMap[i]);
}

// ---- cursor --------------------------------------------------------------------------

void TCustomInMemoryDataSet::InternalOpen() {
  if (!KeepRowsOnClose()) ClearRows();
  OpenData();
  // Rows added before the definitions were complete get the full width.
  FitStore();
  FCursor = -1;
  FCursorOpen = true;
}

void TCustomInMemoryDataSet::InternalPrepare() {
  ParseSort();
  RebuildView();
  FCursor = -1;
}

void TCustomInMemoryDataSet::InternalClose() {
  FCursorOpen = false;
  FRowsPending = false;
  CloseData();
  FView.clear();
  FView.shrink_to_fit();
  FViewPos.clear();
  FViewPos.shrink_to_fit();
  FViewPosValid = false;
  if (!KeepRowsOnClose()) ClearRows();
}

TGetResult TCustomInMemoryDataSet::GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) {
  if (mode == gmNext && FCursor >= int(FView.size()) - 1) FetchAllRows();
  const int count = int(FView.size());
  switch (mode) {
    case gmNext:
      if (FCursor >= count - 1) {
        FCursor = count;
        return grEOF;
      }
      ++FCursor;
      break;
    case gmPrior:
      if (FCursor <= 0) {
        FCursor = -1;
        return grBOF;
      }
      --FCursor;
      break;
    case gmCurrent:
      if (FCursor < 0 || FCursor >= count) return grError;
      break;
  }
  FillBuffer(buf, FView[size_t(FCursor)]);
  buf.Hint = FCursor;
  return grOK;
}

void TCustomInMemoryDataSet::InternalSetToRecord(const TRecordBuffer& buf) {
  switch (buf.Flag) {
    case bfEOF: FCursor = int(FView.size()); return;
    case bfBOF: FCursor = -1; return;
    default: {
      const int pos = ViewPos(buf.BookmarkId, buf.Hint);
      if (pos >= 0) FCursor = pos;
      return;
    }
  }
}

void TCustomInMemoryDataSet::InternalGotoBookmark(Int64 bookmarkId) {
  const int pos = ViewPos(bookmarkId, -1);
  if (pos < 0) DatabaseErrorMsg(this, SRecordNotFound);
  FCursor = pos;
}

void TCustomInMemoryDataSet::InternalLast() {
  FetchAllRows();
  FCursor = int(FView.size());
}

int TCustomInMemoryDataSet::GetRecordCount() const {
  FetchAllRows();
  return int(FView.size());
}

void TCustomInMemoryDataSet::FilterChanged() {
  FetchAllRows();
  ReloadRows();
}

int TCustomInMemoryDataSet::GetRecNo() const {
  const TRecordBuffer* buf = ActiveRecBuf();
  if (!buf || buf->Flag != bfCurrent) return 0;
  return ViewPos(buf->BookmarkId, buf->Hint) + 1;
}

void TCustomInMemoryDataSet::SetRecNoValue(int value) {
  if (value > int(FView.size())) FetchAllRows();
  FCursor = std::clamp(value - 1, 0, std::max(0, int(FView.size()) - 1));
}

int TCustomInMemoryDataSet::CompareBookmarkIds(Int64 a, Int64 b) const {
  const int pa = ViewPos(a, -1), pb = ViewPos(b, -1);
  if (pa >= 0 && pb >= 0) return pa < pb ? -1 : (pa > pb ? 1 : 0);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// ---- editing -------------------------------------------------------------------------

void TCustomInMemoryDataSet::InternalPost() {
  TDataSet::InternalPost();
  TRecordBuffer* buf = ActiveRecBuf();
  if (!buf) DatabaseErrorMsg(this, SNotEditing);
  FitStore();
  if (State() == dsInsert) {
    TMemRow row;
    RowFromBuffer(*buf, row);
    DoApplyInsert(row);
    const int slot = FStore->AddRow();
    WriteRow(slot, row, nullptr);
    FLive.push_back(true);
    // A record inserted before another goes in front of it; an appended one
    // (or one added to an empty dataset) goes last.
    const int before = buf->Flag == bfInserted && SlotLive(SlotOf(buf->BookmarkId)) ? SlotOf(buf->BookmarkId) : -1;
    if (before >= 0) {
      FRows.insert(std::find(FRows.begin(), FRows.end(), before), slot);
      const int vpos = ViewPos(before + 1, buf->Hint);
      FView.insert(vpos >= 0 ? FView.begin() + vpos : FView.end(), slot);
    } else {
      FRows.push_back(slot);
      FView.push_back(slot);
    }
    FViewPosValid = false;
    FCursor = ViewPos(slot + 1, -1);
    return;
  }
  const int slot = SlotOf(buf->BookmarkId);
  if (!SlotLive(slot)) DatabaseErrorMsg(this, SRecordNotFound);
  const TMemRow old = MakeRow(slot);
  TMemRow updated = old;
  RowFromBuffer(*buf, updated);
  DoApplyUpdate(old, updated);
  WriteRow(slot, updated, &old);
  FCursor = ViewPos(slot + 1, buf->Hint);
  // A record that no longer passes the filter leaves the view; the cursor
  // stays at its place, so the following record becomes current.
  if (Filtered() && (!Filter().trimmed().isEmpty() || OnFilterRecord())) {
    FillBuffer(FTempBuffer, slot);
    if (!RecordPassesFilter(FTempBuffer) && FCursor >= 0) {
      FView.erase(FView.begin() + FCursor);
      FViewPosValid = false;
    }
  }
}

void TCustomInMemoryDataSet::InternalDelete() {
  const TRecordBuffer* buf = ActiveRecBuf();
  const int slot = buf ? SlotOf(buf->BookmarkId) : -1;
  if (!SlotLive(slot)) DatabaseErrorMsg(this, SRecordNotFound);
  DoApplyDelete(MakeRow(slot));
  const int vpos = ViewPos(slot + 1, buf->Hint);
  if (vpos >= 0) FView.erase(FView.begin() + vpos);
  FLive[size_t(slot)] = false;
  FRows.erase(std::find(FRows.begin(), FRows.end(), slot));
  FViewPosValid = false;
  const int count = int(FView.size());
  FCursor = vpos < 0 ? std::min(FCursor, count - 1) : (vpos < count ? vpos : count - 1);
}

// ---- sort ----------------------------------------------------------------------------

void TCustomInMemoryDataSet::SetSort(const String& value) {
  if (value == FSortText) return;
  if (!Active()) {
    FSortText = value;
    return;
  }
  CheckBrowseMode();
  FetchAllRows();
  const String old = FSortText;
  FSortText = value;
  {
    auto restoreOnFailure = ScopeExit([&] {
      FSortText = old;
      ParseSort();
    });
    ParseSort();
    restoreOnFailure.Release();
  }
  UpdateCursorPos();
  ReloadRows();
  Resync(TResyncMode{rmCenter});
}

// ---- searching -----------------------------------------------------------------------

namespace {

bool IsTextFieldType(TFieldType t) {
  return t == ftString || t == ftWideString || t == ftFixedChar || t == ftFixedWideChar || t == ftMemo ||
         t == ftWideMemo;
}

// A text key matched against the UTF-8 of a text column's cells without a
// Variant or a string per row: the rule of LocateValueMatches for a text
// value and a text key (a prefix with loPartialKey, else the whole text; the
// case as the options say).
class TTextKeyMatcher {
 public:
  TTextKeyMatcher(const String& key, TLocateOptions options)
      : FKey(key),
        FPartial(options.Contains(loPartialKey)),
        FCase(options.Contains(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive) {}

  bool Matches(TRecordStore::TTextView view) {
    // A prefix of n UTF-16 units is at most n code points, which take at
    // most 4 bytes each (one in a text kept a byte a character): the bytes
    // past that cannot change the answer.
    const qsizetype most = view.Code == TRecordStore::tcUtf8 ? 4 * FKey.size() : FKey.size();
    if (FPartial && view.Len > most) view.Len = most;
    if (FBuffer.size() < size_t(view.Len)) FBuffer.resize(size_t(view.Len));
    QChar* end = TRecordStore::Decode(view, FBuffer.data());
    const QStringView text(FBuffer.data(), end - FBuffer.data());
    return FPartial ? text.startsWith(FKey, FCase) : text.compare(FKey, FCase) == 0;
  }

 private:
  String FKey;
  bool FPartial;
  Qt::CaseSensitivity FCase;
  std::vector<QChar> FBuffer;
};

}  // namespace

void TCustomInMemoryDataSet::ForEachValue(TField* Field, const std::vector<TBookmark>& Skip,
                                          const std::function<void(const Variant&)>& Do) {
  FetchAllRows();
  std::vector<bool> skipped;
  for (const TBookmark& b : Skip) {
    Int64 id = 0;
    if (!BookmarkToId(b, id) || !SlotLive(SlotOf(id))) continue;
    if (skipped.empty()) skipped.resize(FLive.size(), false);
    skipped[size_t(SlotOf(id))] = true;
  }
  const bool stored = Field->FieldKind() == fkData && Field->FieldNo() > 0;
  for (const int slot : FView) {
    if (!skipped.empty() && skipped[size_t(slot)]) continue;
    if (stored) {
      Do(Field->StorageToValue(FStore->Get(slot, Field->FieldNo() - 1)));
    } else {
      FillBuffer(FTempBuffer, slot);
      Do(Field->StorageToValue(FTempBuffer.Value(Field->Slot())));
    }
  }
}

int TCustomInMemoryDataSet::InPlaceRecordCount() const {
  if (State() != dsBrowse || ReadingOtherRecord() || FRowsPending) return -1;
  return int(FView.size());
}

void TCustomInMemoryDataSet::ReadRecordInPlace(int n) {
  if (n < 0 || n >= int(FView.size())) ListIndexError(n);
  FillBuffer(FInPlaceBuffer, FView[size_t(n)]);
  FInPlaceBuffer.Hint = n;
  SetReadBuffer(&FInPlaceBuffer);
}

void TCustomInMemoryDataSet::EndReadInPlace() { SetReadBuffer(nullptr); }

void TCustomInMemoryDataSet::MoveToInPlace(int n, bool Forward) {
  CheckBrowseMode();
  if (n < 0 || n >= int(FView.size())) ListIndexError(n);
  const int distance = n - (RecNo() - 1);
  if (distance == 0) return;
  const int at = ActiveRecordIndex() + distance;
  if (at >= 0 && at < BufferedRecordCount()) {
    MoveBy(distance);
    return;
  }
  CallEvent(BeforeScroll);
  FCursor = n;
  SetActiveRecordIndex(Forward ? BufferedRecordCount() - 1 : 0);
  Resync(TResyncMode{});
  CallEvent(AfterScroll);
}

int TCustomInMemoryDataSet::FindInView(const std::vector<TField*>& fields, const std::vector<Variant>& keys,
                                       TLocateOptions options) {
  bool allData = true;
  for (TField* f : fields)
    if (f->FieldKind() != fkData || f->FieldNo() <= 0) allData = false;
  // Text keys over text columns compare the stored bytes directly.
  std::vector<std::optional<TTextKeyMatcher>> textKeys(fields.size());
  if (allData)
    for (size_t k = 0; k < fields.size(); ++k)
      if (keys[k].IsText() && IsTextFieldType(fields[k]->DataType()) &&
          FStore->Kind(fields[k]->FieldNo() - 1) == TRecordStore::ckText)
        textKeys[k].emplace(keys[k].AsString(), options);
  for (size_t i = 0; i < FView.size(); ++i) {
    const int slot = FView[i];
    bool match = true;
    if (allData) {
      for (size_t k = 0; k < fields.size() && match; ++k) {
        const int col = fields[k]->FieldNo() - 1;
        if (textKeys[k]) {
          TRecordStore::TTextView view;
          const int kept = FStore->Text(slot, col, view);
          if (kept >= 0) {
            match = kept == 1 && textKeys[k]->Matches(view);
            continue;
          }
        }
        match = LocateValueMatches(fields[k]->StorageToValue(FStore->Get(slot, col)), keys[k], options);
      }
    } else {
      FillBuffer(FTempBuffer, slot);
      for (size_t k = 0; k < fields.size() && match; ++k)
        match = LocateValueMatches(fields[k]->StorageToValue(FTempBuffer.Value(fields[k]->Slot())), keys[k], options);
    }
    if (match) return int(i);
  }
  return -1;
}

bool TCustomInMemoryDataSet::Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) {
  return LocateBy(
      keyFields, keyValues, options,
      [this](const std::vector<TField*>& fields, const std::vector<Variant>& keys, TLocateOptions o) {
        int pos = FindInView(fields, keys, o);
        // Not among the rows held: among all of them.
        if (pos < 0 && FRowsPending) {
          FetchAllRows();
          pos = FindInView(fields, keys, o);
        }
        return pos;
      },
      [this](int position) { FCursor = position; });
}

Variant TCustomInMemoryDataSet::Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  std::vector<TField*> results;
  GetFieldList(results, resultFields);
  const std::vector<Variant> keys = LocateKeyValues(keyValues, int(fields.size()));
  int pos = FindInView(fields, keys, TLocateOptions());
  if (pos < 0 && FRowsPending) {
    FetchAllRows();
    pos = FindInView(fields, keys, TLocateOptions());
  }
  if (pos < 0) return Variant::Null();
  FillBuffer(FTempBuffer, FView[size_t(pos)]);
  if (results.size() == 1) return results[0]->StorageToValue(FTempBuffer.Value(results[0]->Slot()));
  std::vector<Variant> values;
  for (TField* f : results) values.push_back(f->StorageToValue(FTempBuffer.Value(f->Slot())));
  return VarArrayOf(values);
}

RTL_CLASS_IMPL(TCustomInMemoryDataSet)
