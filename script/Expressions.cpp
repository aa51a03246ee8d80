/*
 * Builds, types and evaluates expression trees. Operands and operators arrive in source order and
 * are hung below a root holder by priority, with FCurNode marking the node added or closed last.
 * Finalize then drops the holder and types the tree from the operands up; OptimizeFor may cut it
 * down to one operand, and ShareConstants comes last because shared children cannot be taken out
 * again. A value is computed by nested GetValue calls, each node applying a Variant function to
 * its operands, while comparisons first try to read whole numbers without making Variants.
 */
#include "script/Expressions.h"

#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"
#include "script/StackBound.h"
#include "script/Syntax.h"
#include "script/ValueBounds.h"

#include <typeinfo>

// ---------------------------------------------------------------- nodes

TfsExpressionNode::~TfsExpressionNode() {
  // A long chain of operators ("1+1+1+..." leans to one side) is a deep
  // tree: its nodes are freed from a list, not by one call per level.
  if (!FLeft && !FRight) return;
  std::vector<TfsExpressionNode*> pending;
  auto take = [&pending](TfsExpressionNode* n) {
    if (!n) return;
    // A shared constant is not queued, since this node does not own it.
    if (n->FLeft && !n->FLeftShared) pending.push_back(n->FLeft);
    if (n->FRight && !n->FRightShared) pending.push_back(n->FRight);
    // With its child pointers cleared, a node deleted below leaves its own destructor at the first
    // test, so the nesting stays one level deep whatever the tree's depth.
    n->FLeft = n->FRight = nullptr;
  };
  take(this);
  while (!pending.empty()) {
    TfsExpressionNode* node = pending.back();
    pending.pop_back();
    take(node);
    delete node;
  }
}

// An emptied left slot is filled again before the right one. AddOperator relies on this: it takes
// an operand out and the new operator lands in the same slot. When both slots are taken, the right
// child is replaced, and freed unless it is shared.
void TfsExpressionNode::AddNode(std::unique_ptr<TfsExpressionNode> Node) {
  if (Node) Node->FParent = this;
  if (!FLeft) {
    FLeft = Node.release();
    FLeftShared = false;
  } else {
    delete (FRightShared ? nullptr : FRight);
    FRight = Node.release();
    FRightShared = false;
  }
  ChildrenChanged();
}

// A shared child stays where it is and the result is nullptr, because handing it over would give
// the caller ownership of an item that belongs to the program. Taking out the left child does not
// move the right one over.
std::unique_ptr<TfsExpressionNode> TfsExpressionNode::RemoveNode(TfsExpressionNode* Node) {
  std::unique_ptr<TfsExpressionNode> taken;
  if (!Node) return taken;
  if (FLeft == Node && !FLeftShared) {
    taken.reset(FLeft);
    FLeft = nullptr;
  } else if (FRight == Node && !FRightShared) {
    taken.reset(FRight);
    FRight = nullptr;
  }
  if (taken) {
    taken->FParent = nullptr;
    ChildrenChanged();
  }
  return taken;
}

// Old must be a child of this node: whatever is not the left child is taken to be the right one,
// and that slot's node is freed. Anything of Old's subtree that is to survive has to be taken out
// beforehand. An empty New leaves the slot empty.
void TfsExpressionNode::ReplaceNode(TfsExpressionNode* Old, std::unique_ptr<TfsExpressionNode> New) {
  if (New) New->FParent = this;
  const bool left = FLeft == Old;
  TfsExpressionNode*& slot = left ? FLeft : FRight;
  bool& shared = left ? FLeftShared : FRightShared;
  if (!shared) delete slot;
  slot = New.release();
  shared = false;
  ChildrenChanged();
}

void TfsExpressionNode::ShareConstants(TfsExpressionNode* Root, TfsScript* Program) {
  // An explicit stack: trees may be deep.
  std::vector<TfsExpressionNode*> pending{Root};
  // Only child slots are rewritten, so a Root that is itself a constant keeps its own node.
  while (!pending.empty()) {
    TfsExpressionNode* n = pending.back();
    pending.pop_back();
    for (int side = 0; side < 2; ++side) {
      TfsExpressionNode*& child = side == 0 ? n->FLeft : n->FRight;
      bool& shared = side == 0 ? n->FLeftShared : n->FRightShared;
      if (!child || shared) continue;
      // The exact type matters: designator and set nodes derive from TfsOperandNode too, but their
      // stored value is just Null and must not stand in for them.
      if (typeid(*child) != typeid(TfsOperandNode)) {
        pending.push_back(child);
        continue;
      }
      auto* constant = static_cast<TfsExpressionNode*>(Program->SharedConstant(child->StoredValue()));
      if (!constant) continue;
      delete child;
      child = constant;
      // The shared item's parent is left alone, since the same item may hang below many nodes;
      // Parent() says nothing about this place in the tree.
      shared = true;
      // The old child has just been deleted, and a binary node may still hold a pointer to it as
      // its operand's source.
      n->ChildrenChanged();
    }
  }
}

bool TfsExpressionNode::WholeOperation(Int64& Value) const {
  // Relies on the enum order: the arithmetic kinds lie together from wkAdd to wkMod. In 2 + 3 * 4
  // the right child arrives here itself and gives 12, then VarWholeAdd makes 14. One operand that
  // is not whole fails the entire subtree.
  if (FWhole < wkAdd || FWhole > wkMod) return false;
  Int64 a, b;
  if (!FLeft->WholeValue(a) || !FRight->WholeValue(b)) return false;
  switch (FWhole) {
    case wkAdd: return VarWholeAdd(a, b, Value);
    case wkSub: return VarWholeSub(a, b, Value);
    case wkMul: return VarWholeMul(a, b, Value);
    case wkDivInt: return VarWholeDiv(a, b, Value);
    default: return VarWholeMod(a, b, Value);
  }
}

bool TfsWholeOperand::Take(const TfsExpressionNode* Node) {
  auto leaf = [](const TfsExpressionNode* n) {
    return n && (n->Whole() == TfsExpressionNode::wkConst || n->Whole() == TfsExpressionNode::wkVar);
  };
  if (leaf(Node)) {
    // Addresses are kept, not values, so each later Read sees the variable's current value. The
    // node and its variable must therefore outlive this operand.
    FA = Node->LeafStore();
    FAVar = Node->LeafVariable();
    FOp = TfsExpressionNode::wkNone;
    return true;
  }
  // Goes one level deep only: a + b fits, but a + b + c is refused because its left child is an
  // operation, not a leaf.
  if (!Node || Node->Whole() < TfsExpressionNode::wkAdd || Node->Whole() > TfsExpressionNode::wkMod ||
      !leaf(Node->Left()) || !leaf(Node->Right()))
    return false;
  FA = Node->Left()->LeafStore();
  FAVar = Node->Left()->LeafVariable();
  FB = Node->Right()->LeafStore();
  FBVar = Node->Right()->LeafVariable();
  // For "i mod 2" FA follows the variable i, while FBValue holds 2 for good. A literal such as 1.5
  // is no whole kind, so FBConstant stays false and every Read fails at that operand.
  FBConstant = !FBVar && VarIsWholeKind(*FB);
  FBValue = FBConstant ? FB->RawInt() : 0;
  FOp = Node->Whole();
  return true;
}

namespace {

// Null has no case of its own and is typed fvtInt by the default, which is also the type an empty
// expression ends up with.
TfsVarType TypeOfValue(const Variant& v) {
  switch (v.VType()) {
    case varBoolean: return fvtBool;
    case varSingle:
    case varDouble:
    case varCurrency: return fvtFloat;
    // Objects travel as varInt64 values; only IsObject tells them from numbers.
    case varInt64: return v.IsObject() ? fvtClass : fvtInt64;
    case varOleStr:
    case varString:
    case varUString: return fvtString;
    default: return fvtInt;
  }
}

}  // namespace

TfsOperandNode::TfsOperandNode(const Variant& Value) {
  *PValue() = Value;
  SetTyp(TypeOfValue(Value));
  // Texts and floats are marked as well: LeafValue then reads them in place, while the
  // whole-number way checks the kind of the value on each read.
  SetWhole(wkConst);
}

TfsDesignatorNode::TfsDesignatorNode(std::unique_ptr<TfsDesignator> ADesignator)
    : TfsOperandNode(Variant::Null()), FDesignator(std::move(ADesignator)), FVar(FDesignator.get()) {
  // The base constructor marked the node as a constant holding Null. Left so, LeafValue would give
  // that Null instead of the designator's value.
  SetWhole(wkNone);
  SetTyp(FDesignator->Typ());
  SetTypeName(FDesignator->TypeName());
  if (dynamic_cast<TfsVariableDesignator*>(FDesignator.get()) && FDesignator->RefItem()) {
    FVar = FDesignator->RefItem();
    // Plain variables and parameters read their stored value (after the
    // host hook, checked on each read).
    if (typeid(*FVar) == typeid(TfsVariable) || typeid(*FVar) == typeid(TfsParamItem)) SetWholeVar(FVar);
    // The variable is all a direct path reads and writes.
    FDesignator.reset();
  }
}

TfsDesignatorNode::TfsDesignatorNode(TfsCustomVariable* Var) : TfsOperandNode(Variant::Null()), FVar(Var) {
  SetWhole(wkNone);
  SetTyp(Var->Typ());
  SetTypeName(Var->TypeName());
  // Exact types again: a derived item could override GetValue, which reading the stored value
  // would bypass.
  if (typeid(*FVar) == typeid(TfsVariable) || typeid(*FVar) == typeid(TfsParamItem)) SetWholeVar(FVar);
}

TfsDesignatorNode::~TfsDesignatorNode() = default;

TfsSetNode::TfsSetNode(std::unique_ptr<TfsSetExpression> ASet)
    : TfsOperandNode(Variant::Null()), FSetExpression(std::move(ASet)) {
  // As for designators, the stored Null must not be read as a constant.
  SetWhole(wkNone);
  SetTyp(fvtVariant);
}

TfsSetNode::~TfsSetNode() = default;

Variant TfsSetNode::GetValue() { return FSetExpression->GetValue(); }

// AddOperator climbs past nodes whose number is not above the new operator's, so an open bracket
// (6) stops every binary operator. "and" ranks with "*" and "or" with "+", both tighter than
// comparisons: a = 1 and b = 2 groups as (a = (1 and b)) = 2 unless brackets are written.
int TfsOperatorNode::Priority() const {
  switch (FOp) {
    case opNone: return 7;
    case opLeftBracket: return 6;
    case opRightBracket: return 5;
    case opGreat:
    case opLess:
    case opLessEq:
    case opGreatEq:
    case opNonEq:
    case opEq:
    case opIn:
    case opIs: return 4;
    case opPlus:
    case opMinus:
    case opOr:
    case opXor: return 3;
    case opMul:
    case opDivFloat:
    case opDivInt:
    case opMod:
    case opAnd:
    case opShl:
    case opShr: return 2;
    case opNot:
    case opUnMinus: return 1;
  }
  return 0;
}

namespace {

using TBinaryFn = Variant (*)(const Variant&, const Variant&);

// An operator on two values: the left operand is read first. Whole
// operations try the short way for whole numbers first.
template <TfsOperatorType OpType, TBinaryFn Fn, TfsExpressionNode::TfsWholeKind WholeKind = TfsExpressionNode::wkNone>
class TBinaryNode : public TfsOperatorNode {
 public:
  TBinaryNode() : TfsOperatorNode(OpType, WholeKind) {}
  Variant GetValue() override {
    // Only comparisons use the short way here. An arithmetic kind is just recorded for a
    // comparison above it: in a + b > 10 the ">" node reads a + b through WholeValue, without
    // calling this method on the "+" node.
    if constexpr (WholeKind >= wkEq) {
      bool b;
      if (WholeTest(b)) return Variant(b);
    }
    // Two constants or plain variables are read in place.
    const Variant* lv = Left()->LeafValue();
    const Variant* rv = lv ? Right()->LeafValue() : nullptr;
    if (rv) return Fn(*lv, *rv);
    return Operands();
  }

 private:
  // The sources point into the children or at what they read from, so they go stale with any
  // change of child. Operands tests only the left one, hence both are cleared together.
  void ChildrenChanged() override { FLeftSource = FRightSource = nullptr; }

  // Any other operands (apart, so that the way above stays a leaf function).
  // An operand that is a designator's node (a call, a property) is read from
  // what the node reads: a virtual call fewer.
  [[gnu::noinline]] Variant Operands() {
    if (!FLeftSource) [[unlikely]] {
      FLeftSource = SourceOf(Left());
      FRightSource = SourceOf(Right());
    }
    // The left value is copied before the right operand runs, so a call on the right that changes
    // the left variable does not affect this result.
    const Variant l = FLeftSource->GetValue();
    const Variant r = FRightSource->GetValue();
    return Fn(l, r);
  }
  static TfsCustomVariable* SourceOf(TfsExpressionNode* Node) {
    // A designator node's GetValue only forwards to its value source, so skipping the node gives
    // the same value.
    if (typeid(*Node) == typeid(TfsDesignatorNode)) return static_cast<TfsDesignatorNode*>(Node)->ValueSource();
    return Node;
  }

  TfsCustomVariable* FLeftSource = nullptr;
  TfsCustomVariable* FRightSource = nullptr;
};

// An operator on one value, or a bracket passing its content through.
template <TfsOperatorType OpType, Variant (*Fn)(const Variant&)>
class TUnaryNode : public TfsOperatorNode {
 public:
  TUnaryNode() : TfsOperatorNode(OpType) {}
  // The single operand sits in the left slot, the first one AddNode fills. Without an operand the
  // value is Null.
  Variant GetValue() override { return Left() ? Fn(Left()->GetValue()) : Variant::Null(); }
};

Variant Same(const Variant& v) { return v; }
Variant Nothing(const Variant&) { return Variant::Null(); }

Variant Plus(const Variant& l, const Variant& r) { return fsAdd(l, r); }
Variant Minus(const Variant& l, const Variant& r) { return l - r; }
Variant Times(const Variant& l, const Variant& r) { return l * r; }
Variant Great(const Variant& l, const Variant& r) { return Variant(l > r); }
Variant Less(const Variant& l, const Variant& r) { return Variant(l < r); }
Variant LessEq(const Variant& l, const Variant& r) { return Variant(l <= r); }
Variant GreatEq(const Variant& l, const Variant& r) { return Variant(l >= r); }
// Defined through "=", so the two operators give opposite answers for any pair of values.
Variant NonEq(const Variant& l, const Variant& r) { return Variant(!(l == r)); }
Variant Eq(const Variant& l, const Variant& r) { return Variant(l == r); }

using TNoneNode = TUnaryNode<opNone, Same>;
using TLeftBracketNode = TUnaryNode<opLeftBracket, Same>;
using TRightBracketNode = TUnaryNode<opRightBracket, Nothing>;
using TNotNode = TUnaryNode<opNot, VarNot>;
using TUnMinusNode = TUnaryNode<opUnMinus, VarNeg>;
// "&": joins texts when the left value is a text, else adds.
using TStrCatNode = TBinaryNode<opPlus, fsConcat>;

// "and" and "or" on two Booleans skip the right operand when the left one
// decides.
template <TfsOperatorType OpType, TBinaryFn Fn, bool Decides>
class TLogicNode : public TfsOperatorNode {
 public:
  TLogicNode() : TfsOperatorNode(OpType) {}
  Variant GetValue() override {
    const Variant l = Left()->GetValue();
    // With two Booleans, "True or f" returns True and never calls f, while "False or f" is simply
    // f's value. Operands not both typed Boolean are both read and combined by Fn.
    if (OptimizeBool()) return l.AsBoolean() == Decides ? l : Right()->GetValue();
    return Fn(l, Right()->GetValue());
  }
};

// The operators' nodes by name.
using TGreatNode = TBinaryNode<opGreat, Great, TfsExpressionNode::wkGreat>;
using TLessNode = TBinaryNode<opLess, Less, TfsExpressionNode::wkLess>;
using TLessEqNode = TBinaryNode<opLessEq, LessEq, TfsExpressionNode::wkLessEq>;
using TGreatEqNode = TBinaryNode<opGreatEq, GreatEq, TfsExpressionNode::wkGreatEq>;
using TNonEqNode = TBinaryNode<opNonEq, NonEq, TfsExpressionNode::wkNonEq>;
using TEqNode = TBinaryNode<opEq, Eq, TfsExpressionNode::wkEq>;
using TPlusNode = TBinaryNode<opPlus, Plus, TfsExpressionNode::wkAdd>;
using TMinusNode = TBinaryNode<opMinus, Minus, TfsExpressionNode::wkSub>;
using TOrNode = TLogicNode<opOr, VarOr, true>;
using TXorNode = TBinaryNode<opXor, VarXor>;
using TMulNode = TBinaryNode<opMul, Times, TfsExpressionNode::wkMul>;
using TDivFloatNode = TBinaryNode<opDivFloat, VarDiv>;
using TDivIntNode = TBinaryNode<opDivInt, IntDiv, TfsExpressionNode::wkDivInt>;
using TModNode = TBinaryNode<opMod, Mod, TfsExpressionNode::wkMod>;
using TAndNode = TLogicNode<opAnd, VarAnd, false>;
using TShlNode = TBinaryNode<opShl, VarShl>;
using TShrNode = TBinaryNode<opShr, VarShr>;

class TInNode : public TfsOperatorNode {
 public:
  TInNode() : TfsOperatorNode(opIn) {}
  Variant GetValue() override {
    const Variant l = Left()->GetValue();
    // A set written in the script tests the value itself; the code below serves arrays.
    if (auto* set = dynamic_cast<TfsSetNode*>(Right())) return Variant(set->SetExpression()->Check(l));
    const Variant r = Right()->GetValue();
    if (!VarIsArray(r)) return Variant(false);
    const int high = VarArrayHighBound(r, 1);
    for (int i = VarArrayLowBound(r, 1); i <= high; ++i) {
      const Variant e = VarArrayGet(r, {i});
      // A range lies in the array as low, Null, high. For 9 in [1, Null, 5, 9] the first three
      // elements form the range 1..5, which does not hold 9; the index then moves on to the last
      // element, which matches. A Null without an element after it opens no range.
      if (i + 2 <= high && VarArrayGet(r, {i + 1}).IsNull()) {
        if (e <= l && l <= VarArrayGet(r, {i + 2})) return Variant(true);
        // Skips the Null and the upper bound; the loop's own step moves past the range.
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
    TObject* obj = fsValueToObject(Left()->GetValue());
    // The right operand is never evaluated, only asked which class it names. A direct path holds
    // the class variable itself; a longer one is judged by its first step.
    TfsClassVariable* cv = nullptr;
    if (auto* dn = dynamic_cast<TfsDesignatorNode*>(Right())) {
      if (!dn->Designator())
        cv = dynamic_cast<TfsClassVariable*>(dn->Variable());
      else if (dn->Designator()->StepCount() > 0)
        cv = dynamic_cast<TfsClassVariable*>(dn->Designator()->Step(0)->Ref());
    }
    if (!cv) RaiseMsg<EfsError>(SfsClassRequired);
    // A nil object is an instance of no class: the answer is False, not an error.
    return Variant(obj != nullptr && obj->InheritsFrom(cv->ClassRef()));
  }
};

// Gives every node class a maker of one signature, so that the table below can hold plain function
// pointers.
template <typename N>
std::unique_ptr<TfsOperatorNode> MakeNode() {
  return std::make_unique<N>();
}

// FindOperator's result is an index into this table. Each text must be ASCII and at most eight
// characters long: any other gets the key 0, which never matches.
const struct {
  const char* Text;
  std::unique_ptr<TfsOperatorNode> (*Make)();
} kOperators[] = {
    {" ", MakeNode<TNoneNode>},
    {">", MakeNode<TGreatNode>},
    {"<", MakeNode<TLessNode>},
    {"<=", MakeNode<TLessEqNode>},
    {">=", MakeNode<TGreatEqNode>},
    {"<>", MakeNode<TNonEqNode>},
    {"=", MakeNode<TEqNode>},
    {"+", MakeNode<TPlusNode>},
    {"STRCAT", MakeNode<TStrCatNode>},
    {"-", MakeNode<TMinusNode>},
    {"OR", MakeNode<TOrNode>},
    {"XOR", MakeNode<TXorNode>},
    {"*", MakeNode<TMulNode>},
    {"/", MakeNode<TDivFloatNode>},
    {"DIV", MakeNode<TDivIntNode>},
    {"MOD", MakeNode<TModNode>},
    {"AND", MakeNode<TAndNode>},
    {"SHL", MakeNode<TShlNode>},
    {"SHR", MakeNode<TShrNode>},
    {"(", MakeNode<TLeftBracketNode>},
    {")", MakeNode<TRightBracketNode>},
    {"NOT", MakeNode<TNotNode>},
    {"UNMINUS", MakeNode<TUnMinusNode>},
    {"IN", MakeNode<TInNode>},
    {"IS", MakeNode<TIsNode>},
};

// An ASCII text of at most eight characters, in upper case, as one number
// (0 for any other text).
quint64 OperatorKey(QStringView Text) {
  // Eight characters of one byte each fill the 64 bits; a ninth would push the first one out.
  if (Text.size() > 8 || Text.isEmpty()) return 0;
  quint64 key = 0;
  for (QChar ch : Text) {
    ushort c = ch.unicode();
    if (c >= 128) return 0;
    if (c >= 'a' && c <= 'z') c = ushort(c - 32);
    // "or" becomes 0x4F and then 0x4F52, the same key as "OR".
    key = key << 8 | c;
  }
  return key;
}

// The entry of kOperators for an operator text (compared without regard to
// case, as its upper case); -1 for none.
int FindOperator(QStringView Text) {
  static const std::vector<quint64> keys = [] {
    std::vector<quint64> k;
    for (const auto& entry : kOperators) k.push_back(OperatorKey(QString::fromLatin1(entry.Text)));
    return k;
  }();
  quint64 key = OperatorKey(Text);
  // Upper-casing can turn a letter outside ASCII into an ASCII one, so such a text gets a second
  // try. An empty text stays 0 and ends in -1.
  if (!key) key = OperatorKey(Text.toString().toUpper());  // a text that is not ASCII
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key && key) return int(i);
  return -1;
}

// The entry of ")", which makes no node.
const int kRightBracketEntry = FindOperator(u")");

bool IsIntType(TfsVarType t) { return t == fvtInt || t == fvtInt64; }

// The node as a designator node (a class without subclasses, known by its
// exact type), else nullptr.
TfsDesignatorNode* DesignatorOf(TfsExpressionNode* node) {
  return node && typeid(*node) == typeid(TfsDesignatorNode) ? static_cast<TfsDesignatorNode*>(node) : nullptr;
}

bool IsComparison(TfsOperatorType op) {
  return op == opGreat || op == opLess || op == opLessEq || op == opGreatEq || op == opNonEq || op == opEq;
}

// Looks at the left type alone; whether the right one goes with it is left to TypesCompatible.
// Types without a case here, numbers and variants among them, accept every operator.
bool OperatorAllowed(TfsVarType L, TfsOperatorType op) {
  switch (L) {
    case fvtBool: return op == opNonEq || op == opEq || op == opOr || op == opXor || op == opAnd || op == opNot;
    case fvtChar:
    case fvtString: return IsComparison(op) || op == opPlus || op == opIn;
    case fvtClass:
    case fvtArray: return op == opNonEq || op == opEq;
    default: return true;
  }
}

// Types one operator node from its operands' types; records the first error
// position.
void TypeOperator(TfsOperatorNode* op, TfsScript* script, String& errorPos) {
  TfsTypeRec L, R;
  if (op->Left()) L = {op->Left()->Typ(), op->Left()->TypeName()};
  if (op->Right()) R = {op->Right()->Typ(), op->Right()->TypeName()};
  // This flag is what lets TLogicNode leave out its right operand.
  if (L.Typ == fvtBool && R.Typ == fvtBool) op->SetOptimizeBool(true);
  const TfsOperatorType o = op->Op();
  // "is" between two classes has to pass around the test, because OperatorAllowed grants class
  // operands only "=" and "<>".
  const bool skip = o == opIs && L.Typ == fvtClass && R.Typ == fvtClass;
  if (!skip && (!TypesCompatible(L, R, script) || !OperatorAllowed(L.Typ, o))) {
    // An operator without a position still reports "0:0", since an empty string would mean that no
    // error was found. Typing goes on after an error, so the nodes above get their types too.
    if (errorPos.isEmpty()) errorPos = op->Pos().IsEmpty() ? QStringLiteral("0:0") : op->Pos().Text();
  }
  // The left operand's type is the starting point. Mixing an integer with a float gives a float,
  // as in 1 + 2.5, and so does "/" on two integers: 6 / 3 is typed fvtFloat.
  TfsVarType t = L.Typ;
  String tn = L.TypeName;
  if ((L.Typ == fvtInt && R.Typ == fvtFloat) || (L.Typ == fvtFloat && R.Typ == fvtInt) ||
      (L.Typ == fvtFloat && R.Typ == fvtInt64) || (L.Typ == fvtInt64 && R.Typ == fvtFloat) ||
      (o == opDivFloat && IsIntType(L.Typ) && IsIntType(R.Typ))) {
    t = fvtFloat;
    tn.clear();
  }
  // Tested last, so it overrides the float rule: 1 < 2.5 is a Boolean.
  if (IsComparison(o) || o == opIn || o == opIs) {
    t = fvtBool;
    tn.clear();
  }
  op->SetTyp(t);
  op->SetTypeName(tn);
}

// Types the tree bottom-up (operands carry their type already) and finds
// the first node deeper than MaxDepth, without one call per level.
void TypeTree(TfsExpressionNode* root, TfsScript* script, String& errorPos, int maxDepth, String& deepPos) {
  // An operator is met twice: first to push its operands, then, with ChildrenDone set, to be typed
  // from them.
  struct TStep {
    TfsExpressionNode* Node;
    int Depth;
    bool ChildrenDone;
  };
  std::vector<TStep> stack{{root, 1, false}};
  while (!stack.empty()) {
    TStep& top = stack.back();
    auto* op = top.Node->IsOperator() ? static_cast<TfsOperatorNode*>(top.Node) : nullptr;
    if (!op) {
      stack.pop_back();
      continue;
    }
    if (top.ChildrenDone) {
      TypeOperator(op, script, errorPos);
      stack.pop_back();
      continue;
    }
    top.ChildrenDone = true;
    // Copied out because push_back may move the stack's storage and leave top dangling.
    const int depth = top.Depth;
    // The test is made on operators, one level early: with a limit of 4000, an operator on level
    // 4000 is reported because its operands lie on level 4001.
    if (depth >= maxDepth && deepPos.isEmpty())
      deepPos = op->Pos().IsEmpty() ? QStringLiteral("0:0") : op->Pos().Text();
    // Right pushed first: the left operand is typed first.
    if (op->Right()) stack.push_back({op->Right(), depth + 1, false});
    if (op->Left()) stack.push_back({op->Left(), depth + 1, false});
  }
}

}  // namespace

// These are the very functions the nodes use, so a caller gets the same result as the tree would.
// The "STRCAT" node also carries opPlus, but computes with fsConcat; Op() alone does not tell it
// from "+".
TfsBinaryOperator fsBinaryOperator(TfsOperatorType Op) {
  switch (Op) {
    case opPlus: return Plus;
    case opMinus: return Minus;
    case opMul: return Times;
    case opDivFloat: return VarDiv;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- expression

TfsExpression::TfsExpression(TfsScript* Script)
    : TfsCustomExpression(String(), fvtVariant, String()), FNode(std::make_unique<TNoneNode>()), FScript(Script) {
  // The holder gives the first operand a parent, so an operator can always be slipped in between
  // the two.
  FCurNode = FNode.get();
}

TfsExpression::~TfsExpression() = default;

TfsExpressionNode* TfsExpression::AddOperand(std::unique_ptr<TfsExpressionNode> Node) {
  TfsExpressionNode* n = Node.get();
  n->SetPos(Pos());
  FCurNode->AddNode(std::move(Node));
  // The new node becomes the place where the next item attaches. After a prefix operator that is
  // the operator itself, so in "-x" the x goes below the minus.
  FCurNode = n;
  return n;
}

TfsExpressionNode* TfsExpression::AddConst(const Variant& Value) {
  return AddOperand(std::make_unique<TfsOperandNode>(Value));
}

TfsExpressionNode* TfsExpression::AddDesignator(std::unique_ptr<TfsDesignator> ADesignator) {
  return AddOperand(std::make_unique<TfsDesignatorNode>(std::move(ADesignator)));
}

TfsExpressionNode* TfsExpression::AddVariable(TfsCustomVariable* Var) {
  return AddOperand(std::make_unique<TfsDesignatorNode>(Var));
}

TfsExpressionNode* TfsExpression::AddSet(std::unique_ptr<TfsSetExpression> ASet) {
  return AddOperand(std::make_unique<TfsSetNode>(std::move(ASet)));
}

TfsExpressionNode* TfsExpression::AddOperator(const String& Op) { return AddOperator(QStringView(Op)); }

TfsExpressionNode* TfsExpression::AddOperator(QStringView Op) {
  // Finds the entry before touching the tree, so an unknown operator raises with the tree
  // unchanged.
  const int entry = FindOperator(Op);
  if (entry < 0) RaiseMsg<EfsError>(SfsUnknownOperator, Op.toString());
  if (entry == kRightBracketEntry) {
    // The bracket's content takes the bracket's place.
    TfsExpressionNode* b = FCurNode;
    while (b && b->Priority() <= 5) b = b->Parent();
    if (!b || b->Priority() != 6 || !b->Parent()) return FCurNode;  // unbalanced: nothing to close
    TfsExpressionNode* parent = b->Parent();
    // Taken out first, because ReplaceNode frees the bracket with all that still hangs below it.
    std::unique_ptr<TfsExpressionNode> inner = b->RemoveNode(b->Left());
    TfsExpressionNode* content = inner.get();
    parent->ReplaceNode(b, std::move(inner));
    // Going on from the content keeps it whole: in (a + b) * c the climb for "*" starts at the
    // parent of "+", so the sum becomes the left operand although "+" binds less tightly. Empty
    // brackets go on from the parent.
    FCurNode = content ? content : parent;
    return FCurNode;
  }
  std::unique_ptr<TfsOperatorNode> owned = kOperators[entry].Make();
  TfsOperatorNode* n = owned.get();
  const TfsOperatorType o = n->Op();
  // A prefix operator has no left operand to take over, so it is added where an operand is
  // expected: in a * -b it becomes the right child of "*".
  if (o == opLeftBracket || o == opNot || o == opUnMinus) return AddOperand(std::move(owned));
  n->SetPos(Pos());
  // No operand has come yet: the operator goes directly below the holder with its left slot empty,
  // and the next operand fills that slot.
  if (FCurNode == FNode.get()) {
    FNode->AddNode(std::move(owned));
    FCurNode = n;
    return n;
  }
  // Climb to the node the operator binds below: its left operand is the
  // subtree it takes over.
  TfsExpressionNode* P;
  TfsExpressionNode* C;
  if (auto* cur = FCurNode->IsOperator() ? static_cast<TfsOperatorNode*>(FCurNode) : nullptr;
      cur && cur->Op() == opLeftBracket) {
    // Just after an open bracket there is nothing to take over, and the operator must stay inside
    // the bracket.
    P = FCurNode;
    C = nullptr;
  } else {
    P = FCurNode->Parent();
    C = FCurNode;
  }
  // In a - b - c the second minus starts with C = b; the first minus has equal priority, 3 <= 3,
  // so C becomes a - b and the chain groups to the left. In a + b * c the test 3 <= 2 fails at
  // once, and "*" takes only b.
  while (P->Parent() && P->Priority() <= n->Priority()) {
    C = P;
    P = P->Parent();
  }
  // Emptying the slot first is what makes the next AddNode put the operator exactly there, left or
  // right.
  std::unique_ptr<TfsExpressionNode> operand = P->RemoveNode(C);
  P->AddNode(std::move(owned));
  if (operand) n->AddNode(std::move(operand));
  FCurNode = n;
  return n;
}

String TfsExpression::Finalize() {
  // Drop the root holder.
  std::unique_ptr<TfsExpressionNode> holder = std::move(FNode);
  // To be called once per expression: a second call would take the real root for the holder and
  // keep only its left operand.
  FNode = holder->RemoveNode(holder->Left());
  holder.reset();
  // From here on FNode is set until TakeTree moves it out, which GetValue and SingleItem rely on.
  if (!FNode) FNode = std::make_unique<TfsOperandNode>(Variant::Null());
  FCurNode = FNode.get();
  String errorPos;
  FTooDeepAt.clear();
  TypeTree(FNode.get(), FScript, errorPos, fsMaxExpressionDepth, FTooDeepAt);
  SetTyp(FNode->Typ());
  SetTypeName(FNode->TypeName());
  auto* dn = DesignatorOf(FNode.get());
  // Only an expression that is a single designator can be written to, and only if that designator
  // allows it.
  SetIsReadOnly(dn ? dn->DesignatorReadOnly() : true);
  return errorPos;
}

// An argument's, index's or set element's expression: entered from inside
// another expression, so the stack is checked here.
Variant TfsExpression::GetValue() {
  fsCheckStack();
  return FNode->GetValue();
}

// Nothing is folded: 1 + 2 gives nullptr. The pointer leads into the node and lasts no longer than
// it.
const Variant* TfsExpression::ConstantValue() {
  const TfsExpressionNode* node = FNode.get();
  return node && node->Whole() == TfsExpressionNode::wkConst ? &node->StoredValue() : nullptr;
}

void TfsExpression::SetValue(const Variant& Value) {
  // Writing to a read-only expression is silently ignored.
  if (IsReadOnly()) return;
  if (auto* dn = DesignatorOf(FNode.get())) dn->SetDesignatorValue(Value);
}

TfsCustomVariable* TfsExpression::SingleItem() {
  if (auto* dn = DesignatorOf(FNode.get())) return dn->ValueSource();
  // A set node is an operand node too, so it is returned as itself.
  if (!FNode->IsOperator() && dynamic_cast<TfsOperandNode*>(FNode.get())) return FNode.get();
  return nullptr;
}

namespace {

// The variable of a direct variable designator node, else nullptr.
TfsCustomVariable* VariableOf(TfsExpressionNode* node) {
  auto* dn = DesignatorOf(node);
  return dn ? dn->Variable() : nullptr;
}

}  // namespace

// Any target other than a plain variable path ends up as nullptr, for which OptimizeFor changes
// nothing.
String TfsExpression::Optimize(TfsDesignator* ADesignator) {
  auto* target = dynamic_cast<TfsVariableDesignator*>(ADesignator);
  return OptimizeFor(target ? target->RefItem() : nullptr);
}

// Call after Finalize, while the root holder is gone, and before ShareConstants, since RemoveNode
// will not release a shared operand. For x := x + 5 the result is "+" and the tree shrinks to the
// constant 5.
String TfsExpression::OptimizeFor(TfsCustomVariable* var) {
  String result = QStringLiteral(" ");
  auto* root = FNode->IsOperator() ? static_cast<TfsOperatorNode*>(FNode.get()) : nullptr;
  if (!var || !root) return result;
  // Concatenation ("&") is never turned into an addition: "x := x & e" is
  // its own compound form.
  if (dynamic_cast<TStrCatNode*>(root)) {
    // Joining depends on the order, so only a variable on the left qualifies.
    if (VariableOf(root->Left()) != var) return result;
    FNode = root->RemoveNode(root->Right());
    FCurNode = FNode.get();
    return QStringLiteral("&");
  }
  const TfsOperatorType o = root->Op();
  if (o != opPlus && o != opMinus && o != opMul && o != opDivFloat) return result;
  TfsExpressionNode* keep = nullptr;
  // Just the root's own operands are compared: x + a + b is (x + a) + b, whose left operand is an
  // operator, so it stays as it is.
  if (VariableOf(root->Left()) == var) {
    keep = root->Right();
    result = o == opPlus    ? QStringLiteral("+")
             : o == opMinus ? QStringLiteral("-")
             : o == opMul   ? QStringLiteral("*")
                            : QStringLiteral("/");
  } else if ((o == opPlus || o == opMul) && VariableOf(root->Right()) == var && var->Typ() != fvtString &&
             var->Typ() != fvtVariant) {
    // The mirrored form, as in x := 5 + x, holds only where order does not matter. That rules out
    // "-" and "/", and also strings and variants, which may hold text: 'a' + s is not s + 'a'.
    keep = root->Left();
    result = o == opPlus ? QStringLiteral("+") : QStringLiteral("*");
  } else {
    return result;
  }
  // The kept operand becomes the whole expression; the root goes.
  std::unique_ptr<TfsExpressionNode> kept = root->RemoveNode(keep);
  // Assigning frees the old root along with the variable's node; the kept operand was detached
  // beforehand and survives.
  FNode = std::move(kept);
  FCurNode = FNode.get();
  return result;
}

std::unique_ptr<TfsCustomVariable> TfsExpression::TakeTree(TfsExpression* E) {
  if (!E || !E->FNode) return nullptr;
  // The pointer led into the tree being given away. E has no root afterwards, so it must not be
  // evaluated any more.
  E->FCurNode = nullptr;
  return std::move(E->FNode);
}
