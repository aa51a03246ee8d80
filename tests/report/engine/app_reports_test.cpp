// The application's printed forms and cash report, loaded from their files
// in app/reports and built from orders held in memory: what the shop's
// staff read on the printed pages.

#include "engine_fixture.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/Engine.h"
#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <iterator>

namespace {

String Money(double Value) { return Format(QStringLiteral("%2.2m"), {Value}); }

// A report file of the application with its data sources, built.
struct TAppReport {
  explicit TAppReport(const char* File) : FFile(File) {}

  TfrxDBDataset* Source(const String& Name, TTestDataSet* Table) {
    auto source = std::make_unique<TfrxDBDataset>(nullptr);
    source->SetUserName(Name);
    source->SetDataSet(Table);
    Sources.push_back(std::move(source));
    return Sources.back().get();
  }

  // Loads the file (the data sources exist by then: bands find them by
  // name), hands the report its sources and builds it.
  bool Build() {
    TFileStream in(QStringLiteral(QUORVEL_APP_REPORTS_DIR "/") + QLatin1StringView(FFile),
                   fmOpenRead | fmShareDenyWrite);
    Report.LoadFromStream(&in);
    EXPECT_EQ(Report.Errors()->Count(), 0) << Report.Errors()->Text().toStdString();
    for (const auto& s : Sources) Report.DataSets()->Add(s.get());
    Report.Errors()->Clear();
    Report.PrepareScript();
    const bool ok = Report.Engine()->Run();
    EXPECT_EQ(Report.Errors()->Count(), 0) << Report.Errors()->Text().toStdString();
    return ok;
  }

  // The bands of every page as "Name texts" (texts "|"-joined), a child
  // band's texts added to the band before it.
  std::vector<std::vector<String>> Pages() {
    std::vector<std::vector<String>> pages;
    for (int p = 0; p < Store.Count(); ++p) {
      std::vector<String> bands;
      TList* objects = Store.GetPage(p)->Objects();
      for (int i = 0; i < objects->Count(); ++i) {
        auto* band = static_cast<TfrxComponent*>(objects->Items(i));
        // A child band (a row that grows with its text) reads as part of
        // the band it follows.
        if (dynamic_cast<TfrxChild*>(band) && !bands.empty())
          bands.back() += QLatin1Char('|') + BandTexts(band);
        else
          bands.push_back(band->Name() + QLatin1Char(' ') + BandTexts(band));
      }
      pages.push_back(bands);
    }
    return pages;
  }

  std::vector<std::unique_ptr<TfrxDBDataset>> Sources;
  TfrxReport Report{nullptr};
  TfrxPreviewPages Store{&Report};

 private:
  const char* FFile;
};

// The texts of an order, as the database holds them.
struct TOrderTexts {
  String Model = QStringLiteral("Galaxy A52"), Serial = QStringLiteral("R58R12ABCDE");
  String Defect = QStringLiteral("Не заряжается"), Comment = QStringLiteral("Царапины на корпусе");
  String Client = QStringLiteral("Петров Пётр"), Phone = QStringLiteral("+7 912 345-67-89");
  String Brand = QStringLiteral("Samsung"), DevType = QStringLiteral("Смартфон");
};

std::unique_ptr<TTestDataSet> Order(int Id, const Variant& DateEnd, const TOrderTexts& T = {}) {
  auto t = std::make_unique<TTestDataSet>();
  t->AddFieldDef(QStringLiteral("id"), ftInteger)
      .AddFieldDef(QStringLiteral("date"), ftDateTime)
      .AddFieldDef(QStringLiteral("date_end"), ftDateTime)
      .AddFieldDef(QStringLiteral("model"), ftWideString, 150)
      .AddFieldDef(QStringLiteral("serial"), ftWideString, 150)
      .AddFieldDef(QStringLiteral("defect"), ftWideMemo)
      .AddFieldDef(QStringLiteral("comment"), ftWideMemo)
      .AddFieldDef(QStringLiteral("warranty"), ftInteger)
      .AddFieldDef(QStringLiteral("user"), ftWideString, 100)
      .AddFieldDef(QStringLiteral("client"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("phone"), ftWideString, 100)
      .AddFieldDef(QStringLiteral("brand"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("devtype"), ftWideString, 250);
  t->AddRecord({Id, Variant::FromDateTime(EncodeDateTime(2024, 3, 4, 10, 30, 0, 0)), DateEnd, T.Model, T.Serial,
                T.Defect, T.Comment, 3, QStringLiteral("ivanov"), T.Client, T.Phone, T.Brand, T.DevType});
  t->Open();
  return t;
}

std::unique_ptr<TTestDataSet> WorkLines(const std::vector<std::tuple<const char*, double, int>>& Rows) {
  auto t = std::make_unique<TTestDataSet>();
  t->AddFieldDef(QStringLiteral("name"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("price"), ftFloat)
      .AddFieldDef(QStringLiteral("quantity"), ftInteger)
      .AddFieldDef(QStringLiteral("main_id"), ftInteger)
      .AddFieldDef(QStringLiteral("total"), ftFloat);
  for (const auto& [name, price, quantity] : Rows)
    t->AddRecord({QString::fromUtf8(name), price, quantity, 17, price * quantity});
  t->Open();
  return t;
}

// Words of a repair shop's notes, Chars characters of them.
String LongText(int Chars, int Seed) {
  static const char* const words[] = {"не",      "включается", "после",  "падения",   "экран",   "разбит",
                                      "сенсор",  "реагирует",  "корпус", "разъём",    "зарядки", "аккумулятор",
                                      "вздулся", "клиент",     "просит", "сохранить", "данные",  "динамик"};
  String text;
  for (int i = Seed; text.size() < Chars; i = i * 7 + 3) {
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += QString::fromUtf8(words[size_t(i) % std::size(words)]);
  }
  return text.left(Chars);
}

// Every printed text object holds all of its text inside its box: a text
// that fits one line fits the box's width, the lines of a longer one its
// height (measured in whole pixels; a box's may have a fraction).
void ExpectEveryTextInItsBox(TfrxPreviewPages& Store, const char* File) {
  for (int p = 0; p < Store.Count(); ++p) {
    TList* all = Store.GetPage(p)->AllObjects();
    for (int i = 0; i < all->Count(); ++i) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(all->Items(i)));
      if (!memo || memo->Text().isEmpty()) continue;
      SCOPED_TRACE(std::string(File) + " page " + std::to_string(p + 1) + " " + memo->Name().toStdString());
      const bool oneLine =
          !memo->Text().trimmed().contains(QLatin1Char('\n')) && memo->CalcWidth() <= memo->Width() + 1;
      if (!oneLine) {
        EXPECT_TRUE(memo->WordWrap()) << memo->Text().toStdString();
        EXPECT_LE(memo->CalcHeight(), memo->Height() + 1) << memo->Text().left(80).toStdString();
      }
    }
  }
}

// All the texts of the printed pages but their page headers and footers,
// in order, without their blanks and line breaks (a text split over pages
// is joined again).
String PrintedText(TfrxPreviewPages& Store) {
  String text;
  for (int p = 0; p < Store.Count(); ++p) {
    TList* all = Store.GetPage(p)->AllObjects();
    for (int i = 0; i < all->Count(); ++i) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(all->Items(i)));
      if (!memo || dynamic_cast<TfrxPageHeader*>(memo->Parent()) || dynamic_cast<TfrxPageFooter*>(memo->Parent()))
        continue;
      text += memo->Text();
    }
  }
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

String WithoutBlanks(String S) { return S.remove(QRegularExpression(QStringLiteral("\\s"))); }

}  // namespace

// The longest values the database holds print whole and readable: texts
// wrap and their rows grow (a fault text of 5,000 characters goes on over
// the next page), amounts up to 999 999 999,99 shrink into their cells.
TEST(AppReports, EveryValueStaysWholeUpToTheLongestTheDatabaseHolds) {
  TOrderTexts t;
  t.Defect = LongText(5000, 1);
  t.Comment = LongText(600, 2);
  t.Model = LongText(150, 3);
  t.Brand = LongText(250, 4);
  t.DevType = LongText(250, 5);
  t.Client = LongText(250, 6);
  t.Phone = LongText(100, 7);
  t.Serial = QString(150, QLatin1Char('X'));
  auto order = Order(2147483647, Variant::FromDateTime(EncodeDateTime(2024, 3, 6, 18, 0, 0, 0)), t);
  auto lines = WorkLines({{"", 999999999.99, 1}, {"Чистка", 30000, 32767}});
  lines->First();
  lines->Edit();
  lines->FieldByName(QStringLiteral("name"))->SetAsString(LongText(250, 8));
  lines->Post();
  const struct {
    const char* File;
    std::vector<String> Values;
  } forms[] = {
      {"intake.fr3", {t.Model, t.Brand, t.DevType, t.Client, t.Phone, t.Serial, t.Comment, t.Defect}},
      {"issue.fr3", {t.Model, t.Brand, t.DevType, t.Client, t.Phone, t.Serial}},
      {"repair.fr3", {t.Model, t.Brand, t.DevType, t.Serial, t.Defect}},
  };
  for (const auto& [file, values] : forms) {
    TAppReport r(file);
    r.Source(QStringLiteral("InReport"), order.get());
    r.Source(QStringLiteral("OutReport"), lines.get());
    ASSERT_TRUE(r.Build()) << file;
    ExpectEveryTextInItsBox(r.Store, file);
    const String printed = PrintedText(r.Store);
    for (const String& value : values)
      EXPECT_TRUE(printed.contains(WithoutBlanks(value))) << file << ": " << value.left(40).toStdString();
    // The fault text goes on over the next page.
    if (QLatin1String(file) != QLatin1String("issue.fr3")) { EXPECT_GE(r.Store.Count(), 2) << file; }
    if (QLatin1String(file) != QLatin1String("intake.fr3")) {
      EXPECT_TRUE(printed.contains(WithoutBlanks(Money(999999999.99)))) << file;
      EXPECT_TRUE(printed.contains(WithoutBlanks(Money(983010000)))) << file;
    }
  }

  // The cash report: every amount at its largest.
  auto table = std::make_unique<TTestDataSet>();
  table->AddFieldDef(QStringLiteral("id"), ftInteger)
      .AddFieldDef(QStringLiteral("date_end"), ftDateTime)
      .AddFieldDef(QStringLiteral("brand"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("model"), ftWideString, 150)
      .AddFieldDef(QStringLiteral("w_total"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_buyTotal"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_total"), ftFloat);
  table->AddRecord({2147483647, Variant::FromDateTime(EncodeDateTime(2024, 3, 6, 18, 0, 0, 0)), t.Brand, t.Model,
                    999999999.99, 0.0, 999999999.99});
  table->AddRecord({7, Variant::FromDateTime(EncodeDateTime(2024, 3, 7, 18, 0, 0, 0)), QStringLiteral("Apple"),
                    QStringLiteral("iPhone 11"), 4729400.0, 0.0, 0.0});
  table->Open();
  TAppReport cash("cash.fr3");
  cash.Source(QStringLiteral("kassaReport"), table.get());
  cash.Report.OnGetValue = [](const String&, Variant& Value) { Value = QStringLiteral("2024-03-01"); };
  ASSERT_TRUE(cash.Build());
  ExpectEveryTextInItsBox(cash.Store, "cash.fr3");
  const String printed = PrintedText(cash.Store);
  for (const String& value : {t.Brand, t.Model, Money(999999999.99), Money(4729400), QStringLiteral("2147483647")})
    EXPECT_TRUE(printed.contains(WithoutBlanks(value))) << value.toStdString();
}

TEST(AppReports, TheIssueActListsAndSumsEveryLineTwinsIncluded) {
  auto order = Order(17, Variant::FromDateTime(EncodeDateTime(2024, 3, 6, 18, 0, 0, 0)));
  auto lines =
      WorkLines({{"Замена разъёма питания", 1200, 1}, {"Замена разъёма питания", 1200, 1}, {"Разъём USB-C", 350.5, 2}});
  for (const char* file : {"issue.fr3", "repair.fr3"}) {
    TAppReport r(file);
    r.Source(QStringLiteral("InReport"), order.get());
    r.Source(QStringLiteral("OutReport"), lines.get());
    ASSERT_TRUE(r.Build()) << file;
    const auto pages = r.Pages();
    ASSERT_EQ(pages.size(), 1u) << file;
    std::vector<std::string> rows;
    String total;
    for (const String& band : pages[0]) {
      if (band.startsWith(QStringLiteral("MasterData1 "))) rows.push_back(band.mid(12).toStdString());
      if (band.startsWith(QStringLiteral("Footer1 "))) total = band;
    }
    const String twin = QStringLiteral("Замена разъёма питания|1|%1|%1").arg(Money(1200));
    EXPECT_EQ(rows, (std::vector<std::string>{
                        twin.toStdString(), twin.toStdString(),
                        QStringLiteral("Разъём USB-C|2|%1|%2").arg(Money(350.5), Money(701)).toStdString()}))
        << file;
    EXPECT_TRUE(total.startsWith(QStringLiteral("Footer1 Итого к оплате:|%1").arg(Money(3101)))) << total.toStdString();
    // The order's own fields, in the header.
    EXPECT_TRUE(pages[0][1].contains(QStringLiteral("Номер заказа|17|"))) << pages[0][1].toStdString();
    EXPECT_TRUE(pages[0][1].contains(QStringLiteral("Смартфон|Samsung Galaxy A52"))) << pages[0][1].toStdString();
  }
}

TEST(AppReports, TheIntakeActShowsTheOrderRemarkAndDefect) {
  auto order = Order(21, Variant::Null());
  TAppReport r("intake.fr3");
  r.Source(QStringLiteral("InReport"), order.get());
  ASSERT_TRUE(r.Build());
  const auto pages = r.Pages();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 3u);  // the shop's header, the order, the signatures
  EXPECT_TRUE(pages[0][0].startsWith(QStringLiteral("PageHeader1 Сервисный центр «Morwick»")));
  EXPECT_TRUE(pages[0][1].contains(QStringLiteral("Номер заказа |21|"))) << pages[0][1].toStdString();
  EXPECT_TRUE(pages[0][1].contains(QStringLiteral("Царапины на корпусе\r\nНе заряжается")))
      << pages[0][1].toStdString();
  EXPECT_EQ(pages[0][2].toStdString(), "PageFooter1 Подпись Заказчика|Подпись Исполнителя");
}

TEST(AppReports, TheCashReportOfAMonth) {
  auto table = std::make_unique<TTestDataSet>();
  table->AddFieldDef(QStringLiteral("id"), ftInteger)
      .AddFieldDef(QStringLiteral("date_end"), ftDateTime)
      .AddFieldDef(QStringLiteral("brand"), ftWideString, 250)
      .AddFieldDef(QStringLiteral("model"), ftWideString, 150)
      .AddFieldDef(QStringLiteral("w_total"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_buyTotal"), ftFloat)
      .AddFieldDef(QStringLiteral("sm_total"), ftFloat);
  double buy = 0, sold = 0, works = 0;
  const int orders = 120;
  for (int i = 1; i <= orders; ++i) {
    // Every fifth order had no works: its works total is empty.
    const bool noWorks = i % 5 == 0;
    const double w = noWorks ? 0 : 100.0 * (i % 9) + 50, b = 25.5 * (i % 4), s = 40.25 * (i % 4);
    table->AddRecord({i, Variant::FromDateTime(EncodeDateTime(2024, 3, 1 + i % 31, 12, 0, 0, 0)),
                      QStringLiteral("Brand%1").arg(i % 3), QStringLiteral("M%1").arg(i),
                      noWorks ? Variant::Null() : Variant(w), b, s});
    buy += b;
    sold += s;
    works += w;
  }
  table->Open();
  TAppReport r("cash.fr3");
  r.Source(QStringLiteral("kassaReport"), table.get());
  r.Report.OnGetValue = [](const String& Name, Variant& Value) {
    if (Name.compare(QLatin1StringView("dateFrom"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-01");
    if (Name.compare(QLatin1StringView("dateTo"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-31");
  };
  ASSERT_TRUE(r.Build());
  const auto pages = r.Pages();
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0][0].toStdString(), "ReportTitle1 Отчет по кассе за период с 2024-03-01 по 2024-03-31");
  int rows = 0;
  String summary;
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::vector<String>& bands = pages[p];
    // The column heads at the top of every page (under the title on the
    // first), the page number at the bottom.
    EXPECT_EQ(bands[p == 0 ? 1 : 0].toStdString(), "PageHeader1 #|Выдан|Устройство|Затраты|Материалы|Работа|Итого")
        << p;
    EXPECT_EQ(bands.back().toStdString(), QStringLiteral("PageFooter1 Страница %1").arg(p + 1).toStdString()) << p;
    for (const String& band : bands) {
      if (band.startsWith(QStringLiteral("MasterData1 "))) ++rows;
      if (band.startsWith(QStringLiteral("ReportSummary1 "))) summary = band;
    }
  }
  EXPECT_EQ(rows, orders);
  EXPECT_EQ(summary.toStdString(), QStringLiteral("ReportSummary1 Итого по кассе:|%1|%2|%3|%4")
                                       .arg(Money(buy), Money(sold), Money(works), Money(sold + works - buy))
                                       .toStdString());
  // An order without works: zero in money format under "Работа".
  bool seen = false;
  for (const String& band : pages[0])
    if (band.startsWith(QStringLiteral("MasterData1 5|"))) {
      EXPECT_EQ(band.split(QLatin1Char('|')).at(5).toStdString(), Money(0).toStdString());
      EXPECT_EQ(band.split(QLatin1Char('|')).at(1).toStdString(), "06-03-2024");
      seen = true;
    }
  EXPECT_TRUE(seen);
}
