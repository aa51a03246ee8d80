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

#include <vector>

namespace {

// The operator words and their kind.
enum class TWordOp { None, Not, And, Or, Like, In, Null };

// The operator a word names, case aside. No operator word is longer than
// four characters: a longer word (a value of any length) is not looked at.
TWordOp OperatorByWord(QStringView Word) {
  if (Word.isEmpty() || Word.size() > 4) return TWordOp::None;
  char16_t upper[4];
  for (qsizetype i = 0; i < Word.size(); ++i) {
    const char16_t c = Word[i].unicode();
    upper[i] = c < 0x80 ? (c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c) : Word[i].toUpper().unicode();
  }
  const std::u16string_view w(upper, size_t(Word.size()));
  if (w == u"NOT") return TWordOp::Not;
  if (w == u"AND") return TWordOp::And;
  if (w == u"OR") return TWordOp::Or;
  if (w == u"LIKE") return TWordOp::Like;
  if (w == u"IN") return TWordOp::In;
  if (w == u"NULL") return TWordOp::Null;
  return TWordOp::None;
}

bool EndsWord(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x20) return true;
  if (u > '~') return false;
  static constexpr std::u16string_view stops = u" !\"&'()+,-.<=>|~";
  return stops.find(u) != std::u16string_view::npos;
}

// A read value with the start of each of its elements (for conversion
// errors).
struct TValues {
  Variant Value;
  std::vector<int> Starts;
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
    if (!NotAt(p)) return EndsNotOperator(p);
    if (FChainRead.empty()) FChainRead.assign(size_t(N), false);
    std::vector<int> walked;
    int q = p;
    for (int len = NotAt(q); len && !FChainRead[size_t(q)]; len = NotAt(q)) {
      walked.push_back(q);
      q = SkipBlanks(q + len);
    }
    if (!NotAt(q)) EndsNotOperator(q);
    for (int w : walked) FChainRead[size_t(w)] = true;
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

  // One value; Null beyond the end.
  Variant ReadValue(int& p, bool PreferCommaForList) const {
    if (p >= N) return Variant::Null();
    if (S[p] == QLatin1Char('\'')) {
      String v;
      p = ScanQuoted(p, &v);
      return v;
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
    const String v = S.mid(p, q - p);
    p = q;
    return v;
  }

  TValues ReadValues(int& p, bool PreferCommaForList) const {
    TValues r;
    std::vector<Variant> values;
    if (PreferCommaForList) {
      // Room for every value up to the closing bracket (commas in quotes
      // counted too), so that a long list is not moved again and again.
      size_t commas = 0;
      for (int q = p; q < N && S[q] != QLatin1Char(')'); ++q) commas += S[q] == QLatin1Char(',');
      values.reserve(commas + 1);
      r.Starts.reserve(commas + 1);
    }
    r.Starts.push_back(p);
    values.push_back(ReadValue(p, PreferCommaForList));
    while (PreferCommaForList && !values.back().IsNull() && At(p) == QLatin1Char(',')) {
      ++p;
      r.Starts.push_back(p);
      values.push_back(ReadValue(p, PreferCommaForList));
    }
    if (values.size() == 1) {
      r.Value = values.front();
    } else {
      r.Value = VarArrayOf(values);
      r.IsList = true;
    }
    return r;
  }

  // One lexeme at p into Op (kept when it holds foIn or foNotIn: then values
  // are read); the values read go to Result.
  void GetLexeme(int& p, TSTFilterOperatorEh& Op, TValues& Result, bool PreferCommaForList) const {
    if (Op != foIn && Op != foNotIn) Op = foNon;
    Result = TValues{String(), {p}, false};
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
      Op = Result.Value.IsNull() ? foNon : (Result.IsList ? foIn : foValue);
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
    throw ESTFilterError(e.Message(), Start + 1);
  }
}

Variant TParser::ConvertVarStrValues(const TValues& V, TSTOperandTypeEh Type) const {
  if (V.Value.IsNull() || (Type != botNumber && Type != botDateTime)) return V.Value;
  if (!V.IsList) return ConvertValue(V.Value, Type, V.Starts.front());
  std::vector<Variant> out;
  const std::vector<Variant> items = STFilterOperandValues(V.Value);
  out.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].IsNull() && VarToStr(items[i]).compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
      out.push_back(Variant::Null());
    else
      out.push_back(ConvertValue(items[i], Type, V.Starts[i]));
  }
  return VarArrayOf(out);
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
