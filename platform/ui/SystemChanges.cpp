#include "platform/ui/SystemChanges.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <map>

namespace {

std::map<int, std::function<void(bool)>>& Handlers() {
  static std::map<int, std::function<void(bool)>> h;
  return h;
}
int GNextHandle = 1;

void Broadcast(TControl* C, UINT Msg) {
  C->Perform(Msg, 0, 0);
  if (auto* w = dynamic_cast<TWinControl*>(C))
    for (int i = 0; i < w->ControlCount(); ++i) Broadcast(w->Controls(i), Msg);
}

class TSystemChangeWatcher : public QObject {
 public:
  bool eventFilter(QObject* O, QEvent* E) override {
    switch (E->type()) {
      // The application hears of a new palette first; its windows later.
      case QEvent::ApplicationPaletteChange:
        if (O == QCoreApplication::instance()) Schedule(false);
        break;
      // A widget given a style of its own hears a StyleChange too: only a
      // new application style is a change for every control.
      case QEvent::StyleChange:
        if (FStyleSeen != QApplication::style()) {
          FStyleSeen = QApplication::style();
          Schedule(true);
        }
        break;
      case QEvent::ThemeChange: Schedule(true); break;
      default: break;
    }
    return false;
  }

 private:
  // Many widgets hear of one change: it is handled once, when they are done.
  void Schedule(bool Style) {
    FStyle = FStyle || Style;
    if (FPending) return;
    FPending = true;
    QTimer::singleShot(0, this, [this] { Run(); });
  }

  void Run() {
    const bool style = FStyle;
    FPending = false;
    FStyle = false;
    RefreshSystemColors();
    const auto handlers = Handlers();
    for (const auto& h : handlers) {
      TApplication::ReportExceptions(nullptr, [&] { h.second(style); });
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      TControl* c = FindControlOfWidget(w);
      if (!c || c->Parent()) continue;
      TApplication::ReportExceptions(c, [&] {
        Broadcast(c, CM_SYSCOLORCHANGE);
        if (style) Broadcast(c, CM_STYLECHANGED);
      });
    }
  }

  bool FPending = false;
  bool FStyle = false;
  // The application style last seen (null once that style is deleted).
  QPointer<QStyle> FStyleSeen = QApplication::style();
};

QPointer<TSystemChangeWatcher> GWatcher;

}  // namespace

void InstallSystemChangeWatcher() {
  if (GWatcher || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  GWatcher = new TSystemChangeWatcher();
  GWatcher->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(GWatcher);
}

int AddSystemChangeHandler(std::function<void(bool StyleChanged)> Handler) {
  const int h = GNextHandle++;
  Handlers()[h] = std::move(Handler);
  return h;
}

void RemoveSystemChangeHandler(int Handle) { Handlers().erase(Handle); }
