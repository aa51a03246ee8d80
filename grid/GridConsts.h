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
// The field map is full: %1 the most columns a grid shows.
constexpr char STooManyColumns[] = "Grid requested to display more than %1 columns";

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

// A title click on a column whose values cannot be compared.
constexpr char SSortingNotPossible[] = "Сортировка по этому полю невозможна";
// The sort order of a column without a sort marker.
constexpr char SSortOrderForNoneNotDefined[] = "SortOrder for SortMarker None is not defined.";
