/*
 * Supplies the colours, cell backgrounds and sort marks that data grids paint with, from a style
 * object several grids can share. Grids registered with the style are told through Changed when a
 * selection colour or the focus frame setting changes. Colours left at clDefault are resolved each
 * time they are read, and the highlighting methods choose between tints and solid colours by the
 * screen's colour depth. The default style is created on first request and owned here; replacing
 * it with another style moves its registered grids over before the old one is destroyed.
 */
#include "grid/DBGridEhStyle.h"

#include "grid/DBGridEhGlobals.h"

#include "controls/ColorFunctions.h"
#include "controls/GridLook.h"
#include "controls/LibraryBase.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhRes.h"
#include "grid/DBGridParams.h"
#include "platform/ui/ImageList.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

// Works on each channel alone: halfway from AColor to GlassColor, then 60 percent of the way to
// 225, and with Ungray a quarter further away from 122. For channels 255 and 0 this gives 127.5,
// then 186, and 202 with Ungray.
TColor LightenColorEh(TColor AColor, TColor GlassColor, bool Ungray) {
  const TColor a = ColorToRGB(AColor), g = ColorToRGB(GlassColor);
  // Every cell of a selection asks for the same one or two colours.
  struct Last {
    TColor A = 0, G = 0, Result = 0;
    bool Ungray = false, Valid = false;
  };
  thread_local Last last;
  // The key holds resolved RGB values, so a system colour that changes its value misses the cache.
  // Valid keeps the initial zeros from passing for a stored black on black result.
  if (last.Valid && last.A == a && last.G == g && last.Ungray == Ungray) return last.Result;
  auto channel = [Ungray](int av, int gv) {
    double c = av + (gv - av) * 0.5;
    c = c + (225 - c) * 0.6;
    if (Ungray) c = c - (122 - c) * 0.25;
    // The clamp is needed: 255 with 255 gives 237, and Ungray lifts that to 265.75.
    return std::clamp(int(std::lround(c)), 0, 255);
  };
  const int r = channel(GetRValue(a), GetRValue(g));
  const int gr = channel(GetGValue(a), GetGValue(g));
  const int b = channel(GetBValue(a), GetBValue(g));
  last = {a, g, RGB(r, gr, b), Ungray, true};
  return last.Result;
}

namespace {
int ScreenColors = 0;  // 0: not measured yet
}  // namespace

// Returns -1 for more than 8 bits per pixel, otherwise the number of colours, such as 256 for
// depth 8. Without a primary screen a depth of 24 is assumed. The result is shared by all styles
// and kept until SysColorChanged resets it.
int TDBGridEhStyle::ScreenNumColors() {
  if (ScreenColors == 0) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const int depth = s ? s->depth() : 24;
    ScreenColors = depth > 8 ? -1 : (1 << depth);
  }
  return ScreenColors;
}

// Overrides the measured value for every style; 0 makes the next query measure again.
void TDBGridEhStyle::SetScreenNumColors(int Value) { ScreenColors = Value; }

TDBGridEhStyle::TDBGridEhStyle(TComponent* AOwner) : TComponent(AOwner) { SysColorChanged(); }

TDBGridEhStyle::~TDBGridEhStyle() {
  for (auto it = FGrids.rbegin(); it != FGrids.rend(); ++it) (*it)->StyleGone();
  FGrids.clear();
}

// A grid is listed once however often it registers, so Changed does not notify it twice.
void TDBGridEhStyle::AddChangeNotification(TCustomDBGridEh* Grid) {
  if (!GridInChangeNotification(Grid)) FGrids.push_back(Grid);
}

void TDBGridEhStyle::RemoveChangeNotification(TCustomDBGridEh* Grid) {
  FGrids.erase(std::remove(FGrids.begin(), FGrids.end(), Grid), FGrids.end());
}

bool TDBGridEhStyle::GridInChangeNotification(TCustomDBGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// Loops over a copy, so a grid that registers or unregisters from within StyleEhChanged does not
// disturb the iteration.
void TDBGridEhStyle::Changed() {
  for (TCustomDBGridEh* g : std::vector<TCustomDBGridEh*>(FGrids)) g->StyleEhChanged();
}

void TDBGridEhStyle::SysColorChanged() { ScreenColors = 0; }

TColor TDBGridEhStyle::GetSelectionColor() const {
  return FSelectionColor == clDefault ? clHighlight : FSelectionColor;
}

void TDBGridEhStyle::SetSelectionColor(TColor Value) {
  // Compares the stored value, not the resolved one: replacing clDefault with clHighlight still
  // counts as a change and notifies the grids.
  if (FSelectionColor == Value) return;
  FSelectionColor = Value;
  Changed();
}

TColor TDBGridEhStyle::GetSelectionFontColor() const {
  return FSelectionFontColor == clDefault ? clHighlightText : FSelectionFontColor;
}

void TDBGridEhStyle::SetSelectionFontColor(TColor Value) {
  if (FSelectionFontColor == Value) return;
  FSelectionFontColor = Value;
  Changed();
}

TColor TDBGridEhStyle::GetSelectionInactiveColor() const {
  // Derived from the resolved selection colour, so a custom selection colour also determines the
  // inactive one until an inactive colour is set.
  return FSelectionInactiveColor == clDefault ? ColorToGray(GetSelectionColor()) : FSelectionInactiveColor;
}

bool TDBGridEhStyle::DefaultIsDrawFocusRect() const {
  TGridDrawStyleEh* s = GridDefaultDrawStyleEh();
  return s ? s->DrawFocusFrame() : true;
}

bool TDBGridEhStyle::IsDrawFocusRect() const {
  return FIsDrawFocusRectStored ? FIsDrawFocusRect : DefaultIsDrawFocusRect();
}

void TDBGridEhStyle::SetIsDrawFocusRect(bool Value) {
  // Compared with the effective value, so assigning what the default already gives stores nothing
  // and the setting goes on following the draw style. Once a differing value is stored, the
  // default is no longer consulted.
  if (Value == IsDrawFocusRect()) return;
  FIsDrawFocusRect = Value;
  FIsDrawFocusRectStored = true;
  Changed();
}

bool TDBGridEhStyle::IsCustomStyleActive() const { return CustomStyleActive(); }

TTreeViewGlyphStyleEh TDBGridEhStyle::GetActualTreeGlyphStyle() const {
  return ThemesEnabled() ? tvgsThemedEh : tvgsClassicEh;
}

// ---- colours -------------------------------------------------------------------------------

TColor TDBGridEhStyle::GetColumnColor(TColumnEh* Column) { return Column->Color(); }

TColor TDBGridEhStyle::GetColumnFontColor(TColumnEh* Column, TGridDrawState) { return Column->Font()->Color(); }

TColor TDBGridEhStyle::DefaultGetSubtitleRowColor(TCustomDBGridEh* Grid) {
  return ApproximateColor(Grid->Color(), Grid->FixedColor(), 8);
}

TColor TDBGridEhStyle::GetSubtitleRowColor(TCustomDBGridEh* Grid) {
  // The default is put in c before the handler runs, so a handler that leaves c alone keeps it.
  TColor c = DefaultGetSubtitleRowColor(Grid);
  if (OnGetSubtitleRowColor) OnGetSubtitleRowColor(Grid, c);
  return c;
}

TColor TDBGridEhStyle::GetGroupPanelColor(TCustomDBGridEh* Grid) {
  return ApproximateColor(Grid->FixedColor(), Grid->GridLineParams()->BrightColor(), 128);
}

// ---- highlighting --------------------------------------------------------------------------

bool TDBGridEhStyle::HighlightDataCellColor(TCustomDBGridEh* Grid, int ACol, int ARow, int DataCol, int DataRow,
                                            const String&, TGridDrawState AState, bool InMultiSelect, TColor& AColor,
                                            TFont* AFont) {
  // First decides whether the cell is highlighted at all, then picks its colours. On false, AColor
  // and AFont are left as they came in, so the caller's own colours stand.
  const TDBGridOptions options = Grid->Options();
  const TDBGridEhOptions optionsEh = Grid->OptionsEh();
  const bool rowSelect = options.Contains(dgRowSelect);
  const bool highColor = ScreenNumColors() == -1;
  const bool linkActive = Grid->DataSetActive();
  // Marks count only while the dataset is active. A cell in a multiple selection is highlighted
  // whether or not the grid has focus.
  bool result = linkActive && InMultiSelect;
  if (result) AState.Include(gdSelected);
  const bool focused = Grid->Focused() && optionsEh.Contains(dghHighlightFocus);
  const bool currentRow = ARow == Grid->Row();
  const bool currentCol = ACol == Grid->Col();
  if (!result) {
    // Outside a multiple selection, the selected cell, or the whole current row with dgRowSelect,
    // shows only with dgAlwaysShowSelection or when the grid is focused and has dghHighlightFocus.
    if (AState.Contains(gdSelected)) {
      result = options.Contains(dgAlwaysShowSelection) || focused;
      // During an update lock a single selected cell is not highlighted; with dgRowSelect the
      // decision above stands.
      if (Grid->UpdateLock() > 0 && !rowSelect) result = false;
    } else if (currentRow && rowSelect) {
      result = options.Contains(dgAlwaysShowSelection) || focused;
    }
  }
  const TColor source = AColor;
  const TColor highlight = GetSelectionColor();
  const TColor highlightText = GetSelectionFontColor();
  if (!result) return false;
  // In an active selection the current cell (or row, with dgRowSelect) gets the full highlight.
  // The other cells get a tint of their own colour and keep their font colour, so the current one
  // stands out. Without luminating, or on a screen of 256 colours or fewer, all of them get the
  // solid highlight.
  if (Grid->IsSelectionActive()) {
    const bool currentCell = currentRow && (currentCol || rowSelect);
    if (currentCell) {
      AColor = highlight;
      if (AFont) AFont->SetColor(highlightText);
    } else if (LuminateSelection() && highColor) {
      AColor = LightenColor(source, highlight, true);
    } else {
      AColor = highlight;
      if (AFont) AFont->SetColor(highlightText);
    }
  } else {
    const bool currentCell = currentRow && (currentCol || rowSelect);
    // In an inactive selection the current cell takes the grayed selection colour only under the
    // focus or always-show condition; otherwise it is tinted like the remaining cells.
    if (currentCell && (focused || options.Contains(dgAlwaysShowSelection))) {
      if (AFont) AFont->SetColor(highlightText);
      AColor = GetSelectionInactiveColor();
    } else if (highColor) {
      AColor = LightenColor(source, clBtnShadow, false);
    } else {
      AColor = clBtnFace;
    }
  }
  (void)DataCol;
  (void)DataRow;
  return true;
}

bool TDBGridEhStyle::HighlightNoDataCellColor(TCustomDBGridEh* Grid, int, int, int, int, TCellAreaTypeEh CellType,
                                              TGridDrawState, bool InMultiSelect, TColor& AColor, TFont* AFont) {
  // These cells have no current-cell case: outside a multiple selection they keep the colours
  // passed in.
  if (!InMultiSelect) return false;
  const bool highColor = ScreenNumColors() == -1;
  // Cells that look like fixed ones: titles, subtitles, indicator cells except the one above the
  // footer, and a footer whose colour equals the grid's fixed colour.
  const bool fixedLike = CellType.VertType == vctTitleEh || CellType.VertType == vctSubTitleEh ||
                         (CellType.HorzType == hctIndicatorEh && CellType.VertType != vctAboveFooterEh) ||
                         (CellType.VertType == vctFooterEh && Grid->FooterParams()->GetColor() == Grid->FixedColor());
  if (fixedLike) {
    // Fixed-like cells get the same dark mix and white text whether the selection is active or
    // not.
    AColor = ApproximateColor(RGB(64, 64, 64), clHighlight, 63);
    if (AFont) AFont->SetColor(clWhite);
  } else if (Grid->IsSelectionActive()) {
    if (LuminateSelection() && highColor) {
      AColor = LightenColor(AColor, clHighlight, true);
    } else {
      AColor = clHighlight;
      if (AFont) AFont->SetColor(clHighlightText);
    }
  } else {
    AColor = highColor ? LightenColor(AColor, clBtnShadow, false) : clBtnFace;
  }
  return true;
}

// ---- backgrounds --------------------------------------------------------------------------

TRect TDBGridEhStyle::DrawFixedCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect,
                                              const TDBGirdDrawFixedStateEh& State) {
  // The main colour is set on the canvas's brush before the call; only the second gradient colour
  // goes to FillCellRect as an argument.
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(State.FillColor);
  const TColor second = State.StartGradientColor;
  Grid->FillCellRect(State.FillStyle, ARect, State.Pressed, State.Selected, State.ClipRect, State.The3DRect, false,
                     second);
  return ARect;
}

TRect TDBGridEhStyle::DrawTitleCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect,
                                              const TDBGirdDrawTitleStateEh& State, bool DrawByThemes) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(State.BackColor);
  TGridCellFillStyleEh style = Grid->TitleParams()->GetActualFillStyle();
  // DrawByThemes takes precedence over the fill style the title parameters ask for.
  if (DrawByThemes) style = cfstThemedEh;
  Grid->FillCellRect(style, ARect, State.Down, State.Highlight, EmptyRect(), State.The3DRect, false,
                     Grid->TitleParams()->SecondColor());
  return ARect;
}

// ---- sort markers --------------------------------------------------------------------------

TSortMarkerStyleEh TDBGridEhStyle::ActualSortMarkerStyle(TSortMarkerStyleEh SMStyle) const {
  // The order matters: the style's own setting is tried before the general default, and the theme
  // case comes last because either of them may yield smstThemeDefinedEh.
  if (SMStyle == smstDefaultEh) SMStyle = SortMarkerStyle();
  if (SMStyle == smstDefaultEh) SMStyle = DefaultSortMarkerStyle();
  // No theme of this platform draws header sort arrows: the frame stands in.
  if (SMStyle == smstThemeDefinedEh) SMStyle = smstFrameEh;
  return SMStyle;
}

// The style is resolved first, as in DrawSortMarker, so the size belongs to the marker that will
// be drawn. The last size serves the classic and 3D frame markers.
TSize TDBGridEhStyle::GetSortMarkerSize(TCanvas*, TSortMarkerStyleEh SMStyle) {
  switch (ActualSortMarkerStyle(SMStyle)) {
    case smstFrameEh: return TSize(7, 8);
    case smstSolidEh: return TSize(9, 5);
    default: return TSize(8, 7);
  }
}

void TDBGridEhStyle::DrawSortMarker(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid,
                                    TSortMarkerEh Direction, bool Selected, const TRect& ARect) {
  if (Direction == smNoneEh) return;
  const TColor savePen = Canvas->Pen()->Color();
  const int m = (ARect.Left + ARect.Right) / 2;
  // Grid may be null, or have no line parameters; system button colours then stand in.
  const TColor dark = Grid && Grid->GridLineParams() ? Grid->GridLineParams()->DarkColor() : clBtnShadow;
  const TColor bright = Grid && Grid->GridLineParams() ? Grid->GridLineParams()->BrightColor() : clBtnHighlight;
  // Right and Bottom are reduced by one so that they name the last pixels inside ARect.
  const TRect r(ARect.Left, ARect.Top, ARect.Right - 1, ARect.Bottom - 1);
  switch (ActualSortMarkerStyle(SMStyle)) {
    case smstSolidEh: {
      Canvas->Pen()->SetColor(Selected ? GetSelectionFontColor() : ApproximateColor(dark, bright, 128));
      // Five lines, each starting one pixel further right and ending one further left. With
      // ARect.Top 10, an up marker puts the widest at 14 and the narrowest at 10; a down marker
      // runs from 10 to 14.
      for (int i = 0; i < 5; ++i) {
        const int y = Direction == smUpEh ? ARect.Top + 4 - i : ARect.Top + i;
        Canvas->MoveTo(ARect.Left + i, y);
        Canvas->LineTo(ARect.Left + 10 - i, y);
      }
      break;
    }
    case smstClassicEh:
      // The classic pictures, from the rectangle's top left.
      DBGridEhSortMarkerImages()->Draw(Canvas, ARect.Left, ARect.Top, Direction == smUpEh ? 4 : 3);
      break;
    // The edges imitate light from the top left: dark on the left side (and on top when pointing
    // down), clWindow on the others. Selected has no effect on this style.
    case smst3DFrameEh: {
      const TColor d = ApproximateColor(dark, cl3DDkShadow, 85);
      if (Direction == smUpEh) {
        Canvas->Pen()->SetColor(clWindow);
        Canvas->Polyline({TPoint(r.Left + 1, r.Bottom), TPoint(r.Right, r.Bottom), TPoint(m + 1, r.Top - 1)});
        Canvas->Pen()->SetColor(d);
        Canvas->MoveTo(r.Left, r.Bottom);
        Canvas->LineTo(m, r.Top - 1);
      } else {
        Canvas->Pen()->SetColor(d);
        Canvas->Polyline({TPoint(m, r.Bottom), TPoint(r.Left, r.Top), TPoint(r.Right, r.Top)});
        Canvas->Pen()->SetColor(clWindow);
        Canvas->MoveTo(m + 1, r.Bottom);
        Canvas->LineTo(r.Right + 1, r.Top - 1);
      }
      break;
    }
    // The frame marker is a closed triangle, so each outline ends at the point where it began.
    default: {
      Canvas->Pen()->SetColor(Selected ? GetSelectionFontColor() : ApproximateColor(dark, cl3DDkShadow, 50));
      if (Direction == smUpEh)
        Canvas->Polyline({TPoint(m, r.Top), TPoint(r.Right, r.Bottom), TPoint(r.Left, r.Bottom), TPoint(m, r.Top)});
      else
        Canvas->Polyline({TPoint(m, r.Bottom), TPoint(r.Left, r.Top), TPoint(r.Right, r.Top), TPoint(m, r.Bottom)});
      break;
    }
  }
  // The pen belongs to the caller's canvas, so its colour is put back after every style.
  Canvas->Pen()->SetColor(savePen);
}

// ---- the global instance -------------------------------------------------------------------

namespace {
// A static inside a function is built on first use, so the holder is ready whenever another module
// asks for the default style, even during static initialisation.
std::unique_ptr<TDBGridEhStyle>& DefaultStyleHolder() {
  static std::unique_ptr<TDBGridEhStyle> holder;
  return holder;
}
}  // namespace

TDBGridEhStyle* DBGridEhDefaultStyle() {
  DBGridEhModuleStartUp();
  auto& h = DefaultStyleHolder();
  // Also creates a fresh style after the default was set to null, so the result is never null.
  if (!h) h = std::make_unique<TDBGridEhStyle>();
  return h.get();
}

// Takes ownership of NewStyle. The previous style lives in old until the function returns, so it
// still exists while its grids are switched. With a null NewStyle no grid is switched, and the old
// style's destructor calls StyleGone on each of its grids.
TDBGridEhStyle* SetDBGridEhDefaultStyle(TDBGridEhStyle* NewStyle) {
  auto& h = DefaultStyleHolder();
  std::unique_ptr<TDBGridEhStyle> old = std::move(h);
  h.reset(NewStyle);
  if (old && NewStyle) {
    // The grids are copied first because registering and unregistering alter the style's own list.
    std::vector<TCustomDBGridEh*> grids;
    for (TCustomDBGridEh* g : old->Grids()) grids.push_back(g);
    for (TCustomDBGridEh* g : grids) g->SetStyle(NewStyle);
  }
  return NewStyle;
}

RTL_CLASS_IMPL(TDBGridEhStyle)
