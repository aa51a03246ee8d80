// Keys and mouse through the X server's XTEST extension.

#include "tests/support/xtest/XTestInput.h"

// Qt first: the X headers define names (Bool, Status) that Qt's use.
#include <QStringList>
#include <QThread>

#include <algorithm>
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
  // The keyboard map as it was, given back when the input goes.
  XDisplayKeycodes(FDisplay, &FMinCode, &FMaxCode);
  const int count = FMaxCode - FMinCode + 1;
  KeySym* map = XGetKeyboardMapping(FDisplay, KeyCode(FMinCode), count, &FPerCode);
  FSaved.assign(map, map + count * FPerCode);
  XFree(map);
  FMap = FSaved;
  // The Russian layout as the second group of the letter keys (ЙЦУКЕН: the
  // key of "q" types "й"), as a Russian user's keyboard has it: a Cyrillic
  // letter is typed with the second group locked for its press. The map is
  // set once, here: each change of it makes the window manager grab its
  // keys anew, and a click that comes meanwhile is lost (openbox drops it).
  static const struct {
    KeySym Latin;
    char16_t Lower, Upper;
  } layout[] = {{XK_q, u'й', u'Й'}, {XK_w, u'ц', u'Ц'},         {XK_e, u'у', u'У'},          {XK_r, u'к', u'К'},
                {XK_t, u'е', u'Е'}, {XK_y, u'н', u'Н'},         {XK_u, u'г', u'Г'},          {XK_i, u'ш', u'Ш'},
                {XK_o, u'щ', u'Щ'}, {XK_p, u'з', u'З'},         {XK_bracketleft, u'х', u'Х'}, {XK_bracketright, u'ъ', u'Ъ'},
                {XK_a, u'ф', u'Ф'}, {XK_s, u'ы', u'Ы'},         {XK_d, u'в', u'В'},          {XK_f, u'а', u'А'},
                {XK_g, u'п', u'П'}, {XK_h, u'р', u'Р'},         {XK_j, u'о', u'О'},          {XK_k, u'л', u'Л'},
                {XK_l, u'д', u'Д'}, {XK_semicolon, u'ж', u'Ж'}, {XK_apostrophe, u'э', u'Э'}, {XK_z, u'я', u'Я'},
                {XK_x, u'ч', u'Ч'}, {XK_c, u'с', u'С'},         {XK_v, u'м', u'М'},          {XK_b, u'и', u'И'},
                {XK_n, u'т', u'Т'}, {XK_m, u'ь', u'Ь'},         {XK_comma, u'б', u'Б'},      {XK_period, u'ю', u'Ю'},
                {XK_grave, u'ё', u'Ё'}};
  if (FPerCode >= 4) {
    for (const auto& key : layout) {
      const int code = XKeysymToKeycode(FDisplay, key.Latin);
      if (!code) continue;
      KeySym* syms = &FMap[size_t(code - FMinCode) * FPerCode];
      // The first group spelled out on both levels, so that the second
      // one does not stand in for it.
      if (syms[1] == NoSymbol) syms[1] = syms[0];
      syms[2] = KeySym(0x01000000 | key.Lower);
      syms[3] = KeySym(0x01000000 | key.Upper);
    }
  }
  // Two keys of the map that carry no symbol: the spares for any other
  // letter the map lacks (two, so that a letter typed twice is two presses
  // of keys whose symbols were set apart).
  int found = 0;
  for (int code = FMaxCode; code >= FMinCode && found < 2; --code) {
    bool empty = true;
    for (int i = 0; i < FPerCode; ++i)
      if (FMap[size_t(code - FMinCode) * FPerCode + i] != NoSymbol) empty = false;
    if (empty) FSpare[found++] = code;
  }
  XChangeKeyboardMapping(FDisplay, FMinCode, FPerCode, FMap.data(), count);
  XSync(FDisplay, False);
}

XTestInput::~XTestInput() {
  if (!FDisplay) return;
  XkbLockGroup(FDisplay, XkbUseCoreKbd, 0);
  if (!FSaved.empty())
    XChangeKeyboardMapping(FDisplay, FMinCode, FPerCode, FSaved.data(), FMaxCode - FMinCode + 1);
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
  // The key and the column of the map that carry the symbol: group 1 or 2,
  // level 1 or 2 (Shift).
  int code = 0, column = 0;
  for (int c = FMinCode; c <= FMaxCode && !code; ++c)
    for (int i = 0; i < std::min(FPerCode, 4); ++i)
      if (FMap[size_t(c - FMinCode) * FPerCode + i] == Keysym) {
        code = c;
        column = i;
        break;
      }
  if (!code) {
    const int spare = FSpare[FNextSpare];
    FNextSpare = 1 - FNextSpare;
    if (!spare) return;
    KeySym both[2] = {Keysym, Keysym};
    XChangeKeyboardMapping(FDisplay, spare, 2, both, 1);
    FMap[size_t(spare - FMinCode) * FPerCode] = Keysym;
    XSync(FDisplay, False);
    Pace(30);
    code = spare;
  }
  const bool group2 = column >= 2;
  const bool shift = column % 2 == 1;
  const KeyCode shiftCode = XKeysymToKeycode(FDisplay, XK_Shift_L);
  if (group2) XkbLockGroup(FDisplay, XkbUseCoreKbd, 1);
  if (Press && shift) XTestFakeKeyEvent(FDisplay, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, KeyCode(code), True, CurrentTime);
  XTestFakeKeyEvent(FDisplay, KeyCode(code), False, CurrentTime);
  if (Press && shift) XTestFakeKeyEvent(FDisplay, shiftCode, False, CurrentTime);
  if (group2) XkbLockGroup(FDisplay, XkbUseCoreKbd, 0);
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

void XTestInput::KeyDown(const QString& Name) {
  if (!Valid()) return;
  const KeyCode code = XKeysymToKeycode(FDisplay, XStringToKeysym(Name.toLatin1().constData()));
  if (code) XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
  Flush();
}

void XTestInput::KeyUp(const QString& Name) {
  if (!Valid()) return;
  const KeyCode code = XKeysymToKeycode(FDisplay, XStringToKeysym(Name.toLatin1().constData()));
  if (code) XTestFakeKeyEvent(FDisplay, code, False, CurrentTime);
  Flush();
}

void XTestInput::FocusWindow(unsigned long Window) {
  if (!FDisplay) return;
  XSetInputFocus(FDisplay, ::Window(Window), RevertToParent, CurrentTime);
  Flush();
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

namespace {

// The window asked about may be gone by the time the server answers: that
// is no answer, not the end of the test program.
int XTestInputIgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

QRect XTestInput::FocusedRect() {
  if (!FDisplay) return QRect();
  Window w = 0;
  int revert = 0;
  XGetInputFocus(FDisplay, &w, &revert);
  if (!w || w == PointerRoot) return QRect();
  XSync(FDisplay, False);
  const auto previous = XSetErrorHandler(XTestInputIgnoreError);
  Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  const bool known = XGetGeometry(FDisplay, w, &root, &x, &y, &width, &height, &border, &depth) &&
                     XTranslateCoordinates(FDisplay, w, root, 0, 0, &x, &y, &child);
  XSync(FDisplay, False);
  XSetErrorHandler(previous);
  return known ? QRect(x, y, int(width), int(height)) : QRect();
}
