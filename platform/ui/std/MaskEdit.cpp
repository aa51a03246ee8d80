#include "platform/ui/std/MaskEdit.h"

#include "platform/rtl/RtlConsts.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  const String value = IsMasked() ? FMask.TextFromEditText(EditText()) : GetText();
  FEditMask = Value;
  FMask = TEditMask(Value);
  ApplyMaxLength();
  if (IsMasked())
    SetNativeText(FMask.EditTextFromText(value));
  else
    SetNativeText(value.trimmed().isEmpty() ? String() : value);
  SetModified(false);
  Change();
}

String TCustomMaskEdit::EditText() const { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(const String& Value) {
  String v = Value;
  if (IsMasked()) v = FMask.EditTextFromText(FMask.TextFromEditText(Value));
  if (v == EditText()) return;
  SetNativeText(v);
  Change();
}

String TCustomMaskEdit::GetText() const {
  if (!IsMasked()) return TCustomEdit::GetText();
  return FMask.TextFromEditText(EditText());
}

void TCustomMaskEdit::SetTextValue(const String& Value) {
  TCustomEdit::SetTextValue(IsMasked() ? FMask.EditTextFromText(Value) : Value);
}

int TCustomMaskEdit::EditorMaxLength() const {
  // The mask decides the length.
  return IsMasked() ? FMask.Length() : TCustomEdit::EditorMaxLength();
}

TMaskEditState TCustomMaskEdit::State() const {
  TMaskEditState s;
  s.EditText = EditText();
  s.SelStart = SelStart();
  s.SelLength = SelLength();
  return s;
}

void TCustomMaskEdit::SetState(const TMaskEditState& S, bool UserEdit) {
  const bool changed = S.EditText != EditText();
  if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    if (changed) e->setText(S.EditText);
    // The caret stands on the selected character, at its start.
    if (S.SelLength > 0)
      e->setSelection(S.SelStart + S.SelLength, -S.SelLength);
    else {
      e->deselect();
      e->setCursorPosition(S.SelStart);
    }
  } else {
    SetNativeText(S.EditText);
  }
  KeepSelection(S.SelStart, S.SelLength);
  if (changed) {
    if (UserEdit) SetModified(true);
    Change();
  }
}

void TCustomMaskEdit::CheckCursor() {
  // The character under the caret shows selected only while the edit has
  // the focus (an edit without it shows no selection).
  if (!IsMasked() || !Editor() || !Focused()) return;
  TMaskEditState s = State();
  if (s.SelLength == 0) {
    MaskEditLogic::SetCursor(FMask, s, s.SelStart);
    SetState(s, false);
  }
}

void TCustomMaskEdit::Beep() { QApplication::beep(); }

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0 || Shift.Contains(ssAlt)) return;
  TMaskEditState s = State();
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl)) return;  // selecting: the widget does it
      MaskEditLogic::MoveCaret(FMask, s, Key);
      SetState(s, false);
      Key = 0;
      return;
    case VK_UP:
    case VK_DOWN: Key = 0; return;
    case VK_HOME:
    case VK_END:
      if (Shift.Contains(ssShift)) return;
      MaskEditLogic::MoveCaret(FMask, s, Key);
      SetState(s, false);
      Key = 0;
      return;
    case VK_DELETE:
      if (Shift.Contains(ssShift)) {
        CutToClipboard();
        Key = 0;
        return;
      }
      [[fallthrough]];
    case VK_BACK:
      if (EditCanModify()) {
        const bool done = Key == VK_BACK ? MaskEditLogic::Backspace(FMask, s) : MaskEditLogic::DeleteChar(FMask, s);
        if (done) SetState(s, true);
      }
      Key = 0;
      return;
    default: return;
  }
}

void TCustomMaskEdit::KeyPress(QChar& Key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(Key);
    return;
  }
  TWinControl::KeyPress(Key);  // OnKeyPress
  if (Key.isNull()) return;
  const char16_t c = Key.unicode();
  if (c == 3) return;  // Ctrl+C copies as usual
  if (c == 0x16) {     // Ctrl+V
    PasteFromClipboard();
  } else if (c == 0x18) {  // Ctrl+X
    CutToClipboard();
  } else if (c == 27) {
    Reset();
  } else if (c >= 32 && c != 127) {
    if (EditCanModify()) {
      TMaskEditState s = State();
      QChar ch = Key;
      if (CharCase() == ecUpperCase)
        ch = ch.toUpper();
      else if (CharCase() == ecLowerCase)
        ch = ch.toLower();
      if (MaskEditLogic::InputChar(FMask, s, ch))
        SetState(s, true);
      else
        Beep();
    }
  }
  Key = QChar();
}

void TCustomMaskEdit::WndProc(TMessage& Message) {
  if (IsMasked()) {
    switch (Message.Msg) {
      case WM_PASTE:
        if (EditCanModify()) {
          TMaskEditState s = State();
          if (MaskEditLogic::Paste(FMask, s, QApplication::clipboard()->text()))
            SetState(s, true);
          else
            Beep();
        }
        return;
      case WM_CUT:
      case WM_CLEAR:
        if (SelLength() > 0 && EditCanModify()) {
          TMaskEditState s = State();
          if (Message.Msg == WM_CUT) QApplication::clipboard()->setText(SelText());
          FMask.ClearRange(s.EditText, s.SelStart, s.SelLength);
          MaskEditLogic::SetCursor(FMask, s, s.SelStart);
          SetState(s, true);
        }
        return;
      default: break;
    }
  }
  TCustomEdit::WndProc(Message);
}

void TCustomMaskEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (IsMasked() && Editor()) {
    // After the widget has placed the caret. A click past what was entered
    // (into the blanks of an empty phone number, say) puts the caret where
    // typing goes on, not behind the mask's last place, where every key
    // would be refused.
    QTimer::singleShot(0, Editor(), [this] {
      if (!Focused()) return;
      TMaskEditState s = State();
      if (s.SelLength == 0 && s.SelStart > MaskEditLogic::TypingEnd(FMask, s)) {
        MaskEditLogic::SetCursor(FMask, s, MaskEditLogic::TypingEnd(FMask, s));
        SetState(s, false);
      }
      CheckCursor();
    });
  }
}

void TCustomMaskEdit::CMEnter(TMessage& Message) {
  if (IsMasked() && FReEnter) {
    // Back after a refused exit: the entry is still the one being edited,
    // and the caret stays on the first missing character.
    FReEnter = false;
    const TMaskEditState s = State();
    TCustomEdit::CMEnter(Message);
    SetState(s, false);
    return;
  }
  FReEnter = false;
  if (IsMasked()) FOldValue = EditText();
  TCustomEdit::CMEnter(Message);
  if (IsMasked() && SelLength() == 0) CheckCursor();
}

void TCustomMaskEdit::CMExit(TMessage& Message) {
  if (IsMasked()) ValidateEdit();
  FReEnter = false;
  TCustomEdit::CMExit(Message);
  // The selected character under the caret goes with the focus; the caret
  // stays where it was.
  if (IsMasked() && SelLength() == 1 && !Focused()) SetSelLength(0);
}

void TCustomMaskEdit::CMWantSpecialKey(TMessage& Message) {
  // Esc undoes a changed entry before it can cancel the dialog.
  if (Message.CharCode() == VK_ESCAPE && IsMasked() && Modified()) {
    Message.Result = 1;
    return;
  }
  TCustomEdit::CMWantSpecialKey(Message);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  const int bad = FMask.Validate(EditText());
  if (bad < 0) return;
  TMaskEditState s = State();
  MaskEditLogic::SetCursor(FMask, s, bad);
  SetState(s, false);
  // Back to the edit once the focus change is over (checked in place, the
  // edit still has the focus and nothing comes back).
  if (QLineEdit* e = Editor()) {
    FReEnter = true;
    QTimer::singleShot(0, e, [this] {
      if (Focused() || !CanFocus())
        FReEnter = false;
      else
        SetFocus();
    });
  }
  RaiseMsg<EDBEditError>(SMaskEditErr);
}

void TCustomMaskEdit::Reset() {
  if (!IsMasked() || !Modified()) return;
  TMaskEditState s;
  s.EditText = FOldValue.isEmpty() ? FMask.EmptyEditText() : FOldValue;
  MaskEditLogic::SetCursor(FMask, s, 0);
  SetState(s, false);
  SetModified(false);
}

RTL_CLASS_IMPL(TCustomMaskEdit)
RTL_CLASS_IMPL(TMaskEdit)
