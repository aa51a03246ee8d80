#pragma once
// Image lists: equal-sized images drawn by index, normal, disabled, selected
// or clipped, with overlays.

#include "platform/ui/Graphics.h"

#include <QIcon>
#include <QImage>

#include <vector>

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

class TCustomImageList;

// Hears of an image list's changes.
class TChangeLink : public TObject {
  RTL_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  virtual void Change() {
    if (OnChange) OnChange(reinterpret_cast<TObject*>(FSender));
  }
  TNotifyEvent OnChange;

 private:
  TCustomImageList* FSender = nullptr;
};

enum : unsigned {
  ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_BLEND25 = 0x2, ILD_FOCUS = 0x2, ILD_BLEND50 = 0x4,
  ILD_SELECTED = 0x4, ILD_BLEND = 0x4, ILD_MASK = 0x10, ILD_IMAGE = 0x20
};

class TCustomImageList : public TComponent {
  RTL_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
  ~TCustomImageList() override;

  void Assign(TPersistent* Source) override;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size clears the list.
  void SetWidth(int Value);
  void SetHeight(int Value);
  void SetSize(int AWidth, int AHeight);
  int Count() const { return int(FImages.size()); }
  bool HandleAllocated() const { return true; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value) { FDrawingStyle = Value; }
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value) { FImageType = Value; }
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }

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

  TNotifyEvent OnChange;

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
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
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
