#pragma once
// Field objects: one per column of a dataset. A field reads and writes the
// value of its column in the dataset's active record buffer, converts it to
// and from text and the typed accessors (AsString, AsInteger, ...), and
// validates it. Values are kept as Variants of one storage type per field
// class (see StorageKind below).
//
// Data fields (fkData) map to a column the dataset supplies; calculated
// fields (fkCalculated) are filled by the dataset's OnCalcFields; lookup
// fields (fkLookup) take LookupResultField of the LookupDataSet record whose
// LookupKeyFields match this dataset's KeyFields (null while the lookup
// dataset is closed).

#include "platform/data/DBTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

class TDataSet;
class TField;
class TStream;

enum TAutoRefreshFlag { arNone, arAutoInc, arDefault };
class TFieldDef;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;

class TField : public TComponent {
  RTL_CLASS(TField, TComponent)
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  // Identity.
  TDataSet* DataSet() const { return FDataSet; }
  // Attaches the field to a dataset (appended to its Fields) or detaches it
  // (nullptr). The dataset must be closed.
  void SetDataSet(TDataSet* value);
  String FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind value);
  // 1-based number of the column in the dataset's field definitions; 0 for
  // calculated and lookup fields.
  int FieldNo() const { return FFieldNo; }
  // Position in the dataset's Fields; writing it moves the field.
  int Index() const;
  void SetIndex(int value);
  bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
  bool Lookup() const { return FFieldKind == fkLookup; }

  // Presentation.
  String DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& value);
  String DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() const;
  void SetDisplayWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  String EditMask() const { return FEditMask; }
  void SetEditMask(const String& value) { FEditMask = value; }
  String Origin() const { return FOrigin; }
  void SetOrigin(const String& value) { FOrigin = value; }
  TAutoRefreshFlag AutoGenerateValue() const { return FAutoGenerateValue; }
  void SetAutoGenerateValue(TAutoRefreshFlag v) { FAutoGenerateValue = v; }
  String DefaultExpression() const { return FDefaultExpression; }
  void SetDefaultExpression(const String& value) { FDefaultExpression = value; }

  // Attributes.
  int Size() const { return FSize; }
  void SetSize(int value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  virtual bool IsBlob() const { return false; }
  // Can the value be written now: not read-only, a data field (or, while the
  // dataset calculates, a calculated one) of a modifiable dataset.
  bool CanModify() const;

  // Lookup settings.
  String KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& value);
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* value);
  String LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& value);
  String LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& value);
  bool LookupCache() const { return FLookupCache; }
  void SetLookupCache(bool value);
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

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // Internal: used by the dataset. The value slot of the field in the
  // record buffers while the dataset is open (-1 while it is closed).
  int Slot() const { return FSlot; }
  void BindSlot(int slot, int fieldNo) { FSlot = slot; FFieldNo = fieldNo; }
  void UnbindSlot() { FSlot = -1; }
  void SetDataTypeInternal(TFieldType t) { FDataType = t; }
  // Storage value for a raw Variant: converted to this field's storage
  // type, raising the field's conversion errors. Null stays null.
  virtual Variant ConvertToStorage(const Variant& v) const;
  // The value of a lookup field for the record the dataset reads now: the
  // LookupResultField of the lookup record whose LookupKeyFields match this
  // record's KeyFields (remembered per key with LookupCache); null while a
  // key is null or the lookup dataset is closed.
  Variant CalcLookupValue();
  static Variant NullVariant();

 protected:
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

  TDataSet* FDataSet = nullptr;
  String FFieldName;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FFieldNo = 0;
  int FSlot = -1;
  String FDisplayLabel;
  int FDisplayWidth = 0;
  int FDefaultWidth = 10;  // characters shown when DisplayWidth is not set
  TAlignment FAlignment = taLeftJustify;
  bool FVisible = true;
  String FEditMask;
  String FOrigin;
  String FDefaultExpression;
  TAutoRefreshFlag FAutoGenerateValue = arNone;
  int FSize = 0;
  bool FReadOnly = false;
  bool FRequired = false;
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

// ---- text fields -----------------------------------------------------------

class TStringField : public TField {
  RTL_CLASS(TStringField, TField)
 public:
  explicit TStringField(TComponent* AOwner);
  bool FixedChar() const { return FFixedChar; }
  void SetFixedChar(bool v) { FFixedChar = v; }
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool v) { FTransliterate = v; }
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  int DefaultDisplayWidth() const override { return FSize > 0 ? FSize : 20; }
  bool FFixedChar = false;
  bool FTransliterate = true;
};

class TWideStringField : public TStringField {
  RTL_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);
};

class TGuidField : public TStringField {
  RTL_CLASS(TGuidField, TStringField)
 public:
  explicit TGuidField(TComponent* AOwner);
};

// ---- numbers ---------------------------------------------------------------

class TNumericField : public TField {
  RTL_CLASS(TNumericField, TField)
 public:
  explicit TNumericField(TComponent* AOwner);
  // FormatFloat patterns for DisplayText and Text; empty: plain conversion.
  String DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& v);
  String EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& v);
  bool IsValidChar(QChar ch) const override;

 protected:
  String FDisplayFormat;
  String FEditFormat;
};

class TIntegerField : public TNumericField {
  RTL_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(TComponent* AOwner);
  // Range check; both zero: the type's natural range only.
  Int64 MinValue() const { return FMinValue; }
  void SetMinValue(Int64 v) { FMinValue = v; }
  Int64 MaxValue() const { return FMaxValue; }
  void SetMaxValue(Int64 v) { FMaxValue = v; }
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
  void SetAsStringValue(const String& v) override;
  double GetAsFloat() const override;
  // The type's natural range.
  Int64 FMinRange;
  Int64 FMaxRange;
  Int64 FMinValue = 0;
  Int64 FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
  RTL_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(TComponent* AOwner);
};
class TShortintField : public TIntegerField {
  RTL_CLASS(TShortintField, TIntegerField)
 public:
  explicit TShortintField(TComponent* AOwner);
};
class TByteField : public TIntegerField {
  RTL_CLASS(TByteField, TIntegerField)
 public:
  explicit TByteField(TComponent* AOwner);
};
class TWordField : public TIntegerField {
  RTL_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(TComponent* AOwner);
};
class TLongWordField : public TIntegerField {
  RTL_CLASS(TLongWordField, TIntegerField)
 public:
  explicit TLongWordField(TComponent* AOwner);
};
class TAutoIncField : public TIntegerField {
  RTL_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(TComponent* AOwner);
};
class TLargeintField : public TIntegerField {
  RTL_CLASS(TLargeintField, TIntegerField)
 public:
  explicit TLargeintField(TComponent* AOwner);
};

class TFloatField : public TNumericField {
  RTL_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(TComponent* AOwner);
  // Shows the value as money when no DisplayFormat is set.
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool v);
  int Precision() const { return FPrecision; }
  void SetPrecision(int v);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double v) { FMinValue = v; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double v) { FMaxValue = v; }
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
  void SetAsStringValue(const String& v) override;
  bool FCurrency = false;
  int FPrecision = 15;
  double FMinValue = 0;
  double FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
  RTL_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(TComponent* AOwner);
};
class TExtendedField : public TFloatField {
  RTL_CLASS(TExtendedField, TFloatField)
 public:
  explicit TExtendedField(TComponent* AOwner);
};
class TSingleField : public TFloatField {
  RTL_CLASS(TSingleField, TFloatField)
 public:
  explicit TSingleField(TComponent* AOwner);
};

// Fixed-point decimal kept as Currency (four decimals).
class TBCDField : public TNumericField {
  RTL_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(TComponent* AOwner);
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool v) { FCurrency = v; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int v) { FPrecision = v; }
  ::Currency MinValue() const { return FMinValue; }
  void SetMinValue(::Currency v) { FMinValue = v; }
  ::Currency MaxValue() const { return FMaxValue; }
  void SetMaxValue(::Currency v) { FMaxValue = v; }
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
  void SetAsStringValue(const String& v) override;
  bool FCurrency = false;
  int FPrecision = 0;
  ::Currency FMinValue;
  ::Currency FMaxValue;
};

// Wide decimal; kept as a double here (precision beyond 15 digits is not
// preserved).
class TFMTBCDField : public TFloatField {
  RTL_CLASS(TFMTBCDField, TFloatField)
 public:
  explicit TFMTBCDField(TComponent* AOwner);
};

// ---- boolean ---------------------------------------------------------------

class TBooleanField : public TField {
  RTL_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  // "True;False" style pair used for Text and for parsing.
  String DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& v);
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  int DefaultDisplayWidth() const override {
    return int(std::max(FTrueText.size(), FFalseText.size()));
  }
  String GetAsString() const override;
  void GetText(String& text, bool displayText) const override;
  void SetAsStringValue(const String& v) override;
  String FDisplayValues;
  String FTrueText = QStringLiteral("True");
  String FFalseText = QStringLiteral("False");
};

// ---- dates -----------------------------------------------------------------

class TDateTimeField : public TField {
  RTL_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  // FormatDateTime pattern for DisplayText; empty: the short date and long
  // time of the format settings (date or time only for the date/time kinds).
  String DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& v);
  Variant ConvertToStorage(const Variant& v) const override;
  bool IsValidChar(QChar ch) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
  void SetAsStringValue(const String& v) override;
  String FDisplayFormat;
};

class TDateField : public TDateTimeField {
  RTL_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(TComponent* AOwner);
};
class TTimeField : public TDateTimeField {
  RTL_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);
};
class TSQLTimeStampField : public TDateTimeField {
  RTL_CLASS(TSQLTimeStampField, TDateTimeField)
 public:
  explicit TSQLTimeStampField(TComponent* AOwner);
};

// ---- blobs -----------------------------------------------------------------

class TBlobField : public TField {
  RTL_CLASS(TBlobField, TField)
 public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }
  TBlobType BlobType() const { return FBlobType; }
  void SetBlobType(TBlobType v) { FBlobType = v; }
  bool GraphicHeader() const { return FGraphicHeader; }
  void SetGraphicHeader(bool v) { FGraphicHeader = v; }
  // Bytes of the value (text fields: UTF-8 for wide memo, code page bytes
  // are left to the caller).
  QByteArray AsByteArray() const;
  // Writes the value's bytes to the stream / replaces the value with the
  // rest of the stream (the dataset must be editing).
  void SaveToStream(TStream* stream) const;
  void LoadFromStream(TStream* stream);
  void SaveToFile(const String& fileName) const;
  void LoadFromFile(const String& fileName);
  Variant ConvertToStorage(const Variant& v) const override;
  bool IsValidChar(QChar) const override { return true; }

 protected:
  void GetText(String& text, bool displayText) const override;
  TBlobType FBlobType = ftBlob;
  bool FGraphicHeader = true;
};

class TMemoField : public TBlobField {
  RTL_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(TComponent* AOwner);
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
};
class TWideMemoField : public TMemoField {
  RTL_CLASS(TWideMemoField, TMemoField)
 public:
  explicit TWideMemoField(TComponent* AOwner);
};
class TGraphicField : public TBlobField {
  RTL_CLASS(TGraphicField, TBlobField)
 public:
  explicit TGraphicField(TComponent* AOwner);
};

class TVariantField : public TField {
  RTL_CLASS(TVariantField, TField)
 public:
  explicit TVariantField(TComponent* AOwner);
};

class TBytesField : public TField {
  RTL_CLASS(TBytesField, TField)
 public:
  explicit TBytesField(TComponent* AOwner);
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
};

// Creates the field class that holds values of the given type (nullptr for
// types without a field class).
TField* CreateFieldForType(TFieldType type, TComponent* owner);
