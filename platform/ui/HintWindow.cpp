/*
 * Measures, places and paints a small popup with hint text. CalcHintRect gives the size,
 * ActivateHint stores the text as the caption and shows the window, and Paint draws that caption.
 */
#include "platform/ui/HintWindow.h"

#include "platform/ui/Screen.h"

#include <QWidget>

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
  Font()->Assign(Screen->HintFont());
  Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void*) {
  TRect r = Rect(0, 0, MaxWidth, 0);
  Canvas()->Font()->Assign(Font());
  DrawText(Canvas(), AHint, -1, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // Room around the text: 100 x 13 of text gives 106 x 17, which covers the insets taken in Paint.
  r.Right += 6;
  r.Bottom += 2 + 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  Rect = FitInWorkArea(Rect);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  ShowPopupWindow(this, Rect);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }

void THintWindow::ReleaseHandle() {
  // Hidden as a popup goes, without the notifications of SetVisible.
  if (FWidget) FWidget->hide();
  FVisible = false;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.Inflate(-2, -1);
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Font()->Assign(Font());
  // The wrapping flags match those of CalcHintRect; with others the text could outgrow the
  // measured size.
  DrawText(Canvas(), Caption(), -1, r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

RTL_CLASS_IMPL(THintWindow)
