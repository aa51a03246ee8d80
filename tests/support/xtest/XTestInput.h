#pragma once
// Input for a program in another process, given to the X server through
// its XTEST extension, so that it arrives as the user's keys and mouse do:
// the window manager and the program's toolkit see nothing else.
//
//   XTestInput in;                          // the display of DISPLAY
//   in.Click(QPoint(120, 64));              // the left button at a point of the screen
//   in.Type("Иванов 1234");                 // any text, letter by letter
//   in.Key("Return"); in.Key("ctrl+p");     // keys by their X names
//
// The input adds the Russian layout to the keyboard map as its second group
// (ЙЦУКЕН on the letter keys) and types a Cyrillic letter with that group
// locked; any other letter the map lacks is put on a spare key for the time
// of its press. The map is given back as it was when the input goes.

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

struct _XDisplay;

class XTestInput {
 public:
  XTestInput();
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  // The display opened and the extension there.
  bool Valid() const { return FDisplay && FExtension; }

  void MoveTo(QPoint P);
  void Click(QPoint P, int Button = 1);
  // A button going down or up alone where the pointer is (a drag: Press,
  // MoveTo on the way, Release).
  void Press(int Button = 1);
  void Release(int Button = 1);
  void DoubleClick(QPoint P);
  // A key with modifiers by X key names joined by "+": "Return", "Tab",
  // "ctrl+p", "alt+Down", "shift+Tab".
  void Key(const QString& Keys);
  void Type(const QString& Text);
  // A key going down or up alone, by its X name ("Control_L"): a modifier
  // held across other input.
  void KeyDown(const QString& Name);
  void KeyUp(const QString& Name);
  // The keyboard given to the X window Window at once, past the window
  // manager, as when it has not yet moved the keyboard to a window just
  // shown: the keys that follow go to Window.
  void FocusWindow(unsigned long Window);
  // The title of the window that has the keyboard (of its top-level
  // window), empty when none.
  QString FocusedTitle();
  // Where the window that has the keyboard is on the screen, as the X
  // server has it (after the window manager has placed it); empty when no
  // window has the keyboard.
  QRect FocusedRect();

 private:
  void PressKeysym(unsigned long Keysym, bool Press);
  void Flush();

  _XDisplay* FDisplay = nullptr;
  bool FExtension = false;
  int FSpare[2] = {0, 0};
  int FMinCode = 0, FMaxCode = 0, FPerCode = 0;
  // The keyboard map as found and as the input keeps it, FPerCode symbols
  // a key from FMinCode on.
  std::vector<unsigned long> FSaved, FMap;
  int FNextSpare = 0;
};
