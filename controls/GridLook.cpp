/*
 * Turns the stored look settings of a grid into the colours, styles and rectangles it draws with,
 * and tells the grid when a setting changes. Changes run through GridChanged to the virtual
 * NotifyGrid, held back while an Assign is copying. Settings left at their default are resolved on
 * each query: line colours fall back to a dark or bright base colour, and a grid's selection style
 * falls back to what the grid answers. Draw styles instead keep a list of the grids using them and
 * notify each one; a single default style is shared through a global pointer.
 */
#include "controls/GridLook.h"

#include "controls/BaseGrid.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <QApplication>

#include <algorithm>

// ---- TGridPersistentEh ----------------------------------------------------

void TGridPersistentEh::Assign(TPersistent* Source) {
  {
    // The inner block ends the quiet period before GridChanged runs below; in the same scope the
    // flag would still be set and the one notification would be lost.
    const TValueRestorer quiet(FAssigning, true);
    TPersistent::Assign(Source);
  }
  GridChanged();
}

void TGridPersistentEh::GridChanged() {
  if (!FAssigning) NotifyGrid();
}

void TGridPersistentEh::NotifyGrid() {
  if (FGrid) FGrid->InvalidateGrid();
}

// ---- TGridLineColorsEh ----------------------------------------------------

TColor TGridLineColorsEh::GetDarkColor() { return FDarkColor == clDefault ? clGray : FDarkColor; }

TColor TGridLineColorsEh::GetBrightColor() {
  if (FBrightColor != clDefault) return FBrightColor;
  TCustomGridEh* g = Grid();
  TColor c = g && g->CanFillSelectionByTheme() ? TColor(0xF0F0F0) : clSilver;
  // Lines in the grid's own background colour would vanish, so a computed colour that matches it
  // becomes gray: a clSilver grid without themed selection gets clGray lines. ColorToRGB lets
  // system colours compare by their real value. A colour set explicitly has returned above and is
  // not adjusted.
  if (g && ColorToRGB(c) == ColorToRGB(g->Color())) c = clGray;
  return c;
}

// Data lines and lines inside the frozen and contra areas fall back to the bright colour; fixed
// lines and the area borders fall back to the dark one. Setting DarkColor alone therefore
// recolours all of the second group still at clDefault.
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
  const TCustomGridEh* g = Grid();
  if (!g) return GetBrightColor();
  // Frozen cells count among the fixed ones but are not drawn dark. With 3 fixed columns of which
  // 2 are frozen, only column 0 passes the column test; columns 1 and 2 go on to the tests below.
  if (ACol < g->FixedColCount() - g->FrozenColCount() || ARow < g->FixedRowCount() - g->FrozenRowCount())
    return GetDarkColor();
  // Indexes from ColCount or RowCount on are contra cells, which follow the ordinary ones.
  const bool normalCol = ACol < g->ColCount(), normalRow = ARow < g->RowCount();
  if (normalCol && normalRow) return GetBrightColor();
  if (normalCol) return GetVertAreaContraVertColor();
  if (normalRow) return GetHorzAreaContraHorzColor();
  return GetVertAreaContraVertColor();
}

TColor TGridLineColorsEh::GetLeftBorderCellColor(int ACol, int) {
  // Column ColCount is the first contra column, so its left line is the border between the two
  // areas.
  return Grid() && ACol == Grid()->ColCount() ? GetVertAreaContraBorderColor() : GetBrightColor();
}

TColor TGridLineColorsEh::GetTopBorderCellColor(int, int ARow) {
  return Grid() && ARow == Grid()->RowCount() ? GetHorzAreaContraBorderColor() : GetBrightColor();
}

TColor TGridLineColorsEh::GetRightBorderCellColor(int ACol, int) {
  const TCustomGridEh* g = Grid();
  // The frozen columns are the last of the fixed ones, so the border is the right line of column
  // FixedColCount - 1, and only when something is frozen.
  if (g && g->FrozenColCount() > 0 && ACol == g->FixedColCount() - 1) return GetVertAreaFrozenBorderColor();
  return GetBrightColor();
}

TColor TGridLineColorsEh::GetDownBorderCellColor(int, int ARow) {
  const TCustomGridEh* g = Grid();
  if (g && g->FrozenRowCount() > 0 && ARow == g->FixedRowCount() - 1) return GetDarkColor();
  return GetBrightColor();
}

// ---- TGridDrawStyleEh -----------------------------------------------------

namespace {
// The default style belongs to the application object, which frees it with
// itself; when the application object outlives the widget application, it
// goes as the widget application ends (while Qt is still there). Either way
// its grids are detached first. Without a widget application it lives as
// long as the program.
TGridDrawStyleEh* GDefaultDrawStyle = nullptr;
// While the default is being freed no new one is made: its grids are left
// without a draw style.
bool GDefaultDrawStyleFreeing = false;
}  // namespace

TGridDrawStyleEh* GridDefaultDrawStyleEh() {
  if (!GDefaultDrawStyle && !GDefaultDrawStyleFreeing) {
    // Null for a plain core application as well as for none at all; the style then gets no owner.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) InitApplicationObjects();
    GDefaultDrawStyle = new TGridDrawStyleEh(gui ? Application : nullptr);
    // The style can be freed and made again, but the post routine must be registered only once.
    static bool routine = false;
    if (gui && !routine) {
      routine = true;
      qAddPostRoutine(FreeGridDefaultDrawStyleEh);
    }
  }
  return GDefaultDrawStyle;
}

// The destructor clears the pointer, so a second call deletes null, which does nothing.
void FreeGridDefaultDrawStyleEh() { delete GDefaultDrawStyle; }

TGridDrawStyleEh::TGridDrawStyleEh(TComponent* AOwner) : TComponent(AOwner) {}

TGridDrawStyleEh::~TGridDrawStyleEh() {
  const bool isDefault = GDefaultDrawStyle == this;
  if (isDefault) {
    // Cleared before the grids are detached: a grid that asks for the default meanwhile gets null,
    // neither this dying object nor a new one.
    GDefaultDrawStyle = nullptr;
    GDefaultDrawStyleFreeing = true;
  }
  while (!FGrids.empty()) {
    TCustomGridEh* g = FGrids.back();
    // Taken off the list before the call, so the loop shrinks on every pass whatever SetDrawStyle
    // does to the list, and a removal by the grid finds nothing left to erase.
    FGrids.pop_back();
    g->SetDrawStyle(nullptr);
  }
  if (isDefault) GDefaultDrawStyleFreeing = false;
}

namespace {

// The style chosen, when it is one this desktop can show; else the default.
template <typename D>
TGridSelectionDrawStyleEh ActualSelectionStyle(TGridSelectionDrawStyleEh Chosen, D&& Default) {
  // Only the list view style depends on themes: with themes off it yields to Default(), while
  // gsdsGridThemedEh is returned as chosen. Default is a callable, so the fallback is worked out
  // only when needed.
  if (Chosen != gsdsDefaultEh && (Chosen != gsdsListViewThemedEh || ThemesEnabled())) return Chosen;
  return Default();
}

}  // namespace

bool TGridDrawStyleEh::DefaultDrawFocusFrame() const {
  return GetActualSelectionStyle() == gsdsClassicEh && !CustomStyleActive();
}

// Answers a concrete style and not gsdsDefaultEh, since GetActualSelectionStyle passes the result
// on without resolving it again.
TGridSelectionDrawStyleEh TGridDrawStyleEh::GetDefaultActualSelectionStyle() const {
  if (ThemesEnabled() && CustomStyleActive()) return gsdsGridThemedEh;
  if (ThemesEnabled()) return gsdsListViewThemedEh;
  return gsdsClassicEh;
}

TGridSelectionDrawStyleEh TGridDrawStyleEh::GetActualSelectionStyle() const {
  return ActualSelectionStyle(FSelectionStyle, [this] { return GetDefaultActualSelectionStyle(); });
}

void TGridDrawStyleEh::Changed() {
  // The loop runs over a copy, because a grid may register or remove itself in StyleEhChanged,
  // which would invalidate iterators into FGrids.
  const std::vector<TCustomGridEh*> grids = FGrids;
  for (TCustomGridEh* g : grids) g->StyleEhChanged();
}

void TGridDrawStyleEh::AddChangeNotification(TCustomGridEh* Grid) {
  // Each grid is listed once, so it hears of a change once. The list holds plain pointers and owns
  // nothing: a grid has to be removed before it is destroyed.
  if (!GridInChangeNotification(Grid)) FGrids.push_back(Grid);
}

void TGridDrawStyleEh::RemoveChangeNotification(TCustomGridEh* Grid) {
  FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

bool TGridDrawStyleEh::GridInChangeNotification(TCustomGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// ---- TGridSelectionDrawParamsEh -------------------------------------------

bool TGridSelectionDrawParamsEh::DefaultDrawFocusFrame() const {
  // A style set here decides by itself whether the frame is drawn; otherwise the grid answers.
  // Without a grid the answer is true, in line with the classic style that GetActualSelectionStyle
  // then falls back to.
  if (FSelectionStyle != gsdsDefaultEh) return GetActualSelectionStyle() == gsdsClassicEh;
  return Grid() ? Grid()->DefaultDrawFocusFrame() : true;
}

TGridSelectionDrawStyleEh TGridSelectionDrawParamsEh::GetActualSelectionStyle() const {
  return ActualSelectionStyle(FSelectionStyle,
                              [this] { return Grid() ? Grid()->GetDefaultSelectionStyle() : gsdsClassicEh; });
}

// ---- TGridOutBoundaryDataEh -----------------------------------------------

void TGridOutBoundaryDataEh::NotifyGrid() {
  // Replaces the base class's repaint, since an indent changes the layout and not just the look.
  if (Grid()) Grid()->OutBoundaryDataChanged();
}

bool TGridOutBoundaryDataEh::GetOutBoundaryRect(TRect& ARect, TGridCellBorderTypeEh OutBoundaryType) {
  TCustomGridEh* g = Grid();
  const int w = g ? g->ClientWidth() : 0, h = g ? g->ClientHeight() : 0;
  switch (OutBoundaryType) {
    case cbtTopEh:
      // An indent below 1 means there is no strip; ARect is then left as it was.
      if (FTopIndent < 1) return false;
      // In a 200 by 100 client area with LeftIndent 10 and TopIndent 20, the top strip is (0, 0,
      // 200, 20) when the horizontal side owns the left corner, and (10, 0, 200, 20) when the
      // vertical side does.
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
      // Reads the same corner setting as the top strip but with the opposite effect, so exactly
      // one of the two covers the corner: here the strip starts at 0 when it owns it and at
      // TopIndent when it does not.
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
  TCustomGridEh* g = Grid();
  if (g && g->HandleAllocated() && GetOutBoundaryRect(r, OutBoundaryType)) g->InvalidateRect(r);
}

// ---- TGridBackgroundDataEh ------------------------------------------------

TGridBackgroundDataEh::TGridBackgroundDataEh(TCustomGridEh* AGrid) : TGridPersistentEh(AGrid) {
  FPicture = std::make_unique<TPicture>();
  // Edits made directly to the picture reach the grid this way, and stay quiet during an Assign
  // like any other property.
  FPicture->OnChange = [this](TObject*) { GridChanged(); };
}

// The picture is destroyed after this body, so the handler is dropped first; it would otherwise
// call into an object already being torn down.
TGridBackgroundDataEh::~TGridBackgroundDataEh() { FPicture->OnChange = nullptr; }

bool TGridBackgroundDataEh::Showing() { return FVisible; }

TRect TGridBackgroundDataEh::BoundRect() {
  if (!Grid()) return TRect();
  TGridAxisDataEh* h = Grid()->HorzAxis();
  TGridAxisDataEh* v = Grid()->VertAxis();
  return TRect(h->GridClientStart(), v->GridClientStart(), h->GridClientStop(), v->GridClientStop());
}

TRect TGridBackgroundDataEh::DestRect() {
  // BoundRect is virtual, so an override moves the picture without touching the painting.
  return CalcImageDestRectEh(FPlacement, FPicture->Width(), FPicture->Height(), BoundRect(), FHorzMargin, FVertMargin);
}

void TGridBackgroundDataEh::PaintBackgroundData() {
  TCustomGridEh* grid = Grid();
  if (!grid) return;
  TCanvas* c = grid->PaintCanvasForLook();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(grid->Color());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(grid->Color());
  // Fills the whole window first, since the picture may leave parts uncovered; the pen has the
  // brush's colour, so no outline shows.
  c->Rectangle(0, 0, grid->Width(), grid->Height());
  TRect r = DestRect();
  TGraphic* g = FPicture->Graphic();
  // The empty test also protects the tiling below, where a tile of no width would never advance.
  if (!g || g->Empty() || r.IsEmpty()) return;
  if (FPlacement == ipTileEh) {
    const int w = grid->ClientWidth(), h = grid->ClientHeight();
    const int left0 = r.Left;
    while (r.Top < h) {
      while (r.Left < w) {
        c->StretchDraw(r, g);
        r.Offset(r.Width(), 0);
      }
      // Returns to the first column and goes one picture height down. With left0 at 0, a client
      // width of 250 and tiles of 100 by 50, tiles are drawn at 0, 100 and 200, the loop ends at
      // 300, and the offset is (-300, 50).
      r.Offset(left0 - r.Left, FPicture->Height());
    }
  } else {
    c->StretchDraw(r, g);
  }
}

RTL_CLASS_IMPL(TGridPersistentEh)
RTL_CLASS_IMPL(TGridLineColorsEh)
RTL_CLASS_IMPL(TGridDrawStyleEh)
RTL_CLASS_IMPL(TGridSelectionDrawParamsEh)
RTL_CLASS_IMPL(TGridOutBoundaryDataEh)
RTL_CLASS_IMPL(TGridBackgroundDataEh)
RTL_CLASS_IMPL(TGridHotTrackSpotEh)
