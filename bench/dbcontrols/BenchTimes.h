// A console reporter that also keeps each benchmark's real time, so that a
// bench can print ratios between its runs after they are done.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        // Times in nanoseconds, whatever unit the benchmark prints in.
        const double toNs = r.time_unit == benchmark::kMillisecond   ? 1e6
                            : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                     : 1.0;
        std::string name = r.benchmark_name();
        name = name.substr(0, name.find("/min_time"));
        name = name.substr(0, name.find("/real_time"));
        Times[name] = r.GetAdjustedRealTime() * toNs;
      }
  }
  // The real time of a run in nanoseconds, -1 when it did not run.
  double Ns(const std::string& name) const {
    auto it = Times.find(name);
    return it == Times.end() ? -1 : it->second;
  }
  std::map<std::string, double> Times;
};
