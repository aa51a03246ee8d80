/*
 * Runs a compiled script's statements as a tree: a statement holds a list of child statements and
 * runs them in order. Each Execute that calls Enter first reports its source line to the nearest
 * line hook and stops if the program has been terminated. Break, continue and exit are flags on
 * the shared TfsScript: a jump statement sets one, the lists it passes through stop early, and the
 * enclosing loop clears break and continue but leaves exit set. Assignments and conditions look at
 * their expression on first use and keep a short way for whole numbers, falling back to Variant
 * values when it does not apply.
 */
#include "script/Statements.h"

#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/Script.h"

#include <typeinfo>

// ---------------------------------------------------------------- condition

void TfsCondition::Prepare(TfsCustomVariable* Condition) {
  // Set before the look at the expression, so a condition without a short way is also examined
  // just once. The answer is kept, so one TfsCondition must always be tested with the same
  // Condition.
  FKnown = true;
  if (auto* e = dynamic_cast<TfsExpression*>(Condition))
    if (e->Root() && e->Root()->FWhole >= TfsExpressionNode::wkEq) FWhole = e->Root();
}

// Tries the whole-number comparison first. When WholeTest reports false, b is not used and the
// condition is evaluated as a Variant and converted to Boolean.
inline bool TfsCondition::Test(TfsCustomVariable* Condition) {
  if (!FKnown) Prepare(Condition);
  bool b;
  if (FWhole && FWhole->WholeTest(b)) return b;
  return Condition->GetValue().AsBoolean();
}

// ---------------------------------------------------------------- list

TfsStatement::TfsStatement(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : FProgram(AProgram), FSourcePos(SourcePos), FUnitName(UnitName) {}

void TfsStatement::Execute() {
  TfsScript* p = FProgram;
  // The count is read once, so the list must not shrink while it runs.
  const int n = Count();
  for (int i = 0; i < n && !p->FTerminated; ++i) {
    GetItem(i)->Execute();
    // The flag stays set here on purpose: the enclosing lists stop in the same way until a loop
    // clears it, and clearing it here would let the statements after a break run.
    if (p->FBreakCalled || p->FContinueCalled || p->FExitCalled) break;
  }
}

void TfsStatement::RunLine() { FProgram->RunLine(FUnitName, FSourcePos); }

// In line on the hot path: the same walk as TfsScript::RunLine, the nearest
// program with a line hook gets the call.
inline bool TfsStatement::Enter() {
  for (TfsScript* p = FProgram; p; p = p->Parent()) {
    if (p->OnRunLine) {
      p->OnRunLine(FProgram, FUnitName, FSourcePos);
      break;
    }
  }
  // Tested after the hook, because the hook itself may terminate the program. A false result tells
  // the caller to leave without doing its work.
  return !FProgram->FTerminated;
}

// ---------------------------------------------------------------- assignment

TfsAssignmentStmt::~TfsAssignmentStmt() {
  delete FDesignator;
  delete FExpression;
}

void TfsAssignmentStmt::Optimize() {
  // FVar also marks this step as done, since Execute calls Optimize only while it is null. A plain
  // variable is then written directly instead of through its designator, and an expression of one
  // item is read from that item.
  FVar = FDesignator;
  if (auto* vd = dynamic_cast<TfsVariableDesignator*>(FDesignator)) FVar = vd->RefItem();
  FExpr = FExpression;
  auto* e = dynamic_cast<TfsExpression*>(FExpression);
  if (e)
    if (TfsCustomVariable* single = e->SingleItem()) FExpr = single;
  // Whole numbers into a plain Integer or Int64 variable take the short way
  // when their values allow it.
  if (FVar != FDesignator && typeid(*FVar) == typeid(TfsVariable) &&
      (FVar->Typ() == fvtInt || FVar->Typ() == fvtInt64) && e && e->Root() &&
      e->Root()->FWhole != TfsExpressionNode::wkNone && e->Root()->FWhole < TfsExpressionNode::wkEq) {
    // The type test above is exact, so classes derived from TfsVariable, which may store values in
    // their own way, keep to SetValue. Comparisons are left out as well, since their kinds start
    // at wkEq.
    FWholeTarget = FVar;
    FWholeExpr = e->Root();
  }
}

inline bool TfsAssignmentStmt::WholeTarget(Int64& Value) const {
  // With a read hook the stored value may not be what a script should see, so the general way
  // through GetValue must be taken.
  if (FWholeTarget->OnGetVarValue) return false;
  const Variant& v = *FWholeTarget->PValue();
  if (v.Kind() != varInteger && v.Kind() != varInt64) return false;
  Value = v.RawInt();
  return true;
}

inline bool TfsAssignmentStmt::PutWhole(Int64 Value) const {
  // False sends the caller on to SetValue, so the handling of read-only variables stays in one
  // place.
  if (FWholeTarget->IsReadOnly()) return false;
  if (FWholeTarget->Typ() == fvtInt64) {
    // Copied, not moved: a plain value is copied field by field, which is
    // much cheaper here than the move's block copy.
    const Variant v(static_cast<long long>(Value));
    *FWholeTarget->PValue() = v;
    return true;
  }
  // A result such as 2147483648 does not fit the 32 bits of an Integer. Nothing is stored then,
  // and the caller computes the assignment again with Variants.
  if (!VarWholeFitsInteger(Value)) return false;
  const Variant v{Integer(Value)};
  *FWholeTarget->PValue() = v;
  return true;
}

void TfsAssignmentStmt::Execute() {
  if (!Enter()) return;
  if (!FVar) Optimize();
  if (FWholeTarget) {
    Int64 v;
    // Both steps must succeed to skip the general assignment below. PutWhole stores nothing when
    // it returns false, so the target still has its old value at that point.
    if (FWholeExpr->WholeValue(v) && PutWhole(v)) return;
  }
  FVar->SetValue(FExpr->GetValue());
}

void TfsAssignPlusStmt::Execute() {
  if (!Enter()) return;
  if (!FVar) Optimize();
  if (FWholeTarget) {
    Int64 cur, v, sum;
    // The four steps run from left to right and stop at the first failure, with the store last. A
    // sum that leaves the 64-bit range or does not fit the target therefore leaves the variable
    // untouched for the Variant addition below.
    if (WholeTarget(cur) && FWholeExpr->WholeValue(v) && VarWholeAdd(cur, v, sum) && PutWhole(sum))
      return;
  }
  const Variant cur = FVar->GetValue();
  FVar->SetValue(cur + FExpr->GetValue());
}

void TfsAssignMinusStmt::Execute() {
  if (!Enter()) return;
  if (!FVar) Optimize();
  if (FWholeTarget) {
    Int64 cur, v, diff;
    if (WholeTarget(cur) && FWholeExpr->WholeValue(v) && VarWholeSub(cur, v, diff) && PutWhole(diff))
      return;
  }
  // The old value is copied before the right side is evaluated, so an expression that changes the
  // variable does not affect the left operand.
  const Variant cur = FVar->GetValue();
  FVar->SetValue(cur - FExpr->GetValue());
}

void TfsAssignMulStmt::Execute() {
  if (!Enter()) return;
  if (!FVar) Optimize();
  const Variant cur = FVar->GetValue();
  FVar->SetValue(cur * FExpr->GetValue());
}

void TfsAssignDivStmt::Execute() {
  if (!Enter()) return;
  if (!FVar) Optimize();
  const Variant cur = FVar->GetValue();
  FVar->SetValue(VarDiv(cur, FExpr->GetValue()));
}

// ---------------------------------------------------------------- call

TfsCallStmt::~TfsCallStmt() { delete FDesignator; }

void TfsCallStmt::Execute() {
  if (!Enter()) return;
  if (FModificator.isEmpty()) {
    // The value of a call used as a statement is dropped, so the designator is told beforehand
    // that no result is wanted.
    FDesignator->SetNeedResult(false);
    FDesignator->GetValue();
  } else if (FModificator == QLatin1String("+")) {
    // The designator is evaluated once to read and once more to write. Any modifier other than an
    // empty one or "+" takes the branch below and subtracts 1.
    FDesignator->SetValue(FDesignator->GetValue() + Variant(1));
  } else {
    FDesignator->SetValue(FDesignator->GetValue() - Variant(1));
  }
}

// ---------------------------------------------------------------- if, case

TfsIfStmt::TfsIfStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos), FElseStmt(new TfsStatement(AProgram, UnitName, SourcePos)) {}

TfsIfStmt::~TfsIfStmt() {
  delete FCondition;
  delete FElseStmt;
}

void TfsIfStmt::Execute() {
  if (!Enter()) return;
  // The statement's own child list is the branch for true. The qualified call runs that list; a
  // plain Execute() would call this method again.
  if (FTest.Test(FCondition))
    TfsStatement::Execute();
  else
    FElseStmt->Execute();
}

TfsCaseSelector::~TfsCaseSelector() { delete FSetExpression; }

bool TfsCaseSelector::Check(const Variant& Value) { return FSetExpression->Check(Value); }

TfsCaseStmt::TfsCaseStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos), FElseStmt(new TfsStatement(AProgram, UnitName, SourcePos)) {}

TfsCaseStmt::~TfsCaseStmt() {
  delete FCondition;
  delete FElseStmt;
}

void TfsCaseStmt::Execute() {
  // Evaluated once, ahead of the line hook, and then compared with each selector in turn.
  const Variant value = FCondition->GetValue();
  if (!Enter()) return;
  for (int i = 0; i < Count(); ++i) {
    // The cast is unchecked, so nothing but TfsCaseSelector objects may be added to this list.
    auto* sel = static_cast<TfsCaseSelector*>(GetItem(i));
    if (sel->Check(value)) {
      sel->Execute();
      // The first matching selector wins and later ones are not checked. The else list runs only
      // when none matches.
      return;
    }
  }
  FElseStmt->Execute();
}

// ---------------------------------------------------------------- loops

TfsRepeatStmt::~TfsRepeatStmt() { delete FCondition; }

void TfsRepeatStmt::Execute() {
  if (!Enter()) return;
  TfsScript* p = FProgram;
  for (;;) {
    TfsStatement::Execute();
    if (p->FBreakCalled || p->FExitCalled || p->FTerminated) break;
    // Cleared before the test, so continue moves on to the condition rather than past it. With
    // FInverseCondition false the loop ends once the condition is true; with it true the loop ends
    // once the condition is false.
    p->FContinueCalled = false;
    if (FTest.Test(FCondition) == !FInverseCondition) break;
  }
  // The break has done its work here; left set, it would end an outer loop too. FExitCalled is not
  // touched, so an exit goes on unwinding.
  p->FBreakCalled = false;
}

TfsWhileStmt::~TfsWhileStmt() { delete FCondition; }

void TfsWhileStmt::Execute() {
  if (!Enter()) return;
  TfsScript* p = FProgram;
  // Termination is tested first, so a stopped program does not evaluate the condition again.
  while (!p->FTerminated && FTest.Test(FCondition)) {
    TfsStatement::Execute();
    if (p->FBreakCalled || p->FExitCalled) break;
    p->FContinueCalled = false;
  }
  p->FBreakCalled = false;
}

TfsForStmt::~TfsForStmt() {
  delete FBeginValue;
  delete FEndValue;
}

void TfsForStmt::Execute() {
  const Integer first = FBeginValue->GetValue().AsInteger();
  const Integer last = FEndValue->GetValue().AsInteger();
  if (!Enter()) return;
  TfsScript* p = FProgram;
  // Pass count and current value in 64 bits: the bounds may span the whole
  // Integer range.
  const Int64 passes = FDown ? Int64(first) - last + 1 : Int64(last) - first + 1;
  Int64 cur = first;
  // The loop writes straight into the variable's storage and bypasses SetValue. The counter lives
  // in cur, so a body that assigns to the variable does not change the number of passes: 1 to 5
  // makes 5, and 5 to 1 without FDown gives -3, hence none.
  Variant* store = FVariable->PValue();
  for (Int64 n = 0; n < passes && !p->FTerminated; ++n) {
    // Copied, not moved: a plain value is copied field by field, much
    // cheaper than the move's block copy.
    const Variant value{Integer(cur)};
    *store = value;
    TfsStatement::Execute();
    if (p->FBreakCalled || p->FExitCalled) break;
    p->FContinueCalled = false;
    cur += FDown ? -1 : 1;
  }
  p->FBreakCalled = false;
}

TfsVbForStmt::~TfsVbForStmt() {
  delete FBeginValue;
  delete FEndValue;
  delete FStep;
}

void TfsVbForStmt::Execute() {
  Variant cur = FBeginValue->GetValue();
  const Variant last = FEndValue->GetValue();
  const Variant step = FStep ? FStep->GetValue() : Variant(1);
  // The sign of the step selects the comparison, and a zero step counts as upward. From 1 to 2
  // with step 0.5 the body runs for 1, 1.5 and 2.
  const bool down = step < Variant(0);
  if (!Enter()) return;
  TfsScript* p = FProgram;
  Variant* store = FVariable->PValue();
  while (!p->FTerminated && (down ? cur >= last : cur <= last)) {
    *store = cur;
    TfsStatement::Execute();
    if (p->FBreakCalled || p->FExitCalled) break;
    p->FContinueCalled = false;
    cur = cur + step;
  }
  p->FBreakCalled = false;
}

TfsCppForStmt::TfsCppForStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos),
      FFirstStmt(new TfsStatement(AProgram, UnitName, SourcePos)),
      FSecondStmt(new TfsStatement(AProgram, UnitName, SourcePos)) {}

TfsCppForStmt::~TfsCppForStmt() {
  delete FFirstStmt;
  delete FExpression;
  delete FSecondStmt;
}

void TfsCppForStmt::Execute() {
  if (!Enter()) return;
  TfsScript* p = FProgram;
  FFirstStmt->Execute();
  if (p->FTerminated) return;
  while (!p->FTerminated && FTest.Test(FExpression)) {
    TfsStatement::Execute();
    if (p->FBreakCalled || p->FExitCalled) break;
    p->FContinueCalled = false;
    // Reached after a continue as well, so the counter still advances; break and exit leave before
    // it.
    FSecondStmt->Execute();
  }
  p->FBreakCalled = false;
}

// ---------------------------------------------------------------- try

TfsTryStmt::TfsTryStmt(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos), FExceptStmt(new TfsStatement(AProgram, UnitName, SourcePos)) {}

TfsTryStmt::~TfsTryStmt() { delete FExceptStmt; }

void TfsTryStmt::Execute() {
  if (!Enter()) return;
  TfsScript* p = FProgram;
  if (FIsExcept) {
    String className, message;
    bool caught = false;
    try {
      TfsStatement::Execute();
    } catch (const Exception& e) {
      // Only copies are taken inside the handler. The except part runs after it has ended, so an
      // exception raised there leaves this statement like any other.
      caught = true;
      className = e.ClassName();
      message = e.Message();
    }
    if (!caught) return;
    p->SetVariables(QStringLiteral("ExceptionClassName"), Variant(className));
    p->SetVariables(QStringLiteral("ExceptionMessage"), Variant(message));
    FExceptStmt->Execute();
    return;
  }
  // finally
  // The finally part runs whole whatever flag the guarded block raised
  // (exit, and break or continue of an enclosing loop); the flags are put
  // back afterwards.
  auto runFinally = [this, p] {
    const bool exitCalled = p->FExitCalled;
    const bool breakCalled = p->FBreakCalled;
    const bool continueCalled = p->FContinueCalled;
    // A list stops after its first statement while one of these flags is set, so they are cleared
    // before the finally part runs. FTerminated is left alone: a stopped program runs none of it.
    p->FExitCalled = false;
    p->FBreakCalled = false;
    p->FContinueCalled = false;
    FExceptStmt->Execute();
    // Joined with "or", so a jump made by the finally part counts as well as the one that was
    // pending.
    p->FExitCalled = p->FExitCalled || exitCalled;
    p->FBreakCalled = p->FBreakCalled || breakCalled;
    p->FContinueCalled = p->FContinueCalled || continueCalled;
  };
  try {
    TfsStatement::Execute();
  } catch (...) {
    runFinally();
    // Passes on the original exception with its type, after the finally part has run.
    throw;
  }
  runFinally();
}

// ---------------------------------------------------------------- jumps

void TfsBreakStmt::Execute() { FProgram->FBreakCalled = true; }

void TfsContinueStmt::Execute() { FProgram->FContinueCalled = true; }

void TfsExitStmt::Execute() {
  // Reports the line without asking whether the program was terminated; the flag is set in either
  // case.
  RunLine();
  FProgram->FExitCalled = true;
}

// ---------------------------------------------------------------- with

TfsWithStmt::~TfsWithStmt() { delete FDesignator; }

void TfsWithStmt::Execute() {
  TfsStatement::Execute();
  FVariable->SetValue(FDesignator->GetValue());
}
