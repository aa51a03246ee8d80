// Reading a filter text: the lexer (blanks, words, values, lists, operator
// lexemes) and the parser of up to two conditions.
//
// Positions are 0-based here and reported 1-based. Only the space character
// is a blank. An unquoted value ends before a blank that is followed (after
// more blanks) by an operator lexeme, before "(" or ")", before "," in a list,
// or at the end of the text: "New York" is one value, "a & b" two.

#include "gridfilter/STFilterExpression.h"

#include "gridfilter/FilterConsts.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

// The operator words and their kind.
enum class TWordOp { None, Not, And, Or, Like, In, Null };

// The operator a word names, case aside. No operator word is longer than
// four characters: a longer word (a value of any length) is not looked at.
TWordOp OperatorByWord(QStringView Word) {
  const qsizetype n = Word.size();
  if (n < 2 || n > 4) return TWordOp::None;
  // Every operator word starts with one of these letters: most words and
  // values are passed over here.
  switch (Word[0].unicode()) {
    case 'n': case 'N': case 'a': case 'A': case 'o': case 'O': case 'l': case 'L': case 'i': case 'I':
    case 0x131:  // the dotless i, whose capital is I
      break;
    default: return TWordOp::None;
  }
  // Whether the word is Upper (of the word's length), case aside.
  const auto is = [Word, n](const char* Upper) {
    for (qsizetype i = 0; i < n; ++i) {
      char16_t c = Word[i].unicode();
      c = c < 0x80 ? (c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c) : Word[i].toUpper().unicode();
      if (c != char16_t(Upper[i])) return false;
    }
    return true;
  };
  switch (n) {
    case 2: return is("OR") ? TWordOp::Or : is("IN") ? TWordOp::In : TWordOp::None;
    case 3: return is("NOT") ? TWordOp::Not : is("AND") ? TWordOp::And : TWordOp::None;
    default: return is("LIKE") ? TWordOp::Like : is("NULL") ? TWordOp::Null : TWordOp::None;
  }
}

// The characters that end a word: control characters and these.
constexpr std::array<bool, 128> kWordEnds = [] {
  std::array<bool, 128> ends{};
  for (int c = 0; c < 0x20; ++c) ends[size_t(c)] = true;
  for (char c : std::string_view(" !\"&'()+,-.<=>|~")) ends[size_t(c)] = true;
  return ends;
}();

bool EndsWord(QChar c) {
  const char16_t u = c.unicode();
  return u < 128 && kWordEnds[u];
}

// Where one value stands in the text: a quoted value with its quotes; no
// value (Null) beyond the end of the text.
struct TSpan {
  int Start = -1;
  int End = -1;
  bool Quoted = false;
  bool IsNull() const { return Start < 0; }
};

// A read value, or the elements of a list. A list keeps only where its
// elements stand: their texts are made once, when the list is converted.
struct TValues {
  Variant Value;  // a single value (Null for none); not used for a list
  int Start = 0;  // where the single value starts (for conversion errors)
  std::vector<TSpan> Items;
  bool IsList = false;
};

class TParser {
 public:
  explicit TParser(const String& Text) : S(Text), N(int(Text.size())) {}

  bool Parse(TSTFilterExpressionEh& E, TSTFilterDefaultOperatorEh DefaultOperator);

 private:
  QChar At(int p) const { return p >= 0 && p < N ? S[p] : QChar(0); }

  int SkipBlanks(int p) const {
    int q = p;
    while (q < N && S[q] == QLatin1Char(' ')) ++q;
    return q < N ? q : p;
  }

  // The word at p, without a copy.
  QStringView ReadWord(int p) const {
    int q = p;
    while (q < N && !EndsWord(S[q])) ++q;
    return QStringView(S).mid(p, q - p);
  }

  [[noreturn]] void Fail(const char* Msg, int p) const { throw ESTFilterError(RtlMsg(Msg, S), p + 1); }

  // The end of the quoted value starting at p (after its closing quote), and
  // its text.
  int ScanQuoted(int p, String* Text) const {
    int q = p + 1;
    for (;;) {
      if (q >= N) Fail(SSTFilterMissingQuote, p);
      if (S[q] == QLatin1Char('\'')) {
        if (q + 1 < N && S[q + 1] == QLatin1Char('\'')) {
          if (Text) *Text += QLatin1Char('\'');
          q += 2;
          continue;
        }
        return q + 1;
      }
      if (Text) *Text += S[q];
      ++q;
    }
  }

  // Whether an operator lexeme (= to OR) starts at p. Raises what reading
  // that lexeme raises (an unclosed quote, IN without "("). Unquoted values
  // are never read here: whatever they are, they are no operator.
  bool OperatorAt(int p) const {
    const QChar c = At(p);
    if (p >= N) return false;
    if (c == QLatin1Char('\'')) {
      ScanQuoted(p, nullptr);
      return false;
    }
    switch (c.unicode()) {
      case '=':
      case '<':
      case '>':
      case '~':
      case '&':
      case '|': return true;
      case '!':
        if (At(p + 1) == QLatin1Char('=')) return true;
        return NotOperatorAt(SkipBlanks(p + 1));
      case '(': return false;
      default: break;
    }
    const QStringView w = ReadWord(p);
    switch (OperatorByWord(w)) {
      case TWordOp::None: return false;
      case TWordOp::Not: return NotOperatorAt(SkipBlanks(p + int(w.size())));
      case TWordOp::In: CheckOpenBracket(SkipBlanks(p + int(w.size()))); return true;
      default: return true;
    }
  }

  // The length of the NOT standing at p ("!" that is no "!=", or the word
  // NOT), 0 when none does.
  int NotAt(int p) const {
    if (p >= N) return 0;
    if (S[p] == QLatin1Char('!')) return At(p + 1) == QLatin1Char('=') ? 0 : 1;
    const QStringView w = ReadWord(p);
    return OperatorByWord(w) == TWordOp::Not ? int(w.size()) : 0;
  }

  // After NOT: whether LIKE, IN or NULL follows (making NOT LIKE, NOT IN,
  // NOT NULL). A NOT after NOT makes no operator, but the lexeme that ends
  // the chain is read all the same and raises what reading it raises. A
  // chain is walked once: the blanks inside a long chain of NOTs each ask
  // again, and find the rest of the chain read already.
  bool NotOperatorAt(int p) const {
    if (!FChainRead.empty() && p < N && FChainRead[size_t(p)]) return false;
    if (!NotAt(p)) return EndsNotOperator(p);
    if (FChainRead.empty()) FChainRead.assign(size_t(N), false);
    int q = p;
    for (int len = NotAt(q); len && !FChainRead[size_t(q)]; len = NotAt(q)) q = SkipBlanks(q + len);
    if (!NotAt(q)) EndsNotOperator(q);
    // The chain is marked only once its end was read without an error.
    for (int w = p; w != q && !FChainRead[size_t(w)];) {
      FChainRead[size_t(w)] = true;
      w = SkipBlanks(w + NotAt(w));
    }
    return false;
  }

  // The lexeme after a single NOT: whether it makes NOT LIKE, NOT IN or NOT
  // NULL.
  bool EndsNotOperator(int p) const {
    if (p >= N) return false;
    const QChar c = At(p);
    if (c == QLatin1Char('\'')) {
      ScanQuoted(p, nullptr);
      return false;
    }
    if (c == QLatin1Char('~')) return true;
    const QStringView w = ReadWord(p);
    switch (OperatorByWord(w)) {
      case TWordOp::Like:
      case TWordOp::Null: return true;
      case TWordOp::In: CheckOpenBracket(SkipBlanks(p + int(w.size()))); return true;
      default: return false;
    }
  }

  void CheckOpenBracket(int p) const {
    if (At(p) != QLatin1Char('(')) Fail(SSTFilterMissingBracket, p);
  }

  // The text of a value read.
  String SpanText(const TSpan& V) const {
    if (!V.Quoted) return S.mid(V.Start, V.End - V.Start);
    String text;
    ScanQuoted(V.Start, &text);
    return text;
  }
  // The unquoted text of a value, without a copy where it has no quotes.
  QStringView SpanView(const TSpan& V, String& Buffer) const {
    if (!V.Quoted) return QStringView(S).mid(V.Start, V.End - V.Start);
    Buffer.clear();
    ScanQuoted(V.Start, &Buffer);
    return Buffer;
  }

  // One value; Null beyond the end.
  TSpan ReadValue(int& p, bool PreferCommaForList) const {
    if (p >= N) return TSpan();
    if (S[p] == QLatin1Char('\'')) {
      const int start = p;
      p = ScanQuoted(p, nullptr);
      return TSpan{start, p, true};
    }
    int q = p;
    while (q < N) {
      const QChar c = S[q];
      if (c == QLatin1Char('(') || c == QLatin1Char(')')) break;
      if (c == QLatin1Char(',') && PreferCommaForList) break;
      if (c == QLatin1Char(' ')) {
        // The blanks are stepped over at once: a long run of them is read
        // once, not once from each of its blanks.
        const int r = SkipBlanks(q);
        if (r == q) {
          q = N;  // blanks up to the end
          break;
        }
        if (OperatorAt(r)) break;
        q = r;
        continue;
      }
      ++q;
    }
    const TSpan v{p, q, false};
    p = q;
    return v;
  }

  TValues ReadValues(int& p, bool PreferCommaForList) const {
    TValues r;
    r.Start = p;
    const TSpan first = ReadValue(p, PreferCommaForList);
    if (!PreferCommaForList || first.IsNull() || At(p) != QLatin1Char(',')) {
      r.Value = first.IsNull() ? Variant::Null() : Variant(SpanText(first));
      return r;
    }
    // Room for every value up to the closing bracket (commas in quotes
    // counted too), so that a long list is not moved again and again.
    size_t commas = 0;
    for (int q = p; q < N && S[q] != QLatin1Char(')'); ++q) commas += S[q] == QLatin1Char(',');
    r.Items.reserve(std::min(commas + 2, size_t(kMaxSTFilterListValues)));
    r.Items.push_back(first);
    while (!r.Items.back().IsNull() && At(p) == QLatin1Char(',')) {
      if (r.Items.size() >= size_t(kMaxSTFilterListValues))
        throw ESTFilterError(RtlMsg(SSTFilterTooManyValues, String::number(kMaxSTFilterListValues)), p + 1);
      ++p;
      r.Items.push_back(ReadValue(p, PreferCommaForList));
    }
    r.IsList = true;
    return r;
  }

  // One lexeme at p into Op (kept when it holds foIn or foNotIn: then values
  // are read); the values read go to Result.
  void GetLexeme(int& p, TSTFilterOperatorEh& Op, TValues& Result, bool PreferCommaForList) const {
    if (Op != foIn && Op != foNotIn) Op = foNon;
    Result = TValues{String(), p, {}, false};
    if (p >= N) return;
    const QChar c = S[p];
    if (c == QLatin1Char('\'') || Op == foIn || Op == foNotIn) {
      Result = ReadValues(p, PreferCommaForList);
      Op = Result.IsList ? foIn : foValue;
      return;
    }
    enum { kNone, kOperator, kNot, kIn, kOpen } kind = kNone;
    TSTFilterOperatorEh found = foNon;
    auto set = [&](TSTFilterOperatorEh o, int len) {
      kind = kOperator;
      found = o;
      p += len;
    };
    switch (c.unicode()) {
      case '=': set(foEqual, 1); break;
      case '<':
        if (At(p + 1) == QLatin1Char('>'))
          set(foNotEqual, 2);
        else if (At(p + 1) == QLatin1Char('='))
          set(foLessOrEqual, 2);
        else
          set(foLessThan, 1);
        break;
      case '>':
        if (At(p + 1) == QLatin1Char('='))
          set(foGreaterOrEqual, 2);
        else
          set(foGreaterThan, 1);
        break;
      case '!':
        if (At(p + 1) == QLatin1Char('=')) {
          set(foNotEqual, 2);
        } else {
          kind = kNot;
          ++p;
        }
        break;
      case '~': set(foLike, 1); break;
      case '&': set(foAND, 1); break;
      case '|': set(foOR, 1); break;
      case '(':
        kind = kOpen;
        ++p;
        break;
      default: {
        const QStringView w = ReadWord(p);
        const int len = int(w.size());
        switch (OperatorByWord(w)) {
          case TWordOp::None: break;
          case TWordOp::Not:
            kind = kNot;
            p += len;
            break;
          case TWordOp::In:
            kind = kIn;
            p += len;
            break;
          case TWordOp::And: set(foAND, len); break;
          case TWordOp::Or: set(foOR, len); break;
          case TWordOp::Like: set(foLike, len); break;
          case TWordOp::Null: set(foNull, len); break;
        }
      }
    }
    if (kind == kNone) {
      Result = ReadValues(p, PreferCommaForList);
      Op = Result.IsList ? foIn : Result.Value.IsNull() ? foNon : foValue;
      return;
    }
    p = SkipBlanks(p);
    switch (kind) {
      case kNot: {
        // NOT after NOT makes no operator; the lexeme after the chain is
        // read all the same.
        bool chained = false;
        for (int len = NotAt(p); len; len = NotAt(p)) {
          chained = true;
          p = SkipBlanks(p + len);
        }
        TSTFilterOperatorEh next = foNon;
        TValues ignored;
        GetLexeme(p, next, ignored, PreferCommaForList);
        if (chained)
          Op = foNon;
        else
          Op = next == foLike ? foNotLike : next == foIn ? foNotIn : next == foNull ? foNotNull : foNon;
        break;
      }
      case kIn:
        CheckOpenBracket(p);
        ++p;
        Op = foIn;
        break;
      case kOpen: Op = foNon; break;
      default: Op = found;
    }
  }

  // The operator of a bare value when no default operator applies.
  static TSTFilterOperatorEh AutoOperator(const TValues& V, TSTOperandTypeEh Type) {
    if (V.IsList) return foIn;
    return Type == botString ? foLike : foEqual;
  }

  void MakeSimpleLike(TSTFilterExpressionEh& E) const {
    E.Operator1 = foLike;
    E.Operand1 = S;
    E.Relation = foNon;
    E.Operator2 = foNon;
    E.Operand2 = Variant::Null();
  }

  Variant ConvertValue(const Variant& V, TSTOperandTypeEh Type, int Start) const;
  Variant ConvertVarStrValues(const TValues& V, TSTOperandTypeEh Type) const;

  const String S;
  const int N;
  // The NOTs of chains whose end was read (see NotOperatorAt).
  mutable std::vector<bool> FChainRead;
};

Variant TParser::ConvertValue(const Variant& V, TSTOperandTypeEh Type, int Start) const {
  if (V.IsNull()) return V;
  const String s = VarToStr(V);
  try {
    if (Type == botNumber) return StrToFloat(s);
    if (s.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0) return s;
    return Variant::FromDateTime(StrToDateTime(s.trimmed()));
  } catch (const EConvertError& e) {
    // A number or a date never begins or ends with "%": those came from a
    // default operator's wildcards.
    String operand = s.trimmed();
    while (operand.startsWith(QLatin1Char('%'))) operand.remove(0, 1);
    while (operand.endsWith(QLatin1Char('%'))) operand.chop(1);
    throw ESTFilterError(e.Message(), Start + 1, operand);
  }
}

Variant TParser::ConvertVarStrValues(const TValues& V, TSTOperandTypeEh Type) const {
  const bool converts = Type == botNumber || Type == botDateTime;
  if (!V.IsList) return V.Value.IsNull() || !converts ? V.Value : ConvertValue(V.Value, Type, V.Start);
  // The list's values are made here, each once, straight into the array.
  Variant out = VarArrayCreate({0, int(V.Items.size()) - 1}, varVariant);
  String buffer, number;
  for (int i = 0; i < int(V.Items.size()); ++i) {
    const TSpan& item = V.Items[size_t(i)];
    if (item.IsNull()) {
      VarArrayPut(out, Variant::Null(), {i});
    } else if (!converts) {
      VarArrayPut(out, SpanText(item), {i});
    } else {
      const QStringView text = SpanView(item, buffer);
      double d = 0;
      if (text.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) {
        VarArrayPut(out, Variant::Null(), {i});
      } else if (Type == botNumber && (number.resize(0), number.append(text), TryStrToFloat(number, d))) {
        VarArrayPut(out, d, {i});
      } else {
        // A date, or a number that does not read: what StrToFloat raises.
        VarArrayPut(out, ConvertValue(Variant(text.toString()), Type, item.Start), {i});
      }
    }
  }
  return out;
}

bool TParser::Parse(TSTFilterExpressionEh& E, TSTFilterDefaultOperatorEh DefaultOperator) {
  bool result = false;
  bool listMode = false;
  if (N == 0) return false;
  int p = SkipBlanks(0);
  TSTFilterOperatorEh kind = foNon;
  TSTFilterOperatorEh operandKind = foNon;
  TValues first, second;
  const int firstStart = p;
  GetLexeme(p, kind, first, listMode);

  if (kind == foValue) {
    const TSTDefaultOperatorEntryEh d = OperatorForDefaultOperators(DefaultOperator);
    if (DefaultOperator != fdoAuto) {
      E.Operator1 = d.Operator;
      if (d.TrailingWildcard || d.LeadingWildcard) {
        String s = VarToStr(first.Value);
        if (d.TrailingWildcard && !s.endsWith(QLatin1Char('%'))) s += QLatin1Char('%');
        if (d.LeadingWildcard && !s.startsWith(QLatin1Char('%'))) s.prepend(QLatin1Char('%'));
        first.Value = s;
      }
    } else {
      E.Operator1 = AutoOperator(first, E.ExpressionType);
    }
    E.Operand1 = first.Value;
  } else {
    if (kind == foNon) Fail(SSTFilterInvalidExpression, firstStart);
    E.Operator1 = kind;
    if (kind == foIn || kind == foNotIn) listMode = true;
    p = SkipBlanks(p);
    operandKind = kind;
    const int operandStart = p;
    GetLexeme(p, operandKind, first, listMode);
    if (operandKind == foNull) {
      if (E.Operator1 == foEqual)
        E.Operator1 = foNull;
      else if (E.Operator1 == foNotEqual)
        E.Operator1 = foNotNull;
      else {
        MakeSimpleLike(E);
        return false;
      }
    } else if (operandKind != foValue && operandKind != foIn) {
      Fail(SSTFilterMissingAfterOperator, operandStart);
    }
    E.Operand1 = first.Value;
    if (E.Operator1 == foIn || E.Operator1 == foNotIn) {
      p = SkipBlanks(p);
      if (At(p) != QLatin1Char(')')) {
        MakeSimpleLike(E);
        return false;
      }
      ++p;
      listMode = false;
    }
  }

  // The second condition.
  p = SkipBlanks(p);
  kind = foNon;
  const int relationStart = p;
  TValues relation;
  GetLexeme(p, kind, relation, listMode);
  if (kind == foNon && p < N) {
    MakeSimpleLike(E);
    return false;
  }
  if (kind != foNon) {
    if (kind != foAND && kind != foOR) Fail(SSTFilterMissingRelation, relationStart);
    E.Relation = kind;
    p = SkipBlanks(p);
    kind = foNon;
    const int conditionStart = p;
    GetLexeme(p, kind, second, listMode);
    if (kind == foNon) {
      if (p < N) Fail(SSTFilterWrongExpression, conditionStart);
    } else if (kind == foValue) {
      E.Operand2 = second.Value;
      E.Operator2 = AutoOperator(second, E.ExpressionType);
      result = true;
    } else {
      E.Operator2 = kind;
      if (kind == foIn || kind == foNotIn) listMode = true;
      p = SkipBlanks(p);
      const int operandStart = p;
      GetLexeme(p, operandKind, second, listMode);
      if (operandKind == foNull) {
        if (E.Operator2 == foEqual)
          E.Operator2 = foNull;
        else if (E.Operator2 == foNotEqual)
          E.Operator2 = foNotNull;
        else
          Fail(SSTFilterMissingBeforeNull, operandStart);
      } else if (operandKind != foValue && operandKind != foIn) {
        Fail(SSTFilterMissingAfterOperator, operandStart);
      }
      E.Operand2 = second.Value;
      listMode = false;
      result = true;
    }
  }

  // Final checks and conversion.
  if ((E.Relation == foAND || E.Relation == foOR) && E.Operator2 == foNon) Fail(SSTFilterInvalidExpression, N);
  auto converts = [](TSTFilterOperatorEh o) { return o >= foEqual && o <= foNotIn; };
  E.Operand1 = converts(E.Operator1) ? ConvertVarStrValues(first, E.ExpressionType) : Variant::Null();
  E.Operand2 = converts(E.Operator2) ? ConvertVarStrValues(second, E.ExpressionType) : Variant::Null();
  return result;
}

// White space and control characters at both ends go.
QStringView TrimFilterText(const String& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return QStringView(s).mid(b, e - b);
}

}  // namespace

bool ParseSTFilterExpressionEh(const String& Exp, TSTFilterExpressionEh& FExpression,
                               TSTFilterDefaultOperatorEh DefaultOperator) {
  TSTFilterExpressionEh e;
  e.ExpressionType = FExpression.ExpressionType;
  const QStringView text = TrimFilterText(Exp);
  // Positions are ints, and every message repeats the text: a text longer
  // than anyone types or pastes into a filter cell is refused as it is.
  if (text.size() > kMaxSTFilterTextLength)
    throw ESTFilterError(RtlMsg(SSTFilterTextTooLong, String::number(text.size()), String::number(kMaxSTFilterTextLength)),
                         int(kMaxSTFilterTextLength) + 1);
  TParser parser(text.size() == Exp.size() ? Exp : text.toString());
  const bool result = parser.Parse(e, DefaultOperator);
  FExpression = e;
  return result;
}
