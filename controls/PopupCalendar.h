#pragma once
// TPopupMonthCalendarEh: the drop-down month calendar of date edits. It is a
// month calendar shown as a top-level popup with its own raised border that
// never takes the focus from its edit (it takes the keys while it shows). It
// never decides what happens to the date: every way of closing ends in its
// owner's IComboEditEh::CloseUp - Enter and a click on a day with True, Esc,
// a press outside it and the deactivation of the edit's window with False.
// The arrows of the title and the keys that move within the month leave it
// open. The owner seeds it with SetDate and reads Date when it accepts.
//
//   auto* cal = new TPopupMonthCalendarEh(edit);      // edit: an IComboEditEh
//   cal->SetDate(value);
//   const TPoint p = AlignDropDownWindow(edit, cal, taLeftJustify);
//   ShowPopupWindow(cal, Bounds(p.X, p.Y, cal->Width(), cal->Height()));

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/MonthCalendar.h"

#include <memory>

class TPopupWatchEh;

// Posted by a popup to itself to close through its owner after the current
// message (wParam: accept).
constexpr UINT CMCloseUpEh = WM_USER + 101;

class TPopupMonthCalendarEh : public TMonthCalendar {
  RTL_CLASS(TPopupMonthCalendarEh, TMonthCalendar)
 public:
  explicit TPopupMonthCalendarEh(TComponent* AOwner);
  ~TPopupMonthCalendarEh() override;
  int BorderWidth() const { return FBorderWidth; }
  // Closes through the owner after the current message.
  void PostCloseUp(bool Accept);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  QWidget* CreateNative(QWidget* Parent) override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CMCtl3DChanged(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }
  virtual void DrawBorder(TCanvas* Canvas);
  void UpdateBorderWidth() { FBorderWidth = Ctl3D() ? 2 : 0; }

 private:
  void CloseUp(bool Accept);
  int FBorderWidth = 2;
  TOwnedPtr<TPopupWatchEh> FWatch;
};
