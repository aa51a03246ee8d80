// Parser and evaluator of the dataset Filter text.

#include "platform/data/FilterExpr.h"

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>

#include <algorithm>
#include <vector>

struct TFilterExpression::Node {
  enum Kind { Or, And, Not, Compare, Like, IsNull, Field, Const };
  Kind kind;
  String op;  // comparison operator
  bool negate = false;
  String name;  // field name
  TField* field = nullptr;
  TDataSet* boundTo = nullptr;
  Variant value;  // constant
  QChar escape;   // LIKE's escape character (none: null)
  std::unique_ptr<Node> a, b;
  // The operands of OR and AND, left to right: a chain of any length is one
  // node, so that neither evaluating nor freeing it goes deeper.
  std::vector<std::unique_ptr<Node>> items;
  explicit Node(Kind k) : kind(k) {}
};

using Node = TFilterExpression::Node;

namespace {

// The longest filter text read, in characters, as for the grid's filter
// texts; no real filter comes near it.
constexpr int kMaxFilterTextLength = 4 << 20;
// Parentheses and NOTs nested deeper than this are refused: the parser and
// the evaluator go one level down the stack for each.
constexpr int kMaxFilterNesting = 256;

constexpr char SFilterTooLong[] = "Filter expression is %1 characters long, more than the %2 allowed";
constexpr char SFilterTooDeep[] = "parentheses and NOT nested more than %1 deep";
// A part of a LIKE pattern between two '%' that holds '_' (or '?') is
// matched by a scan whose cost per character of the value grows with the
// part's length: no real pattern comes near this one.
constexpr qsizetype kMaxLikeWildcardPart = 4096;
constexpr char SLikePartTooLong[] =
    "LIKE pattern has a part of %1 characters with a one-character wildcard, more than the %2 allowed";

// The start of a text for a message: at most 100 characters and "…".
String Quoted(const String& text) { return text.size() > 100 ? text.left(100) + QChar(0x2026) : text; }

[[noreturn]] void SyntaxError(const String& text, const String& what) {
  RaiseMsg<EDatabaseError>(SFilterSyntax, Quoted(text), what);
}

struct Token {
  enum Type { End, Ident, Field, Text, Number, Op, LParen, RParen };
  Type type = End;
  String text;
};

class Lexer {
 public:
  explicit Lexer(const String& s) : FS(s) {}
  Token Next() {
    while (FPos < FS.size() && FS[FPos].isSpace()) ++FPos;
    Token t;
    if (FPos >= FS.size()) return t;
    const QChar c = FS[FPos];
    if (c == QLatin1Char('(')) {
      ++FPos;
      t.type = Token::LParen;
      return t;
    }
    if (c == QLatin1Char(')')) {
      ++FPos;
      t.type = Token::RParen;
      return t;
    }
    if (c == QLatin1Char('[')) {
      const int end = FS.indexOf(QLatin1Char(']'), FPos + 1);
      if (end < 0) SyntaxError(FS, RtlMsg(SFilterMissingBracket));
      t.type = Token::Field;
      t.text = FS.mid(FPos + 1, end - FPos - 1);
      FPos = end + 1;
      return t;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const QChar q = c;
      ++FPos;
      String s;
      for (;;) {
        if (FPos >= FS.size()) SyntaxError(FS, RtlMsg(SFilterUnterminatedString));
        if (FS[FPos] == q) {
          if (FPos + 1 < FS.size() && FS[FPos + 1] == q) {
            s += q;
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        s += FS[FPos++];
      }
      t.type = Token::Text;
      t.text = s;
      return t;
    }
    if (c.isDigit() || (c == QLatin1Char('.') && FPos + 1 < FS.size() && FS[FPos + 1].isDigit())) {
      const int start = FPos;
      while (FPos < FS.size() && (FS[FPos].isDigit() || FS[FPos] == QLatin1Char('.'))) ++FPos;
      if (FPos < FS.size() && (FS[FPos] == QLatin1Char('e') || FS[FPos] == QLatin1Char('E'))) {
        ++FPos;
        if (FPos < FS.size() && (FS[FPos] == QLatin1Char('+') || FS[FPos] == QLatin1Char('-'))) ++FPos;
        while (FPos < FS.size() && FS[FPos].isDigit()) ++FPos;
      }
      t.type = Token::Number;
      t.text = FS.mid(start, FPos - start);
      return t;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      const int start = FPos;
      while (FPos < FS.size() && (FS[FPos].isLetterOrNumber() || FS[FPos] == QLatin1Char('_'))) ++FPos;
      t.type = Token::Ident;
      t.text = FS.mid(start, FPos - start);
      return t;
    }
    static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
      const String o = QString::fromLatin1(op);
      if (FS.mid(FPos, o.size()) == o) {
        FPos += int(o.size());
        t.type = Token::Op;
        t.text = o == QLatin1String("!=") ? QStringLiteral("<>") : o;
        return t;
      }
    }
    SyntaxError(FS, RtlMsg(SFilterUnexpectedChar, c));
  }

 private:
  const String& FS;
  int FPos = 0;
};

class Parser {
 public:
  explicit Parser(const String& text) : FText(text), FLex(text) { Advance(); }

  std::unique_ptr<Node> Parse() {
    auto n = ParseOr();
    if (FTok.type != Token::End) SyntaxError(FText, RtlMsg(SFilterUnexpected, Describe()));
    return n;
  }

 private:
  void Advance() { FTok = FLex.Next(); }
  bool IsKeyword(const char* kw) const {
    return FTok.type == Token::Ident && FTok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
  }
  String Describe() const { return FTok.type == Token::End ? RtlMsg(SFilterEnd) : FTok.text; }

  // Operands read by `operand`, joined left to right by the keyword into one
  // node.
  std::unique_ptr<Node> ParseChain(const char* keyword, Node::Kind kind, std::unique_ptr<Node> (Parser::*operand)()) {
    auto first = (this->*operand)();
    if (!IsKeyword(keyword)) return first;
    auto n = std::make_unique<Node>(kind);
    n->items.push_back(std::move(first));
    while (IsKeyword(keyword)) {
      Advance();
      n->items.push_back((this->*operand)());
    }
    return n;
  }

  std::unique_ptr<Node> ParseOr() { return ParseChain("or", Node::Or, &Parser::ParseAnd); }
  std::unique_ptr<Node> ParseAnd() { return ParseChain("and", Node::And, &Parser::ParseNot); }

  // One level deeper for a parenthesis or a NOT; refused past the limit.
  void Enter() {
    if (++FDepth > kMaxFilterNesting) SyntaxError(FText, RtlMsg(SFilterTooDeep, kMaxFilterNesting));
  }

  std::unique_ptr<Node> ParseNot() {
    if (IsKeyword("not")) {
      Advance();
      Enter();
      auto n = std::make_unique<Node>(Node::Not);
      n->a = ParseNot();
      --FDepth;
      return n;
    }
    return ParseComparison();
  }

  std::unique_ptr<Node> ParseComparison() {
    auto left = ParseOperand();
    if (FTok.type == Token::Op) {
      auto n = std::make_unique<Node>(Node::Compare);
      n->op = FTok.text;
      Advance();
      n->a = std::move(left);
      n->b = ParseOperand();
      return n;
    }
    bool negate = false;
    if (IsKeyword("not")) {
      Advance();
      negate = true;
      if (!IsKeyword("like")) SyntaxError(FText, RtlMsg(SFilterLikeExpected));
    }
    if (IsKeyword("like")) {
      Advance();
      auto n = std::make_unique<Node>(Node::Like);
      n->negate = negate;
      n->a = std::move(left);
      n->b = ParseOperand();
      if (IsKeyword("escape")) {
        Advance();
        if (FTok.type != Token::Text || FTok.text.size() != 1) SyntaxError(FText, RtlMsg(SFilterEscapeExpected));
        n->escape = FTok.text[0];
        Advance();
      }
      return n;
    }
    if (IsKeyword("is")) {
      Advance();
      auto n = std::make_unique<Node>(Node::IsNull);
      if (IsKeyword("not")) {
        n->negate = true;
        Advance();
      }
      if (!IsKeyword("null")) SyntaxError(FText, RtlMsg(SFilterNullExpected));
      Advance();
      n->a = std::move(left);
      return n;
    }
    return left;
  }

  std::unique_ptr<Node> ParseOperand() {
    switch (FTok.type) {
      case Token::LParen: {
        Advance();
        Enter();
        auto n = ParseOr();
        if (FTok.type != Token::RParen) SyntaxError(FText, RtlMsg(SFilterMissingParen));
        Advance();
        --FDepth;
        return n;
      }
      case Token::Field: {
        auto n = std::make_unique<Node>(Node::Field);
        n->name = FTok.text.trimmed();
        Advance();
        return n;
      }
      case Token::Text: {
        auto n = std::make_unique<Node>(Node::Const);
        n->value = Variant(FTok.text);
        Advance();
        return n;
      }
      case Token::Number: {
        auto n = std::make_unique<Node>(Node::Const);
        bool ok = false;
        const qlonglong i = FTok.text.toLongLong(&ok);
        if (ok)
          n->value = Variant(Int64(i));
        else {
          const double d = FTok.text.toDouble(&ok);
          if (!ok) SyntaxError(FText, RtlMsg(SFilterBadNumber, FTok.text));
          n->value = Variant(d);
        }
        Advance();
        return n;
      }
      case Token::Ident: {
        auto n = std::make_unique<Node>(Node::Const);
        if (IsKeyword("null")) {
          n->value = Variant::Null();
        } else if (IsKeyword("true")) {
          n->value = Variant(true);
        } else if (IsKeyword("false")) {
          n->value = Variant(false);
        } else {
          n = std::make_unique<Node>(Node::Field);
          n->name = FTok.text;
        }
        Advance();
        return n;
      }
      default: SyntaxError(FText, RtlMsg(SFilterOperandExpected, Describe()));
    }
  }

  const String& FText;
  Lexer FLex;
  Token FTok;
  int FDepth = 0;  // parentheses and NOTs open
};

bool IsNullish(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

bool IsDateField(const TField* f) {
  const TFieldType t = f->DataType();
  return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp || t == ftOraTimeStamp;
}

// A constant converted to the kind of the field it is compared with.
Variant CoerceConst(const Variant& c, const TField* field) {
  if (!field || !c.IsText()) return c;
  if (IsDateField(field)) {
    TDateTime d;
    if (TryStrToDateTime(c.AsString(), d)) return Variant::FromDateTime(d);
    RaiseMsg<EConvertError>(SInvalidDateTime, c.AsString());
  }
  const TFieldType t = field->DataType();
  if (t == ftBoolean) {
    bool b;
    if (TryStrToBool(c.AsString(), b)) return Variant(b);
    return c;
  }
  if (dynamic_cast<const TNumericField*>(field)) {
    double d;
    if (TryStrToFloat(c.AsString(), d)) return Variant(d);
    String s = c.AsString();
    s.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    if (TryStrToFloat(s, d)) return Variant(d);
    RaiseMsg<EConvertError>(SInvalidFloat, c.AsString());
  }
  return c;
}

// One position of a LIKE pattern between two '%': a character, or '_' (any
// one character).
struct TLikeChar {
  QChar C;
  bool Any = false;
  bool Matches(QChar T) const { return Any || C == T; }
};
// A part of the pattern: its positions in the pattern's flat list.
struct TLikeSegment {
  const TLikeChar* Chars;
  qsizetype Size;
};

bool LikeSegmentAt(const QChar* T, const TLikeSegment& Seg) {
  for (qsizetype i = 0; i < Seg.Size; ++i)
    if (!Seg.Chars[i].Matches(T[i])) return false;
  return true;
}

bool HasAnyOne(const TLikeSegment& Seg) {
  return std::any_of(Seg.Chars, Seg.Chars + Seg.Size, [](const TLikeChar& c) { return c.Any; });
}

// A part with '_' at most this long is tried at every place directly.
constexpr qsizetype kShortWildcardPart = 16;

// The first place in T[From, End) where Seg matches whole, or -1. A segment
// of characters only is found by Knuth-Morris-Pratt, a long one with '_' by
// the bit-parallel shift-and scan: neither goes back in the text, so a long
// value against a long pattern costs their sum (shift-and: each character
// of the value costs the part's length in 64-character words, which is
// bounded). Border is room for the segment's borders.
qsizetype FindLikeSegment(const QChar* T, qsizetype From, qsizetype End, const TLikeSegment& Seg,
                          std::vector<qsizetype>& Border) {
  const qsizetype m = Seg.Size;
  const TLikeChar* p = Seg.Chars;
  if (m == 0) return From;
  if (End - From < m) return -1;
  if (!HasAnyOne(Seg)) {
    if (Border.size() < size_t(m)) Border.resize(size_t(m));
    Border[0] = 0;
    for (qsizetype i = 1, k = 0; i < m; ++i) {
      while (k > 0 && p[i].C != p[k].C) k = Border[size_t(k - 1)];
      if (p[i].C == p[k].C) ++k;
      Border[size_t(i)] = k;
    }
    for (qsizetype i = From, k = 0; i < End; ++i) {
      while (k > 0 && T[i] != p[k].C) k = Border[size_t(k - 1)];
      if (T[i] == p[k].C) ++k;
      if (k == m) return i - m + 1;
    }
    return -1;
  }
  if (m <= kShortWildcardPart) {
    for (qsizetype i = From; i + m <= End; ++i)
      if (LikeSegmentAt(T + i, Seg)) return i;
    return -1;
  }
  // Shift-and: bit j of the state is set where the first j + 1 positions of
  // the segment match the text just read.
  const size_t words = size_t((m + 63) / 64);
  std::vector<quint64> anyMask(words, 0);
  QHash<char16_t, std::vector<quint64>> masks;
  for (qsizetype j = 0; j < m; ++j)
    if (p[j].Any) anyMask[size_t(j / 64)] |= quint64(1) << (j % 64);
  for (qsizetype j = 0; j < m; ++j)
    if (!p[j].Any) {
      auto it = masks.find(p[j].C.unicode());
      if (it == masks.end()) it = masks.insert(p[j].C.unicode(), anyMask);
      (*it)[size_t(j / 64)] |= quint64(1) << (j % 64);
    }
  std::vector<quint64> state(words, 0);
  const quint64 last = quint64(1) << ((m - 1) % 64);
  for (qsizetype i = From; i < End; ++i) {
    const auto it = masks.constFind(T[i].unicode());
    const std::vector<quint64>& mask = it == masks.constEnd() ? anyMask : *it;
    quint64 carry = 1;
    for (size_t w = 0; w < words; ++w) {
      const quint64 next = state[w] >> 63;
      state[w] = ((state[w] << 1) | carry) & mask[w];
      carry = next;
    }
    if (state[words - 1] & last) return i - m + 1;
  }
  return -1;
}

}  // namespace

bool FilterLikeMatch(const String& text, const String& pattern, bool caseInsensitive, QChar escape) {
  const String t = caseInsensitive ? text.toLower() : text;
  const String p = caseInsensitive ? pattern.toLower() : pattern;
  const QChar* value = t.constData();
  const qsizetype n = t.size();
  // The pattern is read one segment (the part up to a '%' or '*') at a
  // time; an escaped character (escape, then any character) stands for
  // itself. The first segment holds the start, the last the end, and the
  // ones between are each taken at their first place after the one before:
  // a later place would leave less room for the rest, never more.
  const QChar esc = caseInsensitive ? escape.toLower() : escape;
  std::vector<TLikeChar> chars;
  std::vector<qsizetype> border;
  bool first = true;
  qsizetype at = 0;
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QChar c = p[i];
    if (!esc.isNull() && c == esc && i + 1 < p.size()) {
      chars.push_back({p[++i], false});
      continue;
    }
    if (c != QLatin1Char('*') && c != QLatin1Char('%')) {
      chars.push_back({c, c == QLatin1Char('_') || c == QLatin1Char('?')});
      continue;
    }
    const TLikeSegment part{chars.data(), qsizetype(chars.size())};
    if (first) {
      if (part.Size > n || !LikeSegmentAt(value, part)) return false;
      at = part.Size;
      first = false;
    } else {
      if (part.Size > kMaxLikeWildcardPart && HasAnyOne(part))
        RaiseMsg<EDatabaseError>(SLikePartTooLong, part.Size, kMaxLikeWildcardPart);
      const qsizetype found = FindLikeSegment(value, at, n, part, border);
      if (found < 0) return false;
      at = found + part.Size;
    }
    chars.clear();
  }
  const TLikeSegment last{chars.data(), qsizetype(chars.size())};
  if (first) return n == last.Size && LikeSegmentAt(value, last);
  return last.Size <= n - at && LikeSegmentAt(value + n - last.Size, last);
}

TFilterExpression::TFilterExpression(const String& text, TFilterOptions options) : FOptions(options) {
  if (text.size() > kMaxFilterTextLength)
    RaiseMsg<EDatabaseError>(SFilterTooLong, text.size(), kMaxFilterTextLength);
  Parser parser(text);
  FRoot = parser.Parse();
}

TFilterExpression::~TFilterExpression() = default;

namespace {

struct Evaluator {
  TDataSet* ds;
  TFilterOptions options;

  TField* FieldOf(Node* n) {
    if (n->boundTo != ds || !n->field) {
      n->field = ds->FieldByName(n->name);
      n->boundTo = ds;
    }
    return n->field;
  }

  Variant Value(Node* n) {
    switch (n->kind) {
      case Node::Field: return FieldOf(n)->Value();
      case Node::Const: return n->value;
      default: return Variant(Truth(n));
    }
  }

  bool Compare(Node* n) {
    Node* l = n->a.get();
    Node* r = n->b.get();
    TField* lf = l->kind == Node::Field ? FieldOf(l) : nullptr;
    TField* rf = r->kind == Node::Field ? FieldOf(r) : nullptr;
    Variant lv = Value(l);
    Variant rv = Value(r);
    const String& op = n->op;
    const bool lnull = IsNullish(lv), rnull = IsNullish(rv);
    // "= NULL" and "<> NULL" test for a missing value.
    if ((r->kind == Node::Const && rnull) || (l->kind == Node::Const && lnull)) {
      const bool isNull = (r->kind == Node::Const && rnull) ? lnull : rnull;
      if (op == QLatin1String("=")) return isNull;
      if (op == QLatin1String("<>")) return !isNull;
      return false;
    }
    if (lnull || rnull) return false;
    if (r->kind == Node::Const) rv = CoerceConst(rv, lf);
    if (l->kind == Node::Const) lv = CoerceConst(lv, rf);
    int cmp;
    if (lv.IsText() && rv.IsText()) {
      String ls = lv.AsString(), rs = rv.AsString();
      const Qt::CaseSensitivity cs = options.Contains(foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
      if (!options.Contains(foNoPartialCompare) && r->kind == Node::Const && rs.endsWith(QLatin1Char('*')) &&
          (op == QLatin1String("=") || op == QLatin1String("<>"))) {
        const bool starts = ls.startsWith(rs.left(rs.size() - 1), cs);
        return op == QLatin1String("=") ? starts : !starts;
      }
      cmp = ls.compare(rs, cs);
    } else {
      cmp = VarCompare(lv, rv);
    }
    if (op == QLatin1String("=")) return cmp == 0;
    if (op == QLatin1String("<>")) return cmp != 0;
    if (op == QLatin1String("<")) return cmp < 0;
    if (op == QLatin1String(">")) return cmp > 0;
    if (op == QLatin1String("<=")) return cmp <= 0;
    return cmp >= 0;
  }

  bool Truth(Node* n) {
    switch (n->kind) {
      case Node::Or:
        for (const auto& item : n->items)
          if (Truth(item.get())) return true;
        return false;
      case Node::And:
        for (const auto& item : n->items)
          if (!Truth(item.get())) return false;
        return true;
      case Node::Not: return !Truth(n->a.get());
      case Node::Compare: return Compare(n);
      case Node::Like: {
        const Variant v = Value(n->a.get());
        const Variant p = Value(n->b.get());
        if (IsNullish(v) || IsNullish(p)) return false;
        const bool m = FilterLikeMatch(VarToStr(v), VarToStr(p), true, n->escape);
        return n->negate ? !m : m;
      }
      case Node::IsNull: {
        const bool isNull = IsNullish(Value(n->a.get()));
        return n->negate ? !isNull : isNull;
      }
      case Node::Field:
      case Node::Const: {
        const Variant v = Value(n);
        if (IsNullish(v)) return false;
        return v.AsBoolean();
      }
    }
    return false;
  }
};

}  // namespace

bool TFilterExpression::Evaluate(TDataSet* dataSet) {
  Evaluator e{dataSet, FOptions};
  return e.Truth(FRoot.get());
}
