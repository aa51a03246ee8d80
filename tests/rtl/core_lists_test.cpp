/*
 * Exercises pointer lists, owning object lists and string lists through their public calls and
 * checks the order, the errors and the lifetime of what they hold. V turns string literals into
 * the expected vector, and Items reads a string list out as a vector to compare with it. Ownership
 * is measured by objects that keep a count in an int of the test. Each test builds its own lists,
 * so none relies on another having run.
 */
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "tests/rtl/strings_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::vector<String> V(std::initializer_list<const char*> items) {
  std::vector<String> r;
  for (const char* s : items) r.push_back(S(s));
  return r;
}

// Raises the caller's counter when built and lowers it when destroyed, so the counter gives the
// number of live objects. The int must outlive each instance, because the destructor writes to it.
class TCounted : public TObject {
 public:
  explicit TCounted(int* alive) : FAlive(alive) { ++*FAlive; }
  ~TCounted() override { --*FAlive; }

 private:
  int* FAlive;
};

}  // namespace

TEST(PointerLists, IndexErrorsAndOwnership) {
  TList list;
  int a = 1, b = 2;
  list.Add(&a);
  list.Add(nullptr);
  // Inserting at 0 shifts the rest up, so the list is now &b, &a, nullptr.
  list.Insert(0, &b);
  EXPECT_EQ(list.Items(0), &b);
  EXPECT_EQ(list.IndexOf(&a), 1);
  // Drops the null entry and keeps the order of the others: three entries become &b, &a.
  list.Pack();
  EXPECT_EQ(list.Count(), 2);
  list.Move(0, 1);
  EXPECT_EQ(list.First(), &a);
  try {
    // Two items make 0 and 1 the valid indexes, so 2 is the first bad one. FAIL() is reached only
    // if no exception comes.
    list.Items(2);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), S("List index out of bounds (2)"));
  }
  EXPECT_THROW(list.Delete(-1), EListError);
  // With two items, 3 lies beyond even the place just after the last one.
  EXPECT_THROW(list.Insert(3, &a), EListError);
  EXPECT_THROW(TList().Last(), EListError);

  int alive = 0;
  {
    TObjectList owned;
    auto* x = new TCounted(&alive);
    owned.Add(x);
    owned.Add(new TCounted(&alive));
    owned.Add(new TCounted(&alive));
    EXPECT_EQ(alive, 3);
    owned.Delete(2);
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(owned.Extract(x), x);  // extracted objects are not freed
    EXPECT_EQ(alive, 2);
    // Extract handed x back to the test, which must free it. That takes alive from 2 to 1, and the
    // list's destructor frees the last object.
    delete x;
  }
  EXPECT_EQ(alive, 0);  // the list freed what it still held
}

TEST(StringLists, SortedDuplicatesAndCase) {
  struct Case {
    TDuplicates dup;
    bool caseSensitive;
    std::vector<String> expected;
  };
  // The letter ё lies outside the а-я code range, so the expected order Ель, ёлка, жук holds only
  // for a language-aware comparison, not one by character code.
  const std::vector<String> input = V({"beta", "Alpha", "alpha", "Beta", "ёлка", "Ель", "жук"});
  // With dupIgnore and case ignored, the first spelling wins: "Alpha" and "beta" come first in the
  // input, so "alpha" and "Beta" are dropped. With case respected nothing is equal, and the
  // lower-case spelling sorts before the capitalised one.
  for (const Case& c : {
           // A new duplicate goes before the equal strings already there.
           Case{dupAccept, false, V({"alpha", "Alpha", "Beta", "beta", "Ель", "ёлка", "жук"})},
           Case{dupIgnore, false, V({"Alpha", "beta", "Ель", "ёлка", "жук"})},
           Case{dupIgnore, true, V({"alpha", "Alpha", "beta", "Beta", "Ель", "ёлка", "жук"})},
       }) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(c.dup);
    l.SetCaseSensitive(c.caseSensitive);
    for (const String& s : input) l.Add(s);
    EXPECT_EQ(Items(l), c.expected) << c.dup << c.caseSensitive;
  }

  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(dupError);
  l.Add(S("b"));
  // Add returns the position the sorted list chose, here 0 because "a" goes before "b".
  EXPECT_EQ(l.Add(S("a")), 0);
  try {
    // Case is ignored unless switched on, so "B" counts as a duplicate of "b".
    l.Add(S("B"));
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), S("String list does not allow duplicates"));
  }
  int index = -1;
  EXPECT_TRUE(l.Find(S("B"), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(l.Find(S("aa"), index));
  EXPECT_EQ(index, 1);  // where it would go
  EXPECT_EQ(l.IndexOf(S("A")), 0);
  // A caller-chosen position could break the order that Find relies on, so a sorted list refuses
  // Insert, SetStrings and Move.
  EXPECT_THROW(l.Insert(0, S("z")), EStringListError);
  EXPECT_THROW(l.SetStrings(0, S("z")), EStringListError);
  EXPECT_THROW(l.Move(0, 1), EStringListError);  // refused without losing the item
  EXPECT_EQ(Items(l), V({"a", "b"}));

  // Turning case sensitivity on re-sorts, so Find keeps working.
  TStringList m;
  m.SetDuplicates(dupAccept);
  m.SetSorted(true);
  // With case ignored, each new equal string goes in front, giving A, a, b, B. The switch below
  // must therefore really reorder the items.
  for (const char* s : {"B", "a", "b", "A"}) m.Add(S(s));
  m.SetCaseSensitive(true);
  EXPECT_EQ(Items(m), V({"a", "A", "b", "B"}));
  EXPECT_EQ(m.IndexOf(S("B")), 3);

  // Unsorted lists accept everything and keep the order.
  TStringList u;
  u.SetDuplicates(dupError);
  u.Add(S("x"));
  u.Add(S("x"));
  EXPECT_EQ(u.Count(), 2);
  EXPECT_EQ(u.IndexOf(S("X")), 0);
  u.SetCaseSensitive(true);
  EXPECT_EQ(u.IndexOf(S("X")), -1);
  try {
    u.Delete(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), S("List index out of bounds (5)"));
  }
}

TEST(StringLists, TextForms) {
  struct TextCase {
    const char* text;
    std::vector<String> lines;
    const char* back;
  };
  // CRLF, LF and CR all end a line on reading, while writing puts CRLF after each line, the last
  // included. A final break adds no empty item, yet a lone "\r\n" is one empty line and "" is
  // none.
  for (const TextCase& c : {
           TextCase{"a\r\nb\r\n", V({"a", "b"}), "a\r\nb\r\n"},
           {"a\nb", V({"a", "b"}), "a\r\nb\r\n"},
           {"a\rb\r", V({"a", "b"}), "a\r\nb\r\n"},
           {"a\r\n\r\nb", V({"a", "", "b"}), "a\r\n\r\nb\r\n"},
           {"\r\n", V({""}), "\r\n"},
           {"", V({}), ""},
       }) {
    TStringList l;
    l.SetText(S(c.text));
    EXPECT_EQ(Items(l), c.lines) << c.text;
    EXPECT_EQ(l.Text(), S(c.back)) << c.text;
  }

  // CommaText: written form, and reading it back gives the same items.
  struct CommaCase {
    std::vector<String> items;
    const char* text;
  };
  // A single empty item is written as a pair of quotes, since plain "" already means an empty
  // list. Among other items an empty one needs no quotes: nothing follows the last comma in the
  // first case.
  for (const CommaCase& c : {
           CommaCase{V({"a", "b c", "d,e", "say \"hi\"", ""}), "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\","},
           {V({""}), "\"\""},
           {V({}), ""},
           {V({"Иван", "Пётр Первый"}), "Иван,\"Пётр Первый\""},
       }) {
    TStringList l;
    for (const String& s : c.items) l.Add(s);
    EXPECT_EQ(l.CommaText(), S(c.text));
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(Items(back), c.items) << c.text;
  }

  // Reading: blanks separate items unless strict; quotes may sit anywhere.
  struct ReadCase {
    const char* text;
    QChar delim;
    bool strict;
    std::vector<String> items;
  };
  // Blanks around items are skipped, and a trailing delimiter adds an empty item. An unclosed
  // quote runs to the end of the text, and a closing quote ends its item, so "a"b gives a and b.
  for (const ReadCase& c : {
           ReadCase{"a b,c", ',', false, V({"a", "b", "c"})},
           {"a b,c", ',', true, V({"a b", "c"})},
           {"  a , b ,", ',', false, V({"a", "b", ""})},
           {"x;\"y;z\";;w", ';', false, V({"x", "y;z", "", "w"})},
           {"\"open", ',', false, V({"open"})},
           {"\"a\"b", ',', false, V({"a", "b"})},
       }) {
    TStringList l;
    // The delimiter and strictness are set first because SetDelimitedText splits the text by them.
    l.SetDelimiter(c.delim);
    l.SetStrictDelimiter(c.strict);
    l.SetDelimitedText(S(c.text));
    EXPECT_EQ(Items(l), c.items) << c.text;
  }

  TStringList l;
  l.SetDelimiter(';');
  l.SetQuoteChar('\'');
  l.SetStrictDelimiter(true);
  for (const char* s : {"a b", "c;d", "it's"}) l.Add(S(s));
  // In strict mode a blank needs no quotes. "c;d" is quoted for its delimiter, and "it's" for its
  // quote character, which is doubled inside.
  EXPECT_EQ(l.DelimitedText(), S("a b;'c;d';'it''s'"));
  TStringList back;
  // Nothing else configures back, so the equal items below show that Assign also copies the
  // delimiter, the quote character and the strictness.
  back.Assign(&l);
  back.SetDelimitedText(l.DelimitedText());
  EXPECT_EQ(Items(back), Items(l));
  // CommaText keeps its own rules: blanks separate, items with blanks are quoted.
  EXPECT_EQ(l.CommaText(), QStringLiteral("\"a b\",c;d,it's"));
  back.SetCommaText(QStringLiteral("x y,z"));
  EXPECT_EQ(Items(back), V({"x", "y", "z"}));
}

TEST(StringLists, NamesAndValues) {
  TStringList l;
  l.SetText(S("Server=db1\r\nport=3306\r\nnoequals\r\nEmpty=\r\n"));
  EXPECT_EQ(l.Values(S("SERVER")), S("db1"));
  EXPECT_EQ(l.Values(S("missing")), S(""));
  // A line without a separator has an empty name.
  EXPECT_EQ(l.Names(2), S(""));
  EXPECT_EQ(l.Names(1), S("port"));
  EXPECT_EQ(l.ValueFromIndex(0), S("db1"));
  EXPECT_EQ(l.IndexOfName(S("empty")), 3);
  // The line is found without regard to case and rewritten with the caller's spelling of the name.
  l.SetValues(S("Port"), S("3307"));
  EXPECT_EQ(l[1], S("Port=3307"));
  // A name not yet present is appended, here as the fifth line.
  l.SetValues(S("User"), S("root"));
  EXPECT_EQ(l[4], S("User=root"));
  l.SetValues(S("server"), S(""));  // an empty value deletes the line
  EXPECT_EQ(l.IndexOfName(S("Server")), -1);
  EXPECT_EQ(l.Count(), 4);
  l.SetNameValueSeparator(':');
  // With ':' as separator, the '=' is just part of the value.
  l.SetValues(S("a"), S("b=c"));
  EXPECT_EQ(l.Values(S("a")), S("b=c"));
}

TEST(StringLists, ChangeEventsOnlyAtTheOutermostUpdate) {
  TStringList l;
  std::vector<String> log;
  l.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    log.push_back(S("changing"));
  };
  l.OnChange = [&](TObject*) { log.push_back(S("change")); };
  l.Add(S("a"));
  EXPECT_EQ(log, V({"changing", "change"}));
  log.clear();
  // The outer BeginUpdate reports "changing". The nested one, both edits and the first EndUpdate
  // add nothing to the log, and only the last EndUpdate reports "change".
  l.BeginUpdate();
  l.BeginUpdate();
  l.Add(S("b"));
  l.SetText(S("x\ny"));
  l.EndUpdate();
  EXPECT_EQ(log, V({"changing"}));
  l.EndUpdate();
  EXPECT_EQ(log, V({"changing", "change"}));
  log.clear();
  l.SetCommaText(S("1,2,3"));  // one bracket for the whole text
  EXPECT_EQ(log, V({"changing", "change"}));
}

TEST(StringLists, AFailedBulkChangeStillEndsItsUpdate) {
  // A duplicate stops each bulk change half way; its update bracket closes
  // all the same, so that the next change is reported.
  TStringList dups;
  dups.Add(S("a"));
  dups.Add(S("a"));
  struct Case {
    const char* Name;
    std::function<void(TStringList&)> Change;
  } cases[] = {
      {"AddStrings", [&](TStringList& l) { l.AddStrings(&dups); }},
      {"Assign", [&](TStringList& l) { l.Assign(&dups); }},
      {"SetText", [](TStringList& l) { l.SetText(S("a\na")); }},
      {"SetCommaText", [](TStringList& l) { l.SetCommaText(S("a,a")); }},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(dupError);
    int changes = 0;
    l.OnChange = [&](TObject*) { ++changes; };
    EXPECT_THROW(c.Change(l), EStringListError) << c.Name;
    // The failed call may have reported a change itself, so counting starts afresh. Were its
    // bracket still open, the Add below would be held back and leave 0.
    changes = 0;
    l.Add(S("z"));
    EXPECT_EQ(changes, 1) << c.Name;
  }
}

TEST(StringLists, ObjectsMoveWithTheirStrings) {
  int alive = 0;
  TStringList l(true);  // owns its objects
  l.AddObject(S("c"), new TCounted(&alive));
  TObject* b = new TCounted(&alive);
  l.AddObject(S("b"), b);
  l.AddObject(S("a"), new TCounted(&alive));
  l.Sort();
  EXPECT_EQ(Items(l), V({"a", "b", "c"}));
  EXPECT_EQ(l.Objects(1), b);
  EXPECT_EQ(l.IndexOfObject(b), 1);
  // The order becomes a, c, b, and the exchange below makes it b, c, a. Delete(0) then frees b,
  // after which the pointer must not be used.
  l.Move(1, 2);  // an owned object survives a move
  EXPECT_EQ(l.Objects(2), b);
  EXPECT_EQ(alive, 3);
  l.Exchange(0, 2);
  EXPECT_EQ(l.Objects(0), b);
  EXPECT_THROW(l.Objects(3), EStringListError);
  l.Delete(0);
  EXPECT_EQ(alive, 2);
  l.Clear();
  EXPECT_EQ(alive, 0);

  TStringList custom;
  custom.SetCommaText(S("10,9,100"));
  // A negative result puts the first item earlier. Compared as numbers, 9 comes first; as text it
  // would come last.
  custom.CustomSort(
      [](TStringList* list, int a, int b) { return list->Strings(a).toInt() - list->Strings(b).toInt(); });
  EXPECT_EQ(custom.CommaText(), S("9,10,100"));
}

TEST(StringLists, FilesRoundTripAndDecode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String name = dir.filePath(QStringLiteral("list.txt"));
  TStringList l;
  l.SetText(S("первая\nsecond"));
  l.SaveToFile(name);
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_EQ(Items(back), V({"первая", "second"}));

  struct Case {
    QByteArray bytes;
    std::vector<String> lines;
  };
  // The sizes 6 and 12 are given because the data holds zero bytes, at which a QByteArray built
  // from a bare literal would stop.
  for (const Case& c : {
           Case{QByteArray("\xEF\xBB\xBFok\r\n"), V({"ok"})},
           {QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"), V({"Привет"})},  // Windows-1251
           {QByteArray("\xFF\xFEh\0i\0", 6), V({"hi"})},
           // Unpaired surrogates, which no encoding writes again, read as U+FFFD;
           // a pair stays.
           {QByteArray("\xFE\xFF\xDF\x78\x00\x0A\xD8\x3D\xDE\x00\xD8\x00", 12),
            {QStringLiteral("\uFFFD"), QStringLiteral("\U0001F600\uFFFD")}},
       }) {
    TMemoryStream m(c.bytes);
    TStringList d;
    d.LoadFromStream(&m);
    EXPECT_EQ(Items(d), c.lines);
  }
  EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), EFOpenError);
}
