// Reports of many objects: the build takes time linear in them (aliases
// numbered, freed objects forgotten by the script), and a file whose objects
// share a name keeps every one of them.

#include "engine_fixture.h"
#include "platform/rtl/Streams.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A report file of Objects text objects, ten to a band (a band's objects
// are compared pairwise to find which a growing one pushes down).
QByteArray ManyObjectsFile(int Objects) {
  QByteArray file = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">";
  for (int i = 0; i < Objects; ++i) {
    if (i % 10 == 0)
      file += (i ? "</TfrxMasterData>" : "") + QByteArray("<TfrxMasterData Name=\"Band") +
              QByteArray::number(i / 10 + 1) + "\" Top=\"" + QByteArray::number(i / 10 * 30) +
              "\" Height=\"20\" Width=\"700\" RowCount=\"1\">";
    file += "<TfrxMemoView Name=\"Memo" + QByteArray::number(i + 1) + "\" Left=\"" + QByteArray::number(i % 10 * 60) +
            "\" Width=\"50\" Height=\"20\" Text=\"m\"/>";
  }
  return file + "</TfrxMasterData></TfrxReportPage></TfrxReport>";
}

// A report file loaded: the objects of its band ReportTitle1, each as "Name
// text", and the load's errors.
std::vector<std::string> TitleObjectsLoaded(const QByteArray& File, std::string& Errors) {
  TfrxReport report(nullptr);
  TMemoryStream s(File);
  report.LoadFromStream(&s);
  Errors = report.Errors()->Text().trimmed().toStdString();
  std::vector<std::string> objects;
  if (TfrxComponent* title = report.FindObject(QStringLiteral("ReportTitle1")))
    for (int i = 0; i < title->Objects()->Count(); ++i) {
      auto* memo = static_cast<TfrxMemoView*>(title->Objects()->Items(i));
      objects.push_back((memo->Name() + " " + memo->Text().trimmed()).toStdString());
    }
  return objects;
}

}  // namespace

// A file of many objects loaded, built and freed: every object took an
// alias probed one number at a time, and every freed object a walk over all
// the script's variables (both made the large file take a hundred times the
// small one's work). The components' free-notification lists are still
// walked per object, a small square term at this size: up to sixteen times
// is allowed.
TEST(ReportPageObjects, ABuildOfManyObjectsGrowsLinearly) {
  const auto build = [](int Objects) {
    const QByteArray file = ManyObjectsFile(Objects);
    return [file] {
      auto report = std::make_unique<TfrxReport>(nullptr);
      TfrxPreviewPages pages(report.get());
      TMemoryStream s(file);
      report->LoadFromStream(&s);
      ASSERT_TRUE(report->PrepareReport(true)) << report->Errors()->Text().toStdString();
      ASSERT_GT(pages.Count(), 0);
    };
  };
  EXPECT_TRUE(growth::Linear(build(1000), build(10000), 16));
}

// Three objects named "Memo2" once made one object silently; they are all
// kept, the later ones under new names, and the load says so once.
TEST(ReportPageObjects, ObjectsSharingANameAreKeptUnderNewNames) {
  const QByteArray file =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
      "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"100\" Width=\"700\">"
      "<TfrxMemoView Name=\"Memo2\" Top=\"0\" Width=\"50\" Height=\"20\" Text=\"a\"/>"
      "<TfrxMemoView Name=\"Memo1\" Top=\"20\" Width=\"50\" Height=\"20\" Text=\"b\"/>"
      "<TfrxMemoView Name=\"Memo2\" Top=\"40\" Width=\"50\" Height=\"20\" Text=\"c\"/>"
      "<TfrxMemoView Name=\"memo2\" Top=\"60\" Width=\"50\" Height=\"20\" Text=\"d\"/>"
      "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
  std::string errors;
  const std::vector<std::string> objects = TitleObjectsLoaded(file, errors);
  EXPECT_EQ(errors, "Name \"Memo2\" is given to 2 more objects of the file; they are kept under new names");
  EXPECT_EQ(objects, (std::vector<std::string>{"Memo2 a", "Memo1 b", "Memo3 c", "Memo4 d"}));
}

// A copy is renamed, never an object whose name the file gives later: the
// copy of Memo1 took the name of the Memo2 that followed, and Memo2 was then
// renamed as a copy, the message naming it.
TEST(ReportPageObjects, ACopyTakesNoNameAnotherObjectOfTheFileHas) {
  const QByteArray file =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\">"
      "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"100\" Width=\"700\">"
      "<TfrxMemoView Name=\"Memo1\" Top=\"0\" Width=\"50\" Height=\"20\" Text=\"a\"/>"
      "<TfrxMemoView Name=\"Memo1\" Top=\"20\" Width=\"50\" Height=\"20\" Text=\"b\"/>"
      "<TfrxMemoView Name=\"Memo2\" Top=\"40\" Width=\"50\" Height=\"20\" Text=\"c\"/>"
      "</TfrxReportTitle><TfrxPageFooter Name=\"Memo3\" Top=\"200\" Height=\"20\"/></TfrxReportPage></TfrxReport>";
  std::string errors;
  const std::vector<std::string> objects = TitleObjectsLoaded(file, errors);
  EXPECT_EQ(errors, "Name \"Memo1\" is given to 1 more objects of the file; they are kept under new names");
  // Memo2 and Memo3 are the file's own: the copy is Memo4.
  EXPECT_EQ(objects, (std::vector<std::string>{"Memo1 a", "Memo4 b", "Memo2 c"}));
}
