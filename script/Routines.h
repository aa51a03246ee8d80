#pragma once
// Script routines: a routine item with its parameters and local program,
// calling a routine with an argument array, and the locals of a running
// routine kept across a call that re-enters it.
//
// Calls nest on the machine stack, so their depth is bounded: a call deeper
// than fsMaxCallDepth raises EfsError "Stack overflow", which the script's
// try statements catch like any other error. The bound is counted per thread
// and leaves room on the smallest stack a script may run on (a thread's).

#include "script/CustomVariable.h"

#include <memory>
#include <vector>

class TfsStringVariable;

// The deepest nesting of script routine calls.
constexpr int fsMaxCallDepth = 2000;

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
  void FindFrame();
  void ClearResult();

  bool FExecuting = false;
  bool FIsFunc;
  std::unique_ptr<TfsScript> FProg;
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

// A few values kept in place, more on the heap: the argument and saved-local
// buffers of a call (no element is made before it is stored).
class TfsValueBuffer {
 public:
  TfsValueBuffer() = default;
  ~TfsValueBuffer() {
    for (int i = 0; i < FCount; ++i) FData[i].~Variant();
    if (FData != Inline()) ::operator delete(FData);
  }
  TfsValueBuffer(const TfsValueBuffer&) = delete;
  TfsValueBuffer& operator=(const TfsValueBuffer&) = delete;

  // Room for Count values; call once, before the first Append.
  void Reserve(int Count) {
    if (Count > kInline) FData = static_cast<Variant*>(::operator new(sizeof(Variant) * size_t(Count)));
  }
  // Copies V in (field by field for a plain value).
  void Append(const Variant& V) { new (&FData[FCount++]) Variant(V); }
  // Copies in the values Values[0..Count-1] point to.
  void AppendFrom(Variant* const* Values, int Count) {
    Variant* out = FData + FCount;
    for (int k = 0; k < Count; ++k, ++out) {
      new (out) Variant(*Values[k]);
      ++FCount;  // counted once made: an error in a later copy frees it
    }
  }
  int Count() const { return FCount; }
  Variant& operator[](int Index) { return FData[Index]; }

 private:
  static constexpr int kInline = 6;
  Variant* Inline() { return reinterpret_cast<Variant*>(FInline); }
  alignas(Variant) unsigned char FInline[kInline * sizeof(Variant)];
  Variant* FData = Inline();
  int FCount = 0;
};

// The values of a running routine's locals and parameters (the variables
// and parameters of its local program, by position), saved before a call
// re-enters the routine and put back afterwards, also when an error leaves.
class TfsSavedLocals {
 public:
  TfsSavedLocals() = default;
  // Saves when Proc is executing; otherwise keeps nothing.
  explicit TfsSavedLocals(TfsProcVariable* Proc) {
    if (Proc && Proc->Executing()) Save(Proc);
  }
  ~TfsSavedLocals() {
    if (FProc) Restore();
  }
  TfsSavedLocals(const TfsSavedLocals&) = delete;
  TfsSavedLocals& operator=(const TfsSavedLocals&) = delete;

 private:
  void Save(TfsProcVariable* Proc);
  void Restore();

  TfsProcVariable* FProc = nullptr;
  TfsValueBuffer FValues;  // the plain values, then the texts
  int FPlainCount = 0;
};
