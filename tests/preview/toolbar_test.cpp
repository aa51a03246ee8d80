// The preview window's tool bar as the user meets it: each button is found
// by the picture it shows on the screen and clicked with the mouse, and the
// command that runs must be the one the picture stands for.

#include "platform/ui/std/ToolBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/PopupMenu.h"
#include "preview/Preview.h"
#include "preview/PreviewForm.h"
#include "preview/Workspace.h"
#include "report/Resources.h"
#include "report_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

namespace {

// The colours the pictures are drawn in.
constexpr QRgb kBlue = 0x0000A0, kGreen = 0x008C00, kYellow = 0xF0C828, kWhite = 0xFFFFFF, kBlack = 0x000000,
               kRed = 0xC80000, kLightBlue = 0xC8DCFF;

QRgb ToolPixel(const QImage& Picture, int X, int Y) { return Picture.pixel(X, Y) & 0xFFFFFF; }

// The white glass and the dark handle of a magnifier.
bool MagnifierGlass(const QImage& P) { return ToolPixel(P, 3, 3) == kWhite && ToolPixel(P, 14, 14) == 0x404040; }

// What a picture must show to stand for a command (16 x 16 cell coordinates).
struct TToolPicture {
  const char* Command;
  std::function<bool(const QImage&)> Looks;
};

const std::vector<TToolPicture>& ToolPictures() {
  static const std::vector<TToolPicture> pictures = {
      {"print: a printer with its green lamp", [](const QImage& P) { return ToolPixel(P, 12, 8) == kGreen; }},
      {"open: a yellow folder with its tab",
       [](const QImage& P) { return ToolPixel(P, 7, 8) == kYellow && ToolPixel(P, 3, 3) == kYellow; }},
      {"save: a blue disk with its white label",
       [](const QImage& P) { return ToolPixel(P, 2, 7) == kBlue && ToolPixel(P, 6, 3) == kWhite; }},
      {"find: a magnifier without a sign",
       [](const QImage& P) {
         return MagnifierGlass(P) && ToolPixel(P, 5, 5) == kWhite && ToolPixel(P, 4, 5) == kWhite &&
                ToolPixel(P, 5, 3) == kWhite && ToolPixel(P, 7, 7) == kWhite;
       }},
      {"zoom in: a magnifier with a plus",
       [](const QImage& P) {
         return MagnifierGlass(P) && ToolPixel(P, 5, 3) == kBlack && ToolPixel(P, 4, 5) == kBlack;
       }},
      {"zoom out: a magnifier with a minus",
       [](const QImage& P) {
         return MagnifierGlass(P) && ToolPixel(P, 4, 5) == kBlack && ToolPixel(P, 5, 3) == kWhite;
       }},
      {"first page: an arrow to the left against a bar",
       [](const QImage& P) { return ToolPixel(P, 3, 8) == kBlue && ToolPixel(P, 10, 4) == kBlue; }},
      {"prior page: an arrow to the left",
       [](const QImage& P) {
         return ToolPixel(P, 10, 4) == kBlue && ToolPixel(P, 3, 8) != kBlue && ToolPixel(P, 12, 8) != kBlue;
       }},
      {"next page: an arrow to the right",
       [](const QImage& P) {
         return ToolPixel(P, 5, 4) == kBlue && ToolPixel(P, 3, 8) != kBlue && ToolPixel(P, 12, 8) != kBlue;
       }},
      {"last page: an arrow to the right against a bar",
       [](const QImage& P) { return ToolPixel(P, 12, 8) == kBlue && ToolPixel(P, 5, 4) == kBlue; }},
      {"page settings: a page with a red margin", [](const QImage& P) { return ToolPixel(P, 5, 5) == kRed; }},
      {"full screen: a blue screen", [](const QImage& P) { return ToolPixel(P, 5, 5) == kLightBlue; }},
  };
  return pictures;
}

// The picture a tool button shows on the screen now.
QImage ShownPicture(TToolButton* B) {
  const QImage shot = UiTest::Grab(B);
  return shot.copy((shot.width() - 16) / 2, (shot.height() - 16) / 2, 16, 16);
}

}  // namespace

class PreviewToolBar : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    R = std::make_unique<TTestReport>();
    FForm = std::make_unique<TfrxPreviewForm>(nullptr);
    Form = FForm.get();
    R->Engine.PageCount = 5;
    R->Report.PreviewOptions()->SetMaximized(false);
    R->Report.SetPreview(Form->Preview());
    R->Report.SetPreviewForm(Form);
    Form->Init();
    Form->SetBounds(40, 40, 1000, 700);
    Form->Show();
    ASSERT_TRUE(UiTest::WaitFor([&] { return Form->Handle()->isActiveWindow(); }));
    R->Report.PrepareReport(true);
    ASSERT_EQ(Form->Preview()->PageCount(), 5);
    UiTest::ProcessEvents();
  }
  // The one visible button that shows the picture of Command.
  TToolButton* ButtonShowing(const char* Command) {
    const TToolPicture* wanted = nullptr;
    for (const TToolPicture& p : ToolPictures())
      if (QLatin1String(p.Command) == QLatin1String(Command)) wanted = &p;
    EXPECT_NE(wanted, nullptr) << Command;
    if (!wanted) return nullptr;
    std::vector<TToolButton*> found;
    for (int i = 0; i < Form->ToolBar()->ButtonCount(); ++i) {
      TToolButton* b = Form->ToolBar()->Buttons(i);
      if (b->Visible() && b->Style() != tbsSeparator && wanted->Looks(ShownPicture(b))) found.push_back(b);
    }
    EXPECT_EQ(found.size(), 1u) << "buttons showing " << Command;
    return found.size() == 1 ? found.front() : nullptr;
  }
  // Clicks the button that shows the picture of Command.
  void ClickPicture(const char* Command) {
    if (TToolButton* b = ButtonShowing(Command)) UiTest::Click(b);
  }

  void TearDown() override {
    FForm.reset();
    R.reset();
  }

  std::unique_ptr<TTestReport> R;
  std::unique_ptr<TfrxPreviewForm> FForm;
  TfrxPreviewForm* Form = nullptr;
};

TEST_F(PreviewToolBar, EachPictureRunsTheCommandItShows) {
  TfrxPreview* p = Form->Preview();
  // Every picture is on exactly one button.
  for (const TToolPicture& picture : ToolPictures()) ButtonShowing(picture.Command);

  // File dialogs are answered in this order: one that comes at another
  // picture's click fails the test instead of waiting for a user.
  QTemporaryDir dir;
  const String saved = dir.filePath(QStringLiteral("saved.fp3"));
  const String missing = dir.filePath(QStringLiteral("missing.fp3"));
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(true, saved).AnswerFile(true, missing);

  ClickPicture("print: a printer with its green lamp");
  EXPECT_EQ(R->Pages.Prints, 1);
  EXPECT_EQ(dialogs.History().size(), 0u);
  ClickPicture("save: a blue disk with its white label");
  EXPECT_TRUE(QFileInfo::exists(saved));
  // The folder asks for a file to open: the missing one is not written.
  ClickPicture("open: a yellow folder with its tab");
  EXPECT_EQ(dialogs.History().size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_EQ(p->PageCount(), 5);

  ClickPicture("next page: an arrow to the right");
  EXPECT_EQ(p->PageNo(), 2);
  ClickPicture("last page: an arrow to the right against a bar");
  EXPECT_EQ(p->PageNo(), 5);
  ClickPicture("prior page: an arrow to the left");
  EXPECT_EQ(p->PageNo(), 4);
  ClickPicture("first page: an arrow to the left against a bar");
  EXPECT_EQ(p->PageNo(), 1);

  const double zoom = p->Zoom();
  ClickPicture("zoom in: a magnifier with a plus");
  EXPECT_DOUBLE_EQ(p->Zoom(), zoom + 0.25);
  ClickPicture("zoom out: a magnifier with a minus");
  EXPECT_DOUBLE_EQ(p->Zoom(), zoom);

  // The magnifier opens the search dialog; the text typed there is found.
  TSearchDialogAnswer answer(QStringLiteral("Row 3.2"));
  ClickPicture("find: a magnifier without a sign");
  EXPECT_TRUE(answer.Answered());
  EXPECT_TRUE(p->Workspace()->Search().TextFound);
  EXPECT_EQ(p->Workspace()->Search().LastFoundPage, 2);
}

TEST_F(PreviewToolBar, TheMenusShowTheirCommandsPictures) {
  const TfrxImageList& images = frxResources()->GetPreviewButtonImages();
  auto picture = [&](int Index) { return images.at(size_t(Index)); };
  // "Collapse all" shows a minus, "Expand all" a plus.
  const QImage collapse = picture(Form->CollapseMI()->ImageIndex());
  const QImage expand = picture(Form->ExpandMI()->ImageIndex());
  EXPECT_EQ(ToolPixel(collapse, 6, 7), kBlack);
  EXPECT_NE(ToolPixel(collapse, 7, 5), kBlack);
  EXPECT_EQ(ToolPixel(expand, 6, 7), kBlack);
  EXPECT_EQ(ToolPixel(expand, 7, 5), kBlack);
  // The window's menu repeats a button with the button's picture.
  bool printSeen = false;
  for (int i = 0; i < Form->RightMenu()->Items()->Count(); ++i) {
    TMenuItem* item = Form->RightMenu()->Items()->Items(i);
    if (item->Caption() != Form->PrintB()->Hint()) continue;
    printSeen = true;
    EXPECT_EQ(ToolPixel(picture(item->ImageIndex()), 12, 8), kGreen);
  }
  EXPECT_TRUE(printSeen);
}
