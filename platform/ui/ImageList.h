#pragma once
// Image lists: equal-sized images drawn by index, normal, disabled, selected
// or clipped, with overlays.

#include "platform/ui/Graphics.h"

#include <QImage>

#include <vector>

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
RTL_ENUM_INFO(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")
RTL_ENUM_INFO(TImageType, "itImage", "itMask")

class QIcon;
class TCustomImageList;

// Hears of an image list's changes.
class TChangeLink : public TObject {
  RTL_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  // The list heard (set by its RegisterChanges).
  RTL_PUBLIC_PROPERTY(TCustomImageList*, Sender, nullptr, )
  virtual void Change() {
    if (OnChange) OnChange(reinterpret_cast<TObject*>(FSender));
  }
  TNotifyEvent OnChange;
};

enum : unsigned {
  ILD_NORMAL = 0x0,
  ILD_TRANSPARENT = 0x1,
  ILD_BLEND25 = 0x2,
  ILD_FOCUS = 0x2,
  ILD_BLEND50 = 0x4,
  ILD_SELECTED = 0x4,
  ILD_BLEND = 0x4,
  ILD_MASK = 0x10,
  ILD_IMAGE = 0x20
};

class TCustomImageList : public TComponent {
  RTL_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
  ~TCustomImageList() override;

  // Copies the settings and the images, with one change report.
  void Assign(TPersistent* Source) override;
  RTL_PROPERTY(TColor, BkColor, clNone, )
  RTL_PROPERTY(TColor, BlendColor, clNone, )
  RTL_PROPERTY(TDrawingStyle, DrawingStyle, dsNormal, )
  // Changing the size clears the list.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  RTL_PUBLISH(Height, .Default(16))
  RTL_PROPERTY(TImageType, ImageType, itImage, )
  RTL_PROPERTY(bool, Masked, true, )
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  RTL_PUBLISH(Width, .Default(16))
  void SetSize(int AWidth, int AHeight);
  int Count() const { return int(FImages.size()); }
  bool HandleAllocated() const { return true; }

  // Adds the image (cut into Width-wide pieces when wider); Mask's white
  // pixels are transparent. Returns the index of the first piece.
  int Add(TBitmap* Image, TBitmap* Mask = nullptr);
  // As Add, with MaskColor transparent (clDefault: the bottom-left pixel).
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddImage(const QImage& Image);
  int AddImages(TCustomImageList* Value);
  void Insert(int Index, TBitmap* Image, TBitmap* Mask = nullptr);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask = nullptr);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  void Clear();
  bool GetBitmap(int Index, TBitmap* Image) const;
  QImage Image(int Index) const;
  // The image for Qt widgets (menus, tool buttons): normal and greyed looks.
  QIcon Icon(int Index) const;

  // Draws image Index at (X, Y); a disabled image is drawn greyed.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
            bool Enabled = true);
  // Draws image Index with the overlay image Overlay (an overlay slot 0..14) on top.
  void DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, int Overlay, bool Enabled = true);
  // Makes image ImageIndex overlay slot Overlay.
  bool Overlay(int ImageIndex, int Overlay);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  RTL_EVENT(TNotifyEvent, OnChange)

 protected:
  virtual void Change();
  void DoDraw(int Index, TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled, const TRect* Clip = nullptr);
  friend bool ImageList_DrawEx(TCustomImageList*, int, HDC, int, int, int, int, TColorRef, TColorRef, unsigned);

 private:
  void CheckIndex(int Index) const;
  std::vector<QImage> Split(const QImage& Image) const;
  int FWidth = 16;
  int FHeight = 16;
  std::vector<QImage> FImages;
  std::vector<int> FOverlays = std::vector<int>(15, -1);
  int FUpdateCount = 0;
  bool FChanged = false;
  std::vector<TChangeLink*> FLinks;
};

class TImageList : public TCustomImageList {
  RTL_CLASS(TImageList, TCustomImageList)
 public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  TImageList(TComponent* AOwner, int AWidth, int AHeight) : TCustomImageList(AOwner, AWidth, AHeight) {}
};

// Draws image Index at (X, Y), DX x DY of it (0: all), with the ILD_* style;
// Bk fills the background unless CLR_NONE, Fg is the blend colour
// (CLR_DEFAULT: the highlight colour).
bool ImageList_DrawEx(TCustomImageList* List, int Index, HDC DC, int X, int Y, int DX, int DY, TColorRef Bk,
                      TColorRef Fg, unsigned Style);
