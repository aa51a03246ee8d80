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
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,  // 0..4
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,  // 5..9
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,  // 10..14
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,  // 15..19
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,  // 20..24
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,  // 25..29
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,  // 30..34
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,  // 35..39
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,  // 40..44
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,  // 45..49
  ftObject,
  ftSingle  // 50..51
};

RTL_ENUM_INFO(TFieldType, "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
              "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob",
              "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",
              "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob",
              "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd",
              "ftFixedWideChar", "ftWideMemo", "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte",
              "ftExtended", "ftConnection", "ftParams", "ftStream", "ftTimeStampOffset", "ftObject", "ftSingle")

// The class-library name of a field type ("ftInteger").
String FieldTypeName(TFieldType t);
// Blob kinds: ftBlob .. ftTypedBinary, ftOraBlob, ftOraClob, ftWideMemo.
bool IsBlobFieldType(TFieldType t);
// Whole-number kinds: ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint,
// ftLongWord, ftShortint, ftByte.
bool IsIntegerFieldType(TFieldType t);

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
RTL_ENUM_INFO(TFieldKind, "fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate")

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};
// dsEdit, dsInsert and dsSetKey: the states in which field values can be written.
inline bool IsEditModeState(TDataSetState s) { return s == dsEdit || s == dsInsert || s == dsSetKey; }

// Notifications a dataset sends to its data sources and links. Info is a
// field pointer (deFieldChange, deFocusControl), a scroll distance
// (deDataSetScroll), or a flag (deDisabledStateChange: non-zero = enabled).
enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange
};

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
RTL_ENUM_INFO(TFilterOption, "foCaseInsensitive", "foNoPartialCompare")
using TFilterOptions = TSet<TFilterOption>;
RTL_SET_INFO(TFilterOptions, TFilterOption)

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = TSet<TResyncModeItem>;
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TDataAction { daFail, daAbort, daRetry };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

using TBlobType = TFieldType;  // one of the blob kinds (IsBlobFieldType)

// A bookmark: an opaque, reference-counted byte array. Empty means "none".
using TBookmark = QByteArray;
using TBookmarkStr = QByteArray;

RTL_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Raises EDatabaseError; with a named component the message is prefixed by
// "<Name>: " as the class library does. The layer's texts and the raise with
// placeholders (DatabaseErrorMsg) are in DBConsts.h.
[[noreturn]] void DatabaseError(const String& message, const TComponent* component = nullptr);

// Splits a ";"-separated list of field names at position Pos (1-based,
// advanced past the separator), trimming blanks. Returns the next name.
String ExtractFieldName(const String& fields, int& pos);
// All names of a ";" list, trimmed, empty entries skipped.
QStringList SplitFieldNames(const String& fields);
