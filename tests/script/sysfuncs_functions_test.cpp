// The system library: what it registers, and every function answering a
// table of cases under the pinned Russian format settings. Functions are
// called through their registered method items, the way a compiled call
// reaches them.

#include "tree_builder_fixture.h"
#include "script/ClassBindings.h"
#include "script/SysFunctions.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tb;

namespace {

// Dates count days from 30.12.1899, which is day 0, as the EncodeDate rows in the Dates test show.
const double kDay = 46368;             // 12.12.2026, a Saturday
// 0.4375 of a day is 10.5 hours. The fraction is 7/16, which a double holds exactly, so the time
// carries no rounding error.
const double kMoment = kDay + 0.4375;  // 12.12.2026 10:30:00

// Gives the variant the date type code. Variant(d) would be a Double, which ExpectValue treats as
// a different result even when the number is the same.
Variant DateV(double d) { return Variant::FromDateTime(d); }
// The literals contain Russian text, so they are read as UTF-8.
Variant Str(const char* s) { return Variant(String::fromUtf8(s)); }
// Takes long long so that even a small number such as I64(1) carries the Int64 type code.
Variant I64(long long v) { return Variant(v); }

// A value for failure messages (arrays included).
std::string Show(const Variant& v) {
  // Values that are no arrays use the ordinary text conversion, which follows the pinned settings:
  // 1.5 shows as 1,5.
  if (!v.IsArray()) return VarToStr(v).toStdString();
  if (VarArrayDimCount(v) > 1) return "[array]";
  std::string r = "[";
  // The bounds come from the array, since script arrays need not start at 0, and the recursion
  // shows nested arrays element by element.
  for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
    r += (i > VarArrayLowBound(v, 1) ? ", " : "") + Show(VarArrayGet(v, {i}));
  return r + "]";
}

// A call's text for failure messages.
std::string Describe(const char* fn, const std::vector<Variant>& args) {
  // Gives the form name(a, b), which serves as the label of a case in the failure messages.
  std::string r = std::string(fn) + "(";
  for (size_t i = 0; i < args.size(); ++i) r += (i ? ", " : "") + Show(args[i]);
  return r + ")";
}

// The expected value: same type code, equal value (floats within 1e-12).
void ExpectValue(const Variant& actual, const Variant& expected, const std::string& what) {
  SCOPED_TRACE(what);
  // The type is settled first, because the comparison below reads both values as doubles. ASSERT
  // leaves only this helper on a mismatch, so the calling test goes on with its next case.
  ASSERT_EQ(VarType(actual), VarType(expected)) << Show(actual);
  // The tolerance is absolute. Near 46368 neighbouring doubles lie about 7e-12 apart, so a date
  // must in effect match exactly, while results near 1 may differ in their last digits.
  if (VarType(expected) == varDouble || VarType(expected) == varDate)
    EXPECT_NEAR(actual.AsDouble(), expected.AsDouble(), 1e-12);
  else
    EXPECT_TRUE(VarSameValue(actual, expected)) << Show(actual) << " != " << Show(expected);
}

// One call and its answer. Args is the list as given; RunCases passes a copy to the call, since
// var parameters are written back into the list.
struct Case {
  const char* Fn;
  std::vector<Variant> Args;
  Variant Expected;
};

// Unlike the tests on a bare program, this fixture fills its program by AddRTTI, so types,
// constants and functions are the ones that scripts get.
class SysFunctions : public RussianFormatSettings {
 public:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    prog = std::make_unique<TfsScript>(nullptr);
    prog->AddRTTI();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the program goes while the pinned settings still hold.
    // ResetClock drops a clock set by a test, even when that test stopped at a failed assertion.
    prog.reset();
    ResetClock();
    RussianFormatSettings::TearDown();
  }

  // Null both for an unknown name and for an item that is not a method, so callers check the
  // result before use.
  TfsMethodHelper* Method(const char* name) {
    return dynamic_cast<TfsMethodHelper*>(prog->Find(QString::fromLatin1(name)));
  }

  // A call as the compiler builds it: the arguments go into the parameters,
  // left-out optional parameters get their defaults; afterwards the final
  // values of var parameters come back in Args.
  Variant Call(const char* name, std::vector<Variant>& args) {
    TfsMethodHelper* m = Method(name);
    // A mistake in a table is raised as std::logic_error and not as the library's Exception. The
    // handlers in the tests catch only the latter, so a misspelt name cannot pass for an expected
    // error.
    if (!m) throw std::logic_error(std::string("not registered: ") + name);
    // Accepts from the required number up to the declared number of arguments: for Inc that is one
    // or two. With more, the write-back loop below would ask for parameters that do not exist.
    if (int(args.size()) > m->Count() || int(args.size()) < m->GetNumberOfRequiredParams())
      throw std::logic_error(std::string("wrong number of arguments for ") + name);
    // Every parameter is set on each call, so nothing remains from an earlier one. Inc with one
    // argument gets its declared default of 1 as the step.
    for (int i = 0; i < m->Count(); ++i)
      m->Params(i)->SetValue(i < int(args.size()) ? args[i] : m->Params(i)->DefValue());
    // Reading the method's value is what runs its handler, so the parameters must be filled before
    // this line and can be read back only after it.
    const Variant r = m->GetValue();
    // Only var parameters are copied back; the other entries of args keep what the caller passed.
    for (int i = 0; i < int(args.size()); ++i)
      if (m->Params(i)->IsVarParam()) args[i] = m->Params(i)->GetValue();
    return r;
  }
  // For calls whose result alone matters: the arguments live in a local vector, so what var
  // parameters return is lost here.
  Variant Call(const char* name, std::initializer_list<Variant> args = {}) {
    std::vector<Variant> a(args);
    return Call(name, a);
  }

  // Each case's function answers its value of its type.
  void RunCases(const std::vector<Case>& cases) {
    // An exception in one row is recorded as a failure with the text of the call, and the
    // remaining rows still run.
    for (const Case& c : cases) {
      std::vector<Variant> args = c.Args;
      const std::string what = Describe(c.Fn, c.Args);
      try {
        ExpectValue(Call(c.Fn, args), c.Expected, what);
      } catch (const Exception& e) {
        ADD_FAILURE() << what << " raised " << e.ClassName().toStdString() << ": " << e.Message().toStdString();
      }
    }
  }

  std::unique_ptr<TfsScript> prog;
};

}  // namespace

// Everything a script can name before it declares anything.
TEST_F(SysFunctions, RegistersTypesConstantsAndItems) {
  // Many names fall onto few script types: Cardinal and TColor are fvtInt, Currency and TDateTime
  // are fvtFloat, and Pointer is a Variant.
  const struct {
    const char* name;
    TfsVarType typ;
  } types[] = {{"Byte", fvtInt},
               {"Word", fvtInt},
               {"Integer", fvtInt},
               {"Longint", fvtInt},
               {"Cardinal", fvtInt},
               {"TColor", fvtInt},
               {"TAlphaColor", fvtInt},
               {"Int64", fvtInt64},
               {"Boolean", fvtBool},
               {"Real", fvtFloat},
               {"Single", fvtFloat},
               {"Double", fvtFloat},
               {"Extended", fvtFloat},
               {"Currency", fvtFloat},
               {"TDate", fvtFloat},
               {"TTime", fvtFloat},
               {"TDateTime", fvtFloat},
               {"Char", fvtChar},
               {"String", fvtString},
               {"Variant", fvtVariant},
               {"Pointer", fvtVariant},
               {"Array", fvtArray},
               {"Constructor", fvtConstructor}};
  for (const auto& t : types) {
    // The cast makes sure the name denotes a type, and not a variable or function that happens to
    // have the same name.
    auto* item = dynamic_cast<TfsTypeVariable*>(prog->Find(QString::fromLatin1(t.name)));
    ASSERT_NE(item, nullptr) << t.name;
    EXPECT_EQ(item->Typ(), t.typ) << t.name;
  }

  // These are ordinary Integer constants apart from True, False and Null, and nil is the number 0.
  // varTypeMask strips the flags from a type code: an array of Variant has the code 8192 + 12 =
  // 8204, and 8204 and 4095 leaves 12.
  const struct {
    const char* name;
    Variant value;
  } consts[] = {{"True", Variant(true)},      {"False", Variant(false)},   {"nil", Variant(0)},
                {"Null", Variant::Null()},    {"varEmpty", Variant(0)},    {"varNull", Variant(1)},
                {"varSmallint", Variant(2)},  {"varInteger", Variant(3)},  {"varSingle", Variant(4)},
                {"varDouble", Variant(5)},    {"varCurrency", Variant(6)}, {"varDate", Variant(7)},
                {"varOleStr", Variant(8)},    {"varDispatch", Variant(9)}, {"varError", Variant(10)},
                {"varBoolean", Variant(11)},  {"varVariant", Variant(12)}, {"varUnknown", Variant(13)},
                {"varShortInt", Variant(16)}, {"varByte", Variant(17)},    {"varWord", Variant(18)},
                {"varLongWord", Variant(19)}, {"varInt64", Variant(20)},   {"varStrArg", Variant(72)},
                {"varString", Variant(256)},  {"varAny", Variant(257)},    {"varTypeMask", Variant(4095)},
                {"varArray", Variant(8192)},  {"varByRef", Variant(16384)}};
  for (const auto& c : consts) {
    TfsCustomVariable* item = prog->Find(QString::fromLatin1(c.name));
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_TRUE(item->IsReadOnly()) << c.name;
    // Compares the type code too, so varEmpty must be the Integer 0 and not an Unassigned value.
    ExpectValue(item->GetValue(), c.value, c.name);
  }
  EXPECT_EQ(prog->Find(QStringLiteral("varInteger"))->Typ(), fvtInt);
  EXPECT_EQ(prog->Find(QStringLiteral("TRUE"))->Typ(), fvtBool);

  // The two helpers are items of the table like the rest and are found under these
  // reserved-looking names.
  EXPECT_NE(dynamic_cast<TfsStringHelper*>(prog->Find(QStringLiteral("__StringHelper"))), nullptr);
  auto* arrays = dynamic_cast<TfsArrayHelper*>(prog->Find(QStringLiteral("__ArrayHelper")));
  ASSERT_NE(arrays, nullptr);
  EXPECT_EQ(arrays->Typ(), fvtVariant);
  EXPECT_EQ(arrays->Count(), 3);  // one required and two optional indexes
  // One index is required, so up to three indexes can be given in a single access.
  EXPECT_EQ(arrays->GetNumberOfRequiredParams(), 1);

  for (const char* name : {"ExceptionClassName", "ExceptionMessage"}) {
    TfsCustomVariable* v = prog->Find(QString::fromLatin1(name));
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->Typ(), fvtString);
    // These two must stay writable, since a try statement stores the class name and message of a
    // caught exception in them.
    EXPECT_FALSE(v->IsReadOnly());
    EXPECT_EQ(v->GetValue().AsString(), String());
  }

  // Everything is stamped as a binding: Clear keeps it.
  prog->Clear();
  EXPECT_NE(prog->Find(QStringLiteral("IntToStr")), nullptr);
  EXPECT_NE(prog->Find(QStringLiteral("varArray")), nullptr);
  prog->ClearRTTI();
  EXPECT_EQ(prog->Find(QStringLiteral("IntToStr")), nullptr);
  // A count of 0 means that the bindings were all the program held and that each of them carried
  // the bindings' mark.
  EXPECT_EQ(prog->Count(), 0);
}

// The 68 functions, each with its category and its declaration as parsed.
TEST_F(SysFunctions, RegistersEveryFunctionWithItsCategory) {
  const struct {
    const char* category;
    std::vector<const char*> names;
  } groups[] = {
      {"ctConv",
       {"IntToStr", "FloatToStr", "DateToStr", "TimeToStr", "DateTimeToStr", "BoolToStr", "VarToStr", "StrToInt",
        "StrToInt64", "StrToFloat", "StrToDate", "StrToTime", "StrToDateTime", "StrToBool"}},
      {"ctFormat", {"Format", "FormatFloat", "FormatDateTime", "FormatMaskText"}},
      {"ctDate",
       {"EncodeDate", "DecodeDate", "EncodeTime", "DecodeTime", "Date", "Time", "Now", "DayOfWeek", "IsLeapYear",
        "DaysInMonth"}},
      {"ctString",
       {"Length", "Copy", "Pos", "Delete", "DeleteStr", "Insert", "Uppercase", "Lowercase", "Trim", "NameCase",
        "CompareText", "Chr", "Ord", "SetLength"}},
      {"ctMath", {"Round", "Trunc", "Int", "Frac", "Sqrt", "Abs", "Sin", "Cos", "ArcTan", "Tan", "Exp", "Ln", "Pi"}},
      {"ctOther",
       {"Inc", "Dec", "RaiseException", "ShowMessage", "Randomize", "Random", "ValidInt", "ValidFloat", "ValidDate",
        "ExtractFilePath", "CreateOleObject", "VarArrayCreate", "VarType"}},
  };
  // Counted while looping and compared with a fixed number below, so that a name dropped from the
  // groups is noticed as well.
  int listed = 0;
  for (const auto& g : groups) {
    for (const char* name : g.names) {
      ++listed;
      TfsMethodHelper* m = Method(name);
      ASSERT_NE(m, nullptr) << name;
      // The lookup ignores case but this comparison does not, so it fixes the spelling of the
      // declaration.
      EXPECT_EQ(m->Name(), QString::fromLatin1(name));
      EXPECT_EQ(m->Category(), QString::fromLatin1(g.category)) << name;
      // No description is given at registration, so the name stands in for it.
      EXPECT_EQ(m->Description(), m->Name());
    }
  }
  // Counts the method items in the table itself. A function registered without an entry in the
  // groups makes this number differ, so a new function needs its name in a group and both totals
  // raised.
  int registered = 0;
  for (int i = 0; i < prog->Count(); ++i)
    if (dynamic_cast<TfsMethodHelper*>(prog->Items(i))) ++registered;
  EXPECT_EQ(listed, 68);
  EXPECT_EQ(registered, 68);

  // Declarations whose parsed form matters to the compiler.
  const TfsVarType kProcedure = TfsVarType(-1);
  // In result, kProcedure marks a declaration without a result type; the -1 has a meaning only in
  // this table, and such a row checks for an empty type name. varParams lists the positions of the
  // var parameters, counted from 0.
  struct Decl {
    const char* name;
    TfsVarType result;
    int params;
    int required;
    std::vector<int> varParams;
  };
  const Decl decls[] = {
      {"BoolToStr", fvtString, 1, 1, {}},           // ends in ";"
      {"StrToBool", fvtBool, 1, 1, {}},             // "const" parameter
      {"Int", fvtInt, 1, 1, {}},                    // declared Integer, answers a float
      {"Pi", fvtFloat, 0, 0, {}},                   // no parameter list
      {"Inc", kProcedure, 2, 1, {0}},               // a procedure; an optional parameter
      {"DecodeDate", kProcedure, 4, 4, {1, 2, 3}},  // var group of three
      {"DecodeTime", kProcedure, 5, 5, {1, 2, 3, 4}},
      {"Insert", kProcedure, 3, 3, {1}},
      {"SetLength", kProcedure, 2, 2, {0}},
      {"Format", fvtString, 2, 2, {}},
      {"VarArrayCreate", fvtVariant, 2, 2, {}},
  };
  for (const Decl& d : decls) {
    TfsMethodHelper* m = Method(d.name);
    ASSERT_NE(m, nullptr) << d.name;
    if (d.result == kProcedure) {
      EXPECT_EQ(m->TypeName(), String()) << d.name;
    } else {
      EXPECT_EQ(m->Typ(), d.result) << d.name;
    }
    ASSERT_EQ(m->Count(), d.params) << d.name;
    EXPECT_EQ(m->GetNumberOfRequiredParams(), d.required) << d.name;
    for (int i = 0; i < m->Count(); ++i) {
      // Positions missing from the list must be value parameters, so a var too many is found as
      // surely as one too few.
      const bool isVar = std::find(d.varParams.begin(), d.varParams.end(), i) != d.varParams.end();
      EXPECT_EQ(m->Params(i)->IsVarParam(), isVar) << d.name << " parameter " << i;
    }
  }
  // The step of Inc and Dec is optional and counts 1 when left out.
  EXPECT_EQ(Method("Inc")->Params(1)->DefValue().AsInteger(), 1);
  EXPECT_EQ(Method("Dec")->Params(1)->DefValue().AsInteger(), 1);
  // The arguments of Format travel as one array, so its parameter count stays at two however many
  // values are formatted.
  EXPECT_EQ(Method("Format")->Params(1)->Typ(), fvtArray);
}

TEST_F(SysFunctions, Conversions) {
  // The pinned settings decide the texts: the decimal sign is a comma and dates read
  // day.month.year. Floats are written with fifteen digits, so 2/3 ends in a rounded 7. BoolToStr
  // answers -1 for True, while StrToBool accepts the words in either case and a number such as 0.
  RunCases({
      {"IntToStr", {Variant(12345)}, Str("12345")},
      {"IntToStr", {Variant(-7)}, Str("-7")},
      {"IntToStr", {I64(3000000000LL)}, Str("3000000000")},  // taken as 64-bit
      {"IntToStr", {Variant(2.5)}, Str("2")},                // the float rounded half to even
      {"IntToStr", {Str("42")}, Str("42")},
      {"FloatToStr", {Variant(3.5)}, Str("3,5")},
      {"FloatToStr", {Variant(2.0 / 3.0)}, Str("0,666666666666667")},
      {"FloatToStr", {Variant(3)}, Str("3")},
      {"DateToStr", {DateV(kMoment)}, Str("12.12.2026")},
      {"DateToStr", {Variant(kDay)}, Str("12.12.2026")},
      {"TimeToStr", {DateV(kMoment)}, Str("10:30:00")},
      {"DateTimeToStr", {DateV(kMoment)}, Str("12.12.2026 10:30:00")},
      {"DateTimeToStr", {DateV(kDay)}, Str("12.12.2026")},  // midnight: no time
      {"BoolToStr", {Variant(true)}, Str("-1")},
      {"BoolToStr", {Variant(false)}, Str("0")},
      {"VarToStr", {Variant::Null()}, Str("")},
      {"VarToStr", {Variant(12)}, Str("12")},
      {"VarToStr", {Variant(1.5)}, Str("1,5")},
      {"VarToStr", {DateV(kDay)}, Str("12.12.2026")},
      {"StrToInt", {Str("42")}, Variant(42)},
      {"StrToInt", {Str(" -17")}, Variant(-17)},
      {"StrToInt", {Str("$FF")}, Variant(255)},
      {"StrToInt64", {Str("3000000000")}, I64(3000000000LL)},
      {"StrToFloat", {Str("1,5")}, Variant(1.5)},
      {"StrToFloat", {Str("-2,5E2")}, Variant(-250.0)},
      {"StrToDate", {Str("12.12.2026")}, DateV(kDay)},
      {"StrToTime", {Str("10:30")}, DateV(0.4375)},
      {"StrToDateTime", {Str("12.12.2026 10:30:00")}, DateV(kMoment)},
      {"StrToBool", {Str("True")}, Variant(true)},
      {"StrToBool", {Str("false")}, Variant(false)},
      {"StrToBool", {Str("0")}, Variant(false)},
  });
}

// StrToFloat of a number is the number read back from its text (fifteen
// digits): the value is the text's, bit for bit and sign included, whether
// or not the text is made.
TEST_F(SysFunctions, StrToFloatOfANumberIsItsTextReadBack) {
  // The values are chosen where a shortcut could differ from the text. 0.1 + 0.2 is slightly more
  // than 0.3 as a double, but its fifteen digits read 0.3. 9007199254740993 is 2^53 + 1, which no
  // double can hold, and -0.0 differs from 0.0 only in its sign.
  const Variant numbers[] = {
      Variant(12.34),        Variant(-12.34),     Variant(1250.5),          Variant(999999999.99),
      Variant(0.0),          Variant(-0.0),       Variant(0.1 + 0.2),       Variant(1.0 / 3),
      Variant(2.675 * 3),    Variant(1e13 + 0.25), Variant(-9999999999999.99), Variant(123456789012.345),
      Variant(1e-7),         Variant(1e300),      Variant(17),              Variant(-2147483647),
      I64(9007199254740993), I64(-9007199254740992), I64(123456789012345678)};
  for (const Variant& x : numbers) {
    // The long way round: the value's text is made and then read by the runtime's own StrToFloat,
    // which gives the number the script function has to match.
    const double expected = StrToFloat(x.AsString());
    const Variant got = Call("StrToFloat", {x});
    ASSERT_EQ(got.Kind(), varDouble) << Show(x);
    // An exact comparison without tolerance, because a difference in the last bit is just what the
    // test looks for.
    EXPECT_EQ(got.RawDouble(), expected) << Show(x);
    // Needed beside the comparison above, since -0.0 and 0.0 compare as equal.
    EXPECT_EQ(std::signbit(got.RawDouble()), std::signbit(expected)) << Show(x);
  }
}

TEST_F(SysFunctions, Formatting) {
  // The thousands separator of the pinned settings is the no-break space, not an ordinary blank.
  const String nbsp(QChar(0x00A0));
  // A number before the colon picks the argument, counted from 0, so %1:s %0:s with a and b gives
  // b a. A width pads on the left and a negative one on the right. FormatFloat and FormatDateTime
  // also accept texts, which are read by the settings first.
  RunCases({
      {"Format", {Str("%d-%s"), VarArrayOf({Variant(7), Str("x")})}, Str("7-x")},
      {"Format", {Str("%.2f"), VarArrayOf({Variant(3.14159)})}, Str("3,14")},
      {"Format", {Str("%5s|%-3d|"), VarArrayOf({Str("ab"), Variant(7)})}, Str("   ab|7  |")},
      {"Format", {Str("%x %u"), VarArrayOf({Variant(255), I64(3000000000LL)})}, Str("FF 3000000000")},
      {"Format", {Str("%1:s %0:s"), VarArrayOf({Str("a"), Str("b")})}, Str("b a")},
      {"Format", {Str("100%%"), VarArrayOf(std::vector<Variant>{})}, Str("100%")},
      {"FormatFloat", {Str("0.00"), Variant(1234.5)}, Str("1234,50")},
      {"FormatFloat", {Str("#,##0.00"), Variant(1234.5)}, Variant(String("1") + nbsp + "234,50")},
      {"FormatFloat", {Str("0.##"), Str("2,5")}, Str("2,5")},  // a numeric text is read as a number
      {"FormatDateTime", {Str("dd-mm-yyyy"), DateV(kMoment)}, Str("12-12-2026")},
      {"FormatDateTime", {Str("hh:nn"), DateV(kMoment)}, Str("10:30")},
      {"FormatDateTime", {Str("dd-mm-yyyy"), Str("01.02.2025")}, Str("01-02-2025")},  // a date text
      {"FormatMaskText", {Str("(000) 000-00-00;0;_"), Str("9161234567")}, Str("(916) 123-45-67")},
  });
}

TEST_F(SysFunctions, Dates) {
  // Fixes the current time so that the three clock functions have known answers: Date gives the
  // whole part 46368, Time the fraction 0.4375 and Now both. TearDown puts the real clock back.
  SetClock([] { return kMoment; });
  // DayOfWeek counts from Sunday as 1, so the Saturday kDay gives 7 and the day after it 1. Of the
  // two century years 1900 is no leap year and 2000 is one, because only the latter divides by
  // 400.
  RunCases({
      {"EncodeDate", {Variant(2026), Variant(12), Variant(12)}, DateV(kDay)},
      {"EncodeDate", {Variant(1899), Variant(12), Variant(30)}, DateV(0)},
      {"EncodeTime", {Variant(10), Variant(30), Variant(0), Variant(0)}, DateV(0.4375)},
      {"Date", {}, DateV(kDay)},
      {"Time", {}, DateV(0.4375)},
      {"Now", {}, DateV(kMoment)},
      {"DayOfWeek", {DateV(kDay)}, Variant(7)},
      {"DayOfWeek", {DateV(kDay + 1)}, Variant(1)},
      {"IsLeapYear", {Variant(2024)}, Variant(true)},
      {"IsLeapYear", {Variant(2023)}, Variant(false)},
      {"IsLeapYear", {Variant(1900)}, Variant(false)},
      {"IsLeapYear", {Variant(2000)}, Variant(true)},
      {"DaysInMonth", {Variant(2024), Variant(2)}, Variant(29)},
      {"DaysInMonth", {Variant(2023), Variant(2)}, Variant(28)},
      {"DaysInMonth", {Variant(2023), Variant(4)}, Variant(30)},
      {"DaysInMonth", {Variant(2023), Variant(12)}, Variant(31)},
  });
}

TEST_F(SysFunctions, Strings) {
  // Positions count from 1. Copy treats a start of 0 like 1, cuts a count that is too long and
  // gives an empty text when the start lies past the end. Pos of an empty text is 0. NameCase
  // raises a letter at the start or after a blank but not after a hyphen. Length of an array is
  // the size of its first dimension: bounds 0 to 2 give 3.
  RunCases({
      {"Length", {Str("abc")}, Variant(3)},
      {"Length", {Str("")}, Variant(0)},
      {"Length", {Variant(1234)}, Variant(4)},  // the integer's text
      {"Length", {VarArrayCreate({1, 5}, varVariant)}, Variant(5)},
      {"Length", {VarArrayCreate({0, 2, 0, 9}, varInteger)}, Variant(3)},  // first dimension
      {"Copy", {Str("abc"), Variant(2), Variant(10)}, Str("bc")},
      {"Copy", {Str("abc"), Variant(0), Variant(2)}, Str("ab")},
      {"Copy", {Str("abc"), Variant(5), Variant(1)}, Str("")},
      {"Copy", {Str("привет"), Variant(3), Variant(2)}, Str("ив")},
      {"Pos", {Str("b"), Str("abc")}, Variant(2)},
      {"Pos", {Str("z"), Str("abc")}, Variant(0)},
      {"Pos", {Str(""), Str("abc")}, Variant(0)},
      {"Uppercase", {Str("привет, abc")}, Str("ПРИВЕТ, ABC")},
      {"Lowercase", {Str("ПРИВЕТ, ABC")}, Str("привет, abc")},
      {"Trim", {Str("\t a b \r\n")}, Str("a b")},
      {"NameCase", {Str("иВАН пЕТРОВ")}, Str("Иван Петров")},
      {"NameCase", {Str("john SMITH-jones")}, Str("John Smith-jones")},
      {"NameCase", {Str("")}, Str("")},
      {"Chr", {Variant(65)}, Str("A")},
      {"Chr", {Variant(1071)}, Str("Я")},
      {"Ord", {Str("A")}, Variant(65)},
      {"Ord", {Str("Яблоко")}, Variant(1071)},
      {"Ord", {Variant(7)}, Variant(int('7'))},  // the first character of the value's text
  });
  // Case-insensitive, in the user's collation: only the sign is meant.
  const struct {
    // The rows with ё show that it sorts after е as a letter of its own: ёлка follows Ель,
    // although the third letter к comes before ь.
    const char* a;
    const char* b;
    int sign;
  } compares[] = {{"abc", "ABC", 0}, {"a", "b", -1}, {"b", "A", 1}, {"ёлка", "Ель", 1}, {"Ель", "ёлка", -1}};
  for (const auto& c : compares) {
    const int r = Call("CompareText", {Str(c.a), Str(c.b)}).AsInteger();
    // Reduces the result to -1, 0 or 1, because the size of the number is not part of the promise.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " ~ " << c.b;
  }
}

TEST_F(SysFunctions, Mathematics) {
  const double pi = 3.1415926535897932385;
  // Round sends halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Trunc
  // and Int both cut towards zero, but Trunc answers a whole number and Int a Double. Abs answers
  // a Double even for an integer, and Frac keeps the sign of its argument.
  RunCases({
      {"Round", {Variant(2.5)}, Variant(2)},
      {"Round", {Variant(3.5)}, Variant(4)},
      {"Round", {Variant(-2.5)}, Variant(-2)},
      {"Round", {Variant(2.6)}, Variant(3)},
      {"Round", {Str("7,5")}, Variant(8)},
      {"Trunc", {Variant(2.7)}, Variant(2)},
      {"Trunc", {Variant(-2.7)}, Variant(-2)},
      {"Int", {Variant(2.7)}, Variant(2.0)},
      {"Int", {Variant(-2.7)}, Variant(-2.0)},
      {"Frac", {Variant(2.75)}, Variant(0.75)},
      {"Frac", {Variant(-2.75)}, Variant(-0.75)},
      {"Sqrt", {Variant(16)}, Variant(4.0)},
      {"Abs", {Variant(-5)}, Variant(5.0)},
      {"Abs", {Variant(2.5)}, Variant(2.5)},
      {"Sin", {Variant(pi / 2)}, Variant(1.0)},
      {"Cos", {Variant(0)}, Variant(1.0)},
      {"ArcTan", {Variant(1)}, Variant(pi / 4)},
      {"Tan", {Variant(pi / 4)}, Variant(std::sin(pi / 4) / std::cos(pi / 4))},
      {"Exp", {Variant(1)}, Variant(std::exp(1.0))},
      {"Ln", {Variant(std::exp(2.0))}, Variant(2.0)},
      {"Pi", {}, Variant(pi)},
  });
}

// Round and Trunc never keep only the low 32 bits of a larger number.
TEST_F(SysFunctions, RoundAndTruncBeyond32Bits) {
  // The type of the answer follows its size: an Integer while the number fits 32 bits, otherwise
  // an Int64. 2147483647.5 is a half that goes to the even 2147483648, one too many for an
  // Integer, whereas 2147483647.4 still fits.
  RunCases({
      {"Round", {Variant(3e9)}, I64(3000000000LL)},
      {"Round", {Variant(2147483647.4)}, Variant(2147483647)},
      {"Round", {Variant(2147483647.5)}, I64(2147483648LL)},
      {"Round", {Variant(-2147483648.0)}, Variant(int(-2147483647 - 1))},
      {"Round", {Variant(-2147483649.0)}, I64(-2147483649LL)},
      {"Trunc", {Variant(5e9 + 0.9)}, I64(5000000000LL)},
      {"Trunc", {Variant(-1e15 - 0.5)}, I64(-1000000000000000LL)},
  });
  for (const char* fn : {"Round", "Trunc"}) {
    // The greatest Int64 is about 9.22e18, so 9.3e18 lies just beyond it and has no whole-number
    // answer.
    for (double x : {1e19, -1e19, 9.3e18}) {
      try {
        Call(fn, {Variant(x)});
        // Reached only when the call returns, which means the overflow went unnoticed.
        ADD_FAILURE() << fn << " " << x << " gave a value";
      } catch (const EIntOverflow& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Integer overflow"));
      }
    }
  }
  // In an Integer variable the Int64 result is the overflow error of the
  // conversion, never a wrapped number.
  TfsVariable* i = Var(prog.get(), "i", fvtInt);
  // Round itself succeeds with 3000000000 here; it is the assignment to the Integer variable that
  // raises.
  EXPECT_THROW(i->SetValue(Call("Round", {Variant(3e9)})), EVariantOverflowError);
}

TEST_F(SysFunctions, Other) {
  // The Valid functions answer False where the matching conversion would raise, and with the same
  // limits: 2147483648 is no valid integer, just as StrToInt refuses it. ExtractFilePath ends the
  // path at the last slash, backslash or drive colon. VarType of an array is the array flag
  // together with the element type.
  RunCases({
      {"ValidInt", {Str("12")}, Variant(true)},
      {"ValidInt", {Str("-2147483648")}, Variant(true)},
      {"ValidInt", {Str("2147483648")}, Variant(false)},  // beyond StrToInt
      {"ValidInt", {Str("1,5")}, Variant(false)},
      {"ValidInt", {Str("")}, Variant(false)},
      {"ValidInt", {Variant::Null()}, Variant(false)},
      {"ValidFloat", {Str("1,5")}, Variant(true)},
      {"ValidFloat", {Str("1.5")}, Variant(false)},  // not the settings' separator
      {"ValidFloat", {Str("abc")}, Variant(false)},
      {"ValidDate", {Str("12.12.2026")}, Variant(true)},
      {"ValidDate", {Str("31.02.2026")}, Variant(false)},
      {"ValidDate", {Str("")}, Variant(false)},
      {"ValidDate", {DateV(kMoment)}, Variant(true)},  // through its date text
      {"ExtractFilePath", {Str("/home/shop/orders.txt")}, Str("/home/shop/")},
      {"ExtractFilePath", {Str("C:\\Shop\\forms\\order.fr3")}, Str("C:\\Shop\\forms\\")},
      {"ExtractFilePath", {Str("C:order.fr3")}, Str("C:")},
      {"ExtractFilePath", {Str("order.fr3")}, Str("")},
      {"VarType", {Variant(1)}, Variant(3)},
      {"VarType", {I64(1)}, Variant(20)},
      {"VarType", {Variant(1.5)}, Variant(5)},
      {"VarType", {Str("s")}, Variant(258)},
      {"VarType", {Variant(true)}, Variant(11)},
      {"VarType", {DateV(kDay)}, Variant(7)},
      {"VarType", {Variant::Null()}, Variant(1)},
      {"VarType", {Variant()}, Variant(0)},
      {"VarType", {VarArrayOf({Variant(1)})}, Variant(0x2000 | 12)},
  });

  // VarArrayCreate: bounds read pairwise, any number of dimensions.
  Variant a = Call("VarArrayCreate", {VarArrayOf({Variant(1), Variant(5)}), Variant(varInteger)});
  // The array flag and the element type are combined: 8192 + 3 = 8195.
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 5);
  // The four numbers are read as the pairs 0..1 and -1..2 and give two dimensions; a low bound may
  // be negative. The 12 is varVariant, the type of the elements.
  Variant b = Call("VarArrayCreate", {VarArrayOf({Variant(0), Variant(1), Variant(-1), Variant(2)}), Variant(12)});
  EXPECT_EQ(VarArrayDimCount(b), 2);
  EXPECT_EQ(VarArrayLowBound(b, 2), -1);
  EXPECT_EQ(VarArrayHighBound(b, 2), 2);

  // Random stays in [0, 1) and is not constant; Randomize reseeds.
  Call("Randomize");
  // Each starts at the opposite end of the range, so the first number drawn replaces both.
  double lo = 1, hi = 0;
  for (int k = 0; k < 1000; ++k) {
    const Variant r = Call("Random");
    ASSERT_EQ(VarType(r), varDouble);
    lo = std::min(lo, r.AsDouble());
    hi = std::max(hi, r.AsDouble());
  }
  EXPECT_GE(lo, 0.0);
  EXPECT_LT(hi, 1.0);
  // For evenly spread numbers the chance that a thousand draws all miss the lowest tenth is 0.9 to
  // the power 1000, about 1e-46, so this check and the next do not fail by bad luck.
  EXPECT_LT(lo, 0.1);
  EXPECT_GT(hi, 0.9);

  // ShowMessage hands the value's text to the host.
  std::vector<String> shown;
  // The setter returns the procedure that was in place. It is put back below, before shown goes
  // out of scope, because the new one holds a reference to that local.
  TfsShowMessageProc old = fsSetShowMessageProc([&shown](const String& s) { shown.push_back(s); });
  Call("ShowMessage", {Variant(2.5)});
  Call("ShowMessage", {Variant::Null()});
  fsSetShowMessageProc(old);
  // The number is shown with the settings' comma, and Null is shown as an empty text and raises no
  // error.
  EXPECT_EQ(shown, (std::vector<String>{QStringLiteral("2,5"), String()}));
}

// Procedures with var parameters write their results back.
TEST_F(SysFunctions, VarParametersComeBack) {
  // after lists the whole argument list following the call, so value parameters are shown to be
  // unchanged too. A start of 0 deletes nothing, an insert position past the end appends, and
  // SetLength fills up with blanks. In the DecodeTime row half a day plus 1.5 seconds is 12:00:01
  // and 500 milliseconds.
  const struct {
    const char* fn;
    std::vector<Variant> args;
    std::vector<Variant> after;
  } cases[] = {
      {"Delete", {Str("abcdef"), Variant(2), Variant(3)}, {Str("aef"), Variant(2), Variant(3)}},
      {"Delete", {Str("abc"), Variant(3), Variant(10)}, {Str("ab"), Variant(3), Variant(10)}},
      {"Delete", {Str("abc"), Variant(0), Variant(1)}, {Str("abc"), Variant(0), Variant(1)}},
      {"DeleteStr", {Str("abcdef"), Variant(1), Variant(2)}, {Str("cdef"), Variant(1), Variant(2)}},
      {"Insert", {Str("XY"), Str("abc"), Variant(2)}, {Str("XY"), Str("aXYbc"), Variant(2)}},
      {"Insert", {Str("!"), Str("abc"), Variant(99)}, {Str("!"), Str("abc!"), Variant(99)}},
      {"SetLength", {Str("abcdef"), Variant(3)}, {Str("abc"), Variant(3)}},
      {"SetLength", {Str("ab"), Variant(4)}, {Str("ab  "), Variant(4)}},
      {"SetLength", {Str("ab"), Variant(0)}, {Str(""), Variant(0)}},
      {"Inc", {Variant(5)}, {Variant(6)}},
      {"Inc", {Variant(5), Variant(10)}, {Variant(15), Variant(10)}},
      {"Inc", {Variant(2147483647)}, {I64(2147483648LL)}},  // variant addition widens
      {"Dec", {Variant(5)}, {Variant(4)}},
      {"Dec", {Variant(5), Variant(-3)}, {Variant(8), Variant(-3)}},
      {"Inc", {Variant(1.5), Variant(2)}, {Variant(3.5), Variant(2)}},
      {"DecodeDate",
       {DateV(kMoment), Variant(), Variant(), Variant()},
       {DateV(kMoment), Variant(2026), Variant(12), Variant(12)}},
      {"DecodeTime",
       {Variant(kDay + 0.5 + 1.5 / 86400), Variant(), Variant(), Variant(), Variant()},
       {Variant(kDay + 0.5 + 1.5 / 86400), Variant(12), Variant(0), Variant(1), Variant(500)}},
  };
  for (const auto& c : cases) {
    // The call writes into this copy, while the table row stays as it was for the label.
    std::vector<Variant> args = c.args;
    const std::string what = Describe(c.fn, c.args);
    // A procedure has no result, and its call answers Null.
    EXPECT_TRUE(Call(c.fn, args).IsNull()) << what;
    // Ends the test on a mismatch, since the loop below reads both lists by the same index.
    ASSERT_EQ(args.size(), c.after.size());
    for (size_t i = 0; i < args.size(); ++i) ExpectValue(args[i], c.after[i], what + " #" + std::to_string(i));
  }

  // SetLength on a Variant array moves its high bound to L - 1.
  std::vector<Variant> arr{VarArrayOf({Variant(1), Variant(2), Variant(3)}), Variant(5)};
  // The array has bounds 0 to 2, and the new length 5 moves the upper one to 4. The elements
  // already there stay, so number 2 is still 3.
  Call("SetLength", arr);
  EXPECT_EQ(VarArrayHighBound(arr[0], 1), 4);
  EXPECT_EQ(arr[0][2].AsInteger(), 3);
  // Shrinks the same array to one element, with 0 as both its lowest and highest index.
  arr[1] = Variant(1);
  Call("SetLength", arr);
  EXPECT_EQ(VarArrayHighBound(arr[0], 1), 0);
  EXPECT_EQ(Call("Length", {arr[0]}).AsInteger(), 1);
}

// Bad input is a clear error, never a made-up value.
TEST_F(SysFunctions, ErrorsOfBadInput) {
  const String longText(300, QLatin1Char('x'));
  // errorClass is compared by name, so a derived or a parent class does not pass for the one
  // listed. The month 65537 is there because cut to 16 bits it would be 1, a valid January. Ln
  // tells its two errors apart: 0 is a division by zero and -1 an invalid operation.
  const struct {
    const char* fn;
    std::vector<Variant> args;
    const char* errorClass;
    const char* message;  // nullptr: any text
  } cases[] = {
      // the empty text has no first character; only months 1..12 have a length
      {"Ord", {Str("")}, "ERangeError", "Range check error"},
      {"DaysInMonth", {Variant(2024), Variant(0)}, "ERangeError", "Range check error"},
      {"DaysInMonth", {Variant(2024), Variant(13)}, "ERangeError", "Range check error"},
      {"DaysInMonth", {Variant(2024), Variant(-1)}, "ERangeError", "Range check error"},
      // Null and array arguments of Format are not taken as 0
      {"Format", {Str("%d"), VarArrayOf({Variant::Null()})}, "EVariantTypeCastError", nullptr},
      {"Format", {Str("%s"), VarArrayOf({VarArrayOf({Variant(1)})})}, "EVariantTypeCastError", nullptr},
      {"Format", {Str("%d %d"), VarArrayOf({Variant(1)})}, "EConvertError", "No argument for format '%d %d'"},
      {"Format",
       {Str("%d"), VarArrayOf({Str("x")})},
       "EConvertError",
       "Format '%d' invalid or incompatible with argument"},
      // conversions of texts
      {"StrToInt", {Str("abc")}, "EConvertError", "'abc' is not a valid integer value"},
      {"StrToInt", {Str("2147483648")}, "EConvertError", "'2147483648' is not a valid integer value"},
      {"StrToInt64", {Str("1e3")}, "EConvertError", "'1e3' is not a valid integer value"},
      {"StrToFloat", {Str("1.5")}, "EConvertError", "'1.5' is not a valid floating point value"},
      {"StrToDate", {Str("31.02.2026")}, "EConvertError", nullptr},
      {"StrToTime", {Str("25:00")}, "EConvertError", nullptr},
      {"StrToBool", {Str("yes")}, "EConvertError", "'yes' is not a valid boolean value"},
      // arguments that do not convert
      {"IntToStr",
       {Variant::Null()},
       "EVariantTypeCastError",
       "Could not convert variant of type (Null) into type (Int64)"},
      {"FloatToStr", {Str("abc")}, "EVariantTypeCastError", nullptr},
      {"Length", {Variant::Null()}, "EVariantTypeCastError", nullptr},
      {"Copy", {Str("abc"), Str("x"), Variant(1)}, "EVariantTypeCastError", nullptr},
      // dates that do not exist; Word parameters outside 0..65535
      {"EncodeDate", {Variant(2023), Variant(2), Variant(29)}, "EConvertError", "Invalid argument to date encode"},
      {"EncodeDate", {Variant(2024), Variant(65537), Variant(1)}, "ERangeError", "Range check error"},
      {"EncodeTime",
       {Variant(24), Variant(0), Variant(0), Variant(0)},
       "EConvertError",
       "Invalid argument to time encode"},
      {"IsLeapYear", {Variant(-1)}, "ERangeError", "Range check error"},
      // characters
      {"Chr", {Variant(70000)}, "ERangeError", "Range check error"},
      {"Chr", {Variant(-1)}, "ERangeError", "Range check error"},
      // mathematics
      {"Sqrt", {Variant(-1)}, "EInvalidOp", "Invalid floating point operation"},
      {"Ln", {Variant(0)}, "EZeroDivide", "Floating point division by zero"},
      {"Ln", {Variant(-1)}, "EInvalidOp", "Invalid floating point operation"},
      {"Exp", {Variant(1000)}, "EOverflow", "Floating point overflow"},
      // the rest
      {"SetLength", {Variant(5), Variant(3)}, "EVariantInvalidArgError", "Variant is not an array"},
      {"SetLength", {Str("abc"), Variant(-1)}, "ERangeError", "Range check error"},
      {"VarArrayCreate", {VarArrayOf({Variant(1)}), Variant(12)}, "EVariantArrayCreateError", nullptr},
      {"VarArrayCreate", {Variant(5), Variant(12)}, "EVariantInvalidArgError", nullptr},
      {"RaiseException", {Str("Нет такого заказа")}, "Exception", "Нет такого заказа"},
      {"CreateOleObject", {Str("Excel.Application")}, "EOleSysError", "Invalid class string"},
  };
  for (const auto& c : cases) {
    std::vector<Variant> args = c.args;
    const std::string what = Describe(c.fn, c.args);
    try {
      const Variant r = Call(c.fn, args);
      // Reached only when no exception came; the value shown is the answer that should not exist.
      ADD_FAILURE() << what << " gave " << Show(r);
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName().toStdString(), c.errorClass) << what << ": " << e.Message().toStdString();
      // Rows without a message fix only the class of the error.
      if (c.message) {
        EXPECT_EQ(e.Message().toStdString(), c.message) << what;
      }
    }
  }

  // Format takes long texts whole.
  const String formatted = Call("Format", {Str("[%s]"), VarArrayOf({Variant(longText)})}).AsString();
  // The result has 302 characters: the text and its two brackets.
  EXPECT_EQ(formatted, QStringLiteral("[") + longText + QStringLiteral("]"));
  // The same holds for a text that carries the type code varOleStr.
  EXPECT_EQ(Call("Format", {Str("%s"), VarArrayOf({Variant::FromText(longText, varOleStr)})}).AsString(), longText);
}

// The functions inside hand-built program trees: a call statement writes a
// var parameter back into the script's variable, a default comes from the
// declaration, and RaiseException is caught by a try statement that fills
// the two exception variables.
TEST_F(SysFunctions, CalledFromAProgram) {
  // The tree helpers take a plain pointer; the fixture keeps the ownership.
  TfsScript* p = prog.get();
  TfsVariable* i = Var(p, "i", fvtInt, Variant(1));
  TfsVariable* s = Var(p, "s", fvtString, Str("Заказ 15"));
  // These are the items registered by the bindings, so the tree nodes refer to the same methods
  // that a compiled script would.
  TfsMethodHelper* inc = Method("Inc");
  TfsMethodHelper* del = Method("Delete");
  TfsMethodHelper* raise = Method("RaiseException");
  TfsMethodHelper* strToFloat = Method("StrToFloat");
  TfsVariable* total = Var(p, "total", fvtFloat, Variant(0));

  // Written with tb:: because the fixture's own Call would be found first. The default step is put
  // into the tree as a constant, taken from the declaration, so i goes from 1 to 2.
  p->Statement()->Add(tb::Call(p, Path(p, {inc}, {{Expr(p, {i}), Const(p, inc->Params(1)->DefValue())}})));
  // Adds 40 to the 2 left by the statement before, which gives the 42 checked below; it works only
  // if the first call wrote i back.
  p->Statement()->Add(tb::Call(p, Path(p, {inc}, {{Expr(p, {i}), Const(p, Variant(40))}})));
  // Removes six characters from the first one on, the word of five letters and the blank, which
  // leaves 15.
  p->Statement()->Add(tb::Call(p, Path(p, {del}, {{Expr(p, {s}), Const(p, Variant(1)), Const(p, Variant(6))}})));
  // The text uses the settings' comma: 1,25 is read as 1.25, and twice that is 2.5.
  p->Statement()->Add(
      Assign(p, total, Expr(p, {Path(p, {strToFloat}, {{Const(p, Str("1,25"))}}), Op{"*"}, Variant(2)})));
  // The handler part is empty, so the exception ends here and Execute returns normally; its class
  // and message remain in the two variables.
  p->Statement()->Add(Try(p, true, {tb::Call(p, Path(p, {raise}, {{Const(p, Str("boom"))}}))}, {}));
  // Up to here the tree was only built; the statements now run in the order in which they were
  // added.
  p->Execute();

  EXPECT_EQ(i->GetValue().AsInteger(), 42);
  EXPECT_EQ(s->GetValue().AsString(), QStringLiteral("15"));
  EXPECT_DOUBLE_EQ(total->GetValue().AsDouble(), 2.5);
  EXPECT_EQ(p->Variables(QStringLiteral("ExceptionMessage")).AsString(), QStringLiteral("boom"));
  EXPECT_EQ(p->Variables(QStringLiteral("ExceptionClassName")).AsString(), QStringLiteral("Exception"));
}

// A conversion called with its one argument as it is (a compiled call of
// one argument) answers as the call through its parameter: the same value
// of the same type, or the same error. A handler set afterwards is the one
// called, by either way.
TEST_F(SysFunctions, OneArgumentCallsAgreeWithParameterCalls) {
  // The functions of the category ctConv except VarToStr.
  const char* const functions[] = {"IntToStr",  "FloatToStr",    "DateToStr",  "TimeToStr",  "DateTimeToStr",
                                   "BoolToStr", "StrToInt",      "StrToInt64", "StrToFloat", "StrToDate",
                                   "StrToTime", "StrToDateTime", "StrToBool"};
  // Includes values that several of the functions refuse, such as Null, a word and an array,
  // because the errors have to agree as well. With 13 functions and 15 values the loop compares
  // 195 pairs.
  const Variant args[] = {Variant::Null(),   Variant(),     Str(""),
                          Str("Сумма"),      Str("1,5"),    Str(" -17"),
                          Str("12.12.2026"), Str("true"),   Variant(12.34),
                          Variant(-0.0),     Variant(7),    I64(9007199254740993LL),
                          DateV(kMoment),    Variant(true), VarArrayOf({Variant(1)})};
  // Turns a call into one text, whether it returns or raises. The type code goes in front of a
  // value, so the Integer 7, 3:7, is not taken for the Double 7, 5:7.
  auto outcome = [](const std::function<Variant()>& call) {
    try {
      const Variant r = call();
      return std::to_string(VarType(r)) + ":" + Show(r);
    } catch (const Exception& e) {
      return e.ClassName().toStdString() + ":" + e.Message().toStdString();
    }
  };
  for (const char* fn : functions) {
    TfsMethodHelper* m = Method(fn);
    // Checks the handler too, since the loop below dereferences it.
    ASSERT_TRUE(m && m->OneArgHandler()) << fn;
    for (const Variant& a : args) {
      // This way hands the argument straight to the function and leaves the parameter items
      // untouched; the call it is compared with goes through them.
      const std::string direct = outcome([&] { return (*m->OneArgHandler())(a); });
      EXPECT_EQ(direct, outcome([&] { return Call(fn, {a}); })) << Describe(fn, {a});
    }
  }

  TfsMethodHelper* m = Method("IntToStr");
  m->SetHandler(TfsCallMethodNewEvent([](TObject*, TClass, const String&, TfsMethodHelper*) { return Str("own"); }));
  // Setting a handler drops the direct one. Otherwise compiled calls of one argument would go on
  // running the old function while other calls ran the new one.
  EXPECT_EQ(m->OneArgHandler(), nullptr);
  EXPECT_EQ(Call("IntToStr", {Variant(5)}).AsString(), QStringLiteral("own"));
  // Only a function of one value parameter takes such a handler.
  TfsMethodHelper* copy = Method("Copy");
  copy->SetOneArgHandler([](const Variant&) { return Variant(0); });
  // Copy takes three parameters, so the setter ignores the handler without raising an error, and a
  // caller can tell only by asking for it.
  EXPECT_EQ(copy->OneArgHandler(), nullptr);
}
