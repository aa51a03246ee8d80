// TCustomInMemoryDataSet: rows, view, cursor and write-back.

#include "platform/data/InMemoryDataSet.h"

#include "platform/data/Bcd.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

TCustomInMemoryDataSet::TCustomInMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TCustomInMemoryDataSet::~TCustomInMemoryDataSet() { CloseForDestruction(); }

// ---- rows --------------------------------------------------------------------------

TMemRow& TCustomInMemoryDataSet::AddRow(std::vector<Variant> values) {
  auto row = std::make_unique<TMemRow>();
  row->Id = FNextId++;
  values.resize(size_t(FieldDefs().Count()), Variant::Null());
  row->Values = std::move(values);
  TMemRow* p = row.get();
  FRows.push_back(std::move(row));
  FById[p->Id] = p;
  return *p;
}

void TCustomInMemoryDataSet::ClearRows() {
  FView.clear();
  FById.clear();
  FRows.clear();
  FViewPos.clear();
  FViewPosValid = false;
  FCursor = -1;
}

TMemRow* TCustomInMemoryDataSet::FindRow(Int64 id) const {
  auto it = FById.find(id);
  return it == FById.end() ? nullptr : it->second;
}

TMemRow* TCustomInMemoryDataSet::ActiveRow() const {
  const TRecordBuffer* buf = ActiveRecBuf();
  if (!buf || buf->Flag != bfCurrent) return nullptr;
  return FindRow(buf->BookmarkId);
}

TMemRow* TCustomInMemoryDataSet::CursorRow() const {
  return FCursor >= 0 && FCursor < int(FView.size()) ? FView[size_t(FCursor)] : nullptr;
}

void TCustomInMemoryDataSet::ReloadRows() {
  if (!FCursorOpen) return;
  Int64 current = 0;
  if (FCursor >= 0 && FCursor < int(FView.size())) current = FView[size_t(FCursor)]->Id;
  RebuildView();
  const int pos = current ? ViewPos(current, -1) : -1;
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

int TCustomInMemoryDataSet::CompareRows(const TMemRow& a, const TMemRow& b) const {
  for (const SortKey& k : FSortKeys) {
    const Variant& va = a.Values[size_t(k.def)];
    const Variant& vb = b.Values[size_t(k.def)];
    const bool na = va.IsNull() || va.IsEmpty(), nb = vb.IsNull() || vb.IsEmpty();
    int c;
    TBcd ba, bb;
    if (na || nb) {
      c = na == nb ? 0 : (na ? -1 : 1);
    } else if (FieldDefs()[k.def]->DataType() == ftFMTBcd && va.IsText() && vb.IsText() &&
               TryStrToBcd(va.AsString(), ba) && TryStrToBcd(vb.AsString(), bb)) {
      c = BcdCompare(ba, bb);  // exact decimals, kept as their digits
    } else if (va.IsText() && vb.IsText()) {
      c = va.AsString().compare(vb.AsString(), Qt::CaseInsensitive);
    } else {
      try {
        c = VarCompare(va, vb);
      } catch (const Exception&) {
        c = VarToStr(va).compare(VarToStr(vb));
      }
    }
    if (c != 0) return k.desc ? -c : c;
  }
  return 0;
}

void TCustomInMemoryDataSet::RebuildView() {
  FView.clear();
  FView.reserve(FRows.size());
  const bool filtering = Filtered() && (!Filter().trimmed().isEmpty() || OnFilterRecord());
  for (const auto& row : FRows) {
    if (filtering) {
      FillBuffer(FTempBuffer, *row);
      if (!RecordPassesFilter(FTempBuffer)) continue;
    }
    FView.push_back(row.get());
  }
  if (!FSortKeys.empty())
    std::stable_sort(FView.begin(), FView.end(),
                     [this](const TMemRow* a, const TMemRow* b) { return CompareRows(*a, *b) < 0; });
  FViewPosValid = false;
}

int TCustomInMemoryDataSet::ViewPos(Int64 id, NativeInt hint) const {
  if (hint >= 0 && hint < NativeInt(FView.size()) && FView[size_t(hint)]->Id == id) return int(hint);
  if (!FViewPosValid) {
    FViewPos.clear();
    FViewPos.reserve(FView.size());
    for (size_t i = 0; i < FView.size(); ++i) FViewPos[FView[i]->Id] = int(i);
    FViewPosValid = true;
  }
  auto it = FViewPos.find(id);
  return it == FViewPos.end() ? -1 : it->second;
}

void TCustomInMemoryDataSet::FillBuffer(TRecordBuffer& buf, const TMemRow& row) {
  const std::vector<int>& slotMap = FieldSlots();
  if (int(buf.Values.size()) != SlotCount()) buf.Values.assign(size_t(SlotCount()), Variant::Null());
  const size_t n = std::min(slotMap.size(), row.Values.size());
  for (size_t i = 0; i < n; ++i)
    if (slotMap[i] >= 0) buf.Values[size_t(slotMap[i])] = row.Values[i];
  buf.BookmarkId = row.Id;
  buf.Flag = bfCurrent;
  if (HasCalcFields() || HasLookupFields()) GetCalcFields(buf);
}

void TCustomInMemoryDataSet::RowFromBuffer(const TRecordBuffer& buf, TMemRow& row) const {
  const std::vector<int>& slotMap = FieldSlots();
  row.Values.resize(size_t(FieldDefs().Count()), Variant::Null());
  for (size_t i = 0; i < slotMap.size() && i < row.Values.size(); ++i)
    if (slotMap[i] >= 0) row.Values[i] = buf.Values[size_t(slotMap[i])];
}

// ---- cursor --------------------------------------------------------------------------

void TCustomInMemoryDataSet::InternalOpen() {
  if (!KeepRowsOnClose()) ClearRows();
  OpenData();
  // Rows added before the definitions were complete get the full width.
  for (auto& r : FRows) r->Values.resize(size_t(FieldDefs().Count()), Variant::Null());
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
  CloseData();
  FView.clear();
  FViewPosValid = false;
  if (!KeepRowsOnClose()) ClearRows();
}

TGetResult TCustomInMemoryDataSet::GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) {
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
  const TMemRow& row = *FView[size_t(FCursor)];
  FillBuffer(buf, row);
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

int TCustomInMemoryDataSet::GetRecNo() const {
  const TRecordBuffer* buf = ActiveRecBuf();
  if (!buf || buf->Flag != bfCurrent) return 0;
  return ViewPos(buf->BookmarkId, buf->Hint) + 1;
}

void TCustomInMemoryDataSet::SetRecNoValue(int value) {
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
  if (State() == dsInsert) {
    auto row = std::make_unique<TMemRow>();
    RowFromBuffer(*buf, *row);
    DoApplyInsert(*row);
    row->Id = FNextId++;
    TMemRow* p = row.get();
    // A record inserted before another goes in front of it; an appended one
    // (or one added to an empty dataset) goes last.
    TMemRow* before = buf->Flag == bfInserted ? FindRow(buf->BookmarkId) : nullptr;
    if (before) {
      auto it = std::find_if(FRows.begin(), FRows.end(), [before](const auto& r) { return r.get() == before; });
      FRows.insert(it, std::move(row));
      const int vpos = ViewPos(before->Id, buf->Hint);
      FView.insert(vpos >= 0 ? FView.begin() + vpos : FView.end(), p);
    } else {
      FRows.push_back(std::move(row));
      FView.push_back(p);
    }
    FById[p->Id] = p;
    FViewPosValid = false;
    FCursor = ViewPos(p->Id, -1);
    return;
  }
  TMemRow* row = FindRow(buf->BookmarkId);
  if (!row) DatabaseErrorMsg(this, SRecordNotFound);
  TMemRow updated = *row;
  RowFromBuffer(*buf, updated);
  DoApplyUpdate(*row, updated);
  row->Values = std::move(updated.Values);
  FCursor = ViewPos(row->Id, buf->Hint);
  // A record that no longer passes the filter leaves the view; the cursor
  // stays at its place, so the following record becomes current.
  if (Filtered() && (!Filter().trimmed().isEmpty() || OnFilterRecord())) {
    FillBuffer(FTempBuffer, *row);
    if (!RecordPassesFilter(FTempBuffer) && FCursor >= 0) {
      FView.erase(FView.begin() + FCursor);
      FViewPosValid = false;
    }
  }
}

void TCustomInMemoryDataSet::InternalDelete() {
  const TRecordBuffer* buf = ActiveRecBuf();
  TMemRow* row = buf ? FindRow(buf->BookmarkId) : nullptr;
  if (!row) DatabaseErrorMsg(this, SRecordNotFound);
  DoApplyDelete(*row);
  const int vpos = ViewPos(row->Id, buf->Hint);
  if (vpos >= 0) FView.erase(FView.begin() + vpos);
  FById.erase(row->Id);
  FRows.erase(std::find_if(FRows.begin(), FRows.end(), [row](const auto& r) { return r.get() == row; }));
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

int TCustomInMemoryDataSet::FindInView(const std::vector<TField*>& fields, const std::vector<Variant>& keys,
                                       TLocateOptions options) {
  bool allData = true;
  for (TField* f : fields)
    if (f->FieldKind() != fkData || f->FieldNo() <= 0) allData = false;
  for (size_t i = 0; i < FView.size(); ++i) {
    const TMemRow& row = *FView[i];
    bool match = true;
    if (allData) {
      for (size_t k = 0; k < fields.size() && match; ++k)
        match = LocateValueMatches(fields[k]->StorageToValue(row.Values[size_t(fields[k]->FieldNo() - 1)]), keys[k],
                                   options);
    } else {
      FillBuffer(FTempBuffer, row);
      for (size_t k = 0; k < fields.size() && match; ++k)
        match = LocateValueMatches(fields[k]->StorageToValue(FTempBuffer.Values[size_t(fields[k]->Slot())]), keys[k],
                                   options);
    }
    if (match) return int(i);
  }
  return -1;
}

bool TCustomInMemoryDataSet::Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  const std::vector<Variant> keys = LocateKeyValues(keyValues, int(fields.size()));
  const int pos = FindInView(fields, keys, options);
  if (pos < 0) return false;
  CallEvent(BeforeScroll);
  FCursor = pos;
  Resync(TResyncMode{rmExact, rmCenter});
  CallEvent(AfterScroll);
  return true;
}

Variant TCustomInMemoryDataSet::Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  std::vector<TField*> results;
  GetFieldList(results, resultFields);
  const std::vector<Variant> keys = LocateKeyValues(keyValues, int(fields.size()));
  const int pos = FindInView(fields, keys, TLocateOptions());
  if (pos < 0) return Variant::Null();
  FillBuffer(FTempBuffer, *FView[size_t(pos)]);
  if (results.size() == 1) return results[0]->StorageToValue(FTempBuffer.Values[size_t(results[0]->Slot())]);
  std::vector<Variant> values;
  for (TField* f : results) values.push_back(f->StorageToValue(FTempBuffer.Values[size_t(f->Slot())]));
  return VarArrayOf(values);
}
