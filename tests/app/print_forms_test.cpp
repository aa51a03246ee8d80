// The printed forms of an order over the demo shop: the order clicked in
// the orders list, the form chosen from the print button's menu, the pages
// read back from the preview it opened.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "preview/PreviewForm.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/app/app_fixture.h"
#include "tests/app/reports_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QRegularExpression>

namespace {

using PrintForms = AppTest;

// Order Id clicked in the orders list (none: the list is empty), Report
// chosen from the print button's menu; its pages stay with it after the
// preview closed.
void Build(TfrxReport* Report, int Id) {
  if (Id) { ASSERT_TRUE(Walk::ClickRecord(fMain->gFix, "id", Id)); }
  const char* item = Report == fMain->frxInReport    ? SPrintIntake
                     : Report == fMain->frxOutReport ? SPrintIssue
                                                     : SPrintSheet;
  ASSERT_TRUE(LookAtPreview(
      Report, [item] { EXPECT_TRUE(Walk::ChooseFromButtonMenu(fMain->tbPrint, item)); }, [](TfrxPreviewForm*) {}));
  EXPECT_EQ("", Report->Errors()->Text().toStdString());
}

// The lines of the issue act or repair sheet: "name|quantity|price|total".
QStringList Lines(TfrxReport* Report) {
  QStringList lines;
  for (const auto& page : BandLines(Report))
    for (const String& band : page)
      if (band.startsWith(QStringLiteral("MasterData1 "))) lines << band.mid(12);
  return lines;
}

String Total(TfrxReport* Report) { return BandCells(Report, QStringLiteral("Footer1")).value(1); }

}  // namespace

TEST_F(PrintForms, TheIntakeActOfAnOrder) {
  SignIn();
  TfrxReport* r = fMain->frxInReport;
  Build(r, 1);
  const auto pages = BandLines(r);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 3u);  // the shop's header, the order, the signatures
  EXPECT_EQ(pages[0][0].toStdString(), "PageHeader1 Сервисный центр «Morwick»");
  const QStringList cells = BandCells(r, QStringLiteral("MasterData1"));
  ASSERT_EQ(cells.size(), 17);
  EXPECT_EQ(cells.mid(0, 15).join(QLatin1Char('|')).toStdString(),
            "Акт приема оборудования в ремонт|Номер заказа |1|Дата приема |02.11.2026 10:15:00|"
            "Имя и фамилия клиента |Алексей Смирнов|Телефон клиента |+7(910)123-45-67|Телефоны|Apple iPhone 11|"
            "Серийный номер |F2LXK1ABCD12|Примечание|Следы падения\r\nРазбит экран, сенсор не реагирует");
  EXPECT_EQ(cells[15].toStdString(), "Условия ремонта");
  // Fifteen numbered clauses, then "--" and the footnote.
  const QStringList terms = cells[16].split(QStringLiteral("\r\n"));
  ASSERT_EQ(terms.size(), 17) << cells[16].toStdString();
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(terms[i].startsWith(QStringLiteral("%1. ").arg(i + 1))) << i;
  EXPECT_EQ(terms[15], QStringLiteral("--"));
  EXPECT_TRUE(terms[16].contains(QStringLiteral("Правила бытового обслуживания"))) << terms[16].toStdString();
  EXPECT_EQ(pages[0][2].toStdString(), "PageFooter1 Подпись Заказчика|Подпись Исполнителя");
  // The queries stay open after the build.
  EXPECT_TRUE(fMain->qInReport->Active());
}

TEST_F(PrintForms, TheIssueActListsWorksAndMaterialsAndTotalsThemAsTheEditorDoes) {
  SignIn();
  TfrxReport* r = fMain->frxOutReport;
  Build(r, 1);
  const QStringList header = BandCells(r, QStringLiteral("Header1"));
  ASSERT_GE(header.size(), 17);
  EXPECT_EQ(header.mid(0, 17).join(QLatin1Char('|')).toStdString(),
            "Акт выполненных работ|Номер заказа|1|Имя и фамилия клиента|Алексей Смирнов|Телефон клиента|"
            "+7(910)123-45-67|Телефоны|Apple iPhone 11|Серийный номер|F2LXK1ABCD12|Дата приема|02.11.2026 10:15:00|"
            "Дата выдачи|05.11.2026 17:40:00|Гарантия|3 месяцев");
  EXPECT_EQ(Lines(r), (QStringList{QStringLiteral("Диагностика телефона|1|%1|%1").arg(Money(500)),
                                   QStringLiteral("Замена дисплейного модуля|1|%1|%1").arg(Money(1500)),
                                   QStringLiteral("Дисплей iPhone 11 (оригинал)|1|%1|%1").arg(Money(6500))}));
  EXPECT_EQ(BandCells(r, QStringLiteral("Footer1")).value(0), QStringLiteral("Итого к оплате:"));
  EXPECT_EQ(Total(r), Money(8500));
  // The order editor's "Итого:" sums the same lines.
  EXPECT_EQ(Total(r),
            Money(AppTest::ServerInt(QStringLiteral(
                "SELECT (SELECT SUM(price*quantity) FROM works WHERE main_id=1) + (SELECT SUM(sm.price*sm.quantity) "
                "FROM stockmove sm JOIN stock s ON s.id=sm.stock_id WHERE s.main_id=1)"))));
  // Nine numbered warranty clauses.
  const QStringList footer = BandCells(r, QStringLiteral("Footer1"));
  ASSERT_GE(footer.size(), 4);
  EXPECT_EQ(footer[2], QStringLiteral("Гарантия"));
  const QStringList clauses = footer[3].split(QStringLiteral("\r\n"));
  ASSERT_EQ(clauses.size(), 9) << footer[3].toStdString();
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(clauses[i].startsWith(QStringLiteral("%1. ").arg(i + 1))) << i;
}

TEST_F(PrintForms, EdgeOrdersOfTheIssueActAndTheRepairSheet) {
  SignIn();
  // Two identical work lines on an order without lines (9): both print
  // and both count.
  TestDatabase::Sql(
      QStringLiteral("INSERT INTO works (main_id, fixprice_id, price, quantity) VALUES "
                     "(9, 4, 1200, 1), (9, 4, 1200, 1)"));
  struct Case {
    int Order;
    int Lines;
    double Total;
    const char* DateEnd;
  } const cases[] = {
      {3, 4, 700 + 1800 + 700 + 1700, ""},  // not issued yet: an empty issue date
      {8, 0, 0, ""},                        // no works, no materials
      {9, 2, 2400, ""},                     // twin lines
      {2, 3, 700 + 1300 + 2900, "12.11.2026 11:05:00"},
  };
  for (TfrxReport* r : {fMain->frxOutReport, fMain->frxFixReport})
    for (const Case& c : cases) {
      SCOPED_TRACE(r->Name().toStdString() + " order " + std::to_string(c.Order));
      Build(r, c.Order);
      const QStringList lines = Lines(r);
      EXPECT_EQ(lines.size(), c.Lines) << lines.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Total(r).toStdString(), Money(c.Total).toStdString());
      if (c.Order == 9) { EXPECT_EQ(lines.value(0), lines.value(1)); }
      if (r == fMain->frxOutReport) {
        const QStringList header = BandCells(r, QStringLiteral("Header1"));
        EXPECT_EQ(header.value(13).toStdString(), "Дата выдачи");
        EXPECT_EQ(header.value(14).toStdString(), c.DateEnd);
      }
    }
}

TEST_F(PrintForms, TheRepairSheet) {
  SignIn();
  TfrxReport* r = fMain->frxFixReport;
  Build(r, 1);
  const auto pages = BandLines(r);
  ASSERT_EQ(pages.size(), 1u);
  const QStringList header = BandCells(r, QStringLiteral("Header1"));
  EXPECT_EQ(header.mid(0, 12).join(QLatin1Char('|')).toStdString(),
            "Лист ремонта|Номер заказа|1|Телефоны|Apple iPhone 11|Серийный номер|F2LXK1ABCD12|Дата приема|"
            "02.11.2026 10:15:00|Неисправность со слов клиента|Разбит экран, сенсор не реагирует|Выполненные работы");
  EXPECT_EQ(Lines(r).size(), 3);
  EXPECT_EQ(Total(r), Money(8500));
  EXPECT_EQ(pages[0].back().toStdString(), "PageFooter1 Страница 1");
}

TEST_F(PrintForms, NoCurrentOrderPrintsNoOrderPage) {
  SignIn();
  TestDatabase::Sql(QStringLiteral("DELETE FROM main"));
  // The tabs clicked away and back: the list is read again, empty.
  Walk::ClickTab(fMain->pcMain, 1);
  Walk::ClickTab(fMain->pcMain, 0);
  ASSERT_TRUE(UiTest::WaitFor([] { return DM->qMain->IsEmpty(); }));
  // The empty list's order is 0: no order page in the intake act, the other
  // forms' bands without values.
  Build(fMain->frxInReport, 0);
  for (const auto& page : BandLines(fMain->frxInReport))
    for (const String& band : page) EXPECT_FALSE(band.startsWith(QStringLiteral("MasterData1"))) << band.toStdString();
  Build(fMain->frxOutReport, 0);
  EXPECT_TRUE(Lines(fMain->frxOutReport).isEmpty());
  EXPECT_EQ(Total(fMain->frxOutReport), Money(0));
}

// The page and the placing of every object, against the dump made on this
// platform: A4 portrait, 10 mm margins, the shop's name 44 mm from the left.
TEST_F(PrintForms, ThePreparedObjectsMatchTheirGoldenDumps) {
  SignIn();
  struct Case {
    TfrxReport* Report;
    int Order;
    const char* Golden;
  } const cases[] = {
      {fMain->frxInReport, 1, "intake-1"}, {fMain->frxOutReport, 1, "issue-1"}, {fMain->frxFixReport, 1, "repair-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Golden);
    Build(c.Report, c.Order);
    const String dump = PreparedDump(c.Report);
    EXPECT_TRUE(dump.startsWith(QStringLiteral("page 1 paper 9 210x297 mm portrait margins 10 10 10 10\n")))
        << dump.left(200).toStdString();
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral(
        "TfrxMemoView Memo1 at 44\\.00,3\\.67 size 145\\.67x8\\.00 .* text \"Сервисный центр «Morwick»\""))))
        << dump.left(600).toStdString();
    ExpectGolden(c.Golden, dump);
  }
}
