// The data grid's column width optimisation: the closed dataset, the record
// limit and the time limit (a fake clock), MaxWidth against the title and
// the footer, the selection's columns, the kept current record, and the
// double click on a title border through the window system.
#include "grid/DBGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sits in the last of the 30 records, so the column reaches this width only when a scan gets to
// the end; a scan that stops early leaves it narrower.
const char* const kLongest = "A much longer model name, at the very end";

// Each test starts with a closed dataset of 30 records and two explicit columns; settings that
// must precede the first layout go before Show, which opens the dataset and shows the form. The
// raw pointers belong to Form, so they are dead once TearDown resets it.
class ColsWidthTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 700, 400);
    DS = new TTestDataSet(Form.get());
    DS->AddFieldDef(QStringLiteral("id"), ftInteger).AddFieldDef(QStringLiteral("model"), ftWideString, 60);
    // A short first model, middling ones, the longest last.
    DS->AddRecord({Variant(1), Variant(QStringLiteral("X"))});
    // Makes 28 records, so with the first and the last there are 30 and record n has id n and,
    // between the ends, the text "Model n".
    for (int i = 2; i < 30; ++i) DS->AddRecord({Variant(i), Variant(QStringLiteral("Model %1").arg(i))});
    DS->AddRecord({Variant(30), Variant(QString::fromUtf8(kLongest))});
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    G = new TDBGridEh(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 660, 360);
    G->Columns()->Add()->SetFieldName(QStringLiteral("id"));
    Model = G->Columns()->Add();
    Model->SetFieldName(QStringLiteral("model"));
    Model->Title()->SetCaption(QStringLiteral("M"));
    G->SetDataSource(Source);
  }
  void TearDown() override {
    // Must come first: a test's clock captures a local of its body, which is gone by now, and
    // destroying the form or processing events may still ask for the time.
    SetTickCountSource(nullptr);
    Form.reset();
    UiTest::ProcessEvents();
  }
  void Show() {
    if (!DS->Active()) DS->Open();
    ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  }
  // What a data text needs in the column: its width in the column's font
  // and the left-aligned cell's 5 pixels.
  int Need(TColumnEh* Column, const QString& Text) {
    // TextWidth measures in the canvas's current font, so the column's font has to be put there
    // first; it stays there afterwards.
    G->Canvas()->Font()->Assign(Column->Font());
    return G->Canvas()->TextWidth(Text) + 5;
  }

  std::unique_ptr<TForm> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
  TColumnEh* Model = nullptr;
};

TEST_F(ColsWidthTest, AClosedDatasetChangesNoWidthNotEvenForTheTitles) {
  Model->Title()->SetCaption(QStringLiteral("A title far wider than the column is now"));
  Model->SetWidth(20);
  Show();
  // Closing has to follow Show, because Show opens a closed dataset. The wide title would push the
  // width past 20 if titles were measured without data.
  DS->Close();
  G->OptimizeAllColsWidth(-1, 0);
  EXPECT_EQ(Model->Width(), 20);
}

TEST_F(ColsWidthTest, TheRecordLimitAndTheTimeLimitEndTheScan) {
  Show();
  G->OptimizeAllColsWidth(-1, 0);
  const int all = Model->Width();
  EXPECT_EQ(all, Need(Model, QString::fromUtf8(kLongest))) << "every record measured";

  G->OptimizeAllColsWidth(0, 0);
  // With one record read the text is just "X", which may be narrower than the title "M", hence the
  // larger of the two.
  EXPECT_EQ(Model->Width(), std::max(Need(Model, QStringLiteral("X")), G->CalcTitleWidth(Model)))
      << "CheckRowCount 0 measures the first record only";
  G->OptimizeAllColsWidth(5, 0);
  // "Model 2" to "Model 9" are equally wide where digits have equal widths, so this tells a scan
  // ended among them from one that stopped at "X" or reached "Model 10".
  EXPECT_EQ(Model->Width(), Need(Model, QStringLiteral("Model 5")));

  // A clock that moves 100 ms at every look: the start, then a look after
  // each record; 250 ms end the scan after the third record.
  LongWord now = 1000;
  // The start reads 1100 and the looks after records 1, 2 and 3 read 1200, 1300 and 1400; the
  // elapsed 300 is the first to pass 250.
  SetTickCountSource([&now] { return now += 100; });
  G->OptimizeAllColsWidth(-1, 250);
  EXPECT_EQ(Model->Width(), Need(Model, QStringLiteral("Model 3")));
  G->OptimizeAllColsWidth(-1, 0);
  EXPECT_EQ(Model->Width(), all) << "no limit: the clock is not asked";
}

TEST_F(ColsWidthTest, MaxWidthCapsTheTitleAndTheFooterWithoutReadingRecords) {
  Model->Title()->SetCaption(QStringLiteral("A caption needing far more than forty pixels"));
  Model->SetMaxWidth(40);
  G->SetFooterRowCount(1);
  Model->Footer()->SetValueType(fvtStaticText);
  Model->Footer()->SetValue(QStringLiteral("A footer wider than anything else in the grid"));
  TColumnEh* id = G->Column(0);
  int modelReads = 0, idReads = 0;
  // Counts the cells whose parameters the grid asks for, as a measure of the records read per
  // column; whatever is not Model counts as id.
  G->OnGetCellParams = [&](TObject*, TColumnEh* Column, TFont*, TColor&, TGridDrawState) {
    ++(Column == Model ? modelReads : idReads);
  };
  Show();
  // Showing the grid may already have fired the handler, so the counts restart just before the
  // call under test.
  modelReads = idReads = 0;
  G->OptimizeColsWidth({Model, id}, -1, 0);
  EXPECT_EQ(Model->Width(), 40);
  EXPECT_EQ(modelReads, 0) << "capped by its title, it is not measured on the records";
  EXPECT_EQ(idReads, 30);
}

TEST_F(ColsWidthTest, TheSelectionChoosesTheColumns) {
  G->SetOptions(G->Options() + dgMultiSelect);
  G->Columns()->Add()->SetFieldName(QStringLiteral("id"));
  Show();
  auto narrow = [&] {
    // 3 serves as a mark for "not optimised": a fitted column takes at least its text plus 5
    // pixels, so it cannot end at 3.
    for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->SetWidth(3);
  };
  auto widened = [&] {
    QList<int> which;
    for (int i = 0; i < G->Columns()->Count(); ++i)
      if (G->Column(i)->Width() != 3) which << i;
    return which;
  };
  narrow();
  G->SelectedRows()->SetCurrentRowSelected(true);
  ASSERT_EQ(G->Selection()->SelectionType(), gstRecordBookmarks);
  G->OptimizeSelectedColsWidth(Model, 0);
  EXPECT_EQ(widened(), QList<int>{1}) << "a record selection: only WithColumn";

  narrow();
  G->Selection()->Columns()->Select(G->Column(2), false);
  G->OptimizeSelectedColsWidth(Model, 0);
  EXPECT_EQ(widened(), (QList<int>{1, 2})) << "the selected column and WithColumn";

  narrow();
  G->Selection()->SelectAll();
  G->OptimizeSelectedColsWidth(nullptr, 0);
  EXPECT_EQ(widened(), (QList<int>{0, 1, 2}));
}

TEST_F(ColsWidthTest, TheCurrentRecordStaysWhereItWas) {
  Show();
  DS->SetRecNo(17);
  // The record number alone would not reveal a scrolled view, so the grid row that shows the
  // record is compared too.
  const int row = G->Row();
  G->OptimizeAllColsWidth(-1, 0);
  EXPECT_EQ(DS->RecNo(), 17);
  EXPECT_EQ(G->Row(), row);
}

TEST_F(ColsWidthTest, ADoubleClickOnTheTitleBorderFitsTheLongestValue) {
  G->SetOptionsEh(G->OptionsEh() + dghDblClickOptimizeColWidth);
  Model->SetWidth(60);
  Show();
  const TRect title = G->CellRect(G->ColumnIndexToGridCol(Model->Index()), 0);
  // Right - 1 is the last pixel inside the title cell, close enough to the border to count as a
  // hit on it rather than on the title.
  UiTest::DoubleClick(G, title.Right - 1, (title.Top + title.Bottom) / 2);
  UiTest::ProcessEvents();
  EXPECT_EQ(Model->Width(), Need(Model, QString::fromUtf8(kLongest)));
  EXPECT_GE(G->CellRect(G->ColumnIndexToGridCol(Model->Index()), 0).Width(), Model->Width() - 1)
      << "the grid laid out again";
}

}  // namespace
