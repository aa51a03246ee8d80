/*
 * Converts between points and pixel height, and gathers an assignment's changes into one
 * notification.
 */
#include "report/Font.h"

#include <cmath>

namespace {

// Value * Numerator / Denominator rounded to the nearest integer.
int MulDivRound(int Value, int Numerator, int Denominator) {
  // The product is formed in double, so it cannot overflow int.
  return int(std::lround(double(Value) * Numerator / Denominator));
}

}  // namespace

// A negative height gives positive points: -13 at 96 per inch is 9.75, rounded to 10.
int TfrxFont::Size() const { return -MulDivRound(Height(), 72, FPixelsPerInch); }

void TfrxFont::SetSize(int Value) { SetHeight(-MulDivRound(Value, FPixelsPerInch, 72)); }

void TfrxFont::Changed() {
  if (FUpdating == 0 && OnChange) OnChange(this);
}

void TfrxFont::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxFont*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Compared before copying, while the difference still shows.
  const bool same = IsEqual(src);
  ++FUpdating;
  SetName(src->Name());
  SetCharset(src->Charset());
  SetColor(src->Color());
  SetStyle(src->Style());
  // Across densities the points carry over: 12 points is height -16 at 96 but -100 at 600.
  if (src->FPixelsPerInch == FPixelsPerInch)
    SetHeight(src->Height());
  else
    SetSize(src->Size());
  --FUpdating;
  if (!same) Changed();
}

bool TfrxFont::IsEqual(const TfrxFont* Other) const {
  return Name() == Other->Name() && Size() == Other->Size() && Color() == Other->Color() && Style() == Other->Style() &&
         Charset() == Other->Charset();
}

RTL_CLASS_IMPL(TfrxFont)
