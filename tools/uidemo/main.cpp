// The UI layer's demonstration program, one page at a time:
//
//   uidemo [--page basic]     a custom-drawn control, standard widgets and a drop-down
//   uidemo --page grid        the base grid: 1,000,000 rows and 50 columns with fixed,
//                             frozen and contra cells (--top N starts at row N)
//   uidemo --page controls    every standard control, menus, rich text and the
//                             data-aware controls on a page control
//   uidemo --page editbuttons the control library's edit buttons in every style
//   uidemo --page datagrid    the axis data grid over the repair orders (ADO, else in memory)
//
// --screenshot FILE saves what the page shows and exits (the controls page saves
// FILE-1.png, FILE-2.png, ... one picture per tab).
#include <QApplication>
#include <QStringList>

#include <cstdio>

int RunBasicPage(QApplication& app, const QStringList& args);
int RunGridPage(QApplication& app, const QStringList& args);
int RunControlsPage(QApplication& app, const QStringList& args);
int RunEditButtonsPage(QApplication& app, const QStringList& args);
int RunDataGridPage(QApplication& app, const QStringList& args);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  QString page = QStringLiteral("basic");
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--page")) page = args[i + 1];
  if (page == QLatin1String("basic")) return RunBasicPage(app, args);
  if (page == QLatin1String("grid")) return RunGridPage(app, args);
  if (page == QLatin1String("controls")) return RunControlsPage(app, args);
  if (page == QLatin1String("editbuttons")) return RunEditButtonsPage(app, args);
  if (page == QLatin1String("datagrid")) return RunDataGridPage(app, args);
  std::fprintf(stderr, "uidemo: unknown page '%s' (basic, grid, controls, editbuttons, datagrid)\n", qPrintable(page));
  return 2;
}
