#pragma once
// TfrxReport: the root of a report object tree. It owns every object of the
// tree (their platform owner), collects the problems met while loading or
// building in Errors, and lends its serializer to the objects it reads.
//
// It also owns the building engine and evaluates the expressions of its
// texts (Calc, in ReportCalc.cpp): a name is looked up as a data field, a
// system variable, a value the host gives through OnGetValue, a report or
// global variable, a script variable; anything else is compiled once into a
// function of the report's script and called.
//
//   TfrxPreviewPages pages(&report);         // the store of prepared pages
//   report.DataSets()->Add(orders);          // "Orders" for the expressions
//   report.OnGetValue = [](const String& Name, Variant& Value) { ... };
//   report.PrepareScript();                  // before every build
//   report.Engine()->Run();
//
// The host's way is ShowReport: it opens the preview window at once and
// builds the pages into it from a one-shot timer (PrepareReport). Every build
// saves the report into a snapshot first and loads it back afterwards, so
// nothing a build changes in the object tree survives it; the errors of the
// build are shown together when it ends (the silent mode decides how).
//
//   report.LoadFromFile("cash.fr3");         // false for a missing file
//   report.ShowReport(true);

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"
#include "report/Component.h"
#include "report/Interfaces.h"
#include "report/Options.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <functional>
#include <utility>

class QTimer;
class TCustomIniFile;
class TFiler;
class TfrxNameResolutions;
struct TfrxDirectNode;
struct TfrxKeptValue;
struct TfrxResolvedName;
class TfrxProgressWindow;
class TfrxCustomDatabase;
class TfrxCustomEngine;
class TfrxCustomPreview;
class TfrxCustomExportFilter;
class TfrxCustomPreviewPages;
class TfrxDrawText;
class TfrxExpressionCache;
class TfrxPreviewWindow;
class TfrxReportComponent;
class TfrxReportPage;
class TfrxStyles;
class TfrxVariables;
class TfrxWideStrings;
class TfrxView;
class TfsCustomVariable;
class TfsScript;

// A click on a view in the preview; Button 0 left, 1 right, 2 middle. A
// handler that changed the view sets Modified, and the page is stored again.
using TfrxClickObjectEvent = std::function<void(TfrxView* Sender, int Button, TShiftState Shift, bool& Modified)>;
using TfrxMouseOverObjectEvent = std::function<void(TfrxView* Sender)>;
using TfrxProgressEvent = std::function<void(TfrxReport* Sender, TfrxProgressType ProgressType, int Progress)>;

// The report's own events around each printed object, and its manual build.
using TfrxBeforePrintEvent = std::function<void(TfrxReportComponent* Sender)>;
using TfrxManualBuildEvent = std::function<void(TfrxComponent* Page)>;
// Loads the template TemplateName into Report in place of the file lookup.
using TfrxLoadTemplateEvent = std::function<void(TfrxReport* Report, const String& TemplateName)>;

// A function added by AddFunction was called: its name and arguments (var
// arguments written back from Params); returns its value.
using TfrxUserFunctionEvent = std::function<Variant(const String& MethodName, Variant& Params)>;

// What InheritFromTemplate does with an object of the report whose name the
// template has too: ask (imDefault), delete it, or rename it.
enum TfrxInheriteMode { imDefault, imDelete, imRename };
RTL_ENUM_INFO(TfrxInheriteMode, "imDefault", "imDelete", "imRename")

// The version text every report carries.
inline constexpr const char* frxVersionText = "4.12.13";
// Before each printed page, with the number of the copy being printed.
using TfrxPrintPageEvent = std::function<void(TfrxReportPage* Page, int CopyNo)>;
// A named connection of the report's options was found: its connection text.
using TfrxSetConnectionEvent = std::function<void(const String& ConnectionString)>;
// Before a database connection of the report connects (Connected may be
// turned off), and after it disconnected.
using TfrxBeforeConnectEvent = std::function<void(TfrxCustomDatabase* Sender, bool& Connected)>;
using TfrxAfterDisconnectEvent = std::function<void(TfrxCustomDatabase* Sender)>;

// The most templates a report inherits from one through another (each
// template's ParentReport naming the next): a longer chain is refused at
// the template past it, with a message.
constexpr int kMaxTemplateChain = 32;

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
  // Frees the objects (keeping those of a template), empties the data
  // sources, variables and styles, resets the options and the script.
  void Clear() override;
  // "Datasets", "Variables" and "Style": the three lists travel with the
  // report's attributes.
  void DefineProperties(TFiler* Filer) override;
  String GetDescription() const override;

  // ---- published settings
  // Published first: a load reads it before anything else, since it
  // loads the template under the report's own settings.
  // The template the report inherits from (a file name, relative to the
  // report's folder or the program's). Setting it loads the template; the
  // report then saves only what differs from it. Empty: nothing inherited.
  String ParentReport() const { return FParentReport; }
  void SetParentReport(const String& Value);
  RTL_PUBLISH(ParentReport)
  // Always "4.12.13": whatever is assigned, the setter puts it back.
  String Version() const { return FVersion; }
  void SetVersion(const String& Value);
  RTL_PUBLISH(Version)
  RTL_PROPERTY(bool, DotMatrixReport, false, )
  // Build first, with a progress window, then show the preview.
  RTL_PROPERTY(bool, OldStyleProgress, false, )
  RTL_PROPERTY(bool, ShowProgress, true, )
  RTL_PROPERTY(bool, StoreInDFM, true, )
  // The report's script source ("begin", "", "end." by default).
  TStrings* ScriptText() const;
  void SetScriptText(TStrings* Value);
  RTL_PUBLISH(ScriptText, .Stored(&TfrxReport::IsScriptTextStored))

  // ---- report files and templates (ReportFile.cpp)
  // Writes the report (a password in its shifted form); the preview control
  // is not written.
  void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false,
                    bool Streaming = false) override;
  // Reads the report; the host's preview and engine settings survive the
  // load except the few a file decides. The problems met are shown when the
  // load ends; a refused password leaves an empty report.
  void LoadFromStream(TStream* Stream) override;
  // Saves into a temporary file beside FileName and puts it in the old
  // file's place only when the whole report was written: a failed save
  // leaves the old file as it was.
  void SaveToFile(const String& FileName);
  // Clears the report and reads the file; false (and an empty report) for a
  // missing file unless ExceptionIfNotFound, which raises.
  bool LoadFromFile(const String& FileName, bool ExceptionIfNotFound = false);
  // The file the report was loaded from.
  RTL_PUBLIC_PROPERTY(String, FileName, String(), )
  // The loaded template copy, or none.
  TfrxReport* ParentReportObject() const { return FParentReportObject.get(); }
  // Turns the report into one that inherits from the template file
  // TemplName (ReportTemplate.cpp): the template's objects come first, the
  // report's own are merged into them (pages by name; an object whose name
  // the template has too is deleted or renamed, as InheriteMode says or the
  // user chooses in the conflict window), and the template's script follows
  // the report's own inside a comment. False, with the report as it was,
  // when the template is the report's own file or cannot be read, or the
  // user cancels.
  bool InheritFromTemplate(const String& TemplName, TfrxInheriteMode InheriteMode = imDefault);
  // True while the snapshot of a build is read back.
  bool Reloading() const { return FReloading; }
  // The program's folder with a trailing separator.
  String GetApplicationFolder() const;
  RTL_EVENT(TfrxLoadTemplateEvent, OnLoadTemplate)

  // The name of the object being built (error lines start with it).
  const String& CurObject() const { return FCurObject; }
  void SetCurObject(const String& Value);

  // ---- values and expressions (ReportCalc.cpp)
  // The value of an expression of the report's texts, compiled expressions
  // run in AScript's context (none: the report's script). A failure is added
  // to Errors (after the current object's name) and raised.
  Variant Calc(const String& Expr, TfsScript* AScript = nullptr);
  // The same for a call from a script: the failure is raised with
  // "clErrorInExp" in front and not listed.
  Variant CalcFromScript(const String& Expr);
  // The name chain without compiling: true when Expr named a value.
  bool DoGetValue(const String& Expr, Variant& Value);
  // The data source of DataSets known by Alias (any case), none when none.
  TfrxDataSet* GetDataset(const String& Alias) const;
  // Splits exactly `alias."field"`: the data source of the alias and the
  // field; anything longer or shaped otherwise gives none and an empty field.
  void GetDatasetAndField(const String& ComplexName, TfrxDataSet*& DataSet, String& Field) const;
  // The user name of a data source of DataSets; "(dataset is not included
  // in Report.DataSets)" for another one, empty for none.
  String GetAlias(TfrxDataSet* DataSet) const;
  // User names and objects of the data sources of DataSets (with OnlyDB
  // without the user-defined ones).
  void GetDataSetList(TStrings* List, bool OnlyDB = false) const;
  // The data sources a build may reach: the process's list when the global
  // list is used, else none.
  void GetActiveDataSetList(TStrings* List) const;
  // A script function (a declaration such as "function Tax(X: Extended):
  // Extended") whose calls OnUserFunction answers; it stays registered
  // across builds.
  void AddFunction(const String& FuncName, const String& Category = String(), const String& Description = String());
  TfrxUserFunctionEvent OnUserFunction;
  // Whether expressions that differ only in letter case are compiled apart.
  bool CaseSensitiveExpressions() const;
  void SetCaseSensitiveExpressions(bool Value);
  // Registers the report's objects, "Report", "Engine", "Outline", the
  // variables Value and Self and the functions Get, Set, IIF, SUM, AVG, MIN,
  // MAX and COUNT in the report's script, and empties the expression cache.
  bool PrepareScript();
  // The report's script, and the compiled expressions of the current build.
  TfsScript* Script() const { return FScript.get(); }
  TfrxExpressionCache* ExpressionCache() const { return FExpressionCache.get(); }
  // The value of the object being built ("Value" in expressions).
  Variant LocalValue() const;
  void SetLocalValue(const Variant& Value);
  // The object being built ("Self" in expressions).
  Variant SelfValue() const;
  void SetSelfValue(const Variant& Value);
  // Around each printed object: OnBeforePrint / OnAfterPrint, then the
  // object's script event.
  void DoBeforePrint(TfrxReportComponent* Obj);
  void DoAfterPrint(TfrxReportComponent* Obj);
  // Runs the script procedure named by an object's event property; a report
  // script is not run in this system, so nothing happens here (a descendant
  // that runs scripts answers it).
  virtual void DoNotifyEvent(TObject* Obj, const String& EventName, bool RunAlways = false);
  // The report variables and the system variables ("Date", "Time", "Page",
  // "Page#", "TotalPages", "TotalPages#", "Line", "Line#", "CopyName#").
  TfrxVariables* Variables() const { return FVariables.get(); }
  TStrings* SysVariables() const { return FSysVariables.get(); }
  RTL_PROPERTY(String, ScriptLanguage, QStringLiteral("RovaduDadudo"), )
  // Values only the host knows; asked before the report variables.
  RTL_EVENT(TfrxGetValueEvent, OnGetValue)
  RTL_EVENT(TfrxNewGetValueEvent, OnNewGetValue)
  TfrxBeforePrintEvent OnBeforePrint;
  TfrxBeforePrintEvent OnAfterPrint;
  // Builds a page's bands instead of the engine when assigned.
  TfrxManualBuildEvent OnManualBuild;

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
  // The report-level data source: every page is built once per its row.
  TfrxDataSet* DataSet() const { return FDataSet.DataSet(); }
  void SetDataSet(TfrxDataSet* Value) { FDataSet.SetDataSet(Value); }
  RTL_PUBLISH(DataSet)
  String DataSetName() const { return FDataSet.Name(); }
  void SetDataSetName(const String& Value) { FDataSet.SetName(Value, true); }
  RTL_PUBLISH(DataSetName)
  // The report's named text styles; none empties them, another collection
  // is copied and applied to the text objects.
  TfrxStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TfrxStyles* Value);
  // The report's own text layout object.
  TfrxDrawText* DrawText() const { return FDrawText.get(); }
  // The building engine (the report's own) and the store of prepared pages
  // the report works with (not owned here).
  // A host may put another engine in the report's place (not owned; nullptr
  // gives the report's own back).
  TfrxCustomEngine* Engine() const { return FOtherEngine ? FOtherEngine : FEngine.get(); }
  void SetEngine(TfrxCustomEngine* Value) { FOtherEngine = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  // A build was asked to stop; setting it also stops a running script.
  bool Terminated() const { return FTerminated; }
  void SetTerminated(bool Value);
  RTL_PUBLIC_PROPERTY(bool, Modified, false, )

  // ---- building and showing the prepared pages (ReportPreview.cpp) ----
  // The pages of the report (its direct children).
  TfrxComponent* Pages(int Index) const { return static_cast<TfrxComponent*>(Objects()->Items(Index)); }
  int PagesCount() const { return Objects()->Count(); }
  // Shows the report: with ClearLastReport the page store is emptied first;
  // the preview window opens at once and the pages are built into it as
  // soon as its modal loop runs. With OldStyleProgress the report is built first (with a progress
  // window) and nothing is shown when the build fails.
  void ShowReport(bool ClearLastReport = true);
  // The same, with the report's data made ready by Prepare (a statement
  // run) on another thread while the preview window is made and draws its
  // first picture; the build starts once Prepare has returned, the window's
  // events processed meanwhile (it cannot be closed then, as during a
  // build). Nothing else may touch Prepare's data until then. An exception
  // of Prepare closes the window without a build and is thrown again from
  // here once the window is gone. Without a modal preview window of its own
  // Prepare runs first, on this thread.
  void ShowReport(bool ClearLastReport, const std::function<void()>& Prepare);
  // The build is waiting for the data of ShowReport's Prepare.
  bool WaitingForData() const { return FWaitingForData; }
  // Shows the prepared pages: in the preview control of Preview when one is
  // set, else in a new preview window (modal unless PreviewOptions says
  // otherwise).
  void ShowPreparedReport();
  // The one-shot build timer is waiting.
  bool BuildPending() const;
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
  // Processes the window's events when they were last processed for a
  // build, a print or an export at least 20 ms ago (the engine's rows and
  // the pages' progress share that clock); a Cancel pressed meanwhile in the
  // progress window stops the work.
  void ProcessProgressEvents();
  // A message (or, with IsHint, a hint) for the open preview window.
  void SetProgressMessage(const String& Value, bool IsHint = false);
  // Raises OnClickObject or, with DblClick, OnDblClickObject.
  void DoPreviewClick(TfrxView* View, int Button, TShiftState Shift, bool& Modified, bool DblClick);
  // Prints the prepared pages on the current printer, or hands them to an
  // export filter (the page store does both); false when nothing was
  // printed or exported (no printer, a cancelled dialog, an error).
  bool Print();
  bool Export(TfrxCustomExportFilter* Filter);
  // Around a print run (also after a failed one), and before each page.
  RTL_EVENT(TNotifyEvent, OnPrintReport)
  RTL_EVENT(TNotifyEvent, OnAfterPrintReport)
  RTL_EVENT(TfrxPrintPageEvent, OnPrintPage)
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
  RTL_PROPERTY(String, IniFile, QStringLiteral("\\Software\\Velmora"), , .Stored(&TfrxReport::IsIniFileStored))
  RTL_EVENT(TfrxClickObjectEvent, OnClickObject)
  RTL_EVENT(TfrxClickObjectEvent, OnDblClickObject)
  RTL_EVENT(TfrxMouseOverObjectEvent, OnMouseOverObject)
  RTL_EVENT(TNotifyEvent, OnClosePreview)
  RTL_EVENT(TfrxProgressEvent, OnProgressStart)
  RTL_EVENT(TfrxProgressEvent, OnProgress)
  RTL_EVENT(TfrxProgressEvent, OnProgressStop)
  // Around a build: before the script is prepared, after a finished run.
  RTL_EVENT(TNotifyEvent, OnBeginDoc)
  RTL_EVENT(TNotifyEvent, OnEndDoc)
  // The preview window is made and initialised, not yet shown.
  RTL_EVENT(TNotifyEvent, OnPreview)
  // Events of the report's database connections and its script, kept with
  // the report for a host that handles them; nothing raises them here.
  RTL_EVENT(TfrxBeforeConnectEvent, OnBeforeConnect)
  RTL_EVENT(TfrxAfterDisconnectEvent, OnAfterDisconnect)
  RTL_EVENT(TNotifyEvent, OnAfterScriptCompile)
  // Gets the connection text of ReportOptions.ConnectionName from the
  // registry (nothing in the program handles it).
  TfrxSetConnectionEvent OnSetConnection;
  // Names of script procedures, stored with the report: its dialogs are run
  // (OnRunDialogs), a build starts and stops (OnStartReport, OnStopReport:
  // the engine asks for them around its run) and printing starts
  // (OnReportPrint: the print loop asks for it). Clear empties the first
  // three.
  RTL_PROPERTY(String, OnRunDialogs, String(), )
  RTL_PROPERTY(String, OnStartReport, String(), )
  RTL_PROPERTY(String, OnStopReport, String(), )
  RTL_PROPERTY(String, OnReportPrint, String(), )

 protected:
  // Names are checked and indexed in one hash lookup, so that loading a
  // report of many objects stays linear.
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;

 private:
  // Set for every object of every band: the name's characters are copied
  // into this text's own room, no shared text's count touched.
  String FCurObject;
  bool IsScriptTextStored() const;
  bool IsIniFileStored() const;
  void OnTimer();
  // Processes the events until the data of ShowReport's Prepare is ready;
  // false when Prepare failed.
  bool WaitForData();
  // The state of that data (pending, ready or failed), while there is one.
  std::function<int()> FDataReady;
  bool FWaitingForData = false;
  // The page store the report builds into, made through the preview
  // library's factory when the host gave none.
  TfrxCustomPreviewPages* EnsurePreviewPages();
  // The build's snapshot read back; the errors of the build are kept.
  void ReloadSnapshot(TStream* Snapshot);
  Variant CalcIn(const String& Expr, TfsScript* AScript, bool FromScript);
  // DoGetValue, giving the entry of Expr where the chain looked it up.
  bool DoGetValueIn(const String& Expr, Variant& Value, TfrxResolvedName*& Named);
  // Whether the value of the expression Named may be kept while the fields
  // it reads stay (TfrxKeptValue); found once an entry.
  bool FindKeeping(TfrxResolvedName& Named);
  // The read stamps of the fields a kept value reads and the stamps of
  // their slots, one for each of its reads; false when one of them cannot
  // tell.
  bool ReadStamps(const TfrxKeptValue& Kept, quint64* Stamps, quint64* SlotStamps);
  // Whether a kept value is still the expression's value.
  bool KeptCurrent(const TfrxKeptValue& Kept) const;
  // The value of a name that is a data field (its entry's DataSet and Field
  // set), Null converted by the engine's option.
  Variant FieldValue(TfrxResolvedName& Named);
  // A plain expression's part computed without the script (TfrxDirectNode).
  Variant DirectValue(const TfrxDirectNode& Node);
  // The script functions the report answers.
  Variant ScriptGet(const String& Name);
  Variant ScriptIIF(const Variant& Expr, const Variant& TrueValue, const Variant& FalseValue);
  Variant ScriptAggregate(const String& Name, const String& Expr, const Variant& Band, const Variant& Flags);
  // A macro argument's value: the text evaluated (empty: 0), else as given.
  Variant MacroArgument(const Variant& Arg);
  TfsScript* RunningScript() const;

  QHash<String, TComponent*> FNames;
  TOwnedPtr<TStringList> FErrors;
  TOwnedPtr<TfrxEngineOptions> FEngineOptions;
  TOwnedPtr<TfrxPreviewOptions> FPreviewOptions;
  TOwnedPtr<TfrxPrintOptions> FPrintOptions;
  TOwnedPtr<TfrxReportOptions> FReportOptions;
  TOwnedPtr<TfrxReportDataSets> FDataSets;
  TOwnedPtr<TfrxStyles> FStyles;
  TOwnedPtr<TfrxDrawText> FDrawText;
  TOwnedPtr<TfrxVariables> FVariables;
  TOwnedPtr<TStringList> FSysVariables;
  TOwnedPtr<TStringList> FDrillState;
  TOwnedPtr<TfsScript> FScript;
  TOwnedPtr<TfrxExpressionCache> FExpressionCache;
  TOwnedPtr<TfrxCustomEngine> FEngine;
  TfrxCustomEngine* FOtherEngine = nullptr;
  TfrxDataSetLink FDataSet{this};
  // The script's Value and Self after PrepareScript; the plain values before.
  TfsCustomVariable* FLocalVariable = nullptr;
  TfsCustomVariable* FSelfVariable = nullptr;
  Variant FLocalValue = Variant::Null();
  Variant FSelfValue = Variant::Null();
  // Report variables being evaluated (upper-case names): one met again
  // refers to itself.
  QSet<String> FVariablesInUse;
  // The names the name chain met: `alias."field"` split, its data source
  // and field kept while they stay as they were.
  TOwnedPtr<TfrxNameResolutions> FResolvedNames;
  // The entry of a name, its data source found under the data sources'
  // present names.
  TfrxResolvedName& FieldOf(const String& Name) const;
  // The lengths of the system variables' names (bit N: a name N long, bit
  // 63: one of 63 or more), kept as the list changes: an expression of no
  // such length is not looked up among them.
  quint64 FSysNameLengths = 0;
  bool FTerminated = false;
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
  TfrxCustomPreview* FPreview = nullptr;
  TfrxPreviewWindow* FPreviewForm = nullptr;
  // The window of the last modal preview, hidden, for the next one: a new
  // window's first picture writes megabytes of memory the system maps
  // afresh. Its component (told of the window's freeing) beside it.
  TfrxPreviewWindow* FKeptPreviewWindow = nullptr;
  TComponent* FKeptPreviewComponent = nullptr;
  // The kept window, no longer kept (nullptr without one).
  TfrxPreviewWindow* TakeKeptPreviewWindow();
  // Keeps Window for the next preview, or frees it when it cannot be kept.
  void KeepPreviewWindow(TfrxPreviewWindow* Window);
  TOwnedPtr<TfrxProgressWindow> FProgress;
  // When the events were last processed for the progress (not on every
  // page of a fast build).
  QElapsedTimer FProgressTimer;
  TOwnedPtr<TfrxCustomPreviewPages> FOwnedPreviewPages;
  TOwnedPtr<QTimer> FTimer;
  // Kept compactly: a report file may hold a script of millions of lines.
  TOwnedPtr<TfrxWideStrings> FScriptText;
  TOwnedPtr<TfrxReport> FParentReportObject;
  String FVersion = QLatin1StringView(frxVersionText);
  String FParentReport;
  // Template files being loaded, innermost last: a template that names one
  // of them again is refused, and so is one past kMaxTemplateChain.
  QStringList FTemplateChain;
  // Templates being loaded into this report now (one inside another).
  int FTemplateDepth = 0;
  // This report is the copy of a template: the template it names in turn is
  // not loaded again (its objects are copied whole).
  bool FTemplateCopy = false;
  // The template file a ParentReport value names (beside the report's file,
  // else in the program's folder).
  String TemplateFile(const String& Value) const;
  bool FReloading = false;
};

// Makes the report's object classes known by name (reports create their
// objects from the class names in their files). Every report does it once.
void frxRegisterReportClasses();

// Shows the errors of a load or build as the report's silent mode says:
// simMessageBoxes a message box (frxErrorMsg), simSilent nothing, simReThrow
// an exception with the text.
void frxCommonErrorHandler(TfrxReport* Report, const String& Text);
// The modal error box ("Error"), through the preview library's factory;
// nothing without it.
void frxErrorMsg(const String& Text);
// "The following error(s) have occured:", CR LF and the lines of Errors.
String frxErrorsText(TStrings* Errors);
// The password as a report file stores it (each character 10 codes lower,
// an escape for what the shift cannot store) and back.
String frxEncodePassword(const String& Password);
String frxDecodePassword(const String& Stored);
