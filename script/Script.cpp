// TfsScript: the item table, lookup, removal and the program's life cycle.
// Registration is in ScriptRegister.cpp, compiling and running in
// ScriptRun.cpp.

#include "script/Script.h"

#include "script/ClassBindings.h"
#include "script/ClassesModule.h"
#include "script/ILParser.h"
#include "script/IniFilesModule.h"
#include "script/Statements.h"
#include "script/SysFunctions.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

TfsScript::TfsScript(TComponent* AOwner) : TComponent(AOwner) {
  fsInstallDefaultFrontEnd();
  FStatement = std::make_unique<TfsStatement>(this, String(), String());
}

TStrings* TfsScript::Lines() const {
  if (!FLines) FLines = std::make_unique<TStringList>();
  return FLines.get();
}

TStrings* TfsScript::Macros() const {
  if (!FMacros) FMacros = std::make_unique<TStringList>();
  return FMacros.get();
}

TStrings* TfsScript::IncludePath() const {
  if (!FIncludePath) {
    FIncludePath = std::make_unique<TStringList>();
    FIncludePath->Add(String());
  }
  return FIncludePath.get();
}

TfsScript::~TfsScript() {
  Clear();
  ClearRTTI();
  // whatever is left (items a program stamped as bindings of its own)
  FreeEntries([](const Entry&) { return true; });
}

namespace {

ushort AsciiUpperChar(ushort c) { return c >= 'a' && c <= 'z' ? ushort(c - 32) : c; }

// The hash of an upper-case name (FNV-1a over its characters); of an ASCII
// name, the hash of its upper case, made without making it.
uint UpperNameHash(QStringView Upper) {
  uint h = 2166136261u;
  for (QChar c : Upper) h = (h ^ c.unicode()) * 16777619u;
  return h;
}

uint AsciiNameHash(QStringView Name) {
  uint h = 2166136261u;
  for (QChar c : Name) h = (h ^ AsciiUpperChar(c.unicode())) * 16777619u;
  return h;
}

bool SameAsciiUpper(const String& Key, QStringView Name) {
  if (Key.size() != Name.size()) return false;
  const QChar* k = Key.constData();
  for (qsizetype i = 0; i < Name.size(); ++i)
    if (k[i].unicode() != AsciiUpperChar(Name[i].unicode())) return false;
  return true;
}

}  // namespace

void TfsScript::Place(int Index) {
  Entry& e = FItems[size_t(Index)];
  const size_t mask = FSlots.size() - 1;
  for (size_t i = e.Hash & mask;; i = (i + 1) & mask) {
    const int slot = FSlots[i];
    if (slot < 0) {
      e.PrevSame = -1;
      FSlots[i] = Index;
      ++FKeys;
      return;
    }
    const Entry& s = FItems[size_t(slot)];
    if (s.Hash == e.Hash && s.Key == e.Key) {
      // the newest of a name is found first
      e.PrevSame = slot;
      FSlots[i] = Index;
      return;
    }
  }
}

void TfsScript::Reindex() {
  size_t size = 16;
  while (size < FItems.size() * 2) size *= 2;
  FSlots.assign(size, -1);
  FKeys = 0;
  FRegistered.clear();
  FUnregistered.clear();
  for (int i = 0; i < int(FItems.size()); ++i) {
    Place(i);
    if (FItems[size_t(i)].Registered)
      FRegistered.emplace(FItems[size_t(i)].Registered, i);
    else
      FUnregistered.push_back(i);
  }
}

void TfsScript::AddEntry(const String& Name, TObject* Item, std::unique_ptr<TObject> Owned) {
  auto* var = dynamic_cast<TfsCustomVariable*>(Item);
  Entry e{Name.toUpper(), Item, var, 0, -1, Owned != nullptr};
  e.Hash = UpperNameHash(e.Key);
  FItems.push_back(std::move(e));
  Owned.release();  // the table owns it from now on
  if ((FKeys + 1) * 2 > int(FSlots.size())) {
    Reindex();
  } else {
    Place(int(FItems.size()) - 1);
    FUnregistered.push_back(int(FItems.size()) - 1);
  }
  if (var) var->SetAddedBy(FAddedBy);
}

int TfsScript::FindEntry(QStringView Name) const {
  if (FSlots.empty()) return -1;
  const bool ascii = IsAsciiText(Name);
  // A name that is not ASCII is compared by its upper case, made once.
  const String upper = ascii ? String() : Name.toString().toUpper();
  const uint hash = ascii ? AsciiNameHash(Name) : UpperNameHash(upper);
  const size_t mask = FSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const int slot = FSlots[i];
    if (slot < 0) return -1;
    const Entry& e = FItems[size_t(slot)];
    if (e.Hash == hash && (ascii ? SameAsciiUpper(e.Key, Name) : e.Key == upper)) {
      // an entry being freed is passed over
      int k = slot;
      while (k >= 0 && !FItems[size_t(k)].Item) k = FItems[size_t(k)].PrevSame;
      return k;
    }
  }
}

std::unique_ptr<TObject> TfsScript::Remove(TObject* Item) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const Entry& e) { return Item && e.Item == Item; });
  if (it == FItems.end()) ListIndexError(-1);
  std::unique_ptr<TObject> owned(it->Owned ? it->Item : nullptr);
  FItems.erase(it);
  Reindex();
  return owned;
}

TObject* TfsScript::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)].Item;
}

TfsCustomVariable* TfsScript::FindLocal(QStringView Name) const {
  const int i = FindEntry(Name);
  return i < 0 ? nullptr : FItems[size_t(i)].Var;
}

TfsCustomVariable* TfsScript::Find(QStringView Name) const {
  for (const TfsScript* p = this; p; p = p->FParent)
    if (TfsCustomVariable* v = p->FindLocal(Name)) return v;
  return nullptr;
}

TfsClassVariable* TfsScript::FindClass(const String& Name) const { return dynamic_cast<TfsClassVariable*>(Find(Name)); }

template <typename Pred>
void TfsScript::FreeEntries(Pred pred) {
  // The entries go from the table first, then their items are freed, last
  // to first; lookups meanwhile pass them over.
  std::vector<TObject*> owned;
  for (int i = int(FItems.size()) - 1; i >= 0; --i) {
    Entry& e = FItems[size_t(i)];
    if (!e.Item || !pred(e)) continue;
    if (e.Owned) owned.push_back(e.Item);
    e.Item = nullptr;
    e.Var = nullptr;
  }
  if (owned.empty() && std::none_of(FItems.begin(), FItems.end(), [](const Entry& e) { return !e.Item; })) return;
  for (TObject* item : owned) delete item;
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [](const Entry& e) { return !e.Item; }), FItems.end());
  Reindex();
}

namespace {

bool IsBinding(TObject* item) {
  if (dynamic_cast<TfsRTTIModule*>(item)) return true;
  auto* v = dynamic_cast<TfsCustomVariable*>(item);
  return v && v->AddedBy() == fsBindingsTag;
}

}  // namespace

void TfsScript::FreeStatements() {
  FStatement->Clear();
  FConstants.reset();
  FUnitLines.clear();
}

// ------------------------------------------------------------ shared constants

struct TfsScript::TConstants {
  struct TKey {
    TVarType Type;
    quint64 Bits;
    String Text;
    bool operator==(const TKey& o) const { return Type == o.Type && Bits == o.Bits && Text == o.Text; }
  };
  struct THash {
    size_t operator()(const TKey& k) const { return qHash(k.Text, size_t(k.Bits * 31 + k.Type)); }
  };
  std::unordered_map<TKey, TfsCustomVariable*, THash> Index;
  TfsOwnedList<TfsCustomVariable> Items;
  // The Integer asked for last (literals repeat).
  Int64 LastInteger = 0;
  TfsCustomVariable* LastIntegerItem = nullptr;
};

std::shared_ptr<TfsScript::TConstants> TfsScript::Constants() {
  if (!FConstants) FConstants = FShareConstants && FParent ? FParent->Constants() : std::make_shared<TConstants>();
  return FConstants;
}

TfsCustomVariable* TfsScript::SharedConstant(const Variant& Value) {
  if (FConstants && FConstants->LastIntegerItem && Value.Kind() == varInteger &&
      Value.RawInt() == FConstants->LastInteger)
    return FConstants->LastIntegerItem;
  TConstants::TKey key{Value.Kind(), 0, String()};
  switch (Value.Kind()) {
    case varNull: break;
    case varInteger:
    case varInt64: key.Bits = quint64(Value.RawInt()); break;
    case varDouble: key.Bits = std::bit_cast<quint64>(Value.RawDouble()); break;
    case varUString: key.Text = Value.AsString(); break;
    default: return nullptr;
  }
  if (!FConstants) Constants();
  TfsCustomVariable* item;
  auto found = FConstants->Index.find(key);
  if (found != FConstants->Index.end()) {
    item = found->second;
  } else {
    item = FConstants->Items.Add(std::make_unique<TfsOperandNode>(Value));
    FConstants->Index.emplace(std::move(key), item);
  }
  if (Value.Kind() == varInteger) {
    FConstants->LastInteger = Value.RawInt();
    FConstants->LastIntegerItem = item;
  }
  return item;
}

void TfsScript::RemoveItems(TfsOwnerTag Owner) {
  FreeEntries([Owner](const Entry& e) {
    auto* v = dynamic_cast<TfsCustomVariable*>(e.Item);
    return v && v->AddedBy() == Owner;
  });
}

void TfsScript::ClearItems(TfsOwnerTag Owner) {
  RemoveItems(Owner);
  FreeStatements();
}

void TfsScript::Clear() {
  FreeEntries([](const Entry& e) { return !IsBinding(e.Item); });
  FreeStatements();
  FErrorPos.clear();
  FErrorMsg.clear();
  FErrorUnit.clear();
}

void TfsScript::ClearRTTI() {
  if (!FRTTIAdded) return;
  FreeEntries([](const Entry& e) { return IsBinding(e.Item); });
  FRTTIAdded = false;
}

std::vector<TfsRTTIModuleFactory>& fsRTTIModules() {
  // The system library heads the list, the classes and ini files modules
  // follow. Naming them here also keeps them in every program that links
  // the engine; the user-interface modules join through their library.
  static std::vector<TfsRTTIModuleFactory> modules{&fsCreateSysFunctions, &fsCreateClassesFunctions,
                                                   &fsCreateIniFilesFunctions};
  return modules;
}

void TfsScript::AddRTTI() {
  if (FRTTIAdded) return;
  // Whatever was registered, also by a module that failed halfway, is
  // removed by ClearRTTI.
  FRTTIAdded = true;
  {
    // The modules' items carry the bindings tag; an error puts the caller's
    // tag back, a completed registration leaves none.
    TValueRestorer<TfsOwnerTag> tag(FAddedBy, fsBindingsTag);
    for (const TfsRTTIModuleFactory& make : fsRTTIModules()) Add(String(), make(this));
  }
  FAddedBy = nullptr;
}

namespace {

// The program-wide holder of the registrations. The holders are never freed:
// programs made with one reach its items until the end; a module added later
// (the user-interface library joins when it is first used) makes a new one.
TfsScript* SharedRTTI() {
  static std::vector<TfsScript*> holders;
  static size_t modules = 0;
  if (holders.empty() || modules != fsRTTIModules().size()) {
    auto* s = new TfsScript(nullptr);
    s->AddRTTI();
    holders.push_back(s);
    modules = fsRTTIModules().size();
  }
  return holders.back();
}

}  // namespace

void TfsScript::UseSharedRTTI() {
  if (FRTTIAdded) return;
  FParent = SharedRTTI();
  TValueRestorer<TfsOwnerTag> tag(FAddedBy, fsBindingsTag);
  fsAddProgramVariables(this);
}

bool TfsScript::HasRTTI() const {
  for (const TfsScript* p = this; p; p = p->FParent)
    if (p->FRTTIAdded) return true;
  return false;
}

TfsScript* TfsScript::MainProgram() {
  for (TfsScript* p = this; p; p = p->FParent)
    if (p->FMainProg) return p;
  return nullptr;
}

// ------------------------------------------------------------ variables by name

Variant TfsScript::Variables(const String& Name) {
  if (TfsCustomVariable* v = Find(Name)) return v->GetValue();
  return Variant::Null();
}

void TfsScript::SetVariables(const String& Name, const Variant& Value) {
  if (TfsCustomVariable* v = Find(Name))
    v->SetValue(Value);
  else
    AddVariable(Name, QStringLiteral("Variant"), Value);
}

// ------------------------------------------------------------ executable lines

namespace {

// Lines above this are kept in the set of a unit's far lines.
constexpr int kMaxLineBit = 1 << 24;

}  // namespace

void TfsScript::AddCodeLine(const String& UnitName, const String& APos) {
  const int colon = APos.indexOf(QLatin1Char(':'));
  bool ok = false;
  const int line = (colon < 0 ? APos : APos.left(colon)).toInt(&ok);
  if (!ok) return;
  AddLine(UnitName, line);
}

void TfsScript::AddCodeLine(const String& UnitName, TfsSourcePos APos) {
  if (!APos.IsEmpty()) AddLine(UnitName, APos.Line);
}

void TfsScript::AddLine(const String& UnitName, int Line) {
  TLineSet& set = FUnitLines[UnitName];
  const int line = Line;
  if (line < 0 || line >= kMaxLineBit) {
    set.Far.insert(line);
    return;
  }
  const size_t word = size_t(line) >> 6;
  if (word >= set.Bits.size()) set.Bits.resize(std::max(word + 1, set.Bits.size() * 2));
  set.Bits[word] |= quint64(1) << (line & 63);
}

bool TfsScript::IsExecutableLine(int LineN, const String& UnitName) const {
  auto it = FUnitLines.find(UnitName);
  if (it == FUnitLines.end()) return false;
  const TLineSet& set = it->second;
  if (LineN < 0 || LineN >= kMaxLineBit) return set.Far.count(LineN) != 0;
  const size_t word = size_t(LineN) >> 6;
  return word < set.Bits.size() && (set.Bits[word] >> (LineN & 63) & 1);
}

void TfsScript::RunLine(const String& UnitName, const String& SourcePos) {
  for (TfsScript* p = this; p; p = p->FParent) {
    if (p->OnRunLine) {
      p->OnRunLine(this, UnitName, SourcePos);
      return;
    }
  }
}

RTL_CLASS_IMPL(TfsScript)
