#pragma once
// TfMain: the main window (global fMain). Two tabs: "Ремонт" with the orders
// grid gFix over the data module's qMain (filter row, sort markers, lookup
// columns) and "Склад" with the stock documents grid gStock over qStock;
// the main menu opens the reference books, the report dialog and the About
// box; the status bar StatusBar1 shows the hints of the window's tool
// buttons.
//
// When the window is first shown (FormShow) it takes its size and position
// from Config.ini beside the program, connects to the database named there,
// opens the shared datasets and signs the user in; a connection or dataset
// that cannot be opened shows the error ("Ошибка") and ends the program
// with ExitCode() StartFailed, a wrong password ends it with SignInRefused
// after "Неверный пароль", a cancelled sign-in ends it quietly. At exit
// (FormDestroy) the size and position go back to Config.ini.
//
// The print button's menu printMenu builds the current order's intake act,
// issue act or repair sheet from qInReport and qOutReport into the report
// preview (MainPrint.cpp); "Отчеты" opens the report dialog.

#include "platform/ui/Forms.h"

class TADOQuery;
class TDBGridEh;
class TDataSource;
class TImageList;
class TMainMenu;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TStatusBar;
class TTabSheet;
class TToolBar;
class TToolButton;
class TfrxDBDataset;
class TfrxReport;

class TfMain : public TForm {
  RTL_CLASS(TfMain, TForm)
 public:
  explicit TfMain(TComponent* AOwner);
  ~TfMain() override;

  // How the program ended (the process's exit status).
  enum TExitCode { ExitNormal = 0, StartFailed = 1, SignInRefused = 2 };
  int ExitCode() const { return FExitCode; }

  // The database name. The signed-in user is the data module's Session.
  String db;

  // The password hash: MD5 of the text, each UTF-16 unit below 128 as that
  // byte and every other unit as "?" (byte 63), as 32 lower-case hex digits.
  // Stored passwords depend on this rule; passwords are stored and compared
  // through app/PasswordHash.h, which keeps this form beside a marked one.
  static String md5(const String& Text);

  TMainMenu* mMain;
  TMenuItem* N7;   // Файл / Выход
  TMenuItem* N10;  // Справочники / Реквизиты
  TMenuItem* miClients;
  TMenuItem* miDevTypes;
  TMenuItem* miBrands;
  TMenuItem* miValues;
  TMenuItem* miFixPrice;
  TMenuItem* miUsers;
  TMenuItem* miReports;
  TMenuItem* miAbout;
  TImageList* ilMain;
  TPageControl* pcMain;
  TTabSheet* tsFix;
  TToolBar* ToolBar1;
  TToolButton* tbAdd;
  TToolButton* tbEdit;
  TToolButton* tbDelete;
  TToolButton* tbPrint;
  TPopupMenu* printMenu;
  TDBGridEh* gFix;
  TTabSheet* tsStock;
  TToolBar* ToolBar2;
  TToolButton* ToolButton22;
  TToolButton* ToolButton23;
  TToolButton* ToolButton24;
  TDBGridEh* gStock;
  TStatusBar* StatusBar1;
  TDataSource* dsMain;
  TDataSource* dsStock;
  // The printed forms: the order's header (parameter mid) and its works
  // followed by its materials (vmid, smid), their report data sources
  // "InReport" and "OutReport", and the three reports.
  TADOQuery* qInReport;
  TADOQuery* qOutReport;
  TfrxDBDataset* InReport;
  TfrxDBDataset* OutReport;
  TfrxReport* frxInReport;
  TfrxReport* frxOutReport;
  TfrxReport* frxFixReport;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  // The application's hint handler: the hint goes to the simple panel of the
  // active form's own "StatusBar1", if it has one.
  void DisplayHint(TObject* Sender);

  void N7Click(TObject* Sender);
  void N10Click(TObject* Sender);
  void miClientsClick(TObject* Sender);
  void miDevTypesClick(TObject* Sender);
  void miBrandsClick(TObject* Sender);
  void miFixPriceClick(TObject* Sender);
  void miUsersClick(TObject* Sender);
  void miAboutClick(TObject* Sender);
  // Deletes the selected orders (else the current one) with their works,
  // photos and write-off documents, after the question.
  void tbDeleteClick(TObject* Sender);
  void pcMainChange(TObject* Sender);

  // The order editor for a new order / for the current order (found again
  // by its id after the list is re-run; an order gone opens nothing); the
  // list then stands on that order.
  void tbAddClick(TObject* Sender);
  void tbEditClick(TObject* Sender);
  void gFixDblClick(TObject* Sender);

  // The stock documents: a new incoming (moveIn 1) or write-off (moveIn 0)
  // document, and the current document, in the document editor; the list
  // then stands on the document when it is in the database.
  void ToolButton22Click(TObject* Sender);
  void ToolButton23Click(TObject* Sender);
  void ToolButton24Click(TObject* Sender);
  void gStockDblClick(TObject* Sender);
  // Ctrl+Delete in the stock list: the selected documents (else the
  // current one) with their lines, after the question.
  void DeleteStockDocuments();
  // The items catalogue, over its list opened for it.
  void miValuesClick(TObject* Sender);

  // The print menu for the current order of the orders list (0 when the
  // list is empty): "Акт приемки", "Акт выдачи", "Лист ремонта", each a
  // fresh build in the modal preview. The queries stay open afterwards.
  void N9Click(TObject* Sender);
  void N12Click(TObject* Sender);
  void N17Click(TObject* Sender);
  // The queries of the forms re-opened for the order Id: the header alone
  // (the intake act), or the lines and the header (the other two).
  void OpenInReport(int Id);
  void OpenOutReport(int Id);
  // The report dialog ("Отчеты").
  void miReportsClick(TObject* Sender);

 private:
  void BuildMenu();
  void BuildFixTab();
  void BuildStockTab();
  void BuildPrintForms();
  // The `id` of the orders list's current order; 0 for an empty list.
  int PrintOrderId() const;
  // Connects, opens the shared datasets, signs in; false when the program
  // must end.
  bool StartUp();
  // A new stock document of the kind MoveIn in the document editor.
  void NewStockDocument(int MoveIn);
  // Shows a reference book's list dialog captioned after this window.
  void ShowBook(TForm* Dialog, const char* Book);

  int FExitCode = ExitNormal;
};

extern TfMain* fMain;
