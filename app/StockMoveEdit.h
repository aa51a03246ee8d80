#pragma once
// The stock line dialog ("ТМЦ: Редактирование") in its two twin forms:
// TfMainStockMoveEdit (global fMainStockMoveEdit) edits a material line of
// the order editor, TfStockMoveEdit (global fStockMoveEdit) a line of a
// stock document. Both edit the current record of DataSource1 (bound by the
// window that owns the line list as it opens the dialog: BindTo): the item
// (a lookup box over the data module's tValue showing "Артикул" and
// "Наименование" when dropped down), the quantity and both prices. Under
// them they show what the item has left ("Остаток:", qResidues: incoming
// minus write-off quantities over all documents) and its movement history
// (qStockMove, one row per stock line of the item, with its operation
// "Оприходование" or "Списание").
//
// The dialog opens tValue while it is shown and closes it when it closes;
// the history and the residue follow the line's item when the dialog shows
// and every other item chosen in the box (ShowItem), each statement run once
// per item. The residue is not checked: a write-off may take more than is
// left.
//
// Every item is a long list to read (100,000 items take longer than the
// rest of the dialog together), so a line that has an item shows it before
// the list is read: until the dialog's first paint the box lists the
// residue's row, which is that very item's row of the value table, and
// right after that paint tValue is read and the box lists it (at once when
// the box is dropped down sooner). A line without an item reads the list
// when it shows.
//
// The two forms differ only in their history statement: the order editor's
// has the server name the operation, the document editor's names it in a
// calculated field of its own.

#include "app/ListDialog.h"
#include "platform/rtl/Variant.h"

#include <QPointer>

class TADOQuery;
class TCustomDBEditEh;
class TDBEditEh;
class TDBGridEh;
class TDataSource;
class TGroupBox;
class QWidget;

class TfStockMoveDialog : public TfRecordDialog {
  RTL_CLASS(TfStockMoveDialog, TfRecordDialog)
 public:
  TDataSource* dsValue;   // the data module's tValue
  TADOQuery* qStockMove;  // the item's history, parameter vid
  TADOQuery* qResidues;   // the item's residue, parameter vid
  TDataSource* dsStockMove;
  TDataSource* dsResidues;
  TGroupBox* gbItem;
  TCustomDBEditEh* DBLookupComboboxEh1;  // the item (value_id)
  TDBEditEh* eResidue;                   // Остаток: (read-only)
  TDBEditEh* DBEditEh1;                  // Количество:
  TDBEditEh* DBEditEh2;                  // Цена (закуп.)
  TDBEditEh* DBEditEh3;                  // Цена (розн.)
  TDBGridEh* DBGridEh1;                  // the history

  // The history and the residue of the item (both closed for Null).
  void ShowItem(const Variant& ValueId);
  // The item box's choice changed: the history and the residue follow a
  // different item.
  void DBLookupComboboxEh1Change(TObject* Sender);
  // The box lists tValue from now on (read here when it is not open yet);
  // nothing while the dialog is hidden.
  void ListAllItems();

 protected:
  // Builds the dialog; HistoryStatement names the history statement, and with
  // CalcOperation the operation column move_in is a calculated field.
  TfStockMoveDialog(TComponent* AOwner, const char* Name, const char* HistoryStatement, bool CalcOperation);

 private:
  // The item whose history and residue are open (FItemShown).
  Variant FShownItem;
  bool FItemShown = false;
  // The box lists the residue's row until the first paint reads tValue.
  bool FListPending = false;
  // The window whose first paint reads the list.
  QPointer<QWidget> FPaintWatched;
};

class TfMainStockMoveEdit : public TfStockMoveDialog {
  RTL_CLASS(TfMainStockMoveEdit, TfStockMoveDialog)
 public:
  explicit TfMainStockMoveEdit(TComponent* AOwner);
  ~TfMainStockMoveEdit() override;
};

class TfStockMoveEdit : public TfStockMoveDialog {
  RTL_CLASS(TfStockMoveEdit, TfStockMoveDialog)
 public:
  explicit TfStockMoveEdit(TComponent* AOwner);
  ~TfStockMoveEdit() override;
};

extern TfMainStockMoveEdit* fMainStockMoveEdit;
extern TfStockMoveEdit* fStockMoveEdit;
