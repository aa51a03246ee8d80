// Base grid: construction, counts and sizes, look settings, streaming and
// the notifications of the axes.
#include "controls/BaseGrid.h"
#include "controls/BaseGridCellNumberGlyphs.h"

#include "controls/ButtonFaces.h"
#include "controls/ControlsConsts.h"
#include "controls/GridDragWindows.h"
#include "controls/GridScrollBarPanel.h"
#include "controls/GridSizeGripPanel.h"
#include "controls/InplaceEdit.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <algorithm>

// Builds the grid in dependency order: the axes must exist before the scroll bars and before any
// count or default length is set, since those setters go straight to FHorzAxis and FVertAxis. The
// Create... factories called here resolve to this class's versions, because virtual calls in a
// constructor do not reach a descendant's overrides.
TCustomGridEh::TCustomGridEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  // The parts first: every step after may ask them.
  FScrollBarPanels = std::make_unique<TGridScrollBarPanelsEh>(*this, static_cast<IGridScrollBarPanelsHostEh&>(*this));
  FEditorPlace = std::make_unique<TGridEditorPlaceEh>(static_cast<IGridEditorPlaceHostEh&>(*this));
  FSizing = std::make_unique<TGridSizingEh>(*this, static_cast<IGridSizingHostEh&>(*this));
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csGestures, csNeedsBorderPaint});
  RegetDefaultStyle();
  FHorzAxis = std::make_unique<TGridAxisDataEh>(this);
  FVertAxis = std::make_unique<TGridAxisDataEh>(this);
  FHorzScrollBar = CreateScrollBar(sbHorizontal);
  FVertScrollBar = CreateScrollBar(sbVertical);
  // Raises the counter that BoundariesUpdating reports, so the setup down to EndUpdateBoundaries
  // is marked as one batch of changes.
  BeginUpdateBoundaries();
  SetDefaultColWidth(50);
  SetDefaultRowHeight(20);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  FGridLineColors = CreateGridLineColors();
  FOutBoundaryData = std::make_unique<TGridOutBoundaryDataEh>(this);
  FOldHotTrackSpot = CreateHotTrackSpot();
  FNewHotTrackSpot = CreateHotTrackSpot();
  FBackgroundData = CreateBackgroundData();
  FScrollBarPanels->Create();
  SetRolColCount(5);
  SetRolRowCount(5);
  SetFixedColCount(1);
  SetFixedRowCount(1);
  FSelectionDrawParams = std::make_unique<TGridSelectionDrawParamsEh>(this);
  EndUpdateBoundaries();
  // The first size is counted in default lengths: with 50 by 20 cells, six columns and six rows
  // would give 300 by 120.
  SetBounds(Left(), Top(), ColCount() * DefaultColWidth(), RowCount() * DefaultRowHeight());
}

// Undoes the grid's ties to things outside it before its parts go. The draw style is shared and
// not owned, so the grid must leave its notification list, or the style would keep a pointer to a
// destroyed grid.
TCustomGridEh::~TCustomGridEh() {
  Destroying();
  if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
  FDrawStyle = nullptr;
  KillGridTimer();
  if (FGridState == gsRowMovingEh || FGridState == gsColMovingEh) HideMove();
  // The editor and the panels are children: they go while the grid is whole.
  FEditorPlace->Free();
  FScrollBarPanels->Free();
  delete FGestureFilter;
  FHorzAxis.reset();
  FVertAxis.reset();
}

void TCustomGridEh::RecreateLookObjects() {
  FGridLineColors = CreateGridLineColors();
  FBackgroundData = CreateBackgroundData();
  FOldHotTrackSpot = CreateHotTrackSpot();
  FNewHotTrackSpot = CreateHotTrackSpot();
  // The new bars are made while the old ones still exist, so that Assign can carry their settings
  // over. The line colours and the background data above are simply replaced: values set on them
  // earlier are not copied.
  std::unique_ptr<TGridScrollBarEh> horz = CreateScrollBar(sbHorizontal);
  std::unique_ptr<TGridScrollBarEh> vert = CreateScrollBar(sbVertical);
  horz->Assign(FHorzScrollBar.get());
  vert->Assign(FVertScrollBar.get());
  FHorzScrollBar = std::move(horz);
  FVertScrollBar = std::move(vert);
  // The panels are made again only after both new bars are in place, since they are built for the
  // grid's current bars.
  FScrollBarPanels->Free();
  FScrollBarPanels->Create();
  UpdateBoundaries();
  InvalidateGrid();
}

std::unique_ptr<TGridScrollBarEh> TCustomGridEh::CreateScrollBar(TScrollBarKind AKind) {
  return std::make_unique<TGridScrollBarEh>(this, AKind);
}

TGridScrollBarPanelControlEh* TCustomGridEh::CreateHorzScrollBarPanelControl() {
  return new TGridScrollBarPanelControlEh(this, sbHorizontal);
}

TGridScrollBarPanelControlEh* TCustomGridEh::CreateVertScrollBarPanelControl() {
  return new TGridScrollBarPanelControlEh(this, sbVertical);
}

TSizeGripPanelEh* TCustomGridEh::CreateSizeGripPanel() { return new TSizeGripPanelEh(this); }

// Goes through the virtual factories, so a descendant that overrides one of them gets its own
// panel class here too.
TGridScrollBarPanelControlEh* TCustomGridEh::NewScrollBarPanel(TScrollBarKind Kind) {
  return Kind == sbHorizontal ? CreateHorzScrollBarPanelControl() : CreateVertScrollBarPanelControl();
}

bool TCustomGridEh::ScrollBarShows(TScrollBarKind Kind) {
  return Kind == sbHorizontal ? HorzScrollBarShowing() : VertScrollBarShowing();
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
  // A single border is either the sunken client edge (Ctl3D) or a plain line, not both. The styles
  // are read only when a window is made, which is why a change of BorderStyle or Ctl3D has to
  // re-create it.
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
  // The grid paints every pixel of its client area: scrolling may move the
  // pixels already on the screen.
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent);
  // A newly made window carries no cursor applied by the grid, so the note that one was applied is
  // cleared.
  FCursorApplied = false;
  InstallGestureFilter();
  UpdateBoundaries();
}

void TCustomGridEh::Loaded() {
  TCustomControlEh::Loaded();
  UpdateBoundaries();
}

// ---- streaming ----------------------------------------------------------------

namespace {

// The axis of the same grid class in the writer's ancestor, when there is one.
TGridAxisDataEh* AncestorAxis(TFiler* Filer, bool Horz) {
  // The cast also gives nullptr when there is no ancestor at all, so a caller that must tell the
  // two cases apart has to ask Filer->Ancestor() itself.
  auto* g = dynamic_cast<TCustomGridEh*>(Filer->Ancestor());
  if (!g) return nullptr;
  return Horz ? g->HorzAxis() : g->VertAxis();
}

}  // namespace

namespace {

// A list of lengths, one per cell from 0; values past the cell count are
// read and dropped, missing ones leave their cells as they are.
void ReadLens(TReader* Reader, int Count, const std::function<void(int, int)>& Set) {
  Reader->ReadListBegin();
  for (int i = 0; !Reader->EndOfList(); ++i) {
    // Read before the index is tested: surplus values must be consumed too, or the loop would
    // never reach the end of the list. With Count 3 and five values, 0 to 2 are set, and 3 and 4
    // are dropped.
    const int v = Reader->ReadInteger();
    if (i < Count) Set(i, v);
  }
  Reader->ReadListEnd();
}

void WriteLens(TWriter* Writer, int Count, const std::function<int(int)>& Get) {
  Writer->WriteListBegin();
  for (int i = 0; i < Count; ++i) Writer->WriteInteger(Get(i));
  Writer->WriteListEnd();
}

}  // namespace

void TCustomGridEh::DefineProperties(TFiler* Filer) {
  TCustomControlEh::DefineProperties(Filer);
  if (!FSaveCellExtents) return;
  // Decides whether an axis is written: without an ancestor it is, and likewise when the ancestor
  // is not a grid. With a grid as ancestor, the lengths are written only if CompareAxisSize does
  // not find the two axes equal.
  auto hasData = [&](bool Horz) {
    TGridAxisDataEh* anc = AncestorAxis(Filer, Horz);
    if (!Filer->Ancestor()) return true;
    return !anc || !CompareAxisSize(Horz ? FHorzAxis.get() : FVertAxis.get(), anc);
  };
  // ColCount() is asked when the list is read, not when the property is defined, so the column
  // count must be in place before the widths arrive.
  Filer->DefineProperty(
      QStringLiteral("ColWidths"),
      [this](TReader* R) { ReadLens(R, ColCount(), [this](int i, int v) { SetColWidths(i, v); }); },
      [this](TWriter* W) { WriteLens(W, ColCount(), [this](int i) { return ColWidths(i); }); }, hasData(true));
  Filer->DefineProperty(
      QStringLiteral("RowHeights"),
      [this](TReader* R) { ReadLens(R, RowCount(), [this](int i, int v) { SetRowHeights(i, v); }); },
      [this](TWriter* W) { WriteLens(W, RowCount(), [this](int i) { return RowHeights(i); }); }, hasData(false));
}

// ---- counts and sizes ------------------------------------------------------

namespace {

// Shared by both axes. A negative value raises before anything changes. The current cell is put
// back in range by CellCountChanged before the boundaries are worked out for the new count.
void SetGridFixedCelCount(TCustomGridEh& G, TGridAxisDataEh* Axis, int Value, const String& Name) {
  if (Value == Axis->FixedCelCount()) return;
  if (Value < 0) RaiseMsg<Exception>(SCountTooSmall, Name, 0);
  Axis->SetFixedCelCountAndLens(Value, Axis->DefaultCelLen());
  G.CellCountChanged();
  G.UpdateBoundaries();
}

}  // namespace

void TCustomGridEh::SetFixedColCount(int Value) {
  SetGridFixedCelCount(*this, FHorzAxis.get(), Value, QStringLiteral("FixedColCount"));
}

void TCustomGridEh::SetFixedRowCount(int Value) {
  SetGridFixedCelCount(*this, FVertAxis.get(), Value, QStringLiteral("FixedRowCount"));
}

// Pulls the current cell back into the grid and collapses the selection onto it, without calling
// SelectCell or CurrentCellMoved. Frozen cells are the part of the fixed ones that the current
// cell may enter: with 2 fixed and 1 frozen column the lowest is 1, and in 6 columns a current
// column of 9 becomes 5. The lower bound is applied last, so an empty axis gives 0, not -1.
void TCustomGridEh::CellCountChanged() {
  InvalidateGrid();
  const int minCol = std::max(0, FixedColCount() - FrozenColCount());
  const int minRow = std::max(0, FixedRowCount() - FrozenRowCount());
  FCurCell.X = std::max(std::min(FCurCell.X, ColCount() - 1), minCol);
  FCurCell.Y = std::max(std::min(FCurCell.Y, RowCount() - 1), minRow);
  FAnchorCell = FCurCell;
}

void TCustomGridEh::CelLenChanged(TGridAxisDataEh* Axis, int Index, int) {
  // Fixed and contra cells take room from the rolling area, so their lengths change the
  // boundaries. With 1 fixed cell and CelCount 6, indexes 0 and 6 upwards count here, while 1 to 5
  // are rolling cells and go only to the hook below.
  const bool fixedOrContra = Index < Axis->FixedCelCount() || Index >= Axis->CelCount();
  if (fixedOrContra) UpdateBoundaries();
  if (Axis == FHorzAxis.get())
    ColWidthsChanged();
  else
    RowHeightsChanged();
}

void TCustomGridEh::ColWidthsChanged() {
  // The editor is placed from the cell positions, so it is left alone while either axis has marked
  // its positions obsolete.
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
  // Fixed columns cannot be deleted, nor can contra columns, whose indexes start at ColCount().
  if (ACol < FixedColCount() || ACol >= ColCount()) ListIndexError(ACol);
  // The last rolling column, so that contra columns never get in the way.
  MoveColumn(ACol, ColCount() - 1);
  // With 6 columns, deleting column 2 moves it to index 5, and the count of 5 then cuts it off.
  SetColCount(ColCount() - 1);
}

void TCustomGridEh::DeleteRow(int ARow) {
  if (ARow < FixedRowCount() || ARow >= RowCount()) ListIndexError(ARow);
  {
    // The inner block ends the lock before InvalidateGrid asks for the repaint.
    const TPaintLock locked(this);
    // The axis counts rolling cells from 0: with 1 fixed row, row 3 is rolling row 2.
    FVertAxis->DeleteRolCels(ARow - FixedRowCount(), 1);
  }
  InvalidateGrid();
}

bool TCustomGridEh::RolSizeValid() const {
  return !FHorzAxis->RolLocCelPosArrObsolete() && !FVertAxis->RolLocCelPosArrObsolete();
}

void TCustomGridEh::ValidateRolSize() { CheckUpdateAxises(); }

void TCustomGridEh::CheckUpdateAxises() {
  // The axes are tested because this may be called before the constructor has made them or after
  // the destructor has dropped them.
  if (FHorzAxis) FHorzAxis->CheckUpdateRolCelPosArr();
  if (FVertAxis) FVertAxis->CheckUpdateRolCelPosArr();
}

void TCustomGridEh::RolSizeUpdated() { UpdateBoundaries(); }

// Only lowers the counter, and never below zero. It does not lay the grid out: a caller that needs
// that calls UpdateBoundaries itself.
void TCustomGridEh::EndUpdateBoundaries() {
  if (FBoundariesUpdateCount > 0) --FBoundariesUpdateCount;
}

// ---- current cell and scroll position -------------------------------------

void TCustomGridEh::SetLeftCol(int Value) {
  // Turns the full index into a rolling one: with 2 fixed columns, column 5 is rolling column 3.
  // Fixed and contra columns fall outside the range and raise.
  const int rol = Value - FixedColCount();
  if (rol < 0 || rol >= RolColCount()) ListIndexError(Value);
  FHorzAxis->SetRolStartVisPos(FHorzAxis->RolLocCelPosArr(rol));
}

void TCustomGridEh::SetTopRow(int Value) {
  const int rol = Value - FixedRowCount();
  if (rol < 0 || rol >= RolRowCount()) ListIndexError(Value);
  FVertAxis->SetRolStartVisPos(FVertAxis->RolLocCelPosArr(rol));
}

void TCustomGridEh::SetHotTrackCell(TGridCoord Value) {
  if (Value == FHotTrackCell) return;
  // Both the cell that loses the highlight and the one that gains it need repainting, so the old
  // one is marked before the field is overwritten.
  InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
  FHotTrackCell = Value;
  InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
}

// ---- look -------------------------------------------------------------------

void TCustomGridEh::SetDrawStyle(TGridDrawStyleEh* Value) {
  // Setting the same style again does nothing, but nullptr always goes on, as it asks for the
  // default style. In that case FDrawStyle is already nullptr when RegetDefaultStyle runs, so the
  // default is registered afresh.
  if (Value == FDrawStyle && Value) return;
  if (FDrawStyle) FDrawStyle->RemoveChangeNotification(this);
  FDrawStyle = Value;
  if (FDrawStyle)
    FDrawStyle->AddChangeNotification(this);
  else
    RegetDefaultStyle();
  StyleEhChanged();
}

// Switches to the shared default style, moving the change notification along with it. It does not
// call StyleEhChanged, so a caller that needs a repaint asks for it.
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

// Cached button faces, colours and the scroll bar size all depend on the style, so they are
// renewed first. The boundaries come last, because a new scroll bar size changes the room left for
// cells.
void TCustomGridEh::CMStyleChanged(TMessage& Message) {
  ClearButtonsBitmapCache();
  SetInternalColors();
  FScrollBarPanels->TakeSystemSize();
  TCustomControlEh::CMStyleChanged(Message);
  UpdateBoundaries();
}

void TCustomGridEh::CMSysColorChange(TMessage& Message) {
  ClearButtonsBitmapCache();
  SetInternalColors();
  DefaultHandler(Message);
  // Colours do not alter any size, so a repaint is enough here, unlike after a style change.
  InvalidateGrid();
}

void TCustomGridEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); break;
    default: TCustomControlEh::Dispatch(Message); break;
  }
}

void TCustomGridEh::CMFontChanged(TMessage& Message) {
  // The editor is nullptr until it is first needed.
  if (TInplaceEdit* editor = FEditorPlace->Editor()) editor->SetFont(Font());
  TCustomControlEh::CMFontChanged(Message);
}

void TCustomGridEh::CMBiDiModeChanged(TMessage& Message) {
  TCustomControlEh::CMBiDiModeChanged(Message);
  UpdateBoundaries();
}

void TCustomGridEh::CMCtl3DChanged(TMessage& Message) {
  TCustomControlEh::CMCtl3DChanged(Message);
  // Without a window there is nothing to redo: CreateParams reads Ctl3D when one is made.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomGridEh::WMNCHitTest(TMessage& Message) {
  TCustomControlEh::WMNCHitTest(Message);
  FHitTest = ScreenToClient(Message.Pos());
}

// Answers true even when the grid cannot take the focus, so the child's press goes ahead either
// way.
bool TCustomGridEh::ChildControlCanMouseDown(TControl*) {
  if (CanFocus()) SetFocus();
  return true;
}

void TCustomGridEh::Resize() {
  TCustomControlEh::Resize();
  UpdateBoundaries();
}

RTL_CLASS_IMPL(TCustomGridEh)
