#pragma once
// The data grid's option sets, and what its parameter objects (DBGridParams.h)
// read and change of the grid they belong to. The data grid implements
// IDBGridParamsHostEh: its options, its style object's answers, its title
// and footer fonts, its group panel and its search panel.

#include "controls/ButtonFaces.h"
#include "grid/DBAxisGrid.h"

enum TDBGridOption {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect
};
RTL_ENUM_INFO(TDBGridOption, "dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize",
              "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete",
              "dgCancelOnExit", "dgMultiSelect")
using TDBGridOptions = TSet<TDBGridOption>;
RTL_SET_INFO(TDBGridOptions, TDBGridOption)
inline TDBGridOptions DefaultDBGridOptions() {
  return TDBGridOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                        dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
}

enum TDBGridEhOption {
  dghFixed3D,
  dghFrozen3D,
  dghFooter3D,
  dghData3D,
  dghResizeWholeRightPart,
  dghHighlightFocus,
  dghClearSelection,
  dghFitRowHeightToText,
  dghAutoSortMarking,
  dghMultiSortMarking,
  dghEnterAsTab,
  dghTraceColSizing,
  dghIncSearch,
  dghPreferIncSearch,
  dghRowHighlight,
  dghDblClickOptimizeColWidth,
  dghDialogFind,
  dghRecordMoving,
  dghShowRecNo,
  dghColumnResize,
  dghColumnMove,
  dghAutoFitRowHeight,
  dghHotTrack,
  dghExtendVertLines
};
RTL_ENUM_INFO(TDBGridEhOption, "dghFixed3D", "dghFrozen3D", "dghFooter3D", "dghData3D", "dghResizeWholeRightPart",
              "dghHighlightFocus", "dghClearSelection", "dghFitRowHeightToText", "dghAutoSortMarking",
              "dghMultiSortMarking", "dghEnterAsTab", "dghTraceColSizing", "dghIncSearch", "dghPreferIncSearch",
              "dghRowHighlight", "dghDblClickOptimizeColWidth", "dghDialogFind", "dghRecordMoving", "dghShowRecNo",
              "dghColumnResize", "dghColumnMove", "dghAutoFitRowHeight", "dghHotTrack", "dghExtendVertLines")
using TDBGridEhOptions = TSet<TDBGridEhOption>;
RTL_SET_INFO(TDBGridEhOptions, TDBGridEhOption)
// A double click on a title's column border fits the column
// (dghDblClickOptimizeColWidth), as users of every list expect.
inline TDBGridEhOptions DefaultDBGridEhOptions() {
  return TDBGridEhOptions{dghFixed3D,    dghHighlightFocus, dghClearSelection, dghDblClickOptimizeColWidth,
                          dghDialogFind, dghColumnResize,   dghColumnMove,     dghExtendVertLines};
}

RTL_ENUM_INFO(TTreeViewGlyphStyleEh, "tvgsDefaultEh", "tvgsClassicEh", "tvgsThemedEh", "tvgsExplorerThemedEh")

enum TSearchPanelLocationEh { splGridTopEh, splHorzScrollBarExtraPanelEh, splExternal };
RTL_ENUM_INFO(TSearchPanelLocationEh, "splGridTopEh", "splHorzScrollBarExtraPanelEh", "splExternal")
enum TLocateTextOptionEh {
  ltoCaseInsensitiveEh,
  ltoAllFieldsEh,
  ltoMatchFormatEh,
  ltoIgnoteCurrentPosEh,
  ltoStopOnEscape,
  ltoInsideSelection,
  ltoRestartAfterLastHit
};
using TLocateTextOptionsEh = TSet<TLocateTextOptionEh>;
enum TLocateTextDirectionEh { ltdUpEh, ltdDownEh, ltdAllEh };
enum TLocateTextMatchingEh { ltmAnyPartEh, ltmWholeEh, ltmFromBegingEh };
enum TLocateTextTreeFindRangeEh { lttInAllNodesEh, lttInExpandedNodesEh, lttInCurrentLevelEh, lttInCurrentNodeEh };

class TDBGridLineParamsEh;
class TDBGridTitleParamsEh;
class TDBGridFooterParamsEh;

class IDBGridParamsHostEh {
 public:
  virtual ~IDBGridParamsHostEh() = default;
  // The grid as a control.
  virtual TCustomDBAxisGridEh* ParamsGrid() = 0;
  virtual TDBGridOptions GridOptions() = 0;
  virtual TDBGridEhOptions GridOptionsEh() = 0;
  // Sets or clears dghExtendVertLines without the options' setter.
  virtual void SetExtendVertLinesOption(bool Value) = 0;
  // Derives the base grid's options again from Options (and the line
  // parameters' GridBoundaries).
  virtual void ResetOptions() = 0;
  virtual TDBGridLineParamsEh* HostGridLineParams() = 0;
  virtual TDBGridTitleParamsEh* HostTitleParams() = 0;
  virtual TDBGridFooterParamsEh* HostFooterParams() = 0;
  // The style object's answers.
  virtual TSortMarkerStyleEh StyleSortMarkerStyle() = 0;
  virtual bool StyleGradientEnabledInClassicTheme() = 0;
  virtual TTreeViewGlyphStyleEh StyleActualTreeGlyphStyle() = 0;
  // The grid is changing its title (footer) font itself.
  virtual bool SelfChangingTitleFont() = 0;
  virtual bool SelfChangingFooterFont() = 0;
  // The grouping panel shows (title row heights lay it out with it).
  virtual bool GroupPanelVisible() = 0;
  virtual void GroupPanelVisibleChanged() = 0;
  // The search panel control.
  virtual void UpdateSearchPanel() = 0;
  virtual bool SearchEditorMode() = 0;
  virtual void SetSearchEditorMode(bool Value) = 0;
  virtual int SearchPanelControlHeight() = 0;
  virtual bool SearchPanelEditorFocused() = 0;
  virtual void FocusSearchPanelEditor() = 0;
  virtual void SetSearchPanelEditorText(const String& Text) = 0;
  virtual bool LocateText(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                          TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                          TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) = 0;
  virtual void SetSearchFilter(const String& FilterStr) = 0;
  virtual void ClearSearchFilter() = 0;
  // The grid column of a data column (the indicator comes first).
  virtual int DataToRawColumn(int DataCol) = 0;
};
