#pragma once
// The list helper: what the reference-book windows share.
//
// TfListDialog is a list of one table of the data module: a tool bar with
// tbAdd ("Добавить"), tbEdit ("Редактировать") and tbDelete ("Удалить"),
// and a grid over the table filling the window; a double click on the grid
// edits. Add and Edit put the table's record into insert or edit state and
// show the record dialog (a TfRecordDialog bound to the list's DataSource1)
// modally; OK posts the record when it was modified, whatever is left
// unposted is cancelled, and the table is re-run and stands on that record
// (by its id). Delete asks "Удалить запись?" and deletes the current
// record. On an empty list Edit and Delete do nothing.
//
//   class TfBrand : public TfListDialog { ... };
//   TfBrand::TfBrand(TComponent* AOwner) : TfListDialog(AOwner) {
//     SetupList(DM->tBrand, {{"id", SColId, 60}, {"name", SColName, 550}});
//   }
//
// TfRecordDialog is a record dialog: a fixed dialog centred on the main
// window with "Ok" and "Отмена" at the bottom right and the record's fields
// one under the other, each under its label.
//
// MakeListGrid and AddGridColumn set up the program's list grids (also those
// of the main window).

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
// bottom. No in-place editing.
TDBGridEh* MakeListGrid(TComponent* Owner, TWinControl* Parent, TDataSource* Source, const char* Name);
TColumnEh* AddGridColumn(TDBGridEh* Grid, const TListColumn& Column);
// A tool button of the shared image list, with its hint and click handler.
TToolButton* AddToolButton(TToolBar* Bar, const char* Name, int ImageIndex, const char* Hint,
                           std::function<void()> Click);
void AddToolSeparator(TToolBar* Bar);
// A tool bar at the top of Parent over the main window's image list.
TToolBar* MakeToolBar(TComponent* Owner, TWinControl* Parent, const char* Name);

// A fixed dialog centred on the main window: its name, caption and client
// size.
void SetupFixedDialog(TForm* Form, const char* Name, const char* Caption, int ClientWidth, int ClientHeight);
// The emblem (96 pixels) at the dialog's top left.
TImage* AddEmblem(TForm* Form);
// A button of the dialog that closes it with Result.
TButton* AddDialogButton(TForm* Form, const char* Name, const char* Caption, int Result, int Left, int Top);

class TfRecordDialog : public TForm {
  RTL_CLASS(TfRecordDialog, TForm)
 public:
  explicit TfRecordDialog(TComponent* AOwner);

  TButton* btnOk;
  TButton* btnCancel;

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
  // The record dialog of the list (guarded: GuardRecordDialog); set it once
  // the dialog has its own OnShow and OnCloseQuery.
  void SetRecordDialog(TForm* Dialog);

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
  // Shows the record dialog over the record in insert or edit state; posts
  // on OK when modified; cancels what is left; re-runs the table and
  // stands on the record (Fallback's id when the record was not posted).
  void EditRecord(bool Adding, const Variant& Fallback);

  TADOTable* FTable = nullptr;
  TForm* FRecordDialog = nullptr;
};
