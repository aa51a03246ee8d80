// TfsILParser, second stage: the program tree builder. It walks the
// intermediate script and adds variables, constants, routines and
// statements to the program, checking names and types as it goes. The
// first error stops the build and becomes the program's error.

#include "script/ILParser.h"

#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/ILCode.h"
#include "script/Statements.h"
#include "script/Syntax.h"
#include "script/ValueBounds.h"
#include "script/XMLDocument.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <memory>

// Turns the records of FCode, addressed by index, into objects of the program. DoProgram first
// declares the routines of an element and then builds its children in order; DoStmt picks the
// handler of each child from a table by its kind, and handlers call back into DoStmt for nested
// statements. On the way they keep moving FErrorAt, so that when an error is thrown the place
// noted last becomes its position in BuildProgram. BuildList gives record blocks back as it
// advances, so the indexes of siblings and the end of an element are read before a child statement
// is built. FUnit and FUnitName tell which unit the texts and positions belong to; DoUses switches
// them for an included unit.
TfsXMLItem* fsGrammarTypes(const TfsCompiledGrammar* Grammar);

namespace {

String QuotedIdent(const String& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

}  // namespace

// ---------------------------------------------------------------- elements

String TfsILParser::TextOf(int xi) const { return FCode->Text(xi, FUnit); }

TfsSourcePos TfsILParser::PosOf(int xi) const { return FCode->Pos(xi, FUnit); }

bool TfsILParser::Is(int xi, uint16_t Kind) const { return FCode->Kind(xi) == Kind; }

// The whole FErrorAt is replaced, so no unit offset or resolved position is left that ErrorPosText
// would prefer to the text. An element without a position leaves the earlier place as it was.
void TfsILParser::SetErrorPosText(int xi) {
  const String p = FCode->PosText(xi, FUnit);
  if (!p.isEmpty()) FErrorAt = {-1, 0, {}, p};
}

void TfsILParser::SetErrorPos(TfsSourcePos Pos) {
  // An empty position keeps the place noted before, which is nearer to the error than none.
  if (Pos.IsEmpty()) return;
  // ErrorPosText looks at Unit first, so a unit left here would hide the position.
  FErrorAt.Unit = -1;
  FErrorAt.Pos = Pos;
  FErrorAt.Text.clear();
}

// Line and column of a unit offset are worked out only here, when an error is reported; during the
// build SetErrorPos just stores the unit and the offset. The result is empty when no place was
// noted.
String TfsILParser::ErrorPosText() const {
  if (FErrorAt.Unit >= 0) return FCode->LineCol(FErrorAt.Unit, FErrorAt.Plain).Text();
  if (!FErrorAt.Pos.IsEmpty()) return FErrorAt.Pos.Text();
  return FErrorAt.Text;
}

String TfsILParser::SourceText(int xi) const {
  const TfsILNode& n = FCode->Nodes[xi];
  // Positions of intermediate code read without its source give no text.
  if (n.Text == itRaw || !(n.Flags & ilfHasPos) || !(n.Flags & ilfHasPos1)) return String();
  const String& text = FCode->Units[size_t(FUnit)].Text;
  // Aux is the position just after the expression, so it may be one past the end of the text but
  // no further.
  if (n.Pos < 1 || n.Aux < n.Pos || n.Aux > text.size() + 1) return String();
  // Positions count from 1: with Pos 5 and Aux 8 this takes three characters from index 4, the
  // fifth to the seventh of the source.
  return text.mid(n.Pos - 1, n.Aux - n.Pos);
}

// ---------------------------------------------------------------- errors, names, types

void TfsILParser::Error(const String& Msg) { throw EfsError(Msg); }

// Has to run before the name is added to Prog. The error is placed where SetErrorPos last pointed,
// so callers point it at the name first.
void TfsILParser::CheckIdent(TfsScript* Prog, const String& Name) {
  if (Prog->FindLocal(Name)) Error(fsMessages().SIdRedeclared + QuotedIdent(Name));
}

// The result is not nullptr: a name that is not found either throws or, in a language without
// compulsory declarations, is created here. In such a language a misspelt name is therefore no
// error but a new variable that holds Null.
TfsCustomVariable* TfsILParser::FindVar(TfsScript* Prog, QStringView Name) {
  if (TfsCustomVariable* v = Prog->Find(Name)) return v;
  const String name = Name.toString();
  if (FNeedDeclareVars) Error(fsMessages().SIdUndeclared + QuotedIdent(name));
  // Undeclared names become Variant variables of the whole program.
  auto v = std::make_unique<TfsVariable>(name, fvtVariant, String());
  v->SetValue(Variant::Null());
  v->SetSourceUnit(FUnitName);
  v->SetOnGetVarValue(FProgram->OnGetVarValue);
  // Added to FProgram and not to Prog, so a name first met inside a routine does not become a
  // local of that routine.
  return FProgram->Add(name, std::move(v));
}

TfsClassVariable* TfsILParser::FindClass(const String& TypeName) {
  TfsClassVariable* c = FProgram->FindClass(TypeName);
  if (!c) Error(fsMessages().SUnknownType + QuotedIdent(TypeName));
  return c;
}

namespace {

// An empty result means "no alias here", for a missing table as well as for a name not in it;
// FindType then goes on to the next place.
String GrammarAlias(const TfsXMLItem* types, const String& name) {
  if (!types) return String();
  for (int i = 0; i < types->Count(); ++i)
    if (types->Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
      return types->Items(i)->GetProp(QStringLiteral("type"));
  return String();
}

// Each child of the types element is named after the alias and gives the real type in its "type"
// attribute. The first match ends the search, and types is -1 where the element has no aliases.
String CodeAlias(const TfsILCode& code, int types, int unit, const String& name) {
  if (types < 0) return String();
  for (int c = code.First(types); c < code.End(types); c = code.Next(c))
    if (fsILAtomText(code.Name(c)).compare(name, Qt::CaseInsensitive) == 0) return code.Prop(c, unit, "type");
  return String();
}

}  // namespace

// An alias is replaced once: the name it gives is not looked up as an alias again, so a chain of
// two aliases is not followed to its end.
TfsVarType TfsILParser::FindType(String TypeName) {
  // the types of the element being built, then of the programs it stands in,
  // then the grammar's
  String alias = CodeAlias(*FCode, FProgTypes, FUnit, TypeName);
  // Runs from the innermost enclosing program outwards and stops at the first alias found, so an
  // inner alias hides an outer one of the same name.
  for (auto it = FOuterTypes.rbegin(); alias.isEmpty() && it != FOuterTypes.rend(); ++it)
    alias = CodeAlias(*FCode, *it, FUnit, TypeName);
  if (alias.isEmpty() && FGrammar) alias = GrammarAlias(fsGrammarTypes(FGrammar.get()), TypeName);
  if (!alias.isEmpty()) TypeName = alias;
  const TfsVarType t = StrToVarType(TypeName, FProgram);
  // Called for its error only: a name taken for a class has to be a class the program knows.
  if (t == fvtClass) FindClass(TypeName);
  return t;
}

void TfsILParser::CheckTypeCompatibility(TfsCustomVariable* Target, TfsCustomVariable* Source) {
  if (!AssignCompatible(Target, Source, FProgram))
    Error(fsMessages().SIncompatibleTypes + QStringLiteral(": '") + Target->GetFullTypeName() + QStringLiteral("', '") +
          Source->GetFullTypeName() + QLatin1Char('\''));
}

void TfsILParser::CheckAssignable(TfsCustomVariable* Target, TfsCustomVariable* Source, TfsSourcePos Pos) {
  // Set again because building the source expression may have left the place somewhere else; a
  // mismatch is then reported at Pos.
  SetErrorPos(Pos);
  CheckTypeCompatibility(Target, Source);
}

// An element that lacks a part every such element has: intermediate code
// that no parser wrote.
void TfsILParser::NeedChildren(int xi, int Count) {
  // Handlers call this before they step with First and Next. In an element with too few children
  // those indexes would run past its end, into the records of whatever follows it.
  if (FCode->ChildCount(xi) < Count) RaiseMsg<EfsError>(SfsInvalidFileFormat);
}

// ---------------------------------------------------------------- whole build

bool TfsILParser::CompileText(const String& Text) {
  // The result speaks of the grammar stage only. An error found by BuildProgram is left in the
  // error fields of the program, and true is returned all the same.
  if (!MakeCode(Text)) return false;
  BuildProgram();
  return true;
}

void TfsILParser::ParseILScript(TfsXMLDocument* Doc) {
  // Code loaded from XML has its texts and positions as attribute text, so SourceText gives an
  // empty string for its elements.
  FCode = std::make_shared<TfsILCode>();
  FCode->LoadFrom(Doc->Root());
  BuildProgram();
}

// Everything a former build may have left is reset before the walk. Exceptions derived from
// Exception end here: they become message, position and unit of the program and are not passed on
// to the caller.
void TfsILParser::BuildProgram() {
  FWithList.clear();
  FProgram->SetErrorUnit(String());
  FUnitName.clear();
  FUnit = 0;
  FErrorAt = TErrorAt();
  try {
    DoProgram(0, FProgram);
    FProgram->SetErrorPos(String());
  } catch (const Exception& e) {
    FProgram->SetErrorMsg(e.Message());
    FProgram->SetErrorPos(ErrorPosText());
    // Still the name of the included unit when the error arose inside one, since DoUses puts the
    // old name back only on a normal return.
    FProgram->SetErrorUnit(FUnitName);
  }
  // The entries hold plain pointers to statements, so none is kept beyond the build that made it.
  FWithList.clear();
}

void TfsILParser::DoProgram(int xi, TfsScript* Prog) {
  // The element becomes the one whose declarations are built; a program
  // element it stands in keeps its type aliases in reach.
  const size_t outer = FOuterTypes.size();
  // Has to come before the two restorers, which overwrite the values read here. The aliases of a
  // routine are not pushed, because only an enclosing program element sets the flag.
  if (FProgRootIsProgram) FOuterTypes.push_back(FProgTypes);
  TValueRestorer<bool> isProgram(FProgRootIsProgram, Is(xi, ilaProgram));
  TValueRestorer<int> types(FProgTypes, FCode->FindChild(xi, ilaTypes));
  // Like the restorers, this also runs when an error is thrown, so the list of outer types does
  // not grow from one build to the next.
  auto restore = ScopeExit([this, outer] { FOuterTypes.resize(outer); });
  // Declaring all routines before any statement is built lets a statement call a routine whose
  // text comes later.
  DeclareRoutines(xi, Prog);
  BuildList(xi, Prog, Prog->Statement());
}

namespace {

// An if statement whose then part ends in an exit (a return, an exit): the
// statements after it in its list run only when its condition fails, so
// they are the end of its else part (made when it has none). A routine's
// body of the shape "if (c) return a; return b;" then runs as one statement
// instead of a list of two.
TfsStatement* ElseOfGuard(TfsStatement* Added) {
  auto* s = dynamic_cast<TfsIfStmt*>(Added);
  if (!s || s->Count() == 0 || !dynamic_cast<TfsExitStmt*>(s->GetItem(s->Count() - 1))) return nullptr;
  return s->ElseStmt();
}

// Marks the returns List ends with (the last statement, or the last of the
// branches of a last if) as the last statements their routine runs.
void MarkTailReturns(TfsStatement* List) {
  // For "if (c) return a; return b;" the list ends with an if whose then part and else part each
  // end in an assignment and its exit, and the recursion marks both assignments. It is meant for
  // the body of a routine: in a list followed by further statements the returns would not be the
  // last ones run.
  const int n = List->Count();
  if (n == 0) return;
  TfsStatement* last = List->GetItem(n - 1);
  // A return with a value leaves two items, the assignment and the exit linked to it (DoReturn).
  // An ordinary assignment that merely stands before an exit is not linked and stays unmarked.
  if (auto* exit = dynamic_cast<TfsExitStmt*>(last); exit && n >= 2) {
    if (auto* a = dynamic_cast<TfsAssignmentStmt*>(List->GetItem(n - 2)); a && a->ReturnExit() == exit)
      a->SetTailReturn(true);
  } else if (auto* s = dynamic_cast<TfsIfStmt*>(last)) {
    MarkTailReturns(s);
    if (s->HasElse()) MarkTailReturns(s->ElseStmt());
  }
}

}  // namespace

// The children of xi built into Stmt, one by one. What the build has
// passed is given back as it goes: the records of a statement built are
// not read again (a loop over children reads the next child's place before
// it builds the current one). A statement after an exit in the same list is
// never reached: it is built (its declarations and errors count, its line
// is a code line) but not kept.
void TfsILParser::BuildList(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  // Read once, before the loop: the record of xi may lie in a block that is given back while its
  // children are built.
  const int end = FCode->End(xi);
  for (int c = FCode->First(xi); c < end;) {
    const int next = FCode->Next(c);
    // Tells afterwards whether the element added exactly one statement. A declaration without a
    // value adds none and a return with a value adds two; neither can be a guard. After a guard
    // Stmt itself changes, so in "if (a) return 1; if (b) return 2; x = 3;" the second if goes
    // into the else part of the first, and the assignment into that of the second.
    const int before = Stmt->Count();
    if (before > 0 && dynamic_cast<TfsExitStmt*>(Stmt->GetItem(before - 1))) {
      TfsStatement unreached(Prog, FUnitName, TfsSourcePos());
      DoStmt(c, Prog, &unreached);
    } else {
      DoStmt(c, Prog, Stmt);
      // the rest of the list after a guard goes into the guard's else part
      if (next < end && Stmt->Count() == before + 1)
        if (TfsStatement* rest = ElseOfGuard(Stmt->GetItem(before))) Stmt = rest;
    }
    // This reaches back beyond the current list: a block that holds only records below next is
    // freed even if the parents of this list are in it. A handler that needs its own record or a
    // sibling index after building a nested list has to fetch it beforehand.
    FCode->Nodes.Release(next);
    c = next;
  }
}

// Goes down into compound statements only. The routines of an included unit are declared when
// DoUses reaches the unit and calls DoProgram for it.
void TfsILParser::DeclareRoutines(int xi, TfsScript* Prog) {
  for (int c = FCode->First(xi); c < FCode->End(xi); c = FCode->Next(c)) {
    if (Is(c, ilaProcedure) || Is(c, ilaFunction))
      DeclareRoutine(c, Prog);
    else if (Is(c, ilaCompoundStmt))
      DeclareRoutines(c, Prog);
  }
}

void TfsILParser::DeclareRoutine(int xi, TfsScript* Prog) {
  SetErrorPos(xi);
  std::unique_ptr<TfsProcVariable> proc;
  int nameItem = FCode->FindChild(xi, ilaName);
  // Without a name element the first child is taken as the name. DoRoutineBody picks the name by
  // the same rule and would miss the routine if the two differed.
  if (nameItem < 0 && FCode->HasChildren(xi)) nameItem = FCode->First(xi);
  const String name = nameItem >= 0 ? TextOf(nameItem) : String();
  if (Is(xi, ilaProcedure)) {
    if (nameItem >= 0) SetErrorPos(nameItem);
    CheckIdent(Prog, name);
    proc = std::make_unique<TfsProcVariable>(name, fvtVariant, String(), Prog, false);
  } else {
    TfsVarType t = fvtVariant;
    String typeName;
    const int typeItem = FCode->FindChild(xi, ilaType);
    if (typeItem >= 0) {
      SetErrorPos(typeItem);
      typeName = TextOf(typeItem);
      t = FindType(typeName);
    }
    if (nameItem >= 0) SetErrorPos(nameItem);
    CheckIdent(Prog, name);
    // Only a type written as "void", in any case, makes a function give no result. A function
    // without a type element counts as one that returns a Variant.
    const bool isFunc = typeName.compare(QLatin1String("void"), Qt::CaseInsensitive) != 0;
    proc = std::make_unique<TfsProcVariable>(name, t, typeName, Prog, isFunc);
  }
  proc->SetPos(PosOf(xi));
  proc->SetSourceUnit(FUnitName);
  // The program owns the routine from here on; the plain pointer is used to add the parameters to
  // it.
  TfsProcVariable* routine = Prog->Add(name, std::move(proc));
  for (int c = FCode->First(xi); c < FCode->End(xi); c = FCode->Next(c))
    if (Is(c, ilaParameters)) DoParameters(c, routine);
}

void TfsILParser::DoParameters(int xi, TfsProcVariable* Proc) {
  // By reference comes in two forms. A varparams element applies to all names of the next var
  // element, while a varparam element inside a var element applies only to the name right after
  // it: in "varparam, a, b" just a is by reference, because the element before b is a.
  bool nextByRef = false;
  for (int c = FCode->First(xi); c < FCode->End(xi); c = FCode->Next(c)) {
    if (Is(c, ilaVarParams)) {
      nextByRef = true;
      continue;
    }
    if (!Is(c, ilaVar)) continue;
    int prior = -1;
    const std::vector<TfsVarItems> items = VarItems(c);
    // Keeps step with the identifiers, since VarItems returns one entry for each ident child in
    // the same order.
    size_t k = 0;
    for (int id = FCode->First(c); id < FCode->End(c); prior = id, id = FCode->Next(id)) {
      if (!Is(id, ilaIdent)) continue;
      const bool byRef = nextByRef || (prior >= 0 && Is(prior, ilaVarParam));
      SetErrorPos(id);
      const String name = TextOf(id);
      CheckIdent(Proc->Prog(), name);
      DeclareVar(c, items[k++], Proc->Prog(), name, nullptr, Proc, byRef);
    }
    nextByRef = false;
  }
}

// ---------------------------------------------------------------- declarations

std::vector<TfsILParser::TfsVarItems> TfsILParser::VarItems(int xi) const {
  const int typeItem = FCode->FindChild(xi, ilaType);
  // True when the type does not come first, as in "a, b: type". With the children a, b, type, init
  // both names get the value; with type, a, array, b, init the bounds go to a and the value to b.
  const bool postfix = typeItem >= 0 && FCode->First(xi) != typeItem;
  std::vector<TfsVarItems> items;
  // Bounds and a value follow their name; after a type that follows the
  // names they belong to every name before them.
  int lastArray = -1, lastInit = -1;
  for (int c = FCode->First(xi); c < FCode->End(xi); c = FCode->Next(c)) {
    if (Is(c, ilaIdent)) {
      items.push_back({c, typeItem, -1, -1});
    } else if (!items.empty()) {
      if (Is(c, ilaArray)) (postfix ? lastArray : items.back().Array) = c;
      if (Is(c, ilaInit)) (postfix ? lastInit : items.back().Init) = c;
    }
  }
  if (postfix)
    for (TfsVarItems& item : items) {
      // Indexes grow in document order, so a larger index means that the bounds come after this
      // name. A name that follows them does not get them.
      if (lastArray > item.Ident) item.Array = lastArray;
      if (lastInit > item.Ident) item.Init = lastInit;
    }
  return items;
}

void TfsILParser::DeclareVar(int xi, const TfsVarItems& Items, TfsScript* Prog, const String& Name,
                             TfsStatement* Stmt, TfsProcVariable* Proc, bool IsVarParam) {
  const int typeItem = Items.Type;
  const String typeName = typeItem >= 0 ? TextOf(typeItem) : QStringLiteral("Variant");
  if (typeItem >= 0) SetErrorPos(typeItem);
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
    // The types not listed above start as the integer 0, class references among them.
    default: value = Variant(0);
  }

  const int identItem = Items.Ident;
  const int arrayItem = Items.Array;
  const int initItem = Items.Init;

  std::unique_ptr<TfsParamItem> param;
  std::unique_ptr<TfsVariable> variable;
  if (Proc)
    param = std::make_unique<TfsParamItem>(Name, typ, typeName, initItem >= 0, IsVarParam);
  else if ((typ == fvtChar || typ == fvtString) && arrayItem < 0)  // an array keeps Variant elements
    variable = std::make_unique<TfsStringVariable>(Name, typ, typeName);
  else
    variable = std::make_unique<TfsVariable>(Name, typ, typeName);
  // Points into whichever of the two owners was filled. It stays valid when the owner is moved
  // into the program or the routine at the end, because the object itself does not move.
  TfsCustomVariable* var = param ? static_cast<TfsCustomVariable*>(param.get()) : variable.get();

  TfsArrayHelper* accessor = nullptr;
  if (arrayItem >= 0) {
    SetErrorPos(arrayItem);
    std::vector<int> bounds;
    for (int dim = FCode->First(arrayItem); dim < FCode->End(arrayItem); dim = FCode->Next(dim)) {
      if (!Is(dim, ilaDim)) continue;
      SetErrorPos(dim);
      std::vector<int> values;
      for (int k = FCode->First(dim); k < FCode->End(dim); k = FCode->Next(k))
        if (Is(k, ilaExpr)) {
          // Bounds are evaluated now, while the program is being built, so the size of the array
          // is fixed before the script runs.
          std::unique_ptr<TfsExpression> e(DoExpression(k, Prog));
          values.push_back(e->GetValue().AsInteger());
        }
      if (values.empty()) continue;
      // [low..high], or [count] for 0..count - 1; a negative count is refused
      // (worked out in 64 bits: a bound may be any Integer).
      const Int64 low = values.size() >= 2 ? values[0] : 0;
      const Int64 high = values.size() >= 2 ? Int64(values[1]) : Int64(values[0]) - 1;
      // The bounds [2..5] give 2 and 5, and [10] gives 0 and 9. The count [0] gives 0 and -1, an
      // empty dimension that just passes; [-1] gives 0 and -2 and is refused. What passes fits an
      // int again.
      if (high < low - 1) RaiseMsg<EfsError>(SfsRangeError);
      bounds.push_back(int(low));
      bounds.push_back(int(high));
    }
    // An array without a usable dimension gets a single element with index 0.
    if (bounds.empty()) bounds = {0, 0};
    fsCheckArrayBounds(bounds);
    value = VarArrayCreate(bounds, varVariant);
    // The helper keeps the declared type as the element type, while the variable itself becomes an
    // array on the next line. It is added under an empty name, so it takes no name a script could
    // declare.
    accessor = Prog->Add(String(), std::make_unique<TfsArrayHelper>(String(), int(bounds.size() / 2), typ, typeName));
    var->SetTyp(fvtArray);
  }

  var->SetValue(value);
  if (accessor) var->SetRefItem(accessor);
  if (identItem >= 0) var->SetPos(PosOf(identItem));
  var->SetSourceUnit(FUnitName);
  var->SetOnGetVarValue(FProgram->OnGetVarValue);

  if (initItem >= 0 && FCode->HasChildren(initItem)) {
    SetErrorPos(initItem);
    // The new variable is not in the program yet, so its own name inside the initial value means
    // an outer variable, or is treated as undeclared.
    std::unique_ptr<TfsExpression> e(DoExpression(FCode->First(initItem), Prog));
    if (param) {
      CheckTypeCompatibility(var, e.get());
      // The default of a parameter is worked out once, during the build. The initial value of a
      // variable, in the branch below, becomes an assignment that is carried out whenever the list
      // it stands in runs.
      const Variant v = e->GetValue();
      var->SetValue(v);
      param->SetDefValue(v);
    } else if (Stmt) {
      CheckTypeCompatibility(var, e.get());
      auto d = std::make_unique<TfsDesignator>(Prog);
      d->AddStep(var, PosOf(identItem >= 0 ? identItem : xi));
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

void TfsILParser::DoVar(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  // Each name is added before the next one is handled, so in "a = 1, b = a" the value of b can
  // refer to a.
  for (const TfsVarItems& items : VarItems(xi)) {
    SetErrorPos(items.Ident);
    const String name = TextOf(items.Ident);
    CheckIdent(Prog, name);
    DeclareVar(xi, items, Prog, name, Stmt, nullptr, false);
  }
}

void TfsILParser::DoConst(int xi, TfsScript* Prog, TfsStatement*) {
  const int name = FCode->Child(xi, 0);
  const int value = FCode->Child(xi, 1);
  // A constant without a value element is passed over and its name stays undeclared.
  if (value < 0) return;
  SetErrorPos(name);
  const String text = TextOf(name);
  CheckIdent(Prog, text);
  std::unique_ptr<TfsExpression> e(DoExpression(value, Prog));
  // Evaluated once, during the build. The type of the constant is that of the expression, as the
  // element gives none of its own.
  const Variant v = e->GetValue();
  std::unique_ptr<TfsVariable> c = (e->Typ() == fvtString || e->Typ() == fvtChar)
                                       ? std::make_unique<TfsStringVariable>(text, e->Typ(), e->TypeName())
                                       : std::make_unique<TfsVariable>(text, e->Typ(), e->TypeName());
  c->SetValue(v);
  c->SetIsReadOnly(true);
  c->SetPos(PosOf(xi));
  c->SetSourceUnit(FUnitName);
  Prog->Add(text, std::move(c));
}

void TfsILParser::DoUses(int xi, TfsScript* Prog, TfsStatement*) {
  // An error inside the unit leaves the unit named (the program's ErrorUnit).
  const String saved = FUnitName;
  const int savedUnit = FUnit;
  FUnitName = FCode->UsesName(xi);
  String il;
  if (FProgram->OnGetILUnit) FProgram->OnGetILUnit(FProgram, FUnitName, il);
  if (!il.isEmpty()) {
    // A ready intermediate script of the unit, built in place of its text.
    TfsXMLDocument doc;
    TMemoryStream ms(il.toUtf8());
    doc.LoadFromStream(ms);
    auto unitCode = std::make_shared<TfsILCode>();
    unitCode->LoadFrom(doc.Root());
    std::shared_ptr<TfsILCode> mine = std::move(FCode);
    FCode = unitCode;
    const int types = FProgTypes;
    const bool isProgram = FProgRootIsProgram;
    const std::vector<int> outer = std::move(FOuterTypes);
    // Runs at the end of this branch and also when an error is thrown, so the code of the
    // including program is back in FCode before BuildProgram works out the error position.
    auto back = ScopeExit([&] {
      FCode = mine;
      FProgRootIsProgram = isProgram;
      FProgTypes = types;
      FOuterTypes = outer;
    });
    // The ready code has records and units of its own. Type indexes of the including code would
    // point at unrelated records in it, so the unit starts without outer aliases and at its own
    // unit 0.
    FProgRootIsProgram = false;
    FProgTypes = -1;
    FOuterTypes.clear();
    FUnit = 0;
    DoProgram(0, Prog);
  } else {
    const int unit = FCode->UsesUnit(xi);
    // Positions in the unit are offsets into its own source. For an element read from XML the
    // index is -1 and the current unit stays.
    if (unit >= 0) FUnit = unit;
    const int end = FCode->End(xi);
    for (int c = FCode->First(xi); c < end;) {
      const int next = FCode->Next(c);
      DoProgram(c, Prog);
      c = next;
    }
  }
  FUnitName = saved;
  FUnit = savedUnit;
}

// ---------------------------------------------------------------- statements

void TfsILParser::DoStmtList(int xi, TfsScript* Prog, TfsStatement* Stmt) { BuildList(xi, Prog, Stmt); }

void TfsILParser::DoStmt(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  using THandler = void (TfsILParser::*)(int, TfsScript*, TfsStatement*);
  // The elements the builder knows, and whether one is an executable line
  // of its own (the others are declarations or register their lines).
  struct TElement {
    THandler Do = nullptr;
    bool Line = false;
  };
  static const std::vector<TElement> kElements = [] {
    // One entry for each well-known atom, indexed by its number; a kind without a handler keeps
    // the null pointer and is passed over below.
    std::vector<TElement> e(ilaWellKnownCount);
    e[ilaAssignStmt] = {&TfsILParser::DoAssign, true};
    e[ilaCallStmt] = {&TfsILParser::DoCall, true};
    e[ilaIfStmt] = {&TfsILParser::DoIf, true};
    e[ilaCaseStmt] = {&TfsILParser::DoCase, true};
    e[ilaForStmt] = {&TfsILParser::DoFor, true};
    e[ilaVbForStmt] = {&TfsILParser::DoVbFor, true};
    e[ilaCppForStmt] = {&TfsILParser::DoCppFor, true};
    e[ilaWhileStmt] = {&TfsILParser::DoWhile, true};
    e[ilaRepeatStmt] = {&TfsILParser::DoRepeat, true};
    e[ilaTryStmt] = {&TfsILParser::DoTry, true};
    e[ilaBreak] = {&TfsILParser::DoJump, true};
    e[ilaContinue] = {&TfsILParser::DoJump, true};
    e[ilaExit] = {&TfsILParser::DoJump, true};
    e[ilaDelete] = {&TfsILParser::DoDelete, true};
    e[ilaReturn] = {&TfsILParser::DoReturn, false};
    e[ilaWith] = {&TfsILParser::DoWith, false};
    e[ilaCompoundStmt] = {&TfsILParser::DoStmtList, false};
    e[ilaUses] = {&TfsILParser::DoUses, false};
    e[ilaVar] = {&TfsILParser::DoVar, false};
    e[ilaConst] = {&TfsILParser::DoConst, false};
    e[ilaProcedure] = {&TfsILParser::DoRoutineBody, false};
    e[ilaFunction] = {&TfsILParser::DoRoutineBody, false};
    return e;
  }();
  SetErrorPos(xi);
  const uint16_t kind = FCode->Kind(xi);
  if (kind >= kElements.size() || !kElements[kind].Do) return;
  const TElement& e = kElements[kind];
  // Taken before the handler runs, because building the nested statements may give back the record
  // of xi.
  const TfsSourcePos pos = e.Line ? PosOf(xi) : TfsSourcePos();
  (this->*e.Do)(xi, Prog, Stmt);
  // Added only after the handler has returned, so the lines of nested statements are registered
  // before that of the statement around them, and a statement that fails registers none.
  if (e.Line) FProgram->AddCodeLine(FUnitName, pos);
}

void TfsILParser::DoJump(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  const String pos = PosOf(xi).Text();
  if (Is(xi, ilaBreak))
    Stmt->Add(std::make_unique<TfsBreakStmt>(Prog, FUnitName, pos));
  else if (Is(xi, ilaContinue))
    Stmt->Add(std::make_unique<TfsContinueStmt>(Prog, FUnitName, pos));
  else
    Stmt->Add(std::make_unique<TfsExitStmt>(Prog, FUnitName, pos));
}

// "Free" called on the object the designator names.
void TfsILParser::DoDelete(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  if (!FCode->HasChildren(xi)) return;
  std::unique_ptr<TfsDesignator> d = DoDesignator(FCode->First(xi), Prog, emFree);
  Stmt->Add(std::make_unique<TfsCallStmt>(Prog, FUnitName, PosOf(xi)))->SetDesignator(std::move(d));
}

// The body of a routine declared before (DeclareRoutines).
void TfsILParser::DoRoutineBody(int xi, TfsScript* Prog, TfsStatement*) {
  int nameItem = FCode->FindChild(xi, ilaName);
  if (nameItem < 0 && FCode->HasChildren(xi)) nameItem = FCode->First(xi);
  if (nameItem < 0) return;
  auto* proc = dynamic_cast<TfsProcVariable*>(FindVar(Prog, TextOf(nameItem)));
  if (!proc) return;
  // Builds into the program of the routine itself, so its declarations become locals, and routines
  // nested in it are declared there before its statements.
  DoProgram(xi, proc->Prog());
  MarkTailReturns(proc->Prog()->Statement());
}

void TfsILParser::DoAssign(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  // "Set" wraps a whole assignment.
  while (FCode->ChildCount(xi) == 1 && Is(FCode->First(xi), ilaAssignStmt)) xi = FCode->First(xi);
  NeedChildren(xi, 2);
  const int dsgn = FCode->First(xi);
  const int second = FCode->Next(dsgn);
  const bool modified = Is(second, ilaModificator);
  const int expr = modified ? FCode->Next(second) : second;
  // A modificator that is the last child leaves no expression; the index then lies past the
  // element and must not be read.
  if (expr >= FCode->End(xi)) RaiseMsg<EfsError>(SfsInvalidFileFormat);
  BuildAssign(xi, dsgn, modified ? second : -1, expr, Prog, Stmt);
}

void TfsILParser::BuildAssign(int At, int Dsgn, int Modificator, int Expr, TfsScript* Prog, TfsStatement* Stmt) {
  // A target of one variable, and a value of one literal, make no objects
  // of their own: the statement names the variable and reads the program's
  // item of the literal.
  TfsCustomVariable* target = DirectVariable(Dsgn, Prog);
  std::unique_ptr<TfsDesignator> d;
  if (!target) d = DoDesignator(Dsgn, Prog);
  String modificator;
  if (Modificator >= 0) modificator = TextOf(Modificator);
  SetErrorPos(At);
  // Checked before the value is built, so for a read-only target this error comes ahead of any
  // error in the expression.
  if (target ? target->IsReadOnly() : d->IsReadOnly()) Error(fsMessages().SLeftCantAssigned);
  Variant literal;
  // Stays nullptr also when the program gives no shared item for the literal; the value is then
  // built as an ordinary expression.
  TfsCustomVariable* constant = LiteralValue(Expr, literal) ? Prog->SharedConstant(literal) : nullptr;
  std::unique_ptr<TfsExpression> e;
  if (!constant) e = DoExpression(Expr, Prog);
  SetErrorPos(At);
  TfsCustomVariable* source = constant ? constant : e.get();
  if (target)
    CheckTypeCompatibility(target, source);
  else
    CheckTypeCompatibility(d.get(), source);
  // The expression is asked for a modificator only when the source gave none. A single blank as
  // the answer counts as no modificator.
  if (modificator.isEmpty() && e) {
    modificator = target ? e->OptimizeFor(target) : e->Optimize(d.get());
    if (modificator == QLatin1String(" ")) modificator.clear();
  }
  if (e) TfsExpressionNode::ShareConstants(e->Root(), Prog);
  TfsAssignmentStmt* s = Stmt->Add(fsNewAssignment(modificator, Prog, FUnitName, PosOf(At)));
  if (target)
    s->SetTarget(target);
  else
    s->SetDesignator(std::move(d));
  if (constant)
    s->SetValueItem(constant);
  else
    s->SetExpression(std::move(e));
  s->Optimize();
}

void TfsILParser::DoCall(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  // Held here until it is complete, so an error in one of its parts leaves no half-built statement
  // in the list. The compound statements below are built the same way.
  auto owned = std::make_unique<TfsCallStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  const int dsgn = FCode->First(xi);
  TfsCustomVariable* var = DirectVariable(dsgn, Prog);
  if (var)
    s->SetVariable(var);
  else
    s->SetDesignator(DoDesignator(dsgn, Prog));
  const int second = FCode->Next(dsgn);
  if (second < FCode->End(xi) && Is(second, ilaModificator)) {
    SetErrorPos(xi);
    s->SetModificator(TextOf(second));
    // A plain call does not write to what it names, so the check applies only with a modificator.
    if (var ? var->IsReadOnly() : s->Designator()->IsReadOnly()) Error(fsMessages().SLeftCantAssigned);
  }
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoIf(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsIfStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  const int cond = FCode->First(xi);
  s->SetCondition(DoValue(cond, Prog));
  // Read before the parts are built, since building the then part may give back the record of xi.
  const int end = FCode->End(xi);
  for (int c = FCode->Next(cond); c < end;) {
    const int next = FCode->Next(c);
    if (Is(c, ilaThenStmt))
      DoStmtList(c, Prog, s);
    else if (Is(c, ilaElseStmt))
      DoStmtList(c, Prog, s->ElseStmt());
    c = next;
  }
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoCase(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsCaseStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  const int cond = FCode->First(xi);
  s->SetCondition(DoValue(cond, Prog));
  // Only the last child can be the else part; another child that is not a selector is ignored.
  const int last = FCode->LastChild(xi);
  const int end = FCode->End(xi);
  for (int c = FCode->Next(cond); c < end;) {
    const int next = FCode->Next(c);
    if (Is(c, ilaCaseSelector)) {
      // a selector with an empty statement is dropped
      if (FCode->ChildCount(c) == 2) {
        SetErrorPos(c);
        auto* sel = s->Add(std::make_unique<TfsCaseSelector>(Prog, FUnitName, PosOf(c)));
        const int set = FCode->First(c);
        const int body = FCode->Next(set);
        sel->SetSetExpression(DoSet(set, Prog));
        DoStmt(body, Prog, sel);
      }
    } else if (c == last) {
      DoStmt(c, Prog, s->ElseStmt());
    }
    c = next;
  }
  Stmt->Add(std::move(owned));
}

TfsCustomVariable* TfsILParser::LoopVariable(int xi, TfsScript* Prog) {
  SetErrorPos(xi);
  // Where names need no declaration, an unknown loop variable is created by this call as a
  // Variant, a type accepted below.
  TfsCustomVariable* v = FindVar(Prog, TextOf(xi));
  const TfsVarType t = v->Typ();
  // a numeric variable or parameter (never a constant or a routine)
  const bool variable = dynamic_cast<TfsVariable*>(v) || dynamic_cast<TfsParamItem*>(v);
  if (!(t == fvtInt || t == fvtFloat || t == fvtVariant || t == fvtInt64) || !variable || v->IsReadOnly())
    Error(fsMessages().SForError);
  return v;
}

std::unique_ptr<TfsCustomVariable> TfsILParser::LoopValue(TfsCustomVariable* Var, int xi, TfsScript* Prog) {
  std::unique_ptr<TfsExpression> e = DoExpression(xi, Prog);
  // The check and the sharing of constants need the expression with its tree, so both come before
  // TakeTree; the emptied expression is dropped on return.
  CheckAssignable(Var, e.get(), PosOf(xi));
  TfsExpressionNode::ShareConstants(e->Root(), Prog);
  return TfsExpression::TakeTree(e.get());
}

void TfsILParser::DoFor(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 3);
  auto owned = std::make_unique<TfsForStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  int c = FCode->First(xi);
  TfsCustomVariable* v = LoopVariable(c, Prog);
  s->SetVariable(v);
  c = FCode->Next(c);
  s->SetBeginValue(LoopValue(v, c, Prog));
  c = FCode->Next(c);
  // The third child is either this mark or the end value. With the mark the end value is the
  // fourth child, which the count above does not guarantee; hence the test that follows.
  if (c < FCode->End(xi) && Is(c, ilaDownto)) {
    s->SetDown(true);
    c = FCode->Next(c);
  }
  if (c >= FCode->End(xi)) RaiseMsg<EfsError>(SfsInvalidFileFormat);
  s->SetEndValue(LoopValue(v, c, Prog));
  c = FCode->Next(c);
  if (c < FCode->End(xi)) DoStmt(c, Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoVbFor(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 3);
  auto owned = std::make_unique<TfsVbForStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  int c = FCode->First(xi);
  TfsCustomVariable* v = LoopVariable(c, Prog);
  s->SetVariable(v);
  c = FCode->Next(c);
  s->SetBeginValue(LoopValue(v, c, Prog));
  c = FCode->Next(c);
  s->SetEndValue(LoopValue(v, c, Prog));
  c = FCode->Next(c);
  // An expression here is the step; a child of another kind is already the body.
  if (c < FCode->End(xi) && Is(c, ilaExpr)) {
    s->SetStep(LoopValue(v, c, Prog));
    c = FCode->Next(c);
  }
  if (c < FCode->End(xi)) DoStmt(c, Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoCppFor(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 3);
  auto owned = std::make_unique<TfsCppForStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  const int first = FCode->First(xi);
  const int cond = FCode->Next(first);
  const int second = FCode->Next(cond);
  const int body = FCode->Next(second);
  // This and the indexes above are worked out before the first statement is built, which may give
  // back the record of xi.
  const bool hasBody = body < FCode->End(xi);
  DoStmt(first, Prog, s->FirstStmt());
  s->SetCondition(DoValue(cond, Prog));
  DoStmt(second, Prog, s->SecondStmt());
  if (hasBody) DoStmt(body, Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoWhile(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  NeedChildren(xi, 1);
  auto owned = std::make_unique<TfsWhileStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  const int cond = FCode->First(xi);
  s->SetCondition(DoValue(cond, Prog));
  const int body = FCode->Next(cond);
  if (body < FCode->End(xi)) DoStmt(body, Prog, s);
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoRepeat(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  auto owned = std::make_unique<TfsRepeatStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  int last = FCode->LastChild(xi);
  int before = -1;  // the child before the last
  // Records link forwards only, so the child before the last has to be found by walking. With the
  // children s1, s2, condition, inverse the condition is found here and takes the place of last
  // below.
  for (int c = FCode->First(xi); c < FCode->End(xi) && c != last; c = FCode->Next(c)) before = c;
  if (last >= 0 && Is(last, ilaInverse)) {
    s->SetInverseCondition(true);
    last = before;
  }
  // Reached with -1 for an element without children, and for one whose only child is the inverse
  // mark.
  if (last < 0) RaiseMsg<EfsError>(SfsInvalidFileFormat);
  for (int c = FCode->First(xi); c < last;) {
    const int next = FCode->Next(c);
    DoStmt(c, Prog, s);
    c = next;
  }
  // The condition stands after the body and is built after it, so the records are used in the
  // order in which they are given back.
  s->SetCondition(DoValue(last, Prog));
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoTry(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  auto owned = std::make_unique<TfsTryStmt>(Prog, FUnitName, PosOf(xi));
  auto* s = owned.get();
  const int end = FCode->End(xi);
  for (int c = FCode->First(xi); c < end;) {
    const int next = FCode->Next(c);
    // Except and finally parts fill the same list; the flag alone tells them apart. Children of
    // other kinds are the statements being guarded.
    if (Is(c, ilaExceptStmt)) {
      s->SetIsExcept(true);
      DoStmtList(c, Prog, s->ExceptStmt());
    } else if (Is(c, ilaFinallyStmt)) {
      DoStmtList(c, Prog, s->ExceptStmt());
    } else {
      DoStmt(c, Prog, s);
    }
    c = next;
  }
  Stmt->Add(std::move(owned));
}

void TfsILParser::DoReturn(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  if (FCode->ChildCount(xi) == 1) {
    // An assignment of the value to "Result", positioned at the value: a
    // designator element naming Result is put after the code for the
    // time of the build.
    const int e = FCode->First(xi);
    // The two temporary records go after the end of the code, so no subtree size changes and a
    // walk over the real elements does not meet them.
    const int at = FCode->Count();
    const TfsILNode& value = FCode->Nodes[e];
    if (value.Text == itRaw) {
      const String pos = FCode->PosText(e, FUnit);
      String attrs;
      if (!pos.isEmpty()) attrs = QStringLiteral("pos=\"") + StrToXML(pos) + QLatin1Char('"');
      FCode->Pool.push_back(attrs);
      // Size 2 covers the designator and its one child, the node appended next, just as in code
      // written by the parser.
      FCode->Nodes.Append({ilaDsgn, itRaw, 0, 0, int32_t(FCode->Pool.size() - 1), 2});
      FCode->Pool.push_back(QStringLiteral("text=\"Result\"") +
                            (attrs.isEmpty() ? String() : QLatin1Char(' ') + attrs));
      FCode->Nodes.Append({ilaNode, itRaw, 0, 0, int32_t(FCode->Pool.size() - 1), 1});
    } else {
      // Only the flag for Pos is copied. Aux holds an atom or nothing in these records, so marking
      // it as the end position of an expression would be wrong.
      const uint8_t flags = value.Flags & ilfHasPos;
      // The reference value is still good after this append, because appending does not move
      // records already stored.
      FCode->Nodes.Append({ilaDsgn, itNone, flags, value.Pos, 0, 2});
      FCode->Nodes.Append({ilaNode, itAtom, flags, value.Pos, fsILAtom(u"Result"), 1});
    }
    // Also runs when BuildAssign throws, so the temporary records do not outlive this return.
    auto drop = ScopeExit([this, at] { FCode->Nodes.Truncate(at); });
    const int before = Stmt->Count();
    SetErrorPos(e);
    BuildAssign(e, at, -1, e, Prog, Stmt);
    // A return is not marked as a line of its own in the table of DoStmt; its line is registered
    // here, at the position of the value.
    FProgram->AddCodeLine(FUnitName, PosOf(e));
    if (Stmt->Count() > before)
      if (auto* a = dynamic_cast<TfsAssignmentStmt*>(Stmt->GetItem(Stmt->Count() - 1))) {
        // The exit directly follows its assignment and is linked to it. MarkTailReturns relies on
        // both, the order and the link.
        a->SetReturnExit(Stmt->Add(std::make_unique<TfsExitStmt>(Prog, FUnitName, PosOf(xi))));
        Stmt->ReturnExitAdded();
        return;
      }
  }
  Stmt->Add(std::make_unique<TfsExitStmt>(Prog, FUnitName, PosOf(xi)));
}
