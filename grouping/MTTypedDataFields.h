/*
 * Declares nine sibling classes over TMTDataFieldEh that differ in how they answer its virtual
 * methods. A descriptor with several subtypes stores one number, from which DataType() is found on
 * each call; sizes and widths are likewise worked out when asked for, so they need no refreshing
 * after a change. The value type is the exception, which is why the subtype setters call
 * UpdateVarDataType(). Published defaults have to equal the values a new object starts with,
 * because a stream leaves out a property that is at its default.
 */
#pragma once
// The typed field descriptors of in-memory table data, one per family of
// dataset field types: strings, numbers, dates, blobs, Booleans, interfaces,
// variants, object references and SQL time stamps. Each keeps its subtype
// (an enumeration mapped one to one onto dataset field types), adds the
// settings of its family and publishes what a stream stores:
//
//   auto* f = s->CreateField<TMTNumericDataFieldEh>();
//   f->AssignDataType(ftBCD);      // subtype fdtBCDEh, size 4, values Currency
//
// DefaultDataFieldClass gives the descriptor class for a dataset field type
// (nullptr for the types table data cannot keep).

#include "grouping/MTDataField.h"
#include "platform/rtl/TypInfo.h"

// The numbers 0 to 5 index StringDataFieldsToFields. A new subtype must take the same place here,
// in the names below and in the table.
enum TStringDataFieldTypesEh {
  fdtStringEh,
  fdtFixedCharEh,
  fdtWideStringEh,
  fdtGuidEh,
  fdtFixedWideCharEh,
  fdtOraIntervalEh
};
// Position n names value n. Streams that hold a subtype by name depend on the spelling.
RTL_ENUM_INFO(TStringDataFieldTypesEh, "fdtStringEh", "fdtFixedCharEh", "fdtWideStringEh", "fdtGuidEh",
              "fdtFixedWideCharEh", "fdtOraIntervalEh")

enum TNumericDataFieldTypesEh {
  // Number 0, the subtype of a new numeric field.
  fdtSmallintEh,
  fdtIntegerEh,
  fdtWordEh,
  fdtFloatEh,
  fdtCurrencyEh,
  // With fdtFMTBcdEh, one of the two numeric subtypes whose Size counts, as the scale.
  fdtBCDEh,
  fdtAutoIncEh,
  fdtLargeintEh,
  fdtFMTBcdEh,
  fdtLongWordEh,
  fdtShortintEh,
  fdtByteEh,
  // Number 12, the last index of the 13 entries in NumericDataFieldsToFields.
  fdtExtendedEh
};
RTL_ENUM_INFO(TNumericDataFieldTypesEh, "fdtSmallintEh", "fdtIntegerEh", "fdtWordEh", "fdtFloatEh", "fdtCurrencyEh",
              "fdtBCDEh", "fdtAutoIncEh", "fdtLargeintEh", "fdtFMTBcdEh", "fdtLongWordEh", "fdtShortintEh", "fdtByteEh",
              "fdtExtendedEh")

enum TDateTimeDataFieldTypesEh { fdtDateEh, fdtTimeEh, fdtDateTimeEh };
RTL_ENUM_INFO(TDateTimeDataFieldTypesEh, "fdtDateEh", "fdtTimeEh", "fdtDateTimeEh")

enum TInterfaceDataFieldTypesEh { fdtInterfaceEh, fdtIDispatchEh };
RTL_ENUM_INFO(TInterfaceDataFieldTypesEh, "fdtInterfaceEh", "fdtIDispatchEh")

enum TVariantDataFieldTypesEh { fdtVariant, fdtBytes, fdtVarBytes };
// These enumerators have no Eh at the end, unlike those of the other families, and the strings
// follow them exactly.
RTL_ENUM_INFO(TVariantDataFieldTypesEh, "fdtVariant", "fdtBytes", "fdtVarBytes")

enum TSQLTimeStampDataFieldTypesEh { fdtTimeStampEh, fdtOraTimeStampEh };
RTL_ENUM_INFO(TSQLTimeStampDataFieldTypesEh, "fdtTimeStampEh", "fdtOraTimeStampEh")

// The subtype tables: the n-th subtype is the n-th dataset field type.
extern const TFieldType StringDataFieldsToFields[6];
// The length has to equal the number of subtypes: DataType() indexes the table without a check, so
// an enumerator beyond the last entry would read past its end.
extern const TFieldType NumericDataFieldsToFields[13];
extern const TFieldType DateTimeDataFieldsToFields[3];
extern const TFieldType InterfaceDataFieldsToFields[2];
extern const TFieldType VariantDataFieldsToFields[3];
extern const TFieldType SQLTimeStampDataFieldsToFields[2];

// The descriptor class for a dataset field type; nullptr for ftCursor,
// ftADT, ftArray, ftReference, ftDataSet, ftConnection, ftParams, ftStream,
// ftTimeStampOffset, ftObject and ftSingle.
TMTDataFieldClassEh DefaultDataFieldClass(TFieldType DataType);

// Text fields. A new one is fdtStringEh, so ftString, and its size of 20 also makes its default
// width 20.
class TMTStringDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTStringDataFieldEh, TMTDataFieldEh)
 public:
  // Size 20.
  explicit TMTStringDataFieldEh(TComponent* AOwner);

  TStringDataFieldTypesEh StringDataType() const { return FStringDataType; }
  void SetStringDataType(TStringDataFieldTypesEh Value);
  RTL_PUBLISH(StringDataType)
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTStringDataFieldEh>(P, true, true); }
  RTL_PROPERTY(bool, FixedChar, false, Changed())
  RTL_PUBLISH(Size, .Default(20))
  RTL_PROPERTY(bool, Transliterate, false, Changed())

  int DefaultSize() const override { return 20; }
  // Follows the size up to a ceiling of 100: size 20 gives 20, size 250 gives 100.
  int GetDefaultWidth() const override { return Size() < 100 ? Size() : 100; }
  // Holds for all six subtypes, fdtGuidEh included.
  bool CanDinaSize() const override { return true; }
  // Relies on the subtype being 0 to 5. AssignDataType guarantees that through AcceptedSubtype;
  // direct callers of the setter have to pass an enumerator.
  TFieldType DataType() const override { return StringDataFieldsToFields[FStringDataType]; }
  void AssignDataType(TFieldType FieldType) override;
  void AssignProps(TField* Field) override;
  void AssignPropsTo(TField* Field) override;
  void Assign(TPersistent* Source) override;

 private:
  TStringDataFieldTypesEh FStringDataType = fdtStringEh;
};

// Integers, floats and decimals in one class. The BCD subtypes stand out: their Size is the scale
// and starts at 4, while DefaultSize() is 0 for the other subtypes.
class TMTNumericDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTNumericDataFieldEh, TMTDataFieldEh)
 public:
  // Right alignment, precision 15.
  explicit TMTNumericDataFieldEh(TComponent* AOwner);

  TNumericDataFieldTypesEh NumericDataType() const { return FNumericDataType; }
  // A type that can size gets DefaultSize() while Size is 0.
  void SetNumericDataType(TNumericDataFieldTypesEh Value);
  RTL_PUBLISH(NumericDataType)
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTNumericDataFieldEh>(P, true, true); }
  // The accessors come from the base class, only the publication is added here. Nothing in this
  // class links the setting with the subtype fdtAutoIncEh.
  RTL_PUBLISH(AutoIncrement, .Default(false))
  RTL_PROPERTY(String, DisplayFormat, String(), Changed())
  RTL_PROPERTY(String, EditFormat, String(), Changed())
  RTL_PROPERTY(double, MaxValue, 0.0, Changed())
  RTL_PROPERTY(double, MinValue, 0.0, Changed())
  RTL_PROPERTY(int, Precision, 15, Changed())
  // Published as "currency", in lower case.
  RTL_PUBLIC_PROPERTY(bool, Currency, false, Changed())
  RTL_PUBLISH_CODE(currency) {
    // The default repeats the initial false of the Currency property above; the two have to agree.
    P.template Prop<TMTNumericDataFieldEh>(QStringLiteral("currency"), &TMTNumericDataFieldEh::Currency,
                                           &TMTNumericDataFieldEh::SetCurrency)
        .Default(false);
  }
  // The same value as Size; stored only when the field can size.
  int Scale() const { return Size(); }
  // Goes through SetSize(), not through SetSizeRaw(), which the constructor of strings and
  // SetNumericDataType() use to put in a default.
  void SetScale(int Value) { SetSize(Value); }
  // No default is published, so CanDinaSize() alone decides: an fdtBCDEh field stores its scale
  // even when it is 4, an fdtIntegerEh field stores none whatever its Size holds.
  RTL_PUBLISH(Scale, .NoDefault().Stored(&TMTNumericDataFieldEh::CanDinaSize))

  TAlignment DefaultAlignment() const override { return taRightJustify; }
  // Depends on the subtype, so SetNumericDataType() may call it only after storing the new one.
  int DefaultSize() const override { return CanDinaSize() ? 4 : 0; }
  int GetDefaultWidth() const override;
  // Decides several things at once: the default size, whether Scale is stored, and whether
  // AssignProps takes over the decimals of a dataset field. A further subtype that can size needs
  // to be added here.
  bool CanDinaSize() const override { return FNumericDataType == fdtBCDEh || FNumericDataType == fdtFMTBcdEh; }
  // For example, fdtCurrencyEh is 4 and entry 4 is ftCurrency.
  TFieldType DataType() const override { return NumericDataFieldsToFields[FNumericDataType]; }
  void AssignDataType(TFieldType FieldType) override;
  void AssignProps(TField* Field) override;
  void AssignPropsTo(TField* Field) override;
  void Assign(TPersistent* Source) override;

 private:
  TNumericDataFieldTypesEh FNumericDataType = fdtSmallintEh;
};

// Dates, times and both together. The default width is 18 for all three, whatever DisplayFormat
// says.
class TMTDateTimeDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTDateTimeDataFieldEh, TMTDataFieldEh)
 public:
  explicit TMTDateTimeDataFieldEh(TComponent* AOwner);

  TDateTimeDataFieldTypesEh DateTimeDataType() const { return FDateTimeDataType; }
  void SetDateTimeDataType(TDateTimeDataFieldTypesEh Value);
  RTL_PUBLISH(DateTimeDataType)
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTDateTimeDataFieldEh>(P, true, true); }
  RTL_PROPERTY(String, DisplayFormat, String(), Changed())

  int GetDefaultWidth() const override { return 18; }
  TFieldType DataType() const override { return DateTimeDataFieldsToFields[FDateTimeDataType]; }
  void AssignDataType(TFieldType FieldType) override;
  void AssignProps(TField* Field) override;
  void AssignPropsTo(TField* Field) override;
  void Assign(TPersistent* Source) override;

 private:
  // Number 0, so a new field reports ftDate until another subtype is set.
  TDateTimeDataFieldTypesEh FDateTimeDataType = fdtDateEh;
};

// Here the subtype is itself a dataset field type, so there is no table: BlobType() and DataType()
// give the same value.
class TMTBlobDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTBlobDataFieldEh, TMTDataFieldEh)
 public:
  explicit TMTBlobDataFieldEh(TComponent* AOwner);

  TBlobType BlobType() const { return FBlobType; }
  void SetBlobType(TBlobType Value);
  // Published as a dataset field type, by means of that type's information, since no enumeration
  // of blob types is described here. The default has to stay equal to the initial value of
  // FBlobType.
  RTL_PUBLISH_CODE(BlobType) {
    P.template Prop<TMTBlobDataFieldEh>(QStringLiteral("BlobType"), &TMTBlobDataFieldEh::BlobType,
                                        &TMTBlobDataFieldEh::SetBlobType)
        .Type(MTFieldTypeTypeInfo())
        .Default(int(ftBlob));
  }
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTBlobDataFieldEh>(P, true, true); }
  RTL_PROPERTY(bool, GraphicHeader, false, Changed())
  RTL_PROPERTY(bool, Transliterate, false, Changed())

  TFieldType DataType() const override { return TFieldType(FBlobType); }
  // Any type from ftBlob to ftWideMemo becomes the blob type; others are
  // ignored.
  void AssignDataType(TFieldType FieldType) override;
  void AssignProps(TField* Field) override;
  void AssignPropsTo(TField* Field) override;
  void Assign(TPersistent* Source) override;

 private:
  TBlobType FBlobType = ftBlob;
};

// Has no subtype: DataType() is fixed, and DisplayValues is the one setting the class adds.
class TMTBooleanDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTBooleanDataFieldEh, TMTDataFieldEh)
 public:
  explicit TMTBooleanDataFieldEh(TComponent* AOwner);

  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTBooleanDataFieldEh>(P, true, true); }
  RTL_PROPERTY(String, DisplayValues, String(), Changed())

  // The longer of "True" and "False".
  int GetDefaultWidth() const override { return 5; }
  TFieldType DataType() const override { return ftBoolean; }
  void AssignDataType(TFieldType FieldType) override;
  void AssignProps(TField* Field) override;
  void AssignPropsTo(TField* Field) override;
  void Assign(TPersistent* Source) override;
};

// Interface references. The class overrides neither the default width nor the sizing, so both
// follow the base class.
class TMTInterfaceDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTInterfaceDataFieldEh, TMTDataFieldEh)
 public:
  explicit TMTInterfaceDataFieldEh(TComponent* AOwner);

  TInterfaceDataFieldTypesEh InterfaceDataType() const { return FInterfaceDataType; }
  void SetInterfaceDataType(TInterfaceDataFieldTypesEh Value);
  RTL_PUBLISH(InterfaceDataType)
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTInterfaceDataFieldEh>(P, true, false); }

  TFieldType DataType() const override { return InterfaceDataFieldsToFields[FInterfaceDataType]; }
  void AssignDataType(TFieldType FieldType) override;
  void Assign(TPersistent* Source) override;

 private:
  TInterfaceDataFieldTypesEh FInterfaceDataType = fdtInterfaceEh;
};

// Holds variants proper and raw bytes; Size matters for the two byte subtypes only.
class TMTVariantDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTVariantDataFieldEh, TMTDataFieldEh)
 public:
  explicit TMTVariantDataFieldEh(TComponent* AOwner);

  TVariantDataFieldTypesEh VariantDataType() const { return FVariantDataType; }
  void SetVariantDataType(TVariantDataFieldTypesEh Value);
  RTL_PUBLISH(VariantDataType)
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTVariantDataFieldEh>(P, true, false); }
  // A field of fdtBytes with size 32 stores its size, one with size 16 leaves it out, and an
  // fdtVariant field never stores it.
  bool IsSizeStored() const { return CanDinaSize() && Size() != 16; }
  // Without a published default, IsSizeStored() alone decides whether the size is written.
  RTL_PUBLISH(Size, .NoDefault().Stored(&TMTVariantDataFieldEh::IsSizeStored))

  int GetDefaultWidth() const override { return 15; }
  bool CanDinaSize() const override { return FVariantDataType == fdtBytes || FVariantDataType == fdtVarBytes; }
  TFieldType DataType() const override { return VariantDataFieldsToFields[FVariantDataType]; }
  void AssignDataType(TFieldType FieldType) override;
  void Assign(TPersistent* Source) override;

 private:
  TVariantDataFieldTypesEh FVariantDataType = fdtVariant;
};

// A field holding object references (as integers).
class TMTRefObjectFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTRefObjectFieldEh, TMTDataFieldEh)
 public:
  explicit TMTRefObjectFieldEh(TComponent* AOwner);

  // Written out property by property, where the other classes call MTPublishDisplaySettings. A
  // display setting added to that function therefore does not appear here by itself.
  RTL_PUBLISH_CODE(DisplaySettings) {
    // The alignment is read and written as an int, with the casts on this side, and the type
    // information tells that the number is an alignment.
    P.template Prop<TMTRefObjectFieldEh>(
         QStringLiteral("Alignment"), [](TMTRefObjectFieldEh* O) { return int(O->Alignment()); },
         [](TMTRefObjectFieldEh* O, int V) { O->SetAlignment(TAlignment(V)); })
        .Type(MTAlignmentTypeInfo())
        .Default(int(taLeftJustify));
    P.template Prop<TMTRefObjectFieldEh>(QStringLiteral("DisplayLabel"), &TMTRefObjectFieldEh::DisplayLabel,
                                         &TMTRefObjectFieldEh::SetDisplayLabel);
    // There is no fixed default to compare with, so IsDisplayWidthStored() decides whether the
    // width is written.
    P.template Prop<TMTRefObjectFieldEh>(QStringLiteral("DisplayWidth"), &TMTRefObjectFieldEh::DisplayWidth,
                                         &TMTRefObjectFieldEh::SetDisplayWidth)
        .Stored(&TMTRefObjectFieldEh::IsDisplayWidthStored);
    P.template Prop<TMTRefObjectFieldEh>(QStringLiteral("Required"), &TMTRefObjectFieldEh::Required,
                                         &TMTRefObjectFieldEh::SetRequired)
        .Default(false);
    P.template Prop<TMTRefObjectFieldEh>(QStringLiteral("Visible"), &TMTRefObjectFieldEh::Visible,
                                         &TMTRefObjectFieldEh::SetVisible)
        .Default(true);
  }

  bool CanDinaSize() const override { return true; }
  // Closes the circle with DefaultDataFieldClass, which gives this class for ftUnknown, and with
  // AssignDataType, which accepts nothing else.
  TFieldType DataType() const override { return ftUnknown; }
  // Stated outright, because ftUnknown does not tell how a value is held. None of the other
  // descriptor classes here overrides this method.
  TVarType GetVarDataType() const override { return varInteger; }
  // Only ftUnknown.
  void AssignDataType(TFieldType FieldType) override;
};

// Keeps its two types apart from TMTDateTimeDataFieldEh: each class refuses the dataset types of
// the other. The default width is the base class's, not the 18 of dates.
class TMTSQLTimeStampDataFieldEh : public TMTDataFieldEh {
  RTL_CLASS(TMTSQLTimeStampDataFieldEh, TMTDataFieldEh)
 public:
  explicit TMTSQLTimeStampDataFieldEh(TComponent* AOwner);

  TSQLTimeStampDataFieldTypesEh SQLTimeStampDataFieldType() const { return FSQLTimeStampDataFieldType; }
  void SetSQLTimeStampDataFieldType(TSQLTimeStampDataFieldTypesEh Value);
  RTL_PUBLISH(SQLTimeStampDataFieldType)
  RTL_PUBLISH_CODE(DisplaySettings) { MTPublishDisplaySettings<TMTSQLTimeStampDataFieldEh>(P, true, true); }
  RTL_PROPERTY(String, DisplayFormat, String(), Changed())

  TFieldType DataType() const override { return SQLTimeStampDataFieldsToFields[FSQLTimeStampDataFieldType]; }
  void AssignDataType(TFieldType FieldType) override;
  void AssignProps(TField* Field) override;
  void AssignPropsTo(TField* Field) override;
  void Assign(TPersistent* Source) override;

 private:
  // Number 0, so a new field reports ftTimeStamp.
  TSQLTimeStampDataFieldTypesEh FSQLTimeStampDataFieldType = fdtTimeStampEh;
};
