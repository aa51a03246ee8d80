#pragma once
// Variant: the runtime's dynamically typed value (empty, null, integers,
// floats, currency, dates, texts, Booleans, arrays and object references).
//
// The rules for conversions, operators and comparisons are written down as a
// table in Variant.md beside this file; tests/rtl/values_variant_test.cpp
// checks the same table row by row.
//
// Scalars live inside the value (no heap allocation); texts are QString
// (implicitly shared); arrays are shared and copied on write, so a Variant
// has value semantics: assigning an array copies it, as far as anybody can
// observe.

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/VariantWhole.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class TObject;

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;
constexpr TVarType varUString = 0x0102;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
// The internal kind of an object reference (a pointer-wide address). VarType()
// reports such a value as varInt64, so that code reading it as a number never
// cuts the address to 32 bits; VarIsObject() tells it apart. It is never made
// from a plain integer: only VarFromObject() creates one.
constexpr TVarType varObject = 0x0FF0;

// The answer of VarCompareValue.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// Exact error texts.
namespace VariantErrors {
// "Could not convert variant of type (%s) into type (%s)"
[[noreturn]] void CastError(TVarType from, TVarType to);
// "Overflow while converting variant of type (%s) into type (%s)"
[[noreturn]] void OverflowError(TVarType from, TVarType to);
// "Invalid variant operation"
[[noreturn]] void InvalidOp();
// "Arithmetic overflow"
[[noreturn]] void ArithmeticOverflow();
// "Variant or safe array index out of bounds"
[[noreturn]] void BadIndex();
// "Error creating variant or safe array"
[[noreturn]] void ArrayCreateError();
// "Variant is not an array"
[[noreturn]] void NotAnArray();
}  // namespace VariantErrors

class VarArrayData;

class Variant {
 public:
  // Unassigned (Empty).
  Variant() noexcept : FType(varEmpty), FStore(sPlain) { FData.I64 = 0; }
  Variant(bool v) noexcept : FType(varBoolean), FStore(sPlain) {
    FData.I64 = 0;
    FData.B = v;
  }
  Variant(signed char v) noexcept : FType(varShortInt), FStore(sPlain) { FData.I64 = v; }
  Variant(unsigned char v) noexcept : FType(varByte), FStore(sPlain) { FData.I64 = v; }
  Variant(short v) noexcept : FType(varSmallint), FStore(sPlain) { FData.I64 = v; }
  Variant(unsigned short v) noexcept : FType(varWord), FStore(sPlain) { FData.I64 = v; }
  Variant(int v) noexcept : FType(varInteger), FStore(sPlain) { FData.I64 = v; }
  Variant(unsigned int v) noexcept : FType(varLongWord), FStore(sPlain) { FData.I64 = v; }
  Variant(long v) noexcept : FType(varInt64), FStore(sPlain) { FData.I64 = v; }
  Variant(long long v) noexcept : FType(varInt64), FStore(sPlain) { FData.I64 = v; }
  // Values above the Int64 range raise the overflow error.
  Variant(unsigned long v);
  Variant(unsigned long long v);
  Variant(float v) noexcept : FType(varSingle), FStore(sPlain) {
    FData.I64 = 0;
    FData.F = v;
  }
  Variant(double v) noexcept : FType(varDouble), FStore(sPlain) { FData.D = v; }
  Variant(Currency v) noexcept : FType(varCurrency), FStore(sPlain) { FData.I64 = v.Raw; }
  Variant(const String& v) : FType(varUString), FStore(sStr) { new (FData.S) String(v); }
  Variant(String&& v) noexcept : FType(varUString), FStore(sStr) { new (FData.S) String(std::move(v)); }
  // UTF-8 text.
  Variant(const char* v) : Variant(String::fromUtf8(v)) {}
  Variant(char* v) : Variant(String::fromUtf8(v)) {}
  Variant(const char16_t* v) : Variant(String::fromUtf16(v)) {}
  // A pointer would silently become a Boolean: object references are made
  // with VarFromObject(), texts from String or UTF-8.
  template <typename T>
  Variant(T*) = delete;
  Variant(std::nullptr_t) = delete;

  Variant(const Variant& o) : FType(o.FType), FStore(o.FStore) {
    if (FStore == sPlain)
      FData.I64 = o.FData.I64;
    else
      CopyFrom(o);
  }
  // A plain value's payload is its first eight bytes (every constructor
  // writes them whole): they alone are moved. Reading the whole union of a
  // value made just before would wait for its store to land.
  Variant(Variant&& o) noexcept : FType(o.FType), FStore(o.FStore) {
    if (FStore == sPlain)
      FData.I64 = o.FData.I64;
    else
      std::memcpy(static_cast<void*>(&FData), &o.FData, sizeof(Data));
    o.FType = varEmpty;
    o.FStore = sPlain;
    o.FData.I64 = 0;
  }
  Variant& operator=(const Variant& o) {
    if (this == &o) return *this;
    if (FStore == sPlain && o.FStore == sPlain) {
      FType = o.FType;
      FData.I64 = o.FData.I64;
      return *this;
    }
    // The same shared characters already: nothing to count or let go.
    if (FStore == sStr && o.FStore == sStr && Str()->constData() == o.Str()->constData() &&
        Str()->size() == o.Str()->size()) {
      FType = o.FType;
      return *this;
    }
    Variant tmp(o);
    Swap(tmp);
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this == &o) return *this;
    if (o.FStore == sPlain) {
      const Int64 payload = o.FData.I64;
      const TVarType type = o.FType;
      o.FType = varEmpty;
      o.FData.I64 = 0;
      if (FStore != sPlain) Release();
      FData.I64 = payload;
      FType = type;
      FStore = sPlain;
      return *this;
    }
    // Take the payload first: `o` may live inside an array this value owns.
    // QString is relocatable and the array store is a plain pointer, so the
    // payload moves bytewise.
    Data taken;
    std::memcpy(static_cast<void*>(&taken), &o.FData, sizeof(Data));
    const TVarType type = o.FType;
    const Store store = o.FStore;
    o.FType = varEmpty;
    o.FStore = sPlain;
    o.FData.I64 = 0;
    if (FStore != sPlain) Release();
    std::memcpy(static_cast<void*>(&FData), &taken, sizeof(Data));
    FType = type;
    FStore = store;
    return *this;
  }
  ~Variant() {
    if (FStore != sPlain) Release();
  }
  void Swap(Variant& o) noexcept {
    Data tmp;
    std::memcpy(static_cast<void*>(&tmp), &FData, sizeof(Data));
    std::memcpy(static_cast<void*>(&FData), &o.FData, sizeof(Data));
    std::memcpy(static_cast<void*>(&o.FData), &tmp, sizeof(Data));
    std::swap(FType, o.FType);
    std::swap(FStore, o.FStore);
  }

  static Variant Null() noexcept {
    Variant v;
    v.FType = varNull;
    return v;
  }
  static Variant Unassigned() noexcept { return Variant(); }
  static Variant FromDateTime(TDateTime v) noexcept {
    Variant r(v);
    r.FType = varDate;
    return r;
  }
  static Variant FromObject(TObject* obj) noexcept {
    Variant r;
    r.FType = varObject;
    r.FData.Obj = obj;
    return r;
  }
  // A text kept under one of the text type codes (varOleStr, varString,
  // varUString).
  static Variant FromText(const String& s, TVarType textType);
  // An 8-bit text (varString) kept as its bytes, one character a byte (the
  // bytes of a blob): it reads as the Latin-1 text of the bytes, and AsBytes
  // gives them back without a copy.
  static Variant FromBytes(QByteArray bytes);

  // The type code as VarType() reports it (varArray | element type for
  // arrays, varInt64 for object references).
  TVarType VType() const noexcept { return FType == varObject ? varInt64 : FType; }
  // The internal kind: as VType() but varObject for object references.
  TVarType Kind() const noexcept { return FType; }

  bool IsEmpty() const noexcept { return FType == varEmpty; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsArray() const noexcept { return (FType & varArray) != 0; }
  bool IsText() const noexcept { return FStore == sStr || FStore == sBytes; }
  bool IsObject() const noexcept { return FType == varObject; }
  // Neither a text nor an array: the value holds nothing to release or
  // share, its bytes are the whole of it.
  bool IsPlain() const noexcept { return FStore == sPlain; }
  // The string a Unicode text value holds, read in place (no copy, no
  // count); nullptr for any other value, the bytes of FromBytes included.
  const String* TextRef() const noexcept { return FStore == sStr ? Str() : nullptr; }

  // Conversions (the table's "conversions" rows). Null raises the conversion
  // error in each of them; Empty gives 0, False, the zero date or ''. Use
  // VarToStr() for a text that is '' for Null.
  Integer AsInteger() const { return FType == varInteger ? Integer(FData.I64) : ToInteger(); }
  Int64 AsInt64() const;
  double AsDouble() const { return FType == varDouble ? FData.D : ToDouble(); }
  bool AsBoolean() const { return FType == varBoolean ? FData.B : ToBoolean(); }
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  String AsString() const;
  // The text's characters as bytes, one a character (a character past
  // U+00FF gives '?'); the bytes themselves of a value made by FromBytes.
  QByteArray AsBytes() const;
  TObject* AsObject() const;  // VarToObject()

  explicit operator bool() const { return AsBoolean(); }

  // Array elements (one index per dimension). Element reads copy.
  Variant GetElement(std::initializer_list<int> indices) const;
  void PutElement(std::initializer_list<int> indices, const Variant& value);
  Variant operator[](int index) const { return GetElement({index}); }

  Variant& operator+=(const Variant& o);
  Variant& operator-=(const Variant& o);
  Variant& operator*=(const Variant& o);
  Variant& operator/=(const Variant& o);

  // Raw payload for fast paths of the operators; valid for the kind only.
  Int64 RawInt() const noexcept { return FData.I64; }
  double RawDouble() const noexcept { return FData.D; }

 private:
  friend class VarArrayData;
  friend struct VariantAccess;
  enum Store : uint8_t { sPlain, sStr, sArr, sBytes };

  union Data {
    Int64 I64;  // every integer kind, currency raw value
    double D;   // double, date
    float F;
    bool B;
    TObject* Obj;
    VarArrayData* Arr;
    alignas(String) unsigned char S[sizeof(String)];
    alignas(QByteArray) unsigned char Bytes[sizeof(QByteArray)];
  };

  String* Str() noexcept { return std::launder(reinterpret_cast<String*>(FData.S)); }
  const String* Str() const noexcept { return std::launder(reinterpret_cast<const String*>(FData.S)); }
  const QByteArray* Bytes() const noexcept { return std::launder(reinterpret_cast<const QByteArray*>(FData.Bytes)); }
  // The characters of a text value: a copy of the string, or the bytes read
  // as Latin-1.
  String TextValue() const { return FStore == sBytes ? String::fromLatin1(*Bytes()) : *Str(); }
  void CopyFrom(const Variant& o);
  void Release() noexcept;
  Integer ToInteger() const;
  double ToDouble() const;
  bool ToBoolean() const;

  TVarType FType;
  Store FStore;
  Data FData;
};

static_assert(sizeof(Variant) <= 32, "Variant must stay small");

inline void swap(Variant& a, Variant& b) noexcept { a.Swap(b); }

// The original runtime's free functions.
inline Variant Null() noexcept { return Variant::Null(); }
inline Variant Unassigned() noexcept { return Variant(); }

inline TVarType VarType(const Variant& v) noexcept { return v.VType(); }
inline bool VarIsType(const Variant& v, TVarType t) noexcept { return v.VType() == t; }
inline bool VarIsNull(const Variant& v) noexcept { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) noexcept { return v.IsEmpty(); }
// Empty, or an object reference to nil.
bool VarIsClear(const Variant& v) noexcept;
inline bool VarIsArray(const Variant& v) noexcept { return v.IsArray(); }
inline bool VarIsObject(const Variant& v) noexcept { return v.IsObject(); }
// The whole-number kinds: Smallint, Integer, ShortInt, Byte, Word, LongWord
// and Int64 (an object reference's kind is none of them). The one test of
// "a whole number" for every switch over the kinds; a bit test, cheap
// enough for the paths that ask it per value.
constexpr bool VarTypeIsInteger(TVarType t) noexcept {
  constexpr unsigned kWhole = (1u << varSmallint) | (1u << varInteger) | (1u << varShortInt) | (1u << varByte) |
                              (1u << varWord) | (1u << varLongWord) | (1u << varInt64);
  return t < 32 && ((1u << t) & kWhole) != 0;
}
// Integer kinds and Boolean.
bool VarIsOrdinal(const Variant& v) noexcept;
// Single, Double and Currency.
bool VarIsFloat(const Variant& v) noexcept;
// Ordinal or float.
bool VarIsNumeric(const Variant& v) noexcept;
// A number: a whole-number kind, Single, Double or Currency (not a Boolean,
// a date or an object reference).
inline bool VarIsNumber(const Variant& v) noexcept { return VarTypeIsInteger(v.Kind()) || VarIsFloat(v); }
inline bool VarIsStr(const Variant& v) noexcept { return v.IsText(); }

// The type's name as error messages show it: "Integer", "UnicodeString",
// "Array Variant", ...
String VarTypeAsText(TVarType t);

// The value as text; Null and Empty give ''.
String VarToStr(const Variant& v);
// The value as text; Null (and Empty) give `def`.
String VarToStrDef(const Variant& v, const String& def);
inline String VarToWideStr(const Variant& v) { return VarToStr(v); }
TDateTime VarToDateTime(const Variant& v);
inline Variant VarFromDateTime(TDateTime v) noexcept { return Variant::FromDateTime(v); }
inline Variant VarFromObject(TObject* obj) noexcept { return Variant::FromObject(obj); }
// The object of an object reference; nil for Empty, Null and nil references.
// Any other value raises the conversion error.
TObject* VarToObject(const Variant& v);
// The value converted to type `t` (a scalar code, varArray | element type for
// an array, varEmpty or varNull).
Variant VarAsType(const Variant& v, TVarType t);

// Operators. Each has a C++ operator below where one is natural.
Variant VarAdd(const Variant& a, const Variant& b);
Variant VarSub(const Variant& a, const Variant& b);
Variant VarMul(const Variant& a, const Variant& b);
// Real division: the result is a Double.
Variant VarDiv(const Variant& a, const Variant& b);
// Integer division ("div").
Variant VarIntDiv(const Variant& a, const Variant& b);
// Remainder ("mod"): its sign follows the dividend.
Variant VarMod(const Variant& a, const Variant& b);
Variant VarShl(const Variant& a, const Variant& b);
Variant VarShr(const Variant& a, const Variant& b);
// Logical on two Booleans, bitwise otherwise.
Variant VarAnd(const Variant& a, const Variant& b);
Variant VarOr(const Variant& a, const Variant& b);
Variant VarXor(const Variant& a, const Variant& b);
Variant VarNot(const Variant& a);
Variant VarNeg(const Variant& a);
// Text concatenation of the two values' texts ("&" of the script languages).
Variant VarConcat(const Variant& a, const Variant& b);

// Equality as "=" evaluates it: Null equals only Null.
bool VarEqual(const Variant& a, const Variant& b);
// Ordering as "<" and ">" evaluate it: -1, 0 or 1. Null sorts below
// everything; incomparable values raise the conversion error or
// "Invalid variant operation".
int VarCompare(const Variant& a, const Variant& b);
// Both Empty, or both Null, are equal; one Empty or Null against anything
// else is vrNotEqual; arrays and object references are vrEqual or
// vrNotEqual; other values are ordered as VarCompare orders them.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
// Both Empty, or both Null, are the same; Empty or Null against anything else
// is not; otherwise VarEqual.
bool VarSameValue(const Variant& a, const Variant& b);

// Arrays. Bounds are given as pairs: {low1, high1, low2, high2, ...}; a
// dimension may be empty (high = low - 1).
Variant VarArrayCreate(std::initializer_list<int> bounds, TVarType elementType);
Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType);
// A one-dimensional, 0-based array of Variants.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
// 0 for a value that is not an array.
int VarArrayDimCount(const Variant& a);
// `dim` is 1-based.
int VarArrayLowBound(const Variant& a, int dim);
int VarArrayHighBound(const Variant& a, int dim);
// Changes the high bound of the last dimension, keeping the elements that
// stay within the bounds.
void VarArrayRedim(Variant& a, int highBound);
Variant VarArrayGet(const Variant& a, std::initializer_list<int> indices);
void VarArrayPut(Variant& a, const Variant& value, std::initializer_list<int> indices);

// Whole numbers: an Integer or Int64 value (never an object reference).
inline bool VarIsWholeKind(const Variant& v) noexcept { return v.Kind() == varInteger || v.Kind() == varInt64; }
// A whole result as the rules give it: Integer when no operand was an Int64
// (Wide false) and the value fits 32 bits, else Int64.
inline Variant VarFromWhole(Int64 v, bool Wide) noexcept {
  if (!Wide && VarWholeFitsInteger(v)) return Variant(Integer(v));
  return Variant(static_cast<long long>(v));
}
inline bool VarEitherInt64(const Variant& a, const Variant& b) noexcept {
  return a.Kind() == varInt64 || b.Kind() == varInt64;
}

// Fast paths for the hot cases (whole numbers through VariantWhole.h, two
// Doubles); everything else goes through the functions.
inline Variant operator+(const Variant& a, const Variant& b) {
  Int64 r;
  if (VarIsWholeKind(a) && VarIsWholeKind(b) && VarWholeAdd(a.RawInt(), b.RawInt(), r))
    return VarFromWhole(r, VarEitherInt64(a, b));
  if (a.Kind() == varDouble && b.Kind() == varDouble) return Variant(a.RawDouble() + b.RawDouble());
  return VarAdd(a, b);
}
inline Variant operator-(const Variant& a, const Variant& b) {
  Int64 r;
  if (VarIsWholeKind(a) && VarIsWholeKind(b) && VarWholeSub(a.RawInt(), b.RawInt(), r))
    return VarFromWhole(r, VarEitherInt64(a, b));
  if (a.Kind() == varDouble && b.Kind() == varDouble) return Variant(a.RawDouble() - b.RawDouble());
  return VarSub(a, b);
}
inline Variant operator*(const Variant& a, const Variant& b) {
  Int64 r;
  if (VarIsWholeKind(a) && VarIsWholeKind(b) && VarWholeMul(a.RawInt(), b.RawInt(), r))
    return VarFromWhole(r, VarEitherInt64(a, b));
  return VarMul(a, b);
}
inline Variant operator/(const Variant& a, const Variant& b) { return VarDiv(a, b); }
inline Variant IntDiv(const Variant& a, const Variant& b) {
  Int64 r;
  if (VarIsWholeKind(a) && VarIsWholeKind(b) && VarWholeDiv(a.RawInt(), b.RawInt(), r))
    return VarFromWhole(r, VarEitherInt64(a, b));
  return VarIntDiv(a, b);
}
inline Variant Mod(const Variant& a, const Variant& b) {
  Int64 r;
  if (VarIsWholeKind(a) && VarIsWholeKind(b) && VarWholeMod(a.RawInt(), b.RawInt(), r))
    return VarFromWhole(r, VarEitherInt64(a, b));
  return VarMod(a, b);
}
inline Variant operator%(const Variant& a, const Variant& b) { return Mod(a, b); }
inline Variant operator<<(const Variant& a, const Variant& b) { return VarShl(a, b); }
inline Variant operator>>(const Variant& a, const Variant& b) { return VarShr(a, b); }
inline Variant operator&(const Variant& a, const Variant& b) { return VarAnd(a, b); }
inline Variant operator|(const Variant& a, const Variant& b) { return VarOr(a, b); }
inline Variant operator^(const Variant& a, const Variant& b) { return VarXor(a, b); }
inline Variant operator~(const Variant& a) { return VarNot(a); }
inline Variant operator-(const Variant& a) { return VarNeg(a); }

inline bool operator==(const Variant& a, const Variant& b) {
  if (VarIsWholeKind(a) && VarIsWholeKind(b)) return a.RawInt() == b.RawInt();
  return VarEqual(a, b);
}
inline bool operator<(const Variant& a, const Variant& b) {
  if (VarIsWholeKind(a) && VarIsWholeKind(b)) return VarWholeCompare(a.RawInt(), b.RawInt()) < 0;
  return VarCompare(a, b) < 0;
}
inline bool operator>(const Variant& a, const Variant& b) { return b < a; }
inline bool operator<=(const Variant& a, const Variant& b) { return !(b < a); }
inline bool operator>=(const Variant& a, const Variant& b) { return !(a < b); }

inline Variant& Variant::operator+=(const Variant& o) { return *this = *this + o; }
inline Variant& Variant::operator-=(const Variant& o) { return *this = *this - o; }
inline Variant& Variant::operator*=(const Variant& o) { return *this = *this * o; }
inline Variant& Variant::operator/=(const Variant& o) { return *this = *this / o; }
