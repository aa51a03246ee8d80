// The report dialog and the cash report over the demo shop: the period
// chosen in the pickers, "Сформировать" building the report from the
// database into its preview, and what the preview's pages say.

#include "app/AppConsts.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/Report.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/RadioGroup.h"
#include "platform/ui/std/ToolBar.h"
#include "preview/PreviewForm.h"
#include "report/Report.h"
#include "tests/app/app_fixture.h"
#include "tests/app/reports_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QApplication>
#include <QWidget>

namespace {

class CashReport : public AppTest {
 protected:
  void TearDown() override {
    ResetClock();
    AppTest::TearDown();
  }

  // "Отчеты" opened, the period typed into the two pickers, "Касса" (or
  // another kind) clicked, then "Сформировать" clicked: the bands of every
  // page of the preview it opened. The dialog is closed as its close box
  // closes it.
  static std::vector<std::vector<String>> Make(TDateTime From, TDateTime To, int Kind = 0, bool* Shown = nullptr) {
    std::vector<std::vector<String>> pages;
    bool shown = false;
    Run(
        fReport,
        [&] {
          EXPECT_TRUE(Walk::TypeDate(fReport->dtpFrom, From));
          EXPECT_TRUE(Walk::TypeDate(fReport->dtpTo, To));
          TRadioButton* kind = fReport->RadioGroup1->Buttons(Kind);
          UiTest::Click(kind, 8, kind->Height() / 2);
          EXPECT_EQ(Kind, fReport->RadioGroup1->ItemIndex());
          shown = LookAtPreview(
              fReport->frxKassaReport, [] { Walk::Click(fReport->Button1); },
              [&](TfrxPreviewForm*) { pages = BandLines(fReport->frxKassaReport); }, Kind == 0 && !Shown ? 30000 : 300);
          return int(mrCancel);
        },
        OpenReports);
    if (Shown)
      *Shown = shown;
    else
      EXPECT_TRUE(shown);
    EXPECT_EQ(fReport->frxKassaReport->Errors()->Text().toStdString(), "");
    return pages;
  }
  // A click on the menu bar's "Отчеты" of the main window.
  static void OpenReports() {
    EXPECT_TRUE(UiTest::ShowAndActivate(fMain));
    ASSERT_TRUE(Walk::ClickMenuBarItem(fMain, SMenuReports));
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
  const auto pages = Make(EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30));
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto pages = Make(c.From, c.To);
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
  Dialogs->Answer(mrOk);
  bool shown = true;
  Make(EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30), 1, &shown);
  EXPECT_FALSE(shown);
  ASSERT_EQ(Dialogs->History().size(), 1u);
  EXPECT_EQ(Dialogs->History()[0].Text.toStdString(), "Этот отчет еще в разработке");
  EXPECT_EQ(Dialogs->History()[0].Caption.toStdString(), "Информация");
  // Back to "Касса" for the next use.
  Run(
      fReport,
      [] {
        TRadioButton* cash = fReport->RadioGroup1->Buttons(0);
        UiTest::Click(cash, 8, cash->Height() / 2);
        return int(mrCancel);
      },
      OpenReports);
  EXPECT_EQ(0, fReport->RadioGroup1->ItemIndex());
}

// A period whose start lies after its end is refused with a word, not
// answered with an empty report.
TEST_F(CashReport, APeriodThatEndsBeforeItStartsIsRefused) {
  SignIn();
  Dialogs->Answer(mrOk);
  bool shown = true;
  Make(EncodeDate(2026, 12, 21), EncodeDate(2026, 12, 20), 0, &shown);
  EXPECT_FALSE(shown) << "no report";
  ASSERT_EQ(Dialogs->History().size(), 1u);
  EXPECT_EQ(Dialogs->History()[0].Text.toStdString(),
            "Начало периода (21.12.2026) позже его конца (20.12.2026): в такой период не попадает ни один заказ. "
            "Исправьте даты «С» и «По».");
  EXPECT_EQ(Dialogs->History()[0].Caption.toStdString(), "Ошибка");
  // One day is a period.
  const auto pages = Make(EncodeDate(2026, 12, 20), EncodeDate(2026, 12, 20));
  EXPECT_EQ(pages.size(), 1u);
  EXPECT_EQ(Dialogs->History().size(), 1u);
}

// Alt+Down and F4 drop a period's calendar down, and never step its date;
// the arrows choose a day there and Enter takes it; Esc closes it.
TEST_F(CashReport, AltDownAndF4OpenThePeriodsCalendar) {
  SignIn();
  Run(
      fReport,
      [] {
        TDateTimePicker* from = fReport->dtpFrom;
        EXPECT_TRUE(Walk::TypeDate(from, EncodeDate(2026, 11, 10)));
        auto calendarShown = [] {
          for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("calendar") && w->isVisible()) return true;
          return false;
        };
        struct Step {
          const char* Name;
          int Key;
          Qt::KeyboardModifiers Modifiers;
          int Close;  // Enter after Right, or Esc at once
          TDateTime Date;
        } const steps[] = {
            {"Alt+Down, Right, Enter", Qt::Key_Down, Qt::AltModifier, Qt::Key_Return, EncodeDate(2026, 11, 11)},
            {"F4, Esc", Qt::Key_F4, Qt::NoModifier, Qt::Key_Escape, EncodeDate(2026, 11, 11)},
            {"F4, Right, Enter", Qt::Key_F4, Qt::NoModifier, Qt::Key_Return, EncodeDate(2026, 11, 12)},
        };
        for (const Step& s : steps) {
          SCOPED_TRACE(s.Name);
          EXPECT_TRUE(UiTest::WaitFor([from] { return UiTest::FocusedControl() == from; }));
          UiTest::Key(from, s.Key, String(), s.Modifiers);
          EXPECT_TRUE(UiTest::WaitFor(calendarShown)) << "the calendar drops down";
          if (s.Close == Qt::Key_Return) UiTest::Key(from, Qt::Key_Right);
          UiTest::Key(from, s.Close, s.Close == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\x1b"));
          EXPECT_TRUE(UiTest::WaitFor([&] { return !calendarShown(); })) << "the calendar closes";
          EXPECT_EQ(s.Date, from->Date());
        }
        return int(mrCancel);
      },
      OpenReports);
}

// A period's date is typed over the whole text after Ctrl+A. A day the
// month does not have (29.02.2025), or a date typed in part, never becomes
// another date: leaving the picker or pressing Enter is refused with the
// message the order editor gives, the text staying as typed and the date
// as it was; Esc puts the date's text back, "Сформировать" makes no
// report, and the dialog closed on such a text shows the date when opened
// again. 29.02.2028 is a date.
TEST_F(CashReport, APeriodDateThatDoesNotExistIsRefusedNotChanged) {
  SignIn();
  struct Outcome {
    std::vector<std::string> Messages;
    std::string Shown;
    TDateTime Date;
    bool Focused;
  };
  std::vector<Outcome> outcomes;
  bool reportShown = true;
  size_t seen = 0;
  auto messages = [&] {
    std::vector<std::string> texts;
    for (; seen < Dialogs->History().size(); ++seen) texts.push_back(Dialogs->History()[seen].Text.toStdString());
    return texts;
  };
  const TDateTime start = EncodeDate(2026, 11, 10);
  struct Case {
    const char* Typed;
    bool ByEnter;  // else by a click on "По"
    bool Refused;
  } const cases[] = {
      {"29022025", false, true}, {"3112", false, true}, {"29022025", true, true}, {"29022028", false, false}};
  Run(
      fReport,
      [&] {
        TDateTimePicker* from = fReport->dtpFrom;
        EXPECT_TRUE(Walk::TypeDate(from, start));
        for (const Case& c : cases) {
          EXPECT_TRUE(UiTest::FocusAndWait(from));
          UiTest::Key(from, Qt::Key_A, QString(), Qt::ControlModifier);
          UiTest::Type(from, QString::fromLatin1(c.Typed));
          const size_t before = Dialogs->History().size();
          if (c.Refused) Dialogs->Answer(IDOK);
          if (c.ByEnter)
            Walk::Enter(from);
          else
            UiTest::Click(fReport->dtpTo, 20, 10);
          TWinControl* focus = c.Refused ? static_cast<TWinControl*>(from) : fReport->dtpTo;
          const bool focused = UiTest::WaitFor([&] {
            const bool told = !c.Refused || Dialogs->History().size() > before;
            return told && UiTest::FocusedControl() == focus;
          });
          outcomes.push_back({messages(), from->EditText().trimmed().toStdString(), from->Date(), focused});
        }
        // Esc after a date in part: the date's text is back, the dialog
        // stays.
        EXPECT_TRUE(UiTest::FocusAndWait(from));
        UiTest::Key(from, Qt::Key_A, QString(), Qt::ControlModifier);
        UiTest::Type(from, QStringLiteral("30"));
        Walk::Esc(from);
        EXPECT_EQ(from->EditText().toStdString(), "29.02.2028");
        EXPECT_EQ(fReport->ModalResult(), 0);
        // No report for a date that does not exist.
        UiTest::Key(from, Qt::Key_A, QString(), Qt::ControlModifier);
        UiTest::Type(from, QStringLiteral("30022026"));
        Dialogs->Answer(IDOK);
        reportShown = LookAtPreview(
            fReport->frxKassaReport, [] { Walk::Click(fReport->Button1); }, [](TfrxPreviewForm*) {}, 300);
        const bool focused = UiTest::WaitFor([&] { return UiTest::FocusedControl() == from; });
        outcomes.push_back({messages(), from->EditText().toStdString(), from->Date(), focused});
        return int(mrCancel);
      },
      OpenReports);
  ASSERT_EQ(outcomes.size(), 5u);
  const std::string notReal = "Поле «С»: даты «29.02.2025» не существует. Исправьте её.";
  EXPECT_EQ(outcomes[0].Messages, std::vector<std::string>{notReal});
  EXPECT_EQ(outcomes[0].Shown, "29.02.2025");
  EXPECT_EQ(outcomes[1].Messages,
            std::vector<std::string>{"Поле «С»: дата «31.12.» введена не полностью. Введите её целиком или очистите поле."});
  EXPECT_EQ(outcomes[1].Shown, "31.12.ГГГГ");
  EXPECT_EQ(outcomes[2].Messages, std::vector<std::string>{notReal}) << "Enter";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outcomes[size_t(i)].Date, start) << "the date as it was";
    EXPECT_TRUE(outcomes[size_t(i)].Focused) << "the picker keeps the focus";
  }
  EXPECT_TRUE(outcomes[3].Messages.empty());
  EXPECT_EQ(outcomes[3].Date, EncodeDate(2028, 2, 29));
  EXPECT_TRUE(outcomes[3].Focused) << "left for \"По\"";
  EXPECT_FALSE(reportShown);
  EXPECT_EQ(outcomes[4].Messages,
            std::vector<std::string>{"Поле «С»: даты «30.02.2026» не существует. Исправьте её."});
  EXPECT_EQ(outcomes[4].Date, EncodeDate(2028, 2, 29));
  EXPECT_TRUE(outcomes[4].Focused);
  // Closed on the refused text: opened again, the picker shows its date.
  std::string reopened;
  Run(
      fReport,
      [&] {
        reopened = fReport->dtpFrom->EditText().toStdString();
        return int(mrCancel);
      },
      OpenReports);
  EXPECT_EQ(reopened, "29.02.2028");
}

// As the clerk meets it, with the program's own message boxes answered by
// Enter: a date that does not exist is refused once, whether "Сформировать"
// is clicked with it, Tab leaves it or Enter is pressed on it; no report is
// made and the picker keeps the keyboard.
TEST_F(CashReport, ADateThatDoesNotExistIsRefusedOnceByTheProgramsMessageBox) {
  SignIn();
  const struct {
    const char* Road;
    void (*Leave)();
  } roads[] = {{"Сформировать clicked", [] { Walk::Click(fReport->Button1); }},
               {"Tab", [] { Walk::Tab(fReport->dtpFrom); }},
               {"Enter", [] { Walk::Enter(fReport->dtpFrom); }}};
  Run(
      fReport,
      [&] {
        TDateTimePicker* from = fReport->dtpFrom;
        for (const auto& r : roads) {
          SCOPED_TRACE(r.Road);
          std::vector<std::string> said;
          bool shown = true;
          {
            Walk::MessageBoxes boxes(Dialogs);
            EXPECT_TRUE(UiTest::FocusAndWait(from));
            UiTest::Key(from, Qt::Key_A, QString(), Qt::ControlModifier);
            UiTest::Type(from, QStringLiteral("30022026"));
            // (No report comes within the time it is looked for, which
            // leaves a second refusal the time to show.)
            shown = LookAtPreview(
                fReport->frxKassaReport, r.Leave, [](TfrxPreviewForm*) {}, 300);
            EXPECT_TRUE(UiTest::WaitFor([&] { return !boxes.Texts().empty() && UiTest::FocusedControl() == from; }))
                << UiTest::KeyboardState();
            said = boxes.Texts();
          }
          EXPECT_FALSE(shown);
          EXPECT_EQ(std::vector<std::string>{"Поле «С»: даты «30.02.2026» не существует. Исправьте её."}, said);
          Walk::Esc(from);
        }
        return int(mrCancel);
      },
      OpenReports);
}

TEST_F(CashReport, ThePickersKeepTheirDatesBetweenUses) {
  SignIn();
  // Both start at today's date.
  EXPECT_EQ(fReport->dtpFrom->Date(), Date());
  EXPECT_EQ(fReport->dtpTo->Date(), Date());
  Run(
      fReport,
      [] {
        EXPECT_TRUE(Walk::TypeDate(fReport->dtpFrom, EncodeDate(2026, 11, 1)));
        EXPECT_TRUE(Walk::TypeDate(fReport->dtpTo, EncodeDate(2026, 11, 30)));
        return int(mrCancel);
      },
      OpenReports);
  TDateTime from = 0, to = 0;
  Run(
      fReport,
      [&] {
        from = fReport->dtpFrom->Date(), to = fReport->dtpTo->Date();
        return int(mrCancel);
      },
      OpenReports);
  EXPECT_EQ(from, EncodeDate(2026, 11, 1));
  EXPECT_EQ(to, EncodeDate(2026, 11, 30));
}

// The report selects orders by their issue date, which only an issued order
// carries: a new order stepped to "Выдан" and back before "Ok" is not in it.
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
    Run(
        fMainEdit,
        [&] {
          EXPECT_TRUE(Walk::TypeOver(fMainEdit->DBEditEh4, QStringLiteral("Redmi 12")));
          for (const char* s : c.Statuses)
            EXPECT_TRUE(Walk::StepComboTo(fMainEdit->DBComboBoxEh1, QString::fromUtf8(s)));
          return Walk::Ok(fMainEdit);
        },
        [] { Walk::Click(fMain->tbAdd); });
    const int id = AppTest::ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
    const auto pages = Make(EncodeDate(2026, 11, 20), EncodeDate(2026, 11, 20));
    const auto rows = Rows(pages);
    EXPECT_EQ(rows.size(), c.Listed ? 1u : 0u);
    if (c.Listed && !rows.empty()) { EXPECT_EQ(rows[0], Row(id, "20-11-2026", " Redmi 12", 0, 0, 0)); }
  }
}
