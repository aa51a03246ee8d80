#pragma once
// A data grid of class TGrid over a numbered test dataset of Records
// records, on a form of its own that the test shows: the shared setup of the
// grid's keyboard and mouse tests.
#include "grid/DBGridEh.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <memory>

template <class TGrid>
class ShownGridFixture : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 700, 420);
    DS = MakeNumberedDataSet(Records, Form.get());
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new TGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 660, 380);
  }
  void TearDown() override {
    Form.reset();
    UiTest::ProcessEvents();
  }
  TColumnEh* Col(const char* Name) { return static_cast<TColumnEh*>(G->FindFieldColumn(QString::fromUtf8(Name))); }

  int Records = 20;
  TOwnedPtr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TGrid* G = nullptr;
};
