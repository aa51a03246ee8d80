#pragma once
// The loading status of a data grid: the dimmed picture shown over the grid
// while its owner loads data, its caption, and how deep the nested
// StartLoadingStatus calls are. The grid owns it (TCustomDBGridEh::LoadingMode)
// and works on it in DBGridEhPaint.cpp.
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

class TBitmap;
class TCustomDBGridEh;

class TDBGridLoadingModeEh {
 public:
  explicit TDBGridLoadingModeEh(TCustomDBGridEh& AGrid);
  ~TDBGridLoadingModeEh();
  TDBGridLoadingModeEh(const TDBGridLoadingModeEh&) = delete;
  TDBGridLoadingModeEh& operator=(const TDBGridLoadingModeEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  bool FShowingLoadingMode = false;
  int FLoadingModeCallCount = 0;
  String FLoadingModeText;
  // The picture drawn over the grid while the status shows.
  TOwnedPtr<TBitmap> FLoadingModeBitmap;
};
