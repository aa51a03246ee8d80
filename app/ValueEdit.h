#pragma once
// TfValueEdit: the item dialog of the catalogue (global fValueEdit, "ТМЦ:
// Редактирование"). It edits the current record of DataSource1 (the
// catalogue's item list, which binds it as it opens it): "Тип устройства",
// "Артикул" and "Наименование".
// The "+" button of "Артикул" (or Insert in that field; its hint names the
// key) writes the item's article code (ArticleCode): a new item is saved
// first, after the question "Для продолжения необходимо сохранить текущую
// запись. Сохранить?", so that the code is made from the id the server
// gives it; a code already written is left alone. An item saved that way
// only for its code is deleted again when the dialog closes by "Отмена":
// nothing stays in the catalogue that the user did not keep.

#include "app/ListDialog.h"

class TDBEditEh;

class TfValueEdit : public TfRecordDialog {
  RTL_CLASS(TfValueEdit, TfRecordDialog)
 public:
  explicit TfValueEdit(TComponent* AOwner);
  ~TfValueEdit() override;

  TDataSource* dsDevType;
  TCustomDBEditEh* DBLookupComboboxEh1;  // Тип устройства (deviceType_id)
  TDBEditEh* DBEditEh1;                  // Артикул (vendor), with "+"
  TDBEdit* DBEdit2;                      // Наименование

  void DBEditEh1EditButtons0Click(TObject* Sender, bool& Handled);

 private:
  // Deletes the item the "+" saved while the dialog was shown, unless the
  // dialog closes with its save done ("Ok").
  void DropItemSavedForCode();

  int FSavedForCode = 0;  // the item the "+" saved while shown; 0: none
};

extern TfValueEdit* fValueEdit;
