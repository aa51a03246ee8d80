// The filter language of the grid's filter row on mutated and hostile texts:
// every text reads into a filter record or is refused with a filter error
// that has a message, for every value type and default operator. Each
// structured case is timed per value type.
//
//   gridfilter_fuzz [INPUTS] [SEED]

#include "gridfilter/FilterConsts.h"
#include "gridfilter/STFilterExpression.h"
#include "tests/support/fuzz/Fuzz.h"

namespace {

const char* const kSeeds[] = {
    "> 5 and < 10", "~ 'abc%' or = Null", "in (1,2,3)", "not in ('a', 'b''c')", "!~ ab", "New York",
    "= 12.03.2024 or > 01.01.2024", "<> null & != 3,5", "NOT LIKE x | ~y", "= 'a' or 'b'",
};

constexpr char kSpecial[] = " !\"&'()+,-.<=>|~%nNoOtTaAdDiIlLkK0123456789";

constexpr TSTOperandTypeEh kTypes[] = {botString, botNumber, botDateTime, botBoolean};
constexpr const char* kTypeNames[] = {"string", "number", "date", "boolean"};

// Reads the text as a filter of a column of the type, with each default
// operator.
void ReadAs(const String& Text, TSTOperandTypeEh Type) {
  for (TSTFilterDefaultOperatorEh def : {fdoAuto, fdoEqual, fdoBeginsWith, fdoContains}) {
    TSTFilterExpressionEh e;
    e.ExpressionType = Type;
    try {
      ParseSTFilterExpressionEh(Text, e, def);
    } catch (const ESTFilterError& x) {
      if (x.Message().isEmpty()) throw;
    }
  }
}

void Read(const QByteArray& Text) {
  const String text = String::fromUtf8(Text);
  for (TSTOperandTypeEh type : kTypes) ReadAs(text, type);
}

// A structured case: one text is one case per value type (each read with
// every default operator), so that the time of a case is that of one text.
void RunCase(fuzz::TFuzz& F, const std::string& Name, const QByteArray& Text) {
  const String text = String::fromUtf8(Text);
  for (size_t t = 0; t < std::size(kTypes); ++t)
    F.Run(Name + " (" + kTypeNames[t] + ")", [&] { ReadAs(text, kTypes[t]); });
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261105u);
  const auto cases = fuzz::Hostile(
      "!~(),' &|<>=", [](const QByteArray& Value) { return "= " + Value + " or > " + Value; },
      [](int Depth) { return fuzz::Nest("(", "1", ")", Depth); });
  for (const fuzz::TCase& c : cases) RunCase(f, c.Name, c.Input);
  for (int n : {100, 1000000}) {
    if (n > 100 && !fuzz::Full()) break;
    RunCase(f, "a chain of " + std::to_string(n) + " '!'", QByteArray(n, '!') + "x");
    RunCase(f, "a value of " + std::to_string(n) + " NOTs", "~, " + QByteArray("not ").repeated(n / 4));
    RunCase(f, "a list of " + std::to_string(n) + " values", "in (" + QByteArray("1,").repeated(n / 2) + "1)");
    // The longest list read, and one value more.
    if (n > 100)
      for (int values : {kMaxSTFilterListValues, kMaxSTFilterListValues + 1})
        RunCase(f, "a list of " + std::to_string(values) + " numbers",
                "in (" + QByteArray("12.5,").repeated(values - 1) + "-3)");
  }
  std::vector<QByteArray> seeds(std::begin(kSeeds), std::end(kSeeds));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    f.Run("mutated text " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
