#include "controls/GridScrollBarPanel.h"

#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

// ---- TControlScrollBarEh -------------------------------------------------------

// Asks the bar before its Qt scroll bar reacts to a press; a refused press
// goes nowhere.
class TControlScrollBarPressFilter : public QObject {
 public:
  explicit TControlScrollBarPressFilter(TControlScrollBarEh* Bar) : FBar(Bar) {}
  TControlScrollBarEh* FBar;

 protected:
  bool eventFilter(QObject*, QEvent* E) override {
    if (!FBar) return false;
    if (E->type() != QEvent::MouseButtonPress && E->type() != QEvent::MouseButtonDblClick) return false;
    try {
      return !FBar->CanMouseDown();
    } catch (...) {
      if (Application) Application->HandleException(FBar);
      return true;
    }
  }
};

TControlScrollBarEh::TControlScrollBarEh(TComponent* AOwner) : TScrollBar(AOwner) {}

TControlScrollBarEh::~TControlScrollBarEh() {
  if (auto* f = static_cast<TControlScrollBarPressFilter*>(FPressFilter)) {
    f->FBar = nullptr;
    f->deleteLater();
  }
}

bool TControlScrollBarEh::CanMouseDown() {
  auto* panel = dynamic_cast<TGridScrollBarPanelControlEh*>(Parent());
  return !panel || panel->ChildControlCanMouseDown(this);
}

void TControlScrollBarEh::NativeCreated() {
  TScrollBar::NativeCreated();
  QWidget* bar = NativeWidget();
  // Clicking the bar never takes the focus from the grid.
  bar->setFocusPolicy(Qt::NoFocus);
  if (!FPressFilter) FPressFilter = new TControlScrollBarPressFilter(this);
  bar->installEventFilter(FPressFilter);
}

void TControlScrollBarEh::WndProc(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TScrollBar::WndProc(Message);
}

// ---- TGridScrollBarPanelControlEh ----------------------------------------------

TGridScrollBarPanelControlEh::TGridScrollBarPanelControlEh(TComponent* AOwner, TScrollBarKind AKind)
    : TCustomPanel(AOwner), FKind(AKind) {
  SetControlStyle(ControlStyle() - csSetCaption);
  SetShowCaption(false);
  SetParentBackground(false);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  FScrollBar = new TControlScrollBarEh(this);
  FScrollBar->SetKind(AKind);
  FScrollBar->SetParentCtl3D(false);
  FScrollBar->SetCtl3D(false);
  FScrollBar->SetTabStop(false);
  FScrollBar->SetParentDoubleBuffered(false);
  FScrollBar->SetDoubleBuffered(false);
  FScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) { OnScrollEvent(Sender, Code, Pos); };
  FScrollBar->SetParent(this);
}

TCustomGridEh* TGridScrollBarPanelControlEh::Grid() const { return dynamic_cast<TCustomGridEh*>(Owner()); }

int TGridScrollBarPanelControlEh::MaxSizeForExtraPanel() { return Width() - 2 * GetSystemMetrics(SM_CYHSCROLL); }

void TGridScrollBarPanelControlEh::SetParams(int APosition, int AMin, int AMax, int APageSize) {
  TControlScrollBarEh* bar = FScrollBar;
  bar->SetEnabled(true);
  if (AMax < bar->PageSize()) bar->SetPageSize(0);
  if (AMax < AMin) AMax = AMin;
  bar->SetParams(APosition, AMin, AMax);
  bar->SetPageSize(APageSize);
  if (AMin >= AMax || AMax - AMin < APageSize) bar->SetEnabled(false);
}

bool TGridScrollBarPanelControlEh::ChildControlCanMouseDown(TControl* AControl) {
  TCustomGridEh* g = Grid();
  return !g || g->ChildControlCanMouseDown(AControl);
}

void TGridScrollBarPanelControlEh::Invalidate() {
  TCustomPanel::Invalidate();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TGridScrollBarPanelControlEh::CreateWnd() {
  TCustomPanel::CreateWnd();
  Handle()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGridScrollBarPanelControlEh::Resize() {
  TCustomPanel::Resize();
  if (!FScrollBar) return;
  TCustomGridEh* g = Grid();
  TGridScrollBarEh* settings = g ? (FKind == sbVertical ? g->VertScrollBar() : g->HorzScrollBar()) : nullptr;
  const int box = settings ? settings->ActualScrollBarBoxSize() : GetSystemMetrics(SM_CYHSCROLL);
  const int w = FKind == sbVertical ? std::min(box, ClientWidth()) : ClientWidth();
  const int h = FKind == sbVertical ? ClientHeight() : std::min(box, ClientHeight());
  // Flush in the panel's bottom-right corner.
  FScrollBar->SetBounds(ClientWidth() - w, ClientHeight() - h, w, h);
}

void TGridScrollBarPanelControlEh::OnScrollEvent(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  TCustomGridEh* g = Grid();
  if (!g) return;
  // A right-to-left scroll bar is mirrored by Qt itself (its arrows and its
  // thumb): its codes and positions reach the grid as they are.
  if (ScrollCode == scEndScroll) {
    // The thumb was let go where it is: that position is the last word
    // (it is the only one when the grid does not follow the thumb).
    g->ScrollBarMessage(ScrollBatCode(), SB_THUMBPOSITION, ScrollPos, false);
  }
  g->ScrollBarMessage(ScrollBatCode(), int(ScrollCode), ScrollPos, false);
  // The thumb stands where the grid put the scroll position.
  const TGridScrollBarEh* settings = FKind == sbVertical ? g->VertScrollBar() : g->HorzScrollBar();
  if (ScrollCode != scTrack || settings->Tracking()) ScrollPos = FScrollBar->Position();
}

RTL_CLASS_IMPL(TGridScrollBarEh)
RTL_CLASS_IMPL(TControlScrollBarEh)
RTL_CLASS_IMPL(TGridScrollBarPanelControlEh)
