// Feeds mutated number texts to the number edit the two ways text comes in
// from outside: pasted from the clipboard and assigned to Text, on an
// unbound edit and on one bound to a float field, with and without limits
// and decimal places. Each text must end as a finite value, Null, or an
// error with a message (a paste keeps the text it had). The sanitizers
// watch for crashes and undefined behaviour.
//
//   dbcontrols_fuzz [COUNT] [SEED]

#include "tests/support/fuzz/Mutate.h"
#include "dbcontrols/DBNumberEditEh.h"
#include "platform/data/DataLink.h"
#include "platform/ui/Clipboard.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const char* kNumberSpecial = "0123456789,.-+eE \xC2\xA0";

// A value the edit may hold: Null or a finite number.
bool Sound(const Variant& V, const char* Path, long Index, const QByteArray& Input) {
  if (VarIsNull(V) || VarIsEmpty(V)) return true;
  const double d = V.AsDouble();
  if (std::isfinite(d)) return true;
  std::fprintf(stderr, "input %ld (%s): '%s' gave %g\n", Index, Path, Input.constData(), d);
  return false;
}

int Run(long Count, unsigned Seed) {
  FormatSettings = RussianSettings();
  const std::vector<QByteArray> corpus = {"1 234,50",
                                          "-1 234,50",
                                          "1E-5",
                                          "-2,5e+3",
                                          "0,125",
                                          "1e308",
                                          "-1e-320",
                                          "9223372036854775807",
                                          "1,7976931348623157E308",
                                          "+",
                                          "-",
                                          "12,34,56",
                                          "1\xC2\xA0"
                                          "000\xC2\xA0"
                                          "000,99",
                                          "0",
                                          "abc",
                                          ",5",
                                          "5,",
                                          "123456789012345678901234567890",
                                          "4,9E-324"};
  TTestDataSet data;
  data.AddFieldDef("price", ftFloat);
  data.AddRecord({1.0});
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  data.Open();

  TDBNumberEditEh free(nullptr);
  TDBNumberEditEh bound(nullptr);
  bound.SetDataSource(&source);
  bound.SetDataField("price");
  TDBNumberEditEh limited(nullptr);
  limited.SetMinValue(-1000);
  limited.SetMaxValue(1e6);
  limited.SetDecimalPlaces(2);
  TDBNumberEditEh precise(nullptr);
  precise.SetDecimalPlaces(30);
  TDBNumberEditEh* edits[] = {&free, &bound, &limited, &precise};

  std::mt19937 rng(Seed);
  long values = 0, refused = 0;
  for (long i = 0; i < Count; ++i) {
    const QByteArray input = fuzz::Mutate(corpus[size_t(i) % corpus.size()], rng, kNumberSpecial);
    const String text = String::fromUtf8(input);
    TDBNumberEditEh* e = edits[i % 4];
    // Pasted: a number is taken, anything else leaves the text as it was.
    Clipboard()->SetAsText(text);
    try {
      e->Perform(WM_PASTE, 0, 0);
    } catch (const Exception& ex) {
      if (!fuzz::HasMessage(ex)) return 1;
    }
    if (!Sound(e->Value(), "paste", i, input)) return 1;
    // Assigned to Text: a value or an error that says why.
    try {
      e->SetText(text);
      if (!Sound(e->Value(), "Text", i, input)) return 1;
      ++values;
    } catch (const Exception& ex) {
      if (!fuzz::HasMessage(ex)) return 1;
      ++refused;
      if (!Sound(e->Value(), "Text refused", i, input)) return 1;
    }
    if (data.State() != dsBrowse) data.Cancel();
  }
  std::printf("%ld texts: %ld values, %ld refused\n", Count, values, refused);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 20261213u;
  return Run(count, seed);
}
