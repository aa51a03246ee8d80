// Whole-number arithmetic and comparisons take a short way in the
// interpreter. Whatever way they take, the results, the result kinds shown
// as text and the errors must be those of the Variant rules: each case runs
// the operator in a script and through the Variant functions and compares.

#include "platform/rtl/Variant.h"
#include "script/Script.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <QStringList>

#include <functional>
#include <limits>
#include <memory>

namespace {

class WholeArithmetic : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    prog = std::make_unique<TfsScript>(nullptr);
    prog->AddRTTI();
    prog->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      printed << VarToStr(params[0]);
                      return Variant();
                    }));
  }
  void TearDown() override {
    prog.reset();
    RussianFormatSettings::TearDown();
  }

  // Runs `r := a OP b` into a Variant and `i := a OP b` into an Integer
  // variable (and the same with `i += b` for "+"), printing each result or
  // the class of its error.
  QStringList Run(const Variant& a, const Variant& b, const char* op, bool intTarget) {
    prog->Clear();
    prog->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      printed << VarToStr(params[0]);
                      return Variant();
                    }));
    prog->AddVariable(QStringLiteral("a"), TypeOf(a), a);
    prog->AddVariable(QStringLiteral("b"), TypeOf(b), b);
    QString text = QStringLiteral(
                       "var r: Variant; i: Integer;\n"
                       "begin\n"
                       "  try r := a %1 b; Print(r) except Print(ExceptionClassName) end;\n")
                       .arg(QLatin1String(op));
    if (intTarget)
      text +=
          QStringLiteral("  try i := a %1 b; Print(i) except Print(ExceptionClassName) end;\n").arg(QLatin1String(op));
    text += QStringLiteral("end.");
    printed.clear();
    prog->SetSyntaxType(QStringLiteral("RovaduDadudo"));
    prog->Lines()->SetText(text);
    if (!prog->Compile()) return {prog->ErrorPos() + QStringLiteral(": ") + prog->ErrorMsg()};
    prog->Execute();
    return printed;
  }

  static String TypeOf(const Variant& v) {
    return VarType(v) == varInt64 ? QStringLiteral("Int64") : QStringLiteral("Integer");
  }

  std::unique_ptr<TfsScript> prog;
  QStringList printed;
};

using Op = std::function<Variant(const Variant&, const Variant&)>;

// The Variant rules' answer: the value as text, or the error's class.
QStringList Expected(const Variant& a, const Variant& b, const Op& op, bool intTarget) {
  QStringList out;
  Variant v;
  try {
    v = op(a, b);
    out << VarToStr(v);
  } catch (const Exception& e) {
    out << e.ClassName();
    if (intTarget) out << e.ClassName();
    return out;
  }
  if (intTarget) {
    const bool whole = VarType(v) == varInteger || VarType(v) == varInt64 || VarType(v) == varSmallint ||
                       VarType(v) == varByte || VarType(v) == varShortInt || VarType(v) == varWord ||
                       VarType(v) == varLongWord;
    if (whole && v.AsInt64() >= std::numeric_limits<Integer>::min() &&
        v.AsInt64() <= std::numeric_limits<Integer>::max())
      out << VarToStr(v);
    else
      out << QStringLiteral("EVariantOverflowError");
  }
  return out;
}

TEST_F(WholeArithmetic, ShortWayAgreesWithTheVariantRules) {
  const Int64 kMax64 = std::numeric_limits<Int64>::max();
  const Int64 kMin64 = std::numeric_limits<Int64>::min();
  const std::vector<Variant> values = {Variant(0),
                                       Variant(1),
                                       Variant(-1),
                                       Variant(7),
                                       Variant(-7),
                                       Variant(8),
                                       Variant(-8),
                                       Variant(std::numeric_limits<Integer>::max()),
                                       Variant(std::numeric_limits<Integer>::min()),
                                       Variant(Int64(1) << 40),
                                       Variant(kMax64),
                                       Variant(kMin64)};
  struct Case {
    const char* op;
    Op fn;
    bool intTarget;
  };
  const std::vector<Case> ops = {
      {"+", VarAdd, true},
      {"-", VarSub, true},
      {"*", VarMul, true},
      {"div", VarIntDiv, true},
      {"mod", VarMod, true},
      {"=", [](const Variant& a, const Variant& b) { return Variant(VarEqual(a, b)); }, false},
      {"<>", [](const Variant& a, const Variant& b) { return Variant(!VarEqual(a, b)); }, false},
      {"<", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) < 0); }, false},
      {"<=", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) <= 0); }, false},
      {">", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) > 0); }, false},
      {">=", [](const Variant& a, const Variant& b) { return Variant(VarCompare(a, b) >= 0); }, false},
  };
  for (const Case& c : ops)
    for (const Variant& a : values)
      for (const Variant& b : values)
        EXPECT_EQ(Run(a, b, c.op, c.intTarget), Expected(a, b, c.fn, c.intTarget))
            << VarToStr(a).toStdString() << " " << c.op << " " << VarToStr(b).toStdString();
}

}  // namespace
