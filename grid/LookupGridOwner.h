#pragma once
// ILookupGridOwner: what a drop-down box (TColumnDropDownBoxEh) asks of the
// control it belongs to, to reach that control's drop-down data grid: a grid
// column and the lookup combo box implement it. The options of the lookup
// grid live here, so that the owners need not include the grid itself.

#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Types.h"

class TDataSource;
class TDBLookupGridEh;

enum TDBLookupGridEhOption {
  dlgColumnResizeEh,
  dlgColLinesEh,
  dlgRowLinesEh,
  dlgAutoSortMarkingEh,
  dlgMultiSortMarkingEh
};
RTL_ENUM_INFO(TDBLookupGridEhOption, "dlgColumnResizeEh", "dlgColLinesEh", "dlgRowLinesEh", "dlgAutoSortMarkingEh",
              "dlgMultiSortMarkingEh")
using TDBLookupGridEhOptions = TSet<TDBLookupGridEhOption>;
RTL_SET_INFO(TDBLookupGridEhOptions, TDBLookupGridEhOption)

class ILookupGridOwner {
 public:
  virtual ~ILookupGridOwner() = default;
  // The list source of the owner's drop-down box changed.
  virtual void SetDropDownBoxListSource(TDataSource* DataSource) = 0;
  // The owner's drop-down data grid (made on first use).
  virtual TDBLookupGridEh* GetLookupGrid() = 0;
  virtual TDBLookupGridEhOptions GetOptions() = 0;
  virtual void SetOptions(TDBLookupGridEhOptions Value) = 0;
};
