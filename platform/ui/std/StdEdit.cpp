// TCustomEdit and TCustomMaskEdit over QLineEdit.
#include "platform/ui/std/StdCtrls.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

// ---- TCustomEdit --------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FAutoSize = true;
  FControlStyle.Include(csSetCaption);
}

TCustomEdit::~TCustomEdit() = default;

QLineEdit* TCustomEdit::Editor() const { return static_cast<QLineEdit*>(NativeWidget()); }

// The widget is the context object of both connections, so they end with it. textChanged also
// fires for changes made by code, which is why it checks UpdatingNative(); textEdited fires for
// user edits alone, so that handler can set FModified without a check.
QWidget* TCustomEdit::CreateNative(QWidget* Parent) {
  auto* e = new QLineEdit(Parent);
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString&) {
    if (UpdatingNative()) return;
    Change();
  });
  QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) { FModified = true; });
  return e;
}

void TCustomEdit::NativeCreated() {
  // The fields hold the state while there is no widget; from here on the widget holds the text and
  // selection.
  QLineEdit* e = Editor();
  // A limit of 0 means none was set, and 32767 is QLineEdit's own default.
  e->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  e->setEchoMode(FPasswordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
  e->setReadOnly(FReadOnly);
  e->setFrame(FBorderStyle != bsNone);
  e->setAlignment(FAlignment == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                  : FAlignment == taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                               : Qt::AlignLeft | Qt::AlignVCenter);
  e->setTextMargins(FMarginLeft, 0, FMarginRight, 0);
  e->setText(FText);
  // The selection goes in after the text because setText moves the caret to the end and drops any
  // selection.
  e->setSelection(FSelStart, FSelLength);
  if (FSelLength == 0) e->setCursorPosition(FSelStart);
  AdjustHeight();
}

// Runs while the widget still exists: SelStart() and SelLength() read from it, and the saved
// values are what NativeCreated puts into the next widget.
void TCustomEdit::NativeDestroying() {
  FText = Editor()->text();
  FSelStart = SelStart();
  FSelLength = SelLength();
}

// With a widget its text is the current one and FText may be stale, so code should read through
// here and not from the field.
String TCustomEdit::GetText() const { return NativeWidget() ? Editor()->text() : FText; }

// Writes the text without reporting it: the TNativeUpdate scope keeps the textChanged handler
// quiet, and callers such as SetTextValue call Change() themselves.
void TCustomEdit::SetNativeText(const String& Text) {
  if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    // MaxLength limits typing only: a longer value from code is kept whole.
    if (e->maxLength() < Text.size()) e->setMaxLength(int(Text.size()));
    else if (FMaxLength > 0 && !dynamic_cast<TCustomMaskEdit*>(this)) e->setMaxLength(FMaxLength);
    e->setText(Text);
  } else {
    FText = Text;
  }
}

// An assignment from code counts as unmodified and calls Change() even if the new text equals the
// old one.
void TCustomEdit::SetTextValue(const String& Value) {
  SetNativeText(Value);
  FModified = false;
  FSelStart = 0;
  FSelLength = 0;
  Change();
}

void TCustomEdit::Change() {
  // An OnChange handler that assigns the text again would otherwise call itself without end. The
  // rollback clears the flag even when the handler throws.
  if (FInChange) return;
  const QScopedValueRollback<bool> inChange(FInChange, true);
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetMaxLength(int Value) {
  // Negative limits are stored as 0, which means no limit.
  FMaxLength = std::max(0, Value);
  if (QLineEdit* e = Editor()) e->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

// Converts the text already present once; later typing is converted in KeyPress. Any other case
// setting leaves the present text as it is.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (Value == FCharCase) return;
  FCharCase = Value;
  if (Value == ecUpperCase) SetText(GetText().toUpper());
  else if (Value == ecLowerCase) SetText(GetText().toLower());
}

// Only whether the character is null matters here: QLineEdit draws a mask character of its own
// choice. The stored character also blocks copying and cutting.
void TCustomEdit::SetPasswordChar(QChar Value) {
  FPasswordChar = Value;
  if (QLineEdit* e = Editor()) e->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomEdit::SetAutoSize(bool Value) {
  TNativeControl::SetAutoSize(Value);
  AdjustHeight();
}

// Called whenever the font, the border or the auto-size flag changes. With a font height of 15 the
// edit becomes 23 high with a border and 17 without one. The height is set only if it differs,
// which spares a needless resize.
void TCustomEdit::AdjustHeight() {
  if (!FAutoSize) return;
  QFontMetrics fm(Font()->Handle());
  // Text height plus the frame, as the desktop's edits size themselves.
  const int h = fm.height() + (FBorderStyle == bsNone ? 2 : 8);
  if (h != Height()) SetHeight(h);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  // The inherited handler goes first, so the height is measured after the font change has been
  // processed.
  TNativeControl::CMFontChanged(Message);
  AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  if (QLineEdit* e = Editor()) e->setFrame(Value != bsNone);
  AdjustHeight();
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (QLineEdit* e = Editor()) e->setReadOnly(Value);
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (QLineEdit* e = Editor())
    e->setAlignment(Value == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                    : Value == taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                            : Qt::AlignLeft | Qt::AlignVCenter);
}

// With a selection this is its left end, wherever the caret stands; without one it is the caret
// position.
int TCustomEdit::SelStart() const {
  QLineEdit* e = Editor();
  if (!e) return FSelStart;
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

// Moving the start also collapses the selection, so code that wants a range sets the start first
// and the length afterwards.
void TCustomEdit::SetSelStart(int Value) {
  Value = std::clamp(Value, 0, int(GetText().size()));
  if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    e->deselect();
    e->setCursorPosition(Value);
  }
  FSelStart = Value;
  FSelLength = 0;
}

int TCustomEdit::SelLength() const {
  QLineEdit* e = Editor();
  if (!e) return FSelLength;
  return e->selectedText().size();
}

// A negative length selects backwards from the current start. From start 5, a value of -2 gives
// end 3, stored as start 3 and length 2. A length past the end is cut: start 5 with value 10 in an
// 8-character text selects 3.
void TCustomEdit::SetSelLength(int Value) {
  const int start = SelStart();
  const int len = int(GetText().size());
  const int end = std::clamp(start + Value, 0, len);
  if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    if (end == start) {
      e->deselect();
      e->setCursorPosition(start);
    } else {
      e->setSelection(start, end - start);  // the caret ends at `end`
    }
  }
  FSelStart = std::min(start, end);
  FSelLength = std::abs(end - start);
}

String TCustomEdit::SelText() const { return GetText().mid(SelStart(), SelLength()); }

// Replaces the selection, or inserts at the caret if there is none, and leaves the caret behind
// the new text. In "abcdef" with start 2 and length 3, the value "X" gives "abXf" and caret 3.
void TCustomEdit::SetSelText(const String& Value) {
  const String t = GetText();
  const int s = SelStart();
  const String n = t.left(s) + Value + t.mid(s + SelLength());
  if (QLineEdit* e = Editor()) {
    // There is no TNativeUpdate here on purpose of the flow: textChanged calls Change(), so only
    // the branch without a widget has to call it directly.
    e->setText(n);
    e->setCursorPosition(s + int(Value.size()));
  } else {
    FText = n;
    Change();
  }
  FModified = true;
  FSelStart = s + int(Value.size());
  FSelLength = 0;
}

// The fields are set as well, so that the selection is remembered when no widget exists yet.
void TCustomEdit::SelectAll() {
  if (QLineEdit* e = Editor()) e->selectAll();
  FSelStart = 0;
  FSelLength = int(GetText().size());
}

void TCustomEdit::ClearSelection() {
  // Without this test an empty selection would still set FModified through SetSelText.
  if (SelLength() > 0) SetSelText(String());
}

void TCustomEdit::Clear() { SetText(String()); }

void TCustomEdit::Undo() {
  if (QLineEdit* e = Editor()) e->undo();
}

bool TCustomEdit::CanUndo() const { return Editor() && Editor()->isUndoAvailable(); }

void TCustomEdit::CopyToClipboard() {
  // Text behind a password character is kept off the clipboard; CutToClipboard applies the same
  // rule.
  if (SelLength() > 0 && FPasswordChar.isNull()) QApplication::clipboard()->setText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (SelLength() == 0 || !FPasswordChar.isNull() || !EditCanModify()) return;
  // The copy has to come first, since ClearSelection removes the text that SelText() returns.
  QApplication::clipboard()->setText(SelText());
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (!EditCanModify()) return;
  String t = QApplication::clipboard()->text();
  // A single-line edit cannot show line breaks, so each becomes one space. The pair is replaced
  // first: otherwise "a\r\nb" would keep its carriage return next to the space.
  t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  SetSelText(t);
}

void TCustomEdit::SetTextMargins(int Left, int Right) {
  FMarginLeft = std::max(0, Left);
  FMarginRight = std::max(0, Right);
  if (QLineEdit* e = Editor()) e->setTextMargins(FMarginLeft, 0, FMarginRight, 0);
}

// The margins narrow the client area at the left and right only; top and bottom stay as they are.
TRect TCustomEdit::EditRect() const {
  const TRect r = ClientRect();
  return TRect(r.Left + FMarginLeft, r.Top, r.Right - FMarginRight, r.Bottom);
}

void TCustomEdit::KeyPress(QChar& Key) {
  // The inherited call may clear the key, and then nothing is left to do here.
  TNativeControl::KeyPress(Key);
  if (Key.isNull()) return;
  const bool typing = Key.unicode() >= 32 && Key.unicode() != 127;
  // Besides printable characters, Backspace (8), Ctrl+V (0x16) and Ctrl+X (0x18) change the text
  // and need EditCanModify(). Other control keys, such as Ctrl+C, pass even when editing is
  // refused. A null key tells the caller that the key is used up.
  if ((typing || Key == QChar(8) || Key == QChar(0x16) || Key == QChar(0x18)) && !EditCanModify()) {
    Key = QChar();
    return;
  }
  if (typing && FCharCase == ecUpperCase) Key = Key.toUpper();
  else if (typing && FCharCase == ecLowerCase) Key = Key.toLower();
}

void TCustomEdit::CMEnter(TMessage& Message) {
  // When a left click brings the focus, selecting everything would override the caret position the
  // user clicked on.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
  TNativeControl::CMEnter(Message);
}

// Maps the edit control messages onto the methods above, so that code which sends messages and
// code which calls methods share one state. The pointers carried in WParam and LParam are used
// directly and must be valid in this process.
void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case EM_GETSEL: {
      const int s = SelStart(), e = s + SelLength();
      // Both out pointers are optional. The result packs the same two positions into 16-bit
      // halves, so only the pointers carry larger values in full.
      if (Message.WParam) *reinterpret_cast<int*>(Message.WParam) = s;
      if (Message.LParam) *reinterpret_cast<int*>(Message.LParam) = e;
      Message.Result = MAKELPARAM(s, e);
      return;
    }
    case EM_SETSEL: {
      const int s = int(Message.WParam), e = int(Message.LParam);
      // A negative start only drops the selection, leaving the caret at its former start. A
      // negative end means the end of the text: start 2 and end -1 in a 10-character text select 8
      // characters, and 0 with -1 selects all.
      if (s < 0) {
        SetSelStart(SelStart());
      } else {
        SetSelStart(s);
        SetSelLength((e < 0 ? int(GetText().size()) : e) - s);
      }
      return;
    }
    case EM_SETRECTNP:
    case EM_SETRECT:
      // Only the horizontal sides are used. With a client width of 100, a rectangle from 4 to 90
      // becomes margins of 4 and 10. EM_GETRECT answers from the same margins.
      if (const TRect* r = reinterpret_cast<const TRect*>(Message.LParam))
        SetTextMargins(r->Left, ClientWidth() - r->Right);
      return;
    case EM_GETRECT:
      if (TRect* r = reinterpret_cast<TRect*>(Message.LParam)) *r = EditRect();
      return;
    case EM_SETMARGINS:
      // Bit 1 of WParam selects the left margin, in the low word, and bit 2 the right one, in the
      // high word. A side whose bit is not set keeps its margin.
      SetTextMargins(Message.WParam & 1 ? int(Message.LParam & 0xFFFF) : FMarginLeft,
                     Message.WParam & 2 ? int((Message.LParam >> 16) & 0xFFFF) : FMarginRight);
      return;
    case EM_CHARFROMPOS: {
      // Without a widget there is nothing to measure, and the answer is the end of the text. The
      // casts to int16_t keep the sign of points left of or above the edit: 0xFFFE is -2.
      int pos = int(GetText().size());
      if (QLineEdit* e = Editor())
        pos = e->cursorPositionAt(QPoint(int(int16_t(Message.LParam & 0xFFFF)), int(int16_t(Message.LParam >> 16))));
      Message.Result = pos;
      return;
    }
    case EM_GETMODIFY:
      Message.Result = FModified;
      return;
    case EM_SETMODIFY:
      FModified = Message.WParam != 0;
      return;
    case EM_SETREADONLY:
      SetReadOnly(Message.WParam != 0);
      Message.Result = 1;
      return;
    case EM_LIMITTEXT:
      SetMaxLength(int(Message.WParam));
      return;
    case EM_REPLACESEL:
      // LParam points to a String object here, not to a character buffer.
      if (const String* s = reinterpret_cast<const String*>(Message.LParam)) SetSelText(*s);
      return;
    case EM_UNDO:
    case WM_UNDO:
      Undo();
      Message.Result = 1;
      return;
    case EM_CANUNDO:
      Message.Result = CanUndo();
      return;
    case EM_SCROLLCARET:
      return;
    case WM_CUT:
      CutToClipboard();
      return;
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_PASTE:
      PasteFromClipboard();
      return;
    case WM_CLEAR:
      // ClearSelection does not ask whether editing is allowed, so the message has to.
      if (EditCanModify()) ClearSelection();
      return;
    default:
      TNativeControl::WndProc(Message);
  }
}

// ---- TCustomMaskEdit ----------------------------------------------------------

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  // The value must be taken out with the old mask before FMask is replaced; the new mask could not
  // read text laid out for the old one.
  const String value = IsMasked() ? FMask.TextFromEditText(EditText()) : GetText();
  FEditMask = Value;
  FMask = TEditMask(Value);
  if (IsMasked()) {
    if (QLineEdit* e = Editor()) e->setMaxLength(FMask.Length());
    SetNativeText(FMask.EditTextFromText(value));
  } else {
    if (QLineEdit* e = Editor()) e->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    // Leaving a mask can leave nothing but blanks behind, and these count as an empty text.
    SetNativeText(value.trimmed().isEmpty() ? String() : value);
  }
  FModified = false;
  Change();
}

// The qualified call is needed: GetText() is overridden here and itself calls EditText(), so a
// plain call would recurse without end.
String TCustomMaskEdit::EditText() const { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(const String& Value) {
  String v = Value;
  // Taking the text out of the mask and putting it back brings the value into the mask's own
  // layout, so the comparison below sees like with like.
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
  if (!IsMasked()) {
    TCustomEdit::SetTextValue(Value);
    return;
  }
  SetNativeText(FMask.EditTextFromText(Value));
  FModified = false;
  FSelStart = FSelLength = 0;
  Change();
}

void TCustomMaskEdit::SetMaxLength(int Value) {
  if (!IsMasked()) {
    TCustomEdit::SetMaxLength(Value);
    return;
  }
  // The value is only remembered; SetEditMask applies it once the mask is removed.
  FMaxLength = std::max(0, Value);  // the mask decides the length
}

void TCustomMaskEdit::NativeCreated() {
  TCustomEdit::NativeCreated();
  if (IsMasked()) Editor()->setMaxLength(FMask.Length());
}

// The MaskEditLogic functions work on this copy. Nothing reaches the edit until SetState writes it
// back, so a rejected key or paste can simply drop it.
TMaskEditState TCustomMaskEdit::State() const {
  TMaskEditState s;
  s.EditText = EditText();
  s.SelStart = SelStart();
  s.SelLength = SelLength();
  return s;
}

// Writes a state back and reports it only if the text differs; a mere caret move fires no
// OnChange. UserEdit decides whether a changed text also counts as modified.
void TCustomMaskEdit::SetState(const TMaskEditState& S, bool UserEdit) {
  // Has to be worked out before the write, since EditText() reads the widget.
  const bool changed = S.EditText != EditText();
  if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    if (changed) e->setText(S.EditText);
    // The caret stands on the selected character, at its start.
    if (S.SelLength > 0) e->setSelection(S.SelStart + S.SelLength, -S.SelLength);
    else {
      e->deselect();
      e->setCursorPosition(S.SelStart);
    }
  } else {
    FText = S.EditText;
  }
  FSelStart = S.SelStart;
  FSelLength = S.SelLength;
  if (changed) {
    if (UserEdit) FModified = true;
    Change();
  }
}

void TCustomMaskEdit::CheckCursor() {
  if (!IsMasked() || !Editor()) return;
  TMaskEditState s = State();
  // An existing selection is left alone, so dragging with the mouse or selecting on entry is not
  // undone.
  if (s.SelLength == 0) {
    MaskEditLogic::SetCursor(FMask, s, s.SelStart);
    SetState(s, false);
  }
}

void TCustomMaskEdit::Beep() { QApplication::beep(); }

// Setting Key to 0 uses the key up, so that the widget does not act on it a second time. Keys not
// handled here keep their value and go on.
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
    case VK_DOWN:
      Key = 0;
      return;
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
        // The state is written back only if the logic changed something, but the key is used up
        // either way.
        if (done) SetState(s, true);
      }
      Key = 0;
      return;
    default:
      return;
  }
}

void TCustomMaskEdit::KeyPress(QChar& Key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(Key);
    return;
  }
  // Bypasses TCustomEdit::KeyPress, because the modify check and the case conversion are done
  // below, on the character given to the mask.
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
      if (FCharCase == ecUpperCase) ch = ch.toUpper();
      else if (FCharCase == ecLowerCase) ch = ch.toLower();
      if (MaskEditLogic::InputChar(FMask, s, ch)) SetState(s, true);
      else Beep();
    }
  }
  // The widget must not insert the character itself, as the mask has already placed or refused it.
  // Backspace ends here too, since KeyDown has dealt with it.
  Key = QChar();
}

// While a mask is set, paste, cut and clear go through a mask state; other messages, and all of
// them without a mask, take the inherited path.
void TCustomMaskEdit::WndProc(TMessage& Message) {
  if (IsMasked()) {
    switch (Message.Msg) {
      case WM_PASTE:
        if (EditCanModify()) {
          TMaskEditState s = State();
          if (MaskEditLogic::Paste(FMask, s, QApplication::clipboard()->text())) SetState(s, true);
          else Beep();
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
      default:
        break;
    }
  }
  TCustomEdit::WndProc(Message);
}

void TCustomMaskEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  // The widget is the timer's context, so the call is dropped if the widget is destroyed before
  // the event loop gets to it.
  if (IsMasked() && Editor()) {
    // After the widget has placed the caret.
    QTimer::singleShot(0, Editor(), [this] { CheckCursor(); });
  }
}

void TCustomMaskEdit::CMEnter(TMessage& Message) {
  // Remembered before the inherited handling, as the text Reset() goes back to.
  if (IsMasked()) FOldValue = EditText();
  TCustomEdit::CMEnter(Message);
  if (IsMasked() && SelLength() == 0) CheckCursor();
}

void TCustomMaskEdit::CMExit(TMessage& Message) {
  // ValidateEdit throws on an incomplete entry, and then the inherited exit handling does not run.
  if (IsMasked()) ValidateEdit();
  TCustomEdit::CMExit(Message);
}

void TCustomMaskEdit::CMWantSpecialKey(TMessage& Message) {
  // Esc undoes a changed entry before it can cancel the dialog.
  if (Message.CharCode() == VK_ESCAPE && IsMasked() && FModified) {
    Message.Result = 1;
    return;
  }
  TCustomEdit::CMWantSpecialKey(Message);
}

void TCustomMaskEdit::ValidateEdit() {
  // An entry the user has not changed is not checked, so passing through a field does not raise an
  // error.
  if (!IsMasked() || !FModified) return;
  const int bad = FMask.Validate(EditText());
  // A negative result means that the text fits the mask; otherwise it is the position to which the
  // caret is sent.
  if (bad < 0) return;
  TMaskEditState s = State();
  MaskEditLogic::SetCursor(FMask, s, bad);
  SetState(s, false);
  // Back to the edit once the focus change is over.
  if (QLineEdit* e = Editor())
    QTimer::singleShot(0, e, [this] {
      if (CanFocus()) SetFocus();
    });
  throw EDBEditError(QString::fromUtf8(SMaskEditErr));
}

void TCustomMaskEdit::Reset() {
  if (!IsMasked() || !FModified) return;
  TMaskEditState s;
  // Without a remembered text the edit goes back to the mask's empty form.
  s.EditText = FOldValue.isEmpty() ? FMask.EmptyEditText() : FOldValue;
  MaskEditLogic::SetCursor(FMask, s, 0);
  SetState(s, false);
  // Cleared last, after SetState has restored the text with UserEdit off.
  FModified = false;
}
