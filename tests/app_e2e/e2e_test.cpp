// The whole road of a repair order through the real program: sign-in, a
// new order with its client, device, a work and a material, saved; then its
// intake act printed from the preview onto the PDF printer. Only keys and
// mouse reach the program, as the user's do.

#include "tests/support/db/TestDatabase.h"
#include "tests/support/xtest/XTestInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <map>

namespace {

QString ScreenShot(const QString& Name);

// The program in a folder of its own beside its Config.ini, writing its
// controls' rectangles into ui.map.
class Program {
 public:
  explicit Program(const QTemporaryDir& Folder) : FFolder(Folder.path()) {
    const QString program = QDir(FFolder).filePath(QStringLiteral("quorvel"));
    QFile::copy(QStringLiteral(QUORVEL_PROGRAM), program);
    const TMySQLSettings s = TestDatabase::Settings();
    QFile ini(QDir(FFolder).filePath(QStringLiteral("Config.ini")));
    if (ini.open(QIODevice::WriteOnly))
      ini.write(QStringLiteral("[MySQL]\nUser=%1\nPassword=%2\nHost=%3\nPort=%4\nDB=%5\nDriver=%6\n")
                    .arg(s.User, s.Password, s.Host)
                    .arg(s.Port)
                    .arg(s.DB, s.Driver)
                    .toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_UI_MAP"), MapPath());
    FProcess.setProcessEnvironment(env);
    FProcess.setWorkingDirectory(FFolder);
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess.start(program, {});
    FProcess.waitForStarted(10000);
  }
  ~Program() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();
      if (!FProcess.waitForFinished(5000)) FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }

  QString MapPath() const { return QDir(FFolder).filePath(QStringLiteral("ui.map")); }

  // The rectangles written last.
  std::map<QString, QRect> Map() const {
    std::map<QString, QRect> map;
    QFile file(MapPath());
    if (!file.open(QIODevice::ReadOnly)) return map;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      const QStringList w = line.split(QLatin1Char(' '));
      if (w.size() == 5) map[w[0]] = QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    }
    return map;
  }

  // The control's rectangle once it shows (an empty one after Ms).
  QRect WaitFor(const QString& Name, int Ms = 15000) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms && Running()) {
      const auto map = Map();
      const auto it = map.find(Name);
      if (it != map.end()) return it->second;
      QThread::msleep(30);
    }
    ADD_FAILURE() << "no " << Name.toStdString() << " on the screen (" << ScreenShot("e2e-failure.png").toStdString()
                  << ")";
    return QRect();
  }

  bool WaitGone(const QString& Name, int Ms = 15000) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
      if (!Map().count(Name)) return true;
      QThread::msleep(30);
    }
    ADD_FAILURE() << Name.toStdString() << " stays on the screen (" << ScreenShot("e2e-failure.png").toStdString()
                  << ")";
    return false;
  }

  // Whether the control shows within Ms (no failure when not).
  bool Shows(const QString& Name, int Ms) const {
    QElapsedTimer t;
    t.start();
    do {
      if (Map().count(Name)) return true;
      QThread::msleep(30);
    } while (t.elapsed() < Ms);
    return false;
  }

  bool Running() const { return FProcess.state() == QProcess::Running; }
  QProcess& Process() { return FProcess; }

 private:
  QString FFolder;
  QProcess FProcess;
};

// Clicks the control until Then shows (a window just shown may not take
// the first click while the window manager is still placing it).
bool ClickFor(XTestInput& In, const Program& App, const QString& Control, const QString& Then) {
  for (int i = 0; i < 4; ++i) {
    const QRect r = App.WaitFor(Control);
    if (r.isEmpty()) return false;
    In.Click(r.center());
    if (App.Shows(Then, 2500)) return true;
  }
  ADD_FAILURE() << "a click on " << Control.toStdString() << " showed no " << Then.toStdString();
  return false;
}

// A click into a field, then the text typed there. The field is clicked
// twice: a list that was closing as the first click came may take it.
void TypeInto(XTestInput& In, const Program& App, const QString& Field, const QString& Text) {
  const QRect r = App.WaitFor(Field);
  In.Click(r.center());
  QThread::msleep(250);
  In.Click(r.center());
  QThread::msleep(100);
  In.Type(Text);
}

QString Sql(const QString& Statement) { return TestDatabase::Sql(Statement).trimmed(); }

// The whole screen into the screenshots folder (QUORVEL_SCREENSHOTS, else
// the temporary folder).
QString ScreenShot(const QString& Name) {
  static int argc = 1;
  static char arg0[] = "app_e2e";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication* app = qGuiApp ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  const QByteArray dir = qgetenv("QUORVEL_SCREENSHOTS");
  const QString path = QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)).filePath(Name);
  QGuiApplication::primaryScreen()->grabWindow(0).save(path);
  return path;
}

QString Tool(const QString& Name, const QStringList& Args) {
  QProcess p;
  p.start(Name, Args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(EndToEnd, ARepairOrderTakenInAndItsIntakeActPrinted) {
  QUORVEL_REQUIRE_DB();
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display (run under scripts/desktop)";
  XTestInput in;
  ASSERT_TRUE(in.Valid()) << "no XTEST extension on the display";
  TestDatabase::Reset();
  const int before = Sql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  QTemporaryDir folder;
  Program app(folder);

  // Sign in: the user's first letters in the user box, Tab, the password, Enter.
  QRect r = app.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000);
  ASSERT_FALSE(r.isEmpty());
  in.Click(QPoint(r.left() + 20, r.center().y()));
  in.Type(QStringLiteral("Ив"));
  in.Key(QStringLiteral("Tab"));
  in.Type(QStringLiteral("1234"));
  in.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fLogin")));

  // "Новый ремонт...": the client chosen in its list by typing and Enter, model
  // and defect.
  ASSERT_TRUE(ClickFor(in, app, QStringLiteral("fMain.tbAdd"), QStringLiteral("fMainEdit.DBLookupComboboxEh3")));
  r = app.WaitFor(QStringLiteral("fMainEdit.DBLookupComboboxEh3"));
  ASSERT_FALSE(r.isEmpty());
  QThread::msleep(300);
  in.Type(QStringLiteral("Мария"));
  // Its drop-down list opens on the client found, Enter takes it.
  in.Key(QStringLiteral("alt+Down"));
  QThread::msleep(400);
  in.Key(QStringLiteral("Return"));
  QThread::msleep(200);
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainEdit"))) << "the editor closed";
  TypeInto(in, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("Galaxy S21"));
  TypeInto(in, app, QStringLiteral("fMainEdit.DBMemoEh1"), QStringLiteral("Не заряжается"));

  // A work: the order is saved first ("Да").
  in.Click(app.WaitFor(QStringLiteral("fMainEdit.tbAddWork")).center());
  {
    QElapsedTimer t;
    t.start();
    while (in.FocusedTitle() != QStringLiteral("Подтверждение") && t.elapsed() < 15000) QThread::msleep(30);
    EXPECT_EQ(in.FocusedTitle().toStdString(), "Подтверждение") << "no question to save the order first";
  }
  in.Key(QStringLiteral("Return"));
  r = app.WaitFor(QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"));
  ASSERT_FALSE(r.isEmpty());
  QThread::msleep(300);
  in.Type(QStringLiteral("Замена ак"));
  in.Key(QStringLiteral("Tab"));
  in.Type(QStringLiteral("1"));
  in.Key(QStringLiteral("Tab"));
  in.Type(QStringLiteral("800"));
  in.Click(app.WaitFor(QStringLiteral("fMainWorkEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainWorkEdit")));

  // A material, on its tab.
  in.Click(app.WaitFor(QStringLiteral("fMainEdit.tsValues.tab")).center());
  ASSERT_TRUE(ClickFor(in, app, QStringLiteral("fMainEdit.tbAddValue"),
                       QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1")));
  r = app.WaitFor(QStringLiteral("fMainStockMoveEdit.DBLookupComboboxEh1"));
  ASSERT_FALSE(r.isEmpty());
  in.Click(QPoint(r.left() + 20, r.center().y()));
  in.Type(QStringLiteral("Аккумулятор X"));
  // The item list dropped down as it was typed: Enter takes the item.
  QThread::msleep(300);
  in.Key(QStringLiteral("Return"));
  QThread::msleep(300);
  TypeInto(in, app, QStringLiteral("fMainStockMoveEdit.DBEditEh1"), QStringLiteral("1"));
  TypeInto(in, app, QStringLiteral("fMainStockMoveEdit.DBEditEh2"), QStringLiteral("700"));
  TypeInto(in, app, QStringLiteral("fMainStockMoveEdit.DBEditEh3"), QStringLiteral("1300"));
  in.Click(app.WaitFor(QStringLiteral("fMainStockMoveEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainStockMoveEdit")));
  ScreenShot(QStringLiteral("e2e-order-editor.png"));
  in.Click(app.WaitFor(QStringLiteral("fMainEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainEdit")));

  // The order in the database: the client, the user, the model; its work,
  // its write-off document and the material line.
  const int id = Sql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  ASSERT_EQ(id, before + 1);
  EXPECT_EQ(Sql(QStringLiteral("SELECT client_id, user_id, model, defect FROM main WHERE id=%1").arg(id)).toStdString(),
            "2\t2\tGalaxy S21\tНе заряжается");
  EXPECT_EQ(
      Sql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(id)).toStdString(),
      "3\t1\t800");
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*), MIN(moveIn) FROM stock WHERE main_id=%1").arg(id)).toStdString(),
            "1\t0");
  EXPECT_EQ(Sql(QStringLiteral("SELECT sm.value_id, sm.quantity, sm.buyPrice, sm.price FROM stockmove sm JOIN stock s "
                               "ON s.id=sm.stock_id WHERE s.main_id=%1")
                    .arg(id))
                .toStdString(),
            "4\t1\t700\t1300");

  // "Печать" → "Акт приемки" for the order the list stands on (the new one:
  // its number is on the act); Ctrl+P, the print dialog's OK onto the PDF
  // printer (the default one where no CUPS queue is), the file named in its
  // dialog.
  // (The menu is opened again when the first item was not taken: a menu
  // opened as the machine is busy may show after the keys came.)
  r = app.WaitFor(QStringLiteral("fMain.tbPrint"));
  for (int i = 0; i < 3 && !app.Shows(QStringLiteral("TfrxPreviewForm"), 0); ++i) {
    in.Click(QPoint(r.right() - 4, r.center().y()));
    QThread::msleep(500);
    in.Key(QStringLiteral("Down"));
    in.Key(QStringLiteral("Return"));
    app.Shows(QStringLiteral("TfrxPreviewForm"), 4000);
  }
  ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPreviewForm")).isEmpty());
  QThread::msleep(1500);
  const QString shot = ScreenShot(QStringLiteral("e2e-intake-act-preview.png"));
  in.Key(QStringLiteral("ctrl+p"));
  ASSERT_FALSE(app.WaitFor(QStringLiteral("TfrxPrintDialog")).isEmpty());
  QThread::msleep(300);
  in.Key(QStringLiteral("Return"));
  // The PDF printer's file dialog takes the keyboard.
  ASSERT_TRUE(app.WaitGone(QStringLiteral("TfrxPrintDialog")));
  {
    QElapsedTimer t;
    t.start();
    QString title;
    while (t.elapsed() < 15000) {
      title = in.FocusedTitle();
      if (!title.isEmpty() && title != QStringLiteral("Акт приемки") && title != QStringLiteral("Print")) break;
      QThread::msleep(30);
    }
    QThread::msleep(300);
  }
  const QString pdf = QDir(folder.path()).filePath(QStringLiteral("act.pdf"));
  in.Type(pdf);
  in.Key(QStringLiteral("Return"));
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(pdf) && t.elapsed() < 15000) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(pdf));
  QThread::msleep(500);
  const QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Акт приема оборудования в ремонт"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Номер заказа\\s+%1\\b").arg(id)))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Мария Кузнецова"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Galaxy S21"))) << text.toStdString();
  EXPECT_TRUE(QFile::exists(shot));

  // The preview closed, then the program (Alt+F4 each).
  in.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(app.WaitGone(QStringLiteral("TfrxPreviewForm")));
  QThread::msleep(300);
  in.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(app.Process().waitForFinished(15000));
}

// The keys that once stored wrong data, given to the real program through
// the X server: Enter in the user box at sign-in, in the order editor's
// client box and in the work dialog's list moves on instead of pressing
// "Ok"; a quantity of 0 is refused with the program's own message box,
// which Enter closes, and the dialog stays open; a price typed with a
// point is stored as typed; a date typed in part is refused. Each step is
// read back from the database.
TEST(EndToEnd, KeysThatOnceStoredWrongDataNoLongerDo) {
  QUORVEL_REQUIRE_DB();
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display (run under scripts/desktop)";
  XTestInput in;
  ASSERT_TRUE(in.Valid()) << "no XTEST extension on the display";
  TestDatabase::Reset();
  const int before = Sql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  const int works = Sql(QStringLiteral("SELECT COUNT(*) FROM works")).toInt();
  QTemporaryDir folder;
  Program app(folder);
  auto waitTitle = [&](const QString& Title) {
    QElapsedTimer t;
    t.start();
    while (in.FocusedTitle() != Title && t.elapsed() < 15000) QThread::msleep(30);
    return in.FocusedTitle() == Title;
  };

  // Sign in: the user's letters, Enter moves on to the password (the
  // program does not end with "Неверный пароль"), the password, Enter.
  QRect r = app.WaitFor(QStringLiteral("fLogin.DBLookupComboboxEh1"), 30000);
  ASSERT_FALSE(r.isEmpty());
  in.Click(QPoint(r.left() + 20, r.center().y()));
  in.Type(QStringLiteral("Ив"));
  in.Key(QStringLiteral("Return"));
  QThread::msleep(300);
  ASSERT_TRUE(app.Running()) << "Enter in the user box signed in with an empty password";
  ASSERT_TRUE(app.Map().count(QStringLiteral("fLogin"))) << "the sign-in closed on Enter in the user box";
  in.Type(QStringLiteral("1234"));
  in.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fLogin")));

  // A new order: the client by its first letters and Enter; the order is
  // not saved by that Enter.
  ASSERT_TRUE(ClickFor(in, app, QStringLiteral("fMain.tbAdd"), QStringLiteral("fMainEdit.DBLookupComboboxEh3")));
  QThread::msleep(300);
  in.Type(QStringLiteral("Мария"));
  in.Key(QStringLiteral("Return"));
  QThread::msleep(400);
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainEdit"))) << "Enter in the client box closed the editor";
  EXPECT_EQ(before, Sql(QStringLiteral("SELECT MAX(id) FROM main")).toInt()) << "Enter saved a half-filled order";

  // The intake date typed in part: refused with a message, the editor open.
  TypeInto(in, app, QStringLiteral("fMainEdit.DBDateTimeEditEh1"), QString());
  in.Key(QStringLiteral("ctrl+a"));
  in.Type(QStringLiteral("1"));
  in.Key(QStringLiteral("Tab"));
  EXPECT_TRUE(waitTitle(QStringLiteral("Quorvel"))) << "no message for a date typed in part";
  ScreenShot(QStringLiteral("e2e-date-refused.png"));
  in.Key(QStringLiteral("Return"));
  QThread::msleep(300);
  in.Key(QStringLiteral("ctrl+a"));
  in.Type(QStringLiteral("15032025103000"));
  TypeInto(in, app, QStringLiteral("fMainEdit.DBEditEh4"), QStringLiteral("Galaxy A12"));

  // A work: the order saved first; the work chosen by typing and Enter, which
  // moves on to the quantity; a quantity of 0 and Enter: the message, closed
  // by Enter, the dialog still open; then 2 and a price with a point.
  in.Click(app.WaitFor(QStringLiteral("fMainEdit.tbAddWork")).center());
  EXPECT_TRUE(waitTitle(QStringLiteral("Подтверждение"))) << "no question to save the order first";
  in.Key(QStringLiteral("Return"));
  r = app.WaitFor(QStringLiteral("fMainWorkEdit.DBLookupComboboxEh1"));
  ASSERT_FALSE(r.isEmpty());
  QThread::msleep(300);
  in.Type(QStringLiteral("Замена ак"));
  in.Key(QStringLiteral("Return"));
  QThread::msleep(300);
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainWorkEdit"))) << "Enter in the work box closed the dialog";
  in.Type(QStringLiteral("0"));
  in.Key(QStringLiteral("Return"));
  EXPECT_TRUE(waitTitle(QStringLiteral("Quorvel"))) << "no message for a quantity of 0";
  ScreenShot(QStringLiteral("e2e-quantity-refused.png"));
  in.Key(QStringLiteral("Return"));
  QThread::msleep(400);
  ASSERT_TRUE(app.Map().count(QStringLiteral("fMainWorkEdit"))) << "the dialog closed on a refused quantity";
  EXPECT_EQ(works, Sql(QStringLiteral("SELECT COUNT(*) FROM works")).toInt());
  in.Key(QStringLiteral("ctrl+a"));
  in.Type(QStringLiteral("2"));
  in.Key(QStringLiteral("Tab"));
  in.Type(QStringLiteral("6500.75"));
  in.Key(QStringLiteral("Return"));
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainWorkEdit")));
  in.Click(app.WaitFor(QStringLiteral("fMainEdit.btnOk")).center());
  ASSERT_TRUE(app.WaitGone(QStringLiteral("fMainEdit")));

  const int id = Sql(QStringLiteral("SELECT MAX(id) FROM main")).toInt();
  ASSERT_EQ(id, before + 1);
  EXPECT_EQ(Sql(QStringLiteral("SELECT client_id, model, date FROM main WHERE id=%1").arg(id)).toStdString(),
            "2\tGalaxy A12\t2025-03-15 10:30:00");
  EXPECT_EQ(
      Sql(QStringLiteral("SELECT fixprice_id, quantity, price FROM works WHERE main_id=%1").arg(id)).toStdString(),
      "3\t2\t6500.75");
  in.Key(QStringLiteral("alt+F4"));
  EXPECT_TRUE(app.Process().waitForFinished(15000));
}
