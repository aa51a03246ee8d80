#pragma once
// Filter texts from parsed filter conditions: for a dataset's own Filter
// ("local": field names in brackets, [price] >= 10) and for an SQL WHERE
// clause (price >= 10), one condition at a time, per column and for all
// columns of a grid; and the literals they write, with the date-time literal
// of each kind of database server.
//
//   GetOneExpressionAsSQLWhereString(foGreaterThan, 5.0, "price", ...)  // " price > 5"
//   GetOneExpressionAsLocalFilterString(foEqual, "O'Hara", "name", ...) // " [name] = 'O''Hara'"
//
// Text values are written in single quotes with every quote doubled (the
// database sessions of this system treat a backslash as an ordinary
// character); floats always with "." in SQL; a Null among the values of an
// SQL IN list becomes "(f IN (...) OR f IS NULL)". A value that holds a line
// break or a NUL character can't be written into SQL text and raises.
//
// Pure functions of their arguments and the current FormatSettings: the
// dataset is only handed on to the date-literal function.

#include "gridfilter/GridFeaturesState.h"
#include "gridfilter/STFilterExpression.h"
#include "platform/rtl/Variant.h"

class TDataSet;

// How a filter writes a comparison with Null: "IS NULL" or "= NULL".
enum TNullComparisonSyntaxEh { ncsAsIsNullEh, ncsAsEqualToNullEh };
RTL_ENUM_INFO(TNullComparisonSyntaxEh, "ncsAsIsNullEh", "ncsAsEqualToNullEh")

// Writes a date-time value as an SQL literal for a dataset.
using TDateValueToSQLStringProcEh = String (*)(TDataSet* DataSet, const Variant& Value);

// The SQL text of each operator ("" for foNon and foValue).
String STFilterOperatorsSQLStrMapEh(TSTFilterOperatorEh Operator);

// The brackets around field names in local Filter texts.
inline constexpr char LFBr[] = "[";
inline constexpr char RFBr[] = "]";

// A one-condition builder: the text of one condition on FieldName.
using TOneExpressionFilterStringProcEh = String (*)(TSTFilterOperatorEh O, const Variant& v, const String& FieldName,
                                                    TDataSet* DataSet,
                                                    TDateValueToSQLStringProcEh DateValueToSQLStringProc,
                                                    bool SupportsLike, TNullComparisonSyntaxEh NullComparisonSyntax,
                                                    bool InOperIsSupported);

// For a dataset's local Filter: " [price] >= 10", " ([code] = 'a' OR [code]
// = 'b')", " [model] Like 'ab%'" (" [model] = 'ab%'" without SupportsLike).
String GetOneExpressionAsLocalFilterString(TSTFilterOperatorEh O, const Variant& v, const String& FieldName,
                                           TDataSet* DataSet, TDateValueToSQLStringProcEh DateValueToSQLStringProc,
                                           bool SupportsLike, TNullComparisonSyntaxEh NullComparisonSyntax,
                                           bool InOperIsSupported);
// For an SQL WHERE clause: " price > 5", "brand_id IN (1,2)", " model LIKE
// 'abc%'", " date_end IS NULL". A FieldName with several ";"-separated key
// fields compares each key field with its part of the value.
String GetOneExpressionAsSQLWhereString(TSTFilterOperatorEh O, const Variant& v, const String& FieldName,
                                        TDataSet* DataSet, TDateValueToSQLStringProcEh DateValueToSQLStringProc,
                                        bool SupportsLike, TNullComparisonSyntaxEh NullComparisonSyntax,
                                        bool InOperIsSupported);

// One condition over several fields (local form): "(  [k1] = 1 AND  [k2] =
// 'x' )", the values taken by position from the array `values`.
String ComposeExpressionForFieldList(const String& FieldNames, TSTFilterOperatorEh Operator, const Variant& values,
                                     TDataSet* DataSet, TDateValueToSQLStringProcEh DateValueToSQLStringProc);

// The literal of a value in a local Filter and in SQL.
String VarValueAsLocalFilterStr(const Variant& Value, TDataSet* DataSet,
                                TDateValueToSQLStringProcEh DateValueToSQLStringProc);
String VarValueAsSQLFilterStr(const Variant& Value, TDataSet* DataSet,
                              TDateValueToSQLStringProcEh DateValueToSQLStringProc);

// The date-time literal for a kind of server (any case): "MYSQL"
// 'yyyy-mm-dd hh:nn:ss' ('yyyy-mm-dd' at midnight), "MSSQL" 'yyyymmdd
// hh:nn:ss', "MSACCESS" #mm/dd/yyyy#, "ORACLE" TO_DATE('<short date>',
// '<short date format>'), any other kind the value's text in quotes.
String DateValueToDataBaseSQLString(const String& DataBaseName, const Variant& Value);

// A text to match as it is in a local LIKE pattern of the dataset Filter:
// its wildcards (* % ? _) and the escape character "\" are escaped; the
// pattern then needs LocalLikeEscapeClause after it.
String EscapeLocalLikeWildcards(const String& Text);
// " ESCAPE '\'".
String LocalLikeEscapeClause();

// The filter text of one column: the builder's text of the first condition,
// then of the second joined by the relation; an OR pair in parentheses.
// Empty without a value type, a field name or a first operator. With
// UseFieldOrigin the field's origin, when known, stands for the name.
String GetExpressionAsString(const TSTFieldFilterEh& Filter, TDataSet* DataSet,
                             TOneExpressionFilterStringProcEh OneExpressionProc,
                             TDateValueToSQLStringProcEh DateValueToSQLStringProc, bool UseFieldOrigin,
                             bool SupportsLocalLike, TNullComparisonSyntaxEh NullComparisonSyntax);
// The filter text of a grid: the non-empty texts of its columns joined by
// " AND "; empty when the grid has no dataset.
String GetExpressionAsFilterString(const TDBGridFeaturesStateEh& Grid,
                                   TOneExpressionFilterStringProcEh OneExpressionProc,
                                   TDateValueToSQLStringProcEh DateValueToSQLStringProc, bool UseFieldOrigin,
                                   bool SupportsLocalLike, TNullComparisonSyntaxEh NullComparisonSyntax);
