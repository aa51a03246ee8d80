#pragma once
// The selection model of a data grid: what is selected (records, a
// rectangle, columns or everything) with the selected records' list, the
// shapes the user may select, and the selection the keys or the mouse are
// extending (its anchor record and the anchor's mark). The grid owns it
// (TCustomDBGridEh::SelectionModel). The part runs what the mouse selects
// (a press on records, cells, columns and the indicator title, and the drag
// that extends it; the code is in DBGridEhMouse.cpp) and the row answers
// kept over a paint pass; the keyboard's selection is still the grid's own
// (DBGridEhKeyboard.cpp) and reaches the state as a friend.
#include "grid/DBGridEhSelection.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"

class TColumnEh;
class TCustomDBGridEh;

class TDBGridSelectionModelEh {
 public:
  explicit TDBGridSelectionModelEh(TCustomDBGridEh& AGrid);
  ~TDBGridSelectionModelEh();
  TDBGridSelectionModelEh(const TDBGridSelectionModelEh&) = delete;
  TDBGridSelectionModelEh& operator=(const TDBGridSelectionModelEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }

  // Over a paint pass the record list's last answer is kept (see
  // TDBGridEhSelection::KeepRowAnswer).
  void KeepRowAnswers(bool Value) { FSelection->KeepRowAnswer(Value); }
  // Something is selected and it holds the cell of Column in record
  // Bookmark.
  bool CellSelected(TColumnEh* Column, const TBookmark& Bookmark);
  // Toggles the current record's mark.
  void ToggleCurrentRow();
  // The selection keys and mouse extend ends.
  void StopSelecting() { FSelecting = false; }

  // A press of a column's selection zone: a range with Shift, one more or
  // less with Ctrl, else the column alone.
  void PressColumn(TColumnEh* Column, TShiftState Shift);
  // The drag over the columns' selection zone reaches Column.
  void DragColumnsTo(TColumnEh* Column);
  // A left press of a data cell of Column in record Bookmark that may select
  // a rectangle: with Shift the rectangle spans from the cell that was
  // current (OldCol in OldBookmark) to it; else (emptied first with
  // ClearSel) the pressed cell anchors the rectangle a drag makes.
  void PressRectCell(TColumnEh* Column, int OldCol, const TBookmark& OldBookmark, const TBookmark& Bookmark, bool Shift,
                     bool ClearSel);
  // The rectangle's drag reaches the column ColIndex in record Bookmark.
  void DragRectTo(int ColIndex, const TBookmark& Bookmark);
  // A press that selects records: with Shift every record from the current
  // one Delta rows on joins; a left press toggles the record (Toggle: Ctrl,
  // no dghClearSelection or the row check boxes) or selects it alone.
  void PressRows(bool LeftButton, bool Shift, int Delta, bool Toggle, bool ClearSel);
  // The press goes on as a drag over the records from the current one
  // (Bookmark), marking them as the anchor's opposite with AntiSelection.
  void StartRowDrag(const TBookmark& Bookmark, bool AntiSelection);
  // A left press of the indicator's title in a multi-select grid: clears a
  // selection, else selects every record (or all, where allowed).
  void PressIndicatorTitle();

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TDBGridEhSelection> FSelection;
  TOwnedPtr<TBookmarkListEh> FBookmarks;
  TDBGridEhAllowedSelections FAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
  // The selection the keys or the mouse are extending.
  bool FAntiSelection = false;
  bool FSelecting = false;
  TBookmark FSelectionAnchor;
  bool FSelectionAnchorSelected = false;
};
