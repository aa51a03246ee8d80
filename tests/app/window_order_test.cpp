// The program's windows made in the reverse of the program's order: every
// line dialog after the window that opens it, every reference book's record
// dialog before its list. A dialog is bound to the data it edits as it is
// opened, so the user's walks add the same lines and records: typed by
// hand, refused values named by their labels, the database read back.

#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/BrandEdit.h"
#include "app/Client.h"
#include "app/ClientEdit.h"
#include "app/DataModule.h"
#include "app/DevType.h"
#include "app/DevTypeEdit.h"
#include "app/FixPrice.h"
#include "app/FixPriceEdit.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "app/PhotoEdit.h"
#include "app/PhotoFiles.h"
#include "app/Program.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "app/Users.h"
#include "app/UsersEdit.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "controls/EditButtons.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace {

// Both tests run the program's ordinary walks; what sets them apart is the order given in SetUp. A
// window that took its data from another window while being made, and not on opening, would fail
// here.
class ReversedWindows : public AppTest {
 protected:
  void SetUp() override {
    // The base goes first, so the reversed list is laid over whatever it leaves in FWindowOrder.
    // The order is only stored here; each test signs in afterwards.
    AppTest::SetUp();
    FWindowOrder.assign(QuorvelWindowMakers().rbegin(), QuorvelWindowMakers().rend());
  }
  // Columns come back parted by tabs, so a row of 3, 2 and 750 compares as "3\t2\t750". The trim
  // takes off the line's end, but would also drop the tab of an empty first or last column.
  static std::string Sql(const String& Query) { return TestDatabase::Sql(Query).trimmed().toStdString(); }
  // The item chosen by the mouse, the quantity and both prices typed.
  static void TypeStockLine(TfStockMoveDialog* Dialog, int ValueId, const char* Quantity, const char* BuyPrice,
                            const char* Price) {
    // Serves both the order's material dialog and the stock document's line dialog. It runs inside
    // the open dialog and leaves the click on "Ok" to the caller, whose steps must return its
    // result.
    EXPECT_TRUE(Walk::HasFocus(Dialog->DBLookupComboboxEh1)) << "the dialog opens on the item";
    EXPECT_TRUE(Walk::ChooseByMouse(Dialog->DBLookupComboboxEh1, ValueId));
    EXPECT_TRUE(Walk::TypeOver(Dialog->DBEditEh1, QString::fromUtf8(Quantity)));
    EXPECT_TRUE(Walk::TypeOver(Dialog->DBEditEh2, QString::fromUtf8(BuyPrice)));
    EXPECT_TRUE(Walk::TypeOver(Dialog->DBEditEh3, QString::fromUtf8(Price)));
  }
};

// The order editor of order 8: a work line whose quantity 0 is refused
// under its label in the dialog's first showing, then mended; a material
// line; a photo whose file name is typed; a new client by the client box's
// "+".
TEST_F(ReversedWindows, TheOrderEditorAddsAWorkAMaterialAPhotoAndAClient) {
  SignIn();
  // The photo's file is in the photo folder: a name is stored only with it.
  const String photos = FDir->filePath(QStringLiteral("photo"));
  QDir().mkpath(photos);
  SetPhotoFolder(photos);
  // A failed ASSERT leaves the test body at once; the guard still resets the folder then, so the
  // setting doesn't reach the next test.
  auto folderBack = ScopeExit([] { SetPhotoFolder(String()); });
  {
    // The inner block closes the file before the dialog looks for it. Opening for writing is
    // enough to create it, and it stays at zero bytes.
    QFile file(QDir(photos).filePath(QStringLiteral("141207_093000.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Counted beforehand, so the checks rest on one line being added and not on how many the order
  // starts with.
  const int works = ServerInt(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=8"));
  std::vector<std::string> refused;
  // Run takes the window, the steps given inside it and the step that opens it. Here the calls
  // nest: each line dialog opens and closes while the order editor is still up.
  Run(
      fMainEdit,
      [&] {
        Run(
            fMainWorkEdit,
            [&] {
              EXPECT_EQ("Работы: Редактирование", fMainWorkEdit->Caption().toStdString());
              EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBLookupComboboxEh1)) << "the dialog opens on the work";
              EXPECT_TRUE(Walk::ChooseByMouse(fMainWorkEdit->DBLookupComboboxEh1, 3));
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("0")));
              // The history may already hold earlier messages; the mark limits the loop below to
              // those shown by this "Ok".
              const size_t seen = Dialogs->History().size();
              // The answer is laid in before the click, because the refusal shows its message
              // while the click is still being handled.
              Dialogs->Answer(IDOK);
              EXPECT_EQ(0, Walk::Ok(fMainWorkEdit)) << "the dialog stays open";
              // Events still queued get their turn before the history and the focus are read.
              UiTest::ProcessEvents();
              for (size_t i = seen; i < Dialogs->History().size(); ++i)
                refused.push_back(Dialogs->History()[i].Text.toStdString());
              EXPECT_TRUE(Walk::HasFocus(fMainWorkEdit->DBEdit1)) << "on the value to mend";
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit1, QStringLiteral("2")));
              EXPECT_TRUE(Walk::TypeOver(fMainWorkEdit->DBEdit2, QStringLiteral("750")));
              return Walk::Ok(fMainWorkEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddWork); });
        // Read from the editor's own dataset while it is still open; the database itself is asked
        // after the editor closes.
        EXPECT_EQ(works + 1, fMainEdit->qWorks->RecordCount());

        // Tabs count from 0: the work lines were on the first page, materials are on 1 and photos
        // on 2. The page must be in front before its tool button can be clicked.
        Walk::ClickTab(fMainEdit->pcLines, 1);
        Run(
            fMainStockMoveEdit,
            [] {
              TypeStockLine(fMainStockMoveEdit, 3, "1", "700", "1300");
              return Walk::Ok(fMainStockMoveEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddValue); });
        // One record in all, so the order had no materials before. The query at the end relies on
        // this: it has no LIMIT and expects a single row.
        EXPECT_EQ(1, fMainEdit->qStockMove->RecordCount());

        Walk::ClickTab(fMainEdit->pcLines, 2);
        Run(
            fPhotoEdit,
            [] {
              EXPECT_TRUE(Walk::HasFocus(fPhotoEdit->DBEdit1));
              // Typed without selecting anything first, which suits the empty field of a new
              // record; the focus is checked above because Type doesn't put it there.
              Walk::Type(fPhotoEdit->DBEdit1, QStringLiteral("141207_093000.jpg"));
              return Walk::Ok(fPhotoEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddPhoto); });

        Run(
            fClientEdit,
            [] {
              EXPECT_TRUE(Walk::HasFocus(fClientEdit->DBEdit1));
              Walk::Type(fClientEdit->DBEdit1, QStringLiteral("Олег Новый"));
              return Walk::Ok(fClientEdit);
            },
            [] {
              auto* box = fMainEdit->DBLookupComboboxEh3;
              EXPECT_TRUE(Walk::ClickEditButton(box, box->EditButtons()->Items(0)));
            });
        return Walk::Ok(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 8)); });

  // An ASSERT, since the next line reads refused[0], which doesn't exist when no message came.
  ASSERT_EQ(1u, refused.size());
  EXPECT_NE(std::string::npos, refused[0].find("«Количество»")) << refused[0];
  EXPECT_EQ(std::to_string(works + 1), Sql(QStringLiteral("SELECT COUNT(*) FROM works WHERE main_id=8")));
  // The highest id is the line just added. Its quantity is the mended 2, which shows that the
  // refused 0 was not what got stored.
  EXPECT_EQ(
      "3\t2\t750",
      Sql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=8 ORDER BY id DESC LIMIT 1")));
  // Material lines hold no order number; they reach order 8 through their stock document's
  // main_id.
  EXPECT_EQ("3\t1\t700\t1300", Sql(QStringLiteral("SELECT m.value_id, m.quantity, m.buyPrice, m.price FROM stockmove m "
                                                  "JOIN stock s ON s.id=m.stock_id WHERE s.main_id=8")));
  EXPECT_EQ("1", Sql(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id=8 AND name='141207_093000.jpg'")));
  EXPECT_EQ("1", Sql(QStringLiteral("SELECT COUNT(*) FROM client WHERE name='Олег Новый'")));
}

// A stock document's line from the stock tab, an item of the catalogue and
// a record of each reference book.
TEST_F(ReversedWindows, AStockDocumentLineAnItemAndEachBooksRecordAreAdded) {
  SignIn();
  const int lines = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id=5"));
  Walk::ClickTab(fMain->pcMain, 1);
  // Stops the test if the page doesn't come up, as the double click below needs the stock grid on
  // the screen.
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  Run(
      fStockEdit,
      [] {
        Run(
            fStockMoveEdit,
            [] {
              EXPECT_EQ("ТМЦ: Редактирование", fStockMoveEdit->Caption().toStdString());
              TypeStockLine(fStockMoveEdit, 4, "5", "300", "650");
              return Walk::Ok(fStockMoveEdit);
            },
            [] { Walk::Click(fStockEdit->tbAdd); });
        return Walk::Ok(fStockEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 5)); });
  EXPECT_EQ(std::to_string(lines + 1), Sql(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id=5")));
  EXPECT_EQ("4\t5\t300\t650", Sql(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove "
                                                 "WHERE stock_id=5 ORDER BY id DESC LIMIT 1")));

  Run(
      fValue,
      [] {
        Run(
            fValueEdit,
            [] {
              EXPECT_TRUE(Walk::HasFocus(fValueEdit->DBLookupComboboxEh1)) << "the item dialog opens on its type";
              // Only the name is typed; the type on which the dialog opens is left as it stands.
              EXPECT_TRUE(Walk::TypeOver(fValueEdit->DBEdit2, QStringLiteral("Помпа DeLonghi")));
              return Walk::Ok(fValueEdit);
            },
            [] { Walk::Click(fValue->tbAdd); });
        // The list is closed with mrCancel, yet the item stays: its own dialog has already stored
        // it, as the count below confirms.
        return int(mrCancel);
      },
      [] { EXPECT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuValues)); });
  EXPECT_EQ("1", Sql(QStringLiteral("SELECT COUNT(*) FROM `value` WHERE name='Помпа DeLonghi'")));

  // Each reference book adds a record through its own dialog.
  struct Book {
    // The rows copy window pointers and read edits through them, so the table must be built after
    // the windows exist, hence after SignIn.
    const char* Item;
    TfListDialog* List;
    TForm* Dialog;
    // The edit that holds the name: DBEdit1 in four dialogs, DBEdit2 in the users' one.
    TWinControl* Edit;
    // Goes unquoted into the query and is read as Latin-1, so it must be a plain ASCII table name.
    const char* Table;
  } const books[] = {
      {SMenuClients, fClient, fClientEdit, fClientEdit->DBEdit1, "client"},
      {SMenuDevTypes, fDevType, fDevTypeEdit, fDevTypeEdit->DBEdit1, "devtype"},
      {SMenuBrands, fBrand, fBrandEdit, fBrandEdit->DBEdit1, "brand"},
      {SMenuFixPrice, fFixPrice, fFixPriceEdit, fFixPriceEdit->DBEdit1, "fixprice"},
      {SMenuUsers, fUsers, fUsersEdit, fUsersEdit->DBEdit2, "users"},
  };
  for (const Book& b : books) {
    // The steps are the same for each book, so a failure needs the table's name to tell which one
    // broke.
    SCOPED_TRACE(b.Table);
    // Gives "Запись brand" for the brands, for example, a name that differs from book to book.
    const String name = QStringLiteral("Запись %1").arg(QString::fromLatin1(b.Table));
    Run(
        b.List,
        [&] {
          Run(
              b.Dialog,
              [&] {
                EXPECT_TRUE(Walk::TypeOver(b.Edit, name));
                return Walk::Ok(b.Dialog);
              },
              [&] { Walk::Click(b.List->tbAdd); });
          return int(mrCancel);
        },
        [&] { EXPECT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, b.Item)); });
    // Both values are put in by one arg call, so a % sign in the name would not be taken for a
    // place marker. A count of 1 also rules out a record stored twice.
    EXPECT_EQ("1",
              Sql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name='%2'").arg(QString::fromLatin1(b.Table), name)));
  }
}

}  // namespace
