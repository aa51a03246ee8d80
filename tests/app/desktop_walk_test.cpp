// The program as a user drives it on the desktop: the menu opened by a
// click, the reference book's tool button clicked, the record typed key by
// key and confirmed with the mouse. Every step goes through the window
// system, as on a user's screen.

#include "app/AppConsts.h"
#include "app/Client.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/Login.h"
#include "app/LookupBox.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "app/PhotoEdit.h"
#include "app/PhotoFiles.h"
#include "app/Program.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "app/Value.h"
#include "controls/EditButtons.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBMemoEh.h"
#include "grid/DBGridEh.h"
#include "grid/InplaceFilterEdit.h"
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/TreeView.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

namespace {

using DesktopWalk = AppTest;

// The action of a menu bar or a menu captioned Caption (the '&' of both left out).
QAction* ActionNamed(QWidget* Menu, const char* Caption) {
  for (QAction* a : Menu->actions())
    if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8(Caption).remove(QLatin1Char('&'))) return a;
  return nullptr;
}

// The sign-in as the shop does it: the first letters of the user's name
// typed into the user box complete it, Tab, the password, Enter.
TEST_F(DesktopWalk, ASignInByKeysChoosesTheUserInTheUserBox) {
  CreateQuorvelWindows();
  FStarted = true;
  bool typed = false;
  String shown;
  WhenModal(fLogin, [&] {
    EXPECT_TRUE(UiTest::FocusAndWait(fLogin->DBLookupComboboxEh1));
    UiTest::Type(fLogin->DBLookupComboboxEh1, QStringLiteral("Ив"));
    EXPECT_TRUE(UiTest::WaitFor([] { return !LookupBoxKey(fLogin->DBLookupComboboxEh1).IsNull(); }));
    shown = fLogin->DBLookupComboboxEh1->Text();
    UiTest::Key(fLogin->DBLookupComboboxEh1, Qt::Key_Tab);
    EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fLogin->Edit1; }));
    UiTest::Type(fLogin->Edit1, QStringLiteral("1234"));
    typed = true;
    UiTest::Key(fLogin->Edit1, Qt::Key_Return);
    EXPECT_TRUE(UiTest::WaitFor([] { return fLogin->ModalResult() != 0; }));
    return fLogin->ModalResult() ? fLogin->ModalResult() : int(mrCancel);
  });
  fMain->Show();
  UiTest::ProcessEvents();
  EXPECT_TRUE(typed);
  EXPECT_EQ("Иванов Иван", shown.toStdString());
  EXPECT_EQ(ServerInt(QStringLiteral("SELECT id FROM users WHERE name='Иванов Иван'")), DM->Session.UserId());
  EXPECT_EQ(TfMain::ExitNormal, fMain->ExitCode());
}

TEST_F(DesktopWalk, AClientAddedThroughTheMenuByMouseAndKeys) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  auto* bar = fMain->Handle()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* books = ActionNamed(bar, SMenuBooks);
  ASSERT_NE(books, nullptr);

  bool typed = false, listed = false;
  String shownCaption;
  WhenModal(fClient, [&] {
    listed = true;
    shownCaption = fClient->Caption();
    WhenModal(fClientEdit, [&] {
      // The name field has the focus when the dialog opens.
      EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fClientEdit->DBEdit1; }));
      UiTest::Type(fClientEdit->DBEdit1, QStringLiteral("Орлова Анна"));
      EXPECT_TRUE(UiTest::FocusAndWait(fClientEdit->DBEdit3));
      UiTest::Key(fClientEdit->DBEdit3, Qt::Key_Home);
      UiTest::Type(fClientEdit->DBEdit3, QStringLiteral("79123456789"));
      typed = true;
      UiTest::Click(fClientEdit->btnOk);
      return fClientEdit->ModalResult();
    });
    UiTest::Click(fClient->tbAdd);
    return fClient->ModalResult() ? fClient->ModalResult() : int(mrCancel);
  });

  UiTest::ClickAt(bar, bar->actionGeometry(books).center());
  QMenu* menu = nullptr;
  ASSERT_TRUE(UiTest::WaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible();
  }));
  QAction* clients = ActionNamed(menu, SMenuClients);
  ASSERT_NE(clients, nullptr);
  UiTest::ClickAt(menu, menu->actionGeometry(clients).center());
  ASSERT_TRUE(UiTest::WaitFor([&] { return listed && !fClient->Modal(); }, 10000));

  EXPECT_TRUE(shownCaption.endsWith(QString::fromUtf8(SCaptionClient))) << shownCaption.toStdString();
  EXPECT_TRUE(typed);
  EXPECT_EQ("Орлова Анна\t+7(912)345-67-89",
            TestDatabase::Sql(QStringLiteral("SELECT name, phone FROM client WHERE name='Орлова Анна'"))
                .trimmed()
                .toStdString());
}

// The orders list of the main window filtered through the row under its
// titles: a click in the model's filter cell, a pattern typed and Enter
// leave only the orders whose model matches, and an emptied cell brings
// every order back.
TEST_F(DesktopWalk, TheOrdersListIsFilteredThroughItsFilterRow) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  TDBGridEh* grid = fMain->gFix;
  TDataSet* orders = grid->DataSource()->DataSet();
  ASSERT_TRUE(orders->Active());
  const int all = orders->RecordCount();
  ASSERT_GT(all, 1);
  ASSERT_TRUE(UiTest::FocusAndWait(grid));

  int modelCol = -1;
  for (int i = 0; i < grid->VisibleColumnCount(); ++i)
    if (grid->VisibleColumn(i)->FieldName() == QLatin1String("model")) modelCol = i;
  ASSERT_GE(modelCol, 0);
  const TRect cell = grid->CellRect(grid->DataToRawColumn(modelCol), grid->TopDataOffset() - 1);
  UiTest::Click(grid, cell.Left + 10, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return grid->FilterEdit() && UiTest::FocusedControl() == grid->FilterEdit(); }));
  UiTest::Type(grid, QStringLiteral("~%on%"));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(UiTest::WaitFor([&] { return orders->Active(); }));
  const int shown = orders->RecordCount();
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, all);
  for (orders->First(); !orders->Eof(); orders->Next())
    EXPECT_TRUE(orders->FieldByName("model")->AsString().contains(QStringLiteral("on"), Qt::CaseInsensitive))
        << orders->FieldByName("model")->AsString().toStdString();

  // The cell emptied: every order again.
  ASSERT_TRUE(UiTest::WaitFor([&] { return grid->FilterEdit() && UiTest::FocusedControl() == grid->FilterEdit(); }))
      << "the filter cell keeps the focus after Enter";
  for (int i = 0; i < 6; ++i) UiTest::Key(grid, Qt::Key_Backspace);
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(UiTest::WaitFor([&] { return orders->Active() && orders->RecordCount() == all; }));
}

// Saves the window into QUORVEL_SCREENSHOTS as Name, when it is set.
void Screenshot(TForm* Form, const char* Name) {
  const QByteArray dir = qgetenv("QUORVEL_SCREENSHOTS");
  if (!dir.isEmpty())
    Form->Handle()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(Name)));
}

// A delivery recorded on the desktop: the "Склад" tab clicked, "Новый
// документ - оприходование.." clicked, "Добавить" clicked (the document
// saved first), the item chosen with the mouse in the drop-down grid, the
// quantity and both prices typed, Ok and Ok clicked; the stock grid stands
// on the new document. Then the catalogue from the menu: a double click on
// "Телефоны" filters its items by the branch.
TEST_F(DesktopWalk, ADeliveryRecordedAndTheCatalogueFilteredByMouseAndKeys) {
  SignIn();
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  QTabBar* tabs = fMain->pcMain->Handle()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  UiTest::ClickAt(tabs, tabs->tabRect(1).center());
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM stock"));

  bool walked = false;
  QStringList titles;
  WhenModal(fStockEdit, [&] {
    EXPECT_TRUE(UiTest::WaitFor([] { return fStockEdit->Handle()->isActiveWindow(); }));
    UiTest::Click(fStockEdit->DBEditEh3);
    UiTest::Type(fStockEdit->DBEditEh3, QStringLiteral("Накладная 15"));
    Dialogs->Answer(IDYES);
    WhenModal(fStockMoveEdit, [&] {
      auto* box = dynamic_cast<TCustomDBLookupComboboxEh*>(fStockMoveEdit->DBLookupComboboxEh1);
      EXPECT_TRUE(box &&
                  UiTest::WaitFor([] { return UiTest::FocusedControl() == fStockMoveEdit->DBLookupComboboxEh1; }));
      if (!box) return int(mrCancel);
      UiTest::Key(box, Qt::Key_Down, QString(), Qt::AltModifier);
      EXPECT_TRUE(UiTest::WaitFor([&] { return box->ListVisible() && box->DataList()->Visible(); }));
      TPopupDataGridEh* list = box->DataList();
      for (int i = 0; list && i < list->Columns()->Count(); ++i)
        titles << list->Columns()->Items(i)->Title()->Caption();
      // Down the list to the fourth item, "Аккумулятор Xiaomi BN54", and Enter.
      for (int i = 0; list && i < 10 && !(list->KeyValue() == Variant(4)); ++i) {
        UiTest::Key(box, Qt::Key_Down);
        UiTest::ProcessEvents();
      }
      UiTest::Key(box, Qt::Key_Return, QStringLiteral("\r"));
      EXPECT_TRUE(UiTest::WaitFor([&] { return !box->ListVisible() && LookupBoxKey(box) == Variant(4); }));
      EXPECT_TRUE(UiTest::WaitFor([] { return fStockMoveEdit->eResidue->Text() == QStringLiteral("0"); }));
      UiTest::Click(fStockMoveEdit->DBEditEh1);
      UiTest::Type(fStockMoveEdit->DBEditEh1, QStringLiteral("4"));
      UiTest::Click(fStockMoveEdit->DBEditEh2);
      UiTest::Type(fStockMoveEdit->DBEditEh2, QStringLiteral("250"));
      UiTest::Click(fStockMoveEdit->DBEditEh3);
      UiTest::Type(fStockMoveEdit->DBEditEh3, QStringLiteral("500"));
      Screenshot(fStockMoveEdit, "stock-line.png");
      UiTest::Click(fStockMoveEdit->btnOk);
      return fStockMoveEdit->ModalResult();
    });
    UiTest::Click(fStockEdit->tbAdd);
    EXPECT_TRUE(UiTest::WaitFor([] { return !fStockMoveEdit->Modal() && fStockEdit->qStockMove->RecordCount() == 1; }));
    EXPECT_FALSE(fStockEdit->DBEditEh1->Text().isEmpty()) << "Номер: filled";
    Screenshot(fStockEdit, "stock-document.png");
    walked = true;
    UiTest::Click(fStockEdit->btnOk);
    return fStockEdit->ModalResult();
  });
  UiTest::Click(fMain->ToolButton22);
  ASSERT_TRUE(
      UiTest::WaitFor([&] { return walked && !fStockEdit->Modal() && !fStockEdit->qStockMove->Active(); }, 15000));
  EXPECT_EQ((QStringList{QStringLiteral("Артикул"), QStringLiteral("Наименование")}), titles);
  const int id = ServerInt(QStringLiteral("SELECT MAX(id) FROM stock"));
  ASSERT_GT(id, before);
  EXPECT_EQ("1\tНакладная 15\t4\t4\t250\t500",
            TestDatabase::Sql(QStringLiteral("SELECT s.moveIn, s.base, sm.value_id, sm.quantity, sm.buyPrice, sm.price "
                                             "FROM stock s JOIN stockmove sm ON sm.stock_id=s.id WHERE s.id=%1")
                                  .arg(id))
                .trimmed()
                .toStdString());
  TDataSet* shown = fMain->gStock->DataSource()->DataSet();
  EXPECT_EQ(id, shown->FieldByName(QStringLiteral("id"))->AsInteger()) << "the stock grid stands on the document";
  EXPECT_EQ("Оприходование", shown->FieldByName(QStringLiteral("move_in"))->AsString().toStdString());

  // The catalogue, from the menu.
  auto* bar = fMain->Handle()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* books = ActionNamed(bar, SMenuBooks);
  ASSERT_NE(books, nullptr);
  bool filtered = false;
  String line;
  std::vector<int> items;
  WhenModal(fValue, [&] {
    EXPECT_TRUE(UiTest::WaitFor([] { return fValue->Handle()->isActiveWindow(); }));
    auto* tree = fValue->TV->Handle()->findChild<QTreeWidget*>();
    if (!tree) tree = qobject_cast<QTreeWidget*>(fValue->TV->Handle());
    EXPECT_NE(tree, nullptr);
    if (!tree) return int(mrCancel);
    QTreeWidgetItem* phones = tree->topLevelItem(0);
    EXPECT_EQ("Телефоны", phones->text(0).toStdString());
    const QPoint p = tree->viewport()->mapTo(fValue->TV->Handle(), tree->visualItemRect(phones).center());
    UiTest::DoubleClick(fValue->TV, p.x(), p.y());
    filtered = UiTest::WaitFor([] { return fValue->GroupID == 1 && fValue->qValue->Active(); });
    line = fValue->qValue->SQL()->Strings(TfValue::FilterLine);
    for (fValue->qValue->First(); !fValue->qValue->Eof(); fValue->qValue->Next())
      items.push_back(fValue->qValue->FieldByName(QStringLiteral("id"))->AsInteger());
    fValue->qValue->First();
    UiTest::Wait(100);
    Screenshot(fValue, "catalogue.png");
    return int(mrCancel);
  });
  UiTest::ClickAt(bar, bar->actionGeometry(books).center());
  QMenu* menu = nullptr;
  ASSERT_TRUE(UiTest::WaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible();
  }));
  QAction* values = ActionNamed(menu, SMenuValues);
  ASSERT_NE(values, nullptr);
  UiTest::ClickAt(menu, menu->actionGeometry(values).center());
  ASSERT_TRUE(UiTest::WaitFor([&] { return !line.isNull() && !fValue->Modal(); }, 10000));
  EXPECT_TRUE(filtered);
  EXPECT_EQ("WHERE deviceType_id IN(1,5,6,5,6,9,10,11)", line.toStdString());
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), items);
}

// A repair order taken in on the desktop: "Новый ремонт..." clicked, the
// client chosen in its list by typing, model and defect typed, a work added
// through its dialog (the order saved first), a photo added, OK clicked.
// The rows are in the database and the list stands on the new order. With
// QUORVEL_SCREENSHOTS set, the editor is saved there as order-editor.png.
TEST_F(DesktopWalk, ARepairOrderTakenInByMouseAndKeys) {
  SignIn();
  SetPhotoFolder(FDir->filePath(QStringLiteral("photo")));
  QDir().mkpath(PhotoFolder());
  const String picture = FDir->filePath(QStringLiteral("IMG_2041.JPG"));
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkGray);
  ASSERT_TRUE(image.save(picture, "JPG"));
  ASSERT_TRUE(UiTest::ShowAndActivate(fMain));
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));

  bool walked = false;
  WhenModal(fMainEdit, [&] {
    EXPECT_TRUE(UiTest::WaitFor([] { return fMainEdit->Handle()->isActiveWindow(); }));
    // The client list has the focus when the editor opens.
    EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fMainEdit->DBLookupComboboxEh3; }));
    UiTest::Type(fMainEdit->DBLookupComboboxEh3, QStringLiteral("Алексей"));
    EXPECT_TRUE(UiTest::WaitFor([] { return LookupBoxKey(fMainEdit->DBLookupComboboxEh3) == Variant(1); }));
    UiTest::Click(fMainEdit->DBEditEh4);
    UiTest::Type(fMainEdit->DBEditEh4, QStringLiteral("iPhone 12"));
    UiTest::Click(fMainEdit->DBMemoEh1);
    UiTest::Type(fMainEdit->DBMemoEh1, QStringLiteral("Быстро разряжается"));

    // The status stepped to "Выдан" by keys asks for the issue date (Yes
    // fills it) and shows the SMS button.
    UiTest::Click(fMainEdit->DBComboBoxEh1);
    EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fMainEdit->DBComboBoxEh1; }));
    Dialogs->Answer(IDYES);
    for (int i = 0; i < 7; ++i) UiTest::Key(fMainEdit->DBComboBoxEh1, Qt::Key_Down);
    EXPECT_EQ("Выдан", fMainEdit->DBComboBoxEh1->Text().toStdString());
    EXPECT_FALSE(fMainEdit->qMainEdit->FieldByName(QStringLiteral("date_end"))->IsNull());
    EXPECT_TRUE(fMainEdit->SmsButton()->Visible());
    // Back to "Готово": the date goes at OK, as the order is not issued.
    UiTest::Key(fMainEdit->DBComboBoxEh1, Qt::Key_Up);
    EXPECT_EQ("Готово", fMainEdit->DBComboBoxEh1->Text().toStdString());

    // A work: the order is saved first.
    Dialogs->Answer(IDYES);
    WhenModal(fMainWorkEdit, [&] {
      EXPECT_TRUE(UiTest::WaitFor([] { return UiTest::FocusedControl() == fMainWorkEdit->DBLookupComboboxEh1; }));
      UiTest::Type(fMainWorkEdit->DBLookupComboboxEh1, QStringLiteral("Замена ак"));
      UiTest::Click(fMainWorkEdit->DBEdit1);
      UiTest::Type(fMainWorkEdit->DBEdit1, QStringLiteral("1"));
      UiTest::Click(fMainWorkEdit->DBEdit2);
      UiTest::Type(fMainWorkEdit->DBEdit2, QStringLiteral("800"));
      UiTest::Click(fMainWorkEdit->btnOk);
      return fMainWorkEdit->ModalResult();
    });
    UiTest::Click(fMainEdit->tbAddWork);
    EXPECT_TRUE(UiTest::WaitFor([] { return !fMainWorkEdit->Modal() && fMainEdit->qWorks->RecordCount() == 1; }));

    // A photo, on its tab.
    QTabBar* tabs = fMainEdit->pcLines->Handle()->findChild<QTabBar*>();
    EXPECT_TRUE(tabs && tabs->height() > 10) << "the tab strip shows";
    if (tabs) UiTest::ClickAt(tabs, tabs->tabRect(2).center());
    EXPECT_TRUE(UiTest::WaitFor([] { return fMainEdit->pcLines->ActivePage() == fMainEdit->tsPhotos; }));
    WhenModal(fPhotoEdit, [&] {
      Dialogs->AnswerFile(true, picture);
      UiTest::Click(fPhotoEdit->bOpen);
      EXPECT_TRUE(UiTest::WaitFor([] { return !fPhotoEdit->DBEdit1->Text().isEmpty(); }));
      UiTest::Click(fPhotoEdit->btnOk);
      return fPhotoEdit->ModalResult();
    });
    UiTest::Click(fMainEdit->tbAddPhoto);
    EXPECT_TRUE(UiTest::WaitFor([] { return !fPhotoEdit->Modal() && fMainEdit->qPhoto->RecordCount() == 1; }));
    if (tabs) UiTest::ClickAt(tabs, tabs->tabRect(0).center());
    EXPECT_TRUE(UiTest::WaitFor([] { return fMainEdit->pcLines->ActivePage() == fMainEdit->tsWorks; }));
    const QByteArray dir = qgetenv("QUORVEL_SCREENSHOTS");
    if (!dir.isEmpty())
      fMainEdit->Handle()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("order-editor.png")));
    walked = true;
    UiTest::Click(fMainEdit->btnOk);
    return fMainEdit->ModalResult();
  });
  UiTest::Click(fMain->tbAdd);
  ASSERT_TRUE(UiTest::WaitFor([&] { return walked && !fMainEdit->Modal() && !fMainEdit->qMainEdit->Active(); }, 15000));

  const int id = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  ASSERT_GT(id, before);
  EXPECT_EQ(
      "1\tiPhone 12\tБыстро разряжается\t2\tГотово\tNULL",
      TestDatabase::Sql(
          QStringLiteral("SELECT client_id, model, defect, user_id, status, date_end FROM main WHERE id=%1").arg(id))
          .trimmed()
          .toStdString());
  EXPECT_EQ("3\t1\t800",
            TestDatabase::Sql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(id))
                .trimmed()
                .toStdString());
  const String photo = TestDatabase::Sql(QStringLiteral("SELECT name FROM photo WHERE main_id=%1").arg(id)).trimmed();
  EXPECT_TRUE(photo.endsWith(QStringLiteral(".JPG"))) << photo.toStdString();
  EXPECT_TRUE(QFile::exists(PhotoPath(photo)));
  EXPECT_EQ(id, DM->qMain->FieldByName(QStringLiteral("id"))->AsInteger()) << "the list stands on the new order";
  SetPhotoFolder(String());
}

}  // namespace
