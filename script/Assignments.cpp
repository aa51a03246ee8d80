#include "script/Assignments.h"

#include "script/Designators.h"
#include "script/Jumps.h"

#include <typeinfo>

// ---------------------------------------------------------------- assignment

TfsAssignmentStmt::~TfsAssignmentStmt() = default;

void TfsAssignmentStmt::SetDesignator(std::unique_ptr<TfsDesignator> v) {
  FDesignator = std::move(v);
  FVar = nullptr;  // Optimize picks the operands again
}

void TfsAssignmentStmt::SetExpression(std::unique_ptr<TfsCustomVariable> v) {
  FExpression = std::move(v);
  FVar = nullptr;
}

void TfsAssignmentStmt::Optimize() {
  FVar = FDesignator.get();
  if (auto* vd = dynamic_cast<TfsVariableDesignator*>(FVar)) FVar = vd->RefItem();
  FExpr = FExpression.get();
  auto* e = dynamic_cast<TfsExpression*>(FExpr);
  if (e) {
    if (TfsCustomVariable* single = e->SingleItem())
      FExpr = single;
    else if (e->Root())
      FExpr = e->Root();  // the tree itself: one call less per evaluation
  }
  // Whole numbers into a plain Integer or Int64 variable take the short way
  // when their values allow it.
  FWholeTarget = nullptr;
  FWholeExpr = nullptr;
  FWholeShort = false;
  if (FVar != FDesignator.get() && typeid(*FVar) == typeid(TfsVariable) &&
      (FVar->Typ() == fvtInt || FVar->Typ() == fvtInt64) && e && e->Root() &&
      e->Root()->Whole() != TfsExpressionNode::wkNone && e->Root()->Whole() < TfsExpressionNode::wkEq &&
      e->Root()->WholeTree()) {
    FWholeTarget = FVar;
    FWholeExpr = e->Root();
    FWholeShort = FWholeOperand.Take(FWholeExpr);
  }
  FVariantTarget = nullptr;
  FLeafExpr = nullptr;
  if (FVar != FDesignator.get() && typeid(*FVar) == typeid(TfsVariable) && FVar->Typ() == fvtVariant) {
    FVariantTarget = FVar;
    if (e) FLeafExpr = e->Root();
  }
}

inline bool TfsAssignmentStmt::WholeTarget(Int64& Value) const {
  if (FWholeTarget->OnGetVarValue) return false;
  const Variant& v = FWholeTarget->StoredValue();
  if (!VarIsWholeKind(v)) return false;
  Value = v.RawInt();
  return true;
}

inline bool TfsAssignmentStmt::PutWhole(Int64 Value) const {
  if (FWholeTarget->IsReadOnly()) return false;
  if (FWholeTarget->Typ() == fvtInt64) {
    // Copied, not moved: a plain value is copied field by field, which is
    // much cheaper here than the move's block copy.
    const Variant v(static_cast<long long>(Value));
    *FWholeTarget->PValue() = v;
    return true;
  }
  if (!VarWholeFitsInteger(Value)) return false;
  const Variant v{Integer(Value)};
  *FWholeTarget->PValue() = v;
  return true;
}

inline void TfsAssignmentStmt::Return() {
  TfsScript* p = Program();
  if (!p->JumpPending() && !p->Terminated()) FReturnExit->Leave();
}

void TfsAssignmentStmt::Execute() {
  Assign();
  if (FReturnExit) Return();
}

void TfsAssignmentStmt::Assign() {
  if (!Enter()) return;
  if (!FVar) Optimize();
  if (FWholeTarget) {
    Int64 v;
    if (WholeExpr(v) && PutWhole(v)) return;
  }
  if (FVariantTarget && !FVariantTarget->OnGetVarValue && !FVariantTarget->IsReadOnly()) {
    // a plain Variant variable keeps what it is given
    const Variant v = FExpr->GetValue();
    *FVariantTarget->PValue() = v;  // copied: see PutWhole
    return;
  }
  FVar->SetValue(FExpr->GetValue());
}

template <Variant (*Op)(const Variant&, const Variant&), bool (*WholeOp)(Int64, Int64, Int64&)>
void TfsAssignmentStmt::ExecuteCompound() {
  if (!Enter()) return;
  Int64 cur, v, r;
  if (FWholeTarget && WholeTarget(cur) && WholeExpr(v) && WholeOp(cur, v, r) && PutWhole(r)) return;
  if (FLeafExpr && !FVariantTarget->OnGetVarValue && !FVariantTarget->IsReadOnly())
    if (const Variant* operand = FLeafExpr->LeafValue()) {
      // a plain Variant variable and a whole operand: the Variant operator's
      // own whole way, in place
      Variant& stored = *FVariantTarget->PValue();
      if (VarIsWholeKind(stored) && VarIsWholeKind(*operand) && WholeOp(stored.RawInt(), operand->RawInt(), r)) {
        const Variant next = VarFromWhole(r, VarEitherInt64(stored, *operand));
        stored = next;  // copied: see PutWhole
        return;
      }
    }
  CompoundOther<Op>();
}

// The rest of ExecuteCompound (apart, so that the short way stays small).
template <Variant (*Op)(const Variant&, const Variant&)>
[[gnu::noinline]] void TfsAssignmentStmt::CompoundOther() {
  if (!FVar) Optimize();  // the first run takes the Variant way, which the short one agrees with
  if (FVariantTarget && FLeafExpr && !FVariantTarget->OnGetVarValue && !FVariantTarget->IsReadOnly())
    if (const Variant* operand = FLeafExpr->LeafValue()) {
      Variant& stored = *FVariantTarget->PValue();
      const Variant v = Op(stored, *operand);
      stored = v;  // copied: see PutWhole
      return;
    }
  const Variant cur = FVar->GetValue();
  FVar->SetValue(Op(cur, FExpr->GetValue()));
}

namespace {

Variant Plus(const Variant& l, const Variant& r) { return l + r; }
Variant Minus(const Variant& l, const Variant& r) { return l - r; }
Variant Times(const Variant& l, const Variant& r) { return l * r; }

}  // namespace

template <TfsCompoundOp OpKind>
void TfsCompoundAssignStmt<OpKind>::Execute() {
  if constexpr (OpKind == coPlus)
    ExecuteCompound<Plus, VarWholeAdd>();
  else if constexpr (OpKind == coMinus)
    ExecuteCompound<Minus, VarWholeSub>();
  else if constexpr (OpKind == coMul)
    ExecuteCompound<Times, VarWholeMul>();
  else if (Enter())
    CompoundOther<VarDiv>();  // "/=" has no whole-number way
  if (ReturnExit()) Return();
}

template class TfsCompoundAssignStmt<coPlus>;
template class TfsCompoundAssignStmt<coMinus>;
template class TfsCompoundAssignStmt<coMul>;
template class TfsCompoundAssignStmt<coDiv>;

std::unique_ptr<TfsAssignmentStmt> fsNewAssignment(const String& Modificator, TfsScript* AProgram,
                                                   const String& UnitName, const String& SourcePos) {
  const QChar m = Modificator.isEmpty() ? QChar(u' ') : Modificator.at(0);
  if (m == QLatin1Char('+')) return std::make_unique<TfsAssignPlusStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('-')) return std::make_unique<TfsAssignMinusStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('*')) return std::make_unique<TfsAssignMulStmt>(AProgram, UnitName, SourcePos);
  if (m == QLatin1Char('/')) return std::make_unique<TfsAssignDivStmt>(AProgram, UnitName, SourcePos);
  return std::make_unique<TfsAssignmentStmt>(AProgram, UnitName, SourcePos);
}

// ---------------------------------------------------------------- call

TfsCallStmt::~TfsCallStmt() = default;

void TfsCallStmt::SetDesignator(std::unique_ptr<TfsDesignator> v) {
  FDesignator = std::move(v);
  FPlainTargetKnown = false;
}

void TfsCallStmt::FindPlainTarget() {
  FPlainTargetKnown = true;
  TfsCustomVariable* v = dynamic_cast<TfsVariableDesignator*>(FDesignator.get()) ? FDesignator->RefItem() : nullptr;
  FPlainTarget = v && typeid(*v) == typeid(TfsVariable) ? v : nullptr;
}

void TfsCallStmt::Execute() {
  if (FStep != 0) return Step();
  if (!Enter()) return;
  FDesignator->SetNeedResult(false);
  FDesignator->GetValue();
}

void TfsCallStmt::Step() {
  if (!Enter()) return;
  if (TfsCustomVariable* v = PlainTarget()) {
    // the common case: an Integer that stays one, written in place
    Variant& cur = *v->PValue();
    if (cur.Kind() == varInteger && !v->IsReadOnly()) {
      const Int64 r = cur.RawInt() + FStep;
      if (VarWholeFitsInteger(r)) {
        const Variant next{Integer(r)};
        cur = next;  // copied: see PutWhole
        return;
      }
    }
  }
  StepOther();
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
        cur = next;  // copied: see PutWhole
        return;
      }
    }
    v->SetValue(FStep > 0 ? cur + Variant(1) : cur - Variant(1));
  } else if (FStep > 0) {
    FDesignator->SetValue(FDesignator->GetValue() + Variant(1));
  } else {
    FDesignator->SetValue(FDesignator->GetValue() - Variant(1));
  }
}

// ---------------------------------------------------------------- with

TfsWithStmt::~TfsWithStmt() = default;

void TfsWithStmt::SetDesignator(std::unique_ptr<TfsDesignator> v) { FDesignator = std::move(v); }

void TfsWithStmt::Execute() {
  TfsStatement::Execute();
  FVariable->SetValue(FDesignator->GetValue());
}
