/*
 * Paints a bevelled panel and keeps its children inside the frame. BorderSize adds up the bevels
 * and the border, AdjustClientRect takes that sum off each side for the children, and Paint walks
 * the same widths inwards, so these must change together. Bevel changes go through BordersChanged,
 * which lays the children out again and repaints.
 */
#include "platform/ui/std/Panel.h"

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetControlStyle(ControlStyle() + csAcceptsControls + csSetCaption);
  SetColor(clBtnFace);
}

// With BevelWidth 2, a border of 3 and only the outer bevel on, this is 3 + 2 = 5.
int TCustomPanel::BorderSize() const {
  int n = BorderWidth();
  if (FBevelOuter != bvNone) n += FBevelWidth;
  if (FBevelInner != bvNone) n += FBevelWidth;
  return n;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  const int b = BorderSize();
  Rect.Left += b;
  Rect.Top += b;
  Rect.Right -= b;
  Rect.Bottom -= b;
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  // Each pass takes one pixel off every side of r, by hand for bvSpace and through BF_ADJUST
  // otherwise, so r ends at the inside of the bevel, where the next step starts.
  auto edge = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    for (int i = 0; i < FBevelWidth; ++i) {
      if (cut == bvSpace) {
        r.Left += 1;
        r.Top += 1;
        r.Right -= 1;
        r.Bottom -= 1;
      } else {
        DrawEdge(c, r, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      }
    }
  };
  edge(FBevelOuter);
  r.Left += BorderWidth();
  r.Top += BorderWidth();
  r.Right -= BorderWidth();
  r.Bottom -= BorderWidth();
  edge(FBevelInner);
  if (!FShowCaption || Caption().isEmpty()) return;
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
  if (FAlignment == taCenter)
    flags |= DT_CENTER;
  else if (FAlignment == taRightJustify)
    flags |= DT_RIGHT;
  DrawText(c, Caption(), -1, r, DrawTextBiDiModeFlags(flags));
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  FBevelWidth = std::max(1, Value);
  BordersChanged();
}

void TCustomPanel::BordersChanged() {
  Realign();
  Invalidate();
}

RTL_CLASS_IMPL(TCustomPanel)
RTL_CLASS_IMPL(TPanel)
