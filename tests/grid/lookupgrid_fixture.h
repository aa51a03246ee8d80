#pragma once
// A lookup grid in a shown form over an in-memory list of clients (id,
// name, phone) whose Locate can be made to fail, with the grid's protected
// steps reachable.

#include "controls/SpecRow.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBLookupGridEh.h"
#include "platform/data/DBConsts.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// A list whose Locate raises while Fail is set (a connection that went away).
class FailingListDataSet : public TTestDataSet {
 public:
  explicit FailingListDataSet(TComponent* AOwner) : TTestDataSet(AOwner) {}
  bool Fail = false;
  bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) override {
    if (Fail) throw EDatabaseError(QStringLiteral("Lost connection to server during query"));
    return TTestDataSet::Locate(keyFields, keyValues, options);
  }
};

template <typename Base>
class ProbeLookup : public Base {
 public:
  explicit ProbeLookup(TComponent* AOwner) : Base(AOwner) {}
  using TCustomDBGridEh::TopDataOffset;
  using TCustomGridEh::HorzScrollBarShowing;
  using TDBLookupGridEh::GetDataForVertScrollBar;
  using TDBLookupGridEh::VertScrollBarMessage;
  // A border of a fixed width, whatever the window system gives.
  int Border = -1;
  int GetBorderSize() override { return Border >= 0 ? Border : Base::GetBorderSize(); }
};

// Clients: 1 Zeta, 2 alpha, 3 Abel, 4 abacus, 5 Мария Кузнецова,
// 6 марк Лебедев, 7 Carl, 8 a name of 40 x, 9.. "Name 9".. "Name 40".
inline void FillClients(TTestDataSet* DS, int Count = 40) {
  DS->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 60).AddFieldDef("phone", ftWideString, 20);
  const char* names[] = {"Zeta", "alpha", "Abel", "abacus", "Мария Кузнецова", "марк Лебедев", "Carl"};
  for (int i = 1; i <= Count; ++i) {
    String name = i <= 7   ? String::fromUtf8(names[i - 1])
                  : i == 8 ? String(40, QChar('x'))
                           : QStringLiteral("Name %1").arg(i);
    DS->AddRecord({i, name, QStringLiteral("+7 900 000-00-%1").arg(i, 2, 10, QChar('0'))});
  }
}

template <typename Grid>
class LookupFixtureT : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 520, 480);
    DS = new FailingListDataSet(Form.get());
    FillClients(DS);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
  }
  void TearDown() override {
    SetTickCountSource({});
    Form.reset();
    UiTest::ProcessEvents();
  }
  // The grid over the clients, name and phone shown.
  ProbeLookup<Grid>* MakeGrid(const String& ListField = QStringLiteral("name;phone")) {
    G = new ProbeLookup<Grid>(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(10, 10, 360, 200);
    G->SetListSource(Source);
    G->SetKeyField(QStringLiteral("id"));
    G->SetListField(ListField);
    DS->Open();
    return G;
  }
  void Show() { EXPECT_TRUE(UiTest::ShowAndActivate(Form.get())) << "the form never became the active window"; }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }
  // A fixed tick for the incremental search.
  void SetTick(LongWord Ms) {
    Tick = Ms;
    SetTickCountSource([this] { return Tick; });
  }

  TOwnedPtr<TForm> Form;
  FailingListDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  ProbeLookup<Grid>* G = nullptr;
  LongWord Tick = 0;
};
