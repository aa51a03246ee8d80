// The window's keys between controls: the page control's tabs switched by
// keys with the keyboard kept in the window, the arrows between a radio
// group's buttons, a tool bar reached by Tab whose buttons the arrows, Space
// and Enter work, the form's arrow step that never strands the keyboard on
// a control that cannot use it, and Esc that closes a modal window once no
// control of it wants the key.

#include "platform/ui/Forms.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/ui/shown_form_fixture.h"

#include <QApplication>
#include <QImage>
#include <QMenu>

#include <vector>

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
using EscKeyTest = ShownFormTest;

// A list's window: an edit, a tool bar that takes the keyboard (a command,
// a separator, a disabled command, a command, a button that drops a menu)
// and an edit under it.
class ToolBarKeysTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(400, 200);
    Before = Put<TEdit>(10, 10, 150, 21);
    Bar = Put<TToolBar>(0, 40, 400, 29);
    Bar->SetAlign(alNone);
    Bar->SetTabStop(true);
    Menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(Form);
    item->SetCaption(QStringLiteral("Акт"));
    Menu->Items()->Add(item);
    for (const char* name : {"Новый", "-", "Нельзя", "Изменить", "Печать"}) {
      auto* b = new TToolButton(Form);
      b->SetParent(Bar);
      const String caption = QString::fromUtf8(name);
      b->SetHint(caption);
      if (caption == QLatin1String("-")) {
        b->SetStyle(tbsSeparator);
      } else if (caption == QStringLiteral("Печать")) {
        b->SetStyle(tbsDropDown);
        b->SetDropdownMenu(Menu);
      } else {
        b->OnClick = [this, caption](TObject*) { Clicked.push_back(caption); };
      }
      b->SetEnabled(caption != QStringLiteral("Нельзя"));
    }
    After = Put<TEdit>(10, 90, 150, 21);
    ShowForm();
  }
  // The hint of the button the bar stands on ("" when none).
  String Standing() const { return Bar->FocusedButton() ? Bar->FocusedButton()->Hint() : String(); }

  TEdit* Before = nullptr;
  TToolBar* Bar = nullptr;
  TEdit* After = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<String> Clicked;
};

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

TEST_F(ToolBarKeysTest, TabReachesTheBarBetweenItsNeighboursBothWays) {
  Focus(Before);
  struct Step {
    int Key;
    TWinControl* To;
  } const steps[] = {{Qt::Key_Tab, Bar}, {Qt::Key_Tab, After}, {Qt::Key_Backtab, Bar}, {Qt::Key_Backtab, Before}};
  for (const Step& s : steps) {
    UiTest::Key(UiTest::FocusedControl(), s.Key, QString(), s.Key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_EQ(UiTest::FocusedControl(), s.To) << "after key " << s.Key;
  }
  EXPECT_EQ(Standing(), String()) << "no button stands out on a bar without the focus";
}

TEST_F(ToolBarKeysTest, TheArrowsMoveAlongTheButtonsAndSpaceOrEnterPressesOne) {
  Focus(Before);
  UiTest::Key(Before, Qt::Key_Tab);
  ASSERT_EQ(UiTest::FocusedControl(), Bar);
  EXPECT_EQ(Standing(), QStringLiteral("Новый")) << "the bar stands on its first button";
  struct Step {
    int Key;
    const char* Stands;   // the button the bar stands on after the key
    const char* Clicked;  // the command it ran (nullptr: none)
  } const steps[] = {
      {Qt::Key_Left, "Новый", nullptr},  // nothing before the first
      {Qt::Key_Space, "Новый", "Новый"},
      {Qt::Key_Right, "Изменить", nullptr},  // over the separator and the disabled button
      {Qt::Key_Return, "Изменить", "Изменить"},
      {Qt::Key_Right, "Печать", nullptr},
      {Qt::Key_Right, "Печать", nullptr},  // nothing after the last
      {Qt::Key_Home, "Новый", nullptr},
      {Qt::Key_End, "Печать", nullptr},
      {Qt::Key_Left, "Изменить", nullptr},
  };
  for (const Step& s : steps) {
    Clicked.clear();
    UiTest::Key(Bar, s.Key);
    EXPECT_EQ(Standing(), QString::fromUtf8(s.Stands)) << "after key " << s.Key;
    EXPECT_EQ(Clicked, s.Clicked ? std::vector<String>{QString::fromUtf8(s.Clicked)} : std::vector<String>{})
        << "after key " << s.Key;
    EXPECT_EQ(UiTest::FocusedControl(), Bar) << "the bar keeps the keyboard after key " << s.Key;
  }
  // The button that drops a menu drops it on Enter, Space and Down; Esc
  // gives the keyboard back to the bar.
  for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down}) {
    UiTest::Key(Bar, Qt::Key_End);
    UiTest::Key(Bar, key);
    QMenu* menu = nullptr;
    ASSERT_TRUE(UiTest::WaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu && menu->isVisible();
    })) << "key " << key << " drops the menu";
    UiTest::KeyTo(menu, Qt::Key_Escape);
    EXPECT_TRUE(UiTest::WaitFor([] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Bar; })) << "after key " << key;
  }
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(ToolBarKeysTest, TheButtonTheBarStandsOnShowsItsFocusMark) {
  Focus(Before);
  TToolButton* first = Bar->Buttons(0);
  TToolButton* edit = Bar->Buttons(3);
  auto look = [this](TToolButton* B) {
    return UiTest::Grab(Bar).copy(B->Left(), B->Top(), B->Width(), B->Height());
  };
  const QImage plainFirst = look(first), plainEdit = look(edit);
  UiTest::Key(Before, Qt::Key_Tab);
  ASSERT_EQ(UiTest::FocusedControl(), Bar);
  UiTest::ProcessEvents();
  EXPECT_NE(look(first), plainFirst) << "the button the bar stands on looks as it did without the focus";
  EXPECT_EQ(look(edit), plainEdit);
  UiTest::Key(Bar, Qt::Key_Right);
  UiTest::ProcessEvents();
  EXPECT_EQ(look(first), plainFirst) << "the mark left the first button";
  EXPECT_NE(look(edit), plainEdit) << "and went to the next one";
  UiTest::Key(Bar, Qt::Key_Tab);
  UiTest::ProcessEvents();
  EXPECT_EQ(look(edit), plainEdit) << "a bar without the focus shows no mark";
}

TEST_F(EscKeyTest, EscClosesAModalWindowOnceNoControlOfItWantsTheKey) {
  struct Case {
    const char* Name;
    bool Cancel;      // the window has a cancel button
    bool KeyPreview;  // the window's own key handler sees Esc first
    int Result;       // the modal result after it (mrNone: still open)
  } const cases[] = {
      {"an edit", false, false, mrCancel},
      {"a cancel button", true, false, mrCancel},
      {"a window that previews its keys", false, true, mrNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeForm(300, 150);
    auto* edit = Put<TEdit>(10, 10, 150, 21);
    int cancelClicks = 0, previewed = 0;
    if (c.Cancel) {
      auto* cancel = Put<TButton>(170, 100, 100, 26);
      cancel->SetCaption(QStringLiteral("Отмена"));
      cancel->SetCancel(true);
      cancel->SetModalResult(mrCancel);
      cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    }
    Form->SetKeyPreview(c.KeyPreview);
    Form->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_ESCAPE) ++previewed;
    };
    int result = -1;
    UiTest::RunModal(Form, [&] {
      ASSERT_TRUE(UiTest::FocusAndWait(edit));
      UiTest::Key(edit, Qt::Key_Escape);
      UiTest::ProcessEvents();
      result = Form->ModalResult();
    });
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(cancelClicks, c.Cancel ? 1 : 0) << "the cancel button's own click runs";
    EXPECT_EQ(previewed, c.KeyPreview ? 1 : 0) << "the window's own handler sees the key once";
  }
}

TEST_F(EscKeyTest, EscLeavesAWindowThatIsNotModalOpen) {
  auto* edit = ShowInForm<TEdit>(10, 10, 150, 21);
  UiTest::Key(edit, Qt::Key_Escape);
  UiTest::ProcessEvents();
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->ModalResult(), mrNone);
  EXPECT_EQ(UiTest::FocusedControl(), edit);
}
