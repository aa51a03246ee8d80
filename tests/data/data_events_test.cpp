// Event order of editing, and DisableControls.

#include "data_fixture.h"
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks which notifications a dataset sends to its own handlers and to linked controls, and in
// what order. A dataset feeds a source, the source feeds a recording link, and both the dataset's
// handlers and the link write into one shared log, so a single list shows how the two interleave.
// Tests usually clear the log just before the step they examine, so that opening and setup leave
// no entries in it. Other tests count the source's own events, move or delete the linked objects,
// or set properties by name.
struct EventsFixture {
  std::unique_ptr<TTestDataSet> ds{MakeNumberedDataSet(5)};
  TDataSource src{nullptr};
  Log log;
  TRecordingLink link{&log, "A"};
  EventsFixture() {
    src.SetDataSet(ds.get());
    link.SetBufferCount(5);
    link.SetDataSource(&src);
    RecordDataSetEvents(ds.get(), &log);
  }
  // The body runs before the members are destroyed, so the link leaves the source while the
  // dataset, source and log still exist.
  ~EventsFixture() { link.SetDataSource(nullptr); }
};

}  // namespace

TEST(DataEvents, OrderOfOpenEditPostCancelInsertDeleteClose) {
  EventsFixture f;
  struct Step {
    const char* what;
    std::function<void(TDataSet*)> op;
    Log expected;
  };
  // The steps share one dataset, and each starts in the state the one before left, so they can't
  // be reordered freely. UpdateData comes ahead of BeforePost, which lets a handler see what the
  // controls wrote. Cancelling an insert ends with AfterScroll because the current record changes;
  // cancelling an edit stays on its record and has none.
  const Step steps[] = {
      {"Open",
       [](TDataSet* d) { d->Open(); },
       {"DS.BeforeOpen", "A.ActiveChanged(1)", "DS.AfterOpen", "DS.AfterScroll"}},
      {"Edit",
       [](TDataSet* d) { d->Edit(); },
       {"DS.BeforeEdit", "A.EditingChanged(1)", "A.RecordChanged(nil)", "DS.AfterEdit"}},
      {"field change", [](TDataSet* d) { d->FieldByName("name")->SetAsString("X"); }, {"A.RecordChanged(name)"}},
      {"Post",
       [](TDataSet* d) { d->Post(); },
       {"A.UpdateData", "DS.BeforePost", "A.EditingChanged(0)", "A.DataSetChanged", "DS.AfterPost"}},
      {"Edit again",
       [](TDataSet* d) { d->Edit(); },
       {"DS.BeforeEdit", "A.EditingChanged(1)", "A.RecordChanged(nil)", "DS.AfterEdit"}},
      {"Cancel",
       [](TDataSet* d) { d->Cancel(); },
       {"DS.BeforeCancel", "A.EditingChanged(0)", "A.DataSetChanged", "DS.AfterCancel"}},
      {"Insert",
       [](TDataSet* d) { d->Insert(); },
       {"DS.BeforeInsert", "DS.BeforeScroll", "A.EditingChanged(1)", "DS.OnNewRecord", "A.DataSetChanged",
        "DS.AfterInsert", "DS.AfterScroll"}},
      {"Cancel insert",
       [](TDataSet* d) { d->Cancel(); },
       {"DS.BeforeCancel", "A.EditingChanged(0)", "A.DataSetChanged", "DS.AfterCancel", "DS.AfterScroll"}},
      {"Delete",
       [](TDataSet* d) { d->Delete(); },
       {"DS.BeforeDelete", "DS.BeforeScroll", "A.DataSetChanged", "DS.AfterDelete", "DS.AfterScroll"}},
      {"Append and post through CheckBrowseMode",
       [](TDataSet* d) {
         d->Append();
         d->FieldByName("name")->SetAsString("Appended");
         // CheckBrowseMode posts the pending insert by itself. UpdateData is logged twice here,
         // once more than for a plain Post.
         d->CheckBrowseMode();
       },
       {"DS.BeforeInsert", "DS.BeforeScroll", "A.EditingChanged(1)", "DS.OnNewRecord", "A.DataSetChanged",
        "DS.AfterInsert", "DS.AfterScroll", "A.RecordChanged(name)", "A.UpdateData", "A.UpdateData", "DS.BeforePost",
        "A.EditingChanged(0)", "A.DataSetChanged", "DS.AfterPost"}},
      {"Close", [](TDataSet* d) { d->Close(); }, {"DS.BeforeClose", "A.ActiveChanged(0)", "DS.AfterClose"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    f.log.clear();
    s.op(f.ds.get());
    EXPECT_EQ(s.expected, f.log);
  }
}

TEST(DataEvents, PostWritesPendingControlValuesFirst) {
  EventsFixture f;
  f.ds->Open();
  // A control writes its text in UpdateData, which Post asks for before the
  // record is written.
  f.link.OnUpdateData = [&] { f.ds->FieldByName("name")->SetAsString("From control"); };
  f.ds->Edit();
  // No field was set directly after Edit, so the new name can come only from the link's callback.
  f.ds->Post();
  EXPECT_EQ("From control", Str(f.ds->FieldByName("name")->AsString()));
  // Reopening reads the stored row again, which shows the value got past the record buffer.
  f.ds->Close();
  f.ds->Open();
  EXPECT_EQ("From control", Str(f.ds->FieldByName("name")->AsString()));
}

TEST(DataEvents, DisableControlsNestsAndSendsOneChangeAtTheEnd) {
  EventsFixture f;
  f.ds->Open();
  f.log.clear();
  f.ds->DisableControls();
  f.ds->DisableControls();
  EXPECT_TRUE(f.ds->ControlsDisabled());
  f.ds->Next();
  f.ds->Next();
  f.ds->Next();
  // Undoes only the inner DisableControls. The log up to here has the dataset's own scroll events
  // for the three moves, but nothing for the link beyond the first disabling.
  f.ds->EnableControls();
  EXPECT_TRUE(f.ds->ControlsDisabled());
  EXPECT_EQ((Log{"A.DisabledStateChange(0)", "DS.BeforeScroll", "DS.AfterScroll", "DS.BeforeScroll", "DS.AfterScroll",
                 "DS.BeforeScroll", "DS.AfterScroll"}),
            f.log);
  f.log.clear();
  f.ds->EnableControls();
  EXPECT_FALSE(f.ds->ControlsDisabled());
  EXPECT_EQ((Log{"A.DisabledStateChange(1)", "A.DataSetChanged"}), f.log);
  // Three moves from record 0 in a window of five: the position was brought up to date by the
  // single change at the end.
  EXPECT_EQ(3, f.link.ActiveRecord());
  f.ds->EnableControls();  // unbalanced: ignored
  EXPECT_FALSE(f.ds->ControlsDisabled());
}

TEST(DataEvents, EnableControlsReportsStateAndLayoutChangesMadeMeanwhile) {
  EventsFixture f;
  f.ds->Open();
  f.log.clear();
  f.ds->DisableControls();
  f.ds->Edit();
  f.ds->FieldByName("name")->SetDisplayLabel("Name");
  // Cleared after the edit and the label change, so what follows was sent by EnableControls alone.
  f.log.clear();
  f.ds->EnableControls();
  // The state change made meanwhile arrives first, and LayoutChanged takes the place of the plain
  // DataSetChanged.
  EXPECT_EQ((Log{"A.DisabledStateChange(1)", "A.EditingChanged(1)", "A.LayoutChanged"}), f.log);
  EXPECT_TRUE(f.link.Editing());
}

TEST(DataEvents, DataSourceEventsAndAutoEdit) {
  EventsFixture f;
  int stateChanges = 0, dataChanges = 0, fieldChanges = 0;
  f.src.OnStateChange = [&](TObject*) { ++stateChanges; };
  // A null field means the record or the whole dataset changed, not one value.
  f.src.OnDataChange = [&](TObject*, TField* field) { field ? ++fieldChanges : ++dataChanges; };
  f.ds->Open();
  EXPECT_EQ(1, stateChanges);
  EXPECT_EQ(dsBrowse, f.src.State());
  f.src.SetAutoEdit(false);
  // With AutoEdit off a control's request to edit is turned down and the dataset stays in browse.
  EXPECT_FALSE(f.link.Edit());
  EXPECT_EQ(dsBrowse, f.ds->State());
  f.src.SetAutoEdit(true);
  EXPECT_TRUE(f.link.Edit());
  EXPECT_EQ(dsEdit, f.ds->State());
  EXPECT_EQ(2, stateChanges);
  f.ds->FieldByName("amount")->SetAsFloat(3);
  EXPECT_EQ(1, fieldChanges);
  f.link.SetReadOnly(true);
  // A read-only link doesn't count as editing, although the dataset is still in dsEdit.
  EXPECT_FALSE(f.link.Editing());
  f.src.SetEnabled(false);
  EXPECT_FALSE(f.link.Active());
  // A disabled source looks inactive to its links while the dataset itself stays open.
  EXPECT_EQ(dsInactive, f.src.State());
  f.src.SetEnabled(true);
  EXPECT_TRUE(f.link.Active());
  EXPECT_GE(dataChanges, 1);
}

TEST(DataEvents, FreedDatasetAndSourceAreForgotten) {
  Log log;
  // A plain pointer, because the test deletes the dataset itself while it is open and linked.
  auto* ds = MakeNumberedDataSet(3);
  TDataSource src(nullptr);
  TRecordingLink link(&log);
  src.SetDataSet(ds);
  link.SetDataSource(&src);
  ds->Open();
  EXPECT_TRUE(link.Active());
  delete ds;
  EXPECT_EQ(nullptr, src.DataSet());
  EXPECT_FALSE(link.Active());
  {
    TDataSource other(nullptr);
    // The link moves to a source that dies at the end of this block, and must then hold null
    // instead of a dangling pointer.
    link.SetDataSource(&other);
  }
  EXPECT_EQ(nullptr, link.DataSource());
}

// A source moved from one open dataset to another: its links leave the old
// one (inactive) and join the new one (active, its records in the window),
// and the source reports both state changes. Neither dataset moves.
TEST(DataEvents, ASourceMovedToAnotherOpenDatasetTellsItsLinks) {
  Log log;
  std::unique_ptr<TTestDataSet> a(MakeNumberedDataSet(3)), b(MakeNumberedDataSet(5));
  a->Open();
  b->Open();
  // Puts b on its third record, so a reset to the first one during the move would show in RecNo.
  b->MoveBy(2);
  TDataSource src(nullptr);
  src.SetDataSet(a.get());
  TRecordingLink link(&log);
  link.SetBufferCount(5);
  link.SetDataSource(&src);
  ASSERT_TRUE(link.Active());
  ASSERT_EQ(WindowNames(link).size(), 3u);
  int stateChanges = 0;
  src.OnStateChange = [&](TObject*) { ++stateChanges; };
  log.clear();
  src.SetDataSet(b.get());
  EXPECT_EQ(log, (Log{"Link.ActiveChanged(0)", "Link.ActiveChanged(1)"}));
  // One change to inactive on leaving a, one to browse on joining b.
  EXPECT_EQ(stateChanges, 2);
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.DataSet(), b.get());
  EXPECT_EQ(WindowNames(link).size(), 5u);
  EXPECT_EQ(b->RecNo(), 3);
  // The same dataset again, or a closed one, as before.
  log.clear();
  src.SetDataSet(b.get());
  EXPECT_TRUE(log.empty());
  a->Close();
  src.SetDataSet(a.get());
  // The closed dataset has nothing to activate, so the link hears only that it left b.
  EXPECT_EQ(log, Log{"Link.ActiveChanged(0)"});
  EXPECT_FALSE(link.Active());
  link.SetDataSource(nullptr);
}

TEST(DataEvents, SettingsAndEventsReachableByName) {
  // What a form file or a script sets by name.
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(5));
  TDataSource src(nullptr);
  SetObjectProp(&src, "DataSet", ds.get());
  EXPECT_EQ(ds.get(), src.DataSet());
  int scrolls = 0;
  SetMethodProp(ds.get(), "AfterScroll", TDataSetNotifyEvent([&](TDataSet*) { ++scrolls; }));
  int changes = 0;
  SetMethodProp(&src, "OnStateChange", TNotifyEvent([&](TObject*) { ++changes; }));
  // Set before Open, the filter leaves ids 1 and 2 of the five rows.
  SetPropValue(ds.get(), "Filter", "id < 3");
  SetPropValue(ds.get(), "Filtered", true);
  ds->Open();
  EXPECT_EQ(2, ds->RecordCount());
  EXPECT_EQ(1, scrolls);
  EXPECT_EQ(1, changes);
  SetPropValue(&src, "Enabled", false);
  EXPECT_EQ(dsInactive, src.State());
  EXPECT_EQ(2, changes);
  SetPropValue(&src, "AutoEdit", false);
  SetPropValue(&src, "Enabled", true);
  // AutoEdit was switched off by name, so this request leaves the dataset in browse.
  src.Edit();
  EXPECT_EQ(dsBrowse, ds->State());
}
