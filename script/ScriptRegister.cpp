// TfsScript: the registration operations.

#include "script/ClassBindings.h"
#include "script/Script.h"
#include "script/Syntax.h"

#include <memory>

// A name that Find already knows keeps its item, and the call then changes nothing; AddConst and
// AddVariable follow the same rule.
void TfsScript::AddType(const String& TypeName, TfsVarType ParentType) {
  if (Find(TypeName)) return;
  Add(TypeName, std::make_unique<TfsTypeVariable>(TypeName, ParentType, String()));
}

// Returns nullptr when the name is already taken, so a caller that needs the class either way has
// to look it up, as AddComponent does.
TfsClassVariable* TfsScript::AddClass(TClass AClass, const String& Ancestor) {
  const String name = AClass->ClassName();
  if (Find(name)) return nullptr;
  auto* cv = Add(name, std::make_unique<TfsClassVariable>(AClass, Ancestor, this));
  // The ancestor's default property is taken over once, at this moment, so the ancestor has to be
  // registered before the classes that build on it.
  if (auto* anc = dynamic_cast<TfsClassVariable*>(Find(Ancestor))) cv->SetDefProperty(anc->DefProperty());
  return cv;
}

void TfsScript::AddConst(const String& Name, const String& Typ, const Variant& Value) {
  if (Find(Name)) return;
  auto v = std::make_unique<TfsVariable>(Name, StrToVarType(Typ, this), Typ);
  v->SetValue(Value);
  v->SetIsReadOnly(true);
  Add(Name, std::move(v));
}

// Unlike a constant, the variable stays writable and is given the script's OnGetVarValue as it
// stands now.
void TfsScript::AddVariable(const String& Name, const String& Typ, const Variant& Value) {
  if (Find(Name)) return;
  auto v = std::make_unique<TfsVariable>(Name, StrToVarType(Typ, this), Typ);
  v->SetValue(Value);
  v->SetOnGetVarValue(OnGetVarValue);
  Add(Name, std::move(v));
}

namespace {

// Empty parts are dropped and take up no position: "a, b,,c" gives a, b and c at 0, 1 and 2.
QStringList SplitNames(const String& Names) {
  QStringList r;
  for (const String& part : Names.split(QLatin1Char(','))) {
    const String n = part.trimmed();
    if (!n.isEmpty()) r.append(n);
  }
  return r;
}

}  // namespace

// Registers the type's own name first, then each listed name as a read-only constant of that type.
// ValueOf receives the 0-based position in the cleaned list and decides the value.
void TfsScript::AddEnumValues(const String& Typ, const String& Names, const std::function<Variant(int)>& ValueOf) {
  Add(Typ, std::make_unique<TfsVariable>(Typ, fvtEnum, Typ));
  const QStringList names = SplitNames(Names);
  for (int i = 0; i < names.size(); ++i) {
    auto v = std::make_unique<TfsVariable>(names[i], fvtEnum, Typ);
    v->SetValue(ValueOf(i));
    v->SetIsReadOnly(true);
    Add(names[i], std::move(v));
  }
}

void TfsScript::AddEnum(const String& Typ, const String& Names) {
  AddEnumValues(Typ, Names, [](int i) { return Variant(i); });
}

// Each name gets a bit of its own, so values can be combined: "a,b,c" gives 1, 2 and 4.
void TfsScript::AddEnumSet(const String& Typ, const String& Names) {
  AddEnumValues(Typ, Names, [](int i) {
    // Position 30 still fits an Integer (1073741824); position 31 would reach its sign bit, so
    // from there on the value is made as an Int64 (2147483648).
    return i < 31 ? Variant(Integer(1) << i) : Variant(static_cast<long long>(Int64(1) << i));
  });
}

namespace {

// Does the object's class or one of its ancestors carry one of the names?
bool ClassIsA(const TObject* Obj, std::initializer_list<const char*> names) {
  for (TClass c = Obj->ClassType(); c; c = c->ClassParent())
    for (const char* n : names)
      if (c->ClassName().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// Makes a form, data module or frame usable by its name: its class is found or registered, its
// components become members of that class, and the object itself is added as a variable. An object
// of another kind whose class is not registered is passed over without an error.
void TfsScript::AddComponent(TComponent* Form) {
  TfsClassVariable* cv = FindClass(Form->ClassName());
  if (!cv) {
    String ancestor;
    if (ClassIsA(Form, {"TCustomForm", "TForm"}))
      ancestor = QStringLiteral("TForm");
    else if (ClassIsA(Form, {"TDataModule"}))
      ancestor = QStringLiteral("TDataModule");
    else if (ClassIsA(Form, {"TCustomFrame", "TFrame"}))
      ancestor = QStringLiteral("TFrame");
    else
      return;
    AddClass(Form->ClassType(), ancestor);
    cv = FindClass(Form->ClassName());
    // AddClass does nothing when the name belongs to some other item, so the class can still be
    // absent here.
    if (!cv) return;
  }
  for (int i = 0; i < Form->ComponentCount(); ++i) cv->AddComponent(Form->Components(i));
  AddObject(Form->Name(), Form);
}

void TfsScript::AddForm(TComponent* Form) { AddComponent(Form); }

TfsMethodHelper* TfsScript::AddMethodItem(const String& Syntax, const String& Category, const String& Description) {
  auto m = std::make_unique<TfsMethodHelper>(Syntax, this, Category, Description);
  // Read before the move: the order in which arguments are evaluated is not fixed, so m could
  // already be empty if Name() were called inside the Add call.
  const String name = m->Name();
  return Add(name, std::move(m));
}

void TfsScript::AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent, const String& Category,
                          const String& Description) {
  AddMethodItem(Syntax, Category, Description)->SetHandler(CallEvent);
}

// The method carries both handlers: the general one, and a second one for the call with one
// argument.
void TfsScript::AddOneArgMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent,
                                const TfsOneArgEvent& OneArg, const String& Category, const String& Description) {
  TfsMethodHelper* m = AddMethodItem(Syntax, Category, Description);
  m->SetHandler(CallEvent);
  m->SetOneArgHandler(OneArg);
}

void TfsScript::AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent, const String& Category,
                          const String& Description) {
  AddMethodItem(Syntax, Category, Description)->SetHandler(CallEvent);
}

// Adds a variable holding the object and arranges for Notification to clear it when a component is
// destroyed. A null object gets the type TObject.
void TfsScript::AddObject(const String& Name, TObject* Obj) {
  const size_t count = FItems.size();
  AddVariable(Name, Obj ? Obj->ClassName() : QStringLiteral("TObject"), VarFromObject(Obj));
  // AddVariable adds nothing for a known name; only a grown list proves that the last entry is the
  // new variable.
  if (Obj && FItems.size() > count) {
    FItems.back().Registered = Obj;
    FRegistered.emplace(Obj, int(FItems.size()) - 1);
    // The new entry's index moves from FUnregistered to FRegistered. This relies on its being the
    // last index there, so nothing may be added between AddVariable and this line.
    FUnregistered.pop_back();
  }
  if (auto* c = dynamic_cast<TComponent*>(Obj); c && c != this) c->FreeNotification(this);
}

void TfsScript::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The variables added for the component are found through their index;
  // those added for other objects are left out of the walk over the rest,
  // which a report's thousands of objects would make cost their square.
  const auto [first, last] = FRegistered.equal_range(AComponent);
  // One component may have been added under several names, so each entry found for it is visited.
  for (auto it = first; it != last; ++it)
    if (TfsCustomVariable* v = FItems[size_t(it->second)].Var) {
      Variant* value = v->PValue();
      // The script may have assigned another object to the variable since; only a value that still
      // refers to the removed component is cleared.
      if (value->IsObject() && value->AsObject() == AComponent) *value = VarFromObject(nullptr);
    }
  // What is left are the items not indexed by an object: classes, whose component members must
  // forget the component, and other variables that may have come to hold it by assignment.
  for (const int index : FUnregistered) {
    const Entry& e = FItems[size_t(index)];
    if (auto* cv = dynamic_cast<TfsClassVariable*>(e.Item)) {
      for (int i = 0; i < cv->MembersCount(); ++i)
        if (auto* ch = dynamic_cast<TfsComponentHelper*>(cv->Members(i))) ch->Forget(AComponent);
    } else if (TfsCustomVariable* v = e.Var) {
      Variant* value = v->PValue();
      if (value->IsObject() && value->AsObject() == AComponent) *value = VarFromObject(nullptr);
    }
  }
}
