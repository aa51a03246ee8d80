#pragma once
// Date and time fields: TDateTimeField and its kinds TDateField (the date
// only), TTimeField (a time of day, or a span of time beyond a day or below
// zero as a database's TIME holds it, shown as "[-]H:nn:ss" in hours) and
// TSQLTimeStampField. Values are TDateTime (days since 1899-12-30, the
// fraction the time of day).

#include "platform/data/Field.h"

class TDateTimeField : public TField {
  RTL_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(TComponent* AOwner) : TField(AOwner, ftDateTime, 18) {}
  // FormatDateTime pattern for DisplayText; empty: the short date and long
  // time of the format settings (date or time only for the date/time kinds).
  RTL_PROPERTY(String, DisplayFormat, String(), LayoutChanged())
  RTL_PUBLISH(EditMask)
  Variant ConvertToStorage(const Variant& v) const override;
  bool IsValidChar(QChar ch) const override;

 protected:
  TDateTimeField(TComponent* AOwner, TFieldType dataType, int defaultWidth) : TField(AOwner, dataType, defaultWidth) {}
  void GetText(String& text, bool displayText) const override;
  void SetAsStringValue(const String& v) override;
};

class TDateField : public TDateTimeField {
  RTL_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate, 10) {}
};
class TTimeField : public TDateTimeField {
  RTL_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime, 10) {}
};
class TSQLTimeStampField : public TDateTimeField {
  RTL_CLASS(TSQLTimeStampField, TDateTimeField)
 public:
  explicit TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner, ftTimeStamp, 18) {}
};
