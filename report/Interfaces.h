#pragma once
// The collaborators the report talks to only through abstract bases: the
// building engine, the store of prepared pages, the outline of a prepared
// report and the preview control, plus the extension points for export
// filters and designers (none of which this system implements).
//
// The report owns one engine and one page store and links them both ways;
// the page store owns its outline. An operation that an implementation must
// supply raises EAbstractError when called on the base.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "report/Utils.h"

#include <QPoint>

#include <functional>

class QPainter;
class TfrxBand;
class TfrxComponent;
class TfrxCustomPreviewPages;
class TfrxPictureView;
class TfrxReport;
class TfrxReportPage;
class TfrxXMLItem;

using TfrxRunDialogsEvent = std::function<void(TfrxReportPage* Page, bool& Result)>;

class TfrxCustomEngine : public TPersistent {
  RTL_CLASS(TfrxCustomEngine, TPersistent)
 public:
  explicit TfrxCustomEngine(TfrxReport* AReport);
  ~TfrxCustomEngine() override;

  virtual double GetPageHeight() { return FPageHeight; }
  virtual void EndPage();
  // Ends every open keep-together group.
  virtual void BreakAllKeep() {}
  virtual void NewColumn();
  virtual void NewPage();
  virtual void ShowBand(TfrxBand* Band);
  virtual void ShowBand(TClass BandClass);
  virtual double HeaderHeight();
  virtual double FooterHeight();
  virtual double FreeSpace();
  virtual Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band, int Flags);
  // Builds the report into the page store; true on success.
  virtual bool Run();

  bool DoublePass() const;
  void ShowBandByName(const String& BandName);
  // Asks the running build to stop.
  void StopReport();

  RTL_PROPERTY(int, CurColumn, 0, )
  RTL_PROPERTY(int, CurVColumn, 0, )
  RTL_PUBLIC_PROPERTY(int, CurLine, 0, )
  RTL_PUBLIC_PROPERTY(int, CurLineThrough, 0, )
  RTL_PROPERTY(double, CurX, 0, )
  RTL_PROPERTY(double, CurY, 0, )
  RTL_PROPERTY(bool, FinalPass, false, )
  RTL_PROPERTY(double, PageHeight, 0, )
  RTL_PROPERTY(double, PageWidth, 0, )
  RTL_PROPERTY(TDateTime, StartDate, 0, , .Type(TypeInfoDateTime()))
  RTL_PROPERTY(TDateTime, StartTime, 0, , .Type(TypeInfoDateTime()))
  RTL_PROPERTY(int, TotalPages, 0, )
  RTL_PROPERTY(bool, SecondScriptCall, false, )
  RTL_PUBLIC_PROPERTY(bool, Running, false, )
  // The last run was cut short by a stop request: its pages are incomplete.
  RTL_PUBLIC_PROPERTY(bool, Stopped, false, )
  RTL_PUBLIC_PROPERTY(TfrxCustomPreviewPages*, PreviewPages, nullptr, )
  TfrxReport* Report() const { return FReport; }
  TList* NotifyList() const { return FNotifyList.get(); }
  TfrxRunDialogsEvent OnRunDialog;

 private:
  TfrxReport* FReport;
  TOwnedPtr<TList> FNotifyList;
};

class TfrxCustomOutline : public TPersistent {
  RTL_CLASS(TfrxCustomOutline, TPersistent)
 public:
  explicit TfrxCustomOutline(TfrxCustomPreviewPages* APreviewPages) : FPreviewPages(APreviewPages) {}

  virtual int GetCount();
  virtual void AddItem(const String& Text, int Top);
  virtual void LevelDown(int Index);
  virtual void LevelRoot();
  virtual void LevelUp();
  virtual void GetItem(int Index, String& Text, int& Page, int& Top);
  virtual void ShiftItems(TfrxXMLItem* From, int NewTop);
  virtual TfrxXMLItem* GetCurPosition();

  TfrxCustomEngine* Engine() const;
  int Count() { return GetCount(); }
  TfrxXMLItem* CurItem() const { return FCurItem; }
  void SetCurItem(TfrxXMLItem* Value) { FCurItem = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }

 private:
  TfrxXMLItem* FCurItem = nullptr;
  TfrxCustomPreviewPages* FPreviewPages;
};

enum TfrxAddPageAction { apWriteOver, apAdd };

class TfrxCustomPreviewPages : public TObject {
  RTL_CLASS(TfrxCustomPreviewPages, TObject)
 public:
  // The store makes its own outline (the implementation's).
  explicit TfrxCustomPreviewPages(TfrxReport* AReport);
  ~TfrxCustomPreviewPages() override;

  virtual int GetCount();
  virtual TfrxReportPage* GetPage(int Index);
  virtual QPoint GetPageSize(int Index);
  virtual void Clear();
  virtual void Initialize();
  virtual void AddObject(TfrxComponent* Obj);
  virtual void AddPage(TfrxReportPage* Page);
  virtual void AddSourcePage(TfrxReportPage* Page);
  virtual void AddToSourcePage(TfrxComponent* Obj);
  virtual void BeginPass();
  virtual void ClearFirstPassPages();
  virtual void CutObjects(int APosition);
  virtual void Finish();
  virtual void IncLogicalPageNumber();
  virtual void ResetLogicalPageNumber();
  virtual void PasteObjects(double X, double Y);
  virtual void ShiftAnchors(int From, int NewTop);
  // Named positions on pages: an anchor at the current position, and the
  // page (1-based) of the last anchor of a text; 1 for one never added.
  virtual void AddAnchor(const String& Text) {}
  virtual int GetAnchorPage(const String& Text) { return 1; }
  virtual void AddPicture(TfrxPictureView* Picture);
  virtual bool BandExists(TfrxBand* Band);
  virtual int GetCurPosition();
  virtual int GetAnchorCurPosition();
  virtual double GetLastY(double ColumnPosition = 0);
  virtual int GetLogicalPageNo();
  virtual int GetLogicalTotalPages();
  virtual void AddEmptyPage(int Index);
  virtual void DeletePage(int Index);
  virtual void ModifyPage(int Index, TfrxReportPage* Page);
  // The source page made from a report page gets a custom paper of Width x
  // Height pixels (pages of endless size end at their content).
  virtual void UpdatePageDimensions(TfrxReportPage* Page, double Width, double Height) {}
  virtual void DrawPage(int Index, QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  virtual bool ObjectOver(int Index, int X, int Y, int Button, int Shift, double Scale, int OffsetX, int OffsetY,
                          bool Click, int& Cursor, bool DBClick);
  virtual void AddFrom(TfrxReport* Report);
  virtual void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false);
  virtual void SaveToStream(TStream* Stream);
  virtual bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false);
  virtual void SaveToFile(const String& FileName);
  virtual bool Print();
  virtual bool Export(TObject* Filter);

  int Count() { return GetCount(); }
  TfrxReportPage* Page(int Index) { return GetPage(Index); }
  QPoint PageSize(int Index) { return GetPageSize(Index); }
  RTL_PUBLIC_PROPERTY(TfrxAddPageAction, AddPageAction, apWriteOver, )
  RTL_PUBLIC_PROPERTY(int, CurPage, 0, )
  RTL_PUBLIC_PROPERTY(int, CurPreviewPage, 0, )
  RTL_PUBLIC_PROPERTY(TfrxCustomEngine*, Engine, nullptr, )
  RTL_PUBLIC_PROPERTY(int, FirstPage, 0, )
  TfrxCustomOutline* Outline() const { return FOutline.get(); }
  TfrxReport* Report() const { return FReport; }

 protected:
  // The implementation gives the store its outline.
  void SetOutline(std::unique_ptr<TfrxCustomOutline> Value) { FOutline = std::move(Value); }

 private:
  TOwnedPtr<TfrxCustomOutline> FOutline;
  TfrxReport* FReport;
};

enum TfrxProgressType { ptRunning, ptExporting, ptPrinting };

// What a preview control offers the report. The preview library's control
// derives from its control class and from this interface.
class TfrxCustomPreview {
 public:
  virtual ~TfrxCustomPreview() = default;
  virtual void Init() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void RefreshReport() = 0;
  virtual void InternalOnProgressStart(TObject* Sender, TfrxProgressType ProgressType, int Progress) = 0;
  virtual void InternalOnProgress(TObject* Sender, TfrxProgressType ProgressType, int Progress) = 0;
  virtual void InternalOnProgressStop(TObject* Sender, TfrxProgressType ProgressType, int Progress) = 0;
  // What the prepared pages ask of the preview when the user points at or
  // clicks their objects: the current page (1-based), moving to a page and
  // a position on it, the hint of the object under the mouse (Show false
  // hides it) and repainting after a page changed.
  virtual int GetPageNo() const = 0;
  virtual void SetPageNo(int Value) = 0;
  virtual void SetPosition(int PageN, int Top) = 0;
  virtual void SetObjectHint(const String& Hint, bool Show) = 0;
  virtual void InvalidatePages() = 0;

  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  bool UseReportHints() const { return FUseReportHints; }
  void SetUseReportHints(bool Value) { FUseReportHints = Value; }

 private:
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxReport* FReport = nullptr;
  bool FUseReportHints = false;
};

// An export filter: registered in the export-filter registry while it lives
// (unless created unregistered).
class TfrxCustomExportFilter : public TComponent {
  RTL_CLASS(TfrxCustomExportFilter, TComponent)
 public:
  explicit TfrxCustomExportFilter(TComponent* AOwner);
  // The same, not registered.
  static TfrxCustomExportFilter* CreateNoRegister();
  ~TfrxCustomExportFilter() override;

  virtual String GetDescription() const { return String(); }
  virtual int ShowModal();
  virtual bool Start() { return true; }
  virtual void ExportObject(TfrxComponent* Obj);
  virtual void Finish() {}
  virtual void FinishPage(TfrxReportPage* Page, int Index) {}
  virtual void StartPage(TfrxReportPage* Page, int Index) {}

  RTL_PROPERTY(bool, ShowDialog, true, )
  RTL_PROPERTY(String, FileName, String(), )
  RTL_PROPERTY(bool, ExportNotPrintable, false, )
  RTL_PROPERTY(bool, UseFileCache, true, )
  RTL_PROPERTY(String, DefaultPath, String(), )
  RTL_PROPERTY(bool, ShowProgress, true, )
  RTL_PROPERTY(bool, OverwritePrompt, false, )
  RTL_PROPERTY(TDateTime, CreationTime, 0, , .Type(TypeInfoDateTime()))
  RTL_PROPERTY(bool, DataOnly, false, )
  RTL_EVENT(TNotifyEvent, OnBeginExport)
  RTL_PUBLIC_PROPERTY(bool, CurPage, false, )
  RTL_PUBLIC_PROPERTY(String, PageNumbers, String(), )
  RTL_PUBLIC_PROPERTY(TfrxReport*, Report, nullptr, )
  RTL_PUBLIC_PROPERTY(TStream*, Stream, nullptr, )
  RTL_PUBLIC_PROPERTY(bool, SlaveExport, false, )
  RTL_PUBLIC_PROPERTY(String, DefaultExt, String(), )
  RTL_PUBLIC_PROPERTY(String, FilterDesc, String(), )
  RTL_PUBLIC_PROPERTY(bool, SuppressPageHeadersFooters, false, )
  RTL_PUBLIC_PROPERTY(String, Title, String(), )
  bool NoRegister() const { return FNoRegister; }
  TStrings* Files() const { return FFiles.get(); }

 private:
  TfrxCustomExportFilter(TComponent* AOwner, bool NoRegister);
  bool FNoRegister = false;
  TOwnedPtr<TStringList> FFiles;
};

// A report designer (none in this system).
class TfrxCustomDesigner : public TComponent {
  RTL_CLASS(TfrxCustomDesigner, TComponent)
 public:
  TfrxCustomDesigner(TComponent* AOwner, bool IsPreviewDesigner, TfrxReport* AReport);
  ~TfrxCustomDesigner() override;

  virtual bool InsertExpression(String& Expr);
  virtual void Lock();
  virtual void ReloadPages(int Index);
  virtual void ReloadReport();
  virtual void UpdateDataTree();
  virtual void UpdatePage();

  bool Modified() const { return FModified; }
  // Marks the report modified as well.
  void SetModified(bool Value);
  TfrxComponent* Page() const { return FPage; }
  void SetPage(TfrxComponent* Value) { FPage = Value; }
  TfrxReport* Report() const { return FReport; }
  bool IsPreviewDesigner() const { return FIsPreviewDesigner; }
  TList* Objects() const { return FObjects.get(); }
  TList* SelectedObjects() const { return FSelectedObjects.get(); }
  RTL_PUBLIC_PROPERTY(String, MemoFontName, String(), )
  RTL_PUBLIC_PROPERTY(int, MemoFontSize, 0, )
  RTL_PUBLIC_PROPERTY(bool, UseObjectFont, false, )

 private:
  TfrxReport* FReport;
  bool FIsPreviewDesigner;
  bool FModified = false;
  TOwnedPtr<TList> FObjects;
  TOwnedPtr<TList> FSelectedObjects;
  TfrxComponent* FPage = nullptr;
};
