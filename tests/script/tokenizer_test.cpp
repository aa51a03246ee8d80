/*
 * Checks TfsParser on its own, with no script compiled: a test sets up a parser, gives it text,
 * calls the readers and compares what they return and where they stop. Positions are plain 1-based
 * character indexes, and the parser's current one is the state that carries from one reader call
 * to the next. A reader that finds no token of its kind returns an empty String, so the token and
 * the position are checked together to tell a refused read from a consumed one. Two helpers switch
 * the parser from its Pascal-like defaults to Basic-like and C-like rules.
 */
#include "script/Tokenizer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Settings of the Basic-like language: line ends matter, "'" and "rem"
// comments, "_" continues a line, double-quoted strings, "0x" hex numbers.
void BasicSettings(TfsParser& p) {
  p.SetCommentLine1(QStringLiteral("'"));
  // The marker matches in either case but only as a whole word: "REM note" is skipped, while
  // "remove" and "remaining" are read as names.
  p.SetCommentLine2(QStringLiteral("rem"));
  p.SetCommentBlock1(QStringLiteral("/\\,/\\"));
  p.SetCommentBlock2(QStringLiteral("/\\,/\\"));
  p.SetStringQuotes(QStringLiteral("\""));
  p.SetHexSequence(QStringLiteral("0x"));
  // Line ends have to stay visible for GetEOL to report them; with them skipped as blanks,
  // statements could not be told apart by line.
  p.SetSkipEOL(false);
  // A lone "_" carries reading over the line end and a comment before it, yet "_x" is still a
  // name.
  p.SetSkipChar(QStringLiteral("_"));
}

void CSettings(TfsParser& p) {
  p.SetCommentLine1(QStringLiteral("//"));
  // Both block pairs are replaced, because a pair left alone keeps its Pascal default, such as
  // "(*,*)", and would open comments in C text.
  p.SetCommentBlock1(QStringLiteral("/*,*/"));
  p.SetCommentBlock2(QStringLiteral("/*,*/"));
  p.SetStringQuotes(QStringLiteral("\""));
  // The prefix comes back as "$", so "0x1F" gives "$1F". It is case-sensitive: "0X1F" gives just
  // "0" and stops before the "X".
  p.SetHexSequence(QStringLiteral("0x"));
  // Turns on backslash escapes. An unknown one gives the character itself ("\q" is q), and "\x"
  // without hex digits adds nothing.
  p.SetSpecStrChar(true);
}

}  // namespace

// Each row runs one reader once on its own text. Rows that expect an empty token also pin how far
// the parser may move: an unclosed string stays at its opening quote, after any blanks, while an
// unclosed block comment is skipped to the end of the text.
TEST(ScriptTokenizer, Tokens) {
  using Reader = std::function<String(TfsParser&)>;
  const Reader str = [](TfsParser& p) { return p.GetString(); };
  const Reader num = [](TfsParser& p) { return p.GetNumber(); };
  const Reader word = [](TfsParser& p) { return p.GetWord(); };
  struct Case {
    const char* name;
    // Null leaves the parser's defaults in force.
    std::function<void(TfsParser&)> settings;
    String text;
    Reader read;
    // Strings are expected in single quotes whatever the source used, with pieces already joined:
    // 'a'#13#10'b' is one string holding CR LF, and reading stops at 13, the semicolon.
    String token;
    int next;  // position after the token
  } cases[] = {
      {"doubled quote", nullptr, QStringLiteral("'it''s' x"), str, QStringLiteral("'it's'"), 8},
      {"control pieces", nullptr, QStringLiteral("'a'#13#10'b';"), str, QStringLiteral("'a\r\nb'"), 13},
      {"hex control piece", nullptr, QStringLiteral("#$41'x'"), str, QStringLiteral("'Ax'"), 8},
      {"hash alone", nullptr, QStringLiteral("#x"), str, String(), 1},
      {"string to line end", nullptr, QStringLiteral("'abc\r\n'"), str, String(), 1},
      {"tab inside string", nullptr, QStringLiteral("'a\tb'"), str, QStringLiteral("'a\tb'"), 6},
      {"escapes", CSettings, QStringLiteral("\"\\x41\\n\\\"\\q\""), str, QStringLiteral("'A\n\"q'"), 13},
      {"escape without digits", CSettings, QStringLiteral("\"a\\xg\""), str, QStringLiteral("'ag'"), 7},
      {"escaped string to line end", CSettings, QStringLiteral("  \"ab\ncd\""), str, String(), 3},
      {"hex number", nullptr, QStringLiteral("$FF+1"), num, QStringLiteral("$FF"), 4},
      {"range", nullptr, QStringLiteral("1..5"), num, QStringLiteral("1"), 2},
      {"exponent without digits", nullptr, QStringLiteral("1.5e"), num, QStringLiteral("1.5"), 4},
      {"exponent", nullptr, QStringLiteral("1.5E-3x"), num, QStringLiteral("1.5E-3"), 7},
      {"dot without digits", nullptr, QStringLiteral("3.x"), num, QStringLiteral("3"), 2},
      {"0x prefix", CSettings, QStringLiteral("0x1F;"), num, QStringLiteral("$1F"), 5},
      {"capital X is no prefix", CSettings, QStringLiteral("0X1F"), num, QStringLiteral("0"), 2},
      {"no number", nullptr, QStringLiteral("abc"), num, String(), 1},
      {"identifier", nullptr, QStringLiteral("  _abc1+"), word, QStringLiteral("_abc1"), 8},
      {"digit first", nullptr, QStringLiteral("1abc"), word, String(), 1},
      {"wide letters", nullptr, QStringLiteral("\u0441\u0443\u043c\u043c\u0430 "), word,
       QStringLiteral("\u0441\u0443\u043c\u043c\u0430"), 6},
      {"block comment", nullptr, QStringLiteral("{ x } (* y *) z"), word, QStringLiteral("z"), 16},
      {"line comment", nullptr, QStringLiteral("// c\r\nz"), word, QStringLiteral("z"), 8},
      {"unterminated block comment", nullptr, QStringLiteral("{ abc def"), word, String(), 10},
      {"marker on last character", nullptr, QStringLiteral("{"), word, String(), 1},
      {"rem as a comment", BasicSettings, QStringLiteral("REM note\r\nx"), word, QStringLiteral("x"), 12},
      {"rem inside a word", BasicSettings, QStringLiteral("remove(1)"), word, QStringLiteral("remove"), 7},
      {"rem starting a name", BasicSettings, QStringLiteral("remaining"), word, QStringLiteral("remaining"), 10},
      {"underscore name kept", BasicSettings, QStringLiteral("_x = 1"), word, QStringLiteral("_x"), 3},
      {"continuation", BasicSettings, QStringLiteral("_ ' note\r\n  x"), word, QStringLiteral("x"), 14},
      {"continuation before LF", BasicSettings, QStringLiteral("_\n x"), word, QStringLiteral("x"), 5},
  };
  for (Case& c : cases) {
    // A new parser for each row keeps one row's settings out of the next.
    TfsParser p;
    if (c.settings) c.settings(p);
    p.SetText(c.text);
    EXPECT_EQ(c.read(p), c.token) << c.name;
    EXPECT_EQ(p.Position(), c.next) << c.name;
  }
}

TEST(ScriptTokenizer, IdentAndKeywords) {
  TfsParser p;
  // The mixed-case "End" shows that case is folded on the stored side as well as in the word asked
  // about.
  p.SetKeywords({QStringLiteral("begin"), QStringLiteral("End")});
  EXPECT_TRUE(p.IsKeyWord(QStringLiteral("BEGIN")));
  EXPECT_TRUE(p.IsKeyWord(QStringLiteral("end")));
  EXPECT_FALSE(p.IsKeyWord(QStringLiteral("ending")));
  p.SetText(QStringLiteral("  Begin x"));
  EXPECT_EQ(p.GetIdent(), String());
  EXPECT_EQ(p.Position(), 3);  // blanks skipped, keyword not consumed
  EXPECT_EQ(p.GetWord(), QStringLiteral("Begin"));
  EXPECT_EQ(p.GetIdent(), QStringLiteral("x"));

  // The switch applies to keywords already registered; they need not be set again.
  p.SetCaseSensitive(true);
  EXPECT_TRUE(p.IsKeyWord(QStringLiteral("begin")));
  EXPECT_FALSE(p.IsKeyWord(QStringLiteral("BEGIN")));

  // Clear drops the keywords and the case switch. The comment markers were not changed in this
  // test, so the checks on them show the defaults that hold afterwards.
  p.Clear();
  EXPECT_TRUE(p.Keywords().isEmpty());
  EXPECT_FALSE(p.CaseSensitive());
  EXPECT_EQ(p.CommentBlock2(), QStringLiteral("(*,*)"));
  EXPECT_EQ(p.CommentLine2(), String());
}

TEST(ScriptTokenizer, CharsetAndPunctuation) {
  TfsParser p;
  // Replaces the characters a word may consist of, so "abz" ends before the z.
  p.ConstructCharset(QStringLiteral("ab"));
  p.SetText(QStringLiteral("abz"));
  EXPECT_EQ(p.GetWord(), QStringLiteral("ab"));
  p.SetText(QStringLiteral(" ;"));
  EXPECT_EQ(p.GetChar(), String());  // GetChar skips nothing
  p.SetPosition(2);
  EXPECT_EQ(p.GetChar(), QStringLiteral(";"));
  p.SetText(QStringLiteral("a"));
  EXPECT_EQ(p.GetChar(), String());
}

// GetFRString reads up to the ">" that closes the field, passing over any inside quotes and
// counting nested "<" and ">". The closing ">" is not consumed: "a<b>c>d" gives "a<b>c" and stops
// at 6, on that bracket. Without a closing one the field runs to the end of the text.
TEST(ScriptTokenizer, ReportFieldText) {
  struct Case {
    String text;
    String field;
  } cases[] = {
      {QStringLiteral("kassa.\"w>total\"> + 1"), QStringLiteral("kassa.\"w>total\"")},
      {QStringLiteral("a<b>c>d"), QStringLiteral("a<b>c")},
      {QStringLiteral("x['>']>"), QStringLiteral("x['>']")},
      {QStringLiteral("unterminated"), QStringLiteral("unterminated")},
  };
  // One tokenizer for every text, each field read twice: a field read
  // again at the same place gives the same text, a new text its own.
  TfsParser p;
  for (const Case& c : cases)
    for (int pass = 0; pass < 2; ++pass) {
      p.SetText(c.text);
      // The second pass moves the parser with another reader first, so the field must come out the
      // same after unrelated reads.
      if (pass == 1) p.GetIdent();
      p.SetPosition(1);
      EXPECT_EQ(p.GetFRString(), c.field) << qPrintable(c.text);
      EXPECT_EQ(p.Position(), c.field.size() + 1);
      p.SetPosition(1);
      EXPECT_EQ(p.GetFRString(), c.field) << qPrintable(c.text);
    }
  // Two fields in one text, read from the later back to the earlier: a result remembered for
  // position 3 must not be returned for position 1.
  p.SetText(QStringLiteral("a>b>"));
  p.SetPosition(3);
  EXPECT_EQ(p.GetFRString(), QStringLiteral("b"));
  p.SetPosition(1);
  EXPECT_EQ(p.GetFRString(), QStringLiteral("a"));
}

TEST(ScriptTokenizer, LineEndsOfEveryKind) {
  // LF, CR LF and CR all end lines, for GetEOL and for positions.
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    const String e = QString::fromLatin1(eol);
    TfsParser p;
    BasicSettings(p);
    // Five lines: code with a trailing comment, a comment alone, "b", an empty line and "c".
    p.SetText(QStringLiteral("a ' note") + e + QStringLiteral("' whole line") + e + QStringLiteral("b") + e + e +
              QStringLiteral("c"));
    EXPECT_EQ(p.GetWord(), QStringLiteral("a")) << eol;
    EXPECT_TRUE(p.GetEOL()) << eol;
    EXPECT_EQ(p.GetWord(), QStringLiteral("b")) << eol;  // the comment line went with its line end
    EXPECT_EQ(p.GetXYPosition(), QStringLiteral("3:2")) << eol;
    EXPECT_TRUE(p.GetEOL()) << eol;
    // The call before took both line ends after "b" together, so an empty line gives no second end
    // of statement.
    EXPECT_FALSE(p.GetEOL()) << eol;
    EXPECT_EQ(p.GetWord(), QStringLiteral("c")) << eol;
  }
}

TEST(ScriptTokenizer, Positions) {
  TfsParser p;
  p.SetText(QStringLiteral("ab\ncd"));
  struct Case {
    int pos;
    const char* xy;
  } cases[] = {{1, "1:1"}, {3, "1:3"}, {4, "2:1"}, {5, "2:2"}};
  for (const Case& c : cases) {
    p.SetPosition(c.pos);
    EXPECT_EQ(p.GetXYPosition(), QString::fromLatin1(c.xy)) << c.pos;
  }
  EXPECT_EQ(p.GetPlainPosition({1, 2}), 4);
  EXPECT_EQ(p.GetPlainPosition({2, 1}), 2);
  EXPECT_EQ(p.GetPlainPosition({1, 3}), -1);
  EXPECT_EQ(p.GetPlainPosition({1, 0}), -1);

  p.SetText(QStringLiteral("ab\r\ncd"));
  p.SetPosition(3);
  EXPECT_EQ(p.GetXYPosition(), QStringLiteral("1:3"));  // a CR counts as a column
  p.SetPosition(5);
  EXPECT_EQ(p.GetXYPosition(), QStringLiteral("2:1"));
}
