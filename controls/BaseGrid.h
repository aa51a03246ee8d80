#pragma once
// The custom-drawn base grid. Per axis it keeps a TGridAxisDataEh (columns in
// HorzAxis, rows in VertAxis) with fixed (partly frozen), rolling and contra
// cells; it maps points to cells and cells to rectangles, paints itself area
// by area, scrolls with its own scroll bars (HorzScrollBar, VertScrollBar:
// panels along its right and bottom edges, with a size grip in a corner),
// keeps a current cell and a selection that the keyboard and the mouse move,
// lets the mouse size and move rows and columns, and edits the current cell
// in an in-place editor. The list boxes, the axis grid and the data grid
// derive from it and override its virtual steps.
//
// Its design-time settings (options, colours, the look objects, the scroll
// bars, events) are published properties. Its fields are its own:
// descendants read and change the current cell, the grid state and the like
// through the protected accessors and steps. BaseGrid.cpp holds construction,
// counts, look settings and streaming, BaseGridGeometry.cpp the layout and the
// mapping of points and cells, BaseGridPaint.cpp the painting,
// BaseGridScroll.cpp scrolling and the scroll-bar panels,
// BaseGridKeyboard.cpp the current cell, the selection and the keys,
// BaseGridMouse.cpp the mouse operations and BaseGridEditor.cpp the in-place
// editor. Its parts own their state: the scroll-bar panels
// (BaseGridScrollBarPanels.h), the editor's place (BaseGridEditorPlace.h)
// and the sizing and moving of rows and columns (BaseGridSizing.h); each
// asks the grid through a host interface the grid implements privately, as
// the in-place editor does (IInplaceEditHostEh).

#include "controls/BaseControl.h"
#include "controls/BaseGridEditorPlace.h"
#include "controls/BaseGridScrollBarPanels.h"
#include "controls/BaseGridSizing.h"
#include "controls/GridAxis.h"
#include "controls/GridLook.h"
#include "controls/GridScrollBar.h"
#include "controls/InplaceEditHost.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <memory>
#include <vector>

class QCursor;
class QPainter;
class QStyle;
class TFiler;
class TReader;
class TWriter;
class TInplaceEdit;
class TGridScrollBarPanelControlEh;
class TSizeGripPanelEh;

enum TGridOptionEh {
  goFixedVertLineEh,
  goFixedHorzLineEh,
  goVertLineEh,
  goHorzLineEh,
  goDrawFocusSelectedEh,
  goRowSizingEh,
  goColSizingEh,
  goRowMovingEh,
  goColMovingEh,
  goEditingEh,
  goTabsEh,
  goRowSelectEh,
  goAlwaysShowEditorEh,
  goThumbTrackingEh,
  goExtendVertLinesEh,
  goContraVertBoundaryLineEh,
  goContraHorzBoundaryLineEh,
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
  return TGridOptionsEh{goFixedVertLineEh,
                        goFixedHorzLineEh,
                        goVertLineEh,
                        goHorzLineEh,
                        goDrawFocusSelectedEh,
                        goRowSizingEh,
                        goColSizingEh,
                        goRowMovingEh,
                        goColMovingEh,
                        goEditingEh,
                        goContraVertBoundaryLineEh,
                        goContraHorzBoundaryLineEh};
}

enum TGridDrawStateItem { gdSelected, gdFocused, gdCurrent, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TSizeGripPostionEh { sgpTopLeft, sgpTopRight, sgpBottomRight, sgpBottomLeft };
RTL_ENUM_INFO(TSizeGripPostionEh, "sgpTopLeft", "sgpTopRight", "sgpBottomRight", "sgpBottomLeft")

RTL_DECLARE_EXCEPTION(EInvalidGridOperationEh, Exception)

// How the in-place editor of a cell looks (the base grid edits plainly).
// The edit styles of a cell; the base grid knows the first three, the data
// grids' cell editor all of them.
enum TEditStyle {
  esSimple,
  esEllipsis,
  esPickList,
  esLookupDataList,
  esDateCalendar,
  esUpDown,
  esDropDown,
  esAltUpDown,
  esAltDropDown,
  esAltCalendar,
  esAltPickList,
  esAltLookupDataList,
  esDataList,
  esAltDataList
};

// A touch gesture as the grid handles it: only the pan gesture is used.
enum TInteractiveGestureFlagEh { gfBeginEh, gfInertiaEh, gfEndEh };
using TInteractiveGestureFlagsEh = TSet<TInteractiveGestureFlagEh>;
constexpr int igiPanEh = 4;
struct TGestureEventInfoEh {
  int GestureID = 0;
  TInteractiveGestureFlagsEh Flags;
  // Client coordinates of the gesture.
  TPoint Location;
};

// Directions of TimedScroll, combined.
enum : int { GridScrollLeftEh = 1, GridScrollRightEh = 2, GridScrollUpEh = 4, GridScrollDownEh = 8 };

// How the area being painted is clipped: not at all, by its rectangle alone,
// or by more (a clip of the caller's as well).
enum TGridAreaClipEh { gacNoneEh, gacAreaEh, gacMoreEh };

// What a paint pass paints on and where.
struct TGridPaintPassEh {
  // PaintTo's canvas (nullptr: the control's own).
  TCanvas* Target = nullptr;
  // The painter of the pass under way (nullptr between passes).
  QPainter* Painter = nullptr;
  // The part of the window the pass covers (logical coordinates).
  TRect Rect;
  TGridAreaClipEh AreaClipKind = gacNoneEh;
  TRect AreaClip;
  // Per column, whether its right line is drawn, as asked during the pass
  // (-1: not asked yet): a whole-row selection panel asks it for each cell.
  std::vector<signed char> RightLines;
  // The selection panels of the pass: the style and the selection's look
  // they are drawn in (asked once a pass: neither changes while it paints),
  // and per column the panel last drawn in it, by its style state and size,
  // when it is one colour: the rows of a column ask for the same panel.
  QStyle* PanelStyle = nullptr;
  int PanelDrawStyle = -1;
  signed char PanelFocused = -1;
  struct TPanel {
    int State = -1;
    int Width = -1, Height = -1;
    // Not one colour (or not drawn yet), one opaque colour (Rgba), clear.
    enum { pkOther, pkOpaque, pkClear } Kind = pkOther;
    unsigned Rgba = 0;
  };
  std::vector<TPanel> Panels;
};

// The glyphs of the cell-number placeholder text, per font.
struct TGridCellNumberGlyphsEh;

class TCustomGridEh;
using TGridEhCellMouseEvent = std::function<void(TCustomGridEh* Grid, TGridCoord Cell, TMouseButton Button,
                                                 TShiftState Shift, int X, int Y, bool& Processed)>;

class TCustomGridEh : public TCustomControlEh,
                      public IGridAxisHostEh,
                      private IGridScrollBarPanelsHostEh,
                      private IGridEditorPlaceHostEh,
                      private IInplaceEditHostEh,
                      private IGridSizingHostEh {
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
  RTL_READONLY_PROPERTY(int, GridLineWidth, 1, .Stored(false))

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
  // Scroll positions clamped to the strip.
  void SetLeftPos(Int64 ALeftPos);
  void SetTopPos(Int64 ATopPos);
  // Makes ANewTopRow the first row, as far as the rows after it fill the window.
  void SafeSetTopRow(int ANewTopRow);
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
  // Moves the current cell (and the anchor) to (ACol, ARow), bringing it into
  // view along the axes asked. A cell outside the grid raises
  // EInvalidGridOperationEh "Grid index out of range" and changes nothing.
  void MoveColRow(int ACol, int ARow, bool ShowX, bool ShowY) { MoveCurrent(ACol, ARow, ShowX, ShowY); }
  // Scrolls so that Coord's rolling column (CheckX) and row (CheckY) show.
  void ClampInView(const TGridCoord& Coord, bool CheckX, bool CheckY);

  // ---- look and options ----
  TGridOptionsEh Options() const { return FOptions; }
  // goRowSelectEh drops goAlwaysShowEditorEh; the editor follows
  // goAlwaysShowEditorEh while the editor mode is off.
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
  // The scroll-bar settings; setting one copies the value in.
  RTL_OWNED_PROPERTY(TGridScrollBarEh, HorzScrollBar, )
  RTL_OWNED_PROPERTY(TGridScrollBarEh, VertScrollBar, )
  // The size grip shows even without both scroll bars; its corner. A change
  // places the scroll-bar panels and the grip again.
  RTL_PROPERTY(bool, SizeGripAlwaysShow, false, UpdateScrollBarPanels())
  RTL_PROPERTY(TSizeGripPostionEh, SizeGripPostion, sgpBottomRight, UpdateScrollBarPanels())
  // The component stream keeps ColWidths and RowHeights (a grid class sets
  // it; it is not stored itself).
  RTL_PUBLIC_PROPERTY(bool, SaveCellExtents, false, )
  // The shared draw style (the default one when given none).
  TGridDrawStyleEh* DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TGridDrawStyleEh* Value);
  void RegetDefaultStyle();
  // The in-place editor is (to be) shown; True also puts its caret after
  // the text.
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  bool TabStops(int Index) const { return GetTabStops(Index); }
  bool BufferedPaint() const { return FBufferedPaint; }
  bool CanvasRightToLeftReflected() const { return FCanvasRightToLeftReflected; }
  int ScrollBarSize() const { return FScrollBarPanels->SystemSize(); }
  TGridStateEh GridState() const { return FGridState; }
  // The cell hot tracking shows (-1, -1 when none).
  TGridCoord HotTrackCell() const { return FHotTrackCell; }
  void SetHotTrackCell(TGridCoord Value);

  TGridAxisDataEh* HorzAxis() const { return FHorzAxis.get(); }
  TGridAxisDataEh* VertAxis() const { return FVertAxis.get(); }
  // The in-place editor (nullptr until the first time it may show).
  TInplaceEdit* InplaceEditor() const { return FEditorPlace->Editor(); }
  // The panels of the scroll bars, the square between them and the size grip
  // for the corners other than the bottom right one.
  TGridScrollBarPanelControlEh* HorzScrollBarPanelControl() const { return FScrollBarPanels->Horz(); }
  TGridScrollBarPanelControlEh* VertScrollBarPanelControl() const { return FScrollBarPanels->Vert(); }
  TSizeGripPanelEh* CornerScrollBarPanelControl() const { return FScrollBarPanels->Corner(); }
  TSizeGripPanelEh* ExtraSizeGripControl() const { return FScrollBarPanels->ExtraGrip(); }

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
  // The scroll position of Axis changed from OldRolPos (RolPosChanged).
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

  // ---- scrolling (the scroll bars and their panels call these) ----
  // A scroll code (SB_LINEUP .. SB_BOTTOM) of the horizontal (SB_HORZ) or
  // vertical (SB_VERT) bar; with UseRightToLeft a right-to-left grid mirrors
  // the horizontal codes.
  virtual void ScrollBarMessage(int ScrollBar, int ScrollCode, int Pos, bool UseRightToLeft);
  // Position, range and page of each scroll bar as the axis gives them.
  virtual void GetDataForHorzScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize);
  virtual void GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize);
  // Hands the axes' data to the scroll bars, then places the panels.
  virtual void UpdateScrollBars();
  virtual void UpdateScrollBarPanels();
  virtual void ScrollBarSizeChanged(TGridScrollBarEh* ScrollBar);
  virtual int GetHorzScrollStep();
  virtual int GetVertScrollStep();
  // A pan gesture scrolls by whole rows or columns.
  virtual void DoGesture(const TGestureEventInfoEh& EventInfo, bool& Handled);
  // A child control (a scroll bar) is pressed: the grid takes the focus.
  virtual bool ChildControlCanMouseDown(TControl* AControl);

  // ---- editor ----
  // Editor mode on, and the editor shown at the current cell when it may.
  virtual void ShowEditor();
  virtual void HideEditor();
  // Loads the editor again (text, mask and place).
  virtual void InvalidateEditor();
  // Marks for repainting what looks different with the focus in the grid or
  // away from it (the focus frame, the current cell's highlight, the
  // selection's colours); called when the grid gains or loses the focus.
  // The whole grid here: a descendant that knows its focused look bounds it.
  virtual void InvalidateFocusLook();

  // Streams ColWidths and RowHeights when SaveCellExtents is set.
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

  RTL_EVENT(TGridEhCellMouseEvent, OnCellMouseClick)
  RTL_EVENT(TGridEhCellMouseEvent, OnCellMouseDown)

 protected:
  void Paint() override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;
  // The window's border changes the client area: the boundaries follow.
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
  void CMStyleChanged(TMessage& Message) override;
  // The system colours changed: the faces and the colours are taken again.
  virtual void CMSysColorChange(TMessage& Message);
  void CMFontChanged(TMessage& Message) override;
  void CMCtl3DChanged(TMessage& Message) override;
  // Right to left puts the vertical scroll bar at the left: laid out again.
  void CMBiDiModeChanged(TMessage& Message) override;
  // Remembers the client point of the hit test (the cursor choice uses it).
  void WMNCHitTest(TMessage& Message) override;
  // The client point of the last hit test.
  TPoint HitTest() const { return FHitTest; }

  // ---- state the descendants keep ----
  // The current cell and the anchor of the selection (the other corner).
  TGridCoord CurCell() const { return FCurCell; }
  TGridCoord AnchorCell() const { return FAnchorCell; }
  // Moves the anchor (MoveAnchorCell, brought into view).
  void MoveAnchor(int ACol, int ARow) { MoveAnchorCell(ACol, ARow, true); }
  void SetGridState(TGridStateEh Value) { FGridState = Value; }
  // The editor mode without showing or hiding the editor.
  void SetEditorModeState(bool Value) { FEditorMode = Value; }
  void SetCanEditModify(bool Value) { FEditorPlace->SetCanModify(Value); }
  // Where the in-place editor stands.
  TGridEditorPlaceEh* EditorPlace() const { return FEditorPlace.get(); }
  TPoint HotTrackInCellPos() const { return FHotTrackInCellPos; }
  void SetHotTrackInCellPos(TPoint Value) { FHotTrackInCellPos = Value; }
  // The cell the mouse went down in ((-1, -1) when none).
  TGridCoord MouseDownCell() const { return FMouseDownCell; }
  void SetMouseDownCell(TGridCoord Value) { FMouseDownCell = Value; }
  // The sizing under way: full index of the cell, client position of the
  // line, line minus pointer at the press.
  int SizingIndex() const { return FSizing->Index(); }
  int SizingPos() const { return FSizing->Pos(); }
  int SizingOfs() const { return FSizing->Ofs(); }
  // The move under way: the moved cell, its drop cell and the drop side.
  int MoveIndex() const { return FSizing->MoveIndex(); }
  int MovePos() const { return FSizing->MovePos(); }
  bool MovePosRightSite() const { return FSizing->MovePosRightSite(); }
  // The interval of the grid's timer (0 when it is off).
  int GridTimerInterval() const { return FGridTimerInterval; }

  // Makes the line colours, background data, hot-track spots, scroll bars
  // and their panels again with the factories below. A descendant whose
  // factories answer its own classes calls it from its constructor: while
  // the base constructor runs, its overrides are not reached yet.
  void RecreateLookObjects();
  // Factories the descendants override.
  virtual std::unique_ptr<TGridLineColorsEh> CreateGridLineColors();
  virtual std::unique_ptr<TGridBackgroundDataEh> CreateBackgroundData();
  virtual std::unique_ptr<TGridHotTrackSpotEh> CreateHotTrackSpot();
  virtual std::unique_ptr<TGridScrollBarEh> CreateScrollBar(TScrollBarKind AKind);
  virtual TGridScrollBarPanelControlEh* CreateHorzScrollBarPanelControl();
  virtual TGridScrollBarPanelControlEh* CreateVertScrollBarPanelControl();
  virtual TSizeGripPanelEh* CreateSizeGripPanel();
  // The in-place editor, owned by the grid.
  virtual TInplaceEdit* CreateEditor();

  // ---- cells, selection and keys ----
  virtual bool GetTabStops(int Index) const { return true; }
  virtual bool CanGridAcceptKey(Word Key, TShiftState Shift) { return true; }
  // A descendant refuses a cell as the current one.
  virtual bool SelectCell(int ACol, int ARow) { return true; }
  // The current cell moves and the editor follows; then the Click event.
  // The base grid always moves the anchor with the current cell.
  virtual void FocusCell(int ACol, int ARow, bool MoveAnchor);
  void MoveCurrent(int ACol, int ARow, bool ShowX, bool ShowY);
  // The anchor may lie anywhere in the full grid, contra cells included; a
  // cell outside raises "TCustomGridEh.SetAnchorCell: Grid index out of range".
  virtual void MoveAnchorCell(int ACol, int ARow, bool Show);
  virtual void CurrentCellMoved(TGridCoord OldCurCell) {}
  virtual void SelectionChanged(const TGridRect& OldSel);
  virtual bool IsMultiSelected() { return !(FAnchorCell == FCurCell); }
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex) {}
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void WMGetDlgCode(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void WMChar(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void DoExit() override;

  // ---- editor steps ----
  virtual bool CanEditAcceptKey(QChar Key) { return true; }
  virtual bool CanEditModify() { return FEditorPlace->CanModify(); }
  virtual bool CanEditShow();
  virtual String GetEditText(int ACol, int ARow) { return String(); }
  virtual String GetEditMask(int ACol, int ARow) { return String(); }
  // The edit limit (0: none; -1: the cell may not be changed).
  virtual int GetEditLimit() { return 0; }
  virtual TEditStyle GetEditStyle(int ACol, int ARow) { return esSimple; }
  virtual void SetEditText(int ACol, int ARow, const String& Value) {}
  virtual TRect CellEditRect(int ACol, int ARow);
  virtual void UpdateEdit();
  // The editor's text goes back to its cell (SetEditText).
  virtual void UpdateText();
  // Writes the editor's text back and hides it.
  void HideEdit();
  // Shows the editor and types Ch into it.
  void ShowEditorChar(QChar Ch);
  // The keys the grid takes from the editor.
  virtual bool WantInplaceEditorKey(Word Key, TShiftState Shift);

  // ---- scrolling steps ----
  virtual void HorzScrollBarMessage(int ScrollCode, int Pos);
  virtual void VertScrollBarMessage(int ScrollCode, int Pos);
  virtual bool IsSmoothHorzScroll();
  virtual bool IsSmoothVertScroll();
  virtual void ScrollBarShowingChanged() {}
  virtual void TopLeftChanged() {}
  // The scroll position moved from (OldRowPosX, OldRowPosY): the scroll bars,
  // the editor and the screen follow.
  virtual void RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY);
  // Pulls a scroll position back that lies past its end.
  virtual void AdjustMaxTopLeft(bool AdjustLeft, bool AdjustTop, bool LeftBindToCell, bool TopBindToCell);
  // The largest scroll positions for the lengths given in AMaxLeftPos and
  // AMaxTopPos (bound to the start of a cell when asked).
  virtual void CalcMaxRolTopLeft(Int64& AMaxLeftPos, Int64& AMaxTopPos, bool LeftBindToCell, bool TopBindToCell);
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // Whether a scroll bar takes room at the far side of the other axis.
  virtual bool HorzScrollBarShowing();
  virtual bool VertScrollBarShowing();
  virtual int ActualHorzScrollBarSize();
  virtual int ActualVertScrollBarSize();

  // ---- mouse operations ----
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMRButtonDown(TMessage& Message) override;
  void WMRButtonUp(TMessage& Message) override;
  void WMRButtonDblClk(TMessage& Message) override;
  void WMMButtonDown(TMessage& Message) override;
  void WMMButtonUp(TMessage& Message) override;
  void WMMButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void CMCancelMode(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  // The sizing the point would start (the current one while sizing).
  virtual void CalcSizingState(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos, int& SizingOfs);
  virtual TGridStateEh CheckSizingState(int X, int Y);
  virtual bool Sizing(int X, int Y) { return CheckSizingState(X, Y) != gsNormalEh; }
  // A form designer's question: whether the grid takes the mouse at the
  // point (client coordinates) instead of the designer. Here only over a
  // sizing zone.
  virtual bool CMDesignHitTest(int X, int Y) { return Sizing(X, Y); }
  virtual bool FixedColsSizingAllowed() { return false; }
  virtual bool FixedRowsSizingAllowed() { return false; }
  virtual void GetDrawSizingLineBound(int& StartPos, int& StopPos);
  // Shows the sizing line at SizingPos, or takes it away when it shows.
  virtual void DrawSizingLine();
  virtual bool CheckBeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) { return true; }
  virtual bool CheckBeginRowDrag(int& Origin, int& Destination, TPoint MousePt) { return true; }
  virtual bool CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt) { return true; }
  virtual bool CheckRowDrag(int& Origin, int& Destination, TPoint MousePt) { return true; }
  virtual bool EndColumnDrag(int& Origin, int& Destination, TPoint MousePt);
  virtual bool EndRowDrag(int& Origin, int& Destination, TPoint MousePt) { return true; }
  virtual void StartColMoving(int ColIndex, int X, int Y);
  virtual void StartRowDrag(int StartRow, TPoint MousePt);
  // Follows the pointer while a row or column is moved, scrolling at the ends.
  void MoveAndScroll(int Mouse, int CellHit, TGridAxisDataEh* Axis, int ScrollBar, TPoint MousePt);
  // Shows or moves the move marker at the drop place; hides it.
  virtual void DrawMove();
  virtual void HideMove();
  // Moves the anchor one cell per direction (GridScrollLeftEh, ...).
  virtual void TimedScroll(int Direction);
  // Ends whatever mouse operation is under way.
  virtual void CancelMode();
  // Shows a cursor of the screen's (ApplyCursor) or of the grid's own.
  void ApplyCursor(TCursor Cursor);
  void ApplyCustomCursor(const QCursor& Cursor);
  // The grid's timer (auto-scroll while selecting and moving).
  virtual void SetGridTimer(int Interval);
  virtual void KillGridTimer();
  virtual bool CanHotTackCell(int X, int Y) { return false; }
  virtual void UpdateHotTackInfo(int X, int Y);
  virtual void SetHotTrackSpotInfo(TGridHotTrackSpotEh* HTSpot, int X, int Y);
  virtual bool HotTrackSpotsEqual(TGridHotTrackSpotEh* OldHTSpot, TGridHotTrackSpotEh* NewHTSpot);
  virtual void InvalidateSpot(TGridHotTrackSpotEh* HTSpot);
  virtual void CellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                             TPoint GridMousePos, TPoint CellMousePos);
  virtual void CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                              TPoint GridMousePos, TPoint CellMousePos);
  virtual void DefaultCellMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, int X, int Y) {}
  virtual void DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, int X, int Y) {}
  virtual bool CheckCellMouseClick(const TMessage& Message);
  // Whether a double click of a mouse message may arrive as one (else it is
  // taken as a second press).
  virtual bool WMCheckCanSendDoubleClicks(const TMessage& MouseEvent);
  virtual bool CheckCellCanSendDoubleClicks(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                            TPoint MousePos, TPoint InCellMousePos) {
    return true;
  }
  // At design time: tells the form's designer that the grid changed.
  void UpdateDesigner() {}

  // ---- other steps ----
  virtual void UpdateFixedLineColor() {}
  virtual void FlatChanged() {}

  // Painting steps.
  virtual void DrawCellArea(int ACol, int ARow, const TRect& ARect, TGridDrawState State);
  virtual void DrawBordersForCellArea(int ACol, int ARow, TRect& ARect, TGridDrawState State);
  virtual void CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                   TColor& BorderColor, bool& IsExtent);
  bool CheckCellLine(int ACol, int ARow, TGridCellBorderTypeEh BorderType);
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State);
  virtual void DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect);
  virtual void DrawCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State);
  // The canvas brush's fill of AreaRect with the selection panel over it, as
  // FillRect followed by DrawCellDataBackground, but copied in one piece
  // from an image of the panel over that colour (no blending per pixel).
  // Falls back to the two steps when the brush is not solid.
  void FillCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State);
  // The panel of DrawCellDataBackground, blended over the cell, or with
  // OverBrush copied opaque over the canvas brush's colour (the cell's right
  // line still blended); false when nothing was drawn.
  bool DrawCellSelectionPanel(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State, bool OverBrush);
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
  void PaintCells(int FirstCol, int FirstRow, int StopCol, int StopRow, int StartX, int StartY, int StopX, int StopY,
                  TGridDrawState BaseState);
  // The boundary line before the contra columns (Vert) or rows, along the
  // cells of one area from First, between the pixels Start and Stop.
  void DrawContraLine(bool Vert, int First, int Start, int Stop);
  void PaintSizingLine();
  // ---- IGridScrollBarPanelsHostEh ----
  TGridScrollBarPanelControlEh* NewScrollBarPanel(TScrollBarKind Kind) override;
  TSizeGripPanelEh* NewSizeGripPanel() override { return CreateSizeGripPanel(); }
  bool ScrollBarShows(TScrollBarKind Kind) override;
  // ---- IGridEditorPlaceHostEh ----
  TInplaceEdit* NewEditor() override;
  // ---- IInplaceEditHostEh ----
  String EditorCellMask(int ACol, int ARow) override { return GetEditMask(ACol, ARow); }
  String EditorCellText(int ACol, int ARow) override { return GetEditText(ACol, ARow); }
  int EditorCellLimit() override { return GetEditLimit(); }
  void EditorTextChanged() override { UpdateText(); }
  bool EditorCanModify() override { return CanEditModify(); }
  bool EditorAcceptsChar(QChar Key) override { return CanEditAcceptKey(Key); }
  bool EditorKeyWanted(Word Key, TShiftState Shift) override { return WantInplaceEditorKey(Key, Shift); }
  void EditorKeyDown(Word& Key, TShiftState Shift) override { KeyDown(Key, Shift); }
  void EditorKeyPress(QChar& Key) override { KeyPress(Key); }
  void EditorKeyUp(Word& Key, TShiftState Shift) override { KeyUp(Key, Shift); }
  void EditorDblClick() override { DblClick(); }
  bool EditorMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override {
    return DoMouseWheel(Shift, WheelDelta, MousePos);
  }
  void EditorGivesFocus() override { FEditorPlace->NoteFocusFromEditor(); }
  // ---- IGridSizingHostEh ----
  void SizingLineSpan(int& StartPos, int& StopPos) override { GetDrawSizingLineBound(StartPos, StopPos); }
  bool FixedCellsSizable(bool Cols) override { return Cols ? FixedColsSizingAllowed() : FixedRowsSizingAllowed(); }
  bool MoveDropAccepted(bool Cols, int& Origin, int& Destination, TPoint MousePt) override {
    return Cols ? CheckColumnDrag(Origin, Destination, MousePt) : CheckRowDrag(Origin, Destination, MousePt);
  }
  void ShowMoveMarker() override { DrawMove(); }
  void CellPressMessage(TMessage& Message, TMouseButton Button);
  void CellReleaseMessage(TMessage& Message, TMouseButton Button, bool Double);
  void InstallGestureFilter();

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
  TRect FWinClientBoundary;
  TOwnedPtr<TGridAxisDataEh> FHorzAxis;
  TOwnedPtr<TGridAxisDataEh> FVertAxis;
  TOwnedPtr<TGridScrollBarPanelsEh> FScrollBarPanels;
  TOwnedPtr<TGridEditorPlaceEh> FEditorPlace;
  TPoint FPanPoint;
  bool FBufferedPaint = false;
  TGridDrawStyleEh* FDrawStyle = nullptr;
  bool FCanvasRightToLeftReflected = false;
  int FBoundariesUpdateCount = 0;
  int FLockPaint = 0;
  // The sizing and moving of rows and columns.
  TOwnedPtr<TGridSizingEh> FSizing;
  int FGridTimerInterval = 0;
  TCursor FAppliedCursor = crDefault;
  bool FCursorApplied = false;
  QObject* FGestureFilter = nullptr;
  TOwnedPtr<TGridHotTrackSpotEh> FOldHotTrackSpot;
  TOwnedPtr<TGridHotTrackSpotEh> FNewHotTrackSpot;
  TGridPaintPassEh FPass;
  TOwnedPtr<TGridCellNumberGlyphsEh> FCellNumberGlyphs;
};
