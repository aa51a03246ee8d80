#pragma once
// The benchmark loop as a hand-built program tree:
//
//   for i := 1 to Count do
//     if i mod 2 = 0 then even := even + i else odd := odd + i;

#include "tests/script/tree_builder_fixture.h"

struct TLoopProgram {
  explicit TLoopProgram(int Count) : Prog(nullptr) {
    using namespace tb;
    TfsScript* p = &Prog;
    I = Var(p, "i", fvtInt, Variant(0));
    Even = Var(p, "even", fvtInt64, Variant(static_cast<long long>(0)));
    Odd = Var(p, "odd", fvtInt64, Variant(static_cast<long long>(0)));
    p->Statement()->Add(
        For(p, I, Const(p, Variant(1)), Const(p, Variant(Count)), false,
            {If(p, Expr(p, {I, Op{"mod"}, Variant(2), Op{"="}, Variant(0)}),
                {AssignOpt(p, Even, Expr(p, {Even, Op{"+"}, I}))}, {AssignOpt(p, Odd, Expr(p, {Odd, Op{"+"}, I}))})}));
  }

  Int64 Sum() { return Even->GetValue().AsInt64() + Odd->GetValue().AsInt64(); }

  void Reset() {
    Even->SetValue(Variant(static_cast<long long>(0)));
    Odd->SetValue(Variant(static_cast<long long>(0)));
  }

  TfsScript Prog;
  TfsVariable* I;
  TfsVariable* Even;
  TfsVariable* Odd;
};
