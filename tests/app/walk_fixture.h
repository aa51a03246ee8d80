#pragma once
// The user's hand for the program's tests: every step goes through the
// window system as a user's does (tests/support/ui/UiTestSupport.h), and
// these helpers name the steps the program's walks repeat.
//
//   WhenModal(fBrandEdit, [] {
//     Walk::TypeOver(fBrandEdit->DBEdit1, "Sony");
//     return Walk::Ok(fBrandEdit);            // a click on "Ok"
//   });
//   Walk::Click(fBrand->tbAdd);               // the tool button
//   Walk::ChooseByMouse(box, 4);              // the list dropped, the row clicked
//   Walk::ChooseByKeys(box, 4);               // Alt+Down, Down..., Enter
//   Walk::ChooseMenu(fMain, SMenuBooks, SMenuClients);
//
// A window shown modally runs its own loop: the steps inside it are given
// from WhenModal (app_fixture.h), registered before the step that opens it.

#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "tests/support/ui/UiTestSupport.h"

#include <memory>
#include <string>
#include <vector>

class QTimer;

class TControl;
class TCustomDBEditEh;
class TDBComboBoxEh;
class TDateTimePicker;
class TDBGridEh;
class TEditButtonEh;
class TForm;
class TPageControl;
class TToolButton;
class TWinControl;

namespace Walk {

// A click in the middle of the control (a tool button, a button, an edit).
void Click(TControl* C);
// Enter, Tab and Esc given to the window of C (they reach what has the focus there).
void Enter(TWinControl* C);
void Tab(TWinControl* C);
void Esc(TWinControl* C);
// Text typed key by key into the window of C.
void Type(TWinControl* C, const String& Text);
// The focus put into Edit by a click, its whole text selected by Ctrl+A
// and Text typed over it; false when the focus never came.
testing::AssertionResult TypeOver(TWinControl* Edit, const String& Text);
// Whether C has the keyboard (its window active, the focus on it), waiting
// for it; a failure says what had the keyboard instead.
testing::AssertionResult HasFocus(TWinControl* C);

// Chooses the record whose key is Key in a lookup box by the mouse: a click
// on the box's drop-down button opens its grid, the pointer goes down the
// rows (the wheel turns the list on when the row is not in sight) until the
// grid's choice, which follows the pointer, stands on Key, and a click on
// that row takes it. False when the list never showed Key.
bool ChooseByMouse(TCustomDBEditEh* Box, const Variant& Key);
// The same by keys: the focus into the box (Tab order, not a click, which
// would drop the list down), Alt+Down opens its grid, Down (or Up) until the
// grid stands on Key, Enter takes it.
testing::AssertionResult ChooseByKeys(TCustomDBEditEh* Box, const Variant& Key);

// Clicks an edit button of an edit box (its "+", the status box's SMS
// button); false when the button shows no control.
bool ClickEditButton(TCustomDBEditEh* Edit, TEditButtonEh* Button);
// Steps a combo box with the Up and Down keys until it shows Item (one of
// its Items); false when it never does.
testing::AssertionResult StepComboTo(TDBComboBoxEh* Combo, const String& Item);

// Types a date into a date picker (its day, month and year, from the
// first section on); false when the focus never came or it shows another.
testing::AssertionResult TypeDate(TDateTimePicker* Picker, TDateTime Date);

// Clicks the form's "Ok" (btnOk) and returns the form's modal result (0
// while it stays open, as after a refused value).
int Ok(TForm* Form);
int Cancel(TForm* Form);

// Opens the menu Top of the form's menu bar by a click and clicks its item
// Item (texts of AppConsts.h). False when a menu or an item is missing.
bool ChooseMenu(TForm* Form, const char* Top, const char* Item);
// Clicks the item Item of the form's menu bar (an item without a menu).
bool ClickMenuBarItem(TForm* Form, const char* Item);
// Drops the menu of a drop-down tool button by a click on its arrow and
// clicks its item Item.
bool ChooseFromButtonMenu(TToolButton* Button, const char* Item);
// Clicks the tab Index of the page control.
void ClickTab(TPageControl* Pages, int Index);

// The record of the grid's dataset whose Field is Value made current (the
// dataset moves there when it is not on the screen) and its row clicked
// once the grid's window has the keyboard; a failure says why not.
testing::AssertionResult ClickRecord(TDBGridEh* Grid, const char* Field, const Variant& Value);
// The same with a double click on the row.
testing::AssertionResult DoubleClickRecord(TDBGridEh* Grid, const char* Field, const Variant& Value);
// Clicks or double-clicks the current record's row of the grid.
void ClickCurrentRow(TDBGridEh* Grid);
void DoubleClickCurrentRow(TDBGridEh* Grid);

// While alive, the program's own message boxes show in place of the
// scripted answers (Dialogs is put back after), and each box that shows is
// answered by Enter on its default button; Texts() lists what they said.
class MessageBoxes {
 public:
  explicit MessageBoxes(TOwnedPtr<UiTest::ScriptedDialogs>& Dialogs);
  ~MessageBoxes();
  const std::vector<std::string>& Texts() const { return FTexts; }

 private:
  TOwnedPtr<UiTest::ScriptedDialogs>& FDialogs;
  std::vector<std::string> FTexts;
  QTimer* FTimer;
};

// Waits until Form shows modally with the keyboard (UiTest::WindowHasKeyboard).
bool WaitModal(TForm* Form, int TimeoutMs = 20000);

}  // namespace Walk
