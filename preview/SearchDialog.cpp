/*
 * Builds a find form in code and carries its text from one showing to the next. The constructor
 * creates the controls and leaves the replace panel hidden. Showing the form lays it out again and
 * fills the edit from a string shared by the program; activation then focuses and selects that
 * text. Hiding writes the edit back only when the modal result is mrOk, so a cancelled entry is
 * dropped.
 */
#include "preview/SearchDialog.h"

#include "platform/ui/std/Button.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/Panel.h"
#include "report/Resources.h"

namespace {

// The function-local static is constructed on first use, so the text is ready however early a
// caller asks for it; it starts empty.
String& LastTextValue() {
  static String text;
  return text;
}

}  // namespace

String TfrxSearchDialog::LastText() { return LastTextValue(); }
void TfrxSearchDialog::SetLastText(const String& Value) { LastTextValue() = Value; }

TfrxSearchDialog::TfrxSearchDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The form sees keys before the focused control does, which the F1 check in KeyDown relies on.
  SetKeyPreview(true);
  SetCaption(frxGet(300));
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientWidth(310);

  FTextL = new TLabel(this);
  FTextL->SetParent(this);
  FTextL->SetBounds(12, 10, 286, 14);
  FTextL->SetCaption(frxGet(301));
  FTextE = new TEdit(this);
  FTextE->SetParent(this);
  FTextE->SetBounds(12, 28, 286, 22);
  FTextL->SetFocusControl(FTextE);

  FReplacePanel = new TPanel(this);
  FReplacePanel->SetParent(this);
  FReplacePanel->SetBevelOuter(bvNone);
  FReplacePanel->SetCaption(String());
  FReplacePanel->SetBounds(0, 54, 310, 50);
  FReplacePanel->SetVisible(false);
  FReplaceL = new TLabel(FReplacePanel);
  FReplaceL->SetParent(FReplacePanel);
  FReplaceL->SetBounds(12, 4, 286, 14);
  FReplaceL->SetCaption(frxGet(303));
  FReplaceE = new TEdit(FReplacePanel);
  FReplaceE->SetParent(FReplacePanel);
  FReplaceE->SetBounds(12, 22, 286, 22);

  FSearchL = new TGroupBox(this);
  FSearchL->SetParent(this);
  FSearchL->SetCaption(frxGet(302));
  FTopCB = new TCheckBox(FSearchL);
  FTopCB->SetParent(FSearchL);
  FTopCB->SetBounds(10, 20, 266, 20);
  FTopCB->SetCaption(frxGet(304));
  FCaseCB = new TCheckBox(FSearchL);
  FCaseCB->SetParent(FSearchL);
  FCaseCB->SetBounds(10, 42, 266, 20);
  FCaseCB->SetCaption(frxGet(305));

  FOkB = new TButton(this);
  FOkB->SetParent(this);
  FOkB->SetCaption(frxGet(1));
  FOkB->SetDefault(true);
  FOkB->SetModalResult(mrOk);
  FCancelB = new TButton(this);
  FCancelB->SetParent(this);
  FCancelB->SetCaption(frxGet(2));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(mrCancel);

  if (UseRightToLeftAlignment()) FlipChildren(true);
  SizeToPanels();
  SetActiveControl(FTextE);
}

TfrxSearchDialog::~TfrxSearchDialog() = default;

// With the replace panel hidden, the group starts at 58, the buttons at 142 and the client height
// is 179. A visible panel 50 high sits at 54 and moves each of these down by 50.
void TfrxSearchDialog::SizeToPanels() {
  int y = 58;
  if (FReplacePanel->Visible()) {
    FReplacePanel->SetTop(y - 4);
    y += FReplacePanel->Height();
  }
  FSearchL->SetBounds(12, y, 286, 72);
  y += 72 + 12;
  FOkB->SetBounds(142, y, 75, 25);
  FCancelB->SetBounds(223, y, 75, 25);
  SetClientHeight(y + 25 + 12);
}

void TfrxSearchDialog::DoShow() {
  // A caller may have changed the replace panel's visibility since the constructor laid out the
  // form.
  SizeToPanels();
  FTextE->SetText(LastText());
  TForm::DoShow();
}

void TfrxSearchDialog::Activate() {
  TForm::Activate();
  FTextE->SetFocus();
  FTextE->SelectAll();
}

void TfrxSearchDialog::DoHide() {
  if (ModalResult() == mrOk) SetLastText(FTextE->Text());
  TForm::DoHide();
}

void TfrxSearchDialog::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_F1) frxResources()->Help(this);
}

RTL_CLASS_IMPL(TfrxSearchDialog)
