#pragma once
// Hand-built program trees for the tests: what the language front end makes
// from source text, made here from C++ calls. Every builder hands over what
// it made (std::unique_ptr); the braced lists of statements, arguments and
// tokens take such nodes in.

#include "platform/rtl/OwnedPtr.h"
#include "script/ClassBindings.h"
#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/Script.h"
#include "script/Statements.h"

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace tb {

// A node handed over inside a braced list. The list's elements are const, so
// the node is kept in a mutable member and taken out when the list is used;
// copying hands it on.
template <typename T>
class Owned {
 public:
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Owned(std::unique_ptr<U> P) : FPtr(std::move(P)) {}
  Owned(const Owned& Other) : FPtr(std::move(Other.FPtr)) {}
  std::unique_ptr<T> Take() const { return std::move(FPtr); }

 private:
  mutable TOwnedPtr<T> FPtr;
};
using Stmts = std::initializer_list<Owned<TfsStatement>>;
using Args = std::initializer_list<Owned<TfsCustomExpression>>;

// A designator over the given steps, turned into its direct class when it
// is one of the simple kinds (as the tree builder does).
inline std::unique_ptr<TfsDesignator> Path(TfsScript* prog, std::initializer_list<TfsCustomVariable*> steps,
                                           std::initializer_list<Args> args = {}) {
  auto d = std::make_unique<TfsDesignator>(prog);
  auto argIt = args.begin();
  for (TfsCustomVariable* s : steps) {
    TfsDesignatorItem* step = d->AddStep(s);
    if (argIt != args.end()) {
      for (const Owned<TfsCustomExpression>& e : *argIt) step->Add(e.Take());
      ++argIt;
    }
  }
  d->Finalize();
  return fsSpecialiseDesignator(std::move(d));
}

// One token of an expression: a constant, a path, a variable (read through
// a path to it), a set or an operator text.
struct Op {
  const char* text;
};
using Tok = std::variant<Variant, Owned<TfsDesignator>, TfsCustomVariable*, Owned<TfsSetExpression>, Op>;

inline std::unique_ptr<TfsExpression> Expr(TfsScript* prog, std::initializer_list<Tok> toks,
                                           String* errorPos = nullptr) {
  auto e = std::make_unique<TfsExpression>(prog);
  int col = 1;
  for (const Tok& t : toks) {
    e->SetSourcePos(QStringLiteral("1:%1").arg(col++));
    if (auto* v = std::get_if<Variant>(&t))
      e->AddConst(*v);
    else if (auto* d = std::get_if<Owned<TfsDesignator>>(&t))
      e->AddDesignator(d->Take());
    else if (auto* item = std::get_if<TfsCustomVariable*>(&t))
      e->AddDesignator(Path(prog, {*item}));
    else if (auto* s = std::get_if<Owned<TfsSetExpression>>(&t))
      e->AddSet(s->Take());
    else
      e->AddOperator(QString::fromLatin1(std::get<Op>(t).text));
  }
  const String pos = e->Finalize();
  if (errorPos) *errorPos = pos;
  return e;
}

inline std::unique_ptr<TfsExpression> Const(TfsScript* prog, const Variant& v) { return Expr(prog, {v}); }

// Appends the statements to the list.
inline void AddAll(TfsStatement* list, Stmts body) {
  for (const Owned<TfsStatement>& b : body) list->Add(b.Take());
}

inline std::unique_ptr<TfsStatement> Assign(TfsScript* prog, std::unique_ptr<TfsDesignator> target,
                                            std::unique_ptr<TfsCustomVariable> value) {
  auto s = std::make_unique<TfsAssignmentStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetDesignator(std::move(target));
  s->SetExpression(std::move(value));
  s->Optimize();
  return s;
}

inline std::unique_ptr<TfsStatement> Assign(TfsScript* prog, TfsCustomVariable* target,
                                            std::unique_ptr<TfsCustomVariable> value) {
  return Assign(prog, Path(prog, {target}), std::move(value));
}

// "x := expr" with the self-reference optimisation the tree builder offers.
inline std::unique_ptr<TfsStatement> AssignOpt(TfsScript* prog, TfsCustomVariable* target,
                                               std::unique_ptr<TfsExpression> value) {
  std::unique_ptr<TfsDesignator> d = Path(prog, {target});
  std::unique_ptr<TfsAssignmentStmt> s =
      fsNewAssignment(value->Optimize(d.get()), prog, String(), QStringLiteral("1:1"));
  s->SetDesignator(std::move(d));
  s->SetExpression(std::move(value));
  s->Optimize();
  return s;
}

inline std::unique_ptr<TfsStatement> Call(TfsScript* prog, std::unique_ptr<TfsDesignator> d) {
  auto s = std::make_unique<TfsCallStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetDesignator(std::move(d));
  return s;
}

inline std::unique_ptr<TfsStatement> Block(TfsScript* prog, Stmts body) {
  auto s = std::make_unique<TfsStatement>(prog, String(), String());
  AddAll(s.get(), body);
  return s;
}

inline std::unique_ptr<TfsStatement> If(TfsScript* prog, std::unique_ptr<TfsCustomVariable> cond, Stmts then,
                                        Stmts otherwise = {}) {
  auto s = std::make_unique<TfsIfStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetCondition(std::move(cond));
  AddAll(s.get(), then);
  AddAll(s->ElseStmt(), otherwise);
  return s;
}

inline std::unique_ptr<TfsStatement> For(TfsScript* prog, TfsCustomVariable* var,
                                         std::unique_ptr<TfsCustomVariable> from, std::unique_ptr<TfsCustomVariable> to,
                                         bool down, Stmts body) {
  auto s = std::make_unique<TfsForStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetVariable(var);
  s->SetBeginValue(std::move(from));
  s->SetEndValue(std::move(to));
  s->SetDown(down);
  AddAll(s.get(), body);
  return s;
}

inline std::unique_ptr<TfsStatement> While(TfsScript* prog, std::unique_ptr<TfsCustomVariable> cond, Stmts body) {
  auto s = std::make_unique<TfsWhileStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetCondition(std::move(cond));
  AddAll(s.get(), body);
  return s;
}

inline std::unique_ptr<TfsStatement> Repeat(TfsScript* prog, std::unique_ptr<TfsCustomVariable> until, Stmts body,
                                            bool inverse = false) {
  auto s = std::make_unique<TfsRepeatStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetCondition(std::move(until));
  s->SetInverseCondition(inverse);
  AddAll(s.get(), body);
  return s;
}

inline std::unique_ptr<TfsStatement> Try(TfsScript* prog, bool isExcept, Stmts body, Stmts handler) {
  auto s = std::make_unique<TfsTryStmt>(prog, String(), QStringLiteral("1:1"));
  s->SetIsExcept(isExcept);
  AddAll(s.get(), body);
  AddAll(s->ExceptStmt(), handler);
  return s;
}

inline std::unique_ptr<TfsStatement> Break(TfsScript* prog) {
  return std::make_unique<TfsBreakStmt>(prog, String(), String());
}
inline std::unique_ptr<TfsStatement> Continue(TfsScript* prog) {
  return std::make_unique<TfsContinueStmt>(prog, String(), String());
}
inline std::unique_ptr<TfsStatement> Exit(TfsScript* prog) {
  return std::make_unique<TfsExitStmt>(prog, String(), QStringLiteral("1:1"));
}

// A variable of the program.
inline TfsVariable* Var(TfsScript* prog, const char* name, TfsVarType t, const Variant& v = Variant()) {
  const String n = QString::fromLatin1(name);
  std::unique_ptr<TfsVariable> var;
  if (t == fvtString || t == fvtChar)
    var = std::make_unique<TfsStringVariable>(n, t, String());
  else
    var = std::make_unique<TfsVariable>(n, t, String());
  var->SetValue(v);
  return prog->Add(n, std::move(var));
}

// A routine of the program, and a parameter of it.
inline TfsProcVariable* Routine(TfsScript* prog, const char* name, TfsVarType t, const String& typeName, bool isFunc) {
  const String n = QString::fromLatin1(name);
  return prog->Add(n, std::make_unique<TfsProcVariable>(n, t, typeName, prog, isFunc));
}
inline TfsParamItem* Param(TfsProcVariable* proc, const char* name, TfsVarType t, const String& typeName,
                           bool optional = false, bool byRef = false) {
  return proc->AddParam(std::make_unique<TfsParamItem>(QString::fromLatin1(name), t, typeName, optional, byRef));
}

}  // namespace tb
