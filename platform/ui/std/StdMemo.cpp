// TCustomMemo over QPlainTextEdit; its Lines are the document's paragraphs.
#include "platform/ui/std/StdCtrls.h"

#include "platform/ui/std/DocumentStrings.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>


// The memo owns the document, not the editor, so the text can be read and changed without a widget
// and outlives it.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TNativeControl(AOwner), FDocument(new QTextDocument()) {
  // QPlainTextEdit accepts only documents with this kind of layout.
  FDocument->setDocumentLayout(new QPlainTextDocumentLayout(FDocument));
  FDocument->setUndoRedoEnabled(true);
  FLines = std::make_unique<TDocumentStrings>(FDocument, [this](const String& v) { SetText(v); });
  SetBounds(0, 0, 185, 89);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  QObject::connect(FDocument, &QTextDocument::contentsChanged, FDocument, [this] {
    // The signal comes from the document, so edits are also reported while there is no editor.
    // SetTextValue suppresses it and reports once itself.
    if (UpdatingNative()) return;
    Change();
  });
}

// The order matters: the editor lets go of the document, then FLines, which uses it, goes. The
// signals are cut so that no OnChange runs, and only then is the document deleted.
TCustomMemo::~TCustomMemo() {
  Destroying();
  if (QPlainTextEdit* e = Editor()) {
    TNativeUpdate upd(this);
    e->setDocument(nullptr);
  }
  FLines.reset();
  QObject::disconnect(FDocument, nullptr, nullptr, nullptr);
  delete FDocument;
}

QPlainTextEdit* TCustomMemo::Editor() const { return static_cast<QPlainTextEdit*>(NativeWidget()); }

QWidget* TCustomMemo::CreateNative(QWidget* Parent) {
  auto* e = new QPlainTextEdit(Parent);
  e->setDocument(FDocument);  // (the editor frees the document it made itself)
  return e;
}

void TCustomMemo::NativeCreated() {
  QPlainTextEdit* e = Editor();
  e->setReadOnly(FReadOnly);
  e->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  e->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  e->setTabChangesFocus(false);
  SetScrollBars(FScrollBars);
  QTextCursor c(FDocument);
  // characterCount() includes the final paragraph mark, so the last valid position is one less: an
  // empty document has count 1 and position 0.
  c.setPosition(std::min(FSelStart, FDocument->characterCount() - 1));
  e->setTextCursor(c);
}

void TCustomMemo::NativeDestroying() {
  // The selection must be read first, because detaching the document gives the editor a fresh
  // cursor.
  FSelStart = SelStart();
  FSelLength = SelLength();
  Editor()->setDocument(nullptr);
}

// Line breaks leave as CR LF, but selection positions count each break as one character. In "ab",
// break, "cd", the "c" is at position 3 in the document and at index 4 in this text.
String TCustomMemo::GetText() const {
  String t = FDocument->toPlainText();
  t.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

void TCustomMemo::SetTextValue(const String& Value) {
  String v = Value;
  // The pairs are reduced first; a lone CR rule applied before would turn "a\r\nb" into two
  // breaks.
  v.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  {
    TNativeUpdate upd(this);
    FDocument->setPlainText(v);
  }
  FModified = false;
  Change();
}

void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

void TCustomMemo::Change() {
  // Keeps a handler that edits the memo from being called again for its own change.
  if (FInChange) return;
  const QScopedValueRollback<bool> inChange(FInChange, true);
  if (OnChange) OnChange(this);
}

void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (QPlainTextEdit* e = Editor()) e->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  if (QPlainTextEdit* e = Editor()) {
    const bool h = Value == TScrollStyle::ssHorizontal || Value == ssBoth;
    const bool v = Value == ssVertical || Value == ssBoth;
    e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
}

void TCustomMemo::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (QPlainTextEdit* e = Editor()) e->setReadOnly(Value);
}

void TCustomMemo::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  if (QPlainTextEdit* e = Editor()) e->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TCustomMemo::SelStart() const {
  QPlainTextEdit* e = Editor();
  return e ? e->textCursor().selectionStart() : FSelStart;
}

void TCustomMemo::SetSelStart(int Value) {
  Value = std::clamp(Value, 0, FDocument->characterCount() - 1);
  FSelStart = Value;
  FSelLength = 0;
  if (QPlainTextEdit* e = Editor()) {
    QTextCursor c = e->textCursor();
    c.setPosition(Value);
    e->setTextCursor(c);
  }
}

int TCustomMemo::SelLength() const {
  QPlainTextEdit* e = Editor();
  if (!e) return FSelLength;
  const QTextCursor c = e->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

void TCustomMemo::SetSelLength(int Value) {
  const int s = SelStart();
  // A negative value selects backwards: from 4, a value of -3 gives end 1, stored as start 1 and
  // length 3. The cursor keeps its anchor at 4 and the caret goes to 1.
  const int end = std::clamp(s + Value, 0, FDocument->characterCount() - 1);
  FSelStart = std::min(s, end);
  FSelLength = std::abs(end - s);
  if (QPlainTextEdit* e = Editor()) {
    QTextCursor c = e->textCursor();
    c.setPosition(s);
    c.setPosition(end, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
  }
}

void TCustomMemo::SelectAll() {
  // Goes first, because SetSelLength measures from the current start.
  SetSelStart(0);
  SetSelLength(FDocument->characterCount() - 1);
}

void TCustomMemo::Clear() { SetText(String()); }

// Column and row count from 0, and the row is the paragraph, so wrapped lines do not add to it.
// With "ab" and "cd" as paragraphs, position 4 gives column 1, row 1. With a selection, its start
// is used.
TPoint TCustomMemo::CaretPos() const {
  const QTextBlock b = FDocument->findBlock(SelStart());
  return TPoint(SelStart() - b.position(), b.blockNumber());
}

UINT TCustomMemo::DialogCode() const {
  UINT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  // Enter and Tab are claimed only if the memo wants them; KeyPress drops the same two characters
  // under the same flags.
  if (FWantReturns) code |= DLGC_WANTALLKEYS;
  if (FWantTabs) code |= DLGC_WANTTAB;
  return code;
}

void TCustomMemo::KeyPress(QChar& Key) {
  TNativeControl::KeyPress(Key);
  if (Key.isNull()) return;
  const char16_t c = Key.unicode();
  if ((c >= 32 && c != 127) || c == 8 || c == 13 || c == 9 || c == 0x16 || c == 0x18) {
    if (!EditCanModify()) {
      Key = QChar();
      return;
    }
    // Selected text is subtracted because typing replaces it: with a limit of 10 and 10 characters
    // present, a key is dropped, but with 2 of them selected the count is 8 and it passes.
    if (FMaxLength > 0 && c >= 32 && FDocument->characterCount() - 1 - SelLength() >= FMaxLength) Key = QChar();
    if (c == 13 && !FWantReturns) Key = QChar();
    if (c == 9 && !FWantTabs) Key = QChar();
    // Only a key that got through the tests above marks the memo as modified.
    if (!Key.isNull()) FModified = true;
  }
}
