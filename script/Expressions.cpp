#include "script/Expressions.h"

#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Script.h"
#include "script/Syntax.h"

#include <typeinfo>

// ---------------------------------------------------------------- nodes

TfsExpressionNode::~TfsExpressionNode() {
  delete FLeft;
  delete FRight;
}

void TfsExpressionNode::AddNode(TfsExpressionNode* Node) {
  if (!FLeft)
    FLeft = Node;
  else
    FRight = Node;
  if (Node) Node->FParent = this;
}

void TfsExpressionNode::RemoveNode(TfsExpressionNode* Node) {
  if (FLeft == Node)
    FLeft = nullptr;
  else if (FRight == Node)
    FRight = nullptr;
  if (Node) Node->FParent = nullptr;
}

bool TfsExpressionNode::WholeOperation(Int64& Value) const {
  if (FWhole < wkAdd || FWhole > wkMod) return false;
  Int64 a, b;
  if (!FLeft->WholeValue(a) || !FRight->WholeValue(b)) return false;
  switch (FWhole) {
    case wkAdd:
      return VarWholeAdd(a, b, Value);
    case wkSub:
      return VarWholeSub(a, b, Value);
    case wkMul:
      return VarWholeMul(a, b, Value);
    case wkDivInt:
      return VarWholeDiv(a, b, Value);
    default:
      return VarWholeMod(a, b, Value);
  }
}

namespace {

TfsVarType TypeOfValue(const Variant& v) {
  switch (v.VType()) {
    case varBoolean:
      return fvtBool;
    case varSingle:
    case varDouble:
    case varCurrency:
      return fvtFloat;
    case varInt64:
      return v.IsObject() ? fvtClass : fvtInt64;
    case varOleStr:
    case varString:
    case varUString:
      return fvtString;
    default:
      return fvtInt;
  }
}

}  // namespace

TfsOperandNode::TfsOperandNode(const Variant& Value) {
  FValue = Value;
  FTyp = TypeOfValue(Value);
  FWhole = wkConst;
}

TfsDesignatorNode::TfsDesignatorNode(TfsDesignator* ADesignator) : TfsOperandNode(Variant::Null()) {
  FDesignator = ADesignator;
  FVar = ADesignator;
  FWhole = wkNone;
  if (dynamic_cast<TfsVariableDesignator*>(ADesignator)) {
    FVar = ADesignator->RefItem();
    // Plain variables and parameters read their stored value (after the
    // host hook, checked on each read).
    if (FVar && (typeid(*FVar) == typeid(TfsVariable) || typeid(*FVar) == typeid(TfsParamItem))) {
      FWhole = wkVar;
      FWholeVar = FVar;
    }
  }
  FTyp = ADesignator->Typ();
  FTypeName = ADesignator->TypeName();
}

TfsDesignatorNode::~TfsDesignatorNode() { delete FDesignator; }

TfsSetNode::TfsSetNode(TfsSetExpression* ASet) : TfsOperandNode(Variant::Null()), FSetExpression(ASet) {
  FWhole = wkNone;
  FTyp = fvtVariant;
}

TfsSetNode::~TfsSetNode() { delete FSetExpression; }

Variant TfsSetNode::GetValue() { return FSetExpression->GetValue(); }

int TfsOperatorNode::Priority() const {
  switch (FOp) {
    case opNone:
      return 7;
    case opLeftBracket:
      return 6;
    case opRightBracket:
      return 5;
    case opGreat:
    case opLess:
    case opLessEq:
    case opGreatEq:
    case opNonEq:
    case opEq:
    case opIn:
    case opIs:
      return 4;
    case opPlus:
    case opMinus:
    case opOr:
    case opXor:
      return 3;
    case opMul:
    case opDivFloat:
    case opDivInt:
    case opMod:
    case opAnd:
    case opShl:
    case opShr:
      return 2;
    case opNot:
    case opUnMinus:
      return 1;
  }
  return 0;
}

namespace {

#define FS_BINARY_NODE(Name, Op, Expr)                                   \
  class Name : public TfsOperatorNode {                                  \
   public:                                                               \
    Name() : TfsOperatorNode(Op) {}                                      \
    Variant GetValue() override {                                        \
      const Variant l = FLeft->GetValue();                               \
      const Variant r = FRight->GetValue();                              \
      return Expr;                                                       \
    }                                                                    \
  };

class TNoneNode : public TfsOperatorNode {
 public:
  TNoneNode() : TfsOperatorNode(opNone) {}
  Variant GetValue() override { return FLeft ? FLeft->GetValue() : Variant::Null(); }
};

// A comparison tries the short way for whole numbers first.
#define FS_COMPARE_NODE(Name, Op, Whole, Expr)                           \
  class Name : public TfsOperatorNode {                                  \
   public:                                                               \
    Name() : TfsOperatorNode(Op) { FWhole = Whole; }                     \
    Variant GetValue() override {                                        \
      bool b;                                                            \
      if (WholeTest(b)) return Variant(b);                               \
      const Variant l = FLeft->GetValue();                               \
      const Variant r = FRight->GetValue();                              \
      return Expr;                                                       \
    }                                                                    \
  };

FS_COMPARE_NODE(TGreatNode, opGreat, wkGreat, Variant(l > r))
FS_COMPARE_NODE(TLessNode, opLess, wkLess, Variant(l < r))
FS_COMPARE_NODE(TLessEqNode, opLessEq, wkLessEq, Variant(l <= r))
FS_COMPARE_NODE(TGreatEqNode, opGreatEq, wkGreatEq, Variant(l >= r))
FS_COMPARE_NODE(TNonEqNode, opNonEq, wkNonEq, Variant(!(l == r)))
FS_COMPARE_NODE(TEqNode, opEq, wkEq, Variant(l == r))

#undef FS_COMPARE_NODE
FS_BINARY_NODE(TPlusNode, opPlus, l + r)
FS_BINARY_NODE(TMinusNode, opMinus, l - r)
FS_BINARY_NODE(TXorNode, opXor, VarXor(l, r))
FS_BINARY_NODE(TDivFloatNode, opDivFloat, VarDiv(l, r))

FS_BINARY_NODE(TMulNode, opMul, l * r)
FS_BINARY_NODE(TDivIntNode, opDivInt, IntDiv(l, r))
FS_BINARY_NODE(TModNode, opMod, Mod(l, r))
FS_BINARY_NODE(TShlNode, opShl, VarShl(l, r))
FS_BINARY_NODE(TShrNode, opShr, VarShr(l, r))

#undef FS_BINARY_NODE

// "&": joins texts when the left value is a text, else adds.
class TStrCatNode : public TfsOperatorNode {
 public:
  TStrCatNode() : TfsOperatorNode(opPlus) {}
  Variant GetValue() override {
    const Variant l = FLeft->GetValue();
    const Variant r = FRight->GetValue();
    if (l.IsText()) return Variant(VarToStr(l) + VarToStr(r));
    return l + r;
  }
};

class TOrNode : public TfsOperatorNode {
 public:
  TOrNode() : TfsOperatorNode(opOr) {}
  Variant GetValue() override {
    const Variant l = FLeft->GetValue();
    if (FOptimizeBool) return l.AsBoolean() ? l : FRight->GetValue();
    return VarOr(l, FRight->GetValue());
  }
};

class TAndNode : public TfsOperatorNode {
 public:
  TAndNode() : TfsOperatorNode(opAnd) {}
  Variant GetValue() override {
    const Variant l = FLeft->GetValue();
    if (FOptimizeBool) return l.AsBoolean() ? FRight->GetValue() : l;
    return VarAnd(l, FRight->GetValue());
  }
};

class TLeftBracketNode : public TfsOperatorNode {
 public:
  TLeftBracketNode() : TfsOperatorNode(opLeftBracket) {}
  Variant GetValue() override { return FLeft ? FLeft->GetValue() : Variant::Null(); }
};

class TRightBracketNode : public TfsOperatorNode {
 public:
  TRightBracketNode() : TfsOperatorNode(opRightBracket) {}
  Variant GetValue() override { return Variant::Null(); }
};

class TNotNode : public TfsOperatorNode {
 public:
  TNotNode() : TfsOperatorNode(opNot) {}
  Variant GetValue() override { return VarNot(FLeft->GetValue()); }
};

class TUnMinusNode : public TfsOperatorNode {
 public:
  TUnMinusNode() : TfsOperatorNode(opUnMinus) {}
  Variant GetValue() override { return VarNeg(FLeft->GetValue()); }
};

class TInNode : public TfsOperatorNode {
 public:
  TInNode() : TfsOperatorNode(opIn) {}
  Variant GetValue() override {
    const Variant l = FLeft->GetValue();
    if (auto* set = dynamic_cast<TfsSetNode*>(FRight)) return Variant(set->SetExpression()->Check(l));
    const Variant r = FRight->GetValue();
    if (!VarIsArray(r)) return Variant(false);
    const int high = VarArrayHighBound(r, 1);
    for (int i = VarArrayLowBound(r, 1); i <= high; ++i) {
      const Variant e = VarArrayGet(r, {i});
      if (i + 2 <= high && VarArrayGet(r, {i + 1}).IsNull()) {
        if (e <= l && l <= VarArrayGet(r, {i + 2})) return Variant(true);
        i += 2;
        continue;
      }
      if (e == l) return Variant(true);
    }
    return Variant(false);
  }
};

class TIsNode : public TfsOperatorNode {
 public:
  TIsNode() : TfsOperatorNode(opIs) {}
  Variant GetValue() override {
    TObject* obj = fsValueToObject(FLeft->GetValue());
    TfsClassVariable* cv = nullptr;
    if (auto* dn = dynamic_cast<TfsDesignatorNode*>(FRight))
      if (dn->Designator()->Count() > 0) cv = dynamic_cast<TfsClassVariable*>(dn->Designator()->GetItem(0)->Ref);
    if (!cv) throw EfsError(QStringLiteral("Class type required"));
    return Variant(obj != nullptr && obj->InheritsFrom(cv->ClassRef()));
  }
};

TfsOperatorNode* Whole(TfsOperatorNode* Node, TfsExpressionNode::TfsWholeKind Kind) {
  Node->FWhole = Kind;
  return Node;
}

TfsOperatorNode* MakeOperator(const String& Text) {
  const String op = Text.toUpper();
  if (op == QLatin1String(" ")) return new TNoneNode;
  if (op == QLatin1String(">")) return new TGreatNode;
  if (op == QLatin1String("<")) return new TLessNode;
  if (op == QLatin1String("<=")) return new TLessEqNode;
  if (op == QLatin1String(">=")) return new TGreatEqNode;
  if (op == QLatin1String("<>")) return new TNonEqNode;
  if (op == QLatin1String("=")) return new TEqNode;
  if (op == QLatin1String("+")) return Whole(new TPlusNode, TfsExpressionNode::wkAdd);
  if (op == QLatin1String("STRCAT")) return new TStrCatNode;
  if (op == QLatin1String("-")) return Whole(new TMinusNode, TfsExpressionNode::wkSub);
  if (op == QLatin1String("OR")) return new TOrNode;
  if (op == QLatin1String("XOR")) return new TXorNode;
  if (op == QLatin1String("*")) return Whole(new TMulNode, TfsExpressionNode::wkMul);
  if (op == QLatin1String("/")) return new TDivFloatNode;
  if (op == QLatin1String("DIV")) return Whole(new TDivIntNode, TfsExpressionNode::wkDivInt);
  if (op == QLatin1String("MOD")) return Whole(new TModNode, TfsExpressionNode::wkMod);
  if (op == QLatin1String("AND")) return new TAndNode;
  if (op == QLatin1String("SHL")) return new TShlNode;
  if (op == QLatin1String("SHR")) return new TShrNode;
  if (op == QLatin1String("(")) return new TLeftBracketNode;
  if (op == QLatin1String(")")) return new TRightBracketNode;
  if (op == QLatin1String("NOT")) return new TNotNode;
  if (op == QLatin1String("UNMINUS")) return new TUnMinusNode;
  if (op == QLatin1String("IN")) return new TInNode;
  if (op == QLatin1String("IS")) return new TIsNode;
  throw EfsError(QStringLiteral("Unknown operator: '%1'").arg(Text));
}

bool IsIntType(TfsVarType t) { return t == fvtInt || t == fvtInt64; }

bool IsComparison(TfsOperatorType op) {
  return op == opGreat || op == opLess || op == opLessEq || op == opGreatEq || op == opNonEq || op == opEq;
}

bool OperatorAllowed(TfsVarType L, TfsOperatorType op) {
  switch (L) {
    case fvtBool:
      return op == opNonEq || op == opEq || op == opOr || op == opXor || op == opAnd || op == opNot;
    case fvtChar:
    case fvtString:
      return IsComparison(op) || op == opPlus || op == opIn;
    case fvtClass:
    case fvtArray:
      return op == opNonEq || op == opEq;
    default:
      return true;
  }
}

// Types the subtree bottom-up; records the first error position.
void TypeNode(TfsExpressionNode* node, TfsScript* script, String& errorPos) {
  auto* op = dynamic_cast<TfsOperatorNode*>(node);
  if (!op) return;  // operands carry their type already
  TfsTypeRec L, R;
  if (op->FLeft) {
    TypeNode(op->FLeft, script, errorPos);
    L = {op->FLeft->Typ(), op->FLeft->TypeName()};
  }
  if (op->FRight) {
    TypeNode(op->FRight, script, errorPos);
    R = {op->FRight->Typ(), op->FRight->TypeName()};
  }
  if (L.Typ == fvtBool && R.Typ == fvtBool) op->FOptimizeBool = true;
  const TfsOperatorType o = op->Op();
  const bool skip = o == opIs && L.Typ == fvtClass && R.Typ == fvtClass;
  if (!skip && (!TypesCompatible(L, R, script) || !OperatorAllowed(L.Typ, o))) {
    if (errorPos.isEmpty()) errorPos = op->SourcePos().isEmpty() ? QStringLiteral("0:0") : op->SourcePos();
  }
  TfsVarType t = L.Typ;
  String tn = L.TypeName;
  if ((L.Typ == fvtInt && R.Typ == fvtFloat) || (L.Typ == fvtFloat && R.Typ == fvtInt) ||
      (L.Typ == fvtFloat && R.Typ == fvtInt64) || (L.Typ == fvtInt64 && R.Typ == fvtFloat) ||
      (o == opDivFloat && IsIntType(L.Typ) && IsIntType(R.Typ))) {
    t = fvtFloat;
    tn.clear();
  }
  if (IsComparison(o) || o == opIn || o == opIs) {
    t = fvtBool;
    tn.clear();
  }
  op->SetTyp(t);
  op->SetTypeName(tn);
}

}  // namespace

// ---------------------------------------------------------------- expression

TfsExpression::TfsExpression(TfsScript* Script)
    : TfsCustomExpression(String(), fvtVariant, String()), FScript(Script) {
  FNode = new TNoneNode;
  FCurNode = FNode;
}

TfsExpression::~TfsExpression() { delete FNode; }

void TfsExpression::AddOperand(TfsExpressionNode* Node) {
  FCurNode->AddNode(Node);
  FCurNode = Node;
}

TfsExpressionNode* TfsExpression::AddConst(const Variant& Value) {
  auto* n = new TfsOperandNode(Value);
  n->SetSourcePos(FSourcePos);
  AddOperand(n);
  return n;
}

TfsExpressionNode* TfsExpression::AddDesignator(TfsDesignator* ADesignator) {
  auto* n = new TfsDesignatorNode(ADesignator);
  n->SetSourcePos(FSourcePos);
  AddOperand(n);
  return n;
}

TfsExpressionNode* TfsExpression::AddSet(TfsSetExpression* ASet) {
  auto* n = new TfsSetNode(ASet);
  n->SetSourcePos(FSourcePos);
  AddOperand(n);
  return n;
}

TfsExpressionNode* TfsExpression::AddOperator(const String& Op) {
  TfsOperatorNode* n = MakeOperator(Op);
  n->SetSourcePos(FSourcePos);
  const TfsOperatorType o = n->Op();
  if (o == opLeftBracket || o == opNot || o == opUnMinus) {
    AddOperand(n);
    return n;
  }
  if (o == opRightBracket) {
    delete n;
    TfsExpressionNode* b = FCurNode;
    while (b && b->Priority() <= 5) b = b->FParent;
    if (!b || b->Priority() != 6 || !b->FParent) return FCurNode;  // unbalanced: nothing to close
    TfsExpressionNode* parent = b->FParent;
    TfsExpressionNode* inner = b->FLeft;
    b->RemoveNode(inner);
    if (parent->FLeft == b)
      parent->FLeft = inner;
    else
      parent->FRight = inner;
    if (inner) inner->FParent = parent;
    b->FParent = nullptr;
    delete b;
    FCurNode = inner ? inner : parent;
    return FCurNode;
  }
  if (FCurNode == FNode) {
    FNode->AddNode(n);
    FCurNode = n;
    return n;
  }
  TfsExpressionNode* P;
  TfsExpressionNode* C;
  if (auto* cur = dynamic_cast<TfsOperatorNode*>(FCurNode); cur && cur->Op() == opLeftBracket) {
    P = FCurNode;
    C = nullptr;
  } else {
    P = FCurNode->FParent;
    C = FCurNode;
  }
  while (P->FParent && P->Priority() <= n->Priority()) {
    C = P;
    P = P->FParent;
  }
  if (C) P->RemoveNode(C);
  P->AddNode(n);
  if (C) n->AddNode(C);
  FCurNode = n;
  return n;
}

String TfsExpression::Finalize() {
  // Drop the root holder.
  TfsExpressionNode* holder = FNode;
  FNode = holder->FLeft;
  holder->RemoveNode(FNode);
  delete holder;
  if (!FNode) FNode = new TfsOperandNode(Variant::Null());
  FCurNode = FNode;
  String errorPos;
  TypeNode(FNode, FScript, errorPos);
  FTyp = FNode->Typ();
  FTypeName = FNode->TypeName();
  FIsReadOnly = true;
  if (auto* dn = dynamic_cast<TfsDesignatorNode*>(FNode)) FIsReadOnly = dn->Designator()->IsReadOnly();
  return errorPos;
}

Variant TfsExpression::GetValue() { return FNode->GetValue(); }

void TfsExpression::SetValue(const Variant& Value) {
  if (FIsReadOnly) return;
  if (auto* dn = dynamic_cast<TfsDesignatorNode*>(FNode)) dn->Designator()->SetValue(Value);
}

TfsCustomVariable* TfsExpression::SingleItem() {
  if (auto* dn = dynamic_cast<TfsDesignatorNode*>(FNode)) {
    if (dynamic_cast<TfsVariableDesignator*>(dn->Designator())) return dn->Designator()->RefItem();
    return dn->Designator();
  }
  if (dynamic_cast<TfsOperandNode*>(FNode)) return FNode;
  return nullptr;
}

namespace {

// The variable of a direct variable designator node, else nullptr.
TfsCustomVariable* VariableOf(TfsExpressionNode* node) {
  auto* dn = dynamic_cast<TfsDesignatorNode*>(node);
  if (!dn || !dynamic_cast<TfsVariableDesignator*>(dn->Designator())) return nullptr;
  return dn->Designator()->RefItem();
}

}  // namespace

String TfsExpression::Optimize(TfsDesignator* ADesignator) {
  String result = QStringLiteral(" ");
  auto* target = dynamic_cast<TfsVariableDesignator*>(ADesignator);
  auto* root = dynamic_cast<TfsOperatorNode*>(FNode);
  // Concatenation ("&") is never turned into an addition.
  if (!target || !root || dynamic_cast<TStrCatNode*>(root)) return result;
  const TfsOperatorType o = root->Op();
  if (o != opPlus && o != opMinus && o != opMul && o != opDivFloat) return result;
  TfsCustomVariable* var = target->RefItem();
  TfsExpressionNode* keep = nullptr;
  if (VariableOf(root->FLeft) == var) {
    keep = root->FRight;
    result = o == opPlus ? QStringLiteral("+") : o == opMinus ? QStringLiteral("-")
                                           : o == opMul     ? QStringLiteral("*")
                                                            : QStringLiteral("/");
  } else if ((o == opPlus || o == opMul) && VariableOf(root->FRight) == var && var->Typ() != fvtString &&
             var->Typ() != fvtVariant) {
    keep = root->FLeft;
    result = o == opPlus ? QStringLiteral("+") : QStringLiteral("*");
  } else {
    return result;
  }
  root->RemoveNode(keep);
  delete root;
  FNode = keep;
  FCurNode = keep;
  return result;
}
