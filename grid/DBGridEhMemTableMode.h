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
// through the grid or, where they are not public, through
// IDBGridMemTableModeHostEh, so a descendant's override still runs. The code is in
// DBGridEhMemTableMode.cpp and DBGridEhMemTableModeTreeArea.cpp.
//
// The grid's base header gives the drawing state type the tree area's step
// takes (every file that includes this one has it already through the
// grid's header).
#include "controls/BaseGrid.h"
#include "controls/ButtonFaces.h"
#include "platform/data/MemTableEh.h"

#include <functional>

class TAxisBarEh;
class TCanvas;
class TComponent;
class TCustomDBGridEh;
class TDataSet;
class TDBGridGroupRowsEh;
struct TRect;

// What the in-memory mode asks of its grid. The steps named as the grid's
// own are the grid's steps (a descendant's override of a virtual one runs);
// the grid's private half answers the others itself.
class IDBGridMemTableModeHostEh {
 public:
  virtual void UpdateRowCount() = 0;
  virtual void FetchRecordsInView() = 0;
  virtual bool ExtendedScrolling() = 0;
  virtual void InvalidateEditor() = 0;
  virtual void SetRowCountAndFooters(int NewRowCount) = 0;
  virtual void DrawGridTreeElement(TCanvas* Canvas, const TRect& ARect, int TreeElement, bool BackDot, double ScaleX,
                                   double ScaleY, bool RightToLeft, bool Coloured,
                                   TTreeViewGlyphStyleEh GlyphStyle) = 0;
  // The table the grid reads its rows from (nullptr: the dataset mode).
  virtual void SetIntMemTable(IMemTableEh* Value) = 0;
  // Runs Step as the grid following its data: the current cell it moves is
  // not the user's move.
  virtual void RunSyncing(const std::function<void()>& Step) = 0;
  // The colour the grid's empty areas are painted in.
  virtual TColor InternalColor() const = 0;

 protected:
  ~IDBGridMemTableModeHostEh() = default;
};

class TDBGridMemTableModeEh {
 public:
  // AGrid: the grid in the mode; AGroupRows: the grid's grouped rows, whose
  // nodes a grouped grid's rows are; AHost: the same grid's answers to the
  // part.
  TDBGridMemTableModeEh(TCustomDBGridEh& AGrid, TDBGridGroupRowsEh& AGroupRows, IDBGridMemTableModeHostEh& AHost);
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
  // The table's notices are changing the whole view (the row heights wait
  // for the end).
  bool WholeViewChanging() const { return FWholeGridChanged; }
  // A component goes: the table goes with its dataset, and its receivers
  // and filters with it.
  void Forget(TComponent* AComponent);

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
  // and CellTreeElementMouseDown (MouseShift: the keys of the mouse
  // operation; Ctrl on a group row's sign opens or closes its whole
  // subtree).
  int TreeAreaWidth();
  void DrawTreeArea(TCanvas* Canvas, TRect& ARect, bool IsDrawEdge, bool IsSubTreeArea);
  void DrawCellTreeArea(int DataCol, int DataRow, TGridDrawState AState, TRect& ARect, bool Draw3DRect);
  bool TreeElementMouseDown(int MouseX, int MouseY, bool CheckInOnly, TShiftState MouseShift);

 private:
  TCustomDBGridEh& FGrid;
  TDBGridGroupRowsEh& FGroupRows;
  IDBGridMemTableModeHostEh& FHost;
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
