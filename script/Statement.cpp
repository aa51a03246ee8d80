#include "script/Statement.h"

// ---------------------------------------------------------------- condition

void TfsCondition::Prepare(TfsCustomVariable* Condition) {
  FKnown = true;
  if (auto* e = dynamic_cast<TfsExpression*>(Condition))
    if (e->Root() && e->Root()->Whole() >= TfsExpressionNode::wkEq && e->Root()->WholeTree()) {
      FWhole = e->Root();
      FCompareMask = TfsExpressionNode::CompareMask(FWhole->Whole());
      FShort = FLeft.Take(FWhole->Left()) && FRight.Take(FWhole->Right());
    }
}

bool TfsCondition::TestOther(TfsCustomVariable* Condition) {
  if (!FKnown) {
    Prepare(Condition);
    if (FShort) return Test(Condition);
  }
  bool b;
  if (FWhole && FWhole->WholeTest(b)) return b;
  return Condition->GetValue().AsBoolean();
}

// ---------------------------------------------------------------- list

TfsStatement::TfsStatement(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : FProgram(AProgram), FSourcePos(SourcePos), FUnitName(UnitName) {}

TfsStatement::~TfsStatement() = default;

void TfsStatement::Execute() {
  TfsScript* p = FProgram;
  if (p->Terminated()) return;
  const std::unique_ptr<TfsStatement>* it = FItems.begin();
  const std::unique_ptr<TfsStatement>* const end = FItems.end();
  if (it == end) return;
  // A branch or body of one statement: nothing to check after it.
  if (end - it == 1) return (*it)->Execute();
  for (;;) {
    (*it)->Execute();
    if (++it == end || p->JumpPending() || p->Terminated()) return;
  }
}

void TfsStatement::RunLine() { FProgram->RunLine(FUnitName, FSourcePos); }

TfsConditionalStmt::~TfsConditionalStmt() = default;

void TfsConditionalStmt::SetCondition(std::unique_ptr<TfsCustomVariable> v) {
  FCondition = std::move(v);
  FTest = TfsCondition();  // the short way is found again for the new one
}
