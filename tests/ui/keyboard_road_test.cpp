// The window's keys between controls: the page control's tabs switched by
// keys with the keyboard kept in the window, the arrows between a radio
// group's buttons, and the form's arrow step that never strands the
// keyboard on a control that cannot use it.

#include "platform/ui/Forms.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/ui/shown_form_fixture.h"

#include <QImage>

namespace {

// A form laid out as the program's main window: a page control of two
// pages, each with an edit, over a status bar.
class PageKeysTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(500, 400);
    Status = Put<TStatusBar>(0, 0);
    Status->SetAlign(alBottom);
    Pages = Put<TPageControl>(0, 0, 500, 300);
    Pages->SetAlign(alClient);
    for (int i = 0; i < 2; ++i) {
      Sheets[i] = new TTabSheet(Form);
      Sheets[i]->SetPageControl(Pages);
      Sheets[i]->SetCaption(i == 0 ? QStringLiteral("Ремонт") : QStringLiteral("Склад"));
      Edits[i] = new TEdit(Form);
      Edits[i]->SetParent(Sheets[i]);
      Edits[i]->SetBounds(10, 10, 150, 21);
    }
    Pages->OnChange = [this](TObject*) { ++Changes; };
    ShowForm();
  }
  TStatusBar* Status = nullptr;
  TPageControl* Pages = nullptr;
  TTabSheet* Sheets[2] = {};
  TEdit* Edits[2] = {};
  int Changes = 0;
};

class RadioKeysTest : public ShownFormTest {};

}  // namespace

TEST_F(PageKeysTest, ArrowsOnTheTabBarSwitchPagesAndKeepTheKeyboard) {
  Focus(Pages);
  struct Step {
    int Key;
    int Page;
  } const steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Left, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Left, 1}};
  int changes = 0;
  for (const Step& s : steps) {
    UiTest::Key(Pages, s.Key);
    EXPECT_EQ(Pages->ActivePage(), Sheets[s.Page]) << "after key " << s.Key;
    EXPECT_EQ(Changes, ++changes) << "each switch is the user's change";
    EXPECT_EQ(UiTest::FocusedControl(), Pages) << "the tab bar keeps the keyboard";
  }
  // Tab goes on from the tab bar into the page shown.
  UiTest::Key(Pages, Qt::Key_Tab);
  EXPECT_EQ(UiTest::FocusedControl(), Edits[1]);
}

TEST_F(PageKeysTest, TheTabBarReachedByTabShowsItsFocusMark) {
  Focus(Edits[0]);
  const QImage unfocused = UiTest::Grab(Pages);
  UiTest::Key(Edits[0], Qt::Key_Tab, QString(), Qt::ShiftModifier);
  ASSERT_EQ(UiTest::FocusedControl(), Pages);
  UiTest::ProcessEvents();
  EXPECT_NE(unfocused, UiTest::Grab(Pages)) << "the focused tab bar looks as it did without the focus";
}

TEST_F(PageKeysTest, CtrlTabAndCtrlPageKeysSwitchPagesFromInsideAPage) {
  Focus(Edits[0]);
  struct Step {
    int Key;
    Qt::KeyboardModifiers Mods;
    int Page;
  } const steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                     {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                     {Qt::Key_PageDown, Qt::ControlModifier, 1},
                     {Qt::Key_PageUp, Qt::ControlModifier, 0},
                     {Qt::Key_PageUp, Qt::ControlModifier, 1}};
  for (const Step& s : steps) {
    TWinControl* from = UiTest::FocusedControl();
    ASSERT_NE(from, nullptr);
    UiTest::Key(from, s.Key, QString(), s.Mods);
    EXPECT_EQ(Pages->ActivePage(), Sheets[s.Page]) << "after key " << s.Key;
    EXPECT_EQ(UiTest::FocusedControl(), Edits[s.Page]) << "the keyboard follows into the page shown";
  }
}

TEST_F(PageKeysTest, ArrowsInAControlThatLeavesThemGoNowhereTheKeyboardCannotFollow) {
  // A lone button on the page: its arrows are the form's step between
  // siblings, of which there is none it could use.
  auto* button = new TButton(Form);
  button->SetParent(Sheets[0]);
  button->SetBounds(10, 50, 80, 25);
  Focus(button);
  for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
    UiTest::Key(button, key);
    EXPECT_TRUE(UiTest::FocusedControl() == button || UiTest::FocusedControl() == Edits[0])
        << "key " << key << " left the keyboard on "
        << (UiTest::FocusedControl() ? UiTest::FocusedControl()->ClassName().toStdString() : "nothing");
  }
}

TEST_F(RadioKeysTest, ArrowsMoveAndCheckBetweenTheButtonsOfARadioGroup) {
  MakeForm(300, 250);
  auto* group = Put<TRadioGroup>(10, 10, 200, 150);
  for (const char* s : {"День", "Неделя", "Месяц"}) group->Items()->Add(QString::fromUtf8(s));
  group->SetItemIndex(0);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  Focus(group->Buttons(0));
  struct Step {
    int Key;
    int Index;
  } const steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Left, 1}};
  int expectedClicks = 0;
  for (const Step& s : steps) {
    UiTest::Key(UiTest::FocusedControl(), s.Key);
    EXPECT_EQ(UiTest::FocusedControl(), group->Buttons(s.Index)) << "after key " << s.Key;
    EXPECT_EQ(group->ItemIndex(), s.Index);
    EXPECT_TRUE(group->Buttons(s.Index)->Checked());
    EXPECT_EQ(clicks, ++expectedClicks);
  }
}

TEST_F(RadioKeysTest, TabEntersARadioGroupAtItsCheckedButtonAndLeavesItAtOnce) {
  MakeForm(300, 300);
  auto* before = Put<TEdit>(10, 10, 150, 21);
  auto* group = Put<TRadioGroup>(10, 40, 200, 150);
  for (const char* s : {"Администратор", "Аудитор", "Менеджер", "Инженер"}) group->Items()->Add(QString::fromUtf8(s));
  auto* after = Put<TEdit>(10, 200, 150, 21);
  ShowForm();
  // None checked: the first button takes the stop; then the checked one.
  struct Case {
    int Checked;
    int Stop;
  } const cases[] = {{-1, 0}, {2, 2}};
  for (const Case& c : cases) {
    group->SetItemIndex(c.Checked);
    Focus(before);
    UiTest::Key(before, Qt::Key_Tab);
    EXPECT_EQ(UiTest::FocusedControl(), group->Buttons(c.Stop)) << "checked " << c.Checked;
    UiTest::Key(UiTest::FocusedControl(), Qt::Key_Tab);
    EXPECT_EQ(UiTest::FocusedControl(), after) << "checked " << c.Checked << ": Tab stays in the group";
    UiTest::Key(after, Qt::Key_Tab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(UiTest::FocusedControl(), group->Buttons(c.Stop)) << "checked " << c.Checked;
  }
  UiTest::Key(UiTest::FocusedControl(), Qt::Key_Up);
  ASSERT_EQ(group->ItemIndex(), 1);
  UiTest::Key(UiTest::FocusedControl(), Qt::Key_Tab, QString(), Qt::ShiftModifier);
  EXPECT_EQ(UiTest::FocusedControl(), before);
  UiTest::Key(before, Qt::Key_Tab);
  EXPECT_EQ(UiTest::FocusedControl(), group->Buttons(1)) << "the stop follows the check the arrows moved";
}
