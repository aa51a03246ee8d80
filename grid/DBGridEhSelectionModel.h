#pragma once
// The selection model of a data grid: what is selected (records, a
// rectangle, columns or everything) with the selected records' list, the
// shapes the user may select, and the selection the keys or the mouse are
// extending (its anchor record and the anchor's mark). The grid owns it
// (TCustomDBGridEh::SelectionModel) and changes it only through the steps
// below: what the mouse selects (a press on records, cells, columns and the
// indicator title, and the drag that extends it), what the keys select (a
// step over the records, the rectangle's corner following the current
// cell), and the answers kept over a paint pass. What the model needs of the
// grid it asks through the grid's public steps.
#include "grid/DBGridEhSelection.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"

class TColumnEh;
class TCustomDBGridEh;
class TDataSet;

class TDBGridSelectionModelEh {
 public:
  // AGrid: the grid whose records and columns are selected.
  explicit TDBGridSelectionModelEh(TCustomDBGridEh& AGrid);
  ~TDBGridSelectionModelEh();
  TDBGridSelectionModelEh(const TDBGridSelectionModelEh&) = delete;
  TDBGridSelectionModelEh& operator=(const TDBGridSelectionModelEh&) = delete;

  TDBGridEhSelection* Selection() const { return FSelection.get(); }
  TBookmarkListEh* Bookmarks() const { return FBookmarks.get(); }
  TDBGridEhSelectionType SelectionType() const { return FSelection->SelectionType(); }
  // The shapes the user may select; a current selection of a shape no
  // longer allowed is cleared.
  TDBGridEhAllowedSelections AllowedSelections() const { return FAllowedSelections; }
  void SetAllowedSelections(TDBGridEhAllowedSelections Value);
  bool Allows(TDBGridEhSelectionType Type) const { return FAllowedSelections.Contains(Type); }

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
  // The grid's dataset opened or closed: the selection belonged to the
  // records it showed.
  void LinkActive(bool Value);

  // ---- the keys ----
  // A key press decides whether extending marks records as the anchor's
  // opposite (Ctrl, or a grid that keeps its selection).
  void SetAntiSelection(bool Value) { FAntiSelection = Value; }
  // A key step of Step (1 or -1) records that extends the records'
  // selection leaves the current record of DataSet: the first step anchors
  // the selection there and marks the record, a step back towards the
  // anchor takes the record out (or gives it the anchor's former state).
  // True when the record the step reaches is to be marked (MarkReachedRow).
  bool LeaveRow(TDataSet& DataSet, int Step);
  void MarkReachedRow();
  // A rectangle is to be extended from the current cell (column ColIndex
  // in record Bookmark): any other selection gives way to a rectangle
  // anchored there.
  void AnchorRect(int ColIndex, const TBookmark& Bookmark);

  // ---- the mouse ----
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
  // The rectangle's drag (or a key step) reaches the column ColIndex in
  // record Bookmark.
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
