// The cell editor's edit buttons and drop-down forms as the user meets them:
// real clicks on the button at the cell's edge, a form still open when the
// grid goes or the editor is hidden under it, the default form of a
// drop-down button, the memo editor of an ellipsis button, and characters
// typed into a list cell at its length.
#include "controls/DropDownForm.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/MemoEditWin.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/AxisBarEditButtons.h"
#include "grid/AxisGridDropDownFormSysParams.h"
#include "grid/DBAxisGridEhCenter.h"
#include "grid/DBGridInplaceEdit.h"
#include "platform/ui/std/Memo.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/SpeedButton.h"
#include "tests/grid/dropdown_form_fixture.h"
#include "tests/grid/keys_fixture.h"
#include "tests/grid/shown_grid_fixture.h"
#include "tests/support/ui/WhenShowing.h"

#include <gtest/gtest.h>

#include <QMenu>

namespace {

// A button's drop-down menu of one item, owned by Owner, that counts its
// showings in Popups.
TPopupMenu* CellButtonMenu(TComponent* Owner, const String& Caption, int& Popups) {
  auto* menu = new TPopupMenu(Owner);
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  menu->Items()->Add(item);
  menu->OnPopup = [&Popups](TObject*) { ++Popups; };
  return menu;
}

class CellButtonsTest : public KeysFixture {
 protected:
  TDBAxisGridInplaceEdit* Editor() { return dynamic_cast<TDBAxisGridInplaceEdit*>(G->InplaceEditor()); }
  void EditCell(TColumnEh* C) {
    G->SetSelectedIndex(C->Index());
    Key(Qt::Key_F2);
    ASSERT_TRUE(G->InplaceEditorVisible());
    ASSERT_TRUE(Editor());
  }
  // The main button at the editor's edge, shown.
  TEditButtonControlEh* MainButton() {
    TEditButtonsBoxEh* box = Editor()->ButtonsBox();
    TEditButtonControlEh* c = box && box->ButtonsCount() > 0 ? box->Entry(0).EditButtonControl : nullptr;
    return c && c->Visible() && box->Visible() ? c : nullptr;
  }
  // A click on the button as the mouse gives it.
  void ClickButton(TEditButtonControlEh* C) {
    UiTest::Click(C, C->Width() / 2, C->Height() / 2);
    UiTest::ProcessEvents();
  }
  // A drop-down column "name" whose button opens Form.
  TColumnEh* FormColumn(TCustomDropDownFormEh* Form) {
    TColumnEh* c = Col("name");
    c->SetButtonStyle(cbsDropDown);
    c->DropDownFormParams()->SetDropDownForm(Form);
    return c;
  }
};

TEST_F(CellButtonsTest, AClickOnTheCellsButtonReachesTheColumnAndTheGrid) {
  Start();
  TColumnEh* c = Col("name");
  c->SetButtonStyle(cbsEllipsis);
  int columnClicks = 0, gridClicks = 0;
  c->OnButtonClick = [&](TObject*, bool& Handled) {
    ++columnClicks;
    Handled = true;
  };
  G->OnEditButtonClick = [&](TObject*) { ++gridClicks; };
  EditCell(c);
  TEditButtonControlEh* button = MainButton();
  ASSERT_TRUE(button);
  // The box stands at the editor's right edge, the text left of it.
  EXPECT_EQ(Editor()->ButtonsBox()->Left() + Editor()->ButtonsBox()->Width(), Editor()->Width());
  EXPECT_LE(Editor()->EditRect().Right, Editor()->ButtonsBox()->Left());
  ClickButton(button);
  EXPECT_EQ(columnClicks, 1);
  EXPECT_EQ(gridClicks, 1);
  EXPECT_TRUE(G->InplaceEditorVisible());
  EXPECT_EQ(DS->State(), dsBrowse) << "a handled click changes no data";
}

TEST_F(CellButtonsTest, TheFormOpenedByAClickWritesItsValueOnOk) {
  Start();
  auto* form = new TReturnForm(Form.get());
  TColumnEh* c = FormColumn(form);
  bool closedAccepted = false;
  c->OnCloseDropDownForm = [&](TCustomDBAxisGridEh*, TAxisBarEh*, TEditButtonEh*, bool Accept, TCustomForm*,
                               TDynVarsEh*) { closedAccepted = Accept; };
  EditCell(c);
  ASSERT_TRUE(MainButton());
  ClickButton(MainButton());
  ASSERT_TRUE(UiTest::WaitFor([&] { return form->Showing(); }));
  EXPECT_EQ(Editor()->OpenDropDownForm(), form);
  EXPECT_TRUE(MainButton()->AlwaysDown());
  // The open form knows the column it was opened for, and that the main
  // button opened it.
  auto* sys = dynamic_cast<TAxisGridDropDownFormSysParams*>(form->SysParams());
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(sys->FAxisBar, c);
  EXPECT_EQ(sys->FEditButton, nullptr);
  // Working in the form leaves the editor and the form as they are.
  UiTest::Click(form, 60, 40);
  UiTest::ProcessEvents();
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(G->InplaceEditorVisible());
  form->Ok();
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Из формы"));
  EXPECT_EQ(DS->State(), dsBrowse) << "the record the form changed is posted";
  EXPECT_TRUE(closedAccepted);
  EXPECT_FALSE(MainButton()->AlwaysDown());
  EXPECT_EQ(Editor()->OpenDropDownForm(), nullptr);
}

// A form opened from a cell the user may not change opens read-only: the
// grid's read-only state counts as the field's does.
TEST_F(CellButtonsTest, AFormFromACellThatCannotChangeOpensReadOnly) {
  Start();
  auto* form = new TReturnForm(Form.get());
  TColumnEh* c = FormColumn(form);
  struct Case {
    const char* What;
    bool GridReadOnly, FieldReadOnly, ReadOnly;
  };
  const Case cases[] = {
      {"writable", false, false, false},
      {"read-only grid", true, false, true},
      {"read-only field", false, true, true},
  };
  for (const Case& k : cases) {
    G->SetReadOnly(k.GridReadOnly);
    DS->FieldByName("name")->SetReadOnly(k.FieldReadOnly);
    EditCell(c);
    ASSERT_TRUE(MainButton()) << k.What;
    ClickButton(MainButton());
    ASSERT_TRUE(UiTest::WaitFor([&] { return form->Showing(); })) << k.What;
    EXPECT_EQ(form->GetReadOnly(), k.ReadOnly) << k.What;
    form->Close();
    EXPECT_FALSE(form->Showing()) << k.What;
    UiTest::ProcessEvents();
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  }
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1"));
}

// The form writes to whatever record is current when it closes: a form left
// open once the editor has gone (the grid freed, or the editor hidden by a
// move to another record) would write its value where the user never chose
// it, or call back into the freed editor.
TEST_F(CellButtonsTest, AFormStillOpenWhenTheGridGoesClosesWithoutItsValue) {
  Start();
  auto* form = new TReturnForm(Form.get());
  TColumnEh* c = FormColumn(form);
  EditCell(c);
  ASSERT_TRUE(MainButton());
  ClickButton(MainButton());
  ASSERT_TRUE(UiTest::WaitFor([&] { return form->Showing(); }));
  delete G;
  G = nullptr;
  UiTest::ProcessEvents();
  EXPECT_FALSE(form->Showing()) << "the form closed with the grid";
  if (form->Showing()) form->Ok();
  UiTest::ProcessEvents();
  EXPECT_EQ(DS->State(), dsBrowse);
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1")) << "nothing taken from the form";
}

TEST_F(CellButtonsTest, AFormStillOpenWhenTheEditorIsHiddenClosesWithoutItsValue) {
  Start();
  auto* form = new TReturnForm(Form.get());
  TColumnEh* c = FormColumn(form);
  int closes = 0;
  bool accepted = true;
  c->OnCloseDropDownForm = [&](TCustomDBAxisGridEh*, TAxisBarEh*, TEditButtonEh*, bool Accept, TCustomForm*,
                               TDynVarsEh*) {
    ++closes;
    accepted = Accept;
  };
  struct Case {
    const char* How;
    std::function<void()> Hide;
  };
  const Case cases[] = {
      // Another control moves the grid to the next record under the form.
      {"record moved", [&] { DS->Next(); }},
      // The grid leaves the editing mode.
      {"editor hidden", [&] { G->HideEditor(); }},
  };
  for (const Case& k : cases) {
    GoTo(1);
    closes = 0;
    accepted = true;
    EditCell(c);
    ASSERT_TRUE(MainButton()) << k.How;
    ClickButton(MainButton());
    ASSERT_TRUE(UiTest::WaitFor([&] { return form->Showing(); })) << k.How;
    k.Hide();
    UiTest::ProcessEvents();
    EXPECT_FALSE(form->Showing()) << k.How;
    if (form->Showing()) form->Ok();
    EXPECT_EQ(closes, 1) << k.How << ": the column hears of the closing";
    EXPECT_FALSE(accepted) << k.How;
    EXPECT_EQ(DS->State(), dsBrowse) << k.How;
    for (int id : {1, 2}) {
      GoTo(id);
      EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name %1").arg(id)) << k.How;
    }
    GoTo(1);
    G->SetFocus();
    // The button is free again: the next click opens the form.
    EditCell(c);
    ASSERT_TRUE(MainButton()) << k.How;
    EXPECT_FALSE(MainButton()->AlwaysDown()) << k.How;
    UiTest::ProcessEvents();
    ClickButton(MainButton());
    EXPECT_TRUE(UiTest::WaitFor([&] { return form->Showing(); })) << k.How;
    form->Close();
    EXPECT_FALSE(form->Showing()) << k.How;
    UiTest::ProcessEvents();
  }
}

// The default action of a text column's button: a drop-down button, plain
// or alternative, opens the default drop-down form with the cell's text; an
// up-down button only steps (its press never opens a form).
TEST_F(CellButtonsTest, ADropDownButtonOfATextCellOpensTheDefaultForm) {
  Start();
  TColumnEh* c = Col("name");
  for (const TCellButtonStyleEh style : {cbsDropDown, cbsAltDropDown}) {
    c->SetButtonStyle(style);
    EditCell(c);
    TEditButtonControlEh* button = MainButton();
    ASSERT_TRUE(button) << int(style);
    ClickButton(button);
    TCustomForm* open = Editor()->OpenDropDownForm();
    ASSERT_TRUE(open) << int(style);
    EXPECT_TRUE(dynamic_cast<TMemoEditWinEh*>(open)) << int(style);
    EXPECT_TRUE(UiTest::WaitFor([&] { return open->Showing(); })) << int(style);
    open->SetModalResult(mrCancel);
    open->Close();
    EXPECT_FALSE(open->Showing());
    EXPECT_EQ(Editor()->OpenDropDownForm(), nullptr);
    EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1"));
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    UiTest::ProcessEvents();
  }
  // The grid's default action on the press of an alternative up-down button
  // (the editor steps such a button before it asks the grid).
  c->SetButtonStyle(cbsAltUpDown);
  EditCell(c);
  TEditButtonEh alt(static_cast<TWinControl*>(nullptr));
  alt.SetStyle(ebsAltUpDownEh);
  bool handled = false;
  G->EditButtonDefaultAction(c, Editor(), &alt, MainButton(), true, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(Editor()->OpenDropDownForm(), nullptr) << "no form for an up-down button";
}

// The default action of a text column's ellipsis button: the memo editor as
// a dialog with the cell's text; its OK puts the new text into the editor,
// and the grid takes it into the record; Cancel leaves the cell as it was.
TEST_F(CellButtonsTest, AnEllipsisButtonEditsTheCellsTextInTheMemoEditor) {
  Start();
  TColumnEh* c = Col("name");
  c->SetButtonStyle(cbsEllipsis);
  // The shared memo editor, once it shows (inside its modal loop).
  const auto memo = [] { return MemoEditWinEh; };
  String shown;
  EditCell(c);
  ASSERT_TRUE(MainButton());
  UiTest::WhenShowing(memo, [&](TMemoEditWinEh* w) {
    shown = w->Memo1->GetText();
    ASSERT_TRUE(UiTest::FocusAndWait(w->Memo1));
    w->Memo1->SelectAll();
    UiTest::Type(w->Memo1, QStringLiteral("Memo text"));
    UiTest::Click(w->sbOk, 5, 5);
  });
  ClickButton(MainButton());
  EXPECT_EQ(shown, QStringLiteral("Name 1"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Memo text"));
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Memo text")) << "the grid took the editor's text";
  // Leaving the record posts it.
  Key(Qt::Key_Down);
  EXPECT_EQ(DS->State(), dsBrowse);
  GoTo(1);
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Memo text"));

  EditCell(c);
  ASSERT_TRUE(MainButton());
  UiTest::WhenShowing(memo, [&](TMemoEditWinEh* w) {
    shown = w->Memo1->GetText();
    ASSERT_TRUE(UiTest::FocusAndWait(w->Memo1));
    w->Memo1->SelectAll();
    UiTest::Type(w->Memo1, QStringLiteral("Lost"));
    UiTest::Click(w->SpeedButton2, 5, 5);
  });
  ClickButton(MainButton());
  EXPECT_EQ(shown, QStringLiteral("Memo text"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Memo text"));
  EXPECT_EQ(DS->State(), dsBrowse) << "a cancelled editor changes nothing";
}

// A character typed into a list cell goes in as the edit window types it:
// not past the cell's length.
TEST_F(CellButtonsTest, TypingIntoAFullListCellChangesNothing) {
  Start();
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 1\nName 2"));
  c->SetLimitTextToListValues(false);
  const String full(40, QLatin1Char('a'));
  DS->Edit();
  DS->FieldByName("name")->SetAsString(full);
  DS->Post();
  EditCell(c);
  ASSERT_EQ(Editor()->MaxLength(), 40);
  ASSERT_EQ(Editor()->Text(), full);
  Editor()->SetSelStart(20);
  Editor()->SetSelLength(0);
  Type(QLatin1Char('b'));
  EXPECT_EQ(Editor()->Text(), full);
  // Over a selection the character still fits.
  Editor()->SetSelStart(20);
  Editor()->SetSelLength(2);
  Type(QLatin1Char('b'));
  EXPECT_EQ(Editor()->Text(), String(20, QLatin1Char('a')) + QLatin1Char('b') + String(18, QLatin1Char('a')));
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_EQ(DS->FieldByName("name")->AsString().size(), 39);
}

// A further button with a menu of a pick-list cell whose main button is
// hidden: its press shows the menu alone; without the menu, the same press
// drops the pick list down, that button being the first visible one.
TEST_F(CellButtonsTest, AFurtherButtonsMenuIsTheWholePressInTheCellEditor) {
  Start();
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 1\nName 2"));
  c->SetButtonStyle(cbsNone);
  TEditButtonEh* further = c->EditButtons()->Add();
  further->SetStyle(ebsDropDownEh);
  int popups = 0;
  TPopupMenu* menu = CellButtonMenu(Form.get(), QStringLiteral("Из справочника"), popups);
  for (const bool withMenu : {true, false}) {
    SCOPED_TRACE(withMenu ? "with a menu" : "without a menu");
    further->SetDropdownMenu(withMenu ? menu : nullptr);
    EditCell(c);
    TEditButtonsBoxEh* box = Editor()->ButtonsBox();
    ASSERT_EQ(box->ButtonsCount(), 2);
    ASSERT_EQ(Editor()->FirstVisibleButtonIndex(), 1);
    TEditButtonControlEh* control = box->Entry(1).EditButtonControl;
    UiTest::MouseDown(control, control->Width() / 2, control->Height() / 2);
    UiTest::MouseUp(control, control->Width() / 2, control->Height() / 2);
    UiTest::ProcessEvents();
    if (withMenu) {
      ASSERT_TRUE(UiTest::WaitFor([&] { return menu->Handle() != nullptr && menu->Handle()->isVisible(); }));
      EXPECT_EQ(popups, 1);
      EXPECT_FALSE(Editor()->ListVisible()) << "no list after the menu";
      UiTest::KeyTo(menu->Handle(), Qt::Key_Escape);
      EXPECT_TRUE(UiTest::WaitFor([&] { return menu->Handle() == nullptr; }));
    } else {
      EXPECT_TRUE(UiTest::WaitFor([&] { return Editor()->ListVisible(); }));
      EXPECT_EQ(popups, 1);
      Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
      EXPECT_FALSE(Editor()->ListVisible());
    }
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  }
}

// The data grid over pictures, whose cells have no text editor: the column's
// buttons stand in a box over the current cell. The probe records the
// grid's default actions.
class TButtonBoxProbeGridEh : public TDBGridEh {
 public:
  explicit TButtonBoxProbeGridEh(TComponent* AOwner) : TDBGridEh(AOwner) {}
  void EditButtonDefaultAction(TAxisBarEh* AxisBar, TControl* EditControl, TEditButtonEh* EditButton,
                               TEditButtonControlEh* EditButtonControl, bool IsMouseDown, bool& Handled) override {
    if (IsMouseDown) DefaultPresses.push_back(EditButton);
    TDBGridEh::EditButtonDefaultAction(AxisBar, EditControl, EditButton, EditButtonControl, IsMouseDown, Handled);
  }
  std::vector<TEditButtonEh*> DefaultPresses;
};

class PictureCellButtonsTest : public ShownGridFixture<TButtonBoxProbeGridEh> {};

// A further button with a menu of a picture column: its press shows the menu
// and then runs the button's default action. The box's buttons take the
// cell's height and hear their presses from the first time the box shows.
TEST_F(PictureCellButtonsTest, AFurtherButtonsDefaultActionFollowsItsMenu) {
  auto* pics = new TTestDataSet(Form.get());
  pics->AddFieldDef("id", ftInteger).AddFieldDef("photo", ftGraphic);
  pics->AddRecord({1, String()});
  pics->Open();
  Source->SetDataSet(pics);
  G->SetDrawGraphicData(true);
  G->SetDataSource(Source);
  TColumnEh* photo = Col("photo");
  ASSERT_NE(photo, nullptr);
  ASSERT_TRUE(photo->IsEditButtonsBoxRequired());
  TEditButtonEh* further = photo->EditButtons()->Add();
  further->SetStyle(ebsDropDownEh);
  int popups = 0;
  TPopupMenu* menu = CellButtonMenu(Form.get(), QStringLiteral("Снимок"), popups);
  further->SetDropdownMenu(menu);
  UiTest::ShowAndActivate(Form.get(), 15000);
  G->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  G->SetSelectedIndex(0);
  UiTest::Key(G, Qt::Key_Right);
  UiTest::ProcessEvents();
  TEditButtonsBoxEh* box = G->GetEditButtonsBox();
  ASSERT_TRUE(UiTest::WaitFor([&] { return box->Visible() && box->ButtonsCount() == 2; }));
  ASSERT_TRUE(further->DefaultAction()) << "the main button is hidden: the first further one has it";

  TEditButtonControlEh* control = box->Entry(1).EditButtonControl;
  EXPECT_EQ(control->Height(), box->Height()) << "the button as high as the cell";
  UiTest::MouseDown(control, control->Width() / 2, control->Height() / 2);
  UiTest::MouseUp(control, control->Width() / 2, control->Height() / 2);
  ASSERT_TRUE(UiTest::WaitFor([&] { return popups == 1; }));
  EXPECT_EQ(G->DefaultPresses, std::vector<TEditButtonEh*>{further}) << "the default action after the menu";
  if (menu->Handle()) UiTest::KeyTo(menu->Handle(), Qt::Key_Escape);
  EXPECT_TRUE(UiTest::WaitFor([&] { return menu->Handle() == nullptr; }));
}

}  // namespace
