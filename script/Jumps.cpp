/*
 * Raises the program's break or continue flag, leaving loops to act.
 */
#include "script/Jumps.h"

// ---------------------------------------------------------------- jumps

void TfsBreakStmt::Execute() { Program()->SetBreakCalled(true); }

void TfsContinueStmt::Execute() { Program()->SetContinueCalled(true); }
