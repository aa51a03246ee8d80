/*
 * Implements two picture buttons over one glyph cutter: the push button turns the pictures into a
 * Qt icon, the speed button paints itself. In the speed button FDown is the lasting state and
 * FState the look painted now, which a mouse press changes for a while. A release inside a grouped
 * button commits the change through SetDown. Speed buttons with the same nonzero group index under
 * one parent act together, and UpdateExclusive releases the others when one goes down.
 */
#include "platform/ui/std/Buttons.h"

#include "platform/ui/std/Menus.h"

#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

QImage GlyphImage(TBitmap* Glyph, int NumGlyphs, TButtonState State) {
  if (!Glyph || Glyph->Empty()) return QImage();
  // The keying below writes pixels with zero alpha, so the image needs an alpha channel whatever
  // format the bitmap had.
  QImage strip = Glyph->ToImage().convertToFormat(QImage::Format_ARGB32);
  const int n = std::clamp(NumGlyphs, 1, 4);
  const int w = strip.width() / n;
  int index = int(State);
  // A state the strip has no picture for falls back to the first: with 2 pictures, bsDown (2)
  // shows picture 0.
  if (index >= n) index = 0;
  QImage img = strip.copy(index * w, 0, w, strip.height());
  // The bottom-left pixel's colour is transparent.
  const QRgb key = strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == key) img.setPixel(x, y, 0);
  if (State == bsDisabled && n < 2) {
    // No disabled picture: grey the up one.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        // The grey is halved and moved up, so black gives 128 and a grey of 100 gives 178. Alpha
        // is kept, so the keyed pixels stay clear.
        const int g = 128 + qGray(p) / 2;
        img.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
      }
  }
  return img;
}

// ---- TBitBtn ---------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = [this](TObject*) { UpdateIcon(); };
}

// The bitmap's handler captures this and must not run once destruction has begun.
TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

void TBitBtn::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  UpdateIcon();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  UpdateIcon();
}

void TBitBtn::NativeCreated() {
  TButton::NativeCreated();
  UpdateIcon();
}

void TBitBtn::CMEnabledChanged(TMessage& Message) {
  TButton::CMEnabledChanged(Message);
  UpdateIcon();
}

void TBitBtn::UpdateIcon() {
  auto* b = static_cast<QPushButton*>(NativeWidget());
  if (!b) return;
  const QImage up = GlyphImage(FGlyph.get(), FNumGlyphs, bsUp);
  if (up.isNull()) {
    b->setIcon(QIcon());
    return;
  }
  QIcon icon(QPixmap::fromImage(up));
  // With the disabled picture in the icon too, Qt can pick the right one by the widget's state.
  icon.addPixmap(QPixmap::fromImage(GlyphImage(FGlyph.get(), FNumGlyphs, bsDisabled)), QIcon::Disabled);
  b->setIcon(icon);
  b->setIconSize(up.size());
  // Qt puts the icon before the text in reading direction, so mirroring the button moves it to the
  // right. The top and bottom layouts are shown as left.
  b->setLayoutDirection(FLayout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

// ---- TSpeedButton -------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  // Capture keeps moves and the release coming here after the mouse has left the button; MouseMove
  // and MouseUp count on that.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  FParentColor = true;
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  // A button that is already down releases the others of the group it joins.
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Staying down needs a group; without one the button can only be set up.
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
  // A disabled button still takes the new FDown but goes on showing the disabled look;
  // CMEnabledChanged brings the right one back from FDown.
  if (!Enabled()) FState = bsDisabled;
  Invalidate();
  if (Value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !FDown) return;
  TWinControl* p = Parent();
  if (!p) return;
  for (int i = 0; i < p->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex) {
      // The fields are written directly, because SetDown would refuse to release a down button
      // while its AllowAllUp is off.
      b->FDown = false;
      b->FState = b->Enabled() ? bsUp : bsDisabled;
      // The button that goes down passes its AllowAllUp on, so the group keeps one setting.
      b->FAllowAllUp = FAllowAllUp;
      b->Invalidate();
    }
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  // The setting belongs to the group, so it is copied to the siblings; without a parent or a group
  // it stays with this button.
  if (TWinControl* p = Parent(); p && FGroupIndex)
    for (int i = 0; i < p->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(p->Controls(i)); b && b->FGroupIndex == FGroupIndex)
        b->FAllowAllUp = Value;
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A button that is already down looks pressed anyway, so its look is left alone; the drag starts
  // all the same, so that the release is handled.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // The right and bottom limits are outside: at a width of 23, X runs from 0 to 22.
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  TButtonState s = inside ? bsDown : (FDown ? bsExclusive : bsUp);
  // An up button sinks and rises as the held mouse enters and leaves it. One that is down keeps
  // its bsExclusive look throughout.
  if (!FDown || !inside) {
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  if (FGroupIndex == 0) {
    FState = bsUp;
    Invalidate();
    // Click comes last, when the drag has ended and the look is restored, so its handler finds the
    // button at rest.
    if (inside) Click();
    return;
  }
  if (inside) {
    SetDown(!FDown);
    // Read back from FDown instead of assuming the toggle worked: SetDown leaves a down button
    // down when AllowAllUp is off. Click follows in either case.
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
  // A flat button has a face only while hovered or pressed, so entering and leaving change what is
  // drawn.
  if (FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FMouseInControl = false;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  QPainter* p = c->Painter();
  const bool pressed = FState == bsDown || FState == bsExclusive;
  if (p) {
    // The face as the style draws tool buttons.
    QStyleOptionButton opt;
    opt.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
    opt.state = QStyle::State_None;
    if (Enabled()) opt.state |= QStyle::State_Enabled;
    if (pressed) opt.state |= QStyle::State_Sunken | QStyle::State_On;
    else opt.state |= QStyle::State_Raised;
    if (FMouseInControl) opt.state |= QStyle::State_MouseOver;
    QWidget* w = Widget();
    QStyle* st = w ? w->style() : nullptr;
    // Without a widget there is no style to ask, and the face is left out; the glyph and the
    // caption are still drawn.
    if (st && (!FFlat || pressed || FMouseInControl)) st->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, p, w);
  }
  // Pressed pictures are looked for only in strips of more than two. With 3 pictures bsDown has
  // its own, while bsExclusive (3) falls back to the up picture inside GlyphImage.
  const QImage glyph = GlyphImage(FGlyph.get(), FNumGlyphs, Enabled() ? (pressed && FNumGlyphs > 2 ? FState : bsUp) : bsDisabled);
  const String caption = Caption();
  c->Font()->Assign(Font());
  const int tw = caption.isEmpty() ? 0 : c->TextWidth(StripHotkey(caption));
  // Measured on fixed letters, so the line height does not depend on the caption's own letters.
  const int th = c->TextHeight(QStringLiteral("Wg"));
  const int gw = glyph.width(), gh = glyph.height();
  // The gap counts only when there is both a glyph and a text to keep apart.
  const int spacing = gw && tw ? FSpacing : 0;
  int gx, gy, tx, ty;
  const int off = pressed ? 1 : 0;
  if (FLayout == blGlyphLeft || FLayout == blGlyphRight) {
    const int total = gw + spacing + tw;
    // A margin of 0 or more fixes where the glyph and text start; a negative one centres them. A
    // 16-pixel glyph without caption in a width of 23 starts at (23 - 16) / 2 = 3.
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
    c->Brush()->SetStyle(bsClear);
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    // The width was measured without the accelerator mark, while DrawText gets the caption with
    // the mark still in it.
    TRect tr(tx + off, ty + off, tx + off + tw + 1, ty + off + th);
    DrawText(c, caption, -1, tr, DT_SINGLELINE | DT_LEFT);
  }
}
