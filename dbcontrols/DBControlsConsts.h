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
#include "platform/ui/std/StdConsts.h"

// A column bound to a lookup field takes its lookup settings from the field.
constexpr char SPropDefByLookup[] = "Property already defined by lookup field";
// The lookup settings of a column whose data source cannot change.
constexpr char SDataSourceFixed[] = "Operation not allowed in a DBCtrlGrid";
// Two keys of the lookup cache that cannot be ordered against each other.
constexpr char SLookupKeysNotComparable[] = "TMTIndexEh.FindKeyValueIndex: values is not comparable.";

// Edit formats of the date-time edit.
constexpr char SEditFormatElementTooLong[] = "Element in EditFormat: \"%1\" is too long. Pos: %2";
constexpr char SInvalidDateTimeElementLength[] = "Invalid datetime format element length: \"%1\"";
constexpr char SDuplicateDateTimeElement[] = "Duplicating datetime format element: \"%1\"";
// A text assigned to the date-time edit that makes no date.
constexpr char SInvalidDateTimeText[] = "Invalid datetime: \"%1\"";
// A grid that hosts an edit box must offer the holder's interface.
constexpr char SInplaceEditHolderNoIntf[] = "InplaceEditHolder have to support IInplaceEditHolderEh interface";
// The memo's window refused a text.
constexpr char SMemoTextTooLong[] = "Text exceeds memo capacity";
// A date-time typed in part, or one that does not exist (31 February), as
// the user leaves the edit: SDateTimeIncomplete and SDateTimeNotReal of the
// standard controls (platform/ui/std/StdConsts.h), which the date picker
// gives too.
// A character the bound field does not take, shown beside the edit as the
// key is refused (%1 the field's label, %2 the character).
constexpr char SRefusedNumberChar[] = "Поле «%1»: здесь вводится число — цифры, знак и десятичная запятая (или точка).";
constexpr char SRefusedWholeNumberChar[] = "Поле «%1»: здесь вводится целое число — только цифры и знак.";
constexpr char SRefusedChar[] = "Поле «%1»: символ «%2» здесь не вводится.";
