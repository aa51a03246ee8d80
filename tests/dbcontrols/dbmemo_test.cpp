// The data-aware memo: its lines at the edges of the text, changes through
// Lines written at once, typed line breaks, and the field's text.
#include "dbcontrols/DBMemoEh.h"
#include "tests/dbcontrols/edit_form_fixture.h"

namespace {

// Checks a memo's line list against its exact text and against the field it is bound to. The first
// test runs a table of list operations on an unbound memo; the others bind the memo to the orders'
// "defect" field and follow changes made through Lines or by keys into the record. The form, the
// dataset and the key helpers come from the shared fixture.
class DBMemoTest : public EditFormFixture {};

QStringList LinesOf(TStrings* L) {
  QStringList r;
  for (int i = 0; i < L->Count(); ++i) r << L->Get(i);
  return r;
}

}  // namespace

TEST_F(DBMemoTest, LinesAtTheEdgesOfTheText) {
  auto* memo = Put<TDBMemoEh>(20, 20, 240);
  EXPECT_EQ(memo->Lines()->Count(), 0) << "an empty memo without a window";
  ShowForm();

  // Text is the starting content and Result the exact text after Act, breaks included. Inserting
  // at Count appends: "a\r\nb" becomes three lines with no final break, while "a\r\nb\r\n" keeps
  // one after "c".
  struct Case {
    const char* Text;
    std::function<void(TStrings*)> Act;
    const char* Result;
    int Count;
  } cases[] = {
      {"a\r\nb\r\n", [](TStrings*) {}, "a\r\nb\r\n", 2},  // a final break gives no empty line
      {"a\r\nb", [](TStrings*) {}, "a\r\nb", 2},
      {"a\r\nb\r\n", [](TStrings* L) { L->Insert(L->Count(), "c"); }, "a\r\nb\r\nc\r\n", 3},
      {"a\r\nb", [](TStrings* L) { L->Insert(L->Count(), "c"); }, "a\r\nb\r\nc", 3},
      {"a\r\nb\r\n", [](TStrings* L) { L->Insert(3, "c"); }, "a\r\nb\r\n", 2},  // one past: nothing
      {"a\r\nb", [](TStrings* L) { L->Insert(0, "z"); }, "z\r\na\r\nb", 3},
      {"a\r\nb", [](TStrings* L) { L->Delete(1); }, "a\r\n", 1},  // the break before stays
      {"a\r\nb", [](TStrings* L) { L->Delete(0); }, "b", 1},
      {"a\r\nb", [](TStrings* L) { L->Delete(5); }, "a\r\nb", 2},
      {"a\r\nb", [](TStrings* L) { L->Put(1, "B"); }, "a\r\nB", 2},
      {"a", [](TStrings* L) { L->Add("b"); }, "a\r\nb", 2},
      {"", [](TStrings* L) { L->SetText("x\ny\rz"); }, "x\r\ny\r\nz", 3},
  };
  for (const Case& c : cases) {
    // Resets the whole text, so no case depends on the one before.
    memo->SetText(QString::fromUtf8(c.Text));
    c.Act(memo->Lines());
    EXPECT_EQ(memo->Text(), QString::fromUtf8(c.Result)) << c.Text;
    EXPECT_EQ(memo->Lines()->Count(), c.Count) << c.Text;
  }
}

// The form is not shown and no focus moves, so the field has to change with the Lines call itself.
TEST_F(DBMemoTest, ChangesThroughLinesReachTheFieldAtOnce) {
  auto* memo = Put<TDBMemoEh>(20, 20, 240);
  Bind(memo, "defect");
  EXPECT_EQ(LinesOf(memo->Lines()), QStringList({QStringLiteral("Разбит экран")}));
  memo->Lines()->Add("Не включается");
  EXPECT_EQ(Orders.State(), dsEdit);
  EXPECT_EQ(F("defect")->AsString(), QStringLiteral("Разбит экран\r\nНе включается"));
  memo->Lines()->Delete(0);
  EXPECT_EQ(F("defect")->AsString(), QStringLiteral("Не включается"));
  // Drops both line changes together, and the memo goes back to the record's text.
  Orders.Cancel();
  EXPECT_EQ(memo->Text(), QStringLiteral("Разбит экран"));
}

TEST_F(DBMemoTest, EnterBreaksTheLineOnlyWithWantReturns) {
  auto* memo = Put<TDBMemoEh>(20, 20, 240);
  Bind(memo, "defect");
  auto* other = Put<TDBEditEh>(20, 200);
  ShowForm();
  Focus(memo);
  memo->SetSelStart(memo->Text().size());
  UiTest::Key(memo, Qt::Key_Return, QStringLiteral("\r"));
  Type(memo, "OK");
  // The field is read only after the focus has left the memo.
  Focus(other);
  EXPECT_EQ(F("defect")->AsString(), QStringLiteral("Разбит экран\r\nOK"));
  // Column and line count from zero: after "OK" on the second line.
  EXPECT_EQ(memo->GetCaretPos(), TPoint(2, 1));

  memo->SetWantReturns(false);
  Focus(memo);
  memo->SetSelStart(memo->Text().size());
  UiTest::Key(memo, Qt::Key_Return, QStringLiteral("\r"));
  // The text still ends with the "OK" typed earlier, so an accepted Enter would show as an extra
  // break.
  EXPECT_EQ(memo->Text(), QStringLiteral("Разбит экран\r\nOK")) << "Enter dropped";
}
