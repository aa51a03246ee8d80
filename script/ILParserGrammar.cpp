// TfsILParser, first stage: the language registry, the grammars read into a
// tree of rule elements, and the interpreter that runs a grammar over the
// tokenizer and writes the intermediate script (TfsILCode).
//
// The interpreter tries the grammar's alternatives in order and backtracks;
// two things keep it fast without changing what it makes of a text:
//  - each element knows the tokens it can begin with (its first set) and
//    whether it can match nothing; an element that cannot begin with the
//    token at hand, that must consume one and whose failure there records
//    no error (or an error is recorded already) is not entered: it would
//    fail at its first token and change nothing;
//  - tokens are read by position (TfsParser's readers by position), and
//    the token at a position is classified once for all the elements that
//    ask about it.

#include "script/ILParser.h"

#include "script/ILCode.h"
#include "script/XMLDocument.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <bit>
#include <bitset>
#include <map>
#include <mutex>

// The standard grammars, embedded from script/grammars at build time.
extern const int fsStandardGrammarCount;
extern const char* const fsStandardGrammarNames[];
extern const char* const fsStandardGrammarTexts[];

// ---------------------------------------------------------------- registry

namespace {

struct TLanguageEntry {
  String Name;
  String Grammar;
  // The grammar compiled (when first selected).
  std::shared_ptr<const TfsCompiledGrammar> Compiled;
};

std::vector<TLanguageEntry>& Languages() {
  static std::vector<TLanguageEntry> list = [] {
    std::vector<TLanguageEntry> l;
    for (int i = 0; i < fsStandardGrammarCount; ++i)
      l.push_back({String::fromUtf8(fsStandardGrammarNames[i]),
                   fsCollapseGrammar(String::fromUtf8(fsStandardGrammarTexts[i])), nullptr});
    return l;
  }();
  return list;
}

}  // namespace

String fsCollapseGrammar(const String& Text) {
  // the blanks between a tag's end and the next tag's start go
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')); };
  const String s = Text.trimmed();
  const QChar* in = s.constData();
  const int n = int(s.size());
  String r(n, Qt::Uninitialized);
  QChar* out = r.data();
  int o = 0;
  for (int i = 0; i < n; ++i) {
    out[o++] = in[i];
    if (in[i] != QLatin1Char('>')) continue;
    int j = i + 1;
    while (j < n && blank(in[j])) ++j;
    if (j > i + 1 && j < n && in[j] == QLatin1Char('<')) i = j - 1;
  }
  r.truncate(o);
  return r;
}

void fsRegisterLanguage(const String& Name, const String& Grammar) {
  for (TLanguageEntry& e : Languages())
    if (e.Name.compare(Name, Qt::CaseInsensitive) == 0) {
      e.Name = Name;
      e.Grammar = Grammar;
      e.Compiled.reset();
      return;
    }
  Languages().push_back({Name, Grammar, nullptr});
}

String fsGetLanguage(const String& Name) {
  for (const TLanguageEntry& e : Languages())
    if (e.Name.compare(Name, Qt::CaseInsensitive) == 0) return e.Grammar;
  throw EfsLanguageError(fsMessages().SLangNotFound.arg(Name));
}

QStringList fsLanguageNames() {
  QStringList r;
  for (const TLanguageEntry& e : Languages()) r << e.Name;
  return r;
}

void fsInstallDefaultFrontEnd() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!fsGetFrontEnd())
      fsSetFrontEnd([](TfsScript* p) -> std::unique_ptr<TfsFrontEnd> { return std::make_unique<TfsILParser>(p); });
  });
}

// ---------------------------------------------------------------- grammar

enum TGKind {
  gkRule,
  gkChar,
  gkKeyword,
  gkIdent,
  gkNumber,
  gkString,
  gkFRString,
  gkEol,
  gkSequence,
  gkSwitch,
  gkOptSwitch,
  gkLoop,
  gkOptLoop,
  gkOptional,
  gkRef
};

// The classes a token at a position falls in, for the first sets: a
// punctuation character (by its code), a number, a string, a line end, a
// word that is one of the grammar's word texts (by its number), or another
// word (a keyword or not).
constexpr int kClassNumber = 128;
constexpr int kClassString = 129;
constexpr int kClassEol = 130;
constexpr int kClassOtherWord = 131;
constexpr int kClassOtherKeyword = 132;
constexpr int kClassFirstText = 133;
constexpr int kClassCount = 384;
constexpr int kMaxWordTexts = kClassCount - kClassFirstText;
using TGClasses = std::bitset<kClassCount>;

// An element of a compiled grammar.
struct TGNode {
  TGKind Kind = gkSequence;
  String Name;  // lower case: the rule's name, or the referenced rule's
  bool HasText = false;
  String Text;              // lower case
  int TextChar = -1;        // the one character its text is (-1: none); a char's, a list separator's
  int WordText = -1;        // keyword, ident: the number of its text among the grammar's word texts
  bool SkipNone = false;    // skip="0"
  bool SkipForget = false;  // skip="1"
  bool HasErr = false;
  String ErrText;
  bool Term = false;
  uint16_t AddAtom = 0;
  bool HasAdd = false;
  bool HasAddText = false;
  uint16_t AddTextAtom = 0;
  String Node;  // lower case
  uint16_t NodeAtom = 0;
  bool Wraps = false;  // a node other than "uses": its record is kept from the start
  bool IsUses = false;
  bool IsExpr = false;  // node "expr": the position after it is written too
  std::vector<TGNode*> Children;
  const TGNode* Ref = nullptr;  // the rule a reference names (nullptr: undefined)
  int Index = 0;                // place among the grammar's nodes

  // ---- what the element can begin with
  bool Nullable = false;       // may match without consuming a token
  bool FirstAny = false;       // may begin with anything (a report field)
  TGClasses First;             // the token classes it may begin with
  bool Quiet = false;          // failing at its first token records no error
  bool FirstSkipping = false;  // reads a token after white space at its start
  bool FirstRaw = false;       // reads a token where it stands at its start
  bool Prunable = false;       // not nullable, first set known

  // ---- a switch's alternatives by the token at hand (at most 64)
  bool Dispatch = false;
  // Per token class: the alternatives that may begin with it; the
  // alternatives run whatever the token (before an error is recorded, and
  // once one is); those whose first reads skip white space or not.
  std::vector<quint64> Candidates;
  quint64 AlwaysQuiet = 0;
  quint64 AlwaysErr = 0;
  quint64 SkippingAlts = 0;
  quint64 RawAlts = 0;
};

struct TfsCompiledGrammar {
  std::unique_ptr<TfsXMLDocument> Doc;
  std::vector<std::unique_ptr<TGNode>> Nodes;
  const TGNode* Program = nullptr;
  QStringList Keywords;
  std::shared_ptr<const TfsKeywordTable> KeywordTable;
  // Settings by element name (lower case) -> text.
  std::vector<std::pair<String, String>> Settings;
  String Err3;  // the grammar's text for "nothing more may follow"
  TfsXMLItem* Types = nullptr;
  bool CaseSensitive = false;
  // The texts keyword and ident elements ask for (lower case), and for each
  // whether it is a keyword of the grammar.
  std::vector<String> WordTexts;
  std::vector<bool> WordIsKeyword;
  // A hash index of the word texts that are ASCII (or of all, exactly, in a
  // case-sensitive language): entries are their numbers, -1 empty; and the
  // numbers of those that are not ASCII.
  std::vector<int> WordSlots;
  std::vector<int> WordsNotAscii;
};

TfsXMLItem* fsGrammarTypes(const TfsCompiledGrammar* Grammar) { return Grammar ? Grammar->Types : nullptr; }

namespace {

ushort AsciiLower(ushort c) { return c >= 'A' && c <= 'Z' ? ushort(c + 32) : c; }

// ASCII texts compared as if both were in lower case.
int CompareAsciiLower(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const ushort x = AsciiLower(a[i].unicode()), y = AsciiLower(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// FNV-1a over a word's characters, in ASCII lower case unless exact.
uint WordTextHash(QStringView Word, bool Exact) {
  uint h = 2166136261u;
  for (QChar c : Word) h = (h ^ (Exact ? c.unicode() : AsciiLower(c.unicode()))) * 16777619u;
  return h;
}

// The number of the grammar's word text Word is (as the elements compare
// tokens: without regard to case, or exactly in a case-sensitive
// language), -1 when none.
int FindWordText(const TfsCompiledGrammar& g, QStringView Word) {
  const std::vector<String>& texts = g.WordTexts;
  if (g.CaseSensitive || IsAsciiText(Word)) {
    if (!g.WordSlots.empty()) {
      const size_t mask = g.WordSlots.size() - 1;
      for (size_t i = WordTextHash(Word, g.CaseSensitive) & mask;; i = (i + 1) & mask) {
        const int k = g.WordSlots[i];
        if (k < 0) break;
        const QStringView t = texts[size_t(k)];
        if (g.CaseSensitive ? t == Word : CompareAsciiLower(t, Word) == 0) return k;
      }
    }
    if (g.CaseSensitive) return -1;
    // An ASCII word can still equal a text that is not ASCII (its case
    // folding may be): those are compared one by one.
    for (int k : g.WordsNotAscii)
      if (Word.compare(texts[size_t(k)], Qt::CaseInsensitive) == 0) return k;
    return -1;
  }
  for (size_t k = 0; k < texts.size(); ++k)
    if (Word.compare(texts[k], Qt::CaseInsensitive) == 0) return int(k);
  return -1;
}

TGNode* CompileNode(TfsCompiledGrammar& g, TfsXMLItem* x, bool top, QHash<String, TGNode*>& rules,
                    std::vector<TGNode*>& refs, const QHash<String, String>& errors) {
  g.Nodes.push_back(std::make_unique<TGNode>());
  TGNode* n = g.Nodes.back().get();
  n->Index = int(g.Nodes.size()) - 1;
  const String name = x->Name().toLower();
  n->Name = name;
  if (top) {
    n->Kind = gkRule;
  } else {
    static const QHash<String, TGKind> kinds = {
        {QStringLiteral("char"), gkChar},        {QStringLiteral("keyword"), gkKeyword},
        {QStringLiteral("ident"), gkIdent},      {QStringLiteral("number"), gkNumber},
        {QStringLiteral("string"), gkString},    {QStringLiteral("frstring"), gkFRString},
        {QStringLiteral("eol"), gkEol},          {QStringLiteral("sequence"), gkSequence},
        {QStringLiteral("switch"), gkSwitch},    {QStringLiteral("optionalswitch"), gkOptSwitch},
        {QStringLiteral("loop"), gkLoop},        {QStringLiteral("optionalloop"), gkOptLoop},
        {QStringLiteral("optional"), gkOptional}};
    auto it = kinds.find(name);
    if (it == kinds.end()) {
      n->Kind = gkRef;
      refs.push_back(n);
    } else {
      n->Kind = it.value();
    }
  }
  n->HasText = x->PropExists(QStringLiteral("text"));
  n->Text = x->GetProp(QStringLiteral("text")).toLower();
  if (n->HasText && n->Text.size() == 1) n->TextChar = n->Text[0].unicode();
  const String skip = x->GetProp(QStringLiteral("skip"));
  n->SkipNone = skip == QLatin1String("0");
  n->SkipForget = skip == QLatin1String("1");
  const String err = x->GetProp(QStringLiteral("err"));
  if (!err.isEmpty()) {
    n->HasErr = true;
    n->ErrText = errors.value(err.toLower());
  }
  n->Term = x->GetProp(QStringLiteral("term")) == QLatin1String("1");
  const String add = x->GetProp(QStringLiteral("add"));
  n->HasAdd = !add.isEmpty();
  if (n->HasAdd) n->AddAtom = fsILAtom(add);
  const String addText = x->GetProp(QStringLiteral("addtext"));
  n->HasAddText = !addText.isEmpty();
  n->AddTextAtom = fsILAtom(addText);
  n->Node = x->GetProp(QStringLiteral("node")).toLower();
  n->NodeAtom = fsILAtom(n->Node);
  n->IsUses = n->Node == QLatin1String("uses");
  n->IsExpr = n->Node == QLatin1String("expr");
  // switches, loops and optional parts do not wrap their output
  n->Wraps = !n->Node.isEmpty() && !n->IsUses &&
             (n->Kind == gkRule || n->Kind == gkRef || n->Kind == gkSequence || n->Kind < gkSequence);
  for (int i = 0; i < x->Count(); ++i) n->Children.push_back(CompileNode(g, x->Items(i), false, rules, refs, errors));
  if (top && !rules.contains(name)) rules.insert(name, n);
  return n;
}

// The word texts: the texts of the keyword and ident elements.
void CollectWordTexts(TfsCompiledGrammar& g, const TfsParser& Keywords) {
  QHash<String, int> seen;
  for (const auto& node : g.Nodes) {
    TGNode* n = node.get();
    if ((n->Kind != gkKeyword && n->Kind != gkIdent) || !n->HasText) continue;
    // In a language without case, texts that differ only in case are one.
    const String key = g.CaseSensitive ? n->Text : n->Text.toCaseFolded();
    auto it = seen.find(key);
    if (it == seen.end()) {
      if (int(g.WordTexts.size()) >= kMaxWordTexts) continue;  // compared as any word
      it = seen.insert(key, int(g.WordTexts.size()));
      g.WordTexts.push_back(n->Text);
      g.WordIsKeyword.push_back(Keywords.IsKeyWordView(n->Text));
    }
    n->WordText = it.value();
  }
  size_t size = 16;
  while (size < g.WordTexts.size() * 2) size *= 2;
  g.WordSlots.assign(size, -1);
  for (size_t k = 0; k < g.WordTexts.size(); ++k) {
    const String& t = g.WordTexts[k];
    if (!g.CaseSensitive && !IsAsciiText(t)) {
      g.WordsNotAscii.push_back(int(k));
      continue;
    }
    size_t i = WordTextHash(t, g.CaseSensitive) & (size - 1);
    while (g.WordSlots[i] >= 0) i = (i + 1) & (size - 1);
    g.WordSlots[i] = int(k);
  }
}

// The token classes any word may be, and any word that is no keyword.
TGClasses WordClasses(const TfsCompiledGrammar& g, bool KeywordsToo) {
  TGClasses c;
  c.set(kClassOtherWord);
  if (KeywordsToo) c.set(kClassOtherKeyword);
  for (size_t k = 0; k < g.WordTexts.size(); ++k)
    if (KeywordsToo || !g.WordIsKeyword[k]) c.set(kClassFirstText + k);
  return c;
}

// The element as a sequence of items: what it may begin with, whether it
// may match nothing, what its first reads are; Quiet gets whether the items
// it runs at a token none of them begins with record no error.
struct TSeqFacts {
  TGClasses First;
  bool Nullable = true, Any = false, Skipping = false, Raw = false, Quiet = true;
};

TSeqFacts SequenceFacts(const TGNode* const* Items, size_t Count) {
  TSeqFacts f;
  for (size_t i = 0; i < Count; ++i) {
    const TGNode* c = Items[i];
    f.First |= c->First;
    f.Any = f.Any || c->FirstAny;
    f.Quiet = f.Quiet && c->Quiet;
    f.Skipping = f.Skipping || c->FirstSkipping;
    f.Raw = f.Raw || c->FirstRaw;
    if (!c->Nullable) {
      f.Nullable = false;
      break;
    }
  }
  return f;
}

// The alternatives of a switch, up to the first that may match nothing.
TSeqFacts SwitchFacts(const std::vector<TGNode*>& Items) {
  TSeqFacts f;
  f.Nullable = false;
  for (const TGNode* c : Items) {
    f.First |= c->First;
    f.Any = f.Any || c->FirstAny;
    f.Quiet = f.Quiet && c->Quiet;
    f.Skipping = f.Skipping || c->FirstSkipping;
    f.Raw = f.Raw || c->FirstRaw;
    if (c->Nullable) {
      f.Nullable = true;
      break;
    }
  }
  return f;
}

// A reference runs its rule, then its own children.
TSeqFacts RefFacts(const TGNode* n) {
  std::vector<const TGNode*> items{n->Ref};
  items.insert(items.end(), n->Children.begin(), n->Children.end());
  return SequenceFacts(items.data(), items.size());
}

// Fills each element's first set and nullability (repeated over the grammar
// until nothing grows: rules refer to each other), then, with those known,
// whether failing at its first token records no error (repeated until
// nothing shrinks). An element that may match nothing succeeds, empty, at a
// token it cannot begin with.
void AnalyseGrammar(TfsCompiledGrammar& g) {
  const TGClasses anyWord = WordClasses(g, true);
  const TGClasses identWord = WordClasses(g, false);
  for (const auto& node : g.Nodes) {
    TGNode* n = node.get();
    switch (n->Kind) {
      case gkChar:
        if (!n->HasText) {
          for (int c = 33; c < 127; ++c)
            if (TfsParser::IsPunctuation(ushort(c))) n->First.set(size_t(c));
        } else if (n->TextChar >= 0 && n->TextChar < 128 && TfsParser::IsPunctuation(ushort(n->TextChar))) {
          n->First.set(size_t(n->TextChar));
        }
        n->FirstSkipping = !n->SkipNone;
        n->FirstRaw = n->SkipNone;
        break;
      case gkKeyword:
      case gkIdent:
        if (n->HasText && n->WordText >= 0) {
          if (n->Kind == gkKeyword || !g.WordIsKeyword[size_t(n->WordText)])
            n->First.set(size_t(kClassFirstText + n->WordText));
        } else {
          n->First = n->Kind == gkKeyword ? anyWord : identWord;
        }
        n->FirstSkipping = true;
        break;
      case gkNumber:
        n->First.set(kClassNumber);
        n->FirstSkipping = true;
        break;
      case gkString:
        n->First.set(kClassString);
        n->FirstSkipping = true;
        break;
      case gkFRString:
        n->FirstAny = true;
        n->FirstRaw = true;
        break;
      case gkEol: n->First.set(kClassEol); break;
      case gkRef:
        if (!n->Ref) n->FirstAny = true;  // an undefined rule fails the parse where it is reached
        break;
      default: break;
    }
  }
  auto structured = [](const TGNode* n) { return n->Kind == gkRule || n->Kind >= gkSequence; };
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& node : g.Nodes) {
      TGNode* n = node.get();
      if (!structured(n) || (n->Kind == gkRef && !n->Ref)) continue;
      TSeqFacts f;
      if (n->Kind == gkSwitch || n->Kind == gkOptSwitch)
        f = SwitchFacts(n->Children);
      else if (n->Kind == gkRef)
        f = RefFacts(n);
      else
        f = SequenceFacts(n->Children.data(), n->Children.size());
      const bool nullable = f.Nullable || n->Kind == gkOptSwitch || n->Kind == gkOptional || n->Kind == gkOptLoop;
      const TGClasses first = n->First | f.First;
      if (first != n->First || nullable != n->Nullable || f.Any != n->FirstAny || f.Skipping != n->FirstSkipping ||
          f.Raw != n->FirstRaw) {
        n->First = first;
        n->Nullable = n->Nullable || nullable;
        n->FirstAny = n->FirstAny || f.Any;
        n->FirstSkipping = n->FirstSkipping || f.Skipping;
        n->FirstRaw = n->FirstRaw || f.Raw;
        changed = true;
      }
    }
  }
  for (const auto& node : g.Nodes) {
    TGNode* n = node.get();
    n->Quiet = true;
    if (!structured(n)) n->Quiet = !n->HasErr;  // a token element records its error when it fails
    if (n->Kind == gkRef && !n->Ref) n->Quiet = false;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& node : g.Nodes) {
      TGNode* n = node.get();
      if (!structured(n) || !n->Quiet || (n->Kind == gkRef && !n->Ref)) continue;
      bool quiet;
      if (n->Kind == gkSwitch || n->Kind == gkOptSwitch) {
        const TSeqFacts f = SwitchFacts(n->Children);
        // a switch whose alternatives all fail records its own error
        quiet = f.Quiet && (n->Kind == gkOptSwitch || f.Nullable || !n->HasErr);
      } else if (n->Kind == gkRef) {
        // a reference whose rule fails records its own error
        quiet = RefFacts(n).Quiet && (n->Ref->Nullable || !n->HasErr);
      } else {
        quiet = SequenceFacts(n->Children.data(), n->Children.size()).Quiet;
      }
      if (!quiet) {
        n->Quiet = false;
        changed = true;
      }
    }
  }
  for (const auto& node : g.Nodes) {
    TGNode* n = node.get();
    // Token elements look at their own token; the others are not entered
    // when the token at hand cannot begin them.
    n->Prunable = !n->Nullable && !n->FirstAny && n->Kind >= gkSequence;
  }
  // A switch finds the alternatives the token at hand may begin at once. A
  // token element alternative that cannot begin here fails at its token as
  // an element that is not entered would.
  for (const auto& node : g.Nodes) {
    TGNode* n = node.get();
    if ((n->Kind != gkSwitch && n->Kind != gkOptSwitch) || n->Children.size() > 64) continue;
    n->Dispatch = true;
    n->Candidates.assign(kClassCount, 0);
    for (size_t k = 0; k < n->Children.size(); ++k) {
      const TGNode* c = n->Children[k];
      const quint64 bit = quint64(1) << k;
      const bool tokenLike = c->Kind >= gkChar && c->Kind <= gkEol && c->Kind != gkFRString;
      const bool skippable = (c->Prunable || tokenLike) && !c->Nullable && !c->FirstAny;
      if (!skippable) {
        n->AlwaysQuiet |= bit;
        n->AlwaysErr |= bit;
        continue;
      }
      if (!c->Quiet) n->AlwaysQuiet |= bit;
      if (c->FirstSkipping) n->SkippingAlts |= bit;
      if (c->FirstRaw) n->RawAlts |= bit;
      for (size_t cls = 0; cls < size_t(kClassCount); ++cls)
        if (c->First.test(cls)) n->Candidates[cls] |= bit;
    }
  }
}

std::shared_ptr<const TfsCompiledGrammar> CompileGrammar(const String& Text) {
  static std::map<String, std::shared_ptr<const TfsCompiledGrammar>> cache;
  static std::mutex lock;
  const std::lock_guard guard(lock);
  auto found = cache.find(Text);
  if (found != cache.end()) return found->second;

  auto g = std::make_shared<TfsCompiledGrammar>();
  g->Doc = std::make_unique<TfsXMLDocument>();
  TMemoryStream ms(Text.toUtf8());
  g->Doc->LoadFromStream(ms);
  TfsXMLItem* root = g->Doc->Root();

  QHash<String, String> errors;
  TfsParser keywords;
  const int parserIdx = root->Find(QStringLiteral("parser"));
  if (parserIdx >= 0) {
    TfsXMLItem* parser = root->Items(parserIdx);
    for (int i = 0; i < parser->Count(); ++i) {
      TfsXMLItem* s = parser->Items(i);
      const String sname = s->Name().toLower();
      if (sname == QLatin1String("keywords")) {
        for (int k = 0; k < s->Count(); ++k) g->Keywords << s->Items(k)->Name();
      } else if (sname == QLatin1String("errors")) {
        for (int k = 0; k < s->Count(); ++k)
          errors.insert(s->Items(k)->Name().toLower(), s->Items(k)->GetProp(QStringLiteral("text")));
      } else {
        g->Settings.emplace_back(sname, s->GetProp(QStringLiteral("text")));
        if (sname == QLatin1String("casesensitive") && g->Settings.back().second == QLatin1String("1"))
          g->CaseSensitive = true;
        else if (sname == QLatin1String("casesensitive") && g->Settings.back().second == QLatin1String("0"))
          g->CaseSensitive = false;
      }
    }
  }
  g->KeywordTable = TfsKeywordTable::Make(g->Keywords);
  keywords.SetCaseSensitive(g->CaseSensitive);
  keywords.SetKeywords(g->KeywordTable);
  g->Err3 = errors.value(QStringLiteral("err3"), String::fromUtf8(SfsStatementExpected));

  QHash<String, TGNode*> rules;
  std::vector<TGNode*> refs;
  for (int i = 0; i < root->Count(); ++i) {
    TfsXMLItem* x = root->Items(i);
    const String n = x->Name().toLower();
    if (n == QLatin1String("parser")) continue;
    if (n == QLatin1String("types")) {
      if (!g->Types) g->Types = x;
      continue;
    }
    CompileNode(*g, x, true, rules, refs, errors);
  }
  for (TGNode* r : refs) r->Ref = rules.value(r->Name, nullptr);
  g->Program = rules.value(QStringLiteral("program"), nullptr);
  CollectWordTexts(*g, keywords);
  AnalyseGrammar(*g);
  cache.emplace(Text, g);
  return g;
}

// The compiled grammar of a registered language (compiled when first
// asked for, again after the language is registered anew).
std::shared_ptr<const TfsCompiledGrammar> CompiledLanguage(const String& Name) {
  for (TLanguageEntry& e : Languages())
    if (e.Name.compare(Name, Qt::CaseInsensitive) == 0) {
      if (!e.Compiled) e.Compiled = CompileGrammar(e.Grammar);
      return e.Compiled;
    }
  throw EfsLanguageError(fsMessages().SLangNotFound.arg(Name));
}

}  // namespace

// ---------------------------------------------------------------- parser

TfsILParser::TfsILParser(TfsScript* AProgram)
    : FParser(std::make_unique<TfsParser>()), FProgram(AProgram), FCode(std::make_shared<TfsILCode>()) {}

TfsILParser::~TfsILParser() = default;

void TfsILParser::SelectLanguage(const String& LangName) {
  FParser->Clear();
  FNeedDeclareVars = true;
  FGrammar = CompiledLanguage(LangName);
  FLangName = LangName;
  FParser->SetKeywords(FGrammar->KeywordTable);
  for (const auto& [name, value] : FGrammar->Settings) {
    if (name == QLatin1String("identchars"))
      FParser->ConstructCharset(value);
    else if (name == QLatin1String("commentline1"))
      FParser->SetCommentLine1(value);
    else if (name == QLatin1String("commentline2"))
      FParser->SetCommentLine2(value);
    else if (name == QLatin1String("commentblock1"))
      FParser->SetCommentBlock1(value);
    else if (name == QLatin1String("commentblock2"))
      FParser->SetCommentBlock2(value);
    else if (name == QLatin1String("stringquotes"))
      FParser->SetStringQuotes(value.left(1));
    else if (name == QLatin1String("hexsequence"))
      FParser->SetHexSequence(value);
    else if (name == QLatin1String("skipchar"))
      FParser->SetSkipChar(value.left(1));
    else if (value == QLatin1String("1") || value == QLatin1String("0")) {
      const bool on = value == QLatin1String("1");
      if (name == QLatin1String("specstrchar"))
        FParser->SetSpecStrChar(on);
      else if (name == QLatin1String("declarevars"))
        FNeedDeclareVars = on;
      else if (name == QLatin1String("skipeol"))
        FParser->SetSkipEOL(on);
      else if (name == QLatin1String("casesensitive"))
        FParser->SetCaseSensitive(on);
    }
  }
  if (FProgram && FProgram->ExtendedCharset())
    for (int c = 128; c <= 255; ++c) FParser->IdentifierCharset().set(c);
}

// A syntax error inside an included unit: it ends the whole parse.
struct TfsUnitError {
  String Msg, Pos, Unit;
};

namespace {

// The grammar runner nests one call per element it enters. Text nested
// deeper than this (brackets, NOTs, statements in statements) is refused
// with "Too deeply nested": the bound keeps the parse, the tree builder and
// the run of the program within the stack of any thread (a Qt thread's
// included), some 600 brackets or 300 nested statements deep.
constexpr int kMaxRunDepth = 6000;

// Attempts of a rule that took at least this many steps are remembered.
constexpr qint64 kRememberSteps = 2048;

// The grammar's types element appended as records (its attribute texts
// kept whole), e.g. as the last child of an intermediate program.
void AppendTypes(const TfsXMLItem* Types, TfsILCode& Code, TfsILNodes& Out) {
  if (!Types) return;
  struct TOpen {
    const TfsXMLItem* Item;
    int Index;
    int Next;
  };
  std::vector<TOpen> open;
  auto write = [&](const TfsXMLItem* x) {
    Code.Pool.push_back(x->Text());
    open.push_back({x, Out.Size(), 0});
    Out.Append({fsILAtom(x->Name()), itRaw, 0, 0, int32_t(Code.Pool.size() - 1), 1});
  };
  write(Types);
  while (!open.empty()) {
    TOpen& top = open.back();
    if (top.Next < top.Item->Count()) {
      write(top.Item->Items(top.Next++));
      continue;
    }
    Out[top.Index].Size = Out.Size() - top.Index;
    open.pop_back();
  }
}

}  // namespace

struct TfsILParser::RunState {
  RunState(TfsILParser* AOwner, TfsParser& AP, const TfsCompiledGrammar& AG, TfsILNodes& AOut, int ADepth)
      : Owner(AOwner), P(AP), G(AG), Code(*AOwner->FCode), Out(AOut), Unit(AOwner->FUnit), Depth(ADepth) {}
  TfsILParser* Owner;
  TfsParser& P;
  const TfsCompiledGrammar& G;
  TfsILCode& Code;
  TfsILNodes& Out;
  const int Unit;  // the unit the text is
  // The position (the next character to read) and where the last white
  // space skipped ended (where the current token begins).
  int Pos = 1;
  int Last = 1;
  String ErrText;
  int ErrPos = 0;
  bool HasErr = false;
  bool TermFlag = false;
  int Farthest = 1;
  // Run calls in progress (those of the including text too, for a unit).
  int Depth;
  // Set where the runner would nest deeper than kMaxRunDepth: every element
  // then fails at once, and the parse ends with "Too deeply nested".
  bool TooDeep = false;
  int TooDeepPos = 0;
  // Steps taken, and errors forgotten, so far.
  qint64 Steps = 0;
  int Forgets = 0;

  // ---- positions and tokens

  // The last white-space skips (from -> to), most recent first.
  int SkipIn[2] = {-1, -1};
  int SkipOut[2] = {0, 0};
  int Skip(int p) {
    if (p == SkipIn[0]) return SkipOut[0];
    if (p == SkipIn[1]) {
      std::swap(SkipIn[0], SkipIn[1]);
      std::swap(SkipOut[0], SkipOut[1]);
      return SkipOut[0];
    }
    SkipIn[1] = SkipIn[0];
    SkipOut[1] = SkipOut[0];
    SkipIn[0] = p;
    SkipOut[0] = P.SkipFrom(p);
    return SkipOut[0];
  }
  void SetPosition(int p) { Pos = Last = p; }
  void SkipSpaces() { Pos = Last = Skip(Pos); }

  // The token at a position after white space: its classes, and the word
  // standing there (its end, its word text, whether it is a keyword).
  struct TLook {
    int P = -1;  // the position it was read at (before the white space)
    int Q = 0;   // after the white space
    // The classes it falls in (a few at most).
    int Classes[6];
    int ClassCount = 0;
    void Set(int Class) { Classes[ClassCount++] = Class; }
    int WordEnd = 0;
    int WordText = -1;
    bool Keyword = false;
  };
  TLook Look;

  const TLook& LookAt(int p) { return Look.P == p ? Look : Classify(p); }

  [[gnu::noinline]] const TLook& Classify(int p) {
    TLook& l = Look;
    l.P = p;
    l.Q = Skip(p);
    l.ClassCount = 0;
    const ushort cq = P.Ch(l.Q);
    if (cq < 128 && TfsParser::IsPunctuation(cq)) l.Set(cq);
    if (l.Q != p) {
      // a character that must follow without white space reads before it
      const ushort cp = P.Ch(p);
      if (cp < 128 && TfsParser::IsPunctuation(cp)) l.Set(cp);
    }
    l.WordEnd = P.WordEnd(l.Q);
    l.WordText = -1;
    l.Keyword = false;
    if (l.WordEnd > l.Q) {
      const QStringView w = P.View(l.Q, l.WordEnd);
      l.WordText = FindWordText(G, w);
      // An ASCII word that is a word text is a keyword when the text is
      // (its case aside, or exactly in a case-sensitive language).
      l.Keyword = l.WordText >= 0 && IsAsciiText(w) ? bool(G.WordIsKeyword[size_t(l.WordText)]) : P.IsKeyWordView(w);
      if (l.WordText >= 0)
        l.Set(kClassFirstText + l.WordText);
      else
        l.Set(l.Keyword ? kClassOtherKeyword : kClassOtherWord);
    }
    const String& hex = P.HexSequence();
    if (((cq >= '0' && cq <= '9') || (!hex.isEmpty() && cq == hex[0].unicode())) && P.NumberEnd(l.Q) > l.Q)
      l.Set(kClassNumber);
    // A quote or a control piece may begin a string (whether it does is
    // for the string element to find).
    if ((cq == '#' || (!P.StringQuotes().isEmpty() && cq == P.StringQuotes()[0].unicode()))) l.Set(kClassString);
    if (P.IsLineEnd(l.Q)) l.Set(kClassEol);
    return l;
  }

  // Whether the element cannot begin at the position: it would fail at its
  // first token, without output and without recording an error.
  bool Hopeless(const TGNode* e) {
    if (!e->Prunable || !(HasErr || e->Quiet)) return false;
    return HopelessAt(e, LookAt(Pos));
  }
  bool HopelessAt(const TGNode* e, const TLook& l) {
    for (int i = 0; i < l.ClassCount; ++i)
      if (e->First.test(size_t(l.Classes[i]))) return false;
    // What its first reads would have done to the farthest position.
    if (e->FirstSkipping && l.Q > Farthest) Farthest = l.Q;
    if (e->FirstRaw && Last > Farthest) Farthest = Last;
    return true;
  }

  // ---- remembered attempts
  //
  // Whether a rule matches at a position, where it ends and what it writes
  // depend on the text alone, so a rule tried again where it was tried
  // before is answered from memory: a grammar that backtracks over a large
  // part of the text (an unclosed bracket tried as each of several
  // alternatives, level after level) reads it once instead of once per
  // alternative and level. What an attempt does to the error state depends
  // on the state it meets, but only on its kind (no error, an error, an
  // error that lets a list forget it): that is remembered per kind. Cheap
  // attempts are not remembered, and the records of a success only when it
  // is asked for a second time.
  struct TErrorState {
    bool Has = false;
    bool Term = false;
    String Text;
    int Pos = 0;
  };
  struct TMemo {
    bool Matched = false;
    bool HasLines = false;
    unsigned char Known = 0;      // per kind of error state met: remembered
    unsigned char Unchanged = 0;  // per kind: left the error state as it was
    unsigned char Forgot = 0;     // per kind: made a list forget an error
    int End = 0;
    int Farthest = 0;
    int State[3] = {0, 0, 0};  // per kind: the error state after (in States)
    std::vector<TfsILNode> Lines;
  };
  std::vector<TMemo> Memo;
  std::vector<TErrorState> States;

  // The index of Memo entries by (rule, position): open addressing, one
  // probe for most rules tried where nothing is remembered.
  struct TSlot {
    quint64 Key = ~quint64(0);
    int Entry = -1;
  };
  std::vector<TSlot> Slots;  // made with the first entry

  static size_t Hash(quint64 Key) { return size_t((Key * 0x9E3779B97F4A7C15ull) >> 20); }

  TMemo* Find(quint64 Key) {
    if (Slots.empty()) return nullptr;
    const size_t mask = Slots.size() - 1;
    for (size_t i = Hash(Key) & mask;; i = (i + 1) & mask) {
      if (Slots[i].Key == Key) return &Memo[size_t(Slots[i].Entry)];
      if (Slots[i].Entry < 0) return nullptr;
    }
  }

  TMemo& Add(quint64 Key) {
    if ((Memo.size() + 1) * 2 > Slots.size()) {
      std::vector<TSlot> old(std::max<size_t>(Slots.size() * 2, 1024));
      old.swap(Slots);
      for (const TSlot& s : old)
        if (s.Entry >= 0) Place(s);
    }
    Memo.emplace_back();
    Place({Key, int(Memo.size()) - 1});
    return Memo.back();
  }

  void Place(const TSlot& Slot) {
    const size_t mask = Slots.size() - 1;
    size_t i = Hash(Slot.Key) & mask;
    while (Slots[i].Entry >= 0) i = (i + 1) & mask;
    Slots[i] = Slot;
  }

  int ErrorKind() const { return HasErr ? (TermFlag ? 2 : 1) : 0; }

  bool RunRule(const TGNode* rule) {
    const int pos = Pos;
    const quint64 key = (quint64(quint32(rule->Index)) << 32) | quint32(pos);
    const int kind = ErrorKind();
    const int recalled = Recall(key, kind, pos);
    if (recalled == kReplayedFail || recalled == kReplayedMatch) return recalled == kReplayedMatch;
    const int line = Out.Size();
    const int farthest = Farthest;
    const int forgets = Forgets;
    const qint64 steps = Steps;
    Farthest = 0;
    const bool matched = Run(rule);
    const int reached = Farthest;
    Farthest = farthest > reached ? farthest : reached;
    if (!TooDeep && (recalled == kSeen || Steps - steps >= kRememberSteps))
      Remember(key, kind, recalled == kSeen, matched, line, Forgets != forgets, reached);
    return matched;
  }

  enum { kReplayedFail, kReplayedMatch, kSeen, kUnseen };

  // Replays a remembered attempt; kSeen when the attempt must run (again).
  [[gnu::noinline]] int Recall(quint64 key, int kind, int pos) {
    if (Memo.empty()) return kUnseen;
    const TMemo* found = Find(key);
    if (!found) return kUnseen;
    const TMemo& m = *found;
    if (!(m.Known >> kind & 1) || (m.Matched && !m.HasLines)) return kSeen;
    Replay(m, kind, pos);
    return m.Matched ? kReplayedMatch : kReplayedFail;
  }

  [[gnu::noinline]] void Remember(quint64 key, int kind, bool seen, bool matched, int line, bool forgot, int reached) {
    TMemo* found = seen ? Find(key) : nullptr;
    TMemo& m = found ? *found : Add(key);
    m.Matched = matched;
    m.End = Pos;
    if (reached > m.Farthest) m.Farthest = reached;
    const unsigned char bit = 1u << kind;
    m.Known |= bit;
    if (forgot)
      m.Forgot |= bit;
    else
      m.Forgot &= ~bit;
    if (kind != 0 && !forgot) {
      m.Unchanged |= bit;
    } else {
      m.Unchanged &= ~bit;
      m.State[kind] = HasErr ? int(States.size()) : -1;  // -1: no error
      if (HasErr) States.push_back({HasErr, TermFlag, ErrText, ErrPos});
    }
    if (matched && seen && !m.HasLines) {
      Out.CopyTail(line, m.Lines);
      m.HasLines = true;
    }
  }

  void Replay(const TMemo& m, int kind, int pos) {
    if (m.Matched) {
      Out.AppendRange(m.Lines.data(), int(m.Lines.size()));
      SetPosition(m.End);
    } else {
      SetPosition(pos);
    }
    if (m.Farthest > Farthest) Farthest = m.Farthest;
    if (!(m.Unchanged >> kind & 1)) {
      if (m.State[kind] < 0) {
        if (HasErr) ClearError();
      } else {
        const TErrorState& s = States[size_t(m.State[kind])];
        HasErr = s.Has;
        TermFlag = s.Term;
        ErrText = s.Text;
        ErrPos = s.Pos;
      }
    }
    if (m.Forgot >> kind & 1) ++Forgets;
  }

  // ---- output

  void Truncate(int line) { Out.Truncate(line); }

  [[gnu::noinline]] void AddError(const TGNode* e, int startPos) {
    if (!e->HasErr || HasErr) return;
    HasErr = true;
    ErrText = e->ErrText;
    ErrPos = Skip(startPos);
    TermFlag = e->Term;
  }

  void Forget() {
    ++Forgets;
    ClearError();
  }

  void ClearError() {
    HasErr = false;
    ErrText.clear();
    ErrPos = 0;
    TermFlag = false;
  }

  [[gnu::noinline]] void Wrap(const TGNode* e, int startPos, int startLine) {
    if (TooDeep) return;
    if (e->IsUses) {
      std::vector<String> files;
      for (int i = startLine; i < Out.Size(); ++i)
        if (Out[i].Size == 1 && fsILAtomKind(Out[i].Name) == ilaFile) {
          String name = Code.Text(i, Unit);
          if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2);
          files.push_back(name);
        }
      Truncate(startLine);
      for (auto it = files.rbegin(); it != files.rend(); ++it) Owner->DoInclude(*it, Out, Depth);
      return;
    }
    // The element's record was put at the start line when the element began.
    TfsILNode& n = Out[startLine];
    n.Flags = ilfHasPos;
    n.Pos = Skip(startPos);
    if (e->IsExpr) {
      n.Flags |= ilfHasPos1;
      n.Aux = Pos;
    }
    n.Size = Out.Size() - startLine;
  }

  bool RunChildren(const TGNode* e) {
    for (const TGNode* c : e->Children)
      if (!Run(c)) return false;
    return true;
  }

  // Run nests once per element: it keeps its frame small (the output and
  // the error records are made in the out-of-line steps below), so that the
  // nesting bound is a small part of a thread's stack.
  bool Run(const TGNode* e) {
    if (TooDeep) return false;
    if (Depth >= kMaxRunDepth) {
      TooDeep = true;
      TooDeepPos = Pos;
      return false;
    }
    if (e->Prunable && Hopeless(e)) return false;
    ++Depth;
    const bool matched = RunElement(e);
    --Depth;
    return matched;
  }

  bool RunElement(const TGNode* e) {
    ++Steps;
    const int startPos = Pos;
    const int startLine = Out.Size();
    if (e->Wraps) Out.Append({e->NodeAtom, itNone, 0, 0, 0, 0});
    bool matched;
    switch (e->Kind) {
      case gkRule: matched = true; break;
      case gkSequence:
        matched = true;
        Emit(e, startPos, startLine, nullptr);
        break;
      case gkEol: {
        SkipSpaces();
        const int end = P.EOLFrom(Pos);
        matched = end >= 0;
        if (matched) {
          Pos = end;
          Emit(e, startPos, startLine, nullptr);
        }
        break;
      }
      case gkRef:
        if (!e->Ref) InvalidLanguage();
        matched = RunRule(e->Ref);
        if (matched) Emit(e, startPos, startLine, nullptr);
        break;
      case gkSwitch:
      case gkOptSwitch: {
        // Alternatives that cannot begin here are passed over without a
        // call (the token at hand is read once for all of them).
        if (e->Dispatch) {
          if (RunSwitch(e)) return true;
        } else {
          for (const TGNode* c : e->Children) {
            if (c->Prunable && (HasErr || c->Quiet) && HopelessAt(c, LookAt(Pos))) continue;
            if (Run(c)) return true;
          }
        }
        if (e->Kind == gkOptSwitch) return true;
        AddError(e, startPos);
        SetPosition(startPos);
        Truncate(startLine);
        return false;
      }
      case gkLoop:
      case gkOptLoop: return RunLoop(e, startPos, startLine);
      case gkOptional:
        for (const TGNode* c : e->Children)
          if (!Run(c)) {
            SetPosition(startPos);
            Truncate(startLine);
            break;
          }
        return true;
      case gkKeyword:
        // ".." is a range, never a member: a name directly before it ends
        // there (`[lo..hi]`), without the error of a missing member name.
        if (P.Ch(Pos) == '.' && P.Ch(Pos - 1) == '.') {
          SetPosition(startPos);
          Truncate(startLine);
          return false;
        }
        matched = MatchToken(e, startPos, startLine);
        break;
      default: matched = MatchToken(e, startPos, startLine); break;
    }
    if (matched)
      matched = RunChildren(e);
    else
      AddError(e, startPos);
    if (!matched) {
      SetPosition(startPos);
      Truncate(startLine);
      return false;
    }
    if (e->Kind == gkRule && !e->Node.isEmpty()) Wrap(e, startPos, startLine);
    return true;
  }

  // The alternatives the token at hand may begin, in order, until one
  // matches. Those passed over do to the farthest position what their first
  // reads would have done.
  bool RunSwitch(const TGNode* e) {
    const TLook& l = LookAt(Pos);
    const int q = l.Q;
    quint64 run = HasErr ? e->AlwaysErr : e->AlwaysQuiet;
    for (int i = 0; i < l.ClassCount; ++i) run |= e->Candidates[size_t(l.Classes[i])];
    const int n = int(e->Children.size());
    const quint64 all = n == 64 ? ~quint64(0) : (quint64(1) << n) - 1;
    quint64 passed = all & ~run;  // passed over, and not yet counted
    while (run) {
      const int k = std::countr_zero(run);
      run &= run - 1;
      const quint64 before = passed & ((quint64(1) << k) - 1);
      if (before) {
        if ((before & e->SkippingAlts) && q > Farthest) Farthest = q;
        if ((before & e->RawAlts) && Last > Farthest) Farthest = Last;
        passed &= ~before;
      }
      if (Run(e->Children[size_t(k)])) return true;
    }
    if (passed) {
      if ((passed & e->SkippingAlts) && q > Farthest) Farthest = q;
      if ((passed & e->RawAlts) && Last > Farthest) Farthest = Last;
    }
    return false;
  }

  [[noreturn, gnu::noinline]] static void InvalidLanguage() { throw EfsError(fsMessages().SInvalidLanguage); }

  // A token read: its characters From..To-1, and where its text is when it
  // is no plain slice of the source.
  struct TToken {
    int From = 0;
    int To = 0;
    uint8_t Text = itSource;
    int Aux = 0;  // itPool: the pool entry
  };

  // Whether a token read for a number, string or report field equals the
  // element's text (elements of those kinds rarely have one).
  bool TokenTextMatches(const TGNode* e, const TToken& t) {
    if (!e->HasText) return true;
    String token;
    if (t.Text == itPool)
      token = Code.Pool[size_t(t.Aux)];
    else if (t.Text == itQuoted)
      token = QLatin1Char('\'') + P.View(t.From + 1, t.To - 1).toString() + QLatin1Char('\'');
    else
      token = P.View(t.From, t.To).toString();
    if (P.CaseSensitive()) return token == e->Text;
    return token.compare(e->Text, Qt::CaseInsensitive) == 0;
  }

  // Reads the token a token element asks for; when it matches, writes what
  // the element writes for it.
  [[gnu::noinline]] bool MatchToken(const TGNode* e, int startPos, int startLine) {
    TToken t;
    bool matched = false;
    switch (e->Kind) {
      case gkChar: {
        if (!e->SkipNone) SkipSpaces();
        const ushort c = P.Ch(Pos);
        if (TfsParser::IsPunctuation(c)) {
          t.From = Pos;
          t.To = ++Pos;
          matched = !e->HasText || int(c) == e->TextChar;
        }
        break;
      }
      case gkKeyword:
      case gkIdent: {
        const TLook& l = LookAt(Pos);
        SetPosition(l.Q);
        if (l.WordEnd > l.Q) {
          if (e->Kind == gkIdent && l.Keyword) break;  // a keyword is no identifier: nothing read
          t.From = l.Q;
          t.To = Pos = l.WordEnd;
          matched =
              !e->HasText || (e->WordText >= 0    ? l.WordText == e->WordText
                              : P.CaseSensitive() ? P.View(t.From, t.To) == e->Text
                                                  : P.View(t.From, t.To).compare(e->Text, Qt::CaseInsensitive) == 0);
        }
        break;
      }
      case gkNumber: {
        SkipSpaces();
        const int end = P.NumberEnd(Pos);
        if (end > Pos) {
          t.From = Pos;
          t.To = Pos = end;
          const String& hex = P.HexSequence();
          if (!hex.isEmpty() && hex != QLatin1String("$") && P.View(t.From, t.To).contains(hex)) {
            String token = P.View(t.From, t.To).toString();
            token.replace(hex, QStringLiteral("$"));
            t.Text = itPool;
            t.Aux = int(Code.Pool.size());
            Code.Pool.push_back(token);
          }
          matched = TokenTextMatches(e, t);
        }
        break;
      }
      case gkString: {
        SkipSpaces();
        bool simple = false;
        const int end = P.StringEnd(Pos, nullptr, &simple);
        if (end > Pos) {
          t.From = Pos;
          t.To = end;
          if (simple) {
            t.Text = P.Ch(Pos) == '\'' ? itSource : itQuoted;
          } else {
            String value;
            P.StringEnd(Pos, &value);
            t.Text = itPool;
            t.Aux = int(Code.Pool.size());
            Code.Pool.push_back(QLatin1Char('\'') + value + QLatin1Char('\''));
          }
          Pos = end;
          matched = TokenTextMatches(e, t);
        }
        break;
      }
      case gkFRString: {
        const int end = P.FieldEnd(Pos);
        if (end > Pos) {
          t.From = Pos;
          t.To = Pos = end;
          // The field's records are written only when its closing ">"
          // follows: otherwise the "'>' expected" that comes next drops
          // them again.
          if (P.Ch(Pos) == '>') {
            // A report data field: a call of Get with the field text.
            const int string = int(Code.Pool.size());
            Code.Pool.push_back(QLatin1Char('\'') + P.View(t.From, t.To).toString() + QLatin1Char('\''));
            Out.Append({ilaDsgn, itNone, ilfHasPos, Pos, 0, 4});
            Out.Append({ilaNode, itAtom, ilfHasPos, Pos, ilaGetName, 1});
            Out.Append({ilaExpr, itNone, ilfHasPos, Pos, 0, 2});
            Out.Append({ilaString, itPool, ilfHasPos, Pos, string, 1});
          }
          matched = TokenTextMatches(e, t);
        }
        break;
      }
      default: break;
    }
    if (Last > Farthest) Farthest = Last;
    if (matched) Emit(e, startPos, startLine, &t);
    return matched;
  }

  // What a matched element (other than a rule) writes before its children:
  // its node, and the leaf of its add attribute (with the token read).
  void Emit(const TGNode* e, int startPos, int startLine, const TToken* token) {
    if (!e->Node.isEmpty()) Wrap(e, startPos, startLine);
    if (e->HasAdd && !TooDeep) {
      if (e->HasAddText || !token)
        Out.Append({e->AddAtom, itAtom, ilfHasPos, Pos, e->AddTextAtom, 1});
      else if (token->Text == itPool)
        Out.Append({e->AddAtom, itPool, ilfHasPos, Pos, token->Aux, 1});
      else
        Out.Append({e->AddAtom, token->Text, ilfHasPos, Pos, token->To - token->From, 1});
    }
  }

  // Reads a list's separator; false when another character stands there.
  bool ReadSeparator(const TGNode* e) {
    SkipSpaces();
    const ushort c = P.Ch(Pos);
    if (!TfsParser::IsPunctuation(c)) return false;
    ++Pos;
    return int(c) == e->TextChar;
  }

  [[gnu::noinline]] bool RunLoop(const TGNode* e, int startPos, int startLine) {
    const bool hasSep = e->HasText && !e->Text.isEmpty();
    int passes = 0;
    bool lastFailed = false;
    int goodPos = startPos;
    int goodLine = startLine;
    for (;;) {
      const int passPos = Pos;
      const int passLine = Out.Size();
      ++passes;
      if (!RunChildren(e)) {
        lastFailed = true;
        // With skip "1" a separator may close the list ("...; else" or
        // "...; end" after case selectors): it stays read.
        if (passes > 1 && hasSep && e->SkipForget) {
          goodPos = passPos;
          goodLine = passLine;
        }
        break;
      }
      goodPos = Pos;
      goodLine = Out.Size();
      if (hasSep && !ReadSeparator(e)) {
        SetPosition(goodPos);
        break;
      }
      if (Pos == passPos) break;
    }
    SetPosition(goodPos);
    Truncate(goodLine);
    if (passes > 1) {
      if (e->SkipForget || TermFlag) Forget();
      return true;
    }
    if (e->Kind == gkOptLoop) return true;
    return !lastFailed;
  }
};

bool TfsILParser::MakeLines(const String& Text, TfsILNodes& Lines, int Depth) {
  FParser->SetText(Text);
  int start = 1;
  // A first line "#language Name" selects the language of the text.
  if (Text.startsWith(QLatin1Char('#'))) {
    FParser->SetPosition(2);
    if (FParser->GetIdent().compare(QLatin1String("language"), Qt::CaseInsensitive) == 0) {
      int eol = int(Text.indexOf(QLatin1Char('\r')));
      const int lf = int(Text.indexOf(QLatin1Char('\n')));
      if (eol < 0 || (lf >= 0 && lf < eol)) eol = lf;
      const int nameFrom = FParser->Position() - 1;
      const String lang = (eol < 0 ? Text.mid(nameFrom) : Text.mid(nameFrom, eol - nameFrom)).trimmed();
      SelectLanguage(lang);
      FParser->SetText(Text);
      if (eol < 0) {
        start = int(Text.size()) + 1;
      } else {
        start = eol + 2;
        if (Text.at(eol) == QLatin1Char('\r') && eol + 1 < Text.size() && Text.at(eol + 1) == QLatin1Char('\n'))
          start = eol + 3;
      }
    }
  }
  if (!FGrammar || !FGrammar->Program) throw EfsError(fsMessages().SInvalidLanguage);

  RunState st(this, *FParser, *FGrammar, Lines, Depth);
  st.SetPosition(start);
  bool ok = st.Run(FGrammar->Program);
  if (st.TooDeep) {
    ok = false;
    st.HasErr = true;
    st.ErrText = fsMessages().STooDeeplyNested;
    st.ErrPos = st.Skip(st.TooDeepPos);
  }
  if (ok && !st.HasErr) {
    // Only white space and comments may follow the program.
    int pos = st.Pos;
    for (;;) {
      pos = st.Skip(pos);
      const int end = FParser->EOLFrom(pos);
      if (end < 0) break;
      pos = end;
    }
    if (pos <= FParser->Length()) {
      st.HasErr = true;
      st.ErrText = FGrammar->Err3;
      st.ErrPos = pos;
      ok = false;
    }
  }
  String errPos;
  if (!ok && !st.HasErr) {
    // A parse that stops without a message still fails, where it stopped.
    st.HasErr = true;
    st.ErrText = String::fromUtf8(SfsSyntaxError);
    st.ErrPos = st.Farthest;
  }
  if (st.HasErr) {
    FParser->SetPosition(st.ErrPos);
    errPos = FParser->GetXYPosition();
  }
  if (FProgram) {
    FProgram->SetErrorMsg(st.HasErr ? st.ErrText : String());
    FProgram->SetErrorPos(errPos);
  }
  return ok && !st.HasErr;
}

bool TfsILParser::MakeCode(const String& Text) {
  FCode = std::make_shared<TfsILCode>();
  FCode->Units.push_back({String(), Text, {}, 0});
  FUnit = 0;
  FUsesList.clear();
  TfsILNodes& out = FCode->Nodes;
  out.Append({ilaProgram, itNone, 0, 0, 0, 1});
  bool ok;
  try {
    ok = MakeLines(Text, out);
  } catch (const TfsUnitError& e) {
    FProgram->SetErrorMsg(e.Msg);
    FProgram->SetErrorPos(e.Pos);
    FProgram->SetErrorUnit(e.Unit);
    return false;
  }
  if (!ok) return false;
  AppendTypes(FGrammar->Types, *FCode, out);
  out[0].Size = out.Size();
  return true;
}

bool TfsILParser::MakeILScript(const String& Text, TfsXMLDocument* Doc) {
  if (!MakeCode(Text)) return false;
  Doc->Clear();
  FCode->SaveTo(Doc->Root());
  return true;
}

void TfsILParser::DoInclude(const String& UnitName, TfsILNodes& Lines, int Depth) {
  for (const String& u : FUsesList)
    if (u.compare(UnitName, Qt::CaseInsensitive) == 0) return;
  FUsesList << UnitName;

  String text;
  if (FProgram->OnGetUnit) {
    FProgram->OnGetUnit(FProgram, UnitName, text);
  } else {
    String path = UnitName;
    TStrings* dirs = FProgram->IncludePath();
    for (int i = 0; i < dirs->Count(); ++i) {
      String dir = dirs->Strings(i);
      if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
      path = dir + UnitName;
      if (QFile::exists(path)) break;
    }
    // Only a regular file is read (a device or a pipe named as a unit is
    // refused, naming it), and no further than four bytes a character: a
    // file longer than that is too large whatever it holds.
    try {
      text = String::fromUtf8(ReadRegularFile(path, 4 * fsMaxSourceLength));
    } catch (const EFileTooLarge&) {
      throw TfsUnitError{fsMessages().STooLarge.arg(fsMaxSourceLength), QStringLiteral("1:1"), UnitName};
    } catch (const EStreamError& e) {
      throw TfsUnitError{e.Message(), QStringLiteral("1:1"), UnitName};
    }
  }
  // The units count towards the longest source a program is compiled from.
  qint64 total = text.size();
  for (const TfsILUnit& u : FCode->Units) total += u.Text.size();
  if (total > fsMaxSourceLength)
    throw TfsUnitError{fsMessages().STooLarge.arg(fsMaxSourceLength), QStringLiteral("1:1"), UnitName};

  const int unit = int(FCode->Units.size());
  FCode->Units.push_back({UnitName, text, {}, 0});
  const int usesAt = Lines.Size();
  FCode->Pool.push_back(UnitName);
  Lines.Append({ilaUses, itNone, ilfUses, unit, int32_t(FCode->Pool.size() - 1), 1});
  if (!text.trimmed().isEmpty()) {
    TfsILParser child(FProgram);
    child.FCode = FCode;
    child.FUnit = unit;
    child.FUnitName = UnitName;
    child.SelectLanguage(FLangName);
    child.FUsesList = FUsesList;
    const String savedMsg = FProgram->ErrorMsg(), savedPos = FProgram->ErrorPos();
    const int programAt = Lines.Size();
    Lines.Append({ilaProgram, itNone, 0, 0, 0, 1});
    const bool ok = child.MakeLines(text, Lines, Depth);
    if (!ok) throw TfsUnitError{FProgram->ErrorMsg(), FProgram->ErrorPos(), UnitName};
    FProgram->SetErrorMsg(savedMsg);
    FProgram->SetErrorPos(savedPos);
    FUsesList = child.FUsesList;
    AppendTypes(child.FGrammar->Types, *FCode, Lines);
    Lines[programAt].Size = Lines.Size() - programAt;
  }
  Lines[usesAt].Size = Lines.Size() - usesAt;
}
