// The data grid's rows: the data link's buffer sized from the client
// height, the fixed, data and footer rows with their heights, the vertical
// scroll bar's range, record numbers of the data rows.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridParams.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

void TCustomDBGridEh::SetRowHeight(int Value) {
  Value = std::max(0, Value);
  if (FPrivate->FNewRowHeight == Value) return;
  FPrivate->FNewRowHeight = Value;
  LayoutChanged();
  UpdateAllDataRowHeights();
}

void TCustomDBGridEh::SetRowLines(int Value) {
  Value = std::max(0, Value);
  if (FPrivate->FRowLines == Value) return;
  FPrivate->FRowLines = Value;
  LayoutChanged();
  UpdateAllDataRowHeights();
}

void TCustomDBGridEh::SetRowCount(int NewRowCount) {
  if (Row() >= NewRowCount && NewRowCount > 0) {
    const TValueRestorer syncing(FPrivate->FSyncing, true);
    MoveColRow(std::clamp(Col(), 0, std::max(0, ColCount() - 1)), NewRowCount - 1, false, false);
  }
  TCustomDBAxisGridEh::SetRowCount(NewRowCount);
}

void TCustomDBGridEh::SetRowCountAndFooters(int NewRowCount) {
  SetRowCount(NewRowCount);
  const int footers = GetFullFooterRowCount();
  SetContraRowCount(footers);
  const std::vector<int>& heights = FooterParams()->CalculatedRowHeights();
  for (int i = 0; i < footers; ++i)
    SetCellRowHeights(RowCount() + i, i < int(heights.size()) ? heights[i] : FPrivate->FStdDefaultRowHeight);
  if (DataGroupsActive()) {
    // Grouped, the rows are the flat list's nodes, which keep their heights
    // while groups open and close: the rows only take them.
    const TValueRestorer syncing(FPrivate->FSyncing, true);
    FPrivate->FGroupRows->UpdateGroupRowHeights();
    return;
  }
  UpdateAllGridDataRowHeights();
}

void TCustomDBGridEh::UpdateRowCount() {
  // A row count set from inside this step (the buffer's own notifications)
  // is this step's.
  if (FPrivate->FSyncing && LayoutLock() == 0) return;
  TAxisGridDataLinkEh* link = DataLink();
  const TValueRestorer syncing(FPrivate->FSyncing, true);
  const int oldRows = RowCount();
  const int top = FPrivate->FTitleOffset;
  if (top >= RowCount()) SetRowCount(top + 1);
  SetFixedRowCount(top);
  SetFrozenRowCount(0);
  const int line = FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  int occupied = 0;
  if (FPrivate->FOptions.Contains(dgTitles)) {
    SetRowHeights(0, FPrivate->FTitleRowHeight);
    occupied += FPrivate->FTitleRowHeight + line;
  }
  const int footers = GetFullFooterRowCount();
  const std::vector<int>& heights = FooterParams()->CalculatedRowHeights();
  for (int i = 0; i < footers; ++i)
    occupied += (i < int(heights.size()) ? heights[i] : FPrivate->FStdDefaultRowHeight) + line;
  if (footers > 0) occupied += line;
  // New rows take the standard height and its line; the rows there are get
  // theirs below, each once, so that nothing is repainted for a height that
  // stays.
  TCustomDBAxisGridEh::SetDefaultRowHeight(FPrivate->FStdDefaultRowHeight + line);
  if (FPrivate->FOptions.Contains(dgTitles)) SetRowHeights(0, FPrivate->FTitleRowHeight);
  // The rows under the title: the filter row, right above the records, takes
  // its own height; the rows a descendant adds above it the standard one.
  const int filterRow = TCustomDBGridEh::GetSubTitleRows() > 0 ? top - 1 : -1;
  for (int r = GetTitleRows(); r < top; ++r) {
    if (r == filterRow) {
      const int h = FPrivate->FFiltersView->Settings()->RowFullRowHeight();
      SetRowHeights(r, h);
      occupied += h + line;
    } else {
      SetCellRowHeights(r, FPrivate->FStdDefaultRowHeight);
      occupied += FPrivate->FStdDefaultRowHeight + line;
    }
  }

  // As many records as whole rows fit between the strips and the scroll bars
  // (the grid's own children, inside its client area), so that the current
  // record is never drawn under a scroll bar; never less than one (the
  // client height is known before the window is made).
  if (link->Active())
    link->SetBufferCount(
        std::max(1, (GridClientHeight() - occupied) / std::max(1, FPrivate->FStdDefaultRowHeight + line)));
  if (MemTableSupport()) {
    MTUpdateRowCount();
  } else if (link->Active() && link->RecordCount() > 0) {
    SetRowCountAndFooters(link->RecordCount() + top);
    if (Col() < FPrivate->FIndicatorOffset && ColCount() > FPrivate->FIndicatorOffset)
      MoveColRow(FPrivate->FIndicatorOffset, std::max(Row(), top), false, false);
    FPrivate->SyncCurrentRow();
  } else {
    // One empty data row between the titles and the footers.
    SetRowCountAndFooters(top + 1);
  }
  UpdateScrollBars();
  if (RowCount() != oldRows) InvalidateGrid();
}

void TCustomDBGridEh::RowHeightsChanged() {
  if (!FPrivate->FOptionsEh.Contains(dghAutoFitRowHeight) && !OnGetRowHeight && FPrivate->FDefaultRowChanged) {
    FPrivate->FDefaultRowChanged = false;
    // A row the user sized sets the height of every data row.
    for (int r = FPrivate->FOptions.Contains(dgTitles) ? 1 : 0; r < RowCount(); ++r)
      if (CellRowHeights(r) != FPrivate->FStdDefaultRowHeight) {
        FPrivate->FRowLines = 0;
        SetRowHeight(CellRowHeights(r));
        UpdateScrollBars();
        break;
      }
  }
  TCustomDBAxisGridEh::RowHeightsChanged();
}

// ---- row heights ---------------------------------------------------------------------------

int TCustomDBGridEh::CalcRowForCurRecordHeight() {
  int h = FPrivate->FStdDefaultRowHeight;
  if (FPrivate->FOptionsEh.Contains(dghAutoFitRowHeight)) {
    h = 0;
    for (int c = 0; c < VisibleColumnCount(); ++c) h = std::max(h, VisibleColumn(c)->CalcRowHeight());
    if (h <= 0) h = FPrivate->FStdDefaultRowHeight;
  }
  if (OnGetRowHeight) OnGetRowHeight(this, h);
  return h;
}

int TCustomDBGridEh::CalcRowDataRowHeight(int DataRow) {
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active() || !FPrivate->FOptionsEh.Contains(dghAutoFitRowHeight)) return FPrivate->FStdDefaultRowHeight;
  if (DataRow < 0 || DataRow >= link->RecordCount()) return FPrivate->FStdDefaultRowHeight;
  TActiveRecordScope row(*link, DataRow);
  return CalcRowForCurRecordHeight();
}

void TCustomDBGridEh::UpdateDataRowHeight(int DataRowNum) {
  const int row = DataRowNum + FPrivate->FTitleOffset;
  if (row < FPrivate->FTitleOffset || row >= RowCount()) return;
  SetCellRowHeights(row, std::max(0, CalcRowDataRowHeight(DataRowNum)) + RowDetailPanelRowExtent(DataRowNum));
}

void TCustomDBGridEh::UpdateAllGridDataRowHeights() {
  TAxisGridDataLinkEh* link = DataLink();
  const TValueRestorer syncing(FPrivate->FSyncing, true);
  if (DataGroupsActive()) {
    // Group and footer rows measure themselves again.
    FPrivate->FGroupRows->DataGrouping()->GroupDataTree()->UpdateAllDataRowHeights();
    FPrivate->FGroupRows->UpdateGroupRowHeights();
    return;
  }
  if (!link->Active() || link->RecordCount() == 0 || !FPrivate->FOptionsEh.Contains(dghAutoFitRowHeight)) {
    // Dataset mode: every data row has the one standard height, the current
    // one also its open detail panel's. Without a panel shown a row that has
    // the height already is passed with a comparison: a tree node of many
    // children expanded costs no call for each row.
    TGridAxisDataEh* axis = VertAxis();
    const int fixed = axis->FixedCelCount();
    const int full = FPrivate->FStdDefaultRowHeight + (FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
    const bool panel = RowDetailPanelActive() && RowDetailPanelVisible();
    const TExtentsArray& lens = axis->RolCelLensArray();
    const int rolCount = std::min(axis->RolCelCount(), int(lens.size()));
    for (int r = FPrivate->FTitleOffset; r < RowCount(); ++r) {
      const int rol = r - fixed;
      if (!panel && rol >= 0 && rol < rolCount && lens[size_t(rol)] == full) continue;
      SetCellRowHeights(r, FPrivate->FStdDefaultRowHeight + RowDetailPanelRowExtent(r - FPrivate->FTitleOffset));
    }
    return;
  }
  LockPaint();
  const auto unlock = ScopeExit([&] { UnlockPaint(); });
  for (int i = 0; i < link->RecordCount() && i + FPrivate->FTitleOffset < RowCount(); ++i) UpdateDataRowHeight(i);
}

void TCustomDBGridEh::UpdateAllDataRowHeights() {
  if (ComponentState().Contains(csLoading) || !HandleAllocated()) return;
  UpdateAllGridDataRowHeights();
  UpdateFooterRowHeights();
}

int TCustomDBGridEh::DataRowToRecNo(int DataRow) {
  TAxisGridDataLinkEh* link = DataLink();
  if (!link->Active()) return 0;
  if (RecordViewScrolling()) return DataRow + 1;
  TDataSet* ds = DataLink()->DataSet();
  if (DataRow < 0 || DataRow >= link->RecordCount()) return 0;
  TActiveRecordScope row(*link, DataRow);
  return ds->RecNo();
}

// ---- the vertical scroll bar ---------------------------------------------------------------

void TCustomDBGridEh::GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) {
  // Scrolling over the records: the bar is the rows' own.
  if (ExtendedScrolling()) {
    TCustomDBAxisGridEh::GetDataForVertScrollBar(APosition, AMin, AMax, APageSize);
    return;
  }
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = DataLink()->DataSet();
  if (!link->Active() || !ds || !ds->Active()) {
    // A range shorter than the page: nothing to scroll.
    AMin = 0;
    APageSize = 2;
    AMax = 1;
    APosition = 0;
    return;
  }
  // Record positions where the count is known (a dataset holding its first
  // records may know how many there are in all).
  if (const int count = ds->KnownRecordCount(); count >= 0) {
    AMin = 1;
    // In the in-memory mode every record has a row: the page is what shows.
    APageSize = std::max(1, MemTableSupport() ? VisibleDataRowCount() : RowCount() - FPrivate->FTitleOffset);
    AMax = count + APageSize - 1;
    // Every record shows whole, the first at the top: the range is empty,
    // so a bar that shows when needed stays hidden.
    if (count <= VisibleRowCount() && link->RecordCount() >= count) {
      AMax = AMin;
      APosition = AMin;
      return;
    }
    // While inserting (and in the rarer states) the thumb stays.
    if (ds->State() == dsInactive || ds->State() == dsBrowse || ds->State() == dsEdit) APosition = ds->RecNo();
    return;
  }
  AMin = 0;
  APageSize = 0;
  AMax = 4;
  APosition = ds->Bof() ? 0 : (ds->Eof() ? 4 : 2);
}
