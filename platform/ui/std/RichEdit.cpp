/*
 * Gives a memo rich text. The QTextDocument holds text and formats, and the two attribute objects
 * read and write them at the edit's own QTextCursor. A setter such as SetStyle builds a format,
 * calls FormatChanging before the document is touched, merges the format through that cursor, and
 * hands the cursor to the QTextEdit when there is one. RTF goes in and out through SetRtfText and
 * RtfText; the Lines object chooses between RTF and plain text when it loads and saves.
 */
#include "platform/ui/std/RichEdit.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/std/DocumentStrings.h"
#include "platform/ui/std/Rtf.h"
#include "platform/ui/std/StdConsts.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace {

// Lines that load and save RTF unless the edit is in plain-text mode.
class TRichEditStrings : public TDocumentStrings {
 public:
  explicit TRichEditStrings(TCustomRichEdit* Edit)
      : TDocumentStrings(Edit->Document(), [Edit](const String& v) { Edit->SetText(v); }), FEdit(Edit) {}

  void LoadFromStream(TStream* Stream) override {
    if (!Stream) RaiseMsg<EReadError>(SReadError);
    const QByteArray data = Stream->ReadAll();
    if (!FEdit->PlainText() && IsRtfText(data))
      FEdit->SetRtfText(data);
    else {
      // ReadAll has moved past the data, so the position goes back by its size for the plain-text
      // loader to read the same bytes.
      Stream->SetPosition(Stream->Position() - data.size());
      TDocumentStrings::LoadFromStream(Stream);
    }
    FEdit->SetModified(false);
  }

  void SaveToStream(TStream* Stream) const override {
    if (!Stream) RaiseMsg<EWriteError>(SWriteError);
    if (FEdit->PlainText())
      TDocumentStrings::SaveToStream(Stream);
    else
      Stream->WriteBuffer(FEdit->RtfText());
  }

 private:
  TCustomRichEdit* FEdit;
};

}  // namespace

// ---- TTextAttributes -------------------------------------------------------------

namespace {
QTextCharFormat CharFormatOf(TCustomRichEdit* E) { return E->TextCursor()->charFormat(); }

void MergeChar(TCustomRichEdit* E, const QTextCharFormat& F) {
  E->FormatChanging(false);
  QTextCursor* c = E->TextCursor();
  if (c->hasSelection()) c->mergeCharFormat(F);
  // What is typed next takes it too.
  QTextCharFormat next = c->charFormat();
  next.merge(F);
  c->setCharFormat(next);
  // QTextEdit works on its own copy of the cursor: unless the changed one is handed back, typing
  // goes on in the old format.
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
  const double pt =
      f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : FOwner->Document()->defaultFont().pointSizeF();
  return int(std::lround(pt));
}

void TTextAttributes::SetSize(int Value) {
  if (Value <= 0) return;
  QTextCharFormat f;
  f.setFontPointSize(Value);
  MergeChar(FOwner, f);
}

// Negative, as in Windows font heights that measure the character without its leading: Size 12
// gives -16 pixels at 96 dpi.
int TTextAttributes::Height() const { return -MulDiv(Size(), 96, 72); }

// Either sign is taken: 16 and -16 both give 12 points.
void TTextAttributes::SetHeight(int Value) { SetSize(MulDiv(std::abs(Value), 72, 96)); }

TFontStyles TTextAttributes::Style() const {
  const QTextCharFormat f = CharFormatOf(FOwner);
  TFontStyles s;
  // Weights from DemiBold up count as bold, but SetStyle writes only Bold or Normal, so DemiBold
  // does not survive a read and a write.
  if (f.fontWeight() >= QFont::DemiBold) s.Include(fsBold);
  if (f.fontItalic()) s.Include(fsItalic);
  if (f.fontUnderline()) s.Include(fsUnderline);
  if (f.fontStrikeOut()) s.Include(fsStrikeOut);
  return s;
}

// All four properties are written, set or not, so a style absent from Value is switched off.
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

// Each setter merges on its own, so one Assign can call FormatChanging up to four times.
void TTextAttributes::Assign(TPersistent* Source) {
  // The font style has no published type: the format is copied here.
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
QTextBlockFormat BlockOf(TCustomRichEdit* E) { return E->TextCursor()->blockFormat(); }

// mergeBlockFormat changes the cursor's block, or each block its selection touches, and leaves
// alone the properties F does not hold. The setters below therefore fill in only what they mean to
// change.
void MergeBlock(TCustomRichEdit* E, const QTextBlockFormat& F) {
  E->FormatChanging(true);
  E->TextCursor()->mergeBlockFormat(F);
  if (auto* ed = qobject_cast<QTextEdit*>(E->NativeWidget())) ed->setTextCursor(*E->TextCursor());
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
  // With a left margin of 48 pixels and a text indent of -24, the first line starts at 24 pixels,
  // or 18 points.
  return PixelsToPoints(f.leftMargin() + f.textIndent());
}

void TParaAttributes::SetFirstIndent(int Value) {
  // Read first, because the margin and the text indent both depend on it: Value 10 with a left
  // indent of 20 gives a margin of 30 points and a text indent of -20.
  const int left = LeftIndent();
  QTextBlockFormat f;
  f.setLeftMargin(PointsToPixels(Value + left));
  f.setTextIndent(PointsToPixels(-left));
  MergeBlock(FOwner, f);
}

int TParaAttributes::LeftIndent() const { return -PixelsToPoints(BlockOf(FOwner).textIndent()); }

void TParaAttributes::SetLeftIndent(int Value) {
  // The first line must stay where it is: the margin takes in Value and the negative text indent
  // takes it back, so only the later lines move.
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

TNumberingStyle TParaAttributes::Numbering() const { return FOwner->TextCursor()->currentList() ? nsBullet : nsNone; }

void TParaAttributes::SetNumbering(TNumberingStyle Value) {
  FOwner->FormatChanging(true);
  QTextCursor* c = FOwner->TextCursor();
  if (Value == nsBullet) {
    if (!c->currentList()) {
      QTextListFormat lf;
      lf.setStyle(QTextListFormat::ListDisc);
      lf.setIndent(1);
      c->createList(lf);
    }
  } else if (QTextList* l = c->currentList()) {
    QTextBlock b = c->block();
    // QTextList::remove passes the list's indent on to the block. The format is read after that
    // and its indent cleared, or the paragraph would stay shifted.
    l->remove(b);
    QTextBlockFormat f = c->blockFormat();
    f.setIndent(0);
    c->setBlockFormat(f);
  }
  if (auto* ed = qobject_cast<QTextEdit*>(FOwner->NativeWidget())) ed->setTextCursor(*c);
}

// ---- TCustomRichEdit ---------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner, true),
      FSelAttributes(std::make_unique<TTextAttributes>(this)),
      FParagraph(std::make_unique<TParaAttributes>(this)) {
  // The strings take the edit's document when they are made, so this waits until the memo base is
  // built.
  ReplaceLines(std::make_unique<TRichEditStrings>(this));
  SetScrollBars(ssBoth);
}

TCustomRichEdit::~TCustomRichEdit() = default;

QTextEdit* TCustomRichEdit::Editor() const { return qobject_cast<QTextEdit*>(NativeWidget()); }

QWidget* TCustomRichEdit::CreateEditor(QWidget* Parent) {
  auto* e = new QTextEdit(Parent);
  e->setAcceptRichText(true);
  return e;
}

void TCustomRichEdit::NativeCreated() {
  TCustomMemo::NativeCreated();
  Editor()->setTabChangesFocus(!WantTabs());
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

QByteArray TCustomRichEdit::RtfText() const { return DocumentToRtf(Document()); }

// Data that is not RTF is decoded as ANSI and set as plain text. Either way the content is
// replaced, so the cursor is made anew at the start of the document. The modified flag is cleared
// last, since the steps before it can set it.
void TCustomRichEdit::SetRtfText(const QByteArray& Data) {
  if (IsRtfText(Data))
    RtfToDocument(Data, Document());
  else
    SetTextValue(AnsiToUnicode(Data));
  *TextCursor() = QTextCursor(Document());
  ShowTextCursor();
  Document()->setModified(false);
}

bool TCustomRichEdit::Modified() const { return Document()->isModified(); }

void TCustomRichEdit::SetModified(bool Value) { Document()->setModified(Value); }

void TCustomRichEdit::Print(const String& Caption) {
  const QString name = QPrinterInfo::defaultPrinterName();
  // The default printer's name is empty when none is set up; this raises before a print job
  // starts.
  if (name.isEmpty()) RaiseMsg<EPrinterError>(SNoDefaultPrinter);
  QPrinter printer;
  printer.setPrinterName(name);
  printer.setDocName(Caption);
  Document()->print(&printer);
}

// Latin-1 maps each byte to the character of the same value, so the RTF bytes come through
// unchanged and toLatin1 below turns them back.
String GetRichEditTextAsRtfText(TCustomRichEdit* RichEdit) { return String::fromLatin1(RichEdit->RtfText()); }

void SetRichEditTextAsRtfText(TCustomRichEdit* RichEdit, const String& Data) {
  if (IsRtfText(Data))
    RichEdit->SetRtfText(Data.toLatin1());
  else
    RichEdit->SetText(Data);
}

RTL_CLASS_IMPL(TTextAttributes)
RTL_CLASS_IMPL(TParaAttributes)
RTL_CLASS_IMPL(TCustomRichEdit)
RTL_CLASS_IMPL(TRichEdit)
