/*
 * Gives every axis grid its default reaction to an edit button and its column menu through one
 * shared, replaceable object. A grid's call enters the forwarders at the end, which pass the grid
 * itself along. Button events are split by column kind into picture and text handling, and within
 * each by press or click. Menu items carry their column, so a later click needs nothing but its
 * Sender to find the column to act on.
 */
#include "grid/DBAxisGridEhCenter.h"

#include "controls/ColorFunctions.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "controls/GraphicProviders.h"
#include "controls/MemoEditWin.h"
#include "dbcontrols/EditPlumbing.h"
#include "dbcontrols/PictureEditorDialog.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGrid.h"
#include "grid/DBAxisGridInplaceEdit.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Picture.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

#include <memory>

namespace {

// The static sits inside the function, so the holder is built on the first call, whatever order
// other translation units are initialized in. The unique_ptr frees the installed centre at program
// exit.
std::unique_ptr<TDBAxisGridEhCenter>& CenterHolder() {
  static std::unique_ptr<TDBAxisGridEhCenter> center;
  return center;
}

// Memo and CLOB types count as text beside the plain and fixed strings. A common column whose
// field type is not listed gets no default button action.
bool IsTextFieldType(TFieldType T) {
  switch (T) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo: return true;
    default: return false;
  }
}

// A Sender that is null or of another class gives nullptr, since this cast fails without throwing;
// the menu handlers then do nothing.
TAxisBarEh* ItemAxisBar(TObject* Sender) {
  auto* item = dynamic_cast<TAxisBarEhMenuItem*>(Sender);
  return item ? item->AxisBar : nullptr;
}

// A menu below a button control: at its lower-left corner (lower-right for
// a right-aligned menu); the button's pending release is swallowed.
void PopupMenuUnderButton(TPopupMenu* Menu, TEditButtonControlEh* Control) {
  // The point is in the control's own coordinates before conversion: a button 17 wide and 20 high
  // gives (17, 20) for a right-aligned menu and (0, 20) otherwise.
  const TPoint p =
      Control->ClientToScreen(TPoint(Menu->Alignment() == paRight ? Control->Width() : 0, Control->Height()));
  Menu->Popup(p.X, p.Y);
  KillMouseUp(Control);
  // Perform delivers the message at once, and (-1, -1) lies outside the client area, so the
  // control sees its press end away from the button.
  Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

}  // namespace

// The holder keeps ownership, so callers must not delete the result. Installing another centre
// frees this one; fetch it anew instead of keeping the pointer.
TDBAxisGridEhCenter* DBAxisGridEhCenter() {
  auto& center = CenterHolder();
  if (!center) center = std::make_unique<TDBAxisGridEhCenter>();
  return center.get();
}

// Takes ownership, so Value must come from new and have no other owner. Null is ignored and leaves
// the current centre in place.
void SetDBAxisGridEhCenter(TDBAxisGridEhCenter* Value) {
  if (Value) CenterHolder().reset(Value);
}

// ---- default actions of edit buttons ------------------------------------------------------

void TDBAxisGridEhCenter::EditButtonDefaultAction(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TControl* EditControl,
                                                  TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                  bool IsMouseDown, bool& Handled) {
  // Both steps called below use AxisBar and EditButton without testing them again and rely on this
  // guard. Grid may be null; they test it where they need it.
  if (!AxisBar || !EditButton) return;
  const TAxisBarEhType type = AxisBar->GetBarType();
  // A picture column switched to text editing fails this test and also the next, which wants
  // ctCommon, so it gets no default action.
  if (type == ctGraphicData && !AxisBar->TextEditing()) {
    EditButtonDefaultActionForImage(Grid, AxisBar, EditControl, EditButton, EditButtonControl, IsMouseDown, Handled);
  } else if (type == ctCommon && AxisBar->GetField() && IsTextFieldType(AxisBar->GetField()->DataType())) {
    EditButtonDefaultActionText(Grid, AxisBar, EditControl, EditButton, EditButtonControl, IsMouseDown, Handled);
  }
}

void TDBAxisGridEhCenter::EditButtonDefaultActionForImage(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TControl*,
                                                          TEditButtonEh* EditButton,
                                                          TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                                          bool& Handled) {
  const TEditButtonStyleEh style = EditButton->Style();
  if (IsMouseDown && (style == ebsDropDownEh || style == ebsAltDropDownEh)) {
    TPopupMenu* menu = AxisBar->PopupMenu();
    // Handled keeps the caller's value here, so the caller can tell that no menu was shown.
    if (!menu || !EditButtonControl) return;
    PopupMenuUnderButton(menu, EditButtonControl);
    Handled = true;
  } else if (!IsMouseDown && style == ebsEllipsisEh) {
    TField* field = AxisBar->GetField();
    if (!field || !ShowPictureEditDialogEhProg) return;
    // The dialog works on a separate picture, so cancelling it leaves the field untouched.
    auto picture = std::make_unique<TPicture>();
    AssignPictureFromImageField(field, picture.get());
    // The order of the tests matters: the dataset enters edit mode only after the dialog was
    // accepted, and the bytes are written only when Edit succeeds.
    if (ShowPictureEditDialogEhProg(picture.get()) && Grid && Grid->DataLink()->Edit())
      field->SetAsBytes(picture->SaveToBytes());
  }
}

void TDBAxisGridEhCenter::EditButtonDefaultActionText(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                      TControl* EditControl, TEditButtonEh* EditButton,
                                                      TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                                      bool& Handled) {
  auto* editor = As<TDBAxisGridInplaceEdit>(EditControl);
  if (!editor) return;
  const TEditButtonStyleEh style = EditButton->Style();
  // A press of a drop-down button opens the default form (an up-down
  // button's press steps the value in the editor, as in every edit).
  if (IsMouseDown && TEditPlumbingEh::DefaultPressAction(EditButton) == TEditPlumbingEh::paDropDownEh) {
    editor->ShowDefaultDropDownForm(EditButton, EditButtonControl, Handled);
  } else if (!IsMouseDown && style == ebsEllipsisEh) {
    if (!ShowMemoEditDialogEhProg) return;
    // Starts from the editor's text and not from the field, so characters typed but not yet stored
    // reach the memo editor.
    String text = editor->Text();
    TRect none;
    if (ShowMemoEditDialogEhProg(text, none, !AxisBar->CanModify(false)) && Grid) {
      // Editing starts first, then the editor takes the accepted text, the grid learns of the
      // change, and last it is asked to write its data.
      Grid->DataLink()->Edit();
      editor->SetText(text);
      Grid->EditorTextChanged();
      Grid->UpdateData();
      Handled = true;
    }
  }
}

// ---- the column's system menu --------------------------------------------------------------

void TDBAxisGridEhCenter::FormSystemPopupMenuForColumn(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                       TPopupMenu* APopupMenu) {
  if (!AxisBar || !APopupMenu) return;
  TField* field = AxisBar->GetField();
  // A missing grid does not forbid changes but a missing field does: a column without a field is
  // offered just Copy and the separator.
  const bool canModify = field && !AxisBar->ReadOnly() && !(Grid && Grid->ReadOnly()) && field->CanModify();
  auto add = [&](const char* Caption, void (TDBAxisGridEhCenter::*Handler)(TObject*)) {
    // The menu owns the item. The column is only borrowed and must live as long as the item can be
    // clicked.
    auto* item = new TAxisBarEhMenuItem(APopupMenu);
    item->AxisBar = AxisBar;
    item->SetCaption(QString::fromUtf8(Caption));
    // The call goes through a pointer to a virtual member, so a descendant's override runs. The
    // lambda keeps this centre, which must therefore outlive the menu. The separator passes no
    // handler and gets no OnClick.
    if (Handler) item->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    APopupMenu->Items()->Add(item);
  };
  if (canModify) add("Cut", &TDBAxisGridEhCenter::MenuItemCut);
  add("Copy", &TDBAxisGridEhCenter::MenuItemCopy);
  // The clipboard is tested once, while the menu is formed; a bitmap copied later shows up only in
  // a newly formed menu.
  if (canModify && Clipboard()->HasFormat(CF_BITMAP)) add("Paste", &TDBAxisGridEhCenter::MenuItemPaste);
  if (canModify) add("Delete", &TDBAxisGridEhCenter::MenuItemDelete);
  add("-", nullptr);
  if (canModify) add("Load...", &TDBAxisGridEhCenter::MenuItemLoad);
  if (field && !field->IsNull()) add("Save...", &TDBAxisGridEhCenter::MenuItemSave);
}

// This handler and the ones below act on the column stored in the item, not on the grid's selected
// one, so the action stays with the column the menu was formed for.
void TDBAxisGridEhCenter::MenuItemCopy(TObject* Sender) {
  if (TAxisBarEh* bar = ItemAxisBar(Sender)) bar->CopyValueToClipboard();
}

void TDBAxisGridEhCenter::MenuItemCut(TObject* Sender) {
  if (TAxisBarEh* bar = ItemAxisBar(Sender)) bar->CutValueToClipboard();
}

void TDBAxisGridEhCenter::MenuItemPaste(TObject* Sender) {
  if (TAxisBarEh* bar = ItemAxisBar(Sender)) bar->PasteValueFromClipboard();
}

void TDBAxisGridEhCenter::MenuItemDelete(TObject* Sender) {
  if (TAxisBarEh* bar = ItemAxisBar(Sender)) bar->ClearValue();
}

void TDBAxisGridEhCenter::MenuItemLoad(TObject* Sender) {
  if (TAxisBarEh* bar = ItemAxisBar(Sender)) bar->LoadFromFileDialog();
}

void TDBAxisGridEhCenter::MenuItemSave(TObject* Sender) {
  if (TAxisBarEh* bar = ItemAxisBar(Sender)) bar->SaveToFileDialog();
}

// ---- the grid's side -------------------------------------------------------------------------

TDBAxisGridEhCenter* TCustomDBAxisGridEh::GetCenter() { return DBAxisGridEhCenter(); }

void TCustomDBAxisGridEh::EditButtonDefaultAction(TAxisBarEh* AxisBar, TControl* EditControl, TEditButtonEh* EditButton,
                                                  TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                                  bool& Handled) {
  // The centre is asked for on each event, so one installed while the grid exists takes effect at
  // the next press.
  GetCenter()->EditButtonDefaultAction(this, AxisBar, EditControl, EditButton, EditButtonControl, IsMouseDown, Handled);
}

void TCustomDBAxisGridEh::FormSystemPopupMenuForAxisBar(TAxisBarEh* AxisBar, TPopupMenu* APopupMenu) {
  GetCenter()->FormSystemPopupMenuForColumn(this, AxisBar, APopupMenu);
}

RTL_CLASS_IMPL(TAxisBarEhMenuItem)
RTL_CLASS_IMPL(TDBAxisGridEhCenter)
