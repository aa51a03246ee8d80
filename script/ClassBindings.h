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
//
// The member items are in ClassMembers.h, the event adapters in
// EventAdapters.h, the index access items in IndexHelpers.h; this header
// gathers them.

#include "script/ClassMembers.h"
#include "script/EventAdapters.h"
#include "script/IndexHelpers.h"
#include "script/Items.h"
#include "script/Script.h"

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
