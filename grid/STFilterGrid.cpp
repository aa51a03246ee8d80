// The grid-wide settings of the filter row, and the plain answers of a grid
// about its filter row.

#include "grid/STFilter.h"

#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "grid/DBAxisGrid.h"
#include "grid/DBGridParams.h"
#include "grid/DBGridParamsHost.h"
#include "grid/GridLineParams.h"
#include "platform/rtl/ScopeGuard.h"

#include <QFontMetrics>

#include <cmath>

// ---- ISTFilterGridEh ---------------------------------------------------------------

int ISTFilterGridEh::CalcHeightForTextLines(TFont* AFont, int Lines, int Height) {
  // Height is the base to which each line adds the font's height plus its leading. A negative
  // leading counts as 0, so it can't shrink the row: with Height 4, two lines, a font height of 15
  // and a leading of -1, the result is 4 + 2 * 15 = 34. RowFullRowHeight repeats this formula for
  // a grid without the ISTFilterGridEh interface, so the two must change together.
  const QFontMetrics& m = AFont->Metrics();
  return Height + Lines * (m.height() + std::max(0, m.leading()));
}

int ISTFilterGridEh::StdDefaultRowHeight() {
  // The grid is reached by a cast from the interface to the grid class; an implementer that is no
  // TCustomDBAxisGridEh gets 0.
  auto* grid = dynamic_cast<TCustomDBAxisGridEh*>(this);
  return grid ? grid->DefaultRowHeight() : 0;
}

// ---- TSTDBGridEhFilter -------------------------------------------------------------

TSTDBGridEhFilter::TSTDBGridEhFilter(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid), FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  RefreshDefaultFont();
}

TSTDBGridEhFilter::~TSTDBGridEhFilter() = default;

TPersistent* TSTDBGridEhFilter::GetOwner() const { return FGrid; }

ISTFilterGridEh* TSTDBGridEhFilter::GridHost() const { return dynamic_cast<ISTFilterGridEh*>(FGrid); }

void TSTDBGridEhFilter::LayoutChanged() {
  if (FGrid) FGrid->LayoutChanged();
}

void TSTDBGridEhFilter::InvalidateGrid() {
  if (FGrid) FGrid->Invalidate();
}

void TSTDBGridEhFilter::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSTDBGridEhFilter*>(Source)) {
    SetVisible(src->Visible());
    SetLocal(src->Local());
    return;
  }
  TPersistent::Assign(Source);
}

void TSTDBGridEhFilter::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // The new value is stored first, then a running filter edit is stopped, and only then is the
  // layout recomputed, so the edit doesn't outlive the row it belongs to.
  if (!Value)
    if (ISTFilterGridEh* host = GridHost()) host->StopEditFilter();
  LayoutChanged();
  if (FGrid && FGrid->EditorMode()) FGrid->InvalidateEditor();
}

void TSTDBGridEhFilter::SetInstantApply(bool Value) {
  // The stored flag is raised even when Value equals the current one: it records that a value was
  // set, not that it changed.
  FInstantApply = Value;
  FIsInstantApplyStored = true;
}

void TSTDBGridEhFilter::SetFont(TFont* Value) { FFont->Assign(Value); }

void TSTDBGridEhFilter::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  // Turning the flag on copies the grid's font at once; turning it off keeps the present font,
  // because RefreshDefaultFont then returns early.
  RefreshDefaultFont();
  InvalidateGrid();
}

TFont* TSTDBGridEhFilter::DefaultFont() { return FGrid ? FGrid->Font() : nullptr; }

void TSTDBGridEhFilter::FontChanged(TObject*) {
  ISTFilterGridEh* host = GridHost();
  const bool gridChanging = host && host->SelfChangingFonts();
  const bool loading = FGrid && FGrid->ComponentState().Contains(csLoading);
  // A change of the font ends its tie to the grid's font, except while the grid changes its own
  // fonts or is being loaded.
  if (!gridChanging && !loading) FParentFont = false;
  LayoutChanged();
}

void TSTDBGridEhFilter::RefreshDefaultFont() {
  if (!FParentFont) return;
  // Assign and SetColor would otherwise fire FontChanged, which could clear FParentFont in the
  // middle of following the grid's font. The handler is detached until the scope ends, so no
  // layout update comes from here either.
  TValueRestorer<TNotifyEvent> detached(FFont->OnChange, TNotifyEvent());
  if (TFont* def = DefaultFont()) FFont->Assign(def);
  FFont->SetColor(TColor(0xFF0000));
}

TColor TSTDBGridEhFilter::GetColor() {
  if (Color() != clDefault) return Color();
  return ApproximateColor(clWindow, FGrid ? FGrid->FixedColor() : clBtnFace, 8);
}

namespace {

TColor GridLinesDarkColor(TCustomDBAxisGridEh* Grid) {
  auto* host = dynamic_cast<IDBGridParamsHostEh*>(Grid);
  TDBGridLineParamsEh* lines = host ? host->HostGridLineParams() : nullptr;
  return lines ? lines->GetDarkColor() : clBlack;
}

}  // namespace

TColor TSTDBGridEhFilter::GetHorzLineColor() {
  return HorzLineColor() != clDefault ? HorzLineColor() : GridLinesDarkColor(FGrid);
}

TColor TSTDBGridEhFilter::GetVertLineColor() {
  return VertLineColor() != clDefault ? VertLineColor() : GridLinesDarkColor(FGrid);
}

int TSTDBGridEhFilter::RowFullRowHeight() {
  ISTFilterGridEh* host = GridHost();
  // Either setting, once it isn't 0, takes over from the automatic height below.
  if (RowLines() != 0 || RowHeight() != 0) {
    if (host) return host->CalcHeightForTextLines(FFont.get(), RowLines(), RowHeight());
    const QFontMetrics& m = FFont->Metrics();
    return RowHeight() + RowLines() * (m.height() + std::max(0, m.leading()));
  }
  TFont* gridFont = DefaultFont();
  // Just the sizes are compared, so a filter font of another family but equal size still gets the
  // grid's default row height.
  if (gridFont && FFont->Size() == gridFont->Size()) {
    if (host) return host->StdDefaultRowHeight();
    if (FGrid) return FGrid->DefaultRowHeight();
  }
  // The height of "Wg" in the filter font.
  return FFont->Metrics().height() + (FGrid ? FGrid->Interlinear() : 0);
}

void TSTDBGridEhFilter::UpdateInplaceEditorButtonHeight() {
  const int height = RowFullRowHeight();
  const int width = FGrid ? FGrid->InplaceEditorButtonWidth() : 16;
  // Width x 3 / 2 rounded to the nearest, a half to the even neighbour.
  const int limit = int(std::nearbyint(width * 3 / 2.0));
  // A width of 16 gives a limit of 24: a row of 20 gets a button of 20, while a row of 30 gets the
  // default button height instead of a stretched one.
  if (height > limit)
    SetInplaceEditorButtonHeight(DefaultEditButtonHeight(width, FGrid && FGrid->Flat()));
  else
    SetInplaceEditorButtonHeight(height);
}
