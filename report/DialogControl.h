#pragma once
// TfrxDialogControl: the base of the window controls a report's dialog page
// carries (a button, an edit box, ...). The window control itself belongs to
// the user-interface library, which this one does not link: a descendant
// gives the object its control through TfrxDialogControlWindow, and the
// object keeps its bounds, visibility and states there as well as in its own
// published properties.
//
//   ctl->SetControl(std::make_unique<TMyEditWindow>(...));
//   ctl->SetFocus();          // a report script's "Edit1.SetFocus"
//
// This system has no such descendant: the class is there for the reports
// and scripts that name it.

#include "platform/rtl/OwnedPtr.h"
#include "report/Component.h"

#include <memory>

// The window control behind a dialog control.
class TfrxDialogControlWindow {
 public:
  virtual ~TfrxDialogControlWindow() = default;
  virtual void SetFocus() = 0;
  virtual void SetBounds(int Left, int Top, int Width, int Height) = 0;
  virtual void SetVisible(bool Value) = 0;
  virtual void SetEnabled(bool Value) = 0;
};

class TfrxDialogControl : public TfrxReportComponent {
  RTL_CLASS(TfrxDialogControl, TfrxReportComponent)
 public:
  explicit TfrxDialogControl(TComponent* AOwner);
  ~TfrxDialogControl() override;

  // The window control (owned), or none.
  TfrxDialogControlWindow* Control() const { return FControl.get(); }
  void SetControl(std::unique_ptr<TfrxDialogControlWindow> Value);
  // Focuses the window control when there is one.
  void SetFocus();

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void SetVisible(bool Value) override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  RTL_PUBLISH(Enabled, .Default(true))
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(GroupIndex, .Default(0))
  RTL_PUBLISH(Height)
  RTL_PROPERTY(String, Hint, String(), )
  RTL_PUBLISH(Left)
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PROPERTY(bool, ShowHint, false, )
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Visible, .Default(true))
  RTL_PUBLISH(Width)
  // Script procedures run on the control's events.
  RTL_PROPERTY(String, OnClick, String(), )
  RTL_PROPERTY(String, OnDblClick, String(), )
  RTL_PROPERTY(String, OnEnter, String(), )
  RTL_PROPERTY(String, OnExit, String(), )
  RTL_PROPERTY(String, OnKeyDown, String(), )
  RTL_PROPERTY(String, OnKeyPress, String(), )
  RTL_PROPERTY(String, OnKeyUp, String(), )
  RTL_PROPERTY(String, OnMouseDown, String(), )
  RTL_PROPERTY(String, OnMouseMove, String(), )
  RTL_PROPERTY(String, OnMouseUp, String(), )
  RTL_PROPERTY(String, OnActivate, String(), )

 private:
  // The control takes the object's bounds, rounded to whole pixels.
  void PlaceControl();

  TOwnedPtr<TfrxDialogControlWindow> FControl;
  bool FEnabled = true;
};
