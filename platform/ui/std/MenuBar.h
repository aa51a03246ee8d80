#pragma once
// The window's menu bar: a main menu shown above everything aligned to the
// window's top. The shortcuts of a window's main menus work with or without
// the bar (MenuKeys.h).

class TMainMenu;
class TWinControl;

// Shows the main menu as the window's menu bar; nullptr takes the bar away.
void SetFormMenu(TWinControl* Form, TMainMenu* Menu);
// The main menu SetFormMenu gave the window (nullptr when none).
TMainMenu* FormMenu(TWinControl* Form);
