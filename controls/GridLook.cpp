#include "controls/GridLook.h"

#include "controls/BaseGrid.h"
#include "controls/ColorFunctions.h"

#include <algorithm>

// ---- TGridLineColorsEh ----------------------------------------------------

TGridLineColorsEh::TGridLineColorsEh(TCustomGridEh* AGrid) : FGrid(AGrid) {}

void TGridLineColorsEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGridLineColorsEh*>(Source)) {
    FBrightColor = s->FBrightColor;
    FDarkColor = s->FDarkColor;
    FDataHorzColor = s->FDataHorzColor;
    FDataVertColor = s->FDataVertColor;
    FFixedHorzColor = s->FFixedHorzColor;
    FFixedVertColor = s->FFixedVertColor;
    FHorzAreaContraBorderColor = s->FHorzAreaContraBorderColor;
    FHorzAreaContraHorzColor = s->FHorzAreaContraHorzColor;
    FHorzAreaContraVertColor = s->FHorzAreaContraVertColor;
    FHorzAreaFrozenBorderColor = s->FHorzAreaFrozenBorderColor;
    FHorzAreaFrozenHorzColor = s->FHorzAreaFrozenHorzColor;
    FHorzAreaFrozenVertColor = s->FHorzAreaFrozenVertColor;
    FVertAreaContraBorderColor = s->FVertAreaContraBorderColor;
    FVertAreaContraHorzColor = s->FVertAreaContraHorzColor;
    FVertAreaContraVertColor = s->FVertAreaContraVertColor;
    FVertAreaFrozenBorderColor = s->FVertAreaFrozenBorderColor;
    FVertAreaFrozenHorzColor = s->FVertAreaFrozenHorzColor;
    FVertAreaFrozenVertColor = s->FVertAreaFrozenVertColor;
    GridChanged();
    return;
  }
  TPersistent::Assign(Source);
}

void TGridLineColorsEh::GridChanged() {
  if (FGrid) FGrid->InvalidateGrid();
}

void TGridLineColorsEh::SetDarkColor(TColor Value) {
  if (Value == FDarkColor) return;
  FDarkColor = Value;
  GridChanged();
}
void TGridLineColorsEh::SetBrightColor(TColor Value) {
  if (Value == FBrightColor) return;
  FBrightColor = Value;
  GridChanged();
}
void TGridLineColorsEh::SetDataHorzColor(TColor Value) {
  if (Value == FDataHorzColor) return;
  FDataHorzColor = Value;
  GridChanged();
}
void TGridLineColorsEh::SetDataVertColor(TColor Value) {
  if (Value == FDataVertColor) return;
  FDataVertColor = Value;
  GridChanged();
}

TColor TGridLineColorsEh::GetDarkColor() { return FDarkColor == clDefault ? clGray : FDarkColor; }

TColor TGridLineColorsEh::GetBrightColor() {
  if (FBrightColor != clDefault) return FBrightColor;
  TColor c = FGrid && FGrid->CanFillSelectionByTheme() ? TColor(0xF0F0F0) : clSilver;
  if (FGrid && ColorToRGB(c) == ColorToRGB(FGrid->Color())) c = clGray;
  return c;
}

TColor TGridLineColorsEh::GetDataHorzColor() { return Bright(FDataHorzColor); }
TColor TGridLineColorsEh::GetDataVertColor() { return Bright(FDataVertColor); }
TColor TGridLineColorsEh::GetFixedHorzColor() { return Dark(FFixedHorzColor); }
TColor TGridLineColorsEh::GetFixedVertColor() { return Dark(FFixedVertColor); }
TColor TGridLineColorsEh::GetHorzAreaFrozenBorderColor() { return Dark(FHorzAreaFrozenBorderColor); }
TColor TGridLineColorsEh::GetVertAreaFrozenBorderColor() { return Dark(FVertAreaFrozenBorderColor); }
TColor TGridLineColorsEh::GetHorzAreaFrozenHorzColor() { return Bright(FHorzAreaFrozenHorzColor); }
TColor TGridLineColorsEh::GetHorzAreaFrozenVertColor() { return Bright(FHorzAreaFrozenVertColor); }
TColor TGridLineColorsEh::GetVertAreaFrozenHorzColor() { return Bright(FVertAreaFrozenHorzColor); }
TColor TGridLineColorsEh::GetVertAreaFrozenVertColor() { return Bright(FVertAreaFrozenVertColor); }
TColor TGridLineColorsEh::GetHorzAreaContraBorderColor() { return Dark(FHorzAreaContraBorderColor); }
TColor TGridLineColorsEh::GetVertAreaContraBorderColor() { return Dark(FVertAreaContraBorderColor); }
TColor TGridLineColorsEh::GetHorzAreaContraHorzColor() { return Bright(FHorzAreaContraHorzColor); }
TColor TGridLineColorsEh::GetHorzAreaContraVertColor() { return Bright(FHorzAreaContraVertColor); }
TColor TGridLineColorsEh::GetVertAreaContraHorzColor() { return Bright(FVertAreaContraHorzColor); }
TColor TGridLineColorsEh::GetVertAreaContraVertColor() { return Bright(FVertAreaContraVertColor); }

TColor TGridLineColorsEh::GetCellColor(int ACol, int ARow) {
  if (!FGrid) return GetBrightColor();
  const TCustomGridEh* g = FGrid;
  if (ACol < g->FixedColCount() - g->FrozenColCount() || ARow < g->FixedRowCount() - g->FrozenRowCount())
    return GetDarkColor();
  const bool normalCol = ACol < g->ColCount(), normalRow = ARow < g->RowCount();
  if (normalCol && normalRow) return GetBrightColor();
  if (normalCol) return GetVertAreaContraVertColor();
  if (normalRow) return GetHorzAreaContraHorzColor();
  return GetVertAreaContraVertColor();
}

TColor TGridLineColorsEh::GetLeftBorderCellColor(int ACol, int) {
  return FGrid && ACol == FGrid->ColCount() ? GetVertAreaContraBorderColor() : GetBrightColor();
}

TColor TGridLineColorsEh::GetTopBorderCellColor(int, int ARow) {
  return FGrid && ARow == FGrid->RowCount() ? GetHorzAreaContraBorderColor() : GetBrightColor();
}

TColor TGridLineColorsEh::GetRightBorderCellColor(int ACol, int) {
  if (FGrid && FGrid->FrozenColCount() > 0 && ACol == FGrid->FixedColCount() - 1)
    return GetVertAreaFrozenBorderColor();
  return GetBrightColor();
}

TColor TGridLineColorsEh::GetDownBorderCellColor(int, int ARow) {
  if (FGrid && FGrid->FrozenRowCount() > 0 && ARow == FGrid->FixedRowCount() - 1) return GetDarkColor();
  return GetBrightColor();
}

// ---- TGridDrawStyleEh -----------------------------------------------------

namespace {
TGridDrawStyleEh* GDefaultDrawStyle = nullptr;
// While the default is being freed no new one is made: its grids are left
// without a draw style.
bool GDefaultDrawStyleFreeing = false;
}  // namespace

TGridDrawStyleEh* GridDefaultDrawStyleEh() {
  if (!GDefaultDrawStyle && !GDefaultDrawStyleFreeing) GDefaultDrawStyle = new TGridDrawStyleEh(nullptr);
  return GDefaultDrawStyle;
}

void FreeGridDefaultDrawStyleEh() { delete GDefaultDrawStyle; }

TGridDrawStyleEh::TGridDrawStyleEh(TComponent* AOwner) : TComponent(AOwner) {}

TGridDrawStyleEh::~TGridDrawStyleEh() {
  const bool isDefault = GDefaultDrawStyle == this;
  if (isDefault) {
    GDefaultDrawStyle = nullptr;
    GDefaultDrawStyleFreeing = true;
  }
  while (!FGrids.empty()) {
    TCustomGridEh* g = FGrids.back();
    FGrids.pop_back();
    g->SetDrawStyle(nullptr);
  }
  if (isDefault) GDefaultDrawStyleFreeing = false;
}

void TGridDrawStyleEh::SetSelectionStyle(TGridSelectionDrawStyleEh Value) {
  if (Value == FSelectionStyle) return;
  FSelectionStyle = Value;
  Changed();
}

bool TGridDrawStyleEh::DrawFocusFrame() { return FDrawFocusFrameStored ? FDrawFocusFrame : DefaultDrawFocusFrame(); }

void TGridDrawStyleEh::SetDrawFocusFrame(bool Value) {
  if (FDrawFocusFrameStored && FDrawFocusFrame == Value) return;
  FDrawFocusFrameStored = true;
  FDrawFocusFrame = Value;
  Changed();
}

void TGridDrawStyleEh::SetDrawFocusFrameStored(bool Value) {
  if (Value == FDrawFocusFrameStored) return;
  FDrawFocusFrameStored = Value;
  FDrawFocusFrame = DefaultDrawFocusFrame();
  Changed();
}

bool TGridDrawStyleEh::DefaultDrawFocusFrame() {
  return GetActualSelectionStyle() == gsdsClassicEh && !CustomStyleActive();
}

TGridSelectionDrawStyleEh TGridDrawStyleEh::GetDefaultActualSelectionStyle() {
  if (ThemesEnabled() && CustomStyleActive()) return gsdsGridThemedEh;
  if (ThemesEnabled()) return gsdsListViewThemedEh;
  return gsdsClassicEh;
}

TGridSelectionDrawStyleEh TGridDrawStyleEh::GetActualSelectionStyle() {
  if (FSelectionStyle != gsdsDefaultEh && (FSelectionStyle != gsdsListViewThemedEh || ThemesEnabled()))
    return FSelectionStyle;
  return GetDefaultActualSelectionStyle();
}

void TGridDrawStyleEh::Changed() {
  const std::vector<TCustomGridEh*> grids = FGrids;
  for (TCustomGridEh* g : grids) g->StyleEhChanged();
}

void TGridDrawStyleEh::AddChangeNotification(TCustomGridEh* Grid) {
  if (!GridInChangeNotification(Grid)) FGrids.push_back(Grid);
}

void TGridDrawStyleEh::RemoveChangeNotification(TCustomGridEh* Grid) {
  FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

bool TGridDrawStyleEh::GridInChangeNotification(TCustomGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// ---- TGridSelectionDrawParamsEh -------------------------------------------

void TGridSelectionDrawParamsEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGridSelectionDrawParamsEh*>(Source)) {
    FSelectionStyle = s->FSelectionStyle;
    FDrawFocusFrame = s->FDrawFocusFrame;
    FDrawFocusFrameStored = s->FDrawFocusFrameStored;
    GridChanged();
    return;
  }
  TPersistent::Assign(Source);
}

void TGridSelectionDrawParamsEh::GridChanged() {
  if (FGrid) FGrid->InvalidateGrid();
}

void TGridSelectionDrawParamsEh::SetSelectionStyle(TGridSelectionDrawStyleEh Value) {
  if (Value == FSelectionStyle) return;
  FSelectionStyle = Value;
  GridChanged();
}

bool TGridSelectionDrawParamsEh::DrawFocusFrame() {
  return FDrawFocusFrameStored ? FDrawFocusFrame : DefaultDrawFocusFrame();
}

void TGridSelectionDrawParamsEh::SetDrawFocusFrame(bool Value) {
  if (FDrawFocusFrameStored && FDrawFocusFrame == Value) return;
  FDrawFocusFrameStored = true;
  FDrawFocusFrame = Value;
  GridChanged();
}

void TGridSelectionDrawParamsEh::SetDrawFocusFrameStored(bool Value) {
  if (Value == FDrawFocusFrameStored) return;
  FDrawFocusFrameStored = Value;
  FDrawFocusFrame = DefaultDrawFocusFrame();
  GridChanged();
}

bool TGridSelectionDrawParamsEh::DefaultDrawFocusFrame() {
  if (FSelectionStyle != gsdsDefaultEh) return GetActualSelectionStyle() == gsdsClassicEh;
  return FGrid ? FGrid->DefaultDrawFocusFrame() : true;
}

TGridSelectionDrawStyleEh TGridSelectionDrawParamsEh::GetActualSelectionStyle() {
  if (FSelectionStyle != gsdsDefaultEh && (FSelectionStyle != gsdsListViewThemedEh || ThemesEnabled()))
    return FSelectionStyle;
  return FGrid ? FGrid->GetDefaultSelectionStyle() : gsdsClassicEh;
}

// ---- TGridOutBoundaryDataEh -----------------------------------------------

void TGridOutBoundaryDataEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGridOutBoundaryDataEh*>(Source)) {
    FLeftIndent = s->FLeftIndent;
    FTopIndent = s->FTopIndent;
    FRightIndent = s->FRightIndent;
    FBottomIndent = s->FBottomIndent;
    FLeftTopDrawPriority = s->FLeftTopDrawPriority;
    FRightTopDrawPriority = s->FRightTopDrawPriority;
    FLeftBottomDrawPriority = s->FLeftBottomDrawPriority;
    FRightBottomDrawPriority = s->FRightBottomDrawPriority;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TGridOutBoundaryDataEh::Changed() {
  if (FGrid) FGrid->OutBoundaryDataChanged();
}

#define OUT_BOUNDARY_SETTER(Name, Field)              \
  void TGridOutBoundaryDataEh::Set##Name(decltype(Field) Value) { \
    if (Value == Field) return;                       \
    Field = Value;                                    \
    Changed();                                        \
  }
OUT_BOUNDARY_SETTER(LeftIndent, FLeftIndent)
OUT_BOUNDARY_SETTER(TopIndent, FTopIndent)
OUT_BOUNDARY_SETTER(RightIndent, FRightIndent)
OUT_BOUNDARY_SETTER(BottomIndent, FBottomIndent)
OUT_BOUNDARY_SETTER(LeftTopDrawPriority, FLeftTopDrawPriority)
OUT_BOUNDARY_SETTER(RightTopDrawPriority, FRightTopDrawPriority)
OUT_BOUNDARY_SETTER(RightBottomDrawPriority, FRightBottomDrawPriority)
// The bottom-left corner's owner also takes effect at once: the grid is told
// like for the other three corners.
OUT_BOUNDARY_SETTER(LeftBottomDrawPriority, FLeftBottomDrawPriority)
#undef OUT_BOUNDARY_SETTER

bool TGridOutBoundaryDataEh::GetOutBoundaryRect(TRect& ARect, TGridCellBorderTypeEh OutBoundaryType) {
  const int w = FGrid ? FGrid->ClientWidth() : 0, h = FGrid ? FGrid->ClientHeight() : 0;
  switch (OutBoundaryType) {
    case cbtTopEh:
      if (FTopIndent < 1) return false;
      ARect = TRect(FLeftTopDrawPriority == crpVerticalDataPriorityEh ? FLeftIndent : 0, 0,
                    FRightTopDrawPriority == crpVerticalDataPriorityEh ? w - FRightIndent : w, FTopIndent);
      return true;
    case cbtBottomEh:
      if (FBottomIndent < 1) return false;
      ARect = TRect(FLeftBottomDrawPriority == crpVerticalDataPriorityEh ? FLeftIndent : 0, h - FBottomIndent,
                    FRightBottomDrawPriority == crpVerticalDataPriorityEh ? w - FRightIndent : w, h);
      return true;
    case cbtLeftEh:
      if (FLeftIndent < 1) return false;
      ARect = TRect(0, FLeftTopDrawPriority == crpVerticalDataPriorityEh ? 0 : FTopIndent, FLeftIndent,
                    FLeftBottomDrawPriority == crpVerticalDataPriorityEh ? h : h - FBottomIndent);
      return true;
    case cbtRightEh:
      if (FRightIndent < 1) return false;
      ARect = TRect(w - FRightIndent, FRightTopDrawPriority == crpVerticalDataPriorityEh ? 0 : FTopIndent, w,
                    FRightBottomDrawPriority == crpVerticalDataPriorityEh ? h : h - FBottomIndent);
      return true;
  }
  return false;
}

void TGridOutBoundaryDataEh::InvalidateOutBoundary(TGridCellBorderTypeEh OutBoundaryType) {
  TRect r;
  if (FGrid && FGrid->HandleAllocated() && GetOutBoundaryRect(r, OutBoundaryType)) FGrid->InvalidateRect(r);
}

// ---- TGridBackgroundDataEh ------------------------------------------------

TGridBackgroundDataEh::TGridBackgroundDataEh(TCustomGridEh* AGrid)
    : FPicture(std::make_unique<TPicture>()), FGrid(AGrid) {
  FPicture->OnChange = [this](TObject*) { GridChanged(); };
}

TGridBackgroundDataEh::~TGridBackgroundDataEh() { FPicture->OnChange = nullptr; }

void TGridBackgroundDataEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGridBackgroundDataEh*>(Source)) {
    FPicture->Assign(s->FPicture.get());
    FImageHorzMargin = s->FImageHorzMargin;
    FImageVertMargin = s->FImageVertMargin;
    FImagePlacement = s->FImagePlacement;
    FVisible = s->FVisible;
    GridChanged();
    return;
  }
  TPersistent::Assign(Source);
}

void TGridBackgroundDataEh::GridChanged() {
  if (FGrid) FGrid->InvalidateGrid();
}

void TGridBackgroundDataEh::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TGridBackgroundDataEh::SetPlacement(TImagePlacementEh Value) {
  if (Value == FImagePlacement) return;
  FImagePlacement = Value;
  GridChanged();
}
void TGridBackgroundDataEh::SetHorzMargin(int Value) {
  if (Value == FImageHorzMargin) return;
  FImageHorzMargin = Value;
  GridChanged();
}
void TGridBackgroundDataEh::SetVertMargin(int Value) {
  if (Value == FImageVertMargin) return;
  FImageVertMargin = Value;
  GridChanged();
}
void TGridBackgroundDataEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  GridChanged();
}

bool TGridBackgroundDataEh::Showing() { return FVisible; }

TRect TGridBackgroundDataEh::BoundRect() {
  if (!FGrid) return TRect();
  TGridAxisDataEh* h = FGrid->HorzAxis();
  TGridAxisDataEh* v = FGrid->VertAxis();
  return TRect(h->GridClientStart(), v->GridClientStart(), h->GridClientStop(), v->GridClientStop());
}

TRect CalcImageDestRectEh(TImagePlacementEh Placement, int W, int H, const TRect& B, int HorzMargin,
                          int VertMargin) {
  const int bw = B.Width(), bh = B.Height();
  const bool empty = W <= 0 || H <= 0;
  int width = W, height = H;
  if (Placement == ipFillEh) {
    if (empty) {
      width = bw;
      height = bh;
    } else {
      height = bh;
      width = int(Int64(bh) * W / H);
      if (width < bw) {
        width = bw;
        height = int(Int64(bw) * H / W);
      }
    }
  } else if (Placement == ipFitEh) {
    if (empty) {
      width = bw;
      height = bh;
    } else {
      width = bw;
      height = int(Int64(bw) * H / W);
      if (height > bh) {
        height = bh;
        width = int(Int64(bh) * W / H);
      }
    }
  } else if (Placement == ipStretchEh) {
    width = bw;
    height = bh;
  }
  TRect r = Bounds(B.Left + HorzMargin, B.Top + VertMargin, width, height);
  const int dx = bw - width, dy = bh - height;
  switch (Placement) {
    case ipTopCenterEh: r.Offset(dx / 2, 0); break;
    case ipTopRightEh: r.Offset(dx, 0); break;
    case ipCenterLeftEh: r.Offset(0, dy / 2); break;
    case ipCenterCenterEh: r.Offset(dx / 2, dy / 2); break;
    case ipCenterRightEh: r.Offset(dx, dy / 2); break;
    case ipBottomLeftEh: r.Offset(0, dy); break;
    case ipBottomCenterEh: r.Offset(dx / 2, dy); break;
    case ipBottomRightEh: r.Offset(dx, dy); break;
    case ipFillEh:
      if (height != bh)
        r.Offset(0, dy / 2);
      else
        r.Offset(dx / 2, 0);
      break;
    case ipFitEh:
      if (width == bw)
        r.Offset(0, dy / 2);
      else
        r.Offset(dx / 2, 0);
      break;
    default: break;
  }
  return r;
}

TRect TGridBackgroundDataEh::DestRect() {
  return CalcImageDestRectEh(FImagePlacement, FPicture->Width(), FPicture->Height(), BoundRect(), FImageHorzMargin,
                             FImageVertMargin);
}

void TGridBackgroundDataEh::PaintBackgroundData() {
  if (!FGrid) return;
  TCanvas* c = FGrid->PaintCanvasForLook();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(FGrid->Color());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FGrid->Color());
  c->Rectangle(0, 0, FGrid->Width(), FGrid->Height());
  TRect r = DestRect();
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty() || r.IsEmpty()) return;
  if (FImagePlacement == ipTileEh) {
    const int w = FGrid->ClientWidth(), h = FGrid->ClientHeight();
    const int left0 = r.Left;
    while (r.Top < h) {
      while (r.Left < w) {
        c->StretchDraw(r, g);
        r.Offset(r.Width(), 0);
      }
      r.Offset(left0 - r.Left, FPicture->Height());
    }
  } else {
    c->StretchDraw(r, g);
  }
}

// ---- TGridHotTrackSpotEh --------------------------------------------------

void TGridHotTrackSpotEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGridHotTrackSpotEh*>(Source)) {
    FCol = s->FCol;
    FRow = s->FRow;
    FInCellX = s->FInCellX;
    FInCellY = s->FInCellY;
    return;
  }
  TPersistent::Assign(Source);
}
