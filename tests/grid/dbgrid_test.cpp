// The data grid (TDBGridEh) in a shown window over an in-memory dataset:
// option coupling, footers and their texts, sort marking by title clicks,
// column sizing and moving by mouse drags, column widths and the indicator,
// the behaviour object's answers and the look object's highlight colours.
#include "dbcontrols/DBSumList.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridEhSumList.h"
#include "grid/DBGridParams.h"
#include "grouping/SortOrder.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QHash>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the footer cells it draws.
class ProbeDBGrid : public TDBGridEh {
 public:
  explicit ProbeDBGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  using TCustomDBGridEh::DataLink;

  // Grows with each footer cell painted and is never reset. Tests note its value before a change
  // and wait until it is larger, so they need not know how many cells one repaint covers.
  int FooterCellsDrawn = 0;

 protected:
  // Counts first and then lets the inherited method do the real drawing, so painting tests still
  // run the grid's own footer code.
  void DrawFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                      TCellAreaTypeEh CellAreaType) override {
    ++FooterCellsDrawn;
    TDBGridEh::DrawFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  }
};

// A features object that records what the grid asked of it.
struct RecordingFeatures : IDBGridDatasetFeaturesEh {
  // Expects the grid as Sender, since the marked columns are read from it. Marked is rebuilt on
  // each call and so describes the last sorting alone: field names in sort order, "+" for smUpEh
  // and "-" for another marker, such as "qty-".
  void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override {
    ++Sortings;
    LastReopen = IsReopen;
    auto* g = dynamic_cast<TCustomDBGridEh*>(Sender);
    Marked.clear();
    for (TColumnEh* c : g->SortMarkedColumns())
      Marked << QStringLiteral("%1%2").arg(c->FieldName()).arg(c->Title()->SortMarker() == smUpEh ? "+" : "-");
  }
  void ApplyFilter(TObject*, TDataSet*, bool) override { ++Filters; }
  int Sortings = 0;
  int Filters = 0;
  bool LastReopen = false;
  QStringList Marked;
};

// Fixture with a form that owns the dataset, the data source and the grid. The grid starts without
// a column list of its own, so columns stand for the dataset's fields in field order until a test
// calls MakeColumns. The window stays hidden until Show, which tests need before they click, drag
// or wait for painting.
class DBGridTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 700, 420);
    DS = new TTestDataSet(Form.get());
    // The field types matter to the tests: text and numbers differ in their first sort direction,
    // the numeric kinds differ in footer formatting, and the blob can be neither sorted nor
    // summed.
    DS->AddFieldDef("id", ftAutoInc)
        .AddFieldDef("name", ftWideString, 20)
        .AddFieldDef("amount", ftFloat)
        .AddFieldDef("price", ftCurrency)
        .AddFieldDef("qty", ftInteger)
        .AddFieldDef("weight", ftSingle)
        .AddFieldDef("photo", ftBlob);
    // Twelve records with values proportional to i, so totals are easy to derive: the numbers 1 to
    // 12 add up to 78, which gives qty 78, amount 39 and price 7819.50. The photo stays null.
    for (int i = 1; i <= 12; ++i)
      DS->AddRecord({i, QStringLiteral("Item %1").arg(i), i * 0.5, i * 100.25, i, i * 0.25, Null()});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new ProbeDBGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBorderStyle(bsNone);
    G->SetBounds(0, 0, 660, 380);
    G->SetDataSource(Source);
    DS->Open();
    // A grid's sum list starts inactive and its footers would then show "0", so it is switched on
    // here for the footer tests.
    G->SumList()->SetActive(true);
  }
  // The features proc is global and the tests' lambdas return the address of a local object, so it
  // is cleared before the form is destroyed. Destroying the form takes the dataset, source and
  // grid with it; the events still queued are then handled before the next test starts.
  void TearDown() override {
    SetDBGridEhDatasetFeaturesProc(nullptr);
    Form.reset();
    UiTest::ProcessEvents();
  }
  // A failed ASSERT leaves this helper but not the calling test, which runs on with the failure
  // recorded.
  void Show() {
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
    ASSERT_TRUE(UiTest::FocusAndWait(G));
  }
  // Customised columns for the given fields.
  void MakeColumns(std::initializer_list<const char*> Names) {
    // Columns are added in the order of the names, so a name's position in the list is also its
    // data column index. Events are processed at the end to let the grid settle its layout before
    // a test measures it.
    G->Columns()->Clear();
    for (const char* n : Names) G->Columns()->Add()->SetFieldName(QString::fromUtf8(n));
    UiTest::ProcessEvents();
  }
  // Looks the column up by its field name at each call, so the result stays right after columns
  // are moved or rebuilt, but not once a column is bound to another field.
  TColumnEh* Col(const char* Name) { return static_cast<TColumnEh*>(G->FindFieldColumn(QString::fromUtf8(Name))); }
  QWindow* Window() { return Form->Handle()->windowHandle(); }
  // Mouse input is sent to the form's widget while tests measure in grid coordinates, so points
  // are mapped from the grid to the form here.
  QPoint At(int X, int Y) { return G->Widget()->mapTo(Form->Handle(), QPoint(X, Y)); }
  // Finds the column among the visible ones and returns its cell in raw row 0, which is the title
  // row only while dgTitles is on. A column that is not visible gives a default rectangle.
  TRect TitleRect(TColumnEh* C) {
    for (int d = 0; d < G->VisibleColumnCount(); ++d)
      if (G->VisibleColumn(d) == C) return G->CellRect(G->DataToRawColumn(d), 0);
    return TRect();
  }
  // Clicks 6 pixels in from the left edge and halfway down, well away from the right border, where
  // a press would start sizing the column.
  void ClickTitle(TColumnEh* C, Qt::KeyboardModifiers M = {}) {
    const TRect r = TitleRect(C);
    UiTest::ClickAt(Form->Handle(), At(r.Left + 6, (r.Top + r.Bottom) / 2), Qt::LeftButton, M);
    UiTest::ProcessEvents();
  }
  // Presses, moves in four equal steps and releases at the end point. From X 10 to 50 the moves
  // land on 20, 30, 40 and 50; multiplying before dividing makes the last step hit the target
  // exactly. The steps in between let the grid see a movement rather than a jump.
  void Drag(int X1, int Y1, int X2, int Y2) {
    UiTest::MouseDownAt(Form->Handle(), At(X1, Y1));
    UiTest::ProcessEvents();
    // The button stays down: a drag.
    for (int step = 1; step <= 4; ++step)
      UiTest::MouseMoveAt(Form->Handle(), At(X1 + (X2 - X1) * step / 4, Y1 + (Y2 - Y1) * step / 4));
    UiTest::MouseUpAt(Form->Handle(), At(X2, Y2));
    UiTest::ProcessEvents();
  }

  // Sole owner of everything below: the raw pointers are components owned by the form and must not
  // be used once it is reset.
  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  ProbeDBGrid* G = nullptr;
};

// ---- options ---------------------------------------------------------------------------------

TEST_F(DBGridTest, RowSelectStripsTheEditingOptions) {
  // All three options arrive in one call, and row selection wins over the two editing options.
  G->SetOptions(G->Options() + dgRowSelect + dgEditing + dgAlwaysShowEditor);
  EXPECT_TRUE(G->Options().Contains(dgRowSelect));
  EXPECT_FALSE(G->Options().Contains(dgEditing));
  EXPECT_FALSE(G->Options().Contains(dgAlwaysShowEditor));
  // The qualified call reads the base grid's own option set, which is kept apart from the data
  // grid's Options. Both have to agree after each change.
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goRowSelectEh));
  EXPECT_FALSE(G->TCustomGridEh::Options().Contains(goEditingEh));
  // The set operators work from left to right: row selection goes first, so the editing option
  // added after it survives.
  G->SetOptions(G->Options() - dgRowSelect + dgEditing);
  EXPECT_TRUE(G->Options().Contains(dgEditing));
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goEditingEh));
}

// dgColumnResize in Options stands for the pair dghColumnResize and dghColumnMove in OptionsEh.
// Changing the single option sets or clears both of the pair, while the single option is present
// only as long as both of the pair are.
TEST_F(DBGridTest, ColumnResizeAndMoveOptionsFollowEachOther) {
  const TDBGridEhOptions both{dghColumnResize, dghColumnMove};
  ASSERT_TRUE(G->Options().Contains(dgColumnResize));
  ASSERT_TRUE(G->OptionsEh().Contains(dghColumnResize) && G->OptionsEh().Contains(dghColumnMove));

  G->SetOptions(G->Options() - dgColumnResize);
  EXPECT_FALSE(G->OptionsEh().Contains(dghColumnResize));
  EXPECT_FALSE(G->OptionsEh().Contains(dghColumnMove));
  EXPECT_FALSE(G->TCustomGridEh::Options().Contains(goColSizingEh));
  EXPECT_FALSE(G->TCustomGridEh::Options().Contains(goColMovingEh));

  G->SetOptions(G->Options() + dgColumnResize);
  EXPECT_TRUE(G->OptionsEh().Contains(dghColumnResize) && G->OptionsEh().Contains(dghColumnMove));
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goColSizingEh));
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goColMovingEh));

  // Taking out moving alone leaves sizing on in the base grid, although dgColumnResize disappears
  // from Options. That option therefore does not tell whether columns can be sized.
  G->SetOptionsEh(G->OptionsEh() - dghColumnMove);
  EXPECT_FALSE(G->Options().Contains(dgColumnResize)) << "one of the pair gone takes dgColumnResize";
  EXPECT_TRUE(G->TCustomGridEh::Options().Contains(goColSizingEh));
  EXPECT_FALSE(G->TCustomGridEh::Options().Contains(goColMovingEh));

  G->SetOptionsEh(G->OptionsEh() + both);
  EXPECT_TRUE(G->Options().Contains(dgColumnResize)) << "both again bring it back";
}

// IndicatorOptions is a second view of dgIndicator and dghShowRecNo, so a write on either side
// must show on the other.
TEST_F(DBGridTest, IndicatorOptionsMirrorTheOptionSets) {
  G->SetOptions(G->Options() - dgIndicator);
  EXPECT_FALSE(G->IndicatorOptions().Contains(gioShowRowIndicatorEh));
  G->SetOptionsEh(G->OptionsEh() + dghShowRecNo);
  EXPECT_TRUE(G->IndicatorOptions().Contains(gioShowRecNoEh));
  // Assigns the whole set: the row indicator comes back, and the record number goes because it is
  // not in the new set.
  G->SetIndicatorOptions(TDBGridEhIndicatorOptions{gioShowRowIndicatorEh});
  EXPECT_TRUE(G->Options().Contains(dgIndicator));
  EXPECT_FALSE(G->OptionsEh().Contains(dghShowRecNo));
}

// Runs the same checks over four mixes of titles, indicator and footer rows. The options are
// switched on one living grid, so each case also tests the change from the layout before it.
TEST_F(DBGridTest, LayoutFollowsTitlesIndicatorAndFooters) {
  MakeColumns({"name", "qty", "amount"});
  Show();
  struct Case {
    bool Titles, Indicator;
    int Footers;
  };
  for (const Case c : {Case{true, true, 0}, Case{false, true, 1}, Case{true, false, 2}, Case{false, false, 0}}) {
    TDBGridOptions o = G->Options();
    o = c.Titles ? o + dgTitles : o - dgTitles;
    o = c.Indicator ? o + dgIndicator : o - dgIndicator;
    G->SetOptions(o);
    G->SetFooterRowCount(c.Footers);
    UiTest::ProcessEvents();
    const String name =
        QStringLiteral("titles %1, indicator %2, footers %3").arg(c.Titles).arg(c.Indicator).arg(c.Footers);
    EXPECT_EQ(G->FixedColCount(), c.Indicator ? 1 : 0) << name.toStdString();
    EXPECT_EQ(G->TopDataOffset(), c.Titles ? 1 : 0) << name.toStdString();
    // Three data columns follow the indicator, if there is one: 4 raw columns with it and 3
    // without. Footer rows are counted apart, in ContraRowCount.
    EXPECT_EQ(G->ColCount(), G->IndicatorOffset() + 3) << name.toStdString();
    EXPECT_EQ(G->ContraRowCount(), c.Footers) << name.toStdString();
    // Converting a data column to a raw one and back must give the same column, whether or not the
    // indicator shifts the raw numbers.
    EXPECT_EQ(G->VisibleColumn(G->RawToDataColumn(G->DataToRawColumn(1))), Col("qty"));
    TBitmap bmp(G->ClientWidth(), G->ClientHeight());
    EXPECT_NO_THROW(G->PaintTo(bmp.Canvas())) << name.toStdString();
    // A click on the fourth data row makes its record current.
    const TRect r = G->CellRect(G->DataToRawColumn(1), G->TopDataOffset() + 3);
    // The clicked row was taken as TopDataOffset plus 3: raw row 4 under a title row and raw row 3
    // without one, in both cases the fourth record.
    UiTest::ClickAt(Form->Handle(), At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    UiTest::ProcessEvents();
    EXPECT_EQ(DS->RecNo(), 4) << name.toStdString();
    EXPECT_EQ(G->SelectedIndex(), Col("qty")->Index()) << name.toStdString();
    // Goes back to the first record, so that the next case's click has to move the dataset again
    // for RecNo to be 4.
    DS->First();
    UiTest::ProcessEvents();
  }
}

// ---- footers ---------------------------------------------------------------------------------

TEST_F(DBGridTest, CountFooterFollowsItsFormatAndTheData) {
  Show();
  G->SetFooterRowCount(1);
  // No columns were made here, so column 0 stands for the first field, "id".
  TColumnEh* id = G->Column(0);
  id->Footer()->SetValueType(fvtCount);
  // Footer texts depend on the global format settings. They are pinned to the Russian ones, with a
  // decimal comma, so that the result does not depend on the machine.
  const PinnedFormatSettings pinned(RussianSettings());
  EXPECT_EQ(G->GetFooterValue(0, id), "12");
  id->Footer()->SetDisplayFormat(QStringLiteral("0.00"));
  {
    // Only the separator changes, and only within this block. The next call shows "12.00" at once,
    // so the text is formatted when asked for and not kept from before; after the block the comma
    // is back.
    const TValueRestorer point(FormatSettings.DecimalSeparator, QChar('.'));
    EXPECT_EQ(G->GetFooterValue(0, id), "12.00");
  }
  EXPECT_EQ(G->GetFooterValue(0, id), "12,00");
  DS->Append();
  DS->FieldByName("name")->SetAsString(QStringLiteral("New"));
  DS->Post();
  EXPECT_EQ(G->GetFooterValue(0, id), "13,00");
}

// Calls the formatting function directly with a field, a footer format and a value, so no sum has
// to be counted. The footer's own format comes first, then the field's display format, then the
// default for the field type.
TEST_F(DBGridTest, AggregateFootersAreFormattedByFieldType) {
  const PinnedFormatSettings pinned(RussianSettings());
  struct Case {
    const char* Field;
    const char* FooterFormat;
    double Value;
    const char* Expected;
  };
  const Case cases[] = {
      {"qty", "", 78.75, "78"},                       // integers are truncated
      {"qty", "#,##0.0", 78.75, "78,8"},              // unless formatted
      {"amount", "", 39.5, "39,5"},                   // floats keep their decimals
      {"weight", "", 19.5, "19,5"},                   // single floats too
      {"price", "", 1234.5, "1\u00A0234,50 \u20BD"},  // money in the currency format
      {"price", "0.0", 1234.5, "1234,5"},             // the footer's format wins
      {"photo", "", 5, "0"},                          // no number: "0"
  };
  for (const Case& c : cases) {
    TField* f = DS->FieldByName(QString::fromUtf8(c.Field));
    // The value is passed as Currency, a fixed-point type with four decimals, so amounts such as
    // 78.75 and 1234.5 reach the function exactly.
    EXPECT_EQ(FormatFooterAggregate(f, QString::fromUtf8(c.FooterFormat), Currency::FromDouble(c.Value)),
              QString::fromUtf8(c.Expected))
        << c.Field << " " << c.FooterFormat;
  }
  // With an empty footer format the field's display format is used: 39.5 with "0.000" becomes
  // "39,500".
  static_cast<TFloatField*>(DS->FieldByName("amount"))->SetDisplayFormat(QStringLiteral("0.000"));
  EXPECT_EQ(FormatFooterAggregate(DS->FieldByName("amount"), String(), Currency::FromDouble(39.5)), "39,500");
}

TEST_F(DBGridTest, SumFooterWithoutFieldNameSumsTheColumnField) {
  const PinnedFormatSettings pinned(RussianSettings());
  TColumnEh* amount = Col("amount");
  ASSERT_TRUE(amount);
  amount->Footer()->SetValueType(fvtSum);
  EXPECT_EQ(G->GetFooterValue(0, amount), "39");  // 0.5 + 1 + ... + 6 = 39
  amount->Footer()->SetValueType(fvtAvg);
  // The average over the twelve records: 39 / 12 = 3.25.
  EXPECT_EQ(G->GetFooterValue(0, amount), "3,25");
  amount->Footer()->SetValueType(fvtSum);
  // A field name set on the footer replaces the column's own field. As the dataset has no such
  // field, the sum shows "0" instead of falling back to amount.
  amount->Footer()->SetFieldName(QStringLiteral("nosuchfield"));
  EXPECT_EQ(G->GetFooterValue(0, amount), "0");
}

TEST_F(DBGridTest, FieldValueFooterOfAnUnknownFieldShowsNothingAndPaints) {
  Show();
  G->SetFooterRowCount(2);
  TColumnEh* name = Col("name");
  name->Footer()->SetValueType(fvtStaticText);
  name->Footer()->SetValue(QStringLiteral("Итого"));
  EXPECT_EQ(G->GetFooterValue(1, name), "Итого") << "without Footers every row shows Footer";
  // From the first entry on, footer rows take their text from Footers by index, row 0 from the
  // first entry and row 1 from the second, and no longer from the single Footer.
  TColumnFooterEh* first = name->Footers()->Add();
  first->SetValueType(fvtStaticText);
  first->SetValue(QStringLiteral("A"));
  TColumnFooterEh* second = name->Footers()->Add();
  second->SetValueType(fvtFieldValue);
  second->SetFieldName(QStringLiteral("gone"));
  EXPECT_EQ(G->GetFooterValue(0, name), "A");
  EXPECT_EQ(G->GetFooterValue(1, name), "");
  // Painting goes through the same footer with the unknown field, so a missing field must not
  // raise an exception there either.
  TBitmap bmp(G->ClientWidth(), G->ClientHeight());
  EXPECT_NO_THROW(G->PaintTo(bmp.Canvas()));
  second->SetFieldName(QStringLiteral("name"));
  // A field value footer shows the value of the current record, here still the first one.
  EXPECT_EQ(G->GetFooterValue(1, name), "Item 1");
  // Without a field name it shows nothing, even over a bound column.
  second->SetFieldName(String());
  EXPECT_EQ(G->GetFooterValue(1, name), "");
}

TEST_F(DBGridTest, FooterRowsAreRepaintedAsTheDataChanges) {
  G->SetFooterRowCount(1);
  G->Column(0)->Footer()->SetValueType(fvtCount);
  Show();
  // Waits for the first painting, since the count taken below would otherwise be passed by that
  // painting and not by the one the new record causes.
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->FooterCellsDrawn > 0; }));
  // Footer rows are numbered on from the grid's own rows, so RowCount() is the raw index of the
  // first footer row. Its rectangle must have a height and lie within the client area.
  const TRect footer = G->CellRect(G->DataToRawColumn(0), G->RowCount());
  EXPECT_GT(footer.Bottom, footer.Top);
  EXPECT_LE(footer.Bottom, G->ClientHeight());
  const int before = G->FooterCellsDrawn;
  DS->Append();
  DS->FieldByName("name")->SetAsString(QStringLiteral("New"));
  DS->Post();
  EXPECT_TRUE(UiTest::WaitFor([&] { return G->FooterCellsDrawn > before; })) << "the footer was painted again";
  EXPECT_EQ(G->GetFooterValue(0, G->Column(0)), "13");
  const int afterPost = G->FooterCellsDrawn;
  // The appended record is still the current one, so this removes it and the count returns from 13
  // to 12.
  DS->Delete();
  EXPECT_TRUE(UiTest::WaitFor([&] { return G->FooterCellsDrawn > afterPost; }));
  EXPECT_EQ(G->GetFooterValue(0, G->Column(0)), "12");
}

TEST_F(DBGridTest, FooterCellsTakeTheirParamsAndHeights) {
  MakeColumns({"name", "qty"});
  G->SetFooterRowCount(1);
  Col("qty")->Footer()->SetValueType(fvtStaticText);
  Col("qty")->Footer()->SetValue(QStringLiteral("x"));
  // Colours data column 1 only, which is qty here. The name footer beside it shows that the change
  // of Background does not carry over to another cell.
  G->OnGetFooterParams = [](TObject*, int DataCol, int, TColumnEh*, TFont*, TColor& Background, TAlignment&,
                            TGridDrawState, String&) {
    if (DataCol == 1) Background = clRed;
  };
  Show();
  const int footerRow = G->RowCount();
  EXPECT_EQ(G->CellRowHeights(footerRow), G->StdDefaultRowHeight()) << "the grid's font: the standard height";
  TBitmap bmp(G->ClientWidth(), G->ClientHeight());
  G->PaintTo(bmp.Canvas());
  const QImage img = bmp.ToImage();
  const TRect qty = G->CellRect(G->DataToRawColumn(1), footerRow);
  const TRect name = G->CellRect(G->DataToRawColumn(0), footerRow);
  // The sample point lies just inside the lower right corner, to meet the cell's background and
  // neither its text nor its border.
  EXPECT_EQ(QColor(img.pixel(qty.Right - 4, qty.Bottom - 3)), QColor(Qt::red));
  EXPECT_NE(QColor(img.pixel(name.Right - 4, name.Bottom - 3)), QColor(Qt::red));
  G->FooterParams()->SetRowLines(2);
  UiTest::ProcessEvents();
  // RowCount() is asked for again rather than taken from footerRow, because the layout was
  // recalculated in between.
  EXPECT_GT(G->RowHeights(G->RowCount()), G->StdDefaultRowHeight()) << "two lines of the footer font";
}

TEST_F(DBGridTest, SumListIsOffUntilSwitchedOnAndCountsAtOnce) {
  // A second grid on the same source, without a parent and never shown: sum lists work without a
  // window. The form owns it and frees it.
  auto* other = new ProbeDBGrid(Form.get());
  other->SetDataSource(Source);
  EXPECT_FALSE(other->SumList()->Active());
  EXPECT_EQ(other->SumList()->DataSet(), DS) << "the sum list follows the data source";
  TColumnEh* id = other->Columns()->Add();
  id->SetFieldName(QStringLiteral("id"));
  id->Footer()->SetValueType(fvtCount);
  // Footers register their aggregate even while the list is inactive. Nothing is counted yet,
  // hence "0" below, but switching on can count at once without setting the footers up again.
  EXPECT_EQ(other->SumList()->SumCollection()->Count(), 1);
  EXPECT_EQ(other->GetFooterValue(0, id), "0");
  other->SumList()->SetActive(true);
  EXPECT_EQ(other->GetFooterValue(0, id), "12");
  EXPECT_EQ(id->Footer()->GetSumValue().AsCurrency(), Currency::FromInt(12));
}

// A footer owns at most one entry in the sum collection, and the entry follows its value type and
// field name. The collection's size therefore shows whether entries are left behind or missing.
TEST_F(DBGridTest, FootersRegisterAndReleaseTheirAggregates) {
  TDBSumCollection* sums = G->SumList()->SumCollection();
  TColumnEh* qty = Col("qty");
  ASSERT_TRUE(qty);
  qty->Footer()->SetValueType(fvtSum);
  ASSERT_EQ(sums->Count(), 1);
  EXPECT_EQ(sums->Items(0)->GroupOperation(), goSum);
  EXPECT_EQ(sums->Items(0)->FieldName(), "qty") << "an empty footer field name sums the column's field";
  qty->Footer()->SetValueType(fvtStaticText);
  EXPECT_EQ(sums->Count(), 0) << "a static text needs no aggregate";
  EXPECT_TRUE(qty->Footer()->GetSumValue().IsNull());
  qty->Footer()->SetValueType(fvtCount);
  ASSERT_EQ(sums->Count(), 1);
  EXPECT_EQ(sums->Items(0)->GroupOperation(), goCount);
  // Counting records needs no field, so the entry's field name is empty although the column is
  // bound to qty.
  EXPECT_EQ(sums->Items(0)->FieldName(), "");
  // Each footer row registers its own; removing a footer takes its one out.
  TColumnFooterEh* second = qty->Footers()->Add();
  second->SetValueType(fvtAvg);
  // One entry belongs to the column's single Footer and one to the new item: adding to Footers
  // does not release the first.
  EXPECT_EQ(sums->Count(), 2);
  EXPECT_TRUE(sums->GetSumByOpAndFName(goAvg, QStringLiteral("QTY"))) << "found in any case";
  qty->Footers()->Delete(second->Index());
  EXPECT_EQ(sums->Count(), 1);
  // A field the dataset lacks is not counted: posting still works and the
  // footer shows "0".
  qty->Footer()->SetValueType(fvtSum);
  qty->Footer()->SetFieldName(QStringLiteral("nosuchfield"));
  // The current record is the first one, with qty 1. Once the footer sums qty again, the total is
  // 78 - 1 + 100 = 177.
  DS->Edit();
  DS->FieldByName("qty")->SetAsInteger(100);
  EXPECT_NO_THROW(DS->Post());
  EXPECT_EQ(G->GetFooterValue(0, qty), "0");
  qty->Footer()->SetFieldName(String());
  EXPECT_EQ(G->GetFooterValue(0, qty), "177");
}

// Follows four footers through an edit, an append, a delete and cancelled changes, while counting
// how often the sum list starts from the beginning.
TEST_F(DBGridTest, SumListFootersFollowPostDeleteAndCancel) {
  const PinnedFormatSettings pinned(RussianSettings());
  MakeColumns({"id", "qty", "price", "amount"});
  G->SetFooterRowCount(1);
  int recounts = 0;
  G->OnSumListRecalcAll = [&](TObject* Sender) {
    EXPECT_EQ(Sender, G->SumList());
    ++recounts;
  };
  TDBSumCollection* sums = G->SumList()->SumCollection();
  // Without the update bracket the list could recount after each footer's change. EndUpdate runs
  // at the end of the block, even if an exception leaves it, and so before the recounts are
  // checked.
  sums->BeginUpdate();
  {
    const auto end = ScopeExit([sums] { sums->EndUpdate(); });
    Col("id")->Footer()->SetValueType(fvtCount);
    Col("id")->Footer()->SetDisplayFormat(QStringLiteral("0.00"));
    Col("qty")->Footer()->SetValueType(fvtSum);
    Col("price")->Footer()->SetValueType(fvtSum);
    Col("amount")->Footer()->SetValueType(fvtAvg);
  }
  EXPECT_EQ(recounts, 1) << "four footers set up in one update: one recount";
  Show();
  struct Expect {
    const char* Count;
    const char* Qty;
    const char* Price;
    const char* Amount;
  };
  // Compares the four footers at once; the step's name goes into the failure message, as the same
  // helper runs after each change.
  auto check = [&](const Expect& e, const char* step) {
    EXPECT_EQ(G->GetFooterValue(0, Col("id")), QString::fromUtf8(e.Count)) << step;
    EXPECT_EQ(G->GetFooterValue(0, Col("qty")), QString::fromUtf8(e.Qty)) << step;
    EXPECT_EQ(G->GetFooterValue(0, Col("price")), QString::fromUtf8(e.Price)) << step;
    EXPECT_EQ(G->GetFooterValue(0, Col("amount")), QString::fromUtf8(e.Amount)) << step;
  };
  {
    const TValueRestorer point(FormatSettings.DecimalSeparator, QChar('.'));
    EXPECT_EQ(G->GetFooterValue(0, Col("id")), "12.00");
  }
  // The price sum is 100.25 * 78 = 7819.50, shown with a no-break space between the thousands and
  // with the rouble sign.
  check({"12,00", "78", "7\u00A0819,50 \u20BD", "3,25"}, "opened");
  const int before = G->FooterCellsDrawn;
  // Record 1 is edited: qty goes from 1 to 31, so 78 - 1 + 31 = 108, and price from 100.25 to
  // 0.50, so 7819.50 - 100.25 + 0.50 = 7719.75. Amount is untouched.
  DS->First();
  DS->Edit();
  DS->FieldByName("qty")->SetAsInteger(31);
  DS->FieldByName("price")->SetAsFloat(0.5);
  DS->Post();
  check({"12,00", "108", "7\u00A0719,75 \u20BD", "3,25"}, "posted an edit");
  EXPECT_TRUE(UiTest::WaitFor([&] { return G->FooterCellsDrawn > before; })) << "the footer was painted again";
  DS->Append();
  DS->FieldByName("qty")->SetAsInteger(2);
  // The new amount equals the current average, so the average stays at 3,25: (39 + 3.25) / 13. The
  // price is left unset and adds nothing to its sum.
  DS->FieldByName("amount")->SetAsFloat(3.25);
  DS->Post();
  check({"13,00", "110", "7\u00A0719,75 \u20BD", "3,25"}, "appended");
  DS->Delete();
  check({"12,00", "108", "7\u00A0719,75 \u20BD", "3,25"}, "deleted");
  // Cancels a new record and then a changed one. The value 1000 would stand out in the qty sum if
  // an unposted change were counted.
  DS->Insert();
  DS->FieldByName("qty")->SetAsInteger(1000);
  DS->Cancel();
  DS->Edit();
  DS->FieldByName("qty")->SetAsInteger(1000);
  DS->Cancel();
  check({"12,00", "108", "7\u00A0719,75 \u20BD", "3,25"}, "cancelled");
  EXPECT_EQ(recounts, 1) << "edits are followed without counting again";
}

// ---- sorting ---------------------------------------------------------------------------------

TEST_F(DBGridTest, MultiSortPositionsAreRenumbered) {
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  TColumnEh* a = Col("name");
  TColumnEh* b = Col("amount");
  TColumnEh* c = Col("qty");
  // Positions are given in the order of marking: name 1, amount 2, qty 3.
  a->Title()->SetSortMarker(smUpEh);
  b->Title()->SetSortMarker(smDownEh);
  c->Title()->SetSortMarker(smUpEh);
  EXPECT_EQ(a->Title()->SortIndex(), 1);
  EXPECT_EQ(b->Title()->SortIndex(), 2);
  EXPECT_EQ(c->Title()->SortIndex(), 3);
  // Unmarking the middle column closes the gap: qty moves from 3 to 2. Position 0 means that a
  // column is not marked.
  b->Title()->SetSortMarker(smNoneEh);
  EXPECT_EQ(a->Title()->SortIndex(), 1);
  EXPECT_EQ(b->Title()->SortIndex(), 0);
  EXPECT_EQ(c->Title()->SortIndex(), 2);
  // The list follows the sort positions and not the order of the columns in the grid, as the
  // exchange below shows.
  EXPECT_EQ(G->SortMarkedColumns(), (std::vector<TColumnEh*>{a, c}));
  // Exchanging positions; a position nobody holds changes nothing.
  a->Title()->SetSortIndex(2);
  EXPECT_EQ(a->Title()->SortIndex(), 2);
  EXPECT_EQ(c->Title()->SortIndex(), 1);
  EXPECT_EQ(G->SortMarkedColumns(), (std::vector<TColumnEh*>{c, a}));
  a->Title()->SetSortIndex(5);
  EXPECT_EQ(a->Title()->SortIndex(), 2);
  // Turning multi-sort marking off keeps the first marked column only.
  G->SetOptionsEh(G->OptionsEh() - dghMultiSortMarking);
  // "First" goes by sort position: after the exchange qty holds position 1 and stays, though name
  // was marked before it.
  EXPECT_EQ(G->SortMarkedColumns(), (std::vector<TColumnEh*>{c}));
  EXPECT_EQ(a->Title()->SortMarker(), smNoneEh);
}

// Columns made with new straight into the grid's column list, beside the
// ones Add makes: the grid hears of each only once it is whole, then shows it
// and counts its sort marker.
TEST_F(DBGridTest, AColumnMadeStraightIntoTheColumnListJoinsTheGrid) {
  MakeColumns({"name"});
  auto* plain = new TColumnEh(G->Columns());
  plain->SetFieldName(QStringLiteral("amount"));
  auto* typed = new TDBGridColumnEh(G->Columns());
  typed->SetFieldName(QStringLiteral("qty"));
  typed->Title()->SetSortMarker(smUpEh);
  Show();
  EXPECT_EQ(G->Columns()->Count(), 3);
  EXPECT_EQ(G->VisibleColumnCount(), 3);
  EXPECT_EQ(G->VisibleColumn(1), plain);
  EXPECT_EQ(G->VisibleColumn(2), typed);
  EXPECT_EQ(G->SortMarkedColumns(), std::vector<TColumnEh*>{typed});
  // Deleting the object directly must also take it out of the grid's column list, leaving name and
  // qty visible.
  delete plain;
  UiTest::ProcessEvents();
  EXPECT_EQ(G->VisibleColumnCount(), 2);
}

TEST_F(DBGridTest, TitleClicksMarkBySortDirectionOfTheFieldType) {
  RecordingFeatures features;
  // Hands out the address of a local object for whatever dataset is asked about. TearDown clears
  // the proc before the grid is destroyed, so the address is not asked for after the test.
  SetDBGridEhDatasetFeaturesProc([&](TDataSet*) { return &features; });
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking);
  Show();
  ClickTitle(Col("name"));
  EXPECT_EQ(Col("name")->Title()->SortMarker(), smUpEh) << "text sorts ascending first";
  EXPECT_EQ(features.Sortings, 1);
  EXPECT_TRUE(features.LastReopen);
  ClickTitle(Col("name"));
  EXPECT_EQ(Col("name")->Title()->SortMarker(), smDownEh);
  // The third click with the third sorting. Marked comes from that last call, so "qty-" alone
  // shows that the mark on name was gone before the sorting was applied.
  ClickTitle(Col("qty"));
  EXPECT_EQ(Col("qty")->Title()->SortMarker(), smDownEh) << "numbers sort descending first";
  EXPECT_EQ(Col("name")->Title()->SortMarker(), smNoneEh) << "a plain click keeps one marked column";
  EXPECT_EQ(features.Marked, QStringList{"qty-"});
  EXPECT_EQ(features.Sortings, 3);
}

TEST_F(DBGridTest, CtrlClicksCollectSortMarkersUntilCtrlIsReleased) {
  RecordingFeatures features;
  SetDBGridEhDatasetFeaturesProc([&](TDataSet*) { return &features; });
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
  Show();
  // Ctrl is passed as a modifier of the click itself. The markers change at once with each click,
  // while the sorting waits for the key release sent below.
  ClickTitle(Col("name"), Qt::ControlModifier);
  ClickTitle(Col("amount"), Qt::ControlModifier);
  ClickTitle(Col("qty"), Qt::ControlModifier);
  EXPECT_EQ(features.Sortings, 0) << "nothing applied while Ctrl is held";
  EXPECT_EQ(Col("amount")->Title()->SortIndex(), 2);
  UiTest::KeyUpTo(Form->Handle(), Qt::Key_Control);
  UiTest::ProcessEvents();
  EXPECT_EQ(features.Sortings, 1);
  // One sorting takes in all three marks, in click order and with each field type's first
  // direction: text ascending, numbers descending.
  EXPECT_EQ(features.Marked, (QStringList{"name+", "amount-", "qty-"}));
  // The third Ctrl-click on a column unmarks it and renumbers the rest.
  ClickTitle(Col("amount"), Qt::ControlModifier);
  // With the click that first marked it, amount goes from descending to ascending to none. Then
  // qty moves up from position 3 to 2.
  ClickTitle(Col("amount"), Qt::ControlModifier);
  EXPECT_EQ(Col("amount")->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(Col("qty")->Title()->SortIndex(), 2);
}

TEST_F(DBGridTest, TitleClickOnABlobColumnSaysSortingIsNotPossible) {
  G->SetOptionsEh(G->OptionsEh() + dghAutoSortMarking);
  MakeColumns({"name", "photo"});
  Show();
  UiTest::ScriptedDialogs dialogs;
  // The answer is queued before the click, because the message comes up while the click is being
  // handled and has to be closed by the script.
  dialogs.Answer(IDOK);
  ClickTitle(Col("photo"));
  // An ASSERT, since the lines below read the first history entry.
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_TRUE(dialogs.History()[0].Text.contains(QString::fromUtf8("Сортировка по этому полю невозможна")))
      << dialogs.History()[0].Text.toStdString();
  EXPECT_EQ(Col("photo")->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(G->DBGridEhState(), dgsNormal) << "the pressed title is released";
}

TEST_F(DBGridTest, CopiedColumnKeepsItsSortPosition) {
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  MakeColumns({"name", "amount", "qty"});
  Col("name")->Title()->SetSortMarker(smUpEh);
  // Copying a column copies the sort position with the marker (a marker
  // alone would append the column at the end).
  TColumnEh source(nullptr);
  source.SetFieldName(QStringLiteral("qty"));
  // The source belongs to no grid, so there are no other marked columns to number it against;
  // marker and position 2 are set together as given.
  source.Title()->SetSortStateQuietly(smDownEh, 2);
  Col("qty")->Assign(&source);
  EXPECT_EQ(Col("qty")->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(Col("qty")->Title()->SortIndex(), 2);
  EXPECT_EQ(G->SortMarkedColumns(), (std::vector<TColumnEh*>{Col("name"), Col("qty")}));
}

TEST_F(DBGridTest, FeaturesReadSortMarksAndColumnFiltersOfTheGrid) {
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  MakeColumns({"name", "amount", "qty", "price"});
  // The marking order, qty 1, name 2, price 3, differs on purpose from the column order, so the
  // features must be reading sort positions.
  Col("qty")->Title()->SetSortMarker(smUpEh);
  Col("name")->Title()->SetSortMarker(smDownEh);
  Col("price")->Title()->SetSortMarker(smUpEh);
  Col("name")->Title()->SetSortMarker(smNoneEh);  // the middle one goes
  Col("amount")->STFilter()->SetExpressionStr(QStringLiteral("> 2"));
  G->STFilter()->SetLocal(true);
  TDBGridFeaturesStateEh state;
  ASSERT_TRUE(GetDBGridFeaturesState(G, state)) << "the grid describes itself to the features";
  EXPECT_EQ(state.DataSet, DS);
  EXPECT_TRUE(state.FilterLocal);
  ASSERT_EQ(state.SortMarkedColumns.size(), 2u) << "no gap where the unmarked column was";
  EXPECT_EQ(state.SortMarkedColumns[0].FieldName, "qty");
  EXPECT_FALSE(state.SortMarkedColumns[0].Descending);
  EXPECT_EQ(state.SortMarkedColumns[1].FieldName, "price");
  // One filter entry for each column, in column order, whether or not it has an expression: amount
  // at index 1 has "> 2" read as an operator, and name at index 0 has foNon.
  ASSERT_EQ(state.ColumnFilters.size(), 4u);
  EXPECT_EQ(state.ColumnFilters[1].FieldName, "amount");
  EXPECT_EQ(state.ColumnFilters[1].Expression.Operator1, foGreaterThan);
  EXPECT_EQ(state.ColumnFilters[0].Expression.Operator1, foNon);
  // The grid is the filters' grid: a change of the filters goes to the
  // behaviour object and on to the dataset's features.
  RecordingFeatures features;
  SetDBGridEhDatasetFeaturesProc([&](TDataSet*) { return &features; });
  EXPECT_EQ(Col("amount")->STFilter()->Column()->Grid(), G);
  // Called through the filter interface, the way a column's filter would reach its grid. One call
  // must arrive at the features as exactly one filtering.
  static_cast<ISTFilterGridEh*>(G)->SetDataFilter();
  EXPECT_EQ(features.Filters, 1);
  EXPECT_EQ(static_cast<ISTFilterGridEh*>(G)->GridSTFilter(), G->STFilter());
}

TEST_F(DBGridTest, CopiedColumnKeepsItsFilterSettings) {
  MakeColumns({"name"});
  TColumnEh source(nullptr);
  source.SetFieldName(QStringLiteral("qty"));
  source.STFilter()->SetDataField(QStringLiteral("qty"));
  source.STFilter()->SetVisible(false);
  Col("name")->Assign(&source);
  // Fetched by position, because after the assignment the column can no longer be relied on to be
  // found under "name".
  TColumnEh* copy = G->Column(0);
  EXPECT_EQ(copy->STFilter()->DataField(), "qty");
  EXPECT_FALSE(copy->STFilter()->Visible());
}

TEST_F(DBGridTest, EmptyDataTextShowsOnlyOverAnOpenEmptyDataset) {
  TGridEmptyDataInfoEh* info = G->EmptyDataInfo();
  info->SetActive(true);
  EXPECT_EQ(info->GetText(), QString::fromUtf8("Нет данных"));
  EXPECT_FALSE(info->Showing()) << "records are there";
  DS->Close();
  EXPECT_FALSE(info->Showing()) << "closed";
  // The dataset is emptied while closed and opened again: open with no records is the state in
  // which the text shows.
  DS->EmptyTable();
  DS->Open();
  EXPECT_TRUE(info->Showing());
  info->SetActive(false);
  EXPECT_FALSE(info->Showing());
  info->SetActive(true);
  info->SetText(QStringLiteral("Заказов нет"));
  EXPECT_EQ(info->GetText(), QString::fromUtf8("Заказов нет"));
  Show();
  TBitmap bmp(G->ClientWidth(), G->ClientHeight());
  EXPECT_NO_THROW(G->PaintTo(bmp.Canvas()));
  G->SetDataSource(nullptr);
  EXPECT_FALSE(info->Showing()) << "no dataset";
}

TEST_F(DBGridTest, CentreAnswersForFieldTypes) {
  TDBGridEhCenter* center = G->Center();
  // The grid uses the shared default behaviour object unless given another, so the answers below
  // are those of the default one.
  ASSERT_EQ(center, DBGridEhCenter());
  MakeColumns({"name", "amount", "qty", "photo"});
  // A column without a field has no type to judge by: it counts as comparable and its first sort
  // direction is descending, as for numbers.
  TColumnEh* unbound = G->Columns()->Add();
  EXPECT_FALSE(center->ColumnValueTypeIsComparable(G, Col("photo"))) << "blobs do not compare";
  EXPECT_FALSE(center->CanColumnValueReadAsText(G, Col("photo")));
  EXPECT_TRUE(center->ColumnValueTypeIsComparable(G, unbound));
  EXPECT_TRUE(center->ColumnValueTypeIsComparable(G, Col("amount")));
  EXPECT_EQ(center->GetFirstSortMarkerState(G, unbound), smDownEh);
  EXPECT_EQ(center->GetSortOrderForSortMarker(G, Col("qty"), smUpEh), soAscEh);
  EXPECT_EQ(center->GetSortOrderForSortMarker(G, Col("qty"), smDownEh), soDescEh);
  // There is no sort order for a column without a marker, so callers must check for smNoneEh
  // first. The test wants both the exception and its exact text.
  try {
    center->GetSortOrderForSortMarker(G, Col("qty"), smNoneEh);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "SortOrder for SortMarker None is not defined.");
  }
  // Without features nothing is sorted or filtered, silently.
  EXPECT_NO_THROW(center->ApplySorting(G, G));
  EXPECT_NO_THROW(center->ApplyFilter(G, G));
  TStringList items;
  center->DefaultFillSTFilterListCommandValues(G, Col("qty"), &items, true);
  EXPECT_EQ(items.IndexOf(QStringLiteral("(Применить фильтр)")), -1);
  EXPECT_EQ(items.Count(), 4);
}

// ---- widths ----------------------------------------------------------------------------------

TEST_F(DBGridTest, ColumnWidthBounds) {
  MakeColumns({"name", "qty"});
  TColumnEh* c = Col("qty");
  const int def = c->Width();
  // Setting the width it already has by default is not recorded as a width of the column's own, so
  // cvWidth stays out of the assigned values.
  c->SetWidth(def);
  EXPECT_FALSE(c->AssignedValues().Contains(cvWidth)) << "the default width keeps following the field";
  // The bounds contradict each other on purpose: 40 is cut to the maximum of 30 and then raised to
  // the minimum of 50, so the minimum has the last word.
  c->SetMinWidth(50);
  c->SetMaxWidth(30);
  c->SetWidth(40);
  EXPECT_EQ(c->Width(), 50) << "the minimum wins over a smaller maximum";
  EXPECT_EQ(c->AllowableWidth(10), 50);
  // Without a minimum the maximum takes effect: 80 becomes 30.
  c->SetMinWidth(0);
  c->SetWidth(80);
  EXPECT_EQ(c->Width(), 30);
  const int w = c->Width();
  // A negative width is ignored and not clamped, so the column keeps its 30.
  c->SetWidth(-1);
  EXPECT_EQ(c->Width(), w);
}

TEST_F(DBGridTest, RecordNumberAreaFitsTheRecordCount) {
  DS->Close();
  DS->EmptyTable();
  // 12345 records make the highest record number five digits long, which is what the area's width
  // is worked out from.
  for (int i = 1; i <= 12345; ++i) DS->AddRecord({i, QStringLiteral("n"), 0.0, 0.0, i, 0.0, Null()});
  DS->Open();
  Show();
  G->SetOptionsEh(G->OptionsEh() + dghShowRecNo);
  TFont f;
  f.Assign(G->Font());
  f.SetSize(f.Size() - 1);
  // The numbers are measured in a font one size smaller than the grid's, as one "0" for each digit
  // plus 2 pixels, and never narrower than 11.
  EXPECT_EQ(G->DefaultCalcIndicatorRowNumAreaWidth(), std::max(11, f.TextWidth(QStringLiteral("00000")) + 2));
  EXPECT_EQ(G->CalcIndicatorColWidth(), 11 + G->DefaultCalcIndicatorRowNumAreaWidth());
  UiTest::ProcessEvents();
  EXPECT_EQ(G->ColWidths(0), G->CalcIndicatorColWidth());
  // A closed dataset has no records to number, and the area shrinks to the width for a single
  // digit.
  DS->Close();
  EXPECT_EQ(G->DefaultCalcIndicatorRowNumAreaWidth(), std::max(11, f.TextWidth(QStringLiteral("0")) + 2));
}

TEST_F(DBGridTest, DraggingATitleBorderSizesTheColumn) {
  MakeColumns({"name", "qty", "amount"});
  Show();
  TColumnEh* name = Col("name");
  int changes = 0;
  G->OnColWidthsChanged = [&](TObject*) { ++changes; };
  const TRect r = TitleRect(name);
  const int y = (r.Top + r.Bottom) / 2;
  // Presses one pixel inside the right border and moves 40 pixels to the right, so the column
  // should grow by 40. The check allows 2 pixels for where exactly the border was caught.
  Drag(r.Right - 1, y, r.Right + 39, y);
  EXPECT_NEAR(name->Width(), r.Right - r.Left + 40, 2);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(G->ColWidths(G->DataToRawColumn(0)), name->Width());
  // The column's bounds hold against the mouse.
  name->SetMaxWidth(60);
  // The border has moved since the first drag, so the rectangle is taken again. The drag asks for
  // 81 pixels more, and the maximum of 60 must still hold.
  const TRect r2 = TitleRect(name);
  Drag(r2.Right - 1, y, r2.Right + 80, y);
  EXPECT_EQ(name->Width(), 60);
}

TEST_F(DBGridTest, DraggingATitleMovesTheColumn) {
  MakeColumns({"name", "qty", "amount"});
  Show();
  int from = -1, to = -1;
  G->OnColumnMoved = [&](TObject*, int F, int T) {
    from = F;
    to = T;
  };
  const TRect src = TitleRect(Col("name"));
  const TRect dst = TitleRect(Col("amount"));
  const int y = (src.Top + src.Bottom) / 2;
  // Starts inside the title, clear of its borders, and drops near the right edge of the last
  // title, so name lands behind amount and the other two move up by one.
  Drag(src.Left + 10, y, dst.Right - 5, y);
  EXPECT_EQ(Col("name")->Index(), 2);
  EXPECT_EQ(Col("qty")->Index(), 0);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 2);
  EXPECT_EQ(G->VisibleColumn(2), Col("name"));
}

TEST_F(DBGridTest, AutoFitSharesAndZeroWidths) {
  MakeColumns({"name", "qty", "amount"});
  Show();
  G->SetAutoFitColWidths(true);
  UiTest::ProcessEvents();
  int total = G->ColWidths(0);
  for (int d = 0; d < G->VisibleColumnCount(); ++d) total += G->ColWidths(G->DataToRawColumn(d));
  // The columns fill the width beside the vertical scroll bar.
  EXPECT_NEAR(total, G->GridClientWidth(), G->VisibleColumnCount() + 1);
  // A column whose share is nothing is laid out at width 0; sizing it then
  // keeps the shares (never negative, never divided by the zero width).
  TColumnEh* qty = Col("qty");
  qty->SetInitWidth(0);
  // Changing a share does not count on the widths being up to date at once; the layout is asked
  // for before Width is read.
  G->LayoutChanged();
  UiTest::ProcessEvents();
  ASSERT_EQ(qty->Width(), 0);
  const int amountShare = Col("amount")->InitWidth();
  G->SetColWidths(G->DataToRawColumn(1), 40);
  UiTest::ProcessEvents();
  EXPECT_EQ(qty->InitWidth(), 0);
  EXPECT_EQ(Col("amount")->InitWidth(), amountShare);
  for (int d = 0; d < G->VisibleColumnCount(); ++d) {
    EXPECT_GE(G->VisibleColumn(d)->InitWidth(), 0);
    EXPECT_GE(G->VisibleColumn(d)->Width(), 0);
  }
  // Widening a column takes the difference from the next column's share.
  const int nameShare = Col("name")->InitWidth();
  qty->SetInitWidth(50);
  G->LayoutChanged();
  UiTest::ProcessEvents();
  const int before = Col("name")->Width();
  G->SetColWidths(G->DataToRawColumn(0), before + 30);
  UiTest::ProcessEvents();
  EXPECT_GT(Col("name")->InitWidth(), nameShare);
  // The shares only pass from one column to the other: whatever name gains, qty loses from its 50.
  // If name gained 12, qty would be left with 38.
  EXPECT_EQ(Col("name")->InitWidth() - nameShare, 50 - qty->InitWidth());
  EXPECT_GE(qty->InitWidth(), 0);
  G->SetAutoFitColWidths(false);
  EXPECT_FALSE(G->AutoFitColWidths());
}

// ---- look object -----------------------------------------------------------------------------

TEST(DBGridStyleTest, SelectionColoursFollowTheirDefaults) {
  // These are plain tests without the window fixture, so they have to make sure of the application
  // object themselves.
  UiTest::EnsureApplication();
  TDBGridEhStyle style;
  EXPECT_EQ(style.GetSelectionColor(), clHighlight);
  EXPECT_EQ(style.GetSelectionFontColor(), clHighlightText);
  // No inactive colour was set, so it is derived from the current selection colour, and it follows
  // when that changes to navy below.
  EXPECT_EQ(style.GetSelectionInactiveColor(), ColorToGray(clHighlight));
  style.SetSelectionColor(clNavy);
  EXPECT_EQ(style.GetSelectionColor(), clNavy);
  EXPECT_EQ(style.GetSelectionInactiveColor(), ColorToGray(clNavy));
  // clDefault removes the colour set before, and the system highlight colour applies again.
  style.SetSelectionColor(clDefault);
  EXPECT_EQ(style.GetSelectionColor(), clHighlight);
  // LightenColorEh per channel: halfway to the glass, 60% towards 225, and
  // the ungray step.
  struct Case {
    TColor Color, Glass;
    bool Ungray;
    TColor Expected;
  };
  // Third case, by channel: from 0 halfway to glass 200 is 100, and 60% of the way from 100 to 225
  // gives 175. Glass 100 gives 50 and then 155, glass 0 gives 135. The ungray step raises 135 to
  // 138.
  const Case cases[] = {
      {RGB(0, 0, 0), RGB(0, 0, 0), false, RGB(135, 135, 135)},
      {RGB(255, 255, 255), RGB(255, 255, 255), false, RGB(237, 237, 237)},
      {RGB(0, 0, 0), RGB(200, 100, 0), false, RGB(175, 155, 135)},
      {RGB(0, 0, 0), RGB(0, 0, 0), true, RGB(138, 138, 138)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LightenColorEh(c.Color, c.Glass, c.Ungray), c.Expected) << std::hex << c.Color << " " << c.Glass;
}

TEST_F(DBGridTest, HighlightColoursOfDataCells) {
  Show();
  TDBGridEhStyle* style = G->Style();
  ASSERT_EQ(style, DBGridEhDefaultStyle());
  const int savedColors = TDBGridEhStyle::ScreenNumColors();
  // The number of screen colours is static and shared by all style objects, so it is put back even
  // if a check throws, or later tests would see this test's value.
  const auto restore = ScopeExit([&] { TDBGridEhStyle::SetScreenNumColors(savedColors); });
  // Raw grid coordinates of the current cell, which the cases use as the reference point for
  // "selected" and "elsewhere".
  const int cur = G->Row(), col = G->Col();
  const int otherRow = cur + 1;
  struct Case {
    const char* Name;
    int ScreenColors;
    bool RowSelect;
    int Row, Col;
    TGridDrawState State;
    bool Highlighted;
    TColor Color;  // clNone: not checked
  };
  // The colour goes in as the cell's background and is changed in place, so a cell that is not
  // highlighted must give back this same value.
  const TColor src = clWindow;
  const Case cases[] = {
      {"current cell", -1, false, cur, col, TGridDrawState{gdSelected}, true, clHighlight},
      {"off the selection", -1, false, otherRow, col, TGridDrawState(), false, src},
      {"row select, other cell of the row", -1, true, cur, col + 1, TGridDrawState(), true, clHighlight},
      {"multi-selected, high colour", -1, false, otherRow, col, TGridDrawState{gdSelected}, true,
       LightenColorEh(src, clHighlight, true)},
      {"multi-selected, 256 colours", 256, false, otherRow, col, TGridDrawState{gdSelected}, true, clHighlight},
  };
  for (const Case& c : cases) {
    TDBGridEhStyle::SetScreenNumColors(c.ScreenColors);
    // Set for each case in both directions, so that row selection does not stay on for the cases
    // after it.
    G->SetOptions(c.RowSelect ? G->Options() + dgRowSelect : G->Options() - dgRowSelect);
    TColor color = src;
    TFont font;
    // The method takes the cell twice, in raw and in data coordinates. The title row takes up raw
    // row 0, so the data row is the raw row less one.
    const bool h = style->HighlightDataCellColor(G, c.Col, c.Row, G->RawToDataColumn(c.Col), c.Row - 1, String(),
                                                 c.State, false, color, &font);
    EXPECT_EQ(h, c.Highlighted) << c.Name;
    EXPECT_EQ(color, c.Color) << c.Name;
  }
}

TEST(DBGridWaitTest, StopWaitNeverGoesBelowZero) {
  UiTest::EnsureApplication();
  // A stop without a start must leave the count at zero; below zero, the next start would not
  // bring up the wait cursor properly.
  StopWait();
  EXPECT_EQ(WaitCountEh(), 0);
  StartWait();
  StartWait();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  // Waits nest: after two starts the first stop leaves one wait open, and only the second gives
  // the cursor back.
  StopWait();
  EXPECT_EQ(WaitCountEh(), 1);
  StopWait();
  EXPECT_EQ(WaitCountEh(), 0);
  EXPECT_NE(Screen->Cursor(), crHourGlass);
  StopWait();
  EXPECT_EQ(WaitCountEh(), 0);
}

}  // namespace
