// The filters of a grid's columns over in-memory datasets: the text typed
// and the condition read from it, the field it filters and the keys of a
// lookup, the value list's check boxes both ways, operands for the filter
// dialog, a bad text, key lists and list sources, what the dataset features
// read of the columns, and the grid-wide filter-row settings.

#include "controls/ColorFunctions.h"
#include "controls/DatasetFieldValueList.h"
#include "grid/DBGridParams.h"
#include "gridfilter/FilterBuilders.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/Lists.h"
#include "tests/gridtools/filter_grid_fixture.h"
#include "tests/gridfilter/filter_fixture.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using gridtools_test::Describe;
using gridtools_test::ValueText;

namespace {

class ColumnFilter : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Orders.AddFieldDef("id", ftInteger)
        .AddFieldDef("brand_id", ftInteger)
        .AddFieldDef("model", ftWideString, 40)
        .AddFieldDef("price", ftFloat)
        .AddFieldDef("status", ftWideString, 10)
        .AddFieldDef("date", ftDateTime);
    Orders.AddRecord({1, 7, "A1", 2.5, "1", Variant::Null()});
    Orders.AddRecord({2, 8, "B2", 10.0, "0", Variant::Null()});
    Orders.Open();
    Brands.AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 40);
    Brands.AddRecord({7, "Nova"});
    Brands.AddRecord({8, "Alpha"});
    Brands.AddRecord({9, "rock and"});
    Brands.Open();
    Source.SetDataSet(&Orders);
    BrandSource.SetDataSet(&Brands);
    Grid = std::make_unique<TFilterGridEh>(nullptr);
    Grid->SetBounds(0, 0, 600, 200);
    Grid->SetDataSource(&Source);
    for (const char* name : {"id", "brand_id", "model", "price", "status", "date"}) Grid->AddColumn(name);
    TDBLookupDataEh* lookup = Grid->Col("brand_id")->LookupParams();
    lookup->SetKeyFieldNames("brand_id");
    lookup->SetLookupDataSet(&Brands);
    lookup->SetLookupKeyFieldNames("id");
    lookup->SetLookupDisplayFieldName("name");
    TBaseColumnEh* status = Grid->Col("status");
    status->PickList()->SetText(QString::fromUtf8("Принят\nГотов"));
    status->KeyList()->SetText("0\n1");
  }

  TSTColumnFilterEh* Filter(const char* Column) { return Grid->Col(Column)->STFilter(); }

  PinnedFormatSettings Pinned{RussianSettings()};
  TTestDataSet Orders;
  TTestDataSet Brands;
  TDataSource Source{nullptr};
  TDataSource BrandSource{nullptr};
  std::unique_ptr<TFilterGridEh> Grid;
};

// A value list as the filter row fills it: data values without an object,
// command items with one.
struct ValueList {
  TStringList Items;
  TObject Command;
  explicit ValueList(std::initializer_list<const char*> Values, bool WithCommand = false) {
    if (WithCommand) Items.AddObject(QString::fromUtf8("(Все)"), &Command);
    for (const char* v : Values) Items.Add(QString::fromUtf8(v));
  }
  int IndexOf(const char* Text) const { return Items.IndexOf(QString::fromUtf8(Text)); }
};

std::string Joined(TStrings* S) {
  QStringList items;
  for (int i = 0; i < S->Count(); ++i) items << S->Strings(i);
  return items.join('|').toStdString();
}

}  // namespace

TEST_F(ColumnFilter, ATextIsReadByTheTypeOfTheColumnsField) {
  struct Case {
    const char* column;
    const char* typed;
    TSTOperandTypeEh type;
    const char* record;
  } cases[] = {
      {"price", "> 2,5 and < 10", botNumber, "foGreaterThan n:2.5 | foAND | foLessThan n:10"},
      {"model", "B2", botString, "foLike 'B2'"},
      {"date", ">= 01.11.2026", botDateTime, "foGreaterOrEqual d:2026-11-01"},
      // A name of the lookup list is a whole value.
      {"brand_id", "Nova", botString, "foEqual '7'"},
      // A pick-list text is its key-list value.
      {"status", "= Готов", botString, "foEqual '1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TSTColumnFilterEh* f = Filter(c.column);
    f->SetExpressionStr(QString::fromUtf8(c.typed));
    EXPECT_EQ(QString::fromUtf8(c.typed), f->ExpressionStr()) << "the text stays as typed";
    EXPECT_EQ(c.type, f->Expression().ExpressionType);
    EXPECT_EQ(c.record, Describe(f->Expression()));
  }
  // Clearing leaves no condition.
  Filter("price")->Clear();
  EXPECT_EQ("", Describe(Filter("price")->Expression()));
  EXPECT_TRUE(Filter("price")->ExpressionStr().isEmpty());
}

TEST_F(ColumnFilter, ALookupColumnFiltersOnTheKeysOfTheTypedNames) {
  TSTColumnFilterEh* f = Filter("brand_id");
  EXPECT_EQ("brand_id", f->CurrentDataField().toStdString());
  EXPECT_EQ("id", f->CurrentKeyField().toStdString());
  EXPECT_EQ(&Brands, f->CurrentListDataSet());
  EXPECT_EQ("name", f->CurrentListField().toStdString());
  EXPECT_TRUE(f->ListIsLookup());

  struct Case {
    const char* typed;
    const char* record;
    const char* sql;
  } cases[] = {
      {"Nova", "foEqual '7'", " brand_id = '7'"},
      {"in (Nova, Alpha)", "foIn ['7', '8']", "brand_id IN ('7','8')"},
      // A name the list doesn't hold finds the orders without a brand.
      {"in (Nova, Nobody)", "foIn ['7', Null]", "(brand_id IN ('7') OR brand_id IS NULL)"},
      // A single name it doesn't hold is an empty key, which no order has.
      {"Nobody", "foEqual Null", " brand_id = ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f->SetExpressionStr(c.typed);
    EXPECT_EQ(c.typed, f->ExpressionStr().toStdString());
    EXPECT_EQ(c.record, Describe(f->Expression()));
    TDBGridFeaturesStateEh state;
    Grid->GetDataSetFeaturesState(state);
    ASSERT_EQ(6u, state.ColumnFilters.size());
    const TSTFieldFilterEh& brand = state.ColumnFilters[1];
    EXPECT_EQ("brand_id", brand.FieldName.toStdString());
    EXPECT_EQ(c.sql, GetExpressionAsString(brand, &Orders, GetOneExpressionAsSQLWhereString, nullptr, true, false,
                                           ncsAsIsNullEh)
                         .toStdString());
  }
}

TEST_F(ColumnFilter, CheckedValuesBecomeTheFilterText) {
  struct Case {
    const char* column;
    std::vector<const char*> checked;
    const char* text;
  } cases[] = {
      {"model", {"Nova"}, "='Nova'"},
      {"model", {"A", "B"}, "in ('A','B')"},
      {"model", {"O'Hara"}, "='O''Hara'"},
      {"model", {""}, "=''"},
      {"price", {""}, "=Null"},
      {"price", {"2,5", ""}, "in (Null,'2,5')"},
      // Unchecking everything removes the column's filter.
      {"model", {}, ""},
      // A command item (with its object) is never a value.
      {"model", {"(Все)"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ValueList list({"Nova", "A", "B", "O'Hara", "", "2,5"}, true);
    std::vector<bool> checks(size_t(list.Items.Count()), false);
    for (const char* v : c.checked) checks[size_t(list.IndexOf(v))] = true;
    TSTColumnFilterEh* f = Filter(c.column);
    f->UpdateFilterFromValuesCheckingState(&list.Items, checks);
    EXPECT_EQ(c.text, f->ExpressionStr().toStdString());
    if (!*c.text) {
      EXPECT_EQ(foNon, f->Expression().Operator1);
    }
  }
  // The grid applies a checked value at once only with InstantApply.
  ValueList list({"A"});
  std::vector<bool> checks{true};
  Filter("model")->UpdateFilterFromValuesCheckingState(&list.Items, checks);
  EXPECT_EQ(0, Grid->AppliedFilters);
  Grid->STFilter()->SetInstantApply(true);
  Filter("model")->UpdateFilterFromValuesCheckingState(&list.Items, checks);
  EXPECT_EQ(1, Grid->AppliedFilters);
}

TEST_F(ColumnFilter, TheConditionChecksItsValuesInTheList) {
  struct Case {
    const char* column;
    const char* typed;
    std::vector<const char*> checked;
  } cases[] = {
      {"model", "= A or = B", {"A", "B"}},
      {"model", "= A and = B", {"A"}},
      {"model", "in (A,Nova)", {"A", "Nova"}},
      {"model", "=Null", {""}},
      {"model", "= Null or = B", {"B", ""}},
      {"model", "~ A", {}},
      {"model", "<> A", {}},
      // A lookup column's keys are shown by their names.
      {"brand_id", "in (Nova, Alpha)", {"Nova", "Alpha"}},
      // A key-pick-list column's pick texts stand for their keys.
      {"status", "= Готов", {"Готов"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Filter(c.column)->SetExpressionStr(QString::fromUtf8(c.typed));
    ValueList list({"A", "B", "Nova", "Alpha", "", "Готов", "Принят"}, true);
    std::vector<bool> checks;
    Filter(c.column)->UpdateValuesCheckingStateFromFilter(&list.Items, checks);
    ASSERT_EQ(size_t(list.Items.Count()), checks.size());
    QStringList got, want;
    for (int i = 0; i < list.Items.Count(); ++i)
      if (checks[size_t(i)]) got << list.Items.Strings(i);
    for (const char* v : c.checked) want << QString::fromUtf8(v);
    EXPECT_EQ(want.join('|').toStdString(), got.join('|').toStdString());
  }
}

TEST_F(ColumnFilter, OperandsForTheDialogReadBackAsOneValue) {
  struct Case {
    const char* column;
    TSTFilterOperatorEh op;
    Variant value;
    const char* text;
  } cases[] = {
      {"model", foEqual, "rock and", "'rock and'"},
      {"model", foEqual, " x", "' x'"},
      {"model", foEqual, "x ", "'x '"},
      {"model", foEqual, "or", "'or'"},
      {"model", foEqual, "'q", "'''q'"},
      {"model", foEqual, "a,b", "a,b"},
      {"model", foIn, VarArrayOf({"a,b", "c"}), "'a,b',c"},
      {"model", foEqual, "plain", "plain"},
      // A lookup column writes the names of its keys.
      {"brand_id", foEqual, 9, "'rock and'"},
      {"brand_id", foIn, VarArrayOf({7, 8}), "Nova,Alpha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, Filter(c.column)->GetOperandAsString(c.op, c.value).toStdString());
    // What the dialog writes reads back as the same values.
    if (std::string(c.column) == "model") {
      TSTFilterExpressionEh e;
      e.ExpressionType = botString;
      const String text = Filter(c.column)->GetOperandAsString(c.op, c.value);
      ParseSTFilterExpressionEh((c.op == foIn ? QStringLiteral("in (") + text + ")" : "= " + text), e, fdoAuto);
      EXPECT_EQ(ValueText(c.value).toStdString(), ValueText(e.Operand1).toStdString());
    }
  }
  // A closed list can't name its keys: they are written as they are, and
  // the value list's check boxes keep to the keys.
  TSTColumnFilterEh* f = Filter("model");
  f->SetKeyField("id");
  f->SetListField("name");
  f->SetListSource(&BrandSource);
  TSTFilterExpressionEh e = f->Expression();
  e.ExpressionType = botString;
  e.Operator1 = foEqual;
  e.Operand1 = 7;
  f->SetExpression(e);
  Brands.Close();
  ASSERT_TRUE(f->ListIsLookup());
  EXPECT_EQ("9", f->GetOperandAsString(foEqual, 9).toStdString());
  ValueList list({"Nova", "7"});
  std::vector<bool> checks;
  f->UpdateValuesCheckingStateFromFilter(&list.Items, checks);
  EXPECT_EQ((std::vector<bool>{false, true}), checks);
}

TEST_F(ColumnFilter, ABadTextLeavesTheFilterAsItWas) {
  TSTColumnFilterEh* f = Filter("price");
  f->SetExpressionStr("> 5");
  const struct {
    const char* typed;
    int position;
  } cases[] = {{"> 5 and", 8}, {"> abc", 3}, {"= 'x", 3}, {"<> Null and", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    try {
      f->SetExpressionStr(c.typed);
      ADD_FAILURE() << "no error";
    } catch (const ESTFilterError& e) {
      EXPECT_EQ(c.position, e.Position());
    }
    EXPECT_EQ("> 5", f->ExpressionStr().toStdString());
    EXPECT_EQ("foGreaterThan n:5", Describe(f->Expression()));
  }
}

TEST_F(ColumnFilter, KeysChosenFromAListSource) {
  TSTColumnFilterEh* f = Filter("model");
  f->SetKeyField("id");
  f->SetListField("name");
  f->SetListSource(&BrandSource);
  // The list's texts and keys are read when its link becomes active.
  EXPECT_EQ("Nova|Alpha|rock and", Joined(f->List()));
  EXPECT_EQ("7|8|9", Joined(f->Keys()));
  EXPECT_EQ(1, Brands.RecNo());

  TStringList chosen;
  chosen.Add("Nova");
  chosen.Add("rock and");
  f->SetKeysFromListValues(&chosen);
  EXPECT_EQ("'Nova','rock and'", f->ExpressionStr().toStdString());
  EXPECT_EQ(foIn, f->Expression().Operator1);
  EXPECT_EQ("['7', '9']", ValueText(f->GetOperand1()).toStdString());
  // A single value is written without quotes.
  TSTFilterExpressionEh e = f->Expression();
  e.Operand1 = "Nova";
  f->SetExpression(e);
  EXPECT_EQ("Nova", f->ExpressionStr().toStdString());
  // Null keys only clear.
  f->SetKeyListValues("'x'", Variant::Null());
  EXPECT_TRUE(f->ExpressionStr().isEmpty());
  EXPECT_TRUE(f->GetOperand1().IsNull());

  auto values = f->GetFieldValueList();
  ASSERT_TRUE(values);
  EXPECT_EQ(3, values->GetValues()->Count());
  f->SetListSource(nullptr);
  EXPECT_FALSE(f->GetFieldValueList());
}

TEST_F(ColumnFilter, AssignCopiesTheSettingsNotTheCondition) {
  TSTColumnFilterEh* from = Filter("model");
  from->SetDataField("model2");
  from->SetVisible(false);
  from->SetKeyField("id");
  from->SetListField("name");
  from->SetListSource(&BrandSource);
  from->SetExpressionStr("= A");
  TSTColumnFilterEh* to = Filter("price");
  to->SetExpressionStr("> 1");
  to->Assign(from);
  EXPECT_EQ("model2", to->DataField().toStdString());
  EXPECT_FALSE(to->Visible());
  EXPECT_EQ("id", to->KeyField().toStdString());
  EXPECT_EQ("name", to->ListField().toStdString());
  EXPECT_EQ(&BrandSource, to->ListSource());
  EXPECT_EQ("> 1", to->ExpressionStr().toStdString());
  // Through the column's property.
  Grid->Col("date")->SetSTFilter(from);
  EXPECT_EQ("model2", Filter("date")->DataField().toStdString());
}

TEST_F(ColumnFilter, TheFeaturesReadEveryColumnWithAFieldInOrder) {
  Grid->AddColumn("nofield");
  Grid->Col("model")->SetVisible(false);
  Filter("model")->SetExpressionStr("= A");
  Filter("date")->SetDataField("date");
  Orders.FieldByName("price")->SetOrigin("m.price");
  Orders.FieldByName("date")->SetOrigin("m.date");
  Grid->SetSortMarks({{Grid->Col("price"), true}, {Grid->Col("id"), false}});
  TDBGridFeaturesStateEh state;
  Grid->GetDataSetFeaturesState(state);
  EXPECT_EQ(&Orders, state.DataSet);
  QStringList names, origins;
  for (const TSTFieldFilterEh& f : state.ColumnFilters) {
    names << f.FieldName;
    origins << f.FieldOrigin;
  }
  EXPECT_EQ(QStringList({"id", "brand_id", "model", "price", "status", "date"}), names);
  // The origin only stands for a field that the filter doesn't name itself.
  EXPECT_EQ(QStringList({"", "", "", "m.price", "", ""}), origins);
  EXPECT_EQ("foEqual 'A'", Describe(state.ColumnFilters[2].Expression));
  ASSERT_EQ(2u, state.SortMarkedColumns.size());
  EXPECT_EQ("price", state.SortMarkedColumns[0].FieldName.toStdString());
  EXPECT_TRUE(state.SortMarkedColumns[0].Descending);
}

TEST_F(ColumnFilter, TheGridFilterSettings) {
  TSTDBGridEhFilter* g = Grid->STFilter();
  // InstantApply follows Local until assigned.
  EXPECT_FALSE(g->InstantApply());
  g->SetLocal(true);
  EXPECT_TRUE(g->InstantApply());
  EXPECT_FALSE(g->IsInstantApplyStored());
  g->SetInstantApply(false);
  EXPECT_FALSE(g->InstantApply());
  EXPECT_TRUE(g->IsInstantApplyStored());

  // Assign copies only Visible and Local.
  TSTDBGridEhFilter other(nullptr);
  other.SetVisible(true);
  other.SetRowLines(3);
  g->Assign(&other);
  EXPECT_TRUE(g->Visible());
  EXPECT_FALSE(g->Local());
  EXPECT_EQ(0, g->RowLines());

  // Colours read their defaults while clDefault.
  Grid->SetFixedColor(clBlack);
  // 8/255 of the way from the window colour to the fixed colour.
  EXPECT_EQ(ApproximateColor(clWindow, clBlack, 8), g->GetColor());
  EXPECT_NE(ColorToRGB(clWindow), g->GetColor());
  g->SetColor(clYellow);
  EXPECT_EQ(clYellow, g->GetColor());
  EXPECT_EQ(Grid->GridLineParams()->GetDarkColor(), g->GetHorzLineColor());
  g->SetVertLineColor(clRed);
  EXPECT_EQ(clRed, g->GetVertLineColor());

  // The font follows the grid's, in blue, until it is changed.
  Grid->Font()->SetName("DejaVu Sans");
  g->RefreshDefaultFont();
  EXPECT_EQ("DejaVu Sans", g->Font()->Name().toStdString());
  EXPECT_EQ(TColor(0xFF0000), g->Font()->Color());
  EXPECT_TRUE(g->ParentFont());
  EXPECT_EQ(Grid->DefaultRowHeight(), g->RowFullRowHeight());
  g->Font()->SetSize(Grid->Font()->Size() + 6);
  EXPECT_FALSE(g->ParentFont());
  EXPECT_EQ(g->Font()->Metrics().height() + Grid->Interlinear(), g->RowFullRowHeight());
  EXPECT_GT(g->RowFullRowHeight(), Grid->DefaultRowHeight());
  g->SetRowLines(2);
  const QFontMetrics& m = g->Font()->Metrics();
  EXPECT_EQ(2 * (m.height() + std::max(0, m.leading())), g->RowFullRowHeight());
  g->SetParentFont(true);
  EXPECT_EQ(Grid->Font()->Size(), g->Font()->Size());

  // A tall filter row keeps standard-height drop-down buttons.
  g->SetRowLines(0);
  g->SetRowHeight(60);
  g->UpdateInplaceEditorButtonHeight();
  EXPECT_LT(g->InplaceEditorButtonHeight(), 60);
  g->SetRowHeight(0);
  g->UpdateInplaceEditorButtonHeight();
  EXPECT_EQ(g->RowFullRowHeight(), g->InplaceEditorButtonHeight());
}

RTL_CLASS_IMPL(TFilterGridEh)
