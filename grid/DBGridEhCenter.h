#pragma once
// TDBGridEhCenter: the behaviour object to which every data grid hands the
// steps that depend on the dataset rather than on the grid: applying its
// sort markers and filters, searching text, moving records, the find dialog,
// and the questions about a column's field (comparable, readable as text,
// first sort direction). One global instance (DBGridEhCenter) serves every
// grid unless it is given another.
//
// The dataset-side work is done by the dataset-features object registered
// for the dataset's class. The grid library does not know the features
// classes; it reaches them through IDBGridDatasetFeaturesEh, found by the
// procedure the features library installs at start-up
// (SetDBGridEhDatasetFeaturesProc). Without one the default steps do
// nothing (sorting, filtering, moving) or fall back (the text search walks
// the dataset itself, DefaultLocateDatasetTextEh; the find dialog).
//
//   SetDBGridEhDatasetFeaturesProc([](TDataSet* ds) { return FeaturesFor(ds); });
//   grid->Center()->ApplySorting(grid, grid);    // features->ApplySorting(...)

#include "grouping/SortOrder.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridParamsHost.h"
#include "grid/DBGridEhDrawState.h"
#include "gridfilter/STFilterExpression.h"

#include <functional>
#include <vector>

class TDataSet;
class TFont;
class TStrings;
class TDBGridEhCenter;
class TPopupMenu;
class TGroupDataTreeNodeEh;

// The entries of the indicator title menu, in the order they are listed.
enum TDBGridEhIndicatorTitleMenuItemEh { itmVisibleColumnsEh, itmCut, itmCopy, itmPaste, itmDelete, itmSelectAll };


// What the grid asks of the features object of its dataset's class.
class IDBGridDatasetFeaturesEh {
 public:
  virtual ~IDBGridDatasetFeaturesEh() = default;
  virtual void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) = 0;
  virtual void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) = 0;
  virtual void ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames, const String& FilterText,
                                     int Operation) {}
  virtual bool MoveRecords(TObject* Sender, const std::vector<TBookmark>& BookmarkList, int ToRecNo, bool CheckOnly) {
    return false;
  }
  virtual bool LocateText(TObject* Sender, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                          TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                          TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) {
    return false;
  }
  virtual void ExecuteFindDialog(TObject* Sender, const String& Text, const String& FieldName, bool Modal) {}
  // The data values of a column's filter-row list: the grid's behaviour
  // object's StandardFillSTFilterListDataValues unless replaced.
  virtual void FillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items);
};

using TDBGridEhDatasetFeaturesProc = std::function<IDBGridDatasetFeaturesEh*(TDataSet* DataSet)>;
// Installs the lookup of a dataset's features (an empty function removes it).
void SetDBGridEhDatasetFeaturesProc(TDBGridEhDatasetFeaturesProc Proc);
// The features registered for the dataset's class, or nullptr.
IDBGridDatasetFeaturesEh* GetDBGridEhDatasetFeatures(TDataSet* DataSet);

// The find dialog the centre shows without features (installed by the grid
// tools): (Grid, Text, FieldName, Columns, Modal).
using TExecuteDBGridEhFindDialogProc =
    std::function<void(TCustomDBGridEh* Grid, const String& Text, const String& FieldName, bool Modal)>;
extern TExecuteDBGridEhFindDialogProc ExecuteDBGridEhFindDialogProc;

using TDBGridEhCenterGridEvent = std::function<void(TDBGridEhCenter* Sender, TCustomDBGridEh* Grid)>;
using TDBGridEhLocateTextEvent =
    std::function<bool(TCustomDBGridEh* Grid, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                       TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                       TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut)>;

class TDBGridEhCenter : public TPersistent {
  RTL_CLASS(TDBGridEhCenter, TPersistent)
 public:
  TDBGridEhCenter();
  ~TDBGridEhCenter() override;

  // ---- grids that follow the centre ----
  void AddChangeNotification(TCustomDBGridEh* Grid);
  void RemoveChangeNotification(TCustomDBGridEh* Grid);
  bool GridInChangeNotification(TCustomDBGridEh* Grid) const;
  void Changed() {}

  RTL_PUBLIC_PROPERTY(bool, FilterEditCloseUpApplyFilter, false, )
  RTL_PUBLIC_PROPERTY(bool, PreferEditFormatForNumberFields, false, )
  RTL_PUBLIC_PROPERTY(bool, UseExtendedScrollingForMemTable, true, )
  RTL_PUBLIC_PROPERTY(int, ColWidthsOptimizationMaxWaitingTime, 2000, )
  RTL_PUBLIC_PROPERTY(TSTFilterDefaultOperatorEh, STFilterDefaultStringOperator, fdoAuto, )
  RTL_PUBLIC_PROPERTY(TSTFilterDefaultOperatorEh, STFilterDefaultNumberOperator, fdoAuto, )
  RTL_PUBLIC_PROPERTY(TSTFilterDefaultOperatorEh, STFilterDefaultBooleanOperator, fdoAuto, )
  RTL_PUBLIC_PROPERTY(TSTFilterDefaultOperatorEh, STFilterDefaultDateTimeOperator, fdoAuto, )

  TDBGridEhCenterGridEvent OnApplySorting;
  TDBGridEhCenterGridEvent OnApplyFilter;
  TDBGridEhLocateTextEvent OnLocateText;

  // The row detail panel of Grid opens or closes: clearing CanProceed
  // refuses (nothing here).
  virtual void RowDetailPanelShow(TCustomDBGridEh* Grid, bool& CanProceed) {}
  virtual void RowDetailPanelHide(TCustomDBGridEh* Grid, bool& CanProceed) {}

  // ---- dataset steps ----
  virtual void ApplySorting(TObject* Sender, TCustomDBGridEh* Grid);
  virtual void DefaultApplySorting(TCustomDBGridEh* Grid);
  virtual void ApplyFilter(TObject* Sender, TCustomDBGridEh* Grid);
  virtual void DefaultApplyFilter(TCustomDBGridEh* Grid);
  virtual void ApplySimpleTextFilter(TCustomDBGridEh* Grid, const String& FieldNames, int Operation,
                                     const String& FilterText);
  virtual bool MoveRecords(TObject* Sender, const std::vector<TBookmark>& BookmarkList, int ToRecNo, bool CheckOnly);
  virtual bool DefaultMoveRecords(TCustomDBGridEh* Grid, const std::vector<TBookmark>& BookmarkList, int ToRecNo,
                                  bool CheckOnly);
  virtual bool LocateText(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                          TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                          TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut);
  virtual bool DefaultLocateText(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                                 TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                 TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                 unsigned TimeOut);
  virtual void ExecuteFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName, bool Modal);

  // ---- popup menus (DBGridEhMenus.cpp) ----
  // The menu of a right click: the grid's InternalGetCellPopupMenu.
  virtual TPopupMenu* GetCellPopupMenu(TCustomDBGridEh* Grid, TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                       TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell, bool InplaceEditorVisible,
                                       TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode);
  // The grid's entries of a menu built on popup: its InternalBuildCellPopupMenu.
  virtual void BuildCellPopupMenu(TCustomDBGridEh* Grid, TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                  TPoint InCellMousePos, TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                  bool InplaceEditorVisible, TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode);
  virtual void BuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
  // Appends the indicator title's entries to PopupMenu (the global
  // indicator title menu, emptied, when it is nil): the visible columns and
  // the edit commands (IndicatorTitleMenus), then the items of the
  // indicator title's DropdownMenu.
  virtual void DefaultBuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu);
  // A visible-columns item: shows or hides its column (the last visible
  // one stays).
  virtual void MenuVisibleColumnClick(TObject* Sender);
  // A command item: runs its edit action on its grid.
  virtual void MenuEditClick(TObject* Sender);
  std::vector<TDBGridEhIndicatorTitleMenuItemEh>& IndicatorTitleMenus() { return FIndicatorTitleMenus; }

  // ---- column questions ----
  // True for a column without a field name; false when the field cannot be
  // found; else by the field's data type (blobs and pictures never).
  virtual bool CanColumnValueReadAsText(TCustomDBGridEh* Grid, TColumnEh* Column);
  virtual bool ColumnValueTypeIsComparable(TCustomDBGridEh* Grid, TColumnEh* Column);
  // smUpEh for string and memo fields, smDownEh for the others and without
  // a field.
  virtual TSortMarkerEh GetFirstSortMarkerState(TCustomDBGridEh* Grid, TColumnEh* Column);
  // Raises "SortOrder for SortMarker None is not defined." for smNoneEh.
  virtual TSortOrderEh GetSortOrderForSortMarker(TCustomDBGridEh* Grid, TColumnEh* Column, TSortMarkerEh SortMarker);
  virtual TSTFilterDefaultOperatorEh GetSTFilterDefaultOperator(TCustomDBGridEh* Grid, TColumnEh* Column,
                                                                TSTOperandTypeEh OperandType);
  virtual String GetColumnTextForGroupingBar(TCustomDBGridEh* Grid, TColumnEh* Column);
  virtual int CalcIndicatorRowNumAreaWidth(TCustomDBGridEh* Grid);
  // Hooks that do nothing here.
  virtual void GetColCellParams(TCustomDBGridEh* Grid, TColumnEh* Column, TAxisColCellParamsEh* Params, bool EditMode) {
  }
  // The look of a column's title as it is drawn: its font, background and
  // sort marker (IsDown: the title is pressed).
  virtual void GetTitleParams(TCustomDBGridEh* Grid, TColumnEh* Column, TFont* AFont, TColor& Background,
                              TSortMarkerEh& SortMarker, bool IsDown) {}
  // The command entries of a filter-row list, in order.
  virtual void DefaultFillSTFilterListCommandValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items,
                                                    bool InstantApply);
  // The column's distinct display values, each without an object: its
  // value list (TColumnEh::GetCurrentFieldValueList), narrowed to the
  // records the other columns' filters pass when it lists the grid's own
  // records; key-list values by their pick-list texts.
  virtual void DefaultFillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items);
  virtual void StandardFillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items);

 private:
  std::vector<TCustomDBGridEh*> FGrids;
  std::vector<TDBGridEhIndicatorTitleMenuItemEh> FIndicatorTitleMenus{itmVisibleColumnsEh, itmCut,    itmCopy,
                                                                      itmPaste,           itmDelete, itmSelectAll};
};

// The global behaviour object (made on first use, freed at exit).
TDBGridEhCenter* DBGridEhCenter();
// Replaces the global behaviour object; the old one is freed.
TDBGridEhCenter* SetDBGridEhCenter(TDBGridEhCenter* NewCenter);
