/*
 * Keeps one child radio button for each string of FItems, and the index of the checked one. A
 * change of the items runs UpdateButtons, which matches the buttons to the items and lays them
 * out; a new size, caption, font or column count only lays them out. The user's choice, by click
 * or arrow key, arrives in a button's OnClick, which asks CanModify, stores the index and clicks
 * the group. FUpdating mutes that handler while code sets the checks.
 */
#include "platform/ui/std/RadioGroup.h"

#include "platform/rtl/ScopeGuard.h"

#include <algorithm>

namespace {

// A button of the group paints no background of its own: the group's face
// shows through around its circle and caption.
class TGroupButton : public TRadioButton {
 public:
  explicit TGroupButton(TComponent* AOwner) : TRadioButton(AOwner) {}

 protected:
  void WMEraseBkgnd(TMessage& Message) override { Message.Result = 1; }
};

}  // namespace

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
  // Buttons are added and freed at the end only, so the index each OnClick captured stays its
  // button's position.
  while (int(FButtons.size()) > FItems->Count()) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (int(FButtons.size()) < FItems->Count()) {
    auto* b = new TGroupButton(this);
    b->SetParent(this);
    const int index = int(FButtons.size());
    b->OnClick = [this, index](TObject*) {
      if (FUpdating) return;
      // The button has already checked itself and unchecked its siblings; on a refusal
      // SetItemIndex puts the checks back to the stored index.
      if (!CanModify()) {
        SetItemIndex(FItemIndex);
        return;
      }
      FItemIndex = index;
      UpdateTabStops();
      Click();
    };
    FButtons.push_back(b);
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->SetCaption(FItems->Strings(int(i)));
    FButtons[i]->SetChecked(int(i) == FItemIndex);
  }
  // An index past the end of a shortened list becomes -1; the loop above has checked no button for
  // it.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // A button drops its tab stop when it is unchecked, so this must follow the checks: with none
  // checked, the first button gets a stop back.
  UpdateTabStops();
}

void TCustomRadioGroup::UpdateTabStops() {
  // Tab stops at one button of the group, the checked one (the first while
  // none is): Tab enters and leaves the group, the arrows move inside it.
  const int stop = FItemIndex >= 0 && FItemIndex < int(FButtons.size()) ? FItemIndex : 0;
  for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->SetTabStop(int(i) == stop);
}

void TCustomRadioGroup::CMChildKey(TMessage& Message) {
  const Word key = Message.CharCode();
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  const auto from = std::find(FButtons.begin(), FButtons.end(), reinterpret_cast<TControl*>(Message.LParam));
  if (!arrow || from == FButtons.end() ||
      !(KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) {
    TCustomGroupBox::CMChildKey(Message);
    return;
  }
  Message.Result = 1;
  const int n = int(FButtons.size());
  // A step back is n - 1 steps forward, which keeps the remainder from going negative: with 4
  // buttons, Left from 0 gives (0 + 3) % 4 = 3.
  const int step = key == VK_RIGHT || key == VK_DOWN ? 1 : n - 1;
  int i = int(from - FButtons.begin());
  for (int k = 1; k < n; ++k) {
    i = (i + step) % n;
    TRadioButton* b = FButtons[size_t(i)];
    if (!b->CanFocus()) continue;
    b->SetFocus();
    // As a click: the group may refuse the change (CanModify).
    b->SetChecked(true);
    return;
  }
}

void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  const TRect r = [&] {
    TRect c(0, 0, Width(), Height());
    AdjustClientRect(c);
    return c;
  }();
  // The buttons share the inside of the frame, column by column; none
  // reaches over the frame line.
  const int cols = std::max(1, FColumns);
  // Rounded up: 7 buttons in 3 columns give (7 + 2) / 3 = 3 rows, and the columns hold 3, 3 and 1.
  const int rows = (int(FButtons.size()) + cols - 1) / cols;
  const int colWidth = std::max(0, r.Width() - 4) / cols;
  const int rowHeight = std::max(17, (r.Height() - 2) / std::max(1, rows));
  for (size_t i = 0; i < FButtons.size(); ++i) {
    const int col = int(i) / rows, row = int(i) % rows;
    const int top = r.Top + 1 + row * rowHeight;
    // Cut to the room left above the frame's bottom; a row that starts below it gets height 0.
    const int height = std::clamp(r.Bottom - top, 0, std::min(rowHeight, 20));
    FButtons[i]->SetBounds(r.Left + 4 + col * colWidth, top, std::max(0, colWidth - 4), height);
  }
}

void TCustomRadioGroup::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

void TCustomRadioGroup::SetTextValue(const String& Value) {
  TCustomGroupBox::SetTextValue(Value);
  ArrangeButtons();
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message) {
  TCustomGroupBox::CMFontChanged(Message);
  ArrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  TValueRestorer updating(FUpdating, true);
  for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->SetChecked(int(i) == Value);
  UpdateTabStops();
}

void TCustomRadioGroup::SetColumns(int Value) {
  FColumns = std::clamp(Value, 1, 16);
  ArrangeButtons();
}

RTL_CLASS_IMPL(TCustomRadioGroup)
RTL_CLASS_IMPL(TRadioGroup)
