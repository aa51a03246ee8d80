// The language registry and the four grammars: each registered grammar is
// one line of XML that holds exactly the rules, keywords, error texts,
// settings and type names of the language tables (grammar_tables.txt holds
// every rule in the table notation).

#include "lang_fixture.h"

#include "script/XMLDocument.h"

#include "platform/rtl/Streams.h"

#include <QFile>
#include <QMap>

#include <memory>

namespace {

// Parses the registered text afresh on each call. The caller owns the document and keeps it in a
// local for as long as it walks the items. The text is encoded as UTF-8 because the document loads
// bytes from a stream.
std::unique_ptr<TfsXMLDocument> Grammar(const String& lang) {
  auto doc = std::make_unique<TfsXMLDocument>();
  TMemoryStream ms(fsGetLanguage(lang).toUtf8());
  doc->LoadFromStream(ms);
  return doc;
}

String Attr(const TfsXMLItem* x, const char* name) { return x->GetProp(QLatin1String(name)); }

// One element in the notation of the tables.
String Render(const TfsXMLItem* x);

// Works in mutual recursion with Render: each child is rendered whole, and an element without
// children gives an empty text.
String RenderList(const TfsXMLItem* x) {
  QStringList parts;
  for (int i = 0; i < x->Count(); ++i) parts << Render(x->Items(i));
  return parts.join(QStringLiteral(", "));
}

// The order here is fixed (add, node, err, term, skip, opt) whatever the order in the XML, so the
// tables must use it too. An ident with err="err1" and add="node" gives " [add node, err1]". Only
// these attributes reach the comparison; a new one has to be added here to be checked.
String Attrs(const TfsXMLItem* x) {
  QStringList a;
  if (x->PropExists(QStringLiteral("add"))) {
    String s = QStringLiteral("add ") + Attr(x, "add");
    // The added text is shown only beside an add, and an empty one looks the same as none.
    if (!Attr(x, "addtext").isEmpty()) s += QStringLiteral(" \"") + Attr(x, "addtext") + QLatin1Char('"');
    a << s;
  }
  if (x->PropExists(QStringLiteral("node"))) a << QStringLiteral("node ") + Attr(x, "node");
  // The value stands without a label, since it names itself, as in err1.
  if (x->PropExists(QStringLiteral("err"))) a << Attr(x, "err");
  // Unlike its neighbours this tests the value: a term other than "1" renders as if it were
  // absent.
  if (Attr(x, "term") == QLatin1String("1")) a << QStringLiteral("term");
  if (x->PropExists(QStringLiteral("skip"))) a << QStringLiteral("skip ") + Attr(x, "skip");
  if (x->PropExists(QStringLiteral("opt"))) a << QStringLiteral("opt ") + Attr(x, "opt");
  // The leading space belongs to the bracket, so an element without attributes ends right after
  // its name.
  return a.isEmpty() ? String() : QStringLiteral(" [") + a.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Sorts an element by its name into one of three forms. A container gives its short name and its
// children in parentheses, a token its short name and quoted text, and a name in neither map is
// taken as a reference to another rule. So a loop around statement gives "loop(*statement*)", and
// a keyword CALL gives kw "CALL".
String Render(const TfsXMLItem* x) {
  static const QMap<String, String> containers = {
      {QStringLiteral("sequence"), QStringLiteral("seq")},       {QStringLiteral("switch"), QStringLiteral("sw")},
      {QStringLiteral("optionalswitch"), QStringLiteral("osw")}, {QStringLiteral("loop"), QStringLiteral("loop")},
      {QStringLiteral("optionalloop"), QStringLiteral("oloop")}, {QStringLiteral("optional"), QStringLiteral("opt")}};
  const String name = x->Name();
  if (containers.contains(name)) {
    String s = containers[name];
    if (x->PropExists(QStringLiteral("text"))) s += QStringLiteral(" \"") + Attr(x, "text") + QLatin1Char('"');
    return s + Attrs(x) + QLatin1Char('(') + RenderList(x) + QLatin1Char(')');
  }
  static const QMap<String, String> tokens = {
      {QStringLiteral("char"), QStringLiteral("char")},     {QStringLiteral("keyword"), QStringLiteral("kw")},
      {QStringLiteral("ident"), QStringLiteral("ident")},   {QStringLiteral("number"), QStringLiteral("number")},
      {QStringLiteral("string"), QStringLiteral("string")}, {QStringLiteral("frstring"), QStringLiteral("frstring")},
      {QStringLiteral("eol"), QStringLiteral("eol")}};
  String s;
  if (tokens.contains(name)) {
    s = tokens[name];
    if (x->PropExists(QStringLiteral("text"))) {
      const String t = Attr(x, "text");
      // A text that is exactly one bar is spelled out without quotes, because a bare bar separates
      // the columns of the table file. A longer text that contains a bar stays quoted as it is.
      s += t == QLatin1String("|") ? QStringLiteral(" (vertical bar)") : QStringLiteral(" \"") + t + QLatin1Char('"');
    }
  } else {
    // A misspelled token or container name lands here too and shows up as a starred name that
    // differs from the table.
    s = QLatin1Char('*') + name + QLatin1Char('*');
  }
  return s + Attrs(x);
}

struct TRuleRow {
  String Node;
  String Body;
};

// Language -> rules in table order.
QMap<String, QList<std::pair<String, TRuleRow>>> Tables() {
  QMap<String, QList<std::pair<String, TRuleRow>>> t;
  QFile f(QStringLiteral(SCRIPT_TEST_DIR "/grammar_tables.txt"));
  // A file that can't be opened gives an empty map, which the test reports through its check for
  // four languages.
  if (!f.open(QIODevice::ReadOnly)) return t;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    // Only the line feed is split off and the file is opened without text translation, so it must
    // have bare line feeds: a carriage return would stay at the end of the body.
    const String line = String::fromUtf8(raw);
    if (line.isEmpty()) continue;
    const QStringList c = line.split(QLatin1Char('|'));
    // The columns are language, rule, node and body. Only the first three separate, and the rest
    // is joined again, so "L|r|n|a|b" gives the node "n" and the body "a|b". A line that isn't
    // empty needs at least two bars, because c[1] and c[2] are read without a check.
    t[c[0]].append({c[1], {c[2], c.mid(3).join(QLatin1Char('|'))}});
  }
  return t;
}

}  // namespace

TEST(ScriptGrammar, EveryRuleAsTheTablesGiveIt) {
  const auto tables = Tables();
  ASSERT_EQ(tables.size(), 4);
  // The counts are pinned here as well as in the table file, so a rule dropped from both the
  // grammar and the tables still fails.
  const std::pair<const char*, int> counts[] = {
      {"RovaduDadudo", 48}, {"V++Irovov", 47}, {"DozuvUzizuv", 47}, {"JScript", 42}};
  for (const auto& [lang, count] : counts) {
    SCOPED_TRACE(lang);
    const String text = fsGetLanguage(QString::fromLatin1(lang));
    EXPECT_TRUE(text.startsWith(QLatin1String("<?xml version=\"1.0\"?>")));
    // Checked on the raw text, before the parser turns it into items.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')));
    auto doc = Grammar(QString::fromLatin1(lang));
    TfsXMLItem* root = doc->Root();
    EXPECT_EQ(root->Name(), QStringLiteral("language"));
    EXPECT_EQ(Attr(root, "text"), QString::fromLatin1(lang));
    // The map is const, so this gives a copy, which the reference keeps alive, and a missing
    // language gives an empty list that the size check then reports.
    const auto& rows = tables[QString::fromLatin1(lang)];
    ASSERT_EQ(rows.size(), count);
    int r = 0;
    for (int i = 0; i < root->Count(); ++i) {
      TfsXMLItem* rule = root->Items(i);
      // These two sections hold no rules and have a test of their own below. They must not advance
      // r, which pairs each rule with the table row at the same place.
      if (rule->Name() == QLatin1String("parser") || rule->Name() == QLatin1String("types")) continue;
      // Guards rows[r++] when the grammar has more rules than the table; the check after the loop
      // catches fewer.
      ASSERT_LT(r, rows.size());
      const auto& [name, row] = rows[r++];
      EXPECT_EQ(rule->Name(), name);
      EXPECT_EQ(Attr(rule, "node"), row.Node) << name.toStdString();
      // A rule without children would render as an empty text, and the tables write "(nothing)"
      // for it.
      EXPECT_EQ(rule->Count() ? RenderList(rule) : QStringLiteral("(nothing)"), row.Body) << name.toStdString();
    }
    EXPECT_EQ(r, count);
  }
}

// Flattens the parser and types sections into single texts to compare. Keywords, settings and
// types keep their order in the document, so moving one fails the test, while error texts are
// placed by their number.
TEST(ScriptGrammar, KeywordsErrorsSettingsAndTypes) {
  struct {
    const char* lang;
    const char* keywords;
    const char* settings;
    const char* types;
    // the error texts err1 .. err28, "-" where the language has none
    const char* errors;
  } cases[] = {
      {"RovaduDadudo",
       "and array begin break case const continue div do downto else end except exit finally for function goto if "
       "in is label mod not of or procedure program repeat shl shr then to try until uses var while with xor",
       "commentline1=// commentblock1={,} commentblock2=(*,*) stringquotes=' hexsequence=$", "",
       "Identifier expected|Expression expected|Statement expected|':' expected|';' expected|'.' expected|')' "
       "expected|']' expected|'=' expected|'BEGIN' expected|'END' expected|'OF' expected|'THEN' expected|'UNTIL' "
       "expected|'TO' or 'DOWNTO' expected|'DO' expected|'FINALLY' or 'EXCEPT' expected|'[' expected|'..' "
       "expected|'>' expected|-|-|-|-|-|-|-|-"},
      {"V++Irovov",
       "break case continue define default delete do else except finally for in is if new return switch try while",
       "commentline1=// commentblock1=/*,*/ commentblock2=/*,*/ stringquotes=\" hexsequence=0x specstrchar=1 "
       "casesensitive=1",
       "int=integer long=integer void=integer bool=boolean float=extended",
       "Identifier expected|Expression expected|Statement expected|':' expected|';' expected|'.' expected|')' "
       "expected|']' expected|'=' expected|'{' expected|'}' expected|'(' expected|'DEFINE' expected|'WHILE' "
       "expected|-|-|'FINALLY' or 'EXCEPT' expected|'[' expected|'..' expected|'>' expected|-|-|-|-|-|-|-|-"},
      {"DozuvUzizuv",
       "addressof and as byref byval case catch delete dim do else elseif end endif exit finally for function if "
       "imports is loop mod new next not or rem return select set step sub then to try wend while with xor",
       "commentline1=' commentline2=rem commentblock1=/\\,/\\ commentblock2=/\\,/\\ stringquotes=\" "
       "hexsequence=0x declarevars=0 skipeol=0 skipchar=_",
       "decimal=extended",
       "Identifier expected|Expression expected|End of line expected|':' expected|';' expected|'.' expected|')' "
       "expected|']' expected|'=' expected|'TO' expected|'END' expected|'(' expected|'THEN' expected|'WHILE' "
       "expected|'CASE' expected|'SELECT' expected|'FINALLY' or 'CATCH' expected|'[' expected|'..' "
       "expected|'>' expected|'WEND' expected|'NEXT' expected|'WITH' expected|'TRY' expected|'SUB' "
       "expected|'FUNCTION' expected|'ELSE' expected|'IF' expected"},
      {"JScript",
       "break case continue default delete do else except finally for function import in is if new return switch "
       "try var while with",
       "commentline1=// commentblock1=/*,*/ commentblock2=/*,*/ stringquotes=\" hexsequence=0x specstrchar=1 "
       "declarevars=0",
       "",
       "Identifier expected|Expression expected|Statement expected|':' expected|';' expected|'.' expected|')' "
       "expected|']' expected|'=' expected|'{' expected|'}' expected|'(' expected|-|'WHILE' expected|-|-|'FINALLY' "
       "or 'EXCEPT' expected|'[' expected|'..' expected|'>' expected|-|-|-|-|-|-|-|-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    auto doc = Grammar(QString::fromLatin1(c.lang));
    TfsXMLItem* parser = doc->Root()->FindItem(QStringLiteral("parser"));
    // All 28 places start as "-", so a number the grammar leaves out keeps the mark that the
    // expected lists use.
    QStringList keywords, settings, errors(28, QStringLiteral("-"));
    for (int i = 0; i < parser->Count(); ++i) {
      TfsXMLItem* s = parser->Items(i);
      if (s->Name() == QLatin1String("keywords")) {
        for (int k = 0; k < s->Count(); ++k) keywords << s->Items(k)->Name();
      } else if (s->Name() == QLatin1String("errors")) {
        for (int k = 0; k < s->Count(); ++k) {
          // "err14" gives 14 and fills place 13. A name without a number gives 0, which the range
          // check refuses before the index is used.
          const int n = s->Items(k)->Name().mid(3).toInt();
          ASSERT_TRUE(n >= 1 && n <= 28);
          errors[n - 1] = Attr(s->Items(k), "text");
        }
      } else {
        // Any other child of the parser section counts as a setting, such as "skipchar=_".
        settings << s->Name() + QLatin1Char('=') + Attr(s, "text");
      }
    }
    EXPECT_EQ(keywords.join(QLatin1Char(' ')), QString::fromUtf8(c.keywords));
    EXPECT_EQ(settings.join(QLatin1Char(' ')), QString::fromUtf8(c.settings));
    EXPECT_EQ(errors.join(QLatin1Char('|')), QString::fromUtf8(c.errors));
    QStringList types;
    TfsXMLItem* t = doc->Root()->FindItem(QStringLiteral("types"));
    // Without children the joined text is empty, as RovaduDadudo and JScript expect.
    for (int i = 0; i < t->Count(); ++i) types << t->Items(i)->Name() + QLatin1Char('=') + Attr(t->Items(i), "type");
    EXPECT_EQ(types.join(QLatin1Char(' ')), QString::fromUtf8(c.types));
  }
}

TEST(ScriptGrammar, Registry) {
  // Only the first four names are compared, since the grammars registered by the tests below may
  // follow them.
  EXPECT_EQ(fsLanguageNames().mid(0, 4), (QStringList{QStringLiteral("RovaduDadudo"), QStringLiteral("V++Irovov"),
                                                      QStringLiteral("DozuvUzizuv"), QStringLiteral("JScript")}));
  try {
    fsGetLanguage(QStringLiteral("Cobol"));
    // Reached only when the lookup doesn't throw.
    ADD_FAILURE();
  } catch (const EfsLanguageError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language 'Cobol' not found"));
  }
  // a second registration under another case replaces the first
  const String saved = fsGetLanguage(QStringLiteral("JScript"));
  const int count = fsLanguageNames().size();
  // This text is no XML, yet it is accepted and comes back unchanged: registering doesn't parse a
  // grammar.
  fsRegisterLanguage(QStringLiteral("jscript"), QStringLiteral("a=b=c"));
  EXPECT_EQ(fsLanguageNames().size(), count);
  EXPECT_EQ(fsGetLanguage(QStringLiteral("JSCRIPT")), QStringLiteral("a=b=c"));
  // The registry is shared by the whole process, so the real grammar must go back for the tests
  // that compile JScript later.
  fsRegisterLanguage(QStringLiteral("JScript"), saved);
  EXPECT_EQ(fsGetLanguage(QStringLiteral("jscript")), saved);
  // the readable form collapses to one line
  EXPECT_EQ(fsCollapseGrammar(QStringLiteral("  <a>\r\n  <b text=\"x y\"/>\n</a>\n")),
            QStringLiteral("<a><b text=\"x y\"/></a>"));
}

// Small grammars of their own.
class ScriptGrammarOwn : public LangFixture {
 protected:
  // Wraps the given settings and rules in a minimal grammar whose only error text is err1. The
  // language stays registered after the test, so each name should be its own.
  void Register(const char* name, const char* parser, const char* rules) {
    fsRegisterLanguage(QString::fromLatin1(name),
                       QStringLiteral("<?xml version=\"1.0\"?><language><parser>") + QString::fromUtf8(parser) +
                           QStringLiteral("<errors><err1 text=\"Name expected\"/></errors></parser><types/><empty/>") +
                           QString::fromUtf8(rules) + QStringLiteral("</language>"));
  }
};

TEST_F(ScriptGrammarOwn, SettingsRulesAndMissingRules) {
  // only "1" turns case sensitivity on
  const char* rules =
      "<program><loop><statement/></loop></program>"
      "<statement node=\"callstmt\"><keyword text=\"CALL\"/><designator err=\"err1\"/></statement>"
      "<designator node=\"dsgn\"><ident add=\"node\"/></designator>";
  int hello = 0;
  // The callback holds a reference to the local counter, so Hello may run only within this test.
  // Both grammars compile on the same prog, which is why one registration serves them.
  prog->AddMethod(QStringLiteral("procedure Hello"),
                  TfsCallMethodEvent([&hello](TObject*, TClass, const String&, Variant&) {
                    ++hello;
                    return Variant();
                  }));
  Register("TestYes", "<casesensitive text=\"yes\"/>", rules);
  Register("TestOne", "<casesensitive text=\"1\"/>", rules);
  // An empty result means that it compiled and printed nothing; a compile error would come back as
  // position and message.
  EXPECT_EQ(Run(QStringLiteral("TestYes"), QStringLiteral("Call Hello call Hello")), QString());
  EXPECT_EQ(hello, 2);
  // With case sensitivity on, the first "call" is still accepted for the keyword CALL, but "Call"
  // is not. The loop of statements ends there, at column 12, and the rest of the text is refused.
  EXPECT_FALSE(Compile(QStringLiteral("TestOne"), QStringLiteral("call Hello Call Hello")));
  EXPECT_EQ(prog->ErrorMsg(), QStringLiteral("Statement expected"));
  EXPECT_EQ(prog->ErrorPos(), QStringLiteral("1:12"));

  // The rule named missing is defined nowhere. Registering accepts that, and Compile then throws
  // instead of returning false as it does for an error in the program.
  Register("TestBroken", "", "<program><statement/></program><statement><missing/></statement>");
  try {
    Compile(QStringLiteral("TestBroken"), QStringLiteral("x"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid language definition"));
  }
  // The program element is left open, so the whole grammar is malformed XML, which shows only when
  // a compile loads it.
  Register("TestBad", "", "<program>");
  EXPECT_THROW(Compile(QStringLiteral("TestBad"), QStringLiteral("x")), EfsXMLError);
}
