/*
 * Resets and copies a report's option objects and keeps the list of data sources the report uses.
 * Engine, preview and print options copy a source of their own class setter by setter and hand
 * anything else to the base class; report options leave the whole copy to the base. A list item
 * holds a bare pointer to its source beside a stored name, so the name outlives the source.
 * Changes to items or to the list call frxDataSetNamesChanged, so that a source found by name is
 * looked up again. Around a build the list runs Initialize, then Finalize.
 */
#include "report/Options.h"

#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "report/DataSources.h"
#include "report/Report.h"
#include "report/Resources.h"

// ---- engine options ---------------------------------------------------------------

void TfrxEngineOptions::Clear() {
  SetConvertNulls(true);
  SetIgnoreDevByZero(false);
  SetDoublePass(false);
}

// DestroyForms, EnableThreadSafe and UseGlobalDataSetList are left as they are in the target. A
// null source fails the cast as well and goes to the base class.
void TfrxEngineOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxEngineOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetConvertNulls(src->ConvertNulls());
  SetDoublePass(src->DoublePass());
  SetMaxMemSize(src->MaxMemSize());
  SetPrintIfEmpty(src->PrintIfEmpty());
  // Copied as the three-way mode, not through SilentMode: that flag is false for simReThrow too,
  // and setting it to false would turn the mode into simMessageBoxes.
  SetNewSilentMode(src->NewSilentMode());
  SetTempDir(src->TempDir());
  SetUseFileCache(src->UseFileCache());
  SetIgnoreDevByZero(src->IgnoreDevByZero());
}

// ---- preview options -----------------------------------------------------------------

void TfrxPreviewOptions::Clear() {
  SetOutlineExpand(true);
  SetOutlineVisible(false);
  SetOutlineWidth(120);
  SetPagesInCache(50);
  SetThumbnailVisible(false);
}

// Unlike Clear, which leaves buttons, zoom and window settings alone, this copies the full set of
// properties, RTLPreview included although it is not stored with a report.
void TfrxPreviewOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxPreviewOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetAllowEdit(src->AllowEdit());
  SetButtons(src->Buttons());
  SetDoubleBuffered(src->DoubleBuffered());
  SetMaximized(src->Maximized());
  SetMDIChild(src->MDIChild());
  SetModal(src->Modal());
  SetOutlineExpand(src->OutlineExpand());
  SetOutlineVisible(src->OutlineVisible());
  SetOutlineWidth(src->OutlineWidth());
  SetPagesInCache(src->PagesInCache());
  SetShowCaptions(src->ShowCaptions());
  SetThumbnailVisible(src->ThumbnailVisible());
  SetZoom(src->Zoom());
  SetZoomMode(src->ZoomMode());
  SetPictureCacheInFile(src->PictureCacheInFile());
  SetRTLPreview(src->RTLPreview());
}

// ---- print options -------------------------------------------------------------------

TfrxPrintOptions::TfrxPrintOptions() { Clear(); }

// Also run by the constructor, so a new object starts from these values and not just from the
// property defaults. SwapPageSize and PrnOutFileName keep what they had.
void TfrxPrintOptions::Clear() {
  SetCopies(1);
  SetCollate(true);
  SetPageNumbers(String());
  // The default printer is a text from the resources, not the empty string the property declares.
  // While that text is not empty, IsPrinterStored answers true and the name counts as stored.
  SetPrinter(frxResources()->Get(QStringLiteral("prDefault")));
  SetPrintMode(pmDefault);
  SetPrintOnSheet(0);
  SetPrintPages(ppAll);
  SetReverse(false);
  SetShowDialog(true);
  SetPagesOnSheet(0);
  SetDuplex(dmNone);
  SetSplicingLine(3);
}

// Duplex, PagesOnSheet, SwapPageSize and PrnOutFileName stay as the target has them. PrintOnSheet
// is copied, PagesOnSheet is not, so the two can differ from the source's pair.
void TfrxPrintOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxPrintOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetCopies(src->Copies());
  SetCollate(src->Collate());
  SetPageNumbers(src->PageNumbers());
  SetPrinter(src->Printer());
  SetPrintMode(src->PrintMode());
  SetPrintOnSheet(src->PrintOnSheet());
  SetPrintPages(src->PrintPages());
  SetReverse(src->Reverse());
  SetShowDialog(src->ShowDialog());
  SetSplicingLine(src->SplicingLine());
}

// ---- report options ------------------------------------------------------------------

TfrxReportOptions::TfrxReportOptions(TfrxReport* AReport)
    : FReport(AReport), FDescription(std::make_unique<TStringList>()), FPicture(std::make_unique<TfrxPicture>()) {
  // The properties start at date 0; a new report is stamped with the current time here, as Clear
  // does again later.
  SetCreateDate(Now());
  SetLastChange(Now());
}

TfrxReportOptions::~TfrxReportOptions() = default;

// The name is kept even when no lookup follows. The search does not stop at the first hit: two
// keys under two roots can give up to four calls of OnSetConnection for one name, and the last one
// made comes from the user's registry if a text is found there.
void TfrxReportOptions::SetConnectionName(const String& Value) {
  FConnectionName = Value;
  if (Value.isEmpty() || !FReport || !FReport->OnSetConnection) return;
  const String key = QLatin1StringView(DEF_REG_CONNECTIONS);
  for (const String& path : {key, key + QStringLiteral("FIB")})
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      TRegistry registry(KEY_READ);
      registry.SetRootKey(root);
      if (!registry.OpenKeyReadOnly(path)) continue;
      // A value of another kind than text names no connection.
      const TRegDataType type = registry.GetDataType(Value);
      if (type != rdString && type != rdExpandString) continue;
      const String connection = registry.ReadString(Value);
      if (!connection.isEmpty()) FReport->OnSetConnection(connection);
    }
}

// With Info set, the descriptive fields survive and just the connection, init string, name and
// passwords go. Info itself and HiddenPassword are not touched in either case.
void TfrxReportOptions::Clear() {
  if (!Info()) {
    SetAuthor(String());
    SetCompressed(false);
    FDescription->Clear();
    FPicture->Clear();
    SetVersionBuild(String());
    SetVersionMajor(String());
    SetVersionMinor(String());
    SetVersionRelease(String());
    SetCreateDate(Now());
    SetLastChange(Now());
  }
  // An empty name returns before the registry lookup, so clearing does not call OnSetConnection.
  SetConnectionName(String());
  SetInitString(String());
  SetName(String());
  SetPassword(String());
  SetPrevPassword(String());
}

void TfrxReportOptions::Assign(TPersistent* Source) {
  // Every published property; the passwords kept aside and Info are not.
  TPersistent::Assign(Source);
}

// ---- data source list ------------------------------------------------------------------

void TfrxDataSetItem::SetDataSet(TfrxDataSet* Value) {
  // Passing null empties both the pointer and the stored name, unlike DataSetFreed, which keeps
  // the name.
  frxDataSetNamesChanged();
  FDataSet = Value;
  FDataSetName = Value ? Value->UserName() : String();
  auto* list = dynamic_cast<TfrxReportDataSets*>(Collection());
  // The item does not own the source. The report asks to be told when it is freed, because the
  // pointer here has to be dropped then.
  if (Value && list && list->Report()) Value->FreeNotification(list->Report());
}

// Call this while the source can still answer UserName: the name is read from it once more, as it
// may have been renamed since it was stored. A second call finds no source and leaves the name
// alone.
void TfrxDataSetItem::DataSetFreed() {
  frxDataSetNamesChanged();
  if (FDataSet) FDataSetName = FDataSet->UserName();
  FDataSet = nullptr;
}

// The live name wins over the stored one. If a source set as "Orders" is renamed to "Sales", this
// returns "Sales" at once, while FDataSetName still holds "Orders" until the source is freed.
String TfrxDataSetItem::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

// The name is stored before the lookup and stays when nothing is found, so an item can name a
// source that does not exist yet. Without a report behind the list there is no lookup.
void TfrxDataSetItem::SetDataSetName(const String& Value) {
  frxDataSetNamesChanged();
  FDataSetName = Value;
  if (Value.isEmpty()) {
    FDataSet = nullptr;
    return;
  }
  auto* list = dynamic_cast<TfrxReportDataSets*>(Collection());
  if (list && list->Report()) {
    FDataSet = list->Report()->FindDataSet(FDataSet, Value);
    if (FDataSet) FDataSet->FreeNotification(list->Report());
  }
}

TfrxReportDataSets::TfrxReportDataSets(TfrxReport* AReport)
    : TCollection(TfrxDataSetItem::StaticClass()), FReport(AReport) {}

// The cast holds because the constructor gives TCollection the item class to create. Duplicates
// are not checked: adding a source twice makes two items.
TfrxDataSetItem* TfrxReportDataSets::Add(TfrxDataSet* DataSet) {
  auto* item = static_cast<TfrxDataSetItem*>(TCollection::Add());
  item->SetDataSet(DataSet);
  return item;
}

// Passing null finds the first item that has no source.
TfrxDataSetItem* TfrxReportDataSets::Find(TfrxDataSet* DataSet) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == DataSet) return Items(i);
  return nullptr;
}

// Items without a source are skipped, even if their stored name matches. The first match in list
// order wins: with "orders" before "Orders", a search for "Orders" returns the former, since both
// tests are made on one item before the next is tried.
TfrxDataSetItem* TfrxReportDataSets::Find(const String& Name) const {
  for (int i = 0; i < Count(); ++i) {
    TfrxDataSet* ds = Items(i)->DataSet();
    // The name as written first: no case folding on the common path.
    if (ds && (ds->UserName() == Name || ds->UserName().compare(Name, Qt::CaseInsensitive) == 0)) return Items(i);
  }
  return nullptr;
}

// Removes one item at most, the first that Find returns; an unknown name does nothing.
void TfrxReportDataSets::Delete(const String& Name) {
  if (TfrxDataSetItem* item = Find(Name)) TCollection::Delete(item->Index());
}

void TfrxReportDataSets::Initialize() {
  for (int i = 0; i < Count(); ++i) {
    if (TfrxDataSet* ds = Items(i)->DataSet()) {
      // The report is set first, so that the source already knows it while it initialises.
      ds->SetReportRef(FReport);
      ds->Initialize();
    }
  }
}

// Runs in list order, as Initialize does, and leaves the report reference in the sources.
void TfrxReportDataSets::Finalize() {
  for (int i = 0; i < Count(); ++i)
    if (TfrxDataSet* ds = Items(i)->DataSet()) ds->Finalize();
}

// Items added, removed or moved: a data source found by its name is found
// again.
void TfrxReportDataSets::Update(TCollectionItem*) { frxDataSetNamesChanged(); }

void TfrxReportDataSets::Notify(TCollectionItem*, TCollectionNotification) { frxDataSetNamesChanged(); }

// Goes through the whole list without stopping at a match, because the same source may stand in
// several items. The items stay in the list, so indexes do not shift during the loop.
void TfrxReportDataSets::DataSetRemoved(TfrxDataSet* DataSet) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == DataSet) Items(i)->DataSetFreed();
}

RTL_CLASS_IMPL(TfrxEngineOptions)
RTL_CLASS_IMPL(TfrxPreviewOptions)
RTL_CLASS_IMPL(TfrxPrintOptions)
RTL_CLASS_IMPL(TfrxReportOptions)
RTL_CLASS_IMPL(TfrxDataSetItem)
RTL_CLASS_IMPL(TfrxReportDataSets)
