// Reading cells the way a grid paints: for each visible row, switch the data
// link's active record (TActiveRecordScope) and read every column's AsString,
// a million cells, against the peer, a Qt item model holding the same values
// and read through data() for the same window of rows, in alternating rounds
// (thread CPU time). The TIME line gives a million cells; the goal is the
// ratio (at most 2 x the model's read).

#include "bench/support/BenchSupport.h"
#include "platform/data/DataLink.h"
#include "tests/support/data/TestDataSet.h"

#include <QDate>
#include <QAbstractTableModel>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1000;
constexpr int kWindow = 50;
// Cells read in one pass (smoke mode reads fewer), and the records scrolled.
const int kCells = int(Bench::Size(1'000'000, 20'000));
const int kScrollRows = int(Bench::Size(100'000, 1'000));

// An open dataset of numbered rows, seen by a link with a window of kWindow
// records, as a grid sees it.
struct TGridFixture {
  explicit TGridFixture(int rows) : ds(MakeNumberedDataSet(rows)) {
    src.SetDataSet(ds.get());
    link.SetBufferCount(kWindow);
    link.SetDataSource(&src);
    ds->Open();
  }
  ~TGridFixture() { link.SetDataSource(nullptr); }
  std::unique_ptr<TTestDataSet> ds;
  TDataSource src{nullptr};
  TDataLink link;
};

// The peer: a Qt item model holding the same values, each cell's display
// text read through data() for the same window of rows, as a view paints.
class TPeerModel : public QAbstractTableModel {
 public:
  TPeerModel(int Rows, int Cols) : FCols(Cols), FCells(size_t(Rows) * size_t(Cols)) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return int(FCells.size()) / FCols; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return FCols; }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return FCells[size_t(I.row()) * size_t(FCols) + size_t(I.column())];
  }
  void Set(int Row, int Col, QVariant Value) { FCells[size_t(Row) * size_t(FCols) + size_t(Col)] = std::move(Value); }

 private:
  int FCols;
  std::vector<QVariant> FCells;
};

std::unique_ptr<TPeerModel> PeerModel(TDataSet* Ds) {
  auto model = std::make_unique<TPeerModel>(kWindow, Ds->FieldCount());
  Ds->First();
  for (int r = 0; r < kWindow && !Ds->Eof(); ++r, Ds->Next())
    for (int c = 0; c < Ds->FieldCount(); ++c) {
      TField* f = Ds->Fields()[c];
      switch (c) {
        case 0: model->Set(r, c, f->AsInteger()); break;
        case 1: model->Set(r, c, f->AsString()); break;
        case 2: model->Set(r, c, f->AsFloat()); break;
        case 3: model->Set(r, c, QDate(2024, 1, 1).addDays(r)); break;
        default: model->Set(r, c, f->AsBoolean()); break;
      }
    }
  Ds->First();
  return model;
}

void BM_ReadCellsBySwitchingActiveRecord(benchmark::State& state) {
  TGridFixture f(kRows);
  TDataSet* ds = f.ds.get();
  TDataLink& link = f.link;
  const int fieldCount = ds->FieldCount();
  std::vector<TField*> fields;
  for (int i = 0; i < fieldCount; ++i) fields.push_back(ds->Fields()[i]);
  const std::unique_ptr<TPeerModel> model = PeerModel(ds);
  const int cellsPerPage = kWindow * fieldCount;
  const int pages = std::max(1, kCells / cellsPerPage);
  Int64 chars = 0;
  Bench::AgainstPeer(
      state, int(Bench::Size(9, 1)),
      [&] {
        for (int p = 0; p < pages; ++p)
          for (int r = 0; r < link.RecordCount(); ++r) {
            TActiveRecordScope row(link, r);
            for (TField* f : fields) chars += f->AsString().size();
          }
      },
      [&] {
        for (int p = 0; p < pages; ++p)
          for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < fieldCount; ++c) chars += model->index(r, c).data().toString().size();
      });
  benchmark::DoNotOptimize(chars);
  // The milliseconds of a pass times this give those of a million cells.
  state.counters["million_scale"] = 1e6 / double(pages * cellsPerPage);
}
BENCHMARK(BM_ReadCellsBySwitchingActiveRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScrollThroughDataSet(benchmark::State& state) {
  TGridFixture f(kScrollRows);
  TDataSet* ds = f.ds.get();
  for (auto _ : state) {
    ds->First();
    while (!ds->Eof()) ds->Next();
  }
  state.SetItemsProcessed(state.iterations() * kScrollRows);
}
BENCHMARK(BM_ScrollThroughDataSet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return Bench::Main(argc, argv, [](const Bench::Reporter& R) {
    Bench::PeerRatio(R, "BM_ReadCellsBySwitchingActiveRecord", "read-million-cells", "qt-item-model-data", 2.0,
                     R.Counter("BM_ReadCellsBySwitchingActiveRecord", "million_scale"));
  });
}
