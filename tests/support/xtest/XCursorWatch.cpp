#include "tests/support/xtest/XCursorWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

namespace {

// The cursor shown now, known by its picture (its size, hot spot and
// pixels): the server numbers each cursor it shows anew, so the same
// picture comes back under other serial numbers.
unsigned long CursorSerialOf(Display* D) {
  XFixesCursorImage* image = XFixesGetCursorImage(D);
  if (!image) return 0;
  unsigned long hash = 1469598103934665603ul;
  const auto mix = [&](unsigned long v) { hash = (hash ^ v) * 1099511628211ul; };
  mix(image->width);
  mix(image->height);
  mix(image->xhot);
  mix(image->yhot);
  for (int i = 0; i < int(image->width) * int(image->height); ++i) mix(image->pixels[i]);
  XFree(image);
  return hash ? hash : 1;
}

}  // namespace

class XCursorWatch::TWatcher {
 public:
  // A display of the thread's own (Xlib connections are not shared between
  // threads here), told of every change of the cursor shown; the thread
  // waits for those events or for the word to stop.
  TWatcher(const char* Name, std::function<bool()> While) : FDisplay(XOpenDisplay(Name)), FWhile(std::move(While)) {
    if (!FDisplay || ::pipe(FWake) != 0) return;
    int event = 0, error = 0;
    if (!XFixesQueryExtension(FDisplay, &event, &error)) return;
    XFixesSelectCursorInput(FDisplay, DefaultRootWindow(FDisplay), XFixesDisplayCursorNotifyMask);
    FSeen.insert(CursorSerialOf(FDisplay));
    XSync(FDisplay, False);
    FThread = std::thread([this, event] {
      for (;;) {
        while (XPending(FDisplay)) {
          XEvent e;
          XNextEvent(FDisplay, &e);
          if (e.type != event + XFixesCursorNotify) continue;
          const unsigned long shown = CursorSerialOf(FDisplay);
          const bool during = FWhile && FWhile();
          std::lock_guard<std::mutex> hold(FLock);
          FSeen.insert(shown);
          if (during) FSeenWhile.insert(shown);
        }
        pollfd fds[] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FWake[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if (fds[1].revents & POLLIN) return;
      }
    });
  }
  ~TWatcher() {
    if (FThread.joinable()) {
      (void)!::write(FWake[1], "x", 1);
      FThread.join();
    }
    for (int fd : FWake)
      if (fd >= 0) ::close(fd);
    if (FDisplay) XCloseDisplay(FDisplay);
  }
  std::set<unsigned long> Seen(std::set<unsigned long>* While) {
    std::lock_guard<std::mutex> hold(FLock);
    if (While) *While = FSeenWhile;
    return FSeen;
  }

 private:
  Display* FDisplay;
  std::function<bool()> FWhile;
  int FWake[2] = {-1, -1};
  std::mutex FLock;
  std::set<unsigned long> FSeen;
  std::set<unsigned long> FSeenWhile;
  std::thread FThread;
};

XCursorWatch::XCursorWatch() : FDisplay(XOpenDisplay(nullptr)) {
  if (!FDisplay) return;
  int event = 0, error = 0;
  FFixes = XFixesQueryExtension(FDisplay, &event, &error);
}

XCursorWatch::~XCursorWatch() {
  FWatcher.reset();
  if (FDisplay) XCloseDisplay(FDisplay);
}

void XCursorWatch::MoveTo(QPoint P) {
  if (!FDisplay) return;
  XWarpPointer(FDisplay, None, DefaultRootWindow(FDisplay), 0, 0, 0, 0, P.x(), P.y());
  XSync(FDisplay, False);
}

unsigned long XCursorWatch::Current() { return Valid() ? CursorSerialOf(FDisplay) : 0; }

void XCursorWatch::Start(std::function<bool()> While) {
  if (!Valid()) return;
  FWatcher = std::make_unique<TWatcher>(DisplayString(FDisplay), std::move(While));
}

std::set<unsigned long> XCursorWatch::Stop(std::set<unsigned long>* SeenWhile) {
  std::set<unsigned long> seen;
  if (FWatcher) seen = FWatcher->Seen(SeenWhile);
  FWatcher.reset();
  return seen;
}
