/*
 * Gives a data grid and its Qt peers matching geometry, and times paging at two depths of a
 * dataset. The grid is set up before its peer table, which reads the font, row height, indicator
 * width and title height from it. The widgets and models belong to the caller, who keeps them
 * alive while they are measured.
 */
#include "bench/grid/GridBenchSetup.h"

#include "bench/support/BenchSupport.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Bitmap.h"

#include "grid/DBGridEh.h"
#include "platform/ui/Font.h"

#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <cstdlib>
#include <string>

void SetUpBenchGrid(TDBGridEh* Grid, TDataSource* Source, int Width, int Height, int ColWidth, bool SelectRows) {
  Grid->SetBorderStyle(bsNone);
  if (SelectRows) Grid->SetOptions(Grid->Options() + dgMultiSelect + dgRowSelect);
  Grid->SetBounds(0, 0, Width, Height);
  Grid->SetDataSource(Source);
  // Widths go on after the source is set, to the columns the grid has by then.
  if (ColWidth > 0)
    for (int c = 0; c < Grid->AxisBars()->Count(); ++c) Grid->Column(c)->SetWidth(ColWidth);
  Grid->HandleNeeded();
}

void SetUpPeerView(QTableView* View, QAbstractItemModel* Model, TDBGridEh* Grid, int Width, int Height, int ColWidth) {
  View->setModel(Model);
  View->setFont(Grid->Font()->Handle());
  View->resize(Width, Height);
  View->verticalHeader()->setDefaultSectionSize(Grid->DataRowHeight());
  View->verticalHeader()->setFixedWidth(Grid->ColWidths(0));
  View->horizontalHeader()->setDefaultSectionSize(ColWidth);
  View->horizontalHeader()->setFixedHeight(Grid->TitleRowHeight());
  View->setFrameShape(QFrame::NoFrame);
  // Set before show(), so that Qt treats the view as visible and lays it out without putting a
  // window on the screen.
  View->setAttribute(Qt::WA_DontShowOnScreen);
  View->show();
}

QStandardItem* SetUpPeerTree(QTreeView* View, QStandardItemModel* Model, const QString& Group,
                             const QString& ChildPrefix, int Children, int Width, int Height) {
  Model->appendRow(new QStandardItem(QStringLiteral("Before")));
  auto* group = new QStandardItem(Group);
  Model->appendRow(group);
  Model->appendRow(new QStandardItem(QStringLiteral("After")));
  QList<QStandardItem*> children;
  children.reserve(Children);
  for (int i = 0; i < Children; ++i) children.append(new QStandardItem(ChildPrefix + QString::number(i)));
  // One call inserts all the children, so the model announces a single insertion instead of one
  // per row. The model owns the items, so the returned group lives only as long as it does.
  group->appendRows(children);
  View->setUniformRowHeights(true);
  View->setModel(Model);
  View->resize(Width, Height);
  View->setAttribute(Qt::WA_DontShowOnScreen);
  View->show();
  // Painting once here keeps the first layout out of the caller's later timings.
  QImage image(View->size(), QImage::Format_RGB32);
  View->render(&image);
  return group;
}

void SaveBenchImage(const TBitmap* Target) {
  if (const char* file = std::getenv("QUORVEL_BENCH_IMAGE"); file && Target) Target->ToImage().save(file);
}

void PageFarAgainstRecord0(benchmark::State& State, int Rounds, TDBGridEh* Grid, TDataSet* DataSet,
                           TBitmap* Target, int FarRecord) {
  auto pageDownAndUp = [=] {
    for (unsigned key : {VK_NEXT, VK_PRIOR}) {
      Grid->Perform(WM_KEYDOWN, key, 0);
      Grid->PaintTo(Target->Canvas());
    }
  };
  auto at = [=](int Record) {
    return [=] {
      // Record counts from 0 and RecNo from 1: record 0 is RecNo 1.
      DataSet->SetRecNo(Record + 1);
      Grid->PaintTo(Target->Canvas());
    };
  };
  // Both sides run the same paging, so their ratio shows only what the depth in the dataset costs.
  Bench::AgainstPeer(State, Rounds, pageDownAndUp, pageDownAndUp, at(FarRecord), at(0));
}
