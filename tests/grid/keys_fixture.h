#pragma once
// The data grid in a shown top-level form with the keyboard focus, over an
// in-memory dataset of numbered records (id, name, amount, created,
// active), for tests that drive it with keys as the user does. The probe
// grid reaches the protected steps and records the calls of the steps that
// other parts of the grid supply (search, find dialog, filter row).

#include "controls/InplaceEdit.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

#include <memory>
#include <vector>

class KeysProbeGrid : public TDBGridEh {
 public:
  explicit KeysProbeGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  using TCustomDBAxisGridEh::CanEditModifyText;
  using TCustomDBAxisGridEh::DataLink;
  using TCustomGridEh::GetEditLimit;
  using TCustomGridEh::HorzScrollBarShowing;

  // The calls of the search, find and filter steps.
  std::vector<String> Calls;
  void StartInplaceSearch(const String& ss, int TimeOut, TLocateTextDirectionEh Direction) override {
    Calls.push_back(QStringLiteral("search"));
    SetInplaceSearchState(true, ss);
  }
  void StopInplaceSearch() override {
    if (InplaceSearching()) Calls.push_back(QStringLiteral("stop"));
    SetInplaceSearchState(false, String());
  }
  void ExecuteFindDialog(const String& Text, const String& FieldName, bool Modal) override {
    Calls.push_back(QStringLiteral("find"));
  }
  void StartEditFilter(int DataCol) override {
    Calls.push_back(QStringLiteral("filter %1").arg(DataCol));
    FilterColumn = DataCol;
  }
  void StopEditFilter() override { Calls.push_back(QStringLiteral("stop filter")); }
  int FilterColumn = -1;
};

class KeysFixture : public ShownGridFixture<KeysProbeGrid> {
 protected:
  // Opens the dataset, shows the form and gives the grid the focus.
  void Start() {
    G->SetDataSource(Source);
    if (!DS->Active()) DS->Open();
    UiTest::ShowAndActivate(Form.get(), 15000);
    // The keys go through the window system: the grid's window must have the
    // X server's keyboard, not only the toolkit's focus.
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  // The control that has the keyboard focus: the grid or its cell editor.
  TWinControl* Focused() {
    TWinControl* editor = G->InplaceEditor();
    return editor && editor->Focused() ? editor : G;
  }
  // A key as the keyboard gives it, to the focused control of the form.
  void Key(int QtKey, Qt::KeyboardModifiers M = {}, const QString& Text = QString()) {
    UiTest::Key(Focused(), QtKey, Text, M);
    UiTest::ProcessEvents();
  }
  // Types one character.
  void Type(QChar Ch) {
    const int key = Ch.isLetterOrNumber() ? int(Ch.toUpper().unicode()) : (Ch == QLatin1Char('.') ? Qt::Key_Period
                                                                                                   : int(Ch.unicode()));
    UiTest::Key(Focused(), key, QString(Ch));
    UiTest::ProcessEvents();
  }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }
  // The ids of the selected records, in order.
  std::vector<int> SelectedIds() {
    std::vector<int> ids;
    TControlsDisabled quiet(DS);
    const TBookmark at = DS->Bookmark();
    for (int i = 0; i < G->SelectedRows()->Count(); ++i) {
      DS->GotoBookmark(G->SelectedRows()->Items(i));
      ids.push_back(DS->FieldByName("id")->AsInteger());
    }
    if (!at.isEmpty()) DS->GotoBookmark(at);
    return ids;
  }
  void GoTo(int Id) { ASSERT_TRUE(DS->Locate("id", Id, {})); }
};
