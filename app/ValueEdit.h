#pragma once
// TfValueEdit: the item dialog of the catalogue (global fValueEdit, "ТМЦ:
// Редактирование"). It edits the current record of DataSource1 (the
// catalogue's item list, which binds it as it opens it): "Тип устройства",
// "Артикул" and "Наименование".
// The "+" button of "Артикул" writes the item's article code (ArticleCode):
// a new item is saved first, after the question "Для продолжения необходимо
// сохранить текущую запись. Сохранить?", so that the code is made from the
// id the server gives it; a code already written is left alone.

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
};

extern TfValueEdit* fValueEdit;
