#pragma once
// Assignment statements: "x := e", the compound forms ("x += e", and
// "x := x op e" turned into it), calls (and the increment and decrement
// statements), and the hidden assignment of a with-block's object.

#include "platform/rtl/OwnedPtr.h"
#include "script/Statement.h"

class TfsExitStmt;

class TfsAssignmentStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsAssignmentStmt() override;
  void Execute() override;
  // Picks the operands actually used: the referenced variable of a direct
  // variable designator, the single operand of a one-operand expression.
  // What is then left unused is freed: a direct variable designator (the
  // variable is the target), an expression's holder (its tree is the
  // value).
  void Optimize();

  // The target's designator; nullptr once Optimize found a direct variable.
  TfsDesignator* Designator() const { return FDesignator.get(); }
  void SetDesignator(std::unique_ptr<TfsDesignator> v);
  // The target as a variable or parameter, without a designator.
  void SetTarget(TfsCustomVariable* Var);
  // The value's expression; nullptr once Optimize found it a literal (the
  // program's shared constant is then read).
  TfsCustomVariable* Expression() const { return FExpression.get(); }
  void SetExpression(std::unique_ptr<TfsCustomVariable> v);
  // The value as an item of the program's (a shared constant, a variable),
  // without an expression.
  void SetValueItem(TfsCustomVariable* Item);
  // A return statement is this assignment of Result followed by an exit
  // statement in the same list: the assignment runs the exit itself, as
  // the list would next, and the raised exit then ends the list.
  TfsExitStmt* ReturnExit() const { return FReturnExit; }
  void SetReturnExit(TfsExitStmt* v) { FReturnExit = v; }
  // The return is the last statement its routine runs (its body's last, or
  // the last of a branch of the body's last if): its exit stops nothing, so
  // it is raised only while a line hook would see it.
  bool TailReturn() const { return FTailReturn; }
  void SetTailReturn(bool v) { FTailReturn = v; }

 protected:
  // The assignment itself, without the exit of a return (in line in
  // Execute).
  void Assign();
  // The exit of a return, when the list would run it next.
  void Return();
  // "x op= e": the whole-number short way through WholeOp when it applies,
  // else Op on the values.
  // Appends: "x += e" (apPlus) and "x = x & e" (apConcat) append a text in
  // place (AppendText).
  enum TAppendOp { apNone, apPlus, apConcat };
  template <Variant (*Op)(const Variant&, const Variant&), bool (*WholeOp)(Int64, Int64, Int64&),
            TAppendOp Append = apNone>
  void ExecuteCompound();
  template <Variant (*Op)(const Variant&, const Variant&), TAppendOp Append = apNone>
  void CompoundOther();
  // "x += e" on a variable that holds a text, e a text (Concat: "x = x & e",
  // e any value, as text): e appended to the variable's own text in place
  // (linear over a loop of appends while the variable holds the only
  // reference). False where it does not apply.
  bool AppendText(bool Concat);

 private:
  // The target's current whole value; false when the short way can't read it.
  bool WholeTarget(Int64& Value) const;
  // Stores a whole value as the target's SetValue would; false when it can't.
  // OverWhole: the target holds a whole number now (nothing to free).
  template <bool OverWhole>
  bool PutWhole(Int64 Value) const;

  TOwnedPtr<TfsDesignator> FDesignator;
  TOwnedPtr<TfsCustomVariable> FExpression;
  TfsCustomVariable* FVar = nullptr;
  TfsCustomVariable* FExpr = nullptr;
  // The expression's tree, for the short ways below.
  const TfsExpressionNode* FRoot = nullptr;
  // The short way for whole numbers (FTarget tkWhole): a plain Integer or
  // Int64 variable as the target and the tree's whole value (see
  // TfsExpressionNode::WholeValue), read in place when its shape allows.
  TOwnedPtr<TfsWholeOperand> FWholeOperand;
  // The whole value of the expression; false when the short way can't read it.
  bool WholeExpr(Int64& Value) const { return FWholeOperand ? FWholeOperand->Read(Value) : FRoot->WholeValue(Value); }
  // The short way of "x op= e" for a plain Variant variable (FTarget
  // tkVariant) and a constant or plain variable operand: the Variant
  // operator on the stored values.
  TfsExitStmt* FReturnExit = nullptr;
  // tkInteger: a plain Integer variable whose value is not whole-number
  // arithmetic (a call's result), stored in place when it is an Integer.
  enum : unsigned char { tkOther, tkWhole, tkVariant, tkInteger } FTarget = tkOther;
  // Where the target keeps a text for AppendText: a string variable's own
  // string, or a Variant (a String or Variant variable's, a parameter's).
  enum : unsigned char { akNone, akString, akValue } FAppend = akNone;
  bool FOptimized = false;
  bool FTailReturn = false;
};

// The compound assignments: "x += e" (and "x := x + e" turned into it),
// "x -= e", "x *= e", "x /= e", and "x = x & e" (the concatenation's own).
enum TfsCompoundOp { coPlus, coMinus, coMul, coDiv, coConcat };

template <TfsCompoundOp OpKind>
class TfsCompoundAssignStmt : public TfsAssignmentStmt {
 public:
  using TfsAssignmentStmt::TfsAssignmentStmt;
  void Execute() override;
};
extern template class TfsCompoundAssignStmt<coPlus>;
extern template class TfsCompoundAssignStmt<coMinus>;
extern template class TfsCompoundAssignStmt<coMul>;
extern template class TfsCompoundAssignStmt<coDiv>;
extern template class TfsCompoundAssignStmt<coConcat>;
using TfsAssignPlusStmt = TfsCompoundAssignStmt<coPlus>;
using TfsAssignMinusStmt = TfsCompoundAssignStmt<coMinus>;
using TfsAssignMulStmt = TfsCompoundAssignStmt<coMul>;
using TfsAssignDivStmt = TfsCompoundAssignStmt<coDiv>;
using TfsAssignConcatStmt = TfsCompoundAssignStmt<coConcat>;

// The assignment for a modificator: "+", "-", "*", "/" and "&" give the
// compound forms above, anything else a plain assignment.
std::unique_ptr<TfsAssignmentStmt> fsNewAssignment(const String& Modificator, TfsScript* AProgram,
                                                   const String& UnitName, TfsSourcePos SourcePos);

class TfsCallStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsCallStmt() override;
  void Execute() override;

  // The path called; nullptr when the statement names a variable directly.
  TfsDesignator* Designator() const { return FDesignator.get(); }
  void SetDesignator(std::unique_ptr<TfsDesignator> v);
  // The statement names a variable or parameter, without a designator (a
  // read of it, or its increment or decrement).
  void SetVariable(TfsCustomVariable* Var);
  // "", "+" or "-": the increment and decrement statements.
  String Modificator() const { return FStep == 0 ? String() : FStep > 0 ? QStringLiteral("+") : QStringLiteral("-"); }
  void SetModificator(const String& v) { FStep = v.isEmpty() ? 0 : v == QLatin1String("+") ? 1 : -1; }
  // An increment or decrement statement ("i++", "i--").
  bool IsStep() const { return FStep != 0; }
  // Runs an increment or decrement statement (in line: a C-like loop runs
  // one after each pass).
  void Step() {
    if (!Enter()) return;
    if (TfsCustomVariable* v = PlainTarget()) {
      // the common case: an Integer that stays one, written in place
      Variant& cur = *v->PValue();
      if (cur.Kind() == varInteger && !v->IsReadOnly()) {
        const Int64 r = cur.RawInt() + FStep;
        if (VarWholeFitsInteger(r)) {
          fsStoreWhole<true>(cur, Variant(Integer(r)));  // copied: see TfsAssignmentStmt::PutWhole
          return;
        }
      }
    }
    StepOther();
  }

 private:
  // The variable of an increment or decrement, when it is a plain one
  // without a host hook; else nullptr.
  TfsCustomVariable* PlainTarget() {
    if (!FPlainKnown) FindPlainTarget();
    return FPlain && !FVar->HasGetVarValue() ? FVar : nullptr;
  }
  void FindPlainTarget();
  // An increment or decrement of any but an Integer plain variable.
  void StepOther();
  Variant TargetValue();
  void SetTargetValue(const Variant& Value);

  TOwnedPtr<TfsDesignator> FDesignator;
  // The variable named directly, or the variable of a direct designator
  // (found with the plain target); nullptr otherwise.
  TfsCustomVariable* FVar = nullptr;
  signed char FStep = 0;  // what the modificator adds: 0 (a call), 1 or -1
  bool FPlain = false;    // FVar is a plain variable
  bool FPlainKnown = false;
};

// Evaluates the object of a with-block once and keeps it in a hidden
// variable.
class TfsWithStmt : public TfsStatement {
 public:
  using TfsStatement::TfsStatement;
  ~TfsWithStmt() override;
  void Execute() override;

  TfsDesignator* Designator() const { return FDesignator.get(); }
  void SetDesignator(std::unique_ptr<TfsDesignator> v);
  // The hidden variable (owned by its program).
  TfsCustomVariable* Variable() const { return FVariable; }
  void SetVariable(TfsCustomVariable* v) { FVariable = v; }

 private:
  TOwnedPtr<TfsDesignator> FDesignator;
  TfsCustomVariable* FVariable = nullptr;
};
