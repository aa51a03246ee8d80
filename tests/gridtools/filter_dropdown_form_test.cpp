// The filter drop-down forms: the value list under its select-all row, the
// search that narrows it, checks by click, drag and Space, the empty value's
// text; and the grid's form opened from a title's filter button (filter in
// the titles), applied by OK, left alone by a menu command, and closed, not
// reopened, by a second click on the button.

#include "controls/DynVars.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDataGroups.h"
#include "grouping/GridGroupDataTree.h"
#include "grouping/MemTableDataSet.h"
#include "gridtools/DBGridFilterDropDownForms.h"
#include "gridtools/FilterDropDownForms.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Application.h"
#include "platform/ui/std/Button.h"
#include "tests/gridtools/filter_grid_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/ShownForm.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An offscreen form filled with Values, as a caller fills it before showing.
class FilterFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::EnsureApplication();
    Form = std::make_unique<TFilterDropDownForm>(nullptr);
  }
  // The values go in first, then the two Init calls, because the rows and checks that the tests
  // read are made from the list. The form itself is never shown.
  void Fill(const QStringList& Values) {
    Form->BaseList()->Clear();
    for (const QString& v : Values) Form->BaseList()->Add(v);
    Form->InitDataForBaseList();
    Form->InitForm(nullptr, nullptr);
  }
  TCustomListboxEh* List() const { return Form->FilterList(); }
  // Takes the display text rather than the stored string, so an empty value appears as "(Пустые)".
  QStringList Rows() const {
    QStringList r;
    for (int i = 0; i < List()->Count(); ++i) r << List()->GetDisplayText(i);
    return r;
  }
  // The checks of the base values, as "1" and "0".
  QString Checks() const {
    // The digits follow the values, not the rows. Without a search, row r shows value r - 1, so
    // the first digit belongs to row 1.
    QString s;
    for (bool b : Form->ListValuesCheckingState()) s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
  }
  // Writes the state directly, past the mouse and key handlers, so the select-all row must be
  // brought up to date by hand. Bits must not be longer than the list of values, because the index
  // is not checked.
  void SetChecks(const QString& Bits) {
    for (int i = 0; i < Bits.size(); ++i) Form->ListValuesCheckingState()[size_t(i)] = Bits[i] == QLatin1Char('1');
    Form->UpdateSelectAllState();
  }
  void Search(const QString& Text) { Form->SearchEdit()->SetText(Text); }
  // A left press on row Down dragged over to row Up and released there.
  void Drag(int Down, int Up) {
    TCustomListboxItemEh* first = List()->ItemObject(Down);
    first->MouseDown(List(), Down, TPoint(30, 2), mbLeft, TShiftState());
    // Moves over one neighbouring row at a time, up or down, ending on Up itself. When Down equals
    // Up the loop does not run, and the drag is a plain click.
    for (int r = Down; r != Up; r += Up > Down ? 1 : -1) {
      const int next = r + (Up > Down ? 1 : -1);
      // The shift state says that the left button is still held, which makes this move part of a
      // drag.
      List()->ItemObject(next)->MouseMove(List(), next, TPoint(30, 2), TShiftState{ssLeft});
    }
    List()->ItemObject(Up)->MouseUp(List(), Up, TPoint(30, 2), mbLeft, TShiftState());
  }
  void Space(int Row) {
    List()->SetItemIndex(Row);
    QChar key(QLatin1Char(' '));
    // The key is passed by reference, and the handler clears it to stop the list from acting on
    // Space as well.
    List()->OnKeyPress(List(), key);
    EXPECT_TRUE(key.isNull()) << "Space is swallowed";
  }
  std::unique_ptr<TFilterDropDownForm> Form;
};

TEST_F(FilterFormTest, AnEmptyListShowsOnlyTheUncheckedSelectAllRow) {
  Fill({});
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("(Выбрать все элементы)")});
  // With no values at all the state is unchecked, although "all are checked" would hold trivially
  // for an empty list.
  EXPECT_EQ(Form->SelectAllState(), cbUnchecked);
  EXPECT_EQ(Form->RowCheckState(0), cbUnchecked);
  // Select-all over nothing writes nothing.
  List()->ItemObject(0)->Execute(List(), 0, TPoint(-1, -1), TShiftState());
  EXPECT_TRUE(Form->ListValuesCheckingState().empty());
}

TEST_F(FilterFormTest, TheSearchNarrowsTheRowsAndSelectAllChangesOnlyThem) {
  Fill({QStringLiteral("Abc"), QStringLiteral("xyz"), QStringLiteral("cab"), QString()});
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("(Выбрать все элементы)"), QStringLiteral("Abc"),
                                 QStringLiteral("xyz"), QStringLiteral("cab"), QStringLiteral("(Пустые)")}));
  // Checks xyz alone. The search for "ab" below hides that value, which shows whether hidden
  // checks are counted or changed.
  SetChecks(QStringLiteral("0100"));
  EXPECT_EQ(Form->SelectAllState(), cbGrayed);
  // The search box's button clears the text, so it is enabled only while there is text to clear.
  TEditButtonEh* clear = Form->SearchEdit()->EditButtons()->Items(0);
  EXPECT_FALSE(clear->Enabled());

  Search(QStringLiteral("ab"));
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("(Выбрать все элементы)"), QStringLiteral("Abc"),
                                 QStringLiteral("cab")}));
  // Maps each row to the index of its value: -1 for the select-all row, 0 for Abc and 2 for cab.
  // Under a search the row number no longer gives the value, so checks have to go through this
  // map.
  EXPECT_EQ(Form->ListRefCheckingState(), (std::vector<int>{-1, 0, 2}));
  EXPECT_EQ(Form->SelectAllState(), cbUnchecked) << "only the rows left count";
  EXPECT_TRUE(clear->Enabled());

  // The three executions swing between all and none of the visible rows: 0100 becomes 1110, then
  // 0100, then 1110 again. The last one leaves Abc and cab checked for the step that clears the
  // search.
  List()->ItemObject(0)->Execute(List(), 0, TPoint(-1, -1), TShiftState());
  EXPECT_EQ(Form->SelectAllState(), cbChecked);
  EXPECT_EQ(Checks(), QStringLiteral("1110")) << "xyz keeps its check, the empty value its blank";
  List()->ItemObject(0)->Execute(List(), 0, TPoint(-1, -1), TShiftState());
  EXPECT_EQ(Checks(), QStringLiteral("0100"));
  List()->ItemObject(0)->Execute(List(), 0, TPoint(-1, -1), TShiftState());

  Form->SearchEditButtonClick();
  EXPECT_TRUE(Form->SearchEdit()->Text().isEmpty());
  EXPECT_EQ(List()->Count(), 5);
  EXPECT_EQ(Checks(), QStringLiteral("1110"));
  // Back with all four values, three checks are no longer everything, so the state that was
  // checked under the search turns gray.
  EXPECT_EQ(Form->SelectAllState(), cbGrayed);
  EXPECT_FALSE(clear->Enabled());
}

TEST_F(FilterFormTest, ADragGivesTheRangeTheOppositeOfTheFirstRow) {
  Fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
        QStringLiteral("f")});
  struct Case {
    const char* Before;
    int Down, Up;
    const char* After;
  };
  // Rows are 1-based under the select-all row: row 2 is value "b".
  for (const Case& c : {Case{"000000", 2, 5, "011110"}, Case{"010100", 2, 5, "000000"},
                        Case{"001000", 5, 2, "011110"}, Case{"111111", 6, 6, "111110"}}) {
    // The first row's check is flipped and the whole range takes the result. From 010100, pressing
    // on b, which is checked, clears b to e. From 001000, pressing on e, which is not, checks e
    // back to b, and c simply stays checked.
    SetChecks(QString::fromLatin1(c.Before));
    Drag(c.Down, c.Up);
    EXPECT_EQ(Checks(), QString::fromLatin1(c.After)) << c.Before << " " << c.Down << "->" << c.Up;
    // No row is remembered after the release, so a later move cannot continue the old drag.
    EXPECT_EQ(Form->PopupListboxDownIndex(), -1);
  }
  // A drag that starts on the select-all row has no value to follow.
  SetChecks(QStringLiteral("010000"));
  Drag(0, 4);
  EXPECT_EQ(Checks(), QStringLiteral("010000"));
}

TEST_F(FilterFormTest, AClickTogglesOneValueAndTheFirstExecutionAloneClearsTheOthers) {
  Fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  SetChecks(QStringLiteral("101"));
  // Enter on a value before any click or Space: that value alone.
  List()->ItemObject(2)->Execute(List(), 2, TPoint(-1, -1), TShiftState());
  EXPECT_EQ(Checks(), QStringLiteral("010"));
  // A drag from a row to itself is a click. It adds c to b and also raises EnterNotClearData,
  // after which executing row 1 adds a instead of replacing the others.
  Drag(3, 3);
  EXPECT_EQ(Checks(), QStringLiteral("011"));
  EXPECT_TRUE(Form->EnterNotClearData());
  List()->ItemObject(1)->Execute(List(), 1, TPoint(-1, -1), TShiftState());
  EXPECT_EQ(Checks(), QStringLiteral("111"));
  EXPECT_EQ(Form->SelectAllState(), cbChecked);
}

// Checking b alone makes the select-all row gray. Space on it then clears everything, and only the
// next Space, from unchecked, checks all.
TEST_F(FilterFormTest, SpaceTogglesTheCurrentRow) {
  Fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  Space(2);
  EXPECT_EQ(Checks(), QStringLiteral("010"));
  Space(0);
  EXPECT_EQ(Checks(), QStringLiteral("000")) << "select-all from grayed unchecks all";
  Space(0);
  EXPECT_EQ(Checks(), QStringLiteral("111"));
  Space(3);
  EXPECT_EQ(Checks(), QStringLiteral("110"));
  QChar other(QLatin1Char('x'));
  // The handler takes only Space for itself, so this key must come back unchanged.
  List()->OnKeyPress(List(), other);
  EXPECT_EQ(other, QLatin1Char('x')) << "other keys go on to the list";
}

TEST_F(FilterFormTest, TheGridFormStacksItsCommandsAboveTheSearch) {
  TDBGridFilterDropDownForm grid(nullptr);
  // Holds where the next button must begin. Each button has to start exactly where the one above
  // ended, so a gap or an overlap fails at the button that causes it.
  int top = 0;
  for (TDBGridMenuButtonEh* b : {grid.SortButton1(), grid.SortButton2(), grid.LineMenuButton1(),
                                 grid.ClearFilterButton(), grid.ClearColumnFilterButton(), grid.CustomFilterButton(),
                                 grid.LineMenuButton2()}) {
    EXPECT_EQ(b->Top(), top) << b->Caption().toStdString();
    // Separator lines are 5 pixels high and cannot be clicked; the commands share one menu height.
    EXPECT_EQ(b->Height(), b->IsLine() ? 5 : grid.MenuItemHeight());
    EXPECT_EQ(b->Enabled(), !b->IsLine());
    top += b->Height();
  }
  EXPECT_EQ(grid.SortButton1()->Caption(), QStringLiteral("(Сортировка по возрастанию)"));
  EXPECT_EQ(grid.CustomFilterButton()->Caption(), QStringLiteral("(Условие...)"));
  EXPECT_EQ(grid.SearchEdit()->Top(), top + 5);
  EXPECT_EQ(grid.FilterList()->Top(), grid.SearchEdit()->Top() + grid.SearchEdit()->Height() + 5);
  EXPECT_EQ(grid.FilterList()->Left(), grid.LeftMargin());
  EXPECT_EQ(grid.bOk->Caption(), QStringLiteral("OK"));
  EXPECT_EQ(grid.bCancel->Caption(), QStringLiteral("Cancel"));
}

// ---- the grid's form, from a title's filter button ----------------------------------------

class InTitleFilterTest : public ShownFormTest {
 protected:
  TComponent owner{nullptr};
  TTestDataSet* data = new TTestDataSet(&owner);
  TDataSource* source = new TDataSource(&owner);
  TFilterGridEh* grid = nullptr;

  void SetUp() override {
    ShownFormTest::SetUp();
    UiTest::EnsureApplication();
    // Done before any click, because the grid's filter button needs this form to open.
    InstallDBGridFilterDropDownForm();
    data->AddFieldDef("brand", ftWideString, 40).AddFieldDef("qty", ftInteger);
    // Asus stands in two records, so five records give four distinct brands.
    for (const char* b : {"Acer", "Asus", "Lenovo", "Asus", "HP"}) data->AddRecord({QString::fromUtf8(b), 1});
    data->Open();
    source->SetDataSet(data);
    MakeForm(500, 300);
    grid = Put<TFilterGridEh>(0, 0, 480, 280);
    grid->SetDataSource(source);
    TColumnEh* brand = grid->AddColumn(QStringLiteral("brand"));
    brand->SetWidth(150);
    // The values of the list come from the column filter's list source.
    brand->STFilter()->SetListSource(source);
    grid->AddColumn(QStringLiteral("qty"));
    grid->STFilter()->SetVisible(true);
    grid->STFilter()->SetLocation(stflInTitleFilterEh);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form));
  }
  void TearDown() override {
    // The form is shared by all the tests, and some of them end with it open. It has to be closed,
    // and the pending events handled, while the grid it belongs to still exists.
    if (DBGridFilterDropDownForm && DBGridFilterDropDownForm->Visible()) DBGridFilterDropDownForm->CloseOnDeactivate();
    UiTest::ProcessEvents();
    ShownFormTest::TearDown();
  }
  // Row 0 is the title row. The point lies 8 pixels inside the right edge and halfway down, where
  // the filter button is drawn.
  TPoint FilterButton() const {
    const TRect title = grid->CellRect(grid->ColumnIndexToGridCol(0), 0);
    // Clear of the column sizing zone at the border.
    return TPoint(title.Right - 8, (title.Top + title.Bottom) / 2);
  }
  void ClickFilterButton() {
    const TPoint p = FilterButton();
    UiTest::Click(grid, p.X, p.Y);
    UiTest::ProcessEvents();
  }
  // The shared pointer is tested first because the form may not have been created yet.
  bool FormShown() const { return DBGridFilterDropDownForm && DBGridFilterDropDownForm->Visible(); }
  // Looks for the value's stored text and gives -1 if it is not in the list. Row 0 is the
  // select-all row, so a found value has a row above 0, which is what the tests assert.
  int RowOf(const QString& Text) const {
    TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items()->Strings(i) == Text) return i;
    return -1;
  }
};

TEST_F(InTitleFilterTest, TheFilterButtonOpensTheGridFormAndOkAppliesAtOnce) {
  ClickFilterButton();
  ASSERT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
  EXPECT_TRUE(grid->InTitleFilterListboxVisible());
  EXPECT_EQ(DBGridFilterDropDownForm->Column(), grid->Col(QStringLiteral("brand")));
  TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
  EXPECT_EQ(list->Count(), 5) << "select-all and the four distinct brands";
  const int asus = RowOf(QStringLiteral("Asus"));
  ASSERT_GT(asus, 0);
  // The press and the release on the same row toggle that value's check. The filter is not touched
  // until OK.
  list->ItemObject(asus)->MouseDown(list, asus, TPoint(5, 2), mbLeft, TShiftState());
  list->ItemObject(asus)->MouseUp(list, asus, TPoint(5, 2), mbLeft, TShiftState());
  const int before = grid->AppliedFilters;
  UiTest::Click(DBGridFilterDropDownForm->bOk);
  ASSERT_TRUE(UiTest::WaitFor([&] { return !FormShown(); }));
  EXPECT_FALSE(grid->InTitleFilterListboxVisible());
  // Exactly one more: OK must apply the filter once, not once for each changed check or again as
  // the form closes.
  EXPECT_EQ(grid->AppliedFilters, before + 1);
  EXPECT_FALSE(grid->Col(QStringLiteral("brand"))->STFilter()->ExpressionStr().isEmpty());
  EXPECT_TRUE(grid->Col(QStringLiteral("brand"))->STFilter()->ExpressionStr().contains(QStringLiteral("Asus")));

  // Opened again, the column's filter checks its value.
  UiTest::Wait(50);
  ClickFilterButton();
  ASSERT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
  const int again = RowOf(QStringLiteral("Asus"));
  // The form is shared, so its checks are built anew from the column's expression at each opening.
  // HP must come up unchecked as well, or a list with everything checked would also pass.
  EXPECT_EQ(DBGridFilterDropDownForm->RowCheckState(again), cbChecked);
  EXPECT_EQ(DBGridFilterDropDownForm->RowCheckState(RowOf(QStringLiteral("HP"))), cbUnchecked);
}

TEST_F(InTitleFilterTest, AFilterTheDatasetRefusesIsReportedAndTheGridGoesOn) {
  std::vector<String> reported;
  const TExceptionEvent saved = Application->OnException;
  // The handler writes to a local vector, so the saved one is put back below before that vector
  // goes out of scope.
  Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message()); };
  grid->RefuseFilters = true;
  ClickFilterButton();
  ASSERT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
  TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
  const int acer = RowOf(QStringLiteral("Acer"));
  ASSERT_GT(acer, 0);
  list->ItemObject(acer)->MouseDown(list, acer, TPoint(5, 2), mbLeft, TShiftState());
  list->ItemObject(acer)->MouseUp(list, acer, TPoint(5, 2), mbLeft, TShiftState());
  UiTest::Click(DBGridFilterDropDownForm->bOk);
  // The form closes although the filter was refused; the error is reported through the
  // application's handler and does not keep the form on screen.
  ASSERT_TRUE(UiTest::WaitFor([&] { return !FormShown(); }));
  Application->OnException = saved;
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], QStringLiteral("Unknown column 'brand' in 'WHERE'"));
  EXPECT_FALSE(grid->InTitleFilterListboxVisible());
  // The grid still works: the form opens again.
  grid->RefuseFilters = false;
  UiTest::Wait(50);
  ClickFilterButton();
  EXPECT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
}

TEST_F(InTitleFilterTest, AMenuCommandClosesWithCancelAndLeavesTheChecksUnapplied) {
  ClickFilterButton();
  ASSERT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
  TCustomListboxEh* list = DBGridFilterDropDownForm->FilterList();
  const int hp = RowOf(QStringLiteral("HP"));
  // HP is checked first so that there is a pending change for the command to discard.
  list->ItemObject(hp)->MouseDown(list, hp, TPoint(5, 2), mbLeft, TShiftState());
  list->ItemObject(hp)->MouseUp(list, hp, TPoint(5, 2), mbLeft, TShiftState());
  TDBGridMenuButtonEh* sort = DBGridFilterDropDownForm->SortButton2();
  UiTest::Click(sort, 20, sort->Height() / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return !FormShown(); }));
  // The form object lives on after closing, so its result can still be read. mrCancel is what
  // keeps the checked HP out of the column's filter, while the sort command itself still takes
  // effect.
  EXPECT_EQ(DBGridFilterDropDownForm->ModalResult(), mrCancel);
  EXPECT_TRUE(grid->Col(QStringLiteral("brand"))->STFilter()->ExpressionStr().isEmpty());
  EXPECT_EQ(grid->Col(QStringLiteral("brand"))->Title()->SortMarker(), smDownEh);
}

TEST_F(InTitleFilterTest, AClickOnTheButtonWhileTheFormIsOpenClosesItWithoutReopening) {
  ClickFilterButton();
  ASSERT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
  ClickFilterButton();
  // Gives a delayed reopening time to happen. Checked straight after the click, the form could
  // look closed and then open again.
  UiTest::Wait(100);
  EXPECT_FALSE(FormShown());
  EXPECT_FALSE(grid->InTitleFilterListboxVisible());
  // The next click opens it again.
  ClickFilterButton();
  EXPECT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
}

}  // namespace

// A grouped grid: the filter button of a group panel box opens the list of
// the level's column, and its sort commands sort the level's groups; the
// column's title keeps its marker.
class GroupBoxFilterTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    UiTest::EnsureApplication();
    InstallDBGridFilterDropDownForm();
    MakeForm(520, 320);
    data = new TMemTableDataSetEh(Form);
    data->FieldDefs().Add("id", ftInteger);
    data->FieldDefs().Add("brand", ftWideString, 20);
    data->Open();
    int id = 0;
    for (const char* b : {"Acer", "Asus", "Lenovo", "Asus", "HP"}) {
      // Values are written by field index, in the order of the definitions: 0 is id and 1 is
      // brand. The record joins the data with Post.
      TMemoryRecordEh* rec = data->RecordsList()->NewRecord();
      rec->SetDataValue(0, dvvValueEh, ++id);
      rec->SetDataValue(1, dvvValueEh, QString::fromUtf8(b));
      rec->Post();
    }
    auto* source = new TDataSource(Form);
    source->SetDataSet(data);
    grid = Put<TDBGridEh>(0, 0, 500, 300);
    grid->SetDataSource(source);
    grid->Columns()->Add()->SetFieldName(QStringLiteral("id"));
    grid->Columns()->Add()->SetFieldName(QStringLiteral("brand"));
    grid->STFilter()->SetVisible(true);
    grid->STFilter()->SetLocation(stflInTitleFilterEh);
    // The collection's Add returns a more general type, and the cast gives access to the level's
    // own column and sort order.
    level = static_cast<TDBGridEhDataGroupLevelEh*>(grid->DataGrouping()->GroupLevels()->Add());
    level->SetColumn(grid->Columns()->Items(1));
    grid->DataGrouping()->SetGroupPanelVisible(true);
    grid->DataGrouping()->SetActive(true);
    ASSERT_TRUE(UiTest::ShowAndActivate(Form));
    // Lets the pending layout and painting finish, since the test reads the position of the
    // level's box in the group panel.
    UiTest::ProcessEvents();
  }
  void TearDown() override {
    if (DBGridFilterDropDownForm && DBGridFilterDropDownForm->Visible()) DBGridFilterDropDownForm->CloseOnDeactivate();
    UiTest::ProcessEvents();
    ShownFormTest::TearDown();
  }
  bool FormShown() const { return DBGridFilterDropDownForm && DBGridFilterDropDownForm->Visible(); }
  // Lists only the groups directly under the root, in the tree's order, so the result shows the
  // sort order of the level.
  QStringList Groups() const {
    QStringList g;
    TGroupDataTreeNodeEh* root = grid->DataGrouping()->GroupDataTree()->GroupRoot();
    for (int i = 0; i < root->DataItemCount(); ++i) g << root->DataItem(i)->DisplayValue();
    return g;
  }
  TMemTableDataSetEh* data = nullptr;
  TDBGridEh* grid = nullptr;
  TDBGridEhDataGroupLevelEh* level = nullptr;
};

TEST_F(GroupBoxFilterTest, TheBoxsListSortsTheLevel) {
  ASSERT_TRUE(grid->DataGroupsActive());
  // The starting point: five records make four groups, in ascending order. Without this check the
  // reversed order at the end would prove little.
  ASSERT_EQ(Groups(), (QStringList{"Acer", "Asus", "HP", "Lenovo"}));
  TRect box = level->GroupPanelRect();
  box.Inflate(-1, -1);
  TRect button;
  // Asks the grid where the button lies instead of assuming it. The probe point is 3 pixels inside
  // the right edge of the shrunken box; if it misses the button the call gives false and the test
  // stops.
  ASSERT_TRUE(grid->CheckTitleCellFilterButtonPos(TPoint(box.Right - 3, (box.Top + box.Bottom) / 2), box,
                                                  level->GridColumn(), button));
  UiTest::Click(grid, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return FormShown(); }));
  // Marks the form as opened for this level rather than for the column's title, which decides what
  // the sort commands act on.
  EXPECT_EQ(grid->InTitleFilterListboxGroupLevel(), level);
  TDBGridMenuButtonEh* descending = DBGridFilterDropDownForm->SortButton2();
  UiTest::Click(descending, 20, descending->Height() / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return !FormShown(); }));
  EXPECT_EQ(level->SortOrder(), soDescEh);
  EXPECT_EQ(Groups(), (QStringList{"Lenovo", "HP", "Asus", "Acer"}));
  // In the title tests the same command sets smDownEh on the column. Here the order belongs to the
  // level, so the column stays unmarked.
  EXPECT_EQ(grid->Columns()->GetColumn(1)->Title()->SortMarker(), smNoneEh);
  // The level is forgotten once the form closes, so a list opened later from a title is not taken
  // for this box's.
  EXPECT_EQ(grid->InTitleFilterListboxGroupLevel(), nullptr);
}
