// Editing cells in place, beside Qt's own editors. Measured in thread CPU
// time:
//
//   Edit/grid-vs-view  on one of 1,000 cells spread over 100,000 records:
//                   the record made current (the editor loads the cell),
//                   three characters typed as key events, the text written
//                   to the field and the record posted; and QTableView over
//                   a model of the same rows: the delegate's editor opened
//                   on the cell, the same three keys, Enter committing to
//                   the model; the two in alternating rounds of 20 cells
// The pick-list cases measure new texts on several threads, so their figure
// is the step's critical path: the GUI thread's CPU time plus the most any
// other thread of the process spent meanwhile (what the step would take on an
// idle machine, at most); the CPU time of all threads and the wall time are
// printed beside it. The combo box is measured the same way.
//
//   PickList/grid   a 10,000-text pick list dropped down for the first time
//                   since one of its texts changed (the editor keeps the
//                   widths of the texts it has shown in a font, so only the
//                   changed text is measured)
//   PickList/again  the same list dropped down again, against the combo
//                   box's popup shown again, in alternating rounds
//   PickList/new    the same with every text new before each drop-down (no
//                   width known): the new list set, the cell reached (the
//                   editor starts measuring there) and the list dropped down
//                   at once, so that the drop-down waits for nearly all of it
//   PickList/new-later  the same, dropped down 250 ms after the cell was
//                   reached (the user's Alt+Down)
//   PickList/view   QComboBox::showPopup and hidePopup with the same texts
//   Complete/grid   one typed character completed against a lookup dataset
//                   of 10,000 records, against a QLineEdit completing inline
//                   (QCompleter) over the same names, in alternating rounds
//
// Targets: a cell at most 1.5 x the view's; the pick list at most 1.5 x the
// combo box's popup, again as the first time; a completion at most 2 x the
// completer's. The ratios are printed at the end.
#include "bench/grid/GridBenchSetup.h"
#include "bench/support/BenchSupport.h"
#include "controls/Listbox.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridInplaceEdit.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace celledit_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
const int Cells = 1'000;
const int ListTexts = int(Bench::Size(10'000, 500));
constexpr int Width = 1280, Height = 800;
constexpr int ColWidth = 120;

std::map<std::string, double> GMeanMs;

void SendText(QWidget* W, const QString& Text) {
  for (QChar ch : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(W, &release);
  }
}

// The CPU time each thread of the process has had, in milliseconds, by thread id.
std::map<long, double> ThreadsCpuMs() {
  std::map<long, double> cpu;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    if (stat >> ns) cpu[std::stol(task.path().filename().string())] = ns / 1e6;
  }
  return cpu;
}

// The sums of a work's steps: the critical path (the calling thread's CPU
// time plus the most CPU time any other thread had meanwhile), the calling
// thread's CPU time, all threads' and the wall time, in milliseconds.
struct TCriticalSums {
  double Critical = 0, Own = 0, All = 0, Wall = 0;
  int Steps = 0;
  // The means go to Name, Name + "/own", Name + "/all" and Name + "/wall".
  void Keep(const std::string& Name) const {
    GMeanMs[Name] = Steps ? Critical / Steps : 0;
    GMeanMs[Name + "/own"] = Steps ? Own / Steps : 0;
    GMeanMs[Name + "/all"] = Steps ? All / Steps : 0;
    GMeanMs[Name + "/wall"] = Steps ? Wall / Steps : 0;
  }
};

// Step measured once, Reset running unmeasured before it; adds to Sums and
// returns the step's critical path.
double CriticalStepMs(const std::function<void()>& Reset, const std::function<void()>& Step, TCriticalSums& Sums) {
  const long self = long(gettid());
  Reset();
  const std::map<long, double> before = ThreadsCpuMs();
  const double process = Bench::ProcessCpuMs(), start = Bench::ThreadCpuMs(), clock = Bench::MonotonicMs();
  Step();
  const double own = Bench::ThreadCpuMs() - start;
  Sums.Wall += Bench::MonotonicMs() - clock;
  Sums.All += Bench::ProcessCpuMs() - process;
  double others = 0;
  for (const auto& [tid, ms] : ThreadsCpuMs()) {
    if (tid == self) continue;
    const auto was = before.find(tid);
    others = std::max(others, ms - (was == before.end() ? 0.0 : was->second));
  }
  Sums.Critical += own + others;
  Sums.Own += own;
  ++Sums.Steps;
  return own + others;
}

// Each round's mean critical path of a pick-list case and of its peer, by
// name (Name and Name + "/peer").
std::map<std::string, std::vector<double>> GRounds;

// A pick-list case (Reset, then Step measured) against the peer's, in
// alternating rounds of a few steps each, so that a change of the machine's
// load falls on both alike; both once before, unmeasured, to warm the
// caches. The rounds' means go to GRounds, the means of every step to
// GMeanMs (TCriticalSums::Keep) under Name and Name + "/peer".
void CriticalAgainstPeer(const std::string& Name, const std::function<void()>& Reset, const std::function<void()>& Step,
                         const std::function<void()>& PeerReset, const std::function<void()>& PeerStep) {
  const int rounds = int(Bench::Size(11, 1)), steps = int(Bench::Size(3, 1));
  TCriticalSums ours, peer, warm;
  CriticalStepMs(Reset, Step, warm);
  CriticalStepMs(PeerReset, PeerStep, warm);
  std::vector<double>& oursRounds = GRounds[Name];
  std::vector<double>& peerRounds = GRounds[Name + "/peer"];
  oursRounds.clear();
  peerRounds.clear();
  for (int r = 0; r < rounds; ++r)
    Bench::InTurns(
        r,
        [&] {
          double sum = 0;
          for (int k = 0; k < steps; ++k) sum += CriticalStepMs(Reset, Step, ours);
          oursRounds.push_back(sum / steps);
        },
        [&] {
          double sum = 0;
          for (int k = 0; k < steps; ++k) sum += CriticalStepMs(PeerReset, PeerStep, peer);
          peerRounds.push_back(sum / steps);
        });
  ours.Keep(Name);
  peer.Keep(Name + "/peer");
}

class TRowsModel : public QAbstractTableModel {
 public:
  TRowsModel() : FNames(size_t(Rows)) {
    for (int i = 0; i < Rows; ++i) FNames[size_t(i)] = QStringLiteral("Name %1").arg(i + 1);
  }
  int rowCount(const QModelIndex& = QModelIndex()) const override { return Rows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 5; }
  Qt::ItemFlags flags(const QModelIndex& I) const override {
    return QAbstractTableModel::flags(I) | Qt::ItemIsEditable;
  }
  QVariant data(const QModelIndex& I, int Role) const override {
    if (Role != Qt::DisplayRole && Role != Qt::EditRole) return QVariant();
    const int i = I.row() + 1;
    switch (I.column()) {
      case 0: return QString::number(i);
      case 1: return FNames[size_t(I.row())];
      case 2: return QString::number(i * 1.5);
      case 3: return QStringLiteral("01.01.2024");
      default: return i % 2 ? QStringLiteral("1") : QStringLiteral("0");
    }
  }
  bool setData(const QModelIndex& I, const QVariant& V, int Role) override {
    if (Role != Qt::EditRole || I.column() != 1) return false;
    FNames[size_t(I.row())] = V.toString();
    emit dataChanged(I, I);
    return true;
  }

 private:
  std::vector<QString> FNames;
};

class TBenchGrid : public TDBGridEh {
 public:
  explicit TBenchGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  using TCustomGridEh::ShowEditor;
};

struct TGridSetup {
  std::unique_ptr<TTestDataSet> DataSet;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TBenchGrid> Grid;
  std::unique_ptr<TTestDataSet> Kinds;
  TGridSetup() {
    DataSet.reset(MakeNumberedDataSet(Rows, nullptr));
    DataSet->Open();
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(DataSet.get());
    Grid = std::make_unique<TBenchGrid>(nullptr);
    SetUpBenchGrid(Grid.get(), Source.get(), Width, Height, ColWidth);
    Grid->SetOptions(Grid->Options() - dgRowSelect - dgMultiSelect + dgEditing + dgAlwaysShowEditor);
    Kinds = std::make_unique<TTestDataSet>(nullptr);
    Kinds->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 40);
    for (int i = 1; i <= 10'000; ++i)
      Kinds->AddRecord({i, QStringLiteral("Работа %1").arg(i, 5, 10, QLatin1Char('0'))});
    Kinds->Open();
  }
  TDBAxisGridInplaceEdit* Editor() { return dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor()); }
  void EditColumn(TColumnEh* C) {
    Grid->SetSelectedIndex(C->Index());
    Grid->ShowEditor();
  }
};

std::unique_ptr<TGridSetup> GGrid;
TGridSetup* GridSetup() {
  if (!GGrid) GGrid = std::make_unique<TGridSetup>();
  return GGrid.get();
}

struct TViewSetup {
  std::unique_ptr<TRowsModel> Model;
  std::unique_ptr<QTableView> View;
  TViewSetup() {
    Model = std::make_unique<TRowsModel>();
    View = std::make_unique<QTableView>();
    View->setEditTriggers(QAbstractItemView::AllEditTriggers);
    SetUpPeerView(View.get(), Model.get(), GridSetup()->Grid.get(), Width, Height, ColWidth);
  }
};

std::unique_ptr<TViewSetup> GView;

int CellRecord(int Step) { return (Step % Cells) * (Rows / Cells); }

// The grid's cells and the view's in alternating rounds of EditRound
// cells each, so that a change of the machine's load falls on both alike.
constexpr int EditRound = 20;

void BM_EditVsView(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  TColumnEh* name = static_cast<TColumnEh*>(g->Grid->FindFieldColumn("name"));
  g->EditColumn(name);
  if (!GView) GView = std::make_unique<TViewSetup>();
  QTableView* view = GView->View.get();
  int gridStep = 0, viewStep = 0;
  auto editGrid = [&] {
    g->DataSet->SetRecNo(CellRecord(gridStep++) + 1);
    TDBAxisGridInplaceEdit* e = g->Editor();
    e->SelectAll();
    SendText(e->NativeWidget(), QStringLiteral("abc"));
    if (g->DataSet->State() == dsBrowse) g->DataSet->Edit();
    g->Grid->UpdateData();
    g->DataSet->Post();
  };
  auto editView = [&] {
    const QModelIndex index = GView->Model->index(CellRecord(viewStep++), 1);
    view->setCurrentIndex(index);
    view->edit(index);
    // The editor open on the cell (an editor closed before waits, hidden,
    // for the event loop to delete it).
    auto* line = qobject_cast<QLineEdit*>(view->indexWidget(index));
    if (!line) return;
    line->selectAll();
    SendText(line, QStringLiteral("abc"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(line, &enter);
  };
  // Both once, unmeasured, to warm the caches.
  editGrid();
  editView();
  const int cells = int(Bench::Size(EditRound, 1));
  Bench::AgainstPeer(
      State, int(Bench::Size(15, 1)),
      [&] {
        for (int k = 0; k < cells; ++k) editGrid();
      },
      [&] {
        for (int k = 0; k < cells; ++k) editView();
      });
  GMeanMs["edit/grid"] = State.counters["ours_ms"] / cells;
  GMeanMs["edit/view"] = State.counters["peer_ms"] / cells;
  State.counters["text"] = g->DataSet->FieldByName("name")->AsString() == QStringLiteral("abc");
  int viewEdited = 0;
  for (int k = 0; k < viewStep; ++k)
    viewEdited += GView->Model->data(GView->Model->index(CellRecord(k), 1), Qt::DisplayRole) == QStringLiteral("abc");
  State.counters["view_cells_edited"] = viewEdited;
  if (viewEdited < viewStep / 2) State.SkipWithError("the view's editor committed no text");
}

// The pick list's texts.
QStringList ListTextsOf() {
  QStringList texts;
  for (int i = 1; i <= ListTexts; ++i) texts << QStringLiteral("Запись списка %1").arg(i);
  return texts;
}

// The name column given Texts as its pick list, its cell being edited.
TColumnEh* EditPickListColumn(TGridSetup* G, const QStringList& Texts) {
  TColumnEh* name = static_cast<TColumnEh*>(G->Grid->FindFieldColumn("name"));
  name->PickList()->SetText(Texts.join(QLatin1Char('\n')));
  G->EditColumn(name);
  return name;
}

// A combo box of Texts, as tall and wide as the pick list, off the screen.
void SetUpCombo(QComboBox& Combo, const QStringList& Texts) {
  Combo.addItems(Texts);
  Combo.setMaxVisibleItems(7);
  Combo.setGeometry(-2000, 0, 120, 24);
  Combo.show();
}

// The combo box of the pick list's texts, its popup shown, against which
// each pick-list case is measured.
struct TComboPeer {
  QComboBox Combo;
  TComboPeer() { SetUpCombo(Combo, ListTextsOf()); }
  ~TComboPeer() { Combo.hidePopup(); }
  std::function<void()> Reset() {
    return [this] { Combo.hidePopup(); };
  }
  std::function<void()> Step() {
    return [this] { Combo.showPopup(); };
  }
};

void BM_PickListGrid(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  TColumnEh* name = EditPickListColumn(g, ListTextsOf());
  TDBAxisGridInplaceEdit* e = g->Editor();
  TComboPeer peer;
  // Another text each time: the list's width is found again, the new text
  // measured.
  int n = 0;
  for (auto _ : State)
    CriticalAgainstPeer(
        "picklist/grid",
        [&] {
          e->CloseUp(false);
          name->PickList()->Put(0, QStringLiteral("Запись списка 1 (%1)").arg(++n));
        },
        [&] { e->DropDown(); }, peer.Reset(), peer.Step());
  e->CloseUp(false);
  State.counters["rows"] = e->PickList() ? e->PickList()->RowCount() : 0;
  name->PickList()->Clear();
}

// The same list dropped down again (the measured widths are kept), against
// the combo box's popup of the same texts shown again, in alternating
// rounds.
void BM_PickListAgain(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  const QStringList texts = ListTextsOf();
  TColumnEh* name = EditPickListColumn(g, texts);
  TDBAxisGridInplaceEdit* e = g->Editor();
  e->DropDown();
  e->CloseUp(false);
  QComboBox combo;
  SetUpCombo(combo, texts);
  combo.showPopup();
  combo.hidePopup();
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)), [&] { e->DropDown(); }, [&] { combo.showPopup(); }, [&] { e->CloseUp(false); },
      [&] { combo.hidePopup(); });
  e->CloseUp(false);
  combo.hidePopup();
  name->PickList()->Clear();
}

// Every text new: the column gets a new list, the user reaches the cell (the
// editor starts measuring the texts there) and, after PauseMs, drops the list
// down. Only the drop-down is timed, with whatever measuring it waits for.
void PickListNew(benchmark::State& State, const std::string& Name, int PauseMs) {
  TGridSetup* g = GridSetup();
  TColumnEh* name = static_cast<TColumnEh*>(g->Grid->FindFieldColumn("name"));
  TColumnEh* other = static_cast<TColumnEh*>(g->Grid->FindFieldColumn("amount"));
  // The column has its list before its cell is edited, or the editor opens
  // without one and a drop-down does nothing.
  int n = 0;
  const auto newTexts = [&] {
    QStringList texts;
    ++n;
    for (int i = 1; i <= ListTexts; ++i) texts << QStringLiteral("Запись списка %1 (%2)").arg(i).arg(n);
    name->PickList()->SetText(texts.join(QLatin1Char('\n')));
  };
  newTexts();
  g->EditColumn(name);
  TDBAxisGridInplaceEdit* e = g->Editor();
  // Reaching the cell, where the measuring starts: the GUI thread's share.
  double reachMs = 0;
  int reached = 0;
  TComboPeer peer;
  for (auto _ : State)
    CriticalAgainstPeer(
        Name,
        [&] {
          e->CloseUp(false);
          newTexts();
          g->EditColumn(other);
          const double start = Bench::ThreadCpuMs();
          g->EditColumn(name);
          reachMs += Bench::ThreadCpuMs() - start;
          ++reached;
          e = g->Editor();
          const double until = Bench::MonotonicMs() + PauseMs;
          while (Bench::MonotonicMs() < until) QApplication::processEvents(QEventLoop::AllEvents, 5);
        },
        [&] { e->DropDown(); }, peer.Reset(), peer.Step());
  State.counters["rows"] = e->PickList() ? e->PickList()->RowCount() : 0;
  GMeanMs[Name + "/reach"] = reached ? reachMs / reached : 0;
  e->CloseUp(false);
  name->PickList()->Clear();
}

void BM_PickListNew(benchmark::State& State) { PickListNew(State, "picklist/new", 0); }

void BM_PickListNewLater(benchmark::State& State) { PickListNew(State, "picklist/new-later", 250); }

void BM_Complete(benchmark::State& State) {
  TGridSetup* g = GridSetup();
  TColumnEh* c = static_cast<TColumnEh*>(g->Grid->FindFieldColumn("amount"));
  c->LookupParams()->SetKeyFieldNames("amount");
  c->LookupParams()->SetLookupDataSet(g->Kinds.get());
  c->LookupParams()->SetLookupKeyFieldNames("id");
  c->LookupParams()->SetLookupDisplayFieldName("name");
  c->SetLimitTextToListValues(false);
  g->DataSet->SetRecNo(1);
  g->EditColumn(c);
  TDBAxisGridInplaceEdit* e = g->Editor();
  // The peer: a line edit completing inline, case-insensitive, over the
  // same names, focused as the editor is.
  QStringList names;
  for (g->Kinds->First(); !g->Kinds->Eof(); g->Kinds->Next()) names << g->Kinds->FieldByName("name")->AsString();
  g->Kinds->First();
  QLineEdit line;
  QCompleter completer(names);
  completer.setCaseSensitivity(Qt::CaseInsensitive);
  completer.setCompletionMode(QCompleter::InlineCompletion);
  line.setCompleter(&completer);
  line.setGeometry(0, 300, 200, 24);
  line.show();
  line.activateWindow();
  line.setFocus();
  for (int i = 0; i < 20 && !line.hasFocus(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
  QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(&line, &focusIn);
  // The typed prefix completes to the last record of the list, a character
  // at a time with the rest of the text selected.
  const QString typed = QStringLiteral("Работа 1000");
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int at = 0; at < typed.size(); ++at) {
          e->SetSelStart(at);
          e->SetSelLength(int(e->Text().size()) - at);
          SendText(e->NativeWidget(), typed.mid(at, 1));
        }
      },
      [&] {
        for (int at = 0; at < typed.size(); ++at) {
          line.setSelection(at, int(line.text().size()) - at);
          // The completer forgets the matches of earlier prefixes: each
          // character is a first search, as the editor's is.
          completer.setCaseSensitivity(Qt::CaseSensitive);
          completer.setCaseSensitivity(Qt::CaseInsensitive);
          SendText(&line, typed.mid(at, 1));
        }
      },
      [&] { e->SetText(String()); }, [&] { line.clear(); });
  State.counters["chars"] = typed.size();
  if (!line.text().startsWith(typed)) State.SkipWithError("the line edit completed nothing");
  State.counters["completed"] = e->Text().startsWith(QStringLiteral("Работа 1000"));
  if (g->DataSet->State() != dsBrowse) g->DataSet->Cancel();
}

void Register() {
  benchmark::RegisterBenchmark("Edit/grid-vs-view", BM_EditVsView)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PickList/grid", BM_PickListGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PickList/new", BM_PickListNew)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PickList/new-later", BM_PickListNewLater)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PickList/again", BM_PickListAgain)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("Complete/grid", BM_Complete)->Unit(benchmark::kMillisecond)->Iterations(1);
}

void PrintResults(const Bench::Reporter& R) {
  std::printf("%d records, %d edited cells, %d pick-list texts; thread CPU time\n", Rows, Cells, ListTexts);
  Bench::Ratio("cell-edit-open-type-post-vs-qtableview-delegate", GMeanMs["edit/grid"], GMeanMs["edit/view"], 1.5);
  Bench::Time("cell-edit-open-type-post", GMeanMs["edit/grid"]);
  for (const auto& [name, line, ratio] :
       {std::tuple{"picklist/grid", "pick-list-drop-down", "pick-list-drop-down"},
        std::tuple{"picklist/new", "pick-list-of-new-texts-drop-down", "pick-list-of-new-texts"},
        std::tuple{"picklist/new-later", "pick-list-of-new-texts-drop-down-later", "pick-list-of-new-texts-later"}}) {
    Bench::RoundsRatio(std::string(ratio) + "-vs-qcombobox-showpopup", GRounds[name],
                       GRounds[std::string(name) + "/peer"], 1.5, "critical path");
    Bench::Time(line, GMeanMs[name]);
  }
  Bench::PeerRatio(R, "PickList/again", "pick-list-drop-down-same-list-again", "qcombobox-showpopup", 1.5);
  for (const auto& [name, title] :
       {std::pair{"picklist/new", "new texts at once"}, std::pair{"picklist/new-later", "new texts 250 ms later"},
        std::pair{"picklist/grid", "one text changed"}, std::pair{"picklist/grid/peer", "QComboBox"}})
    std::printf("pick list, %s (ms): critical path %.2f, GUI thread CPU %.2f, all threads CPU %.2f, wall %.2f\n", title,
                GMeanMs[name], GMeanMs[std::string(name) + "/own"], GMeanMs[std::string(name) + "/all"],
                GMeanMs[std::string(name) + "/wall"]);
  std::printf("pick list of new texts, reaching its cell (GUI thread CPU, ms): %.2f\n", GMeanMs["picklist/new/reach"]);
  Bench::PeerRatio(R, "Complete/grid", "lookup-completion-per-character", "qcompleter-inline", 2.0,
                   1.0 / R.Counter("Complete/grid", "chars"));
  std::fflush(stdout);
}

const bool Added = Bench::AddSuite("bench_celledit", Register, PrintResults, [] {
  GView.reset();
  GGrid.reset();
});

}  // namespace celledit_bench
