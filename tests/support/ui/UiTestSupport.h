#pragma once
// Test support for the UI layer: a QApplication on the virtual X server,
// helpers to look at pixels, and (with the controls) input by messages,
// scripted message-box answers and grabbing controls into images.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"

#include <gtest/gtest.h>

#include <QImage>

class QApplication;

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

// The colour of a pixel of an image as a TColor ($BBGGRR).
TColor PixelAt(const QImage& Image, int X, int Y);
// How many pixels of R (clipped to the image) have exactly Color.
int CountColor(const QImage& Image, const TRect& R, TColor Color);
// The bounding box of the pixels in R that differ from Background (empty when none).
TRect InkBounds(const QImage& Image, const TRect& R, TColor Background);

// ---- input as the windowing system delivers it (Qt events to the widget) ----
// Mouse at client point (X, Y) of the control (its widget is made when missing).
void MouseDown(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseUp(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {});
void MouseMove(TControl* C, int X, int Y, Qt::MouseButtons Held = {}, Qt::KeyboardModifiers M = {});
void Click(TControl* C, int X, int Y, Qt::MouseButton B = Qt::LeftButton);
// Press, release, second press reported as a double click, release.
void DoubleClick(TControl* C, int X, int Y);
void Wheel(TControl* C, int X, int Y, int Delta, Qt::KeyboardModifiers M = {});
// A key press (and release) with its text, to the control's widget.
void Key(TWinControl* C, int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = {});

// ---- input as messages ------------------------------------------------------
void PerformClick(TControl* C, int X, int Y);
void PerformKey(TWinControl* C, Word VK, QChar Ch = QChar());

// Grabs what the control shows now into an image (its client area for
// windowed controls, with the frame when WithFrame).
QImage Grab(TControl* C, bool WithFrame = false);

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
