// The data grid's row detail panel: opening and closing it, placing its
// window under the current row, the current row's extra height, the +/- sign
// and its hit test (grid/RowDetailPanel.h).
#include "grid/DBGridEhRowDetail.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/RowDetailPanel.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <algorithm>

namespace {

// The width of the sign strip at the left of the first visible column.
constexpr int DetailSignWidth = 18;

// The top of grid row ARow in client pixels (rolling rows move with the
// scroll position).
int RowTop(TCustomGridEh* Grid, int ARow) {
  TGridAxisDataEh* v = Grid->VertAxis();
  if (ARow < v->FixedCelCount()) {
    int y = 0;
    for (int r = 0; r < ARow; ++r) y += Grid->RowHeights(r);
    return y;
  }
  return int(v->FixedBoundary() + v->RolLocCelPosArr(ARow - v->FixedCelCount()) - v->RolStartVisPos());
}

// The left edge of grid column ACol in client pixels (left to right).
int ColLeft(TCustomGridEh* Grid, int ACol) {
  TGridAxisDataEh* h = Grid->HorzAxis();
  if (ACol < h->FixedCelCount()) {
    int x = 0;
    for (int c = 0; c < ACol; ++c) x += Grid->ColWidths(c);
    return x;
  }
  return int(h->FixedBoundary() + h->RolLocCelPosArr(ACol - h->FixedCelCount()) - h->RolStartVisPos());
}

// The focused control of the grid's form lies on the panel.
bool PanelHoldsFocus(TControl* Grid, TWinControl* Panel) {
  TCustomForm* form = Panel ? GetParentForm(Grid) : nullptr;
  for (TControl* c = form ? form->ActiveControl() : nullptr; c; c = c->Parent())
    if (c == Panel) return true;
  return false;
}

}  // namespace

void TCustomDBGridEh::SetRowDetailPanel(TRowDetailPanelEh* Value) { FRowDetail->FRowDetailPanel->Assign(Value); }

bool TCustomDBGridEh::RowDetailPanelActive() {
  return FRowDetail->FRowDetailPanel && FRowDetail->FRowDetailPanel->Active();
}

bool TCustomDBGridEh::RowDetailPanelVisible() {
  return FRowDetail->FRowDetailPanel && FRowDetail->FRowDetailPanel->FVisible;
}

void TCustomDBGridEh::SetRowDetailPanelVisible(bool Value) {
  TRowDetailPanelEh* panel = FRowDetail->FRowDetailPanel.get();
  if (!panel || panel->FVisible == Value) return;
  const bool destroying = ComponentState().Contains(csDestroying);
  TAxisGridDataLinkEh* link = DataLink();
  TDataSet* ds = LinkDataSet();
  bool canProceed = true;
  if (Value) {
    canProceed = link->Active() && ds && !ds->IsEmpty() && panel->FActive;
    if (canProceed && OnCheckRowHaveDetailPanel) OnCheckRowHaveDetailPanel(this, canProceed);
  }
  if (canProceed && !destroying) {
    if (Value) {
      Center()->RowDetailPanelShow(this, canProceed);
      if (canProceed && OnRowDetailPanelShow) OnRowDetailPanelShow(this, canProceed);
    } else {
      Center()->RowDetailPanelHide(this, canProceed);
      if (canProceed && OnRowDetailPanelHide) OnRowDetailPanelHide(this, canProceed);
    }
  }
  if (!canProceed) return;
  panel->FVisible = Value;
  panel->FRowExtent = 0;
  FRowDetail->FRowDetailPanelBookmark = Value && ds ? ds->Bookmark() : TBookmark();
  if (!Value && PanelHoldsFocus(this, FRowDetail->FRowDetailPanelControl) && CanFocus()) SetFocus();
  UpdateRowDetailPanel();
  if (destroying || !HandleAllocated()) return;
  if (Value) {
    // The bottom-right corner of the current cell comes into view, as far as
    // the current row stays at or below the top.
    const int row = Row();
    if (row >= VertAxis()->FixedCelCount() && row < RowCount()) {
      TGridAxisDataEh* v = VertAxis();
      const int rol = row - v->FixedCelCount();
      const Int64 rowPos = v->RolLocCelPosArr(rol);
      Int64 maxLeft = HorzAxis()->RolLen();
      Int64 maxTop = rowPos + RowHeights(row);
      CalcMaxRolTopLeft(maxLeft, maxTop, false, false);
      const Int64 target = std::min(maxTop, rowPos);
      if (v->RolStartVisPos() < target) SetRolStartVisPosY(v->CheckRolStartVisPos(target));
    }
  } else {
    // The rows shrank: a scroll position past the end comes back.
    AdjustMaxTopLeft(false, true, false, false);
  }
  Invalidate();
  UpdateScrollBars();
}

void TCustomDBGridEh::CheckRowDetailPanelRecord() {
  if (!RowDetailPanelVisible()) return;
  TDataSet* ds = LinkDataSet();
  const bool same = DataLink()->Active() && ds && !ds->IsEmpty() && ds->State() != dsInsert &&
                    ds->CompareBookmarks(ds->Bookmark(), FRowDetail->FRowDetailPanelBookmark) == 0;
  if (!same) SetRowDetailPanelVisible(false);
  // Closing was refused: the panel stays with the record now current.
  if (RowDetailPanelVisible() && ds && DataLink()->Active()) FRowDetail->FRowDetailPanelBookmark = ds->Bookmark();
}

void TCustomDBGridEh::FocusRowDetailPanel() {
  if (!RowDetailPanelVisible() || !FRowDetail->FRowDetailPanelControl || !FRowDetail->FRowDetailPanelControl->Visible())
    return;
  const TComponentState state = ComponentState();
  TWinControl* target = nullptr;
  TWinControl* active = FRowDetail->FRowDetailPanel->ActiveControl();
  if (active && !state.Contains(csLoading) && !state.Contains(csDesigning) && active->CanFocus())
    target = active;
  else
    target = FRowDetail->FRowDetailPanelControl->FindNextControl(nullptr, true, true, false);
  if (target && target->CanFocus()) target->SetFocus();
}

int TCustomDBGridEh::RowDetailPanelRowExtent(int DataRowNum) {
  if (!RowDetailPanelActive() || !RowDetailPanelVisible() || !FRowDetail->FRowDetailPanelControl) return 0;
  if (!FRowDetail->FRowDetailPanelControl->Visible() || !IsCurrentRow(DataRowNum)) return 0;
  return FRowDetail->FRowDetailPanel->FRowExtent;
}

void TCustomDBGridEh::RowDetailPanelCellRect(int ARow, TRect& ARect) {
  if (!RowDetailPanelVisible() || ARow != Row() || ARow < FTitleOffset) return;
  const int dataRow = ARow - FTitleOffset;
  if (RowDetailPanelRowExtent(dataRow) <= 0) return;
  ARect.Bottom = std::min(ARect.Bottom, ARect.Top + CalcRowDataRowHeight(dataRow));
}

void TCustomDBGridEh::UpdateRowDetailPanel() {
  TRowDetailPanelControlEh* w = FRowDetail->FRowDetailPanelControl;
  TRowDetailPanelEh* panel = FRowDetail->FRowDetailPanel.get();
  if (!w || !panel || FRowDetail->FRowDetailPanelUpdating || !HandleAllocated()) return;
  const TComponentState state = ComponentState();
  if (state.Contains(csDestroying)) return;
  const TValueRestorer updating(FRowDetail->FRowDetailPanelUpdating, true);
  TGridAxisDataEh* v = VertAxis();
  TGridAxisDataEh* h = HorzAxis();
  const int row = Row();
  const int dataRow = row - FTitleOffset;

  // The reference cell: the first scrolling column in the current row, with
  // the row's data height.
  const int refCol = ActualFrozenCols() == 0 ? LeftCol() : FIndicatorOffset;
  const bool rowIsData = row >= v->FixedCelCount() && row < RowCount() && refCol < ColCount();
  // The data part is as high as any data row, its line included.
  const int rowLine = FOptions.Contains(dgRowLines) ? GridLineWidth() : 0;
  int top = 0, dataBottom = 0;
  if (rowIsData) {
    top = RowTop(this, row);
    dataBottom = top + CalcRowDataRowHeight(dataRow) + rowLine;
  }
  // Shown only under a row whose data is wholly in view.
  const bool inView = rowIsData && top >= v->FixedBoundary() && dataBottom <= v->ContraStart();
  const bool show = panel->FActive && (panel->FVisible || state.Contains(csDesigning)) && inView &&
                    DataLink()->Active() && LinkDataSet() && !LinkDataSet()->IsEmpty();

  w->SetVertSizing(panel->FVertSizing);
  w->SetSizingBarHeight(panel->FSizingBarHeight);
  w->SetSizingBarBeveled(panel->FSizingBarBeveled);
  TSizeConstraints limits;
  limits.MinHeight = std::max(0, panel->FMinHeight);
  limits.MaxHeight = std::max(0, panel->FMaxHeight);
  w->SetConstraints(limits);

  if (show) {
    const bool rtl = UseRightToLeftAlignment();
    const int a = GetCellTreeElmentsAreaWidth() + ExtraFirstColumnWidth() + DetailSignWidth;
    const int refLeft = ColLeft(this, refCol);
    const int left = refLeft + a;
    const int right = h->RolInClientBoundary();
    const int roomX = std::max(0, right - left);
    int width;
    if (panel->FWidth > 0)
      width = panel->FWidth <= roomX ? panel->FWidth : roomX;
    else
      width = std::max(0, roomX - GridLineWidth());
    // Down to the footer area; a wanted height larger than the room the row
    // would have at the top of the data area is cut to that room.
    const int room = std::max(0, v->ContraStart() - dataBottom);
    const int maxRoom = std::max(0, v->ContraStart() - v->FixedBoundary() - (dataBottom - top));
    int extent = panel->FHeight <= 0 ? room : std::min(panel->FHeight, maxRoom);
    panel->FRowExtent = extent;
    const int height = std::min(extent, room);
    const int winLeft = rtl ? ClientWidth() - left - width : left;
    w->SetBorderStyle(panel->FBorderStyle);
    w->SetBevelEdges(panel->BevelEdges());
    w->SetBevelInner(panel->BevelInner());
    w->SetBevelOuter(panel->BevelOuter());
    w->SetBevelKind(panel->BevelKind());
    w->SetBevelWidth(panel->BevelWidth());
    w->SetParentColor(panel->FParentColor);
    if (!panel->FParentColor) w->SetColor(panel->FColor);
    w->SetBounds(winLeft, dataBottom, width, height);
    w->SetVisible(height > 0 && width > 0);
  } else {
    w->SetVisible(false);
    if (state.Contains(csDesigning) && !panel->FActive) w->SetBounds(0, 0, 0, 0);
  }
  if (!FMemTableMode->FWholeGridChanged && rowIsData) UpdateDataRowHeight(dataRow);
}

void TCustomDBGridEh::RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY) {
  TCustomDBAxisGridEh::RolPosChanged(OldRowPosX, OldRowPosY);
  // Scrolling over the records of an in-memory table brings new rows into
  // view; the filter editor follows its cell.
  if (RecordViewScrolling()) FetchRecordsInView();
  if (FFiltersView->FFilterEditMode) UpdateFilterEdit(false);
  if (OnTopLeftChanged) OnTopLeftChanged(this);
  if (RowDetailPanelVisible()) UpdateRowDetailPanel();
}

int TCustomDBGridEh::DrawDetailPanelSign(int DataCol, int DataRow, const TRect& ARect, TGridDrawState AState,
                                         bool Draw3D) {
  if (!RowDetailPanelActive() || DataCol != 0) return 0;
  TCanvas* C = PaintCanvas();
  TRect sign(ARect.Left, ARect.Top, std::min(ARect.Right, ARect.Left + DetailSignWidth), ARect.Bottom);
  bool hasPanel = true;
  if (OnCheckRowHaveDetailPanel) OnCheckRowHaveDetailPanel(this, hasPanel);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(AState.Contains(gdSelected) && !Draw3D ? clHighlight : InternalColor());
  C->FillRect(sign);
  if (hasPanel) {
    const bool open = RowDetailPanelVisible() && IsCurrentRow(DataRow);
    const bool backDot = FStdDefaultRowHeight % 2 == 1 && TopRow() % 2 == 1;
    TRect glyph(sign.Left, sign.Top, sign.Left + DetailSignWidth,
                sign.Top + std::min(sign.Height(), FStdDefaultRowHeight));
    DrawGridTreeElement(C, glyph, open ? int(tehMinus) : int(tehPlus), backDot, 1, 1, UseRightToLeftAlignment(), true,
                        TreeViewParams()->GetActualGlyphStyle());
  }
  return DetailSignWidth;
}

bool TCustomDBGridEh::CheckMouseDownInRowDetailSign(TMouseButton Button, TShiftState, int X, int Y) {
  if (!RowDetailPanelActive()) return false;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < FIndicatorOffset || cell.Y < FTitleOffset || cell.Y >= RowCount()) return false;
  TColumnEh* column = VisibleColumn(RawToDataColumn(cell.X));
  if (!column) return false;
  const int left = ColLeft(this, cell.X);
  const int top = RowTop(this, cell.Y);
  const TRect cellRect(left, top, left + ColWidths(cell.X), top + RowHeights(cell.Y));
  const int x = UseRightToLeftAlignment() ? ClientWidth() - X : X;
  return CheckDataCellMouseDownInRowDetailSign(Button, X, Y, cell, column, cellRect, x - cellRect.Left, Y - top);
}

bool TCustomDBGridEh::CheckDataCellMouseDownInRowDetailSign(TMouseButton, int, int, TGridCoord Cell, TColumnEh* Column,
                                                            const TRect& CellRect, int InCellX, int InCellY) {
  if (!RowDetailPanelActive()) return false;
  bool hasPanel = true;
  if (OnCheckRowHaveDetailPanel) OnCheckRowHaveDetailPanel(this, hasPanel);
  if (!hasPanel) return false;
  if (!Column || VisibleColumn(0) != Column) return false;
  // Only the data part of the current row carries the sign.
  if (InCellY >= CalcRowDataRowHeight(Cell.Y - FTitleOffset)) return false;
  const int start = GetCellTreeElmentsAreaWidth() + ExtraFirstColumnWidth();
  return InCellX >= start && InCellX < start + DetailSignWidth && InCellX < CellRect.Width();
}

TRowDetailPanelEh* TCustomDBGridEh::RowDetailPanel() const { return FRowDetail->FRowDetailPanel.get(); }

TRowDetailPanelControlEh* TCustomDBGridEh::RowDetailPanelControl() const { return FRowDetail->FRowDetailPanelControl; }

// ---- the part ----

TDBGridRowDetailEh::TDBGridRowDetailEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}

TDBGridRowDetailEh::~TDBGridRowDetailEh() = default;
