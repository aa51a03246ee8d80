#pragma once
// The program's report files (app/reports, built into the program as the
// resources ":/reports/<file>") and the pieces the windows make their
// reports of.
//
//   InReport = NewReportSource(this, "InReport", "InReport", qInReport);
//   frxInReport = NewAppReport(this, "frxInReport", "intake.fr3", {InReport});
//   frxInReport->ShowReport(true);        // a fresh build in the preview
//
// A report reads its file when it is made; a file that is missing or does
// not read whole raises an error naming it, as nothing could be printed.

#include "platform/rtl/Types.h"

#include <initializer_list>

class TComponent;
class TDataSet;
class TfrxDBDataset;
class TfrxReport;

// A report of the window Owner read from the program's report file File,
// bound to the data sources Sources (which its bands name).
TfrxReport* NewAppReport(TComponent* Owner, const char* Name, const char* File,
                         std::initializer_list<TfrxDBDataset*> Sources);
// A data source known in reports as UserName over DataSet; it leaves the
// dataset open after a build.
TfrxDBDataset* NewReportSource(TComponent* Owner, const char* Name, const char* UserName, TDataSet* DataSet);
// The bytes of the program's report file File ("intake.fr3"); empty when
// the program has no such file.
QByteArray AppReportFile(const char* File);
// Under QUORVEL_TIMING: the milestones "<Prefix>-first-page" when the
// report's first page is built and "<Prefix>-built" when its build ends.
void TimeAppReport(TfrxReport* Report, const char* Prefix);
