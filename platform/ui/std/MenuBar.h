#pragma once
// The window's menu bar: a main menu shown above everything aligned to the
// window's top. The shortcuts of a window's main menus work with or without
// the bar (MenuKeys.h).

class QChar;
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
// Alt and a letter: the bar's item whose caption underlines Letter ("&Файл"
// for Alt+Ф) opens its menu, standing on the first item, or runs its
// command when it has no menu. False when no item of the bar has the letter.
bool OpenMenuBarItemByLetter(QWidget* Widget, QChar Letter);
