#pragma once
// The search panel and the search filter of a data grid: the panel's control
// and whether its editor has the keys, and the filter the panel set: its
// text, the selection it started with, and the dataset whose record filter
// the grid took over, with that dataset's own handler and Filtered setting
// to give back. The grid owns it (TCustomDBGridEh::SearchState) and works on
// it in DBGridEhSearchPanel.cpp and DBGridEhSearch.cpp.
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

#include <functional>

class TCustomDBGridEh;
class TDataSet;
class TDBGridEhSelection;
class TDBGridSearchPanelControlEh;

class TDBGridSearchStateEh {
 public:
  explicit TDBGridSearchStateEh(TCustomDBGridEh& AGrid);
  ~TDBGridSearchStateEh();
  TDBGridSearchStateEh(const TDBGridSearchStateEh&) = delete;
  TDBGridSearchStateEh& operator=(const TDBGridSearchStateEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TDBGridSearchPanelControlEh* PanelControl() const { return FSearchPanelControl; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  // The panel's control (a child window of the grid, made on first show)
  // and whether its editor has the keys.
  TDBGridSearchPanelControlEh* FSearchPanelControl = nullptr;
  bool FSearchEditorMode = false;
  bool FUpdatingSearchPanel = false;
  // The filter: its text and the selection it started with.
  String FSearchFilter;
  TOwnedPtr<TDBGridEhSelection> FSearchFilterSelection;
  // The dataset whose record filter the grid took over (nullptr: none), its
  // own handler and its Filtered setting.
  TDataSet* FLastDataSet = nullptr;
  std::function<void(TDataSet* DataSet, bool& Accept)> FLastFilterPanelEvent;
  bool FLastFiltered = false;
};
