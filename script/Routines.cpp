#include "script/Routines.h"

#include "script/Designators.h"
#include "script/SavedLocals.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/StackBound.h"
#include "script/Statements.h"
#include "script/ValueBounds.h"

#include "platform/rtl/ScopeGuard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>

// ------------------------------------------------------------ TfsProcVariable

TfsProcVariable::TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                                 bool AIsFunc)
    : TfsCustomVariable(AName, ATyp, ATypeName), FIsFunc(AIsFunc), FProg(std::make_unique<TfsScript>(nullptr)) {
  SetIsReadOnly(true);
  FProg->SetParent(AParent);
  FProg->ShareConstantsWithParent();
  if (AParent) FProg->SetUseClassLateBinding(AParent->UseClassLateBinding());
  if (FIsFunc)
    SetRefItem(
        FProg->Add(QStringLiteral("Result"), std::make_unique<TfsVariable>(QStringLiteral("Result"), ATyp, ATypeName)));
}

// The local program goes first: it only names the parameters, which belong to
// the routine.
TfsProcVariable::~TfsProcVariable() = default;

TfsParamItem* TfsProcVariable::AddParam(std::unique_ptr<TfsParamItem> Param) {
  TfsParamItem* p = TfsCustomVariable::AddParam(std::move(Param));
  FProg->AddReference(p->Name(), p);
  return p;
}

namespace {

const Variant kZero(0), kZero64(0LL), kZeroFloat(0.0), kFalse(false), kEmpty;

// Marks the routine's local program as the running one on the main program
// for the time of a call.
class TRunningProg {
 public:
  TRunningProg(TfsScript* Main, TfsScript* Prog) : FMain(Main) {
    if (FMain) {
      FSaved = FMain->ProgRunning();
      FMain->SetProgRunning(Prog);
    }
  }
  ~TRunningProg() {
    if (FMain) FMain->SetProgRunning(FSaved);
  }
  TRunningProg(const TRunningProg&) = delete;
  TRunningProg& operator=(const TRunningProg&) = delete;

 private:
  TfsScript* FMain;
  TfsScript* FSaved = nullptr;
};

// Marks a routine running for the time of a call that entered it.
template <bool Reentered>
class TRunningMark {
 public:
  explicit TRunningMark(bool& Executing) : FExecuting(Executing) {
    if constexpr (!Reentered) FExecuting = true;
  }
  ~TRunningMark() {
    if constexpr (!Reentered) FExecuting = false;
  }
  TRunningMark(const TRunningMark&) = delete;
  TRunningMark& operator=(const TRunningMark&) = delete;

 private:
  bool& FExecuting;
};

}  // namespace

// The routine's entry, its statements and its Result. Reentered: the
// routine is running already (its running mark is left as it is).
// ResultPlain: Result holds a plain value (nothing to free before it is
// made empty).
template <bool Reentered, bool ResultPlain>
[[gnu::always_inline]] inline Variant TfsProcVariable::Run() {
  // running from here (a re-entered routine is marked already)
  const TRunningMark<Reentered> executing(FExecuting);
  // The main program knows which routine runs (a watch evaluated meanwhile
  // sees its locals); once found, it stays the nearest one marked.
  if (!FMain) FMain = FProg->MainProgram();
  const TRunningProg running(FMain, FProg.get());
  if (FIsFunc) {
    if (FResultKind == rkInt) {  // the common cases in line
      if constexpr (ResultPlain)
        new (RefItem()->PValue()) Variant(Integer(0));
      else
        fsStoreValue(*RefItem()->PValue(), kZero);
    } else if (FResultKind == rkVariant) {
      if constexpr (ResultPlain)
        new (RefItem()->PValue()) Variant();
      else
        fsStoreValue(*RefItem()->PValue(), kEmpty);
    } else
      ClearResult();
  }
  {
    // the local program's statements, as RunStatements runs them
    const TfsRunState state(FProg.get());
    FProg->Statement()->RunList();
  }
  if (!FIsFunc) return Variant::Null();
  TfsCustomVariable* r = RefItem();
  // A plain Result without a host hook is read in place.
  if (FResultKind != rkOther && !r->HasGetVarValue()) return *r->PValue();
  return r->GetValue();
}

// A host's call (an event, a report's expression): memory the system
// refuses in it reaches the host as the script error "Out of memory".
Variant TfsProcVariable::GetValue() {
  fsCheckStack();
  try {
    return FExecuting ? Run<true, false>() : Run<false, false>();
  } catch (const std::bad_alloc&) {
    fsOutOfMemory();
  }
}

namespace {

// The first N values of a re-entered routine's small frame (Values: the
// routine's frame list), kept as their bytes for the time of the call and
// put back however it ends. Only for values that hold nothing to release or
// share (no text, no array): their bytes are the whole value, and of those
// only the first kPlainBytes (the type, then the eight bytes of the payload
// after it) say anything. The list is read again at the end, as items added
// to the local program meanwhile may have moved it.
template <int N>
class TSmallFrameSave {
 public:
  explicit TSmallFrameSave(const std::vector<Variant*>& Values) : FValues(Values) {
    Variant* const* values = Values.data();
    for (int k = 0; k < N; ++k) std::memcpy(&FBytes[k], values[k], kPlainBytes);
  }
  [[gnu::always_inline]] ~TSmallFrameSave() {
    Variant* const* values = FValues.data();
    for (int k = 0; k < N; ++k) {
      values[k]->~Variant();
      std::memcpy(static_cast<void*>(values[k]), &FBytes[k], kPlainBytes);
    }
  }
  TSmallFrameSave(const TSmallFrameSave&) = delete;
  TSmallFrameSave& operator=(const TSmallFrameSave&) = delete;

  static bool Applies(Variant* const* Values) {
    bool plain = true;
    for (int k = 0; k < N; ++k) plain &= Values[k]->IsPlain();
    return plain;
  }

 private:
  // A plain value's type and store, then its payload at offset 8.
  static constexpr size_t kPlainBytes = 16;
  static_assert(sizeof(Variant) == 32 && alignof(Variant) == 8, "a plain Variant's bytes are its first sixteen");
  struct alignas(Variant) TBytes {
    unsigned char B[kPlainBytes];
  };
  const std::vector<Variant*>& FValues;
  TBytes FBytes[N];
};

// An argument into its parameter's value, unconverted; a whole number
// without a Variant made for it first.
[[gnu::always_inline]] inline void StoreArgument(Variant& Param, const Variant& A) { fsStoreValue(Param, A); }
[[gnu::always_inline]] inline void StoreArgument(Variant& Param, Integer A) {
  if (Param.IsPlain())
    new (&Param) Variant(A);
  else
    Param = Variant(A);
}

}  // namespace

// A re-entered call of a small frame of N plain values (TSmallFrameSave
// applies): the frame kept as bytes, the parameter stored, the routine run,
// the frame put back. A Result of the kinds made empty in line is a plain
// variable of the frame, so plain.
template <int N, class TArg>
[[gnu::always_inline]] inline Variant TfsProcVariable::CallSmall(TArg A, Variant* Param) {
  const TSmallFrameSave<N> saved(FFrameValues);
  StoreArgument(*Param, A);
  return Run<true, true>();
}

// The argument is read before the stack is checked and a running call's
// locals are saved (it may itself call the routine); Run is in line here.
// A routine not running yet saves nothing; a re-entered one of a small
// frame keeps it as bytes, any other through TfsSavedLocals.
template <class TArg>
[[gnu::always_inline]] inline Variant TfsProcVariable::CallOne(TArg a, Variant* Param) {
  fsCheckStack();
  if (!FExecuting) {
    StoreArgument(*Param, a);
    return Run<false, false>();
  }
  if (FFrameSmall && FFrameItems == FProg->Count()) {
    Variant* const* values = FFrameValues.data();
    // a parameter and Result first (a function of one parameter), then a
    // parameter alone (a procedure)
    const int n = FFramePlain;
    if (n == 2) {
      if (TSmallFrameSave<2>::Applies(values)) return CallSmall<2>(a, Param);
    } else if (n == 1) {
      if (TSmallFrameSave<1>::Applies(values)) return CallSmall<1>(a, Param);
    } else if (n == 3) {
      if (TSmallFrameSave<3>::Applies(values)) return CallSmall<3>(a, Param);
    } else if (n == 4) {
      if (TSmallFrameSave<4>::Applies(values)) return CallSmall<4>(a, Param);
    }
  }
  const TfsSavedLocals saved(this);
  StoreArgument(*Param, a);
  return Run<true, false>();
}

// A call designator's value, here for its common case to have the call in
// line. The arguments are read in the caller's frame, before a re-entered
// routine's locals are saved; by-reference arguments get the parameters'
// final values after the caller's locals are back.
TfsCallDesignator::~TfsCallDesignator() = default;

Variant TfsCallDesignator::GetValue() {
  if (!FOneByValue) [[unlikely]] {
    if (!FArgsKnown) {
      Prepare();
      FOneByValue = FArgCount == 1 && !FByRef;
      // an argument such as "n - 1" read as a whole number, without its tree
      if (auto* node = FOneByValue ? dynamic_cast<TfsExpressionNode*>(FArg0) : nullptr) {
        auto whole = std::make_unique<TfsWholeOperand>();
        if (node->Whole() >= TfsExpressionNode::wkAdd && node->Whole() <= TfsExpressionNode::wkMod && whole->Take(node))
          FWholeArg = std::move(whole);
      }
    }
    if (!FOneByValue) return CallWithBuffer();
  }
  // the common case, without a buffer
  Integer whole;
  if (FWholeArg && FWholeArg->ReadInteger(whole)) return FProc->CallOne(whole, FParam0);
  return FProc->CallOne<const Variant&>(FArg0->GetValue(), FParam0);
}

// Result starts as an empty value converted to its type (0, '', False...);
// the common types are written directly.
void TfsProcVariable::ClearResult() {
  TfsCustomVariable* r = RefItem();
  if (FResultKind == rkUnknown) {
    FResultKind = typeid(*r) == typeid(TfsVariable) && !r->IsReadOnly() ? rkPlain : rkOther;
    if (FResultKind == rkPlain && r->Typ() == fvtInt) FResultKind = rkInt;
    if (FResultKind == rkPlain && r->Typ() == fvtVariant) FResultKind = rkVariant;
  }
  if (FResultKind == rkOther) {
    r->SetValue(Variant());
    return;
  }
  // Plain values are copied, not moved: a copy goes field by field, which is
  // much cheaper than the move's block copy of a value just written.
  switch (r->Typ()) {
    case fvtInt: *r->PValue() = kZero; break;
    case fvtInt64: *r->PValue() = kZero64; break;
    case fvtFloat: *r->PValue() = kZeroFloat; break;
    case fvtBool: *r->PValue() = kFalse; break;
    case fvtVariant: *r->PValue() = kEmpty; break;
    default: r->SetValue(Variant());
  }
}

// Items added to the local program while it runs (a name resolved on first
// use) join the end of the frame: the entries a running call saved keep
// their places.
void TfsProcVariable::FindFrame() {
  for (int i = 0; i < FProg->Count(); ++i) {
    TObject* item = FProg->Items(i);
    if (auto* s = dynamic_cast<TfsStringVariable*>(item)) {
      if (std::find(FFrameStrings.begin(), FFrameStrings.end(), s) == FFrameStrings.end()) FFrameStrings.push_back(s);
    } else if (dynamic_cast<TfsVariable*>(item) || dynamic_cast<TfsParamItem*>(item)) {
      Variant* v = static_cast<TfsCustomVariable*>(item)->PValue();
      if (std::find(FFrameValues.begin(), FFrameValues.end(), v) == FFrameValues.end()) FFrameValues.push_back(v);
    }
  }
  FFrameItems = FProg->Count();
  FFramePlain = int(FFrameValues.size());
  FFrameTexts = int(FFrameStrings.size());
  FFrameSmall = FFrameTexts == 0 && FFramePlain <= kSmallFrame;
}

// ------------------------------------------------------------ calling routines

namespace {

Variant CallRoutine(TfsProcVariable* Func, Variant& Params, bool WriteBack) {
  TfsSavedLocals saved(Func);
  int given = 0;
  int low = 0;
  if (VarIsArray(Params)) {
    low = VarArrayLowBound(Params, 1);
    given = VarArrayHighBound(Params, 1) - low + 1;
    if (given > Func->Count()) RaiseMsg<EfsError>(SfsTooManyParams);
    for (int i = 0; i < given; ++i) Func->Params(i)->SetValue(VarArrayGet(Params, {low + i}));
  }
  // Parameters the caller left out take their defaults; required ones are an
  // error (never the values of an earlier call).
  for (int i = given; i < Func->Count(); ++i) {
    TfsParamItem* p = Func->Params(i);
    if (!p->IsOptional()) RaiseMsg<EfsError>(SfsNotEnoughParams);
    p->SetValue(p->DefValue());
  }
  Variant result = Func->GetValue();
  if (WriteBack)
    for (int i = 0; i < given; ++i) VarArrayPut(Params, Func->Params(i)->GetValue(), {low + i});
  return result;
}

}  // namespace

// Memory the system refuses in the call reaches the host as the script
// error "Out of memory".
Variant fsCallRoutine(TfsProcVariable* Func, Variant& Params, bool WriteBack) {
  if (!Func) return Variant::Null();
  try {
    return CallRoutine(Func, Params, WriteBack);
  } catch (const std::bad_alloc&) {
    fsOutOfMemory();
  }
}

// ------------------------------------------------------------ saved locals

// The values are copied out (the re-entering call starts from them, as a
// routine's locals keep their values between calls) and moved back.
void TfsSavedLocals::FindFrame(TfsProcVariable* Proc) { Proc->FindFrame(); }

void TfsSavedLocals::SaveTexts() {
  for (TfsStringVariable* str : FProc->FFrameStrings) FValues->Append(Variant(str->Str()));
}

void TfsSavedLocals::RestoreTexts() {
  const std::vector<TfsStringVariable*>& strings = FProc->FFrameStrings;
  const int m = FValues->Count() - FPlainCount;
  for (int k = 0; k < m; ++k) strings[size_t(k)]->Str() = (*FValues)[FPlainCount + k].AsString();
}
