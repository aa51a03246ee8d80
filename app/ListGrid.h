#pragma once
// TListGrid: the grid of every list of the program (MakeListGrid in
// ListDialog.h makes it): a data grid that keeps plain Enter for itself.
// In a window with an "Ok" button (the order editor's works, materials and
// photos, a stock document's lines, the stock line dialog's history) Enter
// in the list would otherwise press "Ok" and close the window; here it goes
// to the list, whose keys (ListKeys.h) open the current record as F2 and a
// double click do, and do nothing on an empty list or a list without that
// command. Ctrl+C and Ctrl+Insert copy the highlighted row, titles first,
// when no rows are selected (the grid alone would copy its current cell,
// which a list that highlights whole rows does not show), and the selected
// rows otherwise.

#include "grid/DBGridEh.h"

class TListGrid : public TDBGridEh {
  RTL_CLASS(TListGrid, TDBGridEh)
 public:
  explicit TListGrid(TComponent* AOwner);

 protected:
  void CMWantSpecialKey(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
};
