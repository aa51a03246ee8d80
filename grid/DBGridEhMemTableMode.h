#pragma once
// The in-memory mode of a data grid (every record of an in-memory table's
// view is a row, read without moving the cursor), and the part that runs
// it: taking up the dataset's table and leaving it, the instant reads of a
// row (the link's buffer row in the dataset mode, the view row in the
// in-memory mode), the row count and the current row following the view,
// the records fetched as they come into view, the table's notices, and the
// tree area of a table that shows its view as a tree (its drawing and the
// press on a node's sign). It keeps whether the grid may take the mode up,
// the dataset whose table it took, the record an instant read stands in
// for, the grid's search filter registered with the table, and the table's
// notices in progress. The grid owns it (TCustomDBGridEh::MemTableMode):
// the grid's in-memory and tree-area steps hand over to it in one line, and
// the part calls the grid's virtual steps (MTViewDataEvent, UpdateRowCount,
// FetchRecordsInView, ExtendedScrolling, GetCellTreeElmentsAreaWidth, ...)
// through the grid, so a descendant's override still runs. The code is in
// DBGridEhMemTable.cpp and DBGridEhTreeArea.cpp.
//
// The grid's base header gives the drawing state type the tree area's step
// takes (every file that includes this one has it already through the
// grid's header).
#include "controls/BaseGrid.h"
#include "platform/data/MemTableEh.h"

class TAxisBarEh;
class TCanvas;
class TCustomDBGridEh;
class TDataSet;
struct TRect;

class TDBGridMemTableModeEh {
 public:
  explicit TDBGridMemTableModeEh(TCustomDBGridEh& AGrid);
  ~TDBGridMemTableModeEh();
  TDBGridMemTableModeEh(const TDBGridMemTableModeEh&) = delete;
  TDBGridMemTableModeEh& operator=(const TDBGridMemTableModeEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TDataSet* TableDataSet() const { return FIntMemTableDataSet; }
  // The grid's TryUseMemTableInt, SetTryUseMemTableInt, MemTableFilterHandle
  // and SetMemTableFilterHandle.
  bool TryUse() const { return FTryUseMemTableInt; }
  void SetTryUse(bool Value);
  int FilterHandle() const { return FFilterObj; }
  void SetFilterHandle(int Value) { FFilterObj = Value; }
  // The whole view is changing: the row heights wait for its end.
  bool WholeGridChanging() const { return FWholeGridChanged; }

  // The grid's CheckIMemTable and LeaveIMemTable.
  void CheckTable();
  void LeaveTable();
  // The grid's InstantReadRecordEnter, InstantReadRecordLeave,
  // InstantReadRecordCount, CurrentDataRowNum and IsCurrentRow.
  void ReadEnter(int DataRowNum);
  void ReadLeave();
  int ReadCount();
  int CurrentDataRowNum();
  bool IsCurrentRow(int DataRowNum);
  // The grid's MTUpdateRowCount, ExtendedScrolling, RecordViewScrolling,
  // MTScroll, FetchRecordsInView, MTViewDataEvent and LookupStateChanged.
  void UpdateRowCount();
  bool ExtendedScrolling();
  bool RecordViewScrolling();
  void Scroll(int Distance);
  void FetchRecordsInView();
  void ViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum);
  void LookupStateChanged(TAxisBarEh* AxisBar);

  // ---- the tree area ----
  // The grid's GetCellTreeElmentsAreaWidth, DrawTreeArea, DrawCellTreeArea
  // and CellTreeElementMouseDown.
  int TreeAreaWidth();
  void DrawTreeArea(TCanvas* Canvas, TRect& ARect, bool IsDrawEdge, bool IsSubTreeArea);
  void DrawCellTreeArea(int DataCol, int DataRow, TGridDrawState AState, TRect& ARect, bool Draw3DRect);
  bool TreeElementMouseDown(int MouseX, int MouseY, bool CheckInOnly);

 private:
  friend class TCustomDBGridEh;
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
