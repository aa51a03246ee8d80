#pragma once
// TDBGridEhFindDlg: the "Поиск" dialog of the data grids. The user types a
// text (earlier texts are kept in its list), picks the column to search or
// "<Все>", how the value must match, the direction ("Вверх", "Вниз", "Все"),
// case and format, and presses "На&йти далее" (or Enter): each press hands one
// search to the grid's LocateText, which makes the next matching cell
// current. With "Все" the first search of a series covers the whole data and
// each further one goes on down from the hit; changing the text, the
// direction, the column or the tree range starts a new series. Ctrl held at
// the press searches the other way ("Вверх" down, the others up).
//
// One dialog serves the whole program: made on first use (owned by the
// application) and kept in DBGridEhFindDlg. It is shown modally, or as a
// window that stays on top while the user works in the grid:
//
//   ExecuteDBGridEhFindDialog(grid, String(), String(), /*Modal*/ false);
//
// InstallDBGridEhFindDialog (at start) lets every grid's find key (Ctrl+F)
// open it. The dialog keeps its grid through a free notification: once that
// grid is destroyed, "На&йти далее" is disabled and searches nothing.

#include "grid/DBGridParamsHost.h"
#include "platform/ui/Form.h"

#include <vector>

class TButton;
class TColumnEh;
class TCustomDBGridEh;
class TDBCheckBoxEh;
class TDBComboBoxEh;
class TLabel;

class TDBGridEhFindDlg : public TForm {
  RTL_CLASS(TDBGridEhFindDlg, TForm)
 public:
  explicit TDBGridEhFindDlg(TComponent* AOwner);
  ~TDBGridEhFindDlg() override;

  TLabel* Label1 = nullptr;
  TDBComboBoxEh* cbText = nullptr;
  TLabel* Label2 = nullptr;
  TDBComboBoxEh* cbFindIn = nullptr;
  TLabel* cbMatchType = nullptr;
  TDBComboBoxEh* cbMatchinType = nullptr;
  TLabel* Label3 = nullptr;
  TDBComboBoxEh* cbFindDirection = nullptr;
  TDBCheckBoxEh* cbCharCase = nullptr;
  TDBCheckBoxEh* cbUseFormat = nullptr;
  TButton* bFind = nullptr;
  TButton* bCancel = nullptr;
  TLabel* Label4 = nullptr;
  TDBComboBoxEh* dbcTreeFindRange = nullptr;

  // Prepares the dialog for Grid (its columns in "&Поиск в:", its selected
  // column chosen, Text in the text box, a new series) and shows it: modally
  // (returns when it closes) or on top of the other windows (returns at once).
  // ColumnFieldName is not used.
  void Execute(TCustomDBGridEh* Grid, const String& Text, const String& ColumnFieldName, bool Modal);

  // The grid searched (nullptr once it is destroyed).
  TCustomDBGridEh* Grid() const { return FGrid; }
  // The next search starts a series (covers the whole data with "Все").
  bool IsFirstTry() const { return FIsFirstTry; }
  // The columns the choice of "&Поиск в:" stands for.
  const std::vector<TColumnEh*>& FindColumnsList() const { return FFindColumnsList; }
  int CurInListColIndex() const { return FCurInListColIndex; }

  // One search (the find button, Enter).
  void bFindClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  // Enter and Escape, through the form's key preview.
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The text, the direction or the tree range changed: a new series.
  void cbTextChange(TObject* Sender);
  void cbFindInChange(TObject* Sender);
  void FillColumnsList();
  void FillFindColumnsList();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void SetGrid(TCustomDBGridEh* Value);

  TCustomDBGridEh* FGrid = nullptr;
  bool FIsFirstTry = true;
  std::vector<TColumnEh*> FFindColumnsList;
  int FCurInListColIndex = -1;
  int FSourceHeight = 0;
};

// The shared dialog (nullptr until first used).
extern TDBGridEhFindDlg* DBGridEhFindDlg;

// Makes the shared dialog on first use and shows it for Grid (see Execute).
void ExecuteDBGridEhFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName, bool Modal);

// Lets the grids' find command open the dialog.
void InstallDBGridEhFindDialog();
