/*
 * Places a label around its edit and keeps the label's parent, visibility and caption in step with
 * that edit. The label finds the edit through FocusControl and asks it for caption and placement
 * through IControlLabelOwnerEh. AdjustControlLabelBoundsEh does the moving, with the position
 * worked out by CalcControlLabelPos.
 */
#include "dbcontrols/ControlLabel.h"

// ---- location ----------------------------------------------------------------

TPersistent* TControlLabelLocationEh::GetOwner() const { return FEditControl; }

void TControlLabelLocationEh::Changed() {
  if (auto* owner = dynamic_cast<IControlLabelOwnerEh*>(FEditControl)) owner->LabelSpacingChanged();
}

TPoint CalcControlLabelPos(const TRect& C, int W, int H, int BaseLine, const TControlLabelLocationEh& Location) {
  const int s = Location.Spacing();
  const int o = Location.Offset();
  const TLabelPositionEh pos = Location.Position();
  // Relies on the enum order: the six above and below positions come before the left and right
  // ones.
  const bool aboveOrBelow = pos <= lpBelowRightEh;
  // For the far bound, e moves the label by its own size. Above an edit whose top is 100, with H
  // 13 and Spacing 3, the near bound gives a label top of 84 and the far bound 97.
  const int e = Location.LabelSpacingBound() == sbNearBoundEh ? 0 : (aboveOrBelow ? H : W);
  const int cw = C.Width(), ch = C.Height();
  switch (pos) {
    case lpAboveLeftEh: return TPoint(C.Left + o, C.Top - H - s + e);
    case lpAboveCenterEh: return TPoint(C.Left + (cw - W) / 2 + o, C.Top - H - s + e);
    case lpAboveRightEh: return TPoint(C.Left + cw - W + o, C.Top - H - s + e);
    case lpBelowLeftEh: return TPoint(C.Left + o, C.Top + ch + s + e);
    case lpBelowCenterEh: return TPoint(C.Left + (cw - W) / 2 + o, C.Top + ch + s + e);
    case lpBelowRightEh: return TPoint(C.Left + cw - W + o, C.Top + ch + s + e);
    case lpLeftTopEh: return TPoint(C.Left - W - s + e, C.Top + o);
    // BaseLine is measured down to the label's bottom edge: BaseLine 15 and H 13 put the label's
    // top 2 pixels below the edit's.
    case lpLeftTextBaselineEh: return TPoint(C.Left - W - s + e, C.Top + BaseLine - H + o);
    case lpLeftCenterEh: return TPoint(C.Left - W - s + e, C.Top + (ch - H) / 2 + o);
    case lpLeftBottomEh: return TPoint(C.Left - W - s + e, C.Top + ch - H + o);
    case lpRightTopEh: return TPoint(C.Left + cw + s + e, C.Top + o);
    case lpRightTextBaselineEh: return TPoint(C.Left + cw + s + e, C.Top + BaseLine - H + o);
    case lpRightCenterEh: return TPoint(C.Left + cw + s + e, C.Top + (ch - H) / 2 + o);
    case lpRightBottomEh: return TPoint(C.Left + cw + s + e, C.Top + ch - H + o);
  }
  return TPoint(C.Left, C.Top);
}

// ---- label -------------------------------------------------------------------

TControlLabelEh::TControlLabelEh(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetName(QStringLiteral("SubLabel"));
  SetComponentStyle(ComponentStyle() + csSubComponent);
  SetAutoSize(true);
  TCustomLabel::SetVisible(false);
  // Must come before UpdateCaption, which finds the owner through FocusControl.
  if (auto* edit = dynamic_cast<TWinControl*>(AOwner)) SetFocusControl(edit);
  UpdateCaption();
}

IControlLabelOwnerEh* TControlLabelEh::LabelOwner() const {
  return dynamic_cast<IControlLabelOwnerEh*>(FocusControl());
}

void TControlLabelEh::SetCaption(const String& Value) {
  if (Value.isEmpty()) {
    // Cleared first, since UpdateCaption returns at once while a caption of its own is stored.
    FCaptionStored = false;
    UpdateCaption();
    return;
  }
  FCaptionStored = true;
  TCustomLabel::SetCaption(Value);
}

void TControlLabelEh::UpdateCaption() {
  if (FCaptionStored) return;
  if (IControlLabelOwnerEh* owner = LabelOwner()) TCustomLabel::SetCaption(owner->GetControlLabelCaption());
}

void TControlLabelEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // Both updates read FVisible, so it is set before them.
  UpdateParent();
  UpdateVisibility();
  Invalidate();
}

void TControlLabelEh::UpdateParent() {
  TWinControl* edit = FocusControl();
  TWinControl* parent = FVisible && edit ? edit->Parent() : nullptr;
  if (parent != Parent()) SetParent(parent);
}

void TControlLabelEh::UpdateVisibility() {
  TWinControl* edit = FocusControl();
  const bool real = FVisible && edit && edit->Visible();
  // When the base flag already has the wanted value there is nothing to set, so the message is
  // sent directly and its handlers still run.
  if (real == TCustomLabel::Visible())
    Perform(CM_VISIBLECHANGED, real);
  else
    TCustomLabel::SetVisible(real);
}

void TControlLabelEh::AdjustBounds() {
  // Sizing comes first because the placement is worked out from the label's width and height.
  TCustomLabel::AdjustBounds();
  if (IControlLabelOwnerEh* owner = LabelOwner()) owner->AdjustLabelBounds();
}

void AdjustControlLabelBoundsEh(TControl* Control, TControlLabelEh* Label, const TControlLabelLocationEh* Location) {
  auto* owner = dynamic_cast<IControlLabelOwnerEh*>(Control);
  if (!Label || !Location || !owner) return;
  const TPoint p = CalcControlLabelPos(Control->BoundsRect(), Label->Width(), Label->Height(),
                                       owner->GetControlTextBaseLine(), *Location);
  // The size is passed on unchanged; a label already in place is left alone.
  if (p.X != Label->Left() || p.Y != Label->Top()) Label->SetBounds(p.X, p.Y, Label->Width(), Label->Height());
}

void ControlLabelParentChangedEh(TControlLabelEh* Label) {
  if (!Label) return;
  Label->UpdateParent();
  Label->UpdateVisibility();
  // A caption of the label's own survives this, as UpdateCaption then does nothing.
  Label->UpdateCaption();
}

RTL_CLASS_IMPL(TControlLabelLocationEh)
RTL_CLASS_IMPL(TControlLabelEh)
