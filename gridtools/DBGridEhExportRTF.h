#pragma once
// The RTF writer of the grid export: one table of the titles (one level or
// the multi-level title, whose merged cells leave out their inner borders),
// the records and the footers, with each cell's font, colours, alignment and
// the columns' widths in twips at the screen's resolution.
//
// The body is written to a memory cache first, since the colour and font
// tables that open the document are known only after it; nothing reaches
// the target before the body is whole. Every text is
// escaped (backslash and braces, characters from 128 up as signed \u
// values), and the document is always closed.

#include "gridtools/DBGridEhExport.h"

#include <QStringList>

#include <map>
#include <vector>

class TDBGridEhExportAsRTF : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsRTF, TDBGridEhExport)
 public:
  TDBGridEhExportAsRTF();
  ~TDBGridEhExportAsRTF() override;

 protected:
  void BeginExport(TStream* AStream, bool IsExportAll) override;
  void EndExport() override;
  void WriteSuffix() override;
  void WriteTitle(const TColumnsEhList& ColumnsList) override;
  void WriteRecord(const TColumnsEhList& ColumnsList) override;
  void WriteDataCell(TColumnEh* Column, TColCellParamsEh* Params) override;
  void WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo) override;
  void WriteFooterCell(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor Background, TAlignment Alignment,
                       const String& Text) override;

  // Writes text (in the ANSI code page) to the body or the header.
  void Put(const String& Text);
  void PutL(const String& Text);
  void Put(const char* Ascii) { FOut->append(Ascii); }
  void PutNumber(int Value) { FOut->append(QByteArray::number(Value)); }
  void PutText(TFont* Font, const String& Text, TColor Background);
  int GetFontIndex(const String& FontName);
  int GetColorIndex(TColor Color);

 private:
  // The body, written before the header, and where Put writes now.
  QByteArray FCache;
  QByteArray* FOut = &FCache;
  std::map<TColor, int> FColorIndexes;
  // Entry n is colour n of the colour table ("%3d%3d%3d" of red, green,
  // blue), font n of the font table (names compared without case).
  QStringList ColorTblList;
  QStringList FontTblList;

  // Bytes repeated on every record, made once: the row's start with each
  // cell's borders, shading and right edge (for the shading colours it was
  // made with), and each data cell's opening words (for the alignment, font
  // and colours they were made with).
  struct TCellHead {
    TAlignment Alignment = taLeftJustify;
    int FontSize = 0;
    TFontStyles FontStyle;
    String FontName;
    TColor FontColor = 0;
    TColor Background = 0;
    QByteArray Bytes;
  };
  std::vector<int> FShades;
  std::vector<int> FRowShades;
  QByteArray FRowHead;
  std::vector<TCellHead> FCellHeads;
  int FCellNo = 0;
  // Records the export is expected to write (0: not known), and written.
  int FExpectedRecords = 0;
  int FRecordsWritten = 0;

  String Spacing() const;
  void WriteRowStart();
  void WriteCellEdge(const TColumnsEhList& ColumnsList, int Index, TColor Shading, int& Right);
  void WriteMultiTitle(const TColumnsEhList& ColumnsList);
};

// The RTF form of a text: backslash and braces escaped, every UTF-16 code
// unit from 128 up as \u and its signed 16-bit value, then "?".
String StringToRtfString(const String& S);
// "\ql", "\qr" or "\qc".
String RtfAlignment(TAlignment Alignment);
// The right edges of the columns in twips: each width truncated before it
// is added.
int RtfColumnTwips(int WidthPixels, int PixelsPerInch);
