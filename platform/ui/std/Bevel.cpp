/*
 * Draws a lowered or raised bevel from one-pixel lines in two system colours, the button shadow
 * and the button highlight. The style picks which colour leads, the shape picks where the lines
 * run, and each paint works from the current size.
 */
#include "platform/ui/std/Bevel.h"

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::Paint() {
  TCanvas* c = Canvas();
  // Lowered puts the shadow on the top and left edges of a box and the highlight on the bottom and
  // right; raised swaps the two.
  const TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width(), h = Height();
  c->Pen()->SetWidth(1);
  auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(col);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  switch (FShape) {
    case bsBox:
      line(c1, 0, h - 1, 0, 0);
      line(c1, 0, 0, w - 1, 0);
      line(c2, w - 1, 0, w - 1, h - 1);
      line(c2, w - 1, h - 1, 0, h - 1);
      break;
    case bsFrame:
      // Two nested rectangles with opposed colours: the outer one has c1 at its top and left, the
      // inner one, a pixel further in, has c2 there.
      line(c1, 0, 0, w - 1, 0);
      line(c1, 0, 0, 0, h - 1);
      line(c1, w - 2, 1, w - 2, h - 2);
      line(c1, 1, h - 2, w - 2, h - 2);
      line(c2, 1, 1, w - 2, 1);
      line(c2, 1, 1, 1, h - 2);
      line(c2, w - 1, 0, w - 1, h);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsTopLine:
      line(c1, 0, 0, w, 0);
      line(c2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(c1, 0, h - 2, w, h - 2);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(c1, 0, 0, 0, h);
      line(c2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(c1, w - 2, 0, w - 2, h);
      line(c2, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}

RTL_CLASS_IMPL(TBevel)
