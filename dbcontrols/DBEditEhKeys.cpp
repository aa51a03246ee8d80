/*
 * Routes keyboard input and decides what the edit keeps for itself. The in-place holder sees
 * messages and keys first, then an open recent-entries list takes its keys in WndProc, and the
 * rest goes to the mask edit and the checks here. A Key set to 0 means it was used up, and each
 * step stops there. Keys that change the text first call the data link's Edit. The hint code shows
 * the whole text when it does not fit.
 */
#include "dbcontrols/DBEditEh.h"

#include "dbcontrols/DBEditEhInplace.h"
#include "dbcontrols/DBEditEhMRU.h"
#include "dbcontrols/DBEditEhPaintState.h"
#include "dbcontrols/DBEditEhRefusal.h"
#include "dbcontrols/ToolTipsWindow.h"
#include "platform/data/NumericFields.h"
#include "platform/ui/Form.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/WinApi.h"

#include <QWidget>

// Keys, special keys, the window procedure and hints of the edit box.

bool TCustomDBEditEh::CheckShortCutButton(Word& Key, TShiftState Shift) {
  // Runs the button as a mouse would, press and then click, and clears Key so that KeyDown goes no
  // further. A disabled button or one without a control leaves the key to others.
  TEditButtonEh* b = GetEditButtonByShortCut(ShortCut(Key, Shift));
  if (!b || !b->Enabled()) return false;
  TEditButtonControlEh* c = GetEditButtonControlByEditButton(b);
  if (!c) return false;
  bool autoRepeat = false;
  c->EditButtonDown(false, autoRepeat);
  c->Click();
  Key = 0;
  return true;
}

bool TCustomDBEditEh::TypesDecimals(const TField* F) {
  // Integer fields are numeric too, so they are excluded by name; KeyPress then leaves "." and ","
  // as typed for them.
  return dynamic_cast<const TNumericField*>(F) && !dynamic_cast<const TIntegerField*>(F);
}

String TCustomDBEditEh::LabelForMessages() const {
  TField* f = Field();
  // A display label equal to the field name says nothing new, so the visible control label is
  // tried before falling back to it.
  if (f && f->DisplayLabel() != f->FieldName()) return f->DisplayLabel();
  if (TControlLabelEh* label = ControlLabel(); label && label->Visible()) {
    const String caption = label->NameForMessages();
    if (!caption.isEmpty()) return caption;
  }
  return f ? f->DisplayName() : Name();
}

void TCustomDBEditEh::RefuseKey(QChar Key) { FRefusal->RefuseKey(Key); }
const String& TCustomDBEditEh::RefusedKeyText() const { return FRefusal->KeyText(); }
bool TCustomDBEditEh::ValueRefusedOnExit() const { return FRefusal->RefusedOnExit(); }

void TCustomDBEditEh::SelectNextByEnter() {
  TCustomForm* form = GetParentForm(this);
  if (form && form->Visible()) form->SelectNext(this, true, true);
}

void TCustomDBEditEh::KeyDown(Word& Key, TShiftState Shift) {
  if (IInplaceEditHolderEh* holder = FInplace->HolderIntf()) {
    holder->InplaceEditKeyDown(this, Key, Shift);
    if (Key == 0) return;
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (CheckShortCutButton(Key, Shift)) return;
  if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
    SelectAll();
    Key = 0;
    return;
  }
  // The base class and the shortcuts have had the key by now; only the switch to editing is
  // skipped.
  if (FReadOnly) return;
  // Delete sends no character, and KeyPress does not call Edit for Enter or Tab, so these keys
  // must start editing here.
  const bool editing = Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)) ||
                       (Key == VK_RETURN && WantReturns()) || (Key == VK_TAB && WantTabs());
  if (editing) FDataLink->Edit();
}

void TCustomDBEditEh::KeyPress(QChar& Key) {
  if (IInplaceEditHolderEh* holder = FInplace->HolderIntf()) {
    holder->InplaceEditKeyPress(this, Key);
    if (Key.isNull()) return;
  }
  // The typed character is kept because Key may be replaced below. A typed "," is tested by its
  // own code, while IsValidChar gets the separator that took its place.
  const char16_t c = Key.unicode();
  if (c == 27) {
    // Esc: the field's value again.
    FDataLink->Reset();
    SelectAll();
    Key = QChar();
    return;
  }
  // Enter without WantReturns and a line feed never reach the text.
  if ((c == 13 && !WantReturns()) || c == 10 || (c == 9 && !WantTabs())) {
    // The key goes straight to TWinControl, past the mask edit's own handling, and is then
    // dropped.
    TWinControl::KeyPress(Key);
    Key = QChar();
    return;
  }
  // Read before the base class handles the key, so a Backspace that removes the last character
  // does not count as one in an empty edit.
  const bool wasEmpty = GetText().isEmpty();
  // "." and "," typed into a number stand for the locale's decimal separator.
  if (!DataIndepended() && Field() && TypesDecimals(Field()) && TNumericField::IsDecimalPoint(Key))
    Key = FormatSettings.DecimalSeparator;
  TCustomMaskEdit::KeyPress(Key);
  if (Key.isNull()) return;
  // Characters below 32 are control codes and are not checked against the field.
  if (!DataIndepended() && Field() && c >= 32 && !IsValidChar(Key)) {
    RefuseKey(Key);
    Key = QChar();
    return;
  }
  // 8 is Backspace, 0x16 is Ctrl+V and 0x18 is Ctrl+X; they change the text although they are
  // below 32.
  if ((c == 8 || c == 0x16 || c == 0x18 || c >= 32) && !FReadOnly) FDataLink->Edit();
  // Backspace in an empty edit offers every recent entry.
  if (c == 8 && wasEmpty && FRecentEntries->DropDownAll()) Key = QChar();
}

void TCustomDBEditEh::KeyUp(Word& Key, TShiftState Shift) {
  if (IInplaceEditHolderEh* holder = FInplace->HolderIntf()) {
    holder->InplaceEditKeyUp(this, Key, Shift);
    if (Key == 0) return;
  }
  TCustomMaskEdit::KeyUp(Key, Shift);
}

UINT TCustomDBEditEh::DialogCode() const {
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
  if (WantTabs()) code |= DLGC_WANTTAB;
  if (WantReturns()) code |= DLGC_WANTALLKEYS;
  return code;
}

void TCustomDBEditEh::CMWantSpecialKey(TMessage& Message) {
  const Word key = Message.CharCode();
  // With an entry selected, Enter and Esc are claimed here so that they arrive in WndProc, which
  // closes the list, instead of acting on the form.
  if (FRecentEntries->DroppedDown() && MRUListSelectedIndex() >= 0 && (key == VK_RETURN || key == VK_ESCAPE)) {
    Message.Result = 1;
    return;
  }
  TCustomMaskEdit::CMWantSpecialKey(Message);
  if (Message.Result) return;
  // Esc is claimed only when there is a change for KeyPress to undo; otherwise the form may use
  // it.
  if ((key == VK_ESCAPE && Modified()) || (key == VK_RETURN && InplaceMode())) Message.Result = 1;
}

void TCustomDBEditEh::WndProc(TMessage& Message) {
  if (IInplaceEditHolderEh* holder = FInplace->HolderIntf()) {
    // A result other than 0 means the holder dealt with the message, so an old value must not be
    // mistaken for that.
    Message.Result = 0;
    holder->InplaceEditWndProc(this, Message);
    if (Message.Result != 0) return;
  }
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // While the recent entries are down, the list takes the moving keys.
      if (FRecentEntries->DroppedDown()) {
        const Word key = Message.CharCode();
        const TShiftState shift = KeyboardStateToShiftState();
        // Plain Home and End stay with the text caret, and Alt with an arrow is left for other
        // uses.
        const bool listKey =
            ((key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) && !shift.Contains(ssAlt)) ||
            ((key == VK_HOME || key == VK_END) && shift.Contains(ssCtrl));
        if (listKey) {
          MRUListKey(key);
          return;
        }
        if (key == VK_RETURN || key == VK_ESCAPE) {
          MRUListCloseUp(key == VK_RETURN);
          return;
        }
      }
      break;
    case WM_CUT:
    case WM_PASTE:
    case WM_UNDO:
      // A refused change drops the message before the window can touch the text.
      if (!EditCanModify()) return;
      break;
    case CM_DROPDOWNFORMCLOSEDEH: return;  // the pending-close marker only waits in the queue
    case CM_GETDATALINK: Message.Result = LRESULT(FDataLink.get()); return;
    default: break;
  }
  TCustomMaskEdit::WndProc(Message);
}

void TCustomDBEditEh::CMMouseEnter(TMessage& Message) {
  TCustomMaskEdit::CMMouseEnter(Message);
  FPaintState->SetMouseAboveControl(true);
  UpdateDrawBorder();
}

void TCustomDBEditEh::CMMouseLeave(TMessage& Message) {
  TCustomMaskEdit::CMMouseLeave(Message);
  FPaintState->SetMouseAboveControl(false);
  UpdateDrawBorder();
}

bool TCustomDBEditEh::CheckHintTextRect(int& TextWidth, int& TextHeight) {
  const TRect r = CalcEditRect();
  const int width = std::max(1, r.Width());
  TRect calc(0, 0, width, 0);
  unsigned flags = DT_CALCRECT | DT_NOPREFIX;
  if (WordWrap()) flags |= DT_WORDBREAK;
  // The bitmap only lends a canvas with the edit's font; DT_CALCRECT measures without drawing.
  TBitmap bmp(1, 1);
  bmp.Canvas()->Font()->Assign(Font());
  DrawText(bmp.Canvas(), GetText(), -1, calc, DrawTextBiDiModeFlagsReadingOnly() | flags);
  TextWidth = calc.Width();
  TextHeight = calc.Height();
  // In a rectangle 100 wide, a text of 98 fits and one of 99 gets the hint. With word wrap, it is
  // usually the height that decides.
  return TextWidth > width - 2 || TextHeight > r.Height();
}

void TCustomDBEditEh::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  int w = 0, h = 0;
  if (FTooltips && info && CheckHintTextRect(w, h)) {
    info->HintStr = GetText();
    info->HintPos = ClientToScreen(TPoint(0, Height()));
    info->HintWindowClass = TToolTipsWindow::StaticClass();
    info->HintData = Font();
    Message.Result = 0;
    return;
  }
  if (FTooltips && Hint().isEmpty()) {
    Message.Result = 1;  // the text fits: no hint
    return;
  }
  TCustomMaskEdit::CMHintShow(Message);
}

void TCustomDBEditEh::UpdateHintProcessing() {
  // Turning the tooltips off leaves ShowHint as it is, since ordinary hints may need it.
  if (FTooltips) SetShowHint(true);
}
