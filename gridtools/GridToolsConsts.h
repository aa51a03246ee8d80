/*
 * Defines the message templates of the grid tools as constexpr character arrays, so each source
 * file that includes the header gets its own copy and no duplicate definition arises at link time.
 * %1 and %2 are the places for the values that go with a message, and their numbers fix which
 * value goes where.
 */
#pragma once
// Messages of the grid tools: the errors of the dataset features, raised
// with RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<Exception>(SNotSQLBasedDataSet, DataSet->ClassName());
//
// The filter messages of the grid's filter row are the grid library's
// (grid/GridConsts.h).

#include "grid/GridConsts.h"

// ---- dataset features ----------------------------------------------------------------
constexpr char SNotSQLBasedDataSet[] = "%1 is not SQL based dataset";
constexpr char SSQLFeaturesLocalSort[] = "TSQLDatasetFeaturesEh can not sort data in dataset \"%1\" in local mode";

// ---- export, import and the clipboard -------------------------------------------------
constexpr char SInvalidVCLDBIFFormat[] = "Неверный формат VCLDBIF";
constexpr char SVCLDBIFReadPrefix[] = "TDBGridEhImportAsVCLDBIF.ReadPrefix: %1";
constexpr char SVCLDBIFUnknownValueType[] = "ReadValueFromVCLDBIFStream: Unixpected value type: %1";
constexpr char SInvalidTextFormat[] = "Неверный формат текста";
constexpr char STextCheckState[] = "TDBGridEhImportAsText.CheckState: %1";
constexpr char SUnicodeTextCheckState[] = "TDBGridEhImportAsUnicodeText.CheckState: %1";
constexpr char SZipNameEmpty[] = "Пустое имя файла в zip-архиве";
// The code of the character comes first and the file name second. The code is shown because a
// forbidden character may be invisible in the name itself.
constexpr char SZipNameBadChar[] = "Имя файла в zip-архиве содержит недопустимый символ (код %1): «%2»";
constexpr char SZipNameNotRelative[] =
    "Имя файла в zip-архиве должно быть путём внутри архива (без «..», диска и / в начале): «%1»";
constexpr char SZipNameDuplicate[] = "Файл «%1» уже есть в zip-архиве";
// The actual size is %1 and the limit %2, both in bytes; swapped values would still format but
// tell the user the opposite.
constexpr char SImportPayloadTooLarge[] = "Данные для вставки слишком велики: %1 байт (не более %2)";
constexpr char SErrorDuringInsertValue[] = "Ошибка при вставке значения:";
constexpr char SIgnoreErrorQuestion[] = "Игнорировать ошибку?";
constexpr char SDeleteSelectedRecordsQuestion[] = "Удалить %1 выбранных записей?";
constexpr char SDeleteAllRecordsQuestion[] = "Удалить все записи?";
constexpr char SClearSelectedCellsQuestion[] = "Очистить выделенные ячейки?";
constexpr char SClearSelectedColumnsQuestion[] = "Очистить выделенные столбцы?";
