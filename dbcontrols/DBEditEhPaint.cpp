#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBEditEhEmptyValue.h"
#include "dbcontrols/DBEditEhPaintState.h"
#include "dbcontrols/DBEditEhImage.h"

#include "controls/ButtonFaces.h"
#include "controls/EditOverlay.h"
#include "platform/ui/Application.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/ControlCanvas.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

// What the edit box draws over its text window (an overlay layer, the edit
// window being a Qt editor of its own): the edit image at the left, the red
// dotted line under an empty required field, the hint of an empty edit and
// the flat border.

void TCustomDBEditEh::NativeCreated() {
  TCustomMaskEdit::NativeCreated();
  FPaintState->AttachOverlay(NativeWidget());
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

// ---- the overlay and the border's state ------------------------------------------

void TDBEditPaintStateEh::AttachOverlay(QWidget* W) {
  DetachOverlay();
  if (W) FOverlay = new TEditOverlayEh(W, &FEdit, [Edit = &FEdit](TCanvas* C) { Edit->PaintOverlay(C); });
}

void TDBEditPaintStateEh::DetachOverlay() {
  if (!FOverlay) return;
  // The overlay goes with the edit window; it must not call back meanwhile.
  FOverlay->Detach();
  FOverlay = nullptr;
}

void TDBEditPaintStateEh::InvalidateOverlay() {
  if (FOverlay) FOverlay->update();
}

bool TDBEditPaintStateEh::UpdateBorderActive(bool Focused) {
  const bool active = Focused || FMouseAboveControl || FEdit.AlwaysShowBorder();
  if (active == FBorderActive) return false;
  FBorderActive = active;
  return true;
}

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
void TCustomDBEditEh::PaintRequiredState(TCanvas* ACanvas) { FEmptyValue->PaintRequiredState(ACanvas); }
void TCustomDBEditEh::PaintEmptyDataInfo(TCanvas* ACanvas) { FEmptyValue->PaintHint(ACanvas); }
TControlEmptyDataInfoEh* TCustomDBEditEh::EmptyDataInfo() const { return FEmptyValue->Info(); }
void TCustomDBEditEh::SetEmptyDataInfo(TControlEmptyDataInfoEh* Value) { FEmptyValue->Info()->Assign(Value); }

// ---- the empty value -------------------------------------------------------------

TDBEditEmptyValueEh::TDBEditEmptyValueEh(TCustomDBEditEh& AEdit)
    : FEdit(AEdit), FEmptyDataInfo(std::make_unique<TControlEmptyDataInfoEh>(&AEdit)) {}

TDBEditEmptyValueEh::~TDBEditEmptyValueEh() = default;

bool TDBEditEmptyValueEh::HintShowing() const { return FEmptyDataInfo->Showing(); }

bool TDBEditEmptyValueEh::RequiredStateDue() {
  bool due = false;
  if (FEdit.HighlightRequired() && FEdit.DataLink()->Active()) {
    if (FEdit.DataIndepended()) {
      const Variant v = FEdit.Value();
      due = VarIsNull(v) || VarIsEmpty(v) || FEdit.GetText().isEmpty();
    } else if (TDataSet* ds = FEdit.LinkDataSet()) {
      TField* f = FEdit.Field();
      due = IsEditModeState(ds->State()) && f && f->Required() && f->IsNull();
    }
  }
  if (FEdit.OnCheckDrawRequiredState) FEdit.OnCheckDrawRequiredState(&FEdit, due);
  return due;
}

void TDBEditEmptyValueEh::PaintRequiredState(TCanvas* ACanvas) {
  if (!FEdit.RequiredStateDue()) return;
  const TRect r = FEdit.CalcEditRect();
  const int y = r.Bottom - 1;
  ACanvas->Pen()->SetColor(clRed);
  ACanvas->Pen()->SetStyle(psDot);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->MoveTo(r.Left + 2, y);
  ACanvas->LineTo(r.Right - 3, y);
  ACanvas->Pen()->SetStyle(psSolid);
}

void TDBEditEmptyValueEh::PaintHint(TCanvas* ACanvas) {
  ACanvas->Font()->Assign(FEmptyDataInfo->Font());
  const TRect r = FEdit.CalcEditRect();
  TAlignment a = FEmptyDataInfo->Alignment();
  if (FEdit.UseRightToLeftAlignment())
    a = a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
  const String text = FEmptyDataInfo->Text();
  const int w = ACanvas->TextWidth(text);
  const int margin = 2;  // the edit window's own margin before its text
  int x = r.Left + margin;
  if (a == taRightJustify)
    x = r.Right - w - margin;
  else if (a == taCenter)
    x = r.Left + (r.Width() - w) / 2;
  const int y = r.Top + (r.Height() - ACanvas->TextHeight(text)) / 2;
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(r, x, y, text);
}

void TCustomDBEditEh::DrawEditImage(TCanvas* ACanvas) { FImagePlace->Draw(ACanvas); }

// ---- the edit image ------------------------------------------------------------

TDBEditImagePlaceEh::TDBEditImagePlaceEh(TCustomDBEditEh& AEdit, TEditImageEh* AImage)
    : FEdit(AEdit), FEditImage(AImage) {}

TDBEditImagePlaceEh::~TDBEditImagePlaceEh() = default;

void TDBEditImagePlaceEh::UpdateWidth() {
  FImageWidth =
      FEditImage->Shows() ? (FEditImage->Width() > 0 ? FEditImage->Width() : FEditImage->Images()->Width()) + 4 : 0;
}

void TDBEditImagePlaceEh::SetImages(TCustomImageList* Value) {
  FEditImage->SetImages(Value);
  FEditImage->SetVisible(true);
}

int TDBEditImagePlaceEh::LineHeight(int TextHeight) const {
  if (FEditImage->Shows() && FEditImage->UseImageHeight() && FEditImage->Images()->Height() > TextHeight)
    return FEditImage->Images()->Height();
  return TextHeight;
}

void TDBEditImagePlaceEh::UpdateIndex() {
  if (!FEditImage->Visible() || !FEditImage->Images()) return;
  int index = FEdit.DefaultImageIndex();
  const Variant v = FEdit.Value();
  switch (v.Kind()) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency: index = int(Round(v.AsDouble())); break;
    default: break;
  }
  if (FEdit.OnGetImageIndex()) FEdit.OnGetImageIndex()(&FEdit, index);
  FEditImage->SetImageIndex(index);
}

void TDBEditImagePlaceEh::Draw(TCanvas* ACanvas) {
  if (!FEditImage->Shows() || FEditImage->ImageIndex() < 0) return;
  TRect r = FEdit.ImageRect();
  r.Inflate(-2, -1);
  DrawImage(ACanvas, r, FEditImage->Images(), FEditImage->ImageIndex(), false);
}

TEditImageEh* TCustomDBEditEh::EditImage() const { return FImagePlace->Image(); }
void TCustomDBEditEh::SetEditImage(TEditImageEh* Value) { FImagePlace->Image()->Assign(Value); }
TCustomImageList* TCustomDBEditEh::Images() const { return FImagePlace->Image()->Images(); }
int TCustomDBEditEh::ImageWidth() const { return FImagePlace ? FImagePlace->Width() : 0; }
