#include "platform/ui/std/RadioGroup.h"

#include "platform/rtl/ScopeGuard.h"

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->OnChange = [this](TObject*) { UpdateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  Destroying();
  FItems->OnChange = nullptr;
}

void TCustomRadioGroup::UpdateButtons() {
  {
    TValueRestorer updating(FUpdating, true);
    UpdateButtonList();
  }
  ArrangeButtons();
}

void TCustomRadioGroup::UpdateButtonList() {
  while (int(FButtons.size()) > FItems->Count()) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (int(FButtons.size()) < FItems->Count()) {
    auto* b = new TRadioButton(this);
    b->SetParent(this);
    const int index = int(FButtons.size());
    b->OnClick = [this, index](TObject*) {
      if (FUpdating) return;
      if (!CanModify()) {
        SetItemIndex(FItemIndex);
        return;
      }
      FItemIndex = index;
      Click();
    };
    FButtons.push_back(b);
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->SetCaption(FItems->Strings(int(i)));
    FButtons[i]->SetChecked(int(i) == FItemIndex);
  }
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
}

void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  const TRect r = [&] {
    TRect c(0, 0, Width(), Height());
    AdjustClientRect(c);
    return c;
  }();
  const int cols = std::max(1, FColumns);
  const int rows = (int(FButtons.size()) + cols - 1) / cols;
  const int colWidth = (r.Width() - 8) / cols;
  const int rowHeight = std::max(17, (r.Height() - 4) / std::max(1, rows));
  for (size_t i = 0; i < FButtons.size(); ++i) {
    const int col = int(i) / rows, row = int(i) % rows;
    FButtons[i]->SetBounds(r.Left + 6 + col * colWidth, r.Top + 2 + row * rowHeight, colWidth - 4,
                           std::min(rowHeight, 20));
  }
}

void TCustomRadioGroup::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  TValueRestorer updating(FUpdating, true);
  for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->SetChecked(int(i) == Value);
}

void TCustomRadioGroup::SetColumns(int Value) {
  FColumns = std::clamp(Value, 1, 16);
  ArrangeButtons();
}
