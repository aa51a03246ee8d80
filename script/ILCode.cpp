/*
 * Keeps the intermediate script as flat records in preorder: a record's size counts itself and its
 * descendants, so a subtree is one contiguous run. Names are atoms, and a record only says where
 * its text lies: in a unit's source, the pool, the atom table or a raw attribute string. Records
 * do not know their unit, so callers pass it along and change it below a uses element. SaveTo and
 * LoadFrom convert to and from the XML tree; loaded records keep their attributes raw and are
 * searched on demand.
 */
#include "script/ILCode.h"

#include "script/XMLDocument.h"

#include "platform/rtl/XmlScanner.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>

// ---------------------------------------------------------------- positions

String TfsSourcePos::Text() const {
  if (Line < 0) return String();
  return QString::number(Line) + QLatin1Char(':') + QString::number(Col);
}

TfsSourcePos TfsSourcePos::FromText(QStringView Text) {
  const qsizetype colon = Text.indexOf(QLatin1Char(':'));
  if (colon <= 0 || colon + 1 >= Text.size()) return {};
  auto number = [](QStringView s, int& out) {
    qint64 v = 0;
    for (QChar c : s) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      v = v * 10 + (c.unicode() - u'0');
      // Tested after each digit, so the next multiplication by ten stays far inside 64 bits.
      if (v > 0x7FFFFFFF) return false;
    }
    out = int(v);
    return true;
  };
  TfsSourcePos p;
  if (!number(Text.left(colon), p.Line) || !number(Text.mid(colon + 1), p.Col)) return {};
  return p;
}

// ---------------------------------------------------------------- atoms

namespace {

// Atoms are never taken back. The lower-case atom of each is kept in blocks
// that never move, so that reading it (the tree builder asks for every
// element it looks at) takes no lock; texts and new atoms are looked up and
// made under the lock.
constexpr int kAtomBlockBits = 10;
constexpr int kAtomBlocks = 64;  // 65,536 atoms

struct TAtomTable {
  std::mutex Lock;
  std::vector<String> Texts;
  QHash<String, uint16_t> Index;
  std::atomic<uint16_t*> Kinds[kAtomBlocks] = {};

  TAtomTable() {
    // The order is the numbering: interned into an empty table, the first name gets atom 0, the
    // next 1, so the list has to match the ila constants. "Get" stands last because fsILAtomKind
    // takes every atom before it as its own kind.
    static const char* const kWellKnown[ilaWellKnownCount] = {
        "program",   "uses",       "file",         "dsgn",        "node",         "expr",       "string",
        "number",    "op",         "ident",        "type",        "name",         "var",        "const",
        "array",     "dim",        "init",         "procedure",   "function",     "parameters", "varparams",
        "varparam",  "assignstmt", "callstmt",     "modificator", "compoundstmt", "ifstmt",     "thenstmt",
        "elsestmt",  "casestmt",   "caseselector", "forstmt",     "downto",       "vbforstmt",  "cppforstmt",
        "whilestmt", "repeatstmt", "inverse",      "trystmt",     "finallystmt",  "exceptstmt", "with",
        "break",     "continue",   "exit",         "return",      "delete",       "empty",      "addr",
        "set",       "range",      "new",          "types",       "Get"};
    for (const char* name : kWellKnown) Intern(QString::fromLatin1(name));
  }

  // The caller holds Lock, except in the constructor, where nobody else sees the table yet. The
  // mutex is not recursive, so the inner call for the lower-case name must not take it.
  uint16_t Intern(const String& Name) {
    const auto found = Index.constFind(Name);
    if (found != Index.constEnd()) return found.value();
    // More distinct names than an atom holds share the last one: no grammar
    // or document comes near.
    if (Texts.size() >= size_t(kAtomBlocks) << kAtomBlockBits) return uint16_t(Texts.size() - 1);
    const uint16_t atom = uint16_t(Texts.size());
    Texts.push_back(Name);
    Index.insert(Name, atom);
    std::atomic<uint16_t*>& block = Kinds[atom >> kAtomBlockBits];
    if (!block.load(std::memory_order_relaxed))
      block.store(new uint16_t[1 << kAtomBlockBits], std::memory_order_release);
    uint16_t kind = atom;
    const String lower = Name.toLower();
    // Name is already entered, so its lower-case form gets a later atom if new: "Get" is 53, "get"
    // becomes 54, and entry 53 then holds 54.
    if (lower != Name) kind = Intern(lower);
    block.load(std::memory_order_relaxed)[atom & ((1 << kAtomBlockBits) - 1)] = kind;
    return atom;
  }
};

TAtomTable& Atoms() {
  static TAtomTable* table = new TAtomTable;  // never freed: atoms live as long as the program
  return *table;
}

}  // namespace

uint16_t fsILAtom(QStringView Name) {
  TAtomTable& t = Atoms();
  const std::lock_guard lock(t.Lock);
  return t.Intern(Name.toString());
}

const String& fsILAtomText(uint16_t Atom) {
  TAtomTable& t = Atoms();
  const std::lock_guard lock(t.Lock);
  return t.Texts[Atom];
}

uint16_t fsILAtomKind(uint16_t Atom) {
  if (Atom < ilaGetName) return Atom;  // the well-known names are lower case
  // An atom in hand was made before: its block and entry are written.
  return Atoms().Kinds[Atom >> kAtomBlockBits].load(std::memory_order_acquire)[Atom & ((1 << kAtomBlockBits) - 1)];
}

// ---------------------------------------------------------------- records

void TfsILNodes::Grow() {
  // records are written before they are read: the block is not cleared
  FBlocks.push_back(std::unique_ptr<TfsILNode[]>(new TfsILNode[kBlockSize]));
  // FLive counts the blocks in memory; FBlocks also keeps the slots that Release emptied.
  ++FLive;
}

void TfsILNodes::CopyTail(int From, std::vector<TfsILNode>& Out) const {
  Out.clear();
  Out.reserve(size_t(FSize - From));
  for (int i = From; i < FSize; ++i) Out.push_back((*this)[i]);
}

void TfsILNodes::Truncate(int Count) {
  if (Count >= FSize) return;
  FSize = Count;
  // Blocks past the end go (one spare stays, for the next appends).
  const size_t keep = size_t((FSize + kBlockSize - 1) >> kBlockBits) + 1;
  while (FBlocks.size() > keep) {
    FBlocks.pop_back();
    --FLive;
  }
}

// Frees the whole blocks before the one holding Index; Index and what follows stay readable. The
// emptied slots remain, so later records keep their numbers, and FReleased makes the next call go
// on where this one stopped. The last block is kept even for an Index past the end.
void TfsILNodes::Release(int Index) {
  const int blocks = std::min(Index >> kBlockBits, int(FBlocks.size()) - 1);
  for (; FReleased < blocks; ++FReleased) {
    FBlocks[size_t(FReleased)].reset();
    --FLive;
  }
}

// ---------------------------------------------------------------- code

TfsILCode::TfsILCode() = default;
TfsILCode::~TfsILCode() = default;

int TfsILCode::ChildCount(int Index) const {
  int n = 0;
  for (int c = First(Index); c < End(Index); c = Next(c)) ++n;
  return n;
}

// K counts from 0; -1 means there are too few children. Each call walks from the first child, so
// loop with First and Next to visit them all.
int TfsILCode::Child(int Index, int K) const {
  int c = First(Index);
  for (; c < End(Index) && K > 0; c = Next(c)) --K;
  return c < End(Index) ? c : -1;
}

int TfsILCode::LastChild(int Index) const {
  int last = -1;
  for (int c = First(Index); c < End(Index); c = Next(c)) last = c;
  return last;
}

int TfsILCode::FindChild(int Index, uint16_t Kind) const {
  for (int c = First(Index); c < End(Index); c = Next(c))
    if (this->Kind(c) == Kind) return c;
  return -1;
}

namespace {

// The value of attribute Name in an attribute text (names compared without
// regard to case).
String RawProp(const String& t, QLatin1StringView Name) {
  const int n = int(Name.size());
  const int len = int(t.size());
  for (int i = 0; i + n + 1 < len; ++i) {
    // The name must start the text or follow a space, and be followed by an equals sign and a
    // quote, so "pos" does not match "pos1".
    if (i > 0 && t[i - 1] != QLatin1Char(' ')) continue;
    if (t[i + n] != QLatin1Char('=') || t[i + n + 1] != QLatin1Char('"')) continue;
    if (QStringView(t).mid(i, n).compare(Name, Qt::CaseInsensitive) != 0) continue;
    const int start = i + n + 2;
    int end = t.indexOf(QLatin1Char('"'), start);
    if (end < 0) end = len;
    const QStringView v = QStringView(t).mid(start, end - start);
    return v.contains(QLatin1Char('&')) ? XMLToStr(v.toString()) : v.toString();
  }
  return String();
}

// Matches as RawProp does, but tells an attribute with an empty value from one that is absent.
bool RawHas(const String& t, QLatin1StringView Name) {
  const int n = int(Name.size());
  for (int i = 0; i + n + 1 < int(t.size()); ++i) {
    if (i > 0 && t[i - 1] != QLatin1Char(' ')) continue;
    if (t[i + n] == QLatin1Char('=') && t[i + n + 1] == QLatin1Char('"') &&
        QStringView(t).mid(i, n).compare(Name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

}  // namespace

bool TfsILCode::HasText(int Index) const {
  const TfsILNode& n = Nodes[Index];
  if (n.Text == itRaw) return RawHas(Pool[size_t(n.Aux)], QLatin1StringView("text"));
  return n.Text != itNone;
}

String TfsILCode::Text(int Index, int Unit) const {
  const TfsILNode& n = Nodes[Index];
  switch (n.Text) {
    // Pos is the 1-based position just after the text and Aux its length: with Pos 8 and Aux 3 the
    // text is at indexes 4 to 6.
    case itSource: return Units[size_t(Unit)].Text.mid(n.Pos - 1 - n.Aux, n.Aux);
    // Here Aux counts the two delimiters as well. With Pos 8 and Aux 5 the inner text is at
    // indexes 3 to 5, and it comes back in single quotes whatever the source used.
    case itQuoted: {
      const QStringView inner = QStringView(Units[size_t(Unit)].Text).mid(n.Pos - n.Aux, n.Aux - 2);
      String s;
      s.reserve(inner.size() + 2);
      s.append(QLatin1Char('\'')).append(inner).append(QLatin1Char('\''));
      return s;
    }
    case itPool: return Pool[size_t(n.Aux)];
    case itAtom: return fsILAtomText(uint16_t(n.Aux));
    case itRaw: return RawProp(Pool[size_t(n.Aux)], QLatin1StringView("text"));
    default: return String();
  }
}

// Source and pool texts are viewed in place; others are built in Scratch, so the view lasts only
// while Scratch is left alone.
QStringView TfsILCode::TextView(int Index, int Unit, String& Scratch) const {
  const TfsILNode& n = Nodes[Index];
  switch (n.Text) {
    case itSource: return QStringView(Units[size_t(Unit)].Text).mid(n.Pos - 1 - n.Aux, n.Aux);
    case itPool: return Pool[size_t(n.Aux)];
    default: Scratch = Text(Index, Unit); return Scratch;
  }
}

String TfsILCode::Prop(int Index, int Unit, const char* Attr) const {
  const TfsILNode& n = Nodes[Index];
  const QLatin1StringView name(Attr);
  if (n.Text == itRaw) return RawProp(Pool[size_t(n.Aux)], name);
  if (name == QLatin1StringView("text")) return Text(Index, Unit);
  if (name == QLatin1StringView("pos")) return PosText(Index, Unit);
  if (name == QLatin1StringView("pos1")) return Pos1Text(Index, Unit);
  if (name == QLatin1StringView("unit")) return UsesName(Index);
  return String();
}

TfsSourcePos TfsILCode::LineCol(int Unit, int Plain) const {
  const TfsILUnit& u = Units[size_t(Unit)];
  std::vector<int>& ends = u.LineEnds;
  if (ends.empty()) {
    ends.push_back(0);
    const QChar* p = u.Text.constData();
    const int size = int(u.Text.size());
    for (int i = 0; i < size; ++i) {
      const ushort c = p[i].unicode();
      if (c == 10 || (c == 13 && (i + 1 >= size || p[i + 1].unicode() != 10))) ends.push_back(i + 1);
    }
  }
  // The line is the number of entries below the position. The builder asks
  // in the order of the text, mostly: the line found last is tried first.
  int line;
  // Line c fits when entry c-1 is below Plain and entry c, if there is one, is not. The remembered
  // line and the one after it are tried before the binary search.
  const int c = u.Cursor;
  if (c >= 1 && c <= int(ends.size()) && ends[size_t(c - 1)] < Plain &&
      (c == int(ends.size()) || ends[size_t(c)] >= Plain))
    line = c;
  else if (c + 1 <= int(ends.size()) && ends[size_t(c)] < Plain &&
           (c + 1 == int(ends.size()) || ends[size_t(c + 1)] >= Plain))
    line = c + 1;
  else
    line = int(std::lower_bound(ends.begin(), ends.end(), Plain) - ends.begin());
  if (line < 1) line = 1;
  u.Cursor = line;
  return {line, Plain - ends[size_t(line - 1)]};
}

TfsSourcePos TfsILCode::Pos(int Index, int Unit) const {
  const TfsILNode& n = Nodes[Index];
  if (n.Text == itRaw) return TfsSourcePos::FromText(RawProp(Pool[size_t(n.Aux)], QLatin1StringView("pos")));
  if (!(n.Flags & ilfHasPos)) return {};
  return LineCol(Unit, n.Pos);
}

String TfsILCode::PosText(int Index, int Unit) const {
  const TfsILNode& n = Nodes[Index];
  if (n.Text == itRaw) return RawProp(Pool[size_t(n.Aux)], QLatin1StringView("pos"));
  if (!(n.Flags & ilfHasPos)) return String();
  return LineCol(Unit, n.Pos).Text();
}

String TfsILCode::Pos1Text(int Index, int Unit) const {
  const TfsILNode& n = Nodes[Index];
  if (n.Text == itRaw) return RawProp(Pool[size_t(n.Aux)], QLatin1StringView("pos1"));
  // Aux is a second plain position here, not a length or pool index.
  if (!(n.Flags & ilfHasPos1)) return String();
  return LineCol(Unit, n.Aux).Text();
}

int TfsILCode::UsesUnit(int Index) const {
  const TfsILNode& n = Nodes[Index];
  // A uses record keeps its unit number in Pos and its name's pool index in Aux. Loaded records
  // carry no flags and give -1.
  return (n.Flags & ilfUses) ? n.Pos : -1;
}

String TfsILCode::UsesName(int Index) const {
  const TfsILNode& n = Nodes[Index];
  if (n.Text == itRaw) return RawProp(Pool[size_t(n.Aux)], QLatin1StringView("unit"));
  return (n.Flags & ilfUses) ? Pool[size_t(n.Aux)] : String();
}

// ---------------------------------------------------------------- XML form

void TfsILCode::AppendAttrs(int Index, int Unit, String& Out) const {
  const TfsILNode& n = Nodes[Index];
  if (n.Text == itRaw) {
    Out += Pool[size_t(n.Aux)];
    return;
  }
  // Has to return early: the Pos and Aux of a uses record are no source positions.
  if (n.Flags & ilfUses) {
    Out += QLatin1String("unit=\"");
    XmlEscapeTo(Out, Pool[size_t(n.Aux)]);
    Out += QLatin1Char('"');
    return;
  }
  auto attr = [&Out](const char* name, const String& value) {
    if (!Out.isEmpty()) Out += QLatin1Char(' ');
    Out += QLatin1String(name);
    Out += QLatin1String("=\"");
    XmlEscapeTo(Out, value);
    Out += QLatin1Char('"');
  };
  if (n.Text != itNone) attr("text", Text(Index, Unit));
  if (n.Flags & ilfHasPos) attr("pos", PosText(Index, Unit));
  if (n.Flags & ilfHasPos1) attr("pos1", Pos1Text(Index, Unit));
}

// Walks the run once. Elements whose end is reached are closed first, so the top of the stack is
// the parent: with sizes 4, 2, 1, 1 record 3 closes record 1, which ends at 3, and goes under
// record 0.
std::unique_ptr<TfsXMLItem> TfsILCode::Element(int Index, int Unit) const {
  auto root = std::make_unique<TfsXMLItem>();
  // An explicit stack of the open elements and the unit each reads from.
  struct TOpen {
    TfsXMLItem* Item;
    int End;
    int Unit;
  };
  std::vector<TOpen> open;
  for (int i = Index; i < End(Index); ++i) {
    while (!open.empty() && i >= open.back().End) open.pop_back();
    TfsXMLItem* item = open.empty() ? root.get() : open.back().Item->Add();
    const int unit = open.empty() ? Unit : open.back().Unit;
    item->SetName(fsILAtomText(Nodes[i].Name));
    String attrs;
    AppendAttrs(i, unit, attrs);
    item->SetText(attrs);
    if (Nodes[i].Size > 1) {
      // The uses element itself reads from the outer unit, its children from the unit it names.
      const int inner = UsesUnit(i);
      open.push_back({item, End(i), inner >= 0 ? inner : unit});
    }
  }
  return root;
}

void TfsILCode::SaveTo(TfsXMLItem* Root) const {
  Root->Clear();
  // Built aside, then its children are moved over one at a time, always taking the first.
  std::unique_ptr<TfsXMLItem> top = Element(0, 0);
  Root->SetName(top->Name());
  Root->SetText(top->Text());
  while (top->Count() > 0) Root->AddItem(top->Extract(top->Items(0)));
}

void TfsILCode::LoadFrom(const TfsXMLItem* Root) {
  Nodes.Truncate(0);
  Pool.clear();
  Units.clear();
  // One empty unit stands in as unit 0; raw records read nothing from it.
  Units.push_back({});
  // Preorder, each element's size filled in once its subtree is written.
  struct TOpen {
    const TfsXMLItem* Item;
    int Index;
    int Next;  // the child to write next
  };
  std::vector<TOpen> open;
  auto write = [this, &open](const TfsXMLItem* x) {
    const int index = Nodes.Size();
    Pool.push_back(x->Text());
    Nodes.Append({fsILAtom(x->Name()), itRaw, 0, 0, int32_t(Pool.size() - 1), 1});
    open.push_back({x, index, 0});
  };
  write(Root);
  while (!open.empty()) {
    // Writing a child pushes onto the stack and may move it, so top is not touched after that
    // call; its Next is advanced before.
    TOpen& top = open.back();
    if (top.Next < top.Item->Count()) {
      write(top.Item->Items(top.Next++));
      continue;
    }
    // All descendants are written by now: a record at index 1 with one child closes at 3 records
    // and gets size 2.
    Nodes[top.Index].Size = Nodes.Size() - top.Index;
    open.pop_back();
  }
}
