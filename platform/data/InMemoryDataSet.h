#pragma once
// TCustomInMemoryDataSet: the base of datasets that hold their whole result
// in memory (the ADO static-cursor datasets, the test dataset).
//
// It keeps rows of Variant values (one per field definition, TMemRow), a
// view of them (filtered by Filter/OnFilterRecord and ordered by Sort), and
// implements the whole TDataSet descendant interface: navigation, RecNo
// (sequenced: the 1-based position in the view), RecordCount, bookmarks (a
// row's Id, stable while other rows are inserted or deleted), Locate and
// Lookup without moving the cursor, editing.
//
// How to derive a dataset from it
// -------------------------------
// 1. Override OpenData(): fill FieldDefs() (clear them first when the source
//    decides the columns) and add the rows with AddRow(values), one value per
//    field definition, in definition order. It runs inside Open, before the
//    fields are created or bound; throw to fail the open.
// 2. Override CloseData() to release the source (rows are dropped by the
//    base unless KeepRowsOnClose() says otherwise).
// 3. To write changes back, override the hooks. They run inside Post and
//    Delete before the rows in memory change; an exception leaves the
//    dataset in its edit or insert state with the user's values intact (and
//    the row in place for Delete):
//      DoApplyInsert(row)            row.Values are the new record; a hook
//                                    may fill values (an auto-increment key)
//      DoApplyUpdate(oldRow, newRow) newRow may be adjusted likewise
//      DoApplyDelete(row)
// 4. Override GetCanModify() for read-only sources, InternalRefresh() to
//    re-read the source (call ReloadRows() after changing rows), and
//    CompareRows() for another ordering.
//
// Filter text and OnFilterRecord are evaluated against the rows (with their
// calculated and lookup fields); Sort is "name [ASC|DESC], ...", names may be
// bracketed.

#include "platform/data/DataSet.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct TMemRow {
  Int64 Id = 0;                 // stable identity (the bookmark)
  std::vector<Variant> Values;  // by field definition (FieldNo - 1)
};

class TCustomInMemoryDataSet : public TDataSet {
  RTL_CLASS(TCustomInMemoryDataSet, TDataSet)
 public:
  explicit TCustomInMemoryDataSet(TComponent* AOwner);
  ~TCustomInMemoryDataSet() override;

  bool IsSequenced() const override { return true; }
  bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) override;
  Variant Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) override;

  // Local ordering of the view, e.g. "name DESC, [id]". Empty: the order of
  // the source. Keeps the current record.
  String Sort() const { return FSortText; }
  void SetSort(const String& value);
  // All rows held, filtered out or not.
  int RowCount() const { return int(FRows.size()); }
  const TMemRow& Rows(int index) const { return *FRows[size_t(index)]; }

 protected:
  virtual void OpenData() {}
  virtual void CloseData() {}
  virtual bool KeepRowsOnClose() const { return false; }
  virtual void DoApplyInsert(TMemRow& row) {}
  virtual void DoApplyUpdate(const TMemRow& oldRow, TMemRow& newRow) {}
  virtual void DoApplyDelete(const TMemRow& row) {}
  // Order of two rows for Sort (negative, 0, positive).
  virtual int CompareRows(const TMemRow& a, const TMemRow& b) const;

  // Row store for descendants.
  TMemRow& AddRow(std::vector<Variant> values);
  void ClearRows();
  TMemRow* FindRow(Int64 id) const;
  // Re-applies filter and sort to the rows (after changing them directly).
  void ReloadRows();
  // The row of the active record, nullptr when none (e.g. inserting).
  TMemRow* ActiveRow() const;
  // The row the cursor is on, nullptr before the first or after the last.
  TMemRow* CursorRow() const;

  // TDataSet interface.
  void InternalOpen() override;
  void InternalPrepare() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FCursorOpen; }
  TGetResult GetRecord(TRecordBuffer& buf, TGetMode mode, bool doCheck) override;
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = int(FView.size()); }
  void InternalSetToRecord(const TRecordBuffer& buf) override;
  void InternalGotoBookmark(Int64 bookmarkId) override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalRefresh() override { ReloadRows(); }
  int GetRecordCount() const override { return int(FView.size()); }
  int GetRecNo() const override;
  void SetRecNoValue(int value) override;
  void FilterChanged() override { ReloadRows(); }
  bool BookmarkIdValid(Int64 id) const override { return ViewPos(id, -1) >= 0; }
  int CompareBookmarkIds(Int64 a, Int64 b) const override;

 private:
  void RebuildView();
  int ViewPos(Int64 id, NativeInt hint) const;
  void FillBuffer(TRecordBuffer& buf, const TMemRow& row);
  void RowFromBuffer(const TRecordBuffer& buf, TMemRow& row) const;
  int FindInView(const std::vector<TField*>& fields, const std::vector<Variant>& keys, TLocateOptions options);
  void ParseSort();

  std::vector<std::unique_ptr<TMemRow>> FRows;
  std::vector<TMemRow*> FView;
  std::unordered_map<Int64, TMemRow*> FById;
  mutable std::unordered_map<Int64, int> FViewPos;
  mutable bool FViewPosValid = false;
  int FCursor = -1;
  bool FCursorOpen = false;
  Int64 FNextId = 1;
  String FSortText;
  struct SortKey {
    String name;
    int def = -1;
    bool desc = false;
  };
  std::vector<SortKey> FSortKeys;
  TRecordBuffer FTempBuffer;
};
