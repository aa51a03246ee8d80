#pragma once
// TMemTableDataSetEh: a dataset over in-memory table data (TMemTableDataEh)
// that offers the in-memory table interface (IMemTableEh), so that a data
// grid shows every record of it, reads any row without moving the cursor,
// groups it and shows it as a tree.
//
//   TMemTableDataSetEh Orders(nullptr);
//   Orders.FieldDefs().Add("id", ftInteger);
//   Orders.FieldDefs().Add("client", ftWideString, 60);
//   Orders.Open();                       // the table takes the definitions
//   Orders.Append();
//   Orders.FieldByName("id")->SetAsInteger(1);
//   Orders.Post();                       // a record of Orders.RecordsList()
//
// The view
// --------
// The dataset shows the records of its table in a view: in the order of the
// records list, or sorted by SortOrder ("name [ASC|DESC], ..."), less the
// records that the filter (Filter, OnFilterRecord and the filters that
// receivers add with AddFilterProc) leaves out and those deleted under
// cached updates. With TreeList()->Active the view is a tree instead: a
// record whose RefParentFieldName value is another record's KeyFieldName
// value is that record's child (other records are top nodes); a node shows
// its children while it is expanded, and a filtered tree keeps the
// ancestors of every record that passes. The view follows every change of
// the table, whoever makes it (this dataset, the records list directly,
// another dataset over the same data), and tells its receivers row by row.
//
// Editing goes through the records list: Post adds or changes a record of
// it, Delete deletes one (under cached updates, marks it). While a record is
// being inserted the view holds a row for it at the place of the insert.
//
// Records come from the table as it is; a provider that hands records out
// lazily does so in OnFetchRecords, which FetchRecords (the grid as rows
// come into view, the sum list before it adds up) calls until the handler
// sets ProviderEOF.

#include "grouping/MemTableData.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <memory>

class TBaseTreeNodeEh;
class TMemTableDataSetEh;
class TMemTableFieldValueListEh;
class TMemTableViewEh;

// The tree view settings of the dataset. A change rebuilds the view of an
// open dataset.
class TMemTableTreeListEh : public TPersistent {
  RTL_CLASS(TMemTableTreeListEh, TPersistent)
 public:
  explicit TMemTableTreeListEh(TMemTableDataSetEh* ADataSet = nullptr) : FDataSet(ADataSet) {}

  // The view is a tree.
  RTL_PROPERTY(bool, Active, false, Changed())
  // The field that identifies a record, and the field that holds the key of
  // its parent.
  RTL_PROPERTY(String, KeyFieldName, String(), Changed())
  RTL_PROPERTY(String, RefParentFieldName, String(), Changed())
  // The expanded state of a node the tree makes for a new record.
  RTL_PROPERTY(bool, DefaultNodeExpanded, false, )

 private:
  void Changed();
  TMemTableDataSetEh* FDataSet;
};

// Asked for Count more records (-1: all); the handler adds them to the
// records list and sets ProviderEOF when there are no more.
using TMTFetchRecordsEventEh = std::function<void(TMemTableDataSetEh* Sender, int Count, bool& ProviderEOF)>;

class TMemTableDataSetEh : public TDataSet, public IMemTableEh {
  RTL_CLASS(TMemTableDataSetEh, TDataSet)
 public:
  explicit TMemTableDataSetEh(TComponent* AOwner);
  ~TMemTableDataSetEh() override;

  // The table data (owned) and its records.
  TMemTableDataEh* MemTableData() const { return FMemTableData; }
  TRecordsListEh* RecordsList() const;

  const String& SortOrder() const { return FSortOrder; }
  // Re-sorts an open dataset, keeping the current record.
  void SetSortOrder(const String& Value);
  RTL_PUBLISH(SortOrder)
  TMemTableTreeListEh* TreeList() const { return FTreeList.get(); }
  void SetTreeList(TMemTableTreeListEh* Value) { FTreeList->Assign(Value); }
  RTL_PUBLISH(TreeList)

  RTL_EVENT(TMTFetchRecordsEventEh, OnFetchRecords)
  bool ProviderEOF() const { return FProviderEOF; }
  void SetProviderEOF(bool Value) { FProviderEOF = Value; }

  // Frees every record of the table (an open dataset stays open, empty).
  void EmptyTable();

  // The record of the current row; nullptr when there is none (an empty
  // view, or a record being inserted).
  TMemoryRecordEh* CurrentRecord() const;
  // The record of a view row.
  TMemoryRecordEh* ViewRecord(int ViewNo) const;

  bool IsSequenced() const override { return true; }
  bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) override;
  Variant Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) override;

  // ---- IMemTableEh ------------------------------------------------------------
  int FetchRecords(int Count) override;
  int GetCurrentRecordViewNo() override;
  int GetViewRecordCount() override;
  int BookmarkToViewNo(const TBookmark& Bookmark) override;
  TObject* GetCurrentRecordRef() override;
  void GotoRecordRef(TObject* RecordRef) override;
  void InstantReadEnter(int ViewNo) override;
  void InstantReadLeave() override;
  int GetInstantReadViewNo() override;
  bool GetTreeViewMode() override;
  int GetTreeNodeLevel() override;
  bool GetTreeNodeHasChildren() override;
  bool GetTreeNodeExpanded() override;
  bool GetTreeLevelHasNextSibling(int Level) override;
  int GetPrevTreeNodeLevel() override;
  int GetNextTreeNodeLevel() override;
  int SetTreeNodeExpanded(int RowNum, bool Value) override;
  void GetAggregatesValues(const String& FieldName, TAggrFunctionsEh Functions, TAggrResultsEh& Results) override;
  std::shared_ptr<IMemTableDataFieldValueListEh> GetFieldValueList(const String& FieldName) override;
  String GetLikeWildcardForSeveralCharacters() override { return QStringLiteral("%"); }
  bool MoveRecords(const std::vector<TBookmark>& Bookmarks, int ToRecNo, int TreeLevel, bool CheckOnly) override;
  int AddFilterProc(const TMemTableFilterProcEh& FilterProc, TObject* Owner) override;
  void UpdateFilterProc(int Handle, const TMemTableFilterProcEh& FilterProc, TObject* Owner) override;
  void RemoveFilterProc(int Handle) override;
  void RegisterEventReceiver(IMemTableViewReceiverEh* Receiver) override;
  void UnregisterEventReceiver(IMemTableViewReceiverEh* Receiver) override;
  void BeginGroupingStructChange() override;
  void EndGroupingStructChange(bool ViewChanged) override;

  // The tree settings changed (TMemTableTreeListEh).
  void TreeListChanged();

 protected:
  void InternalOpen() override;
  void InternalPrepare() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FCursorOpen; }
  TGetResult GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalSetToRecord(const TRecordBuffer& buf) override;
  void InternalGotoBookmark(Int64 bookmarkId) override;
  void InternalInsert() override;
  void InternalCancel() override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalRefresh() override;
  int GetRecordCount() const override;
  int GetRecNo() const override;
  void SetRecNoValue(int value) override;
  void FilterChanged() override;
  bool BookmarkIdValid(Int64 id) const override;
  int CompareBookmarkIds(Int64 a, Int64 b) const override;

 private:
  friend class TMemTableViewEh;
  friend class TMemTableFieldValueListEh;
  class TDataNotificator;

  // The active buffer (not the one an instant read shows) and its record;
  // nullptr when none.
  TRecordBuffer* CursorBuffer() const;
  TMemoryRecordEh* ActiveRecord() const;
  // The buffer of the innermost instant read is what the fields read again.
  void RestoreReadBuffer();
  // The view's row of Rec, -1; Hint is a row to try first.
  int RowOf(const TMemoryRecordEh* Rec, NativeInt Hint = -1) const;
  // Copies the record's values into the buffer (and computes the calculated
  // fields).
  void FillBuffer(TRecordBuffer& Buf, TMemoryRecordEh* Rec, int Row);
  // Whether the record passes the dataset's filter and the receivers' ones.
  bool RecordPasses(TMemoryRecordEh* Rec);
  bool Filtering() const;
  // Writes the data fields of the active buffer into Rec.
  void WriteRecord(TMemoryRecordEh* Rec, const TRecordBuffer& Buf);
  // After a change that did not come through the cursor: the buffers follow
  // the view, the current record staying current while it is in the view.
  void FollowView();
  // The records list told of a change.
  void TableDataEvent(TMemoryRecordEh* MemRec, int Index, TRecordsListNotification Action);
  void TableRecordMoved(TMemoryRecordEh* Item, int OldIndex, int NewIndex);
  void TableStructChanged();
  // Tells the receivers (or notes it while a grouping change is bracketed).
  void ViewEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum);
  void RebuildView();
  // The view made again, and the receivers told.
  void RebuildWholeView();
  // The same around the current record: it stays current while it is in
  // the view, else the row at its place does (the buffers are the caller's).
  void RebuildAroundCurrent();
  // A record comes into a list view at its place / a row leaves it; the row
  // of a record being inserted moves with them.
  int AddViewRow(TMemoryRecordEh* Rec);
  void RemoveViewRow(int Row);
  void ParseSortOrder();
  // Takes the row held for a record being inserted out of the view.
  void DropInsertRow();
  // The row of a record this dataset posted; in a tree its collapsed
  // ancestors open first. -1 when it is not in the view (filtered out).
  int ShowInTree(TMemoryRecordEh* Rec);
  // A value list of this dataset goes.
  void DetachValueList(TMemTableFieldValueListEh* List);
  // The tree's answers for the record being read; nullptr outside tree mode.
  TBaseTreeNodeEh* ReadNode();
  // The view row of the record being read.
  int ReadRow();
  // The first row whose Fields match Keys; -1.
  int FindRow(const std::vector<TField*>& Fields, const std::vector<Variant>& Keys, TLocateOptions Options);
  // The row's record as a record reference for instant reads and tree
  // questions.
  void CheckRow(int Row) const;

  TMemTableDataEh* FMemTableData = nullptr;
  TOwnedPtr<TDataNotificator> FNotificator;
  TOwnedPtr<TMemTableViewEh> FView;
  TOwnedPtr<TMemTableTreeListEh> FTreeList;
  String FSortOrder;
  bool FCursorOpen = false;
  int FCursor = -1;
  bool FProviderEOF = true;
  // Above 0 while this dataset changes the table itself (its own buffers
  // follow afterwards).
  int FOwnChange = 0;
  // The record being posted as new, and the row held for it.
  TMemoryRecordEh* FPostingRecord = nullptr;
  int FInsertRow = -1;
};
