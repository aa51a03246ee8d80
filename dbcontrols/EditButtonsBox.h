#pragma once
// TEditButtonsBoxEh: the child window at the edge of an edit that holds the
// controls of its edit buttons and the thin separator lines between them,
// and lays them out.
//
//   box->BeginLayout();
//   box->SetButtonsCount(1 + Edit->EditButtons()->Count());
//   box->SetEditButton(0, Edit->EditButton());   // entry i + 1: further button i
//   box->EndLayout();                            // lays out, computes ButtonsWidth
//
// Each visible button gets its own width, or the flat or scroll-bar width
// when it has none; an invisible one takes no room. All controls share one
// height (the smallest any button wants). A flat box without visual styles
// draws a 1-pixel line after each visible button and is one pixel narrower
// than the sum. The box hands the owner's events to every control and tags
// each control with its entry's index.

#include "controls/EditButtonControl.h"
#include "platform/ui/std/ExtCtrls.h"

#include <functional>
#include <vector>

struct TEditButtonControlLineRec {
  TShape* ButtonLine = nullptr;
  TEditButtonControlEh* EditButtonControl = nullptr;
  TEditButtonEh* EditButton = nullptr;
};
using TEditButtonControlList = std::vector<TEditButtonControlLineRec>;

class TEditButtonsBoxEh;
using TCreateEditButtonControlEventEh = std::function<void(TEditButtonControlEh*& EditButtonControl)>;

// The control an edit makes for each of its buttons in Box: replicated in
// copies painted for other records, 10 x 17 until laid out, visible, opaque.
TEditButtonControlEh* NewEditButtonControlEh(TEditButtonsBoxEh* Box);

class TEditButtonsBoxEh : public TWinControl {
  RTL_CLASS(TEditButtonsBoxEh, TWinControl)
 public:
  explicit TEditButtonsBoxEh(TComponent* AOwner);
  ~TEditButtonsBoxEh() override;

  // A lock: the end that brings it back to 0 lays the box out.
  void BeginLayout() { ++FLayoutCount; }
  void EndLayout();
  int ButtonsCount() const { return int(FBtnCtlList.size()); }
  // Growing makes a control (through OnCreateEditButtonControl) and a line
  // per new entry; shrinking frees those of the dropped entries.
  void SetButtonsCount(int Value);
  const TEditButtonControlLineRec& Entry(int Index) const { return FBtnCtlList[size_t(Index)]; }
  void SetEditButton(int Index, TEditButtonEh* Button) { FBtnCtlList[size_t(Index)].EditButton = Button; }
  // The entry whose button is Button (nullptr when none).
  TEditButtonControlEh* ControlOfButton(const TEditButtonEh* Button) const;

  RTL_PUBLIC_PROPERTY(bool, BorderActive, false, Invalidate())
  RTL_PUBLIC_PROPERTY(bool, Flat, false, )
  RTL_PUBLIC_PROPERTY(int, MaxButtonHeight, 0, )
  // Total width of the controls and lines after the last layout.
  int ButtonsWidth() const { return FButtonsWidth; }
  // The height all controls share after the last layout.
  int ButtonHeight() const { return FButtonHeight; }

  // Lays the controls out from their buttons.
  void UpdateEditButtonControlList();
  // Enabled, active and line colours of the controls.
  void UpdateEditButtonControlsState();

  TButtonDownEventEh OnDown;
  TNotifyEvent OnClick;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TCreateEditButtonControlEventEh OnCreateEditButtonControl;

 protected:
  // Takes a control's settings from its button.
  virtual void ResetEditButtonControl(int Index, int& MinButtonHeight);

 private:
  int FLayoutCount = 0;
  TEditButtonControlList FBtnCtlList;
  int FButtonsWidth = 0;
  int FButtonHeight = 0;
};
