/*
 * Holds the text in its own QTextDocument and the selection in its own QTextCursor, so both
 * outlive the editor widget. The editor is attached to that document when it is created and
 * detached before it goes. Edits arrive through contentsChanged and lead to Change; the editor's
 * cursor signals update FTextCursor, and the selection setters move FTextCursor and show it in the
 * editor. Positions count a paragraph break as one character, while GetText and SelText give it
 * out as CR LF, two characters.
 */
#include "platform/ui/std/Memo.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/DocumentStrings.h"
#include "platform/ui/std/EditMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <type_traits>

namespace {

// Runs Fn on the editor (a QPlainTextEdit or a QTextEdit), when there is one.
template <typename F>
void WithEditor(QWidget* Widget, F&& Fn) {
  // The two editors share these methods by name only, not through a base class, so Fn is a generic
  // lambda and must compile for both. A null widget matches neither cast and Fn is not run.
  if (auto* p = qobject_cast<QPlainTextEdit*>(Widget))
    Fn(p);
  else if (auto* t = qobject_cast<QTextEdit*>(Widget))
    Fn(t);
}

}  // namespace

TCustomMemo::TCustomMemo(TComponent* AOwner, bool RichText)
    : TNativeControl(AOwner), FDocument(std::make_unique<QTextDocument>()) {
  // QPlainTextEdit accepts only a document with this layout; the rich text editor needs the
  // default one.
  if (!RichText) FDocument->setDocumentLayout(new QPlainTextDocumentLayout(FDocument.get()));
  FDocument->setUndoRedoEnabled(true);
  FTextCursor = std::make_unique<QTextCursor>(FDocument.get());
  FLines = std::make_unique<TDocumentStrings>(FDocument.get(), [this](const String& v) { SetText(v); });
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetColor(clWindow);
  QObject::connect(FDocument.get(), &QTextDocument::contentsChanged, FDocument.get(), [this] {
    if (UpdatingNative()) return;
    Change();
  });
}

TCustomMemo::~TCustomMemo() {
  Destroying();
  {
    TNativeUpdate upd(this);
    // The widget may still be there when the document is freed, so it must let go of it first.
    WithEditor(NativeWidget(), [](auto* e) { e->setDocument(nullptr); });
  }
  // The lines and the cursor work on the document: they go first.
  FLines.reset();
  FTextCursor.reset();
  QObject::disconnect(FDocument.get(), nullptr, nullptr, nullptr);
}

// The memo takes over Value and frees the lines it had.
void TCustomMemo::ReplaceLines(std::unique_ptr<TStrings> Value) { FLines = std::move(Value); }

QWidget* TCustomMemo::CreateEditor(QWidget* Parent) { return new QPlainTextEdit(Parent); }

QWidget* TCustomMemo::CreateNative(QWidget* Parent) {
  QWidget* editor = CreateEditor(Parent);
  WithEditor(editor, [this](auto* e) {
    using E = std::remove_pointer_t<decltype(e)>;
    e->setDocument(FDocument.get());  // (the editor frees the document it made itself)
    // The cursor follows the editor's: the selection survives the widget.
    QObject::connect(e, &E::cursorPositionChanged, e, [this, e] {
      *FTextCursor = e->textCursor();
      if (!UpdatingNative()) SelectionChange();
    });
    // Needed besides the signal above: a selection can change by its anchor alone, from 0-5 to
    // 3-5, without the caret moving.
    QObject::connect(e, &E::selectionChanged, e, [this, e] { *FTextCursor = e->textCursor(); });
  });
  return editor;
}

void TCustomMemo::NativeCreated() {
  WithEditor(NativeWidget(), [](auto* e) { e->setTabChangesFocus(false); });
  ApplySettings();
  ShowTextCursor();
}

void TCustomMemo::NativeDestroying() {
  WithEditor(NativeWidget(), [this](auto* e) {
    *FTextCursor = e->textCursor();
    e->setDocument(nullptr);
  });
}

void TCustomMemo::ApplySettings() {
  WithEditor(NativeWidget(), [this](auto* e) {
    using E = std::remove_pointer_t<decltype(e)>;
    // setReadOnly sets interaction flags of its own, so the flags for a read-only memo have to
    // follow it.
    e->setReadOnly(FReadOnly);
    // A read-only memo still moves its caret and selects with the keys.
    if (FReadOnly) e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    e->setLineWrapMode(FWordWrap ? E::WidgetWidth : E::NoWrap);
    e->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // A bar that is not asked for is switched off entirely: ssVertical leaves the horizontal one
    // off even when long lines run past the edge.
    const bool h = FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == ssBoth;
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    const Qt::ScrollBarPolicy shown = ScrollBarsAlwaysShown() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    e->setHorizontalScrollBarPolicy(h ? shown : Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(v ? shown : Qt::ScrollBarAlwaysOff);
  });
  ImeChanged();  // a change of read-only sets Qt's own choice again
}

void TCustomMemo::ShowTextCursor() {
  WithEditor(NativeWidget(), [this](auto* e) { e->setTextCursor(*FTextCursor); });
}

String TCustomMemo::GetText() const {
  String t = FDocument->toPlainText();
  t.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  // Runs once the breaks are all plain line feeds, so each becomes exactly one CR LF.
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

void TCustomMemo::SetTextValue(const String& Value) {
  String v = Value;
  // The pairs go first; otherwise the CR of a CR LF would make a second break. "a\r\nb\rc" becomes
  // three lines.
  v.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  {
    // Silences the contentsChanged handler, so Change runs once, below, when the cursor is back at
    // the start and the modified flag is cleared.
    TNativeUpdate upd(this);
    FDocument->setPlainText(v);
    *FTextCursor = QTextCursor(FDocument.get());
    ShowTextCursor();
  }
  SetModified(false);
  Change();
}

void TCustomMemo::Change() {
  // An OnChange handler that changes the text again comes back here and is stopped, so it cannot
  // recurse.
  if (FInChange) return;
  TValueRestorer inChange(FInChange, true);
  if (OnChange) OnChange(this);
}

int TCustomMemo::SelStart() const { return FTextCursor->selectionStart(); }

void TCustomMemo::SetSelStart(int Value) {
  // characterCount includes the final paragraph mark: "abc" counts 4, so the last position is 3,
  // and an empty document allows only 0. Moving without KeepAnchor drops the selection.
  FTextCursor->setPosition(std::clamp(Value, 0, FDocument->characterCount() - 1));
  ShowTextCursor();
}

int TCustomMemo::SelLength() const { return FTextCursor->selectionEnd() - FTextCursor->selectionStart(); }

void TCustomMemo::SetSelLength(int Value) {
  const int s = FTextCursor->selectionStart();
  FTextCursor->setPosition(s);
  // A negative Value selects to the left: from 5 with -2 the selection is 3 to 5.
  FTextCursor->setPosition(std::clamp(s + Value, 0, FDocument->characterCount() - 1), QTextCursor::KeepAnchor);
  ShowTextCursor();
}

String TCustomMemo::SelText() const {
  String t = FTextCursor->selectedText();
  // Qt marks breaks in selected text with the paragraph separator, so each one makes this string a
  // character longer than SelLength says.
  t.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
  return t;
}

void TCustomMemo::SelectAll() {
  FTextCursor->select(QTextCursor::Document);
  ShowTextCursor();
}

void TCustomMemo::Clear() { SetText(String()); }

void TCustomMemo::Undo() { FDocument->undo(FTextCursor.get()); }

void TCustomMemo::CutToClipboard() {
  if (!FTextCursor->hasSelection() || !EditCanModify()) return;
  CopyToClipboard();
  // The removal reaches Change through contentsChanged, so nothing is raised here.
  FTextCursor->removeSelectedText();
}

void TCustomMemo::CopyToClipboard() {
  if (FTextCursor->hasSelection()) QApplication::clipboard()->setText(SelText());
}

void TCustomMemo::PasteFromClipboard() {
  if (!EditCanModify()) return;
  FTextCursor->insertText(QApplication::clipboard()->text());
}

TPoint TCustomMemo::CaretPos() const {
  const QTextBlock b = FDocument->findBlock(SelStart());
  return TPoint(SelStart() - b.position(), b.blockNumber());
}

int TCustomMemo::LineFromChar(int CharIndex) const {
  return FDocument->findBlock(std::max(0, CharIndex)).blockNumber();
}

int TCustomMemo::LineIndex(int Line) const {
  const QTextBlock b = FDocument->findBlockByNumber(Line);
  return b.isValid() ? b.position() : -1;
}

UINT TCustomMemo::DialogCode() const {
  UINT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  // Without this a dialog may take Enter for its default button.
  if (FWantReturns) code |= DLGC_WANTALLKEYS;
  if (FWantTabs) code |= DLGC_WANTTAB;
  return code;
}

void TCustomMemo::WndProc(TMessage& Message) {
  if (EditClipboardMessage(this, Message)) return;
  switch (Message.Msg) {
    case EM_LINEFROMCHAR:
      // A negative parameter asks about the line where the selection starts.
      Message.Result = LineFromChar(int(Message.WParam) < 0 ? SelStart() : int(Message.WParam));
      return;
    case EM_LINEINDEX:
      Message.Result = LineIndex(int(Message.WParam) < 0 ? LineFromChar(SelStart()) : int(Message.WParam));
      return;
    default: TNativeControl::WndProc(Message);
  }
}

void TCustomMemo::KeyPress(QChar& Key) {
  // The inherited call comes first because it may clear the key, which ends the matter.
  TNativeControl::KeyPress(Key);
  if (Key.isNull()) return;
  const char16_t c = Key.unicode();
  // The keys that change text: printing characters, Backspace, Enter, Tab, Ctrl+V and Ctrl+X.
  // Others, such as Ctrl+C, pass without asking EditCanModify.
  if ((c >= 32 && c != 127) || c == 8 || c == 13 || c == 9 || c == 0x16 || c == 0x18) {
    if (!EditCanModify()) {
      Key = QChar();
      return;
    }
    // Selected characters are about to be replaced and do not count: with a limit of 10, a full
    // memo with 2 selected counts 8 and takes the key.
    if (FMaxLength > 0 && c >= 32 && FDocument->characterCount() - 1 - SelLength() >= FMaxLength) Key = QChar();
    if (c == 13 && !FWantReturns) Key = QChar();
    if (c == 9 && !FWantTabs) Key = QChar();
    // A key refused above leaves the flag as it was.
    if (!Key.isNull()) FModified = true;
  }
}

RTL_CLASS_IMPL(TCustomMemo)
RTL_CLASS_IMPL(TMemo)
