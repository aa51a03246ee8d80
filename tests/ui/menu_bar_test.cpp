// The window's menu bar as the user meets it: every item of the bar runs its
// command, whether it opens a menu or is a command of its own, by the mouse
// and by the keyboard (F10 or a tap of Alt, then the arrows and Enter; Alt
// and an item's underlined letter).
#include "platform/ui/Forms.h"
#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/MenuBar.h"
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/ShownForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// A window with the program's kind of menu: two menus and two commands of
// the bar itself.
class MenuBarTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(480, 320);
    Edit = Put<TEdit>(20, 60, 180, 22);
    auto* menu = new TMainMenu(Form);
    TMenuItem* file = Item(menu->Items(), "&Файл");
    Item(file, "&Выход");
    TMenuItem* books = Item(menu->Items(), "&Справочники");
    Item(books, "&Клиенты");
    Item(books, "&Бренды");
    Item(menu->Items(), "&Отчеты");
    Item(menu->Items(), "О &проге");
    SetFormMenu(Form, menu);
    ShowForm();
    Focus(Edit);
  }
  TMenuItem* Item(TMenuItem* Parent, const char* Caption) {
    auto* i = new TMenuItem(Form);
    i->SetCaption(QString::fromUtf8(Caption));
    i->OnClick = [this, i](TObject*) {
      if (i->Count() == 0) Ran.push_back(StripHotkey(i->Caption()));
    };
    Parent->Add(i);
    return i;
  }
  QMenuBar* Bar() { return Form->Handle()->findChild<QMenuBar*>(); }
  QAction* BarAction(const char* Caption) {
    for (QAction* a : Bar()->actions())
      if (StripHotkey(a->text()) == QString::fromUtf8(Caption)) return a;
    return nullptr;
  }
  QPoint At(const char* Caption) { return Bar()->actionGeometry(BarAction(Caption)).center(); }
  QMenu* OpenMenu() {
    for (QMenu* m : Bar()->findChildren<QMenu*>())
      if (m->isVisible()) return m;
    return nullptr;
  }
  bool RanOnly(const char* Caption) {
    return UiTest::WaitFor([&] { return !Ran.empty(); }) && Ran == std::vector<String>{QString::fromUtf8(Caption)};
  }

  TEdit* Edit = nullptr;
  std::vector<String> Ran;
};

}  // namespace

TEST_F(MenuBarTest, TheMouseRunsEveryItem) {
  struct Case {
    std::vector<const char*> Path;  // the bar's item, then the menu's
    const char* Runs;
  } cases[] = {
      {{"Отчеты"}, "Отчеты"},
      {{"О проге"}, "О проге"},
      {{"Файл", "Выход"}, "Выход"},
      {{"Справочники", "Бренды"}, "Бренды"},
  };
  for (const Case& c : cases) {
    Ran.clear();
    UiTest::MouseMoveAt(Bar(), At(c.Path[0]));
    UiTest::ClickAt(Bar(), At(c.Path[0]));
    if (c.Path.size() > 1) {
      QMenu* m = nullptr;
      ASSERT_TRUE(UiTest::WaitFor([&] { return (m = OpenMenu()) != nullptr; })) << c.Path[0];
      QAction* item = nullptr;
      for (QAction* a : m->actions())
        if (StripHotkey(a->text()) == QString::fromUtf8(c.Path[1])) item = a;
      ASSERT_NE(item, nullptr) << c.Path[1];
      UiTest::MouseMoveAt(m, m->actionGeometry(item).center());
      UiTest::ClickAt(m, m->actionGeometry(item).center());
    }
    EXPECT_TRUE(RanOnly(c.Runs)) << c.Runs;
    EXPECT_EQ(OpenMenu(), nullptr) << c.Runs;
  }
}

// F10 or a tap of Alt highlights the bar's first item; the arrows move
// along the bar and through its menus, Enter runs what is highlighted, Esc
// and a second F10 or Alt leave. The focus goes back to the edit each time.
TEST_F(MenuBarTest, TheKeyboardRunsEveryItem) {
  struct Case {
    const char* Name;
    std::vector<int> Keys;
    const char* Runs;  // nullptr: nothing
  } cases[] = {
      {"F10 to a command of the bar", {Qt::Key_F10, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, "Отчеты"},
      {"Alt to the last command",
       {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return},
       "О проге"},
      {"Alt and Left round to the last", {Qt::Key_Alt, Qt::Key_Left, Qt::Key_Return}, "О проге"},
      {"Down opens the menu", {Qt::Key_F10, Qt::Key_Down, Qt::Key_Return}, "Выход"},
      {"through a menu to the next one",
       {Qt::Key_F10, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return},
       "Бренды"},
      {"from a menu to a command of the bar",
       {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Return, Qt::Key_Right, Qt::Key_Return},
       "Отчеты"},
      {"Esc leaves", {Qt::Key_F10, Qt::Key_Right, Qt::Key_Escape}, nullptr},
      {"Esc closes the menu, then leaves", {Qt::Key_F10, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape}, nullptr},
      {"F10 again leaves", {Qt::Key_F10, Qt::Key_Down, Qt::Key_F10}, nullptr},
      {"Alt again leaves", {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Alt}, nullptr},
  };
  for (const Case& c : cases) {
    Ran.clear();
    Edit->SetText(String());
    for (int k : c.Keys) UiTest::Key(Edit, k);
    if (c.Runs)
      EXPECT_TRUE(RanOnly(c.Runs)) << c.Name;
    else
      EXPECT_TRUE(Ran.empty()) << c.Name;
    EXPECT_EQ(OpenMenu(), nullptr) << c.Name;
    EXPECT_EQ(Bar()->activeAction(), nullptr) << c.Name;
    // The keys are the edit's again.
    EXPECT_EQ(UiTest::FocusedControl(), Edit) << c.Name;
    UiTest::Type(Edit, QStringLiteral("ok"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("ok")) << c.Name;
  }
}

// Alt and the underlined letter of an item of the bar open its menu,
// standing on its first item, or run the bar's own command; in an open menu
// the underlined letter runs its item; in the bar's keyboard mode (F10) the
// letter alone opens. A letter no item has leaves everything as it was.
TEST_F(MenuBarTest, TheUnderlinedLettersOpenMenusAndRunCommands) {
  struct Press {
    char16_t Letter;  // 0: the key below
    int Key;
    Qt::KeyboardModifiers Mods;
  };
  constexpr Qt::KeyboardModifiers alt = Qt::AltModifier, none = Qt::NoModifier;
  struct Case {
    const char* Name;
    std::vector<Press> Keys;
    const char* Runs;  // nullptr: nothing
  } const cases[] = {
      {"Alt+С, then К", {{u'с', 0, alt}, {u'к', 0, none}}, "Клиенты"},
      {"Alt+С stands on the first item", {{u'С', 0, alt}, {0, Qt::Key_Return, none}}, "Клиенты"},
      {"Alt+Ф, then В", {{u'ф', 0, alt}, {u'в', 0, none}}, "Выход"},
      {"Alt+С, Down, Enter", {{u'с', 0, alt}, {0, Qt::Key_Down, none}, {0, Qt::Key_Return, none}}, "Бренды"},
      {"Alt+О: a command of the bar", {{u'о', 0, alt}}, "Отчеты"},
      {"Alt+П: the command whose letter is not its first", {{u'п', 0, alt}}, "О проге"},
      {"F10, then С and Б", {{0, Qt::Key_F10, none}, {u'с', 0, none}, {u'б', 0, none}}, "Бренды"},
      {"Alt and a letter of no item", {{u'ж', 0, alt}}, nullptr},
      {"Alt+С, then Esc twice", {{u'с', 0, alt}, {0, Qt::Key_Escape, none}, {0, Qt::Key_Escape, none}}, nullptr},
  };
  for (const Case& c : cases) {
    Ran.clear();
    Edit->SetText(String());
    for (const Press& p : c.Keys) {
      if (!p.Letter) {
        UiTest::Key(Edit, p.Key, QString(), p.Mods);
        continue;
      }
      const QChar letter(p.Letter);
      UiTest::Key(Edit, letter.toUpper().unicode(), QString(letter), p.Mods);
      if (&p == &c.Keys.front() && p.Mods == alt && c.Keys.size() > 1) {
        EXPECT_NE(OpenMenu(), nullptr) << c.Name << ": Alt and the letter open the menu";
      }
    }
    if (c.Runs)
      EXPECT_TRUE(RanOnly(c.Runs)) << c.Name;
    else
      EXPECT_TRUE(Ran.empty()) << c.Name;
    EXPECT_EQ(OpenMenu(), nullptr) << c.Name;
    EXPECT_EQ(Bar()->activeAction(), nullptr) << c.Name;
    EXPECT_EQ(UiTest::FocusedControl(), Edit) << c.Name;
    if (c.Runs) {
      UiTest::Type(Edit, QStringLiteral("ok"));
      EXPECT_EQ(Edit->Text(), QStringLiteral("ok")) << c.Name << ": the letters went nowhere else";
    }
  }
}

// A menu opened by the mouse, then the keys: the arrows lead on to the
// bar's own commands and Enter runs them there too.
TEST_F(MenuBarTest, TheKeysGoOnFromAMenuTheMouseOpened) {
  UiTest::MouseMoveAt(Bar(), At("Справочники"));
  UiTest::ClickAt(Bar(), At("Справочники"));
  ASSERT_TRUE(UiTest::WaitFor([&] { return OpenMenu() != nullptr; }));
  UiTest::KeyTo(OpenMenu(), Qt::Key_Right);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Bar()->activeAction() == BarAction("Отчеты") && Bar()->hasFocus(); }));
  EXPECT_EQ(OpenMenu(), nullptr);
  UiTest::Key(Edit, Qt::Key_Right);
  EXPECT_EQ(Bar()->activeAction(), BarAction("О проге"));
  UiTest::Key(Edit, Qt::Key_Return);
  EXPECT_TRUE(RanOnly("О проге"));
  EXPECT_EQ(UiTest::FocusedControl(), Edit);
}

// The item the keyboard stands on is drawn highlighted, as an item whose
// menu is open is; the others are not.
TEST_F(MenuBarTest, TheKeyboardsPlaceShows) {
  auto highlighted = [&](const char* Caption) {
    const QImage img = Bar()->grab(Bar()->actionGeometry(BarAction(Caption))).toImage();
    const QColor h = Bar()->palette().color(QPalette::Highlight);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (QColor(img.pixel(x, y)) == h) ++n;
    return n > img.width() * img.height() / 3;
  };
  EXPECT_FALSE(highlighted("Файл"));
  UiTest::Key(Edit, Qt::Key_F10);
  EXPECT_TRUE(highlighted("Файл"));
  EXPECT_FALSE(highlighted("Справочники"));
  UiTest::Key(Edit, Qt::Key_Right);
  UiTest::Key(Edit, Qt::Key_Right);
  EXPECT_FALSE(highlighted("Файл"));
  EXPECT_TRUE(highlighted("Отчеты"));
  UiTest::Key(Edit, Qt::Key_Escape);
  EXPECT_FALSE(highlighted("Отчеты"));
}
