/*
 * Scrolls child controls by moving them: a TControlScrollBar holds the range and position of one
 * direction, and two Qt bars laid over the window's edges show them. UpdateScrollBars works out
 * ranges, visibility and geometry, while ScrollTo is where a position changes, whether a Qt bar, a
 * property or ScrollInView asks for it. FUpdating is shared by both, so that changes they make to
 * the Qt bars do not come back as new scroll requests.
 */
#include "platform/ui/std/ScrollBox.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/BandedScrollBar.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

void TControlScrollBar::SetPosition(int Value) { FControl->ScrollTo(FKind, Value); }

void TControlScrollBar::SetRange(int Value) {
  FRange = std::max(0, Value);
  // Must be off before the update, or UpdateScrollBars would replace this range with the extent of
  // the children.
  FControl->FAutoScroll = false;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  FControl->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  // Measured against the full size of the control, so the answer does not depend on whether the
  // other bar shows.
  const int client = FKind == sbHorizontal ? FControl->Width() : FControl->Height();
  return FVisible && FRange > client;
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
}

TScrollingWinControl::~TScrollingWinControl() = default;

int TScrollingWinControl::BarSize() const { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void TScrollingWinControl::CreateWndDone() {
  TCustomControl::CreateWndDone();
  // The Qt bars need the native widget as their parent, so they are made here; until then range
  // and position live in the TControlScrollBar objects alone.
  FQHorz = NewBandedScrollBar(Qt::Horizontal, Widget());
  FQVert = NewBandedScrollBar(Qt::Vertical, Widget());
  for (QScrollBar* b : {FQHorz, FQVert}) {
    b->hide();
    QObject::connect(b, &QScrollBar::valueChanged, b, [this, b](int v) {
      if (!FUpdating) ScrollTo(b == FQHorz ? sbHorizontal : sbVertical, v);
    });
    // The parent widget deletes the bars with itself; clearing the pointers lets UpdateScrollBars
    // and ScrollTo skip them afterwards.
    QObject::connect(b, &QObject::destroyed, b, [this, b] {
      if (b == FQHorz) FQHorz = nullptr;
      if (b == FQVert) FQVert = nullptr;
    });
  }
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  if (FUpdating) return;
  bool h = false, v = false;
  {
    TValueRestorer updating(FUpdating, true);
    if (FAutoScroll) {
      // The extent of the children as if nothing were scrolled.
      int right = 0, bottom = 0;
      for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Hidden and aligned children do not count towards the range.
        if (!c->Visible() || c->Align() != alNone) continue;
        // Left is already shifted by the scrolling, so the position is added back: a child now at
        // 20, 100 wide and scrolled by 30, reaches to 150.
        right = std::max(right, c->Left() + c->Width() + FHorzScrollBar->FPosition);
        bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar->FPosition);
      }
      FHorzScrollBar->FRange = right;
      FVertScrollBar->FRange = bottom;
    }
    v = FVertScrollBar->IsScrollBarVisible();
    h = FHorzScrollBar->IsScrollBarVisible();
    const int bs = BarSize();
    // A visible bar shortens the other one: with a width of 200 and bars of 16, the horizontal bar
    // is 184 long when the vertical one shows, and they do not overlap in the corner.
    const int cw = Width() - (v ? bs : 0), ch = Height() - (h ? bs : 0);
    if (FQHorz && FQVert) {
      FQHorz->setVisible(h);
      FQVert->setVisible(v);
      FQHorz->setGeometry(0, Height() - bs, cw, bs);
      FQVert->setGeometry(Width() - bs, 0, bs, ch);
      FQHorz->setRange(0, std::max(0, FHorzScrollBar->FRange - cw));
      FQVert->setRange(0, std::max(0, FVertScrollBar->FRange - ch));
      FQHorz->setPageStep(std::max(1, cw));
      FQVert->setPageStep(std::max(1, ch));
      FQHorz->setSingleStep(FHorzScrollBar->FIncrement);
      FQVert->setSingleStep(FVertScrollBar->FIncrement);
      // Values follow the ranges, which Qt clamps them to; FUpdating keeps valueChanged from
      // calling ScrollTo here.
      FQHorz->setValue(FHorzScrollBar->FPosition);
      FQVert->setValue(FVertScrollBar->FPosition);
      FQHorz->raise();
      FQVert->raise();
    }
  }
  // Content that fits needs no scrolling.
  if (!h && FHorzScrollBar->FPosition) ScrollTo(sbHorizontal, 0);
  if (!v && FVertScrollBar->FPosition) ScrollTo(sbVertical, 0);
}

void TScrollingWinControl::ScrollTo(TScrollBarKind Kind, int Position) {
  TControlScrollBar* bar = Kind == sbHorizontal ? FHorzScrollBar.get() : FVertScrollBar.get();
  const int client = (Kind == sbHorizontal ? Width() : Height()) - BarSize();
  // Room for the other bar is taken off whether it shows or not: range 500, width 200 and a bar of
  // 16 give 316 as the furthest position.
  Position = std::clamp(Position, 0, std::max(0, bar->FRange - client));
  // Old minus new, because content moves against the position: going from 0 to 30 shifts the
  // children by -30.
  const int delta = bar->FPosition - Position;
  if (!delta) return;
  bar->FPosition = Position;
  // Held while the children move and the Qt bar is set, so neither UpdateScrollBars nor the
  // valueChanged handler acts on a half-finished scroll.
  TValueRestorer updating(FUpdating, true);
  if (Kind == sbHorizontal)
    ScrollBy(delta, 0);
  else
    ScrollBy(0, delta);
  if (QScrollBar* q = Kind == sbHorizontal ? FQHorz : FQVert) q->setValue(Position);
  if (FQHorz) FQHorz->raise();
  if (FQVert) FQVert->raise();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  // Only direct children qualify, since Left and Top are used as coordinates within this control.
  if (!AControl || AControl->Parent() != this) return;
  // Scrolls by just the part that sticks out: with client.Right at 184 and position 0, a child at
  // 200 that is 50 wide asks for position 66. When a child sticks out on both sides, its left or
  // top edge wins.
  const TRect client = ClientRect();
  if (AControl->Left() < 0)
    ScrollTo(sbHorizontal, FHorzScrollBar->FPosition + AControl->Left());
  else if (AControl->Left() + AControl->Width() > client.Right)
    ScrollTo(sbHorizontal, FHorzScrollBar->FPosition + AControl->Left() + AControl->Width() - client.Right);
  if (AControl->Top() < 0)
    ScrollTo(sbVertical, FVertScrollBar->FPosition + AControl->Top());
  else if (AControl->Top() + AControl->Height() > client.Bottom)
    ScrollTo(sbVertical, FVertScrollBar->FPosition + AControl->Top() + AControl->Height() - client.Bottom);
}

void TScrollingWinControl::Resize() {
  TCustomControl::Resize();
  UpdateScrollBars();
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  if (FVertScrollBar->IsScrollBarVisible()) Rect.Right -= BarSize();
  if (FHorzScrollBar->IsScrollBarVisible()) Rect.Bottom -= BarSize();
}

void TScrollingWinControl::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetTabStop(false);
  SetColor(clBtnFace);
}

void TScrollBox::Paint() {
  // The background fill covers the whole client area, so the edge has to be drawn after it.
  TScrollingWinControl::Paint();
  if (FBorderStyle == bsNone) return;
  TRect r = ClientRect();
  DrawEdge(Canvas(), r, EDGE_SUNKEN, BF_RECT);
}

RTL_CLASS_IMPL(TControlScrollBar)
RTL_CLASS_IMPL(TScrollingWinControl)
RTL_CLASS_IMPL(TScrollBox)
