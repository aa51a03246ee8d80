// Records and the records list: edit states, cached updates, changes applied
// at once, notifications and the checks that keep records from being freed
// while a list still holds them.

#include "memtable_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// Follows records through a records list, from creation and posting to editing, deletion and
// undoing. With cached updates on, a change is logged in the delta list and can be reverted,
// cancelled as a whole or merged. With them off, a change goes at once to a notificator's
// OnApplyUpdates handler if one is set, and an exception there stops it. Listeners are attached
// through SetDataObject, which itself sends actions, so tests clear the recorded ones before the
// step they measure. The store is fresh for each test.
class MemTableRecords : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    Table = MakeTable({{"Id", ftInteger}, {"Name", ftString, 20}});
    List = Table->RecordsList();
  }
  // Owns the records list that List points to.
  std::unique_ptr<TMemTableDataEh> Table;
  TRecordsListEh* List = nullptr;
};

TEST_F(MemTableRecords, EditStates) {
  TMemoryRecordEh* rec = AddRow(Table.get(), {1, "Anna"});
  EXPECT_EQ(rec->EditState(), resBrowseEh);
  // AddRow has already posted the record, so neither Post nor Cancel has an open edit to end.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->Post(); }), "Dataset not in edit or insert mode");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->Cancel(); }), "Dataset not in edit or insert mode");

  rec->Edit();
  // During an edit, writing through dvvValueEh changes the edit values only; the current value
  // stays readable beside them until Post or Cancel.
  rec->SetDataValue(1, dvvValueEh, "Boris");
  EXPECT_TRUE(rec->EditChanged());
  EXPECT_EQ(rec->GetDataValue(1, dvvCurValueEh).AsString(), "Anna");  // the snapshot
  EXPECT_EQ(rec->GetDataValue(1, dvvEditValueEh).AsString(), "Boris");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->EditForRefresh(); }),
            "procedure TMemoryRecordEh.EditForRefresh: The MemoryRecord is in resEditEh state.");
  rec->Cancel();
  EXPECT_EQ(rec->GetDataValue(1, dvvValueEh).AsString(), "Anna");
  // With no edit open and no old values kept, these two kinds of value raise an error and do not
  // fall back to the current one.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->GetDataValue(1, dvvEditValueEh); }),
            "TMemoryRecordEh.GetDataValues: Edit values is not accessible.");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->GetDataValue(1, dvvOldValueEh); }),
            "TMemoryRecordEh.GetDataValues: Old values is not accessible.");

  // A refresh keeps the values it was given when it is cancelled.
  rec->EditForRefresh();
  rec->SetDataValue(1, dvvValueEh, "Vera");
  rec->Cancel();
  EXPECT_EQ(rec->EditState(), resBrowseEh);
  EXPECT_EQ(rec->GetDataValue(1, dvvValueEh).AsString(), "Vera");

  // A field position outside the two fields raises a list error, not a database error.
  EXPECT_EQ(MessageOf<EListError>([&] { rec->GetDataValue(5, dvvValueEh); }), "List index out of bounds (5)");
  TMemoryRecordEh* fresh = List->NewRecord();
  EXPECT_EQ(fresh->EditState(), resInsertEh);
  EXPECT_TRUE(fresh->GetDataValue(0, dvvValueEh).IsNull());
  fresh->Cancel();  // frees the new record
  EXPECT_EQ(List->Count(), 1);
}

TEST_F(MemTableRecords, ValuesByNameAndPosition) {
  TMemoryRecordEh* rec = AddRow(Table.get(), {7, "Anna"});
  // The order of the names sets the order of the result: Name comes first although it is the
  // second field.
  const Variant both = rec->GetDataValues("Name;Id", dvvValueEh);
  ASSERT_TRUE(VarIsArray(both));
  EXPECT_EQ(VarArrayHighBound(both, 1), 1);
  EXPECT_EQ(both[0].AsString(), "Anna");
  EXPECT_EQ(both[1].AsInteger(), 7);
  // A single name gives the plain value instead of an array, and its case does not matter.
  EXPECT_EQ(rec->GetDataValues("name", dvvValueEh).AsString(), "Anna");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->GetDataValues("Missing", dvvValueEh); }), "Field 'Missing' not found");
  rec->Edit();
  rec->SetDataValues("Id;Name", dvvValueEh, VarArrayOf({Variant("8"), Variant("Boris")}));
  rec->Post();
  EXPECT_EQ(rec->GetDataValue(0, dvvValueEh).VType(), varInteger);  // "8" cast to the field's type
  // Positions follow the same rule as names: one gives a plain value, several give an array.
  EXPECT_EQ(rec->GetDataIndexValues({1}, dvvValueEh).AsString(), "Boris");
  EXPECT_EQ(rec->GetDataIndexValues({0, 1}, dvvValueEh)[0].AsInteger(), 8);
  EXPECT_EQ(List->GetValue(0, 1).AsString(), "Boris");
}

TEST_F(MemTableRecords, CachedEditsKeepTheFirstOldValues) {
  // Added before cached updates are switched on, so the row counts as already known to the source
  // and is not logged.
  AddRow(Table.get(), {1, "Anna"});
  List->SetCachedUpdates(true);
  EditRow(Table.get(), 0, 1, "Boris");
  EditRow(Table.get(), 0, 1, "Vera");
  TMemoryRecordEh* rec = List->Rec(0);
  EXPECT_EQ(rec->UpdateStatus(), usModified);
  // The second edit must not overwrite the kept values, otherwise "Boris" would stand here and a
  // revert would stop halfway.
  EXPECT_EQ(rec->GetDataValue(1, dvvOldValueEh).AsString(), "Anna");
  EXPECT_EQ(rec->GetDataValue(1, dvvOldestValue).AsString(), "Anna");
  EXPECT_EQ(List->DeltaList().size(), 1u);  // one slot for both edits
  rec->RevertRecord();
  EXPECT_EQ(rec->GetDataValue(1, dvvValueEh).AsString(), "Anna");
  EXPECT_EQ(rec->UpdateStatus(), usUnmodified);
  EXPECT_FALSE(rec->HasOldData());
}

TEST_F(MemTableRecords, CancelUpdatesUndoesEveryKindOfChange) {
  AddRow(Table.get(), {1, "Anna"});
  AddRow(Table.get(), {2, "Boris"});
  AddRow(Table.get(), {3, "Vera"});
  List->SetCachedUpdates(true);
  EditRow(Table.get(), 0, 1, "Anya");
  List->DeleteRecord(1);
  AddRow(Table.get(), {4, "Gleb"});
  // The record is filled in before it is inserted, and InsertRecord takes it without a Post. At
  // position 0 it pushes each earlier record up by one, so undoing has to restore the numbering
  // too.
  List->InsertRecord(0, [&] {
    TMemoryRecordEh* r = List->NewRecord();
    r->SetDataValue(0, dvvValueEh, 5);
    return r;
  }());
  // Three original rows and two inserted ones; the deleted row is only marked and still counts.
  ASSERT_EQ(List->Count(), 5);
  TRecordingNotificator listener;
  listener.SetDataObject(Table.get());
  // Attaching has already sent actions, and clearing them leaves only those of CancelUpdates.
  listener.Actions.clear();

  List->CancelUpdates();
  EXPECT_EQ(Column(Table.get(), 1), Texts({"Anna", "Boris", "Vera"}));
  for (int i = 0; i < List->Count(); ++i) {
    EXPECT_EQ(List->Rec(i)->UpdateStatus(), usUnmodified);
    EXPECT_EQ(List->Rec(i)->Index(), i);
    // An update index of -1 means the record has no slot in the delta list.
    EXPECT_EQ(List->Rec(i)->UpdateIndex(), -1);
  }
  EXPECT_FALSE(List->HasCachedChanges());
  // The whole undo is announced once, not record by record.
  EXPECT_EQ(listener.Actions, (std::vector<int>{rlnListChangedEh}));
}

TEST_F(MemTableRecords, CancelUpdatesFinishesPastAModifiedRecordWithoutOldValues) {
  AddRow(Table.get(), {1, "Anna"});
  AddRow(Table.get(), {2, "Boris"});
  List->SetCachedUpdates(true);
  AddRow(Table.get(), {3, "Vera"});
  EditRow(Table.get(), 0, 1, "Anya");
  // Setting the status directly skips the edit that would have saved old values, so CancelUpdates
  // finds nothing to restore for this record and has to carry on to the others.
  List->Rec(1)->SetUpdateStatus(usModified);  // marked modified, no values kept
  TRecordingNotificator listener;
  listener.SetDataObject(Table.get());
  listener.Actions.clear();

  List->CancelUpdates();
  EXPECT_EQ(Column(Table.get(), 1), Texts({"Anna", "Boris"}));  // the insert after it is undone too
  EXPECT_EQ(List->Rec(1)->UpdateStatus(), usUnmodified);
  EXPECT_FALSE(List->HasCachedChanges());
  EXPECT_EQ(listener.CountOf(rlnListChangedEh), 1);
}

TEST_F(MemTableRecords, InsertedThenDeletedLeavesAnEmptySlot) {
  AddRow(Table.get(), {1, "Anna"});
  List->SetCachedUpdates(true);
  EditRow(Table.get(), 0, 1, "Anya");
  AddRow(Table.get(), {2, "Boris"});
  ASSERT_EQ(List->DeltaList().size(), 2u);
  // The row was inserted within the same log, so the source never had it and there is no deletion
  // to report. It leaves the list outright, and its slot turns null so that the other slots keep
  // their numbers.
  List->DeleteRecord(1);
  EXPECT_EQ(List->Count(), 1);
  ASSERT_EQ(List->DeltaList().size(), 2u);
  EXPECT_EQ(List->DeltaList()[1], nullptr);
  // Squeezes out the null slots; the records left must carry update indexes that match their new
  // places.
  List->CleanupChangedRecs();
  ASSERT_EQ(List->DeltaList().size(), 1u);
  EXPECT_EQ(List->DeltaList()[0], List->Rec(0));
  EXPECT_EQ(List->Rec(0)->UpdateIndex(), 0);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              // Refused even for a range of one record, since range deletion has no cached form.
              List->DeleteRecords({{0, 0}});
            }),
            "Delete a range of record in CachedUpdates mode is not supported");
}

TEST_F(MemTableRecords, ADeletedRecordKeepsItsOriginalValues) {
  AddRow(Table.get(), {1, "Anna"});
  AddRow(Table.get(), {2, "Boris"});
  List->SetCachedUpdates(true);
  EditRow(Table.get(), 0, 1, "Anya");
  // The edit is still pending when the record is marked, so the oldest value has to stay "Anna"
  // and not become "Anya".
  List->DeleteRecord(0);
  TMemoryRecordEh* rec = List->Rec(0);
  EXPECT_EQ(rec->UpdateStatus(), usDeleted);
  EXPECT_EQ(List->Count(), 2);  // marked, still in the list
  // The row as the source holds it identifies the deletion.
  EXPECT_EQ(rec->GetDataValue(1, dvvOldestValue).AsString(), "Anna");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->DeleteRecord(0); }), "Can't MarkDel the Deleted record");
  // Undoes the deletion and the edit before it in one step.
  List->RevertRecord(0);
  EXPECT_EQ(rec->UpdateStatus(), usUnmodified);
  EXPECT_EQ(rec->GetDataValue(1, dvvValueEh).AsString(), "Anna");

  EditRow(Table.get(), 1, 1, "Borya");
  List->DeleteRecord(1);
  // The whole-list undo has to treat an edited and then deleted record in the same way.
  List->CancelUpdates();
  EXPECT_EQ(Column(Table.get(), 1), Texts({"Anna", "Boris"}));
}

TEST_F(MemTableRecords, MergingTheChangeLogForgetsEveryChange) {
  AddRow(Table.get(), {1, "Anna"});
  AddRow(Table.get(), {2, "Boris"});
  List->SetCachedUpdates(true);
  EditRow(Table.get(), 0, 1, "Anya");
  List->DeleteRecord(1);
  AddRow(Table.get(), {3, "Vera"});
  // The edit and the insertion become the accepted state, while the row marked deleted leaves the
  // list for good.
  List->MergeChangeLog();
  EXPECT_EQ(Column(Table.get(), 1), Texts({"Anya", "Vera"}));
  EXPECT_FALSE(List->HasCachedChanges());
  EXPECT_TRUE(List->DeletedList().empty());
  for (int i = 0; i < List->Count(); ++i) {
    EXPECT_EQ(List->Rec(i)->UpdateStatus(), usUnmodified);
    EXPECT_EQ(List->Rec(i)->UpdateIndex(), -1);
  }
  // A later change is logged again.
  EditRow(Table.get(), 0, 1, "Anna");
  EXPECT_EQ(List->DeltaList().size(), 1u);

  // So is the next change of a record that was reverted before the log went.
  List->RevertRecord(0);
  // The record went back to "Anya" before this merge. If it kept a stale update index, the edit
  // below would not get a slot of its own.
  List->MergeChangeLog();
  EditRow(Table.get(), 0, 1, "Anka");
  ASSERT_EQ(List->DeltaList().size(), 1u);
  EXPECT_EQ(List->DeltaList()[0], List->Rec(0));
  List->CancelUpdates();
  // The undo returns to the values at the last merge, "Anya", not to the "Anna" that was reverted.
  EXPECT_EQ(Column(Table.get(), 1), Texts({"Anya", "Vera"}));
}

TEST_F(MemTableRecords, FetchedRecordsAreUnmodified) {
  List->SetCachedUpdates(true);
  TMemoryRecordEh* rec = List->NewRecord();
  rec->SetDataValue(0, dvvValueEh, 1);
  // A fetched record comes from the source, so it is not logged as an insertion even though cached
  // updates are on, and the mode is still on afterwards.
  List->FetchRecord(rec);
  EXPECT_EQ(rec->UpdateStatus(), usUnmodified);
  EXPECT_TRUE(List->CachedUpdates());
  EXPECT_FALSE(List->HasCachedChanges());
}

TEST_F(MemTableRecords, NotificationsAndUpdateBlocks) {
  TRecordingNotificator listener;
  listener.SetDataObject(Table.get());
  EXPECT_EQ(listener.Actions, (std::vector<int>{rlnDataObjectChangingEh, rlnListChangedEh}));
  listener.Actions.clear();
  AddRow(Table.get(), {1, "Anna"});
  EditRow(Table.get(), 0, 1, "Anya");
  List->DeleteRecord(0);
  // An add, an edit and a delete give six actions, whose codes run from 0 to 5 in the order they
  // are sent.
  EXPECT_EQ(listener.Actions, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  listener.Actions.clear();
  List->BeginUpdate();
  // Update blocks nest: the first EndUpdate below stays silent, and only the one that closes the
  // outer block reports, with a single action for three changes.
  List->BeginUpdate();
  AddRow(Table.get(), {1, "Anna"});
  AddRow(Table.get(), {2, "Boris"});
  EditRow(Table.get(), 0, 1, "Anya");
  List->EndUpdate();
  EXPECT_TRUE(listener.Actions.empty());
  List->EndUpdate();
  EXPECT_EQ(listener.Actions, (std::vector<int>{rlnListChangedEh}));

  listener.Actions.clear();
  List->SetCachedUpdates(true);
  List->DeleteRecord(0);
  // Marking a record sends its own action in place of the ones for a real removal.
  EXPECT_EQ(listener.Actions, (std::vector<int>{rlnRecMarkedForDelEh}));
  listener.SetDataObject(nullptr);
  EXPECT_EQ(Table->NotificatorCount(), 0);
}

TEST_F(MemTableRecords, RecordsStillInTheChangeLogAreNotFreed) {
  AddRow(Table.get(), {1, "Anna"});
  AddRow(Table.get(), {2, "Boris"});
  List->SetCachedUpdates(true);
  EditRow(Table.get(), 0, 1, "Anya");
  // Switching the mode off does not empty the log, so record 0 keeps its slot.
  List->SetCachedUpdates(false);
  TMemoryRecordEh* rec = List->Rec(0);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->PersistDeleteRecord(0); }),
            "Can not delete Record if it present in CachedUpdate pending list.");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              // Record 1 has no pending change, but record 0 does. The whole range is checked
              // before anything is removed, so both stay.
              List->PersistDeleteRecords({{0, 1}});
            }),
            "Can not delete Record if it present in CachedUpdate pending list.");
  EXPECT_EQ(List->Count(), 2);  // nothing changed
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->CheckForDestroyRecord(rec); }),
            "Can not delete Record if it present in CachedUpdate pending list.");
  // This record is not in the log, so the check goes on to find it in the list itself.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->CheckForDestroyRecord(List->Rec(1)); }),
            "Can not delete Record if it present in active list.");
  // Takes the record out of the list without freeing it; it waits in DeletedList until
  // FreeDeletedRecords.
  List->PersistRemoveRecord(1);
  ASSERT_EQ(List->DeletedList().size(), 1u);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->CheckForDestroyRecord(List->DeletedList()[0]); }),
            "Can not delete Record if it present in DeletedList.");
  List->FreeDeletedRecords();
  EXPECT_TRUE(List->DeletedList().empty());
}

TEST_F(MemTableRecords, RevertingAnInsertedRecordRemovesIt) {
  AddRow(Table.get(), {1, "Anna"});
  List->SetCachedUpdates(true);
  AddRow(Table.get(), {2, "Boris"});
  // An inserted record has no earlier values to return to, so reverting it means taking it out.
  // Its slot stays behind as null.
  List->RevertRecord(1);
  EXPECT_EQ(List->Count(), 1);
  EXPECT_EQ(List->DeltaList(), (std::vector<TMemoryRecordEh*>{nullptr}));
}

TEST_F(MemTableRecords, AddingChecksTheRecord) {
  TMemoryRecordEh* rec = AddRow(Table.get(), {1, "Anna"});
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->AddRecord(rec); }), "The record is already attached to RecordsList.");
  auto other = MakeTable({{"Id", ftInteger}});
  // NewRecord ties a record to the list that made it, even before it is added, so another list
  // refuses it.
  TMemoryRecordEh* foreign = other->RecordsList()->NewRecord();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->AddRecord(foreign); }), "Record.RecordsList is not the same.");
  // Neither list took the record, so it is cancelled to free it.
  foreign->Cancel();
  TComponent owner(nullptr);
  EXPECT_EQ(MessageOf<Exception>([&] { TRecordsListEh list(&owner); }), "TComponent");
  // The failed constructor must not leave the list registered with its owner.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

// What an apply-updates handler saw of one change.
struct TAppliedChange {
  TUpdateStatus Status;
  String Old;  // "Name" before the change
  String New;  // "Name" after it
};

TEST_F(MemTableRecords, ChangesWithoutCachedUpdatesAreAppliedAtOnce) {
  std::vector<TAppliedChange> applied;
  TRecordingNotificator writer;
  writer.SetDataObject(Table.get());
  writer.OnApplyUpdates = [&](TMemTableDataEh* Changes) {
    TRecordsListEh* list = Changes->RecordsList();
    // A failed ASSERT_EQ returns from the lambda, not from the test; the lambda returns void, as
    // the macro requires.
    ASSERT_EQ(list->Count(), 1);
    // The handler gets a separate store holding just the one changed record, and what it writes
    // there is carried back to the real one.
    TMemoryRecordEh* rec = list->Rec(0);
    applied.push_back({rec->UpdateStatus(), VarToStr(rec->GetDataValue(1, dvvOldestValue)),
                       VarToStr(rec->GetDataValue(1, dvvValueEh))});
    // The server gives inserted rows their key.
    if (rec->UpdateStatus() == usInserted) rec->SetDataValue(0, dvvValueEh, 100);
  };
  AddRow(Table.get(), {Null(), "Anna"});
  EditRow(Table.get(), 0, 1, "Anya");
  List->DeleteRecord(0);
  ASSERT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied[0].Status, usInserted);
  EXPECT_EQ(applied[0].New, "Anna");
  EXPECT_EQ(applied[1].Status, usModified);
  EXPECT_EQ(applied[1].Old, "Anna");
  EXPECT_EQ(applied[1].New, "Anya");
  EXPECT_EQ(applied[2].Status, usDeleted);
  // The earlier edit has already been applied, so the deletion reports "Anya" as the old name.
  EXPECT_EQ(applied[2].Old, "Anya");
  EXPECT_EQ(List->Count(), 0);

  AddRow(Table.get(), {Null(), "Boris"});
  EXPECT_EQ(List->Rec(0)->GetDataValue(0, dvvValueEh).AsInteger(), 100);  // the handler's key came back
  EXPECT_EQ(Table->ComponentCount(), 3);                                  // no shadow store left behind
}

TEST_F(MemTableRecords, AFailedApplyKeepsTheRecord) {
  // Added before the handler exists, so this row is not sent to it.
  AddRow(Table.get(), {1, "Anna"});
  TRecordingNotificator writer;
  writer.SetDataObject(Table.get());
  writer.OnApplyUpdates = [](TMemTableDataEh*) { throw EDatabaseError("Server gone"); };
  TMemoryRecordEh* rec = List->Rec(0);
  rec->Edit();
  rec->SetDataValue(1, dvvValueEh, "Anya");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { rec->Post(); }), "Server gone");
  EXPECT_EQ(rec->EditState(), resEditEh);  // still editing: the user may retry or cancel
  rec->Cancel();
  EXPECT_EQ(rec->GetDataValue(1, dvvValueEh).AsString(), "Anna");
  // A deletion is applied before the record is removed, so the failure leaves it in the list.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->DeleteRecord(0); }), "Server gone");
  EXPECT_EQ(List->Count(), 1);
}

TEST_F(MemTableRecords, RangeDeletionRemovesWhatWasApplied) {
  for (int i = 1; i <= 6; ++i) AddRow(Table.get(), {i, QStringLiteral("R%1").arg(i)});
  TRecordingNotificator writer;
  writer.SetDataObject(Table.get());
  writer.OnApplyUpdates = [](TMemTableDataEh* Changes) {
    // Rows 1 to 6 sit at positions 0 to 5, and ranges include both ends, so {0, 1} and {3, 4}
    // cover ids 1, 2, 4 and 5. The last one fails.
    if (Changes->RecordsList()->Rec(0)->GetDataValue(0, dvvOldestValue).AsInteger() == 5)
      throw EDatabaseError("Row 5 is locked");
  };
  writer.Actions.clear();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { List->DeleteRecords({{0, 1}, {3, 4}}); }), "Row 5 is locked");
  // Rows 1, 2 and 4 were deleted at the source and left the list.
  EXPECT_EQ(Column(Table.get(), 1), Texts({"R3", "R5", "R6"}));
  for (int i = 0; i < List->Count(); ++i) EXPECT_EQ(List->Rec(i)->Index(), i);
  // The list change is still announced, once, although the call ended in an exception.
  EXPECT_EQ(writer.CountOf(rlnListChangedEh), 1);
  writer.OnApplyUpdates = nullptr;
  // Both ranges count positions before any removal: in R3, R5, R6 they name R3 and R6.
  List->DeleteRecords({{0, 0}, {2, 2}});
  EXPECT_EQ(Column(Table.get(), 1), Texts({"R5"}));
}

TEST_F(MemTableRecords, MovingAndSortingRenumber) {
  for (int id : {3, 1, 2}) AddRow(Table.get(), {id, QStringLiteral("R%1").arg(id)});
  // The second argument is the record's position after the move: 3, 1, 2 becomes 1, 2, 3 with the
  // first record now at 2.
  List->Move(0, 2);
  EXPECT_EQ(Column(Table.get(), 0), Texts({"1", "2", "3"}));
  List->Move(2, 0);
  EXPECT_EQ(Column(Table.get(), 0), Texts({"3", "1", "2"}));
  // The last argument of SortData is handed to each comparison as Field; here it is 0, the Id
  // column.
  List->SortData(
      [](TMemoryRecordEh* A, TMemoryRecordEh* B, const Variant& Field) {
        return VarCompare(A->GetDataValue(Field.AsInteger(), dvvValueEh),
                          B->GetDataValue(Field.AsInteger(), dvvValueEh));
      },
      0);
  EXPECT_EQ(Column(Table.get(), 0), Texts({"1", "2", "3"}));
  // Sorting has to renumber the records, since each one carries its own position.
  for (int i = 0; i < List->Count(); ++i) EXPECT_EQ(List->Rec(i)->Index(), i);
  // A comparison that fails leaves the order alone.
  EXPECT_THROW(
      List->SortData(
          [](TMemoryRecordEh*, TMemoryRecordEh*, const Variant&) -> int { throw EDatabaseError("no order"); }, 0),
      EDatabaseError);
  EXPECT_EQ(Column(Table.get(), 0), Texts({"1", "2", "3"}));
}
