// TfsILParser, first stage: the language registry, the grammars read into a
// tree of rule elements, and the interpreter that runs a grammar over the
// tokenizer and writes the intermediate script.

#include "script/ILParser.h"

#include "script/XMLDocument.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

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
};

std::vector<TLanguageEntry>& Languages() {
  static std::vector<TLanguageEntry> list = [] {
    std::vector<TLanguageEntry> l;
    for (int i = 0; i < fsStandardGrammarCount; ++i)
      l.push_back({String::fromUtf8(fsStandardGrammarNames[i]),
                   fsCollapseGrammar(String::fromUtf8(fsStandardGrammarTexts[i]))});
    return l;
  }();
  return list;
}

}  // namespace

String fsCollapseGrammar(const String& Text) {
  static const QRegularExpression between(QStringLiteral(">\\s+<"));
  String s = Text.trimmed();
  s.replace(between, QStringLiteral("><"));
  return s;
}

void fsRegisterLanguage(const String& Name, const String& Grammar) {
  for (TLanguageEntry& e : Languages())
    if (e.Name.compare(Name, Qt::CaseInsensitive) == 0) {
      e.Name = Name;
      e.Grammar = Grammar;
      return;
    }
  Languages().push_back({Name, Grammar});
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

namespace {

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

struct TGNode {
  TGKind Kind = gkSequence;
  String Name;  // lower case: the rule's name, or the referenced rule's
  bool HasText = false;
  String Text;              // lower case
  bool SkipNone = false;    // skip="0"
  bool SkipForget = false;  // skip="1"
  bool HasErr = false;
  String ErrText;
  bool Term = false;
  String Add;
  String AddText;
  String Node;         // lower case
  bool Wraps = false;  // a node other than "uses": its opening line is kept from the start
  std::vector<TGNode*> Children;
  const TGNode* Ref = nullptr;  // the rule a reference names (nullptr: undefined)
  int Index = 0;                // place among the grammar's nodes
};

}  // namespace

struct TfsCompiledGrammar {
  std::unique_ptr<TfsXMLDocument> Doc;
  std::vector<std::unique_ptr<TGNode>> Nodes;
  const TGNode* Program = nullptr;
  QStringList Keywords;
  // Settings by element name (lower case) -> text.
  std::vector<std::pair<String, String>> Settings;
  String Err3;  // the grammar's text for "nothing more may follow"
  TfsXMLItem* Types = nullptr;
};

TfsXMLItem* fsGrammarTypes(const TfsCompiledGrammar* Grammar) { return Grammar ? Grammar->Types : nullptr; }

namespace {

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
  const String skip = x->GetProp(QStringLiteral("skip"));
  n->SkipNone = skip == QLatin1String("0");
  n->SkipForget = skip == QLatin1String("1");
  const String err = x->GetProp(QStringLiteral("err"));
  if (!err.isEmpty()) {
    n->HasErr = true;
    n->ErrText = errors.value(err.toLower());
  }
  n->Term = x->GetProp(QStringLiteral("term")) == QLatin1String("1");
  n->Add = x->GetProp(QStringLiteral("add"));
  n->AddText = x->GetProp(QStringLiteral("addtext"));
  n->Node = x->GetProp(QStringLiteral("node")).toLower();
  // switches, loops and optional parts do not wrap their output
  n->Wraps = !n->Node.isEmpty() && n->Node != QLatin1String("uses") &&
             (n->Kind == gkRule || n->Kind == gkRef || n->Kind == gkSequence || n->Kind < gkSequence);
  for (int i = 0; i < x->Count(); ++i) n->Children.push_back(CompileNode(g, x->Items(i), false, rules, refs, errors));
  if (top && !rules.contains(name)) rules.insert(name, n);
  return n;
}

std::shared_ptr<const TfsCompiledGrammar> CompileGrammar(const String& Text) {
  static std::map<String, std::shared_ptr<const TfsCompiledGrammar>> cache;
  auto found = cache.find(Text);
  if (found != cache.end()) return found->second;

  auto g = std::make_shared<TfsCompiledGrammar>();
  g->Doc = std::make_unique<TfsXMLDocument>();
  TMemoryStream ms(Text.toUtf8());
  g->Doc->LoadFromStream(ms);
  TfsXMLItem* root = g->Doc->Root();

  QHash<String, String> errors;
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
      }
    }
  }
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
  cache.emplace(Text, g);
  return g;
}

}  // namespace

// ---------------------------------------------------------------- output lines

struct TfsILLine {
  enum Kind : unsigned char { Open, Close, Leaf };
  Kind K;
  String Name;
  String Attrs;  // attribute text, values escaped
};

namespace {

String Attr(const char* name, const String& value) {
  return QLatin1String(name) + QLatin1String("=\"") + StrToXML(value) + QLatin1Char('"');
}

void AppendItemLines(const TfsXMLItem* x, std::vector<TfsILLine>& lines) {
  if (x->Count() == 0) {
    lines.push_back({TfsILLine::Leaf, x->Name(), x->Text()});
    return;
  }
  lines.push_back({TfsILLine::Open, x->Name(), x->Text()});
  for (int i = 0; i < x->Count(); ++i) AppendItemLines(x->Items(i), lines);
  lines.push_back({TfsILLine::Close, x->Name(), String()});
}

// Builds the element tree of the lines into Parent.
void BuildTree(const std::vector<TfsILLine>& lines, TfsXMLItem* parent) {
  std::vector<TfsXMLItem*> stack{parent};
  for (const TfsILLine& l : lines) {
    switch (l.K) {
      case TfsILLine::Open:
      case TfsILLine::Leaf: {
        TfsXMLItem* item = stack.back()->Add();
        item->SetName(l.Name);
        item->SetText(l.Attrs);
        if (l.K == TfsILLine::Open) stack.push_back(item);
        break;
      }
      case TfsILLine::Close:
        if (stack.size() > 1) stack.pop_back();
        break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- parser

TfsILParser::TfsILParser(TfsScript* AProgram)
    : FParser(std::make_unique<TfsParser>()),
      FProgram(AProgram),
      FUnitTexts(std::make_shared<std::vector<std::pair<String, String>>>()) {}

TfsILParser::~TfsILParser() = default;

void TfsILParser::SelectLanguage(const String& LangName) {
  FParser->Clear();
  FNeedDeclareVars = true;
  const String text = fsGetLanguage(LangName);
  FLangName = LangName;
  FGrammar = CompileGrammar(text);
  for (const String& k : FGrammar->Keywords) FParser->AddKeyword(k);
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

// Raised where the runner would nest deeper than kMaxRunDepth: it ends the
// parse.
struct TTooDeep {
  int Pos;
};

}  // namespace

struct TfsILParser::RunState {
  RunState(TfsILParser* AOwner, TfsParser& AP, const TfsCompiledGrammar& AG, std::vector<TfsILLine>& AOut, int ADepth)
      : Owner(AOwner), P(AP), G(AG), Out(AOut), Depth(ADepth) {}
  TfsILParser* Owner;
  TfsParser& P;
  const TfsCompiledGrammar& G;
  std::vector<TfsILLine>& Out;
  String ErrText;
  String ErrPos;
  bool HasErr = false;
  bool TermFlag = false;
  int Farthest = 1;
  // Run calls in progress (those of the including text too, for a unit).
  int Depth;
  // Steps taken, and errors forgotten, so far.
  qint64 Steps = 0;
  int Forgets = 0;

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
  // attempts are not remembered, and the lines of a success only when it is
  // asked for a second time.
  struct TErrorState {
    bool Has = false;
    bool Term = false;
    String Text;
    String Pos;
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
    std::vector<TfsILLine> Lines;
  };
  std::vector<TMemo> Memo;
  std::vector<TErrorState> States;

  // The index of Memo entries by (rule, position): open addressing, one
  // probe for most rules tried where nothing is remembered.
  struct TSlot {
    quint64 Key = ~quint64(0);
    int Entry = -1;
  };
  std::vector<TSlot> Slots = std::vector<TSlot>(1024);

  static size_t Hash(quint64 Key) { return size_t((Key * 0x9E3779B97F4A7C15ull) >> 20); }

  TMemo* Find(quint64 Key) {
    const size_t mask = Slots.size() - 1;
    for (size_t i = Hash(Key) & mask;; i = (i + 1) & mask) {
      if (Slots[i].Key == Key) return &Memo[size_t(Slots[i].Entry)];
      if (Slots[i].Entry < 0) return nullptr;
    }
  }

  TMemo& Add(quint64 Key) {
    if ((Memo.size() + 1) * 2 > Slots.size()) {
      std::vector<TSlot> old(Slots.size() * 2);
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
    const int pos = P.Position();
    const quint64 key = (quint64(quint32(rule->Index)) << 32) | quint32(pos);
    const int kind = ErrorKind();
    const int recalled = Recall(key, kind, pos);
    if (recalled == kReplayedFail || recalled == kReplayedMatch) return recalled == kReplayedMatch;
    const int line = int(Out.size());
    const int farthest = Farthest;
    const int forgets = Forgets;
    const qint64 steps = Steps;
    Farthest = 0;
    const bool matched = Run(rule);
    const int reached = Farthest;
    Farthest = farthest > reached ? farthest : reached;
    if (recalled == kSeen || Steps - steps >= kRememberSteps)
      Remember(key, kind, recalled == kSeen, matched, line, Forgets != forgets, reached);
    return matched;
  }

  enum { kReplayedFail, kReplayedMatch, kSeen, kUnseen };

  // Replays a remembered attempt; kSeen when the attempt must run (again).
  [[gnu::noinline]] int Recall(quint64 key, int kind, int pos) {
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
    m.End = P.Position();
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
      m.Lines.assign(Out.begin() + line, Out.end());
      m.HasLines = true;
    }
  }

  void Replay(const TMemo& m, int kind, int pos) {
    if (m.Matched) {
      Out.insert(Out.end(), m.Lines.begin(), m.Lines.end());
      P.SetPosition(m.End);
    } else {
      P.SetPosition(pos);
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

  String PosText(int pos) {
    const int save = P.Position();
    P.SetPosition(pos);
    String r = P.GetXYPosition();
    P.SetPosition(save);
    return r;
  }

  // The first non-blank position at or after pos.
  int NonBlank(int pos) {
    const int save = P.Position();
    P.SetPosition(pos);
    P.SkipSpaces();
    const int r = P.Position();
    P.SetPosition(save);
    return r;
  }

  void Truncate(int line) {
    if (int(Out.size()) > line) Out.resize(line);
  }

  [[gnu::noinline]] void AddError(const TGNode* e, int startPos) {
    if (!e->HasErr || HasErr) return;
    HasErr = true;
    ErrText = e->ErrText;
    ErrPos = PosText(NonBlank(startPos));
    TermFlag = e->Term;
  }

  void Forget() {
    ++Forgets;
    ClearError();
  }

  void ClearError() {
    HasErr = false;
    ErrText.clear();
    ErrPos.clear();
    TermFlag = false;
  }

  bool TextMatches(const TGNode* e, const String& token) const {
    if (!e->HasText) return true;
    if (P.CaseSensitive()) return token == e->Text;
    return token.compare(e->Text, Qt::CaseInsensitive) == 0;
  }

  [[gnu::noinline]] void Wrap(const TGNode* e, int startPos, int startLine) {
    if (e->Node == QLatin1String("uses")) {
      std::vector<String> files;
      for (int i = startLine; i < int(Out.size()); ++i)
        if (Out[i].K == TfsILLine::Leaf && Out[i].Name.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
          TfsXMLItem tmp;
          tmp.SetText(Out[i].Attrs);
          String name = tmp.GetProp(QStringLiteral("text"));
          if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2);
          files.push_back(name);
        }
      Truncate(startLine);
      int at = startLine;
      for (auto it = files.rbegin(); it != files.rend(); ++it) Owner->DoInclude(*it, Out, at, Depth);
      return;
    }
    // The opening line was put at the start line when the element began.
    String attrs = Attr("pos", PosText(NonBlank(startPos)));
    if (e->Node == QLatin1String("expr")) attrs += QLatin1Char(' ') + Attr("pos1", PosText(P.Position()));
    Out[startLine].Attrs = std::move(attrs);
    Out.push_back({TfsILLine::Close, e->Node, String()});
  }

  bool RunChildren(const TGNode* e) {
    for (const TGNode* c : e->Children)
      if (!Run(c)) return false;
    return true;
  }

  struct TNest {
    explicit TNest(RunState& S) : St(S) {
      if (++St.Depth > kMaxRunDepth) throw TTooDeep{St.P.Position()};
    }
    ~TNest() { --St.Depth; }
    RunState& St;
  };

  // Run nests once per element: it keeps its frame small (every string is
  // made in the out-of-line steps below), so that the nesting bound is a
  // small part of a thread's stack.
  bool Run(const TGNode* e) {
    const TNest nest(*this);
    ++Steps;
    const int startPos = P.Position();
    const int startLine = int(Out.size());
    if (e->Wraps) OpenLine(e);
    bool matched;
    switch (e->Kind) {
      case gkRule: matched = true; break;
      case gkSequence:
        matched = true;
        Emit(e, startPos, startLine, nullptr);
        break;
      case gkEol:
        matched = P.GetEOL();
        if (matched) Emit(e, startPos, startLine, nullptr);
        break;
      case gkRef:
        if (!e->Ref) InvalidLanguage();
        matched = RunRule(e->Ref);
        if (matched) Emit(e, startPos, startLine, nullptr);
        break;
      case gkSwitch:
      case gkOptSwitch:
        for (const TGNode* c : e->Children)
          if (Run(c)) return true;
        if (e->Kind == gkOptSwitch) return true;
        AddError(e, startPos);
        P.SetPosition(startPos);
        Truncate(startLine);
        return false;
      case gkLoop:
      case gkOptLoop: return RunLoop(e, startPos, startLine);
      case gkOptional:
        for (const TGNode* c : e->Children)
          if (!Run(c)) {
            P.SetPosition(startPos);
            Truncate(startLine);
            break;
          }
        return true;
      case gkKeyword:
        // ".." is a range, never a member: a name directly before it ends
        // there (`[lo..hi]`), without the error of a missing member name.
        if (P.CharAt(P.Position()) == QLatin1Char('.') && P.CharAt(P.Position() - 1) == QLatin1Char('.')) {
          P.SetPosition(startPos);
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
      P.SetPosition(startPos);
      Truncate(startLine);
      return false;
    }
    if (e->Kind == gkRule && !e->Node.isEmpty()) Wrap(e, startPos, startLine);
    return true;
  }

  [[noreturn, gnu::noinline]] static void InvalidLanguage() { throw EfsError(fsMessages().SInvalidLanguage); }

  [[gnu::noinline]] void OpenLine(const TGNode* e) { Out.push_back({TfsILLine::Open, e->Node, String()}); }

  // Reads the token a token element asks for; when it matches, writes what
  // the element writes for it.
  [[gnu::noinline]] bool MatchToken(const TGNode* e, int startPos, int startLine) {
    String token;
    switch (e->Kind) {
      case gkChar:
        if (!e->SkipNone) P.SkipSpaces();
        token = P.GetChar();
        break;
      case gkKeyword: token = P.GetWord(); break;
      case gkIdent: token = P.GetIdent(); break;
      case gkNumber: token = P.GetNumber(); break;
      case gkString: token = P.GetString(); break;
      case gkFRString:
        token = P.GetFRString();
        // The field's lines are written only when its closing ">" follows:
        // otherwise the "'>' expected" that comes next drops them again, and
        // building them for a long unclosed field on every attempt that
        // reaches it costs a copy of the rest of the text each time.
        if (!token.isEmpty() && P.CharAt(P.Position()) == QLatin1Char('>')) {
          // A report data field: a call of Get with the field text.
          const String pos = Attr("pos", P.GetXYPosition());
          Out.push_back({TfsILLine::Open, QStringLiteral("dsgn"), pos});
          Out.push_back(
              {TfsILLine::Leaf, QStringLiteral("node"), Attr("text", QStringLiteral("Get")) + QLatin1Char(' ') + pos});
          Out.push_back({TfsILLine::Open, QStringLiteral("expr"), pos});
          Out.push_back({TfsILLine::Leaf, QStringLiteral("string"),
                         Attr("text", QLatin1Char('\'') + token + QLatin1Char('\'')) + QLatin1Char(' ') + pos});
          Out.push_back({TfsILLine::Close, QStringLiteral("expr"), String()});
          Out.push_back({TfsILLine::Close, QStringLiteral("dsgn"), String()});
        }
        break;
      default: break;
    }
    if (P.LastPosition() > Farthest) Farthest = P.LastPosition();
    const bool matched = !token.isEmpty() && TextMatches(e, token);
    if (matched) Emit(e, startPos, startLine, &token);
    return matched;
  }

  // What a matched element (other than a rule) writes before its children:
  // its node, and the leaf of its add attribute (with the token read).
  [[gnu::noinline]] void Emit(const TGNode* e, int startPos, int startLine, const String* token) {
    if (!e->Node.isEmpty()) Wrap(e, startPos, startLine);
    if (!e->Add.isEmpty())
      Out.push_back({TfsILLine::Leaf, e->Add,
                     Attr("text", !e->AddText.isEmpty() ? e->AddText : token ? *token : String()) +
                         QLatin1Char(' ') + Attr("pos", P.GetXYPosition())});
  }

  // Reads a list's separator; false when another character stands there.
  [[gnu::noinline]] bool ReadSeparator(const TGNode* e) {
    P.SkipSpaces();
    return P.GetChar() == e->Text;
  }

  [[gnu::noinline]] bool RunLoop(const TGNode* e, int startPos, int startLine) {
    const bool hasSep = e->HasText && !e->Text.isEmpty();
    int passes = 0;
    bool lastFailed = false;
    int goodPos = startPos;
    int goodLine = startLine;
    for (;;) {
      const int passPos = P.Position();
      const int passLine = int(Out.size());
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
      goodPos = P.Position();
      goodLine = int(Out.size());
      if (hasSep && !ReadSeparator(e)) {
        P.SetPosition(goodPos);
        break;
      }
      if (P.Position() == passPos) break;
    }
    P.SetPosition(goodPos);
    Truncate(goodLine);
    if (passes > 1) {
      if (e->SkipForget || TermFlag) Forget();
      return true;
    }
    if (e->Kind == gkOptLoop) return true;
    return !lastFailed;
  }
};

bool TfsILParser::MakeLines(const String& Text, std::vector<TfsILLine>& Lines, int Depth) {
  FParser->SetText(Text);
  int start = 1;
  // A first line "#language Name" selects the language of the text.
  if (Text.startsWith(QLatin1Char('#'))) {
    FParser->SetPosition(2);
    if (FParser->GetIdent().compare(QLatin1String("language"), Qt::CaseInsensitive) == 0) {
      int eol = Text.indexOf(QLatin1Char('\r'));
      const int lf = Text.indexOf(QLatin1Char('\n'));
      if (eol < 0 || (lf >= 0 && lf < eol)) eol = lf;
      const int nameFrom = FParser->Position() - 1;
      const String lang = (eol < 0 ? Text.mid(nameFrom) : Text.mid(nameFrom, eol - nameFrom)).trimmed();
      SelectLanguage(lang);
      FParser->SetText(Text);
      if (eol < 0) {
        start = Text.size() + 1;
      } else {
        start = eol + 2;
        if (Text.at(eol) == QLatin1Char('\r') && eol + 1 < Text.size() && Text.at(eol + 1) == QLatin1Char('\n'))
          start = eol + 3;
      }
    }
  }
  FParser->SetPosition(start);
  if (!FGrammar || !FGrammar->Program) throw EfsError(fsMessages().SInvalidLanguage);

  RunState st(this, *FParser, *FGrammar, Lines, Depth);
  bool ok;
  try {
    ok = st.Run(FGrammar->Program);
  } catch (const TTooDeep& deep) {
    ok = false;
    st.HasErr = true;
    st.ErrText = fsMessages().STooDeeplyNested;
    st.ErrPos = st.PosText(st.NonBlank(deep.Pos));
  }
  if (ok && !st.HasErr) {
    // Only white space and comments may follow the program.
    for (;;) {
      FParser->SkipSpaces();
      if (!FParser->GetEOL()) break;
    }
    if (FParser->Position() <= FParser->Length()) {
      st.HasErr = true;
      st.ErrText = FGrammar->Err3;
      st.ErrPos = FParser->GetXYPosition();
      ok = false;
    }
  }
  if (!ok && !st.HasErr) {
    // A parse that stops without a message still fails, where it stopped.
    st.HasErr = true;
    st.ErrText = String::fromUtf8(SfsSyntaxError);
    st.ErrPos = st.PosText(st.Farthest);
  }
  if (FProgram) {
    FProgram->SetErrorMsg(st.HasErr ? st.ErrText : String());
    FProgram->SetErrorPos(st.HasErr ? st.ErrPos : String());
  }
  return ok && !st.HasErr;
}

bool TfsILParser::MakeILScript(const String& Text, TfsXMLDocument* Doc) {
  FUnitTexts->clear();
  FUnitTexts->emplace_back(String(), Text);
  FUsesList.clear();
  std::vector<TfsILLine> lines;
  lines.reserve(size_t(Text.size() / 3) + 16);
  bool ok;
  try {
    ok = MakeLines(Text, lines);
  } catch (const TfsUnitError& e) {
    FProgram->SetErrorMsg(e.Msg);
    FProgram->SetErrorPos(e.Pos);
    FProgram->SetErrorUnit(e.Unit);
    return false;
  }
  if (!ok) return false;
  Doc->Clear();
  TfsXMLItem* root = Doc->Root();
  root->SetName(QStringLiteral("program"));
  root->SetText(String());
  BuildTree(lines, root);
  if (FGrammar->Types) root->Add()->Assign(FGrammar->Types);
  return true;
}

void TfsILParser::DoInclude(const String& UnitName, std::vector<TfsILLine>& Lines, int& At, int Depth) {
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) RaiseMsg<EFOpenError>(SfsCannotOpenFile, path, f.errorString());
    text = String::fromUtf8(f.readAll());
  }

  std::vector<TfsILLine> unit;
  if (!text.trimmed().isEmpty()) {
    TfsILParser child(FProgram);
    child.FUnitTexts = FUnitTexts;
    child.FUnitName = UnitName;
    child.SelectLanguage(FLangName);
    child.FUsesList = FUsesList;
    FUnitTexts->emplace_back(UnitName, text);
    const String savedMsg = FProgram->ErrorMsg(), savedPos = FProgram->ErrorPos();
    const bool ok = child.MakeLines(text, unit, Depth);
    if (!ok) throw TfsUnitError{FProgram->ErrorMsg(), FProgram->ErrorPos(), UnitName};
    FProgram->SetErrorMsg(savedMsg);
    FProgram->SetErrorPos(savedPos);
    FUsesList = child.FUsesList;
    unit.insert(unit.begin(), TfsILLine{TfsILLine::Open, QStringLiteral("program"), String()});
    if (child.FGrammar->Types) AppendItemLines(child.FGrammar->Types, unit);
    unit.push_back({TfsILLine::Close, QStringLiteral("program"), String()});
  }
  std::vector<TfsILLine> block;
  block.reserve(unit.size() + 2);
  block.push_back({TfsILLine::Open, QStringLiteral("uses"), Attr("unit", UnitName)});
  for (TfsILLine& l : unit) block.push_back(std::move(l));
  block.push_back({TfsILLine::Close, QStringLiteral("uses"), String()});
  Lines.insert(Lines.begin() + At, std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
  At += int(block.size());
}
