// The items catalogue over the demo shop: the article code, the device-type
// tree read level by level, the branch filter line of the item list, and
// new items.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/TreeView.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

TEST(ArticleCode, IsTheLetterAndTheIdPaddedToNineDigits) {
  const struct {
    int Id;
    const char* Code;
  } cases[] = {{7, "V000000007"}, {42, "V000000042"}, {123456789, "V123456789"}, {1234567890, "V1234567890"}};
  for (const auto& c : cases) EXPECT_EQ(c.Code, ArticleCode(c.Id).toStdString()) << c.Id;
}

class Catalogue : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (IsSkipped()) return;
    // The tree: 3 -> {5, 7}, 5 -> {8}; every other type at the top. One
    // more item, filed under 8.
    TestDatabase::Sql(QStringLiteral("UPDATE devtype SET parent_id=0"));
    TestDatabase::Sql(QStringLiteral("UPDATE devtype SET parent_id=3 WHERE id IN(5,7)"));
    TestDatabase::Sql(QStringLiteral("UPDATE devtype SET parent_id=5 WHERE id=8"));
    TestDatabase::Sql(
        QStringLiteral("INSERT INTO `value` (id, deviceType_id, vendor, name) VALUES (11, 8, "
                       "'V000000011', 'Шлейф матрицы')"));
  }

  static String FilterLine() { return fValue->qValue->SQL()->Strings(TfValue::FilterLine); }
  static TTreeNode* Root(int Id) {
    for (int i = 0; i < fValue->TV->Items()->RootCount(); ++i)
      if (TfValue::NodeId(fValue->TV->Items()->Root(i)) == Id) return fValue->TV->Items()->Root(i);
    return nullptr;
  }
  static std::vector<int> Listed() {
    std::vector<int> ids;
    TDataSet* q = fValue->qValue;
    for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->FieldByName(QStringLiteral("id"))->AsInteger());
    return ids;
  }
  static void DoubleClick(int Id) {
    TTreeNode* node = Root(Id);
    ASSERT_NE(nullptr, node) << Id;
    fValue->TV->SetSelected(node);
    fValue->TVDblClick(fValue->TV);
  }
  static String Residue(int Id) {
    if (!fValue->qValue->Locate(QStringLiteral("id"), Id, TLocateOptions())) return QStringLiteral("?");
    return fValue->qValue->FieldByName(QStringLiteral("total"))->AsString();
  }
};

TEST_F(Catalogue, TheBranchFilterLivesWithTheWindowAndTheTreeIsReadOncePerLevel) {
  SignIn();
  int reads = 0;
  WhenModal(fValue, [&] {
    fValue->qDevType->AfterOpen = [&](TDataSet*) { ++reads; };
    EXPECT_EQ(TfValue::SqlLines, fValue->qValue->SQL()->Count());
    EXPECT_TRUE(FilterLine().isEmpty());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), Listed());
    // Incoming minus write-off over all documents; never moved: 0.
    EXPECT_EQ("2", Residue(1).toStdString());
    EXPECT_EQ("0", Residue(4).toStdString());
    EXPECT_EQ("5", Residue(7).toStdString());
    EXPECT_EQ(0, fValue->GroupID);
    EXPECT_EQ(fValue->TV->Items()->Root(0), fValue->TV->Selected()) << "the first node selected";

    // Expanding reads the level once.
    TTreeNode* tablets = Root(3);
    EXPECT_TRUE(tablets && tablets->HasChildren());
    if (!tablets) return mrCancel;
    tablets->Expand(false);
    EXPECT_EQ(1, reads);
    EXPECT_EQ(2, tablets->Count());
    tablets->Collapse(false);
    tablets->Expand(false);
    EXPECT_EQ(1, reads);
    // A type without children loses its expand button once expanded.
    TTreeNode* machines = Root(14);
    EXPECT_TRUE(machines && machines->HasChildren());
    if (machines) machines->Expand(false);
    EXPECT_EQ(2, reads);
    EXPECT_FALSE(machines && machines->HasChildren());

    DoubleClick(3);
    EXPECT_EQ("WHERE deviceType_id IN(3,5,7,5,7,8)", FilterLine().toStdString());
    EXPECT_EQ(3, fValue->GroupID);
    EXPECT_EQ((std::vector<int>{10, 11}), Listed());
    EXPECT_EQ(TfValue::SqlLines, fValue->qValue->SQL()->Count());
    return mrCancel;
  });
  fMain->miValuesClick(nullptr);
  EXPECT_FALSE(fValue->qValue->Active());

  // Reopened: the list keeps the filter; the tree is fresh, GroupID 0.
  WhenModal(fValue, [] {
    EXPECT_EQ("WHERE deviceType_id IN(3,5,7,5,7,8)", FilterLine().toStdString());
    EXPECT_EQ((std::vector<int>{10, 11}), Listed());
    EXPECT_EQ(0, fValue->GroupID);
    TTreeNode* tablets = Root(3);
    EXPECT_TRUE(tablets && !tablets->Expanded());
    EXPECT_TRUE(tablets && tablets->Count() == 1 && !tablets->getFirstChild()->Data()) << "the placeholder again";

    // A type without children: its own items.
    DoubleClick(14);
    EXPECT_EQ("WHERE deviceType_id IN(14)", FilterLine().toStdString());
    EXPECT_EQ((std::vector<int>{9}), Listed());

    // "Показать всё": every item, a collapsed tree, the type kept for new
    // items.
    Root(1)->Expand(false);
    fValue->N1Click(nullptr);
    EXPECT_TRUE(FilterLine().isEmpty());
    EXPECT_EQ(11u, Listed().size());
    EXPECT_FALSE(Root(1)->Expanded());
    EXPECT_EQ(14, fValue->GroupID);
    WhenModal(fValueEdit, [] {
      fValueEdit->DBEdit2->SetText(QStringLiteral("Помпа DeLonghi"));
      return mrOk;
    });
    fValue->tbAddClick(nullptr);
    EXPECT_EQ("Помпа DeLonghi", fValue->qValue->FieldByName(QStringLiteral("name"))->AsString().toStdString())
        << "the list stands on the new item";
    return mrCancel;
  });
  fMain->miValuesClick(nullptr);
  EXPECT_EQ("14", TestDatabase::Sql(QStringLiteral("SELECT deviceType_id FROM `value` WHERE name='Помпа DeLonghi'"))
                      .trimmed()
                      .toStdString());
}

TEST_F(Catalogue, ThePlusButtonWritesTheArticleCodeOnceAndSavesANewItemFirst) {
  SignIn();
  TestDatabase::Sql(QStringLiteral("UPDATE `value` SET vendor=NULL WHERE id=7"));
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM `value`"));
  int added = 0;
  WhenModal(fValue, [&] {
    // An item in the database: the code, then nothing more.
    EXPECT_TRUE(fValue->qValue->Locate(QStringLiteral("id"), 7, TLocateOptions()));
    WhenModal(fValueEdit, [] {
      bool handled = false;
      fValueEdit->DBEditEh1EditButtons0Click(nullptr, handled);
      EXPECT_EQ("V000000007", fValueEdit->DBEditEh1->Text().toStdString());
      fValue->qValue->Post();
      fValueEdit->DBEditEh1EditButtons0Click(nullptr, handled);
      EXPECT_EQ(dsBrowse, fValue->qValue->State()) << "the same code changes nothing";
      return mrOk;
    });
    fValue->tbEditClick(nullptr);
    EXPECT_EQ(7, fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger());

    // A new item, nothing typed: No leaves it unsaved; Yes saves it, and
    // the code is made from its new id.
    WhenModal(fValueEdit, [&] {
      bool handled = false;
      Dialogs->Answer(IDNO);
      fValueEdit->DBEditEh1EditButtons0Click(nullptr, handled);
      EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM `value`")));
      Dialogs->Answer(IDYES);
      fValueEdit->DBEditEh1EditButtons0Click(nullptr, handled);
      added = fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger();
      EXPECT_EQ(ArticleCode(added), fValueEdit->DBEditEh1->Text());
      return mrOk;
    });
    fValue->tbAddClick(nullptr);
    EXPECT_EQ(added, fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger());
    EXPECT_EQ("V000000007",
              TestDatabase::Sql(QStringLiteral("SELECT vendor FROM `value` WHERE id=7")).trimmed().toStdString());
    EXPECT_EQ(ArticleCode(added),
              TestDatabase::Sql(QStringLiteral("SELECT vendor FROM `value` WHERE id=%1").arg(added)).trimmed());
    EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value` WHERE vendor LIKE 'V000000000%'")));

    // Edit and Delete ask and do nothing on an empty list.
    TestDatabase::Sql(QStringLiteral("DELETE FROM `value`"));
    fValue->qValue->Requery();
    auto shown = WhenModal(fValueEdit, [] { return mrOk; });
    fValue->tbEditClick(nullptr);
    fValue->tbDeleteClick(nullptr);
    UiTest::Wait(50);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
    return mrCancel;
  });
  fMain->miValuesClick(nullptr);
  EXPECT_GT(added, before);
  ASSERT_EQ(2u, Dialogs->History().size()) << "the save-first question twice, nothing more";
  EXPECT_EQ("Для продолжения необходимо сохранить текущую запись. Сохранить?",
            Dialogs->History()[1].Text.toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value`")));
}

}  // namespace
