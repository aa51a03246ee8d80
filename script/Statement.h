#pragma once
// Statements: a compiled script is a tree of statement objects that execute
// themselves. This header holds the statement list every statement is
// (TfsStatement) and the base of the statements with a condition; the
// statement kinds are in Assignments.h, Branches.h, Loops.h,
// TryStatement.h and Jumps.h (Statements.h gathers them).
//
// The control-flow flags (break, continue, exit, terminate) live on the
// statement's program and travel through nested statement lists. A
// statement owns its child statements and the expressions and designators
// it evaluates; the variables it names belong to the program.

#include "platform/rtl/OwnedPtr.h"
#include "script/Expressions.h"
#include "script/Items.h"
#include "script/Script.h"

// Stores Value, a plain value, into Stored as fsStoreValue does; with
// OverWhole, Stored holds a whole number now (read as one just before), so
// there is nothing of it to free and the value is written over it.
template <bool OverWhole>
[[gnu::always_inline]] inline void fsStoreWhole(Variant& Stored, const Variant& Value) {
  if constexpr (OverWhole)
    new (&Stored) Variant(Value);
  else
    fsStoreValue(Stored, Value);
}

// A condition with its short way for comparisons of whole numbers, found on
// the first evaluation.
class TfsCondition {
 public:
  [[gnu::always_inline]] bool Test(TfsCustomVariable* Condition) {
    if (FShort) {
      // operands of the common shapes read in place, a constant on the
      // right known
      Int64 a, b;
      if (FLeft.Read(a)) {
        if (FRightConstant) return Compare(a, FRightValue);
        if (FRight.Read(b)) return Compare(a, b);
      }
    }
    return TestOther(Condition);
  }

 private:
  void Prepare(TfsCustomVariable* Condition);
  // Any other condition (and the first test, which finds the short way).
  bool TestOther(TfsCustomVariable* Condition);
  bool Compare(Int64 a, Int64 b) const { return TfsExpressionNode::CompareWhole(FCompareMask, a, b); }
  bool FKnown = false;
  const TfsExpressionNode* FWhole = nullptr;
  unsigned FCompareMask = 0;  // TfsExpressionNode::CompareMask of the comparison
  // The operands of a comparison whose both sides have a shape of
  // TfsWholeOperand.
  bool FShort = false;
  bool FRightConstant = false;  // FRight is a whole constant, FRightValue
  Int64 FRightValue = 0;
  TfsWholeOperand FLeft;
  TfsWholeOperand FRight;
};

// A statement list, and the base of every statement. Its entries (the
// item list's) are the child statements, in execution order.
//
// A statement keeps its position as a position and its unit's name as a
// reference to one copy kept for all statements of that name: a program
// holds a statement for every line it runs.
class TfsStatement : public TfsItemList {
 public:
  TfsStatement(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos);
  ~TfsStatement() override;

  // Runs the child statements until one raises a jump.
  virtual void Execute();
  // Calls the program's line hook with this statement's unit and position.
  void RunLine();

  TfsStatement* GetItem(int Index) const { return static_cast<TfsStatement*>(Entry(Index)); }
  // Appends a child statement and returns it.
  template <typename T>
  T* Add(std::unique_ptr<T> Stmt) {
    T* added = Entries().Add(std::move(Stmt));
    FSingle = Count() == 1 ? GetItem(0) : nullptr;
    return added;
  }
  void Clear() override {
    FSingle = nullptr;
    TfsItemList::Clear();
  }
  // The exit of a return (see TfsAssignmentStmt::ReturnExit) was just added
  // after its assignment: the list never reaches it, so a list of the two
  // runs as a list of the assignment alone.
  void ReturnExitAdded() {
    if (Count() == 2) FSingle = GetItem(0);
  }
  // Runs the statements of the list as Execute does, without the virtual
  // call; a list of one statement runs it directly.
  void RunList() {
    if (FSingle) {
      if (!FProgram->Terminated()) FSingle->Execute();
    } else if (Count() != 0) {
      TfsStatement::Execute();
    }
  }

  TfsScript* Program() const { return FProgram; }
  String SourcePos() const { return FPos.Text(); }
  TfsSourcePos Pos() const { return FPos; }
  const String& UnitName() const { return *FUnitName; }

 protected:
  // The hook, then whether the statement may run (false once terminated).
  inline bool Enter();
  // The walk of Enter, while a line hook is set somewhere: the nearest
  // program with a line hook gets the call.
  void CallLineHook();
  // Runs the statements as a loop's body, once; false when the loop ends
  // here (a break or exit was raised). A continue ends only the pass.
  inline bool RunBody();
  // A break ends only the loop it was raised in.
  inline void EndLoop();
  // A list of statements of this one's place (else part, loop parts).
  std::unique_ptr<TfsStatement> NewList() const { return std::make_unique<TfsStatement>(FProgram, *FUnitName, FPos); }

 private:
  TfsScript* FProgram;
  TfsSourcePos FPos;
  const String* FUnitName;  // one copy per name (fsUnitNameCopy)
  TfsStatement* FSingle = nullptr;  // the list runs as this, its first statement, alone
};

// The copy of a unit name the statements of that unit refer to (made once
// per name and kept).
const String* fsUnitNameCopy(const String& Name);

// A statement with a condition of its own (if, case and the loops).
class TfsConditionalStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsConditionalStmt() override;

  TfsCustomVariable* Condition() const { return FCondition.get(); }
  void SetCondition(std::unique_ptr<TfsCustomVariable> v);

 protected:
  // The condition's value as a Boolean (its short way made on the first
  // test, so that statements never run cost nothing for it).
  bool ConditionHolds() {
    if (!FTest) FTest = std::make_unique<TfsCondition>();
    return FTest->Test(FCondition.get());
  }
  // The condition's test, for a loop that runs it on each pass itself.
  TfsCondition& Test() {
    if (!FTest) FTest = std::make_unique<TfsCondition>();
    return *FTest;
  }

 private:
  TOwnedPtr<TfsCustomVariable> FCondition;
  TOwnedPtr<TfsCondition> FTest;
};

// ---- in line on the hot path

// The line hook is looked for only while one is set in the process.
inline bool TfsStatement::Enter() {
  if (TfsRunLineHook::AnySet()) CallLineHook();
  return !FProgram->Terminated();
}

inline bool TfsStatement::RunBody() {
  RunList();
  TfsScript* p = FProgram;
  if (p->BreakCalled() || p->ExitCalled()) return false;
  p->SetContinueCalled(false);
  return true;
}

inline void TfsStatement::EndLoop() { FProgram->SetBreakCalled(false); }
