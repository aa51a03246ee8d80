#pragma once
// Expressions: a binary tree of operand and operator nodes built from the
// operands and operators of an expression in source order, typed once when
// finished, evaluated on Variant values.

#include "script/Items.h"

class TfsDesignator;
class TfsSetExpression;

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

class TfsExpressionNode : public TfsCustomVariable {
 public:
  TfsExpressionNode() : TfsCustomVariable(String(), fvtVariant, String()) {}
  ~TfsExpressionNode() override;
  // A lower number binds tighter.
  virtual int Priority() const = 0;
  // Fills the left child first, then the right one.
  void AddNode(TfsExpressionNode* Node);
  void RemoveNode(TfsExpressionNode* Node);

  // The short way for whole numbers (Integer, Int64). A subtree made only of
  // whole constants, plain variables and + - * div mod is read without any
  // Variant being made; reading it has no side effect, so when a value on
  // the way is not whole (or the operation would overflow, divide by zero or
  // call a host hook) the caller simply takes the ordinary way.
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
  // The exact value of the subtree; false when the short way does not apply.
  // Constants and variables are read in line, operations out of line.
  bool WholeValue(Int64& Value) const {
    switch (FWhole) {
      case wkConst:
        return WholeOf(FValue, Value);
      case wkVar:
        // A host hook may replace the value on each read: not short.
        return !FWholeVar->OnGetVarValue && WholeOf(*FWholeVar->PValue(), Value);
      default:
        return WholeOperation(Value);
    }
  }
  // The outcome of a comparison of two whole values; false when the short
  // way does not apply.
  bool WholeTest(bool& Result) const {
    if (FWhole < wkEq) return false;
    Int64 a, b;
    if (!FLeft->WholeValue(a) || !FRight->WholeValue(b)) return false;
    const int c = VarWholeCompare(a, b);
    switch (FWhole) {
      case wkEq:
        Result = c == 0;
        break;
      case wkNonEq:
        Result = c != 0;
        break;
      case wkLess:
        Result = c < 0;
        break;
      case wkLessEq:
        Result = c <= 0;
        break;
      case wkGreat:
        Result = c > 0;
        break;
      default:
        Result = c >= 0;
        break;
    }
    return true;
  }

  TfsExpressionNode* FLeft = nullptr;
  TfsExpressionNode* FRight = nullptr;
  TfsExpressionNode* FParent = nullptr;
  TfsWholeKind FWhole = wkNone;

 private:
  static bool WholeOf(const Variant& v, Int64& Value) {
    if (v.Kind() != varInteger && v.Kind() != varInt64) return false;
    Value = v.RawInt();
    return true;
  }
  bool WholeOperation(Int64& Value) const;

 public:
  TfsCustomVariable* FWholeVar = nullptr;  // the variable read by wkVar
};

// A constant.
class TfsOperandNode : public TfsExpressionNode {
 public:
  explicit TfsOperandNode(const Variant& Value);
  int Priority() const override { return 0; }
  Variant GetValue() override { return FValue; }
};

class TfsDesignatorNode : public TfsOperandNode {
 public:
  explicit TfsDesignatorNode(TfsDesignator* ADesignator);
  ~TfsDesignatorNode() override;
  Variant GetValue() override { return FVar->GetValue(); }
  TfsDesignator* Designator() const { return FDesignator; }

 private:
  TfsDesignator* FDesignator;
  TfsCustomVariable* FVar;  // the referenced variable, or the designator
};

class TfsSetNode : public TfsOperandNode {
 public:
  explicit TfsSetNode(TfsSetExpression* ASet);
  ~TfsSetNode() override;
  Variant GetValue() override;
  TfsSetExpression* SetExpression() const { return FSetExpression; }

 private:
  TfsSetExpression* FSetExpression;
};

class TfsOperatorNode : public TfsExpressionNode {
 public:
  explicit TfsOperatorNode(TfsOperatorType Op) : FOp(Op) {}
  int Priority() const override;
  TfsOperatorType Op() const { return FOp; }

  TfsOperatorType FOp;
  bool FOptimizeInt = false;
  bool FOptimizeBool = false;
};

class TfsExpression : public TfsCustomExpression {
 public:
  explicit TfsExpression(TfsScript* Script);
  ~TfsExpression() override;

  // Operand nodes get the expression's current SourcePos.
  TfsExpressionNode* AddConst(const Variant& Value);
  TfsExpressionNode* AddDesignator(TfsDesignator* ADesignator);
  TfsExpressionNode* AddSet(TfsSetExpression* ASet);
  // Op is one of " ", ">", "<", "<=", ">=", "<>", "=", "+", "STRCAT", "-",
  // "OR", "XOR", "*", "/", "DIV", "MOD", "AND", "SHL", "SHR", "(", ")",
  // "NOT", "UNMINUS", "IN", "IS" (any case).
  TfsExpressionNode* AddOperator(const String& Op);
  // Finishes and types the tree; returns the position of the first typing
  // error, empty when the expression is well typed.
  String Finalize();
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  // The self-reference optimisation of "x := x op y": returns the
  // modificator ("+", "-", "*", "/", or " " when nothing was done).
  String Optimize(TfsDesignator* ADesignator);
  // The single operand of a one-operand expression (the referenced variable
  // of a variable designator, the designator, or the constant node), else
  // nullptr.
  TfsCustomVariable* SingleItem();
  TfsExpressionNode* Root() const { return FNode; }

 private:
  void AddOperand(TfsExpressionNode* Node);

  TfsExpressionNode* FCurNode;
  TfsExpressionNode* FNode;
  TfsScript* FScript;
};
