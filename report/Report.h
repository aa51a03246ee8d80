#pragma once
// TfrxReport: the root of a report object tree. It owns every object of the
// tree (their platform owner), collects the problems met while loading or
// building in Errors, and lends its serializer to the objects it reads.

#include "platform/rtl/ShortCut.h"
#include "report/Component.h"
#include "report/Interfaces.h"
#include "report/Options.h"

#include <QHash>

class TCustomIniFile;
class TfrxCustomEngine;
class TfrxCustomPreview;
class TfrxCustomPreviewPages;
class TfrxDrawText;
class TfrxPreviewWindow;
class TfrxStyles;
class TfrxView;

// A click on a view in the preview; Button 0 left, 1 right, 2 middle. A
// handler that changed the view sets Modified, and the page is stored again.
using TfrxClickObjectEvent = std::function<void(TfrxView* Sender, int Button, TShiftState Shift, bool& Modified)>;
using TfrxMouseOverObjectEvent = std::function<void(TfrxView* Sender)>;
using TfrxProgressEvent = std::function<void(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress)>;

class TfrxReport : public TfrxComponent {
  RTL_CLASS(TfrxReport, TfrxComponent)
 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Problems of the last load or build, sorted, each once.
  TStringList* Errors() const { return FErrors.get(); }
  // The serializer reading into the report right now, or none.
  TfrxXMLSerializer* XMLSerializer() const { return FXMLSerializer; }
  void SetXMLSerializer(TfrxXMLSerializer* Value) { FXMLSerializer = Value; }
  // The component of the report named AName (any case), found through the
  // report's name index; nullptr when none.
  TComponent* FindNamed(const String& AName) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The name of the object being built (error lines start with it).
  RTL_PUBLIC_PROPERTY(String, CurObject, String(), )

  // The value of an expression of the report's texts. Names and
  // expressions are resolved by the building engine's resolution step;
  // until a report has it, evaluation raises.
  virtual Variant Calc(const String& Expr);
  // The value of the object being built ("Value" in expressions).
  const Variant& LocalValue() const { return FLocalValue; }
  void SetLocalValue(const Variant& Value) { FLocalValue = Value; }

  TfrxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TfrxEngineOptions* Value);
  RTL_PUBLISH(EngineOptions)
  TfrxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TfrxPreviewOptions* Value);
  RTL_PUBLISH(PreviewOptions)
  TfrxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TfrxPrintOptions* Value);
  RTL_PUBLISH(PrintOptions)
  TfrxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TfrxReportOptions* Value);
  RTL_PUBLISH(ReportOptions)
  // The data sources the report uses.
  TfrxReportDataSets* DataSets() const { return FDataSets.get(); }
  // The report's named text styles; none empties them, another collection
  // is copied and applied to the text objects.
  TfrxStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TfrxStyles* Value);
  // The report's own text layout object.
  TfrxDrawText* DrawText() const { return FDrawText.get(); }
  // The building engine and the store of prepared pages the report works
  // with (not owned here).
  TfrxCustomEngine* Engine() const { return FEngine; }
  void SetEngine(TfrxCustomEngine* Value) { FEngine = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  // A build was asked to stop.
  RTL_PUBLIC_PROPERTY(bool, Terminated, false, )
  RTL_PUBLIC_PROPERTY(bool, Modified, false, )

  // ---- building and showing the prepared pages (ReportPreview.cpp) ----
  // Builds the report into its page store with its engine; false when the
  // engine fails or errors were met (they are in Errors). A failed run
  // closes the preview window; an exception joins Errors and leaves the
  // window open with the pages built so far.
  bool PrepareReport(bool ClearLastReport = true);
  // The progress of a build (ptRunning, told by the page store), a print or
  // an export: raises the events and passes a build's progress on to the
  // preview control, with Progress as a 0-based page index.
  virtual void InternalOnProgressStart(TfrxProgressType ProgressType);
  virtual void InternalOnProgress(TfrxProgressType ProgressType, int Progress);
  virtual void InternalOnProgressStop(TfrxProgressType ProgressType);
  // A message (or, with IsHint, a hint) for the open preview window.
  void SetProgressMessage(const String& Value, bool IsHint = false);
  // Raises OnClickObject or, with DblClick, OnDblClickObject.
  void DoPreviewClick(TfrxView* View, int Button, TShiftState Shift, bool& Modified, bool DblClick);
  // Names of the drill-down groups shown expanded.
  TStringList* DrillState() const { return FDrillState.get(); }
  // The preview control showing the pages. A new control gets the report
  // and its page store and is initialised; the old one loses both.
  TfrxCustomPreview* Preview() const { return FPreview; }
  void SetPreview(TfrxCustomPreview* Value);
  // The preview window showing the pages now, or none.
  TfrxPreviewWindow* PreviewForm() const { return FPreviewForm; }
  void SetPreviewForm(TfrxPreviewWindow* Value) { FPreviewForm = Value; }
  // No designer is linked: nothing is designed and no page is accepted.
  bool DesignPreviewPage() { return false; }
  void DesignReport() {}
  // Where settings are kept: a path starting "\Software\" names registry
  // keys, anything else an INI file. The caller frees the result.
  std::unique_ptr<TCustomIniFile> GetIniFile() const;
  RTL_PUBLIC_PROPERTY(String, IniFile, QStringLiteral("\\Software\\Velmora"), )
  RTL_EVENT(TfrxClickObjectEvent, OnClickObject)
  RTL_EVENT(TfrxClickObjectEvent, OnDblClickObject)
  RTL_EVENT(TfrxMouseOverObjectEvent, OnMouseOverObject)
  RTL_EVENT(TNotifyEvent, OnClosePreview)
  RTL_EVENT(TfrxProgressEvent, OnProgressStart)
  RTL_EVENT(TfrxProgressEvent, OnProgress)
  RTL_EVENT(TfrxProgressEvent, OnProgressStop)

 protected:
  // Names are checked and indexed in one hash lookup, so that loading a
  // report of many objects stays linear.
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;

 private:
  QHash<String, TComponent*> FNames;
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TfrxEngineOptions> FEngineOptions;
  std::unique_ptr<TfrxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TfrxPrintOptions> FPrintOptions;
  std::unique_ptr<TfrxReportOptions> FReportOptions;
  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxStyles> FStyles;
  std::unique_ptr<TfrxDrawText> FDrawText;
  Variant FLocalValue = Variant::Null();
  TfrxCustomEngine* FEngine = nullptr;
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
  std::unique_ptr<TStringList> FDrillState;
  TfrxCustomPreview* FPreview = nullptr;
  TfrxPreviewWindow* FPreviewForm = nullptr;
};

// Makes the report's object classes known by name (reports create their
// objects from the class names in their files). Every report does it once.
void frxRegisterReportClasses();
