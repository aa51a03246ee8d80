// The data grid's text search over its dataset: where a search starts, in
// which order it visits cells, how it matches, wraps, keeps to a selection
// and stops (time limit, Esc), and where it leaves the grid.

#include "grid/DBGridEh.h"
#include "grid/GridConsts.h"
#include "grid/LocateDatasetText.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class LocateTextTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    FSaved = FormatSettings;
    FormatSettings = RussianSettings();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 700, 400);
    DS = new TTestDataSet(Form.get());
    DS->AddFieldDef("id", ftInteger)
        .AddFieldDef("name", ftWideString, 40)
        .AddFieldDef("city", ftWideString, 40)
        .AddFieldDef("price", ftCurrency);
    const struct {
      const char* Name;
      const char* City;
      double Price;
    } rows[] = {
        {"Иванов", "Москва", 1500}, {"Петров", "Казань", 2500.5}, {"cab", "Тверь", 10}, {"Смирнов", "Омск", 20},
        {"abc", "Тестово", 30},     {"Тестов", "Тестовск", 40},   {"AB", "Самара", 50}, {"Орлова", "Курск", 60},
    };
    int id = 0;
    for (const auto& r : rows) DS->AddRecord({++id, QString::fromUtf8(r.Name), QString::fromUtf8(r.City), r.Price});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 660, 360);
    for (const char* name : {"name", "city", "price"}) G->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    G->SetDataSource(Source);
    // A record is visited when the walk reads its name's text: it moves
    // the cursor through the records, or reads them where they are.
    DS->AfterOpen = [this](TDataSet*) {
      DS->FieldByName("name")->OnGetText = [this](TField* Sender, String& Text, bool) {
        Text = Sender->AsString();
        if (Tracing) Visited.push_back(DS->FieldByName("id")->AsInteger());
      };
    };
    DS->AfterScroll = [this](TDataSet*) { ++Scrolls; };
  }
  void TearDown() override {
    Form.reset();
    ResetTickCountSource();
    FormatSettings = FSaved;
    UiTest::ProcessEvents();
  }
  TColumnEh* Col(const char* Name) { return static_cast<TColumnEh*>(G->FindFieldColumn(QString::fromUtf8(Name))); }
  void GoTo(int Id, const char* Column = "name") {
    ASSERT_TRUE(DS->Locate("id", Id, {}));
    G->SetSelectedIndex(Col(Column)->Index());
  }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }
  String CurrentColumn() { return G->Column(G->SelectedIndex())->FieldName(); }
  bool Locate(const char* Text, TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction = ltdDownEh,
              TLocateTextMatchingEh Matching = ltmAnyPartEh, const char* FieldName = "", unsigned TimeOut = 0) {
    return DefaultLocateDatasetTextEh(G, QString::fromUtf8(FieldName), QString::fromUtf8(Text), Options, Direction,
                                      Matching, TimeOut);
  }

  TFormatSettings FSaved;
  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
  bool Tracing = false;
  std::vector<int> Visited;
  int Scrolls = 0;
};

const TLocateTextOptionsEh CI{ltoCaseInsensitiveEh};
const TLocateTextOptionsEh CIAll{ltoCaseInsensitiveEh, ltoAllFieldsEh};

TEST_F(LocateTextTest, FindsTheNextMatchingCellFromWhereItStarts) {
  DS->Open();
  const struct {
    const char* What;
    int StartId;
    const char* StartColumn;
    const char* Text;
    TLocateTextOptionsEh Options;
    TLocateTextDirectionEh Direction;
    TLocateTextMatchingEh Matching;
    const char* FieldName;
    int FoundId;  // 0: nothing found, the walk is back on the start
    const char* FoundColumn;
  } cases[] = {
      {"down from the last record wraps to the first", 8, "name", "иванов", CI, ltdDownEh, ltmAnyPartEh, "", 1, "name"},
      {"up from the first record wraps to the last", 1, "name", "ов", CI, ltdUpEh, ltmAnyPartEh, "", 8, "name"},
      {"the start cell itself is not examined", 1, "name", "иванов", CI, ltdDownEh, ltmAnyPartEh, "", 1, "name"},
      {"all directions start at the first record", 5, "name", "ов", CI, ltdAllEh, ltmAnyPartEh, "", 1, "name"},
      {"down goes on from the current record", 5, "name", "ов", CI, ltdDownEh, ltmAnyPartEh, "", 6, "name"},
      {"up goes back from the current record", 5, "name", "ов", CI, ltdUpEh, ltmAnyPartEh, "", 4, "name"},
      {"a later column of the start record comes first", 2, "name", "ка", CIAll, ltdDownEh, ltmAnyPartEh, "", 2,
       "city"},
      {"from City in record 5 the next is Name in record 6", 5, "city", "тест", CIAll, ltdDownEh, ltmAnyPartEh, "", 6,
       "name"},
      {"up from Name goes to the last column of the record before", 6, "name", "тест", CIAll, ltdUpEh, ltmAnyPartEh, "",
       5, "city"},
      {"from the beginning: abc, not cab", 1, "name", "ab", {}, ltdDownEh, ltmFromBegingEh, "", 5, "name"},
      {"whole value, any case: AB", 1, "name", "ab", CI, ltdDownEh, ltmWholeEh, "", 7, "name"},
      {"whole value, case kept: nothing", 1, "name", "ab", {}, ltdDownEh, ltmWholeEh, "", 0, "name"},
      {"any part, case kept: cab first", 1, "name", "ab", {}, ltdDownEh, ltmAnyPartEh, "", 3, "name"},
      {"Cyrillic in any case", 4, "name", "иванов", CI, ltdDownEh, ltmAnyPartEh, "", 1, "name"},
      {"Cyrillic with its case kept", 4, "name", "иванов", {}, ltdDownEh, ltmAnyPartEh, "", 0, "name"},
      {"one field: the city column only", 1, "name", "тест", CI, ltdDownEh, ltmAnyPartEh, "city", 5, "city"},
      {"the selected column only", 1, "city", "тест", CI, ltdDownEh, ltmAnyPartEh, "", 5, "city"},
      {"the selected column only, other columns ignored", 1, "name", "самара", CI, ltdDownEh, ltmAnyPartEh, "", 0,
       "name"},
      {"the money column's edit text", 1, "name", "2500,5", CI, ltdDownEh, ltmAnyPartEh, "price", 2, "price"},
      {"the money column's edit text has no currency", 1, "name", "₽", CI, ltdDownEh, ltmAnyPartEh, "price", 0,
       "name"},
      {"the money column's shown text", 1, "name", "2\u00a0500,50 ₽",
       TLocateTextOptionsEh{ltoCaseInsensitiveEh, ltoMatchFormatEh}, ltdDownEh, ltmAnyPartEh, "price", 2, "price"},
      {"the shown text is not the edit text", 1, "name", "2500,5",
       TLocateTextOptionsEh{ltoCaseInsensitiveEh, ltoMatchFormatEh}, ltdDownEh, ltmAnyPartEh, "price", 0, "name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    GoTo(c.StartId, c.StartColumn);
    const bool found = Locate(c.Text, c.Options, c.Direction, c.Matching, c.FieldName);
    EXPECT_EQ(found, c.FoundId != 0);
    EXPECT_EQ(CurrentId(), c.FoundId ? c.FoundId : c.StartId);
    EXPECT_EQ(CurrentColumn().toStdString(), c.FoundId ? c.FoundColumn : c.StartColumn);
  }
}

TEST_F(LocateTextTest, NothingFoundVisitsTheRestThenEveryRecordOnceAndComesBack) {
  DS->Open();
  GoTo(6);
  Tracing = true;
  EXPECT_FALSE(Locate("нет такого", CI, ltdDownEh));
  Tracing = false;
  // 7, 8, the end; from the top 1..8; then back to 6 (through the grid's
  // kept position). A step at the end stays on the last record.
  Visited.erase(std::unique(Visited.begin(), Visited.end()), Visited.end());
  ASSERT_GE(Visited.size(), 10u);
  EXPECT_EQ(std::vector<int>(Visited.begin(), Visited.begin() + 10), (std::vector<int>{7, 8, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(CurrentId(), 6);
  // "Все" passes over the data twice.
  Visited.clear();
  Tracing = true;
  EXPECT_FALSE(Locate("нет такого", CI, ltdAllEh));
  Tracing = false;
  EXPECT_EQ(std::count(Visited.begin(), Visited.end(), 3), 2);
  EXPECT_EQ(CurrentId(), 6);
}

// The walk reads the records where they are and moves once, to the record
// found, where a walk from record to record would have left it: a near one
// within the rows shown, a far one at the end of the rows it went towards.
TEST_F(LocateTextTest, TheRecordFoundIsMadeCurrentOnceWhereTheWalkLeavesIt) {
  for (int i = 9; i <= 300; ++i) DS->AddRecord({i, QStringLiteral("Клиент %1").arg(i), QStringLiteral("Город"), 1.0});
  DS->Open();
  TDataLink* link = G->DataLink();
  enum TPlace { Bottom, Top, Kept };
  const struct {
    const char* What;
    int StartId;  // 0: the first record, the rows shown from it
    const char* Text;
    TLocateTextDirectionEh Direction;
    int FoundId;
    TPlace Place;
    int TopId;  // Kept: the record in the first row (0: the one before the walk)
  } cases[] = {
      {"far down: in the last row", 3, "клиент 150", ltdDownEh, 150, Bottom, 0},
      {"far up: in the first row", 200, "клиент 20", ltdUpEh, 20, Top, 0},
      {"from the first record to all: in the last row", 100, "клиент 250", ltdAllEh, 250, Bottom, 0},
      {"near: the rows shown stay", 0, "клиент 12", ltdDownEh, 12, Kept, 0},
      {"wrapped down to the first records: they are shown", 295, "смирнов", ltdDownEh, 4, Kept, 1},
      {"nothing found: nothing moves", 150, "нет такого", ltdDownEh, 0, Kept, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.StartId)
      GoTo(c.StartId);
    else
      DS->First();
    const int startId = CurrentId();
    const int topId = CurrentId() - link->ActiveRecord();
    Scrolls = 0;
    Tracing = true;
    Visited.clear();
    EXPECT_EQ(Locate(c.Text, CI, c.Direction, ltmWholeEh), c.FoundId != 0);
    Tracing = false;
    EXPECT_FALSE(Visited.empty());
    EXPECT_EQ(CurrentId(), c.FoundId ? c.FoundId : startId);
    EXPECT_EQ(Scrolls, c.FoundId ? 1 : 0);
    switch (c.Place) {
      case Bottom: EXPECT_EQ(link->ActiveRecord(), link->RecordCount() - 1); break;
      case Top: EXPECT_EQ(link->ActiveRecord(), 0); break;
      case Kept: EXPECT_EQ(CurrentId() - link->ActiveRecord(), c.TopId ? c.TopId : topId); break;
    }
  }
}

TEST_F(LocateTextTest, AnEmptyOrClosedDatasetFindsNothingAndStaysPut) {
  EXPECT_FALSE(Locate("ов", CIAll));
  EXPECT_FALSE(DS->Active());
  DS->EmptyTable();
  DS->Open();
  EXPECT_FALSE(Locate("ов", CIAll, ltdAllEh));
  EXPECT_TRUE(DS->IsEmpty());
  // No data source at all.
  G->SetDataSource(nullptr);
  EXPECT_FALSE(Locate("ов", CIAll));
}

TEST_F(LocateTextTest, AFieldWithoutAColumnIsAnErrorEvenOnAClosedDataset) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    DS->SetActive(open);
    try {
      Locate("x", CI, ltdDownEh, ltmAnyPartEh, "nope");
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGridOperationEh& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("Имя поля 'nope' не найдено"));
    }
  }
  // A field of the dataset that no column shows is no better.
  DS->Open();
  EXPECT_THROW(Locate("1", CI, ltdDownEh, ltmAnyPartEh, "id"), EInvalidGridOperationEh);
}

TEST_F(LocateTextTest, InsideARecordSelectionOnlySelectedRecordsAreVisitedInTheirOrder) {
  G->SetOptions(G->Options() + dgMultiSelect);
  DS->Open();
  for (int id : {6, 2, 4}) {
    GoTo(id);
    G->SelectedRows()->SetCurrentRowSelected(true);
  }
  ASSERT_EQ(G->Selection()->SelectionType(), gstRecordBookmarks);
  const TLocateTextOptionsEh inside{ltoCaseInsensitiveEh, ltoInsideSelection};
  GoTo(2);
  Tracing = true;
  EXPECT_FALSE(Locate("нет такого", inside));
  Tracing = false;
  ASSERT_GE(Visited.size(), 5u);
  EXPECT_EQ(std::vector<int>(Visited.begin(), Visited.begin() + 5), (std::vector<int>{4, 6, 2, 4, 6}));
  EXPECT_EQ(CurrentId(), 2);
  // «ов» is in records 1, 2, 4, 6 and 8: from 2 only 4 and 6 are found,
  // then the walk wraps to 2.
  EXPECT_TRUE(Locate("ов", inside));
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_TRUE(Locate("ов", inside));
  EXPECT_EQ(CurrentId(), 6);
  EXPECT_TRUE(Locate("ов", inside));
  EXPECT_EQ(CurrentId(), 2);
  // Started on a record that is not selected: the walk begins at the first
  // selected one.
  GoTo(1);
  EXPECT_TRUE(Locate("ов", inside));
  EXPECT_EQ(CurrentId(), 4);
  // Without the option the selection does not matter.
  GoTo(2);
  EXPECT_TRUE(Locate("ов", CI));
  EXPECT_EQ(CurrentId(), 4);
  GoTo(4);
  EXPECT_TRUE(Locate("ов", CI));
  EXPECT_EQ(CurrentId(), 6);
}

TEST_F(LocateTextTest, InsideARectangleOnlyItsRowsAndColumnsAreSearched) {
  G->SetOptions(G->Options() + dgMultiSelect);
  DS->Open();
  // City and price of records 3 to 5.
  GoTo(3);
  G->Selection()->Rect()->Select(Col("city")->Index(), DS->Bookmark(), false);
  GoTo(5);
  G->Selection()->Rect()->Select(Col("price")->Index(), DS->Bookmark(), true);
  ASSERT_EQ(G->Selection()->SelectionType(), gstRectangle);
  const TLocateTextOptionsEh inside{ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoInsideSelection};
  // «тест» is the name of record 6 (below the rectangle), the city of
  // record 5 (inside) and of record 6; «омск» the city of record 4.
  GoTo(3, "city");
  EXPECT_TRUE(Locate("тест", inside));
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_EQ(CurrentColumn(), QStringLiteral("city"));
  // From there the walk wraps to the rectangle's top row, never below it.
  EXPECT_TRUE(Locate("омск", inside));
  EXPECT_EQ(CurrentId(), 4);
  // A name is outside the rectangle's columns.
  GoTo(3, "city");
  EXPECT_FALSE(Locate("смирнов", inside));
  EXPECT_EQ(CurrentId(), 3);
}

TEST_F(LocateTextTest, ATimeOutOfOneMillisecondStopsALongWalkOnTheStartingRecord) {
  for (int i = 9; i <= 50000; ++i) DS->AddRecord({i, QStringLiteral("Клиент %1").arg(i), QStringLiteral("Город"), 1.0});
  DS->Open();
  GoTo(3);
  // Every look at the clock finds a millisecond gone.
  LongWord now = 1000;
  SetTickCountSource([&] { return now++; });
  Tracing = true;
  EXPECT_FALSE(Locate("нет такого", CIAll, ltdDownEh, ltmAnyPartEh, "", 1));
  Tracing = false;
  EXPECT_LT(Visited.size(), 20u) << "the walk went on";
  EXPECT_EQ(CurrentId(), 3);
  // Without a limit the same walk goes through.
  Visited.clear();
  Tracing = true;
  EXPECT_FALSE(Locate("нет такого", CI, ltdDownEh, ltmAnyPartEh, "", 0));
  Tracing = false;
  EXPECT_GT(Visited.size(), 50000u);
}

TEST_F(LocateTextTest, EscPressedDuringALongWalkStopsItAndReachesTheGridAfterwards) {
  for (int i = 9; i <= 300000; ++i)
    DS->AddRecord({i, QStringLiteral("Клиент %1").arg(i), QStringLiteral("Город"), 1.0});
  DS->Open();
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  G->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  GoTo(3);
  // The key reaches the X server from another program once the walk runs,
  // as the user's would.
  QTimer::singleShot(0, [] { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), "Escape"}); });
  // Who gets the Esc once the walk is over.
  struct EscSpy : QObject {
    int Escapes = 0;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(E)->key() == Qt::Key_Escape) ++Escapes;
      return false;
    }
  } spy;
  G->Handle()->installEventFilter(&spy);
  Tracing = true;
  QElapsedTimer t;
  t.start();
  const bool found =
      Locate("нет такого", TLocateTextOptionsEh{ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoStopOnEscape}, ltdDownEh);
  const qint64 ms = t.elapsed();
  Tracing = false;
  EXPECT_FALSE(found);
  EXPECT_LT(Visited.size(), 300000u) << "the walk went through all records in " << ms << " ms";
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(spy.Escapes, 0) << "the Esc was handled during the walk";
  // The key was only looked at: it reaches the grid now.
  EXPECT_TRUE(UiTest::WaitFor([&] { return spy.Escapes == 1; }));
  G->Handle()->removeEventFilter(&spy);
}

}  // namespace
