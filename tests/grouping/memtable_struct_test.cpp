// Field descriptors and structures: names, lookups, types, building from the
// data-access model, and the conversion of stored values when the structure
// changes.

#include "memtable_fixture.h"
#include "grouping/MTDataValues.h"
#include "grouping/MTTypedDataFields.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDefs.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// Checks how the fields of an in-memory table are named, found, typed and changed, and what a
// change does to the rows already stored. Fields come from CreateField, from BuildDataFieldForDef
// or from a dataset's fields and definitions. A structure is changed either in place, where the
// rows follow at once, or through a copy taken with BeginRestruct, where the table stays as it was
// until CommitRestruct; CancelRestruct drops the copy. The last case counts the notifications that
// such changes send to a listener on the table.
class MemTableStruct : public RussianFormatSettings {};

TEST_F(MemTableStruct, ComponentNamesAreMadeFromFieldNames) {
  struct Case {
    TClass Class;
    const char* FieldName;
    const char* ComponentName;
  };
  // Characters that can't stand in a component name are dropped. If the rest would begin with a
  // digit or is empty, the class name without its T goes in front, so "1st" gives
  // MTStringDataFieldEh1st. A name already taken gets a number, starting at 2.
  const Case cases[] = {
      {TMTDateTimeDataFieldEh::StaticClass(), "Order Date", "OrderDate"},
      {TMTDateTimeDataFieldEh::StaticClass(), "Order-Date", "OrderDate2"},  // the first one has it
      {TMTStringDataFieldEh::StaticClass(), "1st", "MTStringDataFieldEh1st"},
      {TMTNumericDataFieldEh::StaticClass(), "Дата", "MTNumericDataFieldEh"},  // nothing ASCII left
      {TMTStringDataFieldEh::StaticClass(), "client_id", "client_id"},
      {TMTStringDataFieldEh::StaticClass(), "Records list", "Recordslist2"},  // a part of the store has it
  };
  // One table serves all cases, so their order matters: the second gets its 2 only because the
  // first already holds OrderDate.
  TMemTableDataEh table(nullptr);
  for (const Case& c : cases) {
    TMTDataFieldEh* f = table.DataStruct()->CreateField(c.Class);
    f->SetFieldName(QString::fromUtf8(c.FieldName));
    EXPECT_EQ(f->Name(), QString::fromUtf8(c.ComponentName)) << c.FieldName;
    EXPECT_EQ(f->FieldName(), QString::fromUtf8(c.FieldName));
  }
}

TEST_F(MemTableStruct, FieldNamesAreCheckedAgainstTheStructure) {
  auto table = MakeTable({{"id", ftInteger}, {"name", ftString, 20}});
  TMTDataStructEh* s = table->DataStruct();
  TMTDataFieldEh* id = s->FieldByName("id");
  id->SetFieldName("ID");  // only the letter case changes
  EXPECT_EQ(id->FieldName(), "ID");
  // The duplicate check ignores letter case but leaves out the field being renamed: "Id" collides
  // with the other field's "ID", while the change from "id" to "ID" above went through.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { s->FieldByName("name")->SetFieldName("Id"); }),
            "Duplicate field name 'Id'");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { s->FieldByName("name")->SetFieldName(""); }), "Field name missing");
  EXPECT_EQ(s->FieldByName("name")->FieldName(), "name");  // unchanged by the failures
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { s->FieldByName("nope"); }), "Field 'nope' not found");
  // Lookups ignore letter case too. For an unknown name they differ: FieldByName raises,
  // FieldIndex answers -1 and FindField answers nullptr.
  EXPECT_EQ(s->FindField("NAME"), s->DataFields(1));
  EXPECT_EQ(s->FieldIndex("NAME"), 1);
  EXPECT_EQ(s->FieldIndex("nope"), -1);
}

TEST_F(MemTableStruct, FieldsIndexListsPositionsOrRaises) {
  auto table = MakeTable({{"A", ftInteger}, {"B", ftString, 10}, {"C", ftFloat}});
  TMTDataStructEh* s = table->DataStruct();
  // Positions come in the order of the names asked for, not of the structure: C is at 2 and A at
  // 0.
  EXPECT_EQ(s->FieldsIndex("C;A"), (std::vector<int>{2, 0}));
  EXPECT_EQ(s->FieldsIndex("b"), (std::vector<int>{1}));
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { s->FieldsIndex("Missing;B"); }), "Field 'Missing' not found");
  // One unknown name raises as well instead of answering nothing.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { s->FieldsIndex("Missing"); }), "Field 'Missing' not found");
  std::vector<TMTDataFieldEh*> list;
  // The list receives the structure's own field pointers, not copies.
  s->GetFieldList(&list, "A;C");
  EXPECT_EQ(list, (std::vector<TMTDataFieldEh*>{s->DataFields(0), s->DataFields(2)}));
}

TEST_F(MemTableStruct, DataTypesChooseClassSubtypeAndValueType) {
  struct Case {
    TFieldType Type;
    TClass Class;
    TVarType VarType;
  };
  // The value type depends on the data type, not on the class alone: a blob field keeps ftBlob as
  // a byte array but ftMemo as text.
  const Case cases[] = {
      {ftString, TMTStringDataFieldEh::StaticClass(), varString},
      {ftWideString, TMTStringDataFieldEh::StaticClass(), varOleStr},
      {ftAutoInc, TMTNumericDataFieldEh::StaticClass(), varInteger},
      {ftLargeint, TMTNumericDataFieldEh::StaticClass(), varInt64},
      {ftBCD, TMTNumericDataFieldEh::StaticClass(), varCurrency},
      {ftFloat, TMTNumericDataFieldEh::StaticClass(), varDouble},
      {ftDateTime, TMTDateTimeDataFieldEh::StaticClass(), varDate},
      {ftBlob, TMTBlobDataFieldEh::StaticClass(), VarArrayOfBytesVarType},
      {ftMemo, TMTBlobDataFieldEh::StaticClass(), varString},
      {ftWideMemo, TMTBlobDataFieldEh::StaticClass(), varOleStr},
      {ftBoolean, TMTBooleanDataFieldEh::StaticClass(), varBoolean},
      {ftBytes, TMTVariantDataFieldEh::StaticClass(), VarArrayOfBytesVarType},
      {ftVariant, TMTVariantDataFieldEh::StaticClass(), varVariant},
      {ftUnknown, TMTRefObjectFieldEh::StaticClass(), varInteger},
      {ftTimeStamp, TMTSQLTimeStampDataFieldEh::StaticClass(), varDate},
      {ftIDispatch, TMTInterfaceDataFieldEh::StaticClass(), varDispatch},
  };
  TMemTableDataEh table(nullptr);
  for (const Case& c : cases) {
    ASSERT_EQ(DefaultDataFieldClass(c.Type), c.Class) << FieldTypeName(c.Type).toStdString();
    // Size 8 is passed for types without a size as well, such as ftDateTime, and building them
    // must not raise.
    TMTDataFieldEh* f = table.DataStruct()->BuildDataFieldForDef(FieldTypeName(c.Type), c.Type, 8, 0);
    EXPECT_EQ(f->DataType(), c.Type) << FieldTypeName(c.Type).toStdString();
    EXPECT_EQ(f->VarDataType(), c.VarType) << FieldTypeName(c.Type).toStdString();
  }
  for (TFieldType t : {ftADT, ftCursor, ftDataSet, ftSingle, ftObject})
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { table.DataStruct()->BuildDataFieldForDef("X", t, 0, 0); }),
              QStringLiteral("Field type %1 can not be kept in table data").arg(FieldTypeName(t)));
  // The refused types leave no half-built field X in the structure.
  EXPECT_EQ(table.DataStruct()->FindField("X"), nullptr);
}

TEST_F(MemTableStruct, SubtypesSizesAndRefusedTypes) {
  TMemTableDataEh table(nullptr);
  TMTDataStructEh* s = table.DataStruct();
  auto* num = s->CreateField<TMTNumericDataFieldEh>();
  EXPECT_EQ(num->Alignment(), taRightJustify);
  EXPECT_EQ(num->Precision(), 15);
  // Whether a size is allowed depends on the numeric type. The type a new field starts with has
  // none, so SetSize raises.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { num->SetSize(6); }), "Invalid field size");
  num->SetNumericDataType(fdtBCDEh);
  EXPECT_EQ(num->Size(), 4);  // a type that can size takes its default size
  EXPECT_EQ(num->VarDataType(), varCurrency);
  num->SetPrecision(9);
  EXPECT_EQ(num->DisplayWidth(), 10);  // precision + 1
  auto* str = s->CreateField<TMTStringDataFieldEh>();
  EXPECT_EQ(str->Size(), 20);
  str->SetSize(150);
  // While no width is set, it is derived from the size but does not follow it all the way: size
  // 150 gives 100. The explicit 7 below then takes its place.
  EXPECT_EQ(str->DisplayWidth(), 100);
  str->SetDisplayWidth(7);
  EXPECT_EQ(str->DisplayWidth(), 7);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { str->AssignDataType(ftInteger); }), "Can not assign DataType from Field");
  EXPECT_EQ(str->DataType(), ftString);
  auto* base = s->CreateField<TMTDataFieldEh>();
  // The base class spells its message "Can't" and the string field "Can not", so the two texts
  // can't share one constant.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { base->AssignDataType(ftString); }), "Can't assign DataType from Field");
  auto* blob = s->CreateField<TMTBlobDataFieldEh>();
  blob->AssignDataType(ftInteger);  // ignored without an error
  // A string field raises on a foreign type, a blob field just keeps its own. A caller that needs
  // to know has to read DataType back.
  EXPECT_EQ(blob->DataType(), ftBlob);
  blob->AssignDataType(ftGraphic);
  EXPECT_EQ(blob->DataType(), ftGraphic);
  EXPECT_NE(num->GUID(), str->GUID());
  // Ids are handed out in order of creation, so this holds only while no field is created between
  // num and str.
  EXPECT_EQ(str->FieldId(), num->FieldId() + 1);
}

TEST_F(MemTableStruct, StoredValuesAreCastToTheFieldsType) {
  struct Case {
    Variant Source;
    TVarType Type;
    const char* Expected;  // nullptr: Null
  };
  // The decimal comma in "1,5" and "2,5" depends on the fixture's Russian format settings.
  const Case cases[] = {
      {Variant("12"), varInteger, "12"},  {Variant(Null()), varInteger, nullptr}, {Variant(2.5), varCurrency, "2,5"},
      {Variant("1,5"), varDouble, "1,5"}, {Variant(7), varVariant, "7"},          {Variant(true), varString, "True"},
  };
  for (const Case& c : cases) {
    Variant out;
    DataVarCast(out, c.Source, c.Type);
    // Null is tested on its own because as text it could pass for an empty string.
    if (!c.Expected) {
      EXPECT_TRUE(out.IsNull());
      continue;
    }
    EXPECT_EQ(VarToStr(out), QString::fromUtf8(c.Expected));
    // varVariant asks for no particular type, so there is none to compare the result with.
    if (c.Type != varVariant) {
      EXPECT_EQ(out.VType(), c.Type);
    }
  }
  Variant out;
  // An Empty value stays Empty and does not become Null or zero.
  DataVarCast(out, Variant(), varInteger);
  EXPECT_TRUE(out.IsEmpty());
  // The direct cast raises on a text that is no number. Changing a field's type, tested below,
  // stores Null for such a value instead.
  EXPECT_THROW(DataVarCast(out, Variant("x"), varInteger), EVariantTypeCastError);
  // Texts and byte arrays meet through the code page's bytes.
  DataVarCast(out, Variant::FromText("AB", varString), VarArrayOfBytesVarType);
  EXPECT_EQ(VarBytesToByteArray(out), QByteArray("AB"));
  Variant back;
  DataVarCast(back, out, varString);
  EXPECT_EQ(back.VType(), varString);
  EXPECT_EQ(back.AsString(), "AB");
}

TEST_F(MemTableStruct, RestructureConvertsAndPairsFieldsByIdentity) {
  auto table = MakeTable({{"Name", ftString, 20}, {"Qty", ftString, 10}, {"Note", ftString, 20}});
  AddRow(table.get(), {"Hello, wonderful world", "12", "a"});
  AddRow(table.get(), {"Short", "x", "b"});
  AddRow(table.get(), {Null(), Null(), "c"});

  // The edits go to a separate structure. Only one restructuring can be open at a time, so a
  // second BeginRestruct raises.
  TMTDataStructEh* edited = table->BeginRestruct();
  edited->FieldByName("Name")->SetSize(5);
  // ChangeFieldType returns the field that took the old one's place. Its class covers several data
  // types, so ftInteger still has to be assigned.
  edited->ChangeFieldType("Qty", TMTNumericDataFieldEh::StaticClass())->AssignDataType(ftInteger);
  edited->FieldByName("Note")->SetIndex(0);
  edited->BuildDataFieldForDef("Added", ftInteger, 0, 0);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { table->BeginRestruct(); }), "MemTableData already in RestructMode.");
  EXPECT_EQ(table->DataStruct()->Count(), 3);  // nothing changes before the commit
  table->CommitRestruct();

  TMTDataStructEh* s = table->DataStruct();
  EXPECT_FALSE(table->RestructMode());
  ASSERT_EQ(s->Count(), 4);
  EXPECT_EQ(s->DataFields(0)->FieldName(), "Note");
  EXPECT_EQ(s->FieldByName("Qty")->DataType(), ftInteger);
  // Note moved from position 2 to 0 and its values came along. Pairing fields by position would
  // put the names here.
  EXPECT_EQ(Column(table.get(), 0), Texts({"a", "b", "c"}));
  // The new size 5 cuts "Hello, wonderful world" to "Hello"; "Short" just fits, and Null stays
  // Null.
  EXPECT_EQ(Column(table.get(), 1), Texts({"Hello", "Short", "<null>"}));
  EXPECT_EQ(Column(table.get(), 2), Texts({"12", "<null>", "<null>"}));  // "x" is no number
  // Column compares texts, which would look the same for an unconverted "12", so the stored type
  // is checked as well.
  EXPECT_EQ(table->RecordsList()->Rec(0)->GetDataValue(2, dvvValueEh).VType(), varInteger);
  // The added field has no counterpart in the old structure, so existing rows get Null.
  EXPECT_EQ(Column(table.get(), 3), Texts({"<null>", "<null>", "<null>"}));

  // A copy given back unchanged keeps every value; a cancelled one changes
  // nothing.
  table->DataStruct()->EndRestructure(table->DataStruct()->BeginRestructure(), true);
  EXPECT_EQ(Column(table.get(), 1), Texts({"Hello", "Short", "<null>"}));
  // Clear empties only the edited copy. After the cancel the table still has its four fields, and
  // NewDataStruct is left empty.
  table->BeginRestruct()->Clear();
  table->CancelRestruct();
  EXPECT_EQ(table->DataStruct()->Count(), 4);
  EXPECT_EQ(table->NewDataStruct()->Count(), 0);
}

TEST_F(MemTableStruct, ChangingAFieldsTypeConvertsItsValues) {
  auto table = MakeTable({{"Name", ftString, 20}, {"Qty", ftString, 10}});
  AddRow(table.get(), {"a", "12"});
  AddRow(table.get(), {"b", "x"});
  // The GUID is noted first because another object takes the field's place. Position, GUID and
  // name carry over to it, whereas the alignment becomes the new class's default.
  const String guid = table->DataStruct()->FieldByName("Qty")->GUID();
  // Called on the table's own structure, the change needs no commit: the rows are converted by the
  // time it returns.
  TMTDataFieldEh* qty = table->DataStruct()->ChangeFieldType("Qty", TMTNumericDataFieldEh::StaticClass());
  EXPECT_EQ(qty->Index(), 1);
  EXPECT_EQ(qty->GUID(), guid);
  EXPECT_EQ(qty->FieldName(), "Qty");
  EXPECT_EQ(qty->Alignment(), taRightJustify);  // the numeric default, not the string's
  EXPECT_EQ(table->DataStruct()->Count(), 2);
  EXPECT_EQ(Column(table.get(), 1), Texts({"12", "<null>"}));
  // No data type was assigned after the change, so the stored type is compared with the one the
  // new field reports.
  EXPECT_EQ(table->RecordsList()->Rec(0)->GetDataValue(1, dvvValueEh).VType(), qty->VarDataType());
}

TEST_F(MemTableStruct, BuiltFromDatasetFieldsAndBack) {
  TTestDataSet ds;
  ds.AddFieldDef("id", ftAutoInc).AddFieldDef("name", ftString, 40, true).AddFieldDef("amount", ftBCD, 2);
  // Opening creates the field objects. Label and alignment are set on those, so the structure has
  // to read the fields and not just the definitions.
  ds.Open();
  ds.FieldByName("name")->SetDisplayLabel("Client name");
  ds.FieldByName("amount")->SetAlignment(taCenter);

  TMemTableDataEh table(nullptr);
  table.DataStruct()->BuildStructFromFields(&ds.Fields());
  TMTDataStructEh* s = table.DataStruct();
  ASSERT_EQ(s->Count(), 3);
  EXPECT_EQ(s->DataFields(0)->DataType(), ftAutoInc);
  EXPECT_EQ(s->DataFields(1)->Size(), 40);
  EXPECT_TRUE(s->DataFields(1)->Required());
  EXPECT_EQ(s->DataFields(1)->DisplayLabel(), "Client name");
  EXPECT_EQ(s->DataFields(2)->Alignment(), taCenter);
  EXPECT_EQ(s->DataFields(2)->Size(), 2);

  // This dataset only holds the definitions and is not opened.
  TTestDataSet copy;
  s->BuildFieldDefsFromStruct(&copy.FieldDefs());
  ASSERT_EQ(copy.FieldDefs().Count(), 3);
  EXPECT_EQ(copy.FieldDefs().Items(1)->Name(), "name");
  EXPECT_EQ(copy.FieldDefs().Items(1)->DataType(), ftString);
  EXPECT_EQ(copy.FieldDefs().Items(1)->Size(), 40);
  EXPECT_TRUE(copy.FieldDefs().Items(1)->Required());

  TMemTableDataEh again(nullptr);
  again.DataStruct()->BuildStructFromFieldDefs(&copy.FieldDefs());
  EXPECT_EQ(again.DataStruct()->Count(), 3);
  // Nobody set this flag: it follows from ftAutoInc, which has to survive the way through the
  // structure and the definitions.
  EXPECT_TRUE(again.DataStruct()->DataFields(0)->AutoIncrement());
}

TEST_F(MemTableStruct, ChangesReachTheStoreOncePerUpdate) {
  auto table = MakeTable({{"A", ftInteger}});
  TRecordingNotificator listener;
  // Attached only after MakeTable, so building field A is not counted.
  listener.SetDataObject(table.get());
  TMTDataStructEh* s = table->DataStruct();
  s->DataFields(0)->SetDisplayLabel("Alpha");
  EXPECT_EQ(listener.StructChanges, 1);
  s->DataFields(0)->SetDisplayLabel("Alpha");  // unchanged: no notification
  EXPECT_EQ(listener.StructChanges, 1);
  // Changes inside the bracket are reported together by EndUpdate: two properties change, yet the
  // count goes from 1 to 2, not to 3.
  s->BeginUpdate();
  s->DataFields(0)->SetVisible(false);
  s->DataFields(0)->SetRequired(true);
  s->EndUpdate(true);
  EXPECT_EQ(listener.StructChanges, 2);
  auto copy = s->GetCopy();
  // Required became true in the update above, so false is a real change; setting an equal value
  // would prove nothing.
  copy->DataFields(0)->SetRequired(false);
  EXPECT_TRUE(copy->StructChangedFlag());  // a detached structure keeps a flag
  EXPECT_EQ(listener.StructChanges, 2);
}
