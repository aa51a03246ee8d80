// Stock over the demo shop: an order's materials through its write-off
// document, the stock line dialog with the item's history and residue.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/app_fixture.h"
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
  // A line typed into a stock line dialog.
  static void TypeLine(TfStockMoveDialog* Dialog, int ValueId, const char* Quantity, const char* BuyPrice,
                       const char* Price) {
    Dialog->DBLookupComboboxEh1->SetValue(ValueId);
    Dialog->DBEditEh1->SetText(QString::fromUtf8(Quantity));
    Dialog->DBEditEh2->SetText(QString::fromUtf8(BuyPrice));
    Dialog->DBEditEh3->SetText(QString::fromUtf8(Price));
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
};

TEST_F(Stock, TheFirstMaterialMakesTheOrdersWriteOffDocumentAndLaterOnesReuseIt) {
  SignIn();
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  ASSERT_TRUE(DM->qMain->Locate(QStringLiteral("id"), 8, TLocateOptions()));  // no materials yet
  int first = 0, second = 0;
  WhenModal(fMainEdit, [&] {
    EXPECT_TRUE(fMainEdit->qStockMove->IsEmpty());
    bool checked = false;
    WhenModal(fMainStockMoveEdit, [&] {
      checked = true;
      EXPECT_TRUE(DM->tValue->Active()) << "the item list opens with the dialog";
      EXPECT_EQ("ТМЦ: Редактирование", fMainStockMoveEdit->Caption().toStdString());
      // The document exists before the line's dialog shows.
      EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock WHERE main_id=8")));
      EXPECT_FALSE(fMainStockMoveEdit->qStockMove->Active()) << "no item, no history";
      // A change of item refreshes the history and the residue: 3 in, 1 out.
      fMainStockMoveEdit->DBLookupComboboxEh1->SetValue(1);
      EXPECT_EQ((std::vector<std::string>{"1 Оприходование", "10 Списание"}), History(fMainStockMoveEdit));
      EXPECT_EQ("2", Residue(fMainStockMoveEdit).toStdString());
      // An item never moved has nothing left.
      fMainStockMoveEdit->DBLookupComboboxEh1->SetValue(4);
      EXPECT_TRUE(History(fMainStockMoveEdit).empty());
      EXPECT_EQ("0", Residue(fMainStockMoveEdit).toStdString());
      // More than is left may be written off.
      TypeLine(fMainStockMoveEdit, 1, "3", "4200", "6500");
      EXPECT_EQ("2", Residue(fMainStockMoveEdit).toStdString());
      return mrOk;
    });
    fMainEdit->tbAddValueClick(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(DM->tValue->Active()) << "closed with the dialog";
    first = Id(fMainEdit->qStockMove);
    EXPECT_EQ(1, fMainEdit->qStockMove->RecordCount());
    EXPECT_EQ(19500, Sum("sumStock"));
    EXPECT_EQ("Дисплей iPhone 11 (оригинал)",
              fMainEdit->qStockMove->FieldByName(QStringLiteral("name"))->AsString().toStdString());

    // The second material goes under the same document.
    WhenModal(fMainStockMoveEdit, [] {
      TypeLine(fMainStockMoveEdit, 3, "1", "1100", "1900");
      return mrOk;
    });
    fMainEdit->tbAddValueClick(nullptr);
    second = Id(fMainEdit->qStockMove);
    EXPECT_NE(first, second) << "the list stands on the new line";
    EXPECT_EQ(2, fMainEdit->qStockMove->RecordCount());
    EXPECT_EQ(21400, Sum("sumStock"));

    // Edited: the dialog shows the line's item at once; the list stays on
    // the line.
    EXPECT_TRUE(fMainEdit->qStockMove->Locate(QStringLiteral("id"), first, TLocateOptions()));
    WhenModal(fMainStockMoveEdit, [] {
      const std::vector<std::string> history = History(fMainStockMoveEdit);
      EXPECT_EQ(3u, history.size()) << "the line itself is in the history";
      if (history.size() >= 2) {
        EXPECT_EQ("1 Оприходование", history[0]);
        EXPECT_EQ("10 Списание", history[1]);
      }
      EXPECT_EQ("-1", Residue(fMainStockMoveEdit).toStdString()) << "3 in, 1 + 3 out";
      fMainStockMoveEdit->DBEditEh1->SetText(QStringLiteral("1"));
      return mrOk;
    });
    fMainEdit->tbEditValueClick(nullptr);
    EXPECT_EQ(first, Id(fMainEdit->qStockMove));
    EXPECT_EQ(8400, Sum("sumStock"));

    // Deleted on Yes only; the totals follow.
    Dialogs->Answer(IDNO);
    fMainEdit->tbDelValueClick(nullptr);
    EXPECT_EQ(2, fMainEdit->qStockMove->RecordCount());
    for (int i = 0; i < 2; ++i) {
      Dialogs->Answer(IDYES);
      fMainEdit->tbDelValueClick(nullptr);
    }
    EXPECT_TRUE(fMainEdit->qStockMove->IsEmpty());
    EXPECT_EQ(0, Sum("sumStock"));
    return mrCancel;
  });
  fMain->tbEditClick(nullptr);
  ASSERT_GT(first, 0);
  // Exactly one new document: today, a write-off, the order, the user; the
  // last line deleted leaves it.
  EXPECT_EQ(documents + 1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
  EXPECT_EQ(
      QStringLiteral("1\t0\t%1\tNULL").arg(fMain->user_id).toStdString(),
      Text(QStringLiteral("SELECT date=CURDATE(), moveIn, user_id, base FROM stock WHERE main_id=8")).toStdString());
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove WHERE stock_id IS NULL")));
  // The documents of other orders are untouched (the line's main_id is the
  // document's column and never written).
  EXPECT_EQ("1,2,3,7", Text(QStringLiteral("SELECT GROUP_CONCAT(main_id ORDER BY main_id) FROM stock "
                                           "WHERE main_id IS NOT NULL AND main_id<>8"))
                           .toStdString());
  // The stock tab lists it as a write-off.
  const int document = ServerInt(QStringLiteral("SELECT id FROM stock WHERE main_id=8"));
  ASSERT_TRUE(DM->qStock->Locate(QStringLiteral("id"), document, TLocateOptions()));
  EXPECT_EQ("Списание", DM->qStock->FieldByName(QStringLiteral("move_in"))->AsString().toStdString());
}

TEST_F(Stock, AMaterialOfANewOrderSavesTheOrderAndACancelledLineLeavesTheEmptyDocument) {
  SignIn();
  const int moves = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove"));
  int order = 0;
  WhenModal(fMainEdit, [&] {
    fMainEdit->DBEditEh4->SetText(QStringLiteral("Poco X3"));
    // No: nothing happens, no document.
    Dialogs->Answer(IDNO);
    auto shown = WhenModal(fMainStockMoveEdit, [] { return mrOk; });
    fMainEdit->tbAddValueClick(nullptr);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
    EXPECT_EQ(dsInsert, fMainEdit->qMainEdit->State());

    Dialogs->Answer(IDYES);
    WhenModal(fMainStockMoveEdit, [] {
      TypeLine(fMainStockMoveEdit, 2, "1", "3900", "5900");
      return mrCancel;
    });
    fMainEdit->tbAddValueClick(nullptr);
    order = fMainEdit->OrderId();
    EXPECT_GT(order, 0);
    EXPECT_EQ(dsEdit, fMainEdit->qMainEdit->State());
    EXPECT_TRUE(fMainEdit->qStockMove->Active());
    EXPECT_TRUE(fMainEdit->qStockMove->IsEmpty());
    EXPECT_EQ(0, Sum("sumStock"));
    return mrCancel;
  });
  fMain->tbAddClick(nullptr);
  ASSERT_GT(order, 0);
  EXPECT_EQ(1, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock WHERE main_id=%1 AND moveIn=0").arg(order)));
  EXPECT_EQ(moves, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
}

TEST_F(Stock, ANewIncomingDocumentIsNumberedByItsFirstLineAndListedAfterOk) {
  SignIn();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM stock"));
  int document = 0;
  WhenModal(fStockEdit, [&] {
    EXPECT_EQ("Документ", fStockEdit->Caption().toStdString());
    EXPECT_EQ(dsInsert, DM->qStock->State());
    EXPECT_TRUE(fStockEdit->qStockMove->Active());
    EXPECT_TRUE(fStockEdit->qStockMove->IsEmpty());
    EXPECT_TRUE(fStockEdit->DBEditEh1->Text().isEmpty()) << "no number yet";
    EXPECT_TRUE(DM->qStock->FieldByName(QStringLiteral("date"))->IsNull()) << "the date is the user's to enter";
    fStockEdit->DBEditEh3->SetText(QStringLiteral("Накладная № 7"));
    // No: nothing is saved, no line.
    Dialogs->Answer(IDNO);
    auto shown = WhenModal(fStockMoveEdit, [] { return mrOk; });
    fStockEdit->tbAddClick(nullptr);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
    EXPECT_EQ(before, ServerInt(QStringLiteral("SELECT MAX(id) FROM stock")));

    Dialogs->Answer(IDYES);
    WhenModal(fStockMoveEdit, [] {
      // The history names the operations itself.
      fStockMoveEdit->DBLookupComboboxEh1->SetValue(1);
      EXPECT_EQ((std::vector<std::string>{"1 Оприходование", "10 Списание"}), History(fStockMoveEdit));
      EXPECT_EQ("2", Residue(fStockMoveEdit).toStdString());
      TypeLine(fStockMoveEdit, 4, "5", "300", "650");
      return mrOk;
    });
    fStockEdit->tbAddClick(nullptr);
    document = fStockEdit->DocumentId();
    EXPECT_GT(document, before);
    EXPECT_EQ(QString::number(document), fStockEdit->DBEditEh1->Text());
    EXPECT_EQ(dsEdit, DM->qStock->State()) << "back in edit state";
    EXPECT_EQ(1, fStockEdit->qStockMove->RecordCount());
    EXPECT_EQ("V000000004", fStockEdit->qStockMove->FieldByName(QStringLiteral("vendor"))->AsString().toStdString());
    fStockEdit->DBEditEh3->SetText(QStringLiteral("Накладная № 8"));
    return mrOk;
  });
  fMain->ToolButton22Click(nullptr);
  ASSERT_GT(document, before);
  EXPECT_EQ(QStringLiteral("1\t%1\tНакладная № 8\tNULL\tNULL").arg(fMain->user_id).toStdString(),
            Text(QStringLiteral("SELECT moveIn, user_id, base, date, main_id FROM stock WHERE id=%1").arg(document))
                .toStdString());
  EXPECT_EQ(
      "4\t5\t300\t650",
      Text(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE stock_id=%1").arg(document))
          .toStdString());
  EXPECT_EQ(document, Id(DM->qStock)) << "the list stands on the new document";
  EXPECT_EQ("Оприходование", DM->qStock->FieldByName(QStringLiteral("move_in"))->AsString().toStdString());
  EXPECT_FALSE(fStockEdit->qStockMove->Active());
  // What is left of item 4 now.
  EXPECT_EQ(5, ServerInt(QStringLiteral("SELECT SUM(IF(s.moveIn=1,sm.quantity,-sm.quantity)) FROM stockmove sm "
                                        "JOIN stock s ON s.id=sm.stock_id WHERE sm.value_id=4")));
}

TEST_F(Stock, ACancelledNewDocumentLeavesNoRowAndEmptyListsAskNothing) {
  SignIn();
  const int documents = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock"));
  const int moves = ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove"));
  // An order's write-off document first: its order and its lines.
  ASSERT_TRUE(DM->qStock->Locate(QStringLiteral("id"), 5, TLocateOptions()));
  WhenModal(fStockEdit, [] {
    EXPECT_EQ("3", fStockEdit->DBEditEh5->Text().toStdString()) << "Связан: the order";
    EXPECT_EQ("Списание", fStockEdit->DBEditEh2->Text().toStdString());
    EXPECT_EQ(2, fStockEdit->qStockMove->RecordCount());
    // Edited: the dialog shows the line's item; the list stays on the line.
    fStockEdit->qStockMove->Last();
    const int line = Id(fStockEdit->qStockMove);
    WhenModal(fStockMoveEdit, [] {
      EXPECT_FALSE(History(fStockMoveEdit).empty());
      fStockMoveEdit->DBEditEh1->SetText(QStringLiteral("2"));
      return mrOk;
    });
    fStockEdit->tbEditClick(nullptr);
    EXPECT_EQ(line, Id(fStockEdit->qStockMove));
    return mrCancel;
  });
  fMain->gStockDblClick(nullptr);
  EXPECT_EQ(5, Id(DM->qStock));
  EXPECT_EQ(2, ServerInt(QStringLiteral("SELECT quantity FROM stockmove WHERE id=13")));

  // A new write-off document right after: no lines; Edit and Delete do
  // nothing; Cancel stores nothing.
  WhenModal(fStockEdit, [this] {
    EXPECT_TRUE(fStockEdit->qStockMove->IsEmpty());
    auto shown = WhenModal(fStockMoveEdit, [] { return mrOk; });
    fStockEdit->tbEditClick(nullptr);
    fStockEdit->tbDeleteClick(nullptr);
    UiTest::Wait(50);
    EXPECT_FALSE(shown->Ran);
    shown->Cancel();
    EXPECT_TRUE(Dialogs->History().empty());
    fStockEdit->DBEditEh3->SetText(QStringLiteral("Отменённый"));
    return mrCancel;
  });
  fMain->ToolButton23Click(nullptr);
  EXPECT_EQ(documents, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stock")));
  EXPECT_EQ(moves, ServerInt(QStringLiteral("SELECT COUNT(*) FROM stockmove")));
  EXPECT_EQ(5, Id(DM->qStock)) << "the list stays where it was";

  // A line deleted on Yes; the document stays.
  WhenModal(fStockEdit, [this] {
    Dialogs->Answer(IDYES);
    fStockEdit->tbDeleteClick(nullptr);
    EXPECT_EQ(1, fStockEdit->qStockMove->RecordCount());
    return mrOk;
  });
  fMain->ToolButton24Click(nullptr);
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
  ASSERT_TRUE(DM->qStock->Locate(QStringLiteral("id"), 5, TLocateOptions()));
  bool checked = false;
  WhenModal(fStockEdit, [&] {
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
      // Another item: both follow it, once each.
      fStockMoveEdit->DBLookupComboboxEh1->SetValue(other);
      EXPECT_EQ(2, histories);
      EXPECT_EQ(2, residues);
      EXPECT_EQ(other, fStockMoveEdit->qResidues->FieldByName(QStringLiteral("id"))->AsInteger());
      EXPECT_EQ(DM->tValue->Lookup(QStringLiteral("id"), other, QStringLiteral("name")).AsString(),
                fStockMoveEdit->DBLookupComboboxEh1->Text());
      return mrCancel;
    });
    fStockEdit->tbEditClick(nullptr);
    fStockMoveEdit->Handle()->removeEventFilter(&paint);
    fStockMoveEdit->qStockMove->AfterOpen = nullptr;
    fStockMoveEdit->qResidues->AfterOpen = nullptr;
    EXPECT_FALSE(DM->tValue->Active()) << "closed with the dialog";
    EXPECT_EQ(2, histories) << "closing runs nothing";
    EXPECT_EQ(2, residues);
    EXPECT_EQ(item, lines->FieldByName(QStringLiteral("value_id"))->AsInteger()) << "cancelled: the line as it was";
    return mrCancel;
  });
  fMain->gStockDblClick(nullptr);
  EXPECT_TRUE(checked);
}

}  // namespace
