// TfsILParser: expressions, sets, designators (name paths resolved at
// compile time, or left for resolution on first use) and with statements.

#include "script/ILParser.h"

#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/ILCode.h"
#include "script/OLEHelper.h"
#include "script/Statements.h"
#include "script/Syntax.h"
#include "script/XMLDocument.h"

#include "platform/rtl/ScopeGuard.h"

#include <memory>

namespace {

String QuotedMember(const String& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

}  // namespace

// ---------------------------------------------------------------- expressions

std::unique_ptr<TfsExpression> TfsILParser::DoExpression(int xi, TfsScript* Prog) {
  // The result keeps the document order of the elements. Each step moves the error position and
  // the expression's own position to the current element, so a node added there and an error
  // raised there both point at it.
  SetErrorPos(xi);
  auto e = std::make_unique<TfsExpression>(Prog);
  // A bracketed part is a nested expr element: its operands and operators
  // join the expression between the bracket operators. The elements are
  // taken in document order; a nested expr is entered, any other element
  // is skipped with its subtree.
  const int end = FCode->End(xi);
  String scratch;
  int items = 0;
  // The loop header has no step because the two cases move on differently: First enters a nested
  // expr, Next passes a whole element. For the children a, expr(b, c), d the items taken are a, b,
  // c, d.
  for (int c = FCode->First(xi); c < end;) {
    SetErrorPos(c);
    e->SetPos(PosOf(c));
    const uint16_t kind = FCode->Kind(c);
    if (kind == ilaExpr) {
      // Entering a nested expr is not counted as an item, so bracket nesting alone does not use up
      // fsMaxExpressionItems.
      c = FCode->First(c);
      continue;
    }
    if (++items > fsMaxExpressionItems) {
      // A chain of operators this long is already too deep a tree.
      e->Finalize();
      // The depth error goes before the size error, so a long chain that is also too deep is
      // reported at the place Finalize found. Only a chain that is not too deep gets
      // SExpressionTooLarge.
      if (!e->TooDeepAt().isEmpty()) {
        FErrorAt = {-1, 0, {}, e->TooDeepAt()};
        Error(fsMessages().STooDeeplyNested);
      }
      SetErrorPos(c);
      Error(fsMessages().SExpressionTooLarge);
    }
    if (kind == ilaOp)
      e->AddOperator(FCode->TextView(c, FUnit, scratch));
    else if (kind == ilaNumber || kind == ilaString)
      e->AddConst(Literal(c));
    else if (kind == ilaDsgn) {
      // A plain name such as x joins the expression as the variable itself. A path such as x.y, or
      // a name DirectVariable turns down, goes through DoDesignator.
      if (TfsCustomVariable* v = DirectVariable(c, Prog))
        e->AddVariable(v);
      else
        e->AddDesignator(DoDesignator(c, Prog));
    } else if (kind == ilaSet)
      e->AddSet(DoSet(c, Prog));
    else if (kind == ilaNew && FCode->HasChildren(c))
      e->AddDesignator(DoDesignator(FCode->First(c), Prog, emCreate));
    // Next passes the subtree too. The children of a designator, set or new element were already
    // handled by the nested call and must not turn up again as operands.
    c = FCode->Next(c);
  }
  e->SetSource(SourceText(xi));
  // Finalize returns the position text of a type mismatch, or an empty text when the types fit.
  // The depth is tested before that result is used, so a tree that is too deep is never reported
  // as a type error.
  const String bad = e->Finalize();
  if (!e->TooDeepAt().isEmpty()) {
    FErrorAt = {-1, 0, {}, e->TooDeepAt()};
    Error(fsMessages().STooDeeplyNested);
  }
  if (!bad.isEmpty()) {
    FErrorAt = {-1, 0, {}, bad};
    Error(fsMessages().SIncompatibleTypes);
  }
  // The loop left the position at the last element visited; this puts it back to the start of the
  // whole expression.
  e->SetPos(PosOf(xi));
  return e;
}

// Returns the bare tree of an expression without its TfsExpression wrapper, which is destroyed on
// return. Constants are shared first, while the wrapper still gives access to the root.
std::unique_ptr<TfsCustomVariable> TfsILParser::DoValue(int xi, TfsScript* Prog) {
  std::unique_ptr<TfsExpression> e = DoExpression(xi, Prog);
  TfsExpressionNode::ShareConstants(e->Root(), Prog);
  return TfsExpression::TakeTree(e.get());
}

// Values and range markers are added in document order, and a marker gets its meaning from its
// place: expr, range, expr becomes value, marker, value.
std::unique_ptr<TfsSetExpression> TfsILParser::DoSet(int xi, TfsScript* Prog) {
  auto s = std::make_unique<TfsSetExpression>();
  for (int c = FCode->First(xi); c < FCode->End(xi); c = FCode->Next(c)) {
    if (Is(c, ilaExpr))
      s->AddValue(DoExpression(c, Prog));
    else if (Is(c, ilaRange))
      s->AddRangeMarker();
  }
  return s;
}

// Succeeds only when the element has exactly one child and that child is a number or a string. An
// operator beside the number makes two children and gives false. Value is left untouched on false.
bool TfsILParser::LiteralValue(int xi, Variant& Value) {
  const int c = FCode->First(xi);
  if (c >= FCode->End(xi) || FCode->Next(c) != FCode->End(xi)) return false;
  const uint16_t kind = FCode->Kind(c);
  if (kind != ilaNumber && kind != ilaString) return false;
  // Both positions are set in the order DoExpression would set them, so an error raised by Literal
  // is reported as if the full path had been taken.
  SetErrorPos(xi);
  SetErrorPos(c);
  Value = Literal(c);
  return true;
}

Variant TfsILParser::Literal(int c) {
  // A number of a few decimal digits is an Integer (as ParserStringToVariant
  // reads it), read without a copy of its text.
  String scratch;
  const QStringView text = FCode->TextView(c, FUnit, scratch);
  // Nine digits give at most 999999999, which fits a 32-bit int; ten digits might not. "42" runs
  // 4, then 4 * 10 + 2 = 42. A string element made of digits is kept out by the kind test, and
  // "1.5" clears the digits flag, so its v is dropped and ParserStringToVariant reads the text.
  if (FCode->Kind(c) == ilaNumber && !text.isEmpty() && text.size() <= 9) {
    int v = 0;
    bool digits = true;
    for (QChar ch : text) {
      digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
      v = v * 10 + (ch.unicode() - u'0');
    }
    if (digits) return Variant(v);
  }
  return ParserStringToVariant(text.toString());
}

// ---------------------------------------------------------------- designators

TfsCustomVariable* TfsILParser::DirectVariable(int xi, TfsScript* Prog) {
  // Inside a with block a bare name may be a member of the with object, so it has to go through
  // DoDesignator and ResolveWith.
  if (!FWithList.empty()) return nullptr;
  const int c = FCode->First(xi);
  if (c >= FCode->End(xi) || FCode->Next(c) != FCode->End(xi) || !Is(c, ilaNode)) return nullptr;
  SetErrorPos(xi);
  SetErrorPos(c);
  String scratch;
  TfsCustomVariable* item = FindVar(Prog, FCode->TextView(c, FUnit, scratch));
  // Anything but a variable or a parameter gives null, and the caller falls back to DoDesignator,
  // which looks the name up again and reports type names as errors.
  if (!dynamic_cast<TfsVariable*>(item) && !dynamic_cast<TfsParamItem*>(item)) return nullptr;
  return item;
}

// Leaves D as a Variant that carries its own copy of the source element, to be resolved later by
// BuildDesignator. WithVar, when given, becomes the first node of the copy, so Caption inside a
// with block is stored as _WithList_0.Caption and needs no with list when it is resolved. A second
// deferral is refused, so late resolution cannot go round in a loop.
void TfsILParser::MakeLateBound(TfsDesignator* D, int xi, const String& WithVar) {
  if (FBuildingLate) {
    // Resolving on first use found nothing better: the member stays unknown.
    Error(fsMessages().SIdUndeclared + QuotedMember(WithVar.isEmpty() ? TextOf(FCode->LastChild(xi)) : WithVar));
  }
  std::unique_ptr<TfsXMLItem> copy = FCode->Element(xi, FUnit);
  if (!WithVar.isEmpty()) {
    TfsXMLItem* first = copy->InsertItem(0, std::make_unique<TfsXMLItem>());
    first->SetName(QStringLiteral("node"));
    first->SetProp(QStringLiteral("text"), WithVar);
    first->SetProp(QStringLiteral("pos"), FCode->PosText(xi, FUnit));
  }
  // Finalize comes first, so the Variant type and the cleared type name set after it are the ones
  // that stand.
  D->Finalize();
  D->SetTyp(fvtVariant);
  D->SetTypeName(String());
  D->SetLateBindingXmlSource(std::move(copy));
}

// Tries the open with blocks from the innermost outwards and, on success, adds the with variable
// and the member to D. True with LateBound set means D is already complete and the caller must
// return it as it is. False means nothing was added and the name is looked up in the normal way.
bool TfsILParser::ResolveWith(TfsDesignator* D, int xi, int NameNode, TfsScript* Prog, bool& LateBound) {
  const String name = TextOf(NameNode);
  const TfsSourcePos pos = PosOf(NameNode);
  for (auto it = FWithList.rbegin(); it != FWithList.rend(); ++it) {
    TfsCustomVariable* wv = Prog->FindLocal(it->first);
    // The with variable is looked up among the locals of Prog only, so an entry that is not local
    // to this script is passed over.
    if (!wv) continue;
    if (wv->Typ() == fvtVariant) {
      // A Variant's members cannot be checked here, so a name the program already knows wins over
      // a possible member. This also ends the search, and outer with blocks are not tried.
      if (Prog->Find(name)) return false;
      D->AddStep(wv, pos);
      MakeLateBound(D, xi, it->first);
      LateBound = true;
      return true;
    }
    if (wv->Typ() == fvtClass) {
      TfsClassVariable* cls = FProgram->FindClass(wv->TypeName());
      if (!cls) continue;
      // Only members of the class count here. Components found by name, which DoDesignator accepts
      // after a dot, are not looked for.
      if (TfsCustomHelper* m = cls->Find(name)) {
        D->AddStep(wv, pos);
        D->AddStep(m, pos);
        return true;
      }
    }
  }
  return false;
}

// Walks the child nodes from left to right. The first name comes from the with list or FindVar;
// each later node is resolved by the type, or for a Variant the present value, of the step before
// it. An expr child becomes an argument of the last step, so in A.B[1] the 1 goes to the step that
// "[" applies to. EmitOp appends Create after a class name or Free after the last step.
std::unique_ptr<TfsDesignator> TfsILParser::DoDesignator(int xi, TfsScript* Prog, TfsEmitOp EmitOp) {
  SetErrorPos(xi);
  auto d = std::make_unique<TfsDesignator>(Prog);
  const int first = FCode->First(xi);
  const int end = FCode->End(xi);

  if (first < end && Is(first, ilaAddr)) {
    // The address of a routine is its name as a text.
    SetErrorPos(first);
    const int name = FCode->Next(first);
    if (FCode->ChildCount(xi) != 2) Error(fsMessages().SVarRequired);
    // Prog owns the text variable; the step only points to it.
    auto* sv = Prog->Add(String(), std::make_unique<TfsStringVariable>(String(), fvtString, String()));
    sv->SetValue(Variant(TextOf(name)));
    d->AddStep(sv, PosOf(name));
  } else {
    for (int c = first; c < end; c = FCode->Next(c)) {
      SetErrorPos(c);
      const uint16_t kind = FCode->Kind(c);
      if (kind == ilaExpr) {
        if (d->StepCount() == 0) continue;
        std::unique_ptr<TfsExpression> arg = DoExpression(c, Prog);
        TfsExpressionNode::ShareConstants(arg->Root(), Prog);
        d->LastStep()->Add(std::move(arg));
        continue;
      }
      if (kind != ilaNode) continue;
      const TfsSourcePos pos = PosOf(c);
      const String text = TextOf(c);

      if (d->StepCount() == 0) {
        if (!FWithList.empty()) {
          bool late = false;
          if (ResolveWith(d.get(), xi, c, Prog, late)) {
            // The copy made by MakeLateBound holds the whole path, so the remaining nodes must not
            // be resolved here as well.
            if (late) return d;
            continue;
          }
        }
        TfsCustomVariable* item = FindVar(Prog, text);
        // A type name is known only in declarations ("array[1]" names no
        // array).
        if (dynamic_cast<TfsTypeVariable*>(item)) Error(fsMessages().STypeNotAValue.arg(item->Name()));
        d->AddStep(item, pos);
        if (EmitOp == emCreate) {
          auto* cls = dynamic_cast<TfsClassVariable*>(item);
          TfsCustomHelper* ctor = cls ? cls->Find(QStringLiteral("Create")) : nullptr;
          if (!ctor) Error(fsMessages().SClassRequired);
          // Create becomes the last step at once, so the argument expressions that follow attach
          // to it and not to the class name.
          d->AddStep(ctor, pos);
        }
        continue;
      }

      TfsDesignatorItem* prior = d->LastStep();
      TfsCustomVariable* priorRef = prior->Ref();

      // An indexed property: "[" applies its index.
      if (auto* mh = dynamic_cast<TfsMethodHelper*>(priorRef); mh && mh->IndexMethod() && !prior->Flag()) {
        // The flag records that the index has been opened. In Cells[1].Name the "[" sets it, the 1
        // is added to the Cells step, and Name then passes this test and is resolved by the
        // property's type.
        prior->SetFlag(true);
        if (text != QLatin1String("[")) {
          SetErrorPos(prior->Pos());
          Error(fsMessages().SIndexRequired);
        }
        continue;
      }

      // Type and class name are taken as local copies because the Variant case below narrows them
      // to what the value holds now, for the string and class branches further down.
      TfsVarType priorType = priorRef->Typ();
      String className = priorRef->TypeName();
      const Variant priorValue = *priorRef->PValue();
      if (priorType == fvtVariant) {
        if (priorValue.IsNull() || priorValue.IsEmpty()) {
          // Known only at run time: resolved on first use.
          MakeLateBound(d.get(), xi, String());
          return d;
        }
        if (priorValue.IsText()) {
          priorType = fvtString;
        } else if (priorValue.IsArray()) {
          if (text != QLatin1String("[")) Error(fsMessages().SIndexRequired);
          d->AddStep(AccessorItem(Prog, "__ArrayHelper"), pos);
          continue;
        } else if (fsIsAutomationValue(priorValue)) {
          // An automation object: this step and the rest are called by name;
          // an index is passed like a call argument.
          for (int k = c; k < end; k = FCode->Next(k)) {
            if (FCode->Name(k) == ilaExpr) {
              fsAddOleArgument(d.get(), DoExpression(k, Prog));
              continue;
            }
            if (FCode->Name(k) != ilaNode) continue;
            const String member = TextOf(k);
            if (member == QLatin1String("[")) continue;
            fsAddOleStep(d.get(), member, PosOf(k), Prog);
          }
          d->Finalize();
          return d;
        } else {
          // An object: its class decides. Any other value is no object.
          TObject* obj = priorValue.IsObject() ? fsValueToObject(priorValue) : nullptr;
          if (!obj) Error(fsMessages().SIdUndeclared + QuotedMember(text));
          className = obj->ClassName();
          // The variable remembers the class of its present object. A routine is left out, so its
          // declared result type name is not overwritten.
          if (!dynamic_cast<TfsProcVariable*>(priorRef)) priorRef->SetTypeName(className);
          priorType = fvtClass;
        }
      }

      if (priorType == fvtString) {
        if (text != QLatin1String("[")) Error(fsMessages().SStringError);
        d->AddStep(AccessorItem(Prog, "__StringHelper"), pos);
      } else if (priorType == fvtClass) {
        TfsClassVariable* cls = FindClass(className);
        if (text == QLatin1String("[")) {
          TfsCustomHelper* def = cls->DefProperty();
          if (!def) Error(fsMessages().SClassError.arg(cls->Name()));
          // This node is itself the "[", so the flag is set at once. Otherwise an indexed default
          // property would demand a second "[" from the next node.
          d->AddStep(def, pos)->SetFlag(true);
        } else if (TfsCustomHelper* m = cls->Find(text)) {
          d->AddStep(m, pos);
        } else {
          const bool nil =
              priorValue.IsNull() || priorValue.IsEmpty() || (VarIsOrdinal(priorValue) && priorValue.AsInt64() == 0);
          // A class variable without an object may get one by the time the script runs, so an
          // unknown member is deferred, but only while compiling, with class late binding switched
          // on, and not when already resolving late.
          if (nil && !Prog->IsRunning() && Prog->UseClassLateBinding() && !FBuildingLate) {
            d->KeepFirstStep();
            MakeLateBound(d.get(), xi, String());
            return d;
          }
          TComponent* owner = nullptr;
          if (priorValue.IsObject()) owner = dynamic_cast<TComponent*>(fsValueToObject(priorValue));
          TComponent* found = owner ? owner->FindComponent(text) : nullptr;
          if (!found) Error(fsMessages().SIdUndeclared + QuotedMember(text));
          // The component is looked up now and its instance stored in a variable owned by Prog, so
          // the designator stays tied to the object found at this moment. Its class name lets the
          // next node be resolved.
          auto* v = Prog->Add(String(), std::make_unique<TfsVariable>(String(), fvtClass, found->ClassName()));
          v->SetValue(VarFromObject(found));
          d->AddStep(v, pos);
        }
      } else if (priorType == fvtArray) {
        if (TfsCustomVariable* accessor = priorRef->RefItem()) {
          d->AddStep(accessor, pos);
        } else {
          // A parameter or result of type Array holds a Variant array: its
          // elements are reached as a Variant's are.
          if (text != QLatin1String("[")) Error(fsMessages().SIndexRequired);
          d->AddStep(AccessorItem(Prog, "__ArrayHelper"), pos);
        }
      } else {
        Error(fsMessages().SArrayRequired);
      }
    }
  }

  // A designator without a single step has nothing to evaluate, and LastStep below relies on there
  // being one.
  if (d->StepCount() == 0) RaiseMsg<EfsError>(SfsInvalidFileFormat);
  if (EmitOp == emFree) {
    TfsCustomVariable* last = d->LastStep()->Ref();
    if (last->Typ() != fvtClass && last->Typ() != fvtVariant) Error(fsMessages().SClassRequired);
    // Free is taken from TObject and not from the value's own class, so it also works for a
    // Variant whose class is not known here.
    TfsClassVariable* obj = FProgram->FindClass(QStringLiteral("TObject"));
    TfsCustomHelper* freeM = obj ? obj->Find(QStringLiteral("Free")) : nullptr;
    if (!freeM) Error(fsMessages().SIdUndeclared + QuotedMember(QStringLiteral("Free")));
    d->AddStep(freeM, d->LastStep()->Pos());
  }
  d->Finalize();
  CheckParams(d.get());
  return fsSpecialiseDesignator(std::move(d));
}

// Callers pass the result straight to AddStep, so a missing helper must end in Error and never in
// a null return.
TfsCustomVariable* TfsILParser::AccessorItem(TfsScript* Prog, const char* Name) {
  const String name = QString::fromLatin1(Name);
  TfsCustomVariable* item = Prog->Find(name);
  if (!item) Error(fsMessages().SIdUndeclared + QuotedMember(name));
  return item;
}

// Checks the argument count of each step and fills in omitted optional arguments from their
// defaults. With three parameters, one required and one given, the defaults of parameters 1 and 2
// are added and only argument 0 is type-checked.
void TfsILParser::CheckParams(TfsDesignator* D) {
  for (int i = 0; i < D->StepCount(); ++i) {
    TfsDesignatorItem* step = D->Step(i);
    TfsCustomVariable* ref = step->Ref();
    if (!ref || dynamic_cast<TfsDesignator*>(ref)) continue;
    SetErrorPos(step->Pos());
    // The count is taken before the defaults are added, because step->Add makes it grow and the
    // last loop must stop at the arguments written in the script.
    const int given = step->Count();
    if (given < ref->GetNumberOfRequiredParams()) Error(fsMessages().SNotEnoughParams);
    if (given > ref->Count()) Error(fsMessages().STooManyParams);
    for (int k = given; k < ref->Count(); ++k) {
      auto e = std::make_unique<TfsExpression>(D->Program());
      e->SetPos(step->Pos());
      e->AddConst(ref->Params(k)->DefValue());
      e->Finalize();
      step->Add(std::move(e));
    }
    for (int k = 0; k < given; ++k) {
      TfsCustomExpression* arg = step->GetItem(k);
      SetErrorPos(arg->Pos());
      CheckTypeCompatibility(ref->Params(k), arg);
    }
  }
}

// Resolves a copy stored by MakeLateBound, with the element itself as node 0 of a fresh TfsILCode.
// FBuildingLate makes a member that is still unknown an error. On an Exception the message goes to
// FProgram and the result is null, so callers have to test for it.
std::unique_ptr<TfsDesignator> TfsILParser::BuildDesignator(TfsXMLItem* Xml) {
  FBuildingLate = true;
  try {
    FCode = std::make_shared<TfsILCode>();
    FCode->LoadFrom(Xml);
    FUnit = 0;
    return DoDesignator(0, FProgram, emNone);
  } catch (const Exception& e) {
    FProgram->SetErrorMsg(e.Message());
    return nullptr;
  }
}

// ---------------------------------------------------------------- with

void TfsILParser::DoWith(int xi, TfsScript* Prog, TfsStatement* Stmt) {
  // The last child is the body statement; the ones before it are the with designators.
  const int last = FCode->LastChild(xi);
  if (last < 0) return;
  // The with-variables of this block are in scope for its statement only.
  const size_t pushedFrom = FWithList.size();
  // The guard also runs when an error leaves this method. The min keeps resize from growing the
  // list if it is already shorter than at the start.
  auto pop = ScopeExit([this, pushedFrom] { FWithList.resize(std::min(FWithList.size(), pushedFrom)); });
  const TfsSourcePos pos = PosOf(xi);

  for (int c = FCode->First(xi); c < last; c = FCode->Next(c)) {
    if (!Is(c, ilaDsgn)) continue;
    // Earlier designators of the same with are already on the list, so in "with A, B do" B may be
    // a member of A.
    std::unique_ptr<TfsDesignator> d = DoDesignator(c, Prog);
    SetErrorPos(c);
    if (d->Typ() != fvtClass && d->Typ() != fvtVariant) Error(fsMessages().SClassRequired);
    String name;
    for (int k = 0;; ++k) {
      // Takes the first free number. The variables stay in Prog after the block and only the list
      // shrinks, so a second with in the same routine gets _WithList_1 even when it is not nested.
      name = QStringLiteral("_WithList_%1").arg(k);
      bool taken = Prog->FindLocal(name) != nullptr;
      for (const auto& w : FWithList)
        if (w.first.compare(name, Qt::CaseInsensitive) == 0) taken = true;
      if (!taken) break;
    }
    auto* v = Prog->Add(name, std::make_unique<TfsVariable>(name, d->Typ(), d->TypeName()));
    v->SetValue(Variant::Null());
    auto* s = Stmt->Add(std::make_unique<TfsWithStmt>(Prog, FUnitName, pos));
    s->SetVariable(v);
    s->SetDesignator(std::move(d));
    // Added only after its own designator is resolved, so that the designator cannot refer to
    // itself.
    FWithList.emplace_back(name, s);
  }
  // The body is added to the same Stmt after the with statements, which have to fill the with
  // variables before the body uses them.
  DoStmt(last, Prog, Stmt);
  FProgram->AddCodeLine(FUnitName, pos);
}
