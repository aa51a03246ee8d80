#pragma once
// The loading status of a data grid: the dimmed picture shown over the grid
// while its owner loads data, its caption, and how deep the nested
// StartLoadingStatus calls are. The grid owns it (TCustomDBGridEh::LoadingMode):
// its loading status calls and drawing steps hand over to it (the part's code
// is in DBGridEhPaint.cpp, beside the paint pass that draws the picture).
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

class QImage;
class TBitmap;
class TCustomDBGridEh;

class TDBGridLoadingModeEh {
 public:
  explicit TDBGridLoadingModeEh(TCustomDBGridEh& AGrid);
  ~TDBGridLoadingModeEh();
  TDBGridLoadingModeEh(const TDBGridLoadingModeEh&) = delete;
  TDBGridLoadingModeEh& operator=(const TDBGridLoadingModeEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  bool Showing() const { return FShowingLoadingMode; }
  const String& Text() const { return FLoadingModeText; }

  // The grid's StartLoadingStatus and FinishLoadingStatus: the calls nest;
  // the first fades the picture in through the grid's PaintLoadingMode, the
  // last fades it out through UnpaintLoadingMode. A duration of -1 takes
  // 300 ms in and 500 ms out.
  void Start(const String& LoadingCaption, int RenderDuration);
  void Finish(int RenderDuration);
  // The grid's PaintLoadingMode and UnpaintLoadingMode: the picture rendered
  // over the grid's image, and the fade back to the grid.
  void FadeIn(int RenderDuration);
  void FadeOut(int RenderDuration);

 private:
  // The grid as it paints without the picture.
  QImage GridImage();
  // Blends of From and To shown over Duration milliseconds.
  void CrossFade(const QImage& From, const QImage& To, int Duration);

  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  bool FShowingLoadingMode = false;
  int FLoadingModeCallCount = 0;
  String FLoadingModeText;
  // The picture drawn over the grid while the status shows.
  TOwnedPtr<TBitmap> FLoadingModeBitmap;
};
