/*
 * Lays out, paints and operates a row of tool buttons on a bar. A button's position among the
 * bar's child controls gives its index, which grouping, layout and the keyboard share. Changes to
 * a button's parent, style or shown caption call ArrangeButtons, which also runs when the bar is
 * resized. Mouse presses travel from MouseDown through FPressed to MouseUp, keyboard presses
 * through KeyDown, and both end in Click or in the drop-down menu. Click changes the down state
 * first and then runs either the handler or the action.
 */
#include "platform/ui/std/ToolBar.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/Menu.h"

#include <algorithm>

#include <QStyle>
#include <QStyleOption>
#include <QWidget>

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  // This replaces the inherited style set outright, whereas the bar's constructor adds to its own.
  SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption});
  FShowHint = true;
}

// The callback given to Link captures this button, so the link has to end before the button does.
TToolButton::~TToolButton() { SetAction(nullptr); }

void TToolButton::SetAction(TBasicAction* Value) {
  // Clearing the action returns here, so the button keeps the caption, hint and picture it last
  // took.
  if (!TBasicAction::Link(this, FAction, Value, [this] { ActionChanged(); }) || !FAction) return;
  // The action's state as the window stands now.
  FAction->Update();
  // Called directly so that the button takes the state even when Update led to no callback.
  ActionChanged();
}

void TToolButton::ActionChanged() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  // An action that is not a TCustomAction has no caption or picture to copy, yet Click can still
  // execute it.
  if (!a) return;
  SetCaption(a->Caption());
  SetHint(a->Hint());
  SetImageIndex(a->ImageIndex());
  SetEnabled(a->Enabled());
  SetVisible(a->Visible());
  if (FStyle == tbsCheck) SetDown(a->Checked());
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

int TToolButton::Index() const {
  TToolBar* tb = ToolBar();
  if (!tb) return -1;
  for (int i = 0; i < tb->ButtonCount(); ++i)
    if (tb->Buttons(i) == this) return i;
  return -1;
}

void TToolButton::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  // ToolBar() reads the parent, so this has to follow the base call that sets it.
  if (TToolBar* tb = ToolBar()) tb->ArrangeButtons();
}

void TToolButton::StyleChanged() {
  // The width is set before arranging because ArrangeButtons keeps a separator's own width when it
  // is positive; a former button would otherwise stay 23 pixels wide.
  if (FStyle == tbsSeparator || FStyle == tbsDivider) SetWidth(8);
  if (TToolBar* tb = ToolBar()) tb->ArrangeButtons();
  Invalidate();
}

void TToolButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  if (TToolBar* tb = ToolBar(); tb && tb->ShowCaptions()) tb->ArrangeButtons();
}

void TToolButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  // Only pressing releases the neighbours; letting a button up leaves them alone. In a row A, B,
  // separator, C with B pressed, A comes up and C keeps its state, since the walk ends at the
  // separator.
  if (Value && FGrouped && FStyle == tbsCheck)
    if (TToolBar* tb = ToolBar()) {
      // The group: neighbouring grouped check buttons, up to a separator.
      const int me = Index();
      for (int dir : {-1, 1})
        for (int i = me + dir; i >= 0 && i < tb->ButtonCount(); i += dir) {
          TToolButton* b = tb->Buttons(i);
          // Any button that is not a grouped check button ends the group, a plain button as much
          // as a separator. Hidden buttons are not skipped.
          if (b->FStyle != tbsCheck || !b->FGrouped) break;
          if (b->FDown) {
            b->FDown = false;
            b->Invalidate();
          }
        }
    }
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  // Asks to be told when the menu is destroyed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
  if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
}

bool TToolButton::CheckMenuDropdown() {
  if (!FDropdownMenu) return false;
  // The button's lower left corner in screen coordinates, so the menu opens right under it.
  const TPoint p = ClientToScreen(TPoint(0, Height()));
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(p.X, p.Y);
  return true;
}

void TToolButton::Click() {
  // The state changes before any handler runs, so OnClick reads the new Down. A grouped button
  // that has to stay down still goes on to run its command.
  if (FStyle == tbsCheck) {
    if (!FDown)
      SetDown(true);
    else if (!FGrouped || FAllowAllUp)
      SetDown(false);
  }
  if (!OnClick && FAction) {
    FAction->Execute();
    return;
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // The arrow part of a drop-down button opens its menu.
  if (FStyle == tbsDropDown && X >= Width() - 12) {
    // FPressed stays false on this path, so the release that follows does not click as well. On a
    // button 35 pixels wide the arrow part starts at X = 23.
    CheckMenuDropdown();
    return;
  }
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // A release counts only if the press began on this button outside the arrow.
  if (!FPressed) return;
  FPressed = false;
  Invalidate();
  // Letting go outside the button cancels the press.
  if (X >= 0 && X < Width() && Y >= 0 && Y < Height()) {
    // A button with a menu and no click handler shows the menu.
    if (FStyle != tbsDropDown && !OnClick && FDropdownMenu)
      CheckMenuDropdown();
    else
      Click();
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
  QWidget* w = Widget();
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    // An etched line, as flat tool bars separate their groups.
    c->Pen()->SetColor(clBtnShadow);
    // On a separator 8 pixels wide the shadow falls at x = 3 and the highlight at x = 4.
    c->MoveTo(r.Width() / 2 - 1, 3);
    c->LineTo(r.Width() / 2 - 1, r.Height() - 3);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.Width() / 2, 3);
    c->LineTo(r.Width() / 2, r.Height() - 3);
    return;
  }
  TToolBar* tb = ToolBar();
  const bool sunken = FPressed || FDown;
  // An idle button on a flat bar gets no panel and shows the bar's own background.
  if (w && (sunken || (FHot && Enabled()) || (tb && !tb->Flat()))) {
    if (TCanvasPainter p{c}) {
      QStyleOptionToolButton opt;
      opt.initFrom(w);
      opt.rect = QRect(0, 0, r.Width(), r.Height());
      opt.state = QStyle::State_AutoRaise;
      if (Enabled()) opt.state |= QStyle::State_Enabled;
      if (FHot) opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
      if (sunken) opt.state |= QStyle::State_Sunken | QStyle::State_On;
      w->style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, p.Get(), w);
    }
  }
  // The same 12 pixels are added to the width in ArrangeButtons and tested in MouseDown, so the
  // three have to change together.
  const int arrow = FStyle == tbsDropDown ? 12 : 0;
  const int off = sunken ? 1 : 0;
  TCustomImageList* images = tb ? tb->Images() : nullptr;
  // Zero means that no picture was drawn, and the caption is then centred vertically. With
  // captions on, a 16 pixel picture on a raised button starts at y = 3 and puts the text at 20.
  int textTop = 0;
  if (images && FImageIndex >= 0) {
    const int x = (r.Width() - arrow - images->Width()) / 2 + off;
    const int y = tb && tb->ShowCaptions() ? 3 + off : (r.Height() - images->Height()) / 2 + off;
    images->Draw(c, x, y, FImageIndex, Enabled());
    textTop = y + images->Height() + 1;
  }
  if (tb && tb->ShowCaptions() && !Caption().isEmpty()) {
    c->Font()->Assign(Font());
    // A clear brush keeps the text from painting a box over the panel.
    c->Brush()->SetStyle(bsClear);
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    TRect tr(0 + off, textTop + off, r.Width() - arrow + off, r.Height() + off);
    DrawText(c, Caption(), -1, tr, DT_CENTER | DT_SINGLELINE | (textTop ? DT_TOP : DT_VCENTER));
  }
  if (arrow && w) {
    if (TCanvasPainter p{c}) {
      QStyleOption opt;
      opt.initFrom(w);
      opt.rect = QRect(r.Width() - arrow, 0, arrow, r.Height());
      opt.state = Enabled() ? QStyle::State_Enabled : QStyle::State_None;
      w->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, p.Get(), w);
    }
  }
  // The keyboard's place on a focused bar.
  if (tb && tb->FocusedButton() == this) {
    c->Brush()->SetColor(clBtnFace);
    c->DrawFocusRect(TRect(2, 2, r.Width() - 2, r.Height() - 2));
  }
}

// ---- TToolBar ----------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetColor(clBtnFace);
  FShowHint = true;
}

TToolBar::~TToolBar() { Destroying(); }

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

// Index counts tool buttons only: with a button, a combo box and a button on the bar, Buttons(1)
// is the third control.
TToolButton* TToolBar::Buttons(int Index) const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) {
      if (n == Index) return b;
      ++n;
    }
  ListIndexError(Index);
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) {
    FImages->FreeNotification(this);
    // The size only grows: a 16 x 16 list leaves 23 x 22 as it is, a 24 x 24 list makes it 31 x
    // 30, and a smaller list set later does not shrink it. The fields are written directly so that
    // one ArrangeButtons call serves both.
    FButtonWidth = std::max(FButtonWidth, FImages->Width() + 7);
    FButtonHeight = std::max(FButtonHeight, FImages->Height() + 6);
  }
  ArrangeButtons();
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TToolBar::Resize() {
  TCustomControl::Resize();
  ArrangeButtons();
}

void TToolBar::ArrangeButtons() {
  // Setting the bar's height below can bring Resize back here; the flag ends that inner call at
  // once.
  if (FArranging) return;
  TValueRestorer arranging(FArranging, true);
  int x = FIndent + 2;
  int height = FButtonHeight;
  QFontMetrics fm(Font()->Handle());
  // With a 16 pixel picture and a 16 pixel font this gives max(22, 20 + 16 + 6) = 42.
  if (FShowCaptions) height = std::max(FButtonHeight, (FImages ? FImages->Height() + 4 : 0) + fm.height() + 6);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    auto* b = dynamic_cast<TToolButton*>(c);
    if (!b) {
      // Another control (a combo box, an edit) keeps its size, centred on
      // the buttons' row.
      c->SetBounds(x, 2 + std::max(0, (height - c->Height()) / 2), c->Width(), c->Height());
      x += c->Width();
      continue;
    }
    // A caption 40 pixels wide, measured without its hotkey mark, gives a width of 50, and 62 on a
    // drop-down button.
    int w = FButtonWidth;
    if (b->Style() == tbsSeparator || b->Style() == tbsDivider)
      w = b->Width() > 0 ? b->Width() : 8;
    else if (FShowCaptions)
      w = std::max(FButtonWidth, fm.horizontalAdvance(StripHotkey(b->Caption())) + 10);
    if (b->Style() == tbsDropDown) w += 12;
    b->SetBounds(x, 2, w, height);
    x += w;
  }
  // Only a bar docked at the top or bottom follows its row's height, for example 22 + 6 = 28.
  if (Align() == alTop || Align() == alBottom) {
    const int h = height + 6;
    if (Height() != h) SetHeight(h);
  }
}

// ---- the keyboard ----------------------------------------------------------------

TToolButton* TToolBar::FocusedButton() const {
  // Buttons may have gone since the index was stored, and Buttons() raises on an index out of
  // range.
  if (!Focused() || FFocusIndex < 0 || FFocusIndex >= ButtonCount()) return nullptr;
  return Buttons(FFocusIndex);
}

// The search tests Index itself first, so callers moving on pass the neighbouring position. A
// start outside the row gives -1.
int TToolBar::UsableButton(int Index, int Step) const {
  for (int i = Index; i >= 0 && i < ButtonCount(); i += Step) {
    TToolButton* b = Buttons(i);
    if (b->Visible() && b->Enabled() && b->Style() != tbsSeparator && b->Style() != tbsDivider) return i;
  }
  return -1;
}

void TToolBar::SetFocusIndex(int Index) {
  // A search that found nothing passes -1, so the mark stays put at either end instead of wrapping
  // round.
  if (Index < 0 || Index == FFocusIndex) return;
  // The old button has to be repainted before FFocusIndex changes, because FocusedButton reads
  // that field.
  if (TToolButton* old = FocusedButton()) old->Invalidate();
  FFocusIndex = Index;
  if (TToolButton* now = FocusedButton()) now->Invalidate();
}

// On the first visit FFocusIndex is -1, so the search from 0 differs from it and the first usable
// button is taken. If the bar stood on button 3 and that is now disabled, it returns to the first
// usable one, not to the next.
void TToolBar::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  // Where it stood before, while that button can still be pressed.
  if (UsableButton(std::max(FFocusIndex, 0), 1) != FFocusIndex) FFocusIndex = UsableButton(0, 1);
  if (TToolButton* b = FocusedButton()) b->Invalidate();
}

void TToolBar::WMKillFocus(TMessage& Message) {
  // Reads the index directly, since FocusedButton returns nullptr once the bar no longer counts as
  // focused.
  if (FFocusIndex >= 0 && FFocusIndex < ButtonCount()) Buttons(FFocusIndex)->Invalidate();
  TCustomControl::WMKillFocus(Message);
}

// Asks for the arrow keys, which a dialog would otherwise use to move between controls.
void TToolBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TToolBar::CMWantSpecialKey(TMessage& Message) {
  TCustomControl::CMWantSpecialKey(Message);
  // Enter presses the button the bar stands on, not the window's default one.
  if (Message.CharCode() == VK_RETURN && FocusedButton()) Message.Result = 1;
}

void TToolBar::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A zero Key means the base call or a handler has used it up; combinations with Shift, Ctrl or
  // Alt are left to others.
  if (Key == 0 || !(Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) return;
  const int last = ButtonCount() - 1;
  TToolButton* b = FocusedButton();
  switch (Key) {
    // From index 2 with a separator at 1, the search starts at 1 and lands on 0.
    case VK_LEFT: SetFocusIndex(UsableButton(FFocusIndex - 1, -1)); break;
    case VK_RIGHT: SetFocusIndex(UsableButton(FFocusIndex + 1, 1)); break;
    case VK_HOME: SetFocusIndex(UsableButton(0, 1)); break;
    case VK_END: SetFocusIndex(UsableButton(last, -1)); break;
    case VK_DOWN:
      if (b && b->DropdownMenu()) b->CheckMenuDropdown();
      break;
    case VK_RETURN:
    case VK_SPACE:
      // With no button to press, Key stays set and the key is not swallowed.
      if (!b) return;
      Key = 0;
      // As the mouse presses it: a button with a menu and no command of its
      // own drops the menu.
      if (!b->OnClick && !b->Action() && b->DropdownMenu())
        b->CheckMenuDropdown();
      else
        b->Click();
      return;
    default: return;
  }
  // Reached even when the mark could not move, so an arrow at the end of the row is still used up
  // here.
  Key = 0;
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

RTL_CLASS_IMPL(TToolButton)
RTL_CLASS_IMPL(TToolBar)
