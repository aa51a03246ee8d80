#pragma once
// Lines and pictures of a report.
//
// TfrxLineView: a view whose frame is reduced to one side (a vertical line
// when it is no wider than high, else a horizontal one) or a diagonal across
// its box, with optional arrowheads; colour, width and style are its frame's.
//
// TfrxPictureView: an image from the report file, a data field or a file
// named by an expression; the format is told by the data's first bytes
// (LoadPictureFromStream); the image is fitted into the box.

#include "platform/rtl/OwnedPtr.h"
#include "report/Picture.h"
#include "report/View.h"

#include <array>

class TStream;

class TfrxCustomLineView : public TfrxStretcheable {
  RTL_CLASS(TfrxCustomLineView, TfrxStretcheable)
 public:
  explicit TfrxCustomLineView(TComponent* AOwner);
  // The designer's form: Flags picks diagonal (non-zero) and arrows (2 end,
  // 3 start, 4 both).
  TfrxCustomLineView(TComponent* AOwner, Word Flags);
  void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String GetDescription() const override;

  RTL_PUBLIC_PROPERTY(bool, Diagonal, false, )
  RTL_PUBLIC_PROPERTY(bool, ArrowEnd, false, )
  RTL_PUBLIC_PROPERTY(int, ArrowLength, 20, )
  RTL_PUBLIC_PROPERTY(bool, ArrowSolid, false, )
  RTL_PUBLIC_PROPERTY(bool, ArrowStart, false, )
  RTL_PUBLIC_PROPERTY(int, ArrowWidth, 5, )
  RTL_PUBLISH(TagStr)

  // The three corners of the arrowhead with its tip at (X2, Y2) on a line
  // from (X1, Y1): tip, corner, corner (device pixels, rounded).
  std::array<QPoint, 3> ArrowPoints(int X1, int Y1, int X2, int Y2) const;

 private:
  void DrawArrow(int X1, int Y1, int X2, int Y2);
};

class TfrxLineView : public TfrxCustomLineView {
  RTL_CLASS(TfrxLineView, TfrxCustomLineView)
 public:
  using TfrxCustomLineView::TfrxCustomLineView;
  RTL_PUBLISH(ArrowEnd, .Default(false))
  RTL_PUBLISH(ArrowLength, .Default(20))
  RTL_PUBLISH(ArrowSolid, .Default(false))
  RTL_PUBLISH(ArrowStart, .Default(false))
  RTL_PUBLISH(ArrowWidth, .Default(5))
  RTL_PUBLISH(Frame)
  RTL_PUBLISH(Diagonal, .Default(false))
};

class TfrxPictureView : public TfrxView {
  RTL_CLASS(TfrxPictureView, TfrxView)
 public:
  explicit TfrxPictureView(TComponent* AOwner);
  ~TfrxPictureView() override;
  String GetDescription() const override;

  // Loads an image of a format told by the first bytes (after an optional
  // 8-byte header); 0, or E_INVALIDARG when the format is not recognised
  // (the picture is then cleared). The stream is read from its start with
  // ResetStreamPos, else from its position.
  unsigned LoadPictureFromStream(TStream* Stream, bool ResetStreamPos = true);
  void GetData() override;
  void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String Diff(TfrxComponent* AComponent) override;
  // Where the image goes inside the box at the drawing scale (device).
  QRect ImageRect() const;

  RTL_PUBLISH(Cursor, .Default(0))
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  RTL_PUBLISH(AutoSize, .Default(false))
  RTL_PROPERTY(bool, Center, false, )
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSet)
  RTL_PUBLISH(DataSetName)
  RTL_PUBLISH(Frame)
  RTL_PROPERTY(String, FileLink, String(), )
  RTL_PROPERTY(int, ImageIndex, 0, , .Stored(&TfrxPictureView::IsImageIndexStored))
  RTL_PROPERTY(bool, KeepAspectRatio, true, )
  TfrxPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TfrxPicture* Value) { FPicture->Assign(Value); }
  RTL_PUBLISH(Picture, .Stored(&TfrxPictureView::IsPictureStored))
  RTL_PROPERTY(bool, Stretched, true, )
  RTL_PUBLISH(TagStr)
  RTL_PUBLISH(URL)
  RTL_PROPERTY(bool, HightQuality, false, )
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  RTL_PUBLISH(Transparent, .Default(false))
  RTL_PROPERTY(TColor, TransparentColor, clWhite, )

  RTL_PUBLIC_PROPERTY(bool, IsImageIndexStored, false, )
  RTL_PUBLIC_PROPERTY(bool, IsPictureStored, true, )
  // The picture changed since it was last stored with the prepared pages.
  bool PictureChangedFlag() const { return FPictureChanged; }
  // A build sets it, so that its pictures reach the new prepared pages.
  void SetPictureChangedFlag(bool Value) { FPictureChanged = Value; }

 private:
  void PictureChanged();

  bool FAutoSize = false;
  bool FTransparent = false;
  bool FPictureChanged = false;
  TOwnedPtr<TfrxPicture> FPicture;
};
