#pragma once
// A report built by the real engine into the real store of prepared pages,
// and the pages read back as text:
//
//   TEngineReport r;                                  // A4, 10 mm margins
//   auto* data = r.Add<TfrxMasterData>("MasterData1", 40, 20);
//   r.Memo(data, "[Rows.\"name\"]");
//   data->SetDataSet(r.Rows("Rows", {"name"}, {{"a"}, {"b"}}));
//   ASSERT_TRUE(r.Build());
//   r.Bands(0)   // {"MasterData1 0 a", "MasterData1 20 b"}: name, top, texts

#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Rows of values in memory, read by field name; Prior can be made to fail.
class TRowsDataSet : public TfrxUserDataSet {
  RTL_CLASS(TRowsDataSet, TfrxUserDataSet)
 public:
  explicit TRowsDataSet(TComponent* AOwner = nullptr);
  void SetRows(const QStringList& Fields, std::vector<std::vector<Variant>> Rows);
  void Prior() override;
  TfrxFieldType GetFieldType(const String& Index) override;
  bool FailPrior = false;
  std::vector<TfrxFieldType> Types;

 private:
  QStringList FNames;
  std::vector<std::vector<Variant>> FRows;
};

struct TEngineReport {
  TEngineReport();

  // A band of class T on the page (or another page), at Top, Height high.
  template <typename T>
  T* Add(const String& Name, double Top, double Height, TfrxReportPage* OnPage = nullptr) {
    auto* band = new T(OnPage ? OnPage : Page);
    SetupBand(band, Name, Top, Height);
    return band;
  }
  // A text object on Band: full width unless Width is given.
  TfrxMemoView* Memo(TfrxBand* Band, const String& Text, double Left = 0, double Top = 0, double Width = 0,
                     double Height = 0);
  // A data source of the report named Name.
  TRowsDataSet* Rows(const String& Name, const QStringList& Fields, std::vector<std::vector<Variant>> Rows);
  // Clears the errors, prepares the script and runs the engine; an
  // exception's message joins the errors. The engine's answer.
  bool Build();
  String Errors() const;
  // The bands of a prepared page, top to bottom as put out: "Name Top texts"
  // (texts of its text objects joined by "|"; Top rounded).
  std::vector<String> Bands(int PageIndex);
  // The same for every page, pages separated by "--".
  std::vector<String> AllBands();
  // Texts of the objects named Name on a page.
  std::vector<String> Texts(int PageIndex, const String& Name);
  int PageCount() { return Pages.Count(); }

  std::vector<std::unique_ptr<TfrxDataSet>> DataSets;
  TfrxReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};
  TfrxReportPage* Page = nullptr;

 private:
  void SetupBand(TfrxBand* Band, const String& Name, double Top, double Height);
};

// The texts of a band's text objects, "|"-joined (lines joined by CR LF).
String BandTexts(TfrxComponent* Band);

// Lines as standard strings, for readable comparisons in test output.
using Lines = std::vector<std::string>;
Lines Std(const std::vector<String>& L);
