#pragma once
// Class bindings: a bound class is the script's view of one host class, with
// its members (properties, methods and constructors, indexed properties,
// events, owned components). A member item holds no object: before each use
// the designator tells it the value of the item in front of it.
//
// The published properties and events of a host class (the runtime
// library's property table, platform/rtl/TypInfo.h) become members of its
// bound class by themselves; a binding module adds only what the class does
// not publish:
//
//   TfsClassVariable* c = Script->AddClass(TQuery::StaticClass(), "TDataSet");
//   c->AddMethod("procedure Open", OnCall);
//   c->AddIndexProperty("Fields", "Integer", "TField", OnCall, true);

#include "script/Items.h"
#include "script/Script.h"

#include "platform/rtl/TypInfo.h"

#include <any>

class TfsClassVariable;
class TfsPropertyHelper;

using TfsGetValueEvent = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TfsSetValueEvent =
    std::function<void(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value)>;
using TfsGetValueNewEvent = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName,
                                                  TfsPropertyHelper* Caller)>;
using TfsSetValueNewEvent = std::function<void(TObject* Instance, TClass ClassType, const String& PropName,
                                               const Variant& Value, TfsPropertyHelper* Caller)>;

// Sets the published event Name of Instance to Method (an empty value clears
// it). False when the class publishes no such event.
bool fsSetPublishedEvent(TObject* Instance, const String& Name, const std::any& Method);

// An event adapter: bridges a host event to a script routine. The program
// that installed it owns it.
class TfsCustomEvent : public TObject {
 public:
  TfsCustomEvent(TObject* AObject, TfsProcVariable* AHandler) : FInstance(AObject), FHandler(AHandler) {}
  TObject* Instance() const { return FInstance; }
  TfsProcVariable* Handler() const { return FHandler; }
  // Calls the routine with Params (0-based Variant array or Unassigned) and
  // writes the routine's final parameter values back into Params.
  void CallHandler(Variant& Params);
  // Installs this adapter as the handler of the event property PropName of
  // Instance. False when the object has no such event.
  virtual bool Install(const String& PropName) = 0;

 protected:
  // Sets the published event PropName of the instance to Method (a
  // std::function of the event's type).
  bool InstallMethod(const String& PropName, const std::any& Method) {
    return fsSetPublishedEvent(FInstance, PropName, Method);
  }

 private:
  TObject* FInstance;
  TfsProcVariable* FHandler;
};
// Creates the adapter of one event signature for (object, routine).
using TfsEventClass = std::function<std::unique_ptr<TfsCustomEvent>(TObject* AObject, TfsProcVariable* AHandler)>;
// Clears the event property PropName of Instance. False when there is no
// such event. Without one, the published event of that name is cleared.
using TfsEventClear = std::function<bool(TObject* Instance, const String& PropName)>;

// The adapters of event types, by the type's name as classes publish it
// (RTL_EVENT). A bound class's published events of a registered type are
// members of the class; TNotifyEvent is registered by the engine. An empty
// adapter takes the type's registration back.
void fsRegisterEventType(const String& TypeName, const TfsEventClass& Adapter);
// The adapter of that event type; nullptr when none is registered.
const TfsEventClass* fsFindEventType(const String& TypeName);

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

// Index access to a Variant array (the value of the item in front).
class TfsArrayHelper : public TfsCustomHelper {
 public:
  // DimCount -1: one required and two optional indexes.
  TfsArrayHelper(const String& AName, int DimCount, TfsVarType Typ, const String& TypeName);
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

 private:
  Variant* Target() const;
};

// Index access to one character of a string.
class TfsStringHelper : public TfsCustomHelper {
 public:
  TfsStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
};

// The script's view of one host class.
class TfsClassVariable : public TfsCustomVariable {
 public:
  // Binds AClass with its published properties and events; Program is the
  // program it is registered in (nullptr for none).
  TfsClassVariable(TClass AClass, const String& Ancestor, TfsScript* Program = nullptr);
  ~TfsClassVariable() override;

  void AddConstructor(const String& Syntax, const TfsCallMethodEvent& CallEvent);
  void AddConstructor(const String& Syntax, const TfsCallMethodNewEvent& CallEvent);
  void AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent);
  void AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent);
  void AddEvent(const String& Name, const TfsEventClass& AEvent, const TfsEventClear& AClear = nullptr);
  void AddProperty(const String& Name, const String& Typ, const TfsGetValueEvent& GetEvent,
                   const TfsSetValueEvent& SetEvent = nullptr);
  void AddPropertyEx(const String& Name, const String& Typ, const TfsGetValueNewEvent& GetEvent,
                     const TfsSetValueNewEvent& SetEvent = nullptr);
  void AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                        const TfsCallMethodEvent& CallEvent, bool AReadOnly = false);
  void AddIndexProperty(const String& Name, const String& Params, const String& Typ,
                        const TfsCallMethodNewEvent& CallEvent, bool AReadOnly = false);
  // An indexed property that is also the class's default one (obj[i]).
  void AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                          const TfsCallMethodEvent& CallEvent, bool AReadOnly = false);
  void AddDefaultProperty(const String& Name, const String& Params, const String& Typ,
                          const TfsCallMethodNewEvent& CallEvent, bool AReadOnly = false);
  void AddComponent(TComponent* c);

  // The member of that name (any case), searched through the ancestors.
  TfsCustomHelper* Find(const String& Name) const;
  // A type cast returns its argument; a bare class value is an error: an
  // instance exists only once a constructor has run.
  Variant GetValue() override;

  const String& Ancestor() const { return FAncestor; }
  TClass ClassRef() const { return FClassRef; }
  TfsCustomHelper* DefProperty() const { return FDefProperty; }
  void SetDefProperty(TfsCustomHelper* v) { FDefProperty = v; }
  TfsCustomHelper* Members(int Index) const { return FMembers.Get(Index); }
  TfsCustomHelper* GetMembers(int Index) const { return Members(Index); }
  int MembersCount() const { return FMembers.Count(); }
  TfsScript* Program() const { return FProgram; }

 private:
  TfsMethodHelper* NewMethod(const String& Syntax);
  TfsPropertyHelper* NewProperty(const String& Name, const String& Typ, bool ReadOnly);
  TfsMethodHelper* NewIndexProperty(const String& Name, const String& Params, const String& Typ, bool AReadOnly,
                                    bool IsDefault);
  void AddPublishedMembers();

  String FAncestor;
  TClass FClassRef;
  TfsCustomHelper* FDefProperty = nullptr;
  TfsOwnedList<TfsCustomHelper> FMembers;
  TfsScript* FProgram;
};
