// The data grid's scroll-bar settings and the extra panel of the horizontal
// strip.
#include "grid/DBGridEhScrollBar.h"

#include "controls/BaseGrid.h"

TCustomGridEh* TDBGridEhScrollBarPanel::Grid() const { return FScrollBar ? FScrollBar->Grid() : nullptr; }

void TDBGridEhScrollBarPanel::SetVisible(bool Value) {
  // Setting the same value again does no layout work.
  if (FVisible == Value) return;
  FVisible = Value;
  // The flag is stored before these calls because CheckScrollBarMustBeShown reads it. A panel
  // without a grid just keeps the flag for later.
  if (TCustomGridEh* g = Grid()) {
    g->UpdateBoundaries();
    g->UpdateScrollBars();
  }
}

THorzDBGridEhScrollBar::THorzDBGridEhScrollBar(TCustomGridEh* AGrid, TScrollBarKind AKind)
    : TGridScrollBarEh(AGrid, AKind), FExtraPanel(std::make_unique<TDBGridEhScrollBarPanel>(this)) {}

THorzDBGridEhScrollBar::~THorzDBGridEhScrollBar() = default;

void THorzDBGridEhScrollBar::Assign(TPersistent* Source) {
  TGridScrollBarEh::Assign(Source);
  // Goes through SetVisible, so this bar's own grid is laid out again if the value differs. A
  // source of another class leaves the panel as it was.
  if (auto* src = dynamic_cast<THorzDBGridEhScrollBar*>(Source)) FExtraPanel->SetVisible(src->ExtraPanel()->Visible());
}

bool THorzDBGridEhScrollBar::CheckScrollBarMustBeShown() {
  return FExtraPanel->Visible() || TGridScrollBarEh::CheckScrollBarMustBeShown();
}

bool THorzDBGridEhScrollBar::IsKeepMaxSizeInDefault() {
  TCustomGridEh* g = Grid();
  // A vertical Size of 0 means the default size; any explicit size there turns this off.
  return Kind() == sbHorizontal && FExtraPanel->Visible() && g && g->VertScrollBar()->Size() == 0;
}

int THorzDBGridEhScrollBar::ActualScrollBarBoxSize() {
  TCustomGridEh* g = Grid();
  if (!IsKeepMaxSizeInDefault() && g && g->VertScrollBar()->Size() > 0) {
    const int vert = g->VertScrollBar()->Size();
    // An explicit vertical size can only narrow the box: with ActualSize 17, a vertical size of 12
    // gives 12, while 20 falls through to the base result.
    if (vert < ActualSize()) return vert;
  }
  return TGridScrollBarEh::ActualScrollBarBoxSize();
}

RTL_CLASS_IMPL(TDBGridEhScrollBarPanel)
RTL_CLASS_IMPL(THorzDBGridEhScrollBar)
RTL_CLASS_IMPL(TVertDBGridEhScrollBar)
