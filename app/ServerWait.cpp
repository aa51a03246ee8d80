#include "app/ServerWait.h"

#include "platform/ado/Odbc.h"
#include "platform/ui/Screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

int ServerWaitMoment = 150;

namespace {

// The action under way: when its first round trip began (-1: none since
// the event loop last ran), the round trip under way, how long the last
// one took, and the cursor it replaced while the busy one shows.
struct TServerWaitState {
  qint64 ActionStart = -1;
  qint64 Began = 0;
  qint64 LastMs = 0;
  bool Busy = false;
  TCursor Before = crDefault;
  QElapsedTimer Clock;
};

TServerWaitState& ServerWaitState() {
  static TServerWaitState state;
  return state;
}

void ActionOver() {
  TServerWaitState& s = ServerWaitState();
  s.ActionStart = -1;
  if (!s.Busy) return;
  s.Busy = false;
  // A cursor someone set meanwhile stays.
  if (Screen && Screen->Cursor() == crHourGlass) Screen->SetCursor(s.Before);
}

void ServerWaits(bool Waiting) {
  // A round trip of another thread (a report's statement run while its
  // preview window is made): that window shows the wait, and the cursor and
  // the timer belong to the program's thread.
  if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread()) return;
  TServerWaitState& s = ServerWaitState();
  if (!s.Clock.isValid()) s.Clock.start();
  const qint64 now = s.Clock.elapsed();
  if (!Waiting) {
    s.LastMs = now - s.Began;
    return;
  }
  s.Began = now;
  if (s.ActionStart < 0) {
    s.ActionStart = now;
    // The loop runs the timer once the action has handed control back.
    QTimer::singleShot(0, &ActionOver);
  }
  if (s.Busy || !Screen) return;
  if (now - s.ActionStart < ServerWaitMoment && s.LastMs < ServerWaitMoment) return;
  s.Busy = true;
  s.Before = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
}

}  // namespace

void ShowServerWaits() { InstallServerWaitSign(&ServerWaits); }

void StopShowingServerWaits() {
  InstallServerWaitSign({});
  ActionOver();
}
