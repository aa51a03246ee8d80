// TToolBar with TToolButtons, and TStatusBar.
#include "platform/ui/std/ComCtrls.h"

#include "platform/ui/std/Menus.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

// ---- TToolButton ----------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption};
  FShowHint = true;
}

TToolButton::~TToolButton() = default;

// Null when the parent is no tool bar, so callers test it.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

// The position among the bar's tool buttons, not among its controls; -1 without a bar.
int TToolButton::Index() const {
  TToolBar* tb = ToolBar();
  if (!tb) return -1;
  for (int i = 0; i < tb->ButtonCount(); ++i)
    if (tb->Buttons(i) == this) return i;
  return -1;
}

void TToolButton::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  // Runs after the base call, so ToolBar() already gives the new parent.
  if (TToolBar* tb = ToolBar()) tb->ArrangeButtons();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  FStyle = Value;
  // ArrangeButtons respects a separator's own width, so 8 is a start that can be changed later;
  // buttons of other styles get their width from the bar.
  if (Value == tbsSeparator || Value == tbsDivider) SetWidth(8);
  if (TToolBar* tb = ToolBar()) tb->ArrangeButtons();
  Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  // The text affects the layout only while captions are shown, as the button's width then follows
  // it.
  if (TToolBar* tb = ToolBar(); tb && tb->ShowCaptions()) tb->ArrangeButtons();
}

void TToolButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  if (Value && FGrouped && FStyle == tbsCheck)
    if (TToolBar* tb = ToolBar()) {
      // The group: neighbouring grouped check buttons, up to a separator.
      const int me = Index();
      // Walks left and then right from this button. With check buttons A and B, a separator and
      // then C, all grouped, pressing B releases A and stops before C.
      for (int dir : {-1, 1})
        for (int i = me + dir; i >= 0 && i < tb->ButtonCount(); i += dir) {
          TToolButton* b = tb->Buttons(i);
          if (b->FStyle != tbsCheck || !b->FGrouped) break;
          if (b->FDown) {
            // The released neighbour is only repainted; no click is fired for it.
            b->FDown = false;
            b->Invalidate();
          }
        }
    }
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  // The old menu must stop reporting to this button before the pointer is replaced.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  // The menu is not owned here. It announces its destruction instead, and Notification then clears
  // the pointer, which would otherwise dangle.
  if (Value) Value->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

// Opens the menu at the button's lower left corner, in screen coordinates; false means there is no
// menu.
bool TToolButton::CheckMenuDropdown() {
  if (!FDropdownMenu) return false;
  const TPoint p = ClientToScreen(TPoint(0, Height()));
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(p.X, p.Y);
  return true;
}

void TToolButton::Click() {
  if (FStyle == tbsCheck) {
    // The state changes before the base click, so a handler sees the new Down. A down button in a
    // group without AllowAllUp stays down but still clicks.
    if (!FDown) SetDown(true);
    else if (!FGrouped || FAllowAllUp) SetDown(false);
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // The arrow part of a drop-down button opens its menu.
  if (FStyle == tbsDropDown && X >= Width() - 12) {
    // The arrow is the last 12 pixels, the strip that Paint and ArrangeButtons reserve: in a
    // button 35 wide, X from 23 on. FPressed is not set, so this press ends in no click.
    CheckMenuDropdown();
    return;
  }
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // A release counts only after a press recorded by MouseDown, which leaves out separators,
  // disabled buttons and the arrow.
  if (!FPressed) return;
  FPressed = false;
  Invalidate();
  // Letting go outside the button cancels the press.
  if (X >= 0 && X < Width() && Y >= 0 && Y < Height()) {
    // A button with a menu and no click handler shows the menu.
    if (FStyle != tbsDropDown && !OnClick && FDropdownMenu) CheckMenuDropdown();
    else Click();
  }
}

void TToolButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TToolButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

void TToolButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  Invalidate();
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  QPainter* p = c->Painter();
  QWidget* w = Widget();
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    // An etched line, as flat tool bars separate their groups.
    c->Pen()->SetColor(clBtnShadow);
    // At the usual width of 8 the shadow is at x = 3 and the highlight right beside it at x = 4.
    c->MoveTo(r.Width() / 2 - 1, 3);
    c->LineTo(r.Width() / 2 - 1, r.Height() - 3);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.Width() / 2, 3);
    c->LineTo(r.Width() / 2, r.Height() - 3);
    return;
  }
  TToolBar* tb = ToolBar();
  const bool sunken = FPressed || FDown;
  // On a flat bar the face appears only while the button is pressed, down, or hovered and enabled;
  // a bar that is not flat shows it at all times.
  if (p && w && (sunken || (FHot && Enabled()) || (tb && !tb->Flat()))) {
    QStyleOptionToolButton opt;
    opt.initFrom(w);
    opt.rect = QRect(0, 0, r.Width(), r.Height());
    opt.state = QStyle::State_AutoRaise;
    if (Enabled()) opt.state |= QStyle::State_Enabled;
    if (FHot) opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (sunken) opt.state |= QStyle::State_Sunken | QStyle::State_On;
    w->style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, p, w);
  }
  // Must match the 12 pixels that MouseDown tests and ArrangeButtons adds.
  const int arrow = FStyle == tbsDropDown ? 12 : 0;
  const int off = sunken ? 1 : 0;
  TCustomImageList* images = tb ? tb->Images() : nullptr;
  int textTop = 0;
  if (images && FImageIndex >= 0) {
    // Centred in the part left of the arrow: a 16-pixel image in a drop-down button 35 wide starts
    // at (35 - 12 - 16) / 2 = 3.
    const int x = (r.Width() - arrow - images->Width()) / 2 + off;
    // With captions shown the image moves to the top to leave room for the text below; otherwise
    // it is centred.
    const int y = tb && tb->ShowCaptions() ? 3 + off : (r.Height() - images->Height()) / 2 + off;
    images->Draw(c, x, y, FImageIndex, Enabled());
    textTop = y + images->Height() + 1;
  }
  if (tb && tb->ShowCaptions() && !Caption().isEmpty()) {
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    TRect tr(0 + off, textTop + off, r.Width() - arrow + off, r.Height() + off);
    // A textTop of 0 means no image was drawn, and the caption is then centred in the height
    // instead of set below the image.
    DrawText(c, Caption(), -1, tr, DT_CENTER | DT_SINGLELINE | (textTop ? DT_TOP : DT_VCENTER));
  }
  if (arrow && p && w) {
    QStyleOption opt;
    opt.initFrom(w);
    opt.rect = QRect(r.Width() - arrow, 0, arrow, r.Height());
    opt.state = Enabled() ? QStyle::State_Enabled : QStyle::State_None;
    w->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, p, w);
  }
}

// ---- TToolBar ----------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 150, 29);
  FAlign = alTop;
  FControlStyle.Include(csAcceptsControls);
  FParentColor = false;
  FColor = clBtnFace;
  FShowHint = true;
}

TToolBar::~TToolBar() { Destroying(); }

// Counts the tool buttons alone; other controls may sit on the bar and are passed over here, in
// Buttons and in ArrangeButtons.
int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int Index) const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) {
      if (n == Index) return b;
      ++n;
    }
  // Reached when the index is negative or past the last tool button.
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) {
    FImages->FreeNotification(this);
    // Buttons grow to fit the images but do not shrink again: 16 by 16 images need at least 23 by
    // 22, and larger sizes already set are kept.
    FButtonWidth = std::max(FButtonWidth, FImages->Width() + 7);
    FButtonHeight = std::max(FButtonHeight, FImages->Height() + 6);
  }
  ArrangeButtons();
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The image list belongs to someone else; forgetting it here keeps ArrangeButtons and Paint from
  // using a destroyed list.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TToolBar::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int Value) {
  FButtonHeight = Value;
  ArrangeButtons();
}

void TToolBar::SetShowCaptions(bool Value) {
  FShowCaptions = Value;
  ArrangeButtons();
}

void TToolBar::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TToolBar::SetIndent(int Value) {
  FIndent = Value;
  ArrangeButtons();
}

void TToolBar::Resize() {
  TCustomControl::Resize();
  ArrangeButtons();
}

void TToolBar::ArrangeButtons() {
  // Setting the bar's height below can lead back here through Resize; the flag stops the nested
  // run.
  if (FArranging) return;
  FArranging = true;
  int x = FIndent + 2;
  int height = FButtonHeight;
  QFontMetrics fm(Font()->Handle());
  // Room for the image above one line of text: with 16-pixel images and a font 13 high that is 16
  // + 4 + 13 + 6 = 39, unless the button height is larger.
  if (FShowCaptions) height = std::max(FButtonHeight, (FImages ? FImages->Height() + 4 : 0) + fm.height() + 6);
  for (int i = 0; i < ControlCount(); ++i) {
    auto* b = dynamic_cast<TToolButton*>(Controls(i));
    // Hidden buttons take no room, so the ones after them close up.
    if (!b || !b->Visible()) continue;
    int w = FButtonWidth;
    // Separators keep their own width, or get 8 if they have none.
    if (b->Style() == tbsSeparator || b->Style() == tbsDivider) w = b->Width() > 0 ? b->Width() : 8;
    else if (FShowCaptions) w = std::max(FButtonWidth, fm.horizontalAdvance(StripHotkey(b->Caption())) + 10);
    // The arrow's strip is added on top, so the image and caption keep the full button width.
    if (b->Style() == tbsDropDown) w += 12;
    b->SetBounds(x, 2, w, height);
    x += w;
  }
  if (FAlign == alTop || FAlign == alBottom) {
    const int h = height + 6;
    // A bar docked at the top or bottom takes its height from its buttons, 22 + 6 = 28 for
    // instance; other alignments leave it alone. The comparison avoids a resize that changes
    // nothing.
    if (Height() != h) SetHeight(h);
  }
  FArranging = false;
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

// ---- TStatusBar ---------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 200, 21);
  FAlign = alBottom;
  FParentColor = false;
  FColor = clBtnFace;
}

TStatusPanel& TStatusBar::Panels(int Index) {
  if (Index < 0 || Index >= PanelCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FPanels[size_t(Index)];
}

// The reference points into the vector, so a later AddPanel or ClearPanels can leave it dangling.
// Writing through it does not repaint the bar; SetPanelText does.
TStatusPanel& TStatusBar::AddPanel() {
  FPanels.emplace_back();
  Invalidate();
  return FPanels.back();
}

void TStatusBar::ClearPanels() {
  FPanels.clear();
  Invalidate();
}

void TStatusBar::SetPanelText(int Index, const String& Text) {
  // A bad index raises EListError here, before anything has changed.
  Panels(Index).Text = Text;
  Invalidate();
}

void TStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  FSimpleText = Value;
  Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  FSizeGrip = Value;
  Invalidate();
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  auto panel = [&](TRect r, const String& text, TAlignment align) {
    // DrawEdge works on a copy, so the text's inset of 3 is counted from the panel's full width.
    TRect frame = r;
    DrawEdge(c, frame, BDR_SUNKENOUTER, BF_RECT);
    r.Left += 3;
    r.Right -= 3;
    // Text too long for its panel ends in an ellipsis, and an ampersand is shown as it is instead
    // of marking an accelerator.
    unsigned f = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (align == taCenter) f |= DT_CENTER;
    else if (align == taRightJustify) f |= DT_RIGHT;
    DrawText(c, text, -1, r, f);
  };
  const int top = 2, bottom = client.Bottom;
  // A bar without panels shows the simple text even when SimplePanel is off.
  if (FSimplePanel || FPanels.empty()) {
    panel(TRect(0, top, client.Right, bottom), FSimpleText, taLeftJustify);
  } else {
    int x = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
      const bool last = i + 1 == FPanels.size();
      // The last panel runs to the right edge whatever its Width. Widths of 50, 80 and 30 in a bar
      // 200 wide give 0 to 50, 52 to 132 and 134 to 200, with gaps of 2.
      const int right = last ? client.Right : x + FPanels[i].Width;
      panel(TRect(x, top, right, bottom), FPanels[i].Text, FPanels[i].Alignment);
      x = right + 2;
    }
  }
  // Drawn last, so the grip lies over the panel in the lower right corner.
  if (FSizeGrip && Widget()) {
    if (QPainter* p = c->Painter()) {
      QStyleOption opt;
      opt.initFrom(Widget());
      opt.rect = QRect(client.Right - 14, client.Bottom - 14, 13, 13);
      Widget()->style()->drawControl(QStyle::CE_SizeGrip, &opt, p, Widget());
    }
  }
}
