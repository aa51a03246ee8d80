// Axis grid: its own one-pixel border in the non-client area.
#include "grid/DBAxisGrid.h"

#include "grid/GridLineParams.h"
#include "platform/ui/DeviceContext.h"

// Draws a one-pixel border in the grid's non-client area instead of the system one when FBorder
// asks for extended drawing. CreateParams strips the system border styles and sets
// FGridBorderWidth to 1 or 0, and the other border methods depend on that value. WMNCCalcSize
// takes the width off the client area for each enabled edge, and WMNCPaint then has DrawBorder
// fill the strip gained. Both read the same EdgeBorders set, so reserved and painted edges must
// stay in step.
void TCustomDBAxisGridEh::CreateParams(TCreateParams& Params) {
  TCustomGridEh::CreateParams(Params);
  if (FBorder && FBorder->ExtendedDraw()) {
    Params.Style &= ~DWORD(WS_BORDER);
    Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    FGridBorderWidth = BorderStyle() == bsSingle ? 1 : 0;
  } else {
    FGridBorderWidth = 0;
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TCustomDBAxisGridEh::WMNCCalcSize(TMessage& Message) {
  TCustomGridEh::WMNCCalcSize(Message);
  auto* r = reinterpret_cast<TRect*>(Message.LParam);
  if (!r || FGridBorderWidth == 0 || !FBorder) return;
  const TEdgeBorders edges = FBorder->EdgeBorders();
  // With all four edges on, a rectangle of 0..100 by 0..50 becomes 1..99 by 1..49.
  if (edges.Contains(ebLeft)) r->Left += FGridBorderWidth;
  if (edges.Contains(ebTop)) r->Top += FGridBorderWidth;
  if (edges.Contains(ebRight)) r->Right -= FGridBorderWidth;
  if (edges.Contains(ebBottom)) r->Bottom -= FGridBorderWidth;
}

void TCustomDBAxisGridEh::WMNCPaint(TMessage& Message) {
  TCustomGridEh::WMNCPaint(Message);
  DrawBorder(reinterpret_cast<TCanvas*>(Message.LParam));
}

void TCustomDBAxisGridEh::DrawBorder(TCanvas* WindowCanvas) {
  if (FGridBorderWidth == 0 || !WindowCanvas || !FBorder) return;
  TRect r(0, 0, Width(), Height());
  const TEdgeBorders edges = FBorder->EdgeBorders();
  // clNone selects the system's sunken edge, flattened by BF_MONO when Ctl3D is off; another color
  // is filled in as plain lines.
  if (FBorder->Color() == clNone) {
    unsigned flags = 0;
    if (edges.Contains(ebLeft)) flags |= BF_LEFT;
    if (edges.Contains(ebTop)) flags |= BF_TOP;
    if (edges.Contains(ebRight)) flags |= BF_RIGHT;
    if (edges.Contains(ebBottom)) flags |= BF_BOTTOM;
    if (!Ctl3D()) flags |= BF_MONO;
    DrawEdge(WindowCanvas, r, BDR_SUNKENOUTER, flags);
    return;
  }
  WindowCanvas->Brush()->SetStyle(bsSolid);
  WindowCanvas->Brush()->SetColor(FBorder->Color());
  if (edges.Contains(ebLeft)) WindowCanvas->FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
  if (edges.Contains(ebTop)) WindowCanvas->FillRect(TRect(r.Left, r.Top, r.Right, r.Top + 1));
  // Right and Bottom are exclusive, so at width 100 this fills column 99 only.
  if (edges.Contains(ebRight)) WindowCanvas->FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
  if (edges.Contains(ebBottom)) WindowCanvas->FillRect(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
}

void TCustomDBAxisGridEh::ClientAreaSizeChanged() {
  if (!HandleAllocated()) return;
  UpdateWidgetGeometry();
  UpdateBoundaries();
  Invalidate();
}
