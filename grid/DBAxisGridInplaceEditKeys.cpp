// The cell editor's keys: the window procedure that offers keys to the
// drop-down lists first, the editing keys of list cells, the completion of
// typed characters against the column's pick list or lookup list, and the
// clipboard.
#include "grid/DBAxisGridInplaceEdit.h"

#include "controls/DataFunctions.h"
#include "controls/Listbox.h"
#include "controls/MRUList.h"
#include "controls/PopupCalendar.h"
#include "controls/SpecRow.h"
#include "dbcontrols/EditButtonsBox.h"
#include "dbcontrols/EditPlumbing.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGrid.h"
#include "grid/PopupDataGridEh.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinApi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

bool IsListColumnType(TAxisBarEhType T) {
  return T == ctPickList || T == ctLookupField || T == ctKeyPickList || T == ctDataList;
}

}  // namespace

// ---- window procedure -------------------------------------------------------------------------

bool TDBAxisGridInplaceEdit::ListKeyRoute(TMessage& Message) {
  // Offers a key to the open list and returns true when the list took it; false lets the editor
  // handle it. The caller must have checked that FActiveList is set, since it is used below
  // without a test.
  const Word key = Word(Message.CharCode());
  const TShiftState shift = KeyboardStateToShiftState();
  const bool isChar = Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR;
  if (FPopupCalculator && FActiveList == FPopupCalculator) {
    // The calculator takes characters, not key-downs: Backspace, Enter, Escape and printable
    // ASCII. Anything else goes back to the editor.
    if (isChar && (key == 8 || key == 13 || key == 27 || (key >= 32 && key <= 126))) {
      FPopupCalculator->Perform(Message.Msg, Message.WParam, Message.LParam);
      return true;
    }
    return false;
  }
  if (isChar) return false;
  bool toList = false;
  // Keys that also serve the text are shared by modifier: Shift with the arrows or page keys stays
  // with the editor, Home and End reach the list only with Ctrl, and Left and Right only move in a
  // calendar.
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: toList = !shift.Contains(ssShift); break;
    case VK_HOME:
    case VK_END: toList = shift.Contains(ssCtrl); break;
    case VK_LEFT:
    case VK_RIGHT: toList = FEditStyle == esDateCalendar || FEditStyle == esAltCalendar; break;
    default: break;
  }
  if (!toList) return false;
  if (FPopupMonthCalendar && FActiveList == static_cast<TWinControl*>(FPopupMonthCalendar)) {
    // The calendar is a native widget: it takes the key as the window system
    // gives it.
    int qtKey = 0;
    switch (key) {
      case VK_PRIOR: qtKey = Qt::Key_PageUp; break;
      case VK_NEXT: qtKey = Qt::Key_PageDown; break;
      case VK_UP: qtKey = Qt::Key_Up; break;
      case VK_DOWN: qtKey = Qt::Key_Down; break;
      case VK_HOME: qtKey = Qt::Key_Home; break;
      case VK_END: qtKey = Qt::Key_End; break;
      case VK_LEFT: qtKey = Qt::Key_Left; break;
      case VK_RIGHT: qtKey = Qt::Key_Right; break;
      default: break;
    }
    if (QWidget* w = FPopupMonthCalendar->NativeWidget()) {
      // The key goes to the calendar's inner item view if it has one, then to its focus proxy,
      // then to the widget itself. Of the modifiers only Ctrl is passed on.
      QWidget* target = w->focusProxy() ? w->focusProxy() : w;
      if (QWidget* child = w->findChild<QAbstractItemView*>()) target = child;
      QKeyEvent press(QEvent::KeyPress, qtKey, shift.Contains(ssCtrl) ? Qt::ControlModifier : Qt::NoModifier);
      QApplication::sendEvent(target, &press);
    }
    return true;
  }
  // With nothing chosen in the pick list, the first key just chooses the first item; it does not
  // move from there.
  if (FActiveList == FPickList && FPickList->ItemIndex() < 0 && FPickList->Count() > 0)
    FPickList->SetItemIndex(0);
  else
    FActiveList->Perform(Message.Msg, Message.WParam, Message.LParam);
  // The list has moved by now, so the editor's text is made to follow the new selection. For pick
  // lists an unchanged item is not stored again.
  if (IsLookupEditStyleEh(FEditStyle) && FDataList) {
    StoreText(FDataList->SelectedItem());
    SelectAll();
  } else if (IsPickListEditStyleEh(FEditStyle) && FPickList && FPickList->ItemIndex() >= 0) {
    const String item = FPickList->Items()->Strings(FPickList->ItemIndex());
    if (item != Text()) {
      StoreText(item);
      SelectAll();
    }
  }
  return true;
}

void TDBAxisGridInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR: {
      const bool isChar = Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR;
      // A key-down that was used up here is still followed by its character message. FSkipChar
      // swallows that one character: Enter closes the list on key-down, and the character 13
      // behind it must not reach the cell as well.
      if (isChar && FSkipChar) {
        FSkipChar = false;
        return;
      }
      // A new key-down makes an old mark stale; without this reset it would eat the character of
      // the next key typed.
      if (!isChar) FSkipChar = false;
      if (IsListEditStyleEh(FEditStyle) || CanDropCalculator()) {
        Word key = Word(Message.CharCode());
        if (!isChar) {
          const Word pressed = key;
          DoDropDownKeys(key, KeyboardStateToShiftState());
          // DoDropDownKeys sets the key to zero when it has used it, so the original code is kept
          // in pressed to tell whether Enter or Escape is the one whose character must be skipped.
          if (key == 0) {
            FSkipChar = pressed == VK_RETURN || pressed == VK_ESCAPE;
            return;
          }
        }
        TAxisBarEh* bar = GetAxisBar();
        // The list opens before the character is handled. ListKeyRoute turns characters down,
        // except for the calculator's, so this one goes on to KeyPress and is completed with the
        // list already showing.
        if (isChar && !FListVisible && TEditPlumbingEh::IsTextChar(QChar(key)) && bar && bar->AutoDropDown())
          DropDown();
        if (FListVisible && FActiveList && ListKeyRoute(Message)) return;
      }
      if (MRUListDroppedDown() && FMRUListControl) {
        const Word key = Word(Message.CharCode());
        const TShiftState shift = KeyboardStateToShiftState();
        if (!isChar &&
            (((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !shift.Contains(ssAlt)) ||
             ((key == VK_HOME || key == VK_END) && shift.Contains(ssCtrl)))) {
          // Nothing chosen yet: the first key chooses the first entry.
          if (FMRUListControl->ItemIndex() < 0 && FMRUListControl->Count() > 0)
            FMRUListControl->SetItemIndex(0);
          else
            FMRUListControl->Perform(Message.Msg, Message.WParam, Message.LParam);
          return;
        }
        // Enter takes the chosen recent entry and Escape gives up; either way the character that
        // follows is swallowed.
        if (!isChar && (key == VK_RETURN || key == VK_ESCAPE)) {
          MRUListCloseUp(this, key == VK_RETURN);
          FSkipChar = true;
          return;
        }
      }
      break;
    }
    case WM_PASTE: {
      TCustomDBAxisGridEh* grid = GetGrid();
      TAxisBarEh* bar = GetAxisBar();
      // Unmasked text is pasted by PasteText under the column's rules, and a paste that is not
      // allowed ends here. Masked text keeps the inherited paste.
      if (grid && bar && !IsMasked()) {
        if (grid->AllowedOperationUpdate() && bar->CanModify(false)) PasteText(Clipboard()->AsText());
        return;
      }
      break;
    }
    case WM_CUT:
    case WM_CLEAR:
      // In a column limited to its list, cutting part of the text would leave a remainder that may
      // not be in the list, so only a cut or clear of the whole text goes through.
      if (TAxisBarEh* bar = GetAxisBar();
          bar && bar->LimitTextToListValues() && !(SelStart() == 0 && SelLength() == int(Text().size())))
        return;
      break;
    default: break;
  }
  TInplaceEdit::WndProc(Message);
}

// ---- key down ---------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::DeleteKey() {
  // KeyDown calls this after checking the grid and column, which are used here without a test.
  // With the whole text selected the value is cleared; otherwise part of the text is deleted and
  // the list is searched for the rest. Empty text counts as wholly selected, since 0 equals 0.
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  const String text = Text();
  if (SelStart() == 0 && SelLength() == int(text.size())) {
    if (!bar->CanModify(true)) return;
    if (IsLookupEditStyleEh(FEditStyle)) {
      std::vector<TField*> keys;
      if (TDataSet* ds = grid->DataLink()->DataSet()) ds->GetFieldList(keys, bar->LookupParams()->KeyFieldNames());
      // A data list column has no key fields to ask. For the others there must be at least one key
      // field, and all of them must be modifiable, before the key is set to null.
      if (bar->GetBarType() == ctDataList || (!keys.empty() && FieldsCanModify(keys))) {
        grid->DataLink()->Edit();
        grid->DataLink()->Modified();
        grid->SetEditKeyValue(Null());
        StoreText(String());
        // The open list is brought into line as well: no row is chosen, and an automatic filter is
        // loosened to the empty text.
        if (FDataList) FDataList->SetKeyValue(Null());
        if (FListVisible && bar->DropDownBox()->ListSourceAutoFilter()) RefilterDropDownBoxListSource(String());
      }
    } else if (bar->GetBarType() == ctKeyPickList) {
      StoreText(String());
    }
    return;
  }
  // Deleting part of the text may leave something outside the list, so it is done only if the
  // column has a handler for such text.
  if (!bar->OnNotInList) return;
  if (bar->CanModify(true)) {
    String rest;
    const int start = SelStart();
    DeleteSeletedText(rest);
    // Without a selection the character after the caret goes: "abcd" with the caret at 1 becomes
    // "acd". At the end of the text nothing is removed.
    if (SelLength() == 0 && start < int(rest.size())) rest.remove(start, 1);
    FSettingText = true;
    SetText(rest);
    FSettingText = false;
    SetSelStart(start);
    SetSelLength(0);
  }
  // The search comes first, because the key read from the grid on the next line should belong to
  // the shortened text.
  LocateListText();
  if (FDataList) FDataList->SetKeyValue(GetGrid()->EditKeyValue());
  if (FPickList) FPickList->SetItemIndex(bar->LocatePickList(Text(), true));
}

void TDBAxisGridInplaceEdit::BackspaceKey(Word& Key, TShiftState) {
  TAxisBarEh* bar = GetAxisBar();
  if (bar->LimitTextToListValues()) {
    // Only the caret moves.
    const int caret = SelLength() > 0 ? SelStart() : std::max(0, SelStart() - 1);
    SetSelStart(caret);
    SetSelLength(0);
    Key = 0;
    // Key is zeroed to stop the key-down, and the mark stops the Backspace character that would
    // otherwise follow and edit the text a second time.
    FSkipChar = true;
    return;
  }
  const TAxisBarEhType type = bar->GetBarType();
  // For the remaining list types Key is left as it is, which tells KeyDown to carry on.
  if (type != ctLookupField && type != ctKeyPickList) return;
  String text;
  int caret = SelStart();
  DeleteSeletedText(text);
  // A selection has already been cut out above; without one the character before the caret goes,
  // so "abc" with the caret at 2 becomes "ac" with the caret at 1.
  if (SelLength() == 0 && caret > 0) {
    text.remove(caret - 1, 1);
    --caret;
  }
  GetGrid()->DataLink()->Edit();
  FSettingText = true;
  SetText(text);
  FSettingText = false;
  SetSelStart(caret);
  SetSelLength(0);
  LocateListText();
  if (FDataList) FDataList->SetKeyValue(GetGrid()->EditKeyValue());
  // The filter uses only the text before the caret, as that is the part the user typed.
  if (FListVisible && bar->DropDownBox()->ListSourceAutoFilter()) RefilterDropDownBoxListSource(text.left(caret));
  Key = 0;
  FSkipChar = true;
}

void TDBAxisGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  if (!grid || !bar) {
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  // Shift can hold other states too, such as mouse buttons; they are masked out so that the
  // comparisons below see just these three keys.
  const TShiftState mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  const TAxisBarEhType type = bar->GetBarType();
  // Ctrl+Enter stands for a click on the button in these styles, and the character it produces is
  // skipped.
  if (Key == VK_RETURN && mods == TShiftState{ssCtrl} && (FEditStyle == esEllipsis || FEditStyle == esDropDown)) {
    FSkipChar = true;
    grid->EditButtonClick();
    Key = 0;
    return;
  }
  // Delete must not reach the plain edit in these columns: it would change the text without
  // touching the key or the list selection behind it.
  if (Key == VK_DELETE && mods.Empty() &&
      (type == ctLookupField || type == ctKeyPickList || (type == ctPickList && bar->LimitTextToListValues())) &&
      bar->CanModify(false)) {
    DeleteKey();
    Key = 0;
    return;
  }
  if (Key == VK_BACK && IsListColumnType(type)) {
    BackspaceKey(Key, Shift);
    // A zero Key means Backspace was dealt with; otherwise the checks below still apply.
    if (Key == 0) return;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && FWordWrap && grid->Options().Contains(goAlwaysShowEditorEh) == false) {
    // Between the lines of a wrapped text the arrows stay in the editor.
    const bool all = SelStart() == 0 && SelLength() == int(Text().size());
    if (!all) return;
  }
  TSpecRowEh* spec = bar->DropDownSpecRow();
  // The shortcut of the special row enters that row's text and key as if it had been picked. The
  // key is used up even when the column then refuses the change.
  if (spec && spec->Visible() && IsLookupEditStyleEh(FEditStyle) && spec->ShortCut() != 0 &&
      spec->ShortCut() == ShortCut(Key, Shift) && bar->CanModify(false)) {
    if (bar->CanModify(true)) {
      StoreText(spec->CellText(0));
      grid->SetEditKeyValue(spec->Value());
      if (FDataList) FDataList->SetKeyValue(spec->Value());
      SelectAll();
    }
    Key = 0;
    return;
  }
  // A button's shortcut goes through the same press and click as the mouse, so its events, menu,
  // form and default action all run. The auto-repeat answer is dropped, because no mouse button is
  // being held.
  if (TEditButtonEh* button = GetEditButtonByShortCut(ShortCut(Key, Shift))) {
    if (ButtonsBox())
      if (TEditButtonControlEh* control = ButtonsBox()->ControlOfButton(button)) {
        bool autoRepeat = false;
        control->EditButtonDown(false, autoRepeat);
        control->Click();
      }
    Key = 0;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TDBAxisGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  FSkipChar = false;
  // The code is kept because the inherited handler may change Key. The list gets a copy of its
  // own, so it can't alter the caller's key either.
  const Word key = Key;
  TInplaceEdit::KeyUp(Key, Shift);
  if (key == VK_CONTROL && IsLookupEditStyleEh(FEditStyle) && FListVisible && FDataList) {
    Word k = key;
    FDataList->KeyUp(k, Shift);
  }
}

void TDBAxisGridInplaceEdit::KeyPress(QChar& Key) {
  TAxisBarEh* bar = GetAxisBar();
  TField* field = bar ? bar->GetField() : nullptr;
  // Both the point and the comma give the decimal separator in numeric fields: where it is a
  // comma, typing "1.5" enters "1,5".
  if (field && dynamic_cast<TNumericField*>(field) && (Key == QLatin1Char('.') || Key == QLatin1Char(',')))
    Key = FormatSettings.DecimalSeparator;
  if (Key == QChar(0x16)) {
    // Ctrl+V: the column's rules decide what is pasted.
    Perform(WM_PASTE, 0, 0);
    Key = QChar();
    return;
  }
  if (!Key.isNull() && bar) {
    String s(Key);
    // DBCSKeyPress empties the string when it has dealt with the character itself; the inherited
    // handler must then not type it again.
    DBCSKeyPress(s);
    if (s.isEmpty()) Key = QChar();
  }
  if (Key == QChar(10) && !FWordWrap) Key = QChar();
  if (Key.isNull()) return;
  // Noted before the inherited call, which may change the text. Only a Backspace in a cell that
  // was already empty opens the recent entries, not the one that deletes the last character.
  const bool wasEmpty = Text().isEmpty();
  TInplaceEdit::KeyPress(Key);
  if (Key == QChar(8) && wasEmpty && FMRUList && FMRUList->Active() && Showing() && !FListVisible) {
    MRUListDropDown();
    Key = QChar();
  }
}

bool TDBAxisGridInplaceEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The wheel is reported as handled while a list is down, so it can't scroll the grid away
  // beneath it.
  if (FListVisible) return true;
  return TInplaceEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TDBAxisGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Shift.Contains(ssDouble)) return;
  TAxisBarEh* bar = GetAxisBar();
  // A double click steps by 1, or by -1 with Shift; the column's Increment is not used here.
  if (bar && bar->DblClickNextVal() && bar->CanModify(true)) StepFieldValue(Shift.Contains(ssShift) ? -1 : 1);
}

// ---- completion -------------------------------------------------------------------------------

bool TDBAxisGridInplaceEdit::CompleteLookup(const String& Candidate, int, const String& Tail, bool& Taken) {
  // Searches the lookup list for a row whose list field begins with Candidate, and makes its text
  // and key the cell's. Returns whether a row was found; Taken becomes true in either case. The
  // callers have checked that the lookup data set exists and is active.
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  TDataSet* list = bar->UsedLookupDataSet();
  const String listField = bar->GetDropDownBoxListField();
  Taken = true;
  // The exact case is tried first, so with both "de Boer" and "De Boer" in the list, typing "De"
  // finds the second even when the column ignores case.
  bool found = list->Locate(listField, Candidate, TLocateOptions{loPartialKey});
  if (!found && bar->CaseInsensitiveTextSearch())
    found = list->Locate(listField, Candidate, TLocateOptions{loPartialKey, loCaseInsensitive});
  // Left before the record is put into edit, so a character that fits no list value changes
  // nothing.
  if (!found && bar->LimitTextToListValues()) return false;
  TAxisGridDataLinkEh* link = grid->DataLink();
  link->Edit();
  if (!link->Editing()) return false;
  const bool autoFilter = FListVisible && bar->DropDownBox()->ListSourceAutoFilter();
  TDataSet* filtered =
      autoFilter && bar->DropDownBox()->ListSource() ? bar->DropDownBox()->ListSource()->DataSet() : nullptr;
  // Controls stay disabled until the method returns, so the filtering at the end does not show its
  // intermediate steps; the guard enables them again on each way out.
  if (filtered) filtered->DisableControls();
  const auto enable = ScopeExit([&] {
    if (filtered) filtered->EnableControls();
  });
  link->Modified();
  Variant key = Null();
  String text;
  // Text and key are read while the list stands on the found row, since the filtering further down
  // may move it. A data list column has no separate key, so the list field's own value serves.
  if (found) {
    text = list->FieldByName(listField)->Text();
    key = bar->GetBarType() == ctDataList ? list->FieldByName(listField)->Value()
                                          : list->FieldValues(bar->LookupParams()->LookupKeyFieldNames());
  } else {
    // Nothing completes: the character goes in at the caret, the rest stays.
    text = Candidate + Tail;
  }
  FSettingText = true;
  SetText(text);
  FSettingText = false;
  if (found) {
    // "Be" found as "Berlin" puts the caret at 2 and selects the other 4 characters, so the next
    // character typed replaces the suggestion.
    SetSelStart(int(Candidate.size()));
    SetSelLength(int(text.size()) - int(Candidate.size()));
  } else {
    SetSelStart(int(Candidate.size()));
    SetSelLength(0);
  }
  grid->SetEditKeyValue(key);
  grid->SetGridEditText(text);
  if (FDataList) FDataList->SetKeyValue(key);
  if (filtered) RefilterDropDownBoxListSource(Candidate);
  return found;
}

bool TDBAxisGridInplaceEdit::CompletePickList(const String& Candidate, const String& Tail) {
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  // The pick list counterpart of CompleteLookup: an index below zero means no item matches
  // Candidate, and the result is true only when one does.
  const int index = bar->LocatePickList(Candidate, true);
  TAxisGridDataLinkEh* link = grid->DataLink();
  if (index < 0) {
    // A limited column keeps its text here. Any other takes the typed text as it is, with the tail
    // after the caret, a null key and no item chosen in the popup.
    if (bar->LimitTextToListValues()) return false;
    link->Edit();
    if (link->Editing()) link->Modified();
    const String text = Candidate + Tail;
    FSettingText = true;
    SetText(text);
    FSettingText = false;
    SetSelStart(int(Candidate.size()));
    SetSelLength(0);
    grid->SetEditKeyValue(Null());
    grid->SetGridEditText(text);
    if (FPickList) FPickList->SetItemIndex(-1);
    return false;
  }
  link->Edit();
  if (link->Editing()) link->Modified();
  const String item = bar->PickList()->Strings(index);
  FSettingText = true;
  SetText(item);
  FSettingText = false;
  // As with the lookup, the added part is selected: "G" completed to "Green" leaves the caret at 1
  // with 4 characters selected.
  SetSelStart(int(Candidate.size()));
  SetSelLength(int(item.size()) - int(Candidate.size()));
  grid->SetGridEditText(item);
  // The popup can hold fewer items than the column's pick list, so the index is checked before it
  // is used there.
  if (FPickList && index < FPickList->Count()) FPickList->SetItemIndex(index);
  return true;
}

void TDBAxisGridInplaceEdit::DBCSKeyPress(String& Key) {
  // Takes one typed character and either completes it against the column's list and empties Key,
  // or leaves Key for the inherited handler.
  if (Key.size() != 1) return;
  const QChar ch = Key.at(0);
  // Backspace edits the completion; other control characters (DEL among
  // them, which comes with the Delete key) are no text to complete.
  if (ch.unicode() != 8 && !TEditPlumbingEh::IsTextChar(ch)) return;
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  if (!grid || !bar) return;
  const String text = Text();
  const int selStart = std::min(SelStart(), int(text.size()));
  const String before = text.left(selStart);
  // The text as the edit window would type the character into it: over the
  // selection, and not past the cell's length (a beep then, and nothing
  // changes). Taken now: putting the record into edit below loads the
  // editor again.
  String typed = text;
  int caret = 0;
  const bool fits = ch.unicode() != 8 &&
                    TEditPlumbingEh::TypeCharIntoText(typed, SelStart(), SelLength(), MaxLength(), ch, caret, false);
  if (IsLookupEditStyleEh(FEditStyle) && bar->UsedLookupDataSet() && bar->UsedLookupDataSet()->Active() &&
      grid->AllowedOperationUpdate() && grid->CanEditModifyText()) {
    if (ch.unicode() == 8) {
      // The filter runs on what the text before the caret will be: with "abc", the caret at 3 and
      // no selection, it is "ab". With a selection only the selected part goes, so the text before
      // it is used unchanged.
      if (FListVisible && bar->DropDownBox()->ListSourceAutoFilter())
        RefilterDropDownBoxListSource(selStart > 0 && SelLength() == 0 ? before.left(selStart - 1) : before);
      if (bar->LimitTextToListValues()) Key.clear();
      return;
    }
    // With "Berlin" showing and "rlin" selected, typing "r" gives "Ber" with the caret at 3: "Ber"
    // is searched for and the tail is empty. Key is cleared even when nothing fitted, as the edit
    // must not type the character itself.
    bool taken = false;
    if (fits)
      CompleteLookup(typed.left(caret), caret, typed.mid(caret), taken);
    else
      MessageBeep(0);
    Key.clear();
    return;
  }
  const TAxisBarEhType type = bar->GetBarType();
  if ((type == ctPickList || type == ctKeyPickList) && grid->CanEditModifyText()) {
    if (ch.unicode() == 8) {
      // Backspace goes on to the plain edit only in a pick list column that accepts free text.
      if (bar->LimitTextToListValues() || type == ctKeyPickList) Key.clear();
      return;
    }
    if (fits)
      CompletePickList(typed.left(caret), typed.mid(caret));
    else
      MessageBeep(0);
    Key.clear();
  }
}

// ---- clipboard -----------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::PasteText(const String& Clip) {
  // WndProc has checked the grid, the column and the right to change before calling this. Columns
  // bound to a list look the pasted text up; the rest insert it at the selection.
  TCustomDBAxisGridEh* grid = GetGrid();
  TAxisBarEh* bar = GetAxisBar();
  const TAxisBarEhType type = bar->GetBarType();
  const bool limited = bar->LimitTextToListValues();
  const String text = Text();
  const int selStart = std::min(SelStart(), int(text.size()));
  const int selEnd = std::min(selStart + SelLength(), int(text.size()));
  const bool listPaste =
      type == ctLookupField || type == ctKeyPickList || ((type == ctPickList || type == ctDataList) && limited);
  if (!listPaste) {
    // An empty clipboard stops here, so it does not delete the selection.
    if (!EditCanModify() || Clip.isEmpty()) return;
    String add = bar->GetAcceptableEditText(Clip);
    add.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int limit = MaxLength();
    if (limit > 0) {
      // Selected text gives its room back: with a limit of 10 and 8 characters of which 3 are
      // selected, 5 may come in. The rest is cut off, and a limit of 0 means no limit.
      const int room = std::max(0, limit - (int(text.size()) - (selEnd - selStart)));
      add.truncate(room);
    }
    const String result = text.left(selStart) + add + text.mid(selEnd);
    TAxisGridDataLinkEh* link = grid->DataLink();
    link->Edit();
    if (link->Editing()) link->Modified();
    FSettingText = true;
    SetText(result);
    FSettingText = false;
    SetSelStart(selStart + int(add.size()));
    SetSelLength(0);
    grid->SetGridEditText(result);
    return;
  }
  // The whole resulting text is the search text, including what stood after the selection, so the
  // tail passed on is empty and the caret ends up behind all of it.
  const String candidate = text.left(selStart) + Clip + text.mid(selEnd);
  if ((type == ctLookupField || type == ctDataList) && bar->UsedLookupDataSet() && bar->UsedLookupDataSet()->Active()) {
    bool taken = false;
    if (!CompleteLookup(candidate, int(candidate.size()), String(), taken) && limited) return;
    return;
  }
  if (!grid->CanEditModifyText()) return;
  CompletePickList(candidate, String());
}
