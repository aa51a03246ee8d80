#pragma once
// Script routines: a routine item with its parameters and local program,
// calling a routine with an argument array, and the locals of a running
// routine kept across a call that re-enters it.

#include "script/CustomVariable.h"

#include <memory>
#include <vector>

// A script routine: its parameters, its local program and, for a function,
// the Result variable.
class TfsProcVariable : public TfsCustomVariable {
 public:
  TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                  bool AIsFunc = true);
  ~TfsProcVariable() override;

  // Runs the routine; the caller has assigned the arguments to the
  // parameters. A function returns its Result, a procedure Null.
  Variant GetValue() override;
  void SetValue(const Variant&) override {}

  // Adds a parameter to the routine (its owner) and names it in the local
  // program. Returns it.
  TfsParamItem* AddParam(std::unique_ptr<TfsParamItem> Param);

  bool Executing() const { return FExecuting; }
  bool IsFunc() const { return FIsFunc; }
  TfsScript* Prog() const { return FProg.get(); }

 private:
  bool FExecuting = false;
  bool FIsFunc;
  std::unique_ptr<TfsScript> FProg;
};

// Calls the routine Func with the elements of Params (a Variant array;
// anything else passes no arguments). Left-out parameters take their
// defaults; a left-out required one raises "Not enough actual parameters",
// surplus elements "Too many actual parameters". A routine that is already
// running keeps its locals: they are saved before and restored after the
// call. With WriteBack, the parameters' final values go back into Params.
Variant fsCallRoutine(TfsProcVariable* Func, Variant& Params, bool WriteBack);

// The values of a running routine's locals and parameters (the variables
// and parameters of its local program, by position), saved before a call
// re-enters the routine and put back afterwards, also when an error leaves.
class TfsSavedLocals {
 public:
  TfsSavedLocals() = default;
  // Saves when Proc is executing; otherwise keeps nothing.
  explicit TfsSavedLocals(TfsProcVariable* Proc);
  ~TfsSavedLocals();
  TfsSavedLocals(const TfsSavedLocals&) = delete;
  TfsSavedLocals& operator=(const TfsSavedLocals&) = delete;
  void Save(TfsScript* Prog);

 private:
  TfsScript* FProg = nullptr;
  std::vector<Variant> FValues;
};
