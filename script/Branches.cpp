/*
 * Runs the two branching statements, choosing at run time which nested list of statements is
 * executed. An if runs its own list or the else list, depending on its condition. A case reads its
 * value once and offers it to its selectors in order until one accepts.
 */
#include "script/Branches.h"

#include "script/Designators.h"

// ---------------------------------------------------------------- if, case

TfsIfStmt::TfsIfStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos)
    : TfsConditionalStmt(AProgram, UnitName, SourcePos) {}

TfsIfStmt::~TfsIfStmt() = default;

// Execute tests the field itself instead of calling this, since a call would create an empty list
// for an if without an else.
TfsStatement* TfsIfStmt::ElseStmt() const {
  if (!FElseStmt) FElseStmt = NewList();
  return FElseStmt.get();
}

void TfsIfStmt::Execute() {
  if (!Enter()) return;
  if (ConditionHolds())
    RunList();
  else if (FElseStmt)
    FElseStmt->RunList();
}

TfsCaseSelector::~TfsCaseSelector() = default;

void TfsCaseSelector::SetSetExpression(std::unique_ptr<TfsSetExpression> v) { FSetExpression = std::move(v); }

bool TfsCaseSelector::Check(const Variant& Value) { return FSetExpression->Check(Value); }

TfsCaseStmt::TfsCaseStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos)
    : TfsConditionalStmt(AProgram, UnitName, SourcePos) {}

TfsCaseStmt::~TfsCaseStmt() = default;

TfsStatement* TfsCaseStmt::ElseStmt() const {
  if (!FElseStmt) FElseStmt = NewList();
  return FElseStmt.get();
}

void TfsCaseStmt::Execute() {
  const Variant value = Condition()->GetValue();
  if (!Enter()) return;
  // The first selector that accepts the value ends the search, so a value listed in two branches
  // runs only the earlier one.
  for (int i = 0; i < Count(); ++i) {
    auto* sel = static_cast<TfsCaseSelector*>(GetItem(i));
    if (sel->Check(value)) {
      sel->Execute();
      return;
    }
  }
  if (FElseStmt) FElseStmt->Execute();
}
