#pragma once
// The list helper: what the reference-book windows share.
//
// TfListDialog is a list of one table of the data module: a tool bar with
// tbAdd ("Добавить"), tbEdit ("Редактировать") and tbDelete ("Удалить"),
// and a grid over the table filling the window; a double click on the grid
// edits. Add and Edit hand the record dialog (RecordDialog) the table
// (BindTo), put the table's record into insert or edit state and show the
// dialog modally; OK posts the record when it was modified, whatever is left
// unposted is cancelled, and the table is re-run and stands on that record
// (by its id). Delete asks "Удалить запись?" and deletes the current
// record. On an empty list Edit and Delete do nothing.
//
//   class TfBrand : public TfListDialog { ... };
//   TfBrand::TfBrand(TComponent* AOwner) : TfListDialog(AOwner) {
//     SetupList(DM->tBrand, {{"id", SColId, 60}, {"name", SColName, 550}});
//   }
//
// TfRecordDialog is the base of the program's record and line dialogs: a
// fixed dialog centred on the main window with "Ok" and "Отмена" at the
// bottom right and the record's fields one under the other, each under its
// label (dialogs of another layout place the fields and buttons
// themselves). Its edits show the current record of DataSource1, whose
// dataset the window that opens the dialog hands it as it opens it:
//
//   fMainWorkEdit->BindTo(qWorks);   // before qWorks goes into insert or edit state
//   qWorks->Append();
//   fMainWorkEdit->ShowModal();
//
// So no window binds another as it is made, and the windows may be made in
// any order.
//
// MakeListGrid and AddGridColumn set up the program's list grids (also those
// of the main window).

#include "app/AppConsts.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <initializer_list>

class TADOTable;
class TButton;
class TColumnEh;
class TCustomDBEditEh;
class TDBEdit;
class TDBEditEh;
class TDBGridEh;
class TDBMemo;
class TImage;
class TDataSet;
class TDataSource;
class TLabel;
class TToolBar;
class TToolButton;

// A column of a list grid: the field, its title (a text of AppConsts.h) and
// its width (0: the grid's default).
struct TListColumn {
  const char* Field;
  const char* Title;
  int Width = 0;
};

// A grid over Source filling Parent with the options every list of the
// program has: titles, the row indicator, column and row lines, whole-row
// selection always shown, Tab leaving the grid, confirmation before a
// delete, a new record cancelled when the grid is left, 3-D fixed cells,
// focus highlight, column sizing and moving by mouse, vertical lines to the
// bottom. No in-place editing. Enter stays in the list (ListGrid.h) and
// Ctrl+C or Ctrl+Insert copies its selected rows.
TDBGridEh* MakeListGrid(TComponent* Owner, TWinControl* Parent, TDataSource* Source, const char* Name);
TColumnEh* AddGridColumn(TDBGridEh* Grid, const TListColumn& Column);
// A tool button of the shared image list, with its hint (followed by the
// key of its command, when it has one: "Добавить (Insert)") and click
// handler.
TToolButton* AddToolButton(TToolBar* Bar, const char* Name, int ImageIndex, const char* Hint,
                           std::function<void()> Click, const char* Key = nullptr);
void AddToolSeparator(TToolBar* Bar);
// The three record buttons of a list ("tbAdd", "tbEdit", "tbDelete" with
// their hints and keys) into Form's fields of those names, each clicking
// Form's handler of its name with the button as the sender.
template <typename TListForm>
void AddRecordButtons(TListForm* Form, TToolBar* Bar) {
  Form->tbAdd = AddToolButton(Bar, "tbAdd", 0, SHintAdd, [Form] { Form->tbAddClick(Form->tbAdd); }, SKeyAdd);
  Form->tbEdit =
      AddToolButton(Bar, "tbEdit", 1, SHintEditRecord, [Form] { Form->tbEditClick(Form->tbEdit); }, SKeyEdit);
  Form->tbDelete =
      AddToolButton(Bar, "tbDelete", 2, SHintDeleteRecord, [Form] { Form->tbDeleteClick(Form->tbDelete); }, SKeyDelete);
}
// A tool bar at the top of Parent over the main window's image list.
TToolBar* MakeToolBar(TComponent* Owner, TWinControl* Parent, const char* Name);

// A fixed dialog centred on the main window: its name, caption and client
// size.
void SetupFixedDialog(TForm* Form, const char* Name, const char* Caption, int ClientWidth, int ClientHeight);
// The emblem (96 pixels) at the dialog's top left.
TImage* AddEmblem(TForm* Form);
// A button of the dialog that closes it with Result.
TButton* AddDialogButton(TForm* Form, const char* Name, const char* Caption, int Result, int Left, int Top);

// Writes what the edits of Record's dialog hold into it and posts it when
// that changed it; true when a row was posted.
bool PostTyped(TDataSet* Record);

class TfRecordDialog : public TForm {
  RTL_CLASS(TfRecordDialog, TForm)
 public:
  explicit TfRecordDialog(TComponent* AOwner);

  TButton* btnOk;
  TButton* btnCancel;
  // The record edited: DataSet's current record once bound.
  TDataSource* DataSource1;

  // Binds the dialog to DataSet: DataSource1 shows it, and its fields that
  // the dialog's edits show take the edits' labels
  // (LabelFieldsByTheirEdits), so that a value refused in the dialog is
  // reported under the label the user reads. Nothing is done when the
  // dialog is bound to DataSet already. Called by the opener before the
  // record goes into insert or edit state (a label given to a field tells
  // the dataset's controls the layout changed).
  void BindTo(TDataSet* DataSet);

  // Shows the dialog modally until "Ok" saves what was typed: Save writes
  // the record; a save the server refuses (another workstation changed the
  // row, the connection was lost) is shown, and the dialog opens again on
  // the typed values while the record is still being edited. True once
  // saved, false on "Отмена" (the caller cancels the record).
  bool ShowUntilSaved(TDataSet* Record, const std::function<void()>& Save);

  // The road of every record and line dialog (the lists' "Добавить" and
  // "Редактировать", the order editor's and the stock document's lines,
  // the client box's "+"): the dialog bound to Record, the record appended
  // (Adding) or put into edit state, Init filling it (when given), the
  // dialog shown until "Ok" saves it (ShowUntilSaved; Save writes the
  // record and says whether it posted a row, PostTyped when not given),
  // and what is left unposted cancelled whatever happens. Returns the id
  // the list is to stand on: the posted record's, else the one current
  // before.
  //
  //   RequeryAndLocate(qWorks, fMainWorkEdit->EditRecord(qWorks, false));
  Variant EditRecord(TDataSet* Record, bool Adding, const std::function<void()>& Init = {},
                     const std::function<bool()>& Save = {});

 protected:
  // The dialog's caption and client width; the fields follow.
  void SetupDialog(const char* Caption, int ClientWidth);
  // A label and, under it, an edit of Field, a memo of Field (Lines high)
  // or any control (placed and sized here); each goes under the previous.
  TLabel* AddLabel(const char* Caption);
  TDBEdit* AddEdit(const char* Label, TDataSource* Source, const char* Field, const char* Name);
  // An edit of a number field: the control library's edit box, which says
  // what it refuses as the user types.
  TDBEditEh* AddNumberEdit(const char* Label, TDataSource* Source, const char* Field, const char* Name);
  TDBMemo* AddMemo(const char* Label, TDataSource* Source, const char* Field, const char* Name, int Height);
  void AddControl(const char* Label, TControl* Control, int Height = 0);
  // Places the buttons under the fields and sizes the dialog to hold them.
  void FinishLayout();
  int NextTop() const { return FTop; }
  void SetNextTop(int Top) { FTop = Top; }
  int FieldLeft() const { return 12; }
  int FieldWidth() const;

 private:
  int FTop = 10;
};

class TfListDialog : public TForm {
  RTL_CLASS(TfListDialog, TForm)
 public:
  explicit TfListDialog(TComponent* AOwner);

  TToolBar* ToolBar1;
  TToolButton* tbAdd;
  TToolButton* tbEdit;
  TToolButton* tbDelete;
  TDBGridEh* DBGridEh1;
  TDataSource* DataSource1;

  void tbAddClick(TObject* Sender);
  void tbEditClick(TObject* Sender);
  void tbDeleteClick(TObject* Sender);

  TADOTable* Table() const { return FTable; }
  // The record dialog of the list, which Add and Edit bind to the table as
  // they open it (the dialog guards itself: GuardRecordDialog).
  virtual TfRecordDialog* RecordDialog() const { return nullptr; }

 protected:
  // The window's caption and size, the table it lists and its columns.
  void SetupList(const char* Caption, int Width, int Height, TADOTable* Table,
                 std::initializer_list<TListColumn> Columns);
  // Appends a record, lets Init fill it, and goes on as Add.
  void AddRecord(const std::function<void()>& Init);
  // Around the record dialog: before it shows (Adding: a new record), and
  // after it returned OK, before the record is posted.
  virtual void BeforeRecordDialog(bool Adding) {}
  virtual void AfterRecordDialogOk() {}

 private:
  // The record dialog's road over the table (TfRecordDialog::EditRecord),
  // then the table re-run, standing on the record.
  void EditRecord(bool Adding, const std::function<void()>& Init);

  TADOTable* FTable = nullptr;
};
