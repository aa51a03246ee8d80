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
#include "script/Expressions.h"
#include "script/Routines.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/Syntax.h"
#include "script/ValueBounds.h"

#include <QVarLengthArray>

#include <algorithm>
#include <vector>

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

// The library functions a kept expression may call: each gives the same
// value for the same arguments (under the process's format settings, which
// a build does not change) and changes nothing.
bool IsPlainFunction(QStringView Name) {
  static constexpr QLatin1StringView kNames[] = {
      QLatin1StringView("StrToFloat"),     QLatin1StringView("StrToInt"),  QLatin1StringView("StrToInt64"),
      QLatin1StringView("FloatToStr"),     QLatin1StringView("IntToStr"),  QLatin1StringView("FormatFloat"),
      QLatin1StringView("FormatDateTime"), QLatin1StringView("DateToStr"), QLatin1StringView("TimeToStr"),
      QLatin1StringView("DateTimeToStr"),  QLatin1StringView("Copy"),      QLatin1StringView("Trim"),
      QLatin1StringView("Uppercase"),      QLatin1StringView("Lowercase"), QLatin1StringView("Length"),
      QLatin1StringView("Round"),          QLatin1StringView("Trunc"),     QLatin1StringView("Int"),
      QLatin1StringView("Frac"),           QLatin1StringView("Abs")};
  for (QLatin1StringView n : kNames)
    if (Name.compare(n, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsNameStart(QChar C) { return C == QLatin1Char('_') || (C.unicode() < 128 && C.isLetter()); }
bool IsNamePart(QChar C) { return IsNameStart(C) || (C >= QLatin1Char('0') && C <= QLatin1Char('9')); }

// An expression of the report's default language made only of numbers,
// quoted texts, the operators + - * /, brackets, commas, calls of plain
// functions (Calls gets their names) and names in angle brackets (Refs
// gets the names). False for anything else: a variable, a comparison, any
// other call or word.
bool IsPlainExpression(const String& Text, QStringList& Refs, QStringList& Calls) {
  // A comment could hide a name from the reading below (a quote in it
  // would be taken for a text's start).
  if (Text.contains(QLatin1StringView("(*")) || Text.contains(QLatin1StringView("//"))) return false;
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = Text.at(i);
    if (c.isSpace() || QStringView(u"+-*/(),").contains(c)) {
      ++i;
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      while (i < n &&
             ((Text.at(i) >= QLatin1Char('0') && Text.at(i) <= QLatin1Char('9')) || Text.at(i) == QLatin1Char('.')))
        ++i;
      if (i < n && IsNamePart(Text.at(i))) return false;  // 1e5, 0x10: not read here
    } else if (c == QLatin1Char('\'')) {
      const qsizetype close = Text.indexOf(QLatin1Char('\''), i + 1);
      if (close < 0) return false;
      i = close + 1;
    } else if (c == QLatin1Char('<')) {
      const qsizetype close = Text.indexOf(QLatin1Char('>'), i + 1);
      if (close <= i + 1) return false;
      const QStringView name = QStringView(Text).mid(i + 1, close - i - 1);
      // A quote in a name would end the text its call is given.
      if (name.contains(QLatin1Char('<')) || name.contains(QLatin1Char('\''))) return false;
      Refs << name.toString();
      i = close + 1;
    } else if (IsNameStart(c)) {
      qsizetype j = i;
      while (j < n && IsNamePart(Text.at(j))) ++j;
      const QStringView name = QStringView(Text).mid(i, j - i);
      qsizetype k = j;
      while (k < n && Text.at(k).isSpace()) ++k;
      if (k >= n || Text.at(k) != QLatin1Char('(') || !IsPlainFunction(name)) return false;
      Calls << name.toString();
      i = j;
    } else {
      return false;
    }
  }
  return true;
}

// The key of a plain expression's kept value: the text without the spaces
// around it and the brackets that enclose all of it. One pass finds where
// each bracket closes.
String KeptKey(const String& Text) {
  QStringView t = QStringView(Text).trimmed();
  std::vector<qsizetype> closes(size_t(t.size()), -1);
  std::vector<qsizetype> open;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('<')) {
      const qsizetype end = t.indexOf(c == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char('\''), i + 1);
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('(')) {
      open.push_back(i);
    } else if (c == QLatin1Char(')') && !open.empty()) {
      closes[size_t(open.back())] = i;
      open.pop_back();
    }
  }
  // "(a)+(b)" stays as it is: its first bracket closes before the end.
  qsizetype from = 0, to = t.size() - 1;
  while (from < to && t.at(from) == QLatin1Char('(') && closes[size_t(from)] == to) {
    ++from;
    --to;
    while (from <= to && t.at(from).isSpace()) ++from;
    while (to >= from && t.at(to).isSpace()) --to;
  }
  return t.mid(from, to - from + 1).toString();
}

// Reads a plain expression's key into the parts the report computes itself
// (TfrxDirectNode), bound as the script binds them: "*" and "/" before "+"
// and "-", each from left to right, brackets first. False for anything else
// it meets (a sign before an operand, two operands in a row, a call that
// does not give each parameter an argument, a deep or long text): the
// script computes those.
class TDirectReader {
 public:
  using TMethodOf = TfsMethodHelper* (*)(TfsScript* Script, const String& Name);
  TDirectReader(QStringView Text, TfsScript* Script, TMethodOf MethodOf)
      : FText(Text), FScript(Script), FMethodOf(MethodOf) {}
  bool Read(TfrxDirectNode& Root) {
    if (!Expression(Root, 0)) return false;
    Skip();
    return FPos == FText.size();
  }

 private:
  static constexpr int kMaxDepth = 16;
  static constexpr int kMaxParts = 48;

  void Skip() {
    while (FPos < FText.size() && FText.at(FPos).isSpace()) ++FPos;
  }
  bool At(char16_t C) const { return FPos < FText.size() && FText.at(FPos) == QChar(C); }

  static void Combine(TfrxDirectNode& Node, TfsOperatorType Op, TfrxDirectNode&& Right) {
    TfrxDirectNode left = std::move(Node);
    Node = TfrxDirectNode();
    Node.Kind = TfrxDirectNode::dnOperator;
    Node.Operator = fsBinaryOperator(Op);
    Node.Operands.push_back(std::move(left));
    Node.Operands.push_back(std::move(Right));
  }

  bool Expression(TfrxDirectNode& Node, int Depth) {
    if (!Term(Node, Depth)) return false;
    for (;;) {
      Skip();
      if (!At(u'+') && !At(u'-')) return true;
      const TfsOperatorType op = At(u'+') ? opPlus : opMinus;
      ++FPos;
      TfrxDirectNode right;
      if (!Term(right, Depth)) return false;
      Combine(Node, op, std::move(right));
    }
  }

  bool Term(TfrxDirectNode& Node, int Depth) {
    if (!Factor(Node, Depth)) return false;
    for (;;) {
      Skip();
      if (!At(u'*') && !At(u'/')) return true;
      const TfsOperatorType op = At(u'*') ? opMul : opDivFloat;
      ++FPos;
      TfrxDirectNode right;
      if (!Factor(right, Depth)) return false;
      Combine(Node, op, std::move(right));
    }
  }

  bool Factor(TfrxDirectNode& Node, int Depth) {
    if (Depth > kMaxDepth || ++FParts > kMaxParts) return false;
    Skip();
    const qsizetype n = FText.size();
    if (FPos >= n) return false;
    const QChar c = FText.at(FPos);
    if (c == QLatin1Char('(')) {
      ++FPos;
      if (!Expression(Node, Depth + 1)) return false;
      Skip();
      if (!At(u')')) return false;
      ++FPos;
      return true;
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      // Digits, and a fraction's digits after one point.
      const qsizetype from = FPos;
      auto digits = [&] {
        const qsizetype at = FPos;
        while (FPos < n && FText.at(FPos) >= QLatin1Char('0') && FText.at(FPos) <= QLatin1Char('9')) ++FPos;
        return FPos > at;
      };
      digits();
      if (At(u'.')) {
        ++FPos;
        if (!digits()) return false;
      }
      if (FPos < n && (IsNamePart(FText.at(FPos)) || FText.at(FPos) == QLatin1Char('.'))) return false;
      try {
        Node.Value = ParserStringToVariant(FText.mid(from, FPos - from).toString());
      } catch (const Exception&) {
        return false;
      }
      return true;
    }
    if (c == QLatin1Char('\'')) {
      // A text without a quote in it (a doubled quote is left to the script).
      const qsizetype close = FText.indexOf(QLatin1Char('\''), FPos + 1);
      if (close < 0 || (close + 1 < n && FText.at(close + 1) == QLatin1Char('\''))) return false;
      Node.Value = ParserStringToVariant(FText.mid(FPos, close - FPos + 1).toString());
      FPos = close + 1;
      return true;
    }
    if (c == QLatin1Char('<')) {
      const qsizetype close = FText.indexOf(QLatin1Char('>'), FPos + 1);
      if (close <= FPos + 1) return false;
      Node.Kind = TfrxDirectNode::dnField;
      Node.Ref = FText.mid(FPos + 1, close - FPos - 1).toString();
      FPos = close + 1;
      return true;
    }
    if (!IsNameStart(c)) return false;
    const qsizetype from = FPos;
    while (FPos < n && IsNamePart(FText.at(FPos))) ++FPos;
    TfsMethodHelper* method = FMethodOf(FScript, FText.mid(from, FPos - from).toString());
    Skip();
    if (!method || !At(u'(')) return false;
    ++FPos;
    Node.Kind = TfrxDirectNode::dnCall;
    Node.Method = method;
    Skip();
    if (At(u')')) {
      ++FPos;
    } else {
      for (;;) {
        TfrxDirectNode& arg = Node.Operands.emplace_back();
        if (!Expression(arg, Depth + 1)) return false;
        Skip();
        if (At(u')')) {
          ++FPos;
          break;
        }
        if (!At(u',')) return false;
        ++FPos;
      }
    }
    // Each parameter an argument, taken as a value: no default filled in,
    // no argument written back, no text handed over for its value.
    if (Node.Operands.size() != size_t(method->Count()) || method->IsMacro() || method->IndexMethod()) return false;
    for (int k = 0; k < method->Count(); ++k)
      if (method->Params(k)->IsVarParam()) return false;
    return true;
  }

  QStringView FText;
  qsizetype FPos = 0;
  int FParts = 0;
  TfsScript* FScript;
  TMethodOf FMethodOf;
};

}  // namespace

// ---- the name chain -----------------------------------------------------------------------

TfrxResolvedName& TfrxNameResolutions::Lookup(const String& Name) {
  if (auto it = FIndex.constFind(Name); it != FIndex.cend()) return **it;
  if (FEntries.size() >= 4096 && FHeld == 0) {
    FIndex.clear();
    FRecent.fill(TRecent());
    FEntries.clear();
    // The kept values name entries.
    FKeptIndex.clear();
    FKept.clear();
    ++FFlushes;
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

TfrxKeptValue& TfrxNameResolutions::KeptFor(const String& Key) {
  if (auto it = FKeptIndex.constFind(Key); it != FKeptIndex.cend()) return **it;
  TfrxKeptValue& k = FKept.emplace_back();
  FKeptIndex.insert(Key, &k);
  return k;
}

void TfrxNameResolutions::ForgetKept() {
  for (TEntry& e : FEntries) {
    e.Keep = TEntry::kpUnknown;
    e.Kept = nullptr;
  }
  FKeptIndex.clear();
  FKept.clear();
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

Variant TfrxReport::FieldValue(TfrxResolvedName& Named) {
  // A data source's own handler may ask for names too, thousands of them:
  // the entry stays while it is read.
  TfrxDataSet* ds = Named.DataSet;
  const String& field = Named.Field;
  FResolvedNames->Hold(true);
  auto release = ScopeExit([this] { FResolvedNames->Hold(false); });
  Variant value = ds->GetValue(field, Named.Slot);
  if (FEngineOptions->ConvertNulls() && value.IsNull()) {
    // The type is the slot's field's while the slot holds it (a data
    // source that keeps no slot leaves its stamp 0: asked every time).
    if (Named.Slot.Stamp == 0 || Named.SlotTypeStamp != Named.Slot.Stamp) {
      Named.SlotType = ds->GetFieldType(field);
      Named.SlotTypeStamp = Named.Slot.Stamp;
    }
    switch (Named.SlotType) {
      case fftNumeric: value = Variant(0); break;
      case fftString: value = Variant(String()); break;
      case fftBoolean: value = Variant(false); break;
      case fftDateTime: break;  // no date stands for an empty one
    }
  }
  return value;
}

bool TfrxReport::DoGetValue(const String& Expr, Variant& Value) {
  TfrxResolvedName* named = nullptr;
  return DoGetValueIn(Expr, Value, named);
}

bool TfrxReport::DoGetValueIn(const String& Expr, Variant& Value, TfrxResolvedName*& Named) {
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
  if (named.DataSet && !named.Field.isEmpty()) {
    Value = FieldValue(named);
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

  // Whether the text is an identifier, found once for its entry. The entry
  // is handed on (to keep the expression's value) only while the entries
  // stay: a host's handler or a variable's expression below may ask for
  // names enough to have them forgotten.
  if (named.Identifier < 0) named.Identifier = IsIdentifier(Expr) ? 1 : 0;
  const bool identifier = named.Identifier;
  const quint64 flushes = FResolvedNames->Flushes();
  auto handOn = [&] { Named = FResolvedNames->Flushes() == flushes ? &named : nullptr; };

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
  if (fr2->OnGetScriptValue) {
    handOn();
    return false;
  }
  if (TfsCustomVariable* item = identifier ? FScript->FindLocal(Expr) : nullptr) {
    if (!dynamic_cast<TfsProcVariable*>(item) && !dynamic_cast<TfsMethodHelper*>(item)) {
      Value = item->GetValue();
      return true;
    }
  }
  handOn();
  return false;
}

// ---- expressions ------------------------------------------------------------------------------

Variant TfrxReport::Calc(const String& Expr, TfsScript* AScript) {
  return CalcIn(Expr, AScript ? AScript : FScript.get(), false);
}

Variant TfrxReport::CalcFromScript(const String& Expr) { return CalcIn(Expr, FScript.get(), true); }

bool TfrxReport::FindKeeping(TfrxResolvedName& Named) {
  // Named stays while its names are looked up.
  FResolvedNames->Hold(true);
  auto release = ScopeExit([this] { FResolvedNames->Hold(false); });
  Named.Keep = TfrxResolvedName::kpNever;
  if (FExpressionCache->ScriptLanguage().compare(QLatin1StringView("RovaduDadudo"), Qt::CaseInsensitive) != 0)
    return false;
  QStringList refs, calls;
  if (!IsPlainExpression(Named.Text, refs, calls)) return false;
  // The library's own function, not one of the report's script or host
  // of the same name.
  for (const String& call : calls)
    if (FScript->FindLocal(call) || !dynamic_cast<TfsMethodHelper*>(FScript->Find(call))) return false;
  if (refs.size() > TfrxKeptValue::kMaxReads) return false;
  std::vector<TfrxResolvedName*> reads;
  for (const String& ref : refs) {
    TfrxResolvedName& r = FieldOf(ref);
    if (!r.DataSet || r.Field.isEmpty()) return false;
    reads.push_back(&r);
  }
  const String key = KeptKey(Named.Text);
  TfrxKeptValue& kept = FResolvedNames->KeptFor(key);
  kept.Reads = std::move(reads);
  // The fields go through the report's own Get (not one of the script's of
  // the same name).
  auto* get = dynamic_cast<TfsMethodHelper*>(FScript->FindLocal(QStringLiteral("Get")));
  if (!kept.Direct && (refs.isEmpty() || (get && get->OneArgHandler()))) {
    TfrxDirectNode tree;
    TDirectReader reader(key, FScript.get(), [](TfsScript* Script, const String& Name) {
      return dynamic_cast<TfsMethodHelper*>(Script->Find(Name));
    });
    if (reader.Read(tree)) {
      // Each field's entry, as the name chain finds it (the entries and the
      // kept values are forgotten together).
      std::vector<TfrxDirectNode*> parts{&tree};
      while (!parts.empty()) {
        TfrxDirectNode* part = parts.back();
        parts.pop_back();
        if (part->Kind == TfrxDirectNode::dnField) part->Named = &FieldOf(part->Ref);
        for (TfrxDirectNode& operand : part->Operands) parts.push_back(&operand);
      }
      // A field alone, or a function of one value on one field, has no type
      // to go wrong: not compiled first.
      const bool simplest = tree.Kind == TfrxDirectNode::dnField ||
                            (tree.Kind == TfrxDirectNode::dnCall && tree.Operands.size() == 1 &&
                             tree.Operands[0].Kind == TfrxDirectNode::dnField && tree.Method->OneArgHandler());
      kept.Tree = std::move(tree);
      kept.Direct = true;
      kept.Compiled = simplest;
    }
  }
  Named.Kept = &kept;
  Named.Keep = TfrxResolvedName::kpKept;
  return true;
}

bool TfrxReport::ReadStamps(const TfrxKeptValue& Kept, quint64* Stamps, quint64* SlotStamps) {
  const quint64 names = frxDataSetNamesStamp();
  size_t i = 0;
  for (TfrxResolvedName* r : Kept.Reads) {
    if (r->NamesStamp != names) FieldOf(r->Text);  // found again under the new names
    const quint64 stamp = r->DataSet ? r->DataSet->ReadStamp(r->Field, r->Slot) : 0;
    if (stamp == 0) return false;
    SlotStamps[i] = r->Slot.Stamp;
    Stamps[i++] = stamp;
  }
  return true;
}

bool TfrxReport::KeptCurrent(const TfrxKeptValue& Kept) const {
  // A host that answers names itself may answer a field otherwise.
  if (!Kept.Valid || Kept.ConvertNulls != FEngineOptions->ConvertNulls() || frxFR2Events()->OnGetValue) return false;
  const quint64 names = frxDataSetNamesStamp();
  for (size_t i = 0; i < Kept.Reads.size(); ++i) {
    TfrxResolvedName* r = Kept.Reads[i];
    if (r->NamesStamp != names || !r->DataSet || r->DataSet->ReadStamp(r->Field, r->Slot) != Kept.Stamps[i] ||
        r->Slot.Stamp != Kept.SlotStamps[i])
      return false;
  }
  return true;
}

Variant TfrxReport::CalcIn(const String& Expr, TfsScript* AScript, bool FromScript) {
  Variant value;
  TfrxResolvedName* named = nullptr;
  if (DoGetValueIn(Expr, value, named)) return value;
  String error;
  // An expression that reads nothing but fields is computed once while
  // they stay on their records unchanged (in the report's own script, where
  // the library's functions are the ones found); one of the simplest shapes
  // without the script.
  TfrxKeptValue* kept = named && AScript == FScript.get() &&
                                (named->Keep == TfrxResolvedName::kpKept ||
                                 (named->Keep == TfrxResolvedName::kpUnknown && FindKeeping(*named)))
                            ? named->Kept
                            : nullptr;
  const bool keep = kept && kept->Worth();
  if (keep && KeptCurrent(*kept)) {
    ++kept->Hits;
    return kept->Value;
  }
  if (keep || (kept && kept->Direct)) {
    // The entries stay while the expression asks for names.
    FResolvedNames->Hold(true);
    auto release = ScopeExit([this] { FResolvedNames->Hold(false); });
    kept->Valid = false;
    // The stamps before: a plain expression moves no record, and a data
    // source not open yet (which its first read opens) gives none.
    TfrxKeptValue::TStamps stamps{}, slotStamps{};
    const bool stamped = keep && !frxFR2Events()->OnGetValue && ReadStamps(*kept, stamps.data(), slotStamps.data());
    if (kept->Direct && kept->Compiled) {
      // What the compiled function would do, without running it: its Gets,
      // its calls and operators, a failure its message.
      try {
        try {
          value = DirectValue(kept->Tree);
        } catch (const std::bad_alloc&) {
          fsOutOfMemory();  // as a compiled function reports it
        }
      } catch (const Exception& e) {
        value = Variant::Null();
        error = e.Message();
      }
    } else {
      value = FExpressionCache->Calc(Expr, error, AScript);
      // Once the script has compiled the text, its type errors are known to
      // be none: the parts are computed without it from then on.
      if (kept->Direct) kept->Compiled = FExpressionCache->Compiled(Expr);
    }
    if (error.isEmpty()) {
      if (stamped) {
        kept->Value = value;
        kept->Stamps = stamps;
        kept->SlotStamps = slotStamps;
        kept->ConvertNulls = FEngineOptions->ConvertNulls();
        kept->Valid = true;
        ++kept->Stores;
      }
      return value;
    }
  } else {
    value = FExpressionCache->Calc(Expr, error, AScript);
    if (error.isEmpty()) return value;
  }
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

Variant TfrxReport::DirectValue(const TfrxDirectNode& Node) {
  switch (Node.Kind) {
    case TfrxDirectNode::dnConst: return Node.Value;
    case TfrxDirectNode::dnField: {
      // Get's way to the field, from the field's entry: a host that answers
      // names itself, or a name that is no field now, takes all of it.
      if (TfrxResolvedName* named = Node.Named; named && !frxFR2Events()->OnGetValue) {
        if (named->NamesStamp != frxDataSetNamesStamp()) FieldOf(named->Text);
        if (named->DataSet && !named->Field.isEmpty()) return FieldValue(*named);
      }
      return ScriptGet(Node.Ref);
    }
    case TfrxDirectNode::dnOperator: {
      const Variant left = DirectValue(Node.Operands[0]);
      const Variant right = DirectValue(Node.Operands[1]);
      return Node.Operator(left, right);
    }
    case TfrxDirectNode::dnCall: break;
  }
  // The call as the script makes it: a function of one value its
  // argument's own handler, any other its parameters written once every
  // argument is computed.
  TfsMethodHelper* method = Node.Method;
  const size_t argc = Node.Operands.size();
  if (const TfsOneArgEvent* oneArg = method->OneArgHandler(); oneArg && argc == 1) {
    const TfrxDirectNode& arg = Node.Operands[0];
    return arg.Kind == TfrxDirectNode::dnConst ? (*oneArg)(arg.Value) : (*oneArg)(DirectValue(arg));
  }
  QVarLengthArray<Variant, 4> args;
  for (const TfrxDirectNode& arg : Node.Operands)
    args.append(arg.Kind == TfrxDirectNode::dnConst ? Variant() : DirectValue(arg));
  for (size_t k = 0; k < argc; ++k)
    if (Node.Operands[k].Kind == TfrxDirectNode::dnConst)
      method->Params(int(k))->SetValue(Node.Operands[k].Value);
    else
      method->Params(int(k))->TakeValue(std::move(args[qsizetype(k)]));
  method->SetParentRef(nullptr);
  if (!method->ParentValue().IsNull()) method->SetParentValue(Variant::Null());
  method->SetProg(FExpressionCache->Script());
  method->SetParentClass(nullptr);
  method->SetNeedResult(true);
  return method->GetValue();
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
  // The script's functions may be others now.
  FResolvedNames->ForgetKept();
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
