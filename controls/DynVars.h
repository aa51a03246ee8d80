#pragma once
// Named dynamic variables: a collection of named variant values that travels
// with controls and forms. Every data-aware edit control and grid column
// carries one as its DynProps; a drop-down form takes its parameters in one
// and returns its results in another.
//
// Reading a name that is not there never fails and never adds anything: the
// collection answers its placeholder variable (renamed to the asked name),
// whose readers give '', 0 or False. Writing to it (any writer, the name too)
// turns the placeholder into a real member first:
//
//   TDynVarsEh vars(Owner);
//   int w = vars.DynVar("Width")->AsInteger();  // 0, vars.Count() stays 0
//   vars.DynVar("Width")->SetAsInteger(300);    // one variable, Width = 300
//
// Names are compared with the Latin letters A-Z taken without regard to case
// (other letters compare exactly); a second variable of a name raises
// "Переменная с именем '...' уже присутствует в Коллекции".
//
// Object references are object values of the Variant (VarFromObject), never
// integers; AsRefObject of any other value is nil.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <memory>

class TCustomDynVarsEh;

class TCustomDynVarEh : public TCollectionItem {
  RTL_CLASS(TCustomDynVarEh, TCollectionItem)
 public:
  // A member of ACollection (nullptr: of none).
  explicit TCustomDynVarEh(TCollection* ACollection);

  const String& Name() const { return FName; }
  // Raises the duplicate-name error when another variable of the collection
  // has the name; a new case of the own name is allowed.
  void SetName(const String& Value);
  const Variant& Value() const { return FData; }
  // Stores a copy and reports the change to the collection (OnChange).
  void SetValue(const Variant& Value);

  // '' for Null and Unassigned.
  String AsString() const;
  // Stores a text without reporting the change.
  void SetAsString(const String& Value);
  // False or 0 while IsNull; otherwise the value converted (a value that
  // cannot be converted raises the Variant's conversion error).
  Integer AsInteger() const;
  void SetAsInteger(Integer Value);
  double AsFloat() const;
  void SetAsFloat(double Value);
  ::Currency AsCurrency() const;
  void SetAsCurrency(::Currency Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  // The object of an object value; nil for every other value.
  TObject* AsRefObject() const;
  void SetAsRefObject(TObject* Value);

  // Unassigned, Null, or a value equal to Unassigned (0, False, '', a nil
  // object).
  bool IsNull() const;
  // Same type, equal values (unless this one is unassigned), the same name
  // with case, and the same IsNull.
  bool IsEqual(const TCustomDynVarEh* Value) const;
  // The collection the variable belongs to (for a placeholder: the one it
  // stands in for).
  TCustomDynVarsEh* VarCollection() const;
  // The collection's placeholder, not (yet) a member.
  bool IsDummy() const { return FIsDummy; }

 protected:
  // Into another variable: the name, then the value.
  void AssignTo(TPersistent* Dest) override;

 private:
  friend class TCustomDynVarsEh;
  // A placeholder becomes a member of its collection before a write.
  void CheckDummy();
  void StoreValue(const Variant& Value);

  Variant FData;
  bool FIsDummy = false;
  String FName;
  TCustomDynVarsEh* FOwnerWhenDummy = nullptr;
};

// A variable that a stored form writes and reads (Name and Value published).
class TDynVarEh : public TCustomDynVarEh {
  RTL_CLASS(TDynVarEh, TCustomDynVarEh)
 public:
  explicit TDynVarEh(TCollection* ACollection) : TCustomDynVarEh(ACollection) {}
  RTL_PUBLISH(Name)
  RTL_PUBLISH(Value)
};

class TCustomDynVarsEh : public TCollection {
  RTL_CLASS(TCustomDynVarsEh, TCollection)
 public:
  // AVarClass: the variables' class (TCustomDynVarEh or a descendant).
  explicit TCustomDynVarsEh(TPersistent* AOwner, TClass AVarClass = TCustomDynVarEh::StaticClass());
  ~TCustomDynVarsEh() override;

  // The variables' class.
  virtual TClass GetDynVarClass() const { return ItemClass(); }

  TCustomDynVarEh* Items(int Index) const { return static_cast<TCustomDynVarEh*>(TCollection::Items(Index)); }
  // The first variable of that name, or nullptr (linear, in item order).
  TCustomDynVarEh* FindDynVar(const String& VarName) const;
  bool VarExists(const String& VarName) const { return FindDynVar(VarName) != nullptr; }
  // The variable of that name, or the placeholder named so.
  TCustomDynVarEh* DynVar(const String& VarName);
  // Adds a variable; raises the duplicate-name error when the name is taken.
  TCustomDynVarEh* CreateDynVar(const String& VarName, const Variant& AValue);
  TCustomDynVarEh* CreateDynVar(const String& VarName, TObject* AValue);
  // Moves Value into this collection (raises when its name is taken here).
  void AddDynVar(TCustomDynVarEh* Value);
  // Takes Value out of this collection without freeing it.
  void RemoveDynVar(TCustomDynVarEh* Value);
  void DeleteDynVar(TCustomDynVarEh* DynVar);
  void DeleteDynVar(const String& VarName);
  // Turns the placeholder into a member; raises when ADummyVar is not this
  // collection's placeholder or its name is taken.
  void CreateDynVarFromDummy(TCustomDynVarEh* ADummyVar);
  // Each variable of Value whose name is here gives its name and value to
  // the namesake; nothing is added or removed.
  void AssignValues(const TCustomDynVarsEh* Value);
  // Same count and equal variables index by index.
  bool IsEqual(const TCustomDynVarsEh* Value) const;

  TPersistent* GetOwner() const override { return FOwner; }
  // The placeholder (for tests and the variables themselves).
  TCustomDynVarEh* DummyVar() const { return FDummyVar.get(); }

  // Called with the collection after a variable changed.
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  void MakeDummy();

  TOwnedPtr<TCustomDynVarEh> FDummyVar;
  TPersistent* FOwner;
};

class TDynVarsEh : public TCustomDynVarsEh {
  RTL_CLASS(TDynVarsEh, TCustomDynVarsEh)
 public:
  explicit TDynVarsEh(TPersistent* AOwner) : TCustomDynVarsEh(AOwner, TDynVarEh::StaticClass()) {}

  TDynVarEh* Items(int Index) const { return static_cast<TDynVarEh*>(TCustomDynVarsEh::Items(Index)); }
  TDynVarEh* FindDynVar(const String& VarName) const {
    return static_cast<TDynVarEh*>(TCustomDynVarsEh::FindDynVar(VarName));
  }
  TDynVarEh* DynVar(const String& VarName) { return static_cast<TDynVarEh*>(TCustomDynVarsEh::DynVar(VarName)); }
  TDynVarEh* CreateDynVar(const String& VarName, const Variant& AValue) {
    return static_cast<TDynVarEh*>(TCustomDynVarsEh::CreateDynVar(VarName, AValue));
  }
  TDynVarEh* CreateDynVar(const String& VarName, TObject* AValue) {
    return static_cast<TDynVarEh*>(TCustomDynVarsEh::CreateDynVar(VarName, AValue));
  }
};

// Names equal with the Latin letters A-Z compared without regard to case.
bool SameDynVarName(const String& A, const String& B);
