#pragma once
// TDBGridEhSumList: the sum list a data grid owns (its SumList). The grid
// points it at its data source's dataset and the column footers register
// their sums, averages and counts in its collection; every change of the
// values repaints the grid's footer rows (the grid's SumListChanged).
//
//   grid->SumList()->SetActive(true);             // off until switched on
//   grid->Columns()->...->Footer()->SetValueType(fvtSum);
//
// While the grid is being designed the list works too, but leaves the
// dataset's event handlers alone: it only notes the events as taken over,
// and the grid counts again when its data changes. A recount does nothing
// while the grid is being loaded.

#include "dbcontrols/DBSumList.h"

class TCustomDBGridEh;

class TDBGridEhSumList : public TDBSumListProducer {
  RTL_CLASS(TDBGridEhSumList, TDBSumListProducer)
 public:
  explicit TDBGridEhSumList(TComponent* AOwner);

  // The grid that owns the list, or nullptr.
  TCustomDBGridEh* Grid() const;

  void RecalcAll() override;

 protected:
  void SetDataSetEvents() override;
  void ReturnEvents() override;

 private:
  bool GridDesigning() const;
};
