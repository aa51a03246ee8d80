// The report's side of building and showing its prepared pages: the build
// through the engine around a snapshot of the object tree, the progress of a
// build told to the progress window and the preview, messages and clicks
// coming back from the preview, drill-down state and settings.

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QCoreApplication>
#include <QThread>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

TfrxPreviewFactories& frxPreviewFactories() {
  static TfrxPreviewFactories factories;
  return factories;
}

namespace {

// How often the events are processed while pages are built, printed or
// exported: 25 times a second. Each stop repaints what changed (the page
// counter, the scroll bar, the page being built), a millisecond or two of
// the build's thread; oftener, a build of a few hundred pages spent a
// fifth of its time on repaints nobody could tell apart.
constexpr qint64 kProgressEventsMs = 40;

// The states of the data ShowReport's Prepare makes on another thread.
constexpr int kDataPending = 0, kDataReady = 1, kDataFailed = 2;

// Lets the user's input in while a long operation runs (a Cancel button
// sets Terminated this way).
void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

String frxErrorsText(TStrings* Errors) {
  String text = frxResources()->Get(QStringLiteral("clErrors")) + QStringLiteral("\r\n");
  for (int i = 0; i < Errors->Count(); ++i) {
    if (i > 0) text += QStringLiteral("\r\n");
    text += Errors->Get(i);
  }
  return text;
}

void frxErrorMsg(const String& Text) {
  if (const auto& show = frxPreviewFactories().ErrorMessage) show(Text, frxResources()->Get(QStringLiteral("mbError")));
}

void frxCommonErrorHandler(TfrxReport* Report, const String& Text) {
  switch (Report ? Report->EngineOptions()->NewSilentMode() : simMessageBoxes) {
    case simMessageBoxes: frxErrorMsg(Text); break;
    case simReThrow: throw Exception(Text);
    case simSilent: break;
  }
}

// ---- showing ---------------------------------------------------------------------------

TfrxCustomPreviewPages* TfrxReport::EnsurePreviewPages() {
  if (!PreviewPages() && frxPreviewFactories().PreviewPages) {
    FOwnedPreviewPages = frxPreviewFactories().PreviewPages(this);
    if (!PreviewPages()) SetPreviewPages(FOwnedPreviewPages.get());
  }
  return PreviewPages();
}

bool TfrxReport::BuildPending() const { return FTimer && FTimer->isActive(); }

void TfrxReport::ShowReport(bool ClearLastReport) {
  EnsurePreviewPages();
  if (ClearLastReport && PreviewPages()) PreviewPages()->Clear();
  if (!OldStyleProgress()) {
    if (!FTimer) {
      FTimer = std::make_unique<QTimer>();
      FTimer->setSingleShot(true);
      // The build starts once the preview window's modal loop runs, after
      // the events its opening queued; the window paints while the build
      // processes events.
      FTimer->setInterval(0);
      FTimer->callOnTimeout([this] { OnTimer(); });
    }
    FTimer->start();
  } else if (!PrepareReport(false)) {
    return;
  }
  ShowPreparedReport();
}

void TfrxReport::ShowReport(bool ClearLastReport, const std::function<void()>& Prepare) {
  if (!Prepare) {
    ShowReport(ClearLastReport);
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  const bool meanwhile = !OldStyleProgress() && !FPreview && !FDataReady && frxPreviewFactories().PreviewWindow &&
                         PreviewOptions()->Modal() && app && QThread::currentThread() == app->thread();
  if (!meanwhile) {
    Prepare();
    ShowReport(ClearLastReport);
    return;
  }
  std::exception_ptr failed;
  std::atomic<int> state{kDataPending};
  std::thread worker([&] {
    try {
      Prepare();
    } catch (...) {
      failed = std::current_exception();
    }
    state.store(failed ? kDataFailed : kDataReady, std::memory_order_release);
    // Wakes the build waiting in the event loop.
    QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
  });
  {
    auto over = ScopeExit([&] {
      worker.join();
      FDataReady = nullptr;
    });
    FDataReady = [&state] { return state.load(std::memory_order_acquire); };
    ShowReport(ClearLastReport);
  }
  if (failed) std::rethrow_exception(failed);
}

bool TfrxReport::WaitForData() {
  TValueRestorer<bool> waiting(FWaitingForData, true);
  int state = kDataPending;
  while ((state = FDataReady()) == kDataPending) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return state == kDataReady;
}

void TfrxReport::OnTimer() {
  FTimer->stop();
  // The window has been made; its first picture is drawn while the data
  // comes.
  if (FDataReady && !WaitForData()) {
    if (FPreviewForm) FPreviewForm->Close();
    return;
  }
  PrepareReport(false);
}

void TfrxReport::ShowPreparedReport() {
  FPreviewForm = nullptr;
  if (FPreview) {
    FPreview->SetReport(this);
    FPreview->SetPreviewPages(EnsurePreviewPages());
    FPreview->Init();
    return;
  }
  const auto& make = frxPreviewFactories().PreviewWindow;
  if (!make) {
    // Without the preview library nothing can show the pages: a waiting
    // build would have nowhere to go.
    if (FTimer) FTimer->stop();
    return;
  }
  TfrxPreviewWindow* window = TakeKeptPreviewWindow();
  if (!window) window = make(this);
  SetPreview(window->PreviewControl());
  FPreviewForm = window;
  window->Init();
  if (OnPreview) OnPreview(this);
  if (PreviewOptions()->Modal()) {
    auto free = ScopeExit([this, window] {
      if (FPreview && FPreview == window->PreviewControl()) SetPreview(nullptr);
      if (FPreviewForm == window) FPreviewForm = nullptr;
      KeepPreviewWindow(window);
    });
    window->ShowModal();
  } else {
    window->ShowModeless();
  }
}

TfrxPreviewWindow* TfrxReport::TakeKeptPreviewWindow() {
  TfrxPreviewWindow* window = FKeptPreviewWindow;
  if (FKeptPreviewComponent) FKeptPreviewComponent->RemoveFreeNotification(this);
  FKeptPreviewWindow = nullptr;
  FKeptPreviewComponent = nullptr;
  return window;
}

void TfrxReport::KeepPreviewWindow(TfrxPreviewWindow* Window) {
  auto* component = Window->Reusable() ? dynamic_cast<TComponent*>(Window) : nullptr;
  // One window is kept (a preview opened from within another makes its
  // own), and none by a report going away.
  if (!component || FKeptPreviewWindow || ComponentState().Contains(csDestroying)) {
    delete Window;
    return;
  }
  FKeptPreviewWindow = Window;
  FKeptPreviewComponent = component;
  component->FreeNotification(this);
}

// ---- building ---------------------------------------------------------------------------

bool TfrxReport::PrepareReport(bool ClearLastReport) {
  // Not over data another thread is still making.
  if (FWaitingForData) return false;
  EnsurePreviewPages();
  if (ClearLastReport && PreviewPages()) PreviewPages()->Clear();
  FErrors->Clear();
  SetTerminated(false);
  bool result = false;

  for (int i = 0; i < FDataSets->Count(); ++i)
    if (!FDataSets->Items(i)->DataSet())
      FErrors->Add(Format(frxResources()->Get(QStringLiteral("clDSNotExist")), {FDataSets->Items(i)->DataSetName()}));

  if (FErrors->Count() == 0) {
    const String password = ReportOptions()->Password();
    const String prevPassword = ReportOptions()->PrevPassword();
    const int splicingLine = PrintOptions()->SplicingLine();
    const bool snapshot = EngineOptions()->DestroyForms();
    std::unique_ptr<TStream> stream;
    String tempFile;
    auto dropTemp = ScopeExit([&] {
      stream.reset();
      if (!tempFile.isEmpty()) QFile::remove(tempFile);
    });
    if (snapshot) {
      if (EngineOptions()->UseFileCache()) {
        tempFile = frxCreateTempFile(EngineOptions()->TempDir());
        stream = std::make_unique<TFileStream>(tempFile, fmCreate);
      } else {
        stream = std::make_unique<TMemoryStream>();
      }
      ReportOptions()->SetPassword(String());
      auto putBack = ScopeExit([&] {
        ReportOptions()->SetPassword(password);
        ReportOptions()->SetPrevPassword(prevPassword);
      });
      SaveToStream(stream.get(), true, false);
    }
    try {
      if (OnBeginDoc) OnBeginDoc(this);
      PrepareScript();
      if (!Terminated() && Engine()->Run()) {
        if (OnEndDoc) OnEndDoc(this);
        result = true;
      } else if (FPreviewForm) {
        FPreviewForm->Close();
      }
    } catch (const Exception& E) {
      // The preview window stays open with the pages built so far.
      FErrors->Add(E.Message());
    }
    if (snapshot) {
      auto restore = ScopeExit([&] {
        ReportOptions()->SetPassword(password);
        ReportOptions()->SetPrevPassword(prevPassword);
        PrintOptions()->SetSplicingLine(splicingLine);
      });
      ReloadSnapshot(stream.get());
    }
  }

  if (FErrors->Count() > 0) {
    result = false;
    frxCommonErrorHandler(this, frxErrorsText(FErrors.get()));
  }
  return result;
}

void TfrxReport::ReloadSnapshot(TStream* Snapshot) {
  TStringList errors;
  errors.Assign(FErrors.get());
  {
    TValueRestorer<bool> reloading(FReloading, true);
    Snapshot->SetPosition(0);
    try {
      LoadFromStream(Snapshot);
    } catch (const Exception& E) {
      errors.Add(E.Message());
    }
  }
  FErrors->Clear();
  FErrors->AddStrings(&errors);
}

// ---- progress ---------------------------------------------------------------------------

namespace {

bool ShowsProgressWindow(TfrxReport* Report, TfrxProgressType ProgressType) {
  return (Report->OldStyleProgress() || ProgressType != ptRunning) && Report->ShowProgress();
}

}  // namespace

void TfrxReport::InternalOnProgressStart(TfrxProgressType ProgressType) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OnProgressStart) OnProgressStart(this, ProgressType, 0);
  if (ShowsProgressWindow(this, ProgressType)) {
    FProgress.reset();
    if (const auto& make = frxPreviewFactories().ProgressWindow) {
      FProgress = make(this);
      if (FProgress) FProgress->Execute(0, String(), true, false);
    }
  }
  if (FPreview && ProgressType == ptRunning) FPreview->InternalOnProgressStart(this, ProgressType, 0);
  ProcessMessages();
  FProgressTimer.start();
}

void TfrxReport::InternalOnProgress(TfrxProgressType ProgressType, int Progress) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OnProgress) OnProgress(this, ProgressType, Progress);
  if (FProgress && ShowsProgressWindow(this, ProgressType)) {
    String key;
    if (ProgressType == ptRunning)
      key = Engine()->FinalPass() ? QStringLiteral("prRunning") : QStringLiteral("prRunningFirst");
    else if (ProgressType == ptExporting)
      key = QStringLiteral("prExporting");
    else
      key = QStringLiteral("prPrinting");
    FProgress->SetMessage(Format(frxResources()->Get(key), {Progress}));
    if (FProgress->Terminated()) SetTerminated(true);
  }
  if (FPreview && ProgressType == ptRunning) FPreview->InternalOnProgress(this, ProgressType, Progress - 1);
  // Every 40 ms from the start: often enough for the window to follow and a
  // Cancel to count at once, while a build of many small pages does not stop
  // after each to repaint. A page is reported as it begins: the first one
  // is not drawn empty at once and again a moment later with its rows.
  ProcessProgressEvents();
}

void TfrxReport::ProcessProgressEvents() {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (FProgressTimer.isValid() && FProgressTimer.elapsed() < kProgressEventsMs) return;
  FProgressTimer.start();
  ProcessMessages();
  // A Cancel pressed while the messages were processed counts at once.
  if (FProgress && FProgress->Terminated()) SetTerminated(true);
}

void TfrxReport::InternalOnProgressStop(TfrxProgressType ProgressType) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OnProgressStop) OnProgressStop(this, ProgressType, 0);
  if (ShowsProgressWindow(this, ProgressType)) FProgress.reset();
  if (FPreview && ProgressType == ptRunning) FPreview->InternalOnProgressStop(this, ProgressType, 0);
  ProcessMessages();
}

bool TfrxReport::Print() { return FPreviewPages ? FPreviewPages->Print() : false; }

bool TfrxReport::Export(TfrxCustomExportFilter* Filter) {
  return FPreviewPages ? FPreviewPages->Export(Filter) : false;
}

void TfrxReport::SetProgressMessage(const String& Value, bool IsHint) {
  if (EngineOptions()->EnableThreadSafe()) return;
  if (OldStyleProgress() && Engine()->Running() && ShowProgress() && FProgress) FProgress->SetMessage(Value);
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
