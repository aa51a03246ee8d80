// TfsILParser, second stage: the program tree builder. It walks the
// intermediate script and adds variables, constants, routines and
// statements to the program, checking names and types as it goes. The
// first error stops the build and becomes the program's error.

#include "script/ILParser.h"

#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/Statements.h"
#include "script/Syntax.h"
#include "script/XMLDocument.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <memory>

TfsXMLItem* fsGrammarTypes(const TfsCompiledGrammar* Grammar);

namespace {

inline bool Is(const TfsXMLItem* x, const char* name) {
  return x->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
inline String TextOf(const TfsXMLItem* x) { return fsILProp(x, QLatin1StringView("text")); }
inline String PosOf(const TfsXMLItem* x) { return fsILProp(x, QLatin1StringView("pos")); }

TfsXMLItem* Child(const TfsXMLItem* x, const char* name) {
  for (int i = 0; i < x->Count(); ++i)
    if (Is(x->Items(i), name)) return x->Items(i);
  return nullptr;
}

String Quoted(const String& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

}  // namespace

String fsILProp(const TfsXMLItem* Item, QLatin1StringView Name) {
  const String& t = Item->Text();
  const int n = int(Name.size());
  const int len = int(t.size());
  for (int i = 0; i + n + 1 < len; ++i) {
    if (i > 0 && t[i - 1] != QLatin1Char(' ')) continue;
    if (t[i + n] != QLatin1Char('=') || t[i + n + 1] != QLatin1Char('"')) continue;
    if (QStringView(t).mid(i, n).compare(Name, Qt::CaseInsensitive) != 0) continue;
    const int start = i + n + 2;
    int end = t.indexOf(QLatin1Char('"'), start);
    if (end < 0) end = len;
    const QStringView v = QStringView(t).mid(start, end - start);
    return v.contains(QLatin1Char('&')) ? XMLToStr(v.toString()) : v.toString();
  }
  return String();
}

// ---------------------------------------------------------------- errors, names, types

void TfsILParser::Error(const String& Msg) { throw EfsError(Msg); }

void TfsILParser::SetErrorPos(TfsXMLItem* xi) {
  const String p = PosOf(xi);
  if (!p.isEmpty()) FErrorPos = p;
}

void TfsILParser::CheckIdent(TfsScript* Prog, const String& Name) {
  if (Prog->FindLocal(Name)) Error(fsMessages().SIdRedeclared + Quoted(Name));
}

TfsCustomVariable* TfsILParser::FindVar(TfsScript* Prog, const String& Name) {
  if (TfsCustomVariable* v = Prog->Find(Name)) return v;
  if (FNeedDeclareVars) Error(fsMessages().SIdUndeclared + Quoted(Name));
  // Undeclared names become Variant variables of the whole program.
  auto v = std::make_unique<TfsVariable>(Name, fvtVariant, String());
  v->SetValue(Variant::Null());
  v->SetSourceUnit(FUnitName);
  v->OnGetVarValue = FProgram->OnGetVarValue;
  return FProgram->Add(Name, std::move(v));
}

TfsClassVariable* TfsILParser::FindClass(const String& TypeName) {
  TfsClassVariable* c = FProgram->FindClass(TypeName);
  if (!c) Error(fsMessages().SUnknownType + Quoted(TypeName));
  return c;
}

namespace {

String Alias(TfsXMLItem* types, const String& name) {
  if (!types) return String();
  for (int i = 0; i < types->Count(); ++i)
    if (types->Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
      return types->Items(i)->GetProp(QStringLiteral("type"));
  return String();
}

}  // namespace

TfsVarType TfsILParser::FindType(String TypeName) {
  String alias;
  if (FProgRoot) alias = Alias(Child(FProgRoot, "types"), TypeName);
  if (alias.isEmpty() && FProgRoot) {
    // a routine's element: the types of the program it stands in
    for (TfsXMLItem* p = FProgRoot->Parent(); p && alias.isEmpty(); p = p->Parent())
      if (Is(p, "program")) alias = Alias(Child(p, "types"), TypeName);
  }
  if (alias.isEmpty() && FGrammar) {
    alias = Alias(fsGrammarTypes(FGrammar.get()), TypeName);
  }
  if (!alias.isEmpty()) TypeName = alias;
  const TfsVarType t = StrToVarType(TypeName, FProgram);
  if (t == fvtClass) FindClass(TypeName);
  return t;
}

void TfsILParser::CheckTypeCompatibility(TfsCustomVariable* Target, TfsCustomVariable* Source) {
  if (!AssignCompatible(Target, Source, FProgram))
    Error(fsMessages().SIncompatibleTypes + QStringLiteral(": '") + Target->GetFullTypeName() + QStringLiteral("', '") +
          Source->GetFullTypeName() + QLatin1Char('\''));
}

void TfsILParser::CheckAssignable(TfsCustomVariable* Target, TfsCustomVariable* Source, const String& Pos) {
  if (!Pos.isEmpty()) FErrorPos = Pos;
  CheckTypeCompatibility(Target, Source);
}

String TfsILParser::SourceText(const String& From, const String& To) {
  if (From.isEmpty() || To.isEmpty() || !FUnitTexts) return String();
  TSourceText* src = nullptr;
  for (TSourceText& t : FSourceTexts)
    if (t.Unit.compare(FUnitName, Qt::CaseInsensitive) == 0) src = &t;
  if (!src) {
    const String* text = nullptr;
    for (const auto& [unit, t] : *FUnitTexts)
      if (unit.compare(FUnitName, Qt::CaseInsensitive) == 0) {
        text = &t;
        break;
      }
    if (!text) return String();
    // Positions are converted on a tokenizer holding that text.
    FSourceTexts.push_back({FUnitName, *text, std::make_unique<TfsParser>()});
    src = &FSourceTexts.back();
    src->Parser->SetText(src->Text);
  }
  TPoint a, b;
  try {
    a = fsPosToPoint(From);
    b = fsPosToPoint(To);
  } catch (const Exception&) {
    return String();
  }
  const int pa = src->Parser->GetPlainPosition(a), pb = src->Parser->GetPlainPosition(b);
  if (pa < 1 || pb < pa || pb > src->Text.size() + 1) return String();
  return src->Text.mid(pa - 1, pb - pa);
}

// An element that lacks a part every such element has: intermediate code
// that no parser wrote.
void TfsILParser::NeedChildren(TfsXMLItem* xi, int Count) {
  if (xi->Count() < Count) RaiseMsg<EfsError>(SfsInvalidFileFormat);
}

// ---------------------------------------------------------------- whole build

void TfsILParser::ParseILScript(TfsXMLDocument* Doc) {
  FWithList.clear();
  FProgram->SetErrorUnit(String());
  FUnitName.clear();
  FErrorPos.clear();
  try {
    DoProgram(Doc->Root(), FProgram);
    FProgram->SetErrorPos(String());
  } catch (const Exception& e) {
    FProgram->SetErrorMsg(e.Message());
    FProgram->SetErrorPos(FErrorPos);
    FProgram->SetErrorUnit(FUnitName);
  }
  FWithList.clear();
}

void TfsILParser::DoProgram(TfsXMLItem* xi, TfsScript* Prog) {
  TValueRestorer<TfsXMLItem*> root(FProgRoot, xi);
  DeclareRoutines(xi, Prog);
  for (int i = 0; i < xi->Count(); ++i) DoStmt(xi->Items(i), Prog, Prog->Statement());
}

void TfsILParser::DeclareRoutines(TfsXMLItem* xi, TfsScript* Prog) {
  for (int i = 0; i < xi->Count(); ++i) {
    TfsXMLItem* c = xi->Items(i);
    if (Is(c, "procedure") || Is(c, "function"))
      DeclareRoutine(c, Prog);
    else if (Is(c, "compoundstmt"))
      DeclareRoutines(c, Prog);
  }
}

void TfsILParser::DeclareRoutine(TfsXMLItem* xi, TfsScript* Prog) {
  SetErrorPos(xi);
  std::unique_ptr<TfsProcVariable> proc;
  TfsXMLItem* nameItem = Child(xi, "name");
  if (!nameItem && xi->Count() > 0) nameItem = xi->Items(0);
  const String name = nameItem ? TextOf(nameItem) : String();
  if (Is(xi, "procedure")) {
    if (nameItem) SetErrorPos(nameItem);
    CheckIdent(Prog, name);
    proc = std::make_unique<TfsProcVariable>(name, fvtVariant, String(), Prog, false);
  } else {
    TfsVarType t = fvtVariant;
    String typeName;
    if (TfsXMLItem* typeItem = Child(xi, "type")) {
      SetErrorPos(typeItem);
      typeName = TextOf(typeItem);
      t = FindType(typeName);
    }
    if (nameItem) SetErrorPos(nameItem);
    CheckIdent(Prog, name);
    const bool isFunc = typeName.compare(QLatin1String("void"), Qt::CaseInsensitive) != 0;
    proc = std::make_unique<TfsProcVariable>(name, t, typeName, Prog, isFunc);
  }
  proc->SetSourcePos(PosOf(xi));
  proc->SetSourceUnit(FUnitName);
  TfsProcVariable* routine = Prog->Add(name, std::move(proc));
  for (int i = 0; i < xi->Count(); ++i)
    if (Is(xi->Items(i), "parameters")) DoParameters(xi->Items(i), routine);
}

void TfsILParser::DoParameters(TfsXMLItem* xi, TfsProcVariable* Proc) {
  bool nextByRef = false;
  for (int i = 0; i < xi->Count(); ++i) {
    TfsXMLItem* c = xi->Items(i);
    if (Is(c, "varparams")) {
      nextByRef = true;
      continue;
    }
    if (!Is(c, "var")) continue;
    for (int k = 0; k < c->Count(); ++k) {
      TfsXMLItem* id = c->Items(k);
      if (!Is(id, "ident")) continue;
      const bool byRef = nextByRef || (k > 0 && Is(c->Items(k - 1), "varparam"));
      SetErrorPos(id);
      const String name = TextOf(id);
      CheckIdent(Proc->Prog(), name);
      DeclareVar(c, Proc->Prog(), name, nullptr, Proc, byRef);
    }
    nextByRef = false;
  }
}

// ---------------------------------------------------------------- declarations

void TfsILParser::DeclareVar(TfsXMLItem* xi, TfsScript* Prog, const String& Name, TfsStatement* Stmt,
                             TfsProcVariable* Proc, bool IsVarParam) {
  TfsXMLItem* typeItem = Child(xi, "type");
  const String typeName = typeItem ? TextOf(typeItem) : QStringLiteral("Variant");
  const bool postfix = typeItem && xi->Items(0) != typeItem;
  if (typeItem) SetErrorPos(typeItem);
  TfsVarType typ = FindType(typeName);

  Variant value;
  switch (typ) {
    case fvtBool: value = Variant(false); break;
    case fvtChar:
    case fvtString: value = Variant(String()); break;
    case fvtArray:
    case fvtVariant:
    case fvtEnum:
    case fvtConstructor: value = Variant::Null(); break;
    default: value = Variant(0);
  }

  // The array and initial value that belong to this name.
  TfsXMLItem* identItem = nullptr;
  TfsXMLItem* arrayItem = nullptr;
  TfsXMLItem* initItem = nullptr;
  for (int i = 0; i < xi->Count(); ++i) {
    TfsXMLItem* c = xi->Items(i);
    if (!identItem) {
      if (Is(c, "ident") && TextOf(c).compare(Name, Qt::CaseInsensitive) == 0) identItem = c;
      continue;
    }
    if (!postfix && Is(c, "ident")) break;
    if (Is(c, "array")) arrayItem = c;
    if (Is(c, "init")) initItem = c;
  }

  std::unique_ptr<TfsParamItem> param;
  std::unique_ptr<TfsVariable> variable;
  if (Proc)
    param = std::make_unique<TfsParamItem>(Name, typ, typeName, initItem != nullptr, IsVarParam);
  else if ((typ == fvtChar || typ == fvtString) && !arrayItem)  // an array keeps Variant elements
    variable = std::make_unique<TfsStringVariable>(Name, typ, typeName);
  else
    variable = std::make_unique<TfsVariable>(Name, typ, typeName);
  TfsCustomVariable* var = param ? static_cast<TfsCustomVariable*>(param.get()) : variable.get();

  TfsArrayHelper* accessor = nullptr;
  if (arrayItem) {
    SetErrorPos(arrayItem);
    std::vector<int> bounds;
    for (int i = 0; i < arrayItem->Count(); ++i) {
      TfsXMLItem* dim = arrayItem->Items(i);
      if (!Is(dim, "dim")) continue;
      SetErrorPos(dim);
      std::vector<int> values;
      for (int k = 0; k < dim->Count(); ++k)
        if (Is(dim->Items(k), "expr")) {
          std::unique_ptr<TfsExpression> e(DoExpression(dim->Items(k), Prog));
          values.push_back(e->GetValue().AsInteger());
        }
      if (values.empty()) continue;
      // [low..high], or [count] for 0..count - 1; a negative count is refused
      // (worked out in 64 bits: a bound may be any Integer).
      const Int64 low = values.size() >= 2 ? values[0] : 0;
      const Int64 high = values.size() >= 2 ? Int64(values[1]) : Int64(values[0]) - 1;
      if (high < low - 1) RaiseMsg<EfsError>(SfsRangeError);
      bounds.push_back(int(low));
      bounds.push_back(int(high));
    }
    if (bounds.empty()) bounds = {0, 0};
    value = VarArrayCreate(bounds, varVariant);
    accessor = Prog->Add(String(), std::make_unique<TfsArrayHelper>(String(), int(bounds.size() / 2), typ, typeName));
    var->SetTyp(fvtArray);
  }

  var->SetValue(value);
  if (accessor) var->SetRefItem(accessor);
  if (identItem) var->SetSourcePos(PosOf(identItem));
  var->SetSourceUnit(FUnitName);
  var->OnGetVarValue = FProgram->OnGetVarValue;

  if (initItem && initItem->Count() > 0) {
    SetErrorPos(initItem);
    std::unique_ptr<TfsExpression> e(DoExpression(initItem->Items(0), Prog));
    if (param) {
      CheckTypeCompatibility(var, e.get());
      const Variant v = e->GetValue();
      var->SetValue(v);
      param->SetDefValue(v);
    } else if (Stmt) {
      CheckTypeCompatibility(var, e.get());
      auto d = std::make_unique<TfsDesignator>(Prog);
      d->AddStep(var, PosOf(identItem ? identItem : xi));
      d->Finalize();
      auto* s = Stmt->Add(std::make_unique<TfsAssignmentStmt>(Prog, FUnitName, PosOf(xi)));
      s->SetDesignator(fsSpecialiseDesignator(std::move(d)));
      s->SetExpression(std::move(e));
      s->Optimize();
    }
  } else if (param) {
    param->SetDefValue(value);
  }
  if (param)
    Proc->AddParam(std::move(param));
  else
    Prog->Add(Name, std::move(variable));
}

void TfsILParser::DoVar(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  for (int i = 0; i < xi->Count(); ++i) {
    TfsXMLItem* id = xi->Items(i);
    if (!Is(id, "ident")) continue;
    SetErrorPos(id);
    const String name = TextOf(id);
    CheckIdent(Prog, name);
    DeclareVar(xi, Prog, name, Stmt, nullptr, false);
  }
}

void TfsILParser::DoConst(TfsXMLItem* xi, TfsScript* Prog, TfsStatement*) {
  if (xi->Count() < 2) return;
  SetErrorPos(xi->Items(0));
  const String name = TextOf(xi->Items(0));
  CheckIdent(Prog, name);
  std::unique_ptr<TfsExpression> e(DoExpression(xi->Items(1), Prog));
  const Variant v = e->GetValue();
  std::unique_ptr<TfsVariable> c = (e->Typ() == fvtString || e->Typ() == fvtChar)
                                       ? std::make_unique<TfsStringVariable>(name, e->Typ(), e->TypeName())
                                       : std::make_unique<TfsVariable>(name, e->Typ(), e->TypeName());
  c->SetValue(v);
  c->SetIsReadOnly(true);
  c->SetSourcePos(PosOf(xi));
  c->SetSourceUnit(FUnitName);
  Prog->Add(name, std::move(c));
}

void TfsILParser::DoUses(TfsXMLItem* xi, TfsScript* Prog, TfsStatement*) {
  const String saved = FUnitName;
  FUnitName = fsILProp(xi, QLatin1StringView("unit"));
  String il;
  if (FProgram->OnGetILUnit) FProgram->OnGetILUnit(FProgram, FUnitName, il);
  if (!il.isEmpty()) {
    TfsXMLDocument doc;
    TMemoryStream ms(il.toUtf8());
    doc.LoadFromStream(ms);
    DoProgram(doc.Root(), Prog);
  } else {
    for (int i = 0; i < xi->Count(); ++i) DoProgram(xi->Items(i), Prog);
  }
  FUnitName = saved;
}

// ---------------------------------------------------------------- statements

void TfsILParser::DoStmtList(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  for (int i = 0; i < xi->Count(); ++i) DoStmt(xi->Items(i), Prog, Stmt);
}

void TfsILParser::DoStmt(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  using THandler = void (TfsILParser::*)(TfsXMLItem*, TfsScript*, TfsStatement*);
  // The elements the builder knows, and whether one is an executable line
  // of its own (the others are declarations or register their lines).
  static const struct {
    const char* Name;
    THandler Do;
    bool Line;
  } kElements[] = {
      {"assignstmt", &TfsILParser::DoAssign, true},
      {"callstmt", &TfsILParser::DoCall, true},
      {"ifstmt", &TfsILParser::DoIf, true},
      {"casestmt", &TfsILParser::DoCase, true},
      {"forstmt", &TfsILParser::DoFor, true},
      {"vbforstmt", &TfsILParser::DoVbFor, true},
      {"cppforstmt", &TfsILParser::DoCppFor, true},
      {"whilestmt", &TfsILParser::DoWhile, true},
      {"repeatstmt", &TfsILParser::DoRepeat, true},
      {"trystmt", &TfsILParser::DoTry, true},
      {"break", &TfsILParser::DoJump, true},
      {"continue", &TfsILParser::DoJump, true},
      {"exit", &TfsILParser::DoJump, true},
      {"delete", &TfsILParser::DoDelete, true},
      {"return", &TfsILParser::DoReturn, false},
      {"with", &TfsILParser::DoWith, false},
      {"compoundstmt", &TfsILParser::DoStmtList, false},
      {"uses", &TfsILParser::DoUses, false},
      {"var", &TfsILParser::DoVar, false},
      {"const", &TfsILParser::DoConst, false},
      {"procedure", &TfsILParser::DoRoutineBody, false},
      {"function", &TfsILParser::DoRoutineBody, false},
  };
  SetErrorPos(xi);
  for (const auto& e : kElements) {
    if (xi->Name().compare(QLatin1String(e.Name), Qt::CaseInsensitive) != 0) continue;
    (this->*e.Do)(xi, Prog, Stmt);
    if (e.Line) FProgram->AddCodeLine(FUnitName, PosOf(xi));
    return;
  }
}

void TfsILParser::DoJump(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  if (Is(xi, "break"))
    Stmt->Add(std::make_unique<TfsBreakStmt>(Prog, FUnitName, PosOf(xi)));
  else if (Is(xi, "continue"))
    Stmt->Add(std::make_unique<TfsContinueStmt>(Prog, FUnitName, PosOf(xi)));
  else
    Stmt->Add(std::make_unique<TfsExitStmt>(Prog, FUnitName, PosOf(xi)));
}

// "Free" called on the object the designator names.
void TfsILParser::DoDelete(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  if (xi->Count() == 0) return;
  std::unique_ptr<TfsDesignator> d = DoDesignator(xi->Items(0), Prog, emFree);
  Stmt->Add(std::make_unique<TfsCallStmt>(Prog, FUnitName, PosOf(xi)))->SetDesignator(std::move(d));
}

// The body of a routine declared before (DeclareRoutines).
void TfsILParser::DoRoutineBody(TfsXMLItem* xi, TfsScript* Prog, TfsStatement*) {
  TfsXMLItem* nameItem = Child(xi, "name");
  if (!nameItem && xi->Count() > 0) nameItem = xi->Items(0);
  if (!nameItem) return;
  auto* proc = dynamic_cast<TfsProcVariable*>(FindVar(Prog, TextOf(nameItem)));
  if (proc) DoProgram(xi, proc->Prog());
}

void TfsILParser::DoAssign(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  // "Set" wraps a whole assignment.
  while (xi->Count() == 1 && Is(xi->Items(0), "assignstmt")) xi = xi->Items(0);
  NeedChildren(xi, 2);
  std::unique_ptr<TfsDesignator> d = DoDesignator(xi->Items(0), Prog);
  String modificator;
  int exprIdx = 1;
  if (Is(xi->Items(1), "modificator")) {
    modificator = TextOf(xi->Items(1));
    exprIdx = 2;
  }
  NeedChildren(xi, exprIdx + 1);
  SetErrorPos(xi);
  if (d->IsReadOnly()) Error(fsMessages().SLeftCantAssigned);
  std::unique_ptr<TfsExpression> e = DoExpression(xi->Items(exprIdx), Prog);
  SetErrorPos(xi);
  CheckTypeCompatibility(d.get(), e.get());
  if (modificator.isEmpty()) {
    modificator = e->Optimize(d.get());
    if (modificator == QLatin1String(" ")) modificator.clear();
  }
  TfsAssignmentStmt* s = Stmt->Add(fsNewAssignment(modificator, Prog, FUnitName, PosOf(xi)));
  s->SetDesignator(std::move(d));
  s->SetExpression(std::move(e));
  s->Optimize();
}

void TfsILParser::DoCall(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsCallStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  s->SetDesignator(DoDesignator(xi->Items(0), Prog));
  if (xi->Count() > 1 && Is(xi->Items(1), "modificator")) {
    SetErrorPos(xi);
    s->SetModificator(TextOf(xi->Items(1)));
    if (s->Designator()->IsReadOnly()) Error(fsMessages().SLeftCantAssigned);
  }
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoIf(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsIfStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  s->SetCondition(DoExpression(xi->Items(0), Prog));
  for (int i = 1; i < xi->Count(); ++i) {
    TfsXMLItem* c = xi->Items(i);
    if (Is(c, "thenstmt"))
      DoStmtList(c, Prog, s);
    else if (Is(c, "elsestmt"))
      DoStmtList(c, Prog, s->ElseStmt());
  }
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoCase(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsCaseStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  s->SetCondition(DoExpression(xi->Items(0), Prog));
  for (int i = 1; i < xi->Count(); ++i) {
    TfsXMLItem* c = xi->Items(i);
    if (Is(c, "caseselector")) {
      if (c->Count() != 2) continue;  // a selector with an empty statement is dropped
      SetErrorPos(c);
      auto* sel = s->Add(std::make_unique<TfsCaseSelector>(Prog, FUnitName, PosOf(c)));
      sel->SetSetExpression(DoSet(c->Items(0), Prog));
      DoStmt(c->Items(1), Prog, sel);
    } else if (i == xi->Count() - 1) {
      DoStmt(c, Prog, s->ElseStmt());
    }
  }
  Stmt->Add(std::move(owned));
}

TfsCustomVariable* TfsILParser::LoopVariable(TfsXMLItem* xi, TfsScript* Prog) {
  SetErrorPos(xi);
  TfsCustomVariable* v = FindVar(Prog, TextOf(xi));
  const TfsVarType t = v->Typ();
  // a numeric variable or parameter (never a constant or a routine)
  const bool variable = dynamic_cast<TfsVariable*>(v) || dynamic_cast<TfsParamItem*>(v);
  if (!(t == fvtInt || t == fvtFloat || t == fvtVariant || t == fvtInt64) || !variable || v->IsReadOnly())
    Error(fsMessages().SForError);
  return v;
}

std::unique_ptr<TfsExpression> TfsILParser::LoopValue(TfsCustomVariable* Var, TfsXMLItem* xi, TfsScript* Prog) {
  std::unique_ptr<TfsExpression> e = DoExpression(xi, Prog);
  CheckAssignable(Var, e.get(), PosOf(xi));
  return e;
}

void TfsILParser::DoFor(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 3);
  auto owned = std::make_unique<TfsForStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  TfsCustomVariable* v = LoopVariable(xi->Items(0), Prog);
  s->SetVariable(v);
  int i = 1;
  s->SetBeginValue(LoopValue(v, xi->Items(i++), Prog));
  if (i < xi->Count() && Is(xi->Items(i), "downto")) {
    s->SetDown(true);
    ++i;
  }
  NeedChildren(xi, i + 1);
  s->SetEndValue(LoopValue(v, xi->Items(i++), Prog));
  if (i < xi->Count()) DoStmt(xi->Items(i), Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoVbFor(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 3);
  auto owned = std::make_unique<TfsVbForStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  TfsCustomVariable* v = LoopVariable(xi->Items(0), Prog);
  s->SetVariable(v);
  s->SetBeginValue(LoopValue(v, xi->Items(1), Prog));
  s->SetEndValue(LoopValue(v, xi->Items(2), Prog));
  int i = 3;
  if (i < xi->Count() && Is(xi->Items(i), "expr")) s->SetStep(LoopValue(v, xi->Items(i++), Prog));
  if (i < xi->Count()) DoStmt(xi->Items(i), Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoCppFor(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 3);
  auto owned = std::make_unique<TfsCppForStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  DoStmt(xi->Items(0), Prog, s->FirstStmt());
  s->SetCondition(DoExpression(xi->Items(1), Prog));
  DoStmt(xi->Items(2), Prog, s->SecondStmt());
  if (xi->Count() > 3) DoStmt(xi->Items(3), Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoWhile(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsWhileStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  s->SetCondition(DoExpression(xi->Items(0), Prog));
  if (xi->Count() > 1) DoStmt(xi->Items(1), Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoRepeat(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  auto owned = std::make_unique<TfsRepeatStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  int last = xi->Count() - 1;
  if (last >= 0 && Is(xi->Items(last), "inverse")) {
    s->SetInverseCondition(true);
    --last;
  }
  if (last < 0) RaiseMsg<EfsError>(SfsInvalidFileFormat);
  for (int i = 0; i < last; ++i) DoStmt(xi->Items(i), Prog, s);
  s->SetCondition(DoExpression(xi->Items(last), Prog));
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoTry(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  auto owned = std::make_unique<TfsTryStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  for (int i = 0; i < xi->Count(); ++i) {
    TfsXMLItem* c = xi->Items(i);
    if (Is(c, "exceptstmt")) {
      s->SetIsExcept(true);
      DoStmtList(c, Prog, s->ExceptStmt());
    } else if (Is(c, "finallystmt")) {
      DoStmtList(c, Prog, s->ExceptStmt());
    } else {
      DoStmt(c, Prog, s);
    }
  }
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoReturn(TfsXMLItem* xi, TfsScript* Prog, TfsStatement* Stmt) {
  if (xi->Count() == 1) {
    TfsXMLItem* e = xi->Items(0);
    TfsXMLItem assign;
    assign.SetName(QStringLiteral("assignstmt"));
    assign.SetProp(QStringLiteral("pos"), PosOf(e));
    TfsXMLItem* d = assign.Add();
    d->SetName(QStringLiteral("dsgn"));
    d->SetProp(QStringLiteral("pos"), PosOf(e));
    TfsXMLItem* n = d->Add();
    n->SetName(QStringLiteral("node"));
    n->SetProp(QStringLiteral("text"), QStringLiteral("Result"));
    n->SetProp(QStringLiteral("pos"), PosOf(e));
    assign.Add()->Assign(e);
    const int before = Stmt->Count();
    DoStmt(&assign, Prog, Stmt);
    if (Stmt->Count() > before)
      if (auto* a = dynamic_cast<TfsAssignmentStmt*>(Stmt->GetItem(Stmt->Count() - 1))) {
        a->SetReturnExit(Stmt->Add(std::make_unique<TfsExitStmt>(Prog, FUnitName, PosOf(xi))));
        Stmt->ReturnExitAdded();
        return;
      }
  }
  Stmt->Add(std::make_unique<TfsExitStmt>(Prog, FUnitName, PosOf(xi)));
}
