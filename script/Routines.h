#pragma once
// Script routines: a routine item with its parameters and local program,
// and calling a routine with an argument array. The locals of a running
// routine kept across a call that re-enters it are in SavedLocals.h.
//
// Calls nest on the machine stack, so their depth is bounded by what is left
// of it (StackBound.h): a call that would go below the reserve raises
// EfsError "Stack overflow", which the script's try statements catch like
// any other error.

#include "platform/rtl/OwnedPtr.h"
#include "script/CustomVariable.h"

#include <memory>
#include <vector>

class TfsStringVariable;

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
  // The call of the common shape in one step: one argument taken by value,
  // A (read in the caller's frame), stored unconverted into the first
  // parameter's value Param; a running call's locals kept around it. The
  // argument, the saved locals and the routine's entry share one frame (no
  // call between them, no value passed through a second one). In line in
  // Routines.cpp, where the call designator's common case uses it. A is a
  // Variant, or an Integer written into the parameter without a Variant
  // made for it first.
  template <class TArg>
  inline Variant CallOne(TArg A, Variant* Param);

  // Adds a parameter to the routine (its owner) and names it in the local
  // program. Returns it.
  TfsParamItem* AddParam(std::unique_ptr<TfsParamItem> Param);

  bool Executing() const { return FExecuting; }
  bool IsFunc() const { return FIsFunc; }
  TfsScript* Prog() const { return FProg.get(); }

 private:
  void FindFrame();
  void ClearResult();
  // GetValue after the stack is checked; Reentered: the routine
  // was running already; ResultPlain: Result holds a plain value.
  template <bool Reentered, bool ResultPlain>
  inline Variant Run();
  template <int N, class TArg>
  inline Variant CallSmall(TArg A, Variant* Param);

  bool FExecuting = false;
  bool FIsFunc;
  TOwnedPtr<TfsScript> FProg;
  TfsScript* FMain = nullptr;  // the main program (see TfsScript::MainProgram)
  // The variables and parameters of the local program whose values a call
  // that re-enters the routine saves (TfsSavedLocals): the stored values of
  // the plain ones, then the string variables; found once, again when the
  // local program has changed.
  std::vector<Variant*> FFrameValues;
  std::vector<TfsStringVariable*> FFrameStrings;
  int FFrameItems = -1;  // the local program's item count the frame was found for
  int FFramePlain = 0;   // the sizes of the two lists
  int FFrameTexts = 0;
  // At most kSmallFrame plain values and no texts: saved without a buffer.
  static constexpr int kSmallFrame = 4;
  bool FFrameSmall = false;
  // Result: a plain variable (of type Integer, of type Variant), or another
  // kind.
  enum { rkUnknown, rkPlain, rkInt, rkVariant, rkOther } FResultKind = rkUnknown;

  friend class TfsSavedLocals;
};

// Calls the routine Func with the elements of Params (a Variant array;
// anything else passes no arguments). Left-out parameters take their
// defaults; a left-out required one raises "Not enough actual parameters",
// surplus elements "Too many actual parameters". A routine that is already
// running keeps its locals: they are saved before and restored after the
// call. With WriteBack, the parameters' final values go back into Params.
Variant fsCallRoutine(TfsProcVariable* Func, Variant& Params, bool WriteBack);
