#pragma once
// Dataset helpers of the control library: bookmark checks through the
// dataset, numeric field types, and the display text of a value as a field
// shows it.

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <vector>

int DataSetCompareBookmarks(TDataSet* DataSet, const TBookmark& Bookmark1, const TBookmark& Bookmark2);
bool DataSetBookmarkValid(TDataSet* DataSet, const TBookmark& Bookmark);
// Small integer, integer, word, float, currency, BCD and FMT-BCD.
bool IsFieldTypeNumeric(TFieldType FieldType);
// True when every field can be modified (an empty list too).
bool FieldsCanModify(const std::vector<TField*>& Fields);
// The text of AValue as Field displays it; ADisplayFormat, when given,
// replaces the field's display format.
String FieldValueToDispayValue(const Variant& AValue, TField* Field, const String& ADisplayFormat = String());

// The dataset of the data source that the published class property
// APropInfo of FDataSet holds; nullptr when there is none (never raises).
// (The property information is the runtime's TPropInfo; its header and the
// data-access types cannot be included together, so it is named here only.)
class TPropInfo;
TDataSet* GetMasterDataSet(TDataSet* FDataSet, const TPropInfo* APropInfo);
// The object a published class property holds; nullptr for other kinds of
// property and when reading it raises.
TObject* ReadClassPropertyEh(TObject* Instance, const TPropInfo* APropInfo);
