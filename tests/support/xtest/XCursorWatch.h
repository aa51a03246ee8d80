#pragma once
// The pointer's cursor as the X server shows it, read on a connection of
// its own, so that it can be watched from a thread of its own while the
// program's thread is busy (waiting for its database server, say):
//
//   XCursorWatch watch;                       // the display of DISPLAY
//   watch.MoveTo(QPoint(300, 200));           // the pointer over a window
//   const unsigned long normal = watch.Current();
//   watch.Start([&] { return proxy.Waiting(); });  // notes every cursor shown
//   ...                                       // the program works
//   std::set<unsigned long> waiting;          // those shown while it waited
//   const std::set<unsigned long> seen = watch.Stop(&waiting);
//
// A cursor is known by a number made of its picture (XFixes gives it): the
// same cursor has the same number whenever it shows, another one another.

#include "platform/rtl/OwnedPtr.h"

#include <QPoint>

#include <functional>
#include <set>

struct _XDisplay;

class XCursorWatch {
 public:
  XCursorWatch();
  ~XCursorWatch();
  XCursorWatch(const XCursorWatch&) = delete;
  XCursorWatch& operator=(const XCursorWatch&) = delete;

  // The display opened and its XFixes extension there.
  bool Valid() const { return FDisplay && FFixes; }
  // Moves the pointer to a point of the screen (no button, no key).
  void MoveTo(QPoint P);
  // The number of the cursor shown now (0 when not Valid).
  unsigned long Current();
  // Notes the cursors shown from now on (the X server tells each change to
  // a thread of its own) until Stop, which returns them, the one shown at
  // Start among them, and in SeenWhile those that came while While (asked
  // on that thread as each change comes) said true.
  void Start(std::function<bool()> While = {});
  std::set<unsigned long> Stop(std::set<unsigned long>* SeenWhile = nullptr);

  class TWatcher;

 private:
  _XDisplay* FDisplay = nullptr;
  bool FFixes = false;
  TOwnedPtr<TWatcher> FWatcher;
};
