/*
 * Holds the state common to script items: a value, type and flags in plain fields, and the seldom
 * used name, unit, owner tag and host hook in a block allocated on demand. Setters reach the block
 * through Extra(), while getters answer with shared empty values as long as there is none, so
 * reading allocates nothing. Type names are interned by fsSharedName(), so an item carries only a
 * pointer to a lasting copy. Parameters are the entries of the item's own list.
 */
#include "script/CustomVariable.h"

#include <mutex>
#include <set>

// ---------------------------------------------------------- TfsCustomVariable

TfsCustomVariable::TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName)
    : FValue(Variant::Null()), FTyp(uint8_t(ATyp)) {
  if (!AName.isEmpty()) SetName(AName);
  if (!ATypeName.isEmpty()) SetTypeName(ATypeName);
}

TfsCustomVariable::~TfsCustomVariable() { delete FExtra; }

TfsCustomVariable::TExtra::~TExtra() = default;

const String& TfsCustomVariable::EmptyText() {
  static const String empty;
  return empty;
}

TfsCustomVariable::TExtra& TfsCustomVariable::Extra() {
  if (!FExtra) FExtra = new TExtra;
  return *FExtra;
}

TfsParamItem* TfsCustomVariable::AddParam(std::unique_ptr<TfsParamItem> Param) {
  return Entries().Add(std::move(Param));
}

void TfsCustomVariable::TakeParams(TfsCustomVariable& Other) { Entries().TakeAll(Other.Entries()); }

void TfsCustomVariable::SetName(const String& v) {
  // Clearing a name that was never set must not allocate the block; the other block setters keep
  // the same rule.
  if (v.isEmpty() && !FExtra) return;
  TExtra& e = Extra();
  e.Name = v;
  // A null string marks the cached uppercase form as stale, so UppercaseName() builds it again
  // from the new name.
  e.UppercaseName = String();
}

const String& TfsCustomVariable::UppercaseName() const {
  if (!FExtra) return EmptyText();
  if (FExtra->UppercaseName.isNull() && !FExtra->Name.isEmpty()) FExtra->UppercaseName = FExtra->Name.toUpper();
  return FExtra->UppercaseName;
}

void TfsCustomVariable::SetAddedBy(TfsOwnerTag v) {
  if (v || FExtra) Extra().AddedBy = v;
}

void TfsCustomVariable::SetSourceUnit(const String& v) {
  if (!v.isEmpty() || FExtra) Extra().SourceUnit = v;
}

void TfsCustomVariable::SetTypeName(const String& v) { FTypeName = fsSharedName(v); }

const String* fsSharedName(const String& Name) {
  if (Name.isEmpty()) return nullptr;
  // The name asked for last on this thread (a program names few types, each
  // many times in a row).
  thread_local const String* last = nullptr;
  if (last && *last == Name) return last;
  static std::mutex lock;
  // Allocated once and not deleted, and no name is erased, so the pointers handed out, including
  // each thread's last, stay valid even during static destruction.
  static std::set<String>* names = new std::set<String>;  // nodes stay where they are
  const std::lock_guard guard(lock);
  last = &*names->insert(Name).first;
  return last;
}

const TfsGetVariableValueEvent& TfsCustomVariable::OnGetVarValue() const {
  static const TfsGetVariableValueEvent none;
  return FExtra ? FExtra->OnGetVarValue : none;
}

void TfsCustomVariable::SetOnGetVarValue(const TfsGetVariableValueEvent& v) {
  // The flag mirrors the hook, so HasGetVarValue() can answer without touching the block.
  FHasHook = bool(v);
  if (v || FExtra) Extra().OnGetVarValue = v;
}

void TfsCustomVariable::SetValue(const Variant& Value) {
  // A write to a read-only item is dropped silently; no error is raised.
  if (!FIsReadOnly) FValue = Value;
}

Variant TfsCustomVariable::GetValue() { return FValue; }

int TfsCustomVariable::GetNumberOfRequiredParams() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (!Params(i)->IsOptional()) ++n;
  return n;
}

String TfsCustomVariable::GetFullTypeName() const {
  // Types without a case here, such as fvtConstructor, are reported as "Variant".
  switch (Typ()) {
    case fvtInt: return QStringLiteral("Integer");
    case fvtBool: return QStringLiteral("Boolean");
    case fvtFloat: return QStringLiteral("Extended");
    case fvtChar: return QStringLiteral("Char");
    case fvtString: return QStringLiteral("String");
    case fvtClass:
    case fvtEnum: return TypeName();
    case fvtArray: return QStringLiteral("Array");
    case fvtInt64: return QStringLiteral("Int64");
    default: return QStringLiteral("Variant");
  }
}

TfsParamItem::TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
                           bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName),
      FDefValue(Variant::Null()),
      FIsOptional(AIsOptional),
      FIsVarParam(AIsVarParam) {}

RTL_CLASS_IMPL(TfsCustomVariable)
