#pragma once
// The tool bar: TToolBar places its TToolButtons left to right, at
// ButtonWidth x ButtonHeight (wider with ShowCaptions); separators are 8
// pixels wide. Button pictures come from the bar's Images. Other controls on
// the bar (combo boxes, edits) keep their size and take their place in the
// row, centred on it.
//
// A check button (tbsCheck) stays down after a click; Grouped check buttons
// stay down one at a time among their neighbours (up to the next separator),
// and a grouped one that is down stays down unless AllowAllUp. A button with
// a DropdownMenu and no OnClick shows the menu below it; a drop-down button
// (tbsDropDown) shows it from its arrow. A button with an Action shows the
// action's caption, hint, picture, enabled and visible state and executes
// it when clicked (its own OnClick, when set, runs instead).
//
// A tool bar set TabStop takes the keyboard as one stop of the Tab order:
// it stands on one of its buttons (the first, when it is first reached),
// drawn with a focus mark; Left and Right (Home, End) move along the
// buttons, Space and Enter press the one it stands on (a button with a
// menu drops the menu, as Down does on a drop-down button).

#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/PopupMenu.h"

class TBasicAction;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
RTL_ENUM_INFO(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider")

class TToolButton : public TGraphicControl {
  RTL_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  RTL_PROPERTY(bool, AllowAllUp, false, )
  RTL_PUBLISH(Caption)
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  RTL_PUBLISH(Down, .Default(false))
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  RTL_PUBLISH(DropdownMenu)
  RTL_PROPERTY(bool, Grouped, false, )
  RTL_PROPERTY(int, ImageIndex, -1, Invalidate())
  // A separator takes 8 pixels.
  RTL_PROPERTY(TToolButtonStyle, Style, tbsButton, StyleChanged())
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  TToolBar* ToolBar() const;
  int Index() const;
  // Shows the drop-down menu below the button; false when it has none.
  bool CheckMenuDropdown();
  void Click() override;
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMTextChanged(TMessage& Message) override;

 private:
  void StyleChanged();
  void ActionChanged();

  TBasicAction* FAction = nullptr;
  bool FDown = false;
  bool FPressed = false, FHot = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
  RTL_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  int ButtonCount() const;
  // Raises EListError for a bad index.
  TToolButton* Buttons(int Index) const;
  RTL_PROPERTY(int, ButtonHeight, 22, ArrangeButtons())
  RTL_PROPERTY(int, ButtonWidth, 23, ArrangeButtons())
  RTL_PROPERTY(bool, Flat, true, Invalidate())
  // The buttons grow to take the list's pictures.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  RTL_PUBLISH(Images)
  RTL_PROPERTY(int, Indent, 0, ArrangeButtons())
  RTL_PROPERTY(bool, ShowCaptions, false, ArrangeButtons())
  // Places the buttons left to right.
  void ArrangeButtons();
  // The button the keyboard stands on while the bar has the focus (nullptr
  // when it has none to stand on).
  TToolButton* FocusedButton() const;

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;

 private:
  // The next button the keyboard can stand on from Index in Step's
  // direction (-1 when none).
  int UsableButton(int Index, int Step) const;
  void SetFocusIndex(int Index);

  TCustomImageList* FImages = nullptr;
  bool FArranging = false;
  int FFocusIndex = -1;
};
