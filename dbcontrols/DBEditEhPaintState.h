#pragma once
// What an edit box keeps for drawing over its text window: the overlay
// layer (the edit window being a Qt editor of its own), and the active
// border of a flat edit, shown while the edit has the focus, while the mouse
// is over it, or always (AlwaysShowBorder). The edit owns it
// (TCustomDBEditEh::PaintState): its overlay and border steps hand over to
// it (the part's code is in DBEditEhPaintState.cpp).
#include <functional>

class QWidget;
class TCanvas;
class TCustomDBEditEh;
class TEditOverlayEh;

class TDBEditPaintStateEh {
 public:
  explicit TDBEditPaintStateEh(TCustomDBEditEh& AEdit) : FEdit(AEdit) {}
  TDBEditPaintStateEh(const TDBEditPaintStateEh&) = delete;
  TDBEditPaintStateEh& operator=(const TDBEditPaintStateEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  bool BorderActive() const { return FBorderActive; }
  bool MouseAboveControl() const { return FMouseAboveControl; }
  void SetMouseAboveControl(bool Value) { FMouseAboveControl = Value; }

  // The overlay over the edit window W (the one it had goes), drawing
  // through Paint (the edit's PaintOverlay); and without it (the edit
  // window goes).
  void AttachOverlay(QWidget* W, std::function<void(TCanvas*)> Paint);
  void DetachOverlay();
  // Repaints what is drawn over the text window.
  void InvalidateOverlay();
  // The border's state again: true when it changed.
  bool UpdateBorderActive(bool Focused);

 private:
  TCustomDBEditEh& FEdit;
  TEditOverlayEh* FOverlay = nullptr;
  bool FBorderActive = false;
  bool FMouseAboveControl = false;
};
