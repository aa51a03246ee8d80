/*
 * Holds the settings of a pen and turns them into a QPen on request. Changing a property goes
 * through Changed(), while Handle() reads the stored values each time, so a QPen obtained earlier
 * doesn't follow later changes.
 */
#pragma once
// TPen: the colour, width, style and raster mode lines and frames are drawn with.

#include "platform/ui/Colors.h"
#include "platform/ui/GraphicsObject.h"

class QPen;

// Handle() has no dash pattern for psInsideFrame and psUserStyle, so they come out solid like
// psSolid; psAlternate shares psDot's pattern.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
// In Handle(), pmBlack and pmWhite override the colour; the other modes leave it as set.
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

RTL_ENUM_INFO(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame",
              "psUserStyle", "psAlternate")
RTL_ENUM_INFO(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
              "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor")

class TPen : public TGraphicsObject {
  RTL_CLASS(TPen, TGraphicsObject)
 public:
  TPen() = default;
  RTL_PROPERTY(TColor, Color, clBlack, Changed())
  RTL_PROPERTY(TPenMode, Mode, pmCopy, Changed())
  RTL_PROPERTY(TPenStyle, Style, psSolid, Changed())
  // Negative widths are ignored.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  RTL_PUBLISH(Width, .Default(1))
  QPen Handle() const;

 private:
  int FWidth = 1;
};
