#pragma once
// TfMainEdit: the order editor (global fMainEdit, "Ремонт: Редактирование").
// It edits one repair order of qMainEdit: intake data, client, device,
// defect, status, warranty and remark, and on its tabs the order's works
// (qWorks), materials (qStockMove), photos (qPhoto) and remark, with the
// running totals of qSumma under them. The materials are the lines of the
// order's own write-off stock document (addStock), which the first material
// creates and every later one reuses.
//
// The main window opens it (TfMain::tbAddClick, tbEditClick):
//
//   fMainEdit->OpenNew();          // a new record, date now, the signed-in user
//   fMainEdit->OpenOrder(id);      // the order's record in edit state
//   const Variant posted = fMainEdit->Execute();   // Null when nothing was saved
//   fMainEdit->CloseAll();
//
// Execute shows the window modally; on OK a status other than "Выдан" clears
// the issue date (new and edited orders alike) and the order is posted when
// the user changed it; a post the server refuses shows its error and the
// window stays open. A new order in which the user changed nothing (only
// the date and user OpenNew sets) closes on OK as on Cancel, storing
// nothing. Cancel drops the unposted changes; lines the tabs posted stay.
//
// The client box's "+" makes a client (the client dialog, saved before it
// closes) and chooses it in the box: the order's client from then on.
//
// The line commands of the tabs share one pattern (AddLine, EditLine,
// DeleteLine): adding a line to an order that has no id yet asks to save it
// first ("Для продолжения необходимо сохранить текущую запись. Сохранить?");
// Yes posts the order and puts it back into edit state. Edit and Delete do
// nothing on an empty list; after Add and Edit the list stands on the line.
// A line whose save the server refuses (the order or the chosen work was
// deleted on another workstation, the connection was lost) keeps its
// dialog open on what was typed, until it is saved or cancelled.
//
// The status box: changing it to "Выдан" while the stored status is another
// and the issue date is empty asks "Установить дату выдачи?" (Yes fills the
// date); its SMS button shows only for "Готово" and "Выдан".

#include "platform/rtl/Variant.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <vector>

class TADOQuery;
class TButton;
class TCustomDBEditEh;
class TDBComboBoxEh;
class TDBDateTimeEditEh;
class TDBEditEh;
class TDBGridEh;
class TDBMemoEh;
class TDBText;
class TDataSet;
class TDataSource;
class TEditButtonEh;
class TGroupBox;
class TImage;
class TPageControl;
class TPanel;
class TSplitter;
class TTabSheet;
class TToolBar;
class TToolButton;
class TfRecordDialog;

class TfMainEdit : public TForm {
  RTL_CLASS(TfMainEdit, TForm)
 public:
  explicit TfMainEdit(TComponent* AOwner);
  ~TfMainEdit() override;

  // ---- datasets ----
  TADOQuery* qMainEdit;   // the order :mid
  TADOQuery* qWorks;      // the order's works, with the work's name and the line's sum
  TADOQuery* qStockMove;  // the material lines of the order's write-off documents
  TADOQuery* qSumma;      // sumWork, sumStock, sumAll
  TADOQuery* qPhoto;      // the photos of the order :mid
  TADOQuery* qDevType;    // the top-level device types
  TDataSource* dsMainEdit;
  TDataSource* dsWorks;
  TDataSource* dsStockMove;
  TDataSource* dsSumma;
  TDataSource* dsPhoto;
  TDataSource* dsDevType;
  TDataSource* dsClient;
  TDataSource* dsBrand;

  // ---- the order ----
  TDBEditEh* DBEditEh1;                  // Номер (id)
  TDBDateTimeEditEh* DBDateTimeEditEh1;  // Дата и время приемки
  TDBComboBoxEh* DBComboBoxEh1;          // Статус:, with the SMS button
  TCustomDBEditEh* DBLookupComboboxEh3;  // ФИО: (client_id), with "+"
  TDBEditEh* DBEditEh2;                  // Адрес: (the client's)
  TDBEditEh* DBEditEh3;                  // Телефон: (the client's)
  TCustomDBEditEh* DBLookupComboboxEh1;  // Тип: (devtype_id)
  TCustomDBEditEh* DBLookupComboboxEh2;  // Бренд: (brand_id)
  TDBEditEh* DBEditEh4;                  // Модель:
  TDBEditEh* DBEditEh5;                  // Серийник:
  TDBMemoEh* DBMemoEh1;                  // defect
  TDBEditEh* DBEditEh6;                  // Гарантия (мес)
  TDBText* lSumWork;
  TDBText* lSumStock;
  TDBText* lSumAll;
  TButton* btnOk;
  TButton* btnCancel;

  // ---- the tabs ----
  TPageControl* pcLines;
  TTabSheet* tsWorks;
  TTabSheet* tsValues;
  TTabSheet* tsPhotos;
  TTabSheet* tsComment;
  TToolBar* tbrWorks;
  TToolButton* tbAddWork;
  TToolButton* tbEditWork;
  TToolButton* tbDelWork;
  TDBGridEh* gWorks;
  TToolBar* tbrValues;
  TToolButton* tbAddValue;
  TToolButton* tbEditValue;
  TToolButton* tbDelValue;
  TDBGridEh* gStockMove;
  TToolBar* tbrPhotos;
  TToolButton* tbAddPhoto;
  TToolButton* tbEditPhoto;
  TToolButton* tbDelPhoto;
  TDBGridEh* gPhoto;
  TSplitter* splPhoto;
  TImage* Image1;        // the photo preview
  TDBMemoEh* DBMemoEh2;  // comment

  // The status box's SMS button.
  TEditButtonEh* SmsButton() const;

  // ---- opening and closing (the main window's commands) ----
  // qMainEdit opened with a new record: date now, user the signed-in one;
  // the lists opened empty.
  void OpenNew();
  // The order's record in edit state and its lists.
  void OpenOrder(int Id);
  // Shows the window; on OK applies the issue-date rule and posts. The id of
  // the order when it is in the database (posted now or earlier), else Null.
  Variant Execute();
  // Closes every dataset of the window (an unposted new order is dropped).
  void CloseAll();

  // The order's id; 0 while the new order is not posted.
  int OrderId() const;
  // The save-first rule: true when the order has an id, after asking and
  // posting it when it had none.
  bool EnsureSaved();

  // ---- the line commands the tabs share ----
  // Appends a line to List (whose parameter mid is the order's id) with
  // main_id (or what Init sets) filled, shows Dialog (bound to List
  // first: BindTo) until OK posts it when modified (TfRecordDialog::
  // ShowUntilSaved), cancels what is left,
  // re-runs List and stands on the line.
  void AddLine(TADOQuery* List, TfRecordDialog* Dialog, const std::function<void(TDataSet*)>& Init = {});
  void EditLine(TADOQuery* List, TfRecordDialog* Dialog);
  // Writes the line the dialog edited, when it changed (true then); a save
  // refused because the chosen work or item is gone refreshes the dialogs'
  // lists of them and raises.
  bool PostLine(TADOQuery* List);
  // "Удалить запись?"; Yes deletes the line's row of Table and re-runs List.
  void DeleteLine(TADOQuery* List, const char* Table);

  // The order's write-off document: the first stock document whose main_id
  // is the order, made now (today, "Списание", the signed-in user) when
  // there is none. The stock documents list is re-run either way.
  int addStock(int MainId);

  // ---- handlers ----
  void tbAddValueClick(TObject* Sender);
  void tbEditValueClick(TObject* Sender);
  void tbDelValueClick(TObject* Sender);
  void tbAddWorkClick(TObject* Sender);
  void tbEditWorkClick(TObject* Sender);
  void tbDelWorkClick(TObject* Sender);
  void tbAddPhotoClick(TObject* Sender);
  void tbEditPhotoClick(TObject* Sender);
  void tbDelPhotoClick(TObject* Sender);
  void DBComboBoxEh1Change(TObject* Sender);
  void DBComboBoxEh1EditButtons0Click(TObject* Sender, bool& Handled);
  void DBLookupComboboxEh3EditButtons0Click(TObject* Sender, bool& Handled);
  // The clients table on the order's client (read again when it lacks it).
  void ShowOrdersClient();
  // The digits of the phone the server holds for the order's client; empty
  // with Refusal set when there is none to send to.
  String OrderClientDigits(String& Refusal);
  // The photo preview follows qPhoto's current row.
  void ShowPhotoPreview();
  // The totals again.
  void RequerySumma();

 private:
  void BuildTop(TPanel* Top);
  void BuildLines(TGroupBox* Box);
  void BuildBottom(TPanel* Bottom);
  void OpenLists(int Id);
  // The issue-date rule of OK and the post; false when the post failed.
  bool SaveOrder();
  // Whether the new order holds what OpenNew put there and nothing else.
  bool NewOrderUntouched() const;

  // The new order's values as OpenNew made them, field by field (empty
  // for an order opened for an edit).
  std::vector<Variant> FOpenedNew;
};

extern TfMainEdit* fMainEdit;
