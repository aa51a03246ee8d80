/*
 * Defines the texts the grouping library raises as errors, one constexpr character array each.
 * Since a constexpr variable at namespace scope has internal linkage, several .cpp files can
 * include them without clashing at link time. A caller passes a constant with its arguments to
 * RaiseMsg or RtlMsg, so a change to the placeholders of a text has to be matched in the arguments
 * of its calls.
 */
#pragma once
// Messages of the grouping library and its in-memory table data, raised with
// RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<EDatabaseError>(SMTFieldNotFound, Name);
//
// Placeholders are %1, %2, ... filled in order.

#include "platform/rtl/RtlConsts.h"

// The tree list.
constexpr char STreeNodesDifferentOwners[] = "TBaseTreeNodeEh.Add: Tree nodes can not has different Owners";
constexpr char STreeMaxLevelExceed[] = "TBaseTreeNodeEh.SetLevel: Max level exceed - %1";
constexpr char STreeReferenceLoop[] = "Reference-loop found";

// Field descriptors and structures.
constexpr char SMTFieldNameMissing[] = "Field name missing";
constexpr char SMTDuplicateFieldName[] = "Duplicate field name '%1'";
// FieldByName and FieldsIndex raise it with the name asked for, so a misspelt name appears in the
// message.
constexpr char SMTFieldNotFound[] = "Field '%1' not found";
constexpr char SMTInvalidFieldSize[] = "Invalid field size";
constexpr char SMTCanNotAssignDataType[] = "Can not assign DataType from Field";
constexpr char SMTCantAssignDataType[] = "Can't assign DataType from Field";
// The placeholder takes the text that FieldTypeName gives for the type.
constexpr char SMTUnsupportedFieldType[] = "Field type %1 can not be kept in table data";

// Records and the records list.
constexpr char SMTNotEditing[] = "Dataset not in edit or insert mode";
constexpr char SMTOldValuesNotAccessible[] = "TMemoryRecordEh.GetDataValues: Old values is not accessible.";
constexpr char SMTEditValuesNotAccessible[] = "TMemoryRecordEh.GetDataValues: Edit values is not accessible.";
constexpr char SMTEditForRefreshState[] =
    "procedure TMemoryRecordEh.EditForRefresh: The MemoryRecord is in resEditEh state.";
constexpr char SMTRecordsListNotSame[] = "Record.RecordsList is not the same.";
constexpr char SMTRecordAlreadyAttached[] = "The record is already attached to RecordsList.";
constexpr char SMTCantMarkDelDeleted[] = "Can't MarkDel the Deleted record";
constexpr char SMTRangeDeleteInCachedUpdates[] = "Delete a range of record in CachedUpdates mode is not supported";
constexpr char SMTRecordInDeletedList[] = "Can not delete Record if it present in DeletedList.";
constexpr char SMTRecordInDeltaList[] = "Can not delete Record if it present in CachedUpdate pending list.";
constexpr char SMTRecordInActiveList[] = "Can not delete Record if it present in active list.";
// Meant for Empty only: Null is a legal field value and does not raise it.
constexpr char SMTWriteEmptyValue[] = "\"TMemoryRecordEh.WriteData\" - Invalid variant type - varEmpty";

// Indexes.
constexpr char SMTValuesNotComparable[] = "TMTIndexEh.FindKeyValueIndex: values is not comparable.";
// The \r characters are carriage returns that break the text into lines.
constexpr char SMTUniqueKeyViolation[] = "Unique key violation \r FieldNames: %1\r Value: \"%2\"";
constexpr char SMTUnicalKeyViolation[] = "Unical key violation %1";

// The table data owner.
constexpr char SMTAlreadyInRestructMode[] = "MemTableData already in RestructMode.";
