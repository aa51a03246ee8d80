#include "script/Routines.h"

#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/Statements.h"

#include "platform/rtl/ScopeGuard.h"

// ------------------------------------------------------------ TfsProcVariable

TfsProcVariable::TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName, TfsScript* AParent,
                                 bool AIsFunc)
    : TfsCustomVariable(AName, ATyp, ATypeName), FIsFunc(AIsFunc), FProg(std::make_unique<TfsScript>(nullptr)) {
  SetIsReadOnly(true);
  FProg->SetParent(AParent);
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

// The nesting of routine calls on this thread.
thread_local int gCallDepth = 0;

class TCallDepth {
 public:
  TCallDepth() {
    if (gCallDepth >= fsMaxCallDepth) RaiseMsg<EfsError>(SfsStackOverflow);
    ++gCallDepth;
  }
  ~TCallDepth() { --gCallDepth; }
  TCallDepth(const TCallDepth&) = delete;
  TCallDepth& operator=(const TCallDepth&) = delete;
};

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

}  // namespace

Variant TfsProcVariable::GetValue() {
  const TCallDepth depth;
  TValueRestorer<bool> executing(FExecuting, true);
  // The main program knows which routine runs (a watch evaluated meanwhile
  // sees its locals).
  const TRunningProg running(FProg->MainProgram(), FProg.get());
  if (FIsFunc) RefItem()->SetValue(Variant());
  FProg->RunStatements();
  return FIsFunc ? RefItem()->GetValue() : Variant::Null();
}

const std::vector<TfsProcVariable::TfsFrameSlot>& TfsProcVariable::Frame() {
  if (FFrameItems == FProg->Count()) return FFrame;
  FFrame.clear();
  for (int i = 0; i < FProg->Count(); ++i) {
    TObject* item = FProg->Items(i);
    if (auto* s = dynamic_cast<TfsStringVariable*>(item))
      FFrame.push_back({s, s});
    else if (dynamic_cast<TfsVariable*>(item) || dynamic_cast<TfsParamItem*>(item))
      FFrame.push_back({static_cast<TfsCustomVariable*>(item), nullptr});
  }
  FFrameItems = FProg->Count();
  return FFrame;
}

// ------------------------------------------------------------ calling routines

Variant fsCallRoutine(TfsProcVariable* Func, Variant& Params, bool WriteBack) {
  if (!Func) return Variant::Null();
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

// ------------------------------------------------------------ saved locals

// The values are copied out (the re-entering call starts from them, as a
// routine's locals keep their values between calls) and moved back.
void TfsSavedLocals::Save(TfsProcVariable* Proc) {
  FProc = Proc;
  const auto& frame = Proc->Frame();
  FValues.reserve(qsizetype(frame.size()));
  for (const TfsProcVariable::TfsFrameSlot& slot : frame)
    FValues.append(slot.Str ? Variant(slot.Str->Str()) : *slot.Item->PValue());
}

void TfsSavedLocals::Restore() {
  const auto& frame = FProc->Frame();
  const size_t n = std::min(frame.size(), size_t(FValues.size()));
  for (size_t k = 0; k < n; ++k) {
    const TfsProcVariable::TfsFrameSlot& slot = frame[k];
    Variant& v = FValues[qsizetype(k)];
    if (slot.Str)
      slot.Str->Str() = v.AsString();
    else
      *slot.Item->PValue() = std::move(v);
  }
}
