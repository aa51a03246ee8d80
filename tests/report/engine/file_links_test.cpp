// Files a report names by its own text (a picture's file link): a regular
// file is read, anything else (a missing file, a folder, a device that reads
// forever, a pipe that waits for a writer) leaves the picture empty and the
// report's errors say why; the build goes on.

#include "engine_fixture.h"
#include "report/LineView.h"
#include "tests/support/rtl/TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

TEST(ReportFileLinks, APictureLinkReadsRegularFilesOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String png = dir.filePath(QStringLiteral("photo.png"));
  {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png, "PNG"));
  }
  const String text = dir.filePath(QStringLiteral("note.txt"));
  ASSERT_TRUE(WriteTestFile(text, "no picture here"));
  const String fifo = dir.filePath(QStringLiteral("pipe"));
  ASSERT_TRUE(MakeTestFifo(fifo));
  const String missing = dir.filePath(QStringLiteral("missing.png"));

  const struct {
    String Link;
    String Error;  // empty: the picture is read
  } cases[] = {
      {png, String()},
      {missing, QStringLiteral("Picture1: Cannot open file \"%1\". No such file or directory").arg(missing)},
      {QStringLiteral("/dev/zero"),
       QStringLiteral("Picture1: Cannot open file \"/dev/zero\". It is not a regular file")},
      {QStringLiteral("/dev/urandom"),
       QStringLiteral("Picture1: Cannot open file \"/dev/urandom\". It is not a regular file")},
      {fifo, QStringLiteral("Picture1: Cannot open file \"%1\". It is not a regular file").arg(fifo)},
      {dir.path(), QStringLiteral("Picture1: Cannot open file \"%1\". It is not a regular file").arg(dir.path())},
      {text, QStringLiteral("Picture1: The file \"%1\" holds no picture").arg(text)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Link.toStdString());
    TEngineReport r;
    auto* title = r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 40);
    auto* picture = new TfrxPictureView(title);
    picture->SetName(QStringLiteral("Picture1"));
    picture->SetBounds(0, 0, 40, 30);
    picture->SetFileLink(c.Link);
    r.Memo(title, QStringLiteral("after the picture"), 50, 0, 200, 20);
    r.Build();
    EXPECT_EQ(r.Errors().trimmed(), c.Error);
    EXPECT_EQ(r.Bands(0), (std::vector<String>{QStringLiteral("Title 0 after the picture")}));
    EXPECT_EQ(picture->Picture()->Empty(), !c.Error.isEmpty());
  }
}
