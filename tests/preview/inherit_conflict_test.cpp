// The conflict window of a report made to inherit from a template whose
// object names it repeats, answered by the user: the choice between
// deleting and renaming the duplicates, OK, and Escape, which leaves the
// report as it was.

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioButton.h"
#include "preview/InheritErrorForm.h"
#include "preview/PreviewFactories.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

// A template with a memo "Shop", and a report of its own with another.
void MakeConflictReports(const QTemporaryDir& Dir, TfrxReport& Report) {
  {
    TfrxReport templ(nullptr);
    auto* page = new TfrxReportPage(&templ);
    page->SetName(QStringLiteral("Page1"));
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("Title"));
    (new TfrxMemoView(title))->SetName(QStringLiteral("Shop"));
    templ.SaveToFile(Dir.filePath(QStringLiteral("base.fr3")));
  }
  Report.SetFileName(Dir.filePath(QStringLiteral("order.fr3")));
  auto* page = new TfrxReportPage(&Report);
  page->SetName(QStringLiteral("Page1"));
  auto* rows = new TfrxMasterData(page);
  rows->SetName(QStringLiteral("Rows"));
  auto* shop = new TfrxMemoView(rows);
  shop->SetName(QStringLiteral("Shop"));
  shop->SetText(QStringLiteral("ours"));
}

QByteArray SavedReport(TfrxReport& Report) {
  TMemoryStream s;
  Report.SaveToStream(&s);
  return s.Bytes();
}

// Runs Steps once the conflict window is the active window (closed after
// 20 seconds at the latest, so that a test never waits for a user).
class TConflictAnswer {
 public:
  explicit TConflictAnswer(std::function<void(TfrxInheritErrorForm*)> Steps) {
    FSince.start();
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this, Steps] {
      TfrxInheritErrorForm* form = nullptr;
      for (int i = 0; i < Screen->FormCount() && !form; ++i)
        if (auto* f = dynamic_cast<TfrxInheritErrorForm*>(Screen->Forms(i)); f && f->Showing()) form = f;
      if (!form) return;
      if (FSince.elapsed() > 20000) form->SetModalResult(mrCancel);
      // The window manager activates a new window in its own time; it is
      // asked to once the window shows.
      if (!form->Handle()->isActiveWindow()) {
        form->Handle()->activateWindow();
        return;
      }
      FPoll.stop();
      Shown = true;
      Steps(form);
    });
    FPoll.start();
  }
  bool Shown = false;

 private:
  QTimer FPoll;
  QElapsedTimer FSince;
};

}  // namespace

class InheritConflict : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    FSaved = frxPreviewFactories();
    InstallPreviewFactories();
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { frxPreviewFactories() = FSaved; }
  QTemporaryDir Dir;

 private:
  TfrxPreviewFactories FSaved;
};

TEST_F(InheritConflict, TheUserRenamesTheDuplicates) {
  TfrxReport report(nullptr);
  MakeConflictReports(Dir, report);
  TConflictAnswer answer([](TfrxInheritErrorForm* Form) {
    EXPECT_EQ(Form->Caption(), QStringLiteral("Error"));
    EXPECT_EQ(Form->MessageL()->Caption(),
              QStringLiteral("Base and inherited reports have duplicate objects. What should we do?"));
    EXPECT_TRUE(Form->DeleteRB()->Checked());
    UiTest::Click(Form->RenameRB(), 7, Form->RenameRB()->Height() / 2);
    EXPECT_TRUE(Form->RenameRB()->Checked());
    UiTest::Click(Form->OkB());
  });
  ASSERT_TRUE(report.InheritFromTemplate(Dir.filePath(QStringLiteral("base.fr3"))));
  EXPECT_TRUE(answer.Shown);
  // The template's Shop and the report's own, renamed, on its band.
  auto* own = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Text().trimmed(), QStringLiteral("ours"));
  EXPECT_EQ(own->Parent(), report.FindObject(QStringLiteral("Rows")));
  EXPECT_TRUE(report.FindObject(QStringLiteral("Shop"))->IsAncestor());
}

TEST_F(InheritConflict, EscapeLeavesTheReportAsItWas) {
  TfrxReport report(nullptr);
  MakeConflictReports(Dir, report);
  const QByteArray before = SavedReport(report);
  TConflictAnswer answer([](TfrxInheritErrorForm* Form) { UiTest::Key(Form, Qt::Key_Escape); });
  EXPECT_FALSE(report.InheritFromTemplate(Dir.filePath(QStringLiteral("base.fr3"))));
  EXPECT_TRUE(answer.Shown);
  EXPECT_EQ(SavedReport(report), before);
  EXPECT_EQ(report.ParentReport(), String());
}
