// The dataset's Filter text on mutated and hostile texts: every text reads
// and is evaluated on each record of a small dataset, or is refused with a
// database or conversion error that has a message, under each filter
// option.
//
//   data_filter_fuzz [INPUTS] [SEED]

#include "platform/data/FilterExpr.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/fuzz/Fuzz.h"

#include <memory>

namespace {

const char* const kSamples[] = {
    "[id] > 2 and [name] like 'Name%'",
    "not (amount >= 4.5) or created = '03.01.2024'",
    "name = 'Name 1*' or name <> 'O''Brien'",
    "[name] not like '50\\%' escape '\\' and active = true",
    "created is not null and (id = 1 or id != 3) and amount < 1e3",
    "name like '_ame ?%' or name = NULL or active",
    "\"name\" = \"Name 2\" and [amount] <= .5",
};

constexpr char kSpecial[] = "()[]'\"=<>!*%_?. 019aAnNoOtTlLiIkKeEsScC";

const TFilterOptions kOptions[] = {TFilterOptions(), TFilterOptions({foCaseInsensitive}),
                                   TFilterOptions({foNoPartialCompare})};

// Parses the text and evaluates it on every record.
void Read(TDataSet* Ds, const String& Text) {
  for (const TFilterOptions& options : kOptions) {
    try {
      TFilterExpression e(Text, options);
      for (Ds->First(); !Ds->Eof(); Ds->Next()) e.Evaluate(Ds);
    } catch (const EDatabaseError& x) {
      if (x.Message().isEmpty()) throw;
    } catch (const EConvertError& x) {  // a text compared with a date or number field
      if (x.Message().isEmpty()) throw;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261216u);
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(4));
  ds->Open();
  const auto cases = fuzz::Hostile(
      "()[]'\"=<>!*% ", [](const QByteArray& Value) { return "[name] like '" + Value + "' or id = " + Value; },
      [](int Depth) { return fuzz::Nest("(", "id = 1", ")", Depth); });
  for (const fuzz::TCase& c : cases) {
    const String text = String::fromUtf8(c.Input);
    f.Run(c.Name, [&] { Read(ds.get(), text); });
  }
  // A long value against a long part between '%': trying the part again
  // from every place of the value once took their product.
  const String value(300000, QLatin1Char('a'));
  const String longLike = "'" + value + "' like '%" + String(75000, QLatin1Char('a')) + "b%' or id = 1";
  f.Run("a LIKE of a 300,000-character value", [&] { Read(ds.get(), longLike); });
  for (int n : {100, 20000, 1000000}) {
    if (n > 20000 && !fuzz::Full()) break;
    const std::string count = std::to_string(n);
    const String nots = QStringLiteral("not ").repeated(n) + "id = 1";
    const String chain = QStringLiteral("id = 1 or ").repeated(n) + "id = 2";
    const String ands = QStringLiteral("(not id = 1) and ").repeated(n) + "id = 2";
    const String stars = "[name] like '" + QStringLiteral("%a").repeated(n) + "'";
    f.Run(count + " NOTs", [&] { Read(ds.get(), nots); });
    f.Run("a chain of " + count + " ORs", [&] { Read(ds.get(), chain); });
    f.Run("a chain of " + count + " parenthesised ANDs", [&] { Read(ds.get(), ands); });
    f.Run("a LIKE pattern of " + count + " stars", [&] { Read(ds.get(), stars); });
  }
  if (fuzz::Full()) {
    const String longest = "id = 1" + String((4 << 20) - 6, QLatin1Char(' '));
    f.Run("the longest text", [&] { Read(ds.get(), longest); });
    f.Run("one character more", [&] { Read(ds.get(), longest + " "); });
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run("mutated text " + std::to_string(i), [&] { Read(ds.get(), text); }, input);
  }
  return f.Finish();
}
