/*
 * Gives a multi-line edit box line-by-line access to its text, scroll bars, word wrap and a caret
 * position in lines. Reads split the whole text at CR LF. Changes to single lines become a
 * position and a length in that text, and Replace carries them out in a fixed order: dataset into
 * edit state, text changed, field written. A whole new text takes the same three steps in
 * SetLinesText. Settings made before the native editor exists are kept and applied once it is
 * created.
 */
#include "dbcontrols/DBMemoEh.h"

#include "dbcontrols/DBControlsConsts.h"
#include "platform/rtl/ScopeGuard.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace {
const QString kBreak = QStringLiteral("\r\n");

// CR LF shrinks to LF first; otherwise its CR would count as a second break. "a\r\nb\rc" becomes
// "a\nb\nc", and then each LF becomes CR LF.
String NormalizeBreaks(String S) {
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  S.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return S.replace(QLatin1Char('\n'), kBreak);
}
}  // namespace

// ---- lines ---------------------------------------------------------------------

QStringList TDBMemoStringsEh::WindowLines() const { return FMemo->Text().split(kBreak); }

int TDBMemoStringsEh::LineStart(int Index) const {
  const QStringList lines = WindowLines();
  int pos = 0;
  for (int i = 0; i < Index && i < lines.size(); ++i) pos += int(lines[i].size() + kBreak.size());
  return pos;
}

// The empty piece after a final break is not counted: "a\r\nb\r\n" splits into three pieces and
// gives 2. An empty text splits into one empty piece and gives 0.
int TDBMemoStringsEh::Count() const {
  const String text = FMemo->Text();
  if (!FMemo->HandleAllocated() && text.isEmpty()) return 0;
  const QStringList lines = text.split(kBreak);
  return int(lines.size()) - (lines.back().isEmpty() ? 1 : 0);
}

String TDBMemoStringsEh::Get(int Index) const {
  const QStringList lines = WindowLines();
  if (Index < 0 || Index >= lines.size()) return String();
  return lines[Index].left(4096);
}

void TDBMemoStringsEh::Replace(int Start, int Length, const String& S) {
  FMemo->SetEditMode();
  FMemo->SetSelStart(Start);
  FMemo->SetSelLength(Length);
  FMemo->SetSelText(S);
  FMemo->PutToFieldAfterChange();
}

// The line's break stays outside the replaced range, so the lines after it keep their numbers
// unless S holds breaks itself.
void TDBMemoStringsEh::Put(int Index, const String& S) {
  const QStringList lines = WindowLines();
  if (Index < 0 || Index >= lines.size()) return;
  Replace(LineStart(Index), int(lines[Index].size()), S);
}

void TDBMemoStringsEh::Insert(int Index, const String& S) {
  if (Index < 0) return;
  const QStringList lines = WindowLines();
  if (Index < lines.size()) {
    Replace(LineStart(Index), 0, S + kBreak);
    return;
  }
  // Past the window's lines: after the last one, when it has text.
  if (Index - 1 >= lines.size() || lines[Index - 1].isEmpty()) return;
  // The break goes in front here: Insert(2, "c") into "a\r\nb" puts "\r\nc" at position 3 + 1 = 4.
  Replace(LineStart(Index - 1) + int(lines[Index - 1].size()), 0, kBreak + S);
}

void TDBMemoStringsEh::Delete(int Index) {
  const QStringList lines = WindowLines();
  if (Index < 0 || Index >= lines.size()) return;
  const int start = LineStart(Index);
  const int length = Index + 1 < lines.size() ? int(lines[Index].size() + kBreak.size()) : int(lines[Index].size());
  Replace(start, length, String());
}

void TDBMemoStringsEh::Clear() { FMemo->Clear(); }

String TDBMemoStringsEh::Text() const { return FMemo->Text(); }

void TDBMemoStringsEh::SetText(const String& Value) {
  const String text = NormalizeBreaks(Value);
  // Compared after the breaks are unified, so a text that differs only in its kind of break does
  // not start an edit.
  if (text == FMemo->Text()) return;
  FMemo->SetLinesText(text);
}

void TDBMemoStringsEh::SetUpdateState(bool Updating) {
  if (QWidget* w = FMemo->NativeWidget()) w->setUpdatesEnabled(!Updating);
  if (!Updating) FMemo->Invalidate();
}

// ---- memo ----------------------------------------------------------------------

TCustomDBMemoEh::TCustomDBMemoEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner), FLines(std::make_unique<TDBMemoStringsEh>(this)) {
  SetMultiLine(true);
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 89);
  SetWantReturns(true);
  TCustomDBEditEh::SetWordWrap(true);
  SetParentBackground(false);
}

void TCustomDBMemoEh::SetLinesText(const String& AText) {
  SetEditMode();
  SetEditTextDirect(AText);
  // Read back because the edit may hold less than it was given. Raising before the write keeps a
  // shortened text out of the field.
  if (Text() != AText) RaiseMsg<EInvalidOperation>(SMemoTextTooLong);
  PutToFieldAfterChange();
  Perform(CM_TEXTCHANGED);
}

void TCustomDBMemoEh::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  ApplyEditorSettings();
}

void TCustomDBMemoEh::SetWordWrap(bool Value) {
  TCustomDBEditEh::SetWordWrap(Value);
  ApplyEditorSettings();
}

void TCustomDBMemoEh::NativeCreated() {
  TCustomDBEditEh::NativeCreated();
  ApplyEditorSettings();
}

void TCustomDBMemoEh::ApplyEditorSettings() {
  QPlainTextEdit* m = MultiLineEditor();
  if (!m) return;
  m->setLineWrapMode(WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  const bool h = FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == ssBoth;
  const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
  m->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  m->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

UINT TCustomDBMemoEh::DialogCode() const {
  UINT code = TCustomDBEditEh::DialogCode();
  if (WantTabs()) code |= DLGC_WANTTAB;
  // With this flag the control claims Enter too; without it the form's default button can have the
  // key.
  if (!WantReturns()) code &= ~UINT(DLGC_WANTALLKEYS);
  return code;
}

void TCustomDBMemoEh::KeyPress(QChar& Key) {
  TCustomDBEditEh::KeyPress(Key);
  if (Key == QChar(13) && !WantReturns()) Key = QChar();
}

TPoint TCustomDBMemoEh::GetCaretPos() const {
  const int start = SelStart();
  const QStringList lines = Text().split(kBreak);
  int pos = 0;
  for (int y = 0; y < lines.size(); ++y) {
    const int end = pos + int(lines[y].size());
    if (start <= end) return TPoint(start - pos, y);
    pos = end + int(kBreak.size());
  }
  return TPoint(0, int(lines.size()) - 1);
}

void TCustomDBMemoEh::SetCaretPos(TPoint Value) {
  const QStringList lines = Text().split(kBreak);
  int pos = 0;
  for (int y = 0; y < Value.Y && y < lines.size(); ++y) pos += int(lines[y].size() + kBreak.size());
  // X is added unchecked, so the caller keeps it within the line.
  SetSelStart(pos + Value.X);
  SetSelLength(0);
}

void TCustomDBMemoEh::SetEditMode() {
  if (ComponentState().Contains(csDesigning) || DataIndepended()) return;
  if (TDataSource* src = DataSource(); src && src->DataSet()) src->DataSet()->Edit();
}

void TCustomDBMemoEh::PutToFieldAfterChange() {
  if (DataPosting()) return;
  // Runs when UpdateData throws: the field's text is loaded again and the exception goes on.
  // Release cancels it after a successful write.
  auto reload = ScopeExit([this] { DataLink()->Reset(); });
  UpdateData();
  reload.Release();
}

RTL_CLASS_IMPL(TDBMemoStringsEh)
RTL_CLASS_IMPL(TCustomDBMemoEh)
RTL_CLASS_IMPL(TDBMemoEh)
