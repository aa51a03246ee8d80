#pragma once
// Basic types of the data-access layer: field types, dataset states, data
// events, bookmarks and the database error.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

#include <QStringList>

class TComponent;

// Field data types. The ordinal order is part of the contract: stored files
// and type tables compare ordinals (blob kinds are ftBlob..ftWideMemo, and
// nothing above ftStream is a plain value type).
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord,                 // 0..4
  ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,                      // 5..9
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc,                 // 10..14
  ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle,                 // 15..19
  ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,     // 20..24
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet,                 // 25..29
  ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch,          // 30..34
  ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,         // 35..39
  ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte,      // 40..44
  ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset,    // 45..49
  ftObject, ftSingle                                                  // 50..51
};

// The class-library name of a field type ("ftInteger").
String FieldTypeName(TFieldType t);
// Blob kinds: ftBlob .. ftTypedBinary, ftOraBlob, ftOraClob, ftWideMemo.
bool IsBlobFieldType(TFieldType t);

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields,
  dsFilter, dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc,
  dsOpening
};
// dsEdit, dsInsert and dsSetKey: the states in which field values can be written.
inline bool IsEditModeState(TDataSetState s) { return s == dsEdit || s == dsInsert || s == dsSetKey; }

// Notifications a dataset sends to its data sources and links. Info is a
// field pointer (deFieldChange, deFocusControl), a scroll distance
// (deDataSetScroll), or a flag (deDisabledStateChange: non-zero = enabled).
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll,
  deLayoutChange, deUpdateRecord, deUpdateState, deCheckBrowseMode,
  dePropertyChange, deFieldListChange, deFocusControl, deParentScroll,
  deConnectChange, deReconcileError, deDisabledStateChange
};

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem>;
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TDataAction { daFail, daAbort, daRetry };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

using TBlobType = int;  // a TFieldType value between ftBlob and ftWideMemo

// A bookmark: an opaque, reference-counted byte array. Empty means "none".
using TBookmark = QByteArray;
using TBookmarkStr = QByteArray;

RTL_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Raises EDatabaseError; with a named component the message is prefixed by
// "<Name>: " as the class library does.
[[noreturn]] void DatabaseError(const String& message, const TComponent* component = nullptr);

// Messages of the data-access layer.
namespace DBMsg {
inline const char* FieldNotFound = "Field '%1' not found";
inline const char* NotEditing = "Dataset not in edit or insert mode";
inline const char* DataSetClosed = "Cannot perform this operation on a closed dataset";
inline const char* DataSetOpen = "Cannot perform this operation on an open dataset";
inline const char* FieldRequired = "Field '%1' must have a value";
inline const char* RecordNotFound = "Record not found";
inline const char* DataSetReadOnly = "Cannot modify a read-only dataset";
inline const char* FieldReadOnly = "Field '%1' cannot be modified";
inline const char* DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline const char* NotBrowsing = "Dataset not in browse mode";  // unused for now
inline const char* InvalidBookmark = "Invalid bookmark";
inline const char* BookmarkNotFound = "Record not found or changed by another user";
inline const char* FieldTypeMismatch = "Type mismatch for field '%1', expecting: %2 actual: %3";
inline const char* InvalidIntegerValue = "'%1' is not a valid integer value for field '%2'";
inline const char* InvalidFloatValue = "'%1' is not a valid floating point value for field '%2'";
inline const char* InvalidBoolValue = "'%1' is not a valid boolean value for field '%2'";
inline const char* InvalidDateValue = "'%1' is not a valid date and time for field '%2'";
inline const char* FieldRangeError = "%1 is not a valid value for field '%2'. The allowed range is %3 to %4";
inline const char* FieldAccessError = "Cannot access field '%1' as type %2";
inline const char* DuplicateFieldName = "Duplicate field name '%1'";
inline const char* CircularDataLink = "Circular datalinks are not allowed";
inline const char* FieldIndexError = "Field index out of range";
inline const char* LookupInfoError = "Lookup information for field '%1' is incomplete";
inline const char* DataSourceChange = "DataSource cannot be changed";
inline const char* NoDataSet = "Missing DataSet property";  // unused for now
inline const char* ParameterNotFound = "Parameter '%1' not found";
inline const char* FilterParse = "Filter expression error: %1";
inline const char* FieldValueError = "Invalid value for field '%1'";
inline const char* NotInsertingOrEditing = "Dataset not in edit or insert mode";
}  // namespace DBMsg

// "%1"-style message with arguments.
String DBFmt(const char* pattern, const String& a1 = String(), const String& a2 = String(),
             const String& a3 = String(), const String& a4 = String());
[[noreturn]] void DatabaseErrorFmt(const char* pattern, const String& a1,
                                   const TComponent* component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const char* pattern, const String& a1, const String& a2,
                                   const TComponent* component = nullptr);

// Splits a ";"-separated list of field names at position Pos (1-based,
// advanced past the separator), trimming blanks. Returns the next name.
String ExtractFieldName(const String& fields, int& pos);
// All names of a ";" list, trimmed, empty entries skipped.
QStringList SplitFieldNames(const String& fields);
