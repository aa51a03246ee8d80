// The selection model's steps: what the mouse and the keys select, and
// the allowed shapes.
#include "grid/DBGridEhSelectionModel.h"

#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMenuParams.h"
#include "platform/data/DataSet.h"

TDBGridSelectionModelEh::TDBGridSelectionModelEh(TCustomDBGridEh& AGrid)
    : FGrid(AGrid),
      FSelection(std::make_unique<TDBGridEhSelection>(&AGrid)),
      FBookmarks(std::make_unique<TBookmarkListEh>(&AGrid)) {}

TDBGridSelectionModelEh::~TDBGridSelectionModelEh() = default;

// A current shape that is still allowed survives the change. Only a shape missing from Value is
// cleared, and gstNon is exempt because there is nothing to empty.
void TDBGridSelectionModelEh::SetAllowedSelections(TDBGridEhAllowedSelections Value) {
  FAllowedSelections = Value;
  const TDBGridEhSelectionType t = FSelection->SelectionType();
  if (t != gstNon && !Value.Contains(t)) FSelection->Clear();
}

// FSelecting is dropped as well, so the next key step sets a new anchor instead of comparing
// bookmarks with one taken before the dataset opened or closed.
void TDBGridSelectionModelEh::LinkActive(bool Value) {
  FSelection->LinkActive(Value);
  FSelecting = false;
}

// ---- the keys ----

bool TDBGridSelectionModelEh::LeaveRow(TDataSet& DataSet, int Step) {
  // While extending, the side of the anchor decides. With the anchor on record 5 and the current
  // record 7, side is positive, so Step -1 moves back: record 7 loses its mark and the result is
  // false. On the anchor itself side is 0, and a step either way extends.
  if (FSelecting) {
    const int side = FSelectionAnchor.isEmpty() ? 0 : DataSet.CompareBookmarks(DataSet.Bookmark(), FSelectionAnchor);
    if ((side > 0 && Step < 0) || (side < 0 && Step > 0)) {
      // Without FAntiSelection the record left behind is unmarked; with it, the record gets the
      // mark the anchor had before the extension began.
      FBookmarks->SetCurrentRowSelected(FAntiSelection && FSelectionAnchorSelected);
      return false;
    }
    return true;
  }
  // The anchor's mark must be read before MarkReachedRow changes it, since later steps derive
  // their marks from the old value.
  FSelectionAnchor = DataSet.Bookmark();
  FSelectionAnchorSelected = FBookmarks->CurrentRowSelected();
  MarkReachedRow();
  FSelecting = true;
  return true;
}

void TDBGridSelectionModelEh::MarkReachedRow() {
  FBookmarks->SetCurrentRowSelected(FAntiSelection ? !FSelectionAnchorSelected : true);
}

// An existing rectangle keeps its anchor, so repeated extensions move only the other corner.
void TDBGridSelectionModelEh::AnchorRect(int ColIndex, const TBookmark& Bookmark) {
  if (FSelection->SelectionType() == gstRectangle) return;
  FSelection->Clear();
  FSelection->Rect()->Select(ColIndex, Bookmark, false);
}

// ---- the mouse ----

bool TDBGridSelectionModelEh::CellSelected(TColumnEh* Column, const TBookmark& Bookmark) {
  return FSelection->SelectionType() != gstNon && FSelection->DataCellSelected(Column->Index(), Bookmark);
}

void TDBGridSelectionModelEh::ToggleCurrentRow() {
  FBookmarks->SetCurrentRowSelected(!FBookmarks->CurrentRowSelected());
}

// Shift is tested first, so Shift and Ctrl together select a range.
void TDBGridSelectionModelEh::PressColumn(TColumnEh* Column, TShiftState Shift) {
  if (Shift.Contains(ssShift)) {
    FSelection->Columns()->SelectShift(Column);
  } else if (Shift.Contains(ssCtrl)) {
    FSelection->Columns()->InvertSelect(Column);
  } else {
    FSelection->Columns()->Select(Column, false);
    FGrid.Invalidate();
  }
}

void TDBGridSelectionModelEh::DragColumnsTo(TColumnEh* Column) { FSelection->Columns()->SelectShift(Column); }

void TDBGridSelectionModelEh::PressRectCell(TColumnEh* Column, int OldCol, const TBookmark& OldBookmark,
                                            const TBookmark& Bookmark, bool Shift, bool ClearSel) {
  if (Shift) {
    AnchorRect(OldCol, OldBookmark);
    FSelection->Rect()->Select(Column->Index(), Bookmark, true);
  } else {
    if (ClearSel) FSelection->Clear();
    // The pressed cell anchors the rectangle a drag makes.
    if (FSelection->SelectionType() == gstNon) FSelection->Rect()->Select(Column->Index(), Bookmark, false);
  }
}

void TDBGridSelectionModelEh::DragRectTo(int ColIndex, const TBookmark& Bookmark) {
  FSelection->Rect()->Select(ColIndex, Bookmark, true);
}

void TDBGridSelectionModelEh::PressRows(bool LeftButton, bool Shift, int Delta, bool Toggle, bool ClearSel) {
  FSelecting = false;
  // Shift on the current record itself (Delta 0) has no range to add and is handled as a plain or
  // toggling press.
  if (Shift && Delta != 0) {
    // Every record from the current one to the pressed one joins.
    FAntiSelection = false;
    FGrid.DoSelection(true, Delta, false, true);
  } else if (LeftButton && Toggle) {
    ToggleCurrentRow();
  } else if (LeftButton) {
    if (ClearSel) FBookmarks->Clear();
    FBookmarks->SetCurrentRowSelected(true);
  }
}

// Stores the opposite of the record's present mark. MarkReachedRow negates it again under
// AntiSelection, so records reached by the drag get the mark this record has now.
void TDBGridSelectionModelEh::StartRowDrag(const TBookmark& Bookmark, bool AntiSelection) {
  FSelecting = true;
  FSelectionAnchor = Bookmark;
  FSelectionAnchorSelected = !FBookmarks->CurrentRowSelected();
  FAntiSelection = AntiSelection;
}

void TDBGridSelectionModelEh::PressIndicatorTitle() {
  if (!FAllowedSelections.Contains(gstRecordBookmarks) && !FAllowedSelections.Contains(gstAll)) return;
  // Any existing selection, even a single record, is cleared first; it takes another press to
  // select everything. When both shapes are allowed, gstAll wins over marking every record.
  if (FSelection->SelectionType() != gstNon) {
    FSelection->Clear();
    FGrid.Invalidate();
  } else if (FAllowedSelections.Contains(gstAll)) {
    FSelection->SelectAll();
  } else {
    FBookmarks->SelectAll();
  }
}
