#pragma once
// Faces of the small controls painted inside edits and grid cells: edit
// buttons (drop-down, ellipsis, up-down, plus, minus and alternative arrows),
// check boxes and tree expand boxes with dotted connector lines. Each is
// painted themed (through the desktop style), classic three-dimensional or
// classic flat. Ready-made faces are kept in one bitmap cache. Images of an
// image list are placed in cells by DrawImage and DrawClipped.
//
// ButtonFaces.cpp paints the edit buttons, ButtonFacesCheckTree.cpp the check
// and tree boxes, ButtonFacesCache.cpp keeps the cache and
// ButtonFacesImages.cpp places the images.

#include "controls/TextOutput.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImageList.h"

#include <memory>
#include <vector>

enum TDrawButtonControlStyleEh {
  bcsDropDownEh,
  bcsEllipsisEh,
  bcsUpDownEh,
  bcsCheckboxEh,
  bcsPlusEh,
  bcsMinusEh,
  bcsAltDropDownEh,
  bcsAltUpDownEh
};

enum TTreeElementEh {
  tehMinusUpDown,
  tehMinusUp,
  tehMinusDown,
  tehMinus,
  tehPlusUpDown,
  tehPlusUp,
  tehPlusDown,
  tehPlus,
  tehCrossUpDown,
  tehCrossUp,
  tehCrossDown,
  tehVLine
};

enum TTreeViewGlyphStyleEh { tvgsDefaultEh, tvgsClassicEh, tvgsThemedEh, tvgsExplorerThemedEh };

// Default sizes, taken from the system on first use.
int FlatButtonWidth();
int DefaultCheckBoxWidth();
int DefaultCheckBoxHeight();
int DefaultFlatCheckBoxWidth();
int DefaultFlatCheckBoxHeight();
int GetDefaultFlatButtonWidth();
// Four thirds of the width for a flat button, else the width.
int DefaultEditButtonHeight(int EditButtonWidth, bool Flat);
extern bool UseButtonsBitmapCache;

// DownButton: 0 none, 1 upper half, 2 lower half (any non-zero value presses
// a one-part button).
void PaintButtonControlEh(TCanvas* Canvas, const TRect& ARect, TColor ParentColor, TDrawButtonControlStyleEh Style,
                          int DownButton, bool Flat, bool Active, bool Enabled, TCheckBoxState State);
void PaintEditButtonBackgroundEh(TCanvas* Canvas, const TRect& ARect, TColor ParentColor, bool Pressed, bool Flat,
                                 bool Active, bool Enabled, TCheckBoxState State);
void DrawOneButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& ARect, bool Enabled, bool Flat,
                   bool Active, bool Down, bool DownDirection);
void DrawDropDownButton(TCanvas* DC, const TRect& ARect, bool Enabled, bool Flat, bool Active, bool Down);
void DrawUpDownButton(TCanvas* Canvas, const TRect& ARect, bool Enabled, bool Flat, bool Active, bool Down,
                      bool DownDirection);
void DrawEllipsisButton(TCanvas* Canvas, const TRect& ARect, bool Enabled, bool Active, bool Flat, bool Pressed);
void DrawPlusMinusButton(TCanvas* Canvas, const TRect& ARect, bool Enabled, bool Active, bool Flat, bool Pressed,
                         bool Plus);
void DrawCustomButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& ARect, bool Enabled, bool Active,
                      bool Flat, bool Pressed, bool DownDirection);
void DrawOneCustomButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& ARect, bool Enabled,
                         bool Active, bool Flat, bool Pressed, bool DownDirection);
void DrawUserButtonBackground(TCanvas* Canvas, const TRect& ARect, TColor ParentColor, bool Enabled, bool Active,
                              bool Flat, bool Pressed);
void DrawCheck(TCanvas* DC, const TRect& R, TCheckBoxState AState, bool AEnabled, bool AFlat, bool ADown, bool AActive);
// The rectangle of a check box placed in a cell.
TRect AdjustCheckBoxRect(const TRect& ClientRect, TAlignment Alignment, TTextLayout Layout);

void DrawTreeElement(TCanvas* Canvas, const TRect& ARect, TTreeElementEh TreeElement, bool BackDot, double ScaleX,
                     double ScaleY, bool RightToLeft, bool Coloured, TTreeViewGlyphStyleEh GlyphStyle);
// Dots of one pixel every 2 * pen width, along X (Along) or Y.
void DrawDotLine(TCanvas* Canvas, TPoint FromPoint, int ALength, bool Along, bool BackDot);

// Cache key of a painted face.
struct TButtonBitmapInfoEh {
  TPoint Size;
  TDrawButtonControlStyleEh BitmapType = bcsDropDownEh;
  bool Flat = false;
  bool Pressed = false;
  bool Active = false;
  bool Enabled = true;
  bool DownDirect = false;
  TCheckBoxState CheckState = cbUnchecked;
  bool operator==(const TButtonBitmapInfoEh&) const = default;
};
bool CompareButtonBitmapInfo(const TButtonBitmapInfoEh& A, const TButtonBitmapInfoEh& B);

// An entry of the cache: the key and the face painted for it (under the
// style, themed or not, it was painted in).
struct TButtonBitmapInfoBitmapEh {
  TButtonBitmapInfoEh BitmapInfo;
  bool Themed = false;
  TOwnedPtr<TBitmap> Bitmap;
};

// One bitmap per distinct key, painted on first request; never evicted.
class TButtonsBitmapCache : public TObject {
  RTL_CLASS(TButtonsBitmapCache, TObject)
 public:
  TButtonsBitmapCache() = default;
  ~TButtonsBitmapCache() override;
  TBitmap* GetButtonBitmap(const TButtonBitmapInfoEh& ButtonBitmapInfo);
  void Clear();
  int Count() const { return int(FEntries.size()); }

 private:
  std::vector<TButtonBitmapInfoBitmapEh> FEntries;
};

TButtonsBitmapCache* ButtonsBitmapCache();
// Empties the cache (after a change of the system colours or the style).
void ClearButtonsBitmapCache();

// An image of the list centred in ARect (clipped to it when larger);
// Selected blends it with the highlight colour.
void DrawImage(TCanvas* DC, const TRect& ARect, TCustomImageList* Images, int ImageIndex, bool Selected);
// An image of the list (or Bitmap when the list is nil) placed by Align plus
// ALeftMarg and centred vertically in ARect; nothing when ARect and ClipRect
// do not meet.
void DrawClipped(TCustomImageList* imList, TBitmap* Bitmap, TCanvas* ACanvas, const TRect& ARect, int Index,
                 int ALeftMarg, TAlignment Align, const TRect& ClipRect);
