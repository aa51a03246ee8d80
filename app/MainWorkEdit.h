#pragma once
// TfMainWorkEdit: the work line dialog of the order editor (global
// fMainWorkEdit, "Работы: Редактирование"). It edits the current line of
// the editor's works list, which the editor binds it to as it opens it:
// "Вид работ" (any work of the price list tFixPrice, whatever the device
// type), "Количество" and "Цена". The price is typed by hand: choosing a
// work does not copy its list price.

#include "app/ListDialog.h"

class TfMainWorkEdit : public TfRecordDialog {
  RTL_CLASS(TfMainWorkEdit, TfRecordDialog)
 public:
  explicit TfMainWorkEdit(TComponent* AOwner);

  TDataSource* dsFixPrice;
  TCustomDBEditEh* DBLookupComboboxEh1;  // Вид работ (fixprice_id)
  TDBEditEh* DBEdit1;                    // Количество
  TDBEditEh* DBEdit2;                    // Цена
};

extern TfMainWorkEdit* fMainWorkEdit;
