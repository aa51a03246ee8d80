// The data grid's title, data and footer rows drawn as row panels: every
// visible column's cell at its place in the panel, with the panel's lines
// (grid/GridRowPanel.h).
#include "controls/ColorFunctions.h"
#include "grid/DBGridEh.h"
#include "grid/GridLineParams.h"

namespace {

// The lines under and right of a panel cell that does not end at the row's
// own bottom or right edge.
void DrawPanelCellLines(TCanvas* C, const TRect& Cell, const TRect& Row, TColor Color, bool RightToLeft) {
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(1);
  // Both lines lie on Bottom and Right themselves, just outside the cell, and so stay clear of
  // what the cell drawing paints later. LineTo leaves out its end point, so the + 1 takes the
  // horizontal line up to x = Cell.Right, where it meets the vertical one.
  if (Cell.Bottom < Row.Bottom) {
    C->MoveTo(Cell.Left, Cell.Bottom);
    C->LineTo(Cell.Right + 1, Cell.Bottom);
  }
  if (Cell.Right < Row.Right) {
    const int x = Cell.Right + (RightToLeft ? 1 : 0);
    C->MoveTo(x, Cell.Top);
    C->LineTo(x, Cell.Bottom + 1);
  }
}

}  // namespace

bool TCustomDBGridEh::DrawCellAsRowPanel(int ACol, int ARow, const TRect& ARect, TGridDrawState State,
                                         TCellAreaTypeEh Area, int AreaCol, int AreaRow) {
  // False means that nothing was drawn here. The indicator column is turned away even in panel
  // mode, because the panel holds only the columns' own cells.
  if (!RowPanelActive() || Area.HorzType == hctIndicatorEh) return false;
  switch (Area.VertType) {
    case vctTitleEh: DrawTitleAsRowPanel(ACol, ARow, AreaCol, AreaRow, ARect, State, Area); return true;
    case vctDataEh: DrawDataAsRowPanel(ACol, ARow, AreaCol, AreaRow, ARect, State, Area); return true;
    case vctFooterEh: DrawFooterAsRowPanel(ACol, ARow, AreaCol, AreaRow, ARect, State, Area); return true;
    default: return false;
  }
}

void TCustomDBGridEh::DrawTitleAsRowPanel(int ACol, int ARow, int, int AreaRow, const TRect& ARect,
                                          TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(DefaultTitleColor());
  // The whole panel is filled first, because the cells need not cover it: a panel line whose
  // columns end early leaves a gap that no cell draw reaches.
  C->FillRect(ARect);
  const bool rtl = UseRightToLeftAlignment();
  const bool current = ARow == Row();
  TColumnEh* selected = InRowPanelColumn();
  for (int v = 0; v < VisibleColumnCount(); ++v) {
    TColumnEh* c = VisibleColumn(v);
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    // The placement counts from the panel's own corner, so ARect's corner is added: with
    // ARect.Left = 30, Left = 101 and Width = 80 the title runs from 131 to 211.
    TRect cell(ARect.Left + pl.Left, ARect.Top + pl.Top, ARect.Left + pl.Left + pl.Width,
               ARect.Top + pl.Top + pl.Height);
    DrawPanelCellLines(C, cell, ARect, GridLineParams()->GetDarkColor(), rtl);
    // AState describes the whole grid cell, which here holds every column. The flags that belong
    // to one column are taken out and set again per column, or all titles would light up together.
    TGridDrawState state = AState;
    state.Exclude(gdSelected);
    state.Exclude(gdFocused);
    state.Exclude(gdHotTrack);
    // With dgRowSelect all columns of the current row count as focused, while gdSelected below
    // still goes to the current panel column alone.
    if (IsActiveControl() && current && (c == selected || Options().Contains(dgRowSelect))) state.Include(gdFocused);
    if (current && c == selected) state.Include(gdSelected);
    // The hot cell's X carries the column's index in Columns, not its visible number v: with an
    // indicator offset of 1, the column with index 3 is hot at X = 4.
    if (HotTrackCell().Y == ARow && HotTrackCell().X == FIndicatorOffset + c->Index()) state.Include(gdHotTrack);
    DrawTitleCell(ACol, ARow, v, AreaRow, cell, state, CellAreaType);
  }
}

void TCustomDBGridEh::DrawDataAsRowPanel(int ACol, int ARow, int, int AreaRow, const TRect& ARect,
                                         TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ARect);
  const bool rtl = UseRightToLeftAlignment();
  const bool current = ARow == Row();
  TColumnEh* selected = InRowPanelColumn();
  // The line height is a divisor below, so it is kept at 1 or more.
  const int H = std::max(1, InRowPanelLineHeight());
  TColor lineColor = GridLineParams()->GetBrightColor();
  // The integer division tells a one-line panel from a taller one. With 20-pixel lines and a
  // 1-pixel grid line, one line gives 20 / 20 = 1 and keeps the plain colour; two lines give 41 /
  // 20 = 2, and the rows other than the current one get the changed colour.
  if (!current && FGridMasterCellHeight / H > 1) lineColor = ApproachToColorEh(lineColor, clWindow, 66);
  for (int v = 0; v < VisibleColumnCount(); ++v) {
    TColumnEh* c = VisibleColumn(v);
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    // Data uses the DataCell fields, which leave out the extra strip before a column at x = 0:
    // with a strip of 18 and a width of 100 the title covers 0 to 118 and the data 18 to 118.
    TRect cell(ARect.Left + pl.DataCellLeft, ARect.Top + pl.Top, ARect.Left + pl.DataCellLeft + pl.DataCellWidth,
               ARect.Top + pl.Top + pl.Height);
    DrawPanelCellLines(C, cell, ARect, lineColor, rtl);
    TGridDrawState state = AState;
    state.Exclude(gdSelected);
    state.Exclude(gdFocused);
    state.Exclude(gdCurrent);
    state.Exclude(gdHotTrack);
    if (current && c == selected) state.Include(gdCurrent);
    if (IsActiveControl() && current && (c == selected || Options().Contains(dgRowSelect))) state.Include(gdFocused);
    if (current && c == selected) state.Include(gdSelected);
    if (HotTrackCell().Y == ARow && HotTrackCell().X == FIndicatorOffset + c->Index()) state.Include(gdHotTrack);
    DrawDataCell(ACol, ARow, v, AreaRow, cell, state, CellAreaType);
  }
}

void TCustomDBGridEh::DrawFooterAsRowPanel(int ACol, int ARow, int, int AreaRow, const TRect& ARect,
                                           TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ARect);
  const bool rtl = UseRightToLeftAlignment();
  for (int v = 0; v < VisibleColumnCount(); ++v) {
    TColumnEh* c = VisibleColumn(v);
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    // Footers take the title placement, so a column at x = 0 also covers the extra strip. AState
    // is passed on unchanged, as no flag is worked out per column here.
    TRect cell(ARect.Left + pl.Left, ARect.Top + pl.Top, ARect.Left + pl.Left + pl.Width,
               ARect.Top + pl.Top + pl.Height);
    DrawPanelCellLines(C, cell, ARect, GridLineParams()->GetBrightColor(), rtl);
    DrawFooterCell(ACol, ARow, v, AreaRow, cell, AState, CellAreaType);
  }
}
