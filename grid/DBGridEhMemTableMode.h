#pragma once
// The in-memory mode of a data grid (every record of an in-memory table's
// view is a row, read without moving the cursor): whether the grid may take
// the mode up, the dataset whose table it took, the record an instant read
// stands in for, the grid's search filter registered with the table, and
// the table's notices in progress. The grid owns it
// (TCustomDBGridEh::MemTableMode) and works on it in DBGridEhMemTable.cpp.
class TCustomDBGridEh;
class TDataSet;

class TDBGridMemTableModeEh {
 public:
  explicit TDBGridMemTableModeEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridMemTableModeEh(const TDBGridMemTableModeEh&) = delete;
  TDBGridMemTableModeEh& operator=(const TDBGridMemTableModeEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TDataSet* TableDataSet() const { return FIntMemTableDataSet; }

 private:
  friend class TCustomDBGridEh;
  // The row detail part leaves the row heights alone while the whole view
  // is changing.
  friend class TDBGridRowDetailEh;
  TCustomDBGridEh& FGrid;
  // TryUseMemTableInt: false keeps the grid in the dataset mode.
  bool FTryUseMemTableInt = true;
  // The dataset whose table the grid took up (nullptr: the dataset mode).
  TDataSet* FIntMemTableDataSet = nullptr;
  // The record an instant read of a row stands in for, put back when it
  // ends: the link's buffer index, or the table's view row (-1: none).
  int FOldActiveRecord = -1;
  // The table fetches records for the grid; a whole-view change is pending.
  bool FFetchingRecords = false;
  bool FWholeGridChanged = false;
  // The grid's search filter registered with the table (0: none).
  int FFilterObj = 0;
};
