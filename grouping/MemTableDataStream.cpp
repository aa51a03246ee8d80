// TMemTableDataEh as a component stream: its settings, the counter's
// position ("AutoIncCurValue"), the structure and the records.

#include "grouping/MemTableData.h"

#include "platform/rtl/Filer.h"

// Writes the table to a stream as a component and reads it back, with the counter's position as an
// extra property and the structure and records as children. On reading, Loading clears the two
// flags, the counter's position is noted, and the first field to arrive discards the old table.
void TMemTableDataEh::SaveToStream(TStream* Stream) { WriteComponentToStream(Stream, this); }

void TMemTableDataEh::LoadFromStream(TStream* Stream) { ReadComponentFromStream(Stream, this); }

void TMemTableDataEh::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      QStringLiteral("AutoIncCurValue"), [this](TReader* Reader) { ReadAutoIncCurValue(Reader); },
      [this](TWriter* Writer) { WriteAutoIncCurValue(Writer); },
      FAutoIncrement->CurValue() != FAutoIncrement->InitValue());
}

void TMemTableDataEh::ReadAutoIncCurValue(TReader* Reader) {
  FAutoIncrement->SetCurValue(Reader->ReadInteger());
  FReadAutoIncCurValue = true;
}

void TMemTableDataEh::WriteAutoIncCurValue(TWriter* Writer) { Writer->WriteInteger(FAutoIncrement->CurValue()); }

void TMemTableDataEh::GetChildren(const TGetChildProc& Proc, TComponent*) {
  // Structure goes before records, since the first field read back calls DestroyTable.
  if (StoreStructInStream()) Proc(FDataStruct);
  if (StoreRecordsInStream()) Proc(FRecordsList);
}

void TMemTableDataEh::Loading() {
  TComponent::Loading();
  FReadStructStarted = false;
  FReadAutoIncCurValue = false;
}

void TMemTableDataEh::Loaded() {
  TComponent::Loaded();
  FReadStructStarted = false;
  FReadAutoIncCurValue = false;
}

void TMemTableDataEh::JoinReadField(TMTDataFieldEh* Field) {
  if (!FReadStructStarted) {
    // The stream's structure replaces the table's; the counter keeps the
    // position the stream gave it.
    FReadStructStarted = true;
    // Taken before DestroyTable and put back only if the stream supplied it; a position of 42 read
    // earlier is 42 again afterwards.
    const int curValue = FAutoIncrement->CurValue();
    DestroyTable();
    if (FReadAutoIncCurValue) FAutoIncrement->SetCurValue(curValue);
  }
  FDataStruct->InsertComponent(Field);
  FDataStruct->AdoptReadField(Field);
}
