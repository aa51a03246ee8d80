// The data grid's selection: the selected-row list, the rectangle, the
// column list and the selection that holds them.
#include "grid/DBGridEhSelection.h"

#include "controls/DataFunctions.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhUtils.h"
#include "grid/GridConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// The very same bookmark (one shared array), as the rectangle tells a
// corner that moved.
bool SameBookmark(const TBookmark& A, const TBookmark& B) {
  // Compares the array's address, not its bytes: a bookmark read afresh for the same record counts
  // as different. TDBGridEhSelectionRect::Compare is the test for the same record.
  return A.constData() == B.constData() && A.size() == B.size();
}

// BoxRect gives an empty rectangle for cells outside the buffer and XorRects leaves unused parts
// empty, so those are skipped here. The background is not erased, as the cells paint over it.
void InvalidateClientRect(TCustomDBGridEh* Grid, const TRect& R) {
  if (R.IsEmpty()) return;
  ::InvalidateRect(Grid->Handle(), &R, false);
}

}  // namespace

// ---- the selected-row list -------------------------------------------------------------

TBookmarkListEh::TBookmarkListEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}

TBookmarkListEh::~TBookmarkListEh() { FGrid = nullptr; }

// A list without a grid answers with the dataset AssignAsBaseRef stored, so a detached copy can
// still tell which dataset its bookmarks belong to.
TDataSet* TBookmarkListEh::GetDataSet() { return FGrid ? DBGridEhDataSet(FGrid) : FDataSet; }

void TBookmarkListEh::Invalidate() {
  if (FGrid) FGrid->Invalidate();
}

void TBookmarkListEh::Clear() { TBMListEh::Clear(); }

// An empty dataset has no current record to mark, so nothing happens then. Otherwise the base
// class changes the list and only the current record's row is repainted: with a data offset of 1
// and active record 3, grid row 4.
void TBookmarkListEh::SetCurrentRowSelected(bool Value) {
  TDataSet* ds = GetDataSet();
  if (!ds || ds->IsEmpty()) return;
  TBMListEh::SetCurrentRowSelected(Value);
  if (FGrid && FGrid->DataLink()->Active())
    FGrid->InvalidateRow(FGrid->TopDataOffset() + FGrid->DataLink()->ActiveRecord());
}

// Keeps the selection's type in step with the list. A list without a grid has no selection to tell
// and stops after the base class's work.
void TBookmarkListEh::ListChanged(TObject* Sender) {
  TBMListEh::ListChanged(Sender);
  if (!FGrid) return;
  TDBGridEhSelection* selection = FGrid->Selection();
  // The remembered row answer was taken from the list as it was before the change, so it goes
  // before anything below can ask again.
  selection->ForgetRowAnswer();
  if (selection->SelectionType() != gstRecordBookmarks && !Empty()) {
    // The type is not gstRecordBookmarks here, so Clear empties the rectangle or the columns and
    // leaves the rows just added alone. Only then does the type become rows.
    selection->Clear();
    selection->SetSelectionType(gstRecordBookmarks);
  }
  // When the last row was taken out, this turns the type back to gstNon. It has to come before
  // SelectionChanged, so that the grid is told with the final type in place.
  selection->UpdateState();
  selection->SelectionChanged();
}

void TBookmarkListEh::UpdateState() {
  if (FGrid) FGrid->Selection()->UpdateState();
}

// Spans the full width from the first to the last selected record in the buffer; selected records
// scrolled out of it do not count. With buffer rows 1 and 4 selected and an offset of 1 the result
// is grid rows 2 to 5, the unselected ones between included. All -1 means nothing to show.
TGridRect TBookmarkListEh::SelectionToGridRect() {
  TGridRect result{-1, -1, -1, -1};
  if (!FGrid || Empty()) return result;
  TAxisGridDataLinkEh* link = FGrid->DataLink();
  TDataSet* ds = GetDataSet();
  if (!link->Active() || !ds) return result;
  int first = -1, last = -1;
  for (int r = 0; r < link->RecordCount(); ++r) {
    // The link's active record is moved to buffer row r for this pass, so that ds->Bookmark()
    // reads that row's record.
    TActiveRecordScope row(*link, r);
    if (!RowSelected(ds->Bookmark())) continue;
    if (first < 0) first = r;
    last = r;
  }
  if (first < 0) return result;
  const int offset = FGrid->TopDataOffset();
  return TGridRect{0, first + offset, FGrid->ColCount() - 1, last + offset};
}

void TBookmarkListEh::Assign(TBookmarkListEh* Rows) {
  Clear();
  if (Rows && Rows->Count() > 0) SetList(Rows->List());
}

// Makes a copy that can live without a grid. A null Rows leaves the list empty and the stored
// dataset as it was.
void TBookmarkListEh::AssignAsBaseRef(TBookmarkListEh* Rows) {
  Clear();
  if (!Rows) return;
  // The copy keeps the records themselves and the dataset they came from:
  // the search filter asks it for each record it looks at.
  FDataSet = Rows->GetDataSet();
  if (Rows->Count() > 0) SetList(Rows->List());
}

// ---- the rectangle ------------------------------------------------------------------------

TDBGridEhSelectionRect::TDBGridEhSelectionRect(TCustomDBGridEh* AGrid, TDBGridEhSelection* ASelection)
    : FGrid(AGrid), FSelection(ASelection) {}

// The corners are ordered by comparing bookmarks in the dataset, so the questions below raise
// EInvalidGridOperationEh, with the caller's message, when there is no dataset or the link is not
// active. Callers that must not raise test the link first, as SelectionToGridRect does.
void TDBGridEhSelectionRect::CheckState(const char* What) {
  TDataSet* ds = DBGridEhDataSet(FGrid);
  if (!ds || !FGrid->DataLink()->Active()) RaiseMsg<EInvalidGridOperationEh>(What);
}

// The sign gives the order of the two records in the dataset: below zero when A comes first, zero
// for the same record.
int TDBGridEhSelectionRect::Compare(const TBookmark& A, const TBookmark& B) {
  return DataSetCompareBookmarks(DBGridEhDataSet(FGrid), A, B);
}

// The anchor and the shift cell are kept as they were set, in either order; which one is on top is
// worked out on each call.
TBookmark TDBGridEhSelectionRect::TopRow() {
  CheckState(SSelectionRectTopRow);
  return Compare(FAnchor.Row, FShiftCell.Row) <= 0 ? FAnchor.Row : FShiftCell.Row;
}

TBookmark TDBGridEhSelectionRect::BottomRow() {
  CheckState(SSelectionRectBottomRow);
  // The test is strict where TopRow's is not, but when both corners lie on one record each of them
  // returns the anchor's bookmark.
  return Compare(FAnchor.Row, FShiftCell.Row) < 0 ? FShiftCell.Row : FAnchor.Row;
}

int TDBGridEhSelectionRect::LeftCol() {
  CheckState(SSelectionRectLeftCol);
  return std::min(FAnchor.Col, FShiftCell.Col);
}

int TDBGridEhSelectionRect::RightCol() {
  CheckState(SSelectionRectRightCol);
  return std::max(FAnchor.Col, FShiftCell.Col);
}

// Both edges count as inside, for columns and records alike: anchor column 4 and shift column 1
// take in columns 1 to 4. The columns are tested before the record, so a cell outside them costs
// no further bookmark comparisons.
bool TDBGridEhSelectionRect::DataCellSelected(int DataCol, const TBookmark& DataRow) {
  CheckState(SSelectionRectCellSelected);
  const bool topFirst = Compare(FAnchor.Row, FShiftCell.Row) <= 0;
  const TBookmark& top = topFirst ? FAnchor.Row : FShiftCell.Row;
  const TBookmark& bottom = topFirst ? FShiftCell.Row : FAnchor.Row;
  return std::min(FAnchor.Col, FShiftCell.Col) <= DataCol && DataCol <= std::max(FAnchor.Col, FShiftCell.Col) &&
         Compare(top, DataRow) <= 0 && Compare(bottom, DataRow) >= 0;
}

// Without AddSel, or with no anchor yet, the cell becomes both corners; with AddSel the anchor
// stays and only the shift cell moves.
void TDBGridEhSelectionRect::Select(int ACol, const TBookmark& ARow, bool AddSel) {
  if (FSelection->SelectionType() != gstRectangle && FSelection->SelectionType() != gstNon) FSelection->Clear();
  // The old corners are kept to work out what to repaint and whether anything changed; both are
  // overwritten just below.
  const TDBCell oldAnchor = FAnchor, oldShift = FShiftCell;
  if (FAnchor.Col == -1 || !AddSel) {
    FAnchor = TDBCell{ACol, ARow};
    FShiftCell = FAnchor;
  } else {
    FShiftCell = TDBCell{ACol, ARow};
  }
  // One cell is not a rectangle selection: the type stays or becomes gstNon, but the corners are
  // kept, so a later call with AddSel can still stretch from this anchor.
  const bool single = FAnchor.Col == FShiftCell.Col && Compare(FAnchor.Row, FShiftCell.Row) == 0;
  if (single) {
    if (FSelection->SelectionType() == gstRectangle) FSelection->SetSelectionType(gstNon);
  } else {
    FSelection->SetSelectionType(gstRectangle);
  }

  if (FGrid && FGrid->HandleAllocated()) {
    int oldLeft = oldAnchor.Col, oldRight = oldShift.Col;
    // A single cell becoming a strip of one record (or back) repaints the
    // whole record: the strip's row look changes with it.
    const bool oldSingle = oldAnchor.Col == oldShift.Col && SameBookmark(oldAnchor.Row, oldShift.Row);
    // A strip is several columns of one record. The columns are compared first, so the dataset
    // compares bookmarks only when they differ.
    const bool newStrip = FAnchor.Col != FShiftCell.Col && Compare(FAnchor.Row, FShiftCell.Row) == 0;
    const bool oldStrip = oldAnchor.Col != oldShift.Col && Compare(oldAnchor.Row, oldShift.Row) == 0;
    if ((oldSingle && newStrip) || (oldStrip && single)) {
      oldLeft = 0;
      oldRight = FGrid->Columns()->Count() - 1;
    }
    // A negative column means there was no earlier cell, so the old box is empty and the whole new
    // box is repainted.
    const TRect oldBox = oldAnchor.Col < 0 ? TRect() : BoxRect(oldLeft, oldAnchor.Row, oldRight, oldShift.Row);
    const TRect newBox = BoxRect(FAnchor.Col, FAnchor.Row, FShiftCell.Col, FShiftCell.Row);
    TRect parts[4];
    // Only the area that one box has and the other has not is repainted. Stretching a selection by
    // one row repaints that row and leaves the cells already selected alone.
    XorRects(oldBox, newBox, parts);
    for (const TRect& r : parts) InvalidateClientRect(FGrid, r);
  }
  if (oldAnchor.Col != FAnchor.Col || oldShift.Col != FShiftCell.Col || !SameBookmark(oldAnchor.Row, FAnchor.Row) ||
      !SameBookmark(oldShift.Row, FShiftCell.Row))
    FSelection->SelectionChanged();
}

void TDBGridEhSelectionRect::Clear() {
  FAnchor = TDBCell();
  FShiftCell = TDBCell();
  if (FGrid) FGrid->Invalidate();
  FSelection->SelectionChanged();
}

// Clear repaints the grid and the corners are then copied as they stand. The type is left to the
// caller: TDBGridEhSelection::Assign sets it afterwards.
void TDBGridEhSelectionRect::Assign(TDBGridEhSelectionRect* Rect) {
  Clear();
  FAnchor = Rect->FAnchor;
  FShiftCell = Rect->FShiftCell;
}

// The client rectangle of the cells between two corners, given in any order, cut to the records in
// the buffer. If the buffer holds records 10 to 19, a selection of 5 to 12 gives buffer rows 0 to
// 2, and 15 to 30 gives rows 5 to 9.
TRect TDBGridEhSelectionRect::BoxRect(int ALeft, const TBookmark& ATop, int ARight, const TBookmark& ABottom) {
  if (!FGrid) return TRect();
  TAxisGridDataLinkEh* link = FGrid->DataLink();
  TDataSet* ds = DBGridEhDataSet(FGrid);
  if (!link->Active() || !ds || link->RecordCount() == 0) return TRect();
  if (ARight < ALeft) std::swap(ALeft, ARight);
  const bool ordered = Compare(ATop, ABottom) <= 0;
  const TBookmark& top = ordered ? ATop : ABottom;
  const TBookmark& bottom = ordered ? ABottom : ATop;
  // The buffer row that holds a bookmark (-1: none).
  auto rowOf = [&](const TBookmark& Bookmark) {
    for (int r = 0; r < link->RecordCount(); ++r) {
      TActiveRecordScope row(*link, r);
      if (Compare(ds->Bookmark(), Bookmark) == 0) return r;
    }
    return -1;
  };
  auto bookmarkAt = [&](int Row) {
    TActiveRecordScope row(*link, Row);
    return ds->Bookmark();
  };
  const int last = link->RecordCount() - 1;
  int topRow = 0;
  if (Compare(top, bookmarkAt(0)) >= 0) {
    topRow = rowOf(top);
    // A top record that is not before the buffer and not in it either gets a row past the last
    // one, which the test below turns into an empty rectangle.
    if (topRow < 0) topRow = link->RecordCount();
  }
  // A bottom record past the buffer is cut to the last row. One that is before the buffer is not
  // found, and its -1 makes the result empty: with records 10 to 19 in the buffer, a selection of
  // 1 to 5 has no box.
  const int bottomRow = Compare(bottom, bookmarkAt(last)) <= 0 ? rowOf(bottom) : last;
  if (ALeft < 0 || ARight < 0 || bottomRow < 0 || topRow > last || bottomRow < topRow) return TRect();
  const int offset = FGrid->TopDataOffset();
  return FGrid->BoxRect(FGrid->ColumnIndexToGridCol(ALeft), topRow + offset, FGrid->ColumnIndexToGridCol(ARight),
                        bottomRow + offset);
}

TGridRect TDBGridEhSelectionRect::SelectionToGridRect() {
  TGridRect result{-1, -1, -1, -1};
  if (!FGrid || FAnchor.Col < 0) return result;
  TAxisGridDataLinkEh* link = FGrid->DataLink();
  TDataSet* ds = DBGridEhDataSet(FGrid);
  if (!link->Active() || !ds) return result;
  // Both calls raise when the link is not active, so they come after the test above.
  const TBookmark top = TopRow(), bottom = BottomRow();
  int first = -1, last = -1;
  for (int r = 0; r < link->RecordCount(); ++r) {
    TActiveRecordScope row(*link, r);
    const TBookmark bm = ds->Bookmark();
    // The first row at or after the top and the last row at or before the bottom cut the selection
    // to the buffer. A selection wholly above the buffer leaves last at -1, one wholly below it
    // leaves first at -1, and either means no rectangle.
    if (first < 0 && Compare(bm, top) >= 0) first = r;
    if (Compare(bm, bottom) <= 0) last = r;
  }
  if (first < 0 || last < 0) return result;
  const int offset = FGrid->TopDataOffset();
  return TGridRect{FGrid->ColumnIndexToGridCol(LeftCol()), first + offset, FGrid->ColumnIndexToGridCol(RightCol()),
                   last + offset};
}

// ---- the column list ----------------------------------------------------------------------

TDBGridEhSelectionCols::TDBGridEhSelectionCols(TCustomDBGridEh* AGrid, TDBGridEhSelection* ASelection)
    : FGrid(AGrid), FSelection(ASelection) {}

TDBGridEhSelectionCols::~TDBGridEhSelectionCols() = default;

int TDBGridEhSelectionCols::IndexOf(TColumnEh* ACol) const {
  const auto it = std::find(FList.begin(), FList.end(), ACol);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TDBGridEhSelectionCols::Changed() { FSelection->SelectionChanged(); }

void TDBGridEhSelectionCols::InvalidateColumn(TColumnEh* ACol) {
  if (!FGrid || !ACol || !ACol->Visible()) return;
  FGrid->InvalidateCol(FGrid->ColumnIndexToGridCol(ACol->Index()));
}

// Rows, a rectangle or a select-all give way before columns are chosen. gstNon and gstColumns
// pass, so an existing column list is kept.
void TDBGridEhSelectionCols::MakeColumnSelection() {
  const TDBGridEhSelectionType t = FSelection->SelectionType();
  if (t != gstColumns && t != gstNon) FSelection->Clear();
}

// The column is repainted before the erase, while the list still holds its pointer. The index is
// not checked, and telling the grid is left to the callers.
void TDBGridEhSelectionCols::RemoveAt(int Index) {
  InvalidateColumn(FList[size_t(Index)]);
  FList.erase(FList.begin() + Index);
}

// Keeps the list in the columns' Index order by inserting before the first column with a greater
// one: 1, 4 and a new 3 give 1, 3, 4. Duplicates are not looked for, so callers ask Contains or
// IndexOf first.
void TDBGridEhSelectionCols::Add(TColumnEh* ACol) {
  const auto before =
      std::find_if(FList.begin(), FList.end(), [&](TColumnEh* c) { return c->Index() > ACol->Index(); });
  if (before != FList.end()) {
    FList.insert(before, ACol);
    return;
  }
  FList.push_back(ACol);
  Changed();
}

void TDBGridEhSelectionCols::Clear() {
  const bool had = !FList.empty();
  for (TColumnEh* c : FList) InvalidateColumn(c);
  FList.clear();
  FAnchor = nullptr;
  // Setting the type already notifies the grid. When TDBGridEhSelection::Clear calls, the type is
  // gstNon beforehand, and the grid is told here only if there were columns to drop.
  if (FSelection->SelectionType() != gstNon)
    FSelection->SetSelectionType(gstNon);
  else if (had)
    Changed();
}

void TDBGridEhSelectionCols::Select(TColumnEh* ACol, bool AddSel) {
  MakeColumnSelection();
  if (!AddSel) Clear();
  if (!Contains(ACol)) Add(ACol);
  InvalidateColumn(ACol);
  FAnchor = ACol;
  FShiftCol = ACol;
  FSelection->SetSelectionType(gstColumns);
  FShiftSelectedCols.clear();
}

// The column becomes the anchor even when it was just taken out. SelectShift then sees an anchor
// that is not in the list and takes columns out along the range instead of adding them.
void TDBGridEhSelectionCols::InvertSelect(TColumnEh* ACol) {
  MakeColumnSelection();
  const int at = IndexOf(ACol);
  if (at >= 0) {
    RemoveAt(at);
    Changed();
  } else {
    Add(ACol);
    InvalidateColumn(ACol);
  }
  FAnchor = ACol;
  FShiftCol = ACol;
  FSelection->SetSelectionType(FList.empty() ? gstNon : gstColumns);
  FShiftSelectedCols.clear();
}

// Moves the end of the range from the last shift column to ACol while the anchor stays. The loop
// walks just the columns between the old end and the new one, undoing where the range shrinks and
// applying where it grows.
void TDBGridEhSelectionCols::SelectShift(TColumnEh* ACol) {
  MakeColumnSelection();
  if (!FAnchor || !FGrid) {
    Select(ACol, true);
    FAnchor = ACol;
  } else {
    const int anchor = FAnchor->Index();
    const int shift = FShiftCol ? FShiftCol->Index() : anchor;
    const int target = ACol->Index();
    // With anchor 2 and shift 5: target 7 walks 5 to 7 and applies; target 3 walks 5 to 4 and
    // undoes, as 3 stays in the range; target 0 walks 5 to 0, undoes 5 to 3 and from the anchor at
    // 2 on applies, since the range now lies on the other side. A shift column before the anchor
    // mirrors this.
    int start = shift, end = target, step = 1, switchAt = -1;
    bool apply = true;
    if (anchor < shift) {
      if (target > shift) {
        step = 1;
      } else if (target < shift) {
        step = -1;
        apply = false;
        if (target < anchor) switchAt = anchor;
        end = switchAt >= 0 ? target : target + 1;
      } else {
        end = shift;
      }
    } else if (anchor > shift) {
      if (target < shift) {
        step = -1;
      } else if (target > shift) {
        step = 1;
        apply = false;
        if (target > anchor) switchAt = anchor;
        end = switchAt >= 0 ? target : target - 1;
      } else {
        end = shift;
      }
    } else {
      start = anchor;
      step = target < anchor ? -1 : 1;
    }
    // Read once before the loop, as it decides the direction for the whole walk: a listed anchor
    // makes the range select, an unlisted one makes it deselect.
    const bool anchorListed = Contains(FAnchor);
    TDBGridColumnsEh* columns = FGrid->Columns();
    auto listedInShift = [&](TColumnEh* c) {
      return std::find(FShiftSelectedCols.begin(), FShiftSelectedCols.end(), c) != FShiftSelectedCols.end();
    };
    for (int i = start;; i += step) {
      if (i == switchAt) apply = !apply;
      if (i >= 0 && i < columns->Count()) {
        TColumnEh* c = columns->GetColumn(i);
        const int at = IndexOf(c);
        if (apply && anchorListed) {
          if (at < 0 && c->Visible()) {
            Add(c);
            InvalidateColumn(c);
            // FShiftSelectedCols records what the range itself changed. Columns that were selected
            // before it are not recorded, so shrinking the range leaves them selected.
            FShiftSelectedCols.push_back(c);
            Changed();
          }
        } else if (apply) {
          if (at >= 0 && c != FAnchor) {
            RemoveAt(at);
            FShiftSelectedCols.push_back(c);
            Changed();
          }
        } else if (anchorListed) {
          if (at >= 0 && c != FAnchor) {
            if (listedInShift(c)) {
              FList.erase(FList.begin() + at);
              std::erase(FShiftSelectedCols, c);
            }
            InvalidateColumn(c);
            Changed();
          }
        } else if (at < 0 && c->Visible()) {
          if (listedInShift(c)) {
            Add(c);
            std::erase(FShiftSelectedCols, c);
          }
          InvalidateColumn(c);
          Changed();
        }
      }
      if (i == end) break;
    }
  }
  FShiftCol = ACol;
  FSelection->SetSelectionType(FList.empty() ? gstNon : gstColumns);
}

// Columns the grid no longer has are found by comparing pointers alone, never by calling them.
// That has to come before the sort, which calls Index() on each one left and restores the order
// after columns were moved.
void TDBGridEhSelectionCols::Refresh() {
  if (FGrid) {
    TDBGridColumnsEh* columns = FGrid->Columns();
    std::erase_if(FList, [&](TColumnEh* c) {
      for (int i = 0; i < columns->Count(); ++i)
        if (columns->GetColumn(i) == c) return false;
      return true;
    });
  }
  std::stable_sort(FList.begin(), FList.end(), [](TColumnEh* a, TColumnEh* b) { return a->Index() < b->Index(); });
}

TGridRect TDBGridEhSelectionCols::SelectionToGridRect() {
  if (!FGrid || FList.empty()) return TGridRect{-1, -1, -1, -1};
  // The lowest and highest Index are searched for, so the result does not depend on the list still
  // being in order after a move.
  const auto [lo, hi] = std::minmax_element(FList.begin(), FList.end(),
                                            [](TColumnEh* a, TColumnEh* b) { return a->Index() < b->Index(); });
  return TGridRect{FGrid->ColumnIndexToGridCol((*lo)->Index()), 0, FGrid->ColumnIndexToGridCol((*hi)->Index()),
                   FGrid->FullRowCount() - 1};
}

// Drops every pointer to the column, in the list, the range's record and both ends. It needs no
// grid, so it also serves the copy the search filter keeps.
void TDBGridEhSelectionCols::ColumnGone(TColumnEh* ACol) {
  std::erase(FList, ACol);
  std::erase(FShiftSelectedCols, ACol);
  if (FAnchor == ACol) FAnchor = nullptr;
  if (FShiftCol == ACol) FShiftCol = nullptr;
}

// Columns of the old and the new list are repainted. Only the list is copied: the anchor and the
// shift column stay, and the caller sets the type.
void TDBGridEhSelectionCols::Assign(TDBGridEhSelectionCols* Cols) {
  for (TColumnEh* c : FList) InvalidateColumn(c);
  FList = Cols->FList;
  for (TColumnEh* c : FList) InvalidateColumn(c);
}

// ---- the selection ------------------------------------------------------------------------

TDBGridEhSelection::TDBGridEhSelection(TCustomDBGridEh* AGrid) : FGrid(AGrid) {
  FColumns = std::make_unique<TDBGridEhSelectionCols>(AGrid, this);
  FRect = std::make_unique<TDBGridEhSelectionRect>(AGrid, this);
  // With a grid the rows live in the grid's SelectedRows; a selection without one needs a list of
  // its own, and Rows() picks between the two.
  if (!AGrid) FBMList = std::make_unique<TBookmarkListEh>(nullptr);
}

TDBGridEhSelection::~TDBGridEhSelection() = default;

TBookmarkListEh* TDBGridEhSelection::Rows() const { return FGrid ? FGrid->SelectedRows() : FBMList.get(); }

void TDBGridEhSelection::SetSelectionType(TDBGridEhSelectionType Value) {
  if (FSelectionType == Value) return;
  FSelectionType = Value;
  ForgetRowAnswer();
  SelectionChanged();
  if (FGrid) FGrid->InvalidateEditor();
}

// While on, DataCellSelected remembers the answer for the last record asked about, so that a
// record with 20 cells searches the row list once instead of 20 times. Switching either way starts
// with no valid answer.
void TDBGridEhSelection::KeepRowAnswer(bool Value) {
  FKeepRowAnswer = Value;
  FRowAnswerValid = false;
  if (!Value) FRowAnswerBookmark = TBookmark();
}

void TDBGridEhSelection::SelectionChanged() {
  if (FGrid) FGrid->SelectionChanged();
}

bool TDBGridEhSelection::DataCellSelected(int DataCol, const TBookmark& DataRow) {
  switch (FSelectionType) {
    case gstRecordBookmarks: {
      // An empty bookmark stands for no record and is never selected; it must not reach the search
      // or be remembered.
      if (DataRow.isEmpty() || Rows()->Empty()) return false;
      if (FRowAnswerValid && FRowAnswerBookmark == DataRow) return FRowAnswer;
      const bool found = Rows()->RowSelected(DataRow);
      if (FKeepRowAnswer) {
        FRowAnswerBookmark = DataRow;
        FRowAnswer = found;
        FRowAnswerValid = true;
      }
      return found;
    }
    // The column test comes first because the rectangle raises when the link is not active; a
    // negative column gets a plain false.
    case gstRectangle: return DataCol >= 0 && FRect->DataCellSelected(DataCol, DataRow);
    case gstColumns:
      for (TColumnEh* c : FColumns->List())
        if (c->Index() == DataCol) return true;
      return false;
    case gstAll: return true;
    case gstNon: return false;
  }
  return false;
}

void TDBGridEhSelection::Clear() {
  const TDBGridEhSelectionType old = FSelectionType;
  // The type goes to gstNon before the parts are emptied, since they look at it: the column list
  // would otherwise set the type itself, and a notification in between would still see the old
  // one.
  FSelectionType = gstNon;
  // The editor that always shows comes back, also when emptying raised.
  const auto editor = ScopeExit([this] {
    if (FGrid && FGrid->Options().Contains(dgAlwaysShowEditor) && FGrid->CanEditorMode() &&
        !FGrid->ComponentState().Contains(csDestroying))
      FGrid->ShowEditor();
  });
  switch (old) {
    case gstRecordBookmarks: Rows()->Clear(); break;
    case gstRectangle: FRect->Clear(); break;
    case gstColumns: FColumns->Clear(); break;
    // No part holds anything for a select-all, so the notification and the repaint are made here.
    case gstAll:
      SelectionChanged();
      if (FGrid) FGrid->Invalidate();
      break;
    case gstNon: break;
  }
}

void TDBGridEhSelection::SelectAll() {
  if (FSelectionType == gstAll) return;
  if (FSelectionType != gstNon) Clear();
  // The field is written directly, so the repaint and the notification that would otherwise come
  // with a change follow by hand.
  FSelectionType = gstAll;
  if (FGrid) FGrid->Invalidate();
  SelectionChanged();
}

void TDBGridEhSelection::LinkActive(bool Value) {
  Rows()->LinkActive(Value);
  Clear();
}

void TDBGridEhSelection::Refresh() {
  if (FSelectionType == gstRecordBookmarks) {
    Rows()->Refresh();
  } else if (FSelectionType == gstColumns && FColumns->Count() == 0) {
    FSelectionType = gstNon;
    if (FGrid) FGrid->Invalidate();
  }
}

// Turns a rows or columns type with nothing left in it into gstNon. The grid is repainted but not
// notified: TBookmarkListEh::ListChanged does that right after its call.
void TDBGridEhSelection::UpdateState() {
  if ((FSelectionType == gstRecordBookmarks && Rows()->Empty()) ||
      (FSelectionType == gstColumns && FColumns->Count() == 0)) {
    FSelectionType = gstNon;
    if (FGrid) FGrid->Invalidate();
  }
}

TGridRect TDBGridEhSelection::SelectionToGridRect() {
  switch (FSelectionType) {
    case gstRecordBookmarks: return Rows()->SelectionToGridRect();
    case gstRectangle: return FRect->SelectionToGridRect();
    case gstColumns: return FColumns->SelectionToGridRect();
    case gstAll:
      if (FGrid) return TGridRect{0, 0, FGrid->ColCount() - 1, FGrid->RowCount() - 1};
      break;
    case gstNon: break;
  }
  return TGridRect{-1, -1, -1, -1};
}

// Only a different type clears first; with the same type the part's own Assign replaces its
// contents.
void TDBGridEhSelection::Assign(TDBGridEhSelection* Source) {
  if (Source->FSelectionType != FSelectionType) Clear();
  switch (Source->FSelectionType) {
    case gstRecordBookmarks: Rows()->Assign(Source->Rows()); break;
    case gstRectangle: FRect->Assign(Source->Rect()); break;
    case gstColumns: FColumns->Assign(Source->Columns()); break;
    case gstAll: SelectAll(); break;
    case gstNon: break;
  }
  // The type is set last, so that when it changes the grid is told with the copied contents
  // already in place.
  SetSelectionType(Source->FSelectionType);
}

// The search filter's copy of the grid's selection, taken before SetFilter clears the grid's own.
// Rows also bring their dataset along.
void TDBGridEhSelection::AssignAsBaseRef(TDBGridEhSelection* Source) {
  if (Source->FSelectionType != FSelectionType) Clear();
  switch (Source->FSelectionType) {
    case gstRecordBookmarks: Rows()->AssignAsBaseRef(Source->Rows()); break;
    case gstColumns: FColumns->Assign(Source->Columns()); break;
    case gstAll: SelectAll(); break;
    // Only the type is taken over, not the corners. The filter narrows by rows and by columns
    // alone, so with a rectangle it searches the visible columns of every record.
    case gstRectangle:
    case gstNon: break;
  }
  SetSelectionType(Source->FSelectionType);
}

// ---- XorRects -------------------------------------------------------------------------------

void XorRects(const TRect& R1, const TRect& R2, TRect (&Result)[4]) {
  for (TRect& r : Result) r = TRect();
  const TRect inter(std::max(R1.Left, R2.Left), std::max(R1.Top, R2.Top), std::min(R1.Right, R2.Right),
                    std::min(R1.Bottom, R2.Bottom));
  // Rectangles that do not overlap, or only touch at an edge, are returned whole in the first two
  // parts.
  if (inter.Left >= inter.Right || inter.Top >= inter.Bottom) {
    Result[0] = R1;
    Result[1] = R2;
    return;
  }
  // Around the overlap, the union has four bands: left, top, right and bottom. For (0,0,10,10) and
  // (5,5,15,15) the overlap is (5,5,10,10) and the parts are (0,0,5,10), (5,0,10,5), (10,5,15,15)
  // and (5,10,10,15), which together are the area covered by just one of the two.
  const TRect u(std::min(R1.Left, R2.Left), std::min(R1.Top, R2.Top), std::max(R1.Right, R2.Right),
                std::max(R1.Bottom, R2.Bottom));
  // A point is covered when it lies in either rectangle, edges included.
  auto covered = [&](TPoint P) {
    auto in = [&](const TRect& R) { return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom; };
    return in(R1) || in(R2);
  };
  // The run of a band along one side of the union through three points:
  // from P1 (to P3, or to P2 when P3 is not covered), else from P2 to P3.
  auto run = [&](TPoint P1, TPoint P2, TPoint P3, TPoint& From, TPoint& To) {
    if (covered(P1)) {
      From = P1;
      To = covered(P3) ? P3 : P2;
      return true;
    }
    if (covered(P2)) {
      From = P2;
      To = P3;
      return true;
    }
    return false;
  };
  // Where both rectangles share an edge the band has no width or height; it becomes a plain empty
  // rectangle, which the caller skips. (0,0,10,10) grown to (0,0,10,20) leaves only the last part,
  // (0,10,10,20).
  auto keep = [](const TRect& R) { return R.IsEmpty() ? TRect() : R; };
  TPoint a, b;
  if (run(TPoint(u.Left, u.Top), TPoint(u.Left, inter.Top), TPoint(u.Left, inter.Bottom), a, b))
    Result[0] = keep(TRect(u.Left, std::min(a.Y, b.Y), inter.Left, std::max(a.Y, b.Y)));
  if (run(TPoint(inter.Left, u.Top), TPoint(inter.Right, u.Top), TPoint(u.Right, u.Top), a, b))
    Result[1] = keep(TRect(std::min(a.X, b.X), u.Top, std::max(a.X, b.X), inter.Top));
  if (run(TPoint(u.Right, inter.Top), TPoint(u.Right, inter.Bottom), TPoint(u.Right, u.Bottom), a, b))
    Result[2] = keep(TRect(inter.Right, std::min(a.Y, b.Y), u.Right, std::max(a.Y, b.Y)));
  if (run(TPoint(u.Left, u.Bottom), TPoint(inter.Left, u.Bottom), TPoint(inter.Right, u.Bottom), a, b))
    Result[3] = keep(TRect(std::min(a.X, b.X), inter.Bottom, std::max(a.X, b.X), u.Bottom));
}

RTL_CLASS_IMPL(TBookmarkListEh)
RTL_CLASS_IMPL(TDBGridEhSelection)
