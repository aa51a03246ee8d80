#pragma once
// The text writers of the grid export: 8-bit text in the ANSI code page
// (TDBGridEhExportAsText), UTF-16 text (TDBGridEhExportAsUnicodeText) and
// CSV (TDBGridEhExportAsCSV). Cells are separated by TAB (CSV: Separator),
// lines by CR LF; the stream never ends with a line break. A grid with the
// titles Name and Qty and the record (Ann, 3) gives
//
//   Name<TAB>Qty<CR LF>Ann<TAB>3            as text,
//   "Name";"Qty"<CR LF>"Ann";"3"            as CSV.

#include "gridtools/DBGridEhExport.h"

// The CSV writer's separator and quote character at its construction
// (";" and the double quote; the zero character turns either off).
extern QChar DBGridEhImpExpCsvSeparator;
extern QChar DBGridEhImpExpCsvQuoteChar;

class TDBGridEhExportAsText : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsText, TDBGridEhExport)
 public:
  TDBGridEhExportAsText() = default;

 protected:
  void BeginExport(TStream* AStream, bool IsExportAll) override;
  virtual void CheckFirstRec();
  virtual void CheckFirstCell();
  void WriteTitle(const TColumnsEhList& ColumnsList) override;
  void WriteRecord(const TColumnsEhList& ColumnsList) override;
  void WriteDataCell(TColumnEh* Column, TColCellParamsEh* Params) override;
  void WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo) override;
  void WriteFooterCell(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor Background, TAlignment Alignment,
                       const String& Text) override;
  void EndExport() override;
  // Writes a piece of text in the writer's encoding.
  virtual void PutText(const String& Text);
  // Writes one character (a separator, a quote) in the writer's encoding.
  virtual void PutSeparator(QChar Separator);
  void PutLineBreak();
  // The pieces of a line (a title, record or footer) are gathered and
  // written to the stream at its end, in one piece.
  void PutBytes(const void* Bytes, qsizetype Count);
  void FlushLine();

  bool FirstRec = false;
  bool FirstCell = false;

 private:
  // The line being written (its room reused from line to line).
  QByteArray FLine;
};

class TDBGridEhExportAsUnicodeText : public TDBGridEhExportAsText {
  RTL_CLASS(TDBGridEhExportAsUnicodeText, TDBGridEhExportAsText)
 public:
  TDBGridEhExportAsUnicodeText() = default;

 protected:
  void PutText(const String& Text) override;
  void PutSeparator(QChar Separator) override;
};

class TDBGridEhExportAsCSV : public TDBGridEhExportAsText {
  RTL_CLASS(TDBGridEhExportAsCSV, TDBGridEhExportAsText)
 public:
  TDBGridEhExportAsCSV();

  QChar Separator() const { return FSeparator; }
  void SetSeparator(QChar Value) { FSeparator = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }

 protected:
  void CheckFirstCell() override;
  void WriteTitle(const TColumnsEhList& ColumnsList) override;
  void WriteDataCell(TColumnEh* Column, TColCellParamsEh* Params) override;
  void WriteFooterCell(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor Background, TAlignment Alignment,
                       const String& Text) override;
  // The text in QuoteChar with each QuoteChar in it doubled (as it stands
  // when QuoteChar is the zero character).
  String Quoted(const String& Text) const;
  // Writes Quoted(Text).
  void PutQuoted(const String& Text);

 private:
  QChar FSeparator;
  QChar FQuoteChar;
};
