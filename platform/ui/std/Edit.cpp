/*
 * Runs an edit control on top of a Qt widget, either a QLineEdit or, in multi-line mode, a
 * QPlainTextEdit. While there is no widget, text and selection live in the control's own fields;
 * once there is one, the getters read the widget. Text set from code goes in under TNativeUpdate,
 * which silences the widget's signals, and Change is then called by hand; typed text reaches
 * Change through those signals. Positions given to callers count a line break as two characters,
 * so multi-line code converts them on the way in and out. Edit-control messages are translated in
 * WndProc into calls of the same public methods.
 */
#include "platform/ui/std/Edit.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/EditMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {
Qt::Alignment EditAlignment(TAlignment Value) {
  switch (Value) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// A multi-line editor keeps its lines apart with LF; the edit's text and
// positions count a line break as CR LF.
String PlainToCrLf(QString S) { return S.replace(QLatin1Char('\n'), QLatin1String("\r\n")); }
QString CrLfToPlain(QString S) {
  // The pair has to go first; otherwise each CR LF would turn into two line breaks.
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  S.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return S;
}
// One line's text with each line break (CR LF, LF or CR) a space.
QString LineBreaksAsSpaces(QString S) {
  S.replace(QLatin1String("\r\n"), QLatin1String(" "));
  S.replace(QLatin1Char('\r'), QLatin1Char(' '));
  S.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return S;
}
// Adds one for each line break before Pos: in "ab\ncd" the plain position 3 (before "c") is text
// position 4.
int PlainToTextPos(const QString& Plain, int Pos) {
  Pos = std::clamp(Pos, 0, int(Plain.size()));
  return Pos + int(Plain.left(Pos).count(QLatin1Char('\n')));
}
// The way back from PlainToTextPos: for "ab\ncd" text position 4 gives 3. A position between CR
// and LF, here 3, also lands after the break, and one past the end gives the end.
int TextToPlainPos(const QString& Plain, int Pos) {
  int t = 0;
  for (int i = 0; i < Plain.size(); ++i) {
    if (t >= Pos) return i;
    t += Plain[i] == QLatin1Char('\n') ? 2 : 1;
  }
  return int(Plain.size());
}
}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  FAutoSize = true;
  SetControlStyle(ControlStyle() + csSetCaption);
}

TCustomEdit::~TCustomEdit() = default;

// Editor and MultiLineEditor look at the widget that really exists, not at FMultiLine. At most one
// of them is non-null, and both are null without a widget; the other methods choose their branch
// by this.
QLineEdit* TCustomEdit::Editor() const { return qobject_cast<QLineEdit*>(NativeWidget()); }

QPlainTextEdit* TCustomEdit::MultiLineEditor() const { return qobject_cast<QPlainTextEdit*>(NativeWidget()); }

void TCustomEdit::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  // The flag changes while the old widget is still there, so its text must be read by the widget's
  // type and not by this flag.
  FMultiLine = Value;
  if (HandleAllocated()) RecreateWnd();
}

QWidget* TCustomEdit::CreateNative(QWidget* Parent) {
  if (FMultiLine) {
    auto* m = new QPlainTextEdit(Parent);
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [this] {
      // Text put in by code under TNativeUpdate must not count as a user's change; whoever set it
      // reports it.
      if (UpdatingNative()) return;
      SetModified(true);
      Change();
    });
    return m;
  }
  auto* e = new QLineEdit(Parent);
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString&) {
    if (UpdatingNative()) return;
    Change();
  });
  // Qt sends textEdited only for the user's edits, while textChanged also follows setText. That is
  // why Modified is set here, and why the setText below does not call this handler again.
  QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString& Text) {
    SetModified(true);
    // A line break pasted into one line would be kept without being shown
    // (and printed where the value goes): it becomes a space.
    if (!Text.contains(QLatin1Char('\n')) && !Text.contains(QLatin1Char('\r'))) return;
    // The caret is measured on the cleaned text before it, since a CR LF shrinks to one space:
    // behind "a\r\nb" it moves from 4 to 3.
    const int cursor = int(LineBreaksAsSpaces(Text.left(e->cursorPosition())).size());
    e->setText(LineBreaksAsSpaces(Text));
    e->setCursorPosition(cursor);
  });
  return e;
}

void TCustomEdit::NativeCreated() {
  if (QPlainTextEdit* m = MultiLineEditor()) {
    ApplySettings();
    {
      TNativeUpdate upd(this);
      m->setPlainText(CrLfToPlain(FText));
    }
    SetSelStart(FSelStart);
    SetSelLength(FSelLength);
    return;
  }
  QLineEdit* e = Editor();
  e->setMaxLength(EditorMaxLength());
  ApplySettings();
  e->setText(FText);
  e->setSelection(FSelStart, FSelLength);
  // With nothing selected, FSelStart is the place the caret had.
  if (FSelLength == 0) e->setCursorPosition(FSelStart);
  AdjustHeight();
}

// Has to run while the widget still exists, because GetText, SelStart and SelLength read from it.
// Afterwards the same getters answer from the fields filled here.
void TCustomEdit::NativeDestroying() {
  FText = GetText();
  KeepSelection(SelStart(), SelLength());
}

// Puts the look and behaviour settings onto the current widget in one go. The property setters
// call it on each change and NativeCreated calls it for a new widget, so without a widget it can
// simply do nothing.
void TCustomEdit::ApplySettings() {
  if (QPlainTextEdit* m = MultiLineEditor()) {
    m->setReadOnly(FReadOnly);
    // Read-only text still takes the caret keys (a bound memo is read-only
    // until its record is edited, and the user moves in it before typing).
    if (FReadOnly) m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    QTextOption option = m->document()->defaultTextOption();
    option.setAlignment(EditAlignment(FAlignment) & Qt::AlignHorizontal_Mask);
    m->document()->setDefaultTextOption(option);
    ImeChanged();  // a change of read-only sets Qt's own choice again
    return;
  }
  QLineEdit* e = Editor();
  if (!e) return;
  // Only whether a password character is set matters here; which character masks the text is left
  // to Qt.
  e->setEchoMode(FPasswordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
  e->setReadOnly(FReadOnly);
  e->setFrame(FBorderStyle != bsNone);
  e->setAlignment(EditAlignment(FAlignment));
  e->setTextMargins(FMarginLeft, 0, FMarginRight, 0);
  ImeChanged();  // a change of read-only sets Qt's own choice again
}

void TCustomEdit::KeepSelection(int Start, int Length) {
  FSelStart = Start;
  FSelLength = Length;
}

String TCustomEdit::GetText() const {
  if (QPlainTextEdit* m = MultiLineEditor()) return PlainToCrLf(m->toPlainText());
  return Editor() ? Editor()->text() : FText;
}

// Raises no OnChange itself, since TNativeUpdate holds the signals back; a caller that wants the
// event calls Change, as SetTextValue does.
void TCustomEdit::SetNativeText(const String& Text) {
  if (QPlainTextEdit* m = MultiLineEditor()) {
    TNativeUpdate upd(this);
    m->setPlainText(CrLfToPlain(Text));
  } else if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    // MaxLength limits typing only: a longer value from code is kept whole.
    e->setMaxLength(std::max(EditorMaxLength(), int(Text.size())));
    e->setText(Text);
  } else {
    FText = Text;
  }
}

void TCustomEdit::SetTextValue(const String& Value) {
  SetNativeText(Value);
  // A text assigned by code starts out unmodified, and this comes before Change so that an
  // OnChange handler already sees it so.
  SetModified(false);
  KeepSelection(0, 0);
  Change();
}

void TCustomEdit::Change() {
  // A handler that sets the text again would otherwise call itself without end; changes made
  // inside OnChange raise no second event.
  if (FInChange) return;
  TValueRestorer inChange(FInChange, true);
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetMaxLength(int Value) {
  // A negative length becomes 0, which means no limit of the control's own: EditorMaxLength then
  // gives the widget 32767.
  FMaxLength = std::max(0, Value);
  ApplyMaxLength();
}

void TCustomEdit::ApplyMaxLength() {
  if (QLineEdit* e = Editor()) e->setMaxLength(EditorMaxLength());
}

// Converts the text already there, while KeyPress takes care of letters typed later. Going back to
// ecNormal leaves the text as it stands, since the earlier case is not kept.
void TCustomEdit::CharCaseChanged() {
  if (FCharCase == ecUpperCase)
    SetText(GetText().toUpper());
  else if (FCharCase == ecLowerCase)
    SetText(GetText().toLower());
}

void TCustomEdit::SetAutoSize(bool Value) {
  TNativeControl::SetAutoSize(Value);
  AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
  // A multi-line edit keeps the height it was given; only one line has a natural height.
  if (!AutoSize() || FMultiLine) return;
  QFontMetrics fm(Font()->Handle());
  // Text height plus the frame, as the desktop's edits size themselves.
  const int h = fm.height() + (FBorderStyle == bsNone ? 2 : 8);
  if (h != Height()) SetHeight(h);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TNativeControl::CMFontChanged(Message);
  AdjustHeight();
}

void TCustomEdit::BorderStyleChanged() {
  ApplySettings();
  AdjustHeight();
}

int TCustomEdit::SelStart() const {
  if (QPlainTextEdit* m = MultiLineEditor()) return PlainToTextPos(m->toPlainText(), m->textCursor().selectionStart());
  QLineEdit* e = Editor();
  if (!e) return FSelStart;
  // The caret may stand at either end of a selection, so the lower end is asked for; without a
  // selection Qt has no start to give and the caret is the position.
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

// Moves the caret and drops the selection, so a caller that wants a range sets SelStart first and
// SelLength after it. Values outside the text are pulled to its nearest end.
void TCustomEdit::SetSelStart(int Value) {
  Value = std::clamp(Value, 0, int(GetText().size()));
  if (QPlainTextEdit* m = MultiLineEditor()) {
    TNativeUpdate upd(this);
    QTextCursor c = m->textCursor();
    c.setPosition(TextToPlainPos(m->toPlainText(), Value));
    m->setTextCursor(c);
  } else if (QLineEdit* e = Editor()) {
    TNativeUpdate upd(this);
    e->deselect();
    e->setCursorPosition(Value);
  }
  FSelStart = Value;
  FSelLength = 0;
}

int TCustomEdit::CaretPos() const {
  if (QPlainTextEdit* m = MultiLineEditor()) return PlainToTextPos(m->toPlainText(), m->textCursor().position());
  if (QLineEdit* e = Editor()) return e->cursorPosition();
  // Without a widget the direction of a selection is not known, and the caret is taken to be at
  // its upper end.
  return FSelStart + std::max(0, FSelLength);
}

int TCustomEdit::SelLength() const {
  if (QPlainTextEdit* m = MultiLineEditor()) {
    const QTextCursor c = m->textCursor();
    const QString plain = m->toPlainText();
    // Both ends are converted before subtracting, so a line break inside the selection counts as
    // two: "b\nc" has length 4.
    return PlainToTextPos(plain, c.selectionEnd()) - PlainToTextPos(plain, c.selectionStart());
  }
  QLineEdit* e = Editor();
  if (!e) return FSelLength;
  return e->selectedText().size();
}

void TCustomEdit::SetSelLength(int Value) {
  const int start = SelStart();
  const int len = int(GetText().size());
  // A negative Value selects to the left. From start 5 with -3 the end is 2: the caret goes to 2,
  // and the fields keep start 2 and length 3.
  const int end = std::clamp(start + Value, 0, len);
  if (QPlainTextEdit* m = MultiLineEditor()) {
    TNativeUpdate upd(this);
    const QString plain = m->toPlainText();
    QTextCursor c = m->textCursor();
    // The first call sets the anchor and the second moves only the caret, so the caret ends at
    // `end` even when that lies to the left.
    c.setPosition(TextToPlainPos(plain, start));
    c.setPosition(TextToPlainPos(plain, end), QTextCursor::KeepAnchor);
    m->setTextCursor(c);
  } else if (QLineEdit* e = Editor()) {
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

// Replaces the selection, or inserts at the caret when there is none, and counts as a modification
// even when called from code. With a widget, its signals lead to Change, so TNativeUpdate is not
// used around the replacement.
void TCustomEdit::SetSelText(const String& Value) {
  const String t = GetText();
  const int s = SelStart();
  const String n = t.left(s) + Value + t.mid(s + SelLength());
  if (QPlainTextEdit* m = MultiLineEditor()) {
    m->textCursor().insertText(CrLfToPlain(Value));
    SetSelStart(s + int(Value.size()));
  } else if (QLineEdit* e = Editor()) {
    e->setText(n);
    e->setCursorPosition(s + int(Value.size()));
  } else {
    FText = n;
    // No widget means no signal, so the change has to be reported here.
    Change();
  }
  SetModified(true);
  KeepSelection(s + int(Value.size()), 0);
}

void TCustomEdit::SelectAll() {
  if (QPlainTextEdit* m = MultiLineEditor()) m->selectAll();
  if (QLineEdit* e = Editor()) e->selectAll();
  KeepSelection(0, int(GetText().size()));
}

void TCustomEdit::ClearSelection() {
  // The test keeps an empty selection from setting Modified.
  if (SelLength() > 0) SetSelText(String());
}

void TCustomEdit::Clear() { SetText(String()); }

void TCustomEdit::Undo() {
  if (QPlainTextEdit* m = MultiLineEditor()) m->undo();
  if (QLineEdit* e = Editor()) e->undo();
}

bool TCustomEdit::CanUndo() const {
  if (QPlainTextEdit* m = MultiLineEditor()) return m->document()->isUndoAvailable();
  return Editor() && Editor()->isUndoAvailable();
}

void TCustomEdit::CopyToClipboard() {
  if (SelLength() > 0 && FPasswordChar.isNull()) QApplication::clipboard()->setText(SelText());
}

void TCustomEdit::CutToClipboard() {
  // Masked text must not reach the clipboard, so cutting it is refused altogether. EditCanModify
  // is asked last, only when there is something to cut.
  if (SelLength() == 0 || !FPasswordChar.isNull() || !EditCanModify()) return;
  // Copied before it is cleared, since SelText reads the selection that ClearSelection removes.
  QApplication::clipboard()->setText(SelText());
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (!EditCanModify()) return;
  String t = QApplication::clipboard()->text();
  t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  SetSelText(t);
}

void TCustomEdit::SetTextMargins(int Left, int Right) {
  FMarginLeft = std::max(0, Left);
  FMarginRight = std::max(0, Right);
  ApplySettings();
}

TRect TCustomEdit::EditRect() const {
  const TRect r = ClientRect();
  return TRect(r.Left + FMarginLeft, r.Top, r.Right - FMarginRight, r.Bottom);
}

void TCustomEdit::KeyPress(QChar& Key) {
  // The inherited method comes first; if it takes the key by making it null, nothing more is done
  // with it.
  TNativeControl::KeyPress(Key);
  if (Key.isNull()) return;
  const bool typing = Key.unicode() >= 32 && Key.unicode() != 127;
  // Printable characters and three control characters count as changing the text. EditCanModify
  // stands last so that it is asked only for those; an override may do more than read a flag.
  if ((typing || Key == QChar(8) || Key == QChar(0x16) || Key == QChar(0x18)) && !EditCanModify()) {
    Key = QChar();
    return;
  }
  if (typing && FCharCase == ecUpperCase)
    Key = Key.toUpper();
  else if (typing && FCharCase == ecLowerCase)
    Key = Key.toLower();
}

void TCustomEdit::CMEnter(TMessage& Message) {
  // A single-line edit entered by the keyboard or from code selects its
  // text; a multi-line one never does (the desktop's memo keeps the caret),
  // nor does an edit a mouse press is focusing: the press puts the caret.
  // Under a window manager the focus of a window activated by a click may
  // come only after the click, and a memo selected whole then would lose its
  // text to the next key.
  const bool pressed = ControlState().Contains(csLButtonDown) || (QApplication::mouseButtons() & Qt::LeftButton);
  if (FAutoSelect && !FMultiLine && !pressed) SelectAll();
  TNativeControl::CMEnter(Message);
}

void TCustomEdit::WndProc(TMessage& Message) {
  // Undo, cut, copy and paste are answered here first, so the switch below need not handle them.
  if (EditClipboardMessage(this, Message)) return;
  switch (Message.Msg) {
    case EM_GETSEL: {
      const int s = SelStart(), e = s + SelLength();
      // Either pointer may be null. The result packs both positions into 16 bits each, so in a
      // text longer than 65535 characters only the pointers give them whole.
      if (Message.WParam) *reinterpret_cast<int*>(Message.WParam) = s;
      if (Message.LParam) *reinterpret_cast<int*>(Message.LParam) = e;
      Message.Result = MAKELPARAM(s, e);
      return;
    }
    case EM_SETSEL: {
      const int s = int(Message.WParam), e = int(Message.LParam);
      // A negative start only drops the selection; a negative end means the end of the text, so 0
      // and -1 select everything. An end below the start, such as 5 and 2, gives length -3 and
      // leaves the caret at 2.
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
      // Only the left and right sides count. In an edit 121 wide, a rectangle from 4 to 100 gives
      // margins of 4 and 21.
      if (const TRect* r = reinterpret_cast<const TRect*>(Message.LParam))
        SetTextMargins(r->Left, ClientWidth() - r->Right);
      return;
    case EM_GETRECT:
      if (TRect* r = reinterpret_cast<TRect*>(Message.LParam)) *r = EditRect();
      return;
    case EM_SETMARGINS:
      // Bit 1 of WParam picks the left margin (low word) and bit 2 the right one (high word); a
      // side not picked keeps its value.
      SetTextMargins(Message.WParam & 1 ? int(Message.LParam & 0xFFFF) : FMarginLeft,
                     Message.WParam & 2 ? int((Message.LParam >> 16) & 0xFFFF) : FMarginRight);
      return;
    case EM_CHARFROMPOS: {
      int pos = int(GetText().size());
      if (QLineEdit* e = Editor())
        pos = e->cursorPositionAt(QPoint(int(int16_t(Message.LParam & 0xFFFF)), int(int16_t(Message.LParam >> 16))));
      Message.Result = pos;
      return;
    }
    case EM_GETMODIFY: Message.Result = Modified(); return;
    case EM_SETMODIFY: SetModified(Message.WParam != 0); return;
    case EM_SETREADONLY:
      SetReadOnly(Message.WParam != 0);
      Message.Result = 1;
      return;
    case EM_LIMITTEXT: SetMaxLength(int(Message.WParam)); return;
    case EM_REPLACESEL:
      // LParam points to a String object, not to a character buffer, so the sender must be code of
      // this program.
      if (const String* s = reinterpret_cast<const String*>(Message.LParam)) SetSelText(*s);
      return;
    case EM_CANUNDO: Message.Result = CanUndo(); return;
    case EM_SCROLLCARET: return;
    case WM_CLEAR:
      // ClearSelection does not ask whether the text may change, so the message has to;
      // CutToClipboard and PasteFromClipboard ask for themselves.
      if (EditCanModify()) ClearSelection();
      return;
    default: TNativeControl::WndProc(Message);
  }
}

RTL_CLASS_IMPL(TCustomEdit)
RTL_CLASS_IMPL(TEdit)
