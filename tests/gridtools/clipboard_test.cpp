// The grid's copy, paste, cut and delete on shown grids driven by real
// keys: the five formats in their order with their terminators (through a
// recording clipboard and through the X server's clipboard, with the types
// other programs see), the paste's choice of format, a copy pasted into a
// second grid, text from another program, the delete questions with
// what each shape of selection removes or clears, and the bytes of the
// five payloads of a varied grid pinned by their hashes.

#include "platform/ui/Clipboard.h"
#include "dbcontrols/LookupData.h"
#include "grid/DBGridColumns.h"
#include "gridtools/DBGridEhClipboard.h"
#include "gridtools/DBGridEhExportRTF.h"
#include "gridtools/DBGridEhExportText.h"
#include "gridtools/DBGridEhVCLDBIF.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/std/Rtf.h"
#include "tests/gridtools/impexp_fixture.h"
#include "tests/support/ui/ShownForm.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

#include <functional>
#include <memory>

using namespace impexp_test;

namespace {

// Records what is put and serves it back.
class RecordingClipboard : public TDBGridEhClipboardEh {
 public:
  // The payloads in the order they were put. Tests read this by position and also fill it directly
  // to stand for a clipboard that already holds something.
  std::vector<std::pair<unsigned, QByteArray>> Puts;
  int Opens = 0;
  int Depth = 0;
  void Open() override {
    // Calls may nest: going from depth 0 to 1 counts as one opening and starts a new set of
    // contents, going from 1 to 2 changes nothing but the depth.
    if (Depth++ == 0) {
      ++Opens;
      Fresh = true;
    }
  }
  void Close() override { --Depth; }
  bool HasFormat(unsigned Format) override { return Find(Format) != nullptr; }
  void Put(unsigned Format, QByteArray Data) override {
    // The old contents go at the first Put after an outermost Open, not at the Open itself, so
    // opening the clipboard just to read leaves them in place.
    if (Fresh) Puts.clear();
    Fresh = false;
    // QByteArray shares its data on copying, so the entry keeps the writer's own block alive at
    // the same address. The test that compares block addresses depends on this.
    Puts.emplace_back(Format, Data);
  }
  QByteArray Get(unsigned Format) override {
    const QByteArray* d = Find(Format);
    // A format that isn't there reads as an empty array, the same as an empty payload; HasFormat
    // tells the two apart.
    return d ? *d : QByteArray();
  }

 private:
  bool Fresh = false;
  // The pointer leads into Puts and holds until Puts is next changed. If a format was put twice,
  // the first entry is found.
  const QByteArray* Find(unsigned Format) const {
    for (const auto& [f, d] : Puts)
      if (f == Format) return &d;
    return nullptr;
  }
};

// Two grids side by side: the first shows four records, the second an empty dataset with the same
// fields, ready to receive pastes. Without UseFake the tests work on the system clipboard.
class GridClipboard : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    InstallDBGridEhClipboardActions();
    for (TTestDataSet* d : {&Data, &Other}) d->AddFieldDef("Name", ftWideString, 40).AddFieldDef("Qty", ftInteger);
    for (int i = 1; i <= 4; ++i) Data.AddRecord({QString::fromUtf8("Иван %1").arg(i), i});
    Data.Open();
    Other.Open();
    Source.SetDataSet(&Data);
    OtherSource.SetDataSet(&Other);
    MakeForm(820, 320);
    Grid = MakeGrid(&Source, 10);
    Second = MakeGrid(&OtherSource, 420);
    ShowForm();
    Focus(Grid);
  }
  void TearDown() override {
    // The fake is installed through a free function and not on a grid, so it has to be taken out
    // again before the next test. Fake is null when the test never asked for one.
    if (Fake) SetDBGridEhClipboard(nullptr);
    ShownFormTest::TearDown();
  }
  TDBGridEh* MakeGrid(TDataSource* S, int X) {
    // At 390 wide, the grid placed at 10 ends at 400 and the one at 420 ends at 810, so both fit
    // into the 820 form without overlapping.
    auto* g = Put<TDBGridEh>(X, 10, 390, 280);
    g->SetDataSource(S);
    for (const char* f : {"Name", "Qty"}) g->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
    g->SetEditActions(TDBGridEhEditActions{geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh});
    // Appending is added to whatever is already allowed, because a paste into the empty second
    // grid has to add records.
    g->SetAllowedOperations(g->AllowedOperations() + alopAppendEh);
    return g;
  }
  // Call this before the copy or paste under test. The fixture and the grid code share the object,
  // so the test can look into it afterwards.
  void UseFake() {
    Fake = std::make_shared<RecordingClipboard>();
    SetDBGridEhClipboard(Fake);
  }
  // Moves the dataset to each record and marks the current row. Rows already selected stay
  // selected, and the last record given is left as the current one.
  void SelectRecords(std::initializer_list<int> RecNos) {
    for (int r : RecNos) {
      Data.SetRecNo(r);
      Grid->Selection()->Rows()->SetCurrentRowSelected(true);
    }
  }
  // Writes each record as "name|qty", for example "Иван 2|2", with <null> for a null so that it
  // differs from an empty string.
  QStringList RowsOf(TTestDataSet& D) {
    QStringList rows;
    const TBookmark at = D.Bookmark();
    D.First();
    for (; !D.Eof(); D.Next())
      rows << (D.Fields().Fields(0)->IsNull() ? QStringLiteral("<null>") : D.Fields().Fields(0)->AsString()) +
                  QLatin1Char('|') +
                  (D.Fields().Fields(1)->IsNull() ? QStringLiteral("<null>") : D.Fields().Fields(1)->AsString());
    // Puts the dataset back on the record it was at, since the walk ends at Eof. An empty dataset
    // has no record to return to.
    if (!at.isEmpty() && !D.IsEmpty()) D.GotoBookmark(at);
    return rows;
  }

  // Declared first, so it is built before the datasets and destroyed after them; the Russian
  // settings hold for their whole life.
  PinnedFormatSettings Settings{RussianSettings()};
  TTestDataSet Data, Other;
  TDataSource Source{nullptr}, OtherSource{nullptr};
  TDBGridEh* Grid = nullptr;
  TDBGridEh* Second = nullptr;
  std::shared_ptr<RecordingClipboard> Fake;
};

TEST_F(GridClipboard, CtrlCPutsFiveFormatsInOrder) {
  UseFake();
  SelectRecords({2, 3});
  UiTest::Key(Grid, Qt::Key_C, QString(), Qt::ControlModifier);
  ASSERT_EQ(Fake->Puts.size(), 5u);
  EXPECT_EQ(Fake->Opens, 1) << "all five put while the clipboard is held once";
  const unsigned order[] = {CF_TEXT, CF_UNICODETEXT, CF_CSV, CF_RICH_TEXT_FORMAT, CF_VCLDBIF};
  // One zero byte ends the single-byte texts and two end the UTF-16 text; the last payload is
  // binary and gets none.
  const QByteArray terminators[] = {QByteArray(1, 0), QByteArray(2, 0), QByteArray(1, 0), QByteArray(1, 0),
                                    QByteArray()};
  const TClass writers[] = {TDBGridEhExportAsText::StaticClass(), TDBGridEhExportAsUnicodeText::StaticClass(),
                            TDBGridEhExportAsCSV::StaticClass(), TDBGridEhExportAsRTF::StaticClass(),
                            TDBGridEhExportAsVCLDBIF::StaticClass()};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Fake->Puts[size_t(i)].first, order[i]);
    // The selection still stands after the copy, so exporting again with the same writer gives the
    // bytes the copy should have put, apart from the terminator.
    EXPECT_EQ(Fake->Puts[size_t(i)].second, Export(writers[i], Grid) + terminators[i]);
  }
  // The length is given because the literal contains zero bytes: "Name" in UTF-16 takes 8 bytes,
  // and without the 8 the array would end after the N.
  EXPECT_TRUE(Fake->Puts[1].second.startsWith(QByteArray("N\0a\0m\0e\0", 8)));
}

TEST_F(GridClipboard, CopyMakesEachCellsTextOnceForTheFiveFormats) {
  UseFake();
  SelectRecords({2, 3});
  // Counted through a shared counter: the grid may still ask for texts as
  // it goes away after the test.
  const auto texts = std::make_shared<int>(0);
  Data.FieldByName(QStringLiteral("Name"))->OnGetText = [texts](TField* Sender, String& Text, bool DisplayText) {
    // Requests for anything but the display text are neither counted nor answered here.
    if (!DisplayText) return;
    ++*texts;
    Text = Sender->AsString() + QStringLiteral(" (shown)");
  };
  DBGridEh_DoCopyAction(Grid, false);
  // Checked before the Export below, which writes the same cells once more and could raise the
  // count.
  EXPECT_EQ(*texts, 2) << "the text of each of the two selected Name cells, made once for the five formats";
  ASSERT_EQ(Fake->Puts.size(), 5u);
  const QByteArray csv = Fake->Puts[2].second;
  EXPECT_TRUE(csv.contains(" (shown)")) << "the text the field's event makes is the one copied";
  EXPECT_EQ(csv, Export(TDBGridEhExportAsCSV::StaticClass(), Grid) + QByteArray(1, 0));
}

TEST_F(GridClipboard, PasteChoosesTheRichestFormatItReads) {
  UseFake();
  struct Case {
    const char* Name;
    std::vector<std::pair<unsigned, QByteArray>> Board;
    QStringList Expected;
  };
  // Both lengths are spelled out, 16 and 12 bytes, because the zeros inside would otherwise cut
  // the arrays short.
  const QByteArray vcldbif = QByteArray("VCLDBIF\x01\x02\x00\x00\x00\x01\x00\x01\x00", 16) +
                             QByteArray("\x05\x01\x00\x00\x00V\x03\x07\x00\x00\x00\x00", 12);
  // Four UTF-16 units of two bytes each: U, a tab, 8 and the terminating zero.
  const QByteArray utf16(
      "U\0\t\0"
      "8\0\0\0",
      8);
  // Each format carries a different row, so the row that arrives names the format that was read:
  // V|7, U|8 or T|9. CSV and RTF are not read at all, so that board adds nothing.
  const std::vector<Case> cases = {
      {"all three", {{CF_TEXT, "T\t9"}, {CF_UNICODETEXT, utf16}, {CF_VCLDBIF, vcldbif}}, {"V|7"}},
      {"Unicode text and text", {{CF_TEXT, QByteArray("T\t9\0", 4)}, {CF_UNICODETEXT, utf16}}, {"U|8"}},
      {"text alone", {{CF_TEXT, QByteArray("T\t9\0", 4)}}, {"T|9"}},
      {"CSV and RTF alone", {{CF_CSV, "\"C\";\"1\""}, {CF_RICH_TEXT_FORMAT, "{\\rtf0 x}"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from an empty dataset, so the rows found afterwards are exactly those this
    // paste added.
    Other.Close();
    Other.EmptyTable();
    Other.Open();
    // Set directly, without Open and Put, so the Fresh mark stays off and nothing clears the board
    // before the paste reads it.
    Fake->Puts = c.Board;
    DBGridEh_DoPasteAction(Second, false);
    EXPECT_EQ(RowsOf(Other), c.Expected);
  }
}

// No fake is installed here: the copy, the second grid's paste and the text from outside all go
// through the real clipboard.
TEST_F(GridClipboard, CopyAndPasteThroughTheSystemClipboard) {
  Grid->Selection()->Clear();
  SelectRecords({1, 3, 4});
  UiTest::Key(Grid, Qt::Key_C, QString(), Qt::ControlModifier);
  TClipboard* board = Clipboard();
  ASSERT_EQ(board->FormatCount(), 5);
  const unsigned order[] = {CF_TEXT, CF_UNICODETEXT, CF_CSV, CF_RICH_TEXT_FORMAT, CF_VCLDBIF};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(board->Formats(i), order[i]) << i;
  // The last cell copied is the Qty of record 4, so the text ends in a tab, 4 and its terminating
  // zero.
  EXPECT_TRUE(board->GetAsBytes(CF_TEXT).endsWith(QByteArray("\t4\0", 3)));
  EXPECT_TRUE(board->GetAsBytes(CF_UNICODETEXT).endsWith(QByteArray("4\0\0\0", 4)));
  EXPECT_TRUE(board->GetAsBytes(CF_RICH_TEXT_FORMAT).endsWith(QByteArray("}\0", 2)));
  EXPECT_EQ(board->GetAsBytes(CF_VCLDBIF), Export(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid));
  // What other programs see: the real types, the texts without zeros.
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(offered);
  for (const char* type : {"text/plain", "text/csv", "text/rtf", "application/rtf", "application/x-vcldbif"})
    EXPECT_TRUE(offered->hasFormat(QString::fromLatin1(type))) << type;
  // The titles come first, lines are parted by CR LF with none after the last, and the terminating
  // zero is not part of the text.
  EXPECT_EQ(offered->text(), QString::fromUtf8("Name\tQty\r\nИван 1\t1\r\nИван 3\t3\r\nИван 4\t4"));
  EXPECT_FALSE(offered->data(QStringLiteral("text/csv")).contains('\0'));
  EXPECT_TRUE(offered->data(QStringLiteral("text/rtf")).endsWith('}'));
  // A reader of rich text finds the table's texts, the Cyrillic intact.
  QTextDocument doc;
  RtfToDocument(offered->data(QStringLiteral("application/rtf")), &doc);
  for (const char* text : {"Name", "Qty", "Иван 1", "Иван 3", "Иван 4"})
    EXPECT_TRUE(doc.toPlainText().contains(QString::fromUtf8(text))) << text << doc.toPlainText().toStdString();

  // Ctrl+V in the second grid adds the three records.
  Focus(Second);
  UiTest::Key(Second, Qt::Key_V, QString(), Qt::ControlModifier);
  // The title line that the text format carries has not become a record.
  EXPECT_EQ(RowsOf(Other), (QStringList{"Иван 1|1", "Иван 3|3", "Иван 4|4"}));

  // Text another program put (Unicode text only): Shift+Insert pastes it.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("Пётр\t12"));
  // The paste must not be sent until the grid's own clipboard object sees the new text, or it
  // could still read the records copied before.
  ASSERT_TRUE(UiTest::WaitFor([] { return Clipboard()->AsText() == QString::fromUtf8("Пётр\t12"); }));
  Other.First();
  Second->SetSelectedIndex(0);
  UiTest::Key(Second, Qt::Key_Insert, QString(), Qt::ShiftModifier);
  // Looks at the first row alone; value(0) gives an empty string instead of failing when there are
  // no rows.
  EXPECT_EQ(RowsOf(Other).value(0), QString::fromUtf8("Пётр|12"));
}

TEST_F(GridClipboard, DeleteQuestionsAndWhatTheyRemove) {
  UiTest::ScriptedDialogs dialogs;
  struct Case {
    const char* Name;
    std::function<void()> Select;
    // True calls the delete action directly for the whole grid; false presses Ctrl+Delete and lets
    // the selection decide.
    bool WholeGrid;
    int Answer;
    const char* Question;
    QStringList Expected;
  };
  // Selected records are removed, while a rectangle or a column keeps its records and nulls the
  // cells. A single record is asked about without a number, several with their count.
  const std::vector<Case> cases = {
      {"three records",
       [this] {
         SelectRecords({1, 2, 4});
       },
       false,
       mrOk,
       "Удалить 3 выбранных записей?",
       {"Иван 3|3"}},
      {"one record",
       [this] { SelectRecords({2}); },
       false,
       mrOk,
       "Delete record?",
       {"Иван 1|1", "Иван 3|3", "Иван 4|4"}},
      {"cancelled",
       [this] {
         SelectRecords({2, 3});
       },
       false,
       mrCancel,
       "Удалить 2 выбранных записей?",
       {"Иван 1|1", "Иван 2|2", "Иван 3|3", "Иван 4|4"}},
      {"a rectangle",
       [this] {
         Data.SetRecNo(2);
         const TBookmark top = Data.Bookmark();
         Data.SetRecNo(3);
         // The first call sets one corner at record 2 and the second stretches the rectangle to
         // record 3, both in column 1, so two Qty cells are covered.
         Grid->Selection()->Rect()->Select(1, top, false);
         Grid->Selection()->Rect()->Select(1, Data.Bookmark(), true);
       },
       false,
       mrOk,
       "Очистить выделенные ячейки?",
       {"Иван 1|1", "Иван 2|<null>", "Иван 3|<null>", "Иван 4|4"}},
      {"a column",
       [this] { Grid->Selection()->Columns()->Select(Grid->Column(0), false); },
       false,
       mrOk,
       "Очистить выделенные столбцы?",
       {"<null>|1", "<null>|2", "<null>|3", "<null>|4"}},
      {"the whole grid", [] {}, true, mrOk, "Удалить все записи?", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The selection is dropped while the records it refers to still exist; then the four records
    // are built anew, because the case before may have removed or cleared them.
    Grid->Selection()->Clear();
    Data.Close();
    Data.EmptyTable();
    for (int i = 1; i <= 4; ++i) Data.AddRecord({QString::fromUtf8("Иван %1").arg(i), i});
    Data.Open();
    c.Select();
    // The answer is laid ready first, because the question opens while the key press is still
    // being handled.
    dialogs.Answer(c.Answer);
    // The history grows over all the cases, so a case is judged by the one entry it adds.
    const size_t shown = dialogs.History().size();
    if (c.WholeGrid)
      DBGridEh_DoDeleteAction(Grid, true);
    else
      UiTest::Key(Grid, Qt::Key_Delete, QString(), Qt::ControlModifier);
    ASSERT_EQ(dialogs.History().size(), shown + 1);
    EXPECT_EQ(dialogs.History().back().Text, QString::fromUtf8(c.Question));
    EXPECT_EQ(RowsOf(Data), c.Expected);
    // Picks out "three records" and "one record", the cases whose selected records are gone;
    // nothing may remain selected after them.
    if (c.Answer == mrOk && !c.WholeGrid && QByteArray(c.Name).contains("record")) {
      EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
    }
  }
}

TEST_F(GridClipboard, CutAnsweredCancelKeepsTheGridAndTheCopy) {
  UseFake();
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(mrCancel);
  SelectRecords({1, 2});
  UiTest::Key(Grid, Qt::Key_X, QString(), Qt::ControlModifier);
  // The copy is made even though the question is answered with cancel; only the removal is given
  // up.
  EXPECT_EQ(Fake->Puts.size(), 5u);
  EXPECT_EQ(RowsOf(Data).size(), 4);
  ASSERT_EQ(dialogs.History().size(), 1u);
}

TEST_F(GridClipboard, ClearedRectangleNullsTheLookupKeys) {
  TTestDataSet clients;
  clients.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
  clients.AddRecord({7, "Nova"});
  clients.Open();
  TDataSource clientSource(nullptr);
  clientSource.SetDataSet(&clients);
  TDBLookupDataEh* lookup = Grid->Column(1)->LookupParams();
  // Qty now holds the key of a client and the column shows the client's name. Clearing the cell
  // has to null Qty itself, as the shown name is not stored in the record.
  lookup->SetKeyFieldNames("Qty");
  lookup->SetLookupDataSet(&clients);
  lookup->SetLookupKeyFieldNames("id");
  lookup->SetLookupDisplayFieldName("name");
  // With confirmation off no question is asked, so this test needs no scripted answer.
  Grid->SetOptions(Grid->Options() - dgConfirmDelete);
  Data.SetRecNo(1);
  const TBookmark top = Data.Bookmark();
  Data.SetRecNo(2);
  Grid->Selection()->Rect()->Select(1, top, false);
  Grid->Selection()->Rect()->Select(1, Data.Bookmark(), true);
  DBGridEh_DoDeleteAction(Grid, false);
  EXPECT_EQ(RowsOf(Data), (QStringList{"Иван 1|<null>", "Иван 2|<null>", "Иван 3|3", "Иван 4|4"}));
  // The clients dataset is local and is destroyed when the test body ends, while the grid lives on
  // until TearDown, so the column must let go of it here.
  lookup->SetLookupDataSet(nullptr);
}

// The five payloads of a varied grid, pinned by their hashes: texts with
// quotes, backslashes, braces and Cyrillic, nulls, dates and fractions, a
// row colour and a bold font that change from record to record, sum, count
// and static footers, titles. A change of any byte the copy writes shows
// here; the payload is printed to find it.
class GridCopyPayloads : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    InstallDBGridEhClipboardActions();
    Data.AddFieldDef("Name", ftWideString, 40)
        .AddFieldDef("Qty", ftInteger)
        .AddFieldDef("Price", ftFloat)
        .AddFieldDef("Taken", ftDateTime)
        .AddFieldDef("Note", ftString, 40);
    // Taken by i % 6, with records 5 and 10 null instead. Record 4 thus has the empty string,
    // record 6 "ok", and the Cyrillic note with the semicolon appears in record 11 alone.
    const char* notes[] = {"ok", "say \"hi\"", "C:\\dir", "{x}", "", "Пётр; Ёж"};
    for (int i = 1; i <= 12; ++i) {
      const Variant note = i % 5 == 0 ? Variant::Null() : Variant(QString::fromUtf8(notes[i % 6]));
      const Variant price = i % 4 == 0 ? Variant::Null() : Variant(i * 12.25);
      // The i / 24.0 adds i hours, so record 6 falls on the sixth day at 06:00 and every record
      // has a time of its own.
      Data.AddRecord({QString::fromUtf8("Иван %1").arg(i), i, price, EncodeDate(2026, 3, i) + i / 24.0, note});
    }
    Data.Open();
    Source.SetDataSet(&Data);
    MakeForm(760, 360);
    Grid = Put<TDBGridEh>(10, 10, 740, 340);
    Grid->SetDataSource(&Source);
    const int widths[] = {90, 40, 70, 120, 150};
    for (int i = 0; i < 5; ++i) {
      TColumnEh* c = Grid->Columns()->Add();
      c->SetFieldName(Data.Fields().Fields(i)->FieldName());
      c->SetWidth(widths[i]);
    }
    Grid->Column(1)->SetAlignment(taCenter);
    Grid->SetEditActions(TDBGridEhEditActions{geaCopyEh, geaSelectAllEh});
    Grid->SetFooterRowCount(2);
    Grid->Column(1)->Footer()->SetValueType(fvtSum);
    Grid->Column(2)->Footer()->SetValueType(fvtSum);
    Grid->Column(0)->Footer()->SetValueType(fvtCount);
    // The first footer added stays as created; the static text goes into the second.
    Grid->Column(4)->Footers()->Add();
    TColumnFooterEh* total = Grid->Column(4)->Footers()->Add();
    total->SetValueType(fvtStaticText);
    // The backslash and the braces are control characters in RTF, so the writer has to escape
    // them.
    total->SetValue(QStringLiteral("Итого \\ {все}"));
    // Every third record yellow, the Qty of even records bold: the row's
    // definition and the cells' formatting words change as the copy goes.
    Grid->OnGetCellParams = [this](TObject*, TColumnEh* Column, TFont* Font, TColor& Background, TGridDrawState) {
      // Read from the dataset's current record, so the formatting follows whichever record the
      // dataset stands on when the cell is asked for.
      const int qty = Data.FieldByName(QStringLiteral("Qty"))->AsInteger();
      if (qty % 3 == 0) Background = clYellow;
      // Records 6 and 12 are both even and divisible by three, so their Qty is bold on yellow.
      if (Column->FieldName() == QLatin1String("Qty") && qty % 2 == 0) Font->SetStyle(TFontStyles{fsBold});
    };
    ShowForm();
    Focus(Grid);
    Fake = std::make_shared<RecordingClipboard>();
    SetDBGridEhClipboard(Fake);
  }
  void TearDown() override {
    SetDBGridEhClipboard(nullptr);
    ShownFormTest::TearDown();
  }

  // A payload as it reads: the Unicode text as text, the interchange
  // format in hexadecimal, the others as they are.
  static std::string Shown(size_t Index, const QByteArray& Payload) {
    // Index is the position in the order of putting: 1 is the Unicode text, 4 the interchange
    // format. Halving the size gives the number of 16-bit units.
    if (Index == 1)
      return QString::fromUtf16(reinterpret_cast<const char16_t*>(Payload.constData()), Payload.size() / 2)
          .toStdString();
    return (Index == 4 ? Payload.toHex(' ') : Payload).toStdString();
  }

  PinnedFormatSettings Settings{RussianSettings()};
  TTestDataSet Data;
  TDataSource Source{nullptr};
  TDBGridEh* Grid = nullptr;
  std::shared_ptr<RecordingClipboard> Fake;
};

TEST_F(GridCopyPayloads, TheFivePayloadsKeepTheirBytes) {
  struct Case {
    const char* Name;
    std::function<void()> Select;
    // In the order of putting: text, Unicode text, CSV, RTF and the interchange format.
    const char* Hashes[5];
  };
  const std::vector<Case> cases = {
      {"Ctrl+A, the whole grid",
       [this] { UiTest::Key(Grid, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier); },
       {"17a202f2228b91b2aca83e99790d0af32f7fafa3", "8c25517d036f5e5a9ae54c57097b477ac81e6de8",
        "b3d1bee106a090d7d9838bf236939b8d85eb1d72", "ae1b1984842b1cfb6b55b37cf4a98fba467d37e6",
        "d3accd8e5e4ea0aa6844b19db4b26b3e9c9dad42"}},
      {"records 2, 9 and 6",
       [this] {
         Grid->Selection()->Clear();
         // Marked out of record order, so the pinned bytes also fix the order in which a copy
         // writes such a selection.
         for (int r : {2, 9, 6}) {
           Data.SetRecNo(r);
           Grid->Selection()->Rows()->SetCurrentRowSelected(true);
         }
       },
       {"033ab369fc5a0d51a32f1f28971f67055a4fdb56", "0a7f20e88035983c4bd03ccbb45c8531e218b723",
        "ebae6b1729e4615a4a19f70cd58c9deb429f3496", "eb2e6edd17ddeb47d531644485fbfa3031c895fb",
        "a5e307028b3cb31cc116d485c064587051e7c13e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Select();
    // Twice: a second copy reuses what the first left and must not differ.
    for (int round = 0; round < 2; ++round) {
      // Without this, a copy that put nothing would pass on the five payloads left from the round
      // before.
      Fake->Puts.clear();
      UiTest::Key(Grid, Qt::Key_C, QString(), Qt::ControlModifier);
      ASSERT_EQ(Fake->Puts.size(), 5u);
      for (size_t i = 0; i < 5; ++i) {
        const QByteArray& payload = Fake->Puts[i].second;
        const std::string hash = QCryptographicHash::hash(payload, QCryptographicHash::Sha1).toHex().toStdString();
        EXPECT_EQ(hash, c.Hashes[i]) << "payload " << i << ", copy " << round + 1 << ":\n" << Shown(i, payload);
      }
    }
  }
}

// Follows the address of the RTF block through four copies. With A for the first block and B for
// the second, the expected course is A, B, A, B.
TEST_F(GridCopyPayloads, ACopyWritesIntoTheBlockOfTheCopyBeforeLast) {
  // Records enough for a document of some hundreds of kilobytes.
  for (int i = 13; i <= 700; ++i)
    Data.AddRecord({QString::fromUtf8("Ольга %1").arg(i), i, i * 1.5, EncodeDate(2026, 1, 1) + i, "x"});
  UiTest::Key(Grid, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  const size_t rtf = 3;
  QByteArray firstBytes;
  std::vector<const char*> blocks;
  for (int copy = 1; copy <= 4; ++copy) {
    SCOPED_TRACE(copy);
    UiTest::Key(Grid, Qt::Key_C, QString(), Qt::ControlModifier);
    ASSERT_EQ(Fake->Puts.size(), 5u);
    const QByteArray& document = Fake->Puts[rtf].second;
    // More than 262144 bytes, so the addresses compared below belong to a large document.
    ASSERT_GT(document.size(), 256 << 10);
    // Kept for comparing addresses only; the bytes behind it may be rewritten by a later copy.
    blocks.push_back(document.constData());
    // Built from pointer and size to force a real copy of the bytes. Plain assignment would share
    // the block and keep it in use, and the third copy could not write into it.
    if (copy == 1) firstBytes = QByteArray(document.constData(), document.size());
    EXPECT_EQ(document, firstBytes);
  }
  // The second copy is made while the clipboard holds the first: new
  // memory. The third and the fourth write into the first's and the
  // second's, which the clipboard has let go.
  EXPECT_NE(blocks[1], blocks[0]);
  EXPECT_EQ(blocks[2], blocks[0]);
  EXPECT_EQ(blocks[3], blocks[1]);
}

}  // namespace
