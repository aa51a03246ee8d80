#pragma once
// The selection model of a data grid: what is selected (records, a
// rectangle, columns or everything) with the selected records' list, the
// shapes the user may select, and the selection the keys or the mouse are
// extending (its anchor record and the anchor's mark). The grid
// owns it (TCustomDBGridEh::SelectionModel) and works on it in
// DBGridEhKeyboard.cpp and DBGridEhMouse.cpp.
#include "grid/DBGridEhSelection.h"
#include "platform/rtl/OwnedPtr.h"

class TCustomDBGridEh;

class TDBGridSelectionModelEh {
 public:
  explicit TDBGridSelectionModelEh(TCustomDBGridEh& AGrid);
  ~TDBGridSelectionModelEh();
  TDBGridSelectionModelEh(const TDBGridSelectionModelEh&) = delete;
  TDBGridSelectionModelEh& operator=(const TDBGridSelectionModelEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TDBGridEhSelection> FSelection;
  TOwnedPtr<TBookmarkListEh> FBookmarks;
  TDBGridEhAllowedSelections FAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll};
  // The selection the keys or the mouse are extending.
  bool FAntiSelection = false;
  bool FSelecting = false;
  TBookmark FSelectionAnchor;
  bool FSelectionAnchorSelected = false;
};
