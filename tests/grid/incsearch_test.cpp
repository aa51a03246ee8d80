// The data grid's incremental search, typed through the window system into
// a shown grid: the kept text, unmatched characters, the time-out on the
// search timer (fired by hand, the tests' clock), the next and previous
// match, typing in edit state, the find dialog on a second Ctrl+F, removing
// a whole character with Backspace, and the highlight of the typed part.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A behaviour object whose text search walks the records: the display text
// of the grid's search column from its beginning (ltdAllEh from the first
// record, ltdDownEh / ltdUpEh from the next / previous one).
class WalkingCenter : public TDBGridEhCenter {
 public:
  // Counts the searches, so a test can tell that a key led to exactly one search or to none.
  int Calls = 0;
  TLocateTextOptionsEh LastOptions;
  // On success the dataset stays on the record found and the result is true. On failure it returns
  // to the starting record and the result is false. Down and up searches step once before the
  // first comparison, so a repeated search does not find the current record again.
  bool DefaultLocateText(TCustomDBGridEh* Grid, const String&, const String& Text, TLocateTextOptionsEh Options,
                         TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh,
                         unsigned) override {
    ++Calls;
    LastOptions = Options;
    EXPECT_EQ(Matching, ltmFromBegingEh);
    TColumnEh* column = Grid->InplaceSearchColumn();
    TDataSet* ds = Grid->DataSource()->DataSet();
    const Qt::CaseSensitivity cs = Options.Contains(ltoCaseInsensitiveEh) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The grid must not follow each step of the walk. The guard lasts until the function returns,
    // so the grid sees only the final position.
    TControlsDisabled quiet(ds);
    const TBookmark start = ds->GetBookmark();
    if (Direction == ltdAllEh) ds->First();
    if (Direction == ltdDownEh) ds->Next();
    if (Direction == ltdUpEh) ds->Prior();
    // Eof turns true only when Next fails to leave the last record, and Bof works the same way
    // with Prior, so the records at both ends are compared too. A down search from the last record
    // skips the loop and finds nothing.
    while (!(Direction == ltdUpEh ? ds->Bof() : ds->Eof())) {
      if (column->Field()->DisplayText().startsWith(Text, cs)) return true;
      if (Direction == ltdUpEh)
        ds->Prior();
      else
        ds->Next();
    }
    // Without this an unsuccessful search would leave the dataset at its end or beginning.
    ds->GotoBookmark(start);
    return false;
  }
};

class GridIncSearchTest : public UiTestBase {
 protected:
  // The ids are 1 to 9 in the order of the list. The models repeat beginnings on purpose: "Ab"
  // fits records 2, 4 and 9, "Red" fits 3 and 5.
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 500, 360);
    DS = new TTestDataSet(Form.get());
    DS->AddFieldDef(QStringLiteral("id"), ftInteger).AddFieldDef(QStringLiteral("model"), ftWideString, 40);
    int id = 0;
    for (const char* m :
         {"Galaxy A52", "Abc", "Redmi Note 10", "Abd", "Redmi 9", "iPhone 11", "Z\xF0\x9F\x98\x80x", "Zeta", "Abc2"})
      DS->AddRecord({Variant(++id), Variant(QString::fromUtf8(m))});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 460, 320);
    // The test keeps ownership of the behaviour object, and the grid is only handed a pointer to
    // it.
    Center = std::make_unique<WalkingCenter>();
    G->SetCenter(Center.get());
  }
  void TearDown() override {
    // The form goes first because the grid uses Center. Left to the destructor, the members would
    // go in reverse order of declaration, with Center before Form.
    Form.reset();
    UiTest::ProcessEvents();
  }
  // Options are added to the grid's defaults, so a test that needs one absent removes it before
  // the call. Index 1 is the model column, the one searched; it is selected after the opening,
  // when the columns exist.
  void Start(TDBGridEhOptions Add) {
    G->SetOptionsEh(G->OptionsEh() + Add);
    G->SetDataSource(Source);
    DS->Open();
    G->SetSelectedIndex(1);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  String Model() { return DS->FieldByName(QStringLiteral("model"))->AsString(); }
  // The timer message is handed straight to the grid, so a test need not wait out the real
  // interval.
  void FireSearchTimer() { G->Perform(WM_TIMER, 2, 0); }

  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
  std::unique_ptr<WalkingCenter> Center;
};

// The typed "ab" finds "Abc", and the kept text takes its letters from the cell. The "z" would
// make "Abz", which no model begins with, so it is dropped, and the next "d" continues from "Ab"
// to "Abd".
TEST_F(GridIncSearchTest, TypingKeepsTheCellsLettersAndDropsWhatMatchesNothing) {
  Start({dghPreferIncSearch});
  UiTest::Type(G, QStringLiteral("ab"));
  EXPECT_TRUE(G->InplaceSearching());
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Ab")) << "the cell's own letter case";
  EXPECT_EQ(Model(), QStringLiteral("Abc"));
  EXPECT_TRUE(Center->LastOptions.Contains(ltoCaseInsensitiveEh));
  EXPECT_TRUE(Center->LastOptions.Contains(ltoMatchFormatEh));
  UiTest::Type(G, QStringLiteral("z"));
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Ab")) << "an unmatched character is dropped";
  EXPECT_EQ(Model(), QStringLiteral("Abc"));
  EXPECT_TRUE(G->InplaceSearchTimerActive()) << "the step still restarts the timer";
  UiTest::Type(G, QStringLiteral("d"));
  EXPECT_EQ(Model(), QStringLiteral("Abd"));
}

// Two Ctrl+Enter steps go from "Abc" over "Abd" to "Abc2". That record also begins with "Abc", so
// only a search from the first record explains the return to record 2 when "c" is typed.
TEST_F(GridIncSearchTest, ACharacterTypedAfterCtrlEnterSearchesFromTheFirstRecordAgain) {
  Start({dghIncSearch});
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  UiTest::Type(G, QStringLiteral("ab"));
  ASSERT_EQ(Model(), QStringLiteral("Abc"));
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier);
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier);
  ASSERT_EQ(Model(), QStringLiteral("Abc2"));
  UiTest::Type(G, QStringLiteral("c"));
  EXPECT_EQ(Model(), QStringLiteral("Abc")) << "the first record that begins with \"Abc\"";
  // Typed on from there, the search goes on from its first match.
  const int calls = Center->Calls;
  UiTest::Type(G, QStringLiteral("2"));
  EXPECT_EQ(Model(), QStringLiteral("Abc2"));
  EXPECT_EQ(Center->Calls, calls + 1);
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Abc2"));
}

// A search begun by typing ends with its timer, while one begun by Ctrl+F runs until a key ends
// it. The time-out belongs to the search in progress and is not reset by later typing.
TEST_F(GridIncSearchTest, APreferredSearchEndsAfterItsTimeOutACtrlFSearchHasNone) {
  // With this option on, a second Ctrl+F would open the find dialog and the loop below could not
  // run.
  G->SetOptionsEh(G->OptionsEh() - dghDialogFind);
  Start({dghPreferIncSearch, dghIncSearch});
  UiTest::Type(G, QStringLiteral("r"));
  ASSERT_TRUE(G->InplaceSearching());
  EXPECT_TRUE(G->InplaceSearchTimerActive());
  EXPECT_EQ(G->InplaceSearchTimeOut(), DBGridEhInplaceSearchTimeOut);
  EXPECT_EQ(DBGridEhInplaceSearchTimeOut, 1500);
  // The time-out clears the search text but leaves the dataset where the search put it.
  FireSearchTimer();
  EXPECT_FALSE(G->InplaceSearching());
  EXPECT_TRUE(G->InplaceSearchText().isEmpty());
  EXPECT_EQ(Model(), QStringLiteral("Redmi Note 10")) << "the record found stays";

  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  ASSERT_TRUE(G->InplaceSearching());
  EXPECT_EQ(G->InplaceSearchTimeOut(), -1);
  EXPECT_FALSE(G->InplaceSearchTimerActive());
  UiTest::Type(G, QStringLiteral("i"));
  EXPECT_EQ(Model(), QStringLiteral("iPhone 11"));
  EXPECT_FALSE(G->InplaceSearchTimerActive()) << "typing keeps the search's own time-out";
  // In the first round the search is still running, so Ctrl+F must leave it on. In the later
  // rounds the previous key has ended it and Ctrl+F starts a new one.
  for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_F2}) {
    SCOPED_TRACE(key);
    UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
    ASSERT_TRUE(G->InplaceSearching()) << "without dghDialogFind Ctrl+F goes on searching";
    UiTest::Key(G, key);
    EXPECT_FALSE(G->InplaceSearching());
  }
}

// "Red" fits records 3 and 5. Down goes from 3 to 5 and then finds nothing, so the record stays.
// Up goes back to 3, and the kept text does not change with any step.
TEST_F(GridIncSearchTest, CtrlEnterFindsTheNextMatchDownAndCtrlShiftEnterUp) {
  Start({dghIncSearch});
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  UiTest::Type(G, QStringLiteral("red"));
  EXPECT_EQ(Model(), QStringLiteral("Redmi Note 10"));
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Red"));
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier);
  EXPECT_EQ(Model(), QStringLiteral("Redmi 9"));
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier);
  EXPECT_EQ(Model(), QStringLiteral("Redmi 9")) << "no match further down";
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Model(), QStringLiteral("Redmi Note 10"));
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Red"));

  // The typed part shows on the search colour in the current cell.
  UiTest::ProcessEvents();
  const QImage shot = G->Widget()->grab().toImage();
  const TRect cell = G->CellRect(G->Col(), G->Row());
  // A handful of pixels is enough to prove the highlight without depending on the font or the
  // exact width of the text.
  EXPECT_GT(UiTest::CountColor(shot, cell, DBGridEhInplaceSearchColor), 10);
  // The comparison cell is in the same column on another row: row 1, or row 2 when the current row
  // is 1.
  const TRect other = G->CellRect(G->Col(), G->Row() == 1 ? 2 : 1);
  EXPECT_EQ(UiTest::CountColor(shot, other, DBGridEhInplaceSearchColor), 0);
}

TEST_F(GridIncSearchTest, InEditStateTypingEdits) {
  G->SetOptions(G->Options() + dgEditing);
  Start({dghPreferIncSearch});
  // The dataset is put in edit state before the key, so the letter belongs to the cell editor even
  // though the grid prefers searching.
  DS->Edit();
  UiTest::Type(G, QStringLiteral("a"));
  EXPECT_FALSE(G->InplaceSearching());
  EXPECT_EQ(Center->Calls, 0);
}

TEST_F(GridIncSearchTest, ASecondCtrlFOpensTheFindDialogWithDialogFind) {
  int dialogs = 0;
  // The dialog procedure is a global, and its replacement refers to a local counter, so the old
  // one has to be back before the test returns. The checks in between are EXPECTs, which do not
  // leave the function early.
  const TExecuteDBGridEhFindDialogProc saved = ExecuteDBGridEhFindDialogProc;
  ExecuteDBGridEhFindDialogProc = [&dialogs](TCustomDBGridEh*, const String&, const String&, bool) { ++dialogs; };
  Start({dghIncSearch, dghDialogFind});
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  EXPECT_TRUE(G->InplaceSearching());
  EXPECT_EQ(dialogs, 0);
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  EXPECT_FALSE(G->InplaceSearching());
  EXPECT_EQ(dialogs, 1);
  ExecuteDBGridEhFindDialogProc = saved;
}

// The second character of record 7 takes two UTF-16 units, so the text has three units before the
// first Backspace and must have one after it. Removing a single unit would leave half a character.
TEST_F(GridIncSearchTest, BackspaceRemovesAWholeCharacter) {
  Start({dghIncSearch});
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  UiTest::Type(G, QString::fromUtf8("z\xF0\x9F\x98\x80"));
  ASSERT_EQ(G->InplaceSearchText(), QString::fromUtf8("Z\xF0\x9F\x98\x80"));
  UiTest::Key(G, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Z")) << "the surrogate pair goes together";
  UiTest::Key(G, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_TRUE(G->InplaceSearchText().isEmpty());
  // An empty text does not end the search; the user can go on typing.
  EXPECT_TRUE(G->InplaceSearching());
}

// Start is not called, so the grid has no data source. The request must neither switch the search
// on nor reach the behaviour object.
TEST_F(GridIncSearchTest, WithoutAnActiveLinkAStepDoesNothing) {
  G->SetOptionsEh(G->OptionsEh() + dghIncSearch);
  G->StartInplaceSearch(QStringLiteral("a"), 1500, ltdAllEh);
  EXPECT_FALSE(G->InplaceSearching());
  EXPECT_EQ(Center->Calls, 0);
}

}  // namespace

namespace {

// The same search over the grid's own dataset walk (the default behaviour
// object, no dataset features for an in-memory dataset).
TEST_F(GridIncSearchTest, TheDatasetWalkFindsFromTheCellsBeginning) {
  G->SetCenter(nullptr);
  Start({dghIncSearch});
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  UiTest::Type(G, QStringLiteral("red"));
  EXPECT_EQ(Model(), QStringLiteral("Redmi Note 10"));
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Red"));
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier);
  EXPECT_EQ(Model(), QStringLiteral("Redmi 9"));
  UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Model(), QStringLiteral("Redmi Note 10"));
  // "Redx" fits no model, so the text and the record both stay as they were.
  UiTest::Type(G, QStringLiteral("x"));
  EXPECT_EQ(G->InplaceSearchText(), QStringLiteral("Red"));
  EXPECT_EQ(Model(), QStringLiteral("Redmi Note 10"));
}

// The walk matches what the cell shows, which need not be what the record
// stores: a field's own text made from another field of the record, a
// column's pick list over its keys. Ctrl+Enter goes on down and wraps to
// the first match, Ctrl+Shift+Enter wraps up to the last; each step makes
// the record found current once, however far it is.
TEST_F(GridIncSearchTest, TheNextMatchIsTheNextCellShowingTheText) {
  G->SetCenter(nullptr);
  Start({dghIncSearch});
  int scrolls = 0;
  // Each change of the current record seen from outside is counted. A walk that exposed its
  // intermediate records would give more than one per step.
  DS->AfterScroll = [&](TDataSet*) { ++scrolls; };
  TField* id = DS->FieldByName(QStringLiteral("id"));
  TField* model = DS->FieldByName(QStringLiteral("model"));
  TColumnEh* idColumn = G->Column(0);
  // Each case changes what the cells show, types a beginning and lists the ids expected after each
  // key. The stored values do not contain the typed text, so a search over them would find
  // nothing.
  const struct {
    const char* What;
    std::function<void()> Dress;
    int Column;
    const char* Typed;
    const char* Kept;
    int Ids[5];  // typed, Ctrl+Enter three times, Ctrl+Shift+Enter
  } cases[] = {
      {"the model with a prefix for every third record",
       [&] {
         // Records 3, 6 and 9 get the prefix. From 3 the steps lead to 6, 9 and, wrapped, 3 again;
         // the step up then wraps to 9.
         model->OnGetText = [id](TField* Sender, String& Text, bool) {
           Text = (id->AsInteger() % 3 == 0 ? QStringLiteral("Сервис: ") : QString()) + Sender->AsString();
         };
       },
       1,
       "серв",
       "Серв",
       {3, 6, 9, 3, 9}},
      {"the id shown by a pick list",
       [&] {
         // The two lists are paired by position: key 1 shows the first text, key 2 the second. The
         // remainder 1 picks ids 1, 4 and 7.
         for (int i = 1; i <= 9; ++i) {
           idColumn->KeyList()->Add(QString::number(i));
           idColumn->PickList()->Add(i % 3 == 1 ? QStringLiteral("Выдан") : QStringLiteral("Принят"));
         }
       },
       0,
       "вы",
       "Вы",
       {1, 4, 7, 1, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Dress();
    // The display changes are undone at the end of each round, so the prefix of the first case
    // cannot affect the second.
    const auto undress = ScopeExit([&] {
      model->OnGetText = nullptr;
      idColumn->KeyList()->Clear();
      idColumn->PickList()->Clear();
    });
    // Both cases begin on the first record, so their expected ids do not depend on where the
    // previous round ended.
    DS->First();
    G->SetSelectedIndex(c.Column);
    UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
    UiTest::Type(G, QString::fromUtf8(c.Typed));
    EXPECT_EQ(G->InplaceSearchText(), QString::fromUtf8(c.Kept));
    EXPECT_EQ(id->AsInteger(), c.Ids[0]);
    for (int step = 1; step < 5; ++step) {
      scrolls = 0;
      // Steps 1 to 3 go down and step 4 adds Shift to go up.
      UiTest::Key(G, Qt::Key_Return, QString(), Qt::ControlModifier | (step == 4 ? Qt::ShiftModifier : Qt::NoModifier));
      EXPECT_EQ(id->AsInteger(), c.Ids[step]) << "step " << step;
      EXPECT_EQ(scrolls, 1) << "step " << step;
      EXPECT_EQ(G->InplaceSearchText(), QString::fromUtf8(c.Kept));
    }
    // Ending the search here lets the next round's Ctrl+F start afresh.
    UiTest::Key(G, Qt::Key_Escape);
    EXPECT_FALSE(G->InplaceSearching());
  }
}

}  // namespace
