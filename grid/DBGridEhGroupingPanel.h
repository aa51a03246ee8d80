#pragma once
// TDBGridEhGroupingPanelEh: the settings of the group panel, the strip above
// a data grid's titles where the grouped columns show as boxes
// (DataGrouping->GroupPanel). Its colour follows the grid's style while it
// holds clDefault; setting another repaints the grid.

#include "platform/rtl/Classes.h"
#include "platform/rtl/ColorValues.h"

class TDBGridEhDataGroupsEh;

class TDBGridEhGroupingPanelEh : public TPersistent {
  RTL_CLASS(TDBGridEhGroupingPanelEh, TPersistent)
 public:
  explicit TDBGridEhGroupingPanelEh(TDBGridEhDataGroupsEh* ADataGroups = nullptr) : FDataGroups(ADataGroups) {}

  // The stored colour, or the style's group panel colour for clDefault.
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const { return FColor != clDefault; }
  RTL_PUBLISH(Color, .Stored(&TDBGridEhGroupingPanelEh::IsColorStored))
  TColor StoredColor() const { return FColor; }

 private:
  TDBGridEhDataGroupsEh* FDataGroups;
  TColor FColor = clDefault;
};
