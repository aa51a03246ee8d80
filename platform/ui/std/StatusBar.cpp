/*
 * Paints a bottom-aligned row of sunken text panels and lets the bar's bottom-right corner resize
 * the form it lies on. GripRect is the shared test for that corner: Paint draws the grip there,
 * MouseDown starts a resize there and MouseMove chooses the cursor by it. A press offers the
 * resize to the window system first; if that declines, the bar captures the mouse and works out
 * the form's size itself until the button goes up.
 */
#include "platform/ui/std/StatusBar.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>

#include <algorithm>

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 200, 21);
  SetAlign(alBottom);
  SetColor(clBtnFace);
}

TStatusPanel& TStatusBar::Panels(int Index) {
  if (Index < 0 || Index >= PanelCount()) ListIndexError(Index);
  return FPanels[size_t(Index)];
}

// The reference points into the vector, so a later AddPanel or ClearPanels can invalidate it; fill
// in one panel before adding the next.
TStatusPanel& TStatusBar::AddPanel() {
  FPanels.emplace_back();
  Invalidate();
  return FPanels.back();
}

void TStatusBar::ClearPanels() {
  FPanels.clear();
  Invalidate();
}

void TStatusBar::SetPanelText(int Index, const String& Text) {
  Panels(Index).Text = Text;
  Invalidate();
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Font()->Assign(Font());
  // With a clear brush the text is drawn over the background filled above without painting its
  // own.
  c->Brush()->SetStyle(bsClear);
  auto panel = [&](TRect r, const String& text, TAlignment align) {
    TRect frame = r;
    DrawEdge(c, frame, BDR_SUNKENOUTER, BF_RECT);
    r.Left += 3;
    r.Right -= 3;
    unsigned f = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (align == taCenter)
      f |= DT_CENTER;
    else if (align == taRightJustify)
      f |= DT_RIGHT;
    DrawText(c, text, -1, r, f);
  };
  const int top = 2, bottom = client.Bottom;
  if (FSimplePanel || FPanels.empty()) {
    panel(TRect(0, top, client.Right, bottom), FSimpleText, taLeftJustify);
  } else {
    int x = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
      const bool last = i + 1 == FPanels.size();
      // The last panel's Width is ignored. Two panels of width 50 in a client 200 wide cover 0 to
      // 50 and 52 to 200, with a gap of 2 between them.
      const int right = last ? client.Right : x + FPanels[i].Width;
      panel(TRect(x, top, right, bottom), FPanels[i].Text, FPanels[i].Alignment);
      x = right + 2;
    }
  }
  const TRect grip = GripRect();
  if (!grip.IsEmpty() && Widget()) {
    if (TCanvasPainter p{c}) {
      QStyleOption opt;
      opt.initFrom(Widget());
      opt.rect = grip.ToQRect();
      Widget()->style()->drawControl(QStyle::CE_SizeGrip, &opt, p.Get(), Widget());
    }
  }
}

namespace {

// The window a status bar's grip sizes: its form when the user may size it.
TCustomForm* SizedFormOf(TControl* Bar) {
  TCustomForm* form = GetParentForm(Bar);
  // Checked on each call, so the grip goes away while the form is maximized and returns with the
  // normal state.
  if (!form || form->WindowState() != wsNormal) return nullptr;
  const TFormBorderStyle b = form->BorderStyle();
  return b == bsSizeable || b == bsSizeToolWin ? form : nullptr;
}

}  // namespace

TRect TStatusBar::GripRect() {
  if (!FSizeGrip || !SizedFormOf(this)) return TRect();
  const TRect client = ClientRect();
  // A square of 13 pixels, one pixel in from the edges: a client of 200 by 21 gives (186, 7) to
  // (199, 20).
  return TRect(client.Right - 14, client.Bottom - 14, client.Right - 1, client.Bottom - 1);
}

void TStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TCustomForm* form = SizedFormOf(this);
  if (Button != mbLeft || !form || !GripRect().Contains(TPoint(X, Y))) return;
  // The window manager sizes the window as from its own corner (the mouse
  // is its own until the button goes up).
  QWindow* window = form->Handle()->windowHandle();
  // Released before the request, so that a capture held here does not compete with the window
  // system's own hold on the mouse.
  SetMouseCapture(false);
  if (window && window->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  // Without one the bar follows the mouse itself.
  FSizing = true;
  FSizingFrom = ClientToScreen(TPoint(X, Y));
  FSizingSize = TPoint(form->Width(), form->Height());
  SetMouseCapture(true);
}

void TStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FSizing) {
    SetCursor(GripRect().Contains(TPoint(X, Y)) ? crSizeNWSE : crDefault);
    return;
  }
  TCustomForm* form = SizedFormOf(this);
  if (!form) return;
  const TPoint at = ClientToScreen(TPoint(X, Y));
  const TSizeConstraints& limits = form->Constraints();
  // Measured from the start of the drag, not from the last move, so clamping below adds no drift.
  // A form of 400 by 300 with the mouse 50 right and 20 up becomes 450 by 280.
  int w = FSizingSize.X + at.X - FSizingFrom.X, h = FSizingSize.Y + at.Y - FSizingFrom.Y;
  w = std::max({w, limits.MinWidth, 2 * GetSystemMetrics(SM_CXVSCROLL)});
  h = std::max({h, limits.MinHeight, Height() + GetSystemMetrics(SM_CYVSCROLL)});
  // The maximum is applied last and so wins over the minimum; a maximum of 0 means no limit.
  if (limits.MaxWidth > 0) w = std::min(w, limits.MaxWidth);
  if (limits.MaxHeight > 0) h = std::min(h, limits.MaxHeight);
  form->SetBounds(form->Left(), form->Top(), w, h);
}

void TStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The drag ends before the base class handles the release, so code run from there sees it
  // finished.
  if (FSizing) {
    FSizing = false;
    SetMouseCapture(false);
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

RTL_CLASS_IMPL(TStatusBar)
