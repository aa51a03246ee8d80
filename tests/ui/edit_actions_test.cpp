// The standard edit actions as the user meets them: a menu command's
// shortcut and a tool button work on what the focused edit has selected,
// and the button is enabled only while there is something to work on.
#include "platform/ui/Forms.h"
#include "platform/ui/std/Memo.h"
#include "platform/ui/std/MenuBar.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/EditActionsForm.h"

#include <QApplication>
#include <QClipboard>

#include <map>
#include <vector>

namespace {

// A window with an "Edit" menu whose commands carry the standard actions
// with their usual shortcuts, and a tool bar with a button for each.
class EditActionsTest : public EditActionsFormTest {
 protected:
  void SetUp() override {
    EditActionsFormTest::SetUp();
    TMenuItem* top = MakeEditMenuForm(520, 320);
    Cut = Add<TEditCut>(top, "Вырезать", "Ctrl+X");
    Copy = Add<TEditCopy>(top, "Копировать", "Ctrl+C");
    Paste = Add<TEditPaste>(top, "Вставить", "Ctrl+V");
    SelectAll = Add<TEditSelectAll>(top, "Выделить все", "Ctrl+A");
    Delete = Add<TEditDelete>(top, "Удалить", "Ctrl+Del");
    SetFormMenu(Form, Menu);
    Edit = Put<TEdit>(20, 60, 200, 22);
    Memo = Put<TMemo>(20, 100, 200, 80);
    Other = Put<TEdit>(260, 60, 200, 22);
    ShowForm();
    QApplication::clipboard()->clear();
  }

  // The edit focused by a click and its text typed anew.
  void TypeInto(TWinControl* C, const QString& Text) {
    UiTest::Click(C);
    ASSERT_TRUE(UiTest::WaitFor([C] { return UiTest::FocusedControl() == C; }));
    UiTest::Key(C, Qt::Key_A, QString(), Qt::ControlModifier);
    Type(C, Text);
  }
  // The first Count characters selected by Shift and the arrows (Ctrl+Home:
  // the memo's start too).
  void SelectFirst(TWinControl* C, int Count) {
    UiTest::Key(C, Qt::Key_Home);
    UiTest::Key(C, Qt::Key_Home, QString(), Qt::ControlModifier);
    for (int i = 0; i < Count; ++i) UiTest::Key(C, Qt::Key_Right, QString(), Qt::ShiftModifier);
  }
  // Waits for the idle update to give the button the action's state.
  bool ButtonEnabled(TEditAction* A, bool Enabled) {
    TToolButton* b = Buttons[A];
    return UiTest::WaitFor([=] { return b->Enabled() == Enabled; });
  }
  void ClickButton(TEditAction* A) { UiTest::Click(Buttons[A]); }
  static QString Clipboard() { return QApplication::clipboard()->text(); }

  TEditAction *Cut = nullptr, *Copy = nullptr, *Paste = nullptr, *SelectAll = nullptr, *Delete = nullptr;
  TEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  TMemo* Memo = nullptr;
};

}  // namespace

// The shortcuts are the menu's (the list sees each action run) and reach the
// focused edit, whichever it is.
TEST_F(EditActionsTest, MenuShortcutsWorkOnTheFocusedEdit) {
  TypeInto(Edit, QStringLiteral("Samsung A52"));
  SelectFirst(Edit, 7);
  UiTest::Key(Edit, Qt::Key_C, QString(), Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("Samsung"));
  UiTest::Key(Edit, Qt::Key_X, QString(), Qt::ControlModifier);
  EXPECT_EQ(Edit->Text(), QStringLiteral(" A52"));
  TypeInto(Other, QStringLiteral("Телефон "));
  UiTest::Key(Other, Qt::Key_V, QString(), Qt::ControlModifier);
  EXPECT_EQ(Other->Text(), QStringLiteral("Телефон Samsung"));
  UiTest::Key(Other, Qt::Key_A, QString(), Qt::ControlModifier);
  EXPECT_EQ(Other->SelLength(), Other->Text().size());
  UiTest::Key(Other, Qt::Key_Delete, QString(), Qt::ControlModifier);
  EXPECT_EQ(Other->Text(), QString());
  EXPECT_EQ(Executed, (std::vector<String>{QStringLiteral("TEditCopy"), QStringLiteral("TEditCut"),
                                           QStringLiteral("TEditPaste"), QStringLiteral("TEditSelectAll"),
                                           QStringLiteral("TEditDelete")}));
}

// The tool buttons keep the focus in the edit and follow what it offers:
// nothing selected, no copy; a read-only edit, no cut, paste or delete.
TEST_F(EditActionsTest, ToolButtonsFollowAndWorkOnTheFocusedEdit) {
  TypeInto(Edit, QStringLiteral("Nokia 3310"));
  UiTest::Key(Edit, Qt::Key_End);
  EXPECT_TRUE(ButtonEnabled(Copy, false)) << "copy with nothing selected";
  EXPECT_TRUE(ButtonEnabled(SelectAll, true));
  ClickButton(SelectAll);
  EXPECT_EQ(Edit->SelLength(), 10);
  EXPECT_EQ(UiTest::FocusedControl(), Edit) << "the button took the focus";
  ASSERT_TRUE(ButtonEnabled(Copy, true));
  ClickButton(Copy);
  EXPECT_EQ(Clipboard(), QStringLiteral("Nokia 3310"));
  SelectFirst(Edit, 6);
  ASSERT_TRUE(ButtonEnabled(Delete, true));
  ClickButton(Delete);
  EXPECT_EQ(Edit->Text(), QStringLiteral("3310"));
  ASSERT_TRUE(ButtonEnabled(Paste, true));
  ClickButton(Paste);
  EXPECT_EQ(Edit->Text(), QStringLiteral("Nokia 33103310"));

  Edit->SetReadOnly(true);
  SelectFirst(Edit, 5);
  EXPECT_TRUE(ButtonEnabled(Cut, false));
  EXPECT_TRUE(ButtonEnabled(Paste, false));
  EXPECT_TRUE(ButtonEnabled(Delete, false));
  EXPECT_TRUE(ButtonEnabled(Copy, true));
  ClickButton(Cut);
  EXPECT_EQ(Edit->Text(), QStringLiteral("Nokia 33103310")) << "a read-only text was cut";

  // The memo is a target too.
  TypeInto(Memo, QStringLiteral("экран"));
  ClickButton(SelectAll);
  ASSERT_TRUE(ButtonEnabled(Cut, true));
  ClickButton(Cut);
  EXPECT_EQ(Memo->Text(), QString());
  EXPECT_EQ(Clipboard(), QStringLiteral("экран"));
}
