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
//
// The texts below are the class library's own, in English. A program for
// Russian users puts the Russian ones in force at start-up
// (UseRussianDatabaseMessages): DatabaseErrorMsg then raises the Russian
// text of the message, which names a field by its label (DisplayName) and
// never the dataset, since the user knows the window, not its components.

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

// ---- values given to fields --------------------------------------------------
// What a user reads when a value typed into a field does not fit it: each
// text names the field by its label (DisplayName), never the dataset. The
// table in force is FieldValueMessages: English until a program for other
// users puts its own there (UseRussianFieldValueMessages), as a localised
// class library would.
struct TFieldValueMessages {
  const char* NotANumber;       // %1 the text, %2 the field
  const char* NotAWholeNumber;  // %1 the text, %2 the field
  const char* NotADate;         // %1 the text, %2 the field
  const char* OutOfRange;       // %1 the value, %2 the field, %3 the least, %4 the greatest allowed
  const char* BelowMinimum;     // %1 the value, %2 the field, %3 the least allowed
};
// The class library's own texts (a conversion error names the text alone).
inline constexpr TFieldValueMessages EnglishFieldValueMessages = {
    "'%1' is not a valid floating point value",
    "'%1' is not a valid integer value",
    "'%1' is not a valid date and time",
    "%1 is not a valid value for field '%2'. The allowed range is %3 to %4",
    "%1 is not a valid value for field '%2'. The value must be at least %3",
};
inline constexpr TFieldValueMessages RussianFieldValueMessages = {
    "Поле «%2»: «%1» — не число. Введите число, дробную часть через запятую или точку.",
    "Поле «%2»: «%1» — не целое число. Введите целое число.",
    "Поле «%2»: «%1» — не дата. Введите существующую дату полностью.",
    "Поле «%2»: значение %1 недопустимо. Допустимы значения от %3 до %4.",
    "Поле «%2»: значение %1 недопустимо. Значение должно быть не меньше %3.",
};
extern TFieldValueMessages FieldValueMessages;
// A text of FieldValueMessages with its placeholders filled in one pass
// (those the text has; a "%2" inside the value stays as it is).
String FieldValueText(const char* Msg, const String& Value, const String& Field, const String& Least = String(),
                      const String& Greatest = String());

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

// ---- the user's language ----------------------------------------------------
// The data-access layer's messages (those of the datasets, the fields, the
// parameters and the values given to fields) read in Russian from now on.
void UseRussianDatabaseMessages();
// The same (the name under which programs first asked for it).
inline void UseRussianFieldValueMessages() { UseRussianDatabaseMessages(); }
// The text in force for Msg, one of the messages above: its Russian text
// once those are in force, nullptr while the library's own are (and for a
// text that has no Russian one).
const char* LocalDatabaseMessage(const char* Msg);
// The text in force for Msg, whichever it is.
inline const char* DatabaseMessage(const char* Msg) {
  const char* local = LocalDatabaseMessage(Msg);
  return local ? local : Msg;
}

class TDataSet;
// A database server's refusal of a record written by DataSet (MariaDB's
// error number Native and its text), in the language in force: with the
// Russian texts, a refusal the user can mend (a value missing, too long, out
// of range or not of the column's kind, a key already taken) reads in
// Russian and names the field by its label, and so does the data access
// layer's report of a row changed or deleted by another user meanwhile; an
// empty text otherwise, and the server's own stands.
String LocalServerWriteMessage(const TDataSet* DataSet, int Native, const String& ServerText);

// A failure of the database connection or of the driver (ODBC's SQLState,
// the server's error number and the driver's text), in the language in
// force: with the Russian texts, a lost connection, a commit whose outcome is
// unknown (state 08007), a server that did not answer in time, a record held
// by another workstation and a fault of the program's own statement read in
// Russian, saying whether the data is safe and whether to try again, with the
// driver's text kept below for support; an empty text otherwise.
// A lost connection met while writing says that what was typed stayed in
// its window; met while only reading, that nothing was changed.
enum class TDriverFailureDuring { Writing, Reading };
String LocalDriverFailureMessage(const String& SQLState, int Native, const String& DriverText,
                                 TDriverFailureDuring During = TDriverFailureDuring::Writing);

// Raises EDatabaseError with Msg (in the language in force) filled by Args;
// with the library's own texts and a named Component the text is prefixed
// by "<Name>: ".
template <typename... A>
[[noreturn]] void DatabaseErrorMsg(const TComponent* Component, const char* Msg, const A&... Args) {
  if (const char* local = LocalDatabaseMessage(Msg)) throw EDatabaseError(RtlMsg(local, Args...));
  DatabaseError(RtlMsg(Msg, Args...), Component);
}
