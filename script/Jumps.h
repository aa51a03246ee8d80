#pragma once
// Jumps: break, continue and exit raise their flag on the program; the
// enclosing loops and routine calls handle it.

#include "script/Statement.h"

class TfsBreakStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

class TfsContinueStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  void Execute() override;
};

class TfsExitStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  void Execute() override { Leave(); }
  // The line hook, then the exit raised (also when stopped).
  void Leave() {
    Enter();
    Program()->SetExitCalled(true);
  }
};
