/*
 * Implements simple visual controls: some only draw themselves from their properties, others
 * manage child controls. Panels, bevels, shapes and images store a value, invalidate, and work out
 * their geometry again at the next Paint. The splitter turns a mouse drag into a new size for its
 * neighbour, from MouseDown through MouseMove to MouseUp. The radio group keeps one button per
 * string of its list, and the scrolling control keeps its own positions in step with two Qt scroll
 * bars. Both of these use an FUpdating flag to tell their own changes from the user's.
 */
#include "platform/ui/std/ExtCtrls.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

// ---- TCustomPanel -----------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csSetCaption);
  // The panel has a colour of its own, so following the parent's is switched off.
  FParentColor = false;
  FColor = clBtnFace;
}

// The frame's thickness on one side, which has to match what Paint draws. With a border of 2, a
// bevel width of 1 and only the outer bevel shown it is 3.
int TCustomPanel::BorderSize() const {
  int n = FBorderWidth;
  if (FBevelOuter != bvNone) n += FBevelWidth;
  if (FBevelInner != bvNone) n += FBevelWidth;
  return n;
}

// Keeps aligned children off the frame; this is why the bevel setters call Realign as well as
// Invalidate.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
  const int b = BorderSize();
  Rect.Left += b;
  Rect.Top += b;
  Rect.Right -= b;
  Rect.Bottom -= b;
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  auto edge = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    // Draws one ring per pixel of bevel width, and r shrinks by a pixel on each side every time.
    // BF_ADJUST does that inside DrawEdge; bvSpace shrinks it by hand and leaves the ring in the
    // background colour.
    for (int i = 0; i < FBevelWidth; ++i) {
      if (cut == bvSpace) {
        r.Left += 1;
        r.Top += 1;
        r.Right -= 1;
        r.Bottom -= 1;
      } else {
        DrawEdge(c, r, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      }
    }
  };
  // The order runs from the outside in: outer bevel, border gap, inner bevel. What is left of r
  // afterwards is the room for the caption.
  edge(FBevelOuter);
  r.Left += FBorderWidth;
  r.Top += FBorderWidth;
  r.Right -= FBorderWidth;
  r.Bottom -= FBorderWidth;
  edge(FBevelInner);
  if (!FShowCaption || Caption().isEmpty()) return;
  c->Font()->Assign(Font());
  // With a clear brush the caption is drawn without a background box of its own.
  c->Brush()->SetStyle(bsClear);
  // DT_VCENTER works only together with DT_SINGLELINE, so a caption takes one line.
  unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  else if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  DrawText(c, Caption(), -1, r, DrawTextBiDiModeFlags(flags));
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Zero or less becomes 1; a bevel is hidden with bvNone, not by its width.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  FShowCaption = Value;
  Invalidate();
}

// ---- TBevel ---------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  // The light is taken to come from the top left, so a lowered bevel has its shadow there and its
  // highlight at the bottom right; raised swaps the two.
  const TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width(), h = Height();
  c->Pen()->SetWidth(1);
  auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(col);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  switch (FShape) {
    case bsBox:
      line(c1, 0, h - 1, 0, 0);
      line(c1, 0, 0, w - 1, 0);
      line(c2, w - 1, 0, w - 1, h - 1);
      line(c2, w - 1, h - 1, 0, h - 1);
      break;
    case bsFrame:
      // Two rectangles one pixel apart: the first colour draws the outer top and left and the
      // inner bottom and right, the second colour the rest. Together they look like a groove, or a
      // ridge when raised.
      line(c1, 0, 0, w - 1, 0);
      line(c1, 0, 0, 0, h - 1);
      line(c1, w - 2, 1, w - 2, h - 2);
      line(c1, 1, h - 2, w - 2, h - 2);
      line(c2, 1, 1, w - 2, 1);
      line(c2, 1, 1, 1, h - 2);
      line(c2, w - 1, 0, w - 1, h);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsTopLine:
      line(c1, 0, 0, w, 0);
      line(c2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(c1, 0, h - 2, w, h - 2);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(c1, 0, 0, 0, h);
      line(c2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(c1, w - 2, 0, w - 2, h);
      line(c2, w - 1, 0, w - 1, h);
      break;
    case bsSpacer:
      // A spacer only takes up room and draws nothing.
      break;
  }
}

// ---- TShape ------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  SetBounds(0, 0, 65, 65);
  // The pen and brush can be changed directly by a caller, without a setter of the shape, so they
  // have to report back for a repaint.
  FPen->OnChange = [this](TObject*) { Invalidate(); };
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType Value) {
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(FPen.get());
  c->Brush()->Assign(FBrush.get());
  const int pw = FPen->Width();
  // The outline is centred on its path, so the shape moves in by half the pen to stay inside the
  // control. At width 65, a pen of 3 gives x 1 and w 63.
  int x = pw / 2, y = pw / 2;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  // Without a pen width the formula above gives one pixel too many: 66 for a width of 65.
  if (pw == 0) {
    --w;
    --h;
  }
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    const int s = std::min(w, h);
    // The largest square that fits, centred: a 65 by 41 area gives a side of 41 and moves x by 12.
    // Both offsets must be worked out before w and h are overwritten.
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corners grow with the shape, a quarter of its shorter side: 10 for a side of 40.
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---- TImage ----------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  FPicture->OnChange = [this](TObject*) {
    // A picture without a width leaves the control at its size, so emptying it does not shrink the
    // control to nothing.
    if (FAutoSize && FPicture->Width() > 0) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
  };
}

// The picture is destroyed after this body has run; without its handler it can no longer call into
// an image that is going away.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}

void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(Value);
  Invalidate();
}

TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  if (w <= 0 || h <= 0) return TRect(0, 0, 0, 0);
  // Proportional alone only shrinks a picture that is too large; together with Stretch it also
  // enlarges a small one.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional) {
      // Fit the longer side first, then make sure the other one fits too.
      const double xy = double(w) / h;
      if (w > h) {
        w = cw;
        h = int(cw / xy);
        // A picture of 200 by 100 in a client area of 100 by 20 first becomes 100 by 50, which is
        // too high, and then 40 by 20.
        if (h > ch) {
          h = ch;
          w = int(ch * xy);
        }
      } else {
        h = ch;
        w = int(ch * xy);
        if (w > cw) {
          w = cw;
          h = int(cw / xy);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r(0, 0, w, h);
  if (FCenter) {
    // For a picture larger than the client area the offsets are negative, so its middle shows and
    // the edges are cut off.
    const int dx = (cw - w) / 2, dy = (ch - h) / 2;
    r = TRect(dx, dy, dx + w, dy + h);
  }
  return r;
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  // With no graphic, or an empty one, nothing is drawn and whatever lies behind the image stays
  // visible.
  if (!g || g->Empty()) return;
  Canvas()->StretchDraw(DestRect(), g);
}

// ---- TSplitter ------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  FAlign = alLeft;
  FCursor = crHSplit;
}

void TSplitter::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  // The cursor depends on Align, which may have changed since the constructor; it is brought up to
  // date here and again on each mouse press.
  UpdateCursorShape();
}

void TSplitter::UpdateCursorShape() {
  SetCursor(FAlign == alTop || FAlign == alBottom ? crVSplit : crHSplit);
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

// Finds the control that a drag will resize: a visible one with the same Align, lying just beyond
// the splitter on the side it is aligned to. Returns nullptr without a parent or with any other
// alignment, and then no drag starts.
TControl* TSplitter::FindControl() const {
  TWinControl* p = Parent();
  if (!p) return nullptr;
  // The neighbour whose edge touches the splitter's near side.
  TPoint at;
  switch (FAlign) {
    // One pixel outside the splitter: at Left 100 the probe is 99, which lies inside a neighbour
    // reaching from 0 to 100, as its right edge is not included.
    case alLeft: at = TPoint(Left() - 1, Top()); break;
    case alRight: at = TPoint(Left() + Width(), Top()); break;
    case alTop: at = TPoint(Left(), Top() - 1); break;
    case alBottom: at = TPoint(Left(), Top() + Height()); break;
    default: return nullptr;
  }
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != FAlign) continue;
    const TRect r = c->BoundsRect();
    // Only the axis of the drag is compared; the first match in the parent's order of controls is
    // taken.
    const bool hit = FAlign == alLeft || FAlign == alRight ? at.X >= r.Left && at.X < r.Right
                                                           : at.Y >= r.Top && at.Y < r.Bottom;
    if (hit) return c;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  UpdateCursorShape();
  if (Button != mbLeft) return;
  FControl = FindControl();
  if (!FControl) return;
  FDragging = true;
  // Kept in screen coordinates, because the splitter moves along when its neighbour is resized and
  // client coordinates would shift under the mouse.
  FDownPos = ClientToScreen(TPoint(X, Y));
  FStartSize = FAlign == alLeft || FAlign == alRight ? FControl->Width() : FControl->Height();
  // The splitter is only a few pixels wide, so without capture a quick move would leave it and end
  // the stream of mouse moves.
  SetMouseCapture(true);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FControl) return;
  const TPoint p = ClientToScreen(TPoint(X, Y));
  // Each move starts again from the size at the press, so rounding and the lower limit do not add
  // up. From 100, a move of 30 to the right gives 130 for alLeft and 70 for alRight.
  int size = FStartSize;
  switch (FAlign) {
    case alLeft: size += p.X - FDownPos.X; break;
    case alRight: size -= p.X - FDownPos.X; break;
    case alTop: size += p.Y - FDownPos.Y; break;
    case alBottom: size -= p.Y - FDownPos.Y; break;
    default: break;
  }
  size = std::max(size, FMinSize);
  if (FAlign == alLeft || FAlign == alRight) FControl->SetWidth(size);
  else FControl->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  // The drag is ended and the mouse released before OnMoved, so a handler finds the splitter at
  // rest. The event comes once per drag, not with each move.
  FDragging = false;
  SetMouseCapture(false);
  if (OnMoved) OnMoved(this);
}

// ---- TCustomRadioGroup ------------------------------------------------------------------

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->OnChange = [this](TObject*) { UpdateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  Destroying();
  // The list is destroyed after this body and must not ask for buttons again by then.
  FItems->OnChange = nullptr;
}

// Brings the buttons in line with the strings after any change to the list. Buttons are added and
// removed only at the end, so the index that each OnClick captured stays right, and the captions
// are simply written anew.
void TCustomRadioGroup::UpdateButtons() {
  // Setting Checked below may fire OnClick; the flag keeps that from being taken for the user's
  // choice.
  FUpdating = true;
  while (int(FButtons.size()) > FItems->Count()) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (int(FButtons.size()) < FItems->Count()) {
    auto* b = new TRadioButton(nullptr);
    b->SetParent(this);
    const int index = int(FButtons.size());
    b->OnClick = [this, index](TObject*) {
      if (FUpdating) return;
      if (!CanModify()) {
        // The clicked button already shows as checked; this puts the mark back on the old item
        // without a further Click.
        SetItemIndex(FItemIndex);
        return;
      }
      // Stored before Click, so that a handler reads the new choice.
      FItemIndex = index;
      Click();
    };
    FButtons.push_back(b);
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->SetCaption(FItems->Strings(int(i)));
    FButtons[i]->SetChecked(int(i) == FItemIndex);
  }
  // An index past the end of a shortened list becomes "none"; the loop above has checked no button
  // for it.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  FUpdating = false;
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  const TRect r = [&] {
    TRect c(0, 0, Width(), Height());
    AdjustClientRect(c);
    return c;
  }();
  const int cols = std::max(1, FColumns);
  // Rounded up: 7 buttons in 3 columns need 3 rows.
  const int rows = (int(FButtons.size()) + cols - 1) / cols;
  const int colWidth = (r.Width() - 8) / cols;
  const int rowHeight = std::max(17, (r.Height() - 4) / std::max(1, rows));
  for (size_t i = 0; i < FButtons.size(); ++i) {
    // Filled column by column: with 3 rows, button 4 stands in column 1, row 1.
    const int col = int(i) / rows, row = int(i) % rows;
    FButtons[i]->SetBounds(r.Left + 6 + col * colWidth, r.Top + 2 + row * rowHeight, colWidth - 4,
                           std::min(rowHeight, 20));
  }
}

void TCustomRadioGroup::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // An index out of range means no selection and is not an error.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  // A choice made by code sets the marks but raises no Click.
  FUpdating = true;
  for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->SetChecked(int(i) == Value);
  FUpdating = false;
}

void TCustomRadioGroup::SetColumns(int Value) {
  FColumns = std::clamp(Value, 1, 16);
  ArrangeButtons();
}

// ---- TControlScrollBar and TScrollingWinControl --------------------------------------

void TControlScrollBar::SetPosition(int Value) { FControl->ScrollTo(FKind, Value); }

void TControlScrollBar::SetRange(int Value) {
  FRange = std::max(0, Value);
  // A range set by hand must stay; with AutoScroll on, UpdateScrollBars would measure the children
  // and overwrite it at once.
  FControl->FAutoScroll = false;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  FControl->UpdateScrollBars();
}

// Compares with the full size, not reduced by the other bar, so that neither bar's answer depends
// on the other's. Content that fits exactly shows no bar.
bool TControlScrollBar::IsScrollBarVisible() const {
  const int client = FKind == sbHorizontal ? FControl->Width() : FControl->Height();
  return FVisible && FRange > client;
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FHorz(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVert(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  FControlStyle.Include(csAcceptsControls);
}

TScrollingWinControl::~TScrollingWinControl() = default;

int TScrollingWinControl::BarSize() const {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TScrollingWinControl::CreateWndDone() {
  TCustomControl::CreateWndDone();
  FQHorz = new QScrollBar(Qt::Horizontal, FWidget);
  FQVert = new QScrollBar(Qt::Vertical, FWidget);
  for (QScrollBar* b : {FQHorz, FQVert}) {
    b->hide();
    QObject::connect(b, &QScrollBar::valueChanged, b, [this, b](int v) {
      // FUpdating is set while this class moves the bar itself; only a move by the user may scroll
      // the content.
      if (!FUpdating) ScrollTo(b == FQHorz ? sbHorizontal : sbVertical, v);
    });
    QObject::connect(b, &QObject::destroyed, b, [this, b] {
      // The bars are children of the widget and go with it. Clearing the pointers lets
      // UpdateScrollBars and ScrollTo go on working with positions alone.
      if (b == FQHorz) FQHorz = nullptr;
      if (b == FQVert) FQVert = nullptr;
    });
  }
  UpdateScrollBars();
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
  FAutoScroll = Value;
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  // Showing and placing the bars can lead back here, for instance through a resize; the nested
  // call is dropped.
  if (FUpdating) return;
  FUpdating = true;
  if (FAutoScroll) {
    // The extent of the children as if nothing were scrolled.
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      // Aligned children take their size from the client area, so counting them would make the
      // range follow the window.
      if (!c->Visible() || c->Align() != alNone) continue;
      // A scrolled child has its position already taken off: at Left -30 with width 200 and a
      // position of 50 its true right edge is 220.
      right = std::max(right, c->Left() + c->Width() + FHorz->FPosition);
      bottom = std::max(bottom, c->Top() + c->Height() + FVert->FPosition);
    }
    FHorz->FRange = right;
    FVert->FRange = bottom;
  }
  const bool v = FVert->IsScrollBarVisible();
  const bool h = FHorz->IsScrollBarVisible();
  const int bs = BarSize();
  const int cw = Width() - (v ? bs : 0), ch = Height() - (h ? bs : 0);
  if (FQHorz && FQVert) {
    FQHorz->setVisible(h);
    FQVert->setVisible(v);
    FQHorz->setGeometry(0, Height() - bs, cw, bs);
    FQVert->setGeometry(Width() - bs, 0, bs, ch);
    // The bar's end is the part that does not fit: a range of 300 with 170 pixels free runs from 0
    // to 130.
    FQHorz->setRange(0, std::max(0, FHorz->FRange - cw));
    FQVert->setRange(0, std::max(0, FVert->FRange - ch));
    FQHorz->setPageStep(std::max(1, cw));
    FQVert->setPageStep(std::max(1, ch));
    FQHorz->setSingleStep(FHorz->FIncrement);
    FQVert->setSingleStep(FVert->FIncrement);
    FQHorz->setValue(FHorz->FPosition);
    FQVert->setValue(FVert->FPosition);
    FQHorz->raise();
    FQVert->raise();
  }
  FUpdating = false;
  // Content that fits needs no scrolling.
  if (!h && FHorz->FPosition) ScrollTo(sbHorizontal, 0);
  if (!v && FVert->FPosition) ScrollTo(sbVertical, 0);
}

void TScrollingWinControl::ScrollTo(TScrollBarKind Kind, int Position) {
  TControlScrollBar* bar = Kind == sbHorizontal ? FHorz.get() : FVert.get();
  const int client = (Kind == sbHorizontal ? Width() : Height()) - BarSize();
  Position = std::clamp(Position, 0, std::max(0, bar->FRange - client));
  // Children move against the scroll position: going from 10 to 30 gives -20, and they shift up or
  // left by 20.
  const int delta = bar->FPosition - Position;
  if (!delta) return;
  bar->FPosition = Position;
  // Keeps the setValue below from coming back here, and UpdateScrollBars from measuring children
  // that are only partly moved.
  FUpdating = true;
  if (Kind == sbHorizontal) ScrollBy(delta, 0);
  else ScrollBy(0, delta);
  if (QScrollBar* q = Kind == sbHorizontal ? FQHorz : FQVert) q->setValue(Position);
  // The bars lie in the same widget as the children and have to stay on top of them.
  if (FQHorz) FQHorz->raise();
  if (FQVert) FQVert->raise();
  FUpdating = false;
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  // Only a direct child will do, since its Left and Top are measured in this control.
  if (!AControl || AControl->Parent() != this) return;
  const TRect client = ClientRect();
  if (AControl->Left() < 0) ScrollTo(sbHorizontal, FHorz->FPosition + AControl->Left());
  else if (AControl->Left() + AControl->Width() > client.Right)
    ScrollTo(sbHorizontal, FHorz->FPosition + AControl->Left() + AControl->Width() - client.Right);
  // Moves just far enough. At position 50, a control with Top -20 scrolls to 30; one whose bottom
  // is at 240 in a client area of 200 scrolls to 90.
  if (AControl->Top() < 0) ScrollTo(sbVertical, FVert->FPosition + AControl->Top());
  else if (AControl->Top() + AControl->Height() > client.Bottom)
    ScrollTo(sbVertical, FVert->FPosition + AControl->Top() + AControl->Height() - client.Bottom);
}

void TScrollingWinControl::Resize() {
  TCustomControl::Resize();
  UpdateScrollBars();
}

// Takes the room of the visible bars away from aligned children; a vertical bar costs width and a
// horizontal one height.
void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  if (FVert->IsScrollBarVisible()) Rect.Right -= BarSize();
  if (FHorz->IsScrollBarVisible()) Rect.Bottom -= BarSize();
}

void TScrollingWinControl::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  FTabStop = false;
  FParentColor = false;
  FColor = clBtnFace;
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

void TScrollBox::Paint() {
  // The inherited Paint fills the whole client area, so the frame has to be drawn after it.
  TScrollingWinControl::Paint();
  if (FBorderStyle == bsNone) return;
  TRect r = ClientRect();
  DrawEdge(Canvas(), r, EDGE_SUNKEN, BF_RECT);
}
