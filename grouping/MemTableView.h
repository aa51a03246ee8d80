#pragma once
// TMemTableViewEh: the view of a TMemTableDataSetEh (MemTableDataSet.h):
// its rows, the tree behind a tree view, the way from a record to its row,
// the open instant reads, and what the receivers gave the dataset (filters,
// the bracket of a grouping change). Only the dataset's own files use it.

#include "grouping/RecordsList.h"
#include "grouping/TreeList.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TMemTableDataSetEh;
class TMemTableFieldValueListEh;

// A node of the tree view: its record and the record's serial number, which
// tells the record apart after it was freed (its address may serve another).
class TMemTableTreeNodeEh : public TBaseTreeNodeEh {
  RTL_CLASS(TMemTableTreeNodeEh, TBaseTreeNodeEh)
 public:
  TMemTableTreeNodeEh() = default;
  TMemoryRecordEh* Record() const { return static_cast<TMemoryRecordEh*>(Data()); }
  Cardinal RecordHash = 0;
};

// Orders keys of a tree: Null first, values of one kind by value, values
// that can't be compared by kind and text.
int MTCompareTreeKeys(const Variant& A, const Variant& B);

class TMemTableViewEh {
 public:
  explicit TMemTableViewEh(TMemTableDataSetEh* DataSet);
  ~TMemTableViewEh();

  // ---- rows ------------------------------------------------------------------
  // The records of the rows; nullptr is the row of a record being inserted.
  std::vector<TMemoryRecordEh*> Rows;
  // In a tree view, the node of every row (nullptr for an inserted record).
  std::vector<TBaseTreeNodeEh*> Nodes;
  int Count() const { return int(Rows.size()); }
  // The row of Rec (Hint first), -1 when it is not in the view.
  int RowOf(const TMemoryRecordEh* Rec, NativeInt Hint = -1) const;
  // Rows were added, removed or moved: the positions are counted again on
  // the next RowOf.
  void RowsMoved() { FPositionsValid = false; }
  void InsertRow(int Row, TMemoryRecordEh* Rec, TBaseTreeNodeEh* Node = nullptr);
  void EraseRows(int Row, int Count);

  // ---- how the view is made ---------------------------------------------------
  struct TSortKey {
    int Field = -1;  // position in the table's structure
    bool Desc = false;
  };
  std::vector<TSortKey> SortKeys;
  // The structure position of each field definition's field (-1: none).
  std::vector<int> DefToStruct;
  bool TreeMode = false;
  int KeyField = -1;
  int ParentField = -1;
  TOwnedPtr<TTreeListEh> Tree;
  // Negative, zero or positive as the sort keys order two records.
  int CompareRecords(const TMemoryRecordEh* A, const TMemoryRecordEh* B) const;
  // Puts Records in the order of the sort keys, records of equal keys in
  // their order.
  void SortRecords(std::vector<TMemoryRecordEh*>& Records) const;
  // Where a record that comes into a list view goes: by the sort keys, else
  // by its place in the records list.
  int InsertionRow(const TMemoryRecordEh* Rec) const;
  // The list view: Passing decides which records show.
  template <typename F>
  void BuildList(TRecordsListEh* List, F&& Passing);
  // The tree view; Passing as above. Nodes keep their expanded state from
  // the previous tree (by record), new ones take DefaultExpanded.
  void BuildTree(TRecordsListEh* List, const std::vector<bool>& Passing, bool DefaultExpanded);
  // The rows of a tree: the nodes shown, in order.
  void FlattenTree();
  // The rows shown below a node of the tree, in order, put in at Row (the
  // rows there move down); returns how many came in.
  int InsertShownDescendants(TBaseTreeNodeEh* Node, int Row);

  // ---- records by identity ------------------------------------------------------
  // The record with this serial number (its bookmark), nullptr.
  TMemoryRecordEh* RecordByHash(Int64 Hash, TRecordsListEh* List);
  void RecordJoined(TMemoryRecordEh* Rec);
  void RecordLeft(TMemoryRecordEh* Rec);
  void ForgetRecords() {
    FByHash.clear();
    FByHashValid = false;
  }

  // ---- instant reads ------------------------------------------------------------
  struct TRead {
    int Row = -1;
    TRecordBuffer* Buffer = nullptr;  // nullptr: the active record
  };
  std::vector<TRead> Reads;
  // A buffer for the instant read at Depth (kept for the next reads).
  TRecordBuffer* ReadBuffer(size_t Depth);
  TRecordBuffer Scratch;

  // ---- what receivers gave --------------------------------------------------------
  std::vector<IMemTableViewReceiverEh*> Receivers;
  struct TFilterProc {
    int Handle = 0;
    TMemTableFilterProcEh Proc;
    TObject* Owner = nullptr;
  };
  std::vector<TFilterProc> FilterProcs;
  int NextFilterHandle = 1;
  int GroupingChangeCount = 0;
  bool HeldEvents = false;
  std::vector<TMemTableFieldValueListEh*> ValueLists;

  // ---- a change in progress ------------------------------------------------------------
  // The tree keys of a record about to change, and the row of a record about
  // to leave the list.
  TMemoryRecordEh* ChangingRecord = nullptr;
  Variant ChangingKey;
  Variant ChangingParent;
  int LeavingRow = -1;

 private:
  TMemTableDataSetEh* FDataSet;
  // The row of each record by its position in the records list.
  mutable std::vector<int> FPositions;
  mutable bool FPositionsValid = false;
  std::unordered_map<Int64, TMemoryRecordEh*> FByHash;
  bool FByHashValid = false;
  std::vector<std::unique_ptr<TRecordBuffer>> FReadBuffers;
};

template <typename F>
void TMemTableViewEh::BuildList(TRecordsListEh* List, F&& Passing) {
  Rows.clear();
  Nodes.clear();
  Rows.reserve(size_t(List->Count()));
  for (int i = 0; i < List->Count(); ++i) {
    TMemoryRecordEh* rec = List->Rec(i);
    if (rec->UpdateStatus() == usDeleted || !Passing(rec)) continue;
    Rows.push_back(rec);
  }
  RowsMoved();
}
