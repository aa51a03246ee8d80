// The data grid's row panel: the settings, the columns' lines, the placement
// of the columns in the panel, scaling and auto-fit of their widths, the tab
// order, the column under a point, scrolling a cell into view and the
// layout of the grid in row-panel mode (grid/GridRowPanel.h).
#include "grid/GridRowPanel.h"
#include "grid/DBGridEhRowPanelView.h"

#include "controls/ValueFunctions.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

RTL_CLASS_IMPL(TGridRowPanelEh)

namespace {

// Nearest integer, halves to the even neighbour.
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// Scrolls the grid's data horizontally by DX pixels.
void ScrollDataHorz(TCustomGridEh* Grid, int DX) {
  TGridAxisDataEh* h = Grid->HorzAxis();
  const Int64 pos = h->CheckRolStartVisPos(h->RolStartVisPos() + DX);
  if (pos != h->RolStartVisPos()) Grid->SetRolStartVisPosX(pos);
}

}  // namespace

// ---- the settings ----------------------------------------------------------------------------

void TGridRowPanelEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (!FGrid) return;
  if (Value && FGrid->ColCount() > FGrid->IndicatorOffset()) FGrid->SetCol(FGrid->IndicatorOffset());
  FGrid->LayoutChanged();
}

void TGridRowPanelEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TGridRowPanelEh*>(Source)) {
    SetActive(src->Active());
    return;
  }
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
    if (ComponentState().Contains(csLoading)) FRowPanelView->FGridRowPanel->SetActive(true);
    return;
  }
  FRowPanelView->FGridRowPanel->Assign(Value);
}

bool TCustomDBGridEh::RowPanelActive() const {
  return FRowPanelView->FGridRowPanel && FRowPanelView->FGridRowPanel->Active();
}

int TCustomDBGridEh::InRowPanelLineHeight() { return TitleParams()->Font()->Metrics().height() + 4 + (Flat() ? 0 : 1); }

void TCustomDBGridEh::RelayoutCellsInRowPanel() {
  TDBGridColumnsEh* cols = Columns();
  const int H = InRowPanelLineHeight();
  const int L = GridLineWidth();
  const int extra = ExtraFirstColumnWidth();
  std::vector<int> nextX{0};
  int masterWidth = 0, masterHeight = H;
  for (int i = 0; i < cols->Count(); ++i) {
    TColumnEh* c = Column(i);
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
    if (pl.Left == 0) {
      pl.Width += extra;
      pl.DataCellLeft += extra;
    }
    const int next = c->Visible() ? x + pl.Width + L : x;
    for (int line = p; line < p + h; ++line) nextX[size_t(line)] = next;
    if (c->Visible()) {
      masterWidth = std::max(masterWidth, pl.Left + pl.Width);
      masterHeight = std::max(masterHeight, pl.Top + pl.Height);
    }
  }
  FRowPanelView->FGridMasterCellWidth = masterWidth;
  FRowPanelView->FGridMasterCellHeight = masterHeight;
}

void TCustomDBGridEh::ScaleWidths(int Divisor, int Denominator) {
  if (Divisor <= 0) return;
  TDBGridColumnsEh* cols = Columns();
  const int L = GridLineWidth();
  {
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    for (int i = 0; i < cols->Count(); ++i) {
      TColumnEh* c = Column(i);
      const int left = c->RowPlacement().Left;
      const int w = RoundEven(double(c->Width() + left + L) / Divisor * Denominator) -
                    RoundEven(double(Denominator) * left / Divisor) - L;
      c->SetWidth(std::max(0, w));
    }
  }
  RelayoutCellsInRowPanel();
}

void TCustomDBGridEh::FixupAutoFitColWidths(int GridWidth) {
  TDBGridColumnsEh* cols = Columns();
  const int L = GridLineWidth();
  int lastLine = 0;
  for (int i = 0; i < cols->Count(); ++i) lastLine = std::max(lastLine, Column(i)->InRowLinePos());
  {
    cols->BeginUpdate();
    const auto done = ScopeExit([&] { cols->EndUpdate(); });
    for (int line = 0; line <= lastLine; ++line) {
      double room = GridWidth, sum = 0;
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = Column(i);
        if (c->InRowLinePos() != line) continue;
        if (c->AutoFitColWidth())
          sum += c->Width() + L;
        else
          room -= c->Width() + L;
      }
      if (sum <= 0) continue;
      double before = 0;
      for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = Column(i);
        if (c->InRowLinePos() != line || !c->AutoFitColWidth()) continue;
        const int w = c->Width();
        int nw = RoundEven(room * (before + w) / sum) - RoundEven(room * before / sum);
        if (nw == 0) nw = 1;
        before += w;
        c->SetWidth(nw);
      }
    }
  }
  RelayoutCellsInRowPanel();
}

void TCustomDBGridEh::ResetTabIndexedColumns() {
  if (!RowPanelActive()) return;
  TDBGridColumnsEh* cols = Columns();
  std::vector<TColumnEh*> order;
  for (int i = 0; i < cols->Count(); ++i) order.push_back(Column(i));
  std::stable_sort(order.begin(), order.end(), [](TColumnEh* a, TColumnEh* b) {
    const auto& pa = a->RowPlacement();
    const auto& pb = b->RowPlacement();
    if (pa.Left != pb.Left) return pa.Left < pb.Left;
    if (pa.Top != pb.Top) return pa.Top < pb.Top;
    return !a->Visible() && b->Visible();
  });
  bool same = true;
  for (int i = 0; i < int(order.size()); ++i) same = same && order[size_t(i)]->Index() == i;
  if (same) return;
  cols->BeginUpdate();
  const auto done = ScopeExit([&] { cols->EndUpdate(); });
  for (int i = 0; i < int(order.size()); ++i) order[size_t(i)]->SetIndex(i);
}

void TCustomDBGridEh::ClampInViewRowPanelCell(TColumnEh* Column) {
  if (!Column || !HandleAllocated()) return;
  TGridAxisDataEh* h = HorzAxis();
  const int L = GridLineWidth();
  const TColumnEhInRowPanelPlacement& pl = Column->RowPlacement();
  Int64 v = h->RolStartVisPos();
  if (UseRightToLeftAlignment()) v = h->RolLen() - v - h->RolClientLen();
  const Int64 start = v;
  const int client = h->RolClientLen();
  if (v + client < pl.DataCellLeft + pl.DataCellWidth) {
    Int64 target = pl.DataCellLeft + pl.DataCellWidth - client + (Options().Contains(dgColLines) ? L : 0);
    if (pl.DataCellWidth > client) target = pl.DataCellLeft;
    ScrollDataHorz(this, int(target - v));
  }
  if (pl.DataCellLeft < start) ScrollDataHorz(this, int(pl.DataCellLeft - start));
}

void TCustomDBGridEh::SetColInRowPanel(TColumnEh* Column) {
  if (!Column || Column->Index() == FRowPanelView->FInRowPanelCol) return;
  ClampInViewRowPanelCell(Column);
  FRowPanelView->FInRowPanelCol = Column->Index();
  UpdateEdit();
  InvalidateRow(Row());
}

TColumnEh* TCustomDBGridEh::InRowPanelColumn() {
  return FRowPanelView->FInRowPanelCol >= 0 && FRowPanelView->FInRowPanelCol < Columns()->Count()
             ? Column(FRowPanelView->FInRowPanelCol)
             : nullptr;
}

TColumnEh* TCustomDBGridEh::GetColumnInRowPanelAtPos(TPoint P, bool IsTitle) {
  if (UseRightToLeftAlignment()) P.X = FRowPanelView->FGridMasterCellWidth - P.X;
  const int L = GridLineWidth();
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* c = Column(i);
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    TRect r = IsTitle ? TRect(pl.Left, pl.Top, pl.Left + pl.Width, pl.Top + pl.Height)
                      : TRect(pl.DataCellLeft, pl.Top, pl.DataCellLeft + pl.DataCellWidth, pl.Top + pl.Height);
    if (Options().Contains(dgColLines)) r.Right += L;
    if (Options().Contains(dgRowLines)) r.Bottom += L;
    if (PointInRect(P, r)) return c;
  }
  return nullptr;
}

TColumnEh* TCustomDBGridEh::GetCellRectInRowPanelAtPos(TPoint P, TRect& R, bool IncludeLines) {
  const int L = GridLineWidth();
  R = TRect();
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* c = Column(i);
    const TColumnEhInRowPanelPlacement& pl = c->RowPlacement();
    R = TRect(pl.Left, pl.Top, pl.Left + pl.Width, pl.Top + pl.Height);
    if (IncludeLines) {
      if (Options().Contains(dgColLines)) R.Right += L;
      if (Options().Contains(dgRowLines)) R.Bottom += L;
    }
    if (PointInRect(P, R)) return c;
  }
  return nullptr;
}

void TCustomDBGridEh::LayoutRowPanel() {
  if (!RowPanelActive() || FRowPanelView->FRowPanelRelayouting) return;
  const TValueRestorer again(FRowPanelView->FRowPanelRelayouting, true);
  RelayoutCellsInRowPanel();
  if (AutoFitColWidths() && HandleAllocated()) {
    const int L = GridLineWidth();
    int room = HorzAxis()->GridClientLen();
    if (FIndicatorOffset > 0) room -= ColWidths(0);
    if (Options().Contains(dgColLines)) room -= 1;
    if (FRowPanelView->FGridMasterCellWidth + L > 0 && room > 0 && room != FRowPanelView->FGridMasterCellWidth + L)
      ScaleWidths(FRowPanelView->FGridMasterCellWidth + L, room);
  }
  ResetTabIndexedColumns();
  const int line = GridLineWidth();
  const int rowLine = Options().Contains(dgRowLines) ? line : 0;
  const TValueRestorer syncing(FSyncing, true);
  {
    BeginUpdateBoundaries();
    const auto bounds = ScopeExit([&] { EndUpdateBoundaries(); });
    TCustomGridEh::SetContraColCount(0);
    SetFrozenColCount(0);
    SetFixedColCount(FIndicatorOffset);
    SetColCount(FIndicatorOffset + 1);
    SetColWidths(FIndicatorOffset, FRowPanelView->FGridMasterCellWidth + (Options().Contains(dgColLines) ? line : 0));
  }
  FStdDefaultRowHeight = FRowPanelView->FGridMasterCellHeight;
  if (Options().Contains(dgTitles)) FTitleRowHeight = FRowPanelView->FGridMasterCellHeight + rowLine;
  UpdateRowCount();
  for (int i = 0; i < GetFullFooterRowCount(); ++i)
    SetRowHeights(RowCount() + i, FRowPanelView->FGridMasterCellHeight + rowLine);
  if (FRowPanelView->FInRowPanelCol >= Columns()->Count()) FRowPanelView->FInRowPanelCol = 0;
  InvalidateGrid();
}

int TCustomDBGridEh::InRowPanelCol() const { return FRowPanelView->FInRowPanelCol; }
int TCustomDBGridEh::GridMasterCellWidth() const { return FRowPanelView->FGridMasterCellWidth; }
int TCustomDBGridEh::GridMasterCellHeight() const { return FRowPanelView->FGridMasterCellHeight; }
const TDBGridRowPanelMouseEh& TCustomDBGridEh::RowPanelMouse() const { return FRowPanelView->FRowPanelMouse; }
TGridRowPanelEh* TCustomDBGridEh::RowPanel() const { return FRowPanelView->FGridRowPanel.get(); }
bool TCustomDBGridEh::RowPanelTitleDragging() const {
  return FRowPanelView->FRowPanelMouse.Mode == TRowPanelMouseEh::TitleDragging;
}

// ---- the part ----

TDBGridRowPanelViewEh::TDBGridRowPanelViewEh(TCustomDBGridEh& AGrid)
    : FGrid(AGrid), FGridRowPanel(std::make_unique<TGridRowPanelEh>(&AGrid)) {}

TDBGridRowPanelViewEh::~TDBGridRowPanelViewEh() = default;
