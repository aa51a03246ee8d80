#pragma once
// Test support for the UI layer: a QApplication on the virtual X server,
// helpers to look at pixels, input as the window system gives it, scripted
// message-box answers and grabbing controls into images.
//
// Input. The tests run on a virtual desktop with a window manager
// (scripts/test), and input takes the way the user's does:
//
//   UiTest::Click(Edit, 10, 5);            // through the window: what lies
//                                          // at the point (or holds the
//                                          // mouse, or a popup) gets it
//   UiTest::Key(Edit, Qt::Key_End);        // to the focused widget of
//                                          // Edit's window
//   ASSERT_EQ(UiTest::FocusedControl(), Edit);
//
// Mouse input goes to the window that holds the control, at the control's
// point: the widget under it receives it unless the mouse is grabbed or an
// application popup (a menu) is open, enter and leave follow, and a press
// focuses what it lands on, exactly as for a press on the screen. Keys go to
// the window too and reach whatever has the keyboard there (its focused
// widget, a popup that grabbed the keyboard, an open menu), not necessarily
// the control named: keyboard tests focus first and assert FocusedControl().
// The control's window need not be active, but must be shown for the mouse.
//
// UiTest::Direct:: has the same calls delivered straight to the control's
// own widget, past the window system (no grabs, popups, activation or
// enter/leave), for unit-level checks of one control's handlers. Perform*
// sends the messages themselves.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QStringList>

#include <string>

class QApplication;
class QObject;
class TCustomForm;
class QWidget;
class QWindow;

class QScrollBar;

namespace UiTest {

// Starts the application object once (xcb platform under Xvfb, or whatever
// QT_QPA_PLATFORM names) and returns it.
QApplication* EnsureApplication();
// Runs pending events (posted messages, timers that are due, paints).
void ProcessEvents();
// Runs the event loop for Ms milliseconds.
void Wait(int Ms);
// Runs events until Pred is true or TimeoutMs passes; returns Pred().
bool WaitFor(const std::function<bool()>& Pred, int TimeoutMs = 2000);
// How long a walk waits for a window to have the keyboard before it gives
// up and fails, saying what had it: long, as it only delays a failing test.
constexpr int KeyboardWaitMs = 20000;

// The colour of a pixel of an image as a TColor ($BBGGRR).
TColor PixelAt(const QImage& Image, int X, int Y);
// How many pixels of R (clipped to the image) have exactly Color.
int CountColor(const QImage& Image, const TRect& R, TColor Color);
// The bounding box of the pixels in R that differ from Background (empty when none).
TRect InkBounds(const QImage& Image, const TRect& R, TColor Background);

// How many pixels of R are reddish (red above green and blue by more than
// 40): text in a red or maroon font, its smoothed edges over any background
// included.
int CountReddish(const QImage& Image, const TRect& R);

// A JPEG file of 12 x 9 pixels whose frame header claims Width x Height: at
// 65,000 a side neither the whole picture nor a reduced decode of it fits
// the decoder's allocation limit, so it cannot be decoded at all.
QByteArray JpegClaiming(int Width, int Height);

// ---- input through the window system -------------------------------------
// Whether the object that has the application's keyboard focus takes an
// input method, asked as the platform's input method asks it.
bool InputMethodOnAtFocus();
// Mouse at client point (X, Y) of the control, given to its window.
void MouseDown(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseUp(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
// Held: the buttons held down while moving (a drag).
void MouseMove(TControl* C, int X, int Y, Qt::MouseButtons Held = {}, Qt::KeyboardModifiers M = {});
void Click(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
// A click in the middle of the control (a button, a check box).
void Click(TControl* C);
// Press, release, second press reported as a double click, release.
void DoubleClick(TControl* C, int X, int Y);
void Wheel(TControl* C, int X, int Y, int Delta, Qt::KeyboardModifiers M = {});
// A key press and release with its text, given to the window of C; the
// modifiers go down before the key and up after it, one by one, as on a
// keyboard.
void Key(TWinControl* C, int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = {});
// One key going down or up alone (a modifier held across clicks: the grid
// sorts by the columns Ctrl-clicked once Ctrl goes up).
void KeyDown(TWinControl* C, int QtKey, Qt::KeyboardModifiers M = {}, const QString& Text = QString());
void KeyUp(TWinControl* C, int QtKey, Qt::KeyboardModifiers M = {}, const QString& Text = QString());
// The same input at point P of any widget (a native part of a control, a
// menu, a calendar's view), given to that widget's window.
void MouseDownAt(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseUpAt(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseMoveAt(QWidget* W, QPoint P, Qt::KeyboardModifiers M = {});
void ClickAt(QWidget* W, QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void KeyTo(QWidget* W, int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = {});
// The input's clock (ms, the window system's timestamps): the time of the
// last input given.
ulong InputTime();
// A left press and release at point P of W at input time Time (a time not
// before InputTime(); the input given after goes on from it): two presses
// at chosen times make a double click by their timing alone.
void ClickAtTime(QWidget* W, QPoint P, ulong Time);
// A left press and release at client point (X, Y) of the control, queued for
// the widget under the point as the window system queues them, and not yet
// delivered: the next run of the event loop gives them.
void PostClick(TControl* C, int X, int Y);
// Files dragged from outside and dropped at point P of W: the drag enters at
// P, the drop follows when the enter was accepted.
struct DropResult {
  bool EnterAccepted = false;
  bool DropAccepted = false;
};
DropResult DropFiles(QWidget* W, QPoint P, const QStringList& Files);
void KeyUpTo(QWidget* W, int QtKey, Qt::KeyboardModifiers M = {});
// Types the text into the window of C, a key per character.
void Type(TWinControl* C, const QString& Text);
// The key code the keyboard sends with a character (Qt's codes of the
// printable ASCII characters are their upper-case codes).
int KeyOf(QChar Ch);

// The control that has the keyboard focus (the one whose widget, or a
// native widget inside it, is focused); nullptr when none has.
TWinControl* FocusedControl();
// Waits until the control's window takes the user's input: no other modal
// window holds it, and the window manager has made the window active (asked
// to when it leaves it inactive once shown, as a click on the window would;
// the X focus given again when the X server gives the window the keys but
// the toolkit let the focus-in go by). A failure says what had the keyboard
// instead (KeyboardState).
testing::AssertionResult WindowReady(TControl* C, int TimeoutMs = KeyboardWaitMs);
// Focuses the control and waits until it has the keyboard: its window ready
// (WindowReady) and the focus on the control (given again while the
// activation restores another). A failure says what had the keyboard.
testing::AssertionResult FocusAndWait(TWinControl* C, int TimeoutMs = KeyboardWaitMs);
// Whether the window holding W has the keyboard: the X server gives the
// keys to it, and the toolkit has taken that in (it is the toolkit's focus
// window and active window).
bool WindowHasKeyboard(QWidget* W);
// Whether the control's window has the keyboard and the control the focus
// there: where the user's keys go now.
bool HasKeyboard(TWinControl* C);
// What has the keyboard now, for a wait's failure: the window the X server
// gives keys to, the toolkit's focus window, focused widget and control,
// the active window, the active modal window and the open popup, and the
// last focus changes and window mappings the X server reported.
std::string KeyboardState();
// A widget or window by its class and name, the control it stands for and
// its window's title ("none" for nullptr).
std::string Describe(QObject* O);
// Shows the form, makes it the active window and waits until it has the
// keyboard (WindowHasKeyboard); false when it never had.
bool ShowAndActivate(TWinControl* Form, int TimeoutMs = KeyboardWaitMs);
// Shows the form with ShowModal and runs Steps inside its modal loop, once the
// window manager has given it the keyboard (a step that fails ends
// Steps early, as a failed ASSERT does). The form is closed after Steps
// unless they closed it; the answer is ShowModal's. Input given meanwhile
// meets the modality the user meets: windows outside the modal one take none.
int RunModal(TCustomForm* Form, const std::function<void()>& Steps, int TimeoutMs = KeyboardWaitMs);
// The frame the window manager put around the top-level window W and the
// window's own area, on the screen as the X server has them now (the
// toolkit learns of a frame late, and may keep a frame of none): an empty
// rectangle when W has no window; the window's area alone while the window
// manager has not framed it.
QRect FrameOnScreen(QWidget* W);
QRect ClientOnScreen(QWidget* W);
// Puts the real pointer in the screen's bottom-right corner, away from every
// window a test shows, and waits until the X server has it there: the
// window system then makes no input from it for the test's windows (a
// window mapped or moved under the pointer is entered, and hears where the
// pointer is), whatever input earlier tests left it with. False when the
// pointer never got there.
bool ParkPointer();
// Whether the window manager has made W the active window: the root
// window's _NET_ACTIVE_WINDOW names it (the window manager sets it as it
// gives W the focus and draws W's frame as the active one).
bool WindowManagerActive(QWidget* W);
// The window (top-level) that holds the control, its handle made when missing.
QWindow* WindowOf(TControl* C);
// The control's client point in its window's coordinates.
QPoint PointInWindow(TControl* C, int X, int Y);

// ---- input straight to the control's widget ------------------------------
namespace Direct {
void MouseDown(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseUp(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseMove(TControl* C, int X, int Y, Qt::MouseButtons Held = {}, Qt::KeyboardModifiers M = {});
void Click(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton);
void DoubleClick(TControl* C, int X, int Y);
void Wheel(TControl* C, int X, int Y, int Delta, Qt::KeyboardModifiers M = {});
void Key(TWinControl* C, int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = {});
void Type(TWinControl* C, const QString& Text);
}  // namespace Direct

// ---- input as messages ------------------------------------------------------
void PerformClick(TControl* C, int X, int Y);
void PerformKey(TWinControl* C, Word VK, QChar Ch = QChar());

// Grabs what the control shows now into an image (its client area for
// windowed controls, with the frame when WithFrame).
QImage Grab(TControl* C, bool WithFrame = false);
// What the screen shows of the control's client area now, read back from
// the display (popups and windows above it included).
QImage OnScreen(TWinControl* C);
// Where a vertical scroll bar's part (QStyle::SC_ScrollBarSlider, the thumb;
// SC_ScrollBarGroove, ...) stands now, in the bar's own coordinates.
QRect VertScrollBarPart(QScrollBar* Bar, int Part);
// How many pixels of the vertical scroll bar Bar, as the screen shows it,
// differ from Plain (a plain QScrollBar beside it) given Bar's size,
// palette, range, page and position and shown at At of its parent; -1 when
// the two were not both drawn (the thumb standing out of the groove) and
// alike within the wait.
int ScrollBarPixelsApartFromPlain(QScrollBar* Bar, QScrollBar& Plain, const QPoint& At);

// ---- scripted dialogs -------------------------------------------------------
// Installed while alive: answers message boxes, input boxes and file dialogs
// in order from the scripted answers and records what was asked. A prompt
// without an answer fails the test and answers "cancel".
class ScriptedDialogs : public TDialogService {
 public:
  struct Shown {
    String Kind;  // "MessageBox", "MessageDlg", "InputQuery", "FileDialog"
    String Caption;
    String Text;
    UINT Flags = 0;
    TMsgDlgType DlgType = mtCustom;
    TMsgDlgButtons Buttons;
    // A file dialog's: the name it proposed and its options.
    String FileName;
    TOpenOptions Options;
  };
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs& Answer(int Result);                           // message boxes and dialogs
  ScriptedDialogs& AnswerInput(bool Ok, const String& Value);    // input boxes
  ScriptedDialogs& AnswerFile(bool Ok, const String& FileName);  // file dialogs
  const std::vector<Shown>& History() const { return FShown; }
  int Pending() const { return int(FAnswers.size()); }

  int MessageBox(const String& Text, const String& Caption, UINT Flags) override;
  int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) override;
  bool InputQuery(const String& Caption, const String& Prompt, String& Value) override;
  bool FileDialog(TFileDialogRequest& Request) override;

 private:
  struct AnswerItem {
    int Result = 0;
    bool Ok = false;
    String Value;
  };
  bool Next(AnswerItem& A, const String& What);
  std::vector<AnswerItem> FAnswers;
  std::vector<Shown> FShown;
  std::shared_ptr<TDialogService> FPrevious;
};

}  // namespace UiTest

// Base fixture of UI tests: makes sure the application exists.
class UiTestBase : public ::testing::Test {
 protected:
  void SetUp() override { UiTest::EnsureApplication(); }
};
