#pragma once
// The data grid's private half, as a view of Qt keeps its own: everything of
// TCustomDBGridEh that is neither a public nor a protected name of the grid
// nor one of its virtual steps. It holds the grid's state (options, row and
// title metrics, sorting, footers), the grid's feature parts, the reference
// back to the grid, the grid's private steps, and the answers the parts ask
// of the grid through their host interfaces. DBGridEh.h declares it as a
// private nested class and keeps one owning pointer to it
// (TCustomDBGridEh::FPrivate); only the grid's own files (grid/*.cpp)
// include this header, and a part never names it: it gets the grid, the
// parts it works with and its host interface when the half makes it.
//
// The grid's code reads and changes its state as FPrivate->FName, runs a
// private step as FPrivate->Step(...) and works on a part as
// FPrivate->FPart->Step(...). A host answer is the grid's step of the same
// name, called through the back reference (FGrid.UpdateRowCount()), so a
// descendant's override still runs; the axis grid's own step under the
// grid's override is Inherited<Step>; only what the grid has no step for
// (RunSyncing, SetDBGridEhState) has a name of its own. Being a member of
// the grid, the half reaches the grid's protected and private steps without
// being its friend.
//
// The parts are made first and freed last, each after the parts it is
// given; the grid's own fields come after them in the order the grid
// declared them. The half itself is made after the fields the grid's
// property declarations keep and freed before them.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhFiltersView.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhLoadingMode.h"
#include "grid/DBGridEhMemTableMode.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhRowDetail.h"
#include "grid/DBGridEhRowPanelView.h"
#include "grid/DBGridEhToolTips.h"

class TCustomDBGridEh::TPrivate final : private IDBGridMouseStateHostEh,
                                        private IDBGridGroupRowsHostEh,
                                        private IDBGridRowPanelHostEh,
                                        private IDBGridMemTableModeHostEh,
                                        private IDBGridToolTipsHostEh,
                                        private IDBGridRowDetailHostEh,
                                        private IDBGridFiltersHostEh,
                                        private IDBGridLoadingModeHostEh {
 public:
  explicit TPrivate(TCustomDBGridEh& AGrid);
  ~TPrivate();
  TPrivate(const TPrivate&) = delete;
  TPrivate& operator=(const TPrivate&) = delete;

  // The grid whose half this is.
  TCustomDBGridEh& FGrid;

  // ---- the feature parts (each in its own header), made first and freed
  // last; a part that needs another is made after it and given it ----
  TOwnedPtr<TDBGridSelectionModelEh> FSelectionModel;
  TOwnedPtr<TDBGridMouseStateEh> FMouseState;
  TOwnedPtr<TDBGridGroupRowsEh> FGroupRows;
  TOwnedPtr<TDBGridRowPanelViewEh> FRowPanelView;
  TOwnedPtr<TDBGridSearchStateEh> FSearchState;
  TOwnedPtr<TDBGridMemTableModeEh> FMemTableMode;
  TOwnedPtr<TDBGridToolTipsEh> FToolTips;
  TOwnedPtr<TDBGridRowDetailEh> FRowDetail;
  TOwnedPtr<TDBGridFiltersViewEh> FFiltersView;
  TOwnedPtr<TDBGridLoadingModeEh> FLoadingMode;
  TOwnedPtr<TDBGridIncSearchEh> FIncSearch;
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
  // Over a paint pass, the data row whose record's selection was last asked
  // and its answer, the same for every cell of the row while records are
  // selected (-1: none asked yet; -2: no pass under way, nothing kept).
  int FSelectedRowAsked = -2;
  bool FSelectedRowAnswer = false;
  // The grid's own input method settings, kept when its window is made;
  // SetIme starts from them at every column.
  TImeMode FOriginalImeMode = imDontCare;
  TImeName FOriginalImeName;

  // ---- the grid's own private steps ----
  // goColSizingEh/goColMovingEh and the coupled column-resize options
  // follow new options (DBGridEh.cpp).
  void UpdateColumnResizeOptions(TDBGridOptions& NewOptions, TDBGridEhOptions& NewOptionsEh);
  // The grid's row follows the dataset's current record (DBGridEh.cpp; the
  // row panel asks for it too).
  void SyncCurrentRow() override;
  // Layout steps (DBGridEhLayout.cpp).
  void CalcRowMetrics();
  void AutoFitColumns();
  // Runs an edit action of the grid tools on the grid's selection, and
  // Ctrl+Delete: the current record or the selected ones, after the prompt
  // (DBGridEhKeyboard.cpp).
  void EditActionProc(const TDBGridEhEditActionProc& Proc);
  void DeleteFromKeyboard();

 private:
  // ---- what the parts ask of the grid ----
  // The grid's own steps, by their names (a descendant's override of a
  // virtual one runs).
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
  void MouseDownInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FGrid.MouseDownInTitleRowPanel(Button, Shift, X, Y);
  }
  void MouseDownInDataRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FGrid.MouseDownInDataRowPanel(Button, Shift, X, Y);
  }
  void MouseUpInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FGrid.MouseUpInTitleRowPanel(Button, Shift, X, Y);
  }
  void StartRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, int ColumnIndex) override {
    FGrid.StartRowPanelTitleCellDrag(Shift, X, Y, ColumnIndex);
  }
  void StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect) override {
    FGrid.StartRowPanelTitleCellDragBox(X, Y, ColumnIndex, TitleRect);
  }
  void GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y) override { FGrid.GoRowPanelTitleCellDrag(Shift, X, Y); }
  void StopRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, bool IsAccept) override {
    FGrid.StopRowPanelTitleCellDrag(Shift, X, Y, IsAccept);
  }
  void GetDrawSizingLineBound(int& StartPos, int& StopPos) override { FGrid.GetDrawSizingLineBound(StartPos, StopPos); }
  void NextRow(bool Select, TShiftState Shift) override { FGrid.NextRow(Select, Shift); }
  void PriorRow(bool Select, TShiftState Shift) override { FGrid.PriorRow(Select, Shift); }
  void UpdateEdit() override { FGrid.UpdateEdit(); }
  void SizeForRowPanel(int MasterWidth, int MasterHeight) override { FGrid.SizeForRowPanel(MasterWidth, MasterHeight); }
  void DrawTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                     TCellAreaTypeEh CellAreaType) override {
    FGrid.DrawTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  void DrawDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                    TCellAreaTypeEh CellAreaType) override {
    FGrid.DrawDataCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  void DrawFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                      TCellAreaTypeEh CellAreaType) override {
    FGrid.DrawFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  TColor InternalColor() const override { return FGrid.InternalColor(); }
  bool GridBackgroundFilled() override { return FGrid.GridBackgroundFilled(); }
  void FillGradient(TCanvas* ACanvas, const TRect& ARect, TColor FromColor, TColor ToColor) override {
    FGrid.FillGradient(ACanvas, ARect, FromColor, ToColor);
  }
  int MoveIndex() const override { return FGrid.MoveIndex(); }
  void StartColMoving(int ColIndex, int X, int Y) override { FGrid.StartColMoving(ColIndex, X, Y); }
  TPoint HitTest() const override { return FGrid.HitTest(); }
  bool IsDrawEditButtonInCell(TColumnEh* Column, int ARow) override {
    return FGrid.IsDrawEditButtonInCell(Column, ARow);
  }
  bool RowPanelHintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect) override {
    return FGrid.RowPanelHintCell(CursorPos, IsTitle, AColumn, ARect);
  }
  void CalcMaxRolTopLeft(Int64& AMaxLeftPos, Int64& AMaxTopPos, bool LeftBindToCell, bool TopBindToCell) override {
    FGrid.CalcMaxRolTopLeft(AMaxLeftPos, AMaxTopPos, LeftBindToCell, TopBindToCell);
  }
  void AdjustMaxTopLeft(bool AdjustLeft, bool AdjustTop, bool LeftBindToCell, bool TopBindToCell) override {
    FGrid.AdjustMaxTopLeft(AdjustLeft, AdjustTop, LeftBindToCell, TopBindToCell);
  }
  TInplaceFilterEditEh* CreateFilterEditor() override { return FGrid.CreateFilterEditor(); }
  void UpdateFilterEditProps(int DataCol) override { FGrid.UpdateFilterEditProps(DataCol); }
  TPoint DownMousePos() const override { return FGrid.DownMousePos(); }
  int SizingIndex() const override { return FGrid.SizingIndex(); }
  int SizingPos() const override { return FGrid.SizingPos(); }
  void DrawSizingLineEx(int HorzLen, int VertLen) override { FGrid.DrawSizingLineEx(HorzLen, VertLen); }

  // The axis grid's own steps, under the grid's overrides.
  void InheritedCheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                    TColor& BorderColor, bool& IsExtent) override {
    FGrid.TCustomDBAxisGridEh::CheckDrawCellBorder(ACol, ARow, BorderType, IsDraw, BorderColor, IsExtent);
  }
  void InheritedDrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) override {
    FGrid.TCustomDBAxisGridEh::DrawEmptyAreaCell(ACol, ARow, ARect);
  }
  void InheritedDrawTopOutBoundaryData(const TRect& ARect) override {
    FGrid.TCustomDBAxisGridEh::DrawTopOutBoundaryData(ARect);
  }
  void InheritedCancelMode() override { FGrid.TCustomDBAxisGridEh::CancelMode(); }
  void InheritedGetDrawSizingLineBound(int& StartPos, int& StopPos) override {
    FGrid.TCustomDBAxisGridEh::GetDrawSizingLineBound(StartPos, StopPos);
  }
  void InheritedCMHintShow(TMessage& Message) override { FGrid.TCustomDBAxisGridEh::CMHintShow(Message); }
  void InheritedCMMouseLeave(TMessage& Message) override { FGrid.TCustomDBAxisGridEh::CMMouseLeave(Message); }
  void InheritedCMDeferLayout(TMessage& Message) override { FGrid.TCustomDBAxisGridEh::CMDeferLayout(Message); }
  void InheritedMouseMove(TShiftState Shift, int X, int Y) override {
    FGrid.TCustomDBAxisGridEh::MouseMove(Shift, X, Y);
  }

  // What the half answers itself (DBGridEhPrivate.cpp).
  void SetDBGridEhState(TDBGridEhState Value) override { FDBGridEhState = Value; }
  void SetSortMarking(bool Value) override { FSortMarking = Value; }
  void SetIntMemTable(IMemTableEh* Value) override { FGrid.FIntMemTable = Value; }
  void RunSyncing(const std::function<void()>& Step) override;
  void DrawDetailSign(TCanvas* Canvas, const TRect& ARect, bool Open, bool BackDot) override;
  void NoteDownMousePoint(TPoint Pos) override;
  void StartColumnDrag(int ACol, TPoint Down) override;
  void TitleClicked(TColumnEh* Column) override;
};
