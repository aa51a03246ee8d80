// TfsScript: compiling through the language front end, running, stopping,
// evaluating and calling routines by name.

#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/StackBound.h"
#include "script/Statements.h"
#include "script/ValueBounds.h"
#include "script/XMLDocument.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <new>

// The common path of Compile, GetILCode and SetILCode. With ILIn the program is read from its
// stored XML form; otherwise the source text is parsed, and with ILOut its XML form is written as
// well. An empty FErrorMsg at the end means success.
bool TfsScript::RunFrontEnd(TStream* ILOut, TStream* ILIn) {
  // a host may compile from a script's call (Evaluate), deep in its stack
  fsCheckStack();
  // The message decides the result, so one left from an earlier compile would make a good one
  // fail.
  FErrorMsg.clear();
  const TfsFrontEndFactory factory = fsGetFrontEnd();
  if (!factory) RaiseMsg<EfsLanguageError>(SfsLangNotFound, FSyntaxType);
  std::unique_ptr<TfsFrontEnd> fe = factory(this);
  TfsXMLDocument doc;
  if (ILIn) {
    doc.LoadFromStream(*ILIn);
    fe->ParseILScript(&doc);
  } else if (LinesLength() > fsMaxSourceLength) {
    FErrorMsg = fsMessages().STooLarge.arg(fsMaxSourceLength);
    FErrorPos = QStringLiteral("1:1");
  } else {
    fe->SelectLanguage(FSyntaxType);
    bool parsed;
    if (ILOut) {
      parsed = fe->MakeILScript(LinesText(), &doc);
      // Written only after a good parse, so a failed one leaves the caller's stream untouched.
      if (parsed) doc.SaveToStream(*ILOut);
    } else {
      parsed = fe->CompileText(LinesText());
    }
    // A failed parse is never reported as success.
    if (!parsed && FErrorMsg.isEmpty()) FErrorMsg = String::fromUtf8(SfsSyntaxError);
  }
  // On failure FErrorPos is kept for the caller; only success clears it.
  if (!FErrorMsg.isEmpty()) return false;
  FErrorPos.clear();
  return true;
}

// Counts two characters for each line's end: three lines of 10 characters give 36. RunFrontEnd
// compares this with the limit before it hands the text to the front end.
qint64 TfsScript::LinesLength() const {
  qint64 length = 0;
  if (!FLines) return 0;
  for (int i = 0; i < FLines->Count(); ++i) length += FLines->Strings(i).size() + 2;
  return length;
}

// Memory the system refuses while compiling is the script error "Out of
// memory", as while running.
bool TfsScript::Compile() {
  try {
    return RunFrontEnd(nullptr, nullptr);
  } catch (const std::bad_alloc&) {
    // This call must not return, since the function has no result to give after it.
    fsOutOfMemory();
  }
}

bool TfsScript::GetILCode(TStream& Stream) {
  try {
    return RunFrontEnd(&Stream, nullptr);
  } catch (const std::bad_alloc&) {
    fsOutOfMemory();
  }
}

bool TfsScript::SetILCode(TStream& Stream) {
  try {
    return RunFrontEnd(nullptr, &Stream);
  } catch (const std::bad_alloc&) {
    fsOutOfMemory();
  }
}

void TfsScript::RunStatements() {
  // A scoped object: it lasts until the statements end, whether they return or throw.
  const TfsRunState state(this);
  FStatement->Execute();
}

void TfsScript::Execute() {
  fsCheckStack();  // a host may run a program from a script's call
  FMainProg = true;
  try {
    RunStatements();
  } catch (const std::bad_alloc&) {
    fsOutOfMemory();
  }
}

// Nothing is executed after a failed compile; the reason is then in the error message.
bool TfsScript::Run() {
  const bool ok = Compile();
  if (ok) Execute();
  return ok;
}

// Statements look at the flags of their own program, and each routine has one, so the call goes
// down through the routines and those nested in them.
void TfsScript::Terminate() {
  FExitCalled = true;
  FTerminated = true;
  for (const Entry& e : FItems)
    if (auto* proc = dynamic_cast<TfsProcVariable*>(e.Item)) proc->Prog()->Terminate();
}

// Compiles the expression as the body of a function in a temporary script and returns what that
// function gives. The temporary script's parent is the program now running, or this script when
// none is. A compile error comes back as the result's text, so callers need FEvaluteRiseError to
// tell it from a real value.
Variant TfsScript::Evaluate(const String& Expression) {
  FEvaluteRiseError = false;
  Variant result = Variant::Null();
  TfsScript* base = FProgRunning ? FProgRunning : this;

  auto temp = std::make_unique<TfsScript>(nullptr);
  // The line hook is off while evaluating.
  TValueRestorer<TfsRunLineHook> noLineHook(OnRunLine, TfsRunLineHook());

  if (!base->HasRTTI()) temp->AddRTTI();
  temp->SetParent(base);
  temp->OnGetVarValue = base->OnGetVarValue;
  temp->SetSyntaxType(FSyntaxType);

  String text;
  const String lang = FSyntaxType;
  // Each language needs its own wrapping; in JScript, a + 1 becomes function fsEvaluateFUNC() {
  // return (a + 1); }.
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
    // If no such routine is found, the result stays Null.
    if (auto* f = dynamic_cast<TfsProcVariable*>(temp->FindLocal(QStringLiteral("fsEvaluateFUNC"))))
      result = f->GetValue();
  } else {
    result = Variant(temp->ErrorMsg());
    FEvaluteRiseError = true;
  }
  return result;
}

// ------------------------------------------------------------ calling routines by name

Variant TfsScript::CallFunction2(TfsProcVariable* Func, const Variant& Params) {
  // The routine works on a copy, so the caller's Params stay as they were; CallFunction1 passes
  // the caller's own Variant instead.
  Variant args = Params;
  return fsCallRoutine(Func, args, false);
}

Variant TfsScript::CallFunction(const String& Name, const Variant& Params) {
  // A name that is unknown or not a routine is passed on as nullptr.
  return CallFunction2(dynamic_cast<TfsProcVariable*>(FindLocal(Name)), Params);
}

Variant TfsScript::CallFunction1(const String& Name, Variant& Params) {
  return fsCallRoutine(dynamic_cast<TfsProcVariable*>(FindLocal(Name)), Params, true);
}
