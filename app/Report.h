#pragma once
// TfReport: the report dialog "Отчеты" (global fReport), opened from the
// main menu. On the left the report kind ("Касса", "Зарплата"), on the right
// the period "С" dtpFrom "По" dtpTo, below "Сформировать".
//
// "Сформировать" for "Касса" runs qKassa over the orders issued from the
// first day's 00:00:00 to the last day's 23:59:59 and shows the cash report
// frxKassaReport in the preview; the report asks for the period's dates as
// "dateFrom" and "dateTo" (frxKassaReportGetValue). "Зарплата" is not made
// yet and says so. The pickers start at the day the program started and
// keep the user's dates while it runs.

#include "platform/ui/Forms.h"

class TADOQuery;
class TButton;
class TDateTimePicker;
class TfrxDBDataset;
class TfrxReport;
class TGroupBox;
class TLabel;
class TRadioGroup;

class TfReport : public TForm {
  RTL_CLASS(TfReport, TForm)
 public:
  explicit TfReport(TComponent* AOwner);

  TRadioGroup* RadioGroup1;
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TDateTimePicker* dtpFrom;
  TLabel* Label2;
  TDateTimePicker* dtpTo;
  TButton* Button1;
  // The orders issued in the period (parameters dfrom and dto, texts
  // "yyyy-mm-dd hh:nn:ss"), one row each with their works, materials'
  // purchase cost and materials' price; the report's data source
  // "kassaReport" over it; the report.
  TADOQuery* qKassa;
  TfrxDBDataset* kassaReport;
  TfrxReport* frxKassaReport;

  // "Сформировать".
  void Button1Click(TObject* Sender);
  // Re-opens qKassa for the pickers' period (the cash report's data).
  void OpenKassa();
  // Gives qKassa (closed) the pickers' period.
  void SetKassaPeriod();
  // The report's request for a value: "dateFrom" and "dateTo" (any case)
  // are the pickers' dates as "yyyy-mm-dd"; other names stay unanswered.
  void frxKassaReportGetValue(const String& VarName, Variant& Value);
};

extern TfReport* fReport;
