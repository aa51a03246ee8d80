#include "script/TryStatement.h"

#include "script/ScriptConsts.h"

#include <exception>
#include <new>

// ---------------------------------------------------------------- try

TfsTryStmt::TfsTryStmt(TfsScript* AProgram, const String& UnitName, TfsSourcePos SourcePos)
    : TfsStatement(AProgram, UnitName, SourcePos), FExceptStmt(NewList()) {}

void TfsTryStmt::Execute() {
  if (!Enter()) return;
  if (FIsExcept)
    ExecuteExcept();
  else
    ExecuteFinally();
}

void TfsTryStmt::ExecuteExcept() {
  String className, message;
  try {
    TfsStatement::Execute();
    return;
  } catch (const Exception& e) {
    className = e.ClassName();
    message = e.Message();
  } catch (const std::bad_alloc&) {
    // memory the system refused is a script error the script handles
    const EfsError e(String::fromUtf8(SfsOutOfMemory));
    className = e.ClassName();
    message = e.Message();
  }
  // The handler runs outside the catch: an error it raises leaves as a new
  // error.
  TfsScript* p = Program();
  p->SetVariables(QStringLiteral("ExceptionClassName"), Variant(className));
  p->SetVariables(QStringLiteral("ExceptionMessage"), Variant(message));
  FExceptStmt->Execute();
}

void TfsTryStmt::ExecuteFinally() {
  // The finally part runs whole, however the guarded block ends: normally,
  // by an error, or by a flag it raised (exit, and break or continue of an
  // enclosing loop); the flags are put back afterwards. As the languages
  // define it, an error raised by the finally part replaces the block's.
  std::exception_ptr error;
  try {
    TfsStatement::Execute();
  } catch (...) {
    error = std::current_exception();
  }
  TfsScript* p = Program();
  const bool exitCalled = p->ExitCalled();
  const bool breakCalled = p->BreakCalled();
  const bool continueCalled = p->ContinueCalled();
  p->SetExitCalled(false);
  p->SetBreakCalled(false);
  p->SetContinueCalled(false);
  FExceptStmt->Execute();
  p->SetExitCalled(p->ExitCalled() || exitCalled);
  p->SetBreakCalled(p->BreakCalled() || breakCalled);
  p->SetContinueCalled(p->ContinueCalled() || continueCalled);
  if (error) std::rethrow_exception(error);
}
