#pragma once
// TObject and class information.
//
// Every class of the object model derives from TObject and declares its class
// information with one line at the top of its body:
//
//   class TFoo : public TComponent {
//     RTL_CLASS(TFoo, TComponent)
//    public:
//     explicit TFoo(TComponent* AOwner);
//     ...
//   };
//
// The class information record (TClassInfo, reached through TClass) carries
// the class name, the parent class, a factory and the class's published
// properties (see TypInfo.h). `ClassType()` and `ClassName()` dispatch
// virtually, so they name the most derived class that declares RTL_CLASS.
//
// The factory creates an instance through the class's "virtual constructor":
//   - a constructor taking TComponent* (components: the argument is the owner),
//   - else a constructor taking TCollection* (collection items),
//   - else the default constructor.
// Abstract classes get no factory; TClassInfo::Create raises for them.
//
// Class registry: RegisterClass(TFoo::StaticClass()) makes a class findable by
// name (case-insensitive): FindClass raises EClassNotFound, GetClass returns
// nullptr.

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Types.h"

#include <array>
#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class TObject;
class TComponent;
class TCollection;
class TPublisher;
struct TClassInfo;

// The commonest event: something happened to Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A class reference: the address of the class's static information record.
using TClass = const TClassInfo*;

using TClassFactory = TObject* (*)(TObject* AOwner);
using TPublishProc = void (*)(TPublisher& P);

struct TClassInfo {
  String Name;
  TClass Parent = nullptr;
  TClassFactory Factory = nullptr;
  // Describes the class's own published properties (not the inherited ones);
  // nullptr when it adds none.
  TPublishProc Publish = nullptr;
  // The merged property table, built on first use (TypInfo.cpp).
  mutable std::atomic<const void*> PropTable{nullptr};
  // The class's ancestors by their depth (TObject's is 0): Lineage[k] is the
  // ancestor at depth k, for k below the class's own Depth and kLineage.
  // A test of a class against another is then one look instead of a walk
  // up the chain (a report's build asks it for every object of every band).
  static constexpr int kLineage = 16;
  int Depth = Parent ? Parent->Depth + 1 : 0;
  std::array<TClass, kLineage> Lineage = Parent ? Parent->LineageWithSelf() : std::array<TClass, kLineage>{};

  const String& ClassName() const { return Name; }
  TClass ClassParent() const { return Parent; }
  // True when this class is AClass or derives from it.
  bool InheritsFrom(TClass AClass) const {
    if (AClass == this) return true;
    if (!AClass || AClass->Depth >= Depth) return false;
    if (AClass->Depth < kLineage) return Lineage[size_t(AClass->Depth)] == AClass;
    TClass c = Parent;
    while (c->Depth > AClass->Depth) c = c->Parent;
    return c == AClass;
  }
  // Creates an instance with the class's virtual constructor; AOwner is the
  // owner component or the collection for collection items (may be nullptr).
  // Raises EInvalidOperation for abstract classes.
  TObject* Create(TObject* AOwner = nullptr) const;
  // As Create, cast to T; raises EInvalidCast when the class is not a T.
  template <typename T>
  T* CreateAs(TObject* AOwner = nullptr) const;

 private:
  std::array<TClass, kLineage> LineageWithSelf() const {
    std::array<TClass, kLineage> line = Lineage;
    if (Depth < kLineage) line[size_t(Depth)] = this;
    return line;
  }
};

// ---- published-property slots ---------------------------------------------
// The property declarations of Property.h number themselves inside their class
// by their line: an entry's slot is its __LINE__ less the line of the class's
// RTL_CLASS (RtlClassLine), so the numbers are the same in every file that
// includes the class, and their order is the order of declaration. Each entry
// publishes itself from a static function overloaded on its slot
// (RtlPublishSlot) and declares RtlSlotAt, an overload set that only the
// class's RTL_CLASS_IMPL resolves: RtlSlotAt(RtlSlotBlock<B>, RtlSlotPos<J>)
// answers the last slot of block B (RtlSlotBlockLines lines) at a position
// up to J, or -1 from the catch-all that RTL_CLASS declares (which also hides
// the parent's entries). Walking the blocks that way finds every entry with
// one resolution per block and one per entry, in the one file per class that
// publishes it; the files that merely include the class resolve nothing.
//
// Two entries on one line would take one slot: the second declaration of
// the slot's functions stops the compile ("cannot be overloaded"). A macro
// that publishes several entries writes them in one RTL_PUBLISH_CODE body.
// An entry on the line of RTL_CLASS, or RtlMaxSlotLines lines or more below
// it, stops the compile of the class's RTL_CLASS_IMPL.

// Most published entries (properties, events, arrays) one class may declare.
inline constexpr int RtlMaxPublishedSlots = 400;
// Lines from a class's RTL_CLASS to its last published entry, at most.
inline constexpr int RtlMaxSlotLines = 4096;
inline constexpr int RtlSlotBlockLines = 64;
template <int N>
struct RtlSlot {
  static constexpr int value = N;
};
struct RtlSlotAnyBlock {};
template <unsigned B>
struct RtlSlotBlock : RtlSlotAnyBlock {};
// The block of a slot; a slot out of range falls in the block past the last
// (RtlPublishedSlotCount refuses it there).
constexpr unsigned RtlSlotBlockOf(int Slot) {
  return unsigned(Slot) < unsigned(RtlMaxSlotLines) ? unsigned(Slot) / RtlSlotBlockLines
                                                    : unsigned(RtlMaxSlotLines / RtlSlotBlockLines);
}
// Positions inside a block, ranked by derivation depth: the highest position
// declared at or below the one asked for is the best match.
struct RtlSlotAnyPos {};
template <int J>
struct RtlSlotPos : RtlSlotPos<J - 1> {};
template <>
struct RtlSlotPos<0> : RtlSlotAnyPos {};

// The root of the object model. Objects are not copyable: copy state with
// TPersistent::Assign. Every object is entered in the live-object registry
// while it exists (IsLiveObject, below).
class TObject {
 public:
  TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  using RtlSelf = TObject;
  static constexpr int RtlClassLine = __LINE__;
  static RtlSlot<-1> RtlSlotAt(RtlSlotAnyBlock, RtlSlotAnyPos);
  static TClass StaticClass();

  virtual TClass ClassType() const { return StaticClass(); }
  String ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }
  // Deletes the object; safe on nullptr (the original's Free).
  static void Free(TObject* Obj) { delete Obj; }
};

// ---- live objects ----------------------------------------------------------
// The registry of live objects: an object is in it from the start of its
// construction to the end of its destruction. Code that keeps object
// references it does not own (a script's variables) checks them here before
// use, so that a freed object gives a clear error instead of a crash. An
// address freed and then taken by a new object reads as live again.
//
// The UI thread uses the registry without a lock; objects made on any other
// thread go through a locked table of their own.
bool IsLiveObject(const TObject* Obj) noexcept;
// The number of live objects (for tests and diagnostics).
int LiveObjectCount() noexcept;

// Deletes Obj and sets the pointer to nullptr.
template <typename T>
void FreeAndNil(T*& Obj) {
  T* p = Obj;
  Obj = nullptr;
  delete p;
}

// Casts to its argument's class, raising EInvalidCast ("Invalid class
// typecast") when Obj is not nullptr and not a T (the original's `as`).
template <typename T>
T* As(TObject* Obj) {
  if (!Obj) return nullptr;
  if (T* r = dynamic_cast<T*>(Obj)) return r;
  RaiseMsg<EInvalidCast>(SInvalidCast);
}

// ---- factory support ------------------------------------------------------

// Owner conversions for factories (defined with TComponent and TCollection).
TComponent* RtlOwnerAsComponent(TObject* AOwner);
TCollection* RtlOwnerAsCollection(TObject* AOwner);

template <typename T>
TObject* RtlFactory(TObject* AOwner) {
  if constexpr (std::is_constructible_v<T, TComponent*>) {
    return new T(RtlOwnerAsComponent(AOwner));
  } else if constexpr (std::is_constructible_v<T, TCollection*>) {
    return new T(RtlOwnerAsCollection(AOwner));
  } else {
    return new T();
  }
}

template <typename T>
constexpr TClassFactory RtlFactoryOf() {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_constructible_v<T, TComponent*> || std::is_constructible_v<T, TCollection*> ||
                       std::is_default_constructible_v<T>) {
    return &RtlFactory<T>;
  } else {
    return nullptr;
  }
}

// A class of the older form with a static Published procedure: not read.
template <typename C>
constexpr bool RtlHasPublishedProc = requires {
  &C::Published;
};

// The slots class C publishes itself (not its parents'), in line order.
struct RtlSlotList {
  int Count = 0;
  int Slot[RtlMaxPublishedSlots + 1] = {};
};

// Adds the slots of block B at positions up to J to L, last first.
template <typename C, unsigned B, int J>
constexpr void RtlCollectSlots(RtlSlotList& L) {
  constexpr int S = decltype(C::RtlSlotAt(RtlSlotBlock<B>{}, RtlSlotPos<J>{}))::value;
  if constexpr (S >= 0) {
    if (L.Count <= RtlMaxPublishedSlots) L.Slot[L.Count] = S;
    ++L.Count;
    if constexpr (S % RtlSlotBlockLines > 0) RtlCollectSlots<C, B, S % RtlSlotBlockLines - 1>(L);
  }
}
template <typename C, unsigned... B>
constexpr RtlSlotList RtlSlotsOf(std::integer_sequence<unsigned, B...>) {
  constexpr unsigned Last = sizeof...(B) - 1;
  RtlSlotList L;
  (RtlCollectSlots<C, Last - B, RtlSlotBlockLines - 1>(L), ...);
  for (int i = 0, j = L.Count - 1; i < j && j <= RtlMaxPublishedSlots; ++i, --j) std::swap(L.Slot[i], L.Slot[j]);
  return L;
}
template <typename C>
inline constexpr RtlSlotList RtlPublishedSlots =
    RtlSlotsOf<C>(std::make_integer_sequence<unsigned, RtlMaxSlotLines / RtlSlotBlockLines>{});

// The number of entries class C publishes itself (not counting its parents').
template <typename C>
constexpr int RtlPublishedSlotCount() {
  static_assert(RtlPublishedSlots<C>.Count <= RtlMaxPublishedSlots, "too many published entries in one class");
  static_assert(RtlPublishedSlots<C>.Count == 0 || RtlPublishedSlots<C>.Slot[0] > 0,
                "a published entry on the line of its class's RTL_CLASS");
  static_assert(
      decltype(C::RtlSlotAt(RtlSlotBlock<RtlSlotBlockOf(-1)>{}, RtlSlotPos<RtlSlotBlockLines - 1>{}))::value < 0,
      "a published entry more than RtlMaxSlotLines lines below its class's RTL_CLASS");
  return RtlPublishedSlots<C>.Count;
}

// Publishes the entries of class C in declaration order.
template <typename C, int... I>
void RtlPublishSlots(TPublisher& P, std::integer_sequence<int, I...>) {
  (C::RtlPublishSlot(RtlSlot<RtlPublishedSlots<C>.Slot[I]>{}, P), ...);
}
template <typename C>
void RtlPublishAll(TPublisher& P) {
  RtlPublishSlots<C>(P, std::make_integer_sequence<int, RtlPublishedSlotCount<C>()>{});
}

// The class's own publish procedure, or nullptr when it publishes nothing of
// its own.
template <typename C>
constexpr TPublishProc RtlPublishOf() {
  if constexpr (RtlPublishedSlotCount<C>() > 0)
    return &RtlPublishAll<C>;
  else
    return nullptr;
}

// Declares the class information of `Name`, derived from `ParentName`. Place
// it first in the class body; it leaves the access at `public`. The class
// information itself (name, parent, factory and the published entries) is
// made by RTL_CLASS_IMPL(Name) in the class's own .cpp, once: instantiating
// the published entries in every file that names the class would cost each
// of them the whole chain of its ancestors' entries.
#define RTL_CLASS(Name, ParentName)                             \
 public:                                                        \
  using RtlSelf = Name;                                         \
  using RtlParent = ParentName;                                 \
  static constexpr char RtlClassName[] = #Name;                 \
  static constexpr int RtlClassLine = __LINE__;                 \
  static RtlSlot<-1> RtlSlotAt(RtlSlotAnyBlock, RtlSlotAnyPos); \
  static TClass StaticClass();                                  \
  TClass ClassType() const override { return StaticClass(); }   \
                                                                \
 public:

// Defines the class information of a class declared with RTL_CLASS; at
// namespace scope in the class's .cpp (for a nested class, the qualified
// name).
#define RTL_CLASS_IMPL(Name)                                                                              \
  TClass Name::StaticClass() {                                                                            \
    static_assert(std::is_base_of_v<Name::RtlParent, Name>, "RTL_CLASS names a base class");              \
    static_assert(!RtlHasPublishedProc<Name>, "publish properties with the declarations of Property.h");  \
    static const TClassInfo info{QString::fromLatin1(Name::RtlClassName), Name::RtlParent::StaticClass(), \
                                 RtlFactoryOf<Name>(), RtlPublishOf<Name>()};                             \
    return &info;                                                                                         \
  }

template <typename T>
T* TClassInfo::CreateAs(TObject* AOwner) const {
  TObject* o = Create(AOwner);
  if (T* r = dynamic_cast<T*>(o)) return r;
  delete o;
  RaiseMsg<EInvalidCast>(SInvalidCast);
}

// ---- class registry -------------------------------------------------------

// Registers AClass by its name. Registering another class under a name already
// taken raises EFilerError ("A class named X already exists"); registering the same
// class twice is harmless.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass AClass);
// The registered class named ClassName (any case), or nullptr.
TClass GetClass(const String& ClassName);
// As GetClass, raising EClassNotFound ("Class X not found") when absent.
TClass FindClass(const String& ClassName);
// The nearest registered class among AClass and its ancestors, or nullptr.
TClass FindRegisteredAncestor(TClass AClass);
