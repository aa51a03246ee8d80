#include "bench/grid/GridBenchSetup.h"

#include "grid/DBGridEh.h"
#include "platform/ui/Font.h"

#include <QHeaderView>
#include <QTableView>

void SetUpBenchGrid(TDBGridEh* Grid, TDataSource* Source, int Width, int Height, int ColWidth) {
  Grid->SetBorderStyle(bsNone);
  Grid->SetOptions(Grid->Options() + dgMultiSelect + dgRowSelect);
  Grid->SetBounds(0, 0, Width, Height);
  Grid->SetDataSource(Source);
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
  View->setAttribute(Qt::WA_DontShowOnScreen);
  View->show();
}
