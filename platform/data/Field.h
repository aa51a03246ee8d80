#pragma once
// TField: one column of a dataset. A field reads and writes the value of its
// column in the dataset's active record buffer, converts it to and from text
// and the typed accessors (AsString, AsInteger, ...), and validates it.
// Values are kept as Variants of one storage type per field class.
//
// Data fields (fkData) map to a column the dataset supplies; calculated
// fields (fkCalculated) are filled by the dataset's OnCalcFields; lookup
// fields (fkLookup) take LookupResultField of the LookupDataSet record whose
// LookupKeyFields match this dataset's KeyFields (null while the lookup
// dataset is closed).
//
// The field classes, one family a header, all come with this one:
//   StringField.h     TStringField, TWideStringField, TGuidField
//   NumericFields.h   TNumericField, the integer kinds, the float kinds, TBCDField,
//                     TFMTBCDField
//   BooleanField.h    TBooleanField
//   DateTimeFields.h  TDateTimeField, TDateField, TTimeField, TSQLTimeStampField
//   BlobFields.h      TBlobField, TMemoField, TWideMemoField, TGraphicField
//   BytesField.h      TBytesField
//   VariantField.h    TVariantField
// A kind passes its data type and its default display width to the
// protected constructor and overrides the conversions it stores natively
// (ConvertToStorage, GetText, the GetAs.../SetAs...Value steps).

#include "platform/data/DataSet.h"
#include "platform/rtl/RtlConsts.h"

#include <map>

class TStream;

enum TAutoRefreshFlag { arNone, arAutoInc, arDefault };
RTL_ENUM_INFO(TAutoRefreshFlag, "arNone", "arAutoInc", "arDefault")

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;

class TField : public TComponent {
  RTL_CLASS(TField, TComponent)
 public:
  explicit TField(TComponent* AOwner) : TField(AOwner, ftUnknown, 10) {}
  ~TField() override;

  // A field takes another field's value (null for nullptr); its own settings
  // stay as they are.
  void Assign(TPersistent* Source) override;

  // Identity.
  TDataSet* DataSet() const { return FDataSet; }
  // Attaches the field to a dataset (appended to its Fields) or detaches it
  // (nullptr). The dataset must be closed.
  void SetDataSet(TDataSet* value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  RTL_PUBLISH(FieldName)
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind value);
  RTL_PUBLISH(FieldKind, .Default(fkData))
  // 1-based number of the column in the dataset's field definitions; 0 for
  // calculated and lookup fields.
  int FieldNo() const { return FFieldNo; }
  // Position in the dataset's Fields; writing it moves the field.
  int Index() const;
  void SetIndex(int value);
  bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
  bool Lookup() const { return FFieldKind == fkLookup; }

  // Presentation. Changes are announced to the dataset's links
  // (deLayoutChange).
  String DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  // A label equal to the field name is no label of its own.
  void SetDisplayLabel(const String& value);
  RTL_PUBLISH(DisplayLabel, .Stored(&TField::IsDisplayLabelStored))
  String DisplayName() const { return DisplayLabel(); }
  // Characters a grid column shows; the kind's default until set.
  int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
  void SetDisplayWidth(int value);
  RTL_PUBLISH(DisplayWidth, .Stored(&TField::IsDisplayWidthStored))
  RTL_PROPERTY(TAlignment, Alignment, taLeftJustify, LayoutChanged())
  RTL_PROPERTY(bool, Visible, true, LayoutChanged())
  // Published by the kinds that edit through a mask.
  RTL_PUBLIC_PROPERTY(String, EditMask, String(), )
  RTL_PROPERTY(String, Origin, String(), )
  RTL_PROPERTY(TAutoRefreshFlag, AutoGenerateValue, arNone, )
  RTL_PROPERTY(String, DefaultExpression, String(), )

  // Attributes.
  int Size() const { return FSize; }
  // The dataset must be closed.
  void SetSize(int value);
  RTL_PROPERTY(bool, ReadOnly, false, )
  RTL_PROPERTY(bool, Required, false, )
  virtual bool IsBlob() const { return false; }
  // Can the value be written now: not read-only, a data field (or, while the
  // dataset calculates, a calculated one) of a modifiable dataset.
  bool CanModify() const;

  // Lookup settings; the dataset must be closed to change them.
  const String& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& value);
  RTL_PUBLISH(KeyFields)
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* value);
  RTL_PUBLISH(LookupDataSet)
  const String& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& value);
  RTL_PUBLISH(LookupKeyFields)
  const String& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& value);
  RTL_PUBLISH(LookupResultField)
  bool LookupCache() const { return FLookupCache; }
  void SetLookupCache(bool value);
  RTL_PUBLISH(LookupCache, .Default(false))
  // Drops the cached key -> result pairs of a lookup field.
  void RefreshLookupList();

  // Values of the record the dataset reads now (the active buffer).
  bool IsNull() const;
  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& v) { SetAsVariant(v); }
  Variant AsVariant() const { return GetAsVariant(); }
  void SetAsVariant(const Variant& v);
  String AsString() const { return GetAsString(); }
  void SetAsString(const String& v) { SetAsStringValue(v); }
  String AsWideString() const { return GetAsString(); }
  void SetAsWideString(const String& v) { SetAsStringValue(v); }
  AnsiString AsAnsiString() const;
  void SetAsAnsiString(const AnsiString& v);
  Integer AsInteger() const;
  void SetAsInteger(Integer v) { SetAsLargeIntValue(v); }
  Int64 AsLargeInt() const { return GetAsLargeInt(); }
  void SetAsLargeInt(Int64 v) { SetAsLargeIntValue(v); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double v) { SetAsFloatValue(v); }
  ::Currency AsCurrency() const { return GetAsCurrency(); }
  void SetAsCurrency(::Currency v) { SetAsCurrencyValue(v); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(TDateTime v) { SetAsDateTimeValue(v); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool v) { SetAsBooleanValue(v); }
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& v);
  // The value before the current edit (the stored record), and the new one.
  Variant OldValue() const;
  Variant NewValue() const { return Value(); }

  // Edit text (OnGetText with DisplayText false, EditFormat) and display text
  // (OnGetText with DisplayText true, DisplayFormat).
  String Text() const;
  // Goes through OnSetText when assigned, else converts the text (AsString).
  void SetText(const String& value);
  String DisplayText() const;
  void Clear() { SetAsVariant(NullVariant()); }
  // Asks the data links to focus the control that edits this field.
  void FocusControl();
  // Whether the character may be typed into this field's editor.
  virtual bool IsValidChar(QChar ch) const;
  // Raises the field's conversion error when Text would not be accepted.
  void Validate(const Variant& value);

  // Copies the value from another field, or a bytes/text source for blobs.
  void AssignValue(const Variant& value) { SetAsVariant(value); }

  RTL_EVENT(TFieldNotifyEvent, OnChange)
  RTL_EVENT(TFieldGetTextEvent, OnGetText)
  RTL_EVENT(TFieldSetTextEvent, OnSetText)
  RTL_EVENT(TFieldNotifyEvent, OnValidate)

  // Internal: used by the dataset. The value slot of the field in the
  // record buffers while the dataset is open (-1 while it is closed).
  int Slot() const { return FSlot; }
  void BindSlot(int slot, int fieldNo) {
    FSlot = slot;
    FFieldNo = fieldNo;
  }
  void UnbindSlot() { FSlot = -1; }
  void SetDataTypeInternal(TFieldType t) { FDataType = t; }
  // Storage value for a raw Variant: converted to this field's storage
  // type, raising the field's conversion errors. Null stays null.
  virtual Variant ConvertToStorage(const Variant& v) const;
  // The field's Value for a stored value (the same for most kinds).
  virtual Variant StorageToValue(const Variant& raw) const { return raw; }
  // The value of a lookup field for the record the dataset reads now: the
  // LookupResultField of the lookup record whose LookupKeyFields match this
  // record's KeyFields (remembered per key with LookupCache); null while a
  // key is null or the lookup dataset is closed.
  Variant CalcLookupValue();
  static Variant NullVariant();

 protected:
  // A kind's data type and the characters it shows when DisplayWidth is not
  // set.
  TField(TComponent* AOwner, TFieldType dataType, int defaultWidth);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Typed reads and writes; subclasses override the ones they store natively.
  virtual Variant GetAsVariant() const;
  virtual String GetAsString() const;
  virtual Int64 GetAsLargeInt() const;
  virtual double GetAsFloat() const;
  virtual ::Currency GetAsCurrency() const;
  virtual TDateTime GetAsDateTime() const;
  virtual bool GetAsBoolean() const;
  virtual void SetAsStringValue(const String& v);
  virtual void SetAsLargeIntValue(Int64 v);
  virtual void SetAsFloatValue(double v);
  virtual void SetAsCurrencyValue(::Currency v);
  virtual void SetAsDateTimeValue(TDateTime v);
  virtual void SetAsBooleanValue(bool v);
  // Text of the value: display text (DisplayFormat) or edit text.
  virtual void GetText(String& text, bool displayText) const;
  virtual int DefaultDisplayWidth() const { return FDefaultWidth; }
  // "Cannot access field 'X' as type Y".
  [[noreturn]] void AccessError(const char* typeName) const;
  // Raw value of this field in the buffer of the dataset's current state.
  Variant GetData() const;
  // Validates (OnValidate), stores and notifies.
  void SetData(const Variant& v);
  // Tells the dataset's links that the field's presentation changed.
  void LayoutChanged();
  // Null, Empty, or a text of blanks only: no value for the kinds that read
  // their values from text.
  static bool IsBlankValue(const Variant& v) {
    return v.IsNull() || v.IsEmpty() || (v.IsText() && v.AsString().trimmed().isEmpty());
  }
  // The T a text stands for: the trimmed text read by Parse (a TryStrTo...
  // function); raises EConvertError Msg with the text as written when it
  // does not read.
  template <typename T>
  static T ParseText(const String& text, bool (*parse)(const String&, T&), const char* msg) {
    T value{};
    if (!parse(text.trimmed(), value)) RaiseMsg<EConvertError>(msg, text);
    return value;
  }
  // ParseText for a text given to this field: Msg (one of FieldValueMessages)
  // gets the text as written and the field's label.
  template <typename T>
  T ParseFieldText(const String& text, bool (*parse)(const String&, T&), const char* msg) const {
    T value{};
    if (!parse(text.trimmed(), value)) TextConversionError(msg, text);
    return value;
  }
  // Raises EConvertError Msg (one of FieldValueMessages) for a text given
  // to this field.
  [[noreturn]] void TextConversionError(const char* msg, const String& text) const;
  // The start of a text quoted in a message (at most 100 characters).
  static String TextForMessage(const String& text);

 private:
  template <typename T>
  T ReadAs(T (Variant::*convert)() const, bool (*parse)(const String&, T&), const char* msg) const;
  bool IsDisplayLabelStored() const { return !FDisplayLabel.isEmpty(); }
  bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }

  TDataSet* FDataSet = nullptr;
  String FFieldName;
  TFieldType FDataType;
  TFieldKind FFieldKind = fkData;
  int FFieldNo = 0;
  int FSlot = -1;
  String FDisplayLabel;
  int FDisplayWidth = 0;
  int FDefaultWidth;
  int FSize = 0;
  String FKeyFields;
  TDataSet* FLookupDataSet = nullptr;
  String FLookupKeyFields;
  String FLookupResultField;
  bool FLookupCache = false;
  std::map<String, Variant> FLookupList;
  // While OnValidate runs, reads of this field return the proposed value.
  bool FValidating = false;
  Variant FValidateValue;
};

// Creates the field class that holds values of the given type (nullptr for
// types without a field class).
TField* CreateFieldForType(TFieldType type, TComponent* owner);

// The kinds, so that this header gives the whole family.
#include "platform/data/BlobFields.h"
#include "platform/data/BooleanField.h"
#include "platform/data/BytesField.h"
#include "platform/data/DateTimeFields.h"
#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "platform/data/VariantField.h"
