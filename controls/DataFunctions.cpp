/*
 * Answers questions about fields and bookmarks and turns a raw value into display text. The text
 * conversion switches on the field's data type and lets a format given by the caller win over the
 * defaults. Finding a master dataset goes through ReadClassPropertyEh, whose nullptr simply ends
 * the search.
 */
#include "controls/DataFunctions.h"

#include "platform/data/DataLink.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

int DataSetCompareBookmarks(TDataSet* DataSet, const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  return DataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

bool DataSetBookmarkValid(TDataSet* DataSet, const TBookmark& Bookmark) { return DataSet->BookmarkValid(Bookmark); }

// Auto-increment fields are not counted here, although FieldValueToDispayValue formats them like
// integers.
bool IsFieldTypeNumeric(TFieldType FieldType) {
  switch (FieldType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return true;
    default: return false;
  }
}

bool FieldsCanModify(const std::vector<TField*>& Fields) {
  for (TField* f : Fields)
    if (!f || !f->CanModify()) return false;
  return true;
}

namespace {

String FieldDisplayFormat(TField* Field) {
  // The format belongs to the field subclasses, not to TField, hence the casts; other fields give
  // an empty string, which callers read as no format.
  if (auto* n = dynamic_cast<TNumericField*>(Field)) return n->DisplayFormat();
  if (auto* d = dynamic_cast<TDateTimeField*>(Field)) return d->DisplayFormat();
  return String();
}

}  // namespace

String FieldValueToDispayValue(const Variant& AValue, TField* Field, const String& ADisplayFormat) {
  // Comes before the look at Field, so a null or unassigned value gives empty text with or without
  // a field.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return String();
  if (!Field) return VarToStr(AValue);
  const String fieldFormat = FieldDisplayFormat(Field);
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
      const String fmt = !ADisplayFormat.isEmpty() ? ADisplayFormat : fieldFormat;
      if (!fmt.isEmpty()) return FormatFloat(fmt, AValue.AsDouble());
      return IntToStr(AValue.AsInt64());
    }
    case ftFloat:
    case ftCurrency: {
      const String fmt = !ADisplayFormat.isEmpty() ? ADisplayFormat : fieldFormat;
      if (!fmt.isEmpty()) return FormatFloat(fmt, AValue.AsDouble());
      // The cast can fail, for the switch goes by data type and not by class; then currency is not
      // considered and 15 digits are used.
      auto* f = dynamic_cast<TFloatField*>(Field);
      if (f && f->Currency()) return FloatToStrF(AValue.AsDouble(), ffCurrency, 15, FormatSettings.CurrencyDecimals);
      return FloatToStrF(AValue.AsDouble(), ffGeneral, f ? f->Precision() : 15, 0);
    }
    case ftBCD:
    case ftFMTBcd: {
      if (!ADisplayFormat.isEmpty()) return FormatFloat(ADisplayFormat, AValue.AsDouble());
      // From here on the value is handled as Currency, so the field's own format and the defaults
      // do not pass through a double.
      const Currency c = AValue.AsCurrency();
      if (!fieldFormat.isEmpty()) return FormatCurr(fieldFormat, c);
      // A field of these types may be either class, so both are asked for their currency flag;
      // with neither, the general format applies.
      bool money = false;
      if (auto* b = dynamic_cast<TBCDField*>(Field)) money = b->Currency();
      if (auto* f = dynamic_cast<TFloatField*>(Field)) money = f->Currency();
      if (money) return CurrToStrF(c, ffCurrency, FormatSettings.CurrencyDecimals);
      return CurrToStrF(c, ffGeneral, 0);
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
      String fmt = ADisplayFormat;
      // Without a caller's format the type picks one: the short date, the long time, or for a date
      // with time "c", which shows both.
      if (fmt.isEmpty()) {
        if (Field->DataType() == ftDate)
          fmt = FormatSettings.ShortDateFormat;
        else if (Field->DataType() == ftTime)
          fmt = FormatSettings.LongTimeFormat;
        else
          fmt = QStringLiteral("c");
      }
      return FormatDateTime(fmt, VarToDateTime(AValue));
    }
    default: return VarToStr(AValue);
  }
}

TDataSet* GetMasterDataSet(TDataSet* FDataSet, const TPropInfo* APropInfo) {
  // The cast also covers a nullptr result and a property holding some other kind of object.
  if (auto* source = dynamic_cast<TDataSource*>(ReadClassPropertyEh(FDataSet, APropInfo))) return source->DataSet();
  return nullptr;
}
