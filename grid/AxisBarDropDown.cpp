// Column edit buttons and drop-down box: which button takes the default
// action, the dispatch of presses and clicks of the buttons in the grid's
// button box, the drop-down data grid (ILookupGridOwner), the list
// dataset's text filter and the column's system menu.
#include "grid/AxisBar.h"

#include "controls/ColorFunctions.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/DBAxisGridInplaceEdit.h"
#include "grid/DropDownBoxFilter.h"
#include "grid/PopupDataGridEh.h"
#include "gridfilter/FilterBuilders.h"
#include "platform/data/MemTableEh.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

// ---- the list filter ------------------------------------------------------------------------

TDropDownBoxLikeWildcardProcEh DropDownBoxLikeWildcardProc;

// A "begins with" filter puts the wildcard only after the text, a "contains" filter on both sides.
// Field Name, text O'B, wildcard * and Contains true give [Name] like '*O''B*' followed by the
// escape clause.
String DropDownBoxLikeFilterText(const String& FieldName, const String& FilterText, bool Contains,
                                 const String& Wildcard) {
  // Empty text gives an empty expression, not a pattern made of wildcards alone.
  if (FilterText.isEmpty()) return String();
  // Escaped before the real wildcards are joined on, so a wildcard character the user typed is
  // matched as plain text. Escaping the finished pattern would disable the added ones too.
  String typed = EscapeLocalLikeWildcards(FilterText);
  // Doubled quotes keep a typed apostrophe from ending the quoted literal early.
  typed.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('[') + FieldName + QStringLiteral("] like '") + (Contains ? Wildcard : String()) + typed +
         Wildcard + QLatin1Char('\'') + LocalLikeEscapeClause();
}

// A memory table answers for itself, other datasets are offered to the DropDownBoxLikeWildcardProc
// hook, and the star stands when there is no dataset or no usable answer.
String DropDownBoxLikeWildcard(TDataSet* DataSet) {
  String wildcard = QStringLiteral("*");
  if (!DataSet) return wildcard;
  if (auto* table = dynamic_cast<IMemTableEh*>(DataSet)) return table->GetLikeWildcardForSeveralCharacters();
  String answered;
  // The hook's answer counts only when it returns true and the text is not empty. An empty
  // wildcard would turn the pattern into an exact comparison.
  if (DropDownBoxLikeWildcardProc && DropDownBoxLikeWildcardProc(DataSet, answered) && !answered.isEmpty())
    wildcard = answered;
  return wildcard;
}

void TAxisBarEh::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, TLSAutoFilterTypeEh Operation,
                                            const String& FilterText) {
  DefaultDropDownBoxApplyTextFilter(DataSet, FieldName, Operation, FilterText);
}

void TAxisBarEh::DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName,
                                                   TLSAutoFilterTypeEh Operation, const String& FilterText) {
  if (!DataSet) return;
  // Clearing the text drops the expression but leaves the Filtered flag as it was.
  if (FilterText.isEmpty()) {
    DataSet->SetFilter(String());
    return;
  }
  // The wildcard is asked of the list source's dataset, while the filter is set on the DataSet
  // passed in. Without a list source the star is used.
  TDataSource* src = DropDownBox()->ListSource();
  const String wildcard = DropDownBoxLikeWildcard(src ? src->DataSet() : nullptr);
  // The text is set before filtering is switched on, so the dataset does not filter by its
  // previous expression in between.
  DataSet->SetFilter(DropDownBoxLikeFilterText(FieldName, FilterText, Operation == lsftContainsEh, wildcard));
  DataSet->SetFiltered(true);
}

// ---- the drop-down data grid ----------------------------------------------------------------

TPopupDataGridEh* TAxisBarEh::GetDataList() { return FLookup->DataList(); }
bool TAxisBarEh::DataListMade() const { return FLookup->DataListMade(); }

// Calling this makes the drop-down grid if there is none yet. Code that only wants to look must
// test DataListMade first, as TColumnDropDownBoxEh::LookupGrid does.
TDBLookupGridEh* TAxisBarEh::GetLookupGrid() { return GetDataList(); }

TDBLookupGridEhOptions TAxisBarEh::GetOptions() { return GetDataList()->Options(); }

void TAxisBarEh::SetOptions(TDBLookupGridEhOptions Value) { GetDataList()->SetOptions(Value); }

// ---- buttons: default action and dispatch ------------------------------------------------

void TAxisBarEh::UpdateEditButtonControlsState(TEditButtonsBoxEh* Box) {
  // Box may be null: the default-action flags below are then still brought up to date.
  if (Box) {
    Box->SetBorderActive(true);
    Box->UpdateEditButtonControlsState();
  }
  TEditButtonEh* main = EditButton();
  // A handler on the column, for click or for press, keeps the main button from taking the default
  // action, as does hiding it.
  const bool mainTakes = main->Visible() && !OnButtonClick && !OnButtonDown;
  main->SetParentDefinedDefaultAction(mainTakes);
  bool taken = mainTakes;
  // At most one button ends up with the flag: the first further button without handlers, and only
  // if the main one did not take it. With OnButtonClick set, a first button with OnClick and a
  // second without handlers, the flags are false, false, true.
  for (int i = 0; i < EditButtons()->Count(); ++i) {
    TEditButtonEh* b = EditButtons()->Items(i);
    const bool takes = !taken && !b->OnClick && !b->OnDown;
    b->SetParentDefinedDefaultAction(takes);
    taken = taken || takes;
  }
}

namespace {

// The entry of the box whose control is Sender (-1: none).
int EntryOfControl(TEditButtonsBoxEh* Box, TObject* Sender) {
  // A null box is accepted, so callers can pass the result of BoxOfControl on unchecked.
  if (!Box) return -1;
  for (int i = 0; i < Box->ButtonsCount(); ++i)
    if (Box->Entry(i).EditButtonControl == Sender) return i;
  return -1;
}

// The box is the control's direct parent. A null Sender, a Sender that is no control, or another
// kind of parent gives nullptr.
TEditButtonsBoxEh* BoxOfControl(TObject* Sender) {
  auto* control = dynamic_cast<TControl*>(Sender);
  return control ? dynamic_cast<TEditButtonsBoxEh*>(control->Parent()) : nullptr;
}

}  // namespace

// Entry 0 is the main button, whose events live on the column; later entries carry their own
// button. In both cases the handler runs first and the grid's default action follows only if the
// handler left handled false.
void TAxisBarEh::EditButtonClick(TObject* Sender) {
  TEditButtonsBoxEh* box = BoxOfControl(Sender);
  const int entry = EntryOfControl(box, Sender);
  if (entry < 0) return;
  auto* control = box->Entry(entry).EditButtonControl;
  bool handled = false;
  if (entry == 0) {
    const TCellButtonStyleEh style = ButtonStyle();
    // The grid hears of the click before the column's handler does, so setting handled there does
    // not hold this call back. Up-down, auto and none styles skip it.
    if ((style == cbsEllipsis || style == cbsDropDown || style == cbsAltDropDown) && FGrid) FGrid->EditButtonClick();
    if (OnButtonClick) OnButtonClick(Sender, handled);
    // The false before handled marks a click; EditButtonDown passes true in the same place for a
    // press.
    if (!handled && EditButton()->DefaultAction() && FGrid)
      FGrid->EditButtonDefaultAction(this, nullptr, EditButton(), control, false, handled);
    return;
  }
  TEditButtonEh* button = box->Entry(entry).EditButton;
  if (!button) return;
  button->Click(Sender, handled);
  if (!handled && button->DefaultAction() && FGrid)
    FGrid->EditButtonDefaultAction(this, nullptr, button, control, false, handled);
}

void TAxisBarEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  Handled = false;
  TEditButtonsBoxEh* box = BoxOfControl(Sender);
  // Focus moves to the grid before the entry is looked up, so a press that matches no entry still
  // moves it.
  if (FGrid && FGrid->CanFocus()) FGrid->SetFocus();
  const int entry = EntryOfControl(box, Sender);
  if (entry < 0) return;
  auto* control = box->Entry(entry).EditButtonControl;
  // The main button is taken from the column, a further one from its box entry.
  TEditButtonEh* button = entry == 0 ? EditButton() : box->Entry(entry).EditButton;
  if (!button) return;
  // No drop-down form here, the main button shows no menu, and a further
  // button's default action follows its menu.
  TEditButtonPressEh press;
  press.OnDown = entry == 0 ? OnButtonDown : button->OnDown;
  if (entry > 0) {
    press.Menu = button->DropdownMenu();
    press.MenuComponent = FGrid;
    press.MenuEndsPress = false;
  }
  // The lambda captures this method's locals by reference, so it must not be kept or called after
  // EditButtonDown returns.
  press.DefaultAction = [&](bool& H) {
    if (button->DefaultAction() && FGrid) FGrid->EditButtonDefaultAction(this, nullptr, button, control, true, H);
  };
  PressEditButtonEh(control, TopButton, AutoRepeat, Handled, press);
}

namespace {

// Gives the grid's in-place editor only while it is serving this column. If it sits on another
// column, or is of another class, the answer is nullptr, so one column cannot read or change
// another's pressed state.
TDBAxisGridInplaceEdit* EditorOfColumn(TCustomDBAxisGridEh* Grid, TAxisBarEh* Bar) {
  if (!Grid) return nullptr;
  auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
  return editor && editor->GetAxisBar() == Bar ? editor : nullptr;
}

}  // namespace

void TAxisBarEh::DropDown() {
  // Without a visible editor there is nothing to drop down from, and the call is ignored.
  if (!FGrid || !FGrid->InplaceEditorVisible()) return;
  if (auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(FGrid->InplaceEditor())) editor->DropDown();
}

bool TAxisBarEh::GetEditButtonPressed() {
  TDBAxisGridInplaceEdit* editor = EditorOfColumn(FGrid, this);
  return editor && editor->GetEditButtonPressed();
}

void TAxisBarEh::SetEditButtonPressed(bool Value) {
  // Setting the state while the editor serves another column has no effect and is not remembered.
  if (TDBAxisGridInplaceEdit* editor = EditorOfColumn(FGrid, this)) editor->SetEditButtonPressed(Value);
}

// ---- the system menu ---------------------------------------------------------------------------

void TAxisBarEh::FormSystemPopupMenu(TPopupMenu* APopupMenu) {
  if (!APopupMenu) return;
  // Cleared first, so forming the same menu again does not pile up items. Without a grid the menu
  // stays empty.
  APopupMenu->Items()->Clear();
  if (FGrid) FGrid->FormSystemPopupMenuForAxisBar(this, APopupMenu);
}
