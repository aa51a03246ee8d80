// The grid export engine and its text writers over an in-memory grid: the
// golden text, CSV and Unicode text files, what each selection shape
// exports, the titles and footers (sums and counts over null, missing and
// field-less columns, the number types the grid itself sums) and the CSV
// quoting rules.

#include "grid/DBGridColumns.h"
#include "gridtools/DBGridEhExportText.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/CodePage.h"
#include "tests/gridtools/impexp_fixture.h"

using namespace impexp_test;

namespace {

class GridExport : public ImpExpGrid {};

TEST_F(GridExport, TextCsvAndUnicodeTextMatchTheGoldenFiles) {
  Data.AddRecord({"Ann", 3});
  MakeGrid({"Name", "Qty"});
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid.get(), true), Golden("name_qty.txt"));
  EXPECT_EQ(Export(TDBGridEhExportAsCSV::StaticClass(), Grid.get(), true), Golden("name_qty.csv"));
  Data.Edit();
  Data.FieldByName("Name")->SetAsString(QString::fromUtf8("Иван"));
  Data.Post();
  EXPECT_EQ(Export(TDBGridEhExportAsUnicodeText::StaticClass(), Grid.get(), true), Golden("cyrillic.utf16"));
  // The ANSI writers go through the code page (Windows-1251 here).
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid.get(), true),
            QByteArray("Name\tQty\r\n") + UnicodeToAnsi(QString::fromUtf8("Иван")) + "\t3");
}

TEST_F(GridExport, SelectionShapes) {
  for (int i = 1; i <= 4; ++i) Data.AddRecord({QStringLiteral("R%1").arg(i), i});
  MakeGrid({"Name", "Qty"});
  struct Case {
    const char* Name;
    std::function<void()> Select;
    bool Titles;
    QByteArray Expected;
  };
  const std::vector<Case> cases = {
      {"all without titles", [] {}, false, "R1\t1\r\nR2\t2\r\nR3\t3\r\nR4\t4"},
      {"records 2 and 4",
       [this] {
         Data.SetRecNo(2);
         Grid->Selection()->Rows()->SetCurrentRowSelected(true);
         Data.SetRecNo(4);
         Grid->Selection()->Rows()->SetCurrentRowSelected(true);
       },
       true, "Name\tQty\r\nR2\t2\r\nR4\t4"},
      {"one-record rectangle", [this] { SelectRect(0, 3, 1, 3); }, true, "Name\tQty\r\nR3\t3"},
      {"rectangle of column 1, records 2-3", [this] { SelectRect(1, 2, 1, 3); }, true, "Qty\r\n2\r\n3"},
      {"column Qty", [this] { Grid->Selection()->Columns()->Select(Col(1), false); }, true, "Qty\r\n1\r\n2\r\n3\r\n4"},
      {"nothing: the current cell",
       [this] {
         Grid->Selection()->Clear();
         Data.SetRecNo(2);
         Grid->SetSelectedIndex(1);
       },
       true, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Selection()->Clear();
    Grid->SetOptions(c.Titles ? Grid->Options() + dgTitles : Grid->Options() - dgTitles);
    Data.First();
    c.Select();
    const int recNo = Data.RecNo();
    const bool all = QByteArray(c.Name).startsWith("all");
    EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid.get(), all), c.Expected);
    EXPECT_EQ(Data.RecNo(), recNo) << "the grid's place is kept";
  }
}

TEST_F(GridExport, EmptyDatasetGivesTitlesAndFooters) {
  MakeGrid({"Name", "Qty"});
  Grid->SetFooterRowCount(1);
  Col(1)->Footer()->SetValueType(fvtSum);
  Col(0)->Footer()->SetValueType(fvtCount);
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid.get(), true), "Name\tQty\r\n0\t0");
  EXPECT_EQ(Export(TDBGridEhExportAsCSV::StaticClass(), Grid.get(), true), "\"Name\";\"Qty\"\r\n\"0\";\"0\"");
  // Nothing selected on an empty dataset: nothing at all.
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid.get(), false), "");
}

TEST_F(GridExport, SequencedWalkStopsAtTheCountNotedAtTheStart) {
  for (int i = 1; i <= 3; ++i) Data.AddRecord({QStringLiteral("R%1").arg(i), i});
  MakeGrid({"Name"});
  Grid->SetOptions(Grid->Options() - dgTitles);
  bool added = false;
  Grid->OnGetCellParams = [&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
    if (added) return;
    added = true;
    Data.AddRecord({"late", 9});
  };
  EXPECT_EQ(Export(TDBGridEhExportAsText::StaticClass(), Grid.get(), true), "R1\r\nR2\r\nR3");
  EXPECT_EQ(Data.RecordCount(), 4);
}

TEST_F(GridExport, FooterSumsAndCounts) {
  TTestDataSet typed;
  typed.AddFieldDef("big", ftLargeint)
      .AddFieldDef("small", ftShortint)
      .AddFieldDef("byte", ftByte)
      .AddFieldDef("word", ftLongWord)
      .AddFieldDef("ext", ftExtended)
      .AddFieldDef("single", ftSingle)
      .AddFieldDef("price", ftFloat)
      .AddFieldDef("nulls", ftInteger)
      .AddFieldDef("Name", ftWideString, 20);
  typed.AddRecord({Variant(5000000000LL), 3, 7, 10, 1.25, 0.5, 2.5, Variant::Null(), "a"});
  typed.AddRecord({Variant(1LL), -1, 1, 5, 1.25, 0.25, 1.0, Variant::Null(), "b"});
  typed.Open();
  Source.SetDataSet(&typed);
  Grid = std::make_unique<TDBGridEh>(nullptr);
  Grid->SetDataSource(&Source);
  Grid->SetOptions(Grid->Options() - dgTitles);
  for (const char* f : {"big", "small", "byte", "word", "ext", "single", "price", "nulls", "Name", "missing"})
    Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
  Grid->Columns()->Add();  // no field at all
  Grid->SetFooterRowCount(2);
  for (int i = 0; i < Grid->Columns()->Count(); ++i) {
    Grid->Column(i)->Footers()->Add()->SetValueType(fvtSum);
    Grid->Column(i)->Footers()->Add()->SetValueType(fvtCount);
  }
  TMemoryStream ms;
  TDBGridEhExportAsText exporter;
  exporter.SetDBGridEh(Grid.get());
  exporter.ExportToStream(&ms, true);
  const QList<QByteArray> lines = Bytes(ms).split('\n');
  ASSERT_EQ(lines.size(), 4);
  // Sums: large integer, short integer, byte and long word as integers,
  // extended and single with their decimals, the float in general format,
  // an all-null column the zero, a string column, a missing field and a
  // column without a field nothing.
  EXPECT_EQ(lines[2], QByteArray("5000000001\t2\t8\t15\t2,5\t0,75\t3,5\t0\t\t\t\r"));
  // Counts: every exported record where the column or footer names a field.
  EXPECT_EQ(lines[3], QByteArray("2\t2\t2\t2\t2\t2\t2\t2\t2\t0\t0"));
  EXPECT_EQ(exporter.FooterValues().size(), size_t(2 * 11));
}

TEST_F(GridExport, CsvQuoting) {
  Data.AddRecord({"say \"hi\"; bye", 1});
  MakeGrid({"Name"});
  Grid->SetOptions(Grid->Options() - dgTitles);
  EXPECT_EQ(Export(TDBGridEhExportAsCSV::StaticClass(), Grid.get(), true), "\"say \"\"hi\"\"; bye\"");
  const QChar saved = DBGridEhImpExpCsvQuoteChar;
  DBGridEhImpExpCsvQuoteChar = QChar(0);
  const QByteArray raw = Export(TDBGridEhExportAsCSV::StaticClass(), Grid.get(), true);
  DBGridEhImpExpCsvQuoteChar = saved;
  EXPECT_EQ(raw, "say \"hi\"; bye");
}

}  // namespace
