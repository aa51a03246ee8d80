// Variant: lifetime, type names, errors and conversions.

#include "platform/rtl/VariantInternal.h"

#include "platform/rtl/RtlConsts.h"

#include <cfloat>
#include <cstring>

using namespace VariantImpl;

// ---- errors ----------------------------------------------------------------

namespace {}  // namespace

namespace VariantErrors {

// Must not return: NumberFromText, for one, ends on this call with no value to give back.
void CastError(TVarType from, TVarType to) {
  RaiseMsg<EVariantTypeCastError>(SVarTypeCastError, VarTypeAsText(from), VarTypeAsText(to));
}

void OverflowError(TVarType from, TVarType to) {
  RaiseMsg<EVariantOverflowError>(SVarOverflowError, VarTypeAsText(from), VarTypeAsText(to));
}

void InvalidOp() { RaiseMsg<EVariantInvalidOpError>(SVarInvalidOp); }

void ArithmeticOverflow() { RaiseMsg<EVariantOverflowError>(SVarArithmeticOverflow); }

void BadIndex() { RaiseMsg<EVariantBadIndexError>(SVarBadIndex); }

void ArrayCreateError() { RaiseMsg<EVariantArrayCreateError>(SVarArrayCreateError); }

void NotAnArray() { RaiseMsg<EVariantInvalidArgError>(SVarNotAnArray); }

}  // namespace VariantErrors

using namespace VariantErrors;

// ---- type names and predicates -------------------------------------------

String VarTypeAsText(TVarType t) {
  // The element kind is named by a second call without the array flag, so varArray | varInteger
  // reads "Array Integer".
  if (t & varArray) return QStringLiteral("Array ") + VarTypeAsText(t & varTypeMask);
  switch (t) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varOleStr: return QStringLiteral("OleStr");
    case varDispatch: return QStringLiteral("Dispatch");
    case varError: return QStringLiteral("Error");
    case varBoolean: return QStringLiteral("Boolean");
    case varVariant: return QStringLiteral("Variant");
    case varUnknown: return QStringLiteral("Unknown");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varString: return QStringLiteral("String");
    case varUString: return QStringLiteral("UnicodeString");
    case varObject: return QStringLiteral("Object");
    // Unlisted kinds appear as at least four uppercase hex digits; 26 becomes "$001A".
    default: return QStringLiteral("$%1").arg(uint(t), 4, 16, QLatin1Char('0')).toUpper();
  }
}

// A nil object counts as clear, but Null does not.
bool VarIsClear(const Variant& v) noexcept { return v.IsEmpty() || (v.IsObject() && VariantAccess::Obj(v) == nullptr); }

bool VarIsOrdinal(const Variant& v) noexcept { return VarTypeIsInteger(v.Kind()) || v.Kind() == varBoolean; }

// Currency counts as a float here although it is held as a scaled integer. Dates do not, so
// VarIsNumeric is false for them as well.
bool VarIsFloat(const Variant& v) noexcept {
  const TVarType t = v.Kind();
  return t == varSingle || t == varDouble || t == varCurrency;
}

bool VarIsNumeric(const Variant& v) noexcept { return VarIsOrdinal(v) || VarIsFloat(v); }

// ---- lifetime --------------------------------------------------------------

Variant::Variant(unsigned long v) : FType(varInt64), FStore(sPlain) {
  // The value is kept in a signed 64-bit field, so anything above 2^63 - 1 would turn negative if
  // stored.
  if (v > uint64_t(std::numeric_limits<Int64>::max())) OverflowError(varLongWord, varInt64);
  FData.I64 = Int64(v);
}

Variant::Variant(unsigned long long v) : FType(varInt64), FStore(sPlain) {
  if (v > uint64_t(std::numeric_limits<Int64>::max())) OverflowError(varLongWord, varInt64);
  FData.I64 = Int64(v);
}

// Every text kind made here shares the same String storage and differs only in its tag. A kind
// that isn't text falls back to varUString.
Variant Variant::FromText(const String& s, TVarType textType) {
  Variant r(s);
  r.FType = IsTextKind(textType) ? textType : varUString;
  return r;
}

Variant Variant::FromBytes(QByteArray bytes) {
  Variant r;
  // Built in place in raw storage, so the FStore tag set below is what makes Release run the
  // destructor. The varString kind can also hold a String, so code must look at FStore, not FType,
  // to know which one is there.
  new (r.FData.Bytes) QByteArray(std::move(bytes));
  r.FType = varString;
  r.FStore = sBytes;
  return r;
}

// Variants without byte storage go through AsString, so Integer 12 gives the bytes "12".
// Characters outside Latin-1 do not survive.
QByteArray Variant::AsBytes() const { return FStore == sBytes ? *Bytes() : AsString().toLatin1(); }

// Copies only the payload, and FType and FStore are left to the caller. It must not run on a plain
// source, since whatever is neither text nor bytes is treated as an array, nor over a live
// payload, which would be overwritten without being destroyed.
void Variant::CopyFrom(const Variant& o) {
  if (o.FStore == sStr) {
    new (FData.S) String(*o.Str());
  } else if (o.FStore == sBytes) {
    new (FData.Bytes) QByteArray(*o.Bytes());
  } else {
    // Arrays are shared by count rather than duplicated; MutableArr makes the real copy on the
    // first write.
    o.FData.Arr->Ref.ref();
    FData.Arr = o.FData.Arr;
  }
}

void Variant::Release() noexcept {
  if (FStore == sStr) {
    Str()->~String();
  } else if (FStore == sBytes) {
    std::launder(reinterpret_cast<QByteArray*>(FData.Bytes))->~QByteArray();
  } else if (FStore == sArr) {
    if (!FData.Arr->Ref.deref()) delete FData.Arr;
  }
  // Resetting to a plain Empty makes a second Release harmless; with the old tag left in place the
  // payload would be destroyed twice.
  FStore = sPlain;
  FType = varEmpty;
  FData.I64 = 0;
}

// ---- conversions -----------------------------------------------------------

namespace {

// Rounds currency's scaled value to a whole number, half to even.
Int64 CurrencyToInt(Int64 raw) {
  Int64 q = raw / Currency::Scale;
  const Int64 r = raw % Currency::Scale;
  const Int64 half = Currency::Scale / 2;
  // Division truncates toward zero, so the remainder has the sign of raw and each sign needs its
  // own branch. The odd test settles ties: 2.5 stays 2, 3.5 becomes 4 and -3.5 becomes -4.
  if (r > half || (r == half && (q & 1)))
    ++q;
  else if (r < -half || (r == -half && (q & 1)))
    --q;
  return q;
}

Int64 DoubleToInt(double d, TVarType from, TVarType to, Int64 lo, Int64 hi) {
  const double r = RoundHalfEven(d);
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (!(r >= double(lo) && r < 9223372036854775808.0 && r <= double(hi))) OverflowError(from, to);
  return Int64(r);
}

// The value as a whole number within [lo, hi] for conversion into `to`.
Int64 ToIntRange(const Variant& v, TVarType to, Int64 lo, Int64 hi) {
  const TVarType t = v.Kind();
  Int64 r = 0;
  switch (t) {
    case varEmpty: return 0;
    // An object converts as its address, which still has to pass the range check below.
    case varObject: r = Int64(reinterpret_cast<intptr_t>(VariantAccess::Obj(v))); break;
    case varBoolean: return VariantAccess::B(v) ? -1 : 0;
    case varSingle: return DoubleToInt(VariantAccess::F(v), t, to, lo, hi);
    case varDouble:
    case varDate: return DoubleToInt(v.RawDouble(), t, to, lo, hi);
    case varCurrency: r = CurrencyToInt(v.RawInt()); break;
    case varOleStr:
    case varString:
    case varUString: {
      String scratch;
      const String& s = VariantAccess::Text(v, scratch);
      // Whole numbers are tried first because a double cannot hold all of them: 9007199254740993
      // would lose its last digit. Other numeric text is then rounded by DoubleToInt.
      if (ParseInt(s, r)) break;
      double d;
      if (ParseFloat(s, d)) return DoubleToInt(d, t, to, lo, hi);
      CastError(t, to);
    }
    default:
      if (!VarTypeIsInteger(t)) CastError(t, to);
      r = v.RawInt();
  }
  // Reached by the cases that leave the switch with a value in r; DoubleToInt does its own range
  // check.
  if (r < lo || r > hi) OverflowError(t, to);
  return r;
}

}  // namespace

namespace VariantImpl {

// Picks the kind from the text itself: Integer if it fits, then Int64, then Double, so
// "3000000000" becomes an Int64. The from and target kinds serve only the error message.
Variant NumberFromText(const String& s, TVarType from, TVarType target) {
  Int64 i;
  if (ParseInt(s, i)) {
    if (i >= std::numeric_limits<Integer>::min() && i <= std::numeric_limits<Integer>::max())
      return Variant(Integer(i));
    return Variant(i);
  }
  double d;
  if (ParseFloat(s, d)) return Variant(d);
  CastError(from, target);
}

}  // namespace VariantImpl

Integer Variant::ToInteger() const {
  // The cast loses nothing for values that ToIntRange has checked against the Integer limits.
  return Integer(
      ToIntRange(*this, varInteger, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

Int64 Variant::AsInt64() const {
  // Integer values are kept in the same 64-bit field as Int64, so both can be read directly.
  if (FType == varInt64 || FType == varInteger) return FData.I64;
  return ToIntRange(*this, varInt64, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
}

double Variant::ToDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    // True counts as -1, matching ToIntRange and AsCurrency.
    case varBoolean: return FData.B ? -1 : 0;
    case varSingle: return FData.F;
    case varDouble:
    case varDate: return FData.D;
    case varCurrency: return Currency::FromRaw(FData.I64).ToDouble();
    case varOleStr:
    case varString:
    case varUString: {
      double d;
      if (ParseFloat(TextValue(), d)) return d;
      CastError(FType, varDouble);
    }
    default:
      // Integers beyond 2^53 in magnitude may be rounded here.
      if (VarTypeIsInteger(FType)) return double(FData.I64);
      CastError(FType, varDouble);
  }
}

bool Variant::ToBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    // Tests the scaled value, so a fraction of a unit is already true. Nothing is rounded first,
    // and a Single of 0.25 is true as well.
    case varCurrency: return FData.I64 != 0;
    case varSingle: return FData.F != 0;
    case varDouble:
    case varDate: return FData.D != 0;
    case varOleStr:
    case varString:
    case varUString: {
      bool b;
      if (ParseBool(TextValue(), b)) return b;
      CastError(FType, varBoolean);
    }
    default:
      if (VarTypeIsInteger(FType)) return FData.I64 != 0;
      CastError(FType, varBoolean);
  }
}

Currency Variant::AsCurrency() const {
  switch (FType) {
    case varCurrency: return Currency::FromRaw(FData.I64);
    case varEmpty: return Currency();
    case varBoolean: return Currency::FromInt(FData.B ? -1 : 0);
    case varSingle:
    case varDouble:
    case varDate: {
      const double d = FType == varSingle ? double(FData.F) : FData.D;
      // Replaces the currency type's own overflow exception with the variant one, which names the
      // source and target kinds.
      try {
        return Currency::FromDouble(d);
      } catch (const EOverflow&) {
        OverflowError(FType, varCurrency);
      }
    }
    case varOleStr:
    case varString:
    case varUString: {
      Currency c;
      if (ParseCurr(TextValue(), c)) return c;
      CastError(FType, varCurrency);
    }
    default: {
      if (!VarTypeIsInteger(FType)) CastError(FType, varCurrency);
      // Multiplying by Scale must still fit in an Int64, so the limit is divided by it beforehand
      // and applied to both signs.
      const Int64 limit = std::numeric_limits<Int64>::max() / Currency::Scale;
      if (FData.I64 > limit || FData.I64 < -limit) OverflowError(FType, varCurrency);
      return Currency::FromInt(FData.I64);
    }
  }
}

TDateTime Variant::AsDateTime() const {
  switch (FType) {
    case varDate:
    case varDouble: return FData.D;
    case varOleStr:
    case varString:
    case varUString: {
      TDateTime d;
      if (ParseDateTime(TextValue(), d)) return d;
      CastError(FType, varDate);
    }
    case varNull:
    case varObject:
    case varDispatch:
    case varUnknown:
    case varError: CastError(FType, varDate);
    default:
      // An array's kind carries the varArray flag and matches no case label above, so it has to be
      // caught here.
      if (IsArray()) CastError(FType, varDate);
      // What remains is read as a plain number: Integer 2 becomes date value 2.0, and Empty
      // becomes 0.
      return AsDouble();
  }
}

String Variant::AsString() const {
  switch (FType) {
    case varOleStr:
    case varString:
    case varUString: return TextValue();
    case varEmpty: return String();
    case varBoolean: return BoolText(FData.B);
    case varSingle: return SingleText(FData.F);
    case varDouble: return FloatText(FData.D);
    case varDate: return DateText(FData.D);
    case varCurrency: return CurrText(Currency::FromRaw(FData.I64));
    case varObject: return IntText(Int64(reinterpret_cast<intptr_t>(FData.Obj)));
    default:
      if (VarTypeIsInteger(FType)) return IntText(FData.I64);
      // Null and arrays end here with a cast error; VarToStr is the call that accepts Null.
      CastError(FType, varUString);
  }
}

TObject* Variant::AsObject() const { return VarToObject(*this); }

// Null and Empty both give a null pointer, while any other kind that isn't an object raises,
// integers included.
TObject* VarToObject(const Variant& v) {
  switch (v.Kind()) {
    case varObject: return VariantAccess::Obj(v);
    case varEmpty:
    case varNull: return nullptr;
    default: VariantErrors::CastError(v.Kind(), varObject);
  }
}

String VarToStr(const Variant& v) { return v.IsNull() ? String() : v.AsString(); }

// Only Null and Empty yield the default; a variant holding an empty string returns that string.
String VarToStrDef(const Variant& v, const String& def) { return v.IsNull() || v.IsEmpty() ? def : v.AsString(); }

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant VarAsType(const Variant& v, TVarType t) {
  const TVarType from = v.Kind();
  // Objects skip this shortcut, and since no case below handles varObject, asking for that kind
  // ends in CastError.
  if (from == t && from != varObject) return v;
  if (t & varArray) {
    const TVarType elem = t & varTypeMask;
    if (!v.IsArray()) CastError(from, t);
    Variant r = v;
    // r still shares its block with v at this point, so detaching keeps the source unchanged, even
    // if converting a later element raises.
    VarArrayData* d = VariantAccess::MutableArr(r);
    for (Variant& item : d->Items) item = VarAsType(item, elem);
    d->ElemType = elem;
    return r;
  }
  switch (t) {
    // Empty and Null as targets discard the value whatever it was, and varVariant passes it
    // through untouched, arrays included.
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varVariant: return v;
    default: break;
  }
  // Comes after the switch above so that Null and arrays can still go to those three targets.
  if (from == varNull || v.IsArray()) CastError(from, t);
  switch (t) {
    case varShortInt: return VariantAccess::Make(t, ToIntRange(v, t, -128, 127));
    // The range is enforced during conversion, so 300 raises an overflow instead of wrapping to
    // 44.
    case varByte: return VariantAccess::Make(t, ToIntRange(v, t, 0, 255));
    case varSmallint: return VariantAccess::Make(t, ToIntRange(v, t, -32768, 32767));
    case varWord: return VariantAccess::Make(t, ToIntRange(v, t, 0, 65535));
    case varInteger: return Variant(v.AsInteger());
    case varLongWord: return VariantAccess::Make(t, ToIntRange(v, t, 0, 4294967295LL));
    // An error value with a whole-number code (a failed computation's answer).
    case varError: return VariantAccess::Make(t, ToIntRange(v, t, INT32_MIN, INT32_MAX));
    case varInt64: return Variant(v.AsInt64());
    case varSingle: {
      double d = 0;
      // Text is parsed here rather than through AsDouble so that a failure names Single as the
      // target, not Double.
      if (v.IsText()) {
        String scratch;
        if (!ParseFloat(VariantAccess::Text(v, scratch), d)) CastError(from, t);
      } else {
        d = v.AsDouble();
      }
      // Only finite values are refused: 1e39 raises, while infinities and NaN carry over to
      // Single.
      if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) OverflowError(from, t);
      return Variant(float(d));
    }
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return Variant::FromDateTime(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varOleStr:
    case varString:
    case varUString: return Variant::FromText(v.AsString(), t);
    default: CastError(from, t);
  }
}
