/*
 * Checks the string helpers against fixed inputs: positions, trimming, case, comparison,
 * replacing, quoting, hex and file names. Larger groups are tables whose rows run through one
 * loop, with the row's input printed on failure. The plain case and comparison functions fold
 * ASCII letters only, while their Ansi counterparts also fold Cyrillic, and several rows exist to
 * keep the two families apart. No test leaves state behind for another.
 */
#include "platform/rtl/StrUtils.h"
#include "tests/rtl/strings_fixture.h"

#include <gtest/gtest.h>

TEST(StrUtils, OneBasedPositionsClampLikeTheOriginal) {
  EXPECT_EQ(Pos(S("b"), S("abcb")), 2);
  EXPECT_EQ(Pos(S("x"), S("abc")), 0);
  EXPECT_EQ(Pos(S(""), S("abc")), 0);
  // The search starts at 3, but the result still counts from the start of the string: the b at 2
  // is skipped and the one at 4 is found.
  EXPECT_EQ(PosEx(S("b"), S("abcb"), 3), 4);
  EXPECT_EQ(PosEx(S("b"), S("abcb"), 9), 0);

  // An index below 1 is treated as 1 and the count is not reduced for it, so -5 with count 1 gives
  // "a". A count past the end is cut there, and one of 0 or less gives an empty string.
  struct CopyCase {
    int index, count;
    const char* expected;
  };
  for (const CopyCase& c :
       {CopyCase{1, 2, "ab"}, {0, 2, "ab"}, {-5, 1, "a"}, {3, 10, "c"}, {4, 1, ""}, {2, 0, ""}, {2, -1, ""}})
    EXPECT_EQ(Copy(S("abc"), c.index, c.count), S(c.expected)) << c.index << "," << c.count;

  // The two edits treat a bad index differently. At 0 or 5 in a string of four, Delete does
  // nothing, while Insert moves to the nearest end and puts X first or last.
  struct EditCase {
    int index, count;
    const char* deleted;
    const char* inserted;
  };
  for (const EditCase& c : {EditCase{2, 1, "acd", "aXbcd"},
                            {1, 10, "", "Xabcd"},
                            {0, 1, "abcd", "Xabcd"},
                            {5, 1, "abcd", "abcdX"},
                            {4, 3, "abc", "abcXd"}}) {
    String d = S("abcd");
    Delete(d, c.index, c.count);
    EXPECT_EQ(d, S(c.deleted)) << c.index;
    String i = S("abcd");
    Insert(S("X"), i, c.index);
    EXPECT_EQ(i, S(c.inserted)) << c.index;
  }
}

TEST(StrUtils, TrimAndCase) {
  EXPECT_EQ(Trim(S(" \t\r\n ab c \x01")), S("ab c"));
  EXPECT_EQ(TrimLeft(S("  a ")), S("a "));
  EXPECT_EQ(TrimRight(S("  a ")), S("  a"));
  EXPECT_EQ(Trim(S("\u00A0a")), S("\u00A0a"));  // only blanks and controls go
  EXPECT_EQ(UpperCase(S("abc Абв")), S("ABC Абв"));
  EXPECT_EQ(LowerCase(S("ABC АБВ")), S("abc АБВ"));
  EXPECT_EQ(AnsiUpperCase(S("abc абвё")), S("ABC АБВЁ"));
  EXPECT_EQ(AnsiLowerCase(S("ABC АБВЁ")), S("abc абвё"));
}

TEST(StrUtils, ComparisonRules) {
  struct Case {
    const char* a;
    const char* b;
    // In AnsiCompareStr case decides between words that are otherwise equal, lower case first:
    // "abc" against "ABC" gives -1, "Яблоко" against "яблоко" gives 1.
    int text, ansiText, ansiStr;
  };
  // text: CompareText, ansiText: AnsiCompareText, ansiStr: AnsiCompareStr (signs).
  for (const Case& c : {
           Case{"abc", "ABC", 0, 0, -1},
           {"abc", "abd", -1, -1, -1},
           {"ab", "abc", -1, -1, -1},
           {"Б", "а", -1, 1, 1},      // CompareText is ordinal outside ASCII
           {"ёж", "ежа", 1, 1, 1},    // ё sorts after е
           {"ёж", "жук", 1, -1, -1},  // ...but before ж
           {"Яблоко", "яблоко", -1, 0, 1},
           {"z", "а", -1, -1, -1},  // Latin before Cyrillic
       }) {
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    EXPECT_EQ(sign(CompareText(S(c.a), S(c.b))), c.text) << c.a << " " << c.b;
    EXPECT_EQ(sign(AnsiCompareText(S(c.a), S(c.b))), c.ansiText) << c.a << " " << c.b;
    EXPECT_EQ(sign(AnsiCompareStr(S(c.a), S(c.b))), c.ansiStr) << c.a << " " << c.b;
    // Swapping the arguments must flip the sign, since sorting needs a consistent order.
    EXPECT_EQ(sign(AnsiCompareText(S(c.b), S(c.a))), -c.ansiText) << "symmetry";
  }
  EXPECT_TRUE(SameText(S("Hello"), S("hELLO")));
  EXPECT_FALSE(SameText(S("Привет"), S("привет")));
  EXPECT_TRUE(AnsiSameText(S("Привет"), S("привет")));
  EXPECT_TRUE(AnsiContainsText(S("Ремонт Телефона"), S("телеф")));
}

TEST(StrUtils, ReplaceAndQuote) {
  // Replacing goes on after the inserted text and does not scan it again: in "aaa" the first two
  // letters become one "a", the third stays, and the result is "aa". An empty search text changes
  // nothing.
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    TReplaceFlags f;
    const char* r;
  };
  for (const Case& c : {
           Case{"a-b-c", "-", "+", {}, "a+b-c"},
           {"a-b-c", "-", "+", {rfReplaceAll}, "a+b+c"},
           {"aXbxc", "x", "", {rfReplaceAll}, "aXbc"},
           {"aXbxc", "x", "", {rfReplaceAll, rfIgnoreCase}, "abc"},
           {"aaa", "aa", "a", {rfReplaceAll}, "aa"},
           {"abc", "", "z", {rfReplaceAll}, "abc"},
       })
    EXPECT_EQ(StringReplace(S(c.s), S(c.from), S(c.to), c.f), S(c.r)) << c.s;

  EXPECT_EQ(QuotedStr(S("it's")), S("'it''s'"));
  EXPECT_EQ(AnsiQuotedStr(S("a\"b"), '"'), S("\"a\"\"b\""));
  EXPECT_EQ(AnsiDequotedStr(S("\"a\"\"b\""), '"'), S("a\"b"));
  EXPECT_EQ(AnsiDequotedStr(S("plain"), '"'), S("plain"));
  String rest;
  bool ok = false;
  // A doubled quote counts as content, so the text ends at the first single one, after y. What
  // follows it goes to rest.
  EXPECT_EQ(AnsiExtractQuotedStr(S("'x''y' tail"), '\'', &rest, &ok), S("x'y"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(rest, S(" tail"));
  EXPECT_EQ(AdjustLineBreaks(S("a\nb\rc\r\nd")), S("a\r\nb\r\nc\r\nd"));
  EXPECT_TRUE(IsValidIdent(S("_Edit1")));
  EXPECT_FALSE(IsValidIdent(S("1Edit")));
  EXPECT_FALSE(IsValidIdent(S("a b")));
  EXPECT_FALSE(IsValidIdent(S("")));
}

TEST(StrUtils, HexAndFileNames) {
  EXPECT_EQ(IntToHex(255, 4), S("00FF"));
  // The digit count is a minimum and never cuts. A negative value shows the full width of its
  // type, 8 digits for Integer and 16 for Int64.
  EXPECT_EQ(IntToHex(Integer(-1), 2), S("FFFFFFFF"));
  EXPECT_EQ(IntToHex(Int64(-1), 2), S("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(IntToHex(Int64(0x1234567890), 0), S("1234567890"));

  // The extension starts at the last dot after the last separator, so the dot in "/dir.d/file"
  // does not count. ChangeFileExt appends when there is no extension to replace.
  struct Case {
    const char* path;
    const char* name;
    const char* dir;
    const char* ext;
    const char* changed;
  };
  for (const Case& c : {
           Case{"/home/u/report.fr3", "report.fr3", "/home/u/", ".fr3", "/home/u/report.bak"},
           {"C:\\Reports\\a.b.txt", "a.b.txt", "C:\\Reports\\", ".txt", "C:\\Reports\\a.b.bak"},
           {"noext", "noext", "", "", "noext.bak"},
           {"/dir.d/file", "file", "/dir.d/", "", "/dir.d/file.bak"},
       }) {
    EXPECT_EQ(ExtractFileName(S(c.path)), S(c.name)) << c.path;
    EXPECT_EQ(ExtractFilePath(S(c.path)), S(c.dir)) << c.path;
    EXPECT_EQ(ExtractFileExt(S(c.path)), S(c.ext)) << c.path;
    EXPECT_EQ(ChangeFileExt(S(c.path), S(".bak")), S(c.changed)) << c.path;
  }
  EXPECT_EQ(ExtractFileDir(S("/home/u/x")), S("/home/u"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S("/tmp")), S("/tmp/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(S("/tmp/")), S("/tmp/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(S("/tmp/")), S("/tmp"));
}
