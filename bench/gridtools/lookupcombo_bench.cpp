// The lookup combo box (TDBLookupComboboxEh, csDropDownListEh, no data
// source, the list over 100,000 names) side by side with Qt's editable
// QComboBox with a case-insensitive inline QCompleter over the same names,
// the same size and font. Measured in thread CPU time:
//
//   Type/LookupComboVsQComboBox        one typed character ("Я") whose only
//                                      match is the last record, from the key
//                                      event to the box painted again, the
//                                      box's and the QComboBox's in
//                                      alternating rounds
//   KeyValue/Set                       KeyValue set to keys among the last
//                                      records (the list located on it and
//                                      the text shown), against the
//                                      QComboBox's findData and
//                                      setCurrentIndex of the same keys, in
//                                      alternating rounds
//
// Targets: the typed character at most 1.5 x the QComboBox's; KeyValue at
// most 2 x the QComboBox's (its TIME line a key). The RATIO lines are
// printed at the end.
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
  for (int i = 1; i <= Rows; ++i) s.DataSet->AddRecord({i, Name(i)});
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
  for (int i = 1; i <= Rows; ++i) s.Combo->addItem(Name(i), i);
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

// The box and the QComboBox in alternating rounds, a typed character each
// a round: the box from its first key again, the QComboBox's completer from
// an empty text, untimed before each.
void BM_Type(benchmark::State& State) {
  TSetup& s = Setup();
  QImage target(BoxWidth, BoxHeight, QImage::Format_RGB32);
  QWidget* w = s.Box->Widget();
  auto resetBox = [&] {
    s.Box->SetKeyValue(1);
    s.Box->SelectAll();
  };
  auto typeBox = [&] {
    Key(s.Box->NativeWidget() ? s.Box->NativeWidget() : w, QStringLiteral("Я"));
    w->render(&target);
  };
  auto resetCombo = [&] {
    s.Combo->lineEdit()->setText(QString());
    // The completer forgets the matches of earlier prefixes: each
    // character is a first search, as the box's is.
    s.Combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    s.Combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  };
  auto typeCombo = [&] {
    Key(s.Combo->lineEdit(), QStringLiteral("Я"));
    s.Combo->render(&target);
  };
  // Both once, untimed, to warm the caches.
  resetBox();
  typeBox();
  resetCombo();
  typeCombo();
  Bench::AgainstPeer(State, int(Bench::Size(15, 1)), typeBox, typeCombo, resetBox, resetCombo);
  if (s.Box->GetText() != Name(Rows)) State.SkipWithError("the typed character found no record");
  if (s.Combo->lineEdit()->text() != Name(Rows)) State.SkipWithError("the completer completed nothing");
}

// KeyValue set to keys among the last records, against the QComboBox
// finding the same keys among its items' data and showing the item, a
// batch of keys each in alternating rounds.
void BM_SetKeyValue(benchmark::State& State) {
  TSetup& s = Setup();
  const int keys = int(Bench::Size(200, 2));
  Bench::AgainstPeer(
      State, int(Bench::Size(9, 1)),
      [&] {
        for (int k = 0; k < keys; ++k) s.Box->SetKeyValue(Rows - 10 - k % 20);
      },
      [&] {
        for (int k = 0; k < keys; ++k) s.Combo->setCurrentIndex(s.Combo->findData(Rows - 10 - k % 20));
      });
  if (s.DataSet->FieldByName("id")->AsInteger() < Rows - 30) State.SkipWithError("the list did not follow the key");
  if (s.Combo->currentIndex() < Rows - 31) State.SkipWithError("the combo box found no key");
  State.counters["keys"] = keys;
}

void Register() {
  benchmark::RegisterBenchmark("Type/LookupComboVsQComboBox", BM_Type)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("KeyValue/Set", BM_SetKeyValue)->Unit(benchmark::kMillisecond)->Iterations(1);
}

const bool Added = Bench::AddSuite(
    "bench_lookupcombo", Register,
    [](const Bench::Reporter& R) {
      std::printf("%d names; thread CPU time\n", Rows);
      Bench::PeerRatio(R, "Type/LookupComboVsQComboBox", "lookupcombo-type-last", "qcombobox-completer", 1.5);
      Bench::PeerRatio(R, "KeyValue/Set", "lookupcombo-keyvalue-set", "qcombobox-finddata", 2.0,
                       1.0 / R.Counter("KeyValue/Set", "keys"));
    },
    [] { GSetup.reset(); });

}  // namespace lookupcombo_bench
