// The application object: the event loop, exceptions and hints.
#include "platform/ui/Application.h"

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SystemChanges.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

TApplication* Application = nullptr;

void InitApplicationObjects() {
  if (!Application) Application = new TApplication(nullptr);
  if (!Screen) Screen = new TScreen(nullptr);
  InstallSystemChangeWatcher();
  UiPrivate::InstallKeyStateWatcher();
}

String GetShortHint(const String& Hint) {
  const int i = Hint.indexOf(QLatin1Char('|'));
  return i < 0 ? Hint : Hint.left(i);
}

String GetLongHint(const String& Hint) {
  const int i = Hint.indexOf(QLatin1Char('|'));
  return i < 0 ? Hint : Hint.mid(i + 1);
}

namespace {

// Watches the mouse for hints.
class HintFilter : public QObject {
 public:
  explicit HintFilter(TApplication* App) : FApp(App) {}
  bool eventFilter(QObject* O, QEvent* E) override {
    switch (E->type()) {
      case QEvent::MouseMove: {
        if (UiPrivate::ControlOfWidget(qobject_cast<QWidget*>(O)))
          FApp->ActivateHint(TPoint::From(static_cast<QMouseEvent*>(E)->globalPosition().toPoint()));
        break;
      }
      case QEvent::Leave:
        if (auto* w = qobject_cast<QWidget*>(O); w && w->isWindow() && UiPrivate::ControlOfWidget(w))
          FApp->HintMouseLeft();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Wheel: FApp->CancelHint(); break;
      default: break;
    }
    return false;
  }

 private:
  TApplication* FApp;
};

}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  // The hint machinery goes before the forms it watches.
  FHintFilter.reset();
  FHintTimer.reset();
  FHintHideTimer.reset();
  DestroyComponents();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  InitApplicationObjects();
  if (!FHintFilter && qApp) {
    FHintFilter = std::make_unique<HintFilter>(this);
    qApp->installEventFilter(FHintFilter.get());
  }
}

String TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

String TApplication::Title() const {
  if (!FTitle.isEmpty()) return FTitle;
  return QFileInfo(ExeName()).completeBaseName();
}

bool TApplication::Active() const { return QApplication::activeWindow() != nullptr; }

void TApplication::Run() {
  FTerminated = false;
  if (FMainForm && FShowMainForm) FMainForm->Show();
  QEventLoop loop;
  FRunLoop = &loop;
  while (!FTerminated) {
    try {
      loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (...) {
      HandleException(this);
    }
  }
  FRunLoop = nullptr;
}

bool TApplication::ReportExceptions(TObject* Sender, const std::function<void()>& Body) {
  try {
    Body();
    return true;
  } catch (...) {
    if (Application) Application->HandleException(Sender);
    return false;
  }
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  if (OnIdle) OnIdle(this);
}

void TApplication::Terminate() {
  FTerminated = true;
  // Wake the loop.
  QTimer::singleShot(0, [] {});
}

void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (const EAbort&) {
    // Silent.
  } catch (const Exception& e) {
    if (OnException)
      OnException(Sender, e);
    else
      ShowException(e);
  } catch (const std::exception& e) {
    const Exception wrapped(String::fromUtf8(e.what()));
    if (OnException)
      OnException(Sender, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  String msg = E.Message();
  if (!msg.isEmpty() && !msg.endsWith(QLatin1Char('.')) && msg.back().isLetterOrNumber()) msg += QLatin1Char('.');
  MessageBox(msg, FErrorCaption.isEmpty() ? Title() : FErrorCaption, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  return ::MessageBox(nullptr, Text, Caption, Flags);
}

void TApplication::CancelHint() {
  if (FHintTimer) FHintTimer->stop();
  if (FHintHideTimer) FHintHideTimer->stop();
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

namespace {

// The hint of a control: its own, or the nearest one of its parents'.
String NearestHint(const TControl* Control) {
  for (const TControl* c = Control; c; c = c->Parent())
    if (!c->Hint().isEmpty()) return c->Hint();
  return String();
}

// The control that shows a hint for the control under the mouse: the
// nearest one, from it up, whose ShowHint is on.
TControl* NearestHintControl(TControl* Control) {
  TControl* c = Control;
  while (c && !c->ShowHint()) c = c->Parent();
  return c;
}

}  // namespace

void TApplication::ActivateHint(TPoint CursorPos) {
  QWidget* w = QApplication::widgetAt(CursorPos.ToQPoint());
  TControl* under = UiPrivate::ControlOfWidget(w);
  // The long hint follows the control under the mouse, whoever shows it.
  SetHint(GetLongHint(NearestHint(under)));
  TControl* c = NearestHintControl(under);
  if (c != FHintControl) {
    CancelHint();
    FHintControl = c;
    // The control may give a text of its own when asked (CM_HINTSHOW), so
    // one without a hint may show one too.
    if (!c || !FShowHint) return;
    if (!FHintTimer) {
      FHintTimer = std::make_unique<QTimer>();
      FHintTimer->setSingleShot(true);
      QObject::connect(FHintTimer.get(), &QTimer::timeout, [this] {
        if (FHintControl) HintMouseMessage(FHintControl, TPoint::From(QCursor::pos()));
      });
    }
    FHintTimer->start(FHintPause);
  }
}

void TApplication::HintMouseLeft() {
  // Asked once the window system has moved on: the pointer may have gone
  // into another window of the program.
  QTimer::singleShot(0, qApp, [] {
    if (!Application) return;
    if (UiPrivate::ControlOfWidget(QApplication::widgetAt(QCursor::pos()))) return;
    Application->CancelHint();
    Application->FHintControl = nullptr;
    Application->SetHint(String());
  });
}

void TApplication::HintMouseMessage(TControl* Control, TPoint ScreenPos) {
  THintInfo info;
  info.HintControl = Control;
  info.HintPos = ScreenPos + TPoint(0, 20);
  info.HintMaxWidth = 300;
  info.HintColor = FHintColor;
  info.CursorPos = Control->ScreenToClient(ScreenPos);
  info.CursorRect = Control->ClientRect();
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(NearestHint(Control));
  if (Control->Perform(CM_HINTSHOW, 0, LPARAM(&info)) != 0 || info.HintStr.isEmpty()) return;
  // The control may ask for a window of another kind: the one of the last
  // hint goes and one of that kind comes.
  TClass windowClass = info.HintWindowClass ? info.HintWindowClass : THintWindow::StaticClass();
  if (FHintWindow && FHintWindow->ClassType() != windowClass) {
    delete FHintWindow;
    FHintWindow = nullptr;
  }
  if (!FHintWindow) FHintWindow = windowClass->CreateAs<THintWindow>(this);
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  r.Offset(info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  if (!FHintHideTimer) {
    FHintHideTimer = std::make_unique<QTimer>();
    FHintHideTimer->setSingleShot(true);
    QObject::connect(FHintHideTimer.get(), &QTimer::timeout, [this] {
      if (FHintWindow) FHintWindow->ReleaseHandle();
    });
  }
  if (info.HideTimeout > 0) FHintHideTimer->start(info.HideTimeout);
}

RTL_CLASS_IMPL(TApplication)
