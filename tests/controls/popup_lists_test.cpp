// The popups an edit opens that close through its CloseUp: the popup list
// box (whole rows, scrolling, hot tracking, incremental search, item objects,
// the grip's corner), the month calendar and the popup menu whose items can
// leave it open. Each shows without taking the focus from the edit; keys and
// clicks come as the user gives them.
#include "controls/Calculator.h"
#include "controls/ComboEdit.h"
#include "controls/DropDownForm.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/Listbox.h"
#include "controls/PopupCalendar.h"
#include "controls/PopupMenuEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/ShownForm.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/xtest/XTestInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QToolButton>
#include <QWindow>

using namespace UiTest;

namespace {

// An edit that opens a popup and is told how it closed.
class TComboHost : public TEdit, public IComboEditEh {
 public:
  explicit TComboHost(TComponent* AOwner) : TEdit(AOwner) {}
  TWinControl* Popup = nullptr;
  std::vector<bool> CloseUps;
  void CloseUp(bool Accept) override {
    CloseUps.push_back(Accept);
    if (Popup && Popup->HandleAllocated()) Popup->Handle()->hide();
  }
  void DropDown() {
    const TPoint p = AlignDropDownWindow(this, Popup, taLeftJustify);
    ShowPopupWindow(Popup, Bounds(p.X, p.Y, Popup->Width(), Popup->Height()));
  }
};

class PopupListsTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 320);
    Edit = new TComboHost(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 180, 22);
    ShowAndActivate(Form.get(), 15000);
    Edit->SetFocus();
    ProcessEvents();
  }
  void TearDown() override {
    SetTickCountSource({});
    Form.reset();
    ProcessEvents();
  }
  QWindow* FormWindow() { return Form->Handle()->windowHandle(); }
  void KeyToForm(Qt::Key K, const QString& Text = QString()) {
    UiTest::KeyTo(Form->Handle(), K, Text);
    ProcessEvents();
  }
  void Type(const QString& Text) {
    for (QChar ch : Text) KeyToForm(Qt::Key(ch.toUpper().unicode()), QString(ch));
  }
  bool PopupShows(TWinControl* P) { return P->HandleAllocated() && P->Handle()->isVisible(); }

  std::unique_ptr<TForm> Form;
  TComboHost* Edit = nullptr;
};

TPopupListboxEh* MakeList(TComboHost* Edit, int Items) {
  auto* list = new TPopupListboxEh(Edit);
  list->SetItemHeight(16);
  for (int i = 0; i < Items; ++i) list->Items()->Add(QStringLiteral("Item %1").arg(i));
  list->SetBounds(0, 0, 180, 100);
  Edit->Popup = list;
  return list;
}

}  // namespace

TEST_F(PopupListsTest, ListHeightSnapsToWholeRows) {
  auto* list = MakeList(Edit, 20);
  EXPECT_EQ(list->BorderWidth(), 2);
  EXPECT_EQ(list->GetBorderSize(), 4);
  struct Case {
    int Asked, Rows, Height;
  } cases[] = {{100, 6, 100}, {10, 1, 20}, {107, 6, 100}, {116, 7, 116}};
  for (const Case& c : cases) {
    list->SetBounds(0, 0, 180, c.Asked);
    EXPECT_EQ(list->RowCount(), c.Rows) << c.Asked;
    EXPECT_EQ(list->Height(), c.Height) << c.Asked;
  }
  list->SetRowCount(3);
  EXPECT_EQ(list->Height(), 52);
  // Shown, the window's own border gives the same size.
  list->SetRowCount(6);
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  EXPECT_EQ(list->GetBorderSize(), 4);
  EXPECT_EQ(list->ClientHeight(), 96);
  EXPECT_EQ(list->VisibleRowCount(), 6);
}

TEST_F(PopupListsTest, ListTakesTheKeysScrollsAndClosesThroughTheEdit) {
  auto* list = MakeList(Edit, 20);
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Form->Handle()->isActiveWindow());
  EXPECT_EQ(list->ItemIndex(), -1);
  // The first Down takes the first item, not the one after it.
  KeyToForm(Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 0);
  for (int i = 0; i < 9; ++i) KeyToForm(Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 9);
  // The current item stays in view: the list scrolled.
  EXPECT_EQ(list->TopIndex(), 4);
  KeyToForm(Qt::Key_Return);
  EXPECT_EQ(Edit->CloseUps, std::vector<bool>{true});
  EXPECT_FALSE(PopupShows(list));
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  KeyToForm(Qt::Key_Escape);
  // A press outside the list refuses too.
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  UiTest::ClickAt(Form->Handle(), QPoint(300, 250));
  EXPECT_EQ(Edit->CloseUps, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(Edit->Focused());
}

TEST_F(PopupListsTest, ListSearchesAsTheUserTypesAndStartsAgainAfterAPause) {
  auto* list = MakeList(Edit, 0);
  for (const char* s : {"Apple", "Banana", "Blueberry", "Cherry", "blackcurrant"})
    list->Items()->Add(QString::fromLatin1(s));
  LongWord now = 100000;
  SetTickCountSource([&] { return now; });
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  Type(QStringLiteral("b"));
  EXPECT_EQ(list->ItemIndex(), 1);
  now += 300;
  Type(QStringLiteral("l"));
  EXPECT_EQ(list->SearchText(), QStringLiteral("bl"));
  EXPECT_EQ(list->ItemIndex(), 2);
  now += 200;
  Type(QStringLiteral("a"));
  EXPECT_EQ(list->ItemIndex(), 4);  // any case
  // No item starts so: the selection stays.
  Type(QStringLiteral("x"));
  EXPECT_EQ(list->ItemIndex(), 4);
  // 2.5 s later a new search starts.
  now += 2500;
  Type(QStringLiteral("c"));
  EXPECT_EQ(list->SearchText(), QStringLiteral("c"));
  EXPECT_EQ(list->ItemIndex(), 3);
  // Backspace clears the text.
  KeyToForm(Qt::Key_Backspace, QString(QChar(8)));
  EXPECT_TRUE(list->SearchText().isEmpty());
  // At most 32 characters are kept.
  for (int i = 0; i < 40; ++i) Type(QStringLiteral("z"));
  EXPECT_EQ(list->SearchText().size(), 32);
}

TEST_F(PopupListsTest, ListFollowsTheMouseAndAClickReachesTheEdit) {
  auto* list = MakeList(Edit, 20);
  list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    if (list->IsMouseUpCloseListbox()) Edit->CloseUp(true);
  };
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  QWidget* w = list->Handle();
  const TPoint o = list->ClientOffset();
  UiTest::MouseMoveAt(w, QPoint(o.X + 20, o.Y + 3 * 16 + 5));
  ProcessEvents();
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(list->MouseIndex(), 3);
  // Below the window: the item at its last line.
  EXPECT_EQ(list->StrictIndexToClient(20, list->ClientHeight() + 40), 5);
  EXPECT_EQ(list->ItemAtPos(TPoint(20, list->ClientHeight() + 40)), -1);
  EXPECT_EQ(list->StrictIndexToClient(20, -30), list->TopIndex());
  UiTest::ClickAt(w, QPoint(o.X + 20, o.Y + 2 * 16 + 5));
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(Edit->CloseUps, std::vector<bool>{true});
}

TEST_F(PopupListsTest, OnlyTypedItemObjectsTakePart) {
  struct TMarkItem : TPopupListboxItemEh {
    int Draws = 0;
    bool Close = false;
    String GetDisplayText(TCustomListboxEh*, int) override { return QStringLiteral("marked"); }
    bool CloseOnExecute(TCustomListboxEh*, int) override { return Close; }
  } mark;
  TStringList plain;  // an object that is no item object
  auto* list = MakeList(Edit, 3);
  list->Items()->SetObjects(0, &mark);
  list->Items()->SetObjects(1, &plain);
  EXPECT_EQ(list->GetDisplayText(0), QStringLiteral("Item 0"));  // not used yet
  list->SetUseItemObjects(true);
  EXPECT_EQ(list->GetDisplayText(0), QStringLiteral("marked"));
  EXPECT_EQ(list->GetDisplayText(1), QStringLiteral("Item 1"));
  EXPECT_EQ(list->ItemObject(1), nullptr);
  // The item object decides whether a release closes the list.
  Edit->DropDown();
  ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
  const TPoint o = list->ClientOffset();
  UiTest::ClickAt(list->Handle(), QPoint(o.X + 20, o.Y + 5));
  EXPECT_FALSE(list->IsMouseUpCloseListbox());
  UiTest::ClickAt(list->Handle(), QPoint(o.X + 20, o.Y + 21));
  EXPECT_TRUE(list->IsMouseUpCloseListbox());
}

TEST_F(PopupListsTest, ListCountsAndTheEmptyList) {
  auto* list = MakeList(Edit, 0);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->TCustomGridEh::RowCount(), 1);
  try {
    list->SetCount(5);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Can't assign Count when list is not virtual"));
  }
  list->SetVirtualItems(true);
  list->SetCount(5);
  EXPECT_EQ(list->TCustomGridEh::RowCount(), 5);
  list->SetItemIndex(2);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->SetItemIndex(-1);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->Row(), 2);
}

TEST_F(PopupListsTest, SizeGripCornerMoves) {
  struct Case {
    TSizeGripChangePosition Request;
    TSizeGripPosition From, To;
  } cases[] = {
      {sgcpToLeft, sgpTopRight, sgpTopLeft},       {sgcpToLeft, sgpBottomRight, sgpBottomLeft},
      {sgcpToRight, sgpTopLeft, sgpTopRight},      {sgcpToRight, sgpBottomLeft, sgpBottomRight},
      {sgcpToTop, sgpBottomRight, sgpTopRight},    {sgcpToTop, sgpBottomLeft, sgpTopLeft},
      {sgcpToBottom, sgpTopRight, sgpBottomRight}, {sgcpToBottom, sgpTopLeft, sgpBottomLeft},
      {sgcpToTop, sgpTopLeft, sgpTopLeft},         {sgcpToLeft, sgpBottomLeft, sgpBottomLeft},
      {sgcpToRight, sgpTopRight, sgpTopRight},     {sgcpToBottom, sgpBottomRight, sgpBottomRight},
  };
  auto* list = MakeList(Edit, 3);
  for (const Case& c : cases) {
    list->SetSizeGripPostion(c.From);
    list->Perform(CMSetSizeGripChangePosition, c.Request, 0);
    EXPECT_EQ(list->SizeGripPostion(), c.To) << int(c.Request) << " from " << int(c.From);
  }
  // A list placed above its edit at the right edge of the work area has
  // its grip at the top left.
  Screen->SetMonitorsForTesting({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 560)}});
  list->SetSizeGripPostion(sgpBottomRight);
  const TPoint p = AlignDropDownWindowRect(Rect(700, 540, 790, 560), list, taLeftJustify);
  EXPECT_EQ(p, TPoint(800 - list->Width(), 540 - list->Height()));
  EXPECT_EQ(list->SizeGripPostion(), sgpTopLeft);
  Screen->SetMonitorsForTesting({});
}

TEST_F(PopupListsTest, CalendarClosesThroughTheEdit) {
  auto* cal = new TPopupMonthCalendarEh(Edit);
  Edit->Popup = cal;
  cal->SetDate(EncodeDate(2024, 3, 10));
  auto open = [&] {
    Edit->DropDown();
    ASSERT_TRUE(WaitFor([&] { return PopupShows(cal); }));
  };
  open();
  EXPECT_TRUE(Edit->Focused());
  EXPECT_TRUE(Form->Handle()->isActiveWindow());
  KeyToForm(Qt::Key_Escape);
  EXPECT_EQ(Edit->CloseUps, std::vector<bool>{false});
  open();
  KeyToForm(Qt::Key_Right);  // the arrows move within the month
  EXPECT_TRUE(PopupShows(cal));
  KeyToForm(Qt::Key_Return);
  EXPECT_EQ(Edit->CloseUps, (std::vector<bool>{false, true}));
  EXPECT_EQ(cal->Date(), EncodeDate(2024, 3, 11));
  // The title's arrow moves to the next month and leaves it open.
  open();
  auto* c = cal->NativeWidget()->findChild<QCalendarWidget*>();
  if (!c) c = qobject_cast<QCalendarWidget*>(cal->NativeWidget());
  ASSERT_NE(c, nullptr);
  auto* next = c->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
  ASSERT_NE(next, nullptr);
  UiTest::ClickAt(next, next->rect().center());
  ProcessEvents();
  EXPECT_TRUE(PopupShows(cal));
  EXPECT_EQ(c->monthShown(), 4);
  EXPECT_EQ(Edit->CloseUps.size(), 2u);
  // A click on a day takes it.
  auto* view = c->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(view, nullptr);
  QModelIndex day;
  for (int r = 2; r < view->model()->rowCount() && !day.isValid(); ++r)
    for (int k = 0; k < view->model()->columnCount(); ++k) {
      const QModelIndex i = view->model()->index(r, k);
      if (view->model()->data(i).toInt() == 17) {
        day = i;
        break;
      }
    }
  ASSERT_TRUE(day.isValid());
  UiTest::ClickAt(view->viewport(), view->visualRect(day).center());
  ProcessEvents();
  EXPECT_EQ(Edit->CloseUps, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(cal->Date(), EncodeDate(2024, 4, 17));
  // A press outside drops the date.
  open();
  UiTest::ClickAt(Form->Handle(), QPoint(300, 250));
  EXPECT_EQ(Edit->CloseUps.back(), false);
}

TEST_F(PopupListsTest, MenuItemsThatStayOpen) {
  auto* menu = new TPopupMenuEh(Form.get());
  auto* stay = new TMenuItemEh(menu);
  stay->SetCaption(QStringLiteral("Totals"));
  stay->SetAutoCheck(true);
  stay->SetCloseMenuOnClick(false);
  auto* plain = new TMenuItem(menu);
  plain->SetCaption(QStringLiteral("Refresh"));
  int stayClicks = 0, plainClicks = 0;
  stay->OnClick = [&](TObject*) { ++stayClicks; };
  plain->OnClick = [&](TObject*) { ++plainClicks; };
  menu->Items()->Add(stay);
  menu->Items()->Add(plain);
  menu->Popup(200, 200);
  QMenu* m = menu->Handle();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitFor([&] { return m->isVisible(); }));
  auto at = [&](int I) { return m->actionGeometry(m->actions().at(I)).center(); };
  UiTest::MouseMoveAt(m, at(0));
  UiTest::ClickAt(m, at(0));
  ProcessEvents();
  EXPECT_EQ(stayClicks, 1);
  EXPECT_TRUE(stay->Checked());
  EXPECT_TRUE(m->actions().at(0)->isChecked());
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(menu->Handle(), m);
  // Enter on it too.
  m->setActiveAction(m->actions().at(0));
  UiTest::KeyTo(m, Qt::Key_Return, QString());
  EXPECT_EQ(stayClicks, 2);
  EXPECT_FALSE(stay->Checked());
  EXPECT_TRUE(m->isVisible());
  // A plain item closes the menu.
  UiTest::MouseMoveAt(m, at(1));
  UiTest::ClickAt(m, at(1));
  ProcessEvents();
  EXPECT_EQ(plainClicks, 1);
  EXPECT_TRUE(WaitFor([&] { return menu->Handle() == nullptr; }));
}

// A menu opened by an edit's drop-down button, as the user meets it: pressed
// with the mouse, closed by Esc, Enter or a click on an item. Once closed it
// opens again only by its own button: a later click anywhere else in the
// window goes where it lands, and typing goes to the edit.
class PopupMenusTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(400, 300);
    Edit = Put<TEdit>(20, 20, 180, 22);
    Other = Put<TEdit>(20, 120, 180, 22);
    Button = Put<TEditButtonControlEh>(200, 20, 17, 22);
    Button->SetStyle(ebsDropDownEh);
    Menu = new TPopupMenuEh(Form);
    for (const char* caption : {"All orders", "Open orders"}) {
      auto* item = new TMenuItem(Menu);
      item->SetCaption(QString::fromUtf8(caption));
      item->OnClick = [this, item](TObject*) { Edit->SetText(item->Caption()); };
      Menu->Items()->Add(item);
    }
    Button->OnDown = [this](TObject*, bool, bool&, bool&) {
      ++Opened;
      const TPoint p = Edit->ClientToScreen(TPoint(0, Edit->Height()));
      Menu->Popup(p.X, p.Y);
    };
    ShowForm();
    Focus(Edit);
  }
  QMenu* Shown() { return Menu->Handle() && Menu->Handle()->isVisible() ? Menu->Handle() : nullptr; }
  void Open() {
    UiTest::Click(Button, 8, 10);
    ASSERT_TRUE(WaitFor([this] { return Shown() != nullptr; })) << "the button opens the menu";
  }

  TEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  TEditButtonControlEh* Button = nullptr;
  TPopupMenuEh* Menu = nullptr;
  int Opened = 0;
};

TEST_F(PopupMenusTest, AClosedMenuOpensOnlyByItsButton) {
  const std::vector<std::pair<const char*, std::function<void(QMenu*)>>> closings = {
      {"Esc", [](QMenu* m) { UiTest::KeyTo(m, Qt::Key_Escape); }},
      {"Enter",
       [](QMenu* m) {
         UiTest::KeyTo(m, Qt::Key_Down);
         UiTest::KeyTo(m, Qt::Key_Return);
       }},
      {"item click",
       [](QMenu* m) {
         const QPoint at = m->actionGeometry(m->actions().at(1)).center();
         UiTest::MouseMoveAt(m, at);
         UiTest::ClickAt(m, at);
       }},
  };
  for (const auto& [how, close] : closings) {
    SCOPED_TRACE(how);
    Opened = 0;
    Open();
    close(Shown());
    ASSERT_TRUE(WaitFor([this] { return Shown() == nullptr; })) << "the menu closes";
    // Clicks elsewhere in the window: into the other edit, then the form.
    UiTest::Click(Other, 10, 10);
    UiTest::Click(Form, 300, 250);
    UiTest::Click(Edit, 10, 10);
    ProcessEvents();
    EXPECT_EQ(Shown(), nullptr) << "a click elsewhere opened the menu again";
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(UiTest::FocusedControl(), Edit) << "the click focuses what it lands on";
    // Typing goes to the edit the click focused.
    Edit->SelectAll();
    UiTest::Type(Edit, QStringLiteral("ok"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("ok"));
  }
  // The button still opens it.
  Opened = 0;
  Open();
  EXPECT_EQ(Opened, 1);
  UiTest::KeyTo(Shown(), Qt::Key_Escape);
}

// The popups of an edit in a window shown with ShowModal, as the program's
// editors and its sign-in window are: each takes the mouse there as it does
// in any other window (hover, wheel, clicks), and the keys that come to its
// own window.
TEST_F(PopupListsTest, PopupsOfAModalWindowTakeTheMouseAndTheKeys) {
  TForm dialog(nullptr);
  dialog.SetBounds(520, 160, 320, 260);
  auto* edit = new TComboHost(&dialog);
  edit->SetParent(&dialog);
  edit->SetBounds(10, 10, 180, 22);
  auto* list = MakeList(edit, 20);
  list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    if (list->IsMouseUpCloseListbox()) edit->CloseUp(true);
  };
  auto* cal = new TPopupMonthCalendarEh(edit);
  cal->SetDate(EncodeDate(2024, 3, 10));
  auto* calc = new TPopupCalculatorEh(edit);
  auto* menu = new TPopupMenuEh(&dialog);
  String chosen;
  for (const char* caption : {"Все", "Открытые"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(QString::fromUtf8(caption));
    item->OnClick = [&chosen, item](TObject*) { chosen = item->Caption(); };
    menu->Items()->Add(item);
  }
  // A drop-down form with a button that closes it with OK.
  auto* form = new TCustomDropDownFormEh(&dialog);
  form->SetBounds(0, 0, 200, 100);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetBounds(10, 10, 80, 26);
  ok->SetCaption(QStringLiteral("OK"));
  ok->OnClick = [form](TObject*) {
    form->SetModalResult(mrOk);
    form->Close();
  };
  std::vector<bool> formCloses;
  auto open = [&](TWinControl* Popup) {
    edit->Popup = Popup;
    edit->DropDown();
    return WaitFor([&] { return PopupShows(Popup); });
  };
  RunModal(&dialog, [&] {
    ASSERT_TRUE(dialog.Modal());
    ASSERT_TRUE(FocusAndWait(edit));
    // The list: the row under the mouse is chosen, the wheel scrolls, a
    // click takes a row.
    ASSERT_TRUE(open(list));
    QWidget* w = list->Handle();
    const TPoint o = list->ClientOffset();
    UiTest::MouseMoveAt(w, QPoint(o.X + 20, o.Y + 3 * 16 + 5));
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(list->MouseIndex(), 3);
    UiTest::Wheel(list, 20, 20, -120);
    EXPECT_EQ(list->TopIndex(), 1);
    UiTest::ClickAt(w, QPoint(o.X + 20, o.Y + 2 * 16 + 5));
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(edit->CloseUps, std::vector<bool>{true});
    EXPECT_FALSE(PopupShows(list));
    // Keys: while the list holds the keyboard the X server gives them to
    // its own window, where they choose as well.
    ASSERT_TRUE(open(list));
    for (QChar ch : QStringLiteral("item 12")) UiTest::KeyTo(list->Handle(), KeyOf(ch), QString(ch));
    EXPECT_EQ(list->ItemIndex(), 12);
    UiTest::KeyTo(list->Handle(), Qt::Key_Down);
    UiTest::KeyTo(list->Handle(), Qt::Key_Return);
    EXPECT_EQ(list->ItemIndex(), 13);
    EXPECT_EQ(edit->CloseUps, (std::vector<bool>{true, true}));
    // The calendar: a click on a day takes it.
    ASSERT_TRUE(open(cal));
    auto* c = cal->NativeWidget()->findChild<QCalendarWidget*>();
    if (!c) c = qobject_cast<QCalendarWidget*>(cal->NativeWidget());
    ASSERT_NE(c, nullptr);
    auto* view = c->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    QModelIndex day;
    for (int r = 2; r < view->model()->rowCount() && !day.isValid(); ++r)
      for (int k = 0; k < view->model()->columnCount() && !day.isValid(); ++k)
        if (view->model()->data(view->model()->index(r, k)).toInt() == 21) day = view->model()->index(r, k);
    ASSERT_TRUE(day.isValid());
    UiTest::ClickAt(view->viewport(), view->visualRect(day).center());
    EXPECT_EQ(edit->CloseUps.size(), 3u);
    EXPECT_EQ(cal->Date(), EncodeDate(2024, 3, 21));
    // The calculator: its buttons take clicks.
    calc->SetValue(Variant(0.0));
    ASSERT_TRUE(open(calc));
    UiTest::Click(calc->SpeedButton9);  // 5
    EXPECT_EQ(calc->DisplayText(), QStringLiteral("5"));
    UiTest::Click(calc->spEqual);
    EXPECT_EQ(edit->CloseUps.size(), 4u);
    // A drop-down form: its controls take clicks.
    TDynVarsEh vars(nullptr);
    form->ExecuteNomodal(ClientToScreenRect(edit), nullptr, taLeftJustify, &vars, nullptr,
                         [&](TCustomDropDownFormEh*, bool Accept, TDynVarsEh*, TDropDownFormSysParams*) {
                           formCloses.push_back(Accept);
                         });
    ASSERT_TRUE(WaitFor([&] { return form->Showing(); }));
    UiTest::Click(ok);
    EXPECT_EQ(formCloses, std::vector<bool>{true});
    EXPECT_FALSE(form->Showing());
    // A popup menu, as an edit button drops one down.
    const TPoint at = edit->ClientToScreen(TPoint(0, edit->Height()));
    menu->Popup(at.X, at.Y);
    ASSERT_TRUE(WaitFor([&] { return menu->Handle() && menu->Handle()->isVisible(); }));
    QMenu* m = menu->Handle();
    const QPoint second = m->actionGeometry(m->actions().at(1)).center();
    UiTest::MouseMoveAt(m, second);
    UiTest::ClickAt(m, second);
    EXPECT_TRUE(WaitFor([&] { return chosen == QStringLiteral("Открытые"); }));
    // The dialog itself still takes the mouse once they are gone.
    EXPECT_TRUE(dialog.Modal());
  });
  EXPECT_EQ(edit->CloseUps, (std::vector<bool>{true, true, true, true}));
}

// The same as the user's hand gives it, through the X server: a list that
// a click opened in a modal window takes the letters typed (it holds the
// keyboard, so the keys come to its own window), the wheel and a click.
TEST_F(PopupListsTest, AListAClickOpenedInAModalWindowTakesTheKeysAndTheMouse) {
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  TForm dialog(nullptr);
  dialog.SetBounds(520, 160, 320, 260);
  auto* edit = new TComboHost(&dialog);
  edit->SetParent(&dialog);
  edit->SetBounds(10, 10, 180, 22);
  auto* button = new TEditButtonControlEh(&dialog);
  button->SetParent(&dialog);
  button->SetBounds(190, 10, 17, 22);
  button->SetStyle(ebsDropDownEh);
  auto* list = MakeList(edit, 0);
  for (const char* s : {"Принят", "В ремонте", "На согласовании", "Ждем запчасти", "Без ремонта", "Готово", "Выдан"})
    list->Items()->Add(QString::fromUtf8(s));
  list->SetRowCount(4);
  list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    if (list->IsMouseUpCloseListbox()) edit->CloseUp(true);
  };
  button->OnDown = [&](TObject*, bool, bool&, bool&) { edit->DropDown(); };
  auto onScreen = [](TControl* C, int X, int Y) { return C->ClientToScreen(TPoint(X, Y)).ToQPoint(); };
  RunModal(&dialog, [&] {
    ASSERT_TRUE(FocusAndWait(edit));
    x.Click(onScreen(button, 8, 10));
    ASSERT_TRUE(WaitFor([&] { return PopupShows(list); }));
    x.Type(QStringLiteral("г"));
    EXPECT_TRUE(WaitFor([&] { return list->ItemIndex() == 5; })) << "the typed letter chose " << list->ItemIndex();
    x.Click(onScreen(list, 20, 8), 5);  // the wheel, a turn down
    EXPECT_TRUE(WaitFor([&] { return list->TopIndex() == 3; })) << "the wheel left the top at " << list->TopIndex();
    x.Click(onScreen(list, 20, 16 + 8));
    EXPECT_TRUE(WaitFor([&] { return !edit->CloseUps.empty(); }));
    EXPECT_EQ(list->ItemIndex(), 4);
  });
  EXPECT_EQ(edit->CloseUps, std::vector<bool>{true});
}
