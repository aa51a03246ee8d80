// The popups the edits open below themselves, shown for real and driven as
// the user does: keys go to the window that holds the keyboard (the popup
// while it shows), clicks to what is under the mouse. Every popup leaves the
// focus in its edit: the drop-down form of a button (its size remembered, its
// values written back, a pending close marker), the recent entries, the combo
// box's list, the date-time edit's calendar and the memo editor window.
#include "controls/DropDownForm.h"
#include "controls/Listbox.h"
#include "controls/MemoEditWin.h"
#include "controls/PopupCalendar.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/std/Memo.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/SpeedButton.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/dbcontrols/edit_form_fixture.h"
#include "tests/support/ui/WhenShowing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QWindow>

namespace {

// A drop-down form with one value: an edit for it and an OK button.
class TValueForm : public TCustomDropDownFormEh {
 public:
  explicit TValueForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
    SetBounds(0, 0, 220, 120);
    ValueEdit = new TEdit(this);
    ValueEdit->SetParent(this);
    ValueEdit->SetBounds(8, 8, 150, 22);
    Ok = new TButton(this);
    Ok->SetParent(this);
    Ok->SetBounds(8, 40, 60, 24);
    Ok->SetCaption("OK");
    Ok->OnClick = [this](TObject*) {
      SetModalResult(mrOk);
      Close();
    };
    SetActiveControl(ValueEdit);
  }
  void InitForm(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::InitForm(Host, Vars);
    ValueEdit->SetText(Vars->Items(0)->AsString());
  }
  void ReturnParams(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::ReturnParams(Host, Vars);
    Vars->Items(0)->SetValue(ValueEdit->Text());
  }
  TEdit* ValueEdit;
  TButton* Ok;
};

class DBEditPopupsTest : public EditFormFixture {
 protected:
  void TearDown() override {
    EditFormFixture::TearDown();
    UiTest::ProcessEvents();
  }
  // A key as the keyboard gives it: to the window that holds the keyboard.
  void KeyToWindow(int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = {}) {
    UiTest::Key(Form, QtKey, Text, M);
  }
  void TypeToWindow(const QString& Text) {
    for (QChar ch : Text) KeyToWindow(KeyOf(ch), QString(ch));
  }
  static bool Shows(TWinControl* P) { return P && P->HandleAllocated() && P->Handle()->isVisible(); }
  // The edit holds the focus and its form stays the active window.
  void ExpectFocusIn(TWinControl* E) {
    EXPECT_TRUE(E->Focused());
    EXPECT_TRUE(E->Handle()->hasFocus());
    EXPECT_TRUE(Form->Handle()->isActiveWindow());
  }
  static QStringList Texts(TStrings* L) {
    QStringList r;
    for (int i = 0; i < L->Count(); ++i) r << L->Get(i);
    return r;
  }
  // A click on a line of a popup list, the mouse coming over it first.
  static void ClickItem(TPopupListboxEh* List, int Index) {
    QWidget* w = List->Handle();
    const TPoint o = List->ClientOffset();
    const TRect r = List->ItemRect(Index);
    const QPoint p(o.X + r.Left + 10, o.Y + (r.Top + r.Bottom) / 2);
    UiTest::MouseMove(List, r.Left + 10, (r.Top + r.Bottom) / 2);
    UiTest::ClickAt(w, p);
    UiTest::ProcessEvents();
  }
  // Whether the screen shows the popup as it draws itself (nearly every
  // pixel alike: the screen and the grab may differ in a caret).
  static bool OnScreenAsDrawn(TWinControl* P) {
    const QImage screen = UiTest::OnScreen(P), own = UiTest::Grab(P);
    if (screen.size() != own.size() || own.isNull()) return false;
    int differ = 0;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        if (screen.pixel(x, y) != own.pixel(x, y)) ++differ;
    return differ * 20 < own.width() * own.height();
  }
  static TEditButtonControlEh* MainButton(TCustomDBEditEh* E) { return E->ButtonsBox()->Entry(0).EditButtonControl; }
  static void Press(TControl* C) {
    UiTest::MouseDown(C, 3, 3);
    UiTest::MouseUp(C, 3, 3);
  }
};

}  // namespace

TEST_F(DBEditPopupsTest, TheDropDownFormRemembersTheSizeTheUserGaveIt) {
  auto* e = Put<TDBEditEh>(20, 20);
  Bind(e, "model");
  auto* form = new TValueForm(Form);
  e->EditButton()->SetVisible(true);
  e->EditButton()->DropDownFormParams()->SetDropDownForm(form);
  ShowForm();
  Focus(e);
  TEditButtonControlEh* button = MainButton(e);
  UiTest::MouseDown(button, 3, 3);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(form); }));
  UiTest::MouseUp(button, 3, 3);
  ExpectFocusIn(e);
  EXPECT_TRUE(button->AlwaysDown()) << "held down while the form is open";
  EXPECT_EQ(form->ValueEdit->Text(), QStringLiteral("iPhone 11")) << "the field's value goes to the form";

  // The user drags the grip: 30 wider, 20 higher.
  TSizeGripEh* grip = form->SizeGrip();
  ASSERT_TRUE(grip->Visible());
  // Pressed inside its triangle (the lower right corner), dragged in the
  // window's points: the grip moves under the mouse on the way.
  ASSERT_EQ(grip->Position(), sgpBottomRight);
  QWidget* window = form->Handle();
  const QPoint from = UiTest::PointInWindow(grip, grip->Width() - 3, grip->Height() - 3);
  UiTest::MouseDownAt(window, from);
  UiTest::MouseMoveAt(window, from + QPoint(30, 20));
  UiTest::MouseUpAt(window, from + QPoint(30, 20));
  // The window system confirms the new size (asynchronously, with nothing
  // to wait for in the program) before the user goes on.
  UiTest::Wait(150);
  EXPECT_EQ(form->Width(), 250);
  EXPECT_EQ(form->Height(), 140);

  // Esc (the form holds the keyboard) closes it without a change; the form
  // gets its own size back, the call parameters keep the user's.
  KeyToWindow(Qt::Key_Escape);
  EXPECT_FALSE(Shows(form));
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(form->Width(), 220);
  EXPECT_EQ(form->Height(), 120);
  EXPECT_EQ(e->EditButton()->DropDownFormParams()->FormWidth(), 250);
  EXPECT_EQ(e->EditButton()->DropDownFormParams()->FormHeight(), 140);
  EXPECT_EQ(Orders.State(), dsBrowse);
  ExpectFocusIn(e);

  // The next opening has the user's size; OK writes the value.
  UiTest::ProcessEvents();
  UiTest::MouseDown(button, 3, 3);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(form); }));
  UiTest::MouseUp(button, 3, 3);
  EXPECT_EQ(form->Width(), 250);
  EXPECT_EQ(form->Height(), 140);
  form->ValueEdit->SelectAll();
  TypeToWindow("Pixel 8");
  EXPECT_EQ(form->ValueEdit->Text(), QStringLiteral("Pixel 8")) << "the keys reach the form's own edit";
  UiTest::Click(form->Ok);
  EXPECT_FALSE(Shows(form));
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("Pixel 8"));
  EXPECT_EQ(e->Text(), QStringLiteral("Pixel 8"));
  EXPECT_EQ(form->Width(), 220);
  ExpectFocusIn(e);
}

TEST_F(DBEditPopupsTest, ThePressThatClosesTheFormDoesNotReopenIt) {
  auto* e = Put<TDBEditEh>(20, 20);
  Bind(e, "model");
  auto* form = new TValueForm(Form);
  e->EditButton()->SetVisible(true);
  e->EditButton()->DropDownFormParams()->SetDropDownForm(form);
  int closed = 0;
  e->OnCloseDropDownForm = [&](TControl*, TEditButtonEh*, bool Accept, TCustomForm*, TDynVarsEh*) {
    EXPECT_FALSE(Accept);
    ++closed;
  };
  ShowForm();
  Focus(e);
  TEditButtonControlEh* button = MainButton(e);
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(form); }));

  // The press on the button is outside the form: the form closes first and
  // its marker keeps that same press from opening it again.
  UiTest::MouseDown(button, 3, 3);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shows(form));
  UiTest::MouseUp(button, 3, 3);
  UiTest::ProcessEvents();
  EXPECT_FALSE(Shows(form));
  EXPECT_FALSE(button->AlwaysDown());

  // Once the marker is gone, the next press opens it.
  Press(button);
  EXPECT_TRUE(UiTest::WaitFor([&] { return Shows(form); }));
  KeyToWindow(Qt::Key_Escape);
  EXPECT_EQ(closed, 2);
}

TEST_F(DBEditPopupsTest, AValueTheFieldRefusesKeepsTheFormOpenWithItsValues) {
  auto* e = Put<TDBEditEh>(20, 20);
  Bind(e, "price");
  auto* form = new TValueForm(Form);
  e->EditButton()->SetVisible(true);
  e->EditButton()->DropDownFormParams()->SetDropDownForm(form);
  int closed = 0;
  e->OnCloseDropDownForm = [&](TControl*, TEditButtonEh*, bool, TCustomForm*, TDynVarsEh*) { ++closed; };
  ShowForm();
  Focus(e);
  Press(MainButton(e));
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(form); }));
  form->ValueEdit->SelectAll();
  TypeToWindow("дорого");
  UiTest::Click(form->Ok);

  // The write failed: the error was shown, the form is open and still holds
  // the run's values (the user may correct them).
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_TRUE(Shows(form));
  EXPECT_EQ(closed, 0);
  ASSERT_NE(form->DynParams(), nullptr);
  ASSERT_EQ(form->DynParams()->Count(), 1);
  EXPECT_EQ(form->DynParams()->Items(0)->AsString(), QStringLiteral("дорого"));
  EXPECT_TRUE(MainButton(e)->AlwaysDown());
  EXPECT_EQ(F("price")->AsFloat(), 1500.0);
  Orders.Cancel();

  // Corrected, the same run writes and closes.
  // The user clicks into the value (OK took the form's focus) and types.
  QWidget* valueWidget = form->ValueEdit->NativeNeeded();
  UiTest::ClickAt(valueWidget, valueWidget->rect().center());
  form->ValueEdit->SelectAll();
  TypeToWindow("1250");
  EXPECT_EQ(form->ValueEdit->Text(), QStringLiteral("1250"));
  UiTest::Click(form->Ok);
  EXPECT_FALSE(Shows(form));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(form->DynParams(), nullptr);
  EXPECT_EQ(F("price")->AsFloat(), 1250.0);
  EXPECT_EQ(Errors.size(), 1u);
  ExpectFocusIn(e);
}

TEST_F(DBEditPopupsTest, TheRecentEntriesShowInAListBoxBelowTheText) {
  auto* e = Put<TDBEditEh>(20, 20);
  e->MRUList()->SetActive(true);
  for (const char* s : {"Samsung A5", "Sony X1", "Samsung S23", "Apple"}) e->MRUList()->Items()->Add(s);
  ShowForm();
  Focus(e);
  TypeToWindow("s");
  TMRUListboxEh* list = e->GetMRUListControl();
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  // Shown on the screen, above the form, as it draws itself.
  ASSERT_TRUE(UiTest::WaitFor([&] { return list->Handle()->windowHandle()->isExposed(); }));
  UiTest::Wait(50);
  EXPECT_TRUE(OnScreenAsDrawn(list)) << "the list is not what the screen shows there";
  ExpectFocusIn(e);
  EXPECT_EQ(Texts(list->Items()), QStringList({"Samsung A5", "Sony X1", "Samsung S23"}));
  EXPECT_EQ(list->RowCount(), 3);
  const TPoint below = e->ClientToScreen(TPoint(0, e->Height()));
  EXPECT_GE(list->Top(), below.Y - 2) << "below the edit";
  EXPECT_LE(list->Width(), e->Width());

  // The list holds the keyboard, yet the typing goes on in the edit.
  TypeToWindow("am");
  EXPECT_EQ(e->Text(), QStringLiteral("sam"));
  EXPECT_EQ(Texts(list->Items()), QStringList({"Samsung A5", "Samsung S23"}));
  EXPECT_EQ(list->RowCount(), 2);

  // Emptied, it closes; Backspace in the empty edit shows every entry.
  for (int i = 0; i < 3; ++i) KeyToWindow(Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(e->Text(), String());
  EXPECT_FALSE(Shows(list));
  KeyToWindow(Qt::Key_Backspace, QStringLiteral("\b"));
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  EXPECT_EQ(list->Items()->Count(), 4);

  // Down moves the list's selection; Enter takes it.
  KeyToWindow(Qt::Key_Down);
  KeyToWindow(Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 1);
  KeyToWindow(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(Shows(list));
  EXPECT_EQ(e->Text(), QStringLiteral("Sony X1"));

  // A click on an entry takes it; a click elsewhere closes without a change.
  e->SelectAll();
  KeyToWindow(Qt::Key_Backspace, QStringLiteral("\b"));
  KeyToWindow(Qt::Key_Backspace, QStringLiteral("\b"));
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  ClickItem(list, 2);
  EXPECT_FALSE(Shows(list));
  EXPECT_EQ(e->Text(), QStringLiteral("Samsung S23"));
  ExpectFocusIn(e);
  e->SelectAll();
  KeyToWindow(Qt::Key_Backspace, QStringLiteral("\b"));
  KeyToWindow(Qt::Key_Backspace, QStringLiteral("\b"));
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  UiTest::ClickAt(Form->Handle(), QPoint(400, 280));
  UiTest::ProcessEvents();
  EXPECT_FALSE(Shows(list));
  EXPECT_FALSE(e->MRUList()->DroppedDown());
  EXPECT_EQ(e->Text(), String());
}

TEST_F(DBEditPopupsTest, TheComboBoxListPicksByMouseAndByKeys) {
  auto* c = Put<TDBComboBoxEh>(20, 20);
  auto* other = Put<TDBEditEh>(20, 200);
  for (const char* s : {"Принят", "Диагностика", "Ждёт запчасть", "В ремонте", "Готово", "Выдан"})
    c->Items()->Add(QString::fromUtf8(s));
  Bind(c, "status");
  ShowForm();
  Focus(c);
  TEditButtonControlEh* button = MainButton(c);
  Press(button);
  TPopupListboxEh* list = c->GetPopupListbox();
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  ExpectFocusIn(c);
  EXPECT_TRUE(c->ListVisible());
  EXPECT_TRUE(button->AlwaysDown());
  EXPECT_EQ(list->ItemIndex(), 5) << "the current value's line";
  EXPECT_EQ(list->RowCount(), 6);
  EXPECT_GE(list->Width(), c->Width());

  // A click on a line takes it.
  ClickItem(list, 3);
  EXPECT_FALSE(Shows(list));
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(c->Text(), QStringLiteral("В ремонте"));
  EXPECT_EQ(c->ItemIndex(), 3);
  ExpectFocusIn(c);

  // The keys (the list holds the keyboard): Up twice and Enter.
  UiTest::ProcessEvents();
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  EXPECT_EQ(list->ItemIndex(), 3);
  KeyToWindow(Qt::Key_Up);
  KeyToWindow(Qt::Key_Up);
  KeyToWindow(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(Shows(list));
  EXPECT_EQ(c->Text(), QStringLiteral("Диагностика"));

  // Esc and a press on the button close it without a change; that press
  // does not open it again.
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  KeyToWindow(Qt::Key_Down);
  KeyToWindow(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(Shows(list));
  EXPECT_EQ(c->Text(), QStringLiteral("Диагностика"));
  UiTest::ProcessEvents();
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  KeyToWindow(Qt::Key_Down);
  Press(button);
  UiTest::ProcessEvents();
  EXPECT_FALSE(Shows(list));
  EXPECT_FALSE(c->ListVisible());
  EXPECT_EQ(c->Text(), QStringLiteral("Диагностика"));

  Focus(other);
  EXPECT_EQ(F("status")->AsString(), QStringLiteral("Диагностика"));
}

TEST_F(DBEditPopupsTest, TheComboBoxListFollowsItsAlignmentAndKeepsAUsersSize) {
  auto* c = Put<TDBComboBoxEh>(200, 20, 120);
  for (const char* s : {"a", "b", "c", "d", "e"}) c->Items()->Add(s);
  c->DropDownBox()->SetWidth(200);
  ShowForm();
  Focus(c);
  struct Case {
    TDropDownAlign Align;
    int Left;  // the list's left edge, relative to the edit's
  } cases[] = {{daLeft, 0}, {daRight, 120 - 200}, {daCenter, -(200 - 120) / 2}};
  for (const Case& k : cases) {
    c->DropDownBox()->SetAlign(k.Align);
    Press(MainButton(c));
    TPopupListboxEh* list = c->GetPopupListbox();
    ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
    EXPECT_EQ(list->Left() - ClientToScreenRect(c).Left, k.Left) << int(k.Align);
    KeyToWindow(Qt::Key_Escape, QStringLiteral("\x1b"));
    UiTest::ProcessEvents();
  }

  // A list the user resized opens with its rows and width next time.
  Press(MainButton(c));
  TPopupListboxEh* list = c->GetPopupListbox();
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(list); }));
  list->SetBounds(list->Left(), list->Top(), 240, 3 * list->ItemHeight() + list->GetBorderSize());
  KeyToWindow(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(c->DropDownBox()->Rows(), 3);
  EXPECT_EQ(c->DropDownBox()->Width(), 240);
}

TEST_F(DBEditPopupsTest, TheCalendarPicksADayAndKeepsTheTime) {
  auto* d = Put<TDBDateTimeEditEh>(20, 20);
  auto* other = Put<TDBEditEh>(20, 240);
  Bind(d, "date");
  ShowForm();
  Focus(d);
  TEditButtonControlEh* button = MainButton(d);
  UiTest::MouseDown(button, 3, 3);
  TPopupMonthCalendarEh* cal = d->GetDropDownCalendar();
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(cal); }));
  UiTest::MouseUp(button, 3, 3);
  EXPECT_TRUE(d->CalendarVisible()) << "the click that opened it leaves it open";
  EXPECT_TRUE(button->AlwaysDown());
  ExpectFocusIn(d);
  EXPECT_EQ(cal->Date(), EncodeDate(2026, 11, 2)) << "the value's day";

  // The keys move in the month (the calendar holds the keyboard); Enter takes the day.
  KeyToWindow(Qt::Key_Right);
  KeyToWindow(Qt::Key_Down);
  EXPECT_TRUE(Shows(cal));
  KeyToWindow(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(Shows(cal));
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(d->Text(), QStringLiteral("10.11.2026"));
  ExpectFocusIn(d);

  // A click on a day takes it.
  UiTest::ProcessEvents();
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(cal); }));
  auto* view = cal->NativeWidget()->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(view, nullptr);
  QModelIndex day;
  for (int r = 2; r < view->model()->rowCount() && !day.isValid(); ++r)
    for (int k = 0; k < view->model()->columnCount(); ++k) {
      const QModelIndex i = view->model()->index(r, k);
      if (view->model()->data(i).toInt() == 24) {
        day = i;
        break;
      }
    }
  ASSERT_TRUE(day.isValid());
  UiTest::ClickAt(view->viewport(), view->visualRect(day).center());
  UiTest::ProcessEvents();
  EXPECT_FALSE(Shows(cal));
  EXPECT_EQ(d->Text(), QStringLiteral("24.11.2026"));
  ExpectFocusIn(d);
  Focus(other);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", F("date")->AsDateTime()), QStringLiteral("2026-11-24 10:15:00"))
      << "the field keeps its time of day";

  // Esc closes it without a change; an empty edit opens it on today.
  Focus(d);
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(cal); }));
  KeyToWindow(Qt::Key_Left);
  KeyToWindow(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(Shows(cal));
  EXPECT_EQ(d->Text(), QStringLiteral("24.11.2026"));
  d->SetValue(Null());
  UiTest::ProcessEvents();
  Press(button);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(cal); }));
  EXPECT_EQ(cal->Date(), Date());
  // The press on its button closes it; that press does not open it again.
  Press(button);
  UiTest::ProcessEvents();
  EXPECT_FALSE(Shows(cal));
  EXPECT_FALSE(d->CalendarVisible());

  // Alt+Down and F4 drop it down from the keyboard, as the button does.
  d->SetValue(EncodeDate(2026, 11, 24));
  for (auto [key, modifiers] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
    SCOPED_TRACE(key);
    Focus(d);
    UiTest::Key(d, key, QString(), modifiers);
    ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(cal); }));
    EXPECT_EQ(d->Text(), QStringLiteral("24.11.2026")) << "the key does not step the date";
    KeyToWindow(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(UiTest::WaitFor([&] { return !Shows(cal); }));
  }
}

namespace {

// Runs Step once the shared memo editor shows (inside its modal loop).
void WhenMemoWindowShows(const std::function<void(TMemoEditWinEh*)>& Step) {
  UiTest::WhenShowing([] { return MemoEditWinEh; }, Step);
}

}  // namespace

TEST_F(DBEditPopupsTest, AnEllipsisButtonEditsTheTextInTheMemoEditor) {
  auto* e = Put<TDBEditEh>(20, 20);
  Bind(e, "model");
  e->EditButtons()->Add()->SetStyle(ebsEllipsisEh);
  ShowForm();
  Focus(e);
  TEditButtonControlEh* ellipsis = e->ButtonsBox()->Entry(1).EditButtonControl;
  bool wasReadOnly = true;
  WhenMemoWindowShows([&](TMemoEditWinEh* w) {
    EXPECT_FALSE(w->DropDownMode()) << "a dialog";
    EXPECT_EQ(w->Memo1->GetText(), QStringLiteral("iPhone 11"));
    wasReadOnly = w->Memo1->ReadOnly();
    w->Memo1->SelectAll();
    for (QChar ch : QStringLiteral("Pixel 7a")) UiTest::Key(w->Memo1, KeyOf(ch), QString(ch));
    UiTest::Click(w->sbOk, 5, 5);
  });
  UiTest::Click(ellipsis, 3, 3);
  EXPECT_FALSE(wasReadOnly);
  EXPECT_EQ(e->Text(), QStringLiteral("Pixel 7a"));
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("Pixel 7a")) << "written at once through Text";

  // Cancel leaves the text; a read-only edit's editor cannot change it.
  WhenMemoWindowShows([&](TMemoEditWinEh* w) {
    w->Memo1->SelectAll();
    UiTest::Key(w->Memo1, 'X', QStringLiteral("x"));
    UiTest::Click(w->SpeedButton2, 5, 5);
  });
  UiTest::Click(ellipsis, 3, 3);
  EXPECT_EQ(e->Text(), QStringLiteral("Pixel 7a"));
  e->SetReadOnly(true);
  bool okEnabled = true;
  WhenMemoWindowShows([&](TMemoEditWinEh* w) {
    okEnabled = w->sbOk->Enabled();
    wasReadOnly = w->Memo1->ReadOnly();
    UiTest::Click(w->SpeedButton2, 5, 5);
  });
  UiTest::Click(ellipsis, 3, 3);
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(wasReadOnly);
}

TEST_F(DBEditPopupsTest, ADropDownButtonOpensTheMemoEditorBelowTheEdit) {
  auto* e = Put<TDBEditEh>(20, 20);
  Bind(e, "defect");
  e->EditButton()->SetVisible(true);
  ShowForm();
  Focus(e);
  Press(MainButton(e));
  TMemoEditWinEh* w = MemoEditWinEh;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(w); }));
  EXPECT_TRUE(w->DropDownMode());
  ExpectFocusIn(e);
  EXPECT_GE(w->Top(), e->ClientToScreen(TPoint(0, e->Height())).Y - 2) << "below the edit";
  EXPECT_EQ(w->Memo1->GetText(), QStringLiteral("Разбит экран"));
  // The keys go to the window's memo.
  KeyToWindow(Qt::Key_End);
  TypeToWindow(", нет звука");
  EXPECT_EQ(w->Memo1->GetText(), QStringLiteral("Разбит экран, нет звука"));
  UiTest::Click(w->sbOk, 5, 5);
  EXPECT_FALSE(Shows(w));
  EXPECT_EQ(F("defect")->AsString(), QStringLiteral("Разбит экран, нет звука"));
  EXPECT_EQ(Orders.State(), dsBrowse) << "the record put into edit state for it is posted";
  ExpectFocusIn(e);
}

TEST_F(DBEditPopupsTest, AnEditFreedWhileItsDropDownFormShowsTakesTheFormAlong) {
  auto* e = Put<TDBEditEh>(20, 20);
  Bind(e, "defect");
  e->EditButton()->SetVisible(true);
  auto* next = Put<TDBEditEh>(20, 120);
  Bind(next, "model");
  next->EditButton()->SetVisible(true);
  ShowForm();
  Focus(e);
  Press(MainButton(e));
  TMemoEditWinEh* w = MemoEditWinEh;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(w); }));
  KeyToWindow(Qt::Key_End);
  TypeToWindow(", трещина");

  // The shared form closes with its edit, and nothing it held is written.
  delete e;
  EXPECT_FALSE(Shows(w));
  UiTest::ProcessEvents();
  EXPECT_EQ(F("defect")->AsString(), QStringLiteral("Разбит экран"));
  EXPECT_EQ(Orders.State(), dsBrowse);

  // It serves the next edit as before.
  Focus(next);
  Press(MainButton(next));
  ASSERT_TRUE(UiTest::WaitFor([&] { return Shows(w); }));
  EXPECT_EQ(w->Memo1->GetText(), QStringLiteral("iPhone 11"));
  KeyToWindow(Qt::Key_End);
  TypeToWindow(" Pro");
  UiTest::Click(w->sbOk, 5, 5);
  EXPECT_FALSE(Shows(w));
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("iPhone 11 Pro"));
}

TEST_F(DBEditPopupsTest, AButtonsMenuDropsUnderItAndASecondPressClosesIt) {
  // The main button and a further one, each with a menu of its own: a left
  // aligned menu hangs from the button's lower left corner, a right aligned
  // one from its lower right corner.
  struct Case {
    bool Main;
    TPopupAlignment Alignment;
  } const cases[] = {{true, paLeft}, {false, paRight}, {false, paLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Main ? "the main button" : "a further button");
    SCOPED_TRACE(int(c.Alignment));
    MakeForm(480, 320);
    auto* e = Put<TDBEditEh>(20, 20);
    Bind(e, "model");
    auto* menu = new TPopupMenu(Form);
    menu->SetAlignment(c.Alignment);
    auto* item = new TMenuItem(Form);
    item->SetCaption(QStringLiteral("Из справочника"));
    menu->Items()->Add(item);
    int popups = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    TEditButtonEh* button = e->EditButton();
    if (c.Main) {
      button->SetVisible(true);
    } else {
      button = e->EditButtons()->Add();
      button->SetStyle(ebsDropDownEh);
    }
    button->SetDropdownMenu(menu);
    ShowForm();
    Focus(e);
    TEditButtonControlEh* control = e->ButtonsBox()->Entry(c.Main ? 0 : 1).EditButtonControl;
    ASSERT_NE(control, nullptr);

    Press(control);
    ASSERT_TRUE(UiTest::WaitFor([&] { return menu->Handle() != nullptr && menu->Handle()->isVisible(); }));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->PopupComponent(), e);
    const QRect shown = menu->Handle()->geometry();
    const TPoint corner =
        control->ClientToScreen(TPoint(c.Alignment == paRight ? control->Width() : 0, control->Height()));
    EXPECT_EQ(shown.top(), corner.Y) << "right under the button";
    if (c.Alignment == paRight)
      EXPECT_EQ(shown.left() + shown.width(), corner.X) << "its right edge at the button's";
    else
      EXPECT_EQ(shown.left(), corner.X) << "its left edge at the button's";
    EXPECT_FALSE(control->AlwaysDown()) << "the button does not stay pressed under its menu";

    // The press on the button is outside the menu: it closes the menu and
    // does not open it again.
    Press(control);
    EXPECT_TRUE(UiTest::WaitFor([&] { return menu->Handle() == nullptr; }));
    UiTest::ProcessEvents();
    EXPECT_EQ(menu->Handle(), nullptr);
    EXPECT_EQ(popups, 1);
    ExpectFocusIn(e);
  }
}

TEST_F(DBEditPopupsTest, AButtonWithAMenuAndADefaultActionShowsTheMenuAlone) {
  // A drop-down button's default action opens the memo editor below the
  // edit; with a menu as well, the menu is the whole press.
  for (const bool main : {true, false}) {
    SCOPED_TRACE(main ? "the main button" : "a further button");
    MakeForm(480, 320);
    auto* e = Put<TDBEditEh>(20, 20);
    Bind(e, "model");
    auto* menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(Form);
    item->SetCaption(QStringLiteral("Из справочника"));
    menu->Items()->Add(item);
    int popups = 0, forms = 0;
    menu->OnPopup = [&](TObject*) { ++popups; };
    // The press asks for a form of the button's own first (there is none);
    // the default action would give its memo editor.
    e->OnOpenDropDownForm = [&](TControl*, TEditButtonEh*, TCustomForm*& Form, TDynVarsEh*) {
      if (Form) ++forms;
    };
    TEditButtonEh* button = e->EditButton();
    if (main) {
      button->SetVisible(true);
    } else {
      button = e->EditButtons()->Add();
      button->SetStyle(ebsDropDownEh);
      button->SetDefaultAction(true);
    }
    button->SetDropdownMenu(menu);
    ShowForm();
    Focus(e);
    ASSERT_TRUE(button->DefaultAction());
    TEditButtonControlEh* control = e->ButtonsBox()->Entry(main ? 0 : 1).EditButtonControl;
    ASSERT_NE(control, nullptr);

    Press(control);
    ASSERT_TRUE(UiTest::WaitFor([&] { return menu->Handle() != nullptr && menu->Handle()->isVisible(); }));
    UiTest::ProcessEvents();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(forms, 0) << "no drop-down form after the menu";
    EXPECT_FALSE(Shows(MemoEditWinEh));
    EXPECT_FALSE(control->AlwaysDown());
    KeyToWindow(Qt::Key_Escape);
    EXPECT_TRUE(UiTest::WaitFor([&] { return menu->Handle() == nullptr; }));
  }
}
