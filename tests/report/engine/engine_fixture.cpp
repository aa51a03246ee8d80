/*
 * Builds a report in code, runs the real engine on it and reads the prepared pages back as short
 * strings that a test can compare. Bands, text objects and row sets are put on the design page
 * first; Build() then empties the page store and runs the engine, and the reading methods look at
 * what that run left there. Row sets hold their values in memory and belong to the fixture, so one
 * report can be built more than once. The entry point prepares the Qt platform and the format
 * settings before the tests run.
 */
#include "engine_fixture.h"

#include "platform/rtl/RtlMath.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// Ignores case, as field names in report expressions may differ in case from the list; the first
// of two equal names wins, and -1 means not found.
int IndexOf(const QStringList& Names, const String& Name) {
  for (int i = 0; i < Names.size(); ++i)
    if (Names.at(i).compare(Name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

TRowsDataSet::TRowsDataSet(TComponent* AOwner) : TfrxUserDataSet(AOwner) {
  SetRangeEnd(reCount);
  // Reads the members at call time, so rows replaced by SetRows() in the middle of a build are
  // seen at once.
  OnGetValue = [this](const String& Name, Variant& Value) {
    const int field = IndexOf(FNames, Name);
    const int row = RecNo();
    // The comparisons are signed, so a negative record number is turned away before the cast to
    // size_t. An unknown field or a row that is too short leaves Value as it came in.
    if (field >= 0 && row >= 0 && row < int(FRows.size()) && field < int(FRows[size_t(row)].size()))
      Value = FRows[size_t(row)][size_t(field)];
  };
}

void TRowsDataSet::SetRows(const QStringList& Names, std::vector<std::vector<Variant>> Rows) {
  FNames = Names;
  FRows = std::move(Rows);
  Fields()->Clear();
  for (const String& f : Names) Fields()->Add(f);
  SetRangeEndCount(int(FRows.size()));
}

void TRowsDataSet::Prior() {
  if (FailPrior) throw Exception(QStringLiteral("the cursor only goes forward"));
  TfrxUserDataSet::Prior();
}

TfrxFieldType TRowsDataSet::GetFieldType(const String& Index) {
  const int field = IndexOf(FNames, Index);
  // Types goes by position in the field list; a field past its end, or an unknown one, counts as
  // numeric.
  return field >= 0 && field < int(Types.size()) ? Types[size_t(field)] : fftNumeric;
}

TEngineReport::TEngineReport() {
  Page = new TfrxReportPage(&Report);
  Page->SetName(QStringLiteral("Page1"));
  for (auto set : {&TfrxReportPage::SetLeftMargin, &TfrxReportPage::SetRightMargin, &TfrxReportPage::SetTopMargin,
                   &TfrxReportPage::SetBottomMargin})
    (Page->*set)(10);
}

void TEngineReport::SetupBand(TfrxBand* Band, const String& Name, double Top, double Height) {
  Band->SetName(Name);
  Band->SetTop(Top);
  Band->SetHeight(Height);
}

TfrxMemoView* TEngineReport::Memo(TfrxBand* Band, const String& Text, double Left, double Top, double Width,
                                  double Height) {
  auto* memo = new TfrxMemoView(Band);
  // The names run Memo1, Memo2 and so on, and tests look objects up by them, so the order of
  // Memo() calls matters.
  memo->CreateUniqueName();
  // 718 is the 190 mm between the margins in pixels: Left 50 without a width gives 668. The
  // default height needs the band's height to be set already.
  memo->SetBounds(Left, Top, Width > 0 ? Width : 718 - Left, Height > 0 ? Height : Band->Height() - Top);
  memo->SetText(Text);
  return memo;
}

TRowsDataSet* TEngineReport::Rows(const String& Name, const QStringList& Fields,
                                  std::vector<std::vector<Variant>> Rows) {
  auto ds = std::make_unique<TRowsDataSet>();
  ds->SetUserName(Name);
  ds->SetRows(Fields, std::move(Rows));
  TRowsDataSet* raw = ds.get();
  // Only the pointer moves, so raw stays valid when the vector grows. DataSets is declared before
  // Report and therefore outlives it on destruction.
  DataSets.push_back(std::move(ds));
  Report.DataSets()->Add(raw);
  return raw;
}

bool TEngineReport::Build() {
  Pages.Clear();
  Report.Errors()->Clear();
  Report.SetTerminated(false);
  Report.PrepareScript();
  try {
    return Report.Engine()->Run();
  } catch (const Exception& e) {
    Report.Errors()->Add(e.Message());
    return false;
  }
}

String TEngineReport::Errors() const { return Report.Errors()->Text().trimmed(); }

String BandTexts(TfrxComponent* Band) {
  QStringList texts;
  TList* objects = Band->Objects();
  for (int i = 0; i < objects->Count(); ++i)
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(objects->Items(i)))) {
      String text = memo->Text();
      if (text.endsWith(QLatin1StringView("\r\n"))) text.chop(2);
      texts << text;
    }
  return texts.join(QLatin1Char('|'));
}

std::vector<String> TEngineReport::Bands(int PageIndex) {
  std::vector<String> lines;
  TfrxReportPage* page = Pages.GetPage(PageIndex);
  if (!page) return lines;
  TList* objects = page->Objects();
  for (int i = 0; i < objects->Count(); ++i) {
    auto* band = dynamic_cast<TfrxBand*>(static_cast<TfrxComponent*>(objects->Items(i)));
    if (!band) continue;
    String line = band->Name() + QLatin1Char(' ') + QString::number(Round(band->Top()));
    const String texts = BandTexts(band);
    if (!texts.isEmpty()) line += QLatin1Char(' ') + texts;
    lines.push_back(line);
  }
  return lines;
}

std::vector<String> TEngineReport::AllBands() {
  std::vector<String> lines;
  for (int i = 0; i < Pages.Count(); ++i) {
    if (i > 0) lines.push_back(QStringLiteral("--"));
    for (const String& l : Bands(i)) lines.push_back(l);
  }
  return lines;
}

std::vector<String> TEngineReport::Texts(int PageIndex, const String& Name) {
  std::vector<String> texts;
  TfrxReportPage* page = Pages.GetPage(PageIndex);
  if (!page) return texts;
  TList* all = page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c); memo && c->Name() == Name)
      texts.push_back(memo->Text().trimmed());
  }
  return texts;
}

Lines Std(const std::vector<String>& L) {
  Lines r;
  for (const String& s : L) r.push_back(s.toStdString());
  return r;
}

RTL_CLASS_IMPL(TRowsDataSet)

// The engine tests run in a GUI application on the offscreen platform: text
// objects measure their text with real fonts.
int main(int argc, char** argv) {
  // Has to come before the application object, which picks its platform when constructed; a value
  // set from outside wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RussianFormatSettingsEnvironment);
  return RUN_ALL_TESTS();
}
