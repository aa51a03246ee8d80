#pragma once
// Class bindings: a bound class is the script's view of one host class, with
// its members (properties, methods and constructors, indexed properties,
// events, owned components). A member item holds no object: before each use
// the designator tells it the value of the item in front of it.

#include "script/HostProps.h"
#include "script/Items.h"
#include "script/Script.h"

class TfsClassVariable;
class TfsPropertyHelper;

using TfsGetValueEvent = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TfsSetValueEvent =
    std::function<void(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value)>;
using TfsGetValueNewEvent = std::function<Variant(TObject* Instance, TClass ClassType, const String& PropName,
                                                  TfsPropertyHelper* Caller)>;
using TfsSetValueNewEvent = std::function<void(TObject* Instance, TClass ClassType, const String& PropName,
                                               const Variant& Value, TfsPropertyHelper* Caller)>;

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
    return fsSetHostEvent(FInstance, PropName, Method);
  }

  TObject* FInstance;
  TfsProcVariable* FHandler;
};
// Creates the adapter of one event signature for (object, routine).
using TfsEventClass = std::function<TfsCustomEvent*(TObject* AObject, TfsProcVariable* AHandler)>;
// Clears the event property PropName of Instance. False when there is no
// such event. Without one, the published event of that name is cleared.
using TfsEventClear = std::function<bool(TObject* Instance, const String& PropName)>;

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

  TfsCustomVariable* FParentRef = nullptr;
  Variant FParentValue;
  TfsScript* FProgram = nullptr;
  TClass FParentClass = nullptr;
};

// A property of a bound class: published (read and written through the host
// class's property descriptions) or served by handlers.
class TfsPropertyHelper : public TfsCustomHelper {
 public:
  using TfsCustomHelper::TfsCustomHelper;
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

  TClass FClassRef = nullptr;
  bool IsPublished = false;
  // The host property behind a published property item.
  TfsHostProp HostProp;
  TfsGetValueEvent OnGetValue;
  TfsSetValueEvent OnSetValue;
  TfsGetValueNewEvent OnGetValueNew;
  TfsSetValueNewEvent OnSetValueNew;
};

// A method, constructor or indexed property of a bound class, or a global
// function registered on a program.
class TfsMethodHelper : public TfsCustomHelper {
 public:
  TfsMethodHelper(const String& Syntax, TfsScript* Script);
  Variant GetValue() override;
  // Indexed-property write (".SET"); other methods ignore writes.
  void SetValue(const Variant& Value) override;

  // The value of parameter Index; for Index = the parameter count, the value
  // being assigned by an indexed-property write.
  Variant GetVParam(int Index);
  // A var argument's new value.
  void SetVParam(int Index, const Variant& Value);

  String Category;
  TClass FClassRef = nullptr;
  String Description;
  bool IndexMethod = false;
  TfsCallMethodEvent OnCall;
  TfsCallMethodNewEvent OnCallNew;
  String Syntax;

 private:
  Variant FSetValue;
  Variant FVarArray;
  String FGetName;  // upper-case name, with ".GET" for an index method
  String FSetName;
  friend class TfsClassVariable;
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

  TClass FClassRef = nullptr;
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
  TfsClassVariable(TClass AClass, const String& Ancestor);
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
  TfsCustomHelper* Members(int Index) const { return FMembers.at(Index); }
  TfsCustomHelper* GetMembers(int Index) const { return FMembers.at(Index); }
  int MembersCount() const { return int(FMembers.size()); }
  TfsScript* Program() const { return FProgram; }
  void SetProgram(TfsScript* v) { FProgram = v; }

 private:
  TfsMethodHelper* NewMethod(const String& Syntax);
  TfsMethodHelper* NewIndexProperty(const String& Name, const String& Params, const String& Typ, bool AReadOnly);
  void AddPublishedProperties();

  String FAncestor;
  TClass FClassRef;
  TfsCustomHelper* FDefProperty = nullptr;
  QList<TfsCustomHelper*> FMembers;
  TfsScript* FProgram = nullptr;
};
