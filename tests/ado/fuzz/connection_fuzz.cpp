// Connection strings on mutated and hostile texts: an ADO string splits
// into items or is refused with a message, its ODBC part is made, an ODBC
// string splits and is built again to the same items, passwords are masked;
// the application's own string keeps every setting intact whatever it holds.
//
//   ado_connection_fuzz [INPUTS] [SEED]

#include "platform/ado/ConnectionString.h"
#include "platform/ado/OleException.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

const char* const kSamples[] = {
    "Provider=MSDASQL.1;Password=p;Persist Security Info=True;User ID=root;Extended Properties=\"DRIVER=MySQL ODBC "
    "5.3 Unicode Driver;UID=root;PWD=p;SERVER=127.0.0.1;DATABASE=shop;PORT=3306;COLUMN_SIZE_S32=1;\";Initial "
    "Catalog=shop",
    "DRIVER={MariaDB ODBC 3.1 Driver};SERVER=db.local;PWD={a;b}}c};UID=u;DATABASE=x",
    "Data Source=ShopDSN;User ID='o''neil';Password=\"q\"\"x\"",
    "  Provider = MSDASQL ; Extended Properties = 'DSN=a;PWD={};' ; ;; =v;k=",
};

constexpr char kSpecial[] = "=;\"'{} PWDpassword";

void Check(bool Holds, const char* What) {
  if (!Holds) throw std::runtime_error(What);
}

// A key that reads back as it is written (letters, digits, blanks inside).
bool PlainKey(const String& Key) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_ ]*[A-Za-z0-9_])?$"));
  return plain.match(Key).hasMatch();
}

// The parts of reading a text, each a case of its own for a structured
// input: the ADO reader, the ODBC reader and writer, the masking, and the
// application's string made with the text as every setting.
void ReadAdo(const String& Text) {
  const std::vector<TConnectionStringItem> ado = ParseADOConnectionString(Text);
  ConnectionStringValue(ado, QStringLiteral("Extended Properties"));
  ODBCConnectionString(Text);
}

void ReadOdbc(const String& Text) {
  // Items built again read back the same.
  const std::vector<TConnectionStringItem> odbc = ParseODBCConnectionString(Text);
  std::vector<TConnectionStringItem> plain;
  for (const TConnectionStringItem& item : odbc)
    if (PlainKey(item.first)) plain.push_back(item);
  const std::vector<TConnectionStringItem> again = ParseODBCConnectionString(BuildODBCConnectionString(plain));
  Check(again == plain, "an ODBC string built of items reads back otherwise");
}

void ReadMasked(const String& Text) { MaskConnectionPasswords(Text); }

void ReadSettings(const String& Text) {
  TMySQLSettings s;
  s.User = s.Password = s.Host = s.DB = Text;
  if (Text.contains(QChar(0))) return;  // a NUL is refused before connecting
  const std::vector<TConnectionStringItem> items = ParseODBCConnectionString(ODBCConnectionString(ADOConnectionString(s)));
  for (const char* key : {"UID", "PWD", "SERVER", "DATABASE"})
    Check(ConnectionStringValue(items, QString::fromLatin1(key)) == Text, "a setting did not reach the driver intact");
}

using TPart = void (*)(const String&);
const std::pair<const char*, TPart> kParts[] = {
    {"ADO", ReadAdo}, {"ODBC", ReadOdbc}, {"masked", ReadMasked}, {"settings", ReadSettings}};

void Read(const String& Text) {
  for (const auto& part : kParts) {
    try {
      part.second(Text);
    } catch (const EOleException& e) {
      if (e.Message().isEmpty()) throw;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261217u);
  const auto cases = fuzz::Hostile(
      "=;\"'{} ", [](const QByteArray& Value) { return "Provider=MSDASQL;Password=" + Value + ";Extended Properties=\"PWD={" + Value + "};\""; },
      [](int Depth) { return "Extended Properties=" + fuzz::Nest("\"DSN={", "x", "}\"", Depth); });
  for (const fuzz::TCase& c : cases) {
    const String text = String::fromUtf8(c.Input);
    for (const auto& part : kParts)
      f.Run(c.Name + " (" + part.first + ")", [&] {
        try {
          part.second(text);
        } catch (const EOleException& e) {
          if (e.Message().isEmpty()) throw;
        }
      });
  }
  // The longest string read, and one character more.
  for (qsizetype size : {qsizetype(1) << 20, (qsizetype(1) << 20) + 1}) {
    const String text = "PWD={" + String(size - 6, QLatin1Char('}')) + "}";
    for (const auto& part : kParts)
      f.Run("a string of " + std::to_string(size) + " characters (" + part.first + ")", [&] {
        try {
          part.second(text);
        } catch (const EOleException& e) {
          if (e.Message().isEmpty()) throw;
        }
      });
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run("mutated string " + std::to_string(i), [&] { Read(text); }, input);
  }
  return f.Finish();
}
