// The preview's small controls and dialogs: the scroll window's ranges and
// positions, the flat combo box and its list, colour blending, the search
// dialog and the page settings dialog.

#include "platform/print/Printers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/RadioButton.h"
#include "preview/FlatComboBox.h"
#include "preview/PageSettings.h"
#include "preview/ScrollWin.h"
#include "preview/SearchDialog.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Counts the position changes the scroll window reports.
class TCountingScrollWin : public TfrxScrollWin {
 public:
  using TfrxScrollWin::TfrxScrollWin;
  int HChanges = 0, VChanges = 0;

 protected:
  void OnHScrollChange() override { ++HChanges; }
  void OnVScrollChange() override { ++VChanges; }
};

}  // namespace

class PreviewControls : public UiTestBase {};

TEST_F(PreviewControls, ScrollPositionsStayWithinRangeMinusPage) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 400, 300);
  TCountingScrollWin win(&form);
  win.SetParent(&form);
  win.SetBounds(0, 0, 300, 200);
  form.Show();

  // A page larger than the range: nothing to scroll, every request gives 0.
  win.SetHorzRange(500);
  win.SetHorzPage(600);
  EXPECT_EQ(win.HorzBarMax(), 0);
  EXPECT_FALSE(win.HorzBarVisible());
  win.SetHorzPosition(50);
  EXPECT_EQ(win.HorzPosition(), 0);
  EXPECT_EQ(win.HChanges, 0);  // unchanged: not reported

  win.SetHorzRange(1000);
  win.SetHorzPage(300);
  EXPECT_EQ(win.HorzBarMax(), 1000);
  EXPECT_TRUE(win.HorzBarVisible());
  // The scroll messages, each from the position before it.
  const struct {
    int From;
    int Code;
    int Expected;
  } cases[] = {
      {0, SB_BOTTOM, 700},      // to the end asks for 1000, clamped to 700
      {695, SB_PAGEDOWN, 700},  // 695 + LargeChange 10
      {500, SB_PAGEUP, 490},   {500, SB_LINEDOWN, 501}, {5, SB_LINEUP, 4},
      {300, SB_TOP, 0},         {10, SB_PAGEUP, 0},      {300, SB_ENDSCROLL, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    win.SetHorzPosition(c.From);
    win.Perform(WM_HSCROLL, MAKEWPARAM(c.Code, 0));
    EXPECT_EQ(win.HorzPosition(), c.Expected);
    EXPECT_EQ(win.HorzBarPosition(), c.Expected);
  }
  // A position equal to the current one neither moves the bar nor reports.
  const int changes = win.HChanges;
  win.SetHorzPosition(win.HorzPosition());
  EXPECT_EQ(win.HChanges, changes);

  // The bar's own arrow and thumb go the same way, clamped.
  ASSERT_TRUE(UiTest::WaitFor([&] { return win.HorzScrollBar() && win.HorzScrollBar()->isVisible(); }));
  win.SetHorzPosition(0);
  win.HorzScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(win.HorzPosition(), 1);
  win.HorzScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(win.HorzPosition(), 700);
  EXPECT_EQ(win.HorzScrollBar()->value(), 700);
  // A shown bar takes room from the client area.
  EXPECT_LT(win.ClientHeight(), 200);
}

// The scroll window draws a tall bar in bands of rows: on the screen it must
// look exactly as a plain bar of the same size and state drawn whole, with
// its thumb anywhere along it, small or large.
TEST_F(PreviewControls, ATallScrollBarLooksAsAPlainBarDrawnWhole) {
  TForm form(nullptr);
  form.SetBounds(40, 40, 420, 720);
  TCountingScrollWin win(&form);
  win.SetParent(&form);
  win.SetBounds(0, 0, 300, 700);
  form.Show();
  win.SetHorzRange(100);
  win.SetHorzPage(300);
  ASSERT_TRUE(UiTest::WaitFor([&] { return win.VertScrollBar() != nullptr; }));
  QScrollBar plain(Qt::Vertical, form.Handle());
  plain.setFocusPolicy(Qt::NoFocus);
  const struct {
    int Range, Page, Position;
  } cases[] = {
      {5000, 690, 0},     // a small thumb at the top
      {5000, 690, 2100},  // in the middle, across a band's edge
      {5000, 690, 5000},  // at the end
      {900, 690, 100},    // a thumb of most of the bar
      {100000, 690, 51234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Range << " " << c.Position);
    win.SetVertRange(c.Range);
    win.SetVertPage(c.Page);
    win.SetVertPosition(c.Position);
    QScrollBar* bar = win.VertScrollBar();
    ASSERT_TRUE(UiTest::WaitFor([&] { return bar->isVisible() && bar->height() > 600; }));
    EXPECT_EQ(UiTest::ScrollBarPixelsApartFromPlain(bar, plain, QPoint(320, 0)), 0);
  }
}

TEST_F(PreviewControls, BlendMixesByPercentOrPerMille) {
  const struct {
    TColor C1, C2;
    int A;
    TColor Expected;
  } cases[] = {
      {clWhite, clBlack, 30, RGB(77, 77, 77)},       // (255 x 30 + 50) div 100
      {clWhite, clBlack, 150, RGB(38, 38, 38)},      // per mille: (255 x 150 + 500) div 1000
      {RGB(200, 100, 0), RGB(0, 100, 200), 50, RGB(100, 100, 100)},
      {clWhite, clBlack, 0, clBlack},
      {clWhite, clBlack, 1000, clWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A);
    EXPECT_EQ(Blend(c.C1, c.C2, c.A), c.Expected);
  }
  // System colours are resolved first.
  EXPECT_EQ(Blend(clWindow, clWindow, 30), ColorToRGB(clWindow));
}

TEST_F(PreviewControls, FlatComboDropsItsListAtListWidthAndDropDownCount) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  TfrxComboBox combo(&form);
  combo.SetParent(&form);
  combo.SetBounds(10, 10, 49, 19);
  combo.SetListWidth(100);
  combo.SetDropDownCount(8);
  for (int i = 0; i < 30; ++i) combo.Items()->Add(QStringLiteral("%1%").arg(i * 10));
  form.Show();
  ASSERT_GT(combo.ItemHeight(), 0);
  EXPECT_EQ(combo.GetListHeight(), 8 * combo.ItemHeight() + 2);
  auto* q = static_cast<QComboBox*>(combo.NativeNeeded());
  combo.SetDroppedDown(true);
  QWidget* list = q->view()->parentWidget();
  ASSERT_TRUE(UiTest::WaitFor([&] { return list->isVisible(); }));
  EXPECT_EQ(list->width(), 100);
  EXPECT_EQ(list->height(), 8 * combo.ItemHeight() + 2);
  EXPECT_TRUE(combo.SolidBorder());  // highlighted while down
  combo.SetDroppedDown(false);

  // Fewer items than the count: the list is as high as they are.
  TfrxComboBox few(&form);
  few.SetParent(&form);
  few.Items()->Add(QStringLiteral("a"));
  few.Items()->Add(QStringLiteral("b"));
  EXPECT_EQ(few.GetListHeight(), 2 * few.ItemHeight() + 2);
  EXPECT_EQ(few.GetListWidth(), few.Width());  // no ListWidth: the box's width

  // Flat at rest: a button-face frame and the plain button.
  const QImage face = UiTest::Grab(&few, true);
  EXPECT_EQ(UiTest::PixelAt(face, 0, few.Height() / 2), ColorToRGB(clBtnFace));
}

TEST_F(PreviewControls, SearchDialogReopensWithTheLastConfirmedTextSelected) {
  TfrxSearchDialog::SetLastText(String());
  {
    TfrxSearchDialog dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Find Text"));
    EXPECT_FALSE(dialog.ReplacePanel()->Visible());
    dialog.Show();
    ASSERT_TRUE(UiTest::WaitFor([&] { return dialog.TextE()->Focused(); }));
    EXPECT_EQ(dialog.TextE()->Text(), String());
    for (const QString& ch : {QStringLiteral("И"), QStringLiteral("т"), QStringLiteral("о"), QStringLiteral("г")})
      UiTest::Key(dialog.TextE(), 0, ch);
    EXPECT_EQ(dialog.TextE()->Text(), QStringLiteral("Итог"));
    dialog.SetModalResult(mrOk);
    dialog.Hide();
  }
  EXPECT_EQ(TfrxSearchDialog::LastText(), QStringLiteral("Итог"));
  {
    // Cancelled: the text is not kept.
    TfrxSearchDialog dialog(nullptr);
    dialog.Show();
    ASSERT_TRUE(UiTest::WaitFor([&] { return dialog.TextE()->Focused(); }));
    EXPECT_EQ(dialog.TextE()->Text(), QStringLiteral("Итог"));
    EXPECT_EQ(dialog.TextE()->SelLength(), 4);  // all of it selected
    dialog.TextE()->SetText(QStringLiteral("other"));
    dialog.SetModalResult(mrCancel);
    dialog.Hide();
  }
  EXPECT_EQ(TfrxSearchDialog::LastText(), QStringLiteral("Итог"));
}

class PageSettings : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    ASSERT_TRUE(FDir.isValid());
    FIni = FDir.filePath(QStringLiteral("report.ini"));
    Report.SetIniFile(FIni);
    Page = new TfrxReportPage(&Report);
    Page->SetPaperSize(9);
    Page->SetLeftMargin(10);
    Page->SetRightMargin(10);
    Page->SetTopMargin(10);
    Page->SetBottomMargin(10);
    frxPrinters()->SetPrinterIndex(frxPrinters()->IndexOf(frxPdfPrinterName()));
  }
  void SetUnits(int Units) {
    TIniFile ini(FIni);
    ini.WriteInteger(QStringLiteral("Form.TfrxDesignerForm"), QStringLiteral("Units"), Units);
  }
  TfrxReport Report{nullptr};
  TfrxReportPage* Page = nullptr;
  PinnedFormatSettings Russian{RussianSettings()};

 private:
  QTemporaryDir FDir;
  String FIni;
};

TEST_F(PageSettings, ShowsThePageInTheChosenUnits) {
  const struct {
    int Units;
    const char* Width;
    const char* Height;
    const char* Margin;
    const char* Unit;
  } cases[] = {{0, "21", "29,70", "1", "cm"}, {1, "8,27", "11,69", "0,39", "in"}, {7, "0", "0", "0", "cm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Units);
    SetUnits(c.Units);
    TfrxPageSettingsForm dialog(nullptr);
    dialog.SetPage(Page);
    dialog.SetReport(&Report);
    dialog.Show();
    EXPECT_EQ(dialog.WidthE()->Text(), QLatin1String(c.Width));
    EXPECT_EQ(dialog.HeightE()->Text(), QLatin1String(c.Height));
    EXPECT_EQ(dialog.MarginLeftE()->Text(), QLatin1String(c.Margin));
    EXPECT_EQ(dialog.UnitL1()->Caption(), QLatin1String(c.Unit));
    EXPECT_EQ(dialog.SizeCB()->ItemIndex(), frxPrinters()->Printer()->PaperIndex(9));
    EXPECT_TRUE(dialog.PortraitRB()->Checked());
    EXPECT_TRUE(dialog.PortraitImg()->Visible());
    EXPECT_FALSE(dialog.LandscapeImg()->Visible());
    dialog.Hide();
  }
}

TEST_F(PageSettings, TypingASizeChoosesCustomAndOnlyATurnSwapsIt) {
  SetUnits(0);
  TfrxPageSettingsForm dialog(nullptr);
  dialog.SetPage(Page);
  dialog.SetReport(&Report);
  dialog.Show();
  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  const int custom = printer->PaperIndex(DMPAPER_USER);
  ASSERT_EQ(custom, 0);  // the custom entry leads the list
  // Typing a width chooses the custom entry.
  dialog.WidthE()->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return dialog.WidthE()->Focused(); }));
  dialog.WidthE()->SelectAll();
  UiTest::Key(dialog.WidthE(), Qt::Key_2, QStringLiteral("2"));
  UiTest::Key(dialog.WidthE(), Qt::Key_0, QStringLiteral("0"));
  EXPECT_EQ(dialog.WidthE()->Text(), QStringLiteral("20"));
  EXPECT_EQ(dialog.SizeCB()->ItemIndex(), custom);

  // Custom 20 x 29,7 cm chosen again: nothing turns.
  dialog.SizeCB()->SetItemIndex(custom);
  if (dialog.SizeCB()->OnSelect) dialog.SizeCB()->OnSelect(dialog.SizeCB());
  EXPECT_EQ(dialog.WidthE()->Text(), QStringLiteral("20"));
  EXPECT_EQ(dialog.HeightE()->Text(), QStringLiteral("29,70"));
  // Portrait clicked again: nothing turns either.
  dialog.PortraitRB()->SetChecked(true);
  if (dialog.PortraitRB()->OnClick) dialog.PortraitRB()->OnClick(dialog.PortraitRB());
  EXPECT_EQ(dialog.WidthE()->Text(), QStringLiteral("20"));
  // Landscape turns the sheet once; clicking it again does not turn it back.
  for (int i = 0; i < 2; ++i) {
    dialog.LandscapeRB()->SetChecked(true);
    EXPECT_EQ(dialog.WidthE()->Text(), QStringLiteral("29,70"));
    EXPECT_EQ(dialog.HeightE()->Text(), QStringLiteral("20"));
    EXPECT_TRUE(dialog.LandscapeImg()->Visible());
  }
  // A standard paper follows the orientation.
  dialog.SizeCB()->SetItemIndex(printer->PaperIndex(9));
  dialog.SizeCB()->OnSelect(dialog.SizeCB());
  EXPECT_EQ(dialog.WidthE()->Text(), QStringLiteral("29,70"));
  EXPECT_EQ(dialog.HeightE()->Text(), QStringLiteral("21"));
  dialog.Hide();
}

TEST_F(PageSettings, OkAppliesEverythingOrNothing) {
  SetUnits(0);
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(mrOk);
  {
    TfrxPageSettingsForm dialog(nullptr);
    dialog.SetPage(Page);
    dialog.SetReport(&Report);
    dialog.Show();
    dialog.MarginLeftE()->SetText(QStringLiteral("2,5"));
    dialog.MarginBottomE()->SetText(QStringLiteral("two"));
    dialog.OKB()->Click();
    // Refused with the conversion's message, the dialog stays and the page
    // is as it was.
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_TRUE(dialogs.History()[0].Text.contains(QStringLiteral("two")));
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    dialog.Hide();
    EXPECT_DOUBLE_EQ(Page->LeftMargin(), 10);
    EXPECT_DOUBLE_EQ(Page->BottomMargin(), 10);
  }
  {
    TfrxPageSettingsForm dialog(nullptr);
    dialog.SetPage(Page);
    dialog.SetReport(&Report);
    dialog.Show();
    dialog.LandscapeRB()->SetChecked(true);
    dialog.MarginLeftE()->SetText(QStringLiteral("2,5"));
    dialog.ApplyToAllRB()->SetChecked(true);
    dialog.OKB()->Click();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_TRUE(dialog.NeedRebuild());
    dialog.Hide();
  }
  EXPECT_EQ(Page->Orientation(), poLandscape);
  EXPECT_EQ(Page->PaperSize(), 9);
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 297);
  EXPECT_DOUBLE_EQ(Page->PaperHeight(), 210);
  EXPECT_DOUBLE_EQ(Page->LeftMargin(), 25);
}
