// The simple filter dialog: the operators it offers by the column's type,
// the conditions it reads from a column's filter, the text it writes for
// each operator and operand, and what OK does with a text that reads and one
// that does not.

#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "gridtools/DBGridEhSimpleFilterDialog.h"
#include "platform/data/DataLink.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/RadioButton.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/ShownForm.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the dialog without showing it, except in the last test: a filter text goes into a column,
// Init loads it into the controls, the test changes them, and FilterTextFromDialog or
// FormCloseQuery gives the result. The owner component holds the data, the source and the dialog.
class FilterDialog : public ShownFormTest {
 protected:
  TComponent owner{nullptr};
  TTestDataSet* data = new TTestDataSet(&owner);
  TDataSource* source = new TDataSource(&owner);
  TDBGridEh* grid = nullptr;
  TDBGridEhSimpleFilterDialog* dialog = nullptr;

  void SetUp() override {
    ShownFormTest::SetUp();
    UiTest::EnsureApplication();
    data->AddFieldDef("name", ftWideString, 40).AddFieldDef("qty", ftInteger).AddFieldDef("day", ftDate);
    data->AddFieldDef("done", ftBoolean).AddFieldDef("price", ftFloat);
    data->AddRecord({"O'Hara", 1, Variant::Null(), true, 2.5});
    data->Open();
    source->SetDataSet(data);
    MakeForm(600, 300);
    grid = Put<TDBGridEh>(0, 0, 580, 280);
    grid->SetDataSource(source);
    // No field is called "nothing", so that column has no data type to go by. The first test
    // expects it to offer the same operators as a text column.
    for (const char* name : {"name", "qty", "day", "done", "price", "nothing"})
      grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    grid->STFilter()->SetVisible(true);
    dialog = new TDBGridEhSimpleFilterDialog(&owner);
  }
  TColumnEh* Column(const char* name) const {
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Column(i)->FieldName() == QString::fromUtf8(name)) return grid->Column(i);
    return nullptr;
  }
  // The dialog for a column whose filter holds Text.
  void Open(const char* column, const char* text) {
    // The expression has to be set before Init, which reads the column's filter into the combo
    // boxes.
    Column(column)->STFilter()->SetExpressionStr(QString::fromUtf8(text));
    dialog->Column = Column(column);
    dialog->Init();
  }
  // Finds the operator by its text, because its position depends on the column's type. A failed
  // assertion leaves only this helper; the test goes on with the old selection.
  void Pick(TComboBox* box, const char* text) {
    const int i = box->Items()->IndexOf(QString::fromUtf8(text));
    ASSERT_GE(i, 0) << text;
    box->SetItemIndex(i);
  }
  std::string Shown(TComboBox* box) const {
    return box->ItemIndex() < 0 ? std::string("<none>") : box->Items()->Strings(box->ItemIndex()).toStdString();
  }
};

}  // namespace

// The string operators make the difference between 19 and 11 entries. The drop-down count equals
// the number of entries, so the whole list opens without scrolling.
TEST_F(FilterDialog, StringOperatorsOnlyForTextColumns) {
  const struct {
    const char* column;
    int items;
  } cases[] = {{"name", 19}, {"nothing", 19}, {"qty", 11}, {"price", 11}, {"day", 11}, {"done", 11}};
  for (const auto& c : cases) {
    Open(c.column, "");
    EXPECT_EQ(c.items, dialog->ComboBox1->Items()->Count()) << c.column;
    EXPECT_EQ(c.items, dialog->ComboBox2->DropDownCount()) << c.column;
  }
  Open("qty", "");
  EXPECT_EQ(-1, dialog->ComboBox1->Items()->IndexOf(QStringLiteral("содержит")));
  EXPECT_EQ("в списке", dialog->ComboBox1->Items()->Strings(7).toStdString());
}

TEST_F(FilterDialog, ALikePatternShowsAsTheOperatorItMeans) {
  const struct {
    const char* text;
    const char* shown;
    const char* operand;
  } cases[] = {
      {"~%ab%", "содержит", "ab"},     {"~%%ab", "подобно", "%%ab"},
      {"~ab%", "начинается с", "ab"},  {"!~%ab", "не заканчивается на", "ab"},
      {"!~%ab%", "не содержит", "ab"}, {"~a_b", "подобно", "a_b"},
      {"> 5", "больше", "5"},          {"=Null", "пустые", ""},
  };
  // An outer per cent sign becomes part of the operator only if a plain text is left: "%ab%" is
  // "содержит" with ab, but "%%ab" and "a_b" still hold a wildcard and stay "подобно" with the
  // full pattern. A null test has no operand to show.
  for (const auto& c : cases) {
    Open("name", c.text);
    EXPECT_EQ(c.shown, Shown(dialog->ComboBox1)) << c.text;
    EXPECT_EQ(c.operand, dialog->DBComboBoxEh1->Text().toStdString()) << c.text;
  }
}

TEST_F(FilterDialog, EachOperatorWritesItsCondition) {
  const struct {
    const char* sign;
    const char* operand;
    const char* text;
  } cases[] = {
      {"равно", "5", "=5"},
      {"", "x", "x"},
      {"начинается с", "", "~%"},
      {"заканчивается на", "ab", "~%ab"},
      {"не содержит", "ab", "!~%ab%"},
      {"в списке", "1,2", "in(1,2)"},
      {"в списке", "", "in()"},
      {"не в списке", "1", "!in(1)"},
      {"равно", "a(b", "='a(b'"},
      // A quoted operand keeps its own quotes doubled.
      {"равно", "O'Hara (2)", "='O''Hara (2)'"},
      {"пустые", "ignored", "=Null"},
      {"не пустые", "", "<>Null"},
  };
  Open("name", "");
  // An empty sign leaves the operand bare, so "x" stays "x". A bracket in the operand forces
  // quotes, as in ='a(b', because brackets also delimit lists. The null operators drop whatever
  // stands in the operand box.
  for (const auto& c : cases) {
    Pick(dialog->ComboBox1, c.sign);
    dialog->DBComboBoxEh1->SetText(QString::fromUtf8(c.operand));
    // The second condition is emptied in each round so that the text comes from the first alone;
    // entry 0 is the blank operator.
    dialog->ComboBox2->SetItemIndex(0);
    dialog->DBComboBoxEh2->SetText(String());
    EXPECT_EQ(c.text, dialog->FilterTextFromDialog().toStdString()) << c.sign << " " << c.operand;
  }
}

TEST_F(FilterDialog, TwoConditionsAreJoinedAndASecondAloneStandsAlone) {
  Open("name", "~%abc% OR =Null");
  EXPECT_EQ("содержит", Shown(dialog->ComboBox1));
  EXPECT_TRUE(dialog->rbOr->Checked());
  EXPECT_EQ("пустые", Shown(dialog->ComboBox2));
  EXPECT_EQ("~%abc% OR =Null", dialog->FilterTextFromDialog().toStdString());
  // The first condition empty: the second alone, which reads.
  Open("qty", "");
  Pick(dialog->ComboBox2, "равно");
  dialog->DBComboBoxEh2->SetText(QStringLiteral("1"));
  dialog->rbAnd->SetChecked(true);
  EXPECT_EQ("=1", dialog->FilterTextFromDialog().toStdString());
  dialog->SetModalResult(mrOk);
  // Starts as the opposite of the expected answer, so the test passes only if FormCloseQuery sets
  // it.
  bool canClose = false;
  dialog->FormCloseQuery(dialog, canClose);
  EXPECT_TRUE(canClose);
  // The condition was entered in the second pair of boxes, but it is stored as the column's first.
  EXPECT_EQ(foEqual, Column("qty")->STFilter()->Expression().Operator1);
}

TEST_F(FilterDialog, OkWithATextThatDoesNotReadKeepsTheDialogOpen) {
  UiTest::ScriptedDialogs dialogs;
  // The answer is queued before the close query because the error message is modal and would
  // otherwise wait for a user.
  dialogs.Answer(IDOK);
  Open("qty", "=5");
  Pick(dialog->ComboBox1, "больше");
  // "abc" is not a number and qty is an integer column, so "> abc" cannot be read. The old filter
  // =5 must survive the attempt.
  dialog->DBComboBoxEh1->SetText(QStringLiteral("abc"));
  dialog->SetModalResult(mrOk);
  bool canClose = true;
  dialog->FormCloseQuery(dialog, canClose);
  EXPECT_FALSE(canClose);
  ASSERT_EQ(1u, dialogs.History().size());
  EXPECT_EQ("=5", Column("qty")->STFilter()->ExpressionStr().toStdString());
  EXPECT_EQ("abc", dialog->DBComboBoxEh1->Text().toStdString()) << "the input stays";
  // Cancel leaves the filter alone.
  dialog->SetModalResult(mrCancel);
  dialog->FormCloseQuery(dialog, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ("=5", Column("qty")->STFilter()->ExpressionStr().toStdString());
  // OK with both conditions empty clears the filter.
  dialog->ComboBox1->SetItemIndex(0);
  dialog->DBComboBoxEh1->SetText(String());
  dialog->SetModalResult(mrOk);
  dialog->FormCloseQuery(dialog, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ("", Column("qty")->STFilter()->ExpressionStr().toStdString());
  EXPECT_EQ(foNon, Column("qty")->STFilter()->Expression().Operator1);
}

TEST_F(FilterDialog, TheSharedDialogRunsModallyAndReportsOk) {
  Column("name")->STFilter()->SetExpressionStr(QStringLiteral("=x"));
  bool clicked = false;
  // The start call below does not return until the dialog closes, so the input has to come from a
  // timer that fires inside the modal loop. It waits until the shared dialog shows; if that never
  // happens, clicked stays false.
  QTimer::singleShot(0, [&] {
    TDBGridEhSimpleFilterDialog* d = DBGridEhSimpleFilterDialog;
    if (!UiTest::WaitFor([&] { return d && d->Showing(); })) return;
    EXPECT_EQ("равно", Shown(d->ComboBox1));
    EXPECT_EQ("x", d->DBComboBoxEh1->Text().toStdString());
    Pick(d->ComboBox1, "содержит");
    d->DBComboBoxEh1->SetText(QStringLiteral("ab"));
    UiTest::Click(d->bOk);
    clicked = true;
  });
  EXPECT_TRUE(StartDBGridEhColumnFilterDialog(Column("name")));
  EXPECT_TRUE(clicked);
  EXPECT_EQ("~%ab%", Column("name")->STFilter()->ExpressionStr().toStdString());
  // Positions count from 1, so 3 is the last character of "abc". Positions 0 and 4 lie outside and
  // give a null character.
  EXPECT_EQ('c', CharAtPos(QStringLiteral("abc"), 3).toLatin1());
  EXPECT_TRUE(CharAtPos(QStringLiteral("abc"), 4).isNull());
  EXPECT_TRUE(CharAtPos(QStringLiteral("abc"), 0).isNull());
}
