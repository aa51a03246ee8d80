#pragma once
// Statements: a compiled script is a tree of statement objects that execute
// themselves. The control-flow flags (break, continue, exit, terminate) live
// on the statement's program and travel through nested statement lists.

#include "script/Items.h"

class TfsDesignator;
class TfsExpressionNode;
class TfsSetExpression;

// A condition with its short way for comparisons of whole numbers, found on
// the first evaluation.
class TfsCondition {
 public:
  inline bool Test(TfsCustomVariable* Condition);

 private:
  void Prepare(TfsCustomVariable* Condition);
  bool FKnown = false;
  const TfsExpressionNode* FWhole = nullptr;
};

// A statement list, and the base of every statement. Its entries are the
// child statements, in execution order.
class TfsStatement : public TfsItemList {
 public:
  TfsStatement(TfsScript* AProgram, const String& UnitName, const String& SourcePos);

  virtual void Execute();
  // Calls the program's line hook with this statement's unit and position.
  void RunLine();
  TfsStatement* GetItem(int Index) const { return static_cast<TfsStatement*>(FItems.at(Index)); }
  TfsScript* Program() const { return FProgram; }
  const String& SourcePos() const { return FSourcePos; }
  const String& UnitName() const { return FUnitName; }

 protected:
  // The hook, then whether the statement may run (false once terminated).
  bool Enter();
  TfsScript* FProgram;
  String FSourcePos;
  String FUnitName;
};

class TfsAssignmentStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsAssignmentStmt() override;
  void Execute() override;
  // Picks the operands actually used: the referenced variable of a direct
  // variable designator, the single operand of a one-operand expression.
  void Optimize();

  TfsDesignator* Designator() const { return FDesignator; }
  void SetDesignator(TfsDesignator* v) { FDesignator = v; }
  TfsCustomVariable* Expression() const { return FExpression; }
  void SetExpression(TfsCustomVariable* v) { FExpression = v; }

 protected:
  TfsDesignator* FDesignator = nullptr;
  TfsCustomVariable* FExpression = nullptr;
  TfsCustomVariable* FVar = nullptr;
  TfsCustomVariable* FExpr = nullptr;
  // The short way for whole numbers: a plain Integer or Int64 variable as
  // the target and the expression's tree (see TfsExpressionNode::WholeValue).
  TfsCustomVariable* FWholeTarget = nullptr;
  const TfsExpressionNode* FWholeExpr = nullptr;
  // The target's current whole value; false when the short way can't read it.
  bool WholeTarget(Int64& Value) const;
  // Stores a whole value as the target's SetValue would; false when it can't.
  bool PutWhole(Int64 Value) const;
};

class TfsAssignPlusStmt : public TfsAssignmentStmt {
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsAssignMinusStmt : public TfsAssignmentStmt {
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsAssignMulStmt : public TfsAssignmentStmt {
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsAssignDivStmt : public TfsAssignmentStmt {
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};

class TfsCallStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsCallStmt() override;
  void Execute() override;

  TfsDesignator* Designator() const { return FDesignator; }
  void SetDesignator(TfsDesignator* v) { FDesignator = v; }
  // "", "+" or "-": the increment and decrement statements.
  const String& Modificator() const { return FModificator; }
  void SetModificator(const String& v) { FModificator = v; }

 private:
  TfsDesignator* FDesignator = nullptr;
  String FModificator;
};

class TfsIfStmt : public TfsStatement {
 public:
  TfsIfStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsIfStmt() override;
  void Execute() override;

  TfsCustomVariable* Condition() const { return FCondition; }
  void SetCondition(TfsCustomVariable* v) { FCondition = v; }
  TfsStatement* ElseStmt() const { return FElseStmt; }

 private:
  TfsCustomVariable* FCondition = nullptr;
  TfsCondition FTest;
  TfsStatement* FElseStmt;
};

class TfsCaseSelector : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsCaseSelector() override;
  bool Check(const Variant& Value);
  TfsSetExpression* SetExpression() const { return FSetExpression; }
  void SetSetExpression(TfsSetExpression* v) { FSetExpression = v; }

 private:
  TfsSetExpression* FSetExpression = nullptr;
};

class TfsCaseStmt : public TfsStatement {
 public:
  TfsCaseStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsCaseStmt() override;
  void Execute() override;

  TfsCustomVariable* Condition() const { return FCondition; }
  void SetCondition(TfsCustomVariable* v) { FCondition = v; }
  TfsStatement* ElseStmt() const { return FElseStmt; }

 private:
  TfsCustomVariable* FCondition = nullptr;
  TfsStatement* FElseStmt;
};

class TfsRepeatStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsRepeatStmt() override;
  void Execute() override;

  TfsCustomVariable* Condition() const { return FCondition; }
  void SetCondition(TfsCustomVariable* v) { FCondition = v; }
  bool InverseCondition() const { return FInverseCondition; }
  void SetInverseCondition(bool v) { FInverseCondition = v; }

 private:
  TfsCustomVariable* FCondition = nullptr;
  TfsCondition FTest;
  bool FInverseCondition = false;
};

class TfsWhileStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsWhileStmt() override;
  void Execute() override;

  TfsCustomVariable* Condition() const { return FCondition; }
  void SetCondition(TfsCustomVariable* v) { FCondition = v; }

 private:
  TfsCustomVariable* FCondition = nullptr;
  TfsCondition FTest;
};

// Counted loop with Integer bounds.
class TfsForStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsForStmt() override;
  void Execute() override;

  TfsCustomVariable* BeginValue() const { return FBeginValue; }
  void SetBeginValue(TfsCustomVariable* v) { FBeginValue = v; }
  bool Down() const { return FDown; }
  void SetDown(bool v) { FDown = v; }
  TfsCustomVariable* EndValue() const { return FEndValue; }
  void SetEndValue(TfsCustomVariable* v) { FEndValue = v; }
  // The loop variable (owned by its program).
  TfsCustomVariable* Variable() const { return FVariable; }
  void SetVariable(TfsCustomVariable* v) { FVariable = v; }

 private:
  TfsCustomVariable* FBeginValue = nullptr;
  bool FDown = false;
  TfsCustomVariable* FEndValue = nullptr;
  TfsCustomVariable* FVariable = nullptr;
};

// Counted loop with a step and Variant bounds.
class TfsVbForStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsVbForStmt() override;
  void Execute() override;

  void SetBeginValue(TfsCustomVariable* v) { FBeginValue = v; }
  void SetEndValue(TfsCustomVariable* v) { FEndValue = v; }
  // nullptr: step 1.
  void SetStep(TfsCustomVariable* v) { FStep = v; }
  void SetVariable(TfsCustomVariable* v) { FVariable = v; }

 private:
  TfsCustomVariable* FBeginValue = nullptr;
  TfsCustomVariable* FEndValue = nullptr;
  TfsCustomVariable* FStep = nullptr;
  TfsCustomVariable* FVariable = nullptr;
};

// The C-like loop: initialisation list, condition, increment list.
class TfsCppForStmt : public TfsStatement {
 public:
  TfsCppForStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsCppForStmt() override;
  void Execute() override;

  TfsStatement* FirstStmt() const { return FFirstStmt; }
  TfsCustomVariable* Expression() const { return FExpression; }
  void SetExpression(TfsCustomVariable* v) { FExpression = v; }
  TfsStatement* SecondStmt() const { return FSecondStmt; }

 private:
  TfsStatement* FFirstStmt;
  TfsCustomVariable* FExpression = nullptr;
  TfsCondition FTest;
  TfsStatement* FSecondStmt;
};

class TfsTryStmt : public TfsStatement {
 public:
  TfsTryStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos);
  ~TfsTryStmt() override;
  void Execute() override;

  bool IsExcept() const { return FIsExcept; }
  void SetIsExcept(bool v) { FIsExcept = v; }
  // The except part, or the finally part.
  TfsStatement* ExceptStmt() const { return FExceptStmt; }

 private:
  bool FIsExcept = false;
  TfsStatement* FExceptStmt;
};

class TfsBreakStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

class TfsContinueStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

class TfsExitStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

// Evaluates the object of a with-block once and keeps it in a hidden
// variable.
class TfsWithStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsWithStmt() override;
  void Execute() override;

  TfsDesignator* Designator() const { return FDesignator; }
  void SetDesignator(TfsDesignator* v) { FDesignator = v; }
  TfsCustomVariable* Variable() const { return FVariable; }
  void SetVariable(TfsCustomVariable* v) { FVariable = v; }

 private:
  TfsDesignator* FDesignator = nullptr;
  TfsCustomVariable* FVariable = nullptr;
};
