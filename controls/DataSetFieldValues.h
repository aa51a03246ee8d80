#pragma once
// Reaching the fields and values of a dataset, as the data-aware controls,
// the lookup settings and the grid share it:
//
//   GetFieldsProperty(DataSet, Control, "client_id;brand_id")
//       the fields named in a ";" list, in the order of the names; a name the
//       dataset lacks raises "Control: Field 'x' not found"
//   DataSetGetFieldValues(DataSet, Fields, Value)
//       one field's value itself, or a variant array (0..n-1) for several;
//       Null for no fields
//   DataSetSetFieldValues(DataSet, "a;b", Value)
//       Null clears every field of the list; otherwise one value, or the
//       elements of a variant array in order
//   TDataLinkEh
//       a data link that hands every dataset event to OnDataEvent.

#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <functional>
#include <vector>

// Fields of a dataset (they belong to it).
using TFieldsArrEh = std::vector<TField*>;

// Appends the fields named in FieldNames to List (when given), in order.
// Raises the database error naming Control at the first missing name (the
// fields found before it are in List already). Empty FieldNames: no fields.
void GetFieldsProperty(TFieldsArrEh* List, TDataSet* DataSet, TComponent* Control, const String& FieldNames);
TFieldsArrEh GetFieldsProperty(TDataSet* DataSet, TComponent* Control, const String& FieldNames);

void DataSetSetFieldValues(TDataSet* DataSet, const String& Fields, const Variant& Value);
void DataSetGetFieldValues(TDataSet* DataSet, const TFieldsArrEh& Fields, Variant& Value);

using TDataEventEh = std::function<void(TDataEvent Event, NativeInt Info)>;

class TDataLinkEh : public TDataLink {
  RTL_CLASS(TDataLinkEh, TDataLink)
 public:
  TDataLinkEh() = default;

  // Every event the link receives, after the link's own handling.
  TDataEventEh OnDataEvent;

  void DataEvent(TDataEvent Event, NativeInt Info) override;
};
