#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBEditEhEmptyValue.h"
#include "dbcontrols/DBEditEhImage.h"
#include "dbcontrols/DBEditEhPaintState.h"

#include "controls/ButtonFaces.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlCanvas.h"

#include <QWidget>

// What the edit box draws over its text window (an overlay layer, the edit
// window being a Qt editor of its own): the edit image at the left, the red
// dotted line under an empty required field, the hint of an empty edit and
// the flat border.

void TCustomDBEditEh::NativeCreated() {
  TCustomMaskEdit::NativeCreated();
  FPaintState->AttachOverlay(NativeWidget(), [this](TCanvas* C) { PaintOverlay(C); });
  AdjustHeightEh();
  UpdateEditLayout();
  ApplyAlignment();
  UpdateControlReadOnly();
  UpdateDrawBorder();
}

void TCustomDBEditEh::NativeDestroying() {
  FPaintState->DetachOverlay();
  TCustomMaskEdit::NativeDestroying();
}

void TCustomDBEditEh::Invalidate() {
  TCustomMaskEdit::Invalidate();
  InvalidateOverlay();
}

void TCustomDBEditEh::InvalidateOverlay() {
  if (FPaintState) FPaintState->InvalidateOverlay();
}

void TCustomDBEditEh::UpdateDrawBorder() {
  if (ComponentState().Contains(csLoading)) return;
  if (!FPaintState->UpdateBorderActive(FFocused)) return;
  InvalidateOverlay();
  UpdateEditButtonControlsState();
}

bool TCustomDBEditEh::BorderActive() const { return FPaintState->BorderActive(); }

void TCustomDBEditEh::PaintOverlay(TCanvas* ACanvas) {
  DrawEditImage(ACanvas);
  PaintRequiredState(ACanvas);
  if (FEmptyValue->HintShowing()) PaintEmptyDataInfo(ACanvas);
  if (FFlat && BorderStyle() == bsSingle) {
    // A flat edit: a sunken edge while active, else frames in the face colour.
    TRect r = ClientRect();
    if (FPaintState->BorderActive()) {
      DrawEdge(ACanvas->Handle(), r, BDR_SUNKENOUTER, BF_RECT);
    } else {
      ACanvas->Brush()->SetColor(clBtnFace);
      ACanvas->FrameRect(r);
    }
    r.Inflate(-1, -1);
    ACanvas->Brush()->SetColor(clBtnFace);
    ACanvas->FrameRect(r);
  }
}

bool TCustomDBEditEh::RequiredStateDue() { return FEmptyValue->RequiredStateDue(); }
void TCustomDBEditEh::PaintRequiredState(TCanvas* ACanvas) {
  FEmptyValue->PaintRequiredState(ACanvas, RequiredStateDue());
}
void TCustomDBEditEh::PaintEmptyDataInfo(TCanvas* ACanvas) { FEmptyValue->PaintHint(ACanvas); }
TControlEmptyDataInfoEh* TCustomDBEditEh::EmptyDataInfo() const { return FEmptyValue->Info(); }
void TCustomDBEditEh::SetEmptyDataInfo(TControlEmptyDataInfoEh* Value) { FEmptyValue->Info()->Assign(Value); }

void TCustomDBEditEh::DrawEditImage(TCanvas* ACanvas) { FImagePlace->Draw(ACanvas); }

TEditImageEh* TCustomDBEditEh::EditImage() const { return FImagePlace->Image(); }
void TCustomDBEditEh::SetEditImage(TEditImageEh* Value) { FImagePlace->Image()->Assign(Value); }
TCustomImageList* TCustomDBEditEh::Images() const { return FImagePlace->Image()->Images(); }
int TCustomDBEditEh::ImageWidth() const { return FImagePlace ? FImagePlace->Width() : 0; }
