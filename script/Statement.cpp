#include "script/Statement.h"

// ---------------------------------------------------------------- condition

void TfsCondition::Prepare(TfsCustomVariable* Condition) {
  FKnown = true;
  if (auto* e = dynamic_cast<TfsExpression*>(Condition))
    if (e->Root() && e->Root()->Whole() >= TfsExpressionNode::wkEq && e->Root()->WholeTree()) {
      FWhole = e->Root();
      auto leaf = [](const TfsExpressionNode* n) {
        return n->Whole() == TfsExpressionNode::wkConst || n->Whole() == TfsExpressionNode::wkVar;
      };
      if (leaf(FWhole->Left()) && leaf(FWhole->Right())) {
        FLeafLeft = FWhole->Left();
        FLeafRight = FWhole->Right();
      }
    }
}

// ---------------------------------------------------------------- list

TfsStatement::TfsStatement(TfsScript* AProgram, const String& UnitName, const String& SourcePos)
    : FProgram(AProgram), FSourcePos(SourcePos), FUnitName(UnitName) {}

TfsStatement::~TfsStatement() = default;

void TfsStatement::Execute() {
  TfsScript* p = FProgram;
  const int n = Count();
  if (n == 1) {  // a branch or body of one statement: nothing to check after it
    if (!p->Terminated()) GetItem(0)->Execute();
    return;
  }
  for (int i = 0; i < n && !p->Terminated(); ++i) {
    GetItem(i)->Execute();
    if (p->JumpPending()) break;
  }
}

void TfsStatement::RunLine() { FProgram->RunLine(FUnitName, FSourcePos); }

TfsConditionalStmt::~TfsConditionalStmt() = default;

void TfsConditionalStmt::SetCondition(std::unique_ptr<TfsCustomVariable> v) {
  FCondition = std::move(v);
  FTest = TfsCondition();  // the short way is found again for the new one
}
