#pragma once
// The edit image of an edit box: the image (the published EditImage, an
// image list and the index shown) and the width kept for it at the left of
// the text (the right in right-to-left alignment). The edit owns it
// (TCustomDBEditEh::ImagePlace): its image steps hand over to it (the
// part's code is in DBEditEhImage.cpp).
#include "platform/rtl/OwnedPtr.h"

class TCanvas;
class TCustomDBEditEh;
class TCustomImageList;
class TEditImageEh;

class TDBEditImagePlaceEh {
 public:
  // Takes AImage (the edit's CreateEditImage).
  TDBEditImagePlaceEh(TCustomDBEditEh& AEdit, TEditImageEh* AImage);
  ~TDBEditImagePlaceEh();
  TDBEditImagePlaceEh(const TDBEditImagePlaceEh&) = delete;
  TDBEditImagePlaceEh& operator=(const TDBEditImagePlaceEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  TEditImageEh* Image() const { return FEditImage.get(); }
  // Width kept for the image (its width + 4, or 0 when it does not show).
  int Width() const { return FImageWidth; }
  // The width again, after the image or its list changed.
  void UpdateWidth();
  // The edit's SetImages: the list, and the image shows.
  void SetImages(TCustomImageList* Value);
  // The height of a line of text, or of the image when it sets the height
  // and is taller.
  int LineHeight(int TextHeight) const;
  // The edit's UpdateImageIndex: the value's number (DefaultIndex, the
  // edit's DefaultImageIndex, for another value), then the edit's
  // OnGetImageIndex.
  void UpdateIndex(int DefaultIndex);
  // The edit's DrawEditImage.
  void Draw(TCanvas* ACanvas);

 private:
  TCustomDBEditEh& FEdit;
  TOwnedPtr<TEditImageEh> FEditImage;
  int FImageWidth = 0;
};
