// The screen rectangles of the shown forms and their named controls.

#include "app/UiMap.h"

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinControl.h"
#include "platform/ui/std/PageControl.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

namespace {

void AddRect(QStringList& Lines, const String& Name, TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint(0, 0));
  Lines << QStringLiteral("%1 %2 %3 %4 %5").arg(Name).arg(p.X).arg(p.Y).arg(C->Width()).arg(C->Height());
}

// The tab of each named page of a page control ("<form>.<page>.tab").
void AddTabs(QStringList& Lines, const String& Form, TPageControl* Pages) {
  QTabBar* tabs = Pages->Handle()->findChild<QTabBar*>();
  if (!tabs || !tabs->isVisible()) return;
  for (int i = 0; i < Pages->PageCount() && i < tabs->count(); ++i) {
    if (Pages->Pages(i)->Name().isEmpty()) continue;
    const QRect r = tabs->tabRect(i);
    const QPoint p = tabs->mapToGlobal(r.topLeft());
    Lines << QStringLiteral("%1.%2.tab %3 %4 %5 %6")
                 .arg(Form, Pages->Pages(i)->Name())
                 .arg(p.x())
                 .arg(p.y())
                 .arg(r.width())
                 .arg(r.height());
  }
}

void AddControls(QStringList& Lines, const String& Form, TWinControl* Parent) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (!c->Showing()) continue;
    if (!c->Name().isEmpty()) AddRect(Lines, Form + QLatin1Char('.') + c->Name(), c);
    if (auto* pages = dynamic_cast<TPageControl*>(c)) AddTabs(Lines, Form, pages);
    if (auto* w = dynamic_cast<TWinControl*>(c)) AddControls(Lines, Form, w);
  }
}

String UiMapText() {
  QStringList lines;
  for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (!form->Showing()) continue;
    // A form made without a name (the report preview, its dialogs) goes by
    // its class.
    const String name = form->Name().isEmpty() ? form->ClassName() : form->Name();
    AddRect(lines, name, form);
    AddControls(lines, name, form);
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace

void InstallUiMap() {
  const String path = qEnvironmentVariable("QUORVEL_UI_MAP");
  if (path.isEmpty()) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(50);
  auto last = std::make_shared<String>();
  QObject::connect(timer, &QTimer::timeout, [path, last] {
    const String text = UiMapText();
    if (text == *last) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    if (file.commit()) *last = text;
  });
  timer->start();
}
