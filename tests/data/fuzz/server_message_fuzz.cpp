// A database server's refusal of a written record, read into the field it
// names on mutated and hostile texts: every text under every error number
// either stays the server's own (an empty reading) or reads as one of the
// Russian messages, whatever the text holds.
//
//   data_server_message_fuzz [INPUTS] [SEED]

#include "platform/data/DBConsts.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/fuzz/Fuzz.h"

#include <memory>
#include <stdexcept>

namespace {

const char* const kSamples[] = {
    "[ma-3.1.15][10.11.19-MariaDB]Column 'name' cannot be null",
    "[ma-3.1.15][10.11.19-MariaDB]Field 'name' doesn't have a default value",
    "Data too long for column 'name' at row 1",
    "Out of range value for column 'amount' at row 1",
    "Incorrect datetime value: '2025-02-31' for column `shop`.`t`.`created` at row 1",
    "Duplicate entry '7' for key 'PRIMARY'",
    "Duplicate entry 'Name 1' for key 't.name'",
    "Row cannot be located for updating. Some values may have been changed since it was last read.",
};
constexpr char kSpecial[] = "'`\". ()[]:-_CFdkmy 07";
const int kNatives[] = {0, 1048, 1062, 1263, 1264, 1292, 1364, 1366, 1406, 1146};
const char* const kReadings[] = {"Поле «", "Значение «", "Запись не сохранена: "};

void Read(const TDataSet* Ds, const String& Text) {
  for (int native : kNatives) {
    const String reading = LocalServerWriteMessage(Ds, native, Text);
    if (reading.isEmpty()) continue;
    bool known = false;
    for (const char* r : kReadings) known = known || reading.startsWith(QString::fromUtf8(r));
    if (!known) throw std::logic_error("a reading that is none of the messages");
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261214u);
  UseRussianDatabaseMessages();
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(2));
  ds->Open();
  const auto cases = fuzz::Hostile(
      kSpecial,
      [](const QByteArray& Value) {
        return "Duplicate entry '" + Value + "' for key '" + Value + "' for column `" + Value + "`.`" + Value + "`";
      },
      [](int Depth) { return fuzz::Nest("Field '", "name", "'", Depth); });
  for (const fuzz::TCase& c : cases) {
    const String text = String::fromUtf8(c.Input);
    f.Run(c.Name, [&] { Read(ds.get(), text); });
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run(
        "mutated text " + std::to_string(i), [&] { Read(ds.get(), text); }, input);
  }
  return f.Finish();
}
