#pragma once
// TCustomPanel and TPanel: a container with bevelled edges and a caption
// painted in the middle (unless ShowCaption is off). The children sit inside
// the bevels and the border.

#include "platform/ui/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
RTL_ENUM_INFO(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
// The bevels a window may draw in its frame: on which edges, and how (none,
// plain, soft or flat lines).
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
RTL_ENUM_INFO(TBevelEdge, "beLeft", "beTop", "beRight", "beBottom")
using TBevelEdges = TSet<TBevelEdge>;
RTL_SET_INFO(TBevelEdges, TBevelEdge)
inline TBevelEdges AllBevelEdges() { return TBevelEdges{beLeft, beTop, beRight, beBottom}; }
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
RTL_ENUM_INFO(TBevelKind, "bkNone", "bkTile", "bkSoft", "bkFlat")

class TCustomPanel : public TCustomControl {
  RTL_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* AOwner);

  RTL_PROPERTY(TAlignment, Alignment, taCenter, Invalidate())
  RTL_PROPERTY(TBevelCut, BevelInner, bvNone, BordersChanged())
  RTL_PROPERTY(TBevelCut, BevelOuter, bvRaised, BordersChanged())
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  RTL_PUBLISH(BevelWidth, .Default(1))
  RTL_PROPERTY(bool, ShowCaption, true, Invalidate())

 protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void CMTextChanged(TMessage& Message) override;
  // The width of the bevels and the border.
  int BorderSize() const;

 private:
  void BordersChanged();

  int FBevelWidth = 1;
};

class TPanel : public TCustomPanel {
  RTL_CLASS(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
  RTL_PUBLISH(Caption)
};
