#pragma once
// TCustomDBGridEh: the data grid. One grid column per visible column object
// (TColumnEh), a title row (dgTitles) whose cells carry the sort markers, an
// indicator column at the left (dgIndicator: the current-row arrow and, with
// dghShowRecNo, the record numbers), the data rows of the data link's
// buffer, and footer rows at the bottom (FooterRowCount) showing per column
// a sum, average or count, a field value or a fixed text. TDBGridEh is the
// published grid of the forms.
//
//   auto* g = new TDBGridEh(form);
//   g->SetDataSource(source);
//   g->SetOptionsEh(g->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
//   g->SetFooterRowCount(1);
//   g->Columns()->...->Footer()->SetValueType(fvtCount);
//
// Options. Options (TDBGridOptions) and OptionsEh are coupled: dgRowSelect
// drops dgEditing and dgAlwaysShowEditor; dgColumnResize and the pair
// dghColumnResize + dghColumnMove follow each other; dgIndicator and
// dghShowRecNo mirror IndicatorOptions.
//
// Sorting. With dghAutoSortMarking a click on a title advances the column's
// sort marker (the behaviour object says the first direction); with
// dghMultiSortMarking Ctrl-clicks add columns and the sorting is applied
// when Ctrl is released, a plain click applies it at once. Applying goes to
// the behaviour object (Center), which hands it to the dataset's features.
//
// Look and behaviour: Style() (TDBGridEhStyle) and Center()
// (TDBGridEhCenter), the global ones unless set.
//
// Footers. A sum, average or count footer shows the aggregate of its field
// that the column footer registered in the grid's sum list (SumList, off
// until switched on; GetFooterAggregate), formatted by the field's type
// (FormatFooterAggregate); a field-value footer shows the current record's
// field, and nothing for a field the dataset lacks. Every change of the
// sums repaints the footer rows.
//
// Filters and the dataset features. The grid's filter-row settings are
// STFilter (TSTDBGridEhFilter), each column's condition its STFilter; the
// grid describes its column filters and sort markers to the dataset
// features through IDBGridFeaturesSourceEh.
//
// Rows. The data link buffers as many records as whole rows fit in the
// client height (at least one); the grid's rows are the title row, one row
// per buffered record (one empty row without records) and the footer rows
// at the bottom edge. RowHeight and RowLines size the data rows
// (dghFitRowHeightToText: whole text lines); with dghAutoFitRowHeight each
// row fits its record, and OnGetRowHeight may change every row's height.
//
// Search filter. SetSearchFilter takes over the dataset's record filter
// (its own handler still decides first while it was filtered) and
// ClearSearchFilter gives the handler and Filtered back as they were.
//
// Private half and feature parts. This header holds the grid's public and
// protected names and its virtual steps; everything else, the grid's own
// state (options, row and title metrics, sorting, footers), its feature
// parts and the answers the parts ask of it, lives in its private half
// (grid/DBGridEhPrivate.h, included by the grid's own files only), which the
// grid owns through one pointer. Each optional feature keeps its state in a
// part of its own header, made with the grid and freed with it after the
// grid's own fields: the grouped rows and group panel (DBGridEhGroupRows.h),
// the row panel (DBGridEhRowPanelView.h), the search panel and search filter
// (DBGridEhSearchState.h), the in-memory mode (DBGridEhMemTableMode.h), hints
// (DBGridEhToolTips.h), the row detail panel (DBGridEhRowDetail.h), the
// filter row and in-title filter (DBGridEhFiltersView.h), the loading status
// (DBGridEhLoadingMode.h), the incremental search (DBGridEhIncSearch.h), the
// mouse operation (DBGridEhMouseState.h), the selection model
// (DBGridEhSelectionModel.h), the multi-level titles (DBGridEhMultiTitle.h),
// the drawing's state (DBGridEhPaintState.h) and the kept position
// (DBGridEhKeptPosition.h). This header includes none of them; a file that
// works on a part includes its header. Each part keeps its fields private:
// the grid reads and changes them through the part's own steps. The parts
// that need more of the grid than its public steps ask through host
// interfaces of their own (IDBGridRowPanelHostEh, IDBGridGroupRowsHostEh,
// ...), which the private half implements; the grid has no friends. The
// grid's public and virtual steps hand over to a part in one line, the part
// calls the grid's virtual steps through the grid, and a descendant still
// overrides those steps on the grid. The grid's paint and mouse handlers
// stay its virtual steps and call the parts.
//
// DBGridEh.cpp holds construction, the state read in one line, options,
// sorting and the reactions to the data link; DBGridEhPrivate.cpp the
// private half (its parts made, its longer answers); DBGridEhLayout.cpp
// the layout pass, contra columns, the moved cursor and loading;
// DBGridEhRows.cpp the rows, their heights and
// the vertical scroll bar; DBGridEhSearchState.cpp the search filter;
// DBGridEhPaint.cpp the paint pass, the cell dispatch and the indicator;
// DBGridEhPaintState.cpp the row colours and the hidden duplicates;
// DBGridEhLoadingMode.cpp the loading picture; DBGridEhPaintData.cpp,
// DBGridEhPaintTitle.cpp and DBGridEhPaintFooter.cpp the data, title and
// footer cells (and the footer texts); DBGridEhBorder.cpp the cell borders;
// DBGridEhMultiTitle.cpp the multi-level titles; DBGridEhMouse.cpp the
// mouse (clicks and mouse selection, titles, sizing, hot tracking) and the
// focus loss; DBGridEhActions.cpp the edit actions and their permissions,
// the timed scrolling, the vertical scroll bar and the kept position;
// DBGridEhScrollBar.h the scroll-bar settings; DBGridEhKeyboard.cpp the keys and
// the keyboard selection (the selection model's steps are
// DBGridEhSelectionModel.cpp); DBGridEhEditor.cpp the cell editor and
// record moves; DBGridEhFiltersView.cpp the filter row under the titles
// (its editor, grid/InplaceFilterEdit.h, its keys, its list of commands and
// values, applying and clearing the filters); DBGridColumnsWidth.cpp the
// widths; DBGridEhMenus.cpp the popup menus (grid/DBGridEhMenus.h);
// DBGridEhHints.cpp the hints and tool tips (grid/DBGridEhHints.h), the
// selection cursors and the wheel; DBGridEhIncSearch.cpp the incremental
// search; DBGridEhHousekeeping.cpp Ctrl+', the frozen columns, the cell
// extents and the focus loss; DBGridEhGroupRows.cpp the rows of a grouped
// grid (the group tree's flat list) and its current node,
// DBGridEhGroupRowsNav.cpp the moves and keys of group rows,
// DBGridEhGroupRowsPaint.cpp their drawing, DBGridEhGroupRowsPanel.cpp and
// DBGridEhGroupRowsPanelMouse.cpp the group panel above the titles (the
// grouped rows' part, grid/DBGridEhGroupRows.h); DBGridEhMemTableMode.cpp
// and DBGridEhMemTableModeTreeArea.cpp the in-memory mode and its tree
// area.
//
// Filter row. With STFilter visible under the titles a row of filter cells
// lies between the title and the records (GetSubTitleRows). A click in a
// cell (or Up on the first record) edits it; leaving the cell keeps the text
// as the column's filter without applying it; Enter applies every column's
// filter (SetDataFilter). A text that cannot be read stops Enter with the
// reader's message; where the editor is only hidden (layout, scrolling, a
// click on the records) the text stays in the cell and the message is shown
// once, and nothing is read while the grid or the column goes.
//
// Keys. The arrows, Page Up/Down and Ctrl+Home/End move through the
// records (Down past the last record of an editable grid with alopAppendEh
// appends one; Up or Down leaves a new record nobody touched); with Shift
// and dgMultiSelect they select records (dgRowSelect) or a rectangle. Tab
// and Shift+Tab move through the tab-stop columns and on to the next or
// previous record; Esc drops the editor's changes or cancels the record and
// clears the selection; Ctrl+Delete deletes the current record, or the
// selected ones, after "Delete record?" (with dgConfirmDelete); Ctrl+A
// selects every record; Space steps a check-box column, Delete empties it.
//
// Mouse. A click makes the record and the column current; with
// dgMultiSelect a click in the indicator marks the record (Ctrl toggles it,
// Shift marks every record from the current one), a drag in the data marks
// a rectangle and a drag past an edge scrolls on by the timer (TimerScroll:
// a row per 6 pixels past the edge, at most 8 a tick). A title is pressed
// like a button and its click steps the sort marker; a title border sizes
// its column (live with dghTraceColSizing), frozen columns from a zone of
// their own; a check-box cell steps its value on the click. SaveBookmark and
// RestoreBookmark keep the view over a walk through the dataset.

#include "grid/DBGridColumns.h"
#include "grid/DBGridEhDrawState.h"
#include "grid/DBGridEhGlobals.h"
#include "grid/DBGridEhHints.h"
#include "grid/DBGridEhLayoutStore.h"
#include "grid/DBGridEhScrollBar.h"
#include "grid/DBGridEhSelection.h"
#include "grid/DBGridParamsHost.h"
#include "grid/STFilter.h"
#include "gridfilter/GridFeaturesState.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/OwnedPtr.h"

class QTimer;
class TDBGridEhCenter;
class TDBGridEhIndicatorTitle;
class TDBGridEhPopupMenuParams;
class TDBGridFooterParamsEh;
class TDBGridIndicatorParamsEh;
class TDBGridSearchPanelEh;
class TDBGridTitleParamsEh;
class TGridTreeViewParamsEh;
class TDBGridEhStyle;
class TDBGridEhSumList;
class THeadTreeNode;
struct LeafCol;
class TBasicAction;
class TGridDataGroupFooterColumnItemEh;
class TGroupDataTreeNodeEh;
class TDBGridEhDataGroupsEh;
class TDBGridEhDataGroupLevelEh;
class TInplaceFilterEditEh;
class TPopupListboxEh;
class TCustomDropDownFormEh;
class TDropDownFormSysParams;
class TDynVarsEh;
class TDBGridSearchPanelControlEh;
class TDBGridEhScrollBarPanelControl;

class TRegIniFile;
class TCustomIniFile;
class TBMListEh;
struct TDataRowMoveEh;

class TRowDetailPanelEh;
class TRowDetailPanelControlEh;
class TGridRowPanelEh;
class TGridDataGroupLevelEh;
class TDBGridKeptPositionEh;
class TDBGridGroupRowsEh;
class TDBGridRowPanelViewEh;
class TDBGridSearchStateEh;
class TDBGridMemTableModeEh;
class TDBGridToolTipsEh;
class TDBGridRowDetailEh;
class TDBGridFiltersViewEh;
class TDBGridLoadingModeEh;
class TDBGridIncSearchEh;
class TDBGridMouseStateEh;
class TDBGridSelectionModelEh;
class TDBGridMultiTitleEh;
class TDBGridPaintStateEh;
struct TDBGridRowPanelMouseEh;

enum TDBGridEhIndicatorOption { gioShowRowIndicatorEh, gioShowRecNoEh, gioShowRowselCheckboxesEh };
RTL_ENUM_INFO(TDBGridEhIndicatorOption, "gioShowRowIndicatorEh", "gioShowRecNoEh", "gioShowRowselCheckboxesEh")
using TDBGridEhIndicatorOptions = TSet<TDBGridEhIndicatorOption>;
RTL_SET_INFO(TDBGridEhIndicatorOptions, TDBGridEhIndicatorOption)

enum TDBGridEhState : int {
  dgsNormal,
  dgsRowSelecting,
  dgsColSelecting,
  dgsRectSelecting,
  dgsPosTracing,
  dgsTitleDown,
  dgsColSizing,
  dgsRowMoving,
  dgsTitleFilterButtonDown,
  dgsGroupPanelTitleMoving,
  dgsGroupPanelTitleDown
};
// A mouse selection of records, a rectangle or columns is running.
inline bool DBGridEhSelectingState(TDBGridEhState State) {
  return State == dgsRowSelecting || State == dgsRectSelecting || State == dgsColSelecting;
}

enum TDBGridEhEditAction { geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh };
RTL_ENUM_INFO(TDBGridEhEditAction, "geaCutEh", "geaCopyEh", "geaPasteEh", "geaDeleteEh", "geaSelectAllEh")
using TDBGridEhEditActions = TSet<TDBGridEhEditAction>;
RTL_SET_INFO(TDBGridEhEditActions, TDBGridEhEditAction)

using TDBGridEhColumnEvent = std::function<void(TColumnEh* Column)>;
using TDBGridEhMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TDBGridNavigatorPanelButtonClickEventEh =
    std::function<void(TObject* Sender, TNavigateBtnEh AButton, bool& Processed)>;
using TDBGridEhGetFooterParamsEvent =
    std::function<void(TObject* Sender, int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                       TAlignment& Alignment, TGridDrawState State, String& Text)>;
using TDBGridEhGetRowHeightEvent = std::function<void(TObject* Sender, int& Height)>;
// ---- drawing events ----
using TDBGridEhDrawFooterCellEvent = std::function<void(TObject* Sender, int DataCol, int Row, TColumnEh* Column,
                                                        const TRect& Rect, TGridDrawState State)>;
using TDBGridEhAdvDrawDataCellEvent =
    std::function<void(TObject* Sender, TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column, const TRect& AreaRect,
                       TAxisColCellParamsEh* Params, bool& Processed)>;
using TDBGridEhGetBtnParamsEvent = std::function<void(TObject* Sender, TColumnEh* Column, TFont* AFont,
                                                      TColor& Background, TSortMarkerEh& SortMarker, bool IsDown)>;
using TDBGridEhDrawDataCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
// ---- end of drawing events ----
using TDBGridEhBuildIndicatorTitleMenuEvent = std::function<void(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)>;
using TDBGridEhBuildIndicatorTitleMenu = TDBGridEhBuildIndicatorTitleMenuEvent;
using TDBGridEhFillSTFilterListValuesEvent =
    std::function<void(TCustomDBGridEh* Sender, TColumnEh* Column, TStrings* Items, bool& Processed)>;
// Moves (or, with CheckOnly, only checks) the records of BookmarkList to
// record number ToRecNo; true when they may go (were moved).
using TGridMoveRecordsEventEh =
    std::function<bool(TObject* Sender, TBMListEh* BookmarkList, int ToRecNo, int TreeLevel, bool CheckOnly)>;

using TDBGridEhCanProceedEvent = std::function<void(TCustomDBGridEh* Grid, bool& CanProceed)>;
using TDBGridEhCheckRowHaveDetailPanelEvent = std::function<void(TCustomDBGridEh* Grid, bool& RowHaveDetailPanel)>;

class TGroupRowParamsEh;
class TGroupFooterParamsEh;
class TGridDataGroupFooterColumnItemEh;
using TDBGridEhDataGroupGetGroupRowParamsEvent =
    std::function<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, TGroupRowParamsEh* Params)>;
using TDBGridEhDataGroupGetGroupFooterParamsEvent =
    std::function<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode,
                       TGridDataGroupFooterColumnItemEh* FooterColumnItem, TGroupFooterParamsEh* Params)>;

// A rectangle turned a quarter turn about its top-left corner.
TRect OverturnUpRect(const TRect& ARect);

class TCustomDBGridEh : public TCustomDBAxisGridEh,
                        public IDBGridParamsHostEh,
                        public ISTFilterGridEh,
                        public IDBGridFeaturesSourceEh,
                        public IMemTableViewReceiverEh {
  RTL_CLASS(TCustomDBGridEh, TCustomDBAxisGridEh)
 public:
  explicit TCustomDBGridEh(TComponent* AOwner);
  ~TCustomDBGridEh() override;

  // ---- columns ----
  TDBGridColumnsEh* Columns() const { return static_cast<TDBGridColumnsEh*>(AxisBars()); }
  void SetColumns(TDBGridColumnsEh* Value) { SetAxisBars(Value); }
  TColumnEh* Column(int Index) const { return Columns()->GetColumn(Index); }
  TColumnDefValuesEh* ColumnDefValues() const { return static_cast<TColumnDefValuesEh*>(AxisBarDefValues()); }
  // The visible column of a data column (nullptr outside).
  TColumnEh* VisibleColumn(int DataCol) const;
  int VisibleColumnCount() const { return VisibleAxisBars()->Count(); }
  // Columns with a sort marker, in sort order.
  const std::vector<TColumnEh*>& SortMarkedColumns() const;
  std::vector<TColumnEh*>& SortMarkedColumnsRef();
  // Builds the sort-marked list again from the titles' positions.
  void SetSortMarkedColumns();
  int RawToDataColumn(int ACol) const;
  int DataToRawColumn(int DataCol) override;
  int IndicatorOffset() const;
  int GetSelectedIndex() override;
  void SetSelectedIndex(int Value) override;
  int SelectedIndex() { return GetSelectedIndex(); }

  // ---- options ----
  TDBGridOptions Options() const;
  void SetOptions(TDBGridOptions Value) { ResetOptions(Value); }
  RTL_PUBLISH(Options, .Default(DefaultDBGridOptions()))
  TDBGridEhOptions OptionsEh() const;
  void SetOptionsEh(TDBGridEhOptions Value);
  RTL_PUBLISH(OptionsEh, .Default(DefaultDBGridEhOptions()))
  TDBGridEhIndicatorOptions IndicatorOptions() const;
  void SetIndicatorOptions(TDBGridEhIndicatorOptions Value);
  RTL_PUBLISH(IndicatorOptions, .Default(TDBGridEhIndicatorOptions{gioShowRowIndicatorEh}))
  bool RowSizingAllowed() const;
  void SetRowSizingAllowed(bool Value);
  RTL_PUBLISH(RowSizingAllowed, .Default(false))
  // Stores Value (dgRowSelect drops the editing options) and derives the
  // base grid's options.
  void ResetOptions(TDBGridOptions Value);

  // ---- grouping ----
  // The grouping settings (grid/DBGridEhDataGroups.h); setting copies them.
  TDBGridEhDataGroupsEh* DataGrouping() const;
  void SetDataGrouping(TDBGridEhDataGroupsEh* Value);
  RTL_PUBLISH(DataGrouping)

  // The group panel's boxes: one per active level with a column, stepped
  // right by the gap (2/3 of the width of "o") and down by half a box.
  virtual void ResetGroupPanel();
  // The height of the panel's strip (0 while hidden).
  int GroupPanelHeight();
  void DrawTopOutBoundaryData(const TRect& ARect) override;
  virtual void DrawTopOutBoundaryGroupCaption(const TRect& ARect, TDBGridEhDataGroupLevelEh* GroupLevel);
  // The box pressed with the mouse (an active level position; -1 none).
  int PressedDataGroupLevelIdx() const;
  // The panel and the mouse (DBGridEhGroupRowsPanelMouse.cpp). Positions of
  // boxes and drops are positions among the active levels.
  virtual void MouseDownInOutBoundary(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void StartGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y);
  void DragGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y);
  void DragGroupPanelTitleOntoRowPanel(TShiftState Shift, int X, int Y);
  // Ends a drag; accepted, a dropped title adds a level (a column whose
  // values cannot be compared raises "Группировка по этому полю
  // невозможна") and a dropped box moves its level.
  void StopGroupPanelTitleMovingMode(TShiftState Shift, int X, int Y, bool IsAccept);
  // A box released: pressed, it toggles its level's sort order.
  void GroupPanelTitleUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Where a drop at X lands: the move line's place and height, and the
  // active position the dropped level takes.
  void GetGroupMoveLineInfo(int X, int Y, TPoint& GroupMoveLinePos, int& GroupMoveLineSize, int& InDataGroupIndex);
  // A box's rectangle in the grid (empty: none) and the box at a point (-1).
  TRect GroupPanelBoxRect(int ActiveIndex);
  int GroupPanelBoxAt(int X, int Y);
  bool InGroupPanel(int Y);
  // Starts dragging a column's title into the panel, as a moved title
  // entering it does.
  void StartGroupPanelColumnMoving(TColumnEh* Column, TShiftState Shift, int X, int Y);

  // ---- parameter objects ----
  TDBGridLineParamsEh* GridLineParams() const;
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TDBGridTitleParamsEh, TitleParams)
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TDBGridIndicatorParamsEh, IndicatorParams)
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TDBGridFooterParamsEh, FooterParams)
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TGridTreeViewParamsEh, TreeViewParams)
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TDBGridSearchPanelEh, SearchPanel)
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TGridEmptyDataInfoEh, EmptyDataInfo)
  TFont* GetTitleFont() override;
  void SetTitleFont(TFont* Value) override;
  TFont* TitleFont() { return GetTitleFont(); }
  TFont* GetFooterFont();
  TColor DefaultTitleColor() override;

  // ---- look and behaviour ----
  TDBGridEhStyle* Style() const;
  void SetStyle(TDBGridEhStyle* Value);
  TDBGridEhCenter* Center() const;
  void SetCenter(TDBGridEhCenter* Value);
  // The look or behaviour object goes: the grid forgets it.
  void StyleGone();
  void CenterGone();
  void StyleEhChanged() override;
  TSortMarkerStyleEh GetSortMarkerStyle() override;

  // ---- rows ----
  int FooterRowCount() const;
  void SetFooterRowCount(int Value);
  RTL_PUBLISH(FooterRowCount, .Default(0))
  virtual int GetFullFooterRowCount();
  // The data rows' height (0: the standard height) and text lines (0: one
  // line); a negative value is stored as 0. Each change lays out again and
  // sizes the data rows.
  int RowHeight() const;
  void SetRowHeight(int Value);
  RTL_PUBLISH(RowHeight, .Default(0))
  int RowLines() const;
  void SetRowLines(int Value);
  RTL_PUBLISH(RowLines, .Default(0))
  // The title parameters' RowHeight, RowLines, VTitleMargin and MultiTitle
  // under their older grid-level names (read from older form streams).
  int TitleHeight();
  void SetTitleHeight(int Value);
  int TitleLines();
  void SetTitleLines(int Value);
  int VTitleMargin();
  void SetVTitleMargin(int Value);
  bool UseMultiTitle();
  void SetUseMultiTitle(bool Value);
  // Rows above the data (the title row with dgTitles, then the sub-title
  // rows).
  int TopDataOffset() const;

  // ---- the in-memory mode (DBGridEhMemTableMode.cpp) ----
  // With a dataset that offers IMemTableEh the grid shows every record of
  // the table's view as a row and reads rows without moving the cursor;
  // TryUseMemTableInt false keeps it in the dataset mode.
  bool TryUseMemTableInt() const;
  void SetTryUseMemTableInt(bool Value);
  // The in-memory mode's state (grid/DBGridEhMemTableMode.h).
  TDBGridMemTableModeEh* MemTableMode() const;
  RTL_PUBLISH(TryUseMemTableInt, .Default(true))
  // Takes up the dataset's table, or leaves it (when the link's activity
  // changes and when a component goes).
  void CheckIMemTable();
  // The table's change of view row RowNum (view numbers).
  void MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) override;
  // Sizes the column's lookup value cache to the view (all values unknown)
  // in the in-memory mode with an active lookup, else empties it; repaints.
  void LookupStateChanged(TAxisBarEh* AxisBar) override;
  // Field reads return the record of data row DataRowNum until the paired
  // leave: the link's buffer row in the dataset mode, the view row in the
  // in-memory mode (these nest there). TGridRowReadEh pairs them for a scope.
  void InstantReadRecordEnter(int DataRowNum);
  void InstantReadRecordLeave();
  // The data rows that can be read: the view's records, or the link's.
  int InstantReadRecordCount();
  // Data row DataRowNum shows the current record (never on an empty dataset).
  bool IsCurrentRow(int DataRowNum);
  // The data row of the current record (-1: none).
  int CurrentDataRowNum();
  // The grid's search filter registered with the table (0: none).
  int MemTableFilterHandle() const;
  // The width of the tree area of the record being read: 18 per level in a
  // tree view, 0 otherwise.
  int GetCellTreeElmentsAreaWidth() override;
  int DataRowHeight() const;
  int TitleRowHeight() const;
  int StdDefaultRowHeight() const;
  int StdDefaultRowHeight() override;
  // The standard text height (one line of the grid's font, or RowLines of
  // them).
  int StdDefaultTextHeight() const;
  // The height of "Wg" in the grid's font + 1 (flat) or 3, + the line width
  // with dgRowLines.
  int CalcStdDefaultRowHeight();
  // Moves the current cell into the new count when it lies beyond, then sets
  // the base grid's row count.
  void SetRowCount(int NewRowCount);
  // Columns kept at the right edge, not scrolled. A negative count raises
  // "Grid index out of range"; with an active link or customised columns a
  // count not below the scrollable columns raises "Contra column count must
  // be less than scrollable column count". Both keep the old value.
  int ContraColCount() const;
  void SetContraColCount(int Value);
  RTL_PUBLISH(ContraColCount, .Default(0))
  // Whether the line at the contra boundary is drawn (True: the vertical
  // one, with dgColLines; False: the horizontal one, with dgRowLines; both
  // also with GridBoundaries).
  virtual bool CheckPersistentContraLine(bool Vertical);
  // The record number shown in data row DataRow (0 without an active link).
  int DataRowToRecNo(int DataRow);
  // Row heights: one record's height (dghAutoFitRowHeight: its tallest
  // cell; then OnGetRowHeight), a buffered row's, and every row's.
  virtual int CalcRowForCurRecordHeight();
  virtual int CalcRowDataRowHeight(int DataRow);
  virtual void UpdateDataRowHeight(int DataRowNum);
  void UpdateAllGridDataRowHeights();
  void UpdateAllDataRowHeights();
  // ---- grouped rows (DBGridEhGroupRows.cpp, DBGridEhGroupRowsPaint.cpp) ----
  // Grouping works with an active level over the grid's table: every data
  // row is a node of the group tree's flat list and the current row is a
  // node.
  bool DataGroupsActive() const;
  // The grouped rows' state (grid/DBGridEhGroupRows.h).
  TDBGridGroupRowsEh* GroupRows() const;
  // The flat list changed: the rows follow it, the current node stays when
  // it is still a row (else the current record's row or its shown group).
  virtual void DataGroupsVisibleChanged();
  // The node of the row being read (InstantReadRecordEnter); nullptr.
  TGroupDataTreeNodeEh* InstantReadCurDataNode() const;
  // The node of data row DataRow while grouping works; nullptr.
  TGroupDataTreeNodeEh* GroupFlatNode(int DataRow) const;
  TGroupDataTreeNodeEh* CurGroupDataNode() const;
  // Makes a node current. CheckSetCurGroupDataNode gives way to its
  // outermost collapsed ancestor (nullptr clears); SetCurGroupDataNode
  // opens every ancestor. The dataset moves to the node's record.
  void CheckSetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView);
  void SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowInView);
  // The record of view number RecViewNo current: its row, or with
  // IsExpandToView False the group row on screen that holds it.
  void DataGroupsGotoRecordViewNo(int RecViewNo, bool IsExpandToView);
  // Moves the dataset to the current node's record: a record's own, a
  // group's first, the last one before a footer.
  void UpdateDatasetPosFromRowPos();
  // Moves the current node Distance rows (DBGridEhGroupRowsNav.cpp), stopping
  // at either end (GroupListBof, GroupListEof); Down past a last record row
  // with NewOnEof adds a record at the end of its group. The distance moved.
  int DataGroupsMoveBy(int Distance, bool NewOnEof);
  bool GroupListBof() const;
  bool GroupListEof() const;
  // The keys of a group row and a footer row: true when taken.
  virtual bool KeyDownInGroupDataNode(Word& Key, TShiftState Shift);
  virtual bool KeyDownInGroupFooterNode(Word& Key, TShiftState Shift);
  // The height of a group or footer row.
  virtual int CalcHeightForGroupNode(TGroupDataTreeNodeEh* Node);
  // The cells of group and footer rows and the indents of record and footer
  // rows.
  virtual void DrawGroupDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                 TGridDrawState AState, TCellAreaTypeEh CellAreaType);
  virtual void DrawGroupFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                   TGridDrawState AState, TCellAreaTypeEh CellAreaType);
  virtual void DrawGroupDataArea(int ACol, int ARow, int DataCol, int DataRow, int NodeLevel, TGridDrawState AState,
                                 TRect& ARect, bool Draw3DRect, bool CompleteBottomLines);
  virtual void DrawGroupFooterArea(int DataCol, int DataRow, int NodeLevel, TGridDrawState AState, const TRect& ARect,
                                   bool Draw3DRect);
  virtual bool HighlightGroupDataCellColor(int DataCol, int DataRow, const String& Value, TGridDrawState AState,
                                           TColor& AColor, TFont* AFont);
  // The area below the last row: plain, or fading from each column's own
  // colour with the gradient style.
  void DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) override;
  RTL_EVENT(TDBGridEhDataGroupGetGroupRowParamsEvent, OnDataGroupGetRowParams)
  RTL_EVENT(TDBGridEhDataGroupGetGroupFooterParamsEvent, OnDataGroupGetFooterParams)
  // True when any column hides duplicate values.
  bool HaveHideDuplicates();
  // The indicator column shows (dgIndicator, dghShowRecNo or the row
  // selection check boxes).
  virtual bool IndicatorColVisible();

  // ---- widths ----
  bool AutoFitColWidths() const;
  void SetAutoFitColWidths(bool Value);
  RTL_PUBLISH(AutoFitColWidths, .Default(false))
  RTL_PROPERTY(int, MinAutoFitWidth, 0, LayoutChanged())
  bool IsAutoFitColWidthsActiveMode() const;
  RTL_PUBLIC_PROPERTY(bool, UpdateFields, true, )
  // The sort markers sort the records in memory rather than by the
  // dataset's own means (the dataset features decide what that means).
  RTL_PROPERTY(bool, SortLocal, false, )
  // The indicator column's width: 11 with dgIndicator, plus the record
  // number area with dghShowRecNo.
  virtual int CalcIndicatorColWidth();
  // The width of as many zeros as the record count has digits, in the
  // grid's font one point smaller, + 2 (+ 2 more without dgIndicator); at
  // least 11.
  virtual int DefaultCalcIndicatorRowNumAreaWidth();
  bool CheckIndicatorColWidthChanged();
  // The extra indent of the first visible column (group levels; none
  // without grouping).
  int ExtraFirstColumnWidth() const;
  void SetExtraFirstColumnWidth();
  // A column width as a grid cell width (the first visible column gets the
  // extra indent; a hidden column 0) and back.
  int ColWidthToCellWidth(TColumnEh* Column, int AWidth);
  int ColumnWidthToCellColWidth(TColumnEh* Column, int AWidth);
  // The tallest "Wg" of the column titles' fonts (the grid's title font
  // without columns) + the interlinear.
  int GetAutoTitleHeight();

  // ---- sorting ----
  // Applies the sort markers (only with dghAutoSortMarking):
  // OnSortMarkingChanged when assigned, else DefaultApplySorting.
  virtual void DoSortMarkingChanged();
  virtual void DefaultApplySorting();
  // A Ctrl-click marking waits for Ctrl's release or the focus loss.
  bool SortMarking() const;
  // Some sort-marked column shows another text than its field value (a
  // lookup or a key pick list): sorting must be done on the shown values.
  bool RequireExternalSorting();
  // The edit value of the sort-marked column at Index for the current
  // record.
  void GetSortValue(Variant& VarValue, int Index);
  virtual void DefaultApplyFilter();
  // A title element was pressed and is being followed.
  TDBGridEhState DBGridEhState() const;

  // ---- mouse, kept position, edit actions (DBGridEhMouse.cpp,
  // DBGridEhActions.cpp) ----
  // The position the walks over the dataset (export, search, clearing a
  // selection) keep: the middle buffered record and the current record's
  // distance from it; while the grid scrolls over the records of an
  // in-memory table, the current record and its distance from the top row.
  // RestoreBookmark with nothing saved, or with the saved record gone,
  // leaves the grid as it is. SaveVertPos and RestoreVertPos keep the record
  // by the values of its key fields (a list separated by ";") instead of a
  // bookmark, so that it is found again after the dataset was reopened; a
  // record not found leaves the grid as it is.
  void SaveBookmark();
  void RestoreBookmark();
  void SaveVertPos(const String& KeyFieldNames);
  void RestoreVertPos(const String& KeyFieldNames);
  bool HasSavedBookmark() const;
  int LookedOffset() const;
  TDBGridKeptPositionEh* KeptPosition() const;
  // The data area: from the first data column to the last, from the first
  // data row to the last, as pixels and as cells.
  TRect DataRect();
  TGridRect DataBox();
  // Neither the base grid nor the data grid runs a mouse operation.
  bool CanMouseTrackMode() const;
  // The edit button under an in-cell point: -1 none, 0 the column's own
  // button (the filter button in a title), n the n-th edit button.
  int GetEditButtonIndexAt(int ACol, int ARow, TColumnEh* Column, int InCellX, int InCellY);
  int HotTrackEditButton() const;
  // The state of the mouse operation (grid/DBGridEhMouseState.h).
  TDBGridMouseStateEh* MouseState() const;
  // Frozen-column sizing: the zone of the border of a frozen column in the
  // title rows (dgsColSizing), with the column's grid index, the border's
  // position and its distance from X.
  virtual void CalcFrozenSizingState(int X, int Y, TDBGridEhState& State, int& Index, int& SizingPos, int& SizingOfs);
  bool FrozenSizing(int X, int Y);
  // At design time, whether a press at the point may start moving a
  // column: a data column's title while the row panel is active.
  bool CheckForDesigntTimeColMoving(int X, int Y);
  // The designer leaves the mouse to the grid over a sizing line (a frozen
  // column's too) of customised columns or of an active link's own fields,
  // over a title to move in the row panel, and over the panels above the
  // cells (grouping, search).
  bool CMDesignHitTest(int X, int Y) override;
  // The pixels (first, last) that size a frozen column whose border is at
  // Pos: 7 pixels round a thin line, the line itself when it is wider.
  static TPoint FrozenSizingZone(int Pos, int LineWidth);
  // Whether the column-selection cursor shows at the point: the bottom
  // ColSelectionAreaHeight pixels of a title (not over a title element)
  // when whole columns may be selected with dgMultiSelect.
  virtual bool ColSelectionCursorShown(int X, int Y);
  // Whether the row-selection cursor shows at the point: the indicator of a
  // data row of a non-empty dataset when records may be selected.
  virtual bool RowSelectionCursorShown(int X, int Y);
  // A press on the indicator title (the top-left cell): OnIndicatorTitleMouseDown,
  // then unless it processed the press DefaultIndicatorTitleMouseDown, which in
  // a multi-selecting grid clears a selection, else selects everything.
  virtual void IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DefaultIndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, int X, int Y);
  RTL_EVENT(TGridEhCellMouseEvent, OnIndicatorTitleMouseDown)
  // The standard edit actions (copy, cut, paste, select all, delete) on the
  // grid's selection: ExecuteAction lets the data link run a dataset action
  // first, then (while the grid has the focus) runs the first edit action
  // that is allowed and answers whether one ran; UpdateAction enables an
  // action by its check and answers whether it is the grid's.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // The link is active, updating is allowed (or a record is inserted) and
  // there is a record or one may be added.
  virtual bool AllowedOperationUpdate();
  // One tick of the automatic scrolling while the mouse is held past the
  // data area; it sets the interval of the next tick (ResetTimer) or stops
  // the timer. The grid's timer calls it; tests call it as their clock.
  virtual void TimerScroll();
  // The grid tools' clipboard and delete operations on the selection
  // (DBGridEhDo...ActionProc); false while the tools have not installed them.
  virtual bool CopyAction();
  virtual bool CutAction();
  virtual bool PasteAction();
  virtual bool DeleteAction();

  // ---- the layout store (DBGridEhLayoutStore.cpp, grid/DBGridEhLayoutStore.h) ----
  // Written and read only when the grid's owner asks. The registry forms use
  // the grid's default section (GetDefaultSection) and always erase it
  // before writing; the INI forms write into the named section, erasing it
  // first only when DeleteSection (the ...Ini forms open the file by name).
  void SaveColumnsLayout(TRegIniFile* ARegIniFile);
  void SaveColumnsLayout(TCustomIniFile* ACustIni, const String& Section);
  void SaveColumnsLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection);
  void RestoreColumnsLayout(TRegIniFile* ARegIniFile, TColumnEhRestoreParams RestoreParams);
  void RestoreColumnsLayout(TCustomIniFile* ACustIni, const String& Section, TColumnEhRestoreParams RestoreParams);
  void RestoreColumnsLayoutIni(const String& IniFileName, const String& Section, TColumnEhRestoreParams RestoreParams);
  // The columns, then the data rows' height and lines.
  void SaveGridLayout(TRegIniFile* ARegIniFile);
  void SaveGridLayout(TCustomIniFile* ACustIni, const String& Section);
  void SaveGridLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection);
  void RestoreGridLayout(TRegIniFile* ARegIniFile, TDBGridEhRestoreParams RestoreParams);
  void RestoreGridLayout(TCustomIniFile* ACustIni, const String& Section, TDBGridEhRestoreParams RestoreParams);
  void RestoreGridLayoutIni(const String& IniFileName, const String& Section, TDBGridEhRestoreParams RestoreParams);

  // ---- width optimisation (DBGridEhColsWidthOpt.cpp) ----
  // Fits each listed column to its title, the records scanned (CheckRowCount
  // of them, -1: all; for at most MaxWaitingTime ms, 0 or less: no limit)
  // and its footers, within its MaxWidth. Nothing changes while the link is
  // inactive; the current record stays where it was.
  virtual void OptimizeColsWidth(const std::vector<TColumnEh*>& ColumnsList, int CheckRowCount, int MaxWaitingTime);
  void OptimizeAllColsWidth(int CheckRowCount = -1, int MaxWaitingTime = 0);
  // The selected columns (every column with gstAll, none with another
  // selection) and WithColumn, without a record limit. The one-argument form
  // is the double click on a title border (dghDblClickOptimizeColWidth), with
  // the behaviour object's ColWidthsOptimizationMaxWaitingTime.
  void OptimizeSelectedColsWidth(TColumnEh* WithColumn, int MaxWaitingTime);
  virtual void OptimizeSelectedColsWidth(TColumnEh* Column);
  // What a column's title needs, and a record's data and the footers
  // widening Width to their need.
  virtual int CalcTitleWidth(TColumnEh* Column);
  virtual void CalcDataWidth(TColumnEh* Column, int& Width);
  virtual void CalcFooterWidth(TColumnEh* Column, int& Width);

  // ---- data row moving (DBGridEhRowMoving.cpp) ----
  // With dghRecordMoving a press in the indicator of a data row drags the
  // record (the selected records when it is one of them) to another place,
  // shown by the move line; the drop moves them through OnMoveRecords or
  // DefaultMoveDataRows.
  virtual bool MoveSelectedDataRows(int ToIndex, int TreeLevel, bool CheckOnly);
  virtual bool MoveDataRows(TBMListEh* BookmarkList, int ToIndex, int TreeLevel, bool CheckOnly);
  // The in-memory table moves its own records; otherwise the behaviour
  // object's MoveRecords, keeping the current row's place in the view.
  virtual bool DefaultMoveDataRows(TBMListEh* BookmarkList, int ToRecNo, int TreeLevel, bool CheckOnly);
  // The drag's target grid row and whether the move line shows (-1 and
  // false outside a drag).
  int MoveRowDest() const;
  bool DataRowMoveVisible() const;
  RTL_EVENT(TGridMoveRecordsEventEh, OnMoveRecords)

  // ---- footers (drawing: DBGridEhPaint*.cpp) ----
  // The text of footer row Row of Column.
  virtual String GetFooterValue(int Row, TColumnEh* Column);
  virtual void GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                               TAlignment& Alignment, TGridDrawState State, String& Text);
  // The standard look of a footer cell, for footer-drawing handlers.
  void DefaultDrawFooterCell(const TRect& Rect, int DataCol, int Row, TColumnEh* Column, TGridDrawState State);
  // The aggregate a sum, average or count footer shows; false while the
  // grid has no aggregate for it (the footer then shows "0").
  // The sum list's item with the value type's operation and FieldName (a
  // count: the item without a field name).
  virtual bool GetFooterAggregate(TFooterValueType ValueType, const String& FieldName, Currency& Value);
  // Repaints the footer rows (the title rows).
  void InvalidateFooter();
  void InvalidateTitle() override;
  // The aggregates changed: scroll bars and footers follow.
  void SumListChanged(TObject* Sender);
  // A full recount of the sum list starts and ends: OnSumListRecalcAll and
  // OnSumListAfterRecalcAll with the sum list as sender.
  void SumListRecalcAll(TObject* Sender);
  void SumListAfterRecalcAll(TObject* Sender);
  // The sum list; setting one copies it into the grid's own.
  TDBGridEhSumList* SumList() const;
  void SetSumList(TDBGridEhSumList* Value);
  RTL_PUBLISH(SumList)

  // Highlight of a title, indicator or footer cell of a multi-selection:
  // the look object decides; without one only multi-selected cells are
  // highlighted.
  virtual bool HighlightNoDataCellColor(int ACol, int ARow, int DataCol, int DataRow, TCellAreaTypeEh CellType,
                                        TGridDrawState AState, bool InMultiSelect, TColor& AColor, TFont* AFont);
  // Default drawing on request, for OnDrawColumnCell and OnDrawDataCell
  // handlers.
  void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State);
  void DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  using TCustomDBAxisGridEh::DefaultDrawDataCell;
  RTL_EVENT(TDBGridEhDrawFooterCellEvent, OnDrawFooterCell)
  // ---- end of footers ----

  // ---- cell look and loading status (drawing: DBGridEhPaint*.cpp) ----
  // The band and the area cell of a grid cell: indicator or data column;
  // title, sub-title, data or footer row (AreaRow counted within its band).
  TCellAreaTypeEh GetCellAreaType(int ACol, int ARow, int& AreaCol, int& AreaRow);
  // Alternating row colours of a sequenced dataset: each reads as the
  // grid's Color until it is set, and is stored only once set.
  TColor EvenRowColor() const;
  void SetEvenRowColor(TColor Value);
  bool IsEvenRowColorStored() const;
  RTL_PUBLISH(EvenRowColor, .Stored(&TCustomDBGridEh::IsEvenRowColorStored))
  TColor OddRowColor() const;
  void SetOddRowColor(TColor Value);
  bool IsOddRowColorStored() const;
  // The drawing's state (grid/DBGridEhPaintState.h).
  TDBGridPaintStateEh* PaintState() const;
  RTL_PUBLISH(OddRowColor, .Stored(&TCustomDBGridEh::IsOddRowColorStored))
  RTL_PROPERTY(TEditButtonsShowOptionsEh, EditButtonsShowOptions, TEditButtonsShowOptionsEh(), Invalidate())
  // The dimmed picture shown while the grid's owner loads data; the calls
  // nest, the picture goes at the last FinishLoadingStatus. A duration of
  // -1 takes the look's (300 ms in, 500 ms out); 0 shows it at once.
  void StartLoadingStatus(const String& LoadingCaption = String(), int RenderDuration = -1);
  void FinishLoadingStatus(int RenderDuration = -1);
  bool ShowingLoadingMode() const;
  const String& LoadingModeText() const;
  // The loading status' state (grid/DBGridEhLoadingMode.h).
  TDBGridLoadingModeEh* LoadingMode() const;
  // Draws the cell the default way: an OnAdvDrawDataCell handler that sets
  // Processed takes the drawing over.
  RTL_EVENT(TDBGridEhAdvDrawDataCellEvent, OnAdvDrawDataCell)
  RTL_EVENT(TDBGridEhGetBtnParamsEvent, OnGetBtnParams)
  RTL_EVENT(TDBGridEhDrawColumnCellEvent, OnDrawColumnCell)
  RTL_EVENT(TDBGridEhDrawDataCellEvent, OnDrawDataCell)
  // Look answers.
  TAlignment DefaultTitleAlignment() override;
  bool IsFixed3D() override;
  void GetThemeTitleFillRect(TRect& AFillRect, bool IncVerBoundary, bool IncHorzBoundary) override;
  int GetDataEditButtonTransparency(const TGridCoord& Cell, const TRect& ARect, TAxisColCellParamsEh* Params) override;
  void FillBlankDataCellRect(const TRect& ARect, bool IsSelected, TAxisColCellParamsEh* Params, bool Cell3D) override;
  virtual TColor GetDefaultActualColumnFontColor(TColumnEh* Column, TGridDrawState AState);
  virtual TColor GetDefaultActualColumnColor(TColumnEh* Column);
  bool IsDrawCellSelectionThemed(int ACol, int ARow, TGridDrawState State) override;
  void DrawCellDataBackground(int ACol, int ARow, const TRect& AreaRect, TGridDrawState State) override;
  bool DefaultDrawFocusFrame() override;
  std::unique_ptr<TAxisColCellParamsEh> CreateColCellParamsEh() override;
  TGridCellFillStyleEh GetDefaultFixedCellFillStyle() override;
  bool CellHave3DRect(const TGridCoord& Cell, const TRect& ARect, TGridDrawState AState) override;
  bool CheckFillDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TAxisBarEh* AxisBar, const TRect& AreaRect,
                         TAxisColCellParamsEh* Params) override;
  // ---- end of cell look and loading status ----

  // ---- filters ----
  // The filter-row settings.
  TSTDBGridEhFilter* STFilter() const;
  void SetSTFilter(TSTDBGridEhFilter* Value);
  // The filter row's and in-title filter's state (grid/DBGridEhFiltersView.h).
  TDBGridFiltersViewEh* FiltersView() const;
  RTL_PUBLISH(STFilter)
  // Hands the column filters to the behaviour object (and through it to the
  // dataset's features).
  virtual void ApplyFilter();

  // ---- the filter row (grid/DBGridEhFiltersView.h) ----
  // The rows above the data: the title row (dgTitles) and the rows under
  // it: the filter row (a visible filter row under the titles), right above
  // the records, and any a descendant adds above it, which take the standard
  // row height and are drawn by DrawSubTitleCell.
  virtual int GetTitleRows();
  virtual int GetSubTitleRows();
  // Whether the filter row may be edited in visible column DataCol: a
  // visible filter row under the titles and a column with a visible filter.
  virtual bool CanFilterCol(int DataCol);
  bool FilterEditMode() const;
  int FilterCol() const;
  // The filter row's editor (nullptr until the first edit).
  TInplaceFilterEditEh* FilterEdit() const;
  // Editing the filter cell of visible column DataCol starts: the editor
  // floats over the cell with the column's filter text.
  virtual void StartEditFilter(int DataCol);
  // Editing ends: the editor goes, its text stays the column's filter text.
  virtual void StopEditFilter();
  // Hides the editor and keeps its text as the column's filter text (a text
  // that cannot be read stays in the cell and its error is shown once,
  // after the current step).
  void HideFilterEdit();
  void SetFilterEditMode(bool Value);
  virtual bool CanFilterEditShow();
  // The column filter's text of visible column DataCol.
  String GetFilterValue(int DataCol);
  // Reads the editor's text into the filter of visible column DataCol
  // (the reader's error passes).
  virtual void SetFilterValue(int DataCol);
  // A typed character while the filter row has the focus starts the text.
  virtual void ShowFilterEditorChar(QChar Ch);
  // Whether ARow is the filter row.
  bool CheckCellFilter(int ACol, int ARow, TPoint P);
  // The editor's list: the command items, then the column's values.
  void LoadPopupListboxFilterValues(TSTColumnFilterEh* ASTFilter, TStrings* Items, int& NewWidth,
                                    TPopupListboxEh* PopupListbox);
  virtual void DefaultFillSTFilterListValues(TColumnEh* Column, TStrings* Items);
  virtual void DefaultFillSTFilterListCommandValues(TColumnEh* Column, TStrings* Items);
  virtual void DefaultFillSTFilterListDataValues(TColumnEh* Column, TStrings* Items);
  // Clears every column's filter (without applying it).
  void ClearFilter();
  RTL_EVENT(TDBGridEhFillSTFilterListValuesEvent, OnFillSTFilterListValues)

  // ---- ISTFilterGridEh ----
  TSTDBGridEhFilter* GridSTFilter() override;
  // A lookup or key-field column: fdoEqual; else the behaviour object's
  // operator for the value type.
  TSTFilterDefaultOperatorEh GetSTFilterDefaultOperator(TBaseColumnEh* Column,
                                                        const TSTFilterExpressionEh& Expression) override;
  // Applies the filters: the text being typed is read first (its error
  // stops here), then ApplyFilter; the horizontal position, the editor and
  // the sums are put back also when applying fails.
  void SetDataFilter() override;
  bool FilterEditVisible() override;
  void UpdateFilterEdit(bool UpdateData) override;
  // While a value of the filter editor's open list is being toggled, that
  // list (its state stays over a deferred layout).
  TComponent* GetRestoreStateControl() override;
  // A deferred layout sent while the filter editor's list was being worked
  // leaves the editor and its list where they are.
  void CMDeferLayout(TMessage& Message) override;
  bool SelfChangingFonts() override;

  // ---- IDBGridFeaturesSourceEh ----
  // The data source's dataset, STFilter.Local, the columns' filters and the
  // sort-marked columns in marking order.
  void GetDataSetFeaturesState(TDBGridFeaturesStateEh& State) const override;
  // Footer row heights (FooterParams()->CalculatedRowHeights()).
  virtual void UpdateFooterRowHeights();

  // ---- editing ----
  bool CanEditModifyColumn(int Index) override;
  bool CanEditorMode() override;
  // Not in a check-box column nor during a search; else CanEditModifyText.
  bool CanEditModify() override;
  // Not while a selection that a click would clear stands, nor during a
  // search.
  bool CanEditShow() override;
  bool AcquireFocus() override;
  void GetCellParams(TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State) override;
  bool HighlightDataCellColor(const TGridCoord& DataCell, const String& Value, TGridDrawState AState, TColor& AColor,
                              TFont* AFont) override;
  bool IsSelectionActive() override;

  // ---- IDBGridParamsHostEh ----
  TCustomDBAxisGridEh* ParamsGrid() override { return this; }
  TDBGridOptions GridOptions() override;
  TDBGridEhOptions GridOptionsEh() override;
  void SetExtendVertLinesOption(bool Value) override;
  void ResetOptions() override;
  TDBGridLineParamsEh* HostGridLineParams() override { return GridLineParams(); }
  TDBGridTitleParamsEh* HostTitleParams() override { return TitleParams(); }
  TDBGridFooterParamsEh* HostFooterParams() override { return FooterParams(); }
  TSortMarkerStyleEh StyleSortMarkerStyle() override;
  bool StyleGradientEnabledInClassicTheme() override;
  TTreeViewGlyphStyleEh StyleActualTreeGlyphStyle() override;
  bool SelfChangingTitleFont() override;
  bool SelfChangingFooterFont() override;
  // The group panel above the titles (DBGridEhGroupRowsPanel.cpp): shown with
  // DataGrouping's GroupPanelVisible; a change lays the boxes out again and
  // gives the panel its strip above the titles.
  bool GroupPanelVisible() override;
  void GroupPanelVisibleChanged() override;
  // The search panel control (DBGridEhSearchPanel.cpp): placed across the
  // top of the grid (splGridTopEh), handed to the navigator of the
  // horizontal scroll bar (splHorzScrollBarExtraPanelEh) or left hidden
  // (splExternal, where a form places a control of its own).
  void UpdateSearchPanel() override;
  bool SearchEditorMode() override;
  void SetSearchEditorMode(bool Value) override;
  int SearchPanelControlHeight() override;
  bool SearchPanelEditorFocused() override;
  void FocusSearchPanelEditor() override;
  void SetSearchPanelEditorText(const String& Text) override;
  // The grid's own search panel control, made hidden on first need.
  TDBGridSearchPanelControlEh* SearchPanelControl();
  // In search-editor mode, with the search panel shown, focusing the grid
  // focuses the panel's editor instead.
  void SetFocus() override;
  // The strip above the cells: the search panel at the top. True when it
  // changed.
  virtual bool UpdateOutBoundaryIndents();
  // The scroll-bar panels, then the search panel's place beside them.
  void UpdateScrollBarPanels() override;
  // The panel of the horizontal scroll bar, which holds the navigator
  // (DBGridEhNavigatorPanel.h).
  TDBGridEhScrollBarPanelControl* NavigatorScrollBarPanel() const;
  // The selection changed: the navigator's records info follows.
  void NotifyNavigatorSelectionChanged();
  // A navigator button was pressed: OnNavigatorPanelButtonClick may do the
  // button's work itself (Processed) instead of the navigator.
  virtual void NavigatorPanelButtonClick(TNavigateBtnEh AButton, bool& Processed);
  RTL_EVENT(TDBGridNavigatorPanelButtonClickEventEh, OnNavigatorPanelButtonClick)
  bool LocateText(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) override;
  // The search panel's filter (DBGridEhSearchState.cpp): the dataset shows only
  // the records in which FilterStr occurs (any case) in the display text of
  // a visible column, or of one of the columns selected when the filter
  // started; rows selected then limit it to those rows. The dataset's own
  // record filter keeps working under it and gets its event and Filtered
  // back when the filter is cleared or the grid leaves the dataset.
  void SetSearchFilter(const String& FilterStr) override;
  void ClearSearchFilter() override;
  const String& SearchFilter() const;
  bool SearchFilterActive() const;
  // The search panel's and filter's state (grid/DBGridEhSearchState.h).
  TDBGridSearchStateEh* SearchState() const;
  void SearchFilterEvent(TDataSet* DataSet, bool& Accept);
  void ReturnSearchPanelFilter();
  void CheckReturnSearchPanelFilter();
  // A column goes: the sort-marked list and the selections forget it.
  void ColumnDeleting(TAxisBarEh* Item) override;

  // ---- selection and keyboard (DBGridEhKeyboard.cpp, DBGridEhSelection.h) ----
  // What is selected: records, a rectangle, columns or everything.
  TDBGridEhSelection* Selection() const;
  // The selection model's state (grid/DBGridEhSelectionModel.h).
  TDBGridSelectionModelEh* SelectionModel() const;
  // The selected records (the selection's record list).
  TBookmarkListEh* SelectedRows() const;
  // The shapes the user may select (all four by default); a current
  // selection of a shape no longer allowed is cleared.
  TDBGridEhAllowedSelections AllowedSelections() const;
  void SetAllowedSelections(TDBGridEhAllowedSelections Value);
  RTL_PUBLISH(AllowedSelections,
              .Default(TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll}))
  // The clipboard and delete actions the grid offers on its selection
  // (none by default: Ctrl+Delete then deletes records itself).
  RTL_PROPERTY(TDBGridEhEditActions, EditActions, TDBGridEhEditActions(), )
  // gstNon always; another shape only with dgMultiSelect, when allowed, and
  // a rectangle or columns only without dgRowSelect.
  bool CanSelectType(TDBGridEhSelectionType Type);
  // The data cell of column DataCol (an index in Columns) in a record.
  bool DataCellSelected(int DataCol, const TBookmark& Bookmark);
  // Whether a grid cell shows as part of a multi-selection: every cell of a
  // whole-grid selection; an indicator cell of a selected record; a data
  // cell the selection holds; a title or footer cell of a selected column.
  bool CellIsMultiSelected(int ACol, int ARow, int DataCol, const TBookmark& Bookmark);
  // After every change of the selection: OnSelectionChanged.
  using TCustomDBAxisGridEh::SelectionChanged;
  virtual void SelectionChanged();
  // Empties the selection (the selected records with dgMultiSelect) and ends
  // a keyboard selection; CheckClearSelection only with dghClearSelection.
  void ClearSelection();
  void CheckClearSelection();
  // Moves the current record Direction records (to the end that way with
  // MaxDirection) and extends a record selection (RowOnly or dgRowSelect)
  // or a rectangle when Select; then repaints at once.
  virtual void DoSelection(bool Select, int Direction, bool MaxDirection, bool RowOnly);
  // Makes column DataCol (an index in Columns, clamped, passing hidden
  // columns in Direction) current; with Select extends a rectangle to it.
  void MoveCol(int DataCol, int Direction, bool Select);
  // "Delete record?" (or "Delete all selected records?" for two or more
  // selected records), asked with dgConfirmDelete: OK or Cancel.
  virtual bool DeletePrompt();
  // The grid column that shows the column of index Index (the next shown one
  // for a hidden column).
  int ColumnIndexToGridCol(int Index);
  // Data rows that fit in the window.
  int VisibleDataRowCount() const { return VisibleRowCount(); }
  // The view scrolls over the records (ViewScroll with an active link and
  // ExtendedScrolling).
  bool RecordViewScrolling();
  // Scrolls the view by DX and DY pixels, each kept within its axis' range.
  void SafeSmoothScrollData(int DX, int DY);
  // The checks of the edit actions (link active, not read-only, and so on).
  virtual bool CheckCopyAction();
  virtual bool CheckPasteAction();
  virtual bool CheckCutAction();
  virtual bool CheckDeleteAction();
  virtual bool CheckSelectAllAction();
  // A pending size change (the indicator's width) is applied: laid out again
  // when the widths depend on it, else the rows and scroll bars follow.
  virtual void DoAfterSizeChanged();
  // The characters of the key press being handled.
  const String& GetCompleteKeyPress() const;
  RTL_EVENT(TNotifyEvent, OnSelectionChanged)

  // ---- steps the grid's search, find dialog, filter row, detail panel and
  // previous-record copy supply (each does nothing here) ----
  bool InplaceSearching() const;
  const String& InplaceSearchText() const;
  // ---- incremental search (DBGridEhIncSearch.cpp) ----
  // One step: the search text plus ss is looked for from the beginning of
  // the current column's cells (Direction); found, the grid moves there and
  // the kept text takes the cell's own letters; a text that matches
  // nothing is dropped. TimeOut < 0: the search has no time-out.
  virtual void StartInplaceSearch(const String& ss, int TimeOut, TLocateTextDirectionEh Direction);
  virtual void StopInplaceSearch();
  // Timer 2 ends the search InplaceSearchTimeOut ms after the last step.
  virtual void StartInplaceSearchTimer();
  virtual void StopInplaceSearchTimer();
  bool InplaceSearchTimerActive() const;
  // The column searched: the first visible one with dgRowSelect, else the
  // selected one.
  TColumnEh* InplaceSearchColumn();
  int InplaceSearchTimeOut() const;
  // The incremental search's state (grid/DBGridEhIncSearch.h).
  TDBGridIncSearchEh* IncSearch() const;
  // A search step is running (its own record moves do not end the search).
  bool InplaceSearchStepping();
  virtual bool IsFindDialogShowAsModal() { return true; }
  // The find dialog through the behaviour object.
  virtual void ExecuteFindDialog(const String& Text, const String& FieldName, bool Modal);
  // ---- housekeeping (DBGridEhHousekeeping.cpp) ----
  // Ctrl+': writes the value of the record above (a lookup column: its key
  // values) into the current cell through the column. Also on the top row
  // of the window, where the record above is read from the dataset; nothing
  // at the first record, on a read-only column or without an active link.
  virtual void SetValueFromPrevRecord();
  // Data columns at the left that do not scroll. A negative count is
  // ignored; with an active link or customised columns a count not below
  // the scrollable columns raises "Frozen column count must be less than
  // scrollable column count"; otherwise it is kept as given and clamped by
  // the layout to leave one scrolling column.
  int FrozenCols() const;
  void SetFrozenCols(int Value);
  RTL_PUBLISH(FrozenCols, .Default(0))
  // The frozen columns the layout uses.
  int ActualFrozenCols() const;
  // Column widths and row heights without the grid line (dgColLines,
  // dgRowLines): the base grid's extents less GridLineWidth; writing adds
  // it back.
  int CellColWidths(int Index) const;
  void SetCellColWidths(int Index, int Value);
  int CellRowHeights(int Index) const;
  void SetCellRowHeights(int Index, int Value);
  // The default row height without the grid line: the base grid's less
  // GridLineWidth with dgRowLines. Writing gives the base grid Value plus
  // the line and every row of the grid that height.
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int Value);
  // Leaving the grid: dgCancelOnExit cancels a new record nobody touched;
  // otherwise the editor's pending text is written. A failure gives the
  // focus back and passes on.
  void DoExit() override;

  // ---- popup menus (DBGridEhMenus.cpp) ----
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TDBGridEhPopupMenuParams, PopupMenuParams)
  RTL_OWNED_PROPERTY_OUT_OF_LINE(TDBGridEhIndicatorTitle, IndicatorTitle)
  // A right click (or the menu key, MousePos (-1, -1): the current cell):
  // the menu chosen for the cell pops up unless OnContextPopup handled it.
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  virtual TPopupMenu* GetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                       TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell, bool InplaceEditorVisible,
                                       TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode);
  // The group footer's functions, the title's, column's or grid's menu, or
  // the indicator title menu; with BuildMenuOnPopup the global menu filled
  // with a copy of it and the grid's entries.
  virtual TPopupMenu* InternalGetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                               TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                               bool InplaceEditorVisible, TColumnEh* AColumn,
                                               TGroupDataTreeNodeEh* AGroupDataNode);
  virtual void BuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                  TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell, bool InplaceEditorVisible,
                                  TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode);
  virtual void InternalBuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                          TPoint InCellMousePos, TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                          bool InplaceEditorVisible, TColumnEh* AColumn,
                                          TGroupDataTreeNodeEh* AGroupDataNode);
  // OnBuildIndicatorTitleMenu, or the behaviour object's menu.
  void BuildIndicatorTitleMenu(TPopupMenu*& PopupMenu);
  // The footer functions the item's column allows, then "(Empty)".
  void RecreateGroupFooterPopupMenu(TGridDataGroupFooterColumnItemEh* FooterItem, TPopupMenu*& PopupMenu);
  void GroupFooterPopupMenuClick(TObject* Sender);
  // The group footer item under a cell (none while grouping does not work).
  virtual TGridDataGroupFooterColumnItemEh* GroupFooterItemAt(TGridCoord Cell, TColumnEh* AColumn,
                                                              TGroupDataTreeNodeEh* AGroupDataNode) {
    return nullptr;
  }
  // Runs an edit action on the grid's selection (the indicator menu).
  void ExecuteEditAction(TDBGridEhEditAction Action);
  RTL_EVENT(TDBGridEhBuildIndicatorTitleMenuEvent, OnBuildIndicatorTitleMenu)

  // ---- hints, tool tips, cursors and the wheel (DBGridEhHints.cpp) ----
  // The pause before the hint of the point (client coordinates): 0 over a
  // cell with tool tips, else the application's pause; -1 outside the
  // column cells.
  virtual int HintShowPause(TPoint CursorPos);
  // The hint of the point: text, cursor rectangle, position and maximum
  // width in client coordinates; false when there is none.
  virtual bool GetCellHintInfo(TPoint CursorPos, TDBGridEhDataHintParams& Info);
  // Fills Params for data cell Cell of AxisBar when its text is cut.
  virtual void DefaultFillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                           TDBAxisGridDataHintParamsEh* Params);
  // The font of the tool tips (made on first use).
  TFont* HintFont();
  // The tool-tip window while it exists.
  TGridToolTipsWindowEh* ToolTipsWindow() const;
  // The hints' state (grid/DBGridEhToolTips.h).
  TDBGridToolTipsEh* ToolTips() const;
  void CancelToolTip();
  void CMHintShow(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void CMMouseWheel(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  // The open drop-down list of the cell editor (pick list, data list,
  // calendar, calculator), which takes the wheel first; none while the
  // editor is hidden or its list closed.
  virtual TWinControl* InplaceEditorDropDownList();
  // Mouse moves feed the hint cycle; presses, keys and the focus loss end
  // a shown tool tip; the menu key asks for the context menu.
  void WndProc(TMessage& Message) override;
  RTL_EVENT(TDBGridEhHintShowPauseEvent, OnHintShowPause)
  RTL_EVENT(TDBGridEhDataHintShowEvent, OnDataHintShow)
  // The in-title filter drop-down (DBGridEhFiltersViewInTitle.cpp): opens the
  // grid tools' filter form under the column's title; a click that has just
  // closed the form of the same column does not open it again.
  virtual void InTitleFilterListboxDropDown(TColumnEh* Column);
  void InTitleFilterDropDownFormForRect(TColumnEh* Column, const TRect& ForRect);
  void InTitleFilterDropDownFormCallbackProc(TCustomDropDownFormEh* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                                             TDropDownFormSysParams* SysParams);
  // Does nothing: a caller that closes the in-title list through it leaves the
  // drop-down form to close itself, as it does on the press outside it.
  void InTitleFilterListboxCloseUp(bool Accept) {}
  bool InTitleFilterListboxVisible() const;
  // The group level whose panel box opened the open list (nullptr: a
  // title's list, or none); its sort commands sort that level.
  TGridDataGroupLevelEh* InTitleFilterListboxGroupLevel() const;
  TColumnEh* InTitleFilterListboxColumn() const;

  // ---- the row detail panel (DBGridEhRowDetail.cpp, grid/RowDetailPanel.h) ----
  // The settings; setting copies their Active.
  TRowDetailPanelEh* RowDetailPanel() const;
  // The row detail panel's state (grid/DBGridEhRowDetail.h).
  TDBGridRowDetailEh* RowDetail() const;
  void SetRowDetailPanel(TRowDetailPanelEh* Value);
  RTL_PUBLISH(RowDetailPanel)
  // The window "RowDetailData" that holds the application's controls.
  TRowDetailPanelControlEh* RowDetailPanelControl() const;
  virtual bool RowDetailPanelActive();
  virtual bool RowDetailPanelVisible();
  // Opens or closes the panel under the current row: opening needs an active
  // link, a record and the row's panel (OnCheckRowHaveDetailPanel); the
  // behaviour object and then OnRowDetailPanelShow or OnRowDetailPanelHide
  // may refuse. Opening scrolls the panel into view as far as the current
  // row stays in the window.
  virtual void SetRowDetailPanelVisible(bool Value);
  // The focus moves into the open panel: to its ActiveControl, else to its
  // first control in tab order.
  virtual void FocusRowDetailPanel();
  // Places the window under the current row (shown while Active, open and
  // the row's data fully in view), then sizes the current row.
  void UpdateRowDetailPanel();
  // The height the grid row of DataRowNum grows by for the open panel.
  int RowDetailPanelRowExtent(int DataRowNum);
  // The data part of the current row while the panel is open (ARect is cut
  // to the row's data height).
  void RowDetailPanelCellRect(int ARow, TRect& ARect);
  // The +/- sign at the left of a first-column data cell while Active: the
  // width painted (18), 0 otherwise.
  virtual int DrawDetailPanelSign(int DataCol, int DataRow, const TRect& ARect, TGridDrawState AState, bool Draw3D);
  // Whether a press at (X, Y) (client coordinates) falls on a row's sign.
  bool CheckMouseDownInRowDetailSign(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool CheckDataCellMouseDownInRowDetailSign(TMouseButton Button, int X, int Y, TGridCoord Cell, TColumnEh* Column,
                                             const TRect& CellRect, int InCellX, int InCellY);
  RTL_EVENT(TDBGridEhCanProceedEvent, OnRowDetailPanelShow)
  RTL_EVENT(TDBGridEhCanProceedEvent, OnRowDetailPanelHide)
  RTL_EVENT(TDBGridEhCheckRowHaveDetailPanelEvent, OnCheckRowHaveDetailPanel)

 protected:
  // Closes the panel when the current record is no longer the one it was
  // opened for (or the dataset is inactive or empty).
  void CheckRowDetailPanelRecord();
  void RolPosChanged(Int64 OldRowPosX, Int64 OldRowPosY) override;

 public:
  // ---- end of the row detail panel ----

  // ---- the row panel (grid/DBGridEhRowPanelView.h, grid/GridRowPanel.h) ----
  TGridRowPanelEh* RowPanel() const;
  // The row panel's state (grid/DBGridEhRowPanelView.h).
  TDBGridRowPanelViewEh* RowPanelView() const;
  // Copies Active (nothing while loading switches the mode on).
  void SetRowPanel(TGridRowPanelEh* Value);
  RTL_PUBLISH(RowPanel)
  bool RowPanelActive() const;
  // The height of one panel line: "Wg" in the title font + 4 (+ 1 unless
  // flat).
  virtual int InRowPanelLineHeight();
  // Places every column in the panel and sizes the panel (every layout).
  void RelayoutCellsInRowPanel();
  // Rescales the widths so that the panel's width changes by Denominator /
  // Divisor (auto-fit), then places again.
  void ScaleWidths(int Divisor, int Denominator);
  // Shares GridWidth among the auto-fit columns of each line, then places
  // again.
  void FixupAutoFitColWidths(int GridWidth);
  // Orders the columns by their place: x, then y, hidden before visible.
  void ResetTabIndexedColumns();
  // Scrolls horizontally until the column's data cell shows.
  void ClampInViewRowPanelCell(TColumnEh* Column);
  // Makes Column the current one inside the panel.
  void SetColInRowPanel(TColumnEh* Column);
  TColumnEh* InRowPanelColumn();
  int InRowPanelCol() const;
  // The column under a point of the panel (title or data placement), or
  // nullptr; the second also gives its rectangle.
  TColumnEh* GetColumnInRowPanelAtPos(TPoint P, bool IsTitle);
  TColumnEh* GetCellRectInRowPanelAtPos(TPoint P, TRect& R, bool IncludeLines);
  int GridMasterCellWidth() const;
  // A title is being dragged to another place in the panel.
  bool RowPanelTitleDragging() const;
  int GridMasterCellHeight() const;
  // One title, data or footer row drawn as a panel.
  virtual void DrawTitleAsRowPanel(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                   TGridDrawState AState, TCellAreaTypeEh CellAreaType);
  virtual void DrawDataAsRowPanel(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                  TGridDrawState AState, TCellAreaTypeEh CellAreaType);
  virtual void DrawFooterAsRowPanel(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                    TGridDrawState AState, TCellAreaTypeEh CellAreaType);

 protected:
  // The layout of row-panel mode: one master column as wide as the panel,
  // rows as high as it (after the ordinary layout).
  void LayoutRowPanel();
  // The grid's own sizes in row-panel mode: one master column MasterWidth
  // wide, titles, records and footers MasterHeight high.
  void SizeForRowPanel(int MasterWidth, int MasterHeight);
  // Draws a cell of the master column as a panel (true: drawn).
  bool DrawCellAsRowPanel(int ACol, int ARow, const TRect& ARect, TGridDrawState State, TCellAreaTypeEh Area,
                          int AreaCol, int AreaRow);
  // The mouse in row-panel mode (DBGridEhRowPanelViewMouse.cpp): presses and
  // releases on the title and data panels, sizing a column's width or line
  // height inside the panel, and dragging a title to another place. The
  // grid's MouseDown, MouseMove and MouseUp hand over (true: taken).
  bool RowPanelMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool RowPanelMouseMove(TShiftState Shift, int X, int Y);
  bool RowPanelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseDownInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseDownInDataRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUpInTitleRowPanel(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The border of a title in the panel near (X, Y): gsColSizingEh (its right
  // edge, within 3 pixels) or gsRowSizingEh (its bottom edge), with the
  // column's index, the border's position and its distance from the point.
  void CalcSizingStateForRowPanel(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos, int& SizingOfs);
  // Widens a column into the empty space right of it on all its lines.
  void ExpandCellWidthForEmptySpace(int ColumnIndex);
  virtual void StartRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, int ColumnIndex);
  // Starts the drag box at TitleRect (client pixels) for the column, the
  // mouse at (X, Y).
  virtual void StartRowPanelTitleCellDragBox(int X, int Y, int ColumnIndex, const TRect& TitleRect);
  virtual void GoRowPanelTitleCellDrag(TShiftState Shift, int X, int Y);
  virtual void StopRowPanelTitleCellDrag(TShiftState Shift, int X, int Y, bool IsAccept);
  // Shows the move line at the target place.
  void DrawMoveLineOrTitleCell(bool IsDrawLine);
  // The state of one mouse operation in the panel (grid/DBGridEhRowPanelView.h).
  using TRowPanelMouseEh = TDBGridRowPanelMouseEh;
  // Timer 1 while a title is dragged past the grid's edge: the panel
  // scrolls on (true: the tick was the drag's).
  bool RowPanelDragTimer();
  void RowPanelDragScroll(const TRect& Box, int X);
  // The line that follows a sizing drag in the panel.
  void ShowRowPanelSizingLine(int X, int Y);
  // The sizing line's extent along its length: in a row panel with Shift
  // held at the press, only the sized cell's (its width for a line height,
  // its height for a width), since only that cell changes.
  void GetDrawSizingLineBound(int& StartPos, int& StopPos) override;
  const TRowPanelMouseEh& RowPanelMouse() const;
  // Keys and the editor in the panel (DBGridEhRowPanelView.cpp): arrows
  // between the panel's cells (cell-to-cell navigation), the editor over the
  // current column's data cell, the hint cell under a point.
  bool RowPanelCellToCellKeys();
  void RowPanelHorzStep(int Direction);
  // Up (-1) or Down (1) to the cell above or below, or to the neighbouring
  // record; false when the keys move between records.
  bool RowPanelVertStep(int Direction, TShiftState Shift);
  TRect RowPanelCellEditRect(int ACol, int ARow);
  // The editor stands elsewhere than over the current panel cell.
  bool RowPanelEditorMoved();
  void RowPanelEditorPlaced();
  // ARect (the master cell) becomes the title or data cell of the column
  // under CursorPos, which AColumn gets; false when there is none.
  bool RowPanelHintCell(TPoint CursorPos, bool IsTitle, TColumnEh*& AColumn, TRect& ARect);

 public:
  // ---- end of the row panel ----

  // ---- the editor and record moves (DBGridEhEditor.cpp) ----
  // Moves the current record (a row detail panel that stays open stops it);
  // the distance moved.
  int MoveBy(int Distance);
  // The data link's dataset is past its end (a record being appended counts)
  // or before its start.
  bool GetEof();
  bool GetBof();
  // The current cell's column.
  int GetOriginCol() { return Col(); }
  void SetOriginCol(int Value) { SetCol(Value); }
  void ShowEditor() override;
  void HideEditor() override;
  // Loads the editor again (text, mask and place), as the base grid's.
  void InvalidateEditor() override;
  // Shown with dgAlwaysShowEditor (unless the filter row is edited), hidden
  // otherwise.
  void UpdateEditorMode();
  void CancelEditing() override;
  TRect CellEditRect(int ACol, int ARow) override;
  bool IsSmoothHorzScroll() override;
  bool IsSmoothVertScroll() override;
  // The filter button a title cell draws with the filter row in the titles:
  // its rectangle (StateRect: at the right edge, at most half the cell
  // wide, centred at the editor buttons' height) and whether MousePos lies
  // in it.
  virtual bool CheckTitleCellFilterButtonPos(TPoint MousePos, const TRect& CellRect, TColumnEh* Column,
                                             TRect& StateRect);
  // dgsTitleFilterButtonDown when MousePos hits the filter button of title
  // cell Cell, else dgsNormal.
  virtual TDBGridEhState GetMouseHitCellState(TGridCoord Cell, TPoint MousePos, const TRect& CellRect,
                                              TColumnEh* Column, TRect& StateRect);
  // The filter row's editor hosted by the grid: Tab, Home, End and the
  // arrows move between filter cells at the text's edges; Down goes back to
  // the records.
  void InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift) override;
  void InplaceEditKeyPress(TControl* Control, QChar& Key) override;

  // ---- multi-level titles (DBGridEhMultiTitle.cpp) ----
  // Multi-level titles are in use: the title parameters' MultiTitle, row
  // panel off.
  bool IsUseMultiTitle();
  // The root of the title tree (owned by the grid) and a column's leaf
  // (nullptr while the tree is not built).
  THeadTreeNode* HeadTree() const;
  // The multi-level titles' state (grid/DBGridEhMultiTitle.h).
  TDBGridMultiTitleEh* MultiTitle() const;
  THeadTreeNode* ColumnLeaf(TColumnEh* Column) const;
  // The part of a title cell that belongs to the column itself: with
  // multi-level titles the leaf's lower part, otherwise the whole cell.
  TRect TitleLeafRect(TColumnEh* Column, const TRect& CellRect);
  // The caption shown in that part: the leaf's text.
  String TitleLeafCaption(TColumnEh* Column);
  // One entry per column of Columns (visible or not), in collection order,
  // with the column's leaf; filled by the layout while multi-level titles
  // are in use.
  const std::vector<LeafCol>& LeafFieldArr() const;
  // ---- end of multi-level titles ----

  void SetDataSource(TDataSource* Value) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  RTL_EVENT(TDBGridEhColumnEvent, OnTitleClick)
  RTL_EVENT(TDBGridEhTitleBtnClickEvent, OnTitleBtnClick)
  RTL_EVENT(TDBGridEhCheckButtonEvent, OnCheckButton)
  RTL_EVENT(TDBGridEhColumnEvent, OnCellClick)
  RTL_EVENT(TNotifyEvent, OnColEnter)
  RTL_EVENT(TNotifyEvent, OnColExit)
  RTL_EVENT(TDBGridEhMovedEvent, OnColumnMoved)
  RTL_EVENT(TNotifyEvent, OnColWidthsChanged)
  RTL_EVENT(TNotifyEvent, OnSortMarkingChanged)
  RTL_EVENT(TDBGridEhGetCellParamsEvent, OnGetCellParams)
  RTL_EVENT(TDBGridEhGetFooterParamsEvent, OnGetFooterParams)
  RTL_EVENT(TNotifyEvent, OnSumListRecalcAll)
  RTL_EVENT(TNotifyEvent, OnSumListAfterRecalcAll)
  RTL_EVENT(TDBGridEhGetRowHeightEvent, OnGetRowHeight)

 protected:
  std::unique_ptr<TGridAxisBarsEh> CreateAxisBars() override;
  std::unique_ptr<TAxisBarDefValuesEh> CreateAxisBarDefValues() override;
  std::unique_ptr<TGridLineColorsEh> CreateGridLineColors() override;
  std::unique_ptr<TGridBackgroundDataEh> CreateBackgroundData() override;
  // THorzDBGridEhScrollBar and TVertDBGridEhScrollBar (grid/DBGridEhScrollBar.h).
  std::unique_ptr<TGridScrollBarEh> CreateScrollBar(TScrollBarKind AKind) override;
  // TDBGridEhScrollBarPanelControl of each kind (the horizontal one with the
  // navigator).
  TGridScrollBarPanelControlEh* CreateHorzScrollBarPanelControl() override;
  TGridScrollBarPanelControlEh* CreateVertScrollBarPanelControl() override;

  // Layout and data.
  void InternalLayout() override;
  void SetColumnAttributes() override;
  void LinkActive(bool Value) override;
  void DataChanged() override;
  void Scroll(int Distance) override;
  // The in-memory counterparts of UpdateRowCount and Scroll, and the fetch of
  // the records that the visible rows need.
  virtual void MTUpdateRowCount();
  virtual void MTScroll(int Distance);
  virtual void FetchRecordsInView();
  // Record-view mode: in the in-memory mode, with the behaviour object's
  // UseExtendedScrollingForMemTable, the vertical scroll bar and the wheel
  // scroll the view over the records instead of moving the record.
  virtual bool ExtendedScrolling();
  // Registers the grid's search filter with the table (0 takes it away).
  void SetMemTableFilterHandle(int Value);
  // Stops hearing the table and takes the grid's search filter from it.
  void LeaveIMemTable();
  void DefineProperties(TFiler* Filer) override;
  void RowHeightsChanged() override;
  // Gaining the focus from anything but the filter editor while a filter
  // cell is being edited gives the focus on to that editor.
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  // The current row, the plain selection and the selected records, rectangle
  // or columns in view; the whole grid where the look of any cell may follow
  // the focus.
  void InvalidateFocusLook() override;
  // The row detail panel's control ("RowDetailData") is the grid's only
  // child in a stream; reading one fills the control the grid owns.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void ReadState(TReader* Reader) override;
  void UpdateActive() override;
  void Resize() override;
  void CMFontChanged(TMessage& Message) override;
  void CreateWnd() override;
  // On a far-east system, the grid's input method settings go back to the
  // ones it had when its window was made, then take the selected column's
  // own; the cell editor takes the result.
  void SetIme() override;
  virtual void UpdateRowCount();
  void ColWidthsChanged() override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  bool CheckBeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
  bool EndColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
  bool SelectCell(int ACol, int ARow) override;

  // Events of one line.
  virtual void CellClick(TColumnEh* Column);
  virtual void ColEnter();
  virtual void ColExit();
  virtual void TitleClick(TColumnEh* Column);
  virtual void DoTitleClick(int ACol, TColumnEh* AColumn);
  virtual void CheckTitleButton(int ACol, bool& Enabled);

  // The incremental search keeps its state here.
  void SetInplaceSearchState(bool Searching, const String& Text);
  // Keyboard and mouse.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void WMChar(TMessage& Message) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // The steps of KeyDown: a record down or up (Select: Shift extends the
  // selection), a Tab step, and a new record.
  virtual void NextRow(bool Select, TShiftState Shift);
  virtual void PriorRow(bool Select, TShiftState Shift);
  virtual void TabStep(bool GoForward);
  virtual void DataInsert();
  virtual void DataAppend();
  String GetEditText(int ACol, int ARow) override;
  String GetEditMask(int ACol, int ARow) override;
  void EditingChanged() override;
  std::unique_ptr<TAxisGridDataLinkEh> CreateDataLink() override;
  TInplaceEdit* CreateEditor() override;
  void UpdateEdit() override;
  void UpdateText() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) override;
  void VertScrollBarMessage(int ScrollCode, int Pos) override;
  // Follows the pressed title while the mouse moves.
  void TrackButton(int X, int Y);
  void StopTracking();
  // Ends the title, indicator and data tracking of a press and its timer.
  void StopMouseTracking();
  void CalcSizingState(int X, int Y, TGridStateEh& State, int& Index, int& SizingPos, int& SizingOfs) override;
  bool Sizing(int X, int Y) override;
  void DrawSizingLine() override;
  // Shows the frozen-column sizing line at its position, or takes it away.
  void DrawSizingLineEx(int HorzLen, int VertLen);
  bool CanHotTackCell(int X, int Y) override;
  void UpdateHotTackInfo(int X, int Y) override;
  void WMTimer(TMessage& Message) override;
  void CancelMode() override;
  // A press in the data rows: the record and column, the selections, the
  // drag start, the editor and the check boxes.
  virtual void MouseDownInData(TMouseButton Button, TShiftState Shift, int X, int Y, TGridCoord Cell);
  // Record moving (DBGridEhRowMoving.cpp): a press that starts a drag of
  // records (true: taken; also when BeginDataRowDrag declined), or with
  // CheckInOnly whether one would start there (the cursor's question).
  virtual bool CheckBeginRowMoving(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool CheckBeginRowMoving(int MouseX, int MouseY, bool CheckInOnly);
  // The last word before a drag starts (true here).
  virtual bool BeginDataRowDrag(int& Origin, int& Destination, TPoint MousePt) { return true; }
  // Where the move line starts for target row ARow, and the tree level the
  // records would take there (0 and -1 outside a tree).
  virtual int CalcLeftMoveLine(int ARow, TPoint MousePt, int& TreeLevel);
  // Shows the move line at the target row, and hides it.
  void DrawDataRowMove(int LeftBoundary, int RightBoundary);
  void HideDataRowMove();
  // The layout store's workers: Store is a TRegIniFile (its section is
  // erased before writing, whatever DeleteSection says) or a TCustomIniFile.
  virtual void SaveColumnsLayoutProducer(TObject* Store, const String& Section, bool DeleteSection);
  virtual void RestoreColumnsLayoutProducer(TObject* Store, const String& Section,
                                            TColumnEhRestoreParams RestoreParams);
  virtual void SaveGridLayoutProducer(TObject* Store, const String& Section, bool DeleteSection);
  virtual void RestoreGridLayoutProducer(TObject* Store, const String& Section, TDBGridEhRestoreParams RestoreParams);
  // Whether the point is on the tree area of a data row; unless CheckInOnly,
  // a press on the node's sign toggles it (DBGridEhMemTableModeTreeArea.cpp).
  virtual bool CellTreeElementMouseDown(int MouseX, int MouseY, bool CheckInOnly);
  // A double click on a tree area is taken as a plain press.
  bool CheckCellCanSendDoubleClicks(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift, TPoint MousePos,
                                    TPoint InCellMousePos) override;
  // The tree area of the record being read at the left of ARect, whose left
  // edge then moves past it; with IsDrawEdge only the lines on to the next
  // siblings.
  void DrawTreeArea(TCanvas* Canvas, TRect& ARect, bool IsDrawEdge, bool IsSubTreeArea);
  // The tree area of a data cell in its colour.
  virtual void DrawCellTreeArea(int DataCol, int DataRow, TGridDrawState AState, TRect& ARect, bool Draw3DRect);
  // One tree element (a TTreeElementEh), mirrored in a right-to-left grid.
  virtual void DrawGridTreeElement(TCanvas* Canvas, const TRect& ARect, int TreeElement, bool BackDot, double ScaleX,
                                   double ScaleY, bool RightToLeft, bool Coloured, TTreeViewGlyphStyleEh GlyphStyle);
  // The drag follows the mouse (moves and timer 1's ticks): the target row
  // and the line, scrolling two rows a tick below the data and one above;
  // EndRowMoving ends it and, with Accept, moves the records.
  virtual void MoveDataRowAndScroll(int X, int Y);
  virtual void EndRowMoving(int X, int Y, bool Accept);

  // ---- drawing (DBGridEhPaint*.cpp, DBGridEhBorder.cpp) ----
  // Classifies the cell and hands it to the drawer of its band.
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override;
  virtual void DrawIndicatorCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                 TGridDrawState AState, TCellAreaTypeEh CellAreaType);
  virtual void DrawTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                             TCellAreaTypeEh CellAreaType);
  // A cell of a sub-title row (GetSubTitleRows); drawn as a title here.
  virtual void DrawSubTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                                TCellAreaTypeEh CellAreaType) {
    DrawTitleCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
  virtual void DrawDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                            TCellAreaTypeEh CellAreaType);
  virtual void DrawFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                              TCellAreaTypeEh CellAreaType);
  // One title from its filled state; ARect is the column's own part.
  virtual void DrawTitleCellState(TColumnEh* Column, const TRect& ARect, TDBGirdDrawTitleStateEh& ATitleState,
                                  TGridDrawState AState);
  // A cell of the filter row under the titles: the column's filter text and
  // its drop-down button.
  virtual void DrawSubTitleCell(int ACol, int ARow, int DataCol, int DataRow, TCellAreaTypeEh CellType,
                                const TRect& ARect, TGridDrawState AState, bool& Highlighted);
  virtual bool IsDrawCellByThemes(int ACol, int ARow, int AreaCol, int AreaRow, TGridDrawState AState,
                                  TCellAreaTypeEh CellAreaType, bool Cell3D);
  bool DrawTitleByThemes();
  void DefaultDrawColumnDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TAxisColCellParamsEh* Params,
                                 const TRect& AreaRect, TColumnEh* Column);
  // Whether the value s of Column in data row DataRow equals the same
  // column's value in the previous (CheckPrevRow) or the next row.
  bool CheckColumnDuplicateValues(TColumnEh* Column, int DataRow, bool CheckPrevRow, const String& s);
  virtual void DrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State);
  virtual void OldDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  virtual void DrawFocusRect(TCanvas* ACanvas, const TRect& ARect);
  // The in-cell edit buttons show in this cell (EditButtonsShowOptions).
  bool IsDrawEditButtonInCell(TColumnEh* Column, int ARow);
  // The grid's highlight rule for data cells when it has no look object.
  bool DefaultHighlightDataCellColor(const TGridCoord& DataCell, TGridDrawState AState, bool MultiSelected,
                                     TColor& AColor, TFont* AFont);
  // The selection holds the cell of visible column DataCol in the active
  // record.
  bool DataCellMultiSelected(int DataCol);
  void CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw, TColor& BorderColor,
                           bool& IsExtent) override;
  void Paint() override;
  // The loading picture: rendered over the grid's image, and the cross-fade
  // (they answer the loading status' IDBGridLoadingModeHostEh too).
  virtual void PaintLoadingMode(int RenderDuration);
  virtual void UnpaintLoadingMode(int RenderDuration);
  // ---- end of drawing ----

  // ---- multi-level titles (DBGridEhMultiTitle.cpp) ----
  // Layout step: rebuilds the tree from the captions, measures its levels
  // and returns the title row height.
  virtual int LayoutMultiTitle();
  // Clears the drawn marks of Node and everything below it (start of every
  // paint).
  void ClearPainted(THeadTreeNode* Node);
  // Draws the strips of the upper levels above a column's title whose own
  // part is LeafRect, each strip once per paint.
  virtual void DrawTitleHosts(TColumnEh* Column, const TRect& LeafRect, TGridDrawState State);
  // Measures the captions below ANode and sets the heights of its levels
  // so that every leaf ends at the bottom of the title; returns the height
  // of the band of ANode's children (0 without children).
  int SetChildTreeHeight(THeadTreeNode* ANode);
  // The vertical line at the right edge of a column's own title part (the
  // grid's cell borders leave the title's vertical lines to the title
  // drawing while multi-level titles are in use); the cell loses its width.
  virtual void DrawTitleLeafLine(TColumnEh* Column, TRect& CellRect);
  // Whether the grid's cell borders leave the title's vertical line at the
  // right of the data column ACol (a raw grid column) to the title drawing.
  bool TitleVertLineByTree(int ACol);
  // ---- end of multi-level titles ----

 private:
  // Sets the rows of the records, then the footer rows at the bottom edge
  // with their heights (DBGridEhRows.cpp).
  virtual void SetRowCountAndFooters(int NewRowCount);
  // The filter row's editor: made, and fitted to the column DataCol.
  virtual TInplaceFilterEditEh* CreateFilterEditor();
  virtual void UpdateFilterEditProps(int DataCol);

  // The grid's private half (grid/DBGridEhPrivate.h, which only the grid's
  // own files include): its state, its feature parts and what the parts ask
  // of the grid. Made after the fields the property declarations above keep
  // and freed before them.
  class TPrivate;
  TOwnedPtr<TPrivate> FPrivate;
};

class TDBGridEh : public TCustomDBGridEh {
  RTL_CLASS(TDBGridEh, TCustomDBGridEh)
 public:
  explicit TDBGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner) {}

  RTL_PUBLISH(ImeMode, .Default(imDontCare))
  RTL_PUBLISH(ImeName, .Default(TImeName()))
};

// An instant read of a data row of a data grid for the length of a scope.
class TGridRowReadEh {
 public:
  TGridRowReadEh(TCustomDBGridEh* Grid, int DataRowNum) : FGrid(Grid) { FGrid->InstantReadRecordEnter(DataRowNum); }
  ~TGridRowReadEh() { FGrid->InstantReadRecordLeave(); }
  TGridRowReadEh(const TGridRowReadEh&) = delete;
  TGridRowReadEh& operator=(const TGridRowReadEh&) = delete;

 private:
  TCustomDBGridEh* FGrid;
};
