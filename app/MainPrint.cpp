// TfMain: the printed forms of an order (intake act, issue act, repair
// sheet) made from the print button's menu.

#include "app/Main.h"

#include "app/AppReports.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/sql/Statements.h"
#include "app/Timing.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "report/Report.h"

namespace {

// A query of this window; its connection is the data module's, bound at
// start-up (the data module is made after the main window).
TADOQuery* NewReportQuery(TComponent* Owner, const char* Name, const char* Statement) {
  auto* q = new TADOQuery(Owner);
  q->SetName(QString::fromLatin1(Name));
  SetStatement(q, Statement);
  return q;
}

}  // namespace

void TfMain::BuildPrintForms() {
  qInReport = NewReportQuery(this, "qInReport", "PrintedOrder");
  AddOrderFields(qInReport);
  AddFields(qInReport, {{"user", ftWideString, 250, true},
                        {"client", ftWideString, 250, true},
                        {"phone", ftWideString, 100, true},
                        {"brand", ftWideString, 250, true},
                        {"devtype", ftWideString, 250, true}});
  qOutReport = NewReportQuery(this, "qOutReport", "PrintedOrderLines");
  AddFields(qOutReport, {{"name", ftWideString, 250, true},
                         {"price", ftFloat, 0, true, true},
                         {"quantity", ftInteger, 0, true},
                         {"main_id", ftInteger, 0, true},
                         {"total", ftFloat, 0, true, true}});
  InReport = NewReportSource(this, "InReport", "InReport", qInReport);
  OutReport = NewReportSource(this, "OutReport", "OutReport", qOutReport);
  frxInReport = NewAppReport(this, "frxInReport", "intake.fr3", {InReport});
  frxOutReport = NewAppReport(this, "frxOutReport", "issue.fr3", {InReport, OutReport});
  frxFixReport = NewAppReport(this, "frxFixReport", "repair.fr3", {InReport, OutReport});
  TimeAppReport(frxInReport, "intake-act");
}

int TfMain::PrintOrderId() const {
  const Variant id = CurrentId(DM->qMain);
  return id.IsNull() ? 0 : id.AsInteger();
}

void TfMain::OpenInReport(int Id) {
  qInReport->Close();
  SetParam(qInReport, "mid", Id);
  qInReport->Open();
}

void TfMain::OpenOutReport(int Id) {
  qInReport->Close();
  qOutReport->Close();
  SetParam(qOutReport, "vmid", Id);
  SetParam(qOutReport, "smid", Id);
  qOutReport->Open();
  SetParam(qInReport, "mid", Id);
  qInReport->Open();
}

// The printed forms' statements run on the server while the preview window
// is made and draws itself; each build starts when its rows are in.

void TfMain::N9Click(TObject*) {
  TimingMilestone("intake-act-start");
  const int id = PrintOrderId();
  frxInReport->ShowReport(true, [this, id] { OpenInReport(id); });
}

void TfMain::N12Click(TObject*) {
  const int id = PrintOrderId();
  frxOutReport->ShowReport(true, [this, id] { OpenOutReport(id); });
}

void TfMain::N17Click(TObject*) {
  const int id = PrintOrderId();
  frxFixReport->ShowReport(true, [this, id] { OpenOutReport(id); });
}
