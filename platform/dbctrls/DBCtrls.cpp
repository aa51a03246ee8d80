/*
 * Moves text between a field and an edit, a memo or a label, with a TFieldDataLink calling back
 * into the control. DataChange brings the field's value in; for the edit and the memo, Change
 * reports typing to the link, and UpdateData carries the text back when the link asks for it.
 * FShowing is set while DataChange fills the control, so that text put in by the program is not
 * taken for typing. The label has only the inward path.
 */
#include "platform/dbctrls/DBCtrls.h"

#include <QApplication>

namespace {

// Moves the free notification along with the link, so that Notification hears when the current
// source is destroyed. The old source is read from the link, so it must be released before the
// link is given the new one. A null Value only unlinks.
void LinkSource(TComponent* Self, TFieldDataLink* Link, TDataSource* Value) {
  if (TDataSource* old = Link->DataSource()) old->RemoveFreeNotification(Self);
  Link->SetDataSource(Value);
  if (Value) Value->FreeNotification(Self);
}

}  // namespace

// ---- TDBEdit ------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
  FDataLink->OnEditingChange = [this](TObject* s) { EditingChange(s); };
  FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
  FDataLink->FocusControlProc = [this] {
    if (!CanFocus()) return false;
    SetFocus();
    return true;
  };
  // Starts closed to typing, as no field is bound yet; EditingChange opens it later. The call is
  // qualified because TDBEdit::SetReadOnly would change the link's own state instead.
  TCustomMaskEdit::SetReadOnly(true);
}

TDBEdit::~TDBEdit() {
  Destroying();
  // The handlers capture this, so they are cleared before the source is detached; detaching then
  // cannot call into a half-destroyed control.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TDBEdit::SetDataSource(TDataSource* Value) { LinkSource(this, FDataLink.get(), Value); }

// The link keeps the requested state, and EditingChange then derives the widget's from CanModify.
// It ignores its sender, hence the nullptr.
void TDBEdit::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  EditingChange(nullptr);
}

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // Removal of other components is reported here too, so only the linked source counts. It is
  // going away, so the link is cleared directly, without LinkSource.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBEdit::DataChange(TObject*) {
  FShowing = true;
  TField* f = FDataLink->Field();
  EditingChange(nullptr);
  if (f) {
    // Falling back to FControlMask keeps a previous field's mask from staying on when the new
    // field has none.
    TCustomMaskEdit::SetEditMask(f->EditMask().isEmpty() ? FControlMask : f->EditMask());
    if ((f->DataType() == ftString || f->DataType() == ftWideString) && FMaxLength == 0)
      TCustomMaskEdit::SetMaxLength(f->Size());
    // While focused and editable, the editing text; otherwise the display text.
    if (FFocused && FDataLink->CanModify()) {
      // Unchanged text stays as it is, with the caret where it was.
      const String v = f->Text();
      // With a mask, the field's text is first put through it, so both sides of the comparison are
      // in edit-text form.
      if (IsMasked() ? EditText() != TEditMask(EditMask()).EditTextFromText(v) : GetText() != v) SetText(v);
    } else if (IsMasked()) SetEditText(f->DisplayText());
    else SetText(f->DisplayText());
  } else {
    TCustomMaskEdit::SetEditMask(FControlMask);
    SetText(String());
  }
  FModified = false;
  FShowing = false;
}

// Remembers the mask only when it comes from outside DataChange, which needs it again for a field
// without a mask.
void TDBEdit::SetEditMask(const String& Value) {
  if (!FShowing) FControlMask = Value;
  TCustomMaskEdit::SetEditMask(Value);
}

void TDBEdit::EditingChange(TObject*) {
  // The widget takes typing only while the link edits; typing starts editing
  // (see KeyPress), so the editor itself stays writable when it may edit.
  TCustomMaskEdit::SetReadOnly(!FDataLink->CanModify());
}

void TDBEdit::UpdateData(TObject*) {
  // Validation comes first: if it raises, the field is not written.
  ValidateEdit();
  FDataLink->Field()->SetText(GetText());
}

void TDBEdit::Change() {
  // Modified is reported only once Edit has succeeded; that mark is what Esc checks in KeyPress.
  if (!FShowing && FDataLink->Edit()) FDataLink->Modified();
  TCustomMaskEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Delete and Shift+Insert change the text: edit mode first.
  if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !FDataLink->Edit()) Key = 0;
  if (Key) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TDBEdit::KeyPress(QChar& Key) {
  const char16_t c = Key.unicode();
  // Control characters (below 32, and 127) skip the field's check, so Backspace, which is 8, still
  // reaches the base class.
  if (c >= 32 && c != 127 && FDataLink->Field() && !FDataLink->Field()->IsValidChar(Key)) {
    QApplication::beep();
    Key = QChar();
    return;
  }
  if (c == 27) {
    // Esc puts the field's value back.
    if (FDataLink->IsModified()) {
      // Reset reloads the text, so selecting comes after it. With nothing modified, Esc goes on to
      // the base class.
      FDataLink->Reset();
      SelectAll();
      Key = QChar();
      return;
    }
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TDBEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  // Must change before Reset, because the DataChange it leads to reads FFocused to choose between
  // editing and display text.
  FFocused = Value;
  FDataLink->Reset();
}

void TDBEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TCustomMaskEdit::CMEnter(Message);
}

void TDBEdit::CMExit(TMessage& Message) {
  try {
    // The write must precede SetFocused(false), whose Reset would replace the typed text with the
    // field's value. If it raises, FFocused stays true and the base class does not see the exit.
    FDataLink->UpdateRecord();
  } catch (...) {
    SelectAll();
    throw;
  }
  SetFocused(false);
  TCustomMaskEdit::CMExit(Message);
}

// ---- TDBMemo --------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
  FDataLink->OnUpdateData = [this](TObject* s) { UpdateData(s); };
  FDataLink->OnEditingChange = [this](TObject*) { TCustomMemo::SetReadOnly(!FDataLink->CanModify()); };
  FDataLink->FocusControlProc = [this] {
    if (!CanFocus()) return false;
    SetFocus();
    return true;
  };
  TCustomMemo::SetReadOnly(true);
}

TDBMemo::~TDBMemo() {
  Destroying();
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TDBMemo::SetDataSource(TDataSource* Value) { LinkSource(this, FDataLink.get(), Value); }

void TDBMemo::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  TCustomMemo::SetReadOnly(!FDataLink->CanModify());
}

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBMemo::DataChange(TObject*) {
  TCustomMemo::SetReadOnly(!FDataLink->CanModify());
  FShowing = true;
  TField* f = FDataLink->Field();
  // The memo shows the same text with or without the focus, so unlike the edit it tracks no focus
  // and needs no reload on entry.
  SetText(f ? f->AsString() : String());
  FModified = false;
  FShowing = false;
}

void TDBMemo::UpdateData(TObject*) { FDataLink->Field()->SetAsString(GetText()); }

void TDBMemo::Change() {
  if (!FShowing && FDataLink->Edit()) FDataLink->Modified();
  TCustomMemo::Change();
}

void TDBMemo::KeyDown(Word& Key, TShiftState Shift) {
  // A zeroed Key is not passed on, so nothing is deleted or pasted when the dataset refuses edit
  // mode.
  if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !FDataLink->Edit()) Key = 0;
  if (Key) TCustomMemo::KeyDown(Key, Shift);
}

void TDBMemo::KeyPress(QChar& Key) {
  if (Key.unicode() == 27 && FDataLink->IsModified()) {
    FDataLink->Reset();
    Key = QChar();
    return;
  }
  TCustomMemo::KeyPress(Key);
}

void TDBMemo::CMExit(TMessage& Message) {
  // An exception from the write leaves at once, before the base class handles the exit.
  FDataLink->UpdateRecord();
  TCustomMemo::CMExit(Message);
}

// ---- TDBText ----------------------------------------------------------------------

TDBText::TDBText(TComponent* AOwner) : TCustomLabel(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FAutoSize = false;
  // An ampersand in the data is shown as it is, so "R&D" does not become "RD" with an underlined
  // D.
  SetShowAccelChar(false);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* s) { DataChange(s); };
}

TDBText::~TDBText() {
  Destroying();
  FDataLink->OnDataChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TDBText::SetDataSource(TDataSource* Value) { LinkSource(this, FDataLink.get(), Value); }

void TDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBText::DataChange(TObject*) {
  TField* f = FDataLink->Field();
  // Without a field the caption is emptied, so no text of an earlier record stays.
  SetCaption(f ? f->DisplayText() : String());
}
