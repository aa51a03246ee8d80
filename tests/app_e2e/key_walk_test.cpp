// A shop's day through the real program by the keys alone: once the
// program runs, nothing but keys reaches it (no click, no pointer move).
// Fields are reached by Tab, lists by Insert, Enter, F2 and Ctrl+Delete,
// pages by Ctrl+Tab, the menu bar by F10 and the arrows, the print menu by
// Ctrl+P, windows closed by their default button or Alt+F4. The database is
// checked after each step, and each step leaves a screenshot
// (QUORVEL_SCREENSHOTS).

#include "tests/app_e2e/e2e_fixture.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace {

// The screenshots of a walk, named by its test and numbered in the order
// taken.
QString KeyWalkShot(const QString& Step) {
  static int n = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return E2EScreenShot(QStringLiteral("key-walk-%1-%2-%3.png")
                           .arg(QString::fromLatin1(test ? test->name() : "start"))
                           .arg(++n, 2, 10, QLatin1Char('0'))
                           .arg(Step));
}

// Presses Key (Tab by default) until the keyboard is in Control, each press
// given once the one before has moved the focus (a control without a name
// shows no focus: its press is waited for a short while only). No key is
// pressed while the program still says the focus is in another window: a
// window just shown takes the keyboard a while after the window manager
// gave it, and a Tab pressed meanwhile would move on from its first field.
bool KeyWalkFocus(XTestInput& In, const E2EProgram& App, const QString& Control,
                  const QString& Key = QStringLiteral("Tab")) {
  const QString window = Control.section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
  E2EWaitUntil([&] {
    const QString now = App.Focused();
    return now.isEmpty() || now.startsWith(window);
  });
  for (int i = 0; i < 60; ++i) {
    const QString now = App.Focused();
    if (now == Control) return true;
    In.Key(Key);
    E2EWaitUntil([&] { return App.Focused() != now; }, now.isEmpty() ? 400 : 5000);
  }
  ADD_FAILURE() << Key.toStdString() << " never reached " << Control.toStdString() << " (the keyboard is in "
                << App.Focused().toStdString() << ", "
                << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
  return false;
}

// Waits until a window other than the one titled From has the keyboard:
// the window manager gives it to a window just shown a while after the
// program has put the focus into one of its controls, and keys typed
// meanwhile go to the window before. Its title.
QString KeyWalkNewWindow(XTestInput& In, const QString& From) {
  QString title;
  if (E2EWaitUntil([&] {
        title = In.FocusedTitle();
        return !title.isEmpty() && title != From;
      }))
    return title;
  ADD_FAILURE() << "the keyboard stays in \"" << From.toStdString() << "\" ("
                << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
  return QString();
}

// Reaches Field by Tab, selects what it holds (Ctrl+A) and types Text over it; the
// field shows Shown then (Text where empty).
bool KeyWalkType(XTestInput& In, const E2EProgram& App, const QString& Field, const QString& Text,
                 const QString& Shown = QString()) {
  if (!KeyWalkFocus(In, App, Field)) return false;
  if (!App.FocusedText().isEmpty()) In.Key(QStringLiteral("ctrl+a"));
  In.Type(Text);
  const QString shown = Shown.isEmpty() ? Text : Shown;
  if (E2EWaitUntil([&] { return App.FocusedText().startsWith(shown); }, 5000)) return true;
  ADD_FAILURE() << Field.toStdString() << " holds \"" << App.FocusedText().toStdString() << "\", not \""
                << shown.toStdString() << "\"";
  return false;
}

// Types the first letters of a record into the lookup box Field (reached by
// Tab), waits until the box has found it, and takes it by Enter, which
// moves on.
bool KeyWalkLookup(XTestInput& In, const E2EProgram& App, const QString& Field, const QString& Letters,
                   const QString& Found) {
  if (!KeyWalkFocus(In, App, Field)) return false;
  if (!App.FocusedText().isEmpty()) In.Key(QStringLiteral("ctrl+a"));
  In.Type(Letters);
  if (!E2EWaitUntil([&] { return App.FocusedText().startsWith(Found); })) {
    ADD_FAILURE() << Field.toStdString() << " found \"" << App.FocusedText().toStdString() << "\" for \""
                  << Letters.toStdString() << "\" (" << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString()
                  << ")";
    return false;
  }
  In.Key(QStringLiteral("Return"));
  return E2EWaitUntil([&] { return App.Focused() != Field; });
}

// Presses the button Button of Form by Tab and Space and waits until Form
// has closed.
bool KeyWalkPress(XTestInput& In, const E2EProgram& App, const QString& Form, const QString& Button) {
  if (!KeyWalkFocus(In, App, Form + QLatin1Char('.') + Button)) return false;
  In.Key(QStringLiteral("space"));
  return App.WaitGone(Form);
}

// Signs in by keys: the user's first letters, Tab, the password, Enter.
bool KeyWalkSignIn(XTestInput& In, const E2EProgram& App) {
  if (App.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000).isEmpty()) return false;
  if (!E2EWaitTitle(In, QStringLiteral("Авторизация"))) return false;
  if (!E2EWaitUntil([&] { return App.Focused() == QStringLiteral("fLogin.DBLookupComboboxEh1"); })) {
    ADD_FAILURE() << "the sign-in opens in " << App.Focused().toStdString();
    return false;
  }
  In.Type(QStringLiteral("Ив"));
  if (!E2EWaitUntil([&] { return App.FocusedText().startsWith(QStringLiteral("Иванов Иван")); })) return false;
  In.Key(QStringLiteral("Tab"));
  if (!E2EWaitUntil([&] { return App.Focused() == QStringLiteral("fLogin.Edit1"); })) return false;
  In.Type(QStringLiteral("1234"));
  In.Key(QStringLiteral("Return"));
  return App.WaitGone(QStringLiteral("fLogin")) && E2EWaitTitle(In, QStringLiteral("Quorvel - [Иванов Иван]"));
}

// A command of the menu bar by F10, Right to its menu (Steps right of
// "Файл"), Down into the menu and Down again Down times; Enter runs it.
// A command of the bar itself (Down < 0) runs by Enter on the bar.
void KeyWalkMenu(XTestInput& In, const E2EProgram& App, int Right, int Down) {
  E2EWaitUntil([&] { return !App.AnyPopup(); }, 5000);
  In.Key(QStringLiteral("F10"));
  for (int i = 0; i < Right; ++i) In.Key(QStringLiteral("Right"));
  if (Down >= 0) {
    In.Key(QStringLiteral("Down"));
    App.WaitFor(QStringLiteral("menu"));
    for (int i = 0; i < Down; ++i) In.Key(QStringLiteral("Down"));
  }
  In.Key(QStringLiteral("Return"));
}

// Prints the report the preview shows onto the PDF printer by keys: Ctrl+P,
// Enter in the print dialog, the file's name typed into the PDF printer's
// file dialog, Enter. The PDF's text.
QString KeyWalkPrintToPdf(XTestInput& In, const E2EProgram& App, const QString& Title, const QString& Pdf) {
  // The print button is enabled once the build has ended.
  if (App.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Print")).isEmpty()) return QString();
  if (!E2EWaitTitle(In, Title)) return QString();
  KeyWalkShot(QFileInfo(Pdf).baseName() + QStringLiteral("-preview"));
  In.Key(QStringLiteral("ctrl+p"));
  if (App.WaitFor(QStringLiteral("TfrxPrintDialog")).isEmpty() || !E2EWaitTitle(In, QStringLiteral("Print")))
    return QString();
  KeyWalkShot(QStringLiteral("print-dialog"));
  In.Key(QStringLiteral("Return"));
  if (!App.WaitGone(QStringLiteral("TfrxPrintDialog")) || !E2ETypeFileName(In, App, Pdf)) return QString();
  In.Key(QStringLiteral("Return"));
  if (!App.WaitGone(QStringLiteral("dialog"))) return QString();
  return E2EWaitPdfText(App, Pdf);
}

// Exports the report the preview shows to PDF by its key, Ctrl+Shift+E:
// the file dialog proposes the report's name (Name, ".pdf"), the file's
// path typed over it, Enter. The PDF's text.
QString KeyWalkExportToPdf(XTestInput& In, const E2EProgram& App, const QString& Name, const QString& Pdf) {
  In.Key(QStringLiteral("ctrl+shift+e"));
  if (App.WaitFor(QStringLiteral("dialog")).isEmpty()) return QString();
  E2EWaitUntil([&] { return !App.DialogText().isEmpty(); });
  EXPECT_EQ(App.DialogText(), Name + QStringLiteral(".pdf")) << "the name the export proposes";
  if (!E2ETypeFileName(In, App, Pdf, true)) return QString();
  In.Key(QStringLiteral("Return"));
  if (!App.WaitGone(QStringLiteral("dialog"))) return QString();
  return E2EWaitPdfText(App, Pdf);
}

// Closes the window that has the keyboard by Alt+F4 and waits until Form
// has gone and the keyboard is back in the window titled Back.
bool KeyWalkCloseWindow(XTestInput& In, const E2EProgram& App, const QString& Form, const QString& Back) {
  In.Key(QStringLiteral("alt+F4"));
  return App.WaitGone(Form) && E2EWaitTitle(In, Back);
}

// Enter in the line list List (reached by Tab) opens its line in Dialog
// while the window titled Window (around the list) stays; Esc closes the
// line and the keyboard is back in Window.
bool KeyWalkEnterOpensLine(XTestInput& In, const E2EProgram& App, const QString& List, const QString& Dialog,
                           const QString& Window) {
  if (!KeyWalkFocus(In, App, List)) return false;
  In.Key(QStringLiteral("Return"));
  if (App.WaitFor(Dialog).isEmpty()) {
    ADD_FAILURE() << "Enter in " << List.toStdString() << " opened no line; the keyboard is in "
                  << App.Focused().toStdString() << " of \"" << In.FocusedTitle().toStdString() << "\"";
    return false;
  }
  if (KeyWalkNewWindow(In, Window).isEmpty()) return false;
  EXPECT_TRUE(App.Shows(List.section(QLatin1Char('.'), 0, 0), 0))
      << "Enter closed the window around " << List.toStdString();
  KeyWalkShot(Dialog + QStringLiteral("-by-enter"));
  In.Key(QStringLiteral("Escape"));
  return App.WaitGone(Dialog) && E2EWaitTitle(In, Window);
}

const QString KMain = QStringLiteral("Quorvel - [Иванов Иван]");

class KeyWalk : public E2EWalk {
 protected:
  // The program started in its folder (the photo folder made beside it, as
  // a shop's installation has it) and signed in by keys.
  void Start() {
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("photo")));
    App = std::make_unique<E2EProgram>(Folder);
    ASSERT_TRUE(KeyWalkSignIn(In, *App));
  }
  void TearDown() override {
    if (App) {
      // Ended by its own key when it still runs.
      if (App->Running()) In.Key(QStringLiteral("Escape"));
      App.reset();
    }
  }
  QString File(const QString& Name) const { return QDir(Folder.path()).filePath(Name); }

  QTemporaryDir Folder;
  std::unique_ptr<E2EProgram> App;
};

}  // namespace

// The order's day: a new order by Insert with a new client made by the
// client box's "+" key, its type, brand and status, a work, a material and
// a photo added by Insert in their lists (the tabs by Ctrl+Tab), the order
// issued and the SMS question answered "Нет"; the three printed forms from
// the print menu (Ctrl+P) previewed and printed to PDF; the cash report of
// the day from the menu bar (F10).
TEST_F(KeyWalk, AnOrdersDayByKeys) {
  const int lastOrder = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  const QString jpeg = File(QStringLiteral("device.jpg"));
  {
    KeyWalkShot(QStringLiteral("start"));  // (starts the toolkit that writes the picture)
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(200, 90, 30));
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
  }
  Start();
  E2EProgram& app = *App;
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMain.gFix"); }))
      << "the main window opens in " << app.Focused().toStdString();
  KeyWalkShot(QStringLiteral("orders"));

  // Insert: a new order, which opens in the client box.
  In.Key(QStringLiteral("Insert"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainEdit")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainEdit.DBLookupComboboxEh3"); }))
      << "the editor opens in " << app.Focused().toStdString();

  // The client box's "+" by its key: a new client typed, Enter saves it
  // and the box shows it, the order's client.
  In.Key(QStringLiteral("Insert"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fClientEdit")).isEmpty()) << "Insert in the client box made no client";
  ASSERT_FALSE(KeyWalkNewWindow(In, QStringLiteral("Ремонт: Редактирование")).isEmpty());
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fClientEdit.DBEdit1"); }))
      << "the client dialog opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Сергей Орлов"));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fClientEdit.DBEdit2"), QStringLiteral("ул. Ленина, 5")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fClientEdit.DBEdit3"), QStringLiteral("89161234567"),
                          QStringLiteral("+8(916)123-45-67")));
  KeyWalkShot(QStringLiteral("new-client"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fClientEdit")));
  const QString client = E2ESql(QStringLiteral("SELECT id FROM client WHERE name='Сергей Орлов'"));
  ASSERT_FALSE(client.isEmpty()) << "the new client was not stored";
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT address, phone FROM client WHERE id=%1").arg(client)).toStdString(),
            "ул. Ленина, 5\t+8(916)123-45-67");
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  // The client made is the order's at once: "ФИО" shows it.
  EXPECT_TRUE(E2EWaitUntil([&] {
    return app.Focused() == QStringLiteral("fMainEdit.DBLookupComboboxEh3") &&
           app.FocusedText().startsWith(QStringLiteral("Сергей Орлов"));
  })) << "the client box holds \""
      << app.FocusedText().toStdString() << "\"";

  // Status, device type and brand; model, serial number, fault, warranty.
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainEdit.DBComboBoxEh1"), QStringLiteral("Принят")));
  ASSERT_TRUE(KeyWalkLookup(In, app, QStringLiteral("fMainEdit.DBLookupComboboxEh1"), QStringLiteral("Тел"),
                            QStringLiteral("Телефоны")));
  ASSERT_TRUE(KeyWalkLookup(In, app, QStringLiteral("fMainEdit.DBLookupComboboxEh2"), QStringLiteral("Sams"),
                            QStringLiteral("Samsung")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("Galaxy S21")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainEdit.DBEditEh5"), QStringLiteral("R58N12345")));
  ASSERT_TRUE(
      KeyWalkType(In, app, QStringLiteral("fMainEdit.DBMemoEh1"), QStringLiteral("Не заряжается, разъём шатается")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainEdit.DBEditEh6"), QStringLiteral("3")));
  KeyWalkShot(QStringLiteral("new-order"));

  // A work: Insert in the works list; the order is saved first (Enter on
  // "Да"); the work by its first letters, quantity and price, Enter.
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMainEdit.gWorks")));
  In.Key(QStringLiteral("Insert"));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question to save the order first";
  KeyWalkShot(QStringLiteral("save-first"));
  In.Key(QStringLiteral("Return"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainWorkEdit")).isEmpty());
  const int order = E2ESql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  ASSERT_EQ(order, lastOrder + 1) << "the order was not saved before its first line";
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT status, client_id, devtype_id, brand_id, model, serial, defect, user_id, "
                                  "warranty, date_end IS NULL FROM main WHERE id=%1")
                       .arg(order))
                .toStdString(),
            QStringLiteral("Принят\t%1\t1\t2\tGalaxy S21\tR58N12345\tНе заряжается, разъём шатается\t2\t3\t1")
                .arg(client)
                .toStdString());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Работы: Редактирование")));
  ASSERT_TRUE(KeyWalkLookup(In, app, QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"), QStringLiteral("Замена ак"),
                            QStringLiteral("Замена аккумулятора")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainWorkEdit.DBEdit1"), QStringLiteral("1")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainWorkEdit.DBEdit2"), QStringLiteral("800")));
  KeyWalkShot(QStringLiteral("work"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainWorkEdit")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(order))
                .toStdString(),
            "3\t1\t800");
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fMainEdit.gWorks"), QStringLiteral("Замена аккумулятора")).isEmpty());

  // A material: Ctrl+Tab to its page, Insert in its list, the item by its
  // first letters (its list dropped down where typing did not, Enter
  // there), quantity and prices, Enter.
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMainEdit.gWorks")));
  In.Key(QStringLiteral("ctrl+Tab"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainEdit.gStockMove")).isEmpty()) << "Ctrl+Tab left the works page";
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMainEdit.gStockMove")));
  In.Key(QStringLiteral("Insert"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainStockMoveEdit")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("ТМЦ: Редактирование")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1"); }))
      << "the line dialog opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Аккумулятор X"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText().startsWith(QStringLiteral("Аккумулятор X")); }))
      << app.FocusedText().toStdString();
  if (!app.Shows(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1.list"), 0)) In.Key(QStringLiteral("alt+Down"));
  ASSERT_FALSE(app.WaitItem(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1.list"),
                            QStringLiteral("Аккумулятор Xiaomi BN54"))
                   .isEmpty());
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1.list")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh1"), QStringLiteral("1")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh2"), QStringLiteral("700")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainStockMoveEdit.DBEditEh3"), QStringLiteral("1300")));
  KeyWalkShot(QStringLiteral("material"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainStockMoveEdit")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT sm.value_id, sm.quantity, sm.buyPrice, sm.price FROM stockmove sm JOIN stock "
                                  "s ON s.id=sm.stock_id WHERE s.main_id=%1")
                       .arg(order))
                .toStdString(),
            "4\t1\t700\t1300");
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fMainEdit.gStockMove"), QStringLiteral("V000000004")).isEmpty());

  // A photo: Ctrl+Tab to its page, Insert, the file dialog by Tab and
  // Space on "Открыть...", the file's name typed, Enter; "Ok".
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMainEdit.gStockMove")));
  In.Key(QStringLiteral("ctrl+Tab"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainEdit.gPhoto")).isEmpty()) << "Ctrl+Tab left the materials page";
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMainEdit.gPhoto")));
  In.Key(QStringLiteral("Insert"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fPhotoEdit")).isEmpty());
  ASSERT_FALSE(KeyWalkNewWindow(In, QStringLiteral("Ремонт: Редактирование")).isEmpty());
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fPhotoEdit.bOpen")));
  In.Key(QStringLiteral("space"));
  ASSERT_TRUE(E2ETypeFileName(In, app, jpeg));
  KeyWalkShot(QStringLiteral("photo-file-dialog"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("dialog")));
  KeyWalkShot(QStringLiteral("photo"));
  ASSERT_TRUE(KeyWalkPress(In, app, QStringLiteral("fPhotoEdit"), QStringLiteral("btnOk")));
  ASSERT_TRUE(E2EWaitUntil(
      [&] { return E2ESql(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id=%1").arg(order)).toInt() == 1; }))
      << "no photo row for the order";
  const QString photo = E2ESql(QStringLiteral("SELECT name FROM photo WHERE main_id=%1").arg(order));
  EXPECT_TRUE(QDir(Folder.path()).exists(QStringLiteral("photo/") + photo)) << photo.toStdString();

  // Issued: "Выдан" typed into the status box, the issue date confirmed
  // (Enter on "Да"); the SMS key of the status box asks whether to send,
  // Esc answers "Нет" and nothing more shows.
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  // (The question comes as the last letter is typed.)
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMainEdit.DBComboBoxEh1")));
  In.Key(QStringLiteral("ctrl+a"));
  In.Type(QStringLiteral("Выдан"));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question for the issue date";
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование")));
  ASSERT_TRUE(app.Shows(QStringLiteral("fMainEdit.DBComboBoxEh1.button2"), 5000)) << "no SMS button for the order";
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMainEdit.DBComboBoxEh1"); }));
  In.Key(QStringLiteral("ctrl+m"));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question before the SMS";
  EXPECT_FALSE(app.WaitItem(QStringLiteral("message"), QStringLiteral("Нет")).isEmpty())
      << "the question has no \"Нет\"";
  KeyWalkShot(QStringLiteral("sms-question"));
  In.Key(QStringLiteral("Escape"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("message")));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Ремонт: Редактирование"))) << "a message after \"Нет\"";
  KeyWalkShot(QStringLiteral("issued"));
  ASSERT_TRUE(KeyWalkPress(In, app, QStringLiteral("fMainEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT status, DATE(date_end)=CURDATE() FROM main WHERE id=%1").arg(order))
                .toStdString(),
            "Выдан\t1");
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT COUNT(*) FROM main")).toInt(),
            E2ESql(QStringLiteral("SELECT COUNT(*) FROM main WHERE id<=%1").arg(order)).toInt());

  // The three printed forms of the new order (the list's first row, Ctrl+Home):
  // Ctrl+P, the form's command by Down, Enter; the preview printed to PDF
  // and closed by Alt+F4.
  ASSERT_TRUE(E2EWaitTitle(In, KMain));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMain.gFix"); }))
      << "the editor left the keyboard in " << app.Focused().toStdString();
  In.Key(QStringLiteral("ctrl+Home"));
  const struct {
    const char* Title;
    const char* Pdf;
    const char* Heading;
    const char* Client;  // the client as the form names it (nullptr: not named)
  } forms[] = {{"Акт приемки", "intake.pdf", "Акт приема оборудования в ремонт", "Сергей Орлов"},
               {"Акт выдачи", "issue.pdf", "Акт выполненных работ", "Сергей Орлов"},
               {"Лист ремонта", "sheet.pdf", "Лист ремонта", nullptr}};
  int down = 0;
  for (const auto& f : forms) {
    SCOPED_TRACE(f.Title);
    ++down;
    ASSERT_TRUE(E2EWaitTitle(In, KMain));
    for (int i = 0; i < 3 && !app.Shows(QStringLiteral("menu"), 0); ++i) {
      In.Key(QStringLiteral("ctrl+p"));
      app.Shows(QStringLiteral("menu"), 5000);
    }
    ASSERT_FALSE(app.WaitItem(QStringLiteral("menu"), QString::fromUtf8(f.Title)).isEmpty());
    for (int i = 0; i < down; ++i) In.Key(QStringLiteral("Down"));
    In.Key(QStringLiteral("Return"));
    ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPreviewForm")).isEmpty());
    // What the preview shows once built, against the pages printed from it.
    const E2EPreviewShot shown = E2EStillPreview(app);
    const QString text = KeyWalkPrintToPdf(In, app, QString::fromUtf8(f.Title), File(QString::fromLatin1(f.Pdf)));
    EXPECT_TRUE(E2EPreviewShowsPdf(shown, File(QString::fromLatin1(f.Pdf))));
    EXPECT_TRUE(text.contains(QString::fromUtf8(f.Heading))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Номер заказа\\s+%1\\b").arg(order))))
        << text.toStdString();
    if (f.Client) {
      EXPECT_TRUE(text.contains(QString::fromUtf8(f.Client))) << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Samsung Galaxy S21"))) << text.toStdString();
    ASSERT_TRUE(E2EWaitTitle(In, QString::fromUtf8(f.Title)));
    ASSERT_TRUE(KeyWalkCloseWindow(In, app, QStringLiteral("TfrxPreviewForm"), KMain));
  }

  // The cash report: "Отчеты" on the menu bar (F10, Right twice, Enter),
  // "Сформировать" by Tab and Space; today's period holds the order issued.
  KeyWalkMenu(In, app, 2, -1);
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fReport.Button1")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Отчеты")));
  KeyWalkShot(QStringLiteral("reports"));
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fReport.Button1")));
  In.Key(QStringLiteral("space"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPreviewForm")).isEmpty());
  // (The preview is titled by the report.)
  QString title;
  E2EWaitUntil([&] {
    title = In.FocusedTitle();
    return !title.isEmpty() && title != QStringLiteral("Отчеты");
  });
  const E2EPreviewShot shownCash = E2EStillPreview(app);
  const QString cash = KeyWalkPrintToPdf(In, app, title, File(QStringLiteral("cash.pdf")));
  EXPECT_TRUE(E2EPreviewShowsPdf(shownCash, File(QStringLiteral("cash.pdf"))));
  // The same pages exported to PDF by the export's key, under the report's
  // name proposed.
  const QString exported = KeyWalkExportToPdf(In, app, title, File(QStringLiteral("cash-export.pdf")));
  EXPECT_TRUE(exported.contains(QStringLiteral("Итого по кассе:"))) << exported.toStdString();
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_TRUE(cash.contains(QStringLiteral("Отчет по кассе за период с %1 по %1").arg(today))) << cash.toStdString();
  EXPECT_TRUE(cash.contains(QRegularExpression(QStringLiteral("\\b%1\\b.*Samsung Galaxy S21").arg(order))))
      << cash.toStdString();
  EXPECT_TRUE(cash.contains(
      QRegularExpression(QStringLiteral("Итого по кассе:\\s+700,00 ₽\\s+1.300,00 ₽\\s+800,00 ₽\\s+1.400,00 ₽"))))
      << cash.toStdString();
  ASSERT_TRUE(E2EWaitTitle(In, title));
  ASSERT_TRUE(KeyWalkCloseWindow(In, app, QStringLiteral("TfrxPreviewForm"), QStringLiteral("Отчеты")));
  ASSERT_TRUE(KeyWalkCloseWindow(In, app, QStringLiteral("fReport"), KMain));
  // "Файл" → "Выход" by F10, Down, Enter.
  KeyWalkMenu(In, app, 0, 0);
  EXPECT_TRUE(E2EWaitUntil([&] { return !app.Running(); })) << "the program goes on";
}

// A stock document by keys: Ctrl+Tab to "Склад", Insert (an incoming
// document), its date and basis typed; Insert in its lines saves it first
// (Enter on "Да") and opens a line, whose item is taken from its list by
// Enter; the line saved by Enter, the document by Tab and Space on "Ok".
TEST_F(KeyWalk, AStockDocumentWithLinesByKeys) {
  const int lastDocument = E2ESql(QStringLiteral("SELECT MAX(id) FROM stock")).toInt();
  Start();
  E2EProgram& app = *App;
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMain.gFix"); }))
      << "the main window opens in " << app.Focused().toStdString();
  In.Key(QStringLiteral("ctrl+Tab"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMain.gStock")).isEmpty()) << "Ctrl+Tab did not open \"Склад\"";
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fMain.gStock")));
  KeyWalkShot(QStringLiteral("stock"));
  In.Key(QStringLiteral("Insert"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fStockEdit")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Документ")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fStockEdit.DBDateTimeEditEh1"); }))
      << "the document opens in " << app.Focused().toStdString();
  const QDate day = QDate::currentDate().addDays(-1);
  In.Key(QStringLiteral("ctrl+a"));
  In.Type(day.toString(QStringLiteral("ddMMyyyy")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText() == day.toString(QStringLiteral("dd.MM.yyyy")); }))
      << "the date edit shows " << app.FocusedText().toStdString();
  ASSERT_TRUE(
      KeyWalkType(In, app, QStringLiteral("fStockEdit.DBEditEh3"), QStringLiteral("Накладная № 17 от поставщика")));
  ASSERT_TRUE(KeyWalkFocus(In, app, QStringLiteral("fStockEdit.DBGridEh1")));
  In.Key(QStringLiteral("Insert"));
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question to save the document first";
  In.Key(QStringLiteral("Return"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fStockMoveEdit")).isEmpty());
  const int document = E2ESql(QStringLiteral("SELECT MAX(id) FROM stock")).toInt();
  ASSERT_EQ(document, lastDocument + 1);
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT moveIn, user_id, base, main_id IS NULL OR main_id=0, DATE(date) FROM stock "
                                  "WHERE id=%1")
                       .arg(document))
                .toStdString(),
            QStringLiteral("1\t2\tНакладная № 17 от поставщика\t1\t%1")
                .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                .toStdString());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("ТМЦ: Редактирование")));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fStockMoveEdit.DBLookupComboboxEh1"); }))
      << "the line opens in " << app.Focused().toStdString();
  In.Type(QStringLiteral("Дисплей S"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText().startsWith(QStringLiteral("Дисплей S")); }))
      << app.FocusedText().toStdString();
  if (!app.Shows(QStringLiteral("fStockMoveEdit.DBLookupComboboxEh1.list"), 0)) In.Key(QStringLiteral("alt+Down"));
  ASSERT_FALSE(
      app.WaitItem(QStringLiteral("fStockMoveEdit.DBLookupComboboxEh1.list"), QStringLiteral("Дисплей Samsung A52"))
          .isEmpty());
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fStockMoveEdit.DBLookupComboboxEh1.list")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fStockMoveEdit.DBEditEh1"), QStringLiteral("3")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fStockMoveEdit.DBEditEh2"), QStringLiteral("2000")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fStockMoveEdit.DBEditEh3"), QStringLiteral("3500")));
  KeyWalkShot(QStringLiteral("stock-line"));
  In.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fStockMoveEdit")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT value_id, quantity, buyPrice, price FROM stockmove WHERE stock_id=%1")
                       .arg(document))
                .toStdString(),
            "2\t3\t2000\t3500");
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fStockEdit.DBGridEh1"), QStringLiteral("V000000002")).isEmpty());
  KeyWalkShot(QStringLiteral("stock-document"));
  ASSERT_TRUE(KeyWalkPress(In, app, QStringLiteral("fStockEdit"), QStringLiteral("btnOk")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT MAX(id) FROM stock")).toInt(), document);
  EXPECT_FALSE(app.WaitItem(QStringLiteral("fMain.gStock"), QStringLiteral("%1 |").arg(document)).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, KMain));
  In.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(E2EWaitUntil([&] { return !app.Running(); })) << "the program goes on";
}

// Every reference book and the users from the menu bar's "Справочники"
// (F10, Right, Down to the command, Enter): a record added by Insert, its
// fields typed (lists by their first letters and Enter), saved by Enter;
// opened again by F2 (Enter where the list has a tree beside it), a field
// changed, saved; deleted by Ctrl+Delete and "Да" (Tab to it, Space); the
// database checked after each, the book closed by Alt+F4.
TEST_F(KeyWalk, EveryReferenceBookByKeys) {
  Start();
  E2EProgram& app = *App;
  struct Field {
    const char* Control;
    const char* Text;
    const char* Shows;  // what the field shows then (nullptr: the text); a
                        // lookup box: the record its letters find
  };
  struct Book {
    const char* Command;
    int Down;  // the command's place in the menu
    const char* List;
    const char* Editor;
    std::vector<Field> Fields;
    Field Change;       // the field typed over when the record is edited
    const char* Check;  // SQL that reads the record back (%1: the key field's text)
    const char* Added;
    const char* Changed;
  } books[] = {
      {"Клиенты", 1, "fClient", "fClientEdit",
       {{"DBEdit1", "Сергей Орлов", nullptr}, {"DBEdit2", "ул. Ленина, 5", nullptr}, {"DBEdit3", "89161234567", "+8(916)123-45-67"}},
       {"DBEdit2", "ул. Мира, 7", nullptr},
       "SELECT name, address, phone FROM client WHERE name='Сергей Орлов'",
       "Сергей Орлов\tул. Ленина, 5\t+8(916)123-45-67", "Сергей Орлов\tул. Мира, 7\t+8(916)123-45-67"},
      {"Тип устройства", 2, "fDevType", "fDevTypeEdit", {{"DBEdit1", "Часы", nullptr}}, {"DBEdit1", "Смарт-часы", nullptr},
       "SELECT name FROM devtype WHERE name IN ('Часы','Смарт-часы')", "Часы", "Смарт-часы"},
      {"Бренды", 3, "fBrand", "fBrandEdit", {{"DBEdit1", "Honor", nullptr}}, {"DBEdit1", "Honor Magic", nullptr},
       "SELECT name FROM brand WHERE name LIKE 'Honor%'", "Honor", "Honor Magic"},
      {"ТМЦ", 4, "fValue", "fValueEdit",
       {{"DBLookupComboboxEh1", "Тел", "Телефоны"}, {"DBEditEh1", "Honor", nullptr}, {"DBEdit2", "Шлейф Honor X8", nullptr}},
       {"DBEditEh1", "Huawei", nullptr},
       "SELECT v.name, v.vendor, d.name FROM value v JOIN devtype d ON d.id=v.deviceType_id WHERE v.name='Шлейф Honor "
       "X8'",
       "Шлейф Honor X8\tHonor\tТелефоны", "Шлейф Honor X8\tHuawei\tТелефоны"},
      {"Виды работ и цены", 5, "fFixPrice", "fFixPriceEdit",
       {{"DBLookupComboboxEh1", "Тел", "Телефоны"}, {"DBEdit1", "Замена стекла камеры", nullptr}, {"DBEdit2", "900", nullptr}},
       {"DBEdit2", "1100", nullptr},
       "SELECT f.name, f.price, d.name FROM fixprice f JOIN devtype d ON d.id=f.deviceType_id WHERE "
       "f.name='Замена стекла камеры'",
       "Замена стекла камеры\t900\tТелефоны", "Замена стекла камеры\t1100\tТелефоны"},
      {"Пользователи", 6, "fUsers", "fUsersEdit",
       {{"DBEdit1", "kozlov", nullptr}, {"DBEdit2", "Козлов Кирилл", nullptr}, {"Edit1", "5555", nullptr},
        {"Edit2", "5555", nullptr}},
       {"DBEdit2", "Козлов Кирилл Петрович", nullptr},
       "SELECT login, name, password<>'', rights FROM users WHERE login='kozlov'", "kozlov\tКозлов Кирилл\t1\t0",
       "kozlov\tКозлов Кирилл Петрович\t1\t0"},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.Command);
    const QString list = QString::fromLatin1(b.List), editor = QString::fromLatin1(b.Editor);
    const QString grid = list + QStringLiteral(".DBGridEh1");
    const QString check = QString::fromUtf8(b.Check);
    ASSERT_TRUE(E2EWaitTitle(In, KMain));
    KeyWalkMenu(In, app, 1, b.Down);
    ASSERT_FALSE(app.WaitFor(list).isEmpty());
    const QString title = KMain + QStringLiteral(" - ") + QString::fromUtf8(b.Command);
    ASSERT_TRUE(E2EWaitTitle(In, title));
    // (The items' list opens in its tree of device types: Tab goes on to
    // the items.)
    ASSERT_TRUE(KeyWalkFocus(In, app, grid));
    KeyWalkShot(list);

    // Added.
    In.Key(QStringLiteral("Insert"));
    ASSERT_FALSE(app.WaitFor(editor + QStringLiteral(".btnOk")).isEmpty()) << "Insert made no record";
    ASSERT_FALSE(KeyWalkNewWindow(In, title).isEmpty());
    for (const Field& f : b.Fields) {
      const QString control = editor + QLatin1Char('.') + QString::fromLatin1(f.Control);
      if (control.contains(QStringLiteral(".DBLookup")))
        ASSERT_TRUE(KeyWalkLookup(In, app, control, QString::fromUtf8(f.Text), QString::fromUtf8(f.Shows)));
      else if (QString::fromLatin1(f.Control).startsWith(QStringLiteral("Edit"))) {
        // A password shows nothing of what is typed.
        ASSERT_TRUE(KeyWalkFocus(In, app, control));
        In.Type(QString::fromUtf8(f.Text));
      } else
        ASSERT_TRUE(KeyWalkType(In, app, control, QString::fromUtf8(f.Text), QString::fromUtf8(f.Shows)));
    }
    KeyWalkShot(editor);
    ASSERT_TRUE(KeyWalkPress(In, app, editor, QStringLiteral("btnOk")));
    EXPECT_EQ(E2ESql(check).toStdString(), b.Added);

    // Edited: F2 on the record added, which the list stands on.
    ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == grid; }))
        << "the editor left the keyboard in " << app.Focused().toStdString();
    In.Key(QStringLiteral("F2"));
    ASSERT_FALSE(app.WaitFor(editor + QStringLiteral(".btnOk")).isEmpty()) << "F2 opened no record";
    ASSERT_FALSE(KeyWalkNewWindow(In, title).isEmpty());
    ASSERT_TRUE(KeyWalkType(In, app, editor + QLatin1Char('.') + QString::fromLatin1(b.Change.Control),
                            QString::fromUtf8(b.Change.Text)));
    ASSERT_TRUE(KeyWalkPress(In, app, editor, QStringLiteral("btnOk")));
    EXPECT_EQ(E2ESql(check).toStdString(), b.Changed);

    // Deleted: Ctrl+Delete asks, "Нет" is the default; Tab to "Да", Space.
    ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == grid; }))
        << "the editor left the keyboard in " << app.Focused().toStdString();
    In.Key(QStringLiteral("ctrl+Delete"));
    ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Подтверждение"))) << "no question before the delete";
    KeyWalkShot(list + QStringLiteral("-delete"));
    In.Key(QStringLiteral("Tab"));
    In.Key(QStringLiteral("space"));
    ASSERT_TRUE(app.WaitGone(QStringLiteral("message")));
    EXPECT_TRUE(E2EWaitUntil([&] { return E2ESql(check).isEmpty(); })) << E2ESql(check).toStdString();

    ASSERT_TRUE(E2EWaitTitle(In, title));
    ASSERT_TRUE(KeyWalkCloseWindow(In, app, list, KMain));
  }
}

// A record dialog shown for the first time takes what is typed at once, as
// soon as it has the keyboard (no wait for the program to say where the
// focus is): the first field keeps it when Tab leaves it, and the record is
// stored with it. Each dialog is shown here for the first time since the
// program started.
TEST_F(KeyWalk, TypedAtOnceIntoANewRecordIsKept) {
  Start();
  E2EProgram& app = *App;
  struct Book {
    const char* Command;
    int Down;
    const char* List;
    const char* Editor;
    const char* First;
    const char* Second;
    const char* Check;
  } books[] = {
      {"Клиенты", 1, "fClient", "fClientEdit", "Сергей Орлов", "ул. Ленина, 5",
       "SELECT name, address FROM client WHERE address='ул. Ленина, 5'"},
      {"Пользователи", 6, "fUsers", "fUsersEdit", "kozlov", "Козлов Кирилл",
       "SELECT login, name FROM users WHERE name='Козлов Кирилл'"},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.Command);
    const QString list = QString::fromLatin1(b.List), editor = QString::fromLatin1(b.Editor);
    ASSERT_TRUE(E2EWaitTitle(In, KMain));
    KeyWalkMenu(In, app, 1, b.Down);
    ASSERT_FALSE(app.WaitFor(list).isEmpty());
    const QString title = KMain + QStringLiteral(" - ") + QString::fromUtf8(b.Command);
    ASSERT_TRUE(E2EWaitTitle(In, title));
    ASSERT_TRUE(KeyWalkFocus(In, app, list + QStringLiteral(".DBGridEh1")));

    In.Key(QStringLiteral("Insert"));
    ASSERT_FALSE(KeyWalkNewWindow(In, title).isEmpty());
    In.Type(QString::fromUtf8(b.First));
    In.Key(QStringLiteral("Tab"));
    In.Type(QString::fromUtf8(b.Second));
    ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == editor + QStringLiteral(".DBEdit2"); }));
    ASSERT_TRUE(E2EWaitUntil([&] { return app.FocusedText() == QString::fromUtf8(b.Second); }))
        << "the second field holds \"" << app.FocusedText().toStdString() << "\"";
    KeyWalkShot(editor + QStringLiteral("-at-once"));
    In.Key(QStringLiteral("Return"));
    ASSERT_TRUE(app.WaitGone(editor));
    EXPECT_EQ(E2ESql(QString::fromUtf8(b.Check)).toStdString(),
              std::string(b.First) + "\t" + std::string(b.Second));

    ASSERT_TRUE(E2EWaitTitle(In, title));
    ASSERT_TRUE(KeyWalkCloseWindow(In, app, list, KMain));
  }
}

// Enter in every line list beside an "Ok", by the keys alone: in order 1's
// works, materials and photos (reached by Tab and Ctrl+Tab) and in a stock
// document's lines, Enter opens the current line and Esc closes it; the
// window around the list stays open, and a model typed meanwhile is not
// stored (the editor left by Esc).
TEST_F(KeyWalk, EnterInEachLineListOpensItsLine) {
  Start();
  E2EProgram& app = *App;
  const QString editor = QStringLiteral("Ремонт: Редактирование");
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMain.gFix"); }))
      << "the main window opens in " << app.Focused().toStdString();
  // Order 1, the oldest: the list's last row.
  In.Key(QStringLiteral("ctrl+End"));
  ASSERT_FALSE(app.WaitItem(QStringLiteral("fMain.gFix"), QStringLiteral("1 |")).isEmpty());
  In.Key(QStringLiteral("Return"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fMainEdit")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, editor));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("iPhone 11 X")));
  const struct {
    const char* List;
    const char* Dialog;
  } lines[] = {{"fMainEdit.gWorks", "fMainWorkEdit"},
               {"fMainEdit.gStockMove", "fMainStockMoveEdit"},
               {"fMainEdit.gPhoto", "fPhotoEdit"}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.List);
    const QString list = QString::fromLatin1(l.List);
    // (Ctrl+Tab takes the keyboard into the next page's list: no Tab is
    // pressed while that is on its way, which would take it on further.)
    if (list != QStringLiteral("fMainEdit.gWorks")) {
      In.Key(QStringLiteral("ctrl+Tab"));
      EXPECT_TRUE(E2EWaitUntil([&] { return app.Focused() == list; })) << app.Focused().toStdString();
    }
    ASSERT_TRUE(KeyWalkEnterOpensLine(In, app, list, QString::fromLatin1(l.Dialog), editor));
  }
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT model FROM main WHERE id=1")).toStdString(), "iPhone 11")
      << "Enter in a line list saved the order";
  In.Key(QStringLiteral("Escape"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainEdit")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT model FROM main WHERE id=1")).toStdString(), "iPhone 11");

  // A stock document's lines: Ctrl+Tab to "Склад", Enter on document 1,
  // its basis typed, Enter in its lines.
  ASSERT_TRUE(E2EWaitTitle(In, KMain));
  In.Key(QStringLiteral("ctrl+Tab"));
  ASSERT_TRUE(E2EWaitUntil([&] { return app.Focused() == QStringLiteral("fMain.gStock"); }))
      << "Ctrl+Tab left the keyboard in " << app.Focused().toStdString();
  In.Key(QStringLiteral("ctrl+Home"));
  ASSERT_FALSE(app.WaitItem(QStringLiteral("fMain.gStock"), QStringLiteral("1 |")).isEmpty());
  In.Key(QStringLiteral("Return"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("fStockEdit")).isEmpty());
  ASSERT_TRUE(E2EWaitTitle(In, QStringLiteral("Документ")));
  ASSERT_TRUE(KeyWalkType(In, app, QStringLiteral("fStockEdit.DBEditEh3"), QStringLiteral("Накладная изменена")));
  ASSERT_TRUE(KeyWalkEnterOpensLine(In, app, QStringLiteral("fStockEdit.DBGridEh1"), QStringLiteral("fStockMoveEdit"),
                                    QStringLiteral("Документ")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT base FROM stock WHERE id=1")).toStdString(), "Накладная № 1184 от 27.10.2026")
      << "Enter in the lines saved the document";
  In.Key(QStringLiteral("Escape"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fStockEdit")));
  EXPECT_EQ(E2ESql(QStringLiteral("SELECT base FROM stock WHERE id=1")).toStdString(),
            "Накладная № 1184 от 27.10.2026");
}
