// The Variant semantics table (platform/rtl/Variant.md), row by row.

#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row: an expression, and either the expected value (type code and
// value) or the expected error (class name and message).
struct Row {
  const char* Rule;
  std::function<Variant()> Eval;
  TVarType Type = varEmpty;
  Variant Value;
  const char* ErrorClass = nullptr;
  const char* ErrorText = nullptr;
};

Row Expect(const char* rule, std::function<Variant()> eval, TVarType type, Variant value) {
  return Row{rule, std::move(eval), type, std::move(value), nullptr, nullptr};
}

Row Fails(const char* rule, std::function<Variant()> eval, const char* cls, const char* text) {
  return Row{rule, std::move(eval), varEmpty, Variant(), cls, text};
}

String Describe(const Variant& v) {
  String text;
  try {
    text = v.IsArray() ? QStringLiteral("<array>") : VarToStr(v);
  } catch (const Exception& e) {
    text = QStringLiteral("<") + e.Message() + QStringLiteral(">");
  }
  return VarTypeAsText(v.Kind()) + QStringLiteral(" ") + text;
}

void Check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Rule);
    try {
      const Variant got = row.Eval();
      if (row.ErrorClass) {
        ADD_FAILURE() << "expected " << row.ErrorClass << ", got " << Describe(got).toStdString();
        continue;
      }
      EXPECT_EQ(VarTypeAsText(got.Kind()), VarTypeAsText(row.Type));
      EXPECT_TRUE(VarSameValue(got, row.Value) || (got.IsNull() && row.Value.IsNull()))
          << Describe(got).toStdString() << " vs " << Describe(row.Value).toStdString();
    } catch (const Exception& e) {
      if (!row.ErrorClass) {
        ADD_FAILURE() << "unexpected " << e.ClassName().toStdString() << ": "
                      << e.Message().toStdString();
        continue;
      }
      EXPECT_EQ(e.ClassName(), QLatin1String(row.ErrorClass));
      EXPECT_EQ(e.Message(), QString::fromUtf8(row.ErrorText));
    }
  }
}

const Variant N = Variant::Null();
const Variant E;

}  // namespace

TEST(VariantTable, Kinds) {
  Check({
      Expect("bool", [] { return Variant(true); }, varBoolean, true),
      Expect("int", [] { return Variant(5); }, varInteger, 5),
      Expect("Int64", [] { return Variant(Int64(5)); }, varInt64, Int64(5)),
      Expect("short", [] { return Variant(short(5)); }, varSmallint, short(5)),
      Expect("Byte", [] { return Variant(Byte(5)); }, varByte, Byte(5)),
      Expect("double", [] { return Variant(2.5); }, varDouble, 2.5),
      Expect("float", [] { return Variant(2.5f); }, varSingle, 2.5f),
      Expect("Currency", [] { return Variant(Currency::FromRaw(15000)); }, varCurrency,
             Currency::FromRaw(15000)),
      Expect("date", [] { return VarFromDateTime(45000.5); }, varDate, VarFromDateTime(45000.5)),
      Expect("UTF-8 text", [] { return Variant("Привет"); }, varUString, String::fromUtf8("Привет")),
      Expect("Null", [] { return Null(); }, varNull, N),
      Expect("Unassigned", [] { return Unassigned(); }, varEmpty, E),
  });
}

TEST(VariantTable, Conversions) {
  Check({
      Expect("float to integer rounds half to even (2.5)", [] { return VarAsType(2.5, varInteger); }, varInteger, 2),
      Expect("float to integer rounds half to even (3.5)", [] { return VarAsType(3.5, varInteger); }, varInteger, 4),
      Expect("float to integer rounds half to even (-2.5)", [] { return VarAsType(-2.5, varInteger); }, varInteger, -2),
      Expect("currency to integer rounds half to even", [] { return Variant(Variant(Currency::FromRaw(25000)).AsInteger()); }, varInteger, 2),
      Expect("Empty to integer is 0", [] { return VarAsType(E, varInteger); }, varInteger, 0),
      Expect("Empty to Boolean is False", [] { return VarAsType(E, varBoolean); }, varBoolean, false),
      Expect("Empty to text is ''", [] { return VarAsType(E, varUString); }, varUString, String()),
      Expect("digit text to integer", [] { return VarAsType("123", varInteger); }, varInteger, 123),
      Expect("True is -1 as a number", [] { return VarAsType(true, varInteger); }, varInteger, -1),
      Expect("non-zero number is True", [] { return VarAsType(7, varBoolean); }, varBoolean, true),
      Expect("'true' text is True", [] { return VarAsType("true", varBoolean); }, varBoolean, true),
      Expect("Boolean text", [] { return VarAsType(true, varUString); }, varUString, "True"),
      Expect("integer text", [] { return VarAsType(-42, varUString); }, varUString, "-42"),
      Expect("byte range", [] { return VarAsType(255, varByte); }, varByte, Byte(255)),
      Expect("object converts to Int64", [] { return VarAsType(VarFromObject(nullptr), varInt64); }, varInt64, Int64(0)),
      Fails("Null to integer", [] { return VarAsType(N, varInteger); }, "EVariantTypeCastError",
            "Could not convert variant of type (Null) into type (Integer)"),
      Fails("Null to double", [] { return Variant(N.AsDouble()); }, "EVariantTypeCastError",
            "Could not convert variant of type (Null) into type (Double)"),
      Fails("Null to text (use VarToStr)", [] { return Variant(N.AsString()); }, "EVariantTypeCastError",
            "Could not convert variant of type (Null) into type (UnicodeString)"),
      Fails("non-numeric text to integer", [] { return VarAsType("abc", varInteger); }, "EVariantTypeCastError",
            "Could not convert variant of type (UnicodeString) into type (Integer)"),
      Fails("integer out of range", [] { return VarAsType(Int64(1) << 40, varInteger); }, "EVariantOverflowError",
            "Overflow while converting variant of type (Int64) into type (Integer)"),
      Fails("float out of range", [] { return VarAsType(3e9, varInteger); }, "EVariantOverflowError",
            "Overflow while converting variant of type (Double) into type (Integer)"),
      Fails("byte out of range", [] { return VarAsType(256, varByte); }, "EVariantOverflowError",
            "Overflow while converting variant of type (Integer) into type (Byte)"),
      Fails("array to integer", [] { return VarAsType(VarArrayOf({1}), varInteger); }, "EVariantTypeCastError",
            "Could not convert variant of type (Array Variant) into type (Integer)"),
  });
  EXPECT_EQ(VarToStr(N), String());
  EXPECT_EQ(VarToStrDef(N, QStringLiteral("-")), QStringLiteral("-"));
}

TEST(VariantTable, Operators) {
  Check({
      Expect("integer sum", [] { return Variant(2) + Variant(3); }, varInteger, 5),
      Expect("Integer overflow widens to Int64", [] { return Variant(2147483647) + Variant(1); }, varInt64, Int64(2147483648LL)),
      Expect("Int64 overflow widens to Double", [] { return Variant(Int64(9223372036854775807LL)) + Variant(1); }, varDouble, 9223372036854775808.0),
      Expect("text + text concatenates", [] { return Variant("ab") + Variant("cd"); }, varUString, "abcd"),
      Expect("numeric text + number adds", [] { return Variant("10") + Variant(5); }, varInteger, 15),
      Expect("Null propagates", [] { return N + Variant(1); }, varNull, N),
      Expect("Empty counts as 0", [] { return E + Variant(1); }, varInteger, 1),
      Expect("real division", [] { return Variant(7) / Variant(2); }, varDouble, 3.5),
      Expect("div", [] { return IntDiv(7, 2); }, varInteger, 3),
      Expect("mod follows the dividend", [] { return Mod(-7, 2); }, varInteger, -1),
      Expect("bitwise and", [] { return Variant(1) & Variant(3); }, varInteger, 1),
      Expect("logical and", [] { return Variant(true) & Variant(false); }, varBoolean, false),
      Expect("logical xor", [] { return Variant(true) ^ Variant(false); }, varBoolean, true),
      Expect("not Boolean", [] { return ~Variant(true); }, varBoolean, false),
      Expect("not integer", [] { return ~Variant(0); }, varInteger, -1),
      Expect("shl", [] { return Variant(1) << Variant(4); }, varInteger, 16),
      Expect("shr", [] { return Variant(-1) >> Variant(28); }, varInteger, 15),
      Expect("negation", [] { return -Variant(5); }, varInteger, -5),
      Expect("date + number is a date", [] { return VarFromDateTime(100) + Variant(1); }, varDate, VarFromDateTime(101)),
      Expect("date - date is a number", [] { return VarFromDateTime(100) - VarFromDateTime(90); }, varDouble, 10.0),
      Expect("currency * integer", [] { return Variant(Currency::FromRaw(15000)) * Variant(3); }, varCurrency, Currency::FromRaw(45000)),
      Fails("non-numeric text + number", [] { return Variant("abc") + Variant(1); }, "EVariantTypeCastError",
            "Could not convert variant of type (UnicodeString) into type (Double)"),
      Fails("div by zero", [] { return IntDiv(1, 0); }, "EDivByZero", "Division by zero"),
      Fails("real division by zero", [] { return Variant(1) / Variant(0); }, "EZeroDivide", "Floating point division by zero"),
      Fails("arithmetic on an object", [] { return VarFromObject(nullptr) + Variant(1); }, "EVariantInvalidOpError", "Invalid variant operation"),
  });
}

TEST(VariantTable, Comparisons) {
  auto b = [](bool v) { return Variant(v); };
  Check({
      Expect("numbers of mixed kinds", [&] { return b(Variant(2) == Variant(2.0)); }, varBoolean, true),
      Expect("numeric text against a number", [&] { return b(Variant("10") > Variant(9)); }, varBoolean, true),
      Expect("texts compare ordinally", [&] { return b(Variant("B") < Variant("a")); }, varBoolean, true),
      Expect("texts are case-sensitive", [&] { return b(Variant("a") == Variant("A")); }, varBoolean, false),
      Expect("Null equals Null", [&] { return b(N == N); }, varBoolean, true),
      Expect("Null equals nothing else", [&] { return b(N == Variant(0)); }, varBoolean, false),
      Expect("Null sorts below everything", [&] { return b(N < Variant(-1000)); }, varBoolean, true),
      Expect("nil object equals 0", [&] { return b(VarFromObject(nullptr) == Variant(0)); }, varBoolean, true),
      Expect("False < True", [&] { return b(Variant(false) < Variant(true)); }, varBoolean, true),
      Fails("non-numeric text against a number", [&] { return b(Variant("abc") < Variant(1)); }, "EVariantTypeCastError",
            "Could not convert variant of type (UnicodeString) into type (Double)"),
      Fails("ordering arrays", [&] { return b(VarArrayOf({1}) < VarArrayOf({2})); }, "EVariantInvalidOpError", "Invalid variant operation"),
  });
  EXPECT_EQ(VarCompareValue(1, 2), vrLessThan);
  EXPECT_EQ(VarCompareValue(N, 2), vrNotEqual);
  EXPECT_EQ(VarCompareValue(N, N), vrEqual);
  EXPECT_FALSE(VarSameValue(E, N));
}

TEST(VariantTable, Arrays) {
  Variant a = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarType(a[2]), varInteger);
  VarArrayPut(a, "7", {2});
  EXPECT_EQ(VarType(a[2]), varInteger);
  EXPECT_EQ(a[2].AsInteger(), 7);
  Variant copy = a;
  VarArrayPut(copy, 9, {2});
  EXPECT_EQ(a[2].AsInteger(), 7) << "assignment copies an array";
  VarArrayRedim(a, 5);
  EXPECT_EQ(VarArrayHighBound(a, 1), 5);
  EXPECT_EQ(a[2].AsInteger(), 7);
  EXPECT_EQ(a[5].AsInteger(), 0);
  EXPECT_THROW(a[6], EVariantBadIndexError);
  EXPECT_THROW(VarArrayLowBound(Variant(1), 1), EVariantInvalidArgError);

  Variant m = VarArrayCreate({0, 1, 10, 12}, varVariant);
  EXPECT_EQ(VarArrayDimCount(m), 2);
  VarArrayPut(m, "x", {1, 12});
  EXPECT_EQ(VarArrayGet(m, {1, 12}).AsString(), QStringLiteral("x"));
  EXPECT_TRUE(VarArrayGet(m, {0, 12}).IsEmpty());
  EXPECT_THROW(VarArrayGet(m, {1}), EVariantBadIndexError);
}
