/*
 * Builds script program trees directly in C++, so a test can run or inspect them without parsing
 * source text. Expr turns a token list into an expression and Path turns member steps into a
 * designator; the statement builders then join such pieces into statement nodes. The pieces are
 * made from the inside out: operands first, then the statement that holds them. The program passed
 * as prog goes into the nodes built here, so parts of one tree should be given the program they
 * will run in.
 */
#pragma once
// Hand-built program trees for the tests: what the language front end makes
// from source text, made here from C++ calls.

#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/Script.h"
#include "script/Statements.h"

#include <initializer_list>
#include <variant>
#include <vector>

namespace tb {

// A designator over the given steps, turned into its direct class when it
// is one of the simple kinds (as the tree builder does).
inline TfsDesignator* Path(TfsScript* prog, std::initializer_list<TfsCustomVariable*> steps,
                           std::initializer_list<std::vector<TfsCustomExpression*>> args = {}) {
  // Argument lists are matched to steps by position, and steps beyond the last list get none. The
  // lists {{}, {i, j}} leave the first step bare and give two arguments to the second.
  auto* d = new TfsDesignator(prog);
  auto argIt = args.begin();
  for (TfsCustomVariable* s : steps) {
    TfsDesignatorItem* step = d->AddStep(s);
    if (argIt != args.end()) {
      for (TfsCustomExpression* e : *argIt) step->Add(e);
      ++argIt;
    }
  }
  // The kind is asked for only after Finalize, when all the steps and their arguments are in
  // place.
  d->Finalize();
  TfsDesignator* direct = nullptr;
  switch (d->Kind()) {
    case dkVariable:
      direct = new TfsVariableDesignator(prog);
      break;
    case dkStringArray:
      direct = new TfsStringDesignator(prog);
      break;
    case dkArray:
      direct = new TfsArrayDesignator(prog);
      break;
    default:
      return d;
  }
  // Borrow has to come before the delete, as it works on the general designator. The caller gets
  // only the direct one, so no pointer to d may be kept.
  direct->Borrow(d);
  delete d;
  return direct;
}

// One token of an expression: a constant, a path or an operator text.
struct Op {
  // Has a type of its own so that Tok can tell an operator from a string constant, which goes in
  // as a Variant.
  const char* text;
};
using Tok = std::variant<Variant, TfsDesignator*, TfsCustomVariable*, TfsSetExpression*, Op>;

// Takes the tokens in the order they would have in source text, as in {a, Op{"+"}, b}. A bare
// variable or member is wrapped in a one-step Path first.
inline TfsExpression* Expr(TfsScript* prog, std::initializer_list<Tok> toks, String* errorPos = nullptr) {
  auto* e = new TfsExpression(prog);
  int col = 1;
  for (const Tok& t : toks) {
    // The column is the token's ordinal, not a character offset: in {a, Op{"+"}, b} the operator
    // is at 1:2 and b at 1:3.
    e->SetSourcePos(QStringLiteral("1:%1").arg(col++));
    if (auto* v = std::get_if<Variant>(&t))
      e->AddConst(*v);
    else if (auto* d = std::get_if<TfsDesignator*>(&t))
      e->AddDesignator(*d);
    else if (auto* item = std::get_if<TfsCustomVariable*>(&t))
      e->AddDesignator(Path(prog, {*item}));
    else if (auto* s = std::get_if<TfsSetExpression*>(&t))
      e->AddSet(*s);
    else
      e->AddOperator(QString::fromLatin1(std::get<Op>(t).text));
  }
  // The position that Finalize returns is only handed on through errorPos. Nothing is thrown here,
  // so a caller that leaves errorPos out gets the expression whatever the result was.
  const String pos = e->Finalize();
  if (errorPos) *errorPos = pos;
  return e;
}

inline TfsExpression* Const(TfsScript* prog, const Variant& v) { return Expr(prog, {v}); }

// Optimize comes last, when both the target and the value are set.
inline TfsStatement* Assign(TfsScript* prog, TfsDesignator* target, TfsCustomVariable* value) {
  auto* s = new TfsAssignmentStmt(prog, String(), QStringLiteral("1:1"));
  s->SetDesignator(target);
  s->SetExpression(value);
  s->Optimize();
  return s;
}

inline TfsStatement* Assign(TfsScript* prog, TfsCustomVariable* target, TfsCustomVariable* value) {
  return Assign(prog, Path(prog, {target}), value);
}

// "x := expr" with the self-reference optimisation the tree builder offers.
inline TfsStatement* AssignOpt(TfsScript* prog, TfsCustomVariable* target, TfsExpression* value) {
  // The value is checked against the target before a statement exists, because the answer picks
  // its class: "+" makes a TfsAssignPlusStmt, and an answer other than the four operators makes
  // the plain assignment.
  TfsDesignator* d = Path(prog, {target});
  const String mod = value->Optimize(d);
  TfsAssignmentStmt* s;
  if (mod == QLatin1String("+"))
    s = new TfsAssignPlusStmt(prog, String(), QStringLiteral("1:1"));
  else if (mod == QLatin1String("-"))
    s = new TfsAssignMinusStmt(prog, String(), QStringLiteral("1:1"));
  else if (mod == QLatin1String("*"))
    s = new TfsAssignMulStmt(prog, String(), QStringLiteral("1:1"));
  else if (mod == QLatin1String("/"))
    s = new TfsAssignDivStmt(prog, String(), QStringLiteral("1:1"));
  else
    s = new TfsAssignmentStmt(prog, String(), QStringLiteral("1:1"));
  s->SetDesignator(d);
  s->SetExpression(value);
  s->Optimize();
  return s;
}

inline TfsStatement* Call(TfsScript* prog, TfsDesignator* d) {
  auto* s = new TfsCallStmt(prog, String(), QStringLiteral("1:1"));
  s->SetDesignator(d);
  return s;
}

inline TfsStatement* Block(TfsScript* prog, std::initializer_list<TfsStatement*> body) {
  auto* s = new TfsStatement(prog, String(), String());
  for (TfsStatement* b : body) s->Add(b);
  return s;
}

// ElseStmt is touched only when there are statements for it, so an If without otherwise leaves
// that branch as the constructor made it.
inline TfsStatement* If(TfsScript* prog, TfsCustomVariable* cond, std::initializer_list<TfsStatement*> then,
                        std::initializer_list<TfsStatement*> otherwise = {}) {
  auto* s = new TfsIfStmt(prog, String(), QStringLiteral("1:1"));
  s->SetCondition(cond);
  for (TfsStatement* b : then) s->Add(b);
  for (TfsStatement* b : otherwise) s->ElseStmt()->Add(b);
  return s;
}

inline TfsStatement* For(TfsScript* prog, TfsCustomVariable* var, TfsCustomVariable* from, TfsCustomVariable* to,
                         bool down, std::initializer_list<TfsStatement*> body) {
  auto* s = new TfsForStmt(prog, String(), QStringLiteral("1:1"));
  s->SetVariable(var);
  s->SetBeginValue(from);
  s->SetEndValue(to);
  s->SetDown(down);
  for (TfsStatement* b : body) s->Add(b);
  return s;
}

inline TfsStatement* While(TfsScript* prog, TfsCustomVariable* cond, std::initializer_list<TfsStatement*> body) {
  auto* s = new TfsWhileStmt(prog, String(), QStringLiteral("1:1"));
  s->SetCondition(cond);
  for (TfsStatement* b : body) s->Add(b);
  return s;
}

inline TfsStatement* Repeat(TfsScript* prog, TfsCustomVariable* until, std::initializer_list<TfsStatement*> body,
                            bool inverse = false) {
  auto* s = new TfsRepeatStmt(prog, String(), QStringLiteral("1:1"));
  s->SetCondition(until);
  s->SetInverseCondition(inverse);
  for (TfsStatement* b : body) s->Add(b);
  return s;
}

// The handler goes under ExceptStmt in both forms; isExcept alone tells them apart.
inline TfsStatement* Try(TfsScript* prog, bool isExcept, std::initializer_list<TfsStatement*> body,
                         std::initializer_list<TfsStatement*> handler) {
  auto* s = new TfsTryStmt(prog, String(), QStringLiteral("1:1"));
  s->SetIsExcept(isExcept);
  for (TfsStatement* b : body) s->Add(b);
  for (TfsStatement* b : handler) s->ExceptStmt()->Add(b);
  return s;
}

// Break and Continue carry no source position, while Exit is given 1:1.
inline TfsStatement* Break(TfsScript* prog) { return new TfsBreakStmt(prog, String(), String()); }
inline TfsStatement* Continue(TfsScript* prog) { return new TfsContinueStmt(prog, String(), String()); }
inline TfsStatement* Exit(TfsScript* prog) { return new TfsExitStmt(prog, String(), QStringLiteral("1:1")); }

// A variable of the program.
inline TfsVariable* Var(TfsScript* prog, const char* name, TfsVarType t, const Variant& v = Variant()) {
  // String and Char variables need the string class; the other types share TfsVariable.
  auto* var = t == fvtString || t == fvtChar ? new TfsStringVariable(QString::fromLatin1(name), t, String())
                                             : new TfsVariable(QString::fromLatin1(name), t, String());
  // Runs even when no value was given, and then stores an empty Variant.
  var->SetValue(v);
  prog->Add(var->Name(), var);
  return var;
}

}  // namespace tb
