// The program's drop-down lists in its modal windows and its menu bar,
// driven as the user's hand drives them, through the X server: the sign-in
// window's user list and the order editor's status list and client grid
// open by a click, follow the mouse and take a click on a row, and each
// shows its frame on every side (the database is read back after the editor
// closes); the bar's own commands open their windows by keys and mouse.

#include "app/About.h"
#include "app/DataModule.h"
#include "app/Login.h"
#include "app/LookupBox.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/Program.h"
#include "app/Report.h"
#include "controls/Listbox.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/PopupDataGridEh.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/xtest/XTestInput.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

using ModalLists = AppTest;

QPoint OnScreenAt(TControl* C, int X, int Y) { return C->ClientToScreen(TPoint(X, Y)).ToQPoint(); }

// The popup of class T that shows now (nullptr when none does).
template <typename T>
T* ShownPopup() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* p = dynamic_cast<T*>(FindControlOfWidget(w))) return p;
  return nullptr;
}

// What the screen shows of the popup's window, its frame included.
QImage PopupOnScreen(TWinControl* Popup) {
  UiTest::ProcessEvents();
  const QRect g = Popup->Handle()->geometry();
  return QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
}

// Each side of the popup shows a line of its frame, not the list's own
// colour; the right and the bottom one darker than the list.
void ExpectFramed(TWinControl* Popup, const char* What) {
  const QImage img = PopupOnScreen(Popup);
  ASSERT_FALSE(img.isNull()) << What;
  const QColor list = ToQColor(ColorToRGB(Popup->Color()));
  const int w = img.width(), h = img.height();
  struct Side {
    const char* Name;
    QPoint At;
    bool Dark;
  } sides[] = {{"left", {0, h / 2}, false},
               {"top", {w / 2, 0}, false},
               {"right", {w - 1, h / 2}, true},
               {"bottom", {w / 2, h - 1}, true}};
  for (const Side& s : sides) {
    const QColor c = img.pixelColor(s.At);
    EXPECT_NE(c.rgb() & 0xFFFFFF, list.rgb() & 0xFFFFFF) << What << ": no frame on the " << s.Name;
    if (s.Dark) { EXPECT_LT(c.lightness(), list.lightness() - 60) << What << ": no dark line on the " << s.Name; }
  }
}

// Waits until the window manager has shown the form where it was asked
// (its frame at its Left and Top) and given it the keyboard: the points a
// hand aims at are known from then on.
bool ShownWhere(TForm* Form) {
  QWidget* w = Form->Handle();
  return UiTest::WaitFor(
      [&] {
        return UiTest::WindowHasKeyboard(w) && w->windowHandle()->isExposed() &&
               w->frameGeometry().topLeft() == QPoint(Form->Left(), Form->Top());
      },
      20000);
}

// Moves the mouse over the rows of a lookup grid until the one with Key is
// chosen (the choice follows the pointer); its point, or (-1, -1).
QPoint HoverToKey(XTestInput& X, TPopupDataGridEh* List, const Variant& Key) {
  const int first = List->TopDataOffset();
  for (int row = first; row < List->TCustomGridEh::RowCount(); ++row) {
    const TRect r = List->CellRect(List->IndicatorOffset(), row);
    if (r.IsEmpty()) continue;
    const QPoint p = OnScreenAt(List, r.Left + 10, (r.Top + r.Bottom) / 2);
    X.MoveTo(p);
    if (UiTest::WaitFor([&] { return List->KeyValue() == Key; }, 500)) return p;
  }
  return QPoint(-1, -1);
}

}  // namespace

TEST_F(ModalLists, TheSignInUserListTakesTheMouse) {
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  const int ivanov = ServerInt(QStringLiteral("SELECT id FROM users WHERE name='Иванов Иван'"));
  ASSERT_GT(ivanov, 0);
  CreateQuorvelWindows();
  FStarted = true;
  auto answer = WhenModal(fLogin, [&] {
    TCustomDBEditEh* box = fLogin->DBLookupComboboxEh1;
    EXPECT_TRUE(ShownWhere(fLogin));
    x.Click(OnScreenAt(box, box->Width() - 8, box->Height() / 2));
    TPopupDataGridEh* list = nullptr;
    EXPECT_TRUE(UiTest::WaitFor([&] { return (list = ShownPopup<TPopupDataGridEh>()) != nullptr; }))
        << "a click opens the user list";
    if (!list) return int(mrCancel);
    ExpectFramed(list, "the user list");
    const QPoint row = HoverToKey(x, list, Variant(ivanov));
    EXPECT_NE(row, QPoint(-1, -1)) << "the choice follows the mouse to Иванов Иван";
    x.Click(row);
    EXPECT_TRUE(UiTest::WaitFor([&] { return !list->Handle()->isVisible(); })) << "a click on a row closes the list";
    EXPECT_EQ(LookupBoxKey(box), Variant(ivanov));
    x.Click(OnScreenAt(fLogin->Edit1, 10, fLogin->Edit1->Height() / 2));
    x.Type(QStringLiteral("1234"));
    x.Click(OnScreenAt(fLogin->btnOk, 10, 10));
    UiTest::WaitFor([] { return fLogin->ModalResult() != mrNone; });
    return fLogin->ModalResult() != mrNone ? fLogin->ModalResult() : int(mrCancel);
  });
  fMain->Show();
  UiTest::ProcessEvents();
  EXPECT_TRUE(answer->Ran);
  EXPECT_EQ(DM->Session.UserId(), ivanov);
}

TEST_F(ModalLists, TheOrderEditorsListsTakeTheMouse) {
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  SignIn();
  const int before = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  Variant client;
  auto answer = WhenModal(fMainEdit, [&] {
    EXPECT_TRUE(ShownWhere(fMainEdit));
    // The status list: the row under the mouse is chosen, a click takes it.
    TDBComboBoxEh* status = fMainEdit->DBComboBoxEh1;
    x.Click(OnScreenAt(status, status->Width() - 8, status->Height() / 2));
    TPopupListboxEh* list = nullptr;
    EXPECT_TRUE(UiTest::WaitFor([&] { return (list = ShownPopup<TPopupListboxEh>()) != nullptr; }))
        << "a click opens the status list";
    if (!list) return int(mrCancel);
    ExpectFramed(list, "the status list");
    const int ready = list->Items()->IndexOf(QStringLiteral("Готово"));
    const TRect r = list->ItemRect(ready);
    const QPoint at = OnScreenAt(list, r.Left + 20, (r.Top + r.Bottom) / 2);
    x.MoveTo(at);
    EXPECT_TRUE(UiTest::WaitFor([&] { return list->ItemIndex() == ready; })) << "the choice follows the mouse";
    x.Click(at);
    EXPECT_TRUE(UiTest::WaitFor([&] { return status->Text() == QStringLiteral("Готово"); }))
        << "a click on a row takes it, not " << status->Text().toStdString();
    // The client grid: opened by a click in the box, a row chosen by a click.
    TCustomDBEditEh* fio = fMainEdit->DBLookupComboboxEh3;
    x.Click(OnScreenAt(fio, 30, fio->Height() / 2));
    TPopupDataGridEh* grid = nullptr;
    EXPECT_TRUE(UiTest::WaitFor([&] { return (grid = ShownPopup<TPopupDataGridEh>()) != nullptr; }))
        << "a click opens the client list";
    if (!grid) return int(mrCancel);
    ExpectFramed(grid, "the client list");
    client = Variant(ServerInt(QStringLiteral("SELECT id FROM client WHERE name='Елена Васильева'")));
    const QPoint row = HoverToKey(x, grid, client);
    EXPECT_NE(row, QPoint(-1, -1)) << "the choice follows the mouse";
    x.Click(row);
    EXPECT_TRUE(UiTest::WaitFor([&] { return LookupBoxKey(fio) == client; })) << "a click on a row takes it";
    x.Click(OnScreenAt(fMainEdit->btnOk, 10, 10));
    UiTest::WaitFor([] { return fMainEdit->ModalResult() != mrNone; });
    return fMainEdit->ModalResult() != mrNone ? fMainEdit->ModalResult() : int(mrCancel);
  });
  ASSERT_TRUE(ShownWhere(fMain));
  x.Click(OnScreenAt(fMain->tbAdd, fMain->tbAdd->Width() / 2, fMain->tbAdd->Height() / 2));
  ASSERT_TRUE(UiTest::WaitFor([&] { return answer->Ran && !fMainEdit->Visible(); }, 10000)) << "the editor ran";
  const int added = ServerInt(QStringLiteral("SELECT MAX(id) FROM main"));
  ASSERT_GT(added, before) << "the order was stored";
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT status FROM main WHERE id=%1").arg(added)).trimmed(),
            QStringLiteral("Готово"));
  EXPECT_EQ(ServerInt(QStringLiteral("SELECT client_id FROM main WHERE id=%1").arg(added)), client.AsInteger());
}

// The menu bar's own commands, "Отчеты" and "О проге", run from the main
// window by a click and by the keyboard (F10, the arrows, Enter).
TEST_F(ModalLists, TheMenuBarsCommandsOpenTheirWindows) {
  XTestInput x;
  ASSERT_TRUE(x.Valid()) << "no XTEST on the display";
  SignIn();
  ASSERT_TRUE(ShownWhere(fMain));
  QMenuBar* bar = fMain->Handle()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  auto item = [bar](const char* Caption) -> QAction* {
    for (QAction* a : bar->actions())
      if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8(Caption)) return a;
    return nullptr;
  };
  ASSERT_NE(item("Отчеты"), nullptr);
  ASSERT_NE(item("О проге"), nullptr);
  // By the keyboard: the cash report's window.
  auto report = WhenModal(fReport, [] { return int(mrCancel); });
  x.Key(QStringLiteral("F10"));
  x.Key(QStringLiteral("Right"));
  x.Key(QStringLiteral("Right"));
  x.Key(QStringLiteral("Return"));
  EXPECT_TRUE(UiTest::WaitFor([&] { return report->Ran && !fReport->Visible(); }, 5000)) << "F10, Right, Right, Enter";
  // By the mouse: the About box.
  ASSERT_TRUE(ShownWhere(fMain));
  auto about = WhenModal(fAbout, [] { return int(mrOk); });
  x.Click(bar->mapToGlobal(bar->actionGeometry(item("О проге")).center()));
  EXPECT_TRUE(UiTest::WaitFor([&] { return about->Ran && !fAbout->Visible(); }, 5000)) << "a click on \"О проге\"";
}

// The main window maximised and restored by a double click on its title
// bar (the window manager's own road): maximised it fills the work area,
// restored it has its earlier place and size again, and so do its Width and
// Height that the program writes to Config.ini.
TEST_F(ModalLists, TheMainWindowMaximisedAndRestoredGetsItsSizeBack) {
  SignIn();
  XTestInput X;
  ASSERT_TRUE(X.Valid());
  ASSERT_TRUE(ShownWhere(fMain));
  QWidget* window = fMain->Handle();
  const QRect before = window->geometry();
  const TRect bounds = fMain->BoundsRect();
  // The title bar: above the client area, inside the frame.
  X.DoubleClick(
      QPoint(window->geometry().center().x(), (window->frameGeometry().top() + window->geometry().top()) / 2));
  ASSERT_TRUE(UiTest::WaitFor([&] { return window->isMaximized() && fMain->Width() > bounds.Width(); }, 20000))
      << "the double click on the title bar maximises the window";
  // (Given again until it takes: a double click that comes within the
  // window manager's double-click time of the last one counts as more
  // clicks of that one.)
  const QRect maximised = window->frameGeometry();
  for (int i = 0; i < 10 && window->isMaximized(); ++i) {
    X.DoubleClick(QPoint(maximised.center().x(), (maximised.top() + window->geometry().top()) / 2));
    UiTest::WaitFor([&] { return !window->isMaximized(); }, 1000);
  }
  EXPECT_TRUE(UiTest::WaitFor([&] { return !window->isMaximized() && window->geometry() == before; }, 20000))
      << "restored at " << window->geometry().x() << "," << window->geometry().y() << " " << window->geometry().width()
      << "x" << window->geometry().height();
  EXPECT_TRUE(UiTest::WaitFor([&] { return fMain->BoundsRect() == bounds; }))
      << fMain->Left() << "," << fMain->Top() << " " << fMain->Width() << "x" << fMain->Height();
}
