#pragma once
// What the demonstration program's walks share: steps driven through the
// desktop by xdotool (which gives keys and clicks to the X server as the
// user's arrive), screenshots of the screen, and the loop that runs the
// steps one after the other from the event loop.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QApplication;
class QPoint;
class TControl;
class TForm;
class TWinControl;

struct TWalkStep {
  const char* What;
  std::function<void()> Do;
  // Holds once the step is done (checked until it holds or time runs out).
  std::function<bool()> Done;
};

// Keys separated by spaces, pressed one after the other ("ctrl+End Return").
void WalkKeys(const char* Keys);
// Text typed character by character.
void WalkType(const QString& Text);
// A click at a client point of a control, on the screen.
void WalkClickOn(TControl* C, int X, int Y);
// A click at a point of the screen; with Modifier ("ctrl", "shift") held.
void WalkClickAt(const QPoint& P);
void WalkClickAtWith(const QPoint& P, const char* Modifier);
// A click of the right button at a point of the screen.
void WalkRightClickAt(const QPoint& P);
// The left button pressed, the mouse moved, the button released: a drag.
void WalkMouseDownAt(const QPoint& P);
void WalkMouseMoveTo(const QPoint& P);
void WalkMouseUpAt(const QPoint& P);
// The whole screen into File; says whether it was saved.
void WalkScreenShot(const QString& File);
// Prints a step's outcome as "ok" or "FAIL" and counts a failure.
void WalkCheck(bool Ok, const QString& What, int& Failures);

// How a page goes on once its window is made: Form is shown with Active
// focused. A page with a walk to run (Walking) goes on with it (nullopt);
// otherwise Shot, when given, is the window's picture 300 ms after it
// showed (BeforeShot runs first) and ends the program, and without it the
// event loop runs until the window closes. Returns the exit code then.
std::optional<int> ShowDemoPage(QApplication& App, TForm* Form, TWinControl* Active, bool Walking, const QString& Shot,
                                const std::function<void()>& BeforeShot = {});

// Runs Steps from App's event loop: each step's Do, then its Done checked
// every 150 ms for up to 5 s and reported through Check with the step's name
// and State(); the first step that fails ends the walk. Returns when the
// last step is through.
void RunWalkSteps(QApplication& App, std::vector<TWalkStep>& Steps,
                  const std::function<void(bool Ok, const QString& What)>& Check,
                  const std::function<QString()>& State);
