// Utilities: bracket scanner, page ranges, CRC-32, number texts, hexadecimal
// streams, wide string lists.

#include "report/Utils.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "report/WideStrings.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <malloc.h>

#include <random>

namespace {

QStringList Pages(const String& Text, int Total) {
  TStringList list;
  frxParsePageNumbers(Text, &list, Total);
  QStringList r;
  for (int i = 0; i < list.Count(); ++i) r << list.Get(i);
  return r;
}

QStringList Lines(const TStrings& L) {
  QStringList r;
  for (int i = 0; i < L.Count(); ++i) r << L.Get(i);
  return r;
}

}  // namespace

TEST(ReportUtils, PageRanges) {
  const struct {
    const char* Text;
    int Total;
    QStringList Pages;
  } cases[] = {
      {"1,3,5-7", 10, {"1", "3", "5", "6", "7"}},
      {"3-", 5, {"3", "4", "5"}},
      {"3- , ,", 5, {"3", "4", "5"}},     // the open end before empty pieces
      {" 1 0 - 1 1 ", 20, {"10", "11"}},  // blanks anywhere
      {"7-5", 10, {}},
      {"", 10, {}},
      {"1,,3,", 5, {"1", "3"}},  // empty pieces name nothing
      // Ranges stop at the document's pages.
      {"1-2000000000", 3, {"1", "2", "3"}},
      {"0,4,-2", 3, {}},
      {"-5-2", 3, {"1", "2"}},
      // A page named again keeps its first place.
      {" 2 , 2", 5, {"2"}},
      {"5-9,1-6,8", 10, {"5", "6", "7", "8", "9", "1", "2", "3", "4"}},
      {"3,1-5", 5, {"3", "1", "2", "4", "5"}},
      {"4-5,1-2,1-5", 5, {"4", "5", "1", "2", "3"}},
      {"2147483647-", 2147483647, {"2147483647"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pages(QString::fromLatin1(c.Text), c.Total), c.Pages) << c.Text;
  // Pieces that are no page numbers, quoted in the message by their start.
  for (const char* bad : {"1,x", "1-2-3", "5-,7", "2147483648", "1 2x", "-", "+"})
    EXPECT_THROW(Pages(QString::fromLatin1(bad), 3), EConvertError) << bad;
  try {
    Pages(QStringLiteral("1,") + QString(1000000, QLatin1Char('x')), 3);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_LT(e.Message().size(), 200);
    EXPECT_TRUE(e.Message().contains(QString(100, QLatin1Char('x')) + QChar(0x2026)));
  }
  // The ranges as they are kept: at most one per page.
  const std::vector<TfrxPageRange> ranges =
      frxPageRanges(QStringLiteral("1-100,").repeated(1000) + QStringLiteral("50-"), 100);
  EXPECT_EQ(ranges, (std::vector<TfrxPageRange>{{1, 100}}));
}

// A page list of ranges repeated over and over (a text of a quarter and of
// two and a half megabytes) for a document of 100 pages: the work grows
// with the text, not with the pages the ranges name again and again, and
// what it keeps is the pages once.
TEST(ReportUtils, PageRangesGrowWithTheTextNotWithTheRepeats) {
  auto run = [&](int Repeats) {
    const String text = QStringLiteral("1-100,").repeated(Repeats);
    return [text] {
      TStringList list;
      frxParsePageNumbers(text, &list, 100);
      EXPECT_EQ(list.Count(), 100);
    };
  };
  // Ten times the text within twelve times the work and the memory (the
  // memory the pages keep is the same for both).
  EXPECT_TRUE(growth::Linear(run(200000), run(2000000)));
}

TEST(ReportUtils, BracketScanner) {
  const String text = QStringLiteral("a [b[c]d] e");
  int i = 3, j = 0;
  EXPECT_EQ(frxGetBrackedVariableW(text, QStringLiteral("["), QStringLiteral("]"), i, j), QStringLiteral("b[c]d"));
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 9);
  // A closing bracket inside a quoted string does not end the expression.
  const String quoted = QStringLiteral("[Fmt('x]', 'y')] z");
  i = 1;
  EXPECT_EQ(frxGetBrackedVariableW(quoted, QStringLiteral("["), QStringLiteral("]"), i, j),
            QStringLiteral("Fmt('x]', 'y')"));
  // Two-character brackets; nothing starts at a plain character.
  const String wide = QStringLiteral("x <%a%> y");
  i = 3;
  EXPECT_EQ(frxGetBrackedVariableW(wide, QStringLiteral("<%"), QStringLiteral("%>"), i, j), QStringLiteral("a"));
  EXPECT_EQ(j, 7);
  i = 1;
  EXPECT_EQ(frxGetBrackedVariableW(wide, QStringLiteral("<%"), QStringLiteral("%>"), i, j), String());
  EXPECT_EQ(j, i);
  i = 1;
  EXPECT_EQ(frxGetBrackedVariableW(QStringLiteral("[open"), QStringLiteral("["), QStringLiteral("]"), i, j), String());
  EXPECT_EQ(j, i);
}

TEST(ReportUtils, CrcAndHexStreams) {
  TMemoryStream abc(QByteArray("abc"));
  abc.SetPosition(1);
  EXPECT_EQ(frxStreamCRC32(&abc), 0x352441C2u);
  EXPECT_EQ(abc.Position(), 1);
  EXPECT_EQ(frxStreamToString(&abc), QStringLiteral("616263"));
  TMemoryStream back;
  frxStringToStream(QStringLiteral("00FF7a1"), &back);
  EXPECT_EQ(back.Bytes(), QByteArray("\x00\xFF\x7A", 3));
  EXPECT_THROW(frxStringToStream(QStringLiteral("0G"), &back), EConvertError);
}

class ReportNumbers : public RussianFormatSettings {};

TEST_F(ReportNumbers, FloatTextsAcceptEitherSeparator) {
  EXPECT_DOUBLE_EQ(frxStrToFloat(QStringLiteral("1 234,5")), 1234.5);
  EXPECT_DOUBLE_EQ(frxStrToFloat(QStringLiteral("1234.5")), 1234.5);
  EXPECT_THROW(frxStrToFloat(QStringLiteral("1a")), EConvertError);
  // The plain numbers of a report file and everything beside them read as
  // the general reader reads them, to the last bit.
  const struct {
    const char* Text;
    double Value;
  } numbers[] = {{"718,11", 718.11},
                 {"-13", -13},
                 {"0", 0},
                 {"-0,25", -0.25},
                 {"56.69", 56.69},
                 {"0,1", 0.1},
                 {"1e3", 1000},
                 {" 7", 7},
                 {"+2", 2},
                 {"1,5e-1", 0.15},
                 {",5", 0.5},
                 {"5,", 5},
                 {"123456789012345678901234567890", 123456789012345678901234567890.0}};
  for (const auto& n : numbers) EXPECT_EQ(frxStrToFloat(QString::fromUtf8(n.Text)), n.Value) << n.Text;
  for (const char* bad : {"", "-", ",", "1,2,3", "--1", "1-", "1.2.3"})
    EXPECT_THROW(frxStrToFloat(QString::fromUtf8(bad)), EConvertError) << bad;
  EXPECT_EQ(frxFloatToStr(12), QStringLiteral("12"));
  EXPECT_EQ(frxFloatToStr(2.5), QStringLiteral("2,50"));
  TStringList list;
  frxSetCommaText(QStringLiteral(";a;b;"), &list);
  EXPECT_EQ(Lines(list), (QStringList{"", "a", "b"}));
}

TEST(ReportUtils, RectAreas) {
  const TfrxRectArea a(0, 0, 10, 10);
  EXPECT_TRUE(a.InterceptsX(TfrxRectArea(5, 0, 20, 1)));
  EXPECT_FALSE(a.InterceptsX(TfrxRectArea(10, 0, 20, 1)));
  auto x = a.InterceptX(TfrxRectArea(5, 0, 20, 1));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->X, 5);
  EXPECT_EQ(x->X1, 10);
  EXPECT_FALSE(a.InterceptY(TfrxRectArea(0, 10.00005, 1, 20)));
}

TEST(ReportWideStrings, TextInsertPutAndFiles) {
  TfrxWideStrings l;
  l.SetText(QStringLiteral("a\r\n\rb"));
  EXPECT_EQ(Lines(l), (QStringList{"a", "", "b"}));
  l.SetText(QString::fromUtf16(u"x\u2028y\nz\n"));
  EXPECT_EQ(Lines(l), (QStringList{"x", "y", "z"}));
  l.SetText(QString::fromUtf16(u"p\0q", 3));
  EXPECT_EQ(Lines(l), (QStringList{"p"}));
  EXPECT_EQ(l.Text(), QStringLiteral("p\r\n"));

  l.SetText(QStringLiteral("one\ntwo"));
  l.Insert(0, QStringLiteral("zero"));   // shifts the others down
  l.Insert(3, QStringLiteral("three"));  // at Count: appends
  EXPECT_EQ(Lines(l), (QStringList{"zero", "one", "two", "three"}));
  l.Put(1, QStringLiteral("ONE"));  // replaces
  EXPECT_EQ(Lines(l), (QStringList{"zero", "ONE", "two", "three"}));
  for (int bad : {-1, 5}) {
    try {
      l.Insert(bad, QStringLiteral("x"));
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Wide String Out of Bounds"));
    }
  }
  EXPECT_EQ(l.Get(9), String());
  EXPECT_THROW(l.Delete(4), EListError);
  EXPECT_EQ(l.IndexOf(QStringLiteral("two")), 2);
  EXPECT_EQ(l.IndexOf(QStringLiteral("TWO")), -1);

  // Saved files carry the byte-order mark and load back the same.
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("lines.txt"));
  l.SetText(QStringLiteral("Привет\r\nworld"));
  l.SaveToFile(file);
  TfrxWideStrings back;
  back.LoadFromFile(file);
  EXPECT_EQ(Lines(back), (QStringList{"Привет", "world"}));
  TfrxWideStrings none;
  none.SaveToFile(file);
  back.LoadFromFile(file);
  EXPECT_EQ(back.Count(), 0);
  // Without the mark the bytes are 8-bit text.
  TMemoryStream two(QByteArray("\xC0\xE1"));
  back.LoadFromStream(&two);
  EXPECT_EQ(Lines(back), (QStringList{QString::fromUtf8("Аб")}));
}

TEST(ReportWideStrings, LinesToTextKeepsATrailingEmptyLine) {
  const QStringList cases[] = {{}, {""}, {"a"}, {"a", ""}, {"a", "", ""}, {"", "b"}};
  for (const QStringList& lines : cases) {
    TfrxWideStrings l;
    for (const String& s : lines) l.Add(s);
    TfrxWideStrings back;
    back.SetText(frxLinesToText(&l));
    EXPECT_EQ(Lines(back), lines) << lines.join('|').toStdString();
  }
}

// A text given away is split as a text copied, whatever lines the list held.
TEST(ReportWideStrings, TakenTextSplitsAsACopiedOne) {
  const String texts[] = {String(),
                          QStringLiteral(""),
                          QStringLiteral("one line"),
                          QStringLiteral("Итого: 1 234,56 ₽"),
                          QStringLiteral("a\r\nb"),
                          QStringLiteral("a\r\n"),
                          QStringLiteral("a\rb\nc"),
                          QString(QStringLiteral("a%1b")).arg(QChar(0x2028)),
                          QString(QStringLiteral("ab")).insert(1, QChar(0)),
                          QStringLiteral("\t tab and blanks ")};
  const QStringList before[] = {{}, {"design"}, {"x", "y", "z"}};
  for (const String& text : texts)
    for (const QStringList& held : before) {
      TfrxWideStrings copied, taken;
      for (const String& s : held) {
        copied.AddObject(s, &copied);
        taken.AddObject(s, &taken);
      }
      copied.SetText(text);
      String given = text;
      taken.SetText(std::move(given));
      ASSERT_EQ(Lines(taken), Lines(copied)) << text.toStdString();
      for (int i = 0; i < taken.Count(); ++i) EXPECT_EQ(taken.GetObject(i), nullptr);
    }
}

// The lines kept one after the other in one text: every edit leaves the
// same lines and objects as a plain string list given the same edits.
TEST(ReportWideStrings, EditsKeepLinesAndObjectsInStep) {
  TfrxWideStrings wide;
  TStringList plain;
  TObject marks[3];
  std::mt19937 rng(20261216u);
  const String words[] = {String(), QStringLiteral("a"), QStringLiteral("слово"), QStringLiteral("two\r\nlines"),
                          QStringLiteral("longer line of text")};
  for (int step = 0; step < 4000; ++step) {
    const int n = plain.Count();
    const String& s = words[rng() % std::size(words)];
    TObject* o = rng() % 3 == 0 ? &marks[rng() % 3] : nullptr;
    const int at = n == 0 ? 0 : int(rng() % unsigned(n));
    switch (rng() % 7) {
      case 0: wide.AddObject(s, o), plain.AddObject(s, o); break;
      case 1: wide.Add(s), plain.Add(s); break;
      case 2: wide.Insert(at, s), plain.Insert(at, s); break;
      case 3:
        if (n > 0) wide.Put(at, s), plain.Put(at, s);
        break;
      case 4:
        if (n > 0) wide.Delete(at), plain.Delete(at);
        break;
      case 5:
        if (n > 0) wide.PutObject(at, o), plain.PutObject(at, o);
        break;
      case 6:
        if (n > 40) wide.Clear(), plain.Clear();
        break;
    }
    ASSERT_EQ(Lines(wide), Lines(plain)) << "step " << step;
    for (int i = 0; i < plain.Count(); ++i) ASSERT_EQ(wide.GetObject(i), plain.GetObject(i)) << step << " " << i;
  }
  // A copy shares the lines until one of the two changes.
  TfrxWideStrings copy;
  copy.Assign(&wide);
  EXPECT_TRUE(copy.SameLines(wide.Lines()));
  EXPECT_EQ(copy.Lines().Text.constData(), wide.Lines().Text.constData());
  wide.Add(QStringLiteral("more"));
  EXPECT_FALSE(copy.SameLines(wide.Lines()));
  EXPECT_EQ(Lines(copy), Lines(plain));
}

// A list with bounds keeps what fits and tells how much it was given.
TEST(ReportWideStrings, BoundsCutTheTextAndTellWhatWasGiven) {
  TfrxWideStrings l;
  l.SetLimits(3, 10);
  l.SetText(QStringLiteral("a\nb\nc\nd\ne"));
  EXPECT_EQ(Lines(l), (QStringList{"a", "b", "c"}));
  TfrxWideStrings::TCut cut = l.TakeCut();
  EXPECT_EQ(cut.Lines, 5);
  EXPECT_EQ(cut.Length, 0);
  EXPECT_EQ(l.TakeCut().Lines, 0);  // told once

  l.SetText(QStringLiteral("0123456789abc"));
  EXPECT_EQ(Lines(l), (QStringList{"0123456789"}));
  EXPECT_EQ(l.TakeCut().Length, 13);
  l.SetText(QStringLiteral("01234\n56789\nabc"));
  EXPECT_EQ(Lines(l), (QStringList{"01234", "56789", ""}));
  EXPECT_EQ(l.TakeCut().Length, 13);
  l.Clear();
  for (const char* s : {"x", "y", "z", "w"}) l.Add(QLatin1StringView(s));
  EXPECT_EQ(Lines(l), (QStringList{"x", "y", "z"}));
  EXPECT_EQ(l.TakeCut().Lines, 4);
  // Fitting texts pass untouched.
  l.SetText(QStringLiteral("p\nq"));
  EXPECT_EQ(Lines(l), (QStringList{"p", "q"}));
  EXPECT_EQ(l.TakeCut().Lines + l.TakeCut().Length, 0);
}

// A line costs its characters and where it starts, not an object: a million
// line breaks take a few megabytes (an object a line took 32 bytes and more).
TEST(ReportWideStrings, AMillionLinesTakeAFewBytesALine) {
  const String breaks(1000000, QLatin1Char('\n'));
  // The heap in use, small blocks and mapped ones.
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const size_t before = heap();
  {
    TfrxWideStrings l;
    l.SetText(breaks);
    ASSERT_EQ(l.Count(), 1000000);
    const size_t used = heap() - before;
    EXPECT_LT(used, size_t(12) * 1000000) << used << " bytes";
  }
}
