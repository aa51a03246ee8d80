#pragma once
// The grouped data grid tests' orders: a form holding twenty repair orders
// in an in-memory table dataset (id, status, master, amount; statuses Open
// 12, Closed 5, Waiting 3; masters Anna, Boris and Vera in turn; amounts
// 10, 20, ... 200) and a data grid over them with the columns id, status
// ("Status"), master ("Master") and amount.
//
//   class MyTest : public GroupingGridTest {
//     void SetUp() override { SetUpOrdersGrid({.Width = 620, .Height = 500}); }
//   };

#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grouping/MemTableDataSet.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

#include <memory>

// How the orders and their grid are made.
struct TOrdersGridOptions {
  // The grid's name (none when empty).
  const char* GridName = "";
  int Width = 600;
  int Height = 300;
  // A fifth field "photo" (a blob, not shown): a field that cannot be grouped.
  bool WithPhoto = false;
};

class GroupingGridTest : public UiTestBase {
 protected:
  void SetUpOrdersGrid(const TOrdersGridOptions& Options) {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Orders = new TMemTableDataSetEh(Form.get());
    Orders->FieldDefs().Add("id", ftInteger);
    Orders->FieldDefs().Add("status", ftWideString, 20);
    Orders->FieldDefs().Add("master", ftWideString, 20);
    Orders->FieldDefs().Add("amount", ftFloat);
    if (Options.WithPhoto) Orders->FieldDefs().Add("photo", ftBlob);
    Orders->Open();
    const char* statuses = "OCOWOOCOOWCOOOCOWOCO";
    const char* masters[3] = {"Anna", "Boris", "Vera"};
    for (int i = 0; i < 20; ++i) {
      TMemoryRecordEh* rec = Orders->RecordsList()->NewRecord();
      rec->SetDataValue(0, dvvValueEh, i + 1);
      rec->SetDataValue(1, dvvValueEh, statuses[i] == 'O' ? "Open" : statuses[i] == 'C' ? "Closed" : "Waiting");
      rec->SetDataValue(2, dvvValueEh, masters[i % 3]);
      rec->SetDataValue(3, dvvValueEh, double(10 * (i + 1)));
      rec->Post();
    }
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Orders);
    G = new TDBGridEh(Form.get());
    if (*Options.GridName) G->SetName(Options.GridName);
    G->SetParent(Form.get());
    G->SetBounds(0, 0, Options.Width, Options.Height);
    G->SetDataSource(Source);
    G->Columns()->Clear();
    for (const char* name : {"id", "status", "master", "amount"}) G->Columns()->Add()->SetFieldName(name);
    static_cast<TColumnEh*>(G->Columns()->Items(1))->Title()->SetCaption("Status");
    static_cast<TColumnEh*>(G->Columns()->Items(2))->Title()->SetCaption("Master");
  }
  void TearDown() override { Form.reset(); }

  TDBGridEhDataGroupsEh* Groups() { return G->DataGrouping(); }

  TOwnedPtr<TForm> Form;
  TMemTableDataSetEh* Orders = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
};
