#include "platform/ui/std/StatusBar.h"

#include "platform/rtl/RtlConsts.h"

#include <QStyle>
#include <QStyleOption>
#include <QWidget>

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 200, 21);
  SetAlign(alBottom);
  SetColor(clBtnFace);
}

TStatusPanel& TStatusBar::Panels(int Index) {
  if (Index < 0 || Index >= PanelCount()) ListIndexError(Index);
  return FPanels[size_t(Index)];
}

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
      const int right = last ? client.Right : x + FPanels[i].Width;
      panel(TRect(x, top, right, bottom), FPanels[i].Text, FPanels[i].Alignment);
      x = right + 2;
    }
  }
  if (FSizeGrip && Widget()) {
    if (TCanvasPainter p{c}) {
      QStyleOption opt;
      opt.initFrom(Widget());
      opt.rect = QRect(client.Right - 14, client.Bottom - 14, 13, 13);
      Widget()->style()->drawControl(QStyle::CE_SizeGrip, &opt, p.Get(), Widget());
    }
  }
}

RTL_CLASS_IMPL(TStatusBar)
