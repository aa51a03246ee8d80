#pragma once
// The search panel and the search filter of a data grid: the panel's control
// and whether its editor has the keys, and the filter the panel set: its
// text, the selection it started with, and the dataset whose record filter
// the grid took over, with that dataset's own handler and Filtered setting
// to give back. The grid owns it (TCustomDBGridEh::SearchState); the panel's
// control is the grid's work (DBGridEhSearchPanel.cpp), the filter the
// part's (DBGridEhSearchState.cpp).
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

#include <functional>

class TColumnEh;
class TComponent;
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
  // The panel's control is made (the grid's SearchPanelControl), or goes
  // with the grid: TakePanelControl hands it over to be freed.
  void SetPanelControl(TDBGridSearchPanelControlEh* Control) { FSearchPanelControl = Control; }
  TDBGridSearchPanelControlEh* TakePanelControl();
  // The panel's editor has the keys.
  bool EditorMode() const { return FSearchEditorMode; }
  void SetEditorMode(bool Value) { FSearchEditorMode = Value; }
  // The panel is being placed (its placing lays the grid out, which comes
  // back to place it again: one pass at a time).
  bool Updating() const { return FUpdatingSearchPanel; }
  void SetUpdating(bool Value) { FUpdatingSearchPanel = Value; }
  // The filter's text, and whether the grid holds a dataset's record filter.
  const String& Filter() const { return FSearchFilter; }
  bool FilterActive() const { return FLastDataSet != nullptr; }
  // A component goes: the dataset whose record filter the grid took over
  // goes with it, and there is nothing to give back. A column goes: the
  // selection the filter started with forgets it.
  void Forget(TComponent* AComponent);
  void ColumnGone(TColumnEh* Column);

  // The grid's SetSearchFilter, ClearSearchFilter, ReturnSearchPanelFilter,
  // CheckReturnSearchPanelFilter and SearchFilterEvent: the grid takes over
  // the dataset's record filter, chaining to the dataset's own handler, and
  // gives it back with the dataset's Filtered setting as it was.
  void SetFilter(const String& FilterStr);
  void ClearFilter();
  void ReturnFilter();
  void CheckReturnFilter();
  void FilterRecord(TDataSet* DataSet, bool& Accept);

 private:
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
