#pragma once
// A program compiled from source text, with the basic type names and a
// host procedure Print(Value) that collects its values as text lines.

#include "script_fixture.h"

#include "script/ClassBindings.h"
#include "script/ILParser.h"

#include <QStringList>

class LangFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    fsSetFrontEnd([](TfsScript* p) -> std::unique_ptr<TfsFrontEnd> { return std::make_unique<TfsILParser>(p); });
    Prepare(prog.get());
  }

  // A fresh program, prepared as in SetUp.
  void Renew() {
    prog = std::make_unique<TfsScript>(nullptr);
    RegisterTypes(prog.get());
    Prepare(prog.get());
  }

  virtual void Prepare(TfsScript* s) {
    s->AddConst(QStringLiteral("True"), QStringLiteral("Boolean"), Variant(true));
    s->AddConst(QStringLiteral("False"), QStringLiteral("Boolean"), Variant(false));
    s->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                 TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                   printed << VarToStr(params[0]);
                   return Variant();
                 }));
  }

  // Compiles Text in the language; false on a compile error.
  bool Compile(const String& Lang, const String& Text) {
    prog->SetSyntaxType(Lang);
    prog->Lines()->SetText(Text);
    return prog->Compile();
  }

  // Compiles and runs; the printed lines joined with "|", or the compile
  // error as "pos: message".
  String Run(const String& Lang, const String& Text) {
    printed.clear();
    if (!Compile(Lang, Text)) return prog->ErrorPos() + QStringLiteral(": ") + prog->ErrorMsg();
    prog->Execute();
    return printed.join(QLatin1Char('|'));
  }

  QStringList printed;
};
