// The data grid's mouse: title clicks that sort, column drags from the
// titles, the wheel; releasing Ctrl after Ctrl-clicks on titles.
#include "controls/InplaceEdit.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/GridConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <QWidget>

#include <cstdlib>

namespace {
// How far the mouse must travel from a pressed title before it drags the
// column instead of clicking it.
constexpr int TitleDragThreshold = 4;
}  // namespace

void TCustomDBGridEh::KeyUp(Word& Key, TShiftState Shift) {
  // Ctrl-clicks on titles collect sort markers; releasing Ctrl applies them.
  if (Key == VK_CONTROL && FSortMarking) {
    FSortMarking = false;
    DoSortMarkingChanged();
  }
  TCustomDBAxisGridEh::KeyUp(Key, Shift);
}

bool TCustomDBGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!DataLink()->Active()) return TCustomDBAxisGridEh::DoMouseWheelDown(Shift, MousePos);
  DataLink()->MoveBy(1);
  return true;
}

bool TCustomDBGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!DataLink()->Active()) return TCustomDBAxisGridEh::DoMouseWheelUp(Shift, MousePos);
  DataLink()->MoveBy(-1);
  return true;
}

void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FColDragAllowed = false;
  {
    // A press in a filter cell edits it.
    const TGridCoord f = MouseCoord(X, Y);
    if (Button == mbLeft && f.X >= FIndicatorOffset && CheckCellFilter(f.X, f.Y, TPoint(X, Y)) &&
        CanFilterCol(RawToDataColumn(f.X))) {
      if (!Focused() && CanFocus()) SetFocus();
      StartEditFilter(RawToDataColumn(f.X));
      return;
    }
    // A press on the records leaves the filter row.
    if (FFilterEditMode && f.Y >= FTitleOffset) StopEditFilter();
  }
  TCustomDBAxisGridEh::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || Shift.Contains(ssDouble) || GridState() != gsNormalEh) return;
  const TGridCoord c = MouseCoord(X, Y);
  if (c.Y < 0 || c.Y >= GetTitleRows() || c.X < FIndicatorOffset) return;
  TColumnEh* col = VisibleColumn(RawToDataColumn(c.X));
  if (!col) return;
  // Above a column's own part of a multi-level title lies a group strip:
  // no title button there.
  if (!TitleLeafRect(col, CellRect(c.X, c.Y)).Contains(TPoint(X, Y))) return;
  FDBGridEhState = dgsTitleDown;
  FPressedCol = c.X;
  FPressedDataCol = RawToDataColumn(c.X);
  FPressedPos = TPoint(X, Y);
  FPressed = true;
  InvalidateCell(c.X, c.Y);
}

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDBGridEhState == dgsTitleDown) {
    if (TCustomGridEh::Options().Contains(goColMovingEh) && std::abs(X - FPressedPos.X) > TitleDragThreshold) {
      // The press becomes a column drag.
      const int pressed = FPressedCol;
      StopTracking();
      const TValueRestorer allowed(FColDragAllowed, true);
      int origin = pressed, dest = pressed;
      if (CheckBeginColumnDrag(origin, dest, TPoint(X, Y))) StartColMoving(origin, FPressedPos.X, FPressedPos.Y);
    } else {
      TrackButton(X, Y);
    }
  }
  TCustomDBAxisGridEh::MouseMove(Shift, X, Y);
}

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A row the user sizes gives every data row its height (RowHeightsChanged).
  FDefaultRowChanged = GridState() == gsRowSizingEh;
  const auto sized = ScopeExit([this] { FDefaultRowChanged = false; });
  if (FDBGridEhState == dgsTitleDown) {
    TrackButton(X, Y);
    const bool pressed = FPressed;
    const int col = FPressedCol;
    StopTracking();
    if (pressed && Button == mbLeft) TitleButtonReleased(col, Shift);
  }
  TCustomDBAxisGridEh::MouseUp(Button, Shift, X, Y);
}

void TCustomDBGridEh::TrackButton(int X, int Y) {
  const TGridCoord c = MouseCoord(X, Y);
  TColumnEh* col = c.X == FPressedCol ? VisibleColumn(RawToDataColumn(c.X)) : nullptr;
  const bool over = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight() && c.Y >= 0 && c.Y < GetTitleRows() &&
                    col && TitleLeafRect(col, CellRect(c.X, c.Y)).Contains(TPoint(X, Y));
  if (over == FPressed) return;
  FPressed = over;
  for (int r = 0; r < FTitleOffset; ++r) InvalidateRow(r);
}

void TCustomDBGridEh::StopTracking() {
  if (FDBGridEhState == dgsNormal) return;
  const int col = FPressedCol;
  FDBGridEhState = dgsNormal;
  FPressed = false;
  FPressedCol = -1;
  FPressedDataCol = -1;
  if (col >= 0 && col < ColCount())
    for (int r = 0; r < FTitleOffset; ++r) InvalidateCell(col, r);
}

void TCustomDBGridEh::TitleButtonReleased(int ACol, TShiftState Shift) {
  TColumnEh* col = VisibleColumn(RawToDataColumn(ACol));
  if (!col) return;
  TitleClick(col);
  if (col->Title()->TitleButton()) DoTitleClick(col->Index(), col);
  if (!FOptionsEh.Contains(dghAutoSortMarking)) return;
  const bool ctrl = Shift.Contains(ssCtrl) && FOptionsEh.Contains(dghMultiSortMarking);
  if (!Center()->ColumnValueTypeIsComparable(this, col)) RaiseMsg<Exception>(SSortingNotPossible);
  FSortMarking = ctrl;
  col->Title()->SetNextSortMarkerValue(ctrl);
  InvalidateTitle();
  if (!ctrl) DoSortMarkingChanged();
}

void TCustomDBGridEh::WMKillFocus(TMessage& Message) {
  TCustomDBAxisGridEh::WMKillFocus(Message);
  if (!FSortMarking) return;
  // Focus going into the grid's own cell editor keeps the marking open.
  auto* next = reinterpret_cast<QWidget*>(Message.WParam);
  TInplaceEdit* editor = InplaceEditor();
  if (editor && next && editor->HandleAllocated()) {
    QWidget* own = editor->Handle();
    if (next == own || own->isAncestorOf(next)) return;
  }
  FSortMarking = false;
  DoSortMarkingChanged();
}
