// TDateTimePicker: typing, stepping and the keys of the calendar.
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/DateTimePickerText.h"
#include "platform/ui/std/MaskEditLogic.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>

namespace {

// The typed text (blank places as spaces) with the selection.
TMaskEditState EditorState(const QLineEdit* E, TDateTimeKind Kind) {
  TMaskEditState s;
  s.EditText = PickerText::Typed(Kind, E->text());
  // With nothing selected the range is empty at the caret. The callers work on this copy, and
  // their changes reach the widget through SetEdited.
  s.SelStart = E->hasSelectedText() ? E->selectionStart() : E->cursorPosition();
  s.SelLength = E->hasSelectedText() ? int(E->selectedText().size()) : 0;
  return s;
}

}  // namespace

void TDateTimePicker::StepAtCaret(bool Up) {
  QLineEdit* e = Editor();
  if (!e || !e->isEnabled()) return;
  if (FDateFormat == dfLong && FKind == dtkDate) {
    // The long date is not typed: the day steps.
    const TDateTime value = FDateTime + (Up ? 1 : -1);
    // At a limit the step is refused, not cut to the limit.
    if (!PickerText::InRange(FKind, value, FMinDate, FMaxDate)) return;
    TakeValue(value);
    // TakeValue leaves the text alone, so the new day has to be shown here.
    ShowValue();
    return;
  }
  const TMaskEditState s = EditorState(e, FKind);
  PickerText::TElement element{};
  const String text = PickerText::Step(FKind, s.EditText, s.SelStart, Up, element);
  // Selecting the whole stepped element keeps the caret in it, so pressing the key again steps the
  // same one.
  SetEdited(text, element.Pos, element.Length);
}

void TDateTimePicker::SelectNextElement() {
  QLineEdit* e = Editor();
  if (!e) return;
  // One past the element at the caret; after the last one this equals kElementCount, and the
  // selection wraps to the first.
  const int at = PickerText::ElementAt(FKind, EditorState(e, FKind).SelStart) + 1;
  const PickerText::TElement& next = PickerText::Elements(FKind)[at < PickerText::kElementCount ? at : 0];
  SelectRange(next.Pos, next.Length);
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TNativeControl::KeyDown(Key, Shift);
  QLineEdit* e = Editor();
  // The inherited call comes first and may set Key to 0, which means the key is already dealt
  // with. The code below marks its own keys the same way; a key left as it is goes on to the line
  // edit.
  if (Key == 0 || !e || !e->isEnabled()) return;
  // Alt+Down (or Alt+Up) and F4 drop the calendar down, as the arrow does.
  const bool altArrow = (Key == VK_DOWN || Key == VK_UP) && Shift == TShiftState{ssAlt};
  if (altArrow || (Key == VK_F4 && Shift.Empty())) {
    // For a time there is no calendar, but the key is still used up.
    if (FKind == dtkDate) DropDown();
    Key = 0;
    return;
  }
  if (Shift.Contains(ssAlt)) return;
  const TEditMask& mask = PickerText::Mask(FKind);
  // A long date is shown but not typed; a time is typed in either format.
  const bool typed = FDateFormat == dfShort || FKind == dtkTime;
  TMaskEditState s = EditorState(e, FKind);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      if (!Shift.Empty()) return;
      StepAtCaret(Key == VK_UP);
      Key = 0;
      return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
      // With Shift (and Ctrl) the line selects and jumps as usual.
      if (!typed || Shift.Contains(ssShift) || Shift.Contains(ssCtrl)) return;
      MaskEditLogic::MoveCaret(mask, s, Key);
      SelectRange(s.SelStart, s.SelLength);
      Key = 0;
      return;
    case VK_DELETE:
    case VK_BACK: {
      const bool back = Key == VK_BACK;
      // Cleared before the typed test, so the line edit cannot delete from a long date by itself.
      Key = 0;
      if (!typed) return;
      // Shift+Delete cuts: the copy is made first, because DeleteChar changes s.
      if (!back && Shift.Contains(ssShift) && s.SelLength > 0)
        QApplication::clipboard()->setText(s.EditText.mid(s.SelStart, s.SelLength).trimmed());
      const bool done = back ? MaskEditLogic::Backspace(mask, s) : MaskEditLogic::DeleteChar(mask, s);
      if (done) SetEdited(s.EditText, s.SelStart, s.SelLength);
      return;
    }
    case VK_INSERT:
      if (Shift == TShiftState{ssShift}) {
        // Used up even when the paste is refused, so the line edit does not paste past the mask.
        Key = 0;
        if (typed && MaskEditLogic::Paste(mask, s, QApplication::clipboard()->text()))
          SetEdited(s.EditText, s.SelStart, s.SelLength);
      }
      return;
    case VK_RETURN:
      // The text typed is checked as the picker is left.
      if (!TextIsValue()) {
        // Cleared first, since ValidateText may leave by raising.
        Key = 0;
        ValidateText();
      }
      return;
    case VK_ESCAPE:
      if (!TextIsValue()) {
        Key = 0;
        ShowValue();
        SelectRange(0, typed ? 1 : 0);
      }
      return;
    default: return;
  }
}

void TDateTimePicker::KeyPress(QChar& Key) {
  TNativeControl::KeyPress(Key);  // OnKeyPress
  QLineEdit* e = Editor();
  if (Key.isNull() || !e) return;
  const char16_t c = Key.unicode();
  const TEditMask& mask = PickerText::Mask(FKind);
  const bool typed = FDateFormat == dfShort || FKind == dtkTime;
  TMaskEditState s = EditorState(e, FKind);
  // For a long date Key is left as it is, and the line edit does the copying.
  if (c == 3) {  // Ctrl+C: what is typed, without the letters of blank places
    if (!typed) return;
    if (s.SelLength > 0) QApplication::clipboard()->setText(s.EditText.mid(s.SelStart, s.SelLength).trimmed());
    Key = QChar();
    return;
  }
  // From here on the character is used up whatever happens, so the line edit does not insert it
  // and the text changes through SetEdited.
  Key = QChar();
  if (!e->isEnabled()) return;
  if (c == 1) {  // Ctrl+A: what is typed next replaces the whole text
    SelectRange(0, int(s.EditText.size()));
    return;
  }
  if (!typed) {
    // A printable character is refused with a beep; control characters pass silently.
    if (c >= 32) QApplication::beep();
    return;
  }
  switch (c) {
    case 0x16:  // Ctrl+V
      if (MaskEditLogic::Paste(mask, s, QApplication::clipboard()->text()))
        SetEdited(s.EditText, s.SelStart, s.SelLength);
      else
        QApplication::beep();
      return;
    case 0x18:  // Ctrl+X
      if (s.SelLength > 0) {
        QApplication::clipboard()->setText(s.EditText.mid(s.SelStart, s.SelLength).trimmed());
        // Blanks the places instead of removing them, so the separators stay put; the clipboard
        // copy has to come before.
        mask.ClearRange(s.EditText, s.SelStart, s.SelLength);
        MaskEditLogic::SetCursor(mask, s, s.SelStart);
        SetEdited(s.EditText, s.SelStart, s.SelLength);
      }
      return;
    default: break;
  }
  // Control characters such as Backspace, Enter and Esc end here without a beep; KeyDown deals
  // with those keys.
  if (c < 32 || c == 127) return;
  // A separator moves on to the next element.
  if (QStringLiteral(".,/:").contains(QChar(c))) {
    SelectNextElement();
    return;
  }
  // InputChar edits the copy and reports whether the character was accepted; a refused one leaves
  // the widget's text alone.
  if (MaskEditLogic::InputChar(mask, s, QChar(c)))
    SetEdited(s.EditText, s.SelStart, s.SelLength);
  else
    QApplication::beep();
}

void TDateTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TNativeControl::MouseUp(Button, Shift, X, Y);
  QLineEdit* e = Editor();
  if (!e || (FDateFormat == dfLong && FKind == dtkDate)) return;
  // After the line has placed the caret: it shows as the character it
  // stands on, selected.
  QTimer::singleShot(0, e, [this, e] {
    // A range selected by dragging stays as the user made it.
    if (!e->hasFocus() || e->hasSelectedText()) return;
    TMaskEditState s = EditorState(e, FKind);
    // A click behind the text puts the caret past the last place, so it is moved back onto it.
    MaskEditLogic::SetCursor(PickerText::Mask(FKind), s,
                             std::min(s.SelStart, PickerText::Mask(FKind).Length() - 1));
    SelectRange(s.SelStart, s.SelLength);
  });
}
