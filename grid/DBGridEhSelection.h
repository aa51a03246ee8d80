#pragma once
// The data grid's selection (TDBGridEhSelection): nothing (gstNon), whole
// records kept as bookmarks (gstRecordBookmarks, the grid's selected-row
// list TBookmarkListEh), a rectangle of cells between two corners
// (gstRectangle, TDBGridEhSelectionRect), whole columns (gstColumns,
// TDBGridEhSelectionCols) or everything (gstAll).
//
//   TDBGridEhSelection* s = grid->Selection();
//   s->Rows()->SetCurrentRowSelected(true);      // records: the type follows
//   s->Rect()->Select(col, bookmark, false);      // a rectangle: the anchor,
//   s->Rect()->Select(col2, bookmark2, true);     // then the moving corner
//   s->Columns()->Select(grid->Column(2), false); // a click in a title band
//   s->Columns()->SelectShift(grid->Column(5));   // Shift+click: the range
//   if (s->DataCellSelected(column->Index(), ds->Bookmark())) ...
//   s->Clear();
//
// Columns are named by their index in the grid's Columns collection (a
// hidden column keeps its index); records by bookmarks compared in the
// dataset's own order. Each change of the shape or its contents reaches the
// grid's SelectionChanged (OnSelectionChanged).
//
// The grid keeps a second selection without a grid: the copy the search
// filter takes when it starts (AssignAsBaseRef). Its record list keeps the
// bookmarks and the dataset they belong to.

#include "controls/BookmarkList.h"
#include "controls/GridAxis.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

class TColumnEh;
class TCustomDBGridEh;
class TDBGridEhSelection;

enum TDBGridEhSelectionType { gstRecordBookmarks, gstRectangle, gstColumns, gstAll, gstNon };
RTL_ENUM_INFO(TDBGridEhSelectionType, "gstRecordBookmarks", "gstRectangle", "gstColumns", "gstAll", "gstNon")
using TDBGridEhAllowedSelections = TSet<TDBGridEhSelectionType>;
// The set the grid's allowed selections are kept in, by its other name.
using TDBGridEhAllowedSelection = TDBGridEhAllowedSelections;
RTL_SET_INFO(TDBGridEhAllowedSelections, TDBGridEhSelectionType)

// The grid's list of selected records: a bookmark list bound to the grid
// (its dataset, its repaints and its selection). A list without a grid (the
// search filter's copy) compares its bookmarks in the dataset it was copied
// from.
class TBookmarkListEh : public TBMListEh {
  RTL_CLASS(TBookmarkListEh, TBMListEh)
 public:
  explicit TBookmarkListEh(TCustomDBGridEh* AGrid = nullptr);
  ~TBookmarkListEh() override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  void Clear() override;
  // Selecting the current record of an empty dataset does nothing.
  void SetCurrentRowSelected(bool Value) override;
  // Records gained while another shape was selected make the selection a
  // record selection; every change updates and announces the selection.
  void ListChanged(TObject* Sender) override;
  // The grid rows of the first and the last selected record in the data
  // link's buffer, over all columns; (-1, -1, -1, -1) when none is there.
  TGridRect SelectionToGridRect();
  // Clears, then takes every bookmark of Rows in its order.
  void Assign(TBookmarkListEh* Rows);
  // The copy the search filter keeps: the bookmarks of Rows and its dataset.
  void AssignAsBaseRef(TBookmarkListEh* Rows);

 protected:
  TDataSet* GetDataSet() override;
  void Invalidate() override;
  void UpdateState() override;

 private:
  TCustomDBGridEh* FGrid;
  // The dataset of a copy without a grid.
  TDataSet* FDataSet = nullptr;
};

// A data cell: the column's index in Columns (-1: none) and the record.
struct TDBCell {
  int Col = -1;
  TBookmark Row;
};

// A rectangle of data cells: the corner where it started (the anchor) and
// the moving corner (the shift cell).
class TDBGridEhSelectionRect {
 public:
  TDBGridEhSelectionRect(TCustomDBGridEh* AGrid, TDBGridEhSelection* ASelection);

  // Without AddSel (or without an anchor yet) both corners become the cell,
  // else the moving corner does. A rectangle of one cell is no selection.
  void Select(int ACol, const TBookmark& ARow, bool AddSel);
  void Clear();
  void Assign(TDBGridEhSelectionRect* Rect);
  // The cell lies between the corners. The corners need the grid's dataset
  // open: otherwise these raise EInvalidGridOperationEh.
  bool DataCellSelected(int DataCol, const TBookmark& DataRow);
  TBookmark TopRow();
  TBookmark BottomRow();
  int LeftCol();
  int RightCol();
  const TDBCell& Anchor() const { return FAnchor; }
  const TDBCell& ShiftCell() const { return FShiftCell; }
  // The client rectangle of the cells between two corners as far as they
  // are in view (empty when none is).
  TRect BoxRect(int ALeft, const TBookmark& ATop, int ARight, const TBookmark& ABottom);
  // The grid cells of the selected cells in view; (-1, -1, -1, -1) when none.
  TGridRect SelectionToGridRect();
  TCustomDBGridEh* GetGrid() const { return FGrid; }

 private:
  void CheckState(const char* What);
  int Compare(const TBookmark& A, const TBookmark& B);

  TDBCell FAnchor;
  TDBCell FShiftCell;
  TCustomDBGridEh* FGrid;
  TDBGridEhSelection* FSelection;
};

// Selected columns, kept in the order of their indexes.
class TDBGridEhSelectionCols {
 public:
  TDBGridEhSelectionCols(TCustomDBGridEh* AGrid, TDBGridEhSelection* ASelection);
  ~TDBGridEhSelectionCols();

  int Count() const { return int(FList.size()); }
  TColumnEh* Items(int Index) const { return FList[size_t(Index)]; }
  int IndexOf(TColumnEh* ACol) const;
  bool Contains(TColumnEh* ACol) const { return IndexOf(ACol) >= 0; }
  const std::vector<TColumnEh*>& List() const { return FList; }
  // The column where the last plain or Ctrl selection started, and the one
  // the last Shift extension reached.
  TColumnEh* Anchor() const { return FAnchor; }
  TColumnEh* ShiftCol() const { return FShiftCol; }

  // Inserts the column in index order; only an appended one announces the
  // change.
  void Add(TColumnEh* ACol);
  void Clear();
  // A click: the column alone (or added, with AddSel) and the new anchor.
  void Select(TColumnEh* ACol, bool AddSel);
  // A Ctrl+click: the column in or out, the new anchor.
  void InvertSelect(TColumnEh* ACol);
  // A Shift+click: the range from the anchor to ACol takes the anchor's
  // state; moving back towards the anchor undoes what this extension did.
  void SelectShift(TColumnEh* ACol);
  // Drops columns that left the grid and sorts the rest again.
  void Refresh();
  // The grid columns from the first to the last listed column, all rows.
  TGridRect SelectionToGridRect();
  // A column goes away: it leaves the list.
  void ColumnGone(TColumnEh* ACol);
  // Copies the list (not the anchors).
  void Assign(TDBGridEhSelectionCols* Cols);

 private:
  void MakeColumnSelection();
  void RemoveAt(int Index);
  void InvalidateColumn(TColumnEh* ACol);
  void Changed();

  std::vector<TColumnEh*> FList;
  TColumnEh* FAnchor = nullptr;
  TColumnEh* FShiftCol = nullptr;
  std::vector<TColumnEh*> FShiftSelectedCols;
  TCustomDBGridEh* FGrid;
  TDBGridEhSelection* FSelection;
};

class TDBGridEhSelection : public TObject {
  RTL_CLASS(TDBGridEhSelection, TObject)
 public:
  // A selection of AGrid, or (nullptr) a copy that keeps its own record list.
  explicit TDBGridEhSelection(TCustomDBGridEh* AGrid = nullptr);
  ~TDBGridEhSelection() override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  TDBGridEhSelectionType SelectionType() const { return FSelectionType; }
  // A change announces itself and reloads the grid's editor.
  void SetSelectionType(TDBGridEhSelectionType Value);
  // The grid's selected-row list (the copy's own list without a grid).
  TBookmarkListEh* Rows() const;
  TDBGridEhSelectionRect* Rect() const { return FRect.get(); }
  TDBGridEhSelectionCols* Columns() const { return FColumns.get(); }

  // The data cell of column DataCol (an index in Columns) in record DataRow.
  bool DataCellSelected(int DataCol, const TBookmark& DataRow);
  // Back to gstNon, emptying what the old shape held; the grid's editor
  // shows again when it always shows (also when emptying raised).
  void Clear();
  void SelectAll();
  // The data link opened or closed: the record list and the shape are
  // emptied.
  void LinkActive(bool Value);
  // Drops records that no longer exist, or an empty column list.
  void Refresh();
  // An empty record or column list is no selection (set quietly).
  void UpdateState();
  // The grid cells that show the selection, for repainting.
  TGridRect SelectionToGridRect();
  void Assign(TDBGridEhSelection* Source);
  // As Assign, but the records as the search filter keeps them and the
  // rectangle's type only.
  void AssignAsBaseRef(TDBGridEhSelection* Source);
  // Announces a change to the grid (its SelectionChanged).
  virtual void SelectionChanged();
  // Sets the type without announcing it.
  void SetSelectionTypeQuietly(TDBGridEhSelectionType Value) { FSelectionType = Value; }
  // While on (the grid's paint pass) the record list's answer for the last
  // record asked about is kept, so that the cells of one painted row search
  // the list once; any change of the list forgets it.
  void KeepRowAnswer(bool Value);
  void ForgetRowAnswer() { FRowAnswerValid = false; }

 private:
  TCustomDBGridEh* FGrid;
  bool FKeepRowAnswer = false;
  bool FRowAnswerValid = false;
  bool FRowAnswer = false;
  TBookmark FRowAnswerBookmark;
  TOwnedPtr<TDBGridEhSelectionCols> FColumns;
  TOwnedPtr<TDBGridEhSelectionRect> FRect;
  TDBGridEhSelectionType FSelectionType = gstRecordBookmarks;
  TOwnedPtr<TBookmarkListEh> FBMList;
};

// The symmetric difference of two rectangles as at most four rectangles
// (the others empty): the two themselves when they do not meet.
void XorRects(const TRect& R1, const TRect& R2, TRect (&Result)[4]);
