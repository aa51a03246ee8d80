#include "platform/ui/std/MainMenu.h"

#include <QMenu>
#include <QMenuBar>

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

namespace {
// Takes the menus off a bar (they call back into the menu).
void ClearBar(QMenuBar* Bar) {
  Bar->clear();
  for (QMenu* m : Bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete m;
}
}  // namespace

TMainMenu::~TMainMenu() {
  Destroying();
  for (QMenuBar* b : FBars) {
    QObject::disconnect(b, &QObject::destroyed, nullptr, nullptr);
    ClearBar(b);
  }
}

QMenuBar* TMainMenu::CreateMenuBar(QWidget* Parent) {
  auto* bar = new QMenuBar(Parent);
  FBars.push_back(bar);
  QObject::connect(bar, &QObject::destroyed,
                   [this, bar] { FBars.erase(std::remove(FBars.begin(), FBars.end(), bar), FBars.end()); });
  FillBar(bar);
  return bar;
}

void TMainMenu::FillBar(QMenuBar* Bar) {
  ClearBar(Bar);
  QMenu tmp;
  FillQMenu(&tmp, Items());
  // Move the actions of the filled menu onto the bar (their menus with them).
  for (QAction* a : tmp.actions()) {
    if (QMenu* m = a->menu()) {
      m->setParent(Bar, m->windowFlags());
      Bar->addMenu(m);
    } else if (a->isSeparator()) {
      Bar->addSeparator();
    } else {
      a->setParent(Bar);
      Bar->addAction(a);
    }
  }
}

void TMainMenu::MenuChanged() {
  for (QMenuBar* b : FBars) FillBar(b);
}

RTL_CLASS_IMPL(TMainMenu)
