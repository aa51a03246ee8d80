// Field kinds: texts, conversions, ranges and the type enumeration.

#include "data_fixture.h"
#include "platform/data/NumericFields.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row with a column of each kind the program uses.
std::unique_ptr<TTestDataSet> Kinds() {
  std::unique_ptr<TTestDataSet> ds(new TTestDataSet());
  // The number after a type is its size: decimals for the BCD column, characters for the wide
  // string.
  ds->AddFieldDef("i", ftInteger)
      .AddFieldDef("s", ftSmallint)
      .AddFieldDef("f", ftFloat)
      .AddFieldDef("c", ftCurrency)
      .AddFieldDef("bcd", ftBCD, 4)
      .AddFieldDef("d", ftDate)
      .AddFieldDef("dt", ftDateTime)
      .AddFieldDef("b", ftBoolean)
      .AddFieldDef("w", ftWideString, 5)
      .AddFieldDef("m", ftWideMemo)
      .AddFieldDef("big", ftLargeint);
  // Values go in the order of the definitions above. 5000000000 is chosen to be too large for a
  // 32-bit integer.
  ds->AddRecord({1234, 12, 2.5, 1234.5, Currency::FromDouble(3.25), VarFromDateTime(EncodeDate(2024, 2, 1)),
                 VarFromDateTime(EncodeDate(2024, 2, 1) + EncodeTime(9, 5, 0, 0)), true, "abc", "long text",
                 Variant(Int64(5000000000LL))});
  // A second row with all columns null, for the checks on empty values.
  ds->AddRecord({});
  return ds;
}

}  // namespace

class DataFields : public RussianFormatSettings {};

TEST(DataFieldTypes, OrdinalsKeepTheirPlaces) {
  // Pins places across the enumeration. A kind inserted in the middle would shift those after it
  // and fail here.
  EXPECT_EQ(0, int(ftUnknown));
  EXPECT_EQ(15, int(ftBlob));
  EXPECT_EQ(24, int(ftWideString));
  EXPECT_EQ(37, int(ftFMTBcd));
  EXPECT_EQ(39, int(ftWideMemo));
  EXPECT_EQ(45, int(ftExtended));
  EXPECT_EQ(47, int(ftParams));
  EXPECT_EQ(51, int(ftSingle));
  EXPECT_EQ("ftFixedWideChar", Str(FieldTypeName(ftFixedWideChar)));
  EXPECT_EQ("ftSingle", Str(FieldTypeName(ftSingle)));
  // One past the last kind gets an empty name.
  EXPECT_EQ("", Str(FieldTypeName(TFieldType(int(ftSingle) + 1))));
  EXPECT_TRUE(IsBlobFieldType(ftWideMemo));
  EXPECT_FALSE(IsBlobFieldType(ftWideString));
}

// The whole-number kinds are the kinds whose fields hold an integer: the
// question every switch over the types asks agrees with the fields made.
TEST(DataFieldTypes, WholeNumberKindsAreTheIntegerFields) {
  int whole = 0;
  for (int t = int(ftUnknown); t <= int(ftSingle); ++t) {
    const auto type = TFieldType(t);
    std::unique_ptr<TField> field(CreateFieldForType(type, nullptr));
    // A kind that has no field class gives null and counts as not an integer. The cast also
    // accepts descendants of TIntegerField.
    const bool integerField = field && dynamic_cast<TIntegerField*>(field.get());
    EXPECT_EQ(IsIntegerFieldType(type), integerField) << Str(FieldTypeName(type));
    if (IsIntegerFieldType(type)) ++whole;
  }
  // The loop shows only that the two answers agree; the fixed count also catches a kind dropped
  // from both.
  EXPECT_EQ(whole, 8) << "ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftLongWord, ftShortint, ftByte";
}

TEST_F(DataFields, TextsOfEachKind) {
  auto ds = Kinds();
  ds->Open();
  // The cast is unchecked, so pass only the names of numeric columns.
  auto numeric = [&](const char* name) { return static_cast<TNumericField*>(ds->FieldByName(name)); };
  static_cast<TFloatField*>(ds->FieldByName("c"))->SetPrecision(15);
  struct Case {
    const char* field;
    std::function<void()> setup;
    std::string text, display;
  } cases[] = {
      {"i", [] {}, "1234", "1234"},
      {"i", [&] { numeric("i")->SetDisplayFormat("#,##0"); }, "1\u00A0234", "1\u00A0234"},
      {"i", [&] { numeric("i")->SetEditFormat("0"); }, "1234", "1\u00A0234"},
      {"f", [] {}, "2,5", "2,5"},
      {"f", [&] { numeric("f")->SetDisplayFormat("0.00"); }, "2,50", "2,50"},
      {"c", [] {}, "1234,50", "1\u00A0234,50 ₽"},
      {"bcd", [] {}, "3,25", "3,25"},
      {"d", [] {}, "01.02.2024", "01.02.2024"},
      {"dt", [] {}, "01.02.2024 09:05:00", "01.02.2024 09:05:00"},
      {"dt", [&] { static_cast<TDateTimeField*>(ds->FieldByName("dt"))->SetDisplayFormat("dd.mm.yy hh:nn"); },
       "01.02.2024 09:05:00", "01.02.24 09:05"},
      {"b", [] {}, "True", "True"},
      {"b", [&] { static_cast<TBooleanField*>(ds->FieldByName("b"))->SetDisplayValues("Да;Нет"); }, "Да", "Да"},
      {"w", [] {}, "abc", "abc"},
      {"m", [] {}, "(MEMO)", "(MEMO)"},
      {"big", [] {}, "5000000000", "5000000000"},
  };
  // Setups pile up on the same fields. The third "i" case still has the display format of the
  // second, so the edit format "0" changes Text to 1234 while DisplayText stays grouped.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.display);
    c.setup();
    // Text is the form for editing and DisplayText the one for showing: the currency column has
    // its sign only in the second.
    EXPECT_EQ(c.text, Str(ds->FieldByName(c.field)->Text()));
    EXPECT_EQ(c.display, Str(ds->FieldByName(c.field)->DisplayText()));
  }
  // Text of a memo is a placeholder; its content comes from AsString.
  EXPECT_EQ("long text", Str(ds->FieldByName("m")->AsString()));
  // An empty record shows empty texts (blobs name their kind).
  ds->Next();
  for (TField* f : ds->Fields()) {
    SCOPED_TRACE(Str(f->FieldName()));
    EXPECT_TRUE(f->IsNull());
    // The placeholder's case tells whether there is content: "(MEMO)" for the filled row, "(memo)"
    // for the null one.
    EXPECT_EQ(f->IsBlob() ? "(memo)" : "", Str(f->DisplayText()));
    // Null reads as zero in each kind, with no error.
    EXPECT_EQ(0, f->AsFloat());
  }
}

TEST_F(DataFields, TextIsConvertedToTheFieldsKind) {
  auto ds = Kinds();
  ds->Open();
  ds->Edit();
  struct Case {
    const char* field;
    const char* text;
    std::function<bool(TField*)> check;
  } cases[] = {
      {"i", " 42 ", [](TField* f) { return f->AsInteger() == 42; }},
      {"f", "2,75", [](TField* f) { return f->AsFloat() == 2.75; }},
      {"c", "10", [](TField* f) { return f->AsCurrency() == Currency::FromInt(10); }},
      {"bcd", "1,2345", [](TField* f) { return f->AsCurrency().Raw == 12345; }},
      {"d", "15.03.2024", [](TField* f) { return f->AsDateTime() == EncodeDate(2024, 3, 15); }},
      {"dt", "15.03.2024 10:30",
       [](TField* f) { return f->AsDateTime() == EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0); }},
      {"b", "False", [](TField* f) { return !f->AsBoolean() && !f->IsNull(); }},
      {"w", "abcdefgh", [](TField* f) { return f->AsString() == "abcde"; }},  // cut to Size
      {"w", "", [](TField* f) { return f->IsNull(); }},
      {"i", "", [](TField* f) { return f->IsNull(); }},
  };
  // The cases write to one record in turn. The empty texts come after real values in "w" and "i",
  // so the null they leave was produced by the write.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " := " + c.text);
    TField* f = ds->FieldByName(c.field);
    f->SetText(c.text);
    EXPECT_TRUE(c.check(f));
  }
  ds->FieldByName("i")->SetAsFloat(2.5);  // rounds to even
  EXPECT_EQ(2, ds->FieldByName("i")->AsInteger());
  ds->FieldByName("f")->SetValue(Variant(7));
  EXPECT_EQ(7.0, ds->FieldByName("f")->Value().AsDouble());
  // The integer given is stored as the field's own kind, a double.
  EXPECT_EQ(varDouble, VarType(ds->FieldByName("f")->Value()));
  ds->FieldByName("i")->Clear();
  EXPECT_TRUE(VarIsNull(ds->FieldByName("i")->Value()));
}

TEST_F(DataFields, RangesAndValidation) {
  auto ds = Kinds();
  ds->Open();
  ds->Edit();
  auto* s = ds->FieldByName("s");
  try {
    s->SetAsInteger(40000);
    // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ("40000 is not a valid value for field 's'. The allowed range is -32768 to 32767", Str(e.Message()));
  }
  // A least value of the field's own and the type's greatest: below the
  // least the message names it alone, past the greatest the whole range.
  static_cast<TIntegerField*>(s)->SetMinValue(1);
  const struct {
    int Value;
    const char* Message;
  } limits[] = {{0, "0 is not a valid value for field 's'. The value must be at least 1"},
                {99999999, "99999999 is not a valid value for field 's'. The allowed range is 1 to 32767"}};
  for (const auto& l : limits) {
    // ADD_FAILURE, unlike FAIL, lets the loop go on to the second limit.
    try {
      s->SetAsInteger(l.Value);
      ADD_FAILURE() << l.Value;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(l.Message, Str(e.Message()));
    }
  }
  static_cast<TIntegerField*>(s)->SetMinValue(0);
  auto* i = static_cast<TIntegerField*>(ds->FieldByName("i"));
  i->SetMinValue(1);
  i->SetMaxValue(100);
  EXPECT_THROW(i->SetAsInteger(0), EDatabaseError);
  // The bounds are inclusive: 100 is taken at a maximum of 100, while 0 was refused at a minimum
  // of 1.
  i->SetAsInteger(100);
  EXPECT_EQ(100, i->AsInteger());
  // The refused writes left the value from the record in place.
  EXPECT_EQ(12, s->AsInteger());

  // OnValidate sees the proposed value and can refuse it.
  i->OnValidate = [](TField* f) {
    // During this event AsInteger gives the proposed value, not the stored one. Throwing drops it,
    // so the field reads 100 again afterwards.
    if (f->AsInteger() == 13) throw EDatabaseError("Unlucky");
  };
  EXPECT_THROW(i->SetAsInteger(13), EDatabaseError);
  EXPECT_EQ(100, i->AsInteger());
  int changes = 0;
  // Attached after the earlier writes, so the count covers only the one that follows.
  i->OnChange = [&](TField*) { ++changes; };
  i->SetAsInteger(14);
  EXPECT_EQ(1, changes);

  // Reading a value as a kind it can't be.
  ds->FieldByName("w")->SetAsString("xyz");
  try {
    // A text field takes any text and converts on reading, so the error comes here and not at the
    // assignment.
    ds->FieldByName("w")->AsInteger();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ("'xyz' is not a valid integer value", Str(e.Message()));
  }
  // 5000000000 is past 2147483647; the 32-bit read throws and doesn't cut the number short.
  EXPECT_THROW(ds->FieldByName("big")->AsInteger(), EDatabaseError);
  EXPECT_EQ(5000000000LL, ds->FieldByName("big")->AsLargeInt());
}

TEST_F(DataFields, TextEventsAndCharacters) {
  auto ds = Kinds();
  ds->Open();
  TField* w = ds->FieldByName("w");
  w->OnGetText = [](TField* f, String& text, bool display) {
    // Uses AsString because Text and DisplayText themselves go through this handler and would call
    // it again.
    text = (display ? "<" : "[") + f->AsString() + (display ? ">" : "]");
  };
  // Writes with SetAsString for the same reason: SetText is what calls this handler.
  w->OnSetText = [](TField* f, const String& text) { f->SetAsString(text.toUpper()); };
  EXPECT_EQ("[abc]", Str(w->Text()));
  EXPECT_EQ("<abc>", Str(w->DisplayText()));
  ds->Edit();
  w->SetText("def");
  EXPECT_EQ("DEF", Str(w->AsString()));

  TField* i = ds->FieldByName("i");
  EXPECT_TRUE(i->IsValidChar('7'));
  EXPECT_TRUE(i->IsValidChar('-'));
  EXPECT_FALSE(i->IsValidChar('x'));
  EXPECT_TRUE(w->IsValidChar('x'));
  EXPECT_EQ(taRightJustify, i->Alignment());
  EXPECT_EQ(taLeftJustify, w->Alignment());
  // Without a label the display name falls back to the field name.
  EXPECT_EQ("i", Str(i->DisplayName()));
  i->SetDisplayLabel("Amount");
  EXPECT_EQ("Amount", Str(i->DisplayName()));
  // Default widths in characters: the size of texts, the type's digits.
  EXPECT_EQ(5, w->DisplayWidth());
  EXPECT_EQ(11, i->DisplayWidth());
  EXPECT_EQ(6, ds->FieldByName("s")->DisplayWidth());
  EXPECT_EQ(10, ds->FieldByName("d")->DisplayWidth());
  EXPECT_EQ(5, ds->FieldByName("b")->DisplayWidth());
  w->SetDisplayWidth(12);
  EXPECT_EQ(12, w->DisplayWidth());
}

TEST_F(DataFields, AssignTakesTheValueAndKeepsTheSettings) {
  auto ds = Kinds();
  ds->Open();
  TField* i = ds->FieldByName("i");
  TField* s = ds->FieldByName("s");
  i->SetDisplayLabel("Amount");
  ds->Edit();
  // Only the value crosses over, from a smallint field into an integer one. The label and the
  // field name stay those of the target.
  i->Assign(s);
  EXPECT_EQ(12, i->AsInteger());
  EXPECT_EQ("Amount", Str(i->DisplayLabel()));
  EXPECT_EQ("i", Str(i->FieldName()));
  // Assigning null clears the field and is no error, while an object that is not a field is
  // refused below.
  i->Assign(nullptr);
  EXPECT_TRUE(i->IsNull());
  TStringList notAField;
  EXPECT_THROW(i->Assign(&notAField), EConvertError);
}

TEST_F(DataFields, PublishedSettingsAndWhatAStoredLayoutKeeps) {
  // A setting at its kind's default is not stored; a changed one is.
  auto ds = Kinds();
  ds->Open();
  // Looks the property up in the field's run-time class and asks whether a saved layout would
  // include it.
  auto stored = [](TField* f, const char* name) {
    return ShouldStoreProp(f, FindPropInfo(f->ClassType(), QString::fromLatin1(name)));
  };
  struct Case {
    const char* field;
    const char* property;
    Variant value;  // written by name; Empty: only the default is checked
  } cases[] = {
      {"i", "Alignment", "taCenter"},  // numbers default to the right
      {"w", "Alignment", "taRightJustify"},
      {"f", "Precision", 10},
      {"c", "Currency", false},         // a currency field shows money by default
      {"i", "DisplayLabel", "Amount"},  // the field name is no label of its own
      {"i", "DisplayWidth", 4},         // the kind's width until set
      {"i", "Visible", false},
      {"w", "Size", Variant()},  // the column's size is always kept
      {"dt", "DisplayFormat", "dd.mm.yy"},
      {"b", "DisplayValues", "Да;Нет"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "." + c.property);
    TField* f = ds->FieldByName(c.field);
    // An empty Variant marks a property that is stored even when untouched, so there is no default
    // to check and nothing to write.
    if (c.value.IsEmpty()) {
      EXPECT_TRUE(stored(f, c.property));
      continue;
    }
    EXPECT_FALSE(stored(f, c.property));
    // Values are written as a form file would give them, so enumerations such as "taCenter" arrive
    // as names.
    SetPropValue(f, QString::fromLatin1(c.property), c.value);
    EXPECT_TRUE(stored(f, c.property));
  }
  EXPECT_EQ(taCenter, ds->FieldByName("i")->Alignment());
  EXPECT_EQ(10, static_cast<TFloatField*>(ds->FieldByName("f"))->Precision());
  // A label equal to the field name counts as no label, so it is not stored.
  ds->FieldByName("i")->SetDisplayLabel("i");
  EXPECT_FALSE(stored(ds->FieldByName("i"), "DisplayLabel"));

  // Needs no dataset: the kind of a field on its own can be set by name.
  TIntegerField total(nullptr);
  EXPECT_FALSE(stored(&total, "FieldKind"));
  SetPropValue(&total, "FieldKind", "fkCalculated");
  EXPECT_EQ(fkCalculated, total.FieldKind());
  EXPECT_TRUE(stored(&total, "FieldKind"));
}

TEST(DataParams, NamesTypesValuesAndMarkers) {
  TParams params;
  // Names outside quotes become question marks, and the quoted ':no' is left as text. The repeated
  // :id yields two markers but one parameter, so three markers stand for two parameters.
  const String sql = params.ParseSQL("select * from t where a = :id and b = ':no' and c = :Name and d = :id", true);
  EXPECT_EQ("select * from t where a = ? and b = ':no' and c = ? and d = ?", Str(sql));
  ASSERT_EQ(2, params.Count());
  // Parameter names are found without regard to case, and setting a value also sets the type.
  params.ParamByName("ID")->SetValue(5);
  EXPECT_EQ(ftInteger, params.ParamByName("id")->DataType());
  params.ParamByName("name")->SetAsString("x");
  // Parameters are kept in order of first appearance, so Name is at index 1.
  EXPECT_EQ("x", Str(params[1]->AsString()));
  EXPECT_THROW(params.ParamByName("zz"), EDatabaseError);
  // Clearing the declared type doesn't touch the value: 5 is still there after the second parse.
  params.ParamByName("id")->SetDataType(ftUnknown);
  params.ParamByName("name")->SetPrecision(3);
  params.ParseSQL("select :name, :other, :id", true);  // existing values stay, with their declarations
  EXPECT_EQ("x", Str(params.ParamByName("name")->AsString()));
  EXPECT_EQ(ftString, params.ParamByName("name")->DataType());
  EXPECT_EQ(3, params.ParamByName("name")->Precision());
  EXPECT_EQ(5, params.ParamByName("id")->AsInteger());
  EXPECT_EQ(ftUnknown, params.ParamByName("id")->DataType());
  EXPECT_TRUE(params.ParamByName("other")->IsNull());
}

TEST(DataBlobs, StreamsAndBytesRoundTrip) {
  TTestDataSet ds;
  ds.AddFieldDef("pic", ftGraphic).AddFieldDef("memo", ftWideMemo);
  ds.AddRecord({});
  ds.Open();
  auto* pic = static_cast<TBlobField*>(ds.FieldByName("pic"));
  auto* memo = static_cast<TBlobField*>(ds.FieldByName("memo"));
  EXPECT_TRUE(pic->IsBlob());
  EXPECT_EQ(ftGraphic, pic->BlobType());
  EXPECT_EQ("(graphic)", Str(pic->DisplayText()));
  // The length is given because the data has a zero byte inside, at which a plain C string would
  // end.
  QByteArray bytes("\x89PNG\r\n\x00\xff", 8);
  TMemoryStream in;
  in.WriteBuffer(bytes);
  // Writing left the position at the end; the load is meant to start from the first byte.
  in.SetPosition(0);
  ds.Edit();
  pic->LoadFromStream(&in);
  memo->SetAsString(QString::fromUtf8("Строка"));
  ds.Post();
  EXPECT_EQ("(GRAPHIC)", Str(pic->DisplayText()));
  TMemoryStream out;
  pic->SaveToStream(&out);
  EXPECT_EQ(8, out.Size());
  EXPECT_EQ(bytes, pic->AsBytes());
  TMemoryStream text;
  memo->SaveToStream(&text);
  // The memo is written to the stream as UTF-8, so six Cyrillic letters take 12 bytes.
  EXPECT_EQ(QString::fromUtf8("Строка").toUtf8().size(), text.Size());
}

TEST(DataLists, FieldListsIntoRuntimeLists) {
  std::unique_ptr<TTestDataSet> ds(MakeNumberedDataSet(2));
  ds->Open();
  TList list;
  // Spaces around the semicolon are ignored, and the list follows the order asked for, not that of
  // the columns.
  ds->GetFieldList(&list, "name; id");
  ASSERT_EQ(2, list.Count());
  EXPECT_EQ(ds->FieldByName("name"), list[0]);
  TStringList names;
  ds->GetFieldNames(&names);
  EXPECT_EQ(5, names.Count());
  EXPECT_EQ("created", Str(names[3]));
  EXPECT_EQ("True", Str(ds->FieldByName("active")->AsString()));
  TDataSource src(nullptr);
  src.SetDataSet(ds.get());
  // The link between source and dataset can be asked about from either end, and an unattached
  // source answers no.
  EXPECT_TRUE(ds->IsLinkedTo(&src));
  EXPECT_TRUE(src.IsLinkedTo(ds.get()));
  TDataSource other(nullptr);
  EXPECT_FALSE(ds->IsLinkedTo(&other));
  // An unknown name throws here instead of giving null, and a known one is found whatever its
  // case.
  EXPECT_THROW(GetFieldProperty(ds.get(), &src, "nope"), EDatabaseError);
  EXPECT_EQ(ds->FieldByName("id"), GetFieldProperty(ds.get(), &src, "ID"));
}
