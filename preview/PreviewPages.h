#pragma once
// TfrxPreviewPages: the store of a report's prepared pages. It keeps no page
// objects: every page is an element of one XML document ("preparedreport"),
// and every object on it an element holding only what differs from a
// private copy of its design object (a source object, named by an alias).
// A page is rebuilt into objects when asked for (GetPage), and the last
// pages asked for stay in a small page cache. Pages from the third on can be
// moved to the document's temporary file once the text held in memory
// passes the engine option MaxMemSize (with UseFileCache).
//
//   TfrxPreviewPages pages(report);       // becomes report->PreviewPages()
//   pages.AddSourcePage(designPage);      // once, before its first page
//   pages.AddPage(designPage);
//   pages.AddObject(band);                // the band and its objects
//   TfrxReportPage* p = pages.GetPage(0); // valid until the next GetPage
//   pages.SaveToFile("act.fp3");          // the prepared-report file
//
// The outline (TfrxOutline), anchors and logical page numbers live in the
// same document; pictures in the picture cache.

#include "platform/rtl/OwnedPtr.h"
#include "preview/Dictionary.h"
#include "preview/PictureCache.h"
#include "report/Interfaces.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QUrl;
class TfrxXMLDocument;
class TfrxXMLItem;
class TfrxXMLSerializer;
class TfrxXMLTextBlocks;
struct TfrxComponentDescription;

class TfrxPreviewPages : public TfrxCustomPreviewPages {
  RTL_CLASS(TfrxPreviewPages, TfrxCustomPreviewPages)
 public:
  // Makes the outline; becomes the report's page store when it has none.
  explicit TfrxPreviewPages(TfrxReport* AReport);
  ~TfrxPreviewPages() override;

  int GetCount() override;
  TfrxReportPage* GetPage(int Index) override;
  QPoint GetPageSize(int Index) override;
  void Clear() override;
  void Initialize() override;
  void AddObject(TfrxComponent* Obj) override;
  void AddPage(TfrxReportPage* Page) override;
  void AddSourcePage(TfrxReportPage* Page) override;
  void AddToSourcePage(TfrxComponent* Obj) override;
  void BeginPass() override;
  void ClearFirstPassPages() override;
  void CutObjects(int APosition) override;
  void Finish() override;
  void IncLogicalPageNumber() override;
  void ResetLogicalPageNumber() override;
  void PasteObjects(double X, double Y) override;
  void ShiftAnchors(int From, int NewTop) override;
  void AddPicture(TfrxPictureView* Picture) override;
  bool BandExists(TfrxBand* Band) override;
  int GetCurPosition() override;
  int GetAnchorCurPosition() override;
  double GetLastY(double ColumnPosition = 0) override;
  int GetLogicalPageNo() override;
  int GetLogicalTotalPages() override;
  void AddEmptyPage(int Index) override;
  void DeletePage(int Index) override;
  void ModifyPage(int Index, TfrxReportPage* Page) override;
  void DrawPage(int Index, QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  void AddFrom(TfrxReport* Report) override;
  void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false) override;
  void SaveToStream(TStream* Stream) override;
  bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false) override;
  void SaveToFile(const String& FileName) override;
  // Prints on the current printer (after the print dialog unless the print
  // options say otherwise); false when nothing was printed: no printer, a
  // cancelled dialog, a printer that is not valid, a stopped job.
  bool Print() override;
  // Hands the pages to an export filter (TfrxCustomExportFilter); false
  // when its dialog was cancelled, it would not start, the export was
  // stopped or failed (the error joins the report's errors and is shown).
  bool Export(TObject* Filter) override;
  // The mouse over page Index, drawn with its top-left corner at (OffsetX,
  // OffsetY) at Scale: hints, cursor and status text of the object under
  // it; with Click its hyperlink ("@3" a page, "#name" an anchor, web and
  // mail addresses), the report's click events and drill-down groups.
  // True when an object was under the mouse.
  bool ObjectOver(int Index, int X, int Y, int Button, int Shift, double Scale, int OffsetX, int OffsetY, bool Click,
                  int& Cursor, bool DBClick) override;

  // Anchors: named positions on pages.
  void AddAnchor(const String& Text) override;
  // The last anchor of that text (any case), or none.
  TfrxXMLItem* FindAnchor(const String& Text);
  // Its page, 1-based; 1 when there is no such anchor.
  int GetAnchorPage(const String& Text) override;

  // Empties the page cache (every change of pages does).
  void ClearPageCache();
  void ClearSourcePages();
  TfrxXMLItem* CurXMLPage();
  // The source object of an alias, or none.
  TfrxComponent* GetObject(const String& Alias) const { return FDictionary->GetObject(Alias); }
  // The source page made from a report page: its paper becomes a custom
  // size of Width x Height pixels.
  void UpdatePageDimensions(TfrxReportPage* Page, double Width, double Height);

  // Counts the changes of the pages' content while they are built: every
  // object written, cut and pasted. A view that drew the page being built
  // compares it once the page is whole, to tell whether it changed since.
  unsigned ContentChanges() const { return FContentChanges; }
  // Keys of the page cache, first entry first.
  std::vector<int> PageCacheKeys() const;
  TfrxDictionary* Dictionary() const { return FDictionary.get(); }
  TfrxPictureCache* PictureCache() const { return FPictureCache.get(); }
  const std::vector<std::unique_ptr<TfrxReportPage>>& SourcePages() const { return FSourcePages; }
  TfrxXMLDocument* XMLDoc() const { return FXMLDoc.get(); }
  int XMLSize() const { return FXMLSize; }
  RTL_PUBLIC_PROPERTY(int, CopyNo, 0, )
  RTL_PUBLIC_PROPERTY(double, PrintScale, 1, )
  // Written into and read from the prepared-report file's "report" element.
  RTL_PUBLIC_PROPERTY(bool, DotMatrixReport, false, )

 private:
  // Building.
  void WriteObject(TfrxXMLItem* Parent, TfrxComponent* C, bool IsOriginalPage);
  void UnloadPages();
  int SourcePageIndex(TfrxReportPage* Page) const;
  // A page element's source page index ("page12" gives 12), -1 for a full page.
  static int DeltaPageIndex(const String& Name);
  TfrxReportPage* BuildPage(TfrxXMLItem* Item);
  // Reads the objects of a page element into Owner, through one serializer
  // for the whole page.
  void DoObjects(TfrxXMLItem* Item, TfrxComponent* Owner, TfrxXMLSerializer& Serializer);
  bool FinalPass() const;
  // A page of the cache handed over to the caller (built when missing), and
  // given back unless pages changed meanwhile: the page stays valid while
  // the caller's handlers build other pages.
  std::unique_ptr<TfrxReportPage> TakePage(int Index);
  void ReturnPage(int Index, std::unique_ptr<TfrxReportPage> Page, unsigned Generation);
  bool EngineRunning() const;
  TfrxXMLItem* PagesItem();
  TfrxXMLItem* LogicalPage(int Index);
  TfrxXMLItem* Child(const char* Name);

  // The prepared-report file.
  void BeforeSave();
  void AfterLoad();
  void FillDictionary();
  // Checks a page element against the source pages, the dictionary and the
  // picture cache; a damaged one raises "Invalid file format".
  void CheckPage(TfrxXMLItem* Page);
  void CheckObjects(TfrxXMLItem* Item);
  void CheckOutline(TfrxXMLItem* Item);

  bool FAllowPartialLoading = false;
  TOwnedPtr<TfrxDictionary> FDictionary;
  int FFirstObjectIndex = 0;
  int FFirstPageIndex = -1;
  int FFirstOutlineIndex = 0;
  int FLogicalPageN = 0;
  std::vector<std::pair<int, std::unique_ptr<TfrxReportPage>>> FPageCache;
  TfrxXMLItem* FPagesItem = nullptr;
  TOwnedPtr<TfrxPictureCache> FPictureCache;
  std::vector<std::unique_ptr<TfrxReportPage>> FSourcePages;
  // The source objects' descriptions (BaseName) split once, for every page
  // built from them; an entry holds the text it was split from.
  std::unordered_map<const TfrxComponent*, std::pair<String, std::unique_ptr<TfrxComponentDescription>>> FDescriptions;
  // The source pages saved as Assign saves them (without their objects), by
  // source page index: every page built after the build copies its source
  // page from here instead of saving it again. Emptied whenever the source
  // pages change; not used while the engine runs.
  std::vector<QByteArray> FSourcePagesSaved;
  TStream* FTempStream = nullptr;
  TOwnedPtr<TfrxXMLDocument> FXMLDoc;
  // The texts of the objects written into the pages, end to end.
  TOwnedPtr<TfrxXMLTextBlocks> FTextBlocks;
  int FXMLSize = 0;
  double FLastY = 0;
  // Pages of a partly loaded file not checked yet.
  bool FCheckOnLoad = false;
  // Counts the times the page cache was emptied.
  unsigned FCacheGeneration = 0;
  unsigned FContentChanges = 0;
};

// Opens a hyperlink of a report object that leads neither to a page nor to
// an anchor: only http and https addresses with a host and mailto
// addresses go to the opener; anything else is refused (false). The opener
// is the desktop's (QDesktopServices) unless replaced.
bool frxOpenURL(const String& URL);
extern std::function<bool(const QUrl& Url)> frxUrlOpener;
