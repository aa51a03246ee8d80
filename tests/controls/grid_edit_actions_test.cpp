// The standard edit actions over a data grid: a menu command's shortcut and
// a tool button work on the grid's selection while the grid has the focus,
// and on the edit's text once the focus moves there.
#include "grid/DBGridEh.h"
#include "grid/DBGridEhSelection.h"
#include "gridtools/DBGridEhClipboard.h"
#include "platform/ui/std/MenuBar.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/EditActionsForm.h"

#include <QApplication>
#include <QClipboard>

#include <map>
#include <vector>

namespace {

class GridEditActionsTest : public EditActionsFormTest {
 protected:
  void SetUp() override {
    EditActionsFormTest::SetUp();
    InstallDBGridEhClipboardActions();
    Data.AddFieldDef("Name", ftWideString, 40).AddFieldDef("Qty", ftInteger);
    for (int i = 1; i <= 4; ++i) Data.AddRecord({QString::fromUtf8("Иван %1").arg(i), i});
    Data.Open();
    Source.SetDataSet(&Data);
    TMenuItem* top = MakeEditMenuForm(640, 360);
    Copy = Add<TEditCopy>(top, "Копировать", "Ctrl+C");
    SelectAll = Add<TEditSelectAll>(top, "Выделить все", "Ctrl+A");
    SetFormMenu(Form, Menu);
    Grid = Put<TDBGridEh>(10, 40, 400, 260);
    Grid->SetDataSource(&Source);
    for (const char* f : {"Name", "Qty"}) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
    Grid->SetOptions(Grid->Options() + dgMultiSelect);
    Grid->SetEditActions(TDBGridEhEditActions{geaCopyEh, geaSelectAllEh});
    Edit = Put<TEdit>(430, 40, 180, 22);
    ShowForm();
    QApplication::clipboard()->clear();
  }

  void ClickCell(int Col, int Row) {
    const TRect r = Grid->CellRect(Col, Row);
    UiTest::Click(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  bool ButtonEnabled(TEditAction* A) {
    TToolButton* b = Buttons[A];
    return UiTest::WaitFor([b] { return b->Enabled(); });
  }

  TTestDataSet Data;
  TDataSource Source{nullptr};
  TEditAction *Copy = nullptr, *SelectAll = nullptr;
  TDBGridEh* Grid = nullptr;
  TEdit* Edit = nullptr;
};

}  // namespace

TEST_F(GridEditActionsTest, ShortcutsAndButtonsWorkOnTheFocusedGridThenOnTheEdit) {
  ClickCell(Grid->IndicatorOffset(), Grid->TopDataOffset() + 1);
  ASSERT_TRUE(UiTest::WaitFor([this] { return UiTest::FocusedControl() == Grid; }));
  // Ctrl+A is the menu's: the grid selects all its records.
  UiTest::Key(Grid, Qt::Key_A, QString(), Qt::ControlModifier);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstAll);
  // The tool button copies them; the grid keeps the focus.
  ASSERT_TRUE(ButtonEnabled(Copy));
  UiTest::Click(Buttons[Copy]);
  const QString copied = QApplication::clipboard()->text();
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(copied.contains(QString::fromUtf8("Иван %1").arg(i))) << copied.toStdString();
  EXPECT_EQ(UiTest::FocusedControl(), Grid);

  // The same commands follow the focus into the edit.
  UiTest::Click(Edit);
  ASSERT_TRUE(UiTest::WaitFor([this] { return UiTest::FocusedControl() == Edit; }));
  Type(Edit, QStringLiteral("Петров"));
  UiTest::Click(Buttons[SelectAll]);
  EXPECT_EQ(Edit->SelLength(), 6);
  UiTest::Key(Edit, Qt::Key_C, QString(), Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Петров"));
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstAll) << "the grid's selection went with the focus";
  EXPECT_EQ(Executed, (std::vector<String>{QStringLiteral("TEditSelectAll"), QStringLiteral("TEditCopy"),
                                           QStringLiteral("TEditSelectAll"), QStringLiteral("TEditCopy")}));
}
