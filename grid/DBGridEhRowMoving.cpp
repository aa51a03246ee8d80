// The data grid's record moving (dghRecordMoving): a press in the indicator
// of a data row drags the record (or the selected records) to another place;
// the shared move line shows where they will land, timer 1 scrolls the view
// while the mouse is past the data, and the drop moves them through
// OnMoveRecords or DefaultMoveDataRows.
#include "grid/DBGridEhRowMoving.h"
#include "controls/GridDragWindows.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhSelection.h"
#include "platform/data/DataLink.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Control.h"

#include <algorithm>

namespace {

// Carries a record drag from the press to the drop. CheckBeginRowMoving fills the shared
// TDataRowMoveEh and sets dgsRowMoving, which the later steps require. MoveDataRowAndScroll turns
// each mouse point into a target row and tree level, and keeps them only if MoveSelectedDataRows
// accepts them with CheckOnly set. EndRowMoving makes the same call without CheckOnly to move the
// records. Rows in the state are grid rows: TopDataOffset is subtracted to get a data row, and
// MoveDataRows turns that into a record number.
constexpr unsigned kRowMovingInterval = 60;
constexpr int kTreeLevelIndent = 18;

bool InTreeMode(IMemTableEh* Table) { return Table && Table->GetTreeViewMode(); }

}  // namespace

int TCustomDBGridEh::MoveRowDest() const {
  // The state object stays allocated after a drag, so its presence alone does not mean that one is
  // running; the grid state must agree, or the answer is -1.
  return FPrivate->FRowMove && FPrivate->FDBGridEhState == dgsRowMoving ? FPrivate->FRowMove->RowDest : -1;
}

bool TCustomDBGridEh::DataRowMoveVisible() const { return FPrivate->FRowMove && FPrivate->FRowMove->LineVisible; }

// ---- starting --------------------------------------------------------------------------------

bool TCustomDBGridEh::CheckBeginRowMoving(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft || Shift.Contains(ssDouble)) return false;
  if (!FPrivate->FRowMove) FPrivate->FRowMove = std::make_unique<TDataRowMoveEh>();
  FPrivate->FRowMove->PressShiftKnown = true;
  FPrivate->FRowMove->PressShift = Shift;
  // The press's modifiers count only during this call. Once the flag is cleared, the
  // three-argument form reads the keyboard again.
  const auto forget = ScopeExit([this] {
    if (FPrivate->FRowMove) FPrivate->FRowMove->PressShiftKnown = false;
  });
  return CheckBeginRowMoving(X, Y, false);
}

bool TCustomDBGridEh::CheckBeginRowMoving(int MouseX, int MouseY, bool CheckInOnly) {
  if (!DataLink()->Active() || !FPrivate->FOptionsEh.Contains(dghRecordMoving)) return false;
  TDataSet* ds = DataLink()->DataSet();
  // Bof and Eof together mean an empty dataset, which has no record to drag.
  if (!ds || (ds->Bof() && ds->Eof())) return false;
  const TGridCoord cell = MouseCoord(MouseX, MouseY);
  if (cell.X < 0 || cell.X >= FPrivate->FIndicatorOffset || cell.Y < 0) return false;
  int areaCol = 0, areaRow = 0;
  if (GetCellAreaType(cell.X, cell.Y, areaCol, areaRow).VertType != vctDataEh) return false;
  // Grid rows count the rows above the data: with TopDataOffset 1, grid row 4 is data row 3.
  const int dataRow = cell.Y - TopDataOffset();
  if (dataRow < 0 || dataRow >= InstantReadRecordCount()) return false;

  TBookmark bookmark;
  int level = -1;
  {
    // The bookmark and level are taken while the read object stands on the pressed row, which need
    // not be the current record.
    TGridRowReadEh read(this, dataRow);
    bookmark = ds->Bookmark();
    if (InTreeMode(IntMemTable())) level = IntMemTable()->GetTreeNodeLevel();
  }
  // Where records can be selected, a press with Shift, Alt or Ctrl does not start a drag, and
  // neither does a press on a record outside the selection.
  if (CanSelectType(gstRecordBookmarks)) {
    const TShiftState shift = FPrivate->FRowMove && FPrivate->FRowMove->PressShiftKnown ? FPrivate->FRowMove->PressShift
                                                                                        : KeyboardStateToShiftState();
    if (shift.Contains(ssShift) || shift.Contains(ssAlt) || shift.Contains(ssCtrl)) return false;
    if (SelectedRows()->IndexOf(bookmark) < 0) return false;
  }
  // A query ends here, before any drag state is written, so it can be asked at any time without
  // disturbing the state.
  if (CheckInOnly) return true;

  if (!FPrivate->FRowMove) FPrivate->FRowMove = std::make_unique<TDataRowMoveEh>();
  TDataRowMoveEh& m = *FPrivate->FRowMove;
  // Source and target start equal; EndRowMoving moves nothing unless the row or the level has
  // changed by then.
  m.RowSour = m.RowDest = cell.Y;
  m.BookmarkSour = bookmark;
  m.RowSourLevel = m.RowDestLevel = level;
  m.LastMouse = TPoint(MouseX, MouseY);
  int origin = cell.Y, destination = cell.Y;
  if (BeginDataRowDrag(origin, destination, TPoint(MouseX, MouseY))) {
    // The state must be set before DrawDataRowMove, which returns at once in any other state. If
    // BeginDataRowDrag refuses, there is no line, timer or capture, but the result is still true.
    FPrivate->FDBGridEhState = dgsRowMoving;
    Repaint();
    m.LeftBounds = CalcLeftMoveLine(cell.Y, TPoint(MouseX, MouseY), m.RowDestLevel);
    DrawDataRowMove(m.LeftBounds, ClientWidth());
    ResetTimer(kRowMovingInterval);
    FPrivate->FMouseState->SetTracking(true);
    SetMouseCapture(true);
  }
  return true;
}

// Returns the x where the move line starts and writes the tree level a drop would give. Outside
// tree mode these are 0 and -1.
int TCustomDBGridEh::CalcLeftMoveLine(int ARow, TPoint MousePt, int& TreeLevel) {
  IMemTableEh* table = IntMemTable();
  if (!InTreeMode(table) || !FPrivate->FRowMove) {
    TreeLevel = -1;
    return 0;
  }
  const int first = TopDataOffset();
  const int last = first + std::max(0, InstantReadRecordCount() - 1);
  // A mouse above or below the rows is read as the first or last data row, so the tree levels come
  // from a row within the range.
  const int row = std::clamp(ARow, first, last);
  int level = 0, prev = 0, next = 0;
  {
    TGridRowReadEh read(this, row - first);
    level = table->GetTreeNodeLevel();
    prev = table->GetPrevTreeNodeLevel();
    next = std::max(1, table->GetNextTreeNodeLevel());
  }
  const int x0 = CellRect(FPrivate->FIndicatorOffset, row).Left;
  int start = x0 + kTreeLevelIndent * level;
  TreeLevel = level;
  // Below the source the line lies under the target row, so the target itself becomes the node
  // before the drop and the next node gives the default level.
  if (row > FPrivate->FRowMove->RowSour) {
    prev = level;
    TreeLevel = next;
    start = x0 + kTreeLevelIndent * next;
  }
  const int test = row >= FPrivate->FRowMove->RowSour ? x0 + kTreeLevelIndent * next : start;
  if (MousePt.X > test) {
    // The mouse can deepen the level to at most one below the preceding node. With x0 20, prev 1
    // and next 1 below the source, a mouse at 60 gives (60 - 20) / 18 = 2, within the cap of 2,
    // and the line starts at 56.
    TreeLevel = std::min((MousePt.X - x0) / kTreeLevelIndent, prev + 1);
    start = x0 + kTreeLevelIndent * TreeLevel;
  }
  return start;
}

// ---- the move line ---------------------------------------------------------------------------

void TCustomDBGridEh::DrawDataRowMove(int LeftBoundary, int RightBoundary) {
  if (FPrivate->FDBGridEhState != dgsRowMoving || !FPrivate->FRowMove) return;
  TDataRowMoveEh& m = *FPrivate->FRowMove;
  const TRect cell = CellRect(0, m.RowDest);
  // The line is drawn under the target when the drag goes down, and also when the row is unchanged
  // but the level has become shallower.
  const bool below = m.RowDest > m.RowSour || (m.RowDest == m.RowSour && m.RowDestLevel < m.RowSourLevel);
  const TPoint at(LeftBoundary, below ? cell.Bottom : cell.Top);
  TGridMoveLineEh* line = GetMoveLineEh();
  // The move line window is shared, so it is only moved if this drag showed it; otherwise
  // StartShow gives it its direction and length.
  if (m.LineVisible && line->Visible())
    line->MoveToFor(this, at);
  else
    line->StartShow(this, at, false, RightBoundary - LeftBoundary, this);
  m.LineVisible = true;
}

void TCustomDBGridEh::HideDataRowMove() {
  if (FPrivate->FRowMove) FPrivate->FRowMove->LineVisible = false;
  GetMoveLineEh()->Hide();
}

// ---- following the mouse ---------------------------------------------------------------------

void TCustomDBGridEh::MoveDataRowAndScroll(int X, int Y) {
  if (FPrivate->FDBGridEhState != dgsRowMoving || !FPrivate->FRowMove) return;
  TDataRowMoveEh& m = *FPrivate->FRowMove;
  // Stored before any early return, so that the next timer tick continues from the newest point.
  m.LastMouse = TPoint(X, Y);
  const TPoint pt(X, Y);
  const int hit = MouseCoord(X, Y).Y;
  int level = -1;
  const int left = CalcLeftMoveLine(hit, pt, level);
  const TRect data = DataRect();
  const bool above = Y < data.Top;
  const bool below = Y >= data.Bottom || Y >= ClientHeight();
  const int first = TopDataOffset();
  TDataSet* ds = DataLink()->DataSet();
  TAxisGridDataLinkEh* link = DataLink();
  int dest = m.RowDest;

  if (!MemTableSupport()) {
    if (!above && !below && hit == m.RowDest) return;
    if (below) {
      ds->MoveBy(link->RecordCount() - link->ActiveRecord());
      ds->MoveBy(1);
      dest = first + link->RecordCount() - 1;
      Repaint();
    } else if (above) {
      // Stepping to the first row of the link's buffer makes the further step of one go beyond the
      // rows shown. The drag thus moves the dataset's current record.
      ds->MoveBy(-link->ActiveRecord());
      ds->MoveBy(-1);
      dest = first;
      Repaint();
    } else if (hit >= first) {
      dest = hit;
    }
  } else {
    const int last = first + InstantReadRecordCount() - 1;
    const int fullBottom = CellRect(0, LastFullVisibleRow()).Bottom;
    // An unchanged row is skipped only if the line's start is unchanged too, since in a tree a
    // sideways move can change the level alone.
    if (left == m.LeftBounds && ((!above && Y < fullBottom && hit == m.RowDest) || (m.RowDest == first && above) ||
                                 (m.RowDest == last && below)))
      return;
    if (above) {
      if (m.RowDest != first && TopRow() > FixedRowCount()) {
        SetTopRow(TopRow() - 1);
        Repaint();
      }
      dest = std::max(first, TopRow());
    } else if (Y >= fullBottom) {
      if (LastFullVisibleRow() < last) {
        SetTopRow(TopRow() + 1);
        Repaint();
      }
      // LastFullVisibleRow is asked again after the scroll, so the target is a whole row in the
      // new view and not beyond the last record.
      dest = std::min(last, LastFullVisibleRow());
    } else if (hit >= first) {
      dest = std::min(hit, last);
    }
  }

  // A refused target leaves the former row, level and line in place, so a drop uses the last
  // accepted position.
  if (MoveSelectedDataRows(dest - first, level, true)) {
    m.RowDest = dest;
    m.RowDestLevel = level;
    m.LeftBounds = left;
    DrawDataRowMove(left, ClientWidth());
  }
}

// ---- ending ----------------------------------------------------------------------------------

void TCustomDBGridEh::EndRowMoving(int X, int Y, bool Accept) {
  // Timer, line, state and capture are released before Accept is looked at, so a cancelled drag
  // ends the same way.
  StopTimer();
  HideDataRowMove();
  FPrivate->FDBGridEhState = dgsNormal;
  FPrivate->FMouseState->SetTracking(false);
  SetMouseCapture(false);
  if (!Accept || !FPrivate->FRowMove) return;
  TDataRowMoveEh& m = *FPrivate->FRowMove;
  int origin = m.RowSour, destination = m.RowDest;
  if (EndRowDrag(origin, destination, TPoint(X, Y)) && (m.RowDest != m.RowSour || m.RowDestLevel != m.RowSourLevel))
    MoveSelectedDataRows(m.RowDest - TopDataOffset(), m.RowDestLevel, false);
}

// ---- moving the records ----------------------------------------------------------------------

bool TCustomDBGridEh::MoveSelectedDataRows(int ToIndex, int TreeLevel, bool CheckOnly) {
  // The selection goes as a whole; without one, a temporary list holds the pressed record. That
  // list lives only for this call, so a handler must not keep the pointer.
  if (SelectedRows()->Count() > 0) return MoveDataRows(SelectedRows(), ToIndex, TreeLevel, CheckOnly);
  TBMListEh dragged;
  if (FPrivate->FRowMove && !FPrivate->FRowMove->BookmarkSour.isEmpty())
    dragged.AppendItem(FPrivate->FRowMove->BookmarkSour);
  return MoveDataRows(&dragged, ToIndex, TreeLevel, CheckOnly);
}

bool TCustomDBGridEh::MoveDataRows(TBMListEh* BookmarkList, int ToIndex, int TreeLevel, bool CheckOnly) {
  const int toRecNo = MemTableSupport() ? ToIndex + 1 : DataRowToRecNo(ToIndex);
  // A handler replaces the default move entirely, and is called for the checks during the drag as
  // well as for the drop.
  if (OnMoveRecords) return OnMoveRecords(this, BookmarkList, toRecNo, TreeLevel, CheckOnly);
  return DefaultMoveDataRows(BookmarkList, toRecNo, TreeLevel, CheckOnly);
}

bool TCustomDBGridEh::DefaultMoveDataRows(TBMListEh* BookmarkList, int ToRecNo, int TreeLevel, bool CheckOnly) {
  if (IMemTableEh* table = IntMemTable()) {
    // The table puts the records in front of ToRecNo; a drop below the
    // first dragged record (the line under the target) goes behind it.
    int to = ToRecNo;
    if (!InTreeMode(table) && BookmarkList->Count() > 0) {
      // Only the first listed record decides the direction. From view number 2, a drop on ToRecNo
      // 6 gives 5 > 2 and to = 7, behind the sixth record; a drop on ToRecNo 2 stays 2.
      const int from = table->BookmarkToViewNo(BookmarkList->Items(0));
      if (from >= 0 && ToRecNo - 1 > from) ++to;
    }
    return table->MoveRecords(BookmarkList->List(), to, TreeLevel, CheckOnly);
  }
  TDataSet* ds = DataLink()->DataSet();
  if (!ds) return false;
  TAxisGridDataLinkEh* link = DataLink();
  const int k = link->ActiveRecord();
  const int c = link->RecordCount();
  // d is the distance from the middle buffered row to the active one. With 10 rows and active row
  // 7, d = 7 - 5 + 1 = 3 and the middle is row 4; with 9 rows, d = 7 - 4 = 3, again row 4.
  const int d = c % 2 == 0 ? k - c / 2 + 1 : k - c / 2;
  int recNo = 0;
  {
    TActiveRecordScope middle(*link, k - d);
    recNo = ds->RecNo();
  }
  const bool result = Center()->MoveRecords(this, BookmarkList->List(), ToRecNo, CheckOnly);
  if (CheckOnly) return result;
  // The position returns by record number, not by bookmark: first the number noted for the middle
  // row, then d rows on. After the move another record may hold that number.
  ds->SetRecNo(recNo);
  MoveBy(d);
  return result;
}
