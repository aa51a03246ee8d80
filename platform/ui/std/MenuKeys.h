#pragma once
// Menu shortcuts and accelerators through the window. A key that is the
// shortcut of an item of the window's main menus or of a popup menu of the
// focused control (or of one of its parents) clicks the item; a key an action
// list of the window knows executes the action; Alt and a letter go to the
// control whose caption has it as accelerator, else to the item of the
// window's menu bar that has it (MenuBar.h). An application-wide key hook
// (installed once by the first menu or standard control) does this for every
// key, and shows a control's popup menu on a right click.

#include "platform/rtl/ShortCut.h"

#include <QChar>

class TControl;

// Offers a key to the menus of the window the focused widget is in: its main
// menus and the popup menus of the focused control and its parents, then its
// action lists. True when one took the key.
bool DispatchMenuShortCut(TControl* Focused, TShortCut ShortCut);
// Alt and a letter: sends CM_DIALOGCHAR to the controls of the window (labels
// included) until one takes it; true when one did.
bool DispatchAccelerator(TControl* Focused, QChar Key);
// Installs the application-wide key hook once (menus do it when created).
void InstallMenuKeyHook();
