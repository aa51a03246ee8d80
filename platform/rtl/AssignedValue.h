#pragma once
// Assigned values: a setting that follows a default (usually its owner's: a
// column's colour follows the grid's, a report object's font its parent's)
// until a value is given to it. While it is not assigned the getter answers
// the default; the stream stores it only when it is assigned and differs from
// the default.
//
// Two ways of keeping the "assigned" mark:
//
// - A bit in a set of the class (by convention its field FAssignedValues), one
//   bit per setting:
//
//     enum TBarValue { cvColor, cvAlignment };
//     using TBarValues = TSet<TBarValue>;
//     class TBar : public TCollectionItem {
//       RTL_CLASS(TBar, TCollectionItem)
//      public:
//       RTL_PROPERTY(TBarValues, AssignedValues, TBarValues(), Changed())
//       RTL_ASSIGNED_PROPERTY(TColor, Color, cvColor, Changed())
//       virtual TColor DefaultColor() const;   // the value while cvColor is clear
//       ...
//     };
//
//   Color() answers FColor while cvColor is in AssignedValues() and
//   DefaultColor() otherwise. SetColor does nothing when the bit is set and
//   the value is the same; otherwise it stores the value, sets the bit and
//   runs OnChange. The published entry is stored while IsColorStored(): the
//   bit is set and the value differs from the default; a copy of the published
//   properties (the default Assign) copies it only while IsColorAssigned(). A setting whose bit
//   lives in another object's set uses RTL_ASSIGNED_PROPERTY_IN with an
//   expression that reaches that set (it is used from const and non-const
//   members alike).
//
// - A flag of its own, published as the property `<Name>Stored` (never itself
//   written to a stream):
//
//       RTL_ASSIGNED_FLAG_PROPERTY(bool, DrawFocusFrame, Changed())
//       virtual bool DefaultDrawFocusFrame() const;
//
//   DrawFocusFrameStored() is the flag; setting the flag to a new state loads
//   the default into the value and runs OnChange. The published value is
//   stored while the flag is set.

#include "platform/rtl/Property.h"

// ---- bits in a set ----------------------------------------------------------

// The own value while Bit is in Bits, else Default().
template <typename S, typename E, typename T, typename D>
T RtlAssignedGet(const S& Bits, E Bit, const T& Own, D&& Default) {
  return Bits.Contains(Bit) ? Own : T(Default());
}

// Stores Value as the own value and sets Bit. False (and nothing changes)
// when Bit was set and the own value equals Value already.
template <typename S, typename E, typename T>
bool RtlAssignedSet(S& Bits, E Bit, T& Own, const T& Value) {
  if (Bits.Contains(Bit) && Own == Value) return false;
  Own = Value;
  Bits.Include(Bit);
  return true;
}

// The stored rule: assigned and different from the default.
template <typename S, typename E, typename T, typename D>
bool RtlAssignedDiffers(const S& Bits, E Bit, const T& Own, D&& Default) {
  return Bits.Contains(Bit) && !(Own == T(Default()));
}

#define RTL_ASSIGNED_PROPERTY_IN(SetExpr, Type, Name, Bit, OnChange, ...)                 \
 private:                                                                                 \
  Type F##Name{};                                                                         \
                                                                                          \
 public:                                                                                  \
  Type Name() const {                                                                     \
    return RtlAssignedGet(SetExpr, Bit, F##Name, [this] { return Default##Name(); });     \
  }                                                                                       \
  void Set##Name(RtlPropArg<Type> Value) {                                                \
    if (!RtlAssignedSet(SetExpr, Bit, F##Name, Type(Value))) return;                      \
    RTL_PROP_STMT_(OnChange)                                                              \
  }                                                                                       \
  bool Is##Name##Assigned() const { return (SetExpr).Contains(Bit); }                     \
  bool Is##Name##Stored() const {                                                         \
    return RtlAssignedDiffers(SetExpr, Bit, F##Name, [this] { return Default##Name(); }); \
  }                                                                                       \
  RTL_PROP_SLOT_(Name) {                                                                  \
    P.template Prop<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name)                  \
        .NoDefault()                                                                      \
        .AssignedWhen(&RtlSelf::Is##Name##Assigned)                                       \
        .Stored(&RtlSelf::Is##Name##Stored) __VA_ARGS__;                                  \
  }                                                                                       \
                                                                                          \
 public:

#define RTL_ASSIGNED_PROPERTY(Type, Name, Bit, OnChange, ...) \
  RTL_ASSIGNED_PROPERTY_IN(FAssignedValues, Type, Name, Bit, OnChange, __VA_ARGS__)

// ---- a flag of its own ----------------------------------------------------

// A value with its own "assigned" flag.
template <typename T>
class TAssignedValue {
 public:
  TAssignedValue() = default;
  explicit TAssignedValue(const T& Initial) : FValue(Initial) {}

  bool Assigned() const { return FAssigned; }
  const T& Own() const { return FValue; }
  template <typename D>
  T Get(D&& Default) const {
    return FAssigned ? FValue : T(Default());
  }
  // Stores Value and marks it assigned; false when it was assigned to that
  // value already.
  bool Set(const T& Value) {
    if (FAssigned && FValue == Value) return false;
    FAssigned = true;
    FValue = Value;
    return true;
  }
  // Sets or clears the mark; a change loads the default into the value.
  // False when the mark was already so.
  template <typename D>
  bool SetAssigned(bool Value, D&& Default) {
    if (Value == FAssigned) return false;
    FAssigned = Value;
    FValue = T(Default());
    return true;
  }
  bool operator==(const TAssignedValue&) const = default;

 private:
  T FValue{};
  bool FAssigned = false;
};

#define RTL_ASSIGNED_FLAG_PROPERTY(Type, Name, OnChange, ...)                                                    \
 private:                                                                                                        \
  TAssignedValue<Type> F##Name;                                                                                  \
                                                                                                                 \
 public:                                                                                                         \
  Type Name() const {                                                                                            \
    return F##Name.Get([this] { return Default##Name(); });                                                      \
  }                                                                                                              \
  void Set##Name(RtlPropArg<Type> Value) {                                                                       \
    if (!F##Name.Set(Value)) return;                                                                             \
    RTL_PROP_STMT_(OnChange)                                                                                     \
  }                                                                                                              \
  bool Name##Stored() const { return F##Name.Assigned(); }                                                       \
  void Set##Name##Stored(bool Value) {                                                                           \
    if (!F##Name.SetAssigned(Value, [this] { return Default##Name(); })) return;                                 \
    RTL_PROP_STMT_(OnChange)                                                                                     \
  }                                                                                                              \
  RTL_PROP_SLOT_(Name) {                                                                                         \
    P.template Prop<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name)                                         \
        .NoDefault()                                                                                             \
        .AssignedWhen(&RtlSelf::Name##Stored)                                                                    \
        .Stored(&RtlSelf::Name##Stored) __VA_ARGS__;                                                             \
    P.template Prop<RtlSelf>(#Name "Stored", &RtlSelf::Name##Stored, &RtlSelf::Set##Name##Stored).Stored(false); \
  }                                                                                                              \
                                                                                                                 \
 public:
