#pragma once
// TBrush: the colour and pattern areas are filled with.

#include "platform/ui/Colors.h"
#include "platform/ui/GraphicsObject.h"

class QBrush;
class TBitmap;

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

RTL_ENUM_INFO(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
              "bsDiagCross")

class TBrush : public TGraphicsObject {
  RTL_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush() = default;
  // Copies the published settings and the pattern bitmap.
  void Assign(TPersistent* Source) override;
  // Setting a colour makes a clear brush solid.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  RTL_PUBLISH(Color, .Default(clWhite))
  RTL_PROPERTY(TBrushStyle, Style, bsSolid, Changed())
  // A pattern bitmap (not owned); while set it replaces the style.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  QBrush Handle() const;

 private:
  TColor FColor = clWhite;
  TBitmap* FBitmap = nullptr;
};
