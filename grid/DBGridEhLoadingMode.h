#pragma once
// The loading status of a data grid: the dimmed picture shown over the grid
// while its owner loads data, its caption, and how deep the nested
// StartLoadingStatus calls are. The grid owns it (TCustomDBGridEh::LoadingMode):
// its loading status calls and drawing steps hand over to it, its paint pass
// draws the part's picture, and the part asks the grid's drawing steps
// through IDBGridLoadingModeHostEh. The code is in DBGridEhLoadingMode.cpp.
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

class QImage;
class TBitmap;
class TCustomDBGridEh;

// What the loading status asks of its grid: the grid's virtual steps of the
// same names, so a descendant's override still draws the picture.
class IDBGridLoadingModeHostEh {
 public:
  // Renders the picture over the grid's image and fades it in.
  virtual void PaintLoadingMode(int RenderDuration) = 0;
  // Fades the picture back to the grid.
  virtual void UnpaintLoadingMode(int RenderDuration) = 0;

 protected:
  ~IDBGridLoadingModeHostEh() = default;
};

class TDBGridLoadingModeEh {
 public:
  // AGrid: the grid drawn under the picture; AHost: the same grid's drawing
  // steps.
  TDBGridLoadingModeEh(TCustomDBGridEh& AGrid, IDBGridLoadingModeHostEh& AHost);
  ~TDBGridLoadingModeEh();
  TDBGridLoadingModeEh(const TDBGridLoadingModeEh&) = delete;
  TDBGridLoadingModeEh& operator=(const TDBGridLoadingModeEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  bool Showing() const { return FShowingLoadingMode; }
  const String& Text() const { return FLoadingModeText; }
  // The picture the paint pass draws while the status shows (nullptr
  // before the first one is rendered).
  TBitmap* Picture() const { return FLoadingModeBitmap.get(); }

  // The grid's StartLoadingStatus and FinishLoadingStatus: the calls nest;
  // the first fades the picture in through the host's PaintLoadingMode, the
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

  TCustomDBGridEh& FGrid;
  IDBGridLoadingModeHostEh& FHost;
  bool FShowingLoadingMode = false;
  int FLoadingModeCallCount = 0;
  String FLoadingModeText;
  // The picture drawn over the grid while the status shows.
  TOwnedPtr<TBitmap> FLoadingModeBitmap;
};
