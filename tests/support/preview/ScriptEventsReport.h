#pragma once
// A report that keeps the names of the script procedures it is asked to run
// for itself (its start, stop and print events), in order, so that a test
// sees where a build or a print asks for them:
//
//   TScriptEventsReport report(nullptr);
//   report.SetOnStartReport("OpenTotals");
//   ... build ...
//   report.Asked                       // {"OpenTotals", ...}

#include "report/Report.h"

#include <vector>

class TScriptEventsReport : public TfrxReport {
 public:
  using TfrxReport::TfrxReport;
  void DoNotifyEvent(TObject* Obj, const String& EventName, bool RunAlways = false) override {
    TfrxReport::DoNotifyEvent(Obj, EventName, RunAlways);
    if (Obj == this) Asked.push_back(EventName);
  }
  std::vector<String> Asked;
};
