// The data grid's layout pass: visible columns, fixed and contra columns,
// row and text heights, the title height, automatic column widths; and the
// reactions that lead to it: loading, the data link's (de)activation, the
// moved cursor, removed components, older stream properties.
#include "controls/ControlsConsts.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/DBGridEhMenuParams.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowDetail.h"
#include "grid/DBGridEhSearchState.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridEhToolTips.h"
#include "grid/DBGridEhUtils.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "grid/InplaceFilterEdit.h"
#include "grid/RowDetailPanel.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"

#include <QFontInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A * B / C to the nearest whole number (C = 0: A).
int MulDivEh(int A, int B, int C) {
  if (C == 0) return A;
  const Int64 p = Int64(A) * B;
  return int((p >= 0 ? p + C / 2 : p - C / 2) / C);
}
}  // namespace

bool TCustomDBGridEh::IndicatorColVisible() {
  return FPrivate->FOptions.Contains(dgIndicator) || FPrivate->FOptionsEh.Contains(dghShowRecNo) ||
         FPrivate->FIndicatorOptions.Contains(gioShowRowselCheckboxesEh);
}

bool TCustomDBGridEh::HaveHideDuplicates() {
  for (int i = 0; i < Columns()->Count(); ++i)
    if (Column(i)->HideDuplicates()) return true;
  return false;
}

int TCustomDBGridEh::CalcStdDefaultRowHeight() {
  const int line = FPrivate->FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  return TextHeightWg(Font()) + (Flat() ? 1 : 3) + line;
}

int TCustomDBGridEh::GetAutoTitleHeight() {
  int h = 0;
  if (Columns()->Count() == 0)
    h = TextHeightWg(TitleParams()->Font());
  else
    for (int i = 0; i < Columns()->Count(); ++i) h = std::max(h, TextHeightWg(Column(i)->Title()->Font()));
  return h + Interlinear();
}

void TCustomDBGridEh::TPrivate::CalcRowMetrics() {
  const QFontMetrics m = FGrid.Font()->Metrics();
  const int line = FOptions.Contains(dgRowLines) ? FGrid.GridLineWidth() : 0;
  const int extra = (FGrid.Flat() ? 1 : 3) + line;
  const int text = std::max(1, TextHeightWg(FGrid.Font()));
  int rowHeight;
  if (FNewRowHeight > 0 || FRowLines > 0) {
    rowHeight = FNewRowHeight + (m.leading() + m.height()) * FRowLines;
    FStdDefaultTextHeight = m.leading() + m.height();
  } else {
    rowHeight = text + extra;
    FStdDefaultTextHeight = text;
  }
  if (FOptionsEh.Contains(dghFitRowHeightToText)) {
    // Whole text lines: a remainder up to half a line is cut, a larger one
    // makes a line more.
    const int n = (rowHeight - extra) / text;
    const int rest = (rowHeight - extra) % text;
    rowHeight = (rest <= text / 2 && n > 0 ? n : n + 1) * text + extra;
    FRowLines = (rowHeight - extra) / text;
    FNewRowHeight = extra;
  }
  FStdDefaultRowHeight = std::max(1, rowHeight);
  FDataRowHeight = FStdDefaultRowHeight;
  // The in-cell buttons are as high as the row once one and a half of
  // their width reach it.
  const int bw = FGrid.InplaceEditorButtonWidth();
  const int half = int(std::nearbyint(1.5 * bw));
  FGrid.SetInplaceEditorButtonHeight(
      half >= FStdDefaultRowHeight ? FStdDefaultRowHeight : (FGrid.Flat() ? int(std::nearbyint(bw * 4.0 / 3)) : bw));
  // Text wraps once a row holds more than one line with its margins.
  const int internalLeading = std::max(0, m.height() - QFontInfo(FGrid.Font()->Handle()).pixelSize());
  FGrid.SetAllowWordWrap(m.leading() + m.height() + internalLeading + FGrid.Interlinear() < FStdDefaultRowHeight);
}

void TCustomDBGridEh::InternalLayout() {
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  LockPaint();
  const auto unlock = ScopeExit([&] {
    UnlockPaint();
    UpdateScrollBars();
  });
  // Another dataset behind the grid gets no search filter of the grid.
  CheckReturnSearchPanelFilter();
  FPrivate->FIndicatorOffset = IndicatorColVisible() ? 1 : 0;
  FPrivate->FTitleOffset = GetTitleRows() + GetSubTitleRows();
  TCustomDBAxisGridEh::InternalLayout();
  TDBGridColumnsEh* cols = Columns();
  for (int i = 0; i < cols->Count(); ++i)
    if (cols->Items(i)->Visible()) VisibleAxisBars()->Add(cols->Items(i));
  if (FPrivate->FSelectionModel->SelectionType() == gstColumns)
    FPrivate->FSelectionModel->Selection()->Columns()->Refresh();
  // The group footers keep one item per column.
  FPrivate->FGroupRows->DataGrouping()->GridColumnsChanged();
  SetExtraFirstColumnWidth();

  const TValueRestorer syncing(FPrivate->FSyncing, true);
  {
    BeginUpdateBoundaries();
    const auto bounds = ScopeExit([&] { EndUpdateBoundaries(); });
    // Contra columns count only with data or columns of the user's own.
    const bool own = DataLink()->Active() || cols->State() == csCustomized;
    const int visible = VisibleColumnCount();
    int contra = own ? std::clamp(FPrivate->FContraColCount, 0, std::max(0, visible - 1)) : 0;
    TCustomGridEh::SetContraColCount(0);
    // Frozen columns are fixed cells after the indicator; one column is
    // always left to scroll.
    int rolling = visible - contra;
    if (rolling <= 0) rolling = 1;
    const int frozen = std::clamp(FPrivate->FFrozenCols, 0, std::max(0, rolling - 1));
    SetFrozenColCount(0);
    SetFixedColCount(FPrivate->FIndicatorOffset + frozen);
    SetFrozenColCount(frozen);
    SetColCount(FPrivate->FIndicatorOffset + rolling);
    TCustomGridEh::SetContraColCount(contra);
  }

  FPrivate->CalcRowMetrics();
  if (FPrivate->FOptions.Contains(dgTitles) && !IsUseMultiTitle()) FPrivate->FTitleRowHeight = GetAutoTitleHeight();
  SetColumnAttributes();
  if (IsAutoFitColWidthsActiveMode() && HandleAllocated()) {
    FPrivate->AutoFitColumns();
    UpdateBoundaries();
  }
  if (FPrivate->FOptions.Contains(dgTitles)) {
    if (IsUseMultiTitle()) {
      FPrivate->FTitleRowHeight = LayoutMultiTitle();
    } else if (TitleParams()->RowHeight() != 0 || TitleParams()->RowLines() != 0) {
      // The tallest title font gives the line height.
      TFont* tallest = TitleParams()->Font();
      int best = -1;
      for (int i = 0; i < cols->Count(); ++i) {
        const int h = TextHeightWg(cols->Items(i)->Title()->Font());
        if (h > best) {
          best = h;
          tallest = cols->Items(i)->Title()->Font();
        }
      }
      const QFontMetrics m = tallest->Metrics();
      const int lines = TitleParams()->RowLines();
      int full = lines > 0 ? lines * m.height() + m.leading() + 2 : 0;
      full += TitleParams()->RowHeight();
      if (FPrivate->FOptions.Contains(dgRowLines)) full += GridLineWidth();
      FPrivate->FTitleRowHeight = full;
    }
  }
  SetColumnAttributes();
  UpdateFooterRowHeights();
  FPrivate->FFiltersView->Settings()->UpdateInplaceEditorButtonHeight();
  UpdateRowCount();
  UpdateActive();
  InvalidateGrid();
  if (FPrivate->FFiltersView->EditMode()) UpdateFilterEdit(false);
  if (RowPanelActive()) LayoutRowPanel();
  if (RowDetailPanelActive()) UpdateRowDetailPanel();
}

namespace {

// Takes the rounding difference between the auto-fit columns' widths and
// the width they must fill off (or adds it to) the last of them, a pixel each.
void FixGridAutoFit(const TCustomDBGridEh& G, int ColsWidth, int RequiredWidth) {
  int delta = ColsWidth - RequiredWidth;
  for (int c = G.VisibleColumnCount() - 1; c >= 0 && delta != 0; --c) {
    TColumnEh* col = G.VisibleColumn(c);
    if (!col->AutoFitColWidth() || col->NotInWidthRange() || col->Width() <= 0) continue;
    const int old = col->Width();
    col->SetWidth(delta > 0 ? old - 1 : old + 1);
    delta -= old - col->Width();
  }
}

}  // namespace

void TCustomDBGridEh::TPrivate::AutoFitColumns() {
  const int visible = FGrid.VisibleColumnCount();
  if (visible == 0) return;
  for (int c = 0; c < visible; ++c) FGrid.VisibleColumn(c)->SetNotInWidthRange(false);
  const bool colLines = FOptions.Contains(dgColLines);
  int available = 0;
  for (int pass = 0; pass < visible; ++pass) {
    int fixed = 0, weight = 0;
    for (int c = 0; c < visible; ++c) {
      TColumnEh* col = FGrid.VisibleColumn(c);
      if (!col->AutoFitColWidth() || col->NotInWidthRange())
        fixed += col->Width();
      else
        weight += std::max(0, col->InitWidth());
    }
    available = std::max(0, std::max(FGrid.GridClientWidth(), FGrid.MinAutoFitWidth()) - fixed);
    if (FIndicatorOffset > 0) available -= FGrid.CalcIndicatorColWidth();
    if (colLines) available -= visible + (FIndicatorOffset > 0 ? 1 : 0);
    available = std::max(0, available - FGroupRows->ExtraFirstColumnWidth());
    bool refused = false;
    for (int c = 0; c < visible; ++c) {
      TColumnEh* col = FGrid.VisibleColumn(c);
      if (!col->AutoFitColWidth() || col->NotInWidthRange()) continue;
      const int w = std::max(0, MulDivEh(std::max(0, col->InitWidth()), available, weight));
      col->SetWidth(w);
      if (col->Width() != w) {
        // Its limits refuse the share: the others share the rest.
        col->SetNotInWidthRange(true);
        refused = true;
      }
    }
    if (!refused) break;
  }
  int given = 0;
  bool any = false;
  for (int c = 0; c < visible; ++c) {
    TColumnEh* col = FGrid.VisibleColumn(c);
    if (!col->AutoFitColWidth() || col->NotInWidthRange()) continue;
    given += col->Width();
    any = true;
  }
  if (any && given != available) FixGridAutoFit(FGrid, given, available);
  FGrid.SetColumnAttributes();
}

int TCustomDBGridEh::ColWidthToCellWidth(TColumnEh* Column, int AWidth) {
  if (!Column || !Column->Visible()) return 0;
  if (VisibleColumnCount() > 0 && VisibleColumn(0) == Column) AWidth += FPrivate->FGroupRows->ExtraFirstColumnWidth();
  return AWidth;
}

int TCustomDBGridEh::ColumnWidthToCellColWidth(TColumnEh* Column, int AWidth) {
  if (Column && VisibleColumnCount() > 0 && VisibleColumn(0) == Column)
    return AWidth - FPrivate->FGroupRows->ExtraFirstColumnWidth();
  return AWidth;
}

// ---- contra columns ------------------------------------------------------------------------

void TCustomDBGridEh::SetContraColCount(int Value) {
  if (FPrivate->FContraColCount == Value) return;
  if (!ComponentState().Contains(csLoading)) {
    if (Value < 0) RaiseMsg<EInvalidGridOperationEh>(SGridIndexOutOfRange);
    if ((DataLink()->Active() || Columns()->State() == csCustomized) && Value >= FullColCount() - FixedColCount())
      RaiseMsg<EInvalidGridOperationEh>(SContraColCountTooLarge);
  }
  FPrivate->FContraColCount = Value;
  LayoutChanged();
}

bool TCustomDBGridEh::CheckPersistentContraLine(bool Vertical) {
  const bool boundaries = GridLineParams() && GridLineParams()->GridBoundaries();
  return FPrivate->FOptions.Contains(Vertical ? dgColLines : dgRowLines) || boundaries;
}

// ---- loading, streaming, notifications ----------------------------------------------------

void TCustomDBGridEh::Loaded() {
  {
    TDBGridOptions o = FPrivate->FOptions;
    TDBGridEhOptions eh = FPrivate->FOptionsEh;
    FPrivate->UpdateColumnResizeOptions(o, eh);
  }
  if (Columns()->Count() > 0 && IsAutoFitColWidthsActiveMode()) {
    Columns()->BeginUpdate();
    const auto end = ScopeExit([&] { Columns()->EndUpdate(); });
    for (int i = 0; i < Columns()->Count(); ++i) Column(i)->SetInitWidth(Column(i)->Width());
  }
  SetSortMarkedColumns();
  TCustomDBAxisGridEh::Loaded();
  FPrivate->FSumList->SetDataSet(DataLink()->DataSet());
  FPrivate->FSumList->Loaded();
  // The group levels name their columns: bound now that the columns are.
  FPrivate->FGroupRows->DataGrouping()->ResetGroupLevelNames();
}

void TCustomDBGridEh::DefineProperties(TFiler* Filer) {
  TCustomDBAxisGridEh::DefineProperties(Filer);
  // Older streams kept these on the grid; they are read, never written.
  Filer->DefineProperty(
      QStringLiteral("VTitleMargin"), [this](TReader* R) { SetVTitleMargin(int(R->ReadInteger())); }, nullptr, false);
  Filer->DefineProperty(
      QStringLiteral("UseMultiTitle"), [this](TReader* R) { SetUseMultiTitle(R->ReadBoolean()); }, nullptr, false);
  Filer->DefineProperty(
      QStringLiteral("TitleHeight"), [this](TReader* R) { SetTitleHeight(int(R->ReadInteger())); }, nullptr, false);
  Filer->DefineProperty(
      QStringLiteral("TitleLines"), [this](TReader* R) { SetTitleLines(int(R->ReadInteger())); }, nullptr, false);
  Filer->DefineProperty(
      QStringLiteral("FooterColor"), [this](TReader* R) { FooterParams()->SetColor(TColor(R->ReadInteger())); },
      nullptr, false);
}

void TCustomDBGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBAxisGridEh::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  FPrivate->FFiltersView->Forget(AComponent);
  if (FTitleParams) FTitleParams->Forget(AComponent);
  if (FIndicatorTitle) FIndicatorTitle->Forget(AComponent);
  FPrivate->FRowDetail->Forget(AComponent);
  FPrivate->FGroupRows->Forget(AComponent);
  FPrivate->FToolTips->Forget(AComponent);
  // The dataset goes with the grid's record filter: nothing to give back.
  FPrivate->FSearchState->Forget(AComponent);
  if (FPrivate->FSumList && static_cast<TComponent*>(FPrivate->FSumList->DataSet()) == AComponent) LayoutChanged();
  FPrivate->FMemTableMode->Forget(AComponent);
}

void TCustomDBGridEh::ColumnDeleting(TAxisBarEh* Item) {
  TCustomDBAxisGridEh::ColumnDeleting(Item);
  auto* col = static_cast<TColumnEh*>(Item);
  // The column whose filter is being edited goes: its text is not read.
  FPrivate->FFiltersView->ColumnGoing(col);
  std::erase(FPrivate->FSortMarkedColumns, col);
  FPrivate->FGroupRows->ColumnDeleting(col);
  if (FPrivate->FSelectionModel->Selection()) FPrivate->FSelectionModel->Selection()->Columns()->ColumnGone(col);
  FPrivate->FSearchState->ColumnGone(col);
}

void TCustomDBGridEh::InvalidateEditor() { TCustomDBAxisGridEh::InvalidateEditor(); }

// ---- the data link -------------------------------------------------------------------------

void TCustomDBGridEh::LinkActive(bool Value) {
  FPrivate->FSumList->SetDataSet(DataLink()->DataSet());
  CheckReturnSearchPanelFilter();
  if (ComponentState().Contains(csDestroying)) return;
  // The selection belongs to the records the link showed.
  FPrivate->FSelectionModel->LinkActive(Value);
  TCustomDBAxisGridEh::LinkActive(Value);
  CheckIMemTable();
  CheckRowDetailPanelRecord();
  // The footers' fields are checked against the fields the dataset has now.
  if (Value)
    for (int i = 0; i < Columns()->Count(); ++i) Column(i)->EnsureSumValue();
  UpdateRowCount();
  UpdateScrollBars();
}

void TCustomDBGridEh::Scroll(int Distance) {
  CheckRowDetailPanelRecord();
  if (MemTableSupport()) {
    MTScroll(Distance);
    return;
  }
  TAxisGridDataLinkEh* link = DataLink();
  if (!HandleAllocated()) {
    // Nothing to repaint, but the current row follows the record.
    if (link->RecordCount() + FPrivate->FTitleOffset != RowCount()) UpdateRowCount();
    UpdateActive();
    return;
  }
  const int oldRow = Row();
  const int top = FPrivate->FTitleOffset;
  const int lastDataRow = RowCount() - 1;
  if (top + link->ActiveRecord() >= lastDataRow || link->RecordCount() + top != RowCount()) UpdateRowCount();
  UpdateScrollBars();
  UpdateActive();
  if (FPrivate->FOptionsEh.Contains(dghShowRecNo) && CheckIndicatorColWidthChanged()) LayoutChanged();
  InvalidateRow(oldRow);
  InvalidateRow(Row());
  if (Distance != 0) {
    const bool editor = InplaceEditorVisible();
    if (editor) HideEditor();
    const int visibleData = std::max(0, RowCount() - top);
    if (std::abs(Distance) > visibleData) {
      Invalidate();
    } else if (RowCount() > top) {
      // The data rows move as a whole.
      InvalidateRect(TGridRect{0, top, FullColCount() - 1, RowCount() - 1});
    }
    if (editor || FPrivate->FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
  }
  // A field-value footer follows the current record.
  if (FPrivate->FFooterRowCount > 0) InvalidateFooter();
}
