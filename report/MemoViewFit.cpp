// The text object's ShrinkToFit: a printed value that would not fit its
// box is printed a point smaller at a time, so that it shows whole in a
// cell of a fixed size (a money total of ten digits in a 21 mm column); a
// single line too wide even at the smallest size wraps instead.

#include "report/Font.h"
#include "report/MemoView.h"

void TfrxCustomMemoView::ShrinkFontToFit() {
  if (!ShrinkToFit() || FShrunkFrom || FMemo->Count() == 0) return;
  // A wrapping text must fit the box's height, a single line its width.
  auto fits = [this] { return WordWrap() ? CalcHeight() <= Height() + 0.5 : CalcWidth() <= Width() + 0.5; };
  if (fits()) return;
  TfrxFont* font = Font();
  FShrunkFrom = std::make_unique<TfrxFont>();
  FShrunkFrom->Assign(font);
  FShrunkParentFont = ParentFont();
  for (int size = font->Size() - 1; size >= frxMinShrinkSize; --size) {
    font->SetSize(size);
    if (fits()) return;
  }
  // Too wide even at the smallest size: a single line wraps instead, in its
  // own font, over as many lines as it needs (a stretching object grows).
  if (WordWrap()) return;
  font->Assign(FShrunkFrom.get());
  SetWordWrap(true);
  FShrunkToWrap = true;
}

void TfrxCustomMemoView::RestoreShrunkFont() {
  if (!FShrunkFrom) return;
  const std::unique_ptr<TfrxFont> design = std::move(FShrunkFrom);
  Font()->Assign(design.get());
  SetParentFont(FShrunkParentFont);
  if (FShrunkToWrap) SetWordWrap(false);
  FShrunkToWrap = false;
}
