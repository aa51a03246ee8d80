#pragma once
// The QWidget behind a control: turns Qt events into messages (private to
// platform/ui).

#include "platform/ui/Controls.h"

#include <QCursor>
#include <QMargins>
#include <QWidget>

#include <vector>

// The cursor a control's number stands for: the desktop's own, or one a
// program registered (TScreen::SetCursors).
QCursor CursorOf(TCursor Cursor);
void SetCustomCursor(TCursor Cursor, const QCursor& Value);

class TControlWidget : public QWidget {
 public:
  TControlWidget(TControl* Control, QWidget* Parent, Qt::WindowFlags Flags = {});
  ~TControlWidget() override;

  TControl* Control() const { return FControl; }
  // The control lets go (it is being destroyed or recreated).
  void Detach() { FControl = nullptr; }
  // Sets the geometry of a window (a form, a popup) and remembers what was
  // asked for. The window system reports every request back in its own
  // time; a report of an older request that arrives after a newer one was
  // made is not the user's doing and must not undo the newer size or place.
  // R's top-left is where the window's frame (its title bar and border from
  // the window manager) begins, as a form's Left and Top are; its size is
  // the client area's.
  void SetWindowGeometry(const QRect& R);
  // The thickness of the frame the window manager puts round the window:
  // its own once the window has shown, else that of the windows shown
  // before it; none for a window without a frame (a popup, a form without
  // a border) or without a window manager.
  QMargins FrameMargins() const;
  // A window the window manager frames.
  bool Framed() const;

 protected:
  bool event(QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;

 private:
  bool Translate(QEvent* E);
  void Mouse(QEvent* E);
  void Key(QEvent* E);
  // Whether the window system's report of the window's geometry is that of
  // an older request (a Resize or a Move event).
  bool LateReport(QEvent* E);
  // The window system reported the window moved or resized: the control
  // follows (unless the report is of an older request, or the frame turned
  // out other than assumed, when the window is placed again).
  void WindowGeometryReported(QEvent* E);
  // The frame of a shown window once the window system has told it.
  QMargins KnownFrameMargins() const;
  // A window's picture in memory, new after the window was shown or
  // resized: its pages are mapped in one call before anything is drawn.
  void MapNewPicture();
  TControl* FControl;
  const void* FMappedPicture = nullptr;
  // The frame's place last asked for; whether the window system has yet to
  // show the window there; how often it was asked again.
  QPoint FAskedFrame;
  bool FPlacePending = false;
  int FPlaceTries = 0;
  // The control follows what the window system reported of the window's
  // place and size: nothing is asked back meanwhile.
  bool FFollowingWindowSystem = false;
  // Sizes and places asked for and not yet reported back, oldest first.
  std::vector<QSize> FAskedSizes;
  std::vector<QPoint> FAskedPlaces;
};

namespace UiPrivate {
// The control of a widget or of its nearest ancestor that has one.
TControl* ControlOfWidget(QWidget* W);
// Delivers a Qt key event to a windowed control as the desktop would.
bool DeliverKey(TWinControl* Control, int QtKey, Qt::KeyboardModifiers Mods, const QString& Text, bool Press,
                bool AutoRepeat);
// The current message's time.
void SetMessageTime(DWORD Time);
// Forgets queued messages and timers of a control that goes away.
void ForgetControl(TControl* Control);
// Key state bookkeeping.
void SetKeyDown(Word VK, bool Down);
// Makes the key state follow the shift keys of every input event the
// application takes (once, when the application object exists).
void InstallKeyStateWatcher();
// While one lives, GetKeyState asks the window system for the modifiers and
// the mouse buttons once (each question is a round trip to the X server), for
// code that reads several keys of one moment.
class TKeyStateSnapshot {
 public:
  TKeyStateSnapshot();
  ~TKeyStateSnapshot();
  TKeyStateSnapshot(const TKeyStateSnapshot&) = delete;
  TKeyStateSnapshot& operator=(const TKeyStateSnapshot&) = delete;
};
}  // namespace UiPrivate
