// The report dialog and the cash report over the demo shop: the period
// chosen in the pickers, "Сформировать" building the report from the
// database into its preview, and what the preview's pages say.

#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/Report.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/RadioGroup.h"
#include "preview/PreviewForm.h"
#include "report/Report.h"
#include "tests/app/app_fixture.h"
#include "tests/app/reports_fixture.h"
#include "tests/support/db/TestDatabase.h"

namespace {

class CashReport : public AppTest {
 protected:
  void TearDown() override {
    ResetClock();
    AppTest::TearDown();
  }

  static void SetPeriod(TDateTime From, TDateTime To) {
    fReport->dtpFrom->SetDate(From);
    fReport->dtpTo->SetDate(To);
  }

  // "Сформировать": the bands of every page of the preview it opened.
  static std::vector<std::vector<String>> Make() {
    std::vector<std::vector<String>> pages;
    EXPECT_TRUE(LookAtPreview(
        fReport->frxKassaReport, [] { fReport->Button1Click(fReport->Button1); },
        [&](TfrxPreviewForm*) { pages = BandLines(fReport->frxKassaReport); }));
    EXPECT_EQ(fReport->frxKassaReport->Errors()->Text().toStdString(), "");
    return pages;
  }

  // The rows of the report: "id|issued|device|cost|materials|works|total".
  static std::vector<std::string> Rows(const std::vector<std::vector<String>>& Pages) {
    std::vector<std::string> rows;
    for (const auto& page : Pages)
      for (const String& band : page)
        if (band.startsWith(QStringLiteral("MasterData1 "))) rows.push_back(band.mid(12).toStdString());
    return rows;
  }

  static std::string Summary(const std::vector<std::vector<String>>& Pages) {
    for (const auto& page : Pages)
      for (const String& band : page)
        if (band.startsWith(QStringLiteral("ReportSummary1 "))) return band.mid(15).toStdString();
    return "(none)";
  }

  static std::string Row(int Id, const char* Issued, const char* Device, double Cost, double Materials, double Works) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(Id)
        .arg(QString::fromUtf8(Issued), QString::fromUtf8(Device), Money(Cost), Money(Materials), Money(Works),
             Money(Materials + Works - Cost))
        .toStdString();
  }
};

}  // namespace

TEST_F(CashReport, AMonthListsTheOrdersIssuedInItWithTheirTotals) {
  SignIn();
  SetPeriod(EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30));
  const auto pages = Make();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].size(), 2u);
  EXPECT_EQ(pages[0][0].toStdString(), "ReportTitle1 Отчет по кассе за период с 2026-11-01 по 2026-11-30");
  EXPECT_EQ(pages[0][1].toStdString(), "PageHeader1 #|Выдан|Устройство|Затраты|Материалы|Работа|Итого");
  EXPECT_EQ(Rows(pages),
            (std::vector<std::string>{Row(1, "05-11-2026", "Apple iPhone 11", 4200, 6500, 2000),
                                      Row(2, "12-11-2026", "Lenovo IdeaPad 5 14ALC05", 1750, 2900, 2000)}));
  EXPECT_EQ(Summary(pages), QStringLiteral("Итого по кассе:|%1|%2|%3|%4")
                                .arg(Money(5950), Money(9400), Money(4000), Money(7450))
                                .toStdString());
  EXPECT_EQ(pages[0].back().toStdString(), "PageFooter1 Страница 1");
  // The query stays open after the preview closed.
  EXPECT_TRUE(fReport->qKassa->Active());
  ExpectGolden("cash-2026-11", PreparedDump(fReport->frxKassaReport));
}

TEST_F(CashReport, ThePeriodRunsFromTheFirstDaysStartToTheLastDaysEnd) {
  SignIn();
  // Issued at the bounds of 20 December and just outside them; order 6
  // gets three material lines, order 8 has no works.
  TestDatabase::Sql(QStringLiteral(
      "UPDATE main SET date_end='2026-12-19 23:59:59' WHERE id=4;"
      "UPDATE main SET date_end='2026-12-20 00:00:00' WHERE id=5;"
      "UPDATE main SET date_end='2026-12-20 23:59:59' WHERE id=6;"
      "UPDATE main SET date_end='2026-12-20 12:00:00' WHERE id=8;"
      "UPDATE main SET date_end='2026-12-21 00:00:00' WHERE id=7;"
      "INSERT INTO stock (id, date, moveIn, main_id, base, user_id) VALUES (7, '2026-12-20', 0, 6, 'Ремонт № 6', 2);"
      "INSERT INTO stockmove (stock_id, value_id, quantity, buyPrice, price) VALUES "
      "(7, 9, 2, 180, 450), (7, 9, 1, 180, 450), (7, 7, 1, 390, 700);"));
  struct Case {
    const char* Name;
    TDateTime From, To;
    std::vector<std::string> Rows;
  } const cases[] = {
      {"one day",
       EncodeDate(2026, 12, 20),
       EncodeDate(2026, 12, 20),
       {Row(5, "20-12-2026", "Samsung Galaxy A52", 0, 0, 500),
        Row(6, "20-12-2026", "DeLonghi Magnifica S", 3 * 180 + 390, 3 * 450 + 700, 2500),
        Row(8, "20-12-2026", "Xiaomi Redmi 9", 0, 0, 0)}},
      {"the end before the start", EncodeDate(2026, 12, 21), EncodeDate(2026, 12, 20), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetPeriod(c.From, c.To);
    const auto pages = Make();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Rows(pages), c.Rows);
    double cost = 0, materials = 0, works = 0;
    for (const std::string& r : c.Rows) {
      // The sums of the rows, read back from their money texts.
      const QStringList cells = QString::fromStdString(r).split(QLatin1Char('|'));
      auto value = [](String t) {
        t.remove(QChar(0xA0)).remove(QStringLiteral(" ₽")).replace(QLatin1Char(','), QLatin1Char('.'));
        return t.toDouble();
      };
      cost += value(cells[3]), materials += value(cells[4]), works += value(cells[5]);
    }
    EXPECT_EQ(Summary(pages), QStringLiteral("Итого по кассе:|%1|%2|%3|%4")
                                  .arg(Money(cost), Money(materials), Money(works), Money(materials + works - cost))
                                  .toStdString());
    EXPECT_EQ(pages[0][1].toStdString(), "PageHeader1 #|Выдан|Устройство|Затраты|Материалы|Работа|Итого");
  }
}

TEST_F(CashReport, TheSalaryReportIsNotMadeYet) {
  SignIn();
  fReport->RadioGroup1->SetItemIndex(1);
  Dialogs->Answer(mrOk);
  bool shown = LookAtPreview(
      fReport->frxKassaReport, [] { fReport->Button1Click(fReport->Button1); }, [](TfrxPreviewForm*) {}, 300);
  EXPECT_FALSE(shown);
  ASSERT_EQ(Dialogs->History().size(), 1u);
  EXPECT_EQ(Dialogs->History()[0].Text.toStdString(), "Этот отчет еще в разработке");
  fReport->RadioGroup1->SetItemIndex(0);
}

TEST_F(CashReport, ThePickersKeepTheirDatesBetweenUses) {
  SignIn();
  // Both start at today's date.
  EXPECT_EQ(fReport->dtpFrom->Date(), Date());
  EXPECT_EQ(fReport->dtpTo->Date(), Date());
  WhenModal(fReport, [] {
    SetPeriod(EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30));
    return mrCancel;
  });
  fMain->miReportsClick(nullptr);
  TDateTime from = 0, to = 0;
  WhenModal(fReport, [&] {
    from = fReport->dtpFrom->Date(), to = fReport->dtpTo->Date();
    return mrCancel;
  });
  fMain->miReportsClick(nullptr);
  EXPECT_EQ(from, EncodeDate(2026, 11, 1));
  EXPECT_EQ(to, EncodeDate(2026, 11, 30));
}

// The report selects orders by their issue date, which only an issued order
// carries: a new order set to "Выдан" and back before OK is not in it.
TEST_F(CashReport, ANewOrderIssuedAndTakenBackBeforeOkIsNotListed) {
  SignIn();
  SetClock([] { return EncodeDateTime(2026, 11, 20, 15, 30, 0, 0); });
  struct Case {
    const char* Name;
    std::vector<const char*> Statuses;
    bool Listed;
  } const cases[] = {{"Выдан, then В ремонте", {"Выдан", "В ремонте"}, false}, {"Выдан", {"Выдан"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialogs->Answer(IDYES);  // "Установить дату выдачи?"
    WhenModal(fMainEdit, [&] {
      fMainEdit->DBEditEh4->SetText(QStringLiteral("Redmi 12"));
      for (const char* s : c.Statuses) fMainEdit->DBComboBoxEh1->SetText(QString::fromUtf8(s));
      return mrOk;
    });
    fMain->tbAddClick(nullptr);
    const int id = AppTest::ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
    SetPeriod(EncodeDate(2026, 11, 20), EncodeDate(2026, 11, 20));
    const auto pages = Make();
    const auto rows = Rows(pages);
    EXPECT_EQ(rows.size(), c.Listed ? 1u : 0u);
    if (c.Listed && !rows.empty()) EXPECT_EQ(rows[0], Row(id, "20-11-2026", " Redmi 12", 0, 0, 0));
  }
}
