// The program's report files and the reports and data sources made of them.

#include "app/AppReports.h"

#include "app/AppConsts.h"
#include "app/Timing.h"
#include "platform/rtl/Streams.h"
#include "report/DataSources.h"
#include "report/Interfaces.h"
#include "report/Report.h"

#include <QFile>

#include <memory>
#include <string>

// Reads report layouts from the Qt resources and makes reports of them. NewReportSource prepares
// the data sources, NewAppReport loads a layout and attaches them, and TimeAppReport may then add
// timing handlers. AppReportFile returns the same empty array for a file that does not open and
// for an empty one, and NewAppReport reports both as missing.
QByteArray AppReportFile(const char* File) {
  QFile file(QStringLiteral(":/reports/") + QLatin1StringView(File));
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

TfrxReport* NewAppReport(TComponent* Owner, const char* Name, const char* File,
                         std::initializer_list<TfrxDBDataset*> Sources) {
  auto* report = new TfrxReport(Owner);
  report->SetName(QString::fromLatin1(Name));
  const QByteArray bytes = AppReportFile(File);
  if (bytes.isEmpty()) RaiseMsg<Exception>(SReportFileMissing, QString::fromLatin1(File));
  TMemoryStream in(bytes);
  report->LoadFromStream(&in);
  // Loading collects its errors in a list, so the list must be checked before the report is handed
  // out.
  if (report->Errors()->Count() > 0)
    RaiseMsg<Exception>(SReportFileBroken, QString::fromLatin1(File), report->Errors()->Text().trimmed());
  for (TfrxDBDataset* source : Sources) report->DataSets()->Add(source);
  return report;
}

TfrxDBDataset* NewReportSource(TComponent* Owner, const char* Name, const char* UserName, TDataSet* DataSet) {
  auto* source = new TfrxDBDataset(Owner);
  source->SetName(QString::fromLatin1(Name));
  source->SetUserName(QString::fromLatin1(UserName));
  source->SetCloseDataSource(false);
  source->SetBCDToCurrency(false);
  source->SetDataSet(DataSet);
  return source;
}

// With timing on, replaces the report's OnBeginDoc, OnProgress and OnEndDoc handlers.
void TimeAppReport(TfrxReport* Report, const char* Prefix) {
  if (!TimingEnabled()) return;
  const std::string prefix(Prefix);
  // Shared, because both handlers need the same flag after this function returns; each new build
  // sets it again.
  auto first = std::make_shared<bool>(true);
  Report->OnBeginDoc = [first](TObject*) { *first = true; };
  Report->OnProgress = [first, prefix](TfrxReport*, TfrxProgressType Type, int) {
    if (Type != ptRunning || !*first) return;
    *first = false;
    TimingMilestone((prefix + "-first-page").c_str());
  };
  Report->OnEndDoc = [prefix](TObject*) { TimingMilestone((prefix + "-built").c_str()); };
}
