#pragma once
// Messages between windows in the desktop's terms: sending and posting, the
// queue, window timers, the mouse capture, the keyboard focus, key state and
// window queries.

#include "platform/ui/Control.h"

struct TMsg {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  TPoint pt;
};

LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
inline LRESULT SendMessageW(HWND Handle, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
  return SendMessage(Handle, Msg, WParam, LParam);
}
// Queues the message on the event loop; it is delivered to the window's
// control after the events already queued. False for a null handle.
bool PostMessage(HWND Handle, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Looks for a queued (posted) message to Handle (nullptr: any window) within
// [MsgFilterMin, MsgFilterMax] (0, 0: any); PM_REMOVE takes it off the queue.
bool PeekMessage(TMsg& Msg, HWND Handle, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg);
// Asks the running event loop to end.
void PostQuitMessage(int ExitCode);

// Window timers: WM_TIMER with the id every Elapse milliseconds until killed.
// Setting an id again restarts it.
uintptr_t SetTimer(HWND Handle, uintptr_t IDEvent, UINT Elapse);
bool KillTimer(HWND Handle, uintptr_t IDEvent);

HWND SetCapture(HWND Handle);
bool ReleaseCapture();
HWND GetCapture();
HWND GetFocus();
HWND SetFocus(HWND Handle);
bool IsWindowVisible(HWND Handle);
bool IsWindowEnabled(HWND Handle);
bool IsChild(HWND Parent, HWND Child);
bool InvalidateRect(HWND Handle, const TRect* R, bool Erase = true);
bool ValidateRect(HWND Handle, const TRect* R);
bool UpdateWindow(HWND Handle);
bool GetWindowRect(HWND Handle, TRect& R);
bool GetClientRect(HWND Handle, TRect& R);
bool ClientToScreen(HWND Handle, TPoint& P);
bool ScreenToClient(HWND Handle, TPoint& P);
bool ShowWindow(HWND Handle, int CmdShow);
bool GetCursorPos(TPoint& P);

// Key state: the high bit (the value is negative) while the key is down; bit 0
// toggles with each press (Caps Lock and the like).
int16_t GetKeyState(int VirtKey);
int16_t GetAsyncKeyState(int VirtKey);
// Ms between the two clicks of a double click.
UINT GetDoubleClickTime();
// Time of the message being handled (ms, the tick clock).
DWORD GetMessageTime();

// The Qt key behind a virtual-key code and back.
Word QtKeyToVirtualKey(int QtKey);

// Sends CM_CANCELMODE to the form's active control and WM_CANCELMODE to the
// control holding the mouse capture, except to Sender.
void SendCancelMode(TControl* Sender);
