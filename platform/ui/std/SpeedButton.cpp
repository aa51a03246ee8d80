/*
 * Draws a button without a window of its own and tracks its presses and its group. FDown is the
 * lasting setting and FState the look drawn now; the two part while the mouse is held, and MouseUp
 * brings them together again. Mouse handling runs from MouseDown, which starts tracking with
 * FDragging, through MouseMove to MouseUp, which settles the state and then calls Click. Groups
 * have no object of their own: the members are found by walking the parent's controls.
 */
#include "platform/ui/std/SpeedButton.h"

#include "platform/ui/std/Menu.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetParentColor(true);
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

// The handler captures this button, so it is dropped before the members are destroyed.
TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  // A button that is already down releases the others of the group it joins.
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Outside a group nothing can stay down, so a request for true is treated as false.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  if (FDown && !FAllowAllUp) {
    // The down button of a group without AllowAllUp stays down...
    bool others = false;
    if (TWinControl* p = Parent())
      for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex)
          others = true;
    // ...unless another button of the group takes over.
    if (!others || !Value) return;
  }
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  if (!Enabled()) FState = bsDisabled;
  Invalidate();
  // FDown has to be set by now, because UpdateExclusive does nothing for a button that is up.
  if (Value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !FDown) return;
  TWinControl* p = Parent();
  if (!p) return;
  for (int i = 0; i < p->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex) {
      // Written directly, since SetDown would refuse to release the down button of a group without
      // AllowAllUp.
      b->FDown = false;
      b->FState = b->Enabled() ? bsUp : bsDisabled;
      // The button that is down passes its setting on, which keeps the group uniform.
      b->FAllowAllUp = FAllowAllUp;
      b->Invalidate();
    }
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  if (TWinControl* p = Parent(); p && FGroupIndex)
    for (int i = 0; i < p->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b->FGroupIndex == FGroupIndex)
        b->FAllowAllUp = Value;
}

void TSpeedButton::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  // Set for a button that is already down too, so that MouseUp can try to release it.
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  TButtonState s = inside ? bsDown : (FDown ? bsExclusive : bsUp);
  // An up button follows the pointer, pressed inside and raised outside; one that is down keeps
  // its look, as moving within it changes nothing.
  if (!FDown || !inside) SetButtonState(s);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  // A plain button springs back before Click, so the handler already finds it up.
  if (FGroupIndex == 0) {
    FState = bsUp;
    Invalidate();
    if (inside) Click();
    return;
  }
  if (inside) {
    // SetDown may refuse to release the button, so the look is read back from FDown. Click follows
    // in either case, once Down is settled.
    SetDown(!FDown);
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
    Click();
  } else {
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  FMouseInControl = true;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FMouseInControl = false;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  // FDown survives being disabled, so a button that was down returns to bsExclusive when enabled
  // again.
  FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const bool pressed = FState == bsDown || FState == bsExclusive;
  // The painter lives only for this block and is gone before the canvas draws the glyph and
  // caption.
  if (TCanvasPainter p{c}) {
    // The face as the style draws tool buttons.
    QStyleOptionButton opt;
    opt.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
    opt.state = QStyle::State_None;
    if (Enabled()) opt.state |= QStyle::State_Enabled;
    if (pressed)
      opt.state |= QStyle::State_Sunken | QStyle::State_On;
    else
      opt.state |= QStyle::State_Raised;
    if (FMouseInControl) opt.state |= QStyle::State_MouseOver;
    QWidget* w = Widget();
    QStyle* st = w ? w->style() : nullptr;
    // A flat button shows its face only while pressed or under the mouse.
    if (st && (!FFlat || pressed || FMouseInControl)) st->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, p.Get(), w);
  }
  // The pressed picture is asked for only when there are more than two glyphs; otherwise a pressed
  // button keeps the up picture, and a disabled one asks for bsDisabled.
  const QImage glyph =
      GlyphImage(FGlyph.get(), FNumGlyphs, Enabled() ? (pressed && FNumGlyphs > 2 ? FState : bsUp) : bsDisabled);
  const String caption = Caption();
  c->Font()->Assign(Font());
  const int tw = caption.isEmpty() ? 0 : c->TextWidth(StripHotkey(caption));
  const int th = c->TextHeight(QStringLiteral("Wg"));
  const int gw = glyph.width(), gh = glyph.height();
  // The gap counts only when there is both a glyph and a caption to separate.
  const int spacing = gw && tw ? FSpacing : 0;
  int gx, gy, tx, ty;
  // Glyph and caption move one pixel right and down together while pressed.
  const int off = pressed ? 1 : 0;
  if (FLayout == blGlyphLeft || FLayout == blGlyphRight) {
    const int total = gw + spacing + tw;
    // Glyph, gap and text are centred as one block: 16 + 4 + 40 in a width of 100 starts at 20,
    // with the text at 40. A Margin of 0 or more fixes the start instead.
    int x = FMargin >= 0 ? FMargin : (r.Width() - total) / 2;
    if (FLayout == blGlyphLeft) {
      gx = x;
      tx = x + gw + spacing;
    } else {
      tx = x;
      gx = x + tw + spacing;
    }
    gy = (r.Height() - gh) / 2;
    ty = (r.Height() - th) / 2;
  } else {
    const int total = gh + spacing + th;
    int y = FMargin >= 0 ? FMargin : (r.Height() - total) / 2;
    if (FLayout == blGlyphTop) {
      gy = y;
      ty = y + gh + spacing;
    } else {
      ty = y;
      gy = y + th + spacing;
    }
    gx = (r.Width() - gw) / 2;
    tx = (r.Width() - tw) / 2;
  }
  if (!glyph.isNull()) c->DrawImage(TRect(gx + off, gy + off, gx + off + gw, gy + off + gh), glyph);
  if (!caption.isEmpty()) {
    // A clear brush keeps the text from painting a background over the face.
    c->Brush()->SetStyle(bsClear);
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    TRect tr(tx + off, ty + off, tx + off + tw + 1, ty + off + th);
    DrawText(c, caption, -1, tr, DT_SINGLELINE | DT_LEFT);
  }
}

void TSpeedButton::SetButtonState(TButtonState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
}

RTL_CLASS_IMPL(TSpeedButton)
