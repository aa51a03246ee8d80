#pragma once
// TDBGridEhSimpleFilterDialog: the dialog that writes one column's filter as
// at most two conditions joined by AND or OR, each an operator picked from a
// list and an operand typed or picked from the column's values. OK hands the
// text to the column's filter, which reads it; the dialog never applies the
// filter, its caller does. A text the filter cannot read keeps the dialog
// open with the user's input and shows the reader's message.
//
// One dialog serves the whole program: made on first use (owned by the
// application) and kept in DBGridEhSimpleFilterDialog.
//
//   if (StartDBGridEhColumnFilterDialog(column) && grid->STFilter()->InstantApply()) grid->SetDataFilter();
//
// InstallDBGridEhSimpleFilterDialog (at start) lets the filter row's
// "(Условие...)" command open it.

#include "platform/ui/Form.h"

class TBevel;
class TButton;
class TColumnEh;
class TComboBox;
class TDBComboBoxEh;
class TEdit;
class TLabel;
class TRadioButton;
class TSTColumnFilterEh;

class TDBGridEhSimpleFilterDialog : public TForm {
  RTL_CLASS(TDBGridEhSimpleFilterDialog, TForm)
 public:
  explicit TDBGridEhSimpleFilterDialog(TComponent* AOwner);

  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TLabel* Label1 = nullptr;
  TBevel* Bevel1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TRadioButton* rbAnd = nullptr;
  TRadioButton* rbOr = nullptr;
  TButton* bOk = nullptr;
  TButton* bCancel = nullptr;
  TDBComboBoxEh* DBComboBoxEh1 = nullptr;
  TDBComboBoxEh* DBComboBoxEh2 = nullptr;
  // The column whose filter is edited (set before every showing).
  TColumnEh* Column = nullptr;

  // The operators for the column, the operand lists and the conditions of
  // the column's filter.
  void Init();
  void InitSignComboBox(TComboBox* ComboBox);
  void InitValuesComboBox(TDBComboBoxEh* ComboBox, int Left, int Top);
  void FillDialogFromColumnFilter(TSTColumnFilterEh* Filter);
  void FillDialogFromColumnFilter1(TSTColumnFilterEh* Filter, int Operator, const Variant& Operand,
                                   TDBComboBoxEh* OperandBox, TComboBox* OperatorBox);
  // The text of the two conditions, as the filter gets it.
  String FilterTextFromDialog();
  // One condition: the operator's prefix and the decorated operand.
  String SetFilterFromDialog1(TComboBox* OperatorBox, TDBComboBoxEh* OperandBox);
  // Hands the text to the column's filter (its reader's error passes).
  void SetFilterFromDialog();
  // With OK, writes the filter; a text that cannot be read shows its
  // message and keeps the dialog open.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
};

// The shared dialog (nullptr until first used).
extern TDBGridEhSimpleFilterDialog* DBGridEhSimpleFilterDialog;

// Shows the dialog for Column's filter; true when it closed with OK (the
// filter's text was then replaced).
bool StartDBGridEhColumnFilterDialog(TColumnEh* Column);

// The character at the 1-based position of Text, or the null character
// outside it.
QChar CharAtPos(const String& Text, int Pos);

// Lets the grid's filter row open the dialog.
void InstallDBGridEhSimpleFilterDialog();
