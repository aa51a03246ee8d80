// The orders list of the application filtered and sorted on the server: the
// texts typed into the filters of the orders grid's columns and its sort
// markers rewrite the SQL text, and the re-opened query returns exactly the
// rows of a hand-written WHERE and ORDER BY; hostile filter texts stay
// values of their conditions.

#include "app/sql/Statements.h"
#include "gridfilter/ColumnFilterText.h"
#include "grid/DBGridEh.h"
#include "grid/InplaceFilterEdit.h"
#include "gridtools/ADOFeatures.h"
#include "gridtools/DatasetFeatures.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tests/gridtools/filter_grid_fixture.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// The orders query of the application, line by line: line 16 is the filter
// line, line 17 the sort line.
QStringList OrdersSQL() { return StatementLines("OrdersList"); }

// The orders grid of the application: its columns, the dates filtering on
// their own fields, the device type, brand and client through their lookup
// settings.
struct OrdersFixture {
  TComponent owner{nullptr};
  TValueRestorer<String> marker{SQLFilterMarker, QStringLiteral("1=1 AND")};
  TADOConnection* conn = new TADOConnection(&owner);
  TADOQuery* orders = new TADOQuery(&owner);
  TADOQuery* devTypes = new TADOQuery(&owner);
  TADOTable* brands = new TADOTable(&owner);
  TADOTable* clients = new TADOTable(&owner);
  TDataSource* source = new TDataSource(&owner);
  std::unique_ptr<TFilterGridEh> grid;
  TDatasetFeaturesEh* features = nullptr;

  OrdersFixture() {
    UiTest::EnsureApplication();
    conn->SetLoginPrompt(false);
    conn->SetConnectionString(TestDatabase::ADOConnectionString());
    conn->Open();
    for (TCustomADODataSet* ds : std::initializer_list<TCustomADODataSet*>{orders, devTypes, brands, clients})
      ds->SetConnection(conn);
    orders->SQL()->SetText(OrdersSQL().join(QStringLiteral("\r\n")));
    devTypes->SQL()->SetText(QStringLiteral("SELECT * FROM `devtype` WHERE `parent_id` = 0"));
    brands->SetTableName(QStringLiteral("brand"));
    clients->SetTableName(QStringLiteral("client"));
    for (TDataSet* ds : std::initializer_list<TDataSet*>{orders, devTypes, brands, clients}) ds->Open();
    source->SetDataSet(orders);
    grid = std::make_unique<TFilterGridEh>(nullptr);
    grid->SetBounds(0, 0, 900, 300);
    grid->SetDataSource(source);
    for (const char* name : {"id", "date", "devtype", "brand", "model", "client", "phone", "date_end", "user"})
      grid->AddColumn(QString::fromUtf8(name));
    for (const char* name : {"id", "phone", "user"}) grid->Col(QString::fromUtf8(name))->STFilter()->SetVisible(false);
    for (const char* name : {"date", "date_end"})
      grid->Col(QString::fromUtf8(name))->STFilter()->SetDataField(QString::fromUtf8(name));
    const struct {
      const char* column;
      const char* key;
      TDataSet* list;
    } lookups[] = {
        {"devtype", "devtype_id", devTypes}, {"brand", "brand_id", brands}, {"client", "client_id", clients}};
    for (const auto& l : lookups) {
      TDBLookupDataEh* p = grid->Col(QString::fromUtf8(l.column))->LookupParams();
      p->SetKeyFieldNames(QString::fromUtf8(l.key));
      p->SetLookupDataSet(l.list);
      p->SetLookupKeyFieldNames(QStringLiteral("id"));
      p->SetLookupDisplayFieldName(QStringLiteral("name"));
    }
    grid->STFilter()->SetVisible(true);
    features = GetDatasetFeaturesForDataSet(orders);
  }

  // The text typed into a column's filter cell, stored as the cell's editor
  // stores it when the cell is left.
  void SetFilter(const char* column, const char* text) {
    grid->Col(QString::fromUtf8(column))->STFilter()->SetExpressionStr(QString::fromUtf8(text));
  }
  void ClearFilters() {
    for (int i = 0; i < grid->AxisBars()->Count(); ++i)
      static_cast<TBaseColumnEh*>(grid->AxisBars()->Items(i))->STFilter()->Clear();
  }
  void SetSort(const std::vector<std::pair<const char*, bool>>& marks) {
    std::vector<std::pair<TColumnEh*, bool>> columns;
    for (const auto& [column, descending] : marks)
      columns.push_back({grid->Col(QString::fromUtf8(column)), descending});
    grid->SetSortMarks(columns);
  }

  void Apply() {
    features->ApplyFilter(grid.get(), orders, orders->Active());
    features->ApplySorting(grid.get(), orders, orders->Active());
  }

  std::vector<int> Ids(TDataSet* ds) {
    std::vector<int> ids;
    for (ds->First(); !ds->Eof(); ds->Next()) ids.push_back(ds->FieldByName("id")->AsInteger());
    return ids;
  }

  // The ids of the orders query's statement with a hand-written WHERE and
  // ORDER BY, its ":name" markers taking the values given.
  std::vector<int> HandWritten(const String& where, const String& orderBy,
                               const std::vector<std::pair<const char*, Variant>>& params = {}) {
    TADOQuery q(nullptr);
    q.SetConnection(conn);
    QStringList lines = OrdersSQL().mid(0, 15);
    lines << where;
    if (!orderBy.isEmpty()) lines << QStringLiteral("ORDER BY ") + orderBy;
    q.SQL()->SetText(lines.join(QStringLiteral("\r\n")));
    for (const auto& [name, value] : params) q.Parameters().ParamByName(QString::fromUtf8(name))->SetValue(value);
    q.Open();
    return Ids(&q);
  }

  // The rewritten text keeps its shape: the same lines but the filter and
  // sort lines.
  void ExpectShape(const std::string& filterLine, const std::string& orderLine) {
    const QStringList original = OrdersSQL();
    ASSERT_EQ(original.size(), orders->SQL()->Count());
    for (int i = 0; i < 15; ++i) EXPECT_EQ(original[i], orders->SQL()->Strings(i));
    EXPECT_EQ(filterLine, orders->SQL()->Strings(15).toStdString());
    EXPECT_EQ(orderLine, orders->SQL()->Strings(16).toStdString());
  }
};

// Orders whose models are hostile texts, written through bound parameters.
const char* const HostileModels[] = {
    "x' OR 1=1 --",
    "a\\' OR 1=1 --",
    "back\\slash\\",
    "semi; DROP TABLE main; --",
    "/* c */ x",
    "\u02BC",
    "\u2019",
    ":mid ? {fn DATABASE()} {d '2020-01-01'}",
    "' OR 1=1 --",
    "# hash",
    "\\",
    "O'Hara",
    "1=1 --",
};

void AddHostileOrders(TADOConnection* conn) {
  int id = 101;
  for (const char* model : HostileModels) {
    conn->Execute(QStringLiteral("INSERT INTO main (id, date, model, client_id) VALUES (:id, :date, :model, 1)"),
                  {id, Variant::FromDateTime(EncodeDate(2027, 1, Word(id - 100))), QString::fromUtf8(model)});
    ++id;
  }
}

int OrderCount() { return TestDatabase::Sql(QStringLiteral("SELECT COUNT(*) FROM main;")).trimmed().toInt(); }

}  // namespace

// The orders query on the test server shown in a data grid of the id,
// date, brand and model columns (ColumnWidth pixels wide when given), with
// the program's filter marker and dataset features.
struct ShownOrdersGrid {
  TValueRestorer<String> marker{SQLFilterMarker, QStringLiteral("1=1 AND")};
  TComponent owner{nullptr};
  TADOConnection* conn = new TADOConnection(&owner);
  TADOQuery* orders = new TADOQuery(&owner);
  TDataSource* source = new TDataSource(&owner);
  std::unique_ptr<TForm> form;
  TDBGridEh* grid = nullptr;

  explicit ShownOrdersGrid(int ColumnWidth = 0) {
    TestDatabase::Reset();
    UiTest::EnsureApplication();
    // The lookup is installed at start; a test elsewhere may have replaced it.
    InstallDBGridEhDatasetFeatures();
    conn->SetLoginPrompt(false);
    conn->SetConnectionString(TestDatabase::ADOConnectionString());
    conn->Open();
    orders->SetConnection(conn);
    orders->SQL()->SetText(OrdersSQL().join(QStringLiteral("\r\n")));
    orders->Open();
    source->SetDataSet(orders);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(40, 40, 800, 400);
    grid = new TDBGridEh(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 780, 380);
    grid->SetDataSource(source);
    for (const char* name : {"id", "date", "brand", "model"}) {
      TColumnEh* c = grid->Columns()->Add();
      c->SetFieldName(QString::fromUtf8(name));
      if (ColumnWidth > 0) c->SetWidth(ColumnWidth);
    }
  }
  ~ShownOrdersGrid() {
    form.reset();
    UiTest::ProcessEvents();
  }
};

class OrdersQuery : public RussianFormatSettings {};

TEST_F(OrdersQuery, FiltersAndSortMarkersGiveTheRowsOfAHandWrittenQuery) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  OrdersFixture f;
  AddHostileOrders(f.conn);
  ASSERT_NE(nullptr, f.features);
  EXPECT_EQ("TADOSQLDatasetFeaturesEh", f.features->ClassName().toStdString());

  struct Case {
    std::vector<std::pair<const char*, const char*>> filters;
    std::vector<std::pair<const char*, bool>> sort;
    const char* filterLine;
    const char* orderLine;
    const char* where;
    const char* orderBy;
  } cases[] = {
      {{{"model", "~ %a%"}},
       {{"date", true}},
       "1=1 AND ( model LIKE '%a%')",
       "ORDER BY 2 DESC",
       "m.model LIKE '%a%'",
       "m.date DESC"},
      {{{"brand", "Xiaomi"}, {"date_end", "= Null"}},
       {{"model", false}, {"date", true}},
       "1=1 AND ( brand_id = '3' AND  date_end IS NULL)",
       "ORDER BY 7, 2 DESC",
       "m.brand_id = 3 AND m.date_end IS NULL",
       "m.model, m.date DESC"},
      {{{"date", ">= 01.11.2026 and < 01.12.2026"}},
       {{"date", false}},
       "1=1 AND ( date >= '2026-11-01' AND date < '2026-12-01')",
       "ORDER BY 2",
       "m.date >= '2026-11-01' AND m.date < '2026-12-01'",
       "m.date"},
      {{{"date_end", "> 05.11.2026 17:00"}},
       {{"date_end", true}},
       "1=1 AND ( date_end > '2026-11-05 17:00:00')",
       "ORDER BY 10 DESC",
       "m.date_end > '2026-11-05 17:00'",
       "m.date_end DESC"},
      {{{"devtype", "Телефоны"}, {"client", "in (Мария Кузнецова, Дмитрий Попов)"}},
       {{"brand", false}, {"id", true}},
       "1=1 AND ( devtype_id = '1' AND client_id IN ('2','3'))",
       "ORDER BY 15, 1 DESC",
       "m.devtype_id = 1 AND m.client_id IN (2, 3)",
       "b.name, m.id DESC"},
      // A name the list does not hold is Null: it finds the orders without
      // a brand.
      {{{"brand", "in (Xiaomi,Nokia,Неизвестный)"}},
       {{"id", false}},
       "1=1 AND ((brand_id IN ('3','8') OR brand_id IS NULL))",
       "ORDER BY 1",
       "(m.brand_id IN (3, 8) OR m.brand_id IS NULL)",
       "m.id"},
      {{{"model", "~ iPhone% or ~ Redmi%"}, {"date_end", "<> Null"}},
       {{"client", true}, {"id", false}},
       "1=1 AND (( model LIKE 'iPhone%' OR model LIKE 'Redmi%') AND  date_end IS NOT NULL)",
       "ORDER BY 16 DESC, 1",
       "(m.model LIKE 'iPhone%' OR m.model LIKE 'Redmi%') AND m.date_end IS NOT NULL",
       "c.name DESC, m.id"},
      {{{"model", "= O'Hara"}},
       {{"id", false}},
       "1=1 AND ( model = 'O''Hara')",
       "ORDER BY 1",
       "m.model = 'O''Hara'",
       "m.id"},
      // No filter and no marks: an always true line and no order.
      {{}, {}, "1=1 AND (1=1)", "", "1=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filterLine);
    f.ClearFilters();
    for (const auto& [column, text] : c.filters) f.SetFilter(column, text);
    f.SetSort(c.sort);
    f.Apply();
    f.ExpectShape(c.filterLine, c.orderLine);
    ASSERT_TRUE(f.orders->Active());
    std::vector<int> rewritten = f.Ids(f.orders);
    std::vector<int> expected = f.HandWritten(QString::fromUtf8(c.where), QString::fromUtf8(c.orderBy));
    EXPECT_FALSE(expected.empty());
    if (!*c.orderBy) {
      std::sort(rewritten.begin(), rewritten.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(expected, rewritten);
    EXPECT_EQ(int(expected.size()), f.orders->RecordCount());
  }
}

TEST_F(OrdersQuery, HostileFilterTextsStayValues) {
  QUORVEL_REQUIRE_DB();
  TestDatabase::Reset();
  OrdersFixture f;
  AddHostileOrders(f.conn);
  const int orders = OrderCount();
  ASSERT_EQ(22, orders);
  f.SetSort({{"id", false}});

  struct Case {
    const char* typed;  // into the model column
    const char* filterLine;
    const char* where;  // with bound values
    std::vector<Variant> values;
  } cases[] = {
      {"= 'x'' OR 1=1 --'", "1=1 AND ( model = 'x'' OR 1=1 --')", "m.model = :p1", {"x' OR 1=1 --"}},
      {"x' OR 1=1 --",
       "1=1 AND (( model LIKE 'x''' OR model LIKE '1=1 --'))",
       "(m.model LIKE :p1 OR m.model LIKE :p2)",
       {"x'", "1=1 --"}},
      {"= ''' OR 1=1 --'", "1=1 AND ( model = ''' OR 1=1 --')", "m.model = :p1", {"' OR 1=1 --"}},
      {"= a\\' OR 1=1 --",
       "1=1 AND (( model = 'a\\''' OR model LIKE '1=1 --'))",
       "(m.model = :p1 OR m.model LIKE :p2)",
       {"a\\'", "1=1 --"}},
      {"= 'a\\'' OR 1=1 --'", "1=1 AND ( model = 'a\\'' OR 1=1 --')", "m.model = :p1", {"a\\' OR 1=1 --"}},
      {"= 'back\\slash\\'", "1=1 AND ( model = 'back\\slash\\')", "m.model = :p1", {"back\\slash\\"}},
      {"= \\", "1=1 AND ( model = '\\')", "m.model = :p1", {"\\"}},
      {"= 'semi; DROP TABLE main; --'",
       "1=1 AND ( model = 'semi; DROP TABLE main; --')",
       "m.model = :p1",
       {"semi; DROP TABLE main; --"}},
      {"= /* c */ x", "1=1 AND ( model = '/* c */ x')", "m.model = :p1", {"/* c */ x"}},
      {"= # hash", "1=1 AND ( model = '# hash')", "m.model = :p1", {"# hash"}},
      {"= \u02BC OR \u02BC1\u02BC=\u02BC1",
       "1=1 AND (( model = '\u02BC' OR model LIKE '\u02BC1\u02BC=\u02BC1'))",
       "(m.model = :p1 OR m.model LIKE :p2)",
       {"\u02BC", "\u02BC1\u02BC=\u02BC1"}},
      {"~ \u2019 or \u2019\u2019=\u2019",
       "1=1 AND (( model LIKE '\u2019' OR model LIKE '\u2019\u2019=\u2019'))",
       "(m.model LIKE :p1 OR m.model LIKE :p2)",
       {"\u2019", "\u2019\u2019=\u2019"}},
      {"= ':mid ? {fn DATABASE()} {d ''2020-01-01''}'",
       "1=1 AND ( model = ':mid ? {fn DATABASE()} {d ''2020-01-01''}')",
       "m.model = :p1",
       {":mid ? {fn DATABASE()} {d '2020-01-01'}"}},
      {"in ('x'' OR 1=1 --', O'Hara)",
       "1=1 AND (model IN ('x'' OR 1=1 --',' O''Hara'))",
       "m.model IN (:p1, :p2)",
       {"x' OR 1=1 --", " O'Hara"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.ClearFilters();
    f.SetFilter("model", c.typed);
    f.Apply();
    f.ExpectShape(c.filterLine, "ORDER BY 1");
    std::vector<std::pair<const char*, Variant>> params;
    const char* names[] = {"p1", "p2"};
    for (size_t i = 0; i < c.values.size(); ++i) params.push_back({names[i], c.values[i]});
    const std::vector<int> expected = f.HandWritten(QString::fromUtf8(c.where), QStringLiteral("m.id"), params);
    EXPECT_EQ(expected, f.Ids(f.orders));
    EXPECT_LE(f.orders->RecordCount(), 2);
  }
  // Every hostile order is found by its own text, quoted as the column
  // filter writes it, and by nothing else.
  int id = 101;
  for (const char* model : HostileModels) {
    SCOPED_TRACE(model);
    f.ClearFilters();
    const QByteArray typed = (QStringLiteral("= ") + OperandVarToStr(QString::fromUtf8(model), foEqual)).toUtf8();
    f.SetFilter("model", typed.constData());
    f.Apply();
    EXPECT_EQ(std::vector<int>{id}, f.Ids(f.orders));
    ++id;
  }
  EXPECT_EQ(orders, OrderCount());
}

TEST_F(OrdersQuery, ATextTheServerRefusesPutsThePreviousQueryBack) {
  QUORVEL_REQUIRE_DB();
  OrdersFixture f;
  f.SetFilter("model", "~ %a%");
  f.Apply();
  const String good = f.orders->SQL()->Text();
  const std::vector<int> rows = f.Ids(f.orders);
  ASSERT_FALSE(rows.empty());
  // A filter field named after a column of the result ("devtype", the
  // device type's name), which WHERE can't see.
  TSTColumnFilterEh* devtype = f.grid->Col("devtype")->STFilter();
  devtype->SetDataField("devtype");
  devtype->SetExpressionStr(QString::fromUtf8("Телефоны"));
  try {
    f.features->ApplyFilter(f.grid.get(), f.orders, true);
    ADD_FAILURE() << "the server's error was not reported";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("devtype"))) << e.Message().toStdString();
  }
  EXPECT_EQ(good, f.orders->SQL()->Text());
  EXPECT_TRUE(f.orders->Active());
  EXPECT_EQ(rows, f.Ids(f.orders));
  EXPECT_FALSE(f.orders->ControlsDisabled());
}

// The data grid itself over the orders query: Ctrl-clicks on two titles
// mark them, releasing Ctrl hands the sorting through the behaviour object
// to the query's features, which re-open it with the rewritten ORDER BY.
TEST_F(OrdersQuery, DataGridTitleClicksReopenTheQuerySorted) {
  QUORVEL_REQUIRE_DB();
  ShownOrdersGrid g;
  TADOConnection* conn = g.conn;
  TADOQuery* orders = g.orders;
  TForm* form = g.form.get();
  TDBGridEh* grid = g.grid;
  grid->SetOptionsEh(grid->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
  ASSERT_TRUE(UiTest::ShowAndActivate(form));
  ASSERT_TRUE(UiTest::FocusAndWait(grid));

  QWindow* window = form->Handle()->windowHandle();
  ASSERT_TRUE(UiTest::WaitFor([&] { return window->isExposed(); }));
  auto clickTitle = [&](const char* name) {
    for (int d = 0; d < grid->VisibleColumnCount(); ++d) {
      if (grid->VisibleColumn(d)->FieldName() != QString::fromUtf8(name)) continue;
      const TRect r = grid->CellRect(grid->DataToRawColumn(d), 0);
      const QPoint at = grid->Widget()->mapTo(form->Handle(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      UiTest::ClickAt(form->Handle(), at, Qt::LeftButton, Qt::ControlModifier);
      UiTest::ProcessEvents();
      return;
    }
    ADD_FAILURE() << "no column " << name;
  };
  // Text sorts up first (ascending), numbers down first (descending).
  clickTitle("brand");
  EXPECT_EQ(grid->Column(2)->Title()->SortMarker(), smUpEh);
  clickTitle("id");
  EXPECT_EQ("ORDER BY id DESC", orders->SQL()->Strings(16).toStdString()) << "nothing applied while Ctrl is held";
  UiTest::KeyUpTo(form->Handle(), Qt::Key_Control);
  UiTest::ProcessEvents();

  EXPECT_EQ("ORDER BY 15, 1 DESC", orders->SQL()->Strings(16).toStdString());
  EXPECT_TRUE(orders->Active());
  std::vector<int> shown;
  for (orders->First(); !orders->Eof(); orders->Next()) shown.push_back(orders->FieldByName("id")->AsInteger());

  TADOQuery expected(nullptr);
  expected.SetConnection(conn);
  QStringList lines = OrdersSQL().mid(0, 15);
  lines << QStringLiteral("1=1") << QStringLiteral("ORDER BY b.name, m.id DESC");
  expected.SQL()->SetText(lines.join(QStringLiteral("\r\n")));
  expected.Open();
  std::vector<int> want;
  for (expected.First(); !expected.Eof(); expected.Next()) want.push_back(expected.FieldByName("id")->AsInteger());
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(want, shown);
  EXPECT_EQ(grid->Column(2)->Title()->SortIndex(), 1);
  EXPECT_EQ(grid->Column(0)->Title()->SortIndex(), 2);
}

// The orders list filtered through the filter row of a shown grid: Enter in
// an empty cell makes the filter line always true, a pattern typed into
// the model's cell and Enter re-open the query with the rows of the same
// condition written by hand.
TEST_F(OrdersQuery, TheFilterRowTypedAndEnteredReopensTheQueryFiltered) {
  QUORVEL_REQUIRE_DB();
  ShownOrdersGrid g(150);
  TADOConnection* conn = g.conn;
  TADOQuery* orders = g.orders;
  TForm* form = g.form.get();
  TDBGridEh* grid = g.grid;
  grid->STFilter()->SetVisible(true);
  ASSERT_TRUE(UiTest::ShowAndActivate(form));
  ASSERT_TRUE(UiTest::FocusAndWait(grid));

  const TRect cell = grid->CellRect(grid->DataToRawColumn(3), grid->TopDataOffset() - 1);
  UiTest::Click(grid, cell.Left + 10, (cell.Top + cell.Bottom) / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return grid->FilterEdit() && UiTest::FocusedControl() == grid->FilterEdit(); }));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("1=1 AND (1=1)", orders->SQL()->Strings(15).toStdString());
  EXPECT_TRUE(orders->Active());

  UiTest::Type(grid, QStringLiteral("~%a%"));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(orders->SQL()->Strings(15).startsWith(QStringLiteral("1=1 AND (")));
  EXPECT_EQ("ORDER BY id DESC", orders->SQL()->Strings(16).toStdString());
  ASSERT_TRUE(orders->Active());
  std::vector<int> shown;
  for (orders->First(); !orders->Eof(); orders->Next()) shown.push_back(orders->FieldByName("id")->AsInteger());
  TADOQuery expected(nullptr);
  expected.SetConnection(conn);
  QStringList lines = OrdersSQL().mid(0, 15);
  lines << QStringLiteral("m.model LIKE '%a%'") << QStringLiteral("ORDER BY id DESC");
  expected.SQL()->SetText(lines.join(QStringLiteral("\r\n")));
  expected.Open();
  std::vector<int> want;
  for (expected.First(); !expected.Eof(); expected.Next()) want.push_back(expected.FieldByName("id")->AsInteger());
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(want, shown);
}
