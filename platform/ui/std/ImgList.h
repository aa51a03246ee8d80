#pragma once
// Image lists: pictures of one size, by index, for menus, tool bars and trees.

#include "platform/ui/Graphics.h"

#include <QIcon>
#include <QImage>

#include <vector>

class TCustomImageList : public TComponent {
  RTL_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size empties the list.
  void SetWidth(int Value);
  void SetHeight(int Value);
  int Count() const { return int(FImages.size()); }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }

  // Adds an image (scaled to the list's size); its bottom-left pixel colour
  // becomes transparent when Mask is clNone-free (AddMasked). Returns the index.
  int Add(TBitmap* Image, TBitmap* Mask = nullptr);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddImage(const QImage& Image);
  void Delete(int Index);
  void Clear();
  // The picture of Index (null image for a bad index).
  QImage Image(int Index) const;
  // For Qt widgets: normal and disabled looks.
  QIcon Icon(int Index) const;
  // Draws the image; disabled images are drawn greyed.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;

  TNotifyEvent OnChange;

 private:
  void Changed();
  int FWidth = 16, FHeight = 16;
  TColor FBkColor = clNone;
  std::vector<QImage> FImages;
};

class TImageList : public TCustomImageList {
  RTL_CLASS(TImageList, TCustomImageList)
 public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};
