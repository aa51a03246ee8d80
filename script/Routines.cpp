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

Variant TfsProcVariable::GetValue() {
  TValueRestorer<bool> executing(FExecuting, true);
  // The main program knows which routine runs (a watch evaluated meanwhile
  // sees its locals).
  TfsScript* main = FProg->MainProgram();
  TfsScript* const savedRunning = main ? main->ProgRunning() : nullptr;
  if (main) main->SetProgRunning(FProg.get());
  auto restoreRunning = ScopeExit([main, savedRunning] {
    if (main) main->SetProgRunning(savedRunning);
  });

  if (FIsFunc) RefItem()->SetValue(Variant());
  FProg->RunStatements();
  return FIsFunc ? RefItem()->GetValue() : Variant::Null();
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

TfsSavedLocals::TfsSavedLocals(TfsProcVariable* Proc) {
  if (Proc && Proc->Executing()) Save(Proc->Prog());
}

void TfsSavedLocals::Save(TfsScript* Prog) {
  FProg = Prog;
  FValues.clear();
  for (int i = 0; i < Prog->Count(); ++i) {
    TObject* item = Prog->Items(i);
    if (auto* s = dynamic_cast<TfsStringVariable*>(item))
      FValues.push_back(Variant(s->Str()));
    else if (dynamic_cast<TfsVariable*>(item) || dynamic_cast<TfsParamItem*>(item))
      FValues.push_back(*static_cast<TfsCustomVariable*>(item)->PValue());
  }
}

TfsSavedLocals::~TfsSavedLocals() {
  if (!FProg) return;
  size_t k = 0;
  for (int i = 0; i < FProg->Count() && k < FValues.size(); ++i) {
    TObject* item = FProg->Items(i);
    if (auto* s = dynamic_cast<TfsStringVariable*>(item))
      s->Str() = FValues[k++].AsString();
    else if (dynamic_cast<TfsVariable*>(item) || dynamic_cast<TfsParamItem*>(item))
      *static_cast<TfsCustomVariable*>(item)->PValue() = FValues[k++];
  }
}
