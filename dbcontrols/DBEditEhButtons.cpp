/*
 * Places the main button and the extra buttons of a data-bound edit box beside its text and routes
 * their presses and clicks to handlers, menus, forms or the text editor. A press enters through
 * EditButtonDown and a click through EditButtonClick; either may end in the replaceable
 * default-action proc, which tells them apart by IsMouseDown. FButtonDropDown holds the state both
 * share: which button is dropped down, a flag that keeps a click from closing a fresh popup, and
 * markers that stop the press that closed a popup from reopening it. The width of the button box
 * feeds the button, text and margin geometry, so the box is laid out first.
 */
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBEditEhDropDown.h"
#include "dbcontrols/DBEditEhImage.h"
#include "dbcontrols/DBEditEhMRU.h"
#include "dbcontrols/DBEditEhPaintState.h"

#include "controls/ColorFunctions.h"
#include "controls/MemoEditWin.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/PopupMenu.h"

#include <QLineEdit>
#include <QStyle>

// The edit buttons of the edit box: their controls in the button box, presses
// and clicks, drop-down menus, the drop-down forms configured on them and the
// default action.

TEditButtonDefaultActionProcEh DBEditEhEditButtonDefaultActionProc = DefaultDBEditEhEditButtonDefaultAction;
// Read by GetDefaultDropDownForm each time a default form is wanted; a null class means no form is
// supplied.
TClass DefaultDBEditEhDropDownFormClass = TMemoEditWinEh::StaticClass();

// Drop-down styles act on the press, ellipsis and glyph styles on the click, so one
// press-and-release runs the action once. For any other style, or an edit control of another
// class, Handled stays as the caller set it.
void DefaultDBEditEhEditButtonDefaultAction(TControl* EditControl, TEditButtonEh* EditButton,
                                            TEditButtonControlEh* EditButtonControl, bool IsMouseDown, bool& Handled) {
  auto* edit = dynamic_cast<TCustomDBEditEh*>(EditControl);
  if (!edit || !EditButton) return;
  const TEditButtonStyleEh style = EditButton->Style();
  if ((style == ebsDropDownEh || style == ebsAltDropDownEh) && IsMouseDown) {
    edit->ShowDefaultDropDownForm(EditButton, EditButtonControl, Handled);
  } else if ((style == ebsEllipsisEh || style == ebsGlyphEh) && !IsMouseDown) {
    edit->ShowTextEditorWindow(EditButton, Handled);
  }
}

// ---- the controls ----------------------------------------------------------------

void TCustomDBEditEh::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = NewEditButtonControlEh(ButtonsBox());
}

// Zero without a border. Otherwise the widget style's frame metric, raised to at least 1, or 2
// when the native widget is not a QLineEdit or has no style.
int TCustomDBEditEh::FrameWidth() const {
  if (BorderStyle() != bsSingle) return 0;
  if (auto* e = qobject_cast<QLineEdit*>(NativeWidget()); e && e->style())
    return std::max(1, e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e));
  return 2;
}

// The buttons sit inside the frame at the trailing edge. With a client area 100 wide and 20 high,
// a frame of 2 and buttons 17 wide, the result is left 81, top 2, right 98, bottom 18;
// right-to-left it spans 2 to 19 instead.
TRect TCustomDBEditEh::ButtonRect() const {
  const int f = FrameWidth();
  const int w = ButtonsBox() ? std::max(0, ButtonsBox()->ButtonsWidth()) : 0;
  const TRect c = ClientRect();
  TRect r(c.Right - f - w, c.Top + f, c.Right - f, c.Bottom - f);
  if (UseRightToLeftAlignment()) r = TRect(c.Left + f, r.Top, c.Left + f + w, r.Bottom);
  return r;
}

// Takes the edge opposite ButtonRect, so the image and the buttons swap sides together when the
// alignment is right-to-left.
TRect TCustomDBEditEh::ImageRect() const {
  const int f = FrameWidth();
  const TRect c = ClientRect();
  const int iw = ImageWidth();
  if (UseRightToLeftAlignment()) return TRect(c.Right - f - iw, c.Top + f, c.Right - f, c.Bottom - f);
  return TRect(c.Left + f, c.Top + f, c.Left + f + iw, c.Bottom - f);
}

// What remains between ImageRect and ButtonRect. With the 100 wide client area, frame 2, buttons
// 17 and an image 16 wide, the text runs from 18 to 81, or from 19 to 82 right-to-left. Keep the
// three methods in step.
TRect TCustomDBEditEh::CalcEditRect() const {
  const int f = FrameWidth();
  const TRect c = ClientRect();
  const int bw = ButtonsBox() ? std::max(0, ButtonsBox()->ButtonsWidth()) : 0;
  const int iw = ImageWidth();
  TRect r(c.Left + f, c.Top + f, c.Right - f, c.Bottom - f);
  if (UseRightToLeftAlignment()) {
    r.Left += bw;
    r.Right -= iw;
  } else {
    r.Left += iw;
    r.Right -= bw;
  }
  return r;
}

void TCustomDBEditEh::UpdateEditButtonControlList() {
  TEditButtonsBoxEh* box = ButtonsBox();
  if (!box) return;
  box->BeginLayout();
  {
    // The guard ends the layout at the closing brace, also when a call in between throws. The
    // block must close before ButtonRect is asked for below, as that depends on the width of the
    // finished box.
    auto end = ScopeExit([box] { box->EndLayout(); });
    // Slot 0 belongs to the main button and slot i + 1 to extra button i, so two extra buttons
    // make three slots. EditButtonDown and EditButtonClick decode a control's Tag by the same
    // numbering.
    box->SetButtonsCount(FEditButtons->Count() + 1);
    box->SetFlat(FFlat);
    const TRect c = ClientRect();
    // The frame is taken off at top and bottom: a height of 20 with a frame of 2 leaves 16. A
    // control lower than its frame gives 0, not a negative height.
    box->SetMaxButtonHeight(std::max(0, c.Height() - 2 * FrameWidth()));
    box->SetEditButton(0, FEditButton.get());
    for (int i = 0; i < FEditButtons->Count(); ++i) box->SetEditButton(i + 1, FEditButtons->Items(i));
  }
  const TRect r = ButtonRect();
  if (box->ButtonsWidth() <= 0) {
    box->SetVisible(false);
  } else {
    box->SetBoundsRect(r);
    box->SetVisible(true);
  }
}

// Does nothing until the box and both button objects exist. The order matters: the button list and
// the image width are brought up to date first, because the text margins are computed from them.
void TCustomDBEditEh::UpdateEditLayout() {
  if (!ButtonsBox() || !FEditButton || !FEditButtons) return;
  UpdateEditButtonControlList();
  UpdateEditButtonControlsState();
  FImagePlace->UpdateWidth();
  const int iw = FImagePlace->Width();
  // The text never runs under the buttons or the image.
  const int bw = std::max(0, ButtonsBox()->ButtonsWidth());
  if (UseRightToLeftAlignment())
    SetTextMargins(bw, iw);
  else
    SetTextMargins(iw, bw);
  InvalidateOverlay();
}

// Besides the look of the controls, this tells each button whether the edit would give it a
// default action, so it has to run again after a change to a button's handlers, menu or form.
void TCustomDBEditEh::UpdateEditButtonControlsState() {
  TEditButtonsBoxEh* box = ButtonsBox();
  if (!box || !FEditButton || !FEditButtons) return;
  box->SetEnabled(ButtonEnabled());
  box->SetBorderActive(FPaintState->BorderActive());
  box->UpdateEditButtonControlsState();
  FEditButton->SetParentDefinedDefaultAction(EditButtonDefaultAction(FEditButton.get()));
  for (int i = 0; i < FEditButtons->Count(); ++i)
    FEditButtons->Items(i)->SetParentDefinedDefaultAction(EditButtonDefaultAction(FEditButtons->Items(i)));
}

void TCustomDBEditEh::EditButtonChanged() {
  // Without a window handle there is nothing to lay out, so only the states are refreshed.
  if (!HandleAllocated()) {
    UpdateEditButtonControlsState();
    return;
  }
  UpdateEditLayout();
  Invalidate();
}

void TCustomDBEditEh::EditButtonImagesRefComponentNotifyEvent(TObject*, TComponent*) {
  // The buttons watch their image lists themselves; the pictures change.
  if (ButtonsBox()) ButtonsBox()->Invalidate();
  Invalidate();
}

bool TCustomDBEditEh::ButtonEnabled() const { return Enabled() && FDataLink->Active(); }

// The main button qualifies whenever it is visible. An extra button qualifies only when nothing
// else is configured on it: no click or down handler, no menu, and no drop-down form given by
// object or by class name.
bool TCustomDBEditEh::EditButtonDefaultAction(TEditButtonEh* AEditButton) const {
  if (AEditButton == FEditButton.get()) return AEditButton->Visible();
  const TDropDownFormCallParamsEh* params = AEditButton->DropDownFormParams();
  return !AEditButton->OnClick && !AEditButton->OnDown && !AEditButton->DropdownMenu() && !params->DropDownForm() &&
         params->DropDownFormClassName().isEmpty();
}

TEditButtonEh* TCustomDBEditEh::GetEditButtonByShortCut(TShortCut AShortCut) const {
  // Zero stands for no shortcut; without this test it would match the first button that has none
  // assigned. When several buttons share a shortcut, the main button wins, then the lowest index.
  if (AShortCut == 0) return nullptr;
  if (FEditButton->ShortCut() == AShortCut) return FEditButton.get();
  for (int i = 0; i < FEditButtons->Count(); ++i)
    if (FEditButtons->Items(i)->ShortCut() == AShortCut) return FEditButtons->Items(i);
  return nullptr;
}

TEditButtonControlEh* TCustomDBEditEh::GetEditButtonControlByEditButton(const TEditButtonEh* AEditButton) const {
  if (!ButtonsBox()) return nullptr;
  // The control list may lag behind the collection, so a differing count rebuilds it before the
  // lookup. That is why this const method casts its constness away.
  if (ButtonsBox()->ButtonsCount() != FEditButtons->Count() + 1)
    const_cast<TCustomDBEditEh*>(this)->UpdateEditButtonControlList();
  return ButtonsBox()->ControlOfButton(AEditButton);
}

// The main button comes first, then the extra buttons in collection order; hidden ones are
// skipped. Null when none qualifies.
TEditButtonEh* TCustomDBEditEh::GetFirstDefaultActionEditButton() const {
  if (FEditButton->DefaultAction() && FEditButton->Visible()) return FEditButton.get();
  for (int i = 0; i < FEditButtons->Count(); ++i) {
    TEditButtonEh* b = FEditButtons->Items(i);
    if (b->DefaultAction() && b->Visible()) return b;
  }
  return nullptr;
}

// ---- presses and clicks ------------------------------------------------------------

void TCustomDBEditEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  // Focus moves to the edit before any handler, menu or form runs.
  if (CanFocus() && !Focused()) SetFocus();
  Handled = false;
  auto* control = dynamic_cast<TEditButtonControlEh*>(Sender);
  if (!control) return;
  // Tag 0 is the main button and Tag n is extra button n - 1, so Tag 2 gives Items(1). An index
  // past the end gives null and the press is ignored.
  const int index = int(control->Tag());
  TEditButtonEh* button = index == 0                          ? FEditButton.get()
                          : index - 1 < FEditButtons->Count() ? FEditButtons->Items(index - 1)
                                                              : nullptr;
  if (!button) return;
  const bool main = index == 0;
  if (main && !control->Enabled()) return;
  // The menu is the whole press; the main button's action takes the place of
  // its default action.
  TEditButtonPressEh press;
  // The main button reports to the edit's own OnButtonDown, an extra button to its own OnDown. The
  // lambdas below capture locals by reference, so press must not be kept beyond this call.
  press.OnDown = main ? OnButtonDown : button->OnDown;
  press.DropDownForm = [&](bool& H) { CheckEditButtonDownForDropDownForm(button, control, H); };
  press.Menu = button->DropdownMenu();
  press.MenuComponent = this;
  press.DefaultAction = [&](bool& H) {
    if ((!main || !button->Action()) && button->DefaultAction())
      EditButtonDownDefaultAction(button, control, TopButton, AutoRepeat, H);
  };
  PressEditButtonEh(control, TopButton, AutoRepeat, Handled, press);
}

void TCustomDBEditEh::EditButtonClick(TObject* Sender) {
  bool handled = false;
  auto* control = dynamic_cast<TEditButtonControlEh*>(Sender);
  const int index = control ? int(control->Tag()) : -1;
  TEditButtonEh* button = index == 0                                       ? FEditButton.get()
                          : index > 0 && index - 1 < FEditButtons->Count() ? FEditButtons->Items(index - 1)
                                                                           : nullptr;
  if (button) {
    // Each stage runs only if the one before left handled false: the button's own click, then
    // OnButtonClick for the main button alone, then the default action.
    button->Click(Sender, handled);
    if (!handled && index == 0 && OnButtonClick) OnButtonClick(Sender, handled);
    if (!handled && button->DefaultAction() && DBEditEhEditButtonDefaultActionProc)
      EditButtonClickDefaultAction(button, control, handled);
  }
  // Must come before the flag is cleared on the next line. The flag is cleared after every click,
  // handled or not, so a popup opened by a press is shielded for one click only. Closing with
  // false does not accept the popup's value.
  if (!handled && FButtonDropDown->ClickClosesUp(Sender)) CloseUp(false);
  FButtonDropDown->SetNoClickCloseUp(false);
}

// A release away from the button is not expected to bring the click that would clear the flag, so
// it is cleared here; otherwise it would linger into a later click.
void TCustomDBEditEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (c && (X < 0 || X >= c->ClientWidth() || Y < 0 || Y > c->ClientHeight()))
    FButtonDropDown->SetNoClickCloseUp(false);
}

void TCustomDBEditEh::EditButtonDownDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                  bool, bool&, bool& Handled) {
  if (DBEditEhEditButtonDefaultActionProc)
    DBEditEhEditButtonDefaultActionProc(this, EditButton, EditButtonControl, true, Handled);
}

void TCustomDBEditEh::EditButtonClickDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                   bool& Handled) {
  if (DBEditEhEditButtonDefaultActionProc)
    DBEditEhEditButtonDefaultActionProc(this, EditButton, EditButtonControl, false, Handled);
}

// The base step only closes an open recent-entries list without accepting, so that two popups are
// not shown together.
void TCustomDBEditEh::DropDownAction(TEditButtonEh*, TEditButtonControlEh*, bool&) {
  if (FRecentEntries->DroppedDown()) MRUListCloseUp(false);
}

bool TCustomDBEditEh::DroppedDown() const { return FButtonDropDown->DroppedDown(); }
bool TCustomDBEditEh::NoClickCloseUp() const { return FButtonDropDown->NoClickCloseUp(); }
void TCustomDBEditEh::SetNoClickCloseUp(bool Value) { FButtonDropDown->SetNoClickCloseUp(Value); }
TEditButtonEh* TCustomDBEditEh::DroppedDownButton() const { return FButtonDropDown->Button(); }
TEditButtonControlEh* TCustomDBEditEh::DroppedDownButtonControl() const { return FButtonDropDown->ButtonControl(); }

void TCustomDBEditEh::SetEditButtonDroppedDown(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl) {
  FButtonDropDown->SetDroppedDown(EditButton, EditButtonControl);
}

void TCustomDBEditEh::SetEditButtonClosedUp() { FButtonDropDown->SetClosedUp(); }

// ---- the steps of the editors with a popup of their own ------------------------

void TCustomDBEditEh::StepOrDropDown(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool TopButton,
                                     bool& Handled, const std::function<void(bool TopButton)>& Step, UINT ClosedMsg) {
  // For a stepping button the press is the whole action: Step is told which half was pressed and
  // no popup logic runs.
  if (TEditPlumbingEh::DefaultPressAction(EditButton) == TEditPlumbingEh::paStepEh) {
    Step(TopButton);
    Handled = true;
    return;
  }
  // The press that just closed the popup (it closes on any press outside
  // itself) does not open it again.
  if (ClosedMsg && PopupClosedByPress(ClosedMsg, EditButtonControl)) {
    Handled = true;
    return;
  }
  // The flag is set after the popup opens so that the click ending this same press does not close
  // it. With a popup already open nothing is done and Handled is left alone.
  if (!DroppedDown()) {
    DropDownAction(EditButton, EditButtonControl, Handled);
    SetNoClickCloseUp(true);
  }
}

// Enter (13) closes and accepts, Escape (27) closes and discards. The key is then blanked so that
// it is not processed as input, which is why enter is worked out beforehand. MoveOn applies to
// Enter only, and the popup closes before focus moves on.
bool TCustomDBEditEh::KeyClosesPopup(QChar& Key, bool PopupShows, bool MoveOn) {
  if (!PopupShows || (Key != QChar(13) && Key != QChar(27))) return false;
  const bool enter = Key == QChar(13);
  CloseUp(enter);
  Key = QChar();
  if (enter && MoveOn) SelectNextByEnter();
  return true;
}

// True tells the caller to open its popup. Only a single left press outside the button area
// counts, with nothing dropped down and no marker pending from a form that the same press has just
// closed. The edit is focused and the coming click is kept from closing the popup before
// returning.
bool TCustomDBEditEh::PressDropsDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft || Shift.Contains(ssDouble) || DroppedDown()) return false;
  if (PtInRect(ButtonRect(), TPoint(X, Y))) return false;
  if (DropDownFormClosedMarkerPending(GetFirstDefaultActionEditButton())) return false;
  if (!Focused() && CanFocus()) SetFocus();
  SetNoClickCloseUp(true);
  return true;
}

void TCustomDBEditEh::DropDownFromButton(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                         bool& Handled, const std::function<bool()>& ShowPopup) {
  // The button is held down before the popup appears and let go again if ShowPopup reports that
  // nothing was shown. The press counts as handled in both cases.
  if (EditButtonControl) EditButtonControl->SetAlwaysDown(true);
  // The class-qualified call runs this class's own version and bypasses an override in a
  // descendant, so an override can call this method without recursing.
  TCustomDBEditEh::DropDownAction(EditButton, EditButtonControl, Handled);
  if (ShowPopup())
    SetEditButtonDroppedDown(EditButton, EditButtonControl);
  else if (EditButtonControl)
    EditButtonControl->SetAlwaysDown(false);
  Handled = true;
}

// ---- drop-down forms -----------------------------------------------------------------

void TCustomDBEditEh::CheckEditButtonDownForDropDownForm(TEditButtonEh* EditButton,
                                                         TEditButtonControlEh* EditButtonControl, bool& Handled) {
  // A form of this button is open.
  if (EditButtonControl && EditButtonControl->AlwaysDown()) return;
  // The press that closed the form does not open it again.
  if (DropDownFormClosedMarkerPending(EditButton)) {
    Handled = true;
    return;
  }
  ShowEditButtonDropDownForm(EditButton, EditButtonControl, Handled);
}

void TCustomDBEditEh::ShowEditButtonDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                 bool& Handled) {
  if (!EditButton) return;
  TDropDownFormCallParamsEh* params =
      FPlumbing->BindDropDownFormParams(EditButton, EditButtonControl, FDataLink.get(), Field());
  // ShowDefaultDropDownForm fills this proc on params obtained from the same binding call, so it
  // is cleared here to let the form configured on the button apply.
  params->OnGetActualDropDownFormProc = nullptr;
  // A configured form exchanges the edit's text and value directly, whereas the default form goes
  // through GetVarValue and SetVarValue.
  params->OnGetVarValueProc = [this](Variant& V) { V = Variant(GetText()); };
  params->OnSetVarValueProc = [this](const Variant& V) { SetValue(V); };
  params->OnOpenDropDownFormProc = OnOpenDropDownForm;
  FPlumbing->ShowDropDownForm(params, Handled);
}

void TCustomDBEditEh::ShowDefaultDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                              bool& Handled) {
  if (!EditButton) return;
  TDropDownFormCallParamsEh* params =
      FPlumbing->BindDropDownFormParams(EditButton, EditButtonControl, FDataLink.get(), Field());
  params->OnGetActualDropDownFormProc = [this](TCustomForm*& Form, bool& FreeFormOnClose) {
    GetDefaultDropDownForm(Form, FreeFormOnClose);
  };
  params->OnGetVarValueProc = [this](Variant& V) { GetVarValue(V); };
  params->OnSetVarValueProc = [this](const Variant& V) { SetVarValue(V); };
  // Routed through BeforeShowDefaulEditDropDownForm, so the form's read-only state is set before
  // the OnOpenDropDownForm handler sees it.
  params->OnOpenDropDownFormProc = [this](TControl* EditControl, TEditButtonEh* Button, TCustomForm*& Form,
                                          TDynVarsEh* DynParams) {
    BeforeShowDefaulEditDropDownForm(EditControl, Button, Form, DynParams);
  };
  FPlumbing->ShowDropDownForm(params, Handled);
}

void TCustomDBEditEh::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  DropDownForm = nullptr;
  TClass cls = DefaultDBEditEhDropDownFormClass;
  if (!cls) return;
  TCustomDropDownFormEh* shared = TCustomDropDownFormEh::SharedOf(cls);
  DropDownForm = shared;
  // The shared instance serves later drop-downs too, so closing must not free it. Without an
  // instance the caller's setting is untouched.
  if (shared) FreeFormOnClose = false;
}

void TCustomDBEditEh::ShowTextEditorWindow(TEditButtonEh*, bool& Handled) {
  if (!ShowMemoEditDialogEhProg) return;
  String text = GetText();
  TRect pos;
  // The text is written back only when the dialog reports success; a cancelled dialog still counts
  // as handled. With no dialog proc installed the method returns earlier and leaves Handled alone.
  if (ShowMemoEditDialogEhProg(text, pos, FReadOnly)) SetText(text);
  Handled = true;
}

void TCustomDBEditEh::BeforeShowDefaulEditDropDownForm(TControl*, TEditButtonEh* Button, TCustomForm*& DropDownForm,
                                                       TDynVarsEh* DynParams) {
  // The form is read-only if the edit is, or if its data link cannot be modified. This precedes
  // the event, so a handler can still change the setting or replace the form.
  if (auto* form = dynamic_cast<TCustomDropDownFormEh*>(DropDownForm))
    form->SetReadOnly(FReadOnly || !FDataLink->CanModify());
  if (OnOpenDropDownForm) OnOpenDropDownForm(this, Button, DropDownForm, DynParams);
}

void TCustomDBEditEh::DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                            TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
  // The buttons are released before the event, so the handler runs with them no longer held by the
  // plumbing.
  if (FPlumbing) FPlumbing->ReleaseButtons();
  if (OnCloseDropDownForm) OnCloseDropDownForm(EditControl, Button, Accept, DropDownForm, DynParams);
}

void TCustomDBEditEh::PostDropDownFormClosedMarker(TEditButtonEh* EditButton) {
  FButtonDropDown->PostClosedMarker(EditButton);
}

bool TCustomDBEditEh::DropDownFormClosedMarkerPending(TEditButtonEh* EditButton) const {
  return FButtonDropDown->ClosedMarkerPending(EditButton);
}

bool TCustomDBEditEh::PopupClosedByPress(UINT Msg, const TEditButtonControlEh* EditButtonControl) const {
  return FButtonDropDown->ClosedByPress(Msg, EditButtonControl);
}

// Writes the form's results back. With field names given and a dataset linked, each listed field
// takes the variable of the same name, so DynParams must hold one for each. Otherwise only the
// first variable is used, as the value of the edit.
void TCustomDBEditEh::AssignDropDownFormValues(TDynVarsEh* DynParams, const String& AssignBackFieldNames) {
  TDataSet* ds = LinkDataSet();
  bool putInEdit = false;
  // Only an edit begun here is posted at the end. If the dataset was already in an edit mode, the
  // changes join that pending edit and whoever started it decides whether to post or cancel.
  if (ds && !IsEditModeState(ds->State())) {
    ds->Edit();
    putInEdit = true;
  }
  if (!AssignBackFieldNames.isEmpty() && ds) {
    std::vector<TField*> fields;
    ds->GetFieldList(fields, AssignBackFieldNames);
    for (TField* f : fields) f->SetAsVariant(DynParams->DynVar(f->FieldName())->Value());
  } else if (DynParams->Count() > 0) {
    SetValue(DynParams->Items(0)->Value());
  }
  if (putInEdit) ds->Post();
}
