// The grid import over in-memory grids: the interchange format written and
// read (the golden example, types, nulls, lookup keys, short and long
// records), every malformed payload refused with the format error before
// anything changes, the text readers (the block pasted at the current cell,
// appending with and without alopAppendEh, key pick lists, lookup texts,
// characters a field does not accept, empty cells, the data's real end) and
// an error while writing cancelling the record being edited.

#include "dbcontrols/LookupData.h"
#include "grid/DBGridColumns.h"
#include "gridtools/DBGridEhExportText.h"
#include "gridtools/DBGridEhVCLDBIF.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "platform/rtl/CodePage.h"
#include "platform/ui/Form.h"
#include "tests/gridtools/impexp_fixture.h"

using namespace impexp_test;

namespace {

// Pastes the bytes at the grid's current cell. The position goes back to the start because the
// write leaves it behind the last byte.
void Import(TClass Reader, TCustomDBGridEh* Grid, const QByteArray& Bytes, bool All = false) {
  TMemoryStream ms;
  ms.WriteBuffer(Bytes);
  ms.SetPosition(0);
  ReadDBGridEhFromImportStream(Reader, Grid, &ms, All);
}

// Gives each UTF-16 unit with its low byte first: "A" becomes 41 00 and "Ж" (U+0416) becomes 16
// 04. No length and no closing zero is added; a caller that needs them adds them.
QByteArray Utf16(const QString& S) {
  QByteArray b;
  for (QChar c : S) {
    b.append(char(c.unicode() & 0xFF));
    b.append(char(c.unicode() >> 8));
  }
  return b;
}

class GridImport : public ImpExpGrid {
 protected:
  // Name, Qty, A, B, C; records "R1".."R<n>" with Qty 1..n.
  void MakeFive(int Records) {
    // These come after Name and Qty, which the base SetUp has defined already. They have to be
    // defined before MakeGrid, which opens the dataset.
    Data.AddFieldDef("A", ftWideString, 20).AddFieldDef("B", ftWideString, 20).AddFieldDef("C", ftWideString, 20);
    for (int i = 1; i <= Records; ++i) Data.AddRecord({QStringLiteral("R%1").arg(i), i, "a", "b", "c"});
    MakeGrid({"Name", "Qty", "A", "B", "C"});
  }
};

TEST_F(GridImport, InterchangeExampleWrittenAndRead) {
  // The base SetUp defines Name before Qty, while this example needs Qty first, so the definitions
  // are made anew.
  Data.Close();
  Data.FieldDefs().Clear();
  Data.AddFieldDef("Qty", ftInteger).AddFieldDef("Name", ftWideString, 20);
  Data.AddRecord({5, "Ab"});
  MakeGrid({"Qty", "Name"});
  const QByteArray bytes = Export(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid.get(), true);
  EXPECT_EQ(bytes, Golden("example.vcldbif"));

  // The exported bytes hold one record, and the paste starts at the new last one. {1, "x"} is
  // therefore overwritten and the first record stays as it was, which gives two equal rows.
  Data.AddRecord({1, "x"});
  Data.Last();
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), bytes);
  EXPECT_EQ(Rows(), (QStringList{"5|Ab", "5|Ab"}));
}

// Reads the exported bytes back as values first, then pastes them, so a fault in the format shows
// apart from one in the writing to fields.
TEST_F(GridImport, InterchangeTypesNullsAndRecordLengths) {
  TTestDataSet typed;
  typed.AddFieldDef("i", ftInteger)
      .AddFieldDef("f", ftFloat)
      .AddFieldDef("d", ftDateTime)
      .AddFieldDef("s", ftString, 20)
      .AddFieldDef("w", ftWideString, 20)
      .AddFieldDef("b", ftBoolean);
  typed.AddRecord({7, 2.5, 45000.25, QString::fromUtf8("Жук"), QString::fromUtf8("Ёж"), true});
  typed.AddRecord(
      {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  typed.Open();
  Source.SetDataSet(&typed);
  Grid = std::make_unique<TDBGridEh>(nullptr);
  Grid->SetDataSource(&Source);
  for (const char* f : {"i", "f", "d", "s", "w", "b"}) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
  // The reader gives an empty Variant for this column's cells, unlike the null Variant of a field
  // that holds null. The paste keeps the two apart: null clears a field, no value skips the
  // column.
  Grid->Columns()->Add();  // a column without a field: no value
  const QByteArray bytes = Export(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid.get(), true);
  const TVCLDBIFData d = ReadVCLDBIFData(bytes);
  ASSERT_EQ(d.Records.size(), 2u);
  ASSERT_EQ(d.Records[0].size(), 7u);
  EXPECT_EQ(d.Records[0][0].AsInteger(), 7);
  EXPECT_EQ(d.Records[0][1].AsDouble(), 2.5);
  EXPECT_EQ(d.Records[0][2].AsDouble(), 45000.25) << "a date-time travels as a double";
  EXPECT_EQ(d.Records[0][3].AsString(), QString::fromUtf8("Жук"));
  EXPECT_EQ(d.Records[0][4].AsString(), QString::fromUtf8("Ёж"));
  EXPECT_TRUE(d.Records[0][6].IsEmpty());
  for (int c = 0; c < 6; ++c) EXPECT_TRUE(d.Records[1][size_t(c)].IsNull()) << c;

  // The second record (all null) over the first: every value cleared; the
  // no-value cell leaves its column alone.
  typed.Last();
  // Marking the row limits the export to the second record, as All is false. Column 0 is made
  // current because the paste starts from the current column.
  Grid->SetSelectedIndex(0);
  Grid->Selection()->Rows()->SetCurrentRowSelected(true);
  const QByteArray nulls = Export(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid.get(), false);
  Grid->Selection()->Clear();
  typed.First();
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), nulls);
  typed.First();
  for (int c = 0; c < 6; ++c) EXPECT_TRUE(typed.Fields().Fields(c)->IsNull()) << c;
  // An empty 8-bit text sent to a number column clears it too.
  typed.Edit();
  typed.FieldByName("i")->SetAsInteger(3);
  typed.Post();
  // Signature and version take 8 bytes, the count 4 and the descriptor 2; then come type 5, a
  // length of zero in 4 bytes and the end byte, 20 in all. The length is given because the zeros
  // would cut a C string short.
  QByteArray emptyText("VCLDBIF\x01\x01\x00\x00\x00\x01\x00\x05\x00\x00\x00\x00\x00", 20);
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), emptyText);
  EXPECT_TRUE(typed.FieldByName("i")->IsNull());
  // The grid shows a dataset local to this test, so it goes first instead of waiting for TearDown.
  Grid.reset();
}

TEST_F(GridImport, InterchangeCellsBeyondOrShortOfTheColumns) {
  MakeFive(2);
  Data.First();
  // Three cells into a grid whose current cell is the last column: the
  // extra cells are dropped.
  Grid->SetSelectedIndex(4);
  // The header announces three columns and is 18 bytes long: 8 for signature and version, 4 for
  // the count and 2 for each column.
  QByteArray three("VCLDBIF\x01\x03\x00\x00\x00\x01\x00\x01\x00\x01\x00", 18);
  // Each cell is type 5, the length 1 in four bytes and the letter. Pasted from column 4, "x"
  // lands in C, while "y" and "z" have no column left.
  for (const char* s : {"x", "y", "z"}) three += QByteArray("\x05\x01\x00\x00\x00", 5) + s;
  three += QByteArray(1, '\0');
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), three);
  // One cell from the first column: the other columns keep their values.
  Grid->SetSelectedIndex(0);
  Data.Last();
  // The version byte is 7 here, not 1, and the payload is still accepted. Its single cell "q" goes
  // to Name of the last record.
  QByteArray one("VCLDBIF\x07\x01\x00\x00\x00\x01\x00\x05\x01\x00\x00\x00q\x00", 21);
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), one);
  EXPECT_EQ(Rows(), (QStringList{"R1|1|a|b|x", "q|2|a|b|c"}));
}

TEST_F(GridImport, MalformedInterchangeChangesNothing) {
  MakeFive(2);
  // A valid start with one column. Cases built on it break in the cells; the others spoil the
  // header itself.
  const QByteArray head("VCLDBIF\x01\x01\x00\x00\x00\x01\x00", 14);
  struct Case {
    const char* Name;
    QByteArray Bytes;
    const char* Message;
  };
  const char* bad = "TDBGridEhImportAsVCLDBIF.ReadPrefix: Неверный формат VCLDBIF";
  // Some claims against the bytes that follow: a column count of 2147483647 with three bytes left,
  // a length of 16 with three left, and a UTF-16 length of 3, which is no whole number of
  // characters. The case with a good record first would leave "Z" in the grid if records were
  // written while the payload is still being read.
  const std::vector<Case> cases = {
      {"empty", QByteArray(), bad},
      {"short header", QByteArray("VCLDBIF\x01\x01", 9), bad},
      {"signature", QByteArray("VCLDBIX\x01\x00\x00\x00\x00\x00", 13), bad},
      {"negative count", QByteArray("VCLDBIF\x01\xFF\xFF\xFF\xFF\x00", 13), bad},
      {"count the bytes cannot hold", QByteArray("VCLDBIF\x01\xFF\xFF\xFF\x7F\x01\x00\x00", 15), bad},
      {"descriptor cut short", QByteArray("VCLDBIF\x01\x02\x00\x00\x00\x01\x00\x01", 15), bad},
      {"no end byte", head + QByteArray("\x03\x01\x00\x00\x00", 5), bad},
      {"integer cut short", head + QByteArray("\x03\x01\x00", 3), bad},
      {"negative length", head + QByteArray("\x05\xFF\xFF\xFF\xFF\x00", 6), bad},
      {"length beyond the bytes", head + QByteArray("\x05\x10\x00\x00\x00xy\x00", 8), bad},
      {"odd UTF-16 length", head + QByteArray("\x07\x03\x00\x00\x00xyz\x00", 9), bad},
      {"a good record, then a bad one", head + QByteArray("\x05\x01\x00\x00\x00Z\x05\x09\x00\x00\x00", 11), bad},
      {"end inside a record", QByteArray("VCLDBIF\x01\x02\x00\x00\x00\x01\x00\x01\x00\x02\x00", 16), bad},
      {"unknown type", head + QByteArray("\x09\x00", 2), "ReadValueFromVCLDBIFStream: Unixpected value type: 9"},
  };
  // Starting on the second record lets the RecNo check notice a refused paste that moved the
  // dataset to the first.
  Data.SetRecNo(2);
  const QStringList before = Rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A missing exception is recorded as a failure without leaving the loop, so the remaining
    // cases still run.
    try {
      Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), c.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const EDBGridEhImportFormatError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Data.State(), dsBrowse);
    EXPECT_EQ(Data.RecNo(), 2);
  }
  // A header, any version, and the end byte: nothing, without an error.
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(), QByteArray("VCLDBIF\x07\x00\x00\x00\x00\x00", 13));
  EXPECT_EQ(Rows(), before);
}

TEST_F(GridImport, InterchangeLookupColumnTakesItsKeyFields) {
  // The list has a key of two fields, so that a single grid column has to carry and set two
  // values.
  TTestDataSet list;
  list.AddFieldDef("k1", ftInteger).AddFieldDef("k2", ftInteger).AddFieldDef("title", ftWideString, 20);
  list.AddRecord({1, 1, "one one"});
  list.AddRecord({2, 5, "two five"});
  list.Open();
  TDataSource listSource(nullptr);
  listSource.SetDataSet(&list);
  Data.Close();
  Data.AddFieldDef("k1", ftInteger).AddFieldDef("k2", ftInteger);
  Data.AddRecord({"A", 1, 1, 1});
  Data.AddRecord({"B", 2, Variant::Null(), Variant::Null()});
  // The lookup column is bound to k1 alone; k2 is reached just through the key field names given
  // to its lookup parameters below.
  MakeGrid({"Name", "k1"});
  TDBLookupDataEh* lookup = Col(1)->LookupParams();
  lookup->SetKeyFieldNames("k1;k2");
  lookup->SetLookupDataSet(&list);
  lookup->SetLookupKeyFieldNames("k1;k2");
  lookup->SetLookupDisplayFieldName("title");
  ASSERT_TRUE(lookup->LookupActive());
  const QByteArray bytes = Export(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid.get(), true);
  // The cell travels as its key values joined by a comma, in UTF-16 text, not as the title that
  // the column displays.
  EXPECT_TRUE(bytes.contains(Utf16("1,1"))) << bytes.toHex().constData();
  // Key values 2 and 5 pasted into the second record's lookup column.
  const QByteArray cell = QByteArray("\x07\x06\x00\x00\x00", 5) + Utf16("2,5");
  Grid->SetSelectedIndex(1);
  Data.Last();
  Import(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid.get(),
         QByteArray("VCLDBIF\x01\x01\x00\x00\x00\x01\x00", 14) + cell + QByteArray(1, '\0'));
  EXPECT_EQ(Rows(), (QStringList{"A|1|1|1", "B|2|2|5"}));
  // The column's lookup parameters point to the local list, so the grid is destroyed before the
  // list is.
  Grid.reset();
}

TEST_F(GridImport, TextBlockAtTheCurrentCell) {
  MakeFive(5);
  Data.SetRecNo(3);
  Grid->SetSelectedIndex(1);
  // The paste starts at record 3, column 1. The first line fills Qty, A and B with 7, x and y, and
  // the second does the same one record further down. Name, C and the other records stay
  // untouched.
  Import(TDBGridEhImportAsText::StaticClass(), Grid.get(), "7\tx\ty\r\n8\tu\tv\r\n\0");
  EXPECT_EQ(Rows(), (QStringList{"R1|1|a|b|c", "R2|2|a|b|c", "R3|7|x|y|c", "R4|8|u|v|c", "R5|5|a|b|c"}));
}

TEST_F(GridImport, TextLinesBeyondTheLastRecord) {
  for (bool append : {true, false}) {
    SCOPED_TRACE(append ? "with alopAppendEh" : "without alopAppendEh");
    // Both rounds need the same two records, so the table is emptied before it is filled again.
    // MakeGrid then opens it and replaces the grid.
    Data.Close();
    Data.EmptyTable();
    Data.AddRecord({"R1", 1});
    Data.AddRecord({"R2", 2});
    MakeGrid({"Name", "Qty"});
    Grid->SetAllowedOperations(append ? Grid->AllowedOperations() + alopAppendEh
                                      : Grid->AllowedOperations() - alopAppendEh);
    Data.Last();
    // Three lines meet one remaining record: X overwrites R2, and Y and Z become new records or
    // are dropped. The two zero bytes are one UTF-16 zero character, which ends the text.
    Import(TDBGridEhImportAsUnicodeText::StaticClass(), Grid.get(),
           Utf16("X\t10\r\nY\t11\r\nZ\t12") + QByteArray(2, 0));
    EXPECT_EQ(Rows(), append ? (QStringList{"R1|1", "X|10", "Y|11", "Z|12"}) : (QStringList{"R1|1", "X|10"}));
  }
}

TEST_F(GridImport, TextCellsIntoSpecialColumns) {
  TTestDataSet clients;
  clients.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
  clients.AddRecord({1, "Annabel"});
  clients.AddRecord({2, "Ann"});
  clients.AddRecord({3, "Bob"});
  clients.Open();
  Data.AddFieldDef("status", ftWideString, 5).AddFieldDef("client_id", ftInteger);
  // The fields are made by hand and attached before MakeGrid opens the dataset, because the lookup
  // field below needs its key and list set up by then.
  for (const char* name : {"Name", "Qty", "status", "client_id"}) {
    TField* f = QByteArray(name) == "Qty" || QByteArray(name) == "client_id"
                    ? static_cast<TField*>(new TIntegerField(&Data))
                    : new TWideStringField(&Data);
    f->SetFieldName(name);
    f->SetDataSet(&Data);
  }
  auto* client = new TWideStringField(&Data);
  // This field stores nothing itself: it finds the client whose id equals client_id and shows the
  // name. A text pasted into it has to be turned back into an id and written to client_id.
  client->SetFieldName("client");
  client->SetFieldKind(fkLookup);
  client->SetKeyFields("client_id");
  client->SetLookupDataSet(&clients);
  client->SetLookupKeyFields("id");
  client->SetLookupResultField("name");
  client->SetDataSet(&Data);
  // Four values for five fields, as the lookup field takes none. Client 3 makes the first row show
  // Bob.
  Data.AddRecord({"R1", 1, "0", 3});
  MakeGrid({"Name", "Qty", "status", "client"});
  Col(2)->PickList()->SetText(QString::fromUtf8("Принят\nГотов"));
  Col(2)->KeyList()->SetText("0\n1");
  struct Case {
    const char* Line;
    const char* Expected;
  };
  const Case cases[] = {
      // Letters a number field does not take are dropped; the pick text
      // gives its key; the lookup text that equals a name wins over the
      // first name that starts with it.
      {"N\t12a\tготов\tann", "N|12|1|2|Ann"},
      {"N\t5\tнет\tbo", "N|5|<null>|3|Bob"},
      // Empty cells: the empty text (which the dataset keeps as null), null
      // for a number field, no key for a lookup.
      {"\t\t\t", "<null>|<null>|<null>|<null>|<null>"},
  };
  // The cases reuse one record, each starting from what the one before left. In the first, "12a"
  // gives 12, "готов" matches the pick text in spite of its case and gives key 1, and "ann" gives
  // client 2, although Annabel comes earlier in the list. In the second, a text that is not in the
  // pick list leaves status null.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    Data.First();
    Grid->SetSelectedIndex(0);
    // The 8-bit reader takes text in the ANSI code page, while the literals are UTF-8, so they are
    // converted first.
    Import(TDBGridEhImportAsText::StaticClass(), Grid.get(), UnicodeToAnsi(QString::fromUtf8(c.Line)));
    Data.First();
    EXPECT_EQ(Rows().value(0), QString::fromUtf8(c.Expected));
  }
}

TEST_F(GridImport, TextFormatErrorChangesNothing) {
  MakeFive(2);
  const QStringList before = Rows();
  for (bool unicode : {false, true}) {
    // The CR after Y has no LF behind it, which makes the second line malformed. The first line is
    // correct and would show up as "X|1" if lines were written before the whole text is checked.
    const QByteArray text("X\t1\r\nY\r2");
    try {
      Import(unicode ? TDBGridEhImportAsUnicodeText::StaticClass() : TDBGridEhImportAsText::StaticClass(), Grid.get(),
             unicode ? Utf16(QString::fromLatin1(text)) : text);
      ADD_FAILURE() << "no error";
    } catch (const EDBGridEhImportFormatError& e) {
      EXPECT_EQ(e.Message(),
                QString::fromUtf8(unicode ? "TDBGridEhImportAsUnicodeText.CheckState: Неверный формат текста"
                                          : "TDBGridEhImportAsText.CheckState: Неверный формат текста"));
    }
    EXPECT_EQ(Rows(), before);
  }
  // Only the zero character: nothing, also while inserting.
  Data.Insert();
  // The paste leaves the insert alone, so Cancel drops the blank record and the rows are as
  // before.
  Import(TDBGridEhImportAsText::StaticClass(), Grid.get(), QByteArray(1, '\0'));
  Data.Cancel();
  EXPECT_EQ(Rows(), before);
}

TEST_F(GridImport, TextTokenizer) {
  struct Case {
    QByteArray Text;
    std::vector<std::vector<String>> Lines;
  };
  // A line break ends a line and does not open another: "A\tB\r\n" is one line, and "\r\n" alone
  // is one line with one empty cell. A tab does open a cell, so "A\t" has two. A zero character
  // ends the text, and "rest" behind it is ignored.
  const std::vector<Case> cases = {
      {"", {}},
      {QByteArray(1, '\0'), {}},
      {"A\tB", {{"A", "B"}}},
      {"A\tB\r\n", {{"A", "B"}}},
      {QByteArray("A\tB\r\n\0rest", 10), {{"A", "B"}}},
      {"A\t", {{"A", ""}}},
      {"\tB\r\n\r\nC", {{"", "B"}, {""}, {"C"}}},
      {"\r\n", {{""}}},
      {"A\t\tC", {{"A", "", "C"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadImportTextLines(c.Text, false), c.Lines) << c.Text.toHex().constData();
}

TEST_F(GridImport, ErrorWhileWritingCancelsTheRecord) {
  MakeFive(2);
  // Column B refuses one value, so the error comes in the middle of a record, with Name, Qty and A
  // assigned already.
  Data.FieldByName("B")->OnValidate = [](TField* F) {
    if (F->AsString() == QLatin1String("bad")) throw Exception(QStringLiteral("no bad values"));
  };
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(mrNo);
  Data.First();
  Grid->SetSelectedIndex(0);
  // Answering No raises EAbort, and the values N, 9 and x assigned before the error are undone
  // with the record.
  EXPECT_THROW(Import(TDBGridEhImportAsText::StaticClass(), Grid.get(), "N\t9\tx\tbad\ty"), EAbort);
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(dialogs.History()[0].Text,
            QString::fromUtf8("Ошибка при вставке значения:\nno bad values\n\nИгнорировать ошибку?"));
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Rows().value(0), QStringLiteral("R1|1|a|b|c")) << "the record is not left half-assigned";
  // Yes goes on with the next cell; the cell keeps its value.
  dialogs.Answer(mrYes);
  Data.First();
  Import(TDBGridEhImportAsText::StaticClass(), Grid.get(), "N\t9\tx\tbad\ty");
  Data.First();
  // B keeps its old "b", while the "y" after the refused cell still reaches C.
  EXPECT_EQ(Rows().value(0), QStringLiteral("N|9|x|b|y"));
  Data.FieldByName("B")->OnValidate = nullptr;
}

}  // namespace
