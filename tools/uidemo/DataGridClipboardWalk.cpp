// The clipboard walk of the data grid page (uidemo --page datagrid
// --clipboard DIR): under the orders grid a second grid of the same columns
// over an empty in-memory table. Through the desktop, as the user's hands
// do: a click and a Shift+click mark four orders, Ctrl+C copies them (the
// five formats listed, and the types another program sees asked of the X
// server by a second process), a click in the second grid and Ctrl+V paste
// them there, Ctrl+A and Ctrl+Delete ask before deleting, Esc keeps them.
// DIR receives the screenshots and the CSV and RTF copies.
#include "DesktopWalk.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "gridtools/DBGridEhClipboard.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// Gives the type a grid column's field takes in the in-memory table. An auto-increment field
// becomes a plain integer, so the table takes the pasted numbers as ordinary values; memos and
// strings become wide strings. Other types pass unchanged.
TFieldType PlainType(TField* F) {
  switch (F->DataType()) {
    case ftAutoInc: return ftInteger;
    case ftMemo:
    case ftWideMemo:
    case ftString: return ftWideString;
    default: return F->DataType();
  }
}

// An existing file is overwritten. One that cannot be opened is passed over silently, so a missing
// copy does not fail the walk.
void Save(const QString& File, const QByteArray& Bytes) {
  QFile f(File);
  if (f.open(QIODevice::WriteOnly)) f.write(Bytes);
}

}  // namespace

// The types another program finds on the X server's clipboard, and its text.
int RunClipboardTargetsPage(QApplication& App, const QStringList&) {
  (void)App;
  // This runs in the process the walk starts with --page clipboardtargets, so the types come
  // through the X server and not from the walk's own objects.
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  if (!d) return 1;
  std::printf("TARGETS %s\n", qPrintable(d->formats().join(QLatin1Char(' '))));
  // The text is cut to 200 characters before the tabs are spelled out, so the printed line can be
  // longer than that.
  std::printf("TEXT %s\n", qPrintable(d->text().left(200).replace(QLatin1Char('\t'), QStringLiteral("<TAB>"))));
  return 0;
}

int RunDataGridClipboardWalk(QApplication& App, TForm* Form, TDBGridEh* Grid, TDataSet* Orders, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  Form->SetBounds(40, 40, 1000, 760);
  Grid->SetEditActions(TDBGridEhEditActions{geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh});
  // The second grid: the same columns over an empty table of the same fields.
  auto* copy = new TTestDataSet(Form);
  std::vector<String> names;
  for (int i = 0; i < Grid->VisibleColumnCount(); ++i) {
    TField* f = Grid->VisibleColumn(i)->Field();
    // A column without a field adds nothing to the table, but the loop below still gives it a
    // column with an empty field name. Both grids thus keep the same columns in the same order.
    if (!f) continue;
    copy->AddFieldDef(f->FieldName(), PlainType(f), f->Size());
    names.push_back(f->FieldName());
  }
  copy->Open();
  // The field is looked up only after Open. The cast gives null for a field of another type, and
  // the currency format is then left off.
  if (auto* total = dynamic_cast<TFloatField*>(copy->FindField("total"))) total->SetCurrency(true);
  auto* copySource = new TDataSource(Form);
  copySource->SetDataSet(copy);
  auto* second = new TDBGridEh(Form);
  second->SetParent(Form);
  second->SetAlign(alBottom);
  second->SetHeight(230);
  second->SetOptions(Grid->Options() - dgRowSelect);
  // Copied after the actions were set on the first grid above; in the other order the second grid
  // would not get the paste, delete and select-all keys the steps use.
  second->SetEditActions(Grid->EditActions());
  // The table starts empty, so Ctrl+V has to add records there.
  second->SetAllowedOperations(second->AllowedOperations() + alopAppendEh);
  second->SetDataSource(copySource);
  second->SetUseMultiTitle(Grid->UseMultiTitle());
  for (int i = 0; i < Grid->VisibleColumnCount(); ++i) {
    TColumnEh* from = Grid->VisibleColumn(i);
    TColumnEh* c = second->Columns()->Add();
    c->SetFieldName(from->Field() ? from->Field()->FieldName() : String());
    c->Title()->SetCaption(from->Title()->Caption());
    c->SetWidth(from->Width());
  }
  // Screen point in the middle of a cell. RawCol 0 is the indicator column, and Order counts data
  // rows from 1: order 2 lies in grid row TopDataOffset() + 1. This matches the record number only
  // while the grid is scrolled to its top, which the first step sees to.
  auto cellCentre = [&](TDBGridEh* G, int RawCol, int Order) {
    const TRect r = G->CellRect(RawCol, G->TopDataOffset() + Order - 1);
    return G->Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  QProcess targets;
  QString targetsOut;
  // Each step is a name, an action and a condition, and builds on the state the ones before it
  // left. Clicking order 2 and Shift+clicking order 5 marks 5 - 2 + 1 = 4 rows, the number the
  // paste and Esc steps expect in the second table. The lambdas refer to the locals of this
  // function.
  std::vector<TWalkStep> steps = {
      {"the grid has the focus, the first order current", [] { WalkKeys("ctrl+Home"); },
       [&] { return Grid->Focused() && Orders->RecNo() == 1; }},
      {"click the second order", [&] { WalkClickAtWith(cellCentre(Grid, Grid->DataToRawColumn(1), 2), nullptr); },
       [&] { return Orders->RecNo() == 2; }},
      {"Shift+click the fifth order's indicator", [&] { WalkClickAtWith(cellCentre(Grid, 0, 5), "shift"); },
       [&] { return Orders->RecNo() == 5 && Grid->SelectedRows()->Count() == 4; }},
      {"Ctrl+C puts five formats", [] { WalkKeys("ctrl+c"); }, [&] { return Clipboard()->FormatCount() == 5; }},
      {"another program asks the X server for the types",
       [&] {
         QStringList formats;
         for (int i = 0; i < Clipboard()->FormatCount(); ++i) {
           const unsigned f = Clipboard()->Formats(i);
           formats << (f == CF_TEXT          ? QStringLiteral("CF_TEXT")
                       : f == CF_UNICODETEXT ? QStringLiteral("CF_UNICODETEXT")
                                             : ClipboardFormatName(f));
         }
         std::printf("  formats in order: %s\n", qPrintable(formats.join(QStringLiteral(", "))));
         Save(Dir + QStringLiteral("/orders.csv"), Clipboard()->GetAsBytes(CF_CSV));
         // The last byte of the RTF data is left out of the file.
         Save(Dir + QStringLiteral("/orders.rtf"), Clipboard()->GetAsBytes(CF_RICH_TEXT_FORMAT).chopped(1));
         targets.setProcessChannelMode(QProcess::MergedChannels);
         // The start does not wait for the child. This process owns the clipboard and must keep
         // handling events to answer the child's request; a blocking wait here would hold up both.
         targets.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--page"), QStringLiteral("clipboardtargets")});
       },
       [&] {
         // Output is read only after the child has ended: readAll empties the buffer and each call
         // replaces targetsOut, so a part read earlier would be lost to the tests below.
         if (targets.state() != QProcess::NotRunning) return false;
         targetsOut = QString::fromUtf8(targets.readAll());
         std::printf("%s", qPrintable(targetsOut));
         // These are substring tests in no fixed order, so text/plain is also found in a longer
         // type such as text/plain;charset=utf-8.
         return targetsOut.contains(QStringLiteral("text/csv")) && targetsOut.contains(QStringLiteral("text/rtf")) &&
                targetsOut.contains(QStringLiteral("application/rtf")) &&
                targetsOut.contains(QStringLiteral("application/x-vcldbif")) &&
                targetsOut.contains(QStringLiteral("text/plain"));
       }},
      {"click the second grid", [&] { WalkClickAtWith(cellCentre(second, 1, 1), nullptr); },
       [&] { return second->Focused(); }},
      {"Ctrl+V adds the four orders", [] { WalkKeys("ctrl+v"); }, [&] { return copy->RecordCount() == 4; }},
      {"screenshot of both grids", [&] { WalkScreenShot(Dir + QStringLiteral("/pasted.png")); }, [] { return true; }},
      {"Ctrl+A and Ctrl+Delete ask", [] { WalkKeys("ctrl+a ctrl+Delete"); },
       [&] {
         // Null when no question came up, so a delete that does not ask fails this step.
         QWidget* modal = QApplication::activeModalWidget();
         return modal && modal->isVisible();
       }},
      {"screenshot of the question", [&] { WalkScreenShot(Dir + QStringLiteral("/question.png")); },
       [] { return true; }},
      {"Esc keeps the orders", [] { WalkKeys("Escape"); },
       [&] { return !QApplication::activeModalWidget() && copy->RecordCount() == 4; }},
  };
  // Keys go to the active window, so the form is activated before the grid takes the focus.
  Form->Handle()->activateWindow();
  Grid->SetFocus();
  // The last argument describes the current state in words; after the paste it should read "order
  // 5, 4 marked, 4 pasted".
  RunWalkSteps(App, steps, check, [&] {
    return QStringLiteral("order %1, %2 marked, %3 pasted")
        .arg(Orders->RecNo())
        .arg(Grid->SelectedRows()->Count())
        .arg(copy->RecordCount());
  });
  std::printf("%s\n", failures ? "some steps failed" : "every step held");
  return failures ? 1 : 0;
}
