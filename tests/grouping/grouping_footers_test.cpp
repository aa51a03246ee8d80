// Group footers: aggregating the records of a group, finishing the values,
// their texts with the function names, the grid's hooks, and the footer
// items that follow the grid's columns.

#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "tests/grouping/grouping_fixture.h"
#include "tests/grouping/print_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

// The default set of a TFooterRun. The position of a type in the list is also the index of its
// footer.
const TGroupFooterValueTypeEh AllTypes[] = {gfvSumEh, gfvAvgEh, gfvCountEh,      gfvMaxEh,
                                            gfvMinEh, gfvNonEh, gfvStaticTextEh, gfvCustomEh};

// One table of values v (of FieldType) with a grand footer per value type;
// the finished values and their texts.
struct TFooterRun {
  // The order matters: the sink makes its columns from the dataset's fields when it is
  // constructed, so the table must be open by then. The records are posted before the sink
  // listens, so the single rebuild at the end computes the values.
  TFooterRun(TFieldType FieldType, std::initializer_list<Variant> Values,
             std::vector<TGroupFooterValueTypeEh> ATypes = {std::begin(AllTypes), std::end(AllTypes)})
      : Types(std::move(ATypes)), Table(new TMemTableDataSetEh(nullptr)) {
    Table->FieldDefs().Add("v", FieldType, FieldType == ftWideString ? 20 : 0);
    Table->Open();
    for (const Variant& value : Values) {
      TMemoryRecordEh* rec = Table->RecordsList()->NewRecord();
      rec->SetDataValue(0, dvvValueEh, value);
      rec->Post();
    }
    Sink = std::make_unique<TFakeGridSink>(Table.get());
    Groups = std::make_unique<TGridDataGroupsEh>(Sink.get());
    Sink->Groups = Groups.get();
    for (TGroupFooterValueTypeEh type : Types) {
      TGridDataGroupFooterEh* footer = Groups->Footers()->Add();
      footer->ColumnItems()->Items(0)->SetValueType(type);
    }
    // No group level is added, so the records hang directly under the root and its footers cover
    // the whole table.
    Groups->SetActive(true);
    Groups->GroupDataTree()->RebuildDataTreeEx();
  }
  // Finds the footer by the position of Type in Types. Ask only for types the run was made with:
  // for others the search ends at Types.size(), one past the last footer.
  TGridDataGroupFooterColumnItemEh* Item(TGroupFooterValueTypeEh Type) const {
    return Groups->Footers()
        ->Items(int(std::find(Types.begin(), Types.end(), Type) - Types.begin()))
        ->ColumnItems()
        ->Items(0);
  }
  // The item describes the calculation, while the value sits in the root's footer node with the
  // same index as the item's footer.
  Variant Value(TGroupFooterValueTypeEh Type) const {
    TGroupDataTreeNodeEh* root = Groups->GroupDataTree()->GroupRoot();
    return Item(Type)->AggrValue(root->FooterItems(Item(Type)->Footer()->Index()));
  }
  String Text(TGroupFooterValueTypeEh Type) const { return Item(Type)->ConvertToDisplayText(Value(Type)); }

  // Members are destroyed in reverse order, which is needed here: Groups refers to Sink as its
  // host, and the sink's destructor unregisters from Table.
  std::vector<TGroupFooterValueTypeEh> Types;
  std::unique_ptr<TMemTableDataSetEh> Table;
  std::unique_ptr<TFakeGridSink> Sink;
  std::unique_ptr<TGridDataGroupsEh> Groups;
};

// Keeps Unassigned and Null apart from real text, so an expected "" in the tables means a value
// that is neither.
String Show(const Variant& V) {
  if (V.IsEmpty()) return "Unassigned";
  if (V.IsNull()) return "Null";
  return VarToStr(V);
}

}  // namespace

TEST(GroupFooters, AggregatesOfAGroup) {
  struct Case {
    const char* Name;
    TFieldType Type;
    std::initializer_list<Variant> Values;
    std::map<TGroupFooterValueTypeEh, const char*> Expected;
  };
  const Variant null = Variant::Null();
  // Nulls are skipped, not counted as zero: 4, Null, 2 gives sum 6, count 2 and average 6 / 2 = 3.
  // With only Nulls the sum is Null, but with no records it stays Unassigned; the count is 0 in
  // both cases.
  const Case cases[] = {
      {"all Null",
       ftFloat,
       {null, null},
       {{gfvSumEh, "Null"}, {gfvAvgEh, "Null"}, {gfvCountEh, "0"}, {gfvMaxEh, "Null"}, {gfvMinEh, "Null"}}},
      {"one Null of three",
       ftFloat,
       {4.0, null, 2.0},
       {{gfvSumEh, "6"}, {gfvAvgEh, "3"}, {gfvCountEh, "2"}, {gfvMaxEh, "4"}, {gfvMinEh, "2"}}},
      {"Null first",
       ftFloat,
       {null, 5.0, 1.0},
       {{gfvSumEh, "6"}, {gfvAvgEh, "3"}, {gfvCountEh, "2"}, {gfvMaxEh, "5"}, {gfvMinEh, "1"}}},
      {"no records",
       ftFloat,
       {},
       {{gfvSumEh, "Unassigned"}, {gfvAvgEh, "Unassigned"}, {gfvCountEh, "0"}, {gfvStaticTextEh, "Unassigned"}}},
      {"texts",
       ftWideString,
       {"pear", "apple", null, "plum"},
       {{gfvMaxEh, "plum"}, {gfvMinEh, "apple"}, {gfvCountEh, "3"}}},
      {"without a handler",
       ftFloat,
       {1.0, 2.0},
       {{gfvStaticTextEh, "StaticText"}, {gfvCustomEh, "Custom"}, {gfvNonEh, ""}}},
  };
  for (const Case& c : cases) {
    // Only the types a case lists get a footer, so the text case, for example, never asks for a
    // sum of strings.
    std::vector<TGroupFooterValueTypeEh> types;
    for (auto [type, expected] : c.Expected) types.push_back(type);
    TFooterRun run(c.Type, c.Values, types);
    for (auto [type, expected] : c.Expected)
      EXPECT_EQ(Show(run.Value(type)), expected) << c.Name << ", " << AggrFuncNameEh(type).toStdString() << int(type);
  }
}

TEST(GroupFooters, TextsAndFunctionNames) {
  // The sum is 5 over 3 records, so the average 5 / 3 appears as 1.6667 under the default format.
  TFooterRun run(ftFloat, {1.0, 2.0, 2.0});
  EXPECT_EQ(run.Text(gfvAvgEh), "1.6667");
  EXPECT_EQ(run.Text(gfvSumEh), "5");
  EXPECT_EQ(run.Text(gfvStaticTextEh), "StaticText");
  EXPECT_EQ(run.Text(gfvCustomEh), "Custom");
  // The defaults turn the names on for every footer and item that keeps no
  // value of its own.
  run.Groups->FootersDefValues()->SetShowFunctionName(true);
  // Static and custom texts get no function name even when names are switched on.
  const std::pair<TGroupFooterValueTypeEh, const char*> texts[] = {
      {gfvSumEh, "Sum = 5"}, {gfvAvgEh, "Avg = 1.6667"},      {gfvCountEh, "Cnt = 3"}, {gfvMaxEh, "Max = 2"},
      {gfvMinEh, "Min = 1"}, {gfvStaticTextEh, "StaticText"}, {gfvCustomEh, "Custom"}};
  for (auto [type, text] : texts) EXPECT_EQ(run.Text(type), text);
  // A value set on the item overrides the default, and below one set on the footer does the same.
  // Each type has its own footer here, so switching one off leaves the others alone.
  run.Item(gfvSumEh)->SetShowFunctionName(false);
  EXPECT_EQ(run.Text(gfvSumEh), "5");
  run.Item(gfvAvgEh)->Footer()->SetShowFunctionName(false);
  EXPECT_EQ(run.Text(gfvAvgEh), "1.6667");
  // An own display format is used for averages too.
  run.Item(gfvAvgEh)->SetDisplayFormat("0.0");
  EXPECT_EQ(run.Text(gfvAvgEh), "1.7");
}

TEST(GroupFooters, AHandlerOwnsTheValueFromTheFirstRecord) {
  TFooterRun run(ftFloat, {1.0, 2.0, 3.0});
  int calls = 0;
  // Returning true replaces the built-in step for that record; false leaves it in place. The sum
  // therefore grows 100, 200, 300 instead of reaching 6, while the average is still 6 / 3 = 2.
  run.Sink->OnAggregate = [&](TGridDataGroupFooterColumnItemEh* Item, Variant& AValue) {
    if (Item->ValueType() != gfvSumEh) return false;
    ++calls;
    AValue = AValue.IsEmpty() ? Variant(100) : VarAdd(AValue, 100);
    return true;
  };
  // The constructor has already computed the footers without the handler, so they must be
  // recalculated for it to be called.
  run.Groups->GroupDataTree()->RecalculateFootersValues();
  // One call for each of the three records, with no extra call when the value is finished.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(run.Value(gfvSumEh).AsInteger(), 300);
  EXPECT_DOUBLE_EQ(run.Value(gfvAvgEh).AsDouble(), 2.0);
}

TEST(GroupFooters, GroupAndGrandValues) {
  TOrdersFixture f;
  TGridDataGroupLevelEh* status = f.AddLevel("status");
  f.AddLevel("master");
  f.AddFooter("amount", gfvSumEh);
  f.AddFooter("id", gfvCountEh);
  f.Groups.SetActive(true);
  f.Tree()->RebuildDataTreeEx();
  TGroupDataTreeNodeEh* root = f.Tree()->GroupRoot();
  // Groups are sorted by key, Closed, Open, Waiting, so index 2 is Waiting. It holds orders 4, 10
  // and 17 with amounts 400, 1000 and 1700, together 3100.
  TGroupDataTreeNodeEh* waiting = root->DataItem(2);
  // FooterValues is indexed by column: 3 is amount and 0 is id.
  EXPECT_EQ(waiting->FooterItems(0)->FooterValues(3).AsDouble(), 3100.0);
  EXPECT_EQ(waiting->FooterItems(1)->FooterValues(0).AsInteger(), 3);
  EXPECT_EQ(waiting->DataItem(0)->FooterItems(1)->FooterValues(0).AsInteger(), 2);  // Anna's
  // The amounts are 100 times 1 to 20, so the grand total is 100 * 210 = 21000.
  EXPECT_EQ(root->FooterItems(0)->FooterValues(3).AsDouble(), 21000.0);
  EXPECT_EQ(root->FooterItems(1)->FooterValues(0).AsInteger(), 20);
  // A change of a value type reckons the values again.
  f.Groups.Footers()->Items(0)->ColumnItems()->Items(3)->SetValueType(gfvMaxEh);
  EXPECT_EQ(waiting->FooterItems(0)->FooterValues(3).AsDouble(), 1700.0);
  // A level of its own footers.
  status->SetParentFooters(false);
  // Passing the level's own collection matters: without it AddFooter would add to the shared
  // footers, which this level no longer uses.
  f.AddFooter("amount", gfvMinEh, status->Footers());
  EXPECT_EQ(waiting->FooterItemCount(), 1);
  EXPECT_EQ(waiting->FooterItems(0)->FooterValues(3).AsDouble(), 400.0);
  // The master level below still follows the shared footers, so its groups keep both.
  EXPECT_EQ(waiting->DataItem(0)->FooterItemCount(), 2);
}

TEST(GroupFooters, ItemsFollowTheColumns) {
  TOrdersFixture f;
  TGridDataGroupFooterEh* footer = f.Groups.Footers()->Add();
  TGridDataGroupFooterColumnItemsEh* items = footer->ColumnItems();
  // A new footer already has one item for each grid column, bound in column order.
  ASSERT_EQ(items->Count(), 4);
  EXPECT_EQ(items->Items(2)->FieldName(), "master");
  items->Items(3)->SetValueType(gfvSumEh);
  // A column removed and two moved: item i belongs to column i again.
  std::unique_ptr<TFakeColumn> removed = std::move(f.Sink.Columns[1]);
  f.Sink.Columns.erase(f.Sink.Columns.begin() + 1);
  std::swap(f.Sink.Columns[0], f.Sink.Columns[2]);  // amount, master, id
  EXPECT_TRUE(footer->CheckColumnsChanged());
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Items(0)->FieldName(), "amount");
  // The sum was set on item 3 when amount was the fourth column; it moved to index 0 with its
  // column, so settings follow the column, not the position.
  EXPECT_EQ(items->Items(0)->ValueType(), gfvSumEh);
  EXPECT_EQ(items->Items(2)->FieldName(), "id");
  EXPECT_EQ(items->ItemIndexByColumn(removed.get()), -1);
  // The first call has already realigned the items, so a second one finds nothing to change.
  EXPECT_FALSE(footer->CheckColumnsChanged());

  // Assigning from a footer of more items grows this one first.
  TGridDataGroupFooterEh* wide = f.Groups.Footers()->Add();
  // The footer starts with three items for the three remaining columns, and Add makes a fourth
  // that has no column in the grid.
  wide->ColumnItems()->Add()->SetValueType(gfvCountEh);
  ASSERT_EQ(wide->ColumnItems()->Count(), 4);
  footer->Assign(wide);
  ASSERT_EQ(items->Count(), 4);
  EXPECT_EQ(items->Items(3)->ValueType(), gfvCountEh);
  // Value types are copied by position: item 0 loses its sum because item 0 of the source has no
  // aggregate.
  EXPECT_EQ(items->Items(0)->ValueType(), gfvNonEh);
  EXPECT_EQ(items->Items(0)->FieldName(), "amount");  // the binding stays
}
