/*
 * Gives the abstract bases their bodies: operations an implementation has to supply raise an error
 * through one helper, and the few that work on the base rely on links to the report or the page
 * store. Those links are plain pointers, tested before use, so a base without a report answers
 * quietly. Export filters enter a global registry on construction and leave it on destruction. The
 * outline finds its engine through the page store, so the store must be linked to an engine first.
 */
#include "report/Interfaces.h"

#include "report/Options.h"
#include "report/Registries.h"
#include "report/Report.h"
#include "report/ReportConsts.h"

namespace {

// The noreturn mark is what lets the bodies below that return a value end without a return
// statement. Name is the method's own name and goes into the message, so keep the two in step when
// renaming.
[[noreturn]] void Abstract(const char* Name) { RaiseMsg<EAbstractError>(SfrxAbstractError, QLatin1StringView(Name)); }

}  // namespace

// ---- engine ---------------------------------------------------------------------

TfrxCustomEngine::TfrxCustomEngine(TfrxReport* AReport) : FReport(AReport), FNotifyList(std::make_unique<TList>()) {}
// Only the notify list is owned; the report is a plain pointer and outlives or precedes the engine
// on its own terms.
TfrxCustomEngine::~TfrxCustomEngine() = default;

// GetPageHeight and BreakAllKeep have defaults in the class and may be left alone; the methods
// from here to Run must be overridden before they are called.
void TfrxCustomEngine::EndPage() { Abstract("EndPage"); }
void TfrxCustomEngine::NewColumn() { Abstract("NewColumn"); }
void TfrxCustomEngine::NewPage() { Abstract("NewPage"); }
// A derived class that overrides just one of the two ShowBand overloads hides the other for calls
// made through that class.
void TfrxCustomEngine::ShowBand(TfrxBand*) { Abstract("ShowBand"); }
void TfrxCustomEngine::ShowBand(TClass) { Abstract("ShowBand"); }
double TfrxCustomEngine::HeaderHeight() { Abstract("HeaderHeight"); }
double TfrxCustomEngine::FooterHeight() { Abstract("FooterHeight"); }
double TfrxCustomEngine::FreeSpace() { Abstract("FreeSpace"); }
Variant TfrxCustomEngine::GetAggregateValue(const String&, const String&, TfrxBand*, int) {
  Abstract("GetAggregateValue");
}
// Raising keeps a missing implementation apart from a build that ran and returned false.
bool TfrxCustomEngine::Run() { Abstract("Run"); }

// Read from the report's options at each call, so a change there takes effect at once; false
// without a report.
bool TfrxCustomEngine::DoublePass() const { return FReport && FReport->EngineOptions()->DoublePass(); }

void TfrxCustomEngine::ShowBandByName(const String& BandName) {
  if (!FReport) return;
  // A name that is not found shows nothing and raises nothing. The call is virtual, so the
  // implementation's ShowBand does the work.
  if (auto* band = reinterpret_cast<TfrxBand*>(FReport->FindObject(BandName))) ShowBand(band);
}

void TfrxCustomEngine::StopReport() {
  // Only sets a flag on the report and returns; nothing is unwound here.
  if (FReport) FReport->SetTerminated(true);
}

// ---- outline ------------------------------------------------------------------------

int TfrxCustomOutline::GetCount() { Abstract("GetCount"); }
void TfrxCustomOutline::AddItem(const String&, int) { Abstract("AddItem"); }
void TfrxCustomOutline::LevelDown(int) { Abstract("LevelDown"); }
void TfrxCustomOutline::LevelRoot() { Abstract("LevelRoot"); }
void TfrxCustomOutline::LevelUp() { Abstract("LevelUp"); }
// Raises before Text, Page or Top is written, so a caller that catches the error still has its old
// values.
void TfrxCustomOutline::GetItem(int, String&, int&, int&) { Abstract("GetItem"); }
void TfrxCustomOutline::ShiftItems(TfrxXMLItem*, int) { Abstract("ShiftItems"); }
TfrxXMLItem* TfrxCustomOutline::GetCurPosition() { Abstract("GetCurPosition"); }
// Looked up on each call instead of being stored, so the outline follows when the store is given
// another engine.
TfrxCustomEngine* TfrxCustomOutline::Engine() const { return FPreviewPages ? FPreviewPages->Engine() : nullptr; }

// ---- prepared pages ------------------------------------------------------------------

TfrxCustomPreviewPages::TfrxCustomPreviewPages(TfrxReport* AReport) : FReport(AReport) {}
// The outline goes when this base is destroyed, after the derived store's own destructor has run.
// An outline's destructor must therefore not call back into the store's overrides.
TfrxCustomPreviewPages::~TfrxCustomPreviewPages() = default;

int TfrxCustomPreviewPages::GetCount() { Abstract("GetCount"); }
TfrxReportPage* TfrxCustomPreviewPages::GetPage(int) { Abstract("GetPage"); }
QPoint TfrxCustomPreviewPages::GetPageSize(int) { Abstract("GetPageSize"); }
void TfrxCustomPreviewPages::Clear() { Abstract("Clear"); }
void TfrxCustomPreviewPages::Initialize() { Abstract("Initialize"); }
void TfrxCustomPreviewPages::AddObject(TfrxComponent*) { Abstract("AddObject"); }
void TfrxCustomPreviewPages::AddPage(TfrxReportPage*) { Abstract("AddPage"); }
void TfrxCustomPreviewPages::AddSourcePage(TfrxReportPage*) { Abstract("AddSourcePage"); }
void TfrxCustomPreviewPages::AddToSourcePage(TfrxComponent*) { Abstract("AddToSourcePage"); }
void TfrxCustomPreviewPages::BeginPass() { Abstract("BeginPass"); }
void TfrxCustomPreviewPages::ClearFirstPassPages() { Abstract("ClearFirstPassPages"); }
void TfrxCustomPreviewPages::CutObjects(int) { Abstract("CutObjects"); }
void TfrxCustomPreviewPages::Finish() { Abstract("Finish"); }
void TfrxCustomPreviewPages::IncLogicalPageNumber() { Abstract("IncLogicalPageNumber"); }
void TfrxCustomPreviewPages::ResetLogicalPageNumber() { Abstract("ResetLogicalPageNumber"); }
void TfrxCustomPreviewPages::PasteObjects(double, double) { Abstract("PasteObjects"); }
void TfrxCustomPreviewPages::ShiftAnchors(int, int) { Abstract("ShiftAnchors"); }
void TfrxCustomPreviewPages::AddPicture(TfrxPictureView*) { Abstract("AddPicture"); }
bool TfrxCustomPreviewPages::BandExists(TfrxBand*) { Abstract("BandExists"); }
int TfrxCustomPreviewPages::GetCurPosition() { Abstract("GetCurPosition"); }
int TfrxCustomPreviewPages::GetAnchorCurPosition() { Abstract("GetAnchorCurPosition"); }
// The default argument of 0 is chosen by the static type of the caller's pointer, so an override
// should declare the same one.
double TfrxCustomPreviewPages::GetLastY(double) { Abstract("GetLastY"); }
int TfrxCustomPreviewPages::GetLogicalPageNo() { Abstract("GetLogicalPageNo"); }
int TfrxCustomPreviewPages::GetLogicalTotalPages() { Abstract("GetLogicalTotalPages"); }
void TfrxCustomPreviewPages::AddEmptyPage(int) { Abstract("AddEmptyPage"); }
void TfrxCustomPreviewPages::DeletePage(int) { Abstract("DeletePage"); }
void TfrxCustomPreviewPages::ModifyPage(int, TfrxReportPage*) { Abstract("ModifyPage"); }
void TfrxCustomPreviewPages::DrawPage(int, QPainter*, double, double, double, double) { Abstract("DrawPage"); }
bool TfrxCustomPreviewPages::ObjectOver(int, int, int, int, int, double, int, int, bool, int&, bool) {
  Abstract("ObjectOver");
}
void TfrxCustomPreviewPages::AddFrom(TfrxReport*) { Abstract("AddFrom"); }
void TfrxCustomPreviewPages::LoadFromStream(TStream*, bool) { Abstract("LoadFromStream"); }
void TfrxCustomPreviewPages::SaveToStream(TStream*) { Abstract("SaveToStream"); }
// The base raises even when ExceptionIfNotFound is false, as that flag speaks of a missing file
// and not of a missing implementation.
bool TfrxCustomPreviewPages::LoadFromFile(const String&, bool) { Abstract("LoadFromFile"); }
void TfrxCustomPreviewPages::SaveToFile(const String&) { Abstract("SaveToFile"); }
bool TfrxCustomPreviewPages::Print() { Abstract("Print"); }
bool TfrxCustomPreviewPages::Export(TObject*) { Abstract("Export"); }

// ---- export filters --------------------------------------------------------------------

TfrxCustomExportFilter::TfrxCustomExportFilter(TComponent* AOwner) : TfrxCustomExportFilter(AOwner, false) {}

TfrxCustomExportFilter::TfrxCustomExportFilter(TComponent* AOwner, bool NoRegister)
    : TComponent(AOwner), FNoRegister(NoRegister) {
  // The filter is registered while its derived constructor has yet to run, so code reached from
  // Register must not rely on overrides.
  if (!FNoRegister) frxExportFilters()->Register(this);
}

// The filter has no owner, so the caller must delete it.
TfrxCustomExportFilter* TfrxCustomExportFilter::CreateNoRegister() { return new TfrxCustomExportFilter(nullptr, true); }

TfrxCustomExportFilter::~TfrxCustomExportFilter() {
  // The same flag decides both ends, so a filter that never registered is not taken out either.
  if (!FNoRegister) frxExportFilters()->Unregister(this);
}

int TfrxCustomExportFilter::ShowModal() { return 1; }  // OK
// The one export step without a default: Start accepts, and Finish, StartPage and FinishPage do
// nothing unless overridden.
void TfrxCustomExportFilter::ExportObject(TfrxComponent*) { Abstract("ExportObject"); }

// ---- designers ----------------------------------------------------------------------------

TfrxCustomDesigner::TfrxCustomDesigner(TComponent* AOwner, bool IsPreviewDesigner, TfrxReport* AReport)
    : TComponent(AOwner),
      FReport(AReport),
      FIsPreviewDesigner(IsPreviewDesigner),
      FObjects(std::make_unique<TList>()),
      FSelectedObjects(std::make_unique<TList>()) {}

TfrxCustomDesigner::~TfrxCustomDesigner() = default;

void TfrxCustomDesigner::SetModified(bool Value) {
  FModified = Value;
  // Works one way only: clearing the designer's flag leaves the report marked as modified.
  if (Value && FReport) FReport->SetModified(true);
}

bool TfrxCustomDesigner::InsertExpression(String&) { Abstract("InsertExpression"); }
void TfrxCustomDesigner::Lock() { Abstract("Lock"); }
void TfrxCustomDesigner::ReloadPages(int) { Abstract("ReloadPages"); }
void TfrxCustomDesigner::ReloadReport() { Abstract("ReloadReport"); }
void TfrxCustomDesigner::UpdateDataTree() { Abstract("UpdateDataTree"); }
void TfrxCustomDesigner::UpdatePage() { Abstract("UpdatePage"); }

// One entry for each class that the header declares with RTL_CLASS; TfrxCustomPreview is a plain
// interface and has none.
RTL_CLASS_IMPL(TfrxCustomEngine)
RTL_CLASS_IMPL(TfrxCustomOutline)
RTL_CLASS_IMPL(TfrxCustomPreviewPages)
RTL_CLASS_IMPL(TfrxCustomExportFilter)
RTL_CLASS_IMPL(TfrxCustomDesigner)
