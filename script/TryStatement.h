#pragma once
// The try statement: a guarded block with its except or finally part.

#include "platform/rtl/OwnedPtr.h"
#include "script/Statement.h"

// The statements are the guarded block.
class TfsTryStmt : public TfsStatement {
 public:
  TfsTryStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos);
  void Execute() override;

  bool IsExcept() const { return FIsExcept; }
  void SetIsExcept(bool v) { FIsExcept = v; }
  // The except part, or the finally part.
  TfsStatement* ExceptStmt() const { return FExceptStmt.get(); }

 private:
  void ExecuteExcept();
  void ExecuteFinally();

  bool FIsExcept = false;
  TOwnedPtr<TfsStatement> FExceptStmt;
};
