// The items catalogue over the demo shop, opened from "Справочники" →
// "ТМЦ" and driven by the mouse and keys: the device-type tree read level by
// level as its nodes are opened, the branch filter of a double click, "Показать
// всё" from the tree's menu, new items and their article code from the
// "+" button. The database is read after each step.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/TreeView.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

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
    const TBookmark mark = q->GetBookmark();
    for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->FieldByName(QStringLiteral("id"))->AsInteger());
    q->GotoBookmark(mark);
    return ids;
  }
  static QTreeWidget* Tree() {
    auto* tree = fValue->TV->Handle()->findChild<QTreeWidget*>();
    return tree ? tree : qobject_cast<QTreeWidget*>(fValue->TV->Handle());
  }
  // The middle of the top-level node of type Id, in the tree control's
  // client coordinates.
  static QPoint NodePoint(int Id) {
    TTreeNode* node = Root(Id);
    EXPECT_NE(nullptr, node) << Id;
    QTreeWidget* tree = Tree();
    if (!node || !tree) return QPoint();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0) == node->Text())
        return tree->viewport()->mapTo(fValue->TV->Handle(), tree->visualItemRect(tree->topLevelItem(i)).center());
    ADD_FAILURE() << "no item " << node->Text().toStdString();
    return QPoint();
  }
  // A node clicked, then opened (Right) or closed (Left) by the keyboard.
  static void Open(int Id, bool Expand = true) {
    const QPoint p = NodePoint(Id);
    UiTest::Click(fValue->TV, p.x(), p.y());
    EXPECT_TRUE(Walk::HasFocus(fValue->TV));
    EXPECT_EQ(Root(Id), fValue->TV->Selected());
    UiTest::Key(fValue->TV, Expand ? Qt::Key_Right : Qt::Key_Left);
    UiTest::ProcessEvents();
  }
  static void DoubleClick(int Id) {
    const QPoint p = NodePoint(Id);
    UiTest::DoubleClick(fValue->TV, p.x(), p.y());
    UiTest::ProcessEvents();
  }
  // "Показать всё" from the tree's context menu (a right click on the tree).
  static void ShowAll() {
    UiTest::Click(fValue->TV, 60, fValue->TV->ClientHeight() - 10, Qt::RightButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(UiTest::WaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu && menu->isVisible();
    }));
    for (QAction* a : menu->actions())
      if (a->text().remove(QLatin1Char('&')) == RtlMsg(SMenuShowAll)) {
        UiTest::ClickAt(menu, menu->actionGeometry(a).center());
        UiTest::ProcessEvents();
        return;
      }
    ADD_FAILURE() << "no \"Показать всё\"";
  }
  static String Residue(int Id) {
    if (!fValue->qValue->Locate(QStringLiteral("id"), Id, TLocateOptions())) return QStringLiteral("?");
    return fValue->qValue->FieldByName(QStringLiteral("total"))->AsString();
  }
  static void InCatalogue(const std::function<void()>& Act) {
    Run(
        fValue,
        [&] {
          Act();
          return int(mrCancel);  // as the close box closes it
        },
        [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuValues)); });
  }
};

TEST_F(Catalogue, TheBranchFilterLivesWithTheWindowAndTheTreeIsReadOncePerLevel) {
  SignIn();
  int reads = 0;
  InCatalogue([&] {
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

    // Opening a node reads its level once.
    TTreeNode* tablets = Root(3);
    ASSERT_TRUE(tablets && tablets->HasChildren());
    Open(3);
    EXPECT_TRUE(tablets->Expanded());
    EXPECT_EQ(1, reads);
    EXPECT_EQ(2, tablets->Count());
    Open(3, false);
    Open(3);
    EXPECT_EQ(1, reads);
    // A type without children loses its expand button once opened.
    TTreeNode* machines = Root(14);
    ASSERT_TRUE(machines && machines->HasChildren());
    Open(14);
    EXPECT_EQ(2, reads);
    EXPECT_FALSE(machines->HasChildren());

    DoubleClick(3);
    EXPECT_EQ("WHERE deviceType_id IN(3,5,7,5,7,8)", FilterLine().toStdString());
    EXPECT_EQ(3, fValue->GroupID);
    EXPECT_EQ((std::vector<int>{10, 11}), Listed());
    EXPECT_EQ(TfValue::SqlLines, fValue->qValue->SQL()->Count());
    fValue->qDevType->AfterOpen = nullptr;
  });
  EXPECT_FALSE(fValue->qValue->Active());

  // Reopened: the list keeps the filter; the tree is fresh, GroupID 0.
  InCatalogue([] {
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
    Open(3);
    EXPECT_TRUE(Root(3)->Expanded());
    ShowAll();
    EXPECT_TRUE(FilterLine().isEmpty());
    EXPECT_EQ(11u, Listed().size());
    EXPECT_FALSE(Root(3)->Expanded());
    EXPECT_EQ(14, fValue->GroupID);
    Run(
        fValueEdit,
        [] {
          EXPECT_TRUE(Walk::HasFocus(fValueEdit->DBLookupComboboxEh1)) << "the item dialog opens on its type";
          EXPECT_TRUE(Walk::TypeOver(fValueEdit->DBEdit2, QStringLiteral("Помпа DeLonghi")));
          return Walk::Ok(fValueEdit);
        },
        [] { Walk::Click(fValue->tbAdd); });
    EXPECT_EQ("Помпа DeLonghi", fValue->qValue->FieldByName(QStringLiteral("name"))->AsString().toStdString())
        << "the list stands on the new item";
  });
  EXPECT_EQ("14", TestDatabase::Sql(QStringLiteral("SELECT deviceType_id FROM `value` WHERE name='Помпа DeLonghi'"))
                      .trimmed()
                      .toStdString());
}

TEST_F(Catalogue, ThePlusButtonWritesTheArticleCodeOnceAndSavesANewItemFirst) {
  SignIn();
  TestDatabase::Sql(QStringLiteral("UPDATE `value` SET vendor=NULL WHERE id=7"));
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM `value`"));
  int added = 0;
  auto plus = [] {
    EXPECT_TRUE(Walk::ClickEditButton(fValueEdit->DBEditEh1, fValueEdit->DBEditEh1->EditButtons()->Items(0)));
  };
  InCatalogue([&] {
    // An item in the database: the code, then (opened again) nothing more.
    Run(
        fValueEdit,
        [&] {
          plus();
          EXPECT_EQ("V000000007", fValueEdit->DBEditEh1->Text().toStdString());
          return Walk::Ok(fValueEdit);
        },
        [] { EXPECT_TRUE(Walk::DoubleClickRecord(fValue->DBGridEh1, "id", 7)); });
    EXPECT_EQ(7, fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger());
    EXPECT_EQ("V000000007",
              TestDatabase::Sql(QStringLiteral("SELECT vendor FROM `value` WHERE id=7")).trimmed().toStdString());
    Run(
        fValueEdit,
        [&] {
          plus();
          EXPECT_FALSE(fValue->qValue->Modified()) << "the same code changes nothing";
          return Walk::Ok(fValueEdit);
        },
        [] { Walk::Click(fValue->tbEdit); });

    // A new item, nothing typed: No leaves it unsaved; Yes saves it, and
    // the code is made from its new id.
    Run(
        fValueEdit,
        [&] {
          Dialogs->Answer(IDNO);
          plus();
          EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM `value`")));
          Dialogs->Answer(IDYES);
          plus();
          added = fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger();
          EXPECT_EQ(ArticleCode(added), fValueEdit->DBEditEh1->Text());
          return Walk::Ok(fValueEdit);
        },
        [] { Walk::Click(fValue->tbAdd); });
    EXPECT_EQ(added, fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger());
    EXPECT_EQ(ArticleCode(added),
              TestDatabase::Sql(QStringLiteral("SELECT vendor FROM `value` WHERE id=%1").arg(added)).trimmed());
    EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value` WHERE vendor LIKE 'V000000000%'")));
  });
  EXPECT_GT(added, before);
  ASSERT_EQ(2u, Dialogs->History().size()) << "the save-first question twice, nothing more";
  EXPECT_EQ("Для продолжения необходимо сохранить текущую запись. Сохранить?",
            Dialogs->History()[1].Text.toStdString());

  // "Редактировать" and "Удалить" ask and do nothing on an empty list.
  TestDatabase::Sql(QStringLiteral("DELETE FROM `value`"));
  InCatalogue([] {
    auto shown = WhenModal(fValueEdit, [] { return int(mrOk); });
    Walk::Click(fValue->tbEdit);
    Walk::Click(fValue->tbDelete);
    UiTest::Wait(50);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
  });
  EXPECT_EQ(2u, Dialogs->History().size());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value`")));
}

// The "+" of "Артикул" by its key, Insert, which its hint names. "Отмена"
// after "Сохранить?" → "Да" takes back the item saved only for its code,
// named or not: the catalogue keeps nothing the user did not keep. An item
// of ten digits is coded with all of them.
TEST_F(Catalogue, ThePlusKeyIsNamedAndCancelTakesBackTheItemSavedForItsCode) {
  SignIn();
  const int items = ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value`"));
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO `value` (id, deviceType_id, vendor, name) VALUES (1234567890, 1, NULL, 'Стекло')"));
  const auto plusKey = [] {
    EXPECT_TRUE(UiTest::FocusAndWait(fValueEdit->DBEditEh1));
    UiTest::Key(fValueEdit->DBEditEh1, Qt::Key_Insert);
  };
  InCatalogue([&] {
    for (const char* typed : {"", "Шлейф кнопок"}) {
      SCOPED_TRACE(typed);
      int saved = 0;
      Run(
          fValueEdit,
          [&] {
            if (*typed) {
              EXPECT_TRUE(Walk::TypeOver(fValueEdit->DBEdit2, QString::fromUtf8(typed)));
            }
            Dialogs->Answer(IDYES);
            plusKey();
            saved = fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger();
            EXPECT_EQ(items + 2, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value`"))) << "saved for its code";
            EXPECT_EQ(ArticleCode(saved), fValueEdit->DBEditEh1->Text());
            return Walk::Cancel(fValueEdit);
          },
          [] { Walk::Click(fValue->tbAdd); });
      EXPECT_GT(saved, 11);
      EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value` WHERE id=%1").arg(saved)));
      EXPECT_EQ(items + 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM `value`")));
      EXPECT_FALSE(fValue->qValue->Locate(QStringLiteral("id"), saved, TLocateOptions())) << "the list lets it go";
    }
    Run(
        fValueEdit,
        [&] {
          plusKey();
          EXPECT_EQ("V1234567890", fValueEdit->DBEditEh1->Text().toStdString());
          return Walk::Ok(fValueEdit);
        },
        [] { EXPECT_TRUE(Walk::DoubleClickRecord(fValue->DBGridEh1, "id", 1234567890)); });
  });
  EXPECT_EQ(
      "V1234567890",
      TestDatabase::Sql(QStringLiteral("SELECT vendor FROM `value` WHERE id=1234567890")).trimmed().toStdString());
  EXPECT_EQ("Сформировать артикул (Insert)", fValueEdit->DBEditEh1->EditButtons()->Items(0)->Hint().toStdString());
  EXPECT_EQ(2u, Dialogs->History().size()) << "the save-first question twice, nothing more";
}

}  // namespace
