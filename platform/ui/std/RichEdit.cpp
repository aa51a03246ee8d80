// TCustomRichEdit over QTextEdit, reading and writing RTF with our codec.
#include "platform/ui/std/ComCtrls.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/std/DocumentStrings.h"
#include "platform/ui/std/Rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Lines that load and save RTF unless the edit is in plain-text mode.
class TRichEditStrings : public TDocumentStrings {
 public:
  explicit TRichEditStrings(TCustomRichEdit* Edit)
      : TDocumentStrings(Edit->Document(), [Edit](const String& v) { Edit->SetText(v); }), FEdit(Edit) {}

  void LoadFromStream(TStream* Stream) override {
    if (!Stream) throw EReadError(QStringLiteral("Stream read error"));
    const QByteArray data = Stream->ReadAll();
    if (!FEdit->PlainText() && IsRtfText(data)) FEdit->SetRtfText(data);
    else {
      Stream->SetPosition(Stream->Position() - data.size());
      TDocumentStrings::LoadFromStream(Stream);
    }
    FEdit->SetModified(false);
  }

  void SaveToStream(TStream* Stream) const override {
    if (!Stream) throw EWriteError(QStringLiteral("Stream write error"));
    if (FEdit->PlainText()) TDocumentStrings::SaveToStream(Stream);
    else Stream->WriteBuffer(FEdit->RtfText());
  }

 private:
  TCustomRichEdit* FEdit;
};

}  // namespace

// ---- TTextAttributes -------------------------------------------------------------

namespace {
QTextCharFormat CharFormatOf(TCustomRichEdit* E) { return E->Cursor()->charFormat(); }

void MergeChar(TCustomRichEdit* E, const QTextCharFormat& F) {
  QTextCursor* c = E->Cursor();
  if (c->hasSelection()) c->mergeCharFormat(F);
  // What is typed next takes it too.
  QTextCharFormat next = c->charFormat();
  next.merge(F);
  c->setCharFormat(next);
  if (auto* ed = qobject_cast<QTextEdit*>(E->NativeWidget())) ed->setTextCursor(*c);
}
}  // namespace

String TTextAttributes::Name() const {
  const QStringList f = CharFormatOf(FOwner).fontFamilies().toStringList();
  return f.isEmpty() ? FOwner->Document()->defaultFont().family() : f.first();
}

void TTextAttributes::SetName(const String& Value) {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{Value});
  MergeChar(FOwner, f);
}

int TTextAttributes::Size() const {
  const QTextCharFormat f = CharFormatOf(FOwner);
  const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                              : FOwner->Document()->defaultFont().pointSizeF();
  return int(std::lround(pt));
}

void TTextAttributes::SetSize(int Value) {
  if (Value <= 0) return;
  QTextCharFormat f;
  f.setFontPointSize(Value);
  MergeChar(FOwner, f);
}

int TTextAttributes::Height() const { return -MulDiv(Size(), 96, 72); }

void TTextAttributes::SetHeight(int Value) { SetSize(MulDiv(std::abs(Value), 72, 96)); }

TFontStyles TTextAttributes::Style() const {
  const QTextCharFormat f = CharFormatOf(FOwner);
  TFontStyles s;
  if (f.fontWeight() >= QFont::DemiBold) s.Include(fsBold);
  if (f.fontItalic()) s.Include(fsItalic);
  if (f.fontUnderline()) s.Include(fsUnderline);
  if (f.fontStrikeOut()) s.Include(fsStrikeOut);
  return s;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
  QTextCharFormat f;
  f.setFontWeight(Value.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(Value.Contains(fsItalic));
  f.setFontUnderline(Value.Contains(fsUnderline));
  f.setFontStrikeOut(Value.Contains(fsStrikeOut));
  MergeChar(FOwner, f);
}

TColor TTextAttributes::Color() const {
  const QTextCharFormat f = CharFormatOf(FOwner);
  if (!f.hasProperty(QTextFormat::ForegroundBrush)) return clWindowText;
  return FromQColor(f.foreground().color());
}

void TTextAttributes::SetColor(TColor Value) {
  QTextCharFormat f;
  f.setForeground(ToQColor(Value));
  MergeChar(FOwner, f);
}

void TTextAttributes::Assign(TPersistent* Source) {
  if (auto* a = dynamic_cast<TTextAttributes*>(Source)) {
    SetName(a->Name());
    SetSize(a->Size());
    SetStyle(a->Style());
    SetColor(a->Color());
    return;
  }
  if (auto* font = dynamic_cast<TFont*>(Source)) {
    SetName(font->Name());
    SetSize(font->Size());
    SetStyle(font->Style());
    SetColor(font->Color());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TParaAttributes ----------------------------------------------------------------

namespace {
QTextBlockFormat BlockOf(TCustomRichEdit* E) { return E->Cursor()->blockFormat(); }

void MergeBlock(TCustomRichEdit* E, const QTextBlockFormat& F) {
  E->Cursor()->mergeBlockFormat(F);
  if (auto* ed = qobject_cast<QTextEdit*>(E->NativeWidget())) ed->setTextCursor(*E->Cursor());
}

// Points and document pixels (96 dpi).
int PixelsToPoints(double Px) { return int(std::lround(Px * 0.75)); }
double PointsToPixels(int Pt) { return Pt / 0.75; }
}  // namespace

TAlignment TParaAttributes::Alignment() const {
  const Qt::Alignment a = BlockOf(FOwner).alignment();
  if (a & Qt::AlignHCenter) return taCenter;
  if (a & Qt::AlignRight) return taRightJustify;
  return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment Value) {
  QTextBlockFormat f;
  f.setAlignment(Value == taCenter ? Qt::AlignHCenter : Value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
  MergeBlock(FOwner, f);
}

int TParaAttributes::FirstIndent() const {
  // The desktop's first indent is where the first line starts; the left
  // indent is counted from there.
  const QTextBlockFormat f = BlockOf(FOwner);
  return PixelsToPoints(f.leftMargin() + f.textIndent());
}

void TParaAttributes::SetFirstIndent(int Value) {
  const int left = LeftIndent();
  QTextBlockFormat f;
  f.setLeftMargin(PointsToPixels(Value + left));
  f.setTextIndent(PointsToPixels(-left));
  MergeBlock(FOwner, f);
}

int TParaAttributes::LeftIndent() const { return -PixelsToPoints(BlockOf(FOwner).textIndent()); }

void TParaAttributes::SetLeftIndent(int Value) {
  const int first = FirstIndent();
  QTextBlockFormat f;
  f.setLeftMargin(PointsToPixels(first + Value));
  f.setTextIndent(PointsToPixels(-Value));
  MergeBlock(FOwner, f);
}

int TParaAttributes::RightIndent() const { return PixelsToPoints(BlockOf(FOwner).rightMargin()); }

void TParaAttributes::SetRightIndent(int Value) {
  QTextBlockFormat f;
  f.setRightMargin(PointsToPixels(Value));
  MergeBlock(FOwner, f);
}

TNumberingStyle TParaAttributes::Numbering() const {
  return FOwner->Cursor()->currentList() ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle Value) {
  QTextCursor* c = FOwner->Cursor();
  if (Value == nsBullet) {
    if (!c->currentList()) {
      QTextListFormat lf;
      lf.setStyle(QTextListFormat::ListDisc);
      lf.setIndent(1);
      c->createList(lf);
    }
  } else if (QTextList* l = c->currentList()) {
    QTextBlock b = c->block();
    l->remove(b);
    QTextBlockFormat f = c->blockFormat();
    f.setIndent(0);
    c->setBlockFormat(f);
  }
  if (auto* ed = qobject_cast<QTextEdit*>(FOwner->NativeWidget())) ed->setTextCursor(*c);
}

// ---- TCustomRichEdit ---------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TNativeControl(AOwner), FDocument(new QTextDocument()), FCursor(std::make_unique<QTextCursor>(FDocument)) {
  SetBounds(0, 0, 185, 89);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FLines = std::make_unique<TRichEditStrings>(this);
  FSelAttributes = std::make_unique<TTextAttributes>(this);
  FParagraph = std::make_unique<TParaAttributes>(this);
  QObject::connect(FDocument, &QTextDocument::contentsChanged, FDocument, [this] {
    if (!UpdatingNative() && OnChange) OnChange(this);
  });
}

TCustomRichEdit::~TCustomRichEdit() {
  Destroying();
  if (QTextEdit* e = Editor()) {
    TNativeUpdate upd(this);
    e->setDocument(nullptr);
  }
  FLines.reset();
  FCursor.reset();
  QObject::disconnect(FDocument, nullptr, nullptr, nullptr);
  delete FDocument;
}

QTextEdit* TCustomRichEdit::Editor() const { return static_cast<QTextEdit*>(NativeWidget()); }

QWidget* TCustomRichEdit::CreateNative(QWidget* Parent) {
  auto* e = new QTextEdit(Parent);
  e->setDocument(FDocument);  // (the editor frees the document it made itself)
  e->setAcceptRichText(true);
  QObject::connect(e, &QTextEdit::cursorPositionChanged, e, [this, e] {
    *FCursor = e->textCursor();
    if (!UpdatingNative() && OnSelectionChange) OnSelectionChange(this);
  });
  QObject::connect(e, &QTextEdit::selectionChanged, e, [this, e] { *FCursor = e->textCursor(); });
  return e;
}

void TCustomRichEdit::NativeCreated() {
  QTextEdit* e = Editor();
  e->setReadOnly(FReadOnly);
  e->setTabChangesFocus(!FWantTabs);
  SetScrollBars(FScrollBars);
  e->setTextCursor(*FCursor);
}

void TCustomRichEdit::NativeDestroying() {
  *FCursor = Editor()->textCursor();
  Editor()->setDocument(nullptr);
}

String TCustomRichEdit::GetText() const {
  String t = FDocument->toPlainText();
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

void TCustomRichEdit::SetTextValue(const String& Value) {
  String v = Value;
  v.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  FDocument->setPlainText(v);
  *FCursor = QTextCursor(FDocument);
  FDocument->setModified(false);
}

QByteArray TCustomRichEdit::RtfText() const { return DocumentToRtf(FDocument); }

void TCustomRichEdit::SetRtfText(const QByteArray& Data) {
  if (IsRtfText(Data)) RtfToDocument(Data, FDocument);
  else SetTextValue(AnsiToUnicode(Data));
  *FCursor = QTextCursor(FDocument);
  if (QTextEdit* e = Editor()) e->setTextCursor(*FCursor);
  FDocument->setModified(false);
}

bool TCustomRichEdit::Modified() const { return FDocument->isModified(); }

void TCustomRichEdit::SetModified(bool Value) { FDocument->setModified(Value); }

void TCustomRichEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (QTextEdit* e = Editor()) e->setReadOnly(Value);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  if (QTextEdit* e = Editor()) {
    const bool h = Value == TScrollStyle::ssHorizontal || Value == ssBoth;
    const bool v = Value == ssVertical || Value == ssBoth;
    e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }
}

int TCustomRichEdit::SelStart() const { return FCursor->selectionStart(); }

void TCustomRichEdit::SetSelStart(int Value) {
  FCursor->setPosition(std::clamp(Value, 0, FDocument->characterCount() - 1));
  if (QTextEdit* e = Editor()) e->setTextCursor(*FCursor);
}

int TCustomRichEdit::SelLength() const { return FCursor->selectionEnd() - FCursor->selectionStart(); }

void TCustomRichEdit::SetSelLength(int Value) {
  const int s = FCursor->selectionStart();
  FCursor->setPosition(s);
  FCursor->setPosition(std::clamp(s + Value, 0, FDocument->characterCount() - 1), QTextCursor::KeepAnchor);
  if (QTextEdit* e = Editor()) e->setTextCursor(*FCursor);
}

String TCustomRichEdit::SelText() const {
  String t = FCursor->selectedText();
  t.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
  return t;
}

void TCustomRichEdit::SelectAll() {
  FCursor->select(QTextCursor::Document);
  if (QTextEdit* e = Editor()) e->setTextCursor(*FCursor);
}

void TCustomRichEdit::Clear() { SetText(String()); }

void TCustomRichEdit::Undo() { FDocument->undo(FCursor.get()); }

void TCustomRichEdit::CutToClipboard() {
  if (FReadOnly || !FCursor->hasSelection()) return;
  CopyToClipboard();
  FCursor->removeSelectedText();
}

void TCustomRichEdit::CopyToClipboard() {
  if (FCursor->hasSelection()) QApplication::clipboard()->setText(SelText());
}

void TCustomRichEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  FCursor->insertText(QApplication::clipboard()->text());
}

int TCustomRichEdit::LineFromChar(int CharIndex) const {
  return FDocument->findBlock(std::max(0, CharIndex)).blockNumber();
}

int TCustomRichEdit::LineIndex(int Line) const {
  const QTextBlock b = FDocument->findBlockByNumber(Line);
  return b.isValid() ? b.position() : -1;
}

UINT TCustomRichEdit::DialogCode() const {
  UINT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  if (FWantReturns) code |= DLGC_WANTALLKEYS;
  if (FWantTabs) code |= DLGC_WANTTAB;
  return code;
}

void TCustomRichEdit::KeyPress(QChar& Key) {
  TNativeControl::KeyPress(Key);
  if (Key.unicode() == 13 && !FWantReturns) Key = QChar();
  if (Key.unicode() == 9 && !FWantTabs) Key = QChar();
}

void TCustomRichEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case EM_UNDO:
    case WM_UNDO:
      Undo();
      Message.Result = 1;
      return;
    case EM_LINEFROMCHAR:
      Message.Result = LineFromChar(int(Message.WParam) < 0 ? SelStart() : int(Message.WParam));
      return;
    case EM_LINEINDEX:
      Message.Result = LineIndex(int(Message.WParam) < 0 ? LineFromChar(SelStart()) : int(Message.WParam));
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
    default:
      TNativeControl::WndProc(Message);
  }
}

void TCustomRichEdit::Print(const String& Caption) {
  const QString name = QPrinterInfo::defaultPrinterName();
  if (name.isEmpty()) throw EPrinterError(QStringLiteral("There is no default printer currently selected"));
  QPrinter printer;
  printer.setPrinterName(name);
  printer.setDocName(Caption);
  FDocument->print(&printer);
}

String GetRichEditTextAsRtfText(TCustomRichEdit* RichEdit) {
  return String::fromLatin1(RichEdit->RtfText());
}

void SetRichEditTextAsRtfText(TCustomRichEdit* RichEdit, const String& Data) {
  if (IsRtfText(Data)) RichEdit->SetRtfText(Data.toLatin1());
  else RichEdit->SetText(Data);
}
