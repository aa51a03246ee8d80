#include "script/Loops.h"

// ---------------------------------------------------------------- loops

void TfsRepeatStmt::Execute() {
  if (!Enter()) return;
  while (RunBody() && !Program()->Terminated() && ConditionHolds() != !FInverseCondition) {}
  EndLoop();
}

void TfsWhileStmt::Execute() {
  if (!Enter()) return;
  while (!Program()->Terminated() && ConditionHolds() && RunBody()) {}
  EndLoop();
}

TfsForStmt::~TfsForStmt() = default;

void TfsForStmt::SetBeginValue(std::unique_ptr<TfsCustomVariable> v) { FBeginValue = std::move(v); }

void TfsForStmt::SetEndValue(std::unique_ptr<TfsCustomVariable> v) { FEndValue = std::move(v); }

void TfsForStmt::Execute() {
  const Integer first = FBeginValue->GetValue().AsInteger();
  const Integer last = FEndValue->GetValue().AsInteger();
  if (!Enter()) return;
  // Pass count and current value in 64 bits: the bounds may span the whole
  // Integer range.
  const Int64 passes = FDown ? Int64(first) - last + 1 : Int64(last) - first + 1;
  const Int64 step = FDown ? -1 : 1;
  Int64 cur = first;
  Variant* store = FVariable->PValue();
  for (Int64 n = 0; n < passes && !Program()->Terminated(); ++n, cur += step) {
    // Copied, not moved: a plain value is copied field by field, much
    // cheaper than the move's block copy.
    fsStoreValue(*store, Variant(Integer(cur)));
    if (!RunBody()) break;
  }
  EndLoop();
}

TfsVbForStmt::~TfsVbForStmt() = default;

void TfsVbForStmt::SetBeginValue(std::unique_ptr<TfsCustomVariable> v) { FBeginValue = std::move(v); }

void TfsVbForStmt::SetEndValue(std::unique_ptr<TfsCustomVariable> v) { FEndValue = std::move(v); }

void TfsVbForStmt::SetStep(std::unique_ptr<TfsCustomVariable> v) { FStep = std::move(v); }

void TfsVbForStmt::Execute() {
  Variant cur = FBeginValue->GetValue();
  const Variant last = FEndValue->GetValue();
  const Variant step = FStep ? FStep->GetValue() : Variant(1);
  const bool down = step < Variant(0);
  if (!Enter()) return;
  Variant* store = FVariable->PValue();
  if (VarIsWholeKind(cur) && VarIsWholeKind(last) && VarIsWholeKind(step) && !RunWhole(cur, last, step, down)) {
    EndLoop();
    return;
  }
  while (!Program()->Terminated() && (down ? cur >= last : cur <= last)) {
    fsStoreValue(*store, cur);
    if (!RunBody()) break;
    const Variant next = cur + step;
    cur = next;  // copied: see TfsForStmt::Execute
  }
  EndLoop();
}

bool TfsVbForStmt::RunWhole(Variant& Cur, const Variant& Last, const Variant& Step, bool Down) {
  // The passes of whole bounds and step counted in 64 bits, the loop
  // variable given the kind the Variant sum would have: Int64 once the
  // current value or the step is one or the sum leaves the Integer range.
  Int64 cur = Cur.RawInt();
  const Int64 last = Last.RawInt(), step = Step.RawInt();
  bool wide = Cur.Kind() == varInt64;
  const bool stepWide = Step.Kind() == varInt64;
  Variant* store = FVariable->PValue();
  TfsScript* p = Program();
  while (!p->Terminated() && (Down ? cur >= last : cur <= last)) {
    if (wide)
      fsStoreValue(*store, Variant(static_cast<long long>(cur)));
    else
      fsStoreValue(*store, Variant(Integer(cur)));
    if (!RunBody()) return false;
    Int64 next;
    // Beyond Int64 is beyond the last value, which is a whole number: the
    // loop is over (the Variant sum would widen to a Double equal to the
    // last value and never pass it).
    if (!VarWholeAdd(cur, step, next)) return false;
    wide = wide || stepWide || !VarWholeFitsInteger(next);
    cur = next;
  }
  return false;
}

TfsCppForStmt::TfsCppForStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos)
    : TfsConditionalStmt(AProgram, UnitName, SourcePos), FFirstStmt(NewList()), FSecondStmt(NewList()) {}

void TfsCppForStmt::Execute() {
  if (!Enter()) return;
  FFirstStmt->Execute();
  if (Program()->Terminated()) return;
  if (!FIncrementKnown) {
    FIncrementKnown = true;
    if (FSecondStmt->Count() == 1)
      if (auto* c = dynamic_cast<TfsCallStmt*>(FSecondStmt->GetItem(0)); c && c->IsStep()) FIncrement = c;
  }
  if (FIncrement) {
    TfsCondition& test = Test();
    TfsCustomVariable* condition = Condition();
    TfsScript* p = Program();
    while (!p->Terminated() && test.Test(condition) && RunBody()) FIncrement->Step();
  } else {
    while (!Program()->Terminated() && ConditionHolds() && RunBody()) FSecondStmt->RunList();
  }
  EndLoop();
}
