// The footer sum list over in-memory datasets: exact currency sums, averages
// and counts followed event by event, full recounts on open, filter and
// master changes, virtual record numbers for datasets without them, and the
// dataset's own event handlers kept in the chain.
#include "dbcontrols/DBSumList.h"
#include "platform/data/DataLink.h"
#include "platform/data/MemTableEh.h"
#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

namespace {

Currency Cur(double v) { return Currency::FromDouble(v); }

// A dataset of payments: amount (currency), price (float), weight (single),
// ratio (extended), note (string) and a key.
std::unique_ptr<TTestDataSet> MakePayments() {
  auto ds = std::make_unique<TTestDataSet>();
  ds->AddFieldDef("id", ftInteger)
      .AddFieldDef("amount", ftCurrency)
      .AddFieldDef("price", ftFloat)
      .AddFieldDef("weight", ftSingle)
      .AddFieldDef("ratio", ftExtended)
      .AddFieldDef("note", ftWideString, 20);
  return ds;
}

// The producer with one aggregate per (operation, field) pair given.
struct TSums {
  TDBSumListProducer Producer{nullptr};
  int Recounts = 0;
  int Changes = 0;
  TSums() {
    Producer.OnRecalcAll = [this](TObject*) { ++Recounts; };
    Producer.SumListChanged = [this](TObject*) { ++Changes; };
  }
  // Tests that check Recounts add their aggregates before SetDataSet: on a connected producer a
  // new or changed aggregate asks for a recount.
  TDBSum* Add(TGroupOperation Op, const String& FieldName) {
    TDBSum* sum = Producer.SumCollection()->Add();
    sum->SetGroupOperation(Op);
    sum->SetFieldName(FieldName);
    return sum;
  }
};

void EditAmount(TDataSet& ds, const Variant& value, const char* field = "amount") {
  ds.Edit();
  ds.FieldByName(field)->SetValue(value);
  ds.Post();
}

}  // namespace

TEST(SumList, CurrencySumsAreExact) {
  auto ds = MakePayments();
  for (int i = 1; i <= 3; ++i) ds->AddRecord({i, 0.1});
  ds->Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  s.Producer.SetDataSet(ds.get());
  // As doubles the three tenths would not make 0.3.
  ASSERT_NE(0.1 + 0.1 + 0.1, 0.3);
  EXPECT_EQ(sum->SumValue().Raw, 3000);
  EXPECT_EQ(sum->SumValue(), Cur(0.3));

  // Edited and inserted tenths keep the sum exact too.
  ds->First();
  // 0.3 less the old 0.1 plus the new 0.2 gives 0.4, and the appended 0.1 makes 0.5.
  EditAmount(*ds, 0.2);
  ds->Append();
  ds->FieldByName("amount")->SetAsFloat(0.1);
  ds->Post();
  EXPECT_EQ(sum->SumValue(), Cur(0.5));
}

// The divisor is the number of values, not of records, so it has to move whenever an edit turns a
// Null into a value or back. With no values the average is 0 instead of a division by zero.
TEST(SumList, AverageCountsOnlyValuesThatAreNotNull) {
  auto ds = MakePayments();
  for (int i = 1; i <= 3; ++i) ds->AddRecord({i, Variant::Null()});
  ds->Open();
  TSums s;
  TDBSum* avg = s.Add(goAvg, "amount");
  s.Producer.SetDataSet(ds.get());
  EXPECT_EQ(avg->SumValue(), Currency()) << "an average of Nulls only";
  EXPECT_EQ(avg->NotNullRecordCount(), 0);

  ds->First();
  EditAmount(*ds, 4);
  EXPECT_EQ(avg->SumValue(), Cur(4));
  EXPECT_EQ(avg->NotNullRecordCount(), 1);
  ds->Next();
  EditAmount(*ds, 1);
  EXPECT_EQ(avg->SumValue(), Cur(2.5));
  // Takes both the 1 and its count away again: 4 over one value, not 4 over two.
  EditAmount(*ds, Variant::Null());
  EXPECT_EQ(avg->SumValue(), Cur(4));
  ds->First();
  EditAmount(*ds, Variant::Null());
  EXPECT_EQ(avg->SumValue(), Currency());
  EXPECT_EQ(avg->NotNullRecordCount(), 0);

  // Averages round to ten-thousandths.
  ds->First();
  EditAmount(*ds, 1);
  ds->Next();
  EditAmount(*ds, 1);
  ds->Next();
  EditAmount(*ds, 0);
  // 2 / 3 is 0.66666..., which rounds up to 6667 ten-thousandths; cutting off would give 6666. The
  // 0 in the third record is a value and counts.
  EXPECT_EQ(avg->SumValue().Raw, 6667);
}

TEST(SumList, CountsRecordsAndValues) {
  auto ds = MakePayments();
  ds->AddRecord({1, 5});
  ds->AddRecord({2, Variant::Null()});
  ds->Open();
  TSums s;
  // Without a field name every record counts; with one, only the records where that field is not
  // Null.
  TDBSum* all = s.Add(goCount, "");
  TDBSum* filled = s.Add(goCount, "amount");
  s.Producer.SetDataSet(ds.get());
  EXPECT_EQ(all->SumValue(), Cur(2));
  EXPECT_EQ(filled->SumValue(), Cur(1));

  // A value set before the insert event is told counts at the post.
  ds->OnNewRecord = [](TDataSet* d) { d->FieldByName("amount")->SetAsFloat(7); };
  ds->Append();
  ds->Post();
  EXPECT_EQ(all->SumValue(), Cur(3));
  EXPECT_EQ(filled->SumValue(), Cur(2));

  ds->Locate("id", 2, TLocateOptions());
  EditAmount(*ds, 3);
  EXPECT_EQ(filled->SumValue(), Cur(3));
  ds->Delete();
  EXPECT_EQ(all->SumValue(), Cur(2));
  EXPECT_EQ(filled->SumValue(), Cur(2));
}

TEST(SumList, CancelLeavesTheSumsAndPostChangesThemByTheDifference) {
  auto ds = MakePayments();
  ds->AddRecord({1, 10});
  ds->AddRecord({2, 20});
  ds->Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  TDBSum* avg = s.Add(goAvg, "amount");
  s.Producer.SetDataSet(ds.get());
  ASSERT_EQ(sum->SumValue(), Cur(30));

  // The change is given up before a post, both in an existing record and in a new one; neither
  // 1000 may reach the sums.
  ds->Edit();
  ds->FieldByName("amount")->SetAsFloat(1000);
  ds->Cancel();
  ds->Append();
  ds->FieldByName("amount")->SetAsFloat(1000);
  ds->Cancel();
  EXPECT_EQ(sum->SumValue(), Cur(30));
  EXPECT_EQ(avg->SumValue(), Cur(15));

  ds->First();
  // 30 less the old 10 plus 12.5 is 32.5, and half of it 16.25: the value from before the edit
  // must still be known at the post.
  EditAmount(*ds, 12.5);
  EXPECT_EQ(sum->SumValue(), Cur(32.5));
  EXPECT_EQ(avg->SumValue(), Cur(16.25));
}

// A recount asked for while a record is being edited does not post it behind
// the user's back; it runs when the record is posted or cancelled.
TEST(SumList, RecountWaitsForTheRecordBeingEdited) {
  // The amounts are 1.5 times the id: 1.5, 3, 4.5 and 6, together 15. Other tests below rely on
  // the same values.
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  s.Producer.SetDataSet(ds.get());
  ds->Edit();
  ds->FieldByName("amount")->SetAsFloat(100);
  // A new aggregate on a connected producer asks for a recount. Walking the dataset now would
  // leave the record and so post it.
  TDBSum* rows = s.Add(goCount, "");
  EXPECT_EQ(ds->State(), dsEdit);
  EXPECT_EQ(ds->FieldByName("amount")->AsFloat(), 100);
  // Ends the wait: the recount sees the stored 100 in place of 1.5 and fills the new count as
  // well.
  ds->Post();
  EXPECT_EQ(sum->SumValue(), Cur(100 + 3 + 4.5 + 6));
  EXPECT_EQ(rows->SumValue(), Cur(4));

  ds->Append();
  rows->SetFieldName("amount");
  ds->Cancel();
  EXPECT_EQ(rows->SumValue(), Cur(4));
  EXPECT_EQ(ds->RecordCount(), 4);
}

// Sums over float fields of every width keep their fractions.
TEST(SumList, FloatFieldsSumAsFloats) {
  struct Case {
    const char* field;
    double a, b;
    double expected;
  };
  const Case cases[] = {
      {"weight", 1.25, 1.25, 2.5},        // single
      {"ratio", 0.3333, 0.6666, 0.9999},  // extended
      {"price", 2.75, 10.5, 13.25},       // float
      {"amount", 0.0001, 0.0002, 0.0003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto ds = MakePayments();
    // The dataset is connected while empty, so the first check rests on the events of the two
    // appends and the second on a walk over the records.
    ds->Open();
    TSums s;
    TDBSum* sum = s.Add(goSum, c.field);
    TDBSum* avg = s.Add(goAvg, c.field);
    s.Producer.SetDataSet(ds.get());
    ds->Append();
    ds->FieldByName(c.field)->SetAsFloat(c.a);
    ds->Post();
    ds->Append();
    ds->FieldByName(c.field)->SetAsFloat(c.b);
    ds->Post();
    EXPECT_EQ(sum->SumValue(), Cur(c.expected));
    s.Producer.RecalcAll();
    EXPECT_EQ(sum->SumValue(), Cur(c.expected)) << "recounted";
    // Half of 0.0003 is not a whole number of ten-thousandths, so Currency's own division serves
    // as the reference for the rounding.
    EXPECT_EQ(avg->SumValue(), Cur(c.expected) / Int64(2));
  }
}

// Insert, edit and delete are followed from the events alone; the dataset's
// own handlers still run, and they are back in their slots once the sum list
// is off.
TEST(SumList, FollowsEveryChangeWithoutWalkingAndKeepsTheDataSetsHandlers) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(50));
  std::map<String, int> calls;
  auto count = [&calls](const char* name) { return [&calls, name](TDataSet*) { ++calls[name]; }; };
  // Put in place before SetDataSet, so that the sum list finds the handlers in the slots and has
  // to call them from its own.
  ds->AfterEdit = count("AfterEdit");
  ds->AfterInsert = count("AfterInsert");
  ds->AfterPost = count("AfterPost");
  ds->AfterCancel = count("AfterCancel");
  ds->BeforeDelete = count("BeforeDelete");
  ds->AfterDelete = count("AfterDelete");
  ds->AfterScroll = count("AfterScroll");
  ds->AfterOpen = count("AfterOpen");
  ds->AfterClose = count("AfterClose");
  ds->Open();

  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  TDBSum* rows = s.Add(goCount, "");
  s.Producer.SetDataSet(ds.get());
  // 1.5 times the sum of the ids 1 to 50, which is 1275: 1912.5.
  const Currency total = Cur(1.5 * 50 * 51 / 2);
  ASSERT_EQ(sum->SumValue(), total);
  ASSERT_EQ(s.Recounts, 1);
  // The recount scrolled through the records and so called AfterScroll; only what follows is to be
  // counted.
  calls.clear();

  // Every scroll of the recount's walk goes on to the dataset's handler, but
  // the recount is over: from now on nothing walks.
  ds->Append();
  ds->FieldByName("amount")->SetAsFloat(100);
  ds->Post();
  ds->Locate("id", 10, TLocateOptions());
  EditAmount(*ds, 0);
  ds->Edit();
  ds->Cancel();
  ds->Locate("id", 20, TLocateOptions());
  ds->Delete();
  // The append adds 100, id 10 falls from 15 to 0, and id 20 goes with its 30; the cancelled edit
  // adds nothing: 1967.5.
  EXPECT_EQ(sum->SumValue(), total + Cur(100) - Cur(15) - Cur(30));
  EXPECT_EQ(rows->SumValue(), Cur(50));
  EXPECT_EQ(s.Recounts, 1) << "no change walked the dataset again";
  EXPECT_GE(s.Changes, 3);
  for (const char* name :
       {"AfterInsert", "AfterPost", "AfterEdit", "AfterCancel", "BeforeDelete", "AfterDelete", "AfterScroll"})
    EXPECT_GT(calls[name], 0) << name;
  EXPECT_EQ(calls["AfterPost"], 2);
  EXPECT_EQ(calls["AfterEdit"], 2);
  EXPECT_EQ(calls["BeforeDelete"], 1);

  ds->Close();
  EXPECT_EQ(calls["AfterClose"], 1);
  EXPECT_EQ(sum->SumValue(), Currency());
  ds->Open();
  EXPECT_EQ(calls["AfterOpen"], 1);
  EXPECT_EQ(sum->SumValue(), total + Cur(100) - Cur(15) - Cur(30)) << "opening counts again";

  // Off: the handlers are the dataset's own again, the sums stand still.
  s.Producer.SetActive(false);
  calls.clear();
  ds->First();
  EditAmount(*ds, 1000);
  EXPECT_EQ(sum->SumValue(), Currency());
  EXPECT_EQ(calls["AfterEdit"], 1);
  EXPECT_EQ(calls["AfterPost"], 1);
  // While the sum list is off the slots belong to the dataset and may be changed freely; switching
  // on takes whatever they hold then.
  ds->AfterEdit = nullptr;
  ds->AfterPost = nullptr;

  // On again: counted at once.
  s.Producer.SetActive(true);
  // Counted afresh, so the edit of id 1 from 1.5 to 1000, which went unseen while off, is in the
  // total.
  EXPECT_EQ(sum->SumValue(), total + Cur(100) - Cur(15) - Cur(30) + Cur(1000) - Cur(1.5));
}

// A handler somebody chains behind the sum list's hook while it holds the
// events is not lost when the events are given back.
TEST(SumList, HandlerChainedLaterSurvivesTheHandBack) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(3));
  int own = 0, later = 0;
  ds->AfterPost = [&own](TDataSet*) { ++own; };
  ds->Open();
  auto sums = std::make_unique<TSums>();
  TDBSum* sum = sums->Add(goSum, "amount");
  sums->Producer.SetDataSet(ds.get());
  // This is the sum list's own hook. The new handler keeps a copy of it and so still calls it
  // after the producer is gone.
  TDataSetNotifyEvent previous = ds->AfterPost;
  ds->AfterPost = [&later, previous](TDataSet* d) {
    ++later;
    previous(d);
  };
  EditAmount(*ds, 10);
  EXPECT_EQ(sum->SumValue(), Cur(10 + 3 + 4.5));
  EXPECT_EQ(own, 1);
  EXPECT_EQ(later, 1);

  sums.reset();  // the producer goes: events given back
  // The slot still holds the later handler, so restoring the old one would lose it. The copied
  // hook must now work without its producer and pass the call on.
  EditAmount(*ds, 20);
  EXPECT_EQ(own, 2);
  EXPECT_EQ(later, 2);
}

TEST(SumList, FilterChangeRecounts) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(10));
  ds->Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  TDBSum* rows = s.Add(goCount, "");
  s.Producer.SetDataSet(ds.get());
  ASSERT_EQ(rows->SumValue(), Cur(10));
  ASSERT_EQ(s.Recounts, 1);

  ds->Next();
  ds->Last();
  EXPECT_EQ(s.Recounts, 1) << "scrolling alone counts nothing";

  ds->SetFilter("id > 6");
  EXPECT_EQ(s.Recounts, 1) << "a filter not applied changes nothing";
  // Applying the filter changes which records are seen, so the values are counted anew: ids 7 to
  // 10 give 1.5 * 34 = 51.
  ds->SetFiltered(true);
  EXPECT_EQ(s.Recounts, 2);
  EXPECT_EQ(rows->SumValue(), Cur(4));
  EXPECT_EQ(sum->SumValue(), Cur(1.5 * (7 + 8 + 9 + 10)));
  EXPECT_EQ(s.Producer.Filter(), "id > 6");

  // The filter is already applied, so this time the new text alone recounts: 1.5 + 3 = 4.5.
  ds->SetFilter("id <= 2");
  EXPECT_EQ(s.Recounts, 3);
  EXPECT_EQ(sum->SumValue(), Cur(4.5));
  ds->SetFiltered(false);
  EXPECT_EQ(rows->SumValue(), Cur(10));
  EXPECT_FALSE(s.Producer.Filtered());
}

// With virtual records on, the producer keeps its own list of the records and takes RecNo and
// RecordCount from it, where the unsequenced dataset has no numbers to offer.
TEST(SumList, VirtualRecordsNumberAnUnsequencedDataSet) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(3));
  ds->SetSequenced(false);
  ds->Open();
  TSums s;
  s.Producer.SetDataSet(ds.get());
  EXPECT_FALSE(s.Producer.IsSequenced()) << "without virtual records";
  EXPECT_EQ(s.Producer.RecordCount(), 3) << "the dataset's own count";

  s.Producer.SetVirtualRecords(true);
  EXPECT_TRUE(s.Producer.IsSequenced());
  EXPECT_EQ(s.Producer.RecordCount(), 3);
  ds->Locate("id", 2, TLocateOptions());
  EXPECT_EQ(s.Producer.RecNo(), 2);
  s.Producer.SetRecNo(3);
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 3);
  EXPECT_EQ(s.Producer.RecNo(), 3);
  s.Producer.SetRecNo(1);
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 1);
  // Numbers run from 1 to RecordCount; a number on either side raises and is not clamped.
  EXPECT_THROW(s.Producer.SetRecNo(4), EListError);
  EXPECT_THROW(s.Producer.SetRecNo(0), EListError);

  // An inserted record takes its place in the dataset's order when posted.
  ds->Locate("id", 2, TLocateOptions());
  // Insert places the record before id 2, so it gets number 2 and the ids 2 and 3 move up to 3 and
  // 4.
  ds->Insert();
  ds->FieldByName("name")->SetAsString("between");
  ds->Post();
  EXPECT_EQ(s.Producer.RecordCount(), 4);
  EXPECT_EQ(s.Producer.RecNo(), 2);
  ds->Last();
  EXPECT_EQ(s.Producer.RecNo(), 4);
  ds->Append();
  ds->Post();
  EXPECT_EQ(s.Producer.RecordCount(), 5);
  EXPECT_EQ(s.Producer.RecNo(), 5);

  // A deleted one leaves it.
  s.Producer.SetRecNo(2);
  // Removes the record inserted above; the numbers behind it close up again, which the walk below
  // checks by going to each number in turn.
  ds->Delete();
  EXPECT_EQ(s.Producer.RecordCount(), 4);
  ds->First();
  QStringList order;
  for (int i = 1; i <= s.Producer.RecordCount(); ++i) {
    s.Producer.SetRecNo(i);
    EXPECT_EQ(s.Producer.RecNo(), i);
    order << ds->FieldByName("id")->AsString();
  }
  EXPECT_EQ(order.size(), 4);
  EXPECT_EQ(order.first(), "1");
  EXPECT_EQ(order.at(1), "2");

  // An empty dataset is sequenced; a sequenced one answers for itself.
  ds->Close();
  ds->EmptyTable();
  ds->Open();
  EXPECT_EQ(s.Producer.RecordCount(), 0);
  EXPECT_TRUE(s.Producer.IsSequenced());
  ds->SetSequenced(true);
  s.Producer.RecalcAll();
  EXPECT_TRUE(s.Producer.IsSequenced());
  EXPECT_EQ(s.Producer.VirtualRecList()->Count(), 0);
}

// A delete that fails leaves the values and the virtual records as they were.
TEST(SumList, FailedDeleteLeavesTheSums) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->SetSequenced(false);
  ds->OnApplyDelete = [](const TMemRow&) { throw EDatabaseError("the row is locked"); };
  ds->Open();
  TSums s;
  s.Producer.SetVirtualRecords(true);
  TDBSum* sum = s.Add(goSum, "amount");
  TDBSum* rows = s.Add(goCount, "");
  s.Producer.SetDataSet(ds.get());
  ds->Locate("id", 2, TLocateOptions());
  // Nothing may be subtracted until the delete has succeeded: the sum stays 1.5 + 3 + 4.5 + 6 =
  // 15.
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  EXPECT_EQ(sum->SumValue(), Cur(15));
  EXPECT_EQ(rows->SumValue(), Cur(4));
  EXPECT_EQ(s.Producer.RecordCount(), 4);

  // The next delete that succeeds counts once.
  ds->OnApplyDelete = nullptr;
  // The cursor is still on id 2 with amount 3, so 15 becomes 12. A value left over from the failed
  // try would make it 9.
  ds->Delete();
  EXPECT_EQ(sum->SumValue(), Cur(12));
  EXPECT_EQ(rows->SumValue(), Cur(3));
  EXPECT_EQ(s.Producer.RecordCount(), 3);
}

// Random inserts, edits, cancels and deletes: the values followed from the
// events always equal those of a full recount.
TEST(SumList, FollowedValuesMatchARecount) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(30));
  ds->Open();
  TSums s;
  const TGroupOperation ops[] = {goSum, goAvg, goCount};
  for (TGroupOperation op : ops) s.Add(op, "amount");
  s.Add(goCount, "");
  s.Producer.SetDataSet(ds.get());
  TSums check;
  for (TGroupOperation op : ops) check.Add(op, "amount");
  check.Add(goCount, "");
  // Kept off until the end, so it follows no events and its values come from a count over the
  // final records.
  check.Producer.SetActive(false);

  std::mt19937 rng(19);
  for (int step = 0; step < 300; ++step) {
    if (!ds->IsEmpty()) ds->SetRecNo(1 + int(rng() % unsigned(ds->RecordCount())));
    // About one value in four is Null, so the edits also cross between Null and a value; the
    // others run from 0 to 999.99.
    const Variant value = rng() % 4 == 0 ? Variant::Null() : Variant(double(rng() % 100000) / 100);
    // 3 and 4 fall to the default, so an edit comes up about twice as often as each other action.
    switch (rng() % 5) {
      case 0: ds->Insert(); break;
      case 1: ds->Append(); break;
      case 2:
        if (!ds->IsEmpty()) ds->Delete();
        continue;
      default: ds->Edit();
    }
    ds->FieldByName("amount")->SetValue(value);
    if (rng() % 6 == 0)
      ds->Cancel();
    else
      ds->Post();
  }
  check.Producer.SetDataSet(ds.get());
  check.Producer.SetActive(true);
  // If the followed producer had recounted along the way, the comparison would only set one
  // recount against another.
  ASSERT_EQ(s.Recounts, 1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.Producer.SumCollection()->Items(i)->SumValue(), check.Producer.SumCollection()->Items(i)->SumValue());
  }
}

namespace {

// A detail dataset whose master is named by its published MasterSource.
class TDetailDataSet : public TTestDataSet {
  RTL_CLASS(TDetailDataSet, TTestDataSet)
 public:
  explicit TDetailDataSet(TComponent* AOwner = nullptr) : TTestDataSet(AOwner) {}
  RTL_PROPERTY(TDataSource*, MasterSource, nullptr, )
};

}  // namespace

TEST(SumList, MasterScrollRecountsTheDetails) {
  std::unique_ptr<TTestDataSet> master(MakeNumberedDataSet(3));
  master->Open();
  TDataSource source(nullptr);
  source.SetDataSet(master.get());
  TDetailDataSet detail;
  detail.AddFieldDef("master", ftInteger).AddFieldDef("amount", ftCurrency);
  // Master m has m details of 10 * m each, so the sums are 10, 40 and 90 and no two masters can be
  // confused.
  for (int m = 1; m <= 3; ++m)
    for (int i = 0; i < m; ++i) detail.AddRecord({m, 10 * m});
  detail.SetMasterSource(&source);
  // The detail shows the records of the master's record; the master's own
  // handler refreshes it.
  int masterId = 1;
  detail.SetOnFilterRecord(
      [&](TDataSet* d, bool& accept) { accept = d->FieldByName("master")->AsInteger() == masterId; });
  detail.SetFiltered(true);
  int masterScrolls = 0;
  // Set before the producer takes the master's events, so the producer has to call it from its own
  // hook.
  master->AfterScroll = [&](TDataSet*) {
    ++masterScrolls;
    // The id must be read before Refresh, because the filter compares the details with masterId.
    masterId = master->FieldByName("id")->AsInteger();
    detail.Refresh();
  };
  detail.Open();

  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  s.Producer.SetDataSet(&detail);
  ASSERT_EQ(s.Producer.MasterDataSet(), master.get());
  EXPECT_EQ(sum->SumValue(), Cur(10));
  master->Next();
  EXPECT_EQ(masterScrolls, 1);
  // One move of the master costs one recount, though the handler refreshes the detail as well. The
  // count has to see the refreshed records, or the sum would still be 10.
  EXPECT_EQ(s.Recounts, 2);
  EXPECT_EQ(sum->SumValue(), Cur(40));
  master->Next();
  EXPECT_EQ(sum->SumValue(), Cur(90));

  s.Producer.SetDataSet(nullptr);
  EXPECT_EQ(s.Producer.MasterDataSet(), nullptr);
  master->First();
  EXPECT_EQ(masterScrolls, 3) << "the master's handler is its own again";
}

TEST(SumList, ExternalRecalcLeavesTheCountingToTheHandler) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  int after = 0;
  s.Producer.OnAfterRecalcAll = [&](TObject*) { ++after; };
  s.Producer.SetDataSet(ds.get());
  ASSERT_EQ(after, 1);
  ASSERT_EQ(sum->SumValue(), Cur(15));

  // Replaces the handler TSums installed, so it has to count Recounts itself. With external
  // recalculation on, the value it sets stands.
  s.Producer.OnRecalcAll = [&](TObject*) {
    ++s.Recounts;
    sum->SetSumValue(Cur(42));
  };
  const int changes = s.Changes;
  s.Producer.SetExternalRecalc(true);
  EXPECT_EQ(sum->SumValue(), Cur(42));
  EXPECT_EQ(after, 1) << "OnAfterRecalcAll is not fired";
  EXPECT_GT(s.Changes, changes);
}

TEST(SumList, SettingUpWhileInactiveTakesNoEvents) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  s.Producer.SetActive(false);
  // A stale value to be cleared by connecting; without it the check for 0 would pass even if
  // nothing happened.
  sum->SetSumValue(Cur(5));
  s.Producer.SetDataSet(ds.get());
  EXPECT_EQ(s.Producer.DataSet(), ds.get());
  EXPECT_EQ(sum->SumValue(), Currency()) << "values cleared";
  EXPECT_FALSE(bool(ds->AfterPost)) << "no handler installed";
  EditAmount(*ds, 100);
  EXPECT_EQ(sum->SumValue(), Currency());
  EXPECT_EQ(s.Recounts, 0);

  // Changing an aggregate while active counts again.
  s.Producer.SetActive(true);
  EXPECT_EQ(sum->SumValue(), Cur(100 + 3 + 4.5 + 6));
  sum->SetFieldName("id");
  EXPECT_EQ(sum->SumValue(), Cur(10));
  // The field name is matched without regard to case, but the operation must match too.
  EXPECT_EQ(s.Producer.SumCollection()->GetSumByOpAndFName(goSum, "ID"), sum);
  EXPECT_EQ(s.Producer.SumCollection()->GetSumByOpAndFName(goAvg, "id"), nullptr);
}

TEST(SumList, MissingFieldRaisesAndTheDataSetStaysUsable) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->Open();
  ds->Locate("id", 3, TLocateOptions());
  TSums s;
  s.Add(goSum, "amount");
  s.Add(goSum, "nothing");
  // The error comes up in the middle of counting; the controls, the changing flag and the current
  // record must all be put back on the way out.
  EXPECT_THROW(s.Producer.SetDataSet(ds.get()), EDatabaseError);
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_FALSE(s.Producer.Changing());
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 3);
  // Editing and posting raise the same error; the record is posted all the
  // same.
  EXPECT_THROW(ds->Edit(), EDatabaseError);
  // The error comes from the sum list's handler after the dataset has entered dsEdit, so the edit
  // goes on in spite of it.
  ASSERT_EQ(ds->State(), dsEdit);
  ds->FieldByName("amount")->SetAsFloat(1);
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->FieldByName("amount")->AsFloat(), 1);
}

TEST(SumList, DataSetDestroyedFirstIsForgotten) {
  auto ds = std::unique_ptr<TTestDataSet>(MakeNumberedDataSet(2));
  ds->Open();
  TSums s;
  s.Add(goSum, "amount");
  s.Producer.SetDataSet(ds.get());
  ds.reset();
  EXPECT_EQ(s.Producer.DataSet(), nullptr);
  EXPECT_EQ(s.Producer.RecordCount(), 0);
  EXPECT_EQ(s.Producer.RecNo(), 0);
  // Without a dataset this does nothing, while on a connected one a number out of range raises.
  // RecalcAll likewise returns quietly.
  s.Producer.SetRecNo(1);
  s.Producer.RecalcAll();
}

TEST(SumList, AssignCopiesSettingsAndAggregates) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->Open();
  TSums a;
  a.Add(goCount, "");
  a.Add(goAvg, "amount");
  a.Producer.SetVirtualRecords(true);
  TSums b;
  // b takes the events first and a hooks in on top. At the end of the test b is destroyed first,
  // from under a's hook.
  b.Producer.SetDataSet(ds.get());
  a.Producer.SetDataSet(ds.get());
  // Replaces b's aggregates with a's and counts them for b: 4 records, and 15 / 4 = 3.75.
  b.Producer.Assign(&a.Producer);
  ASSERT_EQ(b.Producer.SumCollection()->Count(), 2);
  EXPECT_TRUE(b.Producer.VirtualRecords());
  EXPECT_EQ(b.Producer.SumCollection()->Items(1)->GroupOperation(), goAvg);
  EXPECT_EQ(b.Producer.SumCollection()->Items(0)->SumValue(), Cur(4));
  EXPECT_EQ(b.Producer.SumCollection()->Items(1)->SumValue(), Cur(3.75));
}

namespace {

// The in-memory table interface answering nothing but its defaults.
class TMemTableStub : public IMemTableEh {
 public:
  // Positions answer -1 for none, counts 0 and references null, so a subclass overrides only the
  // calls its test is about.
  int FetchRecords(int) override { return 0; }
  int GetCurrentRecordViewNo() override { return -1; }
  int GetViewRecordCount() override { return 0; }
  int BookmarkToViewNo(const TBookmark&) override { return -1; }
  TObject* GetCurrentRecordRef() override { return nullptr; }
  void GotoRecordRef(TObject*) override {}
  void InstantReadEnter(int) override {}
  void InstantReadLeave() override {}
  int GetInstantReadViewNo() override { return -1; }
  bool GetTreeViewMode() override { return false; }
  int GetTreeNodeLevel() override { return 0; }
  bool GetTreeNodeHasChildren() override { return false; }
  bool GetTreeNodeExpanded() override { return false; }
  bool GetTreeLevelHasNextSibling(int) override { return false; }
  int GetPrevTreeNodeLevel() override { return -1; }
  int GetNextTreeNodeLevel() override { return -1; }
  int SetTreeNodeExpanded(int, bool) override { return 0; }
  void GetAggregatesValues(const String&, TAggrFunctionsEh, TAggrResultsEh&) override {}
  std::shared_ptr<IMemTableDataFieldValueListEh> GetFieldValueList(const String&) override { return nullptr; }
  String GetLikeWildcardForSeveralCharacters() override { return "*"; }
  bool MoveRecords(const std::vector<TBookmark>&, int, int, bool) override { return false; }
  int AddFilterProc(const TMemTableFilterProcEh&, TObject*) override { return 0; }
  void UpdateFilterProc(int, const TMemTableFilterProcEh&, TObject*) override {}
  void RemoveFilterProc(int) override {}
  void RegisterEventReceiver(IMemTableViewReceiverEh*) override {}
  void UnregisterEventReceiver(IMemTableViewReceiverEh*) override {}
  void BeginGroupingStructChange() override {}
  void EndGroupingStructChange(bool) override {}
};

// A dataset that computes aggregates itself.
class TAggregatingDataSet : public TTestDataSet, public TMemTableStub {
 public:
  int Fetches = 0;
  int FetchRecords(int Count) override {
    Fetches += Count == -1 ? 1 : 0;
    return 0;
  }
  void GetAggregatesValues(const String& FieldName, TAggrFunctionsEh Functions, TAggrResultsEh& Results) override {
    // The sum is the length of the field name, 6 for amount, and the count a fixed 99: neither
    // could come from the records, as the test leaves the table empty. The average is not
    // answered.
    if (Functions.Contains(agfSumEh)) Results[agfSumEh] = Currency::FromDouble(FieldName.size());
    if (Functions.Contains(agfCountEh)) Results[agfCountEh] = Currency::FromInt(99);
  }
};

}  // namespace

TEST(SumList, InMemoryTableAnswersItself) {
  TAggregatingDataSet ds;
  ds.AddFieldDef("amount", ftFloat);
  ds.Open();
  TSums s;
  TDBSum* sum = s.Add(goSum, "amount");
  TDBSum* rows = s.Add(goCount, "");
  TDBSum* avg = s.Add(goAvg, "amount");
  s.Producer.SetDataSet(&ds);
  // Connecting asks for the records once, not once per aggregate.
  EXPECT_EQ(ds.Fetches, 1);
  EXPECT_EQ(sum->SumValue(), Cur(6));
  EXPECT_EQ(rows->SumValue(), Cur(99));
  EXPECT_EQ(avg->SumValue(), Currency()) << "no result reads as 0";
}

RTL_CLASS_IMPL(TDetailDataSet)
