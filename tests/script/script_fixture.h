/*
 * Gives each test a new program through SetUp, which googletest runs before the test body.
 * RegisterTypes is static and takes the script, so that a test can fill further programs as well.
 */
#pragma once
// A program with the basic type names registered, as the system library
// registers them.

#include "platform/rtl/OwnedPtr.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <memory>

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    prog = std::make_unique<TfsScript>(nullptr);
    RegisterTypes(prog.get());
  }

  static void RegisterTypes(TfsScript* s) {
    struct {
      const char* name;
      TfsVarType type;
    } types[] = {{"Integer", fvtInt},  {"Byte", fvtInt},    {"Boolean", fvtBool},           {"Extended", fvtFloat},
                 {"Double", fvtFloat}, {"Char", fvtChar},   {"String", fvtString},          {"Variant", fvtVariant},
                 {"Int64", fvtInt64},  {"Array", fvtArray}, {"Constructor", fvtConstructor}};
    // Several names may share one type: Integer and Byte both become fvtInt.
    for (const auto& t : types) s->AddType(QString::fromLatin1(t.name), t.type);
  }

  TOwnedPtr<TfsScript> prog;
};
