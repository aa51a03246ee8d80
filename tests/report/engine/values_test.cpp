// Values of expressions: the name chain (data fields, system variables, the
// host's values, report and global variables, script variables), compiled
// expressions, IIF, and the totals of SUM, AVG, MIN, MAX and COUNT.

#include "engine_fixture.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "report/Aggregates.h"
#include "report/Engine.h"
#include "report/ExpressionCache.h"
#include "report/FR2Events.h"
#include "report/NameResolutions.h"
#include "report/Variables.h"
#include "script/Script.h"
#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A data source of the report named Name over Table, owned by the report's
// test fixture.
TfrxDBDataset* AddSource(TEngineReport& R, const QString& Name, TDataSet* Table) {
  auto* s = new TfrxDBDataset(nullptr);
  R.DataSets.emplace_back(s);
  s->SetUserName(Name);
  s->SetDataSet(Table);
  R.Report.DataSets()->Add(s);
  return s;
}

// A report whose data source "InReport" reads a table of one row with an
// integer, a text and a Boolean field, all Null, and an amount.
struct TFieldReport : TEngineReport {
  TFieldReport() {
    Table.AddFieldDef(QStringLiteral("id"), ftInteger)
        .AddFieldDef(QStringLiteral("name"), ftWideString, 40)
        .AddFieldDef(QStringLiteral("paid"), ftBoolean)
        .AddFieldDef(QStringLiteral("a"), ftInteger)
        .AddFieldDef(QStringLiteral("b"), ftInteger);
    Table.AddRecord({Variant::Null(), Variant::Null(), Variant::Null(), 2, 3});
    Table.Open();
    Source = AddSource(*this, QStringLiteral("InReport"), &Table);
    Report.DataSets()->Initialize();
    Report.PrepareScript();
  }
  TTestDataSet Table;
  TfrxDBDataset* Source;
};

}  // namespace

TEST(ReportValues, NullFieldsConvertByTheirType) {
  TFieldReport r;
  struct TCase {
    const char* Expr;
    bool Convert;
    Variant Expected;
  };
  const std::vector<TCase> cases = {
      {"InReport.\"id\"", true, Variant(0)},         {"InReport.\"name\"", true, Variant(String())},
      {"InReport.\"paid\"", true, Variant(false)},   {"InReport.\"id\"", false, Variant::Null()},
      {"InReport.\"name\"", false, Variant::Null()}, {"InReport.\"a\"", true, Variant(2)},
  };
  for (const TCase& c : cases) {
    r.Report.EngineOptions()->SetConvertNulls(c.Convert);
    const Variant v = r.Report.Calc(QString::fromUtf8(c.Expr));
    EXPECT_EQ(v.VType(), c.Expected.VType()) << c.Expr << " " << c.Convert;
    EXPECT_TRUE(v.IsNull() ? c.Expected.IsNull() : VarEqual(v, c.Expected)) << c.Expr << " " << c.Convert;
  }
  EXPECT_EQ(r.Errors().toStdString(), "");
}

TEST(ReportValues, OnlyAWholeFieldNameIsAField) {
  TFieldReport r;
  TfrxDataSet* ds = nullptr;
  String field;
  // The second time from the names split the first time.
  for (int pass = 0; pass < 2; ++pass) {
    r.Report.GetDatasetAndField(QStringLiteral("InReport.\"a\""), ds, field);
    EXPECT_EQ(ds, r.Source);
    EXPECT_EQ(field, QStringLiteral("a"));
    for (const char* text :
         {"InReport.\"a\" + InReport.\"b\"", "InReport.\"a\" + 1", "Other.\"a\"", "InReport.a", "\"a\""}) {
      r.Report.GetDatasetAndField(QString::fromUtf8(text), ds, field);
      EXPECT_FALSE(ds) << text;
      EXPECT_TRUE(field.isEmpty()) << text;
    }
  }
  // A name split before names no source once its source is gone.
  r.Report.DataSets()->Delete(QStringLiteral("InReport"));
  r.Report.GetDatasetAndField(QStringLiteral("InReport.\"a\""), ds, field);
  EXPECT_FALSE(ds);
  EXPECT_TRUE(field.isEmpty());
  r.Report.DataSets()->Add(r.Source);
  // A longer text is an expression: compiled, not read as a field named
  // `a" + InReport."b`.
  EXPECT_EQ(r.Report.Calc(QStringLiteral("<InReport.\"a\"> + <InReport.\"b\">")).AsInteger(), 5);
  EXPECT_THROW(r.Report.Calc(QStringLiteral("InReport.\"a\" + InReport.\"b\"")), Exception);
  EXPECT_TRUE(r.Errors().startsWith(QStringLiteral("Error in expression 'InReport.\"a\" + InReport.\"b\"'")))
      << r.Errors().toStdString();
  EXPECT_FALSE(r.Errors().contains(QStringLiteral("not found"))) << r.Errors().toStdString();
}

// A field name read row after row keeps its data source and field; each
// change of the data sources, their names or their fields finds them again.
// The names are kept in the text objects and the compiled expressions from
// build to build, as a report printed again keeps them.
TEST(ReportValues, AFieldKeptFromBuildToBuildFollowsItsDataSource) {
  TTestDataSet first, second, third;
  first.AddFieldDef(QStringLiteral("id"), ftInteger).AddFieldDef(QStringLiteral("v"), ftWideString, 20);
  first.AddRecord({1, QStringLiteral("one")});
  first.AddRecord({2, QStringLiteral("two")});
  // "v" at another place and of another type.
  second.AddFieldDef(QStringLiteral("w"), ftWideString, 20).AddFieldDef(QStringLiteral("v"), ftInteger);
  second.AddRecord({QStringLiteral("x"), 10});
  second.AddRecord({QStringLiteral("y"), 20});
  third.AddFieldDef(QStringLiteral("v"), ftWideString, 20);
  third.AddRecord({QStringLiteral("other")});
  for (TTestDataSet* t : {&first, &second, &third}) t->Open();

  TEngineReport r;
  auto src = std::make_unique<TfrxDBDataset>(nullptr);
  src->SetUserName(QStringLiteral("Src"));
  src->SetDataSet(&first);
  r.Report.DataSets()->Add(src.get());
  auto other = std::make_unique<TfrxDBDataset>(nullptr);
  other->SetDataSet(&third);
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetDataSet(src.get());
  r.Memo(data, QStringLiteral("[Src.\"v\"]/[VarToStr(<Src.\"v\">)]"));

  struct TStep {
    const char* Change;
    std::function<void()> Make;
    Lines Expected;
  };
  const TStep steps[] = {
      {"the first build", [] {}, {"Data 0 one/one", "Data 20 two/two"}},
      {"the same again", [] {}, {"Data 0 one/one", "Data 20 two/two"}},
      {"another table with other fields", [&] { src->SetDataSet(&second); }, {"Data 0 10/10", "Data 20 20/20"}},
      {"the table closed and opened with \"v\" another of its fields",
       [&] {
         src->SetDataSet(&first);
         src->FieldAliases()->SetText(QStringLiteral("id=v\r\n"));
         first.Close();
         first.Open();
       },
       {"Data 0 1/1", "Data 20 2/2"}},
      {"the source renamed, another one named as it was",
       [&] {
         src->SetUserName(QStringLiteral("Old"));
         other->SetUserName(QStringLiteral("Src"));
         r.Report.DataSets()->Add(other.get());
       },
       {"Data 0 other/other", "Data 20 other/other"}},
      {"the other one's name given back",
       [&] {
         other->SetUserName(QStringLiteral("Third"));
         src->SetUserName(QStringLiteral("Src"));
       },
       {"Data 0 1/1", "Data 20 2/2"}},
  };
  for (const TStep& step : steps) {
    step.Make();
    ASSERT_TRUE(r.Build()) << step.Change << ": " << r.Errors().toStdString();
    EXPECT_EQ(Std(r.Bands(0)), step.Expected) << step.Change;
  }
  // Removed from the report's list, the name is no field any more: the
  // text's expression is compiled and fails, the script's Get finds nothing.
  r.Report.DataSets()->Delete(QStringLiteral("Src"));
  r.Build();
  EXPECT_TRUE(r.Errors().contains(QStringLiteral("Error in expression 'Src.\"v\"'"))) << r.Errors().toStdString();
}

// An expression that reads only fields is computed once while its fields
// stay on their records unchanged: a text and a total of the same expression
// (the total's without the text's brackets) share its value. Every way a
// field's value can change between the two is seen: each step below is
// followed by the expression and its bracketed twin, which would show the
// value kept before the step if the step went unnoticed.
TEST(ReportValues, AKeptExpressionFollowsEveryChangeOfItsFields) {
  TTestDataSet master, detail;
  master.AddFieldDef(QStringLiteral("id"), ftInteger).AddFieldDef(QStringLiteral("a"), ftFloat);
  master.AddFieldDef(QStringLiteral("b"), ftInteger);
  master.AddRecord({1, 1.5, 10});
  master.AddRecord({2, 2.5, 20});
  master.AddRecord({3, 3.5, 30});
  // The detail rows of the master's current row (as a detail query shows
  // them), filtered again whenever the master moves.
  detail.AddFieldDef(QStringLiteral("master"), ftInteger).AddFieldDef(QStringLiteral("x"), ftInteger);
  for (int m = 1; m <= 3; ++m) detail.AddRecord({m, m * 1000});
  detail.SetOnFilterRecord([&](TDataSet* D, bool& Accept) {
    Accept =
        D->FieldByName(QStringLiteral("master"))->AsInteger() == master.FieldByName(QStringLiteral("id"))->AsInteger();
  });
  master.Open();
  detail.Open();
  detail.SetFiltered(true);

  TEngineReport r;
  AddSource(r, QStringLiteral("M"), &master);
  AddSource(r, QStringLiteral("D"), &detail);
  r.Report.DataSets()->Initialize();
  r.Report.PrepareScript();

  const String plain = QStringLiteral("StrToFloat(<M.\"a\">) * 2 + <M.\"b\"> + <D.\"x\">");
  const String twin = QStringLiteral(" ( ") + plain + QStringLiteral(" ) ");
  auto expected = [&] {
    return master.FieldByName(QStringLiteral("a"))->AsFloat() * 2 +
           master.FieldByName(QStringLiteral("b"))->AsInteger() + detail.FieldByName(QStringLiteral("x"))->AsInteger();
  };
  auto masterMoved = [&] { detail.Refresh(); };
  struct TStep {
    const char* Change;
    std::function<void()> Make;
  };
  const TStep steps[] = {
      {"none", [] {}},
      {"the next row",
       [&] {
         master.Next();
         masterMoved();
       }},
      {"the last row",
       [&] {
         master.Last();
         masterMoved();
       }},
      {"a row back",
       [&] {
         master.MoveBy(-1);
         masterMoved();
       }},
      {"the first row",
       [&] {
         master.First();
         masterMoved();
       }},
      {"a field edited, not posted",
       [&] {
         master.Edit();
         master.FieldByName(QStringLiteral("a"))->SetAsFloat(7.25);
       }},
      {"posted", [&] { master.Post(); }},
      {"another field edited",
       [&] {
         master.Edit();
         master.FieldByName(QStringLiteral("b"))->SetAsInteger(99);
       }},
      {"cancelled", [&] { master.Cancel(); }},
      {"a row by its number",
       [&] {
         master.SetRecNo(3);
         masterMoved();
       }},
      {"a row found",
       [&] {
         master.Locate(QStringLiteral("id"), Variant(2), TLocateOptions());
         masterMoved();
       }},
      {"a filter that leaves other rows",
       [&] {
         master.SetFilter(QStringLiteral("id > 2"));
         master.SetFiltered(true);
         masterMoved();
       }},
      {"the filter off",
       [&] {
         master.SetFiltered(false);
         masterMoved();
       }},
      {"a row added and gone to",
       [&] {
         master.AddRecord({4, 9.5, 40});
         master.Last();
         masterMoved();
       }},
      {"the detail's row edited",
       [&] {
         detail.Edit();
         detail.FieldByName(QStringLiteral("x"))->SetAsInteger(5);
         detail.Post();
       }},
      {"refreshed",
       [&] {
         master.Refresh();
         detail.Refresh();
       }},
      {"closed and opened",
       [&] {
         master.Close();
         master.Open();
         master.Next();
         masterMoved();
       }},
      {"the detail's filter off",
       [&] {
         detail.SetFiltered(false);
         detail.Last();
       }},
  };
  for (const TStep& step : steps) {
    step.Make();
    const double want = expected();
    EXPECT_DOUBLE_EQ(r.Report.Calc(plain).AsDouble(), want) << step.Change;
    EXPECT_DOUBLE_EQ(r.Report.Calc(twin).AsDouble(), want) << step.Change;
    EXPECT_DOUBLE_EQ(r.Report.Calc(plain).AsDouble(), want) << step.Change;
  }
  EXPECT_EQ(r.Errors().toStdString(), "");
}

// A field alone and a function of one argument on a field are computed as
// the compiled expression computes them: the same value, and a failure
// listed with the same message.
TEST(ReportValues, ASimpleExpressionOfAFieldGivesWhatItsScriptGives) {
  TTestDataSet table;
  table.AddFieldDef(QStringLiteral("s"), ftWideString, 20).AddFieldDef(QStringLiteral("n"), ftFloat);
  table.AddRecord({QStringLiteral(" 12 "), 2.5});
  table.AddRecord({QStringLiteral("abc"), Variant::Null()});
  table.Open();
  TEngineReport r;
  AddSource(r, QStringLiteral("T"), &table);
  r.Report.DataSets()->Initialize();
  r.Report.PrepareScript();
  // Each shape, and the same made longer so that the script computes it.
  const char* const shapes[][2] = {
      {"<T.\"n\">", "<T.\"n\"> * 1"},
      {"StrToInt(<T.\"s\">)", "StrToInt(<T.\"s\">) * 1"},
      {"Trim(<T.\"s\">)", "Trim(<T.\"s\">) + ''"},
      {"( Round( <T.\"n\"> ) )", "Round(<T.\"n\">) * 1"},
  };
  auto calc = [&](const char* Text) {
    r.Report.Errors()->Clear();
    try {
      return VarToStr(r.Report.Calc(QString::fromUtf8(Text)));
    } catch (const Exception& e) {
      return QStringLiteral("raised ") + e.Message() + QStringLiteral(" listed ") + r.Errors();
    }
  };
  for (int row = 0; row < 2; ++row) {
    for (const auto& shape : shapes) {
      const String simple = calc(shape[0]);
      EXPECT_EQ(simple.toStdString(), calc(shape[1]).toStdString()) << shape[0] << " row " << row;
      EXPECT_EQ(simple.toStdString(), calc(shape[0]).toStdString()) << shape[0] << " again, row " << row;
    }
    table.Next();
  }
}

// Operators between fields, literals and library calls, computed by the
// report without running the expression's compiled function: each gives what
// the script gives for the same text (the script computes a text with a
// comment), the value and its type, or the failure and its message, for
// every pair of operand types (numbers, texts, Null, dates, currency,
// Booleans) under either handling of Null fields.
TEST(ReportValues, OperatorsBetweenPartsGiveWhatTheScriptGives) {
  TTestDataSet table;
  table.AddFieldDef(QStringLiteral("i"), ftInteger).AddFieldDef(QStringLiteral("f"), ftFloat);
  table.AddFieldDef(QStringLiteral("s"), ftWideString, 20).AddFieldDef(QStringLiteral("n"), ftWideString, 20);
  table.AddFieldDef(QStringLiteral("d"), ftDateTime).AddFieldDef(QStringLiteral("c"), ftCurrency);
  table.AddFieldDef(QStringLiteral("b"), ftBoolean);
  table.AddRecord(
      {7, 2.5, QStringLiteral("12"), Variant::Null(), Variant::FromDateTime(EncodeDate(2024, 3, 8) + 0.5), 3.25, true});
  table.AddRecord({Variant::Null(), 0.0, QStringLiteral("abc"), QStringLiteral(""), Variant::Null(), 0.0, false});
  table.Open();
  TEngineReport r;
  AddSource(r, QStringLiteral("T"), &table);
  r.Report.DataSets()->Initialize();
  r.Report.PrepareScript();

  const char* const operands[] = {
      "<T.\"i\">",
      "<T.\"f\">",
      "<T.\"s\">",
      "<T.\"n\">",
      "<T.\"d\">",
      "<T.\"c\">",
      "<T.\"b\">",
      "12",
      "1.5",
      "'7'",
      "'x'",
      "StrToFloat(<T.\"s\">)",
      "FormatDateTime('dd-mm-yyyy', <T.\"d\">)",
      "Copy(<T.\"s\">, 1, 1)",
  };
  std::vector<String> texts;
  for (const char* op : {" + ", " - ", " * ", " / "})
    for (const char* left : operands)
      for (const char* right : operands) texts.push_back(QString::fromUtf8(left) + QLatin1StringView(op) + right);
  for (const char* longer : {
           "<T.\"i\"> + <T.\"f\"> * 2 - <T.\"c\"> / 4",
           "(<T.\"s\"> + '1') + <T.\"i\">",
           "7 - 2 - 1",
           "12 / 5 / 2",
           "2 * (3 + <T.\"i\">)",
           "((<T.\"f\">))",
           "Round(<T.\"f\"> * 3 / 2) + Length(<T.\"s\">)",
           "StrToFloat(<T.\"s\">)+StrToFloat(<T.\"f\">)-StrToFloat(<T.\"c\">)",
           "IntToStr(<T.\"i\">) + FloatToStr(<T.\"f\">)",
       })
    texts.push_back(QString::fromUtf8(longer));

  const String byScript = QStringLiteral(" {by the script}");
  auto calc = [&](const String& Text) {
    r.Report.Errors()->Clear();
    String got;
    try {
      const Variant v = r.Report.Calc(Text);
      got = QString::number(v.VType()) + QLatin1Char(' ') + VarToStr(v);
    } catch (const Exception& e) {
      got = QStringLiteral("raised ") + e.Message() + QStringLiteral(" listed ") + r.Errors();
    }
    return got.replace(byScript, String()).toStdString();
  };
  for (bool convert : {false, true}) {
    r.Report.EngineOptions()->SetConvertNulls(convert);
    // The first row's values computed (by the script: the texts compiled),
    // then each row's without it.
    table.First();
    for (const String& text : texts) calc(text);
    for (int row : {2, 1}) {
      table.SetRecNo(row);
      for (const String& text : texts)
        EXPECT_EQ(calc(text), calc(text + byScript)) << text.toStdString() << " row " << row << " nulls " << convert;
    }
  }
}

// A field of an expression computed without the script follows its name to
// whatever source bears it now, and a host that answers names itself is
// asked for it first, as the script's Get asks.
TEST(ReportValues, AnExpressionsFieldFollowsItsNameAndTheHostsAnswer) {
  TfrxFR2Events* hooks = frxFR2Events();
  auto clear = ScopeExit([hooks] { hooks->OnGetValue = nullptr; });
  TTestDataSet first, second;
  first.AddFieldDef(QStringLiteral("i"), ftInteger);
  first.AddRecord({1});
  first.AddRecord({2});
  second.AddFieldDef(QStringLiteral("i"), ftInteger);
  second.AddRecord({100});
  first.Open();
  second.Open();
  TEngineReport r;
  TfrxDBDataset* t = AddSource(r, QStringLiteral("T"), &first);
  TfrxDBDataset* u = AddSource(r, QStringLiteral("U"), &second);
  r.Report.DataSets()->Initialize();
  r.Report.PrepareScript();
  const String text = QStringLiteral("<T.\"i\"> * 2 + 1");
  auto value = [&] { return VarToStr(r.Report.Calc(text)).toStdString(); };

  EXPECT_EQ(value(), "3");  // compiled by the script
  // Row after row without a second use: no longer kept, computed each time.
  for (int k = 0; k < 8; ++k) {
    first.First();
    EXPECT_EQ(value(), "3");
    first.Next();
    EXPECT_EQ(value(), "5");
  }
  t->SetUserName(QStringLiteral("Old"));
  u->SetUserName(QStringLiteral("T"));
  EXPECT_EQ(value(), "201");
  hooks->OnGetValue = [](const String& Name, Variant& Value) {
    if (Name == QLatin1StringView("T.\"i\"")) Value = Variant(7);
  };
  EXPECT_EQ(value(), "15");
  hooks->OnGetValue = nullptr;
  u->SetUserName(QStringLiteral("U"));
  t->SetUserName(QStringLiteral("T"));
  first.First();
  EXPECT_EQ(value(), "3");
  EXPECT_EQ(r.Errors().toStdString(), "");
}

// A host that writes a field once the row is printed: the row's total reads
// the new value, not the one its text computed.
TEST(ReportTotals, ATotalOfARowsTextReadsAFieldWrittenAfterTheText) {
  TTestDataSet table;
  table.AddFieldDef(QStringLiteral("a"), ftFloat).AddFieldDef(QStringLiteral("b"), ftInteger);
  table.AddRecord({1.5, 1});
  table.AddRecord({2.5, 2});
  table.Open();
  TEngineReport r;
  auto* source = AddSource(r, QStringLiteral("T"), &table);
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetDataSet(source);
  r.Memo(data, QStringLiteral("[(StrToFloat(<T.\"a\">) * 2 + <T.\"b\">)]"));
  r.Memo(r.Add<TfrxReportSummary>(QStringLiteral("Sum"), 40, 20),
         QStringLiteral("[SUM(StrToFloat(<T.\"a\">) * 2 + <T.\"b\">, Data)]"));
  r.Report.OnAfterPrint = [&](TfrxReportComponent* C) {
    if (C != data) return;
    table.Edit();
    table.FieldByName(QStringLiteral("b"))->SetAsInteger(table.FieldByName(QStringLiteral("b"))->AsInteger() * 100);
    table.Post();
  };
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.Bands(0)), (Lines{"Data 0 4", "Data 20 7", "Sum 40 308"}));
}

// Within a build: the table closed and opened again under the report
// shows the field the name now stands for.
TEST(ReportValues, AFieldKeptWhileItsTableClosesIsFoundAgain) {
  TFieldReport r;
  const String name = String::fromUtf8("InReport.\"a\"");  // one string, read again and again
  EXPECT_EQ(r.Report.Calc(name).AsInteger(), 2);
  EXPECT_EQ(r.Report.Calc(name).AsInteger(), 2);
  r.Table.Close();
  r.Source->FieldAliases()->SetText(QStringLiteral("b=a\r\n"));
  r.Table.Open();
  EXPECT_EQ(r.Report.Calc(name).AsInteger(), 3);
  EXPECT_EQ(r.Errors().toStdString(), "");
}

// A data source pointed at another table reads that table's field of the
// name, not the one found in the first table.
TEST(ReportValues, ASourcePointedAtAnotherTableReadsItsFields) {
  TFieldReport r;
  const String name = String::fromUtf8("InReport.\"a\"");
  EXPECT_EQ(r.Report.Calc(name).AsInteger(), 2);
  TTestDataSet other;
  other.AddFieldDef(QStringLiteral("a"), ftInteger);
  other.AddRecord({7});
  other.Open();
  r.Source->SetDataSet(&other);
  r.Report.DataSets()->Initialize();
  EXPECT_EQ(r.Report.Calc(name).AsInteger(), 7);
  r.Source->SetDataSet(&r.Table);
  r.Report.DataSets()->Initialize();
  EXPECT_EQ(r.Report.Calc(name).AsInteger(), 2);
  EXPECT_EQ(r.Errors().toStdString(), "");
}

// A data source whose handler asks for thousands of other names while its
// field is read: the names met before are forgotten on the way, the read
// still gives its value and the next one too.
TEST(ReportValues, AFieldReadWhileItsSourceAsksForManyNamesKeepsItsValue) {
  TEngineReport r;
  TRowsDataSet* rows = r.Rows(QStringLiteral("U"), {QStringLiteral("v")}, {{Variant(7)}});
  rows->OnNewGetValue = [&](TObject*, const String&, Variant&) {
    Variant ignored;
    for (int i = 0; i < 5000; ++i) r.Report.DoGetValue(QStringLiteral("x%1").arg(i), ignored);
  };
  rows->First();
  const String name = String::fromUtf8("U.\"v\"");
  for (int read = 0; read < 2; ++read) {
    Variant v;
    ASSERT_TRUE(r.Report.DoGetValue(name, v));
    EXPECT_EQ(v.AsInteger(), 7) << read;
  }
}

// Names found by where their characters lie: many strings, several of each
// text, asked in turns; a string changed after it was met is its new text.
TEST(ReportValues, NamesAreFoundByTheirTextWhateverStringHoldsThem) {
  TfrxNameResolutions names;
  std::vector<String> texts;
  for (int i = 0; i < 900; ++i) texts.push_back(QStringLiteral("Src%1.\"f%2\"").arg(i % 300).arg(i % 300 % 7));
  for (int round = 0; round < 3; ++round)
    for (const String& t : texts) {
      const TfrxResolvedName& e = names.Find(t);
      ASSERT_EQ(e.Text, t);
      ASSERT_EQ(e.Alias, t.left(t.indexOf(QLatin1Char('.'))));
    }
  EXPECT_EQ(names.Count(), 300);
  String changed = texts[5];
  changed[3] = QLatin1Char('X');  // shared with the kept copy: changes a copy of its own
  EXPECT_EQ(names.Find(changed).Text, changed);
  EXPECT_EQ(names.Find(texts[5]).Text, texts[5]);
  EXPECT_TRUE(names.Find(QStringLiteral("1 + 2")).Alias.isEmpty());
}

TEST(ReportValues, TheNameChainInItsOrder) {
  TFieldReport r;
  r.Report.Variables()->SetVariables(QStringLiteral("dateFrom"), QStringLiteral("'from the report'"));
  r.Report.Variables()->SetVariables(QStringLiteral("InReport.\"a\""), QStringLiteral("'shadowed'"));
  r.Report.Variables()->SetVariables(QStringLiteral("Sum2"), QStringLiteral("1 + <InReport.\"a\">"));
  r.Report.Variables()->SetVariables(QStringLiteral("Text2"), QStringLiteral("1 + 1\r\nand more"));
  r.Report.Variables()->SetVariables(QStringLiteral("Plain"), 42);
  frxGlobalVariables()->SetVariables(QStringLiteral("GlobalOne"), 7);
  r.Report.OnGetValue = [](const String& Name, Variant& Value) {
    if (Name.compare(QLatin1StringView("dateFrom"), Qt::CaseInsensitive) == 0) Value = QStringLiteral("2024-03-01");
    if (Name == QLatin1StringView("InReport.\"a\"")) Value = QStringLiteral("host");
  };
  struct TCase {
    const char* Expr;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"dateFrom", "2024-03-01"},      // the host comes before report variables
      {"DATEFROM", "2024-03-01"},      // names in any case
      {"InReport.\"a\"", "2"},         // a data field before the host and the variables
      {"Sum2", "3"},                   // a one-line variable is an expression
      {"Text2", "1 + 1\r\nand more"},  // a text with a line break is a text
      {"Plain", "42"},                 // other values as they are
      {"GlobalOne", "7"},              // global variables after the report's
      {"Line#", "0"},                  // system variables
      {"(2 + 3) * 2", "10"},           // anything else is compiled
  };
  for (const TCase& c : cases)
    EXPECT_EQ(VarToStr(r.Report.Calc(QString::fromUtf8(c.Expr))).toStdString(), c.Expected) << c.Expr;
  frxGlobalVariables()->DeleteVariable(QStringLiteral("GlobalOne"));
  EXPECT_EQ(r.Errors().toStdString(), "");
}

TEST(ReportValues, EachExpressionIsCompiledOnce) {
  TFieldReport r;
  TfrxExpressionCache* cache = r.Report.ExpressionCache();
  EXPECT_EQ(r.Report.Calc(QStringLiteral("1 + 2")).AsInteger(), 3);
  EXPECT_EQ(r.Report.Calc(QStringLiteral("2 * 3")).AsInteger(), 6);
  EXPECT_EQ(r.Report.Calc(QStringLiteral("1 + 2")).AsInteger(), 3);
  EXPECT_EQ(r.Report.Calc(QStringLiteral("<InReport.\"A\"> * 10")).AsInteger(), 20);
  EXPECT_EQ(r.Report.Calc(QStringLiteral("<INREPORT.\"A\"> * 10")).AsInteger(), 20);  // the same, in another case
  EXPECT_EQ(cache->Count(), 3);
  TfsScript* functions = cache->Script();
  EXPECT_TRUE(functions->FindLocal(QStringLiteral("fr3f0")));
  EXPECT_TRUE(functions->FindLocal(QStringLiteral("fr3f1")));
  EXPECT_TRUE(functions->FindLocal(QStringLiteral("fr3f2")));
  EXPECT_FALSE(functions->FindLocal(QStringLiteral("fr3f3")));
  // A build starts afresh.
  r.Report.PrepareScript();
  EXPECT_EQ(cache->Count(), 0);
  EXPECT_FALSE(functions->FindLocal(QStringLiteral("fr3f0")));
}

// The last texts asked are found by where their characters lie: texts a
// character apart, held in one string and in fresh copies, more of them
// than are kept, a string changed where it stands, a new build and a
// change of case sensitivity all reach their own function.
TEST(ReportValues, AnExpressionAskedAgainRunsItsOwnFunction) {
  TFieldReport r;
  TfrxExpressionCache* cache = r.Report.ExpressionCache();
  std::vector<String> texts;
  for (int i = 0; i < 12; ++i) texts.push_back(QStringLiteral("<InReport.\"A\"> * %1").arg(10 + i));
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < int(texts.size()); ++i) {
      const int k = round % 2 ? int(texts.size()) - 1 - i : i;
      EXPECT_EQ(r.Report.Calc(texts[size_t(k)]).AsInteger(), 2 * (10 + k)) << k;
      const String copy = QString(texts[size_t(k)].constData(), texts[size_t(k)].size());
      EXPECT_EQ(r.Report.Calc(copy).AsInteger(), 2 * (10 + k)) << k;
    }
  EXPECT_EQ(cache->Count(), 12);
  // One string written over in place between two asks.
  String text = QStringLiteral("2 + 3");
  EXPECT_EQ(r.Report.Calc(text).AsInteger(), 5);
  text[0] = QLatin1Char('4');
  EXPECT_EQ(r.Report.Calc(text).AsInteger(), 7);
  text.replace(QStringLiteral("+"), QStringLiteral("*"));
  EXPECT_EQ(r.Report.Calc(text).AsInteger(), 12);
  // A new build compiles again.
  r.Report.PrepareScript();
  EXPECT_EQ(r.Report.Calc(text).AsInteger(), 12);
  EXPECT_EQ(cache->Count(), 1);
  // Texts that differ only in case share a function unless case counts.
  const String lower = QStringLiteral("'a' + 'b'"), upper = QStringLiteral("'A' + 'B'");
  EXPECT_EQ(r.Report.Calc(lower).AsString(), QStringLiteral("ab"));
  EXPECT_EQ(r.Report.Calc(upper).AsString(), QStringLiteral("ab"));
  r.Report.PrepareScript();
  r.Report.SetCaseSensitiveExpressions(true);
  EXPECT_EQ(r.Report.Calc(lower).AsString(), QStringLiteral("ab"));
  EXPECT_EQ(r.Report.Calc(upper).AsString(), QStringLiteral("AB"));
  EXPECT_EQ(r.Report.Calc(lower).AsString(), QStringLiteral("ab"));
}

// A change of case sensitivity within a build keys each compiled function
// by the text it came from: a text in other letters then compiles its own,
// and after texts fold together again a new expression still compiles.
TEST(ReportValues, ACaseSwitchKeysEachFunctionByItsOwnText) {
  TFieldReport r;
  TfrxExpressionCache* cache = r.Report.ExpressionCache();
  const String lower = QStringLiteral("'a' + 'b'"), upper = QStringLiteral("'A' + 'B'");
  EXPECT_EQ(r.Report.Calc(lower).AsString(), QStringLiteral("ab"));
  r.Report.SetCaseSensitiveExpressions(true);
  EXPECT_EQ(r.Report.Calc(upper).AsString(), QStringLiteral("AB"));
  EXPECT_EQ(r.Report.Calc(lower).AsString(), QStringLiteral("ab"));
  EXPECT_EQ(cache->Count(), 2);
  r.Report.SetCaseSensitiveExpressions(false);
  EXPECT_EQ(cache->Count(), 1);
  EXPECT_EQ(r.Report.Calc(QStringLiteral("'c' + 'd'")).AsString(), QStringLiteral("cd")) << r.Errors().toStdString();
  EXPECT_EQ(cache->Count(), 2);
}

TEST(ReportValues, ErrorsOfExpressionsAreListedOnceAndRaised) {
  TFieldReport r;
  r.Report.SetCurObject(QStringLiteral("Memo7"));
  for (int i = 0; i < 2; ++i) EXPECT_THROW(r.Report.Calc(QStringLiteral("1 +")), Exception);
  EXPECT_EQ(r.Report.Errors()->Count(), 1);
  EXPECT_TRUE(r.Errors().startsWith(QStringLiteral("Memo7: Error in expression '1 +': "))) << r.Errors().toStdString();
  // A script's own call is told the error, not the list.
  r.Report.Errors()->Clear();
  try {
    r.Report.CalcFromScript(QStringLiteral("1 +"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("clErrorInExpError in expression"))) << e.Message().toStdString();
  }
  EXPECT_EQ(r.Report.Errors()->Count(), 0);
  // A division by zero may be ignored.
  r.Report.EngineOptions()->SetIgnoreDevByZero(true);
  EXPECT_TRUE(r.Report.Calc(QStringLiteral("1 / 0")).IsNull());
  r.Report.EngineOptions()->SetIgnoreDevByZero(false);
  EXPECT_THROW(r.Report.Calc(QStringLiteral("1 / 0")), Exception);
  // An unknown name asked for through Get: one line, Null, nothing raised.
  r.Report.Errors()->Clear();
  EXPECT_TRUE(r.Report.Calc(QStringLiteral("<Nobody>")).IsNull());
  EXPECT_EQ(r.Errors().toStdString(), "Unknown variable or datafield: Nobody");
  // A host's handler that asks for another name through Get while a name
  // is looked up: the first name is still the one looked up and reported.
  r.Report.Errors()->Clear();
  r.Report.OnGetValue = [&r](const String& Name, Variant&) {
    if (Name == QStringLiteral("Outer")) r.Report.Calc(QStringLiteral("<Inner>"));
  };
  EXPECT_TRUE(r.Report.Calc(QStringLiteral("<Outer>")).IsNull());
  EXPECT_EQ(r.Errors().toStdString(), "Unknown variable or datafield: Inner\r\nUnknown variable or datafield: Outer");
}

TEST(ReportValues, IIFEvaluatesOnlyTheChosenBranchAndKeepsItsErrors) {
  TFieldReport r;
  struct TCase {
    const char* Expr;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"IIF(<InReport.\"a\"> = 2, 'two', 'other')", "two"},
      {"IIF(<InReport.\"a\"> = 3, 'three', 'other')", "other"},
      {"IIF(Null, 'yes', 'no')", "no"},                      // not True
      {"IIF(<InReport.\"a\"> = 2, 'two', 1 div 0)", "two"},  // the other branch is never run
  };
  for (const TCase& c : cases)
    EXPECT_EQ(VarToStr(r.Report.Calc(QString::fromUtf8(c.Expr))).toStdString(), c.Expected) << c.Expr;
  EXPECT_EQ(r.Errors().toStdString(), "");
  // A failure in the chosen branch is the expression's failure.
  EXPECT_THROW(r.Report.Calc(QStringLiteral("IIF(True, 1 div 0, 0)")), Exception);
  EXPECT_TRUE(r.Errors().contains(QStringLiteral("Division by zero"))) << r.Errors().toStdString();
}

TEST(ReportValues, AVariableThatRefersToItselfIsAnErrorNotALoop) {
  TFieldReport r;
  r.Report.Variables()->SetVariables(QStringLiteral("A"), QStringLiteral("<B> + 1"));
  r.Report.Variables()->SetVariables(QStringLiteral("B"), QStringLiteral("A"));
  r.Report.Variables()->SetVariables(QStringLiteral("Self1"), QStringLiteral("Self1"));
  r.Report.SetCurObject(QStringLiteral("Memo1"));
  EXPECT_TRUE(r.Report.Calc(QStringLiteral("Self1")).IsNull());
  try {
    r.Report.Calc(QStringLiteral("A"));  // Null + 1, whatever that gives
  } catch (const Exception&) {}
  EXPECT_TRUE(r.Errors().contains(QStringLiteral("Memo1: The report variable Self1 refers to itself")));
  EXPECT_TRUE(r.Errors().contains(QStringLiteral("Memo1: The report variable A refers to itself")));

  // The scan for totals stops at a repeated variable too.
  TEngineReport built;
  built.Report.Variables()->SetVariables(QStringLiteral("Loop"), QStringLiteral("SUM(<Rows.\"n\">) + <Loop>"));
  auto* data = built.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetDataSet(built.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {{1}, {2}}));
  built.Memo(built.Add<TfrxFooter>(QStringLiteral("Foot"), 30, 20), QStringLiteral("[Loop]"));
  built.Build();
  auto* engine = static_cast<TfrxEngine*>(built.Report.Engine());
  ASSERT_EQ(engine->Aggregates()->Count(), 1);
  EXPECT_EQ(engine->Aggregates()->Items(0)->OriginalName(), QStringLiteral("SUM(<Rows.\"n\">)"));
}

TEST(ReportValues, DateAndTimeStayForTheWholeBuild) {
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
  data->SetRowCount(300);
  r.Memo(data, QStringLiteral("[FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', <Date> + <Time>)]"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  const std::vector<String> first = r.Texts(0, QStringLiteral("Memo1"));
  const std::vector<String> last = r.Texts(r.PageCount() - 1, QStringLiteral("Memo1"));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(first.front(), last.back());
}

// ---- totals ------------------------------------------------------------------------------------

namespace {

// Rows "v" with a footer of totals of the band Data.
struct TTotalsReport : TEngineReport {
  TTotalsReport(std::vector<std::vector<Variant>> Values, const String& FooterText) {
    Data = Add<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
    Data->SetDataSet(Rows(QStringLiteral("Rows"), {QStringLiteral("v"), QStringLiteral("g")}, std::move(Values)));
    Foot = Add<TfrxFooter>(QStringLiteral("Foot"), 30, 20);
    Memo(Foot, FooterText);
  }
  String Footer() { return Texts(0, QStringLiteral("Memo1")).at(0); }
  TfrxMasterData* Data;
  TfrxFooter* Foot;
};

}  // namespace

TEST(ReportTotals, FunctionsOverValuesWithNull) {
  struct TCase {
    const char* Text;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {"[AVG(<Rows.\"v\">)]", "3"},
      {"[SUM(<Rows.\"v\">)]", "6"},
      {"[COUNT(Data)]", "3"},
      {"[MIN(<Rows.\"v\">)]", "2"},
      {"[MAX(<Rows.\"v\">, Data)]", "4"},
      {"[sum(<rows.\"V\">)]", "6"},  // any case
      {"[SUM(<Rows.\"v\">) + COUNT(Data)]", "9"},
  };
  for (const TCase& c : cases) {
    TTotalsReport r({{2}, {Variant::Null()}, {4}}, QString::fromUtf8(c.Text));
    r.Report.EngineOptions()->SetConvertNulls(false);
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    EXPECT_EQ(r.Footer().toStdString(), c.Expected) << c.Text;
  }
  // A True row counts 1; a first False row stays False, 0 in later sums.
  TTotalsReport booleans({{2}, {3}, {4}}, QStringLiteral("[SUM(<Rows.\"v\"> > 2)]"));
  ASSERT_TRUE(booleans.Build());
  EXPECT_EQ(booleans.Footer().toStdString(), "2");
  TTotalsReport nulls({{Variant::Null()}, {Variant::Null()}},
                      QStringLiteral("[MIN(<Rows.\"v\">)] [MAX(<Rows.\"v\">)]"));
  nulls.Report.EngineOptions()->SetConvertNulls(false);
  ASSERT_TRUE(nulls.Build());
  EXPECT_EQ(nulls.Footer().toStdString(), "0 0");
}

TEST(ReportTotals, FlagsCountInvisibleRowsAndKeepTotalsOverGroups) {
  // Flags 1: rows of the band count while it is invisible.
  for (int flags : {0, 1}) {
    TTotalsReport r({{1}, {2}, {3}}, QStringLiteral("[SUM(<Rows.\"v\">, Data, %1)]").arg(flags));
    r.Data->SetVisible(false);
    ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
    EXPECT_EQ(r.Footer().toStdString(), flags ? "6" : "0");
  }
  // Flags 2: the group footer's total keeps growing over the groups.
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("Data"), 30, 20);
  data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("g"), QStringLiteral("v")},
                          {{"A", 1}, {"A", 2}, {"B", 3}, {"C", 4}}));
  auto* header = r.Add<TfrxGroupHeader>(QStringLiteral("GH"), 0, 20);
  header->SetCondition(QStringLiteral("<Rows.\"g\">"));
  r.Memo(r.Add<TfrxGroupFooter>(QStringLiteral("GF"), 60, 20),
         QStringLiteral("[SUM(<Rows.\"v\">)] [SUM(<Rows.\"v\">, Data, 2)]"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(Std(r.Texts(0, QStringLiteral("Memo1"))), (Lines{"3 3", "3 6", "4 10"}));
}

TEST(ReportTotals, ATotalInsideAVariableIsFound) {
  TTotalsReport r({{1}, {2}, {3}}, QStringLiteral("[Total] / [Count2]"));
  r.Report.Variables()->SetVariables(QStringLiteral("Total"), QStringLiteral("SUM(<Rows.\"v\">, Data) * 10"));
  r.Report.Variables()->SetVariables(QStringLiteral("Count2"), QStringLiteral("Inner"));
  r.Report.Variables()->SetVariables(QStringLiteral("Inner"), QStringLiteral("COUNT(Data)"));
  ASSERT_TRUE(r.Build()) << r.Errors().toStdString();
  EXPECT_EQ(r.Footer().toStdString(), "60 / 3");
}

// The hooks for hosts of the older report format: a value before every other
// name (a data field too), the names nobody knows (script variables then
// unread), the script's preparation and the load of a file.
TEST(ReportValues, TheOlderFormatsHooksComeFirstAndLast) {
  TfrxFR2Events* hooks = frxFR2Events();
  auto clear = ScopeExit([hooks] {
    hooks->OnGetValue = nullptr;
    hooks->OnGetScriptValue = nullptr;
    hooks->OnPrepareScript = nullptr;
    hooks->OnLoad = nullptr;
  });
  TFieldReport r;
  r.Report.Script()->AddVariable(QStringLiteral("ScriptOnly"), QStringLiteral("Variant"), QStringLiteral("script"));
  EXPECT_EQ(VarToStr(r.Report.Calc(QStringLiteral("ScriptOnly"))).toStdString(), "script");

  hooks->OnGetValue = [](const String& Name, Variant& Value) {
    if (Name == QLatin1StringView("InReport.\"a\"")) Value = QStringLiteral("older host");
  };
  QStringList asked;
  hooks->OnGetScriptValue = [&asked](Variant& Params) {
    asked << VarToStr(Params[0]);
    return Variant(QStringLiteral("answered"));
  };
  EXPECT_EQ(VarToStr(r.Report.Calc(QStringLiteral("InReport.\"a\""))).toStdString(), "older host");
  EXPECT_EQ(VarToStr(r.Report.Calc(QStringLiteral("InReport.\"b\""))).toStdString(), "3");
  // A script name is not read while the hook answers unknown names: the
  // script's Get asks the hook instead.
  EXPECT_EQ(VarToStr(r.Report.Calc(QStringLiteral("<ScriptOnly>"))).toStdString(), "answered");
  EXPECT_EQ(asked, QStringList{QStringLiteral("ScriptOnly")});
  EXPECT_EQ(r.Errors().toStdString(), "");

  TfrxReport* prepared = nullptr;
  hooks->OnPrepareScript = [&prepared](TfrxReport* Report) { prepared = Report; };
  r.Report.PrepareScript();
  EXPECT_EQ(prepared, &r.Report);

  // A file the hook loads itself is not read as XML.
  int loads = 0;
  hooks->OnLoad = [&loads](TfrxReport* Report, TStream*) {
    ++loads;
    new TfrxReportPage(Report);
    return true;
  };
  TfrxReport other(nullptr);
  TMemoryStream file(QByteArray("FR2 binary report"));
  other.LoadFromStream(&file);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(other.Errors()->Count(), 0);
  EXPECT_EQ(other.Objects()->Count(), 2) << "the page the hook made and the data page";
}

// A memo whose expression names a type as a value, in the languages whose
// expressions may name it: an error of that memo in the build's list, and
// the build ends (JScript's "array[1]" once crashed the compiler).
TEST(ReportValues, ATypeNameAsAValueIsAnErrorOfItsMemo) {
  for (const char* lang : {"JScript", "V++Irovov", "DozuvUzizuv"}) {
    SCOPED_TRACE(lang);
    TEngineReport r;
    r.Report.SetScriptLanguage(QString::fromLatin1(lang));
    r.Memo(r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 20), QStringLiteral("[array[1]]"));
    r.Build();
    EXPECT_TRUE(r.Errors().contains(QStringLiteral("Type Array cannot be used as a value")))
        << r.Errors().toStdString();
  }
}
