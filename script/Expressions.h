#pragma once
// Expressions: a binary tree of operand and operator nodes built from the
// operands and operators of an expression in source order, typed once when
// finished, evaluated on Variant values.

#include "platform/rtl/OwnedPtr.h"
#include "script/Designators.h"
#include "script/Items.h"

#include "platform/rtl/VariantWhole.h"

enum TfsOperatorType {
  opNone,
  opGreat,
  opLess,
  opLessEq,
  opGreatEq,
  opNonEq,
  opEq,
  opPlus,
  opMinus,
  opOr,
  opXor,
  opMul,
  opDivFloat,
  opDivInt,
  opMod,
  opAnd,
  opShl,
  opShr,
  opLeftBracket,
  opRightBracket,
  opNot,
  opUnMinus,
  opIn,
  opIs
};

// The function a node of the binary operator Op computes its value with,
// from its left and its right operand's values: "+" adds numbers and joins
// texts by the operands' types, "-", "*" and "/" are the Variant rules'. For
// opPlus, opMinus, opMul and opDivFloat; nullptr for any other operator.
using TfsBinaryOperator = Variant (*)(const Variant& Left, const Variant& Right);
TfsBinaryOperator fsBinaryOperator(TfsOperatorType Op);

// The deepest expression tree a program runs. A chain of operators of one
// priority makes a tree as deep as it is long ("1+1+...+1" is one level per
// "+"), and evaluating it nests one call per level.
constexpr int fsMaxExpressionDepth = 4000;
// The most operands and operators one expression is built from (a
// program's expressions are a few dozen at most): a longer one is refused
// ("Expression too large") as it is read, before its tree takes memory in
// proportion.
constexpr int fsMaxExpressionItems = 65536;

class TfsExpressionNode : public TfsCustomVariable {
 public:
  TfsExpressionNode() : TfsCustomVariable(String(), fvtVariant, String()) {}
  ~TfsExpressionNode() override;
  // A lower number binds tighter.
  virtual int Priority() const = 0;

  // ---- the tree: a node owns its children (but a shared constant, see
  // ShareConstants) and knows its parent
  TfsExpressionNode* Left() const { return FLeft; }
  TfsExpressionNode* Right() const { return FRight; }
  TfsExpressionNode* Parent() const { return FParent; }
  // Fills the left child first, then the right one.
  void AddNode(std::unique_ptr<TfsExpressionNode> Node);
  // Takes the child Node out and hands it over (nullptr when Node is no
  // child of this node).
  std::unique_ptr<TfsExpressionNode> RemoveNode(TfsExpressionNode* Node);
  // Puts New in the place of the child Old, which is freed.
  void ReplaceNode(TfsExpressionNode* Old, std::unique_ptr<TfsExpressionNode> New);
  // Puts each constant of the finished subtree in the place of the
  // program's shared item of its value (TfsScript::SharedConstant): a tree
  // then reads its literals from one item per value. Done once the tree is
  // final: a shared child is never taken out again.
  static void ShareConstants(TfsExpressionNode* Root, TfsScript* Program);

  // The short way for whole numbers (Integer, Int64). A subtree made only of
  // whole constants, plain variables and + - * div mod is read without any
  // Variant being made; reading it has no side effect, so when a value on
  // the way is not whole (or the operation would overflow, divide by zero or
  // call a host hook) the caller simply takes the ordinary way. The
  // arithmetic is the Variant rules' own (platform/rtl/VariantWhole.h).
  enum TfsWholeKind : unsigned char {
    wkNone,
    wkConst,
    wkVar,
    wkAdd,
    wkSub,
    wkMul,
    wkDivInt,
    wkMod,
    wkEq,
    wkNonEq,
    wkLess,
    wkLessEq,
    wkGreat,
    wkGreatEq
  };
  TfsWholeKind Whole() const { return FWhole; }
  // The node is an operator (TfsOperatorNode): known without a cast, which
  // costs more than building a short expression's node.
  bool IsOperator() const { return FIsOperator; }
  // Whether the short way can ever apply to the whole subtree: every node
  // in it takes part (a call or any other operand never does).
  bool WholeTree() const {
    if (FWhole == wkNone) return false;
    if (FWhole == wkConst || FWhole == wkVar) return true;
    return FLeft && FRight && FLeft->WholeTree() && FRight->WholeTree();
  }
  // The exact value of the subtree; false when the short way does not apply.
  // Constants and variables are read in line, operations out of line.
  [[gnu::always_inline]] bool WholeValue(Int64& Value) const {
    switch (FWhole) {
      case wkConst: return WholeOf(StoredValue(), Value);
      case wkVar:
        // A host hook may replace the value on each read: not short.
        return !WholeVar()->HasGetVarValue() && WholeOf(WholeVar()->StoredValue(), Value);
      default: return WholeOperation(Value);
    }
  }
  // The stored value a constant or a plain variable is read from without a
  // copy; nullptr for any other node (or a variable with a host hook).
  const Variant* LeafValue() const {
    if (FWhole == wkConst) return &StoredValue();
    if (FWhole == wkVar && !WholeVar()->HasGetVarValue()) return &WholeVar()->StoredValue();
    return nullptr;
  }
  // Where a constant or plain variable keeps its value, and the variable
  // (nullptr for a constant); read LeafValue's way, the variable's host hook
  // checked on each read.
  const Variant* LeafStore() const { return FWhole == wkVar ? &WholeVar()->StoredValue() : &StoredValue(); }
  const TfsCustomVariable* LeafVariable() const { return FWhole == wkVar ? WholeVar() : nullptr; }
  // The outcome of a comparison of two whole values; false when the short
  // way does not apply.
  bool WholeTest(bool& Result) const {
    if (FWhole < wkEq) return false;
    Int64 a, b;
    if (!FLeft->WholeValue(a) || !FRight->WholeValue(b)) return false;
    Result = CompareWhole(CompareMask(FWhole), a, b);
    return true;
  }
  // A comparison as the set of outcomes it holds for: bit 0 when the left
  // value is below the right one, bit 1 when equal, bit 2 when above. Read
  // without a branch on the kind of comparison.
  static constexpr unsigned CompareMask(TfsWholeKind Kind) {
    switch (Kind) {
      case wkEq: return 2;
      case wkNonEq: return 5;
      case wkLess: return 1;
      case wkLessEq: return 3;
      case wkGreat: return 4;
      case wkGreatEq: return 6;
      default: return 0;
    }
  }
  static bool CompareWhole(unsigned Mask, Int64 a, Int64 b) {
    const unsigned outcome = unsigned(a >= b) + unsigned(a > b);  // 0 below, 1 equal, 2 above
    return (Mask >> outcome) & 1u;
  }

 protected:
  // Called when a child was added, taken out or put in another's place: a
  // node that keeps anything about its children forgets it.
  virtual void ChildrenChanged() {}
  void SetWhole(TfsWholeKind Kind) { FWhole = Kind; }
  void MarkOperator() { FIsOperator = true; }
  // A plain variable read by wkVar (kept as the node's reference item).
  void SetWholeVar(TfsCustomVariable* Var) {
    FWhole = wkVar;
    SetRefItem(Var);
  }
  TfsCustomVariable* WholeVar() const { return RefItem(); }

 private:
  static bool WholeOf(const Variant& v, Int64& Value) {
    if (!VarIsWholeKind(v)) return false;
    Value = v.RawInt();
    return true;
  }
  bool WholeOperation(Int64& Value) const;

  TfsExpressionNode* FLeft = nullptr;
  TfsExpressionNode* FRight = nullptr;
  TfsExpressionNode* FParent = nullptr;
  TfsWholeKind FWhole = wkNone;
  // The children that are shared constants (not owned).
  bool FLeftShared = false;
  bool FRightShared = false;
  bool FIsOperator = false;
};

// A whole-number operand of the shapes most expressions have, read without
// walking its tree: a constant or plain variable, or one + - * div mod on
// two of them. Reads as TfsExpressionNode::WholeValue does (false where the
// short way does not apply).
class TfsWholeOperand {
 public:
  // Takes Node when it has one of these shapes; false otherwise.
  bool Take(const TfsExpressionNode* Node);
  bool Read(Int64& Value) const {
    if (!ReadLeaf(FA, FAVar, Value)) return false;
    return FOp == TfsExpressionNode::wkNone || ReadOperation(Value);
  }
  // The value where every operand holds an Integer and the result fits one,
  // which is then also what the Variant operator gives (an Integer); false
  // otherwise (an Int64 operand, a host hook, an overflow...).
  bool ReadInteger(Integer& Value) const {
    Int64 a, b, r;
    if (!ReadIntegerLeaf(FA, FAVar, a)) return false;
    if (FOp == TfsExpressionNode::wkNone) {
      Value = Integer(a);
      return true;
    }
    if (!ReadIntegerLeaf(FB, FBVar, b)) return false;
    switch (FOp) {
      case TfsExpressionNode::wkAdd: r = a + b; break;  // 32-bit operands: no overflow in 64
      case TfsExpressionNode::wkSub: r = a - b; break;
      case TfsExpressionNode::wkMul: r = a * b; break;
      case TfsExpressionNode::wkDivInt:
        if (!VarWholeDiv(a, b, r)) return false;
        break;
      default:
        if (!VarWholeMod(a, b, r)) return false;
    }
    if (!VarWholeFitsInteger(r)) return false;
    Value = Integer(r);
    return true;
  }
  // A constant alone whose value is a whole number: Value is what every
  // read gives (a literal never changes).
  bool Constant(Int64& Value) const {
    return FOp == TfsExpressionNode::wkNone && !FAVar && FA && ReadLeaf(FA, nullptr, Value);
  }

 private:
  bool ReadOperation(Int64& Value) const {
    Int64 b = FBValue;
    if (!FBConstant && !ReadLeaf(FB, FBVar, b)) return false;
    switch (FOp) {
      case TfsExpressionNode::wkAdd: return VarWholeAdd(Value, b, Value);
      case TfsExpressionNode::wkSub: return VarWholeSub(Value, b, Value);
      case TfsExpressionNode::wkMul: return VarWholeMul(Value, b, Value);
      case TfsExpressionNode::wkDivInt: return VarWholeDiv(Value, b, Value);
      default: return VarWholeMod(Value, b, Value);
    }
  }
  static bool ReadIntegerLeaf(const Variant* V, const TfsCustomVariable* Var, Int64& Value) {
    if (Var && Var->HasGetVarValue()) return false;
    if (V->Kind() != varInteger) return false;
    Value = V->RawInt();
    return true;
  }
  static bool ReadLeaf(const Variant* V, const TfsCustomVariable* Var, Int64& Value) {
    if (Var && Var->HasGetVarValue()) return false;  // a host hook may replace the value
    if (!VarIsWholeKind(*V)) return false;
    Value = V->RawInt();
    return true;
  }
  // The stored values of the operands and their variables (nullptr for a
  // constant); FOp wkNone: FA alone.
  const Variant* FA = nullptr;
  const TfsCustomVariable* FAVar = nullptr;
  const Variant* FB = nullptr;
  const TfsCustomVariable* FBVar = nullptr;
  // FB is a whole literal, its value FBValue (read once: a literal never
  // changes).
  bool FBConstant = false;
  Int64 FBValue = 0;
  TfsExpressionNode::TfsWholeKind FOp = TfsExpressionNode::wkNone;
};

// A constant.
class TfsOperandNode : public TfsExpressionNode {
 public:
  explicit TfsOperandNode(const Variant& Value);
  int Priority() const override { return 0; }
  Variant GetValue() override { return StoredValue(); }
};

// A designator as an operand. A direct path to one variable keeps only the
// variable (Variable); any other keeps its designator.
class TfsDesignatorNode : public TfsOperandNode {
 public:
  explicit TfsDesignatorNode(std::unique_ptr<TfsDesignator> ADesignator);
  // The node of a direct path to Var (a variable or parameter).
  explicit TfsDesignatorNode(TfsCustomVariable* Var);
  ~TfsDesignatorNode() override;
  Variant GetValue() override { return FVar->GetValue(); }
  // nullptr for a direct path to a variable.
  TfsDesignator* Designator() const { return FDesignator.get(); }
  // The variable of a direct path; nullptr otherwise.
  TfsCustomVariable* Variable() const { return FDesignator ? nullptr : FVar; }
  // What the value is read from: the variable, or the designator.
  TfsCustomVariable* ValueSource() const { return FVar; }
  bool DesignatorReadOnly() const { return FDesignator ? FDesignator->IsReadOnly() : FVar->IsReadOnly(); }
  void SetDesignatorValue(const Variant& Value) { FVar->SetValue(Value); }

 private:
  TOwnedPtr<TfsDesignator> FDesignator;
  TfsCustomVariable* FVar;  // the referenced variable, or the designator
};

class TfsSetNode : public TfsOperandNode {
 public:
  explicit TfsSetNode(std::unique_ptr<TfsSetExpression> ASet);
  ~TfsSetNode() override;
  Variant GetValue() override;
  TfsSetExpression* SetExpression() const { return FSetExpression.get(); }

 private:
  TOwnedPtr<TfsSetExpression> FSetExpression;
};

class TfsOperatorNode : public TfsExpressionNode {
 public:
  explicit TfsOperatorNode(TfsOperatorType Op, TfsWholeKind Whole = wkNone) : FOp(Op) {
    SetWhole(Whole);
    MarkOperator();
  }
  int Priority() const override;
  TfsOperatorType Op() const { return FOp; }
  // Both operands are Booleans: "and" and "or" skip the right one when the
  // left one decides.
  bool OptimizeBool() const { return FOptimizeBool; }
  void SetOptimizeBool(bool v) { FOptimizeBool = v; }

 private:
  TfsOperatorType FOp;
  bool FOptimizeBool = false;
};

class TfsExpression : public TfsCustomExpression {
 public:
  explicit TfsExpression(TfsScript* Script);
  ~TfsExpression() override;

  // Operand nodes get the expression's current SourcePos.
  TfsExpressionNode* AddConst(const Variant& Value);
  TfsExpressionNode* AddDesignator(std::unique_ptr<TfsDesignator> ADesignator);
  // A direct path to a variable or parameter, without a designator.
  TfsExpressionNode* AddVariable(TfsCustomVariable* Var);
  TfsExpressionNode* AddSet(std::unique_ptr<TfsSetExpression> ASet);
  // Op is one of " ", ">", "<", "<=", ">=", "<>", "=", "+", "STRCAT", "-",
  // "OR", "XOR", "*", "/", "DIV", "MOD", "AND", "SHL", "SHR", "(", ")",
  // "NOT", "UNMINUS", "IN", "IS" (any case).
  TfsExpressionNode* AddOperator(const String& Op);
  TfsExpressionNode* AddOperator(QStringView Op);
  // Finishes and types the tree; returns the position of the first typing
  // error, empty when the expression is well typed.
  String Finalize();
  // After Finalize: where the tree grows deeper than fsMaxExpressionDepth
  // (a program must not run it: evaluating it nests a call per level), empty
  // when it does not.
  const String& TooDeepAt() const { return FTooDeepAt; }
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  const Variant* ConstantValue() override;
  // The self-reference optimisation of "x := x op y": returns the
  // modificator ("+", "-", "*", "/", "&" for a concatenation, or " " when
  // nothing was done).
  String Optimize(TfsDesignator* ADesignator);
  // The same for a target that is the variable Var (nullptr: none).
  String OptimizeFor(TfsCustomVariable* Var);
  // The single operand of a one-operand expression (the referenced variable
  // of a variable designator, the designator, or the constant node), else
  // nullptr.
  TfsCustomVariable* SingleItem();
  TfsExpressionNode* Root() const { return FNode.get(); }
  // Takes the finished tree out of E (to stand for the expression where
  // only its value is read: a statement's operand or condition); nullptr
  // when E has none.
  static std::unique_ptr<TfsCustomVariable> TakeTree(TfsExpression* E);

 private:
  TfsExpressionNode* AddOperand(std::unique_ptr<TfsExpressionNode> Node);

  TOwnedPtr<TfsExpressionNode> FNode;
  TfsExpressionNode* FCurNode;
  TfsScript* FScript;
  String FTooDeepAt;
};
