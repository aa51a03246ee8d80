// The data grid's answer to the standard edit actions (copy, cut, paste,
// select all, delete) with the grid tools' clipboard operations installed:
// each runs on the selection made by real keys and says whether it ran.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhGlobals.h"
#include "gridtools/DBGridEhClipboard.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/StdActns.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/ShownForm.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class GridEditActions : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    InstallDBGridEhClipboardActions();
    Data.AddFieldDef("Name", ftWideString, 40).AddFieldDef("Qty", ftInteger);
    for (int i = 1; i <= 4; ++i) Data.AddRecord({QStringLiteral("Item %1").arg(i), i});
    Data.Open();
    Source.SetDataSet(&Data);
    MakeForm(500, 320);
    Grid = Put<TDBGridEh>(10, 10, 390, 240);
    Grid->SetDataSource(&Source);
    Grid->SetOptions(Grid->Options() + dgMultiSelect + dgRowSelect);
    Grid->SetEditActions(TDBGridEhEditActions{geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh});
    Other = Put<TEdit>(10, 270, 100, 24);
    ShowForm();
    Focus(Grid);
    // The second and third records, by Shift+Down.
    UiTest::Key(Grid, Qt::Key_Down);
    UiTest::Key(Grid, Qt::Key_Down, QString(), Qt::ShiftModifier);
  }
  int Count() { return Data.RecordCount(); }

  TTestDataSet Data;
  TDataSource Source{nullptr};
  TDBGridEh* Grid = nullptr;
  TEdit* Other = nullptr;
  TEditCopy Copy{nullptr};
  TEditCut Cut{nullptr};
  TEditPaste Paste{nullptr};
  TEditSelectAll SelectAll{nullptr};
  TEditDelete Delete{nullptr};
};

}  // namespace

TEST_F(GridEditActions, EachActionRunsOnTheSelectionAndSaysSo) {
  ASSERT_EQ(Grid->Selection()->Rows()->Count(), 2);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  EXPECT_TRUE(Grid->ExecuteAction(&Copy));
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("Item 2")) && copied.contains(QStringLiteral("Item 3")))
      << copied.toStdString();
  EXPECT_FALSE(copied.contains(QStringLiteral("Item 1")));

  UiTest::ScriptedDialogs dialogs;
  dialogs.Answer(mrOk);
  EXPECT_TRUE(Grid->ExecuteAction(&Delete));
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(Count(), 2);

  EXPECT_TRUE(Grid->ExecuteAction(&SelectAll));
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstAll);
}

TEST_F(GridEditActions, AnActionThatDoesNotRunIsNotTheGrids) {
  UiTest::ScriptedDialogs dialogs;
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // Not among the grid's actions.
  Grid->SetEditActions(TDBGridEhEditActions{geaPasteEh});
  EXPECT_FALSE(Grid->ExecuteAction(&Copy));
  EXPECT_FALSE(Grid->ExecuteAction(&Delete));
  Grid->SetEditActions(TDBGridEhEditActions{geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh});
  // A read-only grid cuts nothing.
  Grid->SetReadOnly(true);
  EXPECT_FALSE(Grid->ExecuteAction(&Cut));
  Grid->SetReadOnly(false);
  {
    // The grid tools' operations not installed.
    const TValueRestorer copyProc(DBGridEhDoCopyActionProc, TDBGridEhEditActionProc());
    EXPECT_FALSE(Grid->ExecuteAction(&Copy));
  }
  // Another control has the focus.
  Focus(Other);
  EXPECT_FALSE(Grid->ExecuteAction(&Copy));
  EXPECT_FALSE(Grid->ExecuteAction(&Delete));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_TRUE(dialogs.History().empty());
  EXPECT_EQ(Count(), 4);
}
