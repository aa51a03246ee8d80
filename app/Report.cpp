// TfReport: the report dialog and the cash report.

#include "app/Report.h"

#include "app/AppConsts.h"
#include "app/AppReports.h"
#include "app/FormParts.h"
#include "app/ListDialog.h"
#include "app/Timing.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/DateTimePicker.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioGroup.h"
#include "report/Report.h"

TfReport* fReport = nullptr;

namespace {

TLabel* AddLabel(TfReport* Form, TGroupBox* Group, const char* Caption, int Left, int Top) {
  auto* l = new TLabel(Form);
  l->SetParent(Group);
  l->SetCaption(RtlMsg(Caption));
  l->SetBounds(Left, Top, 120, 16);
  return l;
}

TDateTimePicker* AddPicker(TfReport* Form, TGroupBox* Group, const char* Name, int Left, int Top) {
  auto* p = new TDateTimePicker(Form);
  p->SetName(QString::fromLatin1(Name));
  p->SetParent(Group);
  p->SetBounds(Left, Top, 130, 24);
  p->SetDateTime(Now());
  return p;
}

String PeriodDate(TDateTimePicker* Picker) { return FormatDateTime(RtlMsg(SReportDateFormat), Picker->Date()); }

}  // namespace

TfReport::TfReport(TComponent* AOwner) : TForm(AOwner) {
  fReport = this;
  SetupFixedDialog(this, "fReport", SCaptionReport, 380, 170);

  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->SetName(QStringLiteral("RadioGroup1"));
  RadioGroup1->SetParent(this);
  RadioGroup1->SetCaption(RtlMsg(SReportKind));
  RadioGroup1->Items()->Add(RtlMsg(SReportKindCash));
  RadioGroup1->Items()->Add(RtlMsg(SReportKindSalary));
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->SetBounds(10, 10, 170, 110);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetParent(this);
  GroupBox1->SetCaption(RtlMsg(SReportPeriod));
  GroupBox1->SetBounds(190, 10, 180, 110);
  Label1 = AddLabel(this, GroupBox1, SReportFrom, 12, 20);
  dtpFrom = AddPicker(this, GroupBox1, "dtpFrom", 12, 36);
  Label2 = AddLabel(this, GroupBox1, SReportTo, 12, 62);
  dtpTo = AddPicker(this, GroupBox1, "dtpTo", 12, 78);
  Label1->SetFocusControl(dtpFrom);
  Label2->SetFocusControl(dtpTo);

  Button1 = new TButton(this);
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetParent(this);
  Button1->SetCaption(RtlMsg(SReportMake));
  Button1->SetBounds(10, 132, 360, 28);
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };

  // The period is also applied inside the orders' sums: the server does not
  // carry the outer condition into them and would otherwise add up the
  // works of every order ever taken in before choosing the period's.
  qKassa = NewQuery(this, "qKassa", "CashReport");
  AddFields(qKassa, {{"id", ftInteger},
                     {"date_end", ftDateTime},
                     {"brand", ftWideString, 250, true},
                     {"model", ftWideString, 150},
                     {"w_total", ftFloat, 0, true, true},
                     {"sm_buyTotal", ftFloat, 0, true, true},
                     {"sm_total", ftFloat, 0, true, true}});
  kassaReport = NewReportSource(this, "kassaReport", "kassaReport", qKassa);
  frxKassaReport = NewAppReport(this, "frxKassaReport", "cash.fr3", {kassaReport});
  frxKassaReport->OnGetValue = [this](const String& Name, Variant& Value) { frxKassaReportGetValue(Name, Value); };
  TimeAppReport(frxKassaReport, "cash-report");
}

void TfReport::SetKassaPeriod() {
  SetParam(qKassa, "dfrom", PeriodDate(dtpFrom) + RtlMsg(SReportDayStart));
  SetParam(qKassa, "dto", PeriodDate(dtpTo) + RtlMsg(SReportDayEnd));
}

void TfReport::OpenKassa() {
  qKassa->Close();
  SetKassaPeriod();
  qKassa->Open();
}

void TfReport::Button1Click(TObject*) {
  if (RadioGroup1->ItemIndex() != 0) {
    DialogService().MessageBox(RtlMsg(SReportNotReady), RtlMsg(SCaptionInformation), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A date typed in part, or one that does not exist, stands for no date
  // of the period: refused (as leaving its picker is) before any report.
  for (TDateTimePicker* p : {dtpFrom, dtpTo})
    if (!p->TextIsValue()) {
      if (p->CanFocus()) p->SetFocus();
      p->ValidateText();
    }
  if (dtpFrom->Date() > dtpTo->Date()) {
    // An empty report would look like a period without orders.
    auto shown = [](TDateTimePicker* p) { return FormatDateTime(RtlMsg(SReportPeriodShownFormat), p->Date()); };
    DialogService().MessageBox(RtlMsg(SReportPeriodReversed, shown(dtpFrom), shown(dtpTo)), RtlMsg(SCaptionError),
                               MB_OK | MB_ICONERROR);
    return;
  }
  TimingMilestone("cash-report-start");
  // The statement runs on the server while the preview window is made and
  // draws itself; the build starts when its rows are in.
  qKassa->Close();
  SetKassaPeriod();
  frxKassaReport->ShowReport(true, [this] { qKassa->Open(); });
}

void TfReport::frxKassaReportGetValue(const String& VarName, Variant& Value) {
  // Asked for every value of a row that is no plain field: a name is told
  // apart by its length before its letters are compared.
  const auto is = [&VarName](QLatin1StringView Name) {
    return VarName.size() == Name.size() && VarName.compare(Name, Qt::CaseInsensitive) == 0;
  };
  if (is(QLatin1StringView("dateFrom")))
    Value = PeriodDate(dtpFrom);
  else if (is(QLatin1StringView("dateTo")))
    Value = PeriodDate(dtpTo);
}

RTL_CLASS_IMPL(TfReport)
