// TfsScript: the item table, lookup, removal and the program's life cycle.
// Registration is in ScriptRegister.cpp, compiling and running in
// ScriptRun.cpp.

#include "script/Script.h"

#include "script/ClassBindings.h"
#include "script/ILParser.h"
#include "script/Statements.h"
#include "script/SysFunctions.h"

#include "platform/rtl/TypInfo.h"

#include <algorithm>

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner),
      FLines(std::make_unique<TStringList>()),
      FMacros(std::make_unique<TStringList>()),
      FIncludePath(std::make_unique<TStringList>()) {
  fsInstallDefaultFrontEnd();
  FStatement = new TfsStatement(this, String(), String());
  FSyntaxType = QStringLiteral("RovaduDadudo");
  FIncludePath->Add(String());
}

TfsScript::~TfsScript() {
  Clear();
  ClearRTTI();
  delete FStatement;
  FStatement = nullptr;
}

std::vector<TfsScript::Entry>::const_iterator TfsScript::LowerBound(const String& Key) const {
  return std::lower_bound(FItems.begin(), FItems.end(), Key,
                          [](const Entry& e, const String& k) { return e.Key < k; });
}

void TfsScript::Add(const String& Name, TObject* Item) {
  const String key = Name.toUpper();
  // Before the existing entries of the same name: the newest is found first.
  auto it = FItems.begin() + (LowerBound(key) - FItems.cbegin());
  FItems.insert(it, Entry{key, Name, Item});
  if (auto* v = dynamic_cast<TfsCustomVariable*>(Item)) v->SetAddedBy(FAddedBy);
}

void TfsScript::Remove(TObject* Item) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const Entry& e) { return e.Item == Item; });
  if (it == FItems.end()) throw EListError(QStringLiteral("List index out of bounds (-1)"));
  FItems.erase(it);
}

TObject* TfsScript::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[Index].Item;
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

TfsClassVariable* TfsScript::FindClass(const String& Name) const {
  return dynamic_cast<TfsClassVariable*>(Find(Name));
}

template <typename Pred>
void TfsScript::FreeEntries(Pred pred) {
  for (int i = int(FItems.size()) - 1; i >= 0; --i) {
    if (i >= int(FItems.size())) continue;  // a freed item took others with it
    if (!pred(FItems[i])) continue;
    TObject* item = FItems[i].Item;
    FItems.erase(FItems.begin() + i);
    delete item;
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
  // The system library heads the list. Naming it here also keeps it in
  // every program that links the engine.
  static std::vector<TfsRTTIModuleFactory> modules{&fsCreateSysFunctions};
  return modules;
}

void TfsScript::AddRTTI() {
  if (FRTTIAdded) return;
  const TfsOwnerTag saved = FAddedBy;
  FAddedBy = fsBindingsTag;
  try {
    for (const TfsRTTIModuleFactory& make : fsRTTIModules()) Add(String(), make(this));
  } catch (...) {
    FAddedBy = saved;
    FRTTIAdded = true;  // what was registered is removed by ClearRTTI
    throw;
  }
  FAddedBy = nullptr;
  FRTTIAdded = true;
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

// ------------------------------------------------------------ saved locals

TfsSavedLocals::TfsSavedLocals(TfsProcVariable* Proc) {
  if (Proc && Proc->Executing()) Save(Proc->Prog());
}

void TfsSavedLocals::Save(TfsScript* Prog) {
  FProg = Prog;
  FValues.clear();
  for (int i = 0; i < Prog->Count(); ++i) {
    TObject* item = Prog->Items(i);
    if (auto* s = dynamic_cast<TfsStringVariable*>(item))
      FValues.push_back(Variant(s->Str()));
    else if (dynamic_cast<TfsVariable*>(item) || dynamic_cast<TfsParamItem*>(item))
      FValues.push_back(*static_cast<TfsCustomVariable*>(item)->PValue());
  }
}

TfsSavedLocals::~TfsSavedLocals() {
  if (!FProg) return;
  size_t k = 0;
  for (int i = 0; i < FProg->Count() && k < FValues.size(); ++i) {
    TObject* item = FProg->Items(i);
    if (auto* s = dynamic_cast<TfsStringVariable*>(item))
      s->Str() = FValues[k++].AsString();
    else if (dynamic_cast<TfsVariable*>(item) || dynamic_cast<TfsParamItem*>(item))
      *static_cast<TfsCustomVariable*>(item)->PValue() = FValues[k++];
  }
}
