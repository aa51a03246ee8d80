// The data grid's text search (DefaultLocateDatasetTextEh, what "На&йти
// далее" of the find dialog runs) over 100,000 in-memory records with the
// columns of the orders list, for a text that only the last record holds,
// against a plain loop of QString::contains (any case) over the same shown
// texts held in a QStringList. Measured in thread CPU time:
//
//   Locate/OneColumn         a down search from the first record in the
//                            client column, against the loop over the
//                            client texts
//   Locate/AllColumns        the same in every visible column, against the
//                            loop over every visible column's texts
//   Locate/AllNothingFound   a search in "Все" direction for a text nobody
//                            has: the walk passes over the data twice
//   Walk/Records             First and Next to the end alone: what moving
//                            through the dataset costs any search
//
// The search and its loop run in alternating rounds (the order turned from
// round to round), the dataset back on its first record, unmeasured, before
// each, so that a change of the machine's load falls on both alike.
//
// Targets: one column at most 5 x the loop, all columns at most 8 x. The
// RATIO lines and the time of the search that finds nothing are printed at
// the end.
#include "bench/support/BenchSupport.h"
#include "grid/DBGridEh.h"
#include "grid/LocateDatasetText.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace datagrid_locate_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
// Shorter than the texts it is looked for in, so that every text is scanned.
const QString Needle = QStringLiteral("последн");

struct TSetup {
  std::unique_ptr<TForm> Form;
  TTestDataSet* DataSet = nullptr;
  TDBGridEh* Grid = nullptr;
  // The shown texts: the client column's, and every visible column's.
  QStringList ClientTexts;
  QStringList AllTexts;
};

std::unique_ptr<TSetup> GSetup;

TSetup& Setup() {
  if (GSetup) return *GSetup;
  GSetup = std::make_unique<TSetup>();
  TSetup& s = *GSetup;
  s.Form = std::make_unique<TForm>(nullptr);
  s.DataSet = new TTestDataSet(s.Form.get());
  s.DataSet->AddFieldDef("id", ftInteger)
      .AddFieldDef("date", ftDateTime)
      .AddFieldDef("status", ftWideString, 50)
      .AddFieldDef("total", ftCurrency)
      .AddFieldDef("devtype", ftWideString, 50)
      .AddFieldDef("brand", ftWideString, 50)
      .AddFieldDef("model", ftWideString, 100)
      .AddFieldDef("serial", ftWideString, 50)
      .AddFieldDef("defect", ftWideString, 250)
      .AddFieldDef("client", ftWideString, 100)
      .AddFieldDef("date_end", ftDateTime)
      .AddFieldDef("warranty", ftInteger)
      .AddFieldDef("user", ftWideString, 50)
      .AddFieldDef("comment", ftWideString, 250);
  const char* statuses[] = {"Принят", "В ремонте", "Готово", "Выдан"};
  const char* brands[] = {"Apple", "Samsung", "Xiaomi", "Lenovo", "Huawei"};
  const char* devtypes[] = {"Телефоны", "Планшеты", "Ноутбуки"};
  const char* defects[] = {"Разбит экран", "Не заряжается", "Не включается", "Залит жидкостью"};
  for (int i = 1; i <= Rows; ++i) {
    const TDateTime date = EncodeDate(2026, 1, 1) + i * 0.01;
    // Dates as date values, as a query gives them (a plain number would be
    // kept beside the column as a value of another kind).
    s.DataSet->AddRecord({i, Variant::FromDateTime(date), QString::fromUtf8(statuses[i % 4]), 500.0 + i % 4500,
                          QString::fromUtf8(devtypes[i % 3]), QString::fromUtf8(brands[i % 5]),
                          QStringLiteral("Model %1").arg(i % 977), QStringLiteral("SN%1").arg(100000 + i),
                          QString::fromUtf8(defects[i % 4]),
                          i == Rows ? QStringLiteral("Яна Последняя") : QStringLiteral("Клиент %1").arg(i),
                          Variant::FromDateTime(date + 3), i % 3 == 0 ? 3 : 0, QStringLiteral("Мастер"),
                          QStringLiteral("Без комментария")});
  }
  auto* source = new TDataSource(s.Form.get());
  source->SetDataSet(s.DataSet);
  s.Grid = new TDBGridEh(s.Form.get());
  s.Grid->SetParent(s.Form.get());
  s.Grid->SetBounds(0, 0, 1000, 500);
  s.Grid->SetDataSource(source);
  s.DataSet->Open();
  // The texts the grid shows, read once for the loop.
  TColumnEh* client = static_cast<TColumnEh*>(s.Grid->FindFieldColumn("client"));
  {
    TControlsDisabled quiet(s.DataSet);
    for (s.DataSet->First(); !s.DataSet->Eof(); s.DataSet->Next()) {
      s.ClientTexts << client->DisplayText();
      for (int c = 0; c < s.Grid->VisibleColumnCount(); ++c) s.AllTexts << s.Grid->VisibleColumn(c)->DisplayText();
    }
    s.DataSet->First();
  }
  s.Grid->SetSelectedIndex(client->Index());
  return s;
}

template <typename F>
void Measure(benchmark::State& State, F&& Step) {
  Step();
  int64_t n = 0;
  double cpu = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Setup().DataSet->First();
    State.ResumeTiming();
    const double start = Bench::ThreadCpuMs();
    Step();
    cpu += Bench::ThreadCpuMs() - start;
    ++n;
  }
  State.counters["cpu_ms"] = n ? cpu / double(n) : 0;
}

const TLocateTextOptionsEh DialogOptions{ltoCaseInsensitiveEh, ltoMatchFormatEh};

// The first index of a text holding the needle, as the peer finds it: a
// plain loop of QString::contains, any case.
int PeerFind(const QStringList& Texts) {
  for (int i = 0; i < Texts.size(); ++i)
    if (Texts[i].contains(Needle, Qt::CaseInsensitive)) return i;
  return -1;
}

// A search against the peer's loop over Texts, in Rounds alternating rounds,
// each warmed once first; both must find the text.
void AgainstLoop(benchmark::State& State, int Rounds, const std::function<bool()>& Locate, const QStringList& Texts) {
  TSetup& s = Setup();
  bool found = true;
  int at = -1;
  const auto ours = [&] { found = Locate() && found; };
  const auto peer = [&] {
    at = PeerFind(Texts);
    benchmark::DoNotOptimize(at);
  };
  const auto first = [&] { s.DataSet->First(); };
  first();
  ours();
  first();
  peer();
  Bench::AgainstPeer(State, int(Bench::Size(Rounds, 1)), ours, peer, first, first);
  if (!found)
    State.SkipWithError("not found");
  else if (at < 0)
    State.SkipWithError("the loop found nothing");
}

void BM_LocateOneColumn(benchmark::State& State) {
  TSetup& s = Setup();
  // About 15 ms a round.
  AgainstLoop(
      State, 61,
      [&] { return DefaultLocateDatasetTextEh(s.Grid, "client", Needle, DialogOptions, ltdDownEh, ltmAnyPartEh, 0); },
      s.ClientTexts);
}

// The floor of any search that moves the dataset: the records stepped
// through alone, with the controls disabled as the search has them.
void BM_WalkRecords(benchmark::State& State) {
  TSetup& s = Setup();
  Measure(State, [&] {
    TControlsDisabled quiet(s.DataSet);
    for (s.DataSet->First(); !s.DataSet->Eof(); s.DataSet->Next()) {}
  });
}

void BM_LocateAllColumns(benchmark::State& State) {
  TSetup& s = Setup();
  // About 240 ms a round.
  AgainstLoop(
      State, 7,
      [&] {
        return DefaultLocateDatasetTextEh(s.Grid, String(), Needle, DialogOptions + ltoAllFieldsEh, ltdDownEh,
                                          ltmAnyPartEh, 0);
      },
      s.AllTexts);
}

void BM_LocateNothingFound(benchmark::State& State) {
  TSetup& s = Setup();
  Measure(State, [&] {
    if (DefaultLocateDatasetTextEh(s.Grid, String(), QStringLiteral("нет такого текста"),
                                   DialogOptions + ltoAllFieldsEh, ltdAllEh, ltmAnyPartEh, 0))
      State.SkipWithError("found");
  });
}

void Register() {
  benchmark::RegisterBenchmark("Locate/OneColumn", BM_LocateOneColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Walk/Records", BM_WalkRecords)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Locate/AllColumns", BM_LocateAllColumns)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Locate/AllNothingFound", BM_LocateNothingFound)->Unit(benchmark::kMillisecond);
}

// The texts are shown and searched in Russian formats; the suites after this
// one get the application's own settings back.
TFormatSettings GFormatsBefore;

void Start() {
  GFormatsBefore = FormatSettings;
  FormatSettings = TFormatSettings::Create(QLocale(QLocale::Russian, QLocale::Russia));
  Register();
}

const bool Added = Bench::AddSuite(
    "bench_datagrid_locate", Start,
    [](const Bench::Reporter& R) {
      std::printf("%d records, %d visible columns; thread CPU time\n", Rows,
                  GSetup ? GSetup->Grid->VisibleColumnCount() : 0);
      Bench::Ratio("locate-one-column-vs-qstring-contains", R.Counter("Locate/OneColumn", "ours_ms"),
                   R.Counter("Locate/OneColumn", "peer_ms"), 5.0);
      Bench::Ratio("locate-all-columns-vs-qstring-contains", R.Counter("Locate/AllColumns", "ours_ms"),
                   R.Counter("Locate/AllColumns", "peer_ms"), 8.0);
      std::printf("TIME dataset-walk-alone value=%.1fms (First, Next to the end: the floor of a search)%s\n",
                  R.Counter("Walk/Records", "cpu_ms"), Bench::Smoke() ? " (smoke)" : "");
      std::printf("TIME locate-all-direction-nothing-found value=%.1fms (the data walked twice)%s\n",
                  R.Counter("Locate/AllNothingFound", "cpu_ms"), Bench::Smoke() ? " (smoke)" : "");
    },
    [] {
      GSetup.reset();
      FormatSettings = GFormatsBefore;
    });

}  // namespace datagrid_locate_bench
