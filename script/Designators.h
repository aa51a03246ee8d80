#pragma once
// Designators: the compiled form of a name path (a variable, a call with
// arguments, a chain of members and calls, an indexed access). The set
// expressions of case selectors and the "in" operator are in
// SetExpression.h (included here).

#include "platform/rtl/OwnedPtr.h"
#include "script/Items.h"
#include "script/SetExpression.h"

class TfsXMLItem;

enum TfsDesignatorKind { dkOther, dkVariable, dkStringArray, dkArray, dkCall, dkMethod };

// One step of a path: the item it refers to (owned elsewhere) and, in its
// list, its argument expressions (owned), one per parameter of the item, in
// parameter order.
class TfsDesignatorItem : public TfsItemList {
 public:
  TfsDesignatorItem(TfsCustomVariable* ARef, TfsSourcePos APos) : FRef(ARef), FPos(APos) {}

  TfsCustomExpression* GetItem(int Index) const { return static_cast<TfsCustomExpression*>(Entry(Index)); }
  TfsCustomExpression* Add(std::unique_ptr<TfsCustomExpression> Arg) { return Entries().Add(std::move(Arg)); }

  TfsCustomVariable* Ref() const { return FRef; }
  String SourcePos() const { return FPos.Text(); }
  TfsSourcePos Pos() const { return FPos; }
  // Set once the index brackets of an indexed property have been read.
  bool Flag() const { return FFlag; }
  void SetFlag(bool v) { FFlag = v; }

  // What the item is, found on the first question: the item of a step never
  // changes, and a path evaluated for every row of a report asks each time.
  enum TKind : unsigned char { ikNested = 1, ikProc = 2, ikHelper = 4, ikClass = 8, ikKnown = 16 };
  unsigned char Kinds() {
    if (!(FKinds & ikKnown)) FKinds = FindKinds();
    return FKinds;
  }

 private:
  unsigned char FindKinds() const;

  TfsCustomVariable* FRef;
  TfsSourcePos FPos;
  bool FFlag = false;
  unsigned char FKinds = 0;
};

// A whole path: its list holds its steps, in order (a path has no
// parameters).
class TfsDesignator : public TfsCustomVariable {
 public:
  explicit TfsDesignator(TfsScript* AProgram);
  ~TfsDesignator() override;

  // Called when the path is complete: takes the result type from the last
  // step and chooses the kind.
  void Finalize();
  // Takes over the steps of ADesignator and copies its kind and references.
  void Borrow(TfsDesignator* ADesignator);
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;

  // ---- steps
  int StepCount() const { return Count(); }
  TfsDesignatorItem* Step(int Index) const { return static_cast<TfsDesignatorItem*>(Entry(Index)); }
  TfsDesignatorItem* LastStep() const { return Step(Count() - 1); }
  // Appends a step referring to Ref.
  TfsDesignatorItem* AddStep(TfsCustomVariable* Ref, TfsSourcePos Pos = TfsSourcePos());
  // Drops the steps after the first.
  void KeepFirstStep();

  TfsDesignatorKind Kind() const { return FKind; }
  TfsScript* Program() const { return FProgram; }
  TfsCustomVariable* Ref1() const { return FRef1; }
  TfsDesignatorItem* Ref2() const { return FRef2; }
  // The intermediate-script element of a path left unresolved at compile
  // time (owned); resolved on the first evaluation.
  TfsXMLItem* LateBindingXmlSource() const { return FLateBindingXmlSource.get(); }
  void SetLateBindingXmlSource(std::unique_ptr<TfsXMLItem> v);

 private:
  Variant DoCalc(const Variant* AValue, bool Writing);
  void CheckLateBinding();

  TfsDesignatorKind FKind = dkOther;
  TfsScript* FProgram;
  TfsCustomVariable* FRef1 = nullptr;
  TfsDesignatorItem* FRef2 = nullptr;
  TOwnedPtr<TfsXMLItem> FLateBindingXmlSource;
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

class TfsWholeOperand;

// A call of a script routine: one step, its arguments in parameter order.
class TfsCallDesignator : public TfsDesignator {
 public:
  using TfsDesignator::TfsDesignator;
  ~TfsCallDesignator() override;
  Variant GetValue() override;

 private:
  // Finds what the arguments are read from (on the first call).
  void Prepare();
  // Any call but the common one of one argument taken by value.
  Variant CallWithBuffer();
  // What each argument is read from: the variable of a one-variable
  // argument, the expression tree of any other (found on the first call).
  std::vector<TfsCustomVariable*> FArgs;
  bool FArgsKnown = false;
  TfsProcVariable* FProc = nullptr;  // the routine called
  int FArgCount = 0;
  bool FByRef = false;                 // a parameter takes its argument by reference
  bool FOneByValue = false;            // one argument, taken by value (the common case)
  Variant* FParam0 = nullptr;          // the first parameter's value
  TfsCustomVariable* FArg0 = nullptr;  // and what its argument is read from
  // The one argument read as a whole number without its tree ("n - 1"),
  // where its shape allows; nullptr otherwise.
  TOwnedPtr<TfsWholeOperand> FWholeArg;
};

// The designator of the direct kind D's kind allows (variable, character
// of a string, array element, call of a script routine), taking over D's
// steps; D itself when it is of no such kind.
// A call of a bound function with nothing in front of it ("StrToFloat(s)",
// "Get('name')"): its arguments are read straight into its parameters. A
// write (an indexed property) goes the general way.
class TfsMethodDesignator : public TfsDesignator {
 public:
  using TfsDesignator::TfsDesignator;
  Variant GetValue() override;

 private:
  // The call's one argument and its constant value (nullptr when computed),
  // taken from the step once: the compiled steps do not change.
  bool FArgKnown = false;
  TfsCustomExpression* FArg = nullptr;
  const Variant* FConstant = nullptr;
};

std::unique_ptr<TfsDesignator> fsSpecialiseDesignator(std::unique_ptr<TfsDesignator> D);

// Reads an object reference out of a script value: nil for Empty, Null and
// the integer 0; the object of an object reference. Any other value (an
// integer is never an address) raises "Class type required", and a freed
// object (not in the live-object registry) a script error saying so.
TObject* fsValueToObject(const Variant& Value);
