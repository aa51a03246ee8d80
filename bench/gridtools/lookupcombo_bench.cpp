// The lookup combo box (TDBLookupComboboxEh, csDropDownListEh, no data
// source, the list over 100,000 names) side by side with Qt's editable
// QComboBox with a case-insensitive inline QCompleter over the same names,
// the same size and font. Measured in thread CPU time:
//
//   Type/LookupCombo, Type/QComboBox   one typed character ("Я") whose only
//                                      match is the last record, from the key
//                                      event to the box painted again
//   KeyValue/Set                       KeyValue set to a key among the last
//                                      records (the list located on it and
//                                      the text shown)
//
// Targets: the typed character at most 1.5 x the QComboBox's and under
// 20 ms; KeyValue under 5 ms. The GOAL and RATIO lines are printed at the
// end.
#include "bench/support/BenchSupport.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lookupcombo_bench {

const int Rows = int(Bench::Size(100'000, 2'000));
constexpr int BoxWidth = 260, BoxHeight = 24;

QString Name(int i) { return i == Rows ? QStringLiteral("Яна Последняя") : QStringLiteral("Клиент %1").arg(i); }

struct TSetup {
  std::unique_ptr<TForm> Form;
  TTestDataSet* DataSet = nullptr;
  TDBLookupComboboxEh* Box = nullptr;
  std::unique_ptr<QComboBox> Combo;
};

std::unique_ptr<TSetup> GSetup;

TSetup& Setup() {
  if (GSetup) return *GSetup;
  GSetup = std::make_unique<TSetup>();
  TSetup& s = *GSetup;
  s.Form = std::make_unique<TForm>(nullptr);
  s.Form->SetBounds(0, 0, 400, 100);
  s.DataSet = new TTestDataSet(s.Form.get());
  s.DataSet->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 60);
  QStringList names;
  for (int i = 1; i <= Rows; ++i) {
    s.DataSet->AddRecord({i, Name(i)});
    names << Name(i);
  }
  s.DataSet->Open();
  auto* source = new TDataSource(s.Form.get());
  source->SetDataSet(s.DataSet);
  s.Box = new TDBLookupComboboxEh(s.Form.get());
  s.Box->SetParent(s.Form.get());
  s.Box->SetBounds(10, 10, BoxWidth, BoxHeight);
  s.Box->SetListSource(source);
  s.Box->SetKeyField(QStringLiteral("id"));
  s.Box->SetListField(QStringLiteral("name"));
  s.Form->Show();

  s.Combo = std::make_unique<QComboBox>();
  s.Combo->setEditable(true);
  s.Combo->setInsertPolicy(QComboBox::NoInsert);
  s.Combo->addItems(names);
  // The editable box's own completer over its items, case-insensitive and
  // inline.
  s.Combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  s.Combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
  s.Combo->setFont(s.Box->Font()->Handle());
  s.Combo->resize(BoxWidth, BoxHeight);
  // The line edit completes inline only while it has the focus.
  s.Combo->move(0, 200);
  s.Combo->show();
  s.Combo->activateWindow();
  s.Combo->lineEdit()->setFocus();
  for (int i = 0; i < 20 && !s.Combo->lineEdit()->hasFocus(); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  // Whatever the window manager did: the line edit takes its completer up
  // as on the focus coming.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(s.Combo->lineEdit(), &focusIn);
  return s;
}

// The key of "Я" on a Russian keyboard ("Z" on a Latin one).
void Key(QWidget* W, const QString& Text) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &release);
}

void BM_TypeBox(benchmark::State& State) {
  TSetup& s = Setup();
  QImage target(BoxWidth, BoxHeight, QImage::Format_RGB32);
  QWidget* w = s.Box->Widget();
  const double ms = Bench::MeanStepMs(
      State,
      [&] {
        s.Box->SetKeyValue(1);
        s.Box->SelectAll();
      },
      [&] {
        Key(s.Box->NativeWidget() ? s.Box->NativeWidget() : w, QStringLiteral("Я"));
        w->render(&target);
      });
  if (s.Box->GetText() != Name(Rows)) State.SkipWithError("the typed character found no record");
  State.counters["cpu_ms"] = ms;
}

void BM_TypeCombo(benchmark::State& State) {
  TSetup& s = Setup();
  QImage target(BoxWidth, BoxHeight, QImage::Format_RGB32);
  const double ms = Bench::MeanStepMs(
      State,
      [&] {
        s.Combo->lineEdit()->setText(QString());
        // The completer forgets the matches of earlier prefixes: each
        // character is a first search, as the box's is.
        s.Combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
        s.Combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
      },
      [&] {
        Key(s.Combo->lineEdit(), QStringLiteral("Я"));
        s.Combo->render(&target);
      });
  if (s.Combo->lineEdit()->text() != Name(Rows)) {
    State.SkipWithError("the completer completed nothing");
  }
  State.counters["cpu_ms"] = ms;
}

void BM_SetKeyValue(benchmark::State& State) {
  TSetup& s = Setup();
  bool first = true;
  const double ms = Bench::MeanStepMs(
      State, [] {},
      [&] {
        s.Box->SetKeyValue(first ? Rows - 10 : Rows - 20);
        first = !first;
      });
  if (s.DataSet->FieldByName("id")->AsInteger() < Rows - 20) State.SkipWithError("the list did not follow the key");
  State.counters["cpu_ms"] = ms;
}

void Register() {
  benchmark::RegisterBenchmark("Type/LookupCombo", BM_TypeBox)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Type/QComboBox", BM_TypeCombo)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("KeyValue/Set", BM_SetKeyValue)->Unit(benchmark::kMillisecond);
}

const bool Added = Bench::AddSuite(
    "bench_lookupcombo", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d names; thread CPU time\n", Rows);
      const double ours = R.Counter("Type/LookupCombo", "cpu_ms");
      Bench::Ratio("lookupcombo-type-last-vs-qcombobox-completer", ours, R.Counter("Type/QComboBox", "cpu_ms"), 1.5);
      Bench::Time("lookupcombo-type-last", ours);
      Bench::Goal("lookupcombo-keyvalue-set", R.Counter("KeyValue/Set", "cpu_ms"), 5.0, "ms");
    },
    [] { GSetup.reset(); });

}  // namespace lookupcombo_bench
