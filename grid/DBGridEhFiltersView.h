#pragma once
// The column filters as a data grid shows them: the filter settings
// (STFilter), the filter row under the titles (the column being edited, its
// editor and a text error waiting to be shown) and the in-title filter's
// drop-down (the column whose form is open). The grid owns it
// (TCustomDBGridEh::FiltersView) and works on it in DBGridEhFilterRow.cpp and
// DBGridEhInTitleFilter.cpp.
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TColumnEh;
class TCustomDBGridEh;
class TInplaceFilterEditEh;
class TSTDBGridEhFilter;

class TDBGridFiltersViewEh {
 public:
  explicit TDBGridFiltersViewEh(TCustomDBGridEh& AGrid);
  ~TDBGridFiltersViewEh();
  TDBGridFiltersViewEh(const TDBGridFiltersViewEh&) = delete;
  TDBGridFiltersViewEh& operator=(const TDBGridFiltersViewEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TSTDBGridEhFilter* Settings() const { return FSTFilter.get(); }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TSTDBGridEhFilter> FSTFilter;
  // The filter row: editing and the visible column edited.
  bool FFilterEditMode = false;
  int FFilterCol = -1;
  // The filter row's editor (owned as a component) and a text error
  // waiting to be shown.
  TInplaceFilterEditEh* FFilterEdit = nullptr;
  std::shared_ptr<bool> FFilterErrorPending = std::make_shared<bool>(false);
  // The in-title filter: the column whose drop-down form is open.
  TColumnEh* FInTitleFilterListboxColumn = nullptr;
  bool FInTitleFilterListboxVisible = false;
};
