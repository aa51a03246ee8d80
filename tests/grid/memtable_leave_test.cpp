// A data grid in the in-memory mode leaves the table it shows when it goes:
// also when the table's owner has already marked the table as going (a form
// marks every component it owns and frees its controls first), the table
// still closes later and must not tell the grid, gone by then, of its close.
#include "grid/DBGridEh.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/DataLink.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// An in-memory table that keeps the receivers it hears of.
class TReceiverKeepingTableEh : public TMemTableDataSetEh {
 public:
  using TMemTableDataSetEh::TMemTableDataSetEh;
  void RegisterEventReceiver(IMemTableViewReceiverEh* Receiver) override {
    Receivers.insert(Receiver);
    TMemTableDataSetEh::RegisterEventReceiver(Receiver);
  }
  void UnregisterEventReceiver(IMemTableViewReceiverEh* Receiver) override {
    Receivers.erase(Receiver);
    TMemTableDataSetEh::UnregisterEventReceiver(Receiver);
  }
  std::set<IMemTableViewReceiverEh*> Receivers;
};

class GridMemTableLeaveTest : public UiTestBase {};

}  // namespace

TEST_F(GridMemTableLeaveTest, AGridGoingBeforeItsMarkedTableLeavesIt) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "the owner marked the table as going" : "the table stays");
    TComponent owner(nullptr);
    auto* table = new TReceiverKeepingTableEh(&owner);
    table->FieldDefs().Add("id", ftInteger);
    table->Open();
    auto* source = new TDataSource(&owner);
    source->SetDataSet(table);
    auto* grid = new TDBGridEh(nullptr);
    grid->SetDataSource(source);
    ASSERT_TRUE(grid->MemTableSupport());
    IMemTableViewReceiverEh* receiver = grid;
    ASSERT_EQ(table->Receivers.count(receiver), 1u);

    if (marked) owner.Destroying();
    delete grid;
    EXPECT_EQ(table->Receivers.count(receiver), 0u);
    // A receiver left behind would be told of the table's close below.
    if (table->Receivers.count(receiver) != 0) table->TMemTableDataSetEh::UnregisterEventReceiver(receiver);
  }
}
