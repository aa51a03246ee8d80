// Files named by outside input: only regular files are read, with the bound
// applied to what is read, and every other name is refused with a message
// that names it (a device is not read forever, a pipe does not wait).

#include "platform/rtl/RegularFile.h"
#include "tests/support/rtl/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

String ReadingRefusal(const String& Name, Int64 MaxBytes) {
  try {
    ReadRegularFile(Name, MaxBytes);
  } catch (const EFileTooLarge& e) {
    return QStringLiteral("too large: ") + e.Message();
  } catch (const EFOpenError& e) {
    return QStringLiteral("open: ") + e.Message();
  }
  return QStringLiteral("read");
}

}  // namespace

TEST(RegularFile, ReadsRegularFilesUpToTheBoundAndRefusesEverythingElse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String file = dir.filePath(QStringLiteral("ten.bin"));
  ASSERT_TRUE(WriteTestFile(file, "0123456789"));
  const String fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_TRUE(MakeTestFifo(fifo));
  const String missing = dir.filePath(QStringLiteral("missing.png"));

  EXPECT_EQ(ReadRegularFile(file, 10), QByteArray("0123456789"));
  EXPECT_EQ(ReadRegularFile(file, 1 << 20), QByteArray("0123456789"));
  const struct {
    String Name;
    Int64 MaxBytes;
    String Refusal;
  } cases[] = {
      {file, 9, QStringLiteral("too large: The file \"%1\" is larger than the 9 bytes allowed").arg(file)},
      {file, 0, QStringLiteral("too large: The file \"%1\" is larger than the 0 bytes allowed").arg(file)},
      {missing, 100, QStringLiteral("open: Cannot open file \"%1\". No such file or directory").arg(missing)},
      // A device says its size is 0 and reads forever.
      {QStringLiteral("/dev/zero"), 100,
       QStringLiteral("open: Cannot open file \"/dev/zero\". It is not a regular file")},
      {QStringLiteral("/dev/urandom"), 100,
       QStringLiteral("open: Cannot open file \"/dev/urandom\". It is not a regular file")},
      // A pipe without a writer: its open would wait for one.
      {fifo, 100, QStringLiteral("open: Cannot open file \"%1\". It is not a regular file").arg(fifo)},
      {dir.path(), 100, QStringLiteral("open: Cannot open file \"%1\". It is not a regular file").arg(dir.path())},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadingRefusal(c.Name, c.MaxBytes), c.Refusal) << c.Name.toStdString();
}

// The reader streams a file in pieces and ends at its end, whatever the size
// the file system gave when it was opened.
TEST(RegularFile, TheReaderGivesThePiecesOfTheFileInOrder) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("rows.csv"));
  QByteArray content;
  for (int i = 0; i < 100000; ++i) content += QByteArray::number(i) + '\n';
  ASSERT_TRUE(WriteTestFile(name, content));
  TRegularFileReader reader(name);
  EXPECT_EQ(reader.SizeHint(), content.size());
  QByteArray read;
  char buffer[4096];
  for (Int64 n; (n = reader.Read(buffer, sizeof buffer)) > 0;) read.append(buffer, qsizetype(n));
  EXPECT_EQ(read, content);
}
