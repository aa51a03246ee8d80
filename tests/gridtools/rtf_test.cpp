// The RTF writer: the worked example as a whole document, the escaping of
// every text (data, titles, footers), the signed \u values, the widths in
// twips truncated per column, the document closed also when nothing is
// written, nothing reaching the target when the export fails, and the
// merged cells of a multi-level title drawn by the borders they leave out.

#include "grid/DBGridColumns.h"
#include "gridtools/DBGridEhExportRTF.h"
#include "platform/rtl/ColorValues.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "tests/gridtools/impexp_fixture.h"

using namespace impexp_test;

namespace {

class RtfExport : public ImpExpGrid {
 protected:
  void TearDown() override {
    Screen->SetPixelsPerInch(96);
    ImpExpGrid::TearDown();
  }
  void PlainLook(TColumnEh* C, int Width) {
    C->SetWidth(Width);
    C->Font()->SetName(QStringLiteral("Arial"));
    C->Font()->SetSize(8);
    C->Font()->SetColor(clBlack);
    C->SetColor(clWhite);
  }
  QByteArray Rtf(bool All = true) { return Export(TDBGridEhExportAsRTF::StaticClass(), Grid.get(), All); }
};

TEST_F(RtfExport, TheWorkedExampleAsAWholeDocument) {
  Data.AddRecord({"Ann", QString::fromUtf8("Ö")});
  Data.Close();
  Data.FieldDefs().Clear();
  Data.AddFieldDef("Name", ftWideString, 40).AddFieldDef("Other", ftWideString, 40);
  MakeGrid({"Name", "Other"});
  Grid->SetOptions(Grid->Options() - dgTitles);
  PlainLook(Col(0), 64);
  PlainLook(Col(1), 32);
  QByteArray golden = Golden("example.rtf");
  const TColor face = ColorToRGB(clBtnFace);
  const QByteArray faceEntry = face == clWhite || face == clBlack ? QByteArray()
                                                                  : QStringLiteral("\\red%1\\green%2\\blue%3;")
                                                                        .arg(GetRValue(face))
                                                                        .arg(GetGValue(face))
                                                                        .arg(GetBValue(face))
                                                                        .toLatin1();
  golden.replace("BTNFACE", faceEntry);
  EXPECT_EQ(Rtf(), golden);
}

TEST_F(RtfExport, EscapingIsSoundForEveryText) {
  struct Case {
    const char16_t* In;
    const char* Out;
  };
  const Case cases[] = {
      {u"plain", "plain"},    {u"C:\\dir", "C:\\\\dir"}, {u"{x}", "\\{x\\}"},       {u"\u0410", "\\u1040?"},
      {u"\u00D6", "\\u214?"}, {u"\uFFFD", "\\u-3?"},     {u"\u8000", "\\u-32768?"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToRtfString(String::fromUtf16(c.In)), QString::fromLatin1(c.Out));

  Data.AddRecord({"a\\b{c}", 1});
  MakeGrid({"Name", "Qty"});
  Col(0)->Title()->SetCaption(QStringLiteral("Ti\\tle{1}"));
  Grid->SetFooterRowCount(1);
  Col(0)->Footer()->SetValueType(fvtStaticText);
  Col(0)->Footer()->SetValue(QStringLiteral("Fo\\ot}"));
  const QByteArray doc = Rtf();
  EXPECT_TRUE(doc.contains(" a\\\\b\\{c\\}\\cell}")) << doc.constData();
  EXPECT_TRUE(doc.contains(" Ti\\\\tle\\{1\\}\\cell}")) << doc.constData();
  EXPECT_TRUE(doc.contains(" Fo\\\\ot\\}\\cell}")) << doc.constData();
  // Balanced braces: every group opened is closed.
  int depth = 0;
  for (int i = 0; i < doc.size(); ++i) {
    if (doc[i] == '\\') {
      ++i;
      continue;
    }
    if (doc[i] == '{') ++depth;
    if (doc[i] == '}') --depth;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST_F(RtfExport, WidthsInTwipsAreTruncatedPerColumn) {
  EXPECT_EQ(RtfColumnTwips(1, 96), 15);
  EXPECT_EQ(RtfColumnTwips(64, 96), 960);
  EXPECT_EQ(RtfColumnTwips(1, 100), 14);
  Data.AddRecord({"a", 1});
  Data.Close();
  Data.AddFieldDef("Third", ftInteger);
  MakeGrid({"Name", "Qty", "Third"});
  Grid->SetOptions(Grid->Options() - dgTitles);
  for (int i = 0; i < 3; ++i) Col(i)->SetWidth(1);
  Screen->SetPixelsPerInch(100);
  const QByteArray doc = Rtf();
  // Three columns of 14.4 twips each: 14, 28, 42 (not 43).
  EXPECT_TRUE(doc.contains("\\cellx14\r\n") && doc.contains("\\cellx28\r\n") && doc.contains("\\cellx42\r\n"))
      << doc.constData();
}

TEST_F(RtfExport, DocumentIsClosedEvenWithNothingToWrite) {
  MakeGrid({"Name"});
  const QByteArray doc = Rtf(false);
  EXPECT_TRUE(doc.startsWith("{\\rtf0\\ansi\r\n"));
  EXPECT_TRUE(doc.endsWith("}\r\n}")) << doc.constData();
}

TEST_F(RtfExport, FailedExportWritesNothingToTheTarget) {
  Data.AddRecord({"a", 1});
  MakeGrid({"Name"});
  Grid->OnGetCellParams = [](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
    throw Exception(QStringLiteral("boom"));
  };
  TMemoryStream ms;
  EXPECT_THROW(WriteDBGridEhToExportStream(TDBGridEhExportAsRTF::StaticClass(), Grid.get(), &ms, true), Exception);
  EXPECT_EQ(ms.Size(), 0);
  Grid->OnGetCellParams = nullptr;
}

// Records whose colours and font change from record to record (the grid's
// cell-parameter event) each get their own shading and cell words: what the
// writer repeats from one record to the next is not carried over where it
// changes, and comes back where it returns.
TEST_F(RtfExport, EachRecordKeepsItsOwnShadingColoursAndFont) {
  for (int i = 1; i <= 4; ++i) Data.AddRecord({QStringLiteral("r%1").arg(i), i});
  MakeGrid({"Name", "Qty"});
  Grid->SetOptions(Grid->Options() - dgTitles);
  PlainLook(Col(0), 64);
  PlainLook(Col(1), 32);
  Grid->OnGetCellParams = [this](TObject*, TColumnEh* C, TFont* F, TColor& Background, TGridDrawState) {
    const int qty = Data.FieldByName("Qty")->AsInteger();
    if (qty % 2 == 0) Background = clRed;
    if (qty == 3 && C == Col(0)) F->SetStyle(TFontStyles{fsBold});
  };
  const QByteArray doc = Rtf();
  Grid->OnGetCellParams = nullptr;
  // The colour table's index of red and of white.
  const qsizetype tableAt = doc.indexOf("{\\colortbl");
  const QList<QByteArray> entries = doc.mid(tableAt + 10, doc.indexOf('}', tableAt) - tableAt - 10).split(';');
  const int red = int(entries.indexOf("\\red255\\green0\\blue0"));
  const int white = int(entries.indexOf("\\red255\\green255\\blue255"));
  ASSERT_GE(red, 0);
  ASSERT_GE(white, 0);
  QList<QByteArray> records;
  for (qsizetype at = doc.indexOf("\\trowd"); at >= 0;) {
    const qsizetype next = doc.indexOf("\\trowd", at + 1);
    records << doc.mid(at, next < 0 ? -1 : next - at);
    at = next;
  }
  ASSERT_EQ(records.size(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    const QByteArray& r = records[i];
    const int shade = (i + 1) % 2 == 0 ? red : white;
    EXPECT_EQ(r.count("\\clcfpat" + QByteArray::number(shade) + "\\cellx"), 2);
    EXPECT_EQ(r.count("\\cb" + QByteArray::number(shade) + " "), 2);
    EXPECT_EQ(r.count("\\b\\f"), i == 2 ? 1 : 0);
    EXPECT_TRUE(r.contains(" r" + QByteArray::number(i + 1) + "\\cell}"));
  }
}

// The title cells of the rows written, as "text:borders" with the borders
// as the letters l, t, b, r that are drawn.
QStringList TitleCells(const QByteArray& Doc) {
  QStringList cells;
  QString borders;
  QStringList rowBorders;
  int cell = 0;
  for (const QByteArray& line : Doc.split('\n')) {
    const QByteArray l = line.trimmed();
    if (l == "\\trowd\\trgaph40") {
      rowBorders.clear();
      borders.clear();
      cell = 0;
    } else if (l.startsWith("\\clbrdr")) {
      borders += QLatin1Char(l[7]);
    } else if (l.startsWith("\\clshdng")) {
      rowBorders << borders;
      borders.clear();
    } else if (l.startsWith("\\pard\\intbl{")) {
      const int space = l.indexOf(' ');
      const QByteArray text = space < 0 ? QByteArray() : l.mid(space + 1, l.size() - space - 7);
      cells << QString::fromLatin1(text) + QLatin1Char(':') + rowBorders.value(cell++);
    } else if (l == "\\pard\\intbl\\row}") {
      cells << QStringLiteral("/");
    }
  }
  return cells;
}

TEST_F(RtfExport, MultiLevelTitleLeavesOutTheInnerBorders) {
  Data.AddRecord({"a", 1});
  Data.Close();
  Data.AddFieldDef("Third", ftInteger);
  MakeGrid({"Name", "Qty", "Third"});
  Col(0)->Title()->SetCaption(QStringLiteral("Group|Name"));
  Col(1)->Title()->SetCaption(QStringLiteral("Group|Qty"));
  Col(2)->Title()->SetCaption(QStringLiteral("Third"));
  Grid->SetUseMultiTitle(true);
  Grid->HandleNeeded();
  Grid->LayoutChanged();
  const QStringList cells = TitleCells(Rtf());
  // The upper row: the group over two columns (its inner border left out),
  // the single-level column reaching down (no bottom border); the leaf row:
  // the two leaves, then the empty lower half of the tall column (no top).
  const QStringList expected = {"Group:ltb", ":tbr", "Third:ltr", "/", "Name:ltbr", "Qty:ltbr", ":lbr", "/"};
  ASSERT_GE(cells.size(), expected.size()) << cells.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(cells.mid(0, expected.size()), expected) << cells.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
