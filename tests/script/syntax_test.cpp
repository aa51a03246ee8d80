/*
 * Checks the parts that a compiler of scripts rests on: reading declarations, deciding which types
 * go together, turning literals and positions into values, and passing variants as argument lists.
 * Most tests walk a table of cases, and the type code of a result counts as much as its value. The
 * ScriptSyntax tests use the fixture's program, since type, constant and class names are resolved
 * in it; the remaining tests call plain functions and need no program. Two small classes, one
 * derived from the other, supply the hierarchy for the class rules.
 */
#include "script/Syntax.h"
#include "script_fixture.h"
#include "script/ClassBindings.h"

#include <memory>

namespace {

// What one parsed parameter must look like. A parameter without a default has Null in def, so Null
// cannot be told from a missing default by the value alone; optional decides.
struct ParamExpect {
  const char* name;
  bool byRef;
  bool optional;
  Variant def;
  TfsVarType type;
};

class ScriptSyntax : public ScriptFixture {};

}  // namespace

TEST_F(ScriptSyntax, ParseMethodSyntax) {
  // Must be registered before the parsing, so that the default MyConst in the last row resolves to
  // 7. The name Unknown in the same row resolves to nothing, which leaves that parameter required
  // and its default Null.
  prog->AddConst(QStringLiteral("MyConst"), QStringLiteral("Integer"), Variant(7));
  // typeName is the type as the declaration spells it, so "string" keeps its small letter; it is
  // empty for a procedure.
  struct Case {
    const char* syntax;
    const char* name;
    bool macro;
    const char* typeName;
    std::vector<ParamExpect> params;
  } cases[] = {
      {"procedure Inc(var i: Integer; incr: Integer = 1)",
       "Inc",
       false,
       "",
       {{"i", true, false, Variant::Null(), fvtInt}, {"incr", false, true, Variant(1), fvtInt}}},
      {"macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
       "SUM",
       true,
       "Variant",
       {{"Expr", false, false, Variant::Null(), fvtVariant},
        {"Band", false, true, Variant(0), fvtVariant},
        {"Flags", false, true, Variant(0), fvtInt}}},
      {"function BoolToStr(B: Boolean): string;",
       "BoolToStr",
       false,
       "string",
       {{"B", false, false, Variant::Null(), fvtBool}}},
      {"procedure Randomize", "Randomize", false, "", {}},
      {"function Pi: Extended", "Pi", false, "Extended", {}},
      {"function E(): Integer", "E", false, "Integer", {}},
      // in a group only the last name carries the default
      {"function F(a, b: Integer = 5): Integer",
       "F",
       false,
       "Integer",
       {{"a", false, false, Variant::Null(), fvtInt}, {"b", false, true, Variant(5), fvtInt}}},
      {"procedure G(const x: Integer = -5; var s, t: String)",
       "G",
       false,
       "",
       {{"x", false, true, Variant(-5), fvtInt},
        {"s", true, false, Variant::Null(), fvtString},
        {"t", true, false, Variant::Null(), fvtString}}},
      {"procedure H(s: String = 'a''b'; n: Integer = $FF; big: Int64 = -3000000000; f: Double = 1.5)",
       "H",
       false,
       "",
       {{"s", false, true, Variant(QStringLiteral("a'b")), fvtString},
        {"n", false, true, Variant(255), fvtInt},
        {"big", false, true, Variant(static_cast<long long>(-3000000000LL)), fvtInt64},
        {"f", false, true, Variant(1.5), fvtFloat}}},
      {"procedure K(c: Integer = MyConst; d: Integer = Unknown)",
       "K",
       false,
       "",
       {{"c", false, true, Variant(7), fvtInt}, {"d", false, false, Variant::Null(), fvtInt}}},
  };
  for (const Case& c : cases) {
    // The parser hands the new item to the caller and does not add it to the program, so the
    // pointer here has to free it.
    std::unique_ptr<TfsCustomVariable> d(ParseMethodSyntax(QString::fromLatin1(c.syntax), prog.get()));
    SCOPED_TRACE(c.syntax);
    EXPECT_EQ(d->Name(), QString::fromLatin1(c.name));
    EXPECT_EQ(d->IsMacro(), c.macro);
    EXPECT_EQ(d->TypeName(), QString::fromLatin1(c.typeName));
    // Must stop the test on a mismatch, because the loop below indexes the expected parameters by
    // the parsed count.
    ASSERT_EQ(d->Count(), int(c.params.size()));
    for (int i = 0; i < d->Count(); ++i) {
      TfsParamItem* p = d->Params(i);
      EXPECT_EQ(p->Name(), QString::fromLatin1(c.params[i].name));
      EXPECT_EQ(p->IsVarParam(), c.params[i].byRef) << i;
      EXPECT_EQ(p->IsOptional(), c.params[i].optional) << i;
      EXPECT_TRUE(VarSameValue(p->DefValue(), c.params[i].def)) << i << " " << qPrintable(VarToStr(p->DefValue()));
      // The type code matters for literals: $FF has to be the Integer 255 and -3000000000 an
      // Int64.
      EXPECT_EQ(p->DefValue().VType(), c.params[i].def.VType()) << i;
      EXPECT_EQ(p->Typ(), c.params[i].type) << i;
    }
  }
  std::unique_ptr<TfsCustomVariable> pi(ParseMethodSyntax(QStringLiteral("function Pi: Extended"), prog.get()));
  // The name Extended is looked up among the program's registered types, which gives fvtFloat.
  EXPECT_EQ(pi->Typ(), fvtFloat);
  std::unique_ptr<TfsCustomVariable> sum(
      ParseMethodSyntax(QStringLiteral("macrofunction SUM(Expr: Variant): Variant"), prog.get()));
  EXPECT_EQ(sum->Typ(), fvtVariant);
  EXPECT_EQ(sum->GetNumberOfRequiredParams(), 1);
}

TEST_F(ScriptSyntax, TypesCompatible) {
  const TfsVarType all[] = {fvtInt,   fvtBool,    fvtFloat, fvtChar,        fvtString, fvtClass,
                            fvtArray, fvtVariant, fvtEnum,  fvtConstructor, fvtInt64};
  // Rows: T1; the string lists the compatible T2 by initial:
  // i int, b bool, f float, c char, s string, C class, a array, v variant,
  // e enum, k constructor, I int64.
  struct Row {
    // t1 is the first argument of TypesCompatible, and the order matters: a Variant accepts a
    // constructor, but a constructor in first place accepts nothing, not even a Variant.
    TfsVarType t1;
    const char* ok;
  } rows[] = {
      {fvtInt, "ifveI"},  {fvtBool, "bv"},      {fvtFloat, "ifvI"},  {fvtChar, "csv"},
      {fvtString, "csv"}, {fvtClass, "v"},      {fvtArray, "av"},    {fvtVariant, "ibfcsCaveki"},
      {fvtEnum, "ivIe"},  {fvtConstructor, ""}, {fvtInt64, "ifveI"},
  };
  // Entry k is the letter for all[k], so both arrays must keep the same order and the length 11
  // used by the loop.
  const char letters[] = {'i', 'b', 'f', 'c', 's', 'C', 'a', 'v', 'e', 'k', 'I'};
  for (const Row& r : rows) {
    for (int k = 0; k < 11; ++k) {
      String ok = QString::fromLatin1(r.ok);
      // The text of the Variant row has no capital I, so Int64 is added here; with it a Variant
      // accepts all eleven types.
      if (r.t1 == fvtVariant) ok += QLatin1Char('I');
      const bool expected = ok.contains(QLatin1Char(letters[k]));
      // Both sides carry the same type name, so the pair of two enumerations counts as compatible;
      // differing names are tried after the loop.
      TfsTypeRec a{r.t1, QStringLiteral("TE")}, b{all[k], QStringLiteral("TE")};
      EXPECT_EQ(TypesCompatible(a, b, prog.get()), expected) << int(r.t1) << " vs " << int(all[k]);
    }
  }
  // enumerations of different types do not mix
  EXPECT_FALSE(TypesCompatible({fvtEnum, QStringLiteral("TA")}, {fvtEnum, QStringLiteral("TB")}, prog.get()));
  // Type names of enumerations are compared without regard to case.
  EXPECT_TRUE(TypesCompatible({fvtEnum, QStringLiteral("TA")}, {fvtEnum, QStringLiteral("ta")}, prog.get()));
}

namespace {

class TAnimal : public TObject {
  RTL_CLASS(TAnimal, TObject)
};
class TDog : public TAnimal {
  RTL_CLASS(TDog, TAnimal)
};

}  // namespace

TEST_F(ScriptSyntax, ClassesAndAssignCompatibility) {
  // The ancestor is given by name, and TAnimal is registered before the class that names it.
  prog->AddClass(TAnimal::StaticClass(), QStringLiteral("TObject"));
  prog->AddClass(TDog::StaticClass(), QStringLiteral("TAnimal"));
  const TfsTypeRec animal{fvtClass, QStringLiteral("TAnimal")}, dog{fvtClass, QStringLiteral("TDog")};
  // The first type is the one that receives: a TDog fits where a TAnimal is wanted, but not the
  // other way round, and a class the program does not know does not fit.
  EXPECT_TRUE(TypesCompatible(animal, dog, prog.get()));
  EXPECT_FALSE(TypesCompatible(dog, animal, prog.get()));
  EXPECT_FALSE(TypesCompatible(animal, {fvtClass, QStringLiteral("TUnknown")}, prog.get()));

  TfsVariable i(QStringLiteral("i"), fvtInt, String()), f(QStringLiteral("f"), fvtFloat, String()),
      i64(QStringLiteral("j"), fvtInt64, String());
  EXPECT_FALSE(AssignCompatible(&i, &f, prog.get()));  // a float never goes into an Integer
  EXPECT_TRUE(AssignCompatible(&f, &i, prog.get()));
  EXPECT_TRUE(AssignCompatible(&i64, &f, prog.get()));
  // An Int64 may go into an Integer as far as types are concerned. Whether the number fits is
  // decided when the value is assigned, where 5000000000 raises an error.
  EXPECT_TRUE(AssignCompatible(&i, &i64, prog.get()));
}

TEST(ScriptLiterals, ParserStringToVariant) {
  // The empty text gives Null, but two quotes give an empty string. Whole numbers take the
  // smallest type that holds them: 2147483647 is an Integer, 2147483648 an Int64, and a number of
  // twenty nines no longer fits an Int64 and becomes a Double.
  struct Case {
    const char* text;
    Variant value;
  } cases[] = {
      {"", Variant::Null()},
      {"'abc'", Variant(QStringLiteral("abc"))},
      {"''", Variant(String())},
      {"$FF", Variant(255)},
      {"2147483647", Variant(2147483647)},
      {"2147483648", Variant(static_cast<long long>(2147483648LL))},
      {"3000000000", Variant(static_cast<long long>(3000000000LL))},
      {"-5", Variant(-5)},
      {"-2147483648", Variant(Integer(-2147483647 - 1))},
      // outside 32 bits a negative literal stays whole
      {"-3000000000", Variant(static_cast<long long>(-3000000000LL))},
      {"1.5", Variant(1.5)},
      {"1.5E3", Variant(1500.0)},
      {"99999999999999999999", Variant(1e20)},
  };
  for (const Case& c : cases) {
    const Variant v = ParserStringToVariant(QString::fromLatin1(c.text));
    EXPECT_EQ(v.VType(), c.value.VType()) << c.text;
    EXPECT_TRUE(VarSameValue(v, c.value)) << c.text << " -> " << qPrintable(VarToStr(v));
  }
  EXPECT_THROW(ParserStringToVariant(QStringLiteral("abc")), EConvertError);
}

TEST(ScriptLiterals, PositionTexts) {
  // The text has the line first and the column second, while the point holds the column in X and
  // the line in Y.
  TPoint p = fsPosToPoint(QStringLiteral("12:34"));
  EXPECT_EQ(p.X, 34);
  EXPECT_EQ(p.Y, 12);
  // The empty text means no position and gives 0, 0; a text with one half missing is an error.
  p = fsPosToPoint(String());
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Y, 0);
  for (const char* bad : {"12", "a:1", "1:b", ":"})
    EXPECT_THROW(fsPosToPoint(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(ScriptArgLists, VariantArraysBecomeArgumentLists) {
  // Longer than 255 characters, so passing it on as a short string would lose its end.
  const String longText(300, QLatin1Char('x'));
  const Variant args = VarArrayOf({Variant(7), Variant(QStringLiteral("z")), Variant(2.5), Variant(true),
                                   Variant(static_cast<long long>(5000000000LL)), Variant(longText), Variant()});
  std::vector<TVarRec> list = VariantToVarRec(args);
  ASSERT_EQ(list.size(), 7u);
  // The last entry shows that an Unassigned element is passed as an integer.
  const unsigned char kinds[] = {TVarRec::vtInteger, TVarRec::vtUnicodeString, TVarRec::vtExtended, TVarRec::vtBoolean,
                                 TVarRec::vtInt64,   TVarRec::vtUnicodeString, TVarRec::vtInteger};
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].VType, kinds[i]) << i;
  // texts are never cut
  EXPECT_EQ(Format(QStringLiteral("%s"), {list[5]}).size(), 300);
  EXPECT_EQ(Format(QStringLiteral("%d-%s"), {list[0], list[1]}), QStringLiteral("7-z"));
  // Six of the elements come back as they went in. Number 6 was Unassigned and went as an integer,
  // so it is exempt.
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_TRUE(VarSameValue(VarRecToVariant(list[i]), VarArrayGet(args, {int(i)})) || i == 6) << i;
  // Empties the list, so it has to follow the last use of its entries.
  ClearVarRec(list);
  EXPECT_TRUE(list.empty());

  // Null and arrays are no arguments
  for (const Variant& bad : {Variant::Null(), VarArrayOf({Variant(1)}), VarFromObject(nullptr)})
    EXPECT_THROW(VariantToVarRec(VarArrayOf({bad})), EVariantError);
  // A variant that is no array gives an empty list, not an error and not a list of one.
  EXPECT_TRUE(VariantToVarRec(Variant(5)).empty());

  EXPECT_TRUE(VarRecToVariant(TVarRec("text")).IsNull());  // character pointers give Null
  EXPECT_TRUE(VarRecToVariant(TVarRec(static_cast<const void*>(nullptr))).IsNull());
  EXPECT_EQ(VarRecToVariant(TVarRec(QChar(u'q'))).AsString(), QStringLiteral("q"));
  EXPECT_EQ(VarRecToVariant(TVarRec(Currency::FromRaw(12345))).VType(), varCurrency);
}

// One definition for each class declared with RTL_CLASS above.
RTL_CLASS_IMPL(TAnimal)
RTL_CLASS_IMPL(TDog)
