#pragma once
// TfrxEngine: builds a report's pages from its data. It orders the bands of
// each report page into a tree (data bands with their headers, footers and
// groups, nested by level), walks the data sources row by row and puts every
// shown band into the store of prepared pages, breaking pages and columns,
// stretching and splitting bands, keeping blocks together and repeating
// headers, and feeds the report's totals.
//
//   TfrxReport report(nullptr);                  // makes its engine
//   TfrxPreviewPages pages(&report);             // the prepared pages
//   ... load or build the design, add the data sources ...
//   report.PrepareScript();
//   if (!report.Engine()->Run()) ...             // report.Errors() says why
//
// The band tree and the data loops are in Engine.cpp, the output of one band
// and everything at a page or column break in EngineOutput.cpp, the cells of
// vertical bands in EngineVerticalBands.cpp. A run cut short through the
// report's Terminated keeps its pages and is Stopped.
//
// Vertical bands run down the page; the objects of a horizontal band that
// lie within a vertical band's width move into it when the build starts.
// Each time such a horizontal band is shown, the vertical bands' data loops
// run across the page and every vertical data row adds a copy of those
// objects to the horizontal band, one cell to the right of the other; cells
// that pass the page's right edge go onto the next page (a page of its own
// to the right of the first), where the vertical headers are shown again.

#include "platform/rtl/OwnedPtr.h"
#include "report/Interfaces.h"

#include <memory>
#include <vector>

class TfrxAggregateList;
class TfrxBand;
class TfrxDataBand;
class TfrxGroupHeader;
class TfrxNullBand;
class TfrxReportComponent;
class TfrxReportPage;
class TfrxView;

struct TfrxHeaderListItem {
  TfrxBand* Band = nullptr;
  double Left = 0;
  bool IsInKeepList = false;
};

// Bands shown again at the top of every new page or column.
class TfrxHeaderList {
 public:
  // A nil band is kept (and skipped when shown).
  void AddItem(TfrxBand* ABand, double ALeft, bool AInKeepList) { FItems.push_back({ABand, ALeft, AInKeepList}); }
  // Removes the first item of the band.
  void RemoveItem(TfrxBand* ABand);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TfrxHeaderListItem& Items(int Index) { return FItems[size_t(Index)]; }

 private:
  std::vector<TfrxHeaderListItem> FItems;
};

class TfrxEngine : public TfrxCustomEngine {
  RTL_CLASS(TfrxEngine, TfrxCustomEngine)
 public:
  explicit TfrxEngine(TfrxReport* AReport);
  ~TfrxEngine() override;

  double GetPageHeight() override;
  void EndPage() override;
  void BreakAllKeep() override;
  void NewColumn() override;
  void NewPage() override;
  void ShowBand(TfrxBand* Band) override;
  void ShowBand(TClass BandClass) override;
  double HeaderHeight() override;
  double FooterHeight() override;
  double FreeSpace() override;
  Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band, int Flags) override;
  // Builds the whole report: false when the checks failed (the report's
  // errors say why) and nothing was built.
  bool Run() override;
  // Asked before the pages are built: the report's dialog pages are not run
  // by this engine, so the answer is always true.
  bool RunDialogs();

  TfrxAggregateList* Aggregates() const { return FAggregates.get(); }
  // Orders and connects the horizontal (or, with Vertical, the vertical)
  // bands of one page into its band tree; layout problems go to Errors.
  void PreparePage(TfrxReportPage* Page, TStrings* Errors, bool Vertical = false);
  void AddToHeaderList(TfrxBand* Band);
  void RemoveFromHeaderList(TfrxBand* Band);
  // The headers of vertical bands shown again on each new page of cells
  // (a header or group header with ReprintOnNewPage).
  void AddToVHeaderList(TfrxBand* Band);
  void RemoveFromVHeaderList(TfrxBand* Band);
  const std::vector<TfrxBand*>& VHeaderList() const { return FVHeaderList; }
  TfrxHeaderList* HeaderList() { return &FHeaderList; }
  TfrxReportPage* CurrentPage() const { return FPage; }

 private:
  // ---- run (Engine.cpp)
  bool Initialize();
  void Finalize();
  void RunReportPages();
  void DoPages();
  void RunPage(TfrxReportPage* Page);
  void ShowPage();
  void InitPage();
  void ShowNullBand();
  bool CanShow(TfrxComponent* Obj, bool PrintIfDetailEmpty);
  void ShowBandTree(TfrxComponent* Obj);
  void ShowDataBand(TfrxDataBand* B, double& SaveCurY, int& FooterKeepPos, int& ColumnKeepPos);
  void ResetSuppressValues(TfrxBand* Band);
  void NotifyObjects(TfrxBand* Band);
  void InitGroups(TfrxDataBand* Master, TfrxBand* Group, int Index, bool ResetLineN);
  void CheckGroups(TfrxDataBand* Master, TfrxBand* Group, int ColumnKeepPos, double SaveCurY);
  void ShowGroupFooters(TfrxBand* Group, int Index, TfrxDataBand* Master, bool Print = true);
  void CheckDrill(TfrxDataBand* Master, TfrxBand* Group);
  void CheckBandColumns(TfrxDataBand* B, int ColumnKeepPos, double SaveCurY);
  void AddPageOutline();
  void AddBandOutline(TfrxBand* Band);
  void OutlineUp(TfrxBand* Band);
  void OutlineRoot();
  // Lets the window system work (and the user stop the build) now and then.
  void ProcessMessages();
  bool Terminated() const;

  // ---- output (EngineOutput.cpp)
  void DoShow(TfrxBand* Band);
  void Stretch(TfrxBand* Band);
  void UnStretch(TfrxBand* Band);
  void PrepareShiftTree(TfrxBand* Band);
  void ShiftObjects(TfrxBand* Band);
  void CheckSuppress(TfrxBand* Band);
  void DrawSplit(TfrxBand* Band);
  void AddPage();
  void ShowPageFooterStep(TfrxBand* Band, bool IsPageFooter);
  void AddColumn();
  void EndColumn();
  void StartKeep(TfrxBand* Band, int Position = 0);
  void EndKeep(TfrxBand* Band);
  void CheckSubReports(TfrxBand* Band);
  void DoSubReports(TfrxBand* Band);
  // Shows one band at the page start (a page header, a repeated header).
  void ShowHeaderBand(TfrxBand* Band);

  // ---- vertical bands (EngineVerticalBands.cpp)
  // Moves the objects of a horizontal band that lie within a vertical
  // band's width into that vertical band.
  void MoveIntoVerticalBands(TfrxReportPage* Page, TfrxBand* Band);
  // Makes the cells of the horizontal band: the vertical data loops.
  void ShowVBands(TfrxBand* Band);
  void ShowVBandTree(TfrxComponent* Obj);
  // One vertical band shown: a cell of its objects that belong to the
  // horizontal band, right of the last one.
  void AddVBand(TfrxBand* Band);
  // Puts the horizontal band out with its cells, the cells of each page
  // of cells on their page.
  void RenderVBand(TfrxBand* Band, const std::vector<int>& PageList, double SaveCurX);

  TOwnedPtr<TfrxAggregateList> FAggregates;
  bool FCallFromAddPage = false;
  bool FCallFromEndPage = false;
  TfrxBand* FCurBand = nullptr;
  TfrxBand* FLastBandOnPage = nullptr;
  TfrxHeaderList FHeaderList;
  bool FFirstReportPage = false;
  double FFirstColumnY = 0;
  bool FIsFirstBand = false;
  bool FIsFirstPage = false;
  bool FIsLastPage = false;
  bool FTitlePrinted = false;
  // The enclosing data bands with their row numbers.
  std::vector<std::pair<TfrxBand*, int>> FHBandNamesTree;
  TfrxBand* FKeepBand = nullptr;
  bool FKeepFooter = false;
  bool FKeeping = false;
  bool FKeepHeader = false;
  double FKeepCurY = 0;
  double FPrevFooterHeight = 0;
  TfrxXMLItem* FKeepOutline = nullptr;
  int FKeepPosition = 0;
  int FKeepAnchor = 0;
  bool FCallFromPHeader = false;
  TfrxNullBand* FOutputTo = nullptr;
  TfrxReportPage* FPage = nullptr;
  double FPageCurX = 0;
  TfrxBand* FStartNewPageBand = nullptr;
  // While the cells of vertical bands go onto their pages: repeated
  // headers are not shown there.
  bool FDontShowHeaders = false;
  std::vector<TfrxBand*> FVHeaderList;
  // The horizontal band whose cells are being made, and the counts of its
  // objects at which its cells go onto the next page (0 first, the whole
  // count last).
  TfrxBand* FVMasterBand = nullptr;
  std::vector<int> FVPageList;
  // The work the shift trees of this build took (kMaxShiftTreeWork at most).
  qint64 FShiftTreeWork = 0;
};
