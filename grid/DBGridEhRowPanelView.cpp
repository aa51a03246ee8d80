// The row panel part's placing and keys: the columns placed in the panel,
// scaling and auto-fit of their widths, the tab order, the column under a
// point, scrolling a cell into view, the current column inside the panel,
// the arrow keys between the panel's cells, the editor over the current
// column's data cell, and the hint over a cut cell (grid/GridRowPanel.h).
// The mouse in the panel is DBGridEhRowPanelViewMouse.cpp, its drawing
// DBGridEhRowPanelViewPaint.cpp.
#include "grid/DBGridEhRowPanelView.h"

#include "controls/ValueFunctions.h"
#include "grid/DBGridEh.h"
#include "grid/GridRowPanel.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// Scrolls the grid's data horizontally by DX pixels.
void ScrollDataHorz(TCustomGridEh* Grid, int DX) {
  TGridAxisDataEh* h = Grid->HorzAxis();
  // The wanted start is passed through CheckRolStartVisPos before the comparison, so a step that
  // ends at the present position sets nothing.
  const Int64 pos = h->CheckRolStartVisPos(h->RolStartVisPos() + DX);
  if (pos != h->RolStartVisPos()) Grid->SetRolStartVisPosX(pos);
}

// The column's title (IsTitle) or data rectangle in the panel.
TRect PlacementRect(const TColumnEhInRowPanelPlacement& P, bool IsTitle) {
  return IsTitle ? TRect(P.Left, P.Top, P.Left + P.Width, P.Top + P.Height)
                 : TRect(P.DataCellLeft, P.Top, P.DataCellLeft + P.DataCellWidth, P.Top + P.Height);
}

// R (in the master cell Cell's pixels from its left) mirrored in a
// right-to-left grid.
void MirrorInCell(TRect& R, const TRect& Cell) {
  // R must already include Cell.Left, so callers offset it first. In a cell from 30 to 330, R from
  // 40 to 90 becomes 270 to 320, with its width kept. Both new edges are worked out before either
  // is stored, because each depends on the opposite old one.
  const int left = Cell.Right - (R.Right - Cell.Left);
  const int right = Cell.Right - (R.Left - Cell.Left);
  R.Left = left;
  R.Right = right;
}

}  // namespace

TDBGridRowPanelViewEh::TDBGridRowPanelViewEh(TCustomDBGridEh& AGrid, TDBGridMouseStateEh& AMouseState,
                                             TDBGridGroupRowsEh& AGroupRows, IDBGridRowPanelHostEh& AHost)
    : FGrid(AGrid),
      FMouseState(AMouseState),
      FGroupRows(AGroupRows),
      FHost(AHost),
      FGridRowPanel(std::make_unique<TGridRowPanelEh>(&AGrid)) {}

// The header only forward-declares TGridRowPanelEh. The destructor stands here, where the full
// type is known, so that the owned settings can be destroyed.
TDBGridRowPanelViewEh::~TDBGridRowPanelViewEh() = default;

bool TDBGridRowPanelViewEh::Active() const { return FGridRowPanel && FGridRowPanel->Active(); }

// ---- placing ------------------------------------------------------------------------------------

void TDBGridRowPanelViewEh::PlaceCells() {
  TDBGridColumnsEh* cols = FGrid.Columns();
  const int H = FGrid.InRowPanelLineHeight();
  const int L = FGrid.GridLineWidth();
  const int extra = FGrid.ExtraFirstColumnWidth();
  // nextX holds the first free x of each panel line and grows as columns reach further lines.
  // Columns are placed in index order, so a column's place depends on those before it.
  std::vector<int> nextX{0};
  int masterWidth = 0, masterHeight = H;
  for (int i = 0; i < cols->Count(); ++i) {
    TColumnEh* c = FGrid.Column(i);
    const int p = c->InRowLinePos(), h = c->InRowLineHeight();
    if (int(nextX.size()) < p + h) nextX.resize(size_t(p + h), 0);
    int x = 0;
    for (int line = p; line < p + h; ++line) x = std::max(x, nextX[size_t(line)]);
    TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    pl.Left = x;
    pl.Top = p * (L + H);
    pl.Width = c->Visible() ? c->Width() : 0;
    pl.Height = h * (L + H) - 1;
    pl.DataCellLeft = pl.Left;
    pl.DataCellWidth = pl.Width;
    // This holds for the column starting each panel line, not just for the first column. The title
    // grows over the extra strip, while the data cell moves right by it and keeps its width.
    if (pl.Left == 0) {
      pl.Width += extra;
      pl.DataCellLeft += extra;
    }
    // A hidden column takes no room, so the next one on its lines gets the same Left. If it spans
    // several lines it still brings them all to the same x.
    const int next = c->Visible() ? x + pl.Width + L : x;
    for (int line = p; line < p + h; ++line) nextX[size_t(line)] = next;
    if (c->Visible()) {
      // Only visible columns size the master cell. With none, its width is 0 and its height one
      // line.
      masterWidth = std::max(masterWidth, pl.Left + pl.Width);
      masterHeight = std::max(masterHeight, pl.Top + pl.Height);
    }
  }
  FGridMasterCellWidth = masterWidth;
  FGridMasterCellHeight = masterHeight;
}

void TDBGridRowPanelViewEh::ScaleWidths(int Divisor, int Denominator) {
  if (Divisor <= 0) return;
  TDBGridColumnsEh* cols = FGrid.Columns();
  const int L = FGrid.GridLineWidth();
  {
    // The inner block ends the update before PlaceCells reads the new widths, and the scope guard
    // ends it on an early exit too.
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    for (int i = 0; i < cols->Count(); ++i) {
      TColumnEh* c = FGrid.Column(i);
      const int left = c->RowPlacement().Left;
      // Both edges of the column are scaled and rounded, and the width is their difference, so
      // rounding errors do not add up along a line. Scaling 303 to 200 with L = 1 and three
      // columns of 100 (lefts 0, 101, 202, no extra strip) puts the edges at 67, 133 and 200, and
      // the widths become 66, 65 and 66: with their lines exactly 200. The lefts must come from
      // the placement before scaling, so placing again waits until the loop is done.
      const int w = RoundEven(double(c->Width() + left + L) / Divisor * Denominator) -
                    RoundEven(double(Denominator) * left / Divisor) - L;
      // Strong shrinking can round both edges to the same pixel, and taking off L would then give
      // a negative width.
      c->SetWidth(std::max(0, w));
    }
  }
  PlaceCells();
}

void TDBGridRowPanelViewEh::FitWidths(int GridWidth) {
  TDBGridColumnsEh* cols = FGrid.Columns();
  const int L = FGrid.GridLineWidth();
  int lastLine = 0;
  for (int i = 0; i < cols->Count(); ++i) lastLine = std::max(lastLine, FGrid.Column(i)->InRowLinePos());
  {
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    for (int line = 0; line <= lastLine; ++line) {
      // room is what the line's fixed columns leave of GridWidth, and sum is the present width of
      // its auto-fit columns; both count each column's grid line. A column counts only on the line
      // where it starts.
      double room = GridWidth, sum = 0;
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = FGrid.Column(i);
        if (c->InRowLinePos() != line) continue;
        if (c->AutoFitColWidth())
          sum += c->Width() + L;
        else
          room -= c->Width() + L;
      }
      // A line without auto-fit columns keeps its widths, and the division by sum below stays
      // defined.
      if (sum <= 0) continue;
      double before = 0;
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = FGrid.Column(i);
        if (c->InRowLinePos() != line || !c->AutoFitColWidth()) continue;
        const int w = c->Width();
        // As in ScaleWidths, the difference of rounded running edges keeps errors from adding up.
        // With room 300, L = 1 and two columns of 99, sum is 200: the edges 148.5 and 297 round to
        // 148 and 297, so the widths become 148 and 149.
        int nw = RoundEven(room * (before + w) / sum) - RoundEven(room * before / sum);
        // A share that rounds to nothing still gets one pixel, so the column does not vanish.
        if (nw == 0) nw = 1;
        before += w;
        c->SetWidth(nw);
      }
    }
  }
  PlaceCells();
}

void TDBGridRowPanelViewEh::OrderColumnsByPlace() {
  if (!Active()) return;
  TDBGridColumnsEh* cols = FGrid.Columns();
  std::vector<TColumnEh*> order;
  for (int i = 0; i < cols->Count(); ++i) order.push_back(FGrid.Column(i));
  std::stable_sort(order.begin(), order.end(), [](TColumnEh* a, TColumnEh* b) {
    const auto& pa = a->RowPlacement();
    const auto& pb = b->RowPlacement();
    if (pa.Left != pb.Left) return pa.Left < pb.Left;
    if (pa.Top != pb.Top) return pa.Top < pb.Top;
    return !a->Visible() && b->Visible();
  });
  // Columns already in order are left alone, so a repeated layout starts no needless update of the
  // collection.
  bool same = true;
  for (int i = 0; i < int(order.size()); ++i) same = same && order[size_t(i)]->Index() == i;
  if (same) return;
  cols->BeginUpdate();
  const auto done = ScopeExit([&] { cols->EndUpdate(); });
  for (int i = 0; i < int(order.size()); ++i) order[size_t(i)]->SetIndex(i);
}

void TDBGridRowPanelViewEh::Layout() {
  if (!Active() || FRowPanelRelayouting) return;
  const TValueRestorer again(FRowPanelRelayouting, true);
  PlaceCells();
  // Fitting needs the client width of an existing window; without a handle the placed widths
  // stand.
  if (FGrid.AutoFitColWidths() && FGrid.HandleAllocated()) {
    const int L = FGrid.GridLineWidth();
    int room = FGrid.HorzAxis()->GridClientLen();
    if (FGrid.IndicatorOffset() > 0) room -= FGrid.ColWidths(0);
    if (FGrid.Options().Contains(dgColLines)) room -= 1;
    // Nothing is rescaled when the panel already fits. For a client width of 601, an indicator of
    // 20 and column lines shown, room is 580; a panel of 289 plus its line of 1 is then scaled by
    // 580 / 290, to double width.
    if (FGridMasterCellWidth + L > 0 && room > 0 && room != FGridMasterCellWidth + L)
      ScaleWidths(FGridMasterCellWidth + L, room);
  }
  // Ordering reads the placement, so it comes after any scaling, which places the columns again.
  OrderColumnsByPlace();
  FHost.SizeForRowPanel(FGridMasterCellWidth, FGridMasterCellHeight);
  // When columns have gone and the index points past the end, the first column becomes current.
  // With no columns at all the index stays 0 and CurrentColumn gives nullptr.
  if (FInRowPanelCol >= FGrid.Columns()->Count()) FInRowPanelCol = 0;
  FGrid.InvalidateGrid();
}

void TDBGridRowPanelViewEh::ScrollToCell(TColumnEh* Column) {
  if (!Column || !FGrid.HandleAllocated()) return;
  TGridAxisDataEh* h = FGrid.HorzAxis();
  const int L = FGrid.GridLineWidth();
  const TColumnEhInRowPanelPlacement& pl = Column->RowPlacement();
  Int64 v = h->RolStartVisPos();
  if (FGrid.UseRightToLeftAlignment()) v = h->RolLen() - v - h->RolClientLen();
  const Int64 start = v;
  const int client = h->RolClientLen();
  if (v + client < pl.DataCellLeft + pl.DataCellWidth) {
    // The cell is brought in by its right edge: a cell from 250 to 350 in a 300-pixel view at 0
    // gives 350 - 300 + 1 = 51 with column lines of 1. A cell wider than the view is aimed at its
    // left edge instead.
    Int64 target = pl.DataCellLeft + pl.DataCellWidth - client + (FGrid.Options().Contains(dgColLines) ? L : 0);
    if (pl.DataCellWidth > client) target = pl.DataCellLeft;
    ScrollDataHorz(&FGrid, int(target - v));
  }
  if (pl.DataCellLeft < start) ScrollDataHorz(&FGrid, int(pl.DataCellLeft - start));
}

void TDBGridRowPanelViewEh::SetCurrentColumn(TColumnEh* Column) {
  if (!Column || Column->Index() == FInRowPanelCol) return;
  // Scrolling comes first, so that the editor is placed where the cell ends up. The index must
  // change before UpdateEdit, because CellEditRect and EditorMoved work from it.
  ScrollToCell(Column);
  FInRowPanelCol = Column->Index();
  FHost.UpdateEdit();
  FGrid.InvalidateRow(FGrid.Row());
}

TColumnEh* TDBGridRowPanelViewEh::CurrentColumn() const {
  return FInRowPanelCol >= 0 && FInRowPanelCol < FGrid.Columns()->Count() ? FGrid.Column(FInRowPanelCol) : nullptr;
}

TColumnEh* TDBGridRowPanelViewEh::ColumnAt(TPoint P, bool IsTitle) const {
  // The placement counts from the left, so in a right-to-left grid the point is mirrored instead:
  // in a 300-wide panel x = 10 is looked up as 290.
  if (FGrid.UseRightToLeftAlignment()) P.X = FGridMasterCellWidth - P.X;
  const int L = FGrid.GridLineWidth();
  for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
    TColumnEh* c = FGrid.Column(i);
    TRect r = PlacementRect(c->RowPlacement(), IsTitle);
    // The grid line right of and below a cell counts as part of it, so a point on the line between
    // two cells still finds a column.
    if (FGrid.Options().Contains(dgColLines)) r.Right += L;
    if (FGrid.Options().Contains(dgRowLines)) r.Bottom += L;
    if (PointInRect(P, r)) return c;
  }
  return nullptr;
}

TColumnEh* TDBGridRowPanelViewEh::CellAt(TPoint P, TRect& R, bool IncludeLines) const {
  const int L = FGrid.GridLineWidth();
  // Callers must go by the returned column: after a miss R holds the last rectangle tested, and it
  // is empty only when there are no columns. Unlike ColumnAt, P is used as given, without
  // mirroring.
  R = TRect();
  for (int i = 0; i < FGrid.Columns()->Count(); ++i) {
    TColumnEh* c = FGrid.Column(i);
    R = PlacementRect(c->RowPlacement(), true);
    if (IncludeLines) {
      if (FGrid.Options().Contains(dgColLines)) R.Right += L;
      if (FGrid.Options().Contains(dgRowLines)) R.Bottom += L;
    }
    if (PointInRect(P, R)) return c;
  }
  return nullptr;
}

// ---- keys ---------------------------------------------------------------------------------------

bool TDBGridRowPanelViewEh::CellToCellKeys() const {
  return Active() && FGridRowPanel->NavKeysNavigationType() == rpntCellToCellEh;
}

void TDBGridRowPanelViewEh::HorzStep(int Direction) {
  TColumnEh* current = CurrentColumn();
  if (!current) return;
  TColumnEh* next = FGrid.Columns()->GetNextHorzColumn(current, Direction > 0, false, false);
  // Getting the same column back means there is none further that way, and nothing moves.
  if (next != current) FGrid.MoveCol(next->Index(), 0, false);
}

bool TDBGridRowPanelViewEh::VertStep(int Direction, TShiftState Shift) {
  if (!CellToCellKeys()) return false;
  TColumnEh* current = CurrentColumn();
  if (!current) return false;
  TDBGridColumnsEh* cols = FGrid.Columns();
  // Stepping aims at the column where the run of Up and Down began, so passing a line with other
  // cell widths does not make the position drift. With no base noted, or one past the end, the
  // current column serves.
  TColumnEh* base =
      FUpDownBaseColumn >= 0 && FUpDownBaseColumn < cols->Count() ? FGrid.Column(FUpDownBaseColumn) : current;
  TColumnEh* next = cols->GetNextVertColumn(current, Direction > 0, base);
  // MoveCol may note a new base through SetUpDownBase, so the old one is kept here and put back
  // after the move.
  const int keepBase = base->Index();
  if (next != current) {
    FGrid.MoveCol(next->Index(), 0, false);
  } else {
    // Off the panel's edge: the neighbouring record, at its line's far end.
    TDataSet* ds = FGrid.DataLink()->DataSet();
    // At the first or last record the key still counts as handled, so the caller does not act on
    // it as well.
    if (!ds || (Direction > 0 ? FGrid.GetEof() : FGrid.GetBof())) return true;
    if (Direction > 0)
      FHost.NextRow(true, Shift);
    else
      FHost.PriorRow(true, Shift);
    // The column of that record nearest the edge under the base column.
    TColumnEh* c = base;
    // The walk goes against the key's direction until GetNextVertColumn gives back the column it
    // was handed. Down from a three-line panel thus climbs from the base column to the top line of
    // the next record, and Up ends on the bottom line of the previous one.
    for (TColumnEh* step = cols->GetNextVertColumn(c, Direction < 0, base); step != c;
         step = cols->GetNextVertColumn(c, Direction < 0, base))
      c = step;
    FGrid.MoveCol(c->Index(), 0, false);
  }
  FUpDownBaseColumn = keepBase;
  return true;
}

// ---- the editor ---------------------------------------------------------------------------------

TRect TDBGridRowPanelViewEh::CellEditRect(int ACol, int ARow) const {
  const TRect cell = FGrid.CellRect(ACol, ARow);
  TColumnEh* column = CurrentColumn();
  // Without a current column, or with the grid cell out of view, the result is an empty rectangle.
  if (!column || cell.IsEmpty()) return TRect();
  TRect r = PlacementRect(column->RowPlacement(), false);
  r.Offset(cell.Left, cell.Top);
  // Mirroring works in grid coordinates, so it has to follow the offset.
  if (FGrid.UseRightToLeftAlignment()) MirrorInCell(r, cell);
  // The detail sign keeps its strip in the first visible column.
  if (FGrid.RowDetailPanelActive() && column == FGrid.VisibleColumn(0) && r.Left + 18 < r.Right) {
    if (FGrid.UseRightToLeftAlignment())
      r.Right -= 18;
    else
      r.Left += 18;
  }
  return r;
}

bool TDBGridRowPanelViewEh::EditorMoved() const {
  if (!Active()) return false;
  return FInplaceColInRowPanel != FInRowPanelCol || FInplaceRowInRowPanel != FGrid.Row();
}

void TDBGridRowPanelViewEh::EditorPlaced(bool Shown) {
  // The -1 pair matches no real cell, so after hiding EditorMoved reports a move and EditorCell
  // finds no editor.
  FInplaceColInRowPanel = Shown ? FInRowPanelCol : -1;
  FInplaceRowInRowPanel = Shown ? FGrid.Row() : -1;
}

bool TDBGridRowPanelViewEh::EditorCell(int& ACol, int& ARow) const {
  // When false is returned, ACol and ARow keep what the caller put in them.
  if (!Active() || FInRowPanelCol == -1 || FInplaceRowInRowPanel == -1) return false;
  ACol = FInRowPanelCol;
  ARow = FInplaceRowInRowPanel;
  return true;
}

// ---- hints --------------------------------------------------------------------------------------

bool TDBGridRowPanelViewEh::HintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) const {
  // ARect brings the master cell in and takes the column's cell out, so the input is copied first.
  // When no column is found, both ARect and AColumn stay as they were.
  const TRect cell = ARect;
  const TPoint o(cell.Left, cell.Top);
  TColumnEh* column = ColumnAt(TPoint(CursorPos.X - o.X, CursorPos.Y - o.Y), IsTitle);
  // ColumnAt also tests hidden columns, which still have a placement, so a hit on one is dropped
  // here.
  if (!column || !column->Visible()) return false;
  TRect r = PlacementRect(column->RowPlacement(), IsTitle);
  r.Offset(o.X, o.Y);
  if (FGrid.UseRightToLeftAlignment()) MirrorInCell(r, cell);
  AColumn = column;
  ARect = r;
  return true;
}
