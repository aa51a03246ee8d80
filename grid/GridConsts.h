#pragma once
// The grid library's messages, raised with RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<EInvalidGridOperationEh>(SFieldNameNotFound, Name);
//
// The texts of steps a descendant must supply keep their wording (some begin
// with a blank).

#include "platform/rtl/RtlConsts.h"

// No column of the grid shows the field: %1 the field name.
constexpr char SFieldNameNotFound[] = "Имя поля '%1' не найдено";
// The field map is full (TAxisGridDataLinkEh::MaxMapSize entries). The text
// keeps the 256 of the grids this one follows, though the bound is far
// higher.
constexpr char STooManyColumns[] = "Grid requested to display more than 256 columns";

// Steps of the axis grid and its columns that a descendant supplies.
constexpr char SSetSelectedIndexNotRealized[] =
    " TCustomDBAxisGridEh.SetSelectedIndex must be realized in the inherited class.";
constexpr char SSetTitleFontNotRealized[] = "Write TCustomDBAxisGridEh.SetTitleFont in the inherited class";
constexpr char SGetTitleFontNotRealized[] = "Write TCustomDBAxisGridEh.GetTitleFont in the inherited class";
constexpr char SEditTextNotRealized[] = "Must be rewrited in the inherited class";
constexpr char SColumnsStorePropertyName[] = "<Define property Name>";
constexpr char SGetColCellParamsNotRealized[] = " TAxisBarEh.GetColCellParams must be realized in the inherited class.";
constexpr char SSetTextAreaNotRealized[] = " TAxisBarEh.SetTextArea must be realized in the inherited class.";
// A default of the line parameters that a descendant supplies: %1 the step.
constexpr char SRealizeInInheritedClass[] = "Realize %1 in an inherited class";

// Drawn after the message of a picture that cannot be read.
constexpr char SIncorrectImageFormat[] = " - Incorrect image format.";

// A column filter's list source set at design time to the grid's own data
// source: three lines, each ended by a carriage return but the last.
constexpr char SSTFilterListSourceIsGridSource[] =
    "The assignment of the same object to \"Column.StFilter.DataSource\" and \"Grid.DataSource\" \r"
    "properties can lead to malfunction of the component.\r"
    "Please make sure that it works correctly.";

// A title click on a column whose values cannot be compared.
constexpr char SSortingNotPossible[] = "Сортировка по этому полю невозможна";
// The sort order of a column without a sort marker.
constexpr char SSortOrderForNoneNotDefined[] = "SortOrder for SortMarker None is not defined.";
// More contra columns than the grid has scrolling ones.
constexpr char SContraColCountTooLarge[] = "Contra column count must be less than scrollable column count";

// The title tree: a node that the tree does not hold, and the end of a run
// of siblings that does not follow its start.
constexpr char SNodeNotInTree[] = "Node not in Tree";
constexpr char SAToNotInLevel[] = "ATo not in level";

// ---- the selection -------------------------------------------------------------
// A rectangle selection asked about its cells without an open dataset.
constexpr char SSelectionRectCellSelected[] = "Error in function TDBGridEhSelectionRect.CellSelected";
constexpr char SSelectionRectTopRow[] = "Error in TDBGridEhSelectionRect.GetTopRow";
constexpr char SSelectionRectBottomRow[] = "Error in TDBGridEhSelectionRect.GetBottomRow";
constexpr char SSelectionRectLeftCol[] = "Error in TDBGridEhSelectionRect.GetLeftCol";
constexpr char SSelectionRectRightCol[] = "Error in TDBGridEhSelectionRect.GetRightCol";

// ---- deleting records from the keyboard ------------------------------------------
constexpr char SDeleteRecordQuestion[] = "Delete record?";
constexpr char SDeleteMultipleRecordsQuestion[] = "Delete all selected records?";

// ---- the filter row ---------------------------------------------------------------
// The empty value in a filter row's value list.
constexpr char SFilterEmpties[] = "(Пустые)";
// The filter cell's hint: the keys of its list.
constexpr char SFilterEditKeysHint[] = "Alt+Вниз — список; Ctrl+Пробел — отметить значение, Enter — выбрать";
constexpr char SFrozenColCountTooLarge[] = "Frozen column count must be less than scrollable column count";

// The indicator title menu.
constexpr char SVisibleColumnsEh[] = "Видимые столбцы";
constexpr char SCutEh[] = "Вырезать";
constexpr char SCopyEh[] = "Копировать";
constexpr char SPasteEh[] = "Вставить";
constexpr char SDeleteEh[] = "Удалить";
constexpr char SSelectAllEh[] = "Выбрать все";
// The group footer's function menu.
constexpr char SGroupFooterSumEh[] = "Sum";
constexpr char SGroupFooterMaxEh[] = "Max";
constexpr char SGroupFooterMinEh[] = "Min";
constexpr char SGroupFooterCountEh[] = "Count";
constexpr char SGroupFooterAvgEh[] = "Average";
constexpr char SGroupFooterEmptyEh[] = "(Empty)";
// The group panel.
constexpr char SDataGroupingPanelHint[] = "Перетащите сюда заголовок, чтобы сгруппировать по столбцу";
constexpr char SGroupingByThisFieldImpossible[] = "Группировка по этому полю невозможна";

// ---- the navigator's selection info -----------------------------------------------
// The words before the aggregates of the selected values.
constexpr char SSelAggrSum[] = "Sum";
constexpr char SSelAggrCount[] = "Count";
constexpr char SSelAggrAverage[] = "Average";
constexpr char SSelAggrMin[] = "Min";
constexpr char SSelAggrMax[] = "Max";
