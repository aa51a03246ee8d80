#pragma once
// The grid data interchange format "VCLDBIF" (DBGridEhImpExpData.h has the
// byte layout): the export writer, which writes the exported cells with
// their types (integers, doubles, nulls, 8-bit and UTF-16 texts, binary
// data; a lookup column the comma text of its key values), and the import
// reader, which checks the whole payload before it assigns the first value
// and assigns the cells to the columns by position. Titles and footers are
// not part of the format.
//
// The interchange example: an integer 5 and the text "Ab" in two visible
// columns give 56 43 4C 44 42 49 46 01 | 02 00 00 00 | 01 00 | 01 00 |
// 03 05 00 00 00 | 07 04 00 00 00 41 00 62 00 | 00.

#include "gridtools/DBGridEhImport.h"

class TDBGridEhExportAsVCLDBIF : public TDBGridEhExport {
  RTL_CLASS(TDBGridEhExportAsVCLDBIF, TDBGridEhExport)
 public:
  TDBGridEhExportAsVCLDBIF() = default;

 protected:
  void WritePrefix() override;
  void WriteSuffix() override;
  void WriteDataCell(TColumnEh* Column, TColCellParamsEh* Params) override;
};

class TDBGridEhImportAsVCLDBIF : public TDBGridEhImport {
  RTL_CLASS(TDBGridEhImportAsVCLDBIF, TDBGridEhImport)
 public:
  TDBGridEhImportAsVCLDBIF() = default;
  void ImportFromStream(TStream* AStream, bool IsImportAll) override;

  const TVCLDBIF_BOF& Prefix() const { return FData.Prefix; }
  // At least one column descriptor carries a name (the names do not steer
  // the assignment: columns are matched by position).
  bool UseFieldNames() const { return FUseFieldNames; }

 protected:
  void ReadPrefix() override;
  void ReadRecord(const TColumnsEhList& ColumnsList) override;

 private:
  TVCLDBIFData FData;
  size_t FRecord = 0;
  bool FUseFieldNames = false;
};

void WriteVCLDBIFStreamPrefix(TStream* Stream, const TColumnsEhList& BarList);
void WriteVCLDBIFStreamSuffix(TStream* Stream);
void WriteDataCellToStreamAsVCLDBIFData(TStream* Stream, TColumnEh* Column);
void WriteDataCellToVCLDBIFStreamAsUnassigned(TStream* Stream);
void WriteDataCellToVCLDBIFStreamAsNull(TStream* Stream);
void WriteDataCellToVCLDBIFStreamAsInteger(TStream* Stream, std::int32_t Value);
void WriteDataCellToVCLDBIFStreamAsFloat(TStream* Stream, double Value);
void WriteDataCellToVCLDBIFStreamAsAnsiString(TStream* Stream, const AnsiString& Value);
void WriteDataCellToVCLDBIFStreamAsBinaryData(TStream* Stream, const QByteArray& Value);
void WriteDataCellToVCLDBIFStreamAsWideString(TStream* Stream, const String& Value);

// Assigns a value read to a column: nothing for an empty value or a column
// that cannot be modified; a lookup column splits the comma text over its
// key fields; a number field given an empty text becomes null. Raises what
// the assignment raises.
void AssignAsixBarValueFromVCLDBIFStream(const Variant& Value, TColumnEh* AxisBar);
