// The UI layer's demonstration program, one page at a time:
//
//   uidemo [--page basic]     a custom-drawn control, standard widgets and a drop-down
//   uidemo --page grid        the base grid: 1,000,000 rows and 50 columns with fixed,
//                             frozen and contra cells (--top N starts at row N)
//   uidemo --page controls    every standard control, menus, rich text and the
//                             data-aware controls on a page control
//   uidemo --page editbuttons the control library's edit buttons in every style
//   uidemo --page popups      edits whose buttons open a drop-down form, a list, a calendar, a menu
//                             and a calculator
//   uidemo --page richtext    the rich-text editor window over a repair report
//   uidemo --page dbeditors   the data-aware editors on an order of the demo database
//   uidemo --page datagrid    the data grid over the repair orders (ADO, else in memory)
//                             (--clipboard DIR: copy four orders and paste them
//                             into a second grid, through the desktop)
//   uidemo --page dbextras    the number edit, check box, image and rich edit on spare parts
//   uidemo --page lookups     the lookup combo boxes: the sign-in user, an order's client,
//                             device type and brand, an inventory item (--walk DIR drives them)
//   uidemo --page orderlines  an order's works and materials edited in the grids' cells
//                             (--walk DIR drives them by real keys and clicks)
//   uidemo --page memtable    the data grid over 1,000,000 repair orders in memory and the
//                             device catalogue as a tree (--walk DIR drives them)
//   uidemo --page gridtools   the navigator in a grid's scroll bar and the search panel above
//                             its rows over the repair orders (--walk DIR drives them)
//   uidemo --page rowpanels   the repair orders with a row detail panel (defect and comment)
//                             and in row-panel mode, two lines per order (--walk DIR drives
//                             them by the real mouse and keys)
//   uidemo --page grouping    the repair orders grouped by state and brand through the group
//                             panel, a footer of sums and counts under every group (--walk DIR
//                             drags the titles into the panel and opens and closes groups by
//                             the real mouse and keys)
//   uidemo --page preview     the report preview over a cash report building itself
//                             (--rows N orders, 5,000 by default)
//
// --screenshot FILE saves what the page shows and exits (the controls page saves
// FILE-1.png, FILE-2.png, ... one picture per tab).
//
// On the desktop the tests use (an X server of its own with the openbox
// window manager, as a user's desktop has one):
//
//   scripts/desktop build/tools/uidemo/uidemo --page dbeditors
//
// and, to drive it by hand through the window system from another shell,
// start a shell on that desktop instead and the program in the background:
//
//   scripts/desktop bash
//   build/tools/uidemo/uidemo --page popups &
//   xdotool mousemove 300 200 click 1; xdotool type "iPh"; xdotool key End
//   xwd -root -silent -out shot.xwd                 # what the screen shows
//
// scripts/desktop --bare gives the same X server without a window manager.
#include <QApplication>
#include <QStringList>

#include <cstdio>

int RunBasicPage(QApplication& app, const QStringList& args);
int RunGridPage(QApplication& app, const QStringList& args);
int RunControlsPage(QApplication& app, const QStringList& args);
int RunEditButtonsPage(QApplication& app, const QStringList& args);
int RunPopupsPage(QApplication& app, const QStringList& args);
int RunDBEditorsPage(QApplication& app, const QStringList& args);
int RunDataGridPage(QApplication& app, const QStringList& args);
int RunRichTextPage(QApplication& app, const QStringList& args);
int RunDBExtrasPage(QApplication& app, const QStringList& args);
int RunPreviewPage(QApplication& app, const QStringList& args);
int RunLookupsPage(QApplication& app, const QStringList& args);
int RunClipboardTargetsPage(QApplication& app, const QStringList& args);
int RunOrderLinesPage(QApplication& app, const QStringList& args);
int RunMemTablePage(QApplication& app, const QStringList& args);
int RunGridToolsPage(QApplication& app, const QStringList& args);
int RunRowPanelsPage(QApplication& app, const QStringList& args);
int RunGroupingPage(QApplication& app, const QStringList& args);

namespace {

struct TDemoPage {
  const char* Name;
  int (*Run)(QApplication& app, const QStringList& args);
};

const TDemoPage kPages[] = {
    {"basic", RunBasicPage},       {"grid", RunGridPage},
    {"controls", RunControlsPage}, {"editbuttons", RunEditButtonsPage},
    {"popups", RunPopupsPage},     {"dbeditors", RunDBEditorsPage},
    {"datagrid", RunDataGridPage}, {"richtext", RunRichTextPage},
    {"dbextras", RunDBExtrasPage},
    {"preview", RunPreviewPage},   {"lookups", RunLookupsPage},
    // What another program finds on the clipboard (the clipboard walk asks).
    {"clipboardtargets", RunClipboardTargetsPage},
    {"orderlines", RunOrderLinesPage},
    {"memtable", RunMemTablePage},
    {"gridtools", RunGridToolsPage},
    {"rowpanels", RunRowPanelsPage},
    {"grouping", RunGroupingPage},
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  QString page = QStringLiteral("basic");
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--page")) page = args[i + 1];
  QStringList names;
  for (const TDemoPage& p : kPages) {
    if (page == QLatin1String(p.Name)) return p.Run(app, args);
    names << QLatin1String(p.Name);
  }
  std::fprintf(stderr, "uidemo: unknown page '%s' (%s)\n", qPrintable(page), qPrintable(names.join(", ")));
  return 2;
}
