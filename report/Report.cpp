#include "report/Report.h"

#include "report/Bands.h"
#include "report/Cursors.h"
#include "report/DataSources.h"
#include "report/DrawText.h"
#include "report/Engine.h"
#include "report/ExpressionCache.h"
#include "report/FR2Events.h"
#include "report/MemoView.h"
#include "report/NameResolutions.h"
#include "report/Options.h"
#include "report/Pages.h"
#include "report/PropertyEditors.h"
#include "report/PreviewFactory.h"
#include "report/ReportConsts.h"
#include "report/ReportFunctions.h"
#include "report/Styles.h"
#include "report/Variables.h"
#include "report/WideStrings.h"
#include "script/Script.h"

#include <QTimer>

#include <algorithm>

void frxRegisterReportClasses() {
  static const bool done = [] {
    // The process's lists of data sources and of global variables first.
    frxDataSetList();
    frxGlobalVariables();
    // The report's cursors into the platform's table.
    frxLoadCursors();
    RegisterClasses(
        {TfrxChild::StaticClass(),          TfrxColumnFooter::StaticClass(),  TfrxColumnHeader::StaticClass(),
         TfrxCustomMemoView::StaticClass(), TfrxMasterData::StaticClass(),    TfrxDetailData::StaticClass(),
         TfrxSubdetailData::StaticClass(),  TfrxDataBand4::StaticClass(),     TfrxDataBand5::StaticClass(),
         TfrxDataBand6::StaticClass(),      TfrxDialogPage::StaticClass(),    TfrxFooter::StaticClass(),
         TfrxFrame::StaticClass(),          TfrxGroupFooter::StaticClass(),   TfrxGroupHeader::StaticClass(),
         TfrxHeader::StaticClass(),         TfrxHighlight::StaticClass(),     TfrxLineView::StaticClass(),
         TfrxMemoView::StaticClass(),       TfrxOverlay::StaticClass(),       TfrxPageFooter::StaticClass(),
         TfrxPageHeader::StaticClass(),     TfrxPictureView::StaticClass(),   TfrxReport::StaticClass(),
         TfrxReportPage::StaticClass(),     TfrxReportSummary::StaticClass(), TfrxReportTitle::StaticClass(),
         TfrxShapeView::StaticClass(),      TfrxSubreport::StaticClass(),     TfrxSysMemoView::StaticClass(),
         TfrxStyleItem::StaticClass(),      TfrxNullBand::StaticClass(),      TfrxCustomLineView::StaticClass(),
         TfrxDataPage::StaticClass()});
    // The property editors of a designer, in their registry.
    frxRegisterPropertyEditors();
    // The hooks of hosts of the older report format come last.
    frxFR2Events();
    return true;
  }();
  (void)done;
}

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner),
      FErrors(std::make_unique<TStringList>()),
      FEngineOptions(std::make_unique<TfrxEngineOptions>()),
      FPreviewOptions(std::make_unique<TfrxPreviewOptions>()),
      FPrintOptions(std::make_unique<TfrxPrintOptions>()),
      FReportOptions(std::make_unique<TfrxReportOptions>(this)),
      FDataSets(std::make_unique<TfrxReportDataSets>(this)),
      FStyles(std::make_unique<TfrxStyles>(this)),
      FDrawText(std::make_unique<TfrxDrawText>()),
      FVariables(std::make_unique<TfrxVariables>()),
      FSysVariables(std::make_unique<TStringList>()),
      FDrillState(std::make_unique<TStringList>()),
      FScript(std::make_unique<TfsScript>(nullptr)),
      FScriptText(std::make_unique<TfrxWideStrings>()) {
  MarkAsReport();
  // A script longer than the script engine compiles is cut as it is read
  // (a line takes two characters of it at least, its line break).
  FScriptText->SetLimits(int(fsMaxSourceLength / 2), fsMaxSourceLength);
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
  FSysVariables->OnChange = [this](TObject*) {
    FSysNameLengths = 0;
    for (int i = 0; i < FSysVariables->Count(); ++i)
      FSysNameLengths |= quint64(1) << std::min<qsizetype>(FSysVariables->Get(i).size(), 63);
  };
  FScript->SetExtendedCharset(true);
  // The report classes join the script engine's bindings before the first
  // report's script reaches them.
  frxRegisterScriptBindings();
  // The script's classes and functions are registered once for all reports.
  FScript->UseSharedRTTI();
  FExpressionCache = std::make_unique<TfrxExpressionCache>(FScript.get());
  FResolvedNames = std::make_unique<TfrxNameResolutions>();
  FEngine = std::make_unique<TfrxEngine>(this);
  frxRegisterReportClasses();
  Clear();
}

TfrxReport::~TfrxReport() {
  delete TakeKeptPreviewWindow();
  FTimer.reset();
  FProgress.reset();
  // The page store made for the report goes first: it detaches itself.
  FOwnedPreviewPages.reset();
  if (FPreviewForm) FPreviewForm->Close();
  // The objects go while the report is still whole: they ask for it.
  Clear();
  if (FPreview) {
    FPreview->SetReport(nullptr);
    FPreview->SetPreviewPages(nullptr);
  }
}

void TfrxReport::SetCurObject(const String& Value) {
  // The names set are the objects' own, set again and again as a build goes
  // from one object to the next: the name is shared, not copied, and the
  // same name is known by where its characters lie.
  if (FCurObject.constData() == Value.constData() && FCurObject.size() == Value.size()) return;
  FCurObject = Value;
}

void TfrxReport::SetEngineOptions(TfrxEngineOptions* Value) { FEngineOptions->Assign(Value); }
void TfrxReport::SetPreviewOptions(TfrxPreviewOptions* Value) { FPreviewOptions->Assign(Value); }
void TfrxReport::SetPrintOptions(TfrxPrintOptions* Value) { FPrintOptions->Assign(Value); }
void TfrxReport::SetReportOptions(TfrxReportOptions* Value) { FReportOptions->Assign(Value); }

void TfrxReport::SetStyles(TfrxStyles* Value) {
  if (!Value) {
    FStyles->Clear();
    return;
  }
  FStyles->Assign(Value);
  FStyles->Apply();
}

TComponent* TfrxReport::FindNamed(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  return FNames.value(AName.toUpper(), nullptr);
}

void TfrxReport::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (!AComponent) {
    TfrxComponent::ValidateRename(AComponent, CurName, NewName);
    return;
  }
  const String key = NewName.toUpper();
  if (!NewName.isEmpty()) {
    TComponent* found = FNames.value(key, nullptr);
    if (found && found != AComponent) RaiseMsg<EComponentError>(SComponentNameExists, NewName);
  }
  const String old = CurName.toUpper();
  if (!CurName.isEmpty() && FNames.value(old, nullptr) == AComponent) FNames.remove(old);
  if (!NewName.isEmpty()) FNames.insert(key, AComponent);
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  // The report's objects are not told of each other's coming and going (a
  // report holds thousands of them); an object that keeps a reference to
  // another asks for FreeNotification.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  if (Operation == opRemove && AComponent && AComponent == FKeptPreviewComponent) {
    FKeptPreviewWindow = nullptr;
    FKeptPreviewComponent = nullptr;
  }
  if (Operation == opRemove)
    if (auto* ds = dynamic_cast<TfrxDataSet*>(AComponent)) {
      FDataSets->DataSetRemoved(ds);
      FDataSet.Removed(ds);
    }
  if (!AComponent || AComponent == this || AComponent->Name().isEmpty()) return;
  const String key = AComponent->Name().toUpper();
  if (Operation == opRemove) {
    if (FNames.value(key, nullptr) == AComponent) FNames.remove(key);
  } else if (AComponent->Owner() == this && !FNames.contains(key)) {
    FNames.insert(key, AComponent);
  }
}

RTL_CLASS_IMPL(TfrxReport)
