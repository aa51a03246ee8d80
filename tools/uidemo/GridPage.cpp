// Shows the base grid: 1,000,000 rows and 50 columns, two fixed columns (the
// second frozen), a fixed title row, a contra column pair at the right and a
// contra row at the bottom. Arrow and page keys scroll; --top N starts at
// row N; --screenshot FILE saves the window's picture and exits.
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int RunGridPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  int top = 1;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--top")) top = args[i + 1].toInt();
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Base grid: 1,000,000 rows, 50 columns"));
  form->SetBounds(40, 40, 960, 600);
  form->SetKeyPreview(true);

  auto* grid = new TCustomGridEh(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  grid->BeginUpdateBoundaries();
  grid->SetFixedColCount(2);
  grid->SetFrozenColCount(1);
  grid->SetFixedRowCount(1);
  grid->SetContraColCount(2);
  grid->SetContraRowCount(1);
  grid->SetColCount(48);        // 2 fixed + 46 rolling, + 2 contra = 50 columns
  grid->SetRowCount(999'999);   // 1 fixed + 999,998 rolling, + 1 contra = 1,000,000 rows
  for (int c = 0; c < grid->FullColCount(); ++c) grid->SetColWidths(c, 40 + (c * 7) % 30);
  grid->SetColWidths(0, 28);
  grid->EndUpdateBoundaries();
  grid->UpdateBoundaries();
  if (top > grid->FixedRowCount() && top < grid->RowCount()) grid->SetTopRow(top);
  grid->SetRow(std::min(grid->RowCount() - 1, std::max(1, top + 2)));
  grid->SetCol(4);

  form->OnKeyDown = [grid](TObject*, Word& Key, TShiftState) {
    TGridAxisDataEh* v = grid->VertAxis();
    TGridAxisDataEh* h = grid->HorzAxis();
    const int page = std::max(1, grid->VisibleRowCount());
    int row = v->RolStartVisCel();
    int col = h->RolStartVisCel();
    switch (Key) {
      case VK_DOWN: ++row; break;
      case VK_UP: --row; break;
      case VK_NEXT: row += page; break;
      case VK_PRIOR: row -= page; break;
      case VK_HOME: row = 0; break;
      case VK_END: row = v->RolCelCount() - 1; break;
      case VK_RIGHT: ++col; break;
      case VK_LEFT: --col; break;
      default: return;
    }
    v->SafeSetRolStartVisCel(row, sstByCellEh);
    h->SafeSetRolStartVisCel(col, sstByCellEh);
    Key = 0;
  };

  form->Show();
  if (!shot.isEmpty()) {
    QTimer::singleShot(300, [&] {
      const QImage img = form->Handle()->grab().toImage();
      const bool ok = img.save(shot);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(shot), img.width(), img.height());
      app.exit(ok ? 0 : 1);
    });
    return app.exec();
  }
  Application->Run();
  return 0;
}
