/*
 * Turns the grid's titles, records and footers into lines of 8-bit text, UTF-16 text or CSV. Each
 * line is gathered in FLine through PutText and PutSeparator, and FlushLine hands it to the stream
 * in one write. The UTF-16 writer changes just those two encoding steps, while the CSV writer
 * changes the cell and title steps and keeps the 8-bit encoding. A line break is put before a line
 * and not after it, so FirstRec and FirstCell must be reset before the first line and the first
 * cell.
 */
#include "gridtools/DBGridEhExportText.h"

#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDrawState.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"

// The CSV constructor copies both characters, so a change here reaches only the writers made
// afterwards.
QChar DBGridEhImpExpCsvSeparator = QLatin1Char(';');
QChar DBGridEhImpExpCsvQuoteChar = QLatin1Char('"');

// ---- text -------------------------------------------------------------------------------

void TDBGridEhExportAsText::BeginExport(TStream* AStream, bool IsExportAll) {
  // Set for each export, so that a writer used again does not open its second stream with a line
  // break.
  FirstRec = true;
  TDBGridEhExport::BeginExport(AStream, IsExportAll);
}

namespace {

// Writes Text's characters below U+0080 as they are into Out (which has
// room for them) and returns true; false at the first other character.
bool AsciiBytes(QStringView Text, char* Out) {
  const char16_t* p = Text.utf16();
  for (qsizetype i = 0; i < Text.size(); ++i) {
    // The characters before this one are already stored in Out, so the caller has to drop them.
    if (p[i] >= 0x80) return false;
    Out[i] = char(p[i]);
  }
  return true;
}

}  // namespace

void TDBGridEhExportAsText::PutText(const String& Text) {
  // Text of ASCII alone (numbers, dates, codes) is its bytes in any code
  // page, written in place without a text of its own.
  if (Text.isEmpty()) return;
  // The line grows by one byte per character first: with 5 bytes gathered, "Ann" makes it 8 and
  // fills bytes 5 to 7.
  const qsizetype at = FLine.size();
  FLine.resize(at + Text.size());
  if (!AsciiBytes(Text, FLine.data() + at)) {
    // Back to the old length, which drops the bytes half written. The text is then converted
    // whole, since its length in the code page may differ from its count of characters.
    FLine.resize(at);
    FLine.append(UnicodeToAnsi(Text));
  }
}

void TDBGridEhExportAsText::PutSeparator(QChar Separator) {
  if (Separator.unicode() < 0x80)
    FLine.append(char(Separator.unicode()));
  else
    PutText(String(Separator));
}

void TDBGridEhExportAsText::PutBytes(const void* Bytes, qsizetype Count) {
  FLine.append(static_cast<const char*>(Bytes), Count);
}

void TDBGridEhExportAsText::FlushLine() {
  if (FLine.isEmpty()) return;
  Stream()->WriteBuffer(FLine.constData(), FLine.size());
  // Emptied only after the write, ready for the next line.
  FLine.resize(0);
}

void TDBGridEhExportAsText::EndExport() {
  FlushLine();
  TDBGridEhExport::EndExport();
}

void TDBGridEhExportAsText::CheckFirstRec() {
  // The break joins the line that follows it: the title goes out as it is, and the next line as CR
  // LF and its cells in one write.
  if (FirstRec)
    FirstRec = false;
  else
    PutLineBreak();
}

// Goes through the virtual PutText, so the UTF-16 writer puts four bytes here and the 8-bit
// writers two.
void TDBGridEhExportAsText::PutLineBreak() { PutText(QStringLiteral("\r\n")); }

void TDBGridEhExportAsText::CheckFirstCell() {
  if (FirstCell)
    FirstCell = false;
  else
    PutSeparator(QLatin1Char('\t'));
}

void TDBGridEhExportAsText::WriteTitle(const TColumnsEhList& ColumnsList) {
  CheckFirstRec();
  for (size_t i = 0; i < ColumnsList.size(); ++i) {
    PutText(ColumnsList[i]->Title()->Caption());
    // The title counts by index and leaves FirstCell alone; two columns get one TAB, after column
    // 0.
    if (i + 1 < ColumnsList.size()) PutSeparator(QLatin1Char('\t'));
  }
  FlushLine();
}

void TDBGridEhExportAsText::WriteRecord(const TColumnsEhList& ColumnsList) {
  CheckFirstRec();
  // Must come before the base call, during which the cells are written; otherwise the line would
  // open with a separator.
  FirstCell = true;
  TDBGridEhExport::WriteRecord(ColumnsList);
  FlushLine();
}

void TDBGridEhExportAsText::WriteDataCell(TColumnEh* Column, TColCellParamsEh* Params) {
  CheckFirstCell();
  TField* field = Column->Field();
  // The grid's setting first: it is off as a rule, and the cast, asked of
  // every cell, searches the field's classes.
  if (field && DBGridEh()->Center()->PreferEditFormatForNumberFields() && dynamic_cast<TNumericField*>(field))
    PutText(Column->EditText());
  else
    PutText(Params->Text());
}

void TDBGridEhExportAsText::WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo) {
  CheckFirstRec();
  // Each footer row is a line of its own, so its cells are counted afresh.
  FirstCell = true;
  TDBGridEhExport::WriteFooter(ColumnsList, FooterNo);
  FlushLine();
}

void TDBGridEhExportAsText::WriteFooterCell(int, int, TColumnEh*, TFont*, TColor, TAlignment, const String& Text) {
  CheckFirstCell();
  PutText(Text);
}

// ---- Unicode text -----------------------------------------------------------------------

// UTF-16, the low byte first: the string's own units on this little-endian
// platform.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the Unicode text is written as the string's units");

void TDBGridEhExportAsUnicodeText::PutText(const String& Text) {
  // The size is in bytes, two for each UTF-16 unit: "Ann" gives 6.
  if (!Text.isEmpty()) PutBytes(Text.utf16(), Text.size() * qsizetype(sizeof(char16_t)));
}

// The inherited version would append a single byte for an ASCII separator and put the units after
// it out of step.
void TDBGridEhExportAsUnicodeText::PutSeparator(QChar Separator) {
  const char16_t c = Separator.unicode();
  PutBytes(&c, sizeof c);
}

// ---- CSV --------------------------------------------------------------------------------

TDBGridEhExportAsCSV::TDBGridEhExportAsCSV()
    : FSeparator(DBGridEhImpExpCsvSeparator), FQuoteChar(DBGridEhImpExpCsvQuoteChar) {}

String TDBGridEhExportAsCSV::Quoted(const String& Text) const {
  if (FQuoteChar.isNull()) return Text;
  String s = Text;
  // Doubling comes before the outer quotes are added, so those stay single: a"b becomes "a""b".
  s.replace(FQuoteChar, String(2, FQuoteChar));
  return FQuoteChar + s + FQuoteChar;
}

void TDBGridEhExportAsCSV::PutQuoted(const String& Text) {
  // A text without the quote character goes between two quotes as it is.
  if (FQuoteChar.isNull() || Text.contains(FQuoteChar)) {
    PutText(Quoted(Text));
    return;
  }
  // Gives the same bytes as Quoted would, without building a longer string; an empty text becomes
  // two quotes.
  PutSeparator(FQuoteChar);
  PutText(Text);
  PutSeparator(FQuoteChar);
}

void TDBGridEhExportAsCSV::CheckFirstCell() {
  // FirstCell is cleared even when the separator is the zero character; the cells then follow each
  // other directly.
  if (FirstCell)
    FirstCell = false;
  else if (!FSeparator.isNull())
    PutSeparator(FSeparator);
}

void TDBGridEhExportAsCSV::WriteTitle(const TColumnsEhList& ColumnsList) {
  CheckFirstRec();
  for (size_t i = 0; i < ColumnsList.size(); ++i) {
    PutQuoted(ColumnsList[i]->Title()->Caption());
    if (i + 1 < ColumnsList.size() && !FSeparator.isNull()) PutSeparator(FSeparator);
  }
  FlushLine();
}

void TDBGridEhExportAsCSV::WriteDataCell(TColumnEh*, TColCellParamsEh* Params) {
  CheckFirstCell();
  PutQuoted(Params->Text());
}

void TDBGridEhExportAsCSV::WriteFooterCell(int, int, TColumnEh*, TFont*, TColor, TAlignment, const String& Text) {
  CheckFirstCell();
  PutQuoted(Text);
}

RTL_CLASS_IMPL(TDBGridEhExportAsText)
RTL_CLASS_IMPL(TDBGridEhExportAsUnicodeText)
RTL_CLASS_IMPL(TDBGridEhExportAsCSV)
