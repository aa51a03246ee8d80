// The Variant semantics table (platform/rtl/Variant.md), row by row.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// One row: an expression, and either the expected value (type code and
// value) or the expected error (class name and message).
struct Row {
  // Label of the row. Check puts it in the trace, so a failure in a long table names the row it
  // came from.
  const char* Rule;
  // Held as a callable and not as a value, because the expression may throw. It then throws inside
  // the try block of Check and not while the table is being built.
  std::function<Variant()> Eval;
  TVarType Type = varEmpty;
  Variant Value;
  // Decides which sort of row this is. Null means that Type and Value are compared; otherwise an
  // exception is required, and the class name and ErrorText are compared instead.
  const char* ErrorClass = nullptr;
  const char* ErrorText = nullptr;
};

// The type code is given apart from the value because value comparison ignores the kind:
// VarSameValue holds Integer 2 and Double 2.0 to be the same. Without the code, a right number of
// the wrong kind would pass.
Row Expect(const char* rule, std::function<Variant()> eval, TVarType type, Variant value) {
  return Row{rule, std::move(eval), type, std::move(value), nullptr, nullptr};
}

// The varEmpty code and the empty Variant only fill the fields. Check branches on the class name
// before it would read them.
Row Fails(const char* rule, std::function<Variant()> eval, const char* cls, const char* text) {
  return Row{rule, std::move(eval), varEmpty, Variant(), cls, text};
}

// Builds text for failure messages and traces, such as "Integer 5". It has to work for any value
// in the tables, so arrays get a fixed mark and an Exception from the text conversion becomes part
// of the text, in angle brackets, and does not end the test.
String Describe(const Variant& v) {
  String text;
  try {
    text = v.IsArray() ? QStringLiteral("<array>") : VarToStr(v);
  } catch (const Exception& e) {
    text = QStringLiteral("<") + e.Message() + QStringLiteral(">");
  }
  return VarTypeAsText(v.Kind()) + QStringLiteral(" ") + text;
}

// Runs the rows in order and keeps going after a mismatch, so one run reports all the broken rules
// of a table. A row can end in four ways: a value where one was expected, an error where one was
// expected, or either of these in place of the other. An exception not derived from Exception is
// not caught here and ends the whole table.
void Check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Rule);
    try {
      const Variant got = row.Eval();
      // Returning normally is itself the failure for an error row. The continue keeps the filler
      // type and value of that row from being compared and reported as further mismatches.
      if (row.ErrorClass) {
        ADD_FAILURE() << "expected " << row.ErrorClass << ", got " << Describe(got).toStdString();
        continue;
      }
      // Kinds are compared by their names, so a failure shows words such as Integer and Int64 and
      // not bare type codes.
      EXPECT_EQ(VarTypeAsText(got.Kind()), VarTypeAsText(row.Type));
      EXPECT_TRUE(VarSameValue(got, row.Value) || (got.IsNull() && row.Value.IsNull()))
          << Describe(got).toStdString() << " vs " << Describe(row.Value).toStdString();
    } catch (const Exception& e) {
      if (!row.ErrorClass) {
        ADD_FAILURE() << "unexpected " << e.ClassName().toStdString() << ": " << e.Message().toStdString();
        continue;
      }
      // The class is compared by exact name, so throwing a base or a derived class of the expected
      // one fails the row even though this handler catches it.
      EXPECT_EQ(e.ClassName(), QLatin1String(row.ErrorClass));
      EXPECT_EQ(e.Message(), QString::fromUtf8(row.ErrorText));
    }
  }
}

// Null and Empty operands for the tables: the first is an explicit Null, the second a
// default-constructed Variant, which is Empty. They stand at namespace scope so that lambdas with
// an empty capture list can use them. The two differ in nearly every rule below, so they can't be
// exchanged.
const Variant N = Variant::Null();
const Variant E;

}  // namespace

TEST(VariantTable, Kinds) {
  // The C++ type of the constructor argument picks the kind, with no widening: a short stays
  // Smallint and a float stays Single. A narrow literal is decoded as UTF-8 into a UnicodeString.
  // Currency keeps its amount in ten-thousandths, so raw 15000 is 1.5. In a date the fraction is
  // the part of the day, so 45000.5 is noon.
  Check({
      Expect(
          "bool", [] { return Variant(true); }, varBoolean, true),
      Expect(
          "int", [] { return Variant(5); }, varInteger, 5),
      Expect(
          "Int64", [] { return Variant(Int64(5)); }, varInt64, Int64(5)),
      Expect(
          "short", [] { return Variant(short(5)); }, varSmallint, short(5)),
      Expect(
          "Byte", [] { return Variant(Byte(5)); }, varByte, Byte(5)),
      Expect(
          "double", [] { return Variant(2.5); }, varDouble, 2.5),
      Expect(
          "float", [] { return Variant(2.5f); }, varSingle, 2.5f),
      Expect(
          "Currency", [] { return Variant(Currency::FromRaw(15000)); }, varCurrency, Currency::FromRaw(15000)),
      Expect(
          "date", [] { return VarFromDateTime(45000.5); }, varDate, VarFromDateTime(45000.5)),
      Expect(
          "UTF-8 text", [] { return Variant("Привет"); }, varUString, String::fromUtf8("Привет")),
      Expect(
          "Null", [] { return Null(); }, varNull, N),
      Expect(
          "Unassigned", [] { return Unassigned(); }, varEmpty, E),
  });
}

// Two error classes split the failures. A kind or text that can't be read as the target gives
// EVariantTypeCastError; a readable number outside the target's range gives EVariantOverflowError.
// So "abc" to Integer is a cast error, while 256 to Byte and 3e9 to Integer, whose maximum is
// 2147483647, are overflows.
TEST(VariantTable, Conversions) {
  // Ties go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2; rounding away
  // from zero would give 3, 4 and -3. Empty converts to the zero value of the target (0, False,
  // empty text), while Null is refused by the numeric, Boolean and AsString conversions. A
  // conversion to an object accepts both and gives a null pointer.
  Check({
      Expect(
          "float to integer rounds half to even (2.5)", [] { return VarAsType(2.5, varInteger); }, varInteger, 2),
      Expect(
          "float to integer rounds half to even (3.5)", [] { return VarAsType(3.5, varInteger); }, varInteger, 4),
      Expect(
          "float to integer rounds half to even (-2.5)", [] { return VarAsType(-2.5, varInteger); }, varInteger, -2),
      Expect(
          "currency to integer rounds half to even",
          [] { return Variant(Variant(Currency::FromRaw(25000)).AsInteger()); }, varInteger, 2),
      Expect(
          "Empty to integer is 0", [] { return VarAsType(E, varInteger); }, varInteger, 0),
      Expect(
          "Empty to Boolean is False", [] { return VarAsType(E, varBoolean); }, varBoolean, false),
      Expect(
          "Empty to text is ''", [] { return VarAsType(E, varUString); }, varUString, String()),
      Expect(
          "digit text to integer", [] { return VarAsType("123", varInteger); }, varInteger, 123),
      Expect(
          "True is -1 as a number", [] { return VarAsType(true, varInteger); }, varInteger, -1),
      Expect(
          "non-zero number is True", [] { return VarAsType(7, varBoolean); }, varBoolean, true),
      Expect(
          "'true' text is True", [] { return VarAsType("true", varBoolean); }, varBoolean, true),
      Expect(
          "Boolean text", [] { return VarAsType(true, varUString); }, varUString, "True"),
      Expect(
          "integer text", [] { return VarAsType(-42, varUString); }, varUString, "-42"),
      Expect(
          "byte range", [] { return VarAsType(255, varByte); }, varByte, Byte(255)),
      Expect(
          "object converts to Int64", [] { return VarAsType(VarFromObject(nullptr), varInt64); }, varInt64, Int64(0)),
      Expect(
          "LongWord keeps values above Integer", [] { return VarAsType(Int64(4000000000LL), varLongWord); },
          varLongWord, Variant(4000000000u)),
      Expect(
          "array converts element-wise",
          [] {
            // Each element is converted by the same rules as a single value. VarArrayOf counts
            // from 0, so index 1 is the 2.5, which becomes 2 by rounding to even.
            return VarAsType(VarArrayOf({"1", 2.5}), varArray | varInteger)[1];
          },
          varInteger, 2),
      Expect(
          "nil object, Empty and Null give no object",
          [] { return Variant(VarToObject(N) == nullptr && VarToObject(E) == nullptr); }, varBoolean, true),
      Fails(
          "an integer never becomes an object",
          [] {
            // VarToObject returns a pointer, which is not what a row yields, so its result is
            // dropped. The call is expected to throw, and the return after it just satisfies the
            // signature of Eval.
            VarToObject(5);
            return Variant();
          },
          "EVariantTypeCastError", "Could not convert variant of type (Integer) into type (Object)"),
      Fails(
          "object to a float", [] { return Variant(VarFromObject(nullptr).AsDouble()); }, "EVariantTypeCastError",
          "Could not convert variant of type (Object) into type (Double)"),
      Fails(
          "non-Boolean text to Boolean", [] { return VarAsType("yes", varBoolean); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Boolean)"),
      Fails(
          "Null to Boolean", [] { return Variant(N.AsBoolean()); }, "EVariantTypeCastError",
          "Could not convert variant of type (Null) into type (Boolean)"),
      Fails(
          "float beyond Currency", [] { return VarAsType(1e300, varCurrency); }, "EVariantOverflowError",
          "Overflow while converting variant of type (Double) into type (Currency)"),
      Fails(
          "Null to integer", [] { return VarAsType(N, varInteger); }, "EVariantTypeCastError",
          "Could not convert variant of type (Null) into type (Integer)"),
      Fails(
          "Null to double", [] { return Variant(N.AsDouble()); }, "EVariantTypeCastError",
          "Could not convert variant of type (Null) into type (Double)"),
      Fails(
          "Null to text (use VarToStr)", [] { return Variant(N.AsString()); }, "EVariantTypeCastError",
          "Could not convert variant of type (Null) into type (UnicodeString)"),
      Fails(
          "non-numeric text to integer", [] { return VarAsType("abc", varInteger); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Integer)"),
      Fails(
          "integer out of range", [] { return VarAsType(Int64(1) << 40, varInteger); }, "EVariantOverflowError",
          "Overflow while converting variant of type (Int64) into type (Integer)"),
      Fails(
          "float out of range", [] { return VarAsType(3e9, varInteger); }, "EVariantOverflowError",
          "Overflow while converting variant of type (Double) into type (Integer)"),
      Fails(
          "byte out of range", [] { return VarAsType(256, varByte); }, "EVariantOverflowError",
          "Overflow while converting variant of type (Integer) into type (Byte)"),
      Fails(
          "array to integer", [] { return VarAsType(VarArrayOf({1}), varInteger); }, "EVariantTypeCastError",
          "Could not convert variant of type (Array Variant) into type (Integer)"),
  });
  // The lenient way to get text from Null. AsString throws on the same value in the table above,
  // so callers that may hold Null depend on VarToStr giving empty text, or on VarToStrDef giving
  // their own default.
  EXPECT_EQ(VarToStr(N), String());
  EXPECT_EQ(VarToStrDef(N, QStringLiteral("-")), QStringLiteral("-"));
}

// The operands choose the kind of the result, and an overflow may widen it: Integer 2147483647 + 1
// becomes Int64, and the Int64 maximum + 1 becomes Double. Widening has limits. A Currency sum out
// of range throws, and so does div of the Int64 minimum by -1. Null wins over numbers, text and
// Booleans, but VarConcat treats it as empty text.
TEST(VariantTable, Operators) {
  // True is -1, all bits set, so True + 1 is 0 and True and 6 is 6. The right shift fills with
  // zeros: -1 shifted by 28 leaves four one-bits, 15. A 32-bit shift count wraps, so 33 acts as 1.
  // Currency raw 15 times raw 5000 is 75000 / 10000 = 7.5, which rounds to raw 8. The Integer
  // minimum is written as -2147483647 - 1 because 2147483648 does not fit an int, and the literal
  // would select a wider kind.
  Check({
      Expect(
          "integer sum", [] { return Variant(2) + Variant(3); }, varInteger, 5),
      Expect(
          "Integer overflow widens to Int64", [] { return Variant(2147483647) + Variant(1); }, varInt64,
          Int64(2147483648LL)),
      Expect(
          "Int64 overflow widens to Double", [] { return Variant(Int64(9223372036854775807LL)) + Variant(1); },
          varDouble, 9223372036854775808.0),
      Expect(
          "text + text concatenates", [] { return Variant("ab") + Variant("cd"); }, varUString, "abcd"),
      Expect(
          "numeric text + number adds", [] { return Variant("10") + Variant(5); }, varInteger, 15),
      Expect(
          "Null propagates", [] { return N + Variant(1); }, varNull, N),
      Expect(
          "Empty counts as 0", [] { return E + Variant(1); }, varInteger, 1),
      Expect(
          "real division", [] { return Variant(7) / Variant(2); }, varDouble, 3.5),
      Expect(
          "div", [] { return IntDiv(7, 2); }, varInteger, 3),
      Expect(
          "mod follows the dividend", [] { return Mod(-7, 2); }, varInteger, -1),
      Expect(
          "bitwise and", [] { return Variant(1) & Variant(3); }, varInteger, 1),
      Expect(
          "logical and", [] { return Variant(true) & Variant(false); }, varBoolean, false),
      Expect(
          "logical xor", [] { return Variant(true) ^ Variant(false); }, varBoolean, true),
      Expect(
          "not Boolean", [] { return ~Variant(true); }, varBoolean, false),
      Expect(
          "not integer", [] { return ~Variant(0); }, varInteger, -1),
      Expect(
          "shl", [] { return Variant(1) << Variant(4); }, varInteger, 16),
      Expect(
          "shr", [] { return Variant(-1) >> Variant(28); }, varInteger, 15),
      Expect(
          "negation", [] { return -Variant(5); }, varInteger, -5),
      Expect(
          "date + number is a date", [] { return VarFromDateTime(100) + Variant(1); }, varDate, VarFromDateTime(101)),
      Expect(
          "date - date is a number", [] { return VarFromDateTime(100) - VarFromDateTime(90); }, varDouble, 10.0),
      Expect(
          "currency * integer", [] { return Variant(Currency::FromRaw(15000)) * Variant(3); }, varCurrency,
          Currency::FromRaw(45000)),
      Expect(
          "Empty + Empty", [] { return E + E; }, varInteger, 0),
      Expect(
          "Empty + text is the text", [] { return E + Variant("x"); }, varUString, "x"),
      Expect(
          "Null with text", [] { return Variant("x") + N; }, varNull, N),
      Expect(
          "Null in logic", [] { return Variant(true) & N; }, varNull, N),
      Expect(
          "not Null", [] { return ~N; }, varNull, N),
      Expect(
          "Boolean in arithmetic is -1", [] { return Variant(true) + Variant(1); }, varInteger, 0),
      Expect(
          "Boolean with integer is bitwise", [] { return Variant(true) & Variant(6); }, varInteger, 6),
      Expect(
          "Int64 operand keeps Int64", [] { return Variant(Int64(2)) * Variant(3); }, varInt64, Int64(6)),
      Expect(
          "Integer product widens", [] { return Variant(100000) * Variant(100000); }, varInt64, Int64(10000000000LL)),
      Expect(
          "float operand gives Double", [] { return Variant(1) + Variant(0.5f); }, varDouble, 1.5),
      Expect(
          "Currency + Currency", [] { return Variant(Currency::FromRaw(1)) + Variant(Currency::FromRaw(2)); },
          varCurrency, Currency::FromRaw(3)),
      Expect(
          "Currency * Currency rounds half to even",
          [] { return Variant(Currency::FromRaw(15)) * Variant(Currency::FromRaw(5000)); }, varCurrency,
          Currency::FromRaw(8)),
      Expect(
          "Currency with a float is Double", [] { return Variant(Currency::FromInt(1)) + Variant(0.25); }, varDouble,
          1.25),
      Expect(
          "Currency / integer is real division", [] { return Variant(Currency::FromInt(7)) / Variant(2); }, varDouble,
          3.5),
      Expect(
          "number + date is a date", [] { return Variant(1) + VarFromDateTime(100); }, varDate, VarFromDateTime(101)),
      Expect(
          "date * number is a number", [] { return VarFromDateTime(2) * Variant(2); }, varDouble, 4.0),
      Expect(
          "div rounds float operands half to even", [] { return IntDiv(6.5, 2); }, varInteger, 3),
      Expect(
          "div with Int64", [] { return IntDiv(Int64(7), 2); }, varInt64, Int64(3)),
      Expect(
          "div of the Integer minimum by -1 widens", [] { return IntDiv(-2147483647 - 1, -1); }, varInt64,
          Int64(2147483648LL)),
      Expect(
          "mod by -1", [] { return Mod(-2147483647 - 1, -1); }, varInteger, 0),
      Expect(
          "text operands of div", [] { return IntDiv("9", "2"); }, varInteger, 4),
      Expect(
          "shl count is taken modulo 32", [] { return Variant(1) << Variant(33); }, varInteger, 2),
      Expect(
          "shl into the sign bit", [] { return Variant(1) << Variant(31); }, varInteger, -2147483647 - 1),
      Expect(
          "shl on Int64 is 64-bit", [] { return Variant(Int64(1)) << Variant(40); }, varInt64, Int64(1) << 40),
      Expect(
          "or of integers", [] { return Variant(4) | Variant(1); }, varInteger, 5),
      Expect(
          "xor of integers", [] { return Variant(6) ^ Variant(3); }, varInteger, 5),
      Expect(
          "logical or", [] { return Variant(false) | Variant(true); }, varBoolean, true),
      Expect(
          "not Int64", [] { return ~Variant(Int64(0)); }, varInt64, Int64(-1)),
      Expect(
          "not of a numeric text", [] { return ~Variant("0"); }, varInteger, -1),
      Expect(
          "negating the Integer minimum widens", [] { return -Variant(-2147483647 - 1); }, varInt64,
          Int64(2147483648LL)),
      Expect(
          "negating True", [] { return -Variant(true); }, varInteger, 1),
      Expect(
          "negating a Double", [] { return -Variant(2.5); }, varDouble, -2.5),
      Expect(
          "negating Currency", [] { return -Variant(Currency::FromRaw(5)); }, varCurrency, Currency::FromRaw(-5)),
      Expect(
          "negating Null", [] { return -N; }, varNull, N),
      Expect(
          "concatenation of texts", [] { return VarConcat(N, "a"); }, varUString, "a"),
      Fails(
          "Currency overflow",
          [] { return Variant(Currency::FromRaw(std::numeric_limits<Int64>::max())) + Variant(Currency::FromRaw(1)); },
          "EVariantOverflowError", "Arithmetic overflow"),
      Fails(
          "float overflow", [] { return Variant(1e308) * Variant(10.0); }, "EOverflow", "Floating point overflow"),
      Fails(
          "0 / 0", [] { return Variant(0) / Variant(0); }, "EInvalidOp", "Invalid floating point operation"),
      Fails(
          "mod by zero", [] { return Mod(1, 0); }, "EDivByZero", "Division by zero"),
      Fails(
          "div of the Int64 minimum by -1", [] { return IntDiv(std::numeric_limits<Int64>::min(), -1); },
          "EVariantOverflowError", "Arithmetic overflow"),
      Fails(
          "arithmetic on an array", [] { return VarArrayOf({1}) * Variant(2); }, "EVariantInvalidOpError",
          "Invalid variant operation"),
      Fails(
          "non-numeric text in div", [] { return IntDiv("x", 2); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Double)"),
      Fails(
          "non-numeric text + number", [] { return Variant("abc") + Variant(1); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Double)"),
      Fails(
          "div by zero", [] { return IntDiv(1, 0); }, "EDivByZero", "Division by zero"),
      Fails(
          "real division by zero", [] { return Variant(1) / Variant(0); }, "EZeroDivide",
          "Floating point division by zero"),
      Fails(
          "arithmetic on an object", [] { return VarFromObject(nullptr) + Variant(1); }, "EVariantInvalidOpError",
          "Invalid variant operation"),
  });
}

// The whole-number operations behind the operators' short ways, against
// exact arithmetic in 128 bits: every pair of edge values, every operation.
TEST(VariantTable, WholeNumbersAgreeWithExactArithmetic) {
  const Int64 kMax = std::numeric_limits<Int64>::max(), kMin = std::numeric_limits<Int64>::min();
  // Edges where a short way may go wrong: zero, both signs of small numbers and powers of two, the
  // two ends of the 32-bit range and the first value past it, numbers beyond 32 bits, and both
  // ends of Int64. The 17 values give 289 ordered pairs, so an operand order that matters, as in
  // subtraction or division, is covered both ways.
  const Int64 values[] = {0,
                          1,
                          -1,
                          2,
                          7,
                          -7,
                          8,
                          -8,
                          1024,
                          -1024,
                          2147483647,
                          -2147483647 - 1,
                          2147483648LL,
                          Int64(1) << 40,
                          -(Int64(1) << 40) - 3,
                          kMax,
                          kMin};
  using Wide = __int128;
  // Pairs a function under test with its reference. Both are plain function pointers, which the
  // lambdas below can become because they capture nothing.
  struct Op {
    const char* name;
    // Returns whether the result is a whole number that fits Int64, and hands the result back
    // through the last parameter. On false the caller has to take another way, such as widening to
    // Double or raising an error.
    bool (*fn)(Int64, Int64, Int64&);
    // The exact result; false where the Variant rules give no whole number.
    bool (*exact)(Int64, Int64, Wide&);
  } ops[] = {
      {"+", VarWholeAdd,
       [](Int64 a, Int64 b, Wide& r) {
         // The cast must come before the addition. Adding first would overflow in 64 bits for the
         // maximum plus 1, and signed overflow is undefined in C++.
         r = Wide(a) + b;
         return true;
       }},
      {"-", VarWholeSub,
       [](Int64 a, Int64 b, Wide& r) {
         r = Wide(a) - b;
         return true;
       }},
      {"*", VarWholeMul,
       [](Int64 a, Int64 b, Wide& r) {
         // The largest product here, the Int64 minimum squared, is 2 to the power 126 and still
         // fits the signed 128-bit type, so the reference itself can't overflow.
         r = Wide(a) * b;
         return true;
       }},
      {"div", VarWholeDiv, [](Int64 a, Int64 b, Wide& r) { return b != 0 && (r = Wide(a) / b, true); }},
      {"mod", VarWholeMod, [](Int64 a, Int64 b, Wide& r) { return b != 0 && (r = Wide(a) % b, true); }},
  };
  for (const Op& op : ops)
    for (Int64 a : values)
      for (Int64 b : values) {
        SCOPED_TRACE(testing::Message() << a << " " << op.name << " " << b);
        Wide exact = 0;
        // The order matters: the range is tested only after the reference has produced a number.
        // The minimum div -1 is 2 to the power 63, one above the maximum, so it counts as
        // undefined, while the minimum mod -1 is 0 and stays defined. A zero divisor is undefined
        // for both.
        const bool defined = op.exact(a, b, exact) && exact >= kMin && exact <= kMax;
        Int64 got = 0;
        // A wrong answer about whether a result exists ends the test at once, since the number in
        // got would then mean nothing.
        ASSERT_EQ(op.fn(a, b, got), defined);
        if (defined) {
          EXPECT_TRUE(Wide(got) == exact);
        }
        // The result must be exactly -1, 0 or 1. Pairs such as the minimum against 1 catch a
        // comparison done by subtraction, whose difference would overflow and could take the wrong
        // sign. The check does not depend on the operation and is simply repeated for each.
        EXPECT_EQ(VarWholeCompare(a, b), a < b ? -1 : a > b ? 1 : 0);
      }
}

TEST(VariantTable, Comparisons) {
  // Comparison operators give a plain bool, and this wraps it into the Variant that a row must
  // yield. The rows capture it by reference, which holds because Check runs them before this scope
  // ends.
  auto b = [](bool v) { return Variant(v); };
  // The pair of kinds picks the way to compare. Two texts compare by character code, so "10" < "9"
  // and "B" < "a"; a text against a number is converted first, so "10" > 9, and "abc" throws. Null
  // equals just itself and sorts below the rest, Empty included. Empty equals 0, empty text and
  // False. Arrays and objects can be tested for equality, but ordering two of them throws.
  Check({
      Expect(
          "numbers of mixed kinds", [&] { return b(Variant(2) == Variant(2.0)); }, varBoolean, true),
      Expect(
          "numeric text against a number", [&] { return b(Variant("10") > Variant(9)); }, varBoolean, true),
      Expect(
          "texts compare ordinally", [&] { return b(Variant("B") < Variant("a")); }, varBoolean, true),
      Expect(
          "texts are case-sensitive", [&] { return b(Variant("a") == Variant("A")); }, varBoolean, false),
      Expect(
          "Null equals Null", [&] { return b(N == N); }, varBoolean, true),
      Expect(
          "Null equals nothing else", [&] { return b(N == Variant(0)); }, varBoolean, false),
      Expect(
          "Null sorts below everything", [&] { return b(N < Variant(-1000)); }, varBoolean, true),
      Expect(
          "nil object equals 0", [&] { return b(VarFromObject(nullptr) == Variant(0)); }, varBoolean, true),
      Expect(
          "False < True", [&] { return b(Variant(false) < Variant(true)); }, varBoolean, true),
      Expect(
          "Null = Empty", [&] { return b(N == E); }, varBoolean, false),
      Expect(
          "Null < Empty", [&] { return b(N < E); }, varBoolean, true),
      Expect(
          "Empty = 0", [&] { return b(E == Variant(0)); }, varBoolean, true),
      Expect(
          "Empty = ''", [&] { return b(E == Variant("")); }, varBoolean, true),
      Expect(
          "Empty < 'a'", [&] { return b(E < Variant("a")); }, varBoolean, true),
      Expect(
          "Empty = False", [&] { return b(E == Variant(false)); }, varBoolean, true),
      Expect(
          "Int64 against Integer", [&] { return b(Variant(Int64(1) << 40) > Variant(5)); }, varBoolean, true),
      Expect(
          "Currency against Double", [&] { return b(Variant(Currency::FromRaw(15000)) == Variant(1.5)); }, varBoolean,
          true),
      Expect(
          "Date against a number", [&] { return b(VarFromDateTime(10) < Variant(11)); }, varBoolean, true),
      Expect(
          "numeric text against numeric text stays textual", [&] { return b(Variant("10") < Variant("9")); },
          varBoolean, true),
      Expect(
          "text against a Boolean", [&] { return b(Variant("true") == Variant(true)); }, varBoolean, true),
      Expect(
          "True against a number is -1", [&] { return b(Variant(true) == Variant(-1)); }, varBoolean, true),
      Expect(
          "objects: same object", [&] { return b(VarFromObject(nullptr) == VarFromObject(nullptr)); }, varBoolean,
          true),
      Expect(
          "object against Empty", [&] { return b(VarFromObject(nullptr) == E); }, varBoolean, true),
      Expect(
          "equal arrays",
          [&] {
            // Elements are compared by value, so Integer 1 matches Double 1.0 and the arrays are
            // equal although their contents differ in kind.
            return b(VarArrayOf({1, "a"}) == VarArrayOf({1.0, "a"}));
          },
          varBoolean, true),
      Expect(
          "arrays of other bounds",
          [&] {
            // The bounds are 0..0 and 0..1. A different shape makes the arrays unequal and is not
            // an error.
            return b(VarArrayOf({1}) == VarArrayOf({1, 2}));
          },
          varBoolean, false),
      Expect(
          "array against a scalar", [&] { return b(VarArrayOf({1}) == Variant(1)); }, varBoolean, false),
      Fails(
          "object against text", [&] { return b(VarFromObject(nullptr) == Variant("0")); }, "EVariantInvalidOpError",
          "Invalid variant operation"),
      Fails(
          "ordering objects", [&] { return b(VarFromObject(nullptr) < VarFromObject(nullptr)); },
          "EVariantInvalidOpError", "Invalid variant operation"),
      Fails(
          "non-Boolean text against a Boolean", [&] { return b(Variant("yes") == Variant(true)); },
          "EVariantTypeCastError", "Could not convert variant of type (UnicodeString) into type (Boolean)"),
      Fails(
          "non-numeric text against a number", [&] { return b(Variant("abc") < Variant(1)); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Double)"),
      Fails(
          "ordering arrays", [&] { return b(VarArrayOf({1}) < VarArrayOf({2})); }, "EVariantInvalidOpError",
          "Invalid variant operation"),
  });

  // Expectations for the two functions that compare without the operators' leniency. Empty == 0 is
  // true for the operator, yet VarCompareValue gives vrNotEqual; Null < 2 is true for the
  // operator, yet here the pair is merely not equal. An order is reported just for comparable
  // values, such as 1 and 2 or two texts.
  struct Rel {
    Variant A, B;
    TVariantRelationship R;
    // Expected answer of VarSameValue, which in these rows is true exactly where the relationship
    // is vrEqual.
    bool Same;
  };
  const Rel rels[] = {
      {1, 2, vrLessThan, false},
      {"b", "a", vrGreaterThan, false},
      {2.0, 2, vrEqual, true},
      {N, N, vrEqual, true},
      {E, E, vrEqual, true},
      {N, E, vrNotEqual, false},
      {N, 2, vrNotEqual, false},
      {E, 0, vrNotEqual, false},
      {VarArrayOf({1}), VarArrayOf({1}), vrEqual, true},
      {VarArrayOf({1}), 1, vrNotEqual, false},
      {VarFromObject(nullptr), VarFromObject(nullptr), vrEqual, true},
  };
  for (const Rel& r : rels) {
    SCOPED_TRACE(Describe(r.A).toStdString() + " / " + Describe(r.B).toStdString());
    EXPECT_EQ(VarCompareValue(r.A, r.B), r.R);
    EXPECT_EQ(VarSameValue(r.A, r.B), r.Same);
  }
}

TEST(VariantTable, Arrays) {
  // Bounds come as low and high pairs, so {1, 3} is one dimension with the indexes 1, 2 and 3, not
  // two sizes. Dimension numbers in the bound functions start at 1 as well.
  Variant a = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(VarType(a[2]), varInteger);
  // Storing converts to the element kind of the array: the text "7" becomes Integer 7, and the
  // element does not turn into a text.
  VarArrayPut(a, "7", {2});
  EXPECT_EQ(VarType(a[2]), varInteger);
  EXPECT_EQ(a[2].AsInteger(), 7);
  Variant copy = a;
  // Written through the copy and read back through the original. Shared storage would show 9
  // there.
  VarArrayPut(copy, 9, {2});
  EXPECT_EQ(a[2].AsInteger(), 7) << "assignment copies an array";
  // Changes just the upper bound. The elements already there stay, and the new ones at 4 and 5
  // begin as 0, the zero value of the element kind.
  VarArrayRedim(a, 5);
  EXPECT_EQ(VarArrayHighBound(a, 1), 5);
  EXPECT_EQ(a[2].AsInteger(), 7);
  EXPECT_EQ(a[5].AsInteger(), 0);
  EXPECT_THROW(a[6], EVariantBadIndexError);
  // Asking a plain value for bounds is an invalid argument, a different error from an index
  // outside an array.
  EXPECT_THROW(VarArrayLowBound(Variant(1), 1), EVariantInvalidArgError);

  // Two pairs make two dimensions, 0..1 and 10..12, six elements in all. Elements of kind
  // varVariant begin Empty and may each hold a different kind.
  Variant m = VarArrayCreate({0, 1, 10, 12}, varVariant);
  EXPECT_EQ(VarArrayDimCount(m), 2);
  VarArrayPut(m, "x", {1, 12});
  EXPECT_EQ(VarArrayGet(m, {1, 12}).AsString(), QStringLiteral("x"));
  // Differs from the written element in the first index alone, so an offset that dropped that
  // index would find "x" here.
  EXPECT_TRUE(VarArrayGet(m, {0, 12}).IsEmpty());
  // The number of indexes must match the number of dimensions; one index into two dimensions is
  // refused and does not select a row.
  EXPECT_THROW(VarArrayGet(m, {1}), EVariantBadIndexError);
}

// Texts and arrays move, swap and copy through containers without losing or
// sharing what they hold.
TEST(VariantTable, ValueSemantics) {
  // No space is reserved, so growing the vector relocates elements that already hold texts and
  // arrays, which puts the Variant's own copy or move to work before the explicit steps below.
  std::vector<Variant> values;
  // The remainder by 3 fixes the sort of value: 0 a text, 1 an array of a number and its text, 2
  // an Integer. The loops below rely on this pattern to pick their elements.
  for (int i = 0; i < 100; ++i) {
    if (i % 3 == 0)
      values.push_back(Variant(QString::number(i)));
    else if (i % 3 == 1)
      values.push_back(VarArrayOf({i, QString::number(i)}));
    else
      values.push_back(Variant(i));
  }
  std::vector<Variant> copy = values;
  // Changes the texts and arrays of the copy alone. The last loop then reads both vectors, and a
  // change that shows up in the first one means that storage was shared.
  for (int i = 0; i < 100; i += 3) copy[i] += Variant("!");
  for (int i = 1; i < 100; i += 3) VarArrayPut(copy[i], "changed", {1});
  // Swaps a text with an array and back again. The vector must end in its old order, because the
  // final loop finds the expected value from the index.
  std::swap(values[0], values[1]);
  std::swap(values[0], values[1]);
  Variant moved = std::move(values[2]);
  // A moved-from Variant is required to be Empty, not merely valid. The value is then moved back
  // so that the final loop finds 2 at index 2.
  EXPECT_TRUE(values[2].IsEmpty());
  values[2] = std::move(moved);
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    if (i % 3 == 0) {
      EXPECT_EQ(values[i].AsString(), QString::number(i));
      EXPECT_EQ(copy[i].AsString(), QString::number(i) + QStringLiteral("!"));
    } else if (i % 3 == 1) {
      EXPECT_EQ(values[i][1].AsString(), QString::number(i));
      EXPECT_EQ(copy[i][1].AsString(), QStringLiteral("changed"));
    } else {
      EXPECT_EQ(values[i].AsInteger(), i);
    }
  }
  // An element moved out of its own array, and an array stored in itself.
  Variant nested = VarArrayOf({VarArrayOf({1, 2}), "x"});
  // The right side comes from inside the array that the assignment replaces. The element has to be
  // secured before the old array is released, or the assignment would read freed storage.
  nested = nested[0];
  EXPECT_EQ(VarArrayHighBound(nested, 1), 1);
  Variant self = VarArrayOf({1});
  // What gets stored is the array as it was before the call, so element 0 becomes an array holding
  // 1. Storing a reference to itself would make a cycle, and the lookup below would not reach the
  // number.
  VarArrayPut(self, self, {0});
  EXPECT_EQ(VarArrayGet(self, {0})[0].AsInteger(), 1);
}

// Texts of numbers and dates follow the format settings (pinned here to the
// Russian set: decimal ",", "dd.mm.yyyy", "hh:nn:ss").
class VariantTextTable : public RussianFormatSettings {};

// The conversions take no settings argument and read the global ones, so the expected texts hold
// only while the fixture has the Russian set pinned.
TEST_F(VariantTextTable, NumbersAndDatesAsText) {
  const TDateTime day = 46368;  // 12.12.2026
  // A whole date prints without a time; 0.4375 of a day is 10.5 hours, hence 10:30:00. A Double
  // shows 15 significant digits, but a Single is printed at its own precision, since 0.1f widened
  // to Double would show as 0,100000001490116. Reading uses the same separators, so "1,5" + 1 is
  // 2.5 while "1.5" is refused. "2,5" to Integer passes through the number and rounds to 2.
  Check({
      Expect(
          "Double text", [] { return VarAsType(3.5, varUString); }, varUString, "3,5"),
      Expect(
          "Double with 15 significant digits", [] { return VarAsType(2.0 / 3, varUString); }, varUString,
          "0,666666666666667"),
      Expect(
          "whole Double", [] { return VarAsType(3.0, varUString); }, varUString, "3"),
      Expect(
          "Single shows its own digits", [] { return VarAsType(0.1f, varUString); }, varUString, "0,1"),
      Expect(
          "Currency text", [] { return VarAsType(Currency::FromRaw(15000), varUString); }, varUString, "1,5"),
      Expect(
          "date text", [=] { return VarAsType(VarFromDateTime(day), varUString); }, varUString, "12.12.2026"),
      Expect(
          "date-time text", [=] { return VarAsType(VarFromDateTime(day + 0.4375), varUString); }, varUString,
          "12.12.2026 10:30:00"),
      Expect(
          "7 / 2 as text", [] { return Variant(VarToStr(Variant(7) / Variant(2))); }, varUString, "3,5"),
      Expect(
          "decimal text in arithmetic", [] { return Variant("1,5") + Variant(1); }, varDouble, 2.5),
      Expect(
          "decimal text to integer rounds", [] { return VarAsType("2,5", varInteger); }, varInteger, 2),
      Expect(
          "decimal text to Currency", [] { return VarAsType("1,25", varCurrency); }, varCurrency,
          Currency::FromRaw(12500)),
      Expect(
          "date text to date", [=] { return VarAsType("12.12.2026", varDate); }, varDate, VarFromDateTime(day)),
      Expect(
          "text against a date", [=] { return Variant(Variant("12.12.2026") == VarFromDateTime(day)); }, varBoolean,
          true),
      Expect(
          "decimal text against a number", [] { return Variant(Variant("2,5") < Variant(3)); }, varBoolean, true),
      Fails(
          "a point is not the decimal separator", [] { return Variant("1.5") + Variant(1); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Double)"),
      Fails(
          "text that is no date", [] { return VarAsType("31.02.2026", varDate); }, "EVariantTypeCastError",
          "Could not convert variant of type (UnicodeString) into type (Date)"),
  });
}

// The whole-number kinds, and a number among the kinds: every switch over
// the kinds asks VarTypeIsInteger, and a whole number of any width converts
// alike (seven read as text, a number, a Boolean and money).
TEST(VariantTable, WholeNumberKindsOfEveryWidth) {
  // Declared before the table so that it outlives the Variant that refers to it.
  TObject object;
  const struct {
    const char* Kind;
    Variant Value;
    // Whole is the expected answer of VarTypeIsInteger and Number that of VarIsNumber. Being
    // convertible to a number is not enough for either: Boolean, Date and the text "7" are
    // neither, while Single, Double and Currency are numbers but not whole kinds, even when they
    // hold exactly 7.
    bool Whole, Number;
  } cases[] = {
      {"Smallint", Variant(short(7)), true, true},
      {"Integer", Variant(7), true, true},
      {"ShortInt", Variant(static_cast<signed char>(7)), true, true},
      {"Byte", Variant(Byte(7)), true, true},
      {"Word", Variant(static_cast<unsigned short>(7)), true, true},
      {"LongWord", Variant(7u), true, true},
      {"Int64", Variant(Int64(7)), true, true},
      {"Single", Variant(7.0f), false, true},
      {"Double", Variant(7.0), false, true},
      {"Currency", Variant(Currency::FromInt(7)), false, true},
      {"Boolean", Variant(true), false, false},
      {"Date", VarFromDateTime(7), false, false},
      {"UnicodeString", Variant("7"), false, false},
      {"Null", Null(), false, false},
      {"Empty", Unassigned(), false, false},
      {"an object", VarFromObject(&object), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    EXPECT_EQ(VarTypeIsInteger(c.Value.Kind()), c.Whole);
    EXPECT_EQ(VarIsNumber(c.Value), c.Number);
    // The shared conversions hold just for the whole kinds. Null would throw in them, and True
    // would read as -1.
    if (!c.Whole) continue;
    EXPECT_EQ(c.Value.AsString(), QStringLiteral("7"));
    EXPECT_EQ(c.Value.AsDouble(), 7.0);
    EXPECT_TRUE(c.Value.AsBoolean());
    EXPECT_EQ(c.Value.AsCurrency(), Currency::FromInt(7));
    EXPECT_EQ(c.Value.AsInt64(), 7);
    // Narrowing depends on the value and not on the width of the source, so an Int64 holding 7
    // fits a Smallint.
    EXPECT_EQ(VarAsType(c.Value, varSmallint).AsInteger(), 7);
    EXPECT_TRUE(VarSameValue(c.Value, Variant(7.0)));
  }
  // A whole number too large for money, and for a Smallint.
  const Variant big(std::numeric_limits<Int64>::max());
  // Currency counts ten-thousandths in an Int64, so the largest Int64 would need a raw value 10000
  // times too big. The Smallint limit is 32767. Both must throw and not wrap round.
  EXPECT_THROW(big.AsCurrency(), EVariantOverflowError);
  EXPECT_THROW(VarAsType(big, varSmallint), EVariantOverflowError);
}
