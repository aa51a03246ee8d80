#include "platform/ui/Forms.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/ui/shown_form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// A shown form to put controls on.
class ControlsTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(400, 300);
    ShowForm();
  }

  template <class T>
  T* Put(int Top) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetTop(Top);
    c->SetLeft(8);
    return c;
  }
};

const char* const PhoneMask = "!\\+7\\(999\\)000-00-00;1;_";

}  // namespace

TEST_F(ControlsTest, PhoneMaskedEntryTakesDigitsOnly) {
  auto* e = Put<TMaskEdit>(8);
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  e->SetEditMask(QString::fromUtf8(PhoneMask));
  EXPECT_EQ(e->EditText(), QStringLiteral("+7(___)___-__-__"));
  EXPECT_EQ(e->Text(), QStringLiteral("+7(   )   -  -  "));
  Focus(e);
  UiTest::Key(e, Qt::Key_Home);
  changes = 0;
  Type(e, QStringLiteral("916x12+3"));
  EXPECT_EQ(e->EditText(), QStringLiteral("+7(916)123-__-__"));
  EXPECT_EQ(changes, 6) << "refused characters change nothing";
  EXPECT_TRUE(e->Modified());
  // The widget shows the same and marks the next position.
  auto* le = static_cast<QLineEdit*>(e->NativeWidget());
  EXPECT_EQ(le->text(), QStringLiteral("+7(916)123-__-__"));
  EXPECT_EQ(e->SelStart(), 11);
  EXPECT_EQ(e->SelLength(), 1);

  // Incomplete: leaving is refused with the library's message.
  try {
    e->ValidateEdit();
    ADD_FAILURE() << "an incomplete entry must not validate";
  } catch (const EDBEditError& err) {
    EXPECT_EQ(err.Message(), QString::fromUtf8(SMaskEditErr));
  }
  EXPECT_EQ(e->SelStart(), 11) << "the caret goes to the first missing digit";

  Type(e, QStringLiteral("4567"));
  EXPECT_EQ(e->Text(), QStringLiteral("+7(916)123-45-67"));
  EXPECT_NO_THROW(e->ValidateEdit());

  UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(e->EditText(), QStringLiteral("+7(916)123-45-6_"));
  // Esc puts back what the edit held when it was entered.
  UiTest::Key(e, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(e->EditText(), QStringLiteral("+7(___)___-__-__"));
  EXPECT_FALSE(e->Modified());

  // Setting Text fills the mask; the optional area code may stay blank.
  e->SetText(QStringLiteral("+7(   )555-12-34"));
  EXPECT_EQ(e->EditText(), QStringLiteral("+7(___)555-12-34"));
  EXPECT_FALSE(e->Modified());

  // Pasting goes through the mask too.
  e->SelectAll();
  QApplication::clipboard()->setText(QStringLiteral("+7(812)765-43-21"));
  e->Perform(WM_PASTE);
  EXPECT_EQ(e->Text(), QStringLiteral("+7(812)765-43-21"));
}

// Leaving with an incomplete number is refused with a message, the focus comes
// back, and Esc then abandons the entry as the message says: it puts back the
// number the edit held before it was first entered, not the pending entry.
TEST_F(ControlsTest, MaskedEntryRefusedOnExitEscStillRestoresTheOldNumber) {
  const struct {
    const char* Way;
    bool Click;
  } ways[] = {{"Tab", false}, {"click on another edit", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Way);
    auto* e = Put<TMaskEdit>(8);
    e->SetEditMask(QString::fromUtf8(PhoneMask));
    e->SetText(QStringLiteral("+7(916)123-45-67"));
    auto* other = Put<TEdit>(40);
    int exits = 0;
    e->OnExit = [&](TObject*) { ++exits; };
    Focus(e);
    UiTest::Key(e, Qt::Key_End);
    UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
    UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
    ASSERT_EQ(e->EditText(), QStringLiteral("+7(916)123-45-__"));

    UiTest::ScriptedDialogs dialogs;
    dialogs.Answer(IDOK);
    if (way.Click)
      UiTest::Click(other, 5, 5);
    else
      UiTest::Key(e, Qt::Key_Tab, QStringLiteral("\t"));
    ASSERT_EQ(dialogs.History().size(), 1u) << "the refusal is reported once";
    EXPECT_TRUE(dialogs.History()[0].Text.startsWith(QString::fromUtf8(SMaskEditErr)));
    EXPECT_EQ(exits, 0) << "a refused exit is no exit";
    ASSERT_TRUE(UiTest::WaitFor([&] { return e->Focused() && Form->ActiveControl() == e; }))
        << "the focus comes back to the edit";
    UiTest::ProcessEvents();
    EXPECT_EQ(e->EditText(), QStringLiteral("+7(916)123-45-__")) << "the pending entry is kept";
    EXPECT_EQ(e->SelStart(), 14) << "the caret waits on the first missing digit";

    UiTest::Key(e, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(e->EditText(), QStringLiteral("+7(916)123-45-67"));
    EXPECT_FALSE(e->Modified());
    // Now the edit may be left, and a later entry starts from the number it shows.
    Focus(other);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(dialogs.History().size(), 1u);
    Focus(e);
    UiTest::Key(e, Qt::Key_Home);
    Type(e, QStringLiteral("4"));
    EXPECT_EQ(e->EditText(), QStringLiteral("+7(416)123-45-67"));
    UiTest::Key(e, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(e->EditText(), QStringLiteral("+7(916)123-45-67"));
    Focus(other);
    delete e;
    delete other;
  }
}

TEST_F(ControlsTest, PlainEditSelectionCaseAndLimits) {
  auto* e = Put<TEdit>(8);
  e->SetText(QStringLiteral("Сервисный центр"));
  e->SetSelStart(9);
  e->SetSelLength(-4);  // to the left of position 9
  EXPECT_EQ(e->SelStart(), 5);
  EXPECT_EQ(e->SelLength(), 4);
  EXPECT_EQ(e->SelText(), QStringLiteral("сный"));
  e->HandleNeeded();
  EXPECT_EQ(e->SelStart(), 5);
  EXPECT_EQ(e->SelText(), QStringLiteral("сный"));

  int s = 0, en = 0;
  e->Perform(EM_GETSEL, WPARAM(&s), LPARAM(&en));
  EXPECT_EQ(s, 5);
  EXPECT_EQ(en, 9);

  e->SetCharCase(ecUpperCase);
  EXPECT_EQ(e->Text(), QStringLiteral("СЕРВИСНЫЙ ЦЕНТР"));
  e->SetText(QString());
  e->SetMaxLength(3);
  Focus(e);
  Type(e, QStringLiteral("abcd"));
  EXPECT_EQ(e->Text(), QStringLiteral("ABC"));
  EXPECT_TRUE(e->Modified());
  e->SetText(QStringLiteral("ДЛИННОЕ"));  // limits typing only: nothing is cut
  EXPECT_EQ(e->Text(), QStringLiteral("ДЛИННОЕ"));
  e->SetText(QStringLiteral("ABC"));

  e->SetReadOnly(true);
  Type(e, QStringLiteral("z"));
  EXPECT_EQ(e->Text(), QStringLiteral("ABC"));

  // An OnKeyPress that swallows keys keeps them from the widget.
  e->SetReadOnly(false);
  e->SetText(QString());
  e->OnKeyPress = [](TObject*, QChar& k) {
    if (k.isDigit()) k = QChar();
  };
  Type(e, QStringLiteral("a1b"));
  EXPECT_EQ(e->Text(), QStringLiteral("AB"));
}

TEST_F(ControlsTest, MemoLinesReachTheWidgetAndBack) {
  auto* m = Put<TMemo>(8);
  m->Lines()->Add(QStringLiteral("первая"));
  m->Lines()->Add(QStringLiteral("вторая"));
  EXPECT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Text(), QStringLiteral("первая\r\nвторая\r\n"));
  auto* pe = static_cast<QPlainTextEdit*>(m->NativeNeeded());
  EXPECT_EQ(pe->toPlainText(), QStringLiteral("первая\nвторая\n"));

  m->Lines()->Insert(1, QStringLiteral("между"));
  m->Lines()->Strings(0);
  m->Lines()->Put(0, QStringLiteral("1"));
  m->Lines()->Delete(2);
  EXPECT_EQ(pe->toPlainText(), QStringLiteral("1\nмежду\n"));

  // Typing shows in the lines.
  Focus(m);
  QTextCursor c = pe->textCursor();
  c.movePosition(QTextCursor::End);
  pe->setTextCursor(c);
  Type(m, QStringLiteral("ok"));
  UiTest::Key(m, Qt::Key_Return, QStringLiteral("\r"));
  Type(m, QStringLiteral("z"));
  ASSERT_EQ(m->Lines()->Count(), 4);
  EXPECT_EQ(m->Lines()->Strings(2), QStringLiteral("ok"));
  EXPECT_EQ(m->Lines()->Strings(3), QStringLiteral("z"));
  EXPECT_TRUE(m->Modified());

  m->SetText(QStringLiteral("a\r\nb\rc\nd"));
  EXPECT_EQ(m->Lines()->Count(), 4);
  EXPECT_EQ(m->Lines()->Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
  m->Lines()->Clear();
  EXPECT_EQ(m->Lines()->Count(), 0);
  EXPECT_THROW(m->Lines()->Delete(0), EStringListError);
  EXPECT_FALSE(m->Modified());

  // Without WantReturns, Enter is the dialog's.
  m->SetWantReturns(false);
  Type(m, QStringLiteral("x"));
  UiTest::Key(m, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(m->Lines()->Count(), 1);
}

TEST_F(ControlsTest, MenuShortcutsFireThroughTheWindow) {
  auto* e = Put<TEdit>(8);
  auto* other = Put<TEdit>(40);
  auto* menu = new TMainMenu(Form);
  auto* file = new TMenuItem(Form);
  file->SetCaption(QStringLiteral("&Файл"));
  menu->Items()->Add(file);
  auto* save = new TMenuItem(Form);
  save->SetCaption(QStringLiteral("&Сохранить"));
  save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  file->Add(save);
  int saved = 0;
  save->OnClick = [&](TObject*) { ++saved; };

  auto* popup = new TPopupMenu(Form);
  auto* clear = new TMenuItem(Form);
  clear->SetCaption(QStringLiteral("Очистить"));
  clear->SetShortCut(ShortCut(VK_F8, {}));
  popup->Items()->Add(clear);
  int cleared = 0;
  clear->OnClick = [&](TObject*) { ++cleared; };
  e->SetPopupMenu(popup);

  Focus(e);
  UiTest::Key(e, Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(e->Text(), QString()) << "the shortcut key does not reach the edit";
  UiTest::Key(e, Qt::Key_F8);
  EXPECT_EQ(cleared, 1);
  // The popup menu belongs to its control only; the main menu to the window.
  Focus(other);
  UiTest::Key(other, Qt::Key_F8);
  EXPECT_EQ(cleared, 1);
  UiTest::Key(other, Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier);
  EXPECT_EQ(saved, 2);
  save->SetEnabled(false);
  UiTest::Key(other, Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier);
  EXPECT_EQ(saved, 2);
  // The window's menu bar shows the top items above everything else.
  auto* toolbarLike = new TPanel(Form);
  toolbarLike->SetParent(Form);
  toolbarLike->SetAlign(alTop);
  SetFormMenu(Form, menu);
  EXPECT_EQ(FormMenu(Form), menu);
  TControl* bar = nullptr;
  for (int i = 0; i < Form->ControlCount(); ++i)
    if (Form->Controls(i)->Align() == alTop && Form->Controls(i) != toolbarLike) bar = Form->Controls(i);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(toolbarLike->Top(), bar->Height());
  auto* qbar = Form->Handle()->findChild<QMenuBar*>();
  ASSERT_NE(qbar, nullptr);
  ASSERT_EQ(qbar->actions().size(), 1);
  EXPECT_EQ(qbar->actions()[0]->text(), QStringLiteral("&Файл"));
  auto* help = new TMenuItem(Form);
  help->SetCaption(QStringLiteral("&Помощь"));
  menu->Items()->Add(help);
  EXPECT_EQ(qbar->actions().size(), 2) << "the bar follows the items";
  delete menu;
  EXPECT_EQ(FormMenu(Form), nullptr);
  menu = new TMainMenu(Form);
  save = new TMenuItem(Form);
  menu->Items()->Add(save);
  save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  save->OnClick = [&](TObject*) { ++saved; };

  // A right click (the window system's context-menu request) shows the popup.
  int popups = 0;
  popup->OnPopup = [&](TObject*) { ++popups; };
  UiTest::ClickAt(e->NativeWidget(), QPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(popup->PopupComponent(), e);
  ASSERT_TRUE(UiTest::WaitFor([&] { return popup->Handle() && popup->Handle()->isVisible(); }));
  popup->CloseMenu();
  popup->SetAutoPopup(false);
  UiTest::ClickAt(e->NativeWidget(), QPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(popups, 1);

  // Plain typing is never taken by a menu (the right clicks put the focus
  // into the edit they landed on).
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu stays open";
  save->SetEnabled(true);
  save->SetShortCut(ShortCut('S', {}));
  Focus(other);
  Type(other, QStringLiteral("s"));
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(other->Text(), QStringLiteral("s"));
}

TEST_F(ControlsTest, TreeFillsChildrenOnlyWhenExpanded) {
  auto* tv = Put<TTreeView>(8);
  tv->SetHeight(200);
  int loads = 0;
  // The placeholder pattern: a child without data until the first expansion.
  auto addLevel = [&](TTreeNode* parent, int from) {
    for (int i = 0; i < 2; ++i) {
      TTreeNode* n = tv->Items()->AddChildObject(parent, QStringLiteral("Тип %1").arg(from + i),
                                                 reinterpret_cast<void*>(intptr_t(from + i)));
      if (from < 100) tv->Items()->AddChild(n, QString());
    }
  };
  tv->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
    if (node->Text() == QStringLiteral("Тип 2")) {
      allow = false;
      return;
    }
    if (node->getFirstChild() && !node->getFirstChild()->Data()) {
      ++loads;
      node->DeleteChildren();
      addLevel(node, int(intptr_t(node->Data())) * 100);
    }
  };
  addLevel(nullptr, 1);
  auto* tree = static_cast<QTreeWidget*>(tv->NativeNeeded());
  TTreeNode* first = tv->Items()->GetFirstNode();
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(first->Count(), 1);
  EXPECT_TRUE(first->HasChildren());

  // Opened from the widget, as a click on the expand button does.
  tree->expandItem(tree->topLevelItem(0));
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(first->Count(), 2);
  EXPECT_EQ(first->Item(1)->Text(), QStringLiteral("Тип 101"));
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(first->Expanded());
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

  // A second expansion reads nothing.
  first->Collapse(false);
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
  first->Expand(false);
  EXPECT_EQ(loads, 1);

  // A refused expansion leaves the node closed in the widget too.
  TTreeNode* second = first->getNextSibling();
  tree->expandItem(tree->topLevelItem(1));
  EXPECT_FALSE(second->Expanded());
  EXPECT_FALSE(tree->topLevelItem(1)->isExpanded());

  // A level without children loses its expand button.
  TTreeNode* leafType = first->Item(0);
  leafType->DeleteChildren();
  EXPECT_FALSE(leafType->HasChildren());
  EXPECT_EQ(tv->Items()->Count(), 2 + 2 + 1 + 0);

  tv->SetSelected(first->Item(1));
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(1));
  tree->setCurrentItem(tree->topLevelItem(1));
  EXPECT_EQ(tv->Selected(), second);
  tv->Items()->Clear();
  EXPECT_EQ(tv->Selected(), nullptr);
  EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(ControlsTest, DefaultAndCancelButtonsAnswerEnterAndEsc) {
  auto* e = Put<TEdit>(8);
  auto* ok = Put<TButton>(40);
  ok->SetCaption(QStringLiteral("Ok"));
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = Put<TButton>(70);
  cancel->SetCaption(QStringLiteral("Отмена"));
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  Focus(e);
  UiTest::Key(e, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(Form->ModalResult(), mrOk);
  EXPECT_EQ(clicks, 1);
  Form->SetModalResult(mrNone);
  UiTest::Key(e, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(Form->ModalResult(), mrCancel);

  auto* cb = Put<TCheckBox>(100);
  int cbClicks = 0;
  cb->OnClick = [&](TObject*) { ++cbClicks; };
  cb->SetChecked(true);
  EXPECT_EQ(cbClicks, 1);
  UiTest::Click(cb, 6, cb->Height() / 2);  // on the box
  EXPECT_FALSE(cb->Checked());
  EXPECT_EQ(cbClicks, 2);

  // Alt and an accelerator: check boxes toggle, labels focus their control.
  cb->SetCaption(QStringLiteral("&Гарантия"));
  auto* label = Put<TLabel>(180);
  label->SetCaption(QStringLiteral("&Телефон"));
  auto* phone = Put<TEdit>(200);
  label->SetFocusControl(phone);
  UiTest::Key(e, QChar(u'Г').unicode(), QStringLiteral("г"), Qt::AltModifier);
  EXPECT_TRUE(cb->Checked());
  UiTest::Key(e, QChar(u'Т').unicode(), QStringLiteral("т"), Qt::AltModifier);
  UiTest::ProcessEvents();
  EXPECT_EQ(Form->ActiveControl(), phone);

  auto* r1 = Put<TRadioButton>(130);
  auto* r2 = Put<TRadioButton>(150);
  r1->SetChecked(true);
  UiTest::Click(r2, 6, r2->Height() / 2);
  EXPECT_TRUE(r2->Checked());
  EXPECT_FALSE(r1->Checked());
}

TEST_F(ControlsTest, MemoSelectionLivesOnTheDocument) {
  auto* m = Put<TMemo>(8);
  m->SetText(QStringLiteral("ab\r\ncd"));
  m->SetSelStart(1);
  m->SetSelLength(3);
  EXPECT_EQ(m->SelText(), QStringLiteral("b\r\nc"));
  // The selection made before the widget is the widget's.
  auto* pe = static_cast<QPlainTextEdit*>(m->NativeNeeded());
  EXPECT_EQ(pe->textCursor().selectionStart(), 1);
  EXPECT_EQ(pe->textCursor().selectionEnd(), 4);
  // The user's selection is the memo's, and a line added before it moves it.
  QTextCursor c = pe->textCursor();
  c.setPosition(3);
  c.setPosition(5, QTextCursor::KeepAnchor);
  pe->setTextCursor(c);
  EXPECT_EQ(m->SelStart(), 3);
  EXPECT_EQ(m->SelLength(), 2);
  m->Lines()->Insert(0, QStringLiteral("xyz"));
  EXPECT_EQ(m->SelStart(), 7);
  EXPECT_EQ(m->SelText(), QStringLiteral("cd"));
  EXPECT_EQ(m->CaretPos().Y, 2);
  EXPECT_EQ(m->Perform(EM_LINEFROMCHAR, WPARAM(-1)), 2);
  EXPECT_EQ(m->Perform(EM_LINEINDEX, 1), 4);
  // Setting the text puts the caret at its start, in the widget too.
  m->SetText(QStringLiteral("новый"));
  EXPECT_EQ(m->SelStart(), 0);
  EXPECT_EQ(pe->textCursor().position(), 0);
  m->SelectAll();
  m->Perform(WM_CUT);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("новый"));
  EXPECT_EQ(m->Text(), QString());
  m->SetReadOnly(true);
  m->PasteFromClipboard();
  EXPECT_EQ(m->Text(), QString()) << "a read-only memo takes no paste";
}

TEST_F(ControlsTest, MaxLengthLimitsTypingAfterALongerTextFromCode) {
  // An edit that can take a mask but has none is a plain edit.
  for (TCustomEdit* e : {static_cast<TCustomEdit*>(Put<TEdit>(8)), static_cast<TCustomEdit*>(Put<TMaskEdit>(40))}) {
    e->SetMaxLength(3);
    e->SetText(QStringLiteral("ДЛИННОЕ"));
    EXPECT_EQ(e->Text(), QStringLiteral("ДЛИННОЕ"));
    e->SetText(QStringLiteral("AB"));
    Focus(e);
    UiTest::Key(e, Qt::Key_End);
    Type(e, QStringLiteral("cde"));
    EXPECT_EQ(e->Text(), QStringLiteral("ABc")) << e->ClassName().toStdString();
  }
}

// A button reached by Tab shows that it has the focus (its focus mark), so
// that Space presses a button the user can see; the mark is not drawn on a
// button focused by a click.
TEST_F(ControlsTest, AButtonReachedByTabShowsItsFocus) {
  auto* e = Put<TEdit>(8);
  auto* b = Put<TButton>(60);
  b->SetCaption(QStringLiteral("Сохранить"));
  b->SetWidth(120);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  auto* c = Put<TButton>(100);
  c->SetCaption(QStringLiteral("Сохранить"));
  c->SetWidth(120);
  UiTest::Click(c);
  ASSERT_EQ(UiTest::FocusedControl(), c);
  const QImage clicked = UiTest::Grab(c);
  Focus(e);
  UiTest::Key(e, Qt::Key_Tab, QStringLiteral("\t"));
  ASSERT_EQ(UiTest::FocusedControl(), b) << "Tab goes on to the button";
  const QImage tabbed = UiTest::Grab(b);
  EXPECT_NE(tabbed, clicked) << "the button shows its focus mark";
  UiTest::Key(b, Qt::Key_Space, QStringLiteral(" "));
  EXPECT_EQ(clicks, 1) << "Space presses the focused button";
}
