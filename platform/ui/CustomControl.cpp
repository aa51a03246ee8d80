#include "platform/ui/CustomControl.h"

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  FCanvas->Font()->Assign(Font());
  Font()->OnChange = [this](TObject*) {
    if (!FUpdatingFont) FParentFont = false;
    FCanvas->Font()->Assign(Font());
    Perform(CM_FONTCHANGED);
  };
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->BeginPainter(DC->Painter());
  try {
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(FColor);
    Paint();
  } catch (...) {
    FCanvas->EndPainter();
    FCanvas->Unlock();
    throw;
  }
  FCanvas->EndPainter();
  FCanvas->Unlock();
}
