#pragma once
// The real program driven from outside: it runs in a folder of its own
// beside a Config.ini for the test database and keeps its controls'
// rectangles in ui.map (QUORVEL_UI_MAP, app/UiMap.h); the test reads them,
// gives keys and mouse through the X server (XTestInput) and waits for what
// each step needs to see. Nothing waits a fixed time: a step polls the map,
// the focused window or the database until its condition holds.

#include "tests/support/db/TestDatabase.h"
#include "tests/support/xtest/XTestInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <map>
#include <vector>

// The whole screen as the X server shows it now.
inline QImage E2EScreenImage() {
  static int argc = 1;
  static char arg0[] = "app_e2e";
  static char* argv[] = {arg0, nullptr};
  static QGuiApplication* app = qGuiApp ? nullptr : new QGuiApplication(argc, argv);
  (void)app;
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Polls Condition every 30 ms until it holds or Ms pass; whether it held.
inline bool E2EWaitUntil(const std::function<bool()>& Condition, int Ms = 15000) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (Condition()) return true;
    if (t.elapsed() >= Ms) return false;
    QThread::msleep(30);
  }
}

// The whole screen into the screenshots folder (QUORVEL_SCREENSHOTS, else
// the temporary folder); returns the file's path. The picture is taken once
// the screen stands still (four looks in a row alike, for at most 3 s): a
// window just shown is photographed with its first picture drawn, not as
// the empty frame the window manager maps before the program paints it.
inline QString E2EScreenShot(const QString& Name) {
  const QByteArray dir = qgetenv("QUORVEL_SCREENSHOTS");
  const QString path = QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)).filePath(Name);
  QImage shot = E2EScreenImage();
  int alike = 0;
  E2EWaitUntil(
      [&] {
        QImage again = E2EScreenImage();
        alike = again == shot ? alike + 1 : 0;
        shot = std::move(again);
        return alike >= 3;
      },
      3000);
  shot.save(path);
  return path;
}

inline QString E2ESql(const QString& Statement) { return TestDatabase::Sql(Statement).trimmed(); }

// One row of a list, one command of a menu or one button of a message box,
// as the map gives it.
struct E2EMapItem {
  QRect Rect;
  QString Text;
};

class E2EProgram {
 public:
  explicit E2EProgram(const QTemporaryDir& Folder) : FFolder(Folder.path()) {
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
    // The desktop of a Russian shop: its dates, numbers and money.
    env.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LANGUAGE"));
    FProcess.setProcessEnvironment(env);
    FProcess.setWorkingDirectory(FFolder);
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess.start(program, {});
    FProcess.waitForStarted(10000);
  }
  ~E2EProgram() {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.terminate();
      if (!FProcess.waitForFinished(5000)) FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  E2EProgram(const E2EProgram&) = delete;
  E2EProgram& operator=(const E2EProgram&) = delete;

  QString Folder() const { return FFolder; }
  QString MapPath() const { return QDir(FFolder).filePath(QStringLiteral("ui.map")); }

  // The rectangles written last, by name (item lines left out).
  std::map<QString, QRect> Map() const {
    std::map<QString, QRect> map;
    for (const QStringList& w : Lines())
      if (w.size() == 5) map[w[0]] = QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    return map;
  }

  // The items of a list, a menu or a message box ("<List>.item" lines), in
  // the order written (rows from the top, commands from the left or the top).
  std::vector<E2EMapItem> Items(const QString& List) const {
    std::vector<E2EMapItem> items;
    const QString name = List + QStringLiteral(".item");
    for (const QStringList& w : Lines())
      if (w.size() >= 5 && w[0] == name)
        items.push_back({QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt()),
                         QStringList(w.mid(5)).join(QLatin1Char(' '))});
    return items;
  }

  // The first item of List whose text starts with Text, once it shows (an
  // empty rectangle and a failure after Ms).
  QRect WaitItem(const QString& List, const QString& Text, int Ms = 15000) const {
    // The rectangle once it has stood still for a while: a window the window
    // manager is still framing or placing moves its rows by a title bar's
    // height, and a click on a rectangle read before that lands a row off.
    QRect found, last;
    QElapsedTimer still;
    E2EWaitUntil(
        [&] {
          QRect now;
          for (const E2EMapItem& i : Items(List))
            if (i.Text.startsWith(Text) && !i.Rect.isEmpty()) {
              now = i.Rect;
              break;
            }
          if (now != last) {
            last = now;
            still.start();
            return !Running();
          }
          if (now.isEmpty() || still.elapsed() < 300) return !Running();
          found = now;
          return true;
        },
        Ms);
    if (found.isEmpty())
      ADD_FAILURE() << "no \"" << Text.toStdString() << "\" in " << List.toStdString() << " ("
                    << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return found;
  }

  // The control's rectangle once it shows (an empty one and a failure after Ms).
  QRect WaitFor(const QString& Name, int Ms = 15000) const {
    QRect found;
    E2EWaitUntil(
        [&] {
          const auto map = Map();
          const auto it = map.find(Name);
          if (it != map.end()) found = it->second;
          return it != map.end() || !Running();
        },
        Ms);
    if (found.isNull())
      ADD_FAILURE() << "no " << Name.toStdString() << " on the screen ("
                    << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return found;
  }

  // Waits until the control no longer shows (or the program has ended).
  bool WaitGone(const QString& Name, int Ms = 15000) const {
    if (E2EWaitUntil([&] { return !Map().count(Name) || !Running(); }, Ms)) return true;
    ADD_FAILURE() << Name.toStdString() << " stays on the screen ("
                  << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return false;
  }

  // Whether the control shows within Ms (no failure when not).
  bool Shows(const QString& Name, int Ms) const {
    return E2EWaitUntil([&] { return Map().count(Name) > 0; }, Ms);
  }

  // The text of the first "<List>.item" line, empty when there is none.
  QString ItemText(const QString& List) const {
    const std::vector<E2EMapItem> items = Items(List);
    return items.empty() ? QString() : items.front().Text;
  }

  // The named control that has the keyboard ("<form>.<control>"), empty
  // when none.
  QString Focused() const { return ItemText(QStringLiteral("focus")); }

  // The text of the control that has the keyboard.
  QString FocusedText() const { return ItemText(QStringLiteral("focus.text")); }

  // What the message box that shows says (empty when none shows).
  QString MessageText() const { return ItemText(QStringLiteral("message.text")); }

  // The title of the toolkit's dialog that shows (a file dialog), and what
  // its text field holds (the file's name).
  QString DialogTitle() const { return ItemText(QStringLiteral("dialog.title")); }
  QString DialogText() const { return ItemText(QStringLiteral("dialog.text")); }

  // Whether any drop-down list, menu or message box shows now.
  bool AnyPopup() const {
    for (const auto& [name, rect] : Map())
      if (name.endsWith(QStringLiteral(".list")) || name == QStringLiteral("menu") ||
          name == QStringLiteral("popup") || name == QStringLiteral("message"))
        return true;
    return false;
  }

  // (The state is looked at anew: no event loop runs in the test to tell
  // QProcess that the program ended.)
  bool Running() const {
    if (FProcess.state() == QProcess::Running) FProcess.waitForFinished(0);
    return FProcess.state() == QProcess::Running;
  }
  QProcess& Process() { return FProcess; }

 private:
  std::vector<QStringList> Lines() const {
    std::vector<QStringList> lines;
    QFile file(MapPath());
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
      if (!line.isEmpty()) lines.push_back(line.split(QLatin1Char(' ')));
    return lines;
  }

  QString FFolder;
  mutable QProcess FProcess;
};

// Waits until the window that has the keyboard carries Title (a failure
// after Ms).
inline bool E2EWaitTitle(XTestInput& In, const QString& Title, int Ms = 15000) {
  if (E2EWaitUntil([&] { return In.FocusedTitle() == Title; }, Ms)) return true;
  ADD_FAILURE() << "the keyboard is not in \"" << Title.toStdString() << "\" but in \""
                << In.FocusedTitle().toStdString() << "\" (" << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString()
                << ")";
  return false;
}

// Waits until the window of Form has the keyboard and the map puts it where
// the X server has it: the window manager has placed it, so a click aimed
// by the map lands in it (one aimed before could land on the window's
// frame, whose menu then keeps every click and key).
inline bool E2EWaitPlaced(XTestInput& In, const E2EProgram& App, const QString& Form) {
  QRect mapped, placed;
  if (E2EWaitUntil([&] {
        const std::map<QString, QRect> map = App.Map();
        const auto it = map.find(Form);
        mapped = it == map.end() ? QRect() : it->second;
        placed = In.FocusedRect();
        return !mapped.isEmpty() && placed.contains(mapped.topLeft());
      }))
    return true;
  ADD_FAILURE() << Form.toStdString() << " is not where the keyboard is (the map has it at " << mapped.x() << ","
                << mapped.y() << ", the window that has the keyboard is at " << placed.x() << "," << placed.y() << " "
                << placed.width() << "x" << placed.height() << ", "
                << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
  return false;
}

// Types Path into the name field of the file dialog that shows, once the
// window manager has given the dialog the keyboard (keys typed before go to
// the window the dialog was opened from), and waits until the field holds
// it: a failure says what it holds instead. With Over, a name the dialog
// proposes is selected whole (Ctrl+A) and typed over.
inline bool E2ETypeFileName(XTestInput& In, const E2EProgram& App, const QString& Path, bool Over = false) {
  if (App.WaitFor(QStringLiteral("dialog")).isEmpty()) return false;
  QString title;
  if (!E2EWaitUntil([&] {
        title = App.DialogTitle();
        return !title.isEmpty() && In.FocusedTitle() == title;
      })) {
    ADD_FAILURE() << "the file dialog \"" << title.toStdString() << "\" never had the keyboard (it is in \""
                  << In.FocusedTitle().toStdString() << "\", "
                  << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return false;
  }
  if (Over) In.Key(QStringLiteral("ctrl+a"));
  In.Type(Path);
  if (E2EWaitUntil([&] { return App.DialogText() == Path; })) return true;
  ADD_FAILURE() << "the file dialog's name field holds \"" << App.DialogText().toStdString() << "\", not \""
                << Path.toStdString() << "\" (" << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString()
                << ")";
  return false;
}

// Clicks the control until Then shows (a window just shown may not take
// the first click while the window manager is still placing it).
inline bool E2EClickFor(XTestInput& In, const E2EProgram& App, const QString& Control, const QString& Then) {
  for (int i = 0; i < 4; ++i) {
    const QRect r = App.WaitFor(Control);
    if (r.isEmpty()) return false;
    In.Click(r.center());
    // A window that reads its lists from the server as it opens may take
    // seconds on a loaded machine before it shows.
    if (App.Shows(Then, 8000)) return true;
  }
  ADD_FAILURE() << "a click on " << Control.toStdString() << " showed no " << Then.toStdString();
  return false;
}

// Clicks the item of List whose text starts with Text (a list row, a menu
// command, a message box button) and waits until the list has closed. The
// item is looked up and clicked again while the list stays: a window just
// shown may not take the first click while the window manager is still
// placing it. (A form's menu bar, "<form>.menu", stays: its item is
// clicked once.)
inline bool E2EClickItem(XTestInput& In, const E2EProgram& App, const QString& List, const QString& Text) {
  const bool bar = List.endsWith(QStringLiteral(".menu"));
  for (int i = 0; i < (bar ? 1 : 3); ++i) {
    const QRect r = App.WaitItem(List, Text);
    if (r.isEmpty()) return false;
    In.Click(r.center());
    if (E2EWaitUntil([&] { return !App.Map().count(List) || !App.Running(); }, 2500)) return true;
  }
  return App.WaitGone(List);
}

// A choice by the mouse: the box's drop-down button (Button, counted from
// the left) clicked until its list shows, then the row whose text starts
// with Text clicked; the list closes.
inline bool E2EChoose(XTestInput& In, const E2EProgram& App, const QString& Box, const QString& Text,
                      int Button = 1) {
  E2EWaitUntil([&] { return !App.AnyPopup(); });
  if (!E2EClickFor(In, App, Box + QStringLiteral(".button%1").arg(Button), Box + QStringLiteral(".list")))
    return false;
  return E2EClickItem(In, App, Box + QStringLiteral(".list"), Text);
}

// A click into a field once no popup shows (a list that is closing would
// take the click), until the field has the keyboard (a window just shown
// may not take the first click while the window manager is still placing
// it); then the text typed there.
inline bool E2ETypeInto(XTestInput& In, const E2EProgram& App, const QString& Field, const QString& Text) {
  E2EWaitUntil([&] { return !App.AnyPopup(); });
  bool focused = false;
  for (int i = 0; i < 4 && !focused; ++i) {
    const QRect r = App.WaitFor(Field);
    if (r.isEmpty()) return false;
    In.Click(r.center());
    focused = E2EWaitUntil([&] { return App.Focused() == Field; }, 5000);
  }
  if (!focused) {
    ADD_FAILURE() << "a click into " << Field.toStdString() << " left the keyboard in "
                  << App.Focused().toStdString() << " ("
                  << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return false;
  }
  In.Type(Text);
  return true;
}

// Output of a tool (pdftotext) run to its end.
inline QString E2ETool(const QString& Name, const QStringList& Args) {
  QProcess p;
  p.start(Name, Args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Waits until a PDF the program writes is there whole (pdfinfo reads it),
// then returns its text. A message the program shows instead ends the wait
// with a failure that quotes it.
inline QString E2EWaitPdfText(const E2EProgram& App, const QString& Pdf, int Ms = 20000) {
  QString message;
  const bool written = E2EWaitUntil(
      [&] {
        message = App.MessageText();
        if (!message.isEmpty()) return true;
        if (!QFile::exists(Pdf)) return false;
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {Pdf});
        p.waitForFinished(10000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
      },
      Ms);
  if (!written || !message.isEmpty()) {
    ADD_FAILURE() << "no PDF in " << Pdf.toStdString() << " ("
                  << (message.isEmpty() ? std::string("no message")
                                        : "the program says \"" + message.toStdString() + '"')
                  << ", " << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return QString();
  }
  return E2ETool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
}

// ---- what a report preview shows -------------------------------------------

// The preview's page view as the screen showed it: the screen's picture,
// where the view was and where the first page stood (screen pixels).
struct E2EPreviewShot {
  QImage Screen;
  QRect View, Page;
};

// The screen once the preview's build has ended (its "Print" enabled) and
// its first page stands still on the screen: the map gives the view and the
// page, and three pictures of the view in a row are alike (the build's last
// drawing has reached the screen). Taken before the preview is printed
// (printing draws the pages anew); empty after Ms.
inline E2EPreviewShot E2EStillPreview(const E2EProgram& App, int Ms = 15000) {
  if (App.WaitItem(QStringLiteral("TfrxPreviewForm.hint"), QStringLiteral("Print")).isEmpty()) return {};
  E2EPreviewShot shot;
  QImage last;
  int alike = 0;
  E2EWaitUntil(
      [&] {
        const std::map<QString, QRect> map = App.Map();
        const auto view = map.find(QStringLiteral("TfrxPreviewForm.pages"));
        QRect page;
        for (const E2EMapItem& i : App.Items(QStringLiteral("TfrxPreviewForm.pages")))
          if (i.Text == QStringLiteral("1")) page = i.Rect;
        if (view == map.end() || page.isEmpty()) return false;
        const QImage screen = E2EScreenImage();
        const QImage now = screen.copy(view->second);
        alike = now == last && view->second == shot.View && page == shot.Page ? alike + 1 : 0;
        last = now;
        shot = {screen, view->second, page};
        return alike >= 2;
      },
      Ms);
  if (alike < 2) {
    ADD_FAILURE() << "the preview's first page never stood still on the screen ("
                  << E2EScreenShot(QStringLiteral("e2e-failure.png")).toStdString() << ")";
    return {};
  }
  return shot;
}

// Whether the preview showed what was printed: every word of the PDF's
// first page that falls in the part of the page the view showed holds ink
// there on the screen (the page's points mapped onto its rectangle). A
// failure names the words the screen left blank.
inline testing::AssertionResult E2EPreviewShowsPdf(const E2EPreviewShot& Shot, const QString& Pdf) {
  if (Shot.Screen.isNull()) return testing::AssertionFailure() << "no picture of the preview";
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1"), Pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"")).match(html);
  if (!size.hasMatch()) return testing::AssertionFailure() << "no page in " << Pdf.toStdString();
  const double sx = Shot.Page.width() / size.captured(1).toDouble();
  const double sy = Shot.Page.height() / size.captured(2).toDouble();
  int seen = 0;
  QStringList blank;
  const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch w = it.next();
    const QRect r = QRectF(Shot.Page.x() + w.captured(1).toDouble() * sx, Shot.Page.y() + w.captured(2).toDouble() * sy,
                           (w.captured(3).toDouble() - w.captured(1).toDouble()) * sx,
                           (w.captured(4).toDouble() - w.captured(2).toDouble()) * sy)
                        .toAlignedRect();
    if (!Shot.View.contains(r)) continue;
    ++seen;
    bool ink = false;
    for (int y = r.top(); y <= r.bottom() && !ink; ++y)
      for (int x = r.left(); x <= r.right() && !ink; ++x) ink = qGray(Shot.Screen.pixel(x, y)) < 160;
    if (!ink) blank << w.captured(5);
  }
  if (seen > 0 && blank.isEmpty()) return testing::AssertionSuccess();
  const QByteArray dir = qgetenv("QUORVEL_SCREENSHOTS");
  const QString path = QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir))
                           .filePath(QStringLiteral("e2e-preview-failure.png"));
  Shot.Screen.save(path);
  return testing::AssertionFailure() << blank.size() << " of the " << seen
                                     << " printed words the view shows of the first page are blank on the screen: "
                                     << blank.mid(0, 30).join(QLatin1Char(' ')).toStdString() << " ("
                                     << path.toStdString() << ")";
}

// A walk through the program: skipped without the test database or the X
// display, failed without XTEST; the database reset to its sample data
// before each. In gives the walk's keys and mouse.
class E2EWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    QUORVEL_REQUIRE_DB();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display (run under scripts/desktop)";
    ASSERT_TRUE(In.Valid()) << "no XTEST extension on the display";
    TestDatabase::Reset();
  }

  XTestInput In;
};
