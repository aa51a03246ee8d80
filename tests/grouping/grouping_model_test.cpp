// The grouping model over the orders fixture: the group data tree built
// from the table and following it, the order of keys, the flat list, the
// active levels and the stored settings.

#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "tests/grouping/grouping_fixture.h"
#include "tests/grouping/print_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>

namespace {

String Dump(TGroupDataTreeNodeEh* Node);

String DumpChildren(TGroupDataTreeNodeEh* Node) {
  String s;
  for (int i = 0; i < Node->FullItemCount(); ++i) {
    if (!s.isEmpty()) s += " ";
    s += Dump(static_cast<TGroupDataTreeNodeEh*>(Node->Items(i)));
  }
  return s;
}

// Groups as key{children}, records as #view number, footers as F[values].
String Dump(TGroupDataTreeNodeEh* Node) {
  switch (Node->NodeType()) {
    case dntDataGroupEh: return Node->DisplayValue() + "{" + DumpChildren(Node) + "}";
    case dntDataSetRecordEh: return "#" + QString::number(Node->DataSetRecordViewNo());
    default: {
      String s;
      for (size_t i = 0; i < Node->FooterValueList().size(); ++i)
        s += (i ? "," : "") + VarToStr(Node->FooterValues(int(i)));
      return "F[" + s + "]";
    }
  }
}

// The groups of one node: key(count) in order.
String Groups(TGroupDataTreeNodeEh* Node) {
  String s;
  for (int i = 0; i < Node->DataItemCount(); ++i) {
    if (!s.isEmpty()) s += " ";
    s += Node->DataItem(i)->DisplayValue() + "(" + QString::number(Node->DataItem(i)->DataItemCount()) + ")";
  }
  return s;
}

// The flat list: G:key for groups, #n for records, F for footers.
String Flat(TGridGroupDataTreeEh* Tree) {
  String s;
  for (int i = 0; i < Tree->FlatVisibleCount(); ++i) {
    TGroupDataTreeNodeEh* n = Tree->FlatVisibleItem(i);
    if (!s.isEmpty()) s += " ";
    if (n->NodeType() == dntDataGroupEh)
      s += "G:" + n->DisplayValue();
    else if (n->NodeType() == dntDataSetRecordEh)
      s += "#" + QString::number(n->DataSetRecordViewNo());
    else
      s += "F";
  }
  return s;
}

TMemoryRecordEh* NewOrder(TMemTableDataSetEh* Ds, int Id, const Variant& Status, const Variant& Master, double Amount) {
  TMemoryRecordEh* rec = Ds->RecordsList()->NewRecord();
  rec->SetDataValue(0, dvvValueEh, Id);
  rec->SetDataValue(1, dvvValueEh, Status);
  rec->SetDataValue(2, dvvValueEh, Master);
  rec->SetDataValue(3, dvvValueEh, Amount);
  return rec;
}

}  // namespace

TEST(GroupKeys, TotalOrder) {
  struct Case {
    Variant A, B;
    int Expected;
  };
  const Case cases[] = {
      {Variant::Null(), 1, -1},          // Null first
      {Variant(), Variant::Null(), -1},  // then Unassigned before Null
      {1, 2.5, -1},                      // numbers of any kind by value
      {Variant(Int64(3)), 3, 0},
      {5, "abc", -1},  // a number before a text: by rank
      {"abc", 5, 1},
      {"12", 12, 1},  // a text is never equal to a number
      {"Anna", "Boris", -1},
      {true, 0, -1},  // Booleans rank before numbers
      {VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), -1},
      {VarArrayOf({1, 2}), VarArrayOf({1, 2, 0}), -1},
      {VarArrayOf({Variant::Null(), 9}), VarArrayOf({0, 0}), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareGroupKeysEh(c.A, c.B), c.Expected)
        << VarToStr(c.A).toStdString() << " vs " << VarToStr(c.B).toStdString();
    EXPECT_EQ(CompareGroupKeysEh(c.B, c.A), -c.Expected);
  }
}

TEST(GroupingModel, TwoLevelsAscendingAndDescending) {
  TOrdersFixture f;
  f.GroupBy({"status", "master"});
  TGroupDataTreeNodeEh* root = f.Tree()->GroupRoot();
  EXPECT_EQ(Groups(root), "Closed(3) Open(3) Waiting(2)");
  TGroupDataTreeNodeEh* open = root->DataItem(1);
  EXPECT_EQ(open->Level(), 1);
  EXPECT_EQ(open->DataGroupLevel(), f.Groups.ActiveGroupLevels(0));
  EXPECT_EQ(Groups(open), "Anna(3) Boris(4) Vera(5)");
  // Records of a group in view order; a group carries its first record.
  EXPECT_EQ(Dump(open->DataItem(0)), "Anna{#0 #12 #15}");
  EXPECT_EQ(open->DataSetRecordViewNo(), 0);

  // Sorting a level again keeps its group nodes.
  std::vector<TGroupDataTreeNodeEh*> before = {root->DataItem(0), root->DataItem(1), root->DataItem(2)};
  TGroupDataTreeNodeEh* anna = open->DataItem(0);
  f.Groups.ActiveGroupLevels(0)->SetSortOrder(soDescEh);
  EXPECT_EQ(Groups(root), "Waiting(2) Open(3) Closed(3)");
  EXPECT_EQ(root->DataItem(0), before[2]);
  EXPECT_EQ(root->DataItem(2), before[0]);
  f.Groups.ActiveGroupLevels(1)->SetSortOrder(soDescEh);
  EXPECT_EQ(Groups(open), "Vera(5) Boris(4) Anna(3)");
  EXPECT_EQ(open->DataItem(2), anna);

  // A descending level also builds in descending order.
  const String resorted = Dump(root);
  f.Tree()->Clear();
  f.Tree()->RebuildDataTreeEx();
  EXPECT_EQ(Dump(f.Tree()->GroupRoot()), resorted);
  // A record of a new key goes to its place in that order.
  f.Orders->RecordsList()->AddRecord(NewOrder(f.Orders.get(), 21, "Lost", "Anna", 5));
  EXPECT_EQ(Groups(root), "Waiting(2) Open(3) Lost(1) Closed(3)");
}

TEST(GroupingModel, NoActiveLevelHoldsRecordsThenGrandFooters) {
  TOrdersFixture f;
  f.AddLevel("status")->SetColumn(nullptr);  // a level without a column is inactive
  f.AddFooter("amount", gfvSumEh);
  f.Groups.SetActive(true);
  f.Tree()->RebuildDataTreeEx();
  EXPECT_EQ(f.Groups.ActiveGroupLevelsCount(), 0);
  const Variant key = f.Groups.GetKeyValueForViewRecNo(7);
  ASSERT_TRUE(key.IsArray());
  EXPECT_EQ(VarArrayHighBound(key, 1), 0);
  EXPECT_EQ(key[0].AsInteger(), 7);
  TGroupDataTreeNodeEh* root = f.Tree()->GroupRoot();
  EXPECT_EQ(root->DataItemCount(), 20);
  EXPECT_EQ(root->FooterItemCount(), 1);
  EXPECT_EQ(root->FullItemCount(), 21);
  EXPECT_EQ(root->FooterItems(0)->FooterValues(3).AsDouble(), 21000.0);
  // Every record is a row; the grand footer is not (the grid's footer area).
  EXPECT_EQ(f.Tree()->FlatVisibleCount(), 20);
  EXPECT_EQ(f.Tree()->FlatVisibleItem(19)->DataSetRecordViewNo(), 19);
}

TEST(GroupingModel, EqualKeysShareAGroupAndIncomparableKeysMakeTheirOwn) {
  auto ds = std::make_unique<TMemTableDataSetEh>(nullptr);
  ds->FieldDefs().Add("id", ftInteger);
  ds->FieldDefs().Add("code", ftVariant);
  ds->Open();
  TFakeGridSink sink(ds.get());
  TGridDataGroupsEh groups(&sink);
  sink.Groups = &groups;
  groups.GroupLevels()->Add()->SetColumn(sink.Column("code"));
  groups.SetActive(true);
  groups.GroupDataTree()->RebuildDataTreeEx();
  // Numbers, then "abc" among them, in an order that makes a search meet
  // the number groups first.
  const Variant codes[] = {2, 1, 3, "abc", 2, 1.0, "abc", 3, Variant::Null(), 2};
  int id = 0;
  for (const Variant& code : codes) {
    TMemoryRecordEh* rec = ds->RecordsList()->NewRecord();
    rec->SetDataValue(0, dvvValueEh, ++id);
    rec->SetDataValue(1, dvvValueEh, code);
    rec->Post();
  }
  TGroupDataTreeNodeEh* root = groups.GroupDataTree()->GroupRoot();
  EXPECT_EQ(Groups(root), "(1) 1(2) 2(3) 3(2) abc(2)");
  const String incremental = Dump(root);
  groups.GroupDataTree()->Clear();
  groups.GroupDataTree()->RebuildDataTreeEx();
  EXPECT_EQ(Dump(groups.GroupDataTree()->GroupRoot()), incremental);
}

TEST(GroupingModel, DeletingTheOnlyRecordRemovesEmptyAncestors) {
  TOrdersFixture f;
  f.GroupBy({"status", "master"});
  f.Orders->RecordsList()->AddRecord(NewOrder(f.Orders.get(), 21, "Lost", "Gleb", 5));
  TGroupDataTreeNodeEh* root = f.Tree()->GroupRoot();
  EXPECT_EQ(Groups(root), "Closed(3) Lost(1) Open(3) Waiting(2)");
  EXPECT_EQ(Groups(root->DataItem(1)), "Gleb(1)");
  f.Orders->RecordsList()->DeleteRecord(20);
  EXPECT_EQ(Groups(root), "Closed(3) Open(3) Waiting(2)");
  // Groups that keep records stay; the numbers after the record move down.
  TGroupDataTreeNodeEh* waiting = root->DataItem(2);
  f.Orders->RecordsList()->DeleteRecord(3);  // the first Waiting order, Anna's
  EXPECT_EQ(root->DataItem(2), waiting);
  EXPECT_EQ(Dump(waiting), "Waiting{Anna{#8} Boris{#15}}");
  EXPECT_EQ(f.Tree()->GetNodeByRecordViewNo(18)->ParentNode()->ParentNode()->DisplayValue(), "Open");
}

TEST(GroupingModel, InsertShiftsEveryNodeFromItsViewNumber) {
  TOrdersFixture f;
  f.GroupBy({"status"});
  TGroupDataTreeNodeEh* root = f.Tree()->GroupRoot();
  TGroupDataTreeNodeEh* waiting = root->DataItem(2);
  ASSERT_EQ(waiting->DataSetRecordViewNo(), 3);  // the group row carries its first record
  std::vector<std::pair<TGroupDataTreeNodeEh*, int>> numbered;
  for (TBaseTreeNodeEh* n = f.Tree()->GetFirst(); n; n = f.Tree()->GetNext(n)) {
    auto* node = static_cast<TGroupDataTreeNodeEh*>(n);
    numbered.push_back({node, node->DataSetRecordViewNo()});
  }
  TMemoryRecordEh* rec = NewOrder(f.Orders.get(), 21, "Closed", "Anna", 5);
  f.Orders->RecordsList()->InsertRecord(3, rec);
  for (auto [node, was] : numbered) {
    if (!node->Parent()) continue;
    EXPECT_EQ(node->DataSetRecordViewNo(), was >= 3 ? was + 1 : was);
    if (node->NodeType() == dntDataSetRecordEh) {
      EXPECT_EQ(node->KeyValue().AsInteger(), node->DataSetRecordViewNo());
      EXPECT_EQ(node->FullKey()[1].AsInteger(), node->DataSetRecordViewNo());
    }
  }
  EXPECT_EQ(waiting->DataSetRecordViewNo(), 4);
  TGroupDataTreeNodeEh* added = f.Tree()->GetNodeByRecordViewNo(3);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->ParentNode()->DisplayValue(), "Closed");
  EXPECT_EQ(Dump(root->DataItem(0)), "Closed{#1 #3 #7 #11 #15 #19}");
}

TEST(GroupingModel, CollapsedGroupsHideTheirRecords) {
  TOrdersFixture f;
  f.GroupBy({"status"});
  TGridGroupDataTreeEh* tree = f.Tree();
  EXPECT_EQ(Flat(tree), "G:Closed G:Open G:Waiting");
  const int changes = f.Sink.VisibleChanges;
  tree->GroupRoot()->DataItem(2)->SetExpanded(true);
  EXPECT_EQ(Flat(tree), "G:Closed G:Open G:Waiting #3 #9 #16");
  EXPECT_GT(f.Sink.VisibleChanges, changes);
  tree->GroupRoot()->DataItem(2)->SetExpanded(false);
  EXPECT_EQ(Flat(tree), "G:Closed G:Open G:Waiting");
  // While the tree updates, the list waits for the rebuild.
  tree->BeginUpdate();
  tree->GroupRoot()->DataItem(0)->SetExpanded(true);
  EXPECT_EQ(Flat(tree), "G:Closed G:Open G:Waiting");
  tree->EndUpdate();
  tree->RebuildFlatVisibleList();
  EXPECT_EQ(Flat(tree), "G:Closed #1 #6 #10 #14 #18 G:Open G:Waiting");
  // A level collapses and expands all its groups.
  f.Groups.ActiveGroupLevels(0)->ExpandNodes();
  EXPECT_EQ(tree->FlatVisibleCount(), 23);
  f.Groups.ActiveGroupLevels(0)->CollapseNodes();
  EXPECT_EQ(tree->FlatVisibleCount(), 3);
  // Groups are made expanded with DefaultStateExpanded.
  f.Groups.SetDefaultStateExpanded(true);
  tree->Clear();
  tree->RebuildDataTreeEx();
  EXPECT_EQ(tree->FlatVisibleCount(), 23);
}

TEST(GroupingModel, FooterRowsOfTheFlatList) {
  TOrdersFixture f;
  TGridDataGroupLevelEh* level = f.AddLevel("status");
  f.Groups.SetDefaultStateExpanded(true);
  f.Groups.SetActive(true);
  f.AddFooter("amount", gfvSumEh);
  TGridDataGroupFooterEh* hidden = f.AddFooter("amount", gfvCountEh);
  hidden->SetVisible(false);
  f.Tree()->RebuildDataTreeEx();
  TGroupDataTreeNodeEh* waiting = f.Tree()->GroupRoot()->DataItem(2);
  // Every footer has its node and values, a hidden one no row.
  ASSERT_EQ(waiting->FooterItemCount(), 2);
  EXPECT_EQ(level->VisibleFootersCount(), 2);
  EXPECT_EQ(waiting->FooterItems(0)->FooterValues(3).AsDouble(), 400.0 + 1000 + 1700);
  EXPECT_EQ(waiting->FooterItems(1)->FooterValues(3).AsInteger(), 3);
  EXPECT_TRUE(Flat(f.Tree()).endsWith("G:Waiting #3 #9 #16 F")) << Flat(f.Tree()).toStdString();
  // The first footer inside the group row: no row of its own.
  level->SetFooterInGroupRow(true);
  EXPECT_TRUE(Flat(f.Tree()).endsWith("G:Waiting #3 #9 #16")) << Flat(f.Tree()).toStdString();
  EXPECT_EQ(f.Tree()->GroupRoot()->DataItem(2)->FooterItemCount(), 2);
  hidden->SetVisible(true);
  EXPECT_TRUE(Flat(f.Tree()).endsWith("G:Waiting #3 #9 #16 F")) << Flat(f.Tree()).toStdString();
}

TEST(GroupingModel, ActiveLevelsFollowTheCollection) {
  TOrdersFixture f;
  TGridDataGroupLevelEh* status = f.AddLevel("status");
  TGridDataGroupLevelEh* master = f.Groups.GroupLevels()->Add();  // no column yet
  f.Groups.SetActive(true);
  f.Tree()->RebuildDataTreeEx();
  EXPECT_EQ(f.Groups.ActiveGroupLevelsCount(), 1);
  TGroupDataTreeNodeEh* closed = f.Tree()->GroupRoot()->DataItem(0);

  // A column makes the level active at its position, and only the levels
  // from it down are grouped again.
  master->SetColumn(f.Column("master"));
  ASSERT_EQ(f.Groups.ActiveGroupLevelsCount(), 2);
  EXPECT_EQ(f.Groups.ActiveGroupLevels(1), master);
  EXPECT_EQ(f.Tree()->GroupRoot()->DataItem(0), closed);
  EXPECT_EQ(Groups(closed), "Anna(2) Boris(2) Vera(1)");

  // Moving the second level first regroups from the first position.
  master->SetIndex(0);
  EXPECT_EQ(f.Groups.ActiveGroupLevels(0), master);
  EXPECT_EQ(Groups(f.Tree()->GroupRoot()), "Anna(3) Boris(3) Vera(2)");

  // A third level at the end keeps the groups of the first two.
  TGridDataGroupLevelEh* ids = f.AddLevel("id");
  TGroupDataTreeNodeEh* anna = f.Tree()->GroupRoot()->DataItem(0);
  TGroupDataTreeNodeEh* annaOpen = anna->DataItem(1);
  ids->SetColumn(nullptr);
  EXPECT_EQ(f.Groups.ActiveGroupLevelsCount(), 2);
  EXPECT_EQ(anna->DataItem(1)->DataItem(0)->NodeType(), dntDataSetRecordEh);
  ids->SetColumn(f.Column("id"));
  EXPECT_EQ(f.Tree()->GroupRoot()->DataItem(0), anna);
  EXPECT_EQ(anna->DataItem(1), annaOpen);
  EXPECT_EQ(annaOpen->DataItem(0)->NodeType(), dntDataGroupEh);
  EXPECT_EQ(status->ActiveIndex(), 1);
}

TEST(GroupingModel, ALevelReadsTheSettingsOfTheCollectionItIsIn) {
  TOrdersFixture f;
  TGridDataGroupLevelEh* level = f.AddLevel("status");
  TGridDataGroupsEh other;
  TCollection plain(TGridDataGroupLevelEh::StaticClass());
  // Its key comes through the settings it belongs to at the time: never
  // through those of a collection it has left.
  const std::pair<TCollection*, TGridDataGroupsEh*> moves[] = {
      {f.Groups.GroupLevels(), &f.Groups}, {other.GroupLevels(), &other}, {&plain, nullptr},
      {nullptr, nullptr},                  {f.Groups.GroupLevels(), &f.Groups}};
  for (const auto& [collection, groups] : moves) {
    level->SetCollection(collection);
    EXPECT_EQ(level->DataGroups(), groups);
    EXPECT_EQ(level->Host(), groups ? groups->Host() : nullptr);
  }
  f.Groups.SetActive(true);
  f.Tree()->RebuildDataTreeEx();
  EXPECT_EQ(Groups(f.Tree()->GroupRoot()), "Closed(5) Open(12) Waiting(3)");
}

TEST(GroupingModel, StoredSettings) {
  TOrdersFixture f;
  TGridDataGroupLevelEh* level = f.AddLevel("status");
  f.Groups.GroupRowDefValues()->SetRowHeight(24);
  EXPECT_EQ(level->RowHeight(), 24);
  EXPECT_FALSE(level->RowHeightStored());
  level->SetRowHeight(24);  // the default's value is still the level's own
  EXPECT_TRUE(level->RowHeightStored());
  f.Groups.GroupRowDefValues()->SetRowHeight(30);
  EXPECT_EQ(level->RowHeight(), 24);
  level->SetRowHeightStored(false);
  EXPECT_EQ(level->RowHeight(), 30);
  level->SetRowLines(2);
  EXPECT_TRUE(level->RowLinesStored());
  EXPECT_EQ(level->RowLines(), 2);

  // Footers are counted whether they show or not.
  f.AddFooter("amount", gfvSumEh)->SetVisible(false);
  f.AddFooter("amount", gfvCountEh);
  EXPECT_EQ(level->VisibleFootersCount(), 2);
  EXPECT_EQ(f.Groups.Footers()->VisibleItemsCount(), 1);
  level->SetParentFooters(false);
  EXPECT_EQ(level->VisibleFootersCount(), 0);

  // Assign copies Active, the levels and GroupPanelVisible only.
  TFakeGridSink otherSink(f.Orders.get());
  TGridDataGroupsEh other(&otherSink);
  f.Groups.SetActive(true);
  f.Groups.SetGroupPanelVisible(true);
  f.Groups.SetDefaultStateExpanded(true);
  f.Groups.SetColor(clRed);
  level->SetSortOrder(soDescEh);
  other.Assign(&f.Groups);
  EXPECT_TRUE(other.Active());
  EXPECT_TRUE(other.GroupPanelVisible());
  EXPECT_FALSE(other.DefaultStateExpanded());
  EXPECT_TRUE(other.ParentColor());
  EXPECT_EQ(other.Footers()->Count(), 0);
  ASSERT_EQ(other.GroupLevels()->Count(), 1);
  EXPECT_EQ(other.GroupLevels()->Items(0)->SortOrder(), soDescEh);
  EXPECT_EQ(other.GroupLevels()->Items(0)->Column(), f.Column("status"));
  EXPECT_EQ(other.ActiveGroupLevelsCount(), 1);
}

TEST(GroupingModel, RecordChangesMoveRecordsBetweenGroups) {
  TOrdersFixture f;
  f.GroupBy({"status"});
  TGroupDataTreeNodeEh* root = f.Tree()->GroupRoot();
  f.Orders->RecordsList()->SetValue(0, 1, "Waiting");
  EXPECT_EQ(Groups(root), "Closed(5) Open(11) Waiting(4)");
  EXPECT_EQ(Dump(root->DataItem(2)), "Waiting{#0 #3 #9 #16}");
  // A record the tree lost its node for joins at its key.
  f.Tree()->DeleteNode(f.Tree()->GetNodeByRecordViewNo(5), true);
  f.Tree()->RecordChanged(5);
  EXPECT_EQ(Groups(root), "Closed(5) Open(11) Waiting(4)");
  EXPECT_EQ(f.Tree()->GetNodeByRecordViewNo(5)->ParentNode()->DisplayValue(), "Open");
}

// Random inserts, edits and deletes, followed one by one, give what a full
// rebuild over the same data gives: the tree, the flat list and the footer
// values.
TEST(GroupingModel, IncrementalEqualsRebuild) {
  TOrdersFixture f;
  TGridDataGroupLevelEh* status = f.AddLevel("status");
  f.AddLevel("master")->SetSortOrder(soDescEh);
  f.Groups.SetDefaultStateExpanded(true);
  f.AddFooter("amount", gfvSumEh);
  f.AddFooter("amount", gfvCountEh);
  status->SetParentFooters(false);
  f.AddFooter("amount", gfvMaxEh, status->Footers());
  f.Groups.SetActive(true);
  f.Tree()->RebuildDataTreeEx();

  TFakeGridSink checkSink(f.Orders.get());
  checkSink.Groups = nullptr;
  std::mt19937 random(20261213);
  const char* statuses[] = {"Open", "Closed", "Waiting", "Lost", "Done"};
  const char* masters[] = {"Anna", "Boris", "Vera", "Gleb"};
  auto pick = [&](int N) { return int(random() % unsigned(N)); };
  TRecordsListEh* list = f.Orders->RecordsList();
  int nextId = 100;
  for (int step = 0; step < 10000; ++step) {
    const int op = pick(3);
    if (op == 0 || list->Count() < 5) {
      const Variant amount = pick(6) == 0 ? Variant::Null() : Variant(double(pick(1000)));
      TMemoryRecordEh* rec = NewOrder(f.Orders.get(), ++nextId, statuses[pick(5)], masters[pick(4)], 0);
      rec->SetDataValue(3, dvvValueEh, amount);
      list->InsertRecord(pick(list->Count() + 1), rec);
    } else if (op == 1) {
      const int field = 1 + pick(3);
      const Variant value = field == 1   ? Variant(statuses[pick(5)])
                            : field == 2 ? Variant(masters[pick(4)])
                                         : Variant(double(pick(1000)));
      list->SetValue(pick(list->Count()), field, value);
    } else {
      list->DeleteRecord(pick(list->Count()));
    }
    if (list->Count() > 60) list->DeleteRecord(pick(list->Count()));
  }
  const String incremental = Dump(f.Tree()->GroupRoot());
  const String incrementalFlat = Flat(f.Tree());
  f.Tree()->Clear();
  f.Tree()->RebuildDataTreeEx();
  EXPECT_EQ(Dump(f.Tree()->GroupRoot()), incremental);
  EXPECT_EQ(Flat(f.Tree()), incrementalFlat);
  EXPECT_GT(f.Tree()->FlatVisibleCount(), 10);
}

// The key of the group a record is appended into lives only for the call
// that inserts.
TEST(GroupingModel, AppendIntoAGroupLeavesNoStaleKey) {
  TOrdersFixture f;
  f.GroupBy({"status"});
  TGroupDataTreeNodeEh* waiting = f.Tree()->GroupRoot()->DataItem(2);
  ASSERT_EQ(waiting->DisplayValue(), "Waiting");
  f.Orders->BeforeInsert = [](TDataSet*) { throw Exception("refused"); };
  EXPECT_THROW(waiting->AppendDataRec(), Exception);
  EXPECT_TRUE(f.Groups.InsertingKeyValue().IsEmpty());
  f.Orders->BeforeInsert = nullptr;

  // A later plain insert gets nothing written into its fields.
  f.Orders->Append();
  EXPECT_TRUE(f.Orders->FieldByName("status")->IsNull());
  f.Orders->Cancel();

  // Appending into the group gives the new record the group's key.
  waiting->AppendDataRec();
  EXPECT_EQ(f.Orders->State(), dsInsert);
  EXPECT_EQ(f.Orders->FieldByName("status")->AsString(), "Waiting");
  EXPECT_TRUE(f.Groups.InsertingKeyValue().IsEmpty());
  f.Orders->FieldByName("id")->SetAsInteger(99);
  f.Orders->Post();
  EXPECT_EQ(waiting->DataItemCount(), 4);
}

// A record node taken out of its tree stays whole after the tree is freed
// and other trees are built and cleared, and freeing it then touches none
// of theirs.
TEST(GroupingModel, ARecordNodeOutlivesItsTree) {
  auto first = std::make_unique<TOrdersFixture>();
  first->GroupBy({"status", "master"});
  TGroupDataTreeNodeEh* kept = first->Tree()->GetNodeByRecordViewNo(7);
  ASSERT_NE(kept, nullptr);
  first->Tree()->ExtractNode(kept, true);
  first.reset();

  std::vector<std::unique_ptr<TOrdersFixture>> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(std::make_unique<TOrdersFixture>());
    others.back()->GroupBy({"master"});
  }
  const String built = Dump(others[1]->Tree()->GroupRoot());
  EXPECT_EQ(kept->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(kept->DataSetRecordViewNo(), 7);
  EXPECT_EQ(kept->Parent(), nullptr);
  delete kept;

  EXPECT_EQ(Dump(others[1]->Tree()->GroupRoot()), built);
  others[1]->Tree()->Clear();
  others[1]->Tree()->RebuildDataTreeEx();
  EXPECT_EQ(Dump(others[1]->Tree()->GroupRoot()), built);
  others.erase(others.begin());
  others.back()->Tree()->RebuildDataTreeEx();
  EXPECT_EQ(Dump(others.back()->Tree()->GroupRoot()), built);
}
