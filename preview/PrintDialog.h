#pragma once
// TfrxPrintDialog: the dialog shown before prepared pages are printed. It
// chooses the printer (which becomes the current printer of the printer
// list), the pages, the copies and their collation, odd or even pages, the
// order, duplex, the print mode with its sheet, and printing to a file. On
// OK the report's print options are updated in place and ADuplexMode holds
// the duplex choice; any other close puts the printer that was current
// before back.
//
//   TfrxPrintDialog dialog(Application);
//   dialog.AReport = report;
//   dialog.ADuplexMode = report->PrintOptions()->Duplex();
//   if (dialog.ShowModal() == mrOk) duplex = dialog.ADuplexMode;
//
// "Print to file" asks for a file name when OK is pressed; the printer
// writes a PDF there, so the name gets the extension ".pdf".

#include "platform/ui/Forms.h"
#include "report/Options.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TRadioButton;
class TSaveDialog;
class TUpDown;
class TfrxReport;

class TfrxPrintDialog : public TForm {
  RTL_CLASS(TfrxPrintDialog, TForm)
 public:
  explicit TfrxPrintDialog(TComponent* AOwner);
  ~TfrxPrintDialog() override;

  // The printer list's current index when the dialog was made.
  int OldIndex = -1;
  // The report whose print options the dialog edits (not owned).
  TfrxReport* AReport = nullptr;
  TfrxDuplexMode ADuplexMode = dmNone;

  TComboBox* PrintersCB() const { return FPrintersCB; }
  TButton* PropButton() const { return FPropButton; }
  TLabel* WhereL1() const { return FWhereL1; }
  TCheckBox* FileCB() const { return FFileCB; }
  TRadioButton* AllRB() const { return FAllRB; }
  TRadioButton* CurPageRB() const { return FCurPageRB; }
  TRadioButton* PageNumbersRB() const { return FPageNumbersRB; }
  TEdit* PageNumbersE() const { return FPageNumbersE; }
  TEdit* CopiesE() const { return FCopiesE; }
  TUpDown* UpDown1() const { return FUpDown1; }
  TCheckBox* CollateCB() const { return FCollateCB; }
  TImage* CopiesPB() const { return FCopiesPB; }
  TComboBox* PrintPagesCB() const { return FPrintPagesCB; }
  TComboBox* OrderCB() const { return FOrderCB; }
  TComboBox* DuplexCB() const { return FDuplexCB; }
  TComboBox* PrintModeCB() const { return FPrintModeCB; }
  TComboBox* PagPageSizeCB() const { return FPagPageSizeCB; }
  TButton* OkB() const { return FOkB; }
  TButton* CancelB() const { return FCancelB; }
  TSaveDialog* FileDlg() const { return FFileDlg; }

 protected:
  void DoShow() override;
  void DoHide() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void PrintersCBClick();
  void PropButtonClick();
  void PrintModeCBClick();
  void CollateCBClick();
  void OkBClick();
  // The sheet list's position of a paper code on the current printer.
  int SheetPosition(int Code) const;

  TGroupBox* FPrinterGB = nullptr;
  TComboBox* FPrintersCB = nullptr;
  TButton* FPropButton = nullptr;
  TLabel* FWhereL1 = nullptr;
  TCheckBox* FFileCB = nullptr;
  TGroupBox* FPagesGB = nullptr;
  TRadioButton* FAllRB = nullptr;
  TRadioButton* FCurPageRB = nullptr;
  TRadioButton* FPageNumbersRB = nullptr;
  TEdit* FPageNumbersE = nullptr;
  TLabel* FDescrL = nullptr;
  TGroupBox* FCopiesGB = nullptr;
  TEdit* FCopiesE = nullptr;
  TUpDown* FUpDown1 = nullptr;
  TCheckBox* FCollateCB = nullptr;
  TImage* FCopiesPB = nullptr;
  TGroupBox* FOtherGB = nullptr;
  TComboBox* FPrintPagesCB = nullptr;
  TComboBox* FOrderCB = nullptr;
  TComboBox* FDuplexCB = nullptr;
  TGroupBox* FScaleGB = nullptr;
  TComboBox* FPrintModeCB = nullptr;
  TComboBox* FPagPageSizeCB = nullptr;
  TButton* FOkB = nullptr;
  TButton* FCancelB = nullptr;
  TSaveDialog* FFileDlg = nullptr;
};
