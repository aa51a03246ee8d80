// The recent-entries list: order, limit, case rules and the prefix filter.
#include "controls/MRUList.h"
#include "platform/rtl/ScopeGuard.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Reads the stored list by index, oldest entry first, so a comparison with the result checks order
// as well as content.
QStringList Entries(const TMRUListEh& list) {
  QStringList r;
  for (int i = 0; i < list.Items()->Count(); ++i) r << list.Items()->Get(i);
  return r;
}

QStringList Texts(const TStrings* s) {
  QStringList r;
  for (int i = 0; i < s->Count(); ++i) r << s->Get(i);
  return r;
}

}  // namespace

TEST(MRUList, Defaults) {
  TMRUListEh list(nullptr);
  EXPECT_FALSE(list.Active());
  EXPECT_TRUE(list.AutoAdd());
  EXPECT_FALSE(list.CaseSensitive());
  EXPECT_EQ(list.Limit(), 100);
  EXPECT_EQ(list.Rows(), 7);
  EXPECT_TRUE(list.CancelIfKeyInQueue());
  EXPECT_EQ(list.Items()->Count(), 0);
}

TEST(MRUList, AddingKeepsNewestLastAndMovesRepeats) {
  struct Case {
    bool CaseSensitive;
    QStringList Start;
    String Added;
    QStringList Expect;
  } cases[] = {
      {false, {}, "   ", {}},                            // blanks only: nothing
      {false, {}, "\t\r\n", {}},                         // control characters too
      {false, {}, " lead", {" lead"}},                   // kept as typed
      {false, {"abc", "x"}, "ABC", {"x", "abc"}},        // moved, own spelling kept
      {true, {"abc", "x"}, "ABC", {"abc", "x", "ABC"}},  // case matters: a new entry
      {false, {"a", "b", "c"}, "b", {"a", "c", "b"}},    // to the newest place
      {false, {"a", "b", "c"}, "c", {"a", "b", "c"}},    // already newest
      {false, {QStringLiteral("Ремонт")}, QStringLiteral("РЕМОНТ"), {QStringLiteral("Ремонт")}},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so no entry or case rule carries over from the row before.
    TMRUListEh list(nullptr);
    list.SetCaseSensitive(c.CaseSensitive);
    // Start goes straight into Items, past the blank and repeat handling of Add, so only the one
    // Add below is under test. With {"abc", "x"} and "ABC" ignoring case, "abc" is found, moves
    // behind "x" and keeps its spelling.
    for (const QString& s : c.Start) list.Items()->Add(s);
    list.Add(c.Added);
    EXPECT_EQ(Entries(list), c.Expect) << c.Added.toStdString();
  }
}

TEST(MRUList, LimitDropsTheOldest) {
  TMRUListEh list(nullptr);
  list.SetLimit(3);
  // The fourth Add exceeds the limit of 3, so "a", at the front, goes.
  for (const char* s : {"a", "b", "c", "d"}) list.Add(s);
  EXPECT_EQ(Entries(list), QStringList({"b", "c", "d"}));

  // Items copied in are not trimmed until the limit changes.
  TStringList many;
  for (const char* s : {"1", "2", "3", "4", "5"}) many.Add(s);
  list.SetItems(&many);
  EXPECT_EQ(list.Items()->Count(), 5);
  // Trimming takes entries from the front: of five, "1", "2" and "3" go.
  list.SetLimit(2);
  EXPECT_EQ(Entries(list), QStringList({"4", "5"}));

  // A negative limit acts as 0: the list empties and stays empty.
  list.SetLimit(-5);
  EXPECT_EQ(list.Limit(), 0);
  EXPECT_EQ(list.Items()->Count(), 0);
  list.Add("x");
  EXPECT_EQ(list.Items()->Count(), 0);
}

TEST(MRUList, FilterKeepsOrderAndLetsTheHandlerDecide) {
  TMRUListEh list(nullptr);
  for (const char* s : {"Samsung", "sony", "Apple", "SAMSUNG A5", "Sam"}) list.Items()->Add(s);
  TStringList out;
  // An entry left in the output beforehand shows that the filter replaces the contents instead of
  // appending to them.
  out.Add("stale");
  EXPECT_TRUE(list.FilterItemsTo(&out, "sam"));
  EXPECT_EQ(Texts(&out), QStringList({"Samsung", "SAMSUNG A5", "Sam"}));

  list.SetCaseSensitive(true);
  list.FilterItemsTo(&out, "Sam");
  EXPECT_EQ(Texts(&out), QStringList({"Samsung", "Sam"}));

  // An empty mask matches every entry unless the handler refuses some.
  int asked = 0;
  list.OnFilterItem = [&](TObject* Sender, bool& Accept) {
    EXPECT_EQ(Sender, &list);
    EXPECT_TRUE(Accept);
    // Accept arrives true for an entry that passed the mask, and the handler may only need to
    // clear it. Here calls 1, 3 and 5 stay accepted, which are "Samsung", "Apple" and "Sam".
    Accept = ++asked % 2 == 1;
  };
  list.FilterItemsTo(&out, "");
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(Texts(&out), QStringList({"Samsung", "Apple", "Sam"}));
}

TEST(MRUList, FilterGivesWayToAWaitingKeyPress) {
  TMRUListEh list(nullptr);
  for (int i = 0; i < 250; ++i) list.Items()->Add(QStringLiteral("item %1").arg(i));
  int looks = 0;
  bool waiting = false;
  // The lambda holds looks and waiting by reference, so it must not stay installed after this
  // test. Declared after both, keep is destroyed before them.
  TValueRestorer keep(MRUKeyPressWaiting, std::function<bool()>([&] {
                        ++looks;
                        return waiting;
                      }));
  TStringList out;
  EXPECT_TRUE(list.FilterItemsTo(&out, "item"));
  EXPECT_EQ(out.Count(), 250);
  EXPECT_EQ(looks, 3);  // after entries 0, 100 and 200

  waiting = true;
  // False means the output is incomplete: the check after entry 0 already finds a key, so one
  // entry has been copied by then.
  EXPECT_FALSE(list.FilterItemsTo(&out, "item"));
  EXPECT_EQ(out.Count(), 1);  // abandoned after the first entry

  list.SetCancelIfKeyInQueue(false);
  // The passes above left looks at 4 (3 and then 1). waiting is still true, so a full pass with no
  // looks shows that the key check is skipped altogether.
  looks = 0;
  EXPECT_TRUE(list.FilterItemsTo(&out, "item"));
  EXPECT_EQ(looks, 0);
}

TEST(MRUList, AssignCopiesTheStoredSettingsOnly) {
  TMRUListEh src(nullptr), dst(nullptr);
  src.SetActive(true);
  src.SetAutoAdd(false);
  src.SetCaseSensitive(true);
  src.SetRows(3);
  src.SetLimit(2);
  src.SetWidth(150);
  src.Add("one");
  src.Add("two");
  int activeChanges = 0;
  // Set before Assign, so the change of Active from false to true is heard.
  dst.OnActiveChanged = [&](TObject*) { ++activeChanges; };
  dst.Assign(&src);
  EXPECT_TRUE(dst.Active());
  EXPECT_EQ(activeChanges, 1);
  EXPECT_TRUE(dst.CaseSensitive());
  EXPECT_EQ(dst.Rows(), 3);
  EXPECT_EQ(dst.Limit(), 2);
  EXPECT_EQ(Entries(dst), QStringList({"one", "two"}));
  // The source has AutoAdd false and Width 150; the target keeps its own defaults, so neither was
  // copied.
  EXPECT_TRUE(dst.AutoAdd());
  EXPECT_EQ(dst.Width(), 0);
}

TEST(MRUList, DropDownAndCloseUpTellTheOwner) {
  TMRUListEh list(nullptr);
  int drops = 0;
  std::vector<bool> closes;
  list.OnSetDropDown = [&](TObject*) { ++drops; };
  list.OnSetCloseUp = [&](TObject*, bool Accept) { closes.push_back(Accept); };
  list.DropDown();
  list.CloseUp(true);
  list.CloseUp(false);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(closes, std::vector<bool>({true, false}));
}

#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

// The test on this fixture leaves MRUKeyPressWaiting as it is and puts a real key message in the
// queue.
class MRUListQueueTest : public UiTestBase {};

TEST_F(MRUListQueueTest, AKeyDownPostedToAWindowStopsTheFilter) {
  TForm form(nullptr);
  TMRUListEh list(nullptr);
  for (int i = 0; i < 10; ++i) list.Items()->Add(QStringLiteral("entry %1").arg(i));
  TStringList out;
  EXPECT_TRUE(list.FilterItemsTo(&out, "entry"));
  // PostMessage only queues the key, so it is still waiting when the filter runs. Ten entries get
  // a single look, after entry 0, so the key has to be posted before the call.
  PostMessage(form.Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_FALSE(list.FilterItemsTo(&out, "entry"));
  // Handling the queued key empties the queue, and the same filter then runs to its end.
  UiTest::ProcessEvents();
  EXPECT_TRUE(list.FilterItemsTo(&out, "entry"));
  EXPECT_EQ(out.Count(), 10);
}
