// The INI reader on mutated and hostile files: every file reads (the reader
// never fails on bad data), every section and value reads back as text,
// number, date and bytes, and what was read writes again.
//
//   rtl_ini_fuzz [INPUTS] [SEED]

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const char kSample[] =
    "; settings of the repair shop\r\n"
    "[Main]\r\nLeft=10\r\nTop=-20\r\nWidth=$400\r\nMaximized=1\r\n\r\n"
    "[Database]\r\nServer = 127.0.0.1\r\nPort=0x0CEA\r\nName=shop\r\nUser=admin\r\n"
    "[Форма заказа]\r\nКолонки=№,Клиент,Сумма\r\nRate=1.5\r\nSince=12/03/2024\r\nAt=14:15:16\r\n"
    "Data=00FF10AB\r\n\n[Empty]\n\nstray line\n=no name\n[Broken\nKey==x=y\n";

constexpr char kSpecial[] = "[]=;\r\n $x0123456789.-:/Ab";

// The file to read; written before the reader's time and heap are counted.
void WriteInput(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    std::exit(2);
  }
}

void ReadAll(const QString& Path) {
  TMemIniFile ini(Path);
  TStringList sections, keys, values;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const String section = sections.Strings(i);
    ini.ReadSection(section, &keys);
    ini.ReadSectionValues(section, &values);
    for (int k = 0; k < keys.Count(); ++k) {
      const String key = keys.Strings(k);
      ini.ReadString(section, key, String());
      ini.ReadInteger(section, key, -1);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0.5);
      ini.ReadDateTime(section, key, 0);
      TMemoryStream bytes;
      ini.ReadBinaryStream(section, key, &bytes);
    }
  }
  ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Written"), QStringLiteral("value"));
  TStringList lines;
  ini.GetStrings(&lines);
  ini.SetStrings(&lines);
  ini.UpdateFile();
}

// A large file as settings are used: read, and every value read back once.
void ReadBack(const QString& Path) {
  TMemIniFile ini(Path);
  TStringList sections, keys;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    const String section = sections.Strings(i);
    ini.ReadSection(section, &keys);
    for (int k = 0; k < keys.Count(); ++k)
      if (ini.ReadString(section, keys.Strings(k), String()).isEmpty()) throw std::runtime_error("a value lost");
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261102u);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
  const auto cases = fuzz::Hostile(
      "[]=;\r\n x", [](const QByteArray& Value) { return "[Main]\r\nKey=" + Value + "\r\n[" + Value + "]\r\n" + Value + "=1\r\n"; },
      [](int Depth) { return fuzz::Nest("[", "Main", "]", Depth) + "\r\nKey=1\r\n"; });
  for (const fuzz::TCase& c : cases) {
    WriteInput(path, c.Input);
    f.Run(c.Name, [&] { ReadAll(path); });
  }
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    WriteInput(path, "[N]\r\nInt=" + v + "\r\nNeg=-" + v + "\r\nHex=$" + v + "\r\nFloat=" + v + "e" + v + "\r\nData=" + v);
    f.Run(std::string("the values ") + n, [&] { ReadAll(path); });
  }
  // Many sections, and one section of many keys, each read back: the
  // shapes of a user's settings, far past any real one.
  for (int count : {40000, 100000}) {
    if (count > 40000 && !fuzz::Full()) continue;
    QByteArray sections, keys = "[Layout]\r\n";
    for (int i = 0; i < count; ++i) {
      sections += "[Section" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
      keys += "Column" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    }
    WriteInput(path, sections);
    f.Run(std::to_string(count) + " sections", [&] { ReadBack(path); });
    WriteInput(path, keys);
    f.Run(std::to_string(count) + " keys of one section", [&] { ReadBack(path); });
  }
  const QByteArray sample(kSample);
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(sample, f.Rng(), kSpecial);
    WriteInput(path, input);
    f.Run("mutated file " + std::to_string(i), [&] { ReadAll(path); }, input);
  }
  return f.Finish();
}
