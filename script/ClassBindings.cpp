/*
 * Builds the member table of a host class for scripts and looks members up in it. The constructor
 * first turns the class's published properties and events into members; the Add methods then
 * append what a binding registers by hand. Methods, constructors and indexed properties all become
 * method items made from a declaration text, so indexed properties and constructors are first
 * rewritten as function declarations. Find searches this table and then those of the ancestors,
 * which are resolved by name through the program at each lookup.
 */
#include "script/ClassBindings.h"

#include "script/ScriptConsts.h"
#include "script/Syntax.h"

// ---------------------------------------------------------------- class

TfsClassVariable::TfsClassVariable(TClass AClass, const String& Ancestor, TfsScript* Program)
    : TfsCustomVariable(AClass->ClassName(), fvtClass, AClass->ClassName()),
      FAncestor(Ancestor),
      FClassRef(AClass),
      FProgram(Program) {
  AddPublishedMembers();
  // This parameter receives the argument of a type cast; GetValue reads it as Params(0), so it has
  // to exist before the class is used as a value.
  AddParam(std::make_unique<TfsParamItem>(String(), fvtVariant, String(), true, false));
}

TfsClassVariable::~TfsClassVariable() = default;

namespace {

// The member type of a published property; false for the kinds a script
// cannot hold (events are members of their own kind).
bool PublishedMemberType(PPropInfo p, TfsVarType& t, String& tn) {
  // Only enumerations, sets and classes carry a type name; for the other kinds it stays empty.
  tn.clear();
  switch (p->Kind()) {
    case tkChar:
    case tkWChar: t = fvtChar; return true;
    case tkEnumeration:
      // Boolean properties arrive as enumerations, so they are told apart by type name, in any
      // case. The fvtBool chosen here later makes the property item convert between ordinals and
      // Boolean values.
      tn = p->PropType->Name;
      t = (tn.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0 ||
           tn.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
              ? fvtBool
              : fvtEnum;
      return true;
    case tkFloat: t = fvtFloat; return true;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: t = fvtString; return true;
    // A set is held under the enumeration type; its value is read and written as an ordinal, like
    // that of an enumeration.
    case tkSet:
      t = fvtEnum;
      tn = p->PropType->Name;
      return true;
    case tkClass:
      t = fvtClass;
      // The class's own name is preferred; the type's name serves when no class reference is
      // recorded.
      tn = p->PropType->ClassType ? p->PropType->ClassType->ClassName() : p->PropType->Name;
      return true;
    case tkVariant: t = fvtVariant; return true;
    case tkInt64: t = fvtInt64; return true;
    case tkInteger: t = fvtInt; return true;
    default: return false;
  }
}

}  // namespace

// Properties of a kind a script cannot hold are skipped silently, as are events whose type has no
// registered adapter. A binding can still add those by hand.
void TfsClassVariable::AddPublishedMembers() {
  for (PPropInfo p : GetPropList(FClassRef, true)) {
    if (p->Kind() == tkMethod) {
      if (const TfsEventClass* adapter = fsFindEventType(p->PropType->Name))
        FMembers.Add(std::make_unique<TfsEventHelper>(p->Name, *adapter, nullptr));
      continue;
    }
    TfsVarType t;
    String tn;
    if (PublishedMemberType(p, t, tn)) FMembers.Add(std::make_unique<TfsPropertyHelper>(p, t, tn, FClassRef));
  }
}

// The list owns the new item; the pointer returned is for setting it up further. The class
// reference is what the handler gets when no parent class has been set.
TfsMethodHelper* TfsClassVariable::NewMethod(const String& Syntax) {
  auto* m = FMembers.Add(std::make_unique<TfsMethodHelper>(Syntax, FProgram));
  m->SetClassRef(FClassRef);
  return m;
}

namespace {

// Replaces the first word of the declaration by "function" and appends a result type: "constructor
// Create(AOwner: TComponent)" becomes "function Create(AOwner: TComponent): Constructor". The text
// is cut at the first space, so it must not begin with one.
String ConstructorSyntax(const String& Syntax) {
  const int sp = Syntax.indexOf(QLatin1Char(' '));
  return QStringLiteral("function") + (sp < 0 ? String() : Syntax.mid(sp)) + QStringLiteral(": Constructor");
}

}  // namespace

void TfsClassVariable::AddConstructor(const String& Syntax, const TfsCallMethodEvent& CallEvent) {
  AddMethod(ConstructorSyntax(Syntax), CallEvent);
}

void TfsClassVariable::AddConstructor(const String& Syntax, const TfsCallMethodNewEvent& CallEvent) {
  AddMethod(ConstructorSyntax(Syntax), CallEvent);
}

void TfsClassVariable::AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent) {
  NewMethod(Syntax)->SetHandler(CallEvent);
}

void TfsClassVariable::AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent) {
  NewMethod(Syntax)->SetHandler(CallEvent);
}

void TfsClassVariable::AddEvent(const String& Name, const TfsEventClass& AEvent, const TfsEventClear& AClear) {
  FMembers.Add(std::make_unique<TfsEventHelper>(Name, AEvent, AClear));
}

TfsPropertyHelper* TfsClassVariable::NewProperty(const String& Name, const String& Typ, bool ReadOnly) {
  // The declared type name is used twice: resolved to a type code through the program, and kept as
  // text.
  auto* p = FMembers.Add(std::make_unique<TfsPropertyHelper>(Name, StrToVarType(Typ, FProgram), Typ, FClassRef));
  p->SetIsReadOnly(ReadOnly);
  return p;
}

void TfsClassVariable::AddProperty(const String& Name, const String& Typ, const TfsGetValueEvent& GetEvent,
                                   const TfsSetValueEvent& SetEvent) {
  // A property registered without a set handler is read-only.
  NewProperty(Name, Typ, !SetEvent)->SetHandlers(GetEvent, SetEvent);
}

void TfsClassVariable::AddPropertyEx(const String& Name, const String& Typ, const TfsGetValueNewEvent& GetEvent,
                                     const TfsSetValueNewEvent& SetEvent) {
  NewProperty(Name, Typ, !SetEvent)->SetHandlers(GetEvent, SetEvent);
}

// Writes an indexed property as a function with made-up parameter names, so the ordinary syntax
// parser can handle it. For Name "Cells", Params "Integer, Integer" and Typ "String" the text is
// "function Cells(p0: Integer; p1: Integer): String". Params holds types only, separated by
// commas.
TfsMethodHelper* TfsClassVariable::NewIndexProperty(const String& Name, const String& Params, const String& Typ,
                                                    bool AReadOnly, bool IsDefault) {
  String syntax = QStringLiteral("function ") + Name + QLatin1Char('(');
  const QStringList types = Params.split(QLatin1Char(','));
  for (int i = 0; i < types.size(); ++i) {
    if (i > 0) syntax += QStringLiteral("; ");
    syntax += QStringLiteral("p%1: %2").arg(i).arg(types[i].trimmed());
  }
  syntax += QStringLiteral("): ") + Typ;
  TfsMethodHelper* m = NewMethod(syntax);
  // This has to follow the construction, because a method item starts out read-only.
  m->SetIsReadOnly(AReadOnly);
  m->MakeIndexMethod();
  if (IsDefault) FDefProperty = m;
  return m;
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                                        const TfsCallMethodEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, false)->SetHandler(CallEvent);
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                                        const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, false)->SetHandler(CallEvent);
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                                          const TfsCallMethodEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, true)->SetHandler(CallEvent);
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                                          const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  NewIndexProperty(Name, Params, Typ, AReadOnly, true)->SetHandler(CallEvent);
}

void TfsClassVariable::AddComponent(TComponent* c) {
  FMembers.Add(std::make_unique<TfsComponentHelper>(c));
  // The item keeps a plain pointer to the component, so the program asks to be told when the
  // component is destroyed. A program that is itself the component needs no such notice.
  if (FProgram && c != FProgram) c->FreeNotification(FProgram);
}

// A class's own members are compared before those of its ancestors, so a member hides an inherited
// one of the same name. The search ends with nullptr when there is no program to resolve the
// ancestor's name or that class is not found.
TfsCustomHelper* TfsClassVariable::Find(const String& Name) const {
  const TfsClassVariable* cv = this;
  // The depth guard stops a class that names itself (or a cycle) as ancestor.
  for (int depth = 0; cv && depth < 256; ++depth) {
    for (int i = 0; i < cv->FMembers.Count(); ++i) {
      TfsCustomHelper* m = cv->FMembers.Get(i);
      if (m->Name().compare(Name, Qt::CaseInsensitive) == 0) return m;
    }
    if (!cv->FProgram || cv->FAncestor.isEmpty()) break;
    cv = cv->FProgram->FindClass(cv->FAncestor);
  }
  return nullptr;
}

// The argument is copied out and the parameter reset to Null, so a later bare use of the class
// does not return the object of an earlier cast. A cast of Null therefore ends in the same error
// as a bare class value.
Variant TfsClassVariable::GetValue() {
  TfsParamItem* cast = Params(0);
  const Variant v = cast->GetValue();
  *cast->PValue() = Variant::Null();
  if (!v.IsNull()) return v;
  // No instance exists before a constructor has run.
  RaiseMsg<EfsError>(SfsClassNotAValue, Name());
}
