#pragma once
// TCustomInMemoryDataSet: the base of datasets that hold their whole result
// in memory (the ADO static-cursor datasets, the test dataset).
//
// It keeps its rows in a compact store (TRecordStore: typed columns, texts as
// UTF-8, no Variant per cell), a view of them (filtered by
// Filter/OnFilterRecord and ordered by Sort), and
// implements the whole TDataSet descendant interface: navigation, RecNo
// (sequenced: the 1-based position in the view), RecordCount, bookmarks (a
// row's Id, stable while other rows are inserted or deleted), Locate and
// Lookup without moving the cursor, editing.
//
// How to derive a dataset from it
// -------------------------------
// 1. Override OpenData(): fill FieldDefs() (clear them first when the source
//    decides the columns) and add the rows with AddRow(values), one value per
//    field definition, in definition order; or, for many rows, fill a store
//    from NewStore() (a column per definition) and hand it to ReplaceRows().
//    It runs inside Open, before the fields are created or bound; throw to
//    fail the open.
// 2. Override CloseData() to release the source (rows are dropped by the
//    base unless KeepRowsOnClose() says otherwise).
// 3. To write changes back, override the hooks. They get the rows as values
//    (TMemRow) and run inside Post and Delete before the rows in memory
//    change; an exception leaves the dataset in its edit or insert state with
//    the user's values intact (and the row in place for Delete):
//      DoApplyInsert(row)            row.Values are the new record; a hook
//                                    may fill values (an auto-increment key)
//      DoApplyUpdate(oldRow, newRow) newRow may be adjusted likewise
//      DoApplyDelete(row)
// 4. Override GetCanModify() for read-only sources, InternalRefresh() to
//    re-read the source (call ReloadRows() after changing rows), and
//    CompareValues() for another ordering.
//
// Filter text and OnFilterRecord are evaluated against the rows (with their
// calculated and lookup fields); Sort is "name [ASC|DESC], ...", names may be
// bracketed.
//
// Rows that come later
// --------------------
// A descendant may hand over only the first rows of a large result and say
// so with SetRowsPending(true). The dataset then is not sequenced (a grid
// shows a scroll bar without positions), and the first time anything needs
// a row beyond those held (moving past the last one, Last, RecordCount, a
// RecNo beyond them, a Locate or Lookup that finds nothing among them, a
// local sort or filter, a new record) it calls FetchPendingRows(), which
// appends the rest to Store() and hands them over with AdoptRows() (the
// bookmarks of the rows held stay valid) and clears the flag.

#include "platform/data/DataSet.h"
#include "platform/data/RecordStore.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <memory>
#include <vector>

// A row as values, for the write-back hooks and searches.
struct TMemRow {
  Int64 Id = 0;                 // stable identity (the bookmark)
  std::vector<Variant> Values;  // by field definition (FieldNo - 1)
};

class TCustomInMemoryDataSet : public TDataSet, private IRecordValueSource {
  RTL_CLASS(TCustomInMemoryDataSet, TDataSet)
 public:
  explicit TCustomInMemoryDataSet(TComponent* AOwner);
  ~TCustomInMemoryDataSet() override;

  // False while rows are pending (see above).
  bool IsSequenced() const override { return !FRowsPending; }
  // While rows are pending, the rows held and those the source said were
  // still to come (-1 when it did not say).
  int KnownRecordCount() const override;
  bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) override;
  Variant Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) override;

  // Local ordering of the view, e.g. "name DESC, [id]". Empty: the order of
  // the source. Keeps the current record.
  String Sort() const { return FSortText; }
  void SetSort(const String& value);
  // All rows held, filtered out or not, in the source's order.
  int RowCount() const { return int(FRows.size()); }
  TMemRow Row(int index) const { return MakeRow(FRows[size_t(index)]); }
  // Do(value) with the value of Field in every record of the view, in its
  // order, but the records of the bookmarks Skip: the rows still to come
  // are fetched first, and the cursor neither moves nor raises events (the
  // keys of a selection of a million records in a blink).
  void ForEachValue(TField* Field, const std::vector<TBookmark>& Skip, const std::function<void(const Variant&)>& Do);
  // Reading the records of the view in place, one after the other, without
  // moving the cursor and without an event (a search over many records that
  // then moves once, to the record it found): InPlaceRecordCount() is the
  // number of records of the view, or -1 when they cannot be read so (not
  // browsing, reading another record already, or rows still to come);
  // ReadRecordInPlace(n) makes the fields read the record at 0-based
  // position n of the view (its calculated and lookup fields computed;
  // writes are refused) until EndReadInPlace() gives them the active record
  // back.
  int InPlaceRecordCount() const;
  void ReadRecordInPlace(int n);
  void EndReadInPlace();
  // Then makes the record at position n current in one move (its scroll
  // events once), where a walk from the active record in the direction
  // Forward would have left it: within the records buffered the window
  // stays; beyond them the record comes to the window's end the walk went
  // towards (as far as there are records before or after it to fill it).
  void MoveToInPlace(int n, bool Forward);

 protected:
  virtual void OpenData() {}
  virtual void CloseData() {}
  virtual bool KeepRowsOnClose() const { return false; }
  virtual void DoApplyInsert(TMemRow& row) {}
  virtual void DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) {}
  virtual void DoApplyDelete(const TMemRow& row) {}
  // Order of two values of the field definition Def for Sort (negative, 0,
  // positive).
  virtual int CompareValues(int def, const Variant& a, const Variant& b) const;

  // Row store for descendants. AddRow returns the new row's Id.
  Int64 AddRow(std::vector<Variant> values);
  void ClearRows();
  // The row with this Id; false when there is none.
  bool FindRow(Int64 id, TMemRow& row) const;
  // Re-applies filter and sort to the rows (after changing them directly).
  void ReloadRows();
  // Gives the row with this Id the values the source holds now (one per
  // field definition; nothing is written back); Resync shows them.
  void ChangeRow(Int64 id, const std::vector<Variant>& values);
  // The row of the active record; false when none (e.g. inserting).
  bool ActiveRow(TMemRow& row) const;
  // The row the cursor is on; false before the first or after the last.
  bool CursorRow(TMemRow& row) const;
  // Bulk loading: an empty store with a column per field definition, filled
  // by the caller; ReplaceRows makes its rows the dataset's (dropping those
  // it had) and re-applies filter and sort.
  std::unique_ptr<TRecordStore> NewStore() const;
  void ReplaceRows(std::unique_ptr<TRecordStore> store);

  // Rows that come later (see above). ReplaceRows and closing clear the flag.
  // Total: the number of rows the source has in all, when it knows.
  bool RowsPending() const { return FRowsPending; }
  void SetRowsPending(bool value, Int64 Total = -1);
  // Adds the pending rows; the default has none to add.
  virtual void FetchPendingRows() { FRowsPending = false; }
  // Calls FetchPendingRows when rows are pending (once at a time).
  void FetchAllRows() const;
  // The store the rows live in, for appending rows to it directly (the rows
  // it holds are not to be changed: buffers may still decode from them).
  TRecordStore& Store() { return *FStore; }
  // The store's rows from slot First on become rows of the dataset, after
  // those it holds (those Keep rejects are left out), filtered and sorted
  // as the view is.
  void AdoptRows(int first, const std::function<bool(int slot)>& keep = {});

  // TDataSet interface.
  void InternalOpen() override;
  void InternalPrepare() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FCursorOpen; }
  TGetResult GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) override;
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override;
  void InternalSetToRecord(const TRecordBuffer& buf) override;
  void InternalGotoBookmark(Int64 bookmarkId) override;
  void InternalInsert() override { FetchAllRows(); }
  void InternalPost() override;
  void InternalDelete() override;
  void InternalRefresh() override { ReloadRows(); }
  int GetRecordCount() const override;
  int GetRecNo() const override;
  void SetRecNoValue(int value) override;
  void FilterChanged() override;
  bool BookmarkIdValid(Int64 id) const override { return ViewPos(id, -1) >= 0; }
  int CompareBookmarkIds(Int64 a, Int64 b) const override;

 private:
  void RebuildView();
  int ViewPos(Int64 id, NativeInt hint) const;
  // Row slots: a row's Id is its slot + 1.
  static int SlotOf(Int64 id) { return int(id - 1); }
  bool SlotLive(int slot) const { return slot >= 0 && slot < int(FLive.size()) && FLive[size_t(slot)]; }
  TMemRow MakeRow(int slot) const;
  void WriteRow(int slot, const TMemRow& row, const TMemRow* old);
  // The store's columns follow the field definitions (rows kept).
  void FitStore();
  void FillBuffer(TRecordBuffer& buf, int slot);
  void DecodeRecordValue(const TRecordBuffer& buf, int slot, Variant& value) const override;
  // DecodeBuffers, and the scratch buffer of searches and filters too.
  void DecodeAllBuffers(Int64 bookmarkId = 0);
  void RowFromBuffer(const TRecordBuffer& buf, TMemRow& row) const;
  int FindInView(const std::vector<TField*>& fields, const std::vector<Variant>& keys, TLocateOptions options);
  void ParseSort();

  TOwnedPtr<TRecordStore> FStore;
  std::vector<bool> FLive;            // by slot: the row is in the dataset
  std::vector<int> FRows;             // slots in the source's order
  std::vector<int> FView;             // slots in the view's order
  mutable std::vector<int> FViewPos;  // by slot: position in the view, -1 outside
  mutable bool FViewPosValid = false;
  int FCursor = -1;
  bool FCursorOpen = false;
  bool FRowsPending = false;
  int FPendingMore = -1;  // pending rows the source has beyond those held (-1: not known)
  bool FFetchingPending = false;
  String FSortText;
  struct SortKey {
    String name;
    int def = -1;
    bool desc = false;
  };
  std::vector<SortKey> FSortKeys;
  TRecordBuffer FTempBuffer;
  TRecordBuffer FInPlaceBuffer;  // the record read in place
};
