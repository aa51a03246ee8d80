#pragma once
// TfStockEdit: the stock document editor (global fStockEdit, "Документ").
// The header edits the current record of the data module's stock documents
// list qStock: "Дата:", "Основание:", "Примечание:" and, read-only,
// "Номер:", "Операция:", "Пользователь:" and "Связан:" (the order a
// write-off document belongs to). Under it the document's lines (qStockMove,
// parameter sid) are added, edited and deleted through the stock line
// dialog fStockMoveEdit.
//
// The main window runs it (TfMain::ToolButton22Click to ToolButton24Click):
//
//   DM->qStock->Append(); ...            // or Edit() for the current document
//   fStockEdit->OpenLines(id);           // 0 for a new document
//   fStockEdit->Execute();               // OK posts the document when modified
//   fStockEdit->CloseLines();
//
// A line added to a document that has no number yet asks to save it first
// ("Для продолжения необходимо сохранить текущую запись. Сохранить?"); Yes
// posts the document and puts it back into edit state. Edit and Delete do
// nothing on an empty list; after Add and Edit the list stands on the line.

#include "platform/rtl/Variant.h"
#include "platform/ui/Forms.h"

class TADOQuery;
class TButton;
class TDBDateTimeEditEh;
class TDBEditEh;
class TDBGridEh;
class TDBMemoEh;
class TDataSource;
class TToolBar;
class TToolButton;

class TfStockEdit : public TForm {
  RTL_CLASS(TfStockEdit, TForm)
 public:
  explicit TfStockEdit(TComponent* AOwner);
  ~TfStockEdit() override;

  TADOQuery* qStockMove;  // the document's lines, parameter sid
  TDataSource* dsStock;   // the data module's qStock
  TDataSource* dsStockMove;
  TDBDateTimeEditEh* DBDateTimeEditEh1;  // Дата:
  TDBEditEh* DBEditEh1;                  // Номер:
  TDBEditEh* DBEditEh2;                  // Операция:
  TDBEditEh* DBEditEh3;                  // Основание:
  TDBMemoEh* DBMemoEh1;                  // Примечание:
  TDBEditEh* DBEditEh4;                  // Пользователь:
  TDBEditEh* DBEditEh5;                  // Связан:
  TToolBar* ToolBar1;
  TToolButton* tbAdd;
  TToolButton* tbEdit;
  TToolButton* tbDelete;
  TDBGridEh* DBGridEh1;
  TButton* btnOk;
  TButton* btnCancel;

  // The lines of document Sid (none for 0).
  void OpenLines(int Sid);
  void CloseLines();
  // Shows the window; on OK posts the document when modified (a post the
  // server refuses shows its error and the window stays open). True on OK.
  bool Execute();
  // The document's number; 0 while it is not posted.
  int DocumentId() const;

  void tbAddClick(TObject* Sender);
  void tbEditClick(TObject* Sender);
  void tbDeleteClick(TObject* Sender);
};

extern TfStockEdit* fStockEdit;
