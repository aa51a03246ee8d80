#pragma once
// Loops: repeat, while, the counted loops (Integer bounds, and Variant
// bounds with a step) and the C-like loop. The statements of a loop are its
// body; a break ends the loop it was raised in, a continue the pass.

#include "platform/rtl/OwnedPtr.h"
#include "script/Assignments.h"
#include "script/Statement.h"

// The condition ends the loop (InverseCondition: keeps it going).
class TfsRepeatStmt : public TfsConditionalStmt {
 public:
  using TfsConditionalStmt::TfsConditionalStmt;
  void Execute() override;
  bool InverseCondition() const { return FInverseCondition; }
  void SetInverseCondition(bool v) { FInverseCondition = v; }

 private:
  bool FInverseCondition = false;
};

class TfsWhileStmt : public TfsConditionalStmt {
 public:
  using TfsConditionalStmt::TfsConditionalStmt;
  void Execute() override;
};

// Counted loop with Integer bounds.
class TfsForStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsForStmt() override;
  void Execute() override;

  TfsCustomVariable* BeginValue() const { return FBeginValue.get(); }
  void SetBeginValue(std::unique_ptr<TfsCustomVariable> v);
  bool Down() const { return FDown; }
  void SetDown(bool v) { FDown = v; }
  TfsCustomVariable* EndValue() const { return FEndValue.get(); }
  void SetEndValue(std::unique_ptr<TfsCustomVariable> v);
  // The loop variable (owned by its program).
  TfsCustomVariable* Variable() const { return FVariable; }
  void SetVariable(TfsCustomVariable* v) { FVariable = v; }

 private:
  TOwnedPtr<TfsCustomVariable> FBeginValue;
  bool FDown = false;
  TOwnedPtr<TfsCustomVariable> FEndValue;
  TfsCustomVariable* FVariable = nullptr;
};

// Counted loop with a step and Variant bounds.
class TfsVbForStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsVbForStmt() override;
  void Execute() override;

  TfsCustomVariable* BeginValue() const { return FBeginValue.get(); }
  void SetBeginValue(std::unique_ptr<TfsCustomVariable> v);
  TfsCustomVariable* EndValue() const { return FEndValue.get(); }
  void SetEndValue(std::unique_ptr<TfsCustomVariable> v);
  // nullptr: step 1.
  TfsCustomVariable* Step() const { return FStep.get(); }
  void SetStep(std::unique_ptr<TfsCustomVariable> v);
  // The loop variable (owned by its program).
  void SetVariable(TfsCustomVariable* v) { FVariable = v; }

 private:
  // The passes while the values stay whole numbers (Integer, Int64), without
  // a Variant operation; true when the loop must go on the Variant way from
  // Cur (a sum beyond Int64), false when it has ended.
  bool RunWhole(Variant& Cur, const Variant& Last, const Variant& Step, bool Down);

  TOwnedPtr<TfsCustomVariable> FBeginValue;
  TOwnedPtr<TfsCustomVariable> FEndValue;
  TOwnedPtr<TfsCustomVariable> FStep;
  TfsCustomVariable* FVariable = nullptr;
};

// The C-like loop: initialisation list, condition, increment list.
class TfsCppForStmt : public TfsConditionalStmt {
 public:
  TfsCppForStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos);
  void Execute() override;

  TfsStatement* FirstStmt() const { return FFirstStmt.get(); }
  TfsStatement* SecondStmt() const { return FSecondStmt.get(); }

 private:
  TOwnedPtr<TfsStatement> FFirstStmt;
  TOwnedPtr<TfsStatement> FSecondStmt;
  // An increment list of one increment or decrement statement, run directly
  // (found on the first run).
  TfsCallStmt* FIncrement = nullptr;
  bool FIncrementKnown = false;
};
