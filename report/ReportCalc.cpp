// The report's values: the name chain, compiled expressions, the script
// functions the report answers and the registration of its objects.

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "report/Bands.h"
#include "report/DataSources.h"
#include "report/Engine.h"
#include "report/ExpressionCache.h"
#include "report/FR2Events.h"
#include "report/LineView.h"
#include "report/NameResolutions.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"
#include "report/Variables.h"
#include "report/WideStrings.h"
#include "script/ClassMembers.h"
#include "script/Routines.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"

#include <algorithm>

namespace {

enum TfrxSysVariable { svDate, svTime, svPage, svPageN, svTotalPages, svTotalPagesN, svLine, svLineN, svCopyName };

bool IsTextWithoutBreak(const Variant& V) { return V.IsText() && !V.AsString().contains(QStringLiteral("\r\n")); }

// Script items are named by identifiers: any other text is not looked up.
bool IsIdentifier(const String& S) {
  if (S.isEmpty() || S.at(0).isDigit()) return false;
  for (QChar c : S)
    if (!c.isLetterOrNumber() && c != QLatin1Char('_')) return false;
  return true;
}

}  // namespace

// ---- the name chain -----------------------------------------------------------------------

TfrxResolvedName& TfrxNameResolutions::Lookup(const String& Name) {
  if (auto it = FIndex.constFind(Name); it != FIndex.cend()) return **it;
  if (FEntries.size() >= 4096 && FHeld == 0) {
    FIndex.clear();
    FRecent.fill(TRecent());
    FEntries.clear();
  }
  TEntry& e = FEntries.emplace_back();
  e.Text = Name;
  FIndex.insert(Name, &e);
  // Only `alias."field"` as a whole: a longer text such as
  // `A."x" + B."y"` is an expression, not a field named `x" + B."y`.
  // The first `."` and the closing quote, found in one pass over the text.
  const qsizetype n = Name.size();
  if (n < 4 || Name.at(n - 1) != QLatin1Char('"')) return e;
  const QChar* text = Name.constData();
  qsizetype dot = -1;
  for (qsizetype i = 0; i + 1 < n; ++i)
    if (text[i] == QLatin1Char('.') && text[i + 1] == QLatin1Char('"')) {
      dot = i;
      break;
    }
  if (dot <= 0 || n < dot + 3) return e;
  const QStringView field(text + dot + 2, n - dot - 3);
  if (field.contains(QLatin1Char('"'))) return e;
  e.Alias = Name.left(dot);
  e.Field = field.toString();
  return e;
}

TfrxDataSet* TfrxReport::GetDataset(const String& Alias) const {
  TfrxDataSetItem* item = FDataSets->Find(Alias);
  return item ? item->DataSet() : nullptr;
}

String TfrxReport::GetAlias(TfrxDataSet* DataSet) const {
  if (!DataSet) return String();
  if (FDataSets->Find(DataSet)) return DataSet->UserName();
  return frxResources()->Get(QStringLiteral("clDSNotIncl"));
}

void TfrxReport::GetDataSetList(TStrings* List, bool OnlyDB) const {
  List->Clear();
  for (int i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSet* ds = FDataSets->Items(i)->DataSet();
    if (!ds || (OnlyDB && dynamic_cast<TfrxUserDataSet*>(ds))) continue;
    List->AddObject(ds->UserName(), ds);
  }
}

void TfrxReport::GetActiveDataSetList(TStrings* List) const {
  List->Clear();
  // The report's own list of enabled data sources is never filled here.
  if (FEngineOptions->UseGlobalDataSetList()) frxGetDataSetList(List);
}

bool TfrxReport::CaseSensitiveExpressions() const { return FExpressionCache->CaseSensitive(); }

void TfrxReport::SetCaseSensitiveExpressions(bool Value) { FExpressionCache->SetCaseSensitive(Value); }

void TfrxReport::AddFunction(const String& FuncName, const String& Category, const String& Description) {
  // Added by nobody in particular: a new build's preparation, which removes
  // what the report registered, keeps it.
  const TfsOwnerTag previous = FScript->AddedBy();
  FScript->SetAddedBy(nullptr);
  auto back = ScopeExit([this, previous] { FScript->SetAddedBy(previous); });
  FScript->AddMethod(
      FuncName,
      TfsCallMethodNewEvent([this](TObject*, TClass, const String& MethodName, TfsMethodHelper* Caller) -> Variant {
        if (!OnUserFunction) return Variant::Null();
        const int n = Caller->Count();
        Variant params = VarArrayCreate({0, n - 1}, varVariant);
        for (int i = 0; i < n; ++i) VarArrayPut(params, Caller->GetVParam(i), {i});
        const Variant result = OnUserFunction(MethodName, params);
        for (int i = 0; i < n; ++i) Caller->SetVParam(i, VarArrayGet(params, {i}));
        return result;
      }),
      Category, Description);
}

TfrxResolvedName& TfrxReport::FieldOf(const String& Name) const {
  TfrxResolvedName& e = FResolvedNames->Find(Name);
  if (e.NamesStamp != frxDataSetNamesStamp()) {
    // Data sources were named, renamed, added or removed since: the alias
    // is looked up again, and the field with it.
    e.NamesStamp = frxDataSetNamesStamp();
    e.DataSet = e.Alias.isEmpty() ? nullptr : GetDataset(e.Alias);
    e.Slot = TfrxFieldSlot();
  }
  return e;
}

void TfrxReport::GetDatasetAndField(const String& ComplexName, TfrxDataSet*& DataSet, String& Field) const {
  const TfrxResolvedName& e = FieldOf(ComplexName);
  DataSet = e.DataSet;
  Field = e.DataSet ? e.Field : String();
}

bool TfrxReport::DoGetValue(const String& Expr, Variant& Value) {
  Value = Variant::Null();

  TfrxFR2Events* fr2 = frxFR2Events();
  if (fr2->OnGetValue) {
    Variant v;
    fr2->OnGetValue(Expr, v);
    if (!v.IsEmpty()) {
      Value = v;
      return true;
    }
  }

  TfrxResolvedName& named = FieldOf(Expr);
  if (TfrxDataSet* ds = named.DataSet; ds && !named.Field.isEmpty()) {
    // A data source's own handler may ask for names too, thousands of them:
    // the entry stays while it is read.
    const String& field = named.Field;
    FResolvedNames->Hold(true);
    auto release = ScopeExit([this] { FResolvedNames->Hold(false); });
    Value = ds->GetValue(field, named.Slot);
    if (FEngineOptions->ConvertNulls() && Value.IsNull()) {
      switch (ds->GetFieldType(field)) {
        case fftNumeric: Value = Variant(0); break;
        case fftString: Value = Variant(String()); break;
        case fftBoolean: Value = Variant(false); break;
        case fftDateTime: break;  // no date stands for an empty one
      }
    }
    return true;
  }

  // A name equals a system variable's only at its length: the expressions
  // that are no field (most are longer) are not compared letter by letter.
  const bool sysLength = (FSysNameLengths >> std::min<qsizetype>(Expr.size(), 63)) & 1;
  const int sys = sysLength ? FSysVariables->IndexOf(Expr) : -1;
  if (sys >= 0) {
    TfrxCustomEngine* engine = Engine();
    TfrxCustomPreviewPages* pages = FPreviewPages;
    switch (TfrxSysVariable(sys)) {
      case svDate: Value = Variant::FromDateTime(engine->StartDate()); break;
      case svTime: Value = Variant::FromDateTime(engine->StartTime()); break;
      case svPage: Value = Variant(pages ? pages->GetLogicalPageNo() : 0); break;
      case svPageN: Value = Variant(pages ? pages->CurPage() + 1 : 0); break;
      case svTotalPages: Value = Variant(pages ? pages->GetLogicalTotalPages() : 0); break;
      case svTotalPagesN: Value = Variant(engine->TotalPages()); break;
      case svLine: Value = Variant(engine->CurLine()); break;
      case svLineN: Value = Variant(engine->CurLineThrough()); break;
      case svCopyName: Value = frxGlobalVariables()->Variables(QStringLiteral("CopyName0")); break;
    }
    return true;
  }

  if (OnGetValue || OnNewGetValue) {
    Variant v;
    if (OnGetValue) OnGetValue(Expr, v);
    if (OnNewGetValue) OnNewGetValue(this, Expr, v);
    if (!v.IsEmpty()) {
      Value = v;
      return true;
    }
  }

  const int var = FVariables->IndexOf(Expr);
  if (var >= 0) {
    const Variant v = FVariables->Items(var)->Value();
    if (!IsTextWithoutBreak(v)) {
      Value = v;
      return true;
    }
    // A one-line text is an expression; an empty one is just empty.
    if (v.AsString().trimmed().isEmpty()) {
      Value = v;
      return true;
    }
    const String key = Expr.toUpper();
    if (FVariablesInUse.contains(key)) {
      // The variable leads back to itself: one error line, no value.
      String msg = RtlMsg(SfrxVariableLoop, Expr);
      if (!CurObject().isEmpty()) msg = CurObject() + QStringLiteral(": ") + msg;
      FErrors->Add(msg);
      return true;
    }
    FVariablesInUse.insert(key);
    auto done = ScopeExit([&] { FVariablesInUse.remove(key); });
    Value = Calc(v.AsString());
    return true;
  }

  TfrxVariables* globals = frxGlobalVariables();
  const int global = globals->IndexOf(Expr);
  if (global >= 0) {
    Value = globals->Items(global)->Value();
    return true;
  }

  // A host that answers script names itself leaves the script's variables
  // alone.
  if (fr2->OnGetScriptValue) return false;
  if (TfsCustomVariable* item = IsIdentifier(Expr) ? FScript->FindLocal(Expr) : nullptr) {
    if (!dynamic_cast<TfsProcVariable*>(item) && !dynamic_cast<TfsMethodHelper*>(item)) {
      Value = item->GetValue();
      return true;
    }
  }
  return false;
}

// ---- expressions ------------------------------------------------------------------------------

Variant TfrxReport::Calc(const String& Expr, TfsScript* AScript) {
  return CalcIn(Expr, AScript ? AScript : FScript.get(), false);
}

Variant TfrxReport::CalcFromScript(const String& Expr) { return CalcIn(Expr, FScript.get(), true); }

Variant TfrxReport::CalcIn(const String& Expr, TfsScript* AScript, bool FromScript) {
  Variant value;
  if (DoGetValue(Expr, value)) return value;
  String error;
  value = FExpressionCache->Calc(Expr, error, AScript);
  if (error.isEmpty()) return value;
  if (error == QLatin1StringView(SZeroDivide) && FEngineOptions->IgnoreDevByZero()) return Variant::Null();
  if (FromScript) {
    error = frxResources()->Get(QStringLiteral("clErrorInExp")) + error;
  } else {
    if (!CurObject().isEmpty()) error = CurObject() + QStringLiteral(": ") + error;
    FErrors->Add(error);
  }
  throw Exception(error);
}

// ---- script functions -----------------------------------------------------------------------------

TfsScript* TfrxReport::RunningScript() const {
  TfsScript* running = FScript->ProgRunning();
  return running ? running : FScript.get();
}

Variant TfrxReport::ScriptGet(const String& Name) {
  Variant value;
  if (DoGetValue(Name, value)) return value;
  const int paren = int(Name.indexOf(QLatin1Char('(')));
  const String head = (paren < 0 ? Name : Name.left(paren)).trimmed().toUpper();
  if (head == QLatin1StringView("SUM") || head == QLatin1StringView("MIN") || head == QLatin1StringView("MAX") ||
      head == QLatin1StringView("AVG") || head == QLatin1StringView("COUNT"))
    return Calc(Name);
  if (TfrxFR2Events* fr2 = frxFR2Events(); fr2->OnGetScriptValue) {
    Variant params = VarArrayOf({Variant(Name)});
    return fr2->OnGetScriptValue(params);
  }
  FErrors->Add(frxResources()->Get(QStringLiteral("clUnknownVar")) + QLatin1Char(' ') + Name);
  return Variant::Null();
}

Variant TfrxReport::ScriptIIF(const Variant& Expr, const Variant& TrueValue, const Variant& FalseValue) {
  // Only the chosen branch is evaluated. A failure anywhere is the
  // expression's failure: it goes on to Calc and the error list.
  TfsScript* running = RunningScript();
  const Variant condition = Calc(VarToStr(Expr), running);
  const bool yes = condition.VType() == varBoolean && condition.AsBoolean();
  return Calc(VarToStr(yes ? TrueValue : FalseValue), running);
}

Variant TfrxReport::MacroArgument(const Variant& Arg) {
  if (!Arg.IsText()) return Arg;
  const String text = Arg.AsString().trimmed();
  if (text.isEmpty()) return Variant(0);
  return Calc(text, RunningScript());
}

Variant TfrxReport::ScriptAggregate(const String& Name, const String& Expr, const Variant& Band, const Variant& Flags) {
  const Variant band = MacroArgument(Band);
  const Variant flags = MacroArgument(Flags);
  auto* b = band.IsObject() ? dynamic_cast<TfrxBand*>(band.AsObject()) : nullptr;
  return Engine()->GetAggregateValue(Name, Expr, b, flags.IsNull() ? 0 : flags.AsInteger());
}

// ---- registration ----------------------------------------------------------------------------------

bool TfrxReport::PrepareScript() {
  FExpressionCache->Clear();
  FExpressionCache->SetScriptLanguage(ScriptLanguage());
  Engine()->NotifyList()->Clear();
  FVariablesInUse.clear();

  FLocalVariable = nullptr;
  FSelfVariable = nullptr;
  FScript->ClearItems(this);
  FScript->SetAddedBy(this);
  FScript->SetMainProg(true);
  auto owner = ScopeExit([this] { FScript->SetAddedBy(nullptr); });

  TList* all = AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    c->SetIsDesigning(false);
    c->BeforeStartReport();
    if (auto* picture = dynamic_cast<TfrxPictureView*>(c)) picture->SetPictureChangedFlag(true);
    if (!c->Name().isEmpty()) FScript->AddObject(c->Name(), c);
  }
  FScript->AddObject(QStringLiteral("Report"), this);
  FScript->AddObject(QStringLiteral("Engine"), Engine());
  FScript->AddObject(QStringLiteral("Outline"), FPreviewPages ? FPreviewPages->Outline() : nullptr);
  FScript->AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant::Null());
  FScript->AddVariable(QStringLiteral("Self"), QStringLiteral("TfrxView"), Variant::Null());

  auto param = [](TfsMethodHelper* Caller, int Index) { return Caller->GetVParam(Index); };
  FScript->AddOneArgMethod(QStringLiteral("function Get(Name: String): Variant"),
                           TfsCallMethodNewEvent([this](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
                             // The name is taken from where the argument keeps
                             // it, one count and not a value copied first. It
                             // is a copy still: a host's handler or a
                             // variable's expression may call Get again and so
                             // give the parameter a new name while this one is
                             // looked up.
                             const Variant& name = Caller->VParamRef(0);
                             const String* text = name.TextRef();
                             return ScriptGet(text ? *text : VarToStr(name));
                           }),
                           // The argument itself is no parameter that a
                           // nested Get could overwrite: read where it is.
                           [this](const Variant& Name) {
                             const String* text = Name.TextRef();
                             return text ? ScriptGet(*text) : ScriptGet(VarToStr(Name));
                           });
  FScript->AddMethod(QStringLiteral("procedure Set(Name: String; Value: Variant)"),
                     TfsCallMethodNewEvent([this, param](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
                       FVariables->SetVariables(VarToStr(param(Caller, 0)), param(Caller, 1));
                       return Variant::Null();
                     }));
  FScript->AddMethod(QStringLiteral("macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"),
                     TfsCallMethodNewEvent([this, param](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
                       return ScriptIIF(param(Caller, 0), param(Caller, 1), param(Caller, 2));
                     }));
  for (const char* name : {"SUM", "AVG", "MIN", "MAX"}) {
    const String fn = QLatin1StringView(name);
    FScript->AddMethod(
        QStringLiteral("macrofunction %1(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant").arg(fn),
        TfsCallMethodNewEvent([this, param, fn](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
          return ScriptAggregate(fn, VarToStr(param(Caller, 0)), param(Caller, 1), param(Caller, 2));
        }));
  }
  FScript->AddMethod(QStringLiteral("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"),
                     TfsCallMethodNewEvent([this, param](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
                       return ScriptAggregate(QStringLiteral("COUNT"), String(), param(Caller, 0), param(Caller, 1));
                     }));
  if (TfrxFR2Events* fr2 = frxFR2Events(); fr2->OnPrepareScript) fr2->OnPrepareScript(this);

  FLocalVariable = FScript->FindLocal(QStringLiteral("Value"));
  FSelfVariable = FScript->FindLocal(QStringLiteral("Self"));
  if (FLocalVariable) FLocalVariable->SetValue(FLocalValue);
  if (FSelfVariable) FSelfVariable->SetValue(FSelfValue);
  // A script longer than the script engine compiles is not handed to it
  // (its lines would take far more room there than here).
  const qint64 scriptLength = FScriptText->Lines().Text.size() + 2 * qint64(FScriptText->Count());
  const TfrxWideStrings::TCut cut = FScriptText->TakeCut();
  if (scriptLength > fsMaxSourceLength || cut.Lines > 0 || cut.Length > 0) {
    FScript->Lines()->Clear();
    FErrors->Add(fsMessages().STooLarge.arg(fsMaxSourceLength));
  } else {
    FScript->Lines()->Assign(FScriptText.get());
  }
  FScript->SetSyntaxType(ScriptLanguage());
  return true;
}

Variant TfrxReport::LocalValue() const { return FLocalVariable ? FLocalVariable->GetValue() : FLocalValue; }

void TfrxReport::SetLocalValue(const Variant& Value) {
  FLocalValue = Value;
  if (FLocalVariable) FLocalVariable->SetValue(Value);
}

Variant TfrxReport::SelfValue() const { return FSelfVariable ? FSelfVariable->GetValue() : FSelfValue; }

void TfrxReport::SetSelfValue(const Variant& Value) {
  FSelfValue = Value;
  if (FSelfVariable) FSelfVariable->SetValue(Value);
}

void TfrxReport::SetTerminated(bool Value) {
  FTerminated = Value;
  if (Value) FScript->Terminate();
}

// ---- events around printing ------------------------------------------------------------------------

void TfrxReport::DoBeforePrint(TfrxReportComponent* Obj) {
  if (OnBeforePrint) OnBeforePrint(Obj);
  DoNotifyEvent(Obj, Obj->OnBeforePrint());
}

void TfrxReport::DoAfterPrint(TfrxReportComponent* Obj) {
  if (OnAfterPrint) OnAfterPrint(Obj);
  DoNotifyEvent(Obj, Obj->OnAfterPrint());
}

void TfrxReport::DoNotifyEvent(TObject*, const String&, bool) {}
