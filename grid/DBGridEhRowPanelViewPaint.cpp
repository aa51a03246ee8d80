// The data grid's title, data and footer rows drawn as row panels: every
// visible column's cell at its place in the panel, with the panel's lines
// (grid/GridRowPanel.h). The row panel's part (grid/DBGridEhRowPanelView.h)
// draws them; the grid's steps hand over to it.
#include "controls/ColorFunctions.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridParams.h"
#include "grid/GridLineParams.h"

namespace {

// The lines under and right of a panel cell that does not end at the row's
// own bottom or right edge.
void DrawPanelCellLines(TCanvas* C, const TRect& Cell, const TRect& Row, TColor Color, bool RightToLeft) {
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(1);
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

// The part of the panel a row draws.
enum class TRowPanelPartEh { Title, Data, Footer };

// Fills the panel row ARect in Fill and walks the visible columns' cells of
// it: each cell's rectangle
// (titles and footers take the column's whole place, data cells leave out
// the extra first-column width), its lines in LineColor, and the state it is
// drawn with, handed to Draw(visible index, cell, state). Titles and data
// cells lose the row's selected, focused and hot-track marks and take their
// own from the current cell and the mouse (data cells are also the current
// one); footers keep the row's state.
template <class DrawF>
void ForEachRowPanelCell(TCustomDBGridEh* G, TCanvas* C, TRowPanelPartEh Part, int ARow, const TRect& ARect,
                         TGridDrawState AState, TColor Fill, TColor LineColor, DrawF&& Draw) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Fill);
  C->FillRect(ARect);
  const bool rtl = G->UseRightToLeftAlignment();
  const bool current = ARow == G->Row();
  TColumnEh* selected = Part == TRowPanelPartEh::Footer ? nullptr : G->InRowPanelColumn();
  const bool focusedRow = current && Part != TRowPanelPartEh::Footer && G->IsActiveControl();
  for (int v = 0; v < G->VisibleColumnCount(); ++v) {
    TColumnEh* c = G->VisibleColumn(v);
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    const bool data = Part == TRowPanelPartEh::Data;
    const int left = data ? pl.DataCellLeft : pl.Left;
    const int width = data ? pl.DataCellWidth : pl.Width;
    const TRect cell(ARect.Left + left, ARect.Top + pl.Top, ARect.Left + left + width, ARect.Top + pl.Top + pl.Height);
    DrawPanelCellLines(C, cell, ARect, LineColor, rtl);
    TGridDrawState state = AState;
    if (Part != TRowPanelPartEh::Footer) {
      state.Exclude(gdSelected);
      state.Exclude(gdFocused);
      state.Exclude(gdHotTrack);
      if (data) state.Exclude(gdCurrent);
      const bool isCurrent = current && c == selected;
      if (data && isCurrent) state.Include(gdCurrent);
      if (focusedRow && (c == selected || G->Options().Contains(dgRowSelect))) state.Include(gdFocused);
      if (isCurrent) state.Include(gdSelected);
      if (G->HotTrackCell().Y == ARow && G->HotTrackCell().X == G->IndicatorOffset() + c->Index())
        state.Include(gdHotTrack);
    }
    Draw(v, cell, state);
  }
}

}  // namespace

// ---- the grid's row-panel drawing steps: they hand over to the part ----

bool TCustomDBGridEh::DrawCellAsRowPanel(int ACol, int ARow, const TRect& ARect, TGridDrawState State,
                                         TCellAreaTypeEh Area, int AreaCol, int AreaRow) {
  return FPrivate->FRowPanelView->DrawCell(ACol, ARow, ARect, State, Area, AreaCol, AreaRow);
}

void TCustomDBGridEh::DrawTitleAsRowPanel(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                          TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  FPrivate->FRowPanelView->DrawTitle(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
}

void TCustomDBGridEh::DrawDataAsRowPanel(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                         TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  FPrivate->FRowPanelView->DrawData(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
}

void TCustomDBGridEh::DrawFooterAsRowPanel(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                           TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  FPrivate->FRowPanelView->DrawFooter(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
}

// ---- the part's drawing ----

bool TDBGridRowPanelViewEh::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State, TCellAreaTypeEh Area,
                                     int AreaCol, int AreaRow) {
  if (!FGrid.RowPanelActive() || Area.HorzType == hctIndicatorEh) return false;
  switch (Area.VertType) {
    case vctTitleEh: FGrid.DrawTitleAsRowPanel(ACol, ARow, AreaCol, AreaRow, ARect, State, Area); return true;
    case vctDataEh: FGrid.DrawDataAsRowPanel(ACol, ARow, AreaCol, AreaRow, ARect, State, Area); return true;
    case vctFooterEh: FGrid.DrawFooterAsRowPanel(ACol, ARow, AreaCol, AreaRow, ARect, State, Area); return true;
    default: return false;
  }
}

void TDBGridRowPanelViewEh::DrawTitle(int ACol, int ARow, int, int AreaRow, const TRect& ARect, TGridDrawState AState,
                                      TCellAreaTypeEh CellAreaType) {
  ForEachRowPanelCell(&FGrid, FGrid.PaintCanvasForLook(), TRowPanelPartEh::Title, ARow, ARect, AState,
                      FGrid.DefaultTitleColor(), FGrid.GridLineParams()->GetDarkColor(),
                      [&](int V, const TRect& Cell, TGridDrawState State) {
                        FHost.DrawTitleCell(ACol, ARow, V, AreaRow, Cell, State, CellAreaType);
                      });
}

void TDBGridRowPanelViewEh::DrawData(int ACol, int ARow, int, int AreaRow, const TRect& ARect, TGridDrawState AState,
                                     TCellAreaTypeEh CellAreaType) {
  // The lines of other rows than the current one are paler when the panel
  // has several lines.
  const int H = std::max(1, FGrid.InRowPanelLineHeight());
  TColor lineColor = FGrid.GridLineParams()->GetBrightColor();
  if (ARow != FGrid.Row() && FGridMasterCellHeight / H > 1) lineColor = ApproachToColorEh(lineColor, clWindow, 66);
  ForEachRowPanelCell(&FGrid, FGrid.PaintCanvasForLook(), TRowPanelPartEh::Data, ARow, ARect, AState, FGrid.Color(),
                      lineColor, [&](int V, const TRect& Cell, TGridDrawState State) {
                        FHost.DrawDataCell(ACol, ARow, V, AreaRow, Cell, State, CellAreaType);
                      });
}

void TDBGridRowPanelViewEh::DrawFooter(int ACol, int ARow, int, int AreaRow, const TRect& ARect, TGridDrawState AState,
                                       TCellAreaTypeEh CellAreaType) {
  ForEachRowPanelCell(&FGrid, FGrid.PaintCanvasForLook(), TRowPanelPartEh::Footer, ARow, ARect, AState, FGrid.Color(),
                      FGrid.GridLineParams()->GetBrightColor(), [&](int V, const TRect& Cell, TGridDrawState State) {
                        FHost.DrawFooterCell(ACol, ARow, V, AreaRow, Cell, State, CellAreaType);
                      });
}
