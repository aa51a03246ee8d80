#pragma once
// TCustomDBAxisGridEh: the data-aware base of the grids that show the fields
// of a dataset in columns (axis bars): it stands between the base grid
// (TCustomGridEh) and the data grid, which adds titles, footers, the
// indicator, selection and sorting, and replaces many of the steps below.
//
// What it holds: the column collection (AxisBars, made by CreateAxisBars),
// the grid-wide column defaults (AxisBarDefValues), the data link with the
// field map (CreateDataLink), the one record of cell parameters reused for
// every painted cell, the border settings, the dynamic variables.
//
// Layout. The grid lays its columns out again (InternalLayout: the field map,
// the columns of the default layout, the visible columns) only at the
// outermost EndLayout. A LayoutChanged made while BeginUpdate is held runs
// once, at the last EndUpdate; one made while a layout runs is covered by it.
// DeferLayout queues the layout as a message to the grid's window (at most
// one queued per grid) and releases the lock its caller took; the message
// lays out when it can take the lock, else queues itself again.
//
//   grid->BeginUpdate();
//   ... change fields, columns, defaults: each asks LayoutChanged ...
//   grid->EndUpdate();            // one layout here
//
// Columns. Without customised columns the grid shows one column per visible
// field of the dataset, in the dataset's order, and keeps them in step with
// the fields; customised columns stay and bind to their fields by name.
//
// Drawing. DefaultDrawDataCell paints one data cell from the cell parameters
// (text, check box, image, picture, in-cell edit buttons, highlight, 3D
// frame) with the steps FillCellRect, WriteCellText, PaintInplaceButton,
// DrawGraphicCell and DrawEdgeEh, which the data grid calls from its own
// cell painter.
//
// DBAxisGrid.cpp holds construction, the locks, the layout and the reactions
// to the data link; DBAxisGridPaint.cpp the data cell drawing;
// DBAxisGridBorder.cpp the grid's own border.

#include "controls/BaseGrid.h"
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "controls/DynVars.h"
#include "controls/EditButtons.h"
#include "dbcontrols/InplaceEditHolder.h"
#include "grid/AxisGridDataLink.h"
#include "grid/GridLineParams.h"
#include "grid/SideOwner.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class IMemTableEh;
class TAxisBarEh;
class TAxisBarsEhList;
class TAxisBarDefValuesEh;
class TAxisColCellParamsEh;
class TDBAxisGridEhCenter;
class TPopupMenu;
class TEditButtonControlEh;
class TEditButtonsBoxEh;
class TGridAxisBarsEh;
class TPicture;

enum TDBGridEhAllowedOperation { alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh };
RTL_ENUM_INFO(TDBGridEhAllowedOperation, "alopInsertEh", "alopUpdateEh", "alopDeleteEh", "alopAppendEh")
using TDBGridEhAllowedOperations = TSet<TDBGridEhAllowedOperation>;
RTL_SET_INFO(TDBGridEhAllowedOperations, TDBGridEhAllowedOperation)

enum TIncludeImageModuleEh { iimJpegImageModuleEh, iimGIFImageModuleEh, iimPNGImageModuleEh };
RTL_ENUM_INFO(TIncludeImageModuleEh, "iimJpegImageModuleEh", "iimGIFImageModuleEh", "iimPNGImageModuleEh")
using TIncludeImageModulesEh = TSet<TIncludeImageModuleEh>;
RTL_SET_INFO(TIncludeImageModulesEh, TIncludeImageModuleEh)

enum TGridCellFillStyleEh { cfstDefaultEh, cfstThemedEh, cfstSolidEh, cfstGradientEh };
RTL_ENUM_INFO(TGridCellFillStyleEh, "cfstDefaultEh", "cfstThemedEh", "cfstSolidEh", "cfstGradientEh")
enum TSortMarkerStyleEh { smstDefaultEh, smstClassicEh, smst3DFrameEh, smstFrameEh, smstSolidEh, smstThemeDefinedEh };
RTL_ENUM_INFO(TSortMarkerStyleEh, "smstDefaultEh", "smstClassicEh", "smst3DFrameEh", "smstFrameEh", "smstSolidEh",
              "smstThemeDefinedEh")

// The grid's own message: a deferred layout.
constexpr UINT CM_DEFERLAYOUT = WM_USER + 100;

using TDBAxisGridEditButtonClickEvent = std::function<void(TObject* Sender)>;

// The style the column's own (main) button is drawn with in its cells;
// false when the column shows no button of its own.
bool MainCellButtonStyle(TAxisBarEh* Bar, TEditButtonStyleEh& Style);

// The grid answers its data link through IAxisGridDataLinkHostEh (its
// answers are private; the link reaches no other private or protected step).
// It owns its data source on the side (ISideOwnerEh) when a designer made
// the source for it.
class TCustomDBAxisGridEh : public TCustomGridEh,
                            public IInplaceEditHolderEh,
                            public IAxisGridDataLinkHostEh,
                            public ISideOwnerEh {
  RTL_CLASS(TCustomDBAxisGridEh, TCustomGridEh)
 public:
  explicit TCustomDBAxisGridEh(TComponent* AOwner);
  ~TCustomDBAxisGridEh() override;

  // ---- columns and defaults (made on first use by their factories) ----------
  TGridAxisBarsEh* AxisBars() const;
  // Copies Value in.
  void SetAxisBars(TGridAxisBarsEh* Value);
  TAxisBarDefValuesEh* AxisBarDefValues() const;
  void SetAxisBarDefValues(TAxisBarDefValuesEh* Value);
  // The columns shown, in order; emptied by every layout (the data grid
  // fills it).
  TAxisBarsEhList* VisibleAxisBars() const { return FVisibleAxisBars.get(); }
  TControlBorderEh* Border() const { return FBorder.get(); }
  void SetBorder(TControlBorderEh* Value);
  RTL_PUBLISH(Border)
  TDynVarsEh* DynProps() const { return FDynProps.get(); }
  void SetDynProps(TDynVarsEh* Value);
  RTL_PUBLISH(DynProps)

  // ---- data ---------------------------------------------------------------------
  TAxisGridDataLinkEh* DataLink() const;
  TDataSource* DataSource() const;
  // At design time a source the grid owned on the side is freed when
  // another takes its place (the user is asked first; any answer but Yes
  // frees the new side-owned source instead and keeps the old one), and a
  // new side-owned source learns its owner is this grid.
  virtual void SetDataSource(TDataSource* Value);
  RTL_PUBLISH(DataSource)
  int FieldCount() const;
  TField* Fields(int FieldIndex) const;
  // The link maps the column to a dataset field.
  bool ValidFieldIndex(int FieldIndex) const;
  // The first column showing FieldName (any case), or nullptr.
  TAxisBarEh* FindFieldColumn(const String& FieldName) const;
  // As FindFieldColumn; raises EInvalidGridOperationEh "Имя поля '%s' не
  // найдено" when no column shows it.
  TAxisBarEh* FieldAxisBars(const String& FieldName) const;
  // A link with an open dataset.
  bool DataSetActive() const;
  // The grid shows the dataset through its in-memory table interface (the
  // data grid's in-memory mode).
  bool MemTableSupport() const { return FIntMemTable != nullptr; }
  // The grid's rows are the records of the whole view (in-memory mode), so
  // it can scroll over them without moving the record.
  bool ViewScroll() const { return MemTableSupport(); }
  IMemTableEh* IntMemTable() const { return FIntMemTable; }
  TField* SelectedField();
  void SetSelectedField(TField* Value);
  // The selected column (-1: none); the base raises on setting it.
  virtual int GetSelectedIndex() { return -1; }
  virtual void SetSelectedIndex(int Value);

  // ---- settings ---------------------------------------------------------------------
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  RTL_PUBLISH(ReadOnly, .Default(false))
  TDBGridEhAllowedOperations AllowedOperations() const { return FAllowedOperations; }
  void SetAllowedOperations(TDBGridEhAllowedOperations Value);
  RTL_PUBLISH(AllowedOperations,
              .Default(TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh}))
  RTL_PROPERTY(bool, DrawGraphicData, false, LayoutChanged())
  RTL_PROPERTY(bool, DrawMemoText, false, LayoutChanged())
  RTL_PROPERTY(bool, DefaultDrawing, true, )
  RTL_PROPERTY(TIncludeImageModulesEh, IncludeImageModules, TIncludeImageModulesEh(), )
  RTL_PUBLIC_PROPERTY(bool, AcquireFocusOnMouse, true, )
  RTL_PUBLIC_PROPERTY(bool, UserChange, true, )
  RTL_PUBLIC_PROPERTY(bool, AllowWordWrap, false, )
  // Vertical text margin of a row: 4, or 2 for a flat grid.
  int Interlinear() const { return FInterlinear; }
  // Size of an in-cell edit button (the width is set when the window is made).
  RTL_PUBLIC_PROPERTY(int, InplaceEditorButtonWidth, 16, )
  RTL_PUBLIC_PROPERTY(int, InplaceEditorButtonHeight, 16, )

  // ---- layout --------------------------------------------------------------------------
  void BeginUpdate();
  void EndUpdate();
  void BeginLayout();
  void EndLayout();
  // Ends a BeginLayout without laying out.
  void CancelLayout();
  // Takes the layout lock (BeginLayout) when neither lock is held; the
  // caller ends it with EndLayout.
  bool AcquireLayoutLock();
  virtual void LayoutChanged();
  // Lays out later from the message queue; releases the layout lock the
  // caller took (AcquireLayoutLock or BeginLayout).
  void DeferLayout();
  int UpdateLock() const { return FUpdateLock; }
  int LayoutLock() const { return FLayoutLock; }
  // A layout the dataset asked for is under way.
  bool LayoutFromDataset() const { return FLayoutFromDataset; }
  // The number of layouts run (InternalLayout passes).
  int LayoutCount() const { return FLayoutCount; }

  // ---- steps the columns, their defaults and the collection call ----------------------
  // A new, empty column collection of the grid's kind.
  virtual std::unique_ptr<TGridAxisBarsEh> CreateAxisBars();
  virtual String AxisColumnsStorePropertyName();
  virtual TAlignment DefaultTitleAlignment() { return taLeftJustify; }
  virtual TColor DefaultTitleColor() { return FixedColor(); }
  virtual void SetTitleFont(TFont* Value);
  virtual TFont* GetTitleFont();
  virtual bool AllowedOperationUpdate();
  virtual void ColumnDeleting(TAxisBarEh* Item) {}
  virtual void LookupStateChanged(TAxisBarEh* AxisBar) {}
  virtual void GetDatasetFieldList(std::vector<TField*>& FieldList);
  // The grid's one record of cell parameters (made on first use).
  virtual TAxisColCellParamsEh* GetColCellParamsEh();
  virtual std::unique_ptr<TAxisColCellParamsEh> CreateColCellParamsEh();
  virtual void GetColRowForAxisCol(TAxisBarEh* AxisBar, int& ACol, int& ARow);
  // The scratch font a column puts into the cell parameters.
  TFont* DummiFont() const { return FDummiFont.get(); }
  // The in-place editor's text as last given to the grid, and the key value
  // chosen in the editor of a lookup or key-list column.
  const String& EditText() const { return FEditText; }
  void SetGridEditText(const String& Value) { FEditText = Value; }
  const Variant& EditKeyValue() const { return FEditKeyValue; }
  void SetEditKeyValue(const Variant& Value) { FEditKeyValue = Value; }
  bool InplaceEditorVisible();
  virtual TSortMarkerStyleEh GetSortMarkerStyle() { return smstDefaultEh; }
  virtual TColor GetSelectionInactiveColor();
  virtual bool IsCustomStyleActive() { return CustomStyleActive(); }
  virtual bool IsSelectionActive();
  // Writes the editor's text into the dataset through the selected column
  // (a lookup or key-list column writes the key of the text; a text that is
  // not in the list goes to the column's OnNotInList first).
  virtual void UpdateData();
  // The editor's text goes back to the selected cell, as the editor's own
  // change gives it (after the text was put into the editor from outside).
  void EditorTextChanged() { UpdateText(); }
  // The main edit button of the current cell was clicked (an ellipsis or
  // drop-down button, or Ctrl+Enter in its editor): OnEditButtonClick.
  virtual void EditButtonClick();
  virtual void CancelEditing() {}
  virtual bool AcquireFocus();
  // A control whose state a deferred layout must leave as it is (sent with
  // the layout's message; none here).
  virtual TComponent* GetRestoreStateControl() { return nullptr; }
  // The grid's cell-params step for a cell of Column (an event of the grid).
  virtual void GetCellParams(TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State) {}

  // ---- editing (DBAxisGridEditing.cpp) ---------------------------------------------------
  // The dataset may be changed through the grid: updates are allowed (or a
  // record is being inserted), and there is a record or one may be added.
  // (AllowedOperationUpdate above.)
  // Whether the selected cell's text may be changed now; the answer yes puts
  // the dataset into edit state and marks the link modified. An editor whose
  // read-only state was set on it decides first.
  virtual bool CanEditModifyText();
  // The input method of the selected column (only on Far East systems, which
  // this one is not: nothing changes).
  virtual void SetIme();
  virtual void UpdateIme();
  // The box of edit-button controls over the current cell (a graphic column
  // without text editing shows its buttons there).
  virtual bool IsEditButtonsBoxVisible();
  virtual TEditButtonsBoxEh* GetEditButtonsBox();
  virtual void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl);
  virtual void UpdateEditButtonsBox();
  virtual void HideEditButtonsBox();

  // ---- the behaviour object (DBAxisGridEhCenter.cpp) ------------------------------------
  virtual TDBAxisGridEhCenter* GetCenter();
  // The default action of an edit button of AxisBar (the centre's).
  virtual void EditButtonDefaultAction(TAxisBarEh* AxisBar, TControl* EditControl, TEditButtonEh* EditButton,
                                       TEditButtonControlEh* EditButtonControl, bool IsMouseDown, bool& Handled);
  // Appends the column's system items (cut, copy, paste ...) to APopupMenu.
  virtual void FormSystemPopupMenuForAxisBar(TAxisBarEh* AxisBar, TPopupMenu* APopupMenu);

  // ---- IInplaceEditHolderEh: a hosted edit control asks the grid --------------------------
  bool InplaceEditCanModify(TControl* Control) override { return true; }
  void InplaceEditWndProc(TControl* Control, TMessage& Message) override {}
  void GetMouseDownInfo(TPoint& Pos, LongWord& Time) override;
  void InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift) override {}
  void InplaceEditKeyPress(TControl* Control, QChar& Key) override {}
  void InplaceEditKeyUp(TControl* Control, Word& Key, TShiftState Shift) override {}

  // ---- editor support ------------------------------------------------------------------
  void LockEditor() { ++FLockEditorCount; }
  void UnlockEditor() {
    if (FLockEditorCount > 0) --FLockEditorCount;
  }
  int LockEditorCount() const { return FLockEditorCount; }

  // ---- painting --------------------------------------------------------------------------
  void Invalidate() override;
  // The box of a grid rectangle, invalidated without erasing.
  void InvalidateGridRect(const TGridRect& ARect);
  // The cursor lies in ARect (client coordinates).
  bool IsMouseInRect(const TRect& ARect);
  bool IsDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType);
  // Paints one data cell (see the header comment).
  virtual void DefaultDrawDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TAxisBarEh* AxisBar,
                                   const TRect& AreaRect, TAxisColCellParamsEh* Params);
  virtual bool CheckFillDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TAxisBarEh* AxisBar,
                                 const TRect& AreaRect, TAxisColCellParamsEh* Params);
  virtual void FillCellRect(TGridCellFillStyleEh CellFillStyle, const TRect& ARect, bool IsDown, bool IsSelected,
                            const TRect& ClipRect, bool Cell3D, bool Focused, TColor GradSecondColor);
  virtual void FillBlankDataCellRect(const TRect& ARect, bool IsSelected, TAxisColCellParamsEh* Params, bool Cell3D);
  // The highlight step of a data cell's default drawing: unless the cell
  // suppresses the active-cell colour on the current cell, asks
  // HighlightDataCellColor for its colours and marks a highlighted cell
  // gdSelected; then takes the background into the canvas brush. True when
  // the cell is highlighted.
  bool ApplyDataCellHighlight(TCanvas* C, const TGridCoord& AreaCell, bool CurrentCell, TAxisColCellParamsEh* P);
  virtual bool HighlightDataCellColor(const TGridCoord& DataCell, const String& Value, TGridDrawState AState,
                                      TColor& AColor, TFont* AFont);
  void WriteCellText(TAxisBarEh* AxisBar, TCanvas* ACanvas, const TRect& ARect, bool FillRect, int DX, int DY,
                     const String& Text, TAlignment Alignment, TTextLayout Layout, bool MultyL, bool EndEllipsis,
                     int LeftMarg, int RightMarg, bool ForceSingleLine);
  void PaintButtonControl(TCanvas* ACanvas, const TRect& ARect, TColor ParentColor, TDrawButtonControlStyleEh Style,
                          int DownButton, bool Flat, bool Active, bool Enabled, TCheckBoxState State);
  void PaintInplaceButton(TAxisBarEh* AxisBar, TCanvas* ACanvas, TEditButtonStyleEh ButtonStyle, const TRect& Rect,
                          const TRect& ClipRect, int DownButton, bool Active, bool Flat, bool Enabled,
                          TColor ParentColor, TBitmap* Bitmap, int TransparencyPercent, TCustomImageList* imList,
                          int ImageIndex);
  void DrawEdgeEh(TCanvas* ACanvas, const TRect& qrc, bool IsDown, bool IsSelected, bool NeedLeft, bool NeedRight,
                  bool AFlatMode);
  virtual void DrawGraphicCell(TAxisBarEh* AxisBar, const TRect& ARect, TColor Background, bool FillBackground);
  // A new picture of the column's blob field (empty for other fields); the
  // caller frees it. A blob that no picture format reads raises.
  std::unique_ptr<TPicture> GetPictureForField(TAxisBarEh* AxisBar);
  virtual bool CellHave3DRect(const TGridCoord& Cell, const TRect& ARect, TGridDrawState AState) {
    return AState.Contains(gdFixed);
  }
  virtual bool IsFixed3D() { return true; }
  virtual TGridCellFillStyleEh GetDefaultFixedCellFillStyle();
  virtual void GetThemeTitleFillRect(TRect& AFillRect, bool IncVerBoundary, bool IncHorzBoundary);
  virtual int GetDataCellHorzOffset() { return 3; }
  virtual int GetDataEditButtonTransparency(const TGridCoord& Cell, const TRect& ARect, TAxisColCellParamsEh* Params) {
    return 0;
  }
  virtual int GetCellTreeElmentsAreaWidth() { return 0; }
  virtual void GetDefaultFixedGradientColor(TColor& AStartColor, TColor& AEndColor, bool IsTrack, bool IsPressed);
  virtual void GetCustomStyleFixedColors(TColor& AFillColor, TColor& ATextColor, TColor& AStartColor, TColor& AEndColor,
                                         TGridCellFillStyleEh FillStyle, bool IsTrack, bool IsPressed);

  // ---- timer 1 (the data grid's auto-scroll) ----------------------------------------------
  void ResetTimer(unsigned Interval);
  void StopTimer();
  bool TimerActive() const { return FTimerActive; }
  // The interval of the running timer in milliseconds (-1 when it is off).
  int TimerInterval() const { return FTimerActive ? FTimerInterval : -1; }

  // ---- the grid's own border --------------------------------------------------------------
  // The width of the grid's own one-pixel border (0 or 1).
  int GridBorderWidth() const { return FGridBorderWidth; }
  // The non-client area changed (the border's colour or sides).
  void ClientAreaSizeChanged();
  virtual void DrawBorder(TCanvas* WindowCanvas);

  // ---- streaming -----------------------------------------------------------------------------
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- ownership on the side: the data source alone ----
  bool IsSideParentableForProperty(const String& PropertyName) override;
  bool CanSideOwnClass(TClass ComponentClass) override;

  RTL_EVENT(TDBAxisGridEditButtonClickEvent, OnEditButtonClick)
  RTL_EVENT(TNotifyEvent, OnTopLeftChanged)

 protected:
  // The table behind the dataset in the in-memory mode; nullptr otherwise.
  IMemTableEh* FIntMemTable = nullptr;

  // Factories (their objects are made on first use).
  virtual std::unique_ptr<TAxisBarDefValuesEh> CreateAxisBarDefValues();
  // A descendant's constructor drops the columns and the column defaults
  // its ancestors' constructors made, so that its own factories make them
  // again (the collection must still be empty).
  void RecreateAxisBarObjects();
  virtual std::unique_ptr<TAxisGridDataLinkEh> CreateDataLink();
  std::unique_ptr<TGridLineColorsEh> CreateGridLineColors() override;

  // Layout steps.
  virtual void InternalLayout();
  virtual void DefineFieldMap();
  virtual void SetColumnAttributes() {}
  virtual void CMDeferLayout(TMessage& Message);

  // The data link's notifications.
  virtual void LinkActive(bool Value);
  virtual void DataChanged() {}
  virtual void Scroll(int Distance) {}
  virtual void UpdateActive() {}
  virtual void EditingChanged();
  virtual void RecordChanged(TField* Field);

  // Editing answers of the base.
  virtual bool CanEditModifyColumn(int Index) { return false; }
  virtual bool CanEditorMode() { return false; }
  bool CanEditModify() override { return false; }
  // The selected column's field accepts Key (a key-list column any key); an
  // editor whose read-only state was set on it decides first.
  bool CanEditAcceptKey(QChar Key) override;
  // No layout under way, the base grid allows the editor, and the selected
  // column edits its text.
  bool CanEditShow() override;
  // The field's size for a string field, else 0 (also for a key-list column).
  int GetEditLimit() override;
  String GetEditText(int ACol, int ARow) override;
  String GetEditMask(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override { FEditText = Value; }
  virtual void SelectionActiveChanged();
  bool NeedBufferedPaint() override { return true; }

  // Window and messages.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMSysColorChange(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;
  void FlatChanged() override;
  void RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY) override;
  void CurrentCellMoved(TGridCoord OldCurCell) override;

  // State the data grid keeps here.
  void SetLayoutFromDataset(bool Value) { FLayoutFromDataset = Value; }
  TPoint DownMousePos() const { return FDownMousePos; }
  void SetDownMouseInfo(TPoint Pos, DWORD Time) {
    FDownMousePos = Pos;
    FDownMouseMessageTime = Time;
  }
  TGridCoord PressedCell() const { return FPressedCell; }
  void SetPressedCell(TGridCoord Value) { FPressedCell = Value; }
  bool SelectionActiveState() const { return FSelectionActive; }

 private:
  void ReadColumns(TReader* Reader);
  void WriteColumns(TWriter* Writer);
  bool IsDestroyingGrid() const { return ComponentState().Contains(csDestroying); }

  // IAxisGridDataLinkHostEh: the link's notifications go to the steps
  // above (LinkActive, DataChanged, Scroll, EditingChanged, RecordChanged,
  // LayoutChanged).
  void DataLinkActive(bool Value) override;
  void DataLinkChanged() override;
  void DataLinkScrolled(int Distance) override;
  void DataLinkEditingChanged() override;
  void DataLinkFieldChanged(TField* Field) override;
  void DataLinkLayoutChanged() override;

  mutable TOwnedPtr<TGridAxisBarsEh> FAxisBars;
  mutable TOwnedPtr<TAxisBarDefValuesEh> FColumnDefValues;
  mutable TOwnedPtr<TAxisGridDataLinkEh> FDataLink;
  TOwnedPtr<TAxisColCellParamsEh> FColCellParamsEh;
  TOwnedPtr<TAxisBarsEhList> FVisibleAxisBars;
  TOwnedPtr<TFont> FDummiFont;
  TOwnedPtr<TDynVarsEh> FDynProps;
  TOwnedPtr<TControlBorderEh> FBorder;
  TDBGridEhAllowedOperations FAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh};
  bool FReadOnly = false;
  bool FLayoutChangedInUpdateLock = false;
  int FLayoutLock = 0;
  int FUpdateLock = 0;
  int FLayoutCount = 0;
  bool FLayoutFromDataset = false;
  int FInterlinear = 4;
  int FGridBorderWidth = 0;
  TPoint FDownMousePos;
  DWORD FDownMouseMessageTime = 0;
  TGridCoord FPressedCell{-1, -1};
  bool FSelectionActive = false;
  bool FTimerActive = false;
  int FTimerInterval = -1;
  int FLockEditorCount = 0;
  String FEditText;
  Variant FEditKeyValue = Null();
  TEditButtonsBoxEh* FEditButtonsBox = nullptr;
};
