#pragma once
// The custom-drawn base grid. Per axis it keeps a TGridAxisDataEh (columns in
// HorzAxis, rows in VertAxis) with fixed (partly frozen), rolling and contra
// cells; it maps points to cells and cells to rectangles, and paints itself
// area by area. The list boxes, the axis grid and the data grid derive from
// it and override its virtual steps.
//
// Its design-time settings (options, colours, the look objects, events) are
// published properties. Its fields are its own: descendants read and change
// the current cell, the grid state and the like through the protected
// accessors and steps. BaseGrid.cpp holds construction, counts and look
// settings, BaseGridGeometry.cpp the layout and the mapping of points and
// cells, BaseGridPaint.cpp the painting.

#include "controls/BaseControl.h"
#include "controls/GridAxis.h"
#include "controls/GridLook.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;

enum TGridOptionEh {
  goFixedVertLineEh, goFixedHorzLineEh, goVertLineEh, goHorzLineEh, goDrawFocusSelectedEh, goRowSizingEh,
  goColSizingEh, goRowMovingEh, goColMovingEh, goEditingEh, goTabsEh, goRowSelectEh, goAlwaysShowEditorEh,
  goThumbTrackingEh, goExtendVertLinesEh, goContraVertBoundaryLineEh, goContraHorzBoundaryLineEh,
  goRangeSelectEh
};
RTL_ENUM_INFO(TGridOptionEh, "goFixedVertLineEh", "goFixedHorzLineEh", "goVertLineEh", "goHorzLineEh",
              "goDrawFocusSelectedEh", "goRowSizingEh", "goColSizingEh", "goRowMovingEh", "goColMovingEh",
              "goEditingEh", "goTabsEh", "goRowSelectEh", "goAlwaysShowEditorEh", "goThumbTrackingEh",
              "goExtendVertLinesEh", "goContraVertBoundaryLineEh", "goContraHorzBoundaryLineEh", "goRangeSelectEh")
using TGridOptionsEh = TSet<TGridOptionEh>;
RTL_SET_INFO(TGridOptionsEh, TGridOptionEh)
// The options of a new grid.
inline TGridOptionsEh DefaultGridOptionsEh() {
  return TGridOptionsEh{goFixedVertLineEh,     goFixedHorzLineEh, goVertLineEh,  goHorzLineEh,
                        goDrawFocusSelectedEh, goRowSizingEh,     goColSizingEh, goRowMovingEh,
                        goColMovingEh,         goEditingEh,       goContraVertBoundaryLineEh,
                        goContraHorzBoundaryLineEh};
}

enum TGridStateEh { gsNormalEh, gsSelectingEh, gsRowSizingEh, gsColSizingEh, gsRowMovingEh, gsColMovingEh };

enum TGridDrawStateItem { gdSelected, gdFocused, gdCurrent, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TSizeGripPostionEh { sgpTopLeft, sgpTopRight, sgpBottomRight, sgpBottomLeft };
RTL_ENUM_INFO(TSizeGripPostionEh, "sgpTopLeft", "sgpTopRight", "sgpBottomRight", "sgpBottomLeft")

RTL_DECLARE_EXCEPTION(EInvalidGridOperationEh, Exception)

class TCustomGridEh;
using TGridEhCellMouseEvent = std::function<void(TCustomGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                                 TShiftState Shift, int X, int Y, bool& Processed)>;

class TCustomGridEh : public TCustomControlEh, public IGridAxisHostEh {
  RTL_CLASS(TCustomGridEh, TCustomControlEh)
 public:
  explicit TCustomGridEh(TComponent* AOwner);
  ~TCustomGridEh() override;

  using TCustomControlEh::InvalidateRect;

  // ---- counts and sizes ----
  int ColCount() const { return FHorzAxis->CelCount(); }
  void SetColCount(int Value) { SetRolColCount(Value - FixedColCount()); }
  int RowCount() const { return FVertAxis->CelCount(); }
  void SetRowCount(int Value) { SetRolRowCount(Value - FixedRowCount()); }
  int FullColCount() const { return FHorzAxis->FullCelCount(); }
  int FullRowCount() const { return FVertAxis->FullCelCount(); }
  int FixedColCount() const { return FHorzAxis->FixedCelCount(); }
  void SetFixedColCount(int Value);
  int FixedRowCount() const { return FVertAxis->FixedCelCount(); }
  void SetFixedRowCount(int Value);
  int FrozenColCount() const { return FHorzAxis->FrozenCelCount(); }
  void SetFrozenColCount(int Value) { FHorzAxis->SetFrozenCelCount(Value); }
  int FrozenRowCount() const { return FVertAxis->FrozenCelCount(); }
  void SetFrozenRowCount(int Value) { FVertAxis->SetFrozenCelCount(Value); }
  int RolColCount() const { return FHorzAxis->RolCelCount(); }
  void SetRolColCount(int Value) { FHorzAxis->SetRolCelCount(Value); }
  int RolRowCount() const { return FVertAxis->RolCelCount(); }
  void SetRolRowCount(int Value) { FVertAxis->SetRolCelCount(Value); }
  int ContraColCount() const { return FHorzAxis->ContraCelCount(); }
  void SetContraColCount(int Value) { FHorzAxis->SetContraCelCount(Value); }
  int ContraRowCount() const { return FVertAxis->ContraCelCount(); }
  void SetContraRowCount(int Value) { FVertAxis->SetContraCelCount(Value); }
  int DefaultColWidth() const { return FHorzAxis->DefaultCelLen(); }
  void SetDefaultColWidth(int Value) { FHorzAxis->SetDefaultCelLen(Value); }
  int DefaultRowHeight() const { return FVertAxis->DefaultCelLen(); }
  void SetDefaultRowHeight(int Value) { FVertAxis->SetDefaultCelLen(Value); }
  int ColWidths(int Index) const { return FHorzAxis->CelLens(Index); }
  void SetColWidths(int Index, int Value) { FHorzAxis->SetCelLens(Index, Value); }
  int RowHeights(int Index) const { return FVertAxis->CelLens(Index); }
  void SetRowHeights(int Index, int Value) { FVertAxis->SetCelLens(Index, Value); }
  // The width of the boundary line before contra cells.
  RTL_READONLY_PROPERTY(int, GridLineWidth, 1)

  // ---- current cell and scroll position ----
  int Col() const { return FCurCell.X; }
  void SetCol(int Value);
  int Row() const { return FCurCell.Y; }
  void SetRow(int Value);
  TGridRect Selection() const { return GridRect(FCurCell, FAnchorCell); }
  int LeftCol() const { return FHorzAxis->StartVisCel(); }
  // Scrolls so that the column's offset is the scroll position; a column
  // that is not a rolling column raises the list index error.
  void SetLeftCol(int Value);
  int TopRow() const { return FVertAxis->StartVisCel(); }
  void SetTopRow(int Value);
  int LeftColOffset() const { return FHorzAxis->RolStartVisCelOfst(); }
  int LastFullVisibleCol() const { return FHorzAxis->RolLastFullVisCel() + FixedColCount(); }
  int LastFullVisibleRow() const { return FVertAxis->RolLastFullVisCel() + FixedRowCount(); }
  int VisibleColCount() const { return FHorzAxis->RolLastFullVisCel() - FHorzAxis->RolStartVisCel() + 1; }
  int VisibleRowCount() const { return FVertAxis->RolLastFullVisCel() - FVertAxis->RolStartVisCel() + 1; }
  int GridClientWidth() const { return FHorzAxis->GridClientLen(); }
  int GridClientHeight() const { return FVertAxis->GridClientLen(); }
  Int64 RolStartVisPosX() const { return FHorzAxis->RolStartVisPos(); }
  void SetRolStartVisPosX(Int64 Value) { FHorzAxis->SetRolStartVisPos(Value); }
  Int64 RolStartVisPosY() const { return FVertAxis->RolStartVisPos(); }
  void SetRolStartVisPosY(Int64 Value) { FVertAxis->SetRolStartVisPos(Value); }

  // ---- look and options ----
  TGridOptionsEh Options() const { return FOptions; }
  // Options that move the contra boundary lines lay the areas out again.
  virtual void SetOptions(TGridOptionsEh Value);
  RTL_PUBLISH(Options, .Default(DefaultGridOptionsEh()))
  RTL_PROPERTY(TColor, FixedColor, clBtnFace, InvalidateGrid())
  // The single border is the window's: a change makes the window again.
  RTL_PUBLIC_PROPERTY(TBorderStyle, BorderStyle, bsSingle, if (HandleAllocated()) RecreateWnd())
  RTL_PROPERTY(bool, Flat, false, UpdateFixedLineColor(); FlatChanged(); InvalidateGrid())
  // The look objects; setting one copies the value in.
  RTL_OWNED_PROPERTY(TGridLineColorsEh, GridLineColors, )
  RTL_OWNED_PROPERTY(TGridSelectionDrawParamsEh, SelectionDrawParams, )
  RTL_OWNED_PROPERTY(TGridOutBoundaryDataEh, OutBoundaryData, )
  RTL_OWNED_PROPERTY(TGridBackgroundDataEh, BackgroundData, )
  RTL_PROPERTY(bool, SizeGripAlwaysShow, false, )
  RTL_PROPERTY(TSizeGripPostionEh, SizeGripPostion, sgpBottomRight, )
  RTL_PUBLIC_PROPERTY(bool, SaveCellExtents, false, )
  // The shared draw style (the default one when given none).
  TGridDrawStyleEh* DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TGridDrawStyleEh* Value);
  void RegetDefaultStyle();
  bool EditorMode() const { return FEditorMode; }
  bool TabStops(int Index) const { return GetTabStops(Index); }
  bool BufferedPaint() const { return FBufferedPaint; }
  bool CanvasRightToLeftReflected() const { return FCanvasRightToLeftReflected; }
  int ScrollBarSize() const { return FScrollBarSize; }
  TGridStateEh GridState() const { return FGridState; }
  // The cell hot tracking shows (-1, -1 when none).
  TGridCoord HotTrackCell() const { return FHotTrackCell; }
  void SetHotTrackCell(TGridCoord Value);

  TGridAxisDataEh* HorzAxis() const { return FHorzAxis.get(); }
  TGridAxisDataEh* VertAxis() const { return FVertAxis.get(); }

  // ---- points, cells, rectangles ----
  TGridCoord CalcCoordFromPoint(int X, int Y);
  // As CalcCoordFromPoint, but (-1, -1) when either coordinate is outside.
  TGridCoord MouseCoord(int X, int Y);
  void GridRectToScreenRect(const TGridRect& AGridRect, TRect& ScreenRect, bool CutOutbounds);
  TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom, bool IncludeLine = false);
  TRect CellRect(int ACol, int ARow, bool IncludeLine = false);
  Int64 CalcColRangeWidth(int FromCol, int RangeColCount);
  Int64 CalcRowRangeHeight(int FromRow, int RangeRowCount);
  bool IsActiveControl();

  // ---- invalidation ----
  void InvalidateRect(const TGridRect& AGridRect);
  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateGrid();

  // ---- structure ----
  void MoveColumn(int FromIndex, int ToIndex) { FHorzAxis->MoveCel(FromIndex, ToIndex); }
  void MoveRow(int FromIndex, int ToIndex) { FVertAxis->MoveCel(FromIndex, ToIndex); }
  virtual void DeleteColumn(int ACol);
  virtual void DeleteRow(int ARow);

  // ---- boundaries and painting ----
  void BeginUpdateBoundaries() { ++FBoundariesUpdateCount; }
  void EndUpdateBoundaries();
  bool BoundariesUpdating() const { return FBoundariesUpdateCount > 0; }
  bool RolSizeValid() const;
  void ValidateRolSize();
  void LockPaint() { ++FLockPaint; }
  void UnlockPaint() {
    if (FLockPaint > 0) --FLockPaint;
  }
  bool PaintLocked() const { return FLockPaint > 0; }
  // Paints the grid on Target (a bitmap canvas, for example) as it would
  // paint itself on the screen.
  void PaintTo(TCanvas* Target);

  // ---- axis notifications (see IGridAxisHostEh) ----
  void CellCountChanged() override;
  void UpdateBoundaries() override;
  void CheckUpdateAxises() override;
  void RolSizeUpdated() override;
  void RolPosAxisChanged(TGridAxisDataEh* Axis, Int64 OldRolPos) override;
  void CelLenChanged(TGridAxisDataEh* Axis, int Index, int OldLen) override;
  void AxisMoved(TGridAxisDataEh* Axis, int FromIndex, int ToIndex) override;

  // ---- look notifications ----
  virtual void StyleEhChanged();
  virtual void OutBoundaryDataChanged();
  virtual TGridSelectionDrawStyleEh GetDefaultSelectionStyle();
  virtual bool DefaultDrawFocusFrame();
  bool CanFillSelectionByTheme() const { return false; }
  // The canvas the grid paints on now (for its look objects).
  TCanvas* PaintCanvasForLook() const { return PaintCanvas(); }

  RTL_EVENT(TGridEhCellMouseEvent, OnCellMouseClick)
  RTL_EVENT(TGridEhCellMouseEvent, OnCellMouseDown)

 protected:
  void Paint() override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;
  // The window's border changes the client area: the boundaries follow.
  void CreateWnd() override;
  void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
  void CMStyleChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMCtl3DChanged(TMessage& Message) override;
  // Remembers the client point of the hit test (the cursor choice uses it).
  void WMNCHitTest(TMessage& Message) override;
  // A child control pressed with the mouse: the grid takes the focus.
  virtual bool ChildControlCanMouseDown(TControl* AControl);
  // The client point of the last hit test.
  TPoint HitTest() const { return FHitTest; }

  // ---- state the descendants keep ----
  // The current cell and the anchor of the selection (the other corner).
  TGridCoord CurCell() const { return FCurCell; }
  TGridCoord AnchorCell() const { return FAnchorCell; }
  // Makes (ACol, ARow) the current cell, the anchor too when MoveAnchor, and
  // repaints the old and the new selection. A cell outside the grid raises
  // EInvalidGridOperationEh.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  // Moves the anchor, so that the selection spans it and the current cell.
  void MoveAnchor(int ACol, int ARow);
  void SetGridState(TGridStateEh Value) { FGridState = Value; }
  // The editor is shown (the descendant that shows it says so).
  void SetEditorModeState(bool Value) { FEditorMode = Value; }
  bool CanEditModify() const { return FCanEditModify; }
  void SetCanEditModify(bool Value) { FCanEditModify = Value; }
  TPoint HotTrackInCellPos() const { return FHotTrackInCellPos; }
  void SetHotTrackInCellPos(TPoint Value) { FHotTrackInCellPos = Value; }
  // The cell the mouse went down in ((-1, -1) when none).
  TGridCoord MouseDownCell() const { return FMouseDownCell; }
  void SetMouseDownCell(TGridCoord Value) { FMouseDownCell = Value; }

  // Makes the line colours, background data and hot-track spots again with
  // the factories below. A descendant whose factories answer its own classes
  // calls it from its constructor: while the base constructor runs, its
  // overrides are not reached yet.
  void RecreateLookObjects();
  // Factories the descendants override.
  virtual std::unique_ptr<TGridLineColorsEh> CreateGridLineColors();
  virtual std::unique_ptr<TGridBackgroundDataEh> CreateBackgroundData();
  virtual std::unique_ptr<TGridHotTrackSpotEh> CreateHotTrackSpot();

  // Cells and selection.
  virtual bool GetTabStops(int Index) const { return true; }
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex) {}
  virtual void RowMoved(int FromIndex, int ToIndex) {}
  virtual void UpdateFixedLineColor() {}
  virtual void FlatChanged() {}
  virtual void UpdateEdit() {}
  virtual void UpdateScrollBars() {}
  virtual void TopLeftChanged() {}
  virtual void RolPosChanged(TGridAxisDataEh* Axis, Int64 OldRolPos);
  // Pulls a scroll position back that lies past the end.
  virtual void AdjustMaxTopLeft(bool CheckX, bool CheckY, bool ByCellX, bool ByCellY);
  virtual bool IsSmoothHorzScroll() { return false; }
  virtual bool IsSmoothVertScroll() { return false; }
  // Whether a scroll bar takes room at the far side of the other axis.
  virtual bool HorzScrollBarShowing() { return false; }
  virtual bool VertScrollBarShowing() { return false; }
  virtual int ActualHorzScrollBarSize() { return FScrollBarSize; }
  virtual int ActualVertScrollBarSize() { return FScrollBarSize; }

  // Painting steps.
  virtual void DrawCellArea(int ACol, int ARow, const TRect& ARect, TGridDrawState State);
  virtual void DrawBordersForCellArea(int ACol, int ARow, TRect& ARect, TGridDrawState State);
  virtual void CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                   TColor& BorderColor, bool& IsExtent);
  bool CheckCellLine(int ACol, int ARow, TGridCellBorderTypeEh BorderType);
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State);
  virtual void DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect);
  virtual void DrawCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State);
  virtual bool IsDrawCellSelectionThemed(int ACol, int ARow, TGridDrawState State);
  virtual bool GridBackgroundFilled() { return FBackgroundData->Showing(); }
  virtual bool FullRedrawOnSroll() { return FBackgroundData->Showing(); }
  virtual bool NeedBufferedPaint() { return false; }
  virtual bool CheckPersistentContraLine(TGridCellBorderTypeEh LineType);
  virtual void DrawOutBoundaryData();
  virtual void DrawTopOutBoundaryData(const TRect& ARect);
  virtual void DrawLeftOutBoundaryData(const TRect& ARect);
  virtual void DrawBottomOutBoundaryData(const TRect& ARect);
  virtual void DrawRightOutBoundaryData(const TRect& ARect);

  // Drawing primitives.
  void DrawPolyline(const std::vector<TPoint>& Points);
  void DrawPolyPolyline(const std::vector<TPoint>& PointsList, int VCount);
  void DrawWideLine(int X1, int Y1, int X2, int Y2, int Width);
  void FillGradient(TCanvas* ACanvas, const TRect& ARect, TColor FromColor, TColor ToColor);
  void ChangeGridOrientation(bool RightToLeftOrientation);
  // Takes the colours of this paint from the grid's settings.
  void SetInternalColors();
  TColor InternalColor() const { return FInternalColor; }
  TColor InternalFontColor() const { return FInternalFontColor; }
  TColor InternalFixedColor() const { return FInternalFixedColor; }
  TColor InternalFixedFontColor() const { return FInternalFixedFontColor; }
  // The canvas painting goes to (the control's, or PaintTo's target).
  TCanvas* PaintCanvas() const;

 private:
  // Runs Draw on the canvas's painter: the one the paint pass opened once
  // (TCanvasPainter), or one opened for this call outside a pass. Draw leaves
  // the painter as it found it.
  template <typename F>
  void DrawDirect(F&& Draw);
  void SetFixedCelCount(TGridAxisDataEh* Axis, int Value, const String& Name);
  void PaintCells(int FirstCol, int FirstRow, int StopCol, int StopRow, int StartX, int StartY, int StopX,
                  int StopY, TGridDrawState BaseState);
  // The boundary line before the contra columns (Vert) or rows, along the
  // cells of one area from First, between the pixels Start and Stop.
  void DrawContraLine(bool Vert, int First, int Start, int Stop);
  void FillLine(int X1, int Y1, int X2, int Y2, TColor Color);
  TRect ReflectedClip(const TRect& R) const;
  void CheckCurrentCellRange(int ACol, int ARow) const;

  TPoint FHitTest;
  TColor FInternalColor = clWindow;
  TColor FInternalFontColor = clWindowText;
  TColor FInternalFixedColor = clBtnFace;
  TColor FInternalFixedFontColor = clWindowText;
  TGridCoord FCurCell{0, 0};
  TGridCoord FAnchorCell{0, 0};
  TGridOptionsEh FOptions = DefaultGridOptionsEh();
  TGridStateEh FGridState = gsNormalEh;
  TGridCoord FHotTrackCell{-1, -1};
  TPoint FHotTrackInCellPos{-1, -1};
  TGridCoord FMouseDownCell{-1, -1};
  bool FEditorMode = false;
  bool FCanEditModify = true;
  TRect FWinClientBoundary;
  std::unique_ptr<TGridAxisDataEh> FHorzAxis;
  std::unique_ptr<TGridAxisDataEh> FVertAxis;
  int FScrollBarSize = 16;
  bool FBufferedPaint = false;
  TGridDrawStyleEh* FDrawStyle = nullptr;
  bool FCanvasRightToLeftReflected = false;
  int FBoundariesUpdateCount = 0;
  TGridOptionsEh FDesignOptionsBoost;
  int FLockPaint = 0;
  std::unique_ptr<TGridHotTrackSpotEh> FOldHotTrackSpot;
  std::unique_ptr<TGridHotTrackSpotEh> FNewHotTrackSpot;
  TCanvas* FPaintTarget = nullptr;
  // The painter of the paint pass under way (nullptr between passes).
  QPainter* FPassPainter = nullptr;
  // The clip of the area being painted: 0 none, 1 FAreaClip alone, 2 more.
  int FAreaClipKind = 0;
  TRect FAreaClip;
  struct TCellNumberGlyphs;
  std::shared_ptr<TCellNumberGlyphs> FCellNumberGlyphs;
  void PrepareCellNumberGlyphs();
  void DrawCellNumber(const TRect& ARect, int ACol, int ARow, TColor TextColor);
};
