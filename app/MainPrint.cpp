// TfMain: the printed forms of an order (intake act, issue act, repair
// sheet) made from the print button's menu.

#include "app/Main.h"

#include "app/AppReports.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/Timing.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "report/Report.h"

namespace {

// A query of this window; its connection is the data module's, bound at
// start-up (the data module is made after the main window).
TADOQuery* NewReportQuery(TComponent* Owner, const char* Name, const char* Sql) {
  auto* q = new TADOQuery(Owner);
  q->SetName(QString::fromLatin1(Name));
  q->SQL()->SetText(QString::fromUtf8(Sql));
  return q;
}

void SetParam(TADOQuery* Query, const char* Name, int Value) {
  Query->Parameters().ParamByName(QString::fromLatin1(Name))->SetValue(Value);
}

}  // namespace

void TfMain::BuildPrintForms() {
  qInReport = NewReportQuery(
      this, "qInReport",
      "SELECT m.*, u.name AS user, c.name AS client, c.phone AS phone, b.name AS brand, dt.name AS devtype FROM main "
      "AS m LEFT JOIN users AS u ON m.user_id=u.id LEFT JOIN client AS c ON m.client_id=c.id LEFT JOIN brand AS b ON "
      "m.brand_id=b.id LEFT JOIN devtype AS dt ON m.devtype_id=dt.id WHERE m.id = :mid");
  AddOrderFields(qInReport);
  AddFields(qInReport, {{"user", ftWideString, 250, true},
                        {"client", ftWideString, 250, true},
                        {"phone", ftWideString, 100, true},
                        {"brand", ftWideString, 250, true},
                        {"devtype", ftWideString, 250, true}});
  qOutReport = NewReportQuery(
      this, "qOutReport",
      "SELECT fp.name AS name, w.price AS price, w.quantity AS quantity, w.main_id AS main_id, (w.quantity*w.price) "
      "AS total FROM works w LEFT JOIN fixprice AS fp ON fp.id = w.fixprice_id WHERE w.main_id = :vmid UNION ALL "
      "SELECT v.name AS name, sm.price AS price, sm.quantity AS quantity, s.main_id AS main_id, "
      "(sm.quantity*sm.price) AS total FROM stockmove sm LEFT JOIN stock AS s ON sm.stock_id=s.id LEFT JOIN value AS "
      "v ON sm.value_id=v.id WHERE s.main_id = :smid");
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

void TfMain::N9Click(TObject*) {
  TimingMilestone("intake-act-start");
  OpenInReport(PrintOrderId());
  frxInReport->ShowReport(true);
}

void TfMain::N12Click(TObject*) {
  OpenOutReport(PrintOrderId());
  frxOutReport->ShowReport(true);
}

void TfMain::N17Click(TObject*) {
  OpenOutReport(PrintOrderId());
  frxFixReport->ShowReport(true);
}
