/*
 * Keeps a list of recently entered texts, the newest last, and copies those that match a typed
 * beginning into another list. Add moves a repeated text to the end, and trimming to the limit
 * takes entries from the front, where the oldest stand. Opening and closing a drop-down is left to
 * the event handlers.
 */
#include "controls/MRUList.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Controls.h"

std::function<bool()> MRUKeyPressWaiting = [] {
  TMsg msg;
  return PeekMessage(msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
};

TMRUListEh::TMRUListEh(TPersistent* AOwner) : FItems(std::make_unique<TStringList>()), FOwner(AOwner) {}

void TMRUListEh::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (OnActiveChanged) OnActiveChanged(this);
}

void TMRUListEh::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TMRUListEh::SetLimit(int Value) {
  Value = std::max(Value, 0);
  if (Value == FLimit) return;
  FLimit = Value;
  UpdateLimit();
}

void TMRUListEh::UpdateLimit() {
  while (FItems->Count() > FLimit) FItems->Delete(0);
}

void TMRUListEh::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TMRUListEh*>(Source)) {
    SetActive(src->Active());
    FItems->Assign(src->Items());
    SetLimit(src->Limit());
    SetRows(src->Rows());
    SetCaseSensitive(src->CaseSensitive());
    return;
  }
  TPersistent::Assign(Source);
}

void TMRUListEh::Add(const String& S) {
  // A text of blanks and control characters only is no entry.
  if (std::all_of(S.begin(), S.end(), [](QChar c) { return c.unicode() <= 32; })) return;
  int found = -1;
  for (int i = 0; i < FItems->Count() && found < 0; ++i) {
    const String& item = FItems->Get(i);
    if (CaseSensitive() ? item == S : AnsiSameText(item, S)) found = i;
  }
  if (found >= 0) {
    // With a limit of 3, adding d to a, b, c leaves b, c, d; adding b then gives c, d, b. A match
    // found without regard to case keeps its stored spelling.
    FItems->Move(found, FItems->Count() - 1);
    return;
  }
  FItems->Add(S);
  UpdateLimit();
}

bool TMRUListEh::FilterItemsTo(TStrings* FilteredItems, const String& MaskText) {
  TUpdateLock lock(FilteredItems);
  FilteredItems->Clear();
  const qsizetype n = MaskText.size();
  for (int i = 0; i < FItems->Count(); ++i) {
    // An empty mask matches every item, since left(0) is empty too; OnFilterItem can still reject
    // it.
    const String head = FItems->Get(i).left(n);
    bool accept = CaseSensitive() ? AnsiCompareStr(head, MaskText) == 0 : AnsiCompareText(head, MaskText) == 0;
    if (OnFilterItem) OnFilterItem(this, accept);
    if (accept) FilteredItems->Add(FItems->Get(i));
    // Checked at items 0, 100, 200 and so on; false tells the caller that FilteredItems may hold
    // only part of the matches.
    if (i % 100 == 0 && CancelIfKeyInQueue() && MRUKeyPressWaiting && MRUKeyPressWaiting()) return false;
  }
  return true;
}

void TMRUListEh::DropDown() {
  if (OnSetDropDown) OnSetDropDown(this);
}

void TMRUListEh::CloseUp(bool Accept) {
  if (OnSetCloseUp) OnSetCloseUp(this, Accept);
}

RTL_CLASS_IMPL(TMRUListEh)
