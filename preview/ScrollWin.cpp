/*
 * Keeps a range, page and position for each direction and mirrors them onto two Qt scroll bars. A
 * user's action on a bar becomes WM_HSCROLL or WM_VSCROLL, ScrollMessage works out the new
 * position, and the setter clamps it, updates the bar and calls the change hook. Range and page
 * changes go through UpdateScrollBar, which also lets PlaceScrollBars show or hide the bars and
 * resize the client area. FSyncing marks writes to the bars made by the code itself, and FPlacing
 * keeps the layout from re-entering itself.
 */
#include "preview/ScrollWin.h"

#include "platform/ui/WinApi.h"
#include "platform/ui/std/BandedScrollBar.h"

#include <QScrollBar>

#include <algorithm>

TfrxScrollWin::TfrxScrollWin(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csNeedsBorderPaint);
}

TfrxScrollWin::~TfrxScrollWin() = default;

void TfrxScrollWin::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) {
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

void TfrxScrollWin::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is only read in CreateParams, so the window has to be made anew. The numbers live
  // in fields, and CreateWndDone puts them on the new bars.
  RecreateWnd();
}

void TfrxScrollWin::CreateWndDone() {
  TCustomControl::CreateWndDone();
  // Paint covers the whole client area (and the frame the corner between
  // the bars): no background fill before it.
  Widget()->setAttribute(Qt::WA_OpaquePaintEvent);
  FQHorz = NewBandedScrollBar(Qt::Horizontal, Widget());
  FQVert = NewBandedScrollBar(Qt::Vertical, Widget());
  for (QScrollBar* b : {FQHorz, FQVert}) {
    const bool horz = b == FQHorz;
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    // The bar's own step is only a proposal: the message below decides.
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [this, b, horz](int Action) {
      if (FSyncing) return;
      int code = SB_ENDSCROLL;
      switch (Action) {
        // The vertical codes serve both directions, since Windows gives SB_LINELEFT, SB_PAGELEFT
        // and the like the same values.
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
      }
      // The 32-bit thumb position goes in LParam.
      const int track = b->sliderPosition();
      Perform(horz ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(Word(code), Word(track)), LPARAM(track));
      TValueRestorer syncing(FSyncing, true);
      // Qt takes the slider position as the new value once this handler returns, so it is set to
      // the position actually reached, which may differ from the proposal.
      b->setSliderPosition(horz ? FHorzPosition : FVertPosition);
    });
    QObject::connect(b, &QObject::destroyed, b, [this, horz] { (horz ? FQHorz : FQVert) = nullptr; });
  }
  UpdateScrollBar(FHorzBar, FHorzRange, FHorzPage, FHorzPosition);
  UpdateScrollBar(FVertBar, FVertRange, FVertPage, FVertPosition);
}

void TfrxScrollWin::DestroyWnd() {
  // Cleared before the base class tears the window down, so code running meanwhile finds no bars
  // to touch.
  FQHorz = FQVert = nullptr;  // they go with the widget
  TCustomControl::DestroyWnd();
}

void TfrxScrollWin::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TfrxScrollWin::Resize() {
  TCustomControl::Resize();
  PlaceScrollBars();
}

// A nonzero result says the background is dealt with, so a descendant that overrides Paint has to
// fill the whole client area itself.
void TfrxScrollWin::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TfrxScrollWin::WMGetDlgCode(TMessage& Message) {
  // Asks for arrows, Tab and the other keys, which dialog navigation would otherwise take.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TfrxScrollWin::SetHorzPage(int Value) {
  FHorzPage = Value;
  SetHorzRange(FHorzRange);
}

void TfrxScrollWin::SetVertPage(int Value) {
  FVertPage = Value;
  SetVertRange(FVertRange);
}

void TfrxScrollWin::SetHorzRange(int Value) {
  FHorzRange = Value;
  UpdateScrollBar(FHorzBar, FHorzRange, FHorzPage, FHorzPosition);
}

void TfrxScrollWin::SetVertRange(int Value) {
  FVertRange = Value;
  UpdateScrollBar(FVertBar, FVertRange, FVertPage, FVertPosition);
}

bool TfrxScrollWin::MovePosition(int& Position, TBar& Bar, QScrollBar* Q, int Range, int Page, int Value) {
  // The lower bound is applied last: with a range of 200 and a page of 300 the limit is -100, and
  // the result is 0.
  Value = std::max(std::min(Value, Range - Page), 0);
  // An unchanged position returns false, so the setters do not call the change hook.
  if (Value == Position) return false;
  Position = Value;
  Bar.Position = Value;
  if (Q) {
    TValueRestorer syncing(FSyncing, true);
    Q->setValue(Value);
  }
  return true;
}

void TfrxScrollWin::SetHorzPosition(int Value) {
  if (MovePosition(FHorzPosition, FHorzBar, FQHorz, FHorzRange, FHorzPage, Value)) OnHScrollChange();
}

void TfrxScrollWin::SetVertPosition(int Value) {
  if (MovePosition(FVertPosition, FVertBar, FQVert, FVertRange, FVertPage, Value)) OnVScrollChange();
}

void TfrxScrollWin::UpdateScrollBar(TBar& Bar, int Range, int Page, int Position) {
  // Range 1000 and page 300 let the bar run from 0 to 700. Page 1200 gives Max 0, and a page equal
  // to the range leaves Max no greater than Page, so in both cases the bar is hidden.
  Bar.Max = Page > Range ? 0 : Range;
  Bar.Page = Page;
  Bar.Position = Position;
  // The widget is picked by the address of Bar, so callers must pass the member itself and not a
  // copy.
  if (QScrollBar* q = &Bar == &FHorzBar ? FQHorz : FQVert) {
    TValueRestorer syncing(FSyncing, true);
    q->setRange(0, std::max(0, Bar.Max - Bar.Page));
    q->setPageStep(std::max(1, Bar.Page));
    q->setSingleStep(std::max(1, FSmallChange));
    q->setValue(Position);
  }
  PlaceScrollBars();
}

void TfrxScrollWin::WMNCCalcSize(TMessage& Message) {
  TCustomControl::WMNCCalcSize(Message);
  auto* r = reinterpret_cast<TRect*>(Message.LParam);
  if (!r) return;
  // One size serves both bars and must match the one in PlaceScrollBars, or the bars would not fit
  // the strips reserved here.
  const int size = GetSystemMetrics(SM_CXVSCROLL);
  if (VertBarVisible()) r->Right = std::max(r->Left, r->Right - size);
  if (HorzBarVisible()) r->Bottom = std::max(r->Top, r->Bottom - size);
}

void TfrxScrollWin::WMNCPaint(TMessage& Message) {
  TCustomControl::WMNCPaint(Message);
  // LParam carries a canvas here. The corner needs filling only when both bars show.
  auto* dc = reinterpret_cast<TCanvas*>(Message.LParam);
  if (!dc || !HorzBarVisible() || !VertBarVisible()) return;
  // The square where the bars meet.
  const TPoint o = ClientOffset();
  const TRect client = ClientRect();
  dc->Brush()->SetColor(clBtnFace);
  // With a width of 200, a border of 2 and bars of 17, the client is 179 wide and the square runs
  // from 181 to 198.
  dc->FillRect(TRect(o.X + client.Right, o.Y + client.Bottom, Width() - o.X, Height() - o.Y));
}

void TfrxScrollWin::PlaceScrollBars() {
  // The calls below can lead back here through Resize or the range and page setters. Those nested
  // calls still update the bar numbers, which the next round reads.
  if (!HandleAllocated() || FPlacing) return;
  TValueRestorer placing(FPlacing, true);
  // Showing a bar takes room from the other direction's page, which the
  // owner then sets again: a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    const bool h = HorzBarVisible(), v = VertBarVisible();
    const TRect oldClient = ClientRect();
    UpdateWidgetGeometry();
    const TRect client = ClientRect();
    const TPoint o = ClientOffset();
    if (FQHorz && FQVert) {
      const int size = GetSystemMetrics(SM_CXVSCROLL);
      // The bars lie just outside the client area and span only its width or height, which leaves
      // the corner free.
      FQHorz->setGeometry(o.X, o.Y + client.Bottom, client.Right, size);
      FQVert->setGeometry(o.X + client.Right, o.Y, size, client.Bottom);
      FQHorz->setVisible(h);
      FQVert->setVisible(v);
      if (h) FQHorz->raise();
      if (v) FQVert->raise();
    }
    if (client == oldClient) break;
    Realign();
    ClientChanged();
    // Gives descendants the chance to set a new page for the changed client; if that leaves both
    // bars' visibility as it was, the layout is settled.
    Resize();
    if (h == HorzBarVisible() && v == VertBarVisible()) break;
  }
}

void TfrxScrollWin::ClientChanged() { Invalidate(); }

void TfrxScrollWin::ScrollMessage(TMessage& Message, bool Horz) {
  const int position = Horz ? FHorzPosition : FVertPosition;
  int value = position;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: value = position - FSmallChange; break;
    case SB_LINEDOWN: value = position + FSmallChange; break;
    case SB_PAGEUP: value = position - FLargeChange; break;
    case SB_PAGEDOWN: value = position + FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The bar's own 32-bit position; the message's 16 bits without a bar.
      QScrollBar* bar = Horz ? FQHorz : FQVert;
      // While a bar exists, whoever sends a thumb message must put the position in LParam, because
      // the WParam half is ignored.
      value = bar ? int(Message.LParam) : int(HIWORD(Message.WParam));
      break;
    }
    case SB_TOP: value = 0; break;
    // The whole range is past the last position; the setter brings it back, for example 1000 to
    // 700 with a page of 300.
    case SB_BOTTOM: value = Horz ? FHorzRange : FVertRange; break;
    default: return;
  }
  if (Horz)
    SetHorzPosition(value);
  else
    SetVertPosition(value);
}

void TfrxScrollWin::WMHScroll(TMessage& Message) { ScrollMessage(Message, true); }

void TfrxScrollWin::WMVScroll(TMessage& Message) { ScrollMessage(Message, false); }

RTL_CLASS_IMPL(TfrxScrollWin)
