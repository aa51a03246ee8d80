// The filter language of the grid's filter row on mutated and hostile texts:
// every text reads into a filter record or is refused with a filter error
// that has a message, for every value type and default operator.
//
//   gridfilter_fuzz [INPUTS] [SEED]

#include "gridfilter/STFilterExpression.h"
#include "tests/support/fuzz/Fuzz.h"

namespace {

const char* const kSeeds[] = {
    "> 5 and < 10", "~ 'abc%' or = Null", "in (1,2,3)", "not in ('a', 'b''c')", "!~ ab", "New York",
    "= 12.03.2024 or > 01.01.2024", "<> null & != 3,5", "NOT LIKE x | ~y", "= 'a' or 'b'",
};

constexpr char kSpecial[] = " !\"&'()+,-.<=>|~%nNoOtTaAdDiIlLkK0123456789";

void Read(const QByteArray& Text) {
  const String text = String::fromUtf8(Text);
  for (TSTOperandTypeEh type : {botString, botNumber, botDateTime, botBoolean}) {
    for (TSTFilterDefaultOperatorEh def : {fdoAuto, fdoEqual, fdoBeginsWith, fdoContains}) {
      TSTFilterExpressionEh e;
      e.ExpressionType = type;
      try {
        ParseSTFilterExpressionEh(text, e, def);
      } catch (const ESTFilterError& x) {
        if (x.Message().isEmpty()) throw;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261105u);
  const auto cases = fuzz::Hostile(
      "!~(),' &|<>=", [](const QByteArray& Value) { return "= " + Value + " or > " + Value; },
      [](int Depth) { return fuzz::Nest("(", "1", ")", Depth); });
  for (const fuzz::TCase& c : cases) f.Run(c.Name, [&] { Read(c.Input); });
  for (int n : {100, 1000000}) {
    if (n > 100 && !fuzz::Full()) break;
    f.Run("a chain of " + std::to_string(n) + " '!'", [&] { Read(QByteArray(n, '!') + "x"); });
    f.Run("a value of " + std::to_string(n) + " NOTs", [&] { Read("~, " + QByteArray("not ").repeated(n / 4)); });
    f.Run("a list of " + std::to_string(n) + " values", [&] { Read("in (" + QByteArray("1,").repeated(n / 2) + "1)"); });
  }
  std::vector<QByteArray> seeds(std::begin(kSeeds), std::end(kSeeds));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    f.Run("mutated text " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
