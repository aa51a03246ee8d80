#pragma once
// The window's menu bar: a main menu shown above everything aligned to the
// window's top. The shortcuts of a window's main menus work with or without
// the bar (MenuKeys.h).

class QWidget;
class TMainMenu;
class TWinControl;

// Shows the main menu as the window's menu bar; nullptr takes the bar away.
void SetFormMenu(TWinControl* Form, TMainMenu* Menu);
// The main menu SetFormMenu gave the window (nullptr when none).
TMainMenu* FormMenu(TWinControl* Form);
// The keyboard's way into the bar of the window that holds Widget (F10, or
// Alt pressed and released alone): the bar's first item is highlighted and
// the arrows, Enter and Esc work the bar and its menus until a command runs
// or Esc leaves it, when the focus goes back where it was; a second call
// leaves it too. False when the window has no bar.
bool ToggleMenuBarKeyboard(QWidget* Widget);
