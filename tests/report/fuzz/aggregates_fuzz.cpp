// The totals of report footers on mutated and hostile texts: a footer, a
// page footer and a report variable hold the text; the real engine builds
// the report over a few rows, finding every SUM, AVG, MIN, MAX and COUNT in
// the texts (and in the variables they name) and evaluating them. Every
// text builds, or fails with error lines or an exception that say why.
//
//   report_aggregates_fuzz [INPUTS] [SEED]

#include "preview/PreviewPages.h"
#include "report/Aggregates.h"
#include "report/Bands.h"
#include "report/DataSources.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Variables.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QGuiApplication>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const char* const kSamples[] = {
    "Итого: [SUM(<Rows.\"n\">)] из [COUNT(Data)]",
    "[SUM(<Rows.\"n\">, Data, 1)] [AVG(<Rows.\"n\">,Data,2)] [MIN(<Rows.\"name\">)] [MAX(<Rows.\"n\"> * 2)]",
    "[IIF(SUM(<Rows.\"n\">) > 10, 'много', 'мало')] [Total]",
    "[SUM(IIF(<Rows.\"n\"> > 2, (<Rows.\"n\"> + (1)), 0), Data, 3)]",
    "[COUNT(Data, 1)] [sum(<Rows.\"n\">,'Data')] [Sum(\"a,b\")] [<Rows.\"n\">]",
    "[Format('%2.2f', [SUM(<Rows.\"n\">)])] [Loop]",
};

constexpr char kSpecial[] = "[]()<>\"',. SUMAVGINXCOT01239Data";

// Rows of a number and a name.
class TAggregateRows : public TfrxUserDataSet {
  RTL_CLASS(TAggregateRows, TfrxUserDataSet)
 public:
  explicit TAggregateRows(TComponent* AOwner = nullptr) : TfrxUserDataSet(AOwner) {
    SetRangeEnd(reCount);
    SetRangeEndCount(5);
    OnGetValue = [this](const String& Name, Variant& Value) {
      const int row = RecNo();
      if (Name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
        Value = QStringLiteral("Строка %1").arg(row);
      else
        Value = row == 3 ? Variant::Null() : Variant(row * 2.5);
    };
  }
};

TfrxMemoView* AddMemo(TfrxBand* Band, const String& Name, const String& Text) {
  auto* memo = new TfrxMemoView(Band);
  memo->SetName(Name);
  memo->SetBounds(0, 0, 700, 18);
  memo->SetText(Text);
  return memo;
}

template <typename T>
T* AddBand(TfrxReportPage* Page, const String& Name, double Top) {
  auto* band = new T(Page);
  band->SetName(Name);
  band->SetTop(Top);
  band->SetHeight(20);
  return band;
}

// The first calls of a text split as the scan splits them, without a build.
void Split(const String& Text, int Calls = 2) {
  int calls = 0;
  for (qsizetype at = Text.indexOf(QLatin1Char('(')); at >= 0 && calls < Calls; at = Text.indexOf(QLatin1Char('('), at + 1), ++calls) {
    int end = 0;
    frxAggregateParams(Text, int(at), end);
    if (end < at || end > Text.size()) throw std::runtime_error("the end of a call's arguments outside the text");
  }
}

// Builds the report with the text in the footers and a variable.
void Build(const String& Text) {
  TAggregateRows rows;
  rows.SetUserName(QStringLiteral("Rows"));
  rows.Fields()->Add(QStringLiteral("n"));
  rows.Fields()->Add(QStringLiteral("name"));
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* data = AddBand<TfrxMasterData>(page, QStringLiteral("Data"), 0);
  data->SetDataSet(&rows);
  AddMemo(data, QStringLiteral("Row"), QStringLiteral("[Rows.\"n\"]"));
  AddMemo(AddBand<TfrxFooter>(page, QStringLiteral("Foot"), 30), QStringLiteral("Total1"), Text);
  AddMemo(AddBand<TfrxPageFooter>(page, QStringLiteral("PageFoot"), 60), QStringLiteral("Total2"), Text);
  report.DataSets()->Add(&rows);
  report.Variables()->SetVariables(QStringLiteral("Total"), Text);
  report.Variables()->SetVariables(QStringLiteral("Loop"), QStringLiteral("SUM(<Rows.\"n\">) + <Loop> + <Total>"));
  report.Errors()->Clear();
  try {
    report.PrepareScript();
    report.Engine()->Run();
  } catch (const Exception& e) {
    if (!fuzz::HasMessage(e)) throw std::runtime_error("a build failed without a message");
  }
  for (int i = 0; i < report.Errors()->Count(); ++i)
    if (report.Errors()->Get(i).trimmed().isEmpty()) throw std::runtime_error("an empty error line");
  Split(Text);
}

}  // namespace

RTL_CLASS_IMPL(TAggregateRows)

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  fuzz::TFuzz f(argc, argv, 20261222u);
  const auto cases = fuzz::Hostile(
      "[]()<>\"',", [](const QByteArray& Value) { return "[SUM(<Rows.\"n\">, Data, " + Value + ")]"; },
      [](int Depth) { return "[SUM(" + fuzz::Nest("(", "<Rows.\"n\">", ")", Depth) + ")]"; });
  for (const fuzz::TCase& c : cases) {
    const String text = String::fromUtf8(c.Input);
    // A text of 100 MB is split into its calls only: built, it goes through
    // every pass of the engine over a text object (the prepared pages keep
    // it as XML), which the build target times.
    if (text.size() > (10 << 20))
      f.Run(c.Name + " (split)", [&] { Split(text, 1); });
    else
      f.Run(c.Name, [&] { Build(text); });
  }
  for (int n : {100, 20000, 100000}) {
    if (n > 20000 && !fuzz::Full()) break;
    const std::string count = std::to_string(n);
    const String open = "[SUM(" + QStringLiteral("(").repeated(n) + "]";
    const String angles = "[COUNT(" + QStringLiteral("<").repeated(n) + ")]";
    const String squares = "[SUM(<Rows.\"n\">, Data, " + QStringLiteral("[").repeated(n) + ")]";
    f.Run(count + " square brackets never closed", [&] { Build(squares); });
    // Every call is a total added up on each row: a footer of 10,000 is
    // already past any real one.
    if (n <= 20000) {
      const String tenThousand = QStringLiteral("[SUM(<Rows.\"n\">)] ").repeated(std::min(n, 10000));
      f.Run(std::to_string(std::min(n, 10000)) + " calls", [&] { Build(tenThousand); });
    }
    f.Run(count + " parentheses never closed", [&] { Build(open); });
    f.Run(count + " angle brackets never closed", [&] { Build(angles); });
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    const String text = String::fromUtf8(input);
    f.Run("mutated text " + std::to_string(i), [&] { Build(text); }, input);
  }
  return f.Finish();
}
