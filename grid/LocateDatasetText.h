#pragma once
// DefaultLocateDatasetTextEh: the data grid's text search over its dataset.
// It walks the records (and, with ltoAllFieldsEh, the columns of each
// record) from the current cell in Direction, compares each cell's text with
// Text, and on a match leaves that record current and makes the column the
// grid's selected one (the search panel's found column while the panel is
// active). When nothing matches, the grid is back on the record where the
// walk started. The grid's find dialog, its incremental search and its
// search panel all search through it (the behaviour object's LocateText).
//
//   if (DefaultLocateDatasetTextEh(grid, String(), "иванов",
//                                  {ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoMatchFormatEh},
//                                  ltdDownEh, ltmAnyPartEh, 0)) ...
//
// Columns searched: the column of FieldName alone (a name no column shows
// raises "Имя поля '%s' не найдено", also before the dataset is looked at);
// else with ltoInsideSelection the selected columns (or the columns of a
// selected rectangle); else with ltoAllFieldsEh every visible column whose
// values read as text; else the selected column.
//
// Rows: ltdDownEh and ltdUpEh start one step away from the current cell and
// wrap around once; ltdAllEh starts at the first record and passes over the
// data twice at most. With ltoInsideSelection only the selected records (in
// their order) or the rows of a selected rectangle are visited.
//
// The cell text is the column's DisplayText with ltoMatchFormatEh, else its
// EditText. Matching: ltmAnyPartEh (Text occurs in it), ltmWholeEh (equal),
// ltmFromBegingEh (it begins with Text); ltoCaseInsensitiveEh compares them
// in any case.
//
// A long walk ends early after TimeOut milliseconds (0: no limit; the tick
// count of GetTickCount, which tests replace) or, with ltoStopOnEscape, when
// the user presses Esc: input that arrives during the walk is only looked
// at and is delivered, Esc included, once the walk is over. The dataset's
// controls stay disabled for the whole walk, and are enabled again whatever
// happens. Over all the records of a dataset that holds them in memory the
// walk reads each record in place and moves the cursor once, to the record
// found (a miss moves nothing); any other walk moves it record by record.

#include "grid/DBGridParamsHost.h"
#include "platform/rtl/Types.h"

class TCustomDBGridEh;

bool DefaultLocateDatasetTextEh(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                TLocateTextOptionsEh AOptions, TLocateTextDirectionEh Direction,
                                TLocateTextMatchingEh Matching, unsigned TimeOut);
