// Loading and saving a report document of 50,000 objects (about 10 MB):
// each must stay under one second. Prints the time against that target as
// GOAL lines.

#include "bench/support/BenchSupport.h"
#include "platform/rtl/Streams.h"
#include "report/Component.h"
#include "report/Report.h"
#include "report/WideStrings.h"

#include <cstdio>

namespace xml_bench {

class TBenchMemo : public TfrxReportComponent {
  RTL_CLASS(TBenchMemo, TfrxReportComponent)
 public:
  explicit TBenchMemo(TComponent* AOwner) : TfrxReportComponent(AOwner) {}
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PROPERTY(TfrxAlign, Align, baNone, )
  RTL_PROPERTY(String, DataField, String(), )
  RTL_PROPERTY(String, DisplayFormat, String(), )
  RTL_PROPERTY(int, Rotation, 0, )
  RTL_PROPERTY(bool, WordWrap, true, )
  TStrings* TextLines() override { return FLines.get(); }
  TfrxWideStrings* Lines() const { return FLines.get(); }

 private:
  std::unique_ptr<TfrxWideStrings> FLines = std::make_unique<TfrxWideStrings>();
};

class TBenchBand : public TfrxReportComponent {
  RTL_CLASS(TBenchBand, TfrxReportComponent)
 public:
  explicit TBenchBand(TComponent* AOwner) : TfrxReportComponent(AOwner) {}
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
};

const int Objects = int(Bench::Size(50000, 1000));

QByteArray MakeDocument() {
  RegisterClasses({TfrxReport::StaticClass(), TBenchMemo::StaticClass(), TBenchBand::StaticClass()});
  TfrxReport report(nullptr);
  TBenchBand* band = nullptr;
  for (int i = 0; i < Objects; ++i) {
    if (i % 50 == 0) {
      band = new TBenchBand(&report);
      band->SetName(QStringLiteral("Band%1").arg(i / 50 + 1));
      band->SetBounds(0, i, 718.1, 18.9);
      continue;
    }
    auto* m = new TBenchMemo(band);
    m->SetName(QStringLiteral("Memo%1").arg(i));
    m->SetBounds(i % 700 + 0.5, 0, 94.48825, 18.89765);
    m->SetDataField(QStringLiteral("Field%1").arg(i % 17));
    m->SetDisplayFormat(QStringLiteral("%2.2m"));
    m->SetAlign(TfrxAlign(i % 4));
    m->Lines()->SetText(
        QStringLiteral("[Orders.\"Amount%1\"] итого <b>&</b> \"quoted\" text that fills a line").arg(i));
    if (i % 3 == 0) m->Font()->SetName(QStringLiteral("Verdana"));
  }
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

const QByteArray& Document() {
  static const QByteArray doc = MakeDocument();
  return doc;
}

void BM_LoadReport50k(benchmark::State& State) {
  const QByteArray& doc = Document();
  for (auto _ : State) {
    auto report = std::make_unique<TfrxReport>(nullptr);
    TMemoryStream s(doc);
    report->LoadFromStream(&s);
    benchmark::DoNotOptimize(report->Objects()->Count());
    State.PauseTiming();
    report.reset();
    State.ResumeTiming();
  }
  State.counters["MB"] = double(doc.size()) / 1e6;
}

void BM_SaveReport50k(benchmark::State& State) {
  TfrxReport report(nullptr);
  TMemoryStream in(Document());
  report.LoadFromStream(&in);
  for (auto _ : State) {
    TMemoryStream out;
    report.SaveToStream(&out);
    benchmark::DoNotOptimize(out.Size());
  }
  State.counters["MB"] = double(Document().size()) / 1e6;
}

void Register() {
  benchmark::RegisterBenchmark("BM_LoadReport50k", BM_LoadReport50k)->Unit(benchmark::kMillisecond)->Iterations(Bench::Size(3, 1));
  benchmark::RegisterBenchmark("BM_SaveReport50k", BM_SaveReport50k)->Unit(benchmark::kMillisecond)->Iterations(Bench::Size(3, 1));
}

const bool Added = Bench::AddSuite("report_bench", Register, [](const Bench::Reporter& R) {
  std::printf("a report document of %d objects, %.1f MB\n", Objects, R.Counter("BM_LoadReport50k", "MB"));
  Bench::Goal("report-document-load", R.Ms("BM_LoadReport50k"), 1000.0);
  Bench::Goal("report-document-save", R.Ms("BM_SaveReport50k"), 1000.0);
});

RTL_CLASS_IMPL(TBenchMemo)
RTL_CLASS_IMPL(TBenchBand)

}  // namespace xml_bench
