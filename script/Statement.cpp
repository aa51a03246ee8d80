/*
 * Runs statement lists and decides conditions, with a short way for comparisons of whole numbers.
 * The first test of a condition studies its expression tree and later tests reuse the findings, so
 * they hold for that one condition only. Lists stop on the flags of their program, which jumps and
 * Terminate set.
 */
#include "script/Statement.h"

// ---------------------------------------------------------------- condition

void TfsCondition::Prepare(TfsCustomVariable* Condition) {
  // Set whatever is found, so that the tree is studied only once.
  FKnown = true;
  // The condition is an expression, or its tree alone.
  const TfsExpressionNode* root = dynamic_cast<TfsExpressionNode*>(Condition);
  if (auto* e = dynamic_cast<TfsExpression*>(Condition)) root = e->Root();
  if (root)
    if (root->Whole() >= TfsExpressionNode::wkEq && root->WholeTree()) {
      FWhole = root;
      FCompareMask = TfsExpressionNode::CompareMask(FWhole->Whole());
      // Both operands must have a readable shape; otherwise tests go through TestOther.
      FShort = FLeft.Take(FWhole->Left()) && FRight.Take(FWhole->Right());
      FRightConstant = FShort && FRight.Constant(FRightValue);
    }
}

bool TfsCondition::TestOther(TfsCustomVariable* Condition) {
  if (!FKnown) {
    Prepare(Condition);
    // This cannot go round in circles: if Test comes back here, FKnown is set and the general way
    // below is taken.
    if (FShort) return Test(Condition);
  }
  bool b;
  // When the whole-number test gives no answer, the condition is evaluated as a Variant.
  if (FWhole && FWhole->WholeTest(b)) return b;
  return Condition->GetValue().AsBoolean();
}

// ---------------------------------------------------------------- list

TfsStatement::TfsStatement(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos)
    : FProgram(AProgram), FPos(SourcePos), FUnitName(fsUnitNameCopy(UnitName)) {}

TfsStatement::~TfsStatement() = default;

void TfsStatement::Execute() {
  TfsScript* p = FProgram;
  if (p->Terminated()) return;
  TObject* const* it = Entries().begin();
  TObject* const* const end = Entries().end();
  if (it == end) return;
  // A branch or body of one statement: nothing to check after it.
  if (end - it == 1) return static_cast<TfsStatement*>(*it)->Execute();
  for (;;) {
    static_cast<TfsStatement*>(*it)->Execute();
    // The flag is left set, for the enclosing list or loop to act on.
    if (++it == end || p->Interrupted()) return;
  }
}

void TfsStatement::CallLineHook() {
  for (TfsScript* p = FProgram; p; p = p->Parent()) {
    if (p->OnRunLine) {
      // The hook is told the statement's own program, even when it was found on a parent.
      p->OnRunLine(FProgram, *FUnitName, FPos.Text());
      break;
    }
  }
}

void TfsStatement::RunLine() { FProgram->RunLine(*FUnitName, FPos.Text()); }

const String* fsUnitNameCopy(const String& Name) {
  static const String main;
  return Name.isEmpty() ? &main : fsSharedName(Name);
}

TfsConditionalStmt::~TfsConditionalStmt() = default;

void TfsConditionalStmt::SetCondition(std::unique_ptr<TfsCustomVariable> v) {
  FCondition = std::move(v);
  FTest.reset();  // the short way is found again for the new one
}
