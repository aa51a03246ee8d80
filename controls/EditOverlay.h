#pragma once
// TEditOverlayEh: a transparent layer over the native window of an edit
// control, on which the control draws what the native editor does not (the
// red line under an empty required value, an image, an empty-data hint, a
// flat border). It follows the window's size, lets the mouse through and
// never takes the focus; each repaint calls the painter with a canvas of the
// control.
//
//   FOverlay = new TEditOverlayEh(NativeWidget(), this, [this](TCanvas* C) { PaintOverlay(C); });
//   ...
//   FOverlay->Detach();   // before the control goes: no more calls
//   FOverlay = nullptr;   // (the layer goes with the native window)

#include "platform/ui/Graphics.h"

#include <QWidget>

#include <functional>

class TWinControl;

class TEditOverlayEh : public QWidget {
 public:
  using TPainter = std::function<void(TCanvas* Canvas)>;
  TEditOverlayEh(QWidget* Parent, TWinControl* Control, TPainter Painter);
  // The control no longer answers: the layer stays blank.
  void Detach();

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;

 private:
  TWinControl* FControl;
  TPainter FPainter;
};
