#include "dbcontrols/DBEditEh.h"

#include "controls/LibraryBase.h"

// The recent-entries drop-down of the edit box: typing drops it down with the
// entries that begin with the text, typing on narrows it, erasing the text
// closes it; Enter takes the selected entry, Esc closes it.

void TCustomDBEditEh::UserChange() {
  // The text of an empty mask counts as no text.
  const String blank =
      IsMasked() ? TEditMask(EditMask()).TextFromEditText(TEditMask(EditMask()).EmptyEditText()) : String();
  const String text = GetText();
  if (FMRUList->DroppedDown() && text == blank) {
    FMRUList->CloseUp(false);
  } else if (FMRUList->Active() && Showing() && !FDroppedDown && text != blank && Focused()) {
    FMRUList->DropDown();
  }
}

void TCustomDBEditEh::FilterMRUItem(const String& AText, bool& Accept) {
  const String text = GetText();
  const String head = AText.left(text.size());
  Accept = FMRUList->CaseSensitive() ? NlsCompareStr(head, text) == 0 : NlsCompareText(head, text) == 0;
  if (FMRUList->OnFilterItem) FMRUList->OnFilterItem(FMRUList.get(), Accept);
}

void TCustomDBEditEh::MRUListDropDown() {
  if (!FMRUList->FilterItemsTo(FMRUListItems.get(), GetText())) {
    MRUListCloseUp(false);
    return;
  }
  if (FMRUList->DroppedDown()) {
    if (FMRUListItems->Count() == 0) {
      MRUListCloseUp(false);
      return;
    }
    FMRUSelectedIndex = std::min(FMRUSelectedIndex, FMRUListItems->Count() - 1);
    ShowMRUListControl();
    return;
  }
  if (FMRUListItems->Count() == 0) return;
  FMRUSelectedIndex = -1;
  ShowMRUListControl();
  FMRUList->SetDroppedDown(true);
}

void TCustomDBEditEh::MRUListCloseUp(bool Accept) {
  if (!FMRUList->DroppedDown()) return;
  HideMRUListControl();
  FMRUList->SetDroppedDown(false);
  const int index = MRUListSelectedIndex();
  if (Accept && !FReadOnly && FDataLink->Edit() && index >= 0 && index < FMRUListItems->Count()) {
    InternalSetText(FMRUListItems->Get(index));
    if (Focused()) SelectAll();
  }
  FMRUSelectedIndex = -1;
}
