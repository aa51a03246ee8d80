// The filtersql tool run on whole inputs: every line of an input file gives
// its filter text, SQL condition, filter line and local condition, or its
// error with the position, exactly as the expected file holds them.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

struct ToolCase {
  const char* input;  // tests/gridtools/filtersql/<input>.in, compared with <input>.out
  QStringList arguments;
  int exitCode;
};

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

}  // namespace

TEST(FilterSqlTool, WholeInputs) {
  const QString dir = QStringLiteral(QUORVEL_GRIDTOOLS_TESTS) + QStringLiteral("/filtersql/");
  const ToolCase cases[] = {
      {"strings", {QStringLiteral("--field"), QStringLiteral("model")}, 1},
      {"numbers_ru",
       {QStringLiteral("--type"), QStringLiteral("number"), QStringLiteral("--locale"), QStringLiteral("ru_RU"),
        QStringLiteral("--field"), QStringLiteral("price")},
       1},
      {"dates_ru",
       {QStringLiteral("--type"), QStringLiteral("date"), QStringLiteral("--locale"), QStringLiteral("ru_RU"),
        QStringLiteral("--field"), QStringLiteral("date")},
       1},
      {"contains", {QStringLiteral("--default"), QStringLiteral("fdoContains"), QStringLiteral("--null-as-equal")}, 0},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.input);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.start(QStringLiteral(QUORVEL_FILTERSQL), QStringList(c.arguments) << dir + QString::fromUtf8(c.input) + ".in");
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(c.exitCode, tool.exitCode());
    EXPECT_EQ("", tool.readAllStandardError().toStdString());
    EXPECT_EQ(ReadFile(dir + QString::fromUtf8(c.input) + ".out").toStdString(),
              tool.readAllStandardOutput().toStdString());
  }
  // Wrong arguments.
  QProcess bad;
  bad.start(QStringLiteral(QUORVEL_FILTERSQL), {QStringLiteral("--type"), QStringLiteral("colour")});
  ASSERT_TRUE(bad.waitForFinished(30000));
  EXPECT_EQ(2, bad.exitCode());
}
