// The cell editor's edit buttons (the column's main button and its further
// buttons in a box at the editor's right edge), their presses and clicks,
// the drop-down forms they open, and the column's recent entries under the
// editor.
#include "grid/DBAxisGridInplaceEdit.h"

#include "controls/BaseControl.h"
#include "controls/ColorFunctions.h"
#include "controls/ControlsConsts.h"
#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/Listbox.h"
#include "controls/MRUList.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/AxisGridDropDownFormSysParams.h"
#include "grid/DBAxisGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

#include <QWidget>

#include <memory>

// ---- the box -----------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = NewEditButtonControlEh(ButtonsBox());
}

// Puts the column's main button in slot 0 and further button i in slot i + 1, so a column with two
// further buttons fills slots 0 to 2. The press, click and pressed-state methods below tell the
// main button by slot 0, so this numbering must not change alone.
void TDBAxisGridInplaceEdit::UpdateEditButtonControlList() {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  TEditButtonsBoxEh* box = ButtonsBox();
  if (!box || !bar || !grid) return;
  box->BeginLayout();
  {
    // The guard ends the layout when this inner block closes, on an exception too, and so before
    // ButtonsWidth() is read below.
    const auto end = ScopeExit([box] { box->EndLayout(); });
    box->SetButtonsCount(bar->EditButtons()->Count() + 1);
    box->SetFlat(grid->Flat());
    box->SetMaxButtonHeight(Height());
    box->SetEditButton(0, bar->EditButton());
    for (int i = 0; i < bar->EditButtons()->Count(); ++i) box->SetEditButton(i + 1, bar->EditButtons()->Items(i));
  }
  const int width = box->ButtonsWidth();
  if (width < 1) {
    box->SetVisible(false);
    return;
  }
  // The box takes the trailing edge: in an editor 120 wide, buttons 34 wide start at 86, or at 0
  // when the grid aligns right to left.
  const int left = grid->UseRightToLeftAlignment() ? 0 : Width() - width;
  box->SetBounds(left, 0, width, Height());
  box->SetVisible(true);
}

void TDBAxisGridInplaceEdit::UpdateEditButtonControlsState() {
  TAxisBarEh* bar = GetAxisBar();
  TEditButtonsBoxEh* box = ButtonsBox();
  if (!box || !bar) return;
  box->SetBorderActive(true);
  box->UpdateEditButtonControlsState();
  bar->UpdateEditButtonControlsState(nullptr);
}

// Gives the slot of the leftmost-numbered button that shows, or -1 without a box or a visible
// button. With the main button hidden and the first further one shown the result is 1, and that
// further button then opens and closes the cell's list.
int TDBAxisGridInplaceEdit::FirstVisibleButtonIndex() {
  TEditButtonsBoxEh* box = ButtonsBox();
  for (int i = 0; box && i < box->ButtonsCount(); ++i)
    if (TEditButtonControlEh* c = box->Entry(i).EditButtonControl; c && c->Visible()) return i;
  return -1;
}

// Reads the held-down flag of slot 0 alone; further buttons don't count.
// CheckEditButtonDownForDropDownForm tests the same flag before it opens a form.
bool TDBAxisGridInplaceEdit::GetEditButtonPressed() {
  TEditButtonsBoxEh* box = ButtonsBox();
  if (!box || box->ButtonsCount() == 0) return false;
  TEditButtonControlEh* c = box->Entry(0).EditButtonControl;
  return c && c->AlwaysDown();
}

void TDBAxisGridInplaceEdit::SetEditButtonPressed(bool Value) {
  TEditButtonsBoxEh* box = ButtonsBox();
  if (!box || box->ButtonsCount() == 0) return;
  if (TEditButtonControlEh* c = box->Entry(0).EditButtonControl) c->SetAlwaysDown(Value);
}

TEditButtonEh* TDBAxisGridInplaceEdit::GetEditButtonByShortCut(TShortCut AShortCut) {
  TAxisBarEh* bar = GetAxisBar();
  // A zero shortcut is turned away first, because it would match a button whose own shortcut is
  // zero. If two buttons share a shortcut, the one earlier in the column's collection wins.
  if (!bar || AShortCut == 0) return nullptr;
  for (int i = 0; i < bar->EditButtons()->Count(); ++i)
    if (bar->EditButtons()->Items(i)->ShortCut() == AShortCut) return bar->EditButtons()->Items(i);
  return nullptr;
}

// ---- presses and clicks ------------------------------------------------------------------

namespace {

// Finds the slot by comparing control pointers. A result of -1 means the sender is not in the box,
// and both callers then leave the press or click alone.
int EntryOf(TEditButtonsBoxEh* Box, TObject* Sender) {
  for (int i = 0; Box && i < Box->ButtonsCount(); ++i)
    if (Box->Entry(i).EditButtonControl == Sender) return i;
  return -1;
}

}  // namespace

// Works out which slot was pressed, gathers what the press may do (the column's or button's own
// event, a drop-down form, a menu, the default action) and leaves the running of it to
// PressEditButtonEh. Handled starts false, so the early returns report a press nobody took.
void TDBAxisGridInplaceEdit::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  Handled = false;
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  SetFocus();
  TEditButtonsBoxEh* box = ButtonsBox();
  const int entry = EntryOf(box, Sender);
  if (entry < 0) return;
  auto* control = box->Entry(entry).EditButtonControl;
  // The main button is taken from the column itself, not from the slot; further buttons come from
  // their slots.
  TEditButtonEh* button = entry == 0 ? bar->EditButton() : box->Entry(entry).EditButton;
  if (!button) return;
  // The main button's form is the column's, and it shows no menu; a further
  // button's menu is the whole press, and only the first visible button
  // drops the cell's list down.
  TEditButtonPressEh press;
  press.OnDown = entry == 0 ? bar->OnButtonDown : button->OnDown;
  // A null button tells the form check to use the column's own form parameters. These lambdas
  // refer to locals of this method, so press must not be kept after the call below returns.
  press.DropDownForm = [&](bool& H) { CheckEditButtonDownForDropDownForm(entry == 0 ? nullptr : button, control, H); };
  if (entry == 0) {
    press.DefaultAction = [&](bool& H) {
      // A main button with its default action switched off neither drops the list nor steps the
      // value. Otherwise the grid's default action follows only when ButtonDown left the press
      // unhandled, as it does when the list is already down or did not show.
      if (!button->DefaultAction()) return;
      ButtonDown(!TopButton, H);
      if (!H) grid->EditButtonDefaultAction(bar, this, button, control, true, H);
    };
  } else {
    press.Menu = button->DropdownMenu();
    press.MenuComponent = this;
    press.DefaultAction = [&](bool& H) {
      if (FirstVisibleButtonIndex() == entry) ButtonDown(!TopButton, H);
    };
  }
  PressEditButtonEh(control, TopButton, AutoRepeat, Handled, press);
}

// Runs the click events first and closes the list last, if nobody handled the click. Main button
// clicks go to the grid and the column's event, clicks on further buttons to the button's own
// event; either may then fall through to the grid's default action.
void TDBAxisGridInplaceEdit::EditButtonClick(TObject* Sender) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  TEditButtonsBoxEh* box = ButtonsBox();
  const int entry = EntryOf(box, Sender);
  if (entry < 0) return;
  bool handled = false;
  auto* control = box->Entry(entry).EditButtonControl;
  if (entry == 0) {
    // For these three styles the grid hears of the click whatever the column's event later does
    // with handled.
    if (FEditStyle == esEllipsis || FEditStyle == esDropDown || FEditStyle == esAltDropDown) grid->EditButtonClick();
    if (bar->OnButtonClick) bar->OnButtonClick(Sender, handled);
    if (!handled && bar->EditButton()->DefaultAction())
      grid->EditButtonDefaultAction(bar, this, bar->EditButton(), control, false, handled);
  } else if (TEditButtonEh* button = box->Entry(entry).EditButton) {
    button->Click(Sender, handled);
    if (!handled && button->DefaultAction()) grid->EditButtonDefaultAction(bar, this, button, control, false, handled);
  }
  // The same button opens and closes the list. The first press drops it and sets FNoClickCloseUp,
  // so the click that ends this press leaves it open and clears the flag. At the second press
  // ButtonDown returns early, the flag stays false, and this click closes the list without
  // accepting.
  if (!handled && FDroppedDown && !FNoClickCloseUp && (entry == 0 || entry == FirstVisibleButtonIndex()))
    CloseUp(false);
  FNoClickCloseUp = false;
}

void TDBAxisGridInplaceEdit::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* c = dynamic_cast<TControl*>(Sender);
  // A release outside the button drops the mark left by ButtonDown; if it stayed set, a later
  // click could fail to close the list.
  if (c && !PtInRect(c->ClientRect(), TPoint(X, Y))) FNoClickCloseUp = false;
}

// Turns a press into a step for the up-down styles and into a drop-down for the others. Handled is
// left untouched when the list is already down, and otherwise tells whether a list really showed.
void TDBAxisGridInplaceEdit::ButtonDown(bool IsDownButton, bool& Handled) {
  if (FEditStyle == esUpDown || FEditStyle == esAltUpDown) {
    UpDownClick(nullptr, IsDownButton);
    Handled = true;
    return;
  }
  if (FDroppedDown) return;
  DropDown();
  Handled = FListVisible;
  FNoClickCloseUp = true;
}

void TDBAxisGridInplaceEdit::UpDownClick(TObject*, bool Button) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid || !bar->CanModify(true)) return;
  // Text typed but not yet stored goes to the field first, so that the step starts from what the
  // user sees and not from the older field value.
  if (bar->EditText() != Text()) {
    bar->SetEditText(Text());
    grid->UpdateData();
  }
  double step = Button ? -bar->Increment() : bar->Increment();
  // In columns other than ctCommon the direction is reversed. With an increment of 1 the down
  // button passes -1 in a common column and +1 in the others.
  if (bar->GetBarType() != ctCommon) step = -step;
  StepFieldValue(step);
}

void TDBAxisGridInplaceEdit::StepFieldValue(double Increment) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  // The column moves the value first; its new edit text is then read back, shown, and handed to
  // the grid. FSettingText is up only around SetText, as wherever this editor replaces its text
  // from code.
  bar->SetNextFieldValue(Increment);
  FSettingText = true;
  SetText(bar->EditText());
  FSettingText = false;
  grid->SetGridEditText(Text());
  SelectAll();
}

// ---- drop-down forms -------------------------------------------------------------------------
//
// The forms run on the call parameters of the column (its main button) or of
// a button, bound to the editor by the plumbing part. A form closed with OK
// writes its values through them (the field's text, or the fields named to
// assign back) and posts the editor its closing marker; a form whose values
// cannot be written is hidden all the same, after the error is shown.

namespace {

// A form opened from the cell editor knows the column it was opened for.
TCreateDropDownFormSysParamsProcEh AxisGridSysParams(TAxisBarEh* Bar) {
  // The column is held as a plain pointer, so it must outlive each use of the returned function.
  return [Bar] {
    auto sys = std::make_unique<TAxisGridDropDownFormSysParams>();
    sys->FAxisBar = Bar;
    return std::unique_ptr<TEditControlDropDownFormSysParams>(std::move(sys));
  };
}

}  // namespace

// Opens the form of the column (null EditButton) or of a further button. It binds the matching
// parameters to this editor, sets the callbacks that read and write the value, and lets the
// plumbing show the form and report through Handled.
void TDBAxisGridInplaceEdit::CheckEditButtonDownForDropDownForm(TEditButtonEh* EditButton,
                                                                TEditButtonControlEh* EditButtonControl,
                                                                bool& Handled) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  TEditButtonsBoxEh* box = ButtonsBox();
  // While the main button is held down and no list is showing, no form is opened, whichever button
  // was pressed.
  if (box && box->ButtonsCount() > 0 && box->Entry(0).EditButtonControl &&
      box->Entry(0).EditButtonControl->AlwaysDown() && !FListVisible)
    return;
  // The press that closed this editor's form does not open it again: the
  // parameters look for its marker (naming the button, or the editor for
  // the column's own form).
  TDropDownFormCallParamsEh* params =
      FPlumbing->BindDropDownFormParams(EditButton ? EditButton->DropDownFormParams() : bar->DropDownFormParams(),
                                        EditButton, EditButtonControl, grid->DataLink(), bar->GetField());
  // ShowDefaultDropDownForm sets this callback on parameters bound in the same way; clearing it
  // keeps the shared default form out of this route.
  params->OnGetActualDropDownFormProc = nullptr;
  params->OnGetVarValueProc = [this](Variant& V) { V = Variant(Text()); };
  // The accepted value goes straight to the field as text and is dropped when the column has no
  // field. ShowDefaultDropDownForm writes through SetVarValue instead, which changes the editor's
  // text as well.
  params->OnSetVarValueProc = [bar](const Variant& V) {
    if (TField* f = bar->GetField()) f->SetText(VarToStr(V));
  };
  params->OnOpenDropDownFormProc = [this](TControl* EditControl, TEditButtonEh* Button, TCustomForm*& Form,
                                          TDynVarsEh* DynParams) {
    ShowDropDownForm(EditControl, Button, Form, DynParams);
  };
  params->OnCreateSysParamsProc = AxisGridSysParams(bar);
  params->SetKeepFormOnFailedWrite(false);
  FPlumbing->ShowDropDownForm(params, Handled);
  if (FPlumbing->OpenDropDownForm()) FFixedDownButton = 0;
}

// Differs from the check above in that it needs a button and uses that button's parameters, offers
// the shared default form through GetDefaultDropDownForm, and lets the value pass through
// SetVarValue and GetVarValue. A missing grid is allowed and gives a null data link.
void TDBAxisGridInplaceEdit::ShowDefaultDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                     bool& Handled) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!EditButton || !bar) return;
  TDropDownFormCallParamsEh* params =
      FPlumbing->BindDropDownFormParams(EditButton->DropDownFormParams(), EditButton, EditButtonControl,
                                        grid ? grid->DataLink() : nullptr, bar->GetField());
  params->OnOpenDropDownFormProc = [this](TControl* EditControl, TEditButtonEh* Button, TCustomForm*& Form,
                                          TDynVarsEh* DynParams) {
    ShowDropDownForm(EditControl, Button, Form, DynParams);
  };
  params->OnSetVarValueProc = [this](const Variant& V) { SetVarValue(V); };
  params->OnGetVarValueProc = [this](Variant& V) { GetVarValue(V); };
  params->OnGetActualDropDownFormProc = [this](TCustomForm*& Form, bool& FreeFormOnClose) {
    GetDefaultDropDownForm(Form, FreeFormOnClose);
  };
  params->OnCreateSysParamsProc = AxisGridSysParams(bar);
  params->SetKeepFormOnFailedWrite(true);
  FPlumbing->ShowDropDownForm(params, Handled);
}

TCustomForm* TDBAxisGridInplaceEdit::OpenDropDownForm() const {
  return FPlumbing ? FPlumbing->OpenDropDownForm() : nullptr;
}

void TDBAxisGridInplaceEdit::CMVisibleChanged(TMessage& Message) {
  TInplaceEdit::CMVisibleChanged(Message);
  // Tested after the inherited handling: once the editor is hidden, its form is cancelled, so it
  // can't stay open over a cell that is no longer being edited.
  if (!Visible() && FPlumbing) FPlumbing->CancelDropDownForm();
}

void TDBAxisGridInplaceEdit::ShowDropDownForm(TControl*, TEditButtonEh*, TCustomForm*& DropDownForm,
                                              TDynVarsEh* DynParams) {
  TAxisBarEh* bar = GetAxisBar();
  // The form goes by reference, so the column's handler can put another one in its place.
  if (bar && bar->OnOpenDropDownForm) bar->OnOpenDropDownForm(GetGrid(), bar, nullptr, DropDownForm, DynParams);
}

void TDBAxisGridInplaceEdit::DropDownFormCloseProc(TControl*, TEditButtonEh*, bool Accept, TCustomForm* DropDownForm,
                                                   TDynVarsEh* DynParams) {
  // The buttons are released before the checks below, so they come up even when the grid is being
  // destroyed and the close event is withheld.
  if (FPlumbing) FPlumbing->ReleaseButtons();
  // A form closed by the grid's going tells nobody: the grid is half gone.
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!grid || grid->ComponentState().Contains(csDestroying)) return;
  TAxisBarEh* bar = GetAxisBar();
  if (bar && bar->OnCloseDropDownForm) bar->OnCloseDropDownForm(grid, bar, nullptr, Accept, DropDownForm, DynParams);
}

// Shows the value in the editor first, then gives the column the same text, so the two can't
// differ in how the value was turned into text.
void TDBAxisGridInplaceEdit::SetVarValue(const Variant& VarValue) {
  const String text = VarToStr(VarValue);
  FSettingText = true;
  SetText(text);
  FSettingText = false;
  if (TAxisBarEh* bar = GetAxisBar()) bar->SetValueAsText(text);
}

void TDBAxisGridInplaceEdit::GetVarValue(Variant& VarValue) { VarValue = Variant(Text()); }

void TDBAxisGridInplaceEdit::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  // The form stays null, meaning there is no default, for a missing column, a graphic column or
  // when no default class is set.
  DropDownForm = nullptr;
  TAxisBarEh* bar = GetAxisBar();
  if (!bar || bar->GetBarType() == ctGraphicData) return;
  TClass cls = DefaultDBEditEhDropDownFormClass;
  if (!cls) return;
  TCustomDropDownFormEh* shared = TCustomDropDownFormEh::SharedOf(cls);
  DropDownForm = shared;
  // The form is the one shared by its class, so closing must not free it: the next caller gets the
  // same object.
  if (shared) FreeFormOnClose = false;
}

// ---- recent entries ----------------------------------------------------------------------

TMRUListboxEh* TDBAxisGridInplaceEdit::CreateMRUListControl() {
  auto* list = new TMRUListboxEh(this);
  list->SetVisible(false);
  list->SetSorted(true);
  // A left release inside the list accepts the entry under way; a release outside closes the list
  // and leaves the text alone.
  list->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft && FMRUListControl)
      MRUListCloseUp(Sender, PtInRect(FMRUListControl->ClientRect(), TPoint(X, Y)));
  };
  return list;
}

TMRUListboxEh* TDBAxisGridInplaceEdit::GetMRUListControl() {
  if (!FMRUListControl) FMRUListControl = CreateMRUListControl();
  return FMRUListControl;
}

bool TDBAxisGridInplaceEdit::MRUListDroppedDown() const { return FMRUList && FMRUList->DroppedDown(); }

void TDBAxisGridInplaceEdit::FilterMRUItem(const String& AText, bool& Accept) {
  const String text = Text();
  const Qt::CaseSensitivity cs = FMRUList && FMRUList->CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Accepts entries that begin with the editor's text. Without case sensitivity "ab" accepts
  // "Abc"; an entry shorter than the text fails, and an empty text accepts every entry.
  Accept = AText.left(text.size()).compare(text, cs) == 0;
}

void TDBAxisGridInplaceEdit::MRUListDropDown() {
  if (!FMRUList) return;
  TMRUListboxEh* box = GetMRUListControl();
  // The list is filled anew on each call and then opened, fitted again or closed, depending on
  // whether it is already down and on how many entries match.
  box->Items()->Clear();
  if (!FMRUList->FilterItemsTo(box->Items(), Text())) {
    // Given up for a waiting key: the list closes (the key will open it again).
    MRUListCloseUp(this, false);
    FMRUList->CloseUp(false);
    return;
  }
  const int count = box->Items()->Count();
  // Three matches with Rows at 8 give three rows, twenty give eight.
  const int rows = count < FMRUList->Rows() ? count : FMRUList->Rows();
  const TRect r = CalcEditRect();
  // Takes its sides from the edit rectangle and its height from the whole editor, so the list
  // lines up with the text and clears the cell.
  const TRect screen(ClientToScreen(TPoint(r.Left, 0)), ClientToScreen(TPoint(r.Right, Height())));
  if (FMRUList->DroppedDown()) {
    if (count == 0) {
      MRUListCloseUp(this, false);
      return;
    }
    // An open list only gets a new row count and place; the place is worked out again because the
    // new height may not fit where the old one did.
    box->SetRowCount(rows);
    const TPoint p = AlignDropDownWindowRect(screen, box, taLeftJustify);
    box->SetBounds(p.X, p.Y, box->Width(), box->Height());
    return;
  }
  if (count == 0) return;
  box->SetColor(Color());
  box->Font()->Assign(Font());
  box->SetItemHeight(box->GetTextHeight());
  // Nothing is chosen at first. The first arrow key in WndProc then picks entry 0, and Enter
  // before that closes the list without changing the text.
  box->SetItemIndex(-1);
  box->SetRowCount(rows);
  // The list is never narrower than the text: with a rectangle of 120, a set width of 200 gives
  // 200, while 80 or 0 gives 120.
  box->SetWidth(FMRUList->Width() > 0 && FMRUList->Width() > r.Width() ? FMRUList->Width() : r.Width());
  const TPoint p = AlignDropDownWindowRect(screen, box, taLeftJustify);
  ShowPopupWindow(box, Bounds(p.X, p.Y, box->Width(), box->Height()));
  // The editor must keep the keyboard while the list shows, since its WndProc is what passes the
  // arrow keys on to the list.
  TakeBackKeyboard(box);
  FMRUList->SetDroppedDown(true);
  box->SetSizeGripResized(false);
}

void TDBAxisGridInplaceEdit::MRUListCloseUp(TObject*, bool Accept) {
  // Closing a list that is not down does nothing, so callers need not check first.
  if (!MRUListDroppedDown() || !FMRUListControl) return;
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FMRUListControl->HandleAllocated()) FMRUListControl->Handle()->hide();
  FMRUListControl->SetVisible(false);
  FMRUList->SetDroppedDown(false);
  // The list is hidden and marked closed by now, whatever follows. The text changes only when the
  // choice was accepted, the editor is writable, the data link went into edit and an entry is
  // chosen.
  if (!Accept || ReadOnly()) return;
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!grid || !grid->DataLink()->Edit()) return;
  const int index = FMRUListControl->ItemIndex();
  if (index < 0) return;
  StoreText(FMRUListControl->Items()->Strings(index));
  if (Focused()) SelectAll();
}
