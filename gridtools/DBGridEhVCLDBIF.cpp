/*
 * Carries grid cells through a typed binary stream in both directions. Export writes a header with
 * a two-byte descriptor per column, then each cell as a type byte with its payload, and closes
 * with an end byte. Import parses the entire payload into FData while the prefix is read;
 * ReadRecord then only walks the parsed records and assigns cells to columns by position. Lookup
 * columns take their own path both ways: the values of their key fields travel together as one
 * comma text.
 */
#include "gridtools/DBGridEhVCLDBIF.h"

#include "dbcontrols/LookupData.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <QStringList>

namespace {

void WriteType(TStream* Stream, std::uint8_t Type) { Stream->WriteBuffer(&Type, 1); }

// N counts bytes, not characters, and always takes four bytes in the stream.
void WriteLength(TStream* Stream, qsizetype N) {
  const std::int32_t n = std::int32_t(N);
  Stream->WriteBuffer(&n, 4);
}

TDataSet* ColumnGridDataSet(TColumnEh* Column) {
  TCustomDBGridEh* grid = Column ? dynamic_cast<TCustomDBGridEh*>(Column->Grid()) : nullptr;
  return grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
}

QStringList KeyFieldNames(TColumnEh* Column) {
  return Column->LookupParams()->KeyFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool LookupColumn(TColumnEh* Column) { return Column->LookupParams()->LookupActive(); }

// A numeric field cannot hold an empty text, so it gets null instead; any other field receives the
// empty text as it is. The value goes in through the column, not straight into the field.
void AssignToField(const Variant& Value, TColumnEh* Column, TField* Field) {
  if (!ImportEditField(Field)) return;
  if (dynamic_cast<TNumericField*>(Field) && (Value.IsNull() || VarToStr(Value).isEmpty()))
    Column->SetValueAsVariant(Variant::Null());
  else
    Column->SetValueAsVariant(Value);
}

}  // namespace

// ---- writing ----------------------------------------------------------------------------

void WriteVCLDBIFStreamPrefix(TStream* Stream, const TColumnsEhList& BarList) {
  // The header is a shared global: its ColCount is overwritten for each export before the
  // structure is written whole.
  VCLDBIF_BOF.ColCount = std::int32_t(BarList.size());
  Stream->WriteBuffer(&VCLDBIF_BOF, sizeof(VCLDBIF_BOF));
  for (TColumnEh* bar : BarList) {
    // The second byte is always 0, so this writer gives no column a name. A hidden column still
    // gets its descriptor, 00 00.
    const char descriptor[2] = {char(bar->Visible() ? 1 : 0), 0};
    Stream->WriteBuffer(descriptor, 2);
  }
}

void WriteVCLDBIFStreamSuffix(TStream* Stream) { WriteType(Stream, VCLDBIF_End); }

void WriteDataCellToVCLDBIFStreamAsUnassigned(TStream* Stream) { WriteType(Stream, VCLDBIF_Unassigned); }
void WriteDataCellToVCLDBIFStreamAsNull(TStream* Stream) { WriteType(Stream, VCLDBIF_Null); }

void WriteDataCellToVCLDBIFStreamAsInteger(TStream* Stream, std::int32_t Value) {
  WriteType(Stream, VCLDBIF_Integer);
  Stream->WriteBuffer(&Value, 4);
}

void WriteDataCellToVCLDBIFStreamAsFloat(TStream* Stream, double Value) {
  WriteType(Stream, VCLDBIF_Float);
  Stream->WriteBuffer(&Value, 8);
}

void WriteDataCellToVCLDBIFStreamAsAnsiString(TStream* Stream, const AnsiString& Value) {
  WriteType(Stream, VCLDBIF_AnsiString);
  WriteLength(Stream, Value.size());
  StreamWriteAnsiString(Stream, Value);
}

void WriteDataCellToVCLDBIFStreamAsBinaryData(TStream* Stream, const QByteArray& Value) {
  WriteType(Stream, VCLDBIF_Binary);
  WriteLength(Stream, Value.size());
  StreamWriteAnsiString(Stream, Value);
}

void WriteDataCellToVCLDBIFStreamAsWideString(TStream* Stream, const String& Value) {
  WriteType(Stream, VCLDBIF_WideString);
  // UTF-16 takes two bytes per code unit, so a text of three units announces a length of 6.
  WriteLength(Stream, Value.size() * 2);
  StreamWriteWideString(Stream, Value);
}

void WriteDataCellToStreamAsVCLDBIFData(TStream* Stream, TColumnEh* Column) {
  if (LookupColumn(Column)) {
    TStringList keys;
    if (TDataSet* ds = ColumnGridDataSet(Column))
      for (const String& name : KeyFieldNames(Column))
        if (TField* f = ds->FindField(name)) keys.Add(f->AsString());
    // Keys 5 and "a b" become 5,"a b". Without a data set the text is empty, yet a cell is still
    // written, so the columns after it keep their positions.
    WriteDataCellToVCLDBIFStreamAsWideString(Stream, keys.CommaText());
    return;
  }
  TField* f = Column->Field();
  // A column without a field is told apart from a field whose value is null: the first writes
  // Unassigned, the second Null.
  if (!f) return WriteDataCellToVCLDBIFStreamAsUnassigned(Stream);
  if (f->IsNull()) return WriteDataCellToVCLDBIFStreamAsNull(Stream);
  switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftShortint:
    case ftByte: return WriteDataCellToVCLDBIFStreamAsInteger(Stream, f->AsInteger());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftFMTBcd: return WriteDataCellToVCLDBIFStreamAsFloat(Stream, f->AsFloat());
    // Large and unsigned integers go as text because an integer cell has only four signed bytes:
    // 3000000000 would not fit.
    case ftString:
    case ftBoolean:
    case ftMemo:
    case ftFixedChar:
    case ftLargeint:
    case ftOraClob:
    case ftGuid:
    case ftOraTimeStamp:
    case ftOraInterval:
    case ftLongWord:
    case ftExtended: return WriteDataCellToVCLDBIFStreamAsAnsiString(Stream, f->AsAnsiString());
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return WriteDataCellToVCLDBIFStreamAsBinaryData(Stream, f->AsBytes());
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo: return WriteDataCellToVCLDBIFStreamAsWideString(Stream, f->AsWideString());
    // Types not listed above still produce a cell, which keeps one cell per column in each record.
    default: return WriteDataCellToVCLDBIFStreamAsUnassigned(Stream);
  }
}

void TDBGridEhExportAsVCLDBIF::WritePrefix() { WriteVCLDBIFStreamPrefix(Stream(), ExpCols()); }
void TDBGridEhExportAsVCLDBIF::WriteSuffix() { WriteVCLDBIFStreamSuffix(Stream()); }
void TDBGridEhExportAsVCLDBIF::WriteDataCell(TColumnEh* Column, TColCellParamsEh*) {
  WriteDataCellToStreamAsVCLDBIFData(Stream(), Column);
}

// ---- reading ----------------------------------------------------------------------------

void AssignAsixBarValueFromVCLDBIFStream(const Variant& Value, TColumnEh* AxisBar) {
  // Only an Empty variant stops here. Null passes on and is assigned, so it overwrites what the
  // field held.
  if (Value.IsEmpty() || !AxisBar || !AxisBar->CanModify(false)) return;
  if (LookupColumn(AxisBar)) {
    TDataSet* ds = ColumnGridDataSet(AxisBar);
    if (!ds) return;
    TStringList items;
    items.SetCommaText(VarToStr(Value));
    const QStringList names = KeyFieldNames(AxisBar);
    for (int i = 0; i < names.size(); ++i) {
      TField* f = ds->FindField(names[i]);
      if (!f || !ImportEditField(f)) continue;
      // Items match key fields by index, and a missing item counts as empty. With keys A;B and the
      // text 5, A becomes 5 and B is cleared; surplus items are ignored.
      const String item = i < items.Count() ? items.Strings(i) : String();
      if (item.isEmpty())
        f->Clear();
      else
        f->SetAsString(item);
    }
    return;
  }
  if (TField* f = AxisBar->Field()) AssignToField(Value, AxisBar, f);
}

void TDBGridEhImportAsVCLDBIF::ImportFromStream(TStream* AStream, bool IsImportAll) {
  FIgnoreAll = false;
  FUseFieldNames = false;
  FData = TVCLDBIFData();
  // The guard drops the parsed rows even when the import raises. FUseFieldNames is not reset
  // there, so it can still be asked afterwards.
  const auto free = ScopeExit([this] { FData = TVCLDBIFData(); });
  TDBGridEhImport::ImportFromStream(AStream, IsImportAll);
}

void TDBGridEhImportAsVCLDBIF::ReadPrefix() {
  // The count of remaining bytes is checked before ReadAll brings them into memory.
  CheckImportPayloadSize(Stream()->Size() - Stream()->Position());
  FData = ReadVCLDBIFData(Stream()->ReadAll());
  FRecord = 0;
  for (const TVCLDBIFColumn& c : FData.Columns)
    if (!c.FieldName.isEmpty()) FUseFieldNames = true;
  // ReadRecord returns without touching Eos when no record is left, so a payload without records
  // must set it here.
  Eos = FData.Records.empty();
}

void TDBGridEhImportAsVCLDBIF::ReadRecord(const TColumnsEhList& ColumnsList) {
  if (FRecord >= FData.Records.size()) return;
  const std::vector<Variant>& cells = FData.Records[FRecord++];
  // The shorter side ends the loop: five cells for three columns leave the last two cells unused.
  for (size_t i = 0; i < cells.size() && i < ColumnsList.size(); ++i) {
    try {
      AssignAsixBarValueFromVCLDBIFStream(cells[i], ColumnsList[i]);
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      ValueError(e);
    }
  }
  // Eos is set together with the last record, not one call later.
  if (FRecord >= FData.Records.size()) Eos = true;
}

RTL_CLASS_IMPL(TDBGridEhExportAsVCLDBIF)
RTL_CLASS_IMPL(TDBGridEhImportAsVCLDBIF)
