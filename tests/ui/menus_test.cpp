/*
 * Checks menu items at three levels: caption parsing, shortcut dispatch through the item tree, and
 * the QMenu that stands for the tree on the Qt side. Items are hung under a menu's root, their
 * handlers are lambdas that count or log into locals, and the expectations read those locals.
 * Click and DispatchShortCut run a command at once, while one chosen in the QMenu arrives through
 * the event loop, so events must be processed before its effect is looked at. Tests that need the
 * native menu wait until its Handle is visible.
 */
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/ActnList.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

namespace {

class MenusTest : public UiTestBase {};

// Owner and Parent are separate: the first is the component owner, the second sets the place in
// the menu tree. Sc of 0 leaves the item without a shortcut.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const char* Caption, TShortCut Sc = 0) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(QString::fromUtf8(Caption));
  i->SetShortCut(Sc);
  Parent->Add(i);
  return i;
}

}  // namespace

// A doubled ampersand is a literal one and marks no hotkey, so "A&&B &c" gives "A&B c" with the
// hotkey taken from the later &c. An ampersand with nothing after it is dropped. The hotkey is
// reported in upper case: the lower-case letter in the second row is expected as a capital.
TEST(MenuCaptions, HotkeysAndStripping) {
  struct Case {
    const char* Caption;
    const char* Stripped;
    char16_t Hotkey;
  } cases[] = {
      {"&Файл", "Файл", u'Ф'},
      {"Со&хранить как...", "Сохранить как...", u'Х'},
      {"Tom && Jerry", "Tom & Jerry", 0},
      {"A&&B &c", "A&B c", u'C'},
      {"-", "-", 0},
      {"trailing&", "trailing", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripHotkey(QString::fromUtf8(c.Caption)), QString::fromUtf8(c.Stripped)) << c.Caption;
    // A Hotkey of 0 in the table stands for the null QChar, the result for a caption without a
    // hotkey.
    EXPECT_EQ(GetHotkey(QString::fromUtf8(c.Caption)), c.Hotkey ? QChar(c.Hotkey) : QChar()) << c.Caption;
  }
}

TEST_F(MenusTest, ShortcutClicksParentsFirstAndRespectsDisabledItems) {
  TComponent owner(nullptr);
  auto* menu = new TMainMenu(&owner);
  TMenuItem* file = NewItem(&owner, menu->Items(), "&Файл");
  TMenuItem* print = NewItem(&owner, file, "&Печать");
  TMenuItem* order = NewItem(&owner, print, "Заказ", ShortCut('P', TShiftState{ssCtrl}));
  TMenuItem* hidden = NewItem(&owner, file, "Скрытый", ShortCut(VK_F5, {}));
  hidden->SetVisible(false);

  std::vector<String> log;
  file->OnClick = [&](TObject*) { log.push_back(QStringLiteral("file")); };
  print->OnClick = [&](TObject*) { log.push_back(QStringLiteral("print")); };
  order->OnClick = [&](TObject*) { log.push_back(QStringLiteral("order")); };
  hidden->OnClick = [&](TObject*) { log.push_back(QStringLiteral("hidden")); };

  // The shortcut belongs to the innermost item, yet the handlers of the items above it run first,
  // outermost first, so that each parent can prepare its sub-items.
  EXPECT_TRUE(menu->DispatchShortCut(ShortCut('P', TShiftState{ssCtrl})));
  EXPECT_EQ(log, (std::vector<String>{"file", "print", "order"}));
  log.clear();
  EXPECT_TRUE(menu->DispatchShortCut(ShortCut(VK_F5, {})));  // hidden items keep their shortcuts
  EXPECT_EQ(log, (std::vector<String>{"file", "hidden"}));
  log.clear();
  EXPECT_FALSE(menu->DispatchShortCut(ShortCut('P', TShiftState{ssAlt})));

  // A disabled item anywhere on the path stops the dispatch: first the parent is disabled, then
  // the item itself, and both times the call reports false.
  print->SetEnabled(false);
  EXPECT_FALSE(menu->DispatchShortCut(ShortCut('P', TShiftState{ssCtrl})));
  print->SetEnabled(true);
  order->SetEnabled(false);
  EXPECT_FALSE(menu->DispatchShortCut(ShortCut('P', TShiftState{ssCtrl})));
  // Only "order" is counted, so the test leaves open whether the parents' handlers ran before the
  // refusal.
  EXPECT_EQ(std::count(log.begin(), log.end(), QStringLiteral("order")), 0);

  // A parent that rebuilds its sub-items: the new item with the shortcut runs.
  order->SetEnabled(true);
  // The handler empties its own sub-items in the middle of the dispatch, so the match found at the
  // start is no longer in the menu. A count of exactly 1 shows that the replacement is found and
  // runs once. From here on the test does not touch order.
  int rebuilt = 0;
  print->OnClick = [&](TObject*) {
    print->Clear();
    TMenuItem* fresh = NewItem(&owner, print, "Заказ", ShortCut('P', TShiftState{ssCtrl}));
    fresh->OnClick = [&](TObject*) { ++rebuilt; };
  };
  EXPECT_TRUE(menu->DispatchShortCut(ShortCut('P', TShiftState{ssCtrl})));
  EXPECT_EQ(rebuilt, 1);
}

TEST_F(MenusTest, RadioItemsActionsAndTheQtMenu) {
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  TMenuItem* a = NewItem(&owner, menu->Items(), "Список");
  TMenuItem* b = NewItem(&owner, menu->Items(), "Дерево");
  NewItem(&owner, menu->Items(), "-");
  TMenuItem* c = NewItem(&owner, menu->Items(), "Показать всё");
  // Both items share group 1, which makes them exclusive: checking b below clears a without a call
  // on a.
  for (TMenuItem* i : {a, b}) {
    i->SetRadioItem(true);
    i->SetGroupIndex(1);
  }
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());

  auto* list = new TActionList(&owner);
  auto* act = new TAction(&owner);
  act->SetActionList(list);
  act->SetCaption(QStringLiteral("Показать всё"));
  act->SetShortCut(ShortCut('A', TShiftState{ssCtrl}));
  int executed = 0;
  act->OnExecute = [&](TObject*) { ++executed; };
  // The update handler switches the action off after two executions. Click makes executed 1 and
  // the dispatch makes it 2, so the next shortcut query sees a disabled action.
  act->OnUpdate = [&](TObject*) { act->SetEnabled(executed < 2); };
  c->SetAction(act);
  // The caption is changed after the link was made, so this shows that the item follows its
  // action, not just that it took the values once.
  act->SetCaption(QStringLiteral("Всё"));
  EXPECT_EQ(c->Caption(), QStringLiteral("Всё"));
  EXPECT_EQ(c->ShortCut(), ShortCut('A', TShiftState{ssCtrl}));
  c->Click();
  EXPECT_TRUE(menu->DispatchShortCut(ShortCut('A', TShiftState{ssCtrl})));
  EXPECT_EQ(executed, 2);
  EXPECT_FALSE(list->IsShortCut(ShortCut('A', TShiftState{ssCtrl})));  // disabled by its update
  EXPECT_FALSE(c->Enabled());

  QMenu qm;
  // The native actions come in item order: 0 and 1 are the radio items, 2 the separator, 3 the
  // item linked to the action.
  menu->FillQMenu(&qm, menu->Items());
  const QList<QAction*> acts = qm.actions();
  ASSERT_EQ(acts.size(), 4);
  EXPECT_TRUE(acts[1]->isChecked());
  EXPECT_TRUE(acts[2]->isSeparator());
  EXPECT_EQ(acts[3]->text(), QStringLiteral("Всё\tCtrl+A"));
  EXPECT_FALSE(acts[3]->isEnabled());
  int clicked = 0;
  // The handler is set after the QMenu was filled and still runs, so it must be looked up when the
  // command fires.
  a->OnClick = [&](TObject*) { ++clicked; };
  acts[0]->trigger();
  // The command runs from the event loop, once the menu's own handling of
  // the key or the click has returned.
  EXPECT_EQ(clicked, 0);
  UiTest::ProcessEvents();
  EXPECT_EQ(clicked, 1);

  // Freeing the action unlinks the item.
  delete act;
  EXPECT_EQ(c->Action(), nullptr);
}

// Wraps a widget's handling of key presses, telling whether it is under way.
class TKeyHandlingWatch : public QObject {
 public:
  bool Inside = false;
  // Sends the key press to the widget a second time from within the filter, so that the whole
  // handling lies between setting and clearing Inside. The nested call meets FBusy and lets the
  // event through; returning true then keeps the first one from being handled again.
  bool eventFilter(QObject* Obj, QEvent* E) override {
    if (E->type() != QEvent::KeyPress || FBusy) return false;
    FBusy = true;
    Inside = true;
    QCoreApplication::sendEvent(Obj, E);
    Inside = false;
    FBusy = false;
    return true;
  }

 private:
  bool FBusy = false;
};

// A command that shows a modal window runs that window's event loop after
// the menu has closed and its key handling has returned, not inside the
// menu's handler (where a menu rebuilt or freed meanwhile was then used
// after it had gone).
TEST_F(MenusTest, ACommandChosenByKeyRunsAfterTheMenusKeyHandling) {
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  TMenuItem* act = NewItem(&owner, menu->Items(), "Акт приемки");
  NewItem(&owner, menu->Items(), "Лист ремонта");
  TKeyHandlingWatch watch;
  // insideTheMenu starts as true, so only a handler that really ran outside the key handling can
  // turn it false.
  bool ran = false, insideTheMenu = true;
  act->OnClick = [&](TObject*) {
    ran = true;
    insideTheMenu = watch.Inside;
    // A nested loop, as a modal preview runs.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, [&] { loop.quit(); });
    loop.exec();
  };
  menu->Popup(100, 100);
  ASSERT_TRUE(UiTest::WaitFor([&] { return menu->Handle() && menu->Handle()->isVisible(); }));
  QMenu* qm = menu->Handle();
  // The filter can go on only now, because it needs the native menu that the wait above made sure
  // of.
  qm->installEventFilter(&watch);
  // Return chooses the highlighted action, so the first one is made active beforehand.
  qm->setActiveAction(qm->actions().at(0));
  UiTest::KeyTo(qm, Qt::Key_Return);
  ASSERT_TRUE(UiTest::WaitFor([&] { return ran; }));
  EXPECT_FALSE(insideTheMenu);
}

TEST_F(MenusTest, OwnerDrawnItemsAndCopies) {
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  TMenuItem* plain = NewItem(&owner, menu->Items(), "Обычный");
  TMenuItem* drawn = NewItem(&owner, menu->Items(), "Цветной");
  int draws = 0;
  drawn->OnDrawItem = [&](TObject*, TCanvas* c, TRect r, bool) {
    ++draws;
    c->Brush()->SetColor(clRed);
    c->FillRect(r);
  };
  drawn->OnMeasureItem = [](TObject*, TCanvas*, int& w, int& h) {
    w = 150;
    h = 40;
  };
  menu->Popup(100, 100);
  ASSERT_TRUE(UiTest::WaitFor([&] { return menu->Handle() && menu->Handle()->isVisible(); }));
  QMenu* qm = menu->Handle();
  const QList<QAction*> acts = qm->actions();
  ASSERT_EQ(acts.size(), 2);
  // The height of 40 comes from OnMeasureItem, so the native layout asked the handler for the
  // size.
  EXPECT_EQ(qm->actionGeometry(acts[1]).height(), 40);
  // Grabbing renders the menu, which makes sure the draw handler has run before draws is read.
  const QImage shot = qm->grab().toImage();
  EXPECT_GT(draws, 0);
  const QRect g = qm->actionGeometry(acts[1]);
  EXPECT_EQ(UiTest::PixelAt(shot, g.center().x(), g.center().y()), clRed);
  EXPECT_NE(UiTest::PixelAt(shot, qm->actionGeometry(acts[0]).center().x(), qm->actionGeometry(acts[0]).center().y()),
            clRed);
  menu->CloseMenu();

  // A copy carries the fields and the events, not the sub-items.
  NewItem(&owner, drawn, "вложенный");
  drawn->SetShortCut(ShortCut('D', TShiftState{ssCtrl}));
  drawn->SetHelpContext(7);
  drawn->SetBreak(mbBarBreak);
  auto* copy = new TMenuItem(&owner);
  AssignMenuItem(drawn, copy);
  EXPECT_EQ(copy->Caption(), drawn->Caption());
  EXPECT_EQ(copy->ShortCut(), drawn->ShortCut());
  EXPECT_EQ(copy->HelpContext(), 7);
  EXPECT_EQ(copy->Break(), mbBarBreak);
  EXPECT_TRUE(bool(copy->OnDrawItem));
  EXPECT_EQ(copy->Count(), 0);
  EXPECT_THROW(copy->Assign(plain), EConvertError) << "a plain item has no Assign: callers copy fields";
}
