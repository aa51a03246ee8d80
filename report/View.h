#pragma once
// Printable report objects: TfrxView (background, frame of four lines with
// an optional drop shadow, alignment, a data field, tag and URL), the frame
// and its lines, TfrxStretcheable (objects that grow with their content),
// the highlight and display-format records of text objects, and the shape.
//
//   view->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
//   view->Frame()->SetWidth(3);                  // all four lines
//   view->Draw(&painter, 1, 1, 0, 0);            // scale and offset of the device
//
// Drawing happens in three steps every view takes: device coordinates
// (BeginDraw), background (DrawBackground), frame (DrawFrame). Colours are
// $00BBGGRR; clTransparent means no colour.

#include "platform/rtl/OwnedPtr.h"
#include "report/DataSources.h"
#include "report/Graphics.h"
#include "report/ObjectPool.h"

class QPainter;
class TfrxFrame;

enum TfrxFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot, fsSquare };
RTL_ENUM_INFO(TfrxFrameStyle, "fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble", "fsAltDot",
              "fsSquare")
enum TfrxFrameType { ftLeft, ftRight, ftTop, ftBottom };
RTL_ENUM_INFO(TfrxFrameType, "ftLeft", "ftRight", "ftTop", "ftBottom")
using TfrxFrameTypes = TSet<TfrxFrameType>;
RTL_SET_INFO(TfrxFrameTypes, TfrxFrameType)

// The brush of a view's background (stored by these names).
enum class TfrxBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
RTL_ENUM_INFO(TfrxBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
              "bsCross", "bsDiagCross")
enum TfrxShiftMode { smDontShift, smAlways, smWhenOverlapped };
RTL_ENUM_INFO(TfrxShiftMode, "smDontShift", "smAlways", "smWhenOverlapped")
enum TfrxStretchMode { smDontStretch, smActualHeight, smMaxHeight };
RTL_ENUM_INFO(TfrxStretchMode, "smDontStretch", "smActualHeight", "smMaxHeight")
enum TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
RTL_ENUM_INFO(TfrxFormatKind, "fkText", "fkNumeric", "fkDateTime", "fkBoolean")
enum TfrxShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };
RTL_ENUM_INFO(TfrxShapeKind, "skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1",
              "skDiagonal2")

// A count of the changes to what a view's difference from its design copy
// holds besides its place, size, font and text: its colour, frame, cursor,
// tag, URL, and a text object's layout, highlight and display format. Every
// setter of those properties counts a change of value, and so does a view
// made or freed; a difference kept from an earlier row holds while the count
// stays (TfrxCustomMemoView::Diff).
quint64 frxViewPropsStamp();
void frxViewPropsChanged();

// One side of a frame: stored only where it differs from its frame.
class TfrxFrameLine : public TPersistent {
  RTL_CLASS(TfrxFrameLine, TPersistent)
  FRX_POOLED_OBJECT
 public:
  explicit TfrxFrameLine(TfrxFrame* AFrame = nullptr) : FFrame(AFrame) {}
  void Assign(TPersistent* Source) override;

  RTL_PROPERTY(TColor, Color, 0, frxViewPropsChanged(), .Stored(&TfrxFrameLine::IsColorStored))
  RTL_PROPERTY(TfrxFrameStyle, Style, fsSolid, frxViewPropsChanged(), .Stored(&TfrxFrameLine::IsStyleStored))
  RTL_PROPERTY(double, Width, 1, frxViewPropsChanged(), .Stored(&TfrxFrameLine::IsWidthStored))

 private:
  bool IsColorStored() const;
  bool IsStyleStored() const;
  bool IsWidthStored() const;
  TfrxFrame* FFrame;
};

class TfrxFrame : public TPersistent {
  RTL_CLASS(TfrxFrame, TPersistent)
  FRX_POOLED_OBJECT
 public:
  TfrxFrame();
  ~TfrxFrame() override;
  void Assign(TPersistent* Source) override;

  // Colour, style and width also go to the four lines.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  RTL_PUBLISH(Color, .Default(0))
  RTL_PROPERTY(bool, DropShadow, false, frxViewPropsChanged())
  RTL_PROPERTY(TColor, ShadowColor, 0, frxViewPropsChanged())
  RTL_PROPERTY(double, ShadowWidth, 4, frxViewPropsChanged(), .Stored(&TfrxFrame::IsShadowWidthStored))
  TfrxFrameStyle Style() const { return FStyle; }
  void SetStyle(TfrxFrameStyle Value);
  RTL_PUBLISH(Style, .Default(fsSolid))
  RTL_PROPERTY(TfrxFrameTypes, Typ, TfrxFrameTypes(), frxViewPropsChanged(), .Stored(&TfrxFrame::IsTypStored))
  double Width() const { return FWidth; }
  void SetWidth(double Value);
  RTL_PUBLISH(Width, .Stored(&TfrxFrame::IsWidthStored))
  TfrxFrameLine* LeftLine() const { return FLines[0].get(); }
  void SetLeftLine(TfrxFrameLine* Value) { FLines[0]->Assign(Value); }
  RTL_PUBLISH(LeftLine)
  TfrxFrameLine* TopLine() const { return FLines[1].get(); }
  void SetTopLine(TfrxFrameLine* Value) { FLines[1]->Assign(Value); }
  RTL_PUBLISH(TopLine)
  TfrxFrameLine* RightLine() const { return FLines[2].get(); }
  void SetRightLine(TfrxFrameLine* Value) { FLines[2]->Assign(Value); }
  RTL_PUBLISH(RightLine)
  TfrxFrameLine* BottomLine() const { return FLines[3].get(); }
  void SetBottomLine(TfrxFrameLine* Value) { FLines[3]->Assign(Value); }
  RTL_PUBLISH(BottomLine)

  // " Frame.Color=..." and so on: what differs from Source.
  String Diff(const TfrxFrame* Source) const;
  // The same attributes appended to Out.
  void AddDiff(String& Out, const TfrxFrame* Source) const;
  bool IsEqual(const TfrxFrame* Other) const;

 private:
  // Every value exactly as Source's (then Diff is empty).
  bool SameAs(const TfrxFrame* Source) const;
  bool IsShadowWidthStored() const { return FShadowWidth != 4; }
  bool IsTypStored() const { return !Typ().Empty(); }
  bool IsWidthStored() const { return FWidth != 1; }

  TColor FColor = 0;
  TfrxFrameStyle FStyle = fsSolid;
  double FWidth = 1;
  TOwnedPtr<TfrxFrameLine> FLines[4];  // left, top, right, bottom
};

class TfrxView : public TfrxReportComponent {
  RTL_CLASS(TfrxView, TfrxReportComponent)
 public:
  explicit TfrxView(TComponent* AOwner);
  ~TfrxView() override;

  // Draws at a device scale and offset: BeginDraw, background, frame.
  virtual void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  virtual void BeginDraw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  virtual void DrawBackground();
  virtual void DrawFrame();
  // Keeps tag and URL; GetData expands their bracketed expressions;
  // AfterPrint puts them back.
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  String Diff(TfrxComponent* AComponent) override;
  bool IsDataField() const { return FDataSet.DataSet() && !FDataField.isEmpty(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  RTL_PROPERTY(TfrxAlign, Align, baNone, frxViewPropsChanged())
  RTL_PROPERTY(bool, Printable, true, frxViewPropsChanged())
  RTL_PROPERTY(TfrxShiftMode, ShiftMode, smAlways, )
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
  RTL_PUBLISH(GroupIndex, .Default(0))
  RTL_PUBLISH(Restrictions)
  RTL_PUBLISH(Visible, .Default(true))
  RTL_PUBLISH(OnAfterData)
  RTL_PUBLISH(OnAfterPrint)
  RTL_PUBLISH(OnBeforePrint)
  RTL_PUBLISH(OnPreviewClick)
  RTL_PUBLISH(OnPreviewDblClick)
  RTL_PROPERTY(String, Hint, String(), )
  RTL_PROPERTY(bool, ShowHint, false, )

  // Published by the views that use them.
  RTL_PUBLIC_PROPERTY(TfrxBrushStyle, BrushStyle, TfrxBrushStyle::bsSolid, frxViewPropsChanged())
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    frxViewPropsChanged();
  }
  RTL_PUBLIC_PROPERTY(int, Cursor, 0, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(String, DataField, String(), )
  TfrxDataSet* DataSet() const { return FDataSet.DataSet(); }
  void SetDataSet(TfrxDataSet* Value) { FDataSet.SetDataSet(Value); }
  // The data source's user name when bound, else the stored name.
  String DataSetName() const { return FDataSet.Name(); }
  void SetDataSetName(const String& Value) { FDataSet.SetName(Value, false); }
  TfrxFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TfrxFrame* Value) { FFrame->Assign(Value); }
  RTL_PUBLIC_PROPERTY(String, TagStr, String(), frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(String, URL, String(), frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(bool, PlainText, false, )

 protected:
  std::optional<TfrxAlign> ViewAlign() const override { return Align(); }
  // What the view's own properties add to its difference from Src (after
  // the component's, see Diff): background, frame, cursor, tag and URL.
  void AddViewDiff(String& Out, const TfrxView* Src) const;
  // Each bracketed expression of S replaced by its value as plain text.
  String ExpandVariables(const String& S);
  // The drawing state of the current Draw.
  QPainter* Canvas() const { return FCanvas; }
  int FX() const { return FX_; }
  int FY() const { return FY_; }
  int FX1() const { return FX1_; }
  int FY1() const { return FY1_; }
  int FDX() const { return FDX_; }
  int FDY() const { return FDY_; }
  int FrameWidth() const { return FFrameWidth; }
  double ScaleX() const { return FScaleX; }
  double ScaleY() const { return FScaleY; }
  double OffsetX() const { return FOffsetX; }
  double OffsetY() const { return FOffsetY; }
  // Draws one side of the frame (Part of DrawFrame), for lines too.
  void DrawFrameLine(const TfrxFrameLine* Line, TfrxFrameType Typ, int X, int Y, int X1, int Y1);

 private:
  TColor FColor = clTransparent;
  TfrxDataSetLink FDataSet{this};
  TOwnedPtr<TfrxFrame> FFrame;
  String FTempTag;
  String FTempURL;
  QPainter* FCanvas = nullptr;
  int FX_ = 0, FY_ = 0, FX1_ = 0, FY1_ = 0, FDX_ = 0, FDY_ = 0, FFrameWidth = 0;
  double FScaleX = 1, FScaleY = 1, FOffsetX = 0, FOffsetY = 0;
};

// A view that can grow with its content (text, picture, subreport).
class TfrxStretcheable : public TfrxView {
  RTL_CLASS(TfrxStretcheable, TfrxView)
 public:
  using TfrxView::TfrxView;
  RTL_PROPERTY(TfrxStretchMode, StretchMode, smDontStretch, )
  // The height the content needs.
  virtual double CalcHeight() { return Height(); }
  // Keeps what fits the current height; the space left under it.
  virtual double DrawPart() { return 0; }
  virtual void InitPart() {}
  virtual bool HasNextDataPart() { return false; }
};

// A text object's conditional font and colour.
class TfrxHighlight : public TPersistent {
  RTL_CLASS(TfrxHighlight, TPersistent)
  FRX_POOLED_OBJECT
 public:
  TfrxHighlight();
  ~TfrxHighlight() override;
  // Font, colour and condition (Active is computed per output).
  void Assign(TPersistent* Source) override;
  RTL_PROPERTY(bool, Active, false, frxViewPropsChanged(), .Stored(false))
  TfrxFont* Font() const { return FFont.get(); }
  void SetFont(TfrxFont* Value) { FFont->Assign(Value); }
  RTL_PUBLISH(Font)
  RTL_PROPERTY(TColor, Color, clTransparent, )
  RTL_PROPERTY(String, Condition, String(), )

 private:
  TOwnedPtr<TfrxFont> FFont;
};

// How a text object turns a value into text.
class TfrxFormat : public TPersistent {
  RTL_CLASS(TfrxFormat, TPersistent)
  FRX_POOLED_OBJECT
 public:
  RTL_PROPERTY(String, DecimalSeparator, String(), frxViewPropsChanged())
  RTL_PROPERTY(String, ThousandSeparator, String(), frxViewPropsChanged())
  RTL_PROPERTY(String, FormatStr, String(), frxViewPropsChanged())
  RTL_PROPERTY(TfrxFormatKind, Kind, fkText, frxViewPropsChanged())
};

class TfrxShapeView : public TfrxView {
  RTL_CLASS(TfrxShapeView, TfrxView)
 public:
  explicit TfrxShapeView(TComponent* AOwner);
  TfrxShapeView(TComponent* AOwner, Word Flags);
  void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String Diff(TfrxComponent* AComponent) override;
  String GetDescription() const override;

  RTL_PUBLISH(BrushStyle, .Default(TfrxBrushStyle::bsSolid))
  RTL_PUBLISH(Color, .Default(clTransparent))
  RTL_PUBLISH(Cursor, .Default(0))
  RTL_PROPERTY(int, Curve, 0, )
  RTL_PUBLISH(Frame)
  RTL_PROPERTY(TfrxShapeKind, Shape, skRectangle, )
  RTL_PUBLISH(TagStr)
  RTL_PUBLISH(URL)

 private:
  void DrawShape();
};

// The brush of a hatch style, in a colour (bsSolid and bsClear: none).
Qt::BrushStyle frxHatchStyle(TfrxBrushStyle Style);
