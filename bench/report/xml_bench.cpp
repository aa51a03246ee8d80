// Loading and saving a report document of 50,000 objects (about 10 MB),
// against Qt's stream reader reading the same document into a plain tree of
// elements (names, attributes, parents) and its stream writer writing that
// tree back, in alternating rounds (thread CPU time). Prints TIME lines and
// the RATIO lines of each against its peer (at most 3 times: ours also
// makes and fills the objects).

#include "XmlTree.h"
#include "bench/support/BenchSupport.h"
#include "platform/rtl/Streams.h"
#include "report/Component.h"
#include "report/Report.h"
#include "report/WideStrings.h"

#include <cstdio>
#include <memory>
#include <vector>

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

// The document loaded into a report, against Qt's stream reader reading the
// same document into a plain tree of elements, in alternating rounds.
void BM_LoadReport50k(benchmark::State& State) {
  const QByteArray& doc = Document();
  std::unique_ptr<TfrxReport> report;
  std::vector<BenchXmlTree::TNode> nodes;
  Bench::AgainstPeer(
      State, int(Bench::Size(5, 1)),
      [&] {
        report = std::make_unique<TfrxReport>(nullptr);
        TMemoryStream s(doc);
        report->LoadFromStream(&s);
        benchmark::DoNotOptimize(report->Objects()->Count());
      },
      [&] { nodes = BenchXmlTree::Load(doc); }, [&] { report.reset(); }, [&] { nodes.clear(); });
  if (!report || nodes.size() < size_t(Objects)) State.SkipWithError("the document was not read whole");
  State.counters["MB"] = double(doc.size()) / 1e6;
}

// The report saved, against Qt's stream writer writing the same tree.
void BM_SaveReport50k(benchmark::State& State) {
  TfrxReport report(nullptr);
  TMemoryStream in(Document());
  report.LoadFromStream(&in);
  const std::vector<BenchXmlTree::TNode> nodes = BenchXmlTree::Load(Document());
  qint64 bytes = 0;
  Bench::AgainstPeer(
      State, int(Bench::Size(5, 1)),
      [&] {
        TMemoryStream out;
        report.SaveToStream(&out);
        bytes = out.Size();
      },
      [&] { benchmark::DoNotOptimize(BenchXmlTree::Save(nodes).size()); });
  benchmark::DoNotOptimize(bytes);
  State.counters["MB"] = double(Document().size()) / 1e6;
}

void Register() {
  benchmark::RegisterBenchmark("BM_LoadReport50k", BM_LoadReport50k)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_SaveReport50k", BM_SaveReport50k)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite("report_bench", Register, [](const Bench::Reporter& R) {
  std::printf("a report document of %d objects, %.1f MB; thread CPU time\n", Objects,
              R.Counter("BM_LoadReport50k", "MB"));
  Bench::PeerRatio(R, "BM_LoadReport50k", "report-document-load", "qxmlstreamreader-tree", 3.0);
  Bench::PeerRatio(R, "BM_SaveReport50k", "report-document-save", "qxmlstreamwriter-tree", 3.0);
});

RTL_CLASS_IMPL(TBenchMemo)
RTL_CLASS_IMPL(TBenchBand)

}  // namespace xml_bench
