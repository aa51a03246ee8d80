#pragma once
// Number fields: TNumericField (DisplayFormat, EditFormat, right-aligned),
// the integer kinds (TIntegerField and its sized kinds, checked against the
// type's range and MinValue/MaxValue), the float kinds (TFloatField with
// Currency and Precision), the fixed-point TBCDField (kept as Currency) and
// the exact decimal TFMTBCDField.

#include "platform/data/Bcd.h"
#include "platform/data/Field.h"

#include <limits>

class TNumericField : public TField {
  RTL_CLASS(TNumericField, TField)
 public:
  explicit TNumericField(TComponent* AOwner) : TNumericField(AOwner, ftUnknown, 10) {}
  RTL_REPUBLISH(Alignment, .Default(taRightJustify))
  // FormatFloat patterns for DisplayText and Text; empty: plain conversion.
  RTL_PROPERTY(String, DisplayFormat, String(), LayoutChanged())
  RTL_PROPERTY(String, EditFormat, String(), LayoutChanged())
  // Digits, a sign, an exponent letter, and the decimal separator, typed as
  // the locale's or as "." or "," (either stands for it, unless it is the
  // locale's thousand separator).
  bool IsValidChar(QChar ch) const override;
  // The text with a "." or "," that stands for the decimal separator
  // written as the locale's.
  static String LocaleDecimalText(const String& text);
  // Whether Ch typed into a number stands for the decimal separator.
  static bool IsDecimalPoint(QChar ch);

 protected:
  TNumericField(TComponent* AOwner, TFieldType dataType, int defaultWidth);
  // The pattern of the text asked for: EditFormat for the edit text when
  // set, else DisplayFormat.
  const String& TextFormat(bool displayText) const {
    return displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
  }
};

// ---- integers ----------------------------------------------------------------

class TIntegerField : public TNumericField {
  RTL_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(TComponent* AOwner)
      : TIntegerField(AOwner, ftInteger, 11, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()) {
  }
  // Range check; both zero: the type's natural range only; MaxValue zero
  // under a positive MinValue: a lower limit only.
  RTL_PROPERTY(Int64, MaxValue, 0, )
  RTL_PROPERTY(Int64, MinValue, 0, )
  Variant ConvertToStorage(const Variant& v) const override;
  // Digits and a sign: no decimal separator, no exponent.
  bool IsValidChar(QChar ch) const override;

 protected:
  // A kind with its natural range.
  TIntegerField(TComponent* AOwner, TFieldType dataType, int defaultWidth, Int64 minRange, Int64 maxRange)
      : TNumericField(AOwner, dataType, defaultWidth), FMinRange(minRange), FMaxRange(maxRange) {}
  void GetText(String& text, bool displayText) const override;
  double GetAsFloat() const override;

 private:
  Int64 FMinRange;
  Int64 FMaxRange;
};

class TSmallintField : public TIntegerField {
  RTL_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint, 6, -32768, 32767) {}
};
class TShortintField : public TIntegerField {
  RTL_CLASS(TShortintField, TIntegerField)
 public:
  explicit TShortintField(TComponent* AOwner) : TIntegerField(AOwner, ftShortint, 4, -128, 127) {}
};
class TByteField : public TIntegerField {
  RTL_CLASS(TByteField, TIntegerField)
 public:
  explicit TByteField(TComponent* AOwner) : TIntegerField(AOwner, ftByte, 3, 0, 255) {}
};
class TWordField : public TIntegerField {
  RTL_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 5, 0, 65535) {}
};
class TLongWordField : public TIntegerField {
  RTL_CLASS(TLongWordField, TIntegerField)
 public:
  explicit TLongWordField(TComponent* AOwner) : TIntegerField(AOwner, ftLongWord, 10, 0, 4294967295LL) {}
};
class TAutoIncField : public TIntegerField {
  RTL_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(TComponent* AOwner)
      : TIntegerField(AOwner, ftAutoInc, 11, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()) {
  }
};
class TLargeintField : public TIntegerField {
  RTL_CLASS(TLargeintField, TIntegerField)
 public:
  explicit TLargeintField(TComponent* AOwner)
      : TIntegerField(AOwner, ftLargeint, 15, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max()) {}
};

// ---- floats --------------------------------------------------------------------

class TFloatField : public TNumericField {
  RTL_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(TComponent* AOwner) : TFloatField(AOwner, ftFloat) {}
  // Shows the value as money when no DisplayFormat is set.
  RTL_PROPERTY(bool, Currency, false, LayoutChanged())
  RTL_PROPERTY(double, MaxValue, 0, )
  RTL_PROPERTY(double, MinValue, 0, )
  // Significant digits shown, 2 to 15.
  int Precision() const { return FPrecision; }
  void SetPrecision(int v);
  RTL_PUBLISH(Precision, .Default(15))
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  TFloatField(TComponent* AOwner, TFieldType dataType) : TNumericField(AOwner, dataType, 10) {}
  void GetText(String& text, bool displayText) const override;

 private:
  int FPrecision = 15;
};

class TCurrencyField : public TFloatField {
  RTL_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) { SetCurrency(true); }
  RTL_REPUBLISH(Currency, .Default(true))
};
class TExtendedField : public TFloatField {
  RTL_CLASS(TExtendedField, TFloatField)
 public:
  explicit TExtendedField(TComponent* AOwner) : TFloatField(AOwner, ftExtended) {}
};
class TSingleField : public TFloatField {
  RTL_CLASS(TSingleField, TFloatField)
 public:
  explicit TSingleField(TComponent* AOwner) : TFloatField(AOwner, ftSingle) { SetPrecision(7); }
  RTL_REPUBLISH(Precision, .Default(7))
};
// ---- fixed point -----------------------------------------------------------------

// Fixed-point decimal kept as Currency (four decimals).
class TBCDField : public TNumericField {
  RTL_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(TComponent* AOwner) : TNumericField(AOwner, ftBCD, 10) { SetSize(4); }
  RTL_PROPERTY(bool, Currency, false, )
  RTL_PROPERTY(::Currency, MaxValue, ::Currency(), )
  RTL_PROPERTY(::Currency, MinValue, ::Currency(), )
  RTL_PROPERTY(int, Precision, 0, )
  RTL_PUBLISH(Size, .Default(4))
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
};

// Exact decimal (a DECIMAL(Precision, Size) column): every digit is kept,
// read and written (TBcd, Bcd.h). Value is the Currency the value is when it
// is one exactly, else the nearest Double; AsString, Text, DisplayText and
// AsBcd give every digit, and the value is written back as it is. A value
// with more decimals than Size is rounded to Size (half away from zero); one
// with more digits before the point than Precision - Size is out of range.
// The record holds the digits as text ("-123.45").
class TFMTBCDField : public TNumericField {
  RTL_CLASS(TFMTBCDField, TNumericField)
 public:
  explicit TFMTBCDField(TComponent* AOwner) : TNumericField(AOwner, ftFMTBcd, 15) { SetSize(4); }
  // Shows the value as money when no DisplayFormat is set.
  RTL_PROPERTY(bool, Currency, false, LayoutChanged())
  // Digits in all, 1 to 38.
  RTL_PROPERTY(int, Precision, 18, )
  RTL_PUBLISH(Size, .Default(4))
  TBcd AsBcd() const;
  void SetAsBcd(const TBcd& v);
  Variant ConvertToStorage(const Variant& v) const override;
  Variant StorageToValue(const Variant& raw) const override;

 protected:
  Variant GetAsVariant() const override { return StorageToValue(GetData()); }
  String GetAsString() const override;
  Int64 GetAsLargeInt() const override;
  double GetAsFloat() const override;
  ::Currency GetAsCurrency() const override;
  void SetAsStringValue(const String& v) override;
  void SetAsFloatValue(double v) override;
  void SetAsCurrencyValue(::Currency v) override;
  void SetAsLargeIntValue(Int64 v) override;
  void GetText(String& text, bool displayText) const override;

 private:
  // The record's value (zero for null).
  TBcd Stored() const;
  // V with Size decimals, checked against Precision.
  Variant Fitted(const TBcd& v) const;
};
