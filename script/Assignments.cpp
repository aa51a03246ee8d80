#include "script/Assignments.h"

#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/Jumps.h"
#include "script/ValueBounds.h"

#include "platform/rtl/VariantInternal.h"

#include <typeinfo>

// ---------------------------------------------------------------- assignment

TfsAssignmentStmt::~TfsAssignmentStmt() = default;

void TfsAssignmentStmt::SetDesignator(std::unique_ptr<TfsDesignator> v) {
  FDesignator = std::move(v);
  FOptimized = false;  // Optimize picks the operands again
}

void TfsAssignmentStmt::SetExpression(std::unique_ptr<TfsCustomVariable> v) {
  FExpression = std::move(v);
  FOptimized = false;
}

void TfsAssignmentStmt::SetTarget(TfsCustomVariable* Var) {
  FDesignator.reset();
  FVar = Var;
  FOptimized = false;
}

void TfsAssignmentStmt::SetValueItem(TfsCustomVariable* Item) {
  FExpression.reset();
  FExpr = Item;
  FOptimized = false;
}

void TfsAssignmentStmt::Optimize() {
  FOptimized = true;
  if (FDesignator) {
    FVar = FDesignator.get();
    if (auto* vd = dynamic_cast<TfsVariableDesignator*>(FVar)) FVar = vd->RefItem();
  }
  // An operand node is known by its exact type: the casts below cost more
  // than the rest of a short assignment's building.
  auto isOperand = [](TfsCustomVariable* v) { return typeid(*v) == typeid(TfsOperandNode); };
  if (FExpression) {
    // An expression's holder is not needed to run it: its tree takes its place.
    if (!isOperand(FExpression.get()))
      if (auto* e = dynamic_cast<TfsExpression*>(FExpression.get()))
        if (std::unique_ptr<TfsCustomVariable> tree = TfsExpression::TakeTree(e)) FExpression = std::move(tree);
    FExpr = FExpression.get();
    // A literal is read from the program's one item of its value.
    if (isOperand(FExpr))
      if (TfsCustomVariable* shared = Program()->SharedConstant(FExpr->StoredValue())) {
        FExpression.reset();
        FExpr = shared;  // an operand node too
      }
  }
  if (!FVar || !FExpr) return;
  if (isOperand(FExpr)) {
    FRoot = static_cast<TfsOperandNode*>(FExpr);
  } else {
    FRoot = dynamic_cast<TfsExpressionNode*>(FExpression ? FExpression.get() : FExpr);
    if (auto* dn = dynamic_cast<TfsDesignatorNode*>(FExpr))
      FExpr = dn->ValueSource();  // one variable or path: read without the node
  }
  // Whole numbers into a plain Integer or Int64 variable take the short way
  // when their values allow it.
  FTarget = tkOther;
  FWholeOperand.reset();
  const bool plain = FVar != FDesignator.get() && typeid(*FVar) == typeid(TfsVariable);
  if (plain && (FVar->Typ() == fvtInt || FVar->Typ() == fvtInt64) && FRoot &&
      FRoot->Whole() != TfsExpressionNode::wkNone && FRoot->Whole() < TfsExpressionNode::wkEq && FRoot->WholeTree()) {
    FTarget = tkWhole;
    // An operation of two operands is read in place (a constant or variable
    // alone reads as fast from the tree).
    if (FRoot->Whole() >= TfsExpressionNode::wkAdd) {
      auto operand = std::make_unique<TfsWholeOperand>();
      if (operand->Take(FRoot)) FWholeOperand = std::move(operand);
    }
  } else if (plain && FVar->Typ() == fvtVariant) {
    FTarget = tkVariant;
  } else if (plain && FVar->Typ() == fvtInt) {
    FTarget = tkInteger;
  }
  FAppend = akNone;
  if (FVar != FDesignator.get()) {
    if (typeid(*FVar) == typeid(TfsStringVariable))
      FAppend = akString;
    else if ((plain && (FVar->Typ() == fvtString || FVar->Typ() == fvtVariant)) ||
             typeid(*FVar) == typeid(TfsParamItem))
      FAppend = akValue;
  }
  // A direct variable designator has done its part: the variable is the target.
  if (FDesignator && FVar != FDesignator.get()) FDesignator.reset();
}

inline bool TfsAssignmentStmt::WholeTarget(Int64& Value) const {
  if (FVar->HasGetVarValue()) return false;
  const Variant& v = FVar->StoredValue();
  if (!VarIsWholeKind(v)) return false;
  Value = v.RawInt();
  return true;
}

template <bool OverWhole>
inline bool TfsAssignmentStmt::PutWhole(Int64 Value) const {
  if (FVar->IsReadOnly()) return false;
  if (FVar->Typ() == fvtInt64) {
    // Copied, not moved: a plain value is copied field by field, which is
    // much cheaper here than the move's block copy.
    fsStoreWhole<OverWhole>(*FVar->PValue(), Variant(static_cast<long long>(Value)));
    return true;
  }
  if (!VarWholeFitsInteger(Value)) return false;
  fsStoreWhole<OverWhole>(*FVar->PValue(), Variant(Integer(Value)));
  return true;
}

inline void TfsAssignmentStmt::Return() {
  if (FTailReturn && !TfsRunLineHook::AnySet()) return;
  TfsScript* p = Program();
  if (!p->JumpPending() && !p->Terminated()) FReturnExit->Leave();
}

// In line in Execute, its one caller.
[[gnu::always_inline]] inline void TfsAssignmentStmt::Assign() {
  if (!Enter()) return;
  if (!FOptimized) Optimize();
  if (FTarget == tkWhole) {
    Int64 v;
    if (WholeExpr(v) && PutWhole<false>(v)) return;
  }
  if (FTarget == tkVariant && !FVar->HasGetVarValue() && !FVar->IsReadOnly()) {
    // a plain Variant variable keeps what it is given
    fsStoreValue(*FVar->PValue(), FExpr->GetValue());  // copied: see PutWhole
    return;
  }
  if (FTarget == tkInteger && !FVar->HasGetVarValue() && !FVar->IsReadOnly()) {
    // an Integer value into a plain Integer variable needs no conversion
    const Variant v = FExpr->GetValue();
    if (v.Kind() == varInteger)
      fsStoreValue(*FVar->PValue(), v);
    else
      FVar->SetValue(v);
    return;
  }
  FVar->SetValue(FExpr->GetValue());
}

void TfsAssignmentStmt::Execute() {
  Assign();
  if (FReturnExit) Return();
}

template <Variant (*Op)(const Variant&, const Variant&), bool (*WholeOp)(Int64, Int64, Int64&),
          TfsAssignmentStmt::TAppendOp Append>
void TfsAssignmentStmt::ExecuteCompound() {
  if (!Enter()) return;
  Int64 cur, v, r;
  // the target read as a whole number holds nothing to free: written over
  if (FTarget == tkWhole && WholeTarget(cur) && WholeExpr(v) && WholeOp(cur, v, r) && PutWhole<true>(r)) return;
  if (FTarget == tkVariant && FRoot && !FVar->HasGetVarValue() && !FVar->IsReadOnly())
    if (const Variant* operand = FRoot->LeafValue()) {
      // a plain Variant variable and a whole operand: the Variant operator's
      // own whole way, in place
      Variant& stored = *FVar->PValue();
      if (VarIsWholeKind(stored) && VarIsWholeKind(*operand) && WholeOp(stored.RawInt(), operand->RawInt(), r)) {
        fsStoreWhole<true>(stored, VarFromWhole(r, VarEitherInt64(stored, *operand)));  // copied: see PutWhole
        return;
      }
    }
  CompoundOther<Op, Append>();
}

// The rest of ExecuteCompound (apart, so that the short way stays small).
template <Variant (*Op)(const Variant&, const Variant&), TfsAssignmentStmt::TAppendOp Append>
[[gnu::noinline]] void TfsAssignmentStmt::CompoundOther() {
  if (!FOptimized) Optimize();  // the first run takes the Variant way, which the short one agrees with
  if constexpr (Append != apNone)
    if (AppendText(Append == apConcat)) return;
  if (FTarget == tkVariant && FRoot && !FVar->HasGetVarValue() && !FVar->IsReadOnly())
    if (const Variant* operand = FRoot->LeafValue()) {
      Variant& stored = *FVar->PValue();
      fsStoreValue(stored, Op(stored, *operand));  // copied: see PutWhole
      return;
    }
  const Variant cur = FVar->GetValue();
  FVar->SetValue(Op(cur, FExpr->GetValue()));
}

namespace {

// The text the target keeps (its own string, or the string of its Unicode
// text Variant, whose kind an append keeps as the addition's result has
// it); nullptr when it keeps none.
String* AppendTarget(TfsCustomVariable* Var, bool OwnString) {
  if (OwnString) return &static_cast<TfsStringVariable*>(Var)->Str();
  Variant& v = *Var->PValue();
  return v.Kind() == varUString ? VariantAccess::MutableStr(v) : nullptr;
}

}  // namespace

bool TfsAssignmentStmt::AppendText(bool Concat) {
  if (FAppend == akNone || FVar->HasGetVarValue() || FVar->IsReadOnly()) return false;
  const bool own = FAppend == akString;
  String* text = AppendTarget(FVar, own);
  if (!text) return false;
  // The target's value is read first, as the compound assignment reads it:
  // kept (one more reference to its characters) while the operand is read,
  // since the operand may change the variable.
  String before = *text;
  const Variant operand = FExpr->GetValue();
  String scratch;
  const String* add = operand.TextRef();
  if (!add && Concat) add = &(scratch = VarToStr(operand));
  text = AppendTarget(FVar, own);
  if (!add || !text || text->constData() != before.constData() || text->size() != before.size()) {
    // not a text, or the variable changed meanwhile: the general way
    FVar->SetValue(Concat ? fsConcat(Variant(before), operand) : fsAdd(Variant(before), operand));
    return true;
  }
  fsCheckTextLength(Int64(before.size()) + add->size());
  before = String();  // the variable holds the only reference again
  text->append(*add);
  return true;
}

namespace {

Variant AssignMinus(const Variant& l, const Variant& r) { return l - r; }
Variant AssignTimes(const Variant& l, const Variant& r) { return l * r; }

}  // namespace

template <TfsCompoundOp OpKind>
void TfsCompoundAssignStmt<OpKind>::Execute() {
  if constexpr (OpKind == coPlus)
    ExecuteCompound<fsAdd, VarWholeAdd, apPlus>();
  else if constexpr (OpKind == coMinus)
    ExecuteCompound<AssignMinus, VarWholeSub>();
  else if constexpr (OpKind == coMul)
    ExecuteCompound<AssignTimes, VarWholeMul>();
  else if constexpr (OpKind == coConcat) {
    if (Enter()) CompoundOther<fsConcat, apConcat>();
  } else if (Enter()) {
    CompoundOther<VarDiv>();  // "/=" has no whole-number way
  }
  if (ReturnExit()) Return();
}

template class TfsCompoundAssignStmt<coPlus>;
template class TfsCompoundAssignStmt<coMinus>;
template class TfsCompoundAssignStmt<coMul>;
template class TfsCompoundAssignStmt<coDiv>;
template class TfsCompoundAssignStmt<coConcat>;

std::unique_ptr<TfsAssignmentStmt> fsNewAssignment(const String& Modificator, TfsScript* AProgram,
                                                   const String& UnitName, TfsSourcePos SourcePos) {
  const QChar m = Modificator.isEmpty() ? QChar(u' ') : Modificator.at(0);
  if (m == QLatin1Char('+')) return std::make_unique<TfsAssignPlusStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('-')) return std::make_unique<TfsAssignMinusStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('*')) return std::make_unique<TfsAssignMulStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('/')) return std::make_unique<TfsAssignDivStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('&')) return std::make_unique<TfsAssignConcatStmt>(AProgram, UnitName, SourcePos);
  return std::make_unique<TfsAssignmentStmt>(AProgram, UnitName, SourcePos);
}

// ---------------------------------------------------------------- call

TfsCallStmt::~TfsCallStmt() = default;

void TfsCallStmt::SetDesignator(std::unique_ptr<TfsDesignator> v) {
  FDesignator = std::move(v);
  FVar = nullptr;
  FPlainKnown = false;
}

void TfsCallStmt::SetVariable(TfsCustomVariable* Var) {
  FDesignator.reset();
  FVar = Var;
  FPlainKnown = false;
}

void TfsCallStmt::FindPlainTarget() {
  FPlainKnown = true;
  if (FDesignator) FVar = dynamic_cast<TfsVariableDesignator*>(FDesignator.get()) ? FDesignator->RefItem() : nullptr;
  FPlain = FVar && typeid(*FVar) == typeid(TfsVariable);
}

Variant TfsCallStmt::TargetValue() { return FDesignator ? FDesignator->GetValue() : FVar->GetValue(); }

void TfsCallStmt::SetTargetValue(const Variant& Value) {
  if (FDesignator)
    FDesignator->SetValue(Value);
  else
    FVar->SetValue(Value);
}

void TfsCallStmt::Execute() {
  if (FStep != 0) return Step();
  if (!Enter()) return;
  if (!FDesignator) {
    FVar->GetValue();  // a variable named as a statement is read
    return;
  }
  FDesignator->SetNeedResult(false);
  FDesignator->GetValue();
}

void TfsCallStmt::StepOther() {
  if (TfsCustomVariable* v = PlainTarget()) {
    // a plain variable is read in place; a whole value of its own kind is
    // written in place (the kind the Variant operator gives)
    Variant& cur = *v->PValue();
    Int64 r;
    const TVarType kind = cur.Kind();
    if ((kind == varInteger || kind == varInt64) && !v->IsReadOnly() &&
        (FStep > 0 ? VarWholeAdd(cur.RawInt(), 1, r) : VarWholeSub(cur.RawInt(), 1, r))) {
      const Variant next = VarFromWhole(r, kind == varInt64);
      if (next.Kind() == kind || v->Typ() == fvtVariant) {
        fsStoreValue(cur, next);  // copied: see PutWhole
        return;
      }
    }
    v->SetValue(FStep > 0 ? cur + Variant(1) : cur - Variant(1));
  } else if (FStep > 0) {
    SetTargetValue(TargetValue() + Variant(1));
  } else {
    SetTargetValue(TargetValue() - Variant(1));
  }
}

// ---------------------------------------------------------------- with

TfsWithStmt::~TfsWithStmt() = default;

void TfsWithStmt::SetDesignator(std::unique_ptr<TfsDesignator> v) { FDesignator = std::move(v); }

void TfsWithStmt::Execute() {
  TfsStatement::Execute();
  FVariable->SetValue(FDesignator->GetValue());
}
