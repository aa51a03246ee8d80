#pragma once
// Property declarations: one line in the class body gives a property its
// field, its getter, its guarded setter with the change notification, and its
// published entry (TypInfo.h), which the component stream, the default
// TPersistent::Assign, the layout store and the script bindings all read.
//
//   class TLineStyle : public TPersistent {
//     RTL_CLASS(TLineStyle, TPersistent)
//    public:
//     RTL_PROPERTY(TColor, Color, clBlack, Changed())    // FColor, Color(), SetColor()
//     RTL_PROPERTY(int, Width, 1, Changed())
//     RTL_PROPERTY(String, Hint, String(), )             // no notification
//     RTL_PROPERTY(TDateTime, Stamp, 0, , .Type(TypeInfoDateTime()))
//     RTL_EVENT(TNotifyEvent, OnChange)
//
//     // A property whose setter does more than store and notify: write the
//     // accessors by hand and publish them with one line.
//     TFont* Font() const { return FFont.get(); }
//     void SetFont(TFont* Value);
//     RTL_PUBLISH(Font)
//     ...
//   };
//
// The macros need RTL_CLASS in the same class (they number themselves from
// it) and leave the access at `public`. The generated field `FName` is
// private; the class's own code uses it directly, descendants go through the
// accessors.
//
// RTL_PROPERTY(Type, Name, Default, OnChange [, modifiers])
//   Field `FName` starting at Default; `Name()`; `SetName(value)` that does
//   nothing when the value is unchanged, else stores it and runs OnChange (a
//   statement such as `Changed()` or `Invalidate()`; empty for none). The
//   published entry declares Default as its default value (ordinal and float
//   kinds are stored only when they differ from it; strings when not empty).
//   Modifiers are appended to the published entry: `.Stored(false)`,
//   `.Stored(&TFoo::IsNameStored)`, `.Type(TypeInfoDateTime())`, `.NoDefault()`.
// RTL_PUBLIC_PROPERTY(Type, Name, Default, OnChange)
//   The same field and accessors, not published (run-time only).
// RTL_READONLY_PROPERTY(Type, Name, Default)
//   Field and getter only, published read-only; the class writes FName itself.
// RTL_PUBLISH(Name [, modifiers]) / RTL_PUBLISH_READONLY(Name [, modifiers])
//   Publishes hand-written `Name()` and `SetName(value)`: plain member
//   functions of any access, virtual or not, the getter const or not.
//   Accessors that are overloaded, have parameters with defaults or answer
//   through a template are published by RTL_PUBLISH_IN_CODE in an
//   RTL_PUBLISH_CODE body, which calls them (RTL_PUBLISH's entry is the one
//   every includer of the class reads, so it stays a single call).
// RTL_REPUBLISH(Name, modifiers)
//   Changes an inherited entry (its default or stored rule) in place.
// RTL_OWNED_PROPERTY(Type, Name, OnChange)
//   An owned sub-object: `TOwnedPtr<Type> FName` (the constructor makes
//   it), `Name()` returning the object, `SetName(value)` copying the value in
//   through Assign and then running OnChange.
// RTL_OWNED_PROPERTY_OUT_OF_LINE(Type, Name) in the header, with
// RTL_OWNED_PROPERTY_SETTER(Class, Type, Name, OnChange) in the class's .cpp
//   The same, with the setter in the .cpp: the header names Type by
//   declaration only (for parameter objects of a widely included class).
// RTL_EVENT(Type, Name)
//   A public std::function member `Name` of the event type, published with
//   the type's name (script event adapters choose by it).
// RTL_PUBLISH_ARRAY(Name, Getter, Setter [, modifiers])
// RTL_PUBLISH_ARRAY_READONLY(Name, Getter [, modifiers])
//   An indexed property read by Getter(index) and written by Setter(index, v);
//   `.MakeDefault()` makes it the class's default array property.
// RTL_PUBLISH_CODE(Tag) { ... }
//   Any other publishing, written against the TPublisher `P`; inside it,
//   RTL_PUBLISH_IN_CODE(Name [, modifiers]) publishes as RTL_PUBLISH does.
//
// Each entry takes its slot from its line: one entry a line (a second one on
// a line stops the compile), so a macro that stands for several entries
// publishes them from one RTL_PUBLISH_CODE.
//
// Values that fall back to a default until they are assigned (a column's
// colour that follows the grid's) are declared with AssignedValue.h.

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/TypInfo.h"

#include <memory>
#include <type_traits>

// How a property value is passed: small values by value, the rest by
// reference to const.
template <typename T>
using RtlPropArg =
    std::conditional_t<std::is_scalar_v<T> || RtlIsSet<T>::value || std::is_same_v<T, QChar>, T, const T&>;

// The declared default of a published entry made by RTL_PROPERTY: object
// references and events have none.
template <typename T, typename D>
TPropInfo& RtlDeclareDefault(TPropInfo& P, const D& Value) {
  if constexpr (std::is_pointer_v<T> || RtlIsFunction<T>::value)
    return P;
  else if constexpr (std::is_same_v<T, Variant>)
    return P;
  else
    return P.Default(static_cast<T>(Value));
}

// The event type's description: the name the class wrote.
PTypeInfo RtlEventTypeInfo(const char* TypeName);

// Statement helper: runs the given statement, or nothing when it is empty.
#define RTL_PROP_STMT_(...) __VA_OPT__(__VA_ARGS__;)

// One published entry of the enclosing class: its slot (its line, counted
// from the class's RTL_CLASS; see Object.h) and the static function that
// publishes it; the body follows the macro. The function is a template over
// the publisher so that its body (and the property templates it calls) is
// compiled only where RTL_CLASS_IMPL publishes the class, not in every file
// that includes the class's header. One entry a line: a second one on the
// same line stops the compile.
#define RTL_PROP_SLOT_(Tag)                                                                                   \
 public:                                                                                                      \
  static constexpr int RtlSlotOf_##Tag = __LINE__ - RtlClassLine;                                             \
  static ::RtlSlot<RtlSlotOf_##Tag> RtlSlotAt(::RtlSlotBlock<::RtlSlotBlockOf(RtlSlotOf_##Tag)>,              \
                                              ::RtlSlotPos<unsigned(RtlSlotOf_##Tag) % ::RtlSlotBlockLines>); \
  template <class RtlPub = ::TPublisher>                                                                      \
  static void RtlPublishSlot(::RtlSlot<RtlSlotOf_##Tag>, [[maybe_unused]] RtlPub& P)

// Field, getter and guarded setter.
#define RTL_PROP_ACCESSORS_(Type, Name, Default, OnChange)                                                          \
 private:                                                                                                           \
  Type F##Name = Default;                                                                                           \
                                                                                                                    \
 public:                                                                                                            \
  RtlPropArg<Type> Name() const { return F##Name; }                                                                 \
  void Set##Name(RtlPropArg<Type> Value) {                                                                          \
    static_assert(std::is_same_v<decltype(this), RtlSelf*>, "property declarations need RTL_CLASS in their class"); \
    if (F##Name == Value) return;                                                                                   \
    F##Name = Value;                                                                                                \
    RTL_PROP_STMT_(OnChange)                                                                                        \
  }

#define RTL_PROPERTY(Type, Name, Default, OnChange, ...)                                                   \
  RTL_PROP_ACCESSORS_(Type, Name, Default, OnChange)                                                       \
  RTL_PROP_SLOT_(Name) {                                                                                   \
    RtlDeclareDefault<Type>(P.template Prop<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name), Default) \
        __VA_ARGS__;                                                                                       \
  }                                                                                                        \
                                                                                                           \
 public:

#define RTL_PUBLIC_PROPERTY(Type, Name, Default, OnChange) \
  RTL_PROP_ACCESSORS_(Type, Name, Default, OnChange)       \
                                                           \
 public:

#define RTL_READONLY_PROPERTY(Type, Name, Default, ...)                                 \
 private:                                                                               \
  Type F##Name = Default;                                                               \
                                                                                        \
 public:                                                                                \
  RtlPropArg<Type> Name() const { return F##Name; }                                     \
  RTL_PROP_SLOT_(Name) { P.template Prop<RtlSelf>(#Name, &RtlSelf::Name) __VA_ARGS__; } \
                                                                                        \
 public:

#define RTL_PUBLISH(Name, ...)                                                                                     \
  RTL_PROP_SLOT_(Name) { P.template MemberProp<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name) __VA_ARGS__; } \
                                                                                                                   \
 public:

#define RTL_PUBLISH_READONLY(Name, ...)                                                                \
  RTL_PROP_SLOT_(Name) { P.template MemberProp<RtlSelf>(#Name, &RtlSelf::Name, nullptr) __VA_ARGS__; } \
                                                                                                       \
 public:

#define RTL_REPUBLISH(Name, ...)                                   \
  RTL_PROP_SLOT_(Name##_Again) { P.Inherited(#Name) __VA_ARGS__; } \
                                                                   \
 public:

#define RTL_OWNED_PROPERTY(Type, Name, OnChange, ...)                                                        \
 private:                                                                                                    \
  TOwnedPtr<Type> F##Name;                                                                                   \
                                                                                                             \
 public:                                                                                                     \
  Type* Name() const { return F##Name.get(); }                                                               \
  void Set##Name(Type* Value) {                                                                              \
    F##Name->Assign(Value);                                                                                  \
    RTL_PROP_STMT_(OnChange)                                                                                 \
  }                                                                                                          \
  RTL_PROP_SLOT_(Name) { P.template Prop<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name) __VA_ARGS__; } \
                                                                                                             \
 public:

// The same owned property with its setter written in the .cpp beside the
// class's other steps (RTL_OWNED_PROPERTY_SETTER there), so that the header
// needs Type only by declaration: its includers neither read Type's header
// nor compile the setter. The entry publishes as RTL_OWNED_PROPERTY's does;
// the class's destructor (and its constructor, which makes the object) live
// in the .cpp too, as TOwnedPtr asks.
#define RTL_OWNED_PROPERTY_OUT_OF_LINE(Type, Name, ...)                                                      \
 private:                                                                                                    \
  TOwnedPtr<Type> F##Name;                                                                                   \
                                                                                                             \
 public:                                                                                                     \
  Type* Name() const { return F##Name.get(); }                                                               \
  void Set##Name(Type* Value);                                                                               \
  RTL_PROP_SLOT_(Name) { P.template Prop<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name) __VA_ARGS__; } \
                                                                                                             \
 public:

// The setter of an RTL_OWNED_PROPERTY_OUT_OF_LINE, in the class's .cpp (at
// namespace scope, where Type is complete): assigns the value's contents to
// the owned object, then runs OnChange (a statement in the class's scope, or
// nothing).
#define RTL_OWNED_PROPERTY_SETTER(Class, Type, Name, OnChange) \
  void Class::Set##Name(Type* Value) {                         \
    F##Name->Assign(Value);                                    \
    RTL_PROP_STMT_(OnChange)                                   \
  }

#define RTL_EVENT(Type, Name)                                                                         \
 public:                                                                                              \
  Type Name;                                                                                          \
  RTL_PROP_SLOT_(Name) { P.template Event<RtlSelf>(#Name, &RtlSelf::Name, RtlEventTypeInfo(#Type)); } \
                                                                                                      \
 public:

#define RTL_PUBLISH_ARRAY(Name, Getter, Setter, ...)                                                             \
  RTL_PROP_SLOT_(Name) { P.template ArrayProp<RtlSelf>(#Name, &RtlSelf::Getter, &RtlSelf::Setter) __VA_ARGS__; } \
                                                                                                                 \
 public:

#define RTL_PUBLISH_ARRAY_READONLY(Name, Getter, ...)                                          \
  RTL_PROP_SLOT_(Name) { P.template ArrayProp<RtlSelf>(#Name, &RtlSelf::Getter) __VA_ARGS__; } \
                                                                                               \
 public:

#define RTL_PUBLISH_CODE(Tag) RTL_PROP_SLOT_(Tag)

// Inside an RTL_PUBLISH_CODE body: publishes hand-written `Name()` and
// `SetName(value)` as RTL_PUBLISH does, and also accessors RTL_PUBLISH does
// not take (overloaded, defaulted parameters), through calls. A macro that
// publishes several entries writes them so, in one body, since an entry's
// slot is its line.
#define RTL_PUBLISH_IN_CODE(Name, ...)                                                                       \
  if constexpr (requires { P.template MemberProp<RtlSelf>(String(), &RtlSelf::Name, &RtlSelf::Set##Name); }) \
    P.template MemberProp<RtlSelf>(#Name, &RtlSelf::Name, &RtlSelf::Set##Name) __VA_ARGS__;                  \
  else                                                                                                       \
    P.template Prop<RtlSelf>(                                                                                \
        #Name, [](RtlSelf* O) -> decltype(auto) { return O->Name(); },                                       \
        [](RtlSelf* O, auto&& Value) { O->Set##Name(std::forward<decltype(Value)>(Value)); }) __VA_ARGS__
