/*
 * Runs data-aware edits, memos and labels on a shown form against a small test dataset. Each
 * control reaches its field through a shared data source, so moving the record or changing the
 * field in code refreshes what it shows. In the other direction, typing puts the dataset into edit
 * mode but stays in the control until the focus leaves or the dataset posts. The tests walk that
 * path both ways, then the cases that break it: cancelling, read-only state, Esc, a closed dataset
 * and a freed data source.
 */
#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/support/data/TestDataSet.h"

#include "platform/dbstd/DBCtrls.h"
#include "tests/ui/shown_form_fixture.h"

#include <QWidget>

namespace {

class DBControlsTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    Ds.AddFieldDef(QStringLiteral("id"), ftAutoInc)
        .AddFieldDef(QStringLiteral("name"), ftWideString, 40)
        .AddFieldDef(QStringLiteral("phone"), ftWideString, 16)
        .AddFieldDef(QStringLiteral("comment"), ftWideMemo);
    Ds.AddRecord({1, QStringLiteral("Анна"), QStringLiteral("+7(916)123-45-67"), QStringLiteral("звонить\r\nвечером")});
    // The null phone and comment give the tests an empty mask and an empty memo to move to with
    // Next().
    Ds.AddRecord({2, QStringLiteral("Борис"), Variant(), Variant()});
    Src.SetDataSet(&Ds);
    Ds.Open();
    MakeForm(400, 300);
    Name = new TDBEdit(Form);
    Name->SetParent(Form);
    Name->SetDataSource(&Src);
    Name->SetDataField(QStringLiteral("name"));
    Phone = new TDBEdit(Form);
    Phone->SetParent(Form);
    Phone->SetTop(30);
    // The doubled backslash reaches the mask as one and makes the plus a literal. The mask has
    // eleven digit places, 1+3+3+2+2, and an unfilled one shows as an underscore.
    Phone->SetEditMask(QStringLiteral("!\\+9(999)999-99-99;1;_"));
    Phone->SetDataSource(&Src);
    Phone->SetDataField(QStringLiteral("phone"));
    ShowForm();
  }
  void TearDown() override {
    ShownFormTest::TearDown();
    Ds.Close();
  }
  TTestDataSet Ds;
  // Declared after Ds, so it is destroyed first, while the dataset it points to still exists.
  TDataSource Src{nullptr};
  TDBEdit* Name = nullptr;
  TDBEdit* Phone = nullptr;
};

}  // namespace

TEST_F(DBControlsTest, EditWritesItsValueOnExit) {
  EXPECT_EQ(Name->Text(), QStringLiteral("Анна"));
  // The fixture sets no length on the edit; 40 is the size given in the field definition.
  EXPECT_EQ(Name->MaxLength(), 40);
  Ds.Next();
  EXPECT_EQ(Name->Text(), QStringLiteral("Борис"));
  Focus(Name);
  Name->SelectAll();
  Type(Name, QStringLiteral("Вера"));
  EXPECT_EQ(Ds.State(), dsEdit) << "typing puts the dataset into edit mode";
  // The typed text is still only in the control, so the field keeps the record's old value until
  // the edit is left.
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Борис"));
  Focus(Phone);  // leaving the edit writes its value
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Вера"));
  Ds.Post();
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Вера"));

  // Posting while the edit still has the focus writes it too.
  Focus(Name);
  Name->SelectAll();
  Type(Name, QStringLiteral("Глеб"));
  Ds.Post();
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Глеб"));

  // A value changed in code shows at once and is not overwritten.
  Ds.Edit();
  Ds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("из кода"));
  EXPECT_EQ(Name->Text(), QStringLiteral("из кода"));
  // The edit has the focus but no typing of its own pending, so leaving it must not write anything
  // back over the value set in code.
  Focus(Phone);
  Ds.Post();
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("из кода"));
}

// The record being edited shown again (the list re-read around it, its
// controls enabled again) keeps what the user typed into it: it shows, and
// leaving writes it. Leaving the record (Cancel) drops it.
TEST_F(DBControlsTest, TypingOutlivesTheRecordShownAgain) {
  const auto showAgain = [this] {
    Ds.DisableControls();
    Ds.EnableControls();
  };
  // Covers a new record first; the second half of the test repeats the steps on an existing one,
  // where Cancel has an old value to return to.
  Ds.Append();
  Focus(Name);
  Type(Name, QStringLiteral("Вера"));
  showAgain();
  EXPECT_EQ(Name->Text(), QStringLiteral("Вера"));
  Focus(Phone);
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Вера"));
  Ds.Post();
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Вера"));

  Ds.First();
  Focus(Name);
  Name->SelectAll();
  Type(Name, QStringLiteral("Глеб"));
  showAgain();
  EXPECT_EQ(Name->Text(), QStringLiteral("Глеб"));
  Ds.Cancel();
  EXPECT_EQ(Name->Text(), QStringLiteral("Анна")) << "the cancelled change goes";
  // Leaving the edit after Cancel is a second chance for the dropped text to reach the field, so
  // the field is checked again.
  Focus(Phone);
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Анна"));
}

TEST_F(DBControlsTest, MaskedPhoneFieldStoresTheMaskedText) {
  EXPECT_EQ(Phone->EditText(), QStringLiteral("+7(916)123-45-67"));
  Ds.Next();
  // A null phone still shows the mask's literals, with blanks in the digit places.
  EXPECT_EQ(Phone->EditText(), QStringLiteral("+_(___)___-__-__"));
  Focus(Phone);
  UiTest::Key(Phone, Qt::Key_Home);
  // The letter fits no digit place and is dropped. The eleven digits left fill the mask from the
  // start, 7, 495, 123, 45, 67, and the field receives them together with the literals.
  Type(Phone, QStringLiteral("7495a1234567"));
  Focus(Name);
  EXPECT_EQ(Ds.FieldByName(QStringLiteral("phone"))->AsString(), QStringLiteral("+7(495)123-45-67"));
}

TEST_F(DBControlsTest, ReadOnlyFieldRefusesTyping) {
  Ds.FieldByName(QStringLiteral("name"))->SetReadOnly(true);
  Ds.Next();
  Ds.Prior();  // the link sees the field's state again
  Focus(Name);
  Type(Name, QStringLiteral("xyz"));
  // Delete changes text without typing a character, so it is tried separately.
  UiTest::Key(Name, Qt::Key_Delete);
  EXPECT_EQ(Name->Text(), QStringLiteral("Анна"));
  EXPECT_EQ(Ds.State(), dsBrowse);
  EXPECT_FALSE(Name->DataLink()->CanModify());

  // The link's own read-only state does the same to a writable field.
  Phone->SetReadOnly(true);
  Focus(Phone);
  Type(Phone, QStringLiteral("1"));
  EXPECT_EQ(Phone->EditText(), QStringLiteral("+7(916)123-45-67"));
  EXPECT_EQ(Ds.State(), dsBrowse);
}

TEST_F(DBControlsTest, MemoAndTextFollowTheRecord) {
  auto* memo = new TDBMemo(Form);
  memo->SetParent(Form);
  memo->SetTop(60);
  memo->SetDataSource(&Src);
  memo->SetDataField(QStringLiteral("comment"));
  auto* label = new TDBText(Form);
  label->SetParent(Form);
  label->SetTop(160);
  label->SetDataSource(&Src);
  label->SetDataField(QStringLiteral("name"));
  // The comment's one CR LF makes two lines; Strings counts from zero, so index 1 is the second.
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), QStringLiteral("вечером"));
  EXPECT_EQ(label->Caption(), QStringLiteral("Анна"));
  Focus(memo);
  Type(memo, QStringLiteral("!"));
  Focus(Name);
  // Only the presence of the mark is checked, because the test does not set where the caret stands
  // in the memo.
  EXPECT_TRUE(Ds.FieldByName(QStringLiteral("comment"))->AsString().contains(QStringLiteral("!")));
  // Ends the edit before the record moves, so the mark is not carried into the Next() that
  // follows.
  Ds.Cancel();
  Ds.Next();
  EXPECT_EQ(memo->Lines()->Count(), 0);
  EXPECT_EQ(label->Caption(), QStringLiteral("Борис"));
  Ds.Close();
  EXPECT_EQ(label->Caption(), QString());
}

TEST_F(DBControlsTest, MemoTakesEscAsTheFieldsValue) {
  auto* memo = new TDBMemo(Form);
  memo->SetParent(Form);
  memo->SetTop(60);
  memo->SetDataSource(&Src);
  memo->SetDataField(QStringLiteral("comment"));
  Focus(memo);
  Type(memo, QStringLiteral("!"));
  EXPECT_TRUE(memo->DataLink()->IsModified());
  // Esc drops the pending change: the memo shows the field's text again, and both the link and the
  // memo stop counting as modified.
  UiTest::Key(memo, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(memo->DataLink()->IsModified());
  EXPECT_EQ(memo->Text(), QStringLiteral("звонить\r\nвечером"));
  EXPECT_FALSE(memo->Modified());
}

// A freed data source leaves every kind of data-aware control.
TEST_F(DBControlsTest, FreedDataSourceLeavesTheControls) {
  // Created without an owner, so the test itself can delete it while the controls are still alive.
  auto* source = new TDataSource(nullptr);
  source->SetDataSet(&Ds);
  auto* edit = new TDBEdit(Form);
  auto* memo = new TDBMemo(Form);
  auto* label = new TDBText(Form);
  edit->SetDataField(QStringLiteral("name"));
  memo->SetDataField(QStringLiteral("comment"));
  label->SetDataField(QStringLiteral("name"));
  edit->SetDataSource(source);
  memo->SetDataSource(source);
  label->SetDataSource(source);
  // Shows that the link was working before the delete; otherwise the null checks below would pass
  // for a label that was never connected.
  EXPECT_EQ(label->Field(), Ds.FieldByName(QStringLiteral("name")));
  delete source;
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(memo->DataSource(), nullptr);
  EXPECT_EQ(label->DataSource(), nullptr);
  EXPECT_EQ(label->Field(), nullptr);
  EXPECT_EQ(label->Caption(), QString());
}
