#pragma once
// The data grid in a shown form over an in-memory dataset, without the
// indicator column (grid columns are data columns), with its protected
// steps reachable and its repaints counted.

#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

#include <memory>

class ProbeGrid : public TCustomDBGridEh {
 public:
  explicit ProbeGrid(TComponent* AOwner) : TCustomDBGridEh(AOwner) { SetOptions(Options() - dgIndicator); }
  using TCustomDBAxisGridEh::DataLink;
  using TCustomDBAxisGridEh::DefaultDrawDataCell;
  using TCustomDBAxisGridEh::PaintCanvas;
  using TCustomGridEh::VertScrollBarShowing;

  int Invalidations = 0;
  // Data cells drawn with a 3D frame.
  bool Data3D = false;
  // Cells painted with the highlight's state.
  void Invalidate() override {
    ++Invalidations;
    TCustomDBGridEh::Invalidate();
  }
  bool CellHave3DRect(const TGridCoord& Cell, const TRect& ARect, TGridDrawState AState) override {
    return Data3D || TCustomDBGridEh::CellHave3DRect(Cell, ARect, AState);
  }
};

class GridFixture : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 640, 400);
    DS = MakeNumberedDataSet(50, Form.get());
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new ProbeGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 600, 300);
  }
  void TearDown() override {
    Form.reset();
    UiTest::ProcessEvents();
  }
  // Shows the form and waits until the window manager has activated it.
  void Show() { EXPECT_TRUE(UiTest::ShowAndActivate(Form.get())) << "the form never became the active window"; }
  void Bind() {
    G->SetDataSource(Source);
    DS->Open();
  }
  TAxisBarEh* Bar(int I) { return G->AxisBars()->Items(I); }
  QStringList FieldNames() {
    QStringList names;
    for (int i = 0; i < G->AxisBars()->Count(); ++i) names << Bar(i)->FieldName();
    return names;
  }
  // The grid as it paints itself now.
  QImage Paint() {
    TBitmap bmp(G->ClientWidth(), G->ClientHeight());
    G->PaintTo(bmp.Canvas());
    return bmp.ToImage();
  }

  TOwnedPtr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  ProbeGrid* G = nullptr;
};
