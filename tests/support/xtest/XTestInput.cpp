// Keys and mouse through the X server's XTEST extension.

#include "tests/support/xtest/XTestInput.h"

// Qt first: the X headers define names (Bool, Status) that Qt's use.
#include <QStringList>
#include <QThread>

#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A pause that lets the program take each event before the next arrives,
// as a hand's would.
void Pace(int Ms = 12) { QThread::msleep(Ms); }

}  // namespace

XTestInput::XTestInput() {
  FDisplay = XOpenDisplay(nullptr);
  if (!FDisplay) return;
  int event = 0, error = 0, major = 0, minor = 0;
  FExtension = XTestQueryExtension(FDisplay, &event, &error, &major, &minor);
  // Two keys of the map that carry no symbol: the spares for letters the
  // map lacks (two, so that a letter typed twice is two presses of keys
  // whose symbols were set apart).
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(FDisplay, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(FDisplay, KeyCode(minCode), maxCode - minCode + 1, &perCode);
  int found = 0;
  for (int code = maxCode; code >= minCode && found < 2; --code) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i)
      if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
    if (empty) FSpare[found++] = code;
  }
  XFree(map);
}

XTestInput::~XTestInput() {
  if (!FDisplay) return;
  // The spares are given back empty.
  for (int code : FSpare)
    if (code) {
      KeySym none[2] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(FDisplay, code, 2, none, 1);
    }
  XCloseDisplay(FDisplay);
}

void XTestInput::Flush() {
  XSync(FDisplay, False);
  Pace();
}

void XTestInput::MoveTo(QPoint P) {
  if (!Valid()) return;
  XTestFakeMotionEvent(FDisplay, -1, P.x(), P.y(), CurrentTime);
  Flush();
}

void XTestInput::Click(QPoint P, int Button) {
  if (!Valid()) return;
  MoveTo(P);
  Pace(40);
  XTestFakeButtonEvent(FDisplay, unsigned(Button), True, CurrentTime);
  Flush();
  XTestFakeButtonEvent(FDisplay, unsigned(Button), False, CurrentTime);
  Flush();
  Pace(40);
}

void XTestInput::Press(int Button) {
  if (!Valid()) return;
  XTestFakeButtonEvent(FDisplay, unsigned(Button), True, CurrentTime);
  Flush();
  Pace(40);
}

void XTestInput::Release(int Button) {
  if (!Valid()) return;
  XTestFakeButtonEvent(FDisplay, unsigned(Button), False, CurrentTime);
  Flush();
  Pace(40);
}

void XTestInput::DoubleClick(QPoint P) {
  if (!Valid()) return;
  MoveTo(P);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(FDisplay, 1, True, CurrentTime);
    Flush();
    XTestFakeButtonEvent(FDisplay, 1, False, CurrentTime);
    Flush();
  }
}

void XTestInput::PressKeysym(unsigned long Keysym, bool Press) {
  KeyCode code = XKeysymToKeycode(FDisplay, Keysym);
  bool shift = false;
  if (code) {
    // A symbol on the key's second level needs Shift.
    shift = XkbKeycodeToKeysym(FDisplay, code, 0, 0) != Keysym && XkbKeycodeToKeysym(FDisplay, code, 0, 1) == Keysym;
  } else {
    const int spare = FSpare[FNextSpare];
    FNextSpare = 1 - FNextSpare;
    if (!spare) return;
    KeySym both[2] = {Keysym, Keysym};
    XChangeKeyboardMapping(FDisplay, spare, 2, both, 1);
    XSync(FDisplay, False);
    Pace(30);
    code = KeyCode(spare);
  }
  const KeyCode shiftCode = XKeysymToKeycode(FDisplay, XK_Shift_L);
  if (Press && shift) XTestFakeKeyEvent(FDisplay, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, code, False, CurrentTime);
  if (Press && shift) XTestFakeKeyEvent(FDisplay, shiftCode, False, CurrentTime);
  Flush();
}

void XTestInput::Key(const QString& Keys) {
  if (!Valid()) return;
  const QStringList parts = Keys.split(QLatin1Char('+'));
  std::vector<KeyCode> mods;
  for (int i = 0; i + 1 < parts.size(); ++i) {
    const QString& m = parts[i];
    const KeySym sym = m == QLatin1String("ctrl")    ? XK_Control_L
                       : m == QLatin1String("alt")   ? XK_Alt_L
                       : m == QLatin1String("shift") ? XK_Shift_L
                                                     : NoSymbol;
    if (sym != NoSymbol) mods.push_back(XKeysymToKeycode(FDisplay, sym));
  }
  for (KeyCode m : mods) XTestFakeKeyEvent(FDisplay, m, True, CurrentTime);
  const KeySym sym = XStringToKeysym(parts.last().toLatin1().constData());
  const KeyCode code = XKeysymToKeycode(FDisplay, sym);
  if (code) {
    XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(FDisplay, code, False, CurrentTime);
  }
  for (auto it = mods.rbegin(); it != mods.rend(); ++it) XTestFakeKeyEvent(FDisplay, *it, False, CurrentTime);
  Flush();
  Pace(30);
}

void XTestInput::Type(const QString& Text) {
  if (!Valid()) return;
  for (QChar c : Text) {
    const unsigned u = c.unicode();
    const KeySym sym = u < 0x100 ? KeySym(u) : KeySym(0x01000000 | u);
    PressKeysym(sym, true);
  }
  Pace(30);
}

QString XTestInput::FocusedTitle() {
  if (!FDisplay) return QString();
  Window w = 0;
  int revert = 0;
  XGetInputFocus(FDisplay, &w, &revert);
  const Atom netName = XInternAtom(FDisplay, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
  // Up from the focused window to the first one with a title.
  while (w && w != PointerRoot) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      const QString title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
      XFree(data);
      if (!title.isEmpty()) return title;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(FDisplay, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  return QString();
}
