// TRecordsListEh and TMemoryRecordEh in a component stream: the defined
// property "Data", a list of records, each a list of one value per field.

#include "grouping/RecordsList.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"

// Writes the current values only, without names, old values or update states. The reader therefore
// needs a structure with the same fields in the same order.
void TMemoryRecordEh::WriteData(TWriter* Writer) const {
  Writer->WriteListBegin();
  for (int i = 0; i < int(FData.size()); ++i) FDataStruct->DataFields(i)->WriteDataToWriter(Writer, FData[size_t(i)]);
  Writer->WriteListEnd();
}

// FData must already have its full size: it sets how many values are read.
void TMemoryRecordEh::ReadData(TReader* Reader) {
  Reader->ReadListBegin();
  for (int i = 0; i < int(FData.size()); ++i) FData[size_t(i)] = FDataStruct->DataFields(i)->ReadDataFromReader(Reader);
  Reader->ReadListEnd();
}

void TRecordsListEh::WriteRecords(TWriter* Writer) const {
  Writer->WriteListBegin();
  for (const TMemoryRecordEh* rec : FRecList) rec->WriteData(Writer);
  Writer->WriteListEnd();
}

void TRecordsListEh::ReadRecords(TReader* Reader) {
  // The records read replace those in the list.
  Clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    TMemoryRecordEh* rec = NewRecord();
    // Until FetchRecord attaches it, the record has no owner; if reading raises, it is freed here.
    auto freeDetached = ScopeExit([rec] {
      if (!rec->Attached()) delete rec;
    });
    rec->ReadData(Reader);
    FetchRecord(rec);
  }
  Reader->ReadListEnd();
}

// Compares exactly what would be written, byte by byte.
bool TRecordsListEh::SameRecordsAs(TRecordsListEh* Ancestor) const {
  TMemoryStream mine, theirs;
  {
    TWriter w(&mine);
    WriteRecords(&w);
  }
  {
    TWriter w(&theirs);
    Ancestor->WriteRecords(&w);
  }
  return mine.Bytes() == theirs.Bytes();
}

void TRecordsListEh::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  bool hasData = Count() > 0;
  // An empty list that differs from its ancestor is still written, or the inherited records would
  // come back on loading.
  if (auto* ancestor = dynamic_cast<TRecordsListEh*>(Filer->Ancestor())) hasData = !SameRecordsAs(ancestor);
  Filer->DefineProperty(
      QStringLiteral("Data"), [this](TReader* Reader) { ReadRecords(Reader); },
      [this](TWriter* Writer) { WriteRecords(Writer); }, hasData);
}
