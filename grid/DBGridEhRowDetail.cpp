// The data grid's row detail panel: opening and closing it, placing its
// window under the current row, the current row's extra height, the +/- sign
// and its hit test (grid/RowDetailPanel.h).
#include "grid/DBGridEhRowDetail.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/DBGridEhPrivate.h"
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
  // A fixed row's top is the sum of the heights above it. A rolling row starts at the fixed
  // boundary plus its place among the rolling rows, less the scroll position: 20 + 100 - 60 gives
  // 60. A row scrolled partly under the fixed ones gets a top smaller than the boundary, which
  // UpdateRowDetailPanel relies on to hide the panel.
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
  // The same sum as RowTop, for columns. The result is not mirrored, so callers in a right-to-left
  // grid have to mirror either it or the mouse position.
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
  // A null Panel gives a null form, and the loop then ends at once with false. Otherwise the walk
  // goes up from the active control through its parents, so a control nested deep inside the panel
  // counts too.
  TCustomForm* form = Panel ? GetParentForm(Grid) : nullptr;
  for (TControl* c = form ? form->ActiveControl() : nullptr; c; c = c->Parent())
    if (c == Panel) return true;
  return false;
}

}  // namespace

// The grid's methods down to RowDetailPanelControl only pass the call on; the panel's state and
// rules are in the TDBGridRowDetailEh part.
bool TCustomDBGridEh::RowDetailPanelActive() { return FPrivate->FRowDetail->RowDetailPanelActive(); }
bool TCustomDBGridEh::RowDetailPanelVisible() { return FPrivate->FRowDetail->RowDetailPanelVisible(); }
void TCustomDBGridEh::SetRowDetailPanelVisible(bool Value) { FPrivate->FRowDetail->SetRowDetailPanelVisible(Value); }
void TCustomDBGridEh::CheckRowDetailPanelRecord() { FPrivate->FRowDetail->CheckRowDetailPanelRecord(); }
void TCustomDBGridEh::FocusRowDetailPanel() { FPrivate->FRowDetail->FocusRowDetailPanel(); }
int TCustomDBGridEh::RowDetailPanelRowExtent(int DataRowNum) {
  return FPrivate->FRowDetail->RowDetailPanelRowExtent(DataRowNum);
}
void TCustomDBGridEh::RowDetailPanelCellRect(int ARow, TRect& ARect) {
  FPrivate->FRowDetail->RowDetailPanelCellRect(ARow, ARect);
}
void TCustomDBGridEh::UpdateRowDetailPanel() { FPrivate->FRowDetail->UpdateRowDetailPanel(); }
int TCustomDBGridEh::DrawDetailPanelSign(int DataCol, int DataRow, const TRect& ARect, TGridDrawState AState,
                                         bool Draw3D) {
  return FPrivate->FRowDetail->DrawDetailPanelSign(DataCol, DataRow, ARect, AState, Draw3D);
}
bool TCustomDBGridEh::CheckMouseDownInRowDetailSign(TMouseButton Button, TShiftState Shift, int X, int Y) {
  return FPrivate->FRowDetail->CheckMouseDownInRowDetailSign(Button, Shift, X, Y);
}
bool TCustomDBGridEh::CheckDataCellMouseDownInRowDetailSign(TMouseButton Button, int X, int Y, TGridCoord Cell,
                                                            TColumnEh* Column, const TRect& CellRect, int InCellX,
                                                            int InCellY) {
  return FPrivate->FRowDetail->CheckDataCellMouseDownInRowDetailSign(Button, X, Y, Cell, Column, CellRect, InCellX,
                                                                     InCellY);
}
// Assigns into the existing settings object rather than replacing it, because the panel control
// was given a pointer to that object in MakePanel.
void TCustomDBGridEh::SetRowDetailPanel(TRowDetailPanelEh* Value) { FPrivate->FRowDetail->Settings()->Assign(Value); }
TRowDetailPanelEh* TCustomDBGridEh::RowDetailPanel() const { return FPrivate->FRowDetail->Settings(); }
TRowDetailPanelControlEh* TCustomDBGridEh::RowDetailPanelControl() const { return FPrivate->FRowDetail->Control(); }
void TCustomDBGridEh::RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY) {
  TCustomDBAxisGridEh::RolPosChanged(OldRowPosX, OldRowPosY);
  // Scrolling over the records of an in-memory table brings new rows into
  // view; the filter editor follows its cell.
  if (RecordViewScrolling()) FetchRecordsInView();
  if (FPrivate->FFiltersView->EditMode()) UpdateFilterEdit(false);
  if (OnTopLeftChanged) OnTopLeftChanged(this);
  // The panel is a window of its own, so it has to be placed again after a scroll. The test reads
  // the open mark, not the window's visibility; a panel hidden because its row left the view can
  // therefore come back when the row does.
  if (RowDetailPanelVisible()) UpdateRowDetailPanel();
}

// ---- the part ----

TDBGridRowDetailEh::TDBGridRowDetailEh(TCustomDBGridEh& AGrid, TDBGridMemTableModeEh& AMemTableMode,
                                       IDBGridRowDetailHostEh& AHost)
    : FGrid(AGrid), FMemTableMode(AMemTableMode), FHost(AHost) {}

// The part holds the settings in a smart pointer, while the control is a plain pointer with the
// grid as its owner. The control is hidden before it gets its parent, so it does not appear before
// UpdateRowDetailPanel has given it a place. Before this call both pointers are null, and the
// methods below take that as having no panel.
void TDBGridRowDetailEh::MakePanel() {
  FRowDetailPanel = std::make_unique<TRowDetailPanelEh>(&FGrid);
  FRowDetailPanelControl = new TRowDetailPanelControlEh(&FGrid);
  FRowDetailPanelControl->SetName(QStringLiteral("RowDetailData"));
  FRowDetailPanelControl->SetSettings(FRowDetailPanel.get());
  FRowDetailPanelControl->SetVisible(false);
  FRowDetailPanelControl->SetParent(&FGrid);
}

// The control is held by a plain pointer, so it must be cleared when that component goes away; the
// other methods test it for null. The settings get the same notice for the components they refer
// to.
void TDBGridRowDetailEh::Forget(TComponent* AComponent) {
  if (FRowDetailPanel) FRowDetailPanel->Forget(AComponent);
  if (static_cast<TComponent*>(FRowDetailPanelControl) == AComponent) FRowDetailPanelControl = nullptr;
}

// Defined here because std::unique_ptr needs the complete settings type in order to delete it.
TDBGridRowDetailEh::~TDBGridRowDetailEh() = default;

bool TDBGridRowDetailEh::RowDetailPanelActive() { return FRowDetailPanel && FRowDetailPanel->Active(); }

// This is the open mark set by MarkVisible. The window itself may still be hidden, for instance
// while the current row is out of view.
bool TDBGridRowDetailEh::RowDetailPanelVisible() { return FRowDetailPanel && FRowDetailPanel->Visible(); }

// Opens or closes the panel in a fixed order: conditions, then the center and the grid's handlers,
// which can each refuse through canProceed, then the mark and bookmark, and last the layout and
// scrolling. A refusal leaves the state as it was.
void TDBGridRowDetailEh::SetRowDetailPanelVisible(bool Value) {
  TRowDetailPanelEh* panel = FRowDetailPanel.get();
  if (!panel || panel->Visible() == Value) return;
  const bool destroying = FGrid.ComponentState().Contains(csDestroying);
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  TDataSet* ds = FGrid.DataLink()->DataSet();
  bool canProceed = true;
  // Only opening has conditions. Closing must work on an inactive or empty dataset too, since that
  // is one of the reasons CheckRowDetailPanelRecord closes the panel.
  if (Value) {
    canProceed = link->Active() && ds && !ds->IsEmpty() && panel->Active();
    if (canProceed && FGrid.OnCheckRowHaveDetailPanel) FGrid.OnCheckRowHaveDetailPanel(&FGrid, canProceed);
  }
  // During destruction no handler is called, but closing still updates the mark.
  if (canProceed && !destroying) {
    if (Value) {
      // The center is asked first, and the grid's own handler runs only if the center agreed.
      // Hiding follows the same order.
      FGrid.Center()->RowDetailPanelShow(&FGrid, canProceed);
      if (canProceed && FGrid.OnRowDetailPanelShow) FGrid.OnRowDetailPanelShow(&FGrid, canProceed);
    } else {
      FGrid.Center()->RowDetailPanelHide(&FGrid, canProceed);
      if (canProceed && FGrid.OnRowDetailPanelHide) FGrid.OnRowDetailPanelHide(&FGrid, canProceed);
    }
  }
  if (!canProceed) return;
  // Must come before UpdateRowDetailPanel, which reads this mark to decide whether to show the
  // window.
  panel->MarkVisible(Value);
  // Remembers the record the panel was opened for, so that CheckRowDetailPanelRecord can tell when
  // another one becomes current. Closing stores an empty bookmark.
  FRowDetailPanelBookmark = Value && ds ? ds->Bookmark() : TBookmark();
  // Focus moves to the grid while the window is still showing; the update below hides it, and the
  // focus would otherwise be left on a hidden control.
  if (!Value && PanelHoldsFocus(&FGrid, FRowDetailPanelControl) && FGrid.CanFocus()) FGrid.SetFocus();
  UpdateRowDetailPanel();
  if (destroying || !FGrid.HandleAllocated()) return;
  if (Value) {
    // The bottom-right corner of the current cell comes into view, as far as
    // the current row stays at or below the top.
    const int row = FGrid.Row();
    if (row >= FGrid.VertAxis()->FixedCelCount() && row < FGrid.RowCount()) {
      // UpdateRowDetailPanel above has already asked for the row's new height, so RowHeights is
      // read only now.
      TGridAxisDataEh* v = FGrid.VertAxis();
      const int rol = row - v->FixedCelCount();
      const Int64 rowPos = v->RolLocCelPosArr(rol);
      Int64 maxLeft = FGrid.HorzAxis()->RolLen();
      Int64 maxTop = rowPos + FGrid.RowHeights(row);
      FHost.CalcMaxRolTopLeft(maxLeft, maxTop, false, false);
      // Capping at rowPos keeps the row's top in view when row and panel together are too high.
      // With rowPos 200, a maxTop of 260 gives 200 and one of 150 gives 150. The next line scrolls
      // only forward, never back.
      const Int64 target = std::min(maxTop, rowPos);
      if (v->RolStartVisPos() < target) FGrid.SetRolStartVisPosY(v->CheckRolStartVisPos(target));
    }
  } else {
    // The rows shrank: a scroll position past the end comes back.
    FHost.AdjustMaxTopLeft(false, true, false, false);
  }
  FGrid.Invalidate();
  FGrid.UpdateScrollBars();
}

// Closes the panel once the current record is no longer the one it was opened for.
void TDBGridRowDetailEh::CheckRowDetailPanelRecord() {
  if (!FGrid.RowDetailPanelVisible()) return;
  TDataSet* ds = FGrid.DataLink()->DataSet();
  // The tests run left to right, so bookmarks are compared only on an active dataset that has
  // records. A record being inserted counts as a different one without any comparison.
  const bool same = FGrid.DataLink()->Active() && ds && !ds->IsEmpty() && ds->State() != dsInsert &&
                    ds->CompareBookmarks(ds->Bookmark(), FRowDetailPanelBookmark) == 0;
  // Goes through the setter, so the handlers can still refuse.
  if (!same) FGrid.SetRowDetailPanelVisible(false);
  // Closing was refused: the panel stays with the record now current.
  if (FGrid.RowDetailPanelVisible() && ds && FGrid.DataLink()->Active()) FRowDetailPanelBookmark = ds->Bookmark();
}

void TDBGridRowDetailEh::FocusRowDetailPanel() {
  if (!FGrid.RowDetailPanelVisible() || !FRowDetailPanelControl || !FRowDetailPanelControl->Visible()) return;
  const TComponentState state = FGrid.ComponentState();
  TWinControl* target = nullptr;
  TWinControl* active = FRowDetailPanel->ActiveControl();
  // The control chosen in the settings is preferred, but not while loading or designing, nor when
  // it cannot take focus. Otherwise the first tab stop inside the panel is used; if there is none,
  // focus stays where it is.
  if (active && !state.Contains(csLoading) && !state.Contains(csDesigning) && active->CanFocus())
    target = active;
  else
    target = FRowDetailPanelControl->FindNextControl(nullptr, true, true, false);
  if (target && target->CanFocus()) target->SetFocus();
}

// The extra height of a data row, 0 for rows other than the current one. The window's own
// visibility counts as well, so a panel marked open but hidden takes no space.
int TDBGridRowDetailEh::RowDetailPanelRowExtent(int DataRowNum) {
  if (!FGrid.RowDetailPanelActive() || !FGrid.RowDetailPanelVisible() || !FRowDetailPanelControl) return 0;
  if (!FRowDetailPanelControl->Visible() || !FGrid.IsCurrentRow(DataRowNum)) return 0;
  return FRowDetailPanel->RowExtent();
}

void TDBGridRowDetailEh::RowDetailPanelCellRect(int ARow, TRect& ARect) {
  if (!FGrid.RowDetailPanelVisible() || ARow != FGrid.Row() || ARow < FGrid.TopDataOffset()) return;
  const int dataRow = ARow - FGrid.TopDataOffset();
  if (RowDetailPanelRowExtent(dataRow) <= 0) return;
  // Cuts the cell down to its data part: Top 40, Bottom 160 and a data height of 20 give Bottom
  // 60. The minimum keeps a cell that is already shorter from growing.
  ARect.Bottom = std::min(ARect.Bottom, ARect.Top + FGrid.CalcRowDataRowHeight(dataRow));
}

// Brings the window in line with the settings, the current row and the scroll position. It can be
// called at any time: without a window handle, or while the grid is being destroyed, it does
// nothing.
void TDBGridRowDetailEh::UpdateRowDetailPanel() {
  TRowDetailPanelControlEh* w = FRowDetailPanelControl;
  TRowDetailPanelEh* panel = FRowDetailPanel.get();
  if (!w || !panel || FRowDetailPanelUpdating || !FGrid.HandleAllocated()) return;
  const TComponentState state = FGrid.ComponentState();
  if (state.Contains(csDestroying)) return;
  // Moving the window or changing the row height may lead back into this method; the flag makes
  // such a nested call return at once, and its old value comes back on leaving the scope.
  const TValueRestorer updating(FRowDetailPanelUpdating, true);
  TGridAxisDataEh* v = FGrid.VertAxis();
  TGridAxisDataEh* h = FGrid.HorzAxis();
  const int row = FGrid.Row();
  // Can be negative when the current row is a fixed one, so it is used only where rowIsData holds.
  const int dataRow = row - FGrid.TopDataOffset();

  // The reference cell: the first scrolling column in the current row, with
  // the row's data height.
  const int refCol = FGrid.ActualFrozenCols() == 0 ? FGrid.LeftCol() : FGrid.IndicatorOffset();
  const bool rowIsData = row >= v->FixedCelCount() && row < FGrid.RowCount() && refCol < FGrid.ColCount();
  // The data part is as high as any data row, its line included.
  const int rowLine = FGrid.Options().Contains(dgRowLines) ? FGrid.GridLineWidth() : 0;
  int top = 0, dataBottom = 0;
  if (rowIsData) {
    top = RowTop(&FGrid, row);
    dataBottom = top + FGrid.CalcRowDataRowHeight(dataRow) + rowLine;
  }
  // Shown only under a row whose data is wholly in view.
  const bool inView = rowIsData && top >= v->FixedBoundary() && dataBottom <= v->ContraStart();
  // At design time an active panel shows without the open mark. The dataset conditions hold in
  // both cases.
  const bool show = panel->Active() && (panel->Visible() || state.Contains(csDesigning)) && inView &&
                    FGrid.DataLink()->Active() && FGrid.DataLink()->DataSet() &&
                    !FGrid.DataLink()->DataSet()->IsEmpty();

  w->SetVertSizing(panel->VertSizing());
  w->SetSizingBarHeight(panel->SizingBarHeight());
  w->SetSizingBarBeveled(panel->SizingBarBeveled());
  TSizeConstraints limits;
  // Negative settings become 0, which in size constraints means no limit.
  limits.MinHeight = std::max(0, panel->MinHeight());
  limits.MaxHeight = std::max(0, panel->MaxHeight());
  w->SetConstraints(limits);

  if (show) {
    const bool rtl = FGrid.UseRightToLeftAlignment();
    // The panel starts to the right of the tree area, the extra width of the first column and the
    // sign strip, so the sign stays uncovered.
    const int a = FGrid.GetCellTreeElmentsAreaWidth() + FGrid.ExtraFirstColumnWidth() + DetailSignWidth;
    const int refLeft = ColLeft(&FGrid, refCol);
    const int left = refLeft + a;
    const int right = h->RolInClientBoundary();
    const int roomX = std::max(0, right - left);
    int width;
    // With 300 pixels of room, a Width of 200 stays 200, 500 is cut to 300, and 0 fills the room
    // less one grid line.
    if (panel->Width() > 0)
      width = panel->Width() <= roomX ? panel->Width() : roomX;
    else
      width = std::max(0, roomX - FGrid.GridLineWidth());
    // Down to the footer area; a wanted height larger than the room the row
    // would have at the top of the data area is cut to that room.
    const int room = std::max(0, v->ContraStart() - dataBottom);
    const int maxRoom = std::max(0, v->ContraStart() - v->FixedBoundary() - (dataBottom - top));
    // With a data area from 20 to 400 and the row's data at 220 to 240, room is 160 and maxRoom
    // 360. A Height of 200 gives the row an extent of 200 but a window of only 160, until
    // scrolling makes more room. A Height of 0 takes the 160 that is free.
    int extent = panel->Height() <= 0 ? room : std::min(panel->Height(), maxRoom);
    panel->SetRowExtent(extent);
    const int height = std::min(extent, room);
    // Mirrored for right-to-left: client width 500, left 50 and width 300 put the window at 150.
    const int winLeft = rtl ? FGrid.ClientWidth() - left - width : left;
    w->SetBorderStyle(panel->BorderStyle());
    w->SetBevelEdges(panel->BevelEdges());
    w->SetBevelInner(panel->BevelInner());
    w->SetBevelOuter(panel->BevelOuter());
    w->SetBevelKind(panel->BevelKind());
    w->SetBevelWidth(panel->BevelWidth());
    w->SetParentColor(panel->ParentColor());
    if (!panel->ParentColor()) w->SetColor(panel->Color());
    w->SetBounds(winLeft, dataBottom, width, height);
    // Shown only after SetBounds, so it does not appear at its old place first. A window without
    // area stays hidden.
    w->SetVisible(height > 0 && width > 0);
  } else {
    w->SetVisible(false);
    if (state.Contains(csDesigning) && !panel->Active()) w->SetBounds(0, 0, 0, 0);
  }
  // Comes last because RowDetailPanelRowExtent depends on the window's visibility and the extent
  // set above.
  if (!FMemTableMode.WholeViewChanging() && rowIsData) FGrid.UpdateDataRowHeight(dataRow);
}

// Returns the width taken at the left of the cell, or 0 when the panel is not active or the column
// is not the first. The strip is kept even for a record without a panel, so cell contents line up
// from row to row.
int TDBGridRowDetailEh::DrawDetailPanelSign(int DataCol, int DataRow, const TRect& ARect, TGridDrawState AState,
                                            bool Draw3D) {
  if (!FGrid.RowDetailPanelActive() || DataCol != 0) return 0;
  TCanvas* C = FGrid.PaintCanvasForLook();
  // In a column narrower than the strip the fill stops at the cell's edge, though the returned
  // width is still 18.
  TRect sign(ARect.Left, ARect.Top, std::min(ARect.Right, ARect.Left + DetailSignWidth), ARect.Bottom);
  bool hasPanel = true;
  if (FGrid.OnCheckRowHaveDetailPanel) FGrid.OnCheckRowHaveDetailPanel(&FGrid, hasPanel);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(AState.Contains(gdSelected) && !Draw3D ? clHighlight : FHost.InternalColor());
  C->FillRect(sign);
  if (hasPanel) {
    // Only one row can show the open sign, since the panel belongs to the current row.
    const bool open = FGrid.RowDetailPanelVisible() && FGrid.IsCurrentRow(DataRow);
    const bool backDot = FGrid.StdDefaultRowHeight() % 2 == 1 && FGrid.TopRow() % 2 == 1;
    // The height is capped at one standard row, which keeps the sign at the top of a taller row:
    // 60 pixels with a standard of 17 give 17.
    TRect glyph(sign.Left, sign.Top, sign.Left + DetailSignWidth,
                sign.Top + std::min(sign.Height(), FGrid.StdDefaultRowHeight()));
    FHost.DrawDetailSign(C, glyph, open, backDot);
  }
  return DetailSignWidth;
}

// Turns a client position into a cell and an offset inside it, then leaves the decision to
// CheckDataCellMouseDownInRowDetailSign.
bool TDBGridRowDetailEh::CheckMouseDownInRowDetailSign(TMouseButton Button, TShiftState, int X, int Y) {
  if (!FGrid.RowDetailPanelActive()) return false;
  const TGridCoord cell = FGrid.MouseCoord(X, Y);
  // Rules out the indicator column, the rows above the data and whatever lies past the last grid
  // row.
  if (cell.X < FGrid.IndicatorOffset() || cell.Y < FGrid.TopDataOffset() || cell.Y >= FGrid.RowCount()) return false;
  TColumnEh* column = FGrid.VisibleColumn(FGrid.RawToDataColumn(cell.X));
  if (!column) return false;
  const int left = ColLeft(&FGrid, cell.X);
  const int top = RowTop(&FGrid, cell.Y);
  const TRect cellRect(left, top, left + FGrid.ColWidths(cell.X), top + FGrid.RowHeights(cell.Y));
  // ColLeft counts from the left, so in a right-to-left grid the mouse is mirrored to match: X 480
  // in a client width of 500 becomes 20.
  const int x = FGrid.UseRightToLeftAlignment() ? FGrid.ClientWidth() - X : X;
  return CheckDataCellMouseDownInRowDetailSign(Button, X, Y, cell, column, cellRect, x - cellRect.Left, Y - top);
}

// Only answers whether the sign was hit; opening or closing is left to the caller. The button is
// not looked at.
bool TDBGridRowDetailEh::CheckDataCellMouseDownInRowDetailSign(TMouseButton, int, int, TGridCoord Cell,
                                                               TColumnEh* Column, const TRect& CellRect, int InCellX,
                                                               int InCellY) {
  if (!FGrid.RowDetailPanelActive()) return false;
  bool hasPanel = true;
  // The handler is asked here as it is when drawing, so a record that shows no sign does not react
  // to a click in the strip either.
  if (FGrid.OnCheckRowHaveDetailPanel) FGrid.OnCheckRowHaveDetailPanel(&FGrid, hasPanel);
  if (!hasPanel) return false;
  if (!Column || FGrid.VisibleColumn(0) != Column) return false;
  // Only the data part of the current row carries the sign.
  if (InCellY >= FGrid.CalcRowDataRowHeight(Cell.Y - FGrid.TopDataOffset())) return false;
  // With a tree area and extra width of 16 together, offsets 16 to 33 hit the sign, unless the
  // cell ends sooner.
  const int start = FGrid.GetCellTreeElmentsAreaWidth() + FGrid.ExtraFirstColumnWidth();
  return InCellX >= start && InCellX < start + DetailSignWidth && InCellX < CellRect.Width();
}
