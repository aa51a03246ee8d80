// Stock over the demo shop, driven by the tool buttons, double clicks on
// rows and keys: an order's materials through its write-off document, the
// stock documents and their lines, the stock line dialog with the item's
// history and residue. The database is read after each step.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

namespace {

class Stock : public AppTest {
 protected:
  static String Text(const String& Sql) { return TestDatabase::Sql(Sql).trimmed(); }
  static int Id(TDataSet* ds) { return ds->FieldByName(QStringLiteral("id"))->AsInteger(); }
  static double Sum(const char* Field) {
    return fMainEdit->qSumma->IsEmpty() ? 0 : fMainEdit->qSumma->FieldByName(QString::fromLatin1(Field))->AsFloat();
  }
  // A line typed into a stock line dialog: the item chosen in its list by
  // the mouse, the quantity and both prices typed over what they held.
  static void TypeLine(TfStockMoveDialog* Dialog, int ValueId, const char* Quantity, const char* BuyPrice,
                       const char* Price) {
    EXPECT_TRUE(Walk::ChooseByMouse(Dialog->DBLookupComboboxEh1, ValueId));
    EXPECT_TRUE(Walk::TypeOver(Dialog->DBEditEh1, QString::fromUtf8(Quantity)));
    EXPECT_TRUE(Walk::TypeOver(Dialog->DBEditEh2, QString::fromUtf8(BuyPrice)));
    EXPECT_TRUE(Walk::TypeOver(Dialog->DBEditEh3, QString::fromUtf8(Price)));
  }
  // The history rows shown: value_id and operation of each.
  static std::vector<std::string> History(TfStockMoveDialog* Dialog) {
    std::vector<std::string> rows;
    TDataSet* h = Dialog->qStockMove;
    if (!h->Active()) return rows;
    for (h->First(); !h->Eof(); h->Next())
      rows.push_back(h->FieldByName(QStringLiteral("id"))->AsString().toStdString() + " " +
                     h->FieldByName(QStringLiteral("move_in"))->AsString().toStdString());
    return rows;
  }
  static String Residue(TfStockMoveDialog* Dialog) { return Dialog->eResidue->Text(); }
  // The order's editor opened from a double click on its row, its
  // materials' tab clicked.
  static void OpenMaterials(int Order) { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", Order)); }
  static void OnMaterialsTab() { Walk::ClickTab(fMainEdit->pcLines, 1); }
  // The stock tab clicked.
  // Another connection ends the program's own, as a cut network would.
  static void CutProgramConnection() {
    TADOQuery* q = DM->qRequest;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT CONNECTION_ID()"));
    q->Open();
    const int id = q->Fields()[0]->AsInteger();
    q->Close();
    TestDatabase::Sql(QStringLiteral("KILL CONNECTION %1").arg(id));
  }
  static void StockTab() {
    Walk::ClickTab(fMain->pcMain, 1);
    EXPECT_TRUE(UiTest::WaitFor([] { return fMain->pcMain->ActivePage() == fMain->tsStock; }));
  }
};

TEST_F(Stock, TheFirstMaterialMakesTheOrdersWriteOffDocumentAndLaterOnesReuseIt) {
  SignIn();
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  int first = 0, second = 0;
  Run(
      fMainEdit,
      [&] {
        OnMaterialsTab();
        EXPECT_TRUE(fMainEdit->qStockMove->IsEmpty());
        Run(
            fMainStockMoveEdit,
            [&] {
              EXPECT_TRUE(DM->tValue->Active()) << "the item list opens with the dialog";
              EXPECT_EQ("ТМЦ: Редактирование", fMainStockMoveEdit->Caption().toStdString());
              // The document exists before the line's dialog shows.
              EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock WHERE main_id=8")));
              EXPECT_FALSE(fMainStockMoveEdit->qStockMove->Active()) << "no item, no history";
              // A change of item refreshes the history and the residue: 3 in, 1 out.
              EXPECT_TRUE(Walk::ChooseByMouse(fMainStockMoveEdit->DBLookupComboboxEh1, 1));
              EXPECT_EQ((std::vector<std::string>{"1 Оприходование", "10 Списание"}), History(fMainStockMoveEdit));
              EXPECT_EQ("2", Residue(fMainStockMoveEdit).toStdString());
              // An item never moved has nothing left.
              EXPECT_TRUE(Walk::ChooseByMouse(fMainStockMoveEdit->DBLookupComboboxEh1, 4));
              EXPECT_TRUE(History(fMainStockMoveEdit).empty());
              EXPECT_EQ("0", Residue(fMainStockMoveEdit).toStdString());
              // More than is left may be written off.
              TypeLine(fMainStockMoveEdit, 1, "3", "4200", "6500");
              EXPECT_EQ("2", Residue(fMainStockMoveEdit).toStdString());
              return Walk::Ok(fMainStockMoveEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddValue); });
        EXPECT_FALSE(DM->tValue->Active()) << "closed with the dialog";
        first = Id(fMainEdit->qStockMove);
        EXPECT_EQ(1, fMainEdit->qStockMove->RecordCount());
        EXPECT_EQ(19500, Sum("sumStock"));
        EXPECT_EQ("Дисплей iPhone 11 (оригинал)",
                  fMainEdit->qStockMove->FieldByName(QStringLiteral("name"))->AsString().toStdString());
        EXPECT_EQ(
            "1\t3\t4200\t6500",
            Text(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE id=%1").arg(first))
                .toStdString());

        // The second material goes under the same document.
        Run(
            fMainStockMoveEdit,
            [] {
              TypeLine(fMainStockMoveEdit, 3, "1", "1100", "1900");
              return Walk::Ok(fMainStockMoveEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddValue); });
        second = Id(fMainEdit->qStockMove);
        EXPECT_NE(first, second) << "the list stands on the new line";
        EXPECT_EQ(2, fMainEdit->qStockMove->RecordCount());
        EXPECT_EQ(21400, Sum("sumStock"));

        // Edited from a double click on its row: the dialog shows the line's
        // item at once; the list stays on the line.
        Run(
            fMainStockMoveEdit,
            [] {
              const std::vector<std::string> history = History(fMainStockMoveEdit);
              EXPECT_EQ(3u, history.size()) << "the line itself is in the history";
              if (history.size() >= 2) {
                EXPECT_EQ("1 Оприходование", history[0]);
                EXPECT_EQ("10 Списание", history[1]);
              }
              EXPECT_EQ("-1", Residue(fMainStockMoveEdit).toStdString()) << "3 in, 1 + 3 out";
              EXPECT_TRUE(Walk::HasFocus(fMainStockMoveEdit->DBLookupComboboxEh1)) << "opens on the item";
              EXPECT_TRUE(Walk::TypeOver(fMainStockMoveEdit->DBEditEh1, QStringLiteral("1")));
              return Walk::Ok(fMainStockMoveEdit);
            },
            [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMainEdit->gStockMove, "id", first)); });
        EXPECT_EQ(first, Id(fMainEdit->qStockMove));
        EXPECT_EQ(8400, Sum("sumStock"));
        EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT quantity FROM stockmove WHERE id=%1").arg(first)));

        // Deleted on Yes only; the totals follow.
        Dialogs->Answer(IDNO);
        Walk::Click(fMainEdit->tbDelValue);
        EXPECT_EQ(2, fMainEdit->qStockMove->RecordCount());
        for (int i = 0; i < 2; ++i) {
          Dialogs->Answer(IDYES);
          Walk::Click(fMainEdit->tbDelValue);
        }
        EXPECT_TRUE(fMainEdit->qStockMove->IsEmpty());
        EXPECT_EQ(0, Sum("sumStock"));
        return Walk::Cancel(fMainEdit);
      },
      [] { OpenMaterials(8); });  // no materials yet
  ASSERT_GT(first, 0);
  // Exactly one new document: today, a write-off, the order, the user; the
  // last line deleted leaves it.
  EXPECT_EQ(documents + 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
  EXPECT_EQ(
      QStringLiteral("1\t0\t%1\tNULL").arg(DM->Session.UserId()).toStdString(),
      Text(QStringLiteral("SELECT date=CURDATE(), moveIn, user_id, base FROM stock WHERE main_id=8")).toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id IS NULL")));
  // The documents of other orders are untouched (the line's main_id is the
  // document's column and never written).
  EXPECT_EQ("1,2,3,7", Text(QStringLiteral("SELECT GROUP_CONCAT(main_id ORDER BY main_id) FROM stock "
                                           "WHERE main_id IS NOT NULL AND main_id<>8"))
                           .toStdString());
  // The stock tab lists it as a write-off.
  const int document = ServerInt(QStringLiteral("SELECT id FROM stock WHERE main_id=8"));
  StockTab();
  ASSERT_TRUE(Walk::ClickRecord(fMain->gStock, "id", document));
  EXPECT_EQ("Списание", DM->qStock->FieldByName(QStringLiteral("move_in"))->AsString().toStdString());
}

TEST_F(Stock, AMaterialOfANewOrderSavesTheOrderAndACancelledLineLeavesTheEmptyDocument) {
  SignIn();
  const int moves = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove"));
  int order = 0;
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Poco X3")));
        OnMaterialsTab();
        // No: nothing happens, no document.
        Dialogs->Answer(IDNO);
        auto shown = WhenModal(fMainStockMoveEdit, [] { return int(mrOk); });
        Walk::Click(fMainEdit->tbAddValue);
        EXPECT_FALSE(shown->Ran);
        shown->Cancel();
        EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());

        Dialogs->Answer(IDYES);
        Run(
            fMainStockMoveEdit,
            [] {
              TypeLine(fMainStockMoveEdit, 2, "1", "3900", "5900");
              return Walk::Cancel(fMainStockMoveEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddValue); });
        order = fMainEdit->OrderId();
        EXPECT_GT(order, 0);
        EXPECT_EQ(dsEdit, fMainEdit->qMainEdit->State());
        EXPECT_TRUE(fMainEdit->qStockMove->Active());
        EXPECT_TRUE(fMainEdit->qStockMove->IsEmpty());
        EXPECT_EQ(0, Sum("sumStock"));
        return Walk::Cancel(fMainEdit);
      },
      [] { Walk::Click(fMain->tbAdd); });
  ASSERT_GT(order, 0);
  EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock WHERE main_id=%1 AND moveIn=0").arg(order)));
  EXPECT_EQ(moves, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
}

TEST_F(Stock, ANewIncomingDocumentIsNumberedByItsFirstLineAndListedAfterOk) {
  SignIn();
  StockTab();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM stock"));
  int document = 0;
  Run(
      fStockEdit,
      [&] {
        EXPECT_EQ("Документ", fStockEdit->Caption().toStdString());
        EXPECT_EQ(dsInsert, DM->qStock->State());
        EXPECT_TRUE(fStockEdit->qStockMove->Active());
        EXPECT_TRUE(fStockEdit->qStockMove->IsEmpty());
        EXPECT_TRUE(fStockEdit->DBEditEh1->Text().isEmpty()) << "no number yet";
        EXPECT_TRUE(DM->qStock->FieldByName(QStringLiteral("date"))->IsNull()) << "the date is the user's to enter";
        EXPECT_TRUE(Walk::HasFocus(fStockEdit->DBDateTimeEditEh1)) << "the document opens on its date";
        EXPECT_TRUE(Walk::TypeOver(fStockEdit->DBEditEh3, QStringLiteral("Накладная № 7")));
        // No: nothing is saved, no line.
        Dialogs->Answer(IDNO);
        auto shown = WhenModal(fStockMoveEdit, [] { return int(mrOk); });
        Walk::Click(fStockEdit->tbAdd);
        EXPECT_FALSE(shown->Ran);
        shown->Cancel();
        EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM stock")));

        Dialogs->Answer(IDYES);
        Run(
            fStockMoveEdit,
            [] {
              // The history names the operations itself.
              EXPECT_TRUE(Walk::ChooseByMouse(fStockMoveEdit->DBLookupComboboxEh1, 1));
              EXPECT_EQ((std::vector<std::string>{"1 Оприходование", "10 Списание"}), History(fStockMoveEdit));
              EXPECT_EQ("2", Residue(fStockMoveEdit).toStdString());
              TypeLine(fStockMoveEdit, 4, "5", "300", "650");
              return Walk::Ok(fStockMoveEdit);
            },
            [] { Walk::Click(fStockEdit->tbAdd); });
        document = fStockEdit->DocumentId();
        EXPECT_GT(document, before);
        EXPECT_EQ(QString::number(document), fStockEdit->DBEditEh1->Text());
        EXPECT_EQ(dsEdit, DM->qStock->State()) << "back in edit state";
        EXPECT_EQ(1, fStockEdit->qStockMove->RecordCount());
        EXPECT_EQ("V000000004",
                  fStockEdit->qStockMove->FieldByName(QStringLiteral("vendor"))->AsString().toStdString());
        EXPECT_EQ("4\t5\t300\t650", Text(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove "
                                                        "WHERE stock_id=%1")
                                             .arg(document))
                                        .toStdString());
        EXPECT_TRUE(Walk::TypeOver(fStockEdit->DBEditEh3, QStringLiteral("Накладная № 8")));
        return Walk::Ok(fStockEdit);
      },
      [] { Walk::Click(fMain->ToolButton22); });
  ASSERT_GT(document, before);
  EXPECT_EQ(QStringLiteral("1\t%1\tНакладная № 8\tNULL\tNULL").arg(DM->Session.UserId()).toStdString(),
            Text(QStringLiteral("SELECT moveIn, user_id, base, date, main_id FROM stock WHERE id=%1").arg(document))
                .toStdString());
  EXPECT_EQ(document, Id(DM->qStock)) << "the list stands on the new document";
  EXPECT_EQ("Оприходование", DM->qStock->FieldByName(QStringLiteral("move_in"))->AsString().toStdString());
  EXPECT_FALSE(fStockEdit->qStockMove->Active());
  // What is left of item 4 now.
  EXPECT_EQ(5, ServerInt(QStringLiteral("SELECT SUM(IF(s.moveIn=1,sm.quantity,-sm.quantity)) FROM stockmove sm "
                                        "JOIN stock s ON s.id=sm.stock_id WHERE sm.value_id=4")));
}

// The connection cut as "Ok" saves a new line of a document: the failure
// is shown, the line dialog stays open on what was typed and the document
// keeps its lines; "Ok" again, on a connection made anew, stores the line
// once.
TEST_F(Stock, ALineRefusedByACutConnectionKeepsItsDialogOpen) {
  SignIn();
  StockTab();
  const String lines = QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id=5");
  const int before = ServerInt(lines);
  std::vector<std::string> texts;
  {
    Walk::MessageBoxes boxes(Dialogs);
    Run(
        fStockEdit,
        [&] {
          Run(
              fStockMoveEdit,
              [&] {
                TypeLine(fStockMoveEdit, 4, "3", "300", "650");
                const String typed = fStockMoveEdit->DBEditEh3->Text();
                CutProgramConnection();
                EXPECT_EQ(0, Walk::Ok(fStockMoveEdit));
                EXPECT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty(); }, 5000)) << "the failure is shown";
                EXPECT_TRUE(fStockMoveEdit->Visible()) << "the dialog stays open";
                EXPECT_EQ(typed, fStockMoveEdit->DBEditEh3->Text());
                EXPECT_EQ(before, ServerInt(lines));
                return Walk::Ok(fStockMoveEdit);
              },
              [] { Walk::Click(fStockEdit->tbAdd); });
          EXPECT_EQ(before + 1, fStockEdit->qStockMove->RecordCount());
          return Walk::Cancel(fStockEdit);
        },
        [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 5)); });
    texts = boxes.Texts();
  }
  EXPECT_EQ(1u, texts.size());
  EXPECT_EQ(before + 1, ServerInt(lines));
  EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id=5 AND value_id=4 AND "
                                        "quantity=3 AND buyPrice=300 AND price=650")));
}

TEST_F(Stock, ACancelledNewDocumentLeavesNoRowAndEmptyListsAskNothing) {
  SignIn();
  StockTab();
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  const int moves = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove"));
  // An order's write-off document first: its order and its lines.
  Run(
      fStockEdit,
      [] {
        EXPECT_EQ("3", fStockEdit->DBEditEh5->Text().toStdString()) << "Связан: the order";
        EXPECT_EQ("Списание", fStockEdit->DBEditEh2->Text().toStdString());
        EXPECT_EQ(2, fStockEdit->qStockMove->RecordCount());
        // "Редактировать" on its last line: the dialog shows the line's
        // item; the list stays on the line.
        EXPECT_TRUE(Walk::ClickRecord(fStockEdit->DBGridEh1, "id", 13));
        Run(
            fStockMoveEdit,
            [] {
              EXPECT_FALSE(History(fStockMoveEdit).empty());
              EXPECT_TRUE(Walk::TypeOver(fStockMoveEdit->DBEditEh1, QStringLiteral("2")));
              return Walk::Ok(fStockMoveEdit);
            },
            [] { Walk::Click(fStockEdit->tbEdit); });
        EXPECT_EQ(13, Id(fStockEdit->qStockMove));
        return Walk::Cancel(fStockEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 5)); });
  EXPECT_EQ(5, Id(DM->qStock));
  EXPECT_EQ(2, ServerInt(QStringLiteral("SELECT quantity FROM stockmove WHERE id=13")));

  // A new write-off document right after: no lines; "Редактировать" and
  // "Удалить" do nothing; "Отмена" stores nothing.
  Run(
      fStockEdit,
      [this] {
        EXPECT_TRUE(fStockEdit->qStockMove->IsEmpty());
        auto shown = WhenModal(fStockMoveEdit, [] { return int(mrOk); });
        Walk::Click(fStockEdit->tbEdit);
        Walk::Click(fStockEdit->tbDelete);
        UiTest::Wait(50);
        EXPECT_FALSE(shown->Ran);
        shown->Cancel();
        EXPECT_TRUE(Dialogs->History().empty());
        EXPECT_TRUE(Walk::TypeOver(fStockEdit->DBEditEh3, QStringLiteral("Отменённый")));
        return Walk::Cancel(fStockEdit);
      },
      [] { Walk::Click(fMain->ToolButton23); });
  EXPECT_EQ(documents, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
  EXPECT_EQ(moves, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
  EXPECT_EQ(5, Id(DM->qStock)) << "the list stays where it was";

  // A line deleted on Yes; the document stays. The document is opened with
  // "Изменить...".
  Run(
      fStockEdit,
      [this] {
        Dialogs->Answer(IDYES);
        Walk::Click(fStockEdit->tbDelete);
        EXPECT_EQ(1, fStockEdit->qStockMove->RecordCount());
        return Walk::Ok(fStockEdit);
      },
      [] { Walk::Click(fMain->ToolButton24); });
  EXPECT_EQ(moves - 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
  EXPECT_EQ(documents, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
}

// Notes what a window shows at its first paint.
class TFirstPaint : public QObject {
 public:
  explicit TFirstPaint(std::function<void()> Note) : FNote(std::move(Note)) {}
  bool Painted = false;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Painted || Event->type() != QEvent::Paint) return false;
    const bool handled = Watched->event(Event);
    Painted = true;
    FNote();
    return handled;
  }

 private:
  std::function<void()> FNote;
};

TEST_F(Stock, AnEditedLineShowsItsItemAtTheFirstPaintAndTheWholeItemListRightAfter) {
  SignIn();
  StockTab();
  bool checked = false;
  Run(
      fStockEdit,
      [&] {
        TADOQuery* lines = fStockEdit->qStockMove;
        lines->First();
        const int item = lines->FieldByName(QStringLiteral("value_id"))->AsInteger();
        const std::string name = lines->FieldByName(QStringLiteral("name"))->AsString().toStdString();
        const int other = item == 1 ? 2 : 1;
        int histories = 0, residues = 0;
        fStockMoveEdit->qStockMove->AfterOpen = [&](TDataSet*) { ++histories; };
        fStockMoveEdit->qResidues->AfterOpen = [&](TDataSet*) { ++residues; };
        std::string shown;
        bool listRead = true;
        int historiesAtPaint = -1, residuesAtPaint = -1;
        TFirstPaint paint([&] {
          shown = fStockMoveEdit->DBLookupComboboxEh1->Text().toStdString();
          listRead = DM->tValue->Active();
          historiesAtPaint = histories;
          residuesAtPaint = residues;
        });
        fStockMoveEdit->Handle()->installEventFilter(&paint);
        WhenModal(fStockMoveEdit, [&] {
          checked = true;
          EXPECT_TRUE(UiTest::WaitFor([&] { return paint.Painted; }));
          // The line's item, its history and its residue, each statement run once,
          // before the item list is read.
          EXPECT_EQ(name, shown);
          EXPECT_FALSE(listRead) << "the item list is read after the first paint";
          EXPECT_EQ(1, historiesAtPaint);
          EXPECT_EQ(1, residuesAtPaint);
          // Then the box lists every item, stands on the line's and shows it as
          // before; nothing runs again.
          EXPECT_TRUE(UiTest::WaitFor([] { return DM->tValue->Active(); }));
          EXPECT_EQ(item, DM->tValue->FieldByName(QStringLiteral("id"))->AsInteger());
          EXPECT_EQ(name, fStockMoveEdit->DBLookupComboboxEh1->Text().toStdString());
          EXPECT_GT(DM->tValue->RecordCount(), 1);
          EXPECT_EQ(1, histories);
          EXPECT_EQ(1, residues);
          // Another item chosen by keys: both follow it, once each.
          EXPECT_TRUE(Walk::ChooseByKeys(fStockMoveEdit->DBLookupComboboxEh1, other));
          EXPECT_EQ(2, histories);
          EXPECT_EQ(2, residues);
          EXPECT_EQ(other, fStockMoveEdit->qResidues->FieldByName(QStringLiteral("id"))->AsInteger());
          EXPECT_EQ(DM->tValue->Lookup(QStringLiteral("id"), other, QStringLiteral("name")).AsString(),
                    fStockMoveEdit->DBLookupComboboxEh1->Text());
          return Walk::Cancel(fStockMoveEdit);
        });
        EXPECT_TRUE(
            Walk::ClickRecord(fStockEdit->DBGridEh1, "id", lines->FieldByName(QStringLiteral("id"))->AsInteger()));
        Walk::Click(fStockEdit->tbEdit);
        EXPECT_TRUE(UiTest::WaitFor([&] { return checked && !fStockMoveEdit->Modal(); }));
        fStockMoveEdit->Handle()->removeEventFilter(&paint);
        fStockMoveEdit->qStockMove->AfterOpen = nullptr;
        fStockMoveEdit->qResidues->AfterOpen = nullptr;
        EXPECT_FALSE(DM->tValue->Active()) << "closed with the dialog";
        EXPECT_EQ(2, histories) << "closing runs nothing";
        EXPECT_EQ(2, residues);
        EXPECT_EQ(item, lines->FieldByName(QStringLiteral("value_id"))->AsInteger()) << "cancelled: the line as it was";
        return Walk::Cancel(fStockEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gStock, "id", 5)); });
  EXPECT_TRUE(checked);
}

}  // namespace
