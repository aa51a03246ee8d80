/*
 * Answers Win32-style system queries and window calls with Qt and the control classes. A handle is
 * a widget pointer, so calls that place, enable or scroll a window first ask FindControl for the
 * control behind it. When there is one, bounds and enabled state are changed through the control,
 * which keeps its own fields in step with the widget; otherwise the widget is changed directly.
 * Figures taken from Screen need InitApplicationObjects to run first.
 */
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QStyle>
#include <QStyleHints>
#include <QWidget>

int GetSystemMetrics(int Index) {
  // Widget styles need a QApplication. With a lesser application object, or none at all, st is
  // null and pm returns its second argument.
  QStyle* st = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
  auto pm = [&](QStyle::PixelMetric m, int def) { return st ? st->pixelMetric(m) : def; };
  switch (Index) {
    case SM_CXSCREEN: InitApplicationObjects(); return Screen->Width();
    case SM_CYSCREEN: InitApplicationObjects(); return Screen->Height();
    case SM_CXVIRTUALSCREEN: InitApplicationObjects(); return Screen->DesktopRect().Width();
    case SM_CYVIRTUALSCREEN: InitApplicationObjects(); return Screen->DesktopRect().Height();
    case SM_CMONITORS: InitApplicationObjects(); return Screen->MonitorCount();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return pm(QStyle::PM_ScrollBarExtent, 17);
    case SM_CYCAPTION: return pm(QStyle::PM_TitleBarHeight, 23);
    case SM_CYSMCAPTION:
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    // The style's spacing is added to a fixed 20: a spacing of 4 gives 24, and no style gives 20.
    case SM_CYMENU: return pm(QStyle::PM_MenuBarItemSpacing, 0) + 20;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      // Doubled because the Win32 figure is the full width of a rectangle centred on the first
      // click, while Qt gives the distance from that click: 5 becomes 10.
      return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                 ? 2 * QGuiApplication::styleHints()->mouseDoubleClickDistance()
                 : 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                 ? QGuiApplication::styleHints()->startDragDistance()
                 : 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return pm(QStyle::PM_IndicatorWidth, 13);
    default: return 0;
  }
}

bool SystemParametersInfo(UINT Action, UINT, void* Param, UINT) {
  if (Action == SPI_GETWORKAREA && Param) {
    InitApplicationObjects();
    *static_cast<TRect*>(Param) = Screen->WorkAreaRect();
    return true;
  }
  return false;
}

bool MessageBeep(UINT) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  return true;
}

bool SetWindowPos(HWND Handle, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags) {
  if (!Handle) return false;
  TWinControl* c = FindControl(Handle);
  if (!(Flags & SWP_NOMOVE) || !(Flags & SWP_NOSIZE)) {
    // Each half that is not to change is filled with the present value, so one call serves a move,
    // a resize or both. With SWP_NOSIZE and X, Y of 10, 20, a 100 by 50 control gets SetBounds(10,
    // 20, 100, 50).
    const int x = (Flags & SWP_NOMOVE) ? (c ? c->Left() : Handle->x()) : X;
    const int y = (Flags & SWP_NOMOVE) ? (c ? c->Top() : Handle->y()) : Y;
    const int w = (Flags & SWP_NOSIZE) ? (c ? c->Width() : Handle->width()) : CX;
    const int h = (Flags & SWP_NOSIZE) ? (c ? c->Height() : Handle->height()) : CY;
    if (c)
      c->SetBounds(x, y, w, h);
    else
      Handle->setGeometry(x, y, w, h);
  }
  if (!(Flags & SWP_NOZORDER)) {
    if (InsertAfter == HWND_TOPMOST && Handle->isWindow()) {
      Handle->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    } else if (InsertAfter == HWND_NOTOPMOST && Handle->isWindow()) {
      Handle->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    } else if (InsertAfter == HWND_BOTTOM) {
      Handle->lower();
    } else if (InsertAfter == HWND_TOP) {
      Handle->raise();
    } else if (InsertAfter) {
      Handle->stackUnder(InsertAfter);
    }
  }
  // Showing comes after the stacking step because QWidget::setWindowFlag hides the window it
  // changes.
  if (Flags & SWP_SHOWWINDOW) ShowWindow(Handle, (Flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
  if (Flags & SWP_HIDEWINDOW) Handle->hide();
  return true;
}

int MapWindowPoints(HWND From, HWND To, TPoint* Points, int Count) {
  if (!Points) return 0;
  for (int i = 0; i < Count; ++i) {
    // Points pass through screen coordinates and are changed in place. A null handle skips its
    // half, so two null handles leave the points as they were. The return value is 0 in each case
    // and carries no offset.
    if (From) ClientToScreen(From, Points[i]);
    if (To) ScreenToClient(To, Points[i]);
  }
  return 0;
}

HWND GetParent(HWND Handle) { return Handle ? Handle->parentWidget() : nullptr; }

HWND GetDesktopWindow() { return nullptr; }

bool EnableWindow(HWND Handle, bool Enable) {
  if (!Handle) return false;
  // Read before the change: as in Win32, the result tells whether the window was disabled before,
  // not whether the call worked.
  const bool was = !Handle->isEnabled();
  if (TWinControl* c = FindControl(Handle))
    c->SetEnabled(Enable);
  else
    Handle->setEnabled(Enable);
  return was;
}

int ScrollWindowEx(HWND Handle, int DX, int DY, const TRect* Scroll, const TRect*, void*, TRect* Update, UINT Flags) {
  if (!Handle) return 0;
  TWinControl* c = FindControl(Handle);
  // Scroll rectangles are in client coordinates but QWidget::scroll works in widget coordinates,
  // so the area is shifted by this offset.
  const TPoint o = c ? c->ClientOffset() : TPoint();
  const TRect area = Scroll ? *Scroll : (c ? c->ClientRect() : Rect(0, 0, Handle->width(), Handle->height()));
  if (c && (Flags & SW_SCROLLCHILDREN)) {
    for (int i = 0; i < c->ControlCount(); ++i) {
      TControl* ch = c->Controls(i);
      ch->SetBounds(ch->Left() + DX, ch->Top() + DY, ch->Width(), ch->Height());
    }
  }
  Handle->scroll(DX, DY, area.ToQRect().translated(o.X, o.Y));
  if (Update) {
    // The strip uncovered by the scroll.
    TRect u = area;
    if (DX > 0)
      u.Right = u.Left + DX;
    else if (DX < 0)
      u.Left = u.Right + DX;
    if (DY > 0)
      u.Bottom = u.Top + DY;
    else if (DY < 0)
      u.Top = u.Bottom + DY;
    *Update = u;
  }
  return 2;  // a simple region
}

HDC GetDC(HWND Handle) {
  if (TControl* c = FindControlOfWidget(Handle)) {
    if (auto* cc = dynamic_cast<TCustomControl*>(c)) return cc->Canvas();
    if (auto* gc = dynamic_cast<TGraphicControl*>(c)) return gc->Canvas();
  }
  // Reached for a null handle, for a widget without a control, and for a control that is neither a
  // TCustomControl nor a TGraphicControl.
  return ScreenCanvas();
}

// GetDC hands out canvases that belong to controls or the screen, so there is nothing to free.
int ReleaseDC(HWND, HDC) { return 1; }
