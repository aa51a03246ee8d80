#pragma once
// Read-property interceptors: light objects that stand in for a target while
// its stored properties are read and apply the values to it afterwards
// (Readed), scaled to the screen's resolution. The registry pairs a target
// class with the interceptor class that stands in for it; the form
// interceptor is registered for TForm when the registry is first used.
//
//   TFormStoragePropertyInterceptor i(form);
//   reader.ReadProperties(&i);        // Left, Top, Width, Height, PixelsPerInch...
//   i.Readed();                       // the form gets them, scaled
//
// A stored PixelsPerInch of 0 (or none) leaves the placement unscaled.

#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"

// Registers Interceptor for Target, replacing every registration of Target.
void RegisterReadPropertyInterceptor(TClass Target, TClass Interceptor);
// Removes the registrations of that target with that interceptor.
void UnregisterReadPropertyInterceptor(TClass Target, TClass Interceptor);
// The interceptor class registered for exactly Target (nullptr: none).
TClass ReadPropertyInterceptorFor(TClass Target);
int ReadPropertyInterceptorCount();

// The form's restored bounds (Left, Top, Right, Bottom): its normal
// placement while minimized or maximized, else its bounds.
TRect GetFormNormalPlacement(TCustomForm* Form);

class TStoragePropertyInterceptor : public TPersistent {
  RTL_CLASS(TStoragePropertyInterceptor, TPersistent)
 public:
  explicit TStoragePropertyInterceptor(TObject* ATarget = nullptr) : FTarget(ATarget) {}
  TObject* Target() const { return FTarget; }
  virtual bool NeedIntercept() { return true; }
  // Applies what was read to the target.
  virtual void Readed() {}

 private:
  TObject* FTarget;
};

class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
  RTL_CLASS(TFormStoragePropertyInterceptor, TStoragePropertyInterceptor)
 public:
  // Starts from the form's normal placement, resolution, state and active
  // control (a target that is no form: all zero).
  explicit TFormStoragePropertyInterceptor(TObject* ATarget = nullptr);

  int Left() const { return FLeft; }
  void SetLeft(int Value);
  RTL_PUBLISH(Left)
  int Top() const { return FTop; }
  void SetTop(int Value);
  RTL_PUBLISH(Top)
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  RTL_PUBLISH(Width)
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  RTL_PUBLISH(Height)
  RTL_PROPERTY(int, PixelsPerInch, 0, )
  RTL_PROPERTY(TWindowState, WindowState, wsNormal, )
  RTL_PROPERTY(TWinControl*, ActiveControl, nullptr, )
  // A Left or Top was read.
  bool PosPresent() const { return FPosPresent; }
  // The empty rectangle.
  TRect GetNotmalFormPlacement() const { return TRect(); }

  // Scales the placement from PixelsPerInch to the screen's, then gives the
  // form its state, active control and bounds (its normal bounds while it is
  // minimized or maximized).
  void Readed() override;

 private:
  int FHeight = 0;
  int FLeft = 0;
  bool FPosPresent = false;
  int FTop = 0;
  int FWidth = 0;
};
