/*
 * Works out the line colours of the axis grid and decides when a change to its border needs a new
 * window. A colour that was set wins; only clDefault leads on to the scheme in force, which a
 * descendant supplies. The border keeps just its colour and edges, while style and Ctl3D are read
 * from and written to the grid.
 */
#include "grid/GridLineParams.h"

#include "controls/ColorFunctions.h"
#include "grid/DBAxisGrid.h"
#include "grid/GridConsts.h"

// ---- line parameters -------------------------------------------------------------------

TCustomDBAxisGridEh* TDBAxisGridLineParamsEh::AxisGrid() const { return dynamic_cast<TCustomDBAxisGridEh*>(Grid()); }

bool TDBAxisGridLineParamsEh::DefaultDataHorzLines() const {
  RaiseMsg<Exception>(SRealizeInInheritedClass, QStringLiteral("DefaultDataHorzLines"));
}

bool TDBAxisGridLineParamsEh::DefaultDataVertLines() const {
  RaiseMsg<Exception>(SRealizeInInheritedClass, QStringLiteral("DefaultDataVertLines"));
}

TDBGridLinesColorSchemeEh TDBAxisGridLineParamsEh::GetActualColorScheme() {
  RaiseMsg<Exception>(SRealizeInInheritedClass, QStringLiteral("GetActualColorScheme"));
}

void TDBAxisGridLineParamsEh::SetColorScheme(TDBGridLinesColorSchemeEh Value) {
  if (FColorScheme == Value) return;
  FColorScheme = Value;
  GridChanged();
}

void TDBAxisGridLineParamsEh::SetGridBoundaries(bool Value) {
  if (FGridBoundaries == Value) return;
  FGridBoundaries = Value;
  GridChanged();
}

void TDBAxisGridLineParamsEh::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) {
  if (FVertEmptySpaceStyle == Value) return;
  FVertEmptySpaceStyle = Value;
  GridChanged();
}

TColor TDBAxisGridLineParamsEh::GetBrightColor() {
  if (BrightColor() != clDefault) return BrightColor();
  // With themes off the scheme is not asked for, so this class can still answer without raising.
  if (ThemesEnabled() && GetActualColorScheme() == glcsThemedEh) return clBtnFace;
  return TGridLineColorsEh::GetBrightColor();
}

TColor TDBAxisGridLineParamsEh::GetDarkColor() {
  if (DarkColor() != clDefault) return DarkColor();
  // The desktop's header theme has no edge colour to ask here: the themed
  // scheme takes its fixed colour below.
  switch (GetActualColorScheme()) {
    case glcsFlatEh: return clGray;
    case glcsThemedEh: return ThemedHeaderLineColorEh;
    case glcsClassicEh:
      // The classic scheme takes the system's dark shadow only while themes are enabled, and plain
      // black otherwise.
      if (ThemesEnabled()) return cl3DDkShadow;
      return clBlack;
    default: return clBlack;
  }
}

TColor TDBAxisGridLineParamsEh::GetDataBoundaryColor() {
  if (DataBoundaryColor() != clDefault) return DataBoundaryColor();
  const TColor vert = GetDataVertColor(), horz = GetDataHorzColor();
  // Two clGray line colours give the dark colour, while clGray beside clSilver goes to
  // MightierColor. Two clDefault values also go there, since equality then says nothing about a
  // colour that was set.
  if (vert == horz && vert != clDefault) return GetDarkColor();
  return MightierColor(vert, horz);
}

// ---- border ------------------------------------------------------------------------------

TControlBorderEh::TControlBorderEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) {}

TPersistent* TControlBorderEh::GetOwner() const { return FGrid; }

// Without a grid the answer is bsSingle, the same as the published default.
TBorderStyle TControlBorderEh::Style() const { return FGrid ? FGrid->BorderStyle() : bsSingle; }

void TControlBorderEh::SetStyle(TBorderStyle Value) {
  if (FGrid) FGrid->SetBorderStyle(Value);
}

bool TControlBorderEh::Ctl3D() const { return FGrid ? FGrid->Ctl3D() : true; }

void TControlBorderEh::SetCtl3D(bool Value) {
  if (FGrid) FGrid->SetCtl3D(Value);
}

bool TControlBorderEh::DefaultExtendedDraw() const {
  // A flat grid without Ctl3D, with clNone and all four edges, gives false; taking ebTop out of
  // the edges turns it true. A grid that is not flat gives false whatever the frame settings.
  return FGrid && FGrid->Flat() &&
         (FGrid->Ctl3D() || FColor != clNone || !(FEdgeBorders == TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}));
}

void TControlBorderEh::ExtendedDrawChanged() {
  // Without a window handle there is nothing to make again.
  if (FGrid && FGrid->HandleAllocated()) FGrid->RecreateWndHandle();
}

void TControlBorderEh::UpdateExtendedDraw(bool Old) {
  if (DefaultExtendedDraw() != Old) ExtendedDrawChanged();
}

template <typename T>
void TControlBorderEh::ChangeFrame(T& Field, T Value) {
  if (Field == Value) return;
  // Taken before the field is stored, because the default depends on both frame fields and could
  // not be compared afterwards.
  const bool old = DefaultExtendedDraw();
  Field = Value;
  // Needed even when the default stays the same: going from three edges to two changes the frame's
  // size but not DefaultExtendedDraw.
  if (FGrid) FGrid->ClientAreaSizeChanged();
  UpdateExtendedDraw(old);
}

void TControlBorderEh::SetColor(TColor Value) { ChangeFrame(FColor, Value); }

void TControlBorderEh::SetEdgeBorders(TEdgeBorders Value) { ChangeFrame(FEdgeBorders, Value); }

RTL_CLASS_IMPL(TDBAxisGridLineParamsEh)
RTL_CLASS_IMPL(TControlBorderEh)
