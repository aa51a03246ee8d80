#pragma once
// Menus, one family a header: items and the menu they form (Menu.h), the
// main menu (MainMenu.h), popup menus (PopupMenu.h), shortcut and accelerator
// dispatch through the window (MenuKeys.h) and the window's menu bar
// (MenuBar.h). This header includes them all.

#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/MenuBar.h"
#include "platform/ui/std/MenuKeys.h"
#include "platform/ui/std/PopupMenu.h"
