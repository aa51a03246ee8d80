/*
 * Reserves room for the image, picks its index from the edit's value and draws it. The width is a
 * stored number that only UpdateWidth recomputes, so it goes stale unless that runs after a
 * change.
 */
#include "dbcontrols/DBEditEhImage.h"

#include "controls/ButtonFaces.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/RtlMath.h"

// The edit image: its width at the left of the text, its index following
// the value, and its drawing.

TDBEditImagePlaceEh::TDBEditImagePlaceEh(TCustomDBEditEh& AEdit, TEditImageEh* AImage)
    : FEdit(AEdit), FEditImage(AImage) {}

TDBEditImagePlaceEh::~TDBEditImagePlaceEh() = default;

void TDBEditImagePlaceEh::UpdateWidth() {
  // A width set on the image wins over the list's: 24 gives 28, while 0 with a list of 16 gives
  // 20.
  FImageWidth =
      FEditImage->Shows() ? (FEditImage->Width() > 0 ? FEditImage->Width() : FEditImage->Images()->Width()) + 4 : 0;
}

void TDBEditImagePlaceEh::SetImages(TCustomImageList* Value) {
  FEditImage->SetImages(Value);
  FEditImage->SetVisible(true);
}

int TDBEditImagePlaceEh::LineHeight(int TextHeight) const {
  if (FEditImage->Shows() && FEditImage->UseImageHeight() && FEditImage->Images()->Height() > TextHeight)
    return FEditImage->Images()->Height();
  return TextHeight;
}

void TDBEditImagePlaceEh::UpdateIndex(int DefaultIndex) {
  if (!FEditImage->Visible() || !FEditImage->Images()) return;
  int index = DefaultIndex;
  const Variant v = FEdit.Value();
  // A fraction is rounded, so 2.6 picks image 3.
  if (VarIsNumber(v)) index = int(Round(v.AsDouble()));
  if (FEdit.OnGetImageIndex()) FEdit.OnGetImageIndex()(&FEdit, index);
  FEditImage->SetImageIndex(index);
}

void TDBEditImagePlaceEh::Draw(TCanvas* ACanvas) {
  if (!FEditImage->Shows() || FEditImage->ImageIndex() < 0) return;
  TRect r = FEdit.ImageRect();
  // Two pixels on each side use up the 4 that UpdateWidth added.
  r.Inflate(-2, -1);
  DrawImage(ACanvas, r, FEditImage->Images(), FEditImage->ImageIndex(), false);
}
