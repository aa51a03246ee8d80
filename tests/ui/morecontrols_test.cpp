/*
 * Runs the form controls both ways: values set from code must reach the native Qt widget, and
 * input on the Qt side must come back as properties and events. The fixture shows a form first,
 * and the tests put controls on it, attach counting lambdas, then act through simulated mouse and
 * keys, through Qt signals or, for the status bar grip, through the X server. Several tests check
 * that a change made from code stays silent while the same change by the user fires the event.
 * Painting is checked by grabbing pixels, and results that need the event loop are waited for.
 * Standard dialogs are answered by a scripted service instead of windows.
 */
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Buttons.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/ScrollBar.h"
#include "platform/ui/std/StdDialogs.h"
#include "tests/support/xtest/XTestInput.h"
#include "tests/ui/shown_form_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <vector>

namespace {

// The form is already on the screen when a test body starts, so controls are added to a live
// window. The base SetUp has to run before the form is made.
class MoreControlsTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(500, 400);
    ShowForm();
  }
  // The form is both owner and parent, so tests do not delete what they put. A test that needs
  // another parent, such as a toolbar or a scroll box, creates the control by hand.
  template <class T>
  T* Put(int L, int T0, int W, int H) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(L, T0, W, H);
    return c;
  }
};

}  // namespace

TEST_F(MoreControlsTest, PageControlChangesOnlyWhenTheUserPicksATab) {
  auto* pc = Put<TPageControl>(0, 0, 400, 300);
  TTabSheet* pages[3];
  const char* captions[] = {"Заказ", "Работы", "Фото"};
  for (int i = 0; i < 3; ++i) {
    pages[i] = new TTabSheet(Form);
    pages[i]->SetPageControl(pc);
    pages[i]->SetCaption(QString::fromUtf8(captions[i]));
  }
  // The first page attached becomes the active one by itself, and the others stay invisible until
  // chosen.
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_TRUE(pages[0]->Visible());
  EXPECT_FALSE(pages[1]->Visible());
  int changes = 0;
  bool allow = true;
  pc->OnChange = [&](TObject*) { ++changes; };
  pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
  pc->SetActivePageIndex(2);  // from code: no events
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(pages[2]->Visible());

  auto* tabs = pc->NativeNeeded()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Работы"));
  // The signal stands in for the user's click on a tab. This path asks OnChanging and then fires
  // OnChange, unlike SetActivePageIndex above.
  emit tabs->tabBarClicked(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  // The OnChanging lambda captures allow by reference, so clearing it vetoes the next click. Both
  // the active page and the native bar's current tab must then stay on index 1, or the strip would
  // show one page and the body another.
  allow = false;
  emit tabs->tabBarClicked(0);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  EXPECT_EQ(tabs->currentIndex(), 1);

  // Hidden tabs are skipped; a freed page leaves the control.
  pages[0]->SetTabVisible(false);
  EXPECT_EQ(tabs->count(), 2);
  // TabIndex counts shown tabs only: with the first page's tab hidden, the third page moves from 2
  // to 1.
  EXPECT_EQ(pages[2]->TabIndex(), 1);
  // The page freed here is the active one, so the control has to choose another. PageCount of 2
  // still includes the page whose tab is hidden.
  delete pages[1];
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_NE(pc->ActivePage(), nullptr);
  // The pages sit under the tabs.
  EXPECT_GT(pages[2]->Top(), 10);
}

TEST_F(MoreControlsTest, ToolButtonsGroupsAndMenus) {
  auto* tb = Put<TToolBar>(0, 0, 400, 30);
  auto* images = new TImageList(Form);
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::red);
  images->AddImage(img);
  tb->SetImages(images);
  std::vector<TToolButton*> b;
  for (int i = 0; i < 4; ++i) {
    auto* t = new TToolButton(Form);
    t->SetParent(tb);
    b.push_back(t);
  }
  // The style is changed after all four buttons were placed, so the bar has to lay them out again:
  // the separator shrinks to 8 pixels and the last button follows directly after it.
  b[2]->SetStyle(tbsSeparator);
  for (int i : {0, 1}) {
    b[size_t(i)]->SetStyle(tbsCheck);
    b[size_t(i)]->SetGrouped(true);
  }
  EXPECT_LT(b[0]->Left(), b[1]->Left());
  EXPECT_EQ(b[2]->Width(), 8);
  EXPECT_EQ(b[3]->Left(), b[2]->Left() + 8);
  // Buttons 0 and 1 are grouped check buttons, so pressing one releases the other.
  b[0]->Click();
  EXPECT_TRUE(b[0]->Down());
  b[1]->Click();
  EXPECT_TRUE(b[1]->Down());
  EXPECT_FALSE(b[0]->Down());
  b[1]->Click();  // a grouped button stays down
  EXPECT_TRUE(b[1]->Down());

  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  item->SetCaption(QStringLiteral("Накладная"));
  menu->Items()->Add(item);
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  b[3]->SetDropdownMenu(menu);
  UiTest::Click(b[3], 5, 5);
  EXPECT_EQ(popups, 1) << "a button with a menu and no OnClick shows the menu";
  // OnPopup has already been counted by now, but the native menu may come later, and the test
  // waits for it before closing. PopupComponent still names the button after the close.
  UiTest::WaitFor([&] { return menu->Handle() != nullptr; });
  menu->CloseMenu();
  EXPECT_EQ(menu->PopupComponent(), b[3]);
}

TEST_F(MoreControlsTest, RadioGroupSpeedButtonsAndUpDown) {
  auto* rg = Put<TRadioGroup>(0, 0, 200, 150);
  for (const char* s : {"Администратор", "Аудитор", "Менеджер"}) rg->Items()->Add(QString::fromUtf8(s));
  rg->SetItemIndex(2);
  EXPECT_TRUE(rg->Buttons(2)->Checked());
  int clicks = 0;
  rg->OnClick = [&](TObject*) { ++clicks; };
  // The click lands near the left edge, at half the button's height. Besides moving the index, it
  // must fire the group's own OnClick exactly once, although two buttons change state.
  UiTest::Click(rg->Buttons(0), 6, rg->Buttons(0)->Height() / 2);
  EXPECT_EQ(rg->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(rg->Buttons(2)->Checked());
  const int uncaptioned = rg->Buttons(0)->Top();
  rg->SetCaption(QStringLiteral("Права"));
  EXPECT_GT(rg->Buttons(0)->Top(), uncaptioned) << "the caption given later moves the buttons down";
  EXPECT_GT(rg->Buttons(0)->Top(), 8) << "below the caption";

  TSpeedButton* sb[3];
  for (int i = 0; i < 3; ++i) {
    sb[i] = Put<TSpeedButton>(220 + i * 25, 0, 25, 25);
    sb[i]->SetGroupIndex(1);
  }
  sb[0]->SetDown(true);
  UiTest::Click(sb[2], 5, 5);
  EXPECT_TRUE(sb[2]->Down());
  EXPECT_FALSE(sb[0]->Down());
  UiTest::Click(sb[2], 5, 5);
  EXPECT_TRUE(sb[2]->Down()) << "without AllowAllUp one button stays down";
  // The flag is set on the pressed button alone, and that is enough for its next click to release
  // it and leave the whole group up.
  sb[2]->SetAllowAllUp(true);
  UiTest::Click(sb[2], 5, 5);
  EXPECT_FALSE(sb[2]->Down());

  auto* edit = Put<TEdit>(220, 40, 50, 21);
  auto* ud = Put<TUpDown>(0, 0, 17, 21);
  ud->SetMin(1);
  ud->SetMax(3);
  // Associating moves the up-down to the edit's right edge, 220 + 50 = 270, and writes the
  // position into the edit. That position is already 1, because raising Min to 1 lifted it.
  ud->SetAssociate(edit);
  EXPECT_EQ(ud->Left(), edit->Left() + edit->Width());
  EXPECT_EQ(edit->Text(), QStringLiteral("1"));
  // Three steps from 1 with a maximum of 3 give 2, 3 and again 3: the position stops at the limit
  // and does not wrap.
  ud->Step(btNext);
  ud->Step(btNext);
  ud->Step(btNext);
  EXPECT_EQ(ud->Position(), 3);
  // Text put into the edit is the base for the next step: 2 - 1 gives 1. Had the stored position
  // of 3 been used, the edit would show 2.
  edit->SetText(QStringLiteral("2"));
  ud->Step(btPrev);
  EXPECT_EQ(edit->Text(), QStringLiteral("1"));
}

TEST_F(MoreControlsTest, ShapesAndPanelsPaint) {
  auto* shape = Put<TShape>(10, 10, 40, 40);
  shape->Brush()->SetColor(clRed);
  shape->Pen()->SetColor(clBlue);
  auto* panel = Put<TPanel>(60, 10, 100, 40);
  panel->SetColor(clYellow);
  panel->SetCaption(QStringLiteral("Ж"));
  UiTest::ProcessEvents();
  const QImage s = UiTest::Grab(shape);
  // The point (20, 20) lies inside the shape and takes the brush colour; (0, 20) is on its left
  // edge, where the pen draws.
  EXPECT_EQ(UiTest::PixelAt(s, 20, 20), clRed);
  EXPECT_EQ(UiTest::PixelAt(s, 0, 20), clBlue);
  const QImage p = UiTest::Grab(panel);
  EXPECT_EQ(UiTest::PixelAt(p, 5, 20), clYellow);
  // The search area leaves out 3 pixels on each side, so the panel's bevel is not taken for ink.
  // The middle of the ink is compared with 50, half the panel's width of 100.
  const TRect ink = UiTest::InkBounds(p, TRect(3, 3, 97, 37), clYellow);
  EXPECT_FALSE(ink.IsEmpty()) << "the caption is drawn";
  EXPECT_NEAR((ink.Left + ink.Right) / 2, 50, 4) << "in the middle";
}

TEST_F(MoreControlsTest, RichEditRtfLinesAndAttributes) {
  auto* re = Put<TRichEdit>(0, 0, 300, 200);
  // Text that is not RTF is accepted too and lands in the control unchanged.
  SetRichEditTextAsRtfText(re, QStringLiteral("просто текст"));
  EXPECT_EQ(re->Text(), QStringLiteral("просто текст"));
  // The first space after \\b0 ends the control word and the second is text, so the line reads
  // "bold plain" with one space.
  SetRichEditTextAsRtfText(re, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b bold\\b0  plain\\par}"));
  EXPECT_EQ(re->Lines()->Strings(0), QStringLiteral("bold plain"));
  // With nothing selected, SelAttributes tells the format at the caret, here within the bold word.
  re->SetSelStart(1);
  EXPECT_TRUE(re->SelAttributes()->Style().Contains(fsBold));
  EXPECT_EQ(re->SelAttributes()->Name(), QStringLiteral("Arial"));

  // Formatting the selection, then saving and loading the lines as RTF.
  re->SetText(QStringLiteral("Итого: 500"));
  // In this text the digits start at index 7, counted from 0, so the selection covers exactly
  // "500".
  re->SetSelStart(7);
  re->SetSelLength(3);
  re->SelAttributes()->SetStyle(TFontStyles{fsBold, fsUnderline});
  re->SelAttributes()->SetColor(clRed);
  re->SelAttributes()->SetSize(14);
  re->Paragraph()->SetAlignment(taCenter);
  re->Paragraph()->SetFirstIndent(6);
  re->Paragraph()->SetLeftIndent(12);
  re->Paragraph()->SetNumbering(nsBullet);
  TMemoryStream ms;
  re->Lines()->SaveToStream(&ms);
  EXPECT_TRUE(ms.Size() > 0);
  re->Clear();
  // Saving leaves the stream at its end, so it has to be rewound before loading.
  ms.SetPosition(0);
  re->Lines()->LoadFromStream(&ms);
  EXPECT_EQ(re->Text(), QStringLiteral("Итого: 500"));
  // Loading replaces the whole content but does not count as an edit by the user.
  EXPECT_FALSE(re->Modified());
  // Position 8 is inside the number and must show the saved character format. Position 2, checked
  // further down, is in the first word and must not be bold, so the format has not spread beyond
  // the selection.
  re->SetSelStart(8);
  EXPECT_EQ(re->SelAttributes()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(re->SelAttributes()->Color(), clRed);
  EXPECT_EQ(re->SelAttributes()->Size(), 14);
  EXPECT_EQ(re->Paragraph()->Alignment(), taCenter);
  EXPECT_EQ(re->Paragraph()->FirstIndent(), 6);
  EXPECT_EQ(re->Paragraph()->LeftIndent(), 12);
  EXPECT_EQ(re->Paragraph()->Numbering(), nsBullet);
  re->SetSelStart(2);
  EXPECT_FALSE(re->SelAttributes()->Style().Contains(fsBold));

  // Without a printer the job fails with a message, never silently.
  if (QPrinterInfo::defaultPrinterName().isEmpty()) {
    EXPECT_THROW(re->Print(QStringLiteral("Акт")), EPrinterError);
  }

  // Plain-text mode saves the text as it is.
  re->SetPlainText(true);
  TMemoryStream plain;
  re->Lines()->SaveToStream(&plain);
  plain.SetPosition(0);
  // The trim makes a line break at the end of the saved text irrelevant.
  EXPECT_EQ(QString::fromUtf8(plain.ReadAll()).trimmed(), QStringLiteral("Итого: 500"));
}

TEST_F(MoreControlsTest, DatePickerHoldsDateAndTime) {
  auto* dp = Put<TDateTimePicker>(0, 0, 150, 23);
  // A TDateTime holds days in its whole part and the time of day as a fraction, so a date and a
  // time are simply added. SetTime and SetDate each replace one part and leave the other.
  dp->SetDateTime(EncodeDate(2026, 3, 8) + EncodeTime(10, 15, 0, 0));
  dp->NativeNeeded();
  EXPECT_DOUBLE_EQ(dp->Date(), EncodeDate(2026, 3, 8));
  dp->SetTime(EncodeTime(18, 0, 0, 0));
  EXPECT_DOUBLE_EQ(dp->Date(), EncodeDate(2026, 3, 8));
  EXPECT_NEAR(dp->Time(), EncodeTime(18, 0, 0, 0), 1e-9);
  // Dates before 1899-12-30 keep their time of day.
  const TDateTime old = EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0);
  // Before day zero the fraction still counts forward in time: 1899-12-29 is -1 and six in the
  // morning is 0.25, so the value is -1.25, not -0.75. The conversion there and back has to
  // respect this, hence the subtraction above.
  EXPECT_NEAR(QDateTimeToDateTime(DateTimeToQDateTime(old)), old, 1e-9);
  dp->SetMinDate(EncodeDate(2026, 1, 1));
  // A date below the minimum is raised to it and raises no error.
  dp->SetDate(EncodeDate(2025, 5, 5));
  EXPECT_DOUBLE_EQ(dp->Date(), EncodeDate(2026, 1, 1));
}

// The picker's text is typed over place by place; Up and Down step the
// element at the caret with wrap-around; a separator moves on to the next
// element; Backspace blanks a place, which shows its element's letter. The value follows only a whole, real
// date (keeping the time of day), firing OnChange once for each new value.
TEST_F(MoreControlsTest, DatePickerTextIsTypedOverAndStepped) {
  auto* dp = Put<TDateTimePicker>(10, 10, 150, 23);
  dp->SetDateTime(EncodeDate(2026, 1, 31) + EncodeTime(10, 15, 0, 0));
  std::vector<TDateTime> changes;
  dp->OnChange = [&](TObject*) { changes.push_back(dp->DateTime()); };
  Focus(dp);
  // The rows are one continuous session on a single picker: each starts from the text, caret and
  // date the row before left behind, so their order matters. Shown is the text expected after the
  // step and Date the value, which lags behind while the text is incomplete.
  struct Step {
    const char* Name;
    int Key;  // 0: type Text
    const char* Text;
    const char* Shown;
    TDateTime Date;
  } const steps[] = {
      {"Home, Up: the day wraps", Qt::Key_Home, "", "31.01.2026", EncodeDate(2026, 1, 31)},
      {"", Qt::Key_Up, "", "01.01.2026", EncodeDate(2026, 1, 1)},
      {"a separator: the month", 0, ".", "01.01.2026", EncodeDate(2026, 1, 1)},
      {"Down wraps the month", Qt::Key_Down, "", "01.12.2026", EncodeDate(2026, 12, 1)},
      {"the year typed over", 0, ".1999", "01.12.1999", EncodeDate(1999, 12, 1)},
      {"Backspace blanks a place", Qt::Key_Backspace, "", "01.12.199Г", EncodeDate(1999, 12, 1)},
      {"a letter is refused", 0, "x", "01.12.199Г", EncodeDate(1999, 12, 1)},
      {"", 0, "8", "01.12.1998", EncodeDate(1998, 12, 1)},
  };
  // In the row ".1999" the dot moves the caret from the month to the year, then the four digits
  // replace 2026. After Backspace the year is incomplete, so the date stays in 1999 until the 8
  // fills the place and makes it 1998.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.Key)
      UiTest::Key(dp, s.Key);
    else
      Type(dp, QString::fromLatin1(s.Text));
    EXPECT_EQ(dp->EditText().toStdString(), s.Shown);
    EXPECT_EQ(dp->Date(), s.Date);
  }
  EXPECT_NEAR(dp->Time(), EncodeTime(10, 15, 0, 0), 1e-9) << "the time of day stays";
  // All of it blanked: the places show their letters, the date stays.
  UiTest::Key(dp, Qt::Key_A, QString(), Qt::ControlModifier);
  UiTest::Key(dp, Qt::Key_Delete);
  EXPECT_EQ(dp->EditText().toStdString(), "ДД.ММ.ГГГГ");
  EXPECT_EQ(dp->Date(), EncodeDate(1998, 12, 1));
  // A year typed in part is no year yet.
  const std::vector<TDateTime> expected = {EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 1), EncodeDate(1999, 12, 1),
                                           EncodeDate(1998, 12, 1)};
  // Eight steps and the blanking give only four changes. The separator, the refused letter,
  // Backspace and Delete leave the value alone, and the year typed digit by digit counts once,
  // when its fourth digit is in.
  ASSERT_EQ(changes.size(), expected.size());
  // The recorded values also carry the 10:15 time of day, which trunc removes to leave the bare
  // date.
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(std::trunc(changes[i]), expected[i]) << i;
}

namespace {
// Answers the dialogs at once, with no window: the font dialog is accepted with new values, the
// colour dialog is cancelled, and the print dialog depends on what was asked.
class ScriptedStdDialogs : public TStdDialogService {
 public:
  bool FontDialog(TFont& Font) override {
    Font.SetName(QStringLiteral("Liberation Serif"));
    Font.SetSize(14);
    return true;
  }
  bool ColorDialog(TColor&) override { return false; }
  // Printing and printer setup come through the same call and differ by R.Setup. The print request
  // is accepted with 3 copies, the setup request is refused.
  bool PrintDialog(TPrintRequest& R) override {
    R.Copies = 3;
    R.PrinterName = QStringLiteral("PDF");
    return !R.Setup;
  }
};
}  // namespace

TEST_F(MoreControlsTest, DialogsGoThroughTheService) {
  // Installing a service hands back the one it replaces. It is kept and put back at the end,
  // because the setting is shared beyond this test's own dialogs.
  auto old = SetStdDialogService(std::make_shared<ScriptedStdDialogs>());
  TFontDialog fd(nullptr);
  ASSERT_TRUE(fd.Execute());
  EXPECT_EQ(fd.Font()->Size(), 14);
  TColorDialog cd(nullptr);
  cd.SetColor(clGreen);
  EXPECT_FALSE(cd.Execute());
  EXPECT_EQ(cd.Color(), clGreen) << "a cancelled dialog changes nothing";
  TPrintDialog pd(nullptr);
  ASSERT_TRUE(pd.Execute());
  EXPECT_EQ(pd.Copies(), 3);
  EXPECT_EQ(pd.PrinterName(), QStringLiteral("PDF"));
  TPrinterSetupDialog ps(nullptr);
  EXPECT_FALSE(ps.Execute());
  SetStdDialogService(old);
}

TEST_F(MoreControlsTest, ListsAndCombos) {
  auto* combo = Put<TComboBox>(0, 0, 150, 23);
  for (const char* s : {"Телефон", "Ноутбук", "Планшет"}) combo->Items()->Add(QString::fromUtf8(s));
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), QStringLiteral("Ноутбук"));
  auto* qc = static_cast<QComboBox*>(combo->NativeNeeded());
  EXPECT_EQ(qc->count(), 3);
  EXPECT_EQ(qc->currentText(), QStringLiteral("Ноутбук"));
  // Qt sends activated only for a choice by the user, and setCurrentIndex alone does not send it,
  // so both steps are needed to imitate a pick. The total of 1 below also shows that
  // SetItemIndex(1) fired nothing.
  qc->setCurrentIndex(2);  // as a pick from the list does
  emit qc->activated(2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1) << "only the user's choice is a change";
  combo->SetStyle(csDropDownList);
  combo->SetText(QStringLiteral("нет такого"));
  EXPECT_EQ(combo->ItemIndex(), -1) << "a list-only box shows list items only";
  combo->Items()->Clear();
  EXPECT_EQ(qc->count(), 0);

  auto* list = Put<TListBox>(0, 30, 150, 100);
  for (const char* s : {"a", "b", "c", "d"}) list->Items()->Add(QString::fromUtf8(s));
  list->SetMultiSelect(true);
  list->SetSelected(1, true);
  list->SetSelected(3, true);
  EXPECT_EQ(list->SelCount(), 2);
  auto* ql = static_cast<QListWidget*>(list->NativeNeeded());
  EXPECT_TRUE(ql->item(3)->isSelected());
  // Selecting on the native list shows at once in Selected and SelCount: items 1 and 3 came from
  // code, item 0 from the widget, 3 in all.
  ql->item(0)->setSelected(true);
  EXPECT_TRUE(list->Selected(0));
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_THROW(list->Selected(9), EListError);
  // Without multiple selection a count has no meaning, and SelCount returns -1, not 0 or 1.
  list->SetMultiSelect(false);
  EXPECT_EQ(list->SelCount(), -1);

  auto* checks = Put<TCheckListBox>(160, 30, 150, 100);
  checks->Items()->Add(QStringLiteral("Диагностика"));
  checks->Items()->Add(QStringLiteral("Чистка"));
  checks->SetChecked(1, true);
  int clicked = 0;
  checks->OnClickCheck = [&](TObject*) { ++clicked; };
  auto* qcl = static_cast<QListWidget*>(checks->NativeNeeded());
  EXPECT_EQ(qcl->item(1)->checkState(), Qt::Checked);
  // Changing the check state on the native item is treated as the user's click: the control takes
  // over the state and fires OnClickCheck once.
  qcl->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(checks->Checked(0));
  EXPECT_EQ(clicked, 1);
}

TEST_F(MoreControlsTest, SplitterAndScrollBox) {
  auto* left = Put<TPanel>(0, 0, 100, 100);
  left->SetAlign(alLeft);
  auto* splitter = Put<TSplitter>(100, 0, 3, 100);
  splitter->SetAlign(alLeft);
  auto* rest = Put<TPanel>(0, 0, 10, 10);
  rest->SetAlign(alClient);
  // The splitter finds the control it resizes by itself, from the alignment: here it is the left
  // panel beside it.
  ASSERT_EQ(splitter->FindControl(), left);
  int moved = 0;
  splitter->OnMoved = [&](TObject*) { ++moved; };
  // A drag by DX from the splitter's point, in the window's points: the
  // splitter moves under the mouse on the way.
  const auto drag = [&](int DX) {
    QWidget* window = Form->Handle();
    // The starting point is taken once, before the press. Computing it again during the drag would
    // add the splitter's own movement to the mouse's.
    const QPoint from = UiTest::PointInWindow(splitter, 1, 50);
    UiTest::MouseDownAt(window, from);
    UiTest::MouseMoveAt(window, from + QPoint(DX, 0));
    UiTest::MouseUpAt(window, from + QPoint(DX, 0));
  };
  drag(40);
  EXPECT_EQ(left->Width(), 140);
  EXPECT_EQ(moved, 1);
  // The drag would take the width from 140 to -160, so it stops at MinSize.
  drag(-300);
  EXPECT_EQ(left->Width(), splitter->MinSize());

  auto* box = new TScrollBox(Form);
  box->SetParent(rest);
  box->SetBounds(0, 0, 200, 100);
  auto* far = new TEdit(Form);
  far->SetParent(box);
  far->SetBounds(10, 300, 100, 21);
  box->UpdateScrollBars();
  // The range reaches to the bottom of the lowest child: 300 + 21 = 321. That exceeds the box's
  // height of 100, so the vertical bar shows; to the right the child ends at 110, within the width
  // of 200, so there is no horizontal one.
  EXPECT_EQ(box->VertScrollBar()->Range(), 321);
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  box->ScrollInView(far);
  EXPECT_GT(box->VertScrollBar()->Position(), 0);
  // Top is relative to the scrolled view, so it falls as the box scrolls. With the position back
  // at 0 it is 300 again.
  EXPECT_LE(far->Top() + far->Height(), box->Height());
  box->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(far->Top(), 300);
}

// A scroll bar is drawn in bands of rows (a tall fill would go to the
// raster engine's threads): on the screen a tall bar looks exactly as a
// plain bar of the same size and state drawn whole, its thumb anywhere
// along it, small or large.
TEST_F(MoreControlsTest, ATallScrollBarLooksAsAPlainBarDrawnWhole) {
  // A bar turned upright trades its width and height.
  auto* bar = Put<TScrollBar>(10, 10, 370, 17);
  bar->SetKind(sbVertical);
  QScrollBar* drawnBar = nullptr;
  // Waits until the form holds exactly one native scroll bar, visible and already 370 high, so the
  // comparison does not start on a bar still being turned.
  ASSERT_TRUE(UiTest::WaitFor([&] {
    const auto bars = Form->Handle()->findChildren<QScrollBar*>();
    drawnBar = bars.size() == 1 && bars[0]->isVisible() ? bars[0] : nullptr;
    return drawnBar && drawnBar->height() == 370;
  }));
  // Created only after the search above, because a second QScrollBar under the same window would
  // break its test for a single one.
  QScrollBar plain(Qt::Vertical, Form->Handle());
  plain.setFocusPolicy(Qt::NoFocus);
  // Max is the last value of the range, itself included, so the last page starts at Max - Page +
  // 1: 5000 - 370 + 1 = 4631, the row for the end.
  const struct {
    int Max, Page, Position;
  } cases[] = {
      {5000, 370, 0},     // a small thumb at the top
      {5000, 370, 2100},  // in the middle, across a band's edge
      {5000, 370, 4631},  // at the end
      {600, 370, 100},    // a thumb of most of the bar
      {100000, 370, 51234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Max << " " << c.Position);
    bar->SetPageSize(c.Page);
    bar->SetParams(c.Position, 0, c.Max);
    EXPECT_EQ(UiTest::ScrollBarPixelsApartFromPlain(drawnBar, plain, QPoint(100, 10)), 0);
  }
}

TEST_F(MoreControlsTest, ImagePlacement) {
  auto* img = Put<TImage>(0, 0, 100, 80);
  // The picture area is 100 by 80. Centring 50x20 leaves (100 - 50) / 2 = 25 and (80 - 20) / 2 =
  // 30. Fitting 100x200 takes the smaller scale, 80 / 200 = 0.4, giving 40x80 with 30 on the left.
  // Stretching 50x20 with the aspect kept takes 2 rather than 4, giving 100x40 with 20 above.
  // Proportional alone only shrinks; enlarging needs Stretch as well.
  struct Case {
    int W, H;
    bool Stretch, Proportional, Center;
    TRect Want;
  } cases[] = {
      {50, 20, false, false, false, TRect(0, 0, 50, 20)},    // as it is
      {50, 20, false, false, true, TRect(25, 30, 75, 50)},   // centred
      {50, 20, false, true, true, TRect(25, 30, 75, 50)},    // small pictures are not enlarged
      {200, 100, false, true, false, TRect(0, 0, 100, 50)},  // large ones shrink to fit
      {100, 200, false, true, true, TRect(30, 0, 70, 80)},   // the taller side fits
      {50, 20, true, false, false, TRect(0, 0, 100, 80)},    // stretched
      {50, 20, true, true, true, TRect(0, 20, 100, 60)},     // stretched keeping the aspect
  };
  for (const Case& c : cases) {
    TBitmap bmp(c.W, c.H);
    img->Picture()->SetGraphic(&bmp);
    img->SetStretch(c.Stretch);
    img->SetProportional(c.Proportional);
    img->SetCenter(c.Center);
    const TRect r = img->DestRect();
    EXPECT_EQ(r.Left, c.Want.Left) << c.W << "x" << c.H;
    EXPECT_EQ(r.Top, c.Want.Top) << c.W << "x" << c.H;
    EXPECT_EQ(r.Right, c.Want.Right) << c.W << "x" << c.H;
    EXPECT_EQ(r.Bottom, c.Want.Bottom) << c.W << "x" << c.H;
  }
  // With no picture there is nothing to place, and the rectangle is empty.
  img->Picture()->SetGraphic(nullptr);
  EXPECT_TRUE(img->DestRect().IsEmpty());
}

// Pages added before the window shows: the tab strip shows with its height
// once the window is shown (its layout learns the bar's height).
TEST_F(MoreControlsTest, PageControlBuiltHiddenShowsItsTabs) {
  // The fixture's form is already shown, so this case needs a form of its own that stays hidden
  // until the pages are in. The test deletes it at the end.
  auto* owner = new TForm(Application);
  owner->SetBounds(0, 0, 420, 320);
  auto* pc = new TPageControl(owner);
  pc->SetParent(owner);
  pc->SetAlign(alClient);
  for (const char* caption : {"Работы", "Материалы", "Фотографии"}) {
    auto* page = new TTabSheet(owner);
    page->SetCaption(QString::fromUtf8(caption));
    page->SetPageControl(pc);
  }
  owner->Show();
  auto* tabs = pc->NativeNeeded()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  // Being visible is not enough: a strip laid out with too little height would pass that check, so
  // its height is compared with the size hint.
  EXPECT_TRUE(UiTest::WaitFor([&] { return tabs->isVisible() && tabs->height() >= tabs->sizeHint().height(); }))
      << tabs->height();
  EXPECT_EQ(3, tabs->count());
  delete owner;
}

// The status bar's corner sizes its window, dragged through the X server as
// the user's hand drags it (the window manager sizes the window where there
// is one; on a bare X server the bar follows the mouse itself); a window
// that cannot be sized has no grip.
TEST_F(MoreControlsTest, TheStatusBarsGripSizesTheWindow) {
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  auto* bar = new TStatusBar(Form);
  bar->SetParent(Form);
  bar->SetSimpleText(QStringLiteral("Готово"));
  UiTest::ProcessEvents();
  const TRect grip = bar->GripRect();
  ASSERT_FALSE(grip.IsEmpty());
  const int w = Form->Width(), h = Form->Height();
  // The grip is given in the bar's own points, while the X server needs screen points, so its
  // centre is converted.
  const QPoint from =
      bar->ClientToScreen(TPoint((grip.Left + grip.Right) / 2, (grip.Top + grip.Bottom) / 2)).ToQPoint();
  bool pressed = false;
  bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; };
  x.MoveTo(from);
  x.Press(1);
  // Input through the X server arrives later than the call that sends it. The pointer must not
  // move before the bar has seen the press, or the drag would not start on the grip.
  ASSERT_TRUE(UiTest::WaitFor([&] { return pressed; }));
  // Each step once the window has followed the one before.
  for (int step = 1; step <= 4; ++step) {
    // Each target is measured from the first point, not from the last step, so rounding or a late
    // resize does not add up. After step 4 the offset is 60 by 40.
    x.MoveTo(from + QPoint(15 * step, 10 * step));
    // The result of this wait is not checked: a slow step costs at most a second, and only the
    // final size decides.
    UiTest::WaitFor([&] { return Form->Width() == w + 15 * step; }, 1000);
  }
  x.Release(1);
  EXPECT_TRUE(UiTest::WaitFor([&] { return Form->Width() == w + 60 && Form->Height() == h + 40; }))
      << Form->Width() << "x" << Form->Height() << " after a drag of 60x40 from " << w << "x" << h;
  // The form's own idea of its size and the native window's must agree after a resize that came
  // from outside the code.
  EXPECT_EQ(Form->Handle()->size(), QSize(Form->Width(), Form->Height()));
  // The bar stays at the bottom, the grip in its corner.
  EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight());
  // A single border cannot be sized, so the grip disappears from a bar that is already shown.
  Form->SetBorderStyle(bsSingle);
  EXPECT_TRUE(bar->GripRect().IsEmpty());
}
