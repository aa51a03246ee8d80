/*
 * Works out the values a data grid's parameter objects put in force and passes their changes on to
 * the grid. Getters return an own setting if there is one and otherwise derive it from the grid,
 * its options, the theme or the style. Setters store the value first and then ask for a repaint or
 * a new layout, whichever the change needs. All grid access goes through the host, which may be
 * null, so getters carry fallbacks and setters skip the grid's part. The search panel object also
 * keeps the search text and state, and hands searching, filtering and editor focus to the host.
 */
#include "grid/DBGridParams.h"

#include "controls/ColorFunctions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/PopupMenu.h"

// ---- shared ------------------------------------------------------------------------------

TPersistent* TDBGridParamsEh::GetOwner() const { return Grid(); }

void TDBGridParamsEh::Repaint() {
  if (TCustomDBAxisGridEh* g = Grid()) g->Invalidate();
}

void TDBGridParamsEh::Relayout() {
  if (TCustomDBAxisGridEh* g = Grid()) g->LayoutChanged();
}

TColor TDBGridParamsEh::GridDarkColor() const {
  // Black stands in when there is no host or it has no line parameters.
  TDBGridLineParamsEh* lines = FHost ? FHost->HostGridLineParams() : nullptr;
  return lines ? lines->GetDarkColor() : clBlack;
}

TGridCellFillStyleEh TDBGridParamsEh::ActualFillStyle(TGridCellFillStyleEh FillStyle, bool Option3D,
                                                      bool ForTitle) const {
  const bool themes = ThemesEnabled();
  TCustomDBAxisGridEh* g = Grid();
  // The default style depends on the 3D option, the theme and Flat: with 3D and themes on, a flat
  // grid gets a gradient and any other the themed look; without either of the two it is solid.
  if (FillStyle == cfstDefaultEh) {
    if (g && g->Flat()) return Option3D && themes ? cfstGradientEh : cfstSolidEh;
    return Option3D && themes ? cfstThemedEh : cfstSolidEh;
  }
  TGridCellFillStyleEh result = FillStyle;
  // The two steps build on each other. A themed 3D title without themes becomes a gradient here,
  // and the next test turns that into solid unless the style allows gradients in the classic
  // theme. Outside titles an explicit cfstThemedEh is returned unchanged.
  if (ForTitle && result == cfstThemedEh && !themes) result = Option3D ? cfstGradientEh : cfstSolidEh;
  if (result == cfstGradientEh && !themes && !(FHost && FHost->StyleGradientEnabledInClassicTheme()))
    result = cfstSolidEh;
  return result;
}

// ---- fonts that follow the grid's --------------------------------------------------------------

TDBGridFontParamsEh::TDBGridFontParamsEh(IDBGridParamsHostEh* AHost) : TDBGridParamsEh(AHost) {
  FFont = std::make_unique<TFont>();
  // The first copy is made before OnChange is set. Otherwise it would count as a change of the own
  // font, and would call pure virtual methods while the object is still under construction.
  if (TCustomDBAxisGridEh* g = Grid()) FFont->Assign(g->Font());
  FFont->OnChange = [this](TObject*) { OwnFontChanged(); };
}

TDBGridFontParamsEh::~TDBGridFontParamsEh() = default;

void TDBGridFontParamsEh::OwnFontChanged() {
  TCustomDBAxisGridEh* g = Grid();
  // Only a change from outside the grid ends the following; while the grid is loading or changing
  // the font itself, the flag stays. FontChanged runs in either case.
  if (!SelfChanging() && !(g && g->ComponentState().Contains(csLoading))) FParentFont = false;
  FontChanged();
}

void TDBGridFontParamsEh::RefreshDefaultFont() {
  TCustomDBAxisGridEh* g = Grid();
  if (FParentFont && g) AssignFontQuietly(FFont.get(), g->Font());
}

void TDBGridFontParamsEh::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  // The flag is set before the refresh, which tests it: switching on takes the grid's font,
  // switching off keeps the last copy as the own font.
  FParentFont = Value;
  RefreshDefaultFont();
  Repaint();
}

// ---- lines ---------------------------------------------------------------------------------

TDBGridLineParamsEh::TDBGridLineParamsEh(IDBGridParamsHostEh* AHost)
    : TDBAxisGridLineParamsEh(AHost ? AHost->ParamsGrid() : nullptr), FHost(AHost) {}

bool TDBGridLineParamsEh::DefaultDataHorzLines() const { return FHost && FHost->GridOptions().Contains(dgRowLines); }

bool TDBGridLineParamsEh::DefaultDataVertLines() const { return FHost && FHost->GridOptions().Contains(dgColLines); }

TDBGridLinesColorSchemeEh TDBGridLineParamsEh::GetActualColorScheme() {
  // The first match wins: an explicit scheme, then a themed title, then themes or a flat grid,
  // then classic. With themes on and a solid title the result is glcsFlatEh.
  if (ColorScheme() != glcsDefaultEh) return ColorScheme();
  TDBGridTitleParamsEh* title = FHost ? FHost->HostTitleParams() : nullptr;
  if (title && title->GetActualFillStyle() == cfstThemedEh) return glcsThemedEh;
  if (ThemesEnabled() || (Grid() && Grid()->Flat())) return glcsFlatEh;
  return glcsClassicEh;
}

TColor TDBGridLineParamsEh::GetVertAreaContraVertColor() {
  if (VertAreaContraVertColor() != clDefault) return VertAreaContraVertColor();
  TDBGridFooterParamsEh* footer = FHost ? FHost->HostFooterParams() : nullptr;
  const bool footer3D = FHost && FHost->GridOptionsEh().Contains(dghFooter3D);
  // The bright colour is used only over a flat footer in the window colour; a 3D footer, another
  // colour or no footer gives the dark one.
  if (!footer3D && footer && footer->GetColor() == clWindow) return GetBrightColor();
  return GetDarkColor();
}

void TDBGridLineParamsEh::SetGridBoundaries(bool Value) {
  if (Value == GridBoundaries()) return;
  // The value is stored before ResetOptions, so options derived from it see the new setting.
  TDBAxisGridLineParamsEh::SetGridBoundaries(Value);
  if (FHost) FHost->ResetOptions();
}

void TDBGridLineParamsEh::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) {
  // The old style is read before the base class overwrites it, because the option changes only on
  // leaving or reaching dessNonEh.
  const TDrawEmptySpaceStyle old = VertEmptySpaceStyle();
  if (old == Value) return;
  TDBAxisGridLineParamsEh::SetVertEmptySpaceStyle(Value);
  if (!FHost) return;
  if (old == dessNonEh)
    FHost->SetExtendVertLinesOption(true);
  else if (Value == dessNonEh)
    FHost->SetExtendVertLinesOption(false);
  if (TCustomDBAxisGridEh* g = FHost->ParamsGrid()) {
    TGridOptionsEh options = g->Options();
    // The base grid has its own flag for the same thing. It is copied from dghExtendVertLines
    // after the host has updated that, so the two agree even when the switch was between two other
    // styles.
    if (FHost->GridOptionsEh().Contains(dghExtendVertLines))
      options.Include(goExtendVertLinesEh);
    else
      options.Exclude(goExtendVertLinesEh);
    g->SetOptions(options);
    g->Invalidate();
  }
}

// ---- titles --------------------------------------------------------------------------------

TDBGridTitleParamsEh::TDBGridTitleParamsEh(IDBGridParamsHostEh* AHost)
    : TDBGridFontParamsEh(AHost), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FImageChangeLink->OnChange = [this](TObject* Sender) { TitleImageListChange(Sender); };
}

// The link leaves the list it hears as it goes.
TDBGridTitleParamsEh::~TDBGridTitleParamsEh() = default;

TColor TDBGridTitleParamsEh::DefaultColor() const { return Grid() ? Grid()->FixedColor() : clBtnFace; }

TColor TDBGridTitleParamsEh::DefaultSecondColor() const { return Grid() ? Grid()->Color() : clWindow; }

TSortMarkerStyleEh TDBGridTitleParamsEh::DefaultSortMarkerStyle() const {
  return Host() ? Host()->StyleSortMarkerStyle() : smstDefaultEh;
}

TColor TDBGridTitleParamsEh::GetVertLineColor() const { return OrDefault(VertLineColor(), DefaultVertLineColor()); }

TColor TDBGridTitleParamsEh::GetHorzLineColor() const { return OrDefault(HorzLineColor(), DefaultHorzLineColor()); }

TGridCellFillStyleEh TDBGridTitleParamsEh::GetActualFillStyle() const {
  // Titles pass true for ForTitle, so an explicit themed style is replaced when themes are off;
  // the indicator and the footer pass false.
  return ActualFillStyle(FillStyle(), HasOptionEh(dghFixed3D), true);
}

void TDBGridTitleParamsEh::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  FPopupMenu = Value;
  // The grid is asked to be told when the menu is destroyed, so that Forget can clear the pointer.
  if (Value && Grid()) Value->FreeNotification(Grid());
}

void TDBGridTitleParamsEh::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The link leaves the old list before the pointer moves on; otherwise that list would go on
  // reporting its changes here.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(FImageChangeLink.get());
    if (Grid()) Value->FreeNotification(Grid());
  }
  Relayout();
}

void TDBGridTitleParamsEh::Forget(TComponent* Removed) {
  // Removed may be any component, so both pointers are compared with it as plain TComponent
  // addresses.
  if (static_cast<TComponent*>(FPopupMenu) == Removed) FPopupMenu = nullptr;
  if (static_cast<TComponent*>(FImages) == Removed) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages = nullptr;
    Relayout();
  }
}

void TDBGridTitleParamsEh::TitleImageListChange(TObject* Sender) {
  // A null sender or a list that is no longer the current one causes no repaint.
  if (Sender && Sender == static_cast<TObject*>(FImages)) Repaint();
}

void TDBGridTitleParamsEh::HeightChanged() {
  // While the group panel shows, the host's own step for that panel takes the place of the plain
  // layout.
  if (Host() && Host()->GroupPanelVisible())
    Host()->GroupPanelVisibleChanged();
  else
    Relayout();
}

void TDBGridTitleParamsEh::LinesChanged() {
  // Title lines affect the layout only with MultiTitle; otherwise drawing them again is enough.
  if (MultiTitle())
    Relayout();
  else
    Repaint();
}

bool TDBGridTitleParamsEh::SelfChanging() const { return Host() && Host()->SelfChangingTitleFont(); }

void TDBGridTitleParamsEh::FontChanged() {
  // Without dgTitles no title row is shown, so its font cannot change the layout.
  if (HasOption(dgTitles)) Relayout();
}

// ---- indicator -----------------------------------------------------------------------------

TColor TDBGridIndicatorParamsEh::DefaultColor() const { return Grid() ? Grid()->FixedColor() : clBtnFace; }

TColor TDBGridIndicatorParamsEh::GetVertLineColor() const { return OrDefault(VertLineColor(), DefaultVertLineColor()); }

TColor TDBGridIndicatorParamsEh::GetHorzLineColor() const { return OrDefault(HorzLineColor(), DefaultHorzLineColor()); }

TGridCellFillStyleEh TDBGridIndicatorParamsEh::GetActualFillStyle() const {
  return ActualFillStyle(FillStyle(), HasOptionEh(dghFixed3D), false);
}

// ---- footer --------------------------------------------------------------------------------

TDBGridFooterParamsEh::TDBGridFooterParamsEh(IDBGridParamsHostEh* AHost) : TDBGridFontParamsEh(AHost) {}

TColor TDBGridFooterParamsEh::GetColor() const {
  // The window colour is the fallback only when there is no grid to take a colour from.
  if (Color() != clDefault) return Color();
  return Grid() ? Grid()->Color() : clWindow;
}

TColor TDBGridFooterParamsEh::GetVertLineColor() const { return OrDefault(VertLineColor(), DefaultVertLineColor()); }

TColor TDBGridFooterParamsEh::GetHorzLineColor() const { return OrDefault(HorzLineColor(), DefaultHorzLineColor()); }

TGridCellFillStyleEh TDBGridFooterParamsEh::GetActualFillStyle() const {
  // The 3D look follows dghFooter3D here, while titles and the indicator follow dghFixed3D.
  return ActualFillStyle(FillStyle(), HasOptionEh(dghFooter3D), false);
}

bool TDBGridFooterParamsEh::SelfChanging() const { return Host() && Host()->SelfChangingFooterFont(); }

// ---- tree view and background -------------------------------------------------------------------

TTreeViewGlyphStyleEh TGridTreeViewParamsEh::GetActualGlyphStyle() const {
  if (GlyphStyle() != tvgsDefaultEh) return GlyphStyle();
  return Host() ? Host()->StyleActualTreeGlyphStyle() : tvgsClassicEh;
}

TRect TDBGridBackgroundDataEh::BoundRect() {
  TRect r = TGridBackgroundDataEh::BoundRect();
  TCustomGridEh* g = Grid();
  if (!g) return r;
  // Bottom is replaced by the start of the footer area, while Left and Top are moved inwards. The
  // frozen length is taken off the fixed boundary, so frozen columns keep the picture: a boundary
  // of 112 with 100 frozen moves Left by 12.
  if (ExcludeFooter()) r.Bottom = g->VertAxis()->ContraStart();
  if (ExcludeIndicator()) r.Left += g->HorzAxis()->FixedBoundary() - g->HorzAxis()->FrozenLen();
  if (ExcludeTitle()) r.Top += g->VertAxis()->FixedBoundary();
  return r;
}

// ---- search panel ---------------------------------------------------------------------------

void TDBGridSearchPanelEh::UpdatePanel() {
  if (Host()) Host()->UpdateSearchPanel();
}

void TDBGridSearchPanelEh::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // A disabled panel is hidden whatever the text; an enabled one shows if it is persistent or has
  // a text.
  SetVisible((FPersistentShowing || !FSearchingText.isEmpty()) && FEnabled);
}

void TDBGridSearchPanelEh::SetPersistentShowing(bool Value) {
  if (FPersistentShowing == Value) return;
  FPersistentShowing = Value;
  // Switching off does not always hide: an enabled panel with a text is shown, and one whose
  // editor is in use stays until it is left.
  if ((Value || !FSearchingText.isEmpty()) && FEnabled)
    SetVisible(true);
  else if (!Value && !InternalActive())
    SetVisible(false);
}

bool TDBGridSearchPanelEh::InternalActive() const {
  // An external panel has no editor in the grid, so the stored flag answers. Inside the grid this
  // asks for the editor's focus, whereas Active asks for the grid's search mode.
  if (Location() == splExternal) return FActive;
  return Host() && Host()->SearchPanelEditorFocused();
}

bool TDBGridSearchPanelEh::Active() const {
  if (Location() == splExternal) return FActive;
  return Host() && Host()->SearchEditorMode();
}

void TDBGridSearchPanelEh::SetActive(bool Value) {
  if (Location() == splExternal)
    SetInternalActive(Value);
  else if (Host())
    Host()->SetSearchEditorMode(Value);
}

void TDBGridSearchPanelEh::SetInternalActive(bool Value) {
  if (Value == FActive) return;
  const bool inGrid = Location() != splExternal;
  if (Value) {
    if (inGrid) {
      // The panel is made visible before its editor is given the focus.
      SetVisible(true);
      if (Host()) Host()->FocusSearchPanelEditor();
    }
  } else if (inGrid) {
    TCustomDBAxisGridEh* g = Grid();
    // Focus returns to the grid before the panel may be hidden. The panel goes only if it is
    // neither persistent nor holding a text.
    if (g && g->HandleAllocated()) g->SetFocus();
    if (!FPersistentShowing && FSearchingText.isEmpty()) SetVisible(false);
  }
  FActive = Value;
  Repaint();
}

void TDBGridSearchPanelEh::SetSearchingText(const String& Value) {
  if (FSearchingText == Value) return;
  FSearchingText = Value;
  // Only a panel inside the grid has an editor to fill. An equal text has already returned above,
  // so setting it again does not touch the editor.
  if (Location() != splExternal && Host()) Host()->SetSearchPanelEditorText(Value);
  // Clearing the text does not hide the panel here; that is left to SetInternalActive and the two
  // setters above.
  if (FPersistentShowing || !Value.isEmpty()) SetVisible(true);
  Repaint();
}

void TDBGridSearchPanelEh::SetFoundColumnIndex(int Value) {
  if (FFoundColumnIndex == Value) return;
  TCustomDBAxisGridEh* g = Grid();
  if (g && Host()) {
    // With row selection the found column is only brought into view, which takes a raw column
    // number; otherwise it becomes the selected column by its data index.
    if (Host()->GridOptions().Contains(dgRowSelect))
      g->ClampInView(GridCoord(Host()->DataToRawColumn(Value), g->Row()), true, false);
    else
      g->SetSelectedIndex(Value);
  }
  FFoundColumnIndex = Value;
  // The current row is redrawn after the index is stored, so the painting finds the new column.
  if (g) g->InvalidateRow(g->Row());
}

bool TDBGridSearchPanelEh::Locate(TLocateTextDirectionEh Direction, unsigned TimeOut) {
  if (!Host()) return false;
  const TLocateTextOptionsEh options{ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoIgnoteCurrentPosEh, ltoInsideSelection,
                                     ltoRestartAfterLastHit};
  // An empty search text is matched against the whole value, since it would be part of any text;
  // other texts may match any part.
  return Host()->LocateText(String(), FSearchingText, options, Direction,
                            FSearchingText.isEmpty() ? ltmWholeEh : ltmAnyPartEh, lttInAllNodesEh, TimeOut);
}

bool TDBGridSearchPanelEh::FindNext() { return Locate(ltdDownEh, 0); }
bool TDBGridSearchPanelEh::FindPrev() { return Locate(ltdUpEh, 0); }
bool TDBGridSearchPanelEh::RestartFind(unsigned TimeOut) { return Locate(ltdAllEh, TimeOut); }

void TDBGridSearchPanelEh::ApplySearchFilter() {
  // The stored text is applied as it is; FilterEnabled and FilterOnTyping are not consulted here,
  // so that is up to the caller.
  if (Host()) Host()->SetSearchFilter(FSearchingText);
}

void TDBGridSearchPanelEh::CancelSearchFilter() {
  if (Host()) Host()->ClearSearchFilter();
}

int TDBGridSearchPanelEh::InGridVertCaptureSize() const {
  // Only a visible panel at the grid's top takes space; for another location, a hidden panel or no
  // host the height is 0.
  return Visible() && Location() == splGridTopEh && Host() ? Host()->SearchPanelControlHeight() : 0;
}

RTL_CLASS_IMPL(TDBGridParamsEh)
RTL_CLASS_IMPL(TDBGridFontParamsEh)
RTL_CLASS_IMPL(TDBGridLineParamsEh)
RTL_CLASS_IMPL(TDBGridTitleParamsEh)
RTL_CLASS_IMPL(TDBGridIndicatorParamsEh)
RTL_CLASS_IMPL(TDBGridFooterParamsEh)
RTL_CLASS_IMPL(TGridTreeViewParamsEh)
RTL_CLASS_IMPL(TDBGridBackgroundDataEh)
RTL_CLASS_IMPL(TGridHighlightTextParamsEh)
RTL_CLASS_IMPL(TDBGridSearchPanelEh)
