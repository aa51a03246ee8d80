// Variant operators and comparisons. The rules are tabled in Variant.md.

#include "platform/rtl/VariantInternal.h"

#include "platform/rtl/RtlConsts.h"

#include <cmath>

using namespace VariantImpl;
using namespace VariantErrors;

namespace {

// A numeric operand, classified for the result kind. Integer kinds that fit
// 32 bits (and Booleans, as -1/0) are kInt; Currency keeps its scaled value.
enum Kind { kInt, kInt64, kCurr, kDouble, kDate };

// k decides which of the two fields counts: whole kinds and currency live in i, floats and dates
// in d, and the unused field is left 0. Reading i of a kCurr as a plain integer would be wrong by
// the factor Currency::Scale.
struct Num {
  Kind k;
  Int64 i;   // kInt, kInt64, kCurr (scaled)
  double d;  // kDouble, kDate

  double AsDouble() const {
    switch (k) {
      case kInt:
      case kInt64: return double(i);
      case kCurr: return Currency::FromRaw(i).ToDouble();
      default: return d;
    }
  }
};

// Classifies by size, not by the type the value came from: 7 becomes kInt, 3000000000 becomes
// kInt64. The kind later decides the width of shifts and whether a result must stay Int64.
Num IntNum(Int64 v) {
  const bool small = v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max();
  return Num{small ? kInt : kInt64, v, 0};
}

// The operand as a number for arithmetic; texts are read as numbers, values
// without a number raise "Invalid variant operation" (objects, arrays) or the
// conversion error (texts that are no number).
Num ToNum(const Variant& v) {
  // Null has no case here and ends in InvalidOp, so the operators test for Null before they
  // convert. A varInt64 stays kInt64 even when its value is small, which keeps results computed
  // from it wide, while a LongWord is classified by its value.
  switch (v.Kind()) {
    case varEmpty: return Num{kInt, 0, 0};
    case varBoolean: return Num{kInt, VariantAccess::B(v) ? -1 : 0, 0};
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return Num{kInt, v.RawInt(), 0};
    case varLongWord: return IntNum(v.RawInt());
    case varInt64: return Num{kInt64, v.RawInt(), 0};
    case varSingle: return Num{kDouble, 0, VariantAccess::F(v)};
    case varDouble: return Num{kDouble, 0, v.RawDouble()};
    case varDate: return Num{kDate, 0, v.RawDouble()};
    case varCurrency: return Num{kCurr, v.RawInt(), 0};
    case varOleStr:
    case varString:
    case varUString: {
      // Text may return a reference to scratch, so it has to live until NumberFromText has read
      // the string. The number made from the text then passes through this function again as a
      // numeric variant.
      String scratch;
      return ToNum(NumberFromText(VariantAccess::Text(v, scratch), v.Kind(), varDouble));
    }
    default: InvalidOp();
  }
}

// A whole-number operand for div, mod, shifts and bitwise operators: floats,
// dates and currency round half to even.
Num ToIntNum(const Variant& v) {
  Num n = ToNum(v);
  switch (n.k) {
    case kInt:
    case kInt64: return n;
    // The rounding is left to the variant's own AsInt64. The rounded value is classified anew, so
    // a Double that rounds to a 32-bit value becomes kInt and does not widen the result.
    case kCurr: return IntNum(Variant(Currency::FromRaw(n.i)).AsInt64());
    case kDouble: return IntNum(Variant(n.d).AsInt64());
    case kDate: return IntNum(VariantAccess::MakeDouble(varDate, n.d).AsInt64());
  }
  return n;
}

// With wide set the result is Int64 even if small; without it the result is Integer as long as it
// fits 32 bits.
Variant FromIntNum(Int64 v, bool wide) { return VarFromWhole(v, wide); }

// A floating result: an infinite or undefined result from finite operands is
// the processor's overflow or invalid-operation error.
double CheckFloat(double r, double a, double b) {
  // An operand that is already infinite or NaN lets such a result through without an error. Only a
  // result that became non-finite here raises, as with 1e308 * 10.
  if (!std::isfinite(r) && std::isfinite(a) && std::isfinite(b)) {
    if (std::isnan(r)) RaiseMsg<EInvalidOp>(SInvalidOp);
    RaiseMsg<EOverflow>(SOverflow);
  }
  return r;
}

// Brings a whole number to currency scale so that it can be added to a raw currency value. Arith
// calls it after floats and dates have been dealt with, because d is not looked at here.
Int64 ToCurrRaw(const Num& n) {
  if (n.k == kCurr) return n.i;
  const Int64 limit = std::numeric_limits<Int64>::max() / Currency::Scale;
  // Checked before multiplying, since signed overflow in the product would be undefined.
  if (n.i > limit || n.i < -limit) ArithmeticOverflow();
  return n.i * Currency::Scale;
}

enum Op { opAdd, opSub, opMul };

// Shared by add, subtract and multiply. The result kind is settled by precedence: a float or date
// operand makes the calculation floating, otherwise a currency operand makes it currency,
// otherwise it is whole. The order of the tests is therefore part of the rules.
Variant Arith(Op op, const Variant& a, const Variant& b) {
  // Tested before any conversion, so Null with an operand that has no number still gives Null
  // instead of an error.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const Num x = ToNum(a);
  const Num y = ToNum(b);
  if (x.k == kDouble || y.k == kDouble || x.k == kDate || y.k == kDate) {
    const double p = x.AsDouble(), q = y.AsDouble();
    double r = 0;
    switch (op) {
      case opAdd: r = p + q; break;
      case opSub: r = p - q; break;
      case opMul: r = p * q; break;
    }
    // Called for its errors alone; r itself comes back unchanged.
    CheckFloat(r, p, q);
    // A date moved by a number stays a date; the distance between two dates
    // and products are plain numbers.
    const bool date =
        (op == opAdd && (x.k == kDate || y.k == kDate)) || (op == opSub && ((x.k == kDate) != (y.k == kDate)));
    return date ? VarFromDateTime(r) : Variant(r);
  }
  if (x.k == kCurr || y.k == kCurr) {
    Int64 r = 0;
    bool overflow = false;
    if (op == opMul) {
      if (x.k == kCurr && y.k == kCurr) {
        // Both raw values carry the scale, so their product carries it twice and is divided by it
        // once. The 128-bit type holds the full product before that division.
        const __int128 wide = static_cast<__int128>(x.i) * y.i;
        __int128 q = wide / Currency::Scale;
        const __int128 rem = wide % Currency::Scale;
        const __int128 half = Currency::Scale / 2;
        // Rounds half to even. If Scale is 10000, a wide product of 25000 gives q = 2 with rem
        // 5000, exactly half, and stays 2, while 35000 gives q = 3 and goes up to 4. The remainder
        // has the sign of the product, hence the mirrored test for negative values.
        if (rem > half || (rem == half && (q & 1)))
          ++q;
        else if (rem < -half || (rem == -half && (q & 1)))
          --q;
        overflow = q > std::numeric_limits<Int64>::max() || q < std::numeric_limits<Int64>::min();
        r = Int64(q);
      } else {
        const Int64 raw = x.k == kCurr ? x.i : y.i;
        const Int64 factor = x.k == kCurr ? y.i : x.i;
        // A raw amount times a plain whole number is still at currency scale, so nothing is
        // divided or rounded.
        overflow = __builtin_mul_overflow(raw, factor, &r);
      }
    } else {
      const Int64 p = ToCurrRaw(x), q = ToCurrRaw(y);
      overflow = op == opAdd ? __builtin_add_overflow(p, q, &r) : __builtin_sub_overflow(p, q, &r);
    }
    if (overflow) ArithmeticOverflow();
    return Variant(Currency::FromRaw(r));
  }
  Int64 r = 0;
  bool whole = false;
  switch (op) {
    case opAdd: whole = VarWholeAdd(x.i, y.i, r); break;
    case opSub: whole = VarWholeSub(x.i, y.i, r); break;
    case opMul: whole = VarWholeMul(x.i, y.i, r); break;
  }
  if (!whole) {
    // Beyond Int64 the result widens to Double.
    const double p = double(x.i), q = double(y.i);
    return Variant(op == opAdd ? p + q : op == opSub ? p - q : p * q);
  }
  // Two kInt operands can still leave the 32-bit range: 2147483647 + 1 is passed on with wide
  // false and comes back as Int64.
  return FromIntNum(r, x.k == kInt64 || y.k == kInt64);
}

bool IsTextOrEmpty(const Variant& v) { return v.IsText() || v.IsEmpty(); }

}  // namespace

// Joins only when one side is text and the other is text or Empty. Text with a number is
// arithmetic, so "2" + 3 gives 5, and text with Null reaches Arith and gives Null.
Variant VarAdd(const Variant& a, const Variant& b) {
  String scratch;
  if (a.IsText() && IsTextOrEmpty(b)) return Variant(VariantAccess::Text(a, scratch) + b.AsString());
  if (b.IsText() && a.IsEmpty()) return Variant(VariantAccess::Text(b, scratch));
  return Arith(opAdd, a, b);
}

Variant VarSub(const Variant& a, const Variant& b) { return Arith(opSub, a, b); }

Variant VarMul(const Variant& a, const Variant& b) { return Arith(opMul, a, b); }

// The quotient is floating even for two whole operands: 6 / 3 gives the Double 2. A zero divisor
// is caught before dividing, with 0 / 0 reported as an invalid operation and not as a division by
// zero.
Variant VarDiv(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const double p = ToNum(a).AsDouble(), q = ToNum(b).AsDouble();
  if (q == 0) {
    if (p == 0 || std::isnan(p)) RaiseMsg<EInvalidOp>(SInvalidOp);
    RaiseMsg<EZeroDivide>(SZeroDivide);
  }
  return Variant(CheckFloat(p / q, p, q));
}

namespace {

enum IntOp { opDiv, opMod, opShl, opShr, opAnd, opOr, opXor };

// Shared by the whole-number operators. Both operands are rounded to whole numbers first, and a
// kInt64 on either side makes the result wide, except in shifts, where the left operand alone sets
// the width.
Variant IntArith(IntOp op, const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  const Num x = ToIntNum(a);
  const Num y = ToIntNum(b);
  const bool wide = x.k == kInt64 || y.k == kInt64;
  switch (op) {
    case opDiv:
    case opMod: {
      Int64 r;
      if (op == opDiv ? VarWholeDiv(x.i, y.i, r) : VarWholeMod(x.i, y.i, r)) return FromIntNum(r, wide);
      // Both helpers refuse a zero divisor, but only the division can refuse for another reason,
      // as mod by -1 answers 0. The error calls must not return, or control would run on into the
      // shift case.
      if (y.i == 0) RaiseMsg<EDivByZero>(SDivByZero);
      ArithmeticOverflow();  // the lowest Int64 divided by -1
    }
    case opShl:
    case opShr: {
      // The count is taken modulo the width, as the processor does.
      if (x.k == kInt64) {
        const unsigned n = unsigned(y.i) & 63;
        // Shifting the unsigned form makes shr fill with zeros instead of copies of the sign bit.
        const uint64_t u = uint64_t(x.i);
        return Variant(Int64(op == opShl ? u << n : u >> n));
      }
      // A 32-bit left operand never widens: 1 shl 31 gives -2147483648, 1 shl 33 gives 2 and -1
      // shr 1 gives 2147483647.
      const unsigned n = unsigned(y.i) & 31;
      const uint32_t u = uint32_t(x.i);
      return Variant(Integer(op == opShl ? u << n : u >> n));
    }
    case opAnd: return FromIntNum(x.i & y.i, wide);
    case opOr: return FromIntNum(x.i | y.i, wide);
    case opXor: return FromIntNum(x.i ^ y.i, wide);
  }
  return Variant();
}

// Stays Boolean only when both sides are Boolean. True and 6 is worked out on bits as -1 and 6,
// giving the Integer 6, and a Null on either side gives Null, even beside False.
Variant Logic(IntOp op, const Variant& a, const Variant& b) {
  if (a.Kind() == varBoolean && b.Kind() == varBoolean) {
    const bool p = VariantAccess::B(a), q = VariantAccess::B(b);
    return Variant(op == opAnd ? (p && q) : op == opOr ? (p || q) : (p != q));
  }
  return IntArith(op, a, b);
}

}  // namespace

Variant VarIntDiv(const Variant& a, const Variant& b) { return IntArith(opDiv, a, b); }
Variant VarMod(const Variant& a, const Variant& b) { return IntArith(opMod, a, b); }
Variant VarShl(const Variant& a, const Variant& b) { return IntArith(opShl, a, b); }
Variant VarShr(const Variant& a, const Variant& b) { return IntArith(opShr, a, b); }
Variant VarAnd(const Variant& a, const Variant& b) { return Logic(opAnd, a, b); }
Variant VarOr(const Variant& a, const Variant& b) { return Logic(opOr, a, b); }
Variant VarXor(const Variant& a, const Variant& b) { return Logic(opXor, a, b); }

// Logical for a Boolean, bitwise for the rest: not 0 is -1. The complement of a 32-bit value fits
// 32 bits again, so it needs no widening.
Variant VarNot(const Variant& a) {
  if (a.IsNull()) return Variant::Null();
  if (a.Kind() == varBoolean) return Variant(!VariantAccess::B(a));
  const Num x = ToIntNum(a);
  return FromIntNum(~x.i, x.k == kInt64);
}

// Floats, dates and currency are negated directly and answered in the first switch. What goes on
// to ToNum is whole numbers, Booleans, Empty and text, so negating True gives 1.
Variant VarNeg(const Variant& a) {
  switch (a.Kind()) {
    case varNull: return Variant::Null();
    case varSingle: return Variant(-VariantAccess::F(a));
    case varDouble: return Variant(-a.RawDouble());
    case varDate: return VarFromDateTime(-a.RawDouble());
    case varCurrency:
      if (a.RawInt() == std::numeric_limits<Int64>::min()) ArithmeticOverflow();
      return Variant(Currency::FromRaw(-a.RawInt()));
    default: break;
  }
  const Num x = ToNum(a);
  switch (x.k) {
    case kDouble: return Variant(-x.d);
    // The negation runs in Int64, so -2147483648 turns into 2147483648 without overflow and is
    // then returned as Int64.
    case kInt: return FromIntNum(-x.i, false);
    case kInt64:
      // The lowest Int64 has no positive counterpart, so its negation widens to Double, as an
      // overflowing sum does.
      if (x.i == std::numeric_limits<Int64>::min()) return Variant(-double(x.i));
      return Variant(-x.i);
    default: return VarSub(Variant(0), a);
  }
}

// Turns both sides into text whatever their kinds, so 1 and 2 are joined here, where VarAdd would
// sum them.
Variant VarConcat(const Variant& a, const Variant& b) { return Variant(VarToStr(a) + VarToStr(b)); }

// ---- comparisons -----------------------------------------------------------

namespace {

// Two overloads, so callers cast Booleans to Int64 explicitly; a bare bool would be ambiguous
// between them.
int Sign(Int64 a, Int64 b) { return VarWholeCompare(a, b); }
int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// Two whole numbers, or two currency values at the same scale, compare exactly. Mixed kinds meet
// as Double, where whole numbers beyond 2^53 may lose their last digits.
int CompareNums(const Num& x, const Num& y) {
  const bool xi = x.k == kInt || x.k == kInt64, yi = y.k == kInt || y.k == kInt64;
  if (xi && yi) return Sign(x.i, y.i);
  if (x.k == kCurr && y.k == kCurr) return Sign(x.i, y.i);
  return Sign(x.AsDouble(), y.AsDouble());
}

bool Comparable(const Variant& v) {
  if (VarTypeIsInteger(v.Kind())) return true;
  switch (v.Kind()) {
    case varEmpty:
    case varNull:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varBoolean:
    case varString:
    case varUString: return true;
    default: return false;
  }
}

// Text against a Boolean, a date or a number: the text is read as that kind.
int CompareTextWith(const Variant& text, const Variant& other) {
  String scratch;
  const String& s = VariantAccess::Text(text, scratch);
  // The result is seen from the text's side, so VarCompare negates it when the text is the right
  // operand. Here True counts as 1, not as the -1 of arithmetic, which puts False before True.
  if (other.Kind() == varBoolean) {
    bool b;
    if (!ParseBool(s, b)) CastError(text.Kind(), varBoolean);
    return Sign(Int64(b), Int64(VariantAccess::B(other)));
  }
  if (other.Kind() == varDate) {
    TDateTime d;
    // A text that is no date may still be a plain number, which is then taken as the date's
    // numeric value.
    if (!ParseDateTime(s, d) && !ParseFloat(s, d)) CastError(text.Kind(), varDate);
    return Sign(d, other.RawDouble());
  }
  return CompareNums(ToNum(NumberFromText(s, text.Kind(), varDouble)), ToNum(other));
}

}  // namespace

int VarCompare(const Variant& a, const Variant& b) {
  const TVarType ka = a.Kind(), kb = b.Kind();
  // A short way for the common Integer and Double pairs, with the same answers as the general path
  // below.
  if ((ka == varInteger || ka == varDouble) && (kb == varInteger || kb == varDouble)) {
    if (ka == varInteger && kb == varInteger) return Sign(a.RawInt(), b.RawInt());
    return Sign(ka == varInteger ? double(a.RawInt()) : a.RawDouble(),
                kb == varInteger ? double(b.RawInt()) : b.RawDouble());
  }
  // Null sorts below everything else and equals itself. As this precedes the Comparable test, Null
  // against an array is answered without an error.
  if (a.IsNull() || b.IsNull()) return a.IsNull() ? (b.IsNull() ? 0 : -1) : 1;
  if (!Comparable(a) || !Comparable(b)) InvalidOp();
  // Has to come before the swap below: with both sides Empty, the swapped call would swap again
  // without end.
  if (a.IsEmpty() && b.IsEmpty()) return 0;
  // Empty stands for the other side's empty value: '' , False or 0.
  if (a.IsEmpty()) return -VarCompare(b, a);
  if (b.IsEmpty()) {
    if (a.IsText()) {
      String scratch;
      return VariantAccess::Text(a, scratch).isEmpty() ? 0 : 1;
    }
    // Booleans are kept away from CompareNums, where True would be -1 and so fall below Empty.
    if (a.Kind() == varBoolean) return VariantAccess::B(a) ? 1 : 0;
    return CompareNums(ToNum(a), Num{kInt, 0, 0});
  }
  if (a.IsText() && b.IsText()) {
    String sa, sb;
    const int c = VariantAccess::Text(a, sa).compare(VariantAccess::Text(b, sb), Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.IsText()) return CompareTextWith(a, b);
  if (b.IsText()) return -CompareTextWith(b, a);
  if (a.Kind() == varBoolean && b.Kind() == varBoolean)
    return Sign(Int64(VariantAccess::B(a)), Int64(VariantAccess::B(b)));
  // A Boolean against a number takes its arithmetic value, so True equals -1 and not 1.
  return CompareNums(ToNum(a), ToNum(b));
}

namespace {

bool ArraysEqual(const Variant& a, const Variant& b) {
  const VarArrayData& x = *VariantAccess::Arr(a);
  const VarArrayData& y = *VariantAccess::Arr(b);
  // Two variants sharing one store are equal without a look at the elements.
  if (&x == &y) return true;
  // Equal counts are what lets the loop index both element lists together. The element types are
  // not compared, so an Integer 1 matches a Double 1.
  if (x.Low != y.Low || x.Count != y.Count) return false;
  for (size_t i = 0; i < x.Items.size(); ++i)
    if (!VarEqual(x.Items[i], y.Items[i])) return false;
  return true;
}

// An object reference against another value: equal only to the same object,
// or to an integer (or Empty) holding its address, so a nil reference equals 0.
bool ObjectEquals(const Variant& obj, const Variant& other) {
  const Int64 address = Int64(reinterpret_cast<intptr_t>(VariantAccess::Obj(obj)));
  switch (other.Kind()) {
    case varObject: return VariantAccess::Obj(obj) == VariantAccess::Obj(other);
    case varEmpty: return address == 0;
    default:
      if (VarTypeIsInteger(other.Kind())) return address == other.RawInt();
      InvalidOp();
  }
}

}  // namespace

// Null, objects and arrays are settled before VarCompare, which raises for the latter two. An
// array against a plain value is simply unequal, whereas an object against text raises in
// ObjectEquals.
bool VarEqual(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsObject()) return ObjectEquals(a, b);
  if (b.IsObject()) return ObjectEquals(b, a);
  if (a.IsArray() || b.IsArray()) return a.IsArray() && b.IsArray() && ArraysEqual(a, b);
  if (a.IsText() && b.IsText()) {
    String sa, sb;
    return VariantAccess::Text(a, sa) == VariantAccess::Text(b, sb);
  }
  return VarCompare(a, b) == 0;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  const bool aClear = a.IsNull() || a.IsEmpty(), bClear = b.IsNull() || b.IsEmpty();
  // Stricter than VarCompare: Empty matches only Empty and Null only Null, so Empty against 0 is
  // vrNotEqual.
  if (aClear || bClear) return a.Kind() == b.Kind() ? vrEqual : vrNotEqual;
  if (a.IsArray() || b.IsArray() || a.IsObject() || b.IsObject()) {
    // Answers an array against an object here, since VarEqual would raise for that pair.
    if (a.IsArray() != b.IsArray()) return vrNotEqual;
    return VarEqual(a, b) ? vrEqual : vrNotEqual;
  }
  const int c = VarCompare(a, b);
  return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
}

// Differs from VarEqual in that Empty does not match 0, False or an empty text.
bool VarSameValue(const Variant& a, const Variant& b) {
  if (a.IsEmpty() || a.IsNull() || b.IsEmpty() || b.IsNull()) return a.Kind() == b.Kind();
  return VarEqual(a, b);
}
