#pragma once
// The data-access layer's messages, and how it raises them. Every text the
// datasets, fields, links and parameters show is spelled here once:
//
//   DatabaseErrorMsg(this, SFieldNotFound, Name);   // "Orders: Field 'x' not found"
//   RaiseMsg<EDatabaseError>(SParameterNotFound, Name);
//
// DatabaseErrorMsg prefixes the text with the component's name ("<Name>: ")
// when it has one, as the class library does; RaiseMsg (RtlConsts.h) raises
// any exception class with a filled text. Placeholders are %1, %2, ... filled
// in order.

#include "platform/data/DBTypes.h"
#include "platform/rtl/RtlConsts.h"

// ---- datasets ----------------------------------------------------------------
constexpr char SDataSetClosed[] = "Cannot perform this operation on a closed dataset";
constexpr char SDataSetOpen[] = "Cannot perform this operation on an open dataset";
constexpr char SDataSetEmpty[] = "Cannot perform this operation on an empty dataset";
constexpr char SDataSetReadOnly[] = "Cannot modify a read-only dataset";
constexpr char SNotEditing[] = "Dataset not in edit or insert mode";
constexpr char SRecordNotFound[] = "Record not found";
constexpr char SBookmarkNotFound[] = "Record not found or changed by another user";
constexpr char SCircularDataLink[] = "Circular datalinks are not allowed";
constexpr char SDataSourceChange[] = "DataSource cannot be changed";

// ---- fields ------------------------------------------------------------------
constexpr char SFieldNotFound[] = "Field '%1' not found";
constexpr char SDuplicateFieldName[] = "Duplicate field name '%1'";
constexpr char SFieldIndexError[] = "Field index out of range";
constexpr char SFieldRequired[] = "Field '%1' must have a value";
constexpr char SFieldReadOnly[] = "Field '%1' cannot be modified";
constexpr char SFieldTypeMismatch[] = "Type mismatch for field '%1', expecting: %2 actual: %3";
constexpr char SFieldRangeError[] = "%1 is not a valid value for field '%2'. The allowed range is %3 to %4";
constexpr char SFieldValueError[] = "Invalid value for field '%1'";
constexpr char SFieldAccessError[] = "Cannot access field '%1' as type %2";
constexpr char SLookupInfoError[] = "Lookup information for field '%1' is incomplete";

// ---- parameters --------------------------------------------------------------
constexpr char SParameterNotFound[] = "Parameter '%1' not found";

// ---- filter expressions ------------------------------------------------------
// The whole message: the filter text and what is wrong with it (one of the
// texts below).
constexpr char SFilterSyntax[] = "Filter expression error in \"%1\": %2";
constexpr char SFilterMissingBracket[] = "missing ]";
constexpr char SFilterMissingParen[] = "missing )";
constexpr char SFilterUnterminatedString[] = "unterminated string";
constexpr char SFilterUnexpectedChar[] = "unexpected character '%1'";
constexpr char SFilterUnexpected[] = "unexpected \"%1\"";
constexpr char SFilterOperandExpected[] = "operand expected at \"%1\"";
constexpr char SFilterLikeExpected[] = "LIKE expected after NOT";
constexpr char SFilterNullExpected[] = "NULL expected after IS";
constexpr char SFilterEscapeExpected[] = "one character in quotes expected after ESCAPE";
constexpr char SFilterBadNumber[] = "bad number %1";
constexpr char SFilterEnd[] = "end";

// Raises EDatabaseError with Msg filled by Args; with a named Component the
// text is prefixed by "<Name>: ".
template <typename... A>
[[noreturn]] void DatabaseErrorMsg(const TComponent* Component, const char* Msg, const A&... Args) {
  DatabaseError(RtlMsg(Msg, Args...), Component);
}
