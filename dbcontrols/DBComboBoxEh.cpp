/*
 * Runs an edit box with a drop-down list in one of two modes. When KeyItems has lines, the value
 * is a key and the box shows the item on the same line; otherwise the text itself is the value and
 * the item index is looked up from it. DataChanged brings field data in, while typing, arrow keys,
 * the wheel and the list pick a line through InternalSetItemIndex, and InternalUpdatePostData
 * hands the key or text to the data link. FItemIndex, FVarValue and the displayed text must agree,
 * and FItemsCount, refreshed by UpdateItems on each list change, bounds the index.
 */
#include "dbcontrols/DBComboBoxEh.h"

#include "controls/DropDownForm.h"
#include "controls/LibraryBase.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QWidget>

TCustomDBComboBoxEh::TCustomDBComboBoxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner), FItems(std::make_unique<TStringList>()), FKeyItems(std::make_unique<TStringList>()) {
  RecreateEditButton();
  // Shown texts are found in any case, but keys must match exactly: "a" and "A" can be two
  // different keys.
  FItems->SetCaseSensitive(false);
  FKeyItems->SetCaseSensitive(true);
  // Both lists report their changes here, so code that edits them directly still refreshes the
  // count, the mode and the index.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  FKeyItems->OnChange = [this](TObject*) { KeyItemsChanged(); };
  FDropDownBox.reset(CreateDropDownBox());
  FDropDownBox->SetRows(7);
}

TCustomDBComboBoxEh::~TCustomDBComboBoxEh() {
  // The lists outlive this body, so the handlers are detached first; a late change must not call
  // into a control that is being destroyed.
  FItems->OnChange = nullptr;
  FKeyItems->OnChange = nullptr;
}

// ---- lists and modes -------------------------------------------------------------

void TCustomDBComboBoxEh::UpdateItems() {
  FItemsCount = FItems->Count();
  FKeyBased = false;
  if (FKeyItems->Count() > 0) {
    FKeyBased = true;
    // Only lines that have both a text and a key count: 5 items with 3 keys give 3 usable rows,
    // and the last two texts can't be chosen.
    FItemsCount = std::min(FItems->Count(), FKeyItems->Count());
    SetEditTextDirect(String());
  }
  // The default of LimitTextToListValues depends on whether there are keys, so a list change can
  // also change whether the window takes typing.
  UpdateControlReadOnly();
}

void TCustomDBComboBoxEh::ItemsChanged() {
  UpdateItems();
  UpdateItemIndex();
  ResetMaxLength();
}

// Adding the first key or removing the last one switches the mode, and the same field value then
// has to be shown in another way, hence the reset at the end.
void TCustomDBComboBoxEh::KeyItemsChanged() {
  UpdateItems();
  UpdateItemIndex();
  ResetMaxLength();
  DataLink()->Reset();  // the field is read again
}

// With keys, a free text has no key to store, so typing is limited to the list unless an
// OnNotInList handler is there to deal with such texts.
bool TCustomDBComboBoxEh::DefaultLimitTextToListValues() const { return FKeyItems->Count() > 0 && !FOnNotInList; }

bool TCustomDBComboBoxEh::LimitTextToListValues() const {
  return FLimitTextToListValuesStored ? FLimitTextToListValues : DefaultLimitTextToListValues();
}

// The first assignment counts as stored even when it equals the current default; from then on the
// value no longer follows the key list.
void TCustomDBComboBoxEh::SetLimitTextToListValues(bool Value) {
  if (FLimitTextToListValuesStored && Value == FLimitTextToListValues) return;
  FLimitTextToListValuesStored = true;
  FLimitTextToListValues = Value;
  UpdateControlReadOnly();
}

void TCustomDBComboBoxEh::SetLimitTextToListValuesStored(bool Value) {
  if (Value == FLimitTextToListValuesStored) return;
  FLimitTextToListValuesStored = Value;
  // Either way the explicit value is replaced by the default of this moment. Turning Stored on
  // therefore freezes that default, while turning it off lets it follow the key list again.
  FLimitTextToListValues = DefaultLimitTextToListValues();
  UpdateControlReadOnly();
}

void TCustomDBComboBoxEh::GetItemsList() {
  // The event fills the list on demand: it is raised only while Items is empty, and again at the
  // next need if the handler added nothing.
  if (FItems->Count() == 0 && OnGetItemsList) OnGetItemsList(this);
}

// ---- value, text and item index -----------------------------------------------------

void TCustomDBComboBoxEh::DataChanged() {
  if (TField* f = Field()) {
    Variant value;
    bool handled = false;
    if (OnGetFieldData) OnGetFieldData(this, value, handled);
    // In key mode the lookup needs the stored text, not the display text, even without focus. In
    // text mode the raw text is used only while the user can edit it.
    const bool editText = (IsFocused() && DataLink()->CanModify()) || FKeyBased;
    // A value supplied by the handler skips the field's alignment, mask and length, but is still
    // taken as a key when the mode is key based.
    if (!handled) {
      value = editText ? f->Text() : f->DisplayText();
      ApplyAlignment();
      if (!AssignedValues().Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(f->EditMask());
      // The field's size limits typing only when no limit is set yet. In key mode the typed text
      // is a caption, which may well be longer than the key the field holds.
      const bool stringField = f->DataType() == ftString || f->DataType() == ftWideString;
      if (stringField && MaxLength() == 0 && !FKeyBased) SetMaxLength(f->Size());
    }
    const String text = VarToStrEh(value);
    if (editText)
      InternalSetValue(text);
    else
      SetEditTextDirect(text);
  } else if (DataIndepended()) {
    if (!AssignedValues().Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(String());
    if (FKeyBased)
      InternalSetValue(DataLink()->DataIndependentValue());
    else
      SetEditTextDirect(VarToStrEh(DataLink()->DataIndependentValue()));
  } else {
    if (!AssignedValues().Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(String());
    SetEditTextDirect(String());
  }
  UpdateControlReadOnly();
  // Comes last, since showing the texts above is loading, not a user's edit.
  SetModified(false);
}

void TCustomDBComboBoxEh::InternalSetValue(const Variant& AValue) {
  if (!FKeyBased) {
    TCustomDBEditEh::InternalSetValue(AValue);
    UpdateItemIndex();
    return;
  }
  // The value is kept even if no line has this key. With keys "1", "2" and items "New", "Paid",
  // the value 2 gives index 1 and "Paid"; the value 9 gives index -1 and an empty text, yet
  // GetVariantValue still returns 9.
  FVarValue = AValue;
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    // The base method is called by name because this class's InternalSetText ignores a text that
    // isn't in Items, and would leave the old caption in place.
    TCustomDBEditEh::InternalSetText(String());
    FItemIndex = -1;
  } else {
    const int i = FKeyItems->IndexOf(VarToStrEh(AValue));
    FItemIndex = i >= 0 && i < FItemsCount ? i : -1;
    TCustomDBEditEh::InternalSetText(FItemIndex >= 0 ? FItems->Get(FItemIndex) : String());
  }
  UpdateImageIndex();
  UpdatePopupListboxItemIndex();
}

void TCustomDBComboBoxEh::InternalSetText(const String& AText) {
  if (!FKeyBased) {
    TCustomDBEditEh::InternalSetText(AText);
    UpdateItemIndex();
    return;
  }
  // A text that is in no line changes nothing.
  const int i = FItems->IndexOf(AText);
  if (i < 0 || i >= FItemsCount) return;
  // The index and the key are set along with the text, so that a caption assigned in code also
  // changes the value that will be written.
  FItemIndex = i;
  UpdateImageIndex();
  UpdatePopupListboxItemIndex();
  FVarValue = FKeyItems->Get(i);
  TCustomDBEditEh::InternalSetText(AText);
}

void TCustomDBComboBoxEh::InternalSetItemIndex(int Value) {
  // Returns without touching the text, so a caller that needs the item's exact spelling must set
  // it itself, as LocateStr does.
  if (Value == FItemIndex) return;
  // Must precede the range check: filling an empty list updates FItemsCount through ItemsChanged.
  GetItemsList();
  if (Value < 0 || Value >= FItemsCount) {
    FItemIndex = -1;
    FVarValue = Null();
  } else {
    FItemIndex = Value;
    if (FKeyBased) FVarValue = FKeyItems->Get(Value);
  }
  UpdateImageIndex();
  UpdatePopupListboxItemIndex();
  // Items may repeat. If setting the text leads to a lookup by text, "A", "B", "A" with index 2
  // would come back as 0, so the chosen index is kept and restored.
  const int index = FItemIndex;
  TCustomDBEditEh::InternalSetText(index >= 0 ? FItems->Get(index) : String());
  FItemIndex = index;
}

void TCustomDBComboBoxEh::SetItemIndex(int Value) {
  // The dataset must be in edit state before the value changes, because the new value is written
  // at once below.
  if (!DataIndepended())
    if (TDataSource* src = DataSource(); src && src->DataSet()) src->DataSet()->Edit();
  InternalSetItemIndex(Value);
  // If the write raises, the link reads the field again and the box doesn't keep a value the field
  // refused. Release cancels this after a successful write.
  auto reload = ScopeExit([this] { DataLink()->Reset(); });
  UpdateData();
  reload.Release();
}

void TCustomDBComboBoxEh::UpdateItemIndex() {
  const int i = FItems->IndexOf(GetText());
  // A match past the usable rows counts as no match, since it has no key; a miss is already -1.
  FItemIndex = i < FItemsCount ? i : -1;
  UpdatePopupListboxItemIndex();
  UpdateImageIndex();
}

void TCustomDBComboBoxEh::UpdatePopupListboxItemIndex() {
  // The popup gets its row count only when it is shown, so an index beyond its present rows is
  // skipped; ShowPopupListbox sets it again.
  if (FPopupListbox && FItemIndex < FPopupListbox->Count()) FPopupListbox->SetItemIndex(FItemIndex);
}

Variant TCustomDBComboBoxEh::GetVariantValue() const {
  return FKeyBased ? FVarValue : TCustomDBEditEh::GetVariantValue();
}

void TCustomDBComboBoxEh::Clear() {
  // Null goes through the value path, so the key, index and caption are emptied together.
  if (FKeyBased)
    SetValue(Null());
  else
    TCustomDBEditEh::Clear();
}

TAlignment TCustomDBComboBoxEh::DefaultAlignment() const {
  return FKeyBased ? taLeftJustify : TCustomDBEditEh::DefaultAlignment();
}

bool TCustomDBComboBoxEh::IsValidChar(QChar InputChar) const {
  // In key mode the characters belong to a caption, not to the field's value: letters must pass
  // even when the field holds a number.
  return FKeyBased || TCustomDBEditEh::IsValidChar(InputChar);
}

void TCustomDBComboBoxEh::ResetMaxLength() {
  if (!FKeyBased) {
    TCustomDBEditEh::ResetMaxLength();
    return;
  }
  // Lifts a limit left from text mode, which could cut off captions longer than the field.
  if (MaxLength() > 0) SetMaxLength(0);
}

void TCustomDBComboBoxEh::InternalUpdatePostData() {
  // An unbound box in text mode has neither a field nor a key, so its edit text is what gets
  // stored.
  if (Field() || FKeyBased)
    DataLink()->SetText(VarToStrEh(Value()));
  else
    DataLink()->SetText(EditText());
}

void TCustomDBComboBoxEh::UpdateData() {
  // Raised before the write, also for an empty text without a line. In text mode a handler may add
  // the text to Items, and ItemsChanged then finds its index before the base class writes.
  if (FOnNotInList && FItemIndex == -1) {
    bool recheck = false;
    FOnNotInList(this, GetText(), recheck);
  }
  TCustomDBEditEh::UpdateData();
}

void TCustomDBComboBoxEh::UpdateControlReadOnly() {
  // Under LimitTextToListValues typing searches the list; the window itself
  // takes no text.
  if (LimitTextToListValues())
    TCustomMaskEdit::SetReadOnly(true);
  else
    TCustomDBEditEh::UpdateControlReadOnly();
}

void TCustomDBComboBoxEh::UpdateImageIndex() {
  int index = FItemIndex;
  // The line's own index is the default image index; the handler may replace it, and is also
  // called with -1 when no line is chosen.
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, FItemIndex, index);
  FDefaultItemIndex = index;
  TCustomDBEditEh::UpdateImageIndex();
}

void TCustomDBComboBoxEh::Change() {
  // In key mode the index isn't derived from the text: two lines "Smith" with keys 1 and 2 can be
  // told apart only by index.
  if (!FKeyBased) UpdateItemIndex();
  TCustomDBEditEh::Change();
}

// ---- searching -----------------------------------------------------------------------

bool TCustomDBComboBoxEh::LocateStr(const String& Str, bool PartialKey) {
  // The result tells whether the index changed, not whether a line was found: finding the current
  // line again returns false.
  const int old = FItemIndex;
  if (!EditCanModify()) return false;
  try {
    auto matches = [&](int i, bool ci) {
      const String item = FItems->Get(i);
      if (PartialKey) {
        if (item.size() < Str.size()) return false;
        const String head = item.left(Str.size());
        return ci ? NlsCompareText(head, Str) == 0 : head == Str;
      }
      return ci ? NlsCompareText(item, Str) == 0 : item == Str;
    };
    // The exact pass runs over the whole list first, so typing "ab" picks "ab" even when "AB"
    // stands above it; only then may case be ignored.
    int found = -1;
    for (int i = 0; i < FItemsCount && found < 0; ++i)
      if (matches(i, false)) found = i;
    for (int i = 0; i < FItemsCount && found < 0 && FCaseInsensitiveTextSearch; ++i)
      if (matches(i, true)) found = i;
    if (found >= 0) {
      InternalSetItemIndex(found);
      const String text = FItems->Get(found);
      // Needed when the found line was already current and InternalSetItemIndex did nothing: a
      // typed "pa" still has to become "Paris".
      if (GetText() != text) TCustomDBEditEh::InternalSetText(text);
      FItemIndex = found;
      // The completed tail is selected, the caret after the typed part.
      SetSelStart(int(text.size()));
      // The negative length selects backward from the end. For "Pa" completed to "Paris" it is 2 -
      // 5 = -3, so "ris" is selected and the next character replaces it.
      SetSelLength(int(Str.size()) - int(text.size()));
    } else if (!LimitTextToListValues()) {
      // Only free typing drops the line on a miss. Under the limit the line and its text stay, so
      // a key that leads nowhere has no effect.
      InternalSetItemIndex(-1);
    }
    return FItemIndex != old;
  } catch (const Exception&) {
    FItemIndex = old;
    return false;
  }
}

bool TCustomDBComboBoxEh::ProcessSearchStr(const String& Str) {
  if (!(DataIndepended() || Field()) || !EditCanModify()) return false;
  // A backspace shortens the search prefix, not the text. In "Paris" with "ris" selected the
  // length becomes -4, leaving "P" as the prefix for the next character; with everything selected,
  // it goes back to the last character only.
  if (Str == QStringLiteral("\b")) {
    // The selected tail grows by one character to the left; the text stays.
    const int n = int(GetText().size());
    const int len = SelLength();
    SetSelStart(n);
    SetSelLength(len == n ? -1 : -(std::abs(len) + 1));
    return false;
  }
  // The prefix is the text left of the selection plus the new input, so the completed tail from
  // the previous search is left out.
  const String s = GetText().left(SelStart()) + Str;
  GetItemsList();
  if (s.isEmpty()) return false;
  return LocateStr(s, true);
}

void TCustomDBComboBoxEh::TypeAndComplete(QChar Key) {
  // The character goes into the text as the edit window types it.
  if (!TEditPlumbingEh::TypeCharIntoText(this, Key)) return;
  const int caret = SelStart();
  const bool atEnd = caret == GetText().size() && SelLength() == 0;
  // Completing after a backspace would bring the deleted character straight back, and inside the
  // text it would get in the way, so here only a whole match counts.
  if (!atEnd || Key == QChar(8)) {
    GetItemsList();
    if (LocateStr(GetText(), false)) {
      SetSelStart(int(GetText().size()));
      // LocateStr moves the caret to the end; this brings it back to where the user typed. With
      // the caret at 2 in "Oslo" the length is 2 - 4 = -2.
      SetSelLength(caret - int(GetText().size()));
    }
  } else {
    // The character is already in the text and the caret is at its end, so an empty addition
    // searches for the whole text as a prefix.
    ProcessSearchStr(String());
  }
}

void TCustomDBComboBoxEh::PasteText() {
  const String text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  // Pasting works as fast typing: the clipboard text is added to the prefix and searched, and is
  // not inserted as it is.
  ProcessSearchStr(text);
}

void TCustomDBComboBoxEh::SelectNextValue(bool IsPrior) {
  if (!EditCanModify()) return;
  const int old = FItemIndex;
  int i = old;
  // Stops at both ends without wrapping. With 3 rows and nothing chosen, Up gives 2 and Down gives
  // 0; an empty list stays at -1.
  if (IsPrior) {
    if (i > 0)
      --i;
    else if (i == -1)
      i = FItemsCount - 1;
  } else if (i < FItemsCount - 1) {
    ++i;
  }
  if (i == old) return;
  InternalSetItemIndex(i);
  SelectAll();
}

// ---- keys and mouse --------------------------------------------------------------------

void TCustomDBComboBoxEh::KeyDown(Word& Key, TShiftState Shift) {
  // Enter with the list closed keeps the chosen item and moves on (a combo
  // of a field; a combo of its own, as a dialog's search text, leaves Enter
  // to the dialog's default button).
  if (Key == VK_RETURN && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !FListVisible && EnterMovesOn() &&
      !DataIndepended()) {
    Key = 0;
    SelectNextByEnter();
    return;
  }
  TCustomDBEditEh::KeyDown(Key, Shift);
  if (Key == 0) return;
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly() && !FListVisible) {
    // In a word-wrapped box the arrows are left to the text unless all of it is selected.
    if (WordWrap() && SelLength() != GetText().size()) return;
    if (!EditCanModify()) return;
    SelectNextValue(Key == VK_UP);
    Key = 0;
  } else if (Key == VK_DELETE && LimitTextToListValues()) {
    TField* f = Field();
    // Delete empties the value only where Null is allowed: an unbound box or a field that isn't
    // Required. The key is consumed in either case.
    if (((f && !f->Required()) || DataIndepended()) && !ReadOnly() && EditCanModify()) InternalSetValue(Null());
    Key = 0;
  } else if (Key == 'V' && Shift == TShiftState{ssCtrl} && LimitTextToListValues() && !ReadOnly()) {
    // Goes through WM_PASTE so that WndProc turns the paste into a list search, the same path as a
    // paste from elsewhere.
    Perform(WM_PASTE);
    Key = 0;
  }
}

void TCustomDBComboBoxEh::KeyPress(QChar& Key) {
  // Enter takes the item of the list and moves on, as with the list closed.
  if (KeyClosesPopup(Key, FListVisible, EnterMovesOn() && !DataIndepended())) return;
  TCustomDBEditEh::KeyPress(Key);
  if (Key.isNull()) return;
  const char16_t c = Key.unicode();
  const bool limit = LimitTextToListValues();
  if (c == 8 && limit && !ReadOnly()) {
    ProcessSearchStr(QStringLiteral("\b"));
    Key = QChar();
    return;
  }
  const bool typed = TEditPlumbingEh::IsTextChar(Key);
  if (typed) {
    // The list opens before the search, so the search result is already shown as its current row.
    if (FDropDownBox->AutoDrop() && !FListVisible) DropDown();
    if (limit && !ReadOnly()) {
      ProcessSearchStr(String(Key));
      // The key is cleared because the search has set the text; passed on, the character would be
      // handled a second time.
      Key = QChar();
      return;
    }
  }
  // Free typing in text mode completes the text from Items.
  if (!limit && c != 46 && (typed || c == 8) && !KeyboardStateToShiftState().Contains(ssCtrl)) {
    TypeAndComplete(Key);
    Key = QChar();
  }
}

bool TCustomDBComboBoxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos)) return true;
  // The value moves only with no modifier held and once the link has entered edit state; otherwise
  // the wheel is reported as not handled.
  if (!Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  SelectNextValue(false);
  return true;
}

bool TCustomDBComboBoxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos)) return true;
  if (!Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  SelectNextValue(true);
  return true;
}

void TCustomDBComboBoxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on a combo that keeps to its list drops the list down.
  if (LimitTextToListValues() && Enabled() && !FListVisible && PressDropsDown(Button, Shift, X, Y)) DropDown();
  TCustomDBEditEh::MouseDown(Button, Shift, X, Y);
}

void TCustomDBComboBoxEh::Click() {
  // A click on the box while its list is open closes it without taking a row. NoClickCloseUp
  // spares one click only, as it is reset right after.
  if (LimitTextToListValues() && FListVisible && !NoClickCloseUp()) CloseUp(false);
  SetNoClickCloseUp(false);
  TCustomDBEditEh::Click();
}

void TCustomDBComboBoxEh::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE:
      if (LimitTextToListValues()) {
        if (!QApplication::clipboard()->text().isEmpty()) {
          PasteText();
          return;
        }
      }
      break;
    default: break;
  }
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBComboBoxEh::CMWantSpecialKey(TMessage& Message) {
  const Word key = Message.CharCode();
  // Claims Enter and Esc while the list is open, so that they act on the list and don't reach the
  // dialog's default or cancel button.
  if ((FListVisible && (key == VK_RETURN || key == VK_ESCAPE)) ||
      (key == VK_RETURN && EnterMovesOn() && !DataIndepended())) {
    Message.Result = 1;
    return;
  }
  TCustomDBEditEh::CMWantSpecialKey(Message);
}

void TCustomDBComboBoxEh::WMKillFocus(TMessage& Message) {
  // Leaving the control drops the highlighted row; only an accepted close changes the value.
  if (FListVisible) CloseUp(false);
  TCustomDBEditEh::WMKillFocus(Message);
}

// ---- drop-down -------------------------------------------------------------------------

void TCustomDBComboBoxEh::EditButtonDownDefaultAction(TEditButtonEh* EditButton,
                                                      TEditButtonControlEh* EditButtonControl, bool TopButton, bool&,
                                                      bool& Handled) {
  StepOrDropDown(EditButton, EditButtonControl, TopButton, Handled, [this](bool Up) {
    if (!ReadOnly() && DataLink()->Edit()) SelectNextValue(Up);
  });
}

void TCustomDBComboBoxEh::DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                         bool& Handled) {
  DropDownFromButton(EditButton, EditButtonControl, Handled, [this, EditButton] {
    DropDown(EditButton);
    // Tells the helper whether the list really opened, as DropDown may end without showing it.
    return FListVisible;
  });
}

int TCustomDBComboBoxEh::GetItemsMaxWidth() const {
  const QFontMetrics fm(Font()->Handle());
  int w = 0;
  for (int i = 0; i < FItemsCount; ++i) w = std::max(w, fm.horizontalAdvance(FItems->Get(i)));
  w += 5;
  if (Images()) w += Images()->Width() + 4;
  return w;
}

int TCustomDBComboBoxEh::PopupListboxWidth() const {
  // A DropDownBox width of -1 fits the widest row, a positive one is taken as it is, and 0 follows
  // the control. The result is never narrower than the control: 80 set on a box 120 wide gives
  // 120.
  int w = Width();
  if (FDropDownBox->Width() == -1)
    w = GetItemsMaxWidth();
  else if (FDropDownBox->Width() > 0)
    w = FDropDownBox->Width();
  return std::max(w, Width());
}

int TCustomDBComboBoxEh::PopupListboxRowCount() const {
  return std::min(FDropDownBox->Rows(), std::max(0, FItemsCount));
}

void TCustomDBComboBoxEh::DropDown(TEditButtonEh* AEditButton) {
  if (FListVisible) return;
  bool marked = false;
  // Opened without a button, from the keyboard or code, the default button is shown pressed;
  // "marked" makes sure only a press made here is undone if no list appears.
  if (!AEditButton) {
    AEditButton = GetFirstDefaultActionEditButton();
    if (AEditButton) {
      SetEditButtonDroppedDown(AEditButton, GetEditButtonControlByEditButton(AEditButton));
      marked = true;
    }
  }
  // Runs before GetItemsList, so a handler may fill Items itself; OnGetItemsList is then asked
  // only if they are still empty.
  if (OnDropDown) OnDropDown(this);
  GetItemsList();
  FListVisible = ShowPopupListbox();
  if (!FListVisible && marked) SetEditButtonClosedUp();
}

void TCustomDBComboBoxEh::CloseUp(bool Accept) {
  if (!FListVisible) {
    TCustomDBEditEh::CloseUp(Accept);
    return;
  }
  // The row is read before hiding. The visible flag is cleared before the handlers run, so a
  // CloseUp called from one of them goes to the base class instead of closing the list twice.
  const int picked = PopupListboxItemIndex();
  HidePopupListbox();
  FListVisible = false;
  TCustomDBEditEh::CloseUp(Accept);
  if (OnClosingUp) OnClosingUp(this, Accept);
  // The picked row is taken only if the link enters edit state. With no current row, picked is -1
  // and accepting empties the value.
  if (Accept && !ReadOnly() && DataLink()->Edit()) {
    InternalSetItemIndex(picked);
    if (Focused()) SelectAll();
  }
  // The press that closed the list (it closes on any press outside itself)
  // does not open it again.
  if (HandleAllocated()) PostDropDownFormClosedMarker(DroppedDownButton());
  SetEditButtonClosedUp();
  if (OnCloseUp) OnCloseUp(this, Accept);
}

TPopupListboxEh* TCustomDBComboBoxEh::GetPopupListbox() {
  if (!FPopupListbox) {
    FPopupListbox = new TPopupListboxEh(this);
    FPopupListbox->SetVisible(false);
    FPopupListbox->SetCtl3D(true);
    // Asks to be told when the list is destroyed, so that Notification can clear the pointer
    // before it is used again.
    FPopupListbox->FreeNotification(this);
    FPopupListbox->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
      ListMouseUp(Sender, Button, Shift, X, Y);
    };
    FPopupListbox->OnGetImageIndex = [this](TObject*, int ItemIndex, int& ImageIndex) {
      if (OnGetItemImageIndex) OnGetItemImageIndex(this, ItemIndex, ImageIndex);
    };
  }
  return FPopupListbox;
}

void TCustomDBComboBoxEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDBEditEh::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupListbox) {
    FPopupListbox = nullptr;
    // Without this DropDown would return at once, believing a destroyed list to be still open.
    FListVisible = false;
  }
}

bool TCustomDBComboBoxEh::ShowPopupListbox() {
  TPopupListboxEh* list = GetPopupListbox();
  list->SetColor(GetPopupListboxColor());
  list->Font()->Assign(SelfPopupListboxFont());
  list->SetImageList(Images());
  int itemHeight = list->GetTextHeight();
  if (Images() && EditImage()->UseImageHeight() && itemHeight <= Images()->Height()) itemHeight = Images()->Height();
  list->SetItemHeight(itemHeight);
  // The list reads its texts from FItems, while the count keeps lines without a key out of sight.
  list->SetExtItems(FItems.get());
  list->SetCount(FItemsCount);
  list->SetItemIndex(FItemIndex < FItemsCount ? FItemIndex : -1);
  // An empty list still gets the height of one row. With 20 items and Rows at 7, it is 7 rows high
  // plus the border.
  const int rows = std::max(1, PopupListboxRowCount());
  list->SetBounds(list->Left(), list->Top(), PopupListboxWidth(), rows * itemHeight + list->GetBorderSize());
  TDropDownAlign align = FDropDownBox->Align();
  // In right-to-left layout the left and right sides are swapped; a centred list needs no change.
  if (UseRightToLeftAlignment()) {
    if (align == daLeft)
      align = daRight;
    else if (align == daRight)
      align = daLeft;
  }
  const TAlignment alignment = align == daRight ? taRightJustify : align == daLeft ? taLeftJustify : taCenter;
  const TPoint p = AlignDropDownWindow(this, list, alignment);
  ShowPopupWindow(list, Bounds(p.X, p.Y, list->Width(), list->Height()));
  // Once it has its rows, the list scrolls the current line into view.
  list->SetItemIndex(FItemIndex < FItemsCount ? FItemIndex : -1);
  // Cleared after the sizing above, so that HidePopupListbox sees only a resize made while the
  // list was open.
  list->SetSizeGripResized(false);
  return true;
}

void TCustomDBComboBoxEh::HidePopupListbox() {
  if (!FPopupListbox) return;
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FPopupListbox->HandleAllocated()) FPopupListbox->Handle()->hide();
  FPopupListbox->SetVisible(false);
  // A size the user dragged is kept in DropDownBox for the next opening; from then on the width is
  // a fixed number, even if it was -1 before.
  if (FPopupListbox->SizeGripResized()) {
    FDropDownBox->SetRows(FPopupListbox->RowCount());
    FDropDownBox->SetWidth(FPopupListbox->Width());
  }
}

int TCustomDBComboBoxEh::PopupListboxItemIndex() const { return FPopupListbox ? FPopupListbox->ItemIndex() : -1; }

void TCustomDBComboBoxEh::ListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FPopupListbox || !FPopupListbox->IsMouseUpCloseListbox()) return;
  // Releasing inside the rows accepts the current one; releasing outside them closes the list and
  // keeps the old value.
  CloseUp(PtInRect(FPopupListbox->ClientRect(), TPoint(X, Y)));
}

RTL_CLASS_IMPL(TDropDownBoxEh)
RTL_CLASS_IMPL(TCustomDBComboBoxEh)
RTL_CLASS_IMPL(TDBComboBoxEh)
