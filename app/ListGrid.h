#pragma once
// TListGrid: the grid of every list of the program (MakeListGrid in
// ListDialog.h makes it): a data grid that keeps plain Enter for itself.
// In a window with an "Ok" button (the order editor's works, materials and
// photos, a stock document's lines, the stock line dialog's history) Enter
// in the list would otherwise press "Ok" and close the window; here it goes
// to the list, whose keys (ListKeys.h) open the current record as F2 and a
// double click do, and do nothing on an empty list or a list without that
// command. Copying is the grid's own: Ctrl+C and Ctrl+Insert copy the
// selected rows, or the current cell when no rows are selected.

#include "grid/DBGridEh.h"

class TListGrid : public TDBGridEh {
  RTL_CLASS(TListGrid, TDBGridEh)
 public:
  explicit TListGrid(TComponent* AOwner);

 protected:
  void CMWantSpecialKey(TMessage& Message) override;
};
