#pragma once
// Messages of the data-aware controls, raised with RaiseMsg
// (platform/rtl/RtlConsts.h) or, for the database errors that name a control,
// with DatabaseError (platform/data/DBTypes.h):
//
//   DatabaseError(RtlMsg(SPropDefByLookup));
//
// The data layer's own texts (SCircularDataLink, SFieldNotFound in platform/data/DBConsts.h)
// are raised from its table.

#include "platform/rtl/RtlConsts.h"

// A column bound to a lookup field takes its lookup settings from the field.
constexpr char SPropDefByLookup[] = "Property already defined by lookup field";
// The lookup settings of a column whose data source cannot change.
constexpr char SDataSourceFixed[] = "Operation not allowed in a DBCtrlGrid";
// Two keys of the lookup cache that cannot be ordered against each other.
constexpr char SLookupKeysNotComparable[] = "TMTIndexEh.FindKeyValueIndex: values is not comparable.";
