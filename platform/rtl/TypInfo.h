#pragma once
// Published properties: run-time descriptions of a class's properties, read
// and written by name.
//
// A class declares its properties in its body with the macros of Property.h
// (RTL_PROPERTY, RTL_PUBLISH, RTL_EVENT, ...); each class lists only the
// properties it adds (or redeclares), in declaration order. The macros fill a
// TPublisher when the class's table is first needed; their modifiers are the
// TPropInfo set-up calls below:
//
//   RTL_PROPERTY(TAlignment, Alignment, taLeftJustify, Invalidate())
//   RTL_PROPERTY(double, Created, 0, , .Type(TypeInfoDateTime()))
//   RTL_PROPERTY(int, Width, 64, Changed(), .Stored(&TLabelItem::IsWidthStored))
//   RTL_PUBLISH(Font)                         // hand-written Font()/SetFont()
//   RTL_EVENT(TNotifyEvent, OnClick)
//   RTL_PUBLISH_ARRAY(Cells, Cell, SetCell, .MakeDefault())
//
// RTL_PUBLISH_CODE(Tag) { P.template Prop<TFoo>(...); } publishes anything
// else through the TPublisher calls directly: getters and setters may be
// member functions or callables taking the object (`[](TFoo* F) { ... }`); a
// property without a setter is read-only. The body is a template over the
// publisher (hence `P.template`), so that only the class's own .cpp, through
// RTL_CLASS_IMPL, compiles it: a file that merely includes the class's header
// instantiates none of its publishing code.
// Enumerations publish the names of their values with RTL_ENUM_INFO, placed
// after the enumeration at global scope:
//
//   enum TAlignment { taLeftJustify, taRightJustify, taCenter };
//   RTL_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
//   using TFontStyles = TSet<TFontStyle>;
//   RTL_SET_INFO(TFontStyles, TFontStyle)      // optional: names the set type
//
// Value kinds and their type descriptions:
//   integers    tkInteger ("Integer", "Cardinal", "Word", ...), tkInt64 ("Int64")
//   bool        tkEnumeration "Boolean" with the names "False", "True"
//   enumeration tkEnumeration with its value names
//   TSet<E>     tkSet, as a bit mask (bit n = ordinal n)
//   double      tkFloat "Double" (TypeInfoDateTime(): "TDateTime", a date in
//               a Variant), float "Single", Currency "Currency" (ftCurr)
//   String      tkUString "String"; QChar tkWChar "Char"
//   Variant     tkVariant
//   T*          tkClass (T derives from TObject): an object reference
//   std::function  tkMethod (events; TNotifyEvent by default)
//
// Lookup walks the parents: GetPropList gives the inherited properties first,
// then the class's own in declaration order; a redeclared property (same name
// in a descendant) keeps its parent's place. Names match without regard to
// case. Errors raise EPropertyError: "Property X does not exist", "Property X
// is read-only", "Invalid property value".

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

#include <any>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
};
class TPersistent;

using TTypeKinds = TSet<TTypeKind>;
// Every kind a published property can have.
extern const TTypeKinds tkProperties;
extern const TTypeKinds tkAny;
// The ordinal kinds (GetOrdProp/SetOrdProp work on them).
extern const TTypeKinds tkOrdinal;
extern const TTypeKinds tkStrings;

enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong, otSQWord, otUQWord };
// Scoped: the data-access model has field types named ftSingle and ftExtended.
enum class TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// Description of a property's type.
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;
  TOrdType OrdType = otSLong;
  TFloatType FloatType = TFloatType::ftDouble;
  // TDateTime, TDate, TTime: floats that travel as dates in a Variant.
  bool IsDateTime = false;
  // Enumerations: the names of the values 0..n-1.
  std::vector<String> EnumNames;
  // Sets: the element enumeration.
  const TTypeInfo* CompType = nullptr;
  // Classes: the declared class.
  TClass ClassType = nullptr;

  int MinValue() const { return 0; }
  int MaxValue() const { return int(EnumNames.size()) - 1; }
};
using PTypeInfo = const TTypeInfo*;

// Standard type descriptions.
PTypeInfo TypeInfoInteger();
PTypeInfo TypeInfoInt64();
PTypeInfo TypeInfoBoolean();
PTypeInfo TypeInfoDouble();
PTypeInfo TypeInfoDateTime();
PTypeInfo TypeInfoCurrency();
PTypeInfo TypeInfoString();
PTypeInfo TypeInfoChar();
PTypeInfo TypeInfoVariant();
PTypeInfo TypeInfoNotifyEvent();
// A copy of Base under another type name (kept for the program's life; the
// same pair gives the same pointer): NamedTypeInfo(TypeInfoInteger(), "TColor").
PTypeInfo NamedTypeInfo(PTypeInfo Base, const String& Name);
// An enumeration description (kept for the program's life).
PTypeInfo MakeEnumTypeInfo(const String& Name, std::initializer_list<const char*> Names);
PTypeInfo MakeSetTypeInfo(const String& Name, PTypeInfo CompType);
// The description of a method (event) type with that name.
PTypeInfo MethodTypeInfo(const String& Name);

// Name of an enumeration value ("" when out of range; "True"/"False" for
// Boolean).
String GetEnumName(PTypeInfo TypeInfo, int Value);
// Ordinal of the value named Name (any case); -1 when there is none.
int GetEnumValue(PTypeInfo TypeInfo, const String& Name);
// "fsBold,fsItalic" (Brackets: "[fsBold,fsItalic]").
String SetToString(PTypeInfo TypeInfo, Int64 Value, bool Brackets = false);
// Reads "a,b" or "[a, b]"; an unknown name raises EPropertyError
// "Invalid property value".
Int64 StringToSet(PTypeInfo TypeInfo, const String& Value);

// ---- property descriptions ------------------------------------------------

using TVariantArgs = std::vector<Variant>;
class TPropInfo;
using PPropInfo = const TPropInfo*;

// How one published property reaches its value: a getter and a setter through
// a Variant, through an Int64 for the ordinal kinds (and the address of an
// object reference), and through a std::any holding the std::function of an
// event. TPublisher makes one per property; the common accessors (a const
// member getter and a member setter) share one class per value type, so a
// published property costs its class no code of its own.
class TPropAccess {
 public:
  virtual ~TPropAccess() = default;
  virtual Variant Get(const TPropInfo& Info, TObject* Instance) const = 0;
  virtual void Set(const TPropInfo& Info, TObject* Instance, const Variant& Value) const;
  virtual Int64 GetOrd(TObject* Instance) const;
  virtual void SetOrd(TObject* Instance, Int64 Value) const;
  virtual std::any GetMethod(TObject* Instance) const;
  virtual void SetMethod(TObject* Instance, const std::any& Value) const;

  // A setter exists.
  bool Writable = false;
  // GetOrd answers (ordinals and object references), SetOrd too (ordinals
  // with a setter).
  bool HasGetOrd = false;
  bool HasSetOrd = false;
};

class TPropInfo {
 public:
  String Name;
  PTypeInfo PropType = nullptr;
  // The class that declares (or redeclares) the property.
  TClass Owner = nullptr;
  // Position in the class's property list.
  int Index = 0;

  TTypeKind Kind() const { return PropType->Kind; }
  bool IsWritable() const { return FAccess && FAccess->Writable; }
  bool HasDefault() const { return FHasDefault; }
  const Variant& DefaultValue() const { return FDefault; }
  bool IsStoredConst() const { return !FStoredFn && !FStoredPmf; }

  // ---- set up while publishing
  // The declared default: a value equal to it is not stored.
  template <typename V>
  TPropInfo& Default(V Value);
  // No declared default (the property is always stored).
  TPropInfo& NoDefault() {
    FHasDefault = false;
    FDefault = Variant();
    return *this;
  }
  TPropInfo& Stored(bool Value) {
    FStored = Value;
    FStoredFn = nullptr;
    FStoredPmf = nullptr;
    return *this;
  }
  template <typename C>
  TPropInfo& Stored(bool (C::*Pred)() const) {
    FStoredPmf = static_cast<bool (TObject::*)() const>(Pred);
    FStoredFn = nullptr;
    return *this;
  }
  TPropInfo& StoredFn(std::function<bool(const TObject*)> Pred) {
    FStoredFn = std::move(Pred);
    FStoredPmf = nullptr;
    return *this;
  }
  // A value that may follow a default (AssignedValue.h): Pred tells whether
  // the object holds a value of its own. Copies of published properties
  // (AssignPublishedProperties) skip the property while it does not.
  template <typename C>
  TPropInfo& AssignedWhen(bool (C::*Pred)() const) {
    FAssignedPmf = static_cast<bool (TObject::*)() const>(Pred);
    return *this;
  }
  bool IsAssigned(const TObject* Instance) const { return !FAssignedPmf || (Instance->*FAssignedPmf)(); }
  // Describes the property with another type (same value kind), e.g.
  // TypeInfoDateTime() for a double or NamedTypeInfo(...) for a TColor.
  TPropInfo& Type(PTypeInfo Info) {
    PropType = Info;
    return *this;
  }

  // How the value is reached (used through the free functions below, which
  // check the instance): one object per property, shared by a redeclared
  // entry in a descendant.
  std::shared_ptr<const TPropAccess> FAccess;
  bool FStored = true;
  // The stored and assigned rules: a member predicate of the class (the
  // common case, kept as a pointer to member, no code per property) or any
  // callable.
  bool (TObject::*FStoredPmf)() const = nullptr;
  std::function<bool(const TObject*)> FStoredFn;
  bool (TObject::*FAssignedPmf)() const = nullptr;
  bool FHasDefault = false;
  Variant FDefault;
};

// An indexed property ("Cells[Col, Row]", "Items[i]", "Values[Name]") that the
// script engine reads and writes with index values. Not part of GetPropList.
class TArrayPropInfo {
 public:
  String Name;
  PTypeInfo PropType = nullptr;  // the element type
  TClass Owner = nullptr;
  int ParamCount = 1;
  bool IsDefault = false;
  std::function<Variant(TObject*, const TVariantArgs&)> FGet;
  std::function<void(TObject*, const TVariantArgs&, const Variant&)> FSet;

  // The class's default array property (obj[i] in scripts).
  TArrayPropInfo& MakeDefault() {
    IsDefault = true;
    return *this;
  }
  bool IsWritable() const { return bool(FSet); }
};
using PArrayPropInfo = const TArrayPropInfo*;

// ---- value conversions ----------------------------------------------------

template <typename T>
inline constexpr bool RtlDependentFalse = false;

// Names of an enumeration's values, declared by RTL_ENUM_INFO.
template <typename E>
struct RtlEnumInfo {
  static_assert(RtlDependentFalse<E>, "declare the value names of this enumeration with RTL_ENUM_INFO");
};

#define RTL_ENUM_INFO(EnumType, ...)                                                            \
  template <>                                                                                   \
  struct RtlEnumInfo<EnumType> {                                                                \
    static PTypeInfo Get() {                                                                    \
      static const PTypeInfo info = MakeEnumTypeInfo(QStringLiteral(#EnumType), {__VA_ARGS__}); \
      return info;                                                                              \
    }                                                                                           \
  };

// The set type of TSet<E>; named by RTL_SET_INFO, else "set of <E>".
template <typename E>
struct RtlSetInfo {
  static PTypeInfo Get() {
    static const PTypeInfo info =
        MakeSetTypeInfo(QStringLiteral("set of ") + RtlEnumInfo<E>::Get()->Name, RtlEnumInfo<E>::Get());
    return info;
  }
};

#define RTL_SET_INFO(SetType, EnumType)                                                                      \
  template <>                                                                                                \
  struct RtlSetInfo<EnumType> {                                                                              \
    static PTypeInfo Get() {                                                                                 \
      static const PTypeInfo info = MakeSetTypeInfo(QStringLiteral(#SetType), RtlEnumInfo<EnumType>::Get()); \
      return info;                                                                                           \
    }                                                                                                        \
  };

template <typename T>
struct RtlIsSet : std::false_type {};
template <typename E>
struct RtlIsSet<TSet<E>> : std::true_type {
  using Element = E;
};
template <typename T>
struct RtlIsFunction : std::false_type {};
template <typename Sig>
struct RtlIsFunction<std::function<Sig>> : std::true_type {};

// Errors raised by the conversions.
[[noreturn]] void RtlInvalidPropValue();
PTypeInfo RtlIntegerTypeInfo(int Bytes, bool Signed);
PTypeInfo RtlFloatTypeInfo(bool Single);
PTypeInfo RtlClassTypeInfo(TClass AClass);
// Enumeration ordinal of a Variant: a name (any case) or a number.
Int64 RtlEnumFromVariant(PTypeInfo Info, const Variant& V);
Int64 RtlSetFromVariant(PTypeInfo Info, const Variant& V);
QChar RtlCharFromVariant(const Variant& V);
TObject* RtlObjectFromVariant(const Variant& V);

// How a property value of type T is described and converted.
template <typename T>
struct RtlPropTraits {
  static constexpr bool Ordinal =
      std::is_integral_v<T> || std::is_enum_v<T> || RtlIsSet<T>::value || std::is_same_v<T, QChar>;

  static PTypeInfo Info() {
    if constexpr (std::is_same_v<T, bool>)
      return TypeInfoBoolean();
    else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, QChar>)
      return TypeInfoChar();
    else if constexpr (std::is_integral_v<T>)
      return RtlIntegerTypeInfo(int(sizeof(T)), std::is_signed_v<T>);
    else if constexpr (std::is_enum_v<T>)
      return RtlEnumInfo<T>::Get();
    else if constexpr (RtlIsSet<T>::value)
      return RtlSetInfo<typename RtlIsSet<T>::Element>::Get();
    else if constexpr (std::is_same_v<T, double>)
      return TypeInfoDouble();
    else if constexpr (std::is_same_v<T, float>)
      return RtlFloatTypeInfo(true);
    else if constexpr (std::is_same_v<T, Currency>)
      return TypeInfoCurrency();
    else if constexpr (std::is_same_v<T, String>)
      return TypeInfoString();
    else if constexpr (std::is_same_v<T, Variant>)
      return TypeInfoVariant();
    else if constexpr (std::is_pointer_v<T>) {
      using C = std::remove_cv_t<std::remove_pointer_t<T>>;
      static_assert(std::is_base_of_v<TObject, C>, "object properties hold TObject descendants");
      return RtlClassTypeInfo(C::StaticClass());
    } else if constexpr (RtlIsFunction<T>::value) {
      if constexpr (std::is_same_v<T, TNotifyEvent>)
        return TypeInfoNotifyEvent();
      else
        return MethodTypeInfo(QStringLiteral("TMethod"));
    } else {
      static_assert(RtlDependentFalse<T>, "this type cannot be a published property");
    }
  }

  static Int64 ToOrd(const T& V) {
    if constexpr (std::is_same_v<T, QChar>)
      return V.unicode();
    else if constexpr (RtlIsSet<T>::value)
      return Int64(V.Bits());
    else if constexpr (std::is_enum_v<T>)
      return Int64(V);
    else if constexpr (std::is_integral_v<T>)
      return Int64(V);
    else
      return 0;
  }
  static T FromOrd(Int64 V) {
    if constexpr (std::is_same_v<T, QChar>)
      return QChar(char16_t(V));
    else if constexpr (RtlIsSet<T>::value)
      return T::FromBits(uint64_t(V));
    else if constexpr (std::is_same_v<T, bool>)
      return V != 0;
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
      return static_cast<T>(V);
    else
      return T();
  }

  static Variant ToVariant(const TPropInfo& P, const T& V) {
    if constexpr (std::is_same_v<T, bool>)
      return Variant(V);
    else if constexpr (std::is_same_v<T, QChar> || std::is_same_v<T, char16_t>)
      return Variant(String(QChar(V)));
    else if constexpr (std::is_enum_v<T>)
      return Variant(int(V));
    else if constexpr (RtlIsSet<T>::value) {
      const uint64_t bits = V.Bits();
      return bits <= 0x7FFFFFFFu ? Variant(int(bits)) : Variant(Int64(bits));
    } else if constexpr (std::is_integral_v<T>)
      return Variant(V);
    else if constexpr (std::is_floating_point_v<T>) {
      return P.PropType->IsDateTime ? Variant::FromDateTime(double(V)) : Variant(V);
    } else if constexpr (std::is_same_v<T, Currency> || std::is_same_v<T, String> || std::is_same_v<T, Variant>)
      return Variant(V);
    else if constexpr (std::is_pointer_v<T>) {
      return Variant::FromObject(const_cast<TObject*>(static_cast<const TObject*>(V)));
    } else {
      RtlInvalidPropValue();
    }
  }

  static T FromVariant(const TPropInfo& P, const Variant& V) {
    if constexpr (std::is_same_v<T, bool>) {
      if (V.IsText()) return RtlEnumFromVariant(TypeInfoBoolean(), V) != 0;
      return V.AsBoolean();
    } else if constexpr (std::is_same_v<T, QChar> || std::is_same_v<T, char16_t>) {
      return T(RtlCharFromVariant(V).unicode());
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(RtlEnumFromVariant(P.PropType, V));
    } else if constexpr (RtlIsSet<T>::value) {
      return T::FromBits(uint64_t(RtlSetFromVariant(P.PropType, V)));
    } else if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(sizeof(T) >= 8 ? V.AsInt64() : Int64(V.AsInteger()));
    } else if constexpr (std::is_floating_point_v<T>) {
      return T(P.PropType->IsDateTime ? V.AsDateTime() : V.AsDouble());
    } else if constexpr (std::is_same_v<T, Currency>) {
      return V.AsCurrency();
    } else if constexpr (std::is_same_v<T, String>) {
      return V.AsString();
    } else if constexpr (std::is_same_v<T, Variant>) {
      return V;
    } else if constexpr (std::is_pointer_v<T>) {
      TObject* o = RtlObjectFromVariant(V);
      if (!o) return nullptr;
      using C = std::remove_cv_t<std::remove_pointer_t<T>>;
      if (auto* c = dynamic_cast<C*>(o)) return c;
      RtlInvalidPropValue();
    } else {
      RtlInvalidPropValue();
    }
  }
};

template <typename V>
TPropInfo& TPropInfo::Default(V Value) {
  FHasDefault = true;
  if constexpr (RtlIsSet<V>::value)
    FDefault = Variant(Int64(Value.Bits()));
  else if constexpr (std::is_enum_v<V>)
    FDefault = Variant(int(Value));
  else if constexpr (std::is_same_v<V, QChar>)
    FDefault = Variant(int(Value.unicode()));  // chars are ordinals
  else
    FDefault = Variant(Value);
  return *this;
}

// ---- publishing -----------------------------------------------------------

// Recognises the member accessors TMemberPropAccess takes.
template <typename G>
struct RtlMemberGetter : std::false_type {};
template <typename R, typename X>
struct RtlMemberGetter<R (X::*)() const> : std::true_type {
  using Result = R;
  using Class = X;
  using OnObject = R (TObject::*)() const;
};
template <typename R, typename X>
struct RtlMemberGetter<R (X::*)() const noexcept> : RtlMemberGetter<R (X::*)() const> {};
// A getter that is not const (it may make what it answers on first use).
template <typename R, typename X>
struct RtlMemberGetter<R (X::*)()> : std::true_type {
  using Result = R;
  using Class = X;
  using OnObject = R (TObject::*)();
};
template <typename R, typename X>
struct RtlMemberGetter<R (X::*)() noexcept> : RtlMemberGetter<R (X::*)()> {};
template <typename S>
struct RtlMemberSetter : std::false_type {};
template <typename A, typename X>
struct RtlMemberSetter<void (X::*)(A)> : std::true_type {
  using Arg = A;
  using Class = X;
};
template <typename A, typename X>
struct RtlMemberSetter<void (X::*)(A) noexcept> : RtlMemberSetter<void (X::*)(A)> {};

// Whether Getter and Setter (or nullptr) are member accessors of classes
// derived from TObject.
template <typename G, typename S>
constexpr bool RtlMemberAccessors() {
  if constexpr (!RtlMemberGetter<G>::value)
    return false;
  else if constexpr (!std::is_base_of_v<TObject, typename RtlMemberGetter<G>::Class>)
    return false;
  else if constexpr (std::is_null_pointer_v<S>)
    return true;
  else if constexpr (!RtlMemberSetter<S>::value)
    return false;
  else
    return std::is_base_of_v<TObject, typename RtlMemberSetter<S>::Class>;
}

class TPublisher {
 public:
  explicit TPublisher(TClass AClass) : FClass(AClass) {}
  TClass Class() const { return FClass; }

  // A property read by Getter and written by Setter.
  template <typename C, typename G, typename S>
  TPropInfo& Prop(const String& Name, G Getter, S Setter);
  // A read-only property.
  template <typename C, typename G>
  TPropInfo& Prop(const String& Name, G Getter) {
    return Prop<C>(Name, Getter, nullptr);
  }
  // Prop for a member getter (const or not) and a member setter (or
  // nullptr) of classes derived from TObject, and nothing else: RTL_PUBLISH
  // publishes with it, because such a property needs no code of its own.
  template <typename C, typename G, typename S>
  requires(RtlMemberAccessors<G, S>()) TPropInfo& MemberProp(const String& Name, G Getter, S Setter) {
    return Prop<C>(Name, Getter, Setter);
  }
  // An event kept in a std::function member of the class.
  template <typename C, typename F, typename B>
  TPropInfo& Event(const String& Name, F B::*Member, PTypeInfo TypeInfo = nullptr);
  // Redeclares an inherited property (to change its default or stored rule);
  // raises EPropertyError when no parent publishes Name.
  TPropInfo& Inherited(const String& Name);

  // An indexed property with one index: Getter(I) / Setter(I, V) where I is
  // int or String.
  template <typename C, typename G, typename S>
  TArrayPropInfo& ArrayProp(const String& Name, G Getter, S Setter);
  template <typename C, typename G>
  TArrayPropInfo& ArrayProp(const String& Name, G Getter) {
    return ArrayProp<C>(Name, Getter, nullptr);
  }
  // An indexed property with ParamCount indexes handled by callables taking
  // (C*, const TVariantArgs&) and (C*, const TVariantArgs&, const Variant&).
  template <typename C, typename G, typename S>
  TArrayPropInfo& ArrayPropFn(const String& Name, PTypeInfo ElementType, int ParamCount, G Getter, S Setter);

  std::vector<std::unique_ptr<TPropInfo>>& Props() { return FProps; }
  std::vector<std::unique_ptr<TArrayPropInfo>>& ArrayProps() { return FArrayProps; }

 private:
  TPropInfo& NewProp(const String& Name, PTypeInfo Type);
  TArrayPropInfo& NewArrayProp(const String& Name, PTypeInfo Type, int ParamCount);

  TClass FClass;
  std::vector<std::unique_ptr<TPropInfo>> FProps;
  std::vector<std::unique_ptr<TArrayPropInfo>> FArrayProps;
};

// A getter `R (X::*)() const` (or `R (X::*)()`, GetFn then being
// `R (TObject::*)()`) and a setter `void (X::*)(A)` of a class X derived from
// TObject, called through pointers to members of TObject: one class per pair
// of value types, whatever the class or property.
template <typename R, typename A, typename GetFn = R (TObject::*)() const>
class TMemberPropAccess final : public TPropAccess {
  using T = std::remove_cvref_t<R>;
  using Tr = RtlPropTraits<T>;

 public:
  using Getter = GetFn;
  using Setter = void (TObject::*)(A);
  TMemberPropAccess(Getter G, Setter S) : FGet(G), FSet(S) {
    Writable = S != nullptr;
    HasGetOrd = Tr::Ordinal || std::is_pointer_v<T>;
    HasSetOrd = Tr::Ordinal && Writable;
  }
  Variant Get(const TPropInfo& Info, TObject* O) const override { return Tr::ToVariant(Info, (O->*FGet)()); }
  void Set(const TPropInfo& Info, TObject* O, const Variant& V) const override { (O->*FSet)(Tr::FromVariant(Info, V)); }
  Int64 GetOrd(TObject* O) const override {
    if constexpr (std::is_pointer_v<T>)
      return Int64(reinterpret_cast<intptr_t>(static_cast<const TObject*>((O->*FGet)())));
    else
      return Tr::ToOrd((O->*FGet)());
  }
  void SetOrd(TObject* O, Int64 V) const override {
    if constexpr (Tr::Ordinal) (O->*FSet)(Tr::FromOrd(V));
  }

 private:
  Getter FGet;
  Setter FSet;
};

// Any other getter and setter (callables taking C*, overloaded accessors
// wrapped in lambdas): a class per property.
template <typename C, typename G, typename S>
class TFnPropAccess final : public TPropAccess {
  using T = std::remove_cvref_t<std::invoke_result_t<G, C*>>;
  using Tr = RtlPropTraits<T>;

 public:
  TFnPropAccess(G Get, S Set) : FGet(std::move(Get)), FSet(std::move(Set)) {
    Writable = !std::is_same_v<S, std::nullptr_t>;
    HasGetOrd = Tr::Ordinal || std::is_pointer_v<T>;
    HasSetOrd = Tr::Ordinal && Writable;
  }
  Variant Get(const TPropInfo& Info, TObject* O) const override {
    return Tr::ToVariant(Info, std::invoke(FGet, static_cast<C*>(O)));
  }
  void Set(const TPropInfo& Info, TObject* O, const Variant& V) const override {
    if constexpr (!std::is_same_v<S, std::nullptr_t>) std::invoke(FSet, static_cast<C*>(O), Tr::FromVariant(Info, V));
  }
  Int64 GetOrd(TObject* O) const override {
    if constexpr (std::is_pointer_v<T>)
      return Int64(reinterpret_cast<intptr_t>(static_cast<const TObject*>(std::invoke(FGet, static_cast<C*>(O)))));
    else
      return Tr::ToOrd(std::invoke(FGet, static_cast<C*>(O)));
  }
  void SetOrd(TObject* O, Int64 V) const override {
    if constexpr (Tr::Ordinal && !std::is_same_v<S, std::nullptr_t>)
      std::invoke(FSet, static_cast<C*>(O), Tr::FromOrd(V));
  }

 private:
  G FGet;
  S FSet;
};

template <typename C, typename G, typename S>
TPropInfo& TPublisher::Prop(const String& Name, G Getter, S Setter) {
  using R = std::remove_cvref_t<std::invoke_result_t<G, C*>>;
  TPropInfo& P = NewProp(Name, RtlPropTraits<R>::Info());
  if constexpr (RtlMemberAccessors<G, S>()) {
    using GR = typename RtlMemberGetter<G>::Result;
    if constexpr (std::is_null_pointer_v<S>) {
      using Access = TMemberPropAccess<GR, GR, typename RtlMemberGetter<G>::OnObject>;
      P.FAccess = std::make_shared<Access>(static_cast<typename Access::Getter>(Getter), nullptr);
    } else {
      using Access = TMemberPropAccess<GR, typename RtlMemberSetter<S>::Arg, typename RtlMemberGetter<G>::OnObject>;
      P.FAccess = std::make_shared<Access>(static_cast<typename Access::Getter>(Getter),
                                           static_cast<typename Access::Setter>(Setter));
    }
  } else {
    P.FAccess = std::make_shared<TFnPropAccess<C, G, S>>(std::move(Getter), std::move(Setter));
  }
  return P;
}

// An event held in a std::function member of a class derived from TObject.
template <typename F>
class TEventPropAccess final : public TPropAccess {
 public:
  explicit TEventPropAccess(F TObject::*Member) : FMember(Member) { Writable = true; }
  Variant Get(const TPropInfo&, TObject*) const override { return Variant(); }
  std::any GetMethod(TObject* O) const override { return std::any(O->*FMember); }
  void SetMethod(TObject* O, const std::any& V) const override {
    if (!V.has_value()) {
      O->*FMember = nullptr;
      return;
    }
    const F* f = std::any_cast<F>(&V);
    if (!f) RtlInvalidPropValue();
    O->*FMember = *f;
  }

 private:
  F TObject::*FMember;
};

template <typename C, typename F, typename B>
TPropInfo& TPublisher::Event(const String& Name, F B::*Member, PTypeInfo TypeInfo) {
  static_assert(RtlIsFunction<F>::value, "events are std::function members");
  static_assert(std::is_base_of_v<B, C>, "the event belongs to the class or a parent");
  TPropInfo& P = NewProp(Name, TypeInfo ? TypeInfo : RtlPropTraits<F>::Info());
  P.FAccess = std::make_shared<TEventPropAccess<F>>(static_cast<F TObject::*>(Member));
  return P;
}

template <typename C, typename G, typename S>
TArrayPropInfo& TPublisher::ArrayProp(const String& Name, G Getter, S Setter) {
  // The index type: the getter's parameter.
  using I = std::conditional_t<std::is_invocable_v<G, C*, String>, String, int>;
  using R = std::remove_cvref_t<std::invoke_result_t<G, C*, I>>;
  using Tr = RtlPropTraits<R>;
  TArrayPropInfo& A = NewArrayProp(Name, Tr::Info(), 1);
  auto index = [](const TVariantArgs& Args) -> I {
    if constexpr (std::is_same_v<I, int>)
      return Args[0].AsInteger();
    else
      return Args[0].AsString();
  };
  TPropInfo shape;  // conversions consult the element type only
  shape.PropType = A.PropType;
  A.FGet = [Getter, index, shape](TObject* O, const TVariantArgs& Args) {
    return Tr::ToVariant(shape, std::invoke(Getter, static_cast<C*>(O), index(Args)));
  };
  if constexpr (!std::is_same_v<S, std::nullptr_t>) {
    A.FSet = [Setter, index, shape](TObject* O, const TVariantArgs& Args, const Variant& V) {
      std::invoke(Setter, static_cast<C*>(O), index(Args), Tr::FromVariant(shape, V));
    };
  }
  return A;
}

template <typename C, typename G, typename S>
TArrayPropInfo& TPublisher::ArrayPropFn(const String& Name, PTypeInfo ElementType, int ParamCount, G Getter, S Setter) {
  TArrayPropInfo& A = NewArrayProp(Name, ElementType, ParamCount);
  A.FGet = [Getter](TObject* O, const TVariantArgs& Args) {
    return Variant(std::invoke(Getter, static_cast<C*>(O), Args));
  };
  if constexpr (!std::is_same_v<S, std::nullptr_t>) {
    A.FSet = [Setter](TObject* O, const TVariantArgs& Args, const Variant& V) {
      std::invoke(Setter, static_cast<C*>(O), Args, V);
    };
  }
  return A;
}

// ---- lookup ---------------------------------------------------------------

// The property named PropName (any case) of AClass or a parent; nullptr when
// there is none.
PPropInfo GetPropInfo(TClass AClass, const String& PropName);
PPropInfo GetPropInfo(const TObject* Instance, const String& PropName);
// As GetPropInfo, raising EPropertyError "Property X does not exist".
PPropInfo FindPropInfo(TClass AClass, const String& PropName);
// The published properties of the kinds given: inherited ones first, then in
// declaration order, or sorted by name (without regard to case).
std::vector<PPropInfo> GetPropList(TClass AClass, TTypeKinds Kinds, bool SortByName = false);
std::vector<PPropInfo> GetPropList(TClass AClass, bool SortByName = false);
int GetPropCount(TClass AClass);
bool IsPublishedProp(const TObject* Instance, const String& PropName);
bool IsPublishedProp(TClass AClass, const String& PropName);
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind Kind);
TTypeKind PropType(const TObject* Instance, const String& PropName);

PArrayPropInfo GetArrayPropInfo(TClass AClass, const String& PropName);
std::vector<PArrayPropInfo> GetArrayPropList(TClass AClass);
// The default array property of AClass or a parent; nullptr when none.
PArrayPropInfo GetDefaultArrayProp(TClass AClass);

// ---- reading and writing --------------------------------------------------
// Instance must be of the property's class; nullptr instances, wrong kinds and
// read-only properties raise EPropertyError.

// The value as a Variant. PreferStrings gives enumerations and sets as names.
Variant GetPropValue(TObject* Instance, PPropInfo PropInfo, bool PreferStrings = false);
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings = false);
// Sets from a Variant (enumerations and sets also from their names).
void SetPropValue(TObject* Instance, PPropInfo PropInfo, const Variant& Value);
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value);

Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value);
Int64 GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value);
Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo);
void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value);
String GetStrProp(TObject* Instance, PPropInfo PropInfo);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);
double GetFloatProp(TObject* Instance, PPropInfo PropInfo);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, double Value);
Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo);
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value);
String GetEnumProp(TObject* Instance, PPropInfo PropInfo);
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
String GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets = false);
void SetSetProp(TObject* Instance, PPropInfo PropInfo, const String& Value);
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo);
TObject* GetObjectProp(TObject* Instance, const String& PropName);
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);
// Events: the std::function held in a std::any (empty any: none).
std::any GetMethodProp(TObject* Instance, PPropInfo PropInfo);
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const std::any& Value);
template <typename F>
void SetMethodProp(TObject* Instance, const String& PropName, F Value) {
  SetMethodProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName),
                std::any(std::move(Value)));
}

// Indexed properties.
Variant GetArrayProp(TObject* Instance, PArrayPropInfo PropInfo, const TVariantArgs& Index);
void SetArrayProp(TObject* Instance, PArrayPropInfo PropInfo, const TVariantArgs& Index, const Variant& Value);

// Copies the published properties that Dest and Source share (same name and
// kind, writable in Dest): values as they are, component references as
// pointers, other persistent sub-objects through their Assign. Events and a
// component's Name and Tag are not copied. For an Assign that copies "everything published".
void AssignPublishedProperties(TPersistent* Dest, TPersistent* Source);

// ---- storing --------------------------------------------------------------

// The property's stored rule (constant or predicate).
bool IsStoredProp(TObject* Instance, PPropInfo PropInfo);
// True when the value equals the declared default. Without a declared
// default: strings are default when empty, objects and events when nil,
// variants when Empty; ordinals and floats never are (they are always
// stored).
bool IsDefaultPropValue(TObject* Instance, PPropInfo PropInfo);
// Whether a writer stores the property: stored, and not at its default.
bool ShouldStoreProp(TObject* Instance, PPropInfo PropInfo);

// The value as text for a settings file or a stored layout: integers in
// decimal (all 64 bits), enumerations by name, sets as "[a,b]", floats with
// '.' and up to 17 significant digits, dates as floats, strings as they are,
// variants by VarToStr, characters as themselves. Object and method
// properties raise EPropertyError.
String GetPropText(TObject* Instance, PPropInfo PropInfo);
// Reads GetPropText's forms back (numbers also with ',' as the decimal
// separator, sets also as a bit mask in decimal); unparsable text raises
// EPropertyError "Invalid property value".
void SetPropText(TObject* Instance, PPropInfo PropInfo, const String& Text);
