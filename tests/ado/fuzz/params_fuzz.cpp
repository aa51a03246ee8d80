// The ":name" parameter markers of SQL texts, mutated and hostile: the
// driver's parser and the parameter list's own each read every text, every
// marker becomes one "?" that names a parameter, and the values bind.
//
//   ado_params_fuzz [INPUTS] [SEED]

#include "platform/ado/SQLParams.h"
#include "platform/data/DBConsts.h"
#include "tests/support/fuzz/Fuzz.h"

#include <stdexcept>
#include <utility>

namespace {

const char* const kSamples[] = {
    "select * from orders where id = :id and client like :\"Client name\" -- :not\nand a = ':no'",
    "update t set a = :a, b = :B, c = :a /* :skip */ where `x:y` = \"q::r\" # :z\n and t = a::time",
    "insert into t values (:1, :_x, :\xD0\xB8\xD0\xB4, 'it''s :n', \"d\"\"q\")",
    "call p(:a, :b); select :a, ':', :, ::c",
};

constexpr char kSpecial[] = ":\"'`#-/*\n ab_1";

void Check(bool Holds, const char* What) {
  if (!Holds) throw std::runtime_error(What);
}

// The parts of reading a statement, each a case of its own for a
// structured input: the driver's parser, declaring and binding the
// parameters, and the parameter list's own reading.
void ReadParsed(const String& Sql) {
  const TParsedSQL parsed = ParseSQLParams(Sql);
  Check(parsed.Occurrences.size() <= size_t(parsed.Text.count(QLatin1Char('?'))), "more markers than '?'");
  for (int index : parsed.Occurrences)
    Check(index >= 0 && index < parsed.Names.size(), "a marker names no parameter");
}

void ReadBound(const String& Sql) {
  TParameters params;
  ADOUpdateParameters(params, Sql);
  const TParsedSQL parsed = ParseSQLParams(Sql);
  Check(params.Count() == parsed.Names.size(), "the parameters are not the markers' names");
  for (int i = 0; i < params.Count(); ++i) params.Items(i)->SetValue(i % 2 ? Variant(Int64(i)) : Variant(Sql.left(8)));
  ADOBindParameters(params, parsed, nullptr);
}

void ReadOwn(const String& Sql) {
  TParams own;
  own.ParseSQL(Sql, true);
}

using TPart = void (*)(const String&);
const std::pair<const char*, TPart> kParts[] = {{"parsed", ReadParsed}, {"bound", ReadBound}, {"the list's own", ReadOwn}};

void Read(const String& Sql) {
  for (const auto& part : kParts) part.second(Sql);
  TParams own;
  own.ParseSQL(Sql, false);
}

void RunCase(fuzz::TFuzz& F, const std::string& Name, const String& Sql) {
  for (const auto& part : kParts)
    F.Run(Name + " (" + part.first + ")", [&] {
      try {
        part.second(Sql);
      } catch (const EDatabaseError& e) {
        if (e.Message().isEmpty()) throw;
      }
    });
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261218u);
  const auto cases = fuzz::Hostile(
      ":\"'`#-/*", [](const QByteArray& Value) { return "select :a, '" + Value + "' from t where b = :\"b\""; },
      [](int Depth) { return fuzz::Nest("/* (", ":x", ") */", Depth); });
  for (const fuzz::TCase& c : cases) RunCase(f, c.Name, String::fromUtf8(c.Input));
  for (int n : {100, 50000}) {
    if (n > 100 && !fuzz::Full()) break;
    const std::string count = std::to_string(n);
    const String distinct = [&] {
      String s = QStringLiteral("select 1");
      for (int i = 0; i < n; ++i) s += QStringLiteral(", :p") + String::number(i);
      return s;
    }();
    RunCase(f, count + " distinct markers", distinct);
    RunCase(f, count + " markers of one name", "select " + QStringLiteral(":a,").repeated(n) + ":A");
    RunCase(f, count + " doubled colons", QStringLiteral("::").repeated(n));
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run("mutated statement " + std::to_string(i), [&] { Read(text); }, input);
  }
  return f.Finish();
}
