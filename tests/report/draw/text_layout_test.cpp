// Text layout: breaking lines at 600 pixels per inch, inline tags, Cyrillic
// hyphenation, cutting at a box bottom, and drawing the lines aligned and
// rotated. The pictures drawn are kept in the build's pictures folder.

#include "draw_fixture.h"
#include "platform/rtl/Lists.h"
#include "report/DrawText.h"
#include "report/Graphics.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

struct TLayout {
  std::unique_ptr<TfrxDrawText> Text = std::make_unique<TfrxDrawText>();
  TfrxFont Font;
  double Width = 200, Height = 400;
  bool WordWrap = true, Tags = false, WordBreak = false, Wysiwyg = true, RTL = false;
  int Rotation = 0;
  double Gap = 0, CharSpacing = 0, LineSpacing = 2;

  TLayout() { Font.SetName(QStringLiteral("DejaVu Sans")); }

  TfrxDrawText* Run(const QStringList& Lines, double ScaleX = 1, double ScaleY = 1, double Left = 0, double Top = 0) {
    TStringList list;
    for (const QString& l : Lines) list.Add(l);
    Text->SetFont(&Font);
    Text->SetOptions(WordWrap, Tags, Rotation, Wysiwyg, true, WordBreak, RTL);
    Text->SetGaps(Gap, CharSpacing, LineSpacing);
    const TfrxRect box = frxRect(0, 0, Width, Height);
    const TfrxRect scaled = frxRect(Left, Top, Left + Width * ScaleX, Top + Height * ScaleY);
    Text->SetDimensions(ScaleX, ScaleY, 1, box, scaled);
    Text->SetText(&list);
    return Text.get();
  }
  QStringList Lines() const {
    QStringList r;
    for (int i = 0; i < Text->LineCount(); ++i) r << Text->Line(i);
    return r;
  }
  // Width of a text in layout pixels, default style.
  int Measure(const String& S) {
    TLayout probe;
    probe.Font.Assign(&Font);
    probe.WordWrap = false;
    TfrxDrawText* t = probe.Run({QStringLiteral("x")});
    std::vector<int> arr;
    return t->FillCharSpacingArray(arr, S, false, 0, -1);
  }
};

}  // namespace

TEST(TextLayout, WrappingCases) {
  TLayout l;
  const String three = QStringLiteral("alpha beta gamma");
  const double twoWords = l.Measure(QStringLiteral("alpha beta ")) / 6.25;
  struct TCase {
    const char* What;
    QStringList Source;
    double Width;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"fits", {"alpha beta"}, 200, {"alpha beta"}},
      {"third word does not fit: the blank before it is dropped", {three}, twoWords + 1, {"alpha beta", "gamma"}},
      {"a word longer than the box is cut where it stops fitting",
       {"abcdefghij"},
       l.Measure("abcd") / 6.25 + 0.5,
       {"abcd", "efgh", "ij"}},
      {"a character wider than the box is a line of its own", {"WWW"}, 3, {"W", "W", "W"}},
      {"an empty line is kept as a blank line", {"a", "", "b"}, 200, {"a", " ", "b"}},
      {"a break at a last blank leaves no empty line", {"aa bb "}, l.Measure("aa bb") / 6.25, {"aa bb"}},
  };
  for (const TCase& c : cases) {
    l.Width = c.Width;
    l.Run(c.Source);
    EXPECT_EQ(l.Lines(), c.Expected) << c.What;
  }

  // A line exactly as wide as the box still fits (every character's running
  // advance is within the width); a layout pixel less and it wraps.
  const String line = QStringLiteral("exact width");
  l.Width = l.Measure(line) / 6.25;
  l.Run({line});
  EXPECT_EQ(l.Lines(), (QStringList{line}));
  l.Width -= 1 / 6.25;
  l.Run({line});
  EXPECT_EQ(l.Lines(), (QStringList{"exact", "width"}));

  // Without word wrap every source line is one output line.
  l.WordWrap = false;
  l.Width = 10;
  l.Run({three, QStringLiteral("x")});
  EXPECT_EQ(l.Lines(), (QStringList{three, "x"}));

  // Paragraph flags: first and last line of each source line.
  l.WordWrap = true;
  l.Width = twoWords + 1;
  l.Run({three, QStringLiteral("z")});
  ASSERT_EQ(l.Text->LineCount(), 3);
  EXPECT_EQ(l.Text->FlagsOf(0), 1);
  EXPECT_EQ(l.Text->FlagsOf(1), 2);
  EXPECT_EQ(l.Text->FlagsOf(2), 3);
}

TEST(TextLayout, InlineTags) {
  TLayout l;
  l.Tags = true;
  l.Width = 400;
  l.Run({QStringLiteral("<b>bold</b> plain <i>it</i> x<sub>2</sub> y<sup>3</sup> <font color=\"#FF0000\">red</font>"),
         QStringLiteral("<100> a<br>b <TAG> <nowrap>kept</nowrap> <font color=red>r</font><font color=nosuch>q")});
  EXPECT_EQ(l.Lines(), (QStringList{"bold plain it x2 y3 red", "<100> a<br>b <TAG> kept r<font color=nosuch>q"}));
  const TfrxHTMLTags& tags = l.Text->HTMLTags().Items(0);
  EXPECT_EQ(tags[0].Style, frxFontBold);
  EXPECT_EQ(tags[4].Style, 0);
  EXPECT_EQ(tags[11].Style, frxFontItalic);
  EXPECT_EQ(tags[15].AddY, 1);  // the subscript 2
  EXPECT_EQ(tags[15].Size, 7);  // 10 / 1.5
  EXPECT_TRUE(tags[15].Small);
  EXPECT_EQ(tags[18].AddY, 0);              // the superscript 3
  EXPECT_EQ(tags[20].Color, TColor(0xFF));  // red as $00BBGGRR
  EXPECT_EQ(tags[20].Position, 79);         // where "red" stands in the source text
  EXPECT_EQ(l.Text->PlainText().mid(78, 3), QStringLiteral("red"));
  const TfrxHTMLTags& second = l.Text->HTMLTags().Items(1);
  EXPECT_EQ(second[24].Color, clRed);

  // Blanks inside a no-wrap span are no break points.
  l.Width = l.Measure(QStringLiteral("aa bb")) / 6.25;
  l.Run({QStringLiteral("aa <nowrap>bb cc</nowrap> dd")});
  EXPECT_EQ(l.Lines(), (QStringList{"aa", "bb cc", "dd"}));

  // Tags are text when tags are not allowed.
  l.Tags = false;
  l.Width = 400;
  l.Run({QStringLiteral("<b>x</b>")});
  EXPECT_EQ(l.Lines(), (QStringList{"<b>x</b>"}));
  EXPECT_EQ(l.Text->DeleteTags(QStringLiteral("<b>a</b> <x> <sub>b</sub>")), QStringLiteral("a <x> b"));
  EXPECT_EQ(l.Text->DeleteTags(QStringLiteral("<b></b>")), String());
}

TEST(TextLayout, CyrillicHyphenation) {
  struct TCase {
    const char* Word;
    std::vector<int> Positions;
  };
  const TCase cases[] = {
      {"ПРОГРАММА", {3, 4, 7}},  // ПРО-Г-РАМ-МА: no break between "А" and a doubled "ММ"
      {"ДОКУМЕНТ", {2, 4}},      // ДО-КУ-МЕНТ: "МЕН-Т" would leave a part without a vowel
      {"МАЙКА", {3}},            // no break between a vowel and "Й"
      {"ДЕНЬГИ", {2, 4}},        // the soft sign stays with its consonant
      {"ДОМ", {}},               // three letters or fewer
      {"WORLD", {}},             // no Cyrillic vowels
  };
  for (const TCase& c : cases) EXPECT_EQ(BreakRussianWord(QString::fromUtf8(c.Word)), c.Positions) << c.Word;

  TLayout l;
  l.WordBreak = true;
  const String text = QStringLiteral("Печать документации");
  l.Width = l.Measure(QStringLiteral("Печать докумен")) / 6.25;
  l.Run({text});
  EXPECT_EQ(l.Lines(), (QStringList{"Печать докуме-", "нтации"}));  // the last place that fits
  // Without hyphenation the word goes to the next line whole.
  l.WordBreak = false;
  l.Run({text});
  EXPECT_EQ(l.Lines(), (QStringList{"Печать", "документации"}));
}

TEST(TextLayout, LongLinesGrowTheArrays) {
  // Far more characters than a fixed array of 32768 would hold.
  TLayout l;
  l.Width = 500;
  const String word = QStringLiteral("слово ");
  const String line = word.repeated(8000);  // 48,000 characters
  l.Run({line});
  ASSERT_GT(l.Text->LineCount(), 100);
  int chars = 0;
  for (int i = 0; i < l.Text->LineCount(); ++i) {
    EXPECT_FALSE(l.Text->Line(i).startsWith(QLatin1Char(' '))) << i;
    chars += int(l.Text->Line(i).size());
    if (i + 1 < l.Text->LineCount()) ++chars;  // the blank dropped at each break
  }
  EXPECT_EQ(chars, int(line.size()));
  std::vector<int> arr;
  EXPECT_GT(l.Text->FillCharSpacingArray(arr, line, true, 0, -1), 0);
  EXPECT_EQ(arr.size(), size_t(line.size()));
}

TEST(TextLayout, MeasurementsAndCutting) {
  TLayout l;
  l.Width = 300;
  QStringList ten;
  for (int i = 1; i <= 10; ++i) ten << QStringLiteral("line %1").arg(i);
  TfrxDrawText* t = l.Run(ten);
  // 10 points at 600 per inch: 83 layout pixels, 13.28 report pixels.
  EXPECT_DOUBLE_EQ(t->TextHeight(), 83 / 6.25);
  EXPECT_DOUBLE_EQ(t->LineHeight(), 83 / 6.25 + 2);
  EXPECT_DOUBLE_EQ(t->CalcHeight(), (83 / 6.25 + 2) * 10);

  // A box holding exactly four lines: no unused space is 0.0001, not 0.
  l.Height = t->LineHeight() * 4 - 1;
  t = l.Run(ten);
  EXPECT_DOUBLE_EQ(t->UnusedSpace(), 0.0001);
  l.Height = 5;
  t = l.Run(ten);
  EXPECT_EQ(t->UnusedSpace(), 0);

  // Ten lines, room for four: the rest comes back, the first four stay.
  l.Height = t->LineHeight() * 4 + 3;
  t = l.Run(ten);
  bool paraBreak = true;
  const String rest = t->GetOutBoundsText(paraBreak);
  EXPECT_FALSE(paraBreak);
  EXPECT_TRUE(rest.startsWith(QStringLiteral("line 5\r\n"))) << rest.toStdString();
  EXPECT_TRUE(rest.endsWith(QStringLiteral("line 10\r\n")));
  EXPECT_EQ(t->GetInBoundsText(), QStringLiteral("line 1\r\nline 2\r\nline 3\r\nline 4\r\n"));
  EXPECT_EQ(t->LineCount(), 4);

  // A cut inside a formatted paragraph: the rest opens with the formatting
  // of its first character.
  l.Tags = true;
  l.Width = l.Measure(QStringLiteral("aaaaaaaaaa")) / 6.25;
  l.Height = t->LineHeight() + 3;
  t = l.Run({QStringLiteral("aaaaaaaaaa <b><i><font color=\"#0000FF\">bb cc</font></i></b>")});
  ASSERT_EQ(t->LineCount(), 2);
  const String cut = t->GetOutBoundsText(paraBreak);
  EXPECT_TRUE(paraBreak);
  EXPECT_EQ(cut, QStringLiteral("<font color=\"#0000FF\"><i><b>bb cc</font></i></b>\r\n"));
  EXPECT_EQ(t->GetInBoundsText(), QStringLiteral("aaaaaaaaaa <b><i><font color=\"#0000FF\">"));

  // Width: the widest line, with the paragraph gap on first lines.
  l.Tags = false;
  l.Width = 1000;
  l.Gap = 20;
  t = l.Run({QStringLiteral("wide line"), QStringLiteral("w")});
  EXPECT_NEAR(t->CalcWidth(), l.Measure(QStringLiteral("wide line")) / 6.25 + 20, 0.2);
}

TEST(TextLayout, DrawnLinesAndJustification) {
  TLayout l;
  l.Width = 260;
  l.Height = 120;
  const QStringList text{
      QStringLiteral("Квитанция о приёме устройства в ремонт, с описанием неисправности и комплектации.")};
  QImage image = DrawTest::WhiteImage(300, 140);
  {
    QPainter p(&image);
    TfrxDrawText* t = l.Run(text, 1, 1, 10, 10);
    t->DrawText(&p, haBlock, vaTop);
  }
  DrawTest::Keep(image, QStringLiteral("layout_justified"));
  const auto bands = DrawTest::InkBands(image, 0, 299);
  ASSERT_EQ(int(bands.size()), l.Text->LineCount());
  ASSERT_GE(bands.size(), 3u);
  // Every line but the last fills the box; the last is left-aligned.
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    const auto span = DrawTest::InkSpan(image, bands[i].first, bands[i].second);
    EXPECT_LE(span.first, 11) << i;
    EXPECT_GE(span.second, 10 + 260 - 3) << i;
  }
  const auto last = DrawTest::InkSpan(image, bands.back().first, bands.back().second);
  EXPECT_LT(last.second, 10 + 260 - 20);

  // Right and centred lines end at the right edge or sit in the middle.
  for (TfrxHAlign align : {haRight, haCenter}) {
    QImage img = DrawTest::WhiteImage(300, 40);
    {
      QPainter p(&img);
      l.Height = 30;
      l.Run({QStringLiteral("Итого")}, 1, 1, 10, 5)->DrawText(&p, align, vaTop);
    }
    const auto span = DrawTest::InkSpan(img, 0, 39);
    if (align == haRight) {
      EXPECT_GE(span.second, 10 + 260 - 4);
      DrawTest::Keep(img, QStringLiteral("layout_right"));
    } else {
      EXPECT_NEAR((span.first + span.second) / 2.0, 10 + 130, 3);
    }
  }
}

TEST(TextLayout, ParagraphGapAndTagsDrawn) {
  TLayout l;
  l.Width = 200;
  l.Height = 100;
  l.Gap = 20;
  l.Tags = true;
  QImage image = DrawTest::WhiteImage(220, 110);
  {
    QPainter p(&image);
    l.Run({QStringLiteral("<b>Жирный</b> и обычный текст абзаца, второй строкой"), QStringLiteral("Новый абзац")}, 1, 1,
          10, 5)
        ->DrawText(&p, haLeft, vaTop);
  }
  DrawTest::Keep(image, QStringLiteral("layout_paragraphs_tags"));
  const auto bands = DrawTest::InkBands(image, 0, 219);
  ASSERT_EQ(bands.size(), 4u);
  // The first line of each paragraph starts 20 pixels in, the wrapped ones not.
  EXPECT_NEAR(DrawTest::InkSpan(image, bands[0].first, bands[0].second).first, 10 + 20, 2);
  EXPECT_NEAR(DrawTest::InkSpan(image, bands[1].first, bands[1].second).first, 10, 2);
  EXPECT_NEAR(DrawTest::InkSpan(image, bands[2].first, bands[2].second).first, 10, 2);
  EXPECT_NEAR(DrawTest::InkSpan(image, bands[3].first, bands[3].second).first, 10 + 20, 2);
  // The bold word has more ink per column than the plain text after it.
  auto inkIn = [&](int X0, int X1) {
    int n = 0;
    for (int y = bands[0].first; y <= bands[0].second; ++y)
      for (int x = X0; x < X1; ++x) n += DrawTest::Ink(image, x, y);
    return double(n) / (X1 - X0);
  };
  EXPECT_GT(inkIn(30, 80), inkIn(100, 150) * 1.2);
}

TEST(TextLayout, RotationBy90) {
  TLayout l;
  l.Width = 60;
  l.Height = 200;
  l.Rotation = 90;
  QImage image = DrawTest::WhiteImage(80, 220);
  {
    QPainter p(&image);
    l.Run({QStringLiteral("Первая строка"), QStringLiteral("Вторая")}, 1, 1, 10, 10)->DrawText(&p, haLeft, vaTop);
  }
  DrawTest::Keep(image, QStringLiteral("layout_rotated_90"));
  // The lines run upwards from the bottom-left corner; the second line lies
  // to the right of the first.
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y) ink = DrawTest::Ink(image, x, y);
    if (ink) columns.push_back(x);
  }
  ASSERT_FALSE(columns.empty());
  EXPECT_GE(columns.front(), 10);
  EXPECT_LE(columns.back(), 70);
  int lowest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (DrawTest::Ink(image, x, y)) lowest = y;
  EXPECT_NEAR(lowest, 210, 3);  // the first character sits at the bottom
  // The box is 200 high: the wrap width of a text turned by 90 is its height.
  EXPECT_EQ(l.Text->LineCount(), 2);
}

// Breaking lines is linear in the text, in time and in memory, however
// narrow the box: each character on a line of its own (the tags of every
// line once kept the whole rest of the text: 15,000 characters took over
// 2 GB), a long word hyphenated over thousands of lines, styles changing at
// every other character.
TEST(TextLayout, NarrowBoxesWrapInLinearTime) {
  const auto column = [](int n) {
    return [n] {
      TLayout l;
      l.Width = 1;
      l.Tags = true;
      l.Run({String(n, QLatin1Char('x'))});
      ASSERT_EQ(l.Text->LineCount(), n);
      EXPECT_EQ(l.Text->HTMLTags().Count(), n);
      EXPECT_EQ(l.Text->HTMLTags().Items(n - 1).size(), size_t(1));
    };
  };
  // A column ten times as long takes about twelve times the work (a little
  // more than linear, quiet or busy); a quadratic step takes a hundred.
  EXPECT_TRUE(growth::Linear(column(6000), column(60000), 20.0));
  TLayout l;

  // "<nowrap>" keeps its blanks from breaking, line after line.
  l.Width = l.Measure(QStringLiteral("xx xx")) / 6.25;
  l.Run({QStringLiteral("<nowrap>") + QStringLiteral("xx ").repeated(20000) + QStringLiteral("</nowrap>")});
  EXPECT_GT(l.Text->LineCount(), 1000);

  TLayout h;
  h.WordBreak = true;
  h.Width = h.Measure(QStringLiteral("ПРОГРАММ")) / 6.25;
  const String word = QStringLiteral("ПРОГРАММА").repeated(5000);
  h.Run({word});
  ASSERT_GT(h.Text->LineCount(), 1000);
  String joined;
  for (int i = 0; i < h.Text->LineCount(); ++i) {
    String line = h.Text->Line(i);
    if (i + 1 < h.Text->LineCount()) {
      EXPECT_TRUE(line.endsWith(QLatin1Char('-'))) << i;
      line.chop(1);
    }
    joined += line;
  }
  EXPECT_EQ(joined, word);

  TLayout styles;
  styles.Tags = true;
  styles.Width = 100000;
  styles.Run({QStringLiteral("<b>a</b>a").repeated(30000)});
  qsizetype kept = 0;
  for (int i = 0; i < styles.Text->LineCount(); ++i) kept += styles.Text->Line(i).trimmed().size();
  EXPECT_EQ(kept, 60000);
}

// A font size from a file may be anything: far beyond any real one, text is
// laid out at the largest size and every measure stays in range (a height of
// -99999999 once overflowed the sums of advances).
TEST(TextLayout, HugeFontSizesAreLaidOutAtTheLargest) {
  TLayout l;
  l.Font.SetHeight(-99999999);
  l.Width = 200;
  l.Run({QStringLiteral("abcdefghij")});
  EXPECT_EQ(l.Lines(), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
  EXPECT_EQ(l.Text->FontSize(), frxMaxFontSize);
  std::vector<int> arr;
  const int total = l.Text->FillCharSpacingArray(arr, String(100000, QLatin1Char('W')), true, 0, -1);
  EXPECT_GT(total, 0);
  for (size_t i = 1; i < arr.size(); ++i) ASSERT_GE(arr[i], arr[i - 1]) << i;
}

// A line without tags gets its tags at once: they are the tags the reader of
// tags gives the same characters (a "<" that starts no tag sends a line
// through that reader).
TEST(TextLayout, LinesWithoutTagsGetTheTagsOfTheTagReader) {
  for (bool tags : {false, true}) {
    TLayout plain, read;
    plain.Tags = read.Tags = tags;
    plain.Run({QStringLiteral("ab<c"), QStringLiteral("xyz"), QStringLiteral("<b>q</b>r")});
    read.Run({QStringLiteral("ab<c"), QStringLiteral("xy<"), QStringLiteral("<b>q</b>r")});
    const TfrxHTMLTagsList& a = plain.Text->HTMLTags();
    const TfrxHTMLTagsList& b = read.Text->HTMLTags();
    ASSERT_EQ(a.Count(), b.Count());
    for (int line = 0; line < a.Count(); ++line) {
      ASSERT_EQ(a.Items(line).size(), b.Items(line).size()) << line;
      for (size_t i = 0; i < a.Items(line).size(); ++i) {
        const TfrxHTMLTag &x = a.Items(line)[i], &y = b.Items(line)[i];
        EXPECT_EQ(std::tuple(x.Position, x.Size, x.AddY, x.Style, x.Color, x.Default, x.Small, x.DontWRAP),
                  std::tuple(y.Position, y.Size, y.AddY, y.Style, y.Color, y.Default, y.Small, y.DontWRAP))
            << tags << " " << line << " " << i;
      }
    }
  }
}

// A clipped box draws the lines it shows: a text of thousands of lines in a
// box of three draws the same picture as its first few lines (at the
// device's own line spacing, which does not spread rounding over the lines).
TEST(TextLayout, LinesBelowAClippedBoxAreNotDrawn) {
  auto draw = [](int Lines) {
    TLayout l;
    l.Height = 40;
    l.Wysiwyg = false;
    QStringList text;
    for (int i = 0; i < Lines; ++i) text << QStringLiteral("line %1 Щ").arg(i);
    l.Run(text);
    QImage image(240, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    l.Text->DrawText(&p, haLeft, vaTop);
    return image;
  };
  EXPECT_TRUE(growth::Linear([&] { draw(2000); }, [&] { draw(20000); }));
  const QImage many = draw(20000);
  EXPECT_EQ(draw(6), many);
  EXPECT_NE(draw(1), many);
}

// The tags of a line are kept as runs of one formatting: a text of a million
// characters in one style holds a run per output line, not a tag per
// character; each change of formatting starts a run, and every character
// still reads its own tag.
TEST(TextLayout, TagsAreKeptAsRunsOfOneFormatting) {
  TLayout l;
  l.Tags = true;
  l.Width = 400;
  l.Run({QStringLiteral("слово ").repeated(1000000 / 6)});
  const TfrxHTMLTagsList& tags = l.Text->HTMLTags();
  ASSERT_EQ(tags.Count(), l.Text->LineCount());
  ASSERT_GT(tags.Count(), 1000);
  size_t chars = 0;
  for (int i = 0; i < tags.Count(); ++i) {
    EXPECT_LE(tags.Items(i).Runs(), size_t(2)) << i;  // a run, and one for the tag a break passes on
    chars += tags.Items(i).size();
  }
  EXPECT_EQ(chars, size_t(1000000 / 6 * 6));
  // Each character reads where it stands in the source text; the first tag
  // of a line carries on the formatting of the blank before it, and the last
  // is the blank the line breaks at.
  const String& line = l.Text->Line(2);
  const TfrxHTMLTags& third = tags.Items(2);
  ASSERT_EQ(third.size(), size_t(line.size()) + 1);
  for (size_t i = 1; i < third.size(); ++i)
    ASSERT_EQ(l.Text->PlainText().at(third[i].Position - 1), i < size_t(line.size()) ? line.at(i) : QChar(u' ')) << i;
  EXPECT_EQ(l.Text->PlainText().at(third[0].Position - 1), QChar(u' '));

  // Formatting that changes at every other character: a run each.
  l.Run({QStringLiteral("<b>a</b>b<i>c</i>d")});
  const TfrxHTMLTags& mixed = l.Text->HTMLTags().Items(0);
  ASSERT_EQ(mixed.size(), size_t(4));
  EXPECT_EQ(mixed.Runs(), size_t(4));
  const int styles[] = {frxFontBold, 0, frxFontItalic, 0};
  const int positions[] = {4, 9, 13, 18};  // where each letter stands in the source text
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mixed[i].Style, styles[i]) << i;
    EXPECT_EQ(mixed[i].Position, positions[i]) << i;
    EXPECT_FALSE(mixed[i].Default) << i;
  }
  // Read out of order, the same tags.
  for (size_t i : {3, 0, 2, 1}) EXPECT_EQ(mixed[i].Position, positions[i]) << i;
}

// A text measured again is not laid out again, but a change of anything its
// lines depend on measures it afresh: each case changes one thing of the
// one before over the same text, and the kept measure must agree with a
// fresh layout every time (a stale one gives the last case's figures).
TEST(TextLayout, KeptMeasuresFollowEveryChangeOfTheLayout) {
  const QStringList text{QStringLiteral("Samsung Galaxy A52 дисплейный модуль"), QString(), QStringLiteral("W")};
  struct TCase {
    const char* What;
    std::function<void(TLayout&)> Change;
  };
  const std::vector<TCase> cases = {
      {"wrapped at 120", [](TLayout& L) { L.Width = 120; }},
      {"narrower", [](TLayout& L) { L.Width = 60; }},
      {"a larger font", [](TLayout& L) { L.Font.SetSize(14); }},
      {"bold", [](TLayout& L) { L.Font.SetStyle(frxFontBold); }},
      {"another family", [](TLayout& L) { L.Font.SetName(QStringLiteral("DejaVu Serif")); }},
      {"letter spacing", [](TLayout& L) { L.CharSpacing = 3; }},
      {"a paragraph gap", [](TLayout& L) { L.Gap = 15; }},
      {"hyphenation", [](TLayout& L) { L.WordBreak = true; }},
      {"rotated: the height is the width", [](TLayout& L) { L.Rotation = 90; L.Height = 50; }},
      {"not wrapped", [](TLayout& L) { L.WordWrap = false; }},
      {"not wrapped, plain again", [](TLayout& L) { L.Rotation = 0; L.CharSpacing = 0; L.Gap = 0; }},
      {"not wrapped, tags", [](TLayout& L) { L.Tags = true; }},
  };
  TLayout kept, fresh;
  TStringList lines;
  for (const QString& l : text) lines.Add(l);
  std::set<std::pair<int, double>> seen;
  for (const TCase& c : cases) {
    c.Change(kept);
    c.Change(fresh);
    TfrxDrawText* laidOut = fresh.Run(text);
    const int count = laidOut->LineCount();
    const double width = laidOut->CalcWidth();
    kept.Run({QStringLiteral("something else")});  // the layout object's text is another one
    EXPECT_EQ(kept.Text->MeasuredLineCount(&lines), count) << c.What;
    EXPECT_DOUBLE_EQ(kept.Text->MeasuredWidth(&lines), width) << c.What;
    // And asked again, from what was kept.
    EXPECT_EQ(kept.Text->MeasuredLineCount(&lines), count) << c.What;
    EXPECT_DOUBLE_EQ(kept.Text->MeasuredWidth(&lines), width) << c.What;
    seen.insert({count, width});
  }
  // The cases do measure differently (a stale answer would not pass unseen).
  EXPECT_GE(seen.size(), 6u);
}

// The line count of plain text is taken from its lines' sums of advances
// when each line fits its box, and from their running widths when one does
// not: it must be the layout's count in every case, at the edge of the box
// too, with the blanks, spacing and gaps the layout takes into account.
TEST(TextLayout, PlainTextCountsItsLinesAsItsLayoutDoes) {
  TLayout probe;
  const String value = QStringLiteral("Samsung Galaxy A52 дисплейный модуль");
  const double exact = probe.Measure(value) / 6.25;  // the box the line just fills
  // The box the line just fills with a pixel of letter spacing (6 at 600
  // pixels per inch) after each character.
  probe.Run({QStringLiteral("x")});
  std::vector<int> arr;
  const double spaced = probe.Text->FillCharSpacingArray(arr, value, false, 6, -1) / 6.25;
  const String trailing = value + QStringLiteral("   ");
  const double withBlanks = probe.Measure(trailing) / 6.25;
  const String tabbed = QStringLiteral("Samsung\tGalaxy A52\tмодуль");
  const double tabs = probe.Measure(tabbed) / 6.25;
  const String hebrew = QStringLiteral("שלום עולם מה שלומך היום");
  const double rtl = probe.Measure(hebrew) / 6.25;
  // A word after a short one: the box it just fills on the second line,
  // whose room is the whole box (the first line's is less a paragraph gap).
  const String word = QStringLiteral("ab SamsungGalaxyA52дисплейный");
  probe.Text->FillCharSpacingArray(arr, word, true, 0, -1);
  const double second = (arr.back() - arr[2]) / 6.25;
  struct TCase {
    const char* What;
    QStringList Text;
    double Width;
    std::function<void(TLayout&)> Change;
    bool Plain = true;  // counted without a layout
  };
  const auto none = [](TLayout&) {};
  const std::vector<TCase> cases = {
      {"fits with room", {value}, exact + 50, none},
      {"a layout pixel to spare", {value}, exact + 0.2, none},
      {"fills the box exactly", {value}, exact, none},
      {"a layout pixel short", {value}, exact - 0.2, none},
      {"far too long", {value}, 40, none},
      {"lines, an empty one, one too long", {QStringLiteral("ab"), QString(), value}, exact - 10, none},
      {"lines that all fit, an empty last", {QStringLiteral("ab"), value, QString()}, exact + 1, none},
      {"a single character wider than the box", {QStringLiteral("W")}, 1, none},
      {"characters wider than the box", {QStringLiteral("WWW WW")}, 1, none},
      {"a word longer than the box",
       {QStringLiteral("ab Galaxy") + String(40, QLatin1Char('m')) + QStringLiteral(" x")},
       60,
       none},
      {"nothing", {}, 100, none},
      {"blanks at the end, the box filled without them", {trailing}, exact, none},
      {"blanks at the end, the box filled with them", {trailing}, withBlanks, none},
      {"blanks at the end, a pixel short of them", {trailing}, withBlanks - 0.2, none},
      {"only blanks", {QStringLiteral("      ")}, 5, none},
      {"a paragraph gap takes the room", {value}, exact + 1, [](TLayout& L) { L.Gap = 2; }},
      {"a paragraph gap: the first line shorter",
       {value + QStringLiteral(" ") + value},
       exact + 1,
       [](TLayout& L) { L.Gap = 2; }},
      {"a paragraph gap: the next lines have the whole box", {word}, second, [](TLayout& L) { L.Gap = 0.5; }},
      {"letter spacing with room", {value}, spaced + 5, [](TLayout& L) { L.CharSpacing = 1; }},
      {"letter spacing, the box filled exactly", {value}, spaced, [](TLayout& L) { L.CharSpacing = 1; }},
      {"letter spacing, a pixel short", {value}, spaced - 1, [](TLayout& L) { L.CharSpacing = 1; }},
      {"letter spacing, wrapped", {value, value}, exact / 2, [](TLayout& L) { L.CharSpacing = 1; }},
      {"negative letter spacing", {value}, exact - 10, [](TLayout& L) { L.CharSpacing = -1; }},
      {"right to left, fits exactly", {hebrew}, rtl, [](TLayout& L) { L.RTL = true; }},
      {"right to left, wrapped", {hebrew}, rtl / 2, [](TLayout& L) { L.RTL = true; }},
      {"tabs, fits exactly", {tabbed}, tabs, none},
      {"tabs, wrapped", {tabbed}, tabs - 5, none},
      {"no-break spaces do not break",
       {QStringLiteral("aa\u00a0bbb\u00a0c\u00a0dddd\u00a0ee\u00a0f\u00a0gg")},
       30,
       none},
      {"wrapped over many lines", {value + QStringLiteral(" ") + value + QStringLiteral(" ") + value}, 45, none},
      {"tags",
       {QStringLiteral("<b>") + value + QStringLiteral("</b>")},
       exact + 1,
       [](TLayout& L) { L.Tags = true; },
       false},
      {"hyphenation", {value}, 60, [](TLayout& L) { L.WordBreak = true; }, false},
      {"not wrapped", {value, value}, 40, [](TLayout& L) { L.WordWrap = false; }},
      {"not wrapped, hyphenation set",
       {value, value},
       40,
       [](TLayout& L) {
         L.WordWrap = false;
         L.WordBreak = true;
       }},
      {"rotated: the height is the room",
       {value},
       40,
       [&](TLayout& L) {
         L.Rotation = 90;
         L.Height = exact + 1;
       }},
      {"rotated, wrapped",
       {value},
       exact + 1,
       [&](TLayout& L) {
         L.Rotation = 270;
         L.Height = exact / 3;
       }},
      {"bold", {value}, exact + 1, [](TLayout& L) { L.Font.SetStyle(frxFontBold); }},
      {"bold, wrapped", {value}, exact - 1, [](TLayout& L) { L.Font.SetStyle(frxFontBold); }},
  };
  std::set<int> counts;
  for (const TCase& c : cases) {
    TLayout measured, fresh;
    for (TLayout* l : {&measured, &fresh}) {
      l->Width = c.Width;
      c.Change(*l);
    }
    const int count = fresh.Run(c.Text)->LineCount();
    measured.Run({QStringLiteral("something else")});
    TStringList lines;
    for (const QString& l : c.Text) lines.Add(l);
    EXPECT_EQ(measured.Text->PlainLineCount(&lines), c.Plain ? count : -1) << c.What;
    EXPECT_EQ(measured.Text->MeasuredLineCount(&lines), count) << c.What;
    counts.insert(count);
  }
  EXPECT_GE(counts.size(), 6u);  // the cases do lay out differently
}

// The width of an unwrapped plain line is taken as one sum of its advances:
// it must be the total of the characters' own widths, whatever the text,
// face and size, up to the layout's limit where a huge size saturates it.
TEST(TextLayout, APlainLineMeasuresAsTheSumOfItsCharacters) {
  struct TCase {
    const char* What;
    String Text;
    int Height;  // the font's height (0: its size, 10 points)
    int Style;
  };
  String pair;
  pair += QChar(0xD83D);
  pair += QChar(0xDE00);
  const std::vector<TCase> cases = {
      {"empty", String(), 0, 0},
      {"a blank", QStringLiteral(" "), 0, 0},
      {"Latin", QStringLiteral("Samsung Galaxy A52 (after water)"), 0, 0},
      {"Cyrillic, bold", QStringLiteral("Смартфон Лайт 3 (белый, трещина)"), 0, frxFontBold},
      {"italic, digits and signs", QStringLiteral("1 093 330 650,99 ₽ & <> \"q\""), 0, frxFontItalic},
      {"a surrogate pair and a lone half", QStringLiteral("a") + pair + QChar(0xD800) + QStringLiteral("z"), 0, 0},
      {"a tab and control characters", QStringLiteral("a\tb\x01c"), 0, 0},
      {"a small size", QStringLiteral("iiiiiiiiii.,;:"), -3, 0},
      {"a long line", String(5000, QLatin1Char('m')), 0, 0},
      {"past the layout's limit", String(100000, QLatin1Char('W')), -99999999, frxFontBold | frxFontItalic},
  };
  for (const TCase& c : cases) {
    TLayout l;
    if (c.Height != 0) l.Font.SetHeight(c.Height);
    l.Font.SetStyle(c.Style);
    l.WordWrap = false;
    l.Run({QStringLiteral("x")});
    std::vector<int> widths;
    const int total = l.Text->FillCharSpacingArray(widths, c.Text, false, 0, -1);
    EXPECT_EQ(l.Text->PlainTextWidth(c.Text), total) << c.What;
  }
}

// The height of unwrapped lines worked out from a font alone is the one the
// layout object gives once the font is set, whatever font it held before.
TEST(TextLayout, HeightOfLinesFromAFontAlone) {
  TfrxDrawText t;
  TfrxFont held;
  held.SetSize(30);
  for (int size : {1, 6, 7, 10, 13, 72, frxMaxFontSize, frxMaxFontSize + 5, -12})
    for (int ppi : {96, 120})
      for (double spacing : {2.0, 0.0, -3.5})
        for (int count : {0, 1, 3}) {
          TfrxFont f;
          f.SetPixelsPerInch(ppi);
          f.SetSize(size);
          t.SetFont(&held);
          t.SetFont(&f);
          t.SetGaps(0, 0, spacing);
          EXPECT_EQ(TfrxDrawText::HeightOfLines(&f, spacing, count), t.HeightOfLines(count))
              << size << ' ' << ppi << ' ' << spacing << ' ' << count;
          EXPECT_EQ(t.FontSize(), std::clamp(f.Size(), -frxMaxFontSize, frxMaxFontSize)) << size << ' ' << ppi;
        }
}
