// The program's lists by keys alone: the reference books open from the menu
// bar by Alt and the underlined letters; in every one Insert adds, Enter and
// F2 edit the current record and Esc closes the list; in the orders list
// Enter and F2 open the current order, Insert a new one, Ctrl+P the print
// menu, Shift+F10 the list's menu of the tool bar's commands; Ctrl+Tab takes
// the keyboard to the stock documents, where Insert and Shift+Insert make
// the two kinds of document and Esc in a document's lines leaves it
// unwritten, as Esc in a new order leaves the order; the catalogue's tree filters its items on Enter; the kinds of "Отчеты" are
// chosen by the arrows; the catalogue and "Отчеты" close on Esc. The
// database is read back after the steps that write.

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
#include "app/Report.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "app/Users.h"
#include "app/UsersEdit.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/RadioGroup.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/TreeView.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace {

class ListKeys : public AppTest {
 protected:
  // Key (with Mods) to the focused grid opens Dialog, which is answered by
  // "Отмена"; false when it never showed.
  static bool KeyOpens(TDBGridEh* Grid, int Key, TForm* Dialog, Qt::KeyboardModifiers Mods = {}) {
    auto shown = WhenModal(Dialog, [] { return int(mrCancel); });
    EXPECT_TRUE(UiTest::FocusAndWait(Grid));
    UiTest::Key(Grid, Key, QString(), Mods);
    const bool ran = UiTest::WaitFor([&] { return shown->Ran; }, 20000);
    if (!ran) shown->Cancel();
    UiTest::WaitFor([&] { return !Dialog->Visible(); }, 20000);
    return ran;
  }
  // The pop-up menu open now (the focus widget's), waiting for it.
  static QMenu* OpenMenu() {
    QMenu* menu = nullptr;
    UiTest::WaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu && menu->isVisible();
    });
    return menu;
  }
  // A command of the main window's menu bar by keys: Alt and the letter of
  // its menu (of the command, for a command of the bar itself), then the
  // item's letter in the menu that opened.
  static void ByLetters(QChar Top, QChar Item = QChar()) {
    ASSERT_TRUE(UiTest::WindowReady(fMain));
    TWinControl* focus = UiTest::FocusedControl();
    ASSERT_NE(focus, nullptr) << "no control of the main window has the keyboard";
    UiTest::Key(focus, Top.toUpper().unicode(), QString(Top), Qt::AltModifier);
    if (Item.isNull()) return;
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr) << "Alt and the letter opened no menu";
    UiTest::KeyTo(menu, Item.toUpper().unicode(), QString(Item));
  }
  // Esc to Control closes its window (the modal result it left, for Run).
  static int EscCloses(TWinControl* Control, TForm* Window) {
    UiTest::Key(Control, Qt::Key_Escape);
    EXPECT_TRUE(UiTest::WaitFor([&] { return Window->ModalResult() == mrCancel; })) << "Esc closes the window";
    return Window->ModalResult();
  }
  // The menu a right click on the grid's current row shows, its commands'
  // texts; the command Choose clicked in it (else the menu closed by Esc).
  static QStringList RightClickMenu(TDBGridEh* Grid, const char* Choose = nullptr) {
    EXPECT_TRUE(UiTest::WindowReady(Grid));
    const TRect r = Grid->CellRect(Grid->Col(), Grid->Row());
    UiTest::Click(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Qt::RightButton);
    QMenu* menu = OpenMenu();
    if (!menu) {
      ADD_FAILURE() << "no menu for a right click on " << Grid->Name().toStdString();
      return {};
    }
    const QStringList texts = MenuTexts(menu);
    for (QAction* a : menu->actions())
      if (Choose && a->text().remove(QLatin1Char('&')) == QString::fromUtf8(Choose)) {
        UiTest::ClickAt(menu, menu->actionGeometry(a).center());
        return texts;
      }
    UiTest::KeyTo(menu, Qt::Key_Escape);
    EXPECT_TRUE(UiTest::WaitFor([] { return !QApplication::activePopupWidget(); }));
    return texts;
  }
  static QStringList MenuTexts(QMenu* Menu) {
    QStringList texts;
    for (QAction* a : Menu->actions())
      if (!a->isSeparator()) texts << a->text().remove(QLatin1Char('&'));
    return texts;
  }
};

}  // namespace

TEST_F(ListKeys, EveryReferenceBookAddsEditsAndClosesByKeys) {
  SignIn();
  struct Book {
    const char* Item;
    char16_t Letter;  // the item's underlined letter in "Справочники"
    TfListDialog* List;
    TForm* Dialog;
  } const books[] = {
      {SMenuClients, u'к', fClient, fClientEdit},   {SMenuDevTypes, u'т', fDevType, fDevTypeEdit},
      {SMenuBrands, u'б', fBrand, fBrandEdit},      {SMenuFixPrice, u'в', fFixPrice, fFixPriceEdit},
      {SMenuUsers, u'п', fUsers, fUsersEdit},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.Item);
    Run(b.List, [&] {
      TDataSet* table = b.List->Table();
      EXPECT_TRUE(Walk::HasFocus(b.List->DBGridEh1)) << "the list opens with the keyboard in its grid";
      const int rows = table->RecordCount();
      EXPECT_TRUE(KeyOpens(b.List->DBGridEh1, Qt::Key_Insert, b.Dialog)) << "Insert";
      EXPECT_EQ(rows, table->RecordCount()) << "Отмена stores nothing";
      for (int key : {Qt::Key_Return, Qt::Key_F2}) EXPECT_TRUE(KeyOpens(b.List->DBGridEh1, key, b.Dialog)) << key;
      EXPECT_TRUE(b.List->tbAdd->Hint().contains(QStringLiteral("Insert")));
      EXPECT_TRUE(b.List->tbEdit->Hint().contains(QStringLiteral("Enter")));
      EXPECT_TRUE(Walk::HasFocus(b.List->DBGridEh1)) << "the keyboard is back in the list";
      return EscCloses(b.List->DBGridEh1, b.List);
    }, [&] { ByLetters(u'с', b.Letter); });
    EXPECT_FALSE(b.List->Visible());
  }
}

TEST_F(ListKeys, OrdersAndStockDocumentsByKeys) {
  SignIn();
  TDBGridEh* orders = fMain->gFix;
  ASSERT_TRUE(Walk::HasFocus(orders));
  const int current = DM->qMain->FieldByName(QStringLiteral("id"))->AsInteger();
  for (int key : {Qt::Key_Return, Qt::Key_F2}) {
    SCOPED_TRACE(key);
    int edited = 0;
    Run(
        fMainEdit,
        [&] {
          edited = fMainEdit->dsMainEdit->DataSet()->FieldByName(QStringLiteral("id"))->AsInteger();
          return int(mrCancel);
        },
        [&] {
          ASSERT_TRUE(UiTest::FocusAndWait(orders));
          UiTest::Key(orders, key);
        });
    EXPECT_EQ(current, edited) << "the current order opens";
  }
  bool inserting = false;
  const int orderRows = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  Run(
      fMainEdit,
      [&] {
        inserting = fMainEdit->dsMainEdit->DataSet()->State() == dsInsert;
        // Esc in the client's box leaves the new order unwritten.
        TCustomDBEditEh* client = fMainEdit->DBLookupComboboxEh3;
        EXPECT_TRUE(UiTest::FocusAndWait(client));
        return EscCloses(client, fMainEdit);
      },
      [&] {
        ASSERT_TRUE(UiTest::FocusAndWait(orders));
        UiTest::Key(orders, Qt::Key_Insert);
      });
  EXPECT_TRUE(inserting) << "Insert makes a new order";
  EXPECT_EQ(orderRows, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"))) << "Esc wrote no order";
  for (TToolButton* b : {fMain->tbAdd, fMain->tbEdit, fMain->tbDelete, fMain->tbPrint})
    EXPECT_TRUE(b->Hint().contains(QLatin1Char('('))) << b->Hint().toStdString() << ": the hint names the key";

  // Ctrl+P drops the print menu; Shift+F10 shows the list's menu, which
  // carries every command of the tool bar.
  ASSERT_TRUE(UiTest::FocusAndWait(orders));
  UiTest::Key(orders, Qt::Key_P, QString(), Qt::ControlModifier);
  QMenu* print = OpenMenu();
  ASSERT_NE(print, nullptr) << "Ctrl+P";
  EXPECT_EQ(QStringList({QStringLiteral("Акт приемки"), QStringLiteral("Акт выдачи"), QStringLiteral("Лист ремонта")}),
            MenuTexts(print));
  UiTest::KeyTo(print, Qt::Key_Escape);
  EXPECT_TRUE(UiTest::WaitFor([] { return !QApplication::activePopupWidget(); }));
  UiTest::Key(orders, Qt::Key_F10, QString(), Qt::ShiftModifier);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr) << "Shift+F10";
  EXPECT_EQ(QStringList({QStringLiteral("Новый ремонт..."), QStringLiteral("Изменить..."), QStringLiteral("Удалить..."),
                         QStringLiteral("Печать")}),
            MenuTexts(menu));
  UiTest::KeyTo(menu, Qt::Key_Escape);
  EXPECT_TRUE(UiTest::WaitFor([] { return !QApplication::activePopupWidget(); }));
  EXPECT_TRUE(Walk::HasFocus(orders)) << "the keyboard comes back to the list";

  // Ctrl+Tab: the stock documents, with the keyboard in their list.
  UiTest::Key(orders, Qt::Key_Tab, QString(), Qt::ControlModifier);
  EXPECT_EQ(fMain->tsStock, fMain->pcMain->ActivePage());
  ASSERT_TRUE(Walk::HasFocus(fMain->gStock));
  struct Doc {
    int Key;
    Qt::KeyboardModifiers Mods;
    int MoveIn;
  } const docs[] = {{Qt::Key_Insert, {}, 1}, {Qt::Key_Insert, Qt::ShiftModifier, 0}};
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  for (const Doc& d : docs) {
    int moveIn = -1;
    Run(
        fStockEdit,
        [&] {
          moveIn = DM->qStock->FieldByName(QStringLiteral("moveIn"))->AsInteger();
          // Esc in the document's lines leaves it.
          EXPECT_TRUE(UiTest::FocusAndWait(fStockEdit->DBGridEh1));
          return EscCloses(fStockEdit->DBGridEh1, fStockEdit);
        },
        [&] {
          ASSERT_TRUE(UiTest::FocusAndWait(fMain->gStock));
          UiTest::Key(fMain->gStock, d.Key, QString(), d.Mods);
        });
    EXPECT_EQ(d.MoveIn, moveIn);
    EXPECT_EQ(documents, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"))) << "nothing written";
  }
  // Ctrl+PgUp back to the orders.
  UiTest::Key(fMain->gStock, Qt::Key_PageUp, QString(), Qt::ControlModifier);
  EXPECT_EQ(fMain->tsFix, fMain->pcMain->ActivePage());
  EXPECT_TRUE(Walk::HasFocus(orders));
}

// Enter in a line list beside an "Ok" opens the line, as F2 and a double
// click do, and never presses "Ok": the order editor's works, materials and
// photos (a model typed meanwhile is not stored), a stock document's lines
// (its basis typed meanwhile is not stored). In the stock line dialog's
// history and in an empty line list Enter does nothing at all.
TEST_F(ListKeys, EnterInALineListOpensTheLineAndNeverPressesOk) {
  SignIn();
  const String model = QStringLiteral("SELECT model FROM main WHERE id=1");
  const std::string modelBefore = TestDatabase::Sql(model).trimmed().toStdString();
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QString::fromStdString(modelBefore) + QStringLiteral(" X")));
        const struct {
          int Tab;
          TDBGridEh* Grid;
          TForm* Dialog;
        } lines[] = {{0, fMainEdit->gWorks, fMainWorkEdit},
                     {1, fMainEdit->gStockMove, fMainStockMoveEdit},
                     {2, fMainEdit->gPhoto, fPhotoEdit}};
        for (const auto& l : lines) {
          SCOPED_TRACE(l.Dialog->Caption().toStdString());
          Walk::ClickTab(fMainEdit->pcLines, l.Tab);
          EXPECT_TRUE(KeyOpens(l.Grid, Qt::Key_Return, l.Dialog)) << "Enter opens the line";
          EXPECT_EQ(0, fMainEdit->ModalResult()) << "Enter does not press \"Ok\"";
          EXPECT_TRUE(fMainEdit->Visible());
          EXPECT_EQ(modelBefore, TestDatabase::Sql(model).trimmed().toStdString());
        }
        return Walk::Cancel(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
  EXPECT_EQ(modelBefore, TestDatabase::Sql(model).trimmed().toStdString()) << "the typed model went with \"Отмена\"";

  // An empty line list: Enter shows nothing and leaves the new order open.
  const int orders = ServerInt(QStringLiteral("SELECT COUNT(*) FROM main"));
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Pixel 8")));
        auto shown = WhenModal(fMainWorkEdit, [] { return int(mrCancel); });
        Walk::ClickTab(fMainEdit->pcLines, 0);
        EXPECT_TRUE(UiTest::FocusAndWait(fMainEdit->gWorks));
        // (The key is handled before Key returns: a dialog it opened would
        // have run its loop by then.)
        UiTest::Key(fMainEdit->gWorks, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(shown->Ran);
        shown->Cancel();
        EXPECT_EQ(0, fMainEdit->ModalResult());
        EXPECT_TRUE(Dialogs->History().empty()) << "no question to save the order first";
        return Walk::Cancel(fMainEdit);
      },
      [] { Walk::Click(fMain->tbAdd); });
  EXPECT_EQ(orders, ServerInt(QStringLiteral("SELECT COUNT(*) FROM main")));

  // A stock document's lines, and the history of its line dialog.
  const String base = QStringLiteral("SELECT base FROM stock WHERE id=1");
  const std::string baseBefore = TestDatabase::Sql(base).trimmed().toStdString();
  ASSERT_TRUE(UiTest::WindowReady(fMain));
  Walk::ClickTab(fMain->pcMain, 1);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  Run(
      fStockEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fStockEdit->DBEditEh3, QStringLiteral("Накладная изменена")));
        Run(
            fStockMoveEdit,
            [&] {
              EXPECT_TRUE(UiTest::FocusAndWait(fStockMoveEdit->DBGridEh1));
              UiTest::Key(fStockMoveEdit->DBGridEh1, Qt::Key_Return, QStringLiteral("\r"));
              EXPECT_EQ(0, fStockMoveEdit->ModalResult()) << "Enter in the history does not press \"Ok\"";
              EXPECT_TRUE(fStockMoveEdit->Visible());
              return Walk::Cancel(fStockMoveEdit);
            },
            [] {
              EXPECT_TRUE(UiTest::FocusAndWait(fStockEdit->DBGridEh1));
              UiTest::Key(fStockEdit->DBGridEh1, Qt::Key_Return, QStringLiteral("\r"));
            });
        EXPECT_EQ(0, fStockEdit->ModalResult()) << "Enter in the lines does not press \"Ok\"";
        EXPECT_EQ(baseBefore, TestDatabase::Sql(base).trimmed().toStdString());
        return Walk::Cancel(fStockEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 1)); });
  EXPECT_EQ(baseBefore, TestDatabase::Sql(base).trimmed().toStdString());
}

// Ctrl+C and Ctrl+Insert copy as the grid does: the current cell when no
// rows are selected, every row after Ctrl+A; the clipboard's text is the
// list's text, a tab between the cells.
TEST_F(ListKeys, CtrlCAndCtrlInsertCopyTheListsRows) {
  SignIn();
  QClipboard* clipboard = QApplication::clipboard();
  const auto copied = [&](TDBGridEh* Grid, int Key) {
    clipboard->clear();
    EXPECT_TRUE(UiTest::FocusAndWait(Grid));
    UiTest::Key(Grid, Key, Key == Qt::Key_C ? QStringLiteral("c") : QString(), Qt::ControlModifier);
    return clipboard->text().toStdString();
  };
  // The orders list, on order 3: its current cell is the first column's.
  ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", 3));
  for (int key : {Qt::Key_C, Qt::Key_Insert}) {
    SCOPED_TRACE(key);
    EXPECT_EQ("3", copied(fMain->gFix, key));
    EXPECT_EQ(gstNon, fMain->gFix->Selection()->SelectionType()) << "the copy selects nothing";
  }
  // A reference book: one brand, then all of them.
  Run(
      fBrand,
      [&] {
        TDBGridEh* grid = fBrand->DBGridEh1;
        EXPECT_TRUE(Walk::ClickRecord(grid, "id", 5));
        for (int key : {Qt::Key_C, Qt::Key_Insert}) EXPECT_EQ("5", copied(grid, key));
        UiTest::Key(grid, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
        EXPECT_EQ(
            "ID\tНаименование\r\n1\tApple\r\n2\tSamsung\r\n3\tXiaomi\r\n4\tLenovo\r\n5\tASUS\r\n6\tHuawei\r\n"
            "7\tDeLonghi\r\n8\tNokia",
            copied(grid, Qt::Key_C));
        return EscCloses(grid, fBrand);
      },
      [] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, SMenuBrands)); });
}

// A right click on a row of every list shows the list's commands, those of
// the tool bar beside it, and a command chosen there runs: the orders and
// the stock documents, each reference book and the items, a stock
// document's lines and the order editor's works, materials and photos.
TEST_F(ListKeys, ARightClickInEveryListShowsItsCommands) {
  SignIn();
  const QStringList record{QStringLiteral("Добавить"), QStringLiteral("Редактировать"), QStringLiteral("Удалить")};
  EXPECT_EQ(QStringList({QStringLiteral("Новый ремонт..."), QStringLiteral("Изменить..."), QStringLiteral("Удалить..."),
                         QStringLiteral("Печать")}),
            RightClickMenu(fMain->gFix));
  ASSERT_TRUE(UiTest::WindowReady(fMain));
  Walk::ClickTab(fMain->pcMain, 1);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  EXPECT_EQ(QStringList({QStringLiteral("Новый документ - оприходование.."),
                         QStringLiteral("Новый документ - списание..."), QStringLiteral("Изменить...")}),
            RightClickMenu(fMain->gStock));
  Run(
      fStockEdit,
      [&] {
        EXPECT_EQ(record, RightClickMenu(fStockEdit->DBGridEh1)) << "a document's lines";
        return Walk::Cancel(fStockEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 1)); });

  struct Book {
    const char* Item;
    TDBGridEh* Grid;
    TForm* List;
    TForm* Dialog;
    QStringList More;
  } const books[] = {
      {SMenuClients, fClient->DBGridEh1, fClient, fClientEdit, {}},
      {SMenuDevTypes, fDevType->DBGridEh1, fDevType, fDevTypeEdit, {QStringLiteral("Добавить дочернюю запись")}},
      {SMenuBrands, fBrand->DBGridEh1, fBrand, fBrandEdit, {}},
      {SMenuValues, fValue->DBGridEh1, fValue, fValueEdit, {}},
      {SMenuFixPrice, fFixPrice->DBGridEh1, fFixPrice, fFixPriceEdit, {}},
      {SMenuUsers, fUsers->DBGridEh1, fUsers, fUsersEdit, {}},
  };
  ASSERT_TRUE(UiTest::WindowReady(fMain));
  for (const Book& b : books) {
    SCOPED_TRACE(b.Item);
    Run(
        b.List,
        [&] {
          Walk::ClickCurrentRow(b.Grid);
          EXPECT_EQ(record + b.More, RightClickMenu(b.Grid));
          // "Редактировать" chosen in the menu opens the record.
          auto shown = WhenModal(b.Dialog, [] { return int(mrCancel); });
          RightClickMenu(b.Grid, "Редактировать");
          EXPECT_TRUE(UiTest::WaitFor([&] { return shown->Ran; }, 20000)) << "the command ran";
          if (!shown->Ran) shown->Cancel();
          return EscCloses(b.Grid, b.List);
        },
        [&] { ASSERT_TRUE(Walk::ChooseMenu(fMain, SMenuBooks, b.Item)); });
  }

  Walk::ClickTab(fMain->pcMain, 0);
  ASSERT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsFix; }));
  Run(
      fMainEdit,
      [&] {
        for (const auto& [tab, grid] :
             {std::pair{0, fMainEdit->gWorks}, std::pair{1, fMainEdit->gStockMove}, std::pair{2, fMainEdit->gPhoto}}) {
          Walk::ClickTab(fMainEdit->pcLines, tab);
          EXPECT_EQ(record, RightClickMenu(grid)) << grid->Name().toStdString();
        }
        return Walk::Cancel(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
}

// Tab goes round the list, the tool bar and the tab bar of each tab; the
// arrows move along the tool bar and Space or Enter press its button.
TEST_F(ListKeys, TabReachesTheToolBarsWhoseButtonsTheKeysPress) {
  SignIn();
  TDBGridEh* orders = fMain->gFix;
  ASSERT_TRUE(Walk::HasFocus(orders));
  const int current = DM->qMain->FieldByName(QStringLiteral("id"))->AsInteger();
  struct Step {
    int Key;
    TWinControl* To;
  } const round[] = {{Qt::Key_Tab, fMain->ToolBar1},     {Qt::Key_Tab, fMain->pcMain},
                     {Qt::Key_Tab, orders},               {Qt::Key_Backtab, fMain->pcMain},
                     {Qt::Key_Backtab, fMain->ToolBar1}};
  for (const Step& s : round) {
    UiTest::Key(UiTest::FocusedControl(), s.Key, QString(), s.Key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_TRUE(Walk::HasFocus(s.To)) << "after key " << s.Key << " the keyboard is on "
                                      << (UiTest::FocusedControl() ? UiTest::FocusedControl()->Name().toStdString() : "");
  }
  EXPECT_EQ(fMain->tbAdd, fMain->ToolBar1->FocusedButton());
  UiTest::Key(fMain->ToolBar1, Qt::Key_Right);
  EXPECT_EQ(fMain->tbEdit, fMain->ToolBar1->FocusedButton());
  int edited = 0;
  Run(
      fMainEdit,
      [&] {
        edited = fMainEdit->dsMainEdit->DataSet()->FieldByName(QStringLiteral("id"))->AsInteger();
        return int(mrCancel);
      },
      [] { UiTest::Key(fMain->ToolBar1, Qt::Key_Return); });
  EXPECT_EQ(current, edited) << "Enter on \"Изменить...\" opens the current order";
  EXPECT_TRUE(Walk::HasFocus(fMain->ToolBar1)) << "the keyboard comes back to the tool bar";

  // The stock documents: Ctrl+Tab into their list, Tab on to their tool
  // bar, Space on its first button makes an incoming document.
  UiTest::Key(fMain->ToolBar1, Qt::Key_Tab, QString(), Qt::ControlModifier);
  ASSERT_TRUE(Walk::HasFocus(fMain->gStock));
  UiTest::Key(fMain->gStock, Qt::Key_Tab);
  ASSERT_TRUE(Walk::HasFocus(fMain->ToolBar2));
  EXPECT_EQ(fMain->ToolButton22, fMain->ToolBar2->FocusedButton());
  int moveIn = -1;
  Run(
      fStockEdit,
      [&] {
        moveIn = DM->qStock->FieldByName(QStringLiteral("moveIn"))->AsInteger();
        return int(mrCancel);
      },
      [] { UiTest::Key(fMain->ToolBar2, Qt::Key_Space, QStringLiteral(" ")); });
  EXPECT_EQ(1, moveIn);
}

TEST_F(ListKeys, TheCatalogueTreeFiltersOnEnterAndTheReportKindFollowsTheArrowsBothCloseOnEsc) {
  SignIn();
  Run(
      fValue,
      [] {
        TTreeView* tree = fValue->TV;
        EXPECT_TRUE(UiTest::FocusAndWait(tree));
        const int all = fValue->qValue->RecordCount();
        UiTest::Key(tree, Qt::Key_Return);
        EXPECT_GT(fValue->GroupID, 0) << "Enter chose the selected branch";
        EXPECT_LE(fValue->qValue->RecordCount(), all);
        EXPECT_TRUE(fValue->qValue->SQL()->Text().contains(QStringLiteral("deviceType_id IN(")));
        return EscCloses(tree, fValue);
      },
      [] { ByLetters(u'с', u'м'); });
  Run(
      fReport,
      [] {
        TRadioGroup* kind = fReport->RadioGroup1;
        EXPECT_TRUE(UiTest::FocusAndWait(kind->Buttons(0)));
        UiTest::Key(kind->Buttons(0), Qt::Key_Down);
        EXPECT_EQ(1, kind->ItemIndex()) << "Down chose the next kind";
        return EscCloses(kind->Buttons(1), fReport);
      },
      [] { ByLetters(u'о'); });
}
