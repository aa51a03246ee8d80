// TMemTableDataSetEh: what the dataset answers as an in-memory table
// (IMemTableEh): view numbers, instant reads, the tree, aggregates, value
// lists, moving records, the receivers' filters and notifications.

#include "grouping/MemTableDataSet.h"

#include "grouping/MemTableFieldValueList.h"
#include "grouping/MemTableView.h"
#include "platform/data/DBConsts.h"
#include "platform/data/Field.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// ---- view numbers ------------------------------------------------------------------------

int TMemTableDataSetEh::FetchRecords(int Count) {
  if (FProviderEOF || !OnFetchRecords || Count == 0) return 0;
  const int before = RecordsList()->Count();
  bool eof = false;
  OnFetchRecords(this, Count, eof);
  FProviderEOF = eof;
  return std::max(0, RecordsList()->Count() - before);
}

int TMemTableDataSetEh::GetCurrentRecordViewNo() {
  if (!FCursorOpen) return -1;
  if (State() == dsInsert) return FInsertRow;
  const TRecordBuffer* buf = CursorBuffer();
  if (!buf || buf->Flag != bfCurrent) return -1;
  return RowOf(FView->RecordByHash(buf->BookmarkId, RecordsList()), buf->Hint);
}

int TMemTableDataSetEh::GetViewRecordCount() { return FCursorOpen ? FView->Count() : 0; }

int TMemTableDataSetEh::BookmarkToViewNo(const TBookmark& Bookmark) {
  Int64 id = 0;
  if (!FCursorOpen || !BookmarkToId(Bookmark, id)) return -1;
  return RowOf(FView->RecordByHash(id, RecordsList()));
}

TObject* TMemTableDataSetEh::GetCurrentRecordRef() { return ActiveRecord(); }

void TMemTableDataSetEh::GotoRecordRef(TObject* RecordRef) {
  if (!RecordRef || !FCursorOpen) return;
  // The reference is only compared until it is known to be one of the
  // view's records: a freed record is never read.
  const auto it = std::find(FView->Rows.begin(), FView->Rows.end(), RecordRef);
  if (it == FView->Rows.end()) return;
  const int row = int(it - FView->Rows.begin());
  if (row == GetCurrentRecordViewNo()) return;
  CheckBrowseMode();
  CallEvent(BeforeScroll);
  FCursor = row;
  Resync(TResyncMode{rmExact, rmCenter});
  CallEvent(AfterScroll);
}

// ---- instant reads -----------------------------------------------------------------------

void TMemTableDataSetEh::InstantReadEnter(int ViewNo) {
  CheckRow(ViewNo);
  TMemTableViewEh::TRead read;
  read.Row = ViewNo;
  // The row of a record being inserted or edited is the active buffer
  // itself. Any other row, the current one in browse mode too, is read from
  // its record: a receiver told of a change reads the new values before the
  // cursor's buffer follows them.
  const bool editing = State() == dsEdit || State() == dsInsert;
  if ((!editing || ViewNo != GetCurrentRecordViewNo()) && FView->Rows[size_t(ViewNo)]) {
    read.Buffer = FView->ReadBuffer(FView->Reads.size());
    FillBuffer(*read.Buffer, FView->Rows[size_t(ViewNo)], ViewNo);
  }
  FView->Reads.push_back(read);
  SetReadBuffer(read.Buffer);
}

void TMemTableDataSetEh::InstantReadLeave() {
  if (FView->Reads.empty()) return;
  FView->Reads.pop_back();
  RestoreReadBuffer();
}

int TMemTableDataSetEh::GetInstantReadViewNo() {
  if (!FView->Reads.empty()) return FView->Reads.back().Row;
  return GetCurrentRecordViewNo();
}

int TMemTableDataSetEh::ReadRow() { return GetInstantReadViewNo(); }

// ---- the tree ----------------------------------------------------------------------------

bool TMemTableDataSetEh::GetTreeViewMode() { return FCursorOpen && FView->TreeMode; }

TBaseTreeNodeEh* TMemTableDataSetEh::ReadNode() {
  if (!GetTreeViewMode()) return nullptr;
  const int row = ReadRow();
  if (row < 0 || row >= FView->Count()) return nullptr;
  return FView->Nodes[size_t(row)];
}

namespace {

// The level of a row's node; a record being inserted stands at the level of
// the row after it (1 at the end).
int RowLevel(const std::vector<TBaseTreeNodeEh*>& Nodes, int Row) {
  for (int r = Row; r < int(Nodes.size()); ++r)
    if (Nodes[size_t(r)]) return Nodes[size_t(r)]->Level();
  return 1;
}

// Whether a later sibling of Node is visible.
bool HasVisibleNextSibling(const TBaseTreeNodeEh* Node) {
  const TBaseTreeNodeEh* parent = Node->Parent();
  if (!parent) return false;
  const std::vector<TBaseTreeNodeEh*>& siblings = parent->Children();
  int i = Node->Index();
  if (i < 0 || i >= int(siblings.size()) || siblings[size_t(i)] != Node)
    i = int(std::find(siblings.begin(), siblings.end(), Node) - siblings.begin());
  for (size_t k = size_t(i) + 1; k < siblings.size(); ++k)
    if (siblings[k]->Visible()) return true;
  return false;
}

}  // namespace

int TMemTableDataSetEh::GetTreeNodeLevel() {
  if (!GetTreeViewMode()) return 0;
  const int row = ReadRow();
  return row >= 0 && row < FView->Count() ? RowLevel(FView->Nodes, row) : 0;
}

bool TMemTableDataSetEh::GetTreeNodeHasChildren() {
  TBaseTreeNodeEh* node = ReadNode();
  return node && node->VisibleCount() > 0;
}

bool TMemTableDataSetEh::GetTreeNodeExpanded() {
  TBaseTreeNodeEh* node = ReadNode();
  return node && node->Expanded();
}

bool TMemTableDataSetEh::GetTreeLevelHasNextSibling(int Level) {
  TBaseTreeNodeEh* node = ReadNode();
  if (!node || Level < 1 || Level > node->Level()) return false;
  while (node->Level() > Level) node = node->Parent();
  return HasVisibleNextSibling(node);
}

int TMemTableDataSetEh::GetPrevTreeNodeLevel() {
  const int row = ReadRow() - 1;
  if (!FCursorOpen || row < 0 || row >= FView->Count()) return -1;
  return FView->TreeMode ? RowLevel(FView->Nodes, row) : 0;
}

int TMemTableDataSetEh::GetNextTreeNodeLevel() {
  const int current = ReadRow();
  if (!FCursorOpen || current < 0 || current + 1 >= FView->Count()) return -1;
  return FView->TreeMode ? RowLevel(FView->Nodes, current + 1) : 0;
}

int TMemTableDataSetEh::SetTreeNodeExpanded(int RowNum, bool Value) {
  if (!GetTreeViewMode()) return 0;
  CheckRow(RowNum);
  TBaseTreeNodeEh* node = FView->Nodes[size_t(RowNum)];
  if (!node || node->Expanded() == Value) return 0;
  CheckBrowseMode();
  const int currentRow = GetCurrentRecordViewNo();
  TMemoryRecordEh* current = ActiveRecord();
  node->SetExpanded(Value);
  if (node->Expanded() != Value) return 0;  // a veto
  // The rows of the node's shown descendants come in or go.
  TMemTableViewEh& view = *FView;
  // Where the current record is now, when it is still shown: rows after the
  // node's moved by the rows that came in or went.
  int moved = 0;
  int hiddenEnd = RowNum + 1;
  if (Value) {
    moved = view.InsertShownDescendants(node, RowNum + 1);
  } else {
    while (hiddenEnd < view.Count() && view.Nodes[size_t(hiddenEnd)] &&
           view.Nodes[size_t(hiddenEnd)]->Level() > node->Level())
      ++hiddenEnd;
    moved = -(hiddenEnd - RowNum - 1);
    view.EraseRows(RowNum + 1, hiddenEnd - RowNum - 1);
  }
  ViewEvent(-1, mtViewDataChangedEh, -1);
  // The current record stays current when it is still shown; a record the
  // collapse hid gives way to the node's own.
  const int hint = currentRow <= RowNum ? currentRow : Value || currentRow >= hiddenEnd ? currentRow + moved : -1;
  const int row = RowOf(current, hint);
  int result = 0;
  if (row >= 0) {
    FCursor = row;
  } else if (currentRow >= 0) {
    FCursor = RowNum;
    result = RowNum + 1;
  } else {
    FCursor = std::min(FCursor, view.Count() - 1);
  }
  CursorPosChanged();
  Resync(TResyncMode());
  return result;
}

// ---- data --------------------------------------------------------------------------------

namespace {

// Sums in the values' own kind: whole numbers exactly, currency in its four
// decimals, anything else (or a mix) as a double.
class TRunningSum {
 public:
  void Add(const Variant& V) {
    const TKind kind = VarIsWholeKind(V) ? kWhole : (V.VType() == varCurrency ? kMoney : kReal);
    if (FKind == kNone) FKind = kind;
    if (FKind != kind && FKind != kReal) {
      FReal = FKind == kWhole ? double(FWhole) : FMoney.ToDouble();
      FKind = kReal;
    }
    switch (FKind) {
      case kWhole: FWhole += V.RawInt(); break;
      case kMoney: FMoney += V.AsCurrency(); break;
      default: FReal += V.AsDouble(); break;
    }
  }
  Variant Sum() const {
    switch (FKind) {
      case kNone: return Variant::Null();
      case kWhole: return Variant(FWhole);
      case kMoney: return Variant(FMoney);
      default: return Variant(FReal);
    }
  }
  // Whole numbers and money average in money's four decimals.
  Variant Average(int Count) const {
    switch (FKind) {
      case kNone: return Variant::Null();
      case kWhole: return Variant(Currency::FromInt(FWhole) / Int64(Count));
      case kMoney: return Variant(FMoney / Int64(Count));
      default: return Variant(FReal / Count);
    }
  }

 private:
  enum TKind { kNone, kWhole, kMoney, kReal };
  TKind FKind = kNone;
  Int64 FWhole = 0;
  Currency FMoney;
  double FReal = 0;
};

}  // namespace

void TMemTableDataSetEh::GetAggregatesValues(const String& FieldName, TAggrFunctionsEh Functions,
                                             TAggrResultsEh& Results) {
  for (Variant& r : Results) r = Variant::Null();
  if (!FCursorOpen) return;
  TField* field = FieldName.isEmpty() ? nullptr : FieldByName(FieldName);
  // A data field is read from the records directly; any other through a
  // buffer with its calculated values.
  int structField = -1;
  if (field && field->FieldKind() == fkData && field->FieldNo() > 0 &&
      field->FieldNo() <= int(FView->DefToStruct.size()))
    structField = FView->DefToStruct[size_t(field->FieldNo() - 1)];
  TRecordBuffer& buf = FView->Scratch;
  TRunningSum sum;
  int count = 0;
  Variant min, max;
  for (int row = 0; row < FView->Count(); ++row) {
    TMemoryRecordEh* rec = FView->Rows[size_t(row)];
    if (!rec) continue;
    Variant value;
    if (!field) {
      value = Variant(1);
    } else if (structField >= 0) {
      value = rec->Data()[size_t(structField)];
    } else {
      FillBuffer(buf, rec, row);
      value = field->Slot() >= 0 ? buf.Value(field->Slot()) : Variant::Null();
    }
    if (value.IsNull() || value.IsEmpty()) continue;
    ++count;
    if (Functions.Contains(agfSumEh) || Functions.Contains(agfAvgEh)) sum.Add(value);
    if (Functions.Contains(agfMinEh) && (min.IsEmpty() || MTCompareTreeKeys(value, min) < 0)) min = value;
    if (Functions.Contains(agfMaxEh) && (max.IsEmpty() || MTCompareTreeKeys(value, max) > 0)) max = value;
  }
  if (Functions.Contains(agfCountEh)) Results[agfCountEh] = count;
  if (count == 0) return;
  if (Functions.Contains(agfSumEh)) Results[agfSumEh] = sum.Sum();
  if (Functions.Contains(agfAvgEh)) Results[agfAvgEh] = sum.Average(count);
  if (Functions.Contains(agfMinEh)) Results[agfMinEh] = min;
  if (Functions.Contains(agfMaxEh)) Results[agfMaxEh] = max;
}

std::shared_ptr<IMemTableDataFieldValueListEh> TMemTableDataSetEh::GetFieldValueList(const String& FieldName) {
  auto list = std::make_shared<TMemTableFieldValueListEh>(this, FieldName);
  FView->ValueLists.push_back(list.get());
  return list;
}

void TMemTableDataSetEh::DetachValueList(TMemTableFieldValueListEh* List) {
  auto& lists = FView->ValueLists;
  lists.erase(std::remove(lists.begin(), lists.end(), List), lists.end());
}

// ---- moving records ------------------------------------------------------------------------

bool TMemTableDataSetEh::MoveRecords(const std::vector<TBookmark>& Bookmarks, int ToRecNo, int TreeLevel,
                                     bool CheckOnly) {
  if (!FCursorOpen || !CanModify() || Bookmarks.empty()) return false;
  TMemTableViewEh& view = *FView;
  // A sorted list shows the order of its keys: nothing moves there.
  if (!view.TreeMode && !view.SortKeys.empty()) return false;
  TRecordsListEh* list = RecordsList();
  // The records, in the order of their rows.
  std::vector<std::pair<int, TMemoryRecordEh*>> moving;
  for (const TBookmark& b : Bookmarks) {
    Int64 id = 0;
    TMemoryRecordEh* rec = BookmarkToId(b, id) ? view.RecordByHash(id, list) : nullptr;
    const int row = RowOf(rec);
    if (row < 0) return false;
    moving.emplace_back(row, rec);
  }
  std::sort(moving.begin(), moving.end());
  moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
  const int dropRow = std::clamp(ToRecNo - 1, 0, view.Count());

  // In a tree the level decides the new parent: the node at that level's
  // parent above the drop point.
  TBaseTreeNodeEh* newParent = nullptr;
  if (view.TreeMode) {
    const int prevLevel = dropRow > 0 ? RowLevel(view.Nodes, dropRow - 1) : 0;
    if (TreeLevel < 1 || TreeLevel > prevLevel + 1) return false;
    newParent = view.Tree->Root();
    if (TreeLevel > 1) {
      TBaseTreeNodeEh* n = view.Nodes[size_t(dropRow - 1)];
      if (!n) return false;
      while (n->Level() > TreeLevel - 1) n = n->Parent();
      newParent = n;
    }
    for (const auto& m : moving) {
      TBaseTreeNodeEh* node = view.Nodes[size_t(m.first)];
      if (!node || newParent->HasParentOf(node)) return false;  // under itself
    }
  }
  if (CheckOnly) return true;
  CheckBrowseMode();

  // The record the moved ones go in front of in the list, nullptr for the
  // end: in a tree, the first later sibling at the drop point.
  auto isMoving = [&](const TMemoryRecordEh* r) {
    return std::any_of(moving.begin(), moving.end(), [&](const auto& m) { return m.second == r; });
  };
  const TMemoryRecordEh* before = nullptr;
  for (int r = dropRow; r < view.Count() && !before; ++r) {
    TMemoryRecordEh* rec = view.Rows[size_t(r)];
    if (!rec || isMoving(rec)) continue;
    if (view.TreeMode) {
      const TBaseTreeNodeEh* node = view.Nodes[size_t(r)];
      if (node->Level() < TreeLevel) break;  // past the new parent's children
      if (node->Parent() != newParent) continue;
    }
    before = rec;
  }

  TControlsDisabled quiet(this);
  TUpdateLock update(list);
  if (view.TreeMode) {
    const Variant parentKey = newParent == view.Tree->Root()
                                  ? Variant::Null()
                                  : static_cast<TMemoryRecordEh*>(newParent->Data())->Data()[size_t(view.KeyField)];
    for (const auto& m : moving) {
      TMemoryRecordEh* rec = m.second;
      if (MTCompareTreeKeys(rec->Data()[size_t(view.ParentField)], parentKey) == 0) continue;
      rec->Edit();
      auto undo = ScopeExit([rec] { rec->Cancel(); });
      rec->SetDataValue(view.ParentField, dvvValueEh, parentKey);
      rec->Post();
      undo.Release();
    }
  }
  for (const auto& m : moving) {
    const int from = m.second->Index();
    int to = before ? before->Index() : list->Count() - 1;
    if (before && from < to) --to;
    list->Move(from, to);
  }
  return true;
}

// ---- receivers and their filters ------------------------------------------------------------

int TMemTableDataSetEh::AddFilterProc(const TMemTableFilterProcEh& FilterProc, TObject* Owner) {
  TMemTableViewEh::TFilterProc f;
  f.Handle = FView->NextFilterHandle++;
  f.Proc = FilterProc;
  f.Owner = Owner;
  FView->FilterProcs.push_back(f);
  if (Active()) FilterChanged();
  return f.Handle;
}

void TMemTableDataSetEh::UpdateFilterProc(int Handle, const TMemTableFilterProcEh& FilterProc, TObject* Owner) {
  for (TMemTableViewEh::TFilterProc& f : FView->FilterProcs) {
    if (f.Handle != Handle) continue;
    f.Proc = FilterProc;
    f.Owner = Owner;
    if (Active()) FilterChanged();
    return;
  }
}

void TMemTableDataSetEh::RemoveFilterProc(int Handle) {
  auto& procs = FView->FilterProcs;
  const auto it = std::find_if(procs.begin(), procs.end(),
                               [&](const TMemTableViewEh::TFilterProc& f) { return f.Handle == Handle; });
  if (it == procs.end()) return;
  procs.erase(it);
  if (Active()) FilterChanged();
}

void TMemTableDataSetEh::RegisterEventReceiver(IMemTableViewReceiverEh* Receiver) {
  auto& receivers = FView->Receivers;
  if (Receiver && std::find(receivers.begin(), receivers.end(), Receiver) == receivers.end())
    receivers.push_back(Receiver);
}

void TMemTableDataSetEh::UnregisterEventReceiver(IMemTableViewReceiverEh* Receiver) {
  auto& receivers = FView->Receivers;
  receivers.erase(std::remove(receivers.begin(), receivers.end(), Receiver), receivers.end());
}

void TMemTableDataSetEh::BeginGroupingStructChange() { ++FView->GroupingChangeCount; }

void TMemTableDataSetEh::EndGroupingStructChange(bool ViewChanged) {
  if (FView->GroupingChangeCount == 0) return;
  if (--FView->GroupingChangeCount > 0) return;
  const bool send = ViewChanged || FView->HeldEvents;
  FView->HeldEvents = false;
  if (send) ViewEvent(-1, mtViewDataChangedEh, -1);
}

// ---- searching -------------------------------------------------------------------------------

bool TMemTableDataSetEh::Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) {
  return LocateBy(
      keyFields, keyValues, options,
      [this](const std::vector<TField*>& fields, const std::vector<Variant>& keys, TLocateOptions o) {
        return FindRow(fields, keys, o);
      },
      [this](int row) { FCursor = row; });
}

Variant TMemTableDataSetEh::Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  const std::vector<Variant> keys = LocateKeyValues(keyValues, int(fields.size()));
  const int row = FindRow(fields, keys, TLocateOptions());
  if (row < 0) return Variant::Null();
  TMemTableInstantReadEh read(this, row);
  return FieldValues(resultFields);
}

int TMemTableDataSetEh::FindRow(const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
                                TLocateOptions Options) {
  // Data fields are compared in the records themselves; other fields
  // through an instant read of each row.
  std::vector<int> structFields;
  for (TField* f : Fields) {
    const int def = f->FieldNo() - 1;
    if (f->FieldKind() != fkData || def < 0 || def >= int(FView->DefToStruct.size()) ||
        FView->DefToStruct[size_t(def)] < 0)
      break;
    structFields.push_back(FView->DefToStruct[size_t(def)]);
  }
  const bool direct = structFields.size() == Fields.size();
  for (int row = 0; row < FView->Count(); ++row) {
    TMemoryRecordEh* rec = FView->Rows[size_t(row)];
    if (!rec) continue;
    bool match = true;
    if (direct) {
      for (size_t k = 0; k < Fields.size() && match; ++k)
        match = LocateValueMatches(Fields[k]->StorageToValue(rec->Data()[size_t(structFields[k])]), Keys[k], Options);
    } else {
      TMemTableInstantReadEh read(this, row);
      for (size_t k = 0; k < Fields.size() && match; ++k)
        match = LocateValueMatches(Fields[k]->Value(), Keys[k], Options);
    }
    if (match) return row;
  }
  return -1;
}
