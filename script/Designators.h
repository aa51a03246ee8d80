#pragma once
// Designators: the compiled form of a name path (a variable, a call with
// arguments, a chain of members and calls, an indexed access), and the set
// expressions of case selectors and the "in" operator.

#include "script/Items.h"

class TfsXMLItem;

enum TfsDesignatorKind { dkOther, dkVariable, dkStringArray, dkArray };

// One step of a path: the item it refers to and its argument expressions,
// one per parameter of the item, in parameter order.
class TfsDesignatorItem : public TfsItemList {
 public:
  TfsCustomExpression* GetItem(int Index) const { return static_cast<TfsCustomExpression*>(FItems.at(Index)); }

  bool Flag = false;
  TfsCustomVariable* Ref = nullptr;
  String SourcePos;
};

// A whole path. Its entries are the steps (TfsDesignatorItem), in order.
class TfsDesignator : public TfsCustomVariable {
 public:
  explicit TfsDesignator(TfsScript* AProgram);
  ~TfsDesignator() override;

  // Called when the path is complete: takes the result type from the last
  // step and chooses the kind.
  void Finalize();
  // Exchanges the steps with ADesignator and copies its kind and references.
  void Borrow(TfsDesignator* ADesignator);
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

  TfsDesignatorItem* GetItem(int Index) const { return static_cast<TfsDesignatorItem*>(FItems.at(Index)); }
  // Appends a step referring to Ref.
  TfsDesignatorItem* AddStep(TfsCustomVariable* Ref, const String& SourcePos = String());
  TfsDesignatorKind Kind() const { return FKind; }
  TfsScript* Program() const { return FProgram; }
  TfsCustomVariable* Ref1() const { return FRef1; }
  TfsDesignatorItem* Ref2() const { return FRef2; }
  // The intermediate-script element of a path left unresolved at compile
  // time (owned); resolved on the first evaluation.
  TfsXMLItem* LateBindingXmlSource() const { return FLateBindingXmlSource; }
  void SetLateBindingXmlSource(TfsXMLItem* v);

 protected:
  Variant DoCalc(const Variant* AValue, bool Writing);
  void CheckLateBinding();

  TfsDesignatorKind FKind = dkOther;
  TfsScript* FMainProg;
  TfsScript* FProgram;
  TfsCustomVariable* FRef1 = nullptr;
  TfsDesignatorItem* FRef2 = nullptr;
  TfsXMLItem* FLateBindingXmlSource = nullptr;
};

// A one-step path to a variable.
class TfsVariableDesignator : public TfsDesignator {
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
};

// A character of a string variable.
class TfsStringDesignator : public TfsDesignator {
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

 private:
  int Index(int length);
};

// An element of an array variable, through the array's accessor item.
class TfsArrayDesignator : public TfsDesignator {
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

 private:
  void PrepareAccessor();
};

// A list of expressions; a nullptr entry between two expressions marks a
// range: lo, nullptr, hi stands for lo..hi.
class TfsSetExpression : public TfsCustomVariable {
 public:
  TfsSetExpression() : TfsCustomVariable(String(), fvtVariant, String()) {}

  // True when Value is one of the values or lies in one of the ranges.
  bool Check(const Variant& Value);
  // The set as a 0-based Variant array, Null for each range marker.
  Variant GetValue() override;
  TfsCustomVariable* GetItem(int Index) const { return static_cast<TfsCustomVariable*>(FItems.at(Index)); }
  void AddValue(TfsCustomVariable* Expr) { Add(Expr); }
  void AddRangeMarker() { Add(nullptr); }
};

// Reads an object reference out of a script value: nil for Empty, Null and
// the integer 0; the object of an object reference. Any other value (an
// integer is never an address) raises "Class type required".
TObject* fsValueToObject(const Variant& Value);
