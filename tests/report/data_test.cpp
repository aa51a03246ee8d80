// Report data sources, the report's option objects, its data source list and
// its styles.

#include "platform/data/Field.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "report/Bands.h"
#include "report/DataSources.h"
#include "report/Options.h"
#include "report/Report.h"
#include "report/Styles.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Reads Field of each row from First to Eof. The limit of 100 rows ends the loop even when Eof
// never comes, so such a source fails the comparison instead of hanging the test.
std::vector<int> Rows(TfrxDataSet* Ds, const String& Field = QStringLiteral("id")) {
  std::vector<int> rows;
  Ds->First();
  while (!Ds->Eof() && rows.size() < 100) {
    rows.push_back(Ds->GetValue(Field).AsInteger());
    Ds->Next();
  }
  return rows;
}

// Copies the list in its own order, so one comparison checks the count, the order and the spelling
// of the names.
QStringList Names(TStrings* L) {
  QStringList r;
  for (int i = 0; i < L->Count(); ++i) r << L->Get(i);
  return r;
}

}  // namespace

TEST(ReportDataSets, VirtualRowsOfADataBand) {
  TfrxReport report(nullptr);
  auto* band = new TfrxMasterData(&report);
  // The row count alone drives the band's virtual source: 3 here becomes a range ending by count
  // with three records, with no table behind it.
  band->SetRowCount(3);
  TfrxUserDataSet* rows = band->VirtualDataSet();
  EXPECT_EQ(rows->RangeEnd(), reCount);
  EXPECT_EQ(rows->RecordCount(), 3);
  int printed = 0;
  rows->First();
  while (!rows->Eof()) {
    ++printed;
    rows->Next();
  }
  EXPECT_EQ(printed, 3);
  // RecNo counts from 0, so the third row is 2; the Next that brings Eof does not push it to 3.
  EXPECT_EQ(rows->RecNo(), 2);  // the counter stays on the last row

  // Values come from the events; the last one assigned wins.
  TfrxUserDataSet user(nullptr);
  user.Fields()->Add(QStringLiteral("a"));
  user.OnGetValue = [](const String& Name, Variant& V) { V = Variant(Name + QStringLiteral("1")); };
  EXPECT_EQ(user.GetValue(QStringLiteral("a")).AsString(), QStringLiteral("a1"));
  // The first handler stays assigned, so reading 2 rather than "a1" shows which of the two has the
  // last word.
  user.OnNewGetValue = [](TObject*, const String&, Variant& V) { V = Variant(2); };
  EXPECT_EQ(user.GetValue(QStringLiteral("a")).AsInteger(), 2);
  EXPECT_EQ(user.GetDisplayText(QStringLiteral("a")), QStringLiteral("2"));
  EXPECT_EQ(user.FieldsCount(), 1);
  EXPECT_TRUE(user.HasField(QStringLiteral("a")));
}

TEST(ReportDataSets, CurrentRowRangesAndTheRowAfterwards) {
  // Declared before ds, which keeps a plain pointer to it: locals are destroyed in reverse order,
  // so the table outlives the data source.
  std::unique_ptr<TTestDataSet> table(MakeNumberedDataSet(5));
  table->Open();
  TfrxDBDataset ds(nullptr);
  ds.SetUserName(QStringLiteral("Orders"));
  ds.SetDataSet(table.get());
  struct TCase {
    TfrxRangeBegin Begin;
    TfrxRangeEnd End;
    std::vector<int> Expected;
  };
  // Five rows with the cursor on row 3: a current-row begin cuts off rows 1 and 2, a current-row
  // end cuts off 4 and 5, and both together leave row 3 alone.
  const TCase cases[] = {
      {rbFirst, reLast, {1, 2, 3, 4, 5}},
      {rbCurrent, reCurrent, {3}},
      {rbCurrent, reLast, {3, 4, 5}},
      {rbFirst, reCurrent, {1, 2, 3}},
  };
  for (const TCase& c : cases) {
    // Each case leaves the cursor where its walk ended, so it is put back first; MoveBy(2) from
    // row 1 then lands on row 3.
    table->First();
    table->MoveBy(2);  // the user stands on row 3
    ds.SetRangeBegin(c.Begin);
    ds.SetRangeEnd(c.End);
    // The cursor must already stand on row 3 and both range ends must be set here, because a
    // current-row range refers to the row the table is on at this point.
    ds.Initialize();
    // Rows begins with First, which has to mean row 3 and not row 1 when the range begins at the
    // current row.
    EXPECT_EQ(Rows(&ds), c.Expected) << c.Begin << c.End;
    ds.Finalize();
    // With a current-row range the table is back on the user's row.
    if (c.Begin == rbCurrent || c.End == reCurrent) { EXPECT_EQ(table->FieldByName(QStringLiteral("id"))->AsInteger(), 3); }
  }
  // The table's own open and close handlers run through and come back.
  int opened = 0;
  table->AfterOpen = [&](TDataSet*) { ++opened; };
  // The handler is assigned before Initialize and the table is reopened between Initialize and
  // Finalize, so the count of 1 shows that the data source still passes the event on. The
  // reopening after Finalize brings it to 2, which shows the handler is still in place.
  ds.Initialize();
  table->Close();
  table->Open();
  EXPECT_EQ(opened, 1);
  ds.Finalize();
  table->Close();
  table->Open();
  EXPECT_EQ(opened, 2);

  TfrxDBDataset unbound(nullptr);
  unbound.SetName(QStringLiteral("Lost"));
  try {
    unbound.Initialize();
    // Reached only when Initialize does not throw. The try block is used because the message is
    // checked too, not just the exception's type.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("DataSet Lost is not connected to data"));
  }
}

TEST(ReportDataSets, FieldAliasesAndHiddenFields) {
  std::unique_ptr<TTestDataSet> table(MakeNumberedDataSet(2));
  TfrxReport report(nullptr);
  // The current object's name becomes the prefix of the error line expected below, "Memo1: ...".
  report.SetCurObject(QStringLiteral("Memo1"));
  TfrxDBDataset ds(nullptr);
  ds.SetUserName(QStringLiteral("Orders"));
  ds.SetDataSet(table.get());
  // Links the data source to the report whose Errors list receives the message about a field that
  // is not found.
  ds.SetReportRef(&report);
  // Each line is field=alias, and a leading minus hides the field. Once there are aliases they
  // decide both content and order: Customer comes before Id although the table has id first, and
  // created and active, which are not listed, are left out.
  ds.FieldAliases()->SetText(QStringLiteral("name=Customer\r\n-amount=Amount\r\nid=Id\r\n"));
  TStringList fields;
  ds.GetFieldList(&fields);
  EXPECT_EQ(Names(&fields), (QStringList{"Customer", "Id"}));
  // The two lookups run in opposite directions, alias to field and field to alias, and both ignore
  // case. The result has the spelling of the alias list, not that of the argument.
  EXPECT_EQ(ds.ConvertAlias(QStringLiteral("customer")), QStringLiteral("name"));
  EXPECT_EQ(ds.GetAlias(QStringLiteral("NAME")), QStringLiteral("Customer"));
  ds.Initialize();
  ds.First();
  EXPECT_EQ(ds.GetValue(QStringLiteral("Customer")).AsString(), QStringLiteral("Name 1"));
  EXPECT_EQ(ds.GetDisplayText(QStringLiteral("Id")), QStringLiteral("1"));
  // A hidden or unknown field gives Null and one error line per object.
  EXPECT_TRUE(ds.GetValue(QStringLiteral("Amount")).IsNull());
  // The second read gives Null again but adds no second line, so a field missing on every row does
  // not flood the error list.
  EXPECT_TRUE(ds.GetValue(QStringLiteral("Amount")).IsNull());
  EXPECT_EQ(Names(report.Errors()), (QStringList{"Memo1: Field not found: Orders.\"Amount\""}));
  EXPECT_EQ(ds.GetFieldType(QStringLiteral("Customer")), fftString);
  EXPECT_EQ(ds.GetFieldType(QStringLiteral("Id")), fftNumeric);
  // The width is asked for by alias and compared with the table's own field, so the alias has to
  // be resolved on the way.
  EXPECT_EQ(ds.GetDisplayWidth(QStringLiteral("Customer")), table->FieldByName(QStringLiteral("name"))->DisplayWidth());
  ds.Finalize();

  // Without aliases the table's fields are all there.
  ds.FieldAliases()->Clear();
  // The list is filled anew: Customer and Id from the earlier call are gone, and the names follow
  // the table's order.
  ds.GetFieldList(&fields);
  EXPECT_EQ(Names(&fields), (QStringList{"id", "name", "amount", "created", "active"}));
  // The names asked for before are looked up in the new list of fields.
  ds.Initialize();
  ds.First();
  ds.Next();
  EXPECT_EQ(ds.GetValue(QStringLiteral("name")).AsString(), QStringLiteral("Name 2"));
  EXPECT_EQ(ds.GetValue(QStringLiteral("NAME")).AsString(), QStringLiteral("Name 2"));
  EXPECT_EQ(ds.GetValue(QStringLiteral("Id")).AsInteger(), 2);
  // Amount was hidden and gave Null before; with the aliases cleared the same field has to give
  // its value.
  EXPECT_FALSE(ds.GetValue(QStringLiteral("amount")).IsNull());
  // Customer was resolved to name earlier. A lookup remembered from then would still return a
  // value here instead of Null.
  EXPECT_TRUE(ds.GetValue(QStringLiteral("Customer")).IsNull());
  ds.Finalize();
}

TEST(ReportDataSets, NamesAndTheListOfTheProcess) {
  TfrxReport a(nullptr), b(nullptr);
  auto* ordersA = new TfrxUserDataSet(&a);
  ordersA->SetUserName(QStringLiteral("Orders"));
  auto* ordersB = new TfrxUserDataSet(&b);
  ordersB->SetUserName(QStringLiteral("Orders"));
  TComponent form(nullptr);
  auto* clients = new TfrxUserDataSet(&form);
  clients->SetName(QStringLiteral("Clients"));  // the name becomes the user name
  EXPECT_EQ(clients->UserName(), QStringLiteral("Clients"));
  clients->SetName(QStringLiteral("ClientsSource"));  // a user name stays
  EXPECT_EQ(clients->UserName(), QStringLiteral("Clients"));
  // A blank user name is refused with an exception, and the check after it shows that the old name
  // is kept.
  EXPECT_THROW(clients->SetUserName(QStringLiteral("  ")), Exception);
  EXPECT_EQ(clients->UserName(), QStringLiteral("Clients"));

  // Each report finds its own "Orders"; the form's data source both find.
  EXPECT_EQ(frxFindDataSet(nullptr, QStringLiteral("orders"), &a), ordersA);
  EXPECT_EQ(frxFindDataSet(nullptr, QStringLiteral("orders"), &b), ordersB);
  EXPECT_EQ(frxFindDataSet(nullptr, QStringLiteral("Clients"), &a), clients);
  EXPECT_EQ(frxFindDataSet(nullptr, QStringLiteral("Clients"), &b), clients);
  // The first argument is the fallback for a name that is not found, so ordersA comes back even
  // though the search is made for report b. An empty name gives null instead of the fallback.
  EXPECT_EQ(frxFindDataSet(ordersA, QStringLiteral("Nothing"), &b), ordersA);
  EXPECT_EQ(frxFindDataSet(ordersA, QString(), &b), nullptr);

  // A data band names its data source; the report's own list when the
  // report does not use the list of the process.
  auto* band = new TfrxMasterData(&b);
  // The band belongs to report b, so the name shared by both reports resolves to ordersB.
  band->SetDataSetName(QStringLiteral("Orders"));
  EXPECT_EQ(band->DataSet(), ordersB);
  b.EngineOptions()->SetUseGlobalDataSetList(false);
  b.DataSets()->Add(clients);
  // Drops the link to ordersB, so the check shows what the name alone finds in the report's own
  // list.
  band->SetDataSet(nullptr);
  band->SetDataSetName(QStringLiteral("Clients"));
  EXPECT_EQ(band->DataSet(), clients);
  EXPECT_EQ(b.DataSets()->Find(QStringLiteral("CLIENTS"))->DataSet(), clients);
  delete clients;  // the list forgets a freed data source
  // The item itself stays in the list with a null data source, so code walking the items has to
  // expect null. The band's pointer is cleared as well.
  EXPECT_EQ(b.DataSets()->Items(0)->DataSet(), nullptr);
  EXPECT_EQ(band->DataSet(), nullptr);
}

// Clear and Assign each touch only some of the properties. The test moves values away from their
// defaults, calls one of the two and checks both what changed and what had to stay.
TEST(ReportOptions, ClearAndAssignCopyTheirOwnFields) {
  TfrxReport report(nullptr);
  TfrxPreviewOptions* preview = report.PreviewOptions();
  EXPECT_TRUE(preview->Modal() && preview->Maximized() && preview->AllowEdit() && preview->DoubleBuffered() &&
              preview->OutlineExpand());
  EXPECT_EQ(preview->OutlineWidth(), 120);
  EXPECT_EQ(preview->PagesInCache(), 50);
  EXPECT_EQ(preview->Zoom(), 1);
  EXPECT_TRUE(preview->Buttons().Contains(pbExportQuick));
  EXPECT_FALSE(preview->Buttons().Contains(pbNoClose));

  TfrxEngineOptions* engine = report.EngineOptions();
  engine->SetConvertNulls(false);
  engine->SetDoublePass(true);
  engine->SetMaxMemSize(50);
  engine->SetTempDir(QStringLiteral("/tmp/x"));
  engine->SetUseFileCache(true);
  engine->SetNewSilentMode(simReThrow);
  // Resets ConvertNulls and DoublePass, but leaves the memory limit, the temporary folder, the
  // file cache and the silent mode as they were set.
  engine->Clear();
  EXPECT_TRUE(engine->ConvertNulls());
  EXPECT_FALSE(engine->DoublePass());
  EXPECT_EQ(engine->MaxMemSize(), 50);
  EXPECT_EQ(engine->TempDir(), QStringLiteral("/tmp/x"));
  EXPECT_TRUE(engine->UseFileCache());
  EXPECT_EQ(engine->NewSilentMode(), simReThrow);
  // SilentMode is a yes-or-no view of NewSilentMode: simReThrow reads as false, and setting true
  // stores simSilent.
  EXPECT_FALSE(engine->SilentMode());
  engine->SetSilentMode(true);
  EXPECT_EQ(engine->NewSilentMode(), simSilent);

  TfrxEngineOptions other;
  other.SetDestroyForms(false);
  other.SetEnableThreadSafe(true);
  other.SetUseGlobalDataSetList(false);
  other.SetDoublePass(true);
  // Copies DoublePass and also SilentMode, which falls from true back to the other object's false.
  // DestroyForms, EnableThreadSafe and UseGlobalDataSetList keep the engine's own values although
  // the other object differs in all three.
  report.SetEngineOptions(&other);
  EXPECT_TRUE(engine->DoublePass());
  EXPECT_FALSE(engine->SilentMode());
  EXPECT_TRUE(engine->DestroyForms());
  EXPECT_FALSE(engine->EnableThreadSafe());
  EXPECT_TRUE(engine->UseGlobalDataSetList());

  preview->SetOutlineVisible(true);
  preview->SetOutlineWidth(200);
  preview->SetZoom(2);
  // Visibility and width of the outline return to their defaults, 200 back to 120, while the zoom
  // stays at 2.
  preview->Clear();
  EXPECT_FALSE(preview->OutlineVisible());
  EXPECT_EQ(preview->OutlineWidth(), 120);
  EXPECT_EQ(preview->Zoom(), 2);

  TfrxPrintOptions* print = report.PrintOptions();
  EXPECT_EQ(print->Printer(), QStringLiteral("Default"));
  TfrxPrintOptions p2;
  p2.SetCopies(3);
  p2.SetSwapPageSize(true);
  p2.SetSplicingLine(7);
  p2.SetDuplex(dmVertical);
  // Copies and SplicingLine are taken over; SwapPageSize and Duplex are not, so they still show
  // the defaults.
  print->Assign(&p2);
  EXPECT_EQ(print->Copies(), 3);
  EXPECT_EQ(print->SplicingLine(), 7);
  EXPECT_FALSE(print->SwapPageSize());
  EXPECT_EQ(print->Duplex(), dmNone);
  print->SetSwapPageSize(true);
  print->Clear();
  EXPECT_EQ(print->Copies(), 1);
  EXPECT_TRUE(print->SwapPageSize());

  TfrxReportOptions* info = report.ReportOptions();
  info->SetAuthor(QStringLiteral("Shop"));
  info->SetPassword(QStringLiteral("abc"));
  // With Info set, Clear erases the password but keeps the author; with Info off, the author is
  // erased too.
  info->SetInfo(true);
  info->Clear();
  EXPECT_EQ(info->Author(), QStringLiteral("Shop"));
  EXPECT_EQ(info->Password(), String());
  info->SetInfo(false);
  info->Clear();
  EXPECT_EQ(info->Author(), String());
}

TEST(ReportOptions, AConnectionNameIsLookedUpInTheRegistryForTheReportsHandler) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SetRegistryFolder(dir.path());
  // Runs on every way out of the test, including a failed ASSERT. Being declared after dir, it
  // resets the registry folder before the temporary folder is removed.
  auto restore = ScopeExit([] { SetRegistryFolder(String()); });
  // A failed ASSERT inside the lambda leaves only the lambda, not the test; a key that was not
  // written then shows up as a missing entry in the comparisons below.
  auto write = [](HKEY Root, const char* Key, const char* Name, const String& Value) {
    TRegistry r;
    r.SetRootKey(Root);
    ASSERT_TRUE(r.OpenKey(QString::fromLatin1(Key), true));
    r.WriteString(QString::fromLatin1(Name), Value);
  };
  write(HKEY_LOCAL_MACHINE, "\\Software\\Velmora\\Connections", "Shop", QStringLiteral("machine"));
  write(HKEY_CURRENT_USER, "\\Software\\Velmora\\Connections", "Shop", QStringLiteral("user"));
  // The value exists but is empty, and the handler must not be called for it, just as for a name
  // that is not there.
  write(HKEY_CURRENT_USER, "\\Software\\Velmora\\Connections", "Empty", String());
  write(HKEY_CURRENT_USER, "\\Software\\Velmora\\ConnectionsFIB", "Shop", QStringLiteral("user FIB"));
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Velmora\\ConnectionsFIB"), true));
    r.WriteInteger(QStringLiteral("Number"), 7);  // no text: no connection
  }

  TfrxReport report(nullptr);
  QStringList found;
  report.OnSetConnection = [&](const String& Connection) { found << Connection; };
  struct Case {
    const char* Name;
    QStringList Found;
  } cases[] = {
      {"Shop", {"machine", "user", "user FIB"}},  // the machine's first, then the user's; then with "FIB"
      {"shop", {"machine", "user", "user FIB"}},  // any case
      {"Empty", {}},
      {"Number", {}},
      {"Nowhere", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    found.clear();
    // The handler is called inside this setter, so found is complete when it returns. The name is
    // kept as typed even when nothing was found for it.
    report.ReportOptions()->SetConnectionName(QString::fromLatin1(c.Name));
    EXPECT_EQ(found, c.Found);
    EXPECT_EQ(report.ReportOptions()->ConnectionName(), QString::fromLatin1(c.Name));
  }

  // A report file naming the connection asks for it as it loads.
  found.clear();
  // The two literals join into one document whose root element carries the name as an attribute;
  // loading it must lead to the same three calls as the setter.
  const QByteArray doc = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                         R"(<TfrxReport ReportOptions.ConnectionName="Shop"/>)";
  TMemoryStream in(doc);
  report.LoadFromStream(&in);
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), QStringLiteral("Shop"));
  EXPECT_EQ(found, (QStringList{"machine", "user", "user FIB"}));
}

TEST(ReportStyles, TheCashReportStylesSurviveAStyleSheet) {
  TfrxReport report(nullptr);
  TfrxStyles* styles = report.Styles();
  const QStringList names{"Title", "Header", "Group header", "Data", "Group footer", "Header line"};
  for (const QString& n : names) {
    TfrxStyleItem* s = styles->Add();
    s->SetName(n);
  }
  styles->Find(QStringLiteral("Title"))->Font()->SetStyle(frxFontBold);
  styles->Find(QStringLiteral("Title"))->Font()->SetSize(14);
  styles->Find(QStringLiteral("Header line"))->Frame()->SetTyp(TfrxFrameTypes{ftBottom});
  styles->Find(QStringLiteral("Data"))->SetColor(0xF0F0F0);
  // Names are unique regardless of case, so renaming "Header" to "title" collides with "Title".
  // The refused item keeps its name, since the full list is compared after loading.
  EXPECT_THROW(styles->Items(1)->SetName(QStringLiteral("title")), Exception);
  styles->SetName(QStringLiteral("Cash"));

  TMemoryStream s;
  styles->SaveToStream(&s);
  EXPECT_TRUE(s.Bytes().contains("<style Name=\"Cash\">")) << s.Bytes().constData();
  TfrxStyles back;
  // Writing leaves the position at the end of the stream, so without this the load would start
  // where there is nothing to read.
  s.SetPosition(0);
  back.LoadFromStream(&s);
  TStringList list;
  back.GetList(&list);
  EXPECT_EQ(Names(&list), names);
  EXPECT_EQ(back.Name(), QStringLiteral("Cash"));
  EXPECT_EQ(back.Find(QStringLiteral("Title"))->Font()->Style(), frxFontBold);
  EXPECT_EQ(back.Find(QStringLiteral("Title"))->Font()->Size(), 14);
  EXPECT_EQ(back.Find(QStringLiteral("Header line"))->Frame()->Typ(), TfrxFrameTypes{ftBottom});
  EXPECT_EQ(back.Find(QStringLiteral("Data"))->Color(), 0xF0F0F0);

  TfrxStyles numbered;
  numbered.Add()->SetName(QStringLiteral("Style1"));
  numbered.Add()->SetName(QStringLiteral("Style3"));
  TfrxStyleItem* item = numbered.Add();
  // Takes the lowest free number: Style1 and Style3 are in use, so the gap at 2 is filled rather
  // than going on to Style4.
  item->CreateUniqueName();
  EXPECT_EQ(item->Name(), QStringLiteral("Style2"));
}
