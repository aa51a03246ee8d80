/*
 * Binds a rich-text editor to a data field and gives it an edit-button strip that can open a
 * drop-down or modal editor. Field values enter through DataChange and LoadMemo; user changes pass
 * BeginEditing, are marked through the data link and go back in UpdateData, as RTF for blob fields
 * and plain text for others. FMemoLoaded tells whether the editor holds the real content or only a
 * placeholder, and it gates keys, formatting and writing. Button presses and clicks run through a
 * replaceable default-action procedure, and editor results return through SetRtfText.
 */
#include "dbcontrols/DBRichEditEh.h"

#include "controls/ColorFunctions.h"
#include "controls/DropDownForm.h"
#include "controls/EditButtonControl.h"
#include "controls/RichEditWin.h"
#include "dbcontrols/EditButtonsBox.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/Rtf.h"

#include <QFontMetrics>
#include <QTextEdit>
#include <QTimer>

// Replaceable hook for the buttons' default action. Both callers test it, so null simply switches
// the default action off.
TEditButtonDefaultActionProcEh DBRichEditEhEditButtonDefaultActionProc = DefaultDBRichEditEhEditButtonDefaultAction;
// The class of the form ShowDropDownEditor opens; GetDefaultDropDownForm offers no form when this
// is null.
TClass DefaultDBRichEditEhDropDownFormClass = TRichEditWinEh::StaticClass();

namespace {

// The editor leaves room for the button strip through its viewport margins.
class TMarginTextEdit : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;
  using QTextEdit::setViewportMargins;
};

// False for a null field too, so callers can pass Field() without testing it first.
bool IsBlobField(const TField* F) { return F && F->IsBlob(); }

}  // namespace

// Splits the work between the two halves of a click: drop-down styles act on the press
// (IsMouseDown true), the ellipsis style on the release. Other styles, and controls that are not
// rich edits, leave Handled as it was.
void DefaultDBRichEditEhEditButtonDefaultAction(TControl* EditControl, TEditButtonEh* EditButton,
                                                TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                                bool& Handled) {
  auto* edit = dynamic_cast<TCustomDBRichEditEh*>(EditControl);
  if (!edit || !EditButton) return;
  const TEditButtonStyleEh style = EditButton->Style();
  if ((style == ebsDropDownEh || style == ebsAltDropDownEh) && IsMouseDown)
    edit->ShowDropDownEditor(EditButton, EditButtonControl, Handled);
  else if (style == ebsEllipsisEh && !IsMouseDown)
    edit->ShowModalEditor(Handled);
}

// ---- construction ----------------------------------------------------------------------------------

TCustomDBRichEditEh::TCustomDBRichEditEh(TComponent* AOwner) : TCustomRichEdit(AOwner) {
  // Calls the base setter, not the override below: the override uses FDataLink, which does not
  // exist yet. The editor stays read-only until EditingChange or CMEnter opens it.
  TCustomRichEdit::SetReadOnly(true);
  FDataLink = std::make_unique<TFieldDataLinkEh>();
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnEditingChange = [this](TObject*) { EditingChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
  FDynProps = std::make_unique<TDynVarsEh>(this);
  FPlumbing = std::make_unique<TEditPlumbingEh>(this, this);
  FEditButtons.reset(CreateEditButtons());
  FEditButtons->OnChanged = [this](TCollectionItem*) { EditButtonChanged(); };
  FEditButtons->OnRefComponentChanged = [this](TObject*, TComponent*) { Invalidate(); };
}

TCustomDBRichEditEh::~TCustomDBRichEditEh() {
  // The handlers capture this, so they are detached before the data source is dropped; otherwise
  // that step could call DataChange on a control being destroyed.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
  FEditButtons->OnChanged = nullptr;
  FEditButtons->OnRefComponentChanged = nullptr;
  // A drop-down form still open closes; the label and the buttons go.
  FPlumbing = nullptr;
}

TEditButtonsEh* TCustomDBRichEditEh::CreateEditButtons() {
  return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass());
}

QWidget* TCustomDBRichEditEh::CreateEditor(QWidget* Parent) {
  // SetEditRect looks for exactly this class by dynamic_cast. With a plain QTextEdit the margins
  // would silently stay unset and text would run under the buttons.
  auto* e = new TMarginTextEdit(Parent);
  e->setAcceptRichText(true);
  return e;
}

void TCustomDBRichEditEh::NativeCreated() {
  TCustomRichEdit::NativeCreated();
  // Earlier calls of EditButtonChanged returned at once for want of a window handle, so the strip
  // is laid out here for the first time.
  EditButtonChanged();
}

// ---- data ------------------------------------------------------------------------------------------

void TCustomDBRichEditEh::SetDataSource(TDataSource* Value) {
  // A fixed data source is not replaced while the component is being loaded from its stream; the
  // reference below is recorded all the same.
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  // Asks to be told when the source is freed; Notification then matches it against
  // FInternalDataSourceRef and unbinds the control.
  if (Value) Value->FreeNotification(this);
  FInternalDataSourceRef = Value;
}

void TCustomDBRichEditEh::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  EditingChange();
}

void TCustomDBRichEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomRichEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // FPlumbing and FDataLink are tested because a notification may arrive while the control is
  // being built or torn down.
  if (FPlumbing) FPlumbing->Notification(AComponent, Operation);
  if (FDataLink && AComponent == FInternalDataSourceRef) {
    FInternalDataSourceRef = nullptr;
    SetDataSource(nullptr);
  }
}

// Switching on loads a waiting blob at once. Switching off leaves content that is already shown in
// place until the next DataChange.
void TCustomDBRichEditEh::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadMemo();
}

void TCustomDBRichEditEh::LoadMemoFromString(const String& Text) {
  // Marks the replacement as made by the program for the rest of this scope. Change tests
  // UpdatingNative, so loading text neither marks the record modified nor sets FMemoLoaded;
  // callers set that flag themselves.
  TNativeUpdate quiet(this);
  SetRichEditTextAsRtfText(this, Text);
}

String TCustomDBRichEditEh::RtfText() const { return GetRichEditTextAsRtfText(const_cast<TCustomDBRichEditEh*>(this)); }

// Takes a text from outside, such as a stream or an editor form, as if the user had entered it:
// starts the edit, shows the text, marks it modified and writes it to the field.
void TCustomDBRichEditEh::SetRtfText(const String& Value) {
  if (!DataIndepended()) {
    if (ComponentState().Contains(csDesigning)) return;
    // Must precede the loading of the new text: starting the edit can make the link report the
    // field again, which would overwrite the text. If Edit throws, the editor is still untouched.
    if (TDataSource* ds = DataSource(); ds && ds->DataSet()) ds->DataSet()->Edit();
  }
  LoadMemoFromString(Value);
  FMemoLoaded = true;
  FDataLink->Modified();
  // While FDataPosting is set the text is only shown and marked modified; no write to the field
  // starts from here.
  if (FDataPosting) return;
  // A write the field refuses gives the control the field's value back.
  auto reset = ScopeExit([this] { FDataLink->Reset(); });
  UpdateData();
  // Reached only when UpdateData did not throw; cancels the Reset so the new text stays.
  reset.Release();
}

void TCustomDBRichEditEh::LoadMemo() {
  TField* f = Field();
  // Does nothing when the content is already there, so DataChange clears FMemoLoaded before it
  // calls this to force a reload.
  if (FMemoLoaded || !IsBlobField(f)) return;
  try {
    LoadMemoFromString(f->AsString());
    FMemoLoaded = true;
  } catch (const EOutOfResources& E) {
    // The message takes the place of the content and FMemoLoaded stays false, so the message can't
    // be edited or stored as the field's value.
    LoadMemoFromString(Format("(%s)", {E.Message()}));
  }
  // Read-only state depends on FMemoLoaded, which may just have changed.
  EditingChange();
}

// Picks what to show for the current field: text for a non-blob field, the content for a blob that
// is displayed automatically or was already loaded in a running edit, a placeholder for other
// blobs, and an empty editor for a bound control without a field. An unbound control keeps its
// text.
void TCustomDBRichEditEh::DataChange() {
  TField* f = Field();
  if (f && !IsBlobField(f)) {
    // The editable form of the value appears only while the control has focus and the field can be
    // modified; otherwise the display form does.
    LoadMemoFromString(FFocused && FDataLink->CanModify() ? f->Text() : f->DisplayText());
    FMemoLoaded = true;
  } else if (f && (FAutoDisplay || (FDataLink->Editing() && FMemoLoaded))) {
    // BeginEditing keeps the blob's text in FDataSave while it starts the edit. An equal text
    // means that nothing but the state changed, so the editor is not reloaded and keeps its caret
    // and selection. An empty blob is reloaded in either case.
    if (FDataSave.isEmpty() || FDataSave != f->AsString()) {
      FMemoLoaded = false;
      LoadMemo();
    }
  } else if (f) {
    // Shows the field's label in brackets, for example "(Notes)". With FMemoLoaded false, Enter or
    // a double click loads the real content.
    LoadMemoFromString(Format("(%s)", {f->DisplayLabel()}));
    FMemoLoaded = false;
  } else if (!DataIndepended()) {
    LoadMemoFromString(ComponentState().Contains(csDesigning) ? Name() : String());
    FMemoLoaded = false;
  }
  Invalidate();
  if (FPlumbing) FPlumbing->DataChanged();
}

void TCustomDBRichEditEh::EditingChange() {
  if (DataIndepended())
    TCustomRichEdit::SetReadOnly(ReadOnly());
  else
    TCustomRichEdit::SetReadOnly(!(FDataLink->Editing() && FMemoLoaded));
}

// Blob fields receive the RTF source. Other fields receive plain text, so formatting applied to
// them is not stored.
void TCustomDBRichEditEh::UpdateData() {
  if (DataIndepended()) return;
  TField* f = Field();
  if (!f) return;
  if (IsBlobField(f))
    f->SetAsString(RtfText());
  else
    f->SetAsString(GetText());
}

// Puts the record into edit state before a change reaches the editor; false means the change must
// be dropped. Key, clipboard and format handling all come through here.
bool TCustomDBRichEditEh::BeginEditing() {
  if (FDataLink->Editing()) return true;
  // The saved text matters only during the Edit call. Were it left set, a later DataChange with
  // the same text would skip its reload.
  auto clear = ScopeExit([this] { FDataSave.clear(); });
  if (IsBlobField(Field())) FDataSave = Field()->AsString();
  return FDataLink->Edit();
}

void TCustomDBRichEditEh::SetFocusedState(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  // The field is read again after FFocused has changed, because DataChange chooses between
  // editable and display text by that flag.
  FDataLink->Reset();
}

void TCustomDBRichEditEh::FormatChanging(bool) {
  if (FMemoLoaded) BeginEditing();
}

void TCustomDBRichEditEh::Change() {
  // Tests FMemoLoaded before the next line sets it, so the change that first turns the flag on
  // does not itself mark the record modified.
  if (FMemoLoaded && FChangeNotification && !UpdatingNative()) FDataLink->Modified();
  if (!UpdatingNative()) FMemoLoaded = true;
  TCustomRichEdit::Change();
}

void TCustomDBRichEditEh::DefineProperties(TFiler* Filer) {
  TCustomRichEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      QStringLiteral("RtfText"), [this](TReader* R) { SetRtfText(R->ReadString()); },
      [this](TWriter* W) { W->WriteString(RtfText()); }, HandleAllocated() && !GetText().isEmpty() && DataIndepended());
}

// ---- keys, mouse and focus --------------------------------------------------------------------------

void TCustomDBRichEditEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomRichEdit::KeyDown(Key, Shift);
  if (!FMemoLoaded) return;
  // These keys alter the text without necessarily passing through KeyPress, so the edit is started
  // here; if it can't be, Key = 0 swallows them.
  const bool changes = Key == VK_DELETE || Key == VK_BACK || (Key == VK_INSERT && Shift.Contains(ssShift)) ||
                       (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X'));
  if (changes && !BeginEditing()) Key = 0;
}

void TCustomDBRichEditEh::KeyPress(QChar& Key) {
  if (!FMemoLoaded) {
    // With only a placeholder on show, Enter loads the content and every character is swallowed,
    // Enter included.
    if (Key == QChar(VK_RETURN)) LoadMemo();
    Key = QChar();
    return;
  }
  const char16_t c = Key.unicode();
  if (c > 31 && Field() && !Field()->IsValidChar(Key)) {
    MessageBeep(0);
    Key = QChar();
    return;
  }
  if (c == 27) {
    // Esc brings back the field's value and still goes on to the base class.
    FDataLink->Reset();
  } else {
    // Control codes that may pass without starting an edit: Ctrl+C is 3 and passes, while
    // Backspace (8), Tab (9), Enter (13), Ctrl+V (22) and Ctrl+X (24) are left out and need
    // BeginEditing, as does every character from 32 up.
    const bool passes =
        (c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 21) || c == 23 || c == 25 || c == 26 || (c >= 28 && c <= 31);
    if (!passes && !BeginEditing()) {
      Key = QChar();
      return;
    }
  }
  TCustomRichEdit::KeyPress(Key);
}

void TCustomDBRichEditEh::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      // Clipboard messages can arrive without a key, from a menu for instance. Returning drops the
      // message when no edit can start.
      if (!BeginEditing()) return;
      break;
    case WM_LBUTTONDBLCLK:
      if (!FMemoLoaded) {
        LoadMemo();
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // A click never counts as a change.
      SetEnableChangeNotification(false);
      // Runs on every way out, so an exception in the base handler can't leave change notification
      // off.
      auto on = ScopeExit([this] { SetEnableChangeNotification(true); });
      TCustomRichEdit::WndProc(Message);
      return;
    }
    default: break;
  }
  TCustomRichEdit::WndProc(Message);
}

void TCustomDBRichEditEh::CMEnter(TMessage& Message) {
  SetFocusedState(true);
  TCustomRichEdit::CMEnter(Message);
  // Opens the editor before any edit has begun, so that the first key can reach it and start one
  // through BeginEditing.
  if (FDataLink->CanModify() && FMemoLoaded) TCustomRichEdit::SetReadOnly(false);
}

void TCustomDBRichEditEh::CMExit(TMessage& Message) {
  // Comes before the focus state changes, because SetFocusedState resets the link and would
  // replace text not yet written to the field.
  UpdateRecordOnExitEh(FDataLink.get(), this);
  SetFocusedState(false);
  EditingChange();
  TCustomRichEdit::CMExit(Message);
}

// ---- label -------------------------------------------------------------------------------------------

String TCustomDBRichEditEh::GetControlLabelCaption() {
  if (TField* f = Field()) return f->DisplayName();
  return Name();
}

// The font height plus 3 pixels: a height of 16 gives 19.
int TCustomDBRichEditEh::GetControlTextBaseLine() { return QFontMetrics(Font()->Handle()).height() + 2 * 1 + 1; }

void TCustomDBRichEditEh::AdjustLabelBounds() {
  if (FPlumbing) FPlumbing->AdjustLabelBounds();
}

void TCustomDBRichEditEh::LabelSpacingChanged() {
  if (FPlumbing) FPlumbing->LabelSpacingChanged();
}

void TCustomDBRichEditEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomRichEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FPlumbing) FPlumbing->BoundsChanged();
}

void TCustomDBRichEditEh::SetParent(TWinControl* AParent) {
  TCustomRichEdit::SetParent(AParent);
  if (FPlumbing) FPlumbing->ParentChanged();
}

void TCustomDBRichEditEh::SetName(const String& NewName) {
  TCustomRichEdit::SetName(NewName);
  if (FPlumbing) FPlumbing->NameChanged();
}

void TCustomDBRichEditEh::CMVisibleChanged(TMessage& Message) {
  TCustomRichEdit::CMVisibleChanged(Message);
  if (FPlumbing) FPlumbing->VisibleChanged();
}

void TCustomDBRichEditEh::CMFontChanged(TMessage& Message) {
  TCustomRichEdit::CMFontChanged(Message);
  // The label's base line follows the font.
  if (FPlumbing) FPlumbing->FontChanged();
}

// ---- the button strip --------------------------------------------------------------------------------

void TCustomDBRichEditEh::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = NewEditButtonControlEh(ButtonsBox());
}

// The strip's place at the trailing edge, inside the border. With a single border, a client area
// of 200 by 100 and buttons 17 wide it is (181, 2, 198, 98); in right-to-left layout it is (2, 2,
// 19, 98).
TRect TCustomDBRichEditEh::ButtonRect() const {
  const int f = BorderStyle() == bsSingle ? 2 : 0;
  const int w = ButtonsBox() ? std::max(0, ButtonsBox()->ButtonsWidth()) : 0;
  const TRect c = ClientRect();
  TRect r(c.Right - f - w, c.Top + f, c.Right - f, c.Bottom - f);
  if (UseRightToLeftAlignment()) r = TRect(c.Left + f, r.Top, c.Left + f + w, r.Bottom);
  return r;
}

// The client area less the strip's width, taken from the left in right-to-left layout. A hidden
// strip takes no room.
TRect TCustomDBRichEditEh::CalcEditRect() const {
  TRect r = ClientRect();
  const int w = ButtonsBox() && ButtonsBox()->Visible() ? std::max(0, ButtonsBox()->ButtonsWidth()) : 0;
  if (UseRightToLeftAlignment())
    r.Left += w;
  else
    r.Right -= w;
  return r;
}

void TCustomDBRichEditEh::EditButtonChanged() {
  if (!HandleAllocated()) return;
  // The order matters: the list sets the strip's width and visibility, which SetEditRect reads to
  // make room for it.
  UpdateEditButtonControlList();
  UpdateEditButtonControlsState();
  SetEditRect();
  Invalidate();
}

void TCustomDBRichEditEh::Resize() {
  // The viewport margins need no update here, since they depend on the strip's width and side and
  // not on the control's size.
  TCustomRichEdit::Resize();
  // The strip keeps its place at the edge.
  if (ButtonsBox() && ButtonsBox()->Visible()) ButtonsBox()->SetBoundsRect(ButtonRect());
}

void TCustomDBRichEditEh::UpdateEditButtonControlList() {
  TEditButtonsBoxEh* box = ButtonsBox();
  box->BeginLayout();
  {
    // Ends the layout even if filling the box throws, and does so before ButtonsWidth is read
    // below.
    auto end = ScopeExit([box] { box->EndLayout(); });
    box->SetButtonsCount(FEditButtons->Count());
    // Can be set before the buttons' widths are known, because the height of ButtonRect depends
    // only on the client area and the border.
    box->SetMaxButtonHeight(std::max(0, ButtonRect().Height()));
    for (int i = 0; i < FEditButtons->Count(); ++i) box->SetEditButton(i, FEditButtons->Items(i));
  }
  if (box->ButtonsWidth() <= 0) {
    box->SetVisible(false);
  } else {
    box->SetBoundsRect(ButtonRect());
    box->SetVisible(true);
    // Above the editor's own window, which is made after it.
    if (QWidget* w = box->Widget()) w->raise();
  }
}

void TCustomDBRichEditEh::UpdateEditButtonControlsState() {
  ButtonsBox()->SetBorderActive(true);
  ButtonsBox()->UpdateEditButtonControlsState();
  bool given = false;
  for (int i = 0; i < FEditButtons->Count(); ++i) {
    TEditButtonEh* b = FEditButtons->Items(i);
    const TDropDownFormCallParamsEh* params = b->DropDownFormParams();
    // Only the first button with no handler and no drop-down form of its own gets the default
    // action. If button 0 has OnClick and buttons 1 and 2 have nothing, button 1 gets it and
    // button 2 does not.
    const bool free =
        !given && !b->OnClick && !b->OnDown && !params->DropDownForm() && params->DropDownFormClassName().isEmpty();
    b->SetParentDefinedDefaultAction(free);
    given = given || free;
  }
}

void TCustomDBRichEditEh::SetEditRect() {
  const TRect c = ClientRect();
  const TRect r = CalcEditRect();
  // The widget is null or of another class when no editor of ours exists; the margins are then
  // skipped.
  if (auto* e = dynamic_cast<TMarginTextEdit*>(NativeWidget()))
    e->setViewportMargins(r.Left - c.Left, 0, c.Right - r.Right, 0);
}

// A button control's Tag is its index in FEditButtons. A foreign sender or an index outside the
// list gives null, which callers must test.
TEditButtonEh* TCustomDBRichEditEh::ButtonOfControl(TObject* Sender) const {
  auto* control = dynamic_cast<TEditButtonControlEh*>(Sender);
  if (!control) return nullptr;
  const int index = int(control->Tag());
  return index >= 0 && index < FEditButtons->Count() ? FEditButtons->Items(index) : nullptr;
}

void TCustomDBRichEditEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  // Focus moves first, so the handlers and forms below work on the focused control.
  if (CanFocus() && !Focused()) SetFocus();
  Handled = false;
  TEditButtonEh* button = ButtonOfControl(Sender);
  if (!button) return;
  auto* control = static_cast<TEditButtonControlEh*>(Sender);
  // The default action follows the menu.
  TEditButtonPressEh press;
  press.OnDown = button->OnDown;
  // This lambda and DefaultAction capture locals by reference, so they may run only during the
  // PressEditButtonEh call and must not be kept.
  press.DropDownForm = [&](bool& H) { CheckShowDropDownForm(button, control, H); };
  press.Menu = button->DropdownMenu();
  press.MenuComponent = this;
  press.MenuEndsPress = false;
  press.DefaultAction = [&](bool& H) {
    if (button->DefaultAction() && DBRichEditEhEditButtonDefaultActionProc)
      DBRichEditEhEditButtonDefaultActionProc(this, button, control, true, H);
  };
  PressEditButtonEh(control, TopButton, AutoRepeat, Handled, press);
}

void TCustomDBRichEditEh::EditButtonClick(TObject* Sender) {
  bool handled = false;
  TEditButtonEh* button = ButtonOfControl(Sender);
  if (button) {
    // The button's own click handling goes first; closing or the default action follows only if it
    // left handled false.
    button->Click(Sender, handled);
    if (!handled) {
      const bool first = ButtonsBox()->ButtonsCount() > 0 && Sender == ButtonsBox()->Entry(0).EditButtonControl;
      if (FDroppedDown && !FNoClickCloseUp && first)
        CloseUp(false);
      else if (DBRichEditEhEditButtonDefaultActionProc && button->DefaultAction())
        DBRichEditEhEditButtonDefaultActionProc(this, button, static_cast<TEditButtonControlEh*>(Sender), false,
                                                handled);
    }
  }
  // Cleared after every click, so the suppression lasts for one click at most.
  FNoClickCloseUp = false;
}

void TCustomDBRichEditEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (c && (X < 0 || X >= c->ClientWidth() || Y < 0 || Y > c->ClientHeight())) FNoClickCloseUp = false;
}

// Releases the first button from its held-down look. The accept argument is ignored, as the text
// comes back through the form's parameters.
void TCustomDBRichEditEh::CloseUp(bool) {
  if (ButtonsBox()->ButtonsCount() > 0)
    if (TEditButtonControlEh* c = ButtonsBox()->Entry(0).EditButtonControl) c->SetAlwaysDown(false);
}

// ---- drop-down forms --------------------------------------------------------------------------------

TDropDownFormCallParamsEh* TCustomDBRichEditEh::BindDropDownFormParams(TEditButtonEh* EditButton,
                                                                       TEditButtonControlEh* EditButtonControl) {
  TDropDownFormCallParamsEh* params =
      FPlumbing->BindDropDownFormParams(EditButton, EditButtonControl, FDataLink.get(), Field());
  params->OnOpenDropDownFormProc = OnOpenDropDownForm;
  // The form exchanges the content as RTF. Writing through SetRtfText also starts the edit and
  // stores the value in the field.
  params->OnSetVarValueProc = [this](const Variant& V) { SetRtfText(VarToStrEh(V)); };
  params->OnGetVarValueProc = [this](Variant& V) { V = Variant(RtfText()); };
  // Cleared at each binding so that only ShowDropDownEditor, which sets it afterwards, offers the
  // default form.
  params->OnGetActualDropDownFormProc = nullptr;
  return params;
}

void TCustomDBRichEditEh::CheckShowDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                bool& Handled) {
  FPlumbing->ShowDropDownForm(BindDropDownFormParams(EditButton, EditButtonControl), Handled);
}

void TCustomDBRichEditEh::ShowDropDownEditor(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                             bool& Handled) {
  TDropDownFormCallParamsEh* params = BindDropDownFormParams(EditButton, EditButtonControl);
  params->OnGetActualDropDownFormProc = [this](TCustomForm*& Form, bool& FreeFormOnClose) {
    GetDefaultDropDownForm(Form, FreeFormOnClose);
  };
  FPlumbing->ShowDropDownForm(params, Handled);
}

void TCustomDBRichEditEh::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  DropDownForm = nullptr;
  if (DefaultDBRichEditEhDropDownFormClass == TRichEditWinEh::StaticClass()) {
    DropDownForm = TRichEditWinEh::Shared();
  } else if (TClass cls = DefaultDBRichEditEhDropDownFormClass) {
    DropDownForm = TCustomDropDownFormEh::SharedOf(cls);
  }
  // The form is a shared instance that later calls use again, so closing must not free it.
  if (DropDownForm) FreeFormOnClose = false;
}

void TCustomDBRichEditEh::ShowModalEditor(bool& Handled) {
  TRichEditWinEh* win = TRichEditWinEh::Shared();
  // Set even when there is no window, so the click counts as dealt with either way.
  Handled = true;
  if (!win) return;
  auto vars = std::make_unique<TDynVarsEh>(nullptr);
  vars->CreateDynVar(String(), Variant(RtfText()));
  win->SetInDynParams(vars.get());
  // The window is shared and outlives vars, so it must let go of the pointer. Declared after vars,
  // this guard runs before vars is destroyed.
  auto forget = ScopeExit([win] { win->SetInDynParams(nullptr); });
  // The content can still be viewed when the control is read-only or its field can't be modified.
  win->SetReadOnly(ReadOnly() || (!DataIndepended() && !FDataLink->CanModify()));
  // Any result but OK leaves the text and the record untouched.
  if (win->ShowModal() != mrOk) return;
  TDynVarsEh* out = win->GetOutDynParams();
  if (out && out->Count() > 0) SetRtfText(VarToStrEh(out->Items(0)->Value()));
}

void TCustomDBRichEditEh::DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                                TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
  // Done before the event, so the buttons are released even if the handler throws.
  if (FPlumbing) FPlumbing->ReleaseButtons();
  if (OnCloseDropDownForm) OnCloseDropDownForm(EditControl, Button, Accept, DropDownForm, DynParams);
}

RTL_CLASS_IMPL(TCustomDBRichEditEh)
RTL_CLASS_IMPL(TDBRichEditEh)
