// Base grid: scrolling by cells and by pixels, the scroll-bar data and the
// panels that hold the bars, bringing a cell into view, the wheel and the pan
// gesture; the scroll-bar settings.
#include "controls/BaseGrid.h"

#include "controls/GridScrollBarPanel.h"
#include "controls/GridSizeGripPanel.h"
#include "controls/InplaceEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QGestureEvent>
#include <QPanGesture>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace {

// Scroll-bar values are 32-bit: a strip longer than that is cut at the end
// (about 100 million rows of 20 pixels).
int BarValue(Int64 V) { return int(std::clamp<Int64>(V, 0, INT_MAX / 2)); }

}  // namespace

// ---- TGridScrollBarEh ---------------------------------------------------------

TGridScrollBarEh::TGridScrollBarEh(TCustomGridEh* AGrid, TScrollBarKind AKind) : FGrid(AGrid), FKind(AKind) {}

// Only the tracking flag is taken over from another scroll bar; size, visible mode and the other
// settings of this object keep their values. A source of any other type goes to the base class.
void TGridScrollBarEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TGridScrollBarEh*>(Source)) {
    SetTracking(src->Tracking());
    return;
  }
  TPersistent::Assign(Source);
}

void TGridScrollBarEh::LayoutChanged() {
  if (FGrid) FGrid->UpdateBoundaries();
}

void TGridScrollBarEh::SizeChanged() {
  if (FGrid) FGrid->ScrollBarSizeChanged(this);
}

void TGridScrollBarEh::ScrollBarPanelChanged() {
  if (FGrid) FGrid->UpdateScrollBars();
}

// The two fixed modes answer at once, even without a grid. Otherwise the answer comes from the
// axis data, not from the values the bar control holds now. The maximum is the last pixel, so a
// strip of 1000 pixels in a window of 1000 gives 999 >= 1000 and no bar, while 1001 pixels give
// 1000 >= 1000 and a bar.
bool TGridScrollBarEh::CheckScrollBarMustBeShown() {
  switch (FVisibleMode) {
    case sbAlwaysShowEh: return true;
    case sbNeverShowEh: return false;
    default: break;
  }
  if (!FGrid) return false;
  int pos = 0, mn = 0, mx = 0, page = 0;
  if (FKind == sbVertical)
    FGrid->GetDataForVertScrollBar(pos, mn, mx, page);
  else
    FGrid->GetDataForHorzScrollBar(pos, mn, mx, page);
  return mn < mx && mx - mn >= page;
}

// A size of zero or less means that none was set: the grid's common scroll-bar size is used then,
// or the system metric while there is no grid.
int TGridScrollBarEh::ActualSize() {
  if (FSize > 0) return FSize;
  return FGrid ? FGrid->ScrollBarSize() : GetSystemMetrics(SM_CYHSCROLL);
}

// The bar may be set thicker than the system default while its box keeps to that default; Layout
// uses this value for the height of the corner square.
int TGridScrollBarEh::ActualScrollBarBoxSize() {
  const int s = ActualSize();
  return IsKeepMaxSizeInDefault() ? std::min(s, GetSystemMetrics(SM_CYHSCROLL)) : s;
}

// Reads back what the bar control holds at the moment, which can lag behind the axis until
// UpdateScrollBars runs. Without a grid or a panel all four values are zero, so the caller never
// sees leftovers.
void TGridScrollBarEh::GetScrollBarParams(int& APosition, int& AMin, int& AMax, int& APageSize) {
  TGridScrollBarPanelControlEh* panel = nullptr;
  if (FGrid) panel = FKind == sbVertical ? FGrid->VertScrollBarPanelControl() : FGrid->HorzScrollBarPanelControl();
  if (!panel) {
    APosition = AMin = AMax = APageSize = 0;
    return;
  }
  TControlScrollBarEh* bar = panel->ScrollBar();
  APosition = bar->Position();
  AMin = bar->Min();
  AMax = bar->Max();
  APageSize = bar->PageSize();
}

void TGridScrollBarEh::SetParams(int APosition, int AMin, int APageSize, int AMax) {
  if (!FGrid) return;
  TGridScrollBarPanelControlEh* panel =
      FKind == sbVertical ? FGrid->VertScrollBarPanelControl() : FGrid->HorzScrollBarPanelControl();
  // The panel takes the maximum before the page size, this method the other way round. All four
  // are plain ints, so the compiler would not notice a swap.
  if (panel) panel->SetParams(APosition, AMin, AMax, APageSize);
}

// ---- scroll positions -----------------------------------------------------------

void TCustomGridEh::SetLeftPos(Int64 ALeftPos) {
  FHorzAxis->SetRolStartVisPos(FHorzAxis->CheckRolStartVisPos(ALeftPos));
}

// The axis checks the wanted position before it is stored. The wheel handlers rely on this: they
// pass the current position plus or minus a step without limiting it themselves.
void TCustomGridEh::SetTopPos(Int64 ATopPos) { FVertAxis->SetRolStartVisPos(FVertAxis->CheckRolStartVisPos(ATopPos)); }

void TCustomGridEh::SafeSetTopRow(int ANewTopRow) {
  // Callers count rows from the top of the grid, the axis from its first rolling cell. With 2
  // fixed rows, row 5 becomes rolling cell 3.
  FVertAxis->SafeSetRolStartVisCel(ANewTopRow - FixedRowCount(), sstByPixelEh);
}

bool TCustomGridEh::IsSmoothHorzScroll() { return FHorzScrollBar && FHorzScrollBar->SmoothStep(); }

bool TCustomGridEh::IsSmoothVertScroll() { return FVertScrollBar && FVertScrollBar->SmoothStep(); }

// One line step is a twentieth of the rolling window, so 600 pixels give 30. Under 20 pixels the
// integer division yields 0, and 1 is returned instead so that a step still moves the grid.
int TCustomGridEh::GetHorzScrollStep() {
  const int s = (FHorzAxis->ContraStart() - FHorzAxis->FixedBoundary()) / 20;
  return s == 0 ? 1 : s;
}

int TCustomGridEh::GetVertScrollStep() {
  const int s = (FVertAxis->ContraStart() - FVertAxis->FixedBoundary()) / 20;
  return s == 0 ? 1 : s;
}

bool TCustomGridEh::HorzScrollBarShowing() { return FHorzScrollBar && FHorzScrollBar->IsScrollBarShowing(); }

bool TCustomGridEh::VertScrollBarShowing() { return FVertScrollBar && FVertScrollBar->IsScrollBarShowing(); }

// Can be asked before the scroll-bar object exists; the system size kept by the panels stands in
// for it.
int TCustomGridEh::ActualHorzScrollBarSize() {
  return FHorzScrollBar ? FHorzScrollBar->ActualSize() : FScrollBarPanels->SystemSize();
}

int TCustomGridEh::ActualVertScrollBarSize() {
  return FVertScrollBar ? FVertScrollBar->ActualSize() : FScrollBarPanels->SystemSize();
}

void TCustomGridEh::ScrollBarSizeChanged(TGridScrollBarEh*) { UpdateBoundaries(); }

// The two positions are in-out: they come in as strip lengths and leave as the largest start
// position that still fills the window. A strip shorter than its window gives 0.
void TCustomGridEh::CalcMaxRolTopLeft(Int64& AMaxLeftPos, Int64& AMaxTopPos, bool LeftBindToCell, bool TopBindToCell) {
  auto calc = [](TGridAxisDataEh* A, Int64& Pos, bool Bind) {
    Pos = std::max<Int64>(0, Pos - A->RolClientLen());
    if (!Bind || A->RolCelCount() == 0) return;
    int cel = 0, ofs = 0;
    A->RolCellAtPos(Pos, cel, ofs);
    // Binding to a cell rounds up, because rounding down would leave the end of the strip out of
    // reach. With 50 rows of 20 pixels and a window of 310, 1000 - 310 = 690 lies 10 pixels into
    // row 34, so the limit becomes 700, the start of row 35. The last cell has no next one, so the
    // position stays as it is there.
    if (ofs > 0 && cel < A->RolCelCount() - 1) Pos = A->RolLocCelPosArr(cel + 1);
  };
  calc(FHorzAxis.get(), AMaxLeftPos, LeftBindToCell);
  calc(FVertAxis.get(), AMaxTopPos, TopBindToCell);
}

// Only pulls a position back that has come to lie past the limit, as happens when the strip gets
// shorter or the window larger; a position within the limit is not touched.
void TCustomGridEh::AdjustMaxTopLeft(bool, bool, bool LeftBindToCell, bool TopBindToCell) {
  Int64 maxLeft = FHorzAxis->RolLen(), maxTop = FVertAxis->RolLen();
  CalcMaxRolTopLeft(maxLeft, maxTop, LeftBindToCell, TopBindToCell);
  if (FHorzAxis->RolStartVisPos() > maxLeft) FHorzAxis->SetRolStartVisPos(maxLeft);
  if (FVertAxis->RolStartVisPos() > maxTop) FVertAxis->SetRolStartVisPos(maxTop);
}

// ---- scroll codes -----------------------------------------------------------------

void TCustomGridEh::ScrollBarMessage(int ScrollBar, int ScrollCode, int Pos, bool UseRightToLeft) {
  // The vertical bar leaves here, before the right-to-left handling, which concerns the horizontal
  // bar alone.
  if (ScrollBar == SB_VERT) {
    VertScrollBarMessage(ScrollCode, Pos);
    return;
  }
  // In right-to-left mode the bar is mirrored while the axis still counts from the first column,
  // so each code is turned into its opposite before it is applied.
  if (UseRightToLeft && UseRightToLeftAlignment()) {
    switch (ScrollCode) {
      case SB_LINEUP: ScrollCode = SB_LINEDOWN; break;
      case SB_LINEDOWN: ScrollCode = SB_LINEUP; break;
      case SB_PAGEUP: ScrollCode = SB_PAGEDOWN; break;
      case SB_PAGEDOWN: ScrollCode = SB_PAGEUP; break;
      case SB_TOP: ScrollCode = SB_BOTTOM; break;
      case SB_BOTTOM: ScrollCode = SB_TOP; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: {
        int p = 0, mn = 0, mx = 0, page = 0;
        GetDataForHorzScrollBar(p, mn, mx, page);
        // The maximum is the strip length less one, hence the added 1. With a length of 1000 and a
        // page of 300, the mirrored thumb at 0 means 999 - 0 - 300 + 1 = 700, the far end of the
        // strip.
        Pos = mx - Pos - page + 1;
        break;
      }
      default: break;
    }
  }
  HorzScrollBarMessage(ScrollCode, Pos);
}

namespace {

// A scroll code of a scroll bar applied to its axis: by pixels (Smooth) or
// by whole cells.
void ScrollGridAxis(TCustomGridEh& G, TGridAxisDataEh* A, bool Smooth, bool Tracking, int ScrollCode, int Pos) {
  const bool horz = A == G.HorzAxis();
  const Int64 cur = A->RolStartVisPos();
  const int window = A->RolClientLen();
  if (Smooth) {
    Int64 ofs = 0;
    const int step = horz ? G.GetHorzScrollStep() : G.GetVertScrollStep();
    switch (ScrollCode) {
      case SB_LINEUP: ofs = -step; break;
      case SB_LINEDOWN: ofs = step; break;
      case SB_PAGEUP: ofs = -window; break;
      case SB_PAGEDOWN: ofs = window; break;
      case SB_TOP: ofs = -cur; break;
      case SB_BOTTOM: ofs = A->RolStopVisPos() - cur; break;
      case SB_THUMBPOSITION: ofs = Pos - cur; break;
      // Without tracking the grid stands still while the thumb is dragged and moves on
      // SB_THUMBPOSITION.
      case SB_THUMBTRACK: ofs = Tracking ? Pos - cur : 0; break;
      default: break;
    }
    // The sum may lie outside the strip: a page up from 100 with a window of 300 asks for -200. It
    // therefore goes through the axis's check before it is stored. A zero offset, as from an
    // unknown code, sets nothing.
    if (ofs != 0) A->SetRolStartVisPos(A->CheckRolStartVisPos(cur + ofs));
    return;
  }
  if (A->RolCelCount() == 0) return;
  // -1 stands for "no target" and is what an unknown code, or a thumb drag without tracking,
  // leaves behind.
  int cel = -1;
  const int first = A->RolStartVisCel();
  switch (ScrollCode) {
    // A first cell that is partly scrolled out is brought back whole before the step goes on to
    // the cell before it. With rows of 20 pixels and position 50, row 2 is cut by 10, so the
    // target is row 2 at 40, not row 1.
    case SB_LINEUP: cel = A->RolStartVisCelOfst() > 0 ? first : first - 1; break;
    case SB_LINEDOWN: cel = first + 1; break;
    case SB_PAGEUP: {
      int c = 0, ofs = 0;
      A->RolCellAtPos(cur - window, c, ofs);
      // Rounding up keeps the step within one window, so no cell is skipped. From 700 with a
      // window of 310 and rows of 20, position 390 lies inside row 19; row 20 at 400 is taken, a
      // move of 300.
      cel = ofs > 0 ? c + 1 : c;
      break;
    }
    case SB_PAGEDOWN: {
      const int last = A->RolLastVisCel();
      // A last cell that is cut off starts the next page, so that it is seen whole; if it was
      // fully visible, the page starts with the cell after it.
      cel = last == A->RolLastFullVisCel() ? last + 1 : last;
      break;
    }
    case SB_TOP: cel = 0; break;
    // One past the last index on purpose or not, the clamp at the end turns it into the last cell.
    case SB_BOTTOM: cel = A->RolCelCount(); break;
    case SB_THUMBTRACK:
      if (!Tracking) break;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      // The thumb at its very end asks for the last cell. The rounding below could stop short of
      // it: with 50 rows of 20 pixels and a window of 310, position 690 is exactly half of row 34
      // and would give that row, at 680.
      if (Int64(Pos) == A->RolLen() - window) {
        cel = A->RolCelCount() - 1;
      } else {
        int c = 0, ofs = 0;
        A->RolCellAtPos(Pos, c, ofs);
        // The thumb snaps to the nearer cell: with rows of 20 pixels, position 50 stays on row 2
        // and 51 goes to row 3. The test of c comes first because it is the index for the length.
        cel = (c >= 0 && ofs > A->RolCelLens(c) / 2) ? c + 1 : c;
      }
      break;
    }
    default: break;
  }
  // A line up from the first cell also gives -1, but it is a real request and becomes cell 0; for
  // the other codes a negative cell means that there is nothing to do.
  if (cel < 0 && ScrollCode != SB_LINEUP) return;
  if (ScrollCode == SB_LINEUP && cel < 0) cel = 0;
  // The upper bound is valid only because an empty axis has returned earlier; with no cells it
  // would be -1, below the lower bound.
  A->SafeSetRolStartVisCel(std::clamp(cel, 0, A->RolCelCount() - 1), sstByPixelEh);
}

}  // namespace

void TCustomGridEh::HorzScrollBarMessage(int ScrollCode, int Pos) {
  ScrollGridAxis(*this, FHorzAxis.get(), IsSmoothHorzScroll(), FHorzScrollBar->Tracking(), ScrollCode, Pos);
}

void TCustomGridEh::VertScrollBarMessage(int ScrollCode, int Pos) {
  ScrollGridAxis(*this, FVertAxis.get(), IsSmoothVertScroll(), FVertScrollBar->Tracking(), ScrollCode, Pos);
}

// ---- scroll-bar data and panels -----------------------------------------------------

void TCustomGridEh::GetDataForHorzScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) {
  TGridAxisDataEh* h = FHorzAxis.get();
  const Int64 len = h->RolLen();
  // The position is cut to the same 32-bit range as the maximum below, so the two stay comparable
  // on a very long strip.
  APosition = BarValue(h->RolStartVisPos());
  AMin = 0;
  // The maximum is the last pixel, not the length: 50 columns of 20 pixels give 999. An empty
  // strip gives 0, equal to the minimum, and an automatic bar is then not shown.
  AMax = len == 0 ? 0 : BarValue(len - 1);
  APageSize = h->RolClientLen();
}

void TCustomGridEh::GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) {
  TGridAxisDataEh* v = FVertAxis.get();
  const Int64 len = v->RolLen();
  APosition = BarValue(v->RolStartVisPos());
  AMin = 0;
  AMax = len == 0 ? 0 : BarValue(len - 1);
  APageSize = v->RolClientLen();
}

// Does nothing until both bars exist. Each bar gets the values of its axis first; the panels are
// laid out after that.
void TCustomGridEh::UpdateScrollBars() {
  if (!FHorzScrollBar || !FVertScrollBar) return;
  int pos = 0, mn = 0, mx = 0, page = 0;
  FHorzScrollBar->GetScrollBarParams(pos, mn, mx, page);
  GetDataForHorzScrollBar(pos, mn, mx, page);
  FHorzScrollBar->SetParams(pos, mn, page, mx);
  FVertScrollBar->GetScrollBarParams(pos, mn, mx, page);
  GetDataForVertScrollBar(pos, mn, mx, page);
  FVertScrollBar->SetParams(pos, mn, page, mx);
  UpdateScrollBarPanels();
}

void TCustomGridEh::UpdateScrollBarPanels() {
  // Layout places the panels each time but returns true only when a bar has appeared or gone, so
  // the grid is not notified for a mere change of position.
  if (FScrollBarPanels->Layout()) ScrollBarShowingChanged();
}

// ---- the scroll-bar panels ------------------------------------------------------------

namespace {

// The size comes from the widget style, which needs a QApplication; with no application object, or
// one without widgets, 16 is used.
int SystemScrollBarSize() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    return app->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return 16;
}

}  // namespace

TGridScrollBarPanelsEh::TGridScrollBarPanelsEh(TCustomGridEh& AGrid, IGridScrollBarPanelsHostEh& AHost)
    : FGrid(AGrid), FHost(AHost), FSystemSize(SystemScrollBarSize()) {}

// The size is kept from construction on, so a change of style reaches the grid only through this
// call.
void TGridScrollBarPanelsEh::TakeSystemSize() { FSystemSize = SystemScrollBarSize(); }

// The panels start hidden and with no area, and stay so until Layout places them. The extra grip
// is also switched off, since it serves only a grip position other than the bottom right.
void TGridScrollBarPanelsEh::Create() {
  auto place = [this](TWinControl* Panel, const char* Name) {
    Panel->SetName(QString::fromLatin1(Name));
    Panel->SetVisible(false);
    Panel->SetBounds(0, 0, 0, 0);
    Panel->SetParentBackground(false);
    Panel->SetParent(&FGrid);
  };
  FHorz = FHost.NewScrollBarPanel(sbHorizontal);
  place(FHorz, "HorzScrollBarPanelControl");
  FVert = FHost.NewScrollBarPanel(sbVertical);
  place(FVert, "VertScrollBarPanelControl");
  FCorner = FHost.NewSizeGripPanel();
  place(FCorner, "CornerScrollBarPanelControl");
  FExtraGrip = FHost.NewSizeGripPanel();
  place(FExtraGrip, "ExtraSizeGripControl");
  FExtraGrip->SetGripActiveStatus(gasNeverEh);
  // Neither bar counts as showing yet, so the first Layout that shows one reports a change.
  FVertShowing = FHorzShowing = false;
}

// Clearing the pointers makes a later Layout return at once and a second Free harmless, as
// deleting null does nothing.
void TGridScrollBarPanelsEh::Free() {
  for (TWinControl* p : std::initializer_list<TWinControl*>{FHorz, FVert, FCorner, FExtraGrip}) delete p;
  FHorz = FVert = nullptr;
  FCorner = FExtraGrip = nullptr;
}

// The result tells only whether the set of showing bars has changed; false does not mean that the
// panels were left where they were.
bool TGridScrollBarPanelsEh::Layout() {
  if (!FGrid.HandleAllocated() || !FHorz || !FVert || !FCorner || !FExtraGrip) return false;
  TGridScrollBarEh* vertBar = FGrid.VertScrollBar();
  TGridScrollBarEh* horzBar = FGrid.HorzScrollBar();
  const bool vertShows = FHost.ScrollBarShows(sbVertical);
  const bool horzShows = FHost.ScrollBarShows(sbHorizontal);
  const int sw = vertShows ? vertBar->ActualSize() : 0;
  const int sh = horzShows ? horzBar->ActualSize() : 0;
  // These are the sizes whether the bar shows or not, unlike sw and sh: a grip needs its square
  // even with both bars hidden.
  const int vSize = vertBar->ActualSize();
  const int hSize = horzBar->ActualSize();
  const bool rtl = FGrid.UseRightToLeftAlignment();
  const int cw = FGrid.ClientWidth(), ch = FGrid.ClientHeight();
  const bool alwaysGrip = FGrid.SizeGripAlwaysShow();
  TSizeGripPanelEh* corner = FCorner;
  TSizeGripPanelEh* extra = FExtraGrip;

  // The square between the bars, at the bottom of the bar side (the right,
  // or the left in right-to-left mode), when both bars show or the grip
  // always shows.
  const bool square = (vertShows && horzShows) || alwaysGrip;
  const int gw = square ? vSize : 0;
  const int gh = square ? horzBar->ActualScrollBarBoxSize() : 0;

  // A grip in another corner: the bars keep clear of it.
  const TSizeGripPostionEh pos = FGrid.SizeGripPostion();
  const bool extraGrip = pos != sgpBottomRight;
  const bool top = pos == sgpTopLeft || pos == sgpTopRight;
  const bool left = pos == sgpTopLeft || pos == sgpBottomLeft;
  const bool barSide = rtl ? left : !left;
  const int ew = vSize, eh = hSize;
  const bool gripOverBar = extraGrip && top && barSide;      // above the vertical bar
  const bool gripBeforeBar = extraGrip && !top && !barSide;  // at the start of the horizontal bar
  const bool gripInSquare = extraGrip && !top && barSide;    // where the square would be

  // The corner's own grip gives way as soon as the extra one is used, so at most one of them is
  // active.
  corner->SetGripActiveStatus(extraGrip ? gasNeverEh : (alwaysGrip ? gasAlwaysEh : gasAutoEh));
  corner->SetPosition(rtl ? sgpBottomLeft : sgpBottomRight);
  if (extraGrip) {
    // The grip is a triangle where no bar runs into its corner and a full square where one does.
    // In the top corner away from the vertical bar there is never a bar, so it stays a triangle.
    bool triangle = true;
    if (barSide)
      triangle = !vertShows;
    else if (!top)
      triangle = !horzShows;
    extra->SetBounds(left ? 0 : cw - ew, top ? 0 : ch - eh, ew, eh);
    extra->SetTriangleWindow(triangle);
    extra->SetGripActiveStatus(gasAlwaysEh);
    extra->SetPosition(pos);
    extra->SetVisible(true);
    extra->BringToFront();
  } else {
    extra->SetVisible(false);
    extra->SetGripActiveStatus(gasNeverEh);
  }

  // A client area of 400 by 300 with both bars and their box at 16, left to right, gives the
  // vertical bar x 384, height 284, the horizontal bar y 284, width 384, and a 16 by 16 corner at
  // 384, 284. A grip at the bottom left then makes the horizontal bar start at 16 and leaves it
  // 368 wide.
  const int vTop = gripOverBar ? eh : 0;
  int vBottom = ch - gh;
  if (gripInSquare) vBottom = std::min(vBottom, ch - eh);
  const int nearEnd = std::max(gw, gripInSquare ? ew : 0);  // kept free at the bar side's end
  const int farEnd = gripBeforeBar ? ew : 0;                // kept free at the other end
  const int barX = rtl ? 0 : cw - sw;
  const TRect vert = Bounds(barX, vTop, sw, std::max(0, vBottom - vTop));
  const int hLeft = rtl ? nearEnd : farEnd;
  const int hRight = cw - (rtl ? farEnd : nearEnd);
  const TRect horz = Bounds(hLeft, ch - sh, std::max(0, hRight - hLeft), sh);
  // The extra grip takes the place of the corner panel, which shrinks to nothing. This happens
  // only in right-to-left mode with the grip at the bottom left, since the bottom right does not
  // count as an extra grip.
  const int sq = gripInSquare ? 0 : 1;
  const TRect cornerR = Bounds(rtl ? 0 : cw - gw * sq, ch - gh * sq, gw * sq, gh * sq);

  FVert->SetBounds(vert.Left, vert.Top, vert.Width(), vert.Height());
  FHorz->SetBounds(horz.Left, horz.Top, horz.Width(), horz.Height());
  FVert->SetKeepMaxSizeInDefault(vertBar->IsKeepMaxSizeInDefault());
  FHorz->SetKeepMaxSizeInDefault(horzBar->IsKeepMaxSizeInDefault());
  // Whether a bar shows is expressed by its bounds: a bar that does not show has zero thickness,
  // though its panel is marked visible.
  FVert->SetVisible(true);
  FHorz->SetVisible(true);
  corner->SetBounds(cornerR.Left, cornerR.Top, cornerR.Width(), cornerR.Height());
  corner->SetTriangleWindow(!vertShows && !horzShows && alwaysGrip);
  corner->SetVisible(true);

  if (vertShows == FVertShowing && horzShows == FHorzShowing) return false;
  FVertShowing = vertShows;
  FHorzShowing = horzShows;
  return true;
}

// ---- the screen follows the scroll position ------------------------------------------

void TCustomGridEh::RolPosAxisChanged(TGridAxisDataEh* Axis, Int64 OldRolPos) {
  // The axis that moved supplies its old position and the other its current one, so RolPosChanged
  // sees a change in one direction only and can shift pixels instead of repainting.
  if (Axis == FHorzAxis.get())
    RolPosChanged(OldRolPos, FVertAxis->RolStartVisPos());
  else
    RolPosChanged(FHorzAxis->RolStartVisPos(), OldRolPos);
}

void TCustomGridEh::RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY) {
  UpdateScrollBars();
  // The bars have taken the new position by now; moving the editor, the mouse tracking and the
  // painting need a window.
  if (!HandleAllocated()) return;
  if (FEditorMode && FEditorPlace->Editor() && CanEditShow())
    FEditorPlace->Editor()->UpdateLoc(CellEditRect(Col(), Row()));
  // The cells have moved under a mouse that stood still, so the cell below it is found again from
  // the cursor position.
  if (FMouseInControl) {
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    UpdateHotTackInfo(p.X, p.Y);
  }
  if (FullRedrawOnSroll()) {
    InvalidateGrid();
    return;
  }
  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();
  const Int64 newX = h->RolStartVisPos(), newY = v->RolStartVisPos();
  const bool xChanged = newX != OldRowPosX, yChanged = newY != OldRowPosY;
  const bool rtl = UseRightToLeftAlignment();
  const int cw = ClientWidth();
  // The pixels of the rolling strip move; fixed and contra cells stay. A
  // shift as long as the strip keeps nothing: the strip is painted anew.
  auto move = [this](TRect R, Int64 DX, Int64 DY) {
    const Int64 len = DX != 0 ? R.Width() : R.Height();
    if (R.IsEmpty()) return;
    // The comparison is made in 64 bits. What passes it is shorter than the strip, so the casts to
    // int below cannot overflow.
    if (std::abs(DX) >= len || std::abs(DY) >= len)
      TCustomControlEh::InvalidateRect(R);
    else
      ScrollWindow(int(DX), int(DY), &R);
  };
  if (xChanged && !yChanged) {
    // Across the scroll direction the strip takes the whole grid, so the cells of the fixed rows
    // above the rolling columns move along with them.
    TRect r(h->FixedBoundary(), v->GridClientStart(), h->ContraStart(), v->GridClientStop());
    // Old less new: going from 0 to 40 gives -40, and the pixels move left.
    Int64 dx = OldRowPosX - newX;
    if (rtl) {
      // Mirroring swaps the edges: in a client width of 400, a strip from 50 to 300 becomes 100 to
      // 350, and the pixels move the opposite way.
      r = TRect(cw - r.Right, r.Top, cw - r.Left, r.Bottom);
      dx = -dx;
    }
    move(r, dx, 0);
  } else if (yChanged && !xChanged) {
    TRect r(h->GridClientStart(), v->FixedBoundary(), h->GridClientStop(), v->ContraStart());
    if (rtl) r = TRect(cw - r.Right, r.Top, cw - r.Left, r.Bottom);
    move(r, 0, OldRowPosY - newY);
  } else if (xChanged && yChanged) {
    // A diagonal move would uncover two strips and shift the fixed cells' areas differently, so
    // the grid is painted anew.
    InvalidateGrid();
  }
  TopLeftChanged();
}

// ---- bringing a cell into view ----------------------------------------------------------

void TCustomGridEh::ClampInView(const TGridCoord& Coord, bool CheckX, bool CheckY) {
  if (!HandleAllocated()) return;
  TGridAxisDataEh* h = FHorzAxis.get();
  TGridAxisDataEh* v = FVertAxis.get();
  Int64 nx = h->RolStartVisPos(), ny = v->RolStartVisPos();
  auto clamp = [](TGridAxisDataEh* A, int Index, Int64& N) {
    // Fixed cells do not scroll, and an index past the axis's cells has no place in the rolling
    // strip; for both the current position is kept.
    if (Index < A->FixedCelCount() || Index >= A->CelCount()) return;
    const int k = Index - A->FixedCelCount();
    const Int64 p = A->RolLocCelPosArr(k);
    const int l = A->RolCelLens(k);
    const int w = A->ContraStart() - A->FixedBoundary();
    if (p < A->RolStartVisPos()) {
      N = p;
    } else if (p + l > A->RolStartVisPos() + w) {
      // Moves just far enough to show the cell's end: a cell at 400 of length 20 in a window of
      // 310 gives 110. A cell longer than the window would lose its start that way, so its start
      // wins: at 400 with length 400, 490 is cut back to 400.
      N = p + l - w;
      if (N > p) N = p;
    }
  };
  if (CheckX) clamp(h, Coord.X, nx);
  if (CheckY) clamp(v, Coord.Y, ny);
  if (!IsSmoothHorzScroll() && h->RolCelCount() > 0) {
    int c = 0, ofs = 0;
    h->RolCellAtPos(nx, c, ofs);
    if (ofs > 0) nx = h->RolLocCelPosArr(c);
  }
  SetRolStartVisPosX(std::clamp<Int64>(nx, 0, h->RolLen()));
  if (!IsSmoothVertScroll() && v->RolCelCount() > 0) {
    int c = 0, ofs = 0;
    v->RolCellAtPos(ny, c, ofs);
    // Rounding up to a whole row keeps the bottom edge of the wanted row in view: 110 with rows of
    // 20 becomes 120, and the window then reaches 430, past the row's end at 420.
    if (ofs > 0 && c < v->RolCelCount() - 1) ny = v->RolLocCelPosArr(c + 1);
  }
  SetRolStartVisPosY(std::clamp<Int64>(ny, 0, v->RolLen()));
}

// ---- wheel and gestures ------------------------------------------------------------------

bool TCustomGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base class goes first; once it reports the wheel as handled, the grid does not scroll.
  if (TCustomControlEh::DoMouseWheelDown(Shift, MousePos)) return true;
  TGridAxisDataEh* v = FVertAxis.get();
  if (IsSmoothVertScroll()) {
    SetTopPos(v->RolStartVisPos() + (Shift.Contains(ssCtrl) ? v->RolClientLen() : GetVertScrollStep()));
    return true;
  }
  // An empty grid still reports the wheel as handled, and the clamp below would have no valid
  // range.
  if (v->RolCelCount() == 0) return true;
  int cel;
  if (Shift.Contains(ssCtrl)) {
    const int last = v->RolLastVisCel();
    // The same rule as for SB_PAGEDOWN: a cut-off last row becomes the first one of the next page.
    cel = last == v->RolLastFullVisCel() ? last + 1 : last;
  } else {
    cel = v->RolStartVisCel() + 1;
  }
  v->SafeSetRolStartVisCel(std::clamp(cel, 0, v->RolCelCount() - 1), sstByCellEh);
  return true;
}

bool TCustomGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControlEh::DoMouseWheelUp(Shift, MousePos)) return true;
  TGridAxisDataEh* v = FVertAxis.get();
  if (IsSmoothVertScroll()) {
    SetTopPos(v->RolStartVisPos() - (Shift.Contains(ssCtrl) ? v->RolClientLen() : GetVertScrollStep()));
    return true;
  }
  if (v->RolCelCount() == 0) return true;
  int cel;
  if (Shift.Contains(ssCtrl)) {
    int c = 0, ofs = 0;
    v->RolCellAtPos(v->RolStartVisPos() - v->RolClientLen(), c, ofs);
    // Rounded up as for SB_PAGEUP, so that a page with Ctrl does not skip a row.
    cel = ofs > 0 ? c + 1 : c;
  } else {
    // A first row that is partly scrolled out is shown whole before the wheel goes on to the row
    // above. On row 0 this can give -1, which the clamp below turns into 0.
    cel = v->RolStartVisCelOfst() > 0 ? v->RolStartVisCel() : v->RolStartVisCel() - 1;
  }
  v->SafeSetRolStartVisCel(std::clamp(cel, 0, v->RolCelCount() - 1), sstByPixelEh);
  return true;
}

void TCustomGridEh::DoGesture(const TGestureEventInfoEh& EventInfo, bool& Handled) {
  if (EventInfo.GestureID != igiPanEh) return;
  // The whole pan is claimed, its begin and end included, even where it scrolls nothing.
  Handled = true;
  if (EventInfo.Flags.Contains(gfBeginEh)) {
    FPanPoint = EventInfo.Location;
    return;
  }
  if (EventInfo.Flags.Contains(gfEndEh)) return;
  // Whole rows (columns) as far as the finger went; a row or column of no
  // height (width) gives no step.
  auto pan = [this](int Delta, int CellLen, int Bar, int& PanCoord) {
    if (CellLen <= 0) return;
    const int n = std::abs(Delta) / CellLen;
    if (n <= 0) return;
    // The contents follow the finger: moving down or right scrolls back. The last argument lets
    // ScrollBarMessage swap the horizontal codes in right-to-left mode.
    for (int i = 0; i < n; ++i) ScrollBarMessage(Bar, Delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, true);
    // Only the part turned into whole cells is used up; the rest counts towards the next event.
    // With rows of 20 pixels a move of 50 scrolls 2 rows and advances the point by 40, keeping 10.
    // Slow pans would otherwise never add up to a row.
    PanCoord += Delta - Delta % CellLen;
  };
  const int dy = EventInfo.Location.Y - FPanPoint.Y;
  // Vertical movement goes first: once it exceeds one pixel, the horizontal part of this event is
  // not looked at, even if no row is scrolled.
  if (std::abs(dy) > 1) {
    // The height of the top row before the scroll serves for all steps of this event. The index is
    // tested first because a grid without rows has no height to read; zero then makes the pan do
    // nothing.
    pan(dy, TopRow() < FullRowCount() ? RowHeights(TopRow()) : 0, SB_VERT, FPanPoint.Y);
    return;
  }
  const int dx = EventInfo.Location.X - FPanPoint.X;
  if (std::abs(dx) >= 2) pan(dx, LeftCol() < FullColCount() ? ColWidths(LeftCol()) : 0, SB_HORZ, FPanPoint.X);
}

namespace {

// Qt's pan gestures on the grid's window, as the grid's DoGesture sees them.
class TGridGestureFilter : public QObject {
 public:
  explicit TGridGestureFilter(TCustomGridEh* Grid) : FGrid(Grid) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::Gesture) return false;
    auto* ge = static_cast<QGestureEvent*>(E);
    auto* pan = static_cast<QPanGesture*>(ge->gesture(Qt::PanGesture));
    if (!pan) return false;
    TGestureEventInfoEh info;
    info.GestureID = igiPanEh;
    if (pan->state() == Qt::GestureStarted) info.Flags.Include(gfBeginEh);
    if (pan->state() == Qt::GestureFinished || pan->state() == Qt::GestureCanceled) info.Flags.Include(gfEndEh);
    auto* w = static_cast<QWidget*>(Watched);
    // Qt gives the hot spot in global coordinates and the offset as the total since the gesture
    // began. Together they make the finger's current point in the window, which DoGesture compares
    // with the point it stored.
    const QPoint local = w->mapFromGlobal(pan->hotSpot().toPoint()) + pan->offset().toPoint();
    info.Location = TPoint(local.x(), local.y());
    bool handled = false;
    // An exception must not pass through Qt's event delivery, so it is reported here. DoGesture
    // sets its flag before it scrolls, so the gesture is still accepted afterwards.
    try {
      FGrid->DoGesture(info, handled);
    } catch (...) {
      if (Application) Application->HandleException(FGrid);
    }
    if (handled) ge->accept(pan);
    return handled;
  }

 private:
  TCustomGridEh* FGrid;
};

}  // namespace

void TCustomGridEh::InstallGestureFilter() {
  if (!ControlStyle().Contains(csGestures)) return;
  // One filter serves the grid for good, while the grab and the installation belong to a window
  // and must be repeated for a new one. The filter has no Qt parent, so the window does not delete
  // it.
  if (!FGestureFilter) FGestureFilter = new TGridGestureFilter(this);
  Handle()->grabGesture(Qt::PanGesture);
  Handle()->installEventFilter(FGestureFilter);
}
