/*
 * Keeps a list of named variant values in which asking for an absent name yields one shared
 * placeholder instead of an error. Reading the placeholder leaves the list alone; a write goes
 * through CheckDummy, which makes that object a member, and MakeDummy then supplies the next one.
 * Names are unique within a list, so naming, adding and creating look for a namesake before they
 * change anything. Changes the variables report arrive in Update, which passes them to OnChange.
 */
#include "controls/DynVars.h"

#include "controls/ControlsHelpersConsts.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

char16_t LatinLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

[[noreturn]] void DuplicateName(const String& Name) { RaiseMsg<Exception>(SDynVarNameExists, Name); }

}  // namespace

bool SameDynVarName(const String& A, const String& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (LatinLower(A[i].unicode()) != LatinLower(B[i].unicode())) return false;
  return true;
}

// ---- TCustomDynVarEh --------------------------------------------------------

TCustomDynVarEh::TCustomDynVarEh(TCollection* ACollection) : TCollectionItem(ACollection) {}

TCustomDynVarsEh* TCustomDynVarEh::VarCollection() const {
  // The placeholder sits in no collection, so Collection() could not lead back to the list it
  // serves.
  if (FIsDummy) return FOwnerWhenDummy;
  return dynamic_cast<TCustomDynVarsEh*>(Collection());
}

void TCustomDynVarEh::CheckDummy() {
  if (FIsDummy && FOwnerWhenDummy) FOwnerWhenDummy->CreateDynVarFromDummy(this);
}

void TCustomDynVarEh::SetName(const String& Value) {
  // The search ignores case, so renaming "width" to "Width" finds this very variable and passes;
  // only another holder of the name raises, before anything is changed.
  if (TCustomDynVarsEh* vars = VarCollection()) {
    TCustomDynVarEh* other = vars->FindDynVar(Value);
    if (other && other != this) DuplicateName(Value);
  }
  if (FIsDummy) {
    // A placeholder joins under its new name: the name it stood in for may
    // have been taken since it was asked for.
    TValueRestorer keepName(FName, Value);
    CheckDummy();
  }
  FName = Value;
  Changed(false);
}

void TCustomDynVarEh::StoreValue(const Variant& Value) {
  // Joining comes before the store: if the name has been taken since the placeholder was handed
  // out, this raises and the placeholder keeps no value that a later name would show.
  CheckDummy();
  FData = Value;
  Changed(false);
}

void TCustomDynVarEh::SetValue(const Variant& Value) { StoreValue(Value); }

String TCustomDynVarEh::AsString() const { return VarToStr(FData); }

void TCustomDynVarEh::SetAsString(const String& Value) {
  CheckDummy();
  FData = Value;
}

Integer TCustomDynVarEh::AsInteger() const { return IsNull() ? 0 : FData.AsInteger(); }
void TCustomDynVarEh::SetAsInteger(Integer Value) { StoreValue(Variant(Value)); }

double TCustomDynVarEh::AsFloat() const { return IsNull() ? 0.0 : FData.AsDouble(); }
void TCustomDynVarEh::SetAsFloat(double Value) { StoreValue(Variant(Value)); }

::Currency TCustomDynVarEh::AsCurrency() const { return IsNull() ? ::Currency() : FData.AsCurrency(); }
void TCustomDynVarEh::SetAsCurrency(::Currency Value) { StoreValue(Variant(Value)); }

TDateTime TCustomDynVarEh::AsDateTime() const { return IsNull() ? TDateTime(0) : FData.AsDateTime(); }
void TCustomDynVarEh::SetAsDateTime(TDateTime Value) { StoreValue(VarFromDateTime(Value)); }

bool TCustomDynVarEh::AsBoolean() const { return IsNull() ? false : FData.AsBoolean(); }
void TCustomDynVarEh::SetAsBoolean(bool Value) { StoreValue(Variant(Value)); }

TObject* TCustomDynVarEh::AsRefObject() const { return FData.IsObject() ? FData.AsObject() : nullptr; }
void TCustomDynVarEh::SetAsRefObject(TObject* Value) { StoreValue(VarFromObject(Value)); }

bool TCustomDynVarEh::IsNull() const {
  if (FData.IsEmpty() || FData.IsNull()) return true;
  // Unassigned takes the other side's type: 0, False, '' and a nil object
  // equal it; values that cannot be compared with it are not null.
  try {
    return VarEqual(FData, Unassigned());
  } catch (const Exception&) {
    return false;
  }
}

bool TCustomDynVarEh::IsEqual(const TCustomDynVarEh* Value) const {
  if (!Value) return false;
  // Kinds are compared before values, so the number 1 and the text '1' differ even where VarEqual
  // would convert one to the other.
  if (FData.Kind() != Value->FData.Kind()) return false;
  if (!FData.IsEmpty()) {
    try {
      if (!VarEqual(FData, Value->FData)) return false;
    } catch (const Exception&) {
      return false;
    }
  }
  return FName == Value->FName && IsNull() == Value->IsNull();
}

void TCustomDynVarEh::AssignTo(TPersistent* Dest) {
  if (auto* d = dynamic_cast<TCustomDynVarEh*>(Dest)) {
    // A name already taken in the target's collection raises here, before the value is copied; a
    // placeholder target becomes a member at this step.
    d->SetName(FName);
    d->SetValue(FData);
    return;
  }
  TCollectionItem::AssignTo(Dest);
}

// ---- TCustomDynVarsEh -------------------------------------------------------

TCustomDynVarsEh::TCustomDynVarsEh(TPersistent* AOwner, TClass AVarClass) : TCollection(AVarClass), FOwner(AOwner) {
  MakeDummy();
}

TCustomDynVarsEh::~TCustomDynVarsEh() {
  // Cleared first, so that emptying the list calls no listener of a half-destroyed collection.
  OnChange = nullptr;
  Clear();
  FDummyVar.reset();
}

void TCustomDynVarsEh::MakeDummy() {
  // A variable of the item class in no collection, marked as this
  // collection's placeholder.
  std::unique_ptr<TCustomDynVarEh> v(ItemClass()->CreateAs<TCustomDynVarEh>(nullptr));
  v->FIsDummy = true;
  v->FOwnerWhenDummy = this;
  FDummyVar = std::move(v);
}

TCustomDynVarEh* TCustomDynVarsEh::FindDynVar(const String& VarName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameDynVarName(Items(i)->Name(), VarName)) return Items(i);
  return nullptr;
}

TCustomDynVarEh* TCustomDynVarsEh::DynVar(const String& VarName) {
  if (TCustomDynVarEh* v = FindDynVar(VarName)) return v;
  // One object serves each missing name: after a = DynVar("A") and b = DynVar("B") both pointers
  // are the same placeholder, now named B, and a write through a creates B. Use the result at once
  // rather than keeping it.
  FDummyVar->FName = VarName;
  return FDummyVar.get();
}

TCustomDynVarEh* TCustomDynVarsEh::CreateDynVar(const String& VarName, const Variant& AValue) {
  // Checked before Add, so a refused name leaves no unnamed item behind.
  if (VarExists(VarName)) DuplicateName(VarName);
  auto* v = static_cast<TCustomDynVarEh*>(Add());
  v->SetName(VarName);
  v->SetValue(AValue);
  return v;
}

TCustomDynVarEh* TCustomDynVarsEh::CreateDynVar(const String& VarName, TObject* AValue) {
  return CreateDynVar(VarName, VarFromObject(AValue));
}

void TCustomDynVarsEh::AddDynVar(TCustomDynVarEh* Value) {
  if (!Value) return;
  TCustomDynVarEh* other = FindDynVar(Value->Name());
  if (other && other != Value) DuplicateName(Value->Name());
  Value->SetCollection(this);
}

void TCustomDynVarsEh::RemoveDynVar(TCustomDynVarEh* Value) {
  if (Value && Value->Collection() == this) Value->SetCollection(nullptr);
}

void TCustomDynVarsEh::DeleteDynVar(TCustomDynVarEh* DynVar) {
  // FDummyVar owns the placeholder; deleting it here would leave that owner, and DynVar, with a
  // dead pointer.
  if (!DynVar || DynVar == FDummyVar.get()) return;
  delete DynVar;
}

void TCustomDynVarsEh::DeleteDynVar(const String& VarName) { DeleteDynVar(FindDynVar(VarName)); }

void TCustomDynVarsEh::CreateDynVarFromDummy(TCustomDynVarEh* ADummyVar) {
  if (ADummyVar != FDummyVar.get()) RaiseMsg<Exception>(SDynVarDummyMismatch);
  // FDummyVar still owns the object at this point, so a taken name raises and leaves the
  // placeholder where it was. The writer's pointer stays valid, since the same object becomes the
  // member.
  AddDynVar(ADummyVar);
  // The collection owns it now; a fresh placeholder takes its place.
  ADummyVar = FDummyVar.release();
  ADummyVar->FIsDummy = false;
  ADummyVar->FOwnerWhenDummy = nullptr;
  MakeDummy();
}

void TCustomDynVarsEh::AssignValues(const TCustomDynVarsEh* Value) {
  if (!Value) return;
  for (int i = 0; i < Value->Count(); ++i) {
    TCustomDynVarEh* src = Value->Items(i);
    if (TCustomDynVarEh* dst = FindDynVar(src->Name())) {
      // The namesake also takes the source's spelling, so "width" becomes "Width"; name and value
      // are reported as two separate changes.
      dst->SetName(src->Name());
      dst->SetValue(src->Value());
    }
  }
}

bool TCustomDynVarsEh::IsEqual(const TCustomDynVarsEh* Value) const {
  if (!Value || Value->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->IsEqual(Value->Items(i))) return false;
  return true;
}

void TCustomDynVarsEh::Update(TCollectionItem* Item) {
  if (OnChange) OnChange(this);
}

RTL_CLASS_IMPL(TCustomDynVarEh)
RTL_CLASS_IMPL(TDynVarEh)
RTL_CLASS_IMPL(TCustomDynVarsEh)
RTL_CLASS_IMPL(TDynVarsEh)
