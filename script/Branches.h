#pragma once
// Branches: the if statement and the case statement with its selectors.

#include "platform/rtl/OwnedPtr.h"
#include "script/Statement.h"

// The statements are the then part.
class TfsIfStmt : public TfsConditionalStmt {
 public:
  TfsIfStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos);
  ~TfsIfStmt() override;
  void Execute() override;
  // The else part (made when first asked for: most ifs have none).
  TfsStatement* ElseStmt() const;
  bool HasElse() const { return bool(FElseStmt); }

 private:
  mutable TOwnedPtr<TfsStatement> FElseStmt;
};

// One branch of a case statement: the values it is taken for, and its
// statements.
class TfsCaseSelector : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsCaseSelector() override;
  bool Check(const Variant& Value);
  TfsSetExpression* SetExpression() const { return FSetExpression.get(); }
  void SetSetExpression(std::unique_ptr<TfsSetExpression> v);

 private:
  TOwnedPtr<TfsSetExpression> FSetExpression;
};

// The statements are the selectors (TfsCaseSelector), tried in order.
class TfsCaseStmt : public TfsConditionalStmt {
 public:
  TfsCaseStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos);
  ~TfsCaseStmt() override;
  void Execute() override;
  // The else part (made when first asked for).
  TfsStatement* ElseStmt() const;

 private:
  mutable TOwnedPtr<TfsStatement> FElseStmt;
};
