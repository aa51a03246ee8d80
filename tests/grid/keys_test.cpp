// The data grid's keyboard through real key events in a shown window:
// appending and leaving a new record, Shift-selections of records and
// rectangles, Tab and Enter steps, Ctrl+Delete with its question, typed
// characters in number and check-box columns, Esc, and the module's keys.
#include "grid/DBGridInplaceEdit.h"
#include "tests/grid/keys_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<int>;

// Gives the suite its own name and serves as the base of the locale tests below.
class KeysTest : public KeysFixture {};

// Down past the last record may append only if the grid can edit and appending is allowed. The new
// record is temporary: leaving it untouched with Up restores the old count and the last record.
TEST_F(KeysTest, DownOnTheLastRecordAppendsAndAnUntouchedNewRecordGoesAgain) {
  struct Case {
    const char* Name;
    bool RowSelect;
    TDBGridEhAllowedOperations Allowed;
    bool Appends;
  };
  const TDBGridEhAllowedOperations all{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh};
  const Case cases[] = {
      {"editable grid", false, all, true},
      {"appending not allowed", false, all - alopAppendEh, false},
      {"whole-row selection does not edit", true, all, false},
  };
  Start();
  for (const Case& c : cases) {
    // The options carry over between rounds, so each round sets dgRowSelect one way or the other
    // and does not rely on the previous one.
    G->SetOptions(c.RowSelect ? G->Options() + dgRowSelect : (G->Options() - dgRowSelect) + dgEditing);
    G->SetAllowedOperations(c.Allowed);
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(CurrentId(), Records) << c.Name;
    Key(Qt::Key_Down);
    EXPECT_EQ(DS->State(), c.Appends ? dsInsert : dsBrowse) << c.Name;
    // The remaining checks need a new record, which the refusing cases do not have.
    if (!c.Appends) continue;
    Key(Qt::Key_Down);
    EXPECT_EQ(DS->State(), dsInsert) << c.Name << ": Down on the new record does nothing";
    Key(Qt::Key_Up);
    EXPECT_EQ(DS->State(), dsBrowse) << c.Name << ": Up cancels the untouched record";
    EXPECT_EQ(DS->RecordCount(), Records) << c.Name;
    EXPECT_EQ(CurrentId(), Records) << c.Name;
  }
}

// The selection runs from the anchor, record 5, to the current record. Each step recomputes which
// side of the anchor is covered, so moving back removes records and moving past it adds those on
// the other side.
TEST_F(KeysTest, ShiftArrowsSelectRecordsFromTheAnchor) {
  G->SetOptions(G->Options() + dgRowSelect + dgMultiSelect);
  Start();
  GoTo(5);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), (Ids{5, 6, 7, 8})) << "the starting record and the three below it";
  EXPECT_EQ(G->Selection()->SelectionType(), gstRecordBookmarks);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), (Ids{5, 6, 7})) << "a step back towards the anchor takes the record out";
  EXPECT_EQ(CurrentId(), 7);
  // Past the anchor the other way: the records above join.
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), (Ids{3, 4, 5})) << "back over the anchor";
  Key(Qt::Key_Down);
  EXPECT_EQ(SelectedIds(), Ids{}) << "a move without Shift clears the selection";
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon);
  // Shift+Page Down selects the page, Ctrl+A everything.
  const int from = CurrentId();
  Key(Qt::Key_PageDown, Qt::ShiftModifier);
  // Both ends count, hence the + 1: from 4 with 10 visible rows the page ends at 14, which makes
  // 11 records. The minimum covers a page that would run past the last record.
  EXPECT_EQ(int(SelectedIds().size()), std::min(Records, from + G->VisibleDataRowCount()) - from + 1);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(G->SelectedRows()->Count(), Records);
}

// The image is compared by colour, so no particular highlight colour is assumed. The current
// record may be drawn in its own way and is kept out of every comparison.
TEST_F(KeysTest, SelectedRecordsShowHighlighted) {
  G->SetOptions(G->Options() + dgRowSelect + dgMultiSelect);
  Start();
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);  // the current record is 3
  // The colour of a data cell of record Id (not the current one).
  auto colour = [&](const QImage& Image, int Id) {
    const TRect r = G->CellRect(2, G->TopDataOffset() + Id - 1);
    return UiTest::PixelAt(Image, r.Left + 2, r.Top + 2);
  };
  const QImage before = UiTest::Grab(G);
  const TColor plain = colour(before, 1);
  // Two unselected records must look alike first, or a later difference would prove nothing.
  ASSERT_EQ(colour(before, 2), plain);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);  // 3, 2 and 1; the current record is 1
  ASSERT_EQ(SelectedIds(), (Ids{1, 2, 3}));
  const QImage after = UiTest::Grab(G);
  EXPECT_NE(colour(after, 2), plain) << "a selected record that is not current is drawn highlighted";
  EXPECT_NE(colour(after, 3), plain);
  EXPECT_EQ(colour(after, 4), plain) << "the record below the selection";
  // Ctrl+A, then Ctrl+clicks: record 5 taken out, 6 taken out and put back.
  Key(Qt::Key_A, Qt::ControlModifier);
  const auto ctrlClick = [&](int Id) {
    const TRect r = G->CellRect(2, G->TopDataOffset() + Id - 1);
    UiTest::Click(G, r.Left + 4, r.Top + 4, Qt::LeftButton, Qt::ControlModifier);
    UiTest::ProcessEvents();
  };
  // Record 6 is clicked out, 5 is clicked out, and 6 is clicked in again, which leaves only 5 out.
  // The last click also makes 6 current, so 6 is not among the colours compared below.
  for (int id : {6, 5, 6}) ctrlClick(id);
  EXPECT_EQ(G->SelectedRows()->Count(), Records - 1) << "every record but the one taken out";
  const QImage all = UiTest::Grab(G);
  for (int id : {2, 4, 7}) EXPECT_NE(colour(all, id), plain) << id << " is selected by Ctrl+A";
  EXPECT_EQ(colour(all, 5), plain) << "the record Ctrl+clicked out of the selection";
}

TEST_F(KeysTest, TabAndEnterStepThroughTheColumnsAndOnToTheNextRecord) {
  struct Case {
    const char* Name;
    int FromId;
    const char* FromColumn;
    int QtKey;
    Qt::KeyboardModifiers Mods;
    int ToId;
    const char* ToColumn;
  };
  // Shift+Tab arrives in Qt as Key_Backtab with the Shift modifier, so the rows use that key. The
  // created column is hidden before they run, which is why Right on amount leads to active.
  const Case cases[] = {
      {"Tab", 3, "id", Qt::Key_Tab, {}, 3, "name"},
      // The counter column takes no Tab stop: the next record starts on name.
      {"Tab on the last column", 3, "active", Qt::Key_Tab, {}, 4, "name"},
      {"Shift+Tab on the first column", 3, "id", Qt::Key_Backtab, Qt::ShiftModifier, 2, "id"},
      {"Shift+Tab", 3, "amount", Qt::Key_Backtab, Qt::ShiftModifier, 3, "name"},
      {"Enter as Tab", 3, "name", Qt::Key_Return, {}, 3, "amount"},
      {"Right", 3, "name", Qt::Key_Right, {}, 3, "amount"},
      {"Right past a hidden column", 3, "amount", Qt::Key_Right, {}, 3, "active"},
      {"Ctrl+Left", 3, "amount", Qt::Key_Left, Qt::ControlModifier, 3, "id"},
      {"Home", 3, "amount", Qt::Key_Home, {}, 3, "id"},
  };
  G->SetOptionsEh(G->OptionsEh() + dghEnterAsTab);
  Start();
  Col("created")->SetVisible(false);
  for (const Case& c : cases) {
    // Each case sets its own record and column, so one failing step does not shift the following
    // ones.
    GoTo(c.FromId);
    G->SetSelectedIndex(Col(c.FromColumn)->Index());
    ASSERT_EQ(G->SelectedIndex(), Col(c.FromColumn)->Index()) << c.Name;
    Key(c.QtKey, c.Mods);
    EXPECT_EQ(CurrentId(), c.ToId) << c.Name;
    EXPECT_EQ(G->SelectedIndex(), Col(c.ToColumn)->Index()) << c.Name;
  }
}

// Return pressed inside the editor has to do two things: hand over the edited text and step to the
// next column.
TEST_F(KeysTest, EnterInTheCellEditorMovesToTheNextCellWithEnterAsTab) {
  G->SetOptionsEh(G->OptionsEh() + dghEnterAsTab);
  Start();
  G->SetSelectedIndex(Col("name")->Index());
  Key(Qt::Key_F2);
  ASSERT_TRUE(G->InplaceEditorVisible());
  // Key sends to whichever control has the focus, so the test waits for the editor; otherwise the
  // "x" could go to the grid.
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->InplaceEditor()->Focused(); }));
  Key(Qt::Key_X, {}, QStringLiteral("x"));
  Key(Qt::Key_Return);
  EXPECT_EQ(G->SelectedIndex(), Col("amount")->Index()) << "the next cell, not only the value posted";
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1x")) << "F2 puts the caret after the text";
}

// With only record selections allowed and no whole-row selection, Ctrl+Shift+End still moves to
// the last record but selects nothing. Allowing rectangles makes a Shift move select cells.
TEST_F(KeysTest, CtrlShiftEndReachesTheLastRecordWithoutRectangles) {
  G->SetOptions(G->Options() + dgMultiSelect);
  G->SetAllowedSelections(TDBGridEhAllowedSelections{gstRecordBookmarks});
  Start();
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(CurrentId(), Records);
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon) << "the selection stays as it was";
  // With rectangles allowed the same key selects from the current cell.
  G->SetAllowedSelections(TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle});
  // Back on the first record, one Shift+Down must end on record 2.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(G->Selection()->SelectionType(), gstRectangle);
  EXPECT_EQ(CurrentId(), 2);
}

// Each round deletes from record 4. Without a selection the current record goes; with one, all the
// selected records go after a single question. Cancelling must leave both the records and the
// selection alone.
TEST_F(KeysTest, CtrlDeleteAsksAndDeletesTheCurrentOrTheSelectedRecords) {
  struct Case {
    const char* Name;
    bool Confirm;
    int Selected;  // records selected from the current one down
    int Answer;    // 0: no question expected
    const char* Question;
    Ids Gone;
  };
  const Case cases[] = {
      {"no confirmation", false, 0, 0, "", Ids{4}},
      {"confirmed", true, 0, mrOk, "Delete record?", Ids{4}},
      {"three selected", true, 3, mrOk, "Delete all selected records?", Ids{4, 5, 6}},
      {"three selected, cancelled", true, 3, mrCancel, "Delete all selected records?", Ids{}},
      {"three selected, no confirmation", false, 3, 0, "", Ids{4, 5, 6}},
  };
  G->SetOptions(G->Options() + dgRowSelect + dgMultiSelect);
  Start();
  for (const Case& c : cases) {
    // The previous round may have deleted records, so the eight are written anew each time.
    DS->Close();
    DS->EmptyTable();
    for (int i = 1; i <= 8; ++i) DS->AddRecord({i, QStringLiteral("Name %1").arg(i), i * 1.5, Null(), false});
    DS->Open();
    G->SetOptions(c.Confirm ? G->Options() + dgConfirmDelete : G->Options() - dgConfirmDelete);
    GoTo(4);
    // The starting record counts as selected, so the loop begins at 1: three records need two
    // steps, from 4 to 6.
    for (int i = 1; i < c.Selected; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
    UiTest::ScriptedDialogs dialogs;
    // The answer has to be prepared before the key, because the question is asked while the key is
    // being handled.
    if (c.Answer) dialogs.Answer(c.Answer);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(int(dialogs.History().size()), c.Answer ? 1 : 0) << c.Name;
    if (c.Answer) {
      EXPECT_EQ(dialogs.History()[0].Text, QString::fromUtf8(c.Question)) << c.Name;
      EXPECT_EQ(dialogs.History()[0].DlgType, mtConfirmation) << c.Name;
      EXPECT_EQ(dialogs.History()[0].Buttons, mbOKCancel) << c.Name;
    }
    Ids left;
    for (DS->First(); !DS->Eof(); DS->Next()) left.push_back(CurrentId());
    Ids expected;
    // The expected list is 1 to 8 without the ids in Gone, so deleting 4, 5 and 6 leaves 1, 2, 3,
    // 7 and 8.
    for (int i = 1; i <= 8; ++i)
      if (std::find(c.Gone.begin(), c.Gone.end(), i) == c.Gone.end()) expected.push_back(i);
    EXPECT_EQ(left, expected) << c.Name;
    // A deletion empties the selection, while a cancelled one keeps its three records.
    EXPECT_EQ(G->SelectedRows()->Count(), c.Gone.empty() ? c.Selected : 0) << c.Name;
    // The cancelled case still has its selection, which must not reach the next round.
    G->ClearSelection();
  }
}

// Three separate refusals are tried: by the grid, by its allowed operations and by the dataset.
// None of them may delete a record.
TEST_F(KeysTest, CtrlDeleteLeavesAReadOnlyGridAndAGridWithoutDeletingAlone) {
  Start();
  struct Case {
    const char* Name;
    std::function<void()> Set;
  };
  const Case cases[] = {
      {"read-only grid", [&] { G->SetReadOnly(true); }},
      {"deleting not allowed", [&] { G->SetAllowedOperations(TDBGridEhAllowedOperations{alopUpdateEh}); }},
      {"read-only dataset", [&] { DS->SetReadOnly(true); }},
  };
  for (const Case& c : cases) {
    // All three settings return to the permissive state first, so each case is refused for its own
    // reason only.
    G->SetReadOnly(false);
    G->SetAllowedOperations(TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh});
    DS->SetReadOnly(false);
    c.Set();
    UiTest::ScriptedDialogs dialogs;  // a question would fail the test
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(DS->RecordCount(), Records) << c.Name;
  }
}

// FormatSettings is global, so the Russian settings are in force only between SetUp and TearDown,
// and the saved copy goes back before the base class cleans up.
class KeysLocaleTest : public KeysTest {
 protected:
  void SetUp() override {
    KeysTest::SetUp();
    FSaved = FormatSettings;
    FormatSettings = RussianSettings();
  }
  void TearDown() override {
    FormatSettings = FSaved;
    KeysTest::TearDown();
  }
  TFormatSettings FSaved;
};

TEST_F(KeysLocaleTest, APointTypedInANumberColumnIsTheDecimalComma) {
  Start();
  G->SetSelectedIndex(Col("amount")->Index());
  Type(QLatin1Char('.'));
  // The editor appears and receives the character through events, so the test waits until it has
  // text before comparing.
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->InplaceEditorVisible() && !G->InplaceEditor()->Text().isEmpty(); }));
  EXPECT_EQ(G->InplaceEditor()->Text(), QStringLiteral(","));
  // In a text column the point stays a point.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  G->SetSelectedIndex(Col("name")->Index());
  Type(QLatin1Char('.'));
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->InplaceEditorVisible() && !G->InplaceEditor()->Text().isEmpty(); }));
  EXPECT_EQ(G->InplaceEditor()->Text(), QStringLiteral("."));
}

// Space moves to the next value and Shift+Space to the previous one. On the key list a, b, c the
// step from c wraps to a, and Shift takes b back to a. Delete stores Null unless the field is
// required.
TEST_F(KeysTest, SpaceStepsACheckBoxOrKeyListColumnAndDeleteEmptiesIt) {
  Start();
  // A key-list column with pictures: the keys a, b, c in turn.
  TColumnEh* kind = Col("name");
  auto* images = new TImageList(Form.get());
  // The image list together with the key list makes this a ctKeyImageList column, where Space
  // steps through the keys instead of typing a blank.
  kind->SetImageList(images);
  kind->KeyList()->SetText(QStringLiteral("a\nb\nc"));
  ASSERT_EQ(kind->GetBarType(), ctKeyImageList);
  struct Case {
    const char* Name;
    const char* Column;
    int QtKey;
    Qt::KeyboardModifiers Mods;
    QString Text;
    Variant Before, After;
  };
  const Case cases[] = {
      {"Space on a check box", "active", Qt::Key_Space, {}, QStringLiteral(" "), true, false},
      {"Shift+Space on a check box", "active", Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "), false, true},
      {"Space on a key list", "name", Qt::Key_Space, {}, QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("b")},
      {"Shift+Space on a key list", "name", Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "), QStringLiteral("b"),
       QStringLiteral("a")},
      {"Space at the end of a key list", "name", Qt::Key_Space, {}, QStringLiteral(" "), QStringLiteral("c"),
       QStringLiteral("a")},
      {"Delete on a check box", "active", Qt::Key_Delete, {}, QString(), true, Null()},
  };
  GoTo(1);
  for (const Case& c : cases) {
    G->SetSelectedIndex(Col(c.Column)->Index());
    TField* f = DS->FieldByName(QString::fromUtf8(c.Column));
    // The dataset can already be in edit state, and Edit is called only from browse state.
    if (DS->State() == dsBrowse) DS->Edit();
    f->SetAsVariant(c.Before);
    // The starting value is posted, so the key acts on a stored record and any edit that follows
    // is its own work.
    DS->Post();
    Key(c.QtKey, c.Mods, c.Text);
    // A step may leave the record in edit state, and posting makes the check read the stored
    // value.
    if (DS->State() != dsBrowse) DS->Post();
    // Null is tested through the field, apart from the ordinary comparison of values.
    if (VarIsNull(c.After))
      EXPECT_TRUE(f->IsNull()) << c.Name;
    else
      EXPECT_EQ(f->AsVariant(), c.After) << c.Name;
  }
  // A required field keeps its value.
  DS->Edit();
  DS->FieldByName("active")->SetAsBoolean(true);
  DS->Post();
  // The field becomes required only after true is stored, so the Delete that follows has a value
  // to keep.
  DS->FieldByName("active")->SetRequired(true);
  G->SetSelectedIndex(Col("active")->Index());
  Key(Qt::Key_Delete);
  EXPECT_FALSE(DS->FieldByName("active")->IsNull());
}

// One Esc must undo both things at once: the unsaved change of the record and the rectangle
// selection.
TEST_F(KeysTest, EscCancelsTheRecordAndClearsTheSelection) {
  G->SetOptions(G->Options() + dgMultiSelect);
  Start();
  // Without dgRowSelect the Shift move selects a rectangle of cells, and it also makes record 2
  // current, the one edited below.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(G->Selection()->SelectionType(), gstRectangle);
  DS->Edit();
  DS->FieldByName("name")->SetAsString("changed");
  Key(Qt::Key_Escape);
  EXPECT_EQ(DS->State(), dsBrowse);
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 2"));
  EXPECT_EQ(G->Selection()->SelectionType(), gstNon);
}

// Both actions share Ctrl+F by default, so the state of the search decides: the first press starts
// it, the second stops it and then opens the dialog.
TEST_F(KeysTest, CtrlFStartsTheSearchAndASecondCtrlFOpensTheFindDialog) {
  // A grid made before any setting: Ctrl+F is both keys.
  EXPECT_EQ(DBGridEhInplaceSearchKey, ShortCut('F', TShiftState{ssCtrl}));
  EXPECT_EQ(DBGridEhFindDialogKey, DBGridEhInplaceSearchKey);
  EXPECT_EQ(DBGridEhInplaceSearchTimeOut, 1500);
  G->SetOptionsEh(G->OptionsEh() + dghIncSearch + dghDialogFind);
  Start();
  Key(Qt::Key_F, Qt::ControlModifier);
  Key(Qt::Key_F, Qt::ControlModifier);
  // The order matters: the search is stopped before the dialog opens. The probe grid records a
  // stop only while a search is on.
  EXPECT_EQ(G->Calls, (std::vector<String>{"search", "stop", "find"}));
  // Without the incremental search the key opens the dialog at once.
  G->Calls.clear();
  G->SetOptionsEh(G->OptionsEh() - dghIncSearch);
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(G->Calls, (std::vector<String>{"find"}));
}

// A list wider than its window shows a horizontal scroll bar over the
// bottom of the client area: the rows it would cover hold no record, so the
// current record, however it was reached, is drawn whole above the bar.
TEST_F(KeysTest, TheCurrentRowIsShownWholeAboveTheScrollBar) {
  Start();
  // The columns together must be wider than the grid, or no horizontal bar would appear.
  for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->SetWidth(200);
  UiTest::ProcessEvents();
  // Nine rows and half of a tenth above the bar.
  const TRect first = G->CellRect(G->IndicatorOffset(), G->TopDataOffset());
  // The distance between two row tops includes the grid line, which the cell's own height may not.
  const int pitch = G->CellRect(G->IndicatorOffset(), G->TopDataOffset() + 1).Top - first.Top;
  // The part of the height outside the client area is kept, and the rest is set to the titles plus
  // nine and a half rows. With a pitch of 20 that is 190 pixels below the titles, so the tenth row
  // cannot fit.
  G->SetHeight(G->Height() - G->GridClientHeight() + first.Top + 9 * pitch + pitch / 2);
  for (const bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "whole rows" : "cells");
    if (rowSelect) G->SetOptions(G->Options() + dgRowSelect);
    UiTest::ProcessEvents();
    DS->First();
    ASSERT_TRUE(G->HorzScrollBarShowing());
    // The cell's rectangle is cut at the bar.
    auto whole = [&] {
      const TRect row = G->CellRect(G->IndicatorOffset(), G->Row());
      return row.Height() == first.Height() && row.Bottom <= G->GridClientHeight();
    };
    // Twelve steps down pass the nine whole rows and force a scroll. The three steps up then move
    // inside the window, and the remaining keys make long jumps. The last one returns to record 1
    // for the wheel.
    const struct {
      int QtKey;
      Qt::KeyboardModifiers Mods;
      int Times;
    } moves[] = {{Qt::Key_Down, {}, 12}, {Qt::Key_Up, {}, 3}, {Qt::Key_PageDown, {}, 1},
                 {Qt::Key_End, Qt::ControlModifier, 1}, {Qt::Key_Home, Qt::ControlModifier, 1}};
    for (const auto& m : moves)
      for (int i = 0; i < m.Times; ++i) {
        Key(m.QtKey, m.Mods);
        // The check follows each key, so a row cut for only one step is caught too.
        EXPECT_TRUE(whole()) << "key " << m.QtKey << " on record " << CurrentId();
      }
    for (int i = 0; i < 12; ++i) {
      UiTest::Wheel(G, 20, 40, -120);
      EXPECT_TRUE(whole()) << "wheel on record " << CurrentId();
    }
    // The wheel started from record 1, so an id above 9 proves that it went beyond the first
    // screen.
    EXPECT_GT(CurrentId(), 9);
  }
}

}  // namespace
