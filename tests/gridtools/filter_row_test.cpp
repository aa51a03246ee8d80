// The data grid's filter row over a query-like dataset in memory: clicks and
// keys in the filter cells, the editor's list of commands and values, Enter
// rewriting the filter line and re-opening, and the texts that cannot be
// read: their message on Enter, and no error thrown where the editor is
// only hidden or the grid goes.

#include "controls/GridScrollBarPanel.h"
#include "grid/DBGridEh.h"
#include "grid/InplaceFilterEdit.h"
#include "gridtools/DatasetFeatures.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Colors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Edit.h"
#include "tests/gridtools/sql_dataset_fixture.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/ShownForm.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace {

class FilterRow : public ShownFormTest {
 protected:
  TComponent owner{nullptr};
  TValueRestorer<String> marker{SQLFilterMarker, QStringLiteral("1=1 AND")};
  TSQLTestDataSet* orders = new TSQLTestDataSet(&owner);
  TDataSource* source = new TDataSource(&owner);
  // The lists of values the brand and price filters offer.
  TTestDataSet* brands = new TTestDataSet(&owner);
  TDataSource* brandSource = new TDataSource(&owner);
  TTestDataSet* prices = new TTestDataSet(&owner);
  TDataSource* priceSource = new TDataSource(&owner);
  TDBGridEh* grid = nullptr;
  const QStringList Brands{"Acer", "Apple", "Asus", "Dell", "HP", "Lenovo"};

  void SetUp() override {
    ShownFormTest::SetUp();
    UiTest::EnsureApplication();
    InstallDBGridEhDatasetFeatures();
    RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TSQLTestDataSet::StaticClass());
    orders->AddFieldDef("id", ftInteger).AddFieldDef("model", ftWideString, 40).AddFieldDef("price", ftFloat);
    orders->AddFieldDef("brand", ftWideString, 20);
    orders->AddRecord({1, "iPhone 11", 2.5, "Apple"});
    orders->AddRecord({2, "Redmi 9", 10.0, "Xiaomi"});
    orders->AddRecord({3, "IdeaPad", Variant::Null(), "Lenovo"});
    orders->SQL()->SetText(QStringLiteral("SELECT *\r\nFROM main\r\nWHERE\r\n1=1 AND 1=1\r\nORDER BY id DESC\r\n"));
    orders->Open();
    source->SetDataSet(orders);
    brands->AddFieldDef("brand", ftWideString, 20);
    for (const QString& b : Brands) brands->AddRecord({b});
    brands->Open();
    brandSource->SetDataSet(brands);
    prices->AddFieldDef("price", ftFloat);
    for (const Variant& v : {Variant(2.5), Variant(10.0), Variant::Null()}) prices->AddRecord({v});
    prices->Open();
    priceSource->SetDataSet(prices);

    MakeForm(700, 320);
    grid = Put<TDBGridEh>(0, 0, 680, 300);
    grid->SetDataSource(source);
    for (const char* name : {"id", "model", "price", "brand"})
      grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    grid->Column(0)->SetWidth(40);
    Column("brand")->STFilter()->SetListSource(brandSource);
    Column("price")->STFilter()->SetListSource(priceSource);
    grid->STFilter()->SetVisible(true);
    ShowForm();
    Focus(grid);
  }

  TColumnEh* Column(const char* name) const {
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      if (grid->Column(i)->FieldName() == QString::fromUtf8(name)) return grid->Column(i);
    return nullptr;
  }
  // The middle of a column's filter cell.
  TPoint FilterCell(const char* name) const {
    const TRect r = grid->CellRect(grid->DataToRawColumn(Column(name)->Index()), grid->TopDataOffset() - 1);
    return TPoint((r.Left + r.Right) / 2 - 10, (r.Top + r.Bottom) / 2);
  }
  void ClickFilterCell(const char* name) {
    const TPoint p = FilterCell(name);
    UiTest::Click(grid, p.X, p.Y);
    ASSERT_TRUE(UiTest::WaitFor([&] { return grid->FilterEdit() && UiTest::FocusedControl() == grid->FilterEdit(); }))
        << "the filter editor never took the focus";
  }
  std::string FilterLine() const { return orders->SQL()->Strings(3).toStdString(); }
  TInplaceFilterEditEh* Editor() const { return grid->FilterEdit(); }
  // Drops the editor's list and returns it.
  TPopupListboxEh* DropList() {
    Editor()->DropDown();
    TPopupListboxEh* list = Editor()->GetPopupListbox();
    EXPECT_TRUE(UiTest::WaitFor([&] { return list->Showing(); }));
    return list;
  }
  // The index of the first value item of the editor's list.
  int FirstValue() const {
    TStrings* items = Editor()->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Objects(i) == PopupListboxItemEhData) return i;
    return -1;
  }
  void ClickItem(TPopupListboxEh* list, int index) {
    const TRect r = list->ItemRect(index);
    UiTest::Click(list, r.Left + 30, (r.Top + r.Bottom) / 2);
  }
};

}  // namespace

TEST_F(FilterRow, TheFilterRowLiesBetweenTheTitleAndTheRecords) {
  EXPECT_EQ(2, grid->TopDataOffset());
  int col = 0, row = 0;
  EXPECT_EQ(vctSubTitleEh, grid->GetCellAreaType(2, 1, col, row).VertType);
  EXPECT_EQ(vctDataEh, grid->GetCellAreaType(2, 2, col, row).VertType);
  EXPECT_EQ(0, row);
  EXPECT_TRUE(grid->CheckCellFilter(2, 1, TPoint()));
}

TEST_F(FilterRow, EnterInAnEmptyFilterCellAppliesTheAlwaysTrueLine) {
  const int opened = orders->Opened.size();
  ClickFilterCell("model");
  EXPECT_TRUE(grid->FilterEditMode());
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("1=1 AND (1=1)", FilterLine());
  EXPECT_EQ(opened + 1, orders->Opened.size());
  // The editor is back over its cell with the focus.
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Editor(); }));
}

TEST_F(FilterRow, TwoCellsTypedAndTabbedApplyBothConditionsOnEnter) {
  ClickFilterCell("price");
  Type(grid, QStringLiteral("> 5"));
  UiTest::Key(grid, Qt::Key_Tab, QStringLiteral("\t"));
  ASSERT_EQ(Column("brand")->Index(), grid->FilterCol());
  Type(grid, QStringLiteral("= 'x'"));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("1=1 AND ( price > 5 AND  brand = 'x')", FilterLine());
  // Leaving a cell kept its text without applying it.
  EXPECT_EQ("> 5", Column("price")->STFilter()->ExpressionStr().toStdString());
}

TEST_F(FilterRow, ABadTextOnEnterShowsTheMessageAndDoesNotReopen) {
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(IDOK);
  const int opened = orders->Opened.size();
  ClickFilterCell("price");
  Type(grid, QStringLiteral("> (5"));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  UiTest::ProcessEvents();
  ASSERT_EQ(1u, dialogs.History().size());
  EXPECT_EQ("1=1 AND 1=1", FilterLine());
  EXPECT_EQ(opened, orders->Opened.size());
}

// A text that cannot be read, left by a click on the records: nothing is
// thrown, the text stays in the cell, its message shows once, and applying
// reads it again.
TEST_F(FilterRow, HidingTheEditorKeepsABadTextAndReportsItOnce) {
  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(IDOK);
  ClickFilterCell("price");
  Type(grid, QStringLiteral("> (5"));
  const TRect data = grid->CellRect(grid->DataToRawColumn(1), grid->TopDataOffset());
  EXPECT_NO_THROW(UiTest::Click(grid, data.Left + 5, data.Top + 5));
  EXPECT_FALSE(grid->FilterEditMode());
  EXPECT_EQ("> (5", grid->GetFilterValue(Column("price")->Index()).toStdString());
  // A second hide in the same step reports nothing more.
  EXPECT_NO_THROW(grid->HideFilterEdit());
  UiTest::ProcessEvents();
  EXPECT_EQ(1u, dialogs.History().size());
  EXPECT_ANY_THROW(grid->SetDataFilter());
  EXPECT_EQ("1=1 AND 1=1", FilterLine());
}

TEST_F(FilterRow, NeitherTheColumnNorTheGridGoingReadsTheText) {
  UiTest::ScriptedDialogs dialogs;
  ClickFilterCell("price");
  Type(grid, QStringLiteral("> (5"));
  EXPECT_NO_THROW(delete Column("price"));
  EXPECT_FALSE(grid->FilterEditMode());
  ClickFilterCell("model");
  Type(grid, QStringLiteral("> (5"));
  EXPECT_NO_THROW(delete grid);
  grid = nullptr;
  UiTest::ProcessEvents();
  EXPECT_TRUE(dialogs.History().empty());
}

TEST_F(FilterRow, EnterTakesOneValueAndClickedValuesAddUp) {
  ClickFilterCell("brand");
  TPopupListboxEh* list = DropList();
  const int first = FirstValue();
  ASSERT_GT(first, 0);
  ASSERT_EQ(Brands.size(), list->Count() - first);
  // Enter on a value, with no click before, takes that value alone.
  list->SetItemIndex(first + 3);
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ("='Dell'", Column("brand")->STFilter()->ExpressionStr().toStdString());
  EXPECT_EQ("='Dell'", Editor()->Text().toStdString());
  EXPECT_EQ("1=1 AND 1=1", FilterLine()) << "the list's choice is not applied";
  // Clicks add their values to it and keep the list open.
  list = DropList();
  for (int i = 0; i < 3; ++i) ClickItem(list, first + i);
  EXPECT_TRUE(list->Showing()) << "a value click keeps the list open";
  EXPECT_EQ("in ('Acer','Apple','Asus','Dell')", Column("brand")->STFilter()->ExpressionStr().toStdString());
  // The cell's text follows, so closing the list and Enter apply the values.
  UiTest::Key(grid, Qt::Key_Escape);
  EXPECT_EQ("in ('Acer','Apple','Asus','Dell')", Editor()->Text().toStdString());
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_NE(std::string::npos, FilterLine().find("'Dell'"));
}

TEST_F(FilterRow, ADragOverValuesSetsThemAllToTheInverseOfTheFirst) {
  ClickFilterCell("brand");
  TPopupListboxEh* list = DropList();
  const int first = FirstValue();
  const TRect from = list->ItemRect(first + 1), to = list->ItemRect(first + 4);
  UiTest::MouseDown(list, from.Left + 30, from.Top + 3);
  UiTest::MouseMove(list, to.Left + 30, (from.Top + to.Top) / 2, Qt::LeftButton);
  UiTest::MouseMove(list, to.Left + 30, to.Top + 3, Qt::LeftButton);
  UiTest::MouseUp(list, to.Left + 30, to.Top + 3);
  EXPECT_EQ("in ('Apple','Asus','Dell','HP')", Column("brand")->STFilter()->ExpressionStr().toStdString());
  const std::vector<bool>& flags = Column("brand")->STFilter()->ListValuesCheckingState();
  EXPECT_FALSE(flags[size_t(first)]);
  EXPECT_FALSE(flags[size_t(first + 5)]);
}

TEST_F(FilterRow, TheEmptyValueOfANumberColumnIsNull) {
  ClickFilterCell("price");
  TPopupListboxEh* list = DropList();
  int empty = -1;
  for (int i = FirstValue(); i < list->Count(); ++i)
    if (list->GetDisplayText(i) == QStringLiteral("(Пустые)")) empty = i;
  ASSERT_GE(empty, 0) << "the empty value shows as (Пустые)";
  ClickItem(list, empty);
  EXPECT_EQ("=Null", Column("price")->STFilter()->ExpressionStr().toStdString());
}

TEST_F(FilterRow, SteppingMovesAmongTheValuesOnly) {
  grid->SetOptionsEh(grid->OptionsEh() + dghAutoSortMarking);
  ClickFilterCell("brand");
  TInplaceFilterEditEh* edit = Editor();
  edit->GetItemsList();
  const int first = FirstValue();
  ASSERT_GT(first, 3) << "the sort items, the line and the commands come first";
  edit->SelectNextValue(false);
  EXPECT_EQ(first, edit->ItemIndex());
  edit->SelectNextValue(false);
  EXPECT_EQ(first + 1, edit->ItemIndex());
  edit->SelectNextValue(true);
  edit->SelectNextValue(true);
  EXPECT_EQ(first, edit->ItemIndex()) << "back from the first value stays there";
  EXPECT_EQ(first, edit->NextIndexFor(-1));
  EXPECT_EQ(int(edit->Items()->Count()) - 1, edit->PrevIndexFor(-1));
}

TEST_F(FilterRow, CommandItemsSortClearAndLeaveTheTextAlone) {
  grid->SetOptionsEh(grid->OptionsEh() + dghAutoSortMarking);
  Column("brand")->Title()->SetTitleButton(true);
  ClickFilterCell("brand");
  Type(grid, QStringLiteral("> 5"));
  TPopupListboxEh* list = DropList();
  // The list holds its longest command with the check box and scroll bar.
  int widest = 0;
  list->Canvas()->Font()->Assign(list->Font());
  for (int i = 0; i < FirstValue(); ++i)
    widest = std::max(widest, list->Canvas()->TextWidth(list->Items()->Strings(i)));
  EXPECT_GE(list->Width(), widest + DefaultCheckBoxWidth() + GetSystemMetrics(SM_CXVSCROLL));
  // Ascending: the marker and a re-sort.
  const int opened = orders->Opened.size();
  ASSERT_EQ(PopupListboxItemEhSortAsc, list->Items()->Objects(0));
  ClickItem(list, 0);
  EXPECT_EQ(smUpEh, Column("brand")->Title()->SortMarker());
  EXPECT_EQ("ORDER BY 4", orders->SQL()->Strings(4).toStdString());
  EXPECT_GT(orders->Opened.size(), opened);
  // "(Применить фильтр)" applies what was typed and keeps the text.
  list = DropList();
  const int apply = list->Items()->IndexOf(QStringLiteral("(Применить фильтр)"));
  ASSERT_GE(apply, 0);
  list->SetItemIndex(apply);
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("> 5", Editor()->Text().toStdString());
  EXPECT_EQ("1=1 AND ( brand > '5')", FilterLine());
}

// The editing keys edit the cell's text and type nothing of their own: a
// filter cleared with Ctrl+A, Delete and Enter shows every record again.
TEST_F(FilterRow, EditingKeysEditTheTextAndTypeNothing) {
  ClickFilterCell("model");
  Type(grid, QStringLiteral("iPhone"));
  UiTest::Key(grid, Qt::Key_Home);
  UiTest::Key(grid, Qt::Key_Delete, QStringLiteral("\x7f"));
  EXPECT_EQ("Phone", Editor()->Text().toStdString());
  UiTest::Key(grid, Qt::Key_End);
  UiTest::Key(grid, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ("Phon", Editor()->Text().toStdString());
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_EQ("1=1 AND ( model LIKE 'Phon')", FilterLine());

  const int opened = orders->Opened.size();
  UiTest::Key(grid, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  UiTest::Key(grid, Qt::Key_Delete, QStringLiteral("\x7f"));
  EXPECT_EQ(0, Editor()->Text().size()) << "Delete typed a character";
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("1=1 AND (1=1)", FilterLine());
  EXPECT_EQ(opened + 1, orders->Opened.size());
  EXPECT_EQ(Column("model")->Index(), grid->FilterCol());
}

// In a list of whole-row selection wider than the window, End at the end of
// a text goes to the last cell that can be filtered and scrolls it into
// view, so the next keys land in a cell the user sees; Ctrl+Home goes back.
TEST_F(FilterRow, EndAndHomeScrollTheirFilterCellIntoView) {
  UiTest::ScriptedDialogs dialogs;
  grid->SetOptions(grid->Options() + dgRowSelect);
  Column("id")->STFilter()->SetVisible(false);
  for (int i = 0; i < grid->Columns()->Count(); ++i) grid->Column(i)->SetWidth(150);
  grid->SetWidth(360);
  UiTest::ProcessEvents();
  auto editorOverCell = [&](const char* name) {
    const TRect cell = grid->CellRect(grid->DataToRawColumn(Column(name)->Index()), grid->TopDataOffset() - 1);
    const TRect client = grid->ClientRect();
    const TRect edit = Editor()->BoundsRect();
    EXPECT_TRUE(Editor()->Visible());
    EXPECT_GT(cell.Width(), 0) << name << " is out of view";
    EXPECT_GE(cell.Left, client.Left);
    EXPECT_LE(cell.Right, client.Right);
    EXPECT_GT(edit.Width(), 10);
    EXPECT_TRUE(cell.Contains(TPoint(edit.Left + 2, edit.Top + 2))) << name;
  };
  ClickFilterCell("model");
  Type(grid, QStringLiteral("iPhone"));
  UiTest::Key(grid, Qt::Key_End);
  ASSERT_EQ(Column("brand")->Index(), grid->FilterCol());
  editorOverCell("brand");
  Type(grid, QStringLiteral("Apple"));
  EXPECT_EQ("Apple", Editor()->Text().toStdString());
  UiTest::Key(grid, Qt::Key_Home, QString(), Qt::ControlModifier);
  ASSERT_EQ(Column("model")->Index(), grid->FilterCol());
  editorOverCell("model");
  EXPECT_EQ("iPhone", Editor()->Text().toStdString());
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("1=1 AND ( model LIKE 'iPhone' AND  brand LIKE 'Apple')", FilterLine());
  EXPECT_TRUE(dialogs.History().empty());
}

// The filter editor stays over its cell while the grid scrolls sideways (the
// grid tells OnTopLeftChanged), and the grid gives the focus back to it when
// the focus comes back from another control.
TEST_F(FilterRow, TheEditorFollowsItsCellAndTakesTheFocusBack) {
  auto* other = Put<TEdit>(0, 302, 100, 16);
  for (int i = 0; i < grid->Columns()->Count(); ++i) grid->Column(i)->SetWidth(250);
  int topLeft = 0;
  grid->OnTopLeftChanged = [&](TObject*) { ++topLeft; };
  UiTest::ProcessEvents();
  ClickFilterCell("model");
  Type(grid, QStringLiteral("iPh"));
  auto cellLeft = [&] {
    return grid->CellRect(grid->DataToRawColumn(Column("model")->Index()), grid->TopDataOffset() - 1).Left;
  };
  const int before = cellLeft();
  ASSERT_EQ(Editor()->Left(), before + 1);
  // The horizontal scroll bar's right arrow.
  QScrollBar* bar = grid->HorzScrollBarPanelControl()->Widget()->findChild<QScrollBar*>();
  ASSERT_TRUE(bar && bar->isVisible());
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.subControls = QStyle::SC_All;
  const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar);
  UiTest::ClickAt(bar, arrow.center());
  ASSERT_TRUE(UiTest::WaitFor([&] { return cellLeft() != before; })) << "the grid did not scroll";
  EXPECT_GT(topLeft, 0);
  EXPECT_EQ(Editor()->Left(), cellLeft() + 1) << "the editor stayed behind";
  EXPECT_EQ("iPh", Editor()->Text().toStdString());

  // Away to another control and back by a click on a title: the editor has
  // the focus.
  UiTest::Click(other, 5, 5);
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == other; }));
  ASSERT_TRUE(grid->FilterEditMode());
  const TRect title = grid->CellRect(grid->DataToRawColumn(Column("model")->Index()), 0);
  UiTest::Click(grid, title.Left + 5, title.Top + 3);
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == Editor(); })) << "the focus stayed on the grid";
  Type(grid, QStringLiteral("one"));
  EXPECT_EQ("iPhone", Editor()->Text().toStdString());
  // A click on the records from the editor ends the filter editing there.
  const TRect data = grid->CellRect(grid->DataToRawColumn(Column("model")->Index()), grid->TopDataOffset() + 1);
  UiTest::Click(grid, data.Left + 5, data.Top + 3);
  EXPECT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == grid; }));
  EXPECT_FALSE(grid->FilterEditMode());
}

// With the filter applied at once, a value clicked in the open list applies
// it, and the list stays open over the cell for the next value: the layout
// the re-opened query asks for leaves the list alone.
TEST_F(FilterRow, AValueAppliedAtOnceLeavesTheListOpen) {
  grid->STFilter()->SetInstantApply(true);
  ClickFilterCell("brand");
  TPopupListboxEh* list = DropList();
  const int first = FirstValue();
  const int opened = orders->Opened.size();
  ClickItem(list, first + 1);
  UiTest::ProcessEvents();
  EXPECT_GT(orders->Opened.size(), opened) << "applied at once";
  EXPECT_NE(std::string::npos, FilterLine().find("'Apple'"));
  EXPECT_TRUE(list->Showing()) << "the list stays open";
  EXPECT_TRUE(Editor()->Visible());
  ClickItem(list, first + 3);
  UiTest::ProcessEvents();
  EXPECT_NE(std::string::npos, FilterLine().find("'Dell'"));
  EXPECT_TRUE(list->Showing());
}

// The list by keys alone, in a grid sorted by its id as the orders list is:
// the list drops down with nothing highlighted, the first Down takes the
// first item, the sort items put the cell's own column first (the id stays
// marked behind it), and Ctrl+Space ticks values so that several are chosen
// without the mouse.
TEST_F(FilterRow, TheListByKeysSortsByItsColumnAndTicksValues) {
  grid->SetOptionsEh(grid->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
  for (int i = 0; i < grid->Columns()->Count(); ++i) grid->Column(i)->Title()->SetTitleButton(true);
  Column("id")->Title()->SetSortMarker(smDownEh);
  ASSERT_EQ(1, Column("id")->Title()->SortIndex());
  ClickFilterCell("brand");
  TPopupListboxEh* list = Editor()->GetPopupListbox();
  const auto dropByKeys = [&] {
    UiTest::Key(grid, Qt::Key_Down, QString(), Qt::AltModifier);
    ASSERT_TRUE(UiTest::WaitFor([&] { return list->Showing(); })) << "Alt+Down drops the list";
  };
  dropByKeys();
  EXPECT_EQ(-1, list->ItemIndex()) << "a list just dropped highlights nothing";
  UiTest::Key(grid, Qt::Key_Down);
  ASSERT_EQ(0, list->ItemIndex()) << "the first Down takes the first item";
  ASSERT_EQ(PopupListboxItemEhSortAsc, list->Items()->Objects(0));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(smUpEh, Column("brand")->Title()->SortMarker());
  EXPECT_EQ(1, Column("brand")->Title()->SortIndex());
  EXPECT_EQ(2, Column("id")->Title()->SortIndex());
  EXPECT_EQ("ORDER BY 4, 1 DESC", orders->SQL()->Strings(4).toStdString());
  // Descending by the same column keeps it first.
  dropByKeys();
  UiTest::Key(grid, Qt::Key_Down);
  UiTest::Key(grid, Qt::Key_Down);
  ASSERT_EQ(PopupListboxItemEhSortDes, list->Items()->Objects(list->ItemIndex()));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("ORDER BY 4 DESC, 1 DESC", orders->SQL()->Strings(4).toStdString());

  // Ticking: Ctrl+Space on Apple and on Dell, Escape, Enter applies both.
  dropByKeys();
  const int first = FirstValue();
  while (list->ItemIndex() < first + 1) UiTest::Key(grid, Qt::Key_Down);
  UiTest::Key(grid, Qt::Key_Space, QStringLiteral(" "), Qt::ControlModifier);
  EXPECT_TRUE(list->Showing()) << "a tick keeps the list open";
  UiTest::Key(grid, Qt::Key_Down);
  UiTest::Key(grid, Qt::Key_Down);
  UiTest::Key(grid, Qt::Key_Space, QStringLiteral(" "), Qt::ControlModifier);
  EXPECT_EQ(first + 3, list->ItemIndex()) << "the tick leaves the current item where it was";
  EXPECT_EQ("in ('Apple','Dell')", Column("brand")->STFilter()->ExpressionStr().toStdString());
  UiTest::Key(grid, Qt::Key_Escape);
  EXPECT_FALSE(list->Showing());
  EXPECT_EQ("in ('Apple','Dell')", Editor()->Text().toStdString());
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ("1=1 AND (brand IN ('Apple','Dell'))", FilterLine());
  // The cell names the keys of its list.
  EXPECT_NE(std::string::npos, Editor()->Hint().toStdString().find("Ctrl+Пробел"));
}

// With the caret in one filter cell, one click on another cell's arrow
// moves there and opens that cell's list; a click on a cell's text only
// moves there.
TEST_F(FilterRow, AClickOnAnotherCellsArrowOpensItsList) {
  ClickFilterCell("model");
  Type(grid, QStringLiteral("iPh"));
  TPopupListboxEh* list = Editor()->GetPopupListbox();
  const TRect brand = grid->CellRect(grid->DataToRawColumn(Column("brand")->Index()), grid->TopDataOffset() - 1);
  UiTest::Click(grid, brand.Right - 6, (brand.Top + brand.Bottom) / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return list->Showing(); })) << "the first click opened no list";
  UiTest::ProcessEvents();
  EXPECT_TRUE(list->Showing()) << "the list stays open once the button is let go";
  EXPECT_EQ(Column("brand"), Editor()->Column());
  EXPECT_EQ(Brands.size(), list->Count() - FirstValue()) << "the brand's own values";
  EXPECT_EQ("iPh", Column("model")->STFilter()->ExpressionStr().toStdString()) << "the cell left keeps its text";
  UiTest::Key(grid, Qt::Key_Escape);
  ASSERT_FALSE(list->Showing());
  const TRect model = grid->CellRect(grid->DataToRawColumn(Column("model")->Index()), grid->TopDataOffset() - 1);
  UiTest::Click(grid, model.Left + 10, (model.Top + model.Bottom) / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return Editor()->Column() == Column("model"); }));
  UiTest::ProcessEvents();
  EXPECT_FALSE(list->Showing());
}

// The caret in a filter cell is the one focus mark: the current record,
// highlighted while the records have the keys, is drawn as in a grid
// without the focus, and highlighted again once the keys go back to them.
TEST_F(FilterRow, TheCurrentRecordLooksUnfocusedWhileAFilterCellIsEdited) {
  // Whole rows shown selected, as in the program's lists.
  grid->SetOptions(grid->Options() + dgRowSelect + dgAlwaysShowSelection);
  const auto cell = [&](int Record) {
    return grid->CellRect(grid->DataToRawColumn(Column("model")->Index()), grid->TopDataOffset() + Record);
  };
  const QRgb highlight = ToQColor(clHighlight).rgb();
  // A point of the cell's background, right of its text.
  const auto shown = [&](int Record) { return UiTest::Grab(grid).pixel(cell(Record).Right - 3, cell(Record).Top + 2); };
  UiTest::Click(grid, cell(0).Left + 5, cell(0).Top + 3);
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::FocusedControl() == grid; }));
  ASSERT_TRUE(UiTest::WaitFor([&] { return shown(0) == highlight; })) << "the focused grid's current cell";
  ClickFilterCell("model");
  EXPECT_TRUE(UiTest::WaitFor([&] { return shown(0) != highlight; }))
      << "the record below still looks focused while the caret is in the filter cell";
  UiTest::Click(grid, cell(1).Left + 5, cell(1).Top + 3);
  EXPECT_TRUE(UiTest::WaitFor([&] { return !grid->FilterEditMode() && shown(1) == highlight; }));
}

// The grid sets its filter editor up through the edit's in-place interface:
// the grid as its holder, no border, the filter row's font (a copy) and
// colour, and its own key handling.
TEST_F(FilterRow, TheEditorTakesTheFilterRowsLookWithoutABorder) {
  grid->STFilter()->SetColor(clInfoBk);
  grid->STFilter()->Font()->SetSize(11);
  grid->STFilter()->Font()->SetStyle(TFontStyles{fsBold});
  ClickFilterCell("model");
  TInplaceFilterEditEh* e = Editor();
  EXPECT_EQ(e->InplaceEditHolder(), grid);
  EXPECT_EQ(e->BorderStyle(), bsNone);
  EXPECT_EQ(e->Color(), clInfoBk);
  EXPECT_NE(e->Font(), grid->STFilter()->Font());
  EXPECT_EQ(e->Font()->Size(), 11);
  EXPECT_TRUE(e->Font()->Style().Contains(fsBold));
  // Its key handling is the grid's: Enter applies the typed condition.
  Type(grid, QStringLiteral("Redmi"));
  UiTest::Key(grid, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_NE(FilterLine().find("model"), std::string::npos) << FilterLine();
}
