/*
 * Describes types at run time, and reads, writes, copies and compares the published properties of
 * objects through those descriptions. A class's Publish function fills a TPublisher; on the first
 * lookup TableFor merges the result with the parent's table and stores it in the class for good. A
 * property is then found by name in that table, and the getters and setters check the instance and
 * the property's type before they reach its FAccess object. Text conversion, default checks and
 * copying between objects are built on those calls. Descriptions are shared by address, and some
 * code compares the addresses, so they must neither move nor be freed.
 */
#include "platform/rtl/TypInfo.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/RtlConsts.h"

#include "platform/rtl/StrUtils.h"

#include <QHash>
#include <QLocale>
#include <QRecursiveMutex>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

// Sets the bits 0 to tkUString. A kind numbered after tkUString would be missing here, and so from
// the GetPropList overload that takes no kinds.
const TTypeKinds tkAny = TTypeKinds::FromBits((uint64_t(1) << (tkUString + 1)) - 1);
const TTypeKinds tkProperties = tkAny - TTypeKinds{tkUnknown, tkArray, tkRecord, tkInterface, tkDynArray};
const TTypeKinds tkOrdinal{tkInteger, tkChar, tkEnumeration, tkSet, tkWChar, tkInt64};
const TTypeKinds tkStrings{tkString, tkLString, tkWString, tkUString};

namespace {

[[noreturn]] void PropError(const String& Msg) { throw EPropertyError(Msg); }

// Type descriptions made at run time live as long as the program.
struct TypeStore {
  // Guards the containers below; whoever calls Keep or searches a map holds it.
  QRecursiveMutex Lock;
  // A deque, because push_back leaves its elements where they are: the pointers handed out by Keep
  // stay valid as more types are added. A vector would move them.
  std::deque<TTypeInfo> Infos;
  std::map<std::pair<PTypeInfo, String>, PTypeInfo> Named;
  std::map<TClass, PTypeInfo> Classes;
  std::map<String, PTypeInfo> Methods;

  PTypeInfo Keep(TTypeInfo Info) {
    Infos.push_back(std::move(Info));
    return &Infos.back();
  }
};

// Built at the first call, so that type descriptions can also be made while the static objects of
// other files are being initialised.
TypeStore& Types() {
  static TypeStore s;
  return s;
}

TTypeInfo Make(TTypeKind Kind, const char* Name, TOrdType Ord = otSLong) {
  TTypeInfo t;
  t.Kind = Kind;
  t.Name = QString::fromLatin1(Name);
  t.OrdType = Ord;
  return t;
}

}  // namespace

// ---- type descriptions ----------------------------------------------------

PTypeInfo RtlIntegerTypeInfo(int Bytes, bool Signed) {
  // Signed and unsigned, of 1, 2, 4 and 8 bytes.
  static const TTypeInfo infos[8] = {
      Make(tkInteger, "ShortInt", otSByte), Make(tkInteger, "Byte", otUByte),    Make(tkInteger, "SmallInt", otSWord),
      Make(tkInteger, "Word", otUWord),     Make(tkInteger, "Integer", otSLong), Make(tkInteger, "Cardinal", otULong),
      Make(tkInt64, "Int64", otSQWord),     Make(tkInt64, "UInt64", otUQWord),
  };
  // Picks the signed entry of a pair, and the unsigned one follows it: 2 bytes unsigned gives 2 +
  // 1 = 3, "Word". A size other than 1, 2 or 4 falls to the 8-byte pair.
  int row = Bytes <= 1 ? 0 : Bytes == 2 ? 2 : Bytes == 4 ? 4 : 6;
  return &infos[row + (Signed ? 0 : 1)];
}

PTypeInfo RtlFloatTypeInfo(bool Single) {
  static const TTypeInfo single = [] {
    auto t = Make(tkFloat, "Single");
    t.FloatType = TFloatType::ftSingle;
    return t;
  }();
  return Single ? &single : TypeInfoDouble();
}

PTypeInfo TypeInfoInteger() { return RtlIntegerTypeInfo(4, true); }
PTypeInfo TypeInfoInt64() { return RtlIntegerTypeInfo(8, true); }

// There is one Boolean description, and RtlEnumFromVariant and GetPropValue recognise the type by
// its address. A copy made by NamedTypeInfo is treated as an ordinary enumeration there.
PTypeInfo TypeInfoBoolean() {
  static const TTypeInfo info = [] {
    auto t = Make(tkEnumeration, "Boolean", otUByte);
    t.EnumNames = {QStringLiteral("False"), QStringLiteral("True")};
    return t;
  }();
  return &info;
}

PTypeInfo TypeInfoDouble() {
  static const TTypeInfo info = Make(tkFloat, "Double");
  return &info;
}

PTypeInfo TypeInfoDateTime() {
  static const TTypeInfo info = [] {
    auto t = Make(tkFloat, "TDateTime");
    t.IsDateTime = true;
    return t;
  }();
  return &info;
}

PTypeInfo TypeInfoCurrency() {
  static const TTypeInfo info = [] {
    auto t = Make(tkFloat, "Currency");
    t.FloatType = TFloatType::ftCurr;
    return t;
  }();
  return &info;
}

PTypeInfo TypeInfoString() {
  static const TTypeInfo info = Make(tkUString, "String");
  return &info;
}

PTypeInfo TypeInfoChar() {
  static const TTypeInfo info = Make(tkWChar, "Char", otUWord);
  return &info;
}

PTypeInfo TypeInfoVariant() {
  static const TTypeInfo info = Make(tkVariant, "Variant");
  return &info;
}

PTypeInfo TypeInfoNotifyEvent() { return MethodTypeInfo(QStringLiteral("TNotifyEvent")); }

PTypeInfo RtlEventTypeInfo(const char* TypeName) { return MethodTypeInfo(String::fromLatin1(TypeName)); }

// Gives Base under another name. The same Base and Name return the same pointer, so types can be
// compared by address; everything but the name, and the date flag for the three date names, is
// taken over from Base.
PTypeInfo NamedTypeInfo(PTypeInfo Base, const String& Name) {
  TypeStore& s = Types();
  QMutexLocker lock(&s.Lock);
  auto key = std::make_pair(Base, Name);
  auto it = s.Named.find(key);
  if (it != s.Named.end()) return it->second;
  TTypeInfo copy = *Base;
  copy.Name = Name;
  // The date flag makes the float getters and setters use date Variants, so it is set for a float
  // Base and refused for another kind that merely carries one of these names.
  if (Name == QLatin1String("TDateTime") || Name == QLatin1String("TDate") || Name == QLatin1String("TTime"))
    copy.IsDateTime = copy.Kind == tkFloat;
  PTypeInfo r = s.Keep(std::move(copy));
  s.Named.emplace(key, r);
  return r;
}

// Makes a new description at every call, with no search for an existing one: the caller has to
// keep the pointer, as a second call with the same name gives a different type. A value is the
// position of its name in Names, counted from 0.
PTypeInfo MakeEnumTypeInfo(const String& Name, std::initializer_list<const char*> Names) {
  TTypeInfo t;
  t.Kind = tkEnumeration;
  t.Name = Name;
  t.OrdType = Names.size() <= 256 ? otUByte : otUWord;
  for (const char* n : Names) t.EnumNames.push_back(String::fromUtf8(n));
  TypeStore& s = Types();
  QMutexLocker lock(&s.Lock);
  return s.Keep(std::move(t));
}

// CompType names the elements: bit n of a set value stands for the enumeration value n. Like
// MakeEnumTypeInfo, it adds a new description at every call.
PTypeInfo MakeSetTypeInfo(const String& Name, PTypeInfo CompType) {
  TTypeInfo t;
  t.Kind = tkSet;
  t.Name = Name;
  t.CompType = CompType;
  TypeStore& s = Types();
  QMutexLocker lock(&s.Lock);
  return s.Keep(std::move(t));
}

PTypeInfo MethodTypeInfo(const String& Name) {
  TypeStore& s = Types();
  QMutexLocker lock(&s.Lock);
  auto it = s.Methods.find(Name);
  if (it != s.Methods.end()) return it->second;
  TTypeInfo t;
  t.Kind = tkMethod;
  t.Name = Name;
  PTypeInfo r = s.Keep(std::move(t));
  s.Methods.emplace(Name, r);
  return r;
}

// One description for each class, made at the first request and found by the class pointer
// afterwards.
PTypeInfo RtlClassTypeInfo(TClass AClass) {
  TypeStore& s = Types();
  QMutexLocker lock(&s.Lock);
  auto it = s.Classes.find(AClass);
  if (it != s.Classes.end()) return it->second;
  TTypeInfo t;
  t.Kind = tkClass;
  t.Name = AClass->Name;
  t.ClassType = AClass;
  PTypeInfo r = s.Keep(std::move(t));
  s.Classes.emplace(AClass, r);
  return r;
}

// A missing type or a value outside the names gives an empty string, not an error. SetToString
// relies on this to notice an element without a name.
String GetEnumName(PTypeInfo TypeInfo, int Value) {
  if (!TypeInfo || Value < 0 || Value >= int(TypeInfo->EnumNames.size())) return String();
  return TypeInfo->EnumNames[size_t(Value)];
}

// Ignores case and surrounding blanks. Gives -1 for an unknown name or a missing type, and leaves
// it to the caller to raise an error.
int GetEnumValue(PTypeInfo TypeInfo, const String& Name) {
  if (!TypeInfo) return -1;
  const String n = Name.trimmed();
  for (size_t i = 0; i < TypeInfo->EnumNames.size(); ++i)
    if (SameText(TypeInfo->EnumNames[i], n)) return int(i);
  return -1;
}

// Writes the elements from bit 0 upwards, parted by commas without blanks: for the names a, b, c
// the value 5 (bits 0 and 2) gives "[a,c]". A bit without a name is written as its number.
String SetToString(PTypeInfo TypeInfo, Int64 Value, bool Brackets) {
  String r;
  PTypeInfo comp = TypeInfo ? TypeInfo->CompType : nullptr;
  for (int bit = 0; bit < 64; ++bit) {
    if (!(uint64_t(Value) & (uint64_t(1) << bit))) continue;
    if (!r.isEmpty()) r += QLatin1Char(',');
    String name = GetEnumName(comp, bit);
    r += name.isEmpty() ? String::number(bit) : name;
  }
  return Brackets ? QLatin1Char('[') + r + QLatin1Char(']') : r;
}

// Brackets are optional and empty entries are skipped, so "", "[]" and "[a,]" are accepted; a name
// given twice sets its bit once. An unknown name raises the error of an invalid value, so no
// partly read set is returned.
Int64 StringToSet(PTypeInfo TypeInfo, const String& Value) {
  String text = Value.trimmed();
  if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) text = text.mid(1, text.size() - 2);
  uint64_t bits = 0;
  PTypeInfo comp = TypeInfo ? TypeInfo->CompType : nullptr;
  for (const String& part : text.split(QLatin1Char(','))) {
    const String name = part.trimmed();
    if (name.isEmpty()) continue;
    int v = GetEnumValue(comp, name);
    if (v < 0 || v >= 64) RtlInvalidPropValue();
    bits |= uint64_t(1) << v;
  }
  return Int64(bits);
}

void RtlInvalidPropValue() { PropError(String::fromUtf8(SInvalidPropertyValue)); }

// Gives the ordinal for a Variant holding a name, a number written as text, or a number. With
// three names, "2" is accepted and "3" raises the error of an invalid value.
Int64 RtlEnumFromVariant(PTypeInfo Info, const Variant& V) {
  if (V.IsText()) {
    const String s = V.AsString().trimmed();
    int v = GetEnumValue(Info, s);
    if (v >= 0) return v;
    bool ok = false;
    const int n = s.toInt(&ok);
    if (ok && n >= 0 && n < int(Info->EnumNames.size())) return n;
    RtlInvalidPropValue();
  }
  // Boolean is asked for as such and turned into 0 or 1: as a number, True may come as -1, which
  // the range check below would refuse.
  if (Info == TypeInfoBoolean()) return V.AsBoolean() ? 1 : 0;
  const Int64 n = V.AsInt64();
  if (n < 0 || n >= Int64(Info->EnumNames.size())) RtlInvalidPropValue();
  return n;
}

// Text that is a whole number is taken as the bit mask itself, so "5" sets the bits 0 and 2. Other
// text is read as a list of names.
Int64 RtlSetFromVariant(PTypeInfo Info, const Variant& V) {
  if (V.IsText()) {
    const String s = V.AsString().trimmed();
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (ok) return n;
    return StringToSet(Info, s);
  }
  return V.AsInt64();
}

// Text must be exactly one UTF-16 unit. It is not trimmed, so a single blank is a valid character;
// an empty text, or a character that takes a surrogate pair, raises the error.
QChar RtlCharFromVariant(const Variant& V) {
  if (V.IsText()) {
    const String s = V.AsString();
    if (s.size() != 1) RtlInvalidPropValue();
    return s[0];
  }
  const Int64 n = V.AsInt64();
  if (n < 0 || n > 0xFFFF) RtlInvalidPropValue();
  return QChar(char16_t(n));
}

TObject* RtlObjectFromVariant(const Variant& V) {
  // An empty or Null Variant stands for no object; a Variant of another type raises an error
  // instead of passing for nil.
  if (V.IsEmpty() || V.IsNull()) return nullptr;
  if (!V.IsObject()) RtlInvalidPropValue();
  return V.AsObject();
}

// ---- property tables ------------------------------------------------------

namespace {

// The properties of one class with those it inherits. List, ByName and Arrays may point to
// descriptions owned by the tables of parent classes, which works because a stored table is not
// freed; Own and OwnArrays hold what the class itself publishes.
struct PropTable {
  std::vector<PPropInfo> List;
  QHash<String, PPropInfo> ByName;  // key: upper-case name
  std::vector<PArrayPropInfo> Arrays;
  PArrayPropInfo DefaultArray = nullptr;
  std::vector<std::unique_ptr<TPropInfo>> Own;
  std::vector<std::unique_ptr<TArrayPropInfo>> OwnArrays;
};

// Recursive, because one thread enters TableFor again while it holds the lock: for the parent
// class, and from Publish when TPublisher::Inherited looks up a parent's property.
QRecursiveMutex& TableLock() {
  static QRecursiveMutex m;
  return m;
}

// Gives the finished table of a class, building it at the first request, parents first. During the
// build the class has no table yet, so its Publish must not look up properties of the class
// itself: the lock would let the same thread in and Publish would run again, without end. If
// Publish throws, nothing is stored and the next request starts anew.
const PropTable* TableFor(TClass AClass) {
  if (!AClass) return nullptr;
  if (const void* t = AClass->PropTable.load(std::memory_order_acquire)) return static_cast<const PropTable*>(t);
  QMutexLocker lock(&TableLock());
  // Looked at again under the lock, as another thread may have finished the table while this one
  // waited.
  if (const void* t = AClass->PropTable.load(std::memory_order_acquire)) return static_cast<const PropTable*>(t);
  auto table = std::make_unique<PropTable>();
  if (const PropTable* parent = TableFor(AClass->Parent)) {
    // Copies of the parent's lists, so that replacing an entry below leaves the parent's own table
    // as it was.
    table->List = parent->List;
    table->ByName = parent->ByName;
    table->Arrays = parent->Arrays;
    table->DefaultArray = parent->DefaultArray;
  }
  if (AClass->Publish) {
    TPublisher p(AClass);
    AClass->Publish(p);
    for (auto& own : p.Props()) {
      TPropInfo* info = own.get();
      const String key = UpperCase(info->Name);
      auto it = table->ByName.find(key);
      if (it != table->ByName.end()) {
        // A property published again takes the place and Index of the inherited one: if the parent
        // has it at 3, it stays at 3 here. The order of the list is thus the same in parent and
        // child, with new properties at the end.
        auto pos = std::find(table->List.begin(), table->List.end(), it.value());
        info->Index = int(pos - table->List.begin());
        *pos = info;
        it.value() = info;
      } else {
        info->Index = int(table->List.size());
        table->List.push_back(info);
        table->ByName.insert(key, info);
      }
      // Moving the unique_ptr does not move the description, so the pointers already put in List
      // and ByName stay good.
      table->Own.push_back(std::move(own));
    }
    for (auto& own : p.ArrayProps()) {
      TArrayPropInfo* info = own.get();
      auto pos = std::find_if(table->Arrays.begin(), table->Arrays.end(),
                              [&](PArrayPropInfo a) { return SameText(a->Name, info->Name); });
      if (pos != table->Arrays.end())
        *pos = info;
      else
        table->Arrays.push_back(info);
      if (info->IsDefault) table->DefaultArray = info;
      table->OwnArrays.push_back(std::move(own));
    }
  }
  // Stored last and with release order: a thread that sees the pointer without taking the lock
  // also sees the filled table.
  AClass->PropTable.store(table.get(), std::memory_order_release);
  return table.release();  // kept for the life of the program, as the class is
}

// Keeps a description from being used on an object of another class, whose memory its accessor
// would misread. The class must be the Owner or descend from it. PropInfo is tested first because
// the later messages take the name from it.
TObject* CheckInstance(TObject* Instance, PPropInfo PropInfo) {
  if (!PropInfo) PropError(RtlMsg(SNoPropInfo));
  if (!Instance) PropError(RtlMsg(SPropertyOfNil, PropInfo->Name));
  if (!Instance->InheritsFrom(PropInfo->Owner))
    PropError(RtlMsg(SClassHasNoProperty, Instance->ClassName(), PropInfo->Name));
  return Instance;
}

[[noreturn]] void InvalidType(PPropInfo PropInfo) { PropError(RtlMsg(SInvalidPropertyType, PropInfo->PropType->Name)); }

void CheckWritable(PPropInfo PropInfo) {
  if (!PropInfo->IsWritable()) PropError(RtlMsg(SPropertyReadOnly, PropInfo->Name));
}

}  // namespace

void TPropAccess::Set(const TPropInfo& Info, TObject*, const Variant&) const {
  PropError(RtlMsg(SPropertyReadOnly, Info.Name));
}
// These defaults serve accessors that do not deal in ordinals or events. GetOrdProp asks HasGetOrd
// first, so that this 0 is not taken for a value.
Int64 TPropAccess::GetOrd(TObject*) const { return 0; }
void TPropAccess::SetOrd(TObject*, Int64) const {}
std::any TPropAccess::GetMethod(TObject*) const { return std::any(); }
void TPropAccess::SetMethod(TObject*, const std::any&) const {}

// The reference stays valid while more properties are added, since the vector holds pointers. A
// name may appear once in a class; publishing a parent's name anew is allowed, and TableFor then
// replaces the inherited entry.
TPropInfo& TPublisher::NewProp(const String& Name, PTypeInfo Type) {
  if (!IsValidIdent(Name)) PropError(RtlMsg(SInvalidPropertyName, Name));
  for (auto& p : FProps)
    if (SameText(p->Name, Name)) PropError(RtlMsg(SPropertyPublishedTwice, Name, FClass->Name));
  auto info = std::make_unique<TPropInfo>();
  info->Name = Name;
  info->PropType = Type;
  info->Owner = FClass;
  FProps.push_back(std::move(info));
  return *FProps.back();
}

// ParamCount is the number of indexes that CheckArray demands at every access.
TArrayPropInfo& TPublisher::NewArrayProp(const String& Name, PTypeInfo Type, int ParamCount) {
  if (!IsValidIdent(Name)) PropError(RtlMsg(SInvalidPropertyName, Name));
  auto info = std::make_unique<TArrayPropInfo>();
  info->Name = Name;
  info->PropType = Type;
  info->Owner = FClass;
  info->ParamCount = ParamCount;
  FArrayProps.push_back(std::move(info));
  return *FArrayProps.back();
}

// Starts from a copy of the parent's description, so the class can change parts of it without
// altering the parent's. Owner becomes this class, which narrows the check in CheckInstance to its
// objects; TableFor sets Index anew.
TPropInfo& TPublisher::Inherited(const String& Name) {
  PPropInfo parent = GetPropInfo(FClass->Parent, Name);
  if (!parent) PropError(RtlMsg(SPropertyNotInParents, Name, FClass->Name));
  for (auto& p : FProps)
    if (SameText(p->Name, Name)) PropError(RtlMsg(SPropertyPublishedTwice, Name, FClass->Name));
  auto info = std::make_unique<TPropInfo>(*parent);
  info->Owner = FClass;
  FProps.push_back(std::move(info));
  return *FProps.back();
}

// Ignores case and surrounding blanks, as the table's keys are upper case. Gives nullptr for an
// unknown name or a null class; FindPropInfo raises an error instead.
PPropInfo GetPropInfo(TClass AClass, const String& PropName) {
  const PropTable* t = TableFor(AClass);
  return t ? t->ByName.value(UpperCase(PropName.trimmed()), nullptr) : nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, const String& PropName) {
  return Instance ? GetPropInfo(Instance->ClassType(), PropName) : nullptr;
}

// The functions that take a property by name pass a null class for a null Instance, so they end
// here with the message of an unknown property, not with that of CheckInstance.
PPropInfo FindPropInfo(TClass AClass, const String& PropName) {
  PPropInfo p = GetPropInfo(AClass, PropName);
  if (!p) PropError(RtlMsg(SUnknownProperty, PropName));
  return p;
}

// Without SortByName the order is that of the table: inherited properties first, then the class's
// own. Array properties are kept apart and come from GetArrayPropList.
std::vector<PPropInfo> GetPropList(TClass AClass, TTypeKinds Kinds, bool SortByName) {
  std::vector<PPropInfo> r;
  if (const PropTable* t = TableFor(AClass))
    for (PPropInfo p : t->List)
      if (Kinds.Contains(p->Kind())) r.push_back(p);
  if (SortByName)
    std::stable_sort(r.begin(), r.end(), [](PPropInfo a, PPropInfo b) { return CompareText(a->Name, b->Name) < 0; });
  return r;
}

std::vector<PPropInfo> GetPropList(TClass AClass, bool SortByName) { return GetPropList(AClass, tkAny, SortByName); }

int GetPropCount(TClass AClass) {
  const PropTable* t = TableFor(AClass);
  return t ? int(t->List.size()) : 0;
}

bool IsPublishedProp(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

bool IsPublishedProp(TClass AClass, const String& PropName) { return GetPropInfo(AClass, PropName) != nullptr; }

bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind Kind) {
  return PropType(Instance, PropName) == Kind;
}

// Raises an error for an unknown property, and PropIsType does so too; ask IsPublishedProp first
// where the name may be missing.
TTypeKind PropType(const TObject* Instance, const String& PropName) {
  return FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName)->Kind();
}

PArrayPropInfo GetArrayPropInfo(TClass AClass, const String& PropName) {
  const PropTable* t = TableFor(AClass);
  if (!t) return nullptr;
  for (PArrayPropInfo a : t->Arrays)
    if (SameText(a->Name, PropName.trimmed())) return a;
  return nullptr;
}

std::vector<PArrayPropInfo> GetArrayPropList(TClass AClass) {
  const PropTable* t = TableFor(AClass);
  return t ? t->Arrays : std::vector<PArrayPropInfo>{};
}

PArrayPropInfo GetDefaultArrayProp(TClass AClass) {
  const PropTable* t = TableFor(AClass);
  return t ? t->DefaultArray : nullptr;
}

// ---- reading and writing --------------------------------------------------

Variant GetPropValue(TObject* Instance, PPropInfo PropInfo, bool PreferStrings) {
  CheckInstance(Instance, PropInfo);
  switch (PropInfo->Kind()) {
    case tkMethod: InvalidType(PropInfo);
    case tkEnumeration:
      if (PreferStrings && PropInfo->PropType != TypeInfoBoolean())
        return Variant(GetEnumName(PropInfo->PropType, int(PropInfo->FAccess->GetOrd(Instance))));
      break;
    case tkSet:
      if (PreferStrings) return Variant(SetToString(PropInfo->PropType, PropInfo->FAccess->GetOrd(Instance)));
      break;
    default: break;
  }
  return PropInfo->FAccess->Get(*PropInfo, Instance);
}

Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings) {
  return GetPropValue(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName), PreferStrings);
}

// The Variant goes to the accessor as it is; converting it to the property's type is the
// accessor's work.
void SetPropValue(TObject* Instance, PPropInfo PropInfo, const Variant& Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() == tkMethod) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  PropInfo->FAccess->Set(*PropInfo, Instance, Value);
}

void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value) {
  SetPropValue(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName), Value);
}

Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  // Asks the accessor rather than the kind, as the default GetOrd would answer 0 for a property
  // that has no ordinal.
  if (!PropInfo->FAccess->HasGetOrd) InvalidType(PropInfo);
  return PropInfo->FAccess->GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value) {
  CheckInstance(Instance, PropInfo);
  if (!tkOrdinal.Contains(PropInfo->Kind())) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  // The range check covers enumerations alone. For the other ordinal kinds the caller has to bring
  // a value that fits, as SetPropText does before it calls this.
  if (PropInfo->Kind() == tkEnumeration && (Value < 0 || Value > PropInfo->PropType->MaxValue())) RtlInvalidPropValue();
  PropInfo->FAccess->SetOrd(Instance, Value);
}

Int64 GetOrdProp(TObject* Instance, const String& PropName) {
  return GetOrdProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName));
}

void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value) {
  SetOrdProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName), Value);
}

Int64 GetInt64Prop(TObject* Instance, PPropInfo PropInfo) { return GetOrdProp(Instance, PropInfo); }

void SetInt64Prop(TObject* Instance, PPropInfo PropInfo, Int64 Value) { SetOrdProp(Instance, PropInfo, Value); }

String GetStrProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  if (!tkStrings.Contains(PropInfo->Kind())) InvalidType(PropInfo);
  return PropInfo->FAccess->Get(*PropInfo, Instance).AsString();
}

void SetStrProp(TObject* Instance, PPropInfo PropInfo, const String& Value) {
  CheckInstance(Instance, PropInfo);
  if (!tkStrings.Contains(PropInfo->Kind())) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  PropInfo->FAccess->Set(*PropInfo, Instance, Variant(Value));
}

String GetStrProp(TObject* Instance, const String& PropName) {
  return GetStrProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName));
}

void SetStrProp(TObject* Instance, const String& PropName, const String& Value) {
  SetStrProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName), Value);
}

double GetFloatProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkFloat) InvalidType(PropInfo);
  const Variant v = PropInfo->FAccess->Get(*PropInfo, Instance);
  // A date property is read as a date and another float as a plain number; SetFloatProp makes the
  // same choice, so that the Variant keeps its date type on the way in.
  return PropInfo->PropType->IsDateTime ? v.AsDateTime() : v.AsDouble();
}

void SetFloatProp(TObject* Instance, PPropInfo PropInfo, double Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkFloat) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  PropInfo->FAccess->Set(*PropInfo, Instance, PropInfo->PropType->IsDateTime ? Variant::FromDateTime(Value) : Variant(Value));
}

Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkVariant) InvalidType(PropInfo);
  return PropInfo->FAccess->Get(*PropInfo, Instance);
}

void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkVariant) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  PropInfo->FAccess->Set(*PropInfo, Instance, Value);
}

String GetEnumProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkEnumeration) InvalidType(PropInfo);
  return GetEnumName(PropInfo->PropType, int(PropInfo->FAccess->GetOrd(Instance)));
}

// Takes names alone, whereas SetPropText also accepts the number of a value.
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const String& Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkEnumeration) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  const int v = GetEnumValue(PropInfo->PropType, Value);
  if (v < 0) RtlInvalidPropValue();
  PropInfo->FAccess->SetOrd(Instance, v);
}

String GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkSet) InvalidType(PropInfo);
  return SetToString(PropInfo->PropType, PropInfo->FAccess->GetOrd(Instance), Brackets);
}

void SetSetProp(TObject* Instance, PPropInfo PropInfo, const String& Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkSet) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  PropInfo->FAccess->SetOrd(Instance, StringToSet(PropInfo->PropType, Value));
}

TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkClass) InvalidType(PropInfo);
  return PropInfo->FAccess->Get(*PropInfo, Instance).AsObject();
}

TObject* GetObjectProp(TObject* Instance, const String& PropName) {
  return GetObjectProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName));
}

void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkClass) InvalidType(PropInfo);
  CheckWritable(PropInfo);
  // The object must be of the property's declared class or descend from it; nil is allowed and
  // clears the reference.
  if (Value && !Value->InheritsFrom(PropInfo->PropType->ClassType)) RtlInvalidPropValue();
  PropInfo->FAccess->Set(*PropInfo, Instance, Variant::FromObject(Value));
}

void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value) {
  SetObjectProp(Instance, FindPropInfo(Instance ? Instance->ClassType() : nullptr, PropName), Value);
}

std::any GetMethodProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkMethod) InvalidType(PropInfo);
  return PropInfo->FAccess->GetMethod(Instance);
}

void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const std::any& Value) {
  CheckInstance(Instance, PropInfo);
  if (PropInfo->Kind() != tkMethod) InvalidType(PropInfo);
  PropInfo->FAccess->SetMethod(Instance, Value);
}

namespace {

// Does for array properties what CheckInstance does for plain ones, and also compares the number
// of indexes, so that FGet and FSet can count on ParamCount of them.
void CheckArray(TObject* Instance, PArrayPropInfo PropInfo, const TVariantArgs& Index) {
  if (!PropInfo) PropError(RtlMsg(SNoPropInfo));
  if (!Instance) PropError(RtlMsg(SPropertyOfNil, PropInfo->Name));
  if (!Instance->InheritsFrom(PropInfo->Owner))
    PropError(RtlMsg(SClassHasNoProperty, Instance->ClassName(), PropInfo->Name));
  if (int(Index.size()) != PropInfo->ParamCount)
    PropError(RtlMsg(SPropertyIndexCount, PropInfo->Name, PropInfo->ParamCount, Index.size()));
}

}  // namespace

Variant GetArrayProp(TObject* Instance, PArrayPropInfo PropInfo, const TVariantArgs& Index) {
  CheckArray(Instance, PropInfo, Index);
  return PropInfo->FGet(Instance, Index);
}

void SetArrayProp(TObject* Instance, PArrayPropInfo PropInfo, const TVariantArgs& Index, const Variant& Value) {
  CheckArray(Instance, PropInfo, Index);
  // An array property without a setter function is read-only.
  if (!PropInfo->FSet) PropError(RtlMsg(SPropertyReadOnly, PropInfo->Name));
  PropInfo->FSet(Instance, Index, Value);
}

// Copies each property of Source that Dest also publishes under the same name and kind. Events are
// left out, and what cannot be written is passed over without an error, so the two objects need
// not be of the same class.
void AssignPublishedProperties(TPersistent* Dest, TPersistent* Source) {
  if (!Dest || !Source || Dest == Source) return;
  for (PPropInfo sp : GetPropList(Source->ClassType())) {
    PPropInfo dp = GetPropInfo(Dest->ClassType(), sp->Name);
    if (!dp || dp->Kind() != sp->Kind() || dp->Kind() == tkMethod) continue;
    if (dp->Owner == TComponent::StaticClass()) continue;  // a component's Name and Tag are its own
    if (!sp->IsAssigned(Source)) continue;                 // it follows its default there
    if (dp->Kind() == tkClass) {
      TObject* value = GetObjectProp(Source, sp);
      auto* sub = dynamic_cast<TPersistent*>(value);
      // Nil, a component and an object that is no TPersistent are copied as pointers, so that both
      // sides then refer to the same object. Another TPersistent is a part of its owner: its
      // contents are assigned to the object Dest already has, which needs no setter and leaves
      // each side with its own part.
      const bool reference = !sub || dynamic_cast<TComponent*>(value);
      if (reference) {
        if (dp->IsWritable() && (!value || value->InheritsFrom(dp->PropType->ClassType)))
          SetObjectProp(Dest, dp, value);
      } else if (auto* target = dynamic_cast<TPersistent*>(GetObjectProp(Dest, dp))) {
        target->Assign(sub);
      }
      continue;
    }
    if (!dp->IsWritable()) continue;
    // Ordinals go across as plain numbers without a Variant; SetOrdProp still refuses an
    // enumeration value that the type in Dest does not have.
    if (tkOrdinal.Contains(dp->Kind()) && dp->FAccess->HasSetOrd && sp->FAccess->HasGetOrd)
      SetOrdProp(Dest, dp, GetOrdProp(Source, sp));
    else
      SetPropValue(Dest, dp, GetPropValue(Source, sp));
  }
}

// ---- storing --------------------------------------------------------------

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  // The first one present decides: a method of the object, then a function taking the object, then
  // the fixed flag.
  if (PropInfo->FStoredPmf) return (Instance->*PropInfo->FStoredPmf)();
  return PropInfo->FStoredFn ? PropInfo->FStoredFn(Instance) : PropInfo->FStored;
}

// Compares the current value with the declared default. Without one, an empty string, nil and an
// empty Variant count as default, but an ordinal or a float does not: an Integer of 0 with no
// declared default is still stored.
bool IsDefaultPropValue(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  const TTypeKind kind = PropInfo->Kind();
  if (kind == tkMethod) {
    const std::any f = PropInfo->FAccess->GetMethod(Instance);
    // An event is default when nothing is assigned. An empty TNotifyEvent can be recognised inside
    // the std::any; another event type that holds a value counts as assigned.
    if (!f.has_value()) return true;
    if (const auto* n = std::any_cast<TNotifyEvent>(&f)) return !*n;
    return false;
  }
  const Variant v = PropInfo->FAccess->Get(*PropInfo, Instance);
  if (PropInfo->HasDefault()) {
    const Variant& d = PropInfo->DefaultValue();
    if (tkOrdinal.Contains(kind)) {
      // A Boolean default counts as its ordinal (True = 1), not as a number (-1).
      const Int64 ord = VarType(d) == varBoolean ? (d.AsBoolean() ? 1 : 0) : d.AsInt64();
      return GetOrdProp(Instance, PropInfo) == ord;
    }
    if (kind == tkFloat) return GetFloatProp(Instance, PropInfo) == d.AsDouble();
    if (kind == tkClass) return v.AsObject() == nullptr;
    return VarSameValue(v, d);
  }
  if (tkStrings.Contains(kind)) return v.AsString().isEmpty();
  if (kind == tkClass) return v.AsObject() == nullptr;
  if (kind == tkVariant) return v.IsEmpty();
  return false;
}

bool ShouldStoreProp(TObject* Instance, PPropInfo PropInfo) {
  // The stored test comes first, and a property that is not to be stored does not have its getter
  // run for the comparison.
  return IsStoredProp(Instance, PropInfo) && !IsDefaultPropValue(Instance, PropInfo);
}

namespace {

// Writes the amount from its whole number of 1/10000 units, without a double and with '.' whatever
// the locale: 15000 gives "1.5".
String CurrencyText(Currency c) {
  const bool neg = c.Raw < 0;
  // The magnitude is taken as unsigned, as the lowest Int64 has no positive counterpart.
  const uint64_t raw = neg ? uint64_t(0) - uint64_t(c.Raw) : uint64_t(c.Raw);
  String r = String::number(raw / 10000);
  uint64_t frac = raw % 10000;
  if (frac) {
    // Padded to four digits before the zeros at the end go: for raw 10050 the fraction 50 becomes
    // "0050", then "005", and the text "1.005".
    String f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0'))) f.chop(1);
    r += QLatin1Char('.') + f;
  }
  return neg ? QLatin1Char('-') + r : r;
}

// Takes a comma or a point as the decimal sign and no thousands separator: "1,234" is 1.234, and
// "1,234.5" fails. More than four decimals are refused, not rounded as in TryStrToCurr.
bool ParseCurrency(String s, Currency& out) {
  s = s.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
  bool neg = s.startsWith(QLatin1Char('-'));
  if (neg || s.startsWith(QLatin1Char('+'))) s = s.mid(1);
  const qsizetype dot = s.indexOf(QLatin1Char('.'));
  String whole = dot < 0 ? s : s.left(dot);
  String frac = dot < 0 ? String() : s.mid(dot + 1);
  // ".5" and "5." pass; an empty text, a sign alone and "." do not.
  if (whole.isEmpty() && frac.isEmpty()) return false;
  if (frac.size() > 4) return false;
  for (QChar ch : whole + frac)
    if (!ch.isDigit()) return false;
  bool ok = true;
  const qulonglong w = whole.isEmpty() ? 0 : whole.toULongLong(&ok);
  if (!ok || w > qulonglong(std::numeric_limits<Int64>::max() / 10000)) return false;
  // The fraction is filled up on the right to four digits: "1.5" gives 1 * 10000 + 5000 = 15000.
  Int64 raw = Int64(w) * 10000 + (frac.isEmpty() ? 0 : frac.leftJustified(4, QLatin1Char('0')).toLongLong());
  out = Currency::FromRaw(neg ? -raw : raw);
  return true;
}

// "$" starts a hexadecimal number. With Unsigned64, values above the Int64 range are returned as
// the same 64 bits: 18446744073709551615 comes back as -1, and GetPropText turns it into the
// unsigned number again.
Int64 ParsePropInteger(const String& text, bool Unsigned64) {
  const String s = text.trimmed();
  bool ok = false;
  Int64 v = 0;
  if (s.startsWith(QLatin1Char('$')))
    v = Int64(s.mid(1).toULongLong(&ok, 16));
  else if (Unsigned64 && !s.startsWith(QLatin1Char('-')))
    v = Int64(s.toULongLong(&ok));
  else
    v = s.toLongLong(&ok);
  if (!ok) RtlInvalidPropValue();
  return v;
}

}  // namespace

// Gives text that does not depend on the locale. A set gets its brackets; classes and events have
// no text and raise an error.
String GetPropText(TObject* Instance, PPropInfo PropInfo) {
  CheckInstance(Instance, PropInfo);
  PTypeInfo type = PropInfo->PropType;
  switch (PropInfo->Kind()) {
    case tkInteger:
    case tkInt64: {
      const Int64 v = GetOrdProp(Instance, PropInfo);
      return type->OrdType == otUQWord ? String::number(quint64(v)) : String::number(v);
    }
    case tkChar:
    case tkWChar: return String(QChar(char16_t(GetOrdProp(Instance, PropInfo))));
    case tkEnumeration: return GetEnumName(type, int(GetOrdProp(Instance, PropInfo)));
    case tkSet: return SetToString(type, GetOrdProp(Instance, PropInfo), true);
    case tkFloat: {
      const Variant v = PropInfo->FAccess->Get(*PropInfo, Instance);
      if (type->FloatType == TFloatType::ftCurr) return CurrencyText(v.AsCurrency());
      const double d = type->IsDateTime ? v.AsDateTime() : v.AsDouble();
      // The fewest digits that read back as the same double. A date is written as its number too,
      // not as a date text, which is the form SetPropText expects.
      return String::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return GetStrProp(Instance, PropInfo);
    case tkVariant: return VarToStr(PropInfo->FAccess->Get(*PropInfo, Instance));
    default: PropError(RtlMsg(SPropertyNotWritableAsText, PropInfo->Name));
  }
}

void SetPropText(TObject* Instance, PPropInfo PropInfo, const String& Text) {
  CheckInstance(Instance, PropInfo);
  CheckWritable(PropInfo);
  PTypeInfo type = PropInfo->PropType;
  switch (PropInfo->Kind()) {
    case tkInteger:
    case tkInt64: {
      const Int64 v = ParsePropInteger(Text, type->OrdType == otUQWord);
      // ParsePropInteger gives a 64-bit number, so it is held against the property's own size
      // here: 200 fits a Byte but not a ShortInt. The 64-bit types need no further check.
      const bool fits = type->OrdType == otSLong   ? v >= INT32_MIN && v <= INT32_MAX
                        : type->OrdType == otULong ? v >= 0 && v <= Int64(UINT32_MAX)
                        : type->OrdType == otSWord ? v >= INT16_MIN && v <= INT16_MAX
                        : type->OrdType == otUWord ? v >= 0 && v <= UINT16_MAX
                        : type->OrdType == otSByte ? v >= INT8_MIN && v <= INT8_MAX
                        : type->OrdType == otUByte ? v >= 0 && v <= UINT8_MAX
                                                   : true;
      if (!fits) RtlInvalidPropValue();
      SetOrdProp(Instance, PropInfo, v);
      return;
    }
    case tkChar:
    case tkWChar:
      if (Text.size() != 1) RtlInvalidPropValue();
      SetOrdProp(Instance, PropInfo, Text[0].unicode());
      return;
    // Wrapped in a Variant to share the reading of names and numbers: an enumeration takes either
    // a name or its ordinal, and a set either a list or its bit mask.
    case tkEnumeration: PropInfo->FAccess->SetOrd(Instance, RtlEnumFromVariant(type, Variant(Text))); return;
    case tkSet: PropInfo->FAccess->SetOrd(Instance, RtlSetFromVariant(type, Variant(Text))); return;
    case tkFloat: {
      if (type->FloatType == TFloatType::ftCurr) {
        Currency c;
        if (!ParseCurrency(Text, c)) RtlInvalidPropValue();
        PropInfo->FAccess->Set(*PropInfo, Instance, Variant(c));
        return;
      }
      bool ok = false;
      // A comma is accepted as the decimal sign, and a text with a thousands separator besides its
      // point fails.
      const double d = String(Text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
      if (!ok) RtlInvalidPropValue();
      SetFloatProp(Instance, PropInfo, d);
      return;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(Instance, PropInfo, Text); return;
    case tkVariant: PropInfo->FAccess->Set(*PropInfo, Instance, Variant(Text)); return;
    default: PropError(RtlMsg(SPropertyNotReadableFromText, PropInfo->Name));
  }
}
