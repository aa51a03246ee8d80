// The texts the database driver delivers for DECIMAL and TIME columns,
// mutated and hostile: a TIME reads as a span of days (or not at all) and
// its text reads back the same; a DECIMAL reads into a currency when it
// fits and into the exact decimal type, whose text reads back the same.
//
//   ado_driver_text_fuzz [INPUTS] [SEED]

#include "platform/ado/Odbc.h"
#include "platform/data/Bcd.h"
#include "tests/support/fuzz/Fuzz.h"

#include <cmath>
#include <stdexcept>

namespace {

const char* const kSamples[] = {
    "838:59:59.999999", "-838:59:59", "00:00:00", "12:5:7.5", " 1:02:03 ", "-0:00:00.000001",
    "-123.4567", "99999999999999.9999", "0.00001000", "+.5", "7.", "12345678901234567890123456789012345678",
    "-0.000", "1.23450000000000000000",
};

constexpr char kSpecial[] = "0123456789:.-+ ";

void Check(bool Holds, const char* What) {
  if (!Holds) throw std::runtime_error(What);
}

void Read(const String& Text) {
  TDateTime span = 0;
  if (OdbcParseTime(Text, span)) {
    TDateTime again = 0;
    Check(OdbcParseTime(OdbcTimeText(span), again), "a TIME's text does not read back");
    Check(std::fabs(again - span) <= 1.5 / 86400e6 * std::max(1.0, std::fabs(span)), "a TIME reads back otherwise");
  }
  Currency c;
  if (OdbcDecimalToCurrency(Text, c)) CurrencyToBcd(c);
  TBcd b;
  if (TryStrToBcd(Text, b)) {
    TBcd again;
    Check(TryStrToBcd(BcdToStr(b), again) && BcdCompare(again, b) == 0, "a DECIMAL's text reads back otherwise");
    BcdToCurrency(b, c);
    BcdToDouble(b);
    for (int scale : {0, 2, 4, 38}) BcdRescale(b, scale, again);
    BcdNormalize(b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261219u);
  const auto cases = fuzz::Hostile(
      "0123456789:.-", [](const QByteArray& Value) { return "12:" + Value + ":00." + Value.left(6); },
      [](int Depth) { return QByteArray("-").repeated(Depth) + "1:00:00"; });
  for (const fuzz::TCase& c : cases) {
    const String text = String::fromUtf8(c.Input);
    f.Run(c.Name, [&] { Read(text); });
  }
  for (const char* n : fuzz::EdgeNumbers()) {
    const String v = QString::fromLatin1(n);
    f.Run(std::string("the hours ") + n, [&] { Read(v + ":59:59.999999"); });
    f.Run(std::string("the decimal ") + n + ".9999", [&] { Read("-" + v + ".9999"); });
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run("mutated value " + std::to_string(i), [&] { Read(text); }, input);
  }
  return f.Finish();
}
