// A report's dialog page shown from the report's script: the window takes
// the page's caption and size, and what closes it is the script's answer.

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "preview/DialogForm.h"
#include "preview/PreviewFactories.h"
#include "report/Pages.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "script/Script.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Runs Steps once the dialog page's window shows (closed after 20 seconds at
// the latest, so that a test never waits for a user).
class TDialogPageAnswer {
 public:
  explicit TDialogPageAnswer(std::function<void(TfrxDialogForm*)> Steps) {
    FSince.start();
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this, Steps] {
      TfrxDialogForm* form = nullptr;
      for (int i = 0; i < Screen->FormCount() && !form; ++i)
        if (auto* f = dynamic_cast<TfrxDialogForm*>(Screen->Forms(i)); f && f->Showing()) form = f;
      if (!form) return;
      if (FSince.elapsed() > 20000) form->SetModalResult(mrAbort);
      if (!form->Handle()->windowHandle() || !form->Handle()->windowHandle()->isExposed()) return;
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

class DialogPage : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    FSaved = frxPreviewFactories();
    InstallPreviewFactories();
    Page = new TfrxDialogPage(&Report);
    Page->SetName(QStringLiteral("DialogPage1"));
    Page->SetCaption(QStringLiteral("Choose a period"));
    Page->SetBorderStyle(TfrxFormBorderStyle::bsDialog);
    Page->SetClientWidth(320);
    Page->SetClientHeight(160);
  }
  void TearDown() override { frxPreviewFactories() = FSaved; }
  // The modal result the script's "DialogPage1.ShowModal" gave.
  int ShowFromScript() {
    Report.PrepareScript();
    TfsScript* s = Report.Script();
    s->AddVariable(QStringLiteral("R"), QStringLiteral("Variant"), Variant::Null());
    s->Lines()->SetText(QStringLiteral("begin R := DialogPage1.ShowModal; end."));
    EXPECT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
    s->Execute();
    return s->Find(QStringLiteral("R"))->Value().AsInteger();
  }

  TfrxReport Report{nullptr};
  TfrxDialogPage* Page = nullptr;

 private:
  TfrxPreviewFactories FSaved;
};

TEST_F(DialogPage, TheScriptShowsTheWindowAndGetsWhatClosedIt) {
  // Closed by the window's close button: Cancel.
  TDialogPageAnswer closed([](TfrxDialogForm* Form) {
    EXPECT_EQ(Form->Caption(), QStringLiteral("Choose a period"));
    // The page's client size (within the dialog frame's two pixels).
    EXPECT_NEAR(Form->ClientWidth(), 320, 2);
    EXPECT_NEAR(Form->ClientHeight(), 160, 2);
    Form->Handle()->close();
  });
  EXPECT_EQ(ShowFromScript(), mrCancel);
  EXPECT_TRUE(closed.Shown);
  EXPECT_EQ(Page->ModalResult(), mrCancel);
  // Answered with OK by the page's modal result (as a button of the page sets it).
  TDialogPageAnswer answered([this](TfrxDialogForm*) { Page->SetModalResult(mrOk); });
  EXPECT_EQ(ShowFromScript(), mrOk);
  EXPECT_TRUE(answered.Shown);
}
