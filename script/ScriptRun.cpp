// TfsScript: compiling through the language front end, running, stopping,
// evaluating and calling routines by name.

#include "script/Script.h"
#include "script/Statements.h"
#include "script/XMLDocument.h"

#include "platform/rtl/Streams.h"

namespace {

TfsFrontEndFactory& FrontEnd() {
  static TfsFrontEndFactory factory;
  return factory;
}

}  // namespace

void fsSetFrontEnd(TfsFrontEndFactory Factory) { FrontEnd() = std::move(Factory); }
TfsFrontEndFactory fsGetFrontEnd() { return FrontEnd(); }

bool TfsScript::RunFrontEnd(bool BuildTree, TStream* ILOut, TStream* ILIn) {
  FErrorMsg.clear();
  const TfsFrontEndFactory& factory = FrontEnd();
  if (!factory) throw EfsLanguageError(QStringLiteral("Language '%1' not found").arg(FSyntaxType));
  std::unique_ptr<TfsFrontEnd> fe = factory(this);
  TfsXMLDocument doc;
  if (ILIn) {
    doc.LoadFromStream(*ILIn);
    fe->ParseILScript(&doc);
  } else {
    fe->SelectLanguage(FSyntaxType);
    if (fe->MakeILScript(LinesText(), &doc)) {
      if (ILOut)
        doc.SaveToStream(*ILOut);
      else if (BuildTree)
        fe->ParseILScript(&doc);
    } else if (FErrorMsg.isEmpty()) {
      // A failed parse is never reported as success.
      FErrorMsg = QStringLiteral("Syntax error");
    }
  }
  if (!FErrorMsg.isEmpty()) return false;
  FErrorPos.clear();
  return true;
}

bool TfsScript::Compile() { return RunFrontEnd(true, nullptr, nullptr); }

bool TfsScript::GetILCode(TStream& Stream) { return RunFrontEnd(false, &Stream, nullptr); }

bool TfsScript::SetILCode(TStream& Stream) { return RunFrontEnd(true, nullptr, &Stream); }

void TfsScript::Execute() {
  FExitCalled = false;
  FTerminated = false;
  FIsRunning = true;
  FMainProg = true;
  struct Reset {
    TfsScript* s;
    ~Reset() {
      s->FExitCalled = false;
      s->FTerminated = false;
      s->FIsRunning = false;
    }
  } reset{this};
  FStatement->Execute();
}

bool TfsScript::Run() {
  const bool ok = Compile();
  if (ok) Execute();
  return ok;
}

void TfsScript::Terminate() {
  FExitCalled = true;
  FTerminated = true;
  for (const Entry& e : FItems)
    if (auto* proc = dynamic_cast<TfsProcVariable*>(e.Item)) proc->Prog()->Terminate();
}

Variant TfsScript::Evaluate(const String& Expression) {
  FEvaluteRiseError = false;
  Variant result = Variant::Null();
  TfsScript* base = FProgRunning ? FProgRunning : this;

  auto* temp = new TfsScript(nullptr);
  const TfsRunLineEvent savedRunLine = OnRunLine;
  OnRunLine = nullptr;
  struct Cleanup {
    TfsScript* self;
    TfsScript* temp;
    const TfsRunLineEvent& runLine;
    ~Cleanup() {
      self->OnRunLine = runLine;
      delete temp;
    }
  } cleanup{this, temp, savedRunLine};

  if (!base->FRTTIAdded) temp->AddRTTI();
  temp->SetParent(base);
  temp->OnGetVarValue = base->OnGetVarValue;
  temp->SetSyntaxType(FSyntaxType);

  String text;
  const String lang = FSyntaxType;
  auto is = [&lang](const char* name) { return lang.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("RovaduDadudo"))
    text = QStringLiteral("function fsEvaluateFUNC: Variant; begin Result := ") + Expression +
           QStringLiteral(" end; begin end.");
  else if (is("V++Irovov"))
    text = QStringLiteral("Variant fsEvaluateFUNC() { return ") + Expression + QStringLiteral("; } {}");
  else if (is("DozuvUzizuv"))
    text = QStringLiteral("function fsEvaluateFUNC\r\nreturn ") + Expression + QStringLiteral("\r\nend function");
  else if (is("JScript"))
    text = QStringLiteral("function fsEvaluateFUNC() { return (") + Expression + QStringLiteral("); }");
  temp->Lines()->SetText(text);

  if (temp->Compile()) {
    if (auto* f = dynamic_cast<TfsProcVariable*>(temp->FindLocal(QStringLiteral("fsEvaluateFUNC"))))
      result = f->GetValue();
  } else {
    result = Variant(temp->ErrorMsg());
    FEvaluteRiseError = true;
  }
  return result;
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
    if (given > Func->Count()) throw EfsError(QStringLiteral("Too many actual parameters"));
    for (int i = 0; i < given; ++i) Func->Params(i)->SetValue(VarArrayGet(Params, {low + i}));
  }
  // Parameters the caller left out take their defaults; required ones are an
  // error (never the values of an earlier call).
  for (int i = given; i < Func->Count(); ++i) {
    TfsParamItem* p = Func->Params(i);
    if (!p->IsOptional) throw EfsError(QStringLiteral("Not enough actual parameters"));
    p->SetValue(p->DefValue);
  }
  Variant result = Func->GetValue();
  if (WriteBack)
    for (int i = 0; i < given; ++i) VarArrayPut(Params, Func->Params(i)->GetValue(), {low + i});
  return result;
}

Variant TfsScript::CallFunction2(TfsProcVariable* Func, const Variant& Params) {
  Variant args = Params;
  return fsCallRoutine(Func, args, false);
}

Variant TfsScript::CallFunction(const String& Name, const Variant& Params) {
  return CallFunction2(dynamic_cast<TfsProcVariable*>(FindLocal(Name)), Params);
}

Variant TfsScript::CallFunction1(const String& Name, Variant& Params) {
  return fsCallRoutine(dynamic_cast<TfsProcVariable*>(FindLocal(Name)), Params, true);
}
