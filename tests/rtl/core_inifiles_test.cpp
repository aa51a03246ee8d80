/*
 * Checks INI files, and a registry kept in INI files, against real files in a temporary folder.
 * The tests put exact bytes on disk, open them with TMemIniFile, which holds changes until
 * UpdateFile(), or with TIniFile, which writes at once, and compare the values read or the bytes
 * written back. Tests that use the registry first point it at the temporary folder and set the
 * folder again at the end, because that setting outlasts a test. Some tests run the same work on
 * ten times the data and judge how the cost grows.
 */
#include "platform/rtl/IniData.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "tests/rtl/strings_fixture.h"
#include "tests/support/growth/Growth.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Replaces the whole file, and the bytes are on disk on return, since QFile closes when it goes
// out of scope. A failed ASSERT leaves just this helper; the calling test runs on.
void WriteFile(const String& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened gives empty bytes, so its absence shows up as a failed comparison.
QByteArray ReadFile(const String& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The test framework makes a new fixture for each test, so each gets a folder of its own, which is
// removed with its contents when FDir is destroyed.
class IniFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  String Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir FDir;
};

// Each line exercises a reading rule: blanks around "=", hex in two notations, text that is no
// number, a number too large, quotes, a line without "=" and Cyrillic names. The bytes are
// compared exactly after writing, so a change here also means changing the expected text in
// WriteBackKeepsEverythingElse and the count of nine keys in the test below.
const QByteArray kConfig =
    "; settings of the shop\r\n"
    "[MySQL]\r\n"
    "Server = db.local \r\n"
    "Port=3307\r\n"
    "Hex=$FF\r\n"
    "CHex=0x10\r\n"
    "Bad=12a\r\n"
    "Huge=3000000000\r\n"
    "Flag=1\r\n"
    "Word=true\r\n"
    "Quoted=\"a b\"\r\n"
    "not a value line\r\n"
    "\r\n"
    "[Размер]\r\n"
    "Ширина=800\r\n";

}  // namespace

TEST_F(IniFiles, ReadsWithDefaultsAndCaseRules) {
  WriteFile(Path("Config.ini"), kConfig);
  TMemIniFile ini(Path("Config.ini"));
  struct Case {
    const char* section;
    const char* ident;
    int def;
    int expected;
  };
  // Names match in any case, Cyrillic ones too. The whole text must be a number that fits an int:
  // "12a" and 3000000000 (above 2147483647) give the default 7, while $FF gives 255 and 0x10 gives
  // 16.
  for (const Case& c : {Case{"mysql", "PORT", 0, 3307},
                        {"MySQL", "Hex", 0, 255},
                        {"MySQL", "CHex", 0, 16},
                        {"MySQL", "Bad", 7, 7},
                        {"MySQL", "Huge", 7, 7},
                        {"MySQL", "Missing", 9, 9},
                        {"Nope", "Port", 5, 5},
                        {"РАЗМЕР", "ширина", 0, 800}})
    EXPECT_EQ(ini.ReadInteger(String::fromUtf8(c.section), String::fromUtf8(c.ident), c.def), c.expected)
        << c.section << "/" << c.ident;
  // The blanks on both sides of "=" and the one at the end of the line belong neither to the name
  // nor to the value.
  EXPECT_EQ(ini.ReadString(QStringLiteral("MySQL"), QStringLiteral("Server"), QString()), QStringLiteral("db.local"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("MySQL"), QStringLiteral("Quoted"), QString()),
            QStringLiteral("\"a b\""));  // as is
  EXPECT_EQ(ini.ReadString(QStringLiteral("MySQL"), QStringLiteral("Missing"), QStringLiteral("dflt")),
            QStringLiteral("dflt"));
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("MySQL"), QStringLiteral("Flag"), false));
  // The two checks on Word differ just in their default and return it both times, so the text
  // "true" plays no part in the result.
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("MySQL"), QStringLiteral("Word"), false));  // not a number
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("MySQL"), QStringLiteral("Word"), true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("MySQL"), QStringLiteral("Server"), 1.5), 1.5);

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Items(list), (std::vector<String>{"MySQL", "Размер"}));
  // The list still holds the two section names; a count of nine shows that reading replaces its
  // contents.
  ini.ReadSection(QStringLiteral("mysql"), &list);
  EXPECT_EQ(list.Count(), 9);  // the line without "=" is not a value
  EXPECT_EQ(list[0], QStringLiteral("Server"));
  ini.ReadSectionValues(QStringLiteral("MySQL"), &list);
  // Name and value are joined without the blanks that stand in the file.
  EXPECT_EQ(list[0], QStringLiteral("Server=db.local"));
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("размер")));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("MySQL"), QStringLiteral("port")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("MySQL"), QStringLiteral("not a value line")));
}

TEST_F(IniFiles, WriteBackKeepsEverythingElse) {
  WriteFile(Path("Config.ini"), kConfig);
  {
    TMemIniFile ini(Path("Config.ini"));
    ini.WriteInteger(QStringLiteral("mysql"), QStringLiteral("port"), 3308);  // existing spelling kept
    // A new key goes behind the last line of its section that is not blank, so the empty line
    // before the next section stays where it was.
    ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("User"), QStringLiteral("root"));
    // A section that does not exist yet is added at the end with an empty line before it, and true
    // is stored as 1.
    ini.WriteBool(QStringLiteral("Size"), QStringLiteral("Max"), true);
    ini.DeleteKey(QStringLiteral("MySQL"), QStringLiteral("Bad"));
    EXPECT_EQ(ReadFile(Path("Config.ini")), kConfig);  // nothing written before UpdateFile
    ini.UpdateFile();
  }
  // Lines that were not touched come back byte for byte: the comment, the blanks around "=" in
  // Server and the line without a value.
  const QByteArray expected =
      "; settings of the shop\r\n"
      "[MySQL]\r\n"
      "Server = db.local \r\n"
      "Port=3308\r\n"
      "Hex=$FF\r\n"
      "CHex=0x10\r\n"
      "Huge=3000000000\r\n"
      "Flag=1\r\n"
      "Word=true\r\n"
      "Quoted=\"a b\"\r\n"
      "not a value line\r\n"
      "User=root\r\n"
      "\r\n"
      "[Размер]\r\n"
      "Ширина=800\r\n"
      "\r\n"
      "[Size]\r\n"
      "Max=1\r\n";
  EXPECT_EQ(ReadFile(Path("Config.ini")), expected);

  // A file-backed ini writes at once; another instance sees the change.
  TIniFile a(Path("Config.ini"));
  // Opened before a writes, yet it must see the change, so a TIniFile may not go on answering from
  // what the file held when it was opened.
  TIniFile b(Path("Config.ini"));
  EXPECT_EQ(b.ReadInteger(QStringLiteral("Size"), QStringLiteral("Max"), 0), 1);
  a.WriteInteger(QStringLiteral("Size"), QStringLiteral("Width"), 1024);
  a.EraseSection(QStringLiteral("Размер"));
  EXPECT_EQ(b.ReadInteger(QStringLiteral("Size"), QStringLiteral("Width"), 0), 1024);
  EXPECT_FALSE(b.SectionExists(QStringLiteral("Размер")));
  EXPECT_TRUE(ReadFile(Path("Config.ini")).contains("Width=1024\r\n"));

  // A missing file reads as empty and is created by the first write.
  TIniFile fresh(Path("new.ini"));
  EXPECT_EQ(fresh.ReadString(QStringLiteral("Position"), QStringLiteral("X"), QStringLiteral("10")),
            QStringLiteral("10"));
  fresh.WriteInteger(QStringLiteral("Position"), QStringLiteral("X"), 15);
  EXPECT_EQ(ReadFile(Path("new.ini")), QByteArray("[Position]\r\nX=15\r\n"));
}

TEST_F(IniFiles, RefusesWritesThatWouldCorruptTheFile) {
  TIniFile ini(Path("x.ini"));
  struct Case {
    const char* section;
    const char* ident;
    const char* value;
  };
  // Such names or values would read back as something else: a line break starts a new line, "a=b"
  // splits at its "=", "[T]" looks like a section and "Bad]" ends its header early. Empty names of
  // sections and keys are refused too.
  for (const Case& c : {Case{"S", "K", "two\nlines"},
                        {"S", "a=b", "v"},
                        {"S", "", "v"},
                        {"S", "[T]", "v"},
                        {"Bad]", "K", "v"},
                        {"", "K", "v"}}) {
    EXPECT_THROW(
        ini.WriteString(String::fromLatin1(c.section), String::fromLatin1(c.ident), String::fromLatin1(c.value)),
        EIniFileException)
        << c.ident;
  }
  // A refused write must not leave even an empty file behind.
  EXPECT_FALSE(QFile::exists(Path("x.ini")));
  // The folder does not exist. Opening is no error, since a file that is not there reads as empty;
  // the first write is what fails.
  TIniFile unwritable(Path("no/such/dir/x.ini"));
  try {
    unwritable.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to write to ")));
  }
}

TEST_F(IniFiles, BinaryStreamsAndDates) {
  TMemIniFile ini(Path("b.ini"));
  TMemoryStream src(QByteArray("\x01\xAB\xFF", 3));
  // Bytes are kept as text, two hex digits for each: 01, AB, FF.
  ini.WriteBinaryStream(QStringLiteral("Data"), QStringLiteral("Blob"), &src);
  EXPECT_EQ(ini.ReadString(QStringLiteral("Data"), QStringLiteral("Blob"), QString()), QStringLiteral("01ABFF"));
  TMemoryStream dst;
  EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("Data"), QStringLiteral("Blob"), &dst), 3);
  EXPECT_EQ(dst.Bytes(), QByteArray("\x01\xAB\xFF", 3));
  // The target stream is rewound after filling, so the caller can read it from the start.
  EXPECT_EQ(dst.Position(), 0);
  ini.WriteString(QStringLiteral("Data"), QStringLiteral("Junk"), QStringLiteral("0G"));
  // G is no hex digit, so no bytes are reported instead of an error.
  EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("Data"), QStringLiteral("Junk"), &dst), 0);

  ini.WriteFloat(QStringLiteral("Data"), QStringLiteral("F"), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("Data"), QStringLiteral("F"), 0), 2.5);
  ini.WriteDateTime(QStringLiteral("Data"), QStringLiteral("D"), 45000.5);
  // The value passes through text, hence the tolerance: 1e-6 of a day is about 0.09 seconds.
  EXPECT_NEAR(ini.ReadDateTime(QStringLiteral("Data"), QStringLiteral("D"), 0), 45000.5, 1e-6);
  EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("Data"), QStringLiteral("Junk"), 7), 7);
}

// Writes values of several types with one object and reads them with another, so that what is
// checked has gone through the stored file.
TEST_F(IniFiles, RegistryKeepsKeysValuesAndTypes) {
  // Has to come before the keys are opened, so that they are looked up and stored in the test's
  // own folder.
  SetRegistryFolder(Path("registry"));
  {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    // The second argument tells whether a key that does not exist is created: false fails here and
    // true succeeds on the next line.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Quorvel"), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Quorvel"), true));
    // Leading blanks, quotes and a line break would be lost or would split the entry if written
    // plainly to a file of lines.
    reg.WriteString(QStringLiteral("Name"), QStringLiteral("  padded \"text\"\nline2"));
    // The value without a name. Its text resembles a typed entry and still has to come back as a
    // string.
    reg.WriteString(QString(), QStringLiteral("dword:looks like a number"));
    reg.WriteInteger(QStringLiteral("Count"), -5);
    reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\x00\x10", 2));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub\\Deeper"), true));  // relative
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Quorvel\\Sub\\Deeper"));
    reg.WriteBool(QStringLiteral("On"), true);
  }
  TRegistry reg;
  // Opened in other case and without the leading backslash, this is still the same key.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\QUORVEL"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("name")), QStringLiteral("  padded \"text\"\nline2"));
  EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("dword:looks like a number"));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Count")), -5);
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Blob")), QByteArray("\x00\x10", 2));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Count")), rdInteger);
  // The kinds of value differ here: a string that is not there reads as empty, while an integer
  // that is not there raises. A value of another type is not converted but raises as well.
  EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
  EXPECT_THROW(reg.ReadString(QStringLiteral("Count")), ERegistryException);
  try {
    reg.ReadInteger(QStringLiteral("Missing"));
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Failed to get data for 'Missing'"));
  }
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("Sub")));  // only implied by a deeper key
  EXPECT_TRUE(reg.HasSubKeys());
  TStringList names;
  reg.GetValueNames(&names);
  // Names come in the order they were written, and the value without a name is listed as an empty
  // string.
  EXPECT_EQ(Items(names), (std::vector<String>{"Name", "", "Count", "Blob"}));
  reg.GetKeyNames(&names);
  EXPECT_EQ(Items(names), std::vector<String>{"Sub"});
  EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Blob")));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Blob")));
  // Deleting a key takes the keys below it along.
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Sub")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Sub\\Deeper")));

  // Root keys are separate files.
  TRegistry machine;
  // The same path under another root must not be found, as its keys are kept apart.
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(machine.KeyExists(QStringLiteral("\\Software\\Quorvel")));
  EXPECT_TRUE(QFile::exists(Path("registry/HKEY_CURRENT_USER.ini")));

  // Read-only access refuses writes.
  TRegistry ro(KEY_READ);
  ASSERT_TRUE(ro.OpenKeyReadOnly(QStringLiteral("\\Software\\Quorvel")));
  EXPECT_THROW(ro.WriteString(QStringLiteral("X"), QStringLiteral("y")), ERegistryException);
  SetRegistryFolder(String());
}

// Here a section is a subkey of the key that was opened, and an ident is a value in it. What
// TRegIniFile writes is read through TRegistryIniFile.
TEST_F(IniFiles, RegIniFileSectionsAreSubkeys) {
  SetRegistryFolder(Path("registry"));
  {
    TRegIniFile reg(QStringLiteral("Software\\Quorvel\\Layouts"));
    reg.WriteString(QStringLiteral("TfOrdersGrid1"), QStringLiteral("Grid1.client"),
                    QStringLiteral("0,64,0,1,0,7,0,0,1"));
    // An empty ident addresses the subkey's value without a name, which has to be kept beside the
    // named ones.
    reg.WriteString(QStringLiteral("TfOrdersGrid1"), QString(), QStringLiteral("18,1"));
    reg.WriteInteger(QStringLiteral("Other"), QStringLiteral("N"), 42);
  }
  TRegistryIniFile ini(QStringLiteral("\\Software\\Quorvel\\Layouts"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("tfordersgrid1"), QString(), QString()), QStringLiteral("18,1"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("N"), 0), 42);
  // WriteInteger() stores text here, so the number can be read as a string as well.
  EXPECT_EQ(ini.RegIniFile()->ReadString(QStringLiteral("Other"), QStringLiteral("N"), QString()),
            QStringLiteral("42"));
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Items(list), (std::vector<String>{"TfOrdersGrid1", "Other"}));
  ini.ReadSectionValues(QStringLiteral("TfOrdersGrid1"), &list);
  // The value without a name shows up as a line that starts with "=".
  EXPECT_EQ(Items(list), (std::vector<String>{"Grid1.client=0,64,0,1,0,7,0,0,1", "=18,1"}));
  ini.EraseSection(QStringLiteral("TfOrdersGrid1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("TfOrdersGrid1"), QStringLiteral("Grid1.client"), QStringLiteral("-")),
            QStringLiteral("-"));
  const QByteArray file = ReadFile(Path("registry/HKEY_CURRENT_USER.ini"));
  // Erasing one section must leave its neighbour in the file, under its full path.
  EXPECT_TRUE(file.contains("[Software\\Quorvel\\Layouts\\Other]")) << file.constData();
  SetRegistryFolder(String());
}

TEST_F(IniFiles, AFileTooLargeForSettingsIsRefusedWithItsSize) {
  // Up to the limit a file reads; a byte more and both kinds of INI file
  // refuse it with its name and size, before its text takes memory.
  const QByteArray head = "[S]\r\nK=";
  // Filled up to exactly kMaxFileSize bytes, the header and the "K=" included, so the value is
  // shorter than the limit by the length of head.
  QByteArray bytes = head + QByteArray(int(TIniData::kMaxFileSize - head.size()), 'v');
  WriteFile(Path("Limit.ini"), bytes);
  {
    TMemIniFile ini(Path("Limit.ini"));
    EXPECT_EQ(TIniData::kMaxFileSize - head.size(), ini.ReadString("S", "K", String()).size());
  }
  bytes += 'v';
  WriteFile(Path("Limit.ini"), bytes);
  // The message names the file, its real size, one byte over, and the limit.
  const String expected = RtlMsg(SIniFileTooLarge, Path("Limit.ini"), TIniData::kMaxFileSize + 1, TIniData::kMaxFileSize);
  try {
    TMemIniFile ini(Path("Limit.ini"));
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(expected, e.Message());
  }
  try {
    TIniFile ini(Path("Limit.ini"));
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(expected, e.Message());
  }
}

TEST_F(IniFiles, AFileOfTooManyLinesIsRefused) {
  // Lines end at CR LF, CR or LF alike; a million of them still read (and
  // write back whole), one more is refused with the file's name.
  const QByteArray head = "[S]\r\nK=v\r\n";
  // The head has two lines and each CR ends one more, which makes kMaxLines in all.
  QByteArray bytes = head + QByteArray(TIniData::kMaxLines - 2, '\r');
  WriteFile(Path("Lines.ini"), bytes);
  {
    TMemIniFile ini(Path("Lines.ini"));
    EXPECT_EQ(QStringLiteral("v"), ini.ReadString("S", "K", String()));
    TStringList lines;
    ini.GetStrings(&lines);
    // Lists the empty lines as well, which proves that none was dropped on reading.
    EXPECT_EQ(TIniData::kMaxLines, lines.Count());
  }
  // (An LF right after the last CR ends the same line.)
  for (const char* end : {"\r", "\n\n", "x"}) {
    // Each ending adds exactly one line: "\r" ends another, the first LF of "\n\n" still belongs
    // to the CR before it and the second ends a new line, and "x" begins a line that has no end.
    WriteFile(Path("Lines.ini"), bytes + end);
    try {
      TMemIniFile ini(Path("Lines.ini"));
      ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(RtlMsg(SIniTooManyLines, Path("Lines.ini"), TIniData::kMaxLines), e.Message());
    }
  }
}

TEST_F(IniFiles, NamesAreFoundAcrossCaseAndChanges) {
  // Holds the key "Код" twice and the section "Склад" a second time after another section, both in
  // a different case.
  WriteFile(Path("Names.ini"),
            "[Склад]\r\nКод=1\r\nкод=2\r\nЁлка=3\r\n[Ещё]\r\nA=4\r\n[СКЛАД]\r\nПозже=5\r\n[Last]\r\nB=6\r\n");
  TMemIniFile ini(Path("Names.ini"));
  struct Case {
    const char *Section, *Ident, *Value;
  };
  // A section named again goes on in the first; of two keys of one name the
  // first counts; ё is no е.
  const Case cases[] = {{"склад", "КОД", "1"}, {"СКЛАД", "позже", "5"}, {"Склад", "ёлка", "3"},
                        {"Склад", "Елка", ""}, {"ЕЩЁ", "a", "4"},      {"Еще", "a", ""}};
  // The default is an empty string, so an empty expected value means that the name must not be
  // found.
  for (const Case& c : cases) EXPECT_EQ(QString(c.Value), ini.ReadString(c.Section, c.Ident, String())) << c.Ident;
  // Removing the first of two keys uncovers the second; erasing a section
  // leaves the ones after it found; a new key is found with the old ones.
  ini.DeleteKey("склад", "код");
  EXPECT_EQ(QStringLiteral("2"), ini.ReadString("Склад", "Код", String()));
  ini.EraseSection("ещё");
  EXPECT_FALSE(ini.SectionExists("Ещё"));
  EXPECT_EQ(QStringLiteral("6"), ini.ReadString("last", "b", String()));
  // Written in other case, this goes into the existing section, while "New" below makes one.
  ini.WriteString("LAST", "C", "7");
  ini.WriteString("New", "D", "8");
  EXPECT_EQ(QStringLiteral("6"), ini.ReadString("Last", "B", String()));
  EXPECT_EQ(QStringLiteral("7"), ini.ReadString("Last", "c", String()));
  EXPECT_EQ(QStringLiteral("8"), ini.ReadString("new", "d", String()));
  TStringList sections;
  ini.ReadSections(&sections);
  // The section that was named twice is listed once, in its first spelling and place.
  EXPECT_EQ(QStringLiteral("Склад,Last,New"), sections.CommaText());
}

// A file of many sections, and one section of many keys, read from the file
// and read back value by value. Hash tables of a large file fit the caches
// less well than those of a small one: the peer reads the same file's lines
// into a hash of their names and looks the same names up.
TEST_F(IniFiles, ManySectionsAndKeysReadInLinearTime) {
  // Returns the work to be measured without doing any of it yet. File and Names are copied in, as
  // the caller's variables are gone by the time it runs.
  const auto peer = [](const String& File, const QStringList& Names) {
    return [File, Names] {
      QFile f(File);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
      QHash<String, String> names;
      // A section header has no "=", so the whole line, brackets included, becomes the key of the
      // hash; for other lines it is the part before the "=".
      for (const String& line : lines) names.insert(line.section(QLatin1Char('='), 0, 0).toCaseFolded(), line);
      for (const String& name : Names) ASSERT_TRUE(names.contains(name.toCaseFolded()));
    };
  };
  // Line gives the bytes of entry i, Section and Key the names to look it up by, spelled in
  // another case than in the file.
  struct TShape {
    const char* Name;
    std::function<QByteArray(int)> Line;
    std::function<String(int)> Section, Key;
  };
  const TShape shapes[] = {
      {"sections", [](int i) { return "[Section" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n"; },
       [](int i) { return "section" + String::number(i); }, [](int) { return String("KEY"); }},
      {"keys of one section",
       [](int i) { return (i ? QByteArray() : "[Layout]\r\n") + "Column" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n"; },
       [](int) { return String("layout"); }, [](int i) { return "column" + String::number(i); }},
  };
  for (const TShape& shape : shapes) {
    std::function<void()> costs[2], peers[2];
    for (int k = 0; k < 2; ++k) {
      const int count = k ? 100000 : 10000;
      const String file = Path(k ? "Many100000.ini" : "Many10000.ini");
      QByteArray bytes;
      QStringList names;
      for (int i = 0; i < count; ++i) {
        bytes += shape.Line(i);
        // In the sections shape all keys are called KEY, so the header has to stand for the entry:
        // for i = 7 the name is "[section7]".
        names << (shape.Key(i) == QLatin1String("KEY") ? "[" + shape.Section(i) + "]" : shape.Key(i));
      }
      WriteFile(file, bytes);
      // file and count are copied because they end with this turn of the loop. shape is held by
      // reference and outlives the measuring, which is done before the outer loop moves on.
      costs[k] = [file, count, &shape] {
        TMemIniFile ini(file);
        // Entry i holds the text of i, so a lookup that lands on a wrong entry fails.
        for (int i = 0; i < count; ++i) ASSERT_EQ(String::number(i), ini.ReadString(shape.Section(i), shape.Key(i), String()));
      };
      peers[k] = peer(file, names);
    }
    EXPECT_TRUE(growth::LinearOrPeer(costs[0], costs[1], peers[0], peers[1])) << shape.Name;
  }
}

// Keys deleted and sections erased among writes: what stays is written back
// as it was, blank lines between sections kept, and a name on two lines
// falls to its second.
TEST_F(IniFiles, DeletedKeysAndErasedSectionsLeaveTheRestAsItWas) {
  QByteArray bytes = "; head\r\n[Long]\r\n";
  for (int i = 0; i < 40; ++i) bytes += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
  // "k3" repeats K3 from the loop above on a second line of the same section.
  bytes += "k3=again\r\n\r\n[Short]\r\nA=1\r\nB=2\r\n\r\n[Gone]\r\nX=1\r\n";
  WriteFile(Path("Mixed.ini"), bytes);
  TMemIniFile ini(Path("Mixed.ini"));
  // Leaves K0, K4 and so on up to K36, ten of the forty. K3 is deleted once here, which uncovers
  // its second line.
  for (int i = 0; i < 40; ++i)
    if (i % 4 != 0) ini.DeleteKey("long", "k" + String::number(i));
  EXPECT_EQ(QStringLiteral("again"), ini.ReadString("Long", "K3", String()));
  // Now the second line goes as well, and the default comes back.
  ini.DeleteKey("Long", "K3");
  EXPECT_EQ(QStringLiteral("none"), ini.ReadString("Long", "K3", "none"));
  ini.WriteString("Long", "New", "n");
  // Leaves B as the section's one key; the whole section is erased further down, after another has
  // been added.
  ini.DeleteKey("Short", "A");
  ini.EraseSection("Gone");
  ini.WriteString("Added", "Y", "2");
  ini.EraseSection("Short");
  // Erasing a section that is already gone is no error and changes nothing.
  ini.EraseSection("Short");
  EXPECT_EQ(QStringLiteral("36"), ini.ReadString("Long", "K36", String()));
  EXPECT_EQ(QStringLiteral("n"), ini.ReadString("Long", "new", String()));
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(QStringLiteral("Long,Added"), sections.CommaText());
  ini.UpdateFile();
  QByteArray expected = "; head\r\n[Long]\r\n";
  // The ten keys left, then the new one behind the last of them. The empty line that followed the
  // section remains and now separates it from [Added].
  for (int i = 0; i < 40; i += 4) expected += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
  expected += "New=n\r\n\r\n[Added]\r\nY=2\r\n";
  EXPECT_EQ(ReadFile(Path("Mixed.ini")), expected);
}

// Keys deleted one by one, sections erased one by one, and a registry key
// with its many subkeys removed: each took time growing with the square of
// the count (a hundred times the work for ten times the names). A file of
// many names outgrows the caches: the peer reads the same file and writes it
// back, and up to twenty times is allowed where the peer grows less.
TEST_F(IniFiles, DeletingKeysAndSectionsOneByOneGrowsLinearly) {
  // Line builds the file entry by entry; Delete opens that file, removes its names and checks that
  // they are gone.
  struct TShape {
    const char* Name;
    std::function<QByteArray(int)> Line;
    std::function<void(int)> Delete;
  };
  SetRegistryFolder(Path("registry"));
  // WriteFile() does not create folders, so the folder must be there before the first file is
  // written.
  QDir().mkpath(Path("registry"));
  // The file of the registry's default root key. The two INI shapes use the same path, so one file
  // serves all three.
  const String file = Path("registry/HKEY_CURRENT_USER.ini");
  const TShape shapes[] = {
      {"keys", [](int i) { return (i ? QByteArray() : "[Layout]\r\n") + "Column" + QByteArray::number(i) + "=1\r\n"; },
       [&](int Count) {
         // Changes stay in memory, as UpdateFile() is not called: the cost is that of reading the
         // file and deleting.
         TMemIniFile ini(file);
         for (int i = 0; i < Count; ++i) ini.DeleteKey("Layout", "Column" + String::number(i));
         // Looks for the last name of the loop, so a run that deleted nothing cannot pass as a
         // fast one.
         ASSERT_FALSE(ini.ValueExists("Layout", "Column" + String::number(Count - 1)));
       }},
      {"sections", [](int i) { return "[S" + QByteArray::number(i) + "]\r\nK=1\r\n"; },
       [&](int Count) {
         TMemIniFile ini(file);
         for (int i = 0; i < Count; ++i) ini.EraseSection("S" + String::number(i));
         ASSERT_FALSE(ini.SectionExists("S0"));
       }},
      {"registry subkeys", [](int i) { return "[Software\\Quorvel\\Key" + QByteArray::number(i) + "]\r\nV=\"1\"\r\n"; },
       [&](int) {
         // The count is not needed: the single call on the parent key, which exists in the file
         // just through its subkeys, has to remove them all.
         TRegistry reg;
         ASSERT_TRUE(reg.DeleteKey(QStringLiteral("\\Software\\Quorvel")));
         ASSERT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Quorvel\\Key0")));
       }},
  };
  for (const TShape& shape : shapes) {
    // Builds the bytes at once and returns a function that owns them, so putting the text together
    // is not part of the measured work.
    const auto measure = [&](int Count, bool Peer) {
      QByteArray bytes;
      for (int i = 0; i < Count; ++i) bytes += shape.Line(i);
      return [bytes, Count, Peer, &shape, &file] {
        // The file is written anew in each run, since deleting the registry key changes it and a
        // second run would find nothing to do. The peer pays for this too.
        WriteFile(file, bytes);
        if (!Peer) return shape.Delete(Count);
        TMemIniFile ini(file);
        TStringList names;
        ini.ReadSections(&names);
        // Makes sure that the peer really read the sections before it writes them back.
        ASSERT_GT(names.Count(), 0);
        ini.UpdateFile();
      };
    };
    // Ten times the names, 20000 against 200000. Work that grew with the square would take a
    // hundred times as long, far above the factor of 20 allowed.
    EXPECT_TRUE(growth::LinearOrPeer(measure(20000, false), measure(200000, false), measure(20000, true),
                                     measure(200000, true), 20))
        << shape.Name;
  }
  SetRegistryFolder(String());
}
