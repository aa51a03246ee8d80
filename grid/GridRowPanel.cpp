// The data grid's row panel: the settings, the columns' lines, and the
// grid's steps that hand the placing of the columns over to the row panel
// part (grid/DBGridEhRowPanelView.h), with the grid's own sizes in
// row-panel mode (grid/GridRowPanel.h).
#include "grid/GridRowPanel.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridParams.h"

#include "grid/DBGridEhPrivate.h"
#include "platform/rtl/ScopeGuard.h"

#include <QFontMetrics>

RTL_CLASS_IMPL(TGridRowPanelEh)

// ---- the settings ----------------------------------------------------------------------------

void TGridRowPanelEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (!FGrid) return;
  // Row-panel mode leaves a single column after the indicator ones, so the current column moves
  // there before the layout shrinks the grid. With an indicator offset of 1 and column 4 current,
  // column 1 becomes current and the layout then leaves two columns. A grid with nothing beyond
  // its indicator columns is left alone.
  if (Value && FGrid->ColCount() > FGrid->IndicatorOffset()) FGrid->SetCol(FGrid->IndicatorOffset());
  FGrid->LayoutChanged();
}

void TGridRowPanelEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TGridRowPanelEh*>(Source)) {
    // Going through the setter lays the grid out again, and does nothing when both settings agree.
    SetActive(src->Active());
    return;
  }
  // A nullptr or a source of another class ends here, in the base class.
  TPersistent::Assign(Source);
}

// ---- the columns' lines ----------------------------------------------------------------------

void TColumnEh::SetInRowLinePos(int Value) {
  if (FRowLine == Value) return;
  FRowLine = Value;
  Changed(true);
}

void TColumnEh::SetInRowLineHeight(int Value) {
  if (FRowLineHeight == Value) return;
  FRowLineHeight = Value;
  Changed(true);
}

// ---- the grid --------------------------------------------------------------------------------

void TCustomDBGridEh::SetRowPanel(TGridRowPanelEh* Value) {
  if (!Value) {
    // A stored form that names the row panel without settings switches it on.
    if (ComponentState().Contains(csLoading)) FPrivate->FRowPanelView->Settings()->SetActive(true);
    return;
  }
  // Copies the settings; the view keeps its own object and the caller keeps Value.
  FPrivate->FRowPanelView->Settings()->Assign(Value);
}

bool TCustomDBGridEh::RowPanelActive() const { return FPrivate->FRowPanelView->Active(); }

// The title font's height plus 4, and one more when the grid is not flat: a font 13 high gives 17
// in a flat grid and 18 otherwise.
int TCustomDBGridEh::InRowPanelLineHeight() { return TitleParams()->Font()->Metrics().height() + 4 + (Flat() ? 0 : 1); }

// From here to LayoutRowPanel each step only forwards to the row panel view, so a change to how
// columns are placed belongs there.
void TCustomDBGridEh::RelayoutCellsInRowPanel() { FPrivate->FRowPanelView->PlaceCells(); }
void TCustomDBGridEh::ScaleWidths(int Divisor, int Denominator) {
  FPrivate->FRowPanelView->ScaleWidths(Divisor, Denominator);
}
void TCustomDBGridEh::FixupAutoFitColWidths(int GridWidth) { FPrivate->FRowPanelView->FitWidths(GridWidth); }
void TCustomDBGridEh::ResetTabIndexedColumns() { FPrivate->FRowPanelView->OrderColumnsByPlace(); }
void TCustomDBGridEh::ClampInViewRowPanelCell(TColumnEh* Column) { FPrivate->FRowPanelView->ScrollToCell(Column); }
void TCustomDBGridEh::SetColInRowPanel(TColumnEh* Column) { FPrivate->FRowPanelView->SetCurrentColumn(Column); }
TColumnEh* TCustomDBGridEh::InRowPanelColumn() { return FPrivate->FRowPanelView->CurrentColumn(); }
TColumnEh* TCustomDBGridEh::GetColumnInRowPanelAtPos(TPoint P, bool IsTitle) {
  return FPrivate->FRowPanelView->ColumnAt(P, IsTitle);
}
TColumnEh* TCustomDBGridEh::GetCellRectInRowPanelAtPos(TPoint P, TRect& R, bool IncludeLines) {
  return FPrivate->FRowPanelView->CellAt(P, R, IncludeLines);
}
void TCustomDBGridEh::LayoutRowPanel() { FPrivate->FRowPanelView->Layout(); }

// Turns the grid into its indicator columns plus one master column that holds all the placed
// cells. MasterWidth and MasterHeight come without grid lines; the line width is added here where
// the options show lines.
void TCustomDBGridEh::SizeForRowPanel(int MasterWidth, int MasterHeight) {
  const int line = GridLineWidth();
  const int rowLine = Options().Contains(dgRowLines) ? line : 0;
  // Stays in force to the end of the method, over the row steps as well as the column steps.
  const TValueRestorer syncing(FPrivate->FSyncing, true);
  {
    BeginUpdateBoundaries();
    // Closes the boundary update at the end of this inner block, before the row heights are set,
    // and also when a step in it raises.
    const auto bounds = ScopeExit([&] { EndUpdateBoundaries(); });
    // Contra and frozen columns go before the column count shrinks: both must stay fewer than the
    // scrolling columns, and only one of those remains.
    TCustomGridEh::SetContraColCount(0);
    SetFrozenColCount(0);
    SetFixedColCount(FPrivate->FIndicatorOffset);
    SetColCount(FPrivate->FIndicatorOffset + 1);
    SetColWidths(FPrivate->FIndicatorOffset, MasterWidth + (Options().Contains(dgColLines) ? line : 0));
  }
  // The default height is stored without the line, unlike the title and footer heights below.
  FPrivate->FStdDefaultRowHeight = MasterHeight;
  if (Options().Contains(dgTitles)) FPrivate->FTitleRowHeight = MasterHeight + rowLine;
  UpdateRowCount();
  // Footer rows are numbered on from RowCount, so this has to follow UpdateRowCount. With a row
  // count of 10 and two footer rows, rows 10 and 11 are sized.
  for (int i = 0; i < GetFullFooterRowCount(); ++i) SetRowHeights(RowCount() + i, MasterHeight + rowLine);
}

int TCustomDBGridEh::InRowPanelCol() const { return FPrivate->FRowPanelView->CurrentCol(); }
int TCustomDBGridEh::GridMasterCellWidth() const { return FPrivate->FRowPanelView->MasterCellWidth(); }
int TCustomDBGridEh::GridMasterCellHeight() const { return FPrivate->FRowPanelView->MasterCellHeight(); }
const TDBGridRowPanelMouseEh& TCustomDBGridEh::RowPanelMouse() const { return FPrivate->FRowPanelView->Mouse(); }
TGridRowPanelEh* TCustomDBGridEh::RowPanel() const { return FPrivate->FRowPanelView->Settings(); }
bool TCustomDBGridEh::RowPanelTitleDragging() const {
  return FPrivate->FRowPanelView->Mouse().Mode == TRowPanelMouseEh::TitleDragging;
}
