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
#include "platform/rtl/TypInfo.h"

#include <algorithm>

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner),
      FLines(std::make_unique<TStringList>()),
      FMacros(std::make_unique<TStringList>()),
      FIncludePath(std::make_unique<TStringList>()) {
  fsInstallDefaultFrontEnd();
  FStatement = std::make_unique<TfsStatement>(this, String(), String());
  FIncludePath->Add(String());
}

TfsScript::~TfsScript() {
  Clear();
  ClearRTTI();
}

std::vector<TfsScript::Entry>::const_iterator TfsScript::LowerBound(const String& Key) const {
  return std::lower_bound(FItems.begin(), FItems.end(), Key, [](const Entry& e, const String& k) { return e.Key < k; });
}

void TfsScript::AddEntry(const String& Name, TObject* Item, std::unique_ptr<TObject> Owned) {
  const String key = Name.toUpper();
  // Before the existing entries of the same name: the newest is found first.
  auto it = FItems.begin() + (LowerBound(key) - FItems.cbegin());
  FItems.insert(it, Entry{key, Name, Item, std::move(Owned)});
  if (auto* v = dynamic_cast<TfsCustomVariable*>(Item)) v->SetAddedBy(FAddedBy);
}

std::unique_ptr<TObject> TfsScript::Remove(TObject* Item) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const Entry& e) { return e.Item == Item; });
  if (it == FItems.end()) ListIndexError(-1);
  std::unique_ptr<TObject> owned = std::move(it->Owned);
  FItems.erase(it);
  return owned;
}

TObject* TfsScript::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)].Item;
}

TfsCustomVariable* TfsScript::FindLocal(const String& Name) const {
  const String key = Name.toUpper();
  auto it = LowerBound(key);
  if (it == FItems.end() || it->Key != key) return nullptr;
  return dynamic_cast<TfsCustomVariable*>(it->Item);
}

TfsCustomVariable* TfsScript::Find(const String& Name) const {
  for (const TfsScript* p = this; p; p = p->FParent)
    if (TfsCustomVariable* v = p->FindLocal(Name)) return v;
  return nullptr;
}

TfsClassVariable* TfsScript::FindClass(const String& Name) const { return dynamic_cast<TfsClassVariable*>(Find(Name)); }

template <typename Pred>
void TfsScript::FreeEntries(Pred pred) {
  for (int i = int(FItems.size()) - 1; i >= 0; --i) {
    if (i >= int(FItems.size())) continue;  // a freed item took others with it
    if (!pred(FItems[i])) continue;
    std::unique_ptr<TObject> item = std::move(FItems[i].Owned);
    FItems.erase(FItems.begin() + i);
    item.reset();
  }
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
  FUnitLines.clear();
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

void TfsScript::AddCodeLine(const String& UnitName, const String& APos) {
  const int colon = APos.indexOf(QLatin1Char(':'));
  bool ok = false;
  const int line = (colon < 0 ? APos : APos.left(colon)).toInt(&ok);
  if (!ok) return;
  FUnitLines[UnitName].insert(line);
}

bool TfsScript::IsExecutableLine(int LineN, const String& UnitName) const {
  auto it = FUnitLines.find(UnitName);
  return it != FUnitLines.end() && it->second.count(LineN) != 0;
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
