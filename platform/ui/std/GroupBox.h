#pragma once
// TCustomGroupBox and TGroupBox: a frame with a caption around child
// controls, over QGroupBox. The children sit below the caption, inside the
// frame.

#include "platform/ui/std/NativeControl.h"

class TCustomGroupBox : public TNativeControl {
  RTL_CLASS(TCustomGroupBox, TNativeControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void SetTextValue(const String& Value) override;
  int NativeColorRole() const override;
  void AdjustClientRect(TRect& Rect) override;
};

class TGroupBox : public TCustomGroupBox {
  RTL_CLASS(TGroupBox, TCustomGroupBox)
 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
  RTL_PUBLISH(Caption)
};
