// The CSV reader of the report tool on mutated and hostile files: every text
// reads into records and a dataset whose every value reads back, or is
// refused with a message that names the file (and quotes at most the start
// of a value).
//
//   reportrun_csv_fuzz [INPUTS] [SEED]

#include "tools/reportrun/CsvDataSet.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>

namespace {

const char* const kSamples[] = {
    "id:int,date_end:datetime,brand,total:float\r\n1,2024-03-01 10:15:00,\"Acme, Inc.\",1200.5\r\n2,2024-03-02,,\r\n",
    "name,note\n\"a \"\"quoted\"\" word\",\"two\nlines\"\nб,в\n",
    "x:string,y:INT\r\n,\r\n\"\",-0\r\n",
    "only\n1\n2\n3\n",
    "a:int,b:float,c:datetime\n9223372036854775807,1e308,9999-12-31 23:59:59\n-9223372036854775808,-1e-320,0001-01-01T00:00\n",
};

constexpr char kSpecial[] = ",\"\r\n:-. 0123456789intfloatdatetimestring";

void Read(const String& Text) {
  TCsvDataSet ds(nullptr);
  ds.LoadFromText(Text, QStringLiteral("fuzz.csv"));
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next())
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields().Fields(i)->AsString();
  ds.Close();
}

// A refusal names the file and quotes no more than the start of a value.
void Checked(const String& Text) {
  try {
    ParseCsv(Text);
  } catch (const Exception& e) {
    if (e.Message().isEmpty()) throw;
  }
  try {
    Read(Text);
  } catch (const Exception& e) {
    if (!e.Message().startsWith(QStringLiteral("fuzz.csv")) || e.Message().size() > 400)
      throw std::runtime_error("a refusal that does not name the file or quotes too much: " +
                               e.Message().left(200).toStdString());
    throw;
  }
}

// The same read from a file (as a stream, in pieces).
void CheckedFile(const QByteArray& Bytes) {
  static QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("fuzz.csv"));
  {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("the file cannot be written");
    f.write(Bytes);
  }
  TCsvDataSet ds(nullptr);
  try {
    ds.LoadFromFile(name);
  } catch (const Exception& e) {
    if (!e.Message().startsWith(name) || e.Message().size() > 400 + name.size())
      throw std::runtime_error("a refusal that does not name the file or quotes too much: " +
                               e.Message().left(200).toStdString());
    throw;
  }
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next())
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields().Fields(i)->AsString();
}

QByteArray Utf16(const String& Text, bool BigEndian) {
  QByteArray bytes = BigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (QChar c : Text) {
    const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
    bytes.append(BigEndian ? hi : lo).append(BigEndian ? lo : hi);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261221u);
  const auto cases = fuzz::Hostile(
      ",\"\r\n:", [](const QByteArray& Value) { return "a:int,b:float,c:datetime,d\n1,2.5,2024-03-01,\"" + Value + "\"\n"; },
      [](int Depth) { return "a\n" + QByteArray("\"").repeated(2 * Depth) + "\n"; });
  for (const fuzz::TCase& c : cases) {
    const String text = String::fromUtf8(c.Input);
    f.Run(c.Name, [&] { Checked(text); });
  }
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    const String text = String::fromUtf8("a:int,b:float,c:datetime\n" + v + ",-" + v + "e" + v + "," + v + "-" + v + "-" + v + "\n");
    f.Run(std::string("typed values of ") + n, [&] { Checked(text); });
  }
  // A record of as many values as the longest text holds: held whole, it
  // took gigabytes before its width was compared with the header's.
  const String wide = "a,b\n" + String((16 << 20) - 4, QLatin1Char(','));
  f.Run("a record of 16 million values", [&] { Checked(wide); });
  for (int n : {1000, 100000}) {
    if (n > 1000 && !fuzz::Full()) break;
    const std::string count = std::to_string(n);
    const String columns = [&] {
      String s;
      for (int i = 0; i < n; ++i) s += (i ? QStringLiteral(",c") : QStringLiteral("c")) + String::number(i);
      return s + "\n" + QStringLiteral("1,").repeated(n - 1) + "1\n";
    }();
    f.Run(count + " fields", [&] { Checked(columns); });
    f.Run(count + " records", [&] { Checked("a:int,b\n" + QStringLiteral("7,x\n").repeated(n)); });
    f.Run(count + " values too many", [&] { Checked("a\n" + QStringLiteral("1,").repeated(n) + "\n"); });
    f.Run(count + " fields of one name", [&] { Checked(QStringLiteral("a,").repeated(n) + "a\n1\n"); });
  }
  // Values and records at their bounds and one past, read from files in
  // every encoding a file may carry.
  const String atBound = "a,b\n" + String(kMaxCsvValueLength, QLatin1Char('v')) + ",1\n";
  const String pastBound = "a,b\n" + String(kMaxCsvValueLength + 1, QLatin1Char('v')) + ",1\n";
  const String wideRecord = QStringLiteral("c0,c1,c2,c3,c4,c5\n") +
                            (String(kMaxCsvValueLength, QLatin1Char('w')) + QLatin1Char(',')).repeated(5) + "\n";
  for (const auto& [name, text] : {std::pair{"a value at its bound", atBound}, std::pair{"a value past it", pastBound},
                                   std::pair{"a record past its bound", wideRecord}}) {
    f.Run(std::string(name) + " (UTF-8)", [&] { CheckedFile(text.toUtf8()); });
    f.Run(std::string(name) + " (UTF-16 LE)", [&] { CheckedFile(Utf16(text, false)); });
    f.Run(std::string(name) + " (UTF-16 BE)", [&] { CheckedFile(Utf16(text, true)); });
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run("mutated file " + std::to_string(i), [&] { Checked(text); }, input);
  }
  return f.Finish();
}
