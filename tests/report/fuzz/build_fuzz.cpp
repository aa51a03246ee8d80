// Builds mutated report files over a small dataset: every input must load
// and build, or fail with an exception or error lines that say why; the
// sanitizers watch for crashes, undefined behaviour and leaks. A build that
// runs longer than 2 s is stopped through the report's Terminated, as the
// preview's Cancel does, and must end within a tenth of the time it ran (both are the
// program's processor time). Each input is also loaded as a protected report
// that inherits from another mutated file (its template), which must load or
// fail with a message as well.
//
//   report_build_fuzz [COUNT] [SEED]     mutated inputs
//   report_build_fuzz --stop             one long build, stopped
//
// The sanitizers run with the fuzzers' settings (tests/support/fuzz/Fuzz.h);
// QUORVEL_FUZZ_TIMES=1 prints each input's processor time,
// QUORVEL_FUZZ_PROGRESS=n a line every n inputs.

#include "platform/rtl/Streams.h"
#include "preview/PreviewPages.h"
#include "report/Engine.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

// A few rows of every field the application's reports read.
class TFuzzRows : public TfrxUserDataSet {
  RTL_CLASS(TFuzzRows, TfrxUserDataSet)
 public:
  explicit TFuzzRows(TComponent* AOwner = nullptr) : TfrxUserDataSet(AOwner) {
    SetRangeEnd(reCount);
    OnGetValue = [this](const String& Name, Variant& Value) {
      const int row = RecNo();
      if (Name.contains(QLatin1StringView("date"))) {
        Value = Variant::FromDateTime(45350.5 + row);
      } else if (Name == QLatin1StringView("brand") || Name == QLatin1StringView("name") ||
                 Name == QLatin1StringView("client") || Name == QLatin1StringView("model")) {
        Value = QStringLiteral("Строка %1 \"x\" <y>").arg(row);
      } else if (row % 3 == 2) {
        Value = Variant::Null();
      } else {
        Value = Variant(row * 12.5 + 1);
      }
    };
  }
};

// The processor time of the program, in seconds.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct TInput {
  std::vector<std::unique_ptr<TFuzzRows>> Sources;
  std::unique_ptr<TfrxReport> Report;
  std::unique_ptr<TfrxPreviewPages> Pages;
};

void MakeSources(TInput& In, int Rows) {
  for (const char* name : {"InReport", "OutReport", "kassaReport"}) {
    auto s = std::make_unique<TFuzzRows>();
    s->SetUserName(QLatin1StringView(name));
    s->SetRangeEndCount(Rows);
    In.Sources.push_back(std::move(s));
  }
}

// Loads and builds one report file; false when an input was refused without
// saying why, or a stopped build did not end at once.
bool BuildOne(const QByteArray& File, int Rows, bool& Stopped) {
  TInput in;
  MakeSources(in, Rows);
  in.Report = std::make_unique<TfrxReport>(nullptr);
  in.Pages = std::make_unique<TfrxPreviewPages>(in.Report.get());
  TfrxReport& report = *in.Report;
  try {
    TMemoryStream s(File);
    report.LoadFromStream(&s);
  } catch (const Exception& e) {
    return fuzz::HasMessage(e);
  }
  for (const auto& s : in.Sources) report.DataSets()->Add(s.get());
  report.OnGetValue = [](const String& Name, Variant& Value) {
    if (Name.startsWith(QLatin1StringView("date"), Qt::CaseInsensitive)) Value = QStringLiteral("2024-03-01");
  };
  report.Errors()->Clear();
  // The user's Cancel after 2 s of the build's processor time (the long run
  // shares a loaded machine at a low priority, where the wall clock says
  // little about the build).
  const double started = CpuSeconds();
  double stoppedAt = -1;
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    const double used = CpuSeconds() - started;
    if (used < 2) {
      stop.start(int((2 - used) * 1000) + 1);
      return;
    }
    report.SetTerminated(true);
    stoppedAt = CpuSeconds();
  });
  stop.start(2000);
  try {
    report.PrepareScript();
    report.Engine()->Run();
  } catch (const Exception& e) {
    if (!fuzz::HasMessage(e)) return false;
  }
  // Ending at once is measured against the build's own pace: what it did
  // after the stop stays a small part (a tenth) of what it did before, so a
  // loaded or slow machine moves both alike.
  Stopped = stoppedAt >= 0;
  if (Stopped && CpuSeconds() - stoppedAt > (stoppedAt - started) / 10) {
    std::fprintf(stderr, "a stopped build took %.0f ms of processor time to end after %.0f ms of building\n",
                 (CpuSeconds() - stoppedAt) * 1000, (stoppedAt - started) * 1000);
    return false;
  }
  for (int i = 0; i < report.Errors()->Count(); ++i)
    if (report.Errors()->Get(i).trimmed().isEmpty()) {
      std::fprintf(stderr, "an empty error line\n");
      return false;
    }
  // What was built reads back.
  for (int p = 0; p < in.Pages->Count() && p < 3; ++p) (void)in.Pages->GetPage(p);
  return true;
}

// Loads Input as a report protected by the password "abc" (answered when
// asked) whose ParentReport is Template; false when it was refused without
// saying why.
bool LoadInherited(const QByteArray& Input, const QByteArray& Template) {
  static QTemporaryDir dir;
  {
    QFile t(dir.filePath(QStringLiteral("template.fr3")));
    if (!t.open(QIODevice::WriteOnly)) return false;
    t.write(Template);
  }
  QByteArray file = Input;
  const qsizetype root = file.indexOf("<TfrxReport");
  const QByteArray attributes = R"( ParentReport="template.fr3" ReportOptions.Password="WXY")";
  if (root >= 0)
    file.insert(root + 11, attributes);
  else
    file.prepend(R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport)" + attributes + "/>");
  TfrxReport report(nullptr);
  report.EngineOptions()->SetNewSilentMode(simSilent);
  report.SetFileName(dir.filePath(QStringLiteral("report.fr3")));
  try {
    TMemoryStream s(file);
    report.LoadFromStream(&s);
  } catch (const Exception& e) {
    return fuzz::HasMessage(e);
  }
  return true;
}

QByteArray ReportFile(const char* Name) {
  QFile f(QStringLiteral(QUORVEL_APP_REPORTS_DIR "/") + QLatin1StringView(Name));
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s cannot be read\n", Name);
    std::exit(2);
  }
  return f.readAll();
}

constexpr char kSpecial[] = "<>/=\" &#;!-?x0123456789[]()'.,\r\n";

}  // namespace

RTL_CLASS_IMPL(TFuzzRows)

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::vector<QByteArray> seeds = {ReportFile("intake.fr3"), ReportFile("issue.fr3"), ReportFile("repair.fr3"),
                                         ReportFile("cash.fr3")};
  if (argc > 1 && QByteArray(argv[1]) == "--stop") {
    // The cash report over a million rows: stopped after 2 s.
    bool stopped = false;
    const bool ok = BuildOne(seeds[3], 1000000, stopped);
    std::printf("a build of a million rows %s\n", stopped ? "stopped" : "ended before the stop");
    return ok && stopped ? 0 : 1;
  }
  long count = argc > 1 ? std::atol(argv[1]) : 100000;
  // The long run's count, as for every fuzz target (tests/support/fuzz/Fuzz.h).
  if (const char* env = std::getenv("QUORVEL_FUZZ_INPUTS"); env && *env) count = std::atol(env);
  const long progress = qEnvironmentVariableIntValue("QUORVEL_FUZZ_PROGRESS");
  QElapsedTimer running;
  running.start();
  const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 20241301u;
  std::mt19937 rng(seed);
  frxPreviewFactories().PasswordPrompt = [](TfrxReport*, String& Password) {
    Password = QStringLiteral("abc");
    return true;
  };
  long stoppedCount = 0;
  for (long i = 0; i < count; ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i % 4)], rng, kSpecial, true);
    bool stopped = false;
    const double inputStarted = CpuSeconds();
    if (!BuildOne(input, 1 + int(rng() % 4), stopped)) {
      std::fprintf(stderr, "input %ld (seed %u) failed\n", i, seed);
      QFile out(QStringLiteral("report_build_fuzz_failed.fr3"));
      if (out.open(QIODevice::WriteOnly)) out.write(input);
      return 1;
    }
    if (stopped) ++stoppedCount;
    if (fuzz::TFuzz::Times())
      std::printf("input %ld: %.3f s%s\n", i, CpuSeconds() - inputStarted, stopped ? ", stopped" : "");
    if (progress > 0 && (i + 1) % progress == 0) {
      const double seconds = double(running.elapsed()) / 1000;
      std::printf("report_build_fuzz: %ld inputs in %.0f s (%.1f a second)\n", i + 1, seconds, double(i + 1) / seconds);
      std::fflush(stdout);
    }
    const QByteArray templ = fuzz::Mutate(seeds[size_t((i + 1) % 4)], rng, kSpecial, true);
    if (!LoadInherited(input, templ)) {
      std::fprintf(stderr, "input %ld (seed %u) failed as an inheriting report\n", i, seed);
      QFile out(QStringLiteral("report_build_fuzz_failed.fr3"));
      if (out.open(QIODevice::WriteOnly)) out.write(input);
      return 1;
    }
  }
  std::printf("%ld inputs built or refused with a message; %ld stopped after 2 s\n", count, stoppedCount);
  return 0;
}
