// A unit a program names by a path ("uses '/dev/zero'"): a regular file is
// read, anything else is a compile error that names the unit and says why,
// at once: a device that reads forever, a pipe that waits for a writer, a
// folder, a missing file.

#include "lang_fixture.h"
#include "tests/support/rtl/TestFiles.h"

#include <QTemporaryDir>

class ScriptUnitFiles : public LangFixture {};

TEST_F(ScriptUnitFiles, OnlyRegularFilesAreReadAsUnits) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String unit = dir.filePath(QStringLiteral("hello.pas"));
  ASSERT_TRUE(WriteTestFile(unit, "procedure Hello; begin Print('hello') end; begin end."));
  const String fifo = dir.filePath(QStringLiteral("pipe.pas"));
  ASSERT_TRUE(MakeTestFifo(fifo));
  const String missing = dir.filePath(QStringLiteral("missing.pas"));
  const String notRegular = QStringLiteral("Cannot open file \"%1\". It is not a regular file");
  const struct {
    String Path;
    String Error;  // empty: compiled and run
  } cases[] = {
      {unit, String()},
      {QStringLiteral("/dev/zero"), notRegular.arg(QStringLiteral("/dev/zero"))},
      {QStringLiteral("/dev/urandom"), notRegular.arg(QStringLiteral("/dev/urandom"))},
      {fifo, notRegular.arg(fifo)},
      {dir.path(), notRegular.arg(dir.path())},
      {missing, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    Renew();
    const String program = QStringLiteral("uses '%1';\nbegin Hello end.").arg(c.Path);
    if (c.Error.isEmpty()) {
      EXPECT_EQ(Run(QStringLiteral("RovaduDadudo"), program), QStringLiteral("hello"));
      continue;
    }
    EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), program));
    EXPECT_EQ(prog->ErrorMsg(), c.Error);
    EXPECT_EQ(prog->ErrorUnit(), c.Path);
    EXPECT_EQ(prog->ErrorPos(), QStringLiteral("1:1"));
  }
}
