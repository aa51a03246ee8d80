// The report's side of building and showing its prepared pages: the build
// through the engine, the progress of a build told to the preview, messages
// and clicks coming back from the preview, drill-down state and settings.

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"

#include <QCoreApplication>

TfrxPreviewFactories& frxPreviewFactories() {
  static TfrxPreviewFactories factories;
  return factories;
}

namespace {

// Lets the user's input in while a long operation runs (a Cancel button
// sets Terminated this way).
void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

bool TfrxReport::PrepareReport(bool ClearLastReport) {
  if (ClearLastReport && PreviewPages()) PreviewPages()->Clear();
  FErrors->Clear();
  SetTerminated(false);
  bool result = false;
  if (Engine()) {
    try {
      if (Engine()->Run()) {
        result = true;
      } else if (FPreviewForm) {
        FPreviewForm->Close();
      }
    } catch (const Exception& E) {
      // The window stays open with the pages built so far.
      FErrors->Add(E.Message());
    }
  }
  return result && FErrors->Count() == 0;
}

void TfrxReport::InternalOnProgressStart(TfrxProgressType ProgressType) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OnProgressStart) OnProgressStart(this, ProgressType, 0);
  if (FPreview && ProgressType == ptRunning) FPreview->InternalOnProgressStart(this, ProgressType, 0);
  ProcessMessages();
}

void TfrxReport::InternalOnProgress(TfrxProgressType ProgressType, int Progress) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OnProgress) OnProgress(this, ProgressType, Progress);
  if (FPreview && ProgressType == ptRunning) FPreview->InternalOnProgress(this, ProgressType, Progress - 1);
  ProcessMessages();
}

void TfrxReport::InternalOnProgressStop(TfrxProgressType ProgressType) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OnProgressStop) OnProgressStop(this, ProgressType, 0);
  if (FPreview && ProgressType == ptRunning) FPreview->InternalOnProgressStop(this, ProgressType, 0);
  ProcessMessages();
}

bool TfrxReport::Print() { return FPreviewPages ? FPreviewPages->Print() : false; }

bool TfrxReport::Export(TfrxCustomExportFilter* Filter) {
  return FPreviewPages ? FPreviewPages->Export(Filter) : false;
}

void TfrxReport::SetProgressMessage(const String& Value, bool IsHint) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (FPreviewForm) FPreviewForm->SetMessageText(Value, IsHint);
  ProcessMessages();
}

void TfrxReport::DoPreviewClick(TfrxView* View, int Button, TShiftState Shift, bool& Modified, bool DblClick) {
  // Reports of this system carry no script handlers for preview clicks.
  if (DblClick) {
    if (OnDblClickObject) OnDblClickObject(View, Button, Shift, Modified);
  } else if (OnClickObject) {
    OnClickObject(View, Button, Shift, Modified);
  }
}

void TfrxReport::SetPreview(TfrxCustomPreview* Value) {
  if (FPreview == Value) return;
  if (FPreview) {
    FPreview->SetReport(nullptr);
    FPreview->SetPreviewPages(nullptr);
    FPreviewForm = nullptr;
  }
  FPreview = Value;
  if (FPreview) {
    FPreview->SetReport(this);
    FPreview->SetPreviewPages(PreviewPages());
    FPreview->Init();
  }
}

std::unique_ptr<TCustomIniFile> TfrxReport::GetIniFile() const {
  if (FIniFile.startsWith(QLatin1String("\\Software\\"), Qt::CaseInsensitive))
    return std::make_unique<TRegistryIniFile>(FIniFile);
  return std::make_unique<TIniFile>(FIniFile);
}
