#include "gridtools/DBGridEhExportText.h"

#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDrawState.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/CodePage.h"

QChar DBGridEhImpExpCsvSeparator = QLatin1Char(';');
QChar DBGridEhImpExpCsvQuoteChar = QLatin1Char('"');

// ---- text -------------------------------------------------------------------------------

void TDBGridEhExportAsText::ExportToStream(TStream* AStream, bool IsExportAll) {
  FirstRec = true;
  TDBGridEhExport::ExportToStream(AStream, IsExportAll);
}

void TDBGridEhExportAsText::PutText(const String& Text) { StreamWriteAnsiString(Stream(), UnicodeToAnsi(Text)); }

void TDBGridEhExportAsText::CheckFirstRec() {
  if (FirstRec)
    FirstRec = false;
  else
    PutText(QStringLiteral("\r\n"));
}

void TDBGridEhExportAsText::CheckFirstCell() {
  if (FirstCell)
    FirstCell = false;
  else
    PutText(QStringLiteral("\t"));
}

void TDBGridEhExportAsText::WriteTitle(const TColumnsEhList& ColumnsList) {
  CheckFirstRec();
  for (size_t i = 0; i < ColumnsList.size(); ++i) {
    PutText(ColumnsList[i]->Title()->Caption());
    if (i + 1 < ColumnsList.size()) PutText(QStringLiteral("\t"));
  }
}

void TDBGridEhExportAsText::WriteRecord(const TColumnsEhList& ColumnsList) {
  CheckFirstRec();
  FirstCell = true;
  TDBGridEhExport::WriteRecord(ColumnsList);
}

void TDBGridEhExportAsText::WriteDataCell(TColumnEh* Column, TColCellParamsEh* Params) {
  CheckFirstCell();
  TField* field = Column->Field();
  if (field && dynamic_cast<TNumericField*>(field) && DBGridEh()->Center()->PreferEditFormatForNumberFields())
    PutText(Column->EditText());
  else
    PutText(Params->Text());
}

void TDBGridEhExportAsText::WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo) {
  CheckFirstRec();
  FirstCell = true;
  TDBGridEhExport::WriteFooter(ColumnsList, FooterNo);
}

void TDBGridEhExportAsText::WriteFooterCell(int, int, TColumnEh*, TFont*, TColor, TAlignment, const String& Text) {
  CheckFirstCell();
  PutText(Text);
}

// ---- Unicode text -----------------------------------------------------------------------

void TDBGridEhExportAsUnicodeText::PutText(const String& Text) { StreamWriteWideString(Stream(), Text); }

// ---- CSV --------------------------------------------------------------------------------

TDBGridEhExportAsCSV::TDBGridEhExportAsCSV()
    : FSeparator(DBGridEhImpExpCsvSeparator), FQuoteChar(DBGridEhImpExpCsvQuoteChar) {}

String TDBGridEhExportAsCSV::Quoted(const String& Text) const {
  if (FQuoteChar.isNull()) return Text;
  String s = Text;
  s.replace(FQuoteChar, String(2, FQuoteChar));
  return FQuoteChar + s + FQuoteChar;
}

void TDBGridEhExportAsCSV::CheckFirstCell() {
  if (FirstCell)
    FirstCell = false;
  else if (!FSeparator.isNull())
    PutText(String(FSeparator));
}

void TDBGridEhExportAsCSV::WriteTitle(const TColumnsEhList& ColumnsList) {
  CheckFirstRec();
  for (size_t i = 0; i < ColumnsList.size(); ++i) {
    PutText(Quoted(ColumnsList[i]->Title()->Caption()));
    if (i + 1 < ColumnsList.size() && !FSeparator.isNull()) PutText(String(FSeparator));
  }
}

void TDBGridEhExportAsCSV::WriteDataCell(TColumnEh*, TColCellParamsEh* Params) {
  CheckFirstCell();
  PutText(Quoted(Params->Text()));
}

void TDBGridEhExportAsCSV::WriteFooterCell(int, int, TColumnEh*, TFont*, TColor, TAlignment, const String& Text) {
  CheckFirstCell();
  PutText(Quoted(Text));
}

RTL_CLASS_IMPL(TDBGridEhExportAsText)
RTL_CLASS_IMPL(TDBGridEhExportAsUnicodeText)
RTL_CLASS_IMPL(TDBGridEhExportAsCSV)
