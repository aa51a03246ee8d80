#pragma once
// The data grid's layout store: what TCustomDBGridEh's SaveColumnsLayout,
// RestoreColumnsLayout, SaveGridLayout and RestoreGridLayout (and their
// ...Ini forms) take, and the pieces of the stored format.
//
// A layout lives in one section (a registry key of a TRegIniFile, or a
// section of a TCustomIniFile): one value per column, named
// "<grid name>.<field name>" and holding nine integers
//   "index,width,sort marker,visible,sort index,drop-down rows,
//    drop-down width,row-panel line,row-panel line height",
// and, for a grid layout, the data rows' "RowHeight,RowLines" as the key's
// default value (registry) or the key "(Default)" (INI).
//
//   grid->SaveGridLayoutIni("layout.ini", "Orders", true);
//   grid->RestoreGridLayoutIni("layout.ini", "Orders", AllGridRestoreParams());
//
// Reading is lenient: a missing value leaves its column alone, a missing,
// non-integer or out-of-range word keeps what the column had (the ranges are
// LayoutWordInRange's), so a damaged file never gives a negative width or an
// absurd drop-down.

#include "platform/rtl/Classes.h"

#include <QStringList>

class TComponent;

enum TColumnEhRestoreParam {
  crpColIndexEh,
  crpColWidthsEh,
  crpSortMarkerEh,
  crpColVisibleEh,
  crpDropDownRowsEh,
  crpDropDownWidthEh,
  crpRowPanelColPlacementEh
};
RTL_ENUM_INFO(TColumnEhRestoreParam, "crpColIndexEh", "crpColWidthsEh", "crpSortMarkerEh", "crpColVisibleEh",
              "crpDropDownRowsEh", "crpDropDownWidthEh", "crpRowPanelColPlacementEh")
using TColumnEhRestoreParams = TSet<TColumnEhRestoreParam>;
RTL_SET_INFO(TColumnEhRestoreParams, TColumnEhRestoreParam)

enum TDBGridEhRestoreParam {
  grpColIndexEh,
  grpColWidthsEh,
  grpSortMarkerEh,
  grpColVisibleEh,
  grpRowHeightEh,
  grpDropDownRowsEh,
  grpDropDownWidthEh,
  grpRowPanelColPlacementEh
};
RTL_ENUM_INFO(TDBGridEhRestoreParam, "grpColIndexEh", "grpColWidthsEh", "grpSortMarkerEh", "grpColVisibleEh",
              "grpRowHeightEh", "grpDropDownRowsEh", "grpDropDownWidthEh", "grpRowPanelColPlacementEh")
using TDBGridEhRestoreParams = TSet<TDBGridEhRestoreParam>;
RTL_SET_INFO(TDBGridEhRestoreParams, TDBGridEhRestoreParam)

// Every item.
TColumnEhRestoreParams AllColumnRestoreParams();
TDBGridEhRestoreParams AllGridRestoreParams();
// Each grid flag as its column namesake (grpRowHeightEh has none).
TColumnEhRestoreParams GridToColumnRestoreParams(TDBGridEhRestoreParams Params);

// The section a component's layout goes to when none is named: its Name,
// behind "<owner name>." for each owner up to the form, and the form's class
// name in front without a separator ("TfOrdersOrdersGrid",
// "TfOrdersDetail.OrdersGrid"); a form itself gives its class name, nullptr
// an empty text.
String GetDefaultSection(TComponent* Component);

// The first MaxWords words of a stored value (the rest is never read):
// split at spaces and commas, runs of them counting as one.
QStringList SplitLayoutWords(const String& Value, int MaxWords = 9);

// Word Index (0-based) of Words as an integer, or Default when it is
// missing, not an integer or outside the range of that word
// (LayoutWordInRange).
enum TLayoutWordEh {
  lwColIndexEh,
  lwWidthEh,
  lwSortMarkerEh,
  lwVisibleEh,
  lwSortIndexEh,
  lwDropDownRowsEh,
  lwDropDownWidthEh,
  lwInRowLinePosEh,
  lwInRowLineHeightEh,
  lwRowHeightEh,
  lwRowLinesEh
};
bool LayoutWordInRange(TLayoutWordEh Word, Int64 Value);
int LayoutWord(const QStringList& Words, int Index, TLayoutWordEh Word, int Default);
