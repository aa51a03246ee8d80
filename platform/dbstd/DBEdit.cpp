#include "platform/dbstd/DBEdit.h"

#include <QApplication>

void TDBEdit::ShowField(TField* Field) {
  if (!Field) {
    TCustomMaskEdit::SetEditMask(FControlMask);
    SetText(String());
    return;
  }
  TCustomMaskEdit::SetEditMask(Field->EditMask().isEmpty() ? FControlMask : Field->EditMask());
  if ((Field->DataType() == ftString || Field->DataType() == ftWideString) && MaxLength() == 0)
    TCustomMaskEdit::SetMaxLength(Field->Size());
  // While focused and editable, the editing text; otherwise the display text.
  if (FFocused && DataLink()->CanModify()) {
    // Unchanged text stays as it is, with the caret where it was.
    const String v = Field->Text();
    if (IsMasked() ? EditText() != TEditMask(EditMask()).EditTextFromText(v) : GetText() != v) SetText(v);
  } else if (IsMasked()) {
    SetEditText(Field->DisplayText());
  } else {
    SetText(Field->DisplayText());
  }
}

void TDBEdit::SetEditMask(const String& Value) {
  if (!ShowingField()) FControlMask = Value;
  TCustomMaskEdit::SetEditMask(Value);
}

void TDBEdit::UpdateData() {
  ValidateEdit();
  Field()->SetText(GetText());
}

void TDBEdit::KeyPress(QChar& Key) {
  const char16_t c = Key.unicode();
  if (c >= 32 && c != 127 && Field() && !Field()->IsValidChar(Key)) {
    QApplication::beep();
    Key = QChar();
    return;
  }
  TFieldEditControl::KeyPress(Key);
}

void TDBEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  // The editing or the display text; a change typed (the keys may come
  // before the focus does) is kept.
  if (!DataLink()->IsModified()) DataLink()->Reset();
}

void TDBEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TFieldEditControl::CMEnter(Message);
}

void TDBEdit::CMExit(TMessage& Message) {
  {
    // A value the field refuses: the text is selected for the user to mend.
    auto selectOnError = ScopeExit([this] { SelectAll(); });
    DataLink()->UpdateRecord();
    selectOnError.Release();
  }
  SetFocused(false);
  TFieldEditControl::CMExit(Message);
}

RTL_CLASS_IMPL(TDBEdit)
