#pragma once
// Window-system queries and window placement calls in the desktop's terms.

#include "platform/ui/Controls.h"

enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CXCURSOR = 13,
  SM_CYCURSOR = 14,
  SM_CYMENU = 15,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_CXMIN = 28,
  SM_CYMIN = 29,
  SM_CXSIZE = 30,
  SM_CYSIZE = 31,
  SM_CXFRAME = 32,
  SM_CYFRAME = 33,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXSMICON = 49,
  SM_CYSMICON = 50,
  SM_CYSMCAPTION = 51,
  SM_CXSMSIZE = 52,
  SM_CYSMSIZE = 53,
  SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
  SM_CXDRAG = 68,
  SM_CYDRAG = 69,
  SM_CMONITORS = 80,
  SM_CXVIRTUALSCREEN = 78,
  SM_CYVIRTUALSCREEN = 79
};
enum : UINT { SPI_GETWORKAREA = 0x0030 };

// System sizes in pixels (scroll bars from the style, double-click distance, ...).
int GetSystemMetrics(int Index);
// SPI_GETWORKAREA: the primary monitor's work area into *(TRect*)Param.
bool SystemParametersInfo(UINT Action, UINT UIParam, void* Param, UINT WinIni);
// A short beep.
bool MessageBeep(UINT Type);
// Moves, sizes, shows or hides a window; SWP_NOACTIVATE shows it without activation.
bool SetWindowPos(HWND Handle, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags);
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(intptr_t(1));
// Maps points from one window's client coordinates to another's (nullptr: the screen).
int MapWindowPoints(HWND From, HWND To, TPoint* Points, int Count);
HWND GetParent(HWND Handle);
HWND GetDesktopWindow();
bool EnableWindow(HWND Handle, bool Enable);
// Scrolls the client pixels of a window by DX, DY within Scroll (all when nullptr).
int ScrollWindowEx(HWND Handle, int DX, int DY, const TRect* Scroll, const TRect* Clip, void* UpdateRgn, TRect* Update,
                   UINT Flags);
enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };
// The canvas of a window outside painting: it measures text (drawing waits for
// the next paint). nullptr gives the screen's.
HDC GetDC(HWND Handle);
int ReleaseDC(HWND Handle, HDC DC);
