// Base grid: construction, counts and sizes, current cell, look settings and
// the notifications of the axes.
#include "controls/BaseGrid.h"

#include "controls/ButtonFaces.h"
#include "controls/ControlsConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace {

int SystemScrollBarSize() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    return app->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return 16;
}

}  // namespace

TCustomGridEh::TCustomGridEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csGestures, csNeedsBorderPaint});
  RegetDefaultStyle();
  FHorzAxis = std::make_unique<TGridAxisDataEh>(this);
  FVertAxis = std::make_unique<TGridAxisDataEh>(this);
  FScrollBarSize = SystemScrollBarSize();
  BeginUpdateBoundaries();
  SetDefaultColWidth(50);
  SetDefaultRowHeight(20);
  FDesignOptionsBoost = TGridOptionsEh{goRowSizingEh, goColSizingEh, goColMovingEh};
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  FGridLineColors = CreateGridLineColors();
  FOutBoundaryData = std::make_unique<TGridOutBoundaryDataEh>(this);
  FOldHotTrackSpot = CreateHotTrackSpot();
  FNewHotTrackSpot = CreateHotTrackSpot();
  FBackgroundData = CreateBackgroundData();
  SetRolColCount(5);
  SetRolRowCount(5);
  SetFixedColCount(1);
  SetFixedRowCount(1);
  FSelectionDrawParams = std::make_unique<TGridSelectionDrawParamsEh>(this);
  EndUpdateBoundaries();
  SetBounds(Left(), Top(), ColCount() * DefaultColWidth(), RowCount() * DefaultRowHeight());
}

TCustomGridEh::~TCustomGridEh() {
  if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
  FDrawStyle = nullptr;
  FHorzAxis.reset();
  FVertAxis.reset();
}

void TCustomGridEh::RecreateLookObjects() {
  FGridLineColors = CreateGridLineColors();
  FBackgroundData = CreateBackgroundData();
  FOldHotTrackSpot = CreateHotTrackSpot();
  FNewHotTrackSpot = CreateHotTrackSpot();
  InvalidateGrid();
}

std::unique_ptr<TGridLineColorsEh> TCustomGridEh::CreateGridLineColors() {
  return std::make_unique<TGridLineColorsEh>(this);
}

std::unique_ptr<TGridBackgroundDataEh> TCustomGridEh::CreateBackgroundData() {
  return std::make_unique<TGridBackgroundDataEh>(this);
}

std::unique_ptr<TGridHotTrackSpotEh> TCustomGridEh::CreateHotTrackSpot() {
  return std::make_unique<TGridHotTrackSpotEh>();
}

void TCustomGridEh::CreateParams(TCreateParams& Params) {
  TCustomControlEh::CreateParams(Params);
  Params.Style |= WS_TABSTOP | WS_CLIPCHILDREN;
  Params.WindowClass.style |= CS_DBLCLKS;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) {
      Params.Style &= ~DWORD(WS_BORDER);
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

void TCustomGridEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  UpdateBoundaries();
}

// ---- counts and sizes ------------------------------------------------------

void TCustomGridEh::SetFixedCelCount(TGridAxisDataEh* Axis, int Value, const String& Name) {
  if (Value == Axis->FixedCelCount()) return;
  if (Value < 0) RaiseMsg<Exception>(SCountTooSmall, Name, 0);
  Axis->SetFixedCelCountAndLens(Value, Axis->DefaultCelLen());
  CellCountChanged();
  UpdateBoundaries();
}

void TCustomGridEh::SetFixedColCount(int Value) {
  SetFixedCelCount(FHorzAxis.get(), Value, QStringLiteral("FixedColCount"));
}

void TCustomGridEh::SetFixedRowCount(int Value) {
  SetFixedCelCount(FVertAxis.get(), Value, QStringLiteral("FixedRowCount"));
}

void TCustomGridEh::CellCountChanged() {
  InvalidateGrid();
  const int minCol = std::max(0, FixedColCount() - FrozenColCount());
  const int minRow = std::max(0, FixedRowCount() - FrozenRowCount());
  FCurCell.X = std::max(std::min(FCurCell.X, ColCount() - 1), minCol);
  FCurCell.Y = std::max(std::min(FCurCell.Y, RowCount() - 1), minRow);
  FAnchorCell = FCurCell;
}

void TCustomGridEh::CelLenChanged(TGridAxisDataEh* Axis, int Index, int) {
  const bool fixedOrContra = Index < Axis->FixedCelCount() || Index >= Axis->CelCount();
  if (fixedOrContra) UpdateBoundaries();
  if (Axis == FHorzAxis.get())
    ColWidthsChanged();
  else
    RowHeightsChanged();
}

void TCustomGridEh::ColWidthsChanged() {
  if (RolSizeValid()) UpdateEdit();
  InvalidateGrid();
}

void TCustomGridEh::RowHeightsChanged() {
  if (RolSizeValid()) UpdateEdit();
  InvalidateGrid();
}

void TCustomGridEh::AxisMoved(TGridAxisDataEh* Axis, int FromIndex, int ToIndex) {
  InvalidateGrid();
  if (Axis == FHorzAxis.get())
    ColumnMoved(FromIndex, ToIndex);
  else
    RowMoved(FromIndex, ToIndex);
}

void TCustomGridEh::DeleteColumn(int ACol) {
  if (ACol < FixedColCount() || ACol >= ColCount())
    ListIndexError(ACol);
  // The last rolling column, so that contra columns never get in the way.
  MoveColumn(ACol, ColCount() - 1);
  SetColCount(ColCount() - 1);
}

void TCustomGridEh::DeleteRow(int ARow) {
  if (ARow < FixedRowCount() || ARow >= RowCount()) ListIndexError(ARow);
  {
    const TPaintLock locked(this);
    FVertAxis->DeleteRolCels(ARow - FixedRowCount(), 1);
  }
  InvalidateGrid();
}

bool TCustomGridEh::RolSizeValid() const {
  return !FHorzAxis->RolLocCelPosArrObsolete() && !FVertAxis->RolLocCelPosArrObsolete();
}

void TCustomGridEh::ValidateRolSize() { CheckUpdateAxises(); }

void TCustomGridEh::CheckUpdateAxises() {
  if (FHorzAxis) FHorzAxis->CheckUpdateRolCelPosArr();
  if (FVertAxis) FVertAxis->CheckUpdateRolCelPosArr();
}

void TCustomGridEh::RolSizeUpdated() { UpdateBoundaries(); }

void TCustomGridEh::EndUpdateBoundaries() {
  if (FBoundariesUpdateCount > 0) --FBoundariesUpdateCount;
}

// ---- current cell and scroll position -------------------------------------

void TCustomGridEh::CheckCurrentCellRange(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) RaiseMsg<EInvalidGridOperationEh>(SGridIndexOutOfRange);
}

void TCustomGridEh::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  CheckCurrentCellRange(ACol, ARow);
  const TGridCoord cur = GridCoord(ACol, ARow);
  const TGridCoord anchor = MoveAnchor ? cur : FAnchorCell;
  if (FCurCell == cur && FAnchorCell == anchor) return;
  InvalidateRect(Selection());
  FCurCell = cur;
  FAnchorCell = anchor;
  InvalidateRect(Selection());
}

void TCustomGridEh::MoveAnchor(int ACol, int ARow) {
  CheckCurrentCellRange(ACol, ARow);
  if (FAnchorCell == GridCoord(ACol, ARow)) return;
  InvalidateRect(Selection());
  FAnchorCell = GridCoord(ACol, ARow);
  InvalidateRect(Selection());
}

void TCustomGridEh::SetCol(int Value) {
  if (Value != FCurCell.X) FocusCell(Value, FCurCell.Y, true);
}

void TCustomGridEh::SetRow(int Value) {
  if (Value != FCurCell.Y) FocusCell(FCurCell.X, Value, true);
}

void TCustomGridEh::SetLeftCol(int Value) {
  const int rol = Value - FixedColCount();
  if (rol < 0 || rol >= RolColCount()) ListIndexError(Value);
  FHorzAxis->SetRolStartVisPos(FHorzAxis->RolLocCelPosArr(rol));
}

void TCustomGridEh::SetTopRow(int Value) {
  const int rol = Value - FixedRowCount();
  if (rol < 0 || rol >= RolRowCount()) ListIndexError(Value);
  FVertAxis->SetRolStartVisPos(FVertAxis->RolLocCelPosArr(rol));
}

void TCustomGridEh::RolPosAxisChanged(TGridAxisDataEh* Axis, Int64 OldRolPos) { RolPosChanged(Axis, OldRolPos); }

void TCustomGridEh::RolPosChanged(TGridAxisDataEh*, Int64) {
  InvalidateGrid();
  TopLeftChanged();
}

void TCustomGridEh::AdjustMaxTopLeft(bool CheckX, bool CheckY, bool ByCellX, bool ByCellY) {
  auto adjust = [](TGridAxisDataEh* A, bool ByCell) {
    if (A->RolCelCount() == 0) return;
    const Int64 maxPos = std::max<Int64>(0, A->RolLen() - A->RolClientLen());
    if (A->RolStartVisPos() <= maxPos) return;
    if (ByCell)
      A->SafeSetRolStartVisCel(A->RolCelCount() - 1, sstByCellEh);
    else
      A->SetRolStartVisPos(A->CheckRolStartVisPos(A->RolStartVisPos()));
  };
  if (CheckX) adjust(FHorzAxis.get(), ByCellX);
  if (CheckY) adjust(FVertAxis.get(), ByCellY);
}

void TCustomGridEh::SetHotTrackCell(TGridCoord Value) {
  if (Value == FHotTrackCell) return;
  InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
  FHotTrackCell = Value;
  InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
}

// ---- look -------------------------------------------------------------------

void TCustomGridEh::SetOptions(TGridOptionsEh Value) {
  if (Value == FOptions) return;
  const TGridOptionsEh boundaryBits{goContraVertBoundaryLineEh, goContraHorzBoundaryLineEh};
  const bool boundary = (Value * boundaryBits) != (FOptions * boundaryBits);
  FOptions = Value;
  if (boundary) UpdateBoundaries();
  InvalidateGrid();
}

void TCustomGridEh::SetDrawStyle(TGridDrawStyleEh* Value) {
  if (Value == FDrawStyle && Value) return;
  if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
  FDrawStyle = Value;
  if (FDrawStyle)
    FDrawStyle->AddChangeNotification(this);
  else
    RegetDefaultStyle();
  StyleEhChanged();
}

void TCustomGridEh::RegetDefaultStyle() {
  TGridDrawStyleEh* def = GridDefaultDrawStyleEh();
  if (def != FDrawStyle) {
    if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
    FDrawStyle = def;
    if (FDrawStyle) FDrawStyle->AddChangeNotification(this);
  }
}

void TCustomGridEh::StyleEhChanged() { InvalidateGrid(); }

void TCustomGridEh::OutBoundaryDataChanged() { UpdateBoundaries(); }

TGridSelectionDrawStyleEh TCustomGridEh::GetDefaultSelectionStyle() {
  return FDrawStyle ? FDrawStyle->GetActualSelectionStyle() : gsdsClassicEh;
}

bool TCustomGridEh::DefaultDrawFocusFrame() { return FDrawStyle ? FDrawStyle->DrawFocusFrame() : true; }

void TCustomGridEh::CMStyleChanged(TMessage& Message) {
  ClearButtonsBitmapCache();
  SetInternalColors();
  TCustomControlEh::CMStyleChanged(Message);
}

void TCustomGridEh::CMFontChanged(TMessage& Message) { TCustomControlEh::CMFontChanged(Message); }

void TCustomGridEh::CMCtl3DChanged(TMessage& Message) {
  TCustomControlEh::CMCtl3DChanged(Message);
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGridEh::WMNCHitTest(TMessage& Message) {
  TCustomControlEh::WMNCHitTest(Message);
  FHitTest = ScreenToClient(Message.Pos());
}

bool TCustomGridEh::ChildControlCanMouseDown(TControl*) {
  if (CanFocus()) SetFocus();
  return true;
}

void TCustomGridEh::Resize() {
  TCustomControlEh::Resize();
  UpdateBoundaries();
}
