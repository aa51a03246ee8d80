#include "script/Jumps.h"

// ---------------------------------------------------------------- jumps

void TfsBreakStmt::Execute() { Program()->SetBreakCalled(true); }

void TfsContinueStmt::Execute() { Program()->SetContinueCalled(true); }

void TfsExitStmt::Execute() {
  Enter();  // the line hook; the exit is raised also when stopped
  Program()->SetExitCalled(true);
}
