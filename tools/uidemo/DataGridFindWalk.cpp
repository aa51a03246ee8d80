// The orders grid searched through the "Поиск" dialog by real keys and
// clicks: xdotool types and clicks into the X server, which gives them to
// the windows as it gives the user's. Ctrl+F in the grid opens the dialog;
// a client's name is pasted, "Клиент" chosen in "&Поиск в:" by the keys
// and Enter pressed twice: the current order becomes the client's first, then the second one,
// and the grid scrolls to show it whole above the scroll bar. Then "<Все>"
// and "Телефоны": each click on "На&йти далее" goes on to the next phone
// (the Ctrl of Ctrl+F is not held on for the mouse). Then the dialog is opened beside the
// grid (not modal): it stays on top while the grid is clicked and scrolled,
// and "На&йти далее" goes on searching. Screenshots go to DIR (modal.png,
// find.png). Prints each step and exits with 0 when every check held.
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "gridtools/DBGridEhFindDlg.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The client with two orders or more whose second order lies furthest down
// the list, and the ids of its first two orders.
struct TClientOrders {
  String Name;
  int First = 0;
  int Second = 0;
};

TClientOrders PickClient(TDataSet* Orders) {
  TClientOrders best;
  std::map<String, std::vector<int>> seen;
  int bestRow = -1, row = 0;
  TControlsDisabled quiet(Orders);
  for (Orders->First(); !Orders->Eof(); Orders->Next(), ++row) {
    const String name = Orders->FieldByName("client")->AsString();
    std::vector<int>& ids = seen[name];
    ids.push_back(Orders->FieldByName("id")->AsInteger());
    if (!name.isEmpty() && ids.size() == 2 && row > bestRow) {
      bestRow = row;
      best = {name, ids[0], ids[1]};
    }
  }
  Orders->First();
  return best;
}

// Text as the user pastes it: from the clipboard by Ctrl+V (xdotool types
// no Cyrillic reliably: each letter remaps a key of the server's keyboard).
void PasteText(const String& Text) {
  QGuiApplication::clipboard()->setText(Text);
  WalkKeys("ctrl+v");
}

// How much of the dialog's window shows on the screen as the dialog paints
// itself (1: all of it; another window over it lowers it).
double DialogOnScreen(TDBGridEhFindDlg* D) {
  QWidget* w = D->Handle();
  const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, at.x(), at.y(), own.width(), own.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  if (screen.size() != own.size()) return 0;
  int same = 0;
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x) same += own.pixel(x, y) == screen.pixel(x, y);
  return double(same) / (own.width() * own.height());
}

}  // namespace

int RunDataGridFindWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TADOQuery* Orders, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) {
    std::printf("  %s %s\n", Ok ? "ok  " : "FAIL", qPrintable(What));
    std::fflush(stdout);
    if (Ok) return;
    ++failures;
    // The walk ends here: a modal dialog must not keep it waiting.
    if (DBGridEhFindDlg && DBGridEhFindDlg->Modal()) DBGridEhFindDlg->SetModalResult(mrCancel);
  };
  // A shorter window, so that the client's later orders lie below the rows
  // in view.
  Form->SetHeight(380);
  const TClientOrders client = PickClient(Orders);
  if (client.Name.isEmpty()) {
    std::fprintf(stderr, "uidemo: no client has two orders\n");
    return 2;
  }
  std::printf("client %s: orders %d and %d\n", qPrintable(client.Name), client.First, client.Second);
  auto dialog = [] { return DBGridEhFindDlg; };
  auto currentId = [&] { return Orders->FieldByName("id")->AsInteger(); };
  auto currentColumn = [&] { return Grid->Column(Grid->SelectedIndex())->FieldName(); };
  // The current order is in view: its row shows whole above the horizontal
  // scroll bar (a cell's rectangle is cut at the bar).
  auto currentInView = [&] {
    const TRect r = Grid->CellRect(Grid->Col(), Grid->Row());
    const TRect first = Grid->CellRect(Grid->Col(), Grid->TopDataOffset());
    return !r.IsEmpty() && r.Top >= 0 && r.Height() == first.Height() && r.Bottom <= Grid->GridClientHeight();
  };
  // The order is current and in view (the orders list selects whole rows:
  // the found column does not show as a cell of its own).
  auto foundOrder = [&](int Id) { return currentId() == Id && currentInView(); };
  // Down (or Up) through the open list of "&Поиск в:" to Item, and Enter.
  auto chooseIn = [&](const char* Item) {
    TDBComboBoxEh* box = dialog()->cbFindIn;
    const int steps = box->Items()->IndexOf(QString::fromUtf8(Item)) - std::max(0, box->ItemIndex());
    QByteArray keys;
    for (int i = 0; i < std::abs(steps); ++i) keys += steps > 0 ? "Down " : "Up ";
    keys += "Return";
    WalkKeys(keys.constData());
  };
  auto chooseClient = [&] { chooseIn("Клиент"); };
  auto clickFindNext = [&] {
    WalkClickOn(dialog()->bFind, dialog()->bFind->Width() / 2, dialog()->bFind->Height() / 2);
  };
  // The orders of the phones, in the list's order: the hits of a search for
  // "Телефоны" in every column.
  std::vector<int> phones;
  {
    TControlsDisabled quiet(Orders);
    for (Orders->First(); !Orders->Eof(); Orders->Next())
      if (Orders->FieldByName("devtype")->AsString() == QStringLiteral("Телефоны"))
        phones.push_back(Orders->FieldByName("id")->AsInteger());
    Orders->First();
  }
  if (phones.size() < 3) {
    std::fprintf(stderr, "uidemo: fewer than three phones among the orders\n");
    return 2;
  }
  int idBefore = 0;
  std::vector<TWalkStep> steps = {
      {"the grid has the focus", [] {}, [&] { return Grid->Focused(); }},
      {"Ctrl+F opens Поиск", [] { WalkKeys("ctrl+f"); },
       [&] {
         TDBGridEhFindDlg* d = dialog();
         return d && d->Showing() && d->Modal() && d->Active() && d->Caption() == QStringLiteral("Поиск");
       }},
      {"paste the client's name", [&] { PasteText(client.Name); },
       [&] { return dialog()->cbText->Text() == client.Name; }},
      {"drop the list of Поиск в",
       [&] {
         TDBComboBoxEh* box = dialog()->cbFindIn;
         WalkClickOn(box, box->Width() - 8, box->Height() / 2);
       },
       [&] { return dialog()->cbFindIn->ListVisible(); }},
      {"Down to Клиент in the list and Enter (the list takes it)",
       [&] {
         idBefore = currentId();
         chooseClient();
       },
       [&] {
         TDBComboBoxEh* box = dialog()->cbFindIn;
         return !box->ListVisible() && box->Text() == QStringLiteral("Клиент") && currentId() == idBefore;
       }},
      {"Enter: the client's first order", [] { WalkKeys("Return"); }, [&] { return foundOrder(client.First); }},
      {"Enter: the client's second order, scrolled into view", [] { WalkKeys("Return"); },
       [&] { return foundOrder(client.Second); }},
      {"screenshot of the modal dialog", [&] { WalkScreenShot(Dir + QStringLiteral("/modal.png")); },
       [] { return true; }},
      // The Ctrl of Ctrl+F was released while the dialog blocked the grid:
      // a click on the button searches down, and over "<Все>" each click
      // goes on to the next order that shows the text.
      {"drop the list of Поиск в and choose <Все>",
       [&] {
         TDBComboBoxEh* box = dialog()->cbFindIn;
         WalkClickOn(box, box->Width() - 8, box->Height() / 2);
         chooseIn("<Все>");
       },
       [&] { return !dialog()->cbFindIn->ListVisible() && dialog()->cbFindIn->Text() == QStringLiteral("<Все>"); }},
      {"paste Телефоны as the text",
       [&] {
         TDBGridEhFindDlg* d = dialog();
         WalkClickOn(d->cbText, 20, d->cbText->Height() / 2);
         WalkKeys("ctrl+a");
         PasteText(QStringLiteral("Телефоны"));
       },
       [&] { return dialog()->cbText->Text() == QStringLiteral("Телефоны"); }},
      {"click На&йти далее: the first phone", [&] { clickFindNext(); }, [&] { return foundOrder(phones[0]); }},
      {"click На&йти далее: the second phone", [&] { clickFindNext(); }, [&] { return foundOrder(phones[1]); }},
      {"click На&йти далее: the third phone", [&] { clickFindNext(); }, [&] { return foundOrder(phones[2]); }},
      {"Esc closes it", [] { WalkKeys("Escape"); }, [&] { return !dialog()->Showing() && !dialog()->Modal(); }},
      {"open it beside the grid",
       [&] {
         ExecuteDBGridEhFindDialog(Grid, String(), String(), false);
         // Over the lower right corner of the list, as a user would drag it.
         TDBGridEhFindDlg* d = dialog();
         d->SetLeft(Form->Left() + Form->Width() - d->Width() - 24);
         d->SetTop(Form->Top() + Form->Height() - d->Height() + 60);
       },
       [&] {
         TDBGridEhFindDlg* d = dialog();
         return d->Showing() && !d->Modal() && d->FormStyle() == fsStayOnTop && d->Active();
       }},
      {"click an order in the grid: the dialog stays on top",
       [&] {
         idBefore = currentId();
         const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), Grid->TopDataOffset() + 1);
         WalkClickOn(Grid, r.Left + 10, (r.Top + r.Bottom) / 2);
       },
       [&] {
         return Form->Active() && currentId() != idBefore && dialog()->Showing() && DialogOnScreen(dialog()) > 0.98;
       }},
      {"scroll the grid by the wheel: the dialog stays on top",
       [&] {
         idBefore = currentId();
         const QPoint p = Grid->Widget()->mapToGlobal(QPoint(200, 120));
         QProcess::execute(
             QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
              QStringLiteral("--repeat"), QStringLiteral("4"), QStringLiteral("5")});
       },
       [&] { return currentId() != idBefore && dialog()->Showing() && DialogOnScreen(dialog()) > 0.98; }},
      {"paste the name again in the dialog",
       [&] {
         TDBGridEhFindDlg* d = dialog();
         WalkClickOn(d->cbText, 20, d->cbText->Height() / 2);
         PasteText(client.Name);
       },
       [&] { return dialog()->Active() && dialog()->cbText->Text() == client.Name; }},
      {"drop the list of Поиск в again",
       [&] {
         TDBComboBoxEh* box = dialog()->cbFindIn;
         WalkClickOn(box, box->Width() - 8, box->Height() / 2);
       },
       [&] { return dialog()->cbFindIn->ListVisible(); }},
      {"Down to Клиент and Enter", [&] { chooseClient(); },
       [&] { return !dialog()->cbFindIn->ListVisible() && dialog()->cbFindIn->Text() == QStringLiteral("Клиент"); }},
      {"На&йти далее: the first order again", [&] { clickFindNext(); }, [&] { return foundOrder(client.First); }},
      {"На&йти далее: the second order", [&] { clickFindNext(); },
       [&] { return foundOrder(client.Second) && DialogOnScreen(dialog()) > 0.98; }},
      {"screenshot of the dialog beside the grid", [&] { WalkScreenShot(Dir + QStringLiteral("/find.png")); },
       [] { return true; }},
      {"Закрыть", [&] { WalkClickOn(dialog()->bCancel, 20, 10); }, [&] { return !dialog()->Showing(); }},
  };
  auto state = [&] {
    TDBGridEhFindDlg* d = dialog();
    return QStringLiteral("order %1, column %2, dialog %3")
        .arg(currentId())
        .arg(Grid->SelectedIndex() >= 0 ? currentColumn() : String())
        .arg(d ? QStringLiteral("shown %1 active %2 text '%3' in '%4' on screen %5")
                     .arg(d->Showing())
                     .arg(d->Active())
                     .arg(d->cbText->Text(), d->cbFindIn->Text())
                     .arg(d->Showing() ? DialogOnScreen(d) : 0.0)
               : QStringLiteral("none"));
  };
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  RunWalkSteps(App, steps, check, state);
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}
