#include "platform/ui/std/Rtf.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/growth/Growth.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

class RtfTest : public UiTestBase {};

struct TRun {
  String Text;
  bool Bold = false;
  QColor Color;  // invalid: automatic
};

// The runs of one paragraph: text with bold and colour.
std::vector<TRun> Runs(const QTextBlock& B) {
  std::vector<TRun> out;
  for (auto it = B.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const QTextCharFormat cf = f.charFormat();
    TRun r{f.text(), cf.fontWeight() >= QFont::DemiBold,
           cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : QColor()};
    out.push_back(r);
  }
  return out;
}

// A small formatted document: plain, bold and red Cyrillic words; a centred
// paragraph with indents; two bullets.
void BuildSample(QTextDocument& Doc) {
  QTextCursor c(&Doc);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Liberation Sans")});
  plain.setFontPointSize(10);
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  QTextCharFormat red = plain;
  red.setForeground(QColor(255, 0, 0));
  red.setFontItalic(true);
  c.insertText(QStringLiteral("Заказ "), plain);
  c.insertText(QStringLiteral("№ 15"), bold);
  c.insertText(QStringLiteral(" готов {срочно}"), red);
  c.insertBlock();
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setLeftMargin(24);
  centred.setTextIndent(-12);
  c.setBlockFormat(centred);
  QTextCharFormat big = plain;
  big.setFontPointSize(14);
  big.setFontUnderline(true);
  big.setFontStrikeOut(true);
  c.insertText(QStringLiteral("Итого:\t1 200 ₽ Ω"), big);
  c.insertBlock(QTextBlockFormat());
  QTextListFormat lf;
  lf.setStyle(QTextListFormat::ListDisc);
  c.createList(lf);
  c.insertText(QStringLiteral("экран"), plain);
  c.insertBlock();
  c.insertText(QStringLiteral("батарея"), plain);
}

}  // namespace

TEST_F(RtfTest, RoundTripOfAFormattedDocumentIsStable) {
  QTextDocument doc;
  BuildSample(doc);
  const QByteArray first = DocumentToRtf(&doc);

  QTextDocument back;
  RtfToDocument(first, &back);
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  EXPECT_EQ(DocumentToRtf(&back), first);

  // Cyrillic travels as code-page bytes; what 1251 lacks as \uN.
  EXPECT_TRUE(first.contains("\\'c7\\'e0\\'ea\\'e0\\'e7")) << first.constData();  // "Заказ"
  EXPECT_TRUE(first.contains("\\u937?")) << first.constData();                    // "Ω"
  EXPECT_TRUE(first.contains("\\{\\'f1\\'f0\\'ee\\'f7\\'ed\\'ee\\}")) << first.constData();

  const QTextBlock b0 = back.begin();
  const std::vector<TRun> runs = Runs(b0);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Text, QStringLiteral("Заказ "));
  EXPECT_FALSE(runs[0].Bold);
  EXPECT_EQ(runs[1].Text, QStringLiteral("№ 15"));
  EXPECT_TRUE(runs[1].Bold);
  EXPECT_EQ(runs[2].Color, QColor(255, 0, 0));
  EXPECT_TRUE(
      b0.begin().fragment().charFormat().fontFamilies().toStringList().contains(QStringLiteral("Liberation Sans")));

  const QTextBlock b1 = b0.next();
  EXPECT_EQ(b1.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_DOUBLE_EQ(b1.blockFormat().leftMargin(), 24);
  EXPECT_DOUBLE_EQ(b1.blockFormat().textIndent(), -12);
  const QTextCharFormat bigFmt = b1.begin().fragment().charFormat();
  EXPECT_DOUBLE_EQ(bigFmt.fontPointSize(), 14);
  EXPECT_TRUE(bigFmt.fontUnderline());
  EXPECT_TRUE(bigFmt.fontStrikeOut());

  const QTextBlock b2 = b1.next(), b3 = b2.next();
  ASSERT_TRUE(b2.textList() && b3.textList());
  EXPECT_EQ(b2.textList(), b3.textList());
  EXPECT_EQ(b2.textList()->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(b1.textList(), nullptr);
}

// A document as the desktop's word processors write it.
TEST_F(RtfTest, ReadsForeignRichText) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049"
      "{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}{\\f1\\fnil\\fcharset0 Courier New;}"
      "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}{\\stylesheet{\\s0 Normal;}}"
      "{\\info{\\title \\'cd\\'e5 \\'f2\\'e5\\'ea\\'f1\\'f2}}\\viewkind4\\uc1 \r\n"
      "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs28\\lang1049 \\b \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\b0 , "
      "\\cf1 mir\\cf0\\par\r\n"
      "\\pard\\fi-360\\li720 \\f1\\fs20 caf\\'e9 \\u1046?\\uc2\\u1047?"
      "?! {\\*\\unknown skip me}"
      "{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt{link}}}\\line end\\par\r\n"
      "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
      "\\fi-360\\li720\\f0 \\'ef\\'f3\\'ed\\'ea\\'f2\\par\r\n"
      "}";
  QTextDocument doc;
  RtfToDocument(rtf, &doc);
  QStringList lines;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) lines << b.text();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("Привет, mir"));
  EXPECT_EQ(lines[1], QStringLiteral("café ЖЗ! link") + QChar(QChar::LineSeparator) + QStringLiteral("end"));
  EXPECT_EQ(lines[2], QStringLiteral("пункт"));
  EXPECT_EQ(lines[3], QString());

  const QTextBlock b0 = doc.begin();
  EXPECT_EQ(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const std::vector<TRun> runs = Runs(b0);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].Bold);
  EXPECT_FALSE(runs[1].Bold);
  EXPECT_EQ(runs[2].Color, QColor(0, 0, 255));
  EXPECT_DOUBLE_EQ(b0.begin().fragment().charFormat().fontPointSize(), 14);

  const QTextBlock b1 = b0.next();
  EXPECT_DOUBLE_EQ(b1.blockFormat().leftMargin(), 48);
  EXPECT_DOUBLE_EQ(b1.blockFormat().textIndent(), -24);
  EXPECT_EQ(b1.begin().fragment().charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
  EXPECT_EQ(b1.textList(), nullptr);
  ASSERT_NE(b1.next().textList(), nullptr);
  EXPECT_EQ(b1.next().textList()->format().style(), QTextListFormat::ListDisc);
}

TEST_F(RtfTest, RejectsWhatIsNotRichTextAndForgivesAnOpenEnd) {
  QTextDocument doc;
  EXPECT_THROW(RtfToDocument("plain words", &doc), ERtfError);
  EXPECT_THROW(RtfToDocument("", &doc), ERtfError);
  EXPECT_TRUE(IsRtfText(QStringLiteral("{\\rtf1 x}")));
  EXPECT_TRUE(IsRtfText(QByteArray("{urtf1 x}")));
  EXPECT_FALSE(IsRtfText(QStringLiteral(" {\\rtf")));

  // Cut off in the middle of a group, a hex escape and a word.
  for (const char* cut : {"{\\rtf1 abc{\\b def", "{\\rtf1 abc\\'e", "{\\rtf1 abc\\u10", "{\\rtf1 abc\\"}) {
    RtfToDocument(cut, &doc);
    EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("abc"))) << cut;
  }
}

TEST_F(RtfTest, GroupsNestedBeyondTheLimitAreRefused) {
  const auto nested = [](int Depth) {
    return "{\\rtf1\\ansi " + QByteArray("{\\b ").repeated(Depth) + "deep" + QByteArray("}").repeated(Depth) +
           "\\par}";
  };
  // The document's own group is the first of the 10,000.
  QTextDocument doc;
  RtfToDocument(nested(9999), &doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("deep\n"));
  EXPECT_TRUE(doc.begin().begin().fragment().charFormat().fontWeight() == QFont::Bold);
  for (const QByteArray& deep : {nested(10000), "{\\rtf1 " + QByteArray(1000000, '{') + " text}"}) {
    try {
      RtfToDocument(deep, &doc);
      ADD_FAILURE() << "read " << deep.size() << " bytes of nested groups";
    } catch (const ERtfError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("The RTF groups are nested more than 10000 deep"));
    }
  }
}

// A document of Head and Count paragraphs "x".
QByteArray RtfParagraphs(const QByteArray& Head, int Count) {
  return "{\\rtf1" + Head + QByteArray("x\\par ").repeated(Count) + "}";
}

// The heads of long runs of paragraphs: bullets in the list form word
// processors write, numbers in the old paragraph-numbering form (as the
// writer writes them), and plain text.
struct TRtfRunShape {
  const char* Name;
  QByteArray Head;
  QTextListFormat::Style Style;  // ListStyleUndefined: no list
};
const TRtfRunShape kRtfRunShapes[] = {
    {"bullets", "\\ls1 ", QTextListFormat::ListDisc},
    {"numbers", "{\\*\\pn\\pnlvlbody\\pndec}", QTextListFormat::ListDecimal},
    {"plain", "\\pard ", QTextListFormat::ListStyleUndefined},
};

TEST_F(RtfTest, EveryParagraphOfALongRunKeepsItsNumbering) {
  for (const TRtfRunShape& shape : kRtfRunShapes) {
    QTextDocument doc;
    RtfToDocument(RtfParagraphs(shape.Head, 1000), &doc);
    int items = 0, lists = 0;
    const QTextList* last = nullptr;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      if (b.text() != QLatin1String("x")) continue;
      ++items;
      QTextList* l = b.textList();
      if (shape.Style == QTextListFormat::ListStyleUndefined) {
        EXPECT_EQ(l, nullptr) << shape.Name;
        continue;
      }
      ASSERT_NE(l, nullptr) << shape.Name << " paragraph " << items;
      EXPECT_EQ(l->format().style(), shape.Style) << shape.Name;
      if (l != last) ++lists;
      last = l;
      // Numbers count on within each list.
      if (shape.Style == QTextListFormat::ListDecimal && items == 200) { EXPECT_EQ(l->itemText(b), QStringLiteral("200.")); }
    }
    EXPECT_EQ(items, 1000) << shape.Name;
    if (shape.Style != QTextListFormat::ListStyleUndefined) { EXPECT_GE(lists, 1) << shape.Name; }
  }
}

// The text document's own blocks and lists grow a little faster than their
// count (balanced trees, and caches that hold less of a larger one): the
// peer is the same number of paragraphs made through a cursor, each a
// bullet in lists of 32 as the reader makes them.
TEST_F(RtfTest, ReadingRunsOfParagraphsStaysLinear) {
  const auto peer = [](int Count) {
    return [Count] {
      QTextDocument doc;
      QTextCursor c(&doc);
      c.beginEditBlock();
      QTextListFormat lf;
      lf.setStyle(QTextListFormat::ListDisc);
      for (int i = 0; i < Count; ++i) {
        if (i % 32 == 0) c.createList(lf);
        c.insertText(QStringLiteral("x"));
        c.insertBlock();
      }
      c.endEditBlock();
    };
  };
  for (const TRtfRunShape& shape : kRtfRunShapes) {
    const QByteArray small = RtfParagraphs(shape.Head, 5000), large = RtfParagraphs(shape.Head, 50000);
    QTextDocument doc;
    EXPECT_TRUE(growth::LinearOrPeer([&] { RtfToDocument(small, &doc); }, [&] { RtfToDocument(large, &doc); },
                                     peer(5000), peer(50000)))
        << shape.Name;
  }
}

// A document of Count runs "x", run i in font "F<i mod Fonts>" at the size
// of half points 20 + i mod Sizes, each font an entry of the font table.
QByteArray RtfManyFormats(int Count, int Fonts, int Sizes) {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl";
  for (int i = 0; i < Fonts; ++i) rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
  rtf += "}\\pard ";
  for (int i = 0; i < Count; ++i)
    rtf += "\\f" + QByteArray::number(i % Fonts) + "\\fs" + QByteArray::number(20 + i % Sizes) + " x";
  return rtf + "\\par}";
}

// The text document pays for each distinct character format: beyond 1,024
// a run takes the nearest format already used, its text kept whole.
TEST_F(RtfTest, FormatsBeyondTheBoundTakeTheNearestUsedOne) {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Base;}";
  for (int i = 1; i <= 1100; ++i) rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
  rtf += "}{\\colortbl;\\red200\\green0\\blue0;}\\pard ";
  // Used while under the bound: Base bold, Base italic red at 14 points.
  rtf += "{\\f0\\b bold}{\\f0\\i\\cf1\\fs28 red}";
  for (int i = 1; i <= 1100; ++i) rtf += "{\\f" + QByteArray::number(i) + " x}";
  // Beyond it: a format used before, an unknown font bold, Base italic red
  // at an unused size, and a font of the table never used.
  rtf += "{\\f5 again}{\\f1099\\b\\fs40 heavy}{\\f0\\i\\cf1\\fs50 huge}\\par}";
  QTextDocument doc;
  RtfToDocument(rtf, &doc);
  QSet<int> formats;
  std::map<String, QTextCharFormat> byText;
  for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
    formats.insert(it.fragment().charFormatIndex());
    byText[it.fragment().text()] = it.fragment().charFormat();
  }
  EXPECT_EQ(doc.toPlainText(), "boldred" + QString(1100, QLatin1Char('x')) + "againheavyhuge\n");
  EXPECT_LE(formats.size(), 1024);
  const auto family = [&](const char* Text) { return byText[QString::fromLatin1(Text)].fontFamilies().toStringList(); };
  EXPECT_EQ(family("again"), QStringList{QStringLiteral("F5")}) << "a format used before is kept";
  EXPECT_EQ(byText[QStringLiteral("heavy")].fontWeight(), QFont::Bold) << "the emphasis kept";
  const QTextCharFormat huge = byText[QStringLiteral("huge")];
  EXPECT_EQ(family("huge"), QStringList{QStringLiteral("Base")});
  EXPECT_TRUE(huge.fontItalic());
  EXPECT_EQ(huge.foreground().color(), QColor(200, 0, 0)) << "font, emphasis and colour kept, the size the nearest's";
  EXPECT_DOUBLE_EQ(huge.fontPointSize(), 14);
}

// Runs of many fonts and sizes: the formats the reader hands the document
// are bounded, so the rest is the reader's own linear work.
TEST_F(RtfTest, ReadingManyDistinctFormatsStaysLinear) {
  const QByteArray small = RtfManyFormats(4000, 2000, 7), large = RtfManyFormats(40000, 20000, 7);
  QTextDocument doc;
  EXPECT_TRUE(growth::Linear([&] { RtfToDocument(small, &doc); }, [&] { RtfToDocument(large, &doc); }));
}

// The writer looks fonts and colours up by hash: a document of many fonts
// and colours writes their tables once, each entry once.
TEST_F(RtfTest, TheWriterNamesEachFontAndColourOnce) {
  QTextDocument doc;
  QTextCursor c(&doc);
  for (int i = 0; i < 300; ++i) {
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("F%1").arg(i % 100)});
    f.setForeground(QColor(i % 50, 0, 0));
    c.insertText(QStringLiteral("x"), f);
  }
  const QByteArray rtf = DocumentToRtf(&doc);
  EXPECT_EQ(rtf.count("\\fnil"), 101) << "the default font and 100 others";
  EXPECT_EQ(rtf.count("\\red"), 50);
  EXPECT_TRUE(rtf.contains("\\f100\\cf50 x")) << rtf.right(200).constData();
  QTextDocument back;
  RtfToDocument(rtf, &back);
  EXPECT_EQ(back.toPlainText(), QString(300, QLatin1Char('x')));
}

// Everything the reader sets on a document, one line a paragraph: the
// paragraph's properties and list (numbered in order of appearance, with the
// item's number), the format of its mark, then each run's text and format.
String DescribeFormat(const QTextCharFormat& F) {
  String s = F.fontFamilies().toStringList().join(QLatin1Char('/'));
  if (F.hasProperty(QTextFormat::FontPointSize)) s += QStringLiteral(" %1pt").arg(F.fontPointSize());
  if (F.fontWeight() >= QFont::DemiBold) s += QStringLiteral(" b");
  if (F.fontItalic()) s += QStringLiteral(" i");
  if (F.fontUnderline()) s += QStringLiteral(" u");
  if (F.fontStrikeOut()) s += QStringLiteral(" s");
  if (F.hasProperty(QTextFormat::ForegroundBrush)) s += QStringLiteral(" fg") + F.foreground().color().name();
  if (F.hasProperty(QTextFormat::BackgroundBrush)) s += QStringLiteral(" bg") + F.background().color().name();
  return s;
}

String DescribeDocument(const QTextDocument& Doc) {
  String out;
  std::vector<const QTextList*> lists;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat bf = b.blockFormat();
    out += QStringLiteral("%1 fi%2 li%3 ri%4")
               .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
               .arg(bf.textIndent())
               .arg(bf.leftMargin())
               .arg(bf.rightMargin());
    if (const QTextList* l = b.textList()) {
      auto it = std::find(lists.begin(), lists.end(), l);
      if (it == lists.end()) it = lists.insert(lists.end(), l);
      out += QStringLiteral(" list%1/%2 %3").arg(it - lists.begin()).arg(int(l->format().style())).arg(l->itemText(b));
    }
    out += QStringLiteral(" [") + DescribeFormat(b.charFormat()) + QStringLiteral("]");
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      String text = it.fragment().text();
      text.replace(QChar::LineSeparator, QStringLiteral("<line>"));
      out += QStringLiteral(" '") + text + QStringLiteral("' ") + DescribeFormat(it.fragment().charFormat());
    }
    out += QLatin1Char('\n');
  }
  return out;
}

// Paragraphs as word processors write them, read into the same blocks, lists
// and formats however the reader batches its work: runs of plain, bulleted
// and numbered paragraphs past the length of one list, empty paragraphs,
// formats changed at a paragraph's end or inside a group across paragraphs,
// properties changed within a run, characters that end a line or paragraph.
TEST_F(RtfTest, ParagraphsReadIntoTheSameBlocksListsAndFormats) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
      "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue250;}\\pard\\f0\\fs20 ";
  rtf += "one\\par two\\par\\par three\\par";
  rtf += "\\fs40\\par\\fs20 {\\b bold\\par still bold}\\par after\\par";
  rtf += "\\pard\\qc\\li720 centred\\par\\cf1 red\\par\\pard\\ri360\\fi-240 right\\cf0\\par";
  rtf += "\\pard{\\*\\pn\\pnlvlblt}\\f1 ";
  for (int i = 0; i < 34; ++i) rtf += "bullet " + QByteArray::number(i) + "\\par ";
  rtf += "\\pard\\ls1\\qj dot\\par\\f0\\i dot italic\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}\\li360 ";
  for (int i = 0; i < 6; ++i) rtf += "n" + QByteArray::number(i) + (i == 3 ? "\\par\\par " : "\\par ");
  rtf += "\\pard plain \\line line\\par\\highlight2 hl\\par mid\\u10?word\\par\\pard\\ls1 last";
  rtf += "\\par}";
  QTextDocument doc;
  RtfToDocument(rtf, &doc);
  std::string expected = R"(1 fi0 li0 ri0 [] 'one' Arial 10pt
1 fi0 li0 ri0 [Arial 10pt] 'two' Arial 10pt
1 fi0 li0 ri0 [Arial 10pt]
1 fi0 li0 ri0 [Arial 10pt] 'three' Arial 10pt
1 fi0 li0 ri0 [Arial 10pt]
1 fi0 li0 ri0 [Arial 10pt] 'bold' Arial 10pt b
1 fi0 li0 ri0 [Arial 10pt b] 'still bold' Arial 10pt b
1 fi0 li0 ri0 [Arial 10pt b] 'after' Arial 10pt
4 fi0 li48 ri0 [Arial 10pt] 'centred' Arial 10pt
4 fi0 li48 ri0 [Arial 10pt] 'red' Arial 10pt fg#c80000
1 fi-16 li0 ri24 [Arial 10pt fg#c80000] 'right' Arial 10pt fg#c80000
1 fi0 li0 ri0 list0/-1 . [Arial 10pt fg#c80000] 'bullet 0' Courier New 10pt
)";
  // Bullets in lists of 32.
  for (int i = 1; i < 34; ++i)
    expected += "1 fi0 li0 ri0 list" + std::to_string(i / 32) + "/-1 . [Courier New 10pt] 'bullet " + std::to_string(i) +
                "' Courier New 10pt\n";
  expected += R"(8 fi0 li0 ri0 list1/-1 . [Courier New 10pt] 'dot' Courier New 10pt
8 fi0 li0 ri0 list1/-1 . [Courier New 10pt] 'dot italic' Arial 10pt i
1 fi0 li24 ri0 list2/-4 1. [Arial 10pt i] 'n0' Arial 10pt i
1 fi0 li24 ri0 list2/-4 2. [Arial 10pt i] 'n1' Arial 10pt i
1 fi0 li24 ri0 list2/-4 3. [Arial 10pt i] 'n2' Arial 10pt i
1 fi0 li24 ri0 list2/-4 4. [Arial 10pt i] 'n3' Arial 10pt i
1 fi0 li24 ri0 list2/-4 5. [Arial 10pt i]
1 fi0 li24 ri0 list2/-4 6. [Arial 10pt i] 'n4' Arial 10pt i
1 fi0 li24 ri0 list2/-4 7. [Arial 10pt i] 'n5' Arial 10pt i
1 fi0 li0 ri0 [Arial 10pt i] 'plain <line>line' Arial 10pt i
1 fi0 li0 ri0 [Arial 10pt i] 'hl' Arial 10pt i bg#0000fa
1 fi0 li0 ri0 [Arial 10pt i bg#0000fa] 'mid' Arial 10pt i bg#0000fa
1 fi0 li0 ri0 [Arial 10pt i bg#0000fa] 'word' Arial 10pt i bg#0000fa
1 fi0 li0 ri0 list3/-1 . [Arial 10pt i bg#0000fa] 'last' Arial 10pt i bg#0000fa
1 fi0 li0 ri0 list3/-1 . [Arial 10pt i bg#0000fa]
)";
  EXPECT_EQ(DescribeDocument(doc).toStdString(), expected);
  // Written and read again, the same.
  QTextDocument again;
  RtfToDocument(DocumentToRtf(&doc), &again);
  EXPECT_EQ(DescribeDocument(again).toStdString(), expected);
}

// What the reader costs beyond the document it makes: the work of reading a
// shape against the work of making the same document through a cursor in the
// fewest insertions the text document allows (undo off, one edit), the two
// taking turns in the same rounds and the least of each kept. The reader
// tokenises, resolves formats and decides lists; a step that costs more than
// the document's own work per paragraph or run (an insertion of each
// paragraph apart, a table of every format seen) shows as a larger ratio.
TEST_F(RtfTest, ReadingCostsLittleMoreThanTheDocumentItMakes) {
  constexpr int kCount = 20000;
  const auto paragraphs = [](const QByteArray& Head) { return RtfParagraphs(Head, kCount); };
  // Paragraphs "x" in lists of Run items (0: no list).
  const auto paragraphsPeer = [](int Run, QTextListFormat::Style Style) {
    return [Run, Style](QTextCursor& C) {
      const String run = QStringLiteral("x\u2029").repeated(Run ? Run : kCount);
      QTextListFormat lf;
      lf.setStyle(Style);
      lf.setIndent(1);
      for (int done = 0; done < kCount; done += Run ? Run : kCount) {
        if (Run) C.createList(lf);
        C.insertText(run);
      }
    };
  };
  // Runs of fonts beyond the formats' bound: their emphasis turns at each
  // run, their fonts and sizes merge into four formats.
  QByteArray turning = "{\\rtf1\\ansi{\\fonttbl";
  for (int i = 0; i < kCount; ++i) turning += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
  turning += "}\\pard ";
  for (int i = 0; i < kCount; ++i)
    turning += "\\f" + QByteArray::number(i) + (i % 2 ? "\\b" : "\\b0") + (i % 3 ? "\\i" : "\\i0") + " x";
  turning += "\\par}";
  const auto turningPeer = [](QTextCursor& C) {
    QTextCharFormat f[4];
    for (int m = 0; m < 4; ++m) {
      f[m].setFontFamilies({QStringLiteral("F%1").arg(m)});
      f[m].setFontPointSize(12);
      f[m].setFontWeight(m & 1 ? QFont::Bold : QFont::Normal);
      f[m].setFontItalic(m & 2);
    }
    for (int i = 0; i < kCount; ++i) C.insertText(QStringLiteral("x"), f[(i % 2) | (i % 3 ? 2 : 0)]);
  };
  // The paragraphs' reading is the document's work and little else; runs
  // also make the font table and the 1,024 formats first.
  struct TShape {
    const char* Name;
    QByteArray Rtf;
    std::function<void(QTextCursor&)> Peer;
    double Allowed;
  };
  const TShape shapes[] = {
      {"plain paragraphs", paragraphs("\\pard "), paragraphsPeer(0, QTextListFormat::ListStyleUndefined), 1.6},
      {"bullets", paragraphs("\\ls1 "), paragraphsPeer(32, QTextListFormat::ListDisc), 1.6},
      {"numbered paragraphs", paragraphs("{\\*\\pn\\pnlvlbody\\pndec}"), paragraphsPeer(256, QTextListFormat::ListDecimal),
       1.6},
      {"runs turning emphasis", turning, turningPeer, 3.6},
  };
  const growth::TMachineLock machine;
  for (const TShape& shape : shapes) {
    const auto read = [&] {
      QTextDocument doc;
      RtfToDocument(shape.Rtf, &doc);
    };
    const auto peer = [&] {
      QTextDocument doc;
      doc.setUndoRedoEnabled(false);
      QTextCursor c(&doc);
      c.beginEditBlock();
      shape.Peer(c);
      c.endEditBlock();
    };
    read();
    peer();
    double reader = 1e300, made = 1e300, ratio = 0;
    for (int round = 1; round <= 12; ++round) {
      reader = std::min(reader, growth::detail::WorkOf(read, 1));
      made = std::min(made, growth::detail::WorkOf(peer, 1));
      ratio = reader / made;
      if (round >= 3 && ratio <= shape.Allowed) break;
    }
    std::printf("%s: read %g, made %g %s (x%.2f)\n", shape.Name, reader, made, growth::Counter().Unit(), ratio);
    EXPECT_LE(ratio, shape.Allowed) << shape.Name;
  }
}

// A document read is where the editing starts: undo does not take it back to
// the text before it (nor to nothing), and edits after it undo as usual.
TEST_F(RtfTest, ReadingLeavesNothingToUndo) {
  QTextDocument doc;
  QTextCursor(&doc).insertText(QStringLiteral("before"));
  ASSERT_TRUE(doc.isUndoAvailable());
  RtfToDocument("{\\rtf1\\ansi\\pard {\\b read}\\par next\\par}", &doc);
  EXPECT_FALSE(doc.isUndoAvailable());
  EXPECT_TRUE(doc.isUndoRedoEnabled());
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("typed"));
  ASSERT_TRUE(doc.isUndoAvailable());
  doc.undo();
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("read\nnext\n"));
  EXPECT_FALSE(doc.isUndoAvailable());
}
