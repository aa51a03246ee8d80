// Text files read by their byte-order mark, else as UTF-8 when they are
// valid UTF-8, else in the 8-bit code page: every file reads into a string
// list under each code page, writes as UTF-8 and reads back to the same
// lines.
//
//   rtl_textfile_fuzz [INPUTS] [SEED]

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const char* const kSamples[] = {
    "\xEF\xBB\xBF" "Заказ;Сумма\r\n15;1 200,00\r\n",
    "\xFF\xFE" "\x1F\x04\x40\x04\x38\x04\x0D\x00\x0A\x00" "x\x00",
    "\xFE\xFF" "\x04\x1F\x04\x40\x00\x0D\x00\x0A\x00" "x",
    "\xCF\xF0\xE8\xE5\xEC\xEA\xE0\r\n\xC2\xFB\xE4\xE0\xF7\xE0\n",  // Windows-1251
    "plain\rold mac\rlines\n\nand unix\r\n",
    "name=value\r\n\"quoted, with comma\",\"a \"\"b\"\"\"\r\n",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB5\xD0\xBC \xE2\x84\x96 \xF0\x9F\x98\x80\n",  // UTF-8 with a supplementary character
};

constexpr char kSpecial[] = "\xEF\xBB\xBF\xFF\xFE\r\n\xD0\xC0\x80\xED\xA0 ,\"=";

const int kCodePages[] = {1251, 1252, 28591, 65001};

void WriteInput(const QString& Path, const QByteArray& Bytes) {
  QFile f(Path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    std::exit(2);
  }
}

// The file read under the code page.
void Load(const QString& Path, int CodePage) {
  SetAnsiCodePage(CodePage);
  TStringList lines;
  lines.LoadFromFile(Path);
  SetAnsiCodePage(1251);
}

// What was read is written as UTF-8 and reads back line for line (a first
// line that starts with U+FEFF reads back without it: a mark); its text
// goes to the code page and back.
void RoundTrip(const QString& Path, const QString& Copy, int CodePage) {
  SetAnsiCodePage(CodePage);
  TStringList lines;
  lines.LoadFromFile(Path);
  lines.SaveToFile(Copy);
  TStringList again;
  again.LoadFromFile(Copy);
  if (again.Count() != lines.Count()) throw std::runtime_error("the lines written read back as another count");
  for (int i = 1; i < lines.Count(); ++i)
    if (again.Strings(i) != lines.Strings(i)) throw std::runtime_error("a line written reads back otherwise");
  lines.CommaText();
  AnsiToUnicode(UnicodeToAnsi(lines.Text(), CodePage), CodePage);
  SetAnsiCodePage(1251);
}

// Everything, under each code page.
void Read(const QString& Path, const QString& Copy) {
  for (int cp : kCodePages) RoundTrip(Path, Copy, cp);
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261215u);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.txt")), copy = dir.filePath(QStringLiteral("copy.txt"));
  std::vector<fuzz::TCase> cases = fuzz::Hostile(
      "\r\n\xFF\xFE\xEF\x80", [](const QByteArray& Value) { return "\xEF\xBB\xBF" + Value + "\r\nx"; },
      [](int Depth) { return QByteArray("\xEF\xBB\xBF").repeated(Depth) + "x"; });
  // Each mark before nothing, a cut-off unit, lone surrogates, and a NUL.
  for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    const QByteArray m(mark);
    cases.push_back({"a mark alone " + m.toHex().toStdString(), m});
    cases.push_back({"a mark and a cut-off unit " + m.toHex().toStdString(), m + "a"});
    cases.push_back({"a mark and lone surrogates " + m.toHex().toStdString(), m + QByteArray("\x00\xD8\x00\xDC\xFF\xDF", 6)});
    cases.push_back({"a mark and NULs " + m.toHex().toStdString(), m + QByteArray(64, '\0')});
  }
  if (fuzz::Full()) {
    cases.push_back({"a million line ends", QByteArray(1000000, '\n')});
    cases.push_back({"a million CR LF pairs in UTF-16", "\xFF\xFE" + QByteArray("\r\0\n\0", 4).repeated(500000)});
  }
  // A structured case is timed per part: read under each code page, and
  // written and read back.
  for (const fuzz::TCase& c : cases) {
    WriteInput(path, c.Input);
    for (int cp : kCodePages) f.Run(c.Name + " (" + std::to_string(cp) + ")", [&] { Load(path, cp); });
    // A large file is read only: written again and read back it is held
    // four times over.
    if (c.Input.size() <= 10 << 20) f.Run(c.Name + " (written and read back)", [&] { RoundTrip(path, copy, 1251); });
  }
  std::vector<QByteArray> seeds;
  for (const char* s : kSamples) seeds.push_back(QByteArray(s, qsizetype(std::char_traits<char>::length(s))));
  seeds[1] = QByteArray("\xFF\xFE\x1F\x04\x40\x04\x38\x04\x0D\x00\x0A\x00x\x00", 14);
  seeds[2] = QByteArray("\xFE\xFF\x04\x1F\x04\x40\x00\x0D\x00\x0A\x00x", 12);
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    WriteInput(path, input);
    f.Run("mutated file " + std::to_string(i), [&] { Read(path, copy); }, input);
  }
  return f.Finish();
}
