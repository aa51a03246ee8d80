// The table data store: auto-increment values, the shadow store, the
// component stream of the structure and the records, and registration.

#include "memtable_fixture.h"
#include "grouping/MTDataValues.h"
#include "grouping/MTTypedDataFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// Checks what a table data store writes to a stream and what another store makes of it. Saved
// turns a store into bytes and Loaded builds a fresh store from them, so a case can compare both
// sides; where the target has to have fields or rows beforehand, the case calls LoadFromStream on
// it directly. Other checks cover the counter behind auto-increment fields, a shadow store that
// shares its owner's structure, and the class registry, which is process-wide and has to be filled
// again once it was emptied.
class MemTableStream : public RussianFormatSettings {};

namespace {

QByteArray Saved(TMemTableDataEh* Table) {
  TMemoryStream s;
  Table->SaveToStream(&s);
  return s.Bytes();
}

// The new store has no fields, so the bytes have to bring the structure along. Streams saved with
// SetStoreStructInStream(false) are read into a prepared table instead.
std::unique_ptr<TMemTableDataEh> Loaded(const QByteArray& Bytes) {
  auto table = std::make_unique<TMemTableDataEh>(nullptr);
  TMemoryStream s(Bytes);
  table->LoadFromStream(&s);
  return table;
}

}  // namespace

TEST_F(MemTableStream, AutoIncrementValues) {
  auto table = MakeTable({{"Id", ftAutoInc}, {"Name", ftString, 10}});
  // No value was handed out yet, and the counter enters the stream only after it has moved.
  EXPECT_FALSE(Saved(table.get()).contains("AutoIncCurValue"));
  AddRow(table.get(), {Null(), "a"});
  AddRow(table.get(), {Null(), "b"});
  EXPECT_EQ(Column(table.get(), 0), Texts({"-1", "-2"}));
  const QByteArray bytes = Saved(table.get());
  EXPECT_TRUE(bytes.contains("AutoIncCurValue"));
  auto copy = Loaded(bytes);
  // CurValue is the next value to hand out, not the last one: after -1 and -2 it stands at -3,
  // which the row added next receives.
  EXPECT_EQ(copy->AutoIncrement()->CurValue(), -3);
  AddRow(copy.get(), {Null(), "c"});
  EXPECT_EQ(Column(copy.get(), 0), Texts({"-1", "-2", "-3"}));

  // Fetched records take no value; a field flagged AutoIncrement shares it.
  TMemoryRecordEh* fetched = copy->RecordsList()->NewRecord();
  copy->RecordsList()->FetchRecord(fetched);
  EXPECT_TRUE(fetched->GetDataValue(0, dvvValueEh).IsNull());
  copy->DataStruct()->BuildDataFieldForDef("Copy", ftInteger, 0, 0)->SetAutoIncrement(true);
  TMemoryRecordEh* rec = AddRow(copy.get(), {});
  // The row "c" took -3 and the fetched record took nothing, so -4 is next. One value is drawn per
  // record and written to both fields; a draw per field would give -4 and -5.
  EXPECT_EQ(rec->GetDataValue(0, dvvValueEh).AsInteger(), -4);
  EXPECT_EQ(rec->GetDataValue(2, dvvValueEh).AsInteger(), -4);
}

TEST_F(MemTableStream, CounterSettings) {
  auto table = MakeTable({{"Id", ftAutoInc}});
  table->AutoIncrement()->SetStep(1);
  // No row exists yet, so the counter takes the new start at once and counts 1, 2, 3 by the step.
  table->AutoIncrement()->SetInitValue(1);
  for (int i = 0; i < 3; ++i) AddRow(table.get(), {});
  EXPECT_EQ(Column(table.get(), 0), Texts({"1", "2", "3"}));
  table->AutoIncrement()->SetInitValue(100);  // values were handed out: the counter goes on
  AddRow(table.get(), {});
  EXPECT_EQ(Column(table.get(), 0).back(), "4");
  auto copy = Loaded(Saved(table.get()));
  EXPECT_EQ(copy->AutoIncrement()->Step(), 1);
  // The start and the running counter are stored separately: InitValue is already 100, while
  // CurValue is one step past the last row, 4 + 1 = 5.
  EXPECT_EQ(copy->AutoIncrement()->InitValue(), 100);
  EXPECT_EQ(copy->AutoIncrement()->CurValue(), 5);
  // Only now does the counter go back to InitValue, 100. The records go, but the structure keeps
  // its field.
  copy->ResetRecords();
  EXPECT_EQ(copy->AutoIncrement()->CurValue(), 100);
  EXPECT_EQ(copy->DataStruct()->Count(), 1);
  copy->DestroyTable();
  EXPECT_TRUE(copy->IsEmpty());
}

TEST_F(MemTableStream, StructureAndRecordsRoundTrip) {
  TMemTableDataEh table(nullptr);
  TMTDataStructEh* s = table.DataStruct();
  s->BuildDataFieldForDef("Id", ftInteger, 0, 0);
  // BuildDataFieldForDef returns the base class. The unchecked cast holds as long as ftWideString
  // is kept in a string field.
  auto* name = static_cast<TMTStringDataFieldEh*>(s->BuildDataFieldForDef("Client name", ftWideString, 30, 0));
  name->SetDisplayLabel("Клиент");
  name->SetFixedChar(true);
  auto* price = static_cast<TMTNumericDataFieldEh*>(s->BuildDataFieldForDef("Price", ftBCD, 2, 10));
  price->SetCurrency(true);
  price->SetDisplayFormat("0.00");
  price->SetAlignment(taCenter);
  s->BuildDataFieldForDef("Issued", ftDateTime, 0, 0)->SetVisible(false);
  s->BuildDataFieldForDef("Photo", ftBlob, 0, 0);
  s->BuildDataFieldForDef("Memo", ftMemo, 0, 0)->SetRequired(true);
  s->BuildDataFieldForDef("Done", ftBoolean, 0, 0)->SetDisplayWidth(3);
  s->BuildDataFieldForDef("Any", ftVariant, 0, 0);
  s->BuildDataFieldForDef("DataStruct", ftTimeStamp, 0, 0);  // a long property name, a part's name
  const TDateTime when = EncodeDate(2024, 5, 17) + EncodeTime(10, 30, 0, 0);
  // The byte array gets its length, 3, because its first byte is zero, where a plain C string
  // would end.
  AddRow(&table,
         {1, "Анна", Currency::FromDouble(12.5), VarFromDateTime(when),
          ByteArrayToVarBytes(QByteArray("\x00\x01\xFF", 3)), "line 1\nline 2", true, 2.25, VarFromDateTime(when)});
  // Null in fields 1 to 8 checks that the stream keeps Null apart from an empty text, a zero or
  // false.
  AddRow(&table, {2, Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null()});

  auto copy = Loaded(Saved(&table));
  TMTDataStructEh* c = copy->DataStruct();
  ASSERT_EQ(c->Count(), 9);
  for (int i = 0; i < 9; ++i) {
    // Class and data type are compared separately because one class serves several types:
    // ftInteger and ftBCD are both numeric fields.
    EXPECT_EQ(c->DataFields(i)->ClassType(), s->DataFields(i)->ClassType());
    EXPECT_EQ(c->DataFields(i)->FieldName(), s->DataFields(i)->FieldName());
    EXPECT_EQ(c->DataFields(i)->DataType(), s->DataFields(i)->DataType());
    EXPECT_EQ(c->DataFields(i)->Size(), s->DataFields(i)->Size()) << i;
  }
  EXPECT_EQ(c->DataFields(1)->Name(), "Clientname");
  EXPECT_EQ(c->DataFields(1)->DisplayLabel(), "Клиент");
  EXPECT_TRUE(static_cast<TMTStringDataFieldEh*>(c->DataFields(1))->FixedChar());
  auto* copiedPrice = static_cast<TMTNumericDataFieldEh*>(c->DataFields(2));
  EXPECT_TRUE(copiedPrice->Currency());
  EXPECT_EQ(copiedPrice->Precision(), 10);
  EXPECT_EQ(copiedPrice->DisplayFormat(), "0.00");
  EXPECT_EQ(copiedPrice->Alignment(), taCenter);
  // Nobody set an alignment on Id, so the numeric default has to come back.
  EXPECT_EQ(c->DataFields(0)->Alignment(), taRightJustify);
  EXPECT_FALSE(c->DataFields(3)->Visible());
  EXPECT_TRUE(c->DataFields(5)->Required());
  EXPECT_EQ(c->DataFields(6)->DisplayWidth(), 3);

  TRecordsListEh* records = copy->RecordsList();
  ASSERT_EQ(records->Count(), 2);
  TMemoryRecordEh* first = records->Rec(0);
  EXPECT_EQ(first->GetDataValue(1, dvvValueEh).AsString(), "Анна");
  EXPECT_EQ(first->GetDataValue(2, dvvValueEh).AsCurrency(), Currency::FromDouble(12.5));
  EXPECT_EQ(first->GetDataValue(3, dvvValueEh).AsDateTime(), when);
  EXPECT_EQ(VarBytesToByteArray(first->GetDataValue(4, dvvValueEh)), QByteArray("\x00\x01\xFF", 3));
  EXPECT_EQ(first->GetDataValue(5, dvvValueEh).AsString(), "line 1\nline 2");
  EXPECT_EQ(first->GetDataValue(6, dvvValueEh).AsBoolean(), true);
  EXPECT_EQ(first->GetDataValue(7, dvvValueEh).AsDouble(), 2.25);
  EXPECT_EQ(first->GetDataValue(8, dvvValueEh).AsDateTime(), when);
  EXPECT_EQ(static_cast<TMTSQLTimeStampDataFieldEh*>(c->DataFields(8))->SQLTimeStampDataFieldType(), fdtTimeStampEh);
  // A part of the store already has the name DataStruct, so the component gets a 2 appended. The
  // field name compared in the loop above stays DataStruct.
  EXPECT_EQ(c->DataFields(8)->Name(), "DataStruct2");
  for (int i = 1; i < 9; ++i) EXPECT_TRUE(records->Rec(1)->GetDataValue(i, dvvValueEh).IsNull()) << i;
  // Records read from a stream arrive as unmodified, not as pending inserts.
  EXPECT_EQ(first->UpdateStatus(), usUnmodified);
  // Equal bytes from a second save also cover the properties that were not compared one by one.
  EXPECT_EQ(Saved(copy.get()), Saved(&table));
}

TEST_F(MemTableStream, RecordsInTheStream) {
  auto table = MakeTable({{"Id", ftInteger}});
  // The name is stored as a length byte, 4, and its letters. The literal is split because the
  // escape would otherwise take the D and the a as further hex digits.
  const QByteArray data(
      "\x04"
      "Data");                                      // the property's name in the stream
  EXPECT_FALSE(Saved(table.get()).contains(data));  // an empty list writes none
  AddRow(table.get(), {1});
  AddRow(table.get(), {2});
  const QByteArray two = Saved(table.get());
  EXPECT_TRUE(two.contains(data));

  // Reading replaces the structure and the records the store had.
  auto other = MakeTable({{"Code", ftString, 5}, {"Extra", ftFloat}});
  AddRow(other.get(), {"x", 1.0});
  AddRow(other.get(), {"y", 2.0});
  AddRow(other.get(), {"z", 3.0});
  TMemoryStream s(two);
  other->LoadFromStream(&s);
  // Leftovers of the old content would show as a second field here or as a third row below.
  ASSERT_EQ(other->DataStruct()->Count(), 1);
  EXPECT_EQ(Column(other.get(), 0), Texts({"1", "2"}));

  // A store that keeps its structure out of the stream reads only records.
  table->SetStoreStructInStream(false);
  const QByteArray recordsOnly = Saved(table.get());
  // A field's class name is written only with the structure, so its absence shows that the fields
  // were left out.
  EXPECT_FALSE(recordsOnly.contains("TMTNumericDataFieldEh"));
  auto target = MakeTable({{"Id", ftInteger}});
  TMemoryStream r(recordsOnly);
  target->LoadFromStream(&r);
  EXPECT_EQ(Column(target.get(), 0), Texts({"1", "2"}));
}

TEST_F(MemTableStream, BadValuesInTheStream) {
  auto table = MakeTable({{"Id", ftInteger}});
  TMemoryRecordEh* rec = AddRow(table.get(), {1});
  table->RecordsList()->SetValue(0, 0, Variant());  // an Empty value cannot be written
  TMemoryStream out;
  // Empty is not Null: the round trip above saves Null like other values, whereas the writer
  // raises on Empty.
  EXPECT_EQ(MessageOf<EWriteError>([&] { table->SaveToStream(&out); }),
            "\"TMemoryRecordEh.WriteData\" - Invalid variant type - varEmpty");
  // Without a proper value in this record the next save would raise again.
  rec->SetDataValue(0, dvvValueEh, 1);
  AddRow(table.get(), {2});
  table->SetStoreStructInStream(false);
  const QByteArray good = Saved(table.get());

  // The same stream read into a table whose field is binary: the first value
  // is no binary value.
  auto blob = MakeTable({{"Id", ftBlob}});
  TMemoryStream s(good);
  const String message = MessageOf<EReadError>([&] { blob->LoadFromStream(&s); });
  EXPECT_TRUE(message.contains("Invalid property value")) << message.toStdString();

  // A value that cannot be cast: the records before it stay.
  auto texts = MakeTable({{"Id", ftString, 5}});
  AddRow(texts.get(), {"7"});
  AddRow(texts.get(), {"x"});
  texts->SetStoreStructInStream(false);
  const QByteArray words = Saved(texts.get());
  auto numbers = MakeTable({{"Id", ftInteger}});
  TMemoryStream w(words);
  // Records are converted one after another: "7" becomes a row, then "x" raises, and the caller
  // sees EReadError. The load is not undone, so a caller has to reckon with a partly filled table.
  EXPECT_THROW(numbers->LoadFromStream(&w), EReadError);
  EXPECT_EQ(Column(numbers.get(), 0), Texts({"7"}));
}

TEST_F(MemTableStream, ShadowStoreBorrowsTheStructure) {
  auto table = MakeTable({{"Id", ftAutoInc}, {"Name", ftString, 10}});
  // The shadow hands out the table's own structure object, not a copy. Declared after the table,
  // it is destroyed first.
  TMemTableDataShadowEh shadow(table.get());
  EXPECT_EQ(shadow.DataStruct(), table->DataStruct());
  EXPECT_TRUE(shadow.RecordsList()->CachedUpdates());
  TMemoryRecordEh* rec = shadow.RecordsList()->NewRecord();
  // One value slot for each of the two borrowed fields.
  EXPECT_EQ(rec->Data().size(), 2u);
  rec->Post();
  EXPECT_TRUE(rec->GetDataValue(0, dvvValueEh).IsNull());  // no counter value
  EXPECT_EQ(rec->UpdateStatus(), usInserted);
  // Posting in the shadow must not use up the table's numbers, so the counter still stands at its
  // start.
  EXPECT_EQ(table->AutoIncrement()->CurValue(), -1);
}

TEST_F(MemTableStream, ClassesLeaveTheRegistryAtTheEnd) {
  const char* names[] = {
      "TMemTableDataEh",           "TMTDataStructEh",         "TRecordsListEh",         "TMTDataFieldEh",
      "TMTStringDataFieldEh",      "TMTNumericDataFieldEh",   "TMTDateTimeDataFieldEh", "TMTBlobDataFieldEh",
      "TMTBooleanDataFieldEh",     "TMTInterfaceDataFieldEh", "TMTVariantDataFieldEh",  "TMTRefObjectFieldEh",
      "TMTSQLTimeStampDataFieldEh"};
  for (const char* n : names) EXPECT_NE(GetClass(QString::fromUtf8(n)), nullptr) << n;
  UnregisterMemTableClasses();
  for (const char* n : names) EXPECT_EQ(GetClass(QString::fromUtf8(n)), nullptr) << n;
  // The registry outlives this test, so the classes go back in for code that looks them up by name
  // later in the same run.
  RegisterMemTableClasses();
  EXPECT_NE(GetClass("TMTStringDataFieldEh"), nullptr);
}
