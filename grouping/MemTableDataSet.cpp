// TMemTableDataSetEh: the table, the cursor over the view and editing
// through the records list.

#include "grouping/MemTableDataSet.h"

#include "grouping/MemTableFieldValueList.h"
#include "grouping/MemTableView.h"
#include "grouping/RecordsListNotificator.h"
#include "platform/data/DBConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

// The dataset's ear on its table.
class TMemTableDataSetEh::TDataNotificator : public TRecordsListNotificatorEh {
 public:
  explicit TDataNotificator(TMemTableDataSetEh* DataSet) : TRecordsListNotificatorEh(nullptr), FDataSet(DataSet) {}
  void DataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action) override {
    FDataSet->TableDataEvent(MemRec, Index, Action);
  }
  void RecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex) override {
    FDataSet->TableRecordMoved(Item, OldIndex, NewIndex);
  }
  void StructChanged(TMemTableDataEh*) override { FDataSet->TableStructChanged(); }

 private:
  TMemTableDataSetEh* FDataSet;
};

void TMemTableTreeListEh::Changed() {
  if (FDataSet) FDataSet->TreeListChanged();
}

TMemTableDataSetEh::TMemTableDataSetEh(TComponent* AOwner)
    : TDataSet(AOwner),
      FMemTableData(new TMemTableDataEh(this)),
      FNotificator(std::make_unique<TDataNotificator>(this)),
      FView(std::make_unique<TMemTableViewEh>(this)),
      FTreeList(std::make_unique<TMemTableTreeListEh>(this)) {
  FMemTableData->SetName(QStringLiteral("MemTableData"));
  // Joined last, when the view and the tree list exist, because table events can reach the dataset
  // from here on.
  FNotificator->SetDataObject(FMemTableData);
}

TMemTableDataSetEh::~TMemTableDataSetEh() {
  // Closing comes first, while the table and the view are still there. The notificator then
  // leaves, so the later freeing of the table sends nothing to a half-destroyed dataset.
  CloseForDestruction();
  FNotificator->SetDataObject(nullptr);
  // Value lists handed out may live on: they stay empty.
  std::vector<TMemTableFieldValueListEh*> lists;
  // The loop runs over a list taken out of the view, so a value list that removes itself from
  // ValueLists can't disturb it.
  lists.swap(FView->ValueLists);
  for (TMemTableFieldValueListEh* list : lists) list->DataSetGone();
}

TRecordsListEh* TMemTableDataSetEh::RecordsList() const { return FMemTableData->RecordsList(); }

void TMemTableDataSetEh::EmptyTable() {
  if (Active()) CheckBrowseMode();
  RecordsList()->Clear();
}

// ---- records and buffers -------------------------------------------------------------

TRecordBuffer* TMemTableDataSetEh::CursorBuffer() const {
  auto* self = const_cast<TMemTableDataSetEh*>(this);
  // Reads serves as a stack: its last entry is the instant read in progress.
  TRecordBuffer* reading = FView->Reads.empty() ? nullptr : FView->Reads.back().Buffer;
  if (!reading) return self->ActiveRecBuf();
  // The buffer an instant read shows is set aside for the question.
  self->SetReadBuffer(nullptr);
  TRecordBuffer* buf = self->ActiveRecBuf();
  self->SetReadBuffer(reading);
  return buf;
}

TMemoryRecordEh* TMemTableDataSetEh::ActiveRecord() const {
  if (!FCursorOpen) return nullptr;
  const TRecordBuffer* buf = CursorBuffer();
  // A buffer that holds no fetched record, such as one flagged bfInserted, has no active record,
  // although its BookmarkId may name a neighbour.
  if (!buf || buf->Flag != bfCurrent) return nullptr;
  return FView->RecordByHash(buf->BookmarkId, RecordsList());
}

TMemoryRecordEh* TMemTableDataSetEh::CurrentRecord() const { return ActiveRecord(); }

// The result is null for the row held open for a record being inserted.
TMemoryRecordEh* TMemTableDataSetEh::ViewRecord(int ViewNo) const {
  CheckRow(ViewNo);
  return FView->Rows[size_t(ViewNo)];
}

int TMemTableDataSetEh::RowOf(const TMemoryRecordEh* Rec, NativeInt Hint) const { return FView->RowOf(Rec, Hint); }

void TMemTableDataSetEh::CheckRow(int Row) const {
  CheckActive();
  if (Row < 0 || Row >= FView->Count()) ListIndexError(Row);
}

void TMemTableDataSetEh::FillBuffer(TRecordBuffer& Buf, TMemoryRecordEh* Rec, int Row) {
  const std::vector<int>& slotMap = FieldSlots();
  if (Buf.ValueCount() != SlotCount()) Buf.ResetValues(SlotCount());
  const TRecDataValues& data = Rec->Data();
  // Both maps are indexed by field definition: slotMap gives the buffer slot, DefToStruct the
  // position in the record. With slotMap[2] = 1 and DefToStruct[2] = 4, Data()[4] goes to slot 1.
  // A definition whose field is not in the structure has -1 there and reads as Null.
  const size_t n = std::min(slotMap.size(), FView->DefToStruct.size());
  for (size_t i = 0; i < n; ++i) {
    const int slot = slotMap[i], field = FView->DefToStruct[i];
    if (slot >= 0) Buf.SetValue(slot, field >= 0 && field < int(data.size()) ? data[size_t(field)] : Variant::Null());
  }
  // The hash code is the record's identity in buffers and bookmarks, and RecordByHash turns it
  // back into the record. The row is just a hint for RowOf, since rows shift.
  Buf.BookmarkId = Int64(Rec->HashCode());
  Buf.Flag = bfCurrent;
  Buf.Hint = Row;
  // Comes last, so that calculated and lookup values can be worked out from the stored values
  // already in the buffer.
  if (HasCalcFields() || HasLookupFields()) GetCalcFields(Buf);
}

void TMemTableDataSetEh::WriteRecord(TMemoryRecordEh* Rec, const TRecordBuffer& Buf) {
  const std::vector<int>& slotMap = FieldSlots();
  const size_t n = std::min(slotMap.size(), FView->DefToStruct.size());
  for (size_t i = 0; i < n; ++i) {
    const int slot = slotMap[i], field = FView->DefToStruct[i];
    if (slot < 0 || field < 0) continue;
    const Variant& value = Buf.Value(slot);
    // Only what changed is written: the cast of a value the record holds
    // would be a change of its own.
    if (Rec->EditState() == resEditEh && VarSameValue(Rec->Data()[size_t(field)], value)) continue;
    Rec->SetDataValue(field, dvvValueEh, value);
  }
}

bool TMemTableDataSetEh::Filtering() const {
  // The Filtered switch governs the filter text and OnFilterRecord only. A registered filter
  // procedure counts even when Filtered is off.
  return (Filtered() && (!Filter().trimmed().isEmpty() || OnFilterRecord())) || !FView->FilterProcs.empty();
}

bool TMemTableDataSetEh::RecordPasses(TMemoryRecordEh* Rec) {
  if (!Filtering()) return true;
  // One scratch buffer serves every record tested, so its content lasts until the next call. Row
  // -1 says that the record has no known place in the view.
  TRecordBuffer& buf = FView->Scratch;
  FillBuffer(buf, Rec, -1);
  if (!RecordPassesFilter(buf)) return false;
  if (FView->FilterProcs.empty()) return true;
  // The receivers' filters read the record as an instant read.
  std::vector<TMemTableViewEh::TFilterProc> procs = FView->FilterProcs;
  SetReadBuffer(&buf);
  // Puts the previous read buffer back even when a filter procedure raises.
  auto back = ScopeExit([this] { RestoreReadBuffer(); });
  bool accept = true;
  for (const TMemTableViewEh::TFilterProc& f : procs) {
    if (f.Proc) f.Proc(this, accept);
    if (!accept) break;
  }
  return accept;
}

// ---- opening ---------------------------------------------------------------------------

void TMemTableDataSetEh::InternalOpen() {
  // The structure wins when it has fields: the field definitions are rebuilt from it. The
  // definitions shape the table only while the structure is empty.
  TMTDataStructEh* s = FMemTableData->DataStruct();
  if (s->Count() == 0) {
    s->BuildStructFromFieldDefs(&FieldDefs());
  } else {
    FieldDefs().Clear();
    s->BuildFieldDefsFromStruct(&FieldDefs());
  }
  FCursor = -1;
  FCursorOpen = true;
}

void TMemTableDataSetEh::InternalPrepare() {
  const TMTDataStructEh* s = FMemTableData->DataStruct();
  FView->DefToStruct.clear();
  // For definitions Id, Name over a structure ordered Name, Id this gives {1, 0}. It must be
  // filled before RebuildView, because filtering reads records through FillBuffer; the sort keys
  // are needed by then too.
  for (int i = 0; i < FieldDefs().Count(); ++i) FView->DefToStruct.push_back(s->FieldIndex(FieldDefs()[i]->Name()));
  ParseSortOrder();
  RebuildView();
  FCursor = -1;
}

void TMemTableDataSetEh::InternalClose() {
  // Cleared first, so that ActiveRecord answers null and FollowView does nothing while the view is
  // taken apart.
  FCursorOpen = false;
  FView->Reads.clear();
  FView->Rows.clear();
  FView->Nodes.clear();
  FView->Tree.reset();
  FView->RowsMoved();
  FView->ForgetRecords();
  FInsertRow = -1;
  ViewEvent(-1, mtViewDataChangedEh, -1);
}

// ---- cursor ----------------------------------------------------------------------------

void TMemTableDataSetEh::InternalFirst() { FCursor = -1; }

// One past the last row, so that a following gmPrior lands on the last record, just as
// InternalFirst's -1 lets gmNext land on row 0.
void TMemTableDataSetEh::InternalLast() { FCursor = FView->Count(); }

TGetResult TMemTableDataSetEh::GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) {
  const std::vector<TMemoryRecordEh*>& rows = FView->Rows;
  const int count = FView->Count();
  // The row held for a record being inserted is no record to fetch.
  switch (mode) {
    case gmNext:
      // With rows {A, null, B} and the cursor on A, the loop steps over the held row and stops at
      // B.
      do ++FCursor;
      while (FCursor < count && !rows[size_t(FCursor)]);
      if (FCursor >= count) {
        // Pinned to the end, so that repeated fetches don't run further away and gmPrior still
        // finds the last record.
        FCursor = count;
        return grEOF;
      }
      break;
    case gmPrior:
      do --FCursor;
      while (FCursor >= 0 && !rows[size_t(FCursor)]);
      if (FCursor < 0) {
        FCursor = -1;
        return grBOF;
      }
      break;
    case gmCurrent:
      if (FCursor < 0 || FCursor >= count || !rows[size_t(FCursor)]) return grError;
      break;
  }
  FillBuffer(buf, rows[size_t(FCursor)], FCursor);
  return grOK;
}

void TMemTableDataSetEh::InternalSetToRecord(const TRecordBuffer& buf) {
  switch (buf.Flag) {
    case bfEOF: FCursor = FView->Count(); return;
    case bfBOF: FCursor = -1; return;
    default: {
      const int row = RowOf(FView->RecordByHash(buf.BookmarkId, RecordsList()), buf.Hint);
      // A record that is no longer in the view leaves the cursor where it was;
      // InternalGotoBookmark raises in that case.
      if (row >= 0) FCursor = row;
      return;
    }
  }
}

void TMemTableDataSetEh::InternalGotoBookmark(Int64 bookmarkId) {
  const int row = RowOf(FView->RecordByHash(bookmarkId, RecordsList()));
  if (row < 0) DatabaseErrorMsg(this, SRecordNotFound);
  FCursor = row;
}

bool TMemTableDataSetEh::BookmarkIdValid(Int64 id) const {
  return FCursorOpen && RowOf(FView->RecordByHash(id, RecordsList())) >= 0;
}

int TMemTableDataSetEh::CompareBookmarkIds(Int64 a, Int64 b) const {
  const int ra = RowOf(FView->RecordByHash(a, RecordsList())), rb = RowOf(FView->RecordByHash(b, RecordsList()));
  // Records in the view compare by row. If either is not there, the ids themselves are compared,
  // which gives a stable order but says nothing about position.
  if (ra >= 0 && rb >= 0) return ra < rb ? -1 : (ra > rb ? 1 : 0);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The held row is no record: rows {A, null, B} count as 2.
int TMemTableDataSetEh::GetRecordCount() const { return FView->Count() - (FInsertRow >= 0 ? 1 : 0); }

int TMemTableDataSetEh::GetRecNo() const {
  if (State() == dsInsert) return 0;
  const TRecordBuffer* buf = CursorBuffer();
  if (!buf || buf->Flag != bfCurrent) return 0;
  // Record numbers start at 1, so a row of -1 comes out as 0, the same answer as for no current
  // record.
  return RowOf(FView->RecordByHash(buf->BookmarkId, RecordsList()), buf->Hint) + 1;
}

void TMemTableDataSetEh::SetRecNoValue(int value) {
  // With 5 rows, 0 goes to row 0 and 9 to row 4. The inner max keeps the upper bound from falling
  // below the lower one when the view is empty.
  FCursor = std::clamp(value - 1, 0, std::max(0, FView->Count() - 1));
}

void TMemTableDataSetEh::InternalRefresh() { RebuildWholeView(); }

void TMemTableDataSetEh::RebuildAroundCurrent() {
  UpdateCursorPos();
  // Taken before the rebuild, because rows move and the record pointer is what finds the place
  // again.
  TMemoryRecordEh* current = ActiveRecord();
  RebuildView();
  const int row = RowOf(current);
  // A record that left the view gives up its place to whatever is now at that position; -1 and
  // Count stay allowed as the ends before and after the rows.
  FCursor = row >= 0 ? row : std::clamp(FCursor, -1, FView->Count());
  CursorPosChanged();
  ViewEvent(-1, mtViewDataChangedEh, -1);
}

void TMemTableDataSetEh::FilterChanged() { RebuildAroundCurrent(); }

void TMemTableDataSetEh::FollowView() {
  // InternalPost and InternalDelete raise FOwnChange and place the cursor themselves. Outside
  // browse mode the buffer holds the user's edits, which a resync would disturb.
  if (!FCursorOpen || FOwnChange > 0 || State() != dsBrowse) return;
  const TRecordBuffer* buf = CursorBuffer();
  TMemoryRecordEh* current = ActiveRecord();
  const int row = RowOf(current, buf ? buf->Hint : -1);
  if (row >= 0)
    FCursor = row;
  else
    FCursor = std::clamp(FCursor, -1, FView->Count());
  CursorPosChanged();
  Resync(TResyncMode());
}

void TMemTableDataSetEh::SetSortOrder(const String& Value) {
  if (Value == FSortOrder) return;
  if (!Active()) {
    // Stored unchecked while closed; InternalPrepare parses it, so an unknown field raises on
    // opening.
    FSortOrder = Value;
    return;
  }
  CheckBrowseMode();
  const String old = FSortOrder;
  FSortOrder = Value;
  {
    // A bad field name raises with SortKeys partly filled, so the old text is put back and parsed
    // again. The guard is released before the rebuild, which is outside its reach.
    auto restoreOnFailure = ScopeExit([&] {
      FSortOrder = old;
      ParseSortOrder();
    });
    ParseSortOrder();
    restoreOnFailure.Release();
  }
  RebuildAroundCurrent();
  Resync(TResyncMode{rmCenter});
}

void TMemTableDataSetEh::ParseSortOrder() {
  FView->SortKeys.clear();
  const TMTDataStructEh* s = FMemTableData->DataStruct();
  // "Name DESC, [Birth Date]" gives Name descending, then Birth Date ascending: "Date]" is no
  // direction word, so the whole part is the name and loses its brackets. Empty parts are skipped.
  for (String part : FSortOrder.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    part = part.trimmed();
    if (part.isEmpty()) continue;
    TMemTableViewEh::TSortKey key;
    String name = part;
    const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word is taken as a field name, so a field called Desc can be sorted by.
    if (words.size() > 1) {
      const String last = words.last();
      const bool desc = last.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
      if (desc || last.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
        key.Desc = desc;
        name = part.left(part.size() - last.size()).trimmed();
      }
    }
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
    key.Field = s->FieldIndex(name);
    if (key.Field < 0) DatabaseErrorMsg(this, SFieldNotFound, name);
    FView->SortKeys.push_back(key);
  }
}

void TMemTableDataSetEh::TreeListChanged() {
  if (!Active()) return;
  CheckBrowseMode();
  RebuildAroundCurrent();
  Resync(TResyncMode());
}

// ---- editing ---------------------------------------------------------------------------

void TMemTableDataSetEh::InternalInsert() {
  const TRecordBuffer* buf = CursorBuffer();
  int row = FView->Count();
  // A bfInserted buffer carries the bookmark of the record before which the new row goes. Without
  // one, or when that record is not in the view, the row goes to the end.
  if (buf && buf->Flag == bfInserted) {
    const int before = RowOf(FView->RecordByHash(buf->BookmarkId, RecordsList()), buf->Hint);
    if (before >= 0) row = before;
  }
  TBaseTreeNodeEh* node = nullptr;
  // The null entry holds the place of the new record until InternalPost or InternalCancel drops
  // it.
  FView->InsertRow(row, nullptr, node);
  FInsertRow = row;
  ViewEvent(row, mtRowInsertedEh, -1);
}

void TMemTableDataSetEh::DropInsertRow() {
  if (FInsertRow < 0) return;
  const int row = FInsertRow;
  // Cleared before the row goes and the event is sent, so that a listener asking for
  // GetRecordCount gets the right number.
  FInsertRow = -1;
  // The view may have been rebuilt since the insert began, so the row is erased only if it is
  // still the empty one.
  if (row < FView->Count() && !FView->Rows[size_t(row)]) {
    FView->EraseRows(row, 1);
    if (FCursor > row) --FCursor;
    ViewEvent(row, mtRowDeletedEh, -1);
  }
}

void TMemTableDataSetEh::InternalCancel() { DropInsertRow(); }

void TMemTableDataSetEh::InternalPost() {
  TDataSet::InternalPost();
  const TRecordBuffer* buf = CursorBuffer();
  if (!buf) DatabaseErrorMsg(this, SNotEditing);
  TRecordsListEh* list = RecordsList();
  TValueRestorer own(FOwnChange, FOwnChange + 1);
  if (State() == dsInsert) {
    // Kept aside because DropInsertRow resets FInsertRow to -1.
    const int insertRow = FInsertRow;
    TMemoryRecordEh* rec = list->NewRecord();
    // A record the list refused (a key that is taken, a value that can't be
    // stored) frees itself; the dataset stays in insert mode.
    auto drop = ScopeExit([rec] { rec->Cancel(); });
    WriteRecord(rec, *buf);
    // In the list the record goes before the record that follows its row,
    // so that the order of the list is the order the user sees.
    int before = -1;
    // With rows {A, null, B} and FInsertRow 1, the search starts at row 2 and takes B's index in
    // the list. If no record follows, before stays -1 and the new record is appended.
    for (int r = FInsertRow + 1; r >= 0 && r < FView->Count() && before < 0; ++r)
      if (TMemoryRecordEh* next = FView->Rows[size_t(r)]) before = next->Index();
    TValueRestorer posting(FPostingRecord, rec);
    // Under a sort order the rows don't reflect the order of the list, so the record is simply
    // appended.
    if (before >= 0 && FView->SortKeys.empty())
      list->InsertRecord(before, rec);
    else
      list->AddRecord(rec);
    // The list holds the record from here on, so a later failure must not cancel it.
    drop.Release();
    DropInsertRow();
    const int row = ShowInTree(rec);
    FCursor = row >= 0 ? row : std::min(insertRow, FView->Count() - 1);
    return;
  }
  TMemoryRecordEh* rec = FView->RecordByHash(buf->BookmarkId, list);
  if (!rec) DatabaseErrorMsg(this, SRecordNotFound);
  // Read before the edit, since posting can move the record or take it out of the view.
  const int oldRow = RowOf(rec, buf->Hint);
  rec->Edit();
  // If a value can't be written or the post fails, the record's edit is cancelled before the error
  // goes on.
  auto undo = ScopeExit([rec] { rec->Cancel(); });
  WriteRecord(rec, *buf);
  rec->Post();
  undo.Release();
  // A record that no longer passes the filter left the view: the record
  // that took its row becomes current.
  const int row = ShowInTree(rec);
  FCursor = row >= 0 ? row : std::min(oldRow, FView->Count() - 1);
}

int TMemTableDataSetEh::ShowInTree(TMemoryRecordEh* Rec) {
  int row = RowOf(Rec);
  if (row >= 0 || !FView->TreeMode || !FView->Tree) return row;
  // The record posted went under a collapsed node: its ancestors open, so
  // that the user sees what was posted.
  TTreeListEh* tree = FView->Tree.get();
  TBaseTreeNodeEh* node = tree->GetFirst();
  while (node && node->Data() != Rec) node = tree->GetNext(node);
  // A node the tree doesn't have, or one that is not visible, can't be shown by opening its
  // ancestors.
  if (!node || !node->Visible()) return -1;
  for (TBaseTreeNodeEh* p = node->Parent(); p && p != tree->Root(); p = p->Parent()) p->SetExpanded(true);
  FView->FlattenTree();
  // Flattening builds the rows anew without the held row, so it is put back, no further than the
  // new end.
  if (FInsertRow >= 0) FView->InsertRow(std::min(FInsertRow, FView->Count()), nullptr);
  ViewEvent(-1, mtViewDataChangedEh, -1);
  return RowOf(Rec);
}

void TMemTableDataSetEh::InternalDelete() {
  TMemoryRecordEh* rec = ActiveRecord();
  if (!rec) DatabaseErrorMsg(this, SRecordNotFound);
  const TRecordBuffer* buf = CursorBuffer();
  const int row = RowOf(rec, buf ? buf->Hint : -1);
  TValueRestorer own(FOwnChange, FOwnChange + 1);
  RecordsList()->DeleteRecord(rec->Index());
  // Deleting row 4 of 5 leaves the cursor on row 3; deleting the only row gives -1. Otherwise the
  // record that moved up becomes current.
  FCursor = std::min(row, FView->Count() - 1);
}

// ---- the table's news -------------------------------------------------------------------

void TMemTableDataSetEh::TableStructChanged() {
  if (!FCursorOpen) return;
  // The fields stay; they find their values by name in the new structure.
  const TMTDataStructEh* s = FMemTableData->DataStruct();
  // A field that was removed or renamed gets -1: it then reads as Null and WriteRecord skips it.
  // The map and the sort keys must be renewed before the view is rebuilt from them.
  for (size_t i = 0; i < FView->DefToStruct.size(); ++i)
    FView->DefToStruct[i] = s->FieldIndex(FieldDefs()[int(i)]->Name());
  ParseSortOrder();
  RebuildWholeView();
  FollowView();
}

RTL_CLASS_IMPL(TMemTableTreeListEh)
RTL_CLASS_IMPL(TMemTableDataSetEh)
