#pragma once
// The label attached to an edit control: it belongs to the edit (streamed
// inside it as ControlLabel.Caption, ControlLabelLocation.Position, ...),
// moves with it, and takes its caption from the edit's bound field until a
// caption of its own is set.
//
//   Edit->ControlLabel()->SetVisible(true);
//   Edit->ControlLabelLocation()->SetPosition(lpLeftTextBaselineEh);
//
// The label shows only while its own Visible is set and the edit is visible;
// it sits on the edit's parent. Its place follows one of 14 positions around
// the edit (above, below, left and right, each at one or three points), a
// Spacing from the edit and an Offset along the edge; a label beside the
// edit on its text base line lines its text up with the edit's.
//
// The owner implements IControlLabelOwnerEh.

#include "platform/ui/std/Label.h"

// What the label asks of the edit it belongs to.
class IControlLabelOwnerEh {
 public:
  virtual ~IControlLabelOwnerEh() = default;
  // The bound field's display name, else the control's name.
  virtual String GetControlLabelCaption() = 0;
  // Offset of the edit's text base line from its top.
  virtual int GetControlTextBaseLine() = 0;
  // Moves the label to its place.
  virtual void AdjustLabelBounds() = 0;
  // The location's settings changed.
  virtual void LabelSpacingChanged() = 0;
};

enum TLabelPositionEh {
  lpAboveLeftEh,
  lpAboveCenterEh,
  lpAboveRightEh,
  lpBelowLeftEh,
  lpBelowCenterEh,
  lpBelowRightEh,
  lpLeftTopEh,
  lpLeftTextBaselineEh,
  lpLeftCenterEh,
  lpLeftBottomEh,
  lpRightTopEh,
  lpRightTextBaselineEh,
  lpRightCenterEh,
  lpRightBottomEh
};
RTL_ENUM_INFO(TLabelPositionEh, "lpAboveLeftEh", "lpAboveCenterEh", "lpAboveRightEh", "lpBelowLeftEh",
              "lpBelowCenterEh", "lpBelowRightEh", "lpLeftTopEh", "lpLeftTextBaselineEh", "lpLeftCenterEh",
              "lpLeftBottomEh", "lpRightTopEh", "lpRightTextBaselineEh", "lpRightCenterEh", "lpRightBottomEh")

// Near: the label's near edge keeps Spacing from the edit; far: its far edge
// does (the label moves by its own height or width).
enum TSpacingBoundEh { sbNearBoundEh, sbFarBoundEh };
RTL_ENUM_INFO(TSpacingBoundEh, "sbNearBoundEh", "sbFarBoundEh")

class TControlLabelLocationEh : public TPersistent {
  RTL_CLASS(TControlLabelLocationEh, TPersistent)
 public:
  explicit TControlLabelLocationEh(TControl* AEditControl) : FEditControl(AEditControl) {}

  RTL_PROPERTY(TSpacingBoundEh, LabelSpacingBound, sbNearBoundEh, Changed())
  // Gap between the edit and the label.
  RTL_PROPERTY(int, Spacing, 3, Changed())
  // Shift along the edge the label sits on.
  RTL_PROPERTY(int, Offset, 0, Changed())
  RTL_PROPERTY(TLabelPositionEh, Position, lpAboveLeftEh, Changed())

  TControl* EditControl() const { return FEditControl; }
  TPersistent* GetOwner() const override;

 private:
  void Changed();

  TControl* FEditControl;
};

// Where a label of that size goes beside an edit with bounds C whose text
// base line is BaseLine pixels below its top.
TPoint CalcControlLabelPos(const TRect& C, int LabelWidth, int LabelHeight, int BaseLine,
                           const TControlLabelLocationEh& Location);

class TControlLabelEh;

// The label of Control moved where Location puts it (the control's text
// base line from IControlLabelOwnerEh); nothing without a label.
void AdjustControlLabelBoundsEh(TControl* Control, TControlLabelEh* Label, const TControlLabelLocationEh* Location);
// After the control got another parent: the label follows it and takes its
// visibility and caption again.
void ControlLabelParentChangedEh(TControlLabelEh* Label);

class TControlLabelEh : public TCustomLabel {
  RTL_CLASS(TControlLabelEh, TCustomLabel)
 public:
  // AOwner: the edit (which implements IControlLabelOwnerEh).
  explicit TControlLabelEh(TComponent* AOwner);

  // A non-empty text is the label's own; an empty one brings back the
  // caption the edit gives.
  String Caption() const { return TCustomLabel::Caption(); }
  void SetCaption(const String& Value);
  RTL_PUBLISH(Caption, .Stored(&TControlLabelEh::IsCaptionStored))
  // The label's own visibility (the label shows while this is set and the
  // edit is visible).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) override;
  RTL_PUBLISH(Visible, .Default(false))
  bool IsCaptionStored() const { return FCaptionStored; }

  // The edit's caption unless one of the label's own is set.
  virtual void UpdateCaption();
  // Shown while its own Visible is set and the edit is visible.
  virtual void UpdateVisibility();
  // On the edit's parent while visible, else on none.
  void UpdateParent();
  // Sizes the label to its text, then lets the edit place it.
  void AdjustBounds() override;

 private:
  IControlLabelOwnerEh* LabelOwner() const;

  bool FCaptionStored = false;
  bool FVisible = false;
};
