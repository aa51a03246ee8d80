#pragma once
// The members of a bound class: properties (published, or served by
// handlers), methods and constructors (also the global functions a program
// registers), owned components and events. A member item holds no object:
// before each use the designator tells it the value of the item in front of
// it.

#include "script/EventAdapters.h"
#include "script/Items.h"
#include "script/Script.h"

#include "platform/rtl/TypInfo.h"

class TfsPropertyHelper;

using TfsGetValueEvent = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TfsSetValueEvent =
    std::function<void(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value)>;
using TfsGetValueNewEvent =
    std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName, TfsPropertyHelper* Caller)>;
using TfsSetValueNewEvent = std::function<void(TObject* Instance, TClass ClassType, const String& PropName,
                                               const Variant& Value, TfsPropertyHelper* Caller)>;

// Base of the member items.
class TfsCustomHelper : public TfsCustomVariable {
 public:
  using TfsCustomVariable::TfsCustomVariable;

  TfsCustomVariable* ParentRef() const { return FParentRef; }
  void SetParentRef(TfsCustomVariable* v) { FParentRef = v; }
  const Variant& ParentValue() const { return FParentValue; }
  void SetParentValue(const Variant& v) { FParentValue = v; }
  TfsScript* Prog() const { return FProgram; }
  void SetProg(TfsScript* v) { FProgram = v; }
  // The class in front of this member when a bound class (not an object)
  // stands there: a constructor creates an instance of it.
  TClass ParentClass() const { return FParentClass; }
  void SetParentClass(TClass v) { FParentClass = v; }

 protected:
  // The object in front of this member; nil for Null.
  TObject* ParentObject() const;

 private:
  TfsCustomVariable* FParentRef = nullptr;
  Variant FParentValue;
  TfsScript* FProgram = nullptr;
  TClass FParentClass = nullptr;
};

// A property of a bound class: published (read and written through the host
// class's property table) or served by handlers.
class TfsPropertyHelper : public TfsCustomHelper {
 public:
  // A property served by the handlers below.
  TfsPropertyHelper(const String& AName, TfsVarType ATyp, const String& ATypeName, TClass AClassRef);
  // The published property Info of the class.
  TfsPropertyHelper(PPropInfo Info, TfsVarType ATyp, const String& ATypeName, TClass AClassRef);
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

  bool IsPublished() const { return FPropInfo != nullptr; }
  // The host property behind a published property item.
  PPropInfo PropInfo() const { return FPropInfo; }
  TClass ClassRef() const { return FClassRef; }

  // The handlers of a property served by handlers (either form).
  void SetHandlers(const TfsGetValueEvent& Get, const TfsSetValueEvent& Set) {
    OnGetValue = Get;
    OnSetValue = Set;
  }
  void SetHandlers(const TfsGetValueNewEvent& Get, const TfsSetValueNewEvent& Set) {
    OnGetValueNew = Get;
    OnSetValueNew = Set;
  }

  TfsGetValueEvent OnGetValue;
  TfsSetValueEvent OnSetValue;
  TfsGetValueNewEvent OnGetValueNew;
  TfsSetValueNewEvent OnSetValueNew;

 private:
  TClass FClassRef;
  PPropInfo FPropInfo = nullptr;
};

// A method, constructor or indexed property of a bound class, or a global
// function registered on a program.
class TfsMethodHelper : public TfsCustomHelper {
 public:
  // Description defaults to the routine's name.
  TfsMethodHelper(const String& ASyntax, TfsScript* Script, const String& ACategory = String(),
                  const String& ADescription = String());
  Variant GetValue() override;
  // Indexed-property write (".SET"); other methods ignore writes.
  void SetValue(const Variant& Value) override;

  // The value of parameter Index; for Index = the parameter count, the value
  // being assigned by an indexed-property write.
  Variant GetVParam(int Index);
  // The same value read in place, for a handler that only looks at it.
  const Variant& VParamRef(int Index);
  // A var argument's new value.
  void SetVParam(int Index, const Variant& Value);

  // Makes the method an indexed property: calls go to "NAME.GET" and
  // "NAME.SET".
  void MakeIndexMethod();
  bool IndexMethod() const { return FIndexMethod; }
  const String& Category() const { return FCategory; }
  const String& Description() const { return FDescription; }
  const String& Syntax() const { return FSyntax; }
  TClass ClassRef() const { return FClassRef; }
  void SetClassRef(TClass v) { FClassRef = v; }

  // The handler (either form).
  // A new handler drops the one-argument handler that computed as the old.
  void SetHandler(const TfsCallMethodEvent& Handler) {
    OnCall = Handler;
    FOneArg = nullptr;
  }
  void SetHandler(const TfsCallMethodNewEvent& Handler) {
    OnCallNew = Handler;
    FOneArg = nullptr;
  }
  // For a function of one value parameter whose OnCallNew only reads it:
  // the same computed from the argument itself, so that a plain call of one
  // argument neither writes the parameter nor goes through the caller.
  void SetOneArgHandler(const TfsOneArgEvent& Handler);
  // The one-argument handler while OnCallNew is the handler in use.
  const TfsOneArgEvent* OneArgHandler() const { return FOneArg && !OnCall ? &FOneArg : nullptr; }

  TfsCallMethodEvent OnCall;
  TfsCallMethodNewEvent OnCallNew;

 private:
  String FCategory;
  TClass FClassRef = nullptr;
  String FDescription;
  bool FIndexMethod = false;
  String FSyntax;
  Variant FSetValue;
  Variant FVarArray;
  String FGetName;  // upper-case name, with ".GET" for an index method
  String FSetName;
  TfsOneArgEvent FOneArg;
};

// A component owned by a registered form.
class TfsComponentHelper : public TfsCustomHelper {
 public:
  explicit TfsComponentHelper(TComponent* Component);
  Variant GetValue() override;
  // The component is being destroyed: the member reads nil from now on.
  void Forget(TComponent* Component) {
    if (FComponent == Component) FComponent = nullptr;
  }

 private:
  TComponent* FComponent;
};

// An event property of a bound class.
class TfsEventHelper : public TfsCustomHelper {
 public:
  TfsEventHelper(const String& Name, const TfsEventClass& AEvent, const TfsEventClear& AClear);
  Variant GetValue() override { return Variant(String()); }
  void SetValue(const Variant& Value) override;

 private:
  TfsEventClass FEvent;
  TfsEventClear FClear;
};
