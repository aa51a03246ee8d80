#pragma once
// The incremental search of a data grid: whether a search runs, its text,
// the pause after which it ends and whether the timer that ends it runs.
// The grid owns it (TCustomDBGridEh::IncSearch) and works on it in
// DBGridEhIncSearch.cpp.
#include "platform/rtl/Types.h"

class TCustomDBGridEh;

class TDBGridIncSearchEh {
 public:
  explicit TDBGridIncSearchEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridIncSearchEh(const TDBGridIncSearchEh&) = delete;
  TDBGridIncSearchEh& operator=(const TDBGridIncSearchEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  bool FInplaceSearching = false;
  String FInplaceSearchText;
  // Milliseconds after the last step (timer 2).
  int FInplaceSearchTimeOut = 1500;
  bool FInplaceSearchTimerActive = false;
};
