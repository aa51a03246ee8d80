#pragma once
// The data grid's private half, as a view of Qt keeps its own: everything of
// TCustomDBGridEh that is neither a public nor a protected name of the grid
// nor one of its virtual steps. It holds the grid's state (options, row and
// title metrics, sorting, footers), the grid's feature parts, the reference
// back to the grid, and the answers the parts ask of the grid through their
// host interfaces. DBGridEh.h declares it as a private nested class and
// keeps one owning pointer to it (TCustomDBGridEh::FPrivate); only the
// grid's own files (grid/*.cpp) include this header, and a part never names
// it: it gets the grid and its host interface when the half makes it.
//
// The grid's code reads and changes its state as FPrivate->FName and works
// on a part as FPrivate->FPart->Step(...). A host answer calls the grid's
// step of the same name through the back reference (FGrid.UpdateRowCount()),
// so a descendant's override still runs; being a member of the grid, the
// half reaches the grid's protected and private steps without being its
// friend.
//
// The parts are made first and freed last, the grid's own fields after them
// in the order the grid declared them; the half itself is made after the
// fields the grid's property declarations keep and freed before them.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhLoadingMode.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhMultiTitle.h"
#include "grid/DBGridEhRowDetail.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridEhSelectionModel.h"
#include "grid/DBGridEhToolTips.h"

class TCustomDBGridEh::TPrivate final : private IDBGridGroupRowsHostEh,
                                        private IDBGridRowPanelHostEh,
                                        private IDBGridMemTableModeHostEh,
                                        private IDBGridToolTipsHostEh,
                                        private IDBGridRowDetailHostEh,
                                        private IDBGridFiltersHostEh,
                                        private IDBGridLoadingModeHostEh,
                                        private IDBGridMouseStateHostEh,
                                        private IDBGridSelectionHostEh,
                                        private IDBGridMultiTitleHostEh {
 public:
  explicit TPrivate(TCustomDBGridEh& AGrid);
  ~TPrivate();
  TPrivate(const TPrivate&) = delete;
  TPrivate& operator=(const TPrivate&) = delete;

  // The grid whose half this is.
  TCustomDBGridEh& FGrid;

  // ---- the feature parts (each in its own header), made first and freed
  // last ----
  TOwnedPtr<TDBGridGroupRowsEh> FGroupRows;
  TOwnedPtr<TDBGridRowPanelViewEh> FRowPanelView;
  TOwnedPtr<TDBGridSearchStateEh> FSearchState;
  TOwnedPtr<TDBGridMemTableModeEh> FMemTableMode;
  TOwnedPtr<TDBGridToolTipsEh> FToolTips;
  TOwnedPtr<TDBGridRowDetailEh> FRowDetail;
  TOwnedPtr<TDBGridFiltersViewEh> FFiltersView;
  TOwnedPtr<TDBGridLoadingModeEh> FLoadingMode;
  TOwnedPtr<TDBGridIncSearchEh> FIncSearch;
  TOwnedPtr<TDBGridMouseStateEh> FMouseState;
  TOwnedPtr<TDBGridSelectionModelEh> FSelectionModel;
  TOwnedPtr<TDBGridMultiTitleEh> FMultiTitle;
  TOwnedPtr<TDBGridPaintStateEh> FPaintState;

  // ---- the grid's own state ----
  TDBGridOptions FOptions = DefaultDBGridOptions();
  TDBGridEhOptions FOptionsEh = DefaultDBGridEhOptions();
  TDBGridEhIndicatorOptions FIndicatorOptions{gioShowRowIndicatorEh};
  bool FRowSizingAllowed = false;
  TDBGridEhStyle* FStyle = nullptr;
  TDBGridEhCenter* FCenter = nullptr;
  std::vector<TColumnEh*> FSortMarkedColumns;
  int FIndicatorOffset = 1;
  int FTitleOffset = 1;
  int FFooterRowCount = 0;
  int FDataRowHeight = 18;
  int FTitleRowHeight = 20;
  int FStdDefaultRowHeight = 18;
  int FRecNoTextWidth = 0;
  bool FSizeChanged = false;
  bool FAutoFitColWidths = false;
  bool FSelfChangingTitleFont = false;
  bool FSelfChangingFooterFont = false;
  bool FSyncing = false;
  bool FSortMarking = false;
  bool FInColWidthsChanged = false;
  TDBGridEhState FDBGridEhState = dgsNormal;
  // The kept position (grid/DBGridEhKeptPosition.h).
  TOwnedPtr<TDBGridKeptPositionEh> FKeptPosition;
  // The record drag while one runs (DBGridEhRowMoving.cpp).
  TOwnedPtr<TDataRowMoveEh> FRowMove;
  int FLastSelectedIndex = -1;
  bool FSumListRecalcing = false;
  TOwnedPtr<TDBGridEhSumList> FSumList;
  int FNewRowHeight = 0;
  int FRowLines = 0;
  int FStdDefaultTextHeight = 13;
  int FContraColCount = 0;
  bool FDefaultRowChanged = false;
  int FFrozenCols = 0;
  bool FSkipShortCutChar = false;
  String FCompleteKeyPress;
  bool FInColExit = false;

 private:
  // ---- what the parts ask of the grid ----
  // What several parts ask: the dataset shown and the canvas of the paint
  // pass.
  TDataSet* ShownDataSet() const override { return FGrid.LinkDataSet(); }
  TCanvas* DrawingCanvas() const override { return FGrid.PaintCanvas(); }
  // The grid's own steps that the grouped rows and the in-memory mode ask
  // for by their names.
  void UpdateRowCount() override { FGrid.UpdateRowCount(); }
  void InvalidateEditor() override { FGrid.InvalidateEditor(); }
  void CancelMode() override { FGrid.CancelMode(); }
  void CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw, TColor& BorderColor,
                           bool& IsExtent) override {
    FGrid.CheckDrawCellBorder(ACol, ARow, BorderType, IsDraw, BorderColor, IsExtent);
  }
  void DrawTitleCellState(TColumnEh* Column, const TRect& ARect, TDBGirdDrawTitleStateEh& ATitleState,
                          TGridDrawState AState) override {
    FGrid.DrawTitleCellState(Column, ARect, ATitleState, AState);
  }
  void CheckTitleButton(int ACol, bool& Enabled) override { FGrid.CheckTitleButton(ACol, Enabled); }
  void DoTitleClick(int ACol, TColumnEh* AColumn) override { FGrid.DoTitleClick(ACol, AColumn); }
  bool CheckBeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) override {
    return FGrid.CheckBeginColumnDrag(Origin, Destination, MousePt);
  }
  void StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) override {
    FGrid.StartRowPanelTitleCellDragBox(X, Y, ColumnIndex, TitleRect);
  }
  void GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y) override { FGrid.GoRowPanelTitleCellDrag(Shift, X, Y); }
  void DrawFocusRect(TCanvas* ACanvas, const TRect& ARect) override { FGrid.DrawFocusRect(ACanvas, ARect); }
  void DrawGridTreeElement(TCanvas* Canvas, const TRect& ARect, int TreeElement, bool BackDot, double ScaleX,
                           double ScaleY, bool RightToLeft, bool Coloured, TTreeViewGlyphStyleEh GlyphStyle) override {
    FGrid.DrawGridTreeElement(Canvas, ARect, TreeElement, BackDot, ScaleX, ScaleY, RightToLeft, Coloured, GlyphStyle);
  }
  void FetchRecordsInView() override { FGrid.FetchRecordsInView(); }
  bool ExtendedScrolling() override { return FGrid.ExtendedScrolling(); }
  void SetRowCountAndFooters(int NewRowCount) override { FGrid.SetRowCountAndFooters(NewRowCount); }
  void PaintLoadingMode(int RenderDuration) override { FGrid.PaintLoadingMode(RenderDuration); }
  void UnpaintLoadingMode(int RenderDuration) override { FGrid.UnpaintLoadingMode(RenderDuration); }
  // What the row panel asks of the grid.
  void PanelMouseDownInTitle(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FGrid.MouseDownInTitleRowPanel(Button, Shift, X, Y);
  }
  void PanelMouseDownInData(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FGrid.MouseDownInDataRowPanel(Button, Shift, X, Y);
  }
  void PanelMouseUpInTitle(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FGrid.MouseUpInTitleRowPanel(Button, Shift, X, Y);
  }
  void PanelStartTitleDrag(TShiftState Shift, int X, int Y, int ColumnIndex) override {
    FGrid.StartRowPanelTitleCellDrag(Shift, X, Y, ColumnIndex);
  }
  void PanelStartTitleDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) override {
    FGrid.StartRowPanelTitleCellDragBox(X, Y, ColumnIndex, TitleRect);
  }
  void PanelGoTitleDrag(TShiftState Shift, int X, int Y) override { FGrid.GoRowPanelTitleCellDrag(Shift, X, Y); }
  void PanelStopTitleDrag(TShiftState Shift, int X, int Y, bool IsAccept) override {
    FGrid.StopRowPanelTitleCellDrag(Shift, X, Y, IsAccept);
  }
  void SizingLineBounds(int& StartPos, int& StopPos) override { FGrid.GetDrawSizingLineBound(StartPos, StopPos); }
  void InheritedSizingLineBounds(int& StartPos, int& StopPos) override {
    FGrid.TCustomDBAxisGridEh::GetDrawSizingLineBound(StartPos, StopPos);
  }
  void TitleClickEvent(int ACol, TColumnEh* Column) override { FGrid.DoTitleClick(ACol, Column); }
  void StepNextRow(bool Select, TShiftState Shift) override { FGrid.NextRow(Select, Shift); }
  void StepPriorRow(bool Select, TShiftState Shift) override { FGrid.PriorRow(Select, Shift); }
  void UpdateEditorText() override { FGrid.UpdateEdit(); }
  void SizeForPanel(int MasterWidth, int MasterHeight) override { FGrid.SizeForRowPanel(MasterWidth, MasterHeight); }
  void SyncRowToRecord() override { FGrid.SyncCurrentRow(); }
  void DrawPanelTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                          TCellAreaTypeEh CellAreaType) override {
    FGrid.DrawTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  void DrawPanelDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                         TCellAreaTypeEh CellAreaType) override {
    FGrid.DrawDataCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  void DrawPanelFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                           TCellAreaTypeEh CellAreaType) override {
    FGrid.DrawFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  // What the grouped rows and the in-memory mode ask of the grid beside its
  // own steps of the same names.
  void SetDBGridEhState(TDBGridEhState Value) override { FDBGridEhState = Value; }
  void RunSyncing(const std::function<void()>& Step) override;
  TColor PaintColor() const override { return FGrid.InternalColor(); }
  bool BackgroundFilled() override { return FGrid.GridBackgroundFilled(); }
  void FillPaintGradient(TCanvas* ACanvas, const TRect& ARect, TColor FromColor, TColor ToColor) override {
    FGrid.FillGradient(ACanvas, ARect, FromColor, ToColor);
  }
  int ColumnMoveIndex() const override { return FGrid.MoveIndex(); }
  void StartColumnMoving(int ColIndex, int X, int Y) override { FGrid.StartColMoving(ColIndex, X, Y); }
  void AxisCheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw, TColor& BorderColor,
                               bool& IsExtent) override {
    FGrid.TCustomDBAxisGridEh::CheckDrawCellBorder(ACol, ARow, BorderType, IsDraw, BorderColor, IsExtent);
  }
  void AxisDrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) override {
    FGrid.TCustomDBAxisGridEh::DrawEmptyAreaCell(ACol, ARow, ARect);
  }
  void AxisDrawTopOutBoundaryData(const TRect& ARect) override {
    FGrid.TCustomDBAxisGridEh::DrawTopOutBoundaryData(ARect);
  }
  void AxisCancelMode() override { FGrid.TCustomDBAxisGridEh::CancelMode(); }
  void SetIntMemTable(IMemTableEh* Value) override { FGrid.FIntMemTable = Value; }
  // What the hints' part asks of the grid.
  void InheritedHintShow(TMessage& Message) override { FGrid.TCustomDBAxisGridEh::CMHintShow(Message); }
  void InheritedMouseLeave(TMessage& Message) override { FGrid.TCustomDBAxisGridEh::CMMouseLeave(Message); }
  TPoint LastHitPoint() const override { return FGrid.HitTest(); }
  bool EditButtonsInCell(TColumnEh* Column, int ARow) override { return FGrid.IsDrawEditButtonInCell(Column, ARow); }
  bool PanelHintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) override {
    return FGrid.RowPanelHintCell(CursorPos, IsTitle, AColumn, ARect);
  }
  // What the row detail part asks of the grid.
  TColor GridBackground() const override { return FGrid.InternalColor(); }
  void MaxScrollPositions(Int64& MaxLeft, Int64& MaxTop) override {
    FGrid.CalcMaxRolTopLeft(MaxLeft, MaxTop, false, false);
  }
  void ClampRowScroll() override { FGrid.AdjustMaxTopLeft(false, true, false, false); }
  void DrawDetailSign(TCanvas* Canvas, const TRect& ARect, bool Open, bool BackDot) override;
  // What the filter part asks of the grid.
  TInplaceFilterEditEh* NewFilterEditor() override { return FGrid.CreateFilterEditor(); }
  void FitFilterEditor(int DataCol) override { FGrid.UpdateFilterEditProps(DataCol); }
  void InheritedDeferLayout(TMessage& Message) override { FGrid.TCustomDBAxisGridEh::CMDeferLayout(Message); }
  // What the mouse operation asks of the grid.
  void BackToNormalState() override { FDBGridEhState = dgsNormal; }
  void SetSortMarking(bool Value) override { FSortMarking = Value; }
  TPoint DownMousePoint() const override { return FGrid.DownMousePos(); }
  void NoteDownMousePoint(TPoint Pos) override;
  int SizedColumn() const override { return FGrid.SizingIndex(); }
  int SizingBorder() const override { return FGrid.SizingPos(); }
  void InheritedMouseMove(TShiftState Shift, int X, int Y) override {
    FGrid.TCustomDBAxisGridEh::MouseMove(Shift, X, Y);
  }
  void StartColumnDrag(int ACol, TPoint Down) override;
  void TitleClicked(TColumnEh* Column) override;
  void ToggleSizingLine(int HorzLen, int VertLen) override { FGrid.DrawSizingLineEx(HorzLen, VertLen); }
  // What the selection model asks of the grid.
  void SelectionLookChanged() override { FGrid.Invalidate(); }
  void SelectRecordsBy(int Delta) override { FGrid.DoSelection(true, Delta, false, true); }
};
